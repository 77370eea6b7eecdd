// Whether a network holds a band-stop's asked stop band, read on the LC band-stop ladder
// (the prototype's exact lumped transform: its loss is the cut-off level at the edges
// it was built for and more between them), and the widest band a notch's construction
// holds, which leaves every block as it was.

#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "design/TemBlock.h"
#include "prototype/ProtoChoice.h"
#include "support/DesignState.h"
#include "synthesis/AskedResponse.h"
#include "synthesis/BandstopLC.h"
#include "synthesis/NotchBandReach.h"

namespace corvane {
namespace {

using testing::Bytes;
using testing::DesignStateTest;

class NotchBandReachTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        DimBlock->FrequencyFactor = 1e6;
        std::strcpy(DimBlock->FrequencyUnit, "MHz");
    }

    // SpecBlock asking a Chebyshev band-stop (MHz, dB), its prototype made.
    static void Ask(int type, int order, double f0, double width, double rippleDb, double cutoffDb, double ratio)
    {
        SPECDAT& s = *SpecBlock;
        s.DesignType = type;
        s.Order = order;
        s.CenterFrequency = f0 * 1e6;
        s.Bandwidth = width * 1e6;
        s.RippleDb = rippleDb;
        s.BandwidthLevelDb = cutoffDb;
        s.TerminationRatio = ratio;
        s.SystemImpedance = 50.0;
        s.TransferType = TransferChebyshev;
        ASSERT_EQ(MakeLowpassPrototype(), 0);
    }

    // CircuitBlock := the LC band-stop ladder of SpecBlock's prototype and band.
    static void BuildLadder()
    {
        SPECDAT& s = *SpecBlock;
        const double half = s.Bandwidth / 2.0;
        s.InternalImpedance = s.SystemImpedance;
        SynthesizeBandstopLC(CircuitBlock, SpecBlock, s.Bandwidth,
                             std::sqrt((s.CenterFrequency - half) * (s.CenterFrequency + half)));
    }

    // The asked response of SpecBlock with its band moved and widened (MHz).
    static AskedResponse AskedWith(double shiftMhz, double widthFactor)
    {
        SPECDAT s = *SpecBlock;
        s.CenterFrequency += shiftMhz * 1e6;
        s.Bandwidth *= widthFactor;
        return AskedResponseOf(s, true);
    }
};

// The ladder holds the band it was built for; a band 5 % wider, or moved by a tenth of
// its width, reaches past its edges (less the 2 % left to each edge) and is not held.
TEST_F(NotchBandReachTest, TheLadderHoldsItsOwnStopBandAndNoWiderOrMovedOne)
{
    struct Row {
        int order;
        double f0, width, rippleDb, cutoffDb, ratio;
    };
    for (const Row& r : {Row{5, 1000, 50, 0.1, 3, 1}, Row{3, 900, 300, 0.01, 0.01, 1}, Row{7, 2000, 1500, 0.5, 20, 2},
                         Row{2, 100, 2, 0.1, 3, 0.5}}) {
        SCOPED_TRACE(std::to_string(r.order) + " poles " + std::to_string(r.f0) + "/" + std::to_string(r.width));
        Ask(29, r.order, r.f0, r.width, r.rippleDb, r.cutoffDb, r.ratio);
        BuildLadder();
        EXPECT_TRUE(HoldsAskedStopBand(AskedWith(0.0, 1.0)));
        EXPECT_TRUE(HoldsAskedStopBand(AskedWith(0.0, 0.5)));
        EXPECT_FALSE(HoldsAskedStopBand(AskedWith(0.0, 1.05)));
        EXPECT_FALSE(HoldsAskedStopBand(AskedWith(0.1 * r.width, 1.0)));
        EXPECT_FALSE(HoldsAskedStopBand(AskedWith(-0.1 * r.width, 1.0)));
    }
}

// The search for the widest band builds networks of its own: the design as it was stays;
// the band it names is held, a percent beyond it not.
TEST_F(NotchBandReachTest, TheWidestBandSearchLeavesEveryBlockAsItWas)
{
    Ask(29, 5, 1880, 3700, 0.01, 3, 1);
    BuildLadder();
    SpecBlock->InternalImpedance = 42.33e-9;
    const auto spec = Bytes(*SpecBlock);
    const auto circuit = Bytes(*CircuitBlock);
    const auto tem = Bytes(*TemBlock);
    const auto ana = Bytes(*AnaBlock);
    const std::optional<std::string> widest = WidestHeldNotchBandwidth();
    ASSERT_TRUE(widest.has_value());
    EXPECT_EQ(Bytes(*SpecBlock), spec);
    EXPECT_EQ(Bytes(*CircuitBlock), circuit);
    EXPECT_EQ(Bytes(*TemBlock), tem);
    EXPECT_EQ(Bytes(*AnaBlock), ana);
    // Typed back the band named is held; a percent beyond it is not.
    const double named = std::stod(*widest) * 1e6;
    EXPECT_LT(named, 3700e6);
    SpecBlock->Bandwidth = named;
    EXPECT_FALSE(WidestHeldNotchBandwidth().has_value()) << *widest;
    SpecBlock->Bandwidth = 1.01 * named;
    EXPECT_TRUE(WidestHeldNotchBandwidth().has_value()) << *widest;
}

} // namespace
} // namespace corvane
