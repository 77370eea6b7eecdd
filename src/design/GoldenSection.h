#pragma once
// Golden-section search: a bracket holding one extreme of a function, narrowed by the
// golden ratio each step without derivatives.

#include <utility>

namespace corvane {

// [a, b] narrowed `steps` times towards where value(x) is largest (one maximum inside).
template <class Value> std::pair<double, double> NarrowToLargest(double a, double b, int steps, const Value& value)
{
    constexpr double InvPhi = 0.6180339887498949;
    for (int k = 0; k < steps; ++k) {
        const double c = b - InvPhi * (b - a), d = a + InvPhi * (b - a);
        if (value(c) > value(d)) {
            b = d;
        } else {
            a = c;
        }
    }
    return {a, b};
}

} // namespace corvane
