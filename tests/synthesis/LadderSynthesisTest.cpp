// Low-pass and high-pass LC ladders: record layout, terminations, and the swept
// response against the closed-form Chebyshev and Butterworth responses.

#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "prototype/Prototype.h"
#include "support/DesignState.h"
#include "support/LadderCascade.h"
#include "synthesis/LadderSynthesis.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

constexpr double Zint = 50.0;
constexpr double Fc = 100e6;
// With these figures a unit g-value scales to 1 / (Wc Zint) = 31.83 pF as a capacitor and Zint /
// Wc = 79.58 nH as an inductor, so g = 1.5963 becomes about 50.8 pF.
const double Wc = 2 * std::numbers::pi * Fc;
// The builders take 2 pi as a ten-digit literal: 1e-9 relative covers it.
constexpr double Rel = 1e-9;

class LadderSynthesisTest : public DesignStateTest {
protected:
    // The vector runs from g(0) to g(N+1), hence five entries mean order 3. GValueZero is not
    // touched, so values for transmission zeros are set separately and stay in force through later
    // calls in the same test.
    void SetPrototype(const std::vector<double>& g, char letter, int transferType = TransferChebyshev)
    {
        SpecBlock->Order = static_cast<int>(g.size()) - 2;
        for (size_t i = 0; i < g.size(); ++i)
            SpecBlock->GValue[i] = g[i];
        // The letter fixes the kind of the highest-numbered branch, 'P' shunt and 'S' series, and
        // the others alternate back from it. For odd orders branch 1 has the same kind; for even
        // orders it has the opposite one.
        SpecBlock->FirstElement = letter;
        SpecBlock->InternalImpedance = Zint;
        SpecBlock->TransferType = transferType;
    }
    const BranchRecord& B(int k) const { return CircuitBlock->Branch[k]; }
};

// The tolerance scales with the expected value and shrinks to nothing at zero, so entries expected
// to be zero are compared with EXPECT_EQ instead.
void ExpectRelNear(double actual, double expected) { EXPECT_NEAR(actual, expected, std::fabs(expected) * Rel); }

TEST_F(LadderSynthesisTest, LowpassShuntFirstOddOrder)
{
    SetPrototype({1, 1.5963, 1.0967, 1.5963, 1.3}, 'P');
    // A stale count goes in beforehand: the builder has to start again from branch 1, not append
    // to what is there.
    CircuitBlock->BranchCount = 7;
    SynthesizeLowpassLadder(CircuitBlock, SpecBlock, Fc);
    ASSERT_EQ(CircuitBlock->BranchCount, 3);
    EXPECT_EQ(CircuitBlock->HighestNode, 2);
    const int kinds[] = {BranchKind::C, BranchKind::L, BranchKind::C};
    // Only a series branch moves on to a new node; shunt branches go from the current node to
    // ground, node 0. One series element therefore gives HighestNode 2, and the two in the order 4
    // ladders give 3.
    const int nodes[][2] = {{1, 0}, {1, 2}, {2, 0}};
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(B(k).Kind, kinds[k - 1]);
        EXPECT_EQ(B(k).Node1, nodes[k - 1][0]);
        EXPECT_EQ(B(k).Node2, nodes[k - 1][1]);
        EXPECT_EQ(B(k).Series, k == 2 ? 1 : 0);
        EXPECT_EQ(B(k).Node3, 0);
        EXPECT_EQ(B(k).Node4, 0);
        EXPECT_EQ(B(k).Value2, 0.0);
        EXPECT_EQ(B(k).Value3 + B(k).Value4 + B(k).Value5 + B(k).Value6 + B(k).Value7, 0.0);
        EXPECT_EQ(B(k).RefFrequency, Fc);
        EXPECT_EQ(B(k).LineQ, 0.0);
    }
    ExpectRelNear(B(1).Value1, 1.5963 / (Wc * Zint));
    ExpectRelNear(B(2).Value1, 1.0967 * Zint / Wc);
    EXPECT_EQ(CircuitBlock->Termination[2], Complex(Zint, 0));
    EXPECT_EQ(CircuitBlock->Termination[1], Complex(Zint * 1.3, 0));
    EXPECT_EQ(CircuitBlock->RefFrequency, Fc);
}

TEST_F(LadderSynthesisTest, EvenOrderTerminationFollowsTheLastElement)
{
    // With g(N+1) = 1.3554 the two possible readings are far apart: 50 * 1.3554 = 67.77 ohm when
    // it acts as a resistance, after a shunt last element, and 50 / 1.3554 = 36.89 ohm when it
    // acts as a conductance, after a series one.
    const std::vector<double> g = {1, 1.1088, 1.3062, 1.7704, 0.8181, 1.3554};
    SetPrototype(g, 'P');
    SynthesizeLowpassLadder(CircuitBlock, SpecBlock, Fc);
    EXPECT_EQ(B(1).Series, 1);
    EXPECT_EQ(B(4).Series, 0);
    EXPECT_EQ(CircuitBlock->HighestNode, 3);
    EXPECT_EQ(CircuitBlock->Termination[1], Complex(Zint * 1.3554, 0));

    SetPrototype(g, 'S');
    SynthesizeLowpassLadder(CircuitBlock, SpecBlock, Fc);
    EXPECT_EQ(B(1).Series, 0);
    EXPECT_EQ(B(4).Series, 1);
    EXPECT_EQ(B(4).Kind, BranchKind::L);
    EXPECT_EQ(CircuitBlock->Termination[1], Complex(Zint / 1.3554, 0));

    // Elliptic and pole-placed prototypes state g(N+1) the other way round.
    SetPrototype(g, 'P', TransferElliptic);
    SynthesizeLowpassLadder(CircuitBlock, SpecBlock, Fc);
    EXPECT_EQ(CircuitBlock->Termination[1], Complex(Zint / 1.3554, 0));
    // The opposite letter and the high-pass builder are used here, so the reversed rule is checked
    // in both directions and in both builders.
    SetPrototype(g, 'S', TransferPolePlaced);
    SynthesizeHighpassLadder(CircuitBlock, SpecBlock, Fc);
    EXPECT_EQ(CircuitBlock->Termination[1], Complex(Zint * 1.3554, 0));
}

TEST_F(LadderSynthesisTest, ElementsWithTransmissionZeros)
{
    SetPrototype({1, 1.31702, 1.29661, 1.31702, 1}, 'P', TransferElliptic);
    // A nonzero second value turns a series inductor into a parallel tank and a shunt capacitor
    // into a series resonator, each blocking transmission at its resonance. Branch 2 resonates at
    // 1 / sqrt(1.29661 * 0.18054) = 2.0669 times Fc. In both kinds Value1 is the capacitor and
    // Value2 the inductor.
    SpecBlock->GValueZero[2] = 0.18054;
    SpecBlock->GValueZero[3] = 0.25;
    SynthesizeLowpassLadder(CircuitBlock, SpecBlock, Fc);
    EXPECT_EQ(B(1).Kind, BranchKind::C);
    EXPECT_EQ(B(2).Kind, BranchKind::PLC);
    ExpectRelNear(B(2).Value1, 0.18054 / (Wc * Zint));
    ExpectRelNear(B(2).Value2, 1.29661 * Zint / Wc);
    EXPECT_EQ(B(3).Kind, BranchKind::SLC);
    ExpectRelNear(B(3).Value1, 1.31702 / (Wc * Zint));
    ExpectRelNear(B(3).Value2, 0.25 * Zint / Wc);

    // The same prototype goes through the high-pass mapping, where an inductor g becomes a
    // capacitor 1 / (Wc Zint g) and a capacitor g becomes an inductor Zint / (Wc g). The kinds of
    // the resonators stay, but the main g-value and the second value swap places between Value1
    // and Value2.
    SynthesizeHighpassLadder(CircuitBlock, SpecBlock, Fc);
    EXPECT_EQ(B(1).Kind, BranchKind::L);
    ExpectRelNear(B(1).Value1, Zint / (Wc * 1.31702));
    EXPECT_EQ(B(2).Kind, BranchKind::PLC);
    ExpectRelNear(B(2).Value1, 1 / (Wc * Zint * 1.29661));
    ExpectRelNear(B(2).Value2, Zint / (Wc * 0.18054));
    EXPECT_EQ(B(3).Kind, BranchKind::SLC);
    ExpectRelNear(B(3).Value1, 1 / (Wc * Zint * 0.25));
    ExpectRelNear(B(3).Value2, Zint / (Wc * 1.31702));
}

TEST_F(LadderSynthesisTest, OrderOutsideTheTablesLeavesTheCircuit)
{
    SetPrototype({1, 1, 1, 1, 1}, 'P');
    SynthesizeLowpassLadder(CircuitBlock, SpecBlock, Fc);
    // This is a full copy, taken after a valid build, so the comparisons below have real branches
    // that a refused order must leave alone.
    const CIRCUIT before = *CircuitBlock;
    for (int n : {0, 24}) {
        SpecBlock->Order = n;
        SynthesizeLowpassLadder(CircuitBlock, SpecBlock, Fc);
        SynthesizeHighpassLadder(CircuitBlock, SpecBlock, Fc);
        EXPECT_EQ(ui.LastMessage(), PrototypeOrderMessage);
        EXPECT_EQ(CircuitBlock->BranchCount, before.BranchCount);
        EXPECT_EQ(CircuitBlock->Branch[3].Value1, before.Branch[3].Value1);
    }
    // Two orders times two builders give four messages. The count shows that the low-pass call
    // reported too, since LastMessage is read only after the high-pass call.
    EXPECT_EQ(ui.Messages().size(), 4u);
}

// ---- round trips ---------------------------------------------------------------------

double LossDb(const CIRCUIT& circuit, double f) { return -20 * std::log10(std::abs(testing::CascadeResponse(circuit, f).S21)); }

double Chebyshev(int n, double x)
{
    // acos is defined only up to |x| = 1. Beyond that the recurrence T(k) = 2x T(k-1) - T(k-2)
    // takes over; for x = 2 it runs 2, 7, 26.
    if (std::fabs(x) <= 1)
        return std::cos(n * std::acos(x));
    double t0 = 1, t1 = x;
    for (int k = 2; k <= n; ++k) {
        const double t2 = 2 * x * t1 - t0;
        t0 = t1;
        t1 = t2;
    }
    return n == 0 ? t0 : t1;
}

// Frequency at which the increasing function loss(f) reaches `level`, by bisection.
template <typename Loss>
double FrequencyAtLoss(Loss loss, double level, double lo, double hi)
{
    // The level has to lie between the losses at lo and hi, otherwise the search just closes in on
    // one end. 200 halvings take the interval down to the resolution of a double.
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (loss(mid) < level ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// Equal-ripple loss 10 log(1 + eps^2 T_N(w/wr)^2), with the ripple edge wr placed so
// that the loss reaches the cut-off level at fc. The ladder must follow it within 0.01 dB from
// DC to 60 dB and cross the cut-off level within 0.1 % of fc; the high-pass ladder
// does the same at fc^2 / f.
TEST_F(LadderSynthesisTest, ChebyshevLowpassAndHighpassRoundTrip)
{
    const double rippleDb = 0.25;
    const double cutoffDb = 1.0;
    const double eps2 = std::pow(10.0, rippleDb / 10) - 1;
    for (int n = 1; n <= 9; ++n) {
        for (bool highpass : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "N = " << n << (highpass ? " high-pass" : " low-pass"));
            SpecBlock->Order = n;
            SpecBlock->RippleDb = rippleDb;
            SpecBlock->BandwidthLevelDb = cutoffDb;
            SpecBlock->TerminationRatio = 1.0;
            SpecBlock->TransferType = TransferChebyshev;
            // Orders 3, 6 and 9 take 'S' and the rest 'P', so both letters meet odd and even
            // orders.
            SpecBlock->FirstElement = n % 3 == 0 ? 'S' : 'P';
            SpecBlock->InternalImpedance = Zint;
            ASSERT_EQ(ChebyshevGValues(), 0);
            if (highpass)
                SynthesizeHighpassLadder(CircuitBlock, SpecBlock, Fc);
            else
                SynthesizeLowpassLadder(CircuitBlock, SpecBlock, Fc);

            auto closedForm = [&](double x) { return 10 * std::log10(1 + eps2 * std::pow(Chebyshev(n, x), 2)); };
            // Cut-off level on the ripple-edge scale, beyond the ripple band (x > 1).
            const double cutoffEdge = FrequencyAtLoss(closedForm, cutoffDb, 1.0, 3.0);
            // The argument is a frequency on the low-pass scale. For the high-pass ladder 200 MHz
            // maps to 50 MHz, so one closed form and one rising loss curve serve both.
            auto lowpassShape = [&](double f) { return highpass ? Fc * Fc / f : f; };
            double worst = 0.0;
            // The sweep starts just above zero because the high-pass mapping divides by the
            // frequency. Low orders never reach 60 dB and end at x = 4 instead.
            for (double x = 0.005; x < 4.0; x += 0.005) {
                const double expected = closedForm(x * cutoffEdge);
                if (expected > 60)
                    break;
                worst = std::max(worst, std::fabs(LossDb(*CircuitBlock, lowpassShape(x * Fc)) - expected));
            }
            EXPECT_LT(worst, 0.01);
            auto ladderLoss = [&](double x) { return LossDb(*CircuitBlock, lowpassShape(x * Fc)); };
            // The loss may ripple at the lower end of this bracket, but it stays near 0.25 dB or
            // less there, so the bisection still finds the single crossing of 1 dB.
            EXPECT_NEAR(FrequencyAtLoss(ladderLoss, cutoffDb, 0.9, 1.1), 1.0, 1e-3);
        }
    }
}

// Butterworth between unequal ends: |S21|^2 = T / (1 + (w/w3)^2N) with
// T = 4r/(1+r)^2 (Matthaei-Young-Jones 4.05), for odd and even orders; the cut-off
// level is the half-power level, so w3 is the cut-off.
TEST_F(LadderSynthesisTest, ButterworthUnequalTerminationsRoundTrip)
{
    const double r = 0.5;
    // For r = 0.5 this is 0.889, a mismatch loss of 0.51 dB at DC that remains under the whole
    // curve; at the cut-off the expected loss is 0.51 + 3.01 = 3.52 dB.
    const double t = 4 * r / ((1 + r) * (1 + r));
    for (int n = 1; n <= 9; ++n) {
        SCOPED_TRACE(n);
        SpecBlock->Order = n;
        SpecBlock->RippleDb = 0.0;
        SpecBlock->BandwidthLevelDb = 10 * std::log10(2.0);
        SpecBlock->TerminationRatio = r;
        SpecBlock->TransferType = TransferChebyshev;
        SpecBlock->FirstElement = 'P';
        SpecBlock->InternalImpedance = Zint;
        ASSERT_EQ(ButterworthGValues(), 0);
        SynthesizeLowpassLadder(CircuitBlock, SpecBlock, Fc);
        double worst = 0.0;
        for (double x = 0.01; x < 3.0; x += 0.01) {
            const double expected = -10 * std::log10(t / (1 + std::pow(x, 2 * n)));
            worst = std::max(worst, std::fabs(LossDb(*CircuitBlock, x * Fc) - expected));
        }
        EXPECT_LT(worst, 1e-4);
    }
}

// The elliptic prototype of the worked design (g = 1.31702, 1.29661 with second value
// 0.18054, 1.31702) has 3.0 dB at 1, 30.0 dB at 1.8122 and its zero at 2.0669; the
// five-digit g-values allow a few hundredths of a dB.
TEST_F(LadderSynthesisTest, EllipticLowpassAndHighpassResponses)
{
    SetPrototype({1, 1.31702, 1.29661, 1.31702, 1}, 'P', TransferElliptic);
    SpecBlock->GValueZero[2] = 0.18054;
    SynthesizeLowpassLadder(CircuitBlock, SpecBlock, Fc);
    EXPECT_NEAR(LossDb(*CircuitBlock, Fc), 3.0, 0.03);
    EXPECT_NEAR(LossDb(*CircuitBlock, 1.8122 * Fc), 30.0, 0.05);
    // A lossless ladder has unbounded loss at the exact zero, so only a lower limit can be tested
    // at the rounded frequency.
    EXPECT_GT(LossDb(*CircuitBlock, 2.0669 * Fc), 80.0);
    SynthesizeHighpassLadder(CircuitBlock, SpecBlock, Fc);
    EXPECT_NEAR(LossDb(*CircuitBlock, Fc), 3.0, 0.03);
    // The high-pass points are the reciprocals of the low-pass ones: 30 dB falls at about 55.2 MHz
    // and the zero at about 48.4 MHz.
    EXPECT_NEAR(LossDb(*CircuitBlock, Fc / 1.8122), 30.0, 0.05);
    EXPECT_GT(LossDb(*CircuitBlock, Fc / 2.0669), 80.0);
}

} // namespace
} // namespace corvane
