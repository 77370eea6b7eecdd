#include "design/LimitText.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

// `limit` in fixed notation with `digits` significant digits, rounded to the nearest,
// and the zeros that follow them (a whole part longer than the digits without
// `keepWhole`).
struct Digits {
    std::string digits;
    std::string zeros;
    std::string Text() const { return IsZero(digits) ? digits : digits + zeros; }
};

Digits NearestDigits(double limit, int digits, bool keepWhole)
{
    const double size = std::fabs(limit);
    const int whole = size > 0 ? static_cast<int>(std::floor(std::log10(size))) + 1 : 1;
    const int decimals = keepWhole ? std::max(0, digits - whole) : digits - whole;
    // Whole digits rounded away are zeros after the stepped digits.
    std::string zeros(static_cast<size_t>(std::max(0, -decimals)), '0');
    if (decimals >= 0)
        return {FormatText("%.*f", decimals, limit), zeros};
    return {FormatText("%.0f", limit / std::pow(10.0, -decimals)), zeros};
}

// `limit` rounded to the nearest and then stepped towards the allowed side until its
// value read back lies there, and `stepsIn` units of its last digit further.
std::string InwardText(double limit, Allowed side, int digits, bool keepWhole = true, int stepsIn = 0)
{
    Digits text = NearestDigits(limit, digits, keepWhole);
    // Two steps always do below 16 digits; at 17 a step can be smaller than the spacing of doubles.
    for (int step = 0; step < 8 && !OnAllowedSide(ReadBack(text.Text()), limit, side); ++step)
        text.digits = Stepped(text.digits, TowardsLarger(side));
    for (int step = 0; step < stepsIn; ++step)
        text.digits = Stepped(text.digits, TowardsLarger(side));
    return text.Text();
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
        // A limit found a little inside the true edge may round outwards onto a number
        // that still passes: the nearest text then serves.
        if (const std::string nearest = NearestDigits(limit, digits, keepWhole).Text();
            nearest != text && passes(ReadBack(nearest))) {
            text = nearest;
            return true;
        }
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

std::string OpenLimitText(double limit, Allowed side, const std::function<bool(double)>& passes, int leastDigits)
{
    const bool strict = side == Allowed::Below || side == Allowed::Above;
    if (strict && std::isfinite(limit)) {
        // The nearest digits are the edge itself where they fail the test and the very
        // next number inside passes.
        const std::string nearest = Tidied(NearestDigits(limit, std::clamp(leastDigits, 1, MostDigits), true).Text());
        const double edge = ReadBack(nearest);
        // At 0 the next double would vanish once scaled into base units: a tiny number stands in.
        constexpr double TinyStep = 1e-300;
        const double direction = side == Allowed::Below ? -1.0 : 1.0;
        const double inside = edge != 0.0 ? std::nextafter(edge, direction * HUGE_VAL) : direction * TinyStep;
        if (!passes(edge) && passes(inside))
            return nearest;
    }
    return LimitText(limit, side, passes, leastDigits);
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

double NearestPassingEdge(double typed, bool larger, double top, int halvings,
                          const std::function<bool(double)>& passes, double tolerance)
{
    const auto point = [top](int k) { return std::ldexp(top, -k); };
    const auto beyond = [typed, larger](double value) { return larger ? value > typed : value < typed; };
    // From typed outwards: upwards through the grid for larger, downwards for smaller.
    const int first = larger ? halvings : 0;
    const int step = larger ? -1 : 1;
    for (int k = first; k >= 0 && k <= halvings; k += step) {
        const double inside = point(k);
        if (!beyond(inside) || !passes(inside))
            continue;
        const int nearer = k - step; // the grid neighbour towards typed
        double outside = typed;
        if (nearer >= 0 && nearer <= halvings) {
            const double neighbour = point(nearer);
            // Beyond typed it was tried and failed; this side of typed it is tried here.
            if (beyond(neighbour) || !passes(neighbour))
                outside = neighbour;
        }
        return PassingEdge(inside, outside, passes, tolerance);
    }
    return std::nan("");
}

double NearestPassingValue(double typed, bool larger, double top, int halvings,
                           const std::function<bool(double)>& passes, double tolerance)
{
    const double edge = NearestPassingEdge(typed, larger, top, halvings, passes, tolerance);
    // Between typed and the bracket the grid's points only were tried.
    return std::isfinite(edge) ? NearestPassingRun(typed, edge, passes, tolerance).nearEnd : edge;
}

namespace {

// The run grid's points in a decade: about 6 % apart, the same whatever was typed.
constexpr int RunGridPerDecade = 40;

// The points of the run grid strictly between `from` and `to` (both positive), ordered
// from `from` towards `to`.
std::vector<double> RunGrid(double from, double to)
{
    const double lo = std::min(from, to), hi = std::max(from, to);
    std::vector<double> points;
    for (double k = std::floor(std::log10(lo) * RunGridPerDecade); k <= std::ceil(std::log10(hi) * RunGridPerDecade);
         ++k) {
        const double point = std::pow(10.0, k / RunGridPerDecade);
        if (point > lo && point < hi) {
            points.push_back(point);
        }
    }
    if (from > to) {
        std::reverse(points.begin(), points.end());
    }
    return points;
}

} // namespace

PassingRun NearestPassingRun(double typed, double edge, const std::function<bool(double)>& passes, double tolerance,
                             int most)
{
    if (!(typed > 0.0) || !(edge > 0.0) || !std::isfinite(typed) || !std::isfinite(edge) || most < 1) {
        return {edge, std::nullopt};
    }
    // The grid points nearest the edge, so that every value typed beyond them meets the same.
    std::vector<double> points = RunGrid(typed, edge);
    double failed = typed;
    if (points.size() > static_cast<std::size_t>(most)) {
        const auto first = points.end() - most;
        failed = *(first - 1); // untried: the bisection's far end
        points.erase(points.begin(), first);
    }
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (!passes(points[k])) {
            failed = points[k];
            continue;
        }
        const double nearEnd = PassingEdge(points[k], failed, passes, tolerance);
        for (std::size_t j = k + 1; j < points.size(); ++j) {
            if (!passes(points[j])) {
                return {nearEnd, points[j]};
            }
        }
        return {nearEnd, std::nullopt};
    }
    return {edge, std::nullopt};
}

} // namespace corvane
