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
        const double k = std::sqrt(q), x = k * h, turns = pi * RoundHalfUp(x / pi);
        if (!tm) return std::atan(kz * std::tan(x) / k) + turns;
        if (kz == 0.0) return pi * (RoundHalfUp(x / pi) + 0.5);
        return std::atan(erMid * k * std::tan(x) / (erOuter * kz)) + turns;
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

// kz of one mode: step up from kzStart until F turns positive, then Illinois false
// position on the bracket. nullopt-like false when the search fails or F is not finite.
bool FindAxialRoot(bool tm, const LayerStack& st, double k0sq, double cavityHeight, int order, double kzStart,
                   double& root)
{
    const double step = 0.1 * std::numbers::pi / cavityHeight;
    const double tolerance = 1e-13 * step;
    double xa = kzStart, fa = ResonanceFunction(tm, st, k0sq, xa, order);
    int evaluations = 1;
    if (!std::isfinite(fa)) return false;
    if (std::fabs(fa) < 1e-13) {
        root = xa;
        return true;
    }
    if (fa > 0.0) return false;  // the previous root already lies past this mode
    double xb = xa, fb = fa;
    while (fb <= 0.0) {
        xa = xb;
        fa = fb;
        xb += step;
        fb = ResonanceFunction(tm, st, k0sq, xb, order);
        if (!std::isfinite(fb) || ++evaluations > AxialEvaluationCap) return false;
        if (std::fabs(fb) < 1e-13) {
            root = xb;
            return true;
        }
    }
    int side = 0;
    while (++evaluations <= AxialEvaluationCap) {
        const double x = (xa * fb - xb * fa) / (fb - fa);
        const double f = ResonanceFunction(tm, st, k0sq, x, order);
        if (!std::isfinite(f)) return false;
        if (std::fabs(f) < 1e-13 || xb - xa <= tolerance) {
            root = x;
            return true;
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
    return false;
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
        if (!FindAxialRoot(tm, st, k0sq, height, tm ? p - 1 : p, kz, root)) return 1;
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
// axial E = 0), at r2; scaled by e^-(gamma (r3 - r2)).
Radial WallKind(bool tm, double s2, double r2, double r3)
{
    const double halfPi = 0.5 * std::numbers::pi;
    if (s2 < 0.0) {
        const double k = std::sqrt(-s2), a = k * r2, b = k * r3;
        if (!tm)
            return {halfPi * (BesselJ1(a) * BesselY1(b) - BesselY1(a) * BesselJ1(b)),
                    halfPi * k * (BesselJ0(a) * BesselY1(b) - BesselY0(a) * BesselJ1(b))};
        return {halfPi * k * (BesselJ1(a) * BesselY0(b) - BesselY1(a) * BesselJ0(b)),
                halfPi * k * k * (BesselJ0(a) * BesselY0(b) - BesselY0(a) * BesselJ0(b))};
    }
    if (s2 > 0.0) {
        const double g = std::sqrt(s2), a = g * r2, b = g * r3, e = std::exp(-2.0 * g * (r3 - r2));
        if (!tm)
            return {ScaledBesselK1(a) * ScaledBesselI1(b) - ScaledBesselI1(a) * ScaledBesselK1(b) * e,
                    -g * (ScaledBesselK0(a) * ScaledBesselI1(b) + ScaledBesselI0(a) * ScaledBesselK1(b) * e)};
        return {g * (ScaledBesselK1(a) * ScaledBesselI0(b) + ScaledBesselI1(a) * ScaledBesselK0(b) * e),
                g * g * (ScaledBesselI0(a) * ScaledBesselK0(b) * e - ScaledBesselK0(a) * ScaledBesselI0(b))};
    }
    if (!tm) return {0.5 * (r3 / r2 - r2 / r3), -1.0 / r3};
    return {1.0 / r2, 0.0};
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
    const auto& va = sm.value[ra][a];
    const auto& vb = sm.value[rb][b];
    double sum = 0.0;
    for (std::size_t i = 0; i < sm.weight.size(); ++i) {
        const double w = weightRegion ? sm.inverseEr[weightRegion][i] : 1.0;
        sum += sm.weight[i] * va[i] * vb[i] * w;
    }
    return 2.0 * sum;
}

// Row of continuity at one interface: row region's mode j with radial values `row`
// against a column mode i of region 2 with radial values `col`.
double MatchEntry(const PuckSolverState& s, const SampledModes& sm, int rowRegion, int j, int i, Radial row,
                  Radial col)
{
    if (!s.tm) {
        const double t = Overlap(sm, rowRegion, j, 2, i, 0);
        return t * (col.Q * row.P - col.P * row.Q);
    }
    const double t1 = Overlap(sm, rowRegion, j, 2, i, 2);
    const double t2 = Overlap(sm, rowRegion, j, 2, i, rowRegion);
    return col.Q * t2 * row.P - col.P * t1 * row.Q;
}

std::vector<int> UsedModes(const PuckSolverState& s)
{
    std::vector<int> used;
    for (int p = 1; p <= s.ModeCount; p += s.ModeStep) used.push_back(p);
    return used;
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
    s.OddOnly = s.Symmetric && s.LayerEr[1][2] == 1.0;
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
        s.OddOnly = s.Symmetric && s.LayerEr[1][2] == 1.0;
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
        const Radial outer = WallKind(s.tm, s.modes[3][used[j] - 1].s2, r2, r3);
        for (int i = 0; i < n; ++i) {
            const double s2 = s.modes[2][used[i] - 1].s2;
            s.ModeMatrix[j + 1][i + 1] = MatchEntry(s, sm, 3, j, i, outer, FirstKind(s2, r2, r2));
            if (hole) s.ModeMatrix[j + 1][n + i + 1] = MatchEntry(s, sm, 3, j, i, outer, SecondKind(s2, r2, r1));
        }
    }
    if (!hole) return;
    for (int j = 0; j < n; ++j) {
        const Radial inner = FirstKind(s.modes[1][used[j] - 1].s2, r1, r1);
        for (int i = 0; i < n; ++i) {
            const double s2 = s.modes[2][used[i] - 1].s2;
            s.ModeMatrix[n + j + 1][i + 1] = MatchEntry(s, sm, 1, j, i, inner, FirstKind(s2, r1, r2));
            s.ModeMatrix[n + j + 1][n + i + 1] = MatchEntry(s, sm, 1, j, i, inner, SecondKind(s2, r1, r1));
        }
    }
}

void EvaluatePuckResidual(PuckSolverState& s, int& status)
{
    ++s.evaluations;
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
    PuckMatrix work = s.ModeMatrix;
    if (!SolveNullVector(work, s.ModeVector, s.MatrixOrder)) {
        status = PuckUnphysicalEigenvalue;
        return;
    }
    s.ResonantFreqGHz = s.FreqGHz;
    const bool hole = s.Radius[1] > 0.0;
    const int half = hole ? s.MatrixOrder / 2 : s.MatrixOrder;
    s.BestValue = 0.0;
    s.AxialIndex = 1;
    for (int i = 1; i <= half; ++i) {
        double e = s.ModeVector[i] * s.ModeVector[i];
        if (hole) e += s.ModeVector[i + half] * s.ModeVector[i + half];
        if (e > s.BestValue) {
            s.BestValue = e;
            s.AxialIndex = i;
        }
    }
    if (s.OddOnly) s.AxialIndex = 2 * s.AxialIndex - 1;
    if (s.BestValue > 0.999999 && !s.CourtneyMode) {
        status = PuckFalseMode;
        return;
    }
    const double lambda = s.modes[2][s.AxialIndex - 1].s2;
    if (lambda > 0.0) {
        status = PuckUnphysicalEigenvalue;
        return;
    }
    const double phase = (s.Radius[2] - s.Radius[1]) * std::sqrt(-lambda) + std::fabs(s.Radius[1] / s.Radius[2]) + 1.0;
    s.RadialIndex = static_cast<int>(RoundHalfUp((phase + (s.tm ? 0.4 : 0.0)) / std::numbers::pi));
    const char* family = s.tm ? "TM" : "TE";
    char name[64];
    if (s.CourtneyMode) std::snprintf(name, sizeof name, "%s%d%d%d", family, 0, s.RadialIndex, s.AxialIndex);
    else if (s.AxialIndex > 1)
        std::snprintf(name, sizeof name, "%s%d%d%d+delta", family, 0, s.RadialIndex, s.AxialIndex - 1);
    else std::snprintf(name, sizeof name, "%s%d%ddelta", family, 0, s.RadialIndex);
    s.ModeName = name;
    if (!s.tm && s.RadialIndex == 0) status = PuckUnphysicalMode;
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
    PuckSolverState s = found;
    s.progress = nullptr;
    s.UnknownCode = PuckConductorQSearch;
    const double f0 = s.ResonantFreqGHz > 0.0 ? s.ResonantFreqGHz : s.FreqGHz;
    const double skin = 5.0 / (std::numbers::pi * std::sqrt(finishK * f0));
    s.Diameter[3] += 2.0 * skin;
    s.HeightBelow += skin;
    s.SavedHeightBelow = s.HeightBelow;
    s.HeightAbove += skin;
    s.CavityHeight = s.HeightBelow + s.PuckHeight + s.HeightAbove;
    if (s.HeightBelow <= 0.0 || s.HeightAbove <= 0.0 || s.Diameter[3] <= s.Diameter[2]) return 0.0;
    s.FreqGHz = f0;
    if (RunPuckSearch(s, s.FreqGHz, -0.001 * f0, true, [] {}) != PuckConverged) return 0.0;
    const double shift = f0 - s.FreqGHz;
    return shift > 1e-7 * f0 ? f0 / shift : 0.0;
}

int SolvePuckTuningHeight(PuckSolverState& s)
{
    if (s.CourtneyMode) return PuckNotInCourtney;
    s.Symmetric = false;
    return RunPuckSearch(s, s.HeightAbove, 0.0499 * s.HeightAbove, false,
                         [&] { s.CavityHeight = s.HeightAbove + s.PuckHeight + s.HeightBelow; });
}

} // namespace corvane
