// The .dim layouts by design type, read back into a fresh TEMDAT, and rows that name
// slots beyond the rod arrays (long circuits) kept out of the neighbouring fields.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "files/DesignFiles.h"
#include "support/DesignFileTestKit.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::Lines;

class DimFile : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        CopyText(FileSetPath, "design.dim");
        SetGeometry();
    }

    void SetGeometry()
    {
        TEMDAT& t = *TemBlock;
        t.spacingsApplied = 1;
        t.groundPlaneSpacing = 0.5;
        t.inTapLocation = 0.125;
        t.outTapLocation = 0.25;
        t.resonatorLength = 1.75;
        t.dielectricConstant = 2.5;
        t.coverHeight = 0.375;
    }

    void SetBranches(std::initializer_list<int32_t> kinds)
    {
        CircuitBlock->BranchCount = static_cast<int32_t>(kinds.size());
        int b = 1;
        for (int32_t kind : kinds)
            CircuitBlock->Branch[b++].Kind = kind;
    }

    std::vector<std::string> WrittenLines()
    {
        EXPECT_EQ(DimFileIO(FileWrite), 1);
        return Lines(testing::ReadText(WorkFile("design.dim")));
    }

    // A file written before sections had lengths of their own reads as every section the
    // one resonator length, whatever the block held before; its rows still read.
    void ExpectReadAsOneLength(const std::string& earlier, int gapSlot, double gap)
    {
        testing::WriteText(WorkFile("design.dim"), earlier);
        ASSERT_EQ(DimFileIO(FileRead), 1) << ui.LastMessage();
        const TEMDAT& t = *TemBlock;
        EXPECT_EQ(t.resonatorLength, 1.75);
        EXPECT_EQ(t.gap[gapSlot], gap);
        for (int k = 0; k <= 30; ++k)
            EXPECT_EQ(t.sectionLength[k], 0.0) << k;
    }

    // Reads the file into a zero-filled TEMDAT and compares it with the one written.
    ::testing::AssertionResult ReadsBackIdentical()
    {
        const auto written = testing::Bytes(*TemBlock);
        const auto tubular = testing::Bytes(SpecBlock->TubularDim);
        *TemBlock = TEMDAT{};
        std::fill(std::begin(SpecBlock->TubularDim), std::end(SpecBlock->TubularDim), 0.0);
        if (DimFileIO(FileRead) != 1)
            return ::testing::AssertionFailure() << "not read: " << ui.LastMessage();
        const auto same = testing::SameBytes("TEMDAT", written, testing::Bytes(*TemBlock));
        if (!same)
            return same;
        return testing::SameBytes("TubularDim", tubular, testing::Bytes(SpecBlock->TubularDim));
    }
};

TEST_F(DimFile, RodDesignsListEveryRodAndBothWalls)
{
    SpecBlock->DesignType = 7;
    TEMDAT& t = *TemBlock;
    t.rodCount = 3;
    for (int k = 0; k <= 4; ++k) {
        t.width[k] = 0.25 * (k + 1);
        t.gap[k] = 0.125 * (k + 1);
        t.errorCode[k] = k;
    }
    t.wallDistance = t.gap[0]; // the reader derives it
    const auto lines = WrittenLines();
    ASSERT_EQ(lines.size(), 2u + 5u);
    EXPECT_EQ(lines[0], "1 3");
    EXPECT_EQ(lines[1], "0.500000 0.125000 0.250000 1.750000 2.500000 0.375000");
    EXPECT_EQ(lines[2], "0.250000 0.125000 0");
    EXPECT_EQ(lines[6], "1.250000 0.625000 4");
    EXPECT_TRUE(ReadsBackIdentical());
}

TEST_F(DimFile, EdgeCoupledRowsHoldTwoWidthsPerSection)
{
    SpecBlock->DesignType = 9;
    TemBlock->rodCount = 7;
    SetBranches({24, 24, 24, 24, 24, 24});
    for (int k = 1; k <= 6; ++k) {
        TemBlock->width[2 * k - 1] = 0.0625 * k;
        TemBlock->width[2 * k] = 0.125 * k;
        TemBlock->gap[k] = 0.25 * k;
        TemBlock->errorCode[k] = 2 * k;
    }
    const auto lines = WrittenLines();
    ASSERT_EQ(lines.size(), 2u + 6u);
    EXPECT_EQ(lines[2], "0.062500 0.250000 0.125000 2");
    EXPECT_TRUE(ReadsBackIdentical());
}

// Sections cut each to its own length (microstrip) add one line of lengths after the
// rows, which reads back; a file in the layout without it reads as every section the
// one resonator length, whatever the block held before.
TEST_F(DimFile, EdgeCoupledSectionLengthsFollowTheRows)
{
    SpecBlock->DesignType = 9;
    TemBlock->rodCount = 5;
    SetBranches({25, 24, 24, 25});
    for (int k = 1; k <= 4; ++k) {
        TemBlock->width[2 * k - 1] = 0.0625 * k;
        TemBlock->width[2 * k] = 0.125 * k;
        TemBlock->gap[k] = 0.25 * k;
        TemBlock->sectionLength[k] = 0.5 + 0.015625 * k;
    }
    const auto lines = WrittenLines();
    ASSERT_EQ(lines.size(), 2u + 4u + 1u);
    EXPECT_EQ(lines[5], "0.250000 1.000000 0.500000 0");
    EXPECT_EQ(lines[6], "0.515625 0.531250 0.546875 0.562500");
    EXPECT_TRUE(ReadsBackIdentical());

    const std::string earlier = "1 5\n"
                                "0.500000 0.125000 0.250000 1.750000 2.500000 0.375000\n"
                                "0.062500 0.250000 0.125000 0\n"
                                "0.125000 0.500000 0.250000 0\n"
                                "0.187500 0.750000 0.375000 0\n"
                                "0.250000 1.000000 0.500000 0\n";
    ExpectReadAsOneLength(earlier, 4, 1.0);
}

// A section length that is no length (not above 0, or beyond any board) refuses the
// file naming the line, and the block stays as it was: before, a first length of 0
// made the listing ignore the line and the next save drop the other lengths.
TEST_F(DimFile, SectionLengthLineRefusesLengthsThatAreNoLength)
{
    SpecBlock->DesignType = 9;
    TemBlock->rodCount = 3;
    SetBranches({25, 24, 25});
    const std::string rows = "1 3\n"
                             "0.500000 0.125000 0.250000 1.750000 2.500000 0.375000\n"
                             "0.062500 0.250000 0.125000 0\n"
                             "0.125000 0.500000 0.250000 0\n"
                             "0.187500 0.750000 0.375000 0\n";
    for (const char* lengths : {"0 0.53 0.54", "0.000000 0.000000 0.000000", "-0.5 0.53 0.54", "0.52 -1e-9 0.54",
                                "0.52 0.53 1e300", "0.52 1e7 0.54", "inf 0.53 0.54", "0.52 0.53 nan"}) {
        SCOPED_TRACE(lengths);
        ui.ClearMessages();
        for (int k = 1; k <= 3; ++k)
            TemBlock->sectionLength[k] = 0.5 + 0.0625 * k;
        TemBlock->gap[1] = 9.0;
        const auto before = testing::Bytes(*TemBlock);
        testing::WriteText(WorkFile("design.dim"), rows + lengths + "\n");
        EXPECT_EQ(DimFileIO(FileRead), 0);
        EXPECT_NE(ui.LastMessage().find("design.dim line 6:"), std::string::npos) << ui.LastMessage();
        EXPECT_TRUE(testing::SameBytes("TEMDAT", before, testing::Bytes(*TemBlock)));
    }
}

// Section lengths the line takes, near both of its limits and with more digits than
// six decimals hold, are saved so that the file reopens with the very same lengths:
// 4e-7 in was saved as "0.000000" and 999999.9999999 in as "1000000.000000", and then
// refused.
TEST_F(DimFile, SectionLengthsAtTheirLimitsReopenUnchanged)
{
    SpecBlock->DesignType = 9;
    TemBlock->rodCount = 3;
    SetBranches({25, 24, 25});
    for (const double length : {4e-7, 1e-300, 999999.9999999, 0.1234567891234567, 1.0 / 3.0}) {
        SCOPED_TRACE(length);
        for (int k = 1; k <= 3; ++k)
            TemBlock->sectionLength[k] = length * (1.0 - 1e-12 * k);
        TemBlock->gap[2] = length;
        ASSERT_EQ(DimFileIO(FileWrite), 1);
        EXPECT_TRUE(ReadsBackIdentical());
    }
}

// The writer never writes a length line the reader refuses, and never drops the
// valid lengths for one that is no length: that section is written with the one
// resonator length, which is what a section without its own length has; the others
// read back as they were. Before, one bad length dropped the whole line.
TEST_F(DimFile, ValidSectionLengthsAreKeptBesideOneThatIsNoLength)
{
    SpecBlock->DesignType = 9;
    TemBlock->rodCount = 3;
    TemBlock->resonatorLength = 1.75;
    SetBranches({25, 24, 25});
    for (const int bad : {1, 2, 3})
        for (const double length : {0.0, -0.25, 1e300, std::numeric_limits<double>::quiet_NaN()}) {
            SCOPED_TRACE(std::to_string(bad) + ": " + std::to_string(length));
            for (int k = 1; k <= 3; ++k)
                TemBlock->sectionLength[k] = 0.5 + 0.0625 * k;
            TemBlock->sectionLength[bad] = length;
            const auto lines = WrittenLines();
            EXPECT_EQ(lines.size(), 2u + 3u + 1u);
            ASSERT_EQ(DimFileIO(FileRead), 1) << ui.LastMessage();
            for (int k = 1; k <= 3; ++k)
                EXPECT_EQ(TemBlock->sectionLength[k], k == bad ? 1.75 : 0.5 + 0.0625 * k) << k;
        }
}

// Without a resonator length to stand in for it either, the line is left out as before
// and every section reads back as the one resonator length.
TEST_F(DimFile, SectionLengthsWithoutAStandInAreNotWritten)
{
    SpecBlock->DesignType = 9;
    TemBlock->rodCount = 3;
    TemBlock->resonatorLength = 0.0;
    SetBranches({25, 24, 25});
    for (int k = 1; k <= 3; ++k)
        TemBlock->sectionLength[k] = 0.5 + 0.0625 * k;
    TemBlock->sectionLength[2] = -0.25;
    EXPECT_EQ(WrittenLines().size(), 2u + 3u);
    ASSERT_EQ(DimFileIO(FileRead), 1) << ui.LastMessage();
    for (int k = 0; k <= 30; ++k)
        EXPECT_EQ(TemBlock->sectionLength[k], 0.0) << k;
}

TEST_F(DimFile, HairpinWalksStubSectionsAndTriples)
{
    SpecBlock->DesignType = 10;
    // open stub + two lines, a stub triple, a series L, another open stub section
    SetBranches({8, 6, 6, 26, 3, 8, 6, 6});
    TEMDAT& t = *TemBlock;
    for (int k = 1; k <= 5; ++k)
        t.width[k] = 0.03125 * k;
    for (int k = 1; k <= 3; ++k) {
        t.gap[k] = 0.5 * k;
        t.errorCode[k] = 10 + k;
    }
    const auto lines = WrittenLines();
    ASSERT_EQ(lines.size(), 2u + 3u);
    EXPECT_EQ(lines[2], "0.031250 0.500000 0.062500 11"); // width 1, gap 1, width 2
    EXPECT_EQ(lines[3], "1.000000 0.093750 12");          // gap 2, width 3
    EXPECT_EQ(lines[4], "0.125000 1.500000 0.156250 13"); // width 4, gap 3, width 5
    EXPECT_TRUE(ReadsBackIdentical());
}

// A hair-pin's sections cut each to its own length add one line after the rows, a
// length per coupled section (the fold has none), which reads back; a file in the
// layout without it reads as every section the one resonator length.
TEST_F(DimFile, HairpinSectionLengthsFollowTheRows)
{
    SpecBlock->DesignType = 10;
    // two stub-line-stub sections with a fold between them
    SetBranches({8, 6, 8, 26, 8, 6, 8});
    TEMDAT& t = *TemBlock;
    for (int k = 1; k <= 5; ++k)
        t.width[k] = 0.03125 * k;
    for (int k = 1; k <= 3; ++k)
        t.gap[k] = 0.5 * k;
    t.sectionLength[1] = 0.515625;
    t.sectionLength[3] = 0.53125;
    const auto lines = WrittenLines();
    ASSERT_EQ(lines.size(), 2u + 3u + 1u);
    EXPECT_EQ(lines[3], "1.000000 0.093750 0");
    EXPECT_EQ(lines[5], "0.515625 0.531250");
    EXPECT_TRUE(ReadsBackIdentical());

    const std::string earlier = "1 0\n"
                                "0.500000 0.125000 0.250000 1.750000 2.500000 0.375000\n"
                                "0.031250 0.500000 0.062500 0\n"
                                "1.000000 0.093750 0\n"
                                "0.125000 1.500000 0.156250 0\n";
    ExpectReadAsOneLength(earlier, 3, 1.5);
}

TEST_F(DimFile, TubularRowsFollowTheBranchKindsThenTheTubeLine)
{
    SpecBlock->DesignType = 18;
    SetBranches({2, 3, 6, 2, 7});
    for (int i = 1; i <= 5; ++i) {
        TemBlock->gap[i] = 0.25 * i;
        if (i == 3 || i == 5)
            TemBlock->width[i] = 0.125 * i;
    }
    for (int k = 0; k < 8; ++k)
        SpecBlock->TubularDim[k] = k + 0.5;
    const auto lines = WrittenLines();
    ASSERT_EQ(lines.size(), 2u + 5u + 1u);
    EXPECT_EQ(lines[2], "0.250000");
    EXPECT_EQ(lines[4], "0.375000 0.750000");
    EXPECT_EQ(lines[7], "0.500000 1.500000 5.500000 6.500000 4.500000 3.500000 2.500000 7.500000");
    EXPECT_TRUE(ReadsBackIdentical());
}

TEST_F(DimFile, OtherTypesAbove11HaveOnlyTheGeometry)
{
    for (int type : {12, 19, 35, 52}) {
        SpecBlock->DesignType = type;
        SetBranches({8, 26, 2});
        EXPECT_EQ(WrittenLines().size(), 2u) << type;
    }
}

// Rows beyond the arrays keep the file's layout (zeros written, values skipped on
// reading) and never reach the fields after the arrays.
TEST_F(DimFile, LongCircuitsStayInsideTheRodArrays)
{
    struct LongCase {
        int designType;
        int32_t kind;
    };
    for (const LongCase& c : {LongCase{9, 24}, LongCase{18, 6}, LongCase{21, 6}, LongCase{10, 26}}) {
        SCOPED_TRACE(c.designType);
        *TemBlock = TEMDAT{};
        SetGeometry();
        SpecBlock->DesignType = c.designType;
        CircuitBlock->BranchCount = MaxBranches;
        for (int b = 1; b <= MaxBranches; ++b)
            CircuitBlock->Branch[b].Kind = c.kind;
        for (double& w : TemBlock->width)
            w = 0.25;
        for (int k = 1; k < 31; ++k) {
            TemBlock->gap[k] = 0.5;
            TemBlock->errorCode[k] = 1;
        }
        auto lines = WrittenLines();
        ASSERT_GE(lines.size(), 2u + 200u);
        // Values a foreign writer might have left in the rows beyond the arrays.
        for (size_t row = 2 + 40; row < 2 + 200; ++row)
            lines[row] = c.designType == 10  ? "9.000000 9.000000 9"
                         : c.designType == 9 ? "9.000000 9.000000 9.000000 9"
                                             : "9.000000 9.000000";
        testing::WriteText(WorkFile("design.dim"), testing::JoinLines(lines));
        *TemBlock = TEMDAT{};
        ASSERT_EQ(DimFileIO(FileRead), 1) << ui.LastMessage();
        EXPECT_EQ(TemBlock->dielectricConstant, 2.5);
        EXPECT_EQ(TemBlock->effectiveDielectric, 0.0);
        EXPECT_EQ(TemBlock->resonatorLength, 1.75);
        EXPECT_EQ(TemBlock->rodCount, 0);
    }
}

TEST_F(DimFile, RodLayoutSetsTheWallDistanceFromGapZero)
{
    SpecBlock->DesignType = 5;
    TemBlock->rodCount = 2;
    TemBlock->gap[0] = 0.75;
    ASSERT_EQ(DimFileIO(FileWrite), 1);
    *TemBlock = TEMDAT{};
    ASSERT_EQ(DimFileIO(FileRead), 1);
    EXPECT_EQ(TemBlock->wallDistance, 0.75);
}

} // namespace
} // namespace corvane
