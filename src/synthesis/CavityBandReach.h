#pragma once
// How far the TEM cavity reaches, every other value as typed: the widest band at which
// the cavity its Calc would keep is built (a pass band at the asked edges), and the
// longest line at which its ends match.

#include <string>

namespace corvane {

// What the search for the cavity's widest band found, the band in the display
// frequency unit.
struct CavityBandReach {
    enum class Found { Band, None, OutOfTime } found = Found::None;
    // Band: the widest band kept, rounded down with the digits it takes for the printed
    // number itself to be kept. OutOfTime: the widest band found kept before the press's
    // time ran out (empty where none was), and the band the search tried last.
    std::string text;
    std::string stoppedAt;
};

// SpecBlock's TEM cavity (its prototype made, its band beyond `widest` Hz, the widest
// its rule takes): `widestText` itself where the cavity keeps a pass band at the asked
// edges there; else the widest narrower band that does, bisected on the tuned cavity's
// own outcome from a grid fixed by `widest` (the halvings of it), so that every band
// typed beyond names the same one. Each trial is a whole tuned build, begun only where
// the slowest so far would still end within the press's processor time. Quiet; the
// blocks are left as they were.
// `slowestTrial`: the processor seconds a build of this cavity is known to take.
CavityBandReach WidestKeptCavityBand(double widest, const std::string& widestText, double slowestTrial = 0.0);

// SpecBlock's TEM cavity (its prototype made) whose ends are too high to match at the
// resonator length typed (`typedDeg`): the longest shorter line at which they match,
// every other value as typed, found as the band above from the halvings of the half
// wave, printed rounded down; empty where no length matches, or the press's time ran
// out first. Quiet; the blocks are left as they were.
std::string LongestKeptCavityLength(double typedDeg);

// Whether a trial build of these searches runs: a refusal there names no value.
bool InCavityTrial();

} // namespace corvane
