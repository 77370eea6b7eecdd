#include "synthesis/NotchBandReach.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "design/AnalysisBlock.h"
#include "design/Blocks.h"
#include "design/LimitText.h"
#include "design/NamedLimit.h"
#include "design/PressClock.h"
#include "design/TemBlock.h"
#include "design/TextFormat.h"
#include "platform/HeldMessages.h"
#include "prototype/ProtoChoice.h"
#include "synthesis/KeptBuildable.h"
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
    return NearestTappedRatio(fg) == s.TerminationRatio && (s.DesignType != LoadedLineNotchType || LoadedLineTapped(fg));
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
        holds = TrialPrototype() == 0 && ConstructionHolds();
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

    // SpecBlock's notch designed as its dialog's Calc designs it: true when it builds,
    // every part it keeps one that can be made (the parts its dialog would leave out
    // left out).
    bool Builds() { return DesignNotch(GeometricCentre(*SpecBlock)) == 0 && !LeaveOutIdleParts(*SpecBlock); }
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

// The verdicts of kept notches, by the values they were designed from and the band: the
// search for the widest band tries the same bands from the same ends for every band typed
// beyond it, and each trial is a whole design.
class KeptVerdicts {
public:
    std::optional<bool> Find(double hz) const
    {
        const auto at = verdicts_.find({Key(), hz});
        return at == verdicts_.end() ? std::nullopt : std::optional<bool>(at->second);
    }
    void Keep(double hz, bool holds)
    {
        constexpr std::size_t MostKept = 4096;
        if (verdicts_.size() >= MostKept) {
            verdicts_.clear();
        }
        verdicts_[{Key(), hz}] = holds;
    }

private:
    // SpecBlock but its band, and TemBlock, as bytes.
    static std::string Key()
    {
        SPECDAT s = *SpecBlock;
        s.Bandwidth = 0.0;
        std::string key(reinterpret_cast<const char*>(&s), sizeof s);
        key.append(reinterpret_cast<const char*>(TemBlock), sizeof(TEMDAT));
        return key;
    }
    std::map<std::pair<std::string, double>, bool> verdicts_;
};

KeptVerdicts& Verdicts()
{
    static KeptVerdicts verdicts;
    return verdicts;
}

// `judge` of SpecBlock's notch with its band at hz, every block put back after; false
// below direct current and from twice the centre up, where there is no stop band.
template <class Judge>
bool AtBand(const KeptBlocks& kept, double hz, const Judge& judge)
{
    kept.Restore();
    if (!(hz > 0.0) || !(hz < 2.0 * SpecBlock->CenterFrequency)) {
        return false;
    }
    SpecBlock->Bandwidth = hz;
    const bool verdict = judge();
    kept.Restore();
    return verdict;
}

// Whether SpecBlock's notch with its band at hz gets past the dialog's checks of its ends
// and its line, and the notch its Calc keeps there holds the asked stop band.
bool KeptHoldsAt(const KeptBlocks& kept, double hz)
{
    kept.Restore();
    if (const std::optional<bool> known = Verdicts().Find(hz)) {
        return *known;
    }
    const bool holds = AtBand(kept, hz, [] {
        TrialDesign trial;
        return Tapped() && trial.Builds() && KeptNotchHoldsItsBand();
    });
    // A design the press's time cut short is no verdict on its band.
    if (PressTimeLeft()) {
        Verdicts().Keep(hz, holds);
    }
    return holds;
}

// Whether the construction's untuned networks hold SpecBlock's asked stop band at hz,
// its ends and line tapped there: a few sweeps where the kept notch is a whole design.
bool StartHoldsAt(const KeptBlocks& kept, double hz)
{
    return AtBand(kept, hz, [] { return Tapped() && ConstructionHolds(); });
}

// Whether SpecBlock's notch at the band hz taps with everything else as typed: the
// dialog's ratio and length checks both pass there.
bool TapsAsTyped(const KeptBlocks& kept, double hz)
{
    return AtBand(kept, hz, [] { return Tapped(); });
}

// Whether SpecBlock's notch at the band hz taps at its ratio, or between equal ends, at
// its own length: the dialog's ratio check then passes or names the ratio to type, and
// its length check passes.
bool TapsAtItsLength(const KeptBlocks& kept, double hz)
{
    return AtBand(kept, hz, [] { return TappedAtTypedOrEqualEnds(GeometricCentre(*SpecBlock)); });
}

// Whether SpecBlock's notch at the band hz taps at its ratio, or between equal ends, or
// (a loaded line) at some length: the dialog's ratio and length checks then pass or name
// what to type.
bool TapsAtSomeRatioOrLength(const KeptBlocks& kept, double hz)
{
    return AtBand(kept, hz, [] {
        const SPECDAT& s = *SpecBlock;
        const double fg = GeometricCentre(s);
        return TappedAtTypedOrEqualEnds(fg) ||
               (s.DesignType == LoadedLineNotchType && (LoadedLineTapped(fg) || TappedLineLengthBound(fg)));
    });
}

// The widest of a few fixed shares of the centre, below `typedHz`, at which `holds`:
// where a search for the widest band starts. Where `holds` turns by turns, bands typed
// either side of a share start from different ones; HUGE_VAL gives every band typed the
// same start.
template <class Holds>
std::optional<double> HeldStart(const KeptBlocks& kept, double typedHz, const Holds& holds)
{
    constexpr double SharesOfCentre[] = {0.3, 0.1, 0.03, 0.01, 0.003, 0.001, 1e-4, 1e-5, 1e-6};
    for (const double share : SharesOfCentre) {
        const double hz = share * kept.Spec().CenterFrequency;
        if (!PressTimeLeft()) {
            break;
        }
        if (hz < typedHz && holds(kept, hz)) {
            return hz;
        }
    }
    return std::nullopt;
}

// The widest band (display unit, four digits or more, rounded down) at which `holds`,
// bisected from the start below the band typed out to twice the centre (it may lie
// beyond the band typed).
// Where the kept notch's search starts, not a band named: a few tenths of a percent.
constexpr double StartPrecision = 3e-3;
// A band named: a hundredth of a percent.
constexpr double NamedPrecision = 1e-4;

template <class Holds>
std::optional<FoundLimit> WidestFrom(const KeptBlocks& kept, double startHz, const Holds& holds, int beyondChecks,
                                     double precision = StartPrecision)
{
    const double factor = FrequencyFactor();
    LimitSearch search;
    search.inner = startHz / factor;
    search.outer = 2.0 * kept.Spec().CenterFrequency / factor;
    search.precision = precision;
    search.leastDigits = 4;
    search.beyondChecks = beyondChecks;
    // Once the press's time is gone every band is refused: the caller names none.
    const KeepsPromise keeps = [&](double shown) { return PressTimeLeft() && holds(kept, shown * factor); };
    return FindNamedLimit(keeps, search);
}

template <class Holds>
std::optional<FoundLimit> WidestWhere(const KeptBlocks& kept, double typedHz, const Holds& holds, int beyondChecks)
{
    const std::optional<double> start = HeldStart(kept, typedHz, holds);
    return start ? WidestFrom(kept, *start, holds, beyondChecks) : std::nullopt;
}

// What the search for the widest band a kept notch holds may spend: each kept notch is a
// whole design, tuned. A count of bands tried bounds it (a band tried before counts
// again), so that the band named is the same on every machine and after every earlier
// Calc; the press's processor time bounds it too, and a search that runs out names no
// band at all rather than another one.
class KeptSearchBudget {
public:
    // False, and spent from then on, once the bands or the time are used up: a trial is
    // begun only where its whole share ends within the press.
    bool Spend()
    {
        if (!spent_ && (bands_ == 0 || !PressTimeLeft(longest_))) {
            spent_ = true;
        }
        if (spent_) {
            return false;
        }
        --bands_;
        return true;
    }
    // Spent, or the last band tried was cut short by the press's time.
    bool Spent() const { return spent_ || !PressTimeLeft(); }
    // A band tried took `seconds` of processor time.
    void Took(double seconds) { longest_ = hybrid_ ? std::max(longest_, seconds) : 0.0; }

private:
    static constexpr int MostBands = 8;
    int bands_ = MostBands;
    // The hybrid's bands are each begun only where they end within the press as the
    // longest so far did (a whole design each, its tuning seconds at a high order).
    bool hybrid_ = SpecBlock->DesignType == HybridNotchType;
    double longest_ = 0.0;
    bool spent_ = false;
};

// The widest band the notch's dialog takes at all: the ceramic's package allows a share
// of the centre, a wider band is no design to try.
double WidestAllowedHz(const SPECDAT& s)
{
    return s.DesignType == CeramicNotchType ? CeramicPackageBandShare * s.CenterFrequency : HUGE_VAL;
}

// The widest band below `belowHz` the kept notch holds near `startHz`: a band it holds
// and a wider one it does not, at fixed shares of the start, bisected until a hundredth
// apart; the bands tried are printed as the field shows them. In the display unit;
// nothing where none is held, or the budget ran out first.
std::optional<std::string> KeptWidestNear(const KeptBlocks& kept, double startHz, double belowHz,
                                          KeptSearchBudget& budget)
{
    const double factor = FrequencyFactor();
    const auto shown = [&](double hz) {
        return std::strtod(LimitText(hz / factor, Allowed::AtMost, 4).c_str(), nullptr) * factor;
    };
    const double allowedHz = WidestAllowedHz(kept.Spec());
    const auto holds = [&](double hz) {
        if (!(hz < belowHz && hz <= allowedHz) || !budget.Spend()) {
            return false;
        }
        const double start = ThreadProcessorSeconds();
        const bool held = KeptHoldsAt(kept, hz);
        budget.Took(ThreadProcessorSeconds() - start);
        return held;
    };
    // The kept notch, tuned, has held up to about three quarters of the untuned start's
    // band: tried there first, then out or in at fixed shares of the start.
    std::optional<double> held;
    std::optional<double> lost;
    if (holds(shown(0.75 * startHz))) {
        held = shown(0.75 * startHz);
        for (const double share : {0.85, 1.0, 1.2, 1.5, 2.0}) {
            const double hz = shown(share * startHz);
            if (!holds(hz)) {
                lost = hz;
                break;
            }
            held = hz;
        }
    } else {
        lost = shown(0.75 * startHz);
        for (const double share : {0.6, 0.45, 0.3, 0.15}) {
            const double hz = shown(share * startHz);
            if (holds(hz)) {
                held = hz;
                break;
            }
            lost = hz;
        }
    }
    // A band a hundredth wider than the one named that holds all the same is searched
    // past, a few times at most.
    constexpr int MostPasses = 3;
    for (int pass = 0; held && pass <= MostPasses; ++pass) {
        while (lost && *lost > 1.01 * *held) {
            const double middle = shown(std::sqrt(*held * *lost));
            if (middle <= *held || middle >= *lost) {
                break;
            }
            (holds(middle) ? held : lost) = middle;
        }
        // A hundredth beyond as a user types it; what is named is printed.
        if (pass == MostPasses || !holds(1.01 * *held) || !holds(shown(1.01 * *held))) {
            break;
        }
        held = shown(1.01 * *held);
        lost.reset();
        for (const double share : {1.05, 1.15, 1.4}) {
            const double hz = shown(share * *held);
            if (!holds(hz)) {
                lost = hz;
                break;
            }
            held = hz;
        }
    }
    if (!held || budget.Spent()) {
        return std::nullopt;
    }
    return LimitText(*held / factor, Allowed::AtMost, 4);
}

// The shares of the edge of the bands the hybrid's untuned networks hold at which the
// band it names is looked for, outermost first.
constexpr double HeldEdgeShares[] = {1.0, 0.99, 0.97, 0.93, 0.85, 0.7, 0.5};

// The band the hybrid names: the edge of the bands its untuned networks hold, or the
// first of a few bands inside it, as printed, where one of them holds its centre too
// (BuildHeldUntunedNotch) in parts that build, which the kept notch gives way to;
// nothing where none does.
std::optional<std::string> HeldBandAtOrInside(const KeptBlocks& kept, const FoundLimit& edge)
{
    const double factor = FrequencyFactor();
    for (const double share : HeldEdgeShares) {
        // Four digits, rounded down, in every unit: a band typed as the user reads it.
        const std::string text = LimitText(share * edge.value, Allowed::AtMost, 4);
        const bool held = PressTimeLeft() && AtBand(kept, TypedValue(text, factor), [] {
            return Tapped() && BuildHeldUntunedNotch(GeometricCentre(*SpecBlock)) &&
                   !FirstUnbuildableKept(*SpecBlock, false);
        });
        if (held) {
            return text;
        }
    }
    return std::nullopt;
}

// The search for the widest band ran out of the press's time: no band named.
std::optional<std::string> RanOut(const KeptBlocks& kept, bool* outOfBudget)
{
    if (outOfBudget != nullptr) {
        *outOfBudget = true;
    }
    kept.Restore();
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

// The widest band up to `allowedHz` at which the notch taps as typed; where none does, at
// its own length between equal ends; then at some length.
std::optional<std::string> WidestTappingBand(const KeptBlocks& kept, double typed, double allowedHz)
{
    for (const auto taps : {TapsAsTyped, TapsAtItsLength, TapsAtSomeRatioOrLength}) {
        const auto within = [&](const KeptBlocks& blocks, double hz) { return hz <= allowedHz && taps(blocks, hz); };
        if (const std::optional<FoundLimit> found = WidestWhere(kept, typed, within, 0)) {
            return found->text;
        }
    }
    return std::nullopt;
}

// The widest tapping band, named as one whose stop band is held: where it taps as typed,
// only if the notch its Calc keeps there holds it (a band that taps only at another ratio
// or length is refused there in turn, naming that field's limit).
std::optional<std::string> HeldTappingBand(const KeptBlocks& kept, double typed)
{
    const std::optional<std::string> band = WidestTappingBand(kept, typed, HUGE_VAL);
    if (!band) {
        return std::nullopt;
    }
    const double hz = TypedValue(*band, FrequencyFactor());
    if (TapsAsTyped(kept, hz) && !KeptHoldsAt(kept, hz)) {
        return std::nullopt;
    }
    return band;
}

std::optional<std::string> WidestHeldNotchBandwidth(bool* outOfBudget)
{
    if (outOfBudget != nullptr) {
        *outOfBudget = false;
    }
    const SPECDAT& s = *SpecBlock;
    if (!TappedNotch(s.DesignType) || s.TransferType != TransferChebyshev || !(s.Bandwidth > 0.0)) {
        return std::nullopt;
    }
    const KeptBlocks kept;
    if (!PressTimeLeft()) {
        return RanOut(kept, outOfBudget);
    }
    // The prototype a ratio tried is refused at says so, for the dialog's own field.
    const HeldMessages quiet(HeldMessages::Prompts::Hold);
    const double typed = s.Bandwidth;
    if (KeptHoldsAt(kept, typed)) {
        return std::nullopt;
    }

    // Each kept notch is a whole design, tuned: the untuned construction's widest band is
    // found first (a few sweeps a band), then the kept notch's near it. Both hold and lose
    // their bands by turns, and the kept notch's search lands on one edge or another by
    // where it starts: the untuned one starts from the same share of the centre whatever
    // band is typed, so that every band beyond names the same. Only where the kept notch
    // holds a band as wide as the one typed is the search kept below the band typed.
    std::optional<std::string> widest;
    if (const std::optional<FoundLimit> start = WidestWhere(kept, HUGE_VAL, StartHoldsAt, 0)) {
        const double startHz = start->value * FrequencyFactor();
        KeptSearchBudget budget;
        widest = KeptWidestNear(kept, startHz, HUGE_VAL, budget);
        if (widest && !(std::strtod(widest->c_str(), nullptr) * FrequencyFactor() < typed)) {
            widest = KeptWidestNear(kept, startHz, typed, budget);
        }
        if (budget.Spent()) {
            return RanOut(kept, outOfBudget);
        }
    }
    if (!widest && !TapsAtSomeRatioOrLength(kept, typed)) {
        // Tapped at no ratio the dialog could name, nor (a loaded line) at any length: the
        // band is the cause where a narrower one taps, at least between equal ends. The
        // band named is the widest where it taps as typed; where none does, where it taps
        // at its own length between equal ends, then at some length: the ratio's or the
        // length's check names its own limit there in turn. One that taps as typed is
        // named only where the notch kept there holds its stop band.
        widest = HeldTappingBand(kept, typed);
    }
    if (!PressTimeLeft()) {
        return RanOut(kept, outOfBudget);
    }
    kept.Restore();
    return widest;
}

std::optional<std::string> WidestTappedNotchBandwidth(const std::function<bool(double)>& builds, bool* outOfBudget)
{
    if (outOfBudget != nullptr) {
        *outOfBudget = false;
    }
    const SPECDAT& s = *SpecBlock;
    const bool lineNotch = s.DesignType == CeramicNotchType || s.DesignType == LoadedLineNotchType;
    if (!lineNotch || s.TransferType == TransferChebyshev || !(s.Bandwidth > 0.0)) {
        return std::nullopt;
    }
    const KeptBlocks kept;
    if (!PressTimeLeft()) {
        return RanOut(kept, outOfBudget);
    }
    const HeldMessages quiet(HeldMessages::Prompts::Hold);
    const double typed = s.Bandwidth;
    std::optional<std::string> widest;
    const double allowedHz = WidestAllowedHz(kept.Spec());
    if (builds) {
        // The widest band at which the Calc keeps it in parts that build (tapped as typed
        // there), whether or not some other ratio or length taps it at the band typed.
        // The widest that taps as typed mostly builds: one whole Calc; else the search is
        // on whole Calcs (the bands that do not tap cost none).
        const auto tapped = [&](const KeptBlocks& blocks, double hz) {
            return hz <= allowedHz && TapsAsTyped(blocks, hz);
        };
        const auto within = [&](const KeptBlocks& blocks, double hz) { return tapped(blocks, hz) && builds(hz); };
        const std::optional<FoundLimit> found = WidestWhere(kept, typed, tapped, 0);
        if (found && builds(std::strtod(found->text.c_str(), nullptr) * FrequencyFactor())) {
            widest = found->text;
        } else if (const std::optional<FoundLimit> built = found ? WidestWhere(kept, typed, within, 0) : std::nullopt) {
            widest = built->text;
        }
    } else if (!TapsAtSomeRatioOrLength(kept, typed)) {
        // As for the bands a kept notch holds: where it taps as typed, else at its own
        // length between equal ends, else at some length; never beyond the package.
        widest = WidestTappingBand(kept, typed, allowedHz);
    }
    if (!PressTimeLeft()) {
        return RanOut(kept, outOfBudget);
    }
    kept.Restore();
    return widest;
}

std::optional<std::string> WidestBuildingNotchBandwidth(const std::function<bool(double)>& builds)
{
    const SPECDAT& s = *SpecBlock;
    if ((s.DesignType != CeramicNotchType && s.DesignType != LoadedLineNotchType) || !(s.Bandwidth > 0.0)) {
        return std::nullopt;
    }
    const KeptBlocks kept;
    const HeldMessages quiet(HeldMessages::Prompts::Hold);
    const double allowedHz = WidestAllowedHz(kept.Spec());
    const auto keptBuilds = [&](const KeptBlocks&, double hz) { return hz <= allowedHz && builds(hz); };
    const std::optional<FoundLimit> found = PressTimeLeft() ? WidestWhere(kept, s.Bandwidth, keptBuilds, 0)
                                                            : std::nullopt;
    kept.Restore();
    return found && PressTimeLeft() ? std::optional<std::string>(found->text) : std::nullopt;
}

std::optional<std::string> BandBeyondWidestKept(bool holdsAsTyped, bool* outOfBudget)
{
    if (outOfBudget != nullptr) {
        *outOfBudget = false;
    }
    const SPECDAT& s = *SpecBlock;
    if (!TappedNotch(s.DesignType) || s.TransferType != TransferChebyshev || !(s.Bandwidth > 0.0)) {
        return std::nullopt;
    }
    const KeptBlocks kept;
    // A search the press's time cut short is no verdict: a band held stays kept.
    const auto ranOut = [&]() -> std::optional<std::string> {
        if (holdsAsTyped) {
            kept.Restore();
            return std::nullopt;
        }
        return RanOut(kept, outOfBudget);
    };
    if (!PressTimeLeft()) {
        return ranOut();
    }
    const HeldMessages quiet(HeldMessages::Prompts::Hold);
    const double typed = s.Bandwidth;
    // The same start whatever band is typed, so that one edge is found for all.
    const std::optional<double> inner = HeldStart(kept, HUGE_VAL, StartHoldsAt);
    if (!PressTimeLeft()) {
        return ranOut();
    }
    if (s.DesignType != HybridNotchType) {
        // A line notch keeps its tuned network: the band named is the widest that network
        // holds. Its search names no band under 0.15 of its start's: a band under that is
        // within whatever it names.
        constexpr double UnderEveryBandNamed = 0.14;
        if (!inner || typed <= UnderEveryBandNamed * *inner) {
            kept.Restore();
            return std::nullopt;
        }
        std::optional<std::string> widest;
        if (const std::optional<FoundLimit> start = WidestFrom(kept, *inner, StartHoldsAt, 0)) {
            KeptSearchBudget budget;
            widest = KeptWidestNear(kept, start->value * FrequencyFactor(), HUGE_VAL, budget);
            if (budget.Spent()) {
                return ranOut();
            }
        }
        if (!PressTimeLeft()) {
            return ranOut();
        }
        kept.Restore();
        if (widest && typed > std::strtod(widest->c_str(), nullptr) * FrequencyFactor()) {
            return widest;
        }
        return std::nullopt;
    }
    // The edge lies at or beyond the start, but the band named may lie well inside it
    // (at a share of the edge, where the networks' parts build): only a band under the
    // innermost share of the start (less the two roundings to four digits) is within
    // every band that could be named, and kept without the search.
    constexpr double UnderEveryBandNamed = 0.98 * HeldEdgeShares[std::size(HeldEdgeShares) - 1];
    if (!inner || typed <= UnderEveryBandNamed * *inner) {
        kept.Restore();
        return std::nullopt;
    }
    // The hybrid's widest band the untuned networks hold, which the notch kept there holds too
    // (it gives way to them where it does not): each band tried is a few sweeps, and
    // the band named is the same in every build. A band a hundredth or a fiftieth wider
    // that holds all the same is searched past.
    constexpr int BeyondChecks = 2;
    const std::optional<FoundLimit> edge = WidestFrom(kept, *inner, StartHoldsAt, BeyondChecks, NamedPrecision);
    const std::optional<std::string> widest = edge ? HeldBandAtOrInside(kept, *edge) : std::nullopt;
    if (!PressTimeLeft()) {
        return ranOut();
    }
    kept.Restore();
    if (widest && typed > std::strtod(widest->c_str(), nullptr) * FrequencyFactor()) {
        return widest;
    }
    return std::nullopt;
}

void RememberKeptNotchVerdict(bool holds)
{
    if (TappedNotch(SpecBlock->DesignType) && PressTimeLeft()) {
        Verdicts().Keep(SpecBlock->Bandwidth, holds);
    }
}

bool KeptNotchHoldsItsBand()
{
    const SPECDAT& s = *SpecBlock;
    if (!TappedNotch(s.DesignType) || s.TransferType != TransferChebyshev) {
        return true;
    }
    return HoldsAskedStopBand(AskedResponseOf(s, true));
}

std::string WhichWayWouldMeet()
{
    const SPECDAT& s = *SpecBlock;
    if (trying || !TappedNotch(s.DesignType) || s.TransferType != TransferChebyshev) {
        return {};
    }
    // A hybrid or ceramic notch that lets a pass band into its stop band is refused at the
    // band where a narrower one holds, which its dialog looks for anyway; only where none
    // does is the miss told, and then no narrower band would meet it either.
    if (s.DesignType != LoadedLineNotchType && !KeptNotchHoldsItsBand()) {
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
            if (!sentence.empty() || designs == MostDesigns || !PressTimeLeft()) {
                break;
            }
            const std::string text = RoundedDownText(share * (kept.Spec().*way.field) / way.factor, way.digits);
            kept.Restore();
            SpecBlock->*way.field = TypedValue(text, way.factor);
            if (!HoldsAtBandwidth(SpecBlock->Bandwidth) || !(StartMisfit() <= StartReach)) {
                continue;
            }
            ++designs;
            if (TrialDesign().Within() && PressTimeLeft()) {
                sentence = way.Sentence(text);
            }
        }
    }
    kept.Restore();
    return sentence;
}

} // namespace corvane
