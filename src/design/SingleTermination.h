#pragma once
// What a termination ratio of 0 means, for every dialog that accepts it and every
// construction that reads it: a singly terminated filter, a resistive source at the
// input and an ideal far end. The prototype writes that end as g(N+1) = IdealEndGValue;
// the ladder built from it ends in an open after a shunt element and a short after a
// series one, and its response is that of the ladder driven from the source into the
// ideal end. Every ladder that builds one (the lumped ladders, the direct synthesis)
// writes it as the one stand-in IdealEndOhms, six decades beyond the ladder's own
// impedance at that end (further at an even order's deep ripple), which sweeps as the
// same shape. A construction that cannot
// build an ideal end (coupled lines, cavities, rods, notches) needs two resistive ends:
// it refuses 0 at its ratio field with TwoTerminationsMessage and never writes the
// ideal end as a port impedance.

#include <algorithm>
#include <cmath>

namespace corvane {

// g(N+1) of a singly terminated prototype, as the g-value table writes it.
inline constexpr double IdealEndGValue = 1e6;

// The resistance (in system impedances) a lumped ladder stands its ideal end in with.
// An even order's response starts at a ripple peak, so the voltage at its far end
// swings 1 + eps^2 = 10^(ripple/10) over its value at DC; a stand-in six decades
// beyond that swing loads the ladder as little as six decades load an odd order (at a
// 37-dB ripple six decades flat stood 0.04 dB off the shape, at 77 dB 3.7 dB).
inline double IdealEndStandIn(int order, double rippleDb)
{
    return order % 2 == 0 ? IdealEndGValue * std::pow(10.0, rippleDb / 10.0) : IdealEndGValue;
}

constexpr bool IsSingleTermination(double ratio) { return ratio == 0.0; }

// The largest ratio a ratio field takes; a limit beyond it is no value a user can type.
inline constexpr double HighestRatio = 1e6;

enum class IdealEnd { Open, Short };

// The resistance (ohms) that stands in for an ideal end of a ladder of `order` elements
// whose impedance at that end reaches `ladderOhms` (its largest in the pass band behind
// an open end, its smallest behind a short): IdealEndStandIn times beyond both that
// level and the system impedance, above them at an open end, below at a short. A
// lumped ladder's level is the system impedance; a direct-synthesis ladder's lies
// decades away where its zeros at DC and at infinity are unequal in number.
inline double IdealEndOhms(IdealEnd end, double systemImpedance, double ladderOhms, int order, double rippleDb)
{
    const double standIn = IdealEndStandIn(order, rippleDb);
    return end == IdealEnd::Open ? std::max(systemImpedance, ladderOhms) * standIn
                                 : std::min(systemImpedance, ladderOhms) / standIn;
}

// The most a stand-in moves a ladder's loss at any frequency (dB): it loads the ideal
// end by at most one part in IdealEndGValue.
inline double IdealEndShiftDb() { return 20.0 * std::log10(1.0 + 1.0 / IdealEndGValue); }

// No current leaves a ladder that ends in a shunt element; no voltage stands across
// the end of one that ends in a series element.
constexpr IdealEnd IdealEndAfter(bool lastElementIsShunt)
{
    return lastElementIsShunt ? IdealEnd::Open : IdealEnd::Short;
}

// The ratio field's refusal where a construction needs two resistive ends.
inline constexpr const char* TwoTerminationsMessage =
    "This construction needs two terminations: Term. Ratio (0 for Single) must be above 0!";

} // namespace corvane
