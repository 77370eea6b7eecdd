/*
 * Turns the rod impedances, loading capacitors and tap angles of TemBlock into an ordered ladder
 * of branches in CircuitBlock. BuildCoupledLineNetwork empties the branch list, lets a
 * RodListBuilder append the list for the chosen loading type, then sets the terminations. The
 * capacitor-loaded case goes on to CapLoadedEnds, which matches both ends and reads capacitors
 * back by branch position, so CapLoaded's append order and those reads must change together.
 */
#include "synthesis/CoupledLineNetwork.h"

#include <cmath>

#include "design/Blocks.h"
#include "circuit/BranchEdit.h"
#include "platform/Ui.h"
#include "synthesis/TemNetworkParts.h"

namespace corvane {

namespace {

constexpr int ComblineType = 7;
constexpr double CapSpreadLimit = 0.05;

// Appends branches in ladder order, so the order of calls is the circuit itself. Rod length and
// reference frequency are copied at construction, so both must be set before; rodMutualZ[i]
// couples rods i and i+1.
class RodListBuilder {
public:
    RodListBuilder(const SPECDAT& s, const TEMDAT& t, CIRCUIT* c)
        : s_(s), t_(t), c_(c), n_(t.rodCount), l_(s.ResonatorLengthDeg), fq_(c->RefFrequency)
    {
    }

    void Tapped(double inTapDeg, double outTapDeg)
    {
        Stub(t_.rodSelfZ[1], inTapDeg);
        // The tap splits the rod: 60 degrees tapped at 10 gives a 10 degree stub and a 50 degree
        // line on to the capacitor. The output rod mirrors this, line first.
        Line(t_.rodSelfZ[1], l_ - inTapDeg);
        Cap(t_.loadingCap[1]);
        Wall(0);
        for (int i = 2; i <= n_ - 1; ++i) {
            Coupling(i - 1);
            Stub(t_.rodSelfZ[i], l_);
            CapIfShort(t_.loadingCap[i]);
        }
        Coupling(n_ - 1);
        Wall(n_);
        Cap(t_.loadingCap[n_]);
        Line(t_.rodSelfZ[n_], l_ - outTapDeg);
        Stub(t_.rodSelfZ[n_], outTapDeg);
    }

    void CapLoaded()
    {
        // On both end rods the capacitor precedes the stub: after the match CapLoadedEnds looks
        // for it at branch 2 and third from last.
        CapIfShort(t_.loadingCap[1]);
        Stub(t_.rodSelfZ[1], l_);
        Wall(0);
        for (int i = 2; i <= n_ - 1; ++i) {
            Coupling(i - 1);
            CapIfShort(t_.loadingCap[i]);
            Stub(t_.rodSelfZ[i], l_);
        }
        Coupling(n_ - 1);
        Wall(n_);
        Cap(t_.loadingCap[n_]);
        Stub(t_.rodSelfZ[n_], l_);
    }

    // Rod 1 and rod n are the end lines; resonator k sits on rod k+1.
    void Transformer()
    {
        Wall(0);
        Stub(t_.rodSelfZ[1], l_);
        Line(t_.rodMutualZ[1], l_);
        for (int i = 2; i <= n_ - 2; ++i) {
            CapIfShort(t_.loadingCap[i - 1]);
            Stub(t_.rodSelfZ[i], l_);
            Coupling(i);
        }
        CapIfShort(t_.loadingCap[n_ - 2]);
        Stub(t_.rodSelfZ[n_ - 1], l_);
        Line(t_.rodMutualZ[n_ - 1], l_);
        Stub(t_.rodSelfZ[n_], l_);
        Wall(n_);
    }

    void OpenStub()
    {
        const double* zs = t_.rodSelfZ;
        const double* zm = t_.rodMutualZ;
        Wall(0);
        EndElement(1.0 / (1.0 / zs[1] + 1.0 / zm[1]), t_.loadingCap[1]);
        // With zs[1] = 100 and zm[1] = 50 the end element is 33.3 ohms and this ratio 0.667. Rod 2
        // then takes zs[1] / nin = 150 ohms, the sum of both, in parallel with its own impedance.
        const double nin = 1.0 / (zm[1] / zs[1] + 1.0);
        Transformer(nin);
        CapIfShort(t_.loadingCap[2]);
        Stub(1.0 / (1.0 / zs[2] + nin / zs[1]), l_);
        for (int i = 2; i <= n_ - 2; ++i) {
            Coupling(i);
            CapIfShort(t_.loadingCap[i + 1]);
            // Rod n-1 gets its stub after the loop, merged with the output end line's share;
            // adding it here would count it twice.
            if (i != n_ - 2) {
                Stub(zs[i + 1], l_);
            }
        }
        const double rout = zm[n_ - 1] / zs[n_] + 1.0;
        Stub(1.0 / (1.0 / (rout * zs[n_]) + 1.0 / zs[n_ - 1]), l_);
        Transformer(rout);
        EndElement(1.0 / (1.0 / zs[n_] + 1.0 / zm[n_ - 1]), t_.loadingCap[n_]);
        Wall(n_);
    }

private:
    bool Short() const { return l_ < 90.0; }
    void Stub(double z, double deg) { AppendBranch(c_, BranchKind::ShortStub, 0, z, deg, 0, fq_); }
    void Line(double z, double deg) { AppendBranch(c_, BranchKind::TLine, 1, z, deg, 0, fq_); }
    void Cap(double value)
    {
        // A capacitor the design left out (an open where it stood) is 0 in the table.
        if (value != 0.0) {
            AppendBranch(c_, BranchKind::C, 0, value, 0, 0, fq_);
        }
    }
    void CapIfShort(double value)
    {
        if (Short()) {
            Cap(value);
        }
    }
    void Coupling(int i)
    {
        const int32_t kind = s_.DesignType == ComblineType ? BranchKind::ShortStub : BranchKind::TLine;
        AppendBranch(c_, kind, 1, t_.rodMutualZ[i], l_, 0, fq_);
    }
    void Wall(int i)
    {
        if (t_.spacingsApplied == 1) {
            Stub(t_.rodMutualZ[i], l_);
        }
    }
    void Transformer(double ratio) { AppendBranch(c_, BranchKind::Xformer, 0, ratio, 0, 0, 0.0); }
    void EndElement(double z, double cap)
    {
        // Only the shortened form carries the capacitor; from 90 degrees up `cap` is ignored. The
        // length is the third value for TLineC but the second for OpenStub.
        if (Short()) {
            AppendBranch(c_, BranchKind::TLineC, 1, z, cap, l_, fq_);
        } else {
            AppendBranch(c_, BranchKind::OpenStub, 1, z, l_, 0, fq_);
        }
    }

    const SPECDAT& s_;
    const TEMDAT& t_;
    CIRCUIT* c_;
    int n_;
    double l_;
    double fq_;
};

// Relative deviation without sign: 0.2 + 0.84 against 1.0 gives 0.04, within CapSpreadLimit, while
// 0.2 + 0.9 gives 0.10 and fails.
double Spread(double coupling, double loading, double reference)
{
    return std::fabs((coupling + loading) / reference - 1.0);
}

// Terminations the end resonators need, the match of both ends, the coupling
// capacitors written back and the check of the end resonators' total capacitance: true
// where it fails.
bool CapLoadedEnds(SPECDAT& s, TEMDAT& t, CIRCUIT* c)
{
    const double theta = s.ResonatorLengthDeg * DegToRad;
    const double sn = std::sin(theta);
    // Susceptance slope of a capacitor-tuned shorted stub times the band fraction. At 45 degrees,
    // 50 ohms and a fraction of 0.1 it is 2.571 * 0.1 / 100 = 0.00257, so a g product of 1 asks
    // for 389 ohms.
    const double wb = (1.0 / std::tan(theta) + theta / (sn * sn)) * BandFraction(s) / (2.0 * s.InternalImpedance);
    const int order = s.Order;
    c->Termination[1] = Complex(s.GValue[order + 1] * s.GValue[order] / wb, 0.0);
    c->Termination[2] = Complex(s.GValue[0] * s.GValue[1] / wb, 0.0);
    MatchBothEnds(c, &s);
    const int n = t.rodCount;
    const int nb = c->BranchCount;
    t.loadingCap[0] = c->Branch[1].Value1;
    t.loadingCap[1] = c->Branch[2].Value1;
    t.loadingCap[n] = c->Branch[nb - 2].Value1;
    t.loadingCap[n + 1] = c->Branch[nb].Value1;
    return Spread(t.loadingCap[0], t.loadingCap[1], t.loadingCap[2]) > CapSpreadLimit ||
           Spread(t.loadingCap[n + 1], t.loadingCap[n], t.loadingCap[n - 1]) > CapSpreadLimit;
}

} // namespace

bool BuildCoupledLineNetwork(SpreadNotice spread)
{
    SPECDAT& s = *SpecBlock;
    TEMDAT& t = *TemBlock;
    CIRCUIT* c = CircuitBlock;
    c->BranchCount = 0;
    c->HighestNode = 1;
    RodListBuilder rods(s, t, c);
    switch (s.LoadingType) {
    case LoadingTapped:
        // The block keeps radians: converting in place would compound on every rebuild.
        rods.Tapped(t.inTapAngle * RadToDeg, t.outTapAngle * RadToDeg);
        break;
    case LoadingTransformer: rods.Transformer(); break;
    case LoadingOpenStub: rods.OpenStub(); break;
    case LoadingCapLoaded: rods.CapLoaded(); break;
    default: break;
    }
    c->Termination[2] = Complex(s.SystemImpedance * s.GValue[0], 0.0);
    c->Termination[1] = Complex(s.SystemImpedance * s.GValue[s.Order + 1], 0.0);
    if (s.LoadingType == LoadingOpenStub) {
        c->Termination[1] = Complex(OpenStubLoadImpedance(s), 0.0);
    }
    // Has to follow the assignments above, because CapLoadedEnds replaces both terminations. The
    // && keeps it from running for other loading types; a true result still leaves the network
    // built.
    const bool spreads = s.LoadingType == LoadingCapLoaded && CapLoadedEnds(s, t, c);
    if (spreads && spread == SpreadNotice::Tell) {
        ShowSystemMessage(CapLoadedSpreadMessage);
    }
    return spreads;
}

} // namespace corvane
