#pragma once
// Drawing on the logical plot page: the mapping of the 10500 x 8000 page onto a
// window or a sheet of paper, and a canvas that draws lines and text in page units
// with the colours of the screen (colour set and palette) or of paper (white).

#include <QColor>
#include <QFont>
#include <QPen>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "views/PlotMath.h"

class QPainter;

namespace corvane {

// A device rectangle with exclusive right and bottom, as the client area and the
// printable page are given.
struct DeviceRect {
    int left;
    int top;
    int right;
    int bottom;
};

// Maps the logical page onto the rectangle, stretched independently in x and y; the
// first logical x lands on device x 0 and the first logical y on the rectangle's top.
void SetPlotMapping(QPainter& canvas, const DeviceRect& rect);

// Where the page goes in a window: over the whole rectangle, unless the frequency
// footer would be too low there for a line of readable text. Then the page is drawn a
// little shorter and the footer box below the plot box takes the height that line needs.
struct PlotPageFit {
    DeviceRect page; // the rectangle the page is mapped onto
    PageBox footer;  // the footer box, in page units (beyond the page's foot when moved)
};
PlotPageFit FitPlotPage(const DeviceRect& rect);

// Page units to the painter's own pixels (logical pixels on a scaled display), where
// it draws after resetTransform().
QTransform PageToPainterPixels(QPainter& painter);

// Where text stands against its anchor point.
enum class TextAlign { Left, Centre, Right };
enum class TextSide { Below, Above }; // text below the point (its top there) or above it

// No plot text is set smaller than this many pixels (of the painter's coordinates).
inline constexpr int MinTextPixels = 9;

// Every piece of text a canvas drew, for whoever wants to read the page back.
struct DrawnText {
    int x;
    int y;
    std::string text; // as drawn
    QColor color;
    QRectF box; // where it stands, in the painter's own (logical pixel) coordinates
};

// A unit name of the display units (a fixed field that need not be terminated).
template <size_t N>
std::string UnitText(const char (&unit)[N])
{
    size_t n = 0;
    while (n < N && unit[n] != '\0')
        ++n;
    return std::string(unit, n);
}

// Formats like printf into a std::string.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

class PlotCanvas {
public:
    // onScreen: colours of the colour set, else black on white paper.
    PlotCanvas(QPainter& painter, bool onScreen);

    QPainter& Painter() { return painter_; }
    bool OnScreen() const { return onScreen_; }

    // The plot background (PlotBackColor on screen, white on paper) and the ink drawn
    // on it where a plot draws black: black, or white on a dark screen background.
    QColor Back() const { return back_; }
    QColor Ink() const { return ink_; }
    // A trace colour (0x00BBGGRR) as drawn; black traces take the ink.
    QColor TraceColor(uint32_t color) const;

    void SetPen(const QColor& color);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Line(int x1, int y1, int x2, int y2);
    // Ellipse in the box, filled and outlined with the pen.
    void Ellipse(const PageBox& box, const QColor& fill);
    // One-unit frame around the box in the colour.
    void FrameRect(const PageBox& box, const QColor& color);
    // Plain outline of the box in the pen's colour.
    void Rectangle(const PageBox& box);

    // Text of the given cell height in page units, standing at (x, y) in the pen's colour.
    void SetTextHeight(int height) { textHeight_ = height; }
    void Text(int x, int y, std::string_view text, TextAlign align = TextAlign::Left, TextSide side = TextSide::Below);
    // Left-aligned text below (x, y) that must end by `right`: a line too long for its
    // room is set in a smaller size of the same font, so nothing is cut at a box edge.
    void FittedText(int x, int y, std::string_view text, int right);
    // Text standing in the span left..right at its left end, centre or right end, set
    // smaller where it is longer than the span, so that neighbours in their own spans
    // never run into each other. Given `within`, text that does not fit its height at a
    // readable size is left out.
    void SpanText(int left, int right, int y, std::string_view text, TextAlign align,
                  TextSide side = TextSide::Below, const PageBox* within = nullptr);
    // Three texts across `strip` below y, one to each third: left-aligned `inset` from
    // its left end, centred on `centreX`, right-aligned `inset` from its right end. Set
    // smaller in a narrow strip rather than run into each other, left out where the
    // strip is too low for them.
    void ThirdsText(const PageBox& strip, int y, int inset, int centreX, std::string_view left,
                    std::string_view centre, std::string_view right);
    // Width in the painter's pixels of a text set at the current height.
    double TextWidth(std::string_view text) const;
    // A marker's number near (x, y), `reach` page units off the mark, inside `within`
    // where it meets no text drawn so far.
    void MarkerLabel(int x, int y, int reach, std::string_view text, const PageBox& within);
    // A notice in the given (window's) font, centred on (x, y).
    void Notice(int x, int y, std::string_view text, const QFont& font);
    // Painter pixels per page unit across and down, as the page is mapped now.
    double PixelsPerUnitX() const;
    double PixelsPerUnitY() const;

    // The legend column: entries are gathered (LegendLine 0 starts anew) and drawn by
    // FinishLegend, lines 180 units apart (further where that is below the readable
    // size), all in one size, each inside the column. Where the column is too short for
    // them all, they flow on into further columns across the box; an entry too long for
    // its width goes on over more lines. An entry is drawn whole or left out whole,
    // never in part; a heading's entries (a marker and its readouts) go with it, and
    // where the room ends the rest is left out from the first heading that no longer
    // fits whole.
    enum class LegendRole { Entry, Heading };
    int LegendLine = 0;
    void Legend(int x, std::string_view text, const QColor& color, LegendRole role = LegendRole::Entry);
    void FinishLegend();

    // The frequency footer's box as the page stands in the window.
    PageBox Footer = BottomBoxLayout;

    // Value per division of the A and B axes as last drawn.
    double ScaleA = 0;
    double ScaleB = 0;

    // When set, every text drawn is also appended here.
    std::vector<DrawnText>* TextLog = nullptr;

private:
    struct TextLayout {
        QString text; // as drawn: elided where the room is short, empty when nothing fits
        QFont font;
        QRectF box;
        double baseline = 0;
    };
    // `room` (page units) of 0: no limit.
    TextLayout LayOut(int x, int y, std::string_view text, TextAlign align, TextSide side, int room) const;
    void Paint(int x, int y, const TextLayout& layout);
    void DrawText(int x, int y, std::string_view text, TextAlign align, TextSide side, int room);

    struct LegendEntry {
        int indent; // from the column's left edge
        std::string text;
        QColor color;
        LegendRole role;
    };
    struct LegendFlow; // the legend set in one pitch and number of columns
    LegendFlow FlowLegend(int pitch, int columns) const;
    // The entry broken into lines, the first within `room` pixels and the others within
    // `laterRoom`, at the least readable size; none when a word is too long for a line.
    std::vector<std::string> BrokenToFit(std::string_view text, double room, double laterRoom) const;
    // The plot font whose ascent and descent fill `cell` pixels, and a text's width in it.
    const QFont& CellFont(int cell) const;
    double CellWidth(int cell, const std::string& text) const;
    // Further lines of a legend entry stand this far (page units) right of its first.
    int ContinuationIndent() const;

    QPainter& painter_;
    bool onScreen_;
    QColor back_;
    QColor ink_;
    QColor pen_;
    int penX_ = 0;
    int penY_ = 0;
    int textHeight_ = LegendLineHeight;
    std::vector<LegendEntry> legend_;
    std::vector<QRectF> placed_; // every text box drawn, in the painter's pixels
    // Measured once per paint: fonts by cell, widths by cell and text.
    mutable std::map<int, QFont> cellFonts_;
    mutable std::map<std::pair<int, std::string>, double> cellWidths_;
    // The pen lines are drawn with, made again only when its colour changes.
    const QPen& LinePen();
    QPen linePen_{Qt::NoPen};
};

} // namespace corvane
