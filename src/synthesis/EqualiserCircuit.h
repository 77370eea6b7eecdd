#pragma once
// The equaliser's sections as a netlist: one branch per section (all-pass kinds 11 to
// 13, amplitude kinds 14 to 16) between terminations of the system impedance, with
// element values whose response is the designer's own.

#include "prototype/Equaliser.h"
#include "design/Netlist.h"

namespace corvane {

// Makes `target` a two-port of one branch per section between terminations Z0.
// refFrequency: the design circuit's; qFrequency: the Q frequency of every branch.
// 0 done; 1 after the refusal message with `target` untouched.
int BuildCircuit(const EqualiserDesign& design, CIRCUIT& target, double refFrequency, double qFrequency);

} // namespace corvane
