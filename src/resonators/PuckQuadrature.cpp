#include <algorithm>
#include <cmath>

#include "design/PressClock.h"
#include "resonators/PuckQuadrature.h"

namespace corvane::puck {

namespace {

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
    for (int region = hole ? 1 : 2; region <= 3 && PressTimeLeft(); ++region) {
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

} // namespace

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

} // namespace corvane::puck
