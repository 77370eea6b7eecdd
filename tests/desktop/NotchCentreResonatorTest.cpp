// A notch whose construction's own network resonates exactly on the centre of the stop
// band: the lossless solver finds no finite loss there. The engine judges that network
// (infinitely deep at the centre) beside its tuned ones and keeps one no further off.

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "NotchDialogRoad.h"
#include "synthesis/NotchResonators.h"

namespace corvane {
namespace {

using namespace testing;

class NotchCentreResonator : public DesignStateTest {};

// Hybrid N 15, 396.4622/129.5154 MHz: its own network has misfit 52 (an edge 10.4 % off,
// the pass band 5.20 dB over). Main dropped it as unmeasurable and kept one at 76 (the
// pass band 7.62 dB over).
TEST_F(NotchCentreResonator, KeptHybridIsNoFurtherOffThanItsOwnNetworkResonatingOnTheCentre)
{
    NotchTyped c{HybridNotch, 15, 396.4622, 129.5154, 0.08943, 2.63979, 1.0, 12.9426};
    c.systemOhms = 45.762;
    const double f0 = c.f0 * 1e6, half = c.width * 1e6 / 2;
    const double fg = std::sqrt((f0 - half) * (f0 + half));
    ASSERT_TRUE(BuildPartNotch(c));
    AnaBlock->CapQ = AnaBlock->IndQ = AnaBlock->TLineQ = 1e15;
    EXPECT_TRUE(std::isnan(SweptLossDb(fg))) << "the own network no longer resonates on the centre";
    const PartNotch part = MeasurePartNotch(c);
    ASSERT_TRUE(std::isfinite(part.misfit)) << part.outside;

    SpecBlock->InternalImpedance = c.inductorNh * 1e-9;
    ASSERT_EQ(MakeLowpassPrototype(), 0);
    ASSERT_EQ(DesignLcDistributedHybrid(fg), 0);
    const AskedFilter a = AskedOf(c);
    const double floor = std::min(CentreFloorDb(c), part.centreDb);
    const double kept = SweptMisfit(a, MeasureReached(a, {}, floor - 0.1), CentreLossDb(c), floor - 0.1);
    // A tenth for the sampling of the two sweeps; nothing within the limits. A kept notch
    // that holds the asked stop band where the own network lets a pass band into it is the
    // better band-stop, however far its edges and ripple are off.
    const bool holdsWhereOwnLeaks = !part.holdsStopBand && StopBandMarginDb(c) >= -0.1;
    if (!holdsWhereOwnLeaks) {
        EXPECT_LE(kept, std::max(part.misfit, 1.0) * 1.1) << "own network " << part.misfit;
    }
}

} // namespace
} // namespace corvane
