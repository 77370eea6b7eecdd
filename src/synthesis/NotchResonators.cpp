#include "synthesis/NotchResonators.h"

#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "circuit/BranchEdit.h"
#include "circuit/BranchTransforms.h"
#include "platform/Ui.h"
#include "design/TemBlock.h"
#include "synthesis/BandstopLC.h"
#include "synthesis/LadderSynthesis.h"
#include "synthesis/ResponseTuner.h"
#include "synthesis/TemNetworkParts.h"

namespace corvane {

namespace {

constexpr int HybridNotchType = 29;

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

// The element a tap is built around, by its reactance X(f) (ohms): an inductor lx, or
// a shorted line of impedance zr that is `degrees` long at f0.
struct TapElement {
    double lx = 0.0;
    double zr = 0.0;
    double degrees = 0.0;
    double f0 = 0.0;
    double Reactance(double f) const
    {
        if (zr == 0.0) {
            return TwoPi * f * lx;
        }
        return zr * std::tan(degrees * DegToRad * f / f0);
    }
};

// Ca and Cb that resonate the tapped element where the LC resonates and give it the
// LC's rise of reactance from band edge f1 to f2, which with the resonance decides the
// stop band's edges (a match of the slope at resonance alone leaves the tap's own
// parallel resonance, above the band, to pull the edges down by up to a fifth of the
// width). With a = 1/Ca, b = Cb and T(b) = X / (1 - w b X) the reactance of the element
// beside Cb, the branch has T(b) - a / w: resonance gives a = wr T(wr, b), which leaves
// one equation in b rising from below zero at b = 0 (when the element's reactance
// spreads less between the edges than the LC's) to infinity where Cb resonates the
// element at f2. No root there: no tap.
std::optional<TapCapacitors> SolveSecantTap(const BranchRecord& lc, const TapElement& element, double f1, double f2)
{
    const double fr = ResonanceHz(lc);
    const double w1 = TwoPi * f1;
    const double w2 = TwoPi * f2;
    const double wr = TwoPi * fr;
    const double rise = (w2 - w1) * lc.Value2 + (1.0 / w1 - 1.0 / w2) / lc.Value1;
    const double e1 = element.Reactance(f1);
    const double e2 = element.Reactance(f2);
    const double er = element.Reactance(fr);
    if (!(e1 > 0.0) || !(e2 > 0.0) || !(er > 0.0) || !std::isfinite(e2) || !(f2 > fr && fr > f1)) {
        return std::nullopt;
    }
    const auto beside = [](double w, double e, double b) { return e / (1.0 - w * b * e); };
    const auto mismatch = [&](double b) {
        const double a = wr * beside(wr, er, b);
        return (beside(w2, e2, b) - a / w2) - (beside(w1, e1, b) - a / w1) - rise;
    };
    double low = 0.0;
    double high = 1.0 / (w2 * e2);
    if (!(mismatch(low) < 0.0)) {
        return std::nullopt;
    }
    constexpr int Halvings = 200;
    for (int i = 0; i < Halvings && high - low > 1e-15 * high; ++i) {
        const double mid = 0.5 * (low + high);
        (mismatch(mid) < 0.0 ? low : high) = mid;
    }
    const double cb = 0.5 * (low + high);
    const double ca = 1.0 / (wr * beside(wr, er, cb));
    if (!(ca > 0.0) || !(cb > 0.0) || !std::isfinite(ca) || !std::isfinite(cb)) {
        return std::nullopt;
    }
    return TapCapacitors{ca, cb};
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

// What each series LC of the spaced ladder becomes: itself, a tapped inductor (kind
// 21) or a tapped shorted line `degrees` long at f0 (kind 22).
struct ResonatorPlan {
    enum class Element { None, Inductor, Line };
    Element element = Element::None;
    double lx = 0.0;      // H
    double zr = 0.0;      // ohms
    double degrees = 0.0; // at f0
    double f0 = 0.0;
    double f1 = 0.0, f2 = 0.0; // the stop band's edges, Hz
    double tag = 0.0;     // sixth value of a line resonator
    // A resonator without a tap: shown, then the design refused (lines) or the LC kept.
    const char* failure = nullptr;
    bool keepUntapped = false;
};

// The LC with its resonance moved by the factor 1 + shift and its reactance slope by
// 1 + slope.
BranchRecord AdjustedLc(const BranchRecord& lc, double shift, double slope)
{
    const double wr = TwoPi * ResonanceHz(lc) * (1.0 + shift);
    BranchRecord moved = lc;
    moved.Value2 = lc.Value2 * (1.0 + slope);
    moved.Value1 = 1.0 / (wr * wr * moved.Value2);
    return moved;
}

bool PositiveFinite(double v) { return std::isfinite(v) && v > 0.0; }

// The resonator standing for one LC, or nothing when its tap has no positive pair.
std::optional<BranchRecord> ResonatorFor(const BranchRecord& lc, const ResonatorPlan& plan)
{
    if (!PositiveFinite(lc.Value1) || !PositiveFinite(lc.Value2)) {
        return std::nullopt;
    }
    switch (plan.element) {
    case ResonatorPlan::Element::None:
        return lc;
    case ResonatorPlan::Element::Inductor: {
        const auto tap = SolveSecantTap(lc, TapElement{plan.lx, 0.0, 0.0, 0.0}, plan.f1, plan.f2);
        if (!tap) {
            return std::nullopt;
        }
        return ResonatorRecord(BranchKind::CCL, *tap, plan.lx, 0.0, 0.0);
    }
    case ResonatorPlan::Element::Line: {
        const auto tap = SolveSecantTap(lc, TapElement{0.0, plan.zr, plan.degrees, plan.f0}, plan.f1, plan.f2);
        if (!tap) {
            return std::nullopt;
        }
        BranchRecord rec = ResonatorRecord(BranchKind::NotchStub, *tap, plan.zr, plan.degrees, plan.f0);
        rec.Value6 = plan.tag;
        return rec;
    }
    }
    return std::nullopt;
}

// CircuitBlock := the spaced ladder with every series LC, adjusted by shift and slope,
// rebuilt by the plan. A resonator without a tap shows the plan's failure when `report`
// and stays the LC (keepUntapped) or fails the rebuild: false.
bool RebuildResonators(const CIRCUIT& spaced, const ResonatorPlan& plan, double shift, double slope, bool report)
{
    CIRCUIT* c = CircuitBlock;
    *c = spaced;
    for (int k = 1; k <= c->BranchCount; ++k) {
        if (c->Branch[k].Kind != BranchKind::SLC) {
            continue;
        }
        const BranchRecord lc = AdjustedLc(c->Branch[k], shift, slope);
        if (const auto resonator = ResonatorFor(lc, plan)) {
            c->Branch[k] = *resonator;
            continue;
        }
        if (report && plan.failure != nullptr) {
            ShowSystemMessage(plan.failure);
        }
        if (!plan.keepUntapped) {
            return false;
        }
        c->Branch[k] = lc;
    }
    RenumberNodes(c);
    return true;
}

// Coming out of the stop band from fg towards `side`, where the loss of CircuitBlock
// first falls below levelDb (refined on the solver); 0 when not within `reach` Hz.
double StopBandEdge(double fg, double side, double reach, double levelDb)
{
    constexpr int Steps = 400;
    constexpr int Halvings = 48;
    double inside = fg;
    for (int k = 1; k <= Steps; ++k) {
        const double f = fg + side * reach * k / Steps;
        const double loss = LosslessLossDb(f);
        if (!std::isfinite(loss)) {
            return 0.0;
        }
        if (loss < levelDb) {
            double outside = f;
            for (int i = 0; i < Halvings; ++i) {
                const double mid = 0.5 * (inside + outside);
                (LosslessLossDb(mid) < levelDb ? outside : inside) = mid;
            }
            return 0.5 * (inside + outside);
        }
        inside = f;
    }
    return 0.0;
}

// The resonators match the LC ladder's only at their resonance, and the spacing lines
// are quarter waves only at fg: across a stop band of a few per cent the edges move by
// up to a fifth of its width. One common move of every resonator's resonance and slope
// puts the edges back where the LC ladder has them, at f0 -+ B/2 on levelDb.
void TuneStopBandEdges(const CIRCUIT& spaced, const ResonatorPlan& plan, const SPECDAT& s, double fg, double levelDb)
{
    constexpr double EdgeTolerance = 0.02; // of the width; the tuner aims at a tenth of it
    const double width = s.Bandwidth;
    const double f1 = s.CenterFrequency - width / 2.0;
    const double f2 = s.CenterFrequency + width / 2.0;
    std::vector<double> x{0.0, 0.0};
    const Residuals edges = [&](std::span<const double> v, std::span<double> r) {
        if (!RebuildResonators(spaced, plan, v[0], v[1], false)) {
            return false;
        }
        const double lower = StopBandEdge(fg, -1.0, 3.0 * width, levelDb);
        const double upper = StopBandEdge(fg, 1.0, 3.0 * width, levelDb);
        if (lower == 0.0 || upper == 0.0) {
            return false;
        }
        r[0] = (lower - f1) / (EdgeTolerance * width);
        r[1] = (upper - f2) / (EdgeTolerance * width);
        return true;
    };
    TuneUnknowns(x, 2, edges);
}

// The band-stop ladder of the prototype, spaced by lines, its resonators rebuilt by the
// plan and tuned to the ladder's edges. False after the plan's message.
bool BuildSpacedNotch(SPECDAT& s, double fg, double spacingTag, ResonatorPlan plan)
{
    plan.f1 = s.CenterFrequency - s.Bandwidth / 2.0;
    plan.f2 = s.CenterFrequency + s.Bandwidth / 2.0;
    CIRCUIT* c = CircuitBlock;
    BuildBandstopLadder(s, c, fg);
    // The lumped ladder is the asked response: its loss at the asked edge is the level
    // the built notch must cross there.
    const double levelDb = LosslessLossDb(s.CenterFrequency + s.Bandwidth / 2.0);
    SpaceResonators(c, s.SystemImpedance, spacingTag);
    RenumberNodes(c);
    const auto spaced = std::make_unique<CIRCUIT>(*c);
    if (!RebuildResonators(*spaced, plan, 0.0, 0.0, true)) {
        return false;
    }
    // The spaced LC ladder itself is left as it is built: exact with ideal
    // inverters, its lines' dispersion is its one error.
    if (plan.element != ResonatorPlan::Element::None && std::isfinite(levelDb)) {
        TuneStopBandEdges(*spaced, plan, s, fg, levelDb);
    }
    return true;
}

// Half a notch of line resonators is not the filter that was asked: a design that
// fails puts the circuit back as it was.
class CircuitKeeper {
public:
    CircuitKeeper() : kept_(std::make_unique<CIRCUIT>(*CircuitBlock)) {}
    int Failed() const
    {
        *CircuitBlock = *kept_;
        return 1;
    }

private:
    std::unique_ptr<CIRCUIT> kept_;
};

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
    if (!LadderOrderAccepted(s)) {
        return 1;
    }
    ResonatorPlan plan;
    plan.lx = s.DesignType == HybridNotchType ? s.InternalImpedance : 0.0;
    if (plan.lx != 0.0) {
        plan.element = ResonatorPlan::Element::Inductor;
        plan.failure = TapTransformErrorMessage;
        plan.keepUntapped = true; // the LC still notches where it should
    }
    s.FirstElement = FirstElementFor(s.Order);
    BuildSpacedNotch(s, fg, LumpedSpacingTag, plan);
    return 0;
}

int DesignCapLoadedStub(double fg)
{
    SPECDAT& s = *SpecBlock;
    if (!LadderOrderAccepted(s)) {
        return 1;
    }
    const CircuitKeeper before;
    ResonatorPlan plan;
    plan.element = ResonatorPlan::Element::Line;
    plan.zr = s.InternalImpedance;
    plan.degrees = s.ResonatorLengthDeg;
    plan.f0 = s.CenterFrequency;
    plan.tag = LoadedLineTag;
    plan.failure = TapTransformErrorMessage;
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
    ResonatorPlan plan;
    plan.element = ResonatorPlan::Element::Line;
    plan.zr = CeramicResonatorZFactor / std::sqrt(tem.dielectricConstant);
    plan.degrees = CeramicResonatorDeg;
    plan.f0 = s.CenterFrequency;
    plan.failure = CeramicTransformErrorMessage;
    if (!BuildSpacedNotch(s, fg, CeramicSpacingTag, plan)) {
        return before.Failed();
    }
    s.InternalImpedance = plan.zr;
    return 0;
}

} // namespace corvane
