// Formula prototypes against published tables and closed forms.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "design/RefusalField.h"
#include "prototype/Prototype.h"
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

// Chebyshev polynomial T_N(x), any real x.
double ChebyshevT(int n, double x)
{
    if (std::fabs(x) <= 1)
        return std::cos(n * std::acos(x));
    const double t = std::cosh(n * std::acosh(std::fabs(x)));
    return x < 0 && n % 2 == 1 ? -t : t;
}

// Where the closed-form response reaches the cut-off level, on the scale whose ripple
// edge (Chebyshev) or half-power point (Butterworth, ripple 0) is 1.
double CutoffEdge(int n, double rippleDb, double cutoffDb)
{
    const double level = std::pow(10.0, cutoffDb / 10) - 1;
    if (rippleDb == 0.0)
        return std::pow(level, 1.0 / (2 * n));
    return std::cosh(std::acosh(std::sqrt(level / (std::pow(10.0, rippleDb / 10) - 1))) / n);
}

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

// Half-power level, 10 log 2 dB: the level at which the classic Butterworth g-values
// put the band edge.
const double HalfPowerDb = 10.0 * std::log10(2.0);

TEST_F(PrototypeTest, ButterworthMatchesClassicValues)
{
    // Singly terminated, half-power edge at 1: 0.5, 1.3333, 1.5 from the resistive
    // end (Matthaei-Young-Jones table 4.05-1(b), g(n+1) infinite); the far end is ideal.
    Specify(3, HalfPowerDb, 0.0, 0.0);
    EXPECT_EQ(ButterworthGValues(), 0);
    ExpectNear(G(0, 3), {1, 0.5, 4.0 / 3.0, 1.5}, 1e-9);
    EXPECT_EQ(SpecBlock->GValue[4], IdealEndGValue);

    // Doubly terminated: 2 sin((2k - 1) pi / 2N).
    for (int n = 1; n <= 9; ++n) {
        Specify(n, HalfPowerDb, 0.0, 1.0);
        EXPECT_EQ(ButterworthGValues(), 0);
        for (int k = 1; k <= n; ++k)
            EXPECT_NEAR(SpecBlock->GValue[k], 2 * std::sin((2 * k - 1) * std::numbers::pi / (2 * n)), 1e-9) << n << " " << k;
        EXPECT_NEAR(SpecBlock->GValue[n + 1], 1.0, 1e-12);
        EXPECT_NEAR(SpecBlock->NormEdge3dB, 1.0, 1e-12);
        // The 3.0-dB point of 1 / (1 + w^2N).
        EXPECT_NEAR(1 + std::pow(SpecBlock->NormRippleEdge, 2 * n), std::pow(10.0, 0.3), 1e-12);
    }
}

// One shunt C between 1-ohm ends has the loss 10 log(1 + (wC/2)^2): the typed cut-off
// level Ac at w = 1 needs C = 2 sqrt(10^(Ac/10) - 1), for 3 dB as for any other level.
TEST_F(PrototypeTest, ButterworthLossAtTheEdgeIsTheCutoffLevel)
{
    for (double cutoffDb : {3.0, 0.5, 1.0, 6.0}) {
        Specify(1, cutoffDb, 0.0, 1.0);
        EXPECT_EQ(ButterworthGValues(), 0);
        EXPECT_NEAR(SpecBlock->GValue[1], 2 * std::sqrt(std::pow(10.0, cutoffDb / 10) - 1.0), 1e-12) << cutoffDb;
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

// A ripple of 3 dB or more holds the 3-dB point inside the band: the 3-dB edge is the
// ripple edge, where the closed-form loss is the ripple and past which it never falls
// back to 3 dB; every value stays a number.
TEST_F(PrototypeTest, ChebyshevPastThreeDbKeepsItsEdgeAtTheRippleEdge)
{
    for (const double ripple : {3.0, 3.5, 10.0, 50.0})
        for (int n = 1; n <= 9; ++n)
            for (const double ratio : {1.0, 0.0, 0.5}) {
                SCOPED_TRACE(std::to_string(ripple) + " dB, N " + std::to_string(n) + ", T " + std::to_string(ratio));
                Specify(n, ripple, ripple, ratio);
                if (ChebyshevGValues() != 0 && n % 2 == 0 && ratio == 0.5)
                    continue; // ends an even order cannot have
                const double edge = SpecBlock->NormRippleEdge;
                ASSERT_TRUE(std::isfinite(edge));
                const double eps2 = std::pow(10.0, ripple / 10) - 1;
                const auto lossDb = [&](double w) { return 10 * std::log10(1 + eps2 * std::pow(ChebyshevT(n, w), 2)); };
                EXPECT_NEAR(lossDb(edge), ripple, 1e-6 * ripple);
                EXPECT_GT(lossDb(edge * 1.0001), 3.0);
                for (int k = 0; k <= n + 1; ++k)
                    EXPECT_TRUE(std::isfinite(SpecBlock->GValue[k]) && std::isfinite(SpecBlock->KQValue[k])) << k;
            }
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

// A ladder with a negative element (a placed ladder the user was warned of) or a zero
// one has no K or Q there: it is reported, and stored as 0, never as a non-number a
// design file cannot hold.
TEST_F(PrototypeTest, KAndQOfANegativeOrZeroElementAreZero)
{
    const double g[] = {1, -0.12, 0.43, 1.33, 0.0, 1.0};
    std::copy(std::begin(g), std::end(g), SpecBlock->GValue);
    EXPECT_EQ(ComputeKQValues(*SpecBlock, 4), 1);
    EXPECT_NEAR(SpecBlock->KQValue[0], 1 / -0.12, 1e-12);
    EXPECT_EQ(SpecBlock->KQValue[1], 0.0);
    EXPECT_NEAR(SpecBlock->KQValue[2], 1 / std::sqrt(0.43 * 1.33), 1e-12);
    EXPECT_EQ(SpecBlock->KQValue[3], 0.0);
    EXPECT_EQ(SpecBlock->KQValue[4], 0.0);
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
    SpecBlock->TerminationRatio = 1.0;
    EXPECT_EQ(ButterworthGValues(), 0);
    EXPECT_NEAR(SpecBlock->GValue[24], 1.0, 1e-12);
}

// Chain-matrix analysis of the prototype ladder (shunt element first, g(N+1) a
// resistance after a shunt element and a conductance after a series one), written
// here as a second method: transducer gain between the unit source and that load.
double LadderGain(const double* g, int n, double w)
{
    using Cx = std::complex<double>;
    Cx a = 1.0, b = 0.0, c = 0.0, d = 1.0;
    for (int k = 1; k <= n; ++k) {
        const Cx x(0.0, w * g[k]);
        if (k % 2 == 1) { // shunt
            a += b * x;
            c += d * x;
        } else { // series
            b += a * x;
            d += c * x;
        }
    }
    const double load = n % 2 == 1 ? g[n + 1] : 1.0 / g[n + 1];
    return 4.0 * load / std::norm(a * load + b + c * load + d);
}

// Between ends r apart the equal-ripple ladder has |S21|^2 = m / (1 + eps^2 T_N^2)
// and, at w = 0 where it is a plain wire, 4r / (1 + r)^2 (Matthaei-Young-Jones
// 4.05; Darlington synthesis). For an even order T_N(0)^2 = 1 ties m to the ratio.
TEST_F(PrototypeTest, EvenOrderChebyshevLoadRealisesTheResponse)
{
    struct Case {
        int n;
        double rippleDb, ratio;
    };
    for (const Case& c : {Case{4, 0.1, 0.5}, Case{2, 0.5, 0.25}, Case{6, 0.01, 2.0}, Case{4, 0.1, 1.0}, Case{3, 0.2, 0.4}}) {
        SCOPED_TRACE(::testing::Message() << "N = " << c.n << ", r = " << c.ratio);
        Specify(c.n, c.rippleDb, c.rippleDb, c.ratio);
        ASSERT_EQ(ChebyshevGValues(), 0);
        const double* g = SpecBlock->GValue;
        const double eps2 = std::pow(10.0, c.rippleDb / 10) - 1;
        const double r = c.ratio > 1 ? 1 / c.ratio : c.ratio;
        // Ends r apart, except for a ratio of 1 on an even order: full transmission at
        // the ripple peaks, load coth^2(beta/4) = 1.3554 (table value, 0.1 dB).
        const double dcGain = LadderGain(g, c.n, 0.0);
        const double peak = c.n % 2 == 0 ? dcGain * (1 + eps2) : dcGain;
        if (c.ratio == 1.0) {
            EXPECT_NEAR(g[c.n + 1], 1.3554, 6e-5);
            EXPECT_NEAR(peak, 1.0, 1e-9);
        } else {
            EXPECT_NEAR(dcGain, 4 * r / ((1 + r) * (1 + r)), 1e-9);
        }
        const double edge = CutoffEdge(c.n, c.rippleDb, c.rippleDb * 1.000001);
        double worst = 0;
        for (double w = 0.05; w < 2.0; w += 0.05)
            worst = std::max(worst, std::fabs(10 * std::log10(LadderGain(g, c.n, w) / peak) +
                                              10 * std::log10(1 + eps2 * std::pow(ChebyshevT(c.n, w * edge), 2))));
        // The formulas' ten-digit pi leaves a few 1e-10 in the g-values.
        EXPECT_LT(worst, 1e-7);
    }
}

// For an even order the ends can be at most tanh^2(beta/4) apart (or 1): 0.73781 for
// 0.1 dB, from 4r/(1+r)^2 (1 + eps^2) = 1. Beyond it the user is told the limits.
TEST_F(PrototypeTest, UnrealisableEvenOrderRatioIsRefused)
{
    const double eps2 = std::pow(10.0, 0.01) - 1;
    const double limit = 0.737811; // root of 4r/(1+r)^2 = 1/(1+eps2), six digits
    EXPECT_NEAR(4 * limit / ((1 + limit) * (1 + limit)) * (1 + eps2), 1.0, 1e-5);
    EXPECT_NEAR(EvenChebyshevRatioLimit(0.1), limit, 1e-6);

    Specify(4, 0.1, 0.1, 1.0);
    ASSERT_EQ(ChebyshevGValues(), 0);
    const std::vector<double> before = G(0, 24);
    for (double ratio : {0.8, 0.99, 1.2}) {
        ui.ClearMessages();
        Specify(4, 0.1, 0.1, ratio);
        EXPECT_EQ(ChebyshevGValues(), RefusedAtRatio) << ratio; // the cursor goes to the ratio
        // Rounded inwards: 0.737811 lies above the limit and 1.35536 below its reciprocal.
        EXPECT_EQ(ui.LastMessage(), "For an even order the termination ratio must be 1, at most 0.73781 or at least 1.35537!");
        EXPECT_EQ(G(0, 24), before);
    }
    // Both ratios named build the prototype.
    for (double ratio : {0.73781, 1.35537}) {
        ui.ClearMessages();
        Specify(4, 0.1, 0.1, ratio);
        EXPECT_EQ(ChebyshevGValues(), 0) << ratio << ": " << ui.LastMessage();
    }
    // At a deep ripple the limits lie far from 1: the message names each the ratio field
    // takes (0 to 1000000), and each typed back builds the prototype.
    struct DeepRipple {
        double rippleDb;
        bool namesUpper; // the reciprocal of the lower limit within the field
    };
    for (const DeepRipple& c : {DeepRipple{20.0, true}, DeepRipple{50.0, true}, DeepRipple{60.0, false},
                                DeepRipple{90.0, false}}) {
        SCOPED_TRACE(::testing::Message() << "ripple " << c.rippleDb << " dB");
        constexpr double FieldHighest = 1e6;
        const double m = 1.0 / std::pow(10.0, c.rippleDb / 10.0); // 4r/(1+r)^2 at the limit
        // The smaller root of r^2 m + r (2m - 4) + m = 0, written to keep its digits.
        const double low = m / (2.0 - m + 2.0 * std::sqrt(1.0 - m));
        ui.ClearMessages();
        Specify(4, c.rippleDb, c.rippleDb, 2.0);
        EXPECT_EQ(ChebyshevGValues(), RefusedAtRatio);
        double told[2] = {0.0, 0.0};
        const int named = c.namesUpper ? std::sscanf(ui.LastMessage().c_str(),
                                                     "For an even order the termination ratio must be 1, at most %lf or "
                                                     "at least %lf!", &told[0], &told[1])
                                       : std::sscanf(ui.LastMessage().c_str(),
                                                     "For an even order the termination ratio must be 1 or at most %lf!",
                                                     &told[0]);
        ASSERT_EQ(named, c.namesUpper ? 2 : 1) << ui.LastMessage();
        EXPECT_EQ(ui.LastMessage().find("e-"), std::string::npos) << ui.LastMessage(); // fixed notation
        EXPECT_EQ(ui.LastMessage().find("e+"), std::string::npos) << ui.LastMessage();
        EXPECT_NEAR(told[0] / low, 1.0, 1e-4) << ui.LastMessage();
        if (c.namesUpper) {
            EXPECT_NEAR(told[1] * low, 1.0, 1e-4) << ui.LastMessage();
        }
        for (int k = 0; k < named; ++k) {
            EXPECT_LE(told[k], FieldHighest) << ui.LastMessage();
            Specify(4, c.rippleDb, c.rippleDb, told[k]);
            EXPECT_EQ(ChebyshevGValues(), 0) << told[k] << ": " << ui.LastMessage();
        }
        // 1 % beyond the lower limit is refused.
        Specify(4, c.rippleDb, c.rippleDb, told[0] * 1.01);
        EXPECT_EQ(ChebyshevGValues(), RefusedAtRatio);
    }
    // The odd orders and Butterworth take any ratio.
    ui.ClearMessages();
    Specify(5, 0.1, 0.1, 0.9);
    EXPECT_EQ(ChebyshevGValues(), 0);
    Specify(4, 3.0, 0.0, 0.9);
    EXPECT_EQ(ButterworthGValues(), 0);
    EXPECT_TRUE(ui.Messages().empty());
}

// A singly terminated prototype has an ideal far end; with it the ladder's voltage
// (open end) or current (shorted end) follows 1 / (1 + eps^2 T_N^2), and at w = 0 it
// passes everything: the response relative to that is (1 + eps^2 T_N(0)^2) / (1 + eps^2 T_N^2).
TEST_F(PrototypeTest, SingleTerminationHasAnIdealFarEnd)
{
    for (int n = 1; n <= 8; ++n) {
        for (double rippleDb : {0.0, 0.1, 0.5}) {
            SCOPED_TRACE(::testing::Message() << "N = " << n << ", ripple " << rippleDb);
            Specify(n, 3.0, rippleDb, 0.0);
            ASSERT_EQ(rippleDb == 0.0 ? ButterworthGValues() : ChebyshevGValues(), 0);
            EXPECT_EQ(SpecBlock->GValue[n + 1], IdealEndGValue);
            const double eps2 = rippleDb == 0.0 ? 1.0 : std::pow(10.0, rippleDb / 10) - 1;
            auto shape = [&](double x) {
                return rippleDb == 0.0 ? 1 + std::pow(x, 2 * n) : 1 + eps2 * std::pow(ChebyshevT(n, x), 2);
            };
            const double edge = CutoffEdge(n, rippleDb, 3.0);
            double worst = 0;
            for (double w = 0.05; w < 2.0; w += 0.05) {
                const double relative = LadderGain(SpecBlock->GValue, n, w) / LadderGain(SpecBlock->GValue, n, 0.0);
                worst = std::max(worst, std::fabs(10 * std::log10(relative * shape(w * edge) / shape(0.0))));
            }
            // The 1e6 end stands in for the ideal one to about 1e-5 dB.
            EXPECT_LT(worst, 1e-4);
        }
    }
}

} // namespace
} // namespace corvane
