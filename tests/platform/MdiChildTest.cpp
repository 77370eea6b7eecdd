#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/MdiChild.h"

namespace corvane {
namespace {

constexpr QSize Decoration(8, 30); // frame rims and title bar
constexpr QSize Area(1000, 700);

TEST(FirstChildGeometry, WantedSizeWhereTheAreaHasRoom)
{
    const QRect first = FirstChildGeometry({531, 402}, {400, 300}, Decoration, Area, 0, 30, ChildPlace::Cascade);
    EXPECT_EQ(first, QRect(0, 0, 539, 432));
    // Each open child moves the next one a title bar down and right.
    EXPECT_EQ(FirstChildGeometry({531, 402}, {400, 300}, Decoration, Area, 2, 30, ChildPlace::Cascade).topLeft(),
              QPoint(60, 60));
}

TEST(FirstChildGeometry, CascadeStartsOverBeforeLeavingTheArea)
{
    // 700 - 432 = 268 of room: positions 0, 30, ... 240 (nine), then back to the corner.
    for (int others = 0; others < 30; ++others) {
        const QRect r = FirstChildGeometry({531, 402}, {400, 300}, Decoration, Area, others, 30, ChildPlace::Cascade);
        EXPECT_TRUE(QRect(QPoint(0, 0), Area).contains(r)) << others;
        EXPECT_EQ(r.top(), others % 9 * 30) << others;
    }
}

TEST(FirstChildGeometry, AreaCutsTheWantedSizeButNeverBelowTheMinimum)
{
    // A sheet wider than the area: cut to the area's width.
    EXPECT_EQ(FirstChildGeometry({1200, 390}, {320, 200}, Decoration, Area, 0, 30, ChildPlace::Cascade),
              QRect(0, 0, 1000, 420));
    // An area smaller than the contents' minimum: the minimum wins, in the corner.
    EXPECT_EQ(FirstChildGeometry({531, 402}, {400, 300}, Decoration, {300, 200}, 3, 30, ChildPlace::Cascade),
              QRect(0, 0, 408, 330));
    // A window that asks for nothing gets its minimum.
    EXPECT_EQ(FirstChildGeometry({-1, -1}, {400, 300}, Decoration, Area, 0, 30, ChildPlace::Cascade).size(),
              QSize(408, 330));
}

TEST(FirstChildGeometry, CentredInTheArea)
{
    EXPECT_EQ(FirstChildGeometry({828, 390}, {320, 200}, Decoration, Area, 5, 30, ChildPlace::Centre),
              QRect(82, 140, 836, 420));
}

// A window without a size of its own (no size hint) used to open as a bare title bar.
TEST(ShowMdiChild, OpensAtTheContentsWantedSizeInsideTheArea)
{
    class Wanting : public QWidget {
    public:
        QSize sizeHint() const override { return {531, 402}; }
        QSize minimumSizeHint() const override { return {400, 300}; }
    };
    QMdiArea area;
    area.resize(900, 600);
    area.show();
    auto* content = new Wanting;
    QMdiSubWindow* frame = ShowMdiChild(area, content);
    EXPECT_EQ(area.activeSubWindow(), frame);
    EXPECT_EQ(content->size(), QSize(531, 402));
    EXPECT_TRUE(area.viewport()->rect().contains(frame->geometry()));
    auto* second = new Wanting;
    QMdiSubWindow* next = ShowMdiChild(area, second, ChildPlace::Cascade);
    EXPECT_GT(next->geometry().top(), frame->geometry().top());
    EXPECT_TRUE(area.viewport()->rect().contains(next->geometry()));
    area.closeAllSubWindows();
}

} // namespace
} // namespace corvane
