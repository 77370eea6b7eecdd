#include "synthesis/EqualiserCircuit.h"

#include <cmath>

#include "circuit/BranchEdit.h"
#include "platform/Ui.h"

namespace corvane {

int BuildCircuit(const EqualiserDesign& design, CIRCUIT& target, double refFrequency, double qFrequency)
{
    const std::string refusal = EqualiserRefusal(design);
    if (!refusal.empty()) {
        ShowSystemMessage(refusal);
        return 1;
    }
    const double z0 = design.SystemImpedance;
    target.BranchCount = 0;
    target.HighestNode = 0;
    target.Form = CircuitForm::TwoPort;
    target.NetworkCount = 1;
    target.PortCount = 2;
    target.NetworkInPort[1] = 1;
    target.NetworkOutPort[1] = 2;
    target.Termination[1] = Complex(z0, 0.0);
    target.Termination[2] = Complex(z0, 0.0);
    target.RefFrequency = refFrequency;

    for (int k = 1; k <= design.SectionCount; ++k) {
        BranchRecord b{};
        b.Node1 = 1;
        b.Node2 = 2;
        b.Series = 1;
        b.RefFrequency = qFrequency;
        const double f0 = design.SectionFreq[k];
        const double w0 = EqTwoPi * f0;
        if (design.DesignType == DelayEqualizerType) {
            const double tau = design.SectionValue[k];
            if (design.SectionKind[k] == 2) {
                const double q = SecondOrderQ(f0, tau);
                const double s = PeakScaling(q);
                if (q > 1.0) {
                    const double cb = q * s / (w0 * z0);
                    const double cd = 2.0 * q * s / ((q * q - 1.0) * w0 * z0);
                    b.Kind = BranchKind::AllPass2Hi;
                    b.Value1 = cb * cb / (2.0 * cb + cd);
                    b.Value2 = 2.0 * z0 * s / (w0 * q);
                    b.Value3 = cb * cd / (2.0 * cb + cd);
                    b.Value4 = q * z0 * s / (2.0 * w0);
                } else {
                    const double mm = (1.0 - q * q) / (1.0 + q * q);
                    const double l0 = (1.0 + q * q) * z0 * s / (2.0 * w0 * q);
                    b.Kind = BranchKind::AllPass2Lo;
                    b.Value1 = q * s / (2.0 * w0 * z0);
                    b.Value2 = 2.0 * (1.0 + mm) * l0;
                    b.Value3 = 2.0 * s / (q * w0 * z0);
                    b.Value4 = (1.0 - mm) * l0 / 2.0;
                }
            } else {
                const double a = FirstOrderPole(tau, w0);
                b.Kind = BranchKind::AllPass1;
                b.Value1 = 2.0 / (a * z0);
                b.Value2 = 2.0 * z0 / a;
            }
        } else {
            const AmplitudeElements e = AmplitudeParameters(design, k);
            const double l1 = z0 * (e.a - 1.0) / (e.we * (e.r * e.r - 1.0) * std::sqrt(e.a));
            const double c1 = 1.0 / (w0 * w0 * l1);
            const double r1 = z0 * (e.a - 1.0);
            // The dual of the series arm about Z0, so that the shunt and the
            // constant-resistance sections pass what the series section passes.
            const double l2 = z0 * z0 * c1;
            const double c2 = l1 / (z0 * z0);
            const double r2 = z0 / (e.a - 1.0);
            switch (design.SectionKind[k]) {
            case EqAmpKind::Series:
                b.Kind = BranchKind::AmpSeries;
                b.Value1 = c1 / 2.0;
                b.Value2 = 2.0 * l1;
                b.Value3 = 2.0 * r1;
                break;
            case EqAmpKind::Shunt:
                b.Kind = BranchKind::AmpShunt;
                b.Value1 = 2.0 * c2;
                b.Value2 = l2 / 2.0;
                b.Value3 = r2 / 2.0;
                break;
            default:
                b.Kind = BranchKind::AmpCombo;
                b.Value1 = c1;
                b.Value2 = l1;
                b.Value3 = r1;
                b.Value4 = c2;
                b.Value5 = l2;
                b.Value6 = r2;
                b.Value7 = z0;
                break;
            }
        }
        InsertBranch(target.BranchCount, b, &target);
    }
    target.PortNode[0] = 2;
    target.PortNode[1] = 1;
    target.PortNode[2] = target.HighestNode;
    return 0;
}

SectionMove MoveOfPart(const EqualiserDesign& design, int k, const UnbuildablePart& part)
{
    if (design.DesignType == DelayEqualizerType) {
        const double tau = design.SectionValue[k];
        if (design.SectionKind[k] == 2) {
            // Near the least delay every part shrinks with the frequency scaling, which
            // a longer delay mends; past Q = 1 a long delay's bridge coil and arm
            // capacitors shrink and its bridge capacitor and shunt coil grow, which a
            // shorter one mends.
            return {SecondOrderQ(design.SectionFreq[k], tau) > 1.0 ? -1 : +1, 0};
        }
        // Both parts of a first-order section grow with its delay.
        const bool smaller = part.fault == PartFault::LargeReactance && !part.capacitor;
        return {smaller ? -1 : +1, 0};
    }
    // The series resonator's reactance at its resonance over Z0 (the shunt arm's is its
    // inverse), which grows with the level and falls with the bandwidth: beyond 1 the
    // parts refused are the series arm's large ones and the shunt arm's small ones,
    // which a smaller ratio mends; below 1 the duals.
    const AmplitudeElements e = AmplitudeParameters(design, k);
    const double level = (e.a - 1.0) / std::sqrt(e.a);
    const double width = (e.w0 / e.we) / (e.r * e.r - 1.0);
    const bool bandwidthFirst = std::fabs(std::log(width)) > std::fabs(std::log(level));
    return level * width > 1.0 ? SectionMove{-1, +1, bandwidthFirst} : SectionMove{+1, -1, bandwidthFirst};
}

} // namespace corvane
