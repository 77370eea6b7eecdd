// The open-stub interdigital through its dimension step: applying spacings must load
// the rods as the synthesis did, and a wall coupling the spacings add must not detune
// the rod behind the end transformer.

#include <cmath>
#include <gtest/gtest.h>

#include "prototype/ProtoChoice.h"
#include "design/Blocks.h"
#include "resonators/TemGeometry.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/SweptBand.h"
#include "synthesis/CombInterdigital.h"
#include "synthesis/CoupledLineNetwork.h"

namespace corvane {
namespace {

using testing::DesignStateTest;
using testing::MeasureBand;
using testing::SweptLossDb;

class InterdigitalSpacingsTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        SPECDAT& s = *SpecBlock;
        s.DesignType = 8;
        s.LoadingType = LoadingOpenStub;
        s.FilterClass = 'B';
        s.Order = 7;
        s.CenterFrequency = 1e9;
        s.Bandwidth = 200e6;
        s.BandwidthLevelDb = 0.1;
        s.RippleDb = 0.1;
        s.TerminationRatio = 1.0;
        s.SystemImpedance = 50.0;
        s.InternalImpedance = 80.32;
        s.TransferType = TransferChebyshev;
        testing::SetTwoPort(*CircuitBlock);
        testing::SetLosslessElements();
        TemBlock->dielectricConstant = 1.0;
    }
};

// The dimension step reads the rod capacitances back off the circuit and, once the
// field has given them, applies them; with the same capacitances the rods must keep
// the synthesis's impedances and loading, at every length below a quarter wave.
TEST_F(InterdigitalSpacingsTest, AppliedSpacingsLoadTheRodsAsTheSynthesis)
{
    for (double degrees : {80.0, 60.0, 45.0}) {
        SCOPED_TRACE(degrees);
        SpecBlock->ResonatorLengthDeg = degrees;
        ASSERT_EQ(MakeLowpassPrototype(), 0);
        ASSERT_EQ(BuildInterdigitalLines(), 0) << ui.LastMessage();
        const TEMDAT designed = *TemBlock;
        RodCaps S{}, M{};
        TemSelfCapacitances(S.data(), M.data());
        M[0] = M[7] = 0.0; // no wall couplings: the synthesis has none
        ASSERT_EQ(ApplySolvedCapacitances(S, M), 0) << ui.LastMessage();
        const TEMDAT& applied = *TemBlock;
        // An empty wall slot is stored as 1e6 ohm, and the network then holds that stub:
        // rods 2 and 6 take up its microsiemens (a few parts per million).
        for (int k = 1; k <= 7; ++k) {
            EXPECT_NEAR(applied.rodSelfZ[k] / designed.rodSelfZ[k], 1.0, 1e-12) << k;
            EXPECT_NEAR(applied.loadingCap[k] / designed.loadingCap[k], 1.0, k == 2 || k == 6 ? 1e-5 : 1e-12) << k;
        }
        for (int k = 1; k <= 6; ++k) {
            EXPECT_NEAR(applied.rodMutualZ[k] / designed.rodMutualZ[k], 1.0, 1e-12) << k;
        }
    }
}

// The spacing solver moves 1 % of each end rod's capacitance to its wall, and the
// network then puts a wall stub at each port. At f0 the end lines are series shorts, so
// that stub reaches the rod behind the transformer: its loading takes it up, and the
// applied design sweeps as the synthesised one (the end rods' 1 % only moves the ends'
// coupling by a fraction of a per cent).
TEST_F(InterdigitalSpacingsTest, WallCouplingsOfTheSpacingsKeepTheResponse)
{
    SpecBlock->ResonatorLengthDeg = 60.0;
    ASSERT_EQ(MakeLowpassPrototype(), 0);
    ASSERT_EQ(BuildInterdigitalLines(), 0) << ui.LastMessage();
    const double bw = SpecBlock->Bandwidth;
    const auto designed = MeasureBand(1e9 - 2 * bw, 1e9 + 2 * bw, 4001, 0.1 * 1.0001);
    RodCaps S{}, M{};
    TemSelfCapacitances(S.data(), M.data());
    M[0] = 0.01 * S[1];
    M[7] = 0.01 * S[7];
    S[1] -= M[0];
    S[7] -= M[7];
    ASSERT_EQ(ApplySolvedCapacitances(S, M), 0) << ui.LastMessage();
    BuildCoupledLineNetwork();
    ASSERT_EQ(TemBlock->spacingsApplied, 1);
    const auto applied = MeasureBand(1e9 - 2 * bw, 1e9 + 2 * bw, 4001, 0.1 * 1.0001);
    EXPECT_LT(SweptLossDb(1e9), 1e-9) << "the rod behind the transformer detuned"; // 1.2e-6 dB without the wall's share
    EXPECT_NEAR(applied.peakLossDb, designed.peakLossDb, 0.01);
    EXPECT_NEAR(applied.lowerEdge, designed.lowerEdge, 0.005 * bw);
    EXPECT_NEAR(applied.upperEdge, designed.upperEdge, 0.005 * bw);
}

} // namespace
} // namespace corvane
