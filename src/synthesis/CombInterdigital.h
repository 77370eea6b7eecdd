#pragma once
// Rod tables of the coupled-rod band-passes: from the low-pass prototype, the self and
// mutual impedances of every rod, the loading capacitors and the tap angles of the
// combline (type 7) and interdigital (type 8) arrays, then their network.

#include "design/RefusalField.h"
#include "synthesis/TemNetworkParts.h"

namespace corvane {

// Iterations allowed to the interdigital scale factor before the design is refused.
inline constexpr int MaxScaleIterations = 200;
inline constexpr const char* ScaleNotFoundMessage = "Line impedances do not converge, change the design!";
inline constexpr const char* ImpedanceOutOfRangeMessage = "Line impedances out of range, change the design!";
// After these, the tap message below, or the tuned network's "no pass band", where a
// narrower band builds: filled with the message, the unit (the field's label carries
// it), the widest band that builds whole and the unit again.
inline constexpr const char* NarrowerBandMessage = "%s Bandwidth (%s) must be %s %s or less for these rods!";
// After them instead where the search for that band ran out of the press's time: it
// names no band it did not find.
inline constexpr const char* RodBandSearchStoppedMessage =
    "Bandwidth: the widest band that builds these rods was not found within the time a Calc has: type a "
    "narrower band!";
inline constexpr const char* TapOutOfRangeMessage = "Tap point can not be found, change the design!";
// After it where ends nearer equal tap: "most" or "least" and that ratio.
inline constexpr const char* TapRatioMessage = "Term. Ratio (above 0) must be at %s %s for taps on these rods!";
// After ImpedanceOutOfRangeMessage where no band builds at the typed ends but one does
// with ends nearer equal: "most" or "least" and that ratio.
inline constexpr const char* RodRatioMessage =
    "Term. Ratio (above 0) must be at %s %s for these rods: with ends further apart no band gives rods that build!";
// After it where no band builds at any ratio but one does at another internal impedance:
// the unit, "most" or "least", that impedance, and "higher" or "lower".
inline constexpr const char* RodImpedanceMessage =
    "Internal Impedance (%s) must be at %s %s for these rods: at a %s one no band gives rods that build!";
// After it where no band builds at any ratio or internal impedance but one does at
// another external impedance: the unit, "most" or "least", that impedance, and "higher"
// or "lower".
inline constexpr const char* RodExternalImpedanceMessage =
    "External Impedance (%s) must be at %s %s for these rods: at a %s one no band gives rods that build!";
// After it where no band builds at any ratio or impedance but one does at
// another order: "most" or "least", that order, and "more" or "fewer".
inline constexpr const char* RodOrderMessage =
    "Number of Resonators must be at %s %d for these rods: with %s no band gives rods that build!";
// After it instead where the search for that order ran out of the press's time: it names
// no order it did not build.
inline constexpr const char* RodOrderSearchStoppedMessage =
    "Number of Resonators: the nearest order that builds these rods was not found within the time a Calc has!";
// A tap the formulas put past the rod's open end; the shortest rods whose taps lie on
// them (degrees, printed so that the length named has its taps on the rods).
inline constexpr const char* TapBeyondRodMessage =
    "The taps lie beyond the rods' ends: Resonator Length (degs) must be at least %s!";

// After CapLoadedSpreadMessage: the longest rods shorter than the typed ones at which the
// capacitor-loaded ends' loading is within the method's reach and the design builds
// (degrees, printed so that typed back they do); where that search ran out of the
// press's time, the sentence after it instead, naming no length.
inline constexpr const char* SpreadLengthMessage = "Resonator Length (degs) must be at most %s for this loading!";
inline constexpr const char* SpreadLengthSearchStoppedMessage =
    "Resonator Length (degs): the longest rods within this loading's reach were not found within the time a Calc "
    "has!";
// In place of CapLoadedSpreadMessage where no shorter rods build within the loading's
// reach: it promises no length.
inline constexpr const char* SpreadNoLengthMessage =
    "The end resonators' loading is out of this loading method's reach, and no shorter Resonator Length (degs) "
    "builds within it at these values!";

// Tuned (RodFinish): the shared tuner moves the taps or end couplings, the resonators'
// loading and the couplings, and the rod tables take the tuned values when the tuned
// network is the better one.

// Each writes the TEMDAT tables, the CIRCUIT reference frequency and the network.
// 0 built; 1 refused after a message (a single termination, which its resistive end
// couplings cannot build; a tap or a line impedance that does not exist, a network with
// no pass band to measure, where no other value named builds); RefusedAtLength for taps
// beyond the rods' ends, and for capacitor-loaded ends out of the loading's reach whose
// network shows no pass band, after the length searched for them;
// RefusedAtBandwidth after NarrowerBandMessage or RodBandSearchStoppedMessage;
// RefusedAtRatio where ends nearer equal tap, or where no band builds the rods but ends
// nearer equal do; RefusedAtInternalImpedance
// where no band builds at any ratio but one does at another internal impedance;
// RefusedAtExternalImpedance where none builds at any of those but one does at another
// external impedance; RefusedAtOrder where none builds at any of those but one does at
// another order, or after RodOrderSearchStoppedMessage. A refused
// design leaves no half-built design of the kind in the blocks.
int BuildComblineLines(RodFinish finish = RodFinish::Tuned);
int BuildInterdigitalLines(RodFinish finish = RodFinish::Tuned);

// The field a range rule of the rods' dialog bounds, or one that may be the cause where
// no value of that field builds. EvenRatio is the ratio field under an even order's
// equal-ripple rule (1, or beyond the ripple's limits); WidestBand the bandwidth field
// under the rule of a band below twice the centre.
enum class RodRuleField { Ratio, Bandwidth, Order, InternalImpedance, EvenRatio, WidestBand, Length };

// Whether the rods of SpecBlock's type build whole (a tuned network whose every part a
// shop makes) with `field` at `value` (ohm/ohm, Hz, a count, degrees), everything else as it
// stands, the prototype made again for another ratio or order. Quiet: it names nothing,
// runs none of the builders' searches, and puts every block back.
bool RodsBuildWith(RodRuleField field, double value);

} // namespace corvane
