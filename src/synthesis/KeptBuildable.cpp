#include "synthesis/KeptBuildable.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "circuit/BranchEdit.h"
#include "circuit/Solver.h"
#include "design/TemBlock.h"
#include "synthesis/AskedResponse.h"

namespace corvane {

namespace {

constexpr int32_t TemCombline = 7;
constexpr int32_t TemInterdigital = 8;
constexpr int32_t CoaxialTubular = 18;
constexpr int32_t CoaxialLowpass = 21;

// What leaving a part out may change: a hundredth of a dB of the loss, wherever the
// loss is under 60 dB (beyond it a stop band's depth is the solver's rounding).
constexpr double IdleChangeDb = 0.01;
constexpr double PassingLossDb = 60.0;
constexpr int SweepPoints = 801;

// The lossless loss of CircuitBlock over a decade and a half either side of its
// reference frequency, log-spaced.
std::vector<double> LossSweep()
{
    const LosslessAnalysis lossless;
    const double f0 = CircuitBlock->RefFrequency > 0.0 ? CircuitBlock->RefFrequency : SpecBlock->CenterFrequency;
    std::vector<double> loss(SweepPoints);
    for (int k = 0; k < SweepPoints; ++k) {
        const double f = f0 * std::pow(10.0, -1.5 + 3.0 * k / (SweepPoints - 1));
        loss[k] = LosslessLossDb(f);
    }
    return loss;
}

bool ChangesNothing(const std::vector<double>& with, const std::vector<double>& without)
{
    for (std::size_t k = 0; k < with.size(); ++k) {
        const bool passing = with[k] < PassingLossDb || without[k] < PassingLossDb;
        if (!std::isfinite(without[k]) || (passing && std::fabs(with[k] - without[k]) > IdleChangeDb)) {
            return false;
        }
    }
    return true;
}

// A rod network's table keeps the capacitor it loads a rod with: a part left out
// leaves the table, so that a rebuild from the tables leaves it out as well.
void ClearTableEntry(double farads)
{
    TEMDAT& t = *TemBlock;
    for (double& cap : t.loadingCap) {
        if (cap == farads) {
            cap = 0.0;
        }
    }
}

// A band-pass asked with an equal ripple: the network without the part still within
// the asked response (edges within 2 % of the width, ripple within 0.1 dB; the rods'
// skirt is their own).
bool WithinAskedBand(const SPECDAT& s)
{
    if (s.FilterClass != 'B' || s.TransferType != TransferChebyshev || !(s.RippleDb > 0.0)) {
        return false;
    }
    const MissLimits limits{0.02, 0.1, HUGE_VAL};
    const AskedResponse asked = AskedResponseOf(s, false);
    return Misfit(MeasureResponseMiss(asked, limits), limits) <= 1.0 && PassedShareOfAskedBand(asked) >= limits.edge;
}

} // namespace

LineModel LineModelOf(const SPECDAT& s)
{
    switch (s.DesignType) {
    case TemCombline:
    case TemInterdigital: return LineModel::RodEquivalents;
    case CoaxialTubular:
    case CoaxialLowpass: return LineModel::TubeFrame;
    default: return LineModel::Physical;
    }
}

std::optional<UnbuildablePart> FirstUnbuildableKept(const SPECDAT& s, bool opensToo)
{
    for (const UnbuildablePart& part : UnbuildableParts(*CircuitBlock, s.SystemImpedance, LineModelOf(s), TemBlock)) {
        if (opensToo || !part.open) {
            return part;
        }
    }
    return std::nullopt;
}

std::optional<UnbuildablePart> LeaveOutIdleParts(const SPECDAT& s)
{
    std::optional<std::vector<double>> reference;
    for (;;) {
        const std::vector<UnbuildablePart> parts =
            UnbuildableParts(*CircuitBlock, s.SystemImpedance, LineModelOf(s), TemBlock);
        if (parts.empty()) {
            return std::nullopt;
        }
        // A part that is no open refuses the design whatever is left out.
        const auto fixed = std::find_if(parts.begin(), parts.end(),
                                        [](const UnbuildablePart& p) { return !p.open || p.branch == 0; });
        if (fixed != parts.end()) {
            return *fixed;
        }
        const auto open = parts.begin();
        if (!reference) {
            reference = LossSweep();
        }
        const auto before = std::make_unique<CIRCUIT>(*CircuitBlock);
        const double value = CircuitBlock->Branch[open->branch].Value1;
        DeleteBranch(open->branch, CircuitBlock);
        if (!ChangesNothing(*reference, LossSweep()) && !WithinAskedBand(s)) {
            *CircuitBlock = *before;
            return *open;
        }
        ClearTableEntry(value);
    }
}

} // namespace corvane
