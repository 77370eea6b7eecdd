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

} // namespace
} // namespace corvane
