#pragma once
// The S values the analysis and Touchstone files store. Their readers take a value's
// magnitude as Magnitude does (the square root of the sum of squares) and refuse the
// whole file when it is no double: a part of 1.3e154 or more, an infinity or a NaN.

#include <algorithm>
#include <cmath>

#include "design/Netlist.h"

namespace corvane {

// Far beyond any passive circuit's |S|, and a third below where its square overflows,
// so that nine written digits still read back.
inline constexpr double LargestStoredMagnitude = 1e154;

// `s` as stored: every value up to LargestStoredMagnitude as it is; a larger |S| (an
// infinite one included) as that magnitude at its own angle, so the file stays readable
// and the value still reads as absurd; a NaN, which has no angle, on the real axis.
inline Complex StorableS(const Complex& s)
{
    const double re = s.real(), im = s.imag();
    if (std::isnan(re) || std::isnan(im))
        return {LargestStoredMagnitude, 0.0};
    const double larger = std::max(std::fabs(re), std::fabs(im));
    if (larger <= LargestStoredMagnitude / 2) // |s| is at most sqrt(2) times the larger part
        return s;
    double x = re / larger, y = im / larger;
    if (std::isinf(larger)) {
        x = std::isinf(re) ? std::copysign(1.0, re) : 0.0;
        y = std::isinf(im) ? std::copysign(1.0, im) : 0.0;
    }
    const double size = std::hypot(x, y);
    if (!std::isinf(larger) && larger * size <= LargestStoredMagnitude)
        return s;
    return {LargestStoredMagnitude * x / size, LargestStoredMagnitude * y / size};
}

} // namespace corvane
