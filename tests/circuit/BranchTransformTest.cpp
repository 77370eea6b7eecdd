/*
 * Exercises the edits that rewrite ladder branches in place: converting, combining, splitting,
 * scaling, taking the dual and reordering. A test loads a ladder into the shared CircuitBlock,
 * applies an edit through c(), then checks the records against values worked by hand or compares
 * the response with a copy of the circuit from before the edit. The response comparison proves the
 * electrical result without fixing how the edit shares out the values. Refusals are checked
 * through the message that ui holds, mostly together with the records that must stay as they were.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

#include "circuit/BranchEdit.h"
#include "circuit/BranchTransforms.h"
#include "support/DesignState.h"
#include "support/LadderCascade.h"

namespace corvane::testing {
namespace {

using namespace BranchKind;

// Frequencies around the 1 GHz reference of the test ladders.
constexpr std::initializer_list<double> Band{0.37e9, 0.8e9, 1e9, 1.23e9, 2.9e9};

class BranchTransformTest : public DesignStateTest {
protected:
    CIRCUIT& c() { return *CircuitBlock; }
    // The edits work in place, so the snapshot has to be taken after SetLadder and before the
    // edit. It is a full, independent circuit, which later changes to c() do not reach.
    std::unique_ptr<CIRCUIT> Copy() { return std::make_unique<CIRCUIT>(c()); }
};

TEST_F(BranchTransformTest, ConvertReactanceKeepsTheReactanceAtTheReferenceFrequency)
{
    // 1 pF at 1 GHz: X = -1 / (w C), and an inductor of the same X has L = X / w.
    const double w = 2 * std::numbers::pi * 1e9;
    SetLadder(c(), {MakeBranch(C, 0, 1e-12), MakeBranch(L, 1, 10e-9), MakeBranch(R, 0, 5.0)});
    ConvertReactance(1, &c());
    // 10 nH has X = 62.8 ohm at 1 GHz, so the capacitor of equal X is -1 / (w * X) = -2.533 pF.
    // The negative value is intended: it keeps the sign of the reactance, which a positive
    // capacitor could not.
    ConvertReactance(2, &c());
    // A resistor has no reactance to convert, so the call must leave both its kind and its value
    // alone.
    ConvertReactance(3, &c());
    EXPECT_EQ(c().Branch[1].Kind, L);
    // 6.283185308 stands for 2 pi: relative error 1e-10.
    EXPECT_NEAR(c().Branch[1].Value1, (-1.0 / (w * 1e-12)) / w, 25.33e-9 * 1e-9);
    // A literal figure, so that a slip in the formula above cannot hide in both the code and the
    // expectation.
    EXPECT_NEAR(c().Branch[1].Value1, -25.33e-9, 0.01e-9);
    EXPECT_EQ(c().Branch[2].Kind, C);
    EXPECT_NEAR(c().Branch[2].Value1, -1.0 / (w * w * 10e-9), 2.533e-12 * 1e-9);
    EXPECT_EQ(c().Branch[3].Kind, R);
    EXPECT_EQ(c().Branch[3].Value1, 5.0);
}

TEST_F(BranchTransformTest, CombineMergesByKindAndConnection)
{
    // count is the number of branches left: 1 after a merge, 2 where the pair has to stay. value1
    // and value2 describe branch 1 afterwards.
    struct Case {
        const char* what;
        BranchRecord first, last;
        int count;
        double value1, value2;
    };
    // Values add or combine reciprocally according to kind and connection: two series 2 pF give 1
    // pF, shunt stubs of 60 and 30 ohm give 60 * 30 / 90 = 20 ohm. A zero shunt R must give way to
    // the other value, where the parallel formula would yield 0. Series lines keep the 50 ohm of
    // the first and add 30 + 15 degrees.
    const std::vector<Case> cases{
        {"series R add", MakeBranch(R, 1, 10), MakeBranch(R, 1, 10), 1, 20, 0},
        {"shunt R in parallel", MakeBranch(R, 0, 10), MakeBranch(R, 0, 10), 1, 5, 0},
        {"shunt C add", MakeBranch(C, 0, 1e-12), MakeBranch(C, 0, 1e-12), 1, 2e-12, 0},
        {"series C reciprocal", MakeBranch(C, 1, 2e-12), MakeBranch(C, 1, 2e-12), 1, 1e-12, 0},
        {"series L add", MakeBranch(L, 1, 3e-9), MakeBranch(L, 1, 4e-9), 1, 7e-9, 0},
        {"shunt zero first removes it", MakeBranch(R, 0, 0), MakeBranch(R, 0, 10), 1, 10, 0},
        {"shunt zero last removes it", MakeBranch(R, 0, 10), MakeBranch(R, 0, 0), 1, 10, 0},
        {"series lines add lengths", MakeBranch(TLine, 1, 50, 30), MakeBranch(TLine, 1, 70, 15), 1, 50, 45},
        {"shunt stubs in parallel", MakeBranch(ShortStub, 0, 60, 90), MakeBranch(ShortStub, 0, 30, 90), 1, 20, 90},
        {"other kinds stay", MakeBranch(PLC, 0, 1e-12, 1e-9), MakeBranch(PLC, 0, 2e-12, 2e-9), 2, 1e-12, 1e-9},
    };
    for (const Case& t : cases) {
        SetLadder(c(), {t.first, t.last});
        CombineBranches(1, 2, &c());
        EXPECT_EQ(c().BranchCount, t.count) << t.what;
        // The tolerance is relative, so an expected 0 has to be met exactly.
        EXPECT_NEAR(c().Branch[1].Value1, t.value1, std::abs(t.value1) * 1e-14) << t.what;
        EXPECT_NEAR(c().Branch[1].Value2, t.value2, std::abs(t.value2) * 1e-14) << t.what;
    }
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(BranchTransformTest, CombineAcrossAMixedRangeIsRefused)
{
    // The series L stands between the two shunt capacitors, so they are not in parallel and must
    // not merge, in whichever order the range is given.
    SetLadder(c(), {MakeBranch(C, 0, 1e-12), MakeBranch(L, 1, 1e-9), MakeBranch(C, 0, 1e-12)});
    CombineBranches(1, 3, &c());
    EXPECT_EQ(ui.LastMessage(), "Nothing to Combine with <* Any Key *>");
    // Cleared so that the next check can only be met by a message from the second call.
    ui.ClearMessages();
    CombineBranches(3, 1, &c());
    EXPECT_EQ(ui.LastMessage(), "Nothing to Combine with <* Any Key *>");
    EXPECT_EQ(c().BranchCount, 3);
    EXPECT_EQ(c().Branch[1].Value1, 1e-12);
    // Merging backwards over a like run: branch 1 merges into branch 3.
    SetLadder(c(), {MakeBranch(C, 0, 1e-12), MakeBranch(L, 0, 1e-9), MakeBranch(C, 0, 2e-12)});
    // All three are shunt here, so the capacitors are in parallel despite the L between them. The
    // first argument names the branch that survives; once branch 1 is gone it has moved down to
    // position 2, with 1 + 2 = 3 pF.
    CombineBranches(3, 1, &c());
    ASSERT_EQ(c().BranchCount, 2);
    EXPECT_EQ(c().Branch[1].Kind, L);
    EXPECT_NEAR(c().Branch[2].Value1, 3e-12, 1e-26);
}

TEST_F(BranchTransformTest, SplitSharesTheValue)
{
    SetLadder(c(), {MakeBranch(C, 0, 10e-12)});
    // The fraction goes to the new record behind the branch: 0.3 of 10 pF is 3 pF, and 7 pF stays
    // in place.
    SplitBranch(1, 0.3, &c());
    ASSERT_EQ(c().BranchCount, 2);
    EXPECT_NEAR(c().Branch[1].Value1, 7e-12, 1e-25);
    EXPECT_NEAR(c().Branch[2].Value1, 3e-12, 1e-25);
    EXPECT_EQ(c().Branch[2].Series, 0);
}

TEST_F(BranchTransformTest, SplitOfExactlyDivisibleKindsKeepsTheResponse)
{
    const std::vector<BranchRecord> kinds{
        MakeBranch(R, 1, 20),          MakeBranch(R, 0, 80),         MakeBranch(L, 1, 6e-9),
        MakeBranch(L, 0, 9e-9),        MakeBranch(C, 1, 3e-12),      MakeBranch(C, 0, 4e-12),
        MakeBranch(PLC, 0, 5e-12, 5e-9), MakeBranch(SLC, 1, 5e-12, 5e-9), MakeBranch(TLine, 1, 60, 40),
        MakeBranch(ShortStub, 0, 70, 50), MakeBranch(ShortStub, 1, 70, 50)};
    for (const BranchRecord& b : kinds) {
        // The branch under test sits between unlike neighbours, so a part inserted in the wrong
        // place would alter the response too.
        SetLadder(c(), {MakeBranch(C, 0, 1e-12), b, MakeBranch(L, 1, 3e-9)});
        const auto before = Copy();
        SplitBranch(2, 0.3, &c());
        ASSERT_EQ(c().BranchCount, 4) << "kind " << b.Kind;
        // Only the response is compared, so the same check serves kinds whose values add and kinds
        // whose reciprocals add.
        EXPECT_LT(ResponseChange(*before, c(), Band), 1e-12) << "kind " << b.Kind << " series " << b.Series;
    }
}

TEST_F(BranchTransformTest, SplitRefusalsChangeNothing)
{
    struct Case {
        BranchRecord b;
        const char* message;
    };
    for (const Case& t : {Case{MakeBranch(PLC, 1, 1e-12, 1e-9), "Can not split series PLC!"},
                          Case{MakeBranch(SLC, 0, 1e-12, 1e-9), "Can not split shunt SLC!"},
                          Case{MakeBranch(Xformer, 0, 2.0), "Can not split transformers!"},
                          Case{MakeBranch(Xformer, 1, 2.0), "Can not split transformers!"}}) {
        SetLadder(c(), {t.b});
        SplitBranch(1, 0.5, &c());
        EXPECT_EQ(ui.LastMessage(), t.message);
        EXPECT_EQ(c().BranchCount, 1);
        EXPECT_EQ(c().Branch[1].Value1, t.b.Value1);
    }
}

TEST_F(BranchTransformTest, SplitAtTheBranchLimitLeavesTheNeighbourAlone)
{
    c().BranchCount = 0;
    // Each value is k pF, so an overwritten or shifted record shows up.
    for (int k = 1; k <= MaxBranches; ++k) {
        c().Branch[k] = MakeBranch(C, 0, k * 1e-12);
    }
    c().BranchCount = MaxBranches;
    // There is no room for the second part, so the first must not be reduced either: a half-done
    // split would leave 3.5 pF in branch 5, or put 1.5 pF over the 6 pF of branch 6.
    SplitBranch(5, 0.3, &c());
    EXPECT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.LastMessage(), "Can not complete! : Circuit will exceeds 200 Branches");
    EXPECT_EQ(c().Branch[5].Value1, 5e-12);
    EXPECT_EQ(c().Branch[6].Value1, 6e-12);
}

TEST_F(BranchTransformTest, ScaleImpedanceOfTheWholeLadder)
{
    SetLadder(c(), {MakeBranch(Xformer, 0, 1.5), MakeBranch(R, 1, 10), MakeBranch(SLC, 0, 2e-12, 3e-9),
                    MakeBranch(CLC, 1, 1e-12, 2e-12, 0)},
              1e9, {50, 5}, {40, 0});
    c().Branch[4].Value3 = 7e-9;
    // With k = 4, resistances and inductances are multiplied and capacitances divided by 4. The
    // range covers both ends of the ladder, so both terminations are scaled as well, reactive part
    // included: 50 + j5 becomes 200 + j20.
    ScaleImpedance(1, 4, 4.0, &c());
    EXPECT_DOUBLE_EQ(c().Branch[1].Value1, 1.5) << "both sides of the transformer are scaled";
    EXPECT_DOUBLE_EQ(c().Branch[2].Value1, 40);
    EXPECT_DOUBLE_EQ(c().Branch[3].Value1, 0.5e-12);
    EXPECT_DOUBLE_EQ(c().Branch[3].Value2, 12e-9);
    EXPECT_DOUBLE_EQ(c().Branch[4].Value1, 0.25e-12);
    EXPECT_DOUBLE_EQ(c().Branch[4].Value2, 0.5e-12);
    EXPECT_DOUBLE_EQ(c().Branch[4].Value3, 28e-9);
    EXPECT_EQ(c().Termination[1], Complex(200, 20));
    EXPECT_EQ(c().Termination[2], Complex(160, 0));
}

TEST_F(BranchTransformTest, ScaleImpedanceWithScaledTerminationsKeepsTheResponse)
{
    SetLadder(c(), {MakeBranch(C, 0, 2e-12), MakeBranch(L, 1, 8e-9), MakeBranch(PLC, 0, 3e-12, 6e-9),
                    MakeBranch(SLC, 1, 4e-12, 5e-9), MakeBranch(R, 0, 300), MakeBranch(TLine, 1, 70, 33),
                    MakeBranch(OpenStub, 0, 40, 20), MakeBranch(LCL, 0, 2e-9, 1e-12, 3e-9)},
              1e9, 50.0, 75.0);
    c().Branch[8].Value3 = 3e-9;
    const auto before = Copy();
    // With every impedance and both terminations raised by the same 2.7, all impedance ratios stay
    // as they were, and so does the response.
    ScaleImpedance(1, c().BranchCount, 2.7, &c());
    EXPECT_LT(ResponseChange(*before, c(), Band), 1e-12);
    // A range that reaches neither end leaves the terminations alone.
    ScaleImpedance(2, 3, 2.0, &c());
    // Still the 135 ohm left by the first scaling, not 270.
    EXPECT_EQ(c().Termination[1], Complex(50 * 2.7, 0));
}

// The fault report's circuit: shunt 100 ohm, transformer 2, series 30 ohm between
// 50-ohm ends, |S21| 0.3774. Scaled whole with both terminations, it is the same
// network at four times the level.
TEST_F(BranchTransformTest, ScaleImpedanceOfAWholeCircuitKeepsItsTransformers)
{
    SetLadder(c(), {MakeBranch(R, 0, 100), MakeBranch(Xformer, 0, 2), MakeBranch(R, 1, 30)});
    const auto before = Copy();
    // By hand: 30 + 50 = 80 ohm shows as 320 ohm ahead of the transformer, and 76.19 ohm with the
    // shunt 100. The reflection is 0.2075, so S21 = 1.2075 / 2 * 50 / 80 = 0.3774.
    EXPECT_NEAR(std::abs(CascadeResponse(c(), 1e9).S21), 0.3774, 5e-5);
    ScaleImpedance(1, 3, 4.0, &c());
    EXPECT_DOUBLE_EQ(c().Branch[2].Value1, 2.0);
    EXPECT_LT(ResponseChange(*before, c(), Band), 1e-12);
}

// A transformer on an edge of the scaled range is where the two levels meet: its
// branch-1 side n^2 times its far side, it takes sqrt(k) with the branch-1 side scaled
// and 1/sqrt(k) with the far side scaled. Each range below ends at a transformer or
// a termination, so each keeps the response.
TEST_F(BranchTransformTest, ScaleImpedanceMovesTheLevelChangeToTheEdgeTransformers)
{
    struct Range {
        int first, last;
        double ratio2, ratio5; // the transformers' ratios afterwards, times their own
    };
    // k is a perfect square, so the expected ratios follow from an exact root of 1.5.
    const double k = 2.25, root = 1.5;
    // In 1..2 the transformer is the last branch, so its branch-1 side is scaled: 2 becomes 3, and
    // n^2 goes from 4 to 9, which is 2.25 times. In 2..5 both edges are transformers: 2 becomes
    // 1.333 and 0.7 becomes 1.05. A transformer inside the range, such as branch 2 in 1..5, keeps
    // its ratio.
    for (const Range r : {Range{1, 7, 1, 1}, Range{1, 2, root, 1}, Range{2, 7, 1 / root, 1}, Range{2, 5, 1 / root, root},
                          Range{1, 5, 1, root}, Range{5, 7, 1, 1 / root}}) {
        SetLadder(c(),
                  {MakeBranch(R, 0, 100), MakeBranch(Xformer, 0, 2), MakeBranch(R, 1, 30), MakeBranch(C, 0, 2e-12),
                   MakeBranch(Xformer, 0, 0.7), MakeBranch(L, 1, 8e-9), MakeBranch(C, 0, 3e-12)},
                  1e9, 50.0, 75.0);
        // The ladder is loaded afresh for each range, so scalings do not pile up and the copy is
        // always the unscaled one.
        const auto before = Copy();
        ScaleImpedance(r.first, r.last, k, &c());
        SCOPED_TRACE(::testing::Message() << r.first << ".." << r.last);
        EXPECT_DOUBLE_EQ(c().Branch[2].Value1, 2 * r.ratio2);
        EXPECT_DOUBLE_EQ(c().Branch[5].Value1, 0.7 * r.ratio5);
        EXPECT_LT(ResponseChange(*before, c(), Band), 1e-12);
    }
}

TEST_F(BranchTransformTest, DualOfAShuntCapacitorIsASeriesInductor)
{
    SetLadder(c(), {MakeBranch(C, 0, 1e-12)});
    // About R0 = 50 ohm the inductor is C * R0^2 = 1e-12 * 2500 = 2.5 nH. The branch turns from
    // shunt to series, so its nodes must be renumbered: Node2 becomes 2 where a shunt branch has
    // 0.
    DualBranches(1, 1, &c());
    EXPECT_EQ(c().Branch[1].Kind, L);
    EXPECT_EQ(c().Branch[1].Series, 1);
    EXPECT_NEAR(c().Branch[1].Value1, 2.5e-9, 1e-22);
    EXPECT_EQ(c().Branch[1].Node2, 2);
}

TEST_F(BranchTransformTest, DualWithInvertedLoadKeepsTheResponse)
{
    // Dual about R0 = Termination[2]: the branch-n end must see R0^2 / Termination[1].
    SetLadder(c(), {MakeBranch(C, 0, 2e-12), MakeBranch(L, 1, 8e-9), MakeBranch(PLC, 0, 3e-12, 6e-9),
                    MakeBranch(SLC, 1, 4e-12, 5e-9), MakeBranch(CLC, 1, 1e-12, 2e-12), MakeBranch(CCL, 0, 1e-12, 2e-12),
                    MakeBranch(C, 1, 5e-12), MakeBranch(ShortStub, 0, 60, 35), MakeBranch(R, 1, 20),
                    MakeBranch(OpenStub, 1, 45, 25), MakeBranch(R, 0, 400)},
              1e9, 100.0, 50.0);
    c().Branch[5].Value3 = 4e-9;
    c().Branch[6].Value3 = 6e-9;
    auto before = Copy();
    DualBranches(1, c().BranchCount, &c());
    EXPECT_EQ(c().Branch[5].Kind, LCL);
    EXPECT_EQ(c().Branch[6].Kind, CLL);
    EXPECT_EQ(c().Branch[8].Kind, OpenStub);
    EXPECT_EQ(c().Branch[9].Series, 0);
    EXPECT_DOUBLE_EQ(c().Branch[9].Value1, 50.0 * 50.0 / 20.0) << "a series R becomes a shunt R of R0^2 / R";
    // The test inverts the load itself: 2500 / 100 = 25 ohm. Comparing the dual with the old 100
    // ohm in place would not be a like-for-like check.
    c().Termination[1] = 50.0 * 50.0 / 100.0;
    EXPECT_LT(ResponseChange(*before, c(), Band), 1e-12);
    // And back again: the dual of the dual is the ladder itself.
    DualBranches(1, c().BranchCount, &c());
    c().Termination[1] = 100.0;
    EXPECT_LT(ResponseChange(*before, c(), Band), 1e-12);
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(BranchTransformTest, DualRefusesOtherKindsOncePerBranch)
{
    SetLadder(c(), {MakeBranch(TLine, 1, 50, 90), MakeBranch(C, 0, 1e-12), MakeBranch(Xformer, 0, 2)});
    // A refusal does not end the run: branches 1 and 3 each give a message, while the capacitor
    // between them is still converted.
    DualBranches(1, 3, &c());
    EXPECT_EQ(ui.Messages().size(), 2u);
    EXPECT_EQ(ui.LastMessage(), "Can't Dual this type of branch!");
    EXPECT_EQ(c().Branch[1].Kind, TLine);
    EXPECT_EQ(c().Branch[2].Kind, L);
}

TEST_F(BranchTransformTest, OrderLCPairsMovesInductorsBehindLikeCapacitors)
{
    // The values serve as labels to follow each record. Shunt L 1 has to pass both capacitors 2
    // and 3, which takes more than one exchange. The series short stub 4 counts as an inductor and
    // goes behind capacitor 5. L 6 stays, because capacitor 7 is shunt and exchanging unlike
    // connections would change the network.
    SetLadder(c(), {MakeBranch(L, 0, 1), MakeBranch(C, 0, 2), MakeBranch(C, 0, 3), MakeBranch(ShortStub, 1, 4, 90),
                    MakeBranch(C, 1, 5), MakeBranch(L, 1, 6), MakeBranch(C, 0, 7)});
    OrderLCPairs(&c());
    std::vector<double> order;
    for (int k = 1; k <= c().BranchCount; ++k) {
        order.push_back(c().Branch[k].Value1);
    }
    EXPECT_EQ(order, (std::vector<double>{2, 3, 1, 5, 4, 6, 7}));
    // Three series branches lead from node 1 to node 4.
    EXPECT_EQ(c().HighestNode, 4);
}

} // namespace
} // namespace corvane::testing
