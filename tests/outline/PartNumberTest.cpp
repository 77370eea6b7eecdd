// The catalogue part number: every field the numbering rules give, worked out by hand
// from those rules (frequencies in the display unit, dimension codes in millimetres,
// the material, tolerance and connector letters), with the family codes marked '?'.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "outline/OutlineSheet.h"
#include "outline/PartNumber.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

// Fills the shared design blocks with one design at a time, has the part number built from them
// and compares the text character by character. Each test sets SpecBlock through Coax, Ceramic or
// direct assignments, then calls Build, which runs BuildPartNumber and reads the result back out
// of SpecBlock. Size class and material letter travel in the fixture's sheet instead, so they
// carry over between builds inside one test. The last test needs no design and checks the
// tolerance letters in both directions.
class PartNumber : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        // Frequencies are stored in Hz and divided by this factor for the number, so 1880e6 is
        // written as 1880.
        DimBlock->FrequencyFactor = 1e6; // MHz
        DimBlock->LengthFactor = 1.0;
        SpecBlock->CenterFrequency = 1880e6;
        SpecBlock->Bandwidth = 50e6;
    }

    std::string Build()
    {
        BuildPartNumber(sheet);
        // The length is bounded by the field size, so a number that filled the field without a
        // terminator could not make the read run past it.
        return std::string(SpecBlock->PartNumber, strnlen(SpecBlock->PartNumber, sizeof SpecBlock->PartNumber));
    }

    // Units are mixed on purpose: the section is given in millimetres, the length in inches, and
    // the number writes both in millimetres.
    void Coax(double sizeMm, double lengthInch, double er, double tolerance, int32_t tab)
    {
        SpecBlock->DesignType = 36;
        SpecBlock->CeramicSizeMm = sizeMm;
        SpecBlock->CoaxLength = lengthInch;
        SpecBlock->CeramicEr = er;
        SpecBlock->CeramicTolerance = tolerance;
        SpecBlock->CoaxTab = tab;
    }

    void Ceramic(int32_t type, int32_t package, double sizeMm, double er, int32_t loading)
    {
        SpecBlock->DesignType = type;
        SpecBlock->PackageType = package;
        SpecBlock->CeramicSizeMm = sizeMm;
        SpecBlock->CeramicEr = er;
        SpecBlock->LoadingType = loading;
        SpecBlock->OutlineResonators = 4;
    }

    // GoogleTest makes a new fixture for each test, so what a build leaves here reaches later
    // builds of the same test only.
    OutlineSheet sheet;
};

TEST_F(PartNumber, CoaxialResonatorNumbers)
{
    struct Case {
        double size, length, er, tolerance;
        int32_t tab;
        const char* number;
    };
    // Hole: size / 3 in whole mm and hundredths; length 1 inch = 25.40 mm; "%2d" of K.
    const Case cases[] = {
        {6.0, 1.0, 9.93, 0.01, 1, "???0606/2R00/25R40/ 9/B-T"},
        {6.0, 1.0, 9.93, 0.0, 1, "???0606/2R00/25R40/ 9/F-N"},  // full coat takes no tab
        {4.0, 0.5, 38.0, 0.005, 0, "???0404/1R33/12R70/38/C-N"},
        {12.0, 0.25, 20.0, 0.0025, 1, "???1212/4R00/06R35/20/D-T"},
        {1.5, 0.2, 92.0, 0.001, 0, "???1R51R5/0R5/05R08/92/E-N"}, // 1.5 mm: 26 characters
        {6.0, 1.0, 20.0, 0.03, 0, "???0606/2R00/25R40/20/?-N"},   // no code for 3 %
    };
    for (const Case& c : cases) {
        Coax(c.size, c.length, c.er, c.tolerance, c.tab);
        EXPECT_EQ(Build(), c.number) << c.size << " mm, tolerance " << c.tolerance;
    }
    Coax(6.0, 1.0, 9.93, 0.01, 1);
    EXPECT_EQ(Build().size(), 25u); // the key on the sheet counts on 25 characters
}

// Unlike the coaxial number, K is padded with a zero: 9.93 gives 09. A puck without a hole keeps
// its hole field, written 00R00, so the fields after it do not move.
TEST_F(PartNumber, PuckResonatorNumberWritesKAsTwoDigits)
{
    SpecBlock->DesignType = 35;
    SpecBlock->PuckDiameter = 1.0;      // 25.40 mm
    SpecBlock->PuckHeight = 0.5;        // 12.70 mm
    SpecBlock->PuckHoleDiameter = 0.25; // 6.35 mm
    SpecBlock->CeramicEr = 9.93;
    SpecBlock->CeramicTolerance = 0.005;
    EXPECT_EQ(Build(), "??025R40/12R70/06R35/09/C");
    SpecBlock->PuckHoleDiameter = 0.0;
    SpecBlock->CeramicTolerance = 0.02;
    EXPECT_EQ(Build(), "??025R40/12R70/00R00/09/A");
}

TEST_F(PartNumber, FrequenciesFollowTheDisplayUnit)
{
    SpecBlock->DesignType = 20; // low-pass: cut-off only
    SpecBlock->OutlineResonators = 5;
    SpecBlock->PackageType = 24;
    sheet.SizeClass = 3;
    EXPECT_EQ(Build(), "5L??3-1880-O");
    // Only the display unit changes; the stored 1880e6 Hz is now divided by 1e9 and reads 1.88.
    DimBlock->FrequencyFactor = 1e9;
    EXPECT_EQ(Build(), "5L??3-1.88-O");
}

TEST_F(PartNumber, ConnectorLetters)
{
    SpecBlock->DesignType = 24; // high-pass
    SpecBlock->OutlineResonators = 6;
    SpecBlock->PackageType = 24;
    SpecBlock->CenterFrequency = 600e6; // a standard box with a 500-mil flange carries them all
    sheet.SizeClass = 2;
    // Connector 7 has no letter of its own and is written O, like connector 0.
    const std::pair<int32_t, const char*> cases[] = {
        {0, "6H??2-600-O"}, {1, "6H??2-600-N"}, {2, "6H??2-600-B"}, {3, "6H??2-600-T"}, {7, "6H??2-600-O"}};
    for (const auto& [connector, number] : cases) {
        SpecBlock->ConnectorType = connector;
        EXPECT_EQ(Build(), number) << connector;
    }
    // At 1880 MHz the box's 375-mil flange takes only SMA: the sheet draws SMA and
    // the number says what is drawn, while the stored choice stays N.
    SpecBlock->CenterFrequency = 1880e6;
    SpecBlock->ConnectorType = 1;
    EXPECT_EQ(Build(), "6H??2-1880-O");
    EXPECT_EQ(SpecBlock->ConnectorType, 1);
}

TEST_F(PartNumber, LcBandPassCountsResonatorsFromTheCircuit)
{
    SpecBlock->DesignType = 12;
    CIRCUIT& circuit = *CircuitBlock;
    // The leading 7 in the numbers is the four branches of kind 2 plus the three of kind 4; the
    // two of kind 19 add nothing.
    const int32_t kinds[] = {2, 4, 2, 19, 4, 2, 19, 4, 2};
    circuit.BranchCount = 9;
    // Branch records are counted from 1, the array from 0.
    for (int b = 1; b <= 9; ++b)
        circuit.Branch[b].Kind = kinds[b - 1];
    sheet.SizeClass = 4;
    // Package 20 writes 1 where the other three write the sheet's size class, 4.
    const std::pair<int32_t, const char*> packages[] = {
        {20, "7B??1-1880/50-L"}, {21, "7B??4-1880/50-L"}, {22, "7B??4-1880/50-D"}, {23, "7B??4-1880/50-O"}};
    for (const auto& [package, number] : packages) {
        SpecBlock->PackageType = package;
        EXPECT_EQ(Build(), number) << package;
    }
    // The package is still 23 from the last pass of the loop, hence the O at the end of both
    // numbers below.
    SpecBlock->DesignType = 27; // band-stop
    EXPECT_EQ(Build(), "7N??4-1880/50-O");
    SpecBlock->DesignType = 18; // numbered with the LC filters
    EXPECT_EQ(Build(), "7B??4-1880/50-O");
}

TEST_F(PartNumber, CeramicFilterNumbers)
{
    struct Case {
        int32_t type, package;
        double size, er;
        int32_t loading;
        const char* number;
    };
    // After the family code come the size, the material letter and the loading letter or a blank.
    // Loading 9 puts L there and Z before the bandwidth; loading 10 leaves the blank and puts C
    // before the bandwidth. Packages 21 and 22 end in HL and HD, where 20 and 19 end in L and D.
    const Case cases[] = {
        {16, 19, 4.0, 9.93, 0, "4B??4A -1880/50-D"},   // blank loading letter: nothing after '/'
        {16, 20, 1.5, 9.93, 0, "4B??1R5A -1880/ 50-L"}, // 1.5 mm form keeps the blank
        {16, 19, 1.5, 20.0, 0, "4B??1B -1880/50-D"},    // not in the drop-in package
        {38, 21, 6.0, 38.0, 9, "4B??6CL-1880/Z50-HL"},
        {30, 22, 8.0, 79.0, 10, "4N??8D -1880/C50-HD"},
        {16, 24, 12.0, 92.0, 0, "4B??12E -1880/50-O"},
        {16, 20, 18.0, 5.6, 0, "4B??18Z -1880/50-L"},
    };
    for (const Case& c : cases) {
        Ceramic(c.type, c.package, c.size, c.er, c.loading);
        EXPECT_EQ(Build(), c.number) << c.type << " " << c.package << " " << c.size;
    }
}

// The order of the three builds matters. K = 7 has no letter, so the first build finds nothing to
// fall back on; K = 20 then stores B in the sheet, and the third build, again with K = 7, reuses
// it.
TEST_F(PartNumber, UnlistedMaterialKeepsTheLastLetterOrIsMarked)
{
    Ceramic(16, 19, 4.0, 7.0, 0);
    // No letter yet: marked, and the number goes on past it.
    EXPECT_EQ(Build(), "4B??4? -1880/50-D");
    Ceramic(16, 19, 4.0, 20.0, 0);
    EXPECT_EQ(Build(), "4B??4B -1880/50-D");
    Ceramic(16, 19, 4.0, 7.0, 0);
    EXPECT_EQ(Build(), "4B??4B -1880/50-D");
    EXPECT_EQ(sheet.MaterialLetter, 'B');
}

TEST_F(PartNumber, CavityNumbersTakeTheFoldedCodeForPackage25)
{
    SpecBlock->DesignType = 6;
    // The leading digit of a cavity number is taken from Order, not from OutlineResonators as in
    // the ceramic numbers.
    SpecBlock->Order = 5;
    sheet.SizeClass = 2;
    SpecBlock->PackageType = 24;
    EXPECT_EQ(Build(), "5B??2-1880/50-O");
    SpecBlock->PackageType = 25;
    SpecBlock->ConnectorType = 1;
    EXPECT_EQ(Build(), "5B???2-1880/50-N");
}

TEST_F(PartNumber, TypesWithoutANumberLeaveItAsItWas)
{
    for (int32_t type : {9, 10, 11, 21, 22, 23, 25, 26, 29, 31, 5, 39, 50}) {
        SpecBlock->DesignType = type;
        // The text is written afresh for each type, so a type that did build a number would fail
        // under its own value and not spoil the next pass.
        CopyText(SpecBlock->PartNumber, "MY-OWN-NUMBER");
        EXPECT_EQ(Build(), "MY-OWN-NUMBER") << type;
    }
}

TEST_F(PartNumber, ANumberLongerThanTheFieldIsCutTo79Characters)
{
    // This is a reference to codes that outlive the test, so they are saved first and put back
    // before the checks; otherwise later tests would build their numbers with the 120 Q's.
    PartNumberFamilyCodes& codes = CurrentFamilyCodes();
    const PartNumberFamilyCodes saved = codes;
    codes.lcFilter = std::string(120, 'Q');
    SpecBlock->DesignType = 20;
    SpecBlock->OutlineResonators = 5;
    const std::string number = Build();
    codes = saved;
    EXPECT_EQ(number.size(), 79u);
    EXPECT_EQ(number.substr(0, 4), "5LQQ");
}

TEST_F(PartNumber, AbsurdDimensionsStayBounded)
{
    // Converting a double this large to an integer is undefined in C++, so the dimension codes
    // have to be limited before they are written. The family code in front must survive whatever
    // the fields after it become.
    Coax(1e300, -1e300, 1e300, 0.0, 0);
    const std::string number = Build();
    EXPECT_LE(number.size(), 79u);
    EXPECT_EQ(number.substr(0, 3), "???");
}

TEST(ToleranceCodes, LettersAndValues)
{
    const std::pair<char, double> codes[] = {{'A', 0.02}, {'B', 0.01},   {'C', 0.005},
                                             {'D', 0.0025}, {'E', 0.001}, {'F', 0.0}};
    for (const auto& [letter, value] : codes) {
        EXPECT_EQ(ToleranceCodeLetter(value), letter);
        // No code stands for -1, so a match below proves that the value was written, even for F,
        // whose value is 0.
        double tolerance = -1.0;
        // The letter is passed in lower case, 'B' as 'b', to show that the lookup accepts both
        // cases.
        ASSERT_TRUE(ToleranceOfCode(static_cast<char>(letter - 'A' + 'a'), tolerance)) << letter;
        EXPECT_EQ(tolerance, value);
    }
    double tolerance = 0.5;
    // A letter outside A to F is refused and the caller's value stays as it was.
    EXPECT_FALSE(ToleranceOfCode('G', tolerance));
    EXPECT_EQ(tolerance, 0.5);
    // 0.015 lies between A (0.02) and B (0.01); a tolerance must match a code and is not moved to
    // the nearest one.
    EXPECT_EQ(ToleranceCodeLetter(0.015), UnknownCodeLetter);
}

} // namespace
} // namespace corvane
