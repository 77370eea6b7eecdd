#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <limits>

#include "resonators/UnloadedQ.h"

namespace corvane::testing {
namespace {

// Second method: VSWR of a chart point through the reflection coefficient,
// (1 + |G|) / (1 - |G|) with G = (z - 1)/(z + 1).
double VswrOfPoint(std::complex<double> z)
{
    const double g = std::abs((z - 1.0) / (z + 1.0));
    return (1.0 + g) / (1.0 - g);
}

struct VswrCase {
    double lo, fo, hi;
    bool loadAbove50;
    double expected;   // hand-calculated, shown to 5 significant digits
};

// Rounded to the dialog's 5 significant digits: half a unit of the last digit.
TEST(UnloadedQEngineTest, BandEdgeVswrMatchesHandCalculation)
{
    const VswrCase cases[] = {
        {1e6, 2.0, 1e6, true, 4.2656},    // r0 = 0.5, re = 1e-6
        {1e6, 2.0, 1e6, false, 2.6180},   // r0 = 2
        {10.0, 2.0, 10.0, true, 3.4792},  // re = 0.1
        {10.0, 2.0, 10.0, false, 2.4545},
    };
    for (const VswrCase& c : cases) {
        const auto vswr = UnloadedQBandEdgeVswr(c.lo, c.fo, c.hi, c.loadAbove50);
        ASSERT_TRUE(vswr.has_value());
        EXPECT_NEAR(*vswr, c.expected, 5e-5) << c.lo << " " << c.fo << " " << c.loadAbove50;
    }
}

// Lossless off resonance (re -> 0): the unloaded-Q edges are where the resonator's
// reactance equals its resistance, z = r(1 + j) with r the normalised resonant
// resistance (VSWR above 50 ohms, 1/VSWR below). Only rounding separates the two.
TEST(UnloadedQEngineTest, LosslessOffResonanceMatchesReactanceEqualsResistance)
{
    for (const double fo : {1.0, 1.5, 2.0, 3.7, 12.0}) {
        for (const bool above : {true, false}) {
            const double r = above ? fo : 1.0 / fo;
            const auto vswr = UnloadedQBandEdgeVswr(1e300, fo, 1e300, above);
            ASSERT_TRUE(vswr.has_value());
            EXPECT_NEAR(*vswr, VswrOfPoint({r, r}), 1e-9 * *vswr) << fo << " " << above;
        }
    }
    // Critical coupling: z = 1 + j, VSWR = (sqrt5 + 1)/(sqrt5 - 1), the golden ratio squared.
    EXPECT_NEAR(*UnloadedQBandEdgeVswr(1e300, 1.0, 1e300, true), (3.0 + std::sqrt(5.0)) / 2.0, 1e-12);
}

TEST(UnloadedQEngineTest, BandEdgeVswrRefusesInputsWithoutFiniteResult)
{
    EXPECT_FALSE(UnloadedQBandEdgeVswr(0.0, 2.0, 10.0, true).has_value());
    EXPECT_FALSE(UnloadedQBandEdgeVswr(10.0, 0.0, 10.0, true).has_value());
    EXPECT_FALSE(UnloadedQBandEdgeVswr(10.0, 2.0, 0.0, false).has_value());
    // r0 = -re: both distances equal, the ratio would divide by zero.
    EXPECT_FALSE(UnloadedQBandEdgeVswr(1.0, -1.0, 1.0, false).has_value());
    EXPECT_FALSE(UnloadedQBandEdgeVswr(std::numeric_limits<double>::quiet_NaN(), 2.0, 10.0, true).has_value());
}

// Q = sqrt(f1 f2) / |f2 - f1|, worked by hand; tolerance is a unit of the 7th digit.
TEST(UnloadedQEngineTest, QFromBandEdgesIsGeometricMeanOverBandwidth)
{
    struct {
        double lo, hi, expected;
    } const cases[] = {
        {999.0, 1000.0, 999.4998750},   // sqrt(999000)
        {1000.0, 999.0, 999.4998750},   // either order
        {995.0, 1005.0, 99.99875},      // sqrt(999975) / 10
        {1.98e9, 2.02e9, 49.99750},     // sqrt(3.9996e18) / 4e7
    };
    for (const auto& c : cases) {
        const auto q = UnloadedQFromBandEdges(c.lo, c.hi);
        ASSERT_TRUE(q.has_value());
        EXPECT_NEAR(*q, c.expected, 1e-6 * c.expected) << c.lo << " " << c.hi;
    }
}

TEST(UnloadedQEngineTest, QRefusesZeroBandwidthAndMixedSigns)
{
    EXPECT_FALSE(UnloadedQFromBandEdges(1000.0, 1000.0).has_value());
    EXPECT_FALSE(UnloadedQFromBandEdges(-999.0, 1000.0).has_value());
    EXPECT_FALSE(UnloadedQFromBandEdges(0.0, 1000.0).has_value());
}

} // namespace
} // namespace corvane::testing
