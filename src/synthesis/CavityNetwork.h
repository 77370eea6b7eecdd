#pragma once
// Coupled-resonator cavity band-pass: every resonator a short-circuited line loaded by a
// capacitor, neighbours joined by inverters or gap couplings, both ends matched to the
// system impedance by a series capacitor.

#include "synthesis/TemNetworkParts.h"

namespace corvane {

inline constexpr const char* CavityTooLowMessage = "Impedance too low for matching, decrease dielectric constant!";
inline constexpr const char* CavityTooHighMessage = "Impedance too high for matching, decrease resonator length!";
// Follows it with the longest line at which the ends match, or, where equal ends match
// at the length typed, with the ratio ("most" or "least", then the ratio) at which these do.
inline constexpr const char* CavityLengthNamed = " Resonator Length (degs) must be at most %s!";
inline constexpr const char* CavityRatioNamed = "Term. Ratio (above 0) must be at %s %s for the ends to match at this length!";

// Builds CircuitBlock from the prototype in SpecBlock for the TEM cavity (type 6) and
// the ceramic band-pass (type 16). A single termination is refused (the series-capacitor
// end matches face resistive ports only); a TEM cavity whose matching capacitors come
// out too large is refused by storing the resonator length negated. Tuned, both are
// finished on their sweep and judged beside their formulas' and the classic network
// (the band taken at 3 dB): the user reads what the kept one misses, and one whose
// sweep shows no pass band is refused after its message. False after a refusal, with
// `refusedField` (where given) set to the field the message names (design/RefusalField.h:
// the resonator length or the ends' ratio, the ceramic's dielectric constant) or 1.
bool BuildCavityNetwork(RodFinish finish = RodFinish::Tuned, int* refusedField = nullptr);

// Electrical length (degrees, 0..180) of a shorted line of impedance z that resonates
// at f with the capacitance c0 and the loads a and b across its open end; a load is an
// inductance when positive, the negative of a capacitance otherwise.
double LoadedLinePhase(double a, double b, double c0, double z, double f);

} // namespace corvane
