#pragma once
// The one rule for what element value a construction may write: finite, with neither
// its impedance below a millionth of the system impedance nor its admittance below a
// millionth of the reciprocal. Beyond that an element is no element but a short or an
// open, which the drawing, the dimensions and the analysis would still treat as one.

#include "design/BuildablePart.h"
#include "design/Netlist.h"

namespace corvane {

// The buildable-part rule's reactance bound: the floor every construction builds within.
inline constexpr double ElementFloorFraction = LeastReactanceRatio;

// Shown when a construction would write an element value below the floor or one that
// is not finite; nothing is then kept.
inline constexpr const char* ElementFloorMessage =
    "Element values out of range: a value below a millionth of the system impedance or not finite!";
// An impedance (ohms, or a reactance's size) within the floor about zsys: neither it
// nor its reciprocal below a millionth of zsys or of 1 / zsys.
bool ImpedanceAboveFloor(double ohms, double zsys);

// Every value of the branch that is an element: lines and stubs by their impedance
// (and a positive, finite length), C and L by their reactance at w (rad/s), L-C pairs
// both. Other kinds pass.
bool BranchAboveFloor(const BranchRecord& b, double zsys, double w);

// Every branch of the circuit, L and C at the circuit's reference frequency.
bool CircuitAboveFloor(const CIRCUIT& c, double zsys);

// The largest and the smallest element impedance of the circuit (ohms; lines and stubs
// by their impedance, C and L by their reactance at their frequency), and whether every
// element is finite with a positive length.
struct ElementSpan {
    double largest = 0.0;
    double smallest = 0.0;
    bool realisable = true;
};
ElementSpan ElementSpanOf(const CIRCUIT& c);

} // namespace corvane
