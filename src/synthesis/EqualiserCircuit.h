#pragma once
// The equaliser's sections as a netlist: one branch per section (all-pass kinds 11 to
// 13, amplitude kinds 14 to 16) between terminations of the system impedance, with
// element values whose response is the designer's own.

#include "design/BuildablePart.h"
#include "design/Netlist.h"
#include "prototype/Equaliser.h"

namespace corvane {

// Makes `target` a two-port of one branch per section between terminations Z0.
// refFrequency: the design circuit's; qFrequency: the Q frequency of every branch.
// 0 done; 1 after the refusal message with `target` untouched.
int BuildCircuit(const EqualiserDesign& design, CIRCUIT& target, double refFrequency, double qFrequency);

// The way section k's own value (delay, or level in dB) and bandwidth move a part of
// it the buildable-part rule refuses, the likelier way: +1 where a larger value
// builds, -1 a smaller, 0 where it does not move the part; and which of the two to
// change first (the one farther from a usual section's).
struct SectionMove {
    int value = 0;
    int bandwidth = 0;
    bool bandwidthFirst = false;
};
SectionMove MoveOfPart(const EqualiserDesign& design, int k, const UnbuildablePart& part);

} // namespace corvane
