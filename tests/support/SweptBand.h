#pragma once
// Sweeps the design's CIRCUIT through the program's own solver and measures its pass
// band: where the insertion loss crosses a level and the largest loss between.

#include <functional>

namespace corvane::testing {

struct SweptBand {
    double lowerEdge = 0.0; // Hz, first crossing of the level; 0 when none
    double upperEdge = 0.0; // Hz, last crossing; 0 when none
    double peakLossDb = 0.0; // largest loss between the edges
    bool analysed = true;    // false when the solver stopped at some point
};

// Insertion loss (dB) of CircuitBlock at f, between its own terminations.
double SweptLossDb(double f);
// `points` frequencies from fLo to fHi; the edges are the outermost crossings of
// levelDb, interpolated linearly between points.
SweptBand MeasureBand(double fLo, double fHi, int points, double levelDb);
// The same for any loss (dB) of frequency.
SweptBand MeasureBand(const std::function<double(double)>& lossDb, double fLo, double fHi, int points, double levelDb);

} // namespace corvane::testing
