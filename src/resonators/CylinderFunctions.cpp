/*
 * Evaluates cylinder functions, factors small dense matrices, finds null vectors and integrates
 * products of axial shapes. LuDeterminant runs LuDecompose and multiplies the resulting diagonal,
 * while SolveNullVector does its own elimination. Both overwrite the caller's matrix, so a null
 * vector needs a freshly filled matrix, not one already factored. The layer integrals pass a
 * product of shapes and its combined wavenumber to TwiceLayerQuadrature, which sums over the nodes
 * from AppendQuadratureNodes. The functions share no mutable state.
 */
#include "resonators/CylinderFunctions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvane {

namespace {

// Above this argument the library's unscaled I and K leave the double range; the
// Hankel asymptotic series is then exact to rounding.
constexpr double AsymptoticFrom = 500.0;

// Sum of the Hankel asymptotic series for order nu: sum of sign^k a_k(nu) / x^k.
double HankelSeries(int nu, double x, double sign)
{
    const double mu = 4.0 * nu * nu;
    double term = 1.0, sum = 1.0;
    for (int k = 1; k <= 12; ++k) {
        const double odd = 2.0 * k - 1.0;
        term *= sign * (mu - odd * odd) / (k * 8.0 * x);
        sum += term;
    }
    return sum;
}

double ScaledI(int nu, double x)
{
    // Written as a negated test so that NaN also yields the domain marker.
    if (!(x > 0.0)) return CylinderDomainError;
    if (x < AsymptoticFrom) return std::exp(-x) * std::cyl_bessel_i(static_cast<double>(nu), x);
    return HankelSeries(nu, x, -1.0) / std::sqrt(2.0 * std::numbers::pi * x);
}

double ScaledK(int nu, double x)
{
    if (!(x > 0.0)) return CylinderDomainError;
    if (x < AsymptoticFrom) return std::exp(x) * std::cyl_bessel_k(static_cast<double>(nu), x);
    return HankelSeries(nu, x, 1.0) * std::sqrt(std::numbers::pi / (2.0 * x));
}

} // namespace

double BesselJ0(double x) { return std::cyl_bessel_j(0.0, std::fabs(x)); }

double BesselJ1(double x)
{
    // The library function takes no negative argument; J1 is odd, so the sign is put back
    // afterwards.
    const double v = std::cyl_bessel_j(1.0, std::fabs(x));
    return x < 0.0 ? -v : v;
}

double BesselY0(double x) { return x > 0.0 ? std::cyl_neumann(0.0, x) : CylinderDomainError; }
double BesselY1(double x) { return x > 0.0 ? std::cyl_neumann(1.0, x) : CylinderDomainError; }
double ScaledBesselI0(double x) { return ScaledI(0, x); }
double ScaledBesselI1(double x) { return ScaledI(1, x); }
double ScaledBesselK0(double x) { return ScaledK(0, x); }
double ScaledBesselK1(double x) { return ScaledK(1, x); }

// Crout's method in place: U ends up on and above the diagonal, L below it with an implied
// diagonal of ones. The order n is not checked here; it must lie within 1..PuckMaxOrder.
LuResult LuDecompose(PuckMatrix& a, int n, PuckIndex& index)
{
    LuResult result;
    PuckVector scale{};
    for (int i = 1; i <= n; ++i) {
        double big = 0.0;
        for (int j = 1; j <= n; ++j) big = std::max(big, std::fabs(a[i][j]));
        if (big == 0.0) {
            result.error = 1;
            return result;
        }
        // Pivots are compared relative to their row's largest element, so a row in large units
        // does not win merely by its scale.
        scale[i] = 1.0 / big;
    }
    for (int j = 1; j <= n; ++j) {
        for (int i = 1; i < j; ++i) {
            double sum = a[i][j];
            for (int k = 1; k < i; ++k) sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
        }
        int imax = 0;
        double best = 0.0;
        for (int i = j; i <= n; ++i) {
            double sum = a[i][j];
            for (int k = 1; k < j; ++k) sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
            const double merit = scale[i] * std::fabs(sum);
            if (merit > best) {
                best = merit;
                imax = i;
            }
        }
        // No usable pivot. In the last column this is let through, because a singular matrix then
        // still gives a determinant, close to zero, instead of an error.
        if (imax == 0) {
            if (j < n) {
                result.error = 2;
                return result;
            }
            imax = n;
        }
        if (imax != j) {
            std::swap(a[imax], a[j]);
            result.parity = -result.parity;
            // Row j is finished, so only the displaced row's scale has to be kept.
            scale[imax] = scale[j];
        }
        index[j] = imax;
        if (a[j][j] == 0.0) a[j][j] = 1e-20;
        if (j < n)
            for (int i = j + 1; i <= n; ++i) a[i][j] /= a[j][j];
    }
    return result;
}

DeterminantResult LuDeterminant(PuckMatrix& a, int n)
{
    DeterminantResult result;
    if (n < 1 || n > PuckMaxOrder) {
        result.error = 3;
        return result;
    }
    PuckIndex index{};
    const LuResult lu = LuDecompose(a, n, index);
    if (lu.error != 0) {
        result.error = lu.error;
        return result;
    }
    // L has a unit diagonal, so the determinant is the product of U's diagonal, with its sign
    // flipped once per row exchange.
    double det = lu.parity;
    for (int i = 1; i <= n; ++i) det *= a[i][i];
    result.det = det;
    return result;
}

// Eliminates upwards from the last column, leaving a lower triangle whose first row holds only a
// residual near zero. That row is dropped, x[1] is chosen freely and the rest follows by forward
// substitution. For rows (1, 2) and (2, 4), the first becomes (0, 0), x = (1, -0.5), normalised to
// (0.894, -0.447).
bool SolveNullVector(PuckMatrix& a, PuckVector& x, int n)
{
    if (n < 1 || n > PuckMaxOrder) return false;
    for (int k = n; k >= 2; --k) {
        int pivot = k;
        for (int i = 1; i <= k; ++i)
            if (std::fabs(a[i][k]) > std::fabs(a[pivot][k])) pivot = i;
        if (pivot != k)
            for (int j = 1; j <= k; ++j) std::swap(a[pivot][j], a[k][j]);
        if (a[k][k] == 0.0) return false;
        for (int i = 1; i < k; ++i) {
            const double factor = a[i][k] / a[k][k];
            for (int j = 1; j <= k; ++j) a[i][j] -= factor * a[k][j];
        }
    }
    x[1] = 1.0;
    for (int i = 2; i <= n; ++i) {
        double sum = 0.0;
        for (int j = 1; j < i; ++j) sum += a[i][j] * x[j];
        x[i] = -sum / a[i][i];
        double norm = 0.0;
        for (int j = 1; j <= i; ++j) norm += x[j] * x[j];
        norm = std::sqrt(norm);
        // The equations are homogeneous, so rescaling the partial vector keeps it a solution while
        // stopping its entries from growing without bound.
        for (int j = 1; j <= i; ++j) x[j] /= norm;
    }
    for (int i = 1; i <= n; ++i)
        if (!std::isfinite(x[i])) return false;
    return true;
}

namespace {

double ShapeS(double q, double z)
{
    if (q > 0.0) return std::sin(std::sqrt(q) * z);
    if (q < 0.0) return std::sinh(std::sqrt(-q) * z);
    return 0.0;
}

double ShapeC(double q, double z)
{
    if (q > 0.0) return std::cos(std::sqrt(q) * z);
    if (q < 0.0) return std::cosh(std::sqrt(-q) * z);
    return 1.0;
}

// A product of two shapes varies no faster than the sum of their rates: a = 9 and b = -16 give 3 +
// 4 = 7.
double PairWaveNumber(double a, double b) { return std::sqrt(std::fabs(a)) + std::sqrt(std::fabs(b)); }

// Positive half of the symmetric 8-point rule; each node is used on both sides of a panel's
// midpoint.
constexpr std::array<double, 4> GaussNode{0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                                         0.9602898564975363};
constexpr std::array<double, 4> GaussWeight{0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                                           0.1012285362903763};

} // namespace

// 8-point panels of at most one radian of the combined wavenumber: exact to rounding.
void AppendQuadratureNodes(double waveNumber, double lo, double hi, std::vector<double>& nodes,
                           std::vector<double>& weights)
{
    const double length = std::fabs(hi - lo);
    if (!(length > 0.0)) return;
    // Eight points integrate a panel over three radians of the fastest variation to
    // rounding (the rule's error goes as the span to the 16th power over 16!^3).
    const double turns = std::min(length * waveNumber / 3.0, 1e4);
    // The cap on turns keeps this conversion in range and limits the list to 10001 panels. A
    // length of 2 at wavenumber 6 gives 4 turns, hence 5 panels and 40 nodes.
    const int panels = 1 + static_cast<int>(std::ceil(turns));
    // With hi below lo the width is negative, and so are the weights, which gives the integral its
    // proper sign.
    const double width = (hi - lo) / panels, half = 0.5 * width;
    for (int p = 0; p < panels; ++p) {
        const double mid = lo + (p + 0.5) * width;
        for (std::size_t k = 0; k < GaussNode.size(); ++k) {
            nodes.push_back(mid - half * GaussNode[k]);
            weights.push_back(GaussWeight[k] * half);
            nodes.push_back(mid + half * GaussNode[k]);
            weights.push_back(GaussWeight[k] * half);
        }
    }
}

double TwiceLayerQuadrature(const std::function<double(double)>& f, double waveNumber, double lo, double hi)
{
    std::vector<double> nodes, weights;
    AppendQuadratureNodes(waveNumber, lo, hi, nodes, weights);
    double sum = 0.0;
    for (std::size_t i = 0; i < nodes.size(); ++i) sum += weights[i] * f(nodes[i]);
    return 2.0 * sum;
}

double LayerIntegralSS(double a, double b, double lo, double hi)
{
    return TwiceLayerQuadrature([&](double z) { return ShapeS(a, z) * ShapeS(b, z); }, PairWaveNumber(a, b), lo, hi);
}

double LayerIntegralCC(double a, double b, double lo, double hi)
{
    return TwiceLayerQuadrature([&](double z) { return ShapeC(a, z) * ShapeC(b, z); }, PairWaveNumber(a, b), lo, hi);
}

double LayerIntegralCS(double a, double b, double lo, double hi)
{
    return TwiceLayerQuadrature([&](double z) { return ShapeC(a, z) * ShapeS(b, z); }, PairWaveNumber(a, b), lo, hi);
}

double SignOf(double x) { return x < 0.0 ? -1.0 : 1.0; }
double MinOf(double a, double b) { return a < b ? a : b; }
double MaxOf(double a, double b) { return a > b ? a : b; }

double RoundHalfUp(double x)
{
    const double f = std::floor(x);
    // Comparing against the floor avoids the rounding of x + 0.5, which would carry the largest
    // double below 0.5 up to 1. Halves go upwards: 2.5 gives 3 and -2.5 gives -2.
    return f + 0.5 - x > 0.0 ? f : std::ceil(x);
}

} // namespace corvane
