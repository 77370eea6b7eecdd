// The narrow-band coupling transform refuses a band its couplings cannot build of
// elements within the element floor with one message naming the bandwidth's limit on the
// side the asked band lies beyond, a limit whose band then builds; where no band builds,
// it says so without a limit. The circuit stays as it was after each refusal.

#include <gtest/gtest.h>
#include <regex>
#include <string>

#include "design/Netlist.h"
#include "prototype/ProtoChoice.h"
#include "prototype/Prototype.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "synthesis/ElementFloor.h"
#include "synthesis/NarrowBand.h"

namespace corvane {
namespace {

using testing::Bytes;

class NarrowBandLimits : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        DimBlock->FrequencyFactor = 1e6;
        CopyText(DimBlock->FrequencyUnit, "MHz");
        SPECDAT& s = *SpecBlock;
        s.DesignType = 13;
        s.FilterClass = 'B';
        s.FirstElement = 'S';
        s.Order = 3;
        s.CenterFrequency = 1e9;
        s.BandwidthLevelDb = 0.1;
        s.RippleDb = 0.1;
        s.TerminationRatio = 1.0;
        s.SystemImpedance = 50.0;
        s.InternalImpedance = 50.0;
        s.TransferType = TransferChebyshev;
        CIRCUIT& c = *CircuitBlock;
        c.Form = CircuitForm::TwoPort;
        c.BranchCount = 1;
        c.Branch[1].Kind = BranchKind::R;
        c.Branch[1].Value1 = 12.0;
        testing::SetLosslessElements();
    }

    // The coupled design at `bandwidth` Hz with capacitive couplings, or with the mixed
    // letters "C,Z" and the zero at `zeroMHz` when that is above 0.
    int Design(double bandwidth, double zeroMHz = 0.0)
    {
        SpecBlock->Bandwidth = bandwidth;
        EXPECT_EQ(MakeLowpassPrototype(), 0);
        ui.ClearMessages();
        if (zeroMHz > 0.0) {
            ui.TypeNext("c,z");
            ui.TypeNext(std::to_string(zeroMHz).c_str());
        }
        return NarrowbandCouplingTransform(zeroMHz > 0.0 ? CouplingChoice::Mixed : CouplingChoice::Capacitive);
    }
};

// A hundred hertz at 1 GHz asks coupling capacitors of more than a million times the
// system impedance: the narrowest band that builds is named, and builds.
TEST_F(NarrowBandLimits, ABandTooNarrowNamesTheNarrowestThatBuilds)
{
    const auto circuit = Bytes(*CircuitBlock);
    ASSERT_EQ(Design(100.0), RefusedAtBandwidth);
    ASSERT_EQ(ui.Messages().size(), 1u);
    const std::regex refusal("Bandwidth \\(MHz\\) must be ([0-9.e+-]+) MHz or more for these couplings: a narrower "
                             "band needs elements beyond a million times or a millionth of the system impedance!");
    std::smatch limit;
    const std::string message = ui.LastMessage();
    ASSERT_TRUE(std::regex_match(message, limit, refusal)) << message;
    EXPECT_EQ(Bytes(*CircuitBlock), circuit);
    const double narrowest = std::stod(limit[1].str()) * 1e6;
    EXPECT_GT(narrowest, 100.0);
    EXPECT_LT(narrowest, 2e9);
    ASSERT_EQ(Design(narrowest), 0) << ui.LastMessage();
    EXPECT_TRUE(CircuitAboveFloor(*CircuitBlock, SpecBlock->SystemImpedance));
    // Three figures rounded up: a hundredth narrower no longer builds.
    EXPECT_EQ(Design(0.99 * narrowest), RefusedAtBandwidth);
}

// A zero a hundred thousand times the centre asks an element far beyond the floor at any
// band: no limit is named.
TEST_F(NarrowBandLimits, CouplingsThatBuildNoBandSaySo)
{
    const auto circuit = Bytes(*CircuitBlock);
    ASSERT_EQ(Design(3e7, 1e11), 1);
    EXPECT_EQ(ui.LastMessage(), NoRealisableBandwidthMessage);
    EXPECT_EQ(Bytes(*CircuitBlock), circuit);
}

} // namespace
} // namespace corvane
