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
// A legend entry's further lines stand this much right of its first.
constexpr int ContinuationIndent = 60;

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

void PlotCanvas::Line(int x1, int y1, int x2, int y2)
{
    painter_.setPen(PlotPen(pen_, painter_.device()));
    painter_.drawLine(x1, y1, x2, y2);
}

void PlotCanvas::Ellipse(const PageBox& box, const QColor& fill)
{
    painter_.setPen(PlotPen(pen_, painter_.device()));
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
    painter_.setPen(PlotPen(pen_, painter_.device()));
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
    if (largestCell_ > 0)
        cell = std::max(MinTextPixels, std::min(cell, largestCell_));
    const QPaintDevice* device = painter_.device();
    layout.font = PlotFont(cell, device);
    double width = QFontMetricsF(layout.font, device).horizontalAdvance(layout.text);
    const double roomPixels = room > 0 ? room * std::fabs(toPixels.m11()) : 0;
    // Hinting does not scale widths exactly: step down until the line fits, but no
    // further than the readable size; what is still too long loses its end.
    while (roomPixels > 0 && width > roomPixels && QFontMetricsF(layout.font, device).height() > MinTextPixels) {
        const int scaled = static_cast<int>(std::floor(layout.font.pixelSize() * roomPixels / width));
        const int smaller = std::max(1, std::min(layout.font.pixelSize() - 1, scaled));
        QFont next = layout.font;
        next.setPixelSize(smaller);
        if (QFontMetricsF(next, device).height() < MinTextPixels) {
            layout.font = PlotFont(MinTextPixels, device);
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

void PlotCanvas::Legend(int x, std::string_view text, const QColor& color)
{
    if (LegendLine == 0)
        legend_.clear();
    ++LegendLine;
    legend_.push_back({x - SideBoxLayout.left, std::string(text), color});
}

bool PlotCanvas::Fits(std::string_view text, int room) const
{
    return !LayOut(0, 0, text, TextAlign::Left, TextSide::Below, room).text.isEmpty();
}

std::vector<std::string> PlotCanvas::BrokenToFit(std::string_view text, int room) const
{
    if (Fits(text, room))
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
        if (!lines.empty() && Fits(lines.back() + piece, room)) {
            lines.back() += piece;
            continue;
        }
        const size_t first = piece.find_first_not_of(' ');
        if (first == std::string::npos)
            continue;
        if (!Fits(piece.substr(first), room))
            return {};
        lines.push_back(piece.substr(first));
    }
    return lines;
}

void PlotCanvas::FinishLegend()
{
    // Lines 180 units apart, or closer down to the readable size where the column is
    // too short for every entry; then the entries flow on into further columns across
    // the box. An entry too long for its column's width goes on over more lines,
    // broken between words.
    const double unitsPerPixel = PixelsPerUnitY() > 0 ? 1 / PixelsPerUnitY() : 0;
    const int least = static_cast<int>(std::ceil((MinTextPixels + 1) * unitsPerPixel));
    constexpr int MostColumns = 4;
    struct Placed {
        const LegendEntry* entry;
        int column;
        int row;
        std::vector<std::string> lines;
    };
    struct Flow {
        int pitch;
        int columns;
        std::vector<Placed> placed;
    };
    const auto flow = [&](int pitch, int columns) {
        SetTextHeight(pitch);
        const int rows = std::max(1, SideBoxLayout.Height() / pitch);
        const int width = SideBoxLayout.Width() / columns;
        Flow result{pitch, columns, {}};
        int column = 0;
        int row = 0;
        for (const LegendEntry& entry : legend_) {
            std::vector<std::string> lines = BrokenToFit(entry.text, width - entry.indent - LegendRightMargin);
            if (lines.empty())
                continue; // left out rather than cut
            const int height = static_cast<int>(lines.size());
            if (row + height > rows) {
                ++column;
                row = 0;
            }
            if (column == columns || height > rows)
                break;
            result.placed.push_back({&entry, column, row, std::move(lines)});
            row += height;
        }
        return result;
    };
    Flow best{LegendLineHeight, 1, {}};
    for (const int pitch : {std::max(LegendLineHeight, least), least})
        for (int columns = 1; columns <= MostColumns && best.placed.size() < legend_.size(); ++columns)
            if (Flow tried = flow(pitch, columns); tried.placed.size() > best.placed.size() || best.placed.empty())
                best = std::move(tried);
    SetTextHeight(best.pitch);
    const int width = SideBoxLayout.Width() / best.columns;
    // One size for the whole legend: the largest at which each of its lines fits.
    for (const Placed& p : best.placed)
        for (const std::string& line : p.lines) {
            const TextLayout layout = LayOut(0, 0, line, TextAlign::Left, TextSide::Below,
                                             width - p.entry->indent - LegendRightMargin);
            const int cell = static_cast<int>(std::floor(QFontMetricsF(layout.font, painter_.device()).height()));
            largestCell_ = largestCell_ > 0 ? std::min(largestCell_, cell) : cell;
        }
    const QColor previous = pen_;
    for (const Placed& p : best.placed) {
        const int left = SideBoxLayout.left + p.column * width;
        SetPen(p.entry->color);
        for (size_t k = 0; k < p.lines.size(); ++k)
            FittedText(left + p.entry->indent + (k > 0 ? ContinuationIndent : 0),
                       SideBoxLayout.top + (p.row + static_cast<int>(k)) * best.pitch, p.lines[k],
                       left + width - LegendRightMargin);
    }
    SetPen(previous);
    SetTextHeight(LegendLineHeight);
    largestCell_ = 0;
    legend_.clear();
}

} // namespace corvane
