#include <cmath>
#include <gtest/gtest.h>

#include "resonators/CoupledLineModels.h"
#include "support/DesignState.h"

namespace corvane::testing {
namespace {

TEST(ClineChartTest, LogInterpolateIsAStraightLineInLnX)
{
    // Through (ln 1, 0) and (ln e, 1): at ln e^2 = 2 the line reads 2, at ln sqrt(e) 0.5.
    EXPECT_NEAR(LogInterpolate(1.0, 0.0, std::exp(1.0), 1.0, std::exp(2.0)), 2.0, 1e-12);
    EXPECT_NEAR(LogInterpolate(1.0, 0.0, std::exp(1.0), 1.0, std::exp(0.5)), 0.5, 1e-12);
}

struct ChartCase {
    const char* name;
    bool rod;
    double p;
    double q;
    double y;      // hand-interpolated from the stored curve points
    int count;
};

TEST(ClineChartTest, LookupsMatchHandInterpolationAndCountExtrapolations)
{
    // Hand values: ln-interpolation along the bracketing segments, then in ln p.
    // Rod 0.3 / 1.0: curve d/b=0.2 reads its point 1000/125; curve 0.4 reads
    // 0.125 + 0.09 ln 1.36 / ln(1.36/0.7) = 0.16667; in ln p halfway-ish: 0.14937.
    const ChartCase cases[] = {
        {"rod between curves", true, 0.3, 1.0, 0.149374, 0},
        {"rod on the first parameter", true, 0.05, 1.0, 0.050, 1},
        {"rod on an inner parameter and a stored point", true, 0.2, 1.0, 0.125, 0},
        {"bar on first parameter and first abscissa", false, 0.001, 2.7, 0.010, 2},
    };
    for (const ChartCase& c : cases) {
        double y = -1.0;
        const int count = c.rod ? RoundRodChartLookup(c.p, c.q, y) : RectBarChartLookup(c.p, c.q, y);
        EXPECT_NEAR(y, c.y, 5e-6) << c.name;  // hand values carry six decimals
        EXPECT_EQ(count, c.count) << c.name;
    }
}

TEST(ClineChartTest, EverythingOutOfRangeCountsThreeAndStillExtrapolates)
{
    double y = 0.0;
    EXPECT_EQ(RoundRodChartLookup(0.9, 0.0005, y), 3);
    EXPECT_GT(y, 1.33);  // beyond the widest gap of the outermost curve
    EXPECT_EQ(RectBarChartLookup(0.9, 0.0005, y), 3);
    EXPECT_GT(y, 2.62);
}

class ClineMicrostripGapTest : public DesignStateTest {};

TEST_F(ClineMicrostripGapTest, ThickStripFailsWithMessageAndKeepsAccumulator)
{
    // t = 0.2 h makes the even-mode width correction wider than the starting gap 0.1 h.
    double acc = 0.5;
    EXPECT_EQ(CoupledMicrostripSpacing(10.0, 0.005, 0.025, 0.25, 0.02, 1e9, 0.2, acc), 100);
    EXPECT_DOUBLE_EQ(acc, 0.5);
    EXPECT_TRUE(ui.Showed("Spacing failed, Dimensions are not practical!"));
}

TEST_F(ClineMicrostripGapTest, StrongerCouplingNeedsANarrowerGap)
{
    // Whatever the model's absolute scale, coupling must fall as the strips part.
    double previous = 1e9;
    for (double target : {0.4, 0.8, 1.6}) {
        double acc = 0.0;
        const int code = CoupledMicrostripSpacing(10.0, 0.0014, 0.025, 0.25, 0.02, 1e9, target, acc);
        ASSERT_LT(code, 100) << ui.LastMessage();
        EXPECT_GT(acc, 0.0);
        EXPECT_LT(acc, previous) << target;
        EXPECT_EQ(code, 0) << target;
        previous = acc;
    }
}

} // namespace
} // namespace corvane::testing
