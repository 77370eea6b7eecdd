#include <cmath>
#include <numbers>

#include "design/PressClock.h"
#include "resonators/PuckModes.h"
#include "resonators/PuckQuadrature.h"

namespace corvane {
namespace puck {

namespace {

// Projections of a row region's mode j on region 2's mode i: TE one plain product
// (t1 = t2); TM weighted by 1/er of region 2 (t1) and of the row's region (t2).
struct RowOverlaps {
    double t1 = 0.0, t2 = 0.0;
};

RowOverlaps OverlapsOf(const PuckSolverState& s, const SampledModes& sm, int rowRegion, int j, int i)
{
    if (!s.tm) {
        const double t = Overlap(sm, rowRegion, j, 2, i, 0);
        return {t, t};
    }
    return {Overlap(sm, rowRegion, j, 2, i, 2), Overlap(sm, rowRegion, j, 2, i, rowRegion)};
}

// Row of continuity at one interface: the row region's mode with radial values `row`
// against a column mode of region 2 with radial values `col`.
double MatchEntry(const PuckSolverState& s, RowOverlaps t, Radial row, Radial col)
{
    if (!s.tm) return t.t1 * (col.Q * row.P - col.P * row.Q);
    return col.Q * t.t2 * row.P - col.P * t.t1 * row.Q;
}

// Amplitudes of a neighbour region's terms from the region-2 amplitudes: the
// projections of both continuity conditions at the interface onto each of its axial
// modes (least squares of the two, which agree at a resonance).
std::vector<double> NeighbourAmplitudes(const PuckSolverState& s, const SampledModes& sm, const PuckField& f,
                                        int region)
{
    const double r = region == 1 ? s.Radius[1] : s.Radius[2];
    const std::size_t n = f.used.size();
    std::vector<double> amplitude(n, 0.0);
    for (std::size_t j = 0; j < n; ++j) {
        const Radial row = RadialTerm(s, region, false, s.modes[region][f.used[j] - 1].s2, r);
        double xq = 0.0, xp = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double s2 = s.modes[2][f.used[i] - 1].s2;
            const Radial a = RadialTerm(s, 2, false, s2, r), b = RadialTerm(s, 2, true, s2, r);
            const int ji = static_cast<int>(j), ii = static_cast<int>(i);
            const double tq = Overlap(sm, region, ji, 2, ii, s.tm ? region : 0);
            const double tp = s.tm ? Overlap(sm, region, ji, 2, ii, 2) : tq;
            xq += tq * (f.first[i] * a.Q + f.second[i] * b.Q);
            xp += tp * (f.first[i] * a.P + f.second[i] * b.P);
        }
        const double norm = row.Q * row.Q + row.P * row.P;
        amplitude[j] = norm > 0.0 ? (xq * row.Q + xp * row.P) / norm : 0.0;
    }
    return amplitude;
}

} // namespace

// First kind, scaled by e^-(gamma ref): r <= ref.
Radial FirstKind(double s2, double r, double ref)
{
    if (s2 < 0.0) {
        const double k = std::sqrt(-s2);
        return {BesselJ1(k * r) / k, BesselJ0(k * r)};
    }
    if (s2 > 0.0) {
        const double g = std::sqrt(s2), e = std::exp(-g * (ref - r));
        return {ScaledBesselI1(g * r) / g * e, ScaledBesselI0(g * r) * e};
    }
    return {0.5 * r, 1.0};
}

// Second kind, scaled by e^(gamma ref): r >= ref.
Radial SecondKind(double s2, double r, double ref)
{
    const double halfPi = 0.5 * std::numbers::pi;
    if (s2 < 0.0) {
        const double k = std::sqrt(-s2);
        return {-halfPi * k * BesselY1(k * r), -halfPi * k * k * BesselY0(k * r)};
    }
    if (s2 > 0.0) {
        const double g = std::sqrt(s2), e = std::exp(-g * (r - ref));
        return {g * ScaledBesselK1(g * r) * e, -g * g * ScaledBesselK0(g * r) * e};
    }
    return {1.0 / r, 0.0};
}

// The outer region's combination meeting the wall at r3 (TE: azimuthal E = 0, TM:
// axial E = 0), at radius r (r2 <= r <= r3); scaled by e^-(gamma (r3 - r2)) so that
// one amplitude holds across the region.
Radial WallKind(bool tm, double s2, double r, double r2, double r3)
{
    const double halfPi = 0.5 * std::numbers::pi;
    if (s2 < 0.0) {
        const double k = std::sqrt(-s2), a = k * r, b = k * r3;
        if (!tm)
            return {halfPi * (BesselJ1(a) * BesselY1(b) - BesselY1(a) * BesselJ1(b)),
                    halfPi * k * (BesselJ0(a) * BesselY1(b) - BesselY0(a) * BesselJ1(b))};
        return {halfPi * k * (BesselJ1(a) * BesselY0(b) - BesselY1(a) * BesselJ0(b)),
                halfPi * k * k * (BesselJ0(a) * BesselY0(b) - BesselY0(a) * BesselJ0(b))};
    }
    if (s2 > 0.0) {
        // K(a) I(b) carries e^(g (r3 - r)), I(a) K(b) e^(g (r - r3)); both times e^(-g (r3 - r2)).
        const double g = std::sqrt(s2), a = g * r, b = g * r3;
        const double e1 = std::exp(g * (r2 - r)), e2 = std::exp(g * (r + r2 - 2.0 * r3));
        if (!tm)
            return {ScaledBesselK1(a) * ScaledBesselI1(b) * e1 - ScaledBesselI1(a) * ScaledBesselK1(b) * e2,
                    -g * (ScaledBesselK0(a) * ScaledBesselI1(b) * e1 + ScaledBesselI0(a) * ScaledBesselK1(b) * e2)};
        return {g * (ScaledBesselK1(a) * ScaledBesselI0(b) * e1 + ScaledBesselI1(a) * ScaledBesselK0(b) * e2),
                g * g * (ScaledBesselI0(a) * ScaledBesselK0(b) * e2 - ScaledBesselK0(a) * ScaledBesselI0(b) * e1)};
    }
    if (!tm) return {0.5 * (r3 / r - r / r3), -1.0 / r3};
    return {1.0 / r, 0.0};
}

std::vector<int> UsedModes(const PuckSolverState& s)
{
    std::vector<int> used;
    for (int p = 1; p <= s.ModeCount; p += s.ModeStep) used.push_back(p);
    return used;
}

// Null vector of the mode-matching matrix by inverse iteration on its LU factors
// (Golub and Van Loan, Matrix Computations, 7.6.1). Elimination with a fixed first
// unknown fails when that unknown is zero, as for every mode of a symmetric cavity
// that lives in the other symmetry's block; inverse iteration has no such blind spot.
bool ModeNullVector(const PuckMatrix& matrix, int n, PuckVector& x)
{
    PuckMatrix a = matrix;
    PuckIndex index{};
    if (LuDecompose(a, n, index).error != 0) return false;
    for (int i = 1; i <= n; ++i) x[i] = 1.0 + 0.1 * i;
    for (int pass = 0; pass < 3; ++pass) {
        // Forward and back substitution with the row interchanges of the factors.
        for (int i = 1; i <= n; ++i) {
            const int swapped = index[i];
            double sum = x[swapped];
            x[swapped] = x[i];
            for (int j = 1; j < i; ++j) sum -= a[i][j] * x[j];
            x[i] = sum;
        }
        for (int i = n; i >= 1; --i) {
            double sum = x[i];
            for (int j = i + 1; j <= n; ++j) sum -= a[i][j] * x[j];
            x[i] = sum / a[i][i];
        }
        double norm = 0.0;
        for (int i = 1; i <= n; ++i) norm += x[i] * x[i];
        norm = std::sqrt(norm);
        if (!(norm > 0.0) || !std::isfinite(norm)) return false;
        for (int i = 1; i <= n; ++i) x[i] /= norm;
    }
    return true;
}

// One term's radial values at r in its region.
Radial RadialTerm(const PuckSolverState& s, int region, bool secondKind, double s2, double r)
{
    const double r1 = s.Radius[1], r2 = s.Radius[2], r3 = s.Radius[3];
    if (region == 1) return FirstKind(s2, r, r1);
    if (region == 3) return WallKind(s.tm, s2, r, r2, r3);
    return secondKind ? SecondKind(s2, r, r1) : FirstKind(s2, r, r2);
}

// The field of the null vector in ModeVector (BuildModeMatrix at the resonance first).
PuckField SolvedField(const PuckSolverState& s)
{
    PuckField f;
    f.used = UsedModes(s);
    const std::size_t n = f.used.size();
    const bool hole = s.Radius[1] > 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        f.first.push_back(s.ModeVector[i + 1]);
        f.second.push_back(hole ? s.ModeVector[n + i + 1] : 0.0);
    }
    const SampledModes sm = SampleModes(s, f.used, hole);
    f.outer = NeighbourAmplitudes(s, sm, f, 3);
    if (hole) f.inner = NeighbourAmplitudes(s, sm, f, 1);
    return f;
}

} // namespace puck

using namespace puck;

void BuildModeMatrix(PuckSolverState& s)
{
    const bool hole = s.Radius[1] > 0.0;
    const std::vector<int> used = UsedModes(s);
    const int n = static_cast<int>(used.size());
    const SampledModes sm = SampleModes(s, used, hole);
    const double r1 = s.Radius[1], r2 = s.Radius[2], r3 = s.Radius[3];
    s.MatrixOrder = hole ? 2 * n : n;
    // A matrix left unfinished when the time runs out is not used (the caller asks).
    for (int j = 0; j < n && PressTimeLeft(); ++j) {
        const Radial outer = WallKind(s.tm, s.modes[3][used[j] - 1].s2, r2, r2, r3);
        for (int i = 0; i < n; ++i) {
            const double s2 = s.modes[2][used[i] - 1].s2;
            const RowOverlaps t = OverlapsOf(s, sm, 3, j, i);
            s.ModeMatrix[j + 1][i + 1] = MatchEntry(s, t, outer, FirstKind(s2, r2, r2));
            if (hole) s.ModeMatrix[j + 1][n + i + 1] = MatchEntry(s, t, outer, SecondKind(s2, r2, r1));
        }
    }
    if (!hole) return;
    for (int j = 0; j < n && PressTimeLeft(); ++j) {
        const Radial inner = FirstKind(s.modes[1][used[j] - 1].s2, r1, r1);
        for (int i = 0; i < n; ++i) {
            const double s2 = s.modes[2][used[i] - 1].s2;
            const RowOverlaps t = OverlapsOf(s, sm, 1, j, i);
            s.ModeMatrix[n + j + 1][i + 1] = MatchEntry(s, t, inner, FirstKind(s2, r1, r2));
            s.ModeMatrix[n + j + 1][n + i + 1] = MatchEntry(s, t, inner, SecondKind(s2, r1, r1));
        }
    }
}

} // namespace corvane
