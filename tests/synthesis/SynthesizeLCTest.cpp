// The lumped LC dispatch: which builder runs, the internal impedance it sets, when the
// end matching is called, and the swept band-pass against the closed-form Chebyshev
// band-pass response.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <QDialog>
#include <QPushButton>
#include <gtest/gtest.h>

#include "prototype/Prototype.h"
#include "circuit/Solver.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "synthesis/EndMatch.h"
#include "synthesis/SynthesizeLC.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

class SynthesizeLCTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        Fresh();
    }
    // A fresh set of blocks with the design every test starts from.
    void Fresh()
    {
        AllocateDesignBlocks();
        SpecBlock->SystemImpedance = 50.0;
        SpecBlock->InternalImpedance = 50.0;
        SpecBlock->CenterFrequency = 1e9;
        SpecBlock->Bandwidth = 100e6;
        SpecBlock->FilterClass = 'B';
        SpecBlock->FirstElement = 'P';
        testing::SetTwoPort(*CircuitBlock);
        testing::SetLosslessElements();
    }
    void Chebyshev(int n, double rippleDb, double ratio = 1.0)
    {
        SpecBlock->Order = n;
        SpecBlock->RippleDb = rippleDb;
        SpecBlock->BandwidthLevelDb = rippleDb;
        SpecBlock->TerminationRatio = ratio;
        SpecBlock->TransferType = TransferChebyshev;
        ASSERT_EQ(ChebyshevGValues(), 0);
    }
    // Scripts both end dialogs to answer the transformer, the exact (broadband) match.
    void AnswerTransformers()
    {
        const auto transformer = [](QDialog& d) {
            d.findChild<QPushButton*>("Transfomer")->click();
            return IdOk;
        };
        ui.OnDialog("Shunt_Match", transformer);
        ui.OnDialog("Series_Match", transformer);
    }
};

// Closed-form equal-ripple band-pass (Matthaei-Young-Jones eq. 4.03-(5) with the
// low-pass to band-pass mapping of eq. 8.04-(1)): |S21|^2 = 1 / (1 + eps^2 T_N(W)^2)
// with W = (f/fg - fg/f) / FBW, fg the geometric centre and FBW = bw / fg.
double ChebyshevBandpassS21Squared(double f, int n, double rippleDb, double fg, double bw)
{
    const double w = std::fabs((f / fg - fg / f) * fg / bw);
    const double t = w <= 1.0 ? std::cos(n * std::acos(w)) : std::cosh(n * std::acosh(w));
    const double eps2 = std::pow(10.0, rippleDb / 10.0) - 1.0;
    return 1.0 / (1.0 + eps2 * t * t);
}

double Db(double power) { return -10.0 * std::log10(power); }

struct ResponseCheck {
    double worstLossDb = 0;       // largest insertion-loss difference
    double worstReturnLossDb = 0; // largest return-loss difference where RL < 30 dB
    double ripplePeakDb = 0;      // largest in-band loss
    double lowerEdge = 0, upperEdge = 0; // outermost crossings of the ripple level
};

// Sweeps 0.7 f0 .. 1.3 f0 and compares with the closed form. Points below -60 dB are
// left out of the loss comparison (rounding dominates there).
ResponseCheck CompareWithClosedForm(int n, double rippleDb, double f0, double bw,
                                    std::pair<double, double> (*response)(double))
{
    const double fg = std::sqrt((f0 - bw / 2) * (f0 + bw / 2));
    ResponseCheck r;
    double previousLoss = 1e9;
    double previousF = 0;
    for (double f = 0.7 * f0; f <= 1.3 * f0; f += f0 / 4001) {
        const auto [s11, s21] = response(f);
        const double expected = ChebyshevBandpassS21Squared(f, n, rippleDb, fg, bw);
        const double loss = Db(s21);
        if (expected > 1e-6) {
            r.worstLossDb = std::max(r.worstLossDb, std::fabs(loss - Db(expected)));
        }
        const double expectedRl = Db(1.0 - expected);
        if (expectedRl < 30.0) {
            r.worstReturnLossDb = std::max(r.worstReturnLossDb, std::fabs(Db(s11) - expectedRl));
        }
        if (f > f0 - bw / 2 && f < f0 + bw / 2) {
            r.ripplePeakDb = std::max(r.ripplePeakDb, loss);
        }
        // Crossings of the ripple level, located by linear interpolation.
        const double level = rippleDb * 1.0001;
        if ((previousLoss - level) * (loss - level) < 0.0) {
            const double at = previousF + (f - previousF) * (level - previousLoss) / (loss - previousLoss);
            if (r.lowerEdge == 0.0) {
                r.lowerEdge = at;
            }
            r.upperEdge = at;
        }
        previousLoss = loss;
        previousF = f;
    }
    return r;
}

void ExpectChebyshevBandpass(int n, double rippleDb, double f0, double bw)
{
    const ResponseCheck r = CompareWithClosedForm(n, rippleDb, f0, bw, [](double f) {
        const CIRCUIT& c = *CircuitBlock;
        EXPECT_EQ(AnalyzeAtFrequency(NetworkResults, f, c.Termination[2], c.Termination[1]), 0);
        return std::pair{std::norm(NetworkResults[0].M11), std::norm(NetworkResults[0].M21)};
    });
    // The synthesis is exact; 2 pi to ten digits and the 1e-15 losses stay far below
    // these limits, which are the accuracy the design is shown to.
    EXPECT_LT(r.worstLossDb, 0.01);
    EXPECT_LT(r.worstReturnLossDb, 0.01);
    EXPECT_NEAR(r.ripplePeakDb, rippleDb, 0.01);
    // The band edges at the ripple level are f0 -+ bw/2 (arithmetic band about fg).
    EXPECT_NEAR(r.lowerEdge, f0 - bw / 2, 0.001 * bw);
    EXPECT_NEAR(r.upperEdge, f0 + bw / 2, 0.001 * bw);
}

TEST_F(SynthesizeLCTest, BandpassMatchesTheClosedFormChebyshevResponse)
{
    SpecBlock->DesignType = 12;
    Chebyshev(5, 0.1);
    ui.AnswerNext(IdNo); // "Equal Inductors?"
    ASSERT_EQ(SynthesizeLC(), 0);
    EXPECT_TRUE(ui.ShownDialogs().empty()); // 50 ohm throughout: nothing to match
    EXPECT_EQ(CircuitBlock->BranchCount, 10);
    ExpectChebyshevBandpass(5, 0.1, 1e9, 100e6);
}

TEST_F(SynthesizeLCTest, BandpassWithEqualInductorsKeepsTheResponse)
{
    SpecBlock->DesignType = 12;
    Chebyshev(5, 0.1);
    ui.AnswerNext(IdYes);
    AnswerTransformers(); // should the Norton sections move the level of an end
    ASSERT_EQ(SynthesizeLC(), 0);
    ExpectChebyshevBandpass(5, 0.1, 1e9, 100e6);
    // On a symmetric ladder the scalings of the Norton sections cancel to rounding.
    EXPECT_NEAR(CircuitBlock->Termination[1].real(), 50.0, 1e-6);
    EXPECT_NEAR(CircuitBlock->Termination[2].real(), 50.0, 1e-6);
}

// Unequal terminations brought to the system impedance by the end matching: an
// internal impedance of 12.5 ohms at both ends, and the even order whose prototype
// ends in g5 != 1.
TEST_F(SynthesizeLCTest, EndMatchedBandpassMatchesTheClosedForm)
{
    struct Case {
        int n;
        double zint;
        int dialogs;
    };
    for (const Case& c : {Case{5, 12.5, 2}, Case{4, 50.0, 1}, Case{4, 20.0, 2}}) {
        SCOPED_TRACE(c.n * 1000 + c.zint);
        Fresh();
        SpecBlock->DesignType = 12;
        SpecBlock->InternalImpedance = c.zint;
        Chebyshev(c.n, 0.1);
        ui.AnswerNext(IdNo);
        AnswerTransformers();
        const size_t shown = ui.ShownDialogs().size();
        ASSERT_EQ(SynthesizeLC(), 0);
        EXPECT_EQ(ui.ShownDialogs().size() - shown, static_cast<size_t>(c.dialogs));
        EXPECT_DOUBLE_EQ(CircuitBlock->Termination[1].real(), 50.0);
        EXPECT_DOUBLE_EQ(CircuitBlock->Termination[2].real(), 50.0);
        ExpectChebyshevBandpass(c.n, 0.1, 1e9, 100e6);
    }
}

TEST_F(SynthesizeLCTest, MatchingRunsOnlyBeyondTheTolerance)
{
    struct Case {
        double zsys, zint, ratio;
        bool match;
    };
    // 0.2 - 0.1 is exactly the double 0.1: the boundary itself does not match.
    const Case cases[] = {{50.0, 50.05, 1.0, false}, {0.1, 0.2, 1.0, false}, {50.0, 50.2, 1.0, true},
                          {50.0, 12.5, 0.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zint);
        Fresh();
        const size_t shown = ui.ShownDialogs().size();
        SpecBlock->DesignType = 12;
        SpecBlock->SystemImpedance = c.zsys;
        SpecBlock->InternalImpedance = c.zint;
        Chebyshev(3, 0.1, c.ratio == 0.0 ? 1.0 : c.ratio);
        SpecBlock->TerminationRatio = c.ratio;
        ui.AnswerNext(IdNo);
        ui.OnDialog("Shunt_Match", [](QDialog&) { return IdCancel; });
        ASSERT_EQ(SynthesizeLC(), 0);
        EXPECT_EQ(ui.ShownDialogs().size() > shown, c.match);
        EXPECT_EQ(SpecBlock->InternalImpedance, c.zint); // type 12 keeps the dialog's value
    }
}

TEST_F(SynthesizeLCTest, LadderTypesTakeTheSystemImpedance)
{
    struct Case {
        int type;
        int kindOfFirst;
    };
    // Letter 'P', N = 3: a shunt element first; band-stop makes it a series LC.
    for (const Case& c : {Case{20, BranchKind::C}, Case{21, BranchKind::C}, Case{24, BranchKind::L},
                          Case{27, BranchKind::SLC}}) {
        SCOPED_TRACE(c.type);
        Fresh();
        SpecBlock->DesignType = c.type;
        SpecBlock->SystemImpedance = 75.0;
        SpecBlock->InternalImpedance = 20.0;
        Chebyshev(3, 0.1);
        ASSERT_EQ(SynthesizeLC(), 0);
        EXPECT_EQ(SpecBlock->InternalImpedance, 75.0);
        EXPECT_EQ(CircuitBlock->BranchCount, 3);
        EXPECT_EQ(CircuitBlock->Branch[1].Kind, c.kindOfFirst);
        EXPECT_EQ(CircuitBlock->Termination[2], Complex(75.0, 0.0));
    }
}

TEST_F(SynthesizeLCTest, OtherTypesChangeNothing)
{
    SpecBlock->DesignType = 17;
    Chebyshev(3, 0.1);
    SpecBlock->InternalImpedance = 20.0;
    const SPECDAT spec = *SpecBlock;
    const CIRCUIT circuit = *CircuitBlock;
    EXPECT_EQ(SynthesizeLC(), 0);
    EXPECT_EQ(std::memcmp(&spec, SpecBlock, sizeof spec), 0);
    EXPECT_EQ(std::memcmp(&circuit, CircuitBlock, sizeof circuit), 0);
}

TEST_F(SynthesizeLCTest, RefusedOrderIsReportedToTheCaller)
{
    SpecBlock->DesignType = 12;
    SpecBlock->Order = 0;
    EXPECT_EQ(SynthesizeLC(), 1);
    EXPECT_TRUE(ui.Showed(PrototypeOrderMessage));
    SpecBlock->DesignType = 20;
    EXPECT_EQ(SynthesizeLC(), 1);
}

// The elliptic band-pass whose parasitic capacitance is larger than a resonator's
// own: the synthesis fails, SynthesizeLC says so, and no match dialog follows.
TEST_F(SynthesizeLCTest, NegativeValuesFailTheSynthesis)
{
    SpecBlock->DesignType = 12;
    SpecBlock->Order = 3;
    const double g[] = {1, 1.31702, 1.29661, 1.31702, 1};
    std::copy(std::begin(g), std::end(g), SpecBlock->GValue);
    SpecBlock->GValueZero[2] = 0.18054;
    SpecBlock->TransferType = TransferElliptic;
    SpecBlock->TerminationRatio = 1.0;
    SpecBlock->InternalImpedance = 20.0; // would need matching
    DimBlock->CapacitanceFactor = 1e12;
    CopyText(DimBlock->CapacitanceUnit, "pF");
    ui.TypeNext("1e6");
    EXPECT_EQ(SynthesizeLC(), 1);
    EXPECT_TRUE(ui.Showed("Negative Values!"));
    EXPECT_TRUE(ui.ShownDialogs().empty());
}

} // namespace
} // namespace corvane
