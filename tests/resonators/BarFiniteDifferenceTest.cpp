// The finite-difference judge of bars held to closed forms: the exact conformal map of a
// strip of no thickness (Cohn), and for wide bars of any thickness Cohn's parallel plates
// with the exact fringe of a thick edge, whose two edges no longer see each other.

#include <cmath>
#include <gtest/gtest.h>

#include "BarFiniteDifference.h"

namespace corvane::testing {
namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double WaveImpedance = 376.730313668;

// Complete elliptic integral of the first kind, K(k) = pi / (2 AGM(1, sqrt(1 - k^2))).
double EllipticK(double k)
{
    double a = 1.0, g = std::sqrt(1.0 - k * k);
    for (int i = 0; i < 40 && std::fabs(a - g) > 1e-15 * a; ++i) {
        const double mean = (a + g) / 2.0;
        g = std::sqrt(a * g);
        a = mean;
    }
    return Pi / (2.0 * a);
}

// A strip of no thickness: Z sqrt(er) = (eta0 / 4) K(k) / K(k'), k = sech(pi w / 2b).
double StripImpedance(double w, double b, double er)
{
    const double k = 1.0 / std::cosh(Pi * w / (2.0 * b));
    const double kPrime = std::tanh(Pi * w / (2.0 * b));
    return WaveImpedance / 4.0 / std::sqrt(er) * EllipticK(k) / EllipticK(kPrime);
}

// A wide bar: C / eps = 4 w / (b - t) + 4 Cf, the fringe of one thick edge
// Cf = (1/pi) [2 / (1 - x) ln((2 - x) / (1 - x)) - x / (1 - x) ln(x (2 - x) / (1 - x)^2)], x = t / b.
double WideBarImpedance(double w, double b, double t, double er)
{
    const double x = t / b;
    const double fringe =
        (2.0 / (1.0 - x) * std::log((2.0 - x) / (1.0 - x)) - x / (1.0 - x) * std::log(x * (2.0 - x) / ((1.0 - x) * (1.0 - x)))) / Pi;
    return WaveImpedance / (std::sqrt(er) * (4.0 * w / (b - t) + 4.0 * fringe));
}

// The judge itself must sit well inside the 1 % the bars are held to.
constexpr double JudgeTolerance = 0.003;

// The edge of a strip of no thickness is sharper than any bar's corner: a finer mesh.
TEST(BarFiniteDifference, AStripOfNoThicknessMeetsTheConformalMap)
{
    constexpr double Finer = 4.0;
    for (const double w : {0.02, 0.1, 0.5, 1.0, 3.0, 10.0}) {
        for (const double er : {1.0, 9.8}) {
            const double exact = StripImpedance(w, 1.0, er);
            EXPECT_NEAR(FiniteDifferenceBarImpedance(w, 1.0, 0.0, er, Finer) / exact, 1.0, JudgeTolerance)
                << "w/b " << w << " er " << er << " exact " << exact;
        }
    }
}

TEST(BarFiniteDifference, AWideBarMeetsPlatesAndTheExactFringe)
{
    for (const double t : {0.05, 0.2, 0.5, 0.75}) {
        const double w = 3.0 * (1.0 - t); // the edges three gaps apart: their fringes do not meet
        const double expected = WideBarImpedance(w, 1.0, t, 1.0);
        EXPECT_NEAR(FiniteDifferenceBarImpedance(w, 1.0, t, 1.0) / expected, 1.0, JudgeTolerance)
            << "t/b " << t << " expected " << expected;
    }
}

// Over the bars the calculator sizes (t/b 0.05 to 0.75, w/b 0.01 to 10), a mesh three
// times finer moves the answer by less than the judge's tolerance: it has converged.
TEST(BarFiniteDifference, AFinerMeshAgrees)
{
    for (const double t : {0.05, 0.4, 0.75}) {
        for (const double w : {0.01, 0.3, 10.0}) {
            const double z = FiniteDifferenceBarImpedance(w, 1.0, t, 1.0);
            EXPECT_NEAR(FiniteDifferenceBarImpedance(w, 1.0, t, 1.0, 3.0) / z, 1.0, JudgeTolerance)
                << "w/b " << w << " t/b " << t;
        }
    }
}

} // namespace
} // namespace corvane::testing
