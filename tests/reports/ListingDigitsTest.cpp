// Every frequency and length a listing prints, read back from the text, lies within
// 0.1 % of the value it stands for in every display unit, and none is written with an
// exponent; a sweep's different frequencies print different. The expected values come
// from the blocks by the listings' own definitions (widths, gaps, centre spacings, the
// Part-free end corrections of the cross-sections), not from the report code.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "reports/CircuitExport.h"
#include "reports/DimensionReport.h"
#include "reports/KQReport.h"
#include "reports/ReportNotice.h"
#include "reports/SweepTableReport.h"
#include "support/DesignState.h"
#include "support/SeededDraw.h"

namespace corvane {
namespace {

using testing::DesignStateTest;
using testing::SeededDraw;

struct Unit {
    double factor;
    const char* name;
};
// Frequency factors are Hz per shown unit, length factors shown units per inch.
constexpr Unit FrequencyUnits[] = {{1, "Hz"}, {1e3, "KHz"}, {1e6, "MHz"}, {1e9, "GHz"}};
constexpr Unit LengthUnits[] = {{1000, "mil"}, {1, "in"}, {25.4, "mm"}, {2.54, "cm"}, {0.0254, "m"}};

// A relative bound: a printed 1880 may be off by 1.88.
constexpr double ReadBackTolerance = 1e-3; // what a reader of the listing relies on

std::string Trimmed(const std::string& text)
{
    // Text of nothing but blanks and tabs has no first character to keep and gives an empty
    // string; past that check the search from the end must succeed too.
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> Fields(const std::string& line)
{
    // Splits at tabs and trims each piece. Two tabs in a row give an empty field, but a tab at the
    // end of the line adds none: "1", tab, "0.5", tab gives two fields.
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t'))
        fields.push_back(Trimmed(field));
    return fields;
}

// The number `text` holds, whole, in fixed notation, within 0.1 % of `value`.
void ExpectReadsBack(const std::string& text, double value, const std::string& where)
{
    SCOPED_TRACE(where + ": \"" + text + "\" for " + std::to_string(value));
    // strtod reads exponents without complaint, so they have to be ruled out separately.
    EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << "an exponent";
    char* end = nullptr;
    const double read = std::strtod(text.c_str(), &end);
    // Needed beside the check on end: for an empty string strtod returns 0 and end points at the
    // terminator, so an empty field would pass as the number zero.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(*end, '\0') << "not one number";
    // The bound scales with the size of the value, so an expected 0 must read back as exactly 0,
    // and a negative value gets the same margin as a positive one.
    EXPECT_LE(std::fabs(read - value), ReadBackTolerance * std::fabs(value));
}

// The text after "label" up to the next blank, as a number.
std::string ValueAfter(const std::vector<std::string>& lines, const std::string& label)
{
    // The first line that holds the label anywhere decides, so a label that is part of another one
    // must be given in full wherever both are printed.
    for (const std::string& line : lines) {
        const size_t at = line.find(label);
        if (at == std::string::npos)
            continue;
        std::string rest = Trimmed(line.substr(at + label.size()));
        // Without a blank after the number, find returns npos and substr keeps the whole rest.
        return rest.substr(0, rest.find(' '));
    }
    // The failure does not stop the test, but the empty string returned here then fails in
    // ExpectReadsBack as well.
    ADD_FAILURE() << "no line holds \"" << label << "\"";
    return {};
}

void ExpectNoExponent(const std::vector<std::string>& lines, const std::string& where)
{
    // Asks for a digit or point before the e and a digit after it or after its sign, so "1.88e+09"
    // is caught while ordinary words and labels with an e are not.
    static const std::regex exponent("[0-9.][eE][-+]?[0-9]");
    for (const std::string& line : lines)
        EXPECT_FALSE(std::regex_search(line, exponent)) << where << ": " << line;
}

std::vector<std::string> PageLines(const TextPage& page)
{
    std::vector<std::string> lines;
    // LastLine is an index, so the line it points to belongs to the page.
    for (int i = 0; i <= page.LastLine; ++i)
        lines.emplace_back(page.Line[i]);
    return lines;
}

class ListingDigits : public DesignStateTest {
protected:
    // Changes the display units and leaves the design itself in Hz and inches, so one design can
    // be listed in unit after unit and compared with the same stored values.
    static void SetUnits(const Unit& frequency, const Unit& length)
    {
        DimBlock->FrequencyFactor = frequency.factor;
        CopyText(DimBlock->FrequencyUnit, frequency.name);
        DimBlock->LengthFactor = length.factor;
        CopyText(DimBlock->LengthUnit, length.name);
    }
    // Takes a report function that fills a page, and gives it a new page each time so that no line
    // of an earlier listing is left over.
    template <typename Build>
    static std::vector<std::string> Listing(Build build)
    {
        const auto page = NewTextPage();
        build(*page);
        return PageLines(*page);
    }
};

// A TEM design drawn over every medium, the rod, edge-coupled and hair-pin tables,
// tapped or not, from a 1-mil gap to a 40-in rod, 1 kHz to 100 GHz.
struct TemDraw {
    // The settings that choose which table and which extra lines are printed; the dimensions
    // themselves are drawn at random.
    int32_t designType;
    int32_t medium;
    bool tapped;
    bool ownSectionLengths;
};

// Fills the blocks from the seeded generator. The draws form one sequence, so adding, removing or
// reordering one changes the designs that follow it.
void DrawTemDesign(SeededDraw& draw, const TemDraw& kind)
{
    SPECDAT& spec = *SpecBlock;
    TEMDAT& tem = *TemBlock;
    CIRCUIT& circuit = *CircuitBlock;
    spec.DesignType = kind.designType;
    spec.Order = 4;
    spec.LoadingType = kind.tapped ? LoadingTapped : 9;
    spec.ResonatorLengthDeg = draw.Uniform(20, 90);
    tem.medium = kind.medium;
    tem.groundPlaneSpacing = draw.LogUniform(0.005, 5);
    tem.metalThickness = draw.LogUniform(0.0005, 0.5);
    tem.coverHeight = draw.LogUniform(0.01, 5);
    tem.dielectricConstant = draw.Uniform(1, 12);
    // Drawn after the dielectric constant, which is its upper limit.
    tem.effectiveDielectric = draw.Uniform(1, tem.dielectricConstant);
    tem.resonatorLength = draw.LogUniform(0.05, 40);
    tem.inTapAngle = draw.Uniform(0.01, 1.5);
    tem.outTapAngle = draw.Uniform(0.01, 1.5);
    circuit.RefFrequency = draw.LogUniform(1e3, 1e11);
    tem.rodCount = draw.Whole(1, 12);
    // More entries than a table here reads: the edge-coupled one needs the most widths, 18 for
    // nine sections, and the rod table the most gaps, 13 for twelve rods.
    for (int k = 1; k <= 31; ++k)
        tem.width[k] = draw.LogUniform(0.001, 40);
    for (int k = 1; k <= 30; ++k) {
        tem.gap[k] = draw.LogUniform(0.001, 20);
        // The zero is written explicitly, so that lengths from an earlier design do not stay in
        // the block.
        tem.sectionLength[k] = kind.ownSectionLengths ? draw.LogUniform(0.05, 40) : 0.0;
    }
    if (kind.designType == 10) {
        // Three groups of 8, 6, 6 with a 26 between neighbours. ExpectedRows turns this into five
        // rows that use up eight widths and five gaps.
        const int32_t pin[] = {8, 6, 6, 26, 8, 6, 6, 26, 8, 6, 6};
        circuit.BranchCount = 11;
        for (int b = 1; b <= 11; ++b)
            circuit.Branch[b].Kind = pin[b - 1];
    } else {
        circuit.BranchCount = draw.Whole(2, 9);
        for (int b = 1; b <= circuit.BranchCount; ++b)
            circuit.Branch[b].Kind = BranchKind::TLine;
    }
}

// Inches the cross-section takes off a line's length (frequency in Hz).
double EndCut(const TEMDAT& tem, double hertz, double length)
{
    // For bar and stripline the cut depends on the ground plane spacing alone, not on the length
    // of the line.
    if (tem.medium == TemMedium::RectBar || tem.medium == TemMedium::Stripline)
        return 0.165 * tem.groundPlaneSpacing;
    // A percentage of the length. With a spacing of 0.05 in at 1 GHz it is 22.627 - 1.8353 - 8.073
    // = 12.72 %, or 0.127 in off a 1-in line. At 1e11 Hz the frequency term alone is 183.53, so
    // the cut is negative and the listed line is longer than the resonator.
    if (tem.medium == TemMedium::Microstrip)
        return 0.01 * (22.627 - 1.8353e-9 * hertz - 161.46 * tem.groundPlaneSpacing) * length;
    return 0;
}

// Expected (width, gap, third column) of every table row, inches.
std::vector<std::vector<double>> ExpectedRows(const TEMDAT& tem, int32_t designType, const CIRCUIT& circuit)
{
    std::vector<std::vector<double>> rows;
    if (designType == 10) {
        // Widths and gaps are used up at different rates, so each has its own running index: a
        // branch of kind 8 takes two widths and a gap, one of kind 26 a gap and a width.
        int w = 1, g = 1;
        for (int b = 1; b <= circuit.BranchCount; ++b) {
            if (circuit.Branch[b].Kind == 8) {
                rows.push_back({tem.width[w], tem.gap[g], tem.width[w + 1]});
                // Steps over the two branches of kind 6 that belong to the group; the loop's own
                // increment then lands on the next 26, or past the end.
                w += 2, ++g, b += 2;
            } else if (circuit.Branch[b].Kind == 26) {
                // This row has two numbers, with the gap before the width.
                rows.push_back({tem.gap[g], tem.width[w]});
                ++w, ++g;
            }
        }
    } else if (designType == 9) {
        // Section i owns widths 2i-1 and 2i, so section 3 reads widths 5 and 6 with gap 3.
        for (int i = 1; i <= circuit.BranchCount; ++i)
            rows.push_back({tem.width[2 * i - 1], tem.gap[i], tem.width[2 * i]});
    } else {
        const int n = tem.rodCount;
        for (int i = 0; i <= n; ++i) {
            // The first and last rows have a rod on one side only and so add a single half width
            // to the gap. With widths 0.2 and 0.4 and gaps 0.1, 0.3 and 0.5, the three rows give
            // 0.1 + 0.1 = 0.2, 0.1 + 0.2 + 0.3 = 0.6 and 0.2 + 0.5 = 0.7.
            const double centre = i == 0   ? tem.gap[1] + tem.width[1] / 2
                                  : i == n ? tem.width[i] / 2 + tem.gap[i + 1]
                                           : tem.width[i] / 2 + tem.width[i + 1] / 2 + tem.gap[i + 1];
            rows.push_back({tem.width[i + 1], tem.gap[i + 1], centre});
        }
    }
    return rows;
}

TEST_F(ListingDigits, DimensionListingInEveryUnit)
{
    // The fixed seed makes each run draw the same designs, so the sample number in a failure
    // message is enough to find the case again.
    SeededDraw draw(6601);
    const TemDraw kinds[] = {
        {7, TemMedium::RoundRod, false, false},   {7, TemMedium::RectBar, true, false},
        {7, TemMedium::Stripline, false, false},  {7, TemMedium::Microstrip, true, false},
        {9, TemMedium::Microstrip, false, true},  {9, TemMedium::Stripline, false, false},
        {10, TemMedium::Microstrip, true, true},  {10, TemMedium::RoundRod, false, false},
    };
    // Twenty-four samples over eight kinds: each kind is drawn three times, and each design is
    // listed in all twenty pairs of units.
    for (int sample = 0; sample < 24; ++sample) {
        const TemDraw& kind = kinds[sample % std::size(kinds)];
        DrawTemDesign(draw, kind);
        // A copy taken before the first listing. It supplies the expected values and is put back
        // before each report, so that anything a report writes into the block cannot reach the
        // next one.
        const TEMDAT tem = *TemBlock;
        const double hertz = CircuitBlock->RefFrequency;
        for (const Unit& frequency : FrequencyUnits)
            for (const Unit& length : LengthUnits) {
                const std::string where = "design " + std::to_string(sample) + ", type " +
                                          std::to_string(kind.designType) + ", " + frequency.name + ", " + length.name;
                SetUnits(frequency, length);
                *TemBlock = tem;
                const std::vector<std::string> lines = Listing(DimensionReport);
                ExpectNoExponent(lines, where);
                ExpectReadsBack(ValueAfter(lines, " Freq="), hertz / frequency.factor, where + ", Freq");
                const double f = length.factor;
                const bool strip = tem.medium == TemMedium::RectBar || tem.medium == TemMedium::Stripline;
                // Microstrip prints the same field under another label, as the substrate
                // thickness.
                if (tem.medium != TemMedium::Microstrip)
                    ExpectReadsBack(ValueAfter(lines, "Ground Plane Spacing ="), tem.groundPlaneSpacing * f, where);
                // This short label is also the tail of the two microstrip thickness labels, which
                // are therefore spelled out in full below.
                if (strip)
                    ExpectReadsBack(ValueAfter(lines, "Thickness ="), tem.metalThickness * f, where);
                if (tem.medium == TemMedium::Microstrip) {
                    ExpectReadsBack(ValueAfter(lines, "Cover Height ="), tem.coverHeight * f, where);
                    ExpectReadsBack(ValueAfter(lines, "Substrate Thickness ="), tem.groundPlaneSpacing * f, where);
                    ExpectReadsBack(ValueAfter(lines, "Metal Thickness ="), tem.metalThickness * f, where);
                }
                // The cut is worked out in inches and taken off before the conversion to the
                // display unit.
                const double cut = EndCut(tem, hertz, tem.resonatorLength);
                ExpectReadsBack(ValueAfter(lines, "Length ="), (tem.resonatorLength - cut) * f, where + ", length");
                if (kind.tapped) {
                    constexpr double radToDeg = 57.29577950560105;
                    // The tap sits at its angle's share of the resonator angle, along the full
                    // length without the end cut: 0.5 rad is 28.65 degrees, which on a 90-degree,
                    // 2-in resonator gives 28.65 / 90 x 2 = 0.637 in.
                    const double degrees = SpecBlock->ResonatorLengthDeg;
                    ExpectReadsBack(ValueAfter(lines, "In Tap Loc. ="),
                                    tem.inTapAngle * radToDeg / degrees * tem.resonatorLength * f, where);
                    ExpectReadsBack(ValueAfter(lines, "Out Tap Loc. ="),
                                    tem.outTapAngle * radToDeg / degrees * tem.resonatorLength * f, where);
                }

                // The rfind from position 0 is a starts-with test, so a "#" further along a line
                // does not count as the heading.
                const auto heading = std::find_if(lines.begin(), lines.end(),
                                                  [](const std::string& l) { return l.rfind("#       ", 0) == 0; });
                ASSERT_NE(heading, lines.end()) << where;
                auto row = heading + 1;
                if (kind.designType == 9)
                    ++row; // the line after the heading stays blank
                for (const std::vector<double>& expected : ExpectedRows(tem, kind.designType, *CircuitBlock)) {
                    ASSERT_NE(row, lines.end()) << where;
                    std::vector<std::string> fields = Fields(*row++);
                    // Some hair-pin rows carry this text as their second field; with it removed,
                    // the numbers start at field 1 in every kind of table.
                    if (fields.size() > 1 && fields[1] == "Hair Pin")
                        fields.erase(fields.begin() + 1);
                    // Covers the leading field, the compared numbers and at least one more field
                    // after them, and keeps the indexing below within range.
                    ASSERT_GE(fields.size(), expected.size() + 2) << where;
                    for (size_t k = 0; k < expected.size(); ++k)
                        ExpectReadsBack(fields[k + 1], expected[k] * f, where + ", row column " + std::to_string(k));
                }
            }
    }
}

// Sweeps from 1 kHz to 40 GHz with steps down to a ten-millionth of their start (a
// 1-MHz step at 1.88 GHz is 5e-4 of it): the frequency column, every unit.
TEST_F(ListingDigits, SweepFrequenciesReadBackAndStayApart)
{
    SeededDraw draw(6602);
    ANAPARAM& ana = *AnaBlock;
    // With the other traces switched off, the listing depends on trace 1 alone, which is rebuilt
    // from scratch just below.
    for (int t = 1; t <= 30; ++t)
        ana.Trace[t].TraceGrid = TraceGridCode::InActive;
    ana.Trace[1] = TraceRecord{};
    ana.Trace[1].TraceGrid = TraceGridCode::Attenuation;
    ana.Trace[1].TraceDomain = TraceDomainCode::Db;
    ana.Trace[1].FirstPort = 2;
    ana.Trace[1].SecondPort = 1;
    for (int sample = 0; sample < 40; ++sample) {
        // About one sweep in ten starts at zero, where the relative tolerance leaves no margin and
        // the text must read as exactly 0.
        const double start = draw.Chance(0.1) ? 0.0 : draw.LogUniform(1e3, 4e10);
        // The lower limit of 1 kHz keeps the step above zero for a sweep that starts at 0, since
        // equal points could not print differently.
        const double step = std::max(start, 1e3) * draw.LogUniform(1e-7, 0.05);
        ana.PointCount = draw.Whole(2, 40);
        for (int i = 1; i <= ana.PointCount; ++i) {
            ana.Point[i].Frequency = start + (i - 1) * step;
            ana.Trace[1].Values[i] = -draw.Uniform(0, 80);
        }
        for (const Unit& frequency : FrequencyUnits) {
            const std::string where = "sweep " + std::to_string(sample) + " from " + std::to_string(start) + " Hz by " +
                                      std::to_string(step) + " Hz, in " + frequency.name;
            SetUnits(frequency, LengthUnits[0]);
            const std::vector<std::string> lines = Listing(SweepTableReport);
            ExpectNoExponent(lines, where);
            std::string previous;
            for (int i = 1; i <= ana.PointCount; ++i) {
                const std::string shown = Fields(lines[static_cast<size_t>(9 + i)])[0];
                ExpectReadsBack(shown, ana.Point[i].Frequency / frequency.factor, where);
                // The tolerance alone would let neighbouring points share one text: a 1-MHz step
                // at 1.88 GHz is 0.05 %, inside the 0.1 % allowed. Each point is compared with the
                // one before it, and the first with an empty string.
                EXPECT_NE(shown, previous) << where << ", point " << i;
                previous = shown;
            }
        }
    }
}

// The K and Q listing's centre frequency, bandwidth and Q/K bandwidths, every unit.
TEST_F(ListingDigits, PrototypeFrequenciesReadBack)
{
    SeededDraw draw(6603);
    SPECDAT& spec = *SpecBlock;
    spec.DesignType = 7;
    spec.TransferType = TransferChebyshev;
    spec.RippleDb = 0.1;
    for (int sample = 0; sample < 30; ++sample) {
        spec.Order = draw.Whole(1, 9);
        spec.CenterFrequency = draw.LogUniform(1e3, 1e11);
        spec.Bandwidth = spec.CenterFrequency * draw.LogUniform(1e-5, 1.5);
        // The g-values run to N+1; the K/Q value written at N+1 is not used, as the bandwidth rows
        // end at N.
        for (int k = 0; k <= spec.Order + 1; ++k) {
            spec.GValue[k] = draw.Uniform(0.2, 3);
            spec.KQValue[k] = draw.LogUniform(0.01, 30);
        }
        for (const Unit& frequency : FrequencyUnits) {
            const std::string where = "design " + std::to_string(sample) + ", " + frequency.name;
            SetUnits(frequency, LengthUnits[0]);
            const std::vector<std::string> lines = Listing(PrototypeReport);
            ExpectNoExponent(lines, where);
            const double bw = spec.Bandwidth / frequency.factor;
            // The unit name is part of the label, so this also checks that the listing names the
            // unit it was given.
            ExpectReadsBack(ValueAfter(lines, "Center Frequency (" + std::string(frequency.name) + ")="),
                            spec.CenterFrequency / frequency.factor, where);
            ExpectReadsBack(ValueAfter(lines, "Bandwidth (" + std::string(frequency.name) + ")="), bw, where);
            const auto header = std::find_if(lines.begin(), lines.end(),
                                             [](const std::string& l) { return l.rfind("#        G-Val", 0) == 0; });
            ASSERT_NE(header, lines.end()) << where;
            // Stops at the order, because the row for g(N+1) has no bandwidth to read.
            for (int k = 0; k <= spec.Order; ++k) {
                // Row k comes two lines plus k after the heading, with a blank line between. Its
                // columns are parted by blanks and not tabs, so they are read as words.
                std::istringstream row(lines[static_cast<size_t>(header - lines.begin()) + 2 + static_cast<size_t>(k)]);
                std::string number, g, qk;
                row >> number >> g >> qk;
                ExpectReadsBack(qk, bw * spec.KQValue[k], where + ", Q/K row " + std::to_string(k));
            }
        }
    }
}

// The circuit file's frequencies (FR, SWEEP) and line lengths, every unit.
TEST_F(ListingDigits, CircuitFileFrequenciesAndLengthsReadBack)
{
    SeededDraw draw(6604);
    CIRCUIT& circuit = *CircuitBlock;
    circuit.Form = CircuitForm::TwoPort;
    circuit.NetworkCount = 1;
    circuit.PortCount = 2;
    circuit.Termination[1] = circuit.Termination[2] = 50;
    // With a dielectric constant of 1 the line length follows from the free-space wavelength, as
    // in the expected value below.
    TemBlock->dielectricConstant = 1;
    ANAPARAM& ana = *AnaBlock;
    for (int sample = 0; sample < 20; ++sample) {
        circuit.RefFrequency = draw.LogUniform(1e3, 1e11);
        ana.StartFreq = circuit.RefFrequency * draw.Uniform(0.2, 0.9);
        ana.StepFreq = circuit.RefFrequency * draw.LogUniform(1e-6, 0.01);
        ana.StopFreq = ana.StartFreq + 100 * ana.StepFreq;
        const double degrees = draw.Uniform(0.01, 180);
        circuit.BranchCount = 1;
        // Clears the branch first, so that the fields not set here hold their defaults for each
        // sample.
        circuit.Branch[1] = BranchRecord{};
        circuit.Branch[1].Kind = BranchKind::TLine;
        circuit.Branch[1].Series = 1;
        circuit.Branch[1].Value1 = 50;
        circuit.Branch[1].Value2 = degrees;
        // The line's share of a wavelength, in metres and then inches: 90 degrees at 1 GHz is 0.25
        // x 0.2998 m = 0.0749 m, or 2.951 in, which in mils reads about 2951.
        const double inches = degrees / 360 * 299792458.0 / circuit.RefFrequency * 39.37007874015748;
        for (const Unit& frequency : FrequencyUnits)
            for (const Unit& length : LengthUnits) {
                const std::string where = "circuit " + std::to_string(sample) + ", " + frequency.name + ", " + length.name;
                SetUnits(frequency, length);
                const std::vector<std::string> lines = CktNetlistLines("x");
                // Looks at three values and not at the whole file. After " SWEEP" that is the
                // start frequency; the stop and step are checked for an exponent by
                // ExpectReadsBack below.
                ExpectNoExponent({ValueAfter(lines, "FR1 = "), ValueAfter(lines, " SWEEP"), ValueAfter(lines, "L=")},
                                 where);
                ExpectReadsBack(ValueAfter(lines, "FR1 = "), circuit.RefFrequency / frequency.factor, where + ", FR1");
                const auto sweep = std::find_if(lines.begin(), lines.end(),
                                                [](const std::string& l) { return l.rfind(" SWEEP", 0) == 0; });
                // The iterator is dereferenced next, so a file without a sweep line must end the
                // test here.
                ASSERT_NE(sweep, lines.end());
                std::istringstream in(*sweep);
                // The keyword comes first, then start, stop and step in that order.
                std::string word, from, to, by;
                in >> word >> from >> to >> by;
                ExpectReadsBack(from, ana.StartFreq / frequency.factor, where + ", sweep start");
                ExpectReadsBack(to, ana.StopFreq / frequency.factor, where + ", sweep stop");
                ExpectReadsBack(by, ana.StepFreq / frequency.factor, where + ", sweep step");
                // Takes the first "L=" in the file, which is unambiguous because the circuit has a
                // single branch.
                ExpectReadsBack(ValueAfter(lines, "L="), inches * length.factor, where + ", line length");
            }
    }
}

} // namespace
} // namespace corvane
