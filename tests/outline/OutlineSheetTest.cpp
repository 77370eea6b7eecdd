// The drawing sheet's shared operations: scale fitting, millimetre conversion, and
// the frame with its title block as an image reviewed once and kept as reference.

#include <gtest/gtest.h>

#include "outline/OutlineSheet.h"
#include "support/DesignState.h"
#include "support/ReferenceImage.h"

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

} // namespace
} // namespace corvane
