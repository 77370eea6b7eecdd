#pragma once
// How far the hybrid, ceramic and loaded-line notches reach: the widest stop band
// their construction holds at the values typed, and which one field (a narrower band,
// a shorter line) would bring a tuned notch that misses the asked response within it.

#include <functional>
#include <optional>
#include <string>

#include "synthesis/AskedResponse.h"

namespace corvane {

// Filled with the display frequency unit and the widest bandwidth in it.
inline constexpr const char* NotchBandTooWideMessage =
    "Bandwidth (%s) must be at most %s for this notch at these values: a wider stop band is not held by its "
    "resonators!";
// The words by which that refusal is known.
inline constexpr const char* NotchBandHeldWords = "a wider stop band is not held by its resonators";
// Filled with the display frequency unit: the kept notch does not hold the band typed,
// and the search for the widest band it holds ran out before it found one.
inline constexpr const char* NotchBandNotPromisedMessage =
    "Bandwidth (%s): a stop band this wide is not held by this notch's resonators at these values, and no "
    "narrower band it holds was found within the time a Calc has: type a narrower band!";
inline constexpr const char* NarrowerBandWouldMeet = " A narrower band would meet it: Bandwidth (%s) %s.";
inline constexpr const char* ShorterLineWouldMeet = " A shorter line would meet it: Resonator Length (degs) %s.";

// The ceramic package's widest stop band, a share of the centre frequency.
inline constexpr double CeramicPackageBandShare = 0.3251;

// Whether CircuitBlock's lossless loss is at least the asked cut-off level everywhere
// between the asked edges, each moved inward by 2 % of the width.
bool HoldsAskedStopBand(const AskedResponse& asked);

// SpecBlock's hybrid, ceramic or loaded-line notch (its prototype made), asking a
// Chebyshev or maximally flat response: nothing where the notch its Calc keeps at the
// band typed holds the asked stop band, or where no band does; else the widest
// bandwidth at which the kept notch holds it with parts that can be made (the dialog's
// checks of the ends and the line passing there), in the display frequency unit, rounded down to four digits
// (fixed notation): looked for near the widest band the untuned construction holds,
// which is bisected from ends fixed by the centre frequency, so that every band beyond
// names the same one; a band a hundredth wider than the one named that still holds is
// searched past. The kept notches tried are bounded in count, and by the press's
// processor time (design/PressClock); where the search runs out before it finds the band,
// nothing, with `outOfBudget` set. A line
// notch tapped at no ratio the ratio's field could name nor at any length has the
// widest band named at which one is, unless it taps as typed there and the notch kept
// there lets a pass band into its stop band. The blocks are left as they were.
std::optional<std::string> WidestHeldNotchBandwidth(bool* outOfBudget = nullptr);

// Filled with the display frequency unit and the widest bandwidth in it.
inline constexpr const char* NotchBandUntappedMessage =
    "Bandwidth (%s) must be at most %s for this notch at these values: a wider stop band leaves resonators no tap "
    "can realise!";
// The words by which that refusal is known.
inline constexpr const char* NotchBandUntappedWords = "a wider stop band leaves resonators no tap can realise";

// SpecBlock's ceramic or loaded-line notch (its prototype made) asking a transfer whose
// response the band search does not judge (other than Chebyshev), tapped at no ratio the
// ratio's field could name nor at any length at the band typed: the widest band at
// which it taps (as WidestHeldNotchBandwidth names such a band, within the ceramic's
// package); nothing where it taps at the band typed, or at no band. A search the press's
// time cut short names nothing, with `outOfBudget` set. The blocks are left as they were.
// Given `builds` (a band in Hz: whether the Calc keeps the notch there in parts that
// build), the widest band at which it taps as typed and `builds`, whether or not some
// ratio or length taps it at the band typed.
std::optional<std::string> WidestTappedNotchBandwidth(const std::function<bool(double)>& builds = {},
                                                      bool* outOfBudget = nullptr);

// SpecBlock's ceramic or loaded-line notch (its prototype made) that neither its band's
// nor its impedances' searches name a value for, tapped at no band by the checks' rule:
// its construction's own network may still build where no stepped one does (its far
// end a line no one can make). The widest band at which the Calc keeps it in parts that
// build (`builds`, a band in Hz), searched on whole Calcs as WidestTappedNotchBandwidth
// searches, within the ceramic's package; nothing where none builds or the press's time
// ran out. The blocks are left as they were.
std::optional<std::string> WidestBuildingNotchBandwidth(const std::function<bool(double)>& builds);

// SpecBlock's hybrid notch (its prototype made) with the edge of the bands its Calc
// keeps (`holdsAsTyped`: whether the notch kept at the band typed holds its asked stop
// band): the widest band at which the construction's untuned networks hold it (the kept
// notch gives way to one of them where it does not, so it holds there too), bisected
// from the same start whatever band is typed, a few sweeps a band; named (as
// WidestHeldNotchBandwidth names it) where the band typed lies beyond it, to be refused;
// nothing where the band typed lies within it (kept, holding its stop band or told what
// it misses) or no band is held. A search the press's time cut short names nothing, with
// `outOfBudget` set where the band typed is not held. The blocks are left as they were.
std::optional<std::string> BandBeyondWidestKept(bool holdsAsTyped, bool* outOfBudget = nullptr);

// Records, for the search above, whether the notch a Calc kept from SpecBlock's values
// (as typed) holds its asked stop band: that band is not designed again.
void RememberKeptNotchVerdict(bool holds);

// Whether CircuitBlock, as SpecBlock's notch kept it, holds SpecBlock's asked stop band;
// true for other designs and transfers, whose response is not the asked one.
bool KeptNotchHoldsItsBand();

// After a tuned notch of SpecBlock's fields was kept outside the limits: the sentence
// saying which one field, changed to the value it names, designs a notch within them
// (each such value designed again, tuning included, without a message); empty when
// none tried does. Every block is left as it was.
std::string WhichWayWouldMeet();

} // namespace corvane
