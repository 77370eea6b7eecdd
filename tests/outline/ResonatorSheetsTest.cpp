// The coaxial and puck resonator sheets: their geometry as numbers worked out by hand
// from the sheet rules, the texts they write for each tolerance and mode, painting
// that leaves the design as it was, and renders compared with reviewed references.

#include <gtest/gtest.h>

#include <QPainter>
#include <cstring>

#include "outline/OutlineDispatch.h"
#include "outline/ResonatorSheets.h"
#include "support/DesignState.h"
#include "support/ReferenceImage.h"
#include "OutlineTestKit.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

// Checks the coaxial and puck sheets at three levels: the computed geometry, the texts written and
// the finished picture. Coax and Puck put a resonator into the shared design blocks, and the
// Compute and Draw functions read it from there, so they must be called first. TextsOf paints onto
// a device that collects texts, while Render paints frame and sheet into an image for comparison
// with a reference. Both set the scale by hand, so the expected numbers do not depend on any
// fitting of the drawing to the page.
class ResonatorSheets : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::UseSheetTestUnits();
        SpecBlock->UnloadedQ = 350;
    }

    static void Coax(double sizeMm, double lengthInch, double tolerance, int32_t tab, double degrees = 90.0)
    {
        testing::UseCoaxResonator(sizeMm, lengthInch, tolerance, tab, degrees);
    }
    static void Puck(double diameter, double height, double hole) { testing::UsePuckResonator(diameter, height, hole); }

    // The texts of one sheet at `scale`.
    static testing::TextList TextsOf(void (*draw)(OutlineSheet&, OutlineCanvas&), double scale)
    {
        testing::SheetTexts page;
        {
            // The inner block ends the painter before the page is read; a QPainter has to finish
            // with its device while that device still exists.
            QPainter painter(&page);
            SetupOutlineMapping(painter, QRect(0, 0, 1050, 800));
            OutlineCanvas canvas(painter);
            OutlineSheet sheet;
            sheet.Scale = scale;
            draw(sheet, canvas);
        }
        return testing::TextList(page.Texts());
    }

    static QImage Render(void (*draw)(OutlineSheet&, OutlineCanvas&), double scale)
    {
        OutlineSheet sheet;
        sheet.Scale = scale;
        sheet.PaintBackground = false;
        return testing::RenderOutlineDrawing(sheet, [&](OutlineCanvas& canvas) {
            // The frame goes first, so that the sheet is painted over it and the reference image
            // holds both.
            DrawDrawingFrame(sheet, canvas);
            draw(sheet, canvas);
        });
    }
};

TEST_F(ResonatorSheets, CoaxViewsOfA12mmResonatorOneInchLongAtScale2)
{
    Coax(12.0, 1.0, 0.01, 1);
    const CoaxSheetGeometry g = ComputeCoaxSheetGeometry(2.0);
    EXPECT_EQ(g.W, 944);  // 24 mm = 944.88 mils, truncated
    EXPECT_EQ(g.L, 2000);
    EXPECT_EQ(g.X0, 1306); // 5250 - (1888 + 2000 + 4000) / 2
    // The views follow from left to right with gaps of 2000: 1306 + 944 + 2000 = 4250, and for the
    // next one 4250 + 2000 (the length) + 2000 = 8250.
    EXPECT_EQ(g.X1, 4250);
    EXPECT_EQ(g.X2, 8250);
    // 3500 + 944 / 2, so the centre line moves down as the section grows.
    EXPECT_EQ(g.Yc, 3972);
    EXPECT_TRUE(g.tabSized);
    // Tab sizes are thousandths of an inch times the scale: 138 x 2 = 276 and 79 x 2 = 158; G is
    // 20 x 2 = 40.
    EXPECT_EQ(g.TA, 276);
    EXPECT_EQ(g.TB, 276);
    EXPECT_EQ(g.TC, 158);
    EXPECT_EQ(g.G, 40);
}

TEST_F(ResonatorSheets, TabSizesGoByWholeMillimetresButTheShortOutlineByExactSize)
{
    struct Case {
        double size;
        bool sized, smallShape;
        int ta, tb, tc;
    };
    // At scale 5: 50, 60, 30 thousandths for 2 to 4 mm; 106, 106, 59 for 6 and 8 mm.
    const Case cases[] = {
        {2.5, true, false, 250, 300, 150}, {3.0, true, true, 250, 300, 150}, {8.0, true, false, 530, 530, 295},
        {1.5, false, false, 0, 0, 0},      {18.0, false, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Coax(c.size, 0.5, 0.01, 1);
        const CoaxSheetGeometry g = ComputeCoaxSheetGeometry(5.0);
        EXPECT_EQ(g.tabSized, c.sized) << c.size;
        EXPECT_EQ(g.smallTabShape, c.smallShape) << c.size;
        EXPECT_EQ(g.TA, c.ta) << c.size;
        EXPECT_EQ(g.TB, c.tb) << c.size;
        EXPECT_EQ(g.TC, c.tc) << c.size;
    }
}

TEST_F(ResonatorSheets, PuckViews)
{
    Puck(1.0, 0.5, 0.25);
    const PuckSheetGeometry g = ComputePuckSheetGeometry(2.0);
    EXPECT_EQ(g.D, 2000);
    EXPECT_EQ(g.H, 1000);
    EXPECT_EQ(g.h, 500);
    EXPECT_EQ(g.X0, 2250); // 5250 - (2000 + 1000 + 3000) / 2
    // The side view starts one diameter and one gap further on: 2250 + 2000 + 3000 = 7250.
    EXPECT_EQ(g.XS, 7250);
    EXPECT_EQ(g.Yc, 4500);
}

TEST_F(ResonatorSheets, CoaxTextsFollowTheToleranceAndTheMode)
{
    // Tolerance 0 means full coat: the length becomes a minimum, the frequency is nominal without
    // a +/- range, and the tab asked for by the last argument is dropped, so the number ends in N.
    Coax(6.0, 0.5, 0.0, 1);
    const testing::TextList full = TextsOf(DrawCoaxResonatorSheet, 5.0);
    EXPECT_TRUE(full.Has("0.500  min."));
    EXPECT_TRUE(full.Has("Resonant Frequency = 1880.000 MHz nom."));
    EXPECT_TRUE(full.Has("Resonant Mode = Quarter Wave"));
    EXPECT_TRUE(full.Has("Minimum Unloaded Q = 350   "));
    EXPECT_TRUE(full.Has("Dielectric Constant = 9.93  nom."));
    EXPECT_TRUE(full.Has("0.236 ")); // 6 mm section
    EXPECT_TRUE(full.Has("0.079 ")); // hole: a third of it
    EXPECT_TRUE(full.Has("0.024R min 4 pls"));
    EXPECT_FALSE(full.Has("0.100 ")) << "a fully coated resonator has no tab";
    EXPECT_TRUE(full.Has("F   Full Coat"));
    EXPECT_TRUE(full.Has("(T)ab/(N)o Tab"));
    EXPECT_TRUE(full.Has("???0606/2R00/12R70/ 9/F-N"));

    // The same section with code B at 180 degrees: 1 % of 1880 MHz is the 18.80 in the frequency
    // line, and the tab dimensions appear.
    Coax(6.0, 0.5, 0.01, 1, 180.0);
    const testing::TextList code = TextsOf(DrawCoaxResonatorSheet, 5.0);
    EXPECT_TRUE(code.Has("0.500  nom."));
    EXPECT_TRUE(code.Has("Resonant Frequency = 1880.000 +/- 18.80  MHz"));
    EXPECT_TRUE(code.Has("Resonant Mode = Half Wave"));
    // Dimension texts give the true size, not the drawn one: at scale 5 this width is drawn 100
    // thousandths wide but still reads 0.020.
    EXPECT_TRUE(code.Has("0.020 ")); // tab width: 20 thousandths
    EXPECT_TRUE(code.Has("0.106 "));
    EXPECT_TRUE(code.Has("0.059 "));
}

TEST_F(ResonatorSheets, PuckTextsShowHalfTheToleranceAndTheCavity)
{
    Puck(1.0, 0.5, 0.25);
    const testing::TextList texts = TextsOf(DrawPuckResonatorSheet, 2.0);
    // Code B is 0.01 in all, shown as half to each side: 1880 x 0.01 / 2 = 9.40 MHz, and +/-0.5 in
    // the tolerance list.
    EXPECT_TRUE(texts.Has("Resonant Frequency = 1880.000 +/- 9.40   MHz"));
    // For this puck the cavity is twice the 1 inch diameter wide and three times the 0.5 inch
    // height high.
    EXPECT_TRUE(texts.Has("Square, Copper cavity size: 2.000  X 1.500  height"));
    EXPECT_TRUE(texts.Has("Puck to Floor Height: 0.400 "));
    EXPECT_TRUE(texts.Has("Dominant Mode = TE01d"));
    EXPECT_TRUE(texts.Has("0.250     ")); // to the tolerance block's thousandth of an inch
    EXPECT_TRUE(texts.Has("B   +/-0.5"));
    EXPECT_TRUE(texts.Has("??025R40/12R70/06R35/09/B"));

    Puck(1.0, 0.5, 0.0);
    // With tolerance 0 the frequency is given as a maximum. Shape 0 reads Round and finish 0 reads
    // Silver, against Square and Copper above.
    SpecBlock->CeramicTolerance = 0.0;
    SpecBlock->PuckShape = 0;
    SpecBlock->FinishOrCoupling = 0;
    const testing::TextList plain = TextsOf(DrawPuckResonatorSheet, 2.0);
    EXPECT_TRUE(plain.Has("Resonant Frequency = 1880.000 MHz max."));
    EXPECT_TRUE(plain.HasStart("Round, Silver cavity size"));
    EXPECT_FALSE(plain.HasStart("0.0000")) << "a puck without hole dimensions none";
}

TEST_F(ResonatorSheets, SheetsRebuildAnEditedNumberAndPaintTheSameTwice)
{
    for (int type : {35, 36}) {
        if (type == 35)
            Puck(1.0, 0.5, 0.25);
        else
            Coax(6.0, 0.5, 0.01, 1);
        CopyText(SpecBlock->PartNumber, "TYPED BY THE USER");
        OutlineSheet sheet;
        sheet.Scale = 2.0;
        // Even a number flagged as edited is replaced on these two sheets.
        sheet.PartNumberEdited = true;
        const auto draw = [&](OutlineCanvas& canvas) {
            if (type == 35)
                DrawPuckResonatorSheet(sheet, canvas);
            else
                DrawCoaxResonatorSheet(sheet, canvas);
        };
        testing::RenderOutlineDrawing(sheet, draw);
        EXPECT_STRNE(SpecBlock->PartNumber, "TYPED BY THE USER") << type;
        // The blocks are copied after the first paint, because that paint rewrites the part
        // number. From then on a repaint must not change a byte of either block.
        const auto spec = testing::Bytes(*SpecBlock);
        const auto dims = testing::Bytes(*DimBlock);
        testing::RenderOutlineDrawing(sheet, draw);
        EXPECT_EQ(testing::Bytes(*SpecBlock), spec) << type;
        EXPECT_EQ(testing::Bytes(*DimBlock), dims) << type;
        EXPECT_DOUBLE_EQ(sheet.Scale, 2.0);
        EXPECT_TRUE(ui.Messages().empty());
    }
}

// The texts are thrown away: the test passes if each sheet draws to the end and raises no message.
// Zero, negative and huge sizes are covered.
TEST_F(ResonatorSheets, DegenerateSizesDrawWithoutFault)
{
    Coax(0.0, 0.0, 0.01, 1);
    TextsOf(DrawCoaxResonatorSheet, 5.0);
    // At scale 100 these sizes lie far beyond the range of an int, so the geometry must limit them
    // before it turns them into coordinates.
    Coax(1e300, 1e300, 0.01, 1);
    TextsOf(DrawCoaxResonatorSheet, 100.0);
    Puck(-1.0, 1e300, 1e300);
    TextsOf(DrawPuckResonatorSheet, 100.0);
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(ResonatorSheets, CoaxSheetMatchesTheReviewedDrawing)
{
    // 6 mm, 0.5 inch, code B with tab, quarter wave: hatched left end, tab and its sizes.
    Coax(6.0, 0.5, 0.01, 1);
    // The image holds the part number and texts as well as the views, so a change in any of them
    // shows up here.
    EXPECT_TRUE(testing::MatchesReferenceImage(Render(DrawCoaxResonatorSheet, 2.5), "outline_coax_resonator"));
}

TEST_F(ResonatorSheets, HalfWaveCoaxSheetMatchesTheReviewedDrawing)
{
    // 4 mm, 1 inch, full coat, half wave: silver left end, hatched right end, no tab.
    Coax(4.0, 1.0, 0.0, 1, 180.0);
    // The tab flag is set here too, so the picture also shows that full coat overrides it.
    EXPECT_TRUE(testing::MatchesReferenceImage(Render(DrawCoaxResonatorSheet, 2.5), "outline_coax_half_wave"));
}

TEST_F(ResonatorSheets, PuckSheetMatchesTheReviewedDrawing)
{
    Puck(1.0, 0.5, 0.25);
    // The scale is 2, as in the geometry test for the same puck, so the numbers worked out there
    // can be used to find the views in this image.
    EXPECT_TRUE(testing::MatchesReferenceImage(Render(DrawPuckResonatorSheet, 2.0), "outline_puck_resonator"));
}

} // namespace
} // namespace corvane
