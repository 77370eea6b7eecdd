// The tests' own judge of a notch, on networks written out here whose response is known
// in closed form: a single shunt series resonator between 50-ohm ends is the maximally
// flat band-stop of order 1 (loss 10 log(1 + (Z0 / 2X)^2), X = x (f/fg - fg/f), 3 dB at
// the edges where x = Z0 fg / (2 width)). The judge reads the pass band out to three
// widths beyond each edge at every band, finds a lossless resonator a few hertz wide
// there, reads a resonator exactly on a frequency as infinitely deep, and holds the arms
// to the slopes of the prototype (Takahasi's g-values, checked against the tables).

#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "design/Blocks.h"
#include "support/AskedFilter.h"
#include "support/DesignState.h"
#include "support/NotchArms.h"
#include "support/PrototypeSlopes.h"
#include "support/SweptBand.h"
#include "synthesis/TemNetworkParts.h"

namespace corvane {
namespace {

using testing::AskedFilter;

constexpr double Pi = 3.141592653589793;
constexpr double Z0 = 50.0;

class NotchJudge : public testing::DesignStateTest {
protected:
    // Ends of 50 ohms, nothing between, every element lossless.
    static void Start(double refHz)
    {
        CIRCUIT* c = CircuitBlock;
        WriteTwoPortHeader(*c);
        c->BranchCount = 0;
        c->HighestNode = 1;
        c->RefFrequency = refHz;
        c->Termination[1] = c->Termination[2] = Complex(Z0, 0.0);
        AnaBlock->CapQ = AnaBlock->IndQ = AnaBlock->TLineQ = 1e15;
    }

    // A shunt series LC of slope x ohms resonant at fr.
    static void AddResonator(double fr, double x)
    {
        AppendBranch(CircuitBlock, BranchKind::SLC, 0, 1.0 / (2 * Pi * fr * x), x / (2 * Pi * fr), 0, 0);
    }

    // The order-1 maximally flat notch of a (cut-off 3.0103 dB): one resonator at fg.
    static void LoadFirstOrderNotch(const AskedFilter& a)
    {
        const double fg = std::sqrt((a.f0 - a.width / 2) * (a.f0 + a.width / 2));
        Start(fg);
        AddResonator(fg, Z0 * fg / (2 * a.width));
    }

    // One arm of a record's kind and values, alone between the ends, lines given at 1 GHz.
    struct Arm {
        int kind, series;
        double v1, v2, v3, v4;
    };
    static void LoadArm(const Arm& arm)
    {
        Start(1e9);
        AppendBranch(CircuitBlock, arm.kind, arm.series, arm.v1, arm.v2, arm.v3, 0);
        CircuitBlock->Branch[1].Value4 = arm.v4;
    }

    static AskedFilter FirstOrder(double f0, double width) { return {true, f0, width, 1, 0.0, 3.0103, 1.0}; }
};

TEST_F(NotchJudge, FindsTheFirstOrderNotchWithinAndItsCentreInfinitelyDeep)
{
    for (const double width : {30e6, 500e6, 1500e6}) {
        const AskedFilter a = FirstOrder(1000e6, width);
        LoadFirstOrderNotch(a);
        const testing::Reached r = testing::MeasureReached(a);
        EXPECT_TRUE(r.analysed) << width;
        EXPECT_EQ(testing::OutsideLimits(a, r), "") << width;
        EXPECT_EQ(testing::UnbuildableArms(a, Z0), "") << width;
    }
}

// Between two of the 3,000 points the pass band is swept at (from its 0.1-dB edge, at
// omega 0.1526, on), a resonator of 26.8 mH, 0.1 dB over fewer than a kilohertz, found
// where the arm blocks the line.
TEST_F(NotchJudge, FindsALosslessNotchAFewHertzWideInThePassBand)
{
    const AskedFilter a = FirstOrder(1701e6, 70.5e6);
    LoadFirstOrderNotch(a);
    const double fg = std::sqrt((a.f0 - a.width / 2) * (a.f0 + a.width / 2)), x = Z0 * fg / (2 * a.width);
    const double edge = testing::AskedFrequency(a, std::sqrt((std::pow(10.0, 0.01) - 1) / (std::pow(10.0, 0.30103) - 1)), 1.0);
    const double fr = edge + 1.2345 * a.width;
    AddResonator(fr, 2 * Pi * fr * 26.8e-3);
    double excess = 0.0; // over the first-order notch alone, on a plain sweep
    for (int k = 0; k <= 3000; ++k) {
        const double f = edge + 2.5 * a.width * k / 3000, reactance = x * (f / fg - fg / f);
        excess = std::max(excess, testing::SweptLossDb(f) - 10 * std::log10(1 + std::pow(Z0 / (2 * reactance), 2)));
    }
    EXPECT_LT(excess, 0.1);
    const testing::Reached r = testing::MeasureReached(a);
    EXPECT_GT(r.rippleDb, 60.0);
    // Its slope, 2 pi fr 26.8 mH (3e8 ohm), lies seven decades over the prototype's.
    EXPECT_NE(testing::UnbuildableArms(a, Z0).find("branch 2 slope"), std::string::npos) << testing::UnbuildableArms(a, Z0);
}

// The Chebyshev N 3 (0.1 dB: g 1.0316, 1.1474, 1.0316) turned band-stop with 90-degree
// lines of z between its arms: an arm's slope is z^2 / (Z0 g_k w) (or Z0 / (g_k w), as
// every other arm of a spaced ladder is), so at 12 ohms a seventeenth of what lines of Z0
// give. The same arms between lines of Z0, or a middle arm made 20 times shallower or
// 400 times steeper (23 times Z0 / (g w)), are not the prototype's.
TEST_F(NotchJudge, HoldsEachArmToTheSlopeOfTheLinesBesideIt)
{
    const AskedFilter a{true, 1000e6, 30e6, 3, 0.1, 0.1, 1.0};
    const double fg = std::sqrt((a.f0 - a.width / 2) * (a.f0 + a.width / 2)), w = a.width / fg;
    const double g[] = {1.0316, 1.1474, 1.0316};
    struct Row {
        double armLinesOhms, linesOhms, middleTimes;
        bool held;
    };
    for (const Row& row : {Row{12, 12, 1, true}, Row{50, 50, 1, true}, Row{12, 50, 1, false}, Row{12, 12, 400, false},
                           Row{12, 12, 1.0 / 20, false}}) {
        Start(fg);
        for (int k = 0; k < 3; ++k) {
            if (k > 0) {
                AppendBranch(CircuitBlock, BranchKind::TLine, 1, row.linesOhms, 90.0, 0, 0);
            }
            const double x = row.armLinesOhms * row.armLinesOhms / (Z0 * g[k] * w);
            AddResonator(fg, k == 1 ? x * row.middleTimes : x);
        }
        const std::string unbuildable = testing::UnbuildableArms(a, Z0);
        EXPECT_EQ(unbuildable.empty(), row.held) << row.armLinesOhms << " / " << row.linesOhms << " / "
                                                 << row.middleTimes << ": " << unbuildable;
    }
}

// An end arm has a line on one side only; an arm between lines of two impedances (the
// step between unequal ends) may take either.
TEST_F(NotchJudge, HoldsAnArmBetweenTwoLineImpedancesToEither)
{
    const AskedFilter a{true, 1000e6, 30e6, 3, 0.1, 0.1, 1.0};
    const double fg = std::sqrt((a.f0 - a.width / 2) * (a.f0 + a.width / 2)), w = a.width / fg;
    const double g[] = {1.0316, 1.1474, 1.0316}, z[] = {12.0, 80.0};
    for (const int middleOn : {0, 1}) {
        Start(fg);
        AddResonator(fg, z[0] * z[0] / (Z0 * g[0] * w));
        AppendBranch(CircuitBlock, BranchKind::TLine, 1, z[0], 90.0, 0, 0);
        AddResonator(fg, z[middleOn] * z[middleOn] / (Z0 * g[1] * w));
        AppendBranch(CircuitBlock, BranchKind::TLine, 1, z[1], 90.0, 0, 0);
        AddResonator(fg, z[1] * z[1] / (Z0 * g[2] * w));
        EXPECT_EQ(testing::UnbuildableArms(a, Z0), "") << middleOn;
    }
}

// A 150 % stop band: its upper ripple edge beyond twice the centre, where the judge once
// read nothing; a resonator there is a pass-band miss like any other.
TEST_F(NotchJudge, ReadsThePassBandBeyondTwiceTheCentre)
{
    const AskedFilter a = FirstOrder(1000e6, 1500e6);
    LoadFirstOrderNotch(a);
    AddResonator(11e9, 5000.0); // beyond its ripple edge (9.8 GHz: 0.1 dB at omega 0.153)
    const testing::Reached r = testing::MeasureReached(a);
    EXPECT_GT(r.rippleDb, 20.0);
    EXPECT_NE(testing::OutsideLimits(a, r), "");
}

// Each arm's closed form against the solver: a shunt reactance X between Z0 ends loses
// 10 log(1 + (Z0/2X)^2), a series susceptance B 10 log(1 + (1/(2 Z0 B))^2).
TEST_F(NotchJudge, ArmClosedFormsAgreeWithTheSolver)
{
    const Arm arms[] = {{BranchKind::SLC, 0, 1e-12, 20e-9, 0, 0},
                        {BranchKind::PLC, 1, 1e-12, 20e-9, 0, 0},
                        {BranchKind::CCL, 0, 0.4e-12, 0.7e-12, 20e-9, 0},
                        {BranchKind::NotchStub, 0, 0.8e-12, 2.4e-12, 60, 40}};
    for (const Arm& arm : arms) {
        LoadArm(arm);
        for (const double f : {0.3e9, 0.77e9, 1.13e9, 2.9e9, 7.1e9}) {
            const double v = testing::ArmImmittance(CircuitBlock->Branch[1], f, 1e9);
            const double expected = 10 * std::log10(1 + std::pow(arm.series != 0 ? 1 / (2 * Z0 * v) : Z0 / (2 * v), 2));
            EXPECT_NEAR(testing::SweptLossDb(f), expected, 1e-6 * (1 + expected)) << arm.kind << " at " << f;
        }
        for (const testing::ArmResonance& res : testing::ArmResonances(*CircuitBlock, 1e8, 1e10)) {
            EXPECT_GT(testing::SweptLossDb(res.f), 100.0) << arm.kind << " at " << res.f;
        }
    }
}

// Each arm's slope as the judge reads it against the width the solver gives its notch:
// a shunt arm of slope x resonant at fr between Z0 ends loses 3.01 dB where X = +-Z0/2,
// fr Z0 / (2x) apart when that is narrow. A femtofarad LC as the (0.313 fF, here
// resonant at 1.75 GHz), a tapped resonator near its parallel pole, loaded lines of 40
// and 89 degrees (a series parallel LC behind Z0^2 reads as its shunt dual).
TEST_F(NotchJudge, ArmSlopesAgreeWithTheWidthOfTheSolversNotch)
{
    const Arm arms[] = {{BranchKind::SLC, 0, 0.05e-12, 400e-9, 0, 0},
                        {BranchKind::PLC, 1, 200e-12, 0.08e-9, 0, 0},
                        {BranchKind::SLC, 0, 0.313e-15, 26.5e-6, 0, 0},
                        {BranchKind::CCL, 0, 0.05e-12, 3e-12, 20e-9, 0},
                        {BranchKind::NotchStub, 0, 0.02e-12, 2.4e-12, 60, 40},
                        {BranchKind::NotchStub, 0, 0.01e-12, 0.2e-12, 50, 89}};
    for (const Arm& arm : arms) {
        LoadArm(arm);
        const std::vector<testing::ArmResonance> found = testing::ArmResonances(*CircuitBlock, 1e8, 3e9);
        ASSERT_FALSE(found.empty()) << arm.kind;
        const testing::ArmResonance& res = found.front();
        const double x = res.series ? Z0 * Z0 * res.slope : res.slope;
        // Out from the resonance to where the loss falls through 3.0103 dB, then bisected.
        const auto halfPower = [&](double side) {
            double near = res.f, far = res.f;
            for (double step = res.f * 1e-12; testing::SweptLossDb(far) > 3.0103; step *= 2) {
                near = far;
                far = res.f + side * step;
            }
            for (int k = 0; k < 100; ++k) {
                const double mid = (near + far) / 2;
                (testing::SweptLossDb(mid) > 3.0103 ? near : far) = mid;
            }
            return (near + far) / 2;
        };
        const double width = halfPower(1.0) - halfPower(-1.0);
        ASSERT_LT(width / res.f, 0.01) << arm.kind << ": narrow enough for the first-order width";
        EXPECT_NEAR(res.f * Z0 / (2 * width) / x, 1.0, 0.01) << arm.kind << " at " << res.f << ", x " << x;
    }
}

// Takahasi's g-values at equal ends against the tables (Matthaei, Young and Jones, Tables
// 4.05-1 and 4.05-2(a)): 0.1 dB N 3: 1.0316, 1.1474; maximally flat N 5: 0.618, 1.618, 2.
TEST_F(NotchJudge, PrototypeSlopesAreThoseOfTheTabulatedPrototypes)
{
    const AskedFilter cheb{true, 1000e6, 30e6, 3, 0.1, 0.1, 1.0};
    const double fg = std::sqrt((cheb.f0 - cheb.width / 2) * (cheb.f0 + cheb.width / 2));
    const double w = cheb.width / fg;
    const testing::SlopeBound b = testing::PrototypeSlopes(cheb, Z0);
    EXPECT_NEAR(b.least * 1.1474 * w / Z0, 1.0, 1e-4);
    EXPECT_NEAR(b.most * 1.0316 * w / Z0, 1.0, 1e-4);
    const AskedFilter flat{true, 1000e6, 30e6, 5, 0.0, 3.0103, 1.0};
    const testing::SlopeBound m = testing::PrototypeSlopes(flat, Z0);
    EXPECT_NEAR(m.least * 2.0 * w / Z0, 1.0, 1e-4);
    EXPECT_NEAR(m.most * 0.618 * w / Z0, 1.0, 1e-3);
}

} // namespace
} // namespace corvane
