#pragma once
// What the shell's text reports share: the dated head with the maker's proprietary
// notice, a page blanked line by line, and the one place that hands the shell's
// builders to the text report window.

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "design/TextFormat.h"
#include "reports/TextPage.h"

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

// Registers the K and Q report (kind 12), the dimension report (kind 14) and the
// circuit-file listing (kind 16) with the text report window.
void RegisterShellReports();

} // namespace corvane
