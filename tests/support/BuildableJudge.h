#pragma once
// Whether a kept circuit holds a part no shop can make, judged apart from the engines:
// its own walk over the branch records, with the limits a user would name (a capacitor
// under half a femtofarad, an inductor whose reactance at the centre is a million times
// the system impedance, a line under 1 or over 1000 ohm or longer than a turn at the
// centre). Lines that model the gaps of a coupled-rod network are judged by the rods;
// an equaliser section by the capacitors and inductors it holds.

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

// A tubular filter's frame: its slugs are coaxial lines inside a dielectric sleeve in
// the tube, a fraction of an ohm by construction, built where the sleeve's wall is.
struct TubeFrame {
    double slugOhms = 0.0;     // the slug line's impedance
    double wallInches = 0.0;   // (tube inner diameter - slug diameter) / 2
};

// Every part of `c` beyond the limits; f0 the centre (Hz), zSystem the system impedance.
// `rods`, where the circuit is a coupled-rod network's equivalent: its lines' impedances
// stand for gaps and are not judged; the rods' own impedances are. `tube`, where it is a
// tubular frame: its slug lines are judged by the sleeve's wall (0.25 mm or more).
std::vector<UnbuildablePart> UnbuildableParts(const CIRCUIT& c, double f0, double zSystem,
                                              const TEMDAT* rods = nullptr, const TubeFrame* tube = nullptr);

} // namespace corvane::testing
