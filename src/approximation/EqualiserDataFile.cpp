/*
 * Turns a text file of number pairs into equaliser points in base units. Each line is split by a
 * small scanner that consumes its input from the front, then checked against the point before it.
 * The first bad line ends the read with a refusal and no points, so a caller never receives part
 * of a file.
 */
#include "approximation/EqualiserDataFile.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <string_view>

#include "design/TextFormat.h"
#include "approximation/Equaliser.h"

namespace corvane {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view SkipBlanks(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    return text.substr(i);
}

// Reads one finite number at the start of `text` (C locale); advances past it.
bool TakeNumber(std::string_view& text, double& value)
{
    text = SkipBlanks(text);
    // std::from_chars does not accept a leading plus sign, so it is dropped first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || !std::isfinite(value))
        return false;
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    // A number must end at a blank or the end of the line: "1,5" stops at the comma and is
    // refused.
    return text.empty() || IsBlank(text.front());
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
    // In binary mode a carriage return may stay at the line's end, where it counts as a blank.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Refuse("Can not open requested file!");
    EqDataFileResult result;
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        ++number;
        std::string_view rest = line;
        if (SkipBlanks(rest).empty())
            continue;
        double f = 0.0, v = 0.0;
        if (!TakeNumber(rest, f) || !TakeNumber(rest, v) || !SkipBlanks(rest).empty())
            return Refuse(FormatText("Line %d of the data file is not two numbers: \"%s\"", number, Shown(line).c_str()));
        const double hz = f * frequencyFactor;
        // The comparisons are negated so that a NaN would fail too; a repeated frequency is
        // refused like a falling one.
        if (!(hz > 0.0) || (!result.points.empty() && !(hz > result.points.back().frequency)))
            return Refuse(FormatText("Line %d of the data file: frequencies must be above 0 and rise: \"%s\"", number,
                                     Shown(line).c_str()));
        // Tested before the append, so a file of exactly EqMaxPoints points is still accepted.
        if (static_cast<int>(result.points.size()) == EqMaxPoints)
            return Refuse(FormatText("The data file holds more than %d points", EqMaxPoints));
        // With a factor of 1e9, a typed 5 is stored as 5e-9 s.
        result.points.push_back({hz, timeFactor != 0.0 ? v / timeFactor : v});
    }
    if (result.points.size() < 2)
        return Refuse("The data file holds fewer than 2 points");
    return result;
}

} // namespace corvane
