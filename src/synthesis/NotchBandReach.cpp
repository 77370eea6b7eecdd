#include "synthesis/NotchBandReach.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "design/AnalysisBlock.h"
#include "design/Blocks.h"
#include "design/TemBlock.h"
#include "design/TextFormat.h"
#include "platform/HeldMessages.h"
#include "prototype/ProtoChoice.h"
#include "synthesis/NotchResonators.h"

namespace corvane {

namespace {

constexpr int HybridNotchType = 29;
constexpr int CeramicNotchType = 30;
constexpr int LoadedLineNotchType = 31;

bool TappedNotch(int type) { return type == HybridNotchType || type == CeramicNotchType || type == LoadedLineNotchType; }

double GeometricCentre(const SPECDAT& s)
{
    const double half = s.Bandwidth / 2.0;
    return std::sqrt((s.CenterFrequency - half) * (s.CenterFrequency + half));
}

// Every block a design writes, put back as it was.
class KeptBlocks {
public:
    void Restore() const
    {
        *SpecBlock = spec_;
        *CircuitBlock = *circuit_;
        *TemBlock = tem_;
        *AnaBlock = ana_;
    }
    const SPECDAT& Spec() const { return spec_; }

private:
    SPECDAT spec_ = *SpecBlock;
    std::unique_ptr<CIRCUIT> circuit_ = std::make_unique<CIRCUIT>(*CircuitBlock);
    TEMDAT tem_ = *TemBlock;
    ANAPARAM ana_ = *AnaBlock;
};

// Whether the construction's untuned start or its own network holds SpecBlock's asked
// stop band: each one network built, one sweep.
bool ConstructionHolds()
{
    const SPECDAT& s = *SpecBlock;
    const AskedResponse asked = AskedResponseOf(s, true);
    const double fg = GeometricCentre(s);
    for (const UntunedNotch which : {UntunedNotch::Start, UntunedNotch::Own, UntunedNotch::OnAskedEdges}) {
        if (BuildUntunedNotch(fg, which) && HoldsAskedStopBand(asked)) {
            return true;
        }
    }
    return false;
}

// The shares of a field's value a shorter line or a narrower band is tried at, nearest
// first; a loaded line's band is held at the first three.
constexpr double Shares[] = {0.8, 0.6, 0.4, 0.25, 0.15, 0.1};
constexpr std::size_t HeldLineShares = 3;

// Whether the dialog's checks before the band's take SpecBlock's ends and line at its
// band: some tap realises every resonator.
bool Tapped()
{
    const SPECDAT& s = *SpecBlock;
    const double fg = GeometricCentre(s);
    return s.DesignType == LoadedLineNotchType ? LoadedLineTapped(fg) : NearestTappedRatio(fg) == s.TerminationRatio;
}

// Whether SpecBlock's notch at the band hz taps and its construction holds the band.
// One that holds it with a shorter loaded line, or between equal ends, is left to the
// length or the ends: the notch is told what it misses, not refused at its band.
bool HoldsAtBandwidth(double hz)
{
    SPECDAT& s = *SpecBlock;
    const SPECDAT typed = s;
    s.Bandwidth = hz;
    const bool tapped = Tapped();
    bool holds = tapped && ConstructionHolds();
    if (holds || !tapped) {
        s = typed;
        return holds;
    }
    const SPECDAT atBand = s;
    for (std::size_t k = 0; s.DesignType == LoadedLineNotchType && k < HeldLineShares && !holds; ++k) {
        s.ResonatorLengthDeg = Shares[k] * typed.ResonatorLengthDeg;
        holds = ConstructionHolds();
    }
    if (!holds && typed.TerminationRatio != 1.0) {
        s = atBand;
        s.TerminationRatio = 1.0;
        holds = MakeLowpassPrototype() == 0 && ConstructionHolds();
    }
    s = typed;
    return holds;
}

// How near the construction comes to SpecBlock's asked response before its resonators
// are tuned one by one: the nearer of its start moved onto the asked edges and its own
// network, in units of the limits; infinite when neither builds. The tuned notch keeps
// the nearest it finds, so one within here designs within.
double StartMisfit()
{
    const SPECDAT& s = *SpecBlock;
    const AskedResponse asked = AskedResponseOf(s, true);
    const double fg = GeometricCentre(s);
    double least = std::numeric_limits<double>::infinity();
    for (const UntunedNotch which : {UntunedNotch::OnAskedEdges, UntunedNotch::Own}) {
        if (BuildUntunedNotch(fg, which)) {
            least = std::min(least, Misfit(MeasureResponseMiss(asked)));
        }
    }
    return least;
}

// `value` rounded down to `digits` significant digits, in fixed notation.
std::string RoundedDownText(double value, int digits)
{
    const double unit = std::pow(10.0, std::floor(std::log10(value)) - (digits - 1));
    return SignificantText(std::floor(value / unit * (1.0 + 1e-12)) * unit, digits);
}

// A value as a field reads its text, in the base unit.
double TypedValue(const std::string& text, double factor) { return std::strtod(text.c_str(), nullptr) * factor; }

int DesignNotch(double fg)
{
    switch (SpecBlock->DesignType) {
    case HybridNotchType: return DesignLcDistributedHybrid(fg);
    case CeramicNotchType: return DesignCeramicCoaxBandStop(fg);
    default: return DesignCapLoadedStub(fg);
    }
}

// A trial design says nothing, nor looks for a way to meet of its own.
bool trying = false;

class TrialDesign {
public:
    TrialDesign() : outer_(trying) { trying = true; }
    ~TrialDesign() { trying = outer_; }
    TrialDesign(const TrialDesign&) = delete;
    TrialDesign& operator=(const TrialDesign&) = delete;

    // SpecBlock's notch designed as its dialog's Calc designs it: true when it builds.
    bool Builds() { return DesignNotch(GeometricCentre(*SpecBlock)) == 0; }
    // Built without a word, its sweep within the limits.
    bool Within()
    {
        return Builds() && quiet_.First().empty() && Misfit(MeasureResponseMiss(AskedResponseOf(*SpecBlock, true))) <= 1.0;
    }

private:
    bool outer_;
    // The messages a trial design shows, kept from the user.
    HeldMessages quiet_{HeldMessages::Prompts::Hold};
};

// Base units per display frequency unit (hertz where no unit is set).
double FrequencyFactor()
{
    const double factor = DimBlock->FrequencyFactor;
    return factor > 0.0 && std::isfinite(factor) ? factor : 1.0;
}

// One field a told notch may change, and the sentence that names its value.
struct WayToMeet {
    double SPECDAT::*field;
    double factor; // base unit per display unit
    int digits;
    std::string Sentence(const std::string& value) const
    {
        return field == &SPECDAT::Bandwidth
                   ? FormatText(NarrowerBandWouldMeet, FieldText(DimBlock->FrequencyUnit).c_str(), value.c_str())
                   : FormatText(ShorterLineWouldMeet, value.c_str());
    }
};

// Whether SpecBlock's notch at the band hz taps at its ratio, or between equal ends, or
// (a loaded line) with a shorter line: the dialog's ratio and length checks then pass or
// name what to type.
bool TapsAtSomeRatioOrLength(double hz)
{
    SPECDAT& s = *SpecBlock;
    const double typed = s.Bandwidth;
    s.Bandwidth = hz;
    const double fg = GeometricCentre(s);
    const bool taps = TappedAtTypedOrEqualEnds(fg) || (s.DesignType == LoadedLineNotchType && LongestTappedLineDeg(fg) > 0.0);
    s.Bandwidth = typed;
    return taps;
}

// The widest band below SpecBlock's (which `holds` refuses) at which `holds`, in the display
// frequency unit rounded down to four significant digits: found by halving down to `least`
// of the typed band, then bisection; the value named holds as typed and one a percent
// beyond it does not. Nothing where no band holds.
template <class Holds>
std::optional<std::string> WidestBandWhere(const Holds& holds, double least)
{
    const double typed = SpecBlock->Bandwidth;
    double held = typed;
    do {
        held = std::max(held / 2.0, least * typed);
    } while (held > least * typed && !holds(held));
    if (!holds(held)) {
        return std::nullopt;
    }
    double beyond = std::min(2.0 * held, typed);
    const double factor = FrequencyFactor();
    constexpr int Digits = 4;
    constexpr int Rounds = 4;
    for (int round = 0; round < Rounds; ++round) {
        while (beyond - held > 1e-5 * held) {
            const double mid = 0.5 * (held + beyond);
            (holds(mid) ? held : beyond) = mid;
        }
        std::string text = RoundedDownText(held / factor, Digits);
        constexpr int Steps = 10;
        for (int step = 0; step < Steps && !holds(TypedValue(text, factor)); ++step) {
            const double shown = TypedValue(text, factor) / factor;
            const double unit = std::pow(10.0, std::floor(std::log10(shown)) - (Digits - 1));
            text = RoundedDownText(shown - unit, Digits);
        }
        const double beyondNamed = 1.01 * TypedValue(text, factor);
        if (beyondNamed < typed && holds(beyondNamed)) {
            held = beyondNamed;
        } else if (holds(TypedValue(text, factor))) {
            return text;
        }
    }
    return std::nullopt;
}

} // namespace

bool HoldsAskedStopBand(const AskedResponse& asked)
{
    constexpr double Inset = 0.02; // of the width, at each edge
    constexpr int Points = 801;
    const double inset = Inset * asked.Width();
    return LeastLossBetweenDb(asked.lowerEdge + inset, asked.upperEdge - inset, Points) >= asked.CutoffLevelDb();
}

std::optional<std::string> WidestHeldNotchBandwidth()
{
    const SPECDAT& s = *SpecBlock;
    if (!TappedNotch(s.DesignType) || !(s.Bandwidth > 0.0) || !(s.Bandwidth < 2.0 * s.CenterFrequency)) {
        return std::nullopt;
    }
    const KeptBlocks kept;
    // The prototype a ratio tried is refused at says so, for the dialog's own field.
    const HeldMessages quiet(HeldMessages::Prompts::Hold);
    std::optional<std::string> widest;
    if (s.TransferType == TransferChebyshev && !HoldsAtBandwidth(s.Bandwidth)) {
        // Halved down to a thousandth of the asked band.
        widest = WidestBandWhere(HoldsAtBandwidth, 1e-3);
        // A band named builds when typed: where the design refuses it too, the notch goes
        // on to say what fails.
        if (widest) {
            SpecBlock->Bandwidth = TypedValue(*widest, FrequencyFactor());
            if (!TrialDesign().Builds()) {
                widest.reset();
            }
            kept.Restore();
        }
    }
    if (!widest && !Tapped() && !TapsAtSomeRatioOrLength(s.Bandwidth)) {
        // Tapped at no ratio the dialog could name, nor (a loaded line) at any length: the
        // band is the cause where a narrower one taps, at least between equal ends; there
        // the ratio or the length is named in turn.
        widest = WidestBandWhere(TapsAtSomeRatioOrLength, 1e-5);
    }
    kept.Restore();
    return widest;
}

std::string WhichWayWouldMeet()
{
    const SPECDAT& s = *SpecBlock;
    if (trying || !TappedNotch(s.DesignType) || s.TransferType != TransferChebyshev) {
        return {};
    }
    const KeptBlocks kept;
    const HeldMessages quiet(HeldMessages::Prompts::Hold);
    std::vector<WayToMeet> ways;
    if (s.DesignType == LoadedLineNotchType) {
        ways.push_back({&SPECDAT::ResonatorLengthDeg, 1.0, 3});
    }
    ways.push_back({&SPECDAT::Bandwidth, FrequencyFactor(), 4});
    // Each value is first judged on the construction's start (a few sweeps); only the
    // first whose start comes near (the tuning brought starts up to three times the
    // limits within, none from further) is designed again whole.
    constexpr double StartReach = 3.0;
    constexpr int MostDesigns = 1;
    int designs = 0;
    std::string sentence;
    for (const WayToMeet& way : ways) {
        for (const double share : Shares) {
            if (!sentence.empty() || designs == MostDesigns) {
                break;
            }
            const std::string text = RoundedDownText(share * (kept.Spec().*way.field) / way.factor, way.digits);
            kept.Restore();
            SpecBlock->*way.field = TypedValue(text, way.factor);
            if (!HoldsAtBandwidth(SpecBlock->Bandwidth) || !(StartMisfit() <= StartReach)) {
                continue;
            }
            ++designs;
            if (TrialDesign().Within()) {
                sentence = way.Sentence(text);
            }
        }
    }
    kept.Restore();
    return sentence;
}

} // namespace corvane
