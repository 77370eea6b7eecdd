#include "synthesis/NotchResonators.h"

#include <cmath>
#include <optional>

#include "circuit/BranchEdit.h"
#include "circuit/BranchTransforms.h"
#include "platform/Ui.h"
#include "design/TemBlock.h"
#include "synthesis/BandstopLC.h"
#include "synthesis/LadderSynthesis.h"
#include "synthesis/TemNetworkParts.h"

namespace corvane {

namespace {

constexpr int HybridNotchType = 29;
constexpr int CapLoadedNotchType = 31;

// The sixth value of a spacing line tells the outline which construction it belongs to.
constexpr double LumpedSpacingTag = 2.1;
constexpr double CeramicSpacingTag = 4.3;
constexpr double LoadedLineTag = 1.0;
constexpr double CeramicResonatorDeg = 60.0;
constexpr double SpacingLineDeg = 90.0;

struct TapCapacitors {
    double ca;
    double cb;
};

double ResonanceHz(const BranchRecord& lc) { return 1.0 / (TwoPi * std::sqrt(lc.Value2 * lc.Value1)); }

// What a tap needs to know of the element it is built around, at the LC's resonance
// wr: its reactance as an inductance X/wr, and its reactance slope dX/dw. A lumped
// inductor has both equal to its inductance; a shorted line has a steeper slope than
// the inductance it shows at one frequency.
struct ElementAtResonance {
    double inductance;
    double slope;
};

// Ca + Cb resonates the element at the LC's resonance, and Ca gives the branch the
// LC's reactance slope there, which with the resonance decides the response near the
// stop band. With p = Ca / (Ca + Cb) the branch has dX/dw = (inductance + slope) / p^2
// at wr and the LC 2 L, so p = sqrt((inductance + slope) / (2 L)). An element at or
// above the LC's own inductance, or a line past a quarter wave, leaves no positive pair.
std::optional<TapCapacitors> SolveTap(const BranchRecord& lc, const ElementAtResonance& element)
{
    const double wr = TwoPi * ResonanceHz(lc);
    const double ceq = 1.0 / (wr * wr * element.inductance);
    const double ca = ceq * std::sqrt((element.inductance + element.slope) / (2.0 * lc.Value2));
    const double cb = ceq - ca;
    if (!(element.inductance > 0.0) || !(ca > 0.0) || !(cb > 0.0) || !std::isfinite(ca) || !std::isfinite(cb)) {
        return std::nullopt;
    }
    return TapCapacitors{ca, cb};
}

// A shorted line of impedance zr, `degrees` long at f0, at the LC's resonance:
// X = zr tan(theta), dX/dw = zr theta / (w cos^2 theta), theta scaled to fr.
ElementAtResonance LineAtResonance(const BranchRecord& lc, double zr, double degrees, double f0)
{
    const double fr = ResonanceHz(lc);
    const double wr = TwoPi * fr;
    const double theta = (fr / f0) * degrees * DegToRad;
    const double cosine = std::cos(theta);
    return {std::tan(theta) * zr / wr, zr * theta / (wr * cosine * cosine)};
}

// The shunt resonator record (kind 21 or 22), nodes left to the renumbering.
BranchRecord ResonatorRecord(int32_t kind, const TapCapacitors& tap, double v3, double v4, double qFrequency)
{
    BranchRecord rec = MakeBranch(kind, 0, tap.ca, tap.cb, v3, qFrequency);
    rec.Value4 = v4;
    return rec;
}

// The band-stop ladder of the prototype at the system impedance; the internal-
// impedance field keeps its value.
void BuildBandstopLadder(SPECDAT& s, CIRCUIT* c, double fg)
{
    const double kept = s.InternalImpedance;
    s.InternalImpedance = s.SystemImpedance;
    SynthesizeBandstopLC(c, &s, s.Bandwidth, fg);
    s.InternalImpedance = kept;
}

// Every series parallel-LC becomes its dual, a shunt series-LC, between 90-degree lines
// of the system impedance. A line inverts what lies beyond it, so an end whose arm was
// turned needs the inverted termination z^2 / Z to keep the ladder's response.
void SpaceResonators(CIRCUIT* c, double z, double tag)
{
    BranchRecord line = MakeBranch(BranchKind::TLine, 1, z, SpacingLineDeg, 0.0, c->RefFrequency);
    line.Value6 = tag;
    const Complex zSquared(z * z, 0.0);
    for (int k = c->BranchCount; k >= 1; --k) {
        const BranchRecord& arm = c->Branch[k];
        if (arm.Series == 0 || arm.Kind != BranchKind::PLC) {
            continue;
        }
        const bool last = k == c->BranchCount;
        const bool first = k == 1;
        DualBranches(k, k, c);
        if (last) {
            c->Termination[1] = zSquared / c->Termination[1];
        } else {
            InsertBranch(k, line, c);
        }
        if (first) {
            c->Termination[2] = zSquared / c->Termination[2];
        } else {
            InsertBranch(k - 1, line, c);
        }
    }
}

char FirstElementFor(int order) { return order % 2 == 1 ? 'S' : 'P'; }

enum class OnFailure { KeepGoing, Stop };

// Every series LC of CircuitBlock becomes a shorted line of impedance zr, `degrees`
// long at f0, tapped by two capacitors (kind 22). The line's length and its loss refer
// to f0, the frequency its length is given at.
void LoadLineResonators(const SPECDAT& s, double zr, double degrees, double tag, const char* failure,
                        OnFailure onFailure)
{
    CIRCUIT* c = CircuitBlock;
    const double f0 = s.CenterFrequency;
    for (int k = 1; k <= c->BranchCount; ++k) {
        const BranchRecord& lc = c->Branch[k];
        if (lc.Kind != BranchKind::SLC) {
            continue;
        }
        const auto tap = SolveTap(lc, LineAtResonance(lc, zr, degrees, f0));
        if (!tap) {
            ShowSystemMessage(failure);
            if (onFailure == OnFailure::Stop) {
                break;
            }
            continue;
        }
        c->Branch[k] = ResonatorRecord(BranchKind::NotchStub, *tap, zr, degrees, f0);
        c->Branch[k].Value6 = tag;
    }
    RenumberNodes(c);
}

} // namespace

BranchRecord TransformLcToTappedResonator(const BranchRecord& lc, double lt)
{
    const auto tap = SolveTap(lc, ElementAtResonance{lt, lt});
    if (!tap) {
        ShowSystemMessage(TapTransformErrorMessage);
        return lc;
    }
    return ResonatorRecord(BranchKind::CCL, *tap, lt, 0.0, 0.0);
}

int DesignLcDistributedHybrid(double fg)
{
    SPECDAT& s = *SpecBlock;
    CIRCUIT* c = CircuitBlock;
    if (!LadderOrderAccepted(s)) {
        return 1;
    }
    const double lx = s.DesignType == HybridNotchType ? s.InternalImpedance : 0.0;
    s.FirstElement = FirstElementFor(s.Order);
    BuildBandstopLadder(s, c, fg);
    SpaceResonators(c, s.SystemImpedance, LumpedSpacingTag);
    if (lx != 0.0 && s.DesignType != CapLoadedNotchType) {
        for (int k = 1; k <= c->BranchCount; ++k) {
            if (c->Branch[k].Kind == BranchKind::SLC) {
                c->Branch[k] = TransformLcToTappedResonator(c->Branch[k], lx);
            }
        }
    }
    RenumberNodes(c);
    return 0;
}

int DesignCapLoadedStub(double fg)
{
    if (DesignLcDistributedHybrid(fg) != 0) {
        return 1;
    }
    const SPECDAT& s = *SpecBlock;
    // A resonator that cannot be tapped stays the series LC it was: it still notches
    // where it should.
    LoadLineResonators(s, s.InternalImpedance, s.ResonatorLengthDeg, LoadedLineTag, TapTransformErrorMessage,
                       OnFailure::KeepGoing);
    return 0;
}

int DesignCeramicCoaxBandStop(double fg)
{
    SPECDAT& s = *SpecBlock;
    CIRCUIT* c = CircuitBlock;
    TEMDAT& tem = *TemBlock;
    if (!LadderOrderAccepted(s)) {
        return 1;
    }
    s.ResonatorLengthDeg = CeramicResonatorDeg;
    s.InternalImpedance = s.SystemImpedance;
    s.OutlineResonators = s.Order;
    tem.dielectricConstant = std::fabs(s.CeramicEr);
    s.FirstElement = FirstElementFor(s.Order);
    BuildBandstopLadder(s, c, fg);
    const double zr = CeramicResonatorZFactor / std::sqrt(tem.dielectricConstant);
    s.InternalImpedance = zr;
    SpaceResonators(c, s.SystemImpedance, CeramicSpacingTag);
    LoadLineResonators(s, zr, CeramicResonatorDeg, 0.0, CeramicTransformErrorMessage, OnFailure::Stop);
    return 0;
}

} // namespace corvane
