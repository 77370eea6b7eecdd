// Lumped band-pass transform: resonators at the centre, the split of zero sections,
// the equal-inductor and parasitic-capacitance options and the forced-value hook.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <string>

#include <QDialog>
#include <gtest/gtest.h>

#include "prototype/Prototype.h"
#include "support/DesignState.h"
#include "support/LadderCascade.h"
#include "synthesis/BandpassLC.h"
#include "synthesis/LadderSynthesis.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

constexpr double Zint = 50.0;
constexpr double F0 = 1e9;
constexpr double Bw = 100e6;
constexpr int LumpedBandpass = 12;
constexpr int NarrowBand = 18;

class BandpassLCTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        Fresh();
    }
    void Fresh()
    {
        AllocateDesignBlocks();
        SpecBlock->InternalImpedance = Zint;
        SpecBlock->FirstElement = 'P';
        SpecBlock->DesignType = LumpedBandpass;
        DimBlock->CapacitanceFactor = 1e12;
        CopyText(DimBlock->CapacitanceUnit, "pF");
    }
    void Chebyshev(int n, char letter = 'P')
    {
        SpecBlock->FirstElement = letter;
        SpecBlock->Order = n;
        SpecBlock->RippleDb = 0.1;
        SpecBlock->BandwidthLevelDb = 0.1;
        SpecBlock->TerminationRatio = 1.0;
        SpecBlock->TransferType = TransferChebyshev;
        ASSERT_EQ(ChebyshevGValues(), 0);
    }
    // An elliptic prototype (Zverev-style N = 3 with one finite zero, at 2.0669 of the
    // cut-off) in the element that the letter puts in the series or shunt arm.
    void Elliptic(char letter)
    {
        SpecBlock->FirstElement = letter;
        SpecBlock->Order = 3;
        const double g[] = {1, 1.31702, 1.29661, 1.31702, 1};
        std::copy(std::begin(g), std::end(g), SpecBlock->GValue);
        SpecBlock->GValueZero[2] = 0.18054;
        SpecBlock->TransferType = TransferElliptic;
        SpecBlock->TerminationRatio = 1.0;
    }
    // The transform alone, as the narrow-band callers get it.
    CIRCUIT PlainTransform()
    {
        const int type = SpecBlock->DesignType;
        SpecBlock->DesignType = NarrowBand;
        EXPECT_EQ(SynthesizeBandpassLC(CircuitBlock, SpecBlock, Bw, F0), 0);
        SpecBlock->DesignType = type;
        return *CircuitBlock;
    }
    const BranchRecord& B(int k) const { return CircuitBlock->Branch[k]; }
};

double TwoPiSquared(double f) { return std::pow(2 * std::numbers::pi * f, 2); }

double Resonance(double c, double l) { return 1.0 / (2 * std::numbers::pi * std::sqrt(c * l)); }

double S21(const CIRCUIT& c, double f) { return std::abs(testing::CascadeResponse(c, f).S21); }

bool SameBranches(const CIRCUIT& a, const CIRCUIT& b)
{
    return a.BranchCount == b.BranchCount &&
           std::memcmp(&a.Branch[1], &b.Branch[1], sizeof(BranchRecord) * a.BranchCount) == 0 &&
           a.Termination[1] == b.Termination[1] && a.Termination[2] == b.Termination[2];
}

TEST_F(BandpassLCTest, ChebyshevThirdOrderIsThreeResonatorsAtTheCentre)
{
    Chebyshev(3);
    ui.AnswerNext(IdNo);
    ASSERT_EQ(SynthesizeBandpassLC(CircuitBlock, SpecBlock, Bw, F0), 0);
    EXPECT_TRUE(ui.Showed("Equal Inductors?"));
    ASSERT_EQ(CircuitBlock->BranchCount, 6);
    const int kinds[] = {BranchKind::C, BranchKind::L, BranchKind::C, BranchKind::L, BranchKind::C, BranchKind::L};
    const int series[] = {0, 0, 1, 1, 0, 0};
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(B(k).Kind, kinds[k - 1]);
        EXPECT_EQ(B(k).Series, series[k - 1]);
        EXPECT_EQ(B(k).RefFrequency, F0);
    }
    for (int k = 1; k <= 5; k += 2) {
        // C L w0^2 = 1, with the builders' ten-digit 2 pi.
        EXPECT_NEAR(B(k).Value1 * B(k + 1).Value1 * TwoPiSquared(F0), 1.0, 1e-9) << k;
    }
    EXPECT_EQ(CircuitBlock->RefFrequency, F0);
    // The low-pass element values at the band width stay: shunt C = g1 / (wb Zint).
    EXPECT_NEAR(B(1).Value1, SpecBlock->GValue[1] / (2 * std::numbers::pi * Bw * Zint), 1e-9 * B(1).Value1);
    EXPECT_NEAR(B(4).Value1, SpecBlock->GValue[2] * Zint / (2 * std::numbers::pi * Bw), 1e-9 * B(4).Value1);
}

TEST_F(BandpassLCTest, NarrowBandCallersGetNoQuestion)
{
    Chebyshev(4);
    SpecBlock->DesignType = NarrowBand;
    EXPECT_EQ(SynthesizeBandpassLC(CircuitBlock, SpecBlock, Bw, F0), 0);
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(CircuitBlock->BranchCount, 8);
    const CIRCUIT plain = *CircuitBlock;
    // "No" to the equal-inductor question gives the same circuit.
    SpecBlock->DesignType = LumpedBandpass;
    ui.AnswerNext(IdNo);
    EXPECT_EQ(SynthesizeBandpassLC(CircuitBlock, SpecBlock, Bw, F0), 0);
    EXPECT_TRUE(SameBranches(plain, *CircuitBlock));
}

// A zero section becomes two resonators whose product of resonances is f0^2, and the
// band-pass response at f is the low-pass one at (f - f0^2/f) / bw (the lumped
// low-pass to band-pass mapping), taken from the low-pass ladder at a 1 Hz cut-off.
TEST_F(BandpassLCTest, ZeroSectionsFollowTheBandpassMapping)
{
    for (char letter : {'P', 'S'}) {
        SCOPED_TRACE(letter);
        Fresh();
        Elliptic(letter);
        CIRCUIT lowpass = *CircuitBlock;
        SynthesizeLowpassLadder(&lowpass, SpecBlock, 1.0);
        PlainTransform();
        ASSERT_EQ(CircuitBlock->BranchCount, 6);
        const int kind = letter == 'P' ? BranchKind::PLC : BranchKind::SLC;
        const BranchRecord& a = B(3);
        const BranchRecord& b = B(4);
        ASSERT_EQ(a.Kind, kind);
        ASSERT_EQ(b.Kind, kind);
        const double fa = Resonance(a.Value1, a.Value2);
        const double fb = Resonance(b.Value1, b.Value2);
        EXPECT_GT(fa, F0);
        EXPECT_LT(fb, F0);
        EXPECT_NEAR(fa * fb / (F0 * F0), 1.0, 1e-9);
        EXPECT_EQ(b.RefFrequency, F0);

        double worst = 0.0;
        for (double f = 0.7 * F0; f < 1.3 * F0; f += F0 / 1999) {
            const double expected = S21(lowpass, std::fabs(f - F0 * F0 / f) / Bw);
            if (expected < 1e-4) {
                continue;
            }
            worst = std::max(worst, std::fabs(20 * std::log10(S21(*CircuitBlock, f) / expected)));
        }
        // Exact in theory; the ten-digit 2 pi shows only beside the transmission zeros.
        EXPECT_LT(worst, 1e-4);
    }
}

TEST_F(BandpassLCTest, EqualInductorsKeepTheResponse)
{
    struct Case {
        int n;
        char letter;
    };
    for (const Case& c : {Case{3, 'P'}, Case{4, 'P'}, Case{5, 'P'}, Case{5, 'S'}, Case{6, 'S'}}) {
        SCOPED_TRACE(std::to_string(c.n) + c.letter);
        Fresh();
        Chebyshev(c.n, c.letter);
        const CIRCUIT before = PlainTransform();
        ui.AnswerNext(IdYes);
        ASSERT_EQ(SynthesizeBandpassLC(CircuitBlock, SpecBlock, Bw, F0), 0);
        std::optional<double> inductance;
        int inductors = 0;
        for (int k = 1; k <= CircuitBlock->BranchCount; ++k) {
            if (B(k).Kind != BranchKind::L) {
                continue;
            }
            ++inductors;
            if (!inductance) {
                inductance = B(k).Value1;
            }
            EXPECT_NEAR(B(k).Value1, *inductance, 1e-9 * *inductance) << k;
        }
        EXPECT_EQ(inductors, c.n);
        // Norton sections are exact equivalents (the branch-1 end's level moves with them).
        EXPECT_LT(testing::ResponseChange(before, *CircuitBlock, {0.9 * F0, 0.95 * F0, F0, 1.03 * F0, 1.1 * F0}), 1e-9);
    }
}

// Equal inductors need negative capacitors where the inductors the transform gives lie
// far apart (a wide band, a high order): no such part is built. The user is told, and
// the design keeps the inductors the transform gave, every part positive.
TEST_F(BandpassLCTest, EqualInductorsThatNeedNegativeCapacitorsAreNotBuilt)
{
    int toldCount = 0;
    for (const double bw : {100e6, 1200e6, 1999.99e6}) {
        for (const int n : {5, 15, 23}) {
            SCOPED_TRACE(std::to_string(n) + " poles, " + std::to_string(bw / 1e6) + " MHz");
            Fresh();
            Chebyshev(n);
            SpecBlock->DesignType = NarrowBand;
            ASSERT_EQ(SynthesizeBandpassLC(CircuitBlock, SpecBlock, bw, F0), 0);
            SpecBlock->DesignType = LumpedBandpass;
            const CIRCUIT before = *CircuitBlock;
            ui.ClearMessages();
            ui.AnswerNext(IdYes);
            ASSERT_EQ(SynthesizeBandpassLC(CircuitBlock, SpecBlock, bw, F0), 0);
            bool negative = false;
            for (int k = 1; k <= CircuitBlock->BranchCount; ++k) {
                EXPECT_GT(B(k).Value1, 0.0) << "branch " << k;
                negative = negative || !(B(k).Value1 > 0.0);
            }
            const bool told = ui.Showed(EqualInductorsNeedNegativeMessage);
            toldCount += told ? 1 : 0;
            if (told) {
                EXPECT_TRUE(SameBranches(before, *CircuitBlock));
            }
            EXPECT_FALSE(negative);
        }
    }
    EXPECT_GT(toldCount, 0); // the widest bands need them
}

TEST_F(BandpassLCTest, NoParasiticCapacitanceLeavesTheTransform)
{
    // A blank answer (what a cancelled box returns) and "0", for both zero-section
    // kinds; a cancelled force dialog changes nothing either.
    for (char letter : {'P', 'S'}) {
        for (std::optional<std::string> answer : {std::optional<std::string>(), std::optional<std::string>("0")}) {
            SCOPED_TRACE(letter);
            Fresh();
            Elliptic(letter);
            const CIRCUIT plain = PlainTransform();
            ui.TypeNext(answer);
            ui.OnDialog("ForceVal", [](QDialog&) { return IdCancel; });
            ASSERT_EQ(SynthesizeBandpassLC(CircuitBlock, SpecBlock, Bw, F0), 0);
            EXPECT_EQ(ui.Messages().back().caption, "Define Shunt Cap");
            EXPECT_EQ(ui.ShownDialogs().back(), "ForceVal");
            EXPECT_TRUE(SameBranches(plain, *CircuitBlock));
        }
    }
}

TEST_F(BandpassLCTest, ParasiticQuestionNamesAQuarterOfTheSmallestResonatorCapacitance)
{
    Elliptic('P');
    const CIRCUIT plain = PlainTransform();
    const double cmin = std::min(plain.Branch[3].Value1, plain.Branch[4].Value1);
    char prompt[96];
    std::snprintf(prompt, sizeof prompt, "Parasitic Cap ( <%5.3g pF ; 0=none):", 0.25 * cmin * 1e12);
    ui.TypeNext(std::nullopt);
    ui.OnDialog("ForceVal", [](QDialog&) { return IdCancel; });
    SynthesizeBandpassLC(CircuitBlock, SpecBlock, Bw, F0);
    EXPECT_TRUE(ui.Showed(prompt)) << prompt;
}

// Absorbing a parasitic capacitance is a Norton transformation plus merges: the
// response stays, two branches are added, and the port-2 level moves.
TEST_F(BandpassLCTest, ParasiticCapacitanceKeepsTheResponse)
{
    for (char letter : {'P', 'S'}) {
        SCOPED_TRACE(letter);
        Fresh();
        Elliptic(letter);
        const CIRCUIT plain = PlainTransform();
        double cmin = 1000.0;
        for (int k = 1; k <= plain.BranchCount; ++k) {
            if (plain.Branch[k].Kind == BranchKind::PLC || plain.Branch[k].Kind == BranchKind::SLC) {
                cmin = std::min(cmin, plain.Branch[k].Value1);
            }
        }
        ui.TypeNext(std::to_string(0.1 * cmin * 1e12));
        ui.OnDialog("ForceVal", [](QDialog&) { return IdCancel; });
        ASSERT_EQ(SynthesizeBandpassLC(CircuitBlock, SpecBlock, Bw, F0), 0);
        EXPECT_EQ(CircuitBlock->BranchCount, plain.BranchCount + 2);
        EXPECT_FALSE(ui.Showed(NegativeValuesMessage));
        EXPECT_LT(testing::ResponseChange(plain, *CircuitBlock, {0.9 * F0, 0.97 * F0, F0, 1.02 * F0, 1.1 * F0}), 1e-9);
    }
}

TEST_F(BandpassLCTest, EllipticWithoutZeroSectionsStillGetsTheForceDialog)
{
    Chebyshev(3);
    SpecBlock->TransferType = TransferElliptic;
    ui.OnDialog("ForceVal", [](QDialog&) { return IdCancel; });
    EXPECT_EQ(SynthesizeBandpassLC(CircuitBlock, SpecBlock, Bw, F0), 0);
    EXPECT_EQ(ui.ShownDialogs().size(), 1u);
    EXPECT_TRUE(ui.Messages().empty()); // no question
}

TEST_F(BandpassLCTest, NegativeValuesFail)
{
    // From the force dialog: it leaves a negative element.
    Elliptic('P');
    ui.TypeNext("0");
    ui.OnDialog("ForceVal", [](QDialog&) {
        CircuitBlock->Branch[2].Value1 = -1e-9;
        return IdOk;
    });
    EXPECT_EQ(SynthesizeBandpassLC(CircuitBlock, SpecBlock, Bw, F0), 1);
    EXPECT_EQ(ui.LastMessage(), NegativeValuesMessage);

    // From a parasitic capacitance beyond the resonator's own: no force dialog.
    Fresh();
    Elliptic('P');
    const size_t shown = ui.ShownDialogs().size();
    ui.TypeNext("1e6");
    EXPECT_EQ(SynthesizeBandpassLC(CircuitBlock, SpecBlock, Bw, F0), 1);
    EXPECT_EQ(ui.LastMessage(), NegativeValuesMessage);
    EXPECT_EQ(ui.ShownDialogs().size(), shown);
}

TEST_F(BandpassLCTest, RefusedOrderLeavesTheCircuit)
{
    Chebyshev(3);
    PlainTransform();
    const CIRCUIT before = *CircuitBlock;
    SpecBlock->Order = 24;
    EXPECT_EQ(SynthesizeBandpassLC(CircuitBlock, SpecBlock, Bw, F0), 1);
    EXPECT_EQ(ui.LastMessage(), PrototypeOrderMessage);
    EXPECT_TRUE(SameBranches(before, *CircuitBlock));
}

} // namespace
} // namespace corvane
