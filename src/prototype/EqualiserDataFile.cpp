#include "prototype/EqualiserDataFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <optional>
#include <utility>
#include <string_view>

#include "design/FileWrite.h"
#include "design/TextFormat.h"
#include "prototype/Equaliser.h"

namespace corvane {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view SkipBlanks(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    return text.substr(i);
}

// The next white-space-separated word of `text`; advances past it.
std::string_view TakeWord(std::string_view& text)
{
    text = SkipBlanks(text);
    size_t n = 0;
    while (n < text.size() && !IsBlank(text[n])) ++n;
    const std::string_view word = text.substr(0, n);
    text.remove_prefix(n);
    return word;
}

// For a number outside the range of the doubles: true when it lies beyond the largest
// (its leading digit's decimal exponent is positive), false when below the smallest.
bool BeyondTheDoubles(std::string_view word)
{
    const size_t e = std::min(word.find_first_of("eE"), word.size());
    long long exponent = 0;
    if (e < word.size()) {
        std::string_view digits = word.substr(e + 1);
        const bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '+' || negative))
            digits.remove_prefix(1);
        // Far beyond any digit string a line can hold either way; no overflow below.
        constexpr long long Far = 1'000'000'000'000'000;
        if (std::from_chars(digits.data(), digits.data() + digits.size(), exponent).ec != std::errc())
            exponent = Far;
        exponent = std::min(exponent, Far);
        if (negative)
            exponent = -exponent;
    }
    const std::string_view mantissa = word.substr(0, e);
    const long long point = static_cast<long long>(std::min(mantissa.find('.'), mantissa.size()));
    const long long first = static_cast<long long>(mantissa.find_first_of("123456789"));
    return exponent + (first < point ? point - first - 1 : point - first) > 0;
}

// A word that is a number as a whole (C locale). One beyond the doubles reads as
// infinite, so that it is refused rather than skipped; one below them as 0.
bool WordIsNumber(std::string_view word, double& value)
{
    if (!word.empty() && word.front() == '+')
        word.remove_prefix(1);
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || end != word.data() + word.size())
        return false;
    if (error == std::errc::result_out_of_range)
        value = std::copysign(BeyondTheDoubles(word) ? HUGE_VAL : 0.0, word.front() == '-' ? -1.0 : 1.0);
    else if (error != std::errc())
        return false;
    return true;
}

// The first two words of the line as numbers, or nullopt when they are not both
// numbers (a header, a comment, a decimal comma): such a line is no point.
std::optional<std::pair<double, double>> LeadingPair(std::string_view line)
{
    double first = 0.0, second = 0.0;
    if (!WordIsNumber(TakeWord(line), first) || !WordIsNumber(TakeWord(line), second))
        return std::nullopt;
    return std::pair{first, second};
}

// The line as the message shows it: printable characters only, at most 40.
std::string Shown(std::string_view line)
{
    std::string text;
    for (char c : line.substr(0, 40)) text += (c >= 0x20 && c < 0x7f) ? c : '?';
    return text;
}

EqDataFileResult Refuse(std::string why) { return {{}, std::move(why)}; }

} // namespace

EqDataFileResult ReadEqualiserDataFile(const std::string& path, double frequencyFactor, double timeFactor)
{
    const std::optional<std::string> text = filetext::ReadWholeFile(path);
    if (!text)
        return Refuse("Can not open requested file!");
    if (filetext::OverFileLimit(*text))
        return Refuse("The data file is larger than " + filetext::FileLimitText());
    std::istringstream file(*text);
    EqDataFileResult result;
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        ++number;
        const auto pair = LeadingPair(line);
        if (!pair)
            continue;
        const double hz = pair->first * frequencyFactor;
        const double value = timeFactor != 0.0 ? pair->second / timeFactor : pair->second;
        if (!std::isfinite(hz) || !std::isfinite(value))
            return Refuse(FormatText("Line %d of the data file holds a number that is not finite: \"%s\"", number,
                                     Shown(line).c_str()));
        if (!(hz > 0.0) || (!result.points.empty() && !(hz > result.points.back().frequency)))
            return Refuse(FormatText("Line %d of the data file: frequencies must be above 0 and rise: \"%s\"", number,
                                     Shown(line).c_str()));
        if (static_cast<int>(result.points.size()) == EqMaxPoints)
            return Refuse(FormatText("The data file holds more than %d points", EqMaxPoints));
        result.points.push_back({hz, value});
    }
    if (result.points.size() < 2)
        return Refuse("The data file holds fewer than 2 points");
    return result;
}

} // namespace corvane
