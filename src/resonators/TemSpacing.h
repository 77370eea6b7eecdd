#pragma once
// Mechanical cross-sections of the TEM filters: rod diameters or bar and strip widths,
// edge-to-edge gaps and a range code per slot, for round rods, bars, stripline and
// covered microstrip (TEMDAT::medium). Each solver writes TEMDAT's width, gap and
// errorCode; the caller has zeroed them.
//
// The rods, bars and strips of the coupled-rod arrays and of the edge-coupled and
// hair-pin sections start from the charts and closed forms and are then moved onto the
// field-solved capacitances (TemFieldFit.h); a coupling no buildable gap reaches stops
// the solver with the range message naming the gap or conductor.
//
// Every solver returns 0 when it solved the cross-section (range codes 1..99 are
// warnings, not failures) and 1 when it stopped after a message: a gap routine that
// failed, equal rods that would not settle, wall passes that would not settle, too many
// rods, or a result that is not a number. A stopped solve is never applied.

#include "resonators/TemGeometry.h"

namespace corvane {

inline constexpr int MaxWallPasses = 200;
inline constexpr const char* WallPassesMessage = "The end gaps do not settle on the wall distance: change the dimensions!";
inline constexpr const char* NotASectionChainMessage =
    "The circuit is not a chain of real coupled sections: recalculate the design!";
inline constexpr const char* NotANumberMessage = "The dimensions came out as no number: change the dimensions!";
// A field fit the press's processor time (design/PressClock) cut short: nothing is
// solved, and fewer conductors are what make the fit quicker.
inline constexpr const char* FitOutOfTimeMessage =
    "The field solution found no cross-section within the time a Calc has: a design of lower order (fewer "
    "conductors) solves sooner.";
// The dimensions window's range message; the dimension solvers add what left its range.
inline constexpr const char* ParametersOutOfRangeMessage = "One or More Paramters are out of Range!";

// Round rod of impedance z between ground planes b apart in a dielectric er.
double RodDiameterForImpedance(double z, double b, double er);

// Coupled-rod band-passes (combline, interdigital and the rest): from the circuit's
// lines through normalised capacitances; S and M hold the final ones on return.
int TemSpacingSolve(RodCaps& S, RodCaps& M);
// TEM cavities: every rod d(Za) in a cavity of its own (round rods only).
int TemCavityRods();
// Edge-coupled half-wave: one pair of widths and one gap per coupled section.
int EdgeCoupledSpacingSolve();
// Hair-pin: the coupled line and stub-triple sections of the circuit.
int HairpinSpacingSolve();

} // namespace corvane
