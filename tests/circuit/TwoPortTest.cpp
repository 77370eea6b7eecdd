// Two-port and block arithmetic against hand calculation and textbook closed forms
// (S-parameters of a series impedance and of a line between equal references, the
// admittance matrix of a series impedance, the constant-resistance bridged T).
#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <utility>

#include "circuit/TwoPort.h"

namespace corvane {
namespace {

using C = std::complex<double>;
const C J(0.0, 1.0);

TwoPortMatrix Chain(C a, C b, C c, C d)
{
    TwoPortMatrix m;
    m.M11 = a;
    m.M12 = b;
    m.M21 = c;
    m.M22 = d;
    return m;
}

TwoPortMatrix SeriesImpedance(C z) { return Chain(1.0, z, 0.0, 1.0); }
TwoPortMatrix ShuntAdmittance(C y) { return Chain(1.0, 0.0, y, 1.0); }

// Lossless line of impedance z and electrical length theta (radians).
TwoPortMatrix Line(double z, double theta)
{
    return Chain(std::cos(theta), J * z * std::sin(theta), J * std::sin(theta) / z, std::cos(theta));
}

TwoPortMatrix Cascade(const TwoPortMatrix& a, const TwoPortMatrix& b)
{
    TwoPortMatrix out;
    MultiplyTwoPort(out, a, b);
    return out;
}

TwoPortMatrix ParallelConnection(const TwoPortMatrix& a, const TwoPortMatrix& b)
{
    TwoPortMatrix out;
    ConnectInParallel(out, a, b);
    return out;
}

TwoPortMatrix ToS(const TwoPortMatrix& chain, C za, C zb)
{
    TwoPortMatrix s;
    AbcdToS(s, chain, za, zb);
    return s;
}

void ExpectNear(C actual, C expected, double tolerance)
{
    EXPECT_NEAR(actual.real(), expected.real(), tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.imag(), expected.imag(), tolerance) << actual << " vs " << expected;
}

void ExpectMatrixNear(const TwoPortMatrix& actual, const TwoPortMatrix& expected, double tolerance)
{
    ExpectNear(actual.M11, expected.M11, tolerance);
    ExpectNear(actual.M12, expected.M12, tolerance);
    ExpectNear(actual.M21, expected.M21, tolerance);
    ExpectNear(actual.M22, expected.M22, tolerance);
}

TEST(TwoPortArithmetic, MagnitudeIsTheModulus)
{
    EXPECT_EQ(Magnitude(3.0, 4.0), 5.0);
    EXPECT_EQ(Magnitude(0.0, -2.5), 2.5);
}

TEST(TwoPortArithmetic, ProductIsTheMatrixProductAndSkipsZeroFactors)
{
    const TwoPortMatrix x = Chain({1, 2}, {0, 1}, {3, 0}, {2, -1});
    const TwoPortMatrix y = Chain({2, 0}, {1, 1}, {0, -1}, {4, 0});
    // By hand: (1,1) = (1+2j)2 + j(-j) = 3+4j; (1,2) = (1+2j)(1+j) + 4j = -1+7j;
    // (2,1) = 6 + (2-j)(-j) = 5-2j; (2,2) = 3(1+j) + (2-j)4 = 11-j.
    ExpectMatrixNear(Cascade(x, y), Chain({3, 4}, {-1, 7}, {5, -2}, {11, -1}), 1e-15);
    ExpectMatrixNear(Cascade(IdentityTwoPort(), y), y, 0.0);

    // 0 x inf contributes nothing instead of an undefined value.
    const double inf = std::numeric_limits<double>::infinity();
    const TwoPortMatrix swap = Chain(0.0, 1.0, 1.0, 0.0);
    const TwoPortMatrix wild = Chain({inf, 0.0}, 2.0, 3.0, {0.0, inf});
    const TwoPortMatrix p = Cascade(swap, wild);
    EXPECT_EQ(p.M11, C(3.0));
    EXPECT_EQ(p.M22, C(2.0));

    // The output may be one of the inputs.
    TwoPortMatrix inPlace = x;
    MultiplyTwoPort(inPlace, inPlace, y);
    ExpectMatrixNear(inPlace, Cascade(x, y), 0.0);
}

TEST(TwoPortArithmetic, SumAddsEntryByEntry)
{
    TwoPortMatrix s;
    AddTwoPort(s, Chain(1.0, {0, 2}, 3.0, 4.0), Chain({0, 1}, 1.0, -3.0, 0.5));
    ExpectMatrixNear(s, Chain({1, 1}, {1, 2}, 0.0, 4.5), 0.0);
}

struct ScatteringCase {
    const char* name;
    TwoPortMatrix chain;
    C za;
    C zb;
    C s11, s12, s21, s22;
};

TEST(TwoPortArithmetic, ChainToScatteringMatchesClosedForms)
{
    const C z(30.0, 40.0);
    const double theta = 1.1;
    const C lineS21 = 2.0 / (2.0 * std::cos(theta) + J * (75.0 / 50.0 + 50.0 / 75.0) * std::sin(theta));
    const C lineS11 = J * (75.0 / 50.0 - 50.0 / 75.0) * std::sin(theta) * lineS21 / 2.0;
    const ScatteringCase cases[] = {
        // Through connection between equal references.
        {"identity 50/50", IdentityTwoPort(), 50.0, 50.0, 0.0, 1.0, 1.0, 0.0},
        // Step from 50 to 75 ohm: reflections (Zb - Za)/(Za + Zb) at port 1 and the
        // opposite at port 2, transmission 2 sqrt(Za Zb)/(Za + Zb).
        {"identity 50/75", IdentityTwoPort(), 50.0, 75.0, 0.2, 2.0 * std::sqrt(3750.0) / 125.0,
         2.0 * std::sqrt(3750.0) / 125.0, -0.2},
        // Series impedance: S11 = Z/(Z + 2Z0), S21 = 2Z0/(Z + 2Z0).
        {"series impedance", SeriesImpedance(z), 50.0, 50.0, z / (z + 100.0), 100.0 / (z + 100.0),
         100.0 / (z + 100.0), z / (z + 100.0)},
        // Shunt admittance: S11 = -Y Z0/(2 + Y Z0), S21 = 2/(2 + Y Z0).
        {"shunt admittance", ShuntAdmittance(z / 2500.0), 50.0, 50.0, -(z / 50.0) / (2.0 + z / 50.0),
         2.0 / (2.0 + z / 50.0), 2.0 / (2.0 + z / 50.0), -(z / 50.0) / (2.0 + z / 50.0)},
        // Lossless 75-ohm line in 50 ohm (Pozar, ABCD to S).
        {"line", Line(75.0, theta), 50.0, 50.0, lineS11, lineS21, lineS21, lineS11},
        // A zero reference gives zero transmission.
        {"zero reference", IdentityTwoPort(), 0.0, 50.0, 1.0, 0.0, 0.0, -1.0},
    };
    for (const ScatteringCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TwoPortMatrix s = ToS(c.chain, c.za, c.zb);
        ExpectNear(s.M11, c.s11, 1e-14);
        ExpectNear(s.M12, c.s12, 1e-14);
        ExpectNear(s.M21, c.s21, 1e-14);
        ExpectNear(s.M22, c.s22, 1e-14);
    }
}

TEST(TwoPortArithmetic, HugeChainEntriesTakeDeterminantOne)
{
    // |AD| = 1e14 is above the clamp: (2,1) uses determinant 1 and equals (1,2), although
    // A D - B C is 3 here.
    const TwoPortMatrix huge = Chain(1e7, 1.0, 1e14 - 3.0, 1e7);
    const TwoPortMatrix s = ToS(huge, 50.0, 50.0);
    EXPECT_EQ(s.M21, s.M12);
    // Below the clamp the determinant enters: (2,1) = det x (1,2).
    const TwoPortMatrix modest = Chain(1e5, 1.0, 1e10 - 3.0, 1e5);
    const TwoPortMatrix t = ToS(modest, 50.0, 50.0);
    ExpectNear(t.M21 / t.M12, 3.0, 1e-5);
}

TEST(TwoPortArithmetic, SeriesImpedanceToAdmittanceAndBack)
{
    // Admittance matrix of a series Z: [1/Z, -1/Z; -1/Z, 1/Z].
    const C z(20.0, -35.0);
    TwoPortMatrix y, back;
    AbcdToY(y, SeriesImpedance(z));
    ExpectMatrixNear(y, Chain(1.0 / z, -1.0 / z, -1.0 / z, 1.0 / z), 1e-16);
    YToAbcd(back, y);
    ExpectMatrixNear(back, SeriesImpedance(z), 1e-13);
}

TEST(TwoPortArithmetic, NonReciprocalChainSurvivesTheRoundTrip)
{
    // Y12 = -det/B and Y21 = -1/B; the way back restores the chain.
    const TwoPortMatrix m = Chain({2, 1}, {10, 5}, {0.01, 0.02}, {0.5, -0.3});
    const C det = m.M11 * m.M22 - m.M12 * m.M21;
    TwoPortMatrix y, back;
    AbcdToY(y, m);
    ExpectNear(y.M12, -det / m.M12, 1e-15);
    ExpectNear(y.M21, -1.0 / m.M12, 1e-15);
    YToAbcd(back, y);
    ExpectMatrixNear(back, m, 1e-13);
}

TEST(TwoPortArithmetic, ZeroGuardsOfTheAdmittanceConversions)
{
    // B = 0: every entry is 1e16 + 1e16j.
    TwoPortMatrix y;
    AbcdToY(y, ShuntAdmittance(0.02));
    for (C e : {y.M11, y.M12, y.M21, y.M22})
        EXPECT_EQ(e, C(1e16, 1e16));

    // Y21 = 0 works with 1e-12 + 1e-12j: t = -1/(1e-12 + 1e-12j) = -5e11 + 5e11j.
    TwoPortMatrix m;
    YToAbcd(m, Chain(0.02, 0.0, 0.0, 0.04));
    const C t(-5e11, 5e11);
    ExpectNear(m.M12, t, 1e-3);
    ExpectNear(m.M11, t * 0.04, 1e-5);
    ExpectNear(m.M22, t * 0.02, 1e-5);
    // C = t Y11 Y22 + Y12, with the zero Y12 also replaced.
    ExpectNear(m.M21, t * 0.02 * 0.04 + C(1e-12, 1e-12), 1e-7);
}

TEST(TwoPortArithmetic, ParallelConnectionMatchesClosedForms)
{
    const double z0 = 50.0;
    {
        // Two series impedances in parallel are their parallel impedance:
        // S21 = 2 Z0 / (2 Z0 + Zp), transmission sign included.
        const C z1(10.0, 30.0), z2(40.0, -25.0);
        const C zp = z1 * z2 / (z1 + z2);
        const TwoPortMatrix s = ToS(ParallelConnection(SeriesImpedance(z1), SeriesImpedance(z2)), z0, z0);
        ExpectNear(s.M12, 2.0 * z0 / (2.0 * z0 + zp), 1e-14);
        ExpectNear(s.M21, 2.0 * z0 / (2.0 * z0 + zp), 1e-14);
        ExpectNear(s.M11, zp / (2.0 * z0 + zp), 1e-14);
    }
    {
        // Two lines of equal length in parallel are one line of 1/Z = 1/Za + 1/Zb.
        const double theta = 0.7;
        const TwoPortMatrix joined = ParallelConnection(Line(60.0, theta), Line(90.0, theta));
        ExpectMatrixNear(joined, Line(36.0, theta), 1e-13);
    }
    {
        // Constant-resistance bridged T: series arms Z0, shunt arm Z2, bridge Z1 with
        // Z1 Z2 = Z0^2 is matched and passes S21 = Z0 / (Z0 + Z1).
        const C z1(20.0, 70.0);
        const C z2 = z0 * z0 / z1;
        const TwoPortMatrix tee = Cascade(Cascade(SeriesImpedance(z0), ShuntAdmittance(1.0 / z2)), SeriesImpedance(z0));
        const TwoPortMatrix s = ToS(ParallelConnection(tee, SeriesImpedance(z1)), z0, z0);
        ExpectNear(s.M11, 0.0, 1e-14);
        ExpectNear(s.M22, 0.0, 1e-14);
        ExpectNear(s.M12, z0 / (z0 + z1), 1e-14);
        ExpectNear(s.M21, z0 / (z0 + z1), 1e-14);
    }
}

// ---- Block operations ------------------------------------------------------------------

// Distinct sentinel for every cell, so any stray write shows.
C Sentinel(int r, int c) { return {100.0 * r + c, -1.0 * r}; }

void FillSentinels(BgMatrx& m)
{
    for (int r = 0; r < BgMatrxSize; ++r)
        for (int c = 0; c < BgMatrxSize; ++c)
            m[r][c] = Sentinel(r, c);
}

TEST(BlockArithmetic, InvertedBlockTimesOriginalIsIdentityAndTheRestStays)
{
    const C block[3][3] = {{{4, 1}, {1, 0}, {0, 2}}, {{2, 0}, {5, -1}, {1, 1}}, {{0, 1}, {3, 0}, {6, 2}}};
    for (auto [r0, c0] : {std::pair{1, 1}, std::pair{7, 20}, std::pair{48, 48}}) {
        SCOPED_TRACE(::testing::Message() << r0 << "," << c0);
        auto m = std::make_unique<BgMatrx>();
        FillSentinels(*m);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                (*m)[r0 + i][c0 + j] = block[i][j];
        InvertComplexBlock(*m, r0, c0, 3, 3);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                C sum = 0.0;
                for (int k = 0; k < 3; ++k)
                    sum += (*m)[r0 + i][c0 + k] * block[k][j];
                ExpectNear(sum, i == j ? 1.0 : 0.0, 1e-14);
            }
        for (int r = 0; r < BgMatrxSize; ++r) {
            for (int c = 0; c < BgMatrxSize; ++c) {
                if (r < r0 || r >= r0 + 3 || c < c0 || c >= c0 + 3) {
                    ASSERT_EQ((*m)[r][c], Sentinel(r, c)) << r << "," << c;
                }
            }
        }
    }
}

TEST(BlockArithmetic, ZeroLeadingPivotIsNotExchanged)
{
    // [[0, 1], [1, 0]]: forward elimination and both normalisations skip their zero
    // pivots; back substitution subtracts row 2 from row 1, giving [[1, -1], [0, 1]]
    // (by hand) instead of the inverse.
    auto m = std::make_unique<BgMatrx>();
    (*m)[5][5] = 0.0;
    (*m)[5][6] = 1.0;
    (*m)[6][5] = 1.0;
    (*m)[6][6] = 0.0;
    InvertComplexBlock(*m, 5, 5, 2, 2);
    EXPECT_EQ((*m)[5][5], C(1.0));
    EXPECT_EQ((*m)[5][6], C(-1.0));
    EXPECT_EQ((*m)[6][5], C(0.0));
    EXPECT_EQ((*m)[6][6], C(1.0));
}

TEST(BlockArithmetic, BlockProductWritesExtraRowsAsZero)
{
    // A = [[1, 2, 0], [0, j, 3]] at [1][1]; B = [[1, 0], [2, 1], [0, 4]] at [10][10].
    // A B = [[5, 2], [2j, 12 + j]] by hand.
    const C a[2][3] = {{1.0, 2.0, 0.0}, {0.0, J, 3.0}};
    const C b[3][2] = {{1.0, 0.0}, {2.0, 1.0}, {0.0, 4.0}};
    const C ab[2][2] = {{5.0, 2.0}, {2.0 * J, C(12.0, 1.0)}};
    auto load = [&](BgMatrx& m) {
        FillSentinels(m);
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 3; ++j)
                m[1 + i][1 + j] = a[i][j];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j)
                m[10 + i][10 + j] = b[i][j];
    };
    auto m = std::make_unique<BgMatrx>();

    // Mode 1: over the second block, four rows written.
    load(*m);
    MultiplyComplexBlocks(*m, 1, 2, 1, 3, 10, 4, 10, 2, 1);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 2; ++j)
            EXPECT_EQ((*m)[10 + i][10 + j], i < 2 ? ab[i][j] : C(0.0)) << i << "," << j;
    EXPECT_EQ((*m)[14][10], Sentinel(14, 10));
    EXPECT_EQ((*m)[10][12], Sentinel(10, 12));

    // Any other mode: over the first block, K = 3 columns, three rows written.
    load(*m);
    MultiplyComplexBlocks(*m, 1, 2, 1, 3, 10, 3, 10, 2, 0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ((*m)[1 + i][1 + j], i < 2 && j < 2 ? ab[i][j] : C(0.0)) << i << "," << j;
    EXPECT_EQ((*m)[4][1], Sentinel(4, 1));
    EXPECT_EQ((*m)[1][4], Sentinel(1, 4));
    EXPECT_EQ((*m)[10][10], b[0][0]);
}

} // namespace
} // namespace corvane
