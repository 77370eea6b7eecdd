#include "views/PlotMapping.h"

#include <QFont>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTransform>
#include <algorithm>
#include <array>
#include <optional>
#include <tuple>
#include <utility>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "design/Blocks.h"
#include "design/ColorSet.h"

namespace corvane {
namespace {

// Room kept between a legend line and the right edge of its column (the box's rim).
constexpr int LegendRightMargin = 40;
// A legend entry's further lines stand this much right of its first (page units),
// and at least this many pixels.
constexpr int LeastContinuationIndent = 60;
constexpr int ContinuationIndentPixels = 3;

// Lines about one screen pixel wide on any device (a printer's pixels are far smaller).
QPen PlotPen(const QColor& color, const QPaintDevice* device)
{
    QPen pen(color);
    pen.setCosmetic(true);
    const int dpi = device != nullptr ? device->logicalDpiY() : 96;
    pen.setWidth(std::max(1, dpi / 110));
    return pen;
}

// "Arial" of the plots: Liberation Sans has the same metrics.
QFont PlotFont(int cellPixels, const QPaintDevice* device)
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    const int target = std::max(1, cellPixels);
    font.setPixelSize(target);
    // Scale so that ascent + descent, not the em, fills the cell.
    const int cell = device != nullptr ? QFontMetrics(font, device).height() : QFontMetrics(font).height();
    if (cell > 0)
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(double(target) * target / cell))));
    return font;
}

} // namespace

void SetPlotMapping(QPainter& canvas, const DeviceRect& rect)
{
    canvas.setWindow(0, 0, PlotPageWidth, PlotPageHeight);
    canvas.setViewport(0, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

PlotPageFit FitPlotPage(const DeviceRect& rect)
{
    // A readable line, a pixel above it and the box's rims.
    constexpr int footerPixels = MinTextPixels + 3;
    const int height = rect.bottom - rect.top;
    const PlotPageFit whole{rect, BottomBoxLayout};
    if (height * BottomBoxLayout.Height() >= footerPixels * PlotPageHeight || height <= 2 * footerPixels)
        return whole;
    // The footer keeps its place under the plot box; what it needs below that comes
    // off the page's height.
    const double perUnit = double(height - footerPixels - 1) / BottomBoxLayout.top;
    PlotPageFit fit = whole;
    fit.page.bottom = rect.top + static_cast<int>(std::floor(PlotPageHeight * perUnit));
    fit.footer.bottom = BottomBoxLayout.top + static_cast<int>(std::ceil(footerPixels / perUnit));
    return fit;
}

QTransform PageToPainterPixels(QPainter& painter)
{
    const QTransform page = painter.combinedTransform();
    // What remains after a reset is the device's own pixel ratio: leave it out.
    painter.save();
    painter.resetTransform();
    const QTransform base = painter.combinedTransform();
    painter.restore();
    return page * base.inverted();
}

std::string FormatText(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

PlotCanvas::PlotCanvas(QPainter& painter, bool onScreen)
    : painter_(painter), onScreen_(onScreen), back_(onScreen ? ScreenColor(PlotBackColor) : QColor(Qt::white)),
      ink_(back_.lightnessF() < 0.5 ? QColor(Qt::white) : QColor(Qt::black)), pen_(ink_)
{
}

QColor PlotCanvas::TraceColor(uint32_t color) const { return color == 0 ? ink_ : ScreenColor(color); }

void PlotCanvas::SetPen(const QColor& color) { pen_ = color; }

void PlotCanvas::MoveTo(int x, int y)
{
    penX_ = x;
    penY_ = y;
}

void PlotCanvas::LineTo(int x, int y)
{
    Line(penX_, penY_, x, y);
    MoveTo(x, y);
}

const QPen& PlotCanvas::LinePen()
{
    if (linePen_.color() != pen_ || linePen_.style() == Qt::NoPen)
        linePen_ = PlotPen(pen_, painter_.device());
    return linePen_;
}

void PlotCanvas::Line(int x1, int y1, int x2, int y2)
{
    painter_.setPen(LinePen());
    painter_.drawLine(x1, y1, x2, y2);
}

void PlotCanvas::Ellipse(const PageBox& box, const QColor& fill)
{
    painter_.setPen(LinePen());
    painter_.setBrush(fill);
    painter_.drawEllipse(QRect(box.left, box.top, box.Width(), box.Height()));
    painter_.setBrush(Qt::NoBrush);
}

void PlotCanvas::FrameRect(const PageBox& box, const QColor& color)
{
    painter_.fillRect(box.left, box.top, box.Width(), 1, color);
    painter_.fillRect(box.left, box.bottom - 1, box.Width(), 1, color);
    painter_.fillRect(box.left, box.top, 1, box.Height(), color);
    painter_.fillRect(box.right - 1, box.top, 1, box.Height(), color);
}

void PlotCanvas::Rectangle(const PageBox& box)
{
    painter_.setPen(LinePen());
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(QRect(box.left, box.top, box.Width(), box.Height()));
}

void PlotCanvas::Text(int x, int y, std::string_view text, TextAlign align, TextSide side)
{
    DrawText(x, y, text, align, side, 0);
}

void PlotCanvas::FittedText(int x, int y, std::string_view text, int right)
{
    DrawText(x, y, text, TextAlign::Left, TextSide::Below, right > x ? right - x : 0);
}

void PlotCanvas::SpanText(int left, int right, int y, std::string_view text, TextAlign align, TextSide side,
                          const PageBox* within)
{
    if (right <= left)
        return;
    const int x = align == TextAlign::Left ? left : (align == TextAlign::Right ? right : left + (right - left) / 2);
    const TextLayout layout = LayOut(x, y, text, align, side, right - left);
    if (within != nullptr) {
        // A box too low for readable text goes without it.
        const QRectF bounds = PageToPainterPixels(painter_).mapRect(
            QRectF(within->left, within->top, within->Width(), within->Height()));
        if (layout.box.top() < bounds.top() - 0.5 || layout.box.bottom() > bounds.bottom() + 0.5)
            return;
    }
    Paint(x, y, layout);
}

void PlotCanvas::ThirdsText(const PageBox& strip, int y, int inset, int centreX, std::string_view left,
                            std::string_view centre, std::string_view right)
{
    const int third = strip.Width() / 3;
    constexpr int gap = 40;
    SpanText(strip.left + inset, strip.left + third - gap, y, left, TextAlign::Left, TextSide::Below, &strip);
    SpanText(centreX - third / 2 + gap, centreX + third / 2 - gap, y, centre, TextAlign::Centre, TextSide::Below,
             &strip);
    SpanText(strip.right - third + gap, strip.right - inset, y, right, TextAlign::Right, TextSide::Below, &strip);
}

double PlotCanvas::TextWidth(std::string_view text) const
{
    return LayOut(0, 0, text, TextAlign::Left, TextSide::Below, 0).box.width();
}

double PlotCanvas::PixelsPerUnitX() const { return std::fabs(PageToPainterPixels(painter_).m11()); }

double PlotCanvas::PixelsPerUnitY() const { return std::fabs(PageToPainterPixels(painter_).m22()); }

PlotCanvas::TextLayout PlotCanvas::LayOut(int x, int y, std::string_view text, TextAlign align, TextSide side,
                                            int room) const
{
    TextLayout layout;
    layout.text = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));

    // Text keeps its natural shape however the page is stretched: its cell height
    // follows the vertical scale, never below a readable size, and it is set in the
    // painter's untransformed (logical pixel) coordinates.
    const QTransform toPixels = PageToPainterPixels(painter_);
    const QPointF anchor = toPixels.map(QPointF(x, y));
    int cell = std::max(MinTextPixels, static_cast<int>(std::lround(textHeight_ * std::fabs(toPixels.m22()))));
    const QPaintDevice* device = painter_.device();
    layout.font = CellFont(cell);
    double width = CellWidth(cell, std::string(text));
    const double roomPixels = room > 0 ? room * std::fabs(toPixels.m11()) : 0;
    // Hinting does not scale widths exactly: step down until the line fits, but no
    // further than the readable size; what is still too long loses its end.
    while (roomPixels > 0 && width > roomPixels && QFontMetricsF(layout.font, device).height() > MinTextPixels) {
        const int scaled = static_cast<int>(std::floor(layout.font.pixelSize() * roomPixels / width));
        const int smaller = std::max(1, std::min(layout.font.pixelSize() - 1, scaled));
        QFont next = layout.font;
        next.setPixelSize(smaller);
        if (QFontMetricsF(next, device).height() < MinTextPixels) {
            layout.font = CellFont(MinTextPixels);
            width = QFontMetricsF(layout.font, device).horizontalAdvance(layout.text);
            break;
        }
        layout.font = next;
        width = QFontMetricsF(layout.font, device).horizontalAdvance(layout.text);
    }
    const QFontMetricsF metrics(layout.font, device);
    // A line cut short could show a wrong number: one too long even then is left out.
    if (roomPixels > 0 && width > roomPixels) {
        layout.text.clear();
        width = 0;
    }
    double left = anchor.x();
    if (align == TextAlign::Centre)
        left -= width / 2;
    else if (align == TextAlign::Right)
        left -= width;
    layout.baseline = side == TextSide::Below ? anchor.y() + metrics.ascent() : anchor.y() - metrics.descent();
    layout.box = QRectF(left, layout.baseline - metrics.ascent(), width, metrics.ascent() + metrics.descent());
    return layout;
}

void PlotCanvas::Paint(int x, int y, const TextLayout& layout)
{
    if (layout.text.isEmpty())
        return;
    painter_.save();
    // Back to the painter's own coordinates: the device's pixel ratio stays applied.
    painter_.resetTransform();
    painter_.setFont(layout.font);
    painter_.setPen(pen_);
    // On whole device pixels: a glyph's stems stay sharp instead of smeared over two.
    const qreal ratio = painter_.device() != nullptr ? painter_.device()->devicePixelRatioF() : 1;
    const auto snap = [ratio](double v) { return ratio > 0 ? std::round(v * ratio) / ratio : v; };
    const QPointF origin(snap(layout.box.left()), snap(layout.baseline));
    const QRectF box = layout.box.translated(origin.x() - layout.box.left(), origin.y() - layout.baseline);
    painter_.drawText(origin, layout.text);
    painter_.restore();
    placed_.push_back(box);
    if (TextLog != nullptr)
        TextLog->push_back({x, y, layout.text.toStdString(), pen_, box});
}

void PlotCanvas::DrawText(int x, int y, std::string_view text, TextAlign align, TextSide side, int room)
{
    Paint(x, y, LayOut(x, y, text, align, side, room));
}

void PlotCanvas::MarkerLabel(int x, int y, int reach, std::string_view text, const PageBox& within)
{
    // Below the mark first, then above, right and left of it, further off each round:
    // the first place inside `within` that meets no text already drawn.
    const QRectF bounds = PageToPainterPixels(painter_).mapRect(
        QRectF(within.left, within.top, within.Width(), within.Height()));
    struct Place {
        int dx;
        int dy;
        TextAlign align;
        TextSide side;
    };
    // Each round steps at least a readable text's height further out.
    const auto step = [reach](double pixelsPerUnit) {
        return pixelsPerUnit > 0 ? std::max(reach, static_cast<int>(std::ceil(MinTextPixels / pixelsPerUnit))) : reach;
    };
    const int stepX = step(PixelsPerUnitX());
    const int stepY = step(PixelsPerUnitY());
    std::optional<std::pair<Place, TextLayout>> firstInside;
    for (int round = 0; round < 4; ++round) {
        const int farX = reach + round * stepX;
        const int farY = reach + round * stepY;
        const std::array<Place, 4> places{{{0, farY, TextAlign::Centre, TextSide::Below},
                                           {0, -farY, TextAlign::Centre, TextSide::Above},
                                           {farX, -reach / 2, TextAlign::Left, TextSide::Below},
                                           {-farX, -reach / 2, TextAlign::Right, TextSide::Below}}};
        for (const Place& place : places) {
            TextLayout layout = LayOut(x + place.dx, y + place.dy, text, place.align, place.side, 0);
            if (!bounds.contains(layout.box))
                continue;
            const bool free = std::none_of(placed_.begin(), placed_.end(),
                                           [&layout](const QRectF& box) { return box.intersects(layout.box); });
            if (free) {
                Paint(x + place.dx, y + place.dy, layout);
                return;
            }
            if (!firstInside)
                firstInside.emplace(place, std::move(layout));
        }
    }
    if (firstInside)
        Paint(x + firstInside->first.dx, y + firstInside->first.dy, firstInside->second);
}

void PlotCanvas::Notice(int x, int y, std::string_view text, const QFont& font)
{
    const QPointF anchor = PageToPainterPixels(painter_).map(QPointF(x, y));
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    painter_.save();
    painter_.resetTransform();
    painter_.setFont(font);
    painter_.setPen(pen_);
    const QFontMetricsF metrics(font, painter_.device());
    const double width = metrics.horizontalAdvance(s);
    const QRectF box(anchor.x() - width / 2, anchor.y() - metrics.height() / 2, width, metrics.height());
    painter_.drawText(QPointF(box.left(), box.top() + metrics.ascent()), s);
    painter_.restore();
    placed_.push_back(box);
    if (TextLog != nullptr)
        TextLog->push_back({x, y, std::string(text), pen_, box});
}

void PlotCanvas::Legend(int x, std::string_view text, const QColor& color, LegendRole role)
{
    if (LegendLine == 0)
        legend_.clear();
    ++LegendLine;
    legend_.push_back({x - SideBoxLayout.left, std::string(text), color, role});
}

const QFont& PlotCanvas::CellFont(int cell) const
{
    auto found = cellFonts_.find(cell);
    if (found == cellFonts_.end())
        found = cellFonts_.emplace(cell, PlotFont(cell, painter_.device())).first;
    return found->second;
}

double PlotCanvas::CellWidth(int cell, const std::string& text) const
{
    const std::pair<int, std::string> key(cell, text);
    auto found = cellWidths_.find(key);
    if (found == cellWidths_.end())
        found = cellWidths_
                    .emplace(key, QFontMetricsF(CellFont(cell), painter_.device())
                                      .horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))))
                    .first;
    return found->second;
}

int PlotCanvas::ContinuationIndent() const
{
    const double perUnit = PixelsPerUnitX();
    const int pixels = perUnit > 0 ? static_cast<int>(std::ceil(ContinuationIndentPixels / perUnit)) : 0;
    return std::max(LeastContinuationIndent, pixels);
}

std::vector<std::string> PlotCanvas::BrokenToFit(std::string_view text, double room, double laterRoom) const
{
    const auto fits = [this](const std::string& line, double width) { return CellWidth(MinTextPixels, line) <= width; };
    if (fits(std::string(text), room))
        return {std::string(text)};
    // Broken after a space, colon or comma, as few lines as fit; a piece too long for
    // a line of its own leaves the whole entry out.
    std::vector<std::string> pieces;
    size_t start = 0;
    const auto breaksAfter = [text](size_t i) {
        if (i + 1 < text.size() && text[i + 1] == ' ')
            return false; // the spaces go with the piece before them
        const char c = text[i];
        const bool abbreviation = c == '.' && i > 0 && std::isalpha(static_cast<unsigned char>(text[i - 1]));
        return c == ' ' || c == ':' || c == ',' || abbreviation || (i + 1 < text.size() && text[i + 1] == '/');
    };
    for (size_t i = 0; i < text.size(); ++i)
        if (breaksAfter(i)) {
            pieces.emplace_back(text.substr(start, i + 1 - start));
            start = i + 1;
        }
    if (start < text.size())
        pieces.emplace_back(text.substr(start));
    std::vector<std::string> lines;
    for (const std::string& piece : pieces) {
        if (!lines.empty() && fits(lines.back() + piece, lines.size() == 1 ? room : laterRoom)) {
            lines.back() += piece;
            continue;
        }
        const size_t first = piece.find_first_not_of(' ');
        if (first == std::string::npos)
            continue;
        if (!fits(piece.substr(first), lines.empty() ? room : laterRoom))
            return {};
        lines.push_back(piece.substr(first));
    }
    return lines;
}

struct PlotCanvas::LegendFlow {
    struct Line {
        int column;
        int row;
        int indent; // from the column's left edge
        std::string text;
        QColor color;
    };
    int pitch = LegendLineHeight;
    int columns = 1;
    int cell = MinTextPixels; // one size for every line: the largest at which each fits
    int headings = 0;
    int entries = 0;
    std::vector<Line> lines;

    // Headings kept first, then whole entries, then the larger text, the wider
    // spacing and the fewer columns.
    bool Beats(const LegendFlow& other) const
    {
        return std::make_tuple(headings, entries, cell, pitch, -columns) >
               std::make_tuple(other.headings, other.entries, other.cell, other.pitch, -other.columns);
    }
};

PlotCanvas::LegendFlow PlotCanvas::FlowLegend(int pitch, int columns) const
{
    const double perUnitX = PixelsPerUnitX();
    const int rows = std::max(1, SideBoxLayout.Height() / pitch);
    const int width = SideBoxLayout.Width() / columns;
    const int later = ContinuationIndent();
    const auto room = [&](int indent) { return (width - indent - LegendRightMargin) * perUnitX; };
    LegendFlow flow;
    flow.pitch = pitch;
    flow.columns = columns;
    int column = 0;
    int row = 0;
    // A heading goes with the entries up to the next heading: all of them in one
    // column, or none.
    for (size_t first = 0; first < legend_.size();) {
        size_t end = first + 1;
        if (legend_[first].role == LegendRole::Heading)
            while (end < legend_.size() && legend_[end].role != LegendRole::Heading)
                ++end;
        std::vector<std::vector<std::string>> broken;
        bool groupFits = true;
        int height = 0;
        for (size_t k = first; k < end && groupFits; ++k) {
            const LegendEntry& entry = legend_[k];
            broken.push_back(BrokenToFit(entry.text, room(entry.indent), room(entry.indent + later)));
            groupFits = !broken.back().empty(); // left out rather than cut
            height += static_cast<int>(broken.back().size());
        }
        const size_t from = first;
        first = end;
        if (!groupFits || height > rows)
            continue; // too long for any column: left out whole
        if (row + height > rows) {
            ++column;
            row = 0;
        }
        if (column >= columns)
            break; // the rest from here is left out
        for (size_t k = from; k < end; ++k) {
            const LegendEntry& entry = legend_[k];
            const std::vector<std::string>& lines = broken[k - from];
            for (size_t j = 0; j < lines.size(); ++j)
                flow.lines.push_back({column, row++, entry.indent + (j > 0 ? later : 0), lines[j], entry.color});
        }
        flow.headings += legend_[from].role == LegendRole::Heading;
        flow.entries += static_cast<int>(end - from);
    }
    // The largest size, up to the pitch's, at which every line fits its room: widths
    // grow about in proportion to the size, then hinting decides the last step.
    int cell = std::max(MinTextPixels, static_cast<int>(std::floor(pitch * PixelsPerUnitY())));
    for (const LegendFlow::Line& line : flow.lines) {
        const double width = CellWidth(cell, line.text);
        if (width <= room(line.indent))
            continue;
        cell = std::max(MinTextPixels, std::min(cell - 1, static_cast<int>(cell * room(line.indent) / width)));
        while (cell > MinTextPixels && CellWidth(cell, line.text) > room(line.indent))
            --cell;
    }
    flow.cell = cell;
    return flow;
}

void PlotCanvas::FinishLegend()
{
    // Lines 180 units apart, or closer down to the readable size where the column is
    // too short for every entry; then the entries flow on into further columns.
    const double unitsPerPixel = PixelsPerUnitY() > 0 ? 1 / PixelsPerUnitY() : 0;
    const int least = static_cast<int>(std::ceil((MinTextPixels + 1) * unitsPerPixel));
    constexpr int MostColumns = 4;
    std::vector<int> pitches{std::max(LegendLineHeight, least)};
    if (least < pitches.front())
        pitches.push_back(least);
    // The first flow that sets every entry ends the search: more columns or a closer
    // pitch only make the text smaller.
    std::optional<LegendFlow> best;
    const auto whole = [this](const LegendFlow& flow) { return flow.entries == static_cast<int>(legend_.size()); };
    for (const int pitch : pitches)
        for (int columns = 1; columns <= MostColumns && !(best && whole(*best)); ++columns)
            if (LegendFlow tried = FlowLegend(pitch, columns); !best || tried.Beats(*best))
                best = std::move(tried);

    const QTransform toPixels = PageToPainterPixels(painter_);
    const QFont& font = CellFont(best->cell);
    const QFontMetricsF metrics(font, painter_.device());
    const int width = SideBoxLayout.Width() / best->columns;
    const QColor previous = pen_;
    for (const LegendFlow::Line& line : best->lines) {
        const int x = SideBoxLayout.left + line.column * width + line.indent;
        const int y = SideBoxLayout.top + line.row * best->pitch;
        const QPointF anchor = toPixels.map(QPointF(x, y));
        TextLayout layout;
        layout.text = QString::fromUtf8(line.text.data(), static_cast<qsizetype>(line.text.size()));
        layout.font = font;
        layout.baseline = anchor.y() + metrics.ascent();
        layout.box = QRectF(anchor.x(), anchor.y(), CellWidth(best->cell, line.text), metrics.ascent() + metrics.descent());
        SetPen(line.color);
        Paint(x, y, layout);
    }
    SetPen(previous);
    SetTextHeight(LegendLineHeight);
    legend_.clear();
}

} // namespace corvane
