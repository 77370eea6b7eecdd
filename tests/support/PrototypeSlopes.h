#pragma once
// How steep a notch's resonators may be: the reactance slopes the asked band-stop's own
// low-pass prototype gives them, computed here from closed forms apart from the program's
// prototype generator, and a kept notch's arms held to them.

#include <string>
#include <vector>

#include "support/AskedFilter.h"

namespace corvane::testing {

struct SlopeBound {
    double least = 0.0, most = 0.0; // ohms
};

// The asked band-stop's low-pass prototype: g_1..g_n both mirror images (either end
// first, Takahasi's two solutions for the asked flat loss), and w, the stop band's
// relative width at the prototype's unit edge.
struct AskedPrototype {
    std::vector<double> g[2];
    double w = 0.0;
};
AskedPrototype PrototypeOf(const AskedFilter& a);

// A low-pass element g_k turned band-stop between lines of zSystem is a shunt series
// resonator of slope zSystem / (g_k w) (a series g_k is a series parallel resonator, the
// same slope behind a quarter-wave line). The least and most over every k, both mirrors.
SlopeBound PrototypeSlopes(const AskedFilter& a, double zSystem);

// What of CircuitBlock no part can be: an impossible value (ImpossibleValues), or an arm
// with no resonance within a decade of the stop band's centre (or within the stop band
// and an octave beyond it, where that is wider), or one whose slope at the resonance
// nearest that centre lies more than `factor` either way from Z^2 / (zSystem g_k w) for
// every Z and g_k it may take: Z the impedance of the spacing line on either side of it,
// or zSystem (between lines of another impedance every other arm keeps the ladder's own
// slope), g_k the prototype's element of its place counted from either end (any element
// where the arms are not the prototype's count). A femtofarad on tens of millihenries
// lies decades out. Empty when nothing.
std::string UnbuildableArms(const AskedFilter& a, double zSystem, double factor = 10.0);

} // namespace corvane::testing
