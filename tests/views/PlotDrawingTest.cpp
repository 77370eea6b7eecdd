#include <QFontMetricsF>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "design/DefaultDesign.h"
#include "design/forms/Helpers.h"
#include "circuit/Sweep.h"
#include "support/DesignState.h"
#include "views/RectPlot.h"
#include "views/forms/AnalysisPlotWindow.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

// The built-in design (a fifth-order 1.88 GHz band-pass with finite Q's) swept over
// its 201 points from 1.78 to 1.98 GHz, then drawn in a 1050 x 800 window, where a
// page unit is a tenth of a pixel.
class PlotDrawing : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        PlotScales() = RectPlotScales{};
        HatchColor = 0x00A0A0A0;
        PlotBackColor = 0x00F0F0F0;
        PlotBorderColor = 0x00FFFFFF;
        PlotShadowColor = 0x00808080;
        LoadDefaultDesign();
        AnaBlock->PointCount = 201;
        AnaBlock->MarkerFreq[0] = -1;
        ASSERT_TRUE(SweepCircuit());
        AnaBlock->AnalysisValid = 1;
    }

    QImage Draw(int kind)
    {
        AnaBlock->PlotKind = kind;
        TPlot plot;
        plot.resize(1050, 800);
        QImage image = plot.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // CORVANE_PLOT_PNG=folder keeps the pictures for a look.
        if (const char* folder = std::getenv("CORVANE_PLOT_PNG"))
            image.save(QString::fromUtf8(folder) + "/plot-kind" + QString::number(kind) + ".png");
        return image;
    }

    // True when a pixel of the colour lies within `radius` pixels of page point (x, y).
    static bool ColourNear(const QImage& image, const ScreenPoint& at, const QColor& colour, int radius)
    {
        const int px = at.x / 10;
        const int py = at.y / 10;
        for (int y = py - radius; y <= py + radius; ++y)
            for (int x = px - radius; x <= px + radius; ++x)
                if (image.valid(x, y) && image.pixelColor(x, y) == colour)
                    return true;
        return false;
    }
};

TEST_F(PlotDrawing, PassBandReachesNearZeroDbAtTheCentre)
{
    const QImage image = Draw(PlotReturnLoss);
    const int centre = NearestPointIndex(1.88e9);
    const TraceRecord& s21 = AnaBlock->Trace[4];
    ASSERT_EQ(s21.TraceGrid, TraceGridCode::Attenuation);
    // With its finite Q's the filter loses a little over 2 dB at the centre, inside
    // its 3 dB band and within half a dB of the pass band's top.
    EXPECT_GT(s21.Values[centre], -3.0);
    EXPECT_GT(s21.Values[centre] - TraceMaximum(s21), -0.5);
    // Drawn against its own maximum (Auto): 0 dB on the top line; here within a tenth
    // of a division of it.
    EXPECT_LE(s21.ScreenPoints[centre].y - GridBoxLayout.top, 74);
    EXPECT_TRUE(ColourNear(image, s21.ScreenPoints[centre], QColor(255, 0, 0), 2));
    // Far outside the band the attenuation reaches the bottom of the 100 dB grid.
    EXPECT_GT(s21.ScreenPoints[1].y, GridBoxLayout.top + 5 * 737);
    // The return loss dips at the centre; S22 (maroon) covers S11 (blue) of the
    // symmetric filter.
    const TraceRecord& s11 = AnaBlock->Trace[2];
    EXPECT_GT(s11.ScreenPoints[centre].y, GridBoxLayout.top + 2 * 737);
    EXPECT_TRUE(ColourNear(image, s11.ScreenPoints[centre], QColor(128, 0, 0), 2));
}

// Two-port defaults, bandwidth level 3 dB (the design's cut-off level, taken as the
// default markers are set): the legend column reads top down in trace order; the
// S22 return-loss trace adds no line.
TEST_F(PlotDrawing, ReturnLossLegendOfTheDefaults)
{
    AnaBlock->PlotKind = PlotReturnLoss;
    TPlot plot;
    std::vector<DrawnText> texts;
    plot.TextLog = &texts;
    plot.resize(1050, 800);
    plot.grab();
    std::vector<std::string> legend;
    for (const DrawnText& t : texts)
        if (t.x == TraceLegendX)
            legend.push_back(t.text);
    ASSERT_EQ(legend.size(), 5u);
    EXPECT_EQ(legend[0], "Ret Loss: 5  dB/div");
    EXPECT_EQ(legend[1], " Ref:(S11) 0     dB");
    EXPECT_EQ(legend[2], "Atten: 10 dB/div");
    EXPECT_EQ(legend[3], FormatText(" Ref:(S21) %-6.3gdB", TruncateTo4Decimals(TraceMaximum(AnaBlock->Trace[4]))));
    EXPECT_EQ(legend[4].rfind(" 3  dB BW:", 0), 0u) << legend[4];
    EXPECT_EQ(legend[4].substr(legend[4].size() - 3), "MHz");
}

TEST_F(PlotDrawing, PhaseAndDelayStayOnTheGrid)
{
    const QImage image = Draw(PlotPhaseDelay);
    const TraceRecord& delay = AnaBlock->Trace[6];
    const int centre = NearestPointIndex(1.88e9);
    EXPECT_GT(delay.Values[centre], 1e-9); // a narrow band-pass delays by nanoseconds
    for (int i = 1; i <= 201; ++i) {
        EXPECT_GE(delay.ScreenPoints[i].y, GridBoxLayout.top);
        EXPECT_LE(delay.ScreenPoints[i].y, GridBoxLayout.bottom);
    }
    EXPECT_TRUE(ColourNear(image, delay.ScreenPoints[centre], QColor(0, 128, 0), 2));
}

TEST_F(PlotDrawing, SmithLocusStaysInsideTheUnitCircle)
{
    const QImage image = Draw(PlotSmith);
    const PagePoint c = SmithCentre(GridBoxLayout);
    for (int t : {7, 8}) {
        const TraceRecord& trace = AnaBlock->Trace[t];
        ASSERT_EQ(trace.TraceGrid, TraceGridCode::Smith);
        for (int i = 1; i <= 201; ++i) {
            const double u = (trace.ScreenPoints[i].x - c.x) / (0.5 * GridBoxLayout.Width());
            const double v = (c.y - trace.ScreenPoints[i].y) / (0.5 * GridBoxLayout.Height());
            EXPECT_LE(std::hypot(u, v), 1.0005) << "trace " << t << " point " << i;
        }
    }
    // At the centre frequency the input is nearly matched: S11 near the chart's middle.
    const ScreenPoint mid = AnaBlock->Trace[7].ScreenPoints[NearestPointIndex(1.88e9)];
    EXPECT_LT(std::hypot(mid.x - c.x, mid.y - c.y), 1000);
    // S22 (green) of the symmetric filter is drawn over S11 (red).
    EXPECT_TRUE(ColourNear(image, mid, QColor(0, 128, 0), 2));
}

// The window promises Qt to paint every pixel it covers (it is opaque): the hatch's
// gaps too, else they show whatever the memory held, which differs from run to run.
TEST_F(PlotDrawing, EveryPixelOfTheWindowIsPainted)
{
    const QColor unpainted(255, 0, 255);
    for (const int kind : {PlotReturnLoss, PlotPhaseDelay, PlotSmith}) {
        SCOPED_TRACE(kind);
        AnaBlock->PlotKind = kind;
        TPlot plot;
        plot.resize(400, 300);
        QImage image(plot.size(), QImage::Format_RGB32);
        image.fill(unpainted);
        plot.render(&image);
        int left = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                left += image.pixelColor(x, y) == unpainted;
        EXPECT_EQ(left, 0);
    }
}

// The legend column is a fifth of the window's width while the legend's text height
// follows the window's height: at the first size and in a tall window that vertical
// tiling makes, the Smith chart's marker lines ("S11: 0.2697,12.94i Ohm") end inside
// the column instead of running off the window's right edge.
TEST_F(PlotDrawing, SmithLegendEndsInsideItsColumn)
{
    AnaBlock->PlotKind = PlotSmith;
    for (const QSize size : {QSize(531, 402), QSize(400, 800)}) {
        SCOPED_TRACE(size.width());
        TPlot plot;
        plot.resize(size);
        std::vector<DrawnText> texts;
        plot.TextLog = &texts;
        const QImage image = plot.grab().toImage().convertToFormat(QImage::Format_RGB32);
        size_t longest = 0;
        for (const DrawnText& text : texts)
            if (text.x >= SideBoxLayout.left)
                longest = std::max(longest, text.text.size());
        ASSERT_GE(longest, 20u) << "marker lines in the legend";
        // Coloured ink (trace colours, not the grey rims and hatch) in the legend column
        // and beyond its right edge.
        const auto coloured = [&image](int left, int right, int top, int bottom) {
            int n = 0;
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x) {
                    const QColor c = image.pixelColor(x, y);
                    n += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 90;
                }
            return n;
        };
        const int w = image.width();
        const int columnLeft = SideBoxLayout.left * w / PlotPageWidth;
        const int columnRight = SideBoxLayout.right * w / PlotPageWidth;
        const int top = SideBoxLayout.top * image.height() / PlotPageHeight;
        const int bottom = SideBoxLayout.bottom * image.height() / PlotPageHeight;
        EXPECT_GT(coloured(columnLeft, columnRight, top, bottom), 200);
        EXPECT_EQ(coloured(columnRight - 1, w, top, bottom), 0);
    }
}

// A high-DPI display (pixel ratio 1.5) and the shapes the two tilings give: a strip the
// full width of the frame and a column its full height. Every text of the page is
// read back from what was painted: it stands inside its own panel (legend column,
// footer, plot area; a footer too low for readable text takes room from the page),
// is at least 8 pixels high, has ink where it says it stands and meets no other text.
TEST_F(PlotDrawing, TextsStayReadableAtAnyScaleAndTiling)
{
    struct Shape {
        QSize size;
        double pixelRatio;
    };
    const Shape shapes[] = {{{531, 402}, 1.5}, {{1500, 300}, 1.0}, {{1500, 300}, 1.5}, {{1500, 150}, 1.5},
                            {{300, 850}, 1.0}, {{300, 850}, 1.5}};
    for (const int kind : {PlotReturnLoss, PlotPhaseDelay, PlotSmith}) {
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(::testing::Message() << "kind " << kind << ", " << shape.size.width() << " x "
                                            << shape.size.height() << " at " << shape.pixelRatio);
            AnaBlock->PlotKind = kind;
            PlotScales() = RectPlotScales{};
            TPlot plot;
            plot.resize(shape.size);
            std::vector<DrawnText> texts;
            plot.TextLog = &texts;
            QImage image((QSizeF(shape.size) * shape.pixelRatio).toSize(), QImage::Format_RGB32);
            image.setDevicePixelRatio(shape.pixelRatio);
            image.fill(Qt::white);
            plot.render(&image);
            if (const char* folder = std::getenv("CORVANE_PLOT_PNG"))
                image.save(QString::fromUtf8(folder) + QString("/plot-kind%1-%2x%3-%4.png")
                                                           .arg(kind)
                                                           .arg(shape.size.width())
                                                           .arg(shape.size.height())
                                                           .arg(shape.pixelRatio));
            // Where the page stands: shortened in a low window, its footer box below it.
            const PlotPageFit fit = FitPlotPage({0, 0, shape.size.width(), shape.size.height()});
            const double w = shape.size.width();
            const double h = fit.page.bottom - fit.page.top;
            const auto onWindow = [&](const PageBox& box) {
                return QRectF(box.left * w / PlotPageWidth, box.top * h / PlotPageHeight,
                              box.Width() * w / PlotPageWidth, box.Height() * h / PlotPageHeight);
            };
            const QRectF legend = onWindow(SideBoxLayout);
            const QRectF footer = onWindow(fit.footer);
            const QRectF plotArea = onWindow(PlotBoxLayout);
            EXPECT_LE(footer.bottom(), shape.size.height());
            EXPECT_GE(footer.top(), plotArea.bottom());
            int legendLines = 0;
            int footerTexts = 0;
            int markerNumbers = 0;
            for (size_t i = 0; i < texts.size(); ++i) {
                const DrawnText& text = texts[i];
                SCOPED_TRACE(text.text);
                const bool inLegend = text.x >= SideBoxLayout.left && text.y < SideBoxLayout.bottom;
                const bool inFooter = text.y >= fit.footer.top;
                const QRectF& panel = inLegend ? legend : inFooter ? footer : plotArea;
                legendLines += inLegend;
                footerTexts += inFooter;
                markerNumbers += !inLegend && !inFooter && text.text.size() == 1;
                EXPECT_TRUE(panel.adjusted(-0.5, -0.5, 0.5, 0.5).contains(text.box)) << text.box.x() << ","
                                                                                      << text.box.y();
                EXPECT_GE(text.box.height(), 8.0);
                // Ink of a text: pixels well away from the pale panel background.
                int ink = 0;
                const QRect pixels(QPointF(text.box.topLeft() * shape.pixelRatio).toPoint(),
                                   QPointF(text.box.bottomRight() * shape.pixelRatio).toPoint());
                for (int y = pixels.top(); y <= pixels.bottom(); ++y)
                    for (int x = pixels.left(); x <= pixels.right(); ++x)
                        ink += image.valid(x, y) && qGray(image.pixel(x, y)) < 160;
                EXPECT_GE(ink, 4);
                for (size_t j = i + 1; j < texts.size(); ++j) {
                    const QRectF a = text.box.adjusted(0.5, 0.5, -0.5, -0.5);
                    EXPECT_FALSE(a.intersects(texts[j].box.adjusted(0.5, 0.5, -0.5, -0.5))) << texts[j].text;
                }
            }
            EXPECT_GE(legendLines, 3);
            EXPECT_GE(footerTexts, 2); // a strip of five stacked windows too
            EXPECT_GE(markerNumbers, 5);
        }
    }
}

// What a window shows of its page: every text drawn, in the order drawn.
std::vector<DrawnText> ShownTexts(int kind, QSize size, double pixelRatio)
{
    AnaBlock->PlotKind = kind;
    PlotScales() = RectPlotScales{};
    TPlot plot;
    plot.resize(size);
    std::vector<DrawnText> texts;
    plot.TextLog = &texts;
    QImage image((QSizeF(size) * pixelRatio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(pixelRatio);
    plot.render(&image);
    return texts;
}

// The legend column's texts run together without their spaces: what a reader gets
// from it, however its lines are broken.
std::string LegendReading(const std::vector<DrawnText>& texts)
{
    std::string reading;
    for (const DrawnText& text : texts)
        if (text.x >= SideBoxLayout.left && text.y < SideBoxLayout.bottom)
            for (const char c : text.text)
                if (c != ' ')
                    reading += c;
    return reading;
}

// The windows as the two tilings leave them with the three plots and the schematic
// open in the frame on a 1600 x 1000 screen, at display scales 1 and 1.5 (client
// sizes in logical pixels, read on that screen, and a little lower): side by side (Tile Vertically, which
// opening a file set gives) and stacked (Tile Horizontally). With the five markers
// on, no number is cut: no text drawn ends in an ellipsis, every text is of a readable
// size and meets no other, and the legend column reads exactly as in a large window,
// every marker's lines included; a strip too low for them all at a readable size
// shows whole entries from the top, a marker with all its readouts or not at all.
TEST_F(PlotDrawing, TiledWindowsShowEveryNumberWhole)
{
    struct Shape {
        QSize size;
        double pixelRatio;
    };
    const Shape shapes[] = {{{392, 894}, 1.0}, {{259, 559}, 1.5}, {{1592, 205}, 1.0}, {{1059, 121}, 1.5}, {{1059, 96}, 1.5}};
    for (const int kind : {PlotReturnLoss, PlotPhaseDelay, PlotSmith}) {
        const std::string whole = LegendReading(ShownTexts(kind, {2100, 1600}, 1.0));
        for (int m = 1; m <= 5; ++m)
            ASSERT_NE(whole.find("Mkr" + std::to_string(m)), std::string::npos) << "kind " << kind;
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(::testing::Message() << "kind " << kind << ", " << shape.size.width() << " x "
                                            << shape.size.height() << " at " << shape.pixelRatio);
            const std::vector<DrawnText> texts = ShownTexts(kind, shape.size, shape.pixelRatio);
            for (size_t i = 0; i < texts.size(); ++i) {
                const DrawnText& text = texts[i];
                EXPECT_EQ(text.text.find("\u2026"), std::string::npos) << text.text;
                EXPECT_EQ(text.text.find("..."), std::string::npos) << text.text;
                EXPECT_GE(text.box.height(), MinTextPixels - 1) << text.text; // hinting rounds the cell down
                for (size_t j = i + 1; j < texts.size(); ++j)
                    EXPECT_FALSE(text.box.adjusted(0.5, 0.5, -0.5, -0.5).intersects(texts[j].box.adjusted(0.5, 0.5, -0.5, -0.5)))
                        << text.text << " meets " << texts[j].text;
            }
            const std::string reading = LegendReading(texts);
            if (shape.size.height() >= 120) {
                EXPECT_EQ(reading, whole);
            } else {
                // Too low for every line at a readable size: whole entries from the
                // top, on to the third marker with all its readouts at least, the rest
                // left out.
                EXPECT_EQ(whole.substr(0, reading.size()), reading);
                const size_t fourth = whole.find("Mkr4");
                EXPECT_GE(reading.size(), fourth) << reading;
            }
        }
    }
}

// An old analysis is not shown: the notice stands in the window's own font.
TEST_F(PlotDrawing, NotValidNoticeInTheWindowsFont)
{
    AnaBlock->AnalysisValid = 0;
    AnaBlock->PlotKind = PlotReturnLoss;
    for (const QSize size : {QSize(531, 402), QSize(1500, 150)}) {
        TPlot plot;
        plot.resize(size);
        std::vector<DrawnText> texts;
        plot.TextLog = &texts;
        QImage image(size, QImage::Format_RGB32);
        plot.render(&image);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, PlotNotValidText);
        EXPECT_NEAR(texts[0].box.height(), QFontMetricsF(plot.font()).height(), 0.5);
    }
}

} // namespace
} // namespace corvane
