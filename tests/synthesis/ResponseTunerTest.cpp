// The shared tuner on problems whose answer is known: nonlinear systems with closed-form
// roots (up to as many unknowns as it takes), a misfit it cannot remove, and a lumped
// Chebyshev band-pass whose element values are the published g-values, found again from
// its own swept band edges and ripple and sampled where the prototype has its extremes.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "circuit/BranchEdit.h"
#include "design/Blocks.h"
#include "support/AskedFilter.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/ProgressInterval.h"
#include "support/SweptBand.h"
#include "synthesis/AskedResponse.h"
#include "synthesis/ResponseTuner.h"
#include "synthesis/TemNetworkParts.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

TEST(ResponseTuner, FindsTheRootOfANonlinearSystem)
{
    // x0^2 + x1 = 11, x0 + x1^2 = 7 has the root (3, 2); from nearby the tuner finds it.
    const Residuals f = [](std::span<const double> x, std::span<double> r) {
        r[0] = x[0] * x[0] + x[1] - 11.0;
        r[1] = x[0] + x[1] * x[1] - 7.0;
        return true;
    };
    std::vector<double> x{2.2, 2.8};
    const TuneResult result = TuneUnknowns(x, 2, f, {.target = 1e-10});
    EXPECT_TRUE(result.met);
    EXPECT_NEAR(x[0], 3.0, 1e-9);
    EXPECT_NEAR(x[1], 2.0, 1e-9);
}

TEST(ResponseTuner, SolvesAsManyUnknownsAsItTakes)
{
    // x_i^2 + x_{i+1} = c_i (cyclic) with the root x_i = 1 + i / 10, every unknown tied
    // to the next: the normal equations of all MaxTunedUnknowns unknowns at once.
    const std::size_t n = MaxTunedUnknowns;
    const auto root = [](std::size_t i) { return 1.0 + 0.1 * static_cast<double>(i); };
    const Residuals f = [&](std::span<const double> x, std::span<double> r) {
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            r[i] = x[i] * x[i] + x[j] - (root(i) * root(i) + root(j));
        }
        return true;
    };
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = root(i) * 1.1;
    }
    const TuneResult result = TuneUnknowns(x, n, f, {.target = 1e-10});
    EXPECT_TRUE(result.met) << result.worstResidual;
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_NEAR(x[i], root(i), 1e-9) << i;
    }
}

TEST(ResponseTuner, SaysSoWhenTheTargetCannotBeMet)
{
    // |r| >= 1 everywhere: the least misfit is at x = 0, and it is not a success.
    const Residuals f = [](std::span<const double> x, std::span<double> r) {
        r[0] = x[0] * x[0] + 1.0;
        return true;
    };
    std::vector<double> x{0.7};
    const TuneResult result = TuneUnknowns(x, 1, f);
    EXPECT_FALSE(result.met);
    EXPECT_NEAR(result.worstResidual, 1.0, 1e-6);
    EXPECT_NEAR(x[0], 0.0, 1e-3);
}

TEST(ResponseTuner, StepsAroundPointsThatBuildNothing)
{
    // The unknown may not go below 1 (nothing can be built there); the root is at 2.
    const Residuals f = [](std::span<const double> x, std::span<double> r) {
        if (x[0] < 1.0) {
            return false;
        }
        r[0] = std::log(x[0] / 2.0);
        return true;
    };
    std::vector<double> x{8.0};
    const TuneResult result = TuneUnknowns(x, 1, f, {.target = 1e-9, .largestChange = 2.0});
    EXPECT_TRUE(result.met);
    EXPECT_NEAR(x[0], 2.0, 1e-8);
}

TEST(ResponseTuner, ImpliedFlatLossOfUnequalEnds)
{
    // 4r/(1+r)^2 at r = 2 is 8/9 (0.512 dB); an even order's reflection zeros lie the
    // ripple lower (0.1 dB: 0.412 dB); equal ends have none.
    EXPECT_NEAR(ImpliedFlatLossDb(2.0, 5, 0.1), 10.0 * std::log10(9.0 / 8.0), 1e-12);
    EXPECT_NEAR(ImpliedFlatLossDb(0.5, 5, 0.1), 10.0 * std::log10(9.0 / 8.0), 1e-12);
    EXPECT_NEAR(ImpliedFlatLossDb(2.0, 4, 0.1), 10.0 * std::log10(9.0 / 8.0) - 0.1, 1e-12);
    EXPECT_EQ(ImpliedFlatLossDb(1.0, 4, 0.1), 0.0);
}

// A three-resonator lumped band-pass (shunt, series, shunt) from low-pass values g1, g2,
// g1 between 50-ohm ends: 950 to 1050 MHz at the ripple level.
class TunedLadder : public DesignStateTest {
protected:
    static constexpr double F1 = 950e6, F2 = 1050e6, R = 50.0;

    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::SetTwoPort(*CircuitBlock);
        CircuitBlock->Termination[1] = CircuitBlock->Termination[2] = Complex(R, 0.0);
    }

    static void Build(double g1, double g2)
    {
        CIRCUIT* c = CircuitBlock;
        c->BranchCount = 0;
        c->HighestNode = 1;
        const double w0 = TwoPi * std::sqrt(F1 * F2);
        const double delta = (F2 - F1) / std::sqrt(F1 * F2);
        const auto shunt = [&](double g) { AppendBranch(c, BranchKind::PLC, 0, g / (R * w0 * delta), R * delta / (w0 * g), 0, 0); };
        shunt(g1);
        AppendBranch(c, BranchKind::SLC, 1, delta / (g2 * R * w0), g2 * R / (w0 * delta), 0, 0);
        shunt(g1);
    }
};

TEST_F(TunedLadder, FindsThePublishedGValuesFromTheSweptBand)
{
    // Matthaei-Young-Jones table 4.05-2(a), 0.1 dB ripple, n = 3: g1 = g3 = 1.0316,
    // g2 = 1.1474 (four digits: the tolerance).
    const AskedBand asked{F1, F2, 0.1, 0.0};
    const Residuals f = [&](std::span<const double> x, std::span<double> r) {
        Build(x[0], x[1]);
        return BandResiduals(asked, 0.001, 0.002, r);
    };
    std::vector<double> x{0.8, 1.4};
    const TuneResult result = TuneUnknowns(x, BandResidualCount, f, {.target = 0.01});
    EXPECT_TRUE(result.met) << result.worstResidual;
    EXPECT_NEAR(x[0], 1.0316, 1e-4);
    EXPECT_NEAR(x[1], 1.1474, 1e-4);
    // The network left built is the tuned one: an independent sweep sees the asked band.
    testing::SetLosslessElements();
    const auto band = testing::MeasureBand(850e6, 1150e6, 6001, 0.1 * 1.0001);
    EXPECT_NEAR((band.lowerEdge - F1) / (F2 - F1), 0.0, 0.001);
    EXPECT_NEAR((band.upperEdge - F2) / (F2 - F1), 0.0, 0.001);
    EXPECT_NEAR(band.peakLossDb, 0.1, 0.002);
}

TEST_F(TunedLadder, SamplesTheAskedExtremesWhereThePrototypeHasThem)
{
    // The published ladder has its reflection zeros and ripple peaks where the n = 3
    // prototype does (cos(pi/6), 0, ... and cos(pi/3) mapped to the band): every sampled
    // residual within the g-values' four digits (0.002 dB); a detuned ladder is not.
    AnaBlock->CapQ = AnaBlock->IndQ = AnaBlock->TLineQ = 50.0;
    const AskedBand asked{F1, F2, 0.1, 0.0};
    std::vector<double> r(RippleResidualCount(3));
    Build(1.0316, 1.1474);
    ASSERT_TRUE(SampledRippleResiduals(asked, 3, 0.002, r));
    for (const double v : r) {
        EXPECT_LT(std::fabs(v), 1.0);
    }
    Build(0.8, 1.4);
    ASSERT_TRUE(SampledRippleResiduals(asked, 3, 0.002, r));
    double worst = 0.0;
    for (const double v : r) {
        worst = std::max(worst, std::fabs(v));
    }
    EXPECT_GT(worst, 10.0);
    EXPECT_EQ(AnaBlock->CapQ, 50.0); // measured lossless, the set-up's Q put back
}

TEST_F(TunedLadder, MeasuresTheBandLossless)
{
    // The published ladder measured directly, with the analysis' element Q left at 50:
    // the measure takes every element lossless and restores the set-up's Q afterwards.
    AnaBlock->CapQ = AnaBlock->IndQ = AnaBlock->TLineQ = 50.0;
    Build(1.0316, 1.1474);
    const PassBand band = MeasurePassBand(800e6, 1200e6, 0.1);
    ASSERT_TRUE(band.found);
    EXPECT_NEAR(band.lowerEdge, F1, 1e-4 * (F2 - F1));
    EXPECT_NEAR(band.upperEdge, F2, 1e-4 * (F2 - F1));
    ASSERT_EQ(band.peakLossDb.size(), 2u); // n = 3: three reflection zeros, two peaks between
    ASSERT_EQ(band.dipLossDb.size(), 3u);
    EXPECT_NEAR(band.WorstLossDb(), 0.1, 1e-4);
    EXPECT_NEAR(band.FlattestLossDb(), 0.0, 1e-6);
    EXPECT_EQ(AnaBlock->CapQ, 50.0);
    EXPECT_EQ(AnaBlock->TLineQ, 50.0);
}

TEST_F(TunedLadder, ShowsTheHourglassAndItsStepsWhileItTunes)
{
    const testing::ProgressIntervalScope everyStep(std::chrono::milliseconds(0));
    bool busyWhileTuning = false;
    const AskedBand asked{F1, F2, 0.1, 0.0};
    const Residuals f = [&](std::span<const double> x, std::span<double> r) {
        busyWhileTuning = busyWhileTuning || ui.Busy();
        Build(x[0], x[1]);
        return BandResiduals(asked, 0.001, 0.002, r);
    };
    std::vector<double> x{0.8, 1.4};
    TuneUnknowns(x, BandResidualCount, f, {.target = 0.01});
    EXPECT_TRUE(busyWhileTuning);
    EXPECT_FALSE(ui.Busy());
    ASSERT_FALSE(ui.Progress().empty());
    EXPECT_EQ(ui.Progress().front().rfind("Tuning to the asked response: step 1", 0), 0u) << ui.Progress().front();
    EXPECT_EQ(ui.Progress().back(), "");
}

// ------------------------------------------------------------------ the asked response

// The asked response against the test's own Chebyshev (recurrence, bisected ripple
// edge): the cut-off level at the asked edges, the ripple peaks at the ripple, across
// orders, cut-off levels, band-pass and band-stop.
TEST(AskedResponse, ReachesTheCutoffLevelAtTheAskedEdgesAndTheRippleInside)
{
    for (const bool stop : {false, true}) {
        for (const int n : {2, 3, 5, 9}) {
            for (const double cutoff : {0.1, 1.0, 3.0, 20.0}) {
                SCOPED_TRACE(::testing::Message() << (stop ? "stop " : "pass ") << n << " " << cutoff);
                AskedResponse a;
                a.order = n;
                a.rippleDb = 0.1;
                a.cutoffDb = cutoff;
                a.flatLossDb = 0.25;
                a.lowerEdge = 880e6;
                a.upperEdge = 920e6;
                a.bandStop = stop;
                const testing::AskedFilter t{stop, 900e6, 40e6, n, 0.1, cutoff, 1.0};
                EXPECT_NEAR(a.LossDb(a.lowerEdge), 0.25 + cutoff, 1e-9);
                EXPECT_NEAR(a.LossDb(a.upperEdge), 0.25 + cutoff, 1e-9);
                EXPECT_NEAR(a.RippleEdgeOmega(), testing::AskedRippleEdgeOmega(t), 1e-9);
                for (const double omega : {0.05, 0.3, 0.77, 1.0, 1.6, 2.0, 4.0}) {
                    for (const double side : {-1.0, 1.0}) {
                        const double f = a.FrequencyAt(omega, side);
                        EXPECT_NEAR(f, testing::AskedFrequency(t, omega, side), 1e-6 * f);
                        EXPECT_NEAR(a.PrototypeOmega(f), omega, 1e-9);
                        EXPECT_NEAR(a.LossDb(f) - 0.25, testing::AskedPrototypeLossDb(t, omega), 1e-8);
                    }
                }
                // Inside the ripple band the loss never passes the ripple level.
                const AskedBand ripple = a.RippleBand();
                for (int k = 0; k <= 200; ++k) {
                    const double f = ripple.lowerEdge + (ripple.upperEdge - ripple.lowerEdge) * k / 200.0;
                    if (!stop) {
                        EXPECT_LE(a.LossDb(f), a.RippleLevelDb() + 1e-9);
                    }
                }
            }
        }
    }
}

TEST(AskedResponse, TakesTheCutoffBandFromTheSpecification)
{
    SPECDAT s{};
    s.Order = 4;
    s.TransferType = TransferChebyshev;
    s.RippleDb = 0.01;
    s.BandwidthLevelDb = 3.0;
    s.TerminationRatio = 2.0;
    s.CenterFrequency = 1880e6;
    s.Bandwidth = 50e6;
    const AskedResponse a = AskedResponseOf(s, true);
    EXPECT_EQ(a.lowerEdge, 1855e6);
    EXPECT_EQ(a.upperEdge, 1905e6);
    EXPECT_EQ(a.cutoffDb, 3.0);
    EXPECT_NEAR(a.flatLossDb, testing::AskedFlatLossDb({true, 1880e6, 50e6, 4, 0.01, 3.0, 2.0}), 1e-12);
    // A cut-off level typed below the ripple is the ripple.
    s.BandwidthLevelDb = 0.001;
    EXPECT_EQ(AskedResponseOf(s, false).cutoffDb, 0.01);
}

// The published n = 3 ladder (ripple band 950-1050 MHz) asked for by its 3-dB band
// is within every limit; asked for with its 3-dB edges taken as the ripple band (a
// cut-off level taken for the ripple), it misses, and the message names it.
TEST_F(TunedLadder, MeasuresWhatTheBuiltNetworkMissesOfTheAskedResponse)
{
    Build(1.0316, 1.1474);
    testing::SetLosslessElements();
    const auto threeDb = testing::MeasureBand(800e6, 1200e6, 40001, 3.0);
    AskedResponse a;
    a.order = 3;
    a.rippleDb = 0.1;
    a.cutoffDb = 3.0;
    a.lowerEdge = threeDb.lowerEdge;
    a.upperEdge = threeDb.upperEdge;
    const ResponseMiss met = MeasureResponseMiss(a);
    ASSERT_TRUE(met.Measured());
    EXPECT_LT(met.edge, 1e-3); // the test's sweep interpolates linearly
    EXPECT_LT(met.rippleDb, 0.002);
    EXPECT_LT(met.flatDb, 0.002);
    EXPECT_LT(met.skirtDb, 0.05);
    EXPECT_LT(Misfit(met), 0.1);
    EXPECT_EQ(MissDescription(met), "");

    a.cutoffDb = 0.1;
    const ResponseMiss missed = MeasureResponseMiss(a);
    EXPECT_GT(missed.edge, 0.1);
    EXPECT_GT(Misfit(missed), 5.0);
    EXPECT_NE(MissDescription(missed).find("an edge"), std::string::npos);

    // A band never reached cannot be measured.
    a.cutoffDb = 80.0;
    EXPECT_FALSE(MeasureResponseMiss(a).Measured());
    EXPECT_EQ(Misfit(MeasureResponseMiss(a)), std::numeric_limits<double>::infinity());
}

} // namespace
} // namespace corvane
