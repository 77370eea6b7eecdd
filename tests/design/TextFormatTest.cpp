#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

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

} // namespace
} // namespace corvane
