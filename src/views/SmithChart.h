#pragma once
// The Smith chart: constant-resistance circles, constant-reactance arcs, their labels
// in ohms relative to the system impedance, and the reflection locus of each trace.

#include <string>
#include <vector>

#include "views/PlotMapping.h"
#include "views/PlotMath.h"

namespace corvane {

struct PageSegment {
    PagePoint from;
    PagePoint to;
};

struct PageLabel {
    PagePoint at;
    std::string text;
    TextAlign align;
    TextSide side;
};

// One constant-reactance arc X (x Z0) and its mirror -X, walked in steps of two page
// units from the right end of the real axis until it leaves the chart, and the labels
// written where it leaves.
struct ReactanceArc {
    std::vector<PageSegment> upper; // +X, above the real axis
    std::vector<PageSegment> lower; // -X
    int exitX = 0;
    std::vector<PageLabel> labels;
};
ReactanceArc TraceReactanceArc(const PageBox& grid, double x, double z0);

// "R=..." labels at the left crossing of each resistance circle with the real axis,
// and "R=Inf." at its right end.
std::vector<PageLabel> ResistanceLabels(const PageBox& grid, double z0);

// Where the chart stands in the grid box on the canvas: the largest circle that fits.
PageBox SmithChartBox(const PlotCanvas& canvas, const PageBox& grid);

// The chart in the grid box, its labels and the swept frequency range.
void DrawSmithGrid(PlotCanvas& canvas, const PageBox& grid);
// Trace t of grid 5: the locus of its S-parameter and its legend line (after the
// reference impedance line when it is the first trace of the grid).
void DrawSmithTrace(PlotCanvas& canvas, int t);

} // namespace corvane
