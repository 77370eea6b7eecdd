#pragma once
// Whether a refusal that names a field or the prototype's ends holds for what was typed:
// read back from the message's own numbers and checked against the typed values, so a
// test sees a refusal for its real cause, not merely a refusal.

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace corvane::testing {

// Whether a message names some number of its own: a digit standing as a word's start,
// outside brackets, so a field's label ("Term. Ratio (0.001 to 1000)", "TCheb. Rip./0
// for Butt.(dB)") read in a refusal that names no value is not taken for one.
inline bool NamesANumber(const std::string& said)
{
    int depth = 0;
    char before = ' ';
    for (const char c : said) {
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            depth = depth > 0 ? depth - 1 : 0;
        } else if (depth == 0 && c >= '0' && c <= '9' && (before == ' ' || before == '-' || before == '.')) {
            return true;
        }
        before = depth == 0 ? c : '(';
    }
    return false;
}

// "<label> must be a number from A to B" or "... above A up to B": the typed value of the
// labelled field lies outside the range the message states. `typed`: label, value.
inline bool FieldRangeHolds(const std::string& notice, const std::vector<std::pair<std::string, double>>& typed)
{
    for (const auto& [label, value] : typed) {
        if (notice.rfind(label + " must be a number ", 0) != 0) {
            continue;
        }
        const std::string range = notice.substr(label.size() + 18);
        double a = 0.0, b = 0.0;
        if (std::sscanf(range.c_str(), "from %lf to %lf", &a, &b) == 2) {
            return value < a || value > b;
        }
        if (std::sscanf(range.c_str(), "above %lf up to %lf", &a, &b) == 2) {
            return !(value > a) || value > b;
        }
    }
    return false;
}

// The prototype's "For an even order the termination ratio must be 1, at most A or at
// least B!" (or "must be 1 or at most A!" where B lies beyond the field): an even order
// between ends in a ratio inside (A, B) other than 1.
inline bool EvenOrderRatioHolds(const std::string& notice, int order, double ratio)
{
    double a = 0.0, b = HUGE_VAL;
    if (std::sscanf(notice.c_str(), "For an even order the termination ratio must be 1, at most %lf or at least %lf!",
                    &a, &b) != 2 &&
        std::sscanf(notice.c_str(), "For an even order the termination ratio must be 1 or at most %lf!", &a) != 1) {
        return false;
    }
    return order % 2 == 0 && ratio != 1.0 && ratio > a && ratio < b;
}

// The rods' form of that rule where its nearest end E builds nothing ("...: an even
// order's equal ripple takes equal ends, or ends beyond the ripple's limits, only, and at
// E, the nearest, ..."): an even order between unequal ends on the near side of E (below
// it where E lies above 1, above it where E lies below 1).
inline bool EvenOrderRatioEndHolds(const std::string& notice, int order, double ratio)
{
    const std::string words = "an even order's equal ripple takes equal ends, or ends beyond the ripple's limits, "
                              "only, and at ";
    const auto at = notice.find(words);
    double end = 0.0;
    if (at == std::string::npos || std::sscanf(notice.c_str() + at + words.size(), "%lf", &end) != 1) {
        return false;
    }
    const bool nearSide = end == 1.0 || (end < 1.0 ? ratio > end : ratio < end);
    return order % 2 == 0 && ratio != 1.0 && nearSide;
}

} // namespace corvane::testing
