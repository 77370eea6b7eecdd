/*
 * Draws the rectangular frequency plot: the grid with its footer, then decibel, phase and delay
 * traces, each with its lines in the legend. A trace's values become page positions through the
 * PlotMath functions, are joined by lines and are kept in its ScreenPoints. Traces of one grid
 * share state in PlotScales: the first of them sets the pending flags, which lead to the heading
 * line and, for phase and delay, to the choice of scale. Traces therefore have to be drawn in
 * ascending number. Legend lines are only gathered here and appear once the canvas's FinishLegend
 * runs.
 */
#include "views/RectPlot.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "design/Blocks.h"
#include "design/TextFormat.h"
#include "design/forms/Helpers.h"
#include "views/PlotMapping.h"
#include "circuit/Traces.h"

namespace corvane {
namespace {

constexpr PageBox Grid = GridBoxLayout;

// Design types whose attenuation is measured from 0 dB: attenuator pad, delay and
// amplitude equaliser.
bool IsPadOrEqualiser(int32_t designType) { return designType >= 32 && designType <= 34; }

int PointCount() { return std::clamp(AnaBlock->PointCount, 0, MaxSweepPoints); }

// FrequencyFactor is the number of hertz in one display unit, so hertz are divided by it; a factor
// of 0 leaves the value in hertz.
double ShownFrequency(double hz)
{
    const double factor = DimBlock->FrequencyFactor;
    return factor != 0 ? hz / factor : hz;
}

// Connects points 1..N of the trace at the frequency x and the given y, remembering
// where each point went.
void DrawTracePoints(PlotCanvas& canvas, TraceRecord& trace, const std::function<int(int)>& yOf)
{
    const int n = PointCount();
    if (n < 1)
        return;
    // The x scale runs between the first and last points actually swept, not StartFreq and
    // StopFreq, so the trace spans the grid from edge to edge.
    const double f1 = AnaBlock->Point[1].Frequency;
    const double fn = AnaBlock->Point[n].Frequency;
    canvas.SetPen(canvas.TraceColor(trace.Color));
    for (int i = 1; i <= n; ++i) {
        const int x = FrequencyX(Grid, AnaBlock->Point[i].Frequency, f1, fn);
        const int y = yOf(i);
        trace.ScreenPoints[i] = {x, y};
        if (i == 1)
            canvas.MoveTo(x, y);
        else
            canvas.LineTo(x, y);
    }
}

double DecibelReference(const TraceRecord& trace)
{
    const ANAPARAM& ana = *AnaBlock;
    if (trace.TraceGrid == TraceGridCode::Attenuation) {
        // A GridRef of -1 means no fixed reference was set. An attenuation trace then hangs from
        // its own maximum in a two-port analysis, except for the pad and equaliser types, which
        // are read from 0 dB.
        if (ana.GridRef[1] != -1)
            return ana.GridRef[1];
        if (AnalysisIsTwoPort() && !IsPadOrEqualiser(SpecBlock->DesignType))
            return TraceMaximum(trace);
        return 0;
    }
    return ana.GridRef[0] != -1 ? ana.GridRef[0] : 0;
}

// Phase fall per point interval over the whole sweep.
double PhaseSlopePerPoint(const TraceRecord& trace)
{
    const int n = PointCount();
    return n >= 2 ? (trace.Values[1] - trace.Values[n]) / (n - 1) : 0;
}

// Spread of the deviation from the straight line through points `first` and `last`.
double PhaseVariation(const TraceRecord& trace, int first, int last)
{
    const int n = PointCount();
    if (n < 2)
        return 0;
    // Two equal markers would make the slope below divide by zero, so the span grows by one point:
    // 3..3 becomes 3..4, and at the last point it grows backwards. A span of two points lies on
    // its own line, so its variation comes out as practically 0.
    if (first == last) {
        if (last == n)
            --first;
        else
            ++last;
    }
    const double slope = (trace.Values[first] - trace.Values[last]) / (last - first);
    double highest = -1e6;
    double lowest = 1e6;
    for (int i = first; i <= last; ++i) {
        // Counting from 1 instead of `first` shifts every deviation by the same (first - 1) *
        // slope, which cancels in highest - lowest.
        const double d = trace.Values[i] - trace.Values[first] + (i - 1) * slope;
        highest = std::max(highest, d);
        lowest = std::min(lowest, d);
    }
    return std::fabs(highest - lowest);
}

} // namespace

RectPlotScales& PlotScales()
{
    // One instance lasts for the whole run, so scales and flags carry over from trace to trace and
    // from one paint to the next until a first trace sets them again.
    static RectPlotScales scales;
    return scales;
}

bool IsFirstTraceOfGrid(int t)
{
    // Looks only at lower trace numbers, so trace 1 is always a first one.
    for (int j = 1; j < t; ++j)
        if (AnaBlock->Trace[j].TraceGrid == AnaBlock->Trace[t].TraceGrid)
            return false;
    return true;
}

void DrawFrequencyGrid(PlotCanvas& canvas, const PageBox& grid)
{
    canvas.SetPen(canvas.Ink());
    // Whole-number steps: a grid 7925 wide gives dx = 792, so the last vertical line stands at
    // 8045, five units inside the right edge of 8050. The grid must measure at least GridDivisions
    // units each way, or a step of 0 would keep the loops from ending.
    const int dx = grid.Width() / GridDivisions;
    const int dy = grid.Height() / GridDivisions;
    for (int x = grid.left; x <= grid.right; x += dx)
        canvas.Line(x, grid.bottom, x, grid.top);
    for (int y = grid.top; y <= grid.bottom; y += dy)
        canvas.Line(grid.left, y, grid.right, y);

    const ANAPARAM& ana = *AnaBlock;
    const std::string unit = UnitText(DimBlock->FrequencyUnit);
    // Taken from the canvas rather than BottomBoxLayout, because the footer box may have been
    // moved to keep its text readable.
    const PageBox& bottom = canvas.Footer;
    const int y = bottom.top + 25;
    const int inset = grid.Width() / 500;
    canvas.SetTextHeight(200);
    canvas.ThirdsText(
        bottom, y, inset, bottom.Width() / 2,
        FormatText("Start=%6s %s", SignificantText(ShownFrequency(ana.StartFreq), 4).c_str(), unit.c_str()),
        FormatText("%6s %s/div", SignificantText(ShownFrequency((ana.StopFreq - ana.StartFreq) / GridDivisions), 4).c_str(),
                   unit.c_str()),
        FormatText("Stop=%6s %s", SignificantText(ShownFrequency(ana.StopFreq), 4).c_str(), unit.c_str()));
}

void DrawDbTrace(PlotCanvas& canvas, int t, double perDiv)
{
    ANAPARAM& ana = *AnaBlock;
    TraceRecord& trace = ana.Trace[t];
    RectPlotScales& scales = PlotScales();
    const bool returnLoss = trace.TraceGrid == TraceGridCode::ReturnLoss;
    const QColor color = canvas.TraceColor(trace.Color);
    if (IsFirstTraceOfGrid(t))
        scales.returnLossPending = scales.attenuationPending = true;
    const double pd = perDiv != 0 ? perDiv : (returnLoss ? 5.0 : 10.0);

    if (scales.returnLossPending && returnLoss) {
        scales.returnLossPending = false;
        canvas.Legend(TraceLegendX, FormatText("Ret Loss: %-3sdB/div", SignificantText(pd, 3).c_str()), canvas.Ink());
    } else if (scales.attenuationPending && !returnLoss) {
        scales.attenuationPending = false;
        canvas.Legend(TraceLegendX, FormatText("Atten: %-3sdB/div", SignificantText(pd, 3).c_str()), canvas.Ink());
    }

    const bool s11 = trace.FirstPort == 1 && trace.SecondPort == 1;
    // Return loss of ports other than 1,1 gets no reference line and leaves PlotReference alone,
    // so it is drawn against the value an earlier trace stored there.
    if (!returnLoss || s11) {
        ana.PlotReference = DecibelReference(trace);
        canvas.Legend(TraceLegendX,
                      FormatText(" Ref:(S%d%d) %-6sdB", trace.FirstPort, trace.SecondPort,
                                 SignificantText(TruncateTo4Decimals(ana.PlotReference), 3).c_str()),
                      color);
    }
    if (!returnLoss) {
        // A PlotReference of exactly 0 makes FindBandwidthEdges measure from the trace's maximum,
        // even though the curve itself is drawn against 0 dB.
        const double bw = FindBandwidthEdges(ana.BandwidthLevel, ana.PlotReference, trace);
        canvas.Legend(TraceLegendX,
                      FormatText(" %-3sdB BW:%s%s", SignificantText(ana.BandwidthLevel, 3).c_str(),
                                 SignificantText(ShownFrequency(bw), 3).c_str(), UnitText(DimBlock->FrequencyUnit).c_str()),
                      color);
    }

    const double reference = ana.PlotReference;
    DrawTracePoints(canvas, trace, [&](int i) { return DecibelY(Grid, trace.Values[i], reference, pd); });
    (returnLoss ? canvas.ScaleA : canvas.ScaleB) = pd;
}

void DrawPhaseTrace(PlotCanvas& canvas, int t, double perDiv)
{
    TraceRecord& trace = AnaBlock->Trace[t];
    RectPlotScales& scales = PlotScales();
    const QColor color = canvas.TraceColor(trace.Color);
    if (IsFirstTraceOfGrid(t))
        scales.phasePending = true;
    const MarkerSpan span = PhaseMarkerSpan();
    const int n = PointCount();
    const double slope = PhaseSlopePerPoint(trace);
    // Deviation from the straight line through the first and last points. Values 0, -100, -180
    // give a slope of 90 per point and deviations 0, -10, 0.
    const auto deviation = [&](int i) { return trace.Values[i] - trace.Values[1] + (i - 1) * slope; };

    if (scales.phasePending) {
        scales.phasePerDiv = perDiv;
        if (perDiv == 0) {
            double lowest = 1e6;
            double highest = -1e6;
            for (int i = 1; i <= n; ++i) {
                lowest = std::min(lowest, deviation(i));
                highest = std::max(highest, deviation(i));
            }
            // A fifth of the largest deviation per division puts that peak five divisions from the
            // middle line, at the grid's edge: a peak of 10 degrees gives 2 per division. A
            // perfectly straight phase would give 0 and takes 45 instead.
            scales.phasePerDiv = 0.2 * std::max(std::fabs(lowest), std::fabs(highest));
            if (scales.phasePerDiv == 0)
                scales.phasePerDiv = 45;
        }
    }
    const double pd = scales.phasePerDiv != 0 ? scales.phasePerDiv : 45;
    DrawTracePoints(canvas, trace, [&](int i) { return PhaseDeviationY(Grid, deviation(i), pd); });

    if (scales.phasePending) {
        scales.phasePending = false;
        canvas.Legend(TraceLegendX, FormatText("Pha Lin.%-4sdeg/div", SignificantText(scales.phasePerDiv, 4).c_str()), canvas.Ink());
    }
    const double spacing = n >= 2 ? AnaBlock->Point[2].Frequency - AnaBlock->Point[1].Frequency : 0;
    // Degrees per point become degrees per display unit: 9 degrees per point at 10 MHz spacing and
    // a factor of 1e9 give 900. Only the first interval is measured, so the figure assumes evenly
    // spaced points.
    const double slopePerUnit = spacing != 0 ? slope * DimBlock->FrequencyFactor / spacing : 0;
    canvas.Legend(TraceLegendX,
                  FormatText(" S%d%d Slp:%-4sdg/%s", trace.FirstPort, trace.SecondPort,
                             SignificantText(TruncateTo4Decimals(slopePerUnit), 4).c_str(),
                             UnitText(DimBlock->FrequencyUnit).c_str()),
                  color);
    canvas.Legend(TraceLegendX,
                  FormatText(" S%d%d Var:%-6sdgs", trace.FirstPort, trace.SecondPort,
                             SignificantText(TruncateTo4Decimals(PhaseVariation(trace, span.first, span.last)), 3).c_str()),
                  color);
    canvas.ScaleA = pd;
}

void DrawDelayTrace(PlotCanvas& canvas, int t, double perDiv)
{
    TraceRecord& trace = AnaBlock->Trace[t];
    RectPlotScales& scales = PlotScales();
    const double timeFactor = DimBlock->TimeFactor;
    const std::string timeUnit = UnitText(DimBlock->TimeUnit);
    const QColor color = canvas.TraceColor(trace.Color);
    if (IsFirstTraceOfGrid(t))
        scales.delayPending = true;
    const MarkerSpan span = PhaseMarkerSpan();
    const int n = PointCount();

    double largest = -1e6;
    for (int i = 1; i <= n; ++i)
        largest = std::max(largest, std::fabs(trace.Values[i]));
    // TimeFactor works the other way round from FrequencyFactor: seconds times the factor give
    // display units, so a given perDiv is divided by it. With a factor of 1e9, 2 per division
    // becomes 2e-9 s. A perDiv of 0 takes a tenth of the largest delay, which puts that delay on
    // the top line.
    if (scales.delayPending)
        scales.delayPerDiv = perDiv == 0 ? 0.1 * largest : (timeFactor != 0 ? perDiv / timeFactor : perDiv);
    if (scales.delayPerDiv == 0)
        scales.delayPerDiv = 1.0;
    const double pd = scales.delayPerDiv;
    DrawTracePoints(canvas, trace, [&](int i) { return DelayY(Grid, trace.Values[i], pd); });

    if (scales.delayPending) {
        scales.delayPending = false;
        canvas.Legend(TraceLegendX, FormatText("Delay %-4s%s/div", SignificantText(pd * timeFactor, 4).c_str(), timeUnit.c_str()), canvas.Ink());
    }
    canvas.Legend(TraceLegendX,
                  FormatText(" (S%d%d)Ref: %-6s%s", trace.FirstPort, trace.SecondPort,
                             SignificantText(largest * timeFactor, 3).c_str(), timeUnit.c_str()),
                  color);
    double highest = -1e6;
    double lowest = 1e12;
    // With no points the span is still 1..1, so the limit n skips the loop; highest then stays
    // below lowest and the variation is reported as 0.
    for (int i = span.first; i <= std::min(span.last, n); ++i) {
        highest = std::max(highest, std::fabs(trace.Values[i]));
        lowest = std::min(lowest, std::fabs(trace.Values[i]));
    }
    const double variation = highest >= lowest ? highest - lowest : 0;
    canvas.Legend(TraceLegendX,
                  FormatText(" (S%d%d)Var: %-6s%s", trace.FirstPort, trace.SecondPort,
                             SignificantText(variation * timeFactor, 3).c_str(), timeUnit.c_str()),
                  color);
    canvas.ScaleB = pd;
}

} // namespace corvane
