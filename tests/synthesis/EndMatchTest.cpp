// End matching of band-pass ladders: the element values of each match, the frame
// (termination, reversal, next side), exactness at the reference frequency, the
// branch limit, and the two-pass driver with its dialogs.

#include <cmath>
#include <cstring>
#include <numbers>

#include <QDialog>
#include <QPushButton>
#include <gtest/gtest.h>

#include "prototype/Prototype.h"
#include "circuit/BranchEdit.h"
#include "circuit/TwoPort.h"
#include "support/DesignState.h"
#include "support/LadderCascade.h"
#include "synthesis/BandpassLC.h"
#include "synthesis/EndMatch.h"

namespace corvane {
namespace {

using testing::DesignStateTest;
using testing::MakeBranch;
using testing::SetLadder;

constexpr double F0 = 100e6;
constexpr double C1 = 100e-12;
const double W0 = 2 * std::numbers::pi * F0;
const double L2 = 1 / (W0 * W0 * C1);

class EndMatchTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        Fresh();
    }
    void Fresh()
    {
        AllocateDesignBlocks();
        SpecBlock->SystemImpedance = 50.0;
        SpecBlock->TerminationRatio = 1.0;
        SpecBlock->FilterClass = 'B';
    }
    // Shunt resonator C1, L2 at the branch-1 end, a coupling capacitor, a second shunt
    // resonator; ZL at the branch-1 end.
    void ShuntFirstLadder(Complex zl)
    {
        SetLadder(*CircuitBlock,
                  {MakeBranch(BranchKind::C, 0, C1), MakeBranch(BranchKind::L, 0, L2), MakeBranch(BranchKind::C, 1, 20e-12),
                   MakeBranch(BranchKind::C, 0, 300e-12), MakeBranch(BranchKind::L, 0, L2)},
                  F0, 50.0, zl);
        RenumberNodes(CircuitBlock);
    }
    void SeriesFirstLadder(Complex zl)
    {
        SetLadder(*CircuitBlock,
                  {MakeBranch(BranchKind::C, 1, C1), MakeBranch(BranchKind::L, 1, L2), MakeBranch(BranchKind::C, 0, 50e-12),
                   MakeBranch(BranchKind::L, 0, 2 * L2)},
                  F0, 50.0, zl);
        RenumberNodes(CircuitBlock);
    }
    // A lumped Chebyshev band-pass (0.1 dB, 10 %) at the internal impedance zint.
    void Bandpass(int n, char letter, double zint)
    {
        SpecBlock->Order = n;
        SpecBlock->RippleDb = 0.1;
        SpecBlock->BandwidthLevelDb = 0.1;
        SpecBlock->TransferType = TransferChebyshev;
        SpecBlock->FirstElement = letter;
        SpecBlock->InternalImpedance = zint;
        SpecBlock->DesignType = 18; // the transform alone, without options
        ASSERT_EQ(ChebyshevGValues(), 0);
        ASSERT_EQ(SynthesizeBandpassLC(CircuitBlock, SpecBlock, 0.1 * F0, F0), 0);
    }
    // Both ends with the same choice, as the builders without a dialog do it.
    void MatchBothEnds(int choice)
    {
        int side = 0;
        while (side != -1) {
            side = ComputeEndMatch(side, choice, CircuitBlock, SpecBlock);
        }
    }
    const BranchRecord& B(int k) const { return CircuitBlock->Branch[k]; }
};

CIRCUIT Reversed(CIRCUIT c)
{
    ReverseCircuit(&c);
    return c;
}

bool SameCircuit(const CIRCUIT& a, const CIRCUIT& b)
{
    return a.BranchCount == b.BranchCount &&
           std::memcmp(&a.Branch[1], &b.Branch[1], sizeof(BranchRecord) * a.BranchCount) == 0 &&
           a.Termination[1] == b.Termination[1] && a.Termination[2] == b.Termination[2];
}

void ExpectBranch(const BranchRecord& b, int kind, int series, double value, double tolerance)
{
    EXPECT_EQ(b.Kind, kind);
    EXPECT_EQ(b.Series, series);
    EXPECT_NEAR(b.Value1, value, tolerance);
}

TEST_F(EndMatchTest, CancelOnlyReverses)
{
    ShuntFirstLadder(100.0);
    const CIRCUIT before = *CircuitBlock;
    EXPECT_EQ(ComputeEndMatch(0, MatchChoice::Cancel, CircuitBlock, SpecBlock), 1);
    EXPECT_TRUE(SameCircuit(*CircuitBlock, Reversed(before)));
    EXPECT_EQ(ComputeEndMatch(1, MatchChoice::Cancel, CircuitBlock, SpecBlock), -1);
    EXPECT_EQ(CircuitBlock->BranchCount, before.BranchCount);
    EXPECT_EQ(CircuitBlock->Termination[2], Complex(100.0, 0.0));
}

TEST_F(EndMatchTest, ChoiceOutsideTheFamilyOnlySetsThePort)
{
    SeriesFirstLadder(25.0);
    const CIRCUIT before = *CircuitBlock;
    EXPECT_EQ(ComputeEndMatch(0, MatchChoice::SeriesInductor, CircuitBlock, SpecBlock), 1);
    EXPECT_EQ(CircuitBlock->BranchCount, before.BranchCount);
    // Reversed: the matched end's termination now stands at port 1.
    EXPECT_EQ(CircuitBlock->Termination[1], Complex(50.0, 0.0));
}

TEST_F(EndMatchTest, TransformerAtBothEnds)
{
    ShuntFirstLadder(12.5);
    CircuitBlock->Termination[1] = 12.5;
    EXPECT_EQ(ComputeEndMatch(0, MatchChoice::Transformer, CircuitBlock, SpecBlock), 1);
    // In front with n = 2, then moved to the back by the reversal, which inverts it.
    ASSERT_EQ(CircuitBlock->BranchCount, 6);
    EXPECT_EQ(B(6).Kind, BranchKind::Xformer);
    EXPECT_DOUBLE_EQ(B(6).Value1, 0.5);
    EXPECT_EQ(ComputeEndMatch(1, MatchChoice::Transformer, CircuitBlock, SpecBlock), -1);
    ASSERT_EQ(CircuitBlock->BranchCount, 7);
    EXPECT_DOUBLE_EQ(B(1).Value1, 2.0);
    EXPECT_DOUBLE_EQ(B(7).Value1, 0.5);
    EXPECT_EQ(CircuitBlock->Termination[1], Complex(50.0, 0.0));
    EXPECT_EQ(CircuitBlock->Termination[2], Complex(50.0, 0.0));
}

// Hand values: X = sqrt(50 (100 - 50)) = 50 ohm, Cser = 1 / (w X) = 31.831 pF,
// B = sqrt(50 / (50 100^2)) = 0.01 S, C1' = 100 pF - B / w = 84.085 pF; the split
// capacitor at m = 2 gives 2 C1 twice, the split inductor at m' = 0.5 L2 / 2 twice.
TEST_F(EndMatchTest, ShuntFirstValuesByHand)
{
    ShuntFirstLadder(100.0);
    ComputeEndMatch(0, MatchChoice::SeriesCap, CircuitBlock, SpecBlock);
    ReverseCircuit(CircuitBlock); // face the matched end again
    ExpectBranch(B(1), BranchKind::C, 1, 31.831e-12, 0.0005e-12);
    ExpectBranch(B(2), BranchKind::C, 0, 84.085e-12, 0.0005e-12);
    ExpectBranch(B(3), BranchKind::L, 0, L2, 0.0);
    EXPECT_EQ(CircuitBlock->BranchCount, 6);
    EXPECT_EQ(B(1).RefFrequency, F0); // inserted elements take the reference frequency
    EXPECT_EQ(B(2).RefFrequency, F0);

    ShuntFirstLadder(200.0);
    ComputeEndMatch(0, MatchChoice::SplitCap, CircuitBlock, SpecBlock);
    ReverseCircuit(CircuitBlock);
    ExpectBranch(B(1), BranchKind::C, 0, 2 * C1, 1e-24);
    ExpectBranch(B(2), BranchKind::C, 1, 2 * C1, 1e-24);
    ExpectBranch(B(3), BranchKind::L, 0, L2, 0.0);

    ShuntFirstLadder(200.0);
    ComputeEndMatch(0, MatchChoice::SplitInductor, CircuitBlock, SpecBlock);
    ReverseCircuit(CircuitBlock);
    ExpectBranch(B(1), BranchKind::L, 0, L2 / 2, 1e-9 * L2);
    ExpectBranch(B(2), BranchKind::L, 1, L2 / 2, 1e-9 * L2);
    ExpectBranch(B(3), BranchKind::C, 0, C1, 0.0);
}

TEST_F(EndMatchTest, ReferenceOfTheSecondEnd)
{
    ShuntFirstLadder(50.0);
    SpecBlock->Order = 3;
    SpecBlock->GValue[4] = 2.0;
    EXPECT_EQ(EndReferenceImpedance(0, *CircuitBlock, *SpecBlock), 50.0);
    EXPECT_EQ(EndReferenceImpedance(1, *CircuitBlock, *SpecBlock), 50.0); // ratio exactly 1
    SpecBlock->TerminationRatio = 0.5;
    EXPECT_EQ(EndReferenceImpedance(1, *CircuitBlock, *SpecBlock), 100.0);
    SeriesFirstLadder(50.0);
    EXPECT_EQ(EndReferenceImpedance(1, *CircuitBlock, *SpecBlock), 25.0);
}

// Every end match is exact at the reference frequency: a lossless network that turns
// Zr into the impedance the ladder was built for. On an odd-order Chebyshev band-pass
// (a reflection zero at f0) the matched filter then reflects nothing at f0. The
// split matches tap the resonator and are only close.
TEST_F(EndMatchTest, MatchesAreExactAtTheReferenceFrequency)
{
    struct Case {
        char letter;
        double zint;
        int choice;
        double limit;
    };
    const Case cases[] = {
        {'P', 100.0, MatchChoice::Transformer, 1e-7}, {'P', 100.0, MatchChoice::SeriesCap, 1e-7},
        {'P', 100.0, MatchChoice::SeriesInductor, 1e-7}, {'P', 100.0, MatchChoice::Lowpass, 1e-7},
        {'P', 100.0, MatchChoice::SplitCap, 0.05}, {'P', 100.0, MatchChoice::SplitInductor, 0.05},
        {'S', 25.0, MatchChoice::Transformer, 1e-7}, {'S', 25.0, MatchChoice::ShuntCap, 1e-7},
        {'S', 25.0, MatchChoice::ShuntInductor, 1e-7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter) + std::to_string(c.choice));
        Fresh();
        ui.ClearMessages();
        Bandpass(5, c.letter, c.zint);
        MatchBothEnds(c.choice);
        EXPECT_EQ(CircuitBlock->Termination[1], Complex(50.0, 0.0));
        EXPECT_EQ(CircuitBlock->Termination[2], Complex(50.0, 0.0));
        EXPECT_LT(std::abs(testing::CascadeResponse(*CircuitBlock, F0).S11), c.limit);
        // The low-pass match beside a series resonator keeps a negative capacitor.
        EXPECT_EQ(ui.Showed(InvalidMatchMessage), c.choice == MatchChoice::Lowpass);
    }
}

TEST_F(EndMatchTest, LowpassMatchCountsAndRefusedMerge)
{
    // Coupled shunt resonators: every merge accepted, one branch more.
    ShuntFirstLadder(100.0);
    ComputeEndMatch(0, MatchChoice::Lowpass, CircuitBlock, SpecBlock);
    EXPECT_EQ(CircuitBlock->BranchCount, 6);
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
    ReverseCircuit(CircuitBlock);
    const int kinds[] = {BranchKind::C, BranchKind::L, BranchKind::C, BranchKind::C, BranchKind::C, BranchKind::L};
    const int series[] = {0, 1, 0, 1, 0, 0};
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(B(k).Kind, kinds[k - 1]) << k;
        EXPECT_EQ(B(k).Series, series[k - 1]) << k;
    }

    // A series resonator next: the last merge is refused and Pc stays on its own.
    Fresh();
    Bandpass(3, 'P', 100.0);
    const int count = CircuitBlock->BranchCount;
    ComputeEndMatch(0, MatchChoice::Lowpass, CircuitBlock, SpecBlock);
    EXPECT_EQ(CircuitBlock->BranchCount, count + 2);
    EXPECT_TRUE(ui.Showed("Nothing to Combine with <* Any Key *>"));
}

TEST_F(EndMatchTest, FullBranchListRefusesTheMatch)
{
    for (int present : {198, 199}) {
        SCOPED_TRACE(present);
        Fresh();
        ShuntFirstLadder(100.0);
        for (int k = 6; k <= present; ++k) {
            CircuitBlock->Branch[k] = MakeBranch(k % 2 ? BranchKind::C : BranchKind::L, 0, k % 2 ? C1 : L2);
        }
        CircuitBlock->BranchCount = present;
        RenumberNodes(CircuitBlock);
        const CIRCUIT before = *CircuitBlock;
        ui.ClearMessages();
        EXPECT_EQ(ComputeEndMatch(0, MatchChoice::SeriesCap, CircuitBlock, SpecBlock), 1);
        if (present == 199) {
            EXPECT_EQ(ui.LastMessage(), TooManyBranchesMessage);
            EXPECT_TRUE(SameCircuit(*CircuitBlock, Reversed(before))); // ladder whole, port untouched
        } else {
            EXPECT_TRUE(ui.Messages().empty());
            EXPECT_EQ(CircuitBlock->BranchCount, 199);
        }
    }
}

// The driver.

TEST_F(EndMatchTest, EndsWithinTheToleranceOpenNoDialog)
{
    ShuntFirstLadder(Complex(50.0, 0.0999));
    CircuitBlock->Termination[1] = 50.05;
    const CIRCUIT before = *CircuitBlock;
    MatchTerminations(CircuitBlock, SpecBlock);
    EXPECT_TRUE(ui.ShownDialogs().empty());
    EXPECT_TRUE(SameCircuit(*CircuitBlock, Reversed(Reversed(before))));
}

TEST_F(EndMatchTest, DifferencesFromTheToleranceUpOpenTheDialog)
{
    ASSERT_EQ(Magnitude(0.0, 0.1), 0.1);
    for (double imag : {0.1, 0.2}) {
        Fresh();
        ShuntFirstLadder(Complex(50.0, imag));
        const size_t shown = ui.ShownDialogs().size();
        ui.OnDialog("Shunt_Match", [](QDialog&) { return IdCancel; });
        MatchTerminations(CircuitBlock, SpecBlock);
        ASSERT_EQ(ui.ShownDialogs().size(), shown + 1);
        // Cancelled: the end keeps its termination.
        EXPECT_EQ(CircuitBlock->Termination[2], Complex(50.0, imag));
    }
}

TEST_F(EndMatchTest, EachEndGetsTheDialogOfItsFirstBranch)
{
    // Shunt at branch 1, series at the far end.
    SetLadder(*CircuitBlock,
              {MakeBranch(BranchKind::C, 0, C1), MakeBranch(BranchKind::L, 0, L2), MakeBranch(BranchKind::C, 1, C1),
               MakeBranch(BranchKind::L, 1, L2)},
              F0, 25.0, 100.0);
    RenumberNodes(CircuitBlock);
    const auto transformer = [](QDialog& d) {
        d.findChild<QPushButton*>("Transfomer")->click();
        return d.result();
    };
    ui.OnDialog("Shunt_Match", transformer);
    ui.OnDialog("Series_Match", transformer);
    MatchTerminations(CircuitBlock, SpecBlock);
    ASSERT_EQ(ui.ShownDialogs().size(), 2u);
    EXPECT_EQ(ui.ShownDialogs()[0], "Shunt_Match");
    EXPECT_EQ(ui.ShownDialogs()[1], "Series_Match");
    ASSERT_EQ(CircuitBlock->BranchCount, 6);
    EXPECT_DOUBLE_EQ(B(1).Value1, std::sqrt(50.0 / 100.0));
    EXPECT_DOUBLE_EQ(B(6).Value1, 1.0 / std::sqrt(50.0 / 25.0));
    EXPECT_EQ(CircuitBlock->Termination[1], Complex(50.0, 0.0));
    EXPECT_EQ(CircuitBlock->Termination[2], Complex(50.0, 0.0));
}

TEST_F(EndMatchTest, SecondEndIsMatchedToItsOwnReference)
{
    // Ratio 0.5 with g(N+1) = 2 and a shunt last branch: the far end goes to 100 ohm.
    SpecBlock->TerminationRatio = 0.5;
    SpecBlock->Order = 3;
    SpecBlock->GValue[4] = 2.0;
    ShuntFirstLadder(50.0);
    CircuitBlock->Termination[1] = 25.0;
    ui.OnDialog("Shunt_Match", [](QDialog& d) {
        d.findChild<QPushButton*>("Transfomer")->click();
        return d.result();
    });
    MatchTerminations(CircuitBlock, SpecBlock);
    ASSERT_EQ(ui.ShownDialogs().size(), 1u);
    EXPECT_EQ(CircuitBlock->Termination[1], Complex(100.0, 0.0));
    EXPECT_EQ(CircuitBlock->Termination[2], Complex(50.0, 0.0));
    EXPECT_DOUBLE_EQ(B(CircuitBlock->BranchCount).Value1, 0.5); // 1 / sqrt(100 / 25)
}

TEST_F(EndMatchTest, IncompatibleEndsAreReportedAndSkipped)
{
    struct Case {
        int kind;
        char filterClass;
    };
    for (const Case& c : {Case{BranchKind::PLC, 'B'}, Case{BranchKind::TLine, 'B'}, Case{BranchKind::C, 'N'}}) {
        SCOPED_TRACE(c.kind);
        Fresh();
        SpecBlock->FilterClass = c.filterClass;
        ShuntFirstLadder(100.0);
        CircuitBlock->Branch[1] = MakeBranch(c.kind, 0, C1, L2);
        RenumberNodes(CircuitBlock);
        const CIRCUIT before = *CircuitBlock;
        ui.ClearMessages();
        const size_t shown = ui.ShownDialogs().size();
        MatchTerminations(CircuitBlock, SpecBlock);
        EXPECT_TRUE(ui.Showed(IncompatibleCircuitMessage));
        EXPECT_EQ(ui.ShownDialogs().size(), shown);
        EXPECT_TRUE(SameCircuit(*CircuitBlock, Reversed(Reversed(before))));
    }
}

TEST_F(EndMatchTest, AChoiceTheDialogDoesNotOfferIsACancel)
{
    ShuntFirstLadder(12.5); // the series capacitor needs R >= Zr
    ui.OnDialog("Shunt_Match", [](QDialog&) { return MatchChoice::SeriesCap; });
    const CIRCUIT before = *CircuitBlock;
    MatchTerminations(CircuitBlock, SpecBlock);
    EXPECT_EQ(CircuitBlock->BranchCount, before.BranchCount);
    EXPECT_EQ(CircuitBlock->Termination[2], Complex(12.5, 0.0));
}

} // namespace
} // namespace corvane
