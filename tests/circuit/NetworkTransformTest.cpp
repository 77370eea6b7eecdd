#include <cmath>
#include <cstring>
#include <string>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

#include "circuit/BranchEdit.h"
#include "circuit/BranchTransforms.h"
#include "circuit/NetworkTransforms.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/LadderCascade.h"
#include "support/SeededDraw.h"

namespace corvane::testing {
namespace {

using namespace BranchKind;

constexpr std::initializer_list<double> Band{0.37e9, 0.8e9, 1e9, 1.23e9, 2.9e9};

class NetworkTransformTest : public DesignStateTest {
protected:
    CIRCUIT& c() { return *CircuitBlock; }
    std::unique_ptr<CIRCUIT> Copy() { return std::make_unique<CIRCUIT>(c()); }
};

TEST_F(NetworkTransformTest, TeeOfResistorsBecomesItsPi)
{
    // Star-delta: each pi arm is (ab + bu + ua) divided by the opposite star arm.
    SetLadder(c(), {MakeBranch(R, 1, 1), MakeBranch(R, 0, 2), MakeBranch(R, 1, 3)});
    TeeToPi(2, &c());
    EXPECT_DOUBLE_EQ(c().Branch[1].Value1, 11.0 / 3.0);
    EXPECT_DOUBLE_EQ(c().Branch[2].Value1, 11.0 / 2.0);
    EXPECT_DOUBLE_EQ(c().Branch[3].Value1, 11.0);
    EXPECT_EQ(c().Branch[1].Series, 0);
    EXPECT_EQ(c().Branch[2].Series, 1);
    EXPECT_EQ(c().Branch[3].Series, 0);
    EXPECT_EQ(c().Branch[2].Node2, 2);
}

TEST_F(NetworkTransformTest, TeeToPiKeepsTheResponse)
{
    struct Case {
        int kind;
        double a, b, u;
    };
    for (const Case& t : {Case{R, 10, 40, 25}, Case{L, 3e-9, 7e-9, 12e-9}, Case{C, 2e-12, 5e-12, 1.5e-12}}) {
        SetLadder(c(), {MakeBranch(C, 0, 1e-12), MakeBranch(t.kind, 1, t.a), MakeBranch(t.kind, 0, t.b),
                        MakeBranch(t.kind, 1, t.u), MakeBranch(L, 0, 9e-9)},
                  1e9, 60.0, 40.0);
        const auto before = Copy();
        TeeToPi(3, &c());
        EXPECT_LT(ResponseChange(*before, c(), Band), 1e-12) << "kind " << t.kind;
    }
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(NetworkTransformTest, TeeArmsAreGatheredBeforeTheConversion)
{
    // Left arm is a series L; a series C like the shunt branch stands before it.
    SetLadder(c(), {MakeBranch(C, 1, 3e-12), MakeBranch(L, 1, 4e-9), MakeBranch(C, 0, 2e-12), MakeBranch(C, 1, 5e-12)});
    const auto before = Copy();
    TeeToPi(3, &c());
    EXPECT_EQ(c().Branch[1].Kind, L);
    EXPECT_EQ(c().Branch[2].Series, 0);
    EXPECT_EQ(c().Branch[3].Series, 1);
    EXPECT_EQ(c().Branch[4].Series, 0);
    EXPECT_LT(ResponseChange(*before, c(), Band), 1e-12);
}

TEST_F(NetworkTransformTest, TeeToPiRefusals)
{
    struct Case {
        const char* message;
        std::vector<BranchRecord> ladder;
    };
    const std::vector<Case> cases{
        {"T->PI only works with shunt branches!", {MakeBranch(R, 1, 1), MakeBranch(R, 1, 2), MakeBranch(R, 1, 3)}},
        {"Not T Section!", {MakeBranch(R, 0, 1), MakeBranch(R, 0, 2), MakeBranch(R, 1, 3)}},
        {"Not T Section!", {MakeBranch(R, 1, 1), MakeBranch(R, 0, 2)}},
        {"Not Proper T Section", {MakeBranch(L, 1, 1), MakeBranch(R, 0, 2), MakeBranch(R, 1, 3)}},
        {"T->PI only works on R,C,& L Branches!",
         {MakeBranch(PLC, 1, 1, 1), MakeBranch(PLC, 0, 2, 2), MakeBranch(PLC, 1, 3, 3)}},
    };
    for (const Case& t : cases) {
        c().BranchCount = 0;
        for (const BranchRecord& b : t.ladder) {
            c().Branch[++c().BranchCount] = b;
        }
        ui.ClearMessages();
        TeeToPi(2, &c());
        EXPECT_EQ(ui.Messages().size(), 1u) << t.message;
        EXPECT_EQ(ui.LastMessage(), t.message);
        for (size_t k = 0; k < t.ladder.size(); ++k) {
            EXPECT_EQ(c().Branch[k + 1].Value1, t.ladder[k].Value1) << t.message;
            EXPECT_EQ(c().Branch[k + 1].Series, t.ladder[k].Series) << t.message;
        }
    }
}

TEST_F(NetworkTransformTest, ShuntCapacitorBecomesALine)
{
    // A short line of Z ohms has C = length / (v Z); with v = f lambda that is
    // 360 f C Z degrees (14.4 at 1 GHz for 2 pF, 20 ohms). The program's 84.64 pF
    // per inch-ohm rounds 1 / c, hence 0.05 %.
    SetLadder(c(), {MakeBranch(C, 0, 2e-12)});
    LumpedToLine(1, 20.0, 1, &c());
    EXPECT_EQ(c().Branch[1].Kind, TLine);
    EXPECT_EQ(c().Branch[1].Series, 1);
    EXPECT_EQ(c().Branch[1].Value1, 20.0);
    EXPECT_NEAR(c().Branch[1].Value2, 360 * 1e9 * 2e-12 * 20, 14.4 * 5e-4);
    EXPECT_EQ(c().HighestNode, 2);
}

TEST_F(NetworkTransformTest, InductorBecomesALineOfTheSameReactance)
{
    // Z sin(theta) = w L: the series reactance of a short line section.
    SetLadder(c(), {MakeBranch(L, 1, 5e-9), MakeBranch(R, 0, 50, 33)});
    LumpedToLine(1, 60.0, 1, &c());
    EXPECT_NEAR(c().Branch[1].Value2, std::asin(2 * std::numbers::pi * 1e9 * 5e-9 / 60) * 180 / std::numbers::pi, 1e-7);
    EXPECT_EQ(c().Branch[1].Series, 1);
    LumpedToLine(2, 70.0, 1, &c());
    EXPECT_EQ(c().Branch[2].Kind, TLine);
    EXPECT_EQ(c().Branch[2].Value2, 33) << "other kinds keep Value2 as the length";
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(NetworkTransformTest, LumpedToLineRefusals)
{
    SetLadder(c(), {MakeBranch(C, 1, 2e-12), MakeBranch(L, 0, 100e-9)});
    LumpedToLine(1, 20.0, 1, &c());
    EXPECT_EQ(ui.LastMessage(), "Tline convert only works with shunt elements");
    LumpedToLine(2, 50.0, 1, &c()); // w0 L = 628 ohm > 50: no line length exists
    EXPECT_EQ(ui.Messages().size(), 2u);
    EXPECT_EQ(c().Branch[1].Kind, C);
    EXPECT_EQ(c().Branch[2].Kind, L);
    EXPECT_EQ(c().Branch[2].Value1, 100e-9);
}

TEST_F(NetworkTransformTest, NortonOfASeriesCapacitor)
{
    SetLadder(c(), {MakeBranch(L, 0, 8e-9), MakeBranch(C, 1, 4e-12), MakeBranch(L, 0, 8e-9)}, 1e9, 50.0, 50.0);
    NortonTransform(2, 4.0, &c());
    ASSERT_EQ(c().BranchCount, 5);
    EXPECT_DOUBLE_EQ(c().Branch[2].Value1, -1e-12);
    EXPECT_DOUBLE_EQ(c().Branch[3].Value1, 2e-12);
    EXPECT_DOUBLE_EQ(c().Branch[4].Value1, 2e-12);
    EXPECT_EQ(c().Branch[2].Series, 0);
    EXPECT_EQ(c().Branch[3].Series, 1);
    EXPECT_EQ(c().Branch[4].Series, 0);
    EXPECT_DOUBLE_EQ(c().Branch[1].Value1, 32e-9) << "front impedance level times 4";
    EXPECT_EQ(c().Termination[2], Complex(200.0, 0.0));
    EXPECT_EQ(c().Termination[1], Complex(50.0, 0.0));
}

TEST_F(NetworkTransformTest, NortonKeepsTheResponse)
{
    // A Norton section is an ideal transformer of ratio sqrt(k) absorbed into the
    // branch; with the front part k times higher the transfer is unchanged.
    const std::vector<BranchRecord> middles{
        MakeBranch(R, 1, 30),       MakeBranch(R, 0, 90),    MakeBranch(L, 1, 6e-9),
        MakeBranch(L, 0, 9e-9),     MakeBranch(C, 1, 3e-12), MakeBranch(C, 0, 4e-12),
        MakeBranch(PLC, 1, 5e-12, 5e-9), MakeBranch(SLC, 0, 5e-12, 5e-9)};
    // The front part may hold transformers, right up to the section: both their sides
    // move to the new level, so they keep their ratios.
    const std::vector<std::vector<BranchRecord>> fronts{
        {MakeBranch(C, 0, 2e-12), MakeBranch(L, 1, 7e-9), MakeBranch(PLC, 0, 3e-12, 6e-9)},
        {MakeBranch(Xformer, 0, 1.3), MakeBranch(C, 0, 2e-12), MakeBranch(Xformer, 0, 0.8)}};
    for (const double k : {4.0, 0.81, 2.5}) {
        for (const auto& front : fronts) {
            for (const BranchRecord& m : middles) {
                SetLadder(c(), {front[0], front[1], front[2], m, MakeBranch(C, 0, 1e-12)}, 1e9, 50.0, 75.0);
                const auto before = Copy();
                NortonTransform(4, k, &c());
                const bool resonator = m.Kind == PLC || m.Kind == SLC;
                EXPECT_EQ(c().BranchCount, resonator ? 9 : 7);
                EXPECT_LT(ResponseChange(*before, c(), Band), 1e-12)
                    << "kind " << m.Kind << " series " << m.Series << " k " << k << " front " << front[0].Kind;
            }
        }
    }
    EXPECT_TRUE(ui.Messages().empty());
}

// Absorbing a Norton section into its neighbours in place is the same circuit, bit for
// bit, as the transform and the combinations one by one (with the same messages where a
// step does not go through): seeded ladders of shunt capacitors (now and then an
// inductor or a transformer in front) around series capacitors and inductors, values
// of either sign, ratios about 1, exactly 1, and 0.
TEST_F(NetworkTransformTest, NortonIntoNeighboursIsTheStepsOneByOne)
{
    SeededDraw draw(7311);
    const auto value = [&draw](double low, double high) {
        return (draw.Chance(0.1) ? -1.0 : 1.0) * draw.LogUniform(low, high);
    };
    int quiet = 0;
    for (int sample = 0; sample < 400; ++sample) {
        CIRCUIT& circuit = c();
        circuit.BranchCount = 0;
        const int sections = draw.Whole(2, 8);
        for (int s = 0; s < sections; ++s) {
            const int shunt = draw.Chance(0.05) ? L : (draw.Chance(0.03) ? Xformer : C);
            circuit.Branch[++circuit.BranchCount] = MakeBranch(shunt, 0, shunt == C ? value(1e-14, 1e-9) : value(1e-10, 1e-7));
            const int series = draw.Chance(0.5) ? C : L;
            const int flag = draw.Chance(0.04) ? 0 : 1;
            circuit.Branch[++circuit.BranchCount] =
                MakeBranch(series, flag, series == C ? value(1e-14, 1e-11) : value(1e-10, 1e-7));
        }
        circuit.Branch[++circuit.BranchCount] = MakeBranch(C, 0, value(1e-14, 1e-9));
        SetTwoPort(circuit);
        circuit.RefFrequency = draw.LogUniform(1e6, 1e10);
        circuit.Termination[1] = draw.LogUniform(1.0, 1000.0);
        circuit.Termination[2] = draw.LogUniform(1.0, 1000.0);
        RenumberNodes(&circuit);
        const int pos = 2 * draw.Whole(1, sections);
        const double k = draw.Chance(0.05) ? 1.0 : (draw.Chance(0.02) ? 0.0 : draw.LogUniform(0.3, 3.0));
        const auto start = Copy();

        ui.ClearMessages();
        const bool inductor = circuit.Branch[pos].Kind == L;
        NortonTransform(pos, k, &circuit);
        if (inductor)
            ConvertReactance(pos, &circuit);
        CombineBranches(pos, pos - 1, &circuit);
        if (inductor)
            ConvertReactance(pos + 1, &circuit);
        CombineBranches(pos + 1, pos + 2, &circuit);
        const auto stepwise = Copy();
        std::string stepwiseSaid;
        for (const auto& m : ui.Messages())
            stepwiseSaid += m.text + "\n";

        circuit = *start;
        ui.ClearMessages();
        NortonIntoNeighbours(pos, k, &circuit);
        std::string said;
        for (const auto& m : ui.Messages())
            said += m.text + "\n";
        quiet += said.empty() ? 1 : 0;

        SCOPED_TRACE("sample " + std::to_string(sample) + ", branch " + std::to_string(pos));
        EXPECT_EQ(said, stepwiseSaid);
        ASSERT_EQ(circuit.BranchCount, stepwise->BranchCount);
        EXPECT_EQ(circuit.HighestNode, stepwise->HighestNode);
        for (int b = 1; b <= circuit.BranchCount; ++b)
            EXPECT_EQ(std::memcmp(&circuit.Branch[b], &stepwise->Branch[b], sizeof(BranchRecord)), 0) << "branch " << b;
        EXPECT_EQ(std::memcmp(circuit.Termination, stepwise->Termination, sizeof circuit.Termination), 0);
    }
    // Most draws go through every step, so that the sample checks the in-place path.
    EXPECT_GT(quiet, 300);
}

TEST_F(NetworkTransformTest, NortonOfAResonatorGivesFiveBranches)
{
    SetLadder(c(), {MakeBranch(PLC, 1, 4e-12, 2e-9)});
    NortonTransform(1, 4.0, &c());
    ASSERT_EQ(c().BranchCount, 5);
    const std::vector<int> kinds{C, L, PLC, C, L};
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(c().Branch[k].Kind, kinds[k - 1]);
        EXPECT_EQ(c().Branch[k].Series, k == 3 ? 1 : 0);
    }
    EXPECT_DOUBLE_EQ(c().Branch[1].Value1, -1e-12);
    EXPECT_EQ(c().Branch[1].Value2, 0.0);
    EXPECT_DOUBLE_EQ(c().Branch[2].Value1, -8e-9); // n^2 L / (1 - n)
    EXPECT_DOUBLE_EQ(c().Branch[3].Value1, 2e-12);
    EXPECT_DOUBLE_EQ(c().Branch[3].Value2, 4e-9);
}

TEST_F(NetworkTransformTest, NortonRefusedAtTheBranchLimitChangesNothing)
{
    c().BranchCount = 0;
    for (int k = 1; k <= MaxBranches - 1; ++k) {
        c().Branch[k] = MakeBranch(C, k % 2, k * 1e-12);
    }
    c().BranchCount = MaxBranches - 1;
    c().Termination[2] = 50.0;
    const auto before = Copy();
    NortonTransform(11, 4.0, &c());
    EXPECT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.LastMessage(), "Can not complete! : Circuit will exceeds 200 Branches");
    EXPECT_EQ(c().BranchCount, MaxBranches - 1);
    for (int k = 1; k <= MaxBranches; ++k) {
        EXPECT_EQ(c().Branch[k].Value1, before->Branch[k].Value1) << k;
    }
    EXPECT_EQ(c().Termination[2], Complex(50.0, 0.0));
}

TEST_F(NetworkTransformTest, NortonRefusesWhatHasNoNortonSection)
{
    SetLadder(c(), {MakeBranch(TLine, 1, 50, 90), MakeBranch(C, 1, 1e-12)});
    NortonTransform(1, 4.0, &c());
    NortonTransform(2, 1.0, &c());
    NortonTransform(2, -4.0, &c());
    EXPECT_EQ(ui.Messages().size(), 3u);
    EXPECT_EQ(c().BranchCount, 2);
}

TEST_F(NetworkTransformTest, InverterLeavesItsMiddleElementBehindPos)
{
    // Shunt C, series L, shunt C, series L; a capacitive inverter behind branch 2. The
    // front is dualled (series L, shunt C), the shunt C takes the value, and the two
    // negative arms are absorbed by the shunt capacitors beside them.
    const double c1 = 2e-12, l2 = 8e-9, c3 = 3e-12, value = 1.5e-12;
    SetLadder(c(), {MakeBranch(C, 0, c1), MakeBranch(L, 1, l2), MakeBranch(C, 0, c3), MakeBranch(L, 1, 5e-9)}, 1e9,
              50.0, 50.0);
    const double x = std::sqrt(c1 * value);
    InsertInverter(2, 'C', value, &c());
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
    ASSERT_EQ(c().BranchCount, 5);
    const std::vector<int> kinds{L, C, C, C, L};
    const std::vector<int> series{1, 0, 1, 0, 1};
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(c().Branch[k].Kind, kinds[k - 1]) << k;
        EXPECT_EQ(c().Branch[k].Series, series[k - 1]) << k;
    }
    EXPECT_DOUBLE_EQ(c().Branch[3].Value1, x) << "the middle element stands at pos + 1";
    EXPECT_EQ(c().Branch[3].RefFrequency, 1e9);
    EXPECT_NEAR(c().Branch[2].Value1, value - x, 1e-25);
    EXPECT_NEAR(c().Branch[4].Value1, c3 - x, 1e-25);
    const double s = l2 / 2500.0 / value; // level that gives the dualled L2 the value
    EXPECT_NEAR(c().Branch[1].Value1, c1 * 2500.0 * s, 1e-20);
    EXPECT_NEAR(c().Termination[2].real(), 50.0 * s, 1e-9);
}

TEST_F(NetworkTransformTest, InverterRefusedAtTheBranchLimit)
{
    c().BranchCount = 0;
    for (int k = 1; k <= MaxBranches - 2; ++k) {
        c().Branch[k] = MakeBranch(C, k % 2, k * 1e-12);
    }
    c().BranchCount = MaxBranches - 2;
    InsertInverter(5, 'C', 1e-12, &c());
    EXPECT_EQ(ui.LastMessage(), "Can not complete! : Circuit will exceeds 200 Branches");
    EXPECT_EQ(c().BranchCount, MaxBranches - 2);
    EXPECT_EQ(c().Branch[6].Value1, 6e-12);
}

} // namespace
} // namespace corvane::testing
