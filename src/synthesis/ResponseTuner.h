#pragma once
// Finishes what a construction's formulas start: a damped Gauss-Newton search over a
// few of its element values against residuals the construction measures on its own
// lossless sweep, and the sweep measurements those residuals are made of.

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "circuit/Solver.h"

namespace corvane {

struct TunerSettings {
    int maxIterations = 40;
    // Met when every residual is within this (residuals come scaled by their tolerance,
    // so 1 means "at the tolerance"; the default leaves a margin of ten).
    double target = 0.1;
    // Finite-difference step of each unknown, relative to its size (absolute below 1).
    double differenceStep = 1e-5;
    // Largest change of an unknown in one step, relative to its size (absolute below 1).
    double largestChange = 0.25;
};

struct TuneResult {
    bool met = false;           // every residual within the target
    int iterations = 0;
    double worstResidual = 0.0; // largest |residual| at the unknowns returned
};

// Fills r (always the same count) from the unknowns x; false where x builds no network
// that can be measured (the tuner then takes a shorter step).
using Residuals = std::function<bool(std::span<const double> x, std::span<double> r)>;

// At most this many unknowns.
inline constexpr std::size_t MaxTunedUnknowns = 20;

// Moves x to the least-squares solution of r(x) = 0 (Levenberg-Marquardt damping, a
// forward-difference Jacobian, every step limited by TunerSettings::largestChange).
// x ends at the best point found; residuals is called once more there before the return,
// so whatever the callback builds is left built from the returned x.
TuneResult TuneUnknowns(std::vector<double>& x, std::size_t residualCount, const Residuals& residuals,
                        const TunerSettings& settings = {});

// ------------------------------------------------------------ lossless sweep measures

// The largest (sign +1) or smallest (sign -1) lossless loss of CircuitBlock between a
// and b Hz, by thirty steps of golden section (one extreme there assumed).
double LosslessExtremeLossDb(double a, double b, double sign);

// Coming out of a stop band from `centre` towards side (-1 below, +1 above) in `steps`
// equal steps out to `reach` Hz: where CircuitBlock's lossless loss first falls below
// levelDb, bisected on the solver; 0 when it stays above (down to 0 Hz, below) or the
// analysis fails.
double StopBandEdgeHz(double centre, double side, double reach, double levelDb, int steps);

// The pass band of CircuitBlock between fLo and fHi: the outermost crossings of
// levelDb (refined on the solver to 1e-9 of f), and between them every local maximum
// and minimum of the loss (refined likewise).
struct PassBand {
    bool found = false; // both edges crossed and every point analysed
    double levelDb = 0.0;
    double lowerEdge = 0.0;
    double upperEdge = 0.0;
    std::vector<double> peakLossDb; // local maxima between the edges, in frequency order
    std::vector<double> dipLossDb;  // local minima between the edges, in frequency order
    double WorstLossDb() const;     // largest peak (or dip when there is no peak)
    double FlattestLossDb() const;  // smallest dip
};
PassBand MeasurePassBand(double fLo, double fHi, double levelDb, int points = 601);

// The loss at the reflection zeros that ends r apart imply for an equal-ripple response
// of the order: 4r/(1+r)^2 for an odd order, (1+eps^2) 4r/(1+r)^2 (at most 1) for an
// even one; 0 dB for r = 1 and for a single termination (r = 0).
double ImpliedFlatLossDb(double ratio, int order, double rippleDb);

// The usual band-pass residuals, each divided by its tolerance: both edges at the asked
// ripple level over the flat loss (edgeTol a fraction of the width), the worst ripple
// peak and the flattest dip (rippleTolDb). Four residuals; false when no band is found.
struct AskedBand {
    double lowerEdge, upperEdge; // Hz, at the ripple level
    double rippleDb;
    double flatLossDb;
};
inline constexpr std::size_t BandResidualCount = 4;
bool BandResiduals(const AskedBand& asked, double edgeTol, double rippleTolDb, std::span<double> r);

// The equal-ripple residuals of an order-N band: both edges, then each of the N
// reflection zeros (dips) against the flat loss and each of the N-1 peaks against the
// ripple level, all scaled as BandResiduals. 2N + 1 residuals; false when the swept band
// shows another count of dips or peaks (the ripple not yet resolved).
inline std::size_t RippleResidualCount(int order) { return 2 * static_cast<std::size_t>(order) + 1; }
bool RippleResiduals(const AskedBand& asked, int order, double edgeTol, double rippleTolDb, std::span<double> r);

// The same count measured where the asked response has them, so always defined: the
// loss at both edges against the ripple level, at the prototype's N reflection zeros
// (cos((2k-1) pi / 2N), mapped to the band) against the flat loss and at its N-1 peaks
// (cos(k pi / N)) against the ripple level, each over rippleTolDb. Brings a response
// whose ripple is not yet resolved (high orders, far starts) near enough for the
// measured extremes to take over; false where the analysis fails.
bool SampledRippleResiduals(const AskedBand& asked, int order, double rippleTolDb, std::span<double> r);

// Builds CircuitBlock's network from the unknowns; false where they build none.
using NetworkBuilder = std::function<bool(std::span<const double> x)>;

// Tunes x until the built network sweeps the asked equal-ripple band of the order.
// While its ripple is not resolved it brings the band in first (edges, worst peak,
// flattest dip), then the response where the prototype has its extremes; then it meets
// every extreme the sweep shows, by `settings`. Where the extremes never resolve, the
// network is left at what the first stage reached.
TuneResult TuneToRippleBand(std::vector<double>& x, const AskedBand& asked, int order, double edgeTol,
                            double rippleTolDb, const NetworkBuilder& build, const TunerSettings& settings = {});

} // namespace corvane
