#pragma once
// Transformations that change the structure of a ladder: tee to pi, lumped element
// to line, Norton equivalent of a branch, and an absorbed impedance inverter.

#include "design/Netlist.h"

namespace corvane {

// The tee of series arms pos-1, pos+1 around shunt branch pos becomes a pi.
void TeeToPi(int pos, CIRCUIT* circuit);
// Brings arms of the kind of branch pos next to it; 0 when both arms match, 1 when not.
int GatherTeeArms(int pos, CIRCUIT* circuit);
// Turns branch pos into a TLine of impedance Z (mode 1, the only one in use).
void LumpedToLine(int pos, double Z, int mode, CIRCUIT* circuit);
// Replaces branch pos by its Norton equivalent of impedance ratio k; the part in
// front (branches 1..pos-1 and the branch-1 termination) is scaled by k.
void NortonTransform(int pos, double k, CIRCUIT* circuit);
// NortonTransform of series branch pos, its outer parts made capacitors (an inductor's
// by ConvertReactance) and combined into the shunt branches either side
// (CombineBranches): the branch count is kept. Done in place, without moving a branch,
// where each step would go through (the nodes numbered as RenumberNodes numbers them);
// else by those steps, with their messages.
void NortonIntoNeighbours(int pos, double k, CIRCUIT* circuit);
// Inserts an impedance inverter behind branch pos ('C' capacitive, any other letter
// inductive) and absorbs its outer arms into the neighbours.
void InsertInverter(int pos, char type, double value, CIRCUIT* circuit);

} // namespace corvane
