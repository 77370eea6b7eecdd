// Connector views: flange and hole tables, the side-view profile, thread and hole
// marks, mirror symmetry of the two side views, and a reviewed drawing of each
// connector in both side views and end-on.

#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>

#include "outline/ConnectorViews.h"
#include "support/DesignState.h"
#include "support/ReferenceImage.h"

namespace corvane {
namespace {

constexpr int X = 3000;
constexpr int Y = 4000;

std::vector<ConnectorShape> PartsOf(const std::vector<ConnectorShape>& shapes, ConnectorPart part)
{
    std::vector<ConnectorShape> found;
    std::copy_if(shapes.begin(), shapes.end(), std::back_inserter(found),
                 [part](const ConnectorShape& s) { return s.part == part; });
    return found;
}

// The box of a shape by its two corners in either order (QRect::normalized would
// shift a corner by its one-pixel convention).
QRect BoxOf(const ConnectorShape& shape)
{
    const QPoint a = shape.points[0];
    const QPoint b = shape.points[1];
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

const char* NameOf(ConnectorKind kind)
{
    switch (kind) {
    case ConnectorKind::Sma: return "SMA";
    case ConnectorKind::N: return "N";
    case ConnectorKind::Bnc: return "BNC";
    case ConnectorKind::Tnc: return "TNC";
    }
    return "?";
}

TEST(ConnectorSideView, FlangePlateAndHoleMarksFollowTheHoleTable)
{
    struct Case {
        ConnectorKind kind;
        int flangeSize;
        int plateHeight;    // mils at 1:1
        int plateThickness;
        int holeOffset;
        int holeRadius;
    };
    // Flange plate: the passed size (SMA's 225 flange stands 625 high), 65 thick for
    // SMA, 80 for the others; holes from the connector's table, defaults for sizes it
    // does not list.
    const Case cases[] = {
        {ConnectorKind::Sma, 225, 625, 65, 240, 50},  {ConnectorKind::Sma, 375, 375, 65, 125, 30},
        {ConnectorKind::Sma, 500, 500, 65, 170, 50},  {ConnectorKind::Sma, 688, 688, 65, 170, 50},
        {ConnectorKind::N, 500, 500, 80, 170, 50},    {ConnectorKind::N, 688, 688, 80, 250, 60},
        {ConnectorKind::N, 750, 750, 80, 266, 60},    {ConnectorKind::N, 375, 375, 80, 266, 60},
        {ConnectorKind::Bnc, 750, 750, 80, 266, 60},  {ConnectorKind::Bnc, 1000, 1000, 80, 359, 60},
        {ConnectorKind::Tnc, 688, 688, 80, 250, 60},  {ConnectorKind::Tnc, 900, 900, 80, 266, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.kind)) + " " + std::to_string(c.flangeSize));
        const auto shapes = ComputeConnectorView(c.kind, 1.0, X, Y, c.flangeSize, ConnectorSideRight);
        ASSERT_FALSE(shapes.empty());
        EXPECT_EQ(shapes.front().part, ConnectorPart::Flange);
        const QRect plate = BoxOf(shapes.front());
        EXPECT_EQ(plate.left(), X);
        EXPECT_EQ(plate.right(), X + c.plateThickness);
        EXPECT_EQ(plate.bottom() - plate.top(), c.plateHeight);
        const auto marks = PartsOf(shapes, ConnectorPart::HoleMark);
        ASSERT_EQ(marks.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            const int yc = i == 0 ? Y - c.holeOffset : Y + c.holeOffset;
            // Half ellipse r wide, 2r high, on the flange face, from the lower to the upper point.
            EXPECT_EQ(BoxOf(marks[i]), QRect(QPoint(X + c.plateThickness - c.holeRadius / 2, yc - c.holeRadius),
                                             QPoint(X + c.plateThickness + c.holeRadius / 2, yc + c.holeRadius)));
            EXPECT_EQ(marks[i].points[2], QPoint(X + c.plateThickness, yc + c.holeRadius));
            EXPECT_EQ(marks[i].points[3], QPoint(X + c.plateThickness, yc - c.holeRadius));
        }
    }
}

TEST(ConnectorSideView, BodyProfileOfAFiveHundredFlangeStartsAtTheFlangeFace)
{
    // N with a 500 flange at 1:1: 0..100 at +-168, cone to (200, +-250), 200..350 at
    // +-250, 350..400 at +-300, measured from the flange's outer face at x + 80.
    const auto shapes = ComputeConnectorView(ConnectorKind::N, 1.0, X, Y, 500, ConnectorSideRight);
    const int xf = X + 80;
    const auto body = PartsOf(shapes, ConnectorPart::Body);
    ASSERT_EQ(body.size(), 3u);
    EXPECT_EQ(BoxOf(body[0]), QRect(QPoint(xf, Y - 168), QPoint(xf + 100, Y + 168)));
    EXPECT_EQ(BoxOf(body[1]), QRect(QPoint(xf + 200, Y - 250), QPoint(xf + 350, Y + 250)));
    EXPECT_EQ(BoxOf(body[2]), QRect(QPoint(xf + 350, Y - 300), QPoint(xf + 400, Y + 300)));
    const auto cone = PartsOf(shapes, ConnectorPart::Cone);
    ASSERT_EQ(cone.size(), 2u);
    EXPECT_EQ(cone[0].points, (std::vector<QPoint>{QPoint(xf + 100, Y - 168), QPoint(xf + 200, Y - 250)}));
    EXPECT_EQ(cone[1].points, (std::vector<QPoint>{QPoint(xf + 100, Y + 168), QPoint(xf + 200, Y + 250)}));

    // Any other flange: 0..350 at +-313, then 350..400 at +-300, no cone.
    const auto other = ComputeConnectorView(ConnectorKind::N, 1.0, X, Y, 688, ConnectorSideRight);
    EXPECT_TRUE(PartsOf(other, ConnectorPart::Cone).empty());
    EXPECT_EQ(BoxOf(PartsOf(other, ConnectorPart::Body)[0]), QRect(QPoint(xf, Y - 313), QPoint(xf + 350, Y + 313)));
}

TEST(ConnectorSideView, BayonetStudsReplaceTheThreadOfABnc)
{
    const auto shapes = ComputeConnectorView(ConnectorKind::Bnc, 2.0, X, Y, 500, ConnectorSideRight);
    EXPECT_TRUE(PartsOf(shapes, ConnectorPart::Thread).empty());
    EXPECT_TRUE(PartsOf(shapes, ConnectorPart::EndPiece).empty());
    const auto studs = PartsOf(shapes, ConnectorPart::Stud);
    ASSERT_EQ(studs.size(), 2u);
    const int xf = X + 160; // flange 80 thick at 2:1
    EXPECT_EQ(BoxOf(studs[0]), QRect(QPoint(xf + 500, Y - 460), QPoint(xf + 650, Y - 380)));
    EXPECT_EQ(BoxOf(studs[1]), QRect(QPoint(xf + 500, Y + 380), QPoint(xf + 650, Y + 460)));
    // The studs come after the body and before the hole marks.
    const auto position = [&](ConnectorPart part) {
        return std::find_if(shapes.begin(), shapes.end(), [part](const ConnectorShape& s) { return s.part == part; }) -
               shapes.begin();
    };
    EXPECT_LT(position(ConnectorPart::Body), position(ConnectorPart::Stud));
    EXPECT_LT(position(ConnectorPart::Stud), position(ConnectorPart::HoleMark));
}

TEST(ConnectorSideView, ThreadShrinksWithTheScaleBeforeTruncation)
{
    // SMA at 1/8: pitch 28 x 0.125 = 3.5 -> 3, half-pitch 1; six teeth from x + 12.
    const auto shapes = ComputeConnectorView(ConnectorKind::Sma, 0.125, X, Y, 500, ConnectorSideRight);
    const auto thread = PartsOf(shapes, ConnectorPart::Thread);
    ASSERT_EQ(thread.size(), 6u * 4u);
    const int start = X + 12; // trunc(100 x 0.125 = 12.5)
    const int root = 13;      // trunc(106 x 0.125)
    const int crest = 15;     // trunc(125 x 0.125)
    for (int i = 0; i < 6; ++i) {
        const int xi = start + 3 * i;
        EXPECT_EQ(thread[4 * i].points,
                  (std::vector<QPoint>{QPoint(xi, Y + root), QPoint(xi + 1, Y + crest), QPoint(xi + 3, Y + root)}));
    }
    const auto end = PartsOf(shapes, ConnectorPart::EndPiece);
    ASSERT_EQ(end.size(), 1u);
    // From x0 + 6 x 3 = X + 30, 30 x 0.125 = 3.75 long, +-106 x 0.125 high.
    EXPECT_EQ(BoxOf(end[0]), QRect(QPoint(X + 30, 3986), QPoint(X + 33, 4013)));
}

TEST(ConnectorSideView, ViewTwoIsViewOneAndViewZeroItsMirrorImage)
{
    for (const ConnectorKind kind : {ConnectorKind::Sma, ConnectorKind::N, ConnectorKind::Bnc, ConnectorKind::Tnc}) {
        for (const int flange : {225, 375, 500, 688, 750, 1000}) {
            for (const double scale : {0.125, 0.7, 1.0, 3.3}) {
                SCOPED_TRACE(std::string(NameOf(kind)) + " " + std::to_string(flange) + " " + std::to_string(scale));
                const auto right = ComputeConnectorView(kind, scale, X, Y, flange, ConnectorSideRight);
                const auto two = ComputeConnectorView(kind, scale, X, Y, flange, 2);
                const auto left = ComputeConnectorView(kind, scale, X, Y, flange, ConnectorSideLeft);
                ASSERT_EQ(right.size(), two.size());
                ASSERT_EQ(right.size(), left.size());
                for (size_t i = 0; i < right.size(); ++i) {
                    EXPECT_EQ(right[i].points, two[i].points);
                    ASSERT_EQ(right[i].points.size(), left[i].points.size());
                    for (size_t k = 0; k < right[i].points.size(); ++k) {
                        // Mirrored about the wall. Truncation toward zero moves a point by up to one
                        // unit, and the end piece stacks two truncations (thread start, its length).
                        EXPECT_NEAR(left[i].points[k].x() - X, X - right[i].points[k].x(), 2);
                        // A mirrored arc runs the other way round: start and end swap.
                        const bool swapped = right[i].kind == ConnectorShapeKind::Arc && k >= 2;
                        EXPECT_EQ(left[i].points[swapped ? 5 - k : k].y(), right[i].points[k].y());
                    }
                }
            }
        }
    }
}

TEST(ConnectorFrontView, FlangeHolesAndFaceCircles)
{
    struct Case {
        ConnectorKind kind;
        int flangeSize;
        int drawnWidth;
        int drawnHeight;
        std::vector<QPoint> holeOffsets;
        int holeRadius;
        int largestFace;
    };
    const Case cases[] = {
        // The two-hole SMA flange: 225 wide, 625 high, holes on the axis.
        {ConnectorKind::Sma, 225, 225, 625, {{0, -240}, {0, 240}}, 50, 125},
        {ConnectorKind::Sma, 375, 375, 375, {{-125, -125}, {125, -125}, {-125, 125}, {125, 125}}, 30, 125},
        {ConnectorKind::N, 688, 688, 688, {{-250, -250}, {250, -250}, {-250, 250}, {250, 250}}, 60, 313},
        // An unlisted size is drawn as a 750 flange.
        {ConnectorKind::N, 375, 750, 750, {{-266, -266}, {266, -266}, {-266, 266}, {266, 266}}, 60, 313},
        {ConnectorKind::Bnc, 1000, 1000, 1000, {{-359, -359}, {359, -359}, {-359, 359}, {359, 359}}, 60, 190},
        {ConnectorKind::Tnc, 500, 500, 500, {{-170, -170}, {170, -170}, {-170, 170}, {170, 170}}, 50, 219},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.kind)) + " " + std::to_string(c.flangeSize));
        const auto shapes = ComputeConnectorView(c.kind, 1.0, X, Y, c.flangeSize, ConnectorFront);
        const auto flange = PartsOf(shapes, ConnectorPart::Flange);
        ASSERT_EQ(flange.size(), 1u);
        EXPECT_EQ(flange[0].kind, ConnectorShapeKind::RoundRect);
        EXPECT_EQ(flange[0].corner, 40);
        const QRect box = BoxOf(flange[0]);
        EXPECT_NEAR(box.right() - box.left(), c.drawnWidth, 1);
        EXPECT_NEAR(box.bottom() - box.top(), c.drawnHeight, 1);
        const auto holes = PartsOf(shapes, ConnectorPart::Hole);
        ASSERT_EQ(holes.size(), c.holeOffsets.size());
        for (size_t i = 0; i < holes.size(); ++i) {
            const QPoint centre(X + c.holeOffsets[i].x(), Y + c.holeOffsets[i].y());
            EXPECT_EQ(BoxOf(holes[i]), QRect(centre - QPoint(c.holeRadius, c.holeRadius),
                                             centre + QPoint(c.holeRadius, c.holeRadius)));
        }
        const auto face = PartsOf(shapes, ConnectorPart::Face);
        ASSERT_EQ(face.size(), 4u);
        EXPECT_EQ(BoxOf(face[0]), QRect(QPoint(X - c.largestFace, Y - c.largestFace),
                                        QPoint(X + c.largestFace, Y + c.largestFace)));
    }
}

TEST(ConnectorFrontView, SmaDrawsNothingForAFlangeItDoesNotList)
{
    EXPECT_TRUE(ComputeConnectorView(ConnectorKind::Sma, 1.0, X, Y, 688, ConnectorFront).empty());
    EXPECT_FALSE(ComputeConnectorView(ConnectorKind::Sma, 1.0, X, Y, 688, ConnectorSideRight).empty());
}

TEST(ConnectorFrontView, OnlyTheBncShowsItsStudsEndOn)
{
    EXPECT_EQ(PartsOf(ComputeConnectorView(ConnectorKind::Bnc, 1.0, X, Y, 500, ConnectorFront), ConnectorPart::Stud)
                  .size(),
              2u);
    EXPECT_TRUE(
        PartsOf(ComputeConnectorView(ConnectorKind::Tnc, 1.0, X, Y, 500, ConnectorFront), ConnectorPart::Stud).empty());
}

TEST(ConnectorViewScale, CoordinatesAreClampedInsideIntegerRange)
{
    EXPECT_EQ(ClampedSheetUnits(1e300), 100000000);
    EXPECT_EQ(ClampedSheetUnits(-1e300), -100000000);
    EXPECT_EQ(ClampedSheetUnits(-2.7), -2);
    EXPECT_EQ(ClampedSheetUnits(std::nan("")), 0);
    const auto shapes = ComputeConnectorView(ConnectorKind::N, 1e12, X, Y, 688, ConnectorSideRight);
    EXPECT_EQ(BoxOf(shapes.front()).right(), 100000000);
}

class ConnectorViewDrawingTest : public testing::DesignStateTest {};

TEST_F(ConnectorViewDrawingTest, HoleMarksBulgeTowardsTheConnector)
{
    // SMA side views at 4:1: the hole mark's far point lies r/2 = 100 units off the flange
    // face on the connector's side; the other side is inside the white flange plate.
    OutlineSheet sheet;
    sheet.Scale = 4.0;
    const QImage image = testing::RenderOutlineDrawing(sheet, [&](OutlineCanvas& canvas) {
        DrawConnectorView1(sheet, canvas, 3000, 4000, 500, ConnectorSideRight);
        DrawConnectorView1(sheet, canvas, 7000, 4000, 500, ConnectorSideLeft);
    });
    const int yc = (4000 - 680) / 10; // hole row 170 x 4 above the axis
    // Any dark pixel within two pixels of the point (lines fall on either side of it).
    const auto dark = [&](int sheetX) {
        for (int px = sheetX / 10 - 2; px <= sheetX / 10 + 2; ++px)
            if (qGray(image.pixel(px, yc)) < 128)
                return true;
        return false;
    };
    EXPECT_TRUE(dark(3000 + 260 + 100));
    EXPECT_FALSE(dark(3000 + 260 - 100));
    EXPECT_TRUE(dark(7000 - 260 - 100));
    EXPECT_FALSE(dark(7000 - 260 + 100));
}

TEST_F(ConnectorViewDrawingTest, AnAbsurdTypedScaleDrawsWithoutOverflow)
{
    // Set Scale takes any number; the sanitizers watch the arithmetic of every view.
    for (const double scale : {1e12, -1e12}) {
        OutlineSheet sheet;
        sheet.Scale = scale;
        testing::RenderOutlineDrawing(sheet, [&](OutlineCanvas& canvas) {
            for (const int view : {ConnectorSideLeft, ConnectorSideRight, ConnectorFront}) {
                DrawConnectorView1(sheet, canvas, X, Y, 500, view);
                DrawConnectorView2(sheet, canvas, X, Y, 688, view);
                DrawConnectorView3(sheet, canvas, X, Y, 1000, view);
                DrawConnectorView4(sheet, canvas, X, Y, 750, view);
            }
        });
    }
}

TEST_F(ConnectorViewDrawingTest, DrawingLeavesPenBrushAndBackgroundAsFound)
{
    OutlineSheet sheet;
    sheet.Scale = 1.0;
    testing::RenderOutlineDrawing(sheet, [&](OutlineCanvas& canvas) {
        canvas.SetTransparentBackground(false);
        canvas.SetPenColor(Qt::blue);
        canvas.SetBrushColor(Qt::yellow);
        const int fontHeight = canvas.FontHeight();
        DrawConnectorView3(sheet, canvas, 3000, 3000, 500, ConnectorSideLeft);
        DrawConnectorView3(sheet, canvas, 6000, 3000, 500, ConnectorFront);
        EXPECT_FALSE(canvas.TransparentBackground());
        EXPECT_EQ(canvas.PenColor(), QColor(Qt::blue));
        EXPECT_EQ(canvas.BrushColor(), QColor(Qt::yellow));
        EXPECT_EQ(canvas.FontHeight(), fontHeight);
    });
}

// One reviewed sheet per connector at 4:1: a package wall with the connector pointing
// left and right and end-on in the middle; the 500 flange above, the other flange below.
void DrawConnectorSheet(OutlineSheet& sheet, OutlineCanvas& canvas,
                        void (*draw)(OutlineSheet&, OutlineCanvas&, int, int, int, int), int otherFlange)
{
    for (const auto& [y, flange] : {std::pair{2000, 500}, std::pair{5700, otherFlange}}) {
        canvas.SetBrushColor(Qt::white);
        canvas.Rectangle(3500, y - 1500, 7000, y + 1500);
        draw(sheet, canvas, 3500, y, flange, ConnectorSideLeft);
        draw(sheet, canvas, 7000, y, flange, ConnectorSideRight);
        draw(sheet, canvas, 5250, y, flange, ConnectorFront);
    }
}

TEST_F(ConnectorViewDrawingTest, EachConnectorMatchesItsReviewedDrawing)
{
    struct Case {
        const char* image;
        void (*draw)(OutlineSheet&, OutlineCanvas&, int, int, int, int);
        int otherFlange;
    };
    const Case cases[] = {
        {"connector_sma", DrawConnectorView1, 225},
        {"connector_n", DrawConnectorView2, 688},
        {"connector_bnc", DrawConnectorView3, 688},
        {"connector_tnc", DrawConnectorView4, 688},
    };
    for (const Case& c : cases) {
        OutlineSheet sheet;
        sheet.Scale = 4.0;
        const QImage image = testing::RenderOutlineDrawing(
            sheet, [&](OutlineCanvas& canvas) { DrawConnectorSheet(sheet, canvas, c.draw, c.otherFlange); });
        EXPECT_TRUE(testing::MatchesReferenceImage(image, c.image));
    }
}

} // namespace
} // namespace corvane
