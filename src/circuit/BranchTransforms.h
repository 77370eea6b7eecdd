#pragma once
// Circuit-theory operations on element values that turn a prototype ladder into a
// buildable one. w0 is 2 pi times the circuit's RefFrequency; R0 is the real part
// of Termination[2], the termination at the branch-1 end.

#include "design/Netlist.h"

namespace corvane {

// A C becomes the L of the same reactance at w0 (negative), an L the C. No renumbering.
void ConvertReactance(int pos, CIRCUIT* circuit);
inline constexpr const char* NothingToCombineMessage = "Nothing to Combine with <* Any Key *>";

// Merges branch last into branch first and deletes branch last; `last` may stand before
// `first`. The branches from one to the other must share the connection of branch first
// (else the message above and no change).
void CombineBranches(int first, int last, CIRCUIT* circuit);
// Copies branch pos behind itself and shares its value in the ratio x : (1 - x).
void SplitBranch(int pos, double x, CIRCUIT* circuit);
// Multiplies the impedance level of branches first..last (and of the terminations at
// an end the range reaches) by k. A transformer keeps its ratio where both its sides
// are scaled; at an edge of the range it carries the change of level. No renumbering.
void ScaleImpedance(int first, int last, double k, CIRCUIT* circuit);
// Whether the impedance level beyond each end of a scaled range changes with it: the
// branch-1 side (source) and the branch-n side (load).
struct ScaledSides {
    bool source;
    bool load;
};
// The same, for a caller that puts the level beyond the range right itself (a Norton
// section behind the range); terminations follow the range alone, as above.
void ScaleImpedance(int first, int last, double k, CIRCUIT* circuit, ScaledSides beyond);
// Replaces branches first..last by their duals about R0.
void DualBranches(int first, int last, CIRCUIT* circuit);
// Moves each inductor (or shorted stub) behind a following like-connected capacitor.
void OrderLCPairs(CIRCUIT* circuit);

} // namespace corvane
