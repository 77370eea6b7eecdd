/*
 * Turns sweep results into positions on the logical plot page and into the figures printed beside
 * the plots. Rectangular plots take x from the frequency span and y from decibels, phase deviation
 * or delay; round charts use a box that is square on the device. Point frequencies, the point
 * count and the markers live in the shared AnaBlock, so the sweep must be in place before
 * bandwidths or markers are worked out. SetDefaultMarkers and PhaseMarkerSpan also write marker
 * frequencies back there.
 */
#include "views/PlotMath.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "design/Blocks.h"

namespace corvane {
namespace {

// Points are numbered from 1 and loops run up to this count; the clamp keeps a bad count from
// indexing past MaxSweepPoints.
int PointCount() { return std::clamp(AnaBlock->PointCount, 0, MaxSweepPoints); }

int ClampY(const PageBox& grid, double y)
{
    if (std::isnan(y))
        return grid.top;
    // Clamped before the cast, because converting a double outside the int range is undefined;
    // infinities end on an edge.
    return static_cast<int>(std::clamp(y, static_cast<double>(grid.top), static_cast<double>(grid.bottom)));
}

// Positions that are not limited to the grid still have to fit an int.
int PageCoordinate(double v)
{
    constexpr double limit = 1e6;
    return std::isnan(v) ? 0 : static_cast<int>(std::clamp(v, -limit, limit));
}

// Frequency where the trace crosses `level` between points i - 1 and i.
double CrossingFrequency(const TraceRecord& trace, int i, double level)
{
    const SweepPoint* p = AnaBlock->Point;
    const double v0 = trace.Values[i - 1];
    const double v1 = trace.Values[i];
    // NextCrossing's strict test on one side ensures v1 != v0. With level -3, v0 = -2 and v1 = -6
    // the fraction is 0.25, a quarter of the way to point i.
    return p[i - 1].Frequency + std::fabs((level - v0) / (v1 - v0)) * (p[i].Frequency - p[i - 1].Frequency);
}

enum class Crossing { Falling, Rising };

// First crossing of `level` in the given direction between points from - 1 .. n;
// its point number (0 when there is none) and frequency.
std::pair<int, double> NextCrossing(const TraceRecord& trace, int from, double level, Crossing direction)
{
    const int n = PointCount();
    for (int i = std::max(from, 2); i <= n; ++i) {
        const double v0 = trace.Values[i - 1];
        const double v1 = trace.Values[i];
        const bool found = direction == Crossing::Falling ? (v0 >= level && v1 < level) : (v0 <= level && v1 > level);
        if (found)
            return {i, CrossingFrequency(trace, i, level)};
    }
    return {0, 0.0};
}

double BandBetweenCrossings(const TraceRecord& trace, double level, Crossing first, Crossing second)
{
    const auto [i, lo] = NextCrossing(trace, 2, level, first);
    if (i == 0)
        return 0;
    const auto [j, hi] = NextCrossing(trace, i + 1, level, second);
    return j == 0 ? 0 : std::fabs(hi - lo);
}

int MarkerPoint(double& marker)
{
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires, when StopFreq is less than StartFreq.
    marker = std::clamp(marker, AnaBlock->StartFreq, std::max(AnaBlock->StartFreq, AnaBlock->StopFreq));
    return std::clamp(NearestPointIndex(marker), 1, std::max(PointCount(), 1));
}

} // namespace

int FrequencyX(const PageBox& grid, double f, double firstF, double lastF)
{
    const double span = lastF - firstF;
    const double x = span != 0 ? grid.left + std::floor(grid.Width() * (f - firstF) / span) : grid.left;
    return PageCoordinate(std::min(x, static_cast<double>(grid.right)));
}

int DecibelY(const PageBox& grid, double value, double reference, double perDiv)
{
    // On a grid from 100 to 7475 at 10 dB per division, a value 20 dB from the reference gives
    // 7375 * 20 / 100 = 1475, so y is 1575.
    return ClampY(grid, grid.top + std::floor(grid.Height() * std::fabs(value - reference) / (GridDivisions * perDiv)));
}

int PhaseDeviationY(const PageBox& grid, double deviation, double perDiv)
{
    const int middle = grid.top + grid.Height() / 2;
    return ClampY(grid, middle - std::floor(grid.Height() * deviation / (GridDivisions * perDiv)));
}

int DelayY(const PageBox& grid, double delay, double perDivSeconds)
{
    return ClampY(grid, grid.bottom - std::floor(grid.Height() * std::fabs(delay) / (GridDivisions * perDivSeconds)));
}

double TraceMaximum(const TraceRecord& trace)
{
    double top = -1e6;
    for (int i = 1; i <= PointCount(); ++i)
        top = std::max(top, trace.Values[i]);
    return top;
}

double FindBandwidthEdges(double level, double reference, const TraceRecord& trace)
{
    const int n = PointCount();
    if (n < 2)
        return 0;
    const double top = reference == 0 ? TraceMaximum(trace) : reference;
    const double l = top - level;
    // An end lying exactly on the level counts as below it.
    const bool firstAbove = trace.Values[1] > l;
    const bool lastAbove = trace.Values[n] > l;
    if (firstAbove && lastAbove) // notch
        return BandBetweenCrossings(trace, l, Crossing::Falling, Crossing::Rising);
    if (!firstAbove && !lastAbove) // pass band
        return BandBetweenCrossings(trace, l, Crossing::Rising, Crossing::Falling);
    // With one end above the level and one not, a single edge is sought; its frequency is
    // returned, or the 0 NextCrossing gives when it finds none.
    if (firstAbove) // low-pass shape
        return NextCrossing(trace, 2, l, Crossing::Falling).second;
    return NextCrossing(trace, 2, l, Crossing::Rising).second; // high-pass shape
}

int NearestPointIndex(double f)
{
    const int n = PointCount();
    double distance = 1e12;
    for (int i = 1; i <= n; ++i) {
        const double fi = AnaBlock->Point[i].Frequency;
        if (fi == f)
            return i;
        // Relies on ascending frequencies: once the distance grows, the previous point was the
        // nearest. The strict comparison lets ties pass, so f = 15 between 10 and 20 picks 20.
        if (fi - f > distance)
            return i - 1;
        distance = std::trunc(std::fabs(fi - f));
    }
    return n;
}

MarkerSpan PhaseMarkerSpan()
{
    const int i2 = MarkerPoint(AnaBlock->MarkerFreq[1]);
    const int i4 = MarkerPoint(AnaBlock->MarkerFreq[3]);
    return {std::min(i2, i4), std::max(i2, i4)};
}

PagePoint SmithCentre(const PageBox& grid)
{
    return {static_cast<int>(grid.left + 0.5 * grid.Width()), static_cast<int>(grid.top + 0.5 * grid.Height())};
}

PageBox RoundChartBox(const PageBox& grid, double pixelsX, double pixelsY)
{
    if (!(pixelsX > 0) || !(pixelsY > 0))
        return grid;
    const PagePoint c = SmithCentre(grid);
    // The shorter side in pixels sets both halves. For a 7925 x 7375 grid at 0.125 and 0.0625
    // pixels per unit, side is 460.9, giving halves of 1843 and 3687 units, about 230 pixels each.
    const double side = std::min(grid.Width() * pixelsX, grid.Height() * pixelsY); // device pixels
    const int halfW = static_cast<int>(0.5 * side / pixelsX);
    const int halfH = static_cast<int>(0.5 * side / pixelsY);
    return {c.x - halfW, c.y - halfH, c.x + halfW, c.y + halfH};
}

PagePoint SmithPoint(const PageBox& grid, std::complex<double> gamma)
{
    const PagePoint c = SmithCentre(grid);
    // Page y grows downward, so the imaginary part is subtracted to put positive values above the
    // centre.
    return {c.x + PageCoordinate(std::trunc(0.5 * grid.Width() * gamma.real())),
            c.y - PageCoordinate(std::trunc(0.5 * grid.Height() * gamma.imag()))};
}

PageBox SmithResistanceCircle(const PageBox& grid, double r)
{
    // Left edge and half height of each circle as fractions of the grid, to three
    // figures (the circle r passes through (r-1)/(r+1) and has radius 1/(1+r)).
    struct Fractions {
        double r, left, halfHeight;
    };
    constexpr std::array<Fractions, 5> table{{
        {0, 0.5, 0.5}, {0.25, 0.3, 0.4}, {0.5, 0.167, 0.3335}, {1, 0, 0.25}, {2, -0.167, 0.1665}}};
    const PagePoint c = SmithCentre(grid);
    const double w = grid.Width();
    const double h = grid.Height();
    // Exact comparison works because SmithResistances holds the same literals; another r gets an
    // empty box at the centre. The circles all share the right edge, where they touch.
    for (const Fractions& f : table)
        if (f.r == r)
            return {static_cast<int>(c.x - f.left * w), static_cast<int>(c.y - f.halfHeight * h),
                    static_cast<int>(c.x + 0.5 * w), static_cast<int>(c.y + f.halfHeight * h)};
    return {c.x, c.y, c.x, c.y};
}

void SetDefaultMarkers()
{
    ANAPARAM& ana = *AnaBlock;
    const SPECDAT& spec = *SpecBlock;
    // At least 1, so that the last marker still reads a valid element when there are no points.
    const int n = std::max(PointCount(), 1);
    ana.BandwidthLevel = spec.BandwidthLevelDb;
    ana.MarkerFreq[0] = ana.Point[1].Frequency;
    ana.MarkerFreq[1] = spec.CenterFrequency - spec.Bandwidth / 2;
    ana.MarkerFreq[2] = spec.CenterFrequency;
    ana.MarkerFreq[3] = spec.CenterFrequency + spec.Bandwidth / 2;
    ana.MarkerFreq[4] = ana.Point[n].Frequency;
}

} // namespace corvane
