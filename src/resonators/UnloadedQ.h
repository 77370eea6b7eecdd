#pragma once
// Unloaded Q of a resonator from a one-port reflection measurement: the VSWR that
// marks the unloaded-Q band edges, and Q from the two frequencies where the measured
// VSWR reaches it.

#include <optional>

namespace corvane {

// VSWR at the unloaded-Q band edges from the VSWR far below, at and far above
// resonance. `loadAbove50` says the resonant impedance is above the reference, so
// the normalised resistance at resonance is 1/VSWR rather than VSWR. nullopt when
// the inputs give no finite ratio (a zero VSWR, or a resonant resistance equal and
// opposite to the off-resonance one).
std::optional<double> UnloadedQBandEdgeVswr(double vswrLo, double vswrFo, double vswrHi, bool loadAbove50);

// Unloaded Q from the two band-edge frequencies (any unit, the same for both, in
// either order): geometric-mean frequency over the bandwidth. nullopt when the edges
// are equal, zero or of opposite sign.
std::optional<double> UnloadedQFromBandEdges(double edgeLo, double edgeHi);

} // namespace corvane
