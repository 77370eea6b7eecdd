#pragma once
// A length in display units with the digits the dimension windows show: three decimals,
// so a mil, a millimetre and an inch alike keep the digits of their size. The listings
// print the same digits.

#include <string>

#include "design/TextFormat.h"

namespace corvane {

// Right-aligned in `width` characters; width 0 gives the digits alone.
inline std::string LengthText(double shown, int width = 0) { return FormatText("%*.3f", width, shown); }

} // namespace corvane
