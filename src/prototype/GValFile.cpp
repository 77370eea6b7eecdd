#include "prototype/GValFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "design/FileWrite.h"
#include "design/LimitText.h"
#include "design/RefusalField.h"
#include "design/TextFormat.h"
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

// Reads up to the first line that is exactly `section`; false when there is none.
bool SeekSection(std::istream& in, std::string_view section)
{
    if (section.empty())
        return false;
    std::string line;
    while (ReadLine(in, line))
        if (line == section)
            return true;
    return false;
}

// The rows of the first block of `order` in the section: the search ends at the end of
// the section (order lines) or of the block (rows). Nothing when the section holds no
// such block.
std::optional<std::vector<std::string>> OrderBlock(std::istream& in, std::string_view section, int order)
{
    if (!SeekSection(in, section))
        return std::nullopt;
    const std::string orderLine = std::to_string(order);
    std::string line;
    bool found = false;
    while (!found && ReadLine(in, line)) {
        if (line == orderLine)
            found = true;
        else if (IsSectionHeading(line))
            return std::nullopt;
    }
    if (!found)
        return std::nullopt;
    std::vector<std::string> rows;
    while (ReadLine(in, line) && IsRow(line))
        rows.push_back(line);
    return rows;
}

// The row for the key among a block's rows; key 0 takes the first.
std::optional<std::string> FindRow(const std::vector<std::string>& rows, double key)
{
    for (const std::string& row : rows)
        if (key == 0.0 || std::fabs(ParseField(RowFields(row).front()) - key) < KeyTolerance)
            return row;
    return std::nullopt;
}

bool HoldsKey(const std::vector<std::string>& rows, double key) { return FindRow(rows, key).has_value(); }

// The termination ratio nearest `typed` (by their ratio) whose key has a row in the
// block, printed so that the printed ratio itself finds it; empty when none does.
std::string NearestHeldRatio(const std::vector<std::string>& rows, int order, double typed)
{
    const auto held = [&](double ratio) { return ratio > 0.0 && HoldsKey(rows, GValKey(ratio, order)); };
    std::string nearest;
    double nearestDistance = HUGE_VAL;
    const double from = typed > 0.0 ? typed : 1.0;
    for (const std::string& row : rows) {
        const double key = ParseField(RowFields(row).front());
        if (!(key > 0.0))
            continue;
        // A key is a ratio cut to tenths at most 1, or its reciprocal for even orders;
        // either end of the ratio, r or 1/r, finds it.
        const double r = order % 2 == 0 ? 1.0 / key : key;
        for (const double ratio : {r, 1.0 / r}) {
            const std::string text = LimitText(ratio, ratio <= 1.0 ? Allowed::AtLeast : Allowed::AtMost, held, 3);
            const double shown = std::strtod(text.c_str(), nullptr);
            const double distance = std::fabs(std::log(shown / from));
            if (held(shown) && distance < nearestDistance) {
                nearest = text;
                nearestDistance = distance;
            }
        }
    }
    return nearest;
}

} // namespace

std::optional<std::pair<int, int>> GValOrderSpan(int transferType)
{
    const std::filesystem::path path = std::filesystem::path(HomeDir) / GValFileName;
    const std::optional<std::string> text = filetext::ReadWholeFile(path.string());
    if (!text || filetext::OverFileLimit(*text))
        return std::nullopt;
    std::istringstream file(*text);
    if (!SeekSection(file, GValSection(transferType)))
        return std::nullopt;
    std::optional<std::pair<int, int>> span;
    std::string line;
    int order = 0;
    while (ReadLine(file, line) && !IsSectionHeading(line)) {
        if (!line.empty() && !IsRow(line)) {
            order = static_cast<int>(ParseField(line));
        } else if (IsRow(line) && order >= MinPrototypeOrder && order <= MaxGValOrder) {
            span = span ? std::pair{std::min(span->first, order), std::max(span->second, order)}
                        : std::pair{order, order};
        }
    }
    return span;
}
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
    const std::optional<std::vector<std::string>> block = OrderBlock(file, GValSection(spec.TransferType), n);
    const std::optional<std::string> row = block ? FindRow(*block, key) : std::nullopt;
    if (!row) {
        // The order is held but not this termination: the ratio moves it.
        if (const std::string nearest = block ? NearestHeldRatio(*block, n, spec.TerminationRatio) : std::string();
            !nearest.empty()) {
            ShowSystemMessage(FormatText(GValNearestRatioMessage, GValNoEntryMessage, nearest.c_str()));
            return RefusedAtRatio;
        }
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
