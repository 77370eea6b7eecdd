#pragma once
// Lengths in display units as the dimension windows and listings show them: with the
// digits the value needs in every unit (a 1.295 mm tape in metres as well as a
// 1063.827 mil coil form) and never with an exponent.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// At least three decimals, and at least four significant digits (the 0.05 % a reader
// of the listing can rely on): 1063.827, 0.500, 0.3004, 0.001295. Right-aligned in
// `width` characters; width 0 gives the digits alone.
inline std::string LengthText(double shown, int width = 0)
{
    int decimals = 3;
    if (std::isfinite(shown) && shown != 0.0)
        decimals = std::clamp(3 - lengthtext::LeadingPower(shown, 4), 3, lengthtext::MostDecimals);
    const std::string digits = std::isfinite(shown) ? lengthtext::Fixed(shown, decimals, 3) : FormatText("%f", shown);
    return FormatText("%*s", width, digits.c_str());
}

} // namespace corvane
