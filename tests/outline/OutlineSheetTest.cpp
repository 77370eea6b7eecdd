// The drawing sheet's shared operations: scale fitting, millimetre conversion, the
// placing of texts clear of the drawn parts, and the frame with its title block as an
// image reviewed once and kept as reference.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>

#include "outline/OutlineSheet.h"
#include "support/DesignState.h"
#include "support/ReferenceImage.h"
#include "PaintedSheet.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

TEST(OutlineScaleFit, StepsDownByHalvesThenHalvesBelowOneHalf)
{
    struct Case {
        double height, length, width, scale;
    };
    // Two views side by side need (length + width) x scale + 3000 <= 9500 mils, two
    // stacked views 4000 + 2 x height x scale <= 7000 mils.
    const Case cases[] = {
        {0.1, 1.0, 0.3, 5.0},   // 6500 + 3000 = 9500 exactly fits
        {0.3, 0.5, 0.5, 5.0},   // 4000 + 3000 = 7000 exactly fits
        {0.31, 0.5, 0.5, 4.5},  // 4000 + 3100 > 7000: one step
        {0.1, 2.0, 1.0, 2.0},   // 3000 x 2.0 + 3000 = 9000
        {0.1, 10.0, 3.0, 0.5},  // 13000 x 0.5 + 3000 = 9500
        {0.1, 20.0, 6.0, 0.25}, // below 0.5 the scale halves
        {0.1, 40.0, 12.0, 0.125},
    };
    for (const Case& c : cases) {
        OutlineSheet sheet;
        EXPECT_DOUBLE_EQ(FitOutlineScale(sheet, c.height, c.length, c.width), c.scale)
            << c.height << " " << c.length << " " << c.width;
        EXPECT_DOUBLE_EQ(sheet.Scale, c.scale);
    }
}

TEST(OutlineScaleFit, NonFiniteExtentEndsWithAFiniteScale)
{
    OutlineSheet sheet;
    const double scale = FitOutlineScale(sheet, 0.1, 1e300, 1e300);
    EXPECT_GT(scale, 0.0);
}

TEST(OutlineUnits, MillimetresTruncateToMils)
{
    EXPECT_EQ(MmToMils(1.5), 59);   // 59.055
    EXPECT_EQ(MmToMils(0.5), 19);   // 19.685
    EXPECT_EQ(MmToMils(25.4), 1000);
    EXPECT_EQ(MmToMils(12.0), 472); // 472.44
}

// Free texts are placed when the drawing's parts are known: a part drawn after a text
// still pushes it off, and a text that belongs to a part (the label inside a view)
// stays where it was written.
// A blank sheet's canvas writing left-top texts 200 high.
class OutlineCanvasTexts : public ::testing::Test {
protected:
    OutlineCanvasTexts()
    {
        SetupOutlineMapping(painter, image.rect());
        canvas.SetTextAlign(SheetTextAlign::LeftTop);
        canvas.SetFontHeight(200);
    }

    QImage image{1050, 800, QImage::Format_RGB32};
    QPainter painter{&image};
    OutlineCanvas canvas{painter};
};

TEST_F(OutlineCanvasTexts, FreeTextsClearPartsDrawnAfterThem)
{
    canvas.TextOut(5000, 2000, "0.125 4 pls");
    canvas.BeginPart();
    canvas.TextOut(5000, 2100, "LABEL");
    canvas.Rectangle(4500, 1900, 6500, 2600);
    canvas.EndPart();

    const SheetLayout& layout = canvas.Layout();
    ASSERT_EQ(layout.texts.size(), 2u);
    const SheetTextBox& label = layout.texts[0];
    const SheetTextBox& free = layout.texts[1];
    const QRect view = layout.parts.back();
    EXPECT_FALSE(free.box.intersects(view));
    EXPECT_LT(free.box.bottom(), view.top()); // up is the shortest way out
    EXPECT_GT(free.box.bottom(), view.top() - 100);
    EXPECT_EQ(label.part, static_cast<int>(layout.parts.size()) - 1);
    EXPECT_NEAR(label.box.left(), 5000, 40); // written where asked, on its part
}

// A text with no room at its size within reach is set smaller where it fits.
TEST_F(OutlineCanvasTexts, TextWithNoRoomAtItsSizeIsSetSmaller)
{
    const int fullHeight = canvas.TextHeight("HELLO");
    // A band 140 high between parts that fill the rest of the sheet: capitals about
    // 120 high at this size, with the room kept round them, do not fit it.
    const QRect above(QPoint(0, 0), QPoint(SheetWidth, 4000));
    const QRect below(QPoint(0, 4140), QPoint(SheetWidth, SheetHeight));
    canvas.MarkPart(above);
    canvas.MarkPart(below);
    canvas.TextOut(3000, 4020, "HELLO");

    const SheetLayout& layout = canvas.Layout();
    ASSERT_EQ(layout.texts.size(), 1u);
    const QRect shrunk = layout.texts[0].box;
    EXPECT_FALSE(shrunk.intersects(above));
    EXPECT_FALSE(shrunk.intersects(below));
    EXPECT_LT(shrunk.height(), fullHeight * 3 / 4);
}

class OutlineFrameTest : public DesignStateTest {};

TEST_F(OutlineFrameTest, FrameAndTitleBlockMatchTheReviewedDrawing)
{
    std::snprintf(DimBlock->LengthUnit, sizeof DimBlock->LengthUnit, "in");
    std::snprintf(SpecBlock->PartNumber, sizeof SpecBlock->PartNumber, "4B1880-22SO");
    OutlineSheet sheet;
    sheet.PaintBackground = false;
    const QImage image = testing::RenderOutlineDrawing(sheet, [&](OutlineCanvas& canvas) {
        DrawDrawingFrame(sheet, canvas);
        DrawArrowLine(canvas, 3000, 3000, 2000, 3000);
        DrawArrowLine(canvas, 3000, 3500, 3000, 4500);
        DrawDimensionLine(canvas, 4000, 3000, 6000, 3000, 2, 5);
        DrawDimensionLine(canvas, 7000, 3000, 7000, 4500, 1, 1);
        DrawScaleTitleBox(canvas, 0.25);
    });
    EXPECT_EQ(sheet.FrameRect, QRect(QPoint(10, 10), QPoint(10490, 7990)));
    EXPECT_TRUE(testing::MatchesReferenceImage(image, "outline_frame"));
}

// The red warning stands on the tolerance block's top edge and runs right from it:
// read from the painted frame, it ends before the units box ("Dimens:") and keeps
// its full size for as long as it fits, whatever unit the box names.
TEST_F(OutlineFrameTest, WarningEndsClearOfTheUnitsBox)
{
    const QRectF unitsBox(QPointF(9490, 6450), QPointF(10490, 6700));
    for (const char* unit : {"in", "mm", "mils"}) {
        SCOPED_TRACE(unit);
        std::snprintf(DimBlock->LengthUnit, sizeof DimBlock->LengthUnit, "%s", unit);
        OutlineSheet sheet;
        sheet.PaintBackground = false;
        testing::PaintedSheet page;
        {
            QPainter painter(&page);
            SetupOutlineMapping(painter, QRect(0, 0, 1050, 800));
            OutlineCanvas canvas(painter);
            DrawDrawingFrame(sheet, canvas);
            DrawScaleTitleBox(canvas, 1.0);
        }
        const auto& texts = page.Items().texts;
        const auto warning = std::find_if(texts.begin(), texts.end(),
                                          [](const testing::PaintedText& text) { return text.text == testing::Warning; });
        ASSERT_NE(warning, texts.end());
        EXPECT_FALSE(warning->ink.intersects(unitsBox))
            << "the warning at " << testing::Where(warning->ink) << " runs into the units box";
        EXPECT_LT(warning->ink.right(), unitsBox.left() - 20) << "no room between the warning and the box";
        // Capitals of a 200-unit text stand about 130 high; a warning shrunk past
        // three quarters of that no longer reads as the sheet's warning.
        EXPECT_GT(warning->ink.height(), 0.75 * 130);
        EXPECT_LE(warning->ink.bottom(), 6700 + 1) << "the warning leaves the tolerance block's edge";
    }
}

} // namespace
} // namespace corvane
