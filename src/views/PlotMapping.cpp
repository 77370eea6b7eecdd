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
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "design/Blocks.h"
#include "design/ColorSet.h"

namespace corvane {
namespace {

// Room kept between a legend line and the right edge of its column (the box's rim).
constexpr int LegendRightMargin = 40;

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
    Paint(x, y, layout, text);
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
    const int cell = std::max(MinTextPixels, static_cast<int>(std::lround(textHeight_ * std::fabs(toPixels.m22()))));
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
    if (roomPixels > 0 && width > roomPixels) {
        layout.text = metrics.elidedText(layout.text, Qt::ElideRight, roomPixels);
        width = metrics.horizontalAdvance(layout.text);
        // An ellipsis alone tells nothing.
        if (layout.text.size() <= 1)
            layout.text.clear();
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

void PlotCanvas::Paint(int x, int y, const TextLayout& layout, std::string_view text)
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
        TextLog->push_back({x, y, std::string(text), pen_, box});
}

void PlotCanvas::DrawText(int x, int y, std::string_view text, TextAlign align, TextSide side, int room)
{
    Paint(x, y, LayOut(x, y, text, align, side, room), text);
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
                Paint(x + place.dx, y + place.dy, layout, text);
                return;
            }
            if (!firstInside)
                firstInside.emplace(place, std::move(layout));
        }
    }
    if (firstInside)
        Paint(x + firstInside->first.dx, y + firstInside->first.dy, firstInside->second, text);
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
    // Lines keep at least the readable size; those the column has no room for are left out.
    const double unitsPerPixel = PixelsPerUnitY() > 0 ? 1 / PixelsPerUnitY() : 0;
    const int pitch = std::max(LegendLineHeight, static_cast<int>(std::ceil((MinTextPixels + 1) * unitsPerPixel)));
    if (LegendLine == 0)
        legendY_ = SideBoxLayout.top;
    ++LegendLine;
    const int top = legendY_;
    legendY_ += pitch;
    if (legendY_ > SideBoxLayout.bottom)
        return;
    const QColor previous = pen_;
    SetPen(color);
    SetTextHeight(LegendLineHeight);
    FittedText(x, top, text, SideBoxLayout.right - LegendRightMargin);
    SetPen(previous);
}

} // namespace corvane
