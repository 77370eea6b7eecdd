#pragma once
// A page of text lines that a report or console builder fills and a window, list or
// file then takes over line by line.

#include <cstdarg>
#include <cstdint>
#include <memory>

namespace corvane {

inline constexpr int32_t TextPageLines = 1024;
inline constexpr int32_t TextLineSize = 255; // a line holds at most 254 characters

struct TextPage {
    int32_t NextLine;   // the builder's cursor
    int32_t LastLine;   // consumers show lines 0 .. LastLine
    int32_t WidestLine; // longest line + 2, where a builder keeps it
    char Line[TextPageLines][TextLineSize];
};

// A zero-filled page (it is too large for the stack).
std::unique_ptr<TextPage> NewTextPage();

// Formats one line with printf conventions into Line[NextLine] and advances NextLine.
// Text past 254 characters is cut. With the cursor outside 0..1023 nothing is
// written and the result is false.
bool WriteLine(TextPage& page, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool WriteLineV(TextPage& page, const char* format, va_list args) __attribute__((format(printf, 2, 0)));

} // namespace corvane
