#include <algorithm>
#include <cmath>
#include <numbers>

#include "design/PressClock.h"
#include "resonators/PuckModes.h"
#include "resonators/PuckQuadrature.h"

namespace corvane {
namespace puck {

namespace {

constexpr int AxialEvaluationCap = 200;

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
    double step = 0.1 * std::numbers::pi / cavityHeight;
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
        // F rises by about a tenth a step while the mode spans the stack; a mode held in a
        // thin middle layer of a tall stack moves it by that layer's share only, and the
        // step grows so that the bracket is found within the cap (F only rises with kz).
        if (fb - fa < 0.025) step *= 2.0;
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

} // namespace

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

LayerStack StackOf(const PuckSolverState& s, int region)
{
    LayerStack st;
    if (region == 1) st.h = {0.0, s.CoreBelow, s.CoreHeight, s.CoreAbove};
    else st.h = {0.0, s.HeightBelow, s.PuckHeight, s.HeightAbove};
    for (int l = 1; l <= 3; ++l) st.er[l] = s.LayerEr[l][region];
    return st;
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
        if (!PressTimeLeft()) return 1;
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

double TeShapeSlopeAtWall(const LayerStack& st, const PuckAxialMode& m, bool top)
{
    if (st.h[top ? 3 : 1] > 0.0) return m.coef[top ? 4 : 1];
    const double qm = m.kz * m.kz, u = (top ? 0.5 : -0.5) * st.h[2];
    return -qm * m.coef[2] * Sn(qm, u) + m.coef[3] * Cs(qm, u);
}

} // namespace puck

using namespace puck;

int SolveTeAxialModes(PuckSolverState& s, int region) { return SolveAxialModes(s, region, false); }
int SolveTmAxialModes(PuckSolverState& s, int region) { return SolveAxialModes(s, region, true); }

double AxialModeValue(const PuckSolverState& s, int region, const PuckAxialMode& m, double z)
{
    const double k0 = FreeSpaceWaveNumber(s.FreqGHz);
    return ShapeValue(s.tm, StackOf(s, region), k0 * k0, m, z);
}

} // namespace corvane
