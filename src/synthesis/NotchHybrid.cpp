#include "synthesis/NotchResonators.h"

#include <optional>

#include "platform/Ui.h"
#include "synthesis/LadderSynthesis.h"
#include "synthesis/NotchTaps.h"
#include "synthesis/NotchTuning.h"
#include "synthesis/TemNetworkParts.h"

namespace corvane {

namespace {

using namespace notch;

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

} // namespace

notch::ResonatorPlan notch::HybridPlan(const SPECDAT& s)
{
    ResonatorPlan plan;
    plan.lx = s.DesignType == HybridNotchType ? s.InternalImpedance : 0.0;
    if (plan.lx != 0.0) {
        plan.element = ResonatorPlan::Element::Inductor;
        plan.failure = HybridUnbuildableMessage;
        plan.keepUntapped = true; // the LC still notches where it should
    }
    return plan;
}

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
    const CircuitKeeper before;
    const ResonatorPlan plan = HybridPlan(s);
    s.FirstElement = FirstElementFor(s.Order);
    if (!BuildSpacedNotch(s, fg, LumpedSpacingTag, plan)) {
        return before.Failed();
    }
    return 0;
}

} // namespace corvane
