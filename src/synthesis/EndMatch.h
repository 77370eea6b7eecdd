#pragma once
// Matching the two ends of a band-pass ladder to their reference impedances: the
// element computation of every end network, the two-pass driver that asks the user
// for each end, and the preview values the choice dialogs show.
//
// Each pass works on the branch-1 end and its termination Termination[2], then turns
// the circuit round, so that the second pass treats the other end and the circuit
// faces its entry way again afterwards.

#include <string>
#include <vector>

#include "design/Blocks.h"

namespace corvane {

// Choice codes (the modal results of the match dialogs).
namespace MatchChoice {
enum : int {
    Transformer = 1,
    Cancel = 2,
    // At a series-first end.
    ShuntCap = 3,
    ShuntInductor = 4,
    // At a shunt-first end.
    SeriesCap = 3,
    SplitCap = 4,
    SeriesInductor = 5,
    SplitInductor = 6,
    Lowpass = 7,
};
}

inline constexpr const char* IncompatibleCircuitMessage = "Incapatible Circuit Type";
inline constexpr const char* InvalidMatchMessage = "Invalid Match!!";

// Ends closer than this to their reference are left alone (ohms).
inline constexpr double MatchTolerance = 0.1;

// Real impedance the end of this side is matched to: the system impedance; for side 1
// with a termination ratio other than exactly 1, Zsys g(N+1) when branch 1 is shunt
// and Zsys / g(N+1) when it is series.
double EndReferenceImpedance(int side, const CIRCUIT& circuit, const SPECDAT& spec);

// Builds the end network of `choice` at the branch-1 end, sets Termination[2] to the
// reference (unless cancelled or refused), and reverses the circuit. Returns 1 after
// side 0, -1 after side 1 (and for any other side). A match that would take the
// circuit beyond MaxBranches is refused with the branch-limit message and inserts
// nothing.
int ComputeEndMatch(int side, int choice, CIRCUIT* circuit, SPECDAT* spec);

// Both ends, each through its choice dialog when its termination differs from its
// reference by MatchTolerance or more. An end whose first branch is not a capacitor or
// an inductor, or a design that is not a band-pass, is reported and skipped.
void MatchTerminations(CIRCUIT* circuit, SPECDAT* spec);

// What a match dialog shows for one alternative: its code, whether it applies, and
// the texts written over its picture at y = 70 (x positions in picture pixels).
struct MatchPreviewText {
    int x;
    std::string text;
};
struct MatchPreview {
    int choice;
    bool valid;
    std::vector<MatchPreviewText> texts;
};

// Alternatives in painting order, computed for the branch-1 end of `circuit` with the
// reference zr (ohms). An alternative is valid only where its impedance condition
// holds, the branch it edits is there, and every value it would insert is positive.
std::vector<MatchPreview> SeriesMatchPreviews(const CIRCUIT& circuit, const DIMSET& dims, double zr);
std::vector<MatchPreview> ShuntMatchPreviews(const CIRCUIT& circuit, const DIMSET& dims, double zr);

// The two choice dialogs over the design's blocks, run modally for an end of
// reference zr; each returns the chosen code, MatchChoice::Cancel when cancelled.
int RunSeriesMatchDialog(double zr);
int RunShuntMatchDialog(double zr);

} // namespace corvane
