#pragma once
// The filter a user asked for, measured on what was built: a Chebyshev (or maximally
// flat) band-pass or band-stop of the asked order and ripple whose loss reaches the
// cut-off level at the asked edges, over the flat loss the ends imply. Written apart
// from the engines' own measure, on a plain dense sweep through the program's solver,
// so that a test checks the tuners with numbers they did not make.

#include <optional>
#include <string>

namespace corvane::testing {

struct AskedFilter {
    bool bandStop = false;
    double f0 = 0.0;    // Hz, arithmetic centre of the asked edges
    double width = 0.0; // Hz, between the edges at the cut-off level
    int order = 0;
    double rippleDb = 0.0;
    double cutoffDb = 0.0; // 0 or below the ripple: the ripple
    double ratio = 1.0;    // of the ends; 0 single termination
};

// Loss at the reflection zeros of an equal-ripple response between ends in the ratio
// (Matthaei-Young-Jones sec. 4.05): 4r/(1+r)^2, times 1 + eps^2 at even orders.
double AskedFlatLossDb(const AskedFilter& a);
// The least loss a band-stop must show at its (geometric) centre, flat loss included:
// the asked one is infinitely deep there. 20 dB beyond the cut-off level.
double AskedCentreFloorDb(const AskedFilter& a);
// The asked loss over the flat loss at the low-pass omega (1 at the asked edges).
double AskedPrototypeLossDb(const AskedFilter& a, double omega);
// The low-pass omega below 1 at which the asked loss is the ripple (1 without ripple).
double AskedRippleEdgeOmega(const AskedFilter& a);
// The frequency below (side -1) or above (+1) the centre where the low-pass omega lies.
double AskedFrequency(const AskedFilter& a, double omega, double side);

struct ReachLimits {
    double edge = 0.02;    // of the width
    double rippleDb = 0.1; // of the asked ripple and flat loss
    double skirtDb = 3.0;
};

// What the lossless sweep of CircuitBlock shows against the asked filter.
struct Reached {
    bool analysed = false;    // every point solved and both edges found
    double lowerEdge = 0.0;   // signed miss, in widths
    double upperEdge = 0.0;
    double rippleDb = 0.0;    // the most loss over the flat loss in the ripple band less
                              // the edge limit at each end (an edge within the limit may
                              // shift the band so far); a band-stop's beside the stop
                              // band, from its ripple edge out to three widths beyond
                              // the asked edge at every band, with the loss where
                              // a kept arm blocks (infinite on a resonator)
    double flatOffDb = 0.0;   // least loss in the pass band less the flat loss
    double skirtShortDb = 0.0; // most under the asked loss half-way into the stop band (omega 2)
    double centreShortDb = 0.0; // a band-stop: under its centre floor at the centre
    double centreFloorDb = 0.0; // the floor it was held to
};
// centreFloorDb: a band-stop's floor in place of AskedCentreFloorDb (lower where a
// construction's own formulas reach less).
Reached MeasureReached(const AskedFilter& a, const ReachLimits& limits = {},
                       std::optional<double> centreFloorDb = {});

// Empty when within the limits, else what is missed.
std::string OutsideLimits(const AskedFilter& a, const Reached& r, const ReachLimits& limits = {});
// The farthest miss in units of the limits (1 at a limit); infinite when not analysed.
double MisfitOf(const Reached& r, const AskedFilter& a, const ReachLimits& limits);

} // namespace corvane::testing
