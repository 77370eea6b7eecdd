#pragma once
// Inside the puck solver: the axial modes of a region's layer stack, the radial
// functions that carry them across the regions, and the solved field of a resonance.
// Lengths in mm, frequency in GHz.

#include <array>
#include <vector>

#include "resonators/PuckSolver.h"

namespace corvane::puck {

inline constexpr double MmPerInch = 25.4;
inline constexpr double SpeedOfLightMmGHz = 299.7925;

double FreeSpaceWaveNumber(double freqGHz);

// sn(q, x) = sin(kx)/k (sinh for q < 0, x for q = 0) and its partner cs(q, x).
double Sn(double q, double x);
double Cs(double q, double x);

struct LayerStack {
    std::array<double, 4> h{};   // bottom, middle, top heights [1..3]
    std::array<double, 4> er{};  // their permittivities
};

LayerStack StackOf(const PuckSolverState& s, int region);
double ShapeValue(bool tm, const LayerStack& st, double k0sq, const PuckAxialMode& m, double z);
double PermittivityAt(const LayerStack& st, double z);
// Axial modes of one region (1..3) at FreqGHz into s.modes: 0 ok, 1 failed.
int SolveAxialModes(PuckSolverState& s, int region, bool tm);
// Slope of a TE axial shape at the floor (top false) or the lid: the outer layers'
// shapes sn(q, .) leave the metal with unit slope.
double TeShapeSlopeAtWall(const LayerStack& st, const PuckAxialMode& m, bool top);

// Radial values of one mode at radius r: Q the azimuthal field (order 1), P the axial
// field (order 0). Normalised so that they pass continuously through s2 = 0, and
// scaled by positive factors that keep the modified functions in range.
struct Radial {
    double Q = 0.0, P = 0.0;
};

// First kind, scaled by e^-(gamma ref): r <= ref.
Radial FirstKind(double s2, double r, double ref);
// Second kind, scaled by e^(gamma ref): r >= ref.
Radial SecondKind(double s2, double r, double ref);
// The outer region's combination meeting the wall at r3 (TE: azimuthal E = 0, TM:
// axial E = 0), at radius r (r2 <= r <= r3); scaled by e^-(gamma (r3 - r2)) so that
// one amplitude holds across the region.
Radial WallKind(bool tm, double s2, double r, double r2, double r3);

// The axial modes the matching uses: every one, or the odd ones of a symmetric cavity.
std::vector<int> UsedModes(const PuckSolverState& s);

// Null vector of the mode-matching matrix (order n) by inverse iteration on its LU
// factors; false when the factors fail or the vector is not finite.
bool ModeNullVector(const PuckMatrix& matrix, int n, PuckVector& x);

// The solved field at a resonance: the amplitude of every radial term of every region,
// indexed like the used axial modes. Region 2 has a first-kind (scaled at r2) and,
// with a hole, a second-kind term (scaled at r1); region 1 the first kind (scaled at
// r1); region 3 the wall combination.
struct PuckField {
    std::vector<int> used;
    std::vector<double> inner, first, second, outer;
};

// One term's radial values at r in its region.
Radial RadialTerm(const PuckSolverState& s, int region, bool secondKind, double s2, double r);
// The field of the null vector in ModeVector (BuildModeMatrix at the resonance first).
PuckField SolvedField(const PuckSolverState& s);

} // namespace corvane::puck
