#pragma once
// The buildable-part rule on the circuit a construction keeps: a part that is an open
// where it stands and changes nothing is left out; any other part the rule refuses is
// named to the dialog that refuses the design.

#include <optional>

#include "design/Blocks.h"
#include "design/BuildablePart.h"

namespace corvane {

// How the construction of the design models its lines: coupled rods by the rods of
// TemBlock, the tubular filters' slugs and rods by their frame, every other line as it
// stands.
LineModel LineModelOf(const SPECDAT& s);

// The parts of CircuitBlock (with TemBlock's rods) that break the rule; `opensToo`
// false passes the parts that are opens where they stand.
std::optional<UnbuildablePart> FirstUnbuildableKept(const SPECDAT& s, bool opensToo = true);

// Leaves out of CircuitBlock every part beyond the rule that is an open where it stands
// (a shunt capacitor or inductor of a reactance above any the network sees), one by one,
// while the lossless response without it changes by no more than 0.01 dB wherever the
// network passes, or (an equal-ripple band-pass) stays within the asked response. The
// first part still beyond the rule; nothing when every part builds.
std::optional<UnbuildablePart> LeaveOutIdleParts(const SPECDAT& s);

} // namespace corvane
