#include "synthesis/TemNetworkParts.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "circuit/BranchEdit.h"
#include "design/TextFormat.h"
#include "platform/Ui.h"
#include "synthesis/ElementFloor.h"
#include "synthesis/EndMatch.h"
#include "synthesis/KeepTheBetter.h"
#include "synthesis/KeptBuildable.h"

namespace corvane {

BranchRecord MakeBranch(int32_t kind, int32_t series, double v1, double v2, double v3, double qFrequency)
{
    BranchRecord r;
    r.Kind = kind;
    r.Series = series;
    r.Value1 = v1;
    r.Value2 = v2;
    r.Value3 = v3;
    r.RefFrequency = qFrequency;
    return r;
}

void AppendBranch(CIRCUIT* c, int32_t kind, int32_t series, double v1, double v2, double v3, double qFrequency)
{
    InsertBranch(c->BranchCount, MakeBranch(kind, series, v1, v2, v3, qFrequency), c);
}

double OpenStubLoadImpedance(const SPECDAT& s)
{
    const double* g = s.GValue;
    const int n = s.Order;
    if (s.TerminationRatio != 1.0) {
        return s.SystemImpedance * g[n + 1];
    }
    return s.SystemImpedance * g[0] * g[n - 1] / (g[2] * g[n + 1]);
}

double BandFraction(const SPECDAT& s)
{
    const double f1 = s.CenterFrequency - s.Bandwidth / 2.0;
    const double f2 = s.CenterFrequency + s.Bandwidth / 2.0;
    return s.CenterFrequency * (f2 - f1) / (f1 * f2);
}

void MatchBothEnds(CIRCUIT* c, SPECDAT* s)
{
    int side = 0;
    while (side != -1) {
        side = ComputeEndMatch(side, MatchChoice::SeriesCap, c, s);
    }
}

namespace {

double& ValueOf(BranchRecord& b, int value) { return value == 1 ? b.Value1 : b.Value2; }
double ValueOf(const BranchRecord& b, int value) { return value == 1 ? b.Value1 : b.Value2; }

bool SeriesCoupling(const BranchRecord& b)
{
    switch (b.Kind) {
    case BranchKind::ShortStub:
    case BranchKind::TLine:
    case BranchKind::InverterPi:
    case BranchKind::InverterTee:
    case BranchKind::L:
    case BranchKind::C: return b.Series == 1;
    default: return false;
    }
}

// Sets the knobs of the baseline circuit to the factors x; false when an element would
// leave what can be built (a value not above zero, a tap off its rod).
bool ApplyKnobs(const CIRCUIT& base, std::span<const NetworkKnob> knobs, std::span<const double> x, CIRCUIT& c)
{
    c = base;
    for (std::size_t k = 0; k < knobs.size(); ++k) {
        const NetworkKnob& knob = knobs[k];
        if (!(x[k] > 0.0)) {
            return false;
        }
        for (const ValueRef& v : knob.scaled) {
            ValueOf(c.Branch[v.branch], v.value) = ValueOf(base.Branch[v.branch], v.value) * x[k];
        }
        if (knob.tapStub != 0) {
            const double tap = base.Branch[knob.tapStub].Value2 * x[k];
            if (!(tap > 0.0 && tap < knob.rodDeg)) {
                return false;
            }
            c.Branch[knob.tapStub].Value2 = tap;
            c.Branch[knob.tapLine].Value2 = knob.rodDeg - tap;
        }
    }
    return true;
}

// The tuned network must meet the band to a tenth of the rows' physics: 0.2 % of the
// width at the edges, 0.01 dB in the ripple.
constexpr double EdgeTolerance = 0.002;
constexpr double RippleToleranceDb = 0.01;

} // namespace

std::size_t CouplingGroup(std::size_t k, std::size_t count, std::size_t groups)
{
    // Centred runs: coupling k and its mirror count-1-k fall in mirrored runs.
    return count == 0 ? 0 : static_cast<std::size_t>((static_cast<double>(k) + 0.5) * groups / count);
}

std::vector<std::size_t> MirroredKnobs(std::size_t couplings, std::size_t groups)
{
    std::vector<std::size_t> mirror{1, 0, 3, 2, 4};
    for (std::size_t g = 0; g < groups; ++g) {
        mirror.push_back(mirror.size());
    }
    for (std::size_t k = 0; k < couplings; ++k) {
        const std::size_t near = CouplingGroup(k, couplings, groups);
        const std::size_t far = CouplingGroup(couplings - 1 - k, couplings, groups);
        mirror[2 + ResonatorCapKnobs + near] = 2 + ResonatorCapKnobs + far;
    }
    return mirror;
}

std::size_t CouplingGroups(std::size_t couplings, std::size_t others)
{
    const std::size_t room = MaxTunedUnknowns > others ? MaxTunedUnknowns - others : 1;
    return std::max<std::size_t>(1, std::min(couplings, room));
}

std::vector<NetworkKnob> ResonatorKnobs(const CIRCUIT& c, int first, int last, std::size_t groups)
{
    std::vector<int> caps, couplings;
    for (int b = first; b <= last; ++b) {
        const BranchRecord& r = c.Branch[b];
        if (r.Kind == BranchKind::C && r.Series == 0) {
            caps.push_back(b);
        } else if (SeriesCoupling(r)) {
            couplings.push_back(b);
        }
    }
    std::vector<NetworkKnob> knobs(ResonatorCapKnobs + groups);
    if (caps.size() >= 2) {
        knobs[0].scaled.push_back({caps.front(), 1});
        knobs[1].scaled.push_back({caps.back(), 1});
        for (std::size_t k = 1; k + 1 < caps.size(); ++k) {
            knobs[2].scaled.push_back({caps[k], 1});
        }
    }
    for (std::size_t k = 0; k < couplings.size(); ++k) {
        knobs[ResonatorCapKnobs + CouplingGroup(k, couplings.size(), groups)].scaled.push_back({couplings[k], 1});
    }
    return knobs;
}

namespace {

bool MirroredPrototype(const SPECDAT& s)
{
    const int n = s.Order;
    for (int k = 0; k <= n + 1; ++k) {
        if (std::fabs(s.GValue[k] - s.GValue[n + 1 - k]) > 1e-9 * std::fabs(s.GValue[k])) {
            return false;
        }
    }
    return true;
}

} // namespace

namespace {

TuneResult TuneKnobsOnce(const SPECDAT& s, std::span<const NetworkKnob> knobs, std::span<const std::size_t> mirror,
                         std::vector<double>& factors)
{
    TuneResult result;
    factors.assign(knobs.size(), 1.0);
    if (s.TransferType != TransferChebyshev || !(s.RippleDb > 0.0) || knobs.empty() || s.Order < 2) {
        return result;
    }
    // The asked edges lie at the cut-off level; the ripple band inside them.
    const AskedBand asked = AskedResponseOf(s, false).RippleBand();
    const CIRCUIT base = *CircuitBlock;
    // The unknowns: one per knob, or one per mirrored pair.
    const bool mirrored = MirroredPrototype(s) && mirror.size() == knobs.size();
    std::vector<std::size_t> unknownOf(knobs.size());
    std::size_t unknowns = 0;
    for (std::size_t k = 0; k < knobs.size(); ++k) {
        unknownOf[k] = mirrored && mirror[k] < k ? unknownOf[mirror[k]] : unknowns++;
    }
    std::vector<double> x(unknowns, 1.0);
    const auto spread = [&](std::span<const double> u) {
        for (std::size_t k = 0; k < knobs.size(); ++k) {
            factors[k] = u[unknownOf[k]];
        }
    };
    const auto build = [&](std::span<const double> u) {
        spread(u);
        return ApplyKnobs(base, knobs, factors, *CircuitBlock);
    };
    result = TuneToRippleBand(x, asked, s.Order, EdgeTolerance, RippleToleranceDb, build, {.target = 1.0});
    spread(x);
    return result;
}

constexpr std::size_t CentreCaps = 4; // [near end, far end, first, last, centre, ...]

} // namespace

TuneResult TuneBandpassKnobs(const SPECDAT& s, std::span<const NetworkKnob> knobs,
                             std::span<const std::size_t> mirror, std::vector<double>& factors)
{
    TuneResult result = TuneKnobsOnce(s, knobs, mirror, factors);
    if (result.met || knobs.size() <= CentreCaps || knobs[CentreCaps].scaled.size() < 2 ||
        !std::isfinite(result.worstResidual)) {
        return result;
    }
    // The centre resonators moved together leave a high order short of the ripple
    // between unequal ends: where there is room, each moves on its own from there.
    const std::vector<ValueRef>& centre = knobs[CentreCaps].scaled;
    const std::size_t m = centre.size();
    std::vector<NetworkKnob> split(knobs.begin(), knobs.begin() + CentreCaps);
    std::vector<std::size_t> splitMirror(mirror.begin(), mirror.begin() + CentreCaps);
    for (std::size_t j = 0; j < m; ++j) {
        split.push_back({{centre[j]}});
        splitMirror.push_back(CentreCaps + m - 1 - j);
    }
    for (std::size_t k = CentreCaps + 1; k < knobs.size(); ++k) {
        split.push_back(knobs[k]);
        splitMirror.push_back(mirror.size() == knobs.size() && mirror[k] > CentreCaps ? mirror[k] + m - 1 : k + m - 1);
    }
    if (mirror.size() != knobs.size()) {
        splitMirror.clear();
    }
    std::size_t unknowns = 0;
    for (std::size_t k = 0; k < split.size(); ++k) {
        unknowns += !MirroredPrototype(s) || splitMirror.empty() || splitMirror[k] >= k ? 1 : 0;
    }
    if (unknowns > MaxTunedUnknowns) {
        return result;
    }
    const auto firstPass = std::make_unique<CIRCUIT>(*CircuitBlock);
    std::vector<double> more;
    const TuneResult polished = TuneKnobsOnce(s, split, splitMirror, more);
    if (!(polished.worstResidual < result.worstResidual)) {
        *CircuitBlock = *firstPass; // never worse than the first pass left it
        return result;
    }
    for (std::size_t k = 0; k < knobs.size(); ++k) {
        // The centre capacitors' own factors stand in the circuit only.
        factors[k] *= k < CentreCaps ? more[k] : k == CentreCaps ? 1.0 : more[k + m - 1];
    }
    return polished;
}

namespace {

// A rod network with an element that is not a finite positive value is no network.
// Beyond that, the parts that are opens where they stand and change nothing are left
// out; what else the buildable-part rule refuses, the dialog names at its own field.
bool RefusedBelowFloor(const SPECDAT& s)
{
    if (ElementSpanOf(*CircuitBlock).realisable) {
        LeaveOutIdleParts(s);
        return false;
    }
    ShowSystemMessage(ElementFloorMessage);
    return true;
}

// What the user is told of the network kept (nothing when it cannot be measured): 1
// after the message that refuses it, unmeasured, passing less of the asked band than an
// edge may be off by (edges read off a spike say nothing of a band) or below the element
// floor; else 0, with the message naming what it misses beyond the limits.
int TellWhatIsKept(const SPECDAT& s, const AskedResponse& asked, const std::optional<ResponseMiss>& kept,
                   const MissLimits& judged, const char* construction, const char* unmeasuredMessage,
                   const char* missMessage)
{
    if (!kept || PassedShareOfAskedBand(asked) < judged.edge) {
        ShowSystemMessage(FormatText(unmeasuredMessage, construction));
        return 1;
    }
    if (RefusedBelowFloor(s)) {
        return 1;
    }
    if (Misfit(*kept, judged) > 1.0) {
        ShowSystemMessage(FormatText(missMessage, construction, MissDescription(*kept, judged).c_str()) +
                          KeptNearestSentence);
    }
    return 0;
}

} // namespace

bool MaximallyFlatAsked(const SPECDAT& s) { return s.TransferType == TransferChebyshev && !(s.RippleDb > 0.0); }

namespace {

// The network kept of the start CircuitBlock holds, the tuned one and the classic one,
// told to the user as TellWhatIsKept does.
int KeepAndTell(const SPECDAT& s, const char* construction, const MissLimits& limits, bool tuning,
                const std::function<void()>& tune, const std::function<void()>& buildClassic)
{
    const AskedResponse asked = AskedResponseOf(s, false);
    const auto startCircuit = std::make_unique<CIRCUIT>(*CircuitBlock);
    const auto startTables = std::make_unique<TEMDAT>(*TemBlock);
    const auto startSpec = std::make_unique<SPECDAT>(*SpecBlock); // the gap letters a build writes
    const ResponseMiss start = MeasureResponseMiss(asked, limits);
    // The lines' own frequency mapping softens the skirt the formulas already give (the
    // rods' tan slope): only what the tuning loses beyond it is a miss. The formulas'
    // skirt counts from their own pass-band level, which may lie off the flat loss.
    // Kept as the formulas give it, the skirt is the lines' own and not judged.
    MissLimits judged = limits;
    if (!tuning) {
        judged.skirtDb = HUGE_VAL;
    } else if (start.Measured()) {
        judged.skirtDb += start.skirtDb + start.flatDb;
    }
    const auto restore = [&] {
        *CircuitBlock = *startCircuit;
        *TemBlock = *startTables;
        *SpecBlock = *startSpec;
    };
    std::function<void()> classic;
    if (buildClassic) {
        classic = [&] {
            restore();
            buildClassic();
        };
    }
    const std::optional<ResponseMiss> kept = KeepTheBetter<ResponseMiss>(
        start, {[&asked, &judged] { return MeasureResponseMiss(asked, judged); },
                [&judged](const ResponseMiss& miss) { return Misfit(miss, judged); }, tuning ? tune : std::function<void()>([] {}),
                [&s] { return !FirstUnbuildableKept(s, false); }, restore, classic});
    return TellWhatIsKept(s, asked, kept, judged, construction, tuning ? TunedUnmeasuredMessage : FormulasUnmeasuredMessage,
                          tuning ? TunedMissMessage : FormulasMissMessage);
}

} // namespace

int JudgeTheFormulas(const SPECDAT& s, const char* construction, const MissLimits& limits,
                     const std::function<void()>& buildClassic)
{
    return KeepAndTell(s, construction, limits, false, {}, buildClassic);
}

int TuneAndKeepTheBetter(const SPECDAT& s, const char* construction, const MissLimits& limits,
                         const std::function<void()>& tune, const std::function<void()>& buildClassic)
{
    if (s.TransferType != TransferChebyshev || !(s.RippleDb > 0.0)) {
        tune();
        return RefusedBelowFloor(s) ? 1 : 0;
    }
    return KeepAndTell(s, construction, limits, true, tune, buildClassic);
}

} // namespace corvane
