// The cavity filter housing: its size, class, flange, scale, screw and hole layout
// worked out by hand for known designs, its drawing as a reviewed image, and a paint
// that leaves the design alone.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outline/CavityPackage.h"
#include "outline/PartNumber.h"
#include "support/DesignFileTestKit.h"
#include "support/DesignState.h"
#include "support/ReferenceImage.h"

namespace corvane {
namespace {

using testing::DesignSnapshot;
using testing::SameDesign;

// Pixels of the sheet notices' red; the drawings themselves are black, white and grey.
int RedPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            count += qRed(pixel) > 160 && qGreen(pixel) < 100 && qBlue(pixel) < 100 ? 1 : 0;
        }
    return count;
}

class CavityPackageTest : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        DimBlock->LengthFactor = 1.0;
        CopyText(DimBlock->LengthUnit, "in");
    }

    // A design whose TEM dimensions window has applied its rods: equal rods of `width`,
    // the gaps from the wall before rod 1 to the wall after rod n.
    static void ApplyRods(double width, const std::vector<double>& gaps, double b, double length)
    {
        TEMDAT& tem = *TemBlock;
        tem.rodCount = static_cast<int32_t>(gaps.size()) - 1;
        for (int i = 1; i <= tem.rodCount; ++i)
            tem.width[i] = width;
        for (size_t i = 0; i < gaps.size(); ++i)
            tem.gap[i + 1] = gaps[i];
        tem.groundPlaneSpacing = b;
        tem.resonatorLength = length;
        tem.spacingsApplied = 1;
    }

    // The worked combline example: five 0.25 in rods, b = 0.5 in, 1 in long, in line.
    static void ComblineExample(int32_t connector)
    {
        SpecBlock->DesignType = 7;
        SpecBlock->PackageType = 24;
        SpecBlock->ConnectorType = connector;
        ApplyRods(0.25, {0.2, 0.3, 0.3, 0.3, 0.3, 0.2}, 0.5, 1.0);
    }

    // Six interdigital rods folded into two rows of three.
    static void FoldedInterdigital(int32_t connector)
    {
        SpecBlock->DesignType = 8;
        SpecBlock->PackageType = 25;
        SpecBlock->ConnectorType = connector;
        ApplyRods(0.25, {0.2, 0.3, 0.3, 0.3, 0.3, 0.3, 0.2}, 0.5, 1.0);
    }
};

TEST_F(CavityPackageTest, WorkedComblineExampleGivesTheHandComputedHousing)
{
    struct Case {
        int32_t connector;
        int flange;
    };
    // W = 0.7 in is at least 0.688 in: the large flange unless the connector is SMA.
    for (const Case c : {Case{0, 500}, Case{1, 688}, Case{2, 688}, Case{3, 688}}) {
        ComblineExample(c.connector);
        const OutlineSheet sheet;
        const CavityPackageGeometry g = ComputeCavityPackageGeometry(sheet);
        ASSERT_TRUE(g.notice.empty());
        // L = 0.4 walls + 2 x (0.125 + 0.2) ends + 4 x (0.25 + 0.3) pitches.
        EXPECT_NEAR(g.length, 3.25, 1e-12);
        EXPECT_NEAR(g.height, 1.3, 1e-12);
        EXPECT_NEAR(g.width, 0.7, 1e-12);
        EXPECT_DOUBLE_EQ(g.screwDiameter, 0.086);
        EXPECT_EQ(g.sizeClass, 4);
        EXPECT_EQ(g.flangeSize, c.flange);
        EXPECT_EQ(g.connector, c.connector);
        EXPECT_FALSE(g.connectorSwitched);
        // (3250 + 700) x 1.5 + 3000 = 8925 fits across; 4000 + 2 x 1300 x 1.0 = 6600 fits down.
        EXPECT_DOUBLE_EQ(g.scale, 1.0);
        EXPECT_EQ(g.x0, 2275); // 5500 - (2500 + 3250 + 700) / 2
        EXPECT_EQ(g.xE, 7525);
        EXPECT_EQ(g.yB, 4300);
        EXPECT_EQ(g.rodX, (std::vector<int>{525, 1075, 1625, 2175, 2725}));
        EXPECT_DOUBLE_EQ(g.holes.insetX, 0.125);
        EXPECT_DOUBLE_EQ(g.holes.insetY, 0.125);
        EXPECT_DOUBLE_EQ(g.holes.diameter, 0.112);
        EXPECT_EQ(g.holes.count, 4);
        EXPECT_EQ(g.holes.callout, "4-40, 0.25 dp, 4 pls");
        for (const ScrewEdges& screw : g.screws) {
            EXPECT_TRUE(screw.upper);
            EXPECT_FALSE(screw.lower);
        }
    }
}

TEST_F(CavityPackageTest, GroundPlaneSpacingChoosesTheSizeClassWithEachBoundInTheLowerClass)
{
    struct Case {
        double b;
        int32_t sizeClass;
        double screw, inLineWidth, foldedWidth;
    };
    const Case cases[] = {
        {0.2, 2, 0.06, 0.4, 0.7},        {0.2001, 3, 0.06, 0.4001, 0.7002}, {0.3, 3, 0.06, 0.5, 0.9},
        {0.5, 4, 0.086, 0.7, 1.3},       {0.75, 5, 0.086, 0.95, 1.8},       {0.7501, 6, 0.112, 1.0001, 1.8752},
        {1.0, 6, 0.112, 1.25, 2.375},    {1.5, 7, 0.164, 1.8, 3.45},        {2.0, 8, 0.25, 2.4, 4.5},
        {2.0001, 1, 0.25, 2.4001, 4.6002},
    };
    for (const Case& c : cases) {
        for (const bool folded : {false, true}) {
            SpecBlock->DesignType = 6;
            SpecBlock->PackageType = folded ? 25 : 24;
            ApplyRods(0.25, {0.2, 0.3, 0.3, 0.3, 0.3, 0.3, 0.2}, c.b, 1.0);
            const CavityPackageGeometry g = ComputeCavityPackageGeometry(OutlineSheet{});
            EXPECT_EQ(g.sizeClass, c.sizeClass) << c.b;
            EXPECT_DOUBLE_EQ(g.screwDiameter, c.screw) << c.b;
            EXPECT_NEAR(g.width, folded ? c.foldedWidth : c.inLineWidth, 1e-12) << c.b << " folded " << folded;
        }
    }
}

TEST_F(CavityPackageTest, NarrowPackageRaisesWidthAndHeightAndDrawsSmaWithoutTouchingTheChoice)
{
    // b = 0.04: W = 0.24 is raised to the 0.25 flange, H = 0.5 to 0.625.
    SpecBlock->DesignType = 7;
    SpecBlock->PackageType = 24;
    SpecBlock->ConnectorType = 1;
    ApplyRods(0.05, {0.02, 0.03, 0.02}, 0.04, 0.2);
    const DesignSnapshot before = DesignSnapshot::Take();
    OutlineSheet sheet;
    const CavityPackageGeometry g = ComputeCavityPackageGeometry(sheet);
    EXPECT_DOUBLE_EQ(g.width, 0.25);
    EXPECT_DOUBLE_EQ(g.height, 0.625);
    EXPECT_EQ(g.flangeSize, 225);
    EXPECT_EQ(g.connector, 0);
    EXPECT_TRUE(g.connectorSwitched);
    // H exactly 0.625: four holes 0.240 from the long edges, 0.100 from the ends.
    EXPECT_EQ(g.holes.count, 4);
    EXPECT_DOUBLE_EQ(g.holes.insetX, 0.100);
    EXPECT_DOUBLE_EQ(g.holes.insetY, 0.240);
    EXPECT_EQ(g.holes.callout, "2-56, 0.2 dp, 4 pls");

    // Every paint says so on the sheet, in red, instead of opening a box.
    for (int paint = 0; paint < 2; ++paint) {
        const QImage image =
            testing::RenderOutlineDrawing(sheet, [&](OutlineCanvas& canvas) { DrawCavityPackage(sheet, canvas); });
        EXPECT_GT(RedPixels(image), 100) << "paint " << paint;
    }
    EXPECT_TRUE(ui.Messages().empty()) << "a paint opened a box: " << ui.LastMessage();
    EXPECT_EQ(SpecBlock->ConnectorType, 1);
    SpecBlock->ConnectorType = 0;
    const QImage fitting =
        testing::RenderOutlineDrawing(sheet, [&](OutlineCanvas& canvas) { DrawCavityPackage(sheet, canvas); });
    EXPECT_EQ(RedPixels(fitting), 0);
    SpecBlock->ConnectorType = 1;
    EXPECT_TRUE(SameDesign(before, DesignSnapshot::Take()));

    // The catalogue number names the connector drawn, SMA ('O'), not the N chosen.
    BuildPartNumber(sheet);
    const std::string number(SpecBlock->PartNumber);
    ASSERT_FALSE(number.empty());
    EXPECT_EQ(number.back(), 'O') << number;
}

TEST_F(CavityPackageTest, HolePatternFollowsThePartsHeightAtEveryScale)
{
    struct Case {
        double resonatorLength;
        int count;
        double insetX, insetY, diameter;
        const char* callout;
    };
    // b = 0.5 gives W = 0.7: no minimum raises H = length + 0.3.
    const Case cases[] = {
        {0.2, 2, 0.100, 0.25, 0.086, "2-56, 0.2 dp, 2 pls"},
        {0.325, 4, 0.100, 0.240, 0.086, "2-56, 0.2 dp, 4 pls"},
        {0.45, 4, 0.100, 0.100, 0.086, "2-56, 0.2 dp, 4 pls"},
        {1.7, 4, 0.125, 0.125, 0.112, "4-40, 0.25 dp, 4 pls"},
        {1.8, 4, 0.200, 0.200, 0.164, "8-32, 0.35 dp, 4 pls"},
    };
    for (const Case& c : cases) {
        // At 1.5 an H of 0.625 is 937.5 sheet units: the class must not follow the truncation.
        for (const double scale : {1.0, 1.5, 0.25}) {
            SpecBlock->DesignType = 7;
            SpecBlock->PackageType = 24;
            ApplyRods(0.25, {0.2, 0.3, 0.2}, 0.5, c.resonatorLength);
            OutlineSheet sheet;
            sheet.Scale = scale;
            const CavityPackageGeometry g = ComputeCavityPackageGeometry(sheet);
            EXPECT_DOUBLE_EQ(g.scale, scale);
            EXPECT_EQ(g.holes.count, c.count) << c.resonatorLength << " at " << scale;
            EXPECT_DOUBLE_EQ(g.holes.insetX, c.insetX);
            EXPECT_NEAR(g.holes.insetY, c.insetY, 1e-12);
            EXPECT_DOUBLE_EQ(g.holes.diameter, c.diameter);
            EXPECT_EQ(g.holes.callout, c.callout);
        }
    }
}

TEST_F(CavityPackageTest, FoldedInterdigitalHousingEndsHalfASpacingBeyondItsLastRod)
{
    FoldedInterdigital(0);
    const CavityPackageGeometry g = ComputeCavityPackageGeometry(OutlineSheet{});
    EXPECT_TRUE(g.folded);
    EXPECT_EQ(g.rodsPerRow, 3);
    // 0.4 walls + (0.125 + 0.2) + 2 x (0.25 + 0.3) + 0.5 / 2.
    EXPECT_NEAR(g.length, 2.075, 1e-12);
    EXPECT_NEAR(g.width, 1.3, 1e-12);
    ASSERT_EQ(g.screws.size(), 3u);
    for (const ScrewEdges& screw : g.screws) {
        EXPECT_TRUE(screw.upper);
        EXPECT_TRUE(screw.lower);
    }
}

TEST_F(CavityPackageTest, InLineInterdigitalScrewsAlternateSides)
{
    SpecBlock->DesignType = 8;
    SpecBlock->PackageType = 24;
    ApplyRods(0.25, {0.2, 0.3, 0.3, 0.3, 0.3, 0.2}, 0.5, 1.0);
    const CavityPackageGeometry g = ComputeCavityPackageGeometry(OutlineSheet{});
    ASSERT_EQ(g.screws.size(), 5u);
    for (size_t i = 0; i < g.screws.size(); ++i) {
        EXPECT_EQ(g.screws[i].lower, i % 2 == 0) << i;
        EXPECT_EQ(g.screws[i].upper, i % 2 == 1) << i;
    }
}

TEST_F(CavityPackageTest, RodDataThatWasNeverAppliedShowsTheNoticeAndKeepsTheSheet)
{
    struct Case {
        int32_t applied, rods;
    };
    // Unapplied spacings, no rods, or more rods than the gap table holds.
    for (const Case c : {Case{0, 5}, Case{1, 0}, Case{1, -3}, Case{1, 30}, Case{1, 1 << 30}}) {
        ComblineExample(0);
        TemBlock->spacingsApplied = c.applied;
        TemBlock->rodCount = c.rods;
        OutlineSheet sheet;
        sheet.SizeClass = 6;
        const CavityPackageGeometry g = ComputeCavityPackageGeometry(sheet);
        EXPECT_EQ(g.notice, CavitySpacingsMissingNotice) << c.applied << " " << c.rods;
        testing::RenderOutlineDrawing(sheet, [&](OutlineCanvas& canvas) { DrawCavityPackage(sheet, canvas); });
        EXPECT_EQ(sheet.SizeClass, 6);
        EXPECT_DOUBLE_EQ(sheet.Scale, UnfittedScale);
    }
}

TEST_F(CavityPackageTest, ScaleTooLargeForTheSheetShowsANoticeInsteadOfOverflowing)
{
    // Set Scale takes any number it reads, "inf" and "nan" included.
    for (const double scale : {1e12, -1e12, HUGE_VAL, std::nan("")}) {
        ComblineExample(0);
        OutlineSheet sheet;
        sheet.Scale = scale;
        const CavityPackageGeometry g = ComputeCavityPackageGeometry(sheet);
        EXPECT_EQ(g.notice, DrawingTooLargeNotice) << scale;
        testing::RenderOutlineDrawing(sheet, [&](OutlineCanvas& canvas) { DrawCavityPackage(sheet, canvas); });
        EXPECT_EQ(sheet.SizeClass, 4);
    }
}

TEST_F(CavityPackageTest, PaintWritesSizeClassAndFittedScaleOnlyAndLeavesEveryBlockAlone)
{
    FoldedInterdigital(2);
    const DesignSnapshot before = DesignSnapshot::Take();
    OutlineSheet sheet;
    for (int paint = 0; paint < 2; ++paint) {
        testing::RenderOutlineDrawing(sheet, [&](OutlineCanvas& canvas) {
            canvas.SetTransparentBackground(false);
            DrawCavityPackage(sheet, canvas);
            EXPECT_FALSE(canvas.TransparentBackground()) << "background mode not restored";
        });
        EXPECT_TRUE(SameDesign(before, DesignSnapshot::Take())) << "paint " << paint;
        EXPECT_EQ(sheet.SizeClass, 4);
        EXPECT_DOUBLE_EQ(sheet.Scale, ComputeCavityPackageGeometry(OutlineSheet{}).scale);
    }
    EXPECT_TRUE(ui.Messages().empty());
}

// The connector views are drawn by their own routines and images; a connector code
// outside 0..3 draws the housing alone, so these references hold the housing only.
TEST_F(CavityPackageTest, InLineHousingMatchesTheReviewedDrawing)
{
    ComblineExample(4);
    OutlineSheet sheet;
    sheet.PaintBackground = false;
    const QImage image = testing::RenderOutlineDrawing(sheet, [&](OutlineCanvas& canvas) {
        canvas.SetFontHeight(150); // what the sheet's frame leaves
        DrawCavityPackage(sheet, canvas);
    });
    EXPECT_TRUE(testing::MatchesReferenceImage(image, "cavity_inline"));
}

TEST_F(CavityPackageTest, FoldedInterdigitalHousingMatchesTheReviewedDrawing)
{
    FoldedInterdigital(4);
    OutlineSheet sheet;
    sheet.PaintBackground = false;
    const QImage image = testing::RenderOutlineDrawing(sheet, [&](OutlineCanvas& canvas) {
        canvas.SetFontHeight(150);
        DrawCavityPackage(sheet, canvas);
    });
    EXPECT_TRUE(testing::MatchesReferenceImage(image, "cavity_folded"));
}

} // namespace
} // namespace corvane
