// The design file set written and read back: whole-set round trips, the line
// formats that make up the file format, missing and damaged files, safe saving.

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "design/DefaultDesign.h"
#include "files/DesignFileFormat.h"
#include "files/DesignFiles.h"
#include "support/DesignFileTestKit.h"
#include "support/DesignState.h"
#include "circuit/Traces.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::DesignSnapshot;
using testing::DesignStateTest;
using testing::Lines;
using testing::ReadText;
using testing::WriteText;

// Saves designs through DesignFileSetIO or the single-file functions, then checks the text on disk
// and the blocks read back from it. The round trips take a snapshot, write the set, replace the
// blocks with zero-filled ones and read the set into them, so a field that is not carried shows up
// as a difference. Set calls take their base name from DesignBaseName and single-file calls their
// full name from FileSetPath, and each must be filled in before the call. Other tests pin down
// line formats, missing files, saves that fail, counts out of range and the process locale.
constexpr const char* SetExtensions[] = {".spc", ".tem", ".net", ".dim", ".ana"};

class DesignFileSet : public DesignStateTest {
protected:
    // Writes the current design as the set "design" in the working folder.
    void WriteSet(const std::string& base = "design")
    {
        // The base name carries no extension; the set functions add the five themselves. The
        // ASSERT below leaves only this helper, so a calling test runs on after a failed save.
        CopyText(DesignBaseName, base);
        ASSERT_TRUE(DesignFileSetIO(FileWrite));
    }

    // Fresh zero-filled blocks, then the set "design" read into them.
    bool ReadSetIntoFreshBlocks(const std::string& base = "design")
    {
        AllocateDesignBlocks();
        CopyText(DesignBaseName, base);
        return DesignFileSetIO(FileRead);
    }

    // Looks only at the set named "design"; a set written under another base needs its own path.
    std::string SetFileText(const char* extension) { return ReadText(WorkFile(std::string("design") + extension)); }
};

// The built-in design as the program holds it after its first sweep set the traces.
void LoadDefaultDesignWithTraces()
{
    LoadDefaultDesign();
    SetDefaultTraces();
}

TEST_F(DesignFileSet, DefaultDesignReadsBackIntoIdenticalBlocks)
{
    LoadDefaultDesignWithTraces();
    const DesignSnapshot written = DesignSnapshot::Take();
    // A copy, because the fresh read replaces the block that the title lives in.
    const std::string title = SpecBlock->Title;
    WriteSet();

    ASSERT_TRUE(ReadSetIntoFreshBlocks());
    CopyText(SpecBlock->Title, title); // the title is the type's display name, not part of the set
    EXPECT_TRUE(SameDesign(written, DesignSnapshot::Take()));
    EXPECT_TRUE(ui.Messages().empty());
}

// Every field that the files carry, with values that survive their formats, for the
// two-port and the N-port layouts of the .ana points.
class ExactDesignRoundTrip : public DesignFileSet, public ::testing::WithParamInterface<int> {};

// The parameter is the port count: 2 takes the two-port layout of the .ana points, 3 and 6 the
// N-port one.
TEST_P(ExactDesignRoundTrip, EveryCarriedFieldReadsBackBitForBit)
{
    testing::FillExactDesign(GetParam());
    const DesignSnapshot written = DesignSnapshot::Take();
    WriteSet();

    ASSERT_TRUE(ReadSetIntoFreshBlocks());
    EXPECT_TRUE(SameDesign(written, DesignSnapshot::Take()));
    EXPECT_TRUE(ui.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Ports, ExactDesignRoundTrip, ::testing::Values(2, 3, 6),
                         [](const auto& info) { return std::to_string(info.param) + "Ports"; });

// Every value the files carry reads back to the same double, however many digits it
// has and however large or small it is.
TEST_P(ExactDesignRoundTrip, AwkwardValuesReadBackBitForBit)
{
    // Belongs to the same suite, so it runs for 2, 3 and 6 ports as well, although it stands after
    // the instantiation.
    testing::AwkwardValues values;
    testing::FillDesign(GetParam(), values);
    const DesignSnapshot written = DesignSnapshot::Take();
    WriteSet();

    ASSERT_TRUE(ReadSetIntoFreshBlocks()) << ui.LastMessage();
    EXPECT_TRUE(SameDesign(written, DesignSnapshot::Take()));
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
}

TEST_F(DesignFileSet, LinesKeepTheirFormats)
{
    LoadDefaultDesign();
    WriteSet();

    const auto spc = Lines(SetFileText(".spc"));
    EXPECT_EQ(spc[0], "12");
    EXPECT_EQ(spc[1], "B");
    // A unit name is padded with blanks to six columns and its factor follows at once: "MHz" takes
    // three blanks, "nSec" two.
    EXPECT_EQ(spc[3], "MHz   1e+06");
    EXPECT_EQ(spc[4], "pF    1e+12");
    EXPECT_EQ(spc[8], "nSec  1e+09");
    EXPECT_EQ(spc[9], "5");
    EXPECT_EQ(spc[10], "1880000000.000000");
    EXPECT_EQ(spc[13], "0.010000");
    // The last two numbers are the mask point counts, one below and one above, which account for
    // the 2 mask lines in the size checked next.
    EXPECT_EQ(spc[28], "0 0 1 1");
    // 29 fixed lines, 2 mask lines, 13 resonator lines, 5 more and the last line
    EXPECT_EQ(spc.size(), 29u + 2u + 13u + 5u + 1u);
    EXPECT_EQ(spc.back(), "0 0 0 1 0 1 3 0 0 0");

    const auto net = Lines(SetFileText(".net"));
    // The second number is the branch count and the fifth the port count. Four lines come before
    // the branches, so branch b stands at index 4 + b and branch 1 at net[5].
    EXPECT_EQ(net[0], "1 10 5 100 2 1.88e+09");
    EXPECT_EQ(net[2], "50 0");
    EXPECT_EQ(net[4], "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"); // the scratch branch 0 comes first
    EXPECT_EQ(net[5], "2 1 0 0 0 0 6.21529e-11 0 0 0 0 0 0 1.88e+09 0");
    EXPECT_EQ(net.size(), 1u + 1u + 2u + 11u); // 10 branches give 11 branch lines

    const auto dim = Lines(SetFileText(".dim"));
    ASSERT_EQ(dim.size(), 2u); // design type 12 has no rows
    EXPECT_EQ(dim[0], "0 0");
    // The fifth value is the dielectric constant, 1 in the built-in design.
    EXPECT_EQ(dim[1], "0.000000 0.000000 0.000000 0.000000 1.000000 0.000000");

    const auto ana = Lines(SetFileText(".ana"));
    EXPECT_EQ(ana[1], "0.000000 -1.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000");
    EXPECT_EQ(ana[3], "2500.000000 650.000000 650.000000");
    // No traces were set and no points swept here, so both counts, the second number and the last,
    // are 0.
    EXPECT_EQ(ana[4], "0 0 1.78e+09 1.98e+09 1e+06 S 0");
    EXPECT_EQ(ana[5], "0 0 1 0 0");
}

TEST_F(DesignFileSet, NoMaskPointsMeansNoMaskLines)
{
    LoadDefaultDesign();
    PlaceBlock->MaskPointsBelow = 0;
    PlaceBlock->MaskPointsAbove = 0;
    WriteSet();
    const auto spc = Lines(SetFileText(".spc"));
    EXPECT_EQ(spc[28], "0 0 0 0");
    EXPECT_EQ(spc[29], "6.000000"); // CeramicSizeMm follows at once
    // The two mask lines are gone from the usual 50, which leaves 48, and the resonator lines move
    // up from index 31 to 29.
    EXPECT_EQ(spc.size(), 29u + 13u + 5u + 1u);
}

TEST_F(DesignFileSet, TwoPortPointIsOneLineWithATrailingBlank)
{
    LoadDefaultDesign();
    AnaBlock->PointCount = 1;
    SweepPoint& point = AnaBlock->Point[1];
    point.Frequency = 1.78e9;
    // The four parameters all differ, so the expected line also fixes their order: S[1][1],
    // S[1][2], S[2][1], S[2][2].
    point.S[1][1] = {0.5, -0.25};
    point.S[1][2] = {0.125, 0};
    point.S[2][1] = {1, 2};
    point.S[2][2] = {3, 4e-7};
    WriteSet();
    const auto ana = Lines(SetFileText(".ana"));
    ASSERT_EQ(ana.size(), 6u + 1u + 1u);
    EXPECT_EQ(ana[6], "1.78e+09 0.5,-0.25 0.125,0 1,2 3,4e-07 ");
    EXPECT_EQ(ana[7], "0 0 0 0 0 0");
}

TEST_F(DesignFileSet, EmptyUnitNameAndModeNameReadBackEmpty)
{
    LoadDefaultDesign();
    CopyText(DimBlock->TimeUnit, "");
    CopyText(SpecBlock->PuckModeName, "");
    WriteSet();
    // Six blanks stand for the empty name, so the factor stays in its usual column.
    EXPECT_EQ(Lines(SetFileText(".spc"))[8], "      1e+09");
    CopyText(DimBlock->TimeUnit, "x");
    CopyText(SpecBlock->PuckModeName, "x");
    CopyText(FileSetPath, "design.spc");
    ASSERT_EQ(SpcFileIO(FileRead), 1);
    EXPECT_STREQ(DimBlock->TimeUnit, "");
    EXPECT_EQ(DimBlock->TimeFactor, 1e9);
    EXPECT_STREQ(SpecBlock->PuckModeName, "");
}

// Every .spc that loads can be saved and reads back unchanged, whatever carriage
// returns it holds (the reader strips one from each line end): a name holding one is
// refused on reading, with the blocks as they were; a letter line drops it.
TEST_F(DesignFileSet, CarriageReturnsEitherRefuseTheFileOrSurviveASave)
{
    struct Case {
        const char* name;
        size_t line; // 0-based in the .spc of the built-in design
        std::string text;
        bool loads;
    };
    const Case cases[] = {
        {"class letter of a carriage return alone", 1, "\r\r", true},
        {"class letter at a line end of CR LF", 1, "B\r", true},
        {"first-element letter after a carriage return", 18, "\rS", true},
        {"unit name ending in a carriage return", 3, "MHz\r 1e+06", false},
        {"unit name of a carriage return alone", 7, "\r 1", false},
        {"mode name ending in a carriage return", 47, "TE01d\r\r", false},
        {"mode name holding a carriage return", 47, "TE\r01d", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from the built-in design and a newly written file, so nothing
        // left by the case before can decide its result.
        LoadDefaultDesign();
        WriteSet();
        std::vector<std::string> lines = Lines(SetFileText(".spc"));
        ASSERT_GT(lines.size(), c.line);
        lines[c.line] = c.text;
        WriteText(WorkFile("design.spc"), testing::JoinLines(lines));
        // Memory still holds the design that was saved, which is what a refused file must leave in
        // place.
        const DesignSnapshot before = DesignSnapshot::Take();
        ui.ClearMessages();
        CopyText(FileSetPath, "design.spc");
        ASSERT_EQ(SpcFileIO(FileRead), c.loads ? 1 : 0);
        if (!c.loads) {
            EXPECT_TRUE(SameDesign(before, DesignSnapshot::Take()));
            EXPECT_NE(ui.LastMessage().find("line " + std::to_string(c.line + 1)), std::string::npos)
                << ui.LastMessage();
            continue;
        }
        // The comparison is with what was loaded, not with the built-in design, because the edited
        // letter line may itself have changed the design.
        const DesignSnapshot loaded = DesignSnapshot::Take();
        ASSERT_EQ(SpcFileIO(FileWrite), 1);
        ASSERT_EQ(SpcFileIO(FileRead), 1);
        EXPECT_TRUE(SameDesign(loaded, DesignSnapshot::Take()));
    }
}

TEST_F(DesignFileSet, MissingTemIsReportedAndTheOtherFilesStillRead)
{
    LoadDefaultDesignWithTraces();
    SpecBlock->GValue[1] = 1.5;
    WriteSet();
    fs::remove(WorkFile("design.tem"));

    AllocateDesignBlocks();
    // The file would have brought 1.5 and the fresh block held 0, so 7 proves that the value was
    // neither read nor cleared.
    SpecBlock->GValue[1] = 7; // the prototype in memory stays
    CopyText(DesignBaseName, "design");
    EXPECT_FALSE(DesignFileSetIO(FileRead));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.LastMessage(), "K_Q file does not exist!");
    EXPECT_EQ(SpecBlock->GValue[1], 7);
    EXPECT_EQ(SpecBlock->CenterFrequency, 1.88e9);  // .spc
    EXPECT_EQ(CircuitBlock->BranchCount, 10);        // .net
    EXPECT_EQ(TemBlock->dielectricConstant, 1.0);    // .dim
    EXPECT_EQ(AnaBlock->StopFreq, 1.98e9);           // .ana
}

TEST_F(DesignFileSet, EachMissingFileHasItsNotice)
{
    CopyText(DesignBaseName, "nothing");
    EXPECT_FALSE(DesignFileSetIO(FileRead));
    std::vector<std::string> texts;
    for (const auto& message : ui.Messages())
        texts.push_back(message.text);
    // The order of the notices is the order in which the set is read, and all five appear because
    // a missing file does not stop the rest.
    EXPECT_EQ(texts, (std::vector<std::string>{"SPC file does not exist!", "K_Q file does not exist!",
                                                 "NET file does not exist!", "DIM file does not exist!",
                                                 "ANA file does not exist!"}));
}

TEST_F(DesignFileSet, BaseNameCutsOnlyTheFileNameExtension)
{
    // A dot counts only after the last separator, slash or backslash, and only the last such dot
    // is cut: "design.v2.ana" keeps ".v2", and "my.designs/filter7" loses nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\my.designs\\filter.spc", "C:\\my.designs\\filter"},
        {"/home/user/my.designs/filter7.spc", "/home/user/my.designs/filter7"},
        {"/home/user/my.designs/filter7", "/home/user/my.designs/filter7"},
        {"filter", "filter"},
        {"design.v2.ana", "design.v2"},
        {"design.spc", "design"},
    };
    for (const auto& [chosen, base] : cases)
        EXPECT_EQ(DesignBaseNameOf(chosen), base) << chosen;
}

TEST_F(DesignFileSet, SetInADottedFolderUsesThatFolder)
{
    fs::create_directory(WorkFile("my.designs"));
    LoadDefaultDesignWithTraces();
    const DesignSnapshot written = DesignSnapshot::Take();
    const std::string title = SpecBlock->Title;
    const std::string base = DesignBaseNameOf((WorkDir() / "my.designs" / "filter.spc").string());
    WriteSet(base);
    for (const char* extension : SetExtensions)
        EXPECT_TRUE(fs::exists(WorkDir() / "my.designs" / (std::string("filter") + extension))) << extension;

    ASSERT_TRUE(ReadSetIntoFreshBlocks(base));
    CopyText(SpecBlock->Title, title);
    EXPECT_TRUE(SameDesign(written, DesignSnapshot::Take()));
}

// A save that cannot finish leaves every file of the previous set as it was and no
// temporary behind.
TEST_F(DesignFileSet, FailedSaveKeepsThePreviousSet)
{
    LoadDefaultDesignWithTraces();
    WriteSet();
    std::vector<std::string> before;
    for (const char* extension : SetExtensions)
        before.push_back(SetFileText(extension));

    // These change the contents of the .spc and .net, which come before the .dim in the set, so a
    // save that had already replaced them when the .dim failed would be noticed below.
    SpecBlock->CenterFrequency = 2.4e9;
    CircuitBlock->BranchCount = 3;
    // A folder where the .dim temporary must go makes that write fail for any user.
    fs::create_directory(filetext::TemporaryPathOf(WorkFile("design.dim").string()));
    EXPECT_FALSE(DesignFileSetIO(FileWrite));
    // The blocking folder has the name of a temporary, so it must go before the scan for
    // leftovers.
    fs::remove(filetext::TemporaryPathOf(WorkFile("design.dim").string()));

    for (size_t k = 0; k < std::size(SetExtensions); ++k)
        EXPECT_EQ(SetFileText(SetExtensions[k]), before[k]) << SetExtensions[k];
    for (const auto& entry : fs::directory_iterator(WorkDir()))
        EXPECT_EQ(entry.path().string().find(".~tmp"), std::string::npos) << entry.path();
}

TEST_F(DesignFileSet, SaveIntoReadOnlyFolderFailsAndKeepsTheOldFiles)
{
    const fs::path folder = WorkFile("locked");
    fs::create_directory(folder);
    LoadDefaultDesignWithTraces();
    WriteSet((folder / "design").string());
    const std::string oldSpc = ReadText(folder / "design.spc");

    // The execute bit stays on so that files inside the folder can still be opened for reading.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    // Permissions do not bind a privileged user such as root, so an attempt to create a file
    // decides whether the test can mean anything here.
    const bool folderRefusesWrites = !std::ofstream(folder / "probe");
    if (!folderRefusesWrites) {
        fs::remove(folder / "probe");
        fs::permissions(folder, fs::perms::owner_all);
        GTEST_SKIP() << "this user writes into read-only folders; the blocked-temporary test covers the failure";
    }
    SpecBlock->CenterFrequency = 2.4e9;
    CopyText(DesignBaseName, (folder / "design").string());
    // EXPECT and not ASSERT, so that the next line is reached on failure too; without write
    // permission the folder's files could not be deleted afterwards.
    EXPECT_FALSE(DesignFileSetIO(FileWrite));
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(ReadText(folder / "design.spc"), oldSpc);
}

TEST_F(DesignFileSet, WritersRefuseCountsBeyondTheArrays)
{
    LoadDefaultDesign();
    CopyText(FileSetPath, "over.spc");
    SpecBlock->Order = 24;
    EXPECT_EQ(SpcFileIO(FileWrite), 0);
    EXPECT_EQ(TemFileIO(FileWrite), 0);
    // Each count is put back before the next is spoiled, so that each refusal has a single cause.
    SpecBlock->Order = 5;
    // With the one point below that the built-in design has, this makes 16 mask points in all, the
    // same total as the 8 and 8 that the reader refuses.
    PlaceBlock->MaskPointsAbove = 15;
    EXPECT_EQ(SpcFileIO(FileWrite), 0);
    PlaceBlock->MaskPointsAbove = 1;
    // The rod count concerns three of the files, so all three writers have to refuse it.
    TemBlock->rodCount = 30;
    EXPECT_EQ(SpcFileIO(FileWrite), 0);
    EXPECT_EQ(TemFileIO(FileWrite), 0);
    EXPECT_EQ(DimFileIO(FileWrite), 0);
    TemBlock->rodCount = 0;
    CircuitBlock->BranchCount = 201;
    EXPECT_EQ(NetFileIO(FileWrite, *CircuitBlock), 0);
    CircuitBlock->BranchCount = 10;
    AnaBlock->PointCount = 1003;
    EXPECT_EQ(AnaFileIO(FileWrite), 0);
    // FileSetPath never changed, so all the writers above aimed at this one name; a refused write
    // must not even create the file, and it raises no message.
    EXPECT_FALSE(fs::exists(WorkFile("over.spc")));
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(DesignFileSet, OtherModesDoNothing)
{
    CopyText(FileSetPath, "none.spc");
    // A mode that is neither FileRead nor FileWrite counts as success: the functions return 1 or
    // true and touch no file.
    EXPECT_EQ(SpcFileIO(2), 1);
    EXPECT_EQ(TemFileIO(-1), 1);
    EXPECT_EQ(NetFileIO(5, *CircuitBlock), 1);
    EXPECT_EQ(DimFileIO(3), 1);
    EXPECT_EQ(AnaFileIO(9), 1);
    EXPECT_TRUE(DesignFileSetIO(4));
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_TRUE(fs::is_empty(WorkDir()));
}

// Builds a German locale into the test folder when the system has none installed.
bool SwitchToDecimalCommaLocale(const fs::path& folder)
{
    // Formats a number to see the effect, since setlocale accepting a name does not prove that the
    // decimal sign is a comma.
    auto commaInEffect = [] {
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", 1.5);
        return std::string(text) == "1,5";
    };
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_ALL, name) && commaInEffect())
            return true;
    // The compiled locale goes into a folder named like the locale itself, because that is the
    // name looked up under LOCPATH, which must be set before the setlocale call below.
    const std::string build = "localedef -i de_DE -f UTF-8 '" + (folder / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    if (std::system(build.c_str()) != 0)
        return false;
    setenv("LOCPATH", folder.c_str(), 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") && commaInEffect();
}

TEST_F(DesignFileSet, DecimalCommaLocaleChangesNothing)
{
    // Called with nullptr, setlocale only reports the current locale; the text is copied because
    // later calls may overwrite it.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const bool switched = SwitchToDecimalCommaLocale(WorkDir());
    if (!switched) {
        // A failed switch may still have left LOCPATH or another locale in effect, so both are
        // undone before the skip returns.
        unsetenv("LOCPATH");
        std::setlocale(LC_ALL, previous.c_str());
        GTEST_SKIP() << "no decimal-comma locale available";
    }
    testing::FillExactDesign(3);
    const DesignSnapshot written = DesignSnapshot::Take();
    WriteSet();
    // The result is kept and checked later: an ASSERT here could leave the test with the comma
    // locale still set for those that follow.
    const bool readBack = ReadSetIntoFreshBlocks();
    const std::string spc = SetFileText(".spc");
    std::setlocale(LC_ALL, previous.c_str());
    unsetenv("LOCPATH");

    EXPECT_TRUE(readBack);
    EXPECT_EQ(Lines(spc)[10], "2.500000"); // CenterFrequency of the exact design, with its point
    EXPECT_TRUE(SameDesign(written, DesignSnapshot::Take()));
}

} // namespace
} // namespace corvane
