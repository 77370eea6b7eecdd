// Whether a network holds a band-stop's asked stop band, read on the LC band-stop ladder
// (the prototype's exact lumped transform: its loss is the cut-off level at the edges
// it was built for and more between them), and the widest band a notch's construction
// holds, which leaves every block as it was.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "design/AnalysisBlock.h"
#include "design/PressClock.h"
#include "design/TemBlock.h"
#include "prototype/ProtoChoice.h"
#include "support/AskedFilter.h"
#include "support/DesignState.h"
#include "support/SeededDraw.h"
#include "synthesis/AskedResponse.h"
#include "synthesis/BandstopLC.h"
#include "synthesis/NotchBandReach.h"
#include "synthesis/NotchResonators.h"

namespace corvane {
namespace {

using testing::Bytes;

// The widest band as the dialog's press looks for it: within one press's processor time.
std::optional<std::string> WidestInAPress(bool* outOfBudget = nullptr)
{
    const PressClock press;
    return WidestHeldNotchBandwidth(outOfBudget);
}
using testing::DesignStateTest;

class NotchBandReachTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        DimBlock->FrequencyFactor = 1e6;
        std::strcpy(DimBlock->FrequencyUnit, "MHz");
    }

    // SpecBlock asking a Chebyshev band-stop (MHz, dB), its prototype made; false when the
    // prototype is refused (as the dialog refuses it).
    static bool Ask(int type, int order, double f0, double width, double rippleDb, double cutoffDb, double ratio)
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
        return MakeLowpassPrototype() == 0;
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
        ASSERT_TRUE(Ask(29, r.order, r.f0, r.width, r.rippleDb, r.cutoffDb, r.ratio));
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
    ASSERT_TRUE(Ask(29, 5, 1880, 3700, 0.01, 3, 1));
    BuildLadder();
    SpecBlock->InternalImpedance = 42.33e-9;
    const auto spec = Bytes(*SpecBlock);
    const auto circuit = Bytes(*CircuitBlock);
    const auto tem = Bytes(*TemBlock);
    const auto ana = Bytes(*AnaBlock);
    bool outOfBudget = false;
    const std::optional<std::string> widest = WidestInAPress(&outOfBudget);
    EXPECT_EQ(Bytes(*SpecBlock), spec);
    EXPECT_EQ(Bytes(*CircuitBlock), circuit);
    EXPECT_EQ(Bytes(*TemBlock), tem);
    EXPECT_EQ(Bytes(*AnaBlock), ana);
    // A search that ran out of its processor time (as under the sanitizers) names nothing.
    ASSERT_TRUE(widest.has_value() || outOfBudget);
    if (!widest) {
        return;
    }
    // Typed back the band named is held; a percent beyond it is not.
    const double named = std::stod(*widest) * 1e6;
    EXPECT_LT(named, 3700e6);
    SpecBlock->Bandwidth = named;
    EXPECT_FALSE(WidestInAPress().has_value()) << *widest;
    SpecBlock->Bandwidth = 1.01 * named;
    EXPECT_TRUE(WidestInAPress(&outOfBudget).has_value() || outOfBudget) << *widest;
}

// The way to meet is designed again at trial values: the design kept stays as it was.
TEST_F(NotchBandReachTest, TheWayToMeetLeavesTheKeptDesignAsItWas)
{
    ASSERT_TRUE(Ask(31, 5, 1880, 50, 0.01, 3, 1));
    SpecBlock->InternalImpedance = 50.0;
    SpecBlock->ResonatorLengthDeg = 80.0;
    TemBlock->dielectricConstant = 1.0;
    const double fg = std::sqrt(1855e6 * 1905e6);
    ASSERT_EQ(DesignCapLoadedStub(fg), 0);
    const auto spec = Bytes(*SpecBlock);
    const auto circuit = Bytes(*CircuitBlock);
    const auto tem = Bytes(*TemBlock);
    const auto ana = Bytes(*AnaBlock);
    ui.ClearMessages();
    EXPECT_EQ(WhichWayWouldMeet(), " A shorter line would meet it: Resonator Length (degs) 64.");
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(Bytes(*SpecBlock), spec);
    EXPECT_EQ(Bytes(*CircuitBlock), circuit);
    EXPECT_EQ(Bytes(*TemBlock), tem);
    EXPECT_EQ(Bytes(*AnaBlock), ana);
}

// Draws per run of the sample below; CORVANE_NOTCH_DRAWS asks for more.
int SampleDraws()
{
    const char* set = std::getenv("CORVANE_NOTCH_DRAWS");
    return set != nullptr ? std::max(1, std::atoi(set)) : 16;
}

// A refusal at the bandwidth never takes a design that would have been within: over a
// seeded sample of the three notches (half the bands from a fifth of the centre to the
// field's own limit, ends equal or up to ten apart), every band refused is designed all
// the same, and the tests' own sweep finds it outside the asked response.
TEST_F(NotchBandReachTest, NoBandRefusedWouldHaveBeenDesignedWithin)
{
    testing::SeededDraw d(6565u);
    int refused = 0;
    const int draws = SampleDraws();
    for (int k = 0; k < draws; ++k) {
        const int type = 29 + k % 3;
        const bool ceramic = type == 30;
        const double f0 = d.LogUniform(10, 10000);
        const double share = d.Chance(0.5) ? d.Uniform(0.2, ceramic ? 0.325 : 1.99) : d.LogUniform(0.002, 0.2);
        const double ripple = d.Chance(0.125) ? 0.0 : d.LogUniform(0.001, 1.0);
        const double cutoff = d.Chance(0.33) && ripple > 0.0 ? ripple : d.LogUniform(std::max(ripple, 0.01), 30.0);
        const double ratio = d.Chance(0.5) ? 1.0 : d.LogUniform(0.1, 10.0);
        const bool made = Ask(type, d.Whole(2, 8), f0, share * f0, ripple, cutoff, ratio);
        SPECDAT& s = *SpecBlock;
        s.InternalImpedance = type == 29 ? d.LogUniform(0.1, 1000) * 1e-9 : d.LogUniform(5, 500);
        s.ResonatorLengthDeg = d.Uniform(1, 89);
        if (!made) {
            continue;
        }
        s.CeramicEr = 38.0;
        TemBlock->dielectricConstant = 1.0;
        const double fg = std::sqrt((s.CenterFrequency - s.Bandwidth / 2) * (s.CenterFrequency + s.Bandwidth / 2));
        // The dialog refuses ends or a line no tap realises at their own fields first.
        if (type == 31 ? !LoadedLineTapped(fg) : NearestTappedRatio(fg) != ratio) {
            continue;
        }
        const std::optional<std::string> widest = WidestInAPress();
        std::printf("draw %d type %d N %d %.6g/%.6g MHz ratio %.4g: %s\n", k, type, s.Order, f0, share * f0, ratio,
                    widest ? ("at most " + *widest).c_str() : "held");
        if (!widest) {
            continue;
        }
        ++refused;
        SCOPED_TRACE("draw " + std::to_string(k));
        EXPECT_LT(std::stod(*widest) * 1e6, s.Bandwidth);
        const int designed = type == 29 ? DesignLcDistributedHybrid(fg)
                             : type == 30 ? DesignCeramicCoaxBandStop(fg)
                                          : DesignCapLoadedStub(fg);
        if (designed == 0) {
            AnaBlock->CapQ = AnaBlock->IndQ = AnaBlock->TLineQ = 1e15;
            testing::AskedFilter a;
            a.bandStop = true;
            a.f0 = f0 * 1e6;
            a.width = share * f0 * 1e6;
            a.order = SpecBlock->Order;
            a.rippleDb = ripple;
            a.cutoffDb = cutoff;
            a.ratio = ratio;
            EXPECT_NE(testing::OutsideLimits(a, testing::MeasureReached(a)), "");
        }
    }
    std::printf("%d of %d draws refused at the bandwidth\n", refused, draws);
}

// Line notches tapped at no ratio between theirs and 1 (ends 90 to 900 apart at the
// bandwidth field's 199 %, a ceramic at its lowest frequency) are refused at the band,
// and the band named is the widest at which the kept notch taps and holds its stop band,
// whatever band was typed beyond it: a search that started from where its own trials
// left the band named a thousandth of whatever was typed.
// The untuned network a hybrid gives way to, and that its band search judges, is the same
// whatever is left of the press: the first Calc names a band by it, and the Calc of that
// band typed back, its tuning having spent most of the press, must build it again.
TEST_F(NotchBandReachTest, TheHeldUntunedHybridIsTheSameWhateverIsLeftOfThePress)
{
    ASSERT_TRUE(Ask(29, 5, 1880, 2206, 0.01, 3, 1));
    SpecBlock->InternalImpedance = 42.3284e-9;
    const double fg = std::sqrt(SpecBlock->CenterFrequency * SpecBlock->CenterFrequency -
                                SpecBlock->Bandwidth * SpecBlock->Bandwidth / 4.0);
    ASSERT_TRUE(BuildHeldUntunedNotch(fg));
    const auto untimed = Bytes(*CircuitBlock);
    constexpr double NoTimeLeft = 0.0;
    const PressClock spent(NoTimeLeft);
    ASSERT_FALSE(PressTimeLeft());
    EXPECT_TRUE(BuildHeldUntunedNotch(fg));
    EXPECT_TRUE(Bytes(*CircuitBlock) == untimed) << "another network built with no time left";
}

TEST_F(NotchBandReachTest, ABandTappedAtNoRatioNamesTheSameWidestBandWhateverWasTyped)
{
    struct Row {
        int type, order;
        double f0, ripple, cutoff, ratio, zr, degrees, z0;
    };
    for (const Row& r : {Row{31, 17, 11.0679386, 0.01257, 34.28194, 0.00112359699, 21.0836993, 6.23146253, 109.341205},
                         Row{31, 14, 939.301845, 0.00874232032, 0.00874232032, 0.001, 80.32, 60, 15.7682134},
                         Row{30, 3, 660.669, 0, 162.380288, 0.00990266535, 0, 0, 7.77961}}) {
        SCOPED_TRACE(std::to_string(r.type) + " at " + std::to_string(r.f0) + " MHz");
        std::optional<std::string> first;
        for (const double share : {1.99, 0.85, 0.3}) {
            ASSERT_TRUE(Ask(r.type, r.order, r.f0, share * r.f0, r.ripple, r.cutoff, r.ratio));
            SPECDAT& s = *SpecBlock;
            s.SystemImpedance = r.z0;
            s.InternalImpedance = r.zr;
            s.ResonatorLengthDeg = r.degrees;
            s.CeramicEr = 9.93;
            bool outOfBudget = false;
            const std::optional<std::string> widest = WidestInAPress(&outOfBudget);
            if (outOfBudget) {
                continue; // ran out of its processor time (as under the sanitizers): named nothing
            }
            ASSERT_TRUE(widest.has_value()) << "typed " << share;
            EXPECT_LT(std::stod(*widest) * 1e6, s.Bandwidth);
            first = first.value_or(*widest);
            EXPECT_EQ(*widest, *first) << "typed " << share;
            // Typed back, the band named is held; a percent wider names it again.
            for (const double beyond : {1.0, 1.01}) {
                s.Bandwidth = beyond * std::stod(*widest) * 1e6;
                const std::optional<std::string> again = WidestInAPress(&outOfBudget);
                if (!outOfBudget) {
                    EXPECT_EQ(again.value_or("held"), beyond == 1.0 ? "held" : *widest) << *widest << " times " << beyond;
                }
            }
        }
    }
}

} // namespace
} // namespace corvane
