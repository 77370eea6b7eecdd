#include <algorithm>
#include <cmath>
#include <memory>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>
#include <vector>

#include "circuit/BranchEdit.h"
#include "circuit/Solver.h"
#include "support/DesignState.h"
#include "support/LadderCascade.h"

namespace corvane::testing {
namespace {

class BranchEditTest : public DesignStateTest {
protected:
    CIRCUIT& c() { return *CircuitBlock; }

    // Branches whose Value1 is 1..n, alternately shunt and series, as R's.
    void Numbered(int n)
    {
        c().BranchCount = 0;
        for (int k = 1; k <= n; ++k) {
            c().Branch[k] = MakeBranch(BranchKind::R, (k + 1) % 2, k);
        }
        c().BranchCount = n;
        RenumberNodes(&c());
    }

    std::vector<double> Values()
    {
        std::vector<double> v;
        for (int k = 1; k <= c().BranchCount; ++k) {
            v.push_back(c().Branch[k].Value1);
        }
        return v;
    }
};

TEST_F(BranchEditTest, InsertIntoEmptyCircuitNumbersItsNodes)
{
    c().HighestNode = 7;
    InsertBranch(0, MakeBranch(BranchKind::C, 0, 1e-12), &c());
    EXPECT_EQ(c().BranchCount, 1);
    EXPECT_EQ(c().Branch[1].Node1, 1);
    EXPECT_EQ(c().Branch[1].Node2, 0);
    EXPECT_EQ(c().HighestNode, 7) << "no series branch leaves HighestNode alone";

    c().BranchCount = 0;
    InsertBranch(0, MakeBranch(BranchKind::L, 1, 1e-9), &c());
    EXPECT_EQ(c().Branch[1].Node1, 1);
    EXPECT_EQ(c().Branch[1].Node2, 2);
    EXPECT_EQ(c().HighestNode, 2);
}

TEST_F(BranchEditTest, InsertPlacesTheRecordBehindPos)
{
    struct Case {
        int pos;
        std::vector<double> expected;
    };
    for (const Case& t : {Case{0, {99, 1, 2, 3, 4, 5}}, Case{3, {1, 2, 3, 99, 4, 5}}, Case{5, {1, 2, 3, 4, 5, 99}}}) {
        Numbered(5);
        InsertBranch(t.pos, MakeBranch(BranchKind::R, 1, 99), &c());
        EXPECT_EQ(Values(), t.expected) << "pos " << t.pos;
        EXPECT_EQ(c().Branch[t.pos + 1].Series, 1);
    }
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(BranchEditTest, TwoHundredFirstBranchIsRefusedOnceAndChangesNothing)
{
    Numbered(MaxBranches);
    c().Branch[4].Node1 = 999; // a stale node number must survive: no renumbering
    const int highest = c().HighestNode;
    const std::vector<double> before = Values();
    InsertBranch(10, MakeBranch(BranchKind::C, 0, 1e-12), &c());
    EXPECT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.LastMessage(), "Can not complete! : Circuit will exceeds 200 Branches");
    EXPECT_EQ(c().BranchCount, MaxBranches);
    EXPECT_EQ(Values(), before);
    EXPECT_EQ(c().Branch[4].Node1, 999);
    EXPECT_EQ(c().HighestNode, highest);
}

TEST_F(BranchEditTest, DeleteShiftsDownAndDeletingTheLastOnlyLowersTheCount)
{
    Numbered(5);
    DeleteBranch(5, &c());
    EXPECT_EQ(Values(), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(c().Branch[5].Value1, 5) << "the old last record keeps its contents";
    DeleteBranch(2, &c());
    EXPECT_EQ(Values(), (std::vector<double>{1, 3, 4}));
    EXPECT_EQ(c().Branch[2].Node1, 1);
    EXPECT_EQ(c().Branch[2].Node2, 0);
    EXPECT_EQ(c().Branch[3].Node1, 1);
    EXPECT_EQ(c().Branch[3].Node2, 2);
}

TEST_F(BranchEditTest, SwapOfSeriesWithShuntIsRefused)
{
    Numbered(4);
    SwapBranches(1, 2, &c());
    EXPECT_EQ(ui.LastMessage(), "Branches must both be either series or shunt!");
    EXPECT_EQ(Values(), (std::vector<double>{1, 2, 3, 4}));

    SwapBranches(1, 3, &c());
    EXPECT_EQ(Values(), (std::vector<double>{3, 2, 1, 4}));
    EXPECT_EQ(c().Branch[0].Value1, 1) << "scratch keeps the old branch i";

    SwapBranches(2, 2, &c());
    EXPECT_EQ(Values(), (std::vector<double>{3, 2, 1, 4}));
    EXPECT_EQ(c().Branch[0].Value1, 2);
    EXPECT_EQ(ui.Messages().size(), 1u);
}

TEST_F(BranchEditTest, BringLikeNeighbourGathersAndStaysWithinTheLadder)
{
    using namespace BranchKind;
    struct Case {
        const char* what;
        std::vector<BranchRecord> ladder;
        int pos;
        int result;
        std::vector<int> kinds;
    };
    const std::vector<Case> cases{
        {"already alike", {MakeBranch(C, 0, 1), MakeBranch(C, 0, 2), MakeBranch(C, 0, 3)}, 2, 0, {C, C, C}},
        {"pulls both in",
         {MakeBranch(C, 0, 1), MakeBranch(L, 0, 2), MakeBranch(C, 0, 3), MakeBranch(L, 0, 4), MakeBranch(C, 0, 5)},
         3,
         0,
         {L, C, C, C, L}},
        {"first branch has no left side", {MakeBranch(C, 0, 1), MakeBranch(C, 0, 2)}, 1, 1, {C, C}},
        {"last branch has no right side", {MakeBranch(C, 0, 1), MakeBranch(C, 0, 2)}, 2, 1, {C, C}},
        {"pos-2 would be record 0", {MakeBranch(L, 0, 1), MakeBranch(C, 0, 2), MakeBranch(C, 0, 3)}, 2, 1, {L, C, C}},
        {"pos+2 would be past the end", {MakeBranch(C, 0, 1), MakeBranch(C, 0, 2), MakeBranch(L, 0, 3)}, 2, 1, {C, C, L}},
    };
    for (const Case& t : cases) {
        c().BranchCount = 0;
        for (const BranchRecord& b : t.ladder) {
            c().Branch[++c().BranchCount] = b;
        }
        c().Branch[0] = MakeBranch(C, 0, 0); // a like record in the scratch slot must not count
        c().Branch[c().BranchCount + 1] = MakeBranch(C, 0, 0);
        EXPECT_EQ(BringLikeNeighbour(t.pos, &c()), t.result) << t.what;
        std::vector<int> kinds;
        for (int k = 1; k <= c().BranchCount; ++k) {
            kinds.push_back(c().Branch[k].Kind);
        }
        EXPECT_EQ(kinds, t.kinds) << t.what;
    }
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(BranchEditTest, RefusedSwapInsideBringLikeNeighbourCountsAsDone)
{
    using namespace BranchKind;
    SetLadder(c(), {MakeBranch(L, 1, 1), MakeBranch(C, 0, 2), MakeBranch(C, 0, 3)});
    // Left: pos-1 is a series L; pos-2 does not exist; right: pos+1 is like.
    EXPECT_EQ(BringLikeNeighbour(2, &c()), 1);
    SetLadder(c(), {MakeBranch(C, 0, 1), MakeBranch(L, 1, 2), MakeBranch(C, 0, 3), MakeBranch(C, 0, 4)});
    EXPECT_EQ(BringLikeNeighbour(3, &c()), 0);
    EXPECT_EQ(ui.LastMessage(), "Branches must both be either series or shunt!");
    EXPECT_EQ(c().Branch[2].Kind, L);
}

TEST_F(BranchEditTest, ReverseTurnsTheLadderAndKeepsItsResponse)
{
    using namespace BranchKind;
    SetLadder(c(),
              {MakeBranch(C, 0, 2e-12), MakeBranch(L, 1, 8e-9), MakeBranch(Xformer, 0, 2.0), MakeBranch(C, 0, 1e-12),
               MakeBranch(L, 0, 5e-9), MakeBranch(R, 1, 10.0)},
              1e9, {30.0, 0.0}, {50.0, 0.0});
    const auto before = std::make_unique<CIRCUIT>(c());
    ReverseCircuit(&c());
    // Reversed: R, shunt L, shunt C, Xformer, L, C; OrderLCPairs then puts the shunt C
    // before the shunt L.
    const std::vector<int> kinds{R, C, L, Xformer, L, C};
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(c().Branch[k].Kind, kinds[k - 1]) << k;
    }
    EXPECT_DOUBLE_EQ(c().Branch[4].Value1, 0.5);
    EXPECT_EQ(c().Termination[1], Complex(50.0, 0.0));
    EXPECT_EQ(c().Termination[2], Complex(30.0, 0.0));
    EXPECT_EQ(c().Branch[1].Node1, 1);
    EXPECT_EQ(c().Branch[1].Node2, 2);
    // The same network seen from the other end: S21 kept, the two reflections exchanged.
    for (const double f : {0.5e9, 1e9, 1.7e9}) {
        const LadderResponse a = CascadeResponse(*before, f);
        const LadderResponse b = CascadeResponse(c(), f);
        EXPECT_NEAR(std::abs(a.S21), std::abs(b.S21), 1e-12);
        EXPECT_NEAR(std::abs(a.S11), std::abs(b.S22), 1e-12);
        EXPECT_NEAR(std::abs(a.S22), std::abs(b.S11), 1e-12);
    }
}

// S-parameters of CircuitBlock from the program's solver.
TwoPortMatrix Solve(double f)
{
    EXPECT_EQ(AnalyzeAtFrequency(NetworkResults, f, CircuitBlock->Termination[2], CircuitBlock->Termination[1]), 0);
    return NetworkResults[0];
}

// A coupled four-resonator ladder between unequal ends, the coupling record placed
// early with its bridge further on. Turned round, the circuit is the same network seen
// from the other port (reciprocity): |S21| kept, S11 and S22 exchanged. The comparison
// with the uncoupled ladder shows that the coupling matters at these frequencies.
TEST_F(BranchEditTest, ReversedCrossCoupledCircuitIsTheMirroredNetwork)
{
    using namespace BranchKind;
    BranchRecord cross = MakeBranch(CrossCoupling, 0, 0.4e-12, 60.0, 70.0);
    cross.Node1 = 2; // the bridge starts after the first resonator's capacitor
    cross.Node2 = 8; // and spans branches 4 .. 7
    SetLadder(c(),
              {MakeBranch(SLC, 1, 1.3e-12, 20e-9), cross, MakeBranch(C, 0, 3e-12), MakeBranch(L, 0, 8e-9),
               MakeBranch(C, 1, 0.9e-12), MakeBranch(C, 0, 3.4e-12), MakeBranch(L, 0, 7e-9), MakeBranch(C, 1, 0.8e-12),
               MakeBranch(PLC, 0, 2.5e-12, 9e-9), MakeBranch(L, 1, 30e-9)},
              1e9, {35.0, 0.0}, {50.0, 0.0});
    RenumberNodes(&c());
    AnaBlock->CapQ = 400.0;
    AnaBlock->IndQ = 150.0;
    const auto coupled = std::make_unique<CIRCUIT>(c());
    auto uncoupled = std::make_unique<CIRCUIT>(c());
    uncoupled->Branch[2].Kind = 0; // a record without a model adds nothing

    const std::vector<double> frequencies{0.6e9, 0.9e9, 1.0e9, 1.15e9, 1.4e9};
    std::vector<TwoPortMatrix> forward;
    double couplingEffect = 0.0;
    for (double f : frequencies) {
        c() = *uncoupled;
        const TwoPortMatrix plain = Solve(f);
        c() = *coupled;
        forward.push_back(Solve(f));
        couplingEffect = std::max(couplingEffect, std::abs(std::abs(forward.back().M21) - std::abs(plain.M21)));
    }
    EXPECT_GT(couplingEffect, 0.01);

    ReverseCircuit(&c());
    EXPECT_EQ(c().Termination[1], Complex(50.0, 0.0));
    for (size_t i = 0; i < frequencies.size(); ++i) {
        SCOPED_TRACE(frequencies[i]);
        const TwoPortMatrix back = Solve(frequencies[i]);
        // Rounding of the chain products only.
        EXPECT_NEAR(std::abs(back.M21), std::abs(forward[i].M21), 1e-9);
        EXPECT_NEAR(std::abs(back.M11), std::abs(forward[i].M22), 1e-9);
        EXPECT_NEAR(std::abs(back.M22), std::abs(forward[i].M11), 1e-9);
    }
    // Twice round is the circuit it started as, response and all.
    ReverseCircuit(&c());
    for (size_t i = 0; i < frequencies.size(); ++i) {
        const TwoPortMatrix again = Solve(frequencies[i]);
        EXPECT_NEAR(std::abs(again.M21 - forward[i].M21), 0.0, 1e-9);
        EXPECT_NEAR(std::abs(again.M11 - forward[i].M11), 0.0, 1e-9);
    }
}

// The coupling bridges a series inductor, a shunt capacitor and a series capacitor;
// a series capacitor stands just in front of the bridge. Turned round, the inductor is
// the bridge's last branch with that capacitor right behind it: the closing
// OrderLCPairs must not exchange the two across the bridge edge. Same network from the
// other port: |S21| kept to rounding, here and with the circuit turned back.
TEST_F(BranchEditTest, ReversalKeepsEveryElementOnItsSideOfABridge)
{
    using namespace BranchKind;
    BranchRecord cross = MakeBranch(CrossCoupling, 0, 0.5e-12, 55.0, 60.0);
    cross.Node1 = 2; // bridges branches 4 .. 6
    cross.Node2 = 7;
    SetLadder(c(),
              {MakeBranch(C, 0, 3e-12), cross, MakeBranch(C, 1, 1e-12), MakeBranch(L, 1, 20e-9), MakeBranch(C, 0, 3e-12),
               MakeBranch(C, 1, 1.2e-12), MakeBranch(L, 0, 8e-9), MakeBranch(C, 0, 2.5e-12)},
              1e9, {50.0, 0.0}, {50.0, 0.0});
    RenumberNodes(&c());
    AnaBlock->CapQ = 400.0;
    AnaBlock->IndQ = 150.0;
    const std::vector<double> frequencies{0.7e9, 0.9e9, 1.1e9, 1.4e9};
    std::vector<double> forward;
    for (double f : frequencies) {
        forward.push_back(std::abs(Solve(f).M21));
    }
    for (int turn = 1; turn <= 2; ++turn) {
        ReverseCircuit(&c());
        for (size_t i = 0; i < frequencies.size(); ++i) {
            EXPECT_NEAR(std::abs(Solve(frequencies[i]).M21), forward[i], 1e-9)
                << "turn " << turn << " at " << frequencies[i];
        }
    }
}

TEST_F(BranchEditTest, RenumberSkipsCrossCouplingRecords)
{
    using namespace BranchKind;
    BranchRecord cross = MakeBranch(CrossCoupling, 0, 1e-13);
    cross.Node1 = 1;
    cross.Node2 = 4;
    SetLadder(c(), {cross, MakeBranch(C, 0, 1e-12), MakeBranch(L, 1, 1e-9), MakeBranch(C, 0, 1e-12)});
    RenumberNodes(&c());
    EXPECT_EQ(c().Branch[1].Node1, 1);
    EXPECT_EQ(c().Branch[1].Node2, 4);
    EXPECT_EQ(c().Branch[3].Node1, 1);
    EXPECT_EQ(c().Branch[3].Node2, 2);
    EXPECT_EQ(c().HighestNode, 2);
}

} // namespace
} // namespace corvane::testing

namespace corvane::testing {
namespace {

class JoinNetlistsTest : public DesignStateTest {
protected:
    static void Ladder(CIRCUIT& c, int branches)
    {
        c = CIRCUIT{};
        c.Form = CircuitForm::TwoPort;
        c.NetworkCount = 1;
        c.PortCount = 2;
        for (int k = 1; k <= branches; ++k)
            InsertBranch(c.BranchCount, MakeBranch(BranchKind::R, k % 2, 10.0 * k), &c);
    }
};

// A parallel join adds as many sub-networks as the joined circuit holds, each between
// ports 1 and 2; the twelfth is the last the analysis takes.
TEST_F(JoinNetlistsTest, ParallelJoinCountsTheSubNetworksOfBothCircuits)
{
    auto circuit = std::make_unique<CIRCUIT>();
    auto pair = std::make_unique<CIRCUIT>();
    Ladder(*circuit, 2);
    Ladder(*pair, 2);
    auto third = std::make_unique<CIRCUIT>();
    Ladder(*third, 1);
    ASSERT_TRUE(JoinNetlists(*pair, *third, JoinKind::Parallel));
    EXPECT_EQ(pair->NetworkCount, 2);

    ASSERT_TRUE(JoinNetlists(*circuit, *pair, JoinKind::Parallel));
    EXPECT_EQ(circuit->NetworkCount, 3);
    EXPECT_EQ(circuit->BranchCount, 2 + 1 + 4);
    for (int k = 2; k <= 3; ++k) {
        EXPECT_EQ(circuit->NetworkInPort[k], 1) << k;
        EXPECT_EQ(circuit->NetworkOutPort[k], 2) << k;
    }
    while (circuit->NetworkCount + 2 <= MaxNetworks)
        ASSERT_TRUE(JoinNetlists(*circuit, *pair, JoinKind::Parallel));
    ASSERT_EQ(circuit->NetworkCount, 11);
    const auto before = Bytes(*circuit);
    EXPECT_FALSE(JoinNetlists(*circuit, *pair, JoinKind::Parallel));
    EXPECT_EQ(ui.LastMessage(), TooManyNetworksMessage);
    EXPECT_EQ(Bytes(*circuit), before);
    EXPECT_TRUE(JoinNetlists(*circuit, *third, JoinKind::Parallel));
    EXPECT_EQ(circuit->NetworkCount, 12);
}

// Beyond 200 branches the join is refused whole, before its first change.
TEST_F(JoinNetlistsTest, JoinBeyondTheBranchLimitChangesNothing)
{
    auto circuit = std::make_unique<CIRCUIT>();
    auto second = std::make_unique<CIRCUIT>();
    Ladder(*circuit, 150);
    Ladder(*second, 50);
    const auto before = Bytes(*circuit);
    EXPECT_FALSE(JoinNetlists(*circuit, *second, JoinKind::Parallel)); // 50 + the separator
    EXPECT_EQ(ui.LastMessage(), TooManyBranchesMessage);
    EXPECT_EQ(Bytes(*circuit), before);
    EXPECT_TRUE(JoinNetlists(*circuit, *second, JoinKind::Series));
    EXPECT_EQ(circuit->BranchCount, 200);
}

// A 30-ohm line of 90 degrees at 2 GHz joined to a 1 GHz design must stay a quarter
// wave at 2 GHz. Closed form of a line theta long between Z0 ends:
// S11 = j (z - 1/z) sin(theta) / (2 cos(theta) + j (z + 1/z) sin(theta)), z = Zl / Z0,
// |S11| = 0.4706 at 2 GHz. The design in front is a bare connection (series 0 ohm) or,
// joined in parallel, an open (series 1e15 ohm, 1e-13 of the line's admittance).
TEST_F(JoinNetlistsTest, JoinedBranchesKeepTheirCircuitsReferenceFrequency)
{
    constexpr double Z0 = 50.0, Zl = 30.0;
    const auto lineS11 = [&](double f) {
        const double theta = std::numbers::pi / 2 * f / 2e9;
        const double z = Zl / Z0;
        const Complex j(0.0, 1.0);
        return j * (z - 1 / z) * std::sin(theta) / (2 * std::cos(theta) + j * (z + 1 / z) * std::sin(theta));
    };
    AnaBlock->TLineQ = 1e15;
    auto line = std::make_unique<CIRCUIT>();
    SetLadder(*line, {MakeBranch(BranchKind::TLine, 1, Zl, 90.0)}, 2e9, Z0, Z0);
    struct Case {
        JoinKind kind;
        double frontR;
    };
    for (const Case join : {Case{JoinKind::Series, 0.0}, Case{JoinKind::Parallel, 1e15}}) {
        CIRCUIT& c = *CircuitBlock;
        SetLadder(c, {MakeBranch(BranchKind::R, 1, join.frontR)}, 1e9, Z0, Z0);
        ASSERT_TRUE(JoinNetlists(c, *line, join.kind));
        EXPECT_EQ(c.RefFrequency, 1e9);
        for (const double f : {0.7e9, 1e9, 2e9, 2.9e9}) {
            SCOPED_TRACE(f);
            const TwoPortMatrix s = Solve(f);
            EXPECT_NEAR(std::abs(s.M11 - lineS11(f)), 0.0, 1e-9);
        }
        EXPECT_NEAR(std::abs(Solve(2e9).M11), 0.4706, 5e-5);
    }
}

} // namespace
} // namespace corvane::testing
