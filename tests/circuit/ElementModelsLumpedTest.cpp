// Lumped element models against hand calculation: reactances 2 pi f L and
// -1/(2 pi f C), the loss rule R = |X|/Q x fRef/f, the ideal transformer, the
// admittance inverter [0, jX; j/X, 0] of a pi or tee of reactances, and the impedances
// of the compound resonators worked out with plain complex arithmetic here.
#include <cmath>
#include <complex>
#include <gtest/gtest.h>

#include "circuit/ElementModels.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using Cx = std::complex<double>;
const Cx J(0.0, 1.0);
constexpr double TwoPi = 6.283185308;

class LumpedModelTest : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        AnaBlock->CapQ = 2500.0;
        AnaBlock->IndQ = 650.0;
        AnaBlock->TLineQ = 650.0;
    }
    void Lossless()
    {
        AnaBlock->CapQ = 1e15;
        AnaBlock->IndQ = 1e15;
    }
};

void ExpectNear(Cx actual, Cx expected, double tolerance)
{
    EXPECT_NEAR(actual.real(), expected.real(), tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.imag(), expected.imag(), tolerance) << actual << " vs " << expected;
}

bool IsSeriesArm(const TwoPortMatrix& m)
{
    return m.M11 == Cx(1.0) && m.M21 == Cx(0.0) && m.M22 == Cx(1.0);
}

bool IsShuntArm(const TwoPortMatrix& m)
{
    return m.M11 == Cx(1.0) && m.M12 == Cx(0.0) && m.M22 == Cx(1.0);
}

TEST_F(LumpedModelTest, ZeroValuedElementsTakeTheirFixedReactances)
{
    const double fRef = 1e9, f = 5e8;
    TwoPortMatrix m;
    // 0 F in series: B = 1e9/CapQ x fRef/f - j1e9.
    CMatrix(m, 0.0, f, fRef, 1);
    ASSERT_TRUE(IsSeriesArm(m));
    EXPECT_DOUBLE_EQ(m.M12.real(), 1e9 / 2500.0 * 2.0);
    EXPECT_EQ(m.M12.imag(), -1e9);
    // In shunt an admittance of about 1e-9.
    CMatrix(m, 0.0, f, fRef, 0);
    ASSERT_TRUE(IsShuntArm(m));
    EXPECT_NEAR(std::abs(m.M21), 1e-9, 1e-14);
    // 0 H: X = 1e-9 with the loss 1e-9/IndQ x fRef/f.
    LMatrix(m, 0.0, f, fRef, 1);
    EXPECT_EQ(m.M12.imag(), 1e-9);
    EXPECT_DOUBLE_EQ(m.M12.real(), 1e-9 / 650.0 * 2.0);
}

TEST_F(LumpedModelTest, CapacitorQGrowsWithFrequencyAndInductorLossStaysConstant)
{
    const double c = 2e-12, l = 15e-9, fRef = 1e9;
    const double inductorLoss = TwoPi * fRef * l / 650.0;
    struct Point {
        double f;
        double capacitorQ; // |X| / R of the capacitor: CapQ x f/fRef
    };
    for (const Point& p : {Point{fRef, 2500.0}, Point{2.0 * fRef, 5000.0}, Point{0.5 * fRef, 1250.0}}) {
        SCOPED_TRACE(p.f);
        TwoPortMatrix m;
        CMatrix(m, c, p.f, fRef, 1);
        const double xc = -1.0 / (TwoPi * p.f * c);
        EXPECT_NEAR(m.M12.imag(), xc, 1e-12 * std::abs(xc));
        EXPECT_NEAR(std::abs(xc) / m.M12.real(), p.capacitorQ, 1e-9 * p.capacitorQ);

        LMatrix(m, l, p.f, fRef, 2); // any non-zero flag is the series form
        ASSERT_TRUE(IsSeriesArm(m));
        EXPECT_NEAR(m.M12.imag(), TwoPi * p.f * l, 1e-12);
        EXPECT_NEAR(m.M12.real(), inductorLoss, 1e-12 * inductorLoss);
    }
}

TEST_F(LumpedModelTest, ResistorAndTransformer)
{
    TwoPortMatrix m;
    RMatrix(m, 25.0, 1);
    EXPECT_EQ(m.M12, Cx(25.0));
    RMatrix(m, 25.0, 0);
    EXPECT_EQ(m.M21, Cx(0.04));
    ASSERT_TRUE(IsShuntArm(m));

    BranchRecord r;
    r.Kind = BranchKind::Xformer;
    r.Value1 = 2.0;
    for (int32_t series : {0, 1}) {
        r.Series = series;
        ASSERT_TRUE(BranchChainMatrix(m, r, 1e9, 1e9));
        EXPECT_EQ(m.M11, Cx(2.0));
        EXPECT_EQ(m.M12, Cx(0.0));
        EXPECT_EQ(m.M21, Cx(0.0));
        EXPECT_EQ(m.M22, Cx(0.5));
    }
}

struct InverterCase {
    const char* name;
    int32_t kind;
    double k;
    // Lossless chain [0, b; c, 0] worked out from the three arms at 1 GHz.
    Cx b, c;
};

TEST_F(LumpedModelTest, InvertersAreQuarterWaveLikeInTheLosslessLimit)
{
    Lossless();
    const double f = 1e9;
    const double xl = TwoPi * f * 50e-9;          // reactance of 50 nH
    const double xc = 1.0 / (TwoPi * f * 2e-12);  // |reactance| of 2 pF
    const InverterCase cases[] = {
        // Pi: shunt -L, series L, shunt -L -> [0, jX; j/X, 0].
        {"pi, inductive", BranchKind::InverterPi, 50e-9, J * xl, J / xl},
        // Pi: shunt -C, series C, shunt -C -> [0, -jXc; -j/Xc, 0].
        {"pi, capacitive", BranchKind::InverterPi, -2e-12, -J * xc, -J / xc},
        // Tee: series -L, shunt L, series -L -> [0, -jX; -j/X, 0].
        {"tee, inductive", BranchKind::InverterTee, 50e-9, -J * xl, -J / xl},
        // Tee: series -C, shunt C, series -C -> [0, jXc; j/Xc, 0].
        {"tee, capacitive", BranchKind::InverterTee, -2e-12, J * xc, J / xc},
    };
    for (const InverterCase& c : cases) {
        SCOPED_TRACE(c.name);
        BranchRecord r;
        r.Kind = c.kind;
        r.Value1 = c.k;
        TwoPortMatrix m;
        ASSERT_TRUE(BranchChainMatrix(m, r, f, f));
        ExpectNear(m.M11, 0.0, 1e-9);
        ExpectNear(m.M22, 0.0, 1e-9);
        ExpectNear(m.M12, c.b, 1e-9 * std::abs(c.b));
        ExpectNear(m.M21, c.c, 1e-9 * std::abs(c.c));
    }
}

TEST_F(LumpedModelTest, InverterArmsAreLossyWithPositiveResistance)
{
    // Every arm has a positive loss, whatever the sign of its element: the section
    // absorbs power, so |S21|^2 + |S11|^2 < 1 between 50-ohm references.
    for (double k : {50e-9, -2e-12}) {
        TwoPortMatrix m, s;
        InverterPiMatrix(m, k, 1e9, 1e9);
        AbcdToS(s, m, 50.0, 50.0);
        EXPECT_LT(std::norm(s.M12) + std::norm(s.M22), 1.0) << k;
    }
}

TEST_F(LumpedModelTest, ParallelResonatorAtResonanceIsLargeButFinite)
{
    // At w0 both branches have |X| = X0 = w0 L, with loss X0/IndQ and X0/CapQ; the
    // tank impedance is X0^2 / (RL + RC) to within 1/Q^2.
    const double l = 10e-9, c = 5e-12;
    const double f0 = 1.0 / (TwoPi * std::sqrt(l * c));
    const double x0 = TwoPi * f0 * l;
    const double expected = x0 / (1.0 / 650.0 + 1.0 / 2500.0);
    TwoPortMatrix m;
    PLCMatrix(m, c, l, f0, f0, 1);
    ASSERT_TRUE(std::isfinite(m.M12.real()));
    EXPECT_NEAR(std::abs(m.M12), expected, 1e-4 * expected);
    PLCMatrix(m, c, l, f0, f0, 0);
    EXPECT_NEAR(std::abs(m.M21), 1.0 / expected, 1e-4 / expected);
}

struct CompoundCase {
    const char* name;
    int32_t kind;
    double v1, v2, v3;
    bool series;
};

TEST_F(LumpedModelTest, CompoundResonatorsMatchTheirNetworks)
{
    Lossless();
    const double f = 700e6;
    auto zc = [&](double c) { return Cx(0.0, -1.0 / (TwoPi * f * c)); };
    auto zl = [&](double l) { return Cx(0.0, TwoPi * f * l); };
    auto par = [](Cx a, Cx b) { return a * b / (a + b); };
    const CompoundCase cases[] = {
        {"SLC", BranchKind::SLC, 3e-12, 20e-9, 0.0, true},
        {"PLC", BranchKind::PLC, 3e-12, 20e-9, 0.0, false},
        {"CLC", BranchKind::CLC, 1e-12, 4e-12, 12e-9, true},
        {"CLL", BranchKind::CLL, 30e-9, 4e-12, 12e-9, true},
        {"LCL", BranchKind::LCL, 30e-9, 4e-12, 12e-9, false},
        {"CCL", BranchKind::CCL, 1e-12, 4e-12, 12e-9, false},
    };
    for (const CompoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        Cx z;
        switch (c.kind) {
        case BranchKind::SLC: z = zc(c.v1) + zl(c.v2); break;
        case BranchKind::PLC: z = par(zc(c.v1), zl(c.v2)); break;
        case BranchKind::CLC: z = par(zc(c.v1), zc(c.v2) + zl(c.v3)); break;
        case BranchKind::CLL: z = par(zl(c.v1), zc(c.v2) + zl(c.v3)); break;
        case BranchKind::LCL: z = zl(c.v1) + par(zc(c.v2), zl(c.v3)); break;
        default: z = zc(c.v1) + par(zc(c.v2), zl(c.v3)); break;
        }
        BranchRecord r;
        r.Kind = c.kind;
        r.Value1 = c.v1;
        r.Value2 = c.v2;
        r.Value3 = c.v3;
        // SLC and PLC follow the flag; the compound kinds ignore it.
        r.Series = c.series ? 1 : 0;
        if (c.kind >= BranchKind::CLC)
            r.Series = c.series ? 0 : 1;
        TwoPortMatrix m;
        ASSERT_TRUE(BranchChainMatrix(m, r, f, f));
        if (c.series) {
            ASSERT_TRUE(IsSeriesArm(m));
            ExpectNear(m.M12, z, 1e-9 * std::abs(z));
        } else {
            ASSERT_TRUE(IsShuntArm(m));
            ExpectNear(m.M21, 1.0 / z, 1e-9 / std::abs(z));
        }
    }
}

TEST_F(LumpedModelTest, StructuralRecordsAreLeftToTheWalk)
{
    TwoPortMatrix m;
    BranchRecord r;
    for (int32_t kind : {BranchKind::NetSeparator, BranchKind::MuxJunction, BranchKind::CrossCoupling}) {
        r.Kind = kind;
        EXPECT_FALSE(BranchChainMatrix(m, r, 1e9, 1e9)) << kind;
    }
    // A code without a model is a through connection.
    r.Kind = 17;
    EXPECT_TRUE(BranchChainMatrix(m, r, 1e9, 1e9));
    EXPECT_EQ(m.M11, Cx(1.0));
    EXPECT_EQ(m.M12, Cx(0.0));
    EXPECT_EQ(m.M21, Cx(0.0));
    EXPECT_EQ(m.M22, Cx(1.0));
}

TEST(BranchQFrequencyTest, ZeroTakesTheCircuitsFrequency)
{
    BranchRecord r;
    EXPECT_EQ(BranchQFrequency(r, 2e9), 2e9);
    r.RefFrequency = 1e-3;
    EXPECT_EQ(BranchQFrequency(r, 2e9), 1e-3);
}

} // namespace
} // namespace corvane
