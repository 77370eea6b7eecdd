#pragma once
// printf-style text into std::string, and fixed text fields of the blocks as strings:
// what every report, readout and label builder needs.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace corvane {

// printf into a std::string of the exact length. The formats are the program's own
// literals, passed through; clang cannot see that (the fuzzing build uses clang).
#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wformat-security"
#pragma clang diagnostic ignored "-Wformat-nonliteral"
#endif
template <typename... Args>
std::string FormatText(const char* format, Args... args)
{
    const int size = std::snprintf(nullptr, 0, format, args...);
    std::string text(static_cast<size_t>(std::max(size, 0)), '\0');
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}
#ifdef __clang__
#pragma clang diagnostic pop
#endif

// `value` with `digits` significant digits in fixed notation, as "%.*g" would give
// them but with no exponent: trailing zeros dropped, and a whole part longer than the
// digits kept whole ("1064" for 1063.827 at 3 digits, "100000" for 1e5). Only values no
// display unit gives (below `smallest`, 1e-9 unless told, or from 1e15 on) keep the
// exponent.
inline constexpr double FixedTextSmallest = 1e-9;
// What a label, part number or readout shows in fixed notation: any value a design can
// hold in its display unit, a femtofarad in picofarads too.
inline constexpr double ReadTextSmallest = 1e-15;
inline std::string SignificantText(double value, int digits, double smallest = FixedTextSmallest)
{
    const double size = std::fabs(value);
    if (size == 0)
        return "0";
    if (!std::isfinite(value) || size < smallest || size >= 1e15)
        return FormatText("%.*g", digits, value);
    const int whole = static_cast<int>(std::floor(std::log10(size))) + 1; // digits left of the point
    std::string text = FormatText("%.*f", std::max(0, digits - whole), value);
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

// A fixed text field of a block (a unit name, a title) as a string, bounded by its buffer.
template <size_t N>
std::string FieldText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

} // namespace corvane
