#pragma once
// What the shell's text reports share: the dated head with the maker's proprietary
// notice, a page blanked line by line, and the one place that hands the shell's
// builders to the text report window.

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/TextPage.h"

namespace corvane {

// The maker's four-line notice that heads every report and the circuit file.
std::array<std::string, 4> ProprietaryNotice();

// "Date: m/d/yyyy" with today's local date.
std::string TodayDateLine();

// Sets every line of the page to " ", then writes line 0 (date), lines 1 to 4 (the
// notice) and leaves line 5 blank. The cursor is left at line 6.
void WriteReportHead(TextPage& page);

// Writes `text` on line `index` (cut to the line) and leaves the cursor after it.
void SetPageLine(TextPage& page, int index, const std::string& text);

// Length of the longest of lines 0 .. last, plus 2.
int WidestPageLine(const TextPage& page, int last);

// printf into a std::string of the exact length.
template <typename... Args>
std::string ReportText(const char* format, Args... args)
{
    const int size = std::snprintf(nullptr, 0, format, args...);
    std::string text(static_cast<size_t>(std::max(size, 0)), '\0');
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

// A fixed text field of a block as a string, bounded by its buffer.
template <size_t N>
std::string FieldText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

// Registers the K and Q report (kind 12), the dimension report (kind 14) and the
// circuit-file listing (kind 16) with the text report window.
void RegisterShellReports();

} // namespace corvane
