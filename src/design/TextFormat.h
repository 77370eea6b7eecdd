#pragma once
// printf-style text into std::string, and fixed text fields of the blocks as strings:
// what every report, readout and label builder needs.

#include <algorithm>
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

// A fixed text field of a block (a unit name, a title) as a string, bounded by its buffer.
template <size_t N>
std::string FieldText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

} // namespace corvane
