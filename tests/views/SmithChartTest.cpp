#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "outline/PaintedSheet.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "views/PlotMapping.h"
#include "views/RectPlot.h"
#include "views/SmithChart.h"

namespace corvane {
namespace {

using testing::DesignStateTest;
using Cx = std::complex<double>;
namespace G = TraceGridCode;

constexpr PageBox Grid = GridBoxLayout;
constexpr double HalfW = 0.5 * 7925;
constexpr double HalfH = 0.5 * 7375;

class SmithChart : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        PlotBackColor = 0x00FFFFFF;
        SpecBlock->SystemImpedance = 50;
        testing::SetDisplayUnits({"MHz", "Ohm"});
        for (int t = 1; t <= 30; ++t)
            AnaBlock->Trace[t].TraceGrid = G::InActive;
    }
    template <typename Draw>
    std::vector<DrawnText> Paint(Draw draw)
    {
        QImage image(1050, 800, QImage::Format_RGB32);
        QPainter painter(&image);
        SetPlotMapping(painter, {0, 0, 1050, 800});
        std::vector<DrawnText> texts;
        PlotCanvas canvas(painter, true);
        canvas.TextLog = &texts;
        draw(canvas);
        canvas.FinishLegend();
        return texts;
    }
    // The chart's grid in a window of that size, as painted: texts in the window's
    // pixels, strokes in page units.
    static testing::PaintedItems PaintedGrid(QSize window)
    {
        testing::PaintedSheet painted;
        {
            QPainter painter(&painted);
            SetPlotMapping(painter, {0, 0, window.width(), window.height()});
            PlotCanvas canvas(painter, true);
            DrawSmithGrid(canvas, Grid);
        }
        return painted.Items();
    }
    static bool HasText(const std::vector<DrawnText>& texts, const std::string& text)
    {
        return std::any_of(texts.begin(), texts.end(), [&](const DrawnText& t) { return t.text == text; });
    }
    static const DrawnText* Find(const std::vector<DrawnText>& texts, const std::string& text)
    {
        for (const DrawnText& t : texts)
            if (t.text == text)
                return &t;
        return nullptr;
    }
};

TEST_F(SmithChart, ReflectionCoefficientsLandOnTheChart)
{
    struct Case {
        Cx gamma;
        PagePoint at;
    };
    const Case cases[] = {{Cx(0, 0), {4087, 3787}}, {Cx(1, 0), {8049, 3787}}, {Cx(-1, 0), {125, 3787}},
                          {Cx(0, 1), {4087, 100}},  {Cx(0, -1), {4087, 7474}}};
    for (const Case& c : cases) {
        const PagePoint p = SmithPoint(Grid, c.gamma);
        EXPECT_EQ(p.x, c.at.x) << c.gamma;
        EXPECT_EQ(p.y, c.at.y) << c.gamma;
    }
}

// The circle of normalised resistance r has its centre at r/(1+r) on the real axis
// and radius 1/(1+r) (any Smith chart text, e.g. Pozar, Microwave Engineering 2.4).
// The chart's boxes are drawn from fractions given to three figures, so a side may
// lie up to 0.0004 of the grid (3 units) from the closed form, plus one unit cut.
TEST_F(SmithChart, ResistanceCirclesMatchTheClosedForm)
{
    const PagePoint c = SmithCentre(Grid);
    for (double r : SmithResistances) {
        const PageBox box = SmithResistanceCircle(Grid, r);
        EXPECT_NEAR(box.left, c.x + HalfW * (r - 1) / (r + 1), 4) << r;
        EXPECT_NEAR(box.right, c.x + HalfW, 1) << r;
        EXPECT_NEAR(box.top, c.y - HalfH / (1 + r), 4) << r;
        EXPECT_NEAR(box.bottom, c.y + HalfH / (1 + r), 4) << r;
    }
}

// The circle of normalised reactance x: centre (1, 1/x), radius 1/x; it leaves the
// unit circle at ((x^2 - 1)/(x^2 + 1), 2x/(x^2 + 1)).
TEST_F(SmithChart, ReactanceArcsFollowTheirCirclesAndLeaveWhereTheClosedFormSays)
{
    const PagePoint c = SmithCentre(Grid);
    for (double x : {0.5, 1.0, 2.0}) {
        const ReactanceArc arc = TraceReactanceArc(Grid, x, 50);
        ASSERT_GT(arc.upper.size(), 100u) << x;
        ASSERT_EQ(arc.upper.size(), arc.lower.size());
        for (size_t k = 0; k < arc.upper.size(); ++k) {
            const PagePoint up = arc.upper[k].to;
            const PagePoint down = arc.lower[k].to;
            EXPECT_EQ(up.x, down.x);
            if (up.y == Grid.top)
                continue; // the ends held on the chart's top and bottom
            EXPECT_EQ(up.y - c.y, c.y - down.y) << "mirror image";
            const double u = (up.x - c.x) / HalfW;
            const double v = (c.y - up.y) / HalfH;
            // A y cut to whole units is off by at most 1/3687 in v.
            EXPECT_NEAR(std::hypot(u - 1, v - 1 / x), 1 / x, 2e-3) << x << " at " << up.x;
        }
        const double exitU = (x * x - 1) / (x * x + 1);
        EXPECT_NEAR(arc.exitX, c.x + HalfW * exitU, 8) << x;
    }
}

TEST_F(SmithChart, LabelsInOhmsOfTheSystemImpedance)
{
    AnaBlock->StartFreq = 1.78e9;
    AnaBlock->StopFreq = 1.98e9;
    const auto texts = Paint([](PlotCanvas& canvas) { DrawSmithGrid(canvas, Grid); });
    for (const char* r : {"R=0.0", "R=12.5", "R=25.0", "R=50.0", "R=100.0", "R=Inf."})
        EXPECT_TRUE(HasText(texts, r)) << r;
    for (const char* above : {"X=25.0", "X=50.0", "X=100.0"}) {
        const DrawnText* t = Find(texts, above);
        ASSERT_NE(t, nullptr) << above;
        EXPECT_LT(t->y, 3787) << above;
    }
    for (const char* below : {"X=-25.0", "X=-50.0", "X=-100.0"}) {
        const DrawnText* t = Find(texts, below);
        ASSERT_NE(t, nullptr) << below;
        EXPECT_GT(t->y, 3787) << below;
    }
    // The 25 ohm arc leaves left of the centre, the 100 ohm arc right of it.
    EXPECT_LT(Find(texts, "X=25.0")->x, 4087 - 50);
    EXPECT_GT(Find(texts, "X=100.0")->x, 4087 + 50);
    // Resistance labels sit just right of where each circle meets the real axis; the
    // 1050 x 800 window is mapped 0.1 pixel per unit both ways, so the round chart is
    // as wide as the grid is high (7375 units, half 3687 after the cut).
    EXPECT_EQ(Find(texts, "R=50.0")->x, 4087 + 3);
    EXPECT_EQ(Find(texts, "R=0.0")->x, 4087 - 3687 + 3);
    EXPECT_TRUE(HasText(texts, "Start=  1780 MHz"));
    EXPECT_TRUE(HasText(texts, "Stop=  1980 MHz"));
    EXPECT_EQ(texts.size(), 6u + 6u + 2u); // no per-division label
}

TEST_F(SmithChart, ReferenceLineInTheImpedanceUnitThenOneNameLinePerTrace)
{
    DimBlock->ImpedanceFactor = 1000;
    CopyText(DimBlock->ImpedanceUnit, "KOhm");
    AnaBlock->PointCount = 2;
    for (int t : {7, 8}) {
        TraceRecord& trace = AnaBlock->Trace[t];
        trace.TraceGrid = G::Smith;
        trace.FirstPort = trace.SecondPort = t - 6;
        trace.Color = 0x0000FF;
    }
    AnaBlock->Point[1].S[1][1] = Cx(0.5, 0.5);
    AnaBlock->Point[2].S[1][1] = Cx(2, 0); // outside the chart, drawn there
    const auto texts = Paint([](PlotCanvas& canvas) {
        DrawSmithTrace(canvas, 7);
        DrawSmithTrace(canvas, 8);
    });
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "Ref Z=0.05  KOhm");
    EXPECT_EQ(texts[1].text, " R11 ------");
    EXPECT_EQ(texts[2].text, " R22 ------");
    EXPECT_EQ(texts[1].color, QColor(255, 0, 0));
    const ScreenPoint* p = AnaBlock->Trace[7].ScreenPoints;
    EXPECT_EQ(p[1].x, 4087 + 1843); // on the round chart, half 3687 units both ways
    EXPECT_EQ(p[1].y, 3787 - 1843);
    EXPECT_EQ(p[2].x, 4087 + 2 * 3687);
}

// The chart is the largest circle that fits the grid in any window shape: the real
// axis (a diameter) is as long on the screen as the vertical diameter through the
// centre, and a trace running round |gamma| = 1 is as wide as it is high.
TEST_F(SmithChart, StaysRoundInAnyWindowShape)
{
    AnaBlock->PointCount = 361;
    TraceRecord& trace = AnaBlock->Trace[1];
    trace.TraceGrid = G::Smith;
    trace.FirstPort = trace.SecondPort = 1;
    trace.Color = 0x0000FF; // red
    for (int i = 1; i <= 361; ++i)
        AnaBlock->Point[i].S[1][1] = std::polar(1.0, (i - 1) * 3.141592653589793 / 180);
    for (const QSize window : {QSize(1050, 800), QSize(1600, 420), QSize(420, 1000), QSize(300, 300)}) {
        QImage image(window, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        SetPlotMapping(painter, {0, 0, window.width(), window.height()});
        PlotCanvas canvas(painter, true);
        DrawSmithGrid(canvas, Grid);
        DrawSmithTrace(canvas, 1);
        const QRect grid = painter.combinedTransform().mapRect(QRect(Grid.left, Grid.top, Grid.Width(), Grid.Height()));
        const QPoint centre = painter.combinedTransform().map(QPoint(4087, 3787));
        painter.end();

        QRect red;
        int top = grid.bottom(), bottom = grid.top(), left = grid.right(), right = grid.left();
        for (int y = grid.top(); y <= grid.bottom(); ++y) {
            for (int x = grid.left(); x <= grid.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                    red |= QRect(x, y, 1, 1);
                const bool ink = c.lightness() < 100;
                if (ink && std::abs(x - centre.x()) <= 1) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
                if (ink && std::abs(y - centre.y()) <= 1) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        // One pixel of rounding at each end, and the pen's own width.
        EXPECT_NEAR(red.width(), red.height(), 3) << window.width() << "x" << window.height();
        EXPECT_NEAR(right - left, bottom - top, 3) << window.width() << "x" << window.height();
        // The largest that fits: it touches the grid's shorter side.
        EXPECT_NEAR(std::max(right - left, bottom - top), std::min(grid.width(), grid.height()), 4)
            << window.width() << "x" << window.height();
    }
}

// In a narrow window the labels are set smaller rather than run into each other: no
// two resistance labels and no two footer texts overlap on the screen, and the wide
// window keeps every resistance label.
TEST_F(SmithChart, LabelsAndFooterFitANarrowWindow)
{
    AnaBlock->StartFreq = 1.78e9;
    AnaBlock->StopFreq = 1.98e9;
    for (const QSize window : {QSize(1050, 800), QSize(260, 700), QSize(200, 200)}) {
        QImage image(window, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        SetPlotMapping(painter, {0, 0, window.width(), window.height()});
        PlotCanvas canvas(painter, true);
        std::vector<DrawnText> texts;
        canvas.TextLog = &texts;
        DrawSmithGrid(canvas, Grid);
        const auto box = [&texts](const std::string& text) {
            const DrawnText* t = Find(texts, text);
            EXPECT_NE(t, nullptr) << text;
            return t ? t->box : QRectF();
        };
        // Those drawn (a label without room at the readable size is left out), in order.
        std::vector<std::string> row;
        for (const char* r : {"R=0.0", "R=12.5", "R=25.0", "R=50.0", "R=100.0", "R=Inf."})
            if (Find(texts, r) != nullptr)
                row.push_back(r);
        EXPECT_GE(row.size(), window.width() >= 1050 ? 6u : 2u);
        for (size_t k = 0; k + 1 < row.size(); ++k)
            EXPECT_LE(box(row[k]).right(), box(row[k + 1]).left())
                << row[k] << " runs into " << row[k + 1] << " at " << window.width() << "x" << window.height();
        // Reactance labels stay inside the grid; in the smallest window those without
        // room at the readable size are left out, never cut.
        const QRectF grid = painter.combinedTransform().mapRect(QRectF(Grid.left, Grid.top, Grid.Width(), Grid.Height()));
        for (const char* x : {"X=25.0", "X=50.0", "X=100.0", "X=-25.0", "X=-50.0", "X=-100.0"}) {
            if (window.width() < 260 && Find(texts, x) == nullptr)
                continue;
            EXPECT_GE(box(x).left(), grid.left() - 1) << x << " at " << window.width();
            EXPECT_LE(box(x).right(), grid.right() + 1) << x << " at " << window.width();
        }
        for (const DrawnText& text : texts)
            EXPECT_EQ(text.text.find("\u2026"), std::string::npos) << text.text;
        // A window 200 pixels high has no readable room for the footer: it goes without.
        if (window.height() >= 300) {
            EXPECT_LE(box("Start=  1780 MHz").right(), box("Stop=  1980 MHz").left()) << window.width();
            EXPECT_GE(box("Start=  1780 MHz").left(), 0);
            EXPECT_LE(box("Stop=  1980 MHz").right(), window.width());
        } else {
            EXPECT_EQ(Find(texts, "Start=  1780 MHz"), nullptr);
        }
        painter.end();
    }
}

// Tiled windows (a column of four side by side, a strip of four stacked, at display
// scale 1 and 1.5 in logical pixels): the resistance labels, read from what was
// painted, are drawn whole, all in one size, and clear of each other; a label that has
// no room at the least readable size is left out rather than cut to "R...".
TEST_F(SmithChart, ResistanceLabelsWholeAndOfOneSizeInTiledWindows)
{
    const std::vector<std::string> whole{"R=0.0", "R=12.5", "R=25.0", "R=50.0", "R=100.0", "R=Inf."};
    for (const QSize window : {QSize(1050, 800), QSize(345, 750), QSize(230, 470), QSize(1380, 170), QSize(920, 115)}) {
        SCOPED_TRACE(::testing::Message() << window.width() << " x " << window.height());
        const testing::PaintedItems painted = PaintedGrid(window);
        std::vector<testing::PaintedText> labels;
        for (const testing::PaintedText& text : painted.texts)
            if (text.text.rfind("R", 0) == 0)
                labels.push_back(text);
        // A chart about 100 pixels across keeps the left end's and the centre's label.
        ASSERT_GE(labels.size(), 2u);
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const auto& l) { return l.text == "R=0.0"; }));
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const auto& l) { return l.text == "R=50.0"; }));
        for (size_t i = 0; i < labels.size(); ++i) {
            EXPECT_NE(std::find(whole.begin(), whole.end(), labels[i].text), whole.end()) << "cut: " << labels[i].text;
            // Capitals and digits stand the same height; "f" rises a little above them.
            EXPECT_NEAR(labels[i].ink.height(), labels[0].ink.height(), 1.5) << labels[i].text << " and " << labels[0].text;
            for (size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(labels[i].ink.intersects(labels[j].ink)) << labels[i].text << " meets " << labels[j].text;
        }
    }
}

// The reactance arc of one Z0 ends in a vertical line at the top and bottom of the
// chart: its labels, read from what was painted, stand whole beside that line, not
// on it. In a strip of four stacked windows at display scale 1.5 (a chart about 100
// pixels across) they may be left out, but no reactance label is cut.
TEST_F(SmithChart, CentreReactanceLabelsStandBesideTheirArcsEnd)
{
    for (const QSize window : {QSize(1050, 800), QSize(345, 750), QSize(1380, 170), QSize(920, 115)}) {
        SCOPED_TRACE(::testing::Message() << window.width() << " x " << window.height());
        const testing::PaintedItems painted = PaintedGrid(window);
        const QTransform toWindow = QTransform::fromScale(double(window.width()) / PlotPageWidth,
                                                          double(window.height()) / PlotPageHeight);
        int checked = 0;
        const std::vector<std::string> whole{"X=25.0", "X=50.0", "X=100.0", "X=-25.0", "X=-50.0", "X=-100.0"};
        for (const testing::PaintedText& text : painted.texts) {
            if (text.text.rfind("X", 0) == 0) {
                EXPECT_NE(std::find(whole.begin(), whole.end(), text.text), whole.end()) << "cut: " << text.text;
            }
            if (text.text != "X=50.0" && text.text != "X=-50.0")
                continue;
            ++checked;
            for (const QLineF& pageLine : painted.lines) {
                // Strokes are kept in page units, texts in the window's pixels.
                const QLineF line = toWindow.map(pageLine);
                const bool vertical = std::abs(line.dx()) < 0.5 && std::abs(line.dy()) >= 1;
                if (vertical && line.x1() > text.ink.left() && line.x1() < text.ink.right()) {
                    const double top = std::min(line.y1(), line.y2());
                    const double bottom = std::max(line.y1(), line.y2());
                    EXPECT_FALSE(top < text.ink.bottom() && bottom > text.ink.top())
                        << text.text << " crossed at x " << line.x1();
                }
            }
        }
        if (window.height() >= 170) {
            EXPECT_EQ(checked, 2) << "both drawn whole";
        }
    }
}

} // namespace
} // namespace corvane
