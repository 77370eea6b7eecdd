#include "views/PlotMapping.h"

#include <QFont>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <algorithm>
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

void PlotCanvas::SpanText(int left, int right, int y, std::string_view text, TextAlign align, TextSide side)
{
    if (right <= left)
        return;
    const int x = align == TextAlign::Left ? left : (align == TextAlign::Right ? right : left + (right - left) / 2);
    DrawText(x, y, text, align, side, right - left);
}

double PlotCanvas::PixelsPerUnitX() const { return std::fabs(painter_.combinedTransform().m11()); }

double PlotCanvas::PixelsPerUnitY() const { return std::fabs(painter_.combinedTransform().m22()); }

void PlotCanvas::DrawText(int x, int y, std::string_view text, TextAlign align, TextSide side, int room)
{
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));

    // Text keeps its natural shape however the page is stretched: its cell height
    // follows the vertical scale and it is drawn in device units.
    const QTransform toDevice = painter_.combinedTransform();
    const QPointF anchor = toDevice.map(QPointF(x, y));
    const int cell = static_cast<int>(std::lround(textHeight_ * std::fabs(toDevice.m22())));
    painter_.save();
    painter_.setViewTransformEnabled(false);
    painter_.setWorldMatrixEnabled(false);
    QFont font = PlotFont(cell, painter_.device());
    double width = QFontMetricsF(font, painter_.device()).horizontalAdvance(s);
    const double roomPixels = room > 0 ? room * std::fabs(toDevice.m11()) : 0;
    // Hinting does not scale widths exactly: step down until the line fits.
    while (roomPixels > 0 && width > roomPixels && font.pixelSize() > 1) {
        const int scaled = static_cast<int>(std::floor(font.pixelSize() * roomPixels / width));
        font.setPixelSize(std::max(1, std::min(font.pixelSize() - 1, scaled)));
        width = QFontMetricsF(font, painter_.device()).horizontalAdvance(s);
    }
    painter_.setFont(font);
    painter_.setPen(pen_);
    const QFontMetricsF metrics = painter_.fontMetrics();
    double left = anchor.x();
    if (align == TextAlign::Centre)
        left -= width / 2;
    else if (align == TextAlign::Right)
        left -= width;
    const double baseline = side == TextSide::Below ? anchor.y() + metrics.ascent() : anchor.y() - metrics.descent();
    painter_.drawText(QPointF(left, baseline), s);
    painter_.restore();
    if (TextLog != nullptr)
        TextLog->push_back({x, y, std::string(text), pen_,
                            QRectF(left, baseline - metrics.ascent(), width, metrics.ascent() + metrics.descent())});
}

void PlotCanvas::Legend(int x, std::string_view text, const QColor& color)
{
    const QColor previous = pen_;
    SetPen(color);
    SetTextHeight(LegendLineHeight);
    FittedText(x, SideBoxLayout.top + LegendLineHeight * LegendLine, text, SideBoxLayout.right - LegendRightMargin);
    ++LegendLine;
    SetPen(previous);
}

} // namespace corvane
