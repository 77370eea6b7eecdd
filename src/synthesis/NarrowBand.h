#pragma once
// Narrow-band coupled-resonator band-pass: the LC band-pass ladder of the prototype with
// each junction between two resonators replaced by an impedance inverter (capacitive,
// inductive, dual, or a coupling that carries a transmission zero), the resonators
// retuned for the frequency slope of the mixture of couplings.

#include <array>
#include <functional>
#include <string>

#include "design/RefusalField.h"

namespace corvane {

// Coupling letters: 'C' capacitive, 'L' inductive, 'D' dual, 'Z' carries a zero,
// 'A' none. Position 0 stays empty; 1..26 hold letters, then a terminating zero.
inline constexpr int MaxCouplings = 26;
using CouplingList = std::array<char, MaxCouplings + 2>;

// Coupling choice of the narrow-band dialogs.
namespace CouplingChoice {
enum : int { Capacitive = 0, Inductive = 1, Mixed = 2 };
}

inline constexpr const char* DefineCouplingsCaption = "Define Couplings";
inline constexpr const char* DefineCouplingsPrompt = "C-Cap,L-Ind,Z-Zero,D-Dual     Ex: C,Z,Z,D,C,L";
inline constexpr const char* ZeroWithDesignedMessage =
    "Can not use Zero Coupling with Elliptic or Pole Placer! <* Any Key *>";
inline constexpr const char* ZeroFreqCaption = "Define Zero Freq";
inline constexpr const char* NoZeroFreqMessage = "Zero Freq must be above 0!";
// How near the band a zero coupling may put its zero, in bandwidths from the band edge.
inline constexpr double NearestZeroWidths = 2.0;
// Filled with that distance and the display frequency unit.
inline constexpr const char* ZeroTooNearMessage = "Zero Freq must lie 2 bandwidths (%s %s) or more outside the band!";
// Filled with the display frequency unit (the field's label carries it), the widest
// bandwidth the couplings can take and the unit again.
inline constexpr const char* BandwidthTooWideMessage =
    "Bandwidth (%s) must be %s %s or less for these couplings: a wider band needs negative elements!";
// Filled with the display frequency unit, the narrowest bandwidth the couplings can take
// and the unit again.
inline constexpr const char* BandwidthTooNarrowMessage =
    "Bandwidth (%s) must be %s %s or more for these couplings: a narrower band needs elements beyond a million "
    "times or a millionth of the system impedance!";
// Shown when no bandwidth builds the couplings and zeros of elements within the element floor.
inline constexpr const char* NoRealisableBandwidthMessage =
    "These couplings and zeros build no band of elements within a millionth and a million times the system "
    "impedance!";
// Filled with "most" or "least" and the ratio nearest the typed one at which a band builds.
inline constexpr const char* EndsTooFarApartMessage =
    "Term. Ratio must be at %s %s for these couplings: with ends further apart no band builds of elements within a "
    "millionth and a million times the system impedance!";
// Filled with what the kept network with zero couplings still misses of the asked response.
inline constexpr const char* ZeroCouplingsMissMessage = "The tuned zero couplings miss the asked response: %s!";
// Shown when neither the tuned nor the formulas' network can be measured; nothing is kept.
inline constexpr const char* ZeroCouplingsUnmeasuredMessage =
    "The zero couplings cannot be measured against the asked response: no design kept!";
inline constexpr const char* TooFewPolesMessage = "Narrowband designs need at least 2 poles!";
// The orders a coupled-resonator dialog takes: two resonators at the least.
inline constexpr const char* CoupledOrderMessage = "Order of coupled resonators must be from 2 to 23!";

// How a band the couplings cannot build is refused. With `constructionBuilds` (whether
// the construction that goes on from the couplings builds at a band, in Hz, every block
// put back) the band named is the nearest one that the couplings and it build, where
// one does; the couplings alone still decide what is accepted. An outcome-only trial is
// refused at the bandwidth, saying nothing and searching for no band.
struct BandNaming {
    std::function<bool(double)> constructionBuilds;
    bool outcomeOnly = false;
};

// Fills list positions 1..m for the prototype in SpecBlock and returns m, the number
// of couplings the transform uses (the mixed choice asks the letters).
int DefineCouplings(CouplingList& list, int choice);

// Rewrites CircuitBlock as the coupled-resonator band-pass of the prototype in
// SpecBlock and sets its reference frequency to the resonator frequency. Returns 0
// when built, 1 after a message (order below 2, a zero frequency not above 0 or nearer
// the band than NearestZeroWidths, a refused ladder synthesis, or a band too wide for
// the couplings to be built of elements within the element floor: BandwidthTooWideMessage,
// or too narrow: BandwidthTooNarrowMessage, each returning RefusedAtBandwidth, or no band
// at all: EndsTooFarApartMessage (RefusedAtRatio) where nearer ends build one, else
// NoRealisableBandwidthMessage; or a network with zero couplings that cannot be
// measured). Zero couplings are exact
// only at the resonator frequency; the network is then tuned towards the asked
// response and the nearer of it and the formulas' kept, with ZeroCouplingsMissMessage
// when that still misses. `naming` says how a band the couplings cannot build is named.
int NarrowbandCouplingTransform(int choice, const BandNaming& naming = {});

// The edge nearest the design's band, towards wider bands (`wider`) or narrower ones, of
// the bands `builds` (Hz) takes, searched on the fixed grid below twice the centre so
// that every band beyond it names the same one, and printed in the display unit, three
// figures at least, as a text that builds typed back; empty when no band builds there.
std::string NearestBuildingBandText(bool wider, const std::function<bool(double)>& builds);

} // namespace corvane
