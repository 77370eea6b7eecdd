#pragma once
// The coupled-rod model of the TEM band-passes: normalised self and mutual
// capacitances read off the circuit, the admittance of every rod, the equal-rod
// rescaling, the tap data of the end rods and the step that applies solved
// capacitances to the design (impedances, taps, rebuilt circuit).

#include <array>
#include <string>

#include "design/Netlist.h"
#include "design/TemBlock.h"

namespace corvane {

// A line of Z ohms has the normalised capacitance 1/(NormCapFactor Z) (units of 376.65/ohm).
inline constexpr double NormCapFactor = 0.002655;

inline double NormCapOfImpedance(double z) { return 1.0 / (NormCapFactor * z); }
inline double ImpedanceOfNormCap(double c) { return 1.0 / (NormCapFactor * c); }

// Capacitance arrays of the dimension solvers: slots 0..29.
inline constexpr int RodCapSlots = 30;
using RodCaps = std::array<double, RodCapSlots>;

// Rod counts the arrays hold: TEMDAT needs slot n+1, the apply step slots up to n+1
// of 30-slot arrays, the equal-rod copies 25 slots.
inline constexpr int MaxTemRods = 29;
inline constexpr int MaxSolvedRods = 28;
inline constexpr int MaxEqualRods = 24;

inline constexpr int MaxEqualRodPasses = 500;

inline constexpr const char* EqualRodFailedMessage = "Equal Rod Routine Failed";
inline constexpr const char* TooManyRodsMessage = "Too many rods for the dimension solver: at most %d rods.";
inline constexpr const char* TapAngleFailedMessage =
    "Tap point lies beyond the rod with these dimensions: the tap data was kept.";

// 0 when n rods fit `limit`; otherwise tells the user and returns 1.
int RefuseRodCountAbove(int n, int limit);

// Fills S[1..n], M[1..] from CircuitBlock and writes rodSelfZ and rodMutualZ.
void TemSelfCapacitances(double* S, double* M);
// Y[1..n] in siemens from S and M (rodCount and the design type from the blocks).
void TemRodAdmittances(const double* S, const double* M, double* Y);
// Rescales S and M until every rod has the admittance 1/Za: 0 converged, 1 failed
// after a message (S and M unchanged).
int EqualRodSolve(double* S, double* M);

// Tap angles, tap line impedance and loading capacitors from the rod impedances of
// TEMDAT. 0 written; 1 when a tap falls beyond its rod or a value is not a number:
// after the message TEMDAT's tap data stays as it was. designedOn: the tables the
// present tap data was made for; the synthesis tunes its taps and loading away from the
// formulas, and each recomputed value keeps that design's ratio to the formula value, so
// tables that did not change keep their tuned tap data.
int TemTapData(const TEMDAT* designedOn = nullptr);

// The apply step: per-rod impedances from the solved capacitances, spacingsApplied
// and tap data; the caller rebuilds the circuit from them. 0 applied; 1 refused
// after a message (a value that is not a number), nothing changed.
int ApplySolvedCapacitances(const RodCaps& S, const RodCaps& M);

} // namespace corvane
