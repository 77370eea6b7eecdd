#include "prototype/GValFile.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "design/FileWrite.h"
#include "design/RefusalField.h"
#include "design/forms/Helpers.h"
#include "prototype/Prototype.h"
#include "platform/Ui.h"

namespace corvane {

namespace {

constexpr size_t MaxLineLength = 254;
constexpr size_t MaxFieldLength = 79;
constexpr double KeyTolerance = 0.01;

// Reads one line (LF or CR LF) keeping at most MaxLineLength characters; the rest of
// a longer line is skipped. False at the end of the file.
bool ReadLine(std::istream& in, std::string& line)
{
    line.clear();
    char c = 0;
    bool any = false;
    while (in.get(c)) {
        any = true;
        if (c == '\n')
            break;
        if (line.size() < MaxLineLength)
            line.push_back(c);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return any;
}

// Number at the start of a field (leading blanks skipped); reading stops at the
// first character that cannot belong to it. Nothing readable gives 0.
double ParseField(std::string_view field)
{
    if (field.size() > MaxFieldLength)
        field = field.substr(0, MaxFieldLength);
    while (!field.empty() && (field.front() == ' ' || field.front() == '+'))
        field.remove_prefix(1);
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    (void)ptr;
    return ec == std::errc() ? value : 0.0;
}

// The fields of a row: the text after the leading tab, split at tabs.
std::vector<std::string_view> RowFields(std::string_view row)
{
    std::vector<std::string_view> fields;
    row.remove_prefix(1);
    while (true) {
        const size_t tab = row.find('\t');
        fields.push_back(row.substr(0, tab));
        if (tab == std::string_view::npos)
            break;
        row.remove_prefix(tab + 1);
    }
    return fields;
}

bool IsRow(const std::string& line) { return !line.empty() && line.front() == '\t'; }

bool IsSectionHeading(const std::string& line)
{
    for (int type = TransferBessel; type <= TransferGauss12; ++type)
        if (line == GValSection(type))
            return true;
    return false;
}

// Finds the row for the key in the block of the order in the section; the search
// ends at the end of the section (order lines) or of the block (rows).
std::optional<std::string> FindRow(std::istream& in, std::string_view section, int order, double key)
{
    if (section.empty())
        return std::nullopt;
    std::string line;
    bool found = false;
    while (!found && ReadLine(in, line))
        found = line == section;
    if (!found)
        return std::nullopt;

    const std::string orderLine = std::to_string(order);
    found = false;
    while (!found && ReadLine(in, line)) {
        if (line == orderLine)
            found = true;
        else if (IsSectionHeading(line))
            return std::nullopt;
    }
    if (!found)
        return std::nullopt;

    while (ReadLine(in, line) && IsRow(line)) {
        if (key == 0.0)
            return line;
        if (std::fabs(ParseField(RowFields(line).front()) - key) < KeyTolerance)
            return line;
    }
    return std::nullopt;
}

} // namespace

std::string_view GValSection(int transferType)
{
    switch (transferType) {
    case TransferBessel: return "BESSEL";
    case TransferGauss6: return "Gauss_6";
    case TransferGauss12: return "Gauss_12";
    default: return {};
    }
}

double GValKey(double ratio, int order)
{
    double r = ratio > 1.0 ? 1.0 / ratio : ratio;
    // Tenths below the ratio; the small margin keeps whole tenths such as 0.3 whole.
    r = std::floor(r * 10.0 + 1e-9) / 10.0;
    if (order % 2 == 0)
        r = r > 0.0 ? 1.0 / r : std::numeric_limits<double>::infinity();
    return std::isinf(r) ? r : TruncateTo4Decimals(r);
}

int ReadGValFile()
{
    SPECDAT& spec = *SpecBlock;
    const int n = spec.Order;
    const double key = GValKey(spec.TerminationRatio, n);
    ClearPrototype(spec);

    if (n > MaxGValOrder) {
        ShowSystemMessage(GValMaxPolesMessage);
        return 1;
    }
    if (n < MinPrototypeOrder) {
        ShowSystemMessage(PrototypeOrderMessage);
        return 1;
    }
    if (std::isinf(key)) {
        ShowSystemMessage(GValEvenSingleMessage);
        return RefusedAtRatio;
    }

    const std::filesystem::path path = std::filesystem::path(HomeDir) / GValFileName;
    const std::optional<std::string> text = filetext::ReadWholeFile(path.string());
    if (!text) {
        ShowSystemMessage(GValNoFileMessage);
        return 1;
    }
    if (filetext::OverFileLimit(*text)) {
        ShowSystemMessage(std::string(GValFileName) + " is larger than " + filetext::FileLimitText() +
                          " and was not read");
        return 1;
    }
    std::istringstream file(*text);
    const std::optional<std::string> row = FindRow(file, GValSection(spec.TransferType), n, key);
    if (!row) {
        ShowSystemMessage(GValNoEntryMessage);
        return 1;
    }

    // A damaged row (a value missing, unreadable, not positive or beyond the doubles)
    // is no entry: the prototype stays cleared rather than holding infinities.
    const std::vector<std::string_view> fields = RowFields(*row);
    SPECDAT read = spec;
    read.GValue[0] = 1.0;
    for (int i = 0; i <= n; ++i) {
        const double g = static_cast<size_t>(i) < fields.size() ? ParseField(fields[static_cast<size_t>(i)]) : 0.0;
        if (!(g > 0.0 && std::isfinite(g))) {
            ShowSystemMessage(GValNoEntryMessage);
            return 1;
        }
        read.GValue[n + 1 - i] = g;
    }
    const int result = ComputeKQValues(read, n);
    for (int i = 0; i <= n; ++i)
        if (!std::isfinite(read.KQValue[i]))
            return 1;
    spec = read;
    return result;
}

} // namespace corvane
