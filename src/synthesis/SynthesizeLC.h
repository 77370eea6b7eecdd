#pragma once
// The one entry through which the lumped designs turn the current specification and
// its prototype into a circuit: low-pass and high-pass ladders, the band-pass transform
// with its end matching, and the band-stop transform, chosen by the design type.

namespace corvane {

// Works on SpecBlock and CircuitBlock. Returns 0 when the circuit was built (or the
// design type has no lumped synthesis), 1 when a step refused or failed after its own
// message, so that the calling dialog does not accept a half-built circuit.
int SynthesizeLC();

} // namespace corvane
