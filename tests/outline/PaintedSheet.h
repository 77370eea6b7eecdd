#pragma once
// A paint device that keeps everything painted on it, in sheet units: filled shapes by
// their boxes, stroked lines and curves as segments, and texts by the ink their font
// gives them at the point they were painted. Checks read the sheet from here, not from
// the records the drawing code keeps for itself.

#include <QFontMetricsF>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QTextItem>
#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <regex>
#include <string>
#include <vector>

#include "outline/OutlineDispatch.h"
#include "outline/OutlineSheet.h"
#include "outline/OutlineTestKit.h"

namespace corvane::testing {

struct PaintedText {
    std::string text;
    QRectF ink;
};

struct PaintedItems {
    std::vector<QRectF> shapes; // closed shapes painted with a brush
    std::vector<QLineF> lines;  // strokes without a brush: lines, polylines, arcs
    std::vector<PaintedText> texts;
};

class RecordingEngine final : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { Shape(QPolygonF(r)); }
    void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
    {
        Shape(QPolygonF(r));
    }
    void drawPath(const QPainterPath& path) override
    {
        const bool filled = painter()->brush().style() != Qt::NoBrush;
        for (const QPolygonF& polygon : path.toSubpathPolygons()) {
            if (filled && polygon.isClosed())
                Shape(polygon);
            else
                Stroke(polygon, false);
        }
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        QPolygonF polygon;
        for (int i = 0; i < count; ++i)
            polygon << points[i];
        if (mode == PolylineMode || painter()->brush().style() == Qt::NoBrush)
            Stroke(polygon, mode != PolylineMode);
        else
            Shape(polygon);
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const QString string = item.text();
        const QFontMetricsF metrics(item.font());
        const QPointF origin = painter()->worldTransform().map(p);
        items.texts.push_back({string.toStdString(), metrics.tightBoundingRect(string).translated(origin)});
    }

    PaintedItems items;

private:
    void Shape(const QPolygonF& polygon)
    {
        items.shapes.push_back(painter()->worldTransform().map(polygon).boundingRect());
    }
    void Stroke(const QPolygonF& polygon, bool closed)
    {
        const QPolygonF mapped = painter()->worldTransform().map(polygon);
        for (int i = 1; i < mapped.size(); ++i)
            items.lines.emplace_back(mapped[i - 1], mapped[i]);
        if (closed && mapped.size() > 2)
            items.lines.emplace_back(mapped.back(), mapped.front());
    }
};

// What is painted on a reference-sized page, read back as items.
class PaintedSheet final : public RecordingPage<RecordingEngine> {
public:
    const PaintedItems& Items() const { return engine_.items; }
};

// ---------------------------------------------------------------- reading a painted sheet

// The sheet's fixed areas (sheet units): the drawing keeps out of them.
inline const QRectF Border(QPointF(10, 10), QPointF(10490, 7990));
inline const QRectF InsideBorder(QPointF(20, 20), QPointF(10480, 7980));
inline const QRectF Blocks[] = {
    QRectF(QPointF(10, 10), QPointF(2400, 950)),      // notes
    QRectF(QPointF(9790, 10), QPointF(10490, 390)),   // date
    QRectF(QPointF(9490, 6450), QPointF(10490, 6700)), // units
    QRectF(QPointF(5200, 6700), QPointF(10490, 7990)), // tolerance, scale, title, size, code, maker
};
inline const std::string Warning = "For Reference Only, Not Accurate Enough For Layout";
inline const char* const ConnectorNames[] = {"SMA", "N", "BNC", "TNC"};

// Below this size a shape at half scale is a small feature (twice it at full scale).
inline constexpr double SmallFeature = 60;

// How far a dimension value may stand from its dimension's arrows, at most.
inline constexpr double ArrowReach = 450;

inline QRectF Inner(const QRectF& box) { return box.adjusted(1, 1, -1, -1); }

inline bool Within(const QRectF& outer, const QRectF& inner) { return outer.adjusted(-2, -2, 2, 2).contains(inner); }

// Whether a segment has a point in the box: an end inside, or a crossing of an edge.
inline bool LineMeets(const QLineF& line, const QRectF& box)
{
    if (box.contains(line.p1()) || box.contains(line.p2()))
        return true;
    const QLineF edges[] = {{box.topLeft(), box.topRight()}, {box.topRight(), box.bottomRight()},
                            {box.bottomRight(), box.bottomLeft()}, {box.bottomLeft(), box.topLeft()}};
    for (const QLineF& edge : edges)
        if (line.intersects(edge, nullptr) == QLineF::BoundedIntersection)
            return true;
    return false;
}

inline std::string Where(const QRectF& box)
{
    const QRect r = box.toAlignedRect();
    return "(" + std::to_string(r.left()) + ", " + std::to_string(r.top()) + ")-(" + std::to_string(r.right()) +
           ", " + std::to_string(r.bottom()) + ")";
}

// The painted items split into the frame's (inside a block, the warning, the border)
// and the drawing's.
struct SplitSheet {
    std::vector<QRectF> frameAreas; // the blocks and the warning's ink
    std::vector<QRectF> shapes;
    std::vector<QLineF> lines;
    std::vector<PaintedText> texts;
    std::vector<PaintedText> allTexts;
    std::vector<QLineF> allLines;
    std::vector<QRectF> allShapes;
};

inline SplitSheet Split(const PaintedItems& items)
{
    SplitSheet sheet;
    sheet.frameAreas.assign(std::begin(Blocks), std::end(Blocks));
    for (const PaintedText& text : items.texts)
        if (text.text == Warning)
            sheet.frameAreas.push_back(text.ink);
    // The warning is a line of text, nothing else of the frame stands in it: what is
    // drawn inside its ink is the drawing's (an arrow run through it).
    const auto inFrame = [](const QRectF& box) {
        return std::any_of(std::begin(Blocks), std::end(Blocks), [&box](const QRectF& area) { return Within(area, box); });
    };
    for (const QRectF& shape : items.shapes) {
        if (std::abs(shape.left() - Border.left()) < 2 && std::abs(shape.right() - Border.right()) < 2 &&
            std::abs(shape.top() - Border.top()) < 2 && std::abs(shape.bottom() - Border.bottom()) < 2)
            continue;
        sheet.allShapes.push_back(shape);
        if (!inFrame(shape.adjusted(-0.5, -0.5, 0.5, 0.5)))
            sheet.shapes.push_back(shape);
    }
    for (const QLineF& line : items.lines) {
        sheet.allLines.push_back(line);
        if (!inFrame(QRectF(line.p1(), line.p2()).normalized().adjusted(-0.5, -0.5, 0.5, 0.5)))
            sheet.lines.push_back(line);
    }
    for (const PaintedText& text : items.texts) {
        sheet.allTexts.push_back(text);
        if (text.text != Warning && !inFrame(text.ink))
            sheet.texts.push_back(text);
    }
    return sheet;
}

// Groups of touching shapes: a view with what stands on it (connectors, screws, pins).
// Shapes narrower than `least` are left out: the small features some drawings place at
// fixed offsets come loose at small scales.
inline int ShapeGroups(const std::vector<QRectF>& all, double least)
{
    std::vector<QRectF> shapes;
    for (const QRectF& shape : all)
        if (shape.width() >= least && shape.height() >= least)
            shapes.push_back(shape);
    std::vector<size_t> group(shapes.size());
    std::iota(group.begin(), group.end(), 0);
    const std::function<size_t(size_t)> root = [&](size_t i) { return group[i] == i ? i : group[i] = root(group[i]); };
    for (size_t i = 0; i < shapes.size(); ++i)
        for (size_t j = i + 1; j < shapes.size(); ++j)
            if (shapes[i].adjusted(-1, -1, 1, 1).intersects(shapes[j]))
                group[root(i)] = root(j);
    int count = 0;
    for (size_t i = 0; i < shapes.size(); ++i)
        count += root(i) == i ? 1 : 0;
    return count;
}

// What a dimension draws along its line: each arrow's shaft (a stroke of 300 along
// an axis) and, where two shafts share an axis, the span from one to the other.
inline std::vector<QRectF> DimensionSpans(const std::vector<QLineF>& lines)
{
    std::vector<QRectF> shafts;
    for (const QLineF& line : lines)
        if (std::abs(line.length() - 300.0) < 1.5 && (line.dx() == 0.0 || line.dy() == 0.0))
            shafts.push_back(QRectF(line.p1(), line.p2()).normalized());
    std::vector<QRectF> spans = shafts;
    for (size_t i = 0; i < shafts.size(); ++i) {
        const bool vertical = shafts[i].width() == 0.0;
        const QRectF* partner = nullptr;
        double gap = HUGE_VAL;
        for (size_t j = 0; j < shafts.size(); ++j) {
            if (j == i || (shafts[j].width() == 0.0) != vertical)
                continue;
            const bool sameAxis = vertical ? std::abs(shafts[j].left() - shafts[i].left()) < 1.0
                                           : std::abs(shafts[j].top() - shafts[i].top()) < 1.0;
            const double between = vertical ? std::abs(shafts[j].center().y() - shafts[i].center().y())
                                            : std::abs(shafts[j].center().x() - shafts[i].center().x());
            if (sameAxis && between < gap) {
                gap = between;
                partner = &shafts[j];
            }
        }
        if (partner)
            spans.push_back(shafts[i].united(*partner));
    }
    return spans;
}

inline double Distance(const QRectF& a, const QRectF& b)
{
    const double dx = std::max({0.0, a.left() - b.right(), b.left() - a.right()});
    const double dy = std::max({0.0, a.top() - b.bottom(), b.top() - a.bottom()});
    return std::hypot(dx, dy);
}

// A length written by a dimension: a number, alone or with its count ("4 pls"); a
// radius ("Rad") is a callout on a leader.
inline bool IsDimensionValue(const std::string& text)
{
    static const std::regex value(R"(^\s*-?[0-9]*\.?[0-9]+\s*([0-9]+ pls)?\s*$)");
    return std::regex_match(text, value);
}

// Everything wrong with a painted sheet, one line each; `views` is the number of
// separate pieces (views with what stands on them) the drawing shows where nothing
// meets: fewer of them on this sheet means that views meet.
inline std::string Problems(const PaintedItems& items, int views)
{
    const SplitSheet sheet = Split(items);
    std::string problems;
    const auto offSheet = [&sheet](const QRectF& box) {
        if (!InsideBorder.contains(box))
            return true;
        return std::any_of(sheet.frameAreas.begin(), sheet.frameAreas.end(),
                           [&box](const QRectF& area) { return Inner(box).intersects(area); });
    };
    for (const QRectF& shape : sheet.shapes)
        if (offSheet(shape.adjusted(-0.5, -0.5, 0.5, 0.5)))
            problems += "\n  a shape at " + Where(shape) + " leaves the drawing area";
    for (const QLineF& line : sheet.lines)
        if (offSheet(QRectF(line.p1(), line.p2()).normalized().adjusted(-0.5, -0.5, 0.5, 0.5)))
            problems += "\n  a line at " + Where(QRectF(line.p1(), line.p2()).normalized()) + " leaves the drawing area";
    for (const PaintedText& text : sheet.texts)
        if (offSheet(text.ink))
            problems += "\n  \"" + text.text + "\" at " + Where(text.ink) + " leaves the drawing area";
    const int groups = ShapeGroups(sheet.shapes, 2 * SmallFeature);
    if (!sheet.shapes.empty() && groups < views)
        problems += "\n  " + std::to_string(groups) + " separate views where " + std::to_string(views) +
                    " are drawn: views meet";

    // The drawing's texts against everything painted; the frame's own cells are its own.
    for (size_t i = 0; i < sheet.texts.size(); ++i) {
        const PaintedText& a = sheet.texts[i];
        for (const PaintedText& b : sheet.allTexts)
            if (!(b.text == a.text && b.ink == a.ink) && Inner(a.ink).intersects(Inner(b.ink)))
                problems += "\n  \"" + a.text + "\" meets \"" + b.text + "\"";
        // A text written on a view (its label) is the view's; any other stands clear of
        // every line and shape.
        const bool onAShape = std::any_of(sheet.allShapes.begin(), sheet.allShapes.end(),
                                          [&a](const QRectF& shape) { return Within(shape, a.ink); });
        if (onAShape)
            continue;
        for (const QLineF& line : sheet.allLines)
            if (LineMeets(line, Inner(a.ink)))
                problems += "\n  \"" + a.text + "\" at " + Where(a.ink) + " is crossed by a line at " +
                            Where(QRectF(line.p1(), line.p2()).normalized());
        for (const QRectF& shape : sheet.allShapes)
            if (Inner(a.ink).intersects(shape))
                problems += "\n  \"" + a.text + "\" at " + Where(a.ink) + " lies across a shape at " + Where(shape);
    }
    const std::vector<QRectF> spans = DimensionSpans(sheet.lines);
    for (const PaintedText& text : sheet.texts) {
        if (!IsDimensionValue(text.text) || spans.empty())
            continue;
        double nearest = HUGE_VAL;
        for (const QRectF& span : spans)
            nearest = std::min(nearest, Distance(text.ink, span));
        if (nearest > ArrowReach)
            problems += "\n  \"" + text.text + "\" at " + Where(text.ink) + " stands " +
                        std::to_string(static_cast<int>(nearest)) + " units from the nearest dimension's arrows";
    }
    return problems;
}

inline PaintedItems PaintSheet(OutlineSheet& sheet);

// The separate pieces of the same drawing at half the sheet's scale: the views stand
// as far apart as at full scale (the gaps between views are fixed on the sheet) while
// each view shrinks, so views that meet at full scale stand apart here.
inline int PiecesAtHalfScale(const OutlineSheet& sheet)
{
    OutlineSheet half;
    half.PaintBackground = false;
    half.PartNumberEdited = sheet.PartNumberEdited;
    half.Scale = sheet.Scale / 2;
    return ShapeGroups(Split(PaintSheet(half)).shapes, SmallFeature);
}

inline PaintedItems PaintSheet(OutlineSheet& sheet)
{
    PaintedSheet page;
    {
        QPainter painter(&page);
        DrawMechOutline(sheet, painter, QRect(0, 0, 1050, 800));
    }
    return page.Items();
}

} // namespace corvane::testing
