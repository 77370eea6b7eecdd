#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "design/LimitText.h"
#include "design/TextFormat.h"
#include "support/SeededDraw.h"

namespace corvane {
namespace {

// The text read by the C library, not by the program's own parser.
double Read(const std::string& text)
{
    return std::strtod(text.c_str(), nullptr);
}

bool Passes(double value, double limit, Allowed side)
{
    switch (side) {
    case Allowed::AtMost:
        return value <= limit;
    case Allowed::Below:
        return value < limit;
    case Allowed::AtLeast:
        return value >= limit;
    case Allowed::Above:
        return value > limit;
    }
    return false;
}

TEST(LimitText, RoundsTowardTheAllowedSide)
{
    struct Case {
        double limit;
        Allowed side;
        int digits;
        const char* text;
    };
    const Case cases[] = {
        {3002.506194, Allowed::Below, 6, "3002.5"},       // twice a centre of 1501.253097
        {0.02275858, Allowed::AtMost, 6, "0.0227585"},    // not 0.0227586, above the limit
        {0.02275858, Allowed::AtLeast, 6, "0.0227586"},
        {3000, Allowed::AtMost, 3, "3000"},
        {3000, Allowed::Below, 3, "2999"},                // the limit itself is refused
        {3000, Allowed::Below, 6, "2999.99"},
        {3000, Allowed::Above, 4, "3001"},
        {1063.827, Allowed::AtLeast, 3, "1064"},          // the whole part is never rounded away
        {1063.827, Allowed::AtMost, 3, "1063"},
        {0.0749, Allowed::AtLeast, 1, "0.08"},
        {0.0749, Allowed::AtMost, 1, "0.07"},
        {-2.3349, Allowed::AtMost, 3, "-2.34"},
        {-2.3349, Allowed::AtLeast, 3, "-2.33"},
        {0, Allowed::Above, 3, "0.01"},
        {0, Allowed::Below, 3, "-0.01"},
        {0, Allowed::AtMost, 3, "0"},
        {-0.01, Allowed::Above, 1, "0"},                 // not "-0"
        {9.9996, Allowed::AtMost, 4, "9.999"},
        {9.9996, Allowed::AtLeast, 4, "10"},              // rounding carries into the next digit
        {0.099996, Allowed::Above, 4, "0.1"},
        {1e6, Allowed::AtMost, 7, "1000000"},
        {1.78e9, Allowed::Below, 5, "1779999999"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LimitText(c.limit, c.side, c.digits), c.text) << c.limit << " to " << c.digits;
}

// Over every magnitude a display unit gives, round limits and ragged ones, each side: the
// text has no exponent, read back it passes its own bound, it differs from the limit by
// at most one unit of its last digit, and it is the ordinary rounding wherever that passes.
TEST(LimitText, PrintedLimitPassesItsOwnBound)
{
    testing::SeededDraw draw(73);
    const Allowed sides[] = {Allowed::AtMost, Allowed::Below, Allowed::AtLeast, Allowed::Above};
    for (int i = 0; i < 20000; ++i) {
        double limit = (draw.Chance(0.2) ? -1 : 1) * draw.LogUniform(1e-6, 9.9e11);
        if (draw.Chance(0.3)) // a limit the message can print exactly
            limit = Read(SignificantText(limit, draw.Whole(1, 5)));
        const Allowed side = sides[draw.Whole(0, 3)];
        const int digits = draw.Whole(1, 9);
        const std::string text = LimitText(limit, side, digits);
        SCOPED_TRACE(FormatText("%.17g side %d digits %d: %s", limit, static_cast<int>(side), digits, text.c_str()));
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos);
        const double printed = Read(text);
        EXPECT_TRUE(Passes(printed, limit, side));
        EXPECT_LE(std::fabs(printed - limit), std::fabs(limit) * std::pow(10.0, 1 - digits) * 1.001);
        const std::string ordinary = SignificantText(limit, digits);
        if (Passes(Read(ordinary), limit, side)) {
            EXPECT_EQ(text, ordinary);
        }
    }
}

// A test in another unit (a band typed in GHz, checked in MHz against twice the centre) and
// a limit found a little beyond its true edge: the text read back passes the test itself.
TEST(LimitText, PrintedLimitPassesTheGivenTest)
{
    testing::SeededDraw draw(1501);
    const Allowed sides[] = {Allowed::AtMost, Allowed::Below, Allowed::AtLeast, Allowed::Above};
    for (int i = 0; i < 20000; ++i) {
        const double edgeMhz = draw.LogUniform(1e-3, 1e7);
        const double unit = draw.Chance(0.5) ? 1000.0 : 1.0 / 25.4; // GHz, or mil to mm
        const Allowed side = sides[draw.Whole(0, 3)];
        const auto passes = [&](double typed) { return Passes(typed * unit, edgeMhz, side); };
        // The edge as a search or a formula in the other unit returns it: off by a few ulps
        // to a part in ten million, either way.
        const double found = edgeMhz / unit * (1 + draw.Uniform(-1e-7, 1e-7));
        const int digits = draw.Whole(3, 9);
        const std::string text = LimitText(found, side, passes, digits);
        SCOPED_TRACE(FormatText("edge %.17g found %.17g side %d: %s", edgeMhz, found, static_cast<int>(side),
                                text.c_str()));
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos);
        EXPECT_TRUE(passes(Read(text)));
        // Within four units of the last of its digits, or of fewer where the search's own
        // error is larger than those.
        EXPECT_LE(std::fabs(Read(text) - found), std::fabs(found) * std::max(4 * std::pow(10.0, 1 - digits), 4e-5));
    }
}

TEST(LimitText, ReachesInWhereTheFoundLimitIsBeyondTheEdge)
{
    int tests = 0;
    const auto below = [&tests](double edge) {
        return [edge, &tests](double value) {
            ++tests;
            return value <= edge;
        };
    };
    EXPECT_EQ(LimitText(0.02275858, Allowed::AtMost, below(0.022758575)), "0.0227585");
    EXPECT_EQ(LimitText(0.02275858, Allowed::AtMost, below(0.02275856)), "0.0227585");
    EXPECT_EQ(LimitText(83939723.11, Allowed::AtMost, below(83939715)), "83939700");
    EXPECT_EQ(LimitText(0.00123456, Allowed::AtMost, below(0.0012)), "0.0012");
    tests = 0;
    EXPECT_EQ(LimitText(83939723.11, Allowed::AtMost, below(83939723.11)), "83939723");
    EXPECT_EQ(tests, 1); // an edge that passes is tested once
}

// An open end the digits hold exactly is named as it is ("above 0", "below 1000"); one
// they do not is rounded inwards to a number that passes.
TEST(LimitText, AnOpenEndIsNamedExactlyWhereItsDigitsHoldIt)
{
    const auto below = [](double limit) { return [limit](double v) { return v < limit; }; };
    const auto above = [](double limit) { return [limit](double v) { return v > limit; }; };
    EXPECT_EQ(OpenLimitText(1000.0, Allowed::Below, below(1000.0)), "1000");
    EXPECT_EQ(OpenLimitText(0.0, Allowed::Above, above(0.0)), "0");
    EXPECT_EQ(OpenLimitText(3002.506194, Allowed::Below, below(3002.506194)), "3002.5");
    EXPECT_EQ(OpenLimitText(0.02275858, Allowed::Below, below(0.02275858)), "0.0227585");
    EXPECT_EQ(OpenLimitText(1.0 / 3.0, Allowed::Above, above(1.0 / 3.0)), "0.333334");
    // Closed ends are LimitText's.
    EXPECT_EQ(OpenLimitText(1000.0, Allowed::AtMost, below(1000.5)), "1000");
}

TEST(LimitText, PassingEdgeIsTheSameWhateverWasTyped)
{
    // The widest band a rule keeps: passes up to 718.25, bisected from one fixed bracket.
    const auto passes = [](double band) { return band <= 718.25; };
    const double edge = PassingEdge(1.0, 4000.0, passes);
    EXPECT_TRUE(passes(edge));
    EXPECT_NEAR(edge, 718.25, 718.25 * 1e-9);
    EXPECT_EQ(LimitText(edge, Allowed::AtMost, passes, 3), "718");
    // From above too, and a lower limit.
    const double lowest = PassingEdge(10.0, 0.0, [](double length) { return length >= 0.0749; });
    EXPECT_GE(lowest, 0.0749);
    EXPECT_NEAR(lowest, 0.0749, 1e-9);
}

// Every refused value on one side of an edge names the same edge, found from the fixed
// grid, not from the value typed; an edge across a gap in the passing values is the one
// nearest the typed value.
TEST(LimitText, NearestPassingEdgeIsTheSameForEveryValueBeyondIt)
{
    const auto longEnough = [](double degrees) { return degrees >= 0.0712345; };
    for (const double typed : {1e-6, 0.01, 0.05, 0.07, 0.0712})
        EXPECT_EQ(NearestPassingEdge(typed, true, 90.0, 40, longEnough), NearestPassingEdge(0.03, true, 90.0, 40, longEnough))
            << typed;
    const double shortest = NearestPassingEdge(0.03, true, 90.0, 40, longEnough);
    EXPECT_TRUE(longEnough(shortest));
    EXPECT_NEAR(shortest, 0.0712345, 1e-9 * 90.0);

    const auto narrowEnough = [](double band) { return band > 0.0 && band <= 718.25; };
    for (const double typed : {720.0, 800.0, 1500.0, 2999.0})
        EXPECT_EQ(NearestPassingEdge(typed, false, 3000.0, 40, narrowEnough),
                  NearestPassingEdge(719.0, false, 3000.0, 40, narrowEnough))
            << typed;
    EXPECT_NEAR(NearestPassingEdge(719.0, false, 3000.0, 40, narrowEnough), 718.25, 1e-9 * 3000.0);

    // Passing from 1 to 2 and from 5 on: the edge beyond 3 is 5, beyond 0.5 it is 1.
    const auto gapped = [](double x) { return (x >= 1.0 && x <= 2.0) || x >= 5.0; };
    EXPECT_NEAR(NearestPassingEdge(3.0, true, 64.0, 20, gapped), 5.0, 1e-8);
    EXPECT_NEAR(NearestPassingEdge(0.5, true, 64.0, 20, gapped), 1.0, 1e-8);
    EXPECT_TRUE(std::isnan(NearestPassingEdge(0.5, false, 64.0, 20, gapped)));
}

// Passing from 1.1 to 1.35 and from 1.961 on, as a loaded line's external impedance
// builds by turns (the lines from 1 ohm, a tap's capacitor only at some): the grid's
// bracket beyond a typed 0.3845 (1.907 and 3.815, a million over powers of two) holds
// the far edge only, which main named though 1.17 passes. The edge named is the one
// nearest the typed value, whatever was typed short of it.
TEST(LimitText, NearestPassingValueIsNotPastValuesThatPassBetween)
{
    const auto byTurns = [](double ohms) { return (ohms >= 1.1 && ohms <= 1.35) || ohms >= 1.961; };
    for (const double typed : {0.384510507, 0.5, 0.9, 1.05}) {
        const double edge = NearestPassingValue(typed, true, 1e6, 60, byTurns, 1e-9);
        EXPECT_TRUE(byTurns(edge)) << typed;
        EXPECT_NEAR(edge, 1.1, 1e-8) << typed;
    }
}

} // namespace
} // namespace corvane
