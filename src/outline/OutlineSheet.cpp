/*
 * Draws the standing parts of an outline sheet (frame, notes, tolerances, maker, scale and title)
 * and gives drawings a canvas, a fitted scale, length texts and dimension arrows. Lines and shapes
 * are painted at once, while a text written outside a part waits until Layout() or the canvas's
 * destructor, when it is moved or shrunk to clear the parts, lines and texts noted in the layout.
 * BeginPart and EndPart bracket shapes that count as one obstacle; labels inside them are painted
 * at once. The mapping is set first, then frame, drawing and scale box follow, the frame having
 * reserved the scale box's room beforehand.
 */
#include "outline/OutlineSheet.h"

#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "design/Blocks.h"
#include "design/forms/Helpers.h"
#include "design/MakerSettings.h"
#include "design/TextFormat.h"

namespace corvane {

namespace {
// The day the title block shows: today, unless pinned (reference drawings compare a
// fixed day).
QDate pinnedSheetDate;
} // namespace

// An invalid day such as (0, 0, 0) undoes the pin, because the frame falls back to today's date
// when the stored one is not valid.
void PinSheetDate(int year, int month, int day) { pinnedSheetDate = QDate(year, month, day); }

namespace {

// The length is passed on, so the view needs no terminator; the bytes are read as UTF-8.
QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Angle in 1/16 degree of the ray from the box's centre through (x, y), measured on
// the box's ellipse so that the ray meets it where the drawing says.
int RayAngle16(const QRectF& box, int x, int y)
{
    // Dividing by each radius turns the ellipse into a unit circle. In a box 200 wide and 100 high
    // centred on (100, 50), the point (200, 0) gives u = 1 and v = 1, so 45 degrees or 720,
    // although the ray itself rises at about 27 degrees. A flat box has a zero radius, and the
    // ratio is then taken as 0 instead of dividing by it.
    const double rx = box.width() / 2.0;
    const double ry = box.height() / 2.0;
    const QPointF centre = box.center();
    const double u = rx > 0.0 ? (x - centre.x()) / rx : 0.0;
    const double v = ry > 0.0 ? (centre.y() - y) / ry : 0.0; // sheet y grows downward
    const double degrees = std::atan2(v, u) * 180.0 / std::numbers::pi;
    return static_cast<int>(std::lround(degrees * 16.0));
}

// Sweep from start to end in 1/16 degree, from 1 to 5760. The remainder keeps the sign of the
// difference, so a start of 1440 (90 degrees) and an end of 0 give -1440 and then 4320, or 270
// degrees. Equal angles give the whole ellipse, not an empty arc.
int CounterClockwiseSpan16(int start, int end)
{
    int span = (end - start) % (360 * 16);
    if (span <= 0)
        span += 360 * 16;
    return span;
}

// Corners may come in any order. QRectF takes the width as right minus left, where an integer
// QRect built from two corners would count one unit more.
QRectF BoxOf(int left, int top, int right, int bottom)
{
    return QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
}

} // namespace

// Red sits in the low byte, so 255 is pure red, the colour used here for warnings; bits above the
// lowest 24 are ignored.
QColor ColorFromBgr(uint32_t bgr)
{
    return QColor(static_cast<int>(bgr & 0xFFu), static_cast<int>((bgr >> 8) & 0xFFu),
                  static_cast<int>((bgr >> 16) & 0xFFu));
}

OutlineCanvas::OutlineCanvas(QPainter& painter) : painter_(painter)
{
    // A cosmetic pen stays one device pixel wide however the sheet is mapped; otherwise line width
    // would scale with the window.
    QPen pen(Qt::black);
    pen.setCosmetic(true);
    pen.setWidth(1);
    painter_.setPen(pen);
    painter_.setBrush(QBrush(Qt::white, Qt::SolidPattern));
    painter_.setBackground(QBrush(Qt::white));
    painter_.setBackgroundMode(Qt::TransparentMode);
    SetFontHeight(fontHeight_);
}

void OutlineCanvas::MoveTo(int x, int y)
{
    position_ = QPoint(x, y);
}

// Lines drawn in a part are left out because the part's box already stands for them when texts are
// placed.
void OutlineCanvas::AddLine(QPoint from, QPoint to)
{
    if (!inPart_)
        layout_.lines.emplace_back(from, to);
}

void OutlineCanvas::LineTo(int x, int y)
{
    Extend(QRectF(QPointF(position_), QPointF(x, y)).normalized());
    AddLine(position_, QPoint(x, y));
    painter_.drawLine(position_, QPoint(x, y));
    position_ = QPoint(x, y);
}

// Unlike LineTo, this leaves the current position alone, so a following LineTo starts from where
// it was before. Fewer than two points draw nothing.
void OutlineCanvas::Polyline(std::span<const QPoint> points)
{
    if (points.size() >= 2) {
        Extend(QPolygonF(QPolygon(QList<QPoint>(points.begin(), points.end()))).boundingRect());
        for (size_t i = 1; i < points.size(); ++i)
            AddLine(points[i - 1], points[i]);
        painter_.drawPolyline(points.data(), static_cast<int>(points.size()));
    }
}

void OutlineCanvas::Polygon(std::span<const QPoint> points)
{
    if (points.size() >= 2) {
        Extend(QPolygonF(QPolygon(QList<QPoint>(points.begin(), points.end()))).boundingRect());
        painter_.drawPolygon(points.data(), static_cast<int>(points.size()));
    }
}

void OutlineCanvas::Rectangle(int left, int top, int right, int bottom)
{
    Extend(BoxOf(left, top, right, bottom));
    NoteShape(BoxOf(left, top, right, bottom));
    painter_.drawRect(BoxOf(left, top, right, bottom));
}

void OutlineCanvas::Ellipse(int left, int top, int right, int bottom)
{
    Extend(BoxOf(left, top, right, bottom));
    NoteShape(BoxOf(left, top, right, bottom));
    painter_.drawEllipse(BoxOf(left, top, right, bottom));
}

void OutlineCanvas::RoundRect(int left, int top, int right, int bottom, double xRadius, double yRadius)
{
    Extend(BoxOf(left, top, right, bottom));
    NoteShape(BoxOf(left, top, right, bottom));
    painter_.drawRoundedRect(BoxOf(left, top, right, bottom), xRadius, yRadius, Qt::AbsoluteSize);
}

// The part grows by the box of the whole ellipse, not just the swept piece. The box is not noted
// as a shape, so no label is fitted into an arc; Pie does the same.
void OutlineCanvas::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    const QRectF box = BoxOf(left, top, right, bottom);
    Extend(box);
    const int start = RayAngle16(box, xStart, yStart);
    painter_.drawArc(box, start, CounterClockwiseSpan16(start, RayAngle16(box, xEnd, yEnd)));
}

void OutlineCanvas::Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    const QRectF box = BoxOf(left, top, right, bottom);
    Extend(box);
    const int start = RayAngle16(box, xStart, yStart);
    painter_.drawPie(box, start, CounterClockwiseSpan16(start, RayAngle16(box, xEnd, yEnd)));
}

namespace {

// A font height names the character cell (ascent + descent), as the drawing tables
// give it; Arial's cell is 1.117 em.
int PixelSizeOfHeight(int height) { return std::max(1, static_cast<int>(std::lround(height / 1.117))); }

int SmallestPixelSize() { return PixelSizeOfHeight(SmallestFontHeight); }

} // namespace

// fontHeight_ keeps the cell height asked for, not the pixel size, so a caller can put it back
// exactly. The size is in sheet units and the painter's mapping scales it. Without hinting,
// measured widths do not snap to device pixels.
void OutlineCanvas::SetFontHeight(int height)
{
    fontHeight_ = height;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPixelSize(PixelSizeOfHeight(height));
    font.setHintingPreference(QFont::PreferNoHinting);
    painter_.setFont(font);
}

int OutlineCanvas::TextWidth(std::string_view text) const
{
    return static_cast<int>(std::lround(QFontMetricsF(painter_.font()).horizontalAdvance(ToQString(text))));
}

// The text does not matter: the height is that of the font's line.
int OutlineCanvas::TextHeight(std::string_view) const
{
    return static_cast<int>(std::lround(QFontMetricsF(painter_.font()).height()));
}

// Works out from anchor, alignment and font where the text stands. A text 400 wide written
// CentreTop at x = 5850 starts at 5650, and its baseline lies one ascent below the anchor. Must be
// run again after each change of font size, since both box and ink depend on it.
void OutlineCanvas::WaitingText::Measure()
{
    const QFontMetricsF metrics(font);
    const QString string = ToQString(text);
    const double width = metrics.horizontalAdvance(string);
    double left = anchor.x();
    double baseline = anchor.y();
    switch (align) {
    case SheetTextAlign::CentreTop: case SheetTextAlign::CentreBaseline: case SheetTextAlign::CentreBottom:
        left -= width / 2.0;
        break;
    case SheetTextAlign::RightTop: case SheetTextAlign::RightBaseline: case SheetTextAlign::RightBottom:
        left -= width;
        break;
    // Left alignments keep the anchor's x as the text's start.
    default:
        break;
    }
    switch (align) {
    case SheetTextAlign::LeftTop: case SheetTextAlign::CentreTop: case SheetTextAlign::RightTop:
        baseline += metrics.ascent();
        break;
    case SheetTextAlign::LeftBottom: case SheetTextAlign::CentreBottom: case SheetTextAlign::RightBottom:
        baseline -= metrics.descent();
        break;
    // Baseline alignments keep the anchor's y.
    default:
        break;
    }
    box = QRectF(left, baseline - metrics.ascent(), width, metrics.ascent() + metrics.descent());
    // What the text covers is its ink, not its cell: lines of a block may share leading.
    ink = metrics.tightBoundingRect(string).translated(left, baseline);
}

// Copies font, colour, alignment and background as they are now. A waiting text is painted much
// later, so callers may change or restore canvas settings right after TextOut without affecting
// it.
OutlineCanvas::WaitingText OutlineCanvas::Written(int x, int y, std::string_view text) const
{
    WaitingText written{QPoint(x, y), align_, std::string(text), painter_.font(), fontColor_,
                        !TransparentBackground(), painter_.background(), {}, {}};
    written.Measure();
    return written;
}

namespace {

// Room kept between a moved text and what it moved off; the frame's inside. A text
// moves at most 300 units: further off it no longer reads as its feature's.
constexpr double TextClearance = 20;
constexpr double LineClearance = 10;
constexpr double TextStep = 25;
constexpr int MaxTextSteps = 12;
// Six steps of 0.9 leave 0.9^6, about 0.53 of the size.
constexpr int MaxTextShrinks = 6;
// Ten units inside the frame line, which is drawn from (10, 10) to (10490, 7990).
const QRectF FrameInside(QPointF(20, 20), QPointF(10480, 7980));

} // namespace

bool SegmentMeetsBox(const QLineF& line, const QRectF& box)
{
    // Liang-Barsky: clip the segment's parameter range to the box's four slabs.
    double t0 = 0.0;
    // The part of the segment inside the slabs seen so far runs from t0 to t1. For (0, 50) to
    // (100, 50) and a box from 40 to 60 both ways, the left side raises t0 to 0.4 and the right
    // side lowers t1 to 0.6, so they meet. Had the segment ended at x = 30, t0 would pass 1 and
    // the answer would be false.
    double t1 = 1.0;
    const double dx = line.dx();
    const double dy = line.dy();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {line.x1() - box.left(), box.right() - line.x1(), line.y1() - box.top(),
                         box.bottom() - line.y1()};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this side: there is no crossing to compute, and a segment outside the slab
        // can never meet the box. A segment of no length comes here four times and becomes a
        // point-in-box test.
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

// Tells whether a text's ink may stand here: inside the frame, then away from parts, lines and
// texts already placed. Text boxes were rounded outward to whole units, so they are shrunk by one
// unit a side before the test, or neighbouring lines of a block would seem to overlap.
bool OutlineCanvas::Clear(const QRectF& box) const
{
    if (!FrameInside.contains(box))
        return false;
    const QRectF padded = box.adjusted(-TextClearance, -TextClearance, TextClearance, TextClearance);
    for (const QRect& part : layout_.parts)
        if (padded.intersects(QRectF(part)))
            return false;
    // Dimension and leader lines never cross a text.
    const QRectF lineRoom = box.adjusted(-LineClearance, -LineClearance, LineClearance, LineClearance);
    for (const QLine& line : layout_.lines)
        if (SegmentMeetsBox(QLineF(line), lineRoom))
            return false;
    // Lines of a text block stand a cell apart: texts only may not overlap.
    for (const SheetTextBox& text : layout_.texts)
        if (box.intersects(QRectF(text.box).adjusted(1, 1, -1, -1)))
            return false;
    return true;
}

// The shortest move along (then across) the text's line that clears it; none when
// nothing within reach does.
std::optional<QPointF> OutlineCanvas::ClearOffset(const QRectF& box) const
{
    if (Clear(box))
        return QPointF();
    // Tries right, left, down and up at 25 units, then at 50, up to 300, so the nearest step wins
    // and right wins a tie. A text that needs 30 units of room to the right moves 50.
    for (int k = 1; k <= MaxTextSteps; ++k) {
        const double d = k * TextStep;
        for (const QPointF offset : {QPointF(d, 0), QPointF(-d, 0), QPointF(0, d), QPointF(0, -d)})
            if (Clear(box.translated(offset)))
                return offset;
    }
    return std::nullopt;
}

// Texts still waiting are painted here, so the painter must outlive the canvas and still be
// active.
OutlineCanvas::~OutlineCanvas()
{
    PlaceTexts();
}

void OutlineCanvas::TextOut(int x, int y, std::string_view text)
{
    WaitingText written = Written(x, y, text);
    // Outside a part the text cannot be placed yet, since parts and lines drawn later may cross
    // it.
    if (!inPart_) {
        waiting_.push_back(std::move(written));
        return;
    }
    // A label written on a view shrinks to stay on it where the view is drawn small:
    // on the shape drawn last under its point (the view's face, a cell) that can hold
    // it at more than a quarter of its size, not a part standing in the view.
    const auto holds = [&written](const QRectF& shape) {
        return shape.contains(QPointF(written.anchor)) && shape.width() > written.ink.width() / 4 &&
               shape.height() > written.ink.height() / 4;
    };
    // Searched from the last shape backwards, so an inner face drawn over a larger one is chosen
    // first. With no fitting shape the label is painted at full size where it was written.
    const auto outline = std::find_if(partShapes_.rbegin(), partShapes_.rend(), holds);
    if (outline != partShapes_.rend()) {
        const QRectF view = *outline;
        const double pixels = written.font.pixelSize();
        // Each size is computed from the original, so rounding does not build up: 179 pixels go to
        // 161, then 145. The loop ends when the ink fits or the next size would fall below the
        // smallest readable one.
        for (int step = 1; !view.contains(written.ink); ++step) {
            const int smaller = static_cast<int>(std::lround(pixels * std::pow(0.9, step)));
            if (smaller < SmallestPixelSize())
                break;
            written.font.setPixelSize(smaller);
            written.Measure();
        }
        // A label the view cannot hold in readable print is left out: a view drawn that
        // small shows no lettering.
        if (!view.contains(written.ink))
            return;
    }
    PaintText(written);
    Extend(written.ink);
    // Both rectangles are the same because a label in a part is not moved. The index is the one
    // EndPart is about to give this part.
    layout_.texts.push_back({written.ink.toAlignedRect(), written.text, static_cast<int>(layout_.parts.size()),
                             written.ink.toAlignedRect()});
}

// Puts pen and font back, as a text may be painted in the middle of other drawing. The baseline is
// found again from the top of the box, so moving a text means moving its box.
void OutlineCanvas::PaintText(const WaitingText& text)
{
    const QPen pen = painter_.pen();
    const QFont font = painter_.font();
    painter_.setFont(text.font);
    if (text.opaque)
        painter_.fillRect(text.box, text.background);
    painter_.setPen(text.colour);
    painter_.drawText(QPointF(text.box.left(), text.box.top() + QFontMetricsF(text.font).ascent()),
                      ToQString(text.text));
    painter_.setPen(pen);
    painter_.setFont(font);
}

void OutlineCanvas::PlaceTexts()
{
    std::vector<WaitingText> waiting;
    // Emptying the list first keeps texts from being painted twice when the destructor runs after
    // Layout().
    waiting.swap(waiting_);
    // Texts are placed in the order written, and each becomes an obstacle for those after it.
    for (WaitingText& text : waiting) {
        // Taken before any shrinking or moving, so the layout can tell where the text was first
        // meant to stand.
        const QRect written = text.ink.toAlignedRect();
        std::optional<QPointF> offset = ClearOffset(text.ink);
        // Where no move within reach clears it, the text is set smaller, down to
        // about half its height, before it is left where it was written.
        const double pixels = text.font.pixelSize();
        for (int step = 1; !offset && pixels > 0 && step <= MaxTextShrinks; ++step) {
            text.font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels * std::pow(0.9, step)))));
            text.Measure();
            offset = ClearOffset(text.ink);
        }
        // Box and ink move together: the box is what gets painted, and the ink is what later texts
        // keep off.
        text.box.translate(offset.value_or(QPointF()));
        text.ink.translate(offset.value_or(QPointF()));
        PaintText(text);
        // The -1 says that the text belongs to no part; the last value is false where no clear
        // place was found and the text stayed as written.
        layout_.texts.push_back({text.ink.toAlignedRect(), text.text, -1, written, offset.has_value()});
    }
}

// Call it once the drawing is finished: texts placed here cannot avoid parts or lines added
// afterwards. The reference is to the canvas's own layout and ends with it.
const SheetLayout& OutlineCanvas::Layout()
{
    PlaceTexts();
    return layout_;
}

// Writes the text in the largest tried height that fits the width, in sheet units. Heights fall by
// a tenth, rounded down: 250, 225, 202, 181. Shrinking stops at 20 or below, so a very long text
// may still be too wide.
void OutlineCanvas::FittedTextOut(int x, int y, std::string_view text, int width)
{
    const int height = fontHeight_;
    int h = height;
    while (h > 20 && TextWidth(text) > width) {
        h = h * 9 / 10;
        SetFontHeight(h);
    }
    TextOut(x, y, text);
    // Restoring at once is possible because TextOut copied the font, even for a text that still
    // waits.
    SetFontHeight(height);
}

void OutlineCanvas::Extend(const QRectF& box)
{
    if (inPart_)
        partBox_ = partBox_.isNull() ? box : partBox_.united(box);
}

void OutlineCanvas::NoteShape(const QRectF& box)
{
    if (inPart_)
        partShapes_.push_back(box);
}

// Parts do not nest: a second BeginPart before EndPart drops the box and shapes gathered so far.
void OutlineCanvas::BeginPart()
{
    inPart_ = true;
    partBox_ = QRectF();
    partShapes_.clear();
}

// Closes the part and stores its box, rounded outward to whole units. A call without an open part
// does nothing, while a part in which nothing was drawn still takes an index.
void OutlineCanvas::EndPart()
{
    if (!inPart_)
        return;
    inPart_ = false;
    // Texts written in the part carry the index it takes now.
    layout_.parts.push_back(partBox_.toAlignedRect());
}

// Reserves room that texts must keep off without drawing anything there.
void OutlineCanvas::MarkPart(const QRect& box) { layout_.parts.push_back(box.normalized()); }

// Changes a copy of the current pen, so its style and cosmetic width stay.
void OutlineCanvas::SetPenColor(const QColor& color)
{
    QPen pen = painter_.pen();
    pen.setColor(color);
    painter_.setPen(pen);
}

QColor OutlineCanvas::PenColor() const
{
    return painter_.pen().color();
}

void OutlineCanvas::SetPenStyle(Qt::PenStyle style)
{
    QPen pen = painter_.pen();
    pen.setStyle(style);
    painter_.setPen(pen);
}

void OutlineCanvas::SetBrushColor(const QColor& color)
{
    QBrush brush = painter_.brush();
    // With NoBrush the new colour would not show, so the fill becomes solid; a hatch pattern is
    // kept.
    if (brush.style() == Qt::NoBrush)
        brush.setStyle(Qt::SolidPattern);
    brush.setColor(color);
    painter_.setBrush(brush);
}

QColor OutlineCanvas::BrushColor() const
{
    return painter_.brush().color();
}

void OutlineCanvas::SetBrushStyle(Qt::BrushStyle style)
{
    QBrush brush = painter_.brush();
    brush.setStyle(style);
    painter_.setBrush(brush);
}

void OutlineCanvas::SetTransparentBackground(bool transparent)
{
    painter_.setBackgroundMode(transparent ? Qt::TransparentMode : Qt::OpaqueMode);
}

bool OutlineCanvas::TransparentBackground() const
{
    return painter_.backgroundMode() == Qt::TransparentMode;
}

// Set this before drawing: all coordinates here are units of the fixed sheet, not pixels. The two
// axes are scaled separately, so the sheet's proportions follow those of the paint area.
void SetupOutlineMapping(QPainter& painter, const QRect& rect)
{
    painter.setWindow(0, 0, SheetWidth, SheetHeight);
    painter.setViewport(0, rect.top(), rect.right(), rect.bottom());
}

namespace {

// Stops at the shorter list, so a line without a matching y is dropped silently; add both
// together.
void DrawTextLines(OutlineCanvas& canvas, int x, const std::vector<int>& ys, const std::vector<std::string>& lines)
{
    for (size_t i = 0; i < lines.size() && i < ys.size(); ++i)
        canvas.TextOut(x, ys[i], lines[i]);
}

// Uses the centred alignment and the height of 150 that DrawMakerBox leaves behind, so it must
// follow that call. Its x values are box centres, such as 5525 between 5200 and 5850.
void DrawToleranceBlock(OutlineCanvas& canvas)
{
    canvas.Rectangle(5200, 6700, 6500, 7020);
    canvas.TextOut(5850, 6710, "Tolerances unless");
    canvas.TextOut(5850, 6850, "otherwise specified");
    canvas.Rectangle(5200, 7020, 5850, 7480);
    canvas.Rectangle(5850, 7020, 6500, 7480);
    canvas.Rectangle(5200, 7480, 6500, 7680);
    canvas.Rectangle(5200, 7680, 6500, 7990);
    canvas.TextOut(5850, 7500, "Angles:+/-2 degs");
    canvas.TextOut(5525, 7040, "English");
    canvas.TextOut(6175, 7040, "Metric");
    canvas.SetFontHeight(100);
    // Below the captions' descenders.
    canvas.TextOut(5525, 7230, "X.XX+/-0.02");
    canvas.TextOut(5525, 7350, "X.XXX+/-0.005");
    canvas.TextOut(6175, 7230, "X.X+/-0.25");
    canvas.TextOut(6175, 7350, "X.XX+/-0.13");
}

void DrawProjectionSymbol(OutlineCanvas& canvas)
{
    canvas.Ellipse(5400, 7720, 5600, 7920);
    canvas.Ellipse(5450, 7770, 5550, 7870);
    // The first point is repeated to close the cone, since a polyline stays open. Its ends are 100
    // and 200 high, matching the two circles, and the narrow end faces them, as in third-angle
    // projection.
    const std::array<QPoint, 5> cone{QPoint(5950, 7770), QPoint(5950, 7870), QPoint(6300, 7920),
                                     QPoint(6300, 7720), QPoint(5950, 7770)};
    canvas.Polyline(cone);
    canvas.MoveTo(5300, 7820);
    canvas.LineTo(5700, 7820);
    canvas.MoveTo(5500, 7695);
    canvas.LineTo(5500, 7945);
    canvas.MoveTo(5850, 7820);
    canvas.LineTo(6400, 7820);
}

void DrawNotesBox(OutlineCanvas& canvas)
{
    const MakerSettings& maker = CurrentMakerSettings();
    const std::string company = maker.shortName + " " + maker.companyForm;
    canvas.Rectangle(10, 10, 2400, 950);
    canvas.SetFontHeight(110);
    canvas.SetTextAlign(SheetTextAlign::LeftTop);
    // The lines stand 110 apart, the same as the font height, and the last ends at 910, inside the
    // box that ends at 950.
    DrawTextLines(canvas, 50, {30, 140, 250, 360, 470, 580, 690, 800},
                  {"This document is intended for conceptual use only",
                   "and is not intended to be used in the layout of",
                   "circuit boards.  Actual parts may vary slighty from",
                   "the computer generated dimensions shown here.",
                   "This drawing remains the proprietary property of",
                   maker.shortName + " and may not be used for any",
                   "purpose other than work directly involving the user",
                   "of this software and " + company});
}

void DrawMakerBox(OutlineCanvas& canvas)
{
    const MakerSettings& maker = CurrentMakerSettings();
    canvas.Rectangle(8100, 7200, 10490, 7990);
    DrawMakerLogo(canvas.Painter(), 8600, 7550, 1000);
    canvas.SetFontHeight(150);
    canvas.SetTextAlign(SheetTextAlign::CentreTop);
    DrawTextLines(canvas, 9800, {7220, 7370, 7520, 7670, 7820},
                  {maker.street, maker.cityPostal, maker.telephone, maker.fax, maker.webAddress});
}

} // namespace

void DrawDrawingFrame(OutlineSheet& sheet, OutlineCanvas& canvas)
{
    sheet.FrameRect = QRect(QPoint(10, 10), QPoint(10490, 7990));
    if (sheet.PaintBackground)
        Draw3DBox(canvas.Painter(), 10, 10, 10490, 7990);
    // Drawn outside a part: as a part its box would cover the whole sheet, and no text could ever
    // find a clear place.
    canvas.Rectangle(10, 10, 10490, 7990);
    // The blocks are parts that the drawing's texts keep off, the title block (drawn
    // after the drawing) included.
    canvas.MarkPart(TitleRowRoom);
    canvas.MarkPart(UnitsBoxRoom);
    canvas.BeginPart();
    // Rectangles are filled with the brush, so this wide box must come before the smaller ones
    // that overlap it, or it would paint over them.
    canvas.Rectangle(7000, 7100, 10490, 7990);
    canvas.Rectangle(6500, 7200, 6900, 7990);
    canvas.SetTextAlign(SheetTextAlign::CentreTop);
    canvas.SetFontHeight(200);
    canvas.TextOut(6700, 7250, "SIZE");
    canvas.Rectangle(6900, 7200, 8100, 7990);
    canvas.TextOut(7500, 7250, "CODE IDENT");
    canvas.SetFontHeight(400);
    canvas.TextOut(6700, 7450, "A");
    canvas.TextOut(7500, 7450, CurrentMakerSettings().codeIdent);
    DrawMakerBox(canvas);
    canvas.EndPart();
    canvas.BeginPart();
    DrawToleranceBlock(canvas);
    canvas.EndPart();
    canvas.BeginPart();
    DrawProjectionSymbol(canvas);
    canvas.EndPart();
    canvas.BeginPart();
    DrawNotesBox(canvas);
    canvas.EndPart();

    canvas.BeginPart();
    // LeftBottom rests the warning on y = 6700, the top edge of the tolerance block.
    canvas.SetTextAlign(SheetTextAlign::LeftBottom);
    canvas.SetFontHeight(200);
    canvas.SetFontColor(ColorFromBgr(255));
    // It runs from the tolerance block towards the units box and must end before it.
    canvas.FittedTextOut(5250, 6700, "For Reference Only, Not Accurate Enough For Layout", 9490 - 5250 - 60);
    canvas.SetFontColor(Qt::black);
    canvas.EndPart();
    canvas.SetTextAlign(SheetTextAlign::CentreTop);

    canvas.BeginPart();
    canvas.Rectangle(9790, 10, 10490, 200);
    canvas.SetFontHeight(150);
    canvas.TextOut(10165, 25, "Date");
    canvas.Rectangle(9790, 200, 10490, 390);
    const QDate today = pinnedSheetDate.isValid() ? pinnedSheetDate : QDate::currentDate();
    // The date fits its box (700 wide) whatever its digits.
    canvas.FittedTextOut(10165, 210,
                         std::to_string(today.month()) + "/" + std::to_string(today.day()) + "/" +
                             std::to_string(today.year()),
                         620);
    canvas.EndPart();
}

namespace {

// The scale as a drawing states it: an enlargement "5:1", a reduction "1:8", each side
// with the digits it needs.
std::string ScaleText(double scale)
{
    constexpr int Digits = 3;
    // Zero, negative and non-finite scales take this branch, so the division below sees just
    // values between 0 and 1. A scale of 0.125 gives 1 / 0.125 = 8.
    if (!(scale > 0.0) || !std::isfinite(scale) || scale >= 1.0)
        return SignificantText(scale, Digits, ReadTextSmallest) + ":1";
    return "1:" + SignificantText(1.0 / scale, Digits, ReadTextSmallest);
}

} // namespace

// Drawn after the outline, whose colours may still be set: white and black are forced for the
// filled boxes and the old ones put back at the end. Font height and alignment are not restored.
void DrawScaleTitleBox(OutlineCanvas& canvas, double scale)
{
    const QColor brush = canvas.BrushColor();
    const QColor pen = canvas.PenColor();
    canvas.SetBrushColor(Qt::white);
    canvas.SetPenColor(Qt::black);
    canvas.BeginPart();
    canvas.Rectangle(6500, 6700, 10490, 7200);
    canvas.SetFontHeight(150);
    canvas.SetTextAlign(SheetTextAlign::CentreTop);
    canvas.TextOut(6775, 6710, "SCALE");
    canvas.TextOut(6775, 6950, ScaleText(scale));
    canvas.Rectangle(7050, 6700, 10490, 7200);
    canvas.TextOut(7300, 6710, "TITLE");
    canvas.SetFontHeight(200);
    // The width is twice the distance from the centre to the box's right edge, less 60: 2920 about
    // x = 9000 covers 7540 to 10460.
    canvas.FittedTextOut(9000, 6710, "PRELIMINARY OUTLINE DRAWING", 2 * (10490 - 9000) - 60); // inside its box
    canvas.SetFontHeight(250);
    // A long part number shrinks to fit the title box (7050 to 10490) about its centre.
    if (SpecBlock)
        canvas.FittedTextOut(8770, 6900, std::string_view(SpecBlock->PartNumber, strnlen(SpecBlock->PartNumber, 80)),
                             2 * (10490 - 8770) - 60);
    canvas.EndPart();
    // The units box is a part of its own: the room above the title row beside it
    // belongs to the drawing and the warning.
    canvas.BeginPart();
    canvas.SetFontHeight(200);
    canvas.Rectangle(9490, 6450, 10490, 6700);
    const std::string unit = DimBlock ? std::string(DimBlock->LengthUnit, strnlen(DimBlock->LengthUnit, 5)) : "";
    canvas.FittedTextOut(9990, 6470, "Dimens: " + unit, 10490 - 9490 - 60); // inside its box
    canvas.SetFontHeight(250);
    canvas.EndPart();
    canvas.SetBrushColor(brush);
    canvas.SetPenColor(pen);
}

// Writes each line of the text in red, centred, from y = 3500 in steps of 350. A two-line notice
// stands at 3500 and 3850. Font and alignment are restored for the caller.
void DrawSheetNotice(OutlineCanvas& canvas, std::string_view text)
{
    const SheetTextAlign align = canvas.GetTextAlign();
    const int height = canvas.FontHeight();
    const QColor color = canvas.FontColor();
    canvas.SetTextAlign(SheetTextAlign::CentreBaseline);
    canvas.SetFontHeight(250);
    canvas.SetFontColor(ColorFromBgr(255));
    int y = 3500;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        canvas.TextOut(SheetWidth / 2, y, text.substr(start, end - start));
        y += 350;
        start = end + 1;
    }
    canvas.SetFontColor(color);
    canvas.SetFontHeight(height);
    canvas.SetTextAlign(align);
}

int SheetLengthDecimals(double lengthFactor)
{
    // A factor that is zero, negative or not finite has no usable logarithm, so three decimals are
    // assumed.
    if (!(lengthFactor > 0) || !std::isfinite(lengthFactor))
        return 3;
    // A metric unit is a power of ten of the millimetre (25.4 per inch): it resolves
    // 0.01 mm; any other unit resolves a thousandth of an inch.
    const double decadesFromMm = std::log10(lengthFactor / 25.4);
    const bool metric = std::fabs(decadesFromMm - std::round(decadesFromMm)) < 1e-9;
    const double resolution = metric ? 0.01 / 25.4 * lengthFactor : 0.001 * lengthFactor;
    // The small 1e-9 keeps rounding noise in the logarithm from adding a digit. Inches (factor 1)
    // get 3 decimals, millimetres (25.4) get 2, centimetres (2.54) get 3 and mils (1000) get 0.
    return std::clamp(static_cast<int>(std::ceil(-std::log10(resolution) - 1e-9)), 0, 6);
}

namespace {

// The format with the precision of its first %f conversion capped at `decimals`.
std::string CappedFormat(const char* format, int decimals)
{
    std::string f = format;
    const size_t percent = f.find('%');
    if (percent == std::string::npos)
        return f;
    const size_t conversion = f.find_first_of("fFeEgG", percent);
    if (conversion == std::string::npos)
        return f;
    const size_t dot = f.find('.', percent);
    // As in printf, a conversion without a precision has six decimals.
    int precision = 6;
    size_t widthEnd = conversion;
    if (dot != std::string::npos && dot < conversion) {
        precision = std::atoi(f.c_str() + dot + 1);
        widthEnd = dot;
    }
    // Digits are cut but never added: with two decimals "%6.4f" becomes "%6.2f", while "%.1f"
    // stays as it is.
    const int capped = std::min(precision, decimals);
    return f.substr(0, widthEnd) + "." + std::to_string(capped) + f.substr(conversion);
}

} // namespace

// The factor is units per inch: 1.5 in with 25.4 and "%.3f" prints as 38.10.
std::string SheetLengthText(const char* format, double inches, double lengthFactor)
{
    return FormatText(CappedFormat(format, SheetLengthDecimals(lengthFactor)).c_str(), inches * lengthFactor);
}

// The length is passed before the count, so the format must name its floating-point conversion
// first and the integer one second.
std::string SheetLengthText(const char* format, double inches, double lengthFactor, int count)
{
    return FormatText(CappedFormat(format, SheetLengthDecimals(lengthFactor)).c_str(), inches * lengthFactor, count);
}

void DrawConnectorSwitchNote(OutlineCanvas& canvas)
{
    const SheetTextAlign align = canvas.GetTextAlign();
    const QColor colour = canvas.FontColor();
    canvas.SetFontColor(ColorFromBgr(255));
    canvas.SetTextAlign(SheetTextAlign::CentreBaseline);
    canvas.TextOut(6100, 800, ConnectorSwitchNote);
    canvas.SetFontColor(colour);
    canvas.SetTextAlign(align);
}

// From 2 the steps are 1.5, 1, 0.5, 0.25. Halving from 0.5 down keeps the scale above zero, which
// another subtraction would not.
double StepDownScale(double scale) { return scale > 0.5 ? scale - 0.5 : scale * 0.5; }

double FitOutlineScale(OutlineSheet& sheet, double height, double length, double width)
{
    // Bounded: a non-finite or absurd extent must not spin; 60 halvings reach 1e-18.
    double scale = UnfittedScale;
    // Inches become mils, one sheet unit each at scale 1. With length plus width of 2 in, the
    // first loop stops once 2000 times the scale fits in the 6500 units between 3000 and 9500, so
    // at about 3.25 or less.
    const double across = (length + width) * 1000.0;
    const double tall = height * 1000.0;
    for (int step = 0; step < 80 && std::trunc(across * scale + 3000.0) > 9500.0; ++step)
        scale = StepDownScale(scale);
    // Goes on from the scale that fits across, so both limits hold at the end. A height of 1 in
    // needs 2000 times the scale within 3000 units, so about 1.5 or less.
    for (int step = 0; step < 80 && std::trunc(4000.0 + 2.0 * tall * scale) > 7000.0; ++step)
        scale = StepDownScale(scale);
    sheet.Scale = scale;
    return scale;
}

// The fraction is cut off, not rounded: 1 mm gives 39 and 25.4 mm gives 1000. The result must fit
// in 32 bits.
int32_t MmToMils(double mm)
{
    // Divide rather than multiply by 1/25.4, so whole inches come out whole.
    return static_cast<int32_t>(mm * 1000.0 / 25.4);
}

void DrawArrowLine(OutlineCanvas& canvas, int tipX, int tipY, int tailX, int tailY)
{
    canvas.MoveTo(tailX, tailY);
    canvas.LineTo(tipX, tipY);
    // The head is drawn for upright or level lines; a slanting line would get a level head. For a
    // tail at (0, 300) and a tip at (0, 0), the head's corners are (-50, 100) and (50, 100).
    if (tipX == tailX) {
        const int back = tipY > tailY ? tipY - 100 : tipY + 100;
        canvas.LineTo(tipX - 50, back);
        canvas.LineTo(tipX + 50, back);
    } else {
        const int back = tipX > tailX ? tipX - 100 : tipX + 100;
        canvas.LineTo(back, tipY + 50);
        canvas.LineTo(back, tipY - 50);
    }
    canvas.LineTo(tipX, tipY);
}

void DrawDimensionLine(OutlineCanvas& canvas, int x1, int y1, int x2, int y2, int arrowStyle, int direction)
{
    int dx = 0;
    int dy = 0;
    // Moves the arrows 350 units off the measured points: 0 left, 1 right, 4 down and 5 up, as y
    // grows downward. Any other value leaves them on the points.
    switch (direction) {
    case 0: dx = -350; break;
    case 1: dx = 350; break;
    case 4: dy = 350; break;
    case 5: dy = -350; break;
    default: break;
    }
    const QPoint e1(x1 + dx, y1 + dy);
    const QPoint e2(x2 + dx, y2 + dy);
    canvas.MoveTo(x1, y1);
    canvas.LineTo(e1.x(), e1.y());
    canvas.MoveTo(x2, y2);
    canvas.LineTo(e2.x(), e2.y());
    // Give the point with the smaller coordinate first. For x from 1000 to 2000, style 2 starts
    // the tails at 1300 and 1700, between the points and pointing outward; other styles start them
    // at 700 and 2300, pointing inward, which suits narrow gaps.
    const int s = arrowStyle == 2 ? 300 : -300;
    if (x1 == x2) {
        DrawArrowLine(canvas, e1.x(), e1.y(), e1.x(), e1.y() + s);
        DrawArrowLine(canvas, e2.x(), e2.y(), e2.x(), e2.y() - s);
    } else {
        DrawArrowLine(canvas, e1.x(), e1.y(), e1.x() + s, e1.y());
        DrawArrowLine(canvas, e2.x(), e2.y(), e2.x() - s, e2.y());
    }
}

} // namespace corvane
