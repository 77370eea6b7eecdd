#pragma once
// The g-value table file gval.dat in the home directory: Bessel and Gaussian low-pass
// prototypes by section ("BESSEL", "Gauss_6", "Gauss_12"), order line and one row per
// termination. A row is a tab, then g(N+1), g(N), .. g(1) separated by tabs; its
// first field is also its key.

#include <optional>
#include <string_view>
#include <utility>

#include "design/Blocks.h"

namespace corvane {

inline constexpr int MaxGValOrder = 10;
inline constexpr const char* GValFileName = "gval.dat";
inline constexpr const char* GValMaxPolesMessage = "Max number of poles is 10!";
inline constexpr const char* GValNoFileMessage = "Can not open G-Val data file!";
inline constexpr const char* GValNoEntryMessage = "G-Val data file has no entry for this order and termination!";
// Filled with GValNoEntryMessage and the nearest ratio the order's rows hold.
inline constexpr const char* GValNearestRatioMessage = "%s The nearest termination ratio it holds for this order is %s.";
// An even order's key is the reciprocal of the ratio cut to tenths: from this ratio to
// its reciprocal it has one.
inline constexpr double GValEvenLowestRatio = 0.1;
inline constexpr const char* GValEvenSingleMessage = "Even orders need a termination ratio from 0.1 to 10!";

// Section heading of a transfer type, empty for types without a table.
std::string_view GValSection(int transferType);

// Key of the row for a termination ratio: the ratio (or its reciprocal, whichever is
// at most 1) cut to tenths, reciprocal for even orders, cut to four decimals. 0 means
// a single termination (the first row of an odd order); for an even order it has no
// finite key and comes back as infinity.
double GValKey(double ratio, int order);

// The lowest and highest orders (up to MaxGValOrder) the table holds rows for under the
// transfer type's section; nothing when the file or the section cannot be read.
std::optional<std::pair<int, int>> GValOrderSpan(int transferType);

// Looks up order, termination ratio and TransferType of SpecBlock and stores
// g0 .. g(N+1) and the K and Q values (second values cleared). Returns 0, or 1 after
// a message when the order, the file or the entry is missing, RefusedAtRatio
// (design/RefusalField.h) after GValEvenSingleMessage or where the order's rows hold
// another ratio (GValNearestRatioMessage), and 1 without one when an inner
// K value is not positive.
int ReadGValFile();

} // namespace corvane
