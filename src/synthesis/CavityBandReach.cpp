#include "synthesis/CavityBandReach.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "design/BlockSnapshot.h"
#include "design/Blocks.h"
#include "design/LimitText.h"
#include "design/PressClock.h"
#include "design/RefusalField.h"
#include "design/TextFormat.h"
#include "platform/HeldMessages.h"
#include "platform/HeldNotices.h"
#include "platform/Ui.h"
#include "synthesis/CavityNetwork.h"
#include "synthesis/EndsRatio.h"
#include "synthesis/KeptBuildable.h"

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

// Set while a search's trial builds, or a quiet trial of the dialog's Calc runs: a
// refusal met there names no value of its own.
bool cavityTrial = false;

// The builds of one search over one value of SpecBlock (`field`), each value tried once.
// With `clocked`, a trial is begun only where twice the slowest so far is left of the
// press; else the search is bounded by its count alone (the formulas' builds take
// milliseconds), so that what it names never depends on the time left.
class Trials {
public:
    Trials(double SPECDAT::*field, RodFinish finish, bool clocked, double slowest = 0.0)
        : field_(field), finish_(finish), clocked_(clocked), slowest_(slowest)
    {
    }

    bool Keeps(double value)
    {
        if (const auto known = verdicts_.find(value); known != verdicts_.end()) {
            return known->second;
        }
        if (outOfTime_ || (clocked_ && !PressTimeLeft(2.0 * slowest_))) {
            outOfTime_ = true;
            return false;
        }
        const double start = ThreadProcessorSeconds();
        const bool keeps = BuildsAt(value);
        slowest_ = std::max(slowest_, ThreadProcessorSeconds() - start);
        return verdicts_[value] = keeps;
    }
    bool OutOfTime() const { return outOfTime_; }

private:
    // The cavity's Calc after its checks: the network of `finish_`, kept or refused; a
    // tuned one kept is also held to the buildable-part rule the Calc then applies.
    bool BuildsAt(double value) const
    {
        const auto before = std::make_unique<BlockSnapshot>();
        bool built = false;
        {
            const HeldMessages quiet(HeldMessages::Prompts::Hold);
            const CavityTrialScope trial;
            (*SpecBlock).*field_ = value;
            built = BuildCavityNetwork(finish_) && (finish_ != RodFinish::Tuned || !LeaveOutIdleParts(*SpecBlock));
        }
        before->Restore();
        return built;
    }

    double SPECDAT::*field_;
    RodFinish finish_;
    bool clocked_;
    double slowest_;
    std::map<double, bool> verdicts_;
    bool outOfTime_ = false;
};

// The ends match at the ratio SpecBlock holds (its prototype made), a formulas' build.
bool EndsMatch()
{
    const auto before = std::make_unique<BlockSnapshot>();
    bool built = false;
    {
        const CavityTrialScope trial;
        built = BuildCavityNetwork(RodFinish::FormulasOnly);
    }
    before->Restore();
    return built;
}

// The longest line shorter than the one typed at which the ends match; empty where none.
std::string LongestMatchingLength(double typedDeg)
{
    Trials trials(&SPECDAT::ResonatorLengthDeg, RodFinish::FormulasOnly, false);
    const auto keeps = [&trials](double deg) { return deg > 0.0 && deg < HalfWaveDeg && trials.Keeps(deg); };
    const double edge = NearestPassingEdge(typedDeg, false, HalfWaveDeg, LengthGridHalvings, keeps, EdgeTolerance);
    if (!std::isfinite(edge)) {
        return {};
    }
    const std::string text = LimitText(edge, Allowed::AtMost, keeps, NamedDigits);
    return keeps(std::strtod(text.c_str(), nullptr)) ? text : std::string();
}

// The sentence that follows "no pass band at the asked edges", and the field it names;
// none where no narrower band keeps one.
CavityMatchNamed NarrowerKeptBand(double widest, const std::string& widestText, const std::string& bandName,
                                  double buildSeconds)
{
    CavityMatchNamed named;
    const CavityBandReach reach = WidestKeptCavityBand(widest, widestText, buildSeconds);
    if (reach.found == CavityBandReach::Found::OutOfTime) {
        named.sentence = " " + FormatText(CavityBandSearchStoppedMessage, bandName.c_str());
        named.field = RefusedAtBandwidth;
    } else if (reach.found == CavityBandReach::Found::Band &&
               std::strtod(reach.text.c_str(), nullptr) * DimBlock->FrequencyFactor < SpecBlock->Bandwidth) {
        named.sentence = " " + FormatText(CavityKeptBandMessage, bandName.c_str(), reach.text.c_str(),
                                          FieldText(DimBlock->FrequencyUnit).c_str());
        named.field = RefusedAtBandwidth;
    }
    return named;
}

} // namespace

bool BuildTunedCavityNamingBand(double widest, const std::string& widestText, const std::string& bandName,
                                int* refusedField)
{
    if (InCavityTrial()) {
        return BuildCavityNetwork(RodFinish::Tuned, refusedField);
    }
    int refused = 1;
    bool built = false;
    std::vector<HeldNotices::Notice> notices;
    const double start = ThreadProcessorSeconds();
    {
        const HeldNotices held;
        built = BuildCavityNetwork(RodFinish::Tuned, &refused);
        notices = held.Notices();
    }
    const double buildSeconds = ThreadProcessorSeconds() - start;
    const auto noBand = [](const std::string& text) {
        return text == FormatText(TunedUnmeasuredMessage, "TEM cavity") ||
               text == FormatText(FormulasUnmeasuredMessage, "TEM cavity");
    };
    if (!built && refused == 1 && notices.size() == 1 && noBand(notices[0].text)) {
        const CavityMatchNamed band = NarrowerKeptBand(widest, widestText, bandName, buildSeconds);
        notices[0].text += band.sentence;
        refused = band.field;
    }
    TellNotices(notices);
    if (refusedField != nullptr) {
        *refusedField = refused;
    }
    return built;
}

CavityTrialScope::CavityTrialScope() : outer_(cavityTrial) { cavityTrial = true; }
CavityTrialScope::~CavityTrialScope() { cavityTrial = outer_; }

CavityBandReach WidestKeptCavityBand(double widest, const std::string& widestText, double slowestTrial)
{
    using Found = CavityBandReach::Found;
    const double factor = DimBlock->FrequencyFactor;
    Trials trials(&SPECDAT::Bandwidth, RodFinish::Tuned, true, slowestTrial);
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
        if (keepsShown(std::strtod(text.c_str(), nullptr)) && !trials.OutOfTime()) {
            reach.found = Found::Band;
            reach.text = text;
            return reach;
        }
    }
    reach.found = trials.OutOfTime() ? Found::OutOfTime : Found::None;
    return reach;
}

bool InCavityTrial() { return cavityTrial; }

CavityMatchNamed CavityEndsMatchNamed()
{
    CavityMatchNamed named;
    if (InCavityTrial()) {
        return named;
    }
    // Ends further apart than equal ones that match are the cause, not the line.
    const auto before = std::make_unique<BlockSnapshot>();
    const std::optional<std::string> ratio = EndsRatioRefusal(CavityRatioNamed, EndsMatch);
    before->Restore();
    if (ratio) {
        named.sentence = " " + *ratio;
        named.field = RefusedAtRatio;
        return named;
    }
    if (const std::string length = LongestMatchingLength(SpecBlock->ResonatorLengthDeg); !length.empty()) {
        named.sentence = FormatText(CavityLengthNamed, length.c_str());
        named.field = RefusedAtLength;
    }
    return named;
}

} // namespace corvane
