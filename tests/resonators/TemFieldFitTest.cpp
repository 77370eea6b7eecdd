// Cross-sections moved onto the field: for rods, bars and strips, pairs and five-rod
// arrays, weak to tight couplings, with and without a dielectric, the fitted layout,
// solved again with every panel count raised by half, has the asked modes within 1 %
// (the fit stops at 0.1 %; the working discretisation is within 0.05 % of finer ones).

#include <cmath>
#include <vector>
#include <gtest/gtest.h>

#include "design/TemBlock.h"
#include "resonators/TemFieldFit.h"
#include "resonators/TemGeometry.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

struct Case {
    int medium;
    double t;        // over b
    double er;
    int conductors;
    double ze, zo;   // every conductor's even and odd mode (inner ones for arrays)
};

RowLayout Start(const Case& c)
{
    RowLayout r;
    r.medium = c.medium;
    r.b = c.medium == TemMedium::Microstrip ? 0.031 : 1.0;
    r.t = c.t * r.b;
    r.er = c.er;
    r.cover = 0.3;
    r.wall = c.conductors > 2 ? 0.3 * r.b : r.wall;
    const double width = c.medium == TemMedium::RoundRod ? 0.3 : c.medium == TemMedium::Microstrip ? 2.0 : 0.5;
    r.widths.assign(static_cast<size_t>(c.conductors), width * r.b);
    r.gaps.assign(static_cast<size_t>(c.conductors - 1), 0.2 * r.b);
    return r;
}

// The coupled-line model of the case: S = 1/(K Ze), neighbours M = (1/Zo - 1/Ze)/(2K)
// for inner pairs (end rods of an array see one neighbour, so their odd mode counts it
// once: they and the walls take S and 3 % of S).
RowTargets Targets(const Case& c)
{
    RowTargets t;
    const double s = NormCapOfImpedance(c.ze);
    const double m = (NormCapOfImpedance(c.zo) - s) / 2.0;
    t.self.assign(static_cast<size_t>(c.conductors), s);
    t.mutual.assign(static_cast<size_t>(c.conductors + 1), m);
    t.mutual.front() = t.mutual.back() = c.conductors > 2 ? 0.03 * s : 0.0;
    return t;
}

class TemFieldFitTest : public DesignStateTest {};

TEST_F(TemFieldFitTest, FittedCrossSectionsHaveTheAskedModesInAFinerField)
{
    const Case cases[] = {
        {TemMedium::RoundRod, 0.0, 1.0, 2, 75.0, 55.0},   // Ze/Zo 1.36
        {TemMedium::RoundRod, 0.0, 2.2, 2, 60.0, 37.5},   // 1.6, in a dielectric
        {TemMedium::RoundRod, 0.0, 1.0, 5, 66.0, 60.0},   // 1.1, an array between walls
        {TemMedium::RectBar, 0.1, 1.0, 2, 65.0, 45.0},    // 1.44
        {TemMedium::RectBar, 0.05, 1.0, 2, 55.0, 50.0},   // 1.1
        {TemMedium::RectBar, 0.2, 1.0, 5, 70.0, 50.0},    // 1.4, an array
        {TemMedium::Stripline, 0.005, 2.2, 2, 62.5, 40.0}, // 1.56
        {TemMedium::Stripline, 0.005, 2.2, 2, 52.0, 47.0}, // 1.1
        {TemMedium::Microstrip, 0.045, 2.2, 2, 60.0, 40.0}, // 1.5, on a substrate
        {TemMedium::Microstrip, 0.045, 10.0, 2, 55.0, 50.0}, // 1.1
    };
    for (const Case& c : cases) {
        RowLayout layout = Start(c);
        const RowTargets targets = Targets(c);
        const RowFit fit = FitRow(layout, targets);
        ASSERT_TRUE(fit.reached) << c.medium << ' ' << c.ze << ' ' << c.zo << " limit " << static_cast<int>(fit.limit);
        const RowCaps fine = SolveRowCaps(layout, 1.5);
        ASSERT_TRUE(fine.ok);
        const int n = c.conductors;
        for (int i = 0; i < n; ++i) {
            const auto u = static_cast<size_t>(i);
            // Even: its self capacitance (and an end conductor's wall); odd: plus twice
            // each neighbour's coupling.
            const double wall = i == 0 ? targets.mutual.front() : i == n - 1 ? targets.mutual.back() : 0.0;
            const double left = i > 0 ? fine.mutual[u - 1] : 0.0;
            const double right = i + 1 < n ? fine.mutual[u] : 0.0;
            const double evenZ = ImpedanceOfNormCap(fine.even[u]);
            const double oddZ = ImpedanceOfNormCap(fine.even[u] + 2.0 * (left + right));
            const double wantEven = ImpedanceOfNormCap(targets.self[u] + wall);
            const double wantOdd = ImpedanceOfNormCap(targets.self[u] + wall +
                                                      2.0 * ((i > 0 ? targets.mutual[u] : 0.0) +
                                                             (i + 1 < n ? targets.mutual[u + 1] : 0.0)));
            EXPECT_NEAR(evenZ / wantEven, 1.0, 0.01) << c.medium << ' ' << c.ze << " conductor " << i;
            EXPECT_NEAR(oddZ / wantOdd, 1.0, 0.01) << c.medium << ' ' << c.ze << " conductor " << i;
        }
        // A mirrored target gives a mirrored cross-section.
        EXPECT_NEAR(layout.widths.front() / layout.widths.back(), 1.0, 2e-3) << c.medium << ' ' << c.ze;
    }
}

// A coupling tighter than any buildable gap stops at the smallest gap and names it.
TEST_F(TemFieldFitTest, CouplingBeyondTheSmallestGapIsOutOfReach)
{
    RowLayout layout = Start({TemMedium::RoundRod, 0.0, 1.0, 2, 75.0, 3.0});
    RowTargets targets = Targets({TemMedium::RoundRod, 0.0, 1.0, 2, 75.0, 3.0});
    const RowFit fit = FitRow(layout, targets);
    EXPECT_FALSE(fit.reached);
    EXPECT_EQ(fit.limit, RowFit::Limit::Gap);
    EXPECT_EQ(fit.limitIndex, 0);
    DimBlock->LengthFactor = 1.0;
    EXPECT_NE(FitRangeText(fit, 1.0, 1, 2, true).find("Gap 2"), std::string::npos);
}

} // namespace
} // namespace corvane

namespace corvane {
namespace {

// A pair's quarter wave: in one medium the medium's constant; with equal mode
// impedances Ze cot(x se) + Zo cot(x so) vanishes at x (se + so) = pi, the mean of the
// modes' roots; a higher even-mode impedance pulls the length towards the even mode.
TEST(QuarterWaveDielectric, ClosedForms)
{
    struct Case {
        double even, mutual, eeffEven, eeffOdd, expected;
    };
    const Case cases[] = {
        {1.0, 0.3, 4.0, 4.0, 4.0},
        {1.0, 0.0, 7.0, 5.8, std::pow((std::sqrt(7.0) + std::sqrt(5.8)) / 2.0, 2)},
    };
    for (const Case& c : cases) {
        RowCaps caps;
        caps.even = {c.even, c.even};
        caps.mutual = {c.mutual};
        caps.eeffEven = {c.eeffEven, c.eeffEven};
        caps.eeffOdd = {c.eeffOdd, c.eeffOdd};
        EXPECT_NEAR(QuarterWaveDielectric(caps), c.expected, 1e-12 * c.expected) << c.eeffEven << ' ' << c.mutual;
    }
    RowCaps coupled;
    coupled.even = {1.0, 1.0};
    coupled.mutual = {0.3};
    coupled.eeffEven = {7.0, 7.0};
    coupled.eeffOdd = {5.8, 5.8};
    EXPECT_GT(QuarterWaveDielectric(coupled), std::pow((std::sqrt(7.0) + std::sqrt(5.8)) / 2.0, 2));
    EXPECT_LT(QuarterWaveDielectric(coupled), 7.0);
}

} // namespace
} // namespace corvane
