#include "synthesis/CavityBandReach.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

#include "design/BlockSnapshot.h"
#include "design/Blocks.h"
#include "design/LimitText.h"
#include "design/PressClock.h"
#include "platform/HeldMessages.h"
#include "synthesis/CavityNetwork.h"

namespace corvane {

namespace {

// The grid reaches a millionth of the widest band; the bisection narrows the edge to a
// thousandth of the bracket (each trial is a whole tuned build: some ten of them), and
// the band is named with four digits or more, rounded down, so that typed back it builds.
constexpr int BandGridHalvings = 20;
constexpr double EdgeTolerance = 1e-3;
constexpr int NamedDigits = 4;
// The lengths' grid: the halvings of the half wave, down to a tenth of a degree.
constexpr double HalfWaveDeg = 180.0;
constexpr int LengthGridHalvings = 11;

// Set while a search's trial builds: a refusal met there names no value of its own.
bool cavityTrial = false;

// The tuned builds of one search over one value of SpecBlock (`field`), each value tried
// once.
class Trials {
public:
    Trials(double SPECDAT::*field, RodFinish finish, double slowest = 0.0)
        : field_(field), finish_(finish), slowest_(slowest)
    {
    }

    bool Keeps(double value)
    {
        if (const auto known = verdicts_.find(value); known != verdicts_.end()) {
            return known->second;
        }
        // A trial may take longer than the slowest so far: twice that is left for it.
        if (outOfTime_ || !PressTimeLeft(2.0 * slowest_)) {
            outOfTime_ = true;
            return false;
        }
        lastTried_ = value;
        const double start = ThreadProcessorSeconds();
        const bool keeps = BuildsAt(value);
        slowest_ = std::max(slowest_, ThreadProcessorSeconds() - start);
        return verdicts_[value] = keeps;
    }
    bool OutOfTime() const { return outOfTime_; }
    double LastTried() const { return lastTried_; }
    // The widest band found kept; NaN where none was.
    double WidestKept() const
    {
        double widest = std::nan("");
        for (const auto& [band, keeps] : verdicts_) {
            if (keeps) {
                widest = band;
            }
        }
        return widest;
    }

private:
    // The cavity's Calc after its checks: the network of `finish_`, kept or refused.
    bool BuildsAt(double value) const
    {
        const auto before = std::make_unique<BlockSnapshot>();
        bool built = false;
        {
            const HeldMessages quiet(HeldMessages::Prompts::Hold);
            const bool outer = cavityTrial;
            cavityTrial = true;
            (*SpecBlock).*field_ = value;
            built = BuildCavityNetwork(finish_);
            cavityTrial = outer;
        }
        before->Restore();
        return built;
    }

    double SPECDAT::*field_;
    RodFinish finish_;

    double slowest_;
    std::map<double, bool> verdicts_;
    double lastTried_ = std::nan("");
    bool outOfTime_ = false;
};

std::string Shown(double bandwidth, double factor)
{
    return LimitText(bandwidth / factor, Allowed::AtMost, NamedDigits);
}

} // namespace

CavityBandReach WidestKeptCavityBand(double widest, const std::string& widestText, double slowestTrial)
{
    using Found = CavityBandReach::Found;
    const double factor = DimBlock->FrequencyFactor;
    Trials trials(&SPECDAT::Bandwidth, RodFinish::Tuned, slowestTrial);
    const auto keepsShown = [&trials, factor, widest](double shown) {
        return shown * factor <= widest && trials.Keeps(shown * factor);
    };
    CavityBandReach reach;
    if (keepsShown(std::strtod(widestText.c_str(), nullptr))) {
        reach.found = Found::Band;
        reach.text = widestText;
        return reach;
    }
    const auto keeps = [&trials](double bandwidth) { return trials.Keeps(bandwidth); };
    const double edge = NearestPassingEdge(widest, false, widest, BandGridHalvings, keeps, EdgeTolerance);
    if (std::isfinite(edge) && !trials.OutOfTime()) {
        const std::string text = LimitText(edge / factor, Allowed::AtMost, keepsShown, NamedDigits);
        if (keepsShown(std::strtod(text.c_str(), nullptr))) {
            reach.found = Found::Band;
            reach.text = text;
            return reach;
        }
    }
    if (trials.OutOfTime()) {
        reach.found = Found::OutOfTime;
        const double kept = trials.WidestKept();
        reach.text = std::isfinite(kept) ? Shown(kept, factor) : std::string();
        // No trial begun: the search stopped before its first band, the rule's widest.
        const double last = trials.LastTried();
        reach.stoppedAt = std::isfinite(last) ? LimitText(last / factor, Allowed::AtMost, NamedDigits) : widestText;
    }
    return reach;
}

bool InCavityTrial() { return cavityTrial; }

std::string LongestKeptCavityLength(double typedDeg)
{
    // The ends match, or not, before any tuning: the formulas' network is built.
    Trials trials(&SPECDAT::ResonatorLengthDeg, RodFinish::FormulasOnly);
    const auto keeps = [&trials](double deg) { return deg > 0.0 && deg < HalfWaveDeg && trials.Keeps(deg); };
    const double edge = NearestPassingEdge(typedDeg, false, HalfWaveDeg, LengthGridHalvings, keeps, EdgeTolerance);
    if (!std::isfinite(edge) || trials.OutOfTime()) {
        return {};
    }
    const std::string text = LimitText(edge, Allowed::AtMost, keeps, NamedDigits);
    return keeps(std::strtod(text.c_str(), nullptr)) && !trials.OutOfTime() ? text : std::string();
}

} // namespace corvane
