#pragma once
// The rectangular plots: a 10 x 10 frequency grid and the decibel, phase and delay
// traces drawn on it, each writing its legend lines (scale, reference and the
// bandwidth, phase slope and variation, or delay figures) into the legend column.

#include "views/PlotMath.h"

namespace corvane {

class PlotCanvas;

// Scale lines still to be written and the values per division chosen by the first
// trace of a grid; kept between paints and shared by every plot window.
struct RectPlotScales {
    bool returnLossPending = false;
    bool attenuationPending = false;
    bool phasePending = false;
    bool delayPending = false;
    double phasePerDiv = 0;  // degrees
    double delayPerDiv = 0;  // seconds
};
RectPlotScales& PlotScales();

// True when no trace before trace t (1..30) in the table shares its grid.
bool IsFirstTraceOfGrid(int t);

// Grid lines (792 apart across, 737 up) and the start, per-division and stop labels.
void DrawFrequencyGrid(PlotCanvas& canvas, const PageBox& grid);

// Trace t of grid 1 (return loss) or 2 (attenuation, with its bandwidth line).
// perDiv 0 stands for 5 dB on the return-loss and 10 dB on the attenuation axis.
void DrawDbTrace(PlotCanvas& canvas, int t, double perDiv);
// Trace t of grid 3: deviation from linear phase; perDiv 0 scales itself.
void DrawPhaseTrace(PlotCanvas& canvas, int t, double perDiv);
// Trace t of grid 4; perDiv in displayed time units, 0 scales itself.
void DrawDelayTrace(PlotCanvas& canvas, int t, double perDiv);

} // namespace corvane
