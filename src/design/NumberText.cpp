/*
 * Reads typed numbers strictly and spells stored ones so that they read back unchanged. Both
 * parsers trim blanks, pass the rest to from_chars and write the caller's value only on success.
 * RoundTripText tests its candidates with ParseNumber, so the spelling must stay within what that
 * parser accepts.
 */
#include "design/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "design/TextFormat.h"

namespace corvane {

namespace {

std::string_view Trimmed(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace

bool ParseWhole(std::string_view text, int32_t& value)
{
    const std::string_view number = Trimmed(text);
    int32_t parsed = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
    // from_chars stops at the first character it cannot use, so the end check is what refuses
    // "12.5" or "12a"; a number too large for int32_t comes back as an error.
    if (number.empty() || error != std::errc() || end != number.data() + number.size())
        return false;
    value = parsed;
    return true;
}

bool ParseNumber(std::string_view text, double& value)
{
    // "+-5" keeps its plus and is refused by from_chars; "++5" loses one plus and fails on the
    // other.
    std::string_view number = Trimmed(text);
    // A leading '+' is allowed once; from_chars takes only '-'.
    if (number.size() > 1 && number.front() == '+' && number[1] != '-')
        number.remove_prefix(1);
    if (number.empty())
        return false;
    double parsed = 0.0;
    // from_chars reads the C locale's form whatever the user's locale is.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
    // from_chars reads "inf" and "nan" without an error, hence the finite check.
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

std::string RoundTripText(double shown, double stored, const std::function<double(double)>& toStored,
                          int leastDigits)
{
    constexpr int MostDigits = 17; // enough for any double
    // A change far below any typed digit: 1.1 x 1.5 shows as 1.65, not 1.6500000000000001.
    constexpr double RoundTripTolerance = 1e-12;
    char buffer[64];
    auto spell = [&](int digits) {
        if (std::isfinite(shown))
            return SignificantText(shown, digits, ReadTextSmallest);
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, shown, std::chars_format::general, digits);
        return std::string(buffer, result.ptr);
    };
    if (!std::isfinite(shown))
        return spell(6);
    // 1234.5678 from 4 digits gives "1235", "1234.6", "1234.57", "1234.568" and then "1234.5678",
    // which matches. A stored 0 has no tolerance and needs an exact match. The 17-digit spelling
    // is returned untested, so a toStored that never matches still ends the search.
    for (int digits = std::clamp(leastDigits, 1, MostDigits); digits < MostDigits; ++digits) {
        const std::string text = spell(digits);
        double read = 0.0;
        if (ParseNumber(text, read) && std::fabs(toStored(read) - stored) <= RoundTripTolerance * std::fabs(stored))
            return text;
    }
    return spell(MostDigits);
}

std::string RoundTripText(double value, int leastDigits)
{
    return RoundTripText(value, value, [](double shown) { return shown; }, leastDigits);
}

} // namespace corvane
