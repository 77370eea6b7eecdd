#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "design/NumberText.h"
#include "design/TextFormat.h"
#include "support/SeededDraw.h"

namespace corvane {
namespace {

TEST(SignificantText, FixedNotationForOrdinaryValues)
{
    struct Case {
        double value;
        int digits;
        const char* text;
    };
    const Case cases[] = {
        {1000, 3, "1000"},          // a 1-GHz band in MHz, not "1e+03"
        {1e5, 5, "100000"},         // a Q of 100000, not "1e+05"
        {1e6, 5, "1000000"},        // the Q that stands for lossless
        {1063.827, 3, "1064"},      // the whole part is never rounded away
        {1.78e9, 5, "1780000000"},  // a marker in Hz
        {46.81, 3, "46.8"},
        {-2.3349, 3, "-2.33"},
        {0, 3, "0"},
        {-0.0, 3, "0"},
        {0.000123456, 3, "0.000123"}, // a delay in seconds
        {5e-8, 4, "0.00000005"},
        {9.9996, 4, "10"},            // rounding carries into the next digit
        {0.099996, 4, "0.1"},
        {2.5, 5, "2.5"},
        {1e-10, 3, "1e-10"},          // beyond any display unit
        {2e15, 3, "2e+15"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SignificantText(c.value, c.digits), c.text) << c.value << " to " << c.digits;
}

// Over every magnitude a display unit gives: no exponent, the same text as "%g" wherever
// "%g" needs none, and it reads back to the value within half its last digit.
TEST(SignificantText, ReadsBackWithinItsLastDigit)
{
    testing::SeededDraw draw(61);
    for (int i = 0; i < 4000; ++i) {
        const double value = (draw.Chance(0.5) ? -1 : 1) * draw.LogUniform(1e-9, 9.9e14);
        const int digits = draw.Whole(3, 6);
        const std::string text = SignificantText(value, digits);
        SCOPED_TRACE(text);
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos);
        const std::string printed = FormatText("%.*g", digits, value);
        if (printed.find('e') == std::string::npos) {
            EXPECT_EQ(text, printed);
        }
        const double lastDigit = std::pow(10.0, std::floor(std::log10(std::fabs(value))) - digits + 1);
        EXPECT_LE(std::fabs(std::strtod(text.c_str(), nullptr) - value), 0.5 * lastDigit * (1 + 1e-9));
    }
}

// A field's value is typed back as the block holds it: the fewest digits that read back,
// in fixed notation for anything a display unit gives (an exponent only from 1e15 on or
// below 1e-15).
TEST(RoundTripText, FixedNotationThatReadsBack)
{
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {1.78e9, "1780000000"},           // a band edge in Hz, not "1.78e+09"
        {1.88e6, "1880000"},
        {1880.0, "1880"},
        {0.1, "0.1"},
        {2.5e-12, "0.0000000000025"},     // a capacitance in farads
        {-3.25e7, "-32500000"},
        {0.0, "0"},
        {1e15, "1e+15"},                  // beyond any display unit
        {2e-16, "2e-16"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundTripText(c.value), c.text) << c.value;

    testing::SeededDraw draw(62);
    for (int i = 0; i < 4000; ++i) {
        const double shown = (draw.Chance(0.5) ? -1 : 1) * draw.LogUniform(1e-15, 9.9e14);
        const double unit = draw.Chance(0.5) ? 1e6 : 25.4;
        const double value = shown * unit;
        const std::string text = RoundTripText(shown, value, [unit](double typed) { return typed * unit; });
        SCOPED_TRACE(text);
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos);
        double read = 0.0;
        ASSERT_TRUE(ParseNumber(text, read));
        EXPECT_LE(std::fabs(read * unit - value), 1e-12 * std::fabs(value));
    }
}

} // namespace
} // namespace corvane
