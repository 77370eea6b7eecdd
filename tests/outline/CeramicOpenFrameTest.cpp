// Ceramic open-frame package drawings: the package sizes against the worked
// examples of the catalogue drawings and a closed-form resonator length, the fitted
// scale, reviewed renders of both packages, and a paint that leaves the design alone.

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "design/Blocks.h"
#include "design/DefaultDesign.h"
#include "outline/CeramicOpenFrame.h"
#include "support/DesignState.h"
#include "support/ReferenceImage.h"

namespace corvane {
namespace {

using testing::Bytes;
using testing::DesignStateTest;

// The worked examples quote five decimals of an inch.
constexpr double QuotedInch = 5e-6;

// Quarter wavelength (inches) of a TEM wave in a dielectric er at f, scaled to
// `degrees`: c / (f sqrt(er)) x degrees / 360, with 1 m = 1 / 0.0254 in.
double ElectricalLengthInch(double degrees, double er, double f)
{
    return 299792458.0 / (f * std::sqrt(er)) / 0.0254 * degrees / 360.0;
}

struct BlockSnapshot {
    std::vector<unsigned char> dim, spec, tem, ana, circuit, place, pulse, power;
    static BlockSnapshot Take()
    {
        return {Bytes(*DimBlock),     Bytes(*SpecBlock),  Bytes(*TemBlock),   Bytes(*AnaBlock),
                Bytes(*CircuitBlock), Bytes(*PlaceBlock), Bytes(*PulseBlock), Bytes(*PowerBlock)};
    }
    bool operator==(const BlockSnapshot&) const = default;
};

bool HasRedNotice(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) < 80)
                return true;
        }
    return false;
}

using PackageDrawing = void (*)(OutlineSheet&, OutlineCanvas&);

// The package as it sits in the sheet's border, in the state the frame leaves.
QImage Render(OutlineSheet& sheet, PackageDrawing draw)
{
    return testing::RenderOutlineDrawing(sheet, [&](OutlineCanvas& canvas) {
        canvas.Rectangle(10, 10, 10490, 7990);
        canvas.SetFontHeight(150);
        draw(sheet, canvas);
    });
}

// A four-resonator 6 mm ceramic band-pass at 1 GHz as the design steps leave it:
// shorted resonators of 86 degrees coupled by series capacitors, lengths in inches.
class CeramicOpenFrameTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        LoadDefaultDesign();
        SPECDAT& spec = *SpecBlock;
        CopyText(spec.Title, "Ceramic band-pass 1000 MHz");
        CopyText(spec.PartNumber, "4B2006A-1000/30-L");
        spec.DesignType = 16;
        spec.Order = 4;
        spec.OutlineResonators = 4;
        spec.CenterFrequency = 1e9;
        spec.Bandwidth = 30e6;
        spec.CeramicSizeMm = 6;
        spec.CeramicEr = 20;
        spec.ResonatorLengthDeg = 86;
        spec.PackageType = 20;
        DimBlock->LengthFactor = 1;
        CopyText(DimBlock->LengthUnit, "in");
        TemBlock->groundPlaneSpacing = 0.2;
        LoadCeramicLadder(4, 1e9);
    }

    static void LoadCeramicLadder(int resonators, double f0)
    {
        CIRCUIT& circuit = *CircuitBlock;
        int branch = 0;
        const auto add = [&](int32_t kind, int32_t series, int32_t node, double v1, double v2) {
            BranchRecord& b = circuit.Branch[++branch];
            b = BranchRecord{};
            b.Kind = kind;
            b.Series = series;
            b.Node1 = node;
            b.Node2 = series ? node + 1 : 0;
            b.Value1 = v1;
            b.Value2 = v2;
        };
        add(BranchKind::C, 1, 1, 1.2e-12, 0);
        for (int r = 1; r <= resonators; ++r) {
            add(BranchKind::ShortStub, 0, r + 1, 9.6, 86.0);
            add(BranchKind::C, 1, r + 1, r == resonators ? 1.2e-12 : 0.3e-12, 0);
        }
        circuit.BranchCount = branch;
        circuit.HighestNode = resonators + 2;
        circuit.RefFrequency = f0;
    }
};

TEST_F(CeramicOpenFrameTest, SurfaceMountWorkedExample)
{
    const CeramicSmtGeometry g = ComputeCeramicSmtGeometry(*SpecBlock, CircuitBlock->RefFrequency);
    ASSERT_EQ(g.problem, nullptr);
    // Worked example: s 0.23740, resonator 0.63048, L 1.02461, W 0.88048; fit
    // extents 0.88048, 1.00961, 0.27740.
    EXPECT_NEAR(g.width, 0.23740, QuotedInch);
    EXPECT_NEAR(g.length, 0.63048, QuotedInch);
    EXPECT_NEAR(g.length, ElectricalLengthInch(86.0, 20.0, 1e9), 1e-12);
    EXPECT_NEAR(g.packageLength, 1.02461, QuotedInch);
    EXPECT_NEAR(g.packageWidth, 0.88048, QuotedInch);
    EXPECT_NEAR(g.fitHeight, 0.88048, QuotedInch);
    EXPECT_NEAR(g.fitLength, 1.00961, QuotedInch);
    EXPECT_NEAR(g.fitWidth, 0.27740, QuotedInch);
    EXPECT_EQ(g.places, 4);
    EXPECT_TRUE(g.tenCastellations); // 4 x 6 mm = 24 > 12

    OutlineSheet sheet;
    Render(sheet, DrawCeramicOpenSmt);
    EXPECT_DOUBLE_EQ(sheet.Scale, 1.5);
}

TEST_F(CeramicOpenFrameTest, ViewsOfTheWorkedExampleSitWhereTheLayoutRulePutsThem)
{
    // By hand at scale 1.5: extents 1514.4 and 416.1 across, so x0 = 5500 -
    // 4430 / 2 = 3285, xE = trunc(3285 + 1514.4 + 2000) = 6799, and the bottom view
    // below 1500 + 1320.7 + 1500, yB = 4320.
    const PackageViewLayout v = LayOutPackageViews(1.5, 1.00961, 0.27740, 0.88048, 1500);
    EXPECT_EQ(v.x0, 3285);
    EXPECT_EQ(v.xE, 6799);
    EXPECT_EQ(v.y0, 1500);
    EXPECT_EQ(v.yB, 4320);
}

TEST_F(CeramicOpenFrameTest, SurfaceMountVariantsByTypeCountAndSize)
{
    struct Case {
        int32_t type;
        int resonators;
        double sizeMm;
        int places;
        bool ten;
        double thickness;
        double heightAdd; // overall height shown: s + this
    };
    const Case cases[] = {
        {16, 3, 4.0, 3, false, 0.03, 0.04},  // 3 x 4 mm = 12 is not above 12
        {16, 4, 6.0, 4, true, 0.03, 0.04},
        {38, 4, 6.0, 5, true, 0.03, 0.04},   // one spare place, four resonators drawn
        {30, 4, 3.0, 4, false, 0.043, 0.07}, // 3 mm or less
        {30, 4, 4.0, 4, true, 0.063, 0.07},
    };
    for (const Case& c : cases) {
        SpecBlock->DesignType = c.type;
        SpecBlock->OutlineResonators = c.resonators;
        SpecBlock->CeramicSizeMm = c.sizeMm;
        const CeramicSmtGeometry g = ComputeCeramicSmtGeometry(*SpecBlock, 1e9);
        const double s = c.sizeMm / 25.4 * 1.005;
        SCOPED_TRACE(c.type);
        EXPECT_EQ(g.resonators, c.resonators);
        EXPECT_EQ(g.places, c.places);
        EXPECT_EQ(g.tenCastellations, c.ten);
        EXPECT_DOUBLE_EQ(g.boardThickness, c.thickness);
        EXPECT_NEAR(g.heightText, s + c.heightAdd, 1e-12);
        EXPECT_NEAR(g.packageLength, c.places * s + 0.075, 1e-12);
        EXPECT_NEAR(g.rowLength, c.resonators * s, 1e-12);
        EXPECT_NEAR(g.fitLength, c.places * s + 0.06, 1e-12);
    }
}

TEST_F(CeramicOpenFrameTest, ThruHoleWorkedExample)
{
    SpecBlock->PackageType = 19;
    const CeramicThruHoleGeometry g = ComputeCeramicThruHoleGeometry(*SpecBlock, CircuitBlock->RefFrequency);
    ASSERT_EQ(g.problem, nullptr);
    // Worked example: s 0.23622, resonator 0.69980, a 0.04, b 0.1, L 0.95688; fit
    // extents 0.85980, 0.94488, 0.25822; pitch text "4 pls", lead text "10 pls".
    EXPECT_NEAR(g.width, 0.23622, QuotedInch);
    EXPECT_NEAR(g.length, 0.69980, QuotedInch);
    EXPECT_NEAR(g.length, ElectricalLengthInch(90.0, 20.0, 1e9) + 0.04, 1e-12);
    EXPECT_DOUBLE_EQ(g.leadWidth, 0.04);
    EXPECT_DOUBLE_EQ(g.leadLength, 0.1);
    EXPECT_NEAR(g.packageLength, 0.95688, QuotedInch);
    EXPECT_NEAR(g.fitHeight, 0.85980, QuotedInch);
    EXPECT_NEAR(g.fitLength, 0.94488, QuotedInch);
    EXPECT_NEAR(g.fitWidth, 0.25822, QuotedInch);
    EXPECT_EQ(g.innerPitchCount, 4);
    EXPECT_EQ(g.leadCount, 10);

    OutlineSheet sheet;
    Render(sheet, DrawCeramicOpenThruHole);
    EXPECT_DOUBLE_EQ(sheet.Scale, 1.5);
}

TEST_F(CeramicOpenFrameTest, ThruHoleLeadPinAndHoleClassesBySize)
{
    struct Case {
        double sizeMm;
        double lead, leadLength, pin, pinLabel, hole;
    };
    const Case cases[] = {
        {1.5, 0.03, 0.06, 0.032, 0.031, 0.05}, // below the listed classes: the smallest leads
        {2.0, 0.03, 0.06, 0.020, 0.02, 0.03},
        {4.0, 0.03, 0.06, 0.020, 0.02, 0.03},
        {5.0, 0.04, 0.1, 0.032, 0.031, 0.05},
        {8.0, 0.04, 0.1, 0.032, 0.031, 0.05},
        {12.0, 0.05, 0.125, 0.032, 0.031, 0.10},
        {18.0, 0.05, 0.125, 0.032, 0.031, 0.05},
    };
    for (const Case& c : cases) {
        SpecBlock->CeramicSizeMm = c.sizeMm;
        const CeramicThruHoleGeometry g = ComputeCeramicThruHoleGeometry(*SpecBlock, 1e9);
        SCOPED_TRACE(c.sizeMm);
        EXPECT_DOUBLE_EQ(g.leadWidth, c.lead);
        EXPECT_DOUBLE_EQ(g.leadLength, c.leadLength);
        EXPECT_DOUBLE_EQ(g.pinWidth, c.pin);
        EXPECT_DOUBLE_EQ(g.pinLabel, c.pinLabel);
        EXPECT_DOUBLE_EQ(g.holeRadius, c.hole);
    }
}

TEST_F(CeramicOpenFrameTest, LeadCountsNeverGoNegativeForShortRows)
{
    // Leads: two per joint and two per end, 2N + 2; pitches between inner leads
    // 2 (N - 2), none when there are fewer than two inner leads per row.
    const int expectedPitches[] = {0, 0, 2, 4, 6};
    for (int n = 1; n <= 5; ++n) {
        SpecBlock->OutlineResonators = n;
        const CeramicThruHoleGeometry g = ComputeCeramicThruHoleGeometry(*SpecBlock, 1e9);
        EXPECT_EQ(g.innerPitchCount, expectedPitches[n - 1]) << n;
        EXPECT_EQ(g.leadCount, 2 * n + 2) << n;
    }
}

TEST_F(CeramicOpenFrameTest, RendersMatchTheReviewedDrawings)
{
    struct Case {
        const char* name;
        int32_t type;
        int resonators;
        PackageDrawing draw;
    };
    const Case cases[] = {
        {"ceramic_smt", 16, 4, DrawCeramicOpenSmt},
        {"ceramic_smt_spare_place", 38, 3, DrawCeramicOpenSmt},
        {"ceramic_thruhole", 16, 4, DrawCeramicOpenThruHole},
        {"ceramic_thruhole_one_resonator", 16, 1, DrawCeramicOpenThruHole},
    };
    for (const Case& c : cases) {
        SpecBlock->DesignType = c.type;
        SpecBlock->OutlineResonators = c.resonators;
        OutlineSheet sheet;
        EXPECT_TRUE(testing::MatchesReferenceImage(Render(sheet, c.draw), c.name));
    }
}

TEST_F(CeramicOpenFrameTest, PaintingTwiceChangesNoDesignBlockAndDrawsTheSame)
{
    for (PackageDrawing draw : {DrawCeramicOpenSmt, DrawCeramicOpenThruHole}) {
        OutlineSheet sheet;
        sheet.SizeClass = 3;
        const BlockSnapshot before = BlockSnapshot::Take();
        const QImage first = Render(sheet, draw);  // fits the scale
        const QImage second = Render(sheet, draw); // uses the fitted scale
        EXPECT_TRUE(BlockSnapshot::Take() == before);
        EXPECT_EQ(first, second);
        EXPECT_EQ(sheet.SizeClass, 3); // the ceramic drawings have no size class
    }
}

TEST_F(CeramicOpenFrameTest, TypedScaleIsKept)
{
    OutlineSheet sheet;
    sheet.Scale = 2.0;
    Render(sheet, DrawCeramicOpenSmt);
    EXPECT_DOUBLE_EQ(sheet.Scale, 2.0);
    // Absurd typed scales still draw without overflowing a sheet coordinate.
    for (double scale : {1e12, -1e12, std::nan("")}) {
        sheet.Scale = scale;
        Render(sheet, DrawCeramicOpenThruHole);
        Render(sheet, DrawCeramicOpenSmt);
    }
    EXPECT_EQ(SheetCoordinate(1e12), 1000000000);
    EXPECT_EQ(SheetCoordinate(-2.7), -2);
    EXPECT_EQ(SheetCoordinate(std::nan("")), 0);
}

TEST_F(CeramicOpenFrameTest, UserEnteredConstantSizesByItsMagnitude)
{
    SpecBlock->CeramicEr = -20; // kept negative when typed by the user
    EXPECT_NEAR(ComputeCeramicSmtGeometry(*SpecBlock, 1e9).length, ElectricalLengthInch(86.0, 20.0, 1e9), 1e-12);
}

TEST_F(CeramicOpenFrameTest, UnsizeablePackageLeavesANoticeAndTheScale)
{
    struct Case {
        const char* what;
        double refHz, er, sizeMm;
        int resonators;
    };
    const Case cases[] = {
        {"no reference frequency", 0.0, 20.0, 6.0, 4},
        {"negative reference frequency", -1e9, 20.0, 6.0, 4},
        {"no dielectric constant", 1e9, 0.0, 6.0, 4},
        {"constant not a number", 1e9, std::nan(""), 6.0, 4},
        {"no resonator size", 1e9, 20.0, 0.0, 4},
        {"no resonators", 1e9, 20.0, 6.0, 0},
        {"damaged resonator count", 1e9, 20.0, 6.0, 2000000000},
        {"negative resonator count", 1e9, 20.0, 6.0, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CircuitBlock->RefFrequency = c.refHz;
        SpecBlock->CeramicEr = c.er;
        SpecBlock->CeramicSizeMm = c.sizeMm;
        SpecBlock->OutlineResonators = c.resonators;
        EXPECT_NE(ComputeCeramicSmtGeometry(*SpecBlock, c.refHz).problem, nullptr);
        EXPECT_NE(ComputeCeramicThruHoleGeometry(*SpecBlock, c.refHz).problem, nullptr);
        for (PackageDrawing draw : {DrawCeramicOpenSmt, DrawCeramicOpenThruHole}) {
            OutlineSheet sheet;
            const BlockSnapshot before = BlockSnapshot::Take();
            EXPECT_TRUE(HasRedNotice(Render(sheet, draw)));
            EXPECT_DOUBLE_EQ(sheet.Scale, UnfittedScale);
            EXPECT_TRUE(BlockSnapshot::Take() == before);
        }
    }
}

} // namespace
} // namespace corvane
