#include "synthesis/NotchTaps.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "circuit/BranchEdit.h"
#include "circuit/BranchTransforms.h"
#include "design/BuildablePart.h"
#include "synthesis/BandstopLC.h"
#include "synthesis/TemNetworkParts.h"

namespace corvane::notch {

namespace {

constexpr double SpacingLineDeg = 90.0;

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
    // dX/dw at f.
    double Slope(double f) const
    {
        if (zr == 0.0) {
            return lx;
        }
        const double c = std::cos(degrees * DegToRad * f / f0);
        return zr * degrees * DegToRad / (TwoPi * f0 * c * c);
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

BranchRecord AdjustedLc(const BranchRecord& lc, const LcMove& move)
{
    const double wr = TwoPi * ResonanceHz(lc) * (1.0 + move.shift);
    BranchRecord moved = lc;
    moved.Value2 = lc.Value2 * (1.0 + move.slope);
    moved.Value1 = 1.0 / (wr * wr * moved.Value2);
    return moved;
}

bool PositiveFinite(double v) { return std::isfinite(v) && v > 0.0; }

// The construction's own quadratic for the tap of lt on the LC at the upper edge f2:
// Ca^2 + b Ca + c = 0, Cx resonating lt at the LC's resonance.
struct OwnQuadratic {
    double cx, b, d;
};

OwnQuadratic OwnQuadraticOf(const BranchRecord& lc, double lt, double f2)
{
    const double wr = TwoPi * ResonanceHz(lc);
    const double wh = TwoPi * f2;
    const double cx = 1.0 / (wr * wr * lt);
    const double b = 1.0 / (lt * wh * wh) - cx;
    const double c = -cx / (lc.Value2 * wh * wh);
    return {cx, b, b * b - 4.0 * c};
}

// The construction's own tap: Cx resonates lt at the LC's resonance and Ca in series
// with Cx - Ca across lt has the LC's reactance at the upper edge f2.
std::optional<TapCapacitors> SolveUpperEdgeTap(const BranchRecord& lc, double lt, double f2)
{
    if (!OwnQuadraticHasRoot(lc, lt, f2)) {
        return std::nullopt;
    }
    const OwnQuadratic q = OwnQuadraticOf(lc, lt, f2);
    const double ca = 0.5 * (-q.b + std::sqrt(q.d));
    const double cb = q.cx - ca;
    if (!PositiveFinite(ca) || !PositiveFinite(cb)) {
        return std::nullopt;
    }
    return TapCapacitors{ca, cb};
}

std::optional<TapCapacitors> TapFor(const BranchRecord& lc, const TapElement& element, const ResonatorPlan& plan)
{
    if (plan.rule == ResonatorPlan::Rule::Secant) {
        return SolveSecantTap(lc, element, plan.f1, plan.f2);
    }
    const double fr = ResonanceHz(lc);
    return SolveUpperEdgeTap(lc, element.Reactance(fr) / (TwoPi * fr), plan.f2);
}

// Every value of the tap and its element one can make at the LC's resonance.
bool Realisable(const BranchRecord& lc, const TapCapacitors& tap, const TapElement& element, const ResonatorPlan& plan)
{
    const double fr = ResonanceHz(lc);
    const double wr = TwoPi * fr;
    const auto above = [&](double ohms) { return std::isfinite(ohms) && ohms >= plan.floorOhms; };
    return above(1.0 / (wr * tap.ca)) && above(1.0 / (wr * tap.cb)) && above(element.Reactance(fr)) &&
           (element.zr == 0.0 || above(element.zr));
}

// A resonator's reactance slope parameter, (w/2) dX/dw at its resonance, is held within
// this factor either way of the series LC the band-stop ladder gives it: Zsys / (g w) for
// a shunt arm of the ladder, Z^2 / (Zsys g w) for a series arm turned into a shunt one
// between two lines of impedance Z (g the prototype's element, w the stop band's relative
// width at the prototype's unit edge). A resonator far steeper is a notch a few kilohertz
// wide of femtofarads and millihenries, one far flatter takes the whole pass band:
// neither is a part of the asked notch.
constexpr double SlopeBoundFactor = 10.0;

// (w/2) dX/dw of a series LC at its resonance: w0 L.
double SlopeOhms(const BranchRecord& lc) { return TwoPi * ResonanceHz(lc) * lc.Value2; }

// (w/2) dX/dw at fr of Ca in series with Cb across the element: with the element's X_e
// beside Cb, X = X_e / (1 - w Cb X_e) - 1 / (w Ca), in closed form (a pole beside the
// resonance leaves no room for a difference quotient).
double TappedSlopeOhms(const TapCapacitors& tap, const TapElement& element, double fr)
{
    const double w = TwoPi * fr;
    const double xe = element.Reactance(fr);
    const double d = 1.0 - w * tap.cb * xe;
    const double slope = (element.Slope(fr) + tap.cb * xe * xe) / (d * d) + 1.0 / (w * w * tap.ca);
    return 0.5 * w * slope;
}

// Held a thousandth inside the factor: the tuner drives a slope onto the bound, where the
// same slope read another way (a difference quotient, the prototype's elements from their
// closed forms) must still find it within.
bool WithinSlopeBound(double slope, const BranchRecord& ladderLc)
{
    constexpr double Inside = 0.999;
    const double factor = Inside * SlopeBoundFactor;
    const double bound = SlopeOhms(ladderLc);
    return slope >= bound / factor && slope <= bound * factor;
}

// The resonator standing for the ladder's LC moved to lc, or nothing when its tap has no
// positive pair, needs a value no part has or leaves the slope bound.
std::optional<BranchRecord> ResonatorFor(const BranchRecord& lc, const BranchRecord& ladderLc,
                                         const ResonatorPlan& plan)
{
    if (!PositiveFinite(lc.Value1) || !PositiveFinite(lc.Value2)) {
        return std::nullopt;
    }
    if (plan.element == ResonatorPlan::Element::None) {
        return WithinSlopeBound(SlopeOhms(lc), ladderLc) ? std::optional<BranchRecord>(lc) : std::nullopt;
    }
    const bool line = plan.element == ResonatorPlan::Element::Line;
    const TapElement element = line ? TapElement{0.0, plan.zr, plan.degrees, plan.f0} : TapElement{plan.lx, 0.0, 0.0, 0.0};
    const auto tap = TapFor(lc, element, plan);
    if (!tap || !Realisable(lc, *tap, element, plan) ||
        !WithinSlopeBound(TappedSlopeOhms(*tap, element, ResonanceHz(lc)), ladderLc)) {
        return std::nullopt;
    }
    if (!line) {
        return ResonatorRecord(BranchKind::CCL, *tap, plan.lx, 0.0, 0.0);
    }
    BranchRecord rec = ResonatorRecord(BranchKind::NotchStub, *tap, plan.zr, plan.degrees, plan.f0);
    rec.Value6 = plan.tag;
    return rec;
}

// Whether the construction's own quadratic taps the ladder's LC with the plan's element
// in parts that can be built.
bool OwnQuadraticTaps(const BranchRecord& ladderLc, const ResonatorPlan& plan)
{
    return ResonatorFor(ladderLc, ladderLc, WithRule(plan, ResonatorPlan::Rule::UpperEdge)).has_value();
}

} // namespace

bool OwnQuadraticHasRoot(const BranchRecord& lc, double lt, double f2)
{
    return lt > 0.0 && OwnQuadraticOf(lc, lt, f2).d > 0.0;
}

double ResonanceHz(const BranchRecord& lc) { return 1.0 / (TwoPi * std::sqrt(lc.Value2 * lc.Value1)); }

BranchRecord ResonatorRecord(int32_t kind, const TapCapacitors& tap, double v3, double v4, double qFrequency)
{
    BranchRecord rec = MakeBranch(kind, 0, tap.ca, tap.cb, v3, qFrequency);
    rec.Value4 = v4;
    return rec;
}

void BuildBandstopLadder(SPECDAT& s, CIRCUIT* c, double fg)
{
    const double kept = s.InternalImpedance;
    s.InternalImpedance = s.SystemImpedance;
    SynthesizeBandstopLC(c, &s, s.Bandwidth, fg);
    s.InternalImpedance = kept;
}

void SpaceResonators(CIRCUIT* c, double tag, int stepAt)
{
    const double first = c->Termination[2].real();
    const double last = c->Termination[1].real();
    const auto levelAfter = [&](int k) { return k < stepAt ? first : last; }; // line behind arm k
    for (int k = c->BranchCount; k >= 1; --k) {
        const BranchRecord& arm = c->Branch[k];
        if (arm.Series == 0 || arm.Kind != BranchKind::PLC) {
            continue;
        }
        const double z = levelAfter(k);
        BranchRecord line = MakeBranch(BranchKind::TLine, 1, z, SpacingLineDeg, 0.0, c->RefFrequency);
        line.Value6 = tag;
        DualBranches(k, k, c); // against the first end's impedance
        const double scale = (z / first) * (z / first);
        c->Branch[k].Value1 /= scale;
        c->Branch[k].Value2 *= scale;
        if (k != c->BranchCount) {
            InsertBranch(k, line, c);
        }
        if (k != 1) {
            InsertBranch(k - 1, line, c);
        }
    }
}

bool SpacingLinesBuild(const CIRCUIT& ladder, double tag, int stepAt, double zsys)
{
    *CircuitBlock = ladder;
    SpaceResonators(CircuitBlock, tag, stepAt);
    const std::vector<UnbuildablePart> parts = UnbuildableParts(*CircuitBlock, zsys);
    return std::none_of(parts.begin(), parts.end(), [](const UnbuildablePart& p) {
        return p.fault == PartFault::LowLine || p.fault == PartFault::HighLine;
    });
}

std::vector<int> ShuntArms(const CIRCUIT& ladder)
{
    std::vector<int> arms;
    for (int k = 1; k <= ladder.BranchCount; ++k) {
        if (ladder.Branch[k].Series == 0) {
            arms.push_back(k);
        }
    }
    return arms;
}

bool EqualEnds(const CIRCUIT& c)
{
    const double first = c.Termination[2].real();
    const double last = c.Termination[1].real();
    return std::fabs(first - last) <= 1e-9 * std::max(first, last);
}

char FirstElementFor(int order) { return order % 2 == 1 ? 'S' : 'P'; }

ResonatorPlan WithRule(ResonatorPlan plan, ResonatorPlan::Rule rule)
{
    plan.rule = rule;
    return plan;
}

ResonatorPlan WithBand(ResonatorPlan plan, const SPECDAT& s)
{
    plan.f1 = s.CenterFrequency - s.Bandwidth / 2.0;
    plan.f2 = s.CenterFrequency + s.Bandwidth / 2.0;
    constexpr double PartFloor = 1e-6;
    plan.floorOhms = PartFloor * s.SystemImpedance;
    return plan;
}

std::optional<BranchRecord> BuiltResonator(const BranchRecord& ladderLc, const LcMove& move, const ResonatorPlan& plan,
                                           bool& untapped)
{
    untapped = false;
    if (auto resonator = ResonatorFor(AdjustedLc(ladderLc, move), ladderLc, plan)) {
        return resonator;
    }
    if (plan.keepUntapped && !OwnQuadraticTaps(ladderLc, plan)) {
        untapped = true;
        const BranchRecord lc = AdjustedLc(ladderLc, move);
        return WithinSlopeBound(SlopeOhms(lc), ladderLc) ? std::optional<BranchRecord>(lc) : std::nullopt;
    }
    return std::nullopt;
}

bool RebuildResonators(const CIRCUIT& spaced, const ResonatorPlan& plan, std::span<const LcMove> moves)
{
    CIRCUIT* c = CircuitBlock;
    *c = spaced;
    std::size_t resonator = 0;
    for (int k = 1; k <= c->BranchCount; ++k) {
        if (c->Branch[k].Kind != BranchKind::SLC) {
            continue;
        }
        const LcMove& move = moves[std::min(resonator++, moves.size() - 1)];
        bool untapped = false;
        const auto built = BuiltResonator(spaced.Branch[k], move, plan, untapped);
        if (!built) {
            return false;
        }
        c->Branch[k] = *built;
    }
    RenumberNodes(c);
    return true;
}

std::unique_ptr<CIRCUIT> OwnConstruction(const SPECDAT& s, const CIRCUIT& ladder, const ResonatorPlan& plan,
                                         double tag)
{
    *CircuitBlock = ladder;
    SpaceResonators(CircuitBlock, tag, ladder.BranchCount + 1);
    const double g = s.TerminationRatio == 1.0 ? s.GValue[0] : s.GValue[s.Order + 1];
    CircuitBlock->Termination[1] = Complex(s.SystemImpedance * g, 0.0);
    CircuitBlock->Termination[2] = Complex(s.SystemImpedance * s.GValue[0], 0.0);
    RenumberNodes(CircuitBlock);
    const auto spaced = std::make_unique<CIRCUIT>(*CircuitBlock);
    const LcMove none;
    if (!RebuildResonators(*spaced, WithRule(plan, ResonatorPlan::Rule::UpperEdge), std::span(&none, 1))) {
        return nullptr;
    }
    return std::make_unique<CIRCUIT>(*CircuitBlock);
}

} // namespace corvane::notch
