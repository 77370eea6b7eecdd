#pragma once
// Small numerical toolkit of the dielectric puck solver: cylinder functions of order 0
// and 1 (the modified ones exponentially scaled), LU decomposition with determinant,
// the null vector of a nearly singular system, layer integrals of axial field shapes,
// and scalar helpers. Matrices and vectors are numbered from 1 (row/column 0 unused).

#include <array>
#include <functional>
#include <vector>

namespace corvane {

inline constexpr int PuckMaxOrder = 43;
using PuckMatrix = std::array<std::array<double, PuckMaxOrder + 1>, PuckMaxOrder + 1>;
using PuckVector = std::array<double, PuckMaxOrder + 1>;
using PuckIndex = std::array<int, PuckMaxOrder + 1>;

// Marks an argument outside a function's domain.
inline constexpr double CylinderDomainError = -1e12;

double BesselJ0(double x);
double BesselJ1(double x);
double BesselY0(double x);        // x < 0 (and 0): -1e12
double BesselY1(double x);        // x <= 0: -1e12
double ScaledBesselI0(double x);  // e^-x I0(x); x <= 0: -1e12
double ScaledBesselI1(double x);  // e^-x I1(x); x <= 0: -1e12
double ScaledBesselK0(double x);  // e^x K0(x); x <= 0: -1e12
double ScaledBesselK1(double x);  // e^x K1(x); x <= 0: -1e12

struct LuResult {
    int parity = 1;
    int error = 0;  // 0 ok, 1 zero row, 2 no pivot in a column before the last
};
LuResult LuDecompose(PuckMatrix& a, int n, PuckIndex& index);

struct DeterminantResult {
    double det = 0.0;
    int error = 0;  // 0 ok, 1 or 2 from the decomposition, 3 order outside 1..43
};
DeterminantResult LuDeterminant(PuckMatrix& a, int n);

// x[1..n] of unit length with a x ~ 0; destroys a. Returns false when an elimination
// pivot is zero or a value is not finite.
bool SolveNullVector(PuckMatrix& a, PuckVector& x, int n);

// Twice the integral from lo to hi of products of the axial shapes of squared
// wavenumbers a and b: q > 0 sin/cos, q < 0 sinh/cosh, q = 0 S = 0 and C = 1.
double LayerIntegralSS(double a, double b, double lo, double hi);
double LayerIntegralCC(double a, double b, double lo, double hi);
double LayerIntegralCS(double a, double b, double lo, double hi);  // C of a times S of b

// Twice the integral of f over [lo, hi] by composite Gauss-Legendre with panels
// of three radians of waveNumber (the largest rate of change of f, per mm).
double TwiceLayerQuadrature(const std::function<double(double)>& f, double waveNumber, double lo, double hi);
// Nodes and weights of the same rule over [lo, hi], appended to the lists.
void AppendQuadratureNodes(double waveNumber, double lo, double hi, std::vector<double>& nodes,
                           std::vector<double>& weights);

double SignOf(double x);
double MinOf(double a, double b);
double MaxOf(double a, double b);
double RoundHalfUp(double x);

} // namespace corvane
