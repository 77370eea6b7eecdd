#include "resonators/PuckSolver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace corvane {

namespace {

constexpr double MmPerInch = 25.4;
constexpr double SpeedOfLightMmGHz = 299.7925;
constexpr int AxialEvaluationCap = 200;
constexpr int EstimateCap = 50;

double FreeSpaceWaveNumber(double freqGHz) { return 2.0 * std::numbers::pi * freqGHz / SpeedOfLightMmGHz; }

// sn(q, x) = sin(kx)/k (sinh for q < 0, x for q = 0) and its partner cs(q, x).
double Sn(double q, double x)
{
    if (q > 0.0) {
        const double k = std::sqrt(q);
        return std::sin(k * x) / k;
    }
    if (q < 0.0) {
        const double k = std::sqrt(-q);
        return std::sinh(k * x) / k;
    }
    return x;
}

double Cs(double q, double x)
{
    if (q > 0.0) return std::cos(std::sqrt(q) * x);
    if (q < 0.0) return std::cosh(std::sqrt(-q) * x);
    return 1.0;
}

struct LayerStack {
    std::array<double, 4> h{};   // bottom, middle, top heights [1..3]
    std::array<double, 4> er{};  // their permittivities
};

LayerStack StackOf(const PuckSolverState& s, int region)
{
    LayerStack st;
    if (region == 1) st.h = {0.0, s.CoreBelow, s.CoreHeight, s.CoreAbove};
    else st.h = {0.0, s.HeightBelow, s.PuckHeight, s.HeightAbove};
    for (int l = 1; l <= 3; ++l) st.er[l] = s.LayerEr[l][region];
    return st;
}

// Phase an outer layer adds to the middle layer's standing wave.
double OuterPhase(bool tm, double q, double h, double kz, double erOuter, double erMid)
{
    const double pi = std::numbers::pi;
    if (q > 0.0) {
        // atan(a tan x) on the branch of x: reduced to |r| <= pi/2 with the cosine held
        // non-negative, so the phase stays continuous where the layer holds an odd
        // number of quarter waves (tan x there is +-1e16 by rounding, either sign).
        const double k = std::sqrt(q), x = k * h, half = RoundHalfUp(x / pi), turns = pi * half;
        const double r = x - turns, sine = std::sin(r), cosine = std::max(std::cos(r), 0.0);
        if (!tm) return std::atan2(kz * sine, k * cosine) + turns;
        if (kz == 0.0) return pi * (half + 0.5);
        return std::atan2(erMid * k * sine, erOuter * kz * cosine) + turns;
    }
    if (q < 0.0) {
        const double k = std::sqrt(-q), x = k * h;
        if (!tm) return std::atan(kz * std::tanh(x) / k);
        if (kz == 0.0) return -pi / 2.0;
        return std::atan(-erMid * k * std::tanh(x) / (erOuter * kz));
    }
    return tm ? 0.0 : std::atan(kz * h);
}

double ResonanceFunction(bool tm, const LayerStack& st, double k0sq, double kz, int order)
{
    const double q1 = (st.er[1] - st.er[2]) * k0sq + kz * kz;
    const double q3 = (st.er[3] - st.er[2]) * k0sq + kz * kz;
    const double phase = kz * st.h[2] + OuterPhase(tm, q1, st.h[1], kz, st.er[1], st.er[2]) +
                         OuterPhase(tm, q3, st.h[3], kz, st.er[3], st.er[2]);
    return phase / std::numbers::pi - order;
}

enum class AxialSearch { Found, Failed, NoSignChange };

// kz of one mode: step up from kzStart until F turns positive, then Illinois false
// position on the bracket.
AxialSearch FindAxialRoot(bool tm, const LayerStack& st, double k0sq, double cavityHeight, int order,
                          double kzStart, double& root)
{
    const double step = 0.1 * std::numbers::pi / cavityHeight;
    const double tolerance = 1e-13 * step;
    double xa = kzStart, fa = ResonanceFunction(tm, st, k0sq, xa, order);
    int evaluations = 1;
    if (!std::isfinite(fa)) return AxialSearch::Failed;
    if (std::fabs(fa) < 1e-13) {
        root = xa;
        return AxialSearch::Found;
    }
    // F already positive at the start: this mode lies below real kz (an outer layer
    // denser than the middle one), out of the search's reach.
    if (fa > 0.0) return AxialSearch::NoSignChange;
    double xb = xa, fb = fa;
    while (fb <= 0.0) {
        xa = xb;
        fa = fb;
        xb += step;
        fb = ResonanceFunction(tm, st, k0sq, xb, order);
        if (!std::isfinite(fb) || ++evaluations > AxialEvaluationCap) return AxialSearch::Failed;
        if (std::fabs(fb) < 1e-13) {
            root = xb;
            return AxialSearch::Found;
        }
    }
    int side = 0;
    while (++evaluations <= AxialEvaluationCap) {
        const double x = (xa * fb - xb * fa) / (fb - fa);
        const double f = ResonanceFunction(tm, st, k0sq, x, order);
        if (!std::isfinite(f)) return AxialSearch::Failed;
        if (std::fabs(f) < 1e-13 || xb - xa <= tolerance) {
            root = x;
            return AxialSearch::Found;
        }
        if (f > 0.0) {
            xb = x;
            fb = f;
            if (side == 1) fa *= 0.5;
            side = 1;
        } else {
            xa = x;
            fa = f;
            if (side == -1) fb *= 0.5;
            side = -1;
        }
    }
    return AxialSearch::Failed;
}

// Shoots the mode's shape up from the floor so that its sign convention never flips
// between evaluations: TE starts with value 0 and slope 1, TM with value 1 and slope 0.
PuckAxialMode ShapeOfMode(bool tm, const LayerStack& st, double k0sq, double kz)
{
    PuckAxialMode m;
    m.kz = kz;
    m.s2 = kz * kz - st.er[2] * k0sq;
    const double q1 = (st.er[1] - st.er[2]) * k0sq + kz * kz;
    const double q3 = (st.er[3] - st.er[2]) * k0sq + kz * kz;
    const double qm = kz * kz;
    m.coef[1] = 1.0;
    double value = tm ? Cs(q1, st.h[1]) : Sn(q1, st.h[1]);
    double slope = tm ? -q1 * Sn(q1, st.h[1]) * st.er[2] / st.er[1] : Cs(q1, st.h[1]);
    const double u0 = -0.5 * st.h[2], u1 = 0.5 * st.h[2];
    m.coef[2] = Cs(qm, u0) * value - Sn(qm, u0) * slope;
    m.coef[3] = qm * Sn(qm, u0) * value + Cs(qm, u0) * slope;
    value = m.coef[2] * Cs(qm, u1) + m.coef[3] * Sn(qm, u1);
    slope = -qm * m.coef[2] * Sn(qm, u1) + m.coef[3] * Cs(qm, u1);
    if (tm) slope *= st.er[3] / st.er[2];
    const double w = -st.h[3];
    const double top = tm ? Cs(q3, w) : Sn(q3, w);
    const double topSlope = tm ? -q3 * Sn(q3, w) : Cs(q3, w);
    m.coef[4] = (value * top + slope * topSlope) / (top * top + topSlope * topSlope);
    return m;
}

double ShapeValue(bool tm, const LayerStack& st, double k0sq, const PuckAxialMode& m, double z)
{
    const double kz = m.kz;
    if (z <= st.h[1] && st.h[1] > 0.0) {
        const double q1 = (st.er[1] - st.er[2]) * k0sq + kz * kz;
        return m.coef[1] * (tm ? Cs(q1, z) : Sn(q1, z));
    }
    if (z <= st.h[1] + st.h[2] || st.h[3] <= 0.0) {
        const double u = z - st.h[1] - 0.5 * st.h[2];
        return m.coef[2] * Cs(kz * kz, u) + m.coef[3] * Sn(kz * kz, u);
    }
    const double q3 = (st.er[3] - st.er[2]) * k0sq + kz * kz;
    const double w = z - (st.h[1] + st.h[2] + st.h[3]);
    return m.coef[4] * (tm ? Cs(q3, w) : Sn(q3, w));
}

double PermittivityAt(const LayerStack& st, double z)
{
    if (z < st.h[1]) return st.er[1];
    if (z < st.h[1] + st.h[2]) return st.er[2];
    return st.er[3];
}

int SolveAxialModes(PuckSolverState& s, int region, bool tm)
{
    const LayerStack st = StackOf(s, region);
    const double k0 = FreeSpaceWaveNumber(s.FreqGHz), k0sq = k0 * k0;
    const double height = st.h[1] + st.h[2] + st.h[3];
    auto& list = s.modes[region];
    list.clear();
    double kz = 0.0;
    for (int p = 1; p <= s.ModeCount; ++p) {
        double root = 0.0;
        const AxialSearch found = FindAxialRoot(tm, st, k0sq, height, tm ? p - 1 : p, kz, root);
        if (found == AxialSearch::NoSignChange) s.AxialSignChangeMissing = true;
        if (found != AxialSearch::Found) return 1;
        kz = root;
        PuckAxialMode m = ShapeOfMode(tm, st, k0sq, kz);
        // Normalise: twice the integral of the squared shape (over er for TM) is 1.
        const double waveNumber = 2.0 * std::sqrt(std::max({std::fabs(st.er[1] * k0sq - m.s2), kz * kz,
                                                            std::fabs(st.er[3] * k0sq - m.s2)}));
        double norm = 0.0, lo = 0.0;
        for (int l = 1; l <= 3; ++l) {
            const double hi = lo + st.h[l];
            norm += TwiceLayerQuadrature(
                [&](double z) {
                    const double v = ShapeValue(tm, st, k0sq, m, z);
                    return tm ? v * v / st.er[l] : v * v;
                },
                waveNumber, lo, hi);
            lo = hi;
        }
        if (!(norm > 0.0) || !std::isfinite(norm)) return 1;
        for (int i = 1; i <= 4; ++i) m.coef[i] /= std::sqrt(norm);
        list.push_back(m);
    }
    return 0;
}

// Radial values of one mode at radius r: Q the azimuthal field (order 1), P the axial
// field (order 0). Normalised so that they pass continuously through s2 = 0, and
// scaled by positive factors that keep the modified functions in range.
struct Radial {
    double Q = 0.0, P = 0.0;
};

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

// Shapes of every used mode of each region sampled on one quadrature grid that breaks
// at every layer boundary of either stack.
struct SampledModes {
    std::vector<double> weight;
    std::array<std::vector<std::vector<double>>, 4> value;  // [region][mode][node]
    std::array<std::vector<double>, 4> inverseEr;            // [region][node]
};

SampledModes SampleModes(const PuckSolverState& s, const std::vector<int>& used, bool hole)
{
    const double k0 = FreeSpaceWaveNumber(s.FreqGHz), k0sq = k0 * k0;
    double kmax = 0.0;
    for (int region = hole ? 1 : 2; region <= 3; ++region)
        for (int p : used) {
            const auto& m = s.modes[region][p - 1];
            for (int l = 1; l <= 3; ++l) kmax = std::max(kmax, std::fabs(s.LayerEr[l][region] * k0sq - m.s2));
        }
    kmax = 2.0 * std::sqrt(kmax);
    std::vector<double> cuts{0.0, s.HeightBelow, s.HeightBelow + s.PuckHeight, s.CavityHeight};
    if (hole) {
        cuts.push_back(s.CoreBelow);
        cuts.push_back(s.CoreBelow + s.CoreHeight);
    }
    std::sort(cuts.begin(), cuts.end());
    SampledModes out;
    std::vector<double> nodes;
    for (std::size_t i = 1; i < cuts.size(); ++i)
        if (cuts[i] > cuts[i - 1] + 1e-12) AppendQuadratureNodes(kmax, cuts[i - 1], cuts[i], nodes, out.weight);
    for (int region = hole ? 1 : 2; region <= 3; ++region) {
        const LayerStack st = StackOf(s, region);
        for (double z : nodes) out.inverseEr[region].push_back(1.0 / PermittivityAt(st, z));
        for (int p : used) {
            std::vector<double> v;
            v.reserve(nodes.size());
            for (double z : nodes) v.push_back(ShapeValue(s.tm, st, k0sq, s.modes[region][p - 1], z));
            out.value[region].push_back(std::move(v));
        }
    }
    return out;
}

// Twice the integral of the product of two sampled shapes, weighted by 1/er of
// `weightRegion` (0: no weight).
double Overlap(const SampledModes& sm, int ra, int a, int rb, int b, int weightRegion)
{
    // The innermost loop of every evaluation: plain pointers, one loop per weighting.
    const double* va = sm.value[ra][static_cast<std::size_t>(a)].data();
    const double* vb = sm.value[rb][static_cast<std::size_t>(b)].data();
    const double* w = sm.weight.data();
    const std::size_t n = sm.weight.size();
    double sum = 0.0;
    if (weightRegion == 0) {
        for (std::size_t i = 0; i < n; ++i) sum += w[i] * va[i] * vb[i];
    } else {
        const double* inverse = sm.inverseEr[weightRegion].data();
        for (std::size_t i = 0; i < n; ++i) sum += w[i] * va[i] * vb[i] * inverse[i];
    }
    return 2.0 * sum;
}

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

// The solved field at a resonance: the amplitude of every radial term of every region,
// indexed like the used axial modes. Region 2 has a first-kind (scaled at r2) and,
// with a hole, a second-kind term (scaled at r1); region 1 the first kind (scaled at
// r1); region 3 the wall combination.
struct PuckField {
    std::vector<int> used;
    std::vector<double> inner, first, second, outer;
};

// One term's radial values at r in its region.
Radial RadialTerm(const PuckSolverState& s, int region, bool secondKind, double s2, double r)
{
    const double r1 = s.Radius[1], r2 = s.Radius[2], r3 = s.Radius[3];
    if (region == 1) return FirstKind(s2, r, r1);
    if (region == 3) return WallKind(s.tm, s2, r, r2, r3);
    return secondKind ? SecondKind(s2, r, r1) : FirstKind(s2, r, r2);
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

// Slope of a TE axial shape at the floor (top false) or the lid: the outer layers'
// shapes sn(q, .) leave the metal with unit slope.
double TeShapeSlopeAtWall(const LayerStack& st, const PuckAxialMode& m, bool top)
{
    if (st.h[top ? 3 : 1] > 0.0) return m.coef[top ? 4 : 1];
    const double qm = m.kz * m.kz, u = (top ? 0.5 : -0.5) * st.h[2];
    return -qm * m.coef[2] * Sn(qm, u) + m.coef[3] * Cs(qm, u);
}

// Interior turns of a sampled profile: a turn counts once the values have moved back
// by more than 5 % of the profile's peak (the matched fields of two regions meet with
// a step of about 1 % at the hole's edge).
int TurnsOf(const std::vector<double>& profile)
{
    double peak = 0.0;
    for (double v : profile) peak = std::max(peak, std::fabs(v));
    const double tolerance = 0.05 * peak;
    int count = 0, trend = 0;
    double extreme = profile.empty() ? 0.0 : profile.front();
    for (double v : profile) {
        if (trend == 0) {
            if (std::fabs(v - extreme) > tolerance) {
                trend = v > extreme ? 1 : -1;
                extreme = v;
            }
        } else if (trend * (v - extreme) > 0.0) extreme = v;
        else if (std::fabs(v - extreme) > tolerance) {
            ++count;
            trend = -trend;
            extreme = v;
        }
    }
    return count;
}

double PeakOf(const std::vector<double>& profile)
{
    double peak = 0.0;
    for (double v : profile) peak = std::max(peak, std::fabs(v));
    return peak;
}

// Sign changes of a sampled profile, counting only lobes above `level`.
int SignChangesAbove(const std::vector<double>& profile, double level)
{
    int count = 0;
    double last = 0.0;
    for (double v : profile) {
        if (std::fabs(v) <= level) continue;
        if (last != 0.0 && SignOf(v) != SignOf(last)) ++count;
        last = v;
    }
    return count;
}

// Sign changes of a sampled profile, counting only lobes above `floor` times its peak.
int SignChangesOf(const std::vector<double>& profile, double floor)
{
    return SignChangesAbove(profile, floor * PeakOf(profile));
}

// Lobes of a sampled radial profile across the puck: one more than its sign changes,
// less a last lobe under 15 % of the peak, which is the outer field's reaching in
// across the puck's edge (a puck mode sharing its energy with the cavity's).
int RadialLobesOf(const std::vector<double>& profile)
{
    constexpr double Floor = 0.05, EdgeLobe = 0.15;
    double peak = 0.0;
    for (double v : profile) peak = std::max(peak, std::fabs(v));
    const int changes = SignChangesOf(profile, Floor);
    if (changes == 0) return 1;
    double sign = 0.0, trailing = 0.0;
    for (auto v = profile.rbegin(); v != profile.rend(); ++v) {
        const bool counted = std::fabs(*v) > Floor * peak;
        if (counted && sign == 0.0) sign = SignOf(*v);
        if (counted && SignOf(*v) != sign) break;
        trailing = std::max(trailing, std::fabs(*v));
    }
    return trailing < EdgeLobe * peak ? changes : changes + 1;
}

struct FieldTurns {
    int radial = 0;  // lobes of the azimuthal field along the radius
    int axial = 0;   // its sign changes along the height
};

// The azimuthal field sampled on a grid; value[i][k] at rs[i], zs[k].
struct FieldSamples {
    std::vector<double> rs, zs;
    std::vector<std::vector<double>> value;
};

// `count` points spread evenly over (lo, hi], or over (lo, hi) when `open`.
std::vector<double> EvenPoints(double lo, double hi, int count, bool open)
{
    std::vector<double> points;
    const int steps = open ? count + 1 : count;
    for (int i = 1; i <= count; ++i) points.push_back(lo + (hi - lo) * i / steps);
    return points;
}

FieldSamples SampleField(const PuckSolverState& s, const PuckField& f, std::vector<double> rs, std::vector<double> zs)
{
    const double k0 = FreeSpaceWaveNumber(s.FreqGHz), k0sq = k0 * k0;
    FieldSamples out;
    out.rs = std::move(rs);
    out.zs = std::move(zs);
    std::array<std::vector<std::vector<double>>, 4> shapes;  // [region][term][z]
    for (int region = s.Radius[1] > 0.0 ? 1 : 2; region <= 3; ++region) {
        const LayerStack st = StackOf(s, region);
        for (int p : f.used) {
            std::vector<double> v;
            for (double z : out.zs) v.push_back(ShapeValue(s.tm, st, k0sq, s.modes[region][p - 1], z));
            shapes[region].push_back(std::move(v));
        }
    }
    for (double r : out.rs) {
        const int region = r < s.Radius[1] ? 1 : r <= s.Radius[2] ? 2 : 3;
        std::vector<double> column(out.zs.size(), 0.0);
        for (std::size_t j = 0; j < f.used.size(); ++j) {
            const double s2 = s.modes[region][f.used[j] - 1].s2;
            double radial = 0.0;
            if (region == 1) radial = f.inner[j] * RadialTerm(s, 1, false, s2, r).Q;
            else if (region == 3) radial = f.outer[j] * RadialTerm(s, 3, false, s2, r).Q;
            else
                radial = f.first[j] * RadialTerm(s, 2, false, s2, r).Q +
                         (f.second[j] != 0.0 ? f.second[j] * RadialTerm(s, 2, true, s2, r).Q : 0.0);
            for (std::size_t k = 0; k < out.zs.size(); ++k) column[k] += radial * shapes[region][j][k];
        }
        out.value.push_back(std::move(column));
    }
    return out;
}

bool InPuck(const PuckSolverState& s, double r, double z)
{
    return r >= s.Radius[1] && r <= s.Radius[2] && z >= s.HeightBelow && z <= s.HeightBelow + s.PuckHeight;
}

// The sample of largest magnitude.
std::pair<std::size_t, std::size_t> PeakSample(const FieldSamples& samples)
{
    std::size_t bestI = 0, bestK = 0;
    double best = -1.0;
    for (std::size_t i = 0; i < samples.value.size(); ++i)
        for (std::size_t k = 0; k < samples.value[i].size(); ++k)
            if (std::fabs(samples.value[i][k]) > best) {
                best = std::fabs(samples.value[i][k]);
                bestI = i;
                bestK = k;
            }
    return {bestI, bestK};
}

std::vector<double> AlongRadius(const FieldSamples& samples, std::size_t k)
{
    std::vector<double> profile;
    for (const auto& column : samples.value) profile.push_back(column[k]);
    return profile;
}

// The field's variations over the puck's cross-section. Inside the puck's column the
// field is a sum of terms, each an axial mode of the column times its radial function;
// projected on the puck's height, the term that holds most of the puck's energy is
// the mode's family: its radial function's lobes across the puck (none without a turn
// inside it: the box's field) and its axial mode's sign changes along the puck's
// height (a lobe under a tenth of the peak is the zero of a field that changes sign
// just inside the puck's face). Two puck modes mixed by the faces (TE03delta and
// TE012+delta) share their energy between two terms, one more in each, where counting
// through the field's peak gave both the fundamental's name or the same one.
FieldTurns TurnsInPuck(const PuckSolverState& s, const PuckField& f)
{
    constexpr int RadialSamples = 240, AxialSamples = 63;
    const double k0 = FreeSpaceWaveNumber(s.FreqGHz), k0sq = k0 * k0;
    const LayerStack st = StackOf(s, 2);
    const double lo = s.HeightBelow, hi = s.HeightBelow + s.PuckHeight;
    const std::size_t n = f.used.size();
    const auto& modes = s.modes[2];
    // Overlaps of the terms' axial modes over the puck's height.
    double rate = 1.0 / s.PuckHeight;
    for (int p : f.used) rate = std::max(rate, 2.0 * std::sqrt(std::fabs(st.er[2] * k0sq - modes[p - 1].s2)));
    std::vector<double> nodes, weights;
    AppendQuadratureNodes(rate, lo, hi, nodes, weights);
    std::vector<std::vector<double>> shape(n);
    for (std::size_t j = 0; j < n; ++j)
        for (double z : nodes) shape[j].push_back(ShapeValue(s.tm, st, k0sq, modes[f.used[j] - 1], z));
    std::vector<std::vector<double>> overlap(n, std::vector<double>(n, 0.0));
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = 0; b < n; ++b)
            for (std::size_t k = 0; k < nodes.size(); ++k) overlap[a][b] += weights[k] * shape[a][k] * shape[b][k];
    // Each term's radial function across the puck, and its share.
    const std::vector<double> rs = EvenPoints(s.Radius[1], s.Radius[2], RadialSamples, false);
    const std::size_t m = rs.size();
    std::vector<double> projected(n * m, 0.0);  // [term][radius]
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t a = 0; a < n; ++a) {
            const double s2 = modes[f.used[a] - 1].s2;
            const double radial = f.first[a] * RadialTerm(s, 2, false, s2, rs[i]).Q +
                                  (f.second[a] != 0.0 ? f.second[a] * RadialTerm(s, 2, true, s2, rs[i]).Q : 0.0);
            for (std::size_t b = 0; b < n; ++b)
                if (overlap[b][b] > 0.0) projected[b * m + i] += radial * overlap[a][b] / std::sqrt(overlap[b][b]);
        }
    std::size_t dominant = 0;
    double most = -1.0;
    for (std::size_t b = 0; b < n; ++b) {
        double energy = 0.0;
        for (std::size_t i = 0; i < m; ++i) energy += rs[i] * projected[b * m + i] * projected[b * m + i];
        if (energy > most) {
            most = energy;
            dominant = b;
        }
    }
    std::vector<double> alongHeight;
    for (double z : EvenPoints(lo, hi, AxialSamples, true))
        alongHeight.push_back(ShapeValue(s.tm, st, k0sq, modes[f.used[dominant] - 1], z));
    const std::vector<double> alongRadius(projected.begin() + static_cast<std::ptrdiff_t>(dominant * m),
                                          projected.begin() + static_cast<std::ptrdiff_t>((dominant + 1) * m));
    const int radial = TurnsOf(alongRadius) == 0 ? 0 : RadialLobesOf(alongRadius);
    return {radial, SignChangesOf(alongHeight, 0.1)};
}

// The field's variations over the whole cavity, counted as for the modes of the empty
// cylinder through the field's peak: radially its lobes, along the height its zeros
// (TM) or its lobes (TE). Radially a lobe counts from a twentieth of the peak of the
// field outside the puck, so that the cavity's part of a hybrid counts where the
// puck's part dwarfs it.
FieldTurns TurnsInCavity(const PuckSolverState& s, const PuckField& f)
{
    const FieldSamples cavity =
        SampleField(s, f, EvenPoints(0.0, s.Radius[3], 320, false), EvenPoints(0.0, s.CavityHeight, 95, true));
    const auto [peakI, peakK] = PeakSample(cavity);
    double outside = 0.0;
    for (std::size_t i = 0; i < cavity.rs.size(); ++i)
        for (std::size_t k = 0; k < cavity.zs.size(); ++k)
            if (!InPuck(s, cavity.rs[i], cavity.zs[k])) outside = std::max(outside, std::fabs(cavity.value[i][k]));
    const int axial = SignChangesOf(cavity.value[peakI], 0.05);
    return {SignChangesAbove(AlongRadius(cavity, peakK), 0.05 * outside) + 1, s.tm ? axial : axial + 1};
}

// Quadrature over one region's radial span.
void RadialNodes(const PuckSolverState& s, const PuckField& f, int region, std::vector<double>& nodes,
                 std::vector<double>& weights)
{
    const double lo = region == 1 ? 0.0 : region == 2 ? s.Radius[1] : s.Radius[2];
    const double hi = region == 1 ? s.Radius[1] : region == 2 ? s.Radius[2] : s.Radius[3];
    double rate = 1.0 / std::max(hi - lo, 1e-9);
    for (int p : f.used) rate = std::max(rate, 2.0 * std::sqrt(std::fabs(s.modes[region][p - 1].s2)));
    AppendQuadratureNodes(rate, lo, hi, nodes, weights);
}

// Quadrature over one region's height, broken at its layer boundaries.
void AxialNodes(const PuckSolverState& s, const PuckField& f, int region, std::vector<double>& nodes,
                std::vector<double>& weights)
{
    const LayerStack st = StackOf(s, region);
    const double k0 = FreeSpaceWaveNumber(s.FreqGHz), k0sq = k0 * k0;
    double rate = 0.0;
    for (int p : f.used)
        for (int l = 1; l <= 3; ++l)
            rate = std::max(rate, std::fabs(st.er[l] * k0sq + s.modes[region][p - 1].s2));
    rate = 2.0 * std::sqrt(rate) + 1.0 / s.CavityHeight;
    double lo = 0.0;
    for (int l = 1; l <= 3; ++l) {
        AppendQuadratureNodes(rate, lo, lo + st.h[l], nodes, weights);
        lo += st.h[l];
    }
}

// Q times the skin depth (mm) from the wall loss of the solved field: Q = omega W / P
// with W the stored energy and P = Rs/2 times |H_t|^2 over side wall, floor and lid,
// Rs = omega mu0 delta / 2 (Harrington, Time-Harmonic Electromagnetic Fields, 1961,
// sec. 8.2). TE: E = E_phi, omega mu0 H_z = (1/r) d(r E)/dr, omega mu0 H_r = dE/dz, so
// Q delta = 2 k0^2 int er E^2 dV / int |omega mu0 H_t|^2 dS; TM: H = H_phi, so
// Q delta = 2 int H^2 dV / int H^2 dS.
struct FieldIntegrals {
    double energy = 0.0;      // int w v^2 dV over the cavity (w = er for TE, 1 for TM)
    double puckEnergy = 0.0;  // the same over the puck
    double wall = 0.0;        // int |omega mu0 H_t|^2 (TE) or H^2 (TM) over the walls
};

FieldIntegrals IntegrateField(const PuckSolverState& s, const PuckField& f)
{
    FieldIntegrals out;
    const double k0 = FreeSpaceWaveNumber(s.FreqGHz), k0sq = k0 * k0;
    const bool hole = s.Radius[1] > 0.0;
    for (int region = hole ? 1 : 2; region <= 3; ++region) {
        const LayerStack st = StackOf(s, region);
        std::vector<double> rn, rw, zn, zw;
        RadialNodes(s, f, region, rn, rw);
        AxialNodes(s, f, region, zn, zw);
        const double height = st.h[1] + st.h[2] + st.h[3];
        // Tables of every term: its radial values at the nodes (and at the wall), its
        // axial shape at the nodes and its factor at floor and lid.
        struct Term {
            std::vector<double> radial, shape;
            double atFloor = 0.0, atLid = 0.0, wallQ = 0.0, wallP = 0.0;
        };
        std::vector<Term> terms;
        for (std::size_t j = 0; j < f.used.size(); ++j) {
            const PuckAxialMode& m = s.modes[region][f.used[j] - 1];
            const std::pair<double, bool> kinds[] = {
                {region == 1 ? f.inner[j] : region == 3 ? f.outer[j] : f.first[j], false},
                {region == 2 ? f.second[j] : 0.0, true}};
            for (const auto& [amplitude, secondKind] : kinds) {
                if (amplitude == 0.0) continue;
                Term t;
                for (double r : rn) t.radial.push_back(amplitude * RadialTerm(s, region, secondKind, m.s2, r).Q);
                for (double z : zn) t.shape.push_back(ShapeValue(s.tm, st, k0sq, m, z));
                t.atFloor = s.tm ? ShapeValue(true, st, k0sq, m, 0.0) : TeShapeSlopeAtWall(st, m, false);
                t.atLid = s.tm ? ShapeValue(true, st, k0sq, m, height) : TeShapeSlopeAtWall(st, m, true);
                if (region == 3) {
                    const Radial v = RadialTerm(s, 3, false, m.s2, s.Radius[3]);
                    t.wallQ = amplitude * v.Q;
                    t.wallP = amplitude * v.P;
                }
                terms.push_back(std::move(t));
            }
        }
        // The squared field summed over the height is a quadratic form of the terms'
        // radial values: its matrices (over the whole height and over the puck) once,
        // then one small product per radial node.
        const std::size_t t = terms.size();
        std::vector<double> gram(t * t, 0.0), puckGram(t * t, 0.0);
        for (std::size_t k = 0; k < zn.size(); ++k) {
            const double w = zw[k] * (s.tm ? 1.0 : PermittivityAt(st, zn[k]));
            const bool inPuck = region == 2 && zn[k] > st.h[1] && zn[k] < st.h[1] + st.h[2];
            for (std::size_t a = 0; a < t; ++a)
                for (std::size_t b = 0; b < t; ++b) {
                    const double v = w * terms[a].shape[k] * terms[b].shape[k];
                    gram[a * t + b] += v;
                    if (inPuck) puckGram[a * t + b] += v;
                }
        }
        for (std::size_t i = 0; i < rn.size(); ++i) {
            double floor = 0.0, lid = 0.0, sum = 0.0, puck = 0.0;
            for (std::size_t a = 0; a < t; ++a) {
                const double ra = terms[a].radial[i];
                floor += ra * terms[a].atFloor;
                lid += ra * terms[a].atLid;
                for (std::size_t b = 0; b < t; ++b) {
                    sum += ra * gram[a * t + b] * terms[b].radial[i];
                    puck += ra * puckGram[a * t + b] * terms[b].radial[i];
                }
            }
            out.energy += rw[i] * rn[i] * sum;
            out.puckEnergy += rw[i] * rn[i] * puck;
            out.wall += rw[i] * rn[i] * (floor * floor + lid * lid);
        }
        if (region != 3) continue;
        for (std::size_t k = 0; k < zn.size(); ++k) {
            double v = 0.0;
            for (const Term& t : terms) v += (s.tm ? t.wallQ : t.wallP) * t.shape[k];
            out.wall += zw[k] * s.Radius[3] * v * v;
        }
    }
    return out;
}

double WallLossQTimesSkinDepth(const PuckSolverState& s, const PuckField& f)
{
    const FieldIntegrals in = IntegrateField(s, f);
    if (!(in.wall > 0.0) || !std::isfinite(in.energy)) return 0.0;
    const double k0 = FreeSpaceWaveNumber(s.FreqGHz);
    return 2.0 * in.energy * (s.tm ? 1.0 : k0 * k0) / in.wall;
}

// Share of the azimuthal field's energy (TE electric, TM magnetic) inside the puck.
double EnergyShareInPuck(const PuckSolverState& s, const PuckField& f)
{
    const FieldIntegrals in = IntegrateField(s, f);
    return in.energy > 0.0 && std::isfinite(in.energy) ? in.puckEnergy / in.energy : 0.0;
}

// A puck mode is named by its field inside the puck, a cavity mode by its field over
// the whole cavity (as the empty cylinder's mode it grew from), and a mode whose
// energy is shared by both (neither holds 70 %) by both names.
std::string NameOfMode(const PuckSolverState& s, const PuckField& f)
{
    const char* family = s.tm ? "TM" : "TE";
    char puck[64];
    if (s.CourtneyMode)
        std::snprintf(puck, sizeof puck, "%s%d%d%d", family, 0, s.RadialIndex, s.tm ? s.AxialIndex - 1 : s.AxialIndex);
    else if (s.AxialIndex > 1)
        std::snprintf(puck, sizeof puck, "%s%d%d%d+delta", family, 0, s.RadialIndex, s.AxialIndex - 1);
    else std::snprintf(puck, sizeof puck, "%s%d%ddelta", family, 0, s.RadialIndex);
    if (s.CourtneyMode || s.EnergyInPuck >= PuckHybridShare) return puck;
    const FieldTurns cavity = TurnsInCavity(s, f);
    char box[32];
    std::snprintf(box, sizeof box, "%s%d%d%d", family, 0, cavity.radial, cavity.axial);
    if (s.EnergyInPuck < 1.0 - PuckHybridShare || s.RadialIndex == 0) return std::string(box) + " (cavity)";
    return std::string(puck) + "/" + box + " hybrid";
}

} // namespace

double PuckStartFrequencyGHz(double diaMm, double heightMm, double er, bool courtney, bool tm)
{
    const double f = courtney ? (155.0 / diaMm + 111.0 / heightMm) / std::sqrt(er)
                              : 34.0 * (diaMm / heightMm + 6.9) / (diaMm * std::sqrt(er));
    return tm ? 2.0 * f : f;
}

void PreparePuckState(const PuckInputs& in, PuckSolverState& s)
{
    s.UnknownCode = in.unknown;
    s.tm = in.tm;
    s.CourtneyMode = in.courtney;
    s.CoreOffset = 0.0;
    for (auto& row : s.LayerEr) row.fill(1.0);
    s.Diameter[3] = in.cavDia * MmPerInch;
    s.CavityHeight = in.cavHt * MmPerInch;
    s.HeightBelow = s.SavedHeightBelow = in.puckToFloor * MmPerInch;
    s.LayerEr[1][2] = in.mountEr;
    s.Diameter[2] = in.puckDia * MmPerInch;
    s.Diameter[1] = in.puckId * MmPerInch;
    s.PuckHeight = in.puckHt * MmPerInch;
    if (s.CourtneyMode) {
        s.LayerEr[1][2] = 1.0;
        s.Diameter[3] = 5.0 * s.Diameter[2];
        s.CavityHeight = s.PuckHeight;
        s.HeightBelow = s.SavedHeightBelow = 0.0;
    }
    s.HeightAbove = s.CavityHeight - (s.HeightBelow + s.PuckHeight);
    if (!s.CourtneyMode)
        s.HeightAbove = (s.UnknownCode == PuckSolveTuningHeight ? in.cavHt - in.puckHt - in.puckToFloor
                                                                : in.puckToTuning) *
                        MmPerInch;
    s.Symmetric = std::fabs(s.HeightAbove - s.HeightBelow) < 1e-6 && s.UnknownCode != PuckSolveTuningHeight;
    s.LayerEr[2][2] = in.puckEr;
    if (s.HeightBelow == 0.0 && s.HeightAbove == 0.0) s.CourtneyMode = true;
    s.CoreEr = in.coreEr;
    s.CoreBelow = s.HeightBelow;
    s.CoreHeight = s.PuckHeight;
    s.CoreAbove = s.HeightAbove;
    if (s.Diameter[1] > 0.0) {
        s.LayerEr[2][1] = std::max(in.coreEr, 1.0);
        if (!s.CourtneyMode && in.coreEr > 1.0) {
            s.CoreOffset = in.coreOffset * MmPerInch;
            s.CoreHeight = in.coreHt * MmPerInch;
        }
    }
    s.ModeCount = s.CourtneyMode ? 2 : 2 * ((std::clamp(in.modes, 1, PuckMaxModes) + 1) / 2);
    s.AllAxialModes = false;
    s.OddOnly = s.Symmetric && s.LayerEr[1][2] == 1.0;
    // A symmetric cavity uses the odd axial modes only; two of them are the fewest
    // that can describe a puck mode (with one the mode vector is that single term).
    if (!s.CourtneyMode && s.OddOnly) s.ModeCount = std::max(s.ModeCount, 4);
    s.FrequencyGiven = s.UnknownCode != PuckSolveFrequency;
    s.FrequencySearch = false;
}

int UpdatePuckGeometry(PuckSolverState& s)
{
    for (int i = 1; i <= 3; ++i) s.Radius[i] = 0.5 * s.Diameter[i];
    double below = s.HeightBelow, height = s.PuckHeight, above = s.HeightAbove;
    if (s.Diameter[1] > 0.0 && s.CoreEr > 1.0 && !s.CourtneyMode) {
        height = s.CoreHeight;
        below = s.CoreOffset - (s.CoreHeight - s.PuckHeight) / 2.0 + s.HeightBelow;
        above = s.HeightAbove - ((s.CoreHeight - s.PuckHeight) / 2.0 + s.CoreOffset);
    }
    if (below > -1e-7 && below < 0.0) below = 0.0;
    if (above > -1e-7 && above < 0.0) above = 0.0;
    const double total = below + height + above;
    if (below < 0.0 || below > s.HeightBelow + s.PuckHeight || above < 0.0 || above > s.HeightAbove + s.PuckHeight ||
        std::fabs(total - s.CavityHeight) > 0.001)
        return 1;
    s.CoreBelow = below;
    s.CoreHeight = height;
    s.CoreAbove = above;
    s.CoreTotal = total;
    if (s.UnknownCode != PuckConductorQSearch) {
        s.Symmetric = std::fabs(s.HeightAbove - s.HeightBelow) < 1e-6 && s.UnknownCode != PuckSolveTuningHeight &&
                      s.CoreOffset == 0.0;
        s.OddOnly = s.Symmetric && s.LayerEr[1][2] == 1.0 && !s.AllAxialModes;
    }
    return 0;
}

int SolveTeAxialModes(PuckSolverState& s, int region) { return SolveAxialModes(s, region, false); }
int SolveTmAxialModes(PuckSolverState& s, int region) { return SolveAxialModes(s, region, true); }

double AxialModeValue(const PuckSolverState& s, int region, const PuckAxialMode& m, double z)
{
    const double k0 = FreeSpaceWaveNumber(s.FreqGHz);
    return ShapeValue(s.tm, StackOf(s, region), k0 * k0, m, z);
}

void BuildModeMatrix(PuckSolverState& s)
{
    const bool hole = s.Radius[1] > 0.0;
    const std::vector<int> used = UsedModes(s);
    const int n = static_cast<int>(used.size());
    const SampledModes sm = SampleModes(s, used, hole);
    const double r1 = s.Radius[1], r2 = s.Radius[2], r3 = s.Radius[3];
    s.MatrixOrder = hole ? 2 * n : n;
    for (int j = 0; j < n; ++j) {
        const Radial outer = WallKind(s.tm, s.modes[3][used[j] - 1].s2, r2, r2, r3);
        for (int i = 0; i < n; ++i) {
            const double s2 = s.modes[2][used[i] - 1].s2;
            const RowOverlaps t = OverlapsOf(s, sm, 3, j, i);
            s.ModeMatrix[j + 1][i + 1] = MatchEntry(s, t, outer, FirstKind(s2, r2, r2));
            if (hole) s.ModeMatrix[j + 1][n + i + 1] = MatchEntry(s, t, outer, SecondKind(s2, r2, r1));
        }
    }
    if (!hole) return;
    for (int j = 0; j < n; ++j) {
        const Radial inner = FirstKind(s.modes[1][used[j] - 1].s2, r1, r1);
        for (int i = 0; i < n; ++i) {
            const double s2 = s.modes[2][used[i] - 1].s2;
            const RowOverlaps t = OverlapsOf(s, sm, 1, j, i);
            s.ModeMatrix[n + j + 1][i + 1] = MatchEntry(s, t, inner, FirstKind(s2, r1, r2));
            s.ModeMatrix[n + j + 1][n + i + 1] = MatchEntry(s, t, inner, SecondKind(s2, r1, r1));
        }
    }
}

namespace {

bool Nested(const PuckSolverState& s)
{
    const double hole = s.Diameter[1], puck = s.Diameter[2], cavity = s.Diameter[3];
    const bool finite = std::isfinite(hole) && std::isfinite(puck) && std::isfinite(cavity) &&
                        std::isfinite(s.HeightBelow) && std::isfinite(s.PuckHeight) && std::isfinite(s.HeightAbove);
    return finite && hole >= 0.0 && hole < puck && puck < cavity && s.PuckHeight > 0.0 && s.HeightBelow >= 0.0 &&
           s.HeightAbove >= 0.0 && s.LayerEr[2][2] >= 1.0;
}

} // namespace

void EvaluatePuckResidual(PuckSolverState& s, int& status)
{
    ++s.evaluations;
    s.AxialSignChangeMissing = false;
    // The regions must nest and every layer have a height: a search that moves a size
    // past its neighbour has driven a width or gap negative.
    if (!Nested(s)) {
        status = PuckNegativeParameter;
        return;
    }
    if (UpdatePuckGeometry(s) != 0) {
        status = PuckCoreTooLarge;
        return;
    }
    s.ModeStep = s.OddOnly ? 2 : 1;
    const bool hole = s.Diameter[1] > 0.0;
    const auto search = s.tm ? SolveTmAxialModes : SolveTeAxialModes;
    if (hole && search(s, 1) != 0) {
        status = PuckAxialSearchFailed;
        return;
    }
    const int failed2 = search(s, 2), failed3 = search(s, 3);
    if (failed2 != 0 || failed3 != 0) {
        status = PuckAxialSearchFailed;
        return;
    }
    BuildModeMatrix(s);
    PuckMatrix work = s.ModeMatrix;
    const DeterminantResult det = LuDeterminant(work, s.MatrixOrder);
    if (det.error != 0 || !std::isfinite(det.det)) {
        status = PuckDeterminantFailed;
        return;
    }
    s.Residual = det.det;
}

void NamePuckMode(PuckSolverState& s, int& status)
{
    int evaluation = 0;
    EvaluatePuckResidual(s, evaluation);
    if (evaluation != 0) {
        status = evaluation;
        return;
    }
    if (!ModeNullVector(s.ModeMatrix, s.MatrixOrder, s.ModeVector)) {
        status = PuckUnphysicalEigenvalue;
        return;
    }
    s.ResonantFreqGHz = s.FreqGHz;
    const bool hole = s.Radius[1] > 0.0;
    const int half = hole ? s.MatrixOrder / 2 : s.MatrixOrder;
    s.BestValue = 0.0;
    for (int i = 1; i <= half; ++i) {
        double e = s.ModeVector[i] * s.ModeVector[i];
        if (hole) e += s.ModeVector[i + half] * s.ModeVector[i + half];
        s.BestValue = std::max(s.BestValue, e);
    }
    if (s.BestValue > 0.999999 && !s.CourtneyMode) {
        status = PuckFalseMode;
        return;
    }
    // Both indices count the solved field's own variations inside the puck: the radial
    // one its lobes along the radius (the fundamental of either family has one), the
    // axial one its sign changes along the height, plus one.
    const PuckField field = SolvedField(s);
    const FieldTurns turns = TurnsInPuck(s, field);
    s.RadialIndex = turns.radial;
    s.AxialIndex = turns.axial + 1;
    s.EnergyInPuck = s.CourtneyMode ? 1.0 : EnergyShareInPuck(s, field);
    s.ModeName = NameOfMode(s, field);
    // A TE field named as the puck's must turn inside it.
    if (!s.tm && s.RadialIndex == 0 && s.EnergyInPuck >= 1.0 - PuckHybridShare) status = PuckUnphysicalMode;
    s.HeightBelow = s.SavedHeightBelow;
}

double NextPuckEstimate(PuckSolverState& s, double x, int& status, int iteration)
{
    auto& X = s.histX;
    auto& R = s.histR;
    double r = s.Residual;
    double& h = s.Step;
    int& k = s.EstimatorPhase;
    if (k > 3 && std::fabs(x - s.LastValue) <= 1e-9 * std::fabs(x)) {
        X[3] = x;
        R[3] = r;
        int best = 1;
        for (int i = 2; i <= 3; ++i)
            if (std::fabs(R[i]) < std::fabs(R[best])) best = i;
        s.BestValue = R[best];
        status = PuckConverged;
        return X[best];
    }
    for (;;) {
        ++k;
        if (k == 1) {
            X[1] = X[2] = x;
            R[1] = R[2] = r;
            x += h;
            s.SlowSteps = 0;
            break;
        }
        if (k <= 3) {
            if (SignOf(r) == SignOf(R[1])) {
                if (h > 0.0) {
                    X[2] = x;
                    R[2] = r;
                    if (s.FrequencySearch) x = X[2] + h;
                    else {
                        x = X[1] - std::fabs(h);
                        h = -std::fabs(h);
                    }
                } else {
                    X[1] = x;
                    R[1] = r;
                    if (s.FrequencySearch) x = X[1] + h;
                    else {
                        x = X[2] + std::fabs(h);
                        h = std::fabs(h);
                    }
                }
                k = 2;
            } else {
                if (k == 3 && h > 0.0) {
                    X[1] = X[2];
                    R[1] = R[2];
                } else if (k == 3) {
                    X[2] = X[1];
                    R[2] = R[1];
                }
                if (h > 0.0) {
                    X[2] = x;
                    R[2] = r;
                } else {
                    X[1] = x;
                    R[1] = r;
                }
                h = -0.5 * h;
                if (s.UnknownCode == PuckSolveTuningHeight) h = -h;
                x += h;
                k = 3;
                s.ResidualFloor = MinOf(std::fabs(R[1]), std::fabs(R[2]));
            }
            break;
        }
        if (k >= 5 && std::fabs(r) > 0.75 * s.ResidualFloor && s.FrequencySearch) ++s.SlowSteps;
        s.ResidualFloor = MinOf(std::fabs(r), s.ResidualFloor);
        s.BracketSlot = h > 0.0 ? 2 : 1;
        if (s.SlowSteps > 3) {
            k = 0;
            x = X[s.BracketSlot];
            r = R[s.BracketSlot];
            h = s.InitialStep;
            continue;
        }
        s.BracketSlot = SignOf(r) == SignOf(R[1]) ? 1 : 2;
        X[s.BracketSlot] = x;
        R[s.BracketSlot] = r;
        s.LastValue = x;
        if (k == 4) {
            s.BisectBase = x;
            x = 0.5 * (X[1] + X[2]);
            h = x - s.BisectBase;
        } else {
            x = R[2] != R[1] ? (X[1] * R[2] - X[2] * R[1]) / (R[2] - R[1]) : 0.5 * (X[1] + X[2]);
            h = X[2] - X[1];
        }
        break;
    }
    if (!std::isfinite(x)) status = PuckNoConvergence;  // never a mode
    else if (x < 0.0) status = PuckNegativeParameter;
    else if (iteration > EstimateCap) status = PuckNoConvergence;
    return x;
}

namespace {

// One search loop: `value` is the quantity moved, `apply` runs after each new value.
template <class Apply>
int RunPuckSearch(PuckSolverState& s, double& value, double initialStep, bool frequencySearch, Apply apply)
{
    int status = PuckContinue, iteration = 0;
    s.EstimatorPhase = 0;
    s.FrequencySearch = frequencySearch;
    s.LastValue = value;
    s.Step = s.InitialStep = initialStep;
    s.Residual = 0.0;
    apply();
    while (status == PuckContinue) {
        EvaluatePuckResidual(s, status);
        if (s.progress) s.progress(value, s.Residual);
        if (status != PuckContinue) break;
        value = NextPuckEstimate(s, value, status, iteration);
        ++iteration;
        apply();
    }
    return status;
}

} // namespace

int SolvePuckFrequency(PuckSolverState& s)
{
    if (!(s.FreqGHz > 0.0)) return PuckNegativeParameter;
    return RunPuckSearch(s, s.FreqGHz, 0.025 * s.FreqGHz, true, [] {});
}

int SolvePuckDiameter(PuckSolverState& s)
{
    return RunPuckSearch(s, s.Diameter[2], 0.0499 * s.Diameter[2], false, [] {});
}

int SolvePuckInnerDiameter(PuckSolverState& s)
{
    return RunPuckSearch(s, s.Diameter[1], 0.0499 * s.Diameter[2], false, [] {});
}

int SolvePuckHeight(PuckSolverState& s)
{
    return RunPuckSearch(s, s.PuckHeight, 0.0499 * s.PuckHeight, false,
                         [&] { s.HeightAbove = s.CavityHeight - (s.HeightBelow + s.PuckHeight); });
}

int SolvePuckMaterial(PuckSolverState& s)
{
    return RunPuckSearch(s, s.LayerEr[2][2], 0.0499 * s.LayerEr[2][2], false, [] {});
}

double PuckConductorQ(const PuckSolverState& found, double finishK)
{
    if (found.CourtneyMode) return 0.0;
    PuckSolverState s = found;
    s.progress = nullptr;
    s.UnknownCode = PuckConductorQSearch;
    s.FreqGHz = s.ResonantFreqGHz > 0.0 ? s.ResonantFreqGHz : s.FreqGHz;
    int status = PuckContinue;
    EvaluatePuckResidual(s, status);
    if (status != PuckContinue || !ModeNullVector(s.ModeMatrix, s.MatrixOrder, s.ModeVector)) return 0.0;
    const double qDelta = WallLossQTimesSkinDepth(s, SolvedField(s));
    // Skin depth in mm for the resistivity 1/finishK ohm cm at FreqGHz.
    const double skin = 5.0 / (std::numbers::pi * std::sqrt(finishK * s.FreqGHz));
    return qDelta > 0.0 ? qDelta / skin : 0.0;
}

int SolvePuckTuningHeight(PuckSolverState& s)
{
    if (s.CourtneyMode) return PuckNotInCourtney;
    s.Symmetric = false;
    return RunPuckSearch(s, s.HeightAbove, 0.0499 * s.HeightAbove, false,
                         [&] { s.CavityHeight = s.HeightAbove + s.PuckHeight + s.HeightBelow; });
}

namespace {

constexpr double ScanStep = 0.01;  // relative; same-family modes lie further apart
constexpr int ScanCap = 600;
constexpr int RefineCap = 200;
// Evaluations one scan may spend, its zeros' closing and naming included: a cavity
// hundreds of times the puck's size, or a puck too thin to hold a mode, would walk on
// through its cavity's modes for minutes. The lowest puck mode of an ordinary cavity
// needs well under it.
constexpr int ScanEvaluationBudget = 400;

int ResidualAt(PuckSolverState& s, double freqGHz, double& residual)
{
    if (s.evaluations >= s.EvaluationLimit) return PuckNoConvergence;
    s.FreqGHz = freqGHz;
    int status = PuckContinue;
    EvaluatePuckResidual(s, status);
    if (s.progress) s.progress(freqGHz, s.Residual);
    residual = s.Residual;
    return status;
}

// Closes a sign change of the residual by Illinois false position. The residual's
// magnitude must fall far below that at the bracket's ends, which tells a zero from a
// jump or a pole where the sign also changes.
int CloseOnZero(PuckSolverState& s, double fa, double ra, double fb, double rb, double& root, bool& zero)
{
    const double scale = std::min(std::fabs(ra), std::fabs(rb));
    double trueA = std::fabs(ra), trueB = std::fabs(rb);
    int side = 0;
    for (int i = 0; i < RefineCap && fb - fa > 1e-11 * fb && trueA > 0.0 && trueB > 0.0; ++i) {
        double f = (fa * rb - fb * ra) / (rb - ra);
        if (!(f > fa && f < fb)) f = 0.5 * (fa + fb);
        double r = 0.0;
        if (const int status = ResidualAt(s, f, r); status != PuckContinue) return status;
        if (SignOf(r) == SignOf(ra)) {
            fa = f;
            ra = r;
            trueA = std::fabs(r);
            if (side == -1) rb *= 0.5;
            side = -1;
        } else {
            fb = f;
            rb = r;
            trueB = std::fabs(r);
            if (side == 1) ra *= 0.5;
            side = 1;
        }
    }
    root = trueA <= trueB ? fa : fb;
    zero = std::min(trueA, trueB) <= 1e-4 * scale;
    return PuckContinue;
}

// A sign change of the residual over [fa, fb] closed on its zero and named: the naming's
// status when `accept` takes it (left in FreqGHz), PuckContinue when it is no mode or
// not taken, or the failing status.
// The zeros a scan has closed and passed over, so that the finer walk of a dip does
// not close and name one of them again.
using PassedZeros = std::vector<double>;

bool HoldsPassedZero(const PassedZeros& passed, double fa, double fb)
{
    return std::any_of(passed.begin(), passed.end(), [&](double f) { return f >= fa && f <= fb; });
}

template <class Accept>
int TakeZero(PuckSolverState& s, double fa, double ra, double fb, double rb, Accept& accept, PassedZeros& passed)
{
    double root = fb;
    bool zero = false;
    if (const int status = CloseOnZero(s, fa, ra, fb, rb, root, zero); status != PuckContinue) return status;
    if (!zero) return PuckContinue;
    s.FreqGHz = root;
    int named = PuckConverged;
    NamePuckMode(s, named);
    passed.push_back(root);
    if (!accept(named)) return PuckContinue;
    s.FreqGHz = root;
    return named;
}

// Two resonances closer than one step leave the residual's sign as it was, and its
// magnitude dips between them: [fa, fb] is walked again in finer steps.
constexpr int DipSteps = 8;

template <class Accept>
int SearchDip(PuckSolverState& s, double fa, double ra, double fb, Accept& accept, PassedZeros& passed)
{
    for (int k = 1; k <= DipSteps; ++k) {
        const double f = fa + (fb - fa) * k / DipSteps;
        double r = 0.0;
        if (const int status = ResidualAt(s, f, r); status != PuckContinue) return status;
        if (SignOf(r) != SignOf(ra) && !HoldsPassedZero(passed, fa, f))
            if (const int status = TakeZero(s, fa, ra, f, r, accept, passed); status != PuckContinue) return status;
        fa = f;
        ra = r;
    }
    return PuckContinue;
}

// Walks up from `from` in small steps to the first zero of the residual that `accept`
// takes (given the naming status); leaves it in FreqGHz.
template <class Accept>
int ScanUpForMode(PuckSolverState& s, double from, Accept accept)
{
    s.EvaluationLimit = s.evaluations + ScanEvaluationBudget;
    double fa = from, ra = 0.0;
    int status = ResidualAt(s, fa, ra);
    double before = fa, rBefore = ra;  // the sample below fa
    PassedZeros passed;
    for (int step = 0; status == PuckContinue && step < ScanCap; ++step) {
        const double fb = fa * (1.0 + ScanStep);
        double rb = 0.0;
        if ((status = ResidualAt(s, fb, rb)) != PuckContinue) break;
        if (SignOf(ra) != SignOf(rb)) status = TakeZero(s, fa, ra, fb, rb, accept, passed);
        else if (step > 0 && std::fabs(ra) < std::fabs(rBefore) && std::fabs(ra) < std::fabs(rb))
            status = SearchDip(s, before, rBefore, fb, accept, passed);
        if (status == PuckConverged) return status;
        before = fa;
        rBefore = ra;
        fa = fb;
        ra = rb;
    }
    return status != PuckContinue ? status : PuckNoConvergence;
}

} // namespace

double LowestPossibleFrequencyGHz(const PuckSolverState& s)
{
    double densest = 1.0;
    for (int l = 1; l <= 3; ++l)
        for (int r = 1; r <= 3; ++r) densest = std::max(densest, s.LayerEr[l][r]);
    const double r3 = 0.5 * s.Diameter[3], h = s.CavityHeight;
    // Lowest TE0 (J1 zero 3.8317, one half wave in height) and TM0 (J0 zero 2.4048,
    // none) modes of the closed cylinder (Pozar, Microwave Engineering, 4th ed., 6.3).
    const double kc = s.tm ? 2.404826 / r3 : std::hypot(3.831706 / r3, std::numbers::pi / h);
    return kc / std::sqrt(densest) * SpeedOfLightMmGHz / (2.0 * std::numbers::pi);
}

int SolvePuckLowestMode(PuckSolverState& s)
{
    // Raising the permittivity anywhere lowers every resonance (Rayleigh quotient),
    // so nothing of the family lies below the cavity filled with its densest material.
    const double from = 0.999 * LowestPossibleFrequencyGHz(s);
    if (!(from > 0.0) || !std::isfinite(from)) return PuckNegativeParameter;
    s.AllAxialModes = true;
    // The puck's own modes hold most of their energy inside it; below them the cavity's
    // may come, in a cavity much wider or taller than the puck.
    return ScanUpForMode(s, from, [&](int named) {
        return named == PuckConverged && s.RadialIndex >= 1 && s.EnergyInPuck >= PuckModeShare;
    });
}

int SolvePuckNextMode(PuckSolverState& s)
{
    if (!(s.FreqGHz > 0.0)) return PuckNegativeParameter;
    s.AllAxialModes = true;
    // Just past the one shown (its edit keeps six digits), so that it is not found again.
    return ScanUpForMode(s, s.FreqGHz * (1.0 + 1e-5), [](int) { return true; });
}

int RunPuckCalc(PuckSolverState& s, const PuckInputs& in, bool nextMode)
{
    const double d = s.Diameter[2], l = s.PuckHeight, er = s.LayerEr[2][2];
    const double f = in.freqHz * 1e-9;
    int status = PuckContinue;
    s.FreqGHz = !nextMode && in.unknown == PuckSolveFrequency ? PuckStartFrequencyGHz(d, l, er, s.CourtneyMode, in.tm) : f;
    switch (nextMode ? 0 : in.unknown) {
    case 0: status = SolvePuckNextMode(s); break;
    case PuckSolveFrequency: status = SolvePuckLowestMode(s); break;
    case PuckSolveDiameter:
        s.Diameter[2] = 6.9 / (std::sqrt(er) * f / 34.0 - 1.0 / l);
        status = SolvePuckDiameter(s);
        break;
    case PuckSolveInnerDiameter: status = SolvePuckInnerDiameter(s); break;
    case PuckSolveHeight:
        s.PuckHeight = d / (std::sqrt(er) * f * d / 34.0 - 6.9);
        s.HeightAbove = s.CavityHeight - (s.HeightBelow + s.PuckHeight);
        status = SolvePuckHeight(s);
        break;
    case PuckSolveMaterial:
        s.LayerEr[2][2] = std::pow((d / l + 6.9) * 34.0 / (d * f), 2);
        status = SolvePuckMaterial(s);
        break;
    default: status = SolvePuckTuningHeight(s); break;
    }
    // The scans name the mode they take.
    const bool scanned = nextMode || in.unknown == PuckSolveFrequency;
    if (status == PuckConverged && !scanned) NamePuckMode(s, status);
    return status;
}

} // namespace corvane
