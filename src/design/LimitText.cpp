#include "design/LimitText.h"

#include <algorithm>
#include <cmath>

#include "design/NumberText.h"
#include "design/TextFormat.h"

namespace corvane {

namespace {

constexpr int MostDigits = 17; // enough for any double

bool TowardsLarger(Allowed side)
{
    return side == Allowed::AtLeast || side == Allowed::Above;
}

bool OnAllowedSide(double value, double limit, Allowed side)
{
    switch (side) {
    case Allowed::AtMost:
        return value <= limit;
    case Allowed::Below:
        return value < limit;
    case Allowed::AtLeast:
        return value >= limit;
    case Allowed::Above:
        return value > limit;
    }
    return false;
}

bool IsZero(const std::string& magnitude)
{
    return magnitude.find_first_not_of("0.") == std::string::npos;
}

// The digits of `magnitude` ("12.30") one unit of the last digit larger.
std::string MagnitudeUp(std::string magnitude)
{
    for (size_t i = magnitude.size(); i-- > 0;) {
        if (magnitude[i] == '.')
            continue;
        if (magnitude[i] != '9') {
            ++magnitude[i];
            return magnitude;
        }
        magnitude[i] = '0';
    }
    return "1" + magnitude;
}

// The digits of a magnitude above zero one unit of the last digit smaller.
std::string MagnitudeDown(std::string magnitude)
{
    for (size_t i = magnitude.size(); i-- > 0;) {
        if (magnitude[i] == '.')
            continue;
        if (magnitude[i] != '0') {
            --magnitude[i];
            break;
        }
        magnitude[i] = '9';
    }
    const size_t point = std::min(magnitude.find('.'), magnitude.size());
    const size_t leadingZeros = std::min(magnitude.find_first_not_of('0'), point - 1);
    return magnitude.substr(leadingZeros);
}

// The signed fixed text one unit of its last digit towards larger or smaller values.
std::string Stepped(const std::string& text, bool larger)
{
    const bool negative = text.front() == '-';
    const std::string magnitude = negative ? text.substr(1) : text;
    if (IsZero(magnitude)) {
        const std::string unit = MagnitudeUp(magnitude);
        return larger ? unit : "-" + unit;
    }
    if (negative == larger) {
        const std::string smaller = MagnitudeDown(magnitude);
        return negative && !IsZero(smaller) ? "-" + smaller : smaller;
    }
    return (negative ? "-" : "") + MagnitudeUp(magnitude);
}

std::string Tidied(std::string text)
{
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

double ReadBack(const std::string& text)
{
    double value = 0.0;
    ParseNumber(text, value);
    return value;
}

// `limit` in fixed notation with `digits` significant digits, rounded to the nearest
// and then stepped towards the allowed side until its value read back lies there, and
// `stepsIn` units of its last digit further. With `keepWhole` a whole part longer than
// the digits stays whole; without, its last digits become zeros.
std::string InwardText(double limit, Allowed side, int digits, bool keepWhole = true, int stepsIn = 0)
{
    const double size = std::fabs(limit);
    const int whole = size > 0 ? static_cast<int>(std::floor(std::log10(size))) + 1 : 1;
    const int decimals = keepWhole ? std::max(0, digits - whole) : digits - whole;
    // Whole digits rounded away are zeros after the stepped digits.
    const std::string zeros(static_cast<size_t>(std::max(0, -decimals)), '0');
    std::string text = decimals >= 0 ? FormatText("%.*f", decimals, limit)
                                     : FormatText("%.0f", limit / std::pow(10.0, -decimals));
    // Two steps always do below 16 digits; at 17 a step can be smaller than the spacing of doubles.
    for (int step = 0; step < 8 && !OnAllowedSide(ReadBack(text + zeros), limit, side); ++step)
        text = Stepped(text, TowardsLarger(side));
    for (int step = 0; step < stepsIn; ++step)
        text = Stepped(text, TowardsLarger(side));
    return IsZero(text) ? text : text + zeros;
}

} // namespace

std::string LimitText(double limit, Allowed side, int leastDigits)
{
    if (!std::isfinite(limit))
        return FormatText("%g", limit);
    return Tidied(InwardText(limit, side, std::clamp(leastDigits, 1, MostDigits)));
}

std::string LimitText(double limit, Allowed side, const std::function<bool(double)>& passes, int leastDigits)
{
    if (!std::isfinite(limit))
        return FormatText("%g", limit);
    // A limit found by a search may lie a little beyond the true edge: a few units of the
    // last digit further in mend it before more digits are tried.
    constexpr int MostStepsIn = 3;
    std::string lastTried;
    const auto passingText = [&](int digits, bool keepWhole, std::string& text) {
        text = InwardText(limit, side, digits, keepWhole);
        if (text == lastTried)
            return false; // a whole part longer than the digits gives the same text again
        lastTried = text;
        for (int step = 0; step <= MostStepsIn; ++step) {
            const std::string candidate = InwardText(limit, side, digits, keepWhole, step);
            if (passes(ReadBack(candidate))) {
                text = candidate;
                return true;
            }
        }
        return false;
    };
    const int least = std::clamp(leastDigits, 1, MostDigits);
    std::string text;
    for (int digits = least; digits <= MostDigits; ++digits) {
        if (passingText(digits, true, text))
            return Tidied(text);
    }
    const std::string mostDigits = text;
    // Beyond the edge by more than a few units of the least digits: fewer digits, the
    // whole part's last ones zeros, reach in further.
    for (int digits = least; digits >= 1; --digits) {
        if (passingText(digits, false, text))
            return Tidied(text);
    }
    return Tidied(mostDigits);
}

double PassingEdge(double inside, double outside, const std::function<bool(double)>& passes, double tolerance)
{
    constexpr int MostHalvings = 200; // a bracket about zero narrows to nothing relative
    for (int halving = 0; halving < MostHalvings; ++halving) {
        if (std::fabs(outside - inside) <= tolerance * std::max(std::fabs(inside), std::fabs(outside)))
            break;
        const double middle = inside + (outside - inside) / 2;
        if (middle == inside || middle == outside)
            break;
        if (passes(middle)) {
            inside = middle;
        } else {
            outside = middle;
        }
    }
    return inside;
}

} // namespace corvane
