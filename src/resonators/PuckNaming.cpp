#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "design/PressClock.h"
#include "resonators/PuckModes.h"
#include "resonators/PuckQuadrature.h"

namespace corvane {

using namespace puck;

namespace {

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
    // Integrals cut short by the press's clock name nothing.
    if (!PressTimeLeft()) {
        status = PuckOutOfTime;
        return;
    }
    s.ModeName = NameOfMode(s, field);
    // A TE field named as the puck's must turn inside it.
    if (!s.tm && s.RadialIndex == 0 && s.EnergyInPuck >= 1.0 - PuckHybridShare) status = PuckUnphysicalMode;
    s.HeightBelow = s.SavedHeightBelow;
}

} // namespace corvane
