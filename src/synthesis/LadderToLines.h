#pragma once
// Distributed realisations of the low-pass and high-pass LC ladders: stepped
// impedance lines (design type 22) and stubs (types 25 and 26). Both work on
// SpecBlock, DimBlock and CircuitBlock and build the lumped ladder themselves.

#include "synthesis/ElementFloor.h"

namespace corvane {

// Shown when a series inductor's reactance at the cut-off reaches the impedance of
// its high-impedance line; the lumped ladder is then left in place.
inline constexpr const char* RaiseHiZMessage = "Calculation Failure! Raise Hi Z Impedances";
// Shown when the prototype has finite transmission zeros (combined LC elements),
// which neither conversion can realise; the lumped ladder is left in place.
inline constexpr const char* LinesNeedPlainLadderMessage = "Line realisation needs a ladder without finite zeros!";

// Shown when the stepped-line low-pass is given a low impedance that is not above 0
// or a high impedance below 0 (0 asks for one impedance per line).
inline constexpr const char* SteppedImpedanceMessage = "Low Impedance must be above 0 and High Impedance 0 or above!";

// True when the two impedances (ohms) can make a stepped-line low-pass; otherwise
// shows SteppedImpedanceMessage.
bool SteppedImpedancesAccepted(double loZ, double hiZ);

// Low-pass ladder with every series inductor a short high-impedance line and every
// shunt capacitor a short low-impedance line, each shortened for the end effect of
// its neighbours. SPECDAT's HiZ of 0 asks for one impedance per line. Impedances
// refused by SteppedImpedancesAccepted, and lines beyond the element floor
// (ElementFloorMessage), leave the lumped ladder after the message.
void LadderToSteppedLines();

// Shown when a stub would need an impedance or length that is not positive and finite.
inline constexpr const char* StubValuesMessage = "Stub impedances out of range: use stubs shorter than 90 degrees!";

// Filled with what the kept stubs with inverters still miss of the asked high-pass.
inline constexpr const char* InverterStubsMissMessage = "The tuned stubs with inverters miss the asked response: %s!";
// Shown when neither the tuned nor the method's stubs with inverters can be measured.
inline constexpr const char* InverterStubsUnmeasuredMessage =
    "The stubs with inverters cannot be measured against the asked response: no design kept!";

// High-pass ladder with every capacitor an open stub and every inductor a shorted
// stub of SPECDAT's resonator length; type 26 first puts a 40-degree line of the
// system impedance between neighbours and dualises so all stubs share one connection,
// then tunes the stubs to the asked high-pass, Richards-mapped, keeping the tuned or
// the method's stubs, whichever comes nearer (InverterStubsMissMessage when that still
// misses). 0 built (or the lumped ladder left after its message); 1 refused after
// StubValuesMessage (a stub length outside 0 to 90 degrees), ElementFloorMessage (a
// stub beyond the element floor) or InverterStubsUnmeasuredMessage, the circuit then
// to be put back by the caller.
int LadderToStubs();

} // namespace corvane
