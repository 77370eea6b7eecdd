/*
 * Fills a printf-style format from a list of typed arguments, one conversion at a time.
 * ListingText copies plain characters and hands each conversion to ReadSpec, whose Spec then tells
 * Converted how to write the next argument. %g goes through SignificantText and Padded; the others
 * go to FormatText with their own conversion text.
 */
#include "power/ListingLine.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "design/TextFormat.h"

namespace corvane {
namespace {

struct Spec {
    std::string text; // the whole conversion, "%-8.6g"
    bool left = false;
    int width = 0;
    // -1 means the format gave no precision, which differs from "%.g", read as 0.
    int precision = -1;
    char conversion = 0;
};

// The conversion starting at format[at] (a '%'); `at` moves past it.
Spec ReadSpec(const char* format, size_t& at)
{
    // For "%-8.6g" this yields left = true, width 8, precision 6 and conversion 'g'. At the end of
    // the string `at` stays on the terminator, so the caller's loop still stops.
    Spec s;
    const size_t start = at++;
    while (format[at] == '-' || format[at] == '+' || format[at] == ' ' || format[at] == '0' || format[at] == '#')
        s.left = s.left || format[at++] == '-';
    while (std::isdigit(static_cast<unsigned char>(format[at])))
        s.width = s.width * 10 + (format[at++] - '0');
    if (format[at] == '.') {
        s.precision = 0;
        ++at;
        while (std::isdigit(static_cast<unsigned char>(format[at])))
            s.precision = s.precision * 10 + (format[at++] - '0');
    }
    s.conversion = format[at] != '\0' ? format[at++] : '\0';
    s.text.assign(format + start, at - start);
    return s;
}

std::string Padded(std::string text, const Spec& s)
{
    if (static_cast<int>(text.size()) >= s.width)
        return text;
    // The size check above keeps this subtraction from wrapping; text wider than the field is
    // never cut.
    const std::string pad(static_cast<size_t>(s.width) - text.size(), ' ');
    return s.left ? text + pad : pad + text;
}

#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wformat-nonliteral"
#else
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
std::string Converted(const Spec& s, const ListingArg& arg)
{
    if (s.conversion == 'g') {
        const double v = std::holds_alternative<double>(arg) ? std::get<double>(arg) : 0.0;
        // As in printf, a missing precision means 6 digits and a precision of 0 counts as 1.
        const int digits = s.precision < 0 ? 6 : std::max(s.precision, 1);
        return Padded(SignificantText(v, digits, ReadTextSmallest), s);
    }
    if (const auto* d = std::get_if<double>(&arg))
        return FormatText(s.text.c_str(), *d);
    if (const auto* n = std::get_if<long long>(&arg)) {
        // The argument is a long long, so "%-3d" must become "%-3lld"; %c takes an int and keeps
        // its text.
        const std::string spec = s.text.substr(0, s.text.size() - 1) + "ll" + s.conversion;
        return s.conversion == 'c' ? FormatText(s.text.c_str(), static_cast<int>(*n)) : FormatText(spec.c_str(), *n);
    }
    const char* text = std::get<const char*>(arg);
    return FormatText(s.text.c_str(), text != nullptr ? text : "");
}
#ifdef __clang__
#pragma clang diagnostic pop
#else
#pragma GCC diagnostic pop
#endif

} // namespace

std::string ListingText(const char* format, const std::vector<ListingArg>& args)
{
    std::string out;
    size_t next = 0;
    for (size_t at = 0; format[at] != '\0';) {
        if (format[at] != '%') {
            out += format[at++];
        } else if (format[at + 1] == '%') {
            out += '%';
            at += 2;
        } else {
            const Spec spec = ReadSpec(format, at);
            // A conversion left without an argument is written out as it stands; surplus arguments
            // are ignored.
            out += next < args.size() ? Converted(spec, args[next++]) : spec.text;
        }
    }
    return out;
}

} // namespace corvane
