#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>

#include "circuit/ElementModels.h"
#include "circuit/Solver.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::DesignStateTest;
using Cx = std::complex<double>;

// The element models write 2 pi as 6.283185308 (1.3e-10 above the true value); the
// expected values use the same so that the comparisons can be tight.
constexpr double TwoPi = 6.283185308;
constexpr double Z0 = 50.0;

// ---- An independent two-port toolkit for the expected values ------------------------

struct Abcd {
    Cx A{1.0}, B{0.0}, C{0.0}, D{1.0};
};
Abcd operator*(const Abcd& x, const Abcd& y) {
    return {x.A * y.A + x.B * y.C, x.A * y.B + x.B * y.D, x.C * y.A + x.D * y.C, x.C * y.B + x.D * y.D};
}
Abcd SeriesZ(Cx z) { return {1.0, z, 0.0, 1.0}; }
Abcd ShuntY(Cx y) { return {1.0, 0.0, y, 1.0}; }

// Physical admittance matrix, index 0 the input (branch-1) end, 1 the output end.
struct Y2 {
    Cx y[2][2];
};
Y2 ToY(const Abcd& m) {
    const Cx det = m.A * m.D - m.B * m.C;
    return {{{m.D / m.B, -det / m.B}, {-1.0 / m.B, m.A / m.B}}};
}
Abcd FromY(const Y2& y) {
    const Cx det = y.y[0][0] * y.y[1][1] - y.y[0][1] * y.y[1][0];
    const Cx y21 = y.y[1][0];
    return {-y.y[1][1] / y21, -1.0 / y21, -det / y21, -y.y[0][0] / y21};
}
Y2 operator+(const Y2& a, const Y2& b) {
    Y2 s;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) s.y[r][c] = a.y[r][c] + b.y[r][c];
    return s;
}

// S-parameters in the solver's order: (1,1) reflection at the output end, (1,2)
// transmission input to output, (2,1) output to input, (2,2) reflection at the input.
struct S2 {
    Cx s11, s12, s21, s22;
};
// Textbook chain-to-scattering conversion for equal real reference impedances (Pozar,
// Microwave Engineering, table 4.2).
S2 ToS(const Abcd& m, double z0 = Z0) {
    const Cx den = m.A + m.B / z0 + m.C * z0 + m.D;
    const Cx det = m.A * m.D - m.B * m.C;
    return {(-m.A + m.B / z0 - m.C * z0 + m.D) / den, 2.0 / den, 2.0 * det / den,
            (m.A + m.B / z0 - m.C * z0 - m.D) / den};
}

void ExpectS(const TwoPortMatrix& got, const S2& want, double tolerance, const char* what) {
    EXPECT_NEAR(std::abs(got.M11 - want.s11), 0.0, tolerance) << what << " (1,1)";
    EXPECT_NEAR(std::abs(got.M12 - want.s12), 0.0, tolerance) << what << " (1,2)";
    EXPECT_NEAR(std::abs(got.M21 - want.s21), 0.0, tolerance) << what << " (2,1)";
    EXPECT_NEAR(std::abs(got.M22 - want.s22), 0.0, tolerance) << what << " (2,2)";
}

Cx CapacitorZ(double c, double f) { return Cx(0.0, -1.0 / (TwoPi * f * c)); }
Cx InductorZ(double l, double f) { return Cx(0.0, TwoPi * f * l); }

// ---- Fixture ---------------------------------------------------------------------------

class Solver : public DesignStateTest {
protected:
    void SetUp() override {
        DesignStateTest::SetUp();
        CircuitBlock->Form = CircuitForm::TwoPort;
        CircuitBlock->PortCount = 2;
        CircuitBlock->Termination[1] = Z0;
        CircuitBlock->Termination[2] = Z0;
        CircuitBlock->RefFrequency = 1e9;
        // Q's of 1e15 make the models loss-free to 1e-15 relative.
        testing::SetLosslessElements();
    }
    static BranchRecord& Add(int32_t kind, int32_t series, double value1 = 0.0) {
        CIRCUIT& c = *CircuitBlock;
        BranchRecord& r = c.Branch[++c.BranchCount];
        r = BranchRecord{};
        r.Kind = kind;
        r.Series = series;
        r.Value1 = value1;
        return r;
    }
    static int Analyze(double f) {
        return AnalyzeAtFrequency(NetworkResults, f, CircuitBlock->Termination[2], CircuitBlock->Termination[1]);
    }
};

// No branches: the identity between Z1 = 50 and Z2 = 75 (closed form of a junction of
// two reference impedances): reflections +-(Z2 - Z1)/(Z1 + Z2), transmission
// 2 sqrt(Z1 Z2)/(Z1 + Z2).
TEST_F(Solver, EmptyCircuitBetweenUnequalTerminations) {
    CircuitBlock->Termination[2] = 75.0;
    ASSERT_EQ(Analyze(1e9), 0);
    const TwoPortMatrix& s = NetworkResults[0];
    EXPECT_NEAR(s.M11.real(), 0.2, 1e-15);
    EXPECT_NEAR(s.M22.real(), -0.2, 1e-15);
    EXPECT_NEAR(s.M12.real(), 2 * std::sqrt(3750.0) / 125.0, 1e-15);
    EXPECT_NEAR(s.M21.real(), 0.9797958971, 1e-10);

    CircuitBlock->Termination[2] = 50.0;
    ASSERT_EQ(Analyze(1e9), 0);
    ExpectS(NetworkResults[0], {0.0, 1.0, 1.0, 0.0}, 1e-15, "matched");
}

// Series R between 50-ohm terminations: S11 = R/(R + 2 Z0), S21 = 2 Z0/(R + 2 Z0).
TEST_F(Solver, SeriesResistor) {
    for (double r : {1.0, 50.0, 1e4}) {
        CircuitBlock->BranchCount = 0;
        Add(BranchKind::R, 1, r);
        ASSERT_EQ(Analyze(1e9), 0);
        const double t = 2 * Z0 / (r + 2 * Z0);
        const double g = r / (r + 2 * Z0);
        ExpectS(NetworkResults[0], {g, t, t, g}, 1e-14, "series R");
    }
}

// Lossless asymmetric LC ladder against a cascade of textbook ABCD matrices.
TEST_F(Solver, LosslessLadderMatchesAbcdCascade) {
    Add(BranchKind::C, 0, 3.0e-12);
    Add(BranchKind::L, 1, 12.0e-9);
    Add(BranchKind::C, 0, 5.0e-12);
    Add(BranchKind::L, 1, 7.0e-9);
    Add(BranchKind::C, 0, 1.5e-12);
    for (double f : {0.3e9, 0.9e9, 1.4e9, 2.7e9}) {
        const Abcd chain = ShuntY(1.0 / CapacitorZ(3.0e-12, f)) * SeriesZ(InductorZ(12.0e-9, f)) *
                           ShuntY(1.0 / CapacitorZ(5.0e-12, f)) * SeriesZ(InductorZ(7.0e-9, f)) *
                           ShuntY(1.0 / CapacitorZ(1.5e-12, f));
        ASSERT_EQ(Analyze(f), 0);
        // Loss-free to 1e-15; the rest is rounding of a five-fold 2x2 product.
        ExpectS(NetworkResults[0], ToS(chain), 1e-10, "ladder");
        const TwoPortMatrix& s = NetworkResults[0];
        EXPECT_NEAR(std::norm(s.M11) + std::norm(s.M21), 1.0, 1e-10);
    }
}

// Three sub-networks split by two NetSeparators come back as the parallel connection of
// all three: the sum of their admittance matrices (Pozar, section 4.4).
TEST_F(Solver, TwoParallelJoinsGiveParallelConnectionOfAll) {
    const double f = 1.1e9;
    Add(BranchKind::R, 1, 30.0); // series 30 ohm
    Add(BranchKind::NetSeparator, 0);
    Add(BranchKind::C, 0, 2e-12); // shunt C, then series L
    Add(BranchKind::L, 1, 10e-9);
    Add(BranchKind::NetSeparator, 0);
    Add(BranchKind::C, 0, 1e-12); // shunt C, series C, shunt L
    Add(BranchKind::C, 1, 3e-12);
    Add(BranchKind::L, 0, 20e-9);

    const Abcd first = SeriesZ(30.0);
    const Abcd second = ShuntY(1.0 / CapacitorZ(2e-12, f)) * SeriesZ(InductorZ(10e-9, f));
    const Abcd third =
        ShuntY(1.0 / CapacitorZ(1e-12, f)) * SeriesZ(CapacitorZ(3e-12, f)) * ShuntY(1.0 / InductorZ(20e-9, f));
    const Abcd parallel = FromY(ToY(first) + ToY(second) + ToY(third));

    ASSERT_EQ(Analyze(f), 0);
    ExpectS(NetworkResults[0], ToS(parallel), 1e-12, "three in parallel");
    // The vacated entries hold the identity again.
    EXPECT_EQ(NetworkResults[1].M11, Cx(1.0));
    EXPECT_EQ(NetworkResults[2].M22, Cx(1.0));
}

// A MuxJunction keeps sub-networks apart; a NetSeparator after it joins the following
// sub-network to the one it opened.
TEST_F(Solver, MuxJunctionKeepsSubNetworksApart) {
    const double f = 0.8e9;
    Add(BranchKind::L, 1, 5e-9);
    Add(BranchKind::MuxJunction, 0);
    Add(BranchKind::R, 1, 80.0);
    Add(BranchKind::NetSeparator, 0);
    Add(BranchKind::C, 1, 4e-12);
    ASSERT_EQ(Analyze(f), 0);
    ExpectS(NetworkResults[0], ToS(SeriesZ(InductorZ(5e-9, f))), 1e-13, "entry 0");
    ExpectS(NetworkResults[1], ToS(FromY(ToY(SeriesZ(80.0)) + ToY(SeriesZ(CapacitorZ(4e-12, f))))), 1e-13,
            "entry 1");
}

// Eleven separators make twelve sub-networks; a twelfth separator is refused.
TEST_F(Solver, TwelveSubNetworksAtMost) {
    for (int k = 0; k < 11; ++k) Add(BranchKind::MuxJunction, 0);
    EXPECT_EQ(Analyze(1e9), 0);
    EXPECT_TRUE(ui.Messages().empty());
    ExpectS(NetworkResults[11], {0.0, 1.0, 1.0, 0.0}, 1e-15, "entry 11");

    Add(BranchKind::MuxJunction, 0);
    EXPECT_EQ(Analyze(1e9), 1);
    EXPECT_EQ(ui.LastMessage(), "Too Many Networks!");
}

// A coupling record bridges the branches between its start and end positions, relative
// to its own position. Expected: the chain before the bridge, the bridged run in
// parallel with the coupling path, then the rest (resistors, so nothing depends on f).
struct BridgeCase {
    int recordPosition; // branches before the record are series resistors too
    int node1, node2;
    int branchCount; // including the record
};

class CrossCoupling : public Solver, public ::testing::WithParamInterface<BridgeCase> {};

TEST_P(CrossCoupling, BridgesTheRightBranches) {
    const BridgeCase c = GetParam();
    const double f = 1.3e9;
    auto resistorOf = [](int position) { return 10.0 + 7.0 * position; };
    auto seriesOf = [](int position) { return position % 2; };
    BranchRecord coupling;
    for (int i = 1; i <= c.branchCount; ++i) {
        if (i == c.recordPosition) {
            BranchRecord& r = Add(BranchKind::CrossCoupling, 0, 0.5e-12);
            r.Value2 = 60.0;
            r.Value3 = 70.0;
            r.Node1 = c.node1;
            r.Node2 = c.node2;
            r.LineQ = 5.0; // ignored: the coupling line always has Q 250
            coupling = r;
        } else {
            Add(BranchKind::R, seriesOf(i), resistorOf(i));
        }
    }
    const int s = c.recordPosition + c.node1 - 1;
    const int e = c.recordPosition + c.node2 - 1;
    auto branch = [&](int i) {
        return seriesOf(i) ? SeriesZ(resistorOf(i)) : ShuntY(1.0 / resistorOf(i));
    };
    Abcd before, bridged, after;
    for (int i = 1; i <= c.branchCount; ++i) {
        if (i == c.recordPosition) continue;
        if (i <= s)
            before = before * branch(i);
        else if (i <= e - 2)
            bridged = bridged * branch(i);
        else
            after = after * branch(i);
    }
    TwoPortMatrix path;
    CrossCouplingPathMatrix(path, coupling, f, CircuitBlock->RefFrequency);
    const Abcd pathAbcd{path.M11, path.M12, path.M21, path.M22};
    const Abcd expected = before * FromY(ToY(pathAbcd) + ToY(bridged)) * after;

    ASSERT_EQ(Analyze(f), 0);
    ExpectS(NetworkResults[0], ToS(expected), 1e-12, "bridge");

    // The record's own line Q plays no part.
    CircuitBlock->Branch[c.recordPosition].LineQ = 0.0;
    const TwoPortMatrix first = NetworkResults[0];
    ASSERT_EQ(Analyze(f), 0);
    EXPECT_EQ(NetworkResults[0].M21, first.M21);
}

INSTANTIATE_TEST_SUITE_P(Positions, CrossCoupling,
                         ::testing::Values(BridgeCase{1, 4, 10, 12}, // bridges 5..8
                                           BridgeCase{3, 2, 5, 9},   // record at 3: bridges 5
                                           BridgeCase{2, 1, 6, 8}), // s at the record itself
                         [](const auto& info) {
                             const BridgeCase& c = info.param;
                             return "RecordAt" + std::to_string(c.recordPosition) + "_Nodes" + std::to_string(c.node1) +
                                    "To" + std::to_string(c.node2) + "_Of" + std::to_string(c.branchCount);
                         });

// A branch with RefFrequency 0 takes the circuit's as its Q frequency.
TEST_F(Solver, ZeroBranchRefFrequencyTakesCircuits) {
    AnaBlock->CapQ = 100.0;
    BranchRecord& c = Add(BranchKind::C, 0, 2e-12);
    c.RefFrequency = 0.0;
    ASSERT_EQ(Analyze(0.7e9), 0);
    const TwoPortMatrix inherited = NetworkResults[0];
    c.RefFrequency = CircuitBlock->RefFrequency;
    ASSERT_EQ(Analyze(0.7e9), 0);
    EXPECT_EQ(NetworkResults[0].M11, inherited.M11);
    c.RefFrequency = 1.0; // any non-zero value is used as it stands
    ASSERT_EQ(Analyze(0.7e9), 0);
    EXPECT_NE(NetworkResults[0].M11, inherited.M11);
}

// Reciprocity and passivity of random lossy ladders: S12 = S21 and
// |S11|^2 + |S21|^2 <= 1 (a lossy passive reciprocal two-port).
TEST_F(Solver, RandomLossyLaddersAreReciprocalAndPassive) {
    AnaBlock->CapQ = 300.0;
    AnaBlock->IndQ = 80.0;
    AnaBlock->TLineQ = 150.0;
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int32_t kinds[] = {BranchKind::R, BranchKind::C, BranchKind::L, BranchKind::PLC, BranchKind::SLC,
                             BranchKind::TLine, BranchKind::ShortStub, BranchKind::OpenStub};
    for (int ladder = 0; ladder < 40; ++ladder) {
        CircuitBlock->BranchCount = 0;
        const int n = 1 + static_cast<int>(unit(random) * 12);
        for (int i = 0; i < n; ++i) {
            const int32_t kind = kinds[static_cast<int>(unit(random) * 8)];
            BranchRecord& r = Add(kind, unit(random) < 0.5 ? 1 : 0);
            const double c = (0.5 + 5 * unit(random)) * 1e-12;
            const double l = (1 + 20 * unit(random)) * 1e-9;
            switch (kind) {
            case BranchKind::R: r.Value1 = 1 + 200 * unit(random); break;
            case BranchKind::C: r.Value1 = c; break;
            case BranchKind::L: r.Value1 = l; break;
            case BranchKind::PLC:
            case BranchKind::SLC: r.Value1 = c, r.Value2 = l; break;
            default: r.Value1 = 20 + 100 * unit(random), r.Value2 = 10 + 150 * unit(random); break;
            }
        }
        for (double f : {0.2e9, 0.95e9, 1.7e9}) {
            ASSERT_EQ(Analyze(f), 0);
            const TwoPortMatrix& s = NetworkResults[0];
            EXPECT_NEAR(std::abs(s.M12 - s.M21), 0.0, 1e-9 * (1 + std::abs(s.M21))) << ladder;
            EXPECT_LE(std::norm(s.M11) + std::norm(s.M21), 1.0 + 1e-12) << ladder;
            EXPECT_LE(std::norm(s.M22) + std::norm(s.M12), 1.0 + 1e-12) << ladder;
        }
    }
}

} // namespace
} // namespace corvane
