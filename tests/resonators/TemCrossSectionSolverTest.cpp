// The electrostatic cross-section solver against closed forms: Cohn's exact conformal
// solution of thin coupled strips between ground planes, the thin-rod limit of a rod
// between planes, and Hammerstad and Jensen's microstrip formulas; and its convergence
// as the panels are refined.

#include <cmath>
#include <numbers>
#include <gtest/gtest.h>

#include "resonators/CrossSectionSolver.h"
#include "support/CoupledStripField.h"

namespace corvane {
namespace {

using testing::CohnExactModes;
using testing::CohnExactSingle;

// The reference formulas write the wave impedance as 120 pi.
constexpr double FromReferenceEta = FreeSpaceWaveImpedance / (120.0 * std::numbers::pi);

FieldSolution StripPair(double w, double s, double fineness = 1.0)
{
    FieldCrossSection x;
    x.conductors = {FieldConductor::Bar(-(w + s) / 2.0, 0.5, w, 0.0), FieldConductor::Bar((w + s) / 2.0, 0.5, w, 0.0)};
    return SolveCrossSection(x, fineness);
}

// Cohn's exact modes of strips of no thickness, weak to tight (Ze/Zo 1.03 to 2.6): the
// panels resolve the edges' inverse-square-root charge to better than 0.1 %.
TEST(TemCrossSectionSolverTest, ThinCoupledStripsHaveCohnsExactModes)
{
    struct Case {
        double w, s;
    };
    for (const Case c : {Case{0.3, 0.1}, Case{0.5, 0.02}, Case{0.8, 0.3}, Case{0.2, 0.6}, Case{1.5, 0.05}}) {
        const FieldSolution f = StripPair(c.w, c.s);
        ASSERT_TRUE(f.ok);
        const ModeImpedances m = PairModeImpedances(f, 0, 1);
        const auto exact = CohnExactModes(1.0, 1.0, c.w, c.s);
        EXPECT_NEAR(m.even / (exact.even * FromReferenceEta), 1.0, 1e-3) << c.w << ' ' << c.s;
        EXPECT_NEAR(m.odd / (exact.odd * FromReferenceEta), 1.0, 1e-3) << c.w << ' ' << c.s;
        // A homogeneous dielectric scales both modes by 1/sqrt(er).
        EXPECT_NEAR(PairModeImpedances(f, 0, 1, 2.2).even * std::sqrt(2.2) / m.even, 1.0, 1e-12);
    }
    FieldCrossSection lone;
    lone.conductors = {FieldConductor::Bar(0.0, 0.5, 0.5, 0.0)};
    EXPECT_NEAR(LineImpedance(SolveCrossSection(lone), 0) / (CohnExactSingle(1.0, 1.0, 0.5) * FromReferenceEta), 1.0,
                1e-3);
}

// A thin rod midway between planes: Z = (eta0 / 2 pi) ln(4b / (pi d)), the line charge
// and its images, with corrections of order (d/b)^2 ln terms well under 1e-4 here.
TEST(TemCrossSectionSolverTest, ThinRodBetweenPlanesIsTheLineChargeLimit)
{
    for (double d : {0.01, 0.03, 0.06}) {
        FieldCrossSection x;
        x.conductors = {FieldConductor::Rod(0.0, 0.5, d)};
        const double z = LineImpedance(SolveCrossSection(x), 0);
        const double limit = FreeSpaceWaveImpedance / (2.0 * std::numbers::pi) * std::log(4.0 / (std::numbers::pi * d));
        EXPECT_NEAR(z / limit, 1.0, 1e-3) << d;
    }
}

// Hammerstad and Jensen (IEEE MTT-S Digest 1980), open microstrip of no thickness: the
// impedance in air is stated to 0.01 % and the effective constant to 0.2 %, so the
// solver must meet the first to 0.1 % and the second to 0.25 %. The cover stands 200
// substrates up, where it moves neither by 1e-4.
TEST(TemCrossSectionSolverTest, OpenMicrostripMeetsHammerstadJensen)
{
    const auto airImpedance = [](double u) {
        const double f = 6.0 + (2.0 * std::numbers::pi - 6.0) * std::exp(-std::pow(30.666 / u, 0.7528));
        return FromReferenceEta * 60.0 * std::log(f / u + std::sqrt(1.0 + 4.0 / (u * u)));
    };
    const auto effective = [](double u, double er) {
        const double a = 1.0 + std::log((std::pow(u, 4) + std::pow(u / 52.0, 2)) / (std::pow(u, 4) + 0.432)) / 49.0 +
                         std::log(1.0 + std::pow(u / 18.1, 3)) / 18.7;
        const double b = 0.564 * std::pow((er - 0.9) / (er + 3.0), 0.053);
        return (er + 1.0) / 2.0 + (er - 1.0) / 2.0 * std::pow(1.0 + 10.0 / u, -a * b);
    };
    for (double u : {0.5, 1.0, 3.0}) {
        for (double er : {2.2, 10.0}) {
            FieldCrossSection x;
            x.planeSpacing = 200.0;
            x.substrateHeight = 1.0;
            x.substrateEr = er;
            x.conductors = {FieldConductor::Bar(0.0, 1.0, u, 0.0)};
            const FieldSolution f = SolveCrossSection(x);
            ASSERT_TRUE(f.ok);
            const double zAir = FreeSpaceWaveImpedance / f.airCapacitance(0, 0);
            EXPECT_NEAR(zAir / airImpedance(u), 1.0, 1e-3) << u << ' ' << er;
            EXPECT_NEAR(f.capacitance(0, 0) / f.airCapacitance(0, 0) / effective(u, er), 1.0, 2.5e-3) << u << ' ' << er;
        }
    }
}

// Refining every panel count by 2 and 4 moves a tight pair's modes monotonically by
// ever less: the working discretisation is within 0.05 % of the refined answers, and
// the exact ones.
TEST(TemCrossSectionSolverTest, RefiningThePanelsConverges)
{
    const auto exact = CohnExactModes(1.0, 1.0, 0.5, 0.02);
    double previous = 0.0, step = 1.0;
    for (double fineness : {1.0, 2.0, 4.0}) {
        const double odd = PairModeImpedances(StripPair(0.5, 0.02, fineness), 0, 1).odd;
        const double error = std::fabs(odd / (exact.odd * FromReferenceEta) - 1.0);
        EXPECT_LT(error, 5e-4) << fineness;
        if (previous != 0.0) {
            const double change = std::fabs(odd - previous);
            EXPECT_LT(change, step) << fineness;
            step = change;
        }
        previous = odd;
    }
}

// Side walls and neighbours: a symmetric matrix whose rows, with the walls' share,
// account for all of a conductor's charge; bars of finite thickness and round rods.
TEST(TemCrossSectionSolverTest, WallsTakeTheirShareAndTheMatrixIsSymmetric)
{
    FieldCrossSection x;
    x.leftWall = 0.0;
    x.rightWall = 1.6;
    x.conductors = {FieldConductor::Rod(0.35, 0.5, 0.3), FieldConductor::Bar(0.8, 0.5, 0.3, 0.1),
                    FieldConductor::Rod(1.25, 0.5, 0.3)};
    const FieldSolution f = SolveCrossSection(x);
    ASSERT_TRUE(f.ok);
    EXPECT_NEAR(f.capacitance(0, 2), f.capacitance(2, 0), 1e-12);
    EXPECT_NEAR(f.capacitance(0, 0) / f.capacitance(2, 2), 1.0, 1e-3); // the mirror image
    EXPECT_LT(f.capacitance(0, 1), 0.0);
    EXPECT_GT(f.leftWallCoupling[0], f.leftWallCoupling[2]);
    EXPECT_NEAR(f.leftWallCoupling[0] / f.rightWallCoupling[2], 1.0, 1e-3);
    // Geometry that overlaps or leaves the planes has no solution.
    x.conductors.push_back(FieldConductor::Rod(1.25, 0.5, 0.3));
    EXPECT_FALSE(SolveCrossSection(x).ok);
}

} // namespace
} // namespace corvane
