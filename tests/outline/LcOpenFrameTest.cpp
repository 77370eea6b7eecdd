// LC open-frame packages: element count, size rows, size class, scale and layout
// worked out by hand, the drawings as reviewed images, and paints that leave the
// design (ground-plane spacing, element Q's) alone: the outline's opening stores the
// package height for the element-Q estimate.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <initializer_list>

#include "outline/LcOpenFrame.h"
#include "outline/OutlineDispatch.h"
#include "support/DesignFileTestKit.h"
#include "support/DesignState.h"
#include "support/ReferenceImage.h"

namespace corvane {
namespace {

using testing::DesignSnapshot;
using testing::SameDesign;

// Sizes and draws LC open-frame packages from designs written into the shared blocks, and compares
// the results with figures worked out by hand. The element count comes from the ladder or the
// resonator count, and with the centre frequency it fixes the package size, from which scale and
// layout follow. The blocks are global, so a design must be complete before the call that reads
// it. Drawing writes the scale and size class back into the sheet, but the design must stay as it
// was until RefreshOutlineEstimates runs.
class LcOpenFrameTest : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        DimBlock->LengthFactor = 1.0;
        CopyText(DimBlock->LengthUnit, "in");
    }

    // Branches are numbered from 1, so slot 0 is left alone. Slots past the new count keep the
    // kinds of an earlier ladder, and only BranchCount hides them. The list may hold at most
    // MaxBranches kinds.
    static void Ladder(std::initializer_list<int32_t> kinds)
    {
        CircuitBlock->BranchCount = static_cast<int32_t>(kinds.size());
        int i = 1;
        for (int32_t kind : kinds)
            CircuitBlock->Branch[i++].Kind = kind;
    }

    // Band-pass ladder of two capacitors, two inductors and a series LC: three LC elements.
    static void ThreeElementBandpass(double f0)
    {
        SpecBlock->DesignType = 12;
        SpecBlock->CenterFrequency = f0;
        Ladder({BranchKind::C, BranchKind::L, BranchKind::SLC, BranchKind::L, BranchKind::C});
    }
};

TEST_F(LcOpenFrameTest, ElementCountAddsOnePerLcBranchAndTwoPerThreeElementBranch)
{
    SpecBlock->DesignType = 12;
    // Inductors and the series LC count one each and capacitors nothing: 0 + 1 + 1 + 1 + 0 = 3.
    Ladder({BranchKind::C, BranchKind::L, BranchKind::SLC, BranchKind::L, BranchKind::C});
    EXPECT_EQ(LcElementCount(), 3);
    // Three PLC branches give 3 and the five three-element branches 2 each, while C, TLine and R
    // add nothing: 13 in all.
    Ladder({BranchKind::PLC, BranchKind::PLC, BranchKind::PLC, BranchKind::LCL, BranchKind::LCL, BranchKind::C,
            BranchKind::CLC, BranchKind::CLL, BranchKind::CCL, BranchKind::TLine, BranchKind::R});
    EXPECT_EQ(LcElementCount(), 3 + 2 * 5);
    Ladder({});
    EXPECT_EQ(LcElementCount(), 0);
}

TEST_F(LcOpenFrameTest, ResonatorTypesCountTheirResonatorsPlusOneWhateverTheCircuit)
{
    // By its branches this ladder would count 2, so an answer of 5 can come only from the four
    // resonators plus one.
    Ladder({BranchKind::L, BranchKind::L});
    for (const int32_t type : {14, 28}) {
        SpecBlock->DesignType = type;
        SpecBlock->OutlineResonators = 4;
        EXPECT_EQ(LcElementCount(), 5);
        // One resonator less than none, or a count no design has, stays a bounded count.
        SpecBlock->OutlineResonators = -1;
        EXPECT_EQ(LcElementCount(), 1);
        // Adding one to INT_MAX would overflow a 32-bit int, so the count has to be limited before
        // the addition.
        SpecBlock->OutlineResonators = INT_MAX;
        EXPECT_LE(LcElementCount(), 400);
    }
}

TEST_F(LcOpenFrameTest, BranchCountOutsideTheCircuitIsBounded)
{
    SpecBlock->DesignType = 12;
    // Every slot gets an inductor, worth one element, so the result equals the number of branches
    // visited: MaxBranches when the stored count is too high, 0 when it is negative.
    for (int i = 1; i <= MaxBranches; ++i)
        CircuitBlock->Branch[i].Kind = BranchKind::L;
    CircuitBlock->BranchCount = INT_MAX;
    EXPECT_EQ(LcElementCount(), MaxBranches);
    CircuitBlock->BranchCount = -7;
    EXPECT_EQ(LcElementCount(), 0);
}

TEST_F(LcOpenFrameTest, WorkedSurfaceMountExampleBelow200MHz)
{
    ThreeElementBandpass(150e6);
    const LcOpenFrameGeometry g = ComputeLcOpenFrameGeometry(LcOpenFrameKind::SurfaceMount, OutlineSheet{});
    ASSERT_TRUE(g.notice.empty());
    EXPECT_EQ(g.elementCount, 3);
    EXPECT_NEAR(g.length, 1.15, 1e-12); // 0.3 x 3 + 0.25
    EXPECT_DOUBLE_EQ(g.width, 0.75);
    EXPECT_DOUBLE_EQ(g.height, 0.5);
    EXPECT_DOUBLE_EQ(g.castellationInset, 0.1);
    EXPECT_TRUE(g.longPackage); // 12 castellations
    // Across: (1150 + 500) x 3.5 + 3000 = 8775 fits; down: 4000 + 2 x 750 x 2.0 = 7000 fits.
    EXPECT_DOUBLE_EQ(g.scale, 2.0);
    // The 2300 and 1000 in this sum are the 1150 mil length and the 500 mil height at scale 2.0,
    // so another scale would move the view.
    EXPECT_EQ(g.x0, 2600); // 5500 - (2500 + 2300 + 1000) / 2
    EXPECT_EQ(g.xE, 6900);
    EXPECT_EQ(g.yB, 4500); // 1500 + 1500 + 1500
    EXPECT_EQ(g.sizeClass, 1);
}

TEST_F(LcOpenFrameTest, FrequencyOnABoundTakesTheHigherFrequencyRow)
{
    // 199.9 MHz still takes the first row, 0.3 x 3 + 0.25 = 1.15 in, while 200 MHz itself already
    // takes the next, 0.85 in. Surface-mount rows share class 1; the thru-hole class falls from 5
    // to 2, and its 2 GHz result repeats the 1 GHz one.
    struct Case {
        LcOpenFrameKind kind;
        double f0;
        double length, width, height, inset;
        int32_t sizeClass;
    };
    // Three elements; L = a n + c of the row.
    const Case cases[] = {
        {LcOpenFrameKind::SurfaceMount, 199.9e6, 1.15, 0.75, 0.5, 0.1, 1},
        {LcOpenFrameKind::SurfaceMount, 200e6, 0.85, 0.6, 0.35, 0.075, 1},
        {LcOpenFrameKind::SurfaceMount, 500e6, 0.65, 0.5, 0.25, 0.05, 1},
        {LcOpenFrameKind::SurfaceMount, 1e9, 0.4, 0.375, 0.25, 0.02, 1},
        {LcOpenFrameKind::SurfaceMount, 2e9, 0.35, 0.25, 0.18, 0.02, 1},
        {LcOpenFrameKind::ThruHole, 199.9e6, 1.15, 0.6, 0.5, 0.07, 5},
        {LcOpenFrameKind::ThruHole, 200e6, 0.85, 0.5, 0.35, 0.06, 4},
        {LcOpenFrameKind::ThruHole, 500e6, 0.65, 0.375, 0.25, 0.03, 3},
        {LcOpenFrameKind::ThruHole, 1e9, 0.4, 0.25, 0.18, 0.02, 2},
        {LcOpenFrameKind::ThruHole, 2e9, 0.4, 0.25, 0.18, 0.02, 2},
    };
    for (const Case& c : cases) {
        ThreeElementBandpass(c.f0);
        const LcOpenFrameGeometry g = ComputeLcOpenFrameGeometry(c.kind, OutlineSheet{});
        const bool smt = c.kind == LcOpenFrameKind::SurfaceMount;
        EXPECT_NEAR(g.length, c.length, 1e-12) << c.f0 << (smt ? " smt" : " thru");
        EXPECT_DOUBLE_EQ(g.width, c.width) << c.f0;
        EXPECT_DOUBLE_EQ(g.height, c.height) << c.f0;
        EXPECT_DOUBLE_EQ(smt ? g.castellationInset : g.pinInset, c.inset) << c.f0;
        EXPECT_EQ(g.sizeClass, c.sizeClass) << c.f0;
    }
}

TEST_F(LcOpenFrameTest, ResonatorTypesTakeTheWiderPackage)
{
    // The frequencies lie inside the bands, away from the bounds, so only the width is in
    // question. At 100 MHz both kinds give 1.0 in, where the ladder designs above get 0.75 and
    // 0.6.
    struct Case {
        LcOpenFrameKind kind;
        double f0, width;
    };
    const Case cases[] = {
        {LcOpenFrameKind::SurfaceMount, 100e6, 1.0}, {LcOpenFrameKind::SurfaceMount, 300e6, 0.75},
        {LcOpenFrameKind::SurfaceMount, 700e6, 0.5}, {LcOpenFrameKind::SurfaceMount, 1.5e9, 0.5},
        {LcOpenFrameKind::SurfaceMount, 3e9, 0.375}, {LcOpenFrameKind::ThruHole, 100e6, 1.0},
        {LcOpenFrameKind::ThruHole, 300e6, 0.75},    {LcOpenFrameKind::ThruHole, 700e6, 0.5},
        {LcOpenFrameKind::ThruHole, 1.5e9, 0.375},
    };
    for (const Case& c : cases) {
        SpecBlock->DesignType = 28;
        SpecBlock->OutlineResonators = 4;
        SpecBlock->CenterFrequency = c.f0;
        const LcOpenFrameGeometry g = ComputeLcOpenFrameGeometry(c.kind, OutlineSheet{});
        EXPECT_EQ(g.elementCount, 5);
        EXPECT_DOUBLE_EQ(g.width, c.width) << c.f0;
    }
}

TEST_F(LcOpenFrameTest, PackageOfExactlyHalfAnInchIsNotLong)
{
    // 500 MHz to 1 GHz: L = 0.15 n + 0.2, so two elements make 0.5 in, three 0.65 in.
    for (const LcOpenFrameKind kind : {LcOpenFrameKind::SurfaceMount, LcOpenFrameKind::ThruHole}) {
        SpecBlock->DesignType = 12;
        SpecBlock->CenterFrequency = 700e6;
        Ladder({BranchKind::L, BranchKind::C, BranchKind::L});
        // The limit concerns the package and not its drawn size: at scale 5.0 the half inch is
        // drawn 2500 units long and still must not count as long.
        for (const double scale : {5.0, 1.5, 2.0}) {
            OutlineSheet sheet;
            sheet.Scale = scale;
            EXPECT_FALSE(ComputeLcOpenFrameGeometry(kind, sheet).longPackage) << scale;
        }
        Ladder({BranchKind::L, BranchKind::L, BranchKind::L});
        EXPECT_TRUE(ComputeLcOpenFrameGeometry(kind, OutlineSheet{}).longPackage);
    }
}

TEST_F(LcOpenFrameTest, ScaleSetByTheUserIsKeptAndAnUnfittedOneIsFitted)
{
    ThreeElementBandpass(150e6);
    OutlineSheet sheet;
    // Fitting would refuse 2.5, since the stacked views would need 4000 + 2 x 750 x 2.5 = 7750 of
    // the 7000 allowed. The value therefore survives only if the drawing skips the fit.
    sheet.Scale = 2.5;
    testing::RenderOutlineDrawing(sheet, [&](OutlineCanvas& canvas) { DrawLcOpenSmt(sheet, canvas); });
    EXPECT_DOUBLE_EQ(sheet.Scale, 2.5);
    sheet.Scale = UnfittedScale;
    testing::RenderOutlineDrawing(sheet, [&](OutlineCanvas& canvas) { DrawLcOpenSmt(sheet, canvas); });
    EXPECT_DOUBLE_EQ(sheet.Scale, 2.0);
}

TEST_F(LcOpenFrameTest, ThruHoleDrawingWritesTheSizeClassItsPartNumberCarries)
{
    // Whatever an earlier drawing left, the thru-hole number must carry its own class.
    struct Case {
        double f0;
        int32_t sizeClass;
    };
    for (const Case c : {Case{150e6, 5}, Case{300e6, 4}, Case{700e6, 3}, Case{1.5e9, 2}}) {
        // Each sheet starts with a class that none of these thru-hole drawings has, so a drawing
        // that failed to write its own would show.
        for (const int32_t left : {0, 8, 1}) {
            ThreeElementBandpass(c.f0);
            OutlineSheet sheet;
            sheet.SizeClass = left;
            testing::RenderOutlineDrawing(sheet, [&](OutlineCanvas& canvas) { DrawLcOpenThruHole(sheet, canvas); });
            EXPECT_EQ(sheet.SizeClass, c.sizeClass) << c.f0 << " after " << left;
        }
    }
    OutlineSheet sheet;
    sheet.SizeClass = 7;
    testing::RenderOutlineDrawing(sheet, [&](OutlineCanvas& canvas) { DrawLcOpenSmt(sheet, canvas); });
    EXPECT_EQ(sheet.SizeClass, 1);
}

TEST_F(LcOpenFrameTest, PaintingLeavesGroundPlaneSpacingElementQsAndEveryBlockAlone)
{
    ThreeElementBandpass(150e6);
    // These values differ from what the estimate gives, 0.5 in and Qs of about 184 for inductors
    // and 429 for lines, so a paint that stored its own results would be caught.
    TemBlock->groundPlaneSpacing = 0.137;
    AnaBlock->IndQ = 61.0;
    AnaBlock->CapQ = 815.0;
    AnaBlock->TLineQ = 143.0;
    const DesignSnapshot before = DesignSnapshot::Take();
    OutlineSheet sheet;
    // The second round starts from the scale and size class that the first left in the shared
    // sheet, as a repaint would.
    for (int paint = 0; paint < 2; ++paint) {
        for (const auto draw : {&DrawLcOpenSmt, &DrawLcOpenThruHole}) {
            testing::RenderOutlineDrawing(sheet, [&](OutlineCanvas& canvas) {
                // Opaque mode is set first, because a drawing that switched to transparent and did
                // not switch back would otherwise go unseen.
                canvas.SetTransparentBackground(false);
                draw(sheet, canvas);
                EXPECT_FALSE(canvas.TransparentBackground()) << "background mode not restored";
            });
            EXPECT_TRUE(SameDesign(before, DesignSnapshot::Take())) << "paint " << paint;
        }
    }
    EXPECT_DOUBLE_EQ(TemBlock->groundPlaneSpacing, 0.137);
    EXPECT_TRUE(ui.Messages().empty());

    // Opening or re-choosing the outline stores the drawn height and estimates from it:
    // the 150 MHz thru-hole package is 0.5 in high, so the inductor Q is 30 x 0.5 x
    // sqrt(150) and the line Q 70 x 0.5 x sqrt(150).
    ASSERT_TRUE(RefreshOutlineEstimates());
    EXPECT_DOUBLE_EQ(TemBlock->groundPlaneSpacing, 0.5);
    EXPECT_NEAR(AnaBlock->IndQ, 30 * 0.5 * std::sqrt(150.0), 1e-9);
    EXPECT_NEAR(AnaBlock->TLineQ, 70 * 0.5 * std::sqrt(150.0), 1e-9);
}

TEST_F(LcOpenFrameTest, ScaleTooLargeForTheSheetShowsANoticeInsteadOfOverflowing)
{
    // Set Scale takes any number it reads, "inf" and "nan" included.
    for (const double scale : {1e12, -1e12, HUGE_VAL, std::nan("")}) {
        ThreeElementBandpass(150e6);
        OutlineSheet sheet;
        // At 1e12 the 1150 mil length would be 1.15e15 units, far outside a 32-bit coordinate. NaN
        // fails every ordered comparison, so a plain test for too large a value would let it
        // through.
        sheet.Scale = scale;
        EXPECT_FALSE(ComputeLcOpenFrameGeometry(LcOpenFrameKind::ThruHole, sheet).notice.empty()) << scale;
        testing::RenderOutlineDrawing(sheet, [&](OutlineCanvas& canvas) {
            DrawLcOpenThruHole(sheet, canvas);
            DrawLcOpenSmt(sheet, canvas);
        });
    }
}

TEST_F(LcOpenFrameTest, SurfaceMountDrawingMatchesTheReviewedDrawing)
{
    ThreeElementBandpass(150e6);
    OutlineSheet sheet;
    sheet.PaintBackground = false;
    const QImage image = testing::RenderOutlineDrawing(sheet, [&](OutlineCanvas& canvas) {
        canvas.SetFontHeight(150); // what the sheet's frame leaves
        DrawLcOpenSmt(sheet, canvas);
    });
    EXPECT_TRUE(testing::MatchesReferenceImage(image, "lcopen_smt"));
}

TEST_F(LcOpenFrameTest, ThruHoleDrawingMatchesTheReviewedDrawing)
{
    // Shown in mils: every dimension is inches x 1000.
    ThreeElementBandpass(300e6);
    // The 300 MHz package of 0.85 x 0.5 x 0.35 in measures 850, 500 and 350 in this unit.
    DimBlock->LengthFactor = 1000.0;
    CopyText(DimBlock->LengthUnit, "mil");
    OutlineSheet sheet;
    sheet.PaintBackground = false;
    const QImage image = testing::RenderOutlineDrawing(sheet, [&](OutlineCanvas& canvas) {
        // The package is drawn without the sheet's frame, so the text height is set by hand; the
        // image depends on it.
        canvas.SetFontHeight(150);
        DrawLcOpenThruHole(sheet, canvas);
    });
    EXPECT_TRUE(testing::MatchesReferenceImage(image, "lcopen_thruhole"));
}

} // namespace
} // namespace corvane
