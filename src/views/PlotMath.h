#pragma once
// Geometry and figures of the analysis plots, free of any drawing: the logical plot
// page and its boxes, where a sweep point lands on a rectangular grid or on the Smith
// chart, the bandwidth at a level below the pass-band top, the sweep point nearest a
// frequency, and the default markers.

#include <array>
#include <complex>
#include <cstdint>

#include "design/TraceRecord.h"

namespace corvane {

// A rectangle of the plot page in logical units (right and bottom are the far edges).
struct PageBox {
    int left;
    int top;
    int right;
    int bottom;
    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
};

// The logical page every plot is drawn on, mapped onto the window or paper.
inline constexpr int PlotPageWidth = 10500;
inline constexpr int PlotPageHeight = 8000;

inline constexpr PageBox PlotBoxLayout{75, 50, 8100, 7525};     // grid area and its frame
inline constexpr PageBox GridBoxLayout{125, 100, 8050, 7475};   // the grid itself
inline constexpr PageBox SideBoxLayout{8250, 50, 10450, 6700};  // legend column
inline constexpr PageBox BottomBoxLayout{75, 7625, 8100, 7925}; // frequency labels
inline constexpr PageBox LogoBoxLayout{8250, 6800, 10450, 7925};

inline constexpr int LegendLineHeight = 180;
// Trace legends start one hundredth of the legend column in.
inline constexpr int TraceLegendX = SideBoxLayout.left + SideBoxLayout.Width() / 100;

// Grid divisions across and up.
inline constexpr int GridDivisions = 10;

// x of a sweep point on a frequency grid: the fraction of the swept span, cut to an
// integer and kept left of the grid's right edge. A sweep of zero span puts every
// point on the left edge.
int FrequencyX(const PageBox& grid, double f, double firstF, double lastF);

// y of a decibel value drawn against `reference` (on the top line), `perDiv` dB per
// division, below the top by its distance from the reference whichever side it lies.
int DecibelY(const PageBox& grid, double value, double reference, double perDiv);
// y of a deviation from linear phase: zero on the middle line, positive upward.
int PhaseDeviationY(const PageBox& grid, double deviation, double perDiv);
// y of a delay (seconds, magnitude taken): zero on the bottom line.
int DelayY(const PageBox& grid, double delay, double perDivSeconds);

// Largest Values[1..n] of the trace, starting from -1e6.
double TraceMaximum(const TraceRecord& trace);

// Bandwidth in hertz of the trace at `level` dB below `reference` (below the trace's
// maximum when the reference is exactly 0). Edges are interpolated linearly between
// the two points that straddle the level, over their own frequency spacing. Pass band
// and notch give the distance between the first two edges, a low-pass or high-pass
// shape the frequency of its single edge; 0 when an edge is missing.
double FindBandwidthEdges(double level, double reference, const TraceRecord& trace);

// Number of the sweep point nearest to f (of two equally far the later one; N above
// the last point, 1 below the first).
int NearestPointIndex(double f);

// Markers 2 and 4 pulled into the requested sweep range (and written back), and
// their nearest points, in increasing order.
struct MarkerSpan {
    int first;
    int last;
};
MarkerSpan PhaseMarkerSpan();

// Smith chart: the centre of the grid box and where a reflection coefficient lands.
struct PagePoint {
    int x;
    int y;
};
PagePoint SmithCentre(const PageBox& grid);
// The largest box about the grid's centre that is square on the device, where a page
// unit is `pixelsX` wide and `pixelsY` high: the chart drawn in it stays a circle in
// any window shape. The grid itself when either scale is not positive.
PageBox RoundChartBox(const PageBox& grid, double pixelsX, double pixelsY);
PagePoint SmithPoint(const PageBox& grid, std::complex<double> gamma);

// Bounding box of the constant-resistance circle r (x Z0): r in {0, 0.25, 0.5, 1, 2}.
PageBox SmithResistanceCircle(const PageBox& grid, double r);
inline constexpr std::array<double, 5> SmithResistances{0, 0.25, 0.5, 1, 2};

// Default bandwidth level (the design's cut-off level) and markers: first point, the
// two band edges around the centre, the centre, the last point.
void SetDefaultMarkers();

} // namespace corvane
