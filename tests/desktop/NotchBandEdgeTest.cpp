// The band an LC band-stop (lowpass to band-stop) or a hybrid notch names is the edge of
// the bands that build: typed back it builds (or another field names its own limit), and
// no band between a refused one and the limit named is kept. A band typed at twice the
// centre or wider names the band the construction's own part rule takes where that binds
// first.

#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "NotchDialogRoad.h"
#include "NotchNamedLimit.h"

namespace corvane {
namespace {

using namespace testing;

constexpr int LumpedBandStop = 27;

class NotchBandEdge : public NotchLimitRoad {
protected:
    // The promise of a refusal at the bandwidth naming a value: kept as TypeBackNamedLimit
    // keeps it, the limit typed back not refused at the bandwidth, and bands between the one typed and the limit (a geometric third and two
    // thirds of the way) refused. Empty when so, or when no band was named.
    std::string BandPromiseBroken(const NotchTyped& c, bool* named = nullptr)
    {
        const NotchCalc r = Design(c);
        const std::optional<NamedLimit> l = LimitNamed(c, r);
        if (named != nullptr) {
            *named = l && l->field == "BW";
        }
        if (!l || l->field != "BW") {
            return "";
        }
        std::string fails = TypeBackNamedLimit(c, r);
        // At the limit named no tighter rule of the same field refuses it.
        const NotchCalc back = Design(WithField(c, "BW", AtLimit(*l, c)));
        if (!back.accepted && back.focus == "BW" && !SearchRanOut(back)) {
            fails += "BW at its named limit refused there again: " + back.notices.front() + "; ";
        }
        for (const double share : {1.0 / 3, 2.0 / 3}) {
            const double between = c.width * std::pow(l->value / c.width, share);
            const NotchCalc b = Design(WithField(c, "BW", between));
            if (b.accepted) {
                fails += "BW " + TypedText(between) + ", between the typed band and its named limit, builds; ";
            }
        }
        return fails.empty() ? "" : r.notices.front() + " | " + fails;
    }
};

// The draws of a sample: the number CORVANE_LONG_NOTCH_LIMITS holds where above 1, else 40.
int SampleDraws()
{
    const int asked = std::atoi(std::getenv("CORVANE_LONG_NOTCH_LIMITS"));
    return asked > 1 ? asked : 40;
}

NotchTyped Lumped(int n, double f0, double bw, double ohms)
{
    NotchTyped c{LumpedBandStop, n, f0, bw, 0.1, 3, 1.0};
    c.systemOhms = ohms;
    return c;
}

NotchTyped HybridAt(int n, double f0, double bw, double ohms, double nh)
{
    NotchTyped c = Hybrid(n, f0, bw, 0.1, 3, nh);
    c.systemOhms = ohms;
    return c;
}

// A draw over high centres, narrow to beyond twice the centre bands and the impedance
// field's extremes, where the parts reach what can be made.
NotchTyped EdgeDraw(std::mt19937& random, int type)
{
    const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    const auto logUniform = [&](double a, double b) { return std::exp(uniform(std::log(a), std::log(b))); };
    const int n = std::uniform_int_distribution<int>(1, 11)(random);
    const double f0 = logUniform(100, 20000);
    const double share = logUniform(0.01, 3.0);
    const double ohms = std::uniform_int_distribution<int>(0, 2)(random) == 0 ? logUniform(1, 5) : logUniform(100, 1e6);
    return type == LumpedBandStop ? Lumped(n, f0, f0 * share, ohms) : HybridAt(n, f0, f0 * share, ohms, logUniform(0.1, 100));
}

// A band typed at twice the centre or wider where a series arm's capacitor is below what
// can be made at the widest band below it (Z0 of 180 and 200 kohm). At 180 kohm main
// named twice the centre ("below 1175.87"), which typed back was refused at the bandwidth
// by the part rule, "at most 1110". The band named is one the part rule takes: the same
// for every band typed beyond, typed back not refused at the bandwidth, 1 % beyond refused
// naming it again.
TEST_F(NotchBandEdge, ALumpedBandStopBeyondTwiceTheCentreNamesTheBandItsPartsTake)
{
    for (const double ohms : {180000.0, 200000.0}) {
        const NotchTyped typed = Lumped(3, 587.94, 1200, ohms);
        SCOPED_TRACE(Describe(typed));
        std::optional<NamedLimit> first;
        for (const double band : {1200.0, 2000.0}) {
            const NotchTyped at = WithField(typed, "BW", band);
            const NotchCalc r = Design(at);
            const std::optional<NamedLimit> l = LimitNamed(at, r);
            ASSERT_TRUE(l && l->field == "BW") << (r.notices.empty() ? "built" : r.notices.front());
            EXPECT_EQ(l->value, first.value_or(*l).value) << r.notices.front();
            first = first.value_or(*l);
        }
        const NotchTyped back = WithField(typed, "BW", AtLimit(*first, typed));
        const NotchCalc b = Design(back);
        EXPECT_TRUE(b.accepted || b.focus != "BW") << TypedText(AtLimit(*first, typed)) << ": " << b.notices.front();
        const NotchTyped past = WithField(typed, "BW", BeyondLimit(*first, typed));
        const NotchCalc p = Design(past);
        const std::optional<NamedLimit> again = LimitNamed(past, p);
        EXPECT_TRUE(again && again->field == "BW" && again->value == first->value)
            << (p.notices.empty() ? "built" : p.notices.front());
    }
}

// Bands at twice the centre or wider, at ends where the series arms' capacitors reach
// what can be made.
NotchTyped TwiceCentreDraw(std::mt19937& random, int type)
{
    const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    const auto logUniform = [&](double a, double b) { return std::exp(uniform(std::log(a), std::log(b))); };
    const int n = std::uniform_int_distribution<int>(1, 11)(random);
    const double f0 = logUniform(100, 20000);
    const double share = uniform(2.0, 3.0);
    const double ohms = logUniform(1e3, 1e6);
    NotchTyped c = type == LumpedBandStop ? Lumped(n, f0, f0 * share, ohms) : HybridAt(n, f0, f0 * share, ohms, logUniform(0.1, 100));
    c.ends = logUniform(0.01, 100);
    return c;
}

// Judges `draws` notches drawn by `draw` and prints how many named a band and how many
// broke the promise; each broken one fails the test.
void JudgeSample(int draws, const std::function<NotchTyped()>& draw,
                 const std::function<std::string(const NotchTyped&, bool*)>& broken, const std::string& what)
{
    int named = 0, brokenCount = 0;
    for (int k = 0; k < draws; ++k) {
        const NotchTyped c = draw();
        bool wasNamed = false;
        const std::string fails = broken(c, &wasNamed);
        named += wasNamed ? 1 : 0;
        if (!fails.empty()) {
            ++brokenCount;
            ADD_FAILURE() << Describe(c) << ": " << fails;
        }
    }
    std::printf("%s: %d bands named, %d promises broken\n", what.c_str(), named, brokenCount);
}

TEST_F(NotchBandEdge, SampledBandsBeyondTwiceTheCentreNameWhatBuilds)
{
    if (!LongNotchLimitsAsked()) {
        GTEST_SKIP() << "set CORVANE_LONG_NOTCH_LIMITS to run";
    }
    std::mt19937 random(2761);
    JudgeSample(
        SampleDraws(), [&random] { return TwiceCentreDraw(random, LumpedBandStop); },
        [this](const NotchTyped& c, bool* named) { return BandPromiseBroken(c, named); },
        "type 27 beyond twice the centre");
}

TEST_F(NotchBandEdge, SampledBandLimitsAreEdgesOfWhatBuilds)
{
    if (!LongNotchLimitsAsked()) {
        GTEST_SKIP() << "set CORVANE_LONG_NOTCH_LIMITS to run";
    }
    for (const int type : {LumpedBandStop, HybridNotch}) {
        std::mt19937 random(61 + type);
        JudgeSample(
            SampleDraws(), [&random, type] { return EdgeDraw(random, type); },
            [this](const NotchTyped& c, bool* named) { return BandPromiseBroken(c, named); },
            "type " + std::to_string(type));
    }
}

} // namespace
} // namespace corvane
