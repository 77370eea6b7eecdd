#include "circuit/Touchstone.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

namespace corvane {
namespace {

constexpr double Pi = 3.141592654;
constexpr double TwoPi = 6.283185308;

// ---------- writing ----------

// printf "%g" and "%f" in the C locale, whatever the process locale.
void AppendNumber(std::string& out, double value, std::chars_format format)
{
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, 6);
    out.append(buffer.data(), result.ptr);
}

void AppendG(std::string& out, double value) { AppendNumber(out, value, std::chars_format::general); }

void AppendPair(std::string& out, const Complex& value)
{
    out += ' ';
    AppendG(out, value.real());
    out += ' ';
    AppendG(out, value.imag());
}

std::string OptionLine(const TouchstoneOptions& options)
{
    std::string line = "# ";
    if (options.frequencyUnit.size() < 3)
        line.append(3 - options.frequencyUnit.size(), ' ');
    line += options.frequencyUnit;
    line += "  S  RI  R  ";
    AppendNumber(line, options.referenceImpedance, std::chars_format::fixed);
    return line;
}

void AppendTwoPortPoint(std::string& out, const SweepPoint& point, double frequency)
{
    AppendG(out, frequency);
    for (const auto& [i, j] : {std::pair{1, 1}, {2, 1}, {1, 2}, {2, 2}})
        AppendPair(out, TouchstoneElement(point, i, j));
    out += '\n';
}

// One row per port, led on its first line by the frequency on row 1 only; a line
// holds at most four pairs.
void AppendMultiPortPoint(std::string& out, const SweepPoint& point, double frequency, int ports)
{
    for (int i = 1; i <= ports; ++i) {
        if (i == 1)
            AppendG(out, frequency);
        for (int j = 1; j <= ports; ++j) {
            AppendPair(out, TouchstoneElement(point, i, j));
            if (j % 4 == 0)
                out += '\n';
        }
        if (ports % 4 != 0)
            out += '\n';
    }
}

// ---------- reading ----------

enum class DataFormat { MagnitudeAngle, DecibelAngle, RealImaginary };

struct ParseState {
    TouchstoneData data;
    DataFormat format = DataFormat::MagnitudeAngle;
    int row = 1;              // row of the point being read (N-port files)
    SweepPoint pending;       // the point being read
    bool noiseBlock = false;  // two-port noise data: skipped
};

std::string LineMessage(int lineNumber, std::string_view text)
{
    return "S Parameter File line " + std::to_string(lineNumber) + ": " + std::string(text) + "! ";
}

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::vector<std::string_view> SplitFields(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r\v\f";
    std::vector<std::string_view> fields;
    size_t pos = text.find_first_not_of(blanks);
    while (pos != std::string_view::npos) {
        const size_t end = text.find_first_of(blanks, pos);
        fields.push_back(text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        pos = text.find_first_not_of(blanks, end);
    }
    return fields;
}

// A whole field as a finite number; "+1.5" and "1e9" and ".5" are numbers, "1.5x" is not.
std::optional<double> ParseNumber(std::string_view field)
{
    if (field.size() > 1 && field[0] == '+' && field[1] != '-')
        field.remove_prefix(1);
    double value = 0;
    const auto result = std::from_chars(field.data(), field.data() + field.size(), value);
    if (result.ec != std::errc() || result.ptr != field.data() + field.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> UnitFactor(std::string_view lowerWord)
{
    if (lowerWord == "hz")
        return 1.0;
    if (lowerWord == "khz")
        return 1e3;
    if (lowerWord == "mhz")
        return 1e6;
    if (lowerWord == "ghz")
        return 1e9;
    if (lowerWord == "rad") // angular frequency
        return 1.0 / TwoPi;
    return std::nullopt;
}

// "# unit param format R z" with its fields in any order, each optional; a field
// not given keeps the setting in force. An unknown first word names the unit
// without changing its size.
bool ApplyOptionLine(std::string_view text, ParseState& state)
{
    const auto fields = SplitFields(text);
    auto& options = state.data.options;
    for (size_t k = 0; k < fields.size(); ++k) {
        const std::string word = Lower(fields[k]);
        if (const auto factor = UnitFactor(word)) {
            options.frequencyUnit = std::string(fields[k]);
            options.frequencyFactor = *factor;
        } else if (word == "ma") {
            state.format = DataFormat::MagnitudeAngle;
        } else if (word == "db") {
            state.format = DataFormat::DecibelAngle;
        } else if (word == "ri") {
            state.format = DataFormat::RealImaginary;
        } else if (word == "r") {
            const auto impedance = k + 1 < fields.size() ? ParseNumber(fields[k + 1]) : std::nullopt;
            if (!impedance)
                return false;
            options.referenceImpedance = *impedance;
            ++k;
        } else if (word == "s" || word == "y" || word == "z" || word == "h" || word == "g") {
            // every file is taken as S-parameters
        } else if (k == 0) {
            options.frequencyUnit = std::string(fields[k].substr(0, 4));
        }
    }
    return true;
}

Complex ToComplex(double a, double b, DataFormat format)
{
    switch (format) {
    case DataFormat::RealImaginary: return {a, b};
    case DataFormat::DecibelAngle: a = std::pow(10.0, 0.05 * a); [[fallthrough]];
    case DataFormat::MagnitudeAngle: break;
    }
    const double radians = b * Pi / 180;
    return {a * std::cos(radians), a * std::sin(radians)};
}

// A two-port point is one line: f S11 S21 S12 S22. Larger points take one line per
// row, the first led by the frequency.
int NumbersExpected(int ports, int row) { return ports == 2 ? 9 : 2 * ports + (row == 1 ? 1 : 0); }

bool PointComplete(const ParseState& state) { return state.data.ports == 2 || state.row == state.data.ports; }

void StoreRow(const std::vector<double>& numbers, ParseState& state)
{
    size_t n = 0;
    if (state.row == 1)
        state.pending.Frequency = numbers[n++] * state.data.options.frequencyFactor;
    auto storePair = [&](int i, int j) {
        TouchstoneElement(state.pending, i, j) = ToComplex(numbers[n], numbers[n + 1], state.format);
        n += 2;
    };
    if (state.data.ports == 2) {
        for (const auto& [i, j] : {std::pair{1, 1}, {2, 1}, {1, 2}, {2, 2}})
            storePair(i, j);
        return;
    }
    for (int j = 1; j <= state.data.ports; ++j)
        storePair(state.row, j);
}

// A two-port file may carry noise parameters after the S data; their block starts
// with a frequency that is not above the last S-parameter frequency.
bool StartsNoiseBlock(const std::vector<std::string_view>& fields, const ParseState& state)
{
    if (state.data.ports != 2 || state.data.points.empty() || fields.empty())
        return false;
    const auto frequency = ParseNumber(fields[0]);
    return frequency && *frequency * state.data.options.frequencyFactor <= state.data.points.back().Frequency;
}

// Returns the message for a refused line, or an empty text.
std::string ApplyDataLine(std::string_view text, int lineNumber, ParseState& state)
{
    const auto fields = SplitFields(text);
    if (state.noiseBlock || StartsNoiseBlock(fields, state)) {
        state.noiseBlock = true;
        return {};
    }
    if (state.row == 1 && state.data.points.size() >= static_cast<size_t>(MaxSweepPoints))
        return "File contains too many frequencies!";
    const int expected = NumbersExpected(state.data.ports, state.row);
    if (static_cast<int>(fields.size()) != expected)
        return LineMessage(lineNumber, "needs " + std::to_string(expected) + " numbers, found " +
                                           std::to_string(fields.size()));
    std::vector<double> numbers;
    numbers.reserve(fields.size());
    for (const auto field : fields) {
        const auto value = ParseNumber(field);
        if (!value)
            return LineMessage(lineNumber, "bad number \"" + std::string(field.substr(0, 20)) + "\"");
        numbers.push_back(*value);
    }
    if (state.row == 1)
        state.pending = SweepPoint{};
    StoreRow(numbers, state);
    if (PointComplete(state)) {
        state.data.points.push_back(state.pending);
        state.row = 1;
    } else {
        ++state.row;
    }
    return {};
}

// The text of a line without its line end and its '!' comment.
std::string_view Content(std::string_view line)
{
    const size_t bang = line.find('!');
    if (bang != std::string_view::npos)
        line = line.substr(0, bang);
    const size_t first = line.find_first_not_of(" \t\r\v\f");
    if (first == std::string_view::npos)
        return {};
    const size_t last = line.find_last_not_of(" \t\r\v\f");
    return line.substr(first, last - first + 1);
}

} // namespace

int TouchstonePortCount(std::string_view path)
{
    const size_t slash = path.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return 0;
    const std::string extension = Lower(name.substr(dot + 1));
    if (extension.size() != 3 || extension[0] != 's' || extension[2] != 'p' || !std::isdigit(static_cast<unsigned char>(extension[1])))
        return 0;
    return extension[1] - '0';
}

std::string FormatTouchstone(std::span<const SweepPoint> points, int ports, const TouchstoneOptions& options)
{
    std::string out = "! Corvane for Windows Ver. 1.0\n";
    out += OptionLine(options);
    out += "\n! SCATTERING PARAMETERS :\n";
    for (const SweepPoint& point : points) {
        const double frequency = point.Frequency / options.frequencyFactor;
        if (ports == 2)
            AppendTwoPortPoint(out, point, frequency);
        else
            AppendMultiPortPoint(out, point, frequency, ports);
    }
    return out;
}

bool WriteTouchstoneFile(const std::string& path, std::span<const SweepPoint> points, int ports,
                         const TouchstoneOptions& options)
{
    if (ports < 1 || ports > MaxPorts)
        return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file << FormatTouchstone(points, ports, options);
    file.close();
    return !file.fail();
}

TouchstoneReadResult ParseTouchstone(std::istream& in, int ports)
{
    TouchstoneReadResult result;
    if (ports < TouchstoneMinReadPorts || ports > TouchstoneMaxReadPorts) {
        result.error = "Only 2, 3 and 4 port files (.s2p, .s3p, .s4p) can be read! ";
        return result;
    }
    ParseState state;
    state.data.ports = ports;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        const std::string_view text = Content(line);
        if (text.empty())
            continue;
        if (text[0] == '#') {
            if (!ApplyOptionLine(text.substr(1), state)) {
                result.error = LineMessage(lineNumber, "bad option line");
                return result;
            }
            continue;
        }
        if (std::string message = ApplyDataLine(text, lineNumber, state); !message.empty()) {
            result.error = std::move(message);
            return result;
        }
    }
    if (state.row != 1)
        result.error = "S Parameter File ends inside a frequency point! ";
    else if (state.data.points.empty())
        result.error = "S Parameter File holds no data! ";
    else
        result.data = std::move(state.data);
    return result;
}

TouchstoneReadResult ReadTouchstoneFile(const std::string& path)
{
    const int ports = TouchstonePortCount(path);
    if (ports < TouchstoneMinReadPorts || ports > TouchstoneMaxReadPorts) {
        std::istringstream nothing;
        return ParseTouchstone(nothing, ports);
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        TouchstoneReadResult result;
        result.error = "Can not read S Parameter File! ";
        return result;
    }
    return ParseTouchstone(file, ports);
}

} // namespace corvane
