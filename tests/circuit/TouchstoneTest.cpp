#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <fstream>
#include <iterator>
#include <limits>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "circuit/Touchstone.h"
#include "support/DesignState.h"
#include "support/SparseFile.h"

namespace corvane {
namespace {

using Cx = std::complex<double>;
constexpr double Pi = 3.14159265358979323846;

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

size_t NumberCount(const std::string& line)
{
    std::istringstream in(line);
    size_t n = 0;
    for (std::string field; in >> field;)
        ++n;
    return n;
}

TouchstoneReadResult Parse(const std::string& text, int ports)
{
    std::istringstream in(text);
    return ParseTouchstone(in, ports);
}

using testing::DataFile;

// A point whose every element differs from every other (no reciprocity, no symmetry).
SweepPoint DistinctPoint(double frequency, int ports, double seed)
{
    SweepPoint p;
    p.Frequency = frequency;
    for (int r = 1; r <= ports; ++r)
        for (int c = 1; c <= ports; ++c)
            p.S[r][c] = Cx(seed + 0.1 * r + 0.01 * c, -0.5 * seed + 0.003 * r * c - 0.07 * c);
    return p;
}

// "%g" keeps six significant digits: the error of a read-back value is at most half
// a unit in the sixth digit.
void ExpectSixDigits(const Cx& actual, const Cx& expected, const std::string& where)
{
    EXPECT_NEAR(actual.real(), expected.real(), 5e-6 * std::abs(expected.real()) + 1e-300) << where;
    EXPECT_NEAR(actual.imag(), expected.imag(), 5e-6 * std::abs(expected.imag()) + 1e-300) << where;
}

TEST(TouchstonePortCount, FromTheFilesOwnExtensionOnly)
{
    const std::pair<const char*, int> cases[] = {
        {"bp.s2p", 2},
        {"BP1880.S2P", 2},
        {"/home/u/.local/designs/bp.s2p", 2}, // a dotted folder plays no part
        {"/data/set.s4p/bp.s3p", 3},
        {"C:\\work.v1\\mux.s4p", 4},
        {"odd.s9p", 9},
        {"one.s1p", 1},
        {"noextension", 0},
        {"/data/set.s2p/readme", 0},
        {"wide.s10p", 0},
        {"bp.snp", 0},
        {"bp.txt", 0},
    };
    for (const auto& [path, ports] : cases)
        EXPECT_EQ(TouchstonePortCount(path), ports) << path;
}

TEST(TouchstoneWriter, HeaderAndTwoPortLineLayout)
{
    SweepPoint p;
    p.Frequency = 1780e6;
    p.S[1][1] = Cx(0.123456789, -1e-7);
    p.S[1][2] = Cx(0.5, 0.25);
    p.S[2][1] = Cx(-0.75, 2);
    p.S[2][2] = Cx(1e-12, 123456789);
    const std::string text = FormatTouchstone(std::span(&p, 1), 2, {"MHz", 1e6, 50});
    const auto lines = Lines(text);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "! Corvane for Windows Ver. 1.0");
    EXPECT_EQ(lines[1], "# MHz  S  RI  R  50.000000");
    EXPECT_EQ(lines[2], "! SCATTERING PARAMETERS :");
    // Storage order, which the file names S11 S21 S12 S22; printf "%.9g" layout.
    EXPECT_EQ(lines[3], "1780 0.123456789 -1e-07 0.5 0.25 -0.75 2 1e-12 123456789");
    EXPECT_EQ(NumberCount(lines[3]), 9u);
    EXPECT_EQ(text.back(), '\n');

    const auto hz = Lines(FormatTouchstone({}, 2, {"Hz", 1, 75.5}));
    EXPECT_EQ(hz[1], "#  Hz  S  RI  R  75.500000");
}

TEST(TouchstoneWriter, MultiPortRowsWrapAfterFourPairs)
{
    struct Case {
        int ports;
        std::vector<size_t> numbersPerLine; // one point
    };
    const Case cases[] = {
        {3, {7, 6, 6}},
        {4, {9, 8, 8, 8}},
        {6, {9, 4, 8, 4, 8, 4, 8, 4, 8, 4, 8, 4}},
    };
    for (const Case& c : cases) {
        const SweepPoint p = DistinctPoint(2e9, c.ports, 0.2);
        const auto lines = Lines(FormatTouchstone(std::span(&p, 1), c.ports, {"GHz", 1e9, 50}));
        ASSERT_EQ(lines.size(), 3 + c.numbersPerLine.size()) << c.ports;
        for (size_t k = 0; k < c.numbersPerLine.size(); ++k)
            EXPECT_EQ(NumberCount(lines[3 + k]), c.numbersPerLine[k]) << c.ports << " ports, line " << k;
        EXPECT_TRUE(lines[3].starts_with("2 ")) << "frequency in GHz leads row 1";
    }
}

// Written, then read: every element back in its place within the file's six digits.
TEST(TouchstoneRoundTrip, TwoThreeAndFourPorts)
{
    for (int ports : {2, 3, 4}) {
        std::vector<SweepPoint> points;
        for (int n = 0; n < 5; ++n)
            points.push_back(DistinctPoint(1780e6 + n * 12.5e6, ports, 0.1 * n + 0.05));
        const std::string text = FormatTouchstone(points, ports, {"MHz", 1e6, 75});
        const TouchstoneReadResult read = Parse(text, ports);
        ASSERT_TRUE(read.Ok()) << read.error;
        ASSERT_EQ(read.data.points.size(), points.size());
        EXPECT_EQ(read.data.options.frequencyUnit, "MHz");
        EXPECT_EQ(read.data.options.frequencyFactor, 1e6);
        EXPECT_EQ(read.data.options.referenceImpedance, 75);
        for (size_t n = 0; n < points.size(); ++n) {
            EXPECT_NEAR(read.data.points[n].Frequency, points[n].Frequency, 1.0);
            for (int r = 1; r <= ports; ++r)
                for (int c = 1; c <= ports; ++c)
                    ExpectSixDigits(read.data.points[n].S[r][c], points[n].S[r][c],
                                    std::to_string(ports) + "-port S[" + std::to_string(r) + "][" +
                                        std::to_string(c) + "]");
        }
    }
}

// The file's S_ij sits where the trace named S_ij reads: S[j][i].
TEST(TouchstoneReader, FileNamesMapToTraceStorage)
{
    // Each value encodes its own name: S_ij = i + j/10.
    const TouchstoneReadResult three = Parse("# GHz S RI R 50\n"
                                             "1 1.1 0 1.2 0 1.3 0\n"
                                             "  2.1 0 2.2 0 2.3 0\n"
                                             "  3.1 0 3.2 0 3.3 0\n",
                                             3);
    ASSERT_TRUE(three.Ok()) << three.error;
    const TouchstoneReadResult two = Parse("# GHz S RI R 50\n1 1.1 0 2.1 0 1.2 0 2.2 0\n", 2);
    ASSERT_TRUE(two.Ok()) << two.error;
    for (const auto* read : {&three, &two}) {
        const int ports = read->data.ports;
        const SweepPoint& p = read->data.points.at(0);
        for (int i = 1; i <= ports; ++i)
            for (int j = 1; j <= ports; ++j)
                EXPECT_DOUBLE_EQ(p.S[j][i].real(), i + j / 10.0) << ports << "-port S" << i << j;
    }
}

TEST(TouchstoneReader, OptionLineWordsAnyCaseAnyOrder)
{
    const char* data = "1 0.5 60 0.25 -30 0.125 90 1 180\n";
    const char* equivalent[] = {"# GHz S MA R 50", "# ghz s ma r 50", "# MA R 50 GHz S", "#GHz\tS\tMA\tR\t50 ! comment",
                                "  # GHz S MA R 50", "# GHz"};
    const TouchstoneReadResult reference = Parse(std::string(equivalent[0]) + "\n" + data, 2);
    ASSERT_TRUE(reference.Ok()) << reference.error;
    const SweepPoint& p = reference.data.points.at(0);
    EXPECT_EQ(p.Frequency, 1e9);
    // Magnitude and angle in degrees: 0.5 at 60 degrees is 0.25 + j0.4330127.
    EXPECT_NEAR(p.S[1][1].real(), 0.25, 1e-9);
    EXPECT_NEAR(p.S[1][1].imag(), 0.5 * std::sqrt(3.0) / 2, 1e-9);
    EXPECT_NEAR(p.S[1][2].real(), 0.25 * std::sqrt(3.0) / 2, 1e-9); // file S21
    EXPECT_NEAR(p.S[2][2].real(), -1, 1e-9);
    for (const char* option : equivalent) {
        const TouchstoneReadResult read = Parse(std::string(option) + "\n" + data, 2);
        ASSERT_TRUE(read.Ok()) << option << ": " << read.error;
        EXPECT_EQ(read.data.options.frequencyFactor, 1e9) << option;
        EXPECT_EQ(read.data.options.referenceImpedance, 50) << option;
        for (int r = 1; r <= 2; ++r)
            for (int c = 1; c <= 2; ++c)
                EXPECT_EQ(read.data.points.at(0).S[r][c], p.S[r][c]) << option;
    }
}

TEST(TouchstoneReader, DecibelsUnitsAndImpedance)
{
    // -6.0206 dB is a magnitude of 0.5; 20 dB is 10.
    const TouchstoneReadResult read = Parse("# MHz S DB R 75\n1880 -6.0206 0 20 90 0 180 -40 -90\n", 2);
    ASSERT_TRUE(read.Ok()) << read.error;
    const SweepPoint& p = read.data.points.at(0);
    EXPECT_EQ(read.data.options.referenceImpedance, 75);
    EXPECT_EQ(read.data.options.frequencyUnit, "MHz");
    EXPECT_EQ(p.Frequency, 1880e6);
    EXPECT_NEAR(p.S[1][1].real(), 0.5, 1e-5);
    EXPECT_NEAR(p.S[1][2].imag(), 10, 1e-8);
    EXPECT_NEAR(p.S[2][1].real(), -1, 1e-8);
    EXPECT_NEAR(p.S[2][2].imag(), -0.01, 1e-10);

    const std::pair<const char*, double> units[] = {{"Hz", 1}, {"kHz", 1e3}, {"KHZ", 1e3}, {"mhz", 1e6}, {"GHz", 1e9}};
    for (const auto& [unit, factor] : units) {
        const TouchstoneReadResult r = Parse(std::string("# ") + unit + " S RI R 50\n2.5 1 0 0 0 0 0 1 0\n", 2);
        ASSERT_TRUE(r.Ok()) << unit;
        EXPECT_EQ(r.data.points.at(0).Frequency, 2.5 * factor) << unit;
        EXPECT_EQ(r.data.options.frequencyUnit, unit);
    }
}

// No option line: the Touchstone defaults GHz, S, MA, R 50. A later option line
// applies to the data after it; a field it leaves out keeps its setting.
TEST(TouchstoneReader, DefaultsAndOptionLinesInTheMiddle)
{
    const TouchstoneReadResult read = Parse("1 2 90 0 0 0 0 0 0\n"
                                            "# MHz RI\n"
                                            "1500 0.5 0.5 0 0 0 0 0 0\n",
                                            2);
    ASSERT_TRUE(read.Ok()) << read.error;
    ASSERT_EQ(read.data.points.size(), 2u);
    EXPECT_EQ(read.data.points[0].Frequency, 1e9);
    EXPECT_NEAR(read.data.points[0].S[1][1].imag(), 2, 1e-8);
    EXPECT_NEAR(read.data.points[0].S[1][1].real(), 0, 1e-8);
    EXPECT_EQ(read.data.points[1].Frequency, 1.5e9);
    EXPECT_EQ(read.data.points[1].S[1][1], Cx(0.5, 0.5));
    EXPECT_EQ(read.data.options.referenceImpedance, 50);
    EXPECT_EQ(read.data.options.frequencyUnit, "MHz");
}

std::string PointsFile(int count)
{
    std::string text = "# Hz S RI R 50\n";
    for (int n = 1; n <= count; ++n)
        text += std::to_string(n) + " 0.1 0 0.9 0 0.9 0 0.1 0\n";
    return text;
}

TEST(TouchstoneReader, AtMost1002Points)
{
    const TouchstoneReadResult full = Parse(PointsFile(1002) + "! trailing comment\n", 2);
    ASSERT_TRUE(full.Ok()) << full.error;
    EXPECT_EQ(full.data.points.size(), 1002u);
    EXPECT_EQ(full.data.points.back().Frequency, 1002);

    const TouchstoneReadResult over = Parse(PointsFile(1003), 2);
    EXPECT_EQ(over.error, "File contains too many frequencies!");
    EXPECT_TRUE(over.data.points.empty());
}

// A two-port file may end with a noise block; it starts where the frequency falls back.
TEST(TouchstoneReader, TwoPortNoiseBlockIsSkipped)
{
    const TouchstoneReadResult read = Parse("# GHz S RI R 50\n"
                                            "1 0.1 0 0.9 0 0.9 0 0.1 0\n"
                                            "2 0.2 0 0.8 0 0.8 0 0.2 0\n"
                                            "! noise parameters\n"
                                            "1 1.5 0.3 45 0.4\n"
                                            "2 1.8 0.35 60 0.45\n",
                                            2);
    ASSERT_TRUE(read.Ok()) << read.error;
    EXPECT_EQ(read.data.points.size(), 2u);
}

TEST(TouchstoneReader, MalformedFilesNameTheLineAndReadNothing)
{
    struct Case {
        const char* what;
        const char* text;
        int ports;
        const char* message;
    };
    const Case cases[] = {
        {"letters in a number", "# GHz S RI R 50\n1 0.1 0 0.9 0 0.9x 0 0.1 0\n", 2,
         "S Parameter File line 2: bad number \"0.9x\"! "},
        {"a missing pair", "# GHz S RI R 50\n! c\n1 0.1 0 0.9 0 0.9 0\n", 2,
         "S Parameter File line 3: needs 9 numbers, found 7! "},
        {"an extra number", "1 0.1 0 0.9 0 0.9 0 0.1 0 7\n", 2, "S Parameter File line 1: needs 9 numbers, found 10! "},
        {"a short row", "1 1 0 0 0 0 0\n 0 0 1 0\n 0 0 0 0 1 0\n", 3,
         "S Parameter File line 2: needs 6 numbers, found 4! "},
        {"a reference without a number", "# GHz S RI R fifty\n1 1 0 0 0 0 0 1 0\n", 2,
         "S Parameter File line 1: bad option line! "},
        {"a point cut short", "1 1 0 0 0 0 0\n 0 0 1 0 0 0\n", 3, "S Parameter File ends inside a frequency point! "},
        {"no data", "! only comments\n# GHz S RI R 50\n\n", 2, "S Parameter File holds no data! "},
        {"a zero reference", "# GHz S RI R 0\n1 1 0 0 0 0 0 1 0\n", 2, "S Parameter File line 1: bad option line! "},
        {"a negative reference", "# GHz S RI R -50\n1 1 0 0 0 0 0 1 0\n", 2,
         "S Parameter File line 1: bad option line! "},
        {"decibels beyond the doubles", "# GHz S DB R 50\n1 7000 0 0 0 0 0 0 0\n", 2,
         "S Parameter File line 2: number out of range! "},
        // Found by the file fuzzer: each part a double, the magnitude beyond them.
        {"a magnitude beyond the doubles", "# GHz S RI R 50\n1 1.7e308 1.7e308 0 0 0 0 1 0\n", 2,
         "S Parameter File line 2: number out of range! "},
        {"a squared magnitude beyond the doubles", "# GHz S RI R 50\n1 1.7e308 1.7e3 80 0 0 0 0 0\n", 2,
         "S Parameter File line 2: number out of range! "},
        {"a frequency beyond the doubles", "# GHz S RI R 50\n1e300 1 0 0 0 0 0 1 0\n", 2,
         "S Parameter File line 2: number out of range! "},
        {"a negative frequency", "# GHz S RI R 50\n-1 1 0 0 0 0 0 1 0\n", 2,
         "S Parameter File line 2: frequency does not rise! "},
        {"a three-port frequency falling back", "2 1 0 0 0 0 0\n 0 0 1 0 0 0\n 0 0 0 0 1 0\n"
         "1 1 0 0 0 0 0\n 0 0 1 0 0 0\n 0 0 0 0 1 0\n", 3, "S Parameter File line 4: frequency does not rise! "},
        {"a repeated four-port frequency", "1 1 0 0 0 0 0 0 0\n 0 0 1 0 0 0 0 0\n 0 0 0 0 1 0 0 0\n"
         " 0 0 0 0 0 0 1 0\n1 1 0 0 0 0 0 0 0\n 0 0 1 0 0 0 0 0\n 0 0 0 0 1 0 0 0\n 0 0 0 0 0 0 1 0\n", 4,
         "S Parameter File line 5: frequency does not rise! "},
        {"one port", "1 0 0\n", 1, "Only 2, 3 and 4 port files (.s2p, .s3p, .s4p) can be read! "},
        {"nine ports", "1 0 0\n", 9, "Only 2, 3 and 4 port files (.s2p, .s3p, .s4p) can be read! "},
    };
    for (const Case& c : cases) {
        const TouchstoneReadResult read = Parse(c.text, c.ports);
        EXPECT_EQ(read.error, c.message) << c.what;
        EXPECT_TRUE(read.data.points.empty()) << c.what;
    }
}

TEST(TouchstoneReader, RefusesFilesByTheirOwnExtension)
{
    EXPECT_EQ(ReadTouchstoneFile("/no/such/folder.s2p/file.s9p").error,
              "Only 2, 3 and 4 port files (.s2p, .s3p, .s4p) can be read! ");
    EXPECT_EQ(ReadTouchstoneFile("/no/such/dir.s2p/data").error,
              "Only 2, 3 and 4 port files (.s2p, .s3p, .s4p) can be read! ");
    EXPECT_EQ(ReadTouchstoneFile("/no/such/file.s2p").error, "Can not read S Parameter File! ");
}

// A file over the limit was picked by mistake: refused by its size, before a byte of it
// is read (a gigabyte of one "line" would otherwise be held whole).
class TouchstoneFileLimit : public testing::DesignStateTest {};

TEST_F(TouchstoneFileLimit, FilesOverTheLimitAreRefusedUnread)
{
    for (const std::uintmax_t bytes : {testing::JustOverTheFileLimit, testing::OneGigabyte}) {
        SCOPED_TRACE(bytes);
        const auto path = testing::MakeSparseFile(WorkFile("big.s2p"), bytes);
        const TouchstoneReadResult read = ReadTouchstoneFile(path.string());
        EXPECT_EQ(read.error, "S Parameter File is larger than 64 MB! ");
        EXPECT_TRUE(read.data.points.empty());
    }
}

// Fixtures written in the layouts outside tools use (touchstone-fixtures.py beside
// them); the expected values come from the closed forms named there.

// One-way transconductance g = 0.02 S with shunt C's: x = f/1 GHz, y = 2 f/1 GHz.
TEST(TouchstoneFixtures, SimulatorStyleTwoPort)
{
    const TouchstoneReadResult read = ReadTouchstoneFile(DataFile("touchstone-simulator-style.s2p"));
    ASSERT_TRUE(read.Ok()) << read.error;
    ASSERT_EQ(read.data.points.size(), 3u);
    EXPECT_EQ(read.data.options.frequencyUnit, "Hz");
    const double frequencies[] = {5e8, 1e9, 2e9};
    for (size_t n = 0; n < 3; ++n) {
        const double x = frequencies[n] / 1e9, y = 2 * x;
        const Cx j(0, 1);
        const Cx s11 = -j * x / (2.0 + j * x);
        const Cx s22 = -j * y / (2.0 + j * y);
        const Cx s21 = -2.0 / ((2.0 + j * x) * (2.0 + j * y));
        const SweepPoint& p = read.data.points[n];
        EXPECT_EQ(p.Frequency, frequencies[n]);
        // "%.6e" keeps seven significant digits.
        EXPECT_NEAR(std::abs(TouchstoneElement(p, 1, 1) - s11), 0, 1e-7);
        EXPECT_NEAR(std::abs(TouchstoneElement(p, 2, 1) - s21), 0, 1e-7);
        EXPECT_NEAR(std::abs(TouchstoneElement(p, 1, 2)), 0, 1e-12);
        EXPECT_NEAR(std::abs(TouchstoneElement(p, 2, 2) - s22), 0, 1e-7);
        EXPECT_NEAR(std::abs(p.S[1][2] - s21), 0, 1e-7) << "the trace named S21 reads S[1][2]";
    }
}

// Resistive star, arms 10, 20, 30 ohm, 50 ohm ports.
TEST(TouchstoneFixtures, ToolkitStyleThreePort)
{
    const TouchstoneReadResult read = ReadTouchstoneFile(DataFile("touchstone-toolkit-style.s3p"));
    ASSERT_TRUE(read.Ok()) << read.error;
    ASSERT_EQ(read.data.points.size(), 2u);
    EXPECT_EQ(read.data.points[1].Frequency, 1.5e9);
    const double arms[] = {10, 20, 30};
    double g[3], total = 0;
    for (int k = 0; k < 3; ++k)
        total += g[k] = 1 / (arms[k] + 50);
    for (const SweepPoint& p : read.data.points)
        for (int k = 0; k < 3; ++k)
            for (int jj = 0; jj < 3; ++jj) {
                const double expected =
                    k == jj ? 1 - 100 * g[jj] + 100 * g[jj] * g[jj] / total : 100 * g[jj] * g[k] / total;
                EXPECT_NEAR(TouchstoneElement(p, k + 1, jj + 1).real(), expected, 1e-12) << k << jj;
            }
}

// Hand-typed amplifier data in dB and degrees, CRLF, tabs, upper-case extension.
TEST(TouchstoneFixtures, AnalyserStyleUpperCaseCrLfTabs)
{
    const TouchstoneReadResult read = ReadTouchstoneFile(DataFile("touchstone-analyser-style.S2P"));
    ASSERT_TRUE(read.Ok()) << read.error;
    ASSERT_EQ(read.data.points.size(), 3u);
    EXPECT_EQ(read.data.options.frequencyUnit, "MHz");
    const double table[3][9] = {
        {100, -20, 30, 20, 45, -40, 10, -15, -60},
        {200, -18.5, 20, 19.5, 15, -41, 5, -14, -75},
        {300, -16.25, 10, 18.75, -20, -42.5, 0, -13.5, -90},
    };
    const std::pair<int, int> order[] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}};
    for (size_t n = 0; n < 3; ++n) {
        const SweepPoint& p = read.data.points[n];
        EXPECT_EQ(p.Frequency, table[n][0] * 1e6);
        for (size_t k = 0; k < 4; ++k) {
            const Cx expected = std::polar(std::pow(10.0, table[n][1 + 2 * k] / 20), table[n][2 + 2 * k] * Pi / 180);
            const auto [i, jj] = order[k];
            // The program's pi (3.141592654) differs from the exact one by 4e-10.
            EXPECT_NEAR(std::abs(TouchstoneElement(p, i, jj) - expected), 0, 1e-8 * std::abs(expected))
                << "point " << n << " S" << i << jj;
        }
    }
}

// A fine sweep: 1 kHz steps at 1.88 GHz written in MHz, 1 Hz steps at 10 GHz in GHz.
// Six digits would write the neighbours as one frequency; every point must come back
// as its own, within half a unit of the last digit written (below 1e-3 of the step).
TEST(TouchstoneWriter, FineSweepKeepsEveryFrequencyApart)
{
    struct Case {
        double start, step;
        const char* unit;
        double factor;
    };
    for (const Case& c : {Case{1880e6, 1e3, "MHz", 1e6}, Case{10e9, 1, "GHz", 1e9}, Case{0.5, 0.25, "Hz", 1}}) {
        std::vector<SweepPoint> points;
        for (int n = 0; n < 201; ++n)
            points.push_back(DistinctPoint(c.start + n * c.step, 2, 0.1));
        const TouchstoneReadResult read = Parse(FormatTouchstone(points, 2, {c.unit, c.factor, 50}), 2);
        ASSERT_TRUE(read.Ok()) << read.error;
        ASSERT_EQ(read.data.points.size(), points.size()) << c.unit;
        for (size_t n = 0; n < points.size(); ++n)
            EXPECT_NEAR(read.data.points[n].Frequency, points[n].Frequency, 1e-3 * c.step) << c.unit << " point " << n;
    }
    // Coarse sweeps keep the short form.
    const SweepPoint p = DistinctPoint(1780e6, 2, 0.1);
    EXPECT_TRUE(Lines(FormatTouchstone(std::span(&p, 1), 2, {"MHz", 1e6, 50}))[3].starts_with("1780 "));
}

// S values keep nine significant digits: a read-back value is within half a unit of
// the ninth digit, whatever its size.
TEST(TouchstoneWriter, ValuesKeepNineSignificantDigits)
{
    SweepPoint p;
    p.Frequency = 1e9;
    const Cx values[] = {{0.123456789123, -0.987654321987}, {1.00000000049e-7, 3.14159265358979},
                         {-0.999999999, 2.71828182845e-12}, {123456.789012, -0.5}};
    for (int k = 0; k < 4; ++k)
        p.S[1 + k / 2][1 + k % 2] = values[k];
    const TouchstoneReadResult read = Parse(FormatTouchstone(std::span(&p, 1), 2, {"GHz", 1e9, 50}), 2);
    ASSERT_TRUE(read.Ok()) << read.error;
    for (int k = 0; k < 4; ++k) {
        const Cx back = read.data.points[0].S[1 + k / 2][1 + k % 2];
        EXPECT_NEAR(back.real(), values[k].real(), 5e-9 * std::abs(values[k].real())) << k;
        EXPECT_NEAR(back.imag(), values[k].imag(), 5e-9 * std::abs(values[k].imag())) << k;
    }
}

// A written file reads back to its values, at the extremes too: every S value and
// frequency within the nine significant digits the writer keeps, the reference
// impedance exactly (six decimals wrote 1e-7 ohm as 0, which no reader takes).
TEST(TouchstoneRoundTrip, ExtremeValuesReadBack)
{
    // Up to 1e150: the reader takes no S value whose square is beyond the doubles.
    const double scales[] = {1e-300, 4e-13, 4e-7, 0.7, 999999.9999999, 1.88e9, 1e150};
    for (const double impedance : {1e-7, 123.456789123, 1e7}) {
        for (const int ports : {2, 3, 4}) {
            SCOPED_TRACE(std::to_string(impedance) + " ohm, " + std::to_string(ports) + " ports");
            std::vector<SweepPoint> points;
            int k = 0;
            for (const double frequency : {1.234567891e-3, 1.234567891234e9, 1.234567891235e9, 9.87654321987e15}) {
                SweepPoint p;
                p.Frequency = frequency;
                for (int r = 1; r <= ports; ++r)
                    for (int c = 1; c <= ports; ++c, ++k)
                        p.S[r][c] = Cx((k % 3 == 0 ? -1 : 1) * (1 + 1.0 / (k + 2)) * scales[k % 7],
                                       (1 + 1.0 / (k + 5)) * scales[(k + 3) % 7]);
                points.push_back(p);
            }
            const TouchstoneReadResult read = Parse(FormatTouchstone(points, ports, {"GHz", 1e9, impedance}), ports);
            ASSERT_TRUE(read.Ok()) << read.error;
            EXPECT_EQ(read.data.options.referenceImpedance, impedance);
            ASSERT_EQ(read.data.points.size(), points.size());
            for (size_t n = 0; n < points.size(); ++n) {
                EXPECT_NEAR(read.data.points[n].Frequency, points[n].Frequency, 5e-9 * points[n].Frequency) << n;
                for (int r = 1; r <= ports; ++r)
                    for (int c = 1; c <= ports; ++c) {
                        const Cx back = read.data.points[n].S[r][c], written = points[n].S[r][c];
                        EXPECT_NEAR(back.real(), written.real(), 5e-9 * std::abs(written.real())) << n << r << c;
                        EXPECT_NEAR(back.imag(), written.imag(), 5e-9 * std::abs(written.imag())) << n << r << c;
                    }
            }
        }
    }
}

// Values beyond what the reader takes (|S| from 1.3e154, infinities, NaN, and the
// renormalised point of a termination that makes the matrix blow up) are written as
// the largest stored magnitude at their angle, so the file reads back whole; before,
// the writer wrote them and the reader refused the whole file.
TEST(TouchstoneRoundTrip, ValuesBeyondTheReaderAreWrittenSoTheFileReads)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Cx values[] = {{1.3e154, 0}, {1e300, -1e300}, {-inf, 0}, {nan, 1}, {0.25, -0.5}};
    for (const int ports : {2, 3, 4}) {
        SCOPED_TRACE(std::to_string(ports) + " ports");
        std::vector<SweepPoint> points;
        for (size_t n = 0; n < std::size(values); ++n) {
            SweepPoint p = DistinctPoint(1e9 + 1e6 * static_cast<double>(n), ports, 0.1);
            p.S[1][ports] = values[n];
            points.push_back(p);
        }
        const TouchstoneReadResult read = Parse(FormatTouchstone(points, ports, {"GHz", 1e9, 50}), ports);
        ASSERT_TRUE(read.Ok()) << read.error;
        ASSERT_EQ(read.data.points.size(), points.size());
        for (size_t n = 0; n < points.size(); ++n) {
            const Cx back = read.data.points[n].S[1][ports];
            if (n + 1 == points.size())
                EXPECT_NEAR(std::abs(back - values[n]), 0, 1e-9) << n;
            else
                EXPECT_NEAR(std::abs(back), 1e154, 1e145) << n;
            EXPECT_NEAR(std::abs(read.data.points[n].S[2][1] - points[n].S[2][1]), 0, 1e-9) << n;
        }
    }
}

// S of a two-port given by its impedance matrix Z against port impedances z1, z2, with
// the solver's waves a = (V + zI) / (2 sqrt z): S = D (Z - G)(Z + G)^-1 D^-1, G = diag(z),
// D = diag(1 / sqrt z). Written out for 2 x 2.
std::array<std::array<Cx, 2>, 2> SFromZ(const std::array<std::array<Cx, 2>, 2>& z, Cx z1, Cx z2)
{
    const Cx a = z[0][0] + z1, b = z[0][1], c = z[1][0], d = z[1][1] + z2;
    const Cx det = a * d - b * c;
    // (Z + G)^-1 = [d -b; -c a] / det
    const std::array<std::array<Cx, 2>, 2> inv{{{d / det, -b / det}, {-c / det, a / det}}};
    const std::array<std::array<Cx, 2>, 2> m{{{z[0][0] - z1, z[0][1]}, {z[1][0], z[1][1] - z2}}};
    const std::array<Cx, 2> root{std::sqrt(z1), std::sqrt(z2)};
    std::array<std::array<Cx, 2>, 2> s{};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            s[i][j] = (m[i][0] * inv[0][j] + m[i][1] * inv[1][j]) * root[j] / root[i];
    return s;
}

// Referring a computed two-port to the header's impedance agrees with the impedance-
// matrix route (a second method: Z stays the same whatever the reference) for real,
// complex and equal terminations, reciprocal or not; only rounding separates them.
TEST(TouchstoneWriter, RenormalisationAgreesWithTheImpedanceMatrixRoute)
{
    const std::array<std::array<Cx, 2>, 2> networks[] = {
        {{{Cx(70.710678, 0), Cx(70.710678, 0)}, {Cx(70.710678, 0), Cx(141.421356, 0)}}}, // 50-100 ohm pad
        {{{Cx(20, -35), Cx(12, 8)}, {Cx(12, 8), Cx(60, 90)}}},                           // lossy, reactive
        {{{Cx(45, 5), Cx(3, -40)}, {Cx(150, 20), Cx(30, -10)}}},                         // not reciprocal
    };
    const std::pair<Cx, Cx> terminations[] = {{50, 100}, {Cx(30, 40), Cx(75, -10)}, {50, 50}, {12.5, 300}};
    for (const auto& z : networks)
        for (const auto& [z1, z2] : terminations) {
            SweepPoint computed;
            const auto s = SFromZ(z, z1, z2);
            for (int i = 1; i <= 2; ++i)
                for (int j = 1; j <= 2; ++j)
                    TouchstoneElement(computed, i, j) = s[i - 1][j - 1];
            const std::array<Cx, 2> from{z1, z2};
            const SweepPoint referred = RenormalizedPoint(computed, 2, from, 50);
            const auto expected = SFromZ(z, 50, 50);
            for (int i = 1; i <= 2; ++i)
                for (int j = 1; j <= 2; ++j)
                    EXPECT_NEAR(std::abs(TouchstoneElement(referred, i, j) - expected[i - 1][j - 1]), 0, 1e-12)
                        << "S" << i << j << " from " << z1 << ", " << z2;
        }
}

// The written file holds the referred values; the header keeps its reference.
TEST(TouchstoneWriter, FileOfUnequalTerminationsHoldsTheReferredValues)
{
    const std::array<std::array<Cx, 2>, 2> pad{{{Cx(70.710678, 0), Cx(70.710678, 0)}, {Cx(70.710678, 0), Cx(141.421356, 0)}}};
    SweepPoint computed;
    computed.Frequency = 1e9;
    const auto s = SFromZ(pad, 50, 100);
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j)
            TouchstoneElement(computed, i, j) = s[i - 1][j - 1];
    TouchstoneOptions options{"GHz", 1e9, 50};
    options.portImpedances = {50, 100};
    const std::string text = FormatTouchstone(std::span(&computed, 1), 2, options);
    EXPECT_EQ(Lines(text)[1], "# GHz  S  RI  R  50.000000");
    const TouchstoneReadResult read = Parse(text, 2);
    ASSERT_TRUE(read.Ok()) << read.error;
    const auto expected = SFromZ(pad, 50, 50);
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j)
            EXPECT_NEAR(std::abs(TouchstoneElement(read.data.points[0], i, j) - expected[i - 1][j - 1]), 0, 1e-8);
}

// The network of the simulator-style fixture, written here, matches the file that the
// fixture script prints with "%g" from the closed form (touchstone-writer-layout.s2p);
// touchstone-check-with-toolkit.py reads that file with an RF toolkit.
TEST(TouchstoneFixtures, WrittenFileForOtherTools)
{
    std::vector<SweepPoint> points;
    for (const double f : {5e8, 1e9, 2e9}) {
        const double x = f / 1e9, y = 2 * x;
        const Cx j(0, 1);
        SweepPoint p;
        p.Frequency = f;
        TouchstoneElement(p, 1, 1) = -j * x / (2.0 + j * x);
        TouchstoneElement(p, 2, 1) = -2.0 / ((2.0 + j * x) * (2.0 + j * y));
        TouchstoneElement(p, 2, 2) = -j * y / (2.0 + j * y);
        points.push_back(p);
    }
    std::ifstream file(DataFile("touchstone-writer-layout.s2p"), std::ios::binary);
    const std::string fixture((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(FormatTouchstone(points, 2, {"GHz", 1e9, 50}), fixture);
}

} // namespace
} // namespace corvane
