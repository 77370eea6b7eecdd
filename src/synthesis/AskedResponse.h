#pragma once
// What the user asked of a band-pass or band-stop design, as one transfer function:
// the Chebyshev (or maximally flat) response of the asked order and ripple, scaled so
// that its loss reaches the cut-off level at the asked band edges, over the flat loss
// the ends imply. Every tuner aims at it and every judgement of a built network
// measures against it, so no construction takes the cut-off level for the ripple or
// the ripple band for the asked band.

#include <string>

#include "design/Blocks.h"
#include "synthesis/ResponseTuner.h"

namespace corvane {

struct AskedResponse {
    int order = 0;
    double rippleDb = 0.0;   // 0: maximally flat
    double cutoffDb = 3.0;   // over the flat loss, at the asked edges
    double flatLossDb = 0.0; // at the reflection zeros, from the ratio of the ends
    double lowerEdge = 0.0;  // Hz, at the cut-off level: of the pass band, or of a band-stop's stop band
    double upperEdge = 0.0;
    bool bandStop = false;
    // The least loss a band-stop must hold at its centre, flat loss included: the asked
    // band-stop is infinitely deep there. AskedResponseOf asks the cut-off level and 20 dB;
    // a caller may lower it to what a construction's own formulas reach.
    double centreFloorDb = 0.0;

    double Width() const { return upperEdge - lowerEdge; }
    double Centre() const; // geometric
    // The low-pass frequency of f: 1 at the asked edges, 0 at the centre of a
    // band-pass and at 0 Hz and infinity of a band-stop.
    double PrototypeOmega(double f) const;
    // Where the low-pass omega (> 0) falls below (side -1) or above (side +1) the centre.
    double FrequencyAt(double omega, double side) const;
    // The low-pass omega at which the ripple band ends (1 when the cut-off level is the ripple).
    double RippleEdgeOmega() const;
    // The asked loss (dB) at the low-pass omega and at f, flat loss included.
    double LossAtOmega(double omega) const;
    double LossDb(double f) const;
    double RippleLevelDb() const { return flatLossDb + rippleDb; }
    double CutoffLevelDb() const { return flatLossDb + cutoffDb; }
    // A band-pass's ripple band: its edges at the ripple level, for the equal-ripple residuals.
    AskedBand RippleBand() const;
};

// The response SpecBlock's fields ask for: CenterFrequency +- Bandwidth / 2 at the
// cut-off level BandwidthLevelDb (never below the ripple), RippleDb, Order and the
// flat loss of TerminationRatio; a band-stop's centre floor CentreDepthOverCutoffDb over
// the cut-off level.
inline constexpr double CentreDepthOverCutoffDb = 20.0;
AskedResponse AskedResponseOf(const SPECDAT& s, bool bandStop);

// How far CircuitBlock's lossless sweep misses the asked response. Edges in widths;
// losses in dB, each the amount beyond the asked (0 when met).
struct ResponseMiss {
    double edge = 0.0;      // the farther cut-off crossing from its asked edge (infinite when a crossing is missing)
    double rippleDb = 0.0;  // most over the ripple level in the pass band (a band-stop's beside the stop band)
    double flatDb = 0.0;    // the pass band's least loss off the flat loss
    double splitDb = 0.0;   // a band-stop: most under the cut-off level inside its stop band
    double skirtDb = 0.0;   // most under the asked loss half-way into the stop band (omega 2)
    double centreDb = 0.0;  // a band-stop: short of its centre floor at the asked (geometric) centre
    double centreFloorDb = 0.0; // the floor judged, for the message
    bool Measured() const;  // every number finite
};

struct MissLimits {
    double edge = 0.02; // of the width
    double rippleDb = 0.1;
    double skirtDb = 3.0;
};

// The ripple is held over the asked ripple band but for the edge limit's width at each
// end, which an edge within the limit may shift.
ResponseMiss MeasureResponseMiss(const AskedResponse& asked, const MissLimits& limits = {});
// The miss in units of the limits (1 at a limit); infinite when it cannot be measured.
// A band-stop short at its centre has lost its stop band: that ranks above any miss of
// its edges, ripple or skirt (CentreMissFloor and the dB short).
inline constexpr double CentreMissFloor = 1e6;
double Misfit(const ResponseMiss& miss, const MissLimits& limits = {});
// The share of a band-pass's asked band, between its edges, where CircuitBlock's lossless
// loss lies under the cut-off level: a band with its edges anywhere near the asked ones
// passes nearly all of it; a spike of transmission, or reflection zeros standing alone
// in a deep ripple, cross the level but pass next to nothing.
double PassedShareOfAskedBand(const AskedResponse& asked);
// The least lossless loss of CircuitBlock from a to b: `points` samples, every sampled
// turn searched finer; a sample the solver cannot divide at (a resonator exactly on it)
// read a hair beside.
double LeastLossBetweenDb(double a, double b, int points);
// What is missed beyond the limits, each named, in finite numbers ("an edge 9.7 % of
// the width off, the pass band 0.21 dB over the ripple"); empty when within them.
std::string MissDescription(const ResponseMiss& miss, const MissLimits& limits = {});

} // namespace corvane
