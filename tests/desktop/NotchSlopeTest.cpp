// Notches whose first tuning lets one resonator's reactance slope run away (to 1e8
// times its LC's, in effect taking the resonator out): a tuning with every slope held
// within a tenfold of its LC's brings them within the limits. Each is designed through
// its dialog, swept without losses and measured by the tests' own AskedFilter: stop-band
// edges at the cut-off level within 2 % of the width, the pass band beside it within
// 0.1 dB of the ripple and of the flat loss the ends imply, the skirt within 3 dB.

#include <gtest/gtest.h>
#include <vector>

#include "NotchDialogRoad.h"

namespace corvane {
namespace {

using testing::NotchTyped;

std::vector<NotchTyped> SlopeBoundRows()
{
    using testing::HybridNotch;
    using testing::LoadedLineNotch;
    // The loaded line of five resonators at 900/30 MHz with the inherited 3-dB cut-off
    // between ends 2 apart, either way round.
    std::vector<NotchTyped> rows{{LoadedLineNotch, 5, 900, 30, 0.1, 3, 2.0}, {LoadedLineNotch, 5, 900, 30, 0.1, 3, 0.5}};
    // A hybrid of seven on a wide stop band, cut-off at the ripple, from a seeded draw.
    NotchTyped hybrid{HybridNotch, 7, 1689.03077, 95.1158392, 0.102871106, 0.102871106, 0.534718512};
    hybrid.inductorNh = 3.55993072;
    hybrid.systemOhms = 81.5374565;
    rows.push_back(hybrid);
    return rows;
}

class NotchSlopeBound : public testing::NotchDialogRoad, public ::testing::WithParamInterface<NotchTyped> {};

TEST_P(NotchSlopeBound, MeetsTheAskedResponseWithoutAMessage)
{
    const NotchTyped& c = GetParam();
    const testing::NotchCalc r = Design(c);
    ASSERT_TRUE(r.accepted) << (r.notices.empty() ? "" : r.notices.back());
    EXPECT_TRUE(r.notices.empty()) << r.notices.front();
    EXPECT_EQ(testing::OutsideAsked(c), "");
}

INSTANTIATE_TEST_SUITE_P(Rows, NotchSlopeBound, ::testing::ValuesIn(SlopeBoundRows()));

} // namespace
} // namespace corvane
