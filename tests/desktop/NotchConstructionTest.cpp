// The notches where their tuning and their own construction part ways: wide stop bands,
// unequal ends, single and extreme terminations and long loaded lines. Each is designed
// through its dialog and judged by the tests' own sweep (NotchDialogRoad::Judge): within
// the asked response, told what it misses in numbers the sweep confirms, or refused at
// the field that causes it; never shallower at its centre than 20 dB beyond the edge
// level or the construction's own notch, whichever is less, and never further off than
// that notch.

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "NotchDialogRoad.h"
#include "NotchNamedLimit.h"
#include "design/SingleTermination.h"

namespace corvane {
namespace {

using testing::Bytes;
using testing::CeramicNotch;
using testing::HybridNotch;
using testing::LoadedLineNotch;
using testing::NotchCalc;
using testing::NotchJudgement;
using testing::NotchTyped;

class NotchConstruction : public testing::NotchDialogRoad, public ::testing::WithParamInterface<NotchTyped> {};

// Rows where the tuned notch lost the stop band its own construction has, came out
// over the ripple without a word, or no longer met what an earlier tuning met.
std::vector<NotchTyped> WideAndOffsetRows()
{
    std::vector<NotchTyped> rows{
        {CeramicNotch, 5, 1000, 200, 0.1, 3, 1},    // 1.9 dB at the centre; its own notch 150 dB
        {HybridNotch, 2, 1000, 100, 0.1, 3, 2},     // 0.54 dB at the centre; its own 336 dB
        {HybridNotch, 6, 1000, 430, 0.1, 3, 1},     // a 43 % stop band: 0.1 dB at the centre
        {LoadedLineNotch, 3, 1000, 200, 0.1, 3, 2}, // 1.5 dB at the centre; its own 90 dB
        {HybridNotch, 9, 1000, 30, 0.1, 0.1, 2},    // 0.109 dB over the ripple, silently
        {CeramicNotch, 5, 1000, 10, 0.1, 0.1, 2},
        {LoadedLineNotch, 2, 1000, 30, 0.1, 3, 1},  // 0.0017 dB over the ripple, silently
        {HybridNotch, 3, 1000, 30, 0.1, 0.1, 0.5},  // no stop-band edge, where an earlier tuning met it
    };
    // The ceramic at a 30 % band, on four materials.
    for (const int item : {2, 3, 4, 5}) {
        NotchTyped row{CeramicNotch, 3, 1000, 300, 0.1, 3, 1};
        row.dielectricItem = item;
        rows.push_back(row);
    }
    return rows;
}

TEST_P(NotchConstruction, WithinToldOrRefusedAndNeverBelowItsOwnConstruction)
{
    const NotchTyped& c = GetParam();
    NotchCalc calc;
    const NotchJudgement j = DesignAndJudge(c, &calc);
    EXPECT_EQ(j.faults, "") << testing::KindName(j.kind) << (calc.notices.empty() ? "" : ": " + calc.notices.back());
    EXPECT_NE(j.kind, NotchJudgement::Kind::SilentlyOutside);
}

// In two suites, which ctest runs side by side.
std::vector<NotchTyped> RowsFrom(std::size_t first, std::size_t end)
{
    const std::vector<NotchTyped> rows = WideAndOffsetRows();
    return {rows.begin() + static_cast<std::ptrdiff_t>(first),
            rows.begin() + static_cast<std::ptrdiff_t>(std::min(end, rows.size()))};
}
INSTANTIATE_TEST_SUITE_P(WideAndOffsetA, NotchConstruction, ::testing::ValuesIn(RowsFrom(0, 6)));
INSTANTIATE_TEST_SUITE_P(WideAndOffsetB, NotchConstruction, ::testing::ValuesIn(RowsFrom(6, 12)));

// A single termination has no resistive far end for the lines: every notch refuses it at
// the ratio field. The field's extremes, a million either way, are within, told or
// refused at a field like any other design.
// The notch road whose Calcs are judged sound and show no "Transformation Error".
class SoundNotchRoad : public testing::NotchDialogRoad {
protected:
    NotchCalc ExpectSound(const NotchTyped& c)
    {
        NotchCalc calc;
        const NotchJudgement j = DesignAndJudge(c, &calc);
        EXPECT_EQ(j.faults, "") << testing::KindName(j.kind);
        for (const std::string& m : calc.notices) {
            EXPECT_EQ(m.find("Transformation Error"), std::string::npos) << m;
        }
        return calc;
    }
};

class NotchEnds : public SoundNotchRoad, public ::testing::WithParamInterface<int> {};

TEST_P(NotchEnds, SingleTerminationIsRefusedAtTheRatioField)
{
    const NotchTyped c{GetParam(), 4, 1000, 30, 0.1, 3, 0.0};
    const auto before = Bytes(*CircuitBlock);
    const NotchCalc r = Design(c);
    EXPECT_FALSE(r.accepted);
    ASSERT_EQ(r.notices.size(), 1u);
    // The refusal names the ratio field by the label the notch shows.
    EXPECT_EQ(r.notices.front(), "This construction needs two terminations: Term. Ratio (0.001 to 1000) must be above 0!");
    EXPECT_EQ(r.focus, "T");
    EXPECT_EQ(Bytes(*CircuitBlock), before);
}

TEST_P(NotchEnds, ExtremeRatiosAreWithinToldOrRefusedAtAField)
{
    for (const double ends : {1e-6, 1e6}) {
        const NotchTyped c{GetParam(), 4, 1000, 30, 0.1, 3, ends};
        SCOPED_TRACE(testing::Describe(c));
        ExpectSound(c);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryNotch, NotchEnds, ::testing::Values(HybridNotch, CeramicNotch, LoadedLineNotch));

// A loaded line so long that the tuner's tap has no root (from about 65 deg at a 10 %
// band, 75 at 3 %, 85 at 1 %; the built-in design's 89.9 after a hybrid): the notch is
// built by the construction's own taps, or refused at the length (naming the longest
// length some tap realises at this band) or at the bandwidth (naming the widest band the
// kept notch holds); each named value typed back leads, within a step more, to a notch
// that is kept and sound.
class LoadedLineLength : public SoundNotchRoad, public ::testing::WithParamInterface<std::pair<double, double>> {};

TEST_P(LoadedLineLength, BuiltOrRefusedNamingAValueThatBuilds)
{
    NotchTyped c{LoadedLineNotch, 5, 1000, 1000 * GetParam().first, 0.1, 3, 1};
    c.lineDeg = GetParam().second;
    constexpr int MostSteps = 3; // the length, then the band it leaves, then built
    for (int step = 0; step < MostSteps; ++step) {
        SCOPED_TRACE(testing::Describe(c));
        const NotchCalc calc = ExpectSound(c);
        // Refused at the band by a search that ran out of the Calc's time: no value to follow.
        if (calc.accepted || testing::SearchRanOut(calc)) {
            return;
        }
        ASSERT_EQ(calc.notices.size(), 1u);
        const std::string& said = calc.notices.front();
        double named = 0.0;
        if (std::sscanf(said.c_str(), "Resonator Length (degs) must be at most %lf", &named) == 1) {
            EXPECT_EQ(calc.focus, "Profile");
            EXPECT_LT(named, c.lineDeg);
            c.lineDeg = named;
        } else {
            ASSERT_EQ(std::sscanf(said.c_str(), "Bandwidth (MHz) must be at most %lf", &named), 1) << said;
            EXPECT_EQ(calc.focus, "BW");
            EXPECT_LT(named, c.width);
            c.width = named;
        }
    }
    ADD_FAILURE() << "no named value built within " << MostSteps << " steps";
}

INSTANTIATE_TEST_SUITE_P(Lengths, LoadedLineLength,
                         ::testing::Values(std::pair{0.10, 70.0}, std::pair{0.03, 80.0}, std::pair{0.01, 87.0},
                                           std::pair{0.10, 89.9}));

// One Calc of a tuned notch shows the hourglass once, however many stages it tunes, and
// leaves it off.
using NotchCalcCursor = testing::NotchDialogRoad;

TEST_F(NotchCalcCursor, OneHourglassForTheWholeCalc)
{
    const int before = ui.BusyTurns();
    const NotchCalc r = Design({CeramicNotch, 5, 900, 30, 0.1, 3, 2});
    ASSERT_TRUE(r.accepted);
    EXPECT_EQ(ui.BusyTurns() - before, 1);
    EXPECT_FALSE(ui.Busy());
}

} // namespace
} // namespace corvane
