#pragma once
// Forcing the capacitors or inductors of the design's circuit towards one value:
// Norton transformations section by section, driven by the ratios of like elements,
// then an impedance scaling that gives the first capacitor (or inductor) the value.

#include <string_view>

#include "design/Netlist.h"

namespace corvane {

// The refusal shown when forcing cannot be completed; the circuit is then untouched.
inline constexpr std::string_view NotForcedMessage = "Can not force values! : Circuit left unchanged";

// Upper bound on the rework passes before forcing gives up.
inline constexpr int MaxForcePasses = 300;

// The capacitance ('C') or inductance ('L') of a branch as forcing reads it: a C or L
// branch's value, a resonator's capacitor or inductor; 0 where the branch has none.
double ForcedElementValue(const BranchRecord& branch, char type);

// type 'L' forces inductors, any other letter capacitors; value in henries or farads.
// Works on a copy of the design's CIRCUIT and commits it only when the passes settle;
// otherwise shows NotForcedMessage and returns false with the circuit as it was.
bool ForceValues(char type, double value);

// Shows the "Force Circuit Values" dialog modally over the design's circuit and returns
// its modal result. Branch[0] is cleared to kind 0 first, so afterwards it holds what
// was forced (kind 2 C, 3 L, 1 impedance level, 0 nothing) and its value in display units.
int RunForceValDialog();

// The largest capacitance (F) the force dialog takes: a larger one, its own offer too, is
// refused naming this one.
double LargestForcedCapacitance();

} // namespace corvane
