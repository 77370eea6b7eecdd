#pragma once
// Lumped LC band-pass filter: the low-pass ladder at the pass-band width, each element
// turned into a resonator at the centre frequency; for the lumped band-pass design
// (type 12) the equal-inductor or the parasitic-capacitance realisation follows.

#include "design/Blocks.h"

namespace corvane {

inline constexpr const char* NegativeValuesMessage = "Negative Values!";
inline constexpr const char* EqualInductorsNeedNegativeMessage =
    "Equal inductors would need negative capacitors at this bandwidth and order: the inductors are left as "
    "designed.";

// bw: pass-band width, f0: centre frequency (Hz). A shunt C gains a shunt L beside it,
// a series L a series C in front of it (both tuned to f0); an element carrying a finite
// transmission zero becomes two resonators, at x f0 and f0 / x. Returns 0, or 1 when
// the order is refused (circuit untouched) or after NegativeValuesMessage.
int SynthesizeBandpassLC(CIRCUIT* circuit, SPECDAT* spec, double bw, double f0);

// Asks for a parasitic shunt capacitance and absorbs it at each pair of like
// zero-section resonators by a Norton transformation. Returns 0, or 1 after
// NegativeValuesMessage when the capacitance is at or above a resonator's own.
int AbsorbParasiticCapacitance(CIRCUIT* circuit);

// On "Equal Inductors?" Yes, Norton transformations from the load end make every
// inductor equal to the one nearest port 2; where that would need a negative part the
// circuit stays as it was and the user is told. Returns 0.
int EqualizeInductors(CIRCUIT* circuit);

} // namespace corvane
