#pragma once
// How far the TEM cavity reaches, every other value as typed: the widest band at which
// the cavity its Calc would keep is built (a pass band at the asked edges), and the
// length or ends' ratio at which its ends match.

#include <string>

namespace corvane {

// Follows a refusal where the band search ran out of the press's time: the Bandwidth
// field's name.
inline constexpr const char* CavityBandSearchStoppedMessage =
    "%s: the widest band with a pass band at the asked edges at these values was not found within the time a "
    "Calc has: type a narrower band!";
// Follows the tuned cavity's "no pass band at the asked edges": the Bandwidth field's
// name, the band and the unit.
inline constexpr const char* CavityKeptBandMessage =
    "%s must be at most %s %s for a pass band at the asked edges at these values!";

// What the search for the cavity's widest band found, the band in the display
// frequency unit. OutOfTime names nothing: a band found before the press's time ran out
// would depend on the machine's speed.
struct CavityBandReach {
    enum class Found { Band, None, OutOfTime } found = Found::None;
    // Band: the widest band kept, rounded down with the digits it takes for the printed
    // number itself to be kept.
    std::string text;
};

// SpecBlock's TEM cavity (its prototype made), `widest` Hz the widest band its rule
// takes: `widestText` itself where the cavity keeps a pass band at the asked edges
// there, every part of it buildable; else the widest narrower band that does, bisected on the tuned cavity's own
// outcome from a grid fixed by `widest` (the halvings of it), so that every band typed
// beyond names the same one. Each trial is a whole tuned build (the tuner runs by count,
// not by the clock), begun only where twice the slowest so far would still end within
// the press's processor time. Quiet; the blocks are left as they were.
// `slowestTrial`: the processor seconds a build of this cavity is known to take.
CavityBandReach WidestKeptCavityBand(double widest, const std::string& widestText, double slowestTrial = 0.0);

// The tuned TEM cavity's build (BuildCavityNetwork, Tuned; `refusedField` as there),
// saying what it says, in one message: where its sweep shows no pass band at the asked
// edges, that refusal followed by the widest band that keeps one where it is narrower
// than the one typed (WidestKeptCavityBand, the rule's band `widest`, `widestText`),
// or by CavityBandSearchStoppedMessage where the search ran out of time; the band field
// named `bandName` is then the one refused. No search runs within a trial.
bool BuildTunedCavityNamingBand(double widest, const std::string& widestText, const std::string& bandName,
                                int* refusedField);

// What names the cause where SpecBlock's TEM cavity (its prototype made) has ends too
// high to match: the ends' ratio where equal ends match at the length typed (the nearest
// ratio towards them at which these ends match, at the ratio field), else the longest
// shorter line at which these ends match (at the length field); none where neither
// does, or the press's time ran out first. Quiet; the blocks are left as they were.
struct CavityMatchNamed {
    std::string sentence; // to follow the refusal, starting with a space
    int field = 1;        // design/RefusalField.h, 1 where nothing is named
};
CavityMatchNamed CavityEndsMatchNamed();

// Whether a trial build of these searches, or a quiet trial of the dialog's Calc, runs:
// a refusal there names no value (no search is run).
bool InCavityTrial();

// Marks a quiet trial of the dialog's Calc while it lives.
class CavityTrialScope {
public:
    CavityTrialScope();
    ~CavityTrialScope();
    CavityTrialScope(const CavityTrialScope&) = delete;
    CavityTrialScope& operator=(const CavityTrialScope&) = delete;

private:
    bool outer_;
};

} // namespace corvane
