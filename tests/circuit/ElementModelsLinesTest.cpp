// Line models against textbook closed forms (Pozar ch. 2 and 4): the lossless line
// [cos, jZ0 sin; j sin/Z0, cos], stub input impedances jZ0 tan and -jZ0 cot, the
// matched lossy line S21 = exp(-gamma l), and the coupled-line section of
// Matthaei-Young-Jones fig. 5.09-2 as an inverter of (Zoe - Zoo)/2 at 90 degrees.
#include <cmath>
#include <complex>
#include <gtest/gtest.h>

#include "circuit/ElementModels.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using Cx = std::complex<double>;
const Cx J(0.0, 1.0);
constexpr double Pi = 3.141592654;
constexpr double HighQ = 1e12;

class LineModelTest : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        AnaBlock->CapQ = 2500.0;
        AnaBlock->IndQ = 650.0;
        AnaBlock->TLineQ = 650.0;
    }
};

void ExpectNear(Cx actual, Cx expected, double tolerance)
{
    EXPECT_NEAR(actual.real(), expected.real(), tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.imag(), expected.imag(), tolerance) << actual << " vs " << expected;
}

void ExpectChainNear(const TwoPortMatrix& m, Cx a, Cx b, Cx c, Cx d, double relative)
{
    const double scale = std::max({std::abs(a), std::abs(b) / 50.0, std::abs(c) * 50.0, std::abs(d), 1.0});
    ExpectNear(m.M11, a, relative * scale);
    ExpectNear(m.M12, b, relative * scale * 50.0);
    ExpectNear(m.M21, c, relative * scale / 50.0);
    ExpectNear(m.M22, d, relative * scale);
}

TEST_F(LineModelTest, PropagationOfAHalfWaveAtTwiceTheReference)
{
    // 90 degrees at 1 GHz is 180 degrees at 2 GHz: b = (1 - 1/(8 Q^2)) pi, a = b / (2Q).
    Cx g;
    LossyLinePropagation(g, 1e9, 2e9, 90.0, 100.0);
    const double b = (1.0 - 1.0 / 80000.0) * Pi;
    EXPECT_NEAR(g.imag(), b, 1e-15);
    EXPECT_NEAR(g.real(), b / 200.0, 1e-17);
}

TEST_F(LineModelTest, TinyQsTakeTheLineQOfTheSetUp)
{
    Cx withSetUp, g;
    LossyLinePropagation(withSetUp, 1e9, 1e9, 90.0, 650.0);
    for (double q : {0.0, 1e-12, -5.0}) {
        LossyLinePropagation(g, 1e9, 1e9, 90.0, q);
        EXPECT_EQ(g, withSetUp) << q;
    }
    // 2e-12 is used as it stands: 1/(8 Q^2) dwarfs 1 and turns the phase negative.
    LossyLinePropagation(g, 1e9, 1e9, 90.0, 2e-12);
    EXPECT_LT(g.imag(), -1e20);
}

TEST_F(LineModelTest, LosslessLinesMatchTheClosedForm)
{
    const double z0 = 65.0;
    for (double length : {90.0, 30.0, 135.0}) {
        for (double ratio : {1.0, 0.4}) {
            SCOPED_TRACE(::testing::Message() << length << " deg x " << ratio);
            const double theta = length * Pi / 180.0 * ratio;
            TwoPortMatrix m;
            TLineMatrix(m, z0, length, ratio * 1e9, 1e9, HighQ);
            ExpectChainNear(m, std::cos(theta), J * z0 * std::sin(theta), J * std::sin(theta) / z0, std::cos(theta),
                            1e-9);
        }
    }
    // The walk dispatches the record's values and LineQ.
    BranchRecord r;
    r.Kind = BranchKind::TLine;
    r.Value1 = z0;
    r.Value2 = 90.0;
    r.LineQ = HighQ;
    TwoPortMatrix m;
    ASSERT_TRUE(BranchChainMatrix(m, r, 1e9, 1e9));
    ExpectChainNear(m, 0.0, J * z0, J / z0, 0.0, 1e-9);
}

TEST_F(LineModelTest, MatchedLossyLineAttenuatesByItsPropagation)
{
    // A line in its own impedance passes exp(-gamma l): 180 degrees with Q 100 loses
    // pi/200 nepers.
    TwoPortMatrix m, s;
    TLineMatrix(m, 50.0, 180.0, 1e9, 1e9, 100.0);
    AbcdToS(s, m, 50.0, 50.0);
    Cx g;
    LossyLinePropagation(g, 1e9, 1e9, 180.0, 100.0);
    ExpectNear(s.M12, std::exp(-g), 1e-12);
    ExpectNear(s.M11, 0.0, 1e-12);
}

struct StubCase {
    const char* name;
    int32_t kind;
    double length;
    double ratio; // f / fRef
};

TEST_F(LineModelTest, StubsMatchTanAndCot)
{
    const double z0 = 40.0;
    const StubCase cases[] = {
        {"short 30", BranchKind::ShortStub, 30.0, 1.0},  {"short 60 at 1.3", BranchKind::ShortStub, 60.0, 1.3},
        {"open 30", BranchKind::OpenStub, 30.0, 1.0},    {"open 60 at 1.3", BranchKind::OpenStub, 60.0, 1.3},
        {"short 120", BranchKind::ShortStub, 120.0, 1.0}, {"open 150", BranchKind::OpenStub, 150.0, 1.0},
    };
    for (const StubCase& c : cases) {
        SCOPED_TRACE(c.name);
        const double theta = c.length * Pi / 180.0 * c.ratio;
        const Cx zin = c.kind == BranchKind::ShortStub ? J * z0 * std::tan(theta) : -J * z0 / std::tan(theta);
        BranchRecord r;
        r.Kind = c.kind;
        r.Value1 = z0;
        r.Value2 = c.length;
        r.LineQ = HighQ;
        TwoPortMatrix m;
        r.Series = 1;
        ASSERT_TRUE(BranchChainMatrix(m, r, c.ratio * 1e9, 1e9));
        ExpectNear(m.M12, zin, 1e-9 * std::abs(zin));
        EXPECT_EQ(m.M21, Cx(0.0));
        r.Series = 0;
        ASSERT_TRUE(BranchChainMatrix(m, r, c.ratio * 1e9, 1e9));
        ExpectNear(m.M21, 1.0 / zin, 1e-9 / std::abs(zin));
        EXPECT_EQ(m.M12, Cx(0.0));
    }
}

TEST_F(LineModelTest, QuarterWaveStubsInShuntAreNearlyOpenOrShort)
{
    TwoPortMatrix shorted, open;
    ShortStubMatrix(shorted, 50.0, 90.0, 1e9, 1e9, 0.0, 0);
    OpenStubMatrix(open, 50.0, 90.0, 1e9, 1e9, 0.0, 0);
    // With Q 650 the shorted stub's admittance is about (pi/4)/(Q Z0) and the open
    // stub's about Q/(Z0 pi/4).
    EXPECT_NEAR(std::abs(shorted.M21), (Pi / 4.0) / (650.0 * 50.0), 1e-3 * (Pi / 4.0) / (650.0 * 50.0));
    EXPECT_NEAR(std::abs(open.M21), 650.0 / (50.0 * Pi / 4.0), 1e-3 * 650.0 / (50.0 * Pi / 4.0));
}

TEST_F(LineModelTest, LineWithCapacitor)
{
    // Shunt form: a 90-degree open stub in parallel with the capacitor; at half the
    // reference it is j tan(45)/Z0 + j w C. The length value is not used.
    AnaBlock->CapQ = HighQ;
    const double z0 = 30.0, c = 3e-12, f = 0.5e9;
    BranchRecord r;
    r.Kind = BranchKind::TLineC;
    r.Value1 = z0;
    r.Value2 = c;
    r.LineQ = HighQ;
    TwoPortMatrix m, other;
    for (double length : {0.0, 90.0, 17.0}) {
        r.Value3 = length;
        ASSERT_TRUE(BranchChainMatrix(m, r, f, 1e9));
        ExpectNear(m.M21, J * std::tan(Pi / 4.0) / z0 + J * (6.283185308 * f * c), 1e-12);
        EXPECT_EQ(m.M12, Cx(0.0));
    }
    // Series form: the open stub alone, -jZ0 cot(45 deg), whatever the capacitance.
    r.Series = 1;
    BranchChainMatrix(m, r, f, 1e9);
    r.Value2 = 10e-12;
    BranchChainMatrix(other, r, f, 1e9);
    ExpectNear(m.M12, -J * z0 / std::tan(Pi / 4.0), 1e-9);
    EXPECT_EQ(m.M12, other.M12);
}

TEST_F(LineModelTest, NotchResonatorFollowsTheLineQOfTheSetUp)
{
    // Y = 1 / (Zc1 + Zc2 || jZ0 tan(theta)), lossless limit.
    AnaBlock->CapQ = HighQ;
    AnaBlock->TLineQ = HighQ;
    const double c1 = 0.5e-12, c2 = 2e-12, z0 = 60.0, length = 40.0, f = 1.1e9, fRef = 1e9;
    const double w = 6.283185308 * f;
    const Cx zs = J * z0 * std::tan(length * Pi / 180.0 * f / fRef);
    const Cx zc2 = -J / (w * c2);
    const Cx y = 1.0 / (-J / (w * c1) + zc2 * zs / (zc2 + zs));
    BranchRecord r;
    r.Kind = BranchKind::NotchStub;
    r.Value1 = c1;
    r.Value2 = c2;
    r.Value3 = z0;
    r.Value4 = length;
    r.LineQ = 5.0; // ignored
    TwoPortMatrix m;
    ASSERT_TRUE(BranchChainMatrix(m, r, f, fRef));
    // The Q of 1e12 leaves a real part of a few 1e-9 relative.
    ExpectNear(m.M21, y, 1e-8 * std::abs(y));

    // A lower TLineQ changes it; the record's LineQ does not.
    AnaBlock->TLineQ = 100.0;
    TwoPortMatrix lossy, lossyOtherQ;
    BranchChainMatrix(lossy, r, f, fRef);
    r.LineQ = 1e6;
    BranchChainMatrix(lossyOtherQ, r, f, fRef);
    EXPECT_GT(std::abs(lossy.M21 - m.M21), 1e-6 * std::abs(y));
    EXPECT_EQ(lossy.M21, lossyOtherQ.M21);
}

TEST_F(LineModelTest, CoupledSectionIsAnInverterAtQuarterWave)
{
    BranchRecord r;
    r.Kind = BranchKind::CoupledLines;
    r.Value1 = 70.0;
    r.Value2 = 40.0;
    r.Value3 = 55.0; // not used
    r.Value4 = 90.0;
    r.Value5 = HighQ;
    TwoPortMatrix m;
    ASSERT_TRUE(BranchChainMatrix(m, r, 1e9, 1e9));
    EXPECT_EQ(m.M11, m.M22);
    ExpectNear(m.M11, 0.0, 1e-9);
    ExpectNear(m.M12, J * 15.0, 1e-8);
    ExpectNear(m.M21, J / 15.0, 1e-11);

    // Away from the quarter wave: Z11 = -j(Zoe + Zoo)/2 cot, Z21 = -j(Zoe - Zoo)/2 csc.
    const double theta = 90.0 * Pi / 180.0 * 0.7;
    const Cx z11 = -J * 55.0 / std::tan(theta), z21 = -J * 15.0 / std::sin(theta);
    BranchChainMatrix(m, r, 0.7e9, 1e9);
    ExpectNear(m.M11, z11 / z21, 1e-9);
    ExpectNear(m.M12, (z11 * z11 - z21 * z21) / z21, 1e-7);
    ExpectNear(m.M21, 1.0 / z21, 1e-11);
}

TEST_F(LineModelTest, SymmetricStubLineStubIsALine)
{
    // With z1 = z12 = z2 = Z0 the open-circuit impedances are those of a plain line.
    const double z0 = 45.0, theta = 50.0 * Pi / 180.0;
    BranchRecord r;
    r.Kind = BranchKind::StubLineStub;
    r.Value1 = r.Value2 = r.Value3 = z0;
    r.Value4 = 50.0;
    r.Value5 = 3.0; // not used
    r.Value6 = HighQ;
    TwoPortMatrix m;
    ASSERT_TRUE(BranchChainMatrix(m, r, 1e9, 1e9));
    ExpectChainNear(m, std::cos(theta), J * z0 * std::sin(theta), J * std::sin(theta) / z0, std::cos(theta), 1e-9);
}

// A hair-pin fold adds the reactance of a series open stub of value 3, -j Z3 cot(theta),
// with theta from its own length frequency (value 5); values 1 and 2 are the arm gap's
// impedances for the spacing solver and do not enter.
TEST_F(LineModelTest, HairpinFoldIsASeriesOpenStubAtItsOwnFrequency)
{
    const double z3 = 40.0, length = 90.0, fr = 2e9, f = 1.5e9;
    const double theta = length * Pi / 180.0 * f / fr;
    BranchRecord r;
    r.Kind = BranchKind::StubTriple;
    r.Value1 = 70.0;
    r.Value2 = 35.0;
    r.Value3 = z3;
    r.Value4 = length;
    r.Value5 = fr;
    r.Value6 = HighQ;
    r.RefFrequency = 1e9; // not the length frequency
    TwoPortMatrix m;
    ASSERT_TRUE(BranchChainMatrix(m, r, f, 1e9));
    ExpectChainNear(m, 1.0, -J * z3 / std::tan(theta), 0.0, 1.0, 1e-9);
}

TEST_F(LineModelTest, CrossCouplingLineKeepsItsOwnQ)
{
    BranchRecord r;
    r.Kind = BranchKind::CrossCoupling;
    r.Value1 = 0.2e-12;
    r.Value2 = 50.0;
    r.Value3 = 90.0;
    r.LineQ = 3.0;
    TwoPortMatrix before, after;
    CrossCouplingPathMatrix(before, r, 1e9, 1e9);
    AnaBlock->TLineQ = 20.0;
    r.LineQ = 7.0;
    CrossCouplingPathMatrix(after, r, 1e9, 1e9);
    EXPECT_EQ(before.M11, after.M11);
    EXPECT_EQ(before.M12, after.M12);

    // Series C, line of Q 250, series C, as a cascade.
    TwoPortMatrix cap, line, expected;
    CMatrix(cap, 0.2e-12, 1e9, 1e9, 1);
    TLineMatrix(line, 50.0, 90.0, 1e9, 1e9, 250.0);
    MultiplyTwoPort(expected, cap, line);
    MultiplyTwoPort(expected, expected, cap);
    EXPECT_EQ(after.M11, expected.M11);
    EXPECT_EQ(after.M21, expected.M21);
}

} // namespace
} // namespace corvane
