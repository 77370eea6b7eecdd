#pragma once
// Lumped LC low-pass and high-pass ladders from the prototype in SPECDAT. The
// branch-1 end faces port 2 (terminated by Zint); the branch-N end faces port 1,
// terminated by Zint scaled with g(N+1).

#include "design/Blocks.h"

namespace corvane {

// Both rebuild the element list of `circuit` from nothing: N records, alternately
// series and shunt as the first-element letter and the parity of N give, at the cut-off
// fc (Hz). An element with a second value s(k) becomes a parallel LC (series position)
// or series LC (shunt position). An order outside 1 .. 23 is refused with
// PrototypeOrderMessage and the circuit is left as it was.
void SynthesizeLowpassLadder(CIRCUIT* circuit, SPECDAT* spec, double fc);
void SynthesizeHighpassLadder(CIRCUIT* circuit, SPECDAT* spec, double fc);

// True when spec's order fits the prototype tables; otherwise shows the refusal.
bool LadderOrderAccepted(const SPECDAT& spec);

} // namespace corvane
