// Sealed package drawings: the ceramic and LC sizings against the tables and worked
// examples of the catalogue drawings, the LC element count, the size class handed
// to the part number, reviewed renders, and paints that leave the design alone.

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <vector>

#include "design/Blocks.h"
#include "design/DefaultDesign.h"
#include "outline/SealedPackage.h"
#include "support/DesignState.h"
#include "support/ReferenceImage.h"

namespace corvane {
namespace {

using testing::Bytes;
using testing::DesignStateTest;

// The worked examples quote five decimals of an inch.
constexpr double QuotedInch = 5e-6;

struct Branch {
    int32_t kind;
    int32_t series;
    double value1, value2;
};

// Writes a two-port ladder, branch 1 at the load end, tuned at f0.
void LoadLadder(const std::vector<Branch>& branches, double f0)
{
    CIRCUIT& circuit = *CircuitBlock;
    int node = 1;
    for (size_t i = 0; i < branches.size(); ++i) {
        BranchRecord& b = circuit.Branch[i + 1];
        b = BranchRecord{};
        b.Kind = branches[i].kind;
        b.Series = branches[i].series;
        b.Node1 = node;
        b.Node2 = b.Series ? ++node : 0;
        b.Value1 = branches[i].value1;
        b.Value2 = branches[i].value2;
        b.RefFrequency = f0;
    }
    circuit.BranchCount = static_cast<int32_t>(branches.size());
    circuit.HighestNode = node;
    circuit.RefFrequency = f0;
}

using PackageDrawing = void (*)(OutlineSheet&, OutlineCanvas&);

QImage Render(OutlineSheet& sheet, PackageDrawing draw)
{
    return testing::RenderOutlineDrawing(sheet, [&](OutlineCanvas& canvas) {
        canvas.Rectangle(10, 10, 10490, 7990); // the border, as the frame leaves the canvas
        canvas.SetFontHeight(150);
        draw(sheet, canvas);
    });
}

std::vector<std::vector<unsigned char>> AllBlocks()
{
    return {Bytes(*DimBlock),     Bytes(*SpecBlock),  Bytes(*TemBlock),   Bytes(*AnaBlock),
            Bytes(*CircuitBlock), Bytes(*PlaceBlock), Bytes(*PulseBlock), Bytes(*PowerBlock)};
}

// Starts from the program's 1.88 GHz LC band-pass (five inductors), lengths in
// inches, and an applied TEM geometry whose ground-plane spacing a paint must keep.
class SealedPackageTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        LoadDefaultDesign();
        CopyText(SpecBlock->PartNumber, "5BS2-1880/50-L");
        SpecBlock->PackageType = 21;
        DimBlock->LengthFactor = 1;
        CopyText(DimBlock->LengthUnit, "in");
        TemBlock->groundPlaneSpacing = 0.125;
    }

    // A fourth-order 600 MHz LC band-pass: shunt and series resonators alternating.
    static void LoadLc600MHz()
    {
        SpecBlock->CenterFrequency = 600e6;
        SpecBlock->Bandwidth = 20e6;
        SpecBlock->Order = 4;
        LoadLadder({{BranchKind::PLC, 0, 1.95e-10, 3.61e-10},
                    {BranchKind::SLC, 1, 8.37e-14, 8.40e-7},
                    {BranchKind::PLC, 0, 4.06e-10, 1.73e-10},
                    {BranchKind::SLC, 1, 8.37e-14, 8.40e-7}},
                   600e6);
    }

    // Four 6 mm resonators in er 20 at 1 GHz: shorted 86-degree lines, series caps.
    static void LoadCeramic1GHz(int32_t designType)
    {
        SPECDAT& spec = *SpecBlock;
        spec.DesignType = designType;
        spec.Order = 4;
        spec.OutlineResonators = 4;
        spec.CenterFrequency = 1e9;
        spec.Bandwidth = 30e6;
        spec.CeramicSizeMm = 6;
        spec.CeramicEr = 20;
        LoadLadder({{BranchKind::C, 1, 1.2e-12, 0},
                    {BranchKind::ShortStub, 0, 9.6, 86},
                    {BranchKind::C, 1, 0.3e-12, 0},
                    {BranchKind::ShortStub, 0, 9.6, 86},
                    {BranchKind::C, 1, 0.3e-12, 0},
                    {BranchKind::ShortStub, 0, 9.6, 86},
                    {BranchKind::C, 1, 0.3e-12, 0},
                    {BranchKind::ShortStub, 0, 9.6, 86},
                    {BranchKind::C, 1, 1.2e-12, 0}},
                   1e9);
    }
};

TEST_F(SealedPackageTest, CeramicWorkedExamples)
{
    // Type 16: s 0.23622, resonator 0.63048, W 0.90048, L 1.27388, H 0.35622; type
    // 38 is one resonator longer with the same gaps, L 1.51010.
    struct Case {
        int32_t type;
        double length;
    };
    for (const Case c : {Case{16, 1.27388}, Case{38, 1.51010}}) {
        LoadCeramic1GHz(c.type);
        for (SealedMount mount : {SealedMount::SurfaceMount, SealedMount::ThruHole}) {
            const SealedPackageGeometry g = ComputeSealedPackageGeometry(*SpecBlock, *CircuitBlock, mount);
            ASSERT_EQ(g.problem, nullptr);
            EXPECT_TRUE(g.ceramic);
            EXPECT_NEAR(g.width, 0.90048, QuotedInch);
            EXPECT_NEAR(g.length, c.length, QuotedInch);
            EXPECT_NEAR(g.height, 0.35622, QuotedInch);
            EXPECT_DOUBLE_EQ(g.tab, 0.1);
            EXPECT_DOUBLE_EQ(g.pinInset, 0.05);
            EXPECT_FALSE(g.standOffsAtEnds); // an inset of exactly 0.05 is not below it
            EXPECT_TRUE(g.longerThanHalfInch);
        }
    }
}

TEST_F(SealedPackageTest, CeramicDrawingKeepsSizeClassAndFitsTheScale)
{
    LoadCeramic1GHz(16);
    for (PackageDrawing draw : {DrawSealedSmt, DrawSealedThruHole}) {
        OutlineSheet sheet;
        sheet.SizeClass = 4; // left by an earlier drawing
        Render(sheet, draw);
        EXPECT_EQ(sheet.SizeClass, 4);
        // Fit by hand: (1.27388 + 0.35622) x 1000 x 3.5 + 3000 <= 9500 and
        // 4000 + 2 x 900.48 x 1.5 = 6701 <= 7000, while 2.0 gives 7602.
        EXPECT_DOUBLE_EQ(sheet.Scale, 1.5);
    }
}

TEST_F(SealedPackageTest, LcSizeTableByCentreFrequencyMountAndType)
{
    struct Case {
        double f0;
        int32_t type;
        SealedMount mount;
        double width, length, height;
        int32_t sizeClass;
        double tab, pin, pinLength, inset;
    };
    constexpr auto Smt = SealedMount::SurfaceMount;
    constexpr auto Thru = SealedMount::ThruHole;
    // Four elements each: the 600 MHz ladder. A frequency on a bound takes the next row.
    const Case cases[] = {
        {150e6, 12, Smt, 0.5, 1.45, 0.5, 5, 0.1, 0.03, 0.125, 0.07},
        {150e6, 12, Thru, 0.6, 1.45, 0.5, 5, 0.1, 0.03, 0.125, 0.07},
        {200e6, 12, Smt, 0.5, 1.25, 0.375, 4, 0.075, 0.025, 0.1, 0.06},
        {499e6, 28, Thru, 0.75, 1.25, 0.375, 4, 0.075, 0.025, 0.1, 0.06},
        {500e6, 12, Thru, 0.375, 1.05, 0.225, 3, 0.06, 0.02, 0.075, 0.03},
        {600e6, 14, Smt, 0.5, 1.05, 0.225, 3, 0.06, 0.02, 0.075, 0.03},
        {1e9, 12, Smt, 0.25, 0.85, 0.18, 2, 0.05, 0.018, 0.06, 0.02},
        {3e9, 14, Thru, 0.375, 0.85, 0.18, 2, 0.05, 0.018, 0.06, 0.02},
    };
    LoadLc600MHz();
    SpecBlock->OutlineResonators = 3; // types 14 and 28 count these plus one
    for (const Case& c : cases) {
        SpecBlock->CenterFrequency = c.f0;
        SpecBlock->DesignType = c.type;
        const SealedPackageGeometry g = ComputeSealedPackageGeometry(*SpecBlock, *CircuitBlock, c.mount);
        SCOPED_TRACE(c.f0);
        ASSERT_EQ(g.problem, nullptr);
        EXPECT_FALSE(g.ceramic);
        EXPECT_EQ(g.elements, 4);
        EXPECT_NEAR(g.width, c.width, 1e-12);
        EXPECT_NEAR(g.length, c.length, 1e-12);
        EXPECT_NEAR(g.height, c.height, 1e-12);
        EXPECT_EQ(g.sizeClass, c.sizeClass);
        EXPECT_DOUBLE_EQ(g.tab, c.tab);
        EXPECT_DOUBLE_EQ(g.pinDiameter, c.pin);
        EXPECT_DOUBLE_EQ(g.pinLength, c.pinLength);
        EXPECT_DOUBLE_EQ(g.pinInset, c.inset);
        EXPECT_EQ(g.standOffsAtEnds, c.inset < 0.05);
    }
}

TEST_F(SealedPackageTest, LcElementCountByBranchKind)
{
    // Inductor, parallel and series LC count one; the three-element branches two;
    // capacitors, lines and transformers none: 3 x 1 + 4 x 2 = 11.
    LoadLadder({{BranchKind::C, 0, 1e-12, 0},
                {BranchKind::L, 1, 1e-9, 0},
                {BranchKind::PLC, 0, 1e-12, 1e-9},
                {BranchKind::SLC, 1, 1e-12, 1e-9},
                {BranchKind::CLC, 1, 1e-12, 1e-12},
                {BranchKind::LCL, 0, 1e-9, 1e-12},
                {BranchKind::CLL, 1, 1e-9, 1e-12},
                {BranchKind::CCL, 0, 1e-12, 1e-12},
                {BranchKind::TLine, 1, 50, 90},
                {BranchKind::Xformer, 1, 2, 0}},
               1e9);
    SpecBlock->DesignType = 12;
    EXPECT_EQ(CountLcPackageElements(*SpecBlock, *CircuitBlock), 11);
    // A damaged branch count reads no further than the netlist holds.
    CircuitBlock->BranchCount = 100000;
    EXPECT_EQ(CountLcPackageElements(*SpecBlock, *CircuitBlock), 11);
    // Types 14 and 28 count their resonators plus one, whatever the circuit holds.
    SpecBlock->OutlineResonators = 4;
    for (int32_t type : {14, 28}) {
        SpecBlock->DesignType = type;
        EXPECT_EQ(CountLcPackageElements(*SpecBlock, *CircuitBlock), 5);
    }
}

TEST_F(SealedPackageTest, LcDrawingSetsSizeClassAndScaleButNoDesignBlock)
{
    LoadLc600MHz();
    for (PackageDrawing draw : {DrawSealedSmt, DrawSealedThruHole}) {
        OutlineSheet sheet;
        const auto before = AllBlocks();
        const QImage first = Render(sheet, draw);
        const QImage second = Render(sheet, draw);
        EXPECT_EQ(sheet.SizeClass, 3);
        // Fit by hand, W 0.375, L 1.05, H 0.225: 1275 x 5 + 3000 = 9375 fits across;
        // 4000 + 750 x 4.5 = 7375 does not fit high, 4000 + 750 x 4 = 7000 does.
        EXPECT_DOUBLE_EQ(sheet.Scale, 4.0);
        // The package height stays out of the TEM geometry and the element Q's.
        EXPECT_EQ(AllBlocks(), before);
        EXPECT_DOUBLE_EQ(TemBlock->groundPlaneSpacing, 0.125);
        EXPECT_EQ(first, second);
    }
}

TEST_F(SealedPackageTest, CeramicPaintTwiceLeavesEveryBlock)
{
    LoadCeramic1GHz(38);
    for (PackageDrawing draw : {DrawSealedSmt, DrawSealedThruHole}) {
        OutlineSheet sheet;
        const auto before = AllBlocks();
        const QImage first = Render(sheet, draw);
        EXPECT_EQ(Render(sheet, draw), first);
        EXPECT_EQ(AllBlocks(), before);
    }
}

TEST_F(SealedPackageTest, RendersMatchTheReviewedDrawings)
{
    struct Case {
        const char* name;
        void (*load)();
        PackageDrawing draw;
    };
    const Case cases[] = {
        {"sealed_smt_lc", [] {}, DrawSealedSmt},                     // 1.88 GHz, five elements
        {"sealed_thruhole_lc", LoadLc600MHz, DrawSealedThruHole},    // stand-offs at the ends
        {"sealed_smt_ceramic", [] { LoadCeramic1GHz(16); }, DrawSealedSmt},
        {"sealed_thruhole_ceramic", [] { LoadCeramic1GHz(16); }, DrawSealedThruHole}, // inset pins
    };
    for (const Case& c : cases) {
        c.load();
        OutlineSheet sheet;
        EXPECT_TRUE(testing::MatchesReferenceImage(Render(sheet, c.draw), c.name));
    }
}

TEST_F(SealedPackageTest, UnsizeablePackageLeavesANoticeAndTheSheet)
{
    struct Case {
        const char* what;
        int32_t type;
        int32_t resonators;
        double refHz;
    };
    const Case cases[] = {
        {"ceramic without reference frequency", 16, 4, 0.0},
        {"ceramic without resonators", 30, 0, 1e9},
        {"type 14 with a damaged resonator count", 14, 2000000000, 1e9},
        {"type 28 with a negative resonator count", 28, -5, 1e9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadCeramic1GHz(c.type);
        SpecBlock->OutlineResonators = c.resonators;
        CircuitBlock->RefFrequency = c.refHz;
        EXPECT_NE(ComputeSealedPackageGeometry(*SpecBlock, *CircuitBlock, SealedMount::ThruHole).problem, nullptr);
        OutlineSheet sheet;
        sheet.SizeClass = 2;
        const auto before = AllBlocks();
        Render(sheet, DrawSealedSmt);
        EXPECT_DOUBLE_EQ(sheet.Scale, UnfittedScale);
        EXPECT_EQ(sheet.SizeClass, 2);
        EXPECT_EQ(AllBlocks(), before);
    }
}

} // namespace
} // namespace corvane
