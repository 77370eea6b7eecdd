#pragma once
// The power listing's lines in their printf formats, with every %g number written in
// fixed notation with its significant digits (SignificantText) and padded to the
// format's width, so a small dissipation reads 0.0000524890, not 5.2489e-05.

#include <string>
#include <variant>
#include <vector>

#include "reports/TextPage.h"

namespace corvane {

using ListingArg = std::variant<long long, double, const char*>;

inline ListingArg ToListingArg(int v) { return static_cast<long long>(v); }
inline ListingArg ToListingArg(double v) { return v; }
inline ListingArg ToListingArg(const char* v) { return v; }

// The format filled from args: %d, %c, %s and %f as printf gives them, %g fixed.
std::string ListingText(const char* format, const std::vector<ListingArg>& args);

template <typename... Args>
void WriteListingLine(TextPage& page, const char* format, Args... args)
{
    const std::string text = ListingText(format, {ToListingArg(args)...});
    WriteLine(page, "%s", text.c_str());
}

} // namespace corvane
