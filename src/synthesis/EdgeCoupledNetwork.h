#pragma once
// Edge-coupled half-wave (design type 9) and hair-pin (design type 10) band-pass
// networks: the K and Q values of the prototype become a chain of quarter-wave
// coupled-line sections in CIRCUIT, with the inner sections' even- and odd-mode
// impedances left in TEMDAT for the spacing solvers.

#include "design/RefusalField.h"

namespace corvane {

inline constexpr const char* CoupledBandwidthMessage = "Bandwidth must lie between 0 and twice the Center Frequency!";
inline constexpr const char* CoupledPrototypeMessage =
    "Coupled lines need positive prototype K and Q values and a positive last g value!";
inline constexpr const char* CoupledImpedanceMessage =
    "Bandwidth too wide for coupled lines: a line impedance comes out zero or negative!";
// The same where a narrower band builds: filled with that message, the unit (the field's
// label carries it), the widest such band and the unit again.
inline constexpr const char* CoupledNarrowerBandMessage = "%s Bandwidth (%s) must be %s %s or less for these lines!";
// Filled with "most" or "least" and the ratio nearest the typed one whose end stubs build.
inline constexpr const char* HairpinEndsRatioMessage =
    "Term. Ratio (above 0) must be at %s %s for a hair-pin at this band: ends further apart leave an end stub "
    "below the 1 Ohm a line can be made to!";
// Filled likewise where no band gives real lines that build at the typed ends.
inline constexpr const char* CoupledEndsRatioMessage =
    "Term. Ratio (above 0) must be at %s %s for these lines: with ends further apart no band gives real lines "
    "that build!";
// Filled likewise where no band builds at any ratio and the external impedance lies beyond
// the end lines a shop makes: the field's name and unit, "most" or "least", the nearest
// one both end lines take, and "higher" or "lower".
inline constexpr const char* CoupledImpedanceFieldMessage =
    "%s (%s) must be at %s %s for these lines: at a %s one no band gives real lines that build!";
inline constexpr const char* HairpinCouplingMessage = "Inter-Rod Coupling must be above 0 dB!";
inline constexpr const char* HairpinFoldMessage =
    "Hair-Pin arms too closely coupled to fold: raise the Inter-Rod Coupling in dB or fold fewer lines!";

// Builds the N + 1 section chain from SpecBlock into CircuitBlock and TemBlock.
// 0 built; 1 refused after its message, with every block untouched (RefusedAtBandwidth
// where the message names the bandwidth, the widest band that builds where one does;
// RefusedAtRatio where no band builds and ends nearer equal give one;
// RefusedAtExternalImpedance where none builds at an external impedance beyond the end
// lines a shop makes).
int BuildEdgeCoupledNetwork();

// The edge-coupled chain of the asked band rewritten as stub-line-stub triples, with a
// hair-pin element at every folded resonator (the fold flags are asked for first); a
// folded resonator's arm stubs make up for the coupling between its arms. 0 built; 1
// refused after its message, with the circuit and TEMDAT untouched (RefusedAtBandwidth
// where the message names the bandwidth, RefusedAtRatio where ends nearer equal would
// give real end stubs).
int BuildHairpinNetwork();

} // namespace corvane
