// The pass band's shoulders under a cut-off level far above the ripple. A third-order
// Butterworth ladder (g 1, 2, 1), band-pass and band-stop, asked for as the 0.1-dB
// Chebyshev of its order whose 20-dB edges are the ladder's own: its edges are exact and
// its skirt only 0.7 dB short at omega 2, but its loss leaves the ripple long before
// the asked ripple band ends (1.1 dB at the asked ripple edge). The ripple-exact
// Chebyshev ladder, asked for with its band moved by just under the edge limit, is
// within every limit: an edge shift the limit allows is not read as ripple. Asked for
// maximally flat, the pass band is held to the ripple limit out to where the asked loss
// reaches it. Both the engine's measure and the tests' own are held to it.

#include <array>
#include <cmath>
#include <string>
#include <gtest/gtest.h>

#include "design/Blocks.h"
#include "support/AskedFilter.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/SweptBand.h"
#include "synthesis/AskedResponse.h"
#include "synthesis/TemNetworkParts.h"

namespace corvane {
namespace {

using testing::AskedFilter;
using testing::DesignStateTest;

constexpr double F1 = 950e6, F2 = 1050e6, R = 50.0;
constexpr double CutoffDb = 20.0, RippleDb = 0.1;
constexpr std::array<double, 3> Butterworth{1.0, 2.0, 1.0};
// Matthaei-Young-Jones table 4.05-2(a), 0.1 and 0.5 dB ripple, n = 3.
constexpr std::array<double, 3> Chebyshev{1.0316, 1.1474, 1.0316};
constexpr std::array<double, 3> HalfDbChebyshev{1.5963, 1.0967, 1.5963};

struct ShoulderCase {
    const char* name;
    bool bandStop;
    std::array<double, 3> g;
    double askedRippleDb; // 0: maximally flat
    double shift;         // of the asked band from the ladder's own, in widths
    bool within;
};

void PrintTo(const ShoulderCase& c, std::ostream* out) { *out << c.name; }

class PassBandShoulder : public DesignStateTest, public ::testing::WithParamInterface<ShoulderCase> {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        CIRCUIT& c = *CircuitBlock;
        WriteTwoPortHeader(c);
        c.Termination[1] = c.Termination[2] = Complex(R, 0.0);
        testing::SetLosslessElements();
    }

    // Shunt, series, shunt resonators from the low-pass g-values, whose own edge level
    // falls at F1 and F2: parallel, series, parallel LC for the band-pass; series,
    // parallel, series LC for the band-stop.
    static void Build(const std::array<double, 3>& g, bool bandStop)
    {
        CIRCUIT* c = CircuitBlock;
        c->BranchCount = 0;
        c->HighestNode = 1;
        const double w0 = TwoPi * std::sqrt(F1 * F2);
        const double delta = (F2 - F1) / std::sqrt(F1 * F2);
        if (!bandStop) {
            AppendBranch(c, BranchKind::PLC, 0, g[0] / (R * w0 * delta), R * delta / (w0 * g[0]), 0, 0);
            AppendBranch(c, BranchKind::SLC, 1, delta / (g[1] * R * w0), g[1] * R / (w0 * delta), 0, 0);
            AppendBranch(c, BranchKind::PLC, 0, g[2] / (R * w0 * delta), R * delta / (w0 * g[2]), 0, 0);
            return;
        }
        AppendBranch(c, BranchKind::SLC, 0, g[0] * delta / (w0 * R), R / (w0 * g[0] * delta), 0, 0);
        AppendBranch(c, BranchKind::PLC, 1, 1.0 / (w0 * g[1] * R * delta), g[1] * R * delta / w0, 0, 0);
        AppendBranch(c, BranchKind::SLC, 0, g[2] * delta / (w0 * R), R / (w0 * g[2] * delta), 0, 0);
    }

    // The ladder's own edges at the cut-off level, by a dense sweep.
    static std::array<double, 2> EdgesAtCutoff(bool bandStop)
    {
        if (!bandStop) {
            const testing::SweptBand band = testing::MeasureBand(700e6, 1400e6, 70001, CutoffDb);
            return {band.lowerEdge, band.upperEdge};
        }
        // The stop band is where the loss exceeds the level: its edges are the crossings
        // of the level's complement.
        const testing::SweptBand stop = testing::MeasureBand([](double f) { return -testing::SweptLossDb(f); },
                                                             900e6, 1100e6, 200001, -CutoffDb);
        return {stop.lowerEdge, stop.upperEdge};
    }
};

TEST_P(PassBandShoulder, HoldsTheRippleBandButForAnEdgeShift)
{
    const ShoulderCase& c = GetParam();
    Build(c.g, c.bandStop);
    const auto own = EdgesAtCutoff(c.bandStop);
    ASSERT_GT(own[0], 0.0);
    const double width = own[1] - own[0];
    const double lower = own[0] + c.shift * width, upper = own[1] + c.shift * width;

    AskedResponse asked;
    asked.order = 3;
    asked.rippleDb = c.askedRippleDb;
    asked.cutoffDb = CutoffDb;
    asked.lowerEdge = lower;
    asked.upperEdge = upper;
    asked.bandStop = c.bandStop;
    const ResponseMiss miss = MeasureResponseMiss(asked);
    ASSERT_TRUE(miss.Measured());
    EXPECT_NEAR(miss.edge, std::fabs(c.shift), 2e-4); // the edges: met or moved, within the limit
    EXPECT_LT(miss.skirtDb, 3.0);

    const AskedFilter a{c.bandStop, (lower + upper) / 2, width, 3, c.askedRippleDb, CutoffDb, 1.0};
    const std::string outside = testing::OutsideLimits(a, testing::MeasureReached(a));
    if (c.within) {
        EXPECT_LT(Misfit(miss), 1.0) << MissDescription(miss);
        EXPECT_EQ(outside, "");
        return;
    }
    // The Butterworth's loss 2 % of the width inside the asked ripple edge is 0.6 dB
    // (band-pass) to 1.0 dB (band-stop), half a dB and more over the ripple; the 0.5-dB
    // ripple is 0.5 dB over a maximally flat pass band.
    EXPECT_GT(miss.rippleDb, 0.4);
    EXPECT_NE(MissDescription(miss).find("the pass band"), std::string::npos) << MissDescription(miss);
    EXPECT_NE(outside.find("ripple"), std::string::npos) << outside;
}

INSTANTIATE_TEST_SUITE_P(
    Ladders, PassBandShoulder,
    ::testing::Values(ShoulderCase{"ButterworthBandpass", false, Butterworth, RippleDb, 0.0, false},
                      ShoulderCase{"ButterworthBandstop", true, Butterworth, RippleDb, 0.0, false},
                      ShoulderCase{"ChebyshevBandpassMovedUp", false, Chebyshev, RippleDb, 0.019, true},
                      ShoulderCase{"ChebyshevBandpassMovedDown", false, Chebyshev, RippleDb, -0.019, true},
                      ShoulderCase{"ChebyshevBandstopMovedUp", true, Chebyshev, RippleDb, 0.019, true},
                      ShoulderCase{"ChebyshevBandstopMovedDown", true, Chebyshev, RippleDb, -0.019, true},
                      // Asked maximally flat: held to the ripple limit out to where the
                      // asked loss reaches it, not to the cut-off edge.
                      ShoulderCase{"ButterworthAskedFlatBandpass", false, Butterworth, 0.0, 0.0, true},
                      ShoulderCase{"ButterworthAskedFlatBandstop", true, Butterworth, 0.0, 0.0, true},
                      ShoulderCase{"HalfDbRippleAskedFlatBandpass", false, HalfDbChebyshev, 0.0, 0.0, false},
                      ShoulderCase{"HalfDbRippleAskedFlatBandstop", true, HalfDbChebyshev, 0.0, 0.0, false}),
    [](const ::testing::TestParamInfo<ShoulderCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvane
