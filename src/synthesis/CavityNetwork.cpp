#include "synthesis/CavityNetwork.h"

#include <cmath>
#include <complex>
#include <vector>

#include "design/Blocks.h"
#include "circuit/BranchEdit.h"
#include "platform/Ui.h"
#include "synthesis/EndMatch.h"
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

// The couplings and slopes are matched at the centre only: the tuner finishes the
// matched network (the end match capacitors, the resonators' capacitors, the couplings).
void TuneCavityNetwork(const SPECDAT& s)
{
    const CIRCUIT& c = *CircuitBlock;
    const int nb = c.BranchCount;
    std::vector<NetworkKnob> knobs{{{{1, 1}}}, {{{nb, 1}}}};
    const auto couplings = static_cast<std::size_t>(s.Order - 1);
    const std::size_t groups = CouplingGroups(couplings, knobs.size() + ResonatorCapKnobs);
    const std::vector<NetworkKnob> resonators = ResonatorKnobs(c, 2, nb - 1, groups);
    knobs.insert(knobs.end(), resonators.begin(), resonators.end());
    std::vector<double> factors;
    TuneBandpassKnobs(s, knobs, MirroredKnobs(couplings, groups), factors);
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

bool BuildCavityNetwork(RodFinish finish)
{
    SPECDAT& s = *SpecBlock;
    CIRCUIT* c = CircuitBlock;
    TEMDAT& tem = *TemBlock;
    const int type = s.DesignType;
    const int n = s.Order;
    const double f0 = s.CenterFrequency;
    const double zr = s.InternalImpedance;
    const double theta = s.ResonatorLengthDeg * DegToRad;
    const double slope = (1.0 / std::tan(theta) + theta / (std::sin(theta) * std::sin(theta))) / (2.0 * zr);
    const double w = BandFraction(s);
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
        ShowSystemMessage(CavityTooLowMessage);
        return false;
    }
    const double c1 = c->Branch[1].Value1;
    MatchBothEnds(c, &s);
    if (type != CeramicType) {
        if (!(c->Branch[1].Value1 < c1 && c->Branch[c->BranchCount].Value1 < c1)) {
            ShowSystemMessage(CavityTooHighMessage);
            s.ResonatorLengthDeg = -s.ResonatorLengthDeg;
            return false;
        }
        if (finish == RodFinish::FormulasOnly) {
            return true;
        }
        // Its edges are held to 4 % of the width, the equal-ended limit of the untuned design.
        constexpr MissLimits CavityLimits{0.04, 0.1, 3.0};
        if (MaximallyFlatAsked(s)) {
            return JudgeTheFormulas(s, "TEM cavity", CavityLimits) == 0;
        }
        return TuneAndKeepTheBetter(s, "TEM cavity", CavityLimits, [&s] { TuneCavityNetwork(s); }) == 0;
    }
    RetuneCeramicEnds(s, c, zr);
    return true;
}

} // namespace corvane
