#include "synthesis/CavityNetwork.h"

#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "design/Blocks.h"
#include "design/GoldenSection.h"
#include "design/RefusalField.h"
#include "design/SingleTermination.h"
#include "circuit/BranchEdit.h"
#include "platform/Ui.h"
#include "synthesis/AskedResponse.h"
#include "synthesis/CavityBandReach.h"
#include "synthesis/EndMatch.h"
#include "synthesis/ResponseTuner.h"
#include "synthesis/TemNetworkParts.h"

namespace corvane {

namespace {

constexpr int CeramicType = 16;
constexpr double CeramicLoadingCap = 5e-14;

void AppendResonator(CIRCUIT* c, double cap, double z, double degrees, double er, double f0)
{
    AppendBranch(c, BranchKind::C, 0, cap, 0, 0, f0);
    BranchRecord stub = MakeBranch(BranchKind::ShortStub, 0, z, degrees, 0, f0);
    stub.Value6 = er;
    InsertBranch(c->BranchCount, stub, c);
}

// The capacitance across a ceramic resonator's open end after matching: its own,
// a margin, and what the neighbouring coupling adds or takes away.
double EndCapacitance(const CIRCUIT& c, int capBranch, int neighbour, double omega)
{
    double ct = c.Branch[capBranch].Value1 + 1e-13;
    const BranchRecord& n = c.Branch[neighbour];
    if (n.Kind == BranchKind::C) {
        ct += n.Value1;
    } else if (n.Kind == BranchKind::L) {
        ct -= 1.0 / (omega * omega * n.Value1);
    }
    return ct;
}

void RetuneCeramicEnds(SPECDAT& s, CIRCUIT* c, double zr)
{
    const double omega = TwoPi * s.CenterFrequency;
    const double zs = s.SystemImpedance;
    const int n = c->BranchCount;
    const auto retune = [&](int capBranch, int neighbour, int stubBranch) {
        const double leq = 1.0 / (omega * omega * EndCapacitance(*c, capBranch, neighbour, omega));
        c->Branch[capBranch].Value1 = CeramicLoadingCap;
        c->Branch[stubBranch].Value2 = std::atan(omega * leq / zr) * RadToDeg;
    };
    retune(2, 4, 3);
    const double gLast = s.GValue[s.Order + 1];
    c->Termination[1] = Complex(s.TerminationRatio == 1.0 ? zs * s.GValue[0] : zs * gLast, 0.0);
    retune(n - 2, n - 3, n - 1);
    c->Termination[2] = Complex(zs * s.GValue[0], 0.0);
}

// Whether the sweep the judgement reads (1.5 widths beyond each asked edge) shows a
// pass band at the cut-off level.
bool BandInView(const AskedResponse& a)
{
    const double w = a.Width();
    const double from = std::max(a.lowerEdge - 1.5 * w, 0.5 * a.lowerEdge);
    return MeasurePassBand(from, a.upperEdge + 1.5 * w, a.CutoffLevelDb(), 1201).found;
}

// The end rule's margin across the end resonators detunes a narrow band (an order 2 at a
// cut-off level far over its ripple) by more than its width: the tuner, which starts from
// the band it measures, would find none. The resonators are first moved together, by
// one factor on their tuning, to the least loss at the centre; kept only where the band
// then comes into view.
void CentreResonators(const SPECDAT& s, std::span<const ValueRef> tuning)
{
    const AskedResponse a = AskedResponseOf(s, false);
    if (tuning.empty() || BandInView(a)) {
        return;
    }
    const CIRCUIT base = *CircuitBlock;
    const auto lossAt = [&](double factor) {
        for (const ValueRef& v : tuning) {
            double& value = v.value == 1 ? CircuitBlock->Branch[v.branch].Value1 : CircuitBlock->Branch[v.branch].Value2;
            value = (v.value == 1 ? base.Branch[v.branch].Value1 : base.Branch[v.branch].Value2) * factor;
        }
        const double loss = LosslessLossDb(a.Centre());
        return std::isnan(loss) ? HUGE_VAL : loss;
    };
    // A scan over a tenth either way, then golden sections about its best point.
    constexpr int Points = 401;
    constexpr double Span = 0.1;
    double best = 1.0, bestLoss = HUGE_VAL;
    const double step = 2.0 * Span / (Points - 1);
    for (int k = 0; k < Points; ++k) {
        const double factor = 1.0 - Span + step * k;
        const double loss = lossAt(factor);
        if (loss < bestLoss) {
            best = factor;
            bestLoss = loss;
        }
    }
    const auto [lo, hi] = NarrowToLargest(best - step, best + step, 40, [&](double factor) { return -lossAt(factor); });
    const double centred = lossAt(0.5 * (lo + hi)) <= bestLoss ? 0.5 * (lo + hi) : best;
    lossAt(centred);
    if (!BandInView(a)) {
        *CircuitBlock = base;
    }
}

// The couplings and slopes are matched at the centre only: the tuner finishes the
// matched network (the end match capacitors, the resonators' tuning, the couplings). A
// ceramic resonator keeps its 0.05 pF and is tuned by its length, as it is made.
void TuneCavityNetwork(const SPECDAT& s)
{
    const CIRCUIT& c = *CircuitBlock;
    const int nb = c.BranchCount;
    std::vector<NetworkKnob> knobs{{{{1, 1}}}, {{{nb, 1}}}};
    const auto couplings = static_cast<std::size_t>(s.Order - 1);
    const std::size_t groups = CouplingGroups(couplings, knobs.size() + ResonatorCapKnobs);
    std::vector<NetworkKnob> resonators = ResonatorKnobs(c, 2, nb - 1, groups);
    if (s.DesignType == CeramicType) {
        for (std::size_t k = 0; k < ResonatorCapKnobs; ++k) {
            for (ValueRef& v : resonators[k].scaled) {
                v = {v.branch + 1, 2}; // the resonator's stub follows its capacitor
            }
        }
    }
    std::vector<ValueRef> tuning;
    for (std::size_t k = 0; k < ResonatorCapKnobs; ++k) {
        tuning.insert(tuning.end(), resonators[k].scaled.begin(), resonators[k].scaled.end());
    }
    CentreResonators(s, tuning);
    knobs.insert(knobs.end(), resonators.begin(), resonators.end());
    std::vector<double> factors;
    // The tuner may lose a band it was given (a start far from the asked one): the
    // centred network then stands.
    const AskedResponse asked = AskedResponseOf(s, false);
    const auto centred = std::make_unique<CIRCUIT>(*CircuitBlock);
    const bool inView = BandInView(asked);
    TuneBandpassKnobs(s, knobs, MirroredKnobs(couplings, groups), factors);
    if (inView && !BandInView(asked)) {
        *CircuitBlock = *centred;
    }
}

// The fractional bandwidth the classic formulas take: the 3-dB band, f0 (f2 - f1) / (f1 f2).
double ThreeDbBandFraction(const SPECDAT& s)
{
    // NormRippleEdge holds the 3-dB point and NormEdge3dB the cut-off level's.
    const double b3 = s.Bandwidth * (s.NormRippleEdge / s.NormEdge3dB);
    const double f1 = s.CenterFrequency - b3 / 2.0;
    const double f2 = s.CenterFrequency + b3 / 2.0;
    return s.CenterFrequency * (f2 - f1) / (f1 * f2);
}

bool Build(RodFinish finish, int& refusedField);

// The classic network in place of the start; a refused build leaves the blocks alone.
void BuildClassicCavity()
{
    const auto circuit = std::make_unique<CIRCUIT>(*CircuitBlock);
    const auto tables = std::make_unique<TEMDAT>(*TemBlock);
    const auto spec = std::make_unique<SPECDAT>(*SpecBlock);
    int refused = 1;
    if (!Build(RodFinish::ClassicFormulas, refused)) {
        *CircuitBlock = *circuit;
        *TemBlock = *tables;
        *SpecBlock = *spec;
    }
}

// Judged against the asked response beside the classic network (where the band it
// takes differs) and, with a ripple to aim at, tuned: 0 kept, 1 refused after its message.
int JudgeCavity(const SPECDAT& s, const char* construction, const MissLimits& limits)
{
    const bool classicDiffers = s.NormRippleEdge > 0.0 && s.NormEdge3dB != s.NormRippleEdge;
    const std::function<void()> classic = classicDiffers ? BuildClassicCavity : std::function<void()>{};
    if (MaximallyFlatAsked(s)) {
        return JudgeTheFormulas(s, construction, limits, classic);
    }
    return TuneAndKeepTheBetter(s, construction, limits, [&s] { TuneCavityNetwork(s); }, classic);
}

} // namespace

double LoadedLinePhase(double a, double b, double c0, double z, double f)
{
    double cl = c0;
    double s = 0.0;
    const double omega = TwoPi * f;
    for (const double load : {b, a}) {
        if (load > 0.0) {
            s += 1.0 / load;
        } else {
            cl -= load;
        }
    }
    if (s > 0.0) {
        const double leq = 1.0 / s;
        return std::atan2(omega * leq / z, omega * omega * leq * cl - 1.0) * RadToDeg;
    }
    return std::atan(1.0 / (omega * cl * z)) * RadToDeg;
}

bool BuildCavityNetwork(RodFinish finish, int* refusedField)
{
    int refused = 1;
    const auto named = [&refused, refusedField](bool built) {
        if (refusedField != nullptr) {
            *refusedField = built ? 0 : refused;
        }
        return built;
    };
    if (IsSingleTermination(SpecBlock->TerminationRatio)) {
        // Its end couplings match resistive ports only: there is no ideal end to build.
        if (finish != RodFinish::ClassicFormulas) {
            ShowSystemMessage(TwoTerminationsMessage);
        }
        refused = RefusedAtRatio;
        return named(false);
    }
    return named(Build(finish, refused));
}

namespace {

bool Build(RodFinish finish, int& refusedField)
{
    SPECDAT& s = *SpecBlock;
    CIRCUIT* c = CircuitBlock;
    TEMDAT& tem = *TemBlock;
    const bool quiet = finish == RodFinish::ClassicFormulas;
    const int type = s.DesignType;
    const int n = s.Order;
    const double f0 = s.CenterFrequency;
    const double zr = s.InternalImpedance;
    const double theta = s.ResonatorLengthDeg * DegToRad;
    const double slope = (1.0 / std::tan(theta) + theta / (std::sin(theta) * std::sin(theta))) / (2.0 * zr);
    const double w = quiet ? ThreeDbBandFraction(s) : BandFraction(s);
    const double omega = TwoPi * f0;
    double v[MaxCouplingSlots] = {};
    s.GapCoupling[0] = 'X';
    tem.rodCount = n;
    const double cr = type == CeramicType ? CeramicLoadingCap : 1.0 / (omega * zr * std::tan(theta));
    for (int i = 1; i <= n - 1; ++i) {
        v[i] = 1.0 / (omega * w * slope * s.KQValue[i]);
        s.GapCoupling[i] = w > 0.1 ? 'L' : 'J';
        const bool endGap = i == 1 || i == n - 1;
        const bool ceramicEnd = type == CeramicType && endGap && w >= 0.075 && (n > 3 || s.CoaxTab == 0);
        const bool wideGap = (i > 1 || i < n - 1) && w >= 0.1 && s.CoaxTab == 0;
        if (ceramicEnd || wideGap) {
            v[i] = -1.0 / (omega * omega * v[i]);
            s.GapCoupling[i] = 'C';
        }
    }

    c->BranchCount = 0;
    c->HighestNode = 1;
    c->RefFrequency = f0;
    const auto load = [&](int gap) { return s.GapCoupling[gap] == 'J' ? 0.0 : v[gap]; };
    for (int i = 1; i <= n; ++i) {
        const bool ceramic = type == CeramicType;
        const double degrees =
            ceramic ? LoadedLinePhase(i > 1 ? load(i - 1) : v[0], i < n ? load(i) : 0.0, CeramicLoadingCap, zr, f0)
                    : s.ResonatorLengthDeg;
        AppendResonator(c, cr, zr, degrees, ceramic ? tem.dielectricConstant : 0.0, f0);
        if (i == n) {
            break;
        }
        if (v[i] > 0.0 && s.Bandwidth / f0 > 0.1) {
            AppendBranch(c, BranchKind::L, 1, v[i], 0, 0, f0);
        } else if (v[i] > 0.0) {
            AppendBranch(c, BranchKind::InverterPi, 1, v[i], 0, 0, f0);
        } else {
            AppendBranch(c, BranchKind::C, 1, -v[i], 0, 0, f0);
        }
    }

    tem.spacingsApplied = 0;
    c->Termination[2] = Complex(s.GValue[0] * s.GValue[1] / (w * slope), 0.0);
    c->Termination[1] = Complex(s.GValue[n] * s.GValue[n + 1] / (w * slope), 0.0);
    if (type == CeramicType &&
        (std::abs(c->Termination[1]) <= s.SystemImpedance || std::abs(c->Termination[2]) <= s.SystemImpedance)) {
        if (!quiet) {
            ShowSystemMessage(CavityTooLowMessage);
        }
        refusedField = RefusedAtDielectric;
        return false;
    }
    const double c1 = c->Branch[1].Value1;
    MatchBothEnds(c, &s);
    if (type != CeramicType) {
        if (!(c->Branch[1].Value1 < c1 && c->Branch[c->BranchCount].Value1 < c1)) {
            if (quiet) {
                return false;
            }
            // The TEM cavity names the ends' ratio or the line that is the cause.
            const CavityMatchNamed named = CavityEndsMatchNamed();
            ShowSystemMessage(CavityTooHighMessage + named.sentence);
            s.ResonatorLengthDeg = -s.ResonatorLengthDeg;
            refusedField = named.field == RefusedAtRatio ? RefusedAtRatio : RefusedAtLength;
            return false;
        }
    } else {
        RetuneCeramicEnds(s, c, zr);
    }
    if (finish != RodFinish::Tuned) {
        return true;
    }
    // Edges held to 4 % of the width, the equal-ended limit of the untuned design.
    constexpr MissLimits CavityLimits{0.04, 0.1, 3.0};
    return JudgeCavity(s, type == CeramicType ? "ceramic band-pass" : "TEM cavity", CavityLimits) == 0;
}

} // namespace

} // namespace corvane
