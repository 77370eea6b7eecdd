// The hybrid, ceramic and loaded-line notches over the range their dialog accepts:
// each designed as a user would (Design > Band Stop, the notch, its dialog, Calc),
// swept without losses through the program's solver and measured against the asked
// response by the tests' own measure (AskedFilter): the stop band's edges at the
// cut-off level within 2 % of the width, the pass band beside it within 0.1 dB of the
// ripple and of the flat loss the ends imply, the skirt within 3 dB at omega 2. A
// design outside those limits is only acceptable with the message that says so, and a
// Calc the engine refuses leaves the design as it was.

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "NotchDialogRoad.h"
#include "NotchNamedLimit.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::Bytes;
using testing::CeramicNotch;
using testing::HybridNotch;
using testing::LoadedLineNotch;
using testing::NotchCalc;

// One notch as typed, and whether it meets the asked response without a message.
struct NotchCase : testing::NotchTyped {
    // False where the resonators' reactance away from resonance leaves the ripple a few
    // hundredths of a dB over the limit: the design is kept and the message says so.
    bool meets = true;
};

std::string Outside(const NotchCase& c) { return testing::OutsideAsked(c); }

using TunedNotchRange = testing::NotchDialogRoad;

// ------------------------------------------------------------------ rows that must meet

// The built-in design's values (N 5, 1880/50 MHz, ripple 0.01, the inherited 3-dB
// cut-off, 42.33 nH) and 900/30 MHz at the 3-dB cut-off for every notch. The hybrid's
// tapped inductor meets every row but N 5 between unequal ends; the ceramic's 60-degree lines of a few ohms at N 3
// (whose pass band leaves the ripple 0.12 dB early beside the stop band, equal ends
// too), and the ceramic at N 5 between unequal ends, come within 0.05 dB of the ripple
// and flat-loss limits and say so.
std::vector<NotchCase> MeetingRows()
{
    std::vector<NotchCase> rows;
    NotchCase builtIn{{HybridNotch, 5, 1880, 50, 0.01, 3, 1}};
    builtIn.inductorNh = 42.33;
    rows.push_back(builtIn);
    for (const int type : {HybridNotch, CeramicNotch, LoadedLineNotch}) {
        for (const int order : {3, 4, 5}) {
            for (const double ends : {1.0, 2.0, 0.5}) {
                NotchCase row{{type, order, 900, 30, 0.1, 3, ends}};
                row.meets = type == HybridNotch || type == LoadedLineNotch || ends == 1.0 ||
                            (type == CeramicNotch && order == 4);
                row.meets = row.meets && !(type == CeramicNotch && order == 3);
                // Judged out to three widths beyond the edges, the hybrid N 5 between
                // unequal ends stands 0.11 dB over the ripple there, and says so.
                row.meets = row.meets && !(type == HybridNotch && order == 5 && ends != 1.0);
                rows.push_back(row);
            }
        }
    }
    return rows;
}

// The axes the rows above leave out, on every notch: the cut-off level at the ripple,
// ripple 0.01 and 0.5 dB, ends 1.5, even and odd orders.
std::vector<NotchCase> AxisRows()
{
    std::vector<NotchCase> rows;
    for (const int type : {HybridNotch, CeramicNotch, LoadedLineNotch}) {
        rows.push_back({{type, 4, 1000, 30, 0.01, 0.01, 1.5}});
        rows.push_back({{type, 5, 1000, 30, 0.5, 0.5, 1.5}});
        rows.push_back({{type, 3, 1000, 30, 0.5, 3, 1}});
        rows.push_back({{type, 6, 1000, 30, 0.01, 3, 1}});
    }
    // Told rather than met: the loaded line at 0.01 dB between ends 1.5 apart. The ripple
    // of 0.5 dB on the ceramic N 3 and on the loaded line N 5 is met once the pass band
    // is tuned as it is judged.
    rows[8].meets = false;
    return rows;
}

class NotchMeetsAsked : public TunedNotchRange, public ::testing::WithParamInterface<NotchCase> {};

// Met without a message, or (a row marked so) kept with the one message, which the
// sweep confirms.
TEST_P(NotchMeetsAsked, WithinTheLimitsOrSaysWhatItMisses)
{
    const NotchCase& c = GetParam();
    SCOPED_TRACE(Describe(c));
    const NotchCalc r = Design(c);
    // A told row whose kept notch lets a pass band into its stop band is refused at the
    // band instead, naming a band it holds or, where the search ran out of the Calc's
    // time, none.
    if (!c.meets && (SearchRanOut(r) || (!r.accepted && r.focus == "BW" && r.notices.size() == 1 &&
                                             testing::PromisesAHeldStopBand(r.notices.front())))) {
        return;
    }
    ASSERT_TRUE(r.accepted) << (r.notices.empty() ? "" : r.notices.back());
    if (c.meets) {
        EXPECT_TRUE(r.notices.empty()) << r.notices.front();
        EXPECT_EQ(Outside(c), "");
        return;
    }
    ASSERT_EQ(r.notices.size(), 1u);
    EXPECT_TRUE(r.Told()) << r.notices.front();
    EXPECT_NE(Outside(c), "");
}

INSTANTIATE_TEST_SUITE_P(IssueRows, NotchMeetsAsked, ::testing::ValuesIn(MeetingRows()));
INSTANTIATE_TEST_SUITE_P(Axes, NotchMeetsAsked, ::testing::ValuesIn(AxisRows()));

// ------------------------------------------------------------------ a random sample

// Drawn over the whole range the dialog accepts for what a notch is: orders 2 to 10,
// 50 MHz to 5 GHz, stop bands of 0.5 to 10 %, ripple 0.01 to 1 dB, cut-off at the
// ripple or up to 3 dB, ends 0.5 to 2, system impedance 25 to 100 ohms, the hybrid's
// inductor 1 to 100 nH, the line's impedance 20 to 120 ohms and 10 to 80 degrees,
// every material and size of the ceramic.
NotchCase Draw(std::mt19937& random, int type)
{
    const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    const auto logUniform = [&](double a, double b) { return std::exp(uniform(std::log(a), std::log(b))); };
    NotchCase c{{type, std::uniform_int_distribution<int>(2, 10)(random), 0, 0, 0, 0, 0}};
    c.f0 = logUniform(50, 5000);
    c.width = c.f0 * logUniform(0.005, 0.1);
    c.rippleDb = logUniform(0.01, 1.0);
    c.cutoffDb = uniform(0, 1) < 0.5 ? c.rippleDb : uniform(c.rippleDb, 3.0);
    c.ends = logUniform(0.5, 2.0);
    c.systemOhms = uniform(25, 100);
    c.inductorNh = logUniform(1, 100);
    c.lineOhms = uniform(20, 120);
    c.lineDeg = uniform(10, 80);
    c.dielectricItem = std::uniform_int_distribution<int>(0, 5)(random);
    c.sizeItem = std::uniform_int_distribution<int>(0, 8)(random);
    return c;
}

// Within the limits, or told what is missed in numbers the test's own sweep confirms, or
// refused at a field (or where the construction's own notch does not build either) with
// the design left as it was; never shallower at the centre than 20 dB beyond the edge
// level or the construction's own notch, never further off than that notch
// (NotchDialogRoad::Judge).
void ExpectSound(const testing::NotchJudgement& j, const NotchCase& c)
{
    EXPECT_EQ(j.faults, "") << Describe(c) << ": " << testing::KindName(j.kind);
}

class NotchSample : public TunedNotchRange, public ::testing::WithParamInterface<int> {};

TEST_P(NotchSample, NeverSilentlyOutsideTheLimits)
{
    constexpr int Draws = 12;
    std::mt19937 random(5501u + static_cast<unsigned>(GetParam()));
    const int types[] = {HybridNotch, CeramicNotch, LoadedLineNotch};
    for (int k = 0; k < Draws; ++k) {
        const NotchCase c = Draw(random, types[(GetParam() + k) % 3]);
        const testing::NotchJudgement j = DesignAndJudge(c);
        ExpectSound(j, c);
        RecordProperty("draw" + std::to_string(k), Describe(c) + ": " + testing::KindName(j.kind));
    }
}

// Nine seeds of twelve designs (108), in three suites that ctest runs side by side.
INSTANTIATE_TEST_SUITE_P(SeedsA, NotchSample, ::testing::Range(0, 3));
INSTANTIATE_TEST_SUITE_P(SeedsB, NotchSample, ::testing::Range(3, 6));
INSTANTIATE_TEST_SUITE_P(SeedsC, NotchSample, ::testing::Range(6, 9));

// ------------------------------------------------------------------ the whole accepted range

class NotchWideSample : public TunedNotchRange, public ::testing::WithParamInterface<int> {};

TEST_P(NotchWideSample, NeverSilentlyOutsideTheLimits)
{
    constexpr int Draws = 50;
    std::mt19937 random(7717u + static_cast<unsigned>(GetParam()));
    const int types[] = {HybridNotch, CeramicNotch, LoadedLineNotch};
    for (int k = 0; k < Draws; ++k) {
        const NotchCase c{testing::WholeRangeDraw(random, types[(GetParam() + k) % 3])};
        const testing::NotchJudgement j = DesignAndJudge(c);
        ExpectSound(j, c);
        RecordProperty("draw" + std::to_string(k), Describe(c) + ": " + testing::KindName(j.kind));
    }
}

// Three seeds of fifty designs (150) over everything the dialog accepts
// (testing::WholeRangeDraw: a third of the stop bands 20 to 45 % wide, an eighth of the
// ends a single termination), in three suites that ctest runs side by side; most of the
// far corners are refused with their message, and none may pass unsaid.
INSTANTIATE_TEST_SUITE_P(WideA, NotchWideSample, ::testing::Range(0, 1));
INSTANTIATE_TEST_SUITE_P(WideB, NotchWideSample, ::testing::Range(1, 2));
INSTANTIATE_TEST_SUITE_P(WideC, NotchWideSample, ::testing::Range(2, 3));

} // namespace
} // namespace corvane
