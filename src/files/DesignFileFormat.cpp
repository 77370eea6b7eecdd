/*
 * Formats values into text and scans them back, by way of std::to_chars and std::from_chars.
 * FileWriter gathers the text in memory and remembers the first number the reader would refuse,
 * which Result then reports instead of the text. FileReader cuts a text into lines and hands each
 * to a LineScanner, which consumes it from the left. Both throw DesignFileFault with a line
 * number, so one catch can refuse a whole file. They hold views into the caller's text, which must
 * outlive them.
 */
#include "files/DesignFileFormat.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <unistd.h>

namespace corvane::filetext {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// to_chars with a precision formats as printf does in the C locale; without one it
// gives the shortest text that reads back to the same double.
template <typename... Args>
std::string_view Format(std::array<char, 400>& buffer, Args... args)
{
    // The longest case is the largest double in fixed form: a sign, 309 digits, a point and 6
    // decimals make 317 characters. A buffer too small would give an empty view. The view points
    // into the caller's buffer.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), args...);
    return {buffer.data(), result.ec == std::errc() ? static_cast<size_t>(result.ptr - buffer.data()) : 0};
}

// The spellings another C runtime gives infinities and NaNs ("1.#INF", "-1.#IND").
std::optional<double> ParseForeignSpecial(std::string_view& text)
{
    // `text` moves forward only on success, so after a nullopt Number can parse the same
    // characters again.
    const bool negative = !text.empty() && text.front() == '-';
    std::string_view t = negative ? text.substr(1) : text;
    if (t.substr(0, 3) != "1.#")
        return std::nullopt;
    t.remove_prefix(3);
    double value = 0;
    if (t.substr(0, 3) == "INF")
        value = std::numeric_limits<double>::infinity();
    else if (t.substr(0, 4) == "QNAN" || t.substr(0, 4) == "SNAN" || t.substr(0, 3) == "IND")
        value = std::numeric_limits<double>::quiet_NaN();
    else
        return std::nullopt;
    // Takes the rest of the token, such as the zeros of "1.#INF00", so that CheckNumberEnd finds a
    // separator next.
    while (!t.empty() && (std::isalpha(static_cast<unsigned char>(t.front())) || std::isdigit(static_cast<unsigned char>(t.front()))))
        t.remove_prefix(1);
    text = t;
    return negative ? -value : value;
}

} // namespace

DesignFileFault::DesignFileFault(int lineNumber, const std::string& reason)
    : std::runtime_error(reason), line(lineNumber)
{
}

FileWriter& FileWriter::operator<<(I v)
{
    std::array<char, 400> buffer;
    text_ += Format(buffer, v.value);
    return *this;
}

// The format's own text where it reads back to the same double, else the shortest
// text that does ("%f" keeps nothing of 4e-7, "%g" six digits of a computed part).
template <typename... Args>
std::string_view ExactText(std::array<char, 400>& buffer, double value, Args... format)
{
    // With six decimals 0.1234567 becomes "0.123457", which reads back as another double, so the
    // shortest text "0.1234567" is used; 0.5 keeps its "0.500000". The sign is compared separately
    // because -0.0 equals 0.0.
    const std::string_view text = Format(buffer, value, format...);
    double back = 0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), back);
    if (!std::isfinite(value) || (read.ec == std::errc() && back == value && std::signbit(back) == std::signbit(value)))
        return text;
    return Format(buffer, value);
}

FileWriter& FileWriter::operator<<(F v)
{
    CheckReadable(v.value, v.isQuality, v.field, v.index);
    std::array<char, 400> buffer;
    text_ += ExactText(buffer, v.value, std::chars_format::fixed, 6);
    return *this;
}

FileWriter& FileWriter::operator<<(G v)
{
    CheckReadable(v.value, v.isQuality, v.field, v.index);
    std::array<char, 400> buffer;
    text_ += ExactText(buffer, v.value, std::chars_format::general, 6);
    return *this;
}

// What LineScanner::Real and Quality take back.
void FileWriter::CheckReadable(double value, bool isQuality, const char* field, int index)
{
    // Only the first refused value is recorded. Writing goes on regardless, and Result gives the
    // verdict at the end.
    const bool readable = std::isfinite(value) || (isQuality && value == std::numeric_limits<double>::infinity());
    if (readable || !unreadable_.empty())
        return;
    if (field == nullptr) {
        unreadable_ = "line " + std::to_string(1 + std::count(text_.begin(), text_.end(), '\n'));
        return;
    }
    unreadable_ = field;
    if (index >= 0)
        unreadable_ += "[" + std::to_string(index) + "]";
}

// Text() skips this verdict, so a writer that was given F or G values should be read through
// Result.
std::optional<std::string> FileWriter::Result(std::string* unreadable) const
{
    if (unreadable_.empty())
        return text_;
    if (unreadable != nullptr)
        *unreadable = unreadable_;
    return std::nullopt;
}

FileWriter& FileWriter::operator<<(Padded5 v)
{
    text_ += v.text;
    // A text of two characters gets three blanks; one longer than five is kept whole, as "%-5s"
    // does.
    for (size_t n = v.text.size(); n < 5; ++n)
        text_ += ' ';
    return *this;
}

FileWriter& FileWriter::operator<<(char c)
{
    text_ += c;
    return *this;
}

FileWriter& FileWriter::operator<<(std::string_view s)
{
    text_ += s;
    return *this;
}

void LineScanner::Fail(const std::string& reason) const { throw DesignFileFault(line_, reason); }

void LineScanner::SkipBlanks()
{
    while (!rest_.empty() && IsBlank(rest_.front()))
        rest_.remove_prefix(1);
}

// from_chars stops without complaint at the first character it cannot use. This check turns the
// rest of "12abc", or of "3.5" read as a whole number, into a fault.
void LineScanner::CheckNumberEnd()
{
    if (!rest_.empty() && !IsBlank(rest_.front()) && rest_.front() != ',')
        Fail("not a number");
}

// Serves Int and Long. Blanks and a plus sign are removed first because from_chars accepts neither
// in front of a number, while scanf does.
template <typename Integer>
Integer LineScanner::Whole()
{
    SkipBlanks();
    if (rest_.empty())
        Fail("value missing");
    if (rest_.front() == '+')
        rest_.remove_prefix(1);
    Integer value = 0;
    const auto result = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        Fail("number out of range");
    if (result.ec != std::errc())
        Fail("not a whole number");
    rest_.remove_prefix(static_cast<size_t>(result.ptr - rest_.data()));
    CheckNumberEnd();
    return value;
}

int32_t LineScanner::Int() { return Whole<int32_t>(); }

int64_t LineScanner::Long() { return Whole<int64_t>(); }

double LineScanner::Number()
{
    SkipBlanks();
    if (rest_.empty())
        Fail("value missing");
    if (rest_.front() == '+')
        rest_.remove_prefix(1);
    // Tried before from_chars, which would read "1.#INF" as 1 and stop before the '#'.
    if (const auto special = ParseForeignSpecial(rest_)) {
        CheckNumberEnd();
        return *special;
    }
    double value = 0;
    const auto result = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        Fail("number out of range");
    if (result.ec != std::errc())
        Fail("not a number");
    rest_.remove_prefix(static_cast<size_t>(result.ptr - rest_.data()));
    CheckNumberEnd();
    return value;
}

double LineScanner::Real()
{
    const double value = Number();
    // from_chars also accepts "inf" and "nan", so a successful parse does not yet mean a finite
    // number.
    if (!std::isfinite(value))
        Fail("number out of range");
    return value;
}

double LineScanner::Quality()
{
    const double value = Number();
    if (std::isnan(value) || value == -std::numeric_limits<double>::infinity())
        Fail("number out of range");
    return value;
}

// Does not look at what follows: "AB" gives 'A' and leaves 'B' for the next call.
char LineScanner::NextChar()
{
    SkipBlanks();
    if (rest_.empty())
        Fail("value missing");
    const char c = rest_.front();
    rest_.remove_prefix(1);
    return c;
}

void LineScanner::Expect(char separator)
{
    SkipBlanks();
    if (rest_.empty() || rest_.front() != separator)
        Fail(std::string("'") + separator + "' expected");
    rest_.remove_prefix(1);
}

// Only a blank or a tab ends the word, so a comma stays part of it.
std::string LineScanner::Word()
{
    SkipBlanks();
    size_t n = 0;
    while (n < rest_.size() && !IsBlank(rest_[n]))
        ++n;
    if (n == 0)
        Fail("value missing");
    std::string word(rest_.substr(0, n));
    rest_.remove_prefix(n);
    return word;
}

bool LineScanner::AtEnd()
{
    SkipBlanks();
    return rest_.empty();
}

void LineScanner::End()
{
    if (!AtEnd())
        Fail("unexpected text after the values");
}

void FileReader::Fail(const std::string& reason) const { throw DesignFileFault(line_, reason); }

// A last line without a line end is still returned, and a final line end does not add an empty
// line: "a\n" holds one line. Reading past the end reports the number after the last line.
LineScanner FileReader::NextLine()
{
    if (rest_.empty()) {
        ++line_;
        Fail("file ends early");
    }
    const size_t end = rest_.find('\n');
    std::string_view line = rest_.substr(0, end);
    rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return LineScanner(line, ++line_);
}

int32_t FileReader::IntLine()
{
    LineScanner line = NextLine();
    const int32_t value = line.Int();
    line.End();
    return value;
}

double FileReader::RealLine()
{
    LineScanner line = NextLine();
    const double value = line.Real();
    line.End();
    return value;
}

double FileReader::QualityLine()
{
    LineScanner line = NextLine();
    const double value = line.Quality();
    line.End();
    return value;
}

char FileReader::FirstCharLine()
{
    const LineScanner line = NextLine();
    // A carriage return is no letter: written back it would end the line and read as none.
    const std::string_view text = line.Whole();
    // Leading blanks count as characters here, unlike in NextChar, so a line starting with a blank
    // gives that blank.
    const size_t first = text.find_first_not_of('\r');
    return first == std::string_view::npos ? '\0' : text[first];
}

std::string FileReader::TextLine() { return std::string(NextLine().Whole()); }

// NextLine has already advanced the line number, so the fault names the line that holds the
// surplus text.
void FileReader::ExpectEnd()
{
    while (!rest_.empty()) {
        LineScanner line = NextLine();
        if (!line.AtEnd())
            Fail("unexpected data after the last line");
    }
}

bool FileReader::AtEnd() const
{
    // Looks ahead on a copy, so the reader's own position and line number stay put.
    FileReader rest = *this;
    while (!rest.rest_.empty()) {
        if (!rest.NextLine().AtEnd())
            return false;
    }
    return true;
}

// The fault names the line NextLine last handed out, so call this before reading the next one.
void Require(bool condition, const FileReader& in, const std::string& reason)
{
    if (!condition)
        in.Fail(reason);
}

std::string DamagedFileMessage(std::string_view kind, std::string_view path, const DesignFileFault& fault)
{
    return std::string(kind) + " file not read! " + std::string(path) + " line " + std::to_string(fault.line) +
           ": " + fault.what();
}

} // namespace corvane::filetext
