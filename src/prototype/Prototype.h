#pragma once
// Low-pass prototype values by formula: the Chebyshev and Butterworth g-values of the
// order, cut-off level, ripple and termination ratio in SpecBlock, scaled so that the
// loss at the normalised frequency 1 is the cut-off level, and the K and Q values derived
// from any set of g-values.

#include "design/Blocks.h"
#include "design/SingleTermination.h"
#include "prototype/EvenOrderRatio.h"

namespace corvane {

// The g-value arrays hold g0 .. g24, so a prototype has at most 23 reactive elements.
inline constexpr int MinPrototypeOrder = 1;
inline constexpr int MaxPrototypeOrder = 23;

// Shown when an order outside MinPrototypeOrder .. MaxPrototypeOrder is asked for.
inline constexpr const char* PrototypeOrderMessage = "Order must be from 1 to 23!";

// Shown when an even-order equal-ripple prototype is asked for ends it cannot have;
// the two numbers are the realisable limits below and above 1. Only those the ratio
// field takes (TakenRatios) are named; where it takes neither, 1 alone.
inline constexpr const char* EvenOrderRatioMessage =
    "For an even order the termination ratio must be 1, at most %s or at least %s!";
inline constexpr const char* EvenOrderLowRatioMessage =
    "For an even order the termination ratio must be 1 or at most %s!";
inline constexpr const char* EvenOrderHighRatioMessage =
    "For an even order the termination ratio must be 1 or at least %s!";
inline constexpr const char* EvenOrderEqualEndsMessage =
    "For an even order at this ripple the termination ratio must be 1: the unequal ends it takes lie beyond the "
    "field's range!";

// Both write g0 .. g(N+1), clear the second values, write the K and Q values and the
// two normalised edges: NormEdge3dB receives the frequency of the cut-off level and
// NormRippleEdge that of the 3.0-dB point, both on the generator's scale before the
// final scaling (the elliptic designer and the pole placer keep the same pairing).
// Both return 0, or 1 when an inner K value is not positive (values stay written) or
// the order is out of range (after PrototypeOrderMessage, nothing written); the
// equal-ripple one also returns 1, nothing written, for a cut-off level below the
// ripple. Past 3 dB of ripple the 3-dB point lies inside the band: NormRippleEdge
// then holds the ripple edge, 1.
// A ratio r other than 0 and 1 makes the terminations exactly r apart; an even-order
// Chebyshev prototype can have that only for r up to EvenChebyshevRatioLimit (or its
// reciprocal and above), else it returns RefusedAtRatio (design/RefusalField.h) after
// EvenOrderRatioMessage, nothing written; that names the ends a ratio field takes (the
// Within form: the ends `taken`). A ratio of 1 gives the prototype of full pass-band
// transmission, whose even-order load is coth^2(beta/4).
int ChebyshevGValues();
int ChebyshevGValuesWithin(const TakenRatios& taken);
int ButterworthGValues();

// tanh^2(beta/4) of the ripple: the largest ratio below 1 an even-order equal-ripple
// ladder can be terminated in.
double EvenChebyshevRatioLimit(double rippleDb);

// Clears entries 0 .. 23 of the g-values, their second values and the K and Q values.
void ClearPrototype(SPECDAT& spec);

// K and Q values of g0 .. g(n+1): k[0] = 1/(g0 g1), k[i] = 1/sqrt(g[i] g[i+1]),
// k[n] = 1/(g[n] g[n+1]). Returns 1 when an inner K value is not positive or not a
// number (all values are written all the same, one that is not a number as 0), else 0.
int ComputeKQValues(SPECDAT& spec, int n);

} // namespace corvane
