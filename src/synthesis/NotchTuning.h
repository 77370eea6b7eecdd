#pragma once
// The tuner and the verdict of the notches built on the spaced band-stop ladder.

#include "synthesis/NotchResonators.h"
#include "synthesis/NotchTaps.h"

namespace corvane::notch {

// The band-stop ladder of the prototype, spaced by lines, its resonators rebuilt by the
// plan and tuned to the asked edges (for an equal ripple also to its ripple, the lines'
// impedance step between unequal ends placed where the notch comes closest). The
// construction's own network is judged the same way beside the start and the tuned
// notch, and the nearest that builds is kept (KeepTheBetter). False after the plan's
// message when no resonator rule builds the notch, or when the kept notch cannot be
// measured.
bool BuildSpacedNotch(SPECDAT& s, double fg, double spacingTag, ResonatorPlan plan);

// The ladder spaced and its resonators rebuilt by the plan without tuning them one by
// one, left in CircuitBlock (BuildUntunedNotch of NotchResonators.h says which network).
bool BuildUntunedNotch(SPECDAT& s, const CIRCUIT& ladder, const ResonatorPlan& plan, double spacingTag,
                       UntunedNotch which);

// The nearest (KeptRank) of the construction's untuned networks (BuildUntunedNotch) that
// holds the asked stop band and is measured with its centre held, left in CircuitBlock;
// false, CircuitBlock anything, when none does.
bool BuildNearestHeldUntunedNotch(SPECDAT& s, const CIRCUIT& ladder, const ResonatorPlan& plan, double spacingTag);

// The hybrid's plan: each resonator tapped on the desired inductor, or none without one.
ResonatorPlan HybridPlan(const SPECDAT& s);

} // namespace corvane::notch
