#pragma once
// Whether a kept circuit holds a part no shop can make, judged apart from the engines:
// its own walk over the branch records, with the limits a user would name (a capacitor
// under half a femtofarad, an inductor whose reactance at the centre is a million times
// the system impedance, a line under 1 or over 1000 ohm or longer than a turn at the
// centre). Lines that model the gaps of a coupled-rod network are judged by the rods.

#include <string>
#include <vector>

#include "design/Netlist.h"
#include "design/TemBlock.h"

namespace corvane::testing {

struct UnbuildablePart {
    int branch = 0;     // from 1; 0 for a rod
    int rod = 0;        // from 1; 0 for a branch
    std::string kind;   // "capacitor", "inductor", "line", "rod"
    std::string what;   // the part and its value, for a finding
};

// Every part of `c` beyond the limits; f0 the centre (Hz), zSystem the system impedance.
// `rods`, where the circuit is a coupled-rod network's equivalent: its lines' impedances
// stand for gaps and are not judged; the rods' own impedances are.
std::vector<UnbuildablePart> UnbuildableParts(const CIRCUIT& c, double f0, double zSystem,
                                              const TEMDAT* rods = nullptr);

} // namespace corvane::testing
