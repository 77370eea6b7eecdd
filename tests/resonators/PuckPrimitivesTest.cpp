// Numerical primitives of the puck solver: cylinder functions against the C++
// standard library's (an independent implementation), LU determinant and null vector
// against hand-worked 2 x 2 cases, and layer integrals against closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "resonators/CylinderFunctions.h"

namespace corvane {
namespace {

TEST(PuckPrimitives, CylinderFunctionsMatchTheStandardLibrary)
{
    // The standard library's special functions are good to about 1e-15 here, so 1e-7
    // (the stated accuracy of the solver's functions) is the tolerance.
    for (double x : {0.05, 0.5, 1.0, 1.99, 2.0, 2.01, 3.74, 3.75, 3.76, 5.0, 7.99, 8.0, 8.01, 12.0, 30.0, 80.0}) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(BesselJ0(x), std::cyl_bessel_j(0.0, x), 1e-7);
        EXPECT_NEAR(BesselJ1(x), std::cyl_bessel_j(1.0, x), 1e-7);
        EXPECT_NEAR(BesselJ1(-x), -std::cyl_bessel_j(1.0, x), 1e-7);
        EXPECT_NEAR(BesselJ0(-x), std::cyl_bessel_j(0.0, x), 1e-7);
        EXPECT_NEAR(BesselY0(x), std::cyl_neumann(0.0, x), 1e-7);
        EXPECT_NEAR(BesselY1(x), std::cyl_neumann(1.0, x), 1e-7 * std::max(1.0, std::fabs(std::cyl_neumann(1.0, x))));
        EXPECT_NEAR(ScaledBesselI0(x), std::exp(-x) * std::cyl_bessel_i(0.0, x), 1e-7);
        EXPECT_NEAR(ScaledBesselI1(x), std::exp(-x) * std::cyl_bessel_i(1.0, x), 1e-7);
        const double k0 = std::exp(x) * std::cyl_bessel_k(0.0, x), k1 = std::exp(x) * std::cyl_bessel_k(1.0, x);
        EXPECT_NEAR(ScaledBesselK0(x), k0, 1e-7 * std::max(1.0, k0));
        EXPECT_NEAR(ScaledBesselK1(x), k1, 1e-7 * std::max(1.0, k1));
    }
}

TEST(PuckPrimitives, DomainGuardsAndLargeArguments)
{
    EXPECT_DOUBLE_EQ(BesselJ0(0.0), 1.0);
    EXPECT_DOUBLE_EQ(BesselJ1(0.0), 0.0);
    EXPECT_EQ(BesselY0(-1.0), -1e12);
    EXPECT_EQ(BesselY1(0.0), -1e12);
    EXPECT_EQ(ScaledBesselI0(0.0), -1e12);
    EXPECT_EQ(ScaledBesselK1(-2.0), -1e12);
    // Four terms of the asymptotic expansions (Abramowitz and Stegun 9.7.1, 9.7.2) at
    // x = 700; the fifth term is below 1e-14.
    const double x = 700.0, t1 = 1.0 / (8.0 * x), t2 = 9.0 / (128.0 * x * x), t3 = 225.0 / (3072.0 * x * x * x);
    EXPECT_NEAR(ScaledBesselI0(x), (1.0 + t1 + t2 + t3) / std::sqrt(2.0 * std::numbers::pi * x), 1e-13);
    EXPECT_NEAR(ScaledBesselK0(x), (1.0 - t1 + t2 - t3) * std::sqrt(std::numbers::pi / (2.0 * x)), 1e-13);
    EXPECT_NEAR(ScaledBesselI0(700.0), 0.0151, 1e-4);
    EXPECT_NEAR(ScaledBesselK0(700.0), 0.0474, 1e-4);
    // Across the switch to the asymptotic series the values join continuously.
    EXPECT_NEAR(ScaledBesselI1(499.9999999), ScaledBesselI1(500.0), 1e-11);
    EXPECT_NEAR(ScaledBesselK1(499.9999999), ScaledBesselK1(500.0), 1e-11);
}

PuckMatrix Matrix2(double a, double b, double c, double d)
{
    PuckMatrix m{};
    m[1][1] = a;
    m[1][2] = b;
    m[2][1] = c;
    m[2][2] = d;
    return m;
}

TEST(PuckPrimitives, DeterminantCasesAndErrorCodes)
{
    struct Case {
        PuckMatrix m;
        int n;
        double det;
        int error;
    };
    const Case cases[] = {
        {Matrix2(0, 1, 1, 0), 2, -1.0, 0},     // one interchange
        {Matrix2(1, 2, 0, 0), 2, 0.0, 1},      // zero row
        {Matrix2(0, 1, 0, 1), 2, 0.0, 2},      // no pivot in the first column
        {Matrix2(1, 1, 1, 1), 2, 1e-20, 0},    // singular: tiny last pivot
        {Matrix2(3, 1, 4, 2), 2, 2.0, 0},
    };
    for (const Case& c : cases) {
        PuckMatrix m = c.m;
        const DeterminantResult r = LuDeterminant(m, c.n);
        EXPECT_EQ(r.error, c.error);
        EXPECT_NEAR(r.det, c.det, 1e-12);
    }
    PuckMatrix big{};
    EXPECT_EQ(LuDeterminant(big, 44).error, 3);
    EXPECT_EQ(LuDeterminant(big, 0).error, 3);
}

TEST(PuckPrimitives, DeterminantOfALargerMatrixMatchesCofactorExpansion)
{
    PuckMatrix m{};
    const double v[4][4] = {{2, -1, 0, 3}, {1, 4, -2, 0}, {0, 5, 1, -1}, {3, 0, 2, 1}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m[i + 1][j + 1] = v[i][j];
    // Cofactor expansion along the first row (exact integer arithmetic) gives -103.
    const double expected = -103.0;
    EXPECT_NEAR(LuDeterminant(m, 4).det, expected, 1e-9);
}

TEST(PuckPrimitives, NullVectorOfASingularMatrix)
{
    PuckMatrix m = Matrix2(1, 2, 2, 4);
    PuckVector x{};
    ASSERT_TRUE(SolveNullVector(m, x, 2));
    EXPECT_NEAR(x[1], 2.0 / std::sqrt(5.0), 1e-12);
    EXPECT_NEAR(x[2], -1.0 / std::sqrt(5.0), 1e-12);
    PuckMatrix one{};
    one[1][1] = 5.0;
    ASSERT_TRUE(SolveNullVector(one, x, 1));
    EXPECT_EQ(x[1], 1.0);
}

TEST(PuckPrimitives, LayerIntegralsMatchClosedForms)
{
    const double h = 2.0, q = std::pow(std::numbers::pi / h, 2);
    EXPECT_NEAR(LayerIntegralSS(q, q, 0.0, h), h, 1e-12);
    EXPECT_NEAR(LayerIntegralCC(q, q, 0.0, h), h, 1e-12);
    EXPECT_NEAR(LayerIntegralSS(q, 4.0 * q, 0.0, h), 0.0, 1e-12);  // orthogonal half waves
    EXPECT_NEAR(LayerIntegralCC(0.0, 0.0, -1.0, 2.0), 6.0, 1e-12);
    EXPECT_EQ(LayerIntegralSS(0.0, q, 0.0, h), 0.0);
    // 2 int_0^1 sinh(2z)^2 dz = sinh(4)/4 - 1, and 2 int_0^1 cosh(z) sin(z) dz.
    EXPECT_NEAR(LayerIntegralSS(-4.0, -4.0, 0.0, 1.0), std::sinh(4.0) / 4.0 - 1.0, 1e-11);
    EXPECT_NEAR(LayerIntegralCS(-1.0, 1.0, 0.0, 1.0),
                std::sinh(1.0) * std::sin(1.0) - std::cosh(1.0) * std::cos(1.0) + 1.0, 1e-12);
}

TEST(PuckPrimitives, ScalarHelpers)
{
    EXPECT_EQ(RoundHalfUp(2.5), 3.0);
    EXPECT_EQ(RoundHalfUp(-2.5), -2.0);
    EXPECT_EQ(RoundHalfUp(2.49), 2.0);
    EXPECT_EQ(SignOf(0.0), 1.0);
    EXPECT_EQ(SignOf(-0.1), -1.0);
    EXPECT_EQ(MinOf(1.0, 2.0), 1.0);
    EXPECT_EQ(MaxOf(1.0, 2.0), 2.0);
}

} // namespace
} // namespace corvane
