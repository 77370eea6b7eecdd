/*
 * Turns sweep points into Touchstone text and reads such text back. Writing goes from
 * WriteTouchstoneFile to FormatTouchstone, which picks one frequency precision for the whole
 * sweep, converts points to one reference impedance where needed, and emits real/imaginary pairs.
 * Reading goes from ReadTouchstoneFile to ParseTouchstone, which feeds each line's content to
 * ApplyOptionLine or ApplyDataLine. These share a ParseState that carries the unit, number format,
 * current row and half-read point from line to line. The writer's element order and line layout
 * must stay in step with NumbersExpected and StoreRow, or files written here stop reading back.
 */
#include "circuit/Touchstone.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>

#include "circuit/StoredValue.h"
#include "circuit/TwoPort.h"
#include "design/NumberText.h"
#include "design/FileWrite.h"

namespace corvane {
namespace {

constexpr double Pi = 3.141592654;
// Must stay twice Pi at the same rounding; it only serves to turn a "rad" frequency into hertz.
constexpr double TwoPi = 6.283185308;

// ---------- writing ----------

// printf "%.<digits>g" and "%f" in the C locale, whatever the process locale.
void AppendNumber(std::string& out, double value, std::chars_format format, int digits = 6)
{
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, digits);
    // to_chars writes no terminating zero, so the end of the text comes from result.ptr.
    out.append(buffer.data(), result.ptr);
}

void AppendValue(std::string& out, double value)
{
    AppendNumber(out, value, std::chars_format::general, TouchstoneValueDigits);
}

// What the reader takes back (StorableS): a file it would refuse is never written.
void AppendPair(std::string& out, const Complex& computed)
{
    const Complex value = StorableS(computed);
    out += ' ';
    AppendValue(out, value.real());
    out += ' ';
    AppendValue(out, value.imag());
}

std::string OptionLine(const TouchstoneOptions& options)
{
    // The unit is right-aligned to three characters, so "Hz" gives "#  Hz  S  RI  R  50.000000".
    // RI is fixed because AppendPair writes real and imaginary parts whatever format a file was
    // read in.
    std::string line = "# ";
    if (options.frequencyUnit.size() < 3)
        line.append(3 - options.frequencyUnit.size(), ' ');
    line += options.frequencyUnit;
    line += "  S  RI  R  ";
    // Six decimals where they read back exactly; a reference they would round (1e-7
    // ohm to 0) in the shortest spelling that does.
    std::string impedance;
    AppendNumber(impedance, options.referenceImpedance, std::chars_format::fixed);
    double back = 0;
    std::from_chars(impedance.data(), impedance.data() + impedance.size(), back);
    // An exact comparison is meant here: 50 prints as "50.000000", reads back as 50 and stays,
    // while 1e-7 prints as "0.000000" and is replaced by its shortest form.
    if (back != options.referenceImpedance) {
        std::array<char, 64> buffer{};
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), options.referenceImpedance);
        impedance.assign(buffer.data(), result.ptr);
    }
    return line + impedance;
}

// Expects the frequency already divided by the unit's factor; digits counts significant digits,
// not decimals.
std::string FrequencyText(double frequency, int digits)
{
    std::string text;
    AppendNumber(text, frequency, std::chars_format::general, digits);
    return text;
}

// The fewest significant digits, as many as the values keep at least, at which no two
// neighbouring points read back as the same frequency.
int FrequencyDigits(std::span<const SweepPoint> points, double factor)
{
    constexpr int MostDigits = std::numeric_limits<double>::max_digits10;
    auto readBack = [](const std::string& text) {
        double value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    };
    // For example, 2400.0001 and 2400.0002 both print as 2400 at seven digits and differ from
    // eight on, so eight is returned. Without this the reader would see a frequency that does not
    // rise, and in a two-port file would take the second point for the start of noise data.
    for (int digits = TouchstoneValueDigits; digits < MostDigits; ++digits) {
        bool apart = true;
        for (size_t k = 1; apart && k < points.size(); ++k) {
            const double a = points[k - 1].Frequency / factor, b = points[k].Frequency / factor;
            // Neighbours that are equal as doubles count as apart, since no number of digits could
            // separate them and they would force the longest spelling on every point.
            apart = a == b || readBack(FrequencyText(a, digits)) != readBack(FrequencyText(b, digits));
        }
        if (apart)
            return digits;
    }
    // With max_digits10 digits each double reads back exactly, so this count needs no test.
    return MostDigits;
}

void AppendTwoPortPoint(std::string& out, const SweepPoint& point, const std::string& frequency)
{
    out += frequency;
    // Two-port files run down the columns, S11 S21 S12 S22, unlike the row order of larger files.
    // StoreRow uses the same list; changing one alone would swap S21 and S12.
    for (const auto& [i, j] : {std::pair{1, 1}, {2, 1}, {1, 2}, {2, 2}})
        AppendPair(out, TouchstoneElement(point, i, j));
    out += '\n';
}

// One row per port, led on its first line by the frequency on row 1 only; a line
// holds at most four pairs.
void AppendMultiPortPoint(std::string& out, const SweepPoint& point, const std::string& frequency, int ports)
{
    for (int i = 1; i <= ports; ++i) {
        if (i == 1)
            out += frequency;
        for (int j = 1; j <= ports; ++j) {
            AppendPair(out, TouchstoneElement(point, i, j));
            // With four ports this break already ends the row, and the test after the loop adds no
            // second one. With six ports a row becomes a line of four pairs and a line of two, the
            // latter ended after the loop.
            if (j % 4 == 0)
                out += '\n';
        }
        if (ports % 4 != 0)
            out += '\n';
    }
}

using PortMatrix = std::array<std::array<Complex, MaxPorts>, MaxPorts>;

// Inverse of the leading n x n block by Gauss-Jordan elimination with row pivoting;
// nothing when the block is singular.
std::optional<PortMatrix> Inverse(PortMatrix m, int n)
{
    // m is a private copy that is reduced to the identity while the same row operations turn this
    // identity into the inverse.
    PortMatrix inverse{};
    for (int k = 0; k < n; ++k)
        inverse[k][k] = 1;
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int row = col + 1; row < n; ++row)
            if (std::abs(m[row][col]) > std::abs(m[pivot][col]))
                pivot = row;
        // Written as a negated "greater than" so that a NaN pivot, for which each comparison is
        // false, is refused along with a zero one.
        if (!(std::abs(m[pivot][col]) > 1e-300))
            return std::nullopt;
        std::swap(m[pivot], m[col]);
        std::swap(inverse[pivot], inverse[col]);
        const Complex scale = 1.0 / m[col][col];
        for (int k = 0; k < n; ++k) {
            m[col][k] *= scale;
            inverse[col][k] *= scale;
        }
        for (int row = 0; row < n; ++row) {
            if (row == col)
                continue;
            // Copied before the loop, because the step k == col clears m[row][col] while later
            // columns and the inverse still need its old value.
            const Complex factor = m[row][col];
            for (int k = 0; k < n; ++k) {
                m[row][k] -= factor * m[col][k];
                inverse[row][k] -= factor * inverse[col][k];
            }
        }
    }
    return inverse;
}

bool NeedsRenormalizing(const TouchstoneOptions& options, int ports)
{
    // Without an impedance for each port there is nothing to convert from, so the points are
    // written as they are.
    if (static_cast<int>(options.portImpedances.size()) < ports)
        return false;
    // One differing port is enough, as the conversion mixes all ports. When all match exactly,
    // skipping it keeps the values free of needless rounding.
    for (int i = 0; i < ports; ++i)
        if (options.portImpedances[static_cast<size_t>(i)] != Complex(options.referenceImpedance, 0))
            return true;
    return false;
}

// ---------- reading ----------

enum class DataFormat { MagnitudeAngle, DecibelAngle, RealImaginary };

// Everything that outlives a single line while a file is parsed. Between points row is 1, which is
// how ParseTouchstone tells a complete file from one cut off inside a point.
struct ParseState {
    TouchstoneData data;
    // Holds for data met before any option line names a format.
    DataFormat format = DataFormat::MagnitudeAngle;
    int row = 1;              // row of the point being read (N-port files)
    SweepPoint pending;       // the point being read
    // Once set it stays set, so later data lines are skipped without being checked.
    bool noiseBlock = false;  // two-port noise data: skipped
};

std::string LineMessage(int lineNumber, std::string_view text)
{
    return "S Parameter File line " + std::to_string(lineNumber) + ": " + std::string(text) + "! ";
}

std::string Lower(std::string_view text)
{
    std::string lower(text);
    // tolower is undefined for negative values, which a plain char above 127 can be; hence the
    // cast through unsigned char.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The fields are views into text and are valid only as long as the line they were cut from.
std::vector<std::string_view> SplitFields(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r\v\f";
    std::vector<std::string_view> fields;
    size_t pos = text.find_first_not_of(blanks);
    while (pos != std::string_view::npos) {
        const size_t end = text.find_first_of(blanks, pos);
        fields.push_back(text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        // After the last field end is npos; searching from there gives npos again and ends the
        // loop.
        pos = text.find_first_not_of(blanks, end);
    }
    return fields;
}

// A whole field as a finite number; "+1.5" and "1e9" and ".5" are numbers, "1.5x" is not.
std::optional<double> FieldNumber(std::string_view field)
{
    double value = 0.0;
    return ParseNumber(field, value) ? std::optional<double>(value) : std::nullopt;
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
    // Settings take effect for the data lines that follow; points already stored keep the factor
    // and format they were read with.
    const auto fields = SplitFields(text);
    auto& options = state.data.options;
    for (size_t k = 0; k < fields.size(); ++k) {
        const std::string word = Lower(fields[k]);
        if (const auto factor = UnitFactor(word)) {
            // The file's own spelling is kept for the unit name, while the match itself ignores
            // case.
            options.frequencyUnit = std::string(fields[k]);
            options.frequencyFactor = *factor;
        } else if (word == "ma") {
            state.format = DataFormat::MagnitudeAngle;
        } else if (word == "db") {
            state.format = DataFormat::DecibelAngle;
        } else if (word == "ri") {
            state.format = DataFormat::RealImaginary;
        } else if (word == "r") {
            // The impedance is the field after "R"; a missing, unreadable, zero or negative one
            // refuses the whole line, and with it the file.
            const auto impedance = k + 1 < fields.size() ? FieldNumber(fields[k + 1]) : std::nullopt;
            if (!impedance || !(*impedance > 0)) // the traces and the Smith chart divide by it
                return false;
            options.referenceImpedance = *impedance;
            ++k;
        } else if (word == "s" || word == "y" || word == "z" || word == "h" || word == "g") {
            // every file is taken as S-parameters
        } else if (k == 0) {
            // Only the first word can name an unknown unit, cut to four characters. An unknown
            // word further on is ignored.
            options.frequencyUnit = std::string(fields[k].substr(0, 4));
        }
    }
    return true;
}

Complex ToComplex(double a, double b, DataFormat format)
{
    switch (format) {
    case DataFormat::RealImaginary: return {a, b};
    // Decibels become a magnitude and then share the polar conversion: -20 dB at 90 degrees is
    // 10^-1 = 0.1, giving about 0 + 0.1j. A huge dB value overflows to infinity here and is caught
    // later by PointFinite.
    case DataFormat::DecibelAngle: a = std::pow(10.0, 0.05 * a); [[fallthrough]];
    case DataFormat::MagnitudeAngle: break;
    }
    const double radians = b * Pi / 180;
    return {a * std::cos(radians), a * std::sin(radians)};
}

// A two-port point is one line: f S11 S21 S12 S22. Larger points take one line per
// row, the first led by the frequency.
int NumbersExpected(int ports, int row) { return ports == 2 ? 9 : 2 * ports + (row == 1 ? 1 : 0); }

// A two-port point fits on one line, so its row stays at 1; otherwise the last row completes the
// point.
bool PointComplete(const ParseState& state) { return state.data.ports == 2 || state.row == state.data.ports; }

// Relies on ApplyDataLine having checked the count of numbers, since n runs through them without a
// bounds test. The frequency is stored in hertz.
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
    const auto frequency = FieldNumber(fields[0]);
    // An equal frequency also opens the block. For a two-port this leaves FrequencyRises only a
    // negative first frequency to refuse.
    return frequency && *frequency * state.data.options.frequencyFactor <= state.data.points.back().Frequency;
}

// A dB value or a frequency unit can take a finite number beyond the doubles.
bool PointFinite(const SweepPoint& point, int ports)
{
    // Runs after each row, before the point can be stored, so an infinity never reaches the point
    // list.
    if (!std::isfinite(point.Frequency))
        return false;
    for (int i = 1; i <= ports; ++i)
        for (int j = 1; j <= ports; ++j) {
            // The traces take the magnitude (as Magnitude does): it must be a double too.
            const Complex& s = TouchstoneElement(point, i, j);
            if (!std::isfinite(Magnitude(s.real(), s.imag())))
                return false;
        }
    return true;
}

// Frequencies start at zero or above and rise from point to point (a two-port's
// falling frequency has already opened its noise block).
bool FrequencyRises(const ParseState& state)
{
    const double f = state.pending.Frequency;
    // Zero is allowed for the first point; after that an equal frequency is refused as well as a
    // lower one.
    return f >= 0 && (state.data.points.empty() || f > state.data.points.back().Frequency);
}

// Returns the message for a refused line, or an empty text.
std::string ApplyDataLine(std::string_view text, int lineNumber, ParseState& state)
{
    const auto fields = SplitFields(text);
    // Comes before the count of fields is checked, because noise lines hold fewer numbers than the
    // nine of a two-port point and would be refused as malformed.
    if (state.noiseBlock || StartsNoiseBlock(fields, state)) {
        state.noiseBlock = true;
        return {};
    }
    // Tested only where a new point would begin, so a file with exactly MaxSweepPoints points is
    // accepted, and the rows of its last point still get through.
    if (state.row == 1 && state.data.points.size() >= static_cast<size_t>(MaxSweepPoints))
        return "File contains too many frequencies!";
    // A four-port point, for example, needs 9 numbers on its first line (frequency and four pairs)
    // and 8 on each of the other three.
    const int expected = NumbersExpected(state.data.ports, state.row);
    if (static_cast<int>(fields.size()) != expected)
        return LineMessage(lineNumber, "needs " + std::to_string(expected) + " numbers, found " +
                                           std::to_string(fields.size()));
    std::vector<double> numbers;
    numbers.reserve(fields.size());
    for (const auto field : fields) {
        const auto value = FieldNumber(field);
        // The quoted field is cut to 20 characters to keep the message short.
        if (!value)
            return LineMessage(lineNumber, "bad number \"" + std::string(field.substr(0, 20)) + "\"");
        numbers.push_back(*value);
    }
    // Starts each point afresh so that nothing of the previous one carries over.
    if (state.row == 1)
        state.pending = SweepPoint{};
    StoreRow(numbers, state);
    if (!PointFinite(state.pending, state.data.ports))
        return LineMessage(lineNumber, "number out of range");
    // Only the first row brings a frequency. Checking it on later rows would gain nothing, as the
    // last stored point does not change in between.
    if (state.row == 1 && !FrequencyRises(state))
        return LineMessage(lineNumber, "frequency does not rise");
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
    // A comment may follow data on the same line; a line holding only a comment or blanks comes
    // back empty. The result is a view into line.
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
    // Both kinds of separator are cut off first, so a dot in a folder name is not taken for the
    // extension.
    const size_t slash = path.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return 0;
    const std::string extension = Lower(name.substr(dot + 1));
    // Exactly one digit is accepted, in either case of letters: ".S4P" gives 4, ".s10p" and ".snp"
    // give 0. The caller still has to check the range, since ".s9p" gives 9.
    if (extension.size() != 3 || extension[0] != 's' || extension[2] != 'p' || !std::isdigit(static_cast<unsigned char>(extension[1])))
        return 0;
    return extension[1] - '0';
}

// Computes t (S + rho) (1 + rho S)^-1 t^-1 with rho and t diagonal. For one port matched to 75 ohm
// (S = 0) and a target of 50, rho = 25 / 125 = 0.2, which is also the new S11. Input it cannot
// convert is returned unchanged, without a sign to the caller.
SweepPoint RenormalizedPoint(const SweepPoint& point, int ports, std::span<const Complex> from, double to)
{
    if (ports < 1 || ports > MaxPorts || static_cast<int>(from.size()) < ports || !(to > 0))
        return point;
    std::array<Complex, MaxPorts> rho{}, t{};
    for (int i = 0; i < ports; ++i) {
        const Complex z = from[static_cast<size_t>(i)];
        // rho would divide by zero for a port impedance of exactly -to.
        if (z + to == Complex(0, 0))
            return point;
        rho[i] = (z - to) / (z + to);
        t[i] = (z + to) / (2.0 * std::sqrt(z) * std::sqrt(Complex(to, 0)));
    }
    PortMatrix s{}, onePlusRhoS{};
    for (int i = 0; i < ports; ++i)
        for (int j = 0; j < ports; ++j) {
            // The matrices here count ports from 0, TouchstoneElement from 1.
            s[i][j] = TouchstoneElement(point, i + 1, j + 1);
            onePlusRhoS[i][j] = (i == j ? 1.0 : 0.0) + rho[i] * s[i][j];
        }
    const auto inverse = Inverse(onePlusRhoS, ports);
    if (!inverse)
        return point;
    // Starting from a copy keeps the frequency and whatever else the point carries; only the
    // S-parameters are replaced.
    SweepPoint result = point;
    for (int i = 0; i < ports; ++i)
        for (int j = 0; j < ports; ++j) {
            Complex sum = 0;
            // Adds rho on the diagonal of S while multiplying, so S + rho needs no matrix of its
            // own.
            for (int k = 0; k < ports; ++k)
                sum += (s[i][k] + (i == k ? rho[i] : 0.0)) * (*inverse)[k][j];
            TouchstoneElement(result, i + 1, j + 1) = t[i] * sum / t[j];
        }
    return result;
}

std::string FormatTouchstone(std::span<const SweepPoint> points, int ports, const TouchstoneOptions& options)
{
    std::string out = "! Corvane for Windows Ver. 1.0\n";
    out += OptionLine(options);
    out += "\n! SCATTERING PARAMETERS :\n";
    // Chosen once for the whole sweep, because a precision picked per point could not ensure that
    // neighbours stay distinct.
    const int digits = FrequencyDigits(points, options.frequencyFactor);
    const bool renormalize = NeedsRenormalizing(options, ports);
    for (const SweepPoint& computed : points) {
        // The conversion works on a copy, so the caller's points keep their port impedances.
        const SweepPoint point = renormalize
                                     ? RenormalizedPoint(computed, ports, options.portImpedances,
                                                         options.referenceImpedance)
                                     : computed;
        const std::string frequency = FrequencyText(point.Frequency / options.frequencyFactor, digits);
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
    // FormatTouchstone does not check the port count itself, so it has to be in range before the
    // elements are addressed.
    if (ports < 1 || ports > MaxPorts)
        return false;
    return filetext::WriteFileReplacing(path, FormatTouchstone(points, ports, options));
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
    // Blank and comment lines are counted too, so the number in a message matches what an editor
    // shows.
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
        // The first refused line ends the read; result.data is filled only when the whole stream
        // was accepted.
        if (std::string message = ApplyDataLine(text, lineNumber, state); !message.empty()) {
            result.error = std::move(message);
            return result;
        }
    }
    // Tested before the empty case, so a file cut off inside its very first point is reported as
    // incomplete rather than as holding no data.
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
        // The port count is refused before the file is opened; parsing an empty stream yields the
        // same message as a direct call, which keeps the wording in one place.
        std::istringstream nothing;
        return ParseTouchstone(nothing, ports);
    }
    bool silent = false;
    const std::optional<std::string> text = filetext::ReadWholeFile(path, &silent);
    TouchstoneReadResult result;
    // Tested ahead of the missing text so that this case gets its own message instead of the
    // general one.
    if (silent) {
        result.error = "S Parameter File " + filetext::SilentFileText() + "! ";
        return result;
    }
    if (!text) {
        result.error = "Can not read S Parameter File! ";
        return result;
    }
    if (filetext::OverFileLimit(*text)) {
        result.error = "S Parameter File is larger than " + filetext::FileLimitText() + "! ";
        return result;
    }
    std::istringstream in(*text);
    return ParseTouchstone(in, ports);
}

} // namespace corvane
