#pragma once
// Low-pass prototype values by formula: the Chebyshev and Butterworth g-values of the
// order, cut-off level, ripple and termination ratio in SpecBlock, scaled so that the
// cut-off level falls at the normalised frequency 1, and the K and Q values derived
// from any set of g-values.

#include "app/Blocks.h"

namespace corvane {

// The g-value arrays hold g0 .. g24, so a prototype has at most 23 reactive elements.
inline constexpr int MinPrototypeOrder = 1;
inline constexpr int MaxPrototypeOrder = 23;

// Shown when an order outside MinPrototypeOrder .. MaxPrototypeOrder is asked for.
inline constexpr const char* PrototypeOrderMessage = "Order must be from 1 to 23!";

// Both write g0 .. g(N+1), clear the second values, write the K and Q values and the
// two normalised edges: NormEdge3dB receives the frequency of the cut-off level and
// NormRippleEdge that of the 3.0-dB point, both on the generator's scale before the
// final scaling (the elliptic designer and the pole placer keep the same pairing).
// Both return 0, or 1 when an inner K value is not positive (values stay written) or
// the order is out of range (after PrototypeOrderMessage, nothing written).
int ChebyshevGValues();
int ButterworthGValues();

// Clears entries 0 .. 23 of the g-values, their second values and the K and Q values.
void ClearPrototype(SPECDAT& spec);

// K and Q values of g0 .. g(n+1): k[0] = 1/(g0 g1), k[i] = 1/sqrt(g[i] g[i+1]),
// k[n] = 1/(g[n] g[n+1]). Returns 1 when an inner K value is not positive or not a
// number (all values are written all the same), else 0.
int ComputeKQValues(SPECDAT& spec, int n);

} // namespace corvane
