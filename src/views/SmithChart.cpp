#include "views/SmithChart.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "design/Blocks.h"
#include "design/TextFormat.h"
#include "views/RectPlot.h"

namespace corvane {
namespace {

constexpr int ArcStep = 2;
constexpr int LabelHeight = 200;
constexpr int LabelGap = 40; // page units kept clear between neighbouring labels
constexpr int LabelGapPixels = 4; // and at least this many pixels

std::string ReactanceText(double value) { return FormatText("X=%2.1f", value); }

// Labels where an arc leaves the chart: the side of the centre tells which arc it is.
std::vector<PageLabel> ReactanceLabels(int exitX, int lowerY, int upperY, int cx, double z0)
{
    if (exitX < cx - 50)
        return {{{exitX, lowerY + 2}, ReactanceText(-0.5 * z0), TextAlign::Right, TextSide::Below},
                {{exitX, upperY - 1}, ReactanceText(0.5 * z0), TextAlign::Right, TextSide::Above}};
    if (exitX > cx + 50)
        return {{{exitX, lowerY + 2}, ReactanceText(-2 * z0), TextAlign::Left, TextSide::Below},
                {{exitX, upperY - 1}, ReactanceText(2 * z0), TextAlign::Left, TextSide::Above}};
    return {{{exitX, lowerY + 2}, ReactanceText(-1 * z0), TextAlign::Centre, TextSide::Above},
            {{exitX, upperY - 1}, ReactanceText(1 * z0), TextAlign::Centre, TextSide::Below}};
}

double ShownFrequency(double hz)
{
    const double factor = DimBlock->FrequencyFactor;
    return factor != 0 ? hz / factor : hz;
}

bool PortsInSweepPoint(const TraceRecord& trace)
{
    return trace.FirstPort >= 1 && trace.FirstPort <= MaxPorts && trace.SecondPort >= 1 && trace.SecondPort <= MaxPorts;
}

} // namespace

ReactanceArc TraceReactanceArc(const PageBox& grid, double x, double z0)
{
    // The circle of constant reactance x: centre (1, 1/x), radius 1/x in the
    // reflection plane. Walking left from (1, 0) follows its lower root up to its
    // leftmost point, then the upper root back to the right.
    const PagePoint c = SmithCentre(grid);
    const double halfW = 0.5 * grid.Width();
    const double halfH = 0.5 * grid.Height();
    const double inverse = 1 / x;
    ReactanceArc arc;
    int step = -ArcStep;
    int px = static_cast<int>(c.x + halfW);
    bool started = false;
    int prevX = px;
    int prevLower = c.y;
    int prevUpper = c.y;
    while (step < 0 ? px >= c.x - halfW : px <= c.x + halfW) {
        const double u = (px - c.x) / halfW;
        const double t = (1 - u) * (1 - u);
        if (inverse * inverse < t) {
            if (step < 0) {
                prevX = px;
                step = ArcStep;
            }
            px += step;
            continue;
        }
        const double root = std::sqrt(inverse * inverse - t);
        const double v = step < 0 ? inverse - root : inverse + root;
        const int dy = static_cast<int>(halfH * v);
        if (!started) {
            started = true;
            prevX = px;
            prevLower = c.y + dy;
            prevUpper = c.y - dy;
        }
        if (std::sqrt(u * u + v * v) > 1)
            break;
        int lower = std::min(c.y + dy, grid.bottom);
        int upper = std::max(c.y - dy, grid.top);
        if (x == 1 && std::abs(px - c.x) < 3) {
            lower = grid.bottom;
            upper = grid.top;
        }
        arc.lower.push_back({{prevX, prevLower}, {px, lower}});
        arc.upper.push_back({{prevX, prevUpper}, {px, upper}});
        prevX = px;
        prevLower = lower;
        prevUpper = upper;
        px += step;
    }
    arc.exitX = px;
    arc.labels = ReactanceLabels(px, prevLower, prevUpper, c.x, z0);
    return arc;
}

std::vector<PageLabel> ResistanceLabels(const PageBox& grid, double z0)
{
    const PagePoint c = SmithCentre(grid);
    std::vector<PageLabel> labels;
    for (double r : SmithResistances) {
        const int xr = r == 0 ? grid.left : static_cast<int>(grid.left + grid.Width() * (1 - 1 / (1 + r)));
        labels.push_back({{xr + 3, c.y + 3}, FormatText("R=%2.1f", r * z0), TextAlign::Left, TextSide::Below});
    }
    labels.push_back({{grid.left + grid.Width(), c.y + 3}, "R=Inf.", TextAlign::Right, TextSide::Below});
    return labels;
}

PageBox SmithChartBox(const PlotCanvas& canvas, const PageBox& grid)
{
    return RoundChartBox(grid, canvas.PixelsPerUnitX(), canvas.PixelsPerUnitY());
}

namespace {

// Whether a text fits the room (in pixels) at the least readable size.
bool FitsAtLeastSize(PlotCanvas& canvas, const std::string& text, double room)
{
    canvas.SetTextHeight(1); // set at the readable size
    const bool fits = canvas.TextWidth(text) <= room + 0.5;
    canvas.SetTextHeight(LabelHeight);
    return fits;
}

// Each resistance label shown stands in the room up to the next one shown; the last
// left-aligned one and "R=Inf." share what is left of the axis. On a chart too small for
// all of them, the left end and the centre (R = Z0) come first, then the right end and
// the others while each still has room at the readable size. All are set in one size, the largest at which
// each fits its room, and one that still does not fit is left out rather than cut.
void DrawResistanceLabels(PlotCanvas& canvas, const PageBox& chart, const std::vector<PageLabel>& labels)
{
    const double perUnit = canvas.PixelsPerUnitX();
    const int gap = perUnit > 0 ? std::max(LabelGap, static_cast<int>(std::ceil(LabelGapPixels / perUnit))) : LabelGap;
    struct Span {
        int left;
        int right;
    };
    // The spans of the labels shown (flags by label), in page units.
    const auto spansOf = [&](const std::vector<bool>& shown) {
        std::vector<Span> spans(labels.size(), Span{0, 0});
        int lastLeft = -1;
        for (size_t k = 0; k < labels.size(); ++k)
            if (shown[k] && labels[k].align == TextAlign::Left)
                lastLeft = static_cast<int>(k);
        const bool endShown = !labels.empty() && shown.back() && labels.back().align == TextAlign::Right;
        const int split = endShown && lastLeft >= 0 ? (labels[size_t(lastLeft)].at.x + chart.right) / 2 : chart.left;
        for (size_t k = 0; k < labels.size(); ++k) {
            if (!shown[k])
                continue;
            if (labels[k].align == TextAlign::Right) {
                spans[k] = {split, labels[k].at.x};
                continue;
            }
            size_t next = k + 1;
            while (next < labels.size() && !shown[next])
                ++next;
            const bool nextIsEnd = next >= labels.size() || labels[next].align == TextAlign::Right;
            const int right = nextIsEnd ? (endShown ? split : chart.right) : labels[next].at.x - 3;
            spans[k] = {labels[k].at.x, right - gap};
        }
        return spans;
    };
    const auto room = [&](const Span& span) { return (span.right - span.left) * perUnit; };
    // Which to show: by priority, each kept while every label shown still fits.
    std::vector<bool> shown(labels.size(), false);
    const std::vector<double> priority{0, 1, -1, 0.5, 2, 0.25}; // -1: "R=Inf."
    for (const double r : priority) {
        size_t k = r < 0 ? labels.size() - 1 : labels.size();
        for (size_t j = 0; r >= 0 && j < SmithResistances.size() && j < labels.size(); ++j)
            if (SmithResistances[j] == r)
                k = j;
        if (k >= labels.size())
            continue;
        std::vector<bool> tried = shown;
        tried[k] = true;
        const std::vector<Span> spans = spansOf(tried);
        bool fits = true;
        for (size_t j = 0; j < labels.size() && fits; ++j)
            fits = !tried[j] || FitsAtLeastSize(canvas, labels[j].text, room(spans[j]));
        if (fits)
            shown = tried;
    }
    const std::vector<Span> spans = spansOf(shown);
    double scale = 1;
    for (size_t k = 0; k < labels.size(); ++k) {
        const double width = canvas.TextWidth(labels[k].text);
        if (shown[k] && width > 0)
            scale = std::min(scale, room(spans[k]) / width);
    }
    canvas.SetTextHeight(std::max(1, static_cast<int>(LabelHeight * scale)));
    for (size_t k = 0; k < labels.size(); ++k) {
        if (!shown[k] || canvas.TextWidth(labels[k].text) > room(spans[k]) + 0.5)
            continue;
        canvas.SpanText(spans[k].left, spans[k].right, labels[k].at.y, labels[k].text, labels[k].align, labels[k].side);
    }
    canvas.SetTextHeight(LabelHeight);
}

} // namespace

void DrawSmithGrid(PlotCanvas& canvas, const PageBox& grid)
{
    const double z0 = SpecBlock->SystemImpedance;
    const PageBox chart = SmithChartBox(canvas, grid);
    const PagePoint c = SmithCentre(chart);
    canvas.SetTextHeight(LabelHeight);
    canvas.SetPen(canvas.Ink());
    canvas.FrameRect(grid, canvas.Back());
    for (double r : SmithResistances)
        canvas.Ellipse(SmithResistanceCircle(chart, r), canvas.Back());
    canvas.Line(chart.left, c.y, chart.left + chart.Width(), c.y);

    std::vector<ReactanceArc> arcs;
    for (double x = 0.5; x <= 2.1; x *= 2)
        arcs.push_back(TraceReactanceArc(chart, x, z0));
    // Each reactance label stays inside the grid: set smaller where the room between
    // its exit point and the grid's edge is short, left out where a low chart puts it
    // above or below the grid. The arc that leaves at the centre
    // ends in a vertical line there: its labels stand just right of it, in the room up
    // to where the next arc's labels begin, or are left out where that is too short.
    const double perUnit = canvas.PixelsPerUnitX();
    const int beside = perUnit > 0 ? static_cast<int>(std::ceil(LabelGapPixels / perUnit)) : LabelGap;
    const int centreRoomEnd = std::max(arcs.back().exitX, c.x + chart.Width() / 4) - beside;
    for (const ReactanceArc& arc : arcs) {
        for (const std::vector<PageSegment>* side : {&arc.lower, &arc.upper})
            for (const PageSegment& s : *side)
                canvas.Line(s.from.x, s.from.y, s.to.x, s.to.y);
        for (const PageLabel& label : arc.labels) {
            switch (label.align) {
            case TextAlign::Right:
                canvas.SpanText(grid.left, label.at.x, label.at.y, label.text, label.align, label.side, &grid);
                break;
            case TextAlign::Left:
                canvas.SpanText(label.at.x, grid.right, label.at.y, label.text, label.align, label.side, &grid);
                break;
            case TextAlign::Centre:
                if (FitsAtLeastSize(canvas, label.text, (centreRoomEnd - label.at.x - beside) * perUnit))
                    canvas.SpanText(label.at.x + beside, centreRoomEnd, label.at.y, label.text, TextAlign::Left,
                                    label.side, &grid);
                break;
            }
        }
    }
    DrawResistanceLabels(canvas, chart, ResistanceLabels(chart, z0));

    const ANAPARAM& ana = *AnaBlock;
    const std::string unit = UnitText(DimBlock->FrequencyUnit);
    const PageBox& bottom = canvas.Footer;
    const int y = bottom.top + 25;
    const int inset = grid.Width() / 500;
    const int middle = bottom.left + bottom.Width() / 2;
    canvas.SpanText(bottom.left + inset, middle - LabelGap, y,
                    FormatText("Start=%6s %s", SignificantText(ShownFrequency(ana.StartFreq), 4).c_str(), unit.c_str()), TextAlign::Left,
                    TextSide::Below, &bottom);
    canvas.SpanText(middle + LabelGap, bottom.right - inset, y,
                    FormatText("Stop=%6s %s", SignificantText(ShownFrequency(ana.StopFreq), 4).c_str(), unit.c_str()), TextAlign::Right,
                    TextSide::Below, &bottom);
}

void DrawSmithTrace(PlotCanvas& canvas, int t)
{
    TraceRecord& trace = AnaBlock->Trace[t];
    if (IsFirstTraceOfGrid(t)) {
        const double factor = DimBlock->ImpedanceFactor != 0 ? DimBlock->ImpedanceFactor : 1;
        canvas.Legend(TraceLegendX,
                      FormatText("Ref Z=%-6s%s", SignificantText(SpecBlock->SystemImpedance / factor, 3).c_str(),
                                 UnitText(DimBlock->ImpedanceUnit).c_str()),
                      canvas.Ink());
    }
    const QColor color = canvas.TraceColor(trace.Color);
    canvas.Legend(TraceLegendX, FormatText(" R%d%d ------", trace.FirstPort, trace.SecondPort), color);

    const int n = std::clamp(AnaBlock->PointCount, 0, MaxSweepPoints);
    if (PortsInSweepPoint(trace)) {
        const PageBox chart = SmithChartBox(canvas, GridBoxLayout);
        canvas.SetPen(color);
        for (int i = 1; i <= n; ++i) {
            const PagePoint p = SmithPoint(chart, AnaBlock->Point[i].S[trace.SecondPort][trace.FirstPort]);
            trace.ScreenPoints[i] = {p.x, p.y};
            if (i == 1)
                canvas.MoveTo(p.x, p.y);
            else
                canvas.LineTo(p.x, p.y);
        }
    }
    canvas.ScaleA = 1;
    canvas.ScaleB = 1;
}

} // namespace corvane
