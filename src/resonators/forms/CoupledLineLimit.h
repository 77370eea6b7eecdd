#pragma once
// The limit a coupled-line refusal names: the value of one typed field nearest the one
// typed at which the pair builds, every other field as typed, found on the calculation
// itself.

#include <optional>
#include <string>

#include "resonators/forms/CoupledLineCalculator.h"

namespace corvane {

// The typed field a limit is named for: the first (Odd Impedance, or mode C's
// Impedance) or the second (Even Impedance, or Coupling (dB)).
enum class ClineField { First, Second };

struct ClineLimit {
    ClineField field = ClineField::Second;
    bool atLeast = true;
    bool coupling = true; // the field moves the coupling (else mode C's Impedance) ...
    bool looser = true;   // ... and the side that builds couples less
    std::string text;     // in display units
};

// What the search below found: a limit, or none, where `ranOut` because the press's
// processor time ended it first.
struct ClineLimitSearch {
    std::optional<ClineLimit> limit;
    bool ranOut = false;
};

// Closes the refusal of a pair where that search ran out: it names no value it did not find.
inline constexpr const char* ClineLimitSearchStoppedText =
    "The nearest value that builds was not found within the time a Calc has.";

// The second field's limit (a looser coupling before a tighter one), or where no value
// of it builds, the first field's nearer one: the edge of the values at which the
// calculation builds a pair, the other fields as typed, found from a fixed grid (every
// value typed on the same side of an edge names the same one), printed rounded inward
// with the digits it needs to build typed back. Nothing where none builds, or where the
// search would outrun the running press's processor time (a trial as long as the Calc,
// `calcSeconds`, included; a trial the press's end cut short is no verdict).
// `ohmsPerShown`: the impedance display unit.
ClineLimitSearch ClineLimitThatBuilds(ClineStructure structure, bool inputModeZ, const ClineValues& typed,
                                      double ohmsPerShown, double calcSeconds);

} // namespace corvane
