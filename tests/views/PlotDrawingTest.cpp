#include <QFontMetricsF>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "design/DefaultDesign.h"
#include "design/forms/Helpers.h"
#include "circuit/Sweep.h"
#include "support/DesignState.h"
#include "support/LoggedRender.h"
#include "support/PaintedText.h"
#include "support/SeededDraw.h"
#include "views/PlotMapping.h"
#include "views/RectPlot.h"
#include "views/forms/AnalysisPlotWindow.h"

namespace corvane {
namespace {

using testing::DesignStateTest;
using testing::PaintedString;
using testing::PaintedTextDevice;
using testing::SeededDraw;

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
// full width of the frame (down to the 50 pixels of eight result windows stacked on a
// 1600 x 1000 screen at scale 1.5) and a column its full height. Every text of the page is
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
                            {{300, 850}, 1.0}, {{300, 850}, 1.5}, {{1059, 50}, 1.5}};
    for (const int kind : {PlotReturnLoss, PlotPhaseDelay, PlotSmith}) {
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(::testing::Message() << "kind " << kind << ", " << shape.size.width() << " x "
                                            << shape.size.height() << " at " << shape.pixelRatio);
            AnaBlock->PlotKind = kind;
            PlotScales() = RectPlotScales{};
            TPlot plot;
            std::vector<DrawnText> texts;
            const QImage image = testing::RenderLogged(plot, shape.size, shape.pixelRatio, texts);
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
    std::vector<DrawnText> texts;
    testing::RenderLogged(plot, size, pixelRatio, texts);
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
// shows whole entries from the top, a marker with all its readouts in one column or
// not at all (`markers` the least number of markers such a strip shows whole).
TEST_F(PlotDrawing, TiledWindowsShowEveryNumberWhole)
{
    struct Shape {
        QSize size;
        double pixelRatio;
        int markers;
    };
    const Shape shapes[] = {{{392, 894}, 1.0, 5},
                            {{259, 559}, 1.5, 5},
                            {{1592, 205}, 1.0, 5},
                            {{1059, 121}, 1.5, 4},
                            {{1059, 96}, 1.5, 2}};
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
            if (shape.markers == 5) {
                EXPECT_EQ(reading, whole);
            } else {
                // Too low for every line at a readable size: whole entries from the
                // top, on to the last marker that fits whole in a column, the rest
                // left out.
                EXPECT_EQ(whole.substr(0, reading.size()), reading);
                const size_t next = whole.find("Mkr" + std::to_string(shape.markers + 1));
                EXPECT_GE(reading.size(), next) << reading;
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

struct Tile {
    int kind;
    QSize size; // logical pixels
    double pixelRatio; // the display's scale
};

std::string Name(const Tile& tile)
{
    std::ostringstream s;
    s << "kind " << tile.kind << ", " << tile.size.width() << " x " << tile.size.height() << " at " << tile.pixelRatio;
    return s.str();
}

// The legend column of a window as painted: its strings column by column, top down,
// and the column's right edge (logical pixels).
struct PaintedColumn {
    std::vector<PaintedString> lines;
    double right = 0;
    std::vector<int> columnOf; // the legend column of each line, from 0
};

PaintedColumn PaintedLegend(TPlot& plot, const Tile& tile)
{
    PlotScales() = RectPlotScales{};
    plot.resize(tile.size);
    PaintedTextDevice device(tile.size, tile.pixelRatio);
    plot.render(&device);
    // The page is mapped onto the window, shortened where the window is too low for a
    // readable footer; the legend column is the side box of that page.
    const DeviceRect page = FitPlotPage({0, 0, tile.size.width(), tile.size.height()}).page;
    const double perUnitX = double(page.right - page.left) / PlotPageWidth;
    const double perUnitY = double(page.bottom - page.top) / PlotPageHeight;
    const double left = SideBoxLayout.left * perUnitX;
    const double bottom = SideBoxLayout.bottom * perUnitY;
    PaintedColumn column{{}, SideBoxLayout.right * perUnitX, {}};
    std::vector<PaintedString> lines;
    for (const PaintedString& s : device.Strings())
        if (s.baseline.x() >= left - 0.5 && s.baseline.y() - s.ascent < bottom)
            lines.push_back(s);
    // A string more than an eighth of the column right of a column's first starts the
    // next column (columns are at least a quarter of the box wide, indents far less).
    std::sort(lines.begin(), lines.end(),
              [](const PaintedString& a, const PaintedString& b) { return a.baseline.x() < b.baseline.x(); });
    const double columnStep = SideBoxLayout.Width() * perUnitX / 8;
    std::vector<std::pair<int, size_t>> order;
    int index = 0;
    double start = lines.empty() ? 0 : lines.front().baseline.x();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].baseline.x() > start + columnStep) {
            ++index;
            start = lines[i].baseline.x();
        }
        order.emplace_back(index, i);
    }
    std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : lines[a.second].baseline.y() < lines[b.second].baseline.y();
    });
    for (const auto& [c, i] : order) {
        column.lines.push_back(lines[i]);
        column.columnOf.push_back(c);
    }
    return column;
}

std::string WithoutSpaces(const QString& text)
{
    std::string s;
    for (const char c : text.toStdString())
        if (c != ' ')
            s += c;
    return s;
}

// Whether the shown lines read whole entries of the reference (one entry a line), in
// its order, some left out, each in its own colour; a marker shown with every readout
// of it or not at all. Empty when they do, else what is wrong.
std::string ReadingFault(const std::vector<PaintedString>& reference, const std::vector<PaintedString>& shown)
{
    std::ostringstream fault;
    size_t line = 0;
    std::vector<bool> read(reference.size(), false);
    for (size_t e = 0; e < reference.size() && line < shown.size(); ++e) {
        const std::string entry = WithoutSpaces(reference[e].text);
        std::string joined;
        size_t end = line;
        while (end < shown.size() && joined.size() < entry.size() && shown[end].color == reference[e].color) {
            joined += WithoutSpaces(shown[end].text);
            ++end;
        }
        if (joined != entry)
            continue; // left out
        read[e] = true;
        line = end;
    }
    // A marker: its header ("Mkr...") and the readouts up to the next header.
    for (size_t header = 0; header < reference.size(); ++header) {
        if (reference[header].text.startsWith("Mkr")) {
            size_t end = header + 1;
            while (end < reference.size() && !reference[end].text.startsWith("Mkr"))
                ++end;
            const auto shownCount = std::count(read.begin() + long(header), read.begin() + long(end), true);
            if (shownCount != 0 && size_t(shownCount) != end - header)
                fault << "\"" << reference[header].text.toStdString() << "\" shows " << shownCount << " of its "
                      << end - header << " lines; ";
        }
    }
    if (line < shown.size()) {
        fault << "not whole entries:";
        for (size_t k = line; k < shown.size(); ++k)
            fault << " [" << shown[k].text.toStdString() << "]";
    }
    return fault.str();
}

// Every line inside the column, at least of the readable size, meeting no other line.
std::string PlacementFault(const PaintedColumn& column)
{
    std::ostringstream fault;
    const auto box = [](const PaintedString& s) {
        return QRectF(s.baseline.x(), s.baseline.y() - s.ascent, s.width, s.ascent + s.descent);
    };
    for (size_t i = 0; i < column.lines.size(); ++i) {
        const PaintedString& s = column.lines[i];
        if (box(s).right() > column.right + 0.5)
            fault << "[" << s.text.toStdString() << "] ends at " << box(s).right() << " past " << column.right << "; ";
        if (box(s).height() < MinTextPixels - 1) // hinting rounds the cell down
            fault << "[" << s.text.toStdString() << "] " << box(s).height() << " px high; ";
        for (size_t j = i + 1; j < column.lines.size(); ++j)
            if (box(s).adjusted(0.5, 0.5, -0.5, -0.5).intersects(box(column.lines[j]).adjusted(0.5, 0.5, -0.5, -0.5)))
                fault << "[" << s.text.toStdString() << "] meets [" << column.lines[j].text.toStdString() << "]; ";
    }
    return fault.str();
}

// A marker's header and its readouts (the lines up to the next header) read down one
// column: a header at the foot of one column with its readouts at the head of the
// next reads as a marker without values.
std::string SplitMarkerFault(const PaintedColumn& column)
{
    std::ostringstream fault;
    for (size_t header = 0; header < column.lines.size(); ++header) {
        if (!column.lines[header].text.startsWith("Mkr"))
            continue;
        for (size_t k = header + 1; k < column.lines.size() && !column.lines[k].text.startsWith("Mkr"); ++k)
            if (column.columnOf[k] != column.columnOf[header]) {
                fault << "\"" << column.lines[header].text.toStdString() << "\" in column "
                      << column.columnOf[header] << ", its [" << column.lines[k].text.toStdString() << "] in column "
                      << column.columnOf[k] << "; ";
                break;
            }
    }
    return fault.str();
}

std::string Listing(const std::vector<PaintedString>& lines)
{
    std::ostringstream s;
    for (const PaintedString& l : lines)
        s << "  [" << l.text.toStdString() << "] at " << l.baseline.x() << "," << l.baseline.y() << "\n";
    return s.str();
}

// The built-in design swept as above, its five default markers on; a plot window of
// each kind, and what each reads in a large window, where every entry stands on a
// line of its own.
class LegendTiling : public PlotDrawing {
protected:
    static constexpr std::array<int, 3> Kinds{PlotReturnLoss, PlotPhaseDelay, PlotSmith};

    void SetUp() override
    {
        PlotDrawing::SetUp();
        for (const int kind : Kinds) {
            AnaBlock->PlotKind = kind;
            windows_[size_t(kind)] = std::make_unique<TPlot>();
            references_[size_t(kind)] = PaintedLegend(*windows_[size_t(kind)], {kind, {2100, 1600}, 1.0}).lines;
        }
    }

    PaintedColumn Painted(const Tile& tile) { return PaintedLegend(*windows_[size_t(tile.kind)], tile); }
    const std::vector<PaintedString>& Reference(int kind) const { return references_[size_t(kind)]; }

    // Both faults of a tile; empty when it shows whole entries well placed.
    std::string Fault(const Tile& tile)
    {
        const PaintedColumn column = Painted(tile);
        std::string fault =
            ReadingFault(Reference(tile.kind), column.lines) + PlacementFault(column) + SplitMarkerFault(column);
        if (!fault.empty())
            fault = Name(tile) + ": " + fault + "\n" + Listing(column.lines);
        return fault;
    }

    struct Sample {
        int tiles = 0;
        int faults = 0;
        int complete = 0; // tiles showing every entry of the large window
    };
    Sample SweepTiles(unsigned seed, int count)
    {
        SeededDraw draw(seed);
        Sample sample;
        for (int i = 0; i < count; ++i) {
            const Tile tile{Kinds[size_t(i % 3)],
                            {static_cast<int>(draw.LogUniform(160, 1600)), static_cast<int>(draw.LogUniform(90, 1000))},
                            (i / 3) % 2 == 0 ? 1.0 : 1.5};
            const PaintedColumn column = Painted(tile);
            const std::string fault =
                ReadingFault(Reference(tile.kind), column.lines) + PlacementFault(column) + SplitMarkerFault(column);
            ++sample.tiles;
            sample.complete += column.lines.size() == Reference(tile.kind).size();
            if (!fault.empty() && ++sample.faults <= 5)
                ADD_FAILURE() << Name(tile) << ": " << fault << "\n" << Listing(column.lines);
        }
        return sample;
    }

private:
    std::array<std::unique_ptr<TPlot>, 4> windows_;
    std::array<std::vector<PaintedString>, 4> references_;
};

TEST_F(LegendTiling, LargeWindowReadsEveryEntry)
{
    for (const int kind : Kinds) {
        std::string reading;
        for (const PaintedString& s : Reference(kind))
            reading += s.text.toStdString() + "|";
        for (int m = 1; m <= 5; ++m)
            EXPECT_NE(reading.find("Mkr" + std::to_string(m)), std::string::npos) << reading;
        EXPECT_EQ(PlacementFault(Painted({kind, {2100, 1600}, 1.0})), "");
    }
    // The Smith chart's readout of marker 3 at the centre, whole.
    std::string smith;
    for (const PaintedString& s : Reference(PlotSmith))
        smith += s.text.toStdString() + "|";
    EXPECT_NE(smith.find(" S11: 48.24,-0.1341i Ohm|"), std::string::npos) << smith;
}

// Windows where a legend entry lost a later line, its number or its marker's header:
// the Smith chart four windows side by side at scale 1.5 and 220 pixels wide; the
// return loss window narrow, low, at the size it opens with on a scaled display, and
// the strips of Tile Horizontally with four windows open at scale 1.5.
TEST_F(LegendTiling, ReportedTilesShowWholeEntries)
{
    const Tile tiles[] = {{PlotSmith, {240, 560}, 1.5},      {PlotSmith, {220, 450}, 1.0},
                          {PlotSmith, {220, 680}, 1.0},      {PlotSmith, {220, 900}, 1.0},
                          {PlotReturnLoss, {160, 300}, 1.0}, {PlotReturnLoss, {259, 96}, 1.0},
                          {PlotReturnLoss, {259, 200}, 1.0}, {PlotReturnLoss, {259, 300}, 1.0},
                          {PlotReturnLoss, {450, 121}, 1.0}, {PlotReturnLoss, {531, 121}, 1.5},
                          {PlotReturnLoss, {1059, 117}, 1.5}, {PlotPhaseDelay, {1059, 117}, 1.5},
                          {PlotSmith, {1059, 117}, 1.5},     {PlotReturnLoss, {1059, 114}, 1.5},
                          {PlotPhaseDelay, {1059, 114}, 1.5}, {PlotSmith, {1059, 114}, 1.5},
                          {PlotReturnLoss, {1059, 110}, 1.5}, {PlotSmith, {1059, 110}, 1.5}};
    for (const Tile& tile : tiles)
        EXPECT_EQ(Fault(tile), "");
}

// Tile Horizontally with four windows on a 1920 x 1080 screen at scale 1.5: strips
// about 1280 logical pixels wide whose legends run into several columns; no marker's
// header stands at the foot of one column with its readouts in the next.
TEST_F(LegendTiling, FourStripsOnAScaledFullHdScreenKeepEachMarkerInOneColumn)
{
    for (const int kind : Kinds)
        for (const int height : {96, 110, 121, 132, 145, 160, 175, 190, 210})
            for (const int width : {1270, 1278})
                EXPECT_EQ(Fault({kind, {width, height}, 1.5}), "");
}

// Tiles drawn at random, seeded, over every plot kind at scales 1 and 1.5, from 160 x 90
// up to a 1600 x 1000 screen, most of them small: each shows whole entries, well placed.
TEST_F(LegendTiling, SeededTilesShowWholeEntries)
{
    const Sample sample = SweepTiles(61, 1002);
    EXPECT_EQ(sample.faults, 0);
}

// The same over many more tiles, run by hand: prints how many show every entry.
TEST_F(LegendTiling, DISABLED_ManySeededTilesShowWholeEntries)
{
    const Sample sample = SweepTiles(6100, 30000);
    std::cout << sample.tiles << " tiles, " << sample.faults << " with a fault, " << sample.complete
              << " showing every entry\n";
    EXPECT_EQ(sample.faults, 0);
}

} // namespace
} // namespace corvane
