#pragma once
// Lengths and frequencies in display units as the dimension windows and listings show
// them: with the digits the value needs in every unit (a 1.295 mm tape in metres as well
// as a 1063.827 mil coil form, 218.6287 MHz in GHz as well as in Hz) and never with an
// exponent.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "design/TextFormat.h"

namespace corvane {

namespace lengthtext {

// The power of ten of the leading digit once `value` is rounded to `digits`
// significant digits (0.0099996 to four digits is 0.01000: -2).
inline int LeadingPower(double value, int digits)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
    const char* exponent = std::strchr(text, 'e');
    return exponent != nullptr ? std::atoi(exponent + 1) : 0;
}

// Fixed notation with `decimals`, trailing zeros dropped down to `kept` decimals.
inline std::string Fixed(double value, int decimals, int kept)
{
    std::string text = FormatText("%.*f", decimals, value);
    const size_t point = text.find('.');
    if (point == std::string::npos)
        return text;
    size_t end = text.size();
    while (end > point + 1 + static_cast<size_t>(kept) && text[end - 1] == '0')
        --end;
    if (end == point + 1)
        --end;
    text.resize(end);
    return text;
}

// Below a ten-thousandth of a nanometre there is nothing left to show of a length.
inline constexpr int MostDecimals = 16;

} // namespace lengthtext

// Fixed notation with at least `decimals` decimals and at least `significant`
// significant digits; zeros beyond `decimals` dropped. Right-aligned in `width`
// characters (left-aligned for a negative width); width 0 gives the digits alone.
inline std::string DigitsText(double shown, int decimals, int significant, int width = 0)
{
    int places = decimals;
    if (std::isfinite(shown) && shown != 0.0)
        places = std::clamp(significant - 1 - lengthtext::LeadingPower(shown, significant), decimals,
                            lengthtext::MostDecimals);
    const std::string digits =
        std::isfinite(shown) ? lengthtext::Fixed(shown, places, decimals) : FormatText("%f", shown);
    return FormatText("%*s", width, digits.c_str());
}

// At least three decimals, and at least four significant digits (the 0.05 % a reader
// of the listing can rely on): 1063.827, 0.500, 0.3004, 0.001295.
inline std::string LengthText(double shown, int width = 0) { return DigitsText(shown, 3, 4, width); }

// A frequency keeps seven significant digits (a 1-kHz step at 1.88 GHz, a crystal's
// ppm), at least `decimals` of them after the point.
inline constexpr int FrequencyDigits = 7;
inline std::string ListedFrequency(double shown, int decimals, int width = 0)
{
    return DigitsText(shown, decimals, FrequencyDigits, width);
}

// The fewest decimals, `decimals` or more, at which each two neighbouring different
// values of a column print different (a sweep's points, its 1-Hz steps in GHz).
inline int DistinctDecimals(std::span<const double> values, int decimals)
{
    auto apart = [&](int places) {
        for (size_t k = 1; k < values.size(); ++k)
            if (values[k] != values[k - 1] &&
                FormatText("%.*f", places, values[k]) == FormatText("%.*f", places, values[k - 1]))
                return false;
        return true;
    };
    while (decimals < lengthtext::MostDecimals && !apart(decimals))
        ++decimals;
    return decimals;
}

} // namespace corvane
