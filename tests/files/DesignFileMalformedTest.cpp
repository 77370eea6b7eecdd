// Damaged design files are refused whole: the file's message names it and the line,
// and no block changes.

#include <functional>
#include <gtest/gtest.h>

#include "design/DefaultDesign.h"
#include "files/DesignFiles.h"
#include "support/DesignFileTestKit.h"
#include "support/DesignState.h"
#include "circuit/Traces.h"

namespace corvane {
namespace {

using testing::DesignSnapshot;
using testing::Lines;

using LineEdit = std::function<void(std::vector<std::string>&)>;

struct DamagedCase {
    const char* name;
    const char* extension;
    const char* kind;
    LineEdit edit;
    int line; // the line the message names
};

// The lambda holds copies of its arguments because the table keeps it long after this call has
// returned. An index past the end of the file makes at() throw, so a row that no longer fits the
// format fails instead of editing nothing.
LineEdit Replace(size_t index, std::string text)
{
    return [index, text](std::vector<std::string>& lines) { lines.at(index) = text; };
}

LineEdit KeepFirst(size_t count)
{
    return [count](std::vector<std::string>& lines) { lines.resize(count); };
}

LineEdit Append(std::string text)
{
    return [text](std::vector<std::string>& lines) { lines.push_back(text); };
}

// The .ana of the saved set holds the default trace table (30 lines) and 3 points.
const DamagedCase DamagedCases[] = {
    {"SpcTruncated", ".spc", "SPC", KeepFirst(20), 21},
    {"SpcEmpty", ".spc", "SPC", KeepFirst(0), 1},
    {"SpcLettersInNumber", ".spc", "SPC", Replace(10, "18800x0000.000000"), 11},
    {"SpcIntegerWithLetters", ".spc", "SPC", Replace(0, "1two"), 1},
    {"SpcOrder24", ".spc", "SPC", Replace(9, "24"), 10},
    {"SpcNegativeOrder", ".spc", "SPC", Replace(9, "-1"), 10},
    {"Spc16MaskPoints", ".spc", "SPC", Replace(28, "0 0 8 8"), 29},
    {"SpcRodCount30", ".spc", "SPC", Replace(49, "0 30 0 1 0 1 3 0 0 0"), 50},
    {"SpcLongUnitName", ".spc", "SPC", Replace(3, "MHzzz 1e+06"), 4},
    {"SpcExtraLine", ".spc", "SPC", Append("7"), 51},
    {"TemRodCount30", ".tem", "K_Q", Replace(0, "12 30 0 1"), 1},
    {"TemTruncated", ".tem", "K_Q", KeepFirst(12), 13},
    {"TemMissingComma", ".tem", "K_Q", Replace(17, "0 0 0 0"), 18},
    {"Net201Branches", ".net", "NET", Replace(0, "1 201 5 100 2 1.88e+09"), 1},
    {"Net26Ports", ".net", "NET", Replace(0, "1 10 5 100 26 1.88e+09"), 1},
    {"Net13Networks", ".net", "NET", Replace(0, "13 10 5 100 2 1.88e+09"), 1},
    {"NetLettersInBranch", ".net", "NET", Replace(6, "3 1 0 0 0 0 1.15329e-1O 0 0 0 0 0 0 1.88e+09 0"), 7},
    {"NetShortBranchLine", ".net", "NET", Replace(6, "3 1 0 0 0 0"), 7},
    {"NetTruncated", ".net", "NET", KeepFirst(10), 11},
    {"DimTruncated", ".dim", "DIM", KeepFirst(1), 2},
    {"DimRodCount30", ".dim", "DIM", Replace(0, "0 30"), 1},
    {"Ana1003Points", ".ana", "ANA", Replace(4, "1 1003 1.78e+09 1.98e+09 1e+06 S 30"), 5},
    {"Ana32Traces", ".ana", "ANA", Replace(4, "1 3 1.78e+09 1.98e+09 1e+06 S 32"), 5},
    {"AnaTracePort9", ".ana", "ANA", Replace(8, "255 9 1 1 0"), 9},
    {"AnaTraceGrid11", ".ana", "ANA", Replace(8, "255 1 1 11 0"), 9},
    {"AnaLettersInPoint", ".ana", "ANA", Replace(37, "1.79e+09 0.5,-0.25 O.1,0 1,2 3,4 "), 38},
    {"AnaPointMissingComma", ".ana", "ANA", Replace(37, "1.79e+09 0.5 -0.25 0.1,0 1,2 3,4 "), 38},
    {"AnaTruncated", ".ana", "ANA", KeepFirst(37), 38},
    // Numbers beyond the doubles: NaN anywhere, infinity outside an unloaded Q.
    {"SpcNaNValue", ".spc", "SPC", Replace(10, "nan"), 11},
    {"SpcInfiniteValue", ".spc", "SPC", Replace(10, "-inf"), 11},
    {"NetForeignInfinityInAValue", ".net", "NET", Replace(6, "3 1 0 0 0 0 1.#INF 0 0 0 0 0 0 1.88e+09 0"), 7},
    {"NetForeignNaNLineQ", ".net", "NET", Replace(6, "3 1 0 0 0 0 1e-9 0 0 0 0 0 0 1.88e+09 -1.#IND"), 7},
    {"NetNegativeInfiniteLineQ", ".net", "NET", Replace(6, "3 1 0 0 0 0 1e-9 0 0 0 0 0 0 1.88e+09 -inf"), 7},
    {"AnaNaNInPoint", ".ana", "ANA", Replace(37, "1.79e+09 0.5,-0.25 nan,0 1,2 3,4 "), 38},
    {"AnaOverflowInPoint", ".ana", "ANA", Replace(37, "1.79e+09 0.5,-0.25 1e999,0 1,2 3,4 "), 38},
    // Found by the file fuzzer: each part a double, the magnitude beyond them (the
    // VSWR and linear traces came out NaN).
    {"AnaMagnitudeBeyondTheDoubles", ".ana", "ANA", Replace(37, "1.79e+09 0.5,-0.25 1.7e308,1.7e308 1,2 3,4 "), 38},
    {"AnaSquaredMagnitudeBeyondTheDoubles", ".ana", "ANA", Replace(37, "1.79e+09 1e155,0 0.1,0 1,2 3,4 "), 38},
};

// The fixture serves TEST_P and TEST_F alike; GetParam may be called in the TEST_P body only,
// since a plain TEST_F has no parameter.
class DamagedDesignFile : public testing::DesignStateTest, public ::testing::WithParamInterface<DamagedCase> {
protected:
    // The built-in design with traces and three swept points, saved as "design".
    void SaveSet()
    {
        LoadDefaultDesign();
        SetDefaultTraces();
        AnaBlock->AnalysisValid = 1;
        AnaBlock->PointCount = 3;
        for (int i = 1; i <= 3; ++i) {
            AnaBlock->Point[i].Frequency = 1.78e9 + i * 1e7;
            AnaBlock->Point[i].S[1][1] = {0.5, -0.25};
            AnaBlock->Point[i].S[2][1] = {0.75, 0.5};
        }
        CopyText(DesignBaseName, "design");
        ASSERT_TRUE(DesignFileSetIO(FileWrite));
    }

    // What the user has in memory when opening: another design of the same shape.
    void ChangeDesignInMemory()
    {
        // The values differ from the saved ones so that a reader storing part of a file before
        // refusing it shows up: with 1.88e9 still in memory, a stored CenterFrequency would look
        // untouched. The counts stay as they are, so the design keeps its shape.
        SpecBlock->CenterFrequency = 915e6;
        SpecBlock->GValue[2] = 1.25;
        CircuitBlock->Branch[2].Value1 = 3.3e-9;
        TemBlock->dielectricConstant = 2.2;
        AnaBlock->StartFreq = 8e8;
        AnaBlock->Point[2].S[1][1] = {0.1, 0.1};
        DimBlock->FrequencyFactor = 1e9;
        PlaceBlock->MaskLossDb[1] = 40;
    }

    // The single-file readers take their path from FileSetPath, extension included, and return 1
    // for a file read and 0 for one refused. An extension not tested for here ends up at the .ana
    // reader.
    int ReadOne(const std::string& extension)
    {
        CopyText(FileSetPath, "design" + extension);
        if (extension == ".spc")
            return SpcFileIO(FileRead);
        if (extension == ".tem")
            return TemFileIO(FileRead);
        if (extension == ".net")
            return NetFileIO(FileRead, *CircuitBlock);
        if (extension == ".dim")
            return DimFileIO(FileRead);
        return AnaFileIO(FileRead);
    }
};

TEST_P(DamagedDesignFile, IsRefusedWithItsMessageAndChangesNothing)
{
    const DamagedCase& c = GetParam();
    SaveSet();
    const auto path = WorkFile(std::string("design") + c.extension);
    auto lines = Lines(testing::ReadText(path));
    c.edit(lines);
    testing::WriteText(path, testing::JoinLines(lines));

    // This has to come after SaveSet, or the changed values would be in the files too, and before
    // the snapshot, which is the state the refused read must leave.
    ChangeDesignInMemory();
    const DesignSnapshot before = DesignSnapshot::Take();
    EXPECT_EQ(ReadOne(c.extension), 0);
    EXPECT_TRUE(SameDesign(before, DesignSnapshot::Take()));
    ASSERT_EQ(ui.Messages().size(), 1u);
    const std::string expectedStart =
        std::string(c.kind) + " file not read! design" + c.extension + " line " + std::to_string(c.line) + ": ";
    EXPECT_EQ(ui.LastMessage().substr(0, expectedStart.size()), expectedStart) << ui.LastMessage();
}

// The row's name becomes part of the test's name, so it must be unique in the table and hold
// nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, DamagedDesignFile, ::testing::ValuesIn(DamagedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The whole set goes on past a damaged file, and only that file's blocks stay.
TEST_F(DamagedDesignFile, SetReadKeepsOnlyTheDamagedFilesBlock)
{
    SaveSet();
    auto lines = Lines(testing::ReadText(WorkFile("design.net")));
    lines[0] = "1 201 5 100 2 1.88e+09";
    testing::WriteText(WorkFile("design.net"), testing::JoinLines(lines));

    ChangeDesignInMemory();
    const auto circuitBefore = testing::Bytes(*CircuitBlock);
    CopyText(DesignBaseName, "design");
    EXPECT_FALSE(DesignFileSetIO(FileRead));
    EXPECT_EQ(testing::Bytes(*CircuitBlock), circuitBefore);
    // The .spc is read before the .net and the .ana after it, so these two lines show that files
    // on both sides of the damaged one were loaded: 915e6 and 8e8 in memory have given way to the
    // saved values.
    EXPECT_EQ(SpecBlock->CenterFrequency, 1.88e9);
    EXPECT_EQ(AnaBlock->StartFreq, 1.78e9);
    EXPECT_EQ(ui.Messages().size(), 1u);
}

} // namespace
} // namespace corvane
