// Formula prototypes against published tables and closed forms.

#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "approximation/Prototype.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

class PrototypeTest : public DesignStateTest {
protected:
    void Specify(int n, double cutoffDb, double rippleDb, double ratio)
    {
        SpecBlock->Order = n;
        SpecBlock->BandwidthLevelDb = cutoffDb;
        SpecBlock->RippleDb = rippleDb;
        SpecBlock->TerminationRatio = ratio;
        SpecBlock->TransferType = TransferChebyshev;
    }
    std::vector<double> G(int first, int last) const
    {
        return std::vector<double>(SpecBlock->GValue + first, SpecBlock->GValue + last + 1);
    }
};

void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "entry " << i;
}

// Matthaei-Young-Jones table 4.05-2(a) (equal-ripple, g0 = 1), four decimals: the
// tolerance is the table's rounding. With the cut-off level at the ripple level the
// prototype is the ripple-edge prototype (the level taken x 1.000001 moves it far
// less than the rounding).
struct ChebyshevCase {
    double rippleDb;
    int n;
    std::vector<double> g; // g0 .. g(N+1)
};

TEST_F(PrototypeTest, ChebyshevMatchesPublishedTables)
{
    const std::vector<ChebyshevCase> cases = {
        {0.1, 5, {1, 1.1468, 1.3712, 1.9750, 1.3712, 1.1468, 1.0}},
        {0.1, 4, {1, 1.1088, 1.3062, 1.7704, 0.8181, 1.3554}},
        {0.01, 5, {1, 0.7563, 1.3049, 1.5773, 1.3049, 0.7563, 1.0}},
        {0.5, 3, {1, 1.5963, 1.0967, 1.5963, 1.0}},
        {0.5, 2, {1, 1.4029, 0.7071, 1.9841}},
    };
    for (const ChebyshevCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rippleDb << " dB, N = " << c.n);
        Specify(c.n, c.rippleDb, c.rippleDb, 1.0);
        EXPECT_EQ(ChebyshevGValues(), 0);
        ExpectNear(G(0, c.n + 1), c.g, 6e-5);
    }
}

TEST_F(PrototypeTest, ButterworthMatchesClassicValues)
{
    // Singly terminated, 3-dB edge at 1: 0.5, 1.3333, 1.5 (Matthaei-Young-Jones
    // table 4.05-1(b)); the load entry 0.921828 is this program's own convention.
    Specify(3, 3.0, 0.0, 0.0);
    EXPECT_EQ(ButterworthGValues(), 0);
    ExpectNear(G(0, 4), {1, 0.5, 4.0 / 3.0, 1.5, 0.921828}, 1e-6);

    // Doubly terminated: 2 sin((2k - 1) pi / 2N).
    for (int n = 1; n <= 9; ++n) {
        Specify(n, 3.0, 0.0, 1.0);
        EXPECT_EQ(ButterworthGValues(), 0);
        for (int k = 1; k <= n; ++k)
            EXPECT_NEAR(SpecBlock->GValue[k], 2 * std::sin((2 * k - 1) * std::numbers::pi / (2 * n)), 1e-6) << n << " " << k;
        EXPECT_NEAR(SpecBlock->GValue[n + 1], 1.0, 1e-12);
        EXPECT_NEAR(SpecBlock->NormEdge3dB, 1.0, 1e-6);
        EXPECT_EQ(SpecBlock->NormRippleEdge, 1.0);
    }
}

TEST_F(PrototypeTest, ButterworthEdgesFollowTheCutoffLevel)
{
    // |H|^2 = 1/(1 + w^2N) on the 3-dB scale: the 1-dB point lies at
    // ((10^0.1 - 1)/(10^0.3 - 1))^(1/2N), so the 3-dB band is 1.144 times wider.
    Specify(5, 1.0, 0.0, 1.0);
    EXPECT_EQ(ButterworthGValues(), 0);
    const double expected = std::pow((std::pow(10.0, 0.3) - 1.0) / (std::pow(10.0, 0.1) - 1.0), 0.1);
    EXPECT_NEAR(SpecBlock->NormRippleEdge / SpecBlock->NormEdge3dB, expected, 1e-5);
    EXPECT_NEAR(expected, 1.144, 5e-4);
}

TEST_F(PrototypeTest, ChebyshevEdgesSolveTheChebyshevPolynomial)
{
    // T5(x) = 16x^5 - 20x^3 + 5x: the 3.0-dB edge satisfies 1 + eps^2 T5^2 = 10^0.3,
    // the 1-dB edge 1 + eps^2 T5^2 = 10^0.1 (ripple 0.1 dB).
    Specify(5, 1.0, 0.1, 1.0);
    EXPECT_EQ(ChebyshevGValues(), 0);
    const double eps2 = std::pow(10.0, 0.01) - 1.0;
    auto t5 = [](double x) { return 16 * std::pow(x, 5) - 20 * std::pow(x, 3) + 5 * x; };
    EXPECT_NEAR(10 * std::log10(1 + eps2 * std::pow(t5(SpecBlock->NormRippleEdge), 2)), 3.0, 1e-6);
    EXPECT_NEAR(10 * std::log10(1 + eps2 * std::pow(t5(SpecBlock->NormEdge3dB), 2)), 1.0, 1e-6);
}

TEST_F(PrototypeTest, SingleElementIsTheShuntCapacitorOfItsLoss)
{
    // One shunt C between 1-ohm ends: loss 10 log(1 + (wC/2)^2), so Ac at w = 1 needs
    // C = 2 sqrt(10^(Ac/10) - 1).
    Specify(1, 3.0, 0.5, 1.0);
    EXPECT_EQ(ChebyshevGValues(), 0);
    EXPECT_NEAR(SpecBlock->GValue[1], 2 * std::sqrt(std::pow(10.0, 0.3) - 1.0), 1e-9);
    EXPECT_EQ(SpecBlock->GValue[2], 1.0);
}

TEST_F(PrototypeTest, RatioAboveOneIsTakenAsItsReciprocal)
{
    for (int n : {1, 4, 5}) {
        for (auto generator : {&ChebyshevGValues, &ButterworthGValues}) {
            Specify(n, 1.0, 0.2, 0.5);
            generator();
            const std::vector<double> half = G(0, n + 1);
            Specify(n, 1.0, 0.2, 2.0);
            generator();
            EXPECT_EQ(G(0, n + 1), half) << n;
            EXPECT_EQ(SpecBlock->TerminationRatio, 2.0); // the field keeps the typed value
        }
    }
}

TEST_F(PrototypeTest, KAndQValuesFollowTheGValues)
{
    Specify(5, 0.1, 0.1, 1.0);
    SpecBlock->GValueZero[3] = 7.0; // stale data from an earlier prototype
    ASSERT_EQ(ChebyshevGValues(), 0);
    // From the published g-values of the same prototype (four decimals).
    const double g[] = {1, 1.1468, 1.3712, 1.9750, 1.3712, 1.1468, 1.0};
    EXPECT_NEAR(SpecBlock->KQValue[0], 1 / (g[0] * g[1]), 1e-4);
    for (int i = 1; i <= 4; ++i)
        EXPECT_NEAR(SpecBlock->KQValue[i], 1 / std::sqrt(g[i] * g[i + 1]), 1e-4) << i;
    EXPECT_NEAR(SpecBlock->KQValue[5], 1 / (g[5] * g[6]), 1e-4);
    EXPECT_EQ(SpecBlock->GValueZero[3], 0.0);
}

TEST_F(PrototypeTest, CutoffBelowRippleGivesFailure)
{
    Specify(3, 0.1, 0.5, 1.0);
    EXPECT_EQ(ChebyshevGValues(), 1);
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(PrototypeTest, OrderOutsideTheTablesIsRefusedAndKeepsThePrototype)
{
    Specify(3, 0.1, 0.1, 1.0);
    ASSERT_EQ(ChebyshevGValues(), 0);
    const std::vector<double> before = G(0, 24);
    for (int n : {0, -2, 24, 40}) {
        for (auto generator : {&ChebyshevGValues, &ButterworthGValues}) {
            ui.ClearMessages();
            SpecBlock->Order = n;
            EXPECT_EQ(generator(), 1) << n;
            EXPECT_EQ(ui.LastMessage(), PrototypeOrderMessage);
            EXPECT_EQ(G(0, 24), before);
        }
    }
    SpecBlock->Order = 23;
    EXPECT_EQ(ButterworthGValues(), 0);
    EXPECT_NEAR(SpecBlock->GValue[24], 1.0, 1e-12);
}

} // namespace
} // namespace corvane
