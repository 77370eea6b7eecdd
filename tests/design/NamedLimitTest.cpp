#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "design/NamedLimit.h"

namespace corvane {
namespace {

// Outcomes with a known edge, written as plain comparisons.
struct Outcome {
    const char* what;
    KeepsPromise keeps;
    LimitSearch search;
    double edge;       // where the outcome changes (inner side up to it)
    const char* text;  // what is printed
};

TEST(NamedLimit, PrintedInwardWithTheDigitsItNeedsBuildsAndAHundredthBeyondDoesNot)
{
    const Outcome cases[] = {
        {"a most, three digits enough", [](double v) { return v <= 2208.37; }, {1.0, 7520.0}, 2208.37, "2208"},
        // two digits leave 79 a hundredth short of the edge
        {"a most, a third digit", [](double v) { return v <= 79.87; }, {1.0, 180.0, 0, 1e-4, 2}, 79.87, "79.8"},
        {"a least, rounded up", [](double v) { return v >= 0.0123456; }, {1.0, 1e-3}, 0.0123456, "0.0124"},
        {"a least on a scan", [](double v) { return v >= 0.002345; }, {1.0, 1e-3, 12}, 0.002345, "0.00235"},
        {"an edge on the grid", [](double v) { return v <= 45.0; }, {0.5, 90.0}, 45.0, "45"},
        {"through zero", [](double v) { return v <= -3.217; }, {-100.0, 100.0}, -3.217, "-3.22"},
    };
    for (const Outcome& c : cases) {
        SCOPED_TRACE(c.what);
        const auto found = FindNamedLimit(c.keeps, c.search);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->text, c.text);
        EXPECT_EQ(std::strtod(found->text.c_str(), nullptr), found->value);
        EXPECT_TRUE(c.keeps(found->value));
        const double hundredth = 0.01 * std::fabs(found->value);
        EXPECT_FALSE(c.keeps(c.search.outer > c.search.inner ? found->value + hundredth : found->value - hundredth));
        EXPECT_FALSE(found->alsoKeptAt.has_value());
    }
}

TEST(NamedLimit, NothingWhereTheInnerEndFailsOrTheOuterEndKeeps)
{
    EXPECT_FALSE(FindNamedLimit([](double v) { return v > 5.0; }, {1.0, 10.0}).has_value());
    EXPECT_FALSE(FindNamedLimit([](double v) { return v < 50.0; }, {1.0, 10.0}).has_value());
    EXPECT_FALSE(FindNamedLimit([](double v) { return v < 50.0; }, {1.0, 10.0, 8}).has_value());
}

TEST(NamedLimit, AnOutcomeThatKeepsAgainJustBeyondAnEdgeIsSearchedPastIt)
{
    // Builds to 20, not from 20 to 21, again from 21 to 22.
    const KeepsPromise keeps = [](double v) { return v <= 20.0 || (v >= 21.0 && v <= 22.0); };
    for (const int steps : {0, 20}) {
        LimitSearch search{1.0, 100.0, steps};
        search.beyondChecks = 6;
        const auto found = FindNamedLimit(keeps, search);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->text, "22");
        // Where the edge at 20 was found first, it was searched past.
        if (found->alsoKeptAt) {
            EXPECT_TRUE(keeps(*found->alsoKeptAt));
        }
    }
    // Without the checks beyond, whichever edge the bisection met.
    const auto first = FindNamedLimit(keeps, {1.0, 100.0});
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(first->text == "20" || first->text == "22") << first->text;
}

TEST(NamedLimit, APrintedValueThatFailsInsideTheEdgeIsLookedPast)
{
    // Bisection lands on the edge at 50; a narrow failing pocket holds what it would print.
    const KeepsPromise keeps = [](double v) { return v <= 50.0 && !(v > 49.85 && v < 49.99); };
    const auto found = FindNamedLimit(keeps, {1.0, 100.0});
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(keeps(found->value));
    EXPECT_LE(found->value, 49.85);
}

} // namespace
} // namespace corvane
