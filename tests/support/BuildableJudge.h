#pragma once
// Whether a kept circuit holds a part no shop can make, judged apart from the engines:
// its own walk over the branch records, with the limits a user would name (a capacitor
// under half a femtofarad, an inductor whose reactance at the centre is a million times
// the system impedance, a line under 1 or over 1000 ohm or longer than a turn).

#include <string>
#include <vector>

#include "design/Netlist.h"

namespace corvane::testing {

struct UnbuildablePart {
    int branch = 0;
    std::string kind;   // "capacitor", "inductor", "line"
    std::string what;   // the part and its value, for a finding
};

// Every part of `c` beyond the limits; f0 the centre (Hz), zSystem the system impedance.
std::vector<UnbuildablePart> UnbuildableParts(const CIRCUIT& c, double f0, double zSystem);

} // namespace corvane::testing
