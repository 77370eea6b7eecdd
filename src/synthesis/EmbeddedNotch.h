#pragma once
// Low-pass or high-pass ladder with an embedded notch: the LC band-stop ladder of the
// prototype and a low-pass or high-pass ladder of the same prototype, merged element by
// element into three-element branches. The cut-off ratio is first balanced so that the
// last two capacitors are equal, then offered to the user until answered with 0.

#include "design/Blocks.h"

namespace corvane {

inline constexpr const char* EmbeddedNotchZerosMessage =
    "The embedded notch needs a prototype without finite transmission zeros!";
inline constexpr const char* EmbeddedNotchUnbalancedMessage =
    "The last two capacitors did not come to balance; the last cut-off found is offered.";
// Passes of the automatic balance before it gives up; it settles in a few dozen.
inline constexpr int EmbeddedNotchBalancePasses = 200;

// Rebuilds CircuitBlock for the ratio r of the low-pass/high-pass cut-off to fg.
void BuildHiLoCircuit(double fg, double r);
// The whole design; 0 when built, 1 refused after its message (nothing changed).
int DesignHiLoEmbedded(double fg);

// One ladder element (a) merged with the band-stop resonator at its place (b its
// capacitance, c its inductance): the same impedance at every frequency.
BranchRecord MakeHybridFromShuntC(double a, double b, double c);
BranchRecord MakeHybridFromSeriesC(double a, double b, double c);
BranchRecord MakeHybridFromShuntL(double a, double b, double c);
BranchRecord MakeHybridFromSeriesL(double a, double b, double c);

} // namespace corvane
