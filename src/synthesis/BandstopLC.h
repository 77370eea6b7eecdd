#pragma once
// Lumped LC band-stop filter: the high-pass ladder at the stop-band width, each
// element turned into a resonator at the centre frequency.

#include "design/Blocks.h"

namespace corvane {

// bw: stop-band width, f0: centre frequency (Hz). Series capacitors become parallel
// LCs, shunt inductors series LCs to ground; an element carrying a finite transmission
// zero becomes two resonators, at x f0 and f0 / x. Refuses an order outside 1 .. 23
// like the ladder builders.
void SynthesizeBandstopLC(CIRCUIT* circuit, SPECDAT* spec, double bw, double f0);

} // namespace corvane
