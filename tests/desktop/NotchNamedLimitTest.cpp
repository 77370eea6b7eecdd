// A limit a notch's dialog names is a promise: typed back, the notch builds and keeps
// what the message said (a band "held by its resonators" is held by the notch then
// kept, by a sweep of the tests' own); every value beyond names the same limit and is
// refused; a limit at one field that another field then refuses leads, typed back in
// turn, to a notch that builds (NotchLimitRoad::TypeBackNamedLimit).

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "NotchDialogRoad.h"
#include "NotchNamedLimit.h"
#include "design/PressClock.h"
#include "synthesis/NotchResonators.h"
#include "support/RefusalCause.h"

namespace corvane {
namespace {

using namespace testing;

class NotchNamedLimitPromise : public NotchLimitRoad {
protected:
    // A notch typed in Hz as the tests' sweeps read it, in MHz.
    static NotchTyped InMhz(NotchTyped t)
    {
        t.f0 /= 1e6;
        t.width /= 1e6;
        return t;
    }

    // A search for the widest band held that ran out of the Calc's time, where that is no
    // fault: in an instrumented build or a shortened press, the eight tuned designs of
    // many resonators it may try do not fit (and a design tuned short of the press's end
    // moves the bands tried next, which may use up its count of trials before the press
    // ends). An optimised build at the whole press names the band.
    static bool RanOutOfAShortPress(const NotchCalc& r)
    {
        return SearchRanOut(r) && (!OptimisedBuild || PressScale() < 1.0);
    }

    // Each value of `field` typed into c is refused at that field naming one and the same
    // limit, which typed back (after the first) keeps the message's promise, or naming none
    // where the search for it ran out of the Calc's time. The limit named; 0 when none.
    double ExpectOneLimitKept(const NotchTyped& c, const std::string& field, const std::vector<double>& typed)
    {
        double limit = 0.0;
        for (const double v : typed) {
            SCOPED_TRACE(field + " typed " + TypedText(v));
            const NotchTyped at = WithField(c, field, v);
            const NotchCalc r = Design(at);
            const std::optional<NamedLimit> l = LimitNamed(at, r);
            EXPECT_FALSE(r.accepted) << (r.notices.empty() ? "" : r.notices.front());
            if (SearchRanOut(r)) {
                continue; // refused at the field, naming no value
            }
            if (!l || l->field != field) {
                ADD_FAILURE() << "no limit of " << field << " named: " << (r.notices.empty() ? "" : r.notices.front());
                continue;
            }
            EXPECT_TRUE(limit == 0.0 || l->value == limit) << r.notices.front() << " after " << limit;
            if (limit == 0.0) {
                EXPECT_EQ(TypeBackNamedLimit(at, r), "") << r.notices.front();
            }
            limit = l->value;
        }
        return limit;
    }
};

// On main 2208 MHz was named and, typed back, kept 37 dB short half-way into the stop
// band with every resonator at 1521.7 MHz; at 5712 MHz the bands beyond 6612 were
// refused and built by turns (6657.69 refused "at most 6612", 6678.12 and 6700 built,
// 7000 "at most 6657"); at N 6, 2240, 2254 and 2300 named 2231, 2212 and 2217.
TEST_F(NotchNamedLimitPromise, TheHybridsWidestBandIsOneBandHeldByTheNotchItKeeps)
{
    if (!LongNotchLimitsAsked()) {
        GTEST_SKIP() << "set CORVANE_LONG_NOTCH_LIMITS to run";
    }
    ExpectOneLimitKept(Hybrid(5, 1880, 3700, 0.01, 3, 50), "BW", {3700, 2600});
    ExpectOneLimitKept(Hybrid(5, 5712.311573, 3700, 0.0280492, 3, 50), "BW", {6657.691485, 6700, 7000});
    ExpectOneLimitKept(Hybrid(6, 1880, 3700, 0.01, 1.510421, 50), "BW", {2240, 2254, 2300});
}

// The hybrid's spacing lines take each end's impedance: at 981.343 ohms a ratio of 0.001
// (the field's own end, named by its range) asks a line of 981 kohm, at 50 ohms a ratio
// of 59.95 one of 3 kohm. On main both were kept and refused by the element rule, "a
// larger (smaller) Term. Ratio may build it", naming no value (its search of whole
// designs ran out of the Calc's time). The ratio is refused naming the nearest whose
// lines build, the same for every ratio beyond, which typed back builds.
TEST_F(NotchNamedLimitPromise, AHybridsEndsWhoseLinesCannotBeMadeNameTheRatioThatBuilds)
{
    NotchTyped high = Hybrid(5, 1000, 50, 0.1, 3, 20);
    high.systemOhms = 981.343;
    const double least = ExpectOneLimitKept(high, "T", {0.001, 0.01});
    EXPECT_GE(least, 0.001);
    NotchTyped apart = Hybrid(7, 1000, 50, 0.1, 3, 20);
    const double most = ExpectOneLimitKept(apart, "T", {59.95, 1000});
    EXPECT_LE(most, 1000.0);
}

// Ends beyond the ratio field's range, or a band at twice the centre or beyond, where the
// construction's own rule binds nearer: the hybrid between 981-ohm ends (its spacing
// lines), and at a band its resonators do not hold. Main named the field's own end first
// ("from 0.001 to 1000": 0.001 typed back then named 0.9814; "below twice the Center
// Frequency": 121.69 typed back named 54.55). Every value beyond names one limit at that
// field; typed back it builds or is refused at another field; 1 % beyond it is refused
// naming it again.
TEST_F(NotchNamedLimitPromise, BeyondTheFieldsRangeTheConstructionsOwnLimitIsNamedFirst)
{
    struct Row {
        NotchTyped typed;
        std::string field;
        std::vector<double> beyond;
    };
    NotchTyped ends = Hybrid(5, 1000, 50, 0.1, 3, 20);
    ends.systemOhms = 981.343;
    const Row rows[] = {
        {ends, "T", {0.0005, 0.0001, 0.00001}},
        {Hybrid(5, 61.153, 200, 0.1, 3, 20), "BW", {122.306, 200, 1000}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Describe(row.typed));
        std::optional<NamedLimit> first;
        for (const double v : row.beyond) {
            const NotchTyped at = WithField(row.typed, row.field, v);
            const NotchCalc r = Design(at);
            const std::optional<NamedLimit> l = LimitNamed(at, r);
            ASSERT_TRUE(l && l->field == row.field)
                << TypedText(v) << ": " << (r.notices.empty() ? "built" : r.notices.front());
            EXPECT_EQ(l->value, first.value_or(*l).value) << TypedText(v) << ": " << r.notices.front();
            first = first.value_or(*l);
        }
        const NotchTyped at = WithField(row.typed, row.field, AtLimit(*first, row.typed));
        const NotchCalc back = Design(at);
        const std::optional<NamedLimit> again = LimitNamed(at, back);
        EXPECT_TRUE(back.accepted || SearchRanOut(back) || (again && again->field != row.field))
            << TypedText(AtLimit(*first, row.typed)) << ": " << (back.notices.empty() ? "" : back.notices.front());
        const NotchTyped past = WithField(row.typed, row.field, BeyondLimit(*first, row.typed));
        const NotchCalc beyond = Design(past);
        const std::optional<NamedLimit> named = LimitNamed(past, beyond);
        EXPECT_TRUE(named && named->field == row.field && named->value == first->value)
            << TypedText(BeyondLimit(*first, row.typed)) << ": "
            << (beyond.notices.empty() ? "built" : beyond.notices.front());
    }
}

// A loaded-line notch of ten resonators whose band is typed at twice the centre: main
// refused it "below 2.56052 MHz", and 2.56051744 typed back was refused at the band again
// naming nothing (no narrower band held found within the Calc's time). A band named is
// typed back a millionth inside it, as a user types below a limit: it builds, or a field
// names a value; a refusal that names none is at the band and promises no band there.
TEST_F(NotchNamedLimitPromise, ABandAtTwiceTheCentreNamesNoEndItsCalcDoesNotBuild)
{
    NotchTyped typed = Loaded(10, 1.28026, 2.56052, 0.00447, 42.39053, 80.32, 60);
    typed.ends = 0.24733;
    typed.systemOhms = 48.76502;
    const NotchCalc r = Design(typed);
    ASSERT_FALSE(r.accepted);
    ASSERT_EQ(r.notices.size(), 1u);
    EXPECT_EQ(r.focus, "BW") << r.notices.front();
    const std::optional<NamedLimit> l = LimitNamed(typed, r);
    if (!l) {
        EXPECT_NE(r.notices.front().find("a band must lie below twice the centre"), std::string::npos)
            << r.notices.front();
        return;
    }
    ASSERT_EQ(l->field, "BW") << r.notices.front();
    const double inside = l->open ? l->value * (1.0 - 1e-6) : l->value;
    const NotchTyped at = WithField(typed, "BW", inside);
    const NotchCalc back = Design(at);
    const bool namesValue =
        !back.notices.empty() && NamesANumber(back.notices.front());
    EXPECT_TRUE(back.accepted || back.focus != "BW" || namesValue)
        << TypedText(inside) << " after " << r.notices.front() << ": "
        << (back.notices.empty() ? "" : back.notices.front());
}

// On main 79.8 degrees was named and, typed back, kept 40 % of the width off and 41 dB
// short half-way into the stop band; a 1-degree line was refused "must be at most 85.7".
// Each named value is typed back in turn (the length, then the band it leaves); the notch
// the chain ends in is kept holding the asked stop band by the tests' own sweep, or the
// band's search ran out of the Calc's time and the Bandwidth is refused naming no value.
TEST_F(NotchNamedLimitPromise, TheLoadedLinesNamedLengthLeadsToANotchThatBuilds)
{
    for (const NotchTyped& typed : {Loaded(5, 900, 45, 0.1, 3, 80.32, 80), Loaded(5, 900, 300, 0.1, 3, 80.32, 80)}) {
        SCOPED_TRACE(Describe(typed));
        if (LongNotchLimitsAsked()) {
            const NotchCalc r = Design(typed);
            EXPECT_EQ(TypeBackNamedLimit(typed, r), "") << (r.notices.empty() ? "built" : r.notices.front());
        }
        NotchTyped c = typed;
        std::string chain;
        constexpr int MostSteps = 3;
        NotchCalc last = Design(c);
        for (int step = 0; step < MostSteps && !last.accepted && !SearchRanOut(last); ++step) {
            const std::optional<NamedLimit> l = LimitNamed(c, last);
            ASSERT_TRUE(l.has_value()) << chain << (last.notices.empty() ? "" : last.notices.front());
            chain += l->field + " " + TypedText(AtLimit(*l, c)) + "; ";
            c = WithField(c, l->field, AtLimit(*l, c));
            last = Design(c);
        }
        // A search for the band that ran out of the Calc's time names no value and keeps
        // nothing; a notch kept holds its stop band.
        if (SearchRanOut(last)) {
            continue;
        }
        ASSERT_TRUE(last.accepted) << chain;
        EXPECT_GE(StopBandMarginDb(c), -0.1) << chain << (last.notices.empty() ? "" : last.notices.front());
    }
    NotchTyped one = Loaded(5, 900, 45, 0.1, 3, 80.32, 1);
    const NotchCalc r = Design(one);
    if (!r.accepted && !SearchRanOut(r)) {
        const std::optional<NamedLimit> l = LimitNamed(one, r);
        ASSERT_TRUE(l.has_value()) << r.notices.front();
        EXPECT_FALSE(l->field == "Profile" && l->upper && l->value > 1.0) << r.notices.front();
        EXPECT_EQ(TypeBackNamedLimit(one, r), "") << r.notices.front();
    }
}

// Line notches at an external impedance no spacing line can be made of (a loaded line
// at 1 THz whose band taps at no length, where main's band search found nothing and said
// "Transformation Error!" at no field; a ceramic between 2000-ohm ends): refused at the
// impedance naming the nearest value whose lines build, 1 % beyond refused there too;
// from there each refusal names its field's limit and the chain of named values typed
// back ends in a kept notch, with no "Transformation Error!" on the way.
TEST_F(NotchNamedLimitPromise, ALineNotchAtAnImpedanceNoLineTakesIsRefusedThere)
{
    NotchTyped loaded = Loaded(9, 1e6, 273715.001, 0.00001, 0.03447, 153.173322, 60);
    loaded.ends = 0.09831;
    loaded.systemOhms = 0.00267;
    NotchTyped ceramic{CeramicNotch, 5, 1000, 100, 0.1, 3, 1.0};
    ceramic.systemOhms = 2000;
    for (NotchTyped c : {loaded, ceramic}) {
        SCOPED_TRACE(Describe(c));
        NotchCalc last = Design(c);
        const std::optional<NamedLimit> z = LimitNamed(c, last);
        ASSERT_TRUE(z && z->field == "ZE") << (last.notices.empty() ? "built" : last.notices.front());
        EXPECT_TRUE(z->upper ? z->value <= 1000.0 : z->value >= 1.0) << last.notices.front();
        const NotchCalc beyond = Design(WithField(c, "ZE", BeyondLimit(*z, c)));
        EXPECT_EQ(beyond.focus, "ZE") << (beyond.notices.empty() ? "built" : beyond.notices.front());
        // Typed back, then (asked for: each step may be a whole band search) on to the
        // chain's end.
        std::string chain;
        const int MostSteps = LongNotchLimitsAsked() ? 4 : 1;
        for (int step = 0; step < MostSteps && !last.accepted && !SearchRanOut(last); ++step) {
            const std::optional<NamedLimit> l = LimitNamed(c, last);
            ASSERT_TRUE(l.has_value()) << chain << (last.notices.empty() ? "" : last.notices.front());
            chain += l->field + " " + TypedText(AtLimit(*l, c)) + "; ";
            c = WithField(c, l->field, AtLimit(*l, c));
            last = Design(c);
            EXPECT_EQ(std::count(last.notices.begin(), last.notices.end(), std::string(TapTransformErrorMessage)), 0)
                << chain;
        }
        std::printf("%s\n", chain.c_str());
        if (LongNotchLimitsAsked()) {
            EXPECT_TRUE(last.accepted || SearchRanOut(last)) << chain << (last.notices.empty() ? "" : last.notices.front());
        }
    }
}

// A hybrid at 14.55 GHz with a 72 % band, shown in kHz: on main 1327141 was named (0.7 of
// the untuned networks' edge, 1895916, where one of them holds the band in parts that
// build), and 1 % beyond (1340412.41) was kept with resonator 1 left as its series LC,
// holding the band 5.1 dB over the cut-off level: every band under 0.99 of the networks'
// start (1455404) was kept without the search. The band named is the edge of the bands
// the Calc keeps holding the stop band: typed back it is kept holding it (by the tests'
// own sweep), and 1 % beyond is refused naming it again; a search that ran out of the
// Calc's time names no band.
TEST_F(NotchNamedLimitPromise, TheHybridsNamedBandIsTheEdgeOfTheBandsItsCalcKeepsHolding)
{
    DimBlock->FrequencyFactor = 1e3;
    CopyText(DimBlock->FrequencyUnit, "KHz");
    NotchTyped c{HybridNotch, 5, 14554043.9, 10531466.1, 4.24474, 7.93093, 8.51255};
    c.inductorNh = 5.58503;
    c.systemOhms = 26.36161;
    // The tests' sweeps read the road's typed values in MHz.
    const auto inMhz = [](NotchTyped t) {
        t.f0 /= 1e3;
        t.width /= 1e3;
        return t;
    };
    const NotchCalc r = Design(c);
    if (SearchRanOut(r)) {
        return;
    }
    const std::optional<NamedLimit> l = LimitNamed(c, r);
    ASSERT_TRUE(l && l->field == "BW" && PromisesAHeldStopBand(r.notices.front()))
        << (r.notices.empty() ? "built" : r.notices.front());
    const std::string named = r.notices.front();
    const NotchTyped at = WithField(c, "BW", AtLimit(*l, c));
    const NotchCalc back = Design(at);
    if (!SearchRanOut(back)) {
        ASSERT_TRUE(back.accepted) << TypedText(at.width) << ": " << back.notices.front();
        EXPECT_GE(StopBandMarginDb(inMhz(at)), -0.1) << TypedText(at.width);
    }
    const NotchTyped past = WithField(c, "BW", BeyondLimit(*l, c));
    const NotchCalc beyond = Design(past);
    if (SearchRanOut(beyond)) {
        return;
    }
    const double margin = beyond.accepted ? StopBandMarginDb(inMhz(past)) : 0.0;
    EXPECT_FALSE(beyond.accepted) << TypedText(past.width) << " kept after \"" << named << "\", "
                                  << (margin >= -0.1 ? "holding" : "not holding") << " its stop band ("
                                  << TypedText(margin) << " dB)"
                                  << (beyond.notices.empty() ? "" : ": " + beyond.notices.front());
    std::printf("%s\n%s: %s\n%s: %s\n", named.c_str(), TypedText(at.width).c_str(),
                back.notices.empty() ? "kept" : back.notices.front().c_str(), TypedText(past.width).c_str(),
                beyond.notices.empty() ? "kept" : beyond.notices.front().c_str());
    const std::optional<NamedLimit> again = LimitNamed(past, beyond);
    EXPECT_TRUE(beyond.accepted || (again && again->field == "BW" && again->value == l->value))
        << TypedText(past.width) << ": " << (beyond.notices.empty() ? "" : beyond.notices.front()) << " after "
        << named;
}

// An even order's equal-ripple ladder takes ends equal, or further apart than its ripple
// allows; a notch's ends are 0.001 to 1000 apart. The loaded line at 34.5 dB of ripple
// (drawn in kHz) was refused "at most 0.000089103 or at least 11223", ends no notch
// takes: 11223 typed back named them again. The ends named lie within the notch's; each
// typed back passes the even order's rule, 1 % beyond is refused naming it again; where
// no ends but equal ones lie within the notch's, the refusal names 1 alone, and 1 typed
// back passes it. Where the notch refuses the end nearest a ratio at the ratio itself
// (the hybrid of 6 at 23.9 dB: its end above 1 asks a line of 49 kohm), a ratio near it
// is told that refusal, naming the notch's own limit, rather than the end.
TEST_F(NotchNamedLimitPromise, AnEvenOrdersRatioEndsAreOnesANotchTakes)
{
    DimBlock->FrequencyFactor = 1e3;
    CopyText(DimBlock->FrequencyUnit, "KHz");
    struct Row {
        NotchTyped typed;
        std::vector<double> refused; // ratios the even order's rule refuses
    };
    NotchTyped drawn = Loaded(4, 1.44352231, 2.88703711296, 34.48125, 170.51776, 80.32, 60);
    drawn.systemOhms = 12.939673;
    const Row rows[] = {
        {drawn, {0.44838, 11223, 1000}},
        {Loaded(4, 900000, 45000, 0.1, 3, 80.32, 60), {0.9, 1.2}},
        {Hybrid(6, 1000000, 50000, 23.9, 30, 20), {0.5, 2, 900}},
        {Hybrid(6, 1000000, 50000, 24.1, 30, 20), {0.5, 0.001, 1000}},
        {Hybrid(8, 1000000, 50000, 20, 25, 20), {0.5, 20}},
        {Loaded(6, 900000, 45000, 40, 45, 80.32, 60), {0.9, 0.001, 0.0001}},
    };
    const auto isEvenRule = [](const NotchCalc& r) {
        return !r.notices.empty() && r.notices.front().rfind("For an even order", 0) == 0;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Describe(row.typed));
        std::string named;
        for (const double v : row.refused) {
            const NotchCalc r = Design(WithField(row.typed, "T", v));
            ASSERT_TRUE(!r.accepted && r.focus == "T" && !r.notices.empty())
                << TypedText(v) << ": " << (r.notices.empty() ? "built" : r.notices.front());
            // Where the notch refuses the end nearest the ratio naming its own limit of the
            // ratio, that refusal is told instead of an end it does not build at.
            if (!isEvenRule(r)) {
                continue;
            }
            EXPECT_TRUE(named.empty() || r.notices.front() == named) << TypedText(v) << ": " << r.notices.front();
            named = r.notices.front();
        }
        ASSERT_FALSE(named.empty());
        double atMost = 0.0, atLeast = 0.0;
        const int ends = std::sscanf(named.c_str(), "For an even order the termination ratio must be 1, at most %lf or at least %lf!",
                                     &atMost, &atLeast) == 2 ? 2
                         : std::sscanf(named.c_str(), "For an even order the termination ratio must be 1 or at most %lf!",
                                       &atMost) == 1 ? 1 : 0;
        struct End {
            double value;
            double beyond;
        };
        std::vector<End> typedBack;
        if (ends >= 1) {
            typedBack.push_back({atMost, atMost * 1.01});
        }
        if (ends == 2) {
            typedBack.push_back({atLeast, atLeast / 1.01});
        }
        if (ends == 0) {
            EXPECT_NE(named.find("must be 1"), std::string::npos) << named;
            EXPECT_EQ(named.find_first_of("023456789"), std::string::npos) << named;
            typedBack.push_back({1.0, 0.0});
        }
        for (const End& e : typedBack) {
            EXPECT_TRUE(e.value >= 0.001 && e.value <= 1000) << TypedText(e.value) << " named: " << named;
            const NotchCalc back = Design(WithField(row.typed, "T", e.value));
            EXPECT_FALSE(isEvenRule(back)) << TypedText(e.value) << " typed back: " << back.notices.front();
            if (e.beyond == 0.0) {
                continue;
            }
            const bool endRefusedAtRatio = !back.accepted && back.focus == "T";
            const NotchCalc beyond = Design(WithField(row.typed, "T", e.beyond));
            const bool toldAgain = isEvenRule(beyond) ? beyond.notices.front() == named : endRefusedAtRatio;
            EXPECT_TRUE(!beyond.accepted && beyond.focus == "T" && toldAgain)
                << TypedText(e.beyond) << ": " << (beyond.notices.empty() ? "built" : beyond.notices.front());
        }
    }
}

// A loaded-line notch of twelve resonators at 389 MHz between ends 0.1146 apart, shown in
// Hz, asked a stop band at 0.00688 dB over the ends' flat loss: on main a band of
// 420360861 was refused "at most 26619006", and 26619006 typed back was kept 3.02 dB
// under the cut-off level inside its stop band. Its neighbours: other ratios (equal
// ends too), cut-off levels far below 1 dB, odd orders. Each band named as held, typed
// back, is kept holding the asked stop band by the tests' own sweep, or refused at
// another field naming its own limit; 1 % beyond it is refused naming it again (or is
// kept holding the band all the same); a search that ran out of the Calc's time names
// no band and vouches for none; beyond a band, a refusal at another field naming its own
// limit is as sound.
TEST_F(NotchNamedLimitPromise, TheLoadedLinesNamedBandHoldsItsStopBandBetweenMismatchedEnds)
{
    DimBlock->FrequencyFactor = 1;
    CopyText(DimBlock->FrequencyUnit, "Hz");
    const auto drawn = [](int n, double ends, double cutoffDb) {
        NotchTyped c = Loaded(n, 389415411, 420360861, 0.00004, cutoffDb, 80.32, 60);
        c.ends = ends;
        c.systemOhms = 145.29118;
        return c;
    };
    const NotchTyped rows[] = {
        drawn(12, 0.114579306, 0.00688), drawn(12, 0.3, 0.00688), drawn(12, 0.114579306, 0.05),
        drawn(11, 0.114579306, 0.00688), drawn(13, 0.5, 0.02), drawn(12, 1.0, 0.00688),
    };
    for (const NotchTyped& c : rows) {
        SCOPED_TRACE(Describe(c));
        const NotchCalc r = Design(c);
        const std::optional<NamedLimit> l = LimitNamed(c, r);
        std::printf("%s: %s\n", TypedText(c.width).c_str(), r.notices.empty() ? "kept" : r.notices.front().c_str());
        if (SearchRanOut(r) || !l || l->field != "BW" || !PromisesAHeldStopBand(r.notices.front())) {
            continue; // no band promised held
        }
        const std::string named = r.notices.front();
        const NotchTyped at = WithField(c, "BW", AtLimit(*l, c));
        const NotchCalc back = Design(at);
        const std::optional<NamedLimit> other = LimitNamed(at, back);
        if (back.accepted) {
            const double margin = StopBandMarginDb(InMhz(at));
            EXPECT_GE(margin, -0.1) << TypedText(at.width) << " typed back after \"" << named << "\": "
                                    << (back.notices.empty() ? "kept" : back.notices.front());
        } else {
            EXPECT_TRUE(SearchRanOut(back) || (other && other->field != "BW"))
                << TypedText(at.width) << " typed back after \"" << named << "\": " << back.notices.front();
        }
        const NotchTyped past = WithField(c, "BW", BeyondLimit(*l, c));
        const NotchCalc beyond = Design(past);
        const std::optional<NamedLimit> again = LimitNamed(past, beyond);
        // Beyond the band the ends' own limit may bind first: a refusal naming it is as sound.
        const bool heldBeyond = beyond.accepted && StopBandMarginDb(InMhz(past)) >= -0.1;
        EXPECT_TRUE(heldBeyond || SearchRanOut(beyond) || (again && (again->field != "BW" || again->value == l->value)))
            << TypedText(past.width) << " after \"" << named << "\": "
            << (beyond.notices.empty() ? "kept" : beyond.notices.front());
        std::printf("%s\n%s: %s\n", named.c_str(), TypedText(at.width).c_str(),
                    back.notices.empty() ? "kept" : back.notices.front().c_str());
    }
}

// A ceramic notch of ten resonators between ends 0.061 apart, asked 7.7 micro-dB of
// ripple (drawn in Hz): its taps exist between ends 0.9962 apart and nearer, and at
// equal ends, but not just below 1, where the even order's table holds no ladder. On
// main the ratio typed far off was refused "at least 1" (the walk in from it stepped
// over the narrow span that taps), and 0.99 "at least 0.9962". Every ratio below the
// span names one and the same end, which typed back builds.
TEST_F(NotchNamedLimitPromise, TheRatioNamedForTheTapsIsOneEndWhateverWasTyped)
{
    DimBlock->FrequencyFactor = 1;
    CopyText(DimBlock->FrequencyUnit, "Hz");
    NotchTyped c{CeramicNotch, 10, 763891143, 121562681, 0.00000772345926, 1.202418, 0.0612536381};
    c.typedEr = 37;
    c.sizeItem = 7; // 12 mm
    c.systemOhms = 946.012316;
    SCOPED_TRACE(Describe(c));
    const double below = ExpectOneLimitKept(c, "T", {0.0612536381, 0.5, 0.99, 0.9});
    ASSERT_GT(below, 0.0);
    ExpectOneLimitKept(c, "T", {below / 1.01, 0.001});
    // The ends the other way round: the same span above 1.
    const double above = ExpectOneLimitKept(c, "T", {1.0 / 0.0612536381, 2.0, 1.0 / 0.99});
    ASSERT_GT(above, 1.0);
    ExpectOneLimitKept(c, "T", {above * 1.01, 1000});
}

// Loaded-line notches refused at a band wider than they hold: on main fifteen
// resonators at 0.68897 MHz typed 0.0108064829 MHz wide named "at most 0.006746", and
// typed 1 % beyond that "at most 0.006752"; eleven at 7100.11142 MHz typed 1236.0309 MHz
// wide named "at most 149.4", and 1 % and 10 % beyond it named 150.4. Every band beyond
// the widest held names the same one: the band typed, 1 % and 10 % beyond the one
// named, and half-way between; that one typed back keeps its promise. Only a short
// press (RanOutOfAShortPress) may name none.
TEST_F(NotchNamedLimitPromise, TheLoadedLinesWidestBandIsTheSameWhateverBandBeyondItIsTyped)
{
    NotchTyped fifteen = Loaded(15, 0.68897, 0.0108064829, 0.0, 0.34298, 80.32, 23);
    fifteen.ends = 0.04654;
    fifteen.systemOhms = 16.6188154;
    NotchTyped eleven = Loaded(11, 7100.11142, 1236.0309, 0.000313782816, 2.52369022, 61.6041344, 59);
    eleven.ends = 0.1715;
    eleven.systemOhms = 161.720053;
    for (const NotchTyped& c : {fifteen, eleven}) {
        SCOPED_TRACE(Describe(c));
        const NotchCalc r = Design(c);
        const std::optional<NamedLimit> l = LimitNamed(c, r);
        ASSERT_FALSE(r.accepted);
        if (RanOutOfAShortPress(r)) {
            continue; // no band named, none vouched for
        }
        ASSERT_TRUE(l && l->field == "BW" && l->upper) << (r.notices.empty() ? "" : r.notices.front());
        const double named = l->value;
        std::printf("%s: %s\n", TypedText(c.width).c_str(), r.notices.front().c_str());
        ExpectOneLimitKept(c, "BW", {c.width, 1.01 * named, 1.1 * named, std::sqrt(named * c.width), c.width});
    }
}

// A ceramic notch of ten resonators at 333.778709 MHz between 858-ohm ends, shown in Hz,
// typed a band beyond its package (main named 608857 there), and the package's own
// 108511458 typed: a search of the kept notches that began from another start once spent
// its count of trials and said "no narrower band ... within the time" instead, its press
// far from spent. Every band named is typed back in turn; the chain ends in a notch kept
// holding its stop band. Only a short press (RanOutOfAShortPress) may say the search ran
// out.
TEST_F(NotchNamedLimitPromise, TheCeramicsBandsNamedBeyondItsPackageEndInANotchThatHoldsIt)
{
    DimBlock->FrequencyFactor = 1;
    CopyText(DimBlock->FrequencyUnit, "Hz");
    NotchTyped c{CeramicNotch, 10, 333778709, 392765872, 0.00254429861, 0.0400743009, 0.1};
    c.dielectricItem = 5; // 92
    c.sizeItem = 5;       // 6 mm
    c.systemOhms = 858.323859;
    for (const double width : {392765872.0, 108511458.0}) {
        NotchTyped at = WithField(c, "BW", width);
        SCOPED_TRACE(Describe(at));
        NotchCalc last = Design(at);
        std::string chain;
        constexpr int MostSteps = 3;
        for (int step = 0; step < MostSteps && !last.accepted && !RanOutOfAShortPress(last); ++step) {
            chain += TypedText(at.width) + " (" + TypedText(last.seconds) + " s): " +
                     (last.notices.empty() ? "" : last.notices.front()) + "; ";
            std::smatch m;
            ASSERT_TRUE(last.notices.size() == 1 && last.focus == "BW" &&
                        std::regex_search(last.notices.front(), m, std::regex("Bandwidth \\(Hz\\) must be at most ([0-9]+)")))
                << chain;
            at = WithField(at, "BW", std::stod(m[1].str()));
            last = Design(at);
        }
        std::printf("%s%s: %s\n", chain.c_str(), TypedText(at.width).c_str(),
                    last.notices.empty() ? "kept" : last.notices.front().c_str());
        if (RanOutOfAShortPress(last)) {
            continue; // no band vouched for
        }
        ASSERT_TRUE(last.accepted) << chain << TypedText(at.width) << ": " << last.notices.front();
        EXPECT_GE(StopBandMarginDb(InMhz(at)), -0.1) << chain << TypedText(at.width);
    }
}

} // namespace
} // namespace corvane
