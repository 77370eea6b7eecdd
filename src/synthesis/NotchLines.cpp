#include "synthesis/NotchResonators.h"

#include <cmath>
#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "circuit/BranchEdit.h"
#include "design/BuildablePart.h"
#include "design/NamedLimit.h"
#include "design/TemBlock.h"
#include "platform/HeldMessages.h"
#include "prototype/ProtoChoice.h"
#include "prototype/Prototype.h"
#include "synthesis/LadderSynthesis.h"
#include "synthesis/NotchTaps.h"
#include "synthesis/NotchTuning.h"

namespace corvane {

namespace {

using namespace notch;

// Whether every part of c can be made, or is an open its dialog leaves out.
bool PartsBuild(const CIRCUIT& c, double zs)
{
    const std::vector<UnbuildablePart> parts = UnbuildableParts(c, zs);
    return std::all_of(parts.begin(), parts.end(), [](const UnbuildablePart& p) { return p.open; });
}

// Whether some way of building the notch taps every loaded line in parts that can be
// made: the construction's own taps on lines of one impedance, or either rule with the
// lines' impedance step at any shunt arm.
bool SomeRuleTaps(const SPECDAT& s, const CIRCUIT& ladder, const ResonatorPlan& plan)
{
    // The tuned notch steps its lines to the other end's impedance: a line of each end's
    // impedance must build too.
    const auto buildsAsLine = [](double ohms) { return ohms >= LeastLineOhms && ohms <= MostLineOhms; };
    const bool farEndBuilds = buildsAsLine(ladder.Termination[1].real()) && buildsAsLine(ladder.Termination[2].real());
    if (const auto own = OwnConstruction(s, ladder, plan, LoadedLineTag);
        own && farEndBuilds && PartsBuild(*own, s.SystemImpedance)) {
        return true;
    }
    const LcMove none;
    for (const int step : ShuntArms(ladder)) {
        *CircuitBlock = ladder;
        SpaceResonators(CircuitBlock, LoadedLineTag, step);
        RenumberNodes(CircuitBlock);
        const auto spaced = std::make_unique<CIRCUIT>(*CircuitBlock);
        for (const auto rule : {ResonatorPlan::Rule::Secant, ResonatorPlan::Rule::UpperEdge}) {
            if (RebuildResonators(*spaced, WithRule(plan, rule), std::span(&none, 1)) &&
                PartsBuild(*CircuitBlock, s.SystemImpedance)) {
                return true;
            }
        }
    }
    return false;
}

ResonatorPlan LoadedLinePlan(const SPECDAT& s)
{
    ResonatorPlan plan;
    plan.element = ResonatorPlan::Element::Line;
    plan.zr = s.InternalImpedance;
    plan.degrees = s.ResonatorLengthDeg;
    plan.f0 = s.CenterFrequency;
    plan.tag = LoadedLineTag;
    plan.failure = TapTransformErrorMessage;
    return WithBand(plan, s);
}

ResonatorPlan CeramicPlan(const SPECDAT& s)
{
    ResonatorPlan plan;
    plan.element = ResonatorPlan::Element::Line;
    plan.zr = CeramicResonatorZFactor / std::sqrt(std::fabs(s.CeramicEr));
    plan.degrees = CeramicResonatorDeg;
    plan.f0 = s.CenterFrequency;
    plan.tag = CeramicSpacingTag;
    plan.failure = CeramicTransformErrorMessage;
    return WithBand(plan, s);
}

// The band-stop ladder the design builds for SpecBlock's prototype (its first element
// as the design sets it), left in a copy.
std::unique_ptr<CIRCUIT> DesignLadder(SPECDAT& s, double fg)
{
    const char first = s.FirstElement;
    s.FirstElement = FirstElementFor(s.Order);
    BuildBandstopLadder(s, CircuitBlock, fg);
    s.FirstElement = first;
    return std::make_unique<CIRCUIT>(*CircuitBlock);
}

bool LineNotch(int type) { return type == CeramicNotchType || type == LoadedLineNotchType; }

// The ratio farthest from 1, between 1 and `typed`, at which `taps` holds, rounded
// towards 1 to the fewest significant digits (four or more) at which it still taps, 1
// where only 1 does. Whether some way taps can change more than once between 1 and the
// typed ratio, so a bisection from 1 could name an inner limit: scanned from the typed
// ratio towards 1 in steps of a five-hundredth, the first step that taps is bisected
// against the one before it. An even-order equal-ripple ladder takes no ends just short
// of 1 (`nearestTaken`, the ratio nearest 1 on the typed side its table holds): the span
// that taps below it can be narrower than a step, so that ratio is a step of its own.
template <class Taps>
double OutermostTappedRatio(double typed, double nearestTaken, const Taps& taps)
{
    constexpr double LogStep = 0.002;
    const double out = std::log(typed);
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(out) / LogStep)));
    std::vector<double> walk;
    for (int k = 1; k <= steps; ++k) {
        walk.push_back(out * (1.0 - static_cast<double>(k) / steps));
    }
    if (const double taken = std::log(nearestTaken); std::fabs(taken) < std::fabs(out) && taken * out > 0.0) {
        walk.insert(std::find_if(walk.begin(), walk.end(), [taken](double at) { return std::fabs(at) < std::fabs(taken); }),
                    taken);
    }
    double beyond = out;
    std::optional<double> in;
    for (const double at : walk) {
        if (taps(std::exp(at))) {
            in = at;
            break;
        }
        beyond = at;
    }
    if (!in) {
        return 0.0;
    }
    double inside = *in;
    constexpr int Halvings = 30;
    for (int i = 0; i < Halvings; ++i) {
        const double mid = 0.5 * (inside + beyond);
        (taps(std::exp(mid)) ? inside : beyond) = mid;
    }
    const double r = std::exp(inside);
    constexpr int FewestDigits = 4, MostDigits = 12;
    for (int digits = FewestDigits; digits <= MostDigits; ++digits) {
        const double unit = std::pow(10.0, std::floor(std::log10(r)) + 1.0 - digits);
        const double rounded = r > 1.0 ? std::floor(r / unit) * unit : std::ceil(r / unit) * unit;
        if (taps(rounded)) {
            return rounded;
        }
    }
    return std::exp(*in);
}

// What `ask` finds of SpecBlock's loaded line, given the band-stop ladder its design
// builds and its plan; CircuitBlock is left as it was. `refused` where the design
// refuses the order itself.
template <class Answer, class Ask>
Answer OnLoadedLineLadder(double fg, Answer refused, const Ask& ask)
{
    SPECDAT& s = *SpecBlock;
    if (s.Order < MinPrototypeOrder || s.Order > MaxPrototypeOrder) {
        return refused;
    }
    const CircuitKeeper before;
    const auto ladder = DesignLadder(s, fg);
    const Answer answer = ask(s, *ladder, LoadedLinePlan(s));
    before.Restore();
    return answer;
}

// What `ask` finds of SpecBlock's line notch given whether some way taps it at a ratio
// (its prototype made again for each); `other` for other designs or orders. SpecBlock
// (prototype included) and CircuitBlock are left as they were.
template <class Answer, class Ask>
Answer WithRatioTaps(double fg, Answer other, const Ask& ask)
{
    SPECDAT& s = *SpecBlock;
    const SPECDAT kept = s;
    if (!LineNotch(s.DesignType) || s.Order < MinPrototypeOrder || s.Order > MaxPrototypeOrder) {
        return other;
    }
    const CircuitKeeper before;
    // Ratios the prototype refuses (an even order's near 1) are tried without a word.
    const HeldMessages quiet(HeldMessages::Prompts::Hold);
    const auto tapsAt = [&](double ratio) {
        s = kept;
        s.TerminationRatio = ratio;
        if (TrialPrototype() != 0) {
            return false;
        }
        const auto ladder = DesignLadder(s, fg);
        const ResonatorPlan plan = s.DesignType == CeramicNotchType ? CeramicPlan(s) : LoadedLinePlan(s);
        return SomeRuleTaps(s, *ladder, plan);
    };
    const Answer answer = ask(kept.TerminationRatio, tapsAt);
    s = kept;
    before.Restore();
    return answer;
}

// The lengths a field may name are tried on a grid of whole degrees (and half a degree,
// and a tenth short of the quarter wave); which lengths tap can change more than once
// along it, so each bound is bisected against the nearest grid length that taps.
constexpr double LengthGridDeg = 1.0;

double GridLength(int k) { return k == 0 ? 0.5 : std::min(k * LengthGridDeg, MaxLoadedLineDeg - 0.1); }

// Where the lengths that tap end nearest `typed` (which does not): the longest below it
// that taps, bisected against the grid length after it; else the shortest above it.
// Nothing where no length taps.
template <class Taps>
std::optional<LineLengthBound> LengthBoundAround(double typed, const Taps& taps)
{
    if (taps(typed)) {
        return std::nullopt;
    }
    const int last = static_cast<int>(MaxLoadedLineDeg / LengthGridDeg);
    const auto bound = [&](double inner, double lost, bool atLeast) -> std::optional<LineLengthBound> {
        LimitSearch search;
        search.inner = inner;
        search.outer = lost;
        search.beyondChecks = 6;
        const std::optional<FoundLimit> found = FindNamedLimit(taps, search);
        if (!found) {
            return std::nullopt;
        }
        return LineLengthBound{atLeast, found->value, found->text};
    };
    for (int k = last; k >= 0; --k) {
        const double at = GridLength(k);
        if (at < typed && taps(at)) {
            const double next = GridLength(k + 1);
            return bound(at, k < last && next < typed ? next : typed, false);
        }
    }
    for (int k = 0; k <= last; ++k) {
        const double at = GridLength(k);
        if (at > typed && taps(at)) {
            return bound(at, k > 0 && GridLength(k - 1) > typed ? GridLength(k - 1) : typed, true);
        }
    }
    return std::nullopt;
}

} // namespace

int TrialPrototype()
{
    SPECDAT& s = *SpecBlock;
    switch (s.TransferType) {
    case TransferUserG: return ComputeKQValues(s, s.Order);
    case TransferUserKQ: return 0;
    default: return MakeLowpassPrototype();
    }
}

double NearestTappedRatio(double fg)
{
    return WithRatioTaps(fg, SpecBlock->TerminationRatio, [](double typed, const auto& tapsAt) {
        if (tapsAt(typed)) {
            return typed;
        }
        // A hair inside the table's end, which a reciprocal would otherwise round past.
        const double taken = EvenChebyshevRatioLimit(SpecBlock->RippleDb) * (1.0 - 1e-12);
        return tapsAt(1.0) ? OutermostTappedRatio(typed, typed < 1.0 ? taken : 1.0 / taken, tapsAt) : 0.0;
    });
}

bool LineNotchSpacingBuilds(double fg)
{
    SPECDAT& s = *SpecBlock;
    if (!LineNotch(s.DesignType) || s.Order < MinPrototypeOrder || s.Order > MaxPrototypeOrder) {
        return true;
    }
    const CircuitKeeper before;
    const auto ladder = DesignLadder(s, fg);
    const double tag = s.DesignType == CeramicNotchType ? CeramicSpacingTag : LoadedLineTag;
    // The construction's own lines all take the first end's impedance; the tuned notch's
    // step from one end's to the other's at a shunt arm.
    std::vector<int> steps = ShuntArms(*ladder);
    steps.push_back(ladder->BranchCount + 1);
    const bool builds = std::any_of(steps.begin(), steps.end(), [&](int step) {
        return SpacingLinesBuild(*ladder, tag, step, s.SystemImpedance);
    });
    before.Restore();
    return builds;
}

bool TappedAtTypedOrEqualEnds(double fg)
{
    return WithRatioTaps(fg, true, [](double typed, const auto& tapsAt) { return tapsAt(typed) || tapsAt(1.0); });
}

bool LineNotchTapsAtSomeRatioOrLength(double fg)
{
    const SPECDAT& s = *SpecBlock;
    return LineNotchSpacingBuilds(fg) &&
           (TappedAtTypedOrEqualEnds(fg) ||
            (s.DesignType == LoadedLineNotchType && (LoadedLineTapped(fg) || TappedLineLengthBound(fg))));
}

bool LoadedLineTapped(double fg)
{
    return OnLoadedLineLadder(fg, true, [](const SPECDAT& s, const CIRCUIT& ladder, const ResonatorPlan& plan) {
        return SomeRuleTaps(s, ladder, plan);
    });
}

bool LoadedLineOwnNetworkBuilds(double fg)
{
    if (SpecBlock->DesignType != LoadedLineNotchType) {
        return false;
    }
    return OnLoadedLineLadder(fg, false, [](const SPECDAT& s, const CIRCUIT& ladder, const ResonatorPlan& plan) {
        const auto own = OwnConstruction(s, ladder, plan, LoadedLineTag);
        return own && PartsBuild(*own, s.SystemImpedance);
    });
}

std::optional<LineLengthBound> TappedLineLengthBound(double fg)
{
    return OnLoadedLineLadder(fg, std::optional<LineLengthBound>(),
                              [](const SPECDAT& s, const CIRCUIT& ladder, ResonatorPlan plan) {
        const auto taps = [&](double degrees) {
            plan.degrees = degrees;
            return SomeRuleTaps(s, ladder, plan);
        };
        return LengthBoundAround(s.ResonatorLengthDeg, taps);
    });
}

bool HybridSpacingBuilds(double fg)
{
    SPECDAT& s = *SpecBlock;
    if (s.DesignType != HybridNotchType || s.Order < MinPrototypeOrder || s.Order > MaxPrototypeOrder) {
        return true;
    }
    const CircuitKeeper before;
    const auto ladder = DesignLadder(s, fg);
    const std::vector<int> steps = ShuntArms(*ladder);
    const bool builds = steps.empty() || std::any_of(steps.begin(), steps.end(), [&](int step) {
        return SpacingLinesBuild(*ladder, LumpedSpacingTag, step, s.SystemImpedance);
    });
    before.Restore();
    return builds;
}

namespace {

// `build` with SpecBlock's notch ladder at fg, its plan and its spacing; false for an
// order no prototype has.
template <class Build>
bool OnUntunedNotchLadder(double fg, const Build& build)
{
    SPECDAT& s = *SpecBlock;
    if (s.Order < MinPrototypeOrder || s.Order > MaxPrototypeOrder) {
        return false;
    }
    const int type = s.DesignType;
    const ResonatorPlan plan = type == CeramicNotchType      ? CeramicPlan(s)
                               : type == LoadedLineNotchType ? LoadedLinePlan(s)
                                                             : WithBand(HybridPlan(s), s);
    const auto ladder = DesignLadder(s, fg);
    return build(s, *ladder, plan, type == CeramicNotchType ? CeramicSpacingTag : LumpedSpacingTag);
}

} // namespace

bool BuildUntunedNotch(double fg, UntunedNotch which)
{
    return OnUntunedNotchLadder(fg, [which](SPECDAT& s, const CIRCUIT& ladder, const ResonatorPlan& plan, double tag) {
        return notch::BuildUntunedNotch(s, ladder, plan, tag, which);
    });
}

bool BuildHeldUntunedNotch(double fg)
{
    return OnUntunedNotchLadder(fg, [](SPECDAT& s, const CIRCUIT& ladder, const ResonatorPlan& plan, double tag) {
        return notch::BuildNearestHeldUntunedNotch(s, ladder, plan, tag);
    });
}

int DesignCapLoadedStub(double fg)
{
    SPECDAT& s = *SpecBlock;
    if (!LadderOrderAccepted(s)) {
        return 1;
    }
    const CircuitKeeper before;
    const ResonatorPlan plan = LoadedLinePlan(s);
    s.FirstElement = FirstElementFor(s.Order);
    if (!BuildSpacedNotch(s, fg, LumpedSpacingTag, plan)) {
        return before.Failed();
    }
    return 0;
}

int DesignCeramicCoaxBandStop(double fg)
{
    SPECDAT& s = *SpecBlock;
    TEMDAT& tem = *TemBlock;
    if (!LadderOrderAccepted(s)) {
        return 1;
    }
    const CircuitKeeper before;
    s.ResonatorLengthDeg = CeramicResonatorDeg;
    s.InternalImpedance = s.SystemImpedance;
    s.OutlineResonators = s.Order;
    tem.dielectricConstant = std::fabs(s.CeramicEr);
    s.FirstElement = FirstElementFor(s.Order);
    const ResonatorPlan plan = CeramicPlan(s);
    if (!BuildSpacedNotch(s, fg, CeramicSpacingTag, plan)) {
        return before.Failed();
    }
    s.InternalImpedance = plan.zr;
    return 0;
}

} // namespace corvane
