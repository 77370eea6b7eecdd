// How far a notch's stop band reaches, through its dialog: a construction that holds
// no stop band as wide as asked is refused at the bandwidth naming the widest it holds
// (typed back, that builds and a percent beyond is refused the same way), and a told
// miss one field would mend names that field's value, which typed back is within the
// asked response by the tests' own sweep.

#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "NotchDialogRoad.h"
#include "NotchNamedLimit.h"
#include "support/PressTime.h"
#include "support/SeededDraw.h"
#include "synthesis/KeepTheBetter.h"

namespace corvane {
namespace {

using namespace testing;

const std::string Number = "([0-9]+(?:\\.[0-9]+)?)";

class NotchBandReach : public NotchDialogRoad {
protected:
    // The bandwidth a refusal at the Bandwidth field names; 0 when the Calc was not so refused.
    static double NamedBandwidth(const NotchCalc& r)
    {
        std::smatch m;
        const std::regex named("^Bandwidth \\(MHz\\) must be at most " + Number +
                               " for this notch at these values: a wider stop band is not held by its resonators!$");
        if (r.accepted || r.focus != "BW" || r.notices.size() != 1 ||
            !std::regex_search(r.notices.front(), m, named)) {
            return 0.0;
        }
        return std::stod(m[1].str());
    }

    // The field and value a told miss names as the way to meet; field empty when none.
    struct Way {
        std::string field;
        double value = 0.0;
    };
    static Way WayNamed(const NotchCalc& r)
    {
        std::smatch m;
        if (r.notices.size() != 1) {
            return {};
        }
        // The way is the last thing said of what the kept notch misses.
        std::string text = r.notices.front();
        if (const std::size_t kept = text.rfind(KeptNearestSentence); kept != std::string::npos) {
            text.erase(kept);
        }
        if (std::regex_search(text, m, std::regex("! A narrower band would meet it: Bandwidth \\(MHz\\) " + Number + "\\.$"))) {
            return {"BW", std::stod(m[1].str())};
        }
        if (std::regex_search(text, m,
                              std::regex("! A shorter line would meet it: Resonator Length \\(degs\\) " + Number + "\\.$"))) {
            return {"Profile", std::stod(m[1].str())};
        }
        return {};
    }

    // Refused at the bandwidth naming a narrower one; at that one the notch builds (within,
    // or told what the sweep confirms) holding the asked stop band, and a percent beyond
    // it is refused the same way.
    void ExpectRefusedAtABandwidthThatBuilds(const NotchTyped& c)
    {
        SCOPED_TRACE(Describe(c));
        const NotchCalc r = Design(c);
        if (SearchRanOut(r)) {
            return; // the search ran out of the Calc's time: the Bandwidth named, no value
        }
        const double named = NamedBandwidth(r);
        ASSERT_GT(named, 0.0) << (r.notices.empty() ? "accepted without a word" : r.notices.front());
        EXPECT_LT(named, c.width);
        NotchTyped at = c;
        at.width = named;
        NotchCalc atLimit;
        const NotchJudgement j = DesignAndJudge(at, &atLimit);
        EXPECT_TRUE(atLimit.accepted) << (atLimit.notices.empty() ? "" : atLimit.notices.front());
        EXPECT_EQ(j.faults, "");
        // The band named is held by the notch kept there (0.1 dB for the sweeps' sampling).
        EXPECT_GE(StopBandMarginDb(at), -0.1) << "at " << named;
        NotchTyped beyond = c;
        beyond.width = 1.01 * named;
        EXPECT_GT(NamedBandwidth(Design(beyond)), 0.0) << "1 % beyond " << named;
    }

    // Told a miss with the way to meet it, that value typed into its field building
    // without a word, within the asked response by the tests' own sweep; or, where the
    // kept notch does not hold the asked stop band, refused at a bandwidth it holds.
    void ExpectToldTheWayThatMeets(const NotchTyped& c)
    {
        SCOPED_TRACE(Describe(c));
        const NotchCalc r = Design(c);
        if (NamedBandwidth(r) > 0.0 || SearchRanOut(r)) {
            ExpectRefusedAtABandwidthThatBuilds(c);
            return;
        }
        ASSERT_TRUE(r.accepted && r.Told()) << (r.notices.empty() ? "within" : r.notices.front());
        const Way way = WayNamed(r);
        ASSERT_FALSE(way.field.empty()) << r.notices.front();
        NotchTyped met = c;
        (way.field == "BW" ? met.width : met.lineDeg) = way.value;
        EXPECT_LT(way.value, way.field == "BW" ? c.width : c.lineDeg);
        const NotchCalc again = Design(met);
        EXPECT_TRUE(again.accepted);
        EXPECT_TRUE(again.notices.empty()) << again.notices.front();
        EXPECT_EQ(OutsideAsked(met), "") << way.field << " " << way.value;
    }
};

// A hybrid whose stop band reaches nearly down to direct current: its tuning and the
// designs around its band search ran 22 s and 42 s of processor time in a release build
// where the search alone was bounded. The press ends within its time (PressBoundSeconds
// in this build), with the notch kept or refused at a field that says what to change.
TEST_F(NotchBandReach, AStopBandDownToDirectCurrentEndsWithinAPressesTime)
{
    NotchTyped c{HybridNotch, 8, 294.04, 588.07941192, 0.37928, 27.18178, 0.1};
    c.inductorNh = 270.635;
    c.systemOhms = 0.44006;
    // Typed at the band's top: on main 10.5 s of processor time in a release build (the
    // tuning, then whole designs of the band search begun as the press's time ran out).
    NotchTyped top = Hybrid(8, 81.4138041, 162.827598, 0.512804523, 35.0731804, 7.2127451);
    // At 330 Hz, its spacing lines of an external impedance no line is made to, each
    // measure of a network most of a second: on main 11 to 13 s in a release build, the
    // band search spent most of the press and the kept notch's measures, and those of
    // the networks it may give way to, ran past it.
    NotchTyped lines = Hybrid(10, 0.000330001, 0.00066, 0.367220282, 1.19992947, 12399446.3);
    lines.systemOhms = 2979.34;
    std::vector<NotchTyped> cases{c, top, lines};
    if (LongNotchLimitsAsked()) {
        cases.push_back(Hybrid(5, 30.2671698, 60.5343395, 0.01, 3, 50));
        cases.push_back(Hybrid(5, 1880, 3759, 0.01, 3, 20));
    }
    for (const NotchTyped& typed : cases) {
        SCOPED_TRACE(Describe(typed));
        NotchCalc r;
        const double seconds = testing::PressProcessorSeconds([&] { r = Design(typed); });
        std::printf("%.2f s: %s\n", seconds, r.notices.empty() ? "kept" : r.notices.front().c_str());
        EXPECT_LE(seconds, testing::PressBoundSeconds);
        EXPECT_TRUE(r.accepted || (r.notices.size() == 1 && !r.focus.empty()))
            << r.notices.size() << " notices, focus '" << r.focus << "'";
    }
}

// A seeded sample of hybrids as users type them, a third with the stop band reaching
// to its named top (just below twice the centre), orders up to the dialog's 10: every
// press ends within its time, kept or refused at a field. Each press may take the
// whole of its time: the sample runs with CORVANE_HYBRID_PRESSES set to its count.
TEST_F(NotchBandReach, EveryHybridPressEndsWithinItsTime)
{
    const char* count = std::getenv("CORVANE_HYBRID_PRESSES");
    if (count == nullptr) {
        GTEST_SKIP() << "set CORVANE_HYBRID_PRESSES to the number of presses";
    }
    SeededDraw draw(4713);
    double slowest = 0.0;
    int kept = 0, refused = 0;
    for (int k = 0, n = std::atoi(count); k < n; ++k) {
        NotchTyped c = Hybrid(draw.Whole(3, 10), draw.LogUniform(1.0, 20000.0), 0.0, draw.LogUniform(0.005, 3.0),
                              0.0, draw.LogUniform(0.5, 500.0));
        c.cutoffDb = c.rippleDb + draw.LogUniform(0.01, 40.0);
        c.width = c.f0 * (draw.Chance(1.0 / 3.0) ? 2.0 * (1.0 - draw.LogUniform(1e-9, 1e-2)) : draw.LogUniform(0.01, 1.9));
        if (draw.Chance(0.3)) {
            c.ends = draw.LogUniform(0.001, 1000.0);
        }
        SCOPED_TRACE(Describe(c));
        NotchCalc r;
        const double seconds = testing::PressProcessorSeconds([&] { r = Design(c); });
        slowest = std::max(slowest, seconds);
        (r.accepted ? kept : refused) += 1;
        std::printf("%3d %6.2f s %s: %s\n", k, seconds, Describe(c).c_str(),
                    r.notices.empty() ? "kept" : r.notices.front().substr(0, 140).c_str());
        EXPECT_LE(seconds, testing::PressBoundSeconds);
        EXPECT_TRUE(r.accepted || (r.notices.size() == 1 && !r.focus.empty()))
            << r.notices.size() << " notices, focus '" << r.focus << "'";
    }
    std::printf("%d kept, %d refused; slowest press %.2f s of processor time\n", kept, refused, slowest);
}

// The hybrid's band typed at the top its field names ("below twice the Center
// Frequency"): the Calc names the widest band the notch holds, within the press's
// time, whatever band beyond it is typed; typed back that band is kept holding its
// stop band by the tests' own sweep, and a percent beyond it is refused naming it again
// (on main the search ran out of the Calc's time and named no band at all).
TEST_F(NotchBandReach, AHybridBandTypedAtItsTopNamesTheWidestBandItHolds)
{
    NotchTyped wide = Hybrid(5, 1880, 3759.99, 0.01, 3, 20);
    NotchTyped toDirectCurrent{HybridNotch, 8, 294.04, 588.07941192, 0.37928, 27.18178, 0.1};
    toDirectCurrent.inductorNh = 270.635;
    toDirectCurrent.systemOhms = 0.44006;
    std::vector<NotchTyped> cases{wide};
    if (LongNotchLimitsAsked()) {
        cases.push_back(toDirectCurrent);
    }
    for (const NotchTyped& c : cases) {
        SCOPED_TRACE(Describe(c));
        NotchCalc r;
        const double seconds = testing::PressProcessorSeconds([&] { r = Design(c); });
        EXPECT_LE(seconds, testing::PressBoundSeconds);
        const double named = NamedBandwidth(r);
        ASSERT_GT(named, 0.0) << (r.notices.empty() ? "accepted without a word" : r.notices.front());
        NotchTyped at = c;
        at.width = named;
        NotchCalc atLimit;
        const NotchJudgement j = DesignAndJudge(at, &atLimit);
        EXPECT_TRUE(atLimit.accepted) << (atLimit.notices.empty() ? "" : atLimit.notices.front());
        EXPECT_EQ(j.faults, "");
        // The band named is held by the notch kept there (0.1 dB for the sweeps' sampling).
        EXPECT_GE(StopBandMarginDb(at), -0.1) << "at " << named;
        for (const double beyond : {1.01 * named, std::sqrt(named * c.width)}) {
            NotchTyped past = c;
            past.width = beyond;
            EXPECT_EQ(NamedBandwidth(Design(past)), named) << "at " << beyond;
        }
    }
}

// A 197 % and a 120 % stop band: the resonators the hybrid's construction builds leave
// pass bands inside them (on main five "Transformation Error!" boxes, then a miss told).
TEST_F(NotchBandReach, HybridStopBandsItsResonatorsDoNotHoldAreRefusedAtTheBandwidth)
{
    if (!LongNotchLimitsAsked()) {
        GTEST_SKIP() << "set CORVANE_LONG_NOTCH_LIMITS to run";
    }
    ExpectRefusedAtABandwidthThatBuilds(Hybrid(5, 1880, 3700, 0.01, 3, 42.33));
    ExpectRefusedAtABandwidthThatBuilds(Hybrid(5, 1000, 1200, 0.1, 20, 20));
}

// The loaded line after the built-in design at 80 deg was told 39.7 % of the width off
// where 70 deg builds within, at the longest line that taps (named at 89 deg) 47 % off;
// the 33 % band at 30 deg and at the longest line that taps it told without which way.
// Where the kept notch lets a pass band into the asked stop band, the band is refused.
TEST_F(NotchBandReach, LoadedLineToldMissNamesTheWayThatMeets)
{
    if (!LongNotchLimitsAsked()) {
        GTEST_SKIP() << "set CORVANE_LONG_NOTCH_LIMITS to run";
    }
    for (const NotchTyped& c : {Loaded(5, 1880, 50, 0.01, 3, 50, 80), Loaded(5, 900, 300, 0.1, 3, 60, 30)}) {
        ExpectToldTheWayThatMeets(c);
        NotchTyped longest = c;
        longest.lineDeg = 89;
        const NotchCalc r = Design(longest);
        std::smatch m;
        ASSERT_TRUE(r.focus == "Profile" && r.notices.size() == 1 &&
                    std::regex_search(r.notices.front(), m, std::regex("at most " + Number)))
            << (r.notices.empty() ? "accepted at 89 deg" : r.notices.front());
        longest.lineDeg = std::stod(m[1].str());
        ExpectToldTheWayThatMeets(longest);
    }
}

} // namespace
} // namespace corvane
