#pragma once
// How steep a notch's resonators may be: the reactance slopes the asked band-stop's own
// low-pass prototype gives them, computed here from closed forms apart from the program's
// prototype generator, and a kept notch's arms held to them.

#include <string>

#include "support/AskedFilter.h"

namespace corvane::testing {

struct SlopeBound {
    double least = 0.0, most = 0.0; // ohms
};

// A low-pass element g_k turned band-stop between lines of zSystem is a shunt series
// resonator of slope zSystem / (g_k w), w the relative width at the prototype's unit
// edge (a series g_k is a series parallel resonator, the same slope behind a quarter-wave
// line). g_k by Takahasi's closed forms for a Chebyshev or maximally flat response with
// the asked flat loss: both mirror images (either end first).
SlopeBound PrototypeSlopes(const AskedFilter& a, double zSystem);

// What of CircuitBlock no part can be: an impossible value (ImpossibleValues), or an arm
// whose slope at the resonance nearest the stop band's centre lies more than `factor`
// outside PrototypeSlopes (a femtofarad on tens of millihenries), or an arm with no
// resonance within a decade of it. Empty when nothing.
std::string UnbuildableArms(const AskedFilter& a, double zSystem, double factor = 10.0);

} // namespace corvane::testing
