#include <QStringList>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <gtest/gtest.h>

#include <initializer_list>
#include <numbers>
#include <string>
#include <vector>

#include "reports/DimensionReport.h"
#include "reports/ReportNotice.h"
#include "reports/forms/TextReportWindow.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/SeededDraw.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

// Expected lines are worked out by hand from the geometry (inches) and the display
// units; lengths print with three decimals and at least four significant digits, left
// in a column of six.
class DimensionReportTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::SetDisplayUnits({"MHz", "mil"});
        CircuitBlock->RefFrequency = 1880e6;
        AnaBlock->TLineQ = 3000;
        TEMDAT& tem = *TemBlock;
        tem.dielectricConstant = 1;
        tem.effectiveDielectric = 1;
        tem.resonatorLength = 1.2;
        tem.groundPlaneSpacing = 0.5;
    }
    void TearDown() override
    {
        RegisterReportBuilder(ReportKQValues, {});
        RegisterReportBuilder(ReportTemSpacing, {});
        RegisterReportBuilder(ReportConversion, {});
        DesignStateTest::TearDown();
    }
    // Five round rods of a combline filter.
    // An LC tubular design (type 17) with 22 AWG coils: tube inner diameter, slug
    // diameter, coil form diameter, end and centre form lengths (inches), one branch a
    // kind, gap i = i x gapStep.
    static void LcTubular(double lengthFactor, const char* unit, std::array<double, 5> tube,
                          std::initializer_list<int32_t> kinds, double gapStep)
    {
        DimBlock->LengthFactor = lengthFactor;
        CopyText(DimBlock->LengthUnit, unit);
        AnaBlock->TLineQ = 500;
        SPECDAT& spec = *SpecBlock;
        spec.DesignType = 17;
        spec.TubularDim[0] = tube[0];
        spec.TubularDim[1] = tube[1];
        spec.TubularDim[2] = tube[2];
        spec.TubularDim[3] = 22;
        spec.TubularDim[5] = tube[3];
        spec.TubularDim[6] = tube[4];
        CIRCUIT& circuit = *CircuitBlock;
        circuit.BranchCount = static_cast<int32_t>(kinds.size());
        int i = 1;
        for (const int32_t kind : kinds) {
            circuit.Branch[i].Kind = kind;
            TemBlock->gap[i] = gapStep * i;
            ++i;
        }
    }

    static void FiveRods()
    {
        SpecBlock->DesignType = 7;
        SpecBlock->LoadingType = 9;
        TEMDAT& tem = *TemBlock;
        tem.medium = TemMedium::RoundRod;
        tem.rodCount = 5;
        const double widths[] = {0.2, 0.25, 0.25, 0.25, 0.2};
        const double gaps[] = {0.1, 0.3, 0.35, 0.35, 0.3, 0.1};
        for (int i = 0; i < 5; ++i)
            tem.width[i + 1] = widths[i];
        for (int i = 0; i < 6; ++i)
            tem.gap[i + 1] = gaps[i];
        tem.errorCode[3] = 2;
    }
    std::vector<std::string> Build()
    {
        const auto page = NewTextPage();
        DimensionReport(*page);
        std::vector<std::string> lines;
        for (int i = 0; i <= page->LastLine; ++i)
            lines.emplace_back(page->Line[i]);
        nextLine = page->NextLine;
        widest = page->WidestLine;
        return lines;
    }
    static std::vector<std::string> From(const std::vector<std::string>& lines, size_t first)
    {
        return {lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end()};
    }
    // Covered microstrip, 25 mil on a 250 mil cover, at 1 GHz: the end correction takes
    // 0.167551 of a line's length.
    static void MicrostripAt1GHz()
    {
        CircuitBlock->RefFrequency = 1e9;
        TEMDAT& tem = *TemBlock;
        tem.medium = TemMedium::Microstrip;
        tem.coverHeight = 0.25;
        tem.groundPlaneSpacing = 0.025;
        tem.metalThickness = 0.0014;
    }
    // A hair-pin of these branch kinds: widths 50 to 90 mil, gaps 10, 200 and 30 mil.
    static void SetHairPin(std::initializer_list<int32_t> kinds)
    {
        SpecBlock->DesignType = 10;
        CIRCUIT& circuit = *CircuitBlock;
        circuit.BranchCount = static_cast<int32_t>(kinds.size());
        int b = 1;
        for (int32_t kind : kinds)
            circuit.Branch[b++].Kind = kind;
        TEMDAT& tem = *TemBlock;
        const double widths[] = {0.05, 0.06, 0.07, 0.08, 0.09};
        for (int i = 0; i < 5; ++i)
            tem.width[i + 1] = widths[i];
        tem.gap[1] = 0.01;
        tem.gap[2] = 0.2;
        tem.gap[3] = 0.03;
    }
    int nextLine = -1;
    int widest = -1;
};

// Six rows for five rods: wall to rod 1 (0.1 + 0.2/2), rod to rod, rod 5 to the wall
// (0.2/2 + 0.1); the total is their sum: 200 + 525 + 600 + 600 + 525 + 200 mil.
TEST_F(DimensionReportTest, ComblineOfFiveRoundRods)
{
    FiveRods();
    const std::vector<std::string> lines = Build();
    EXPECT_EQ(lines[0].rfind("Date: ", 0), 0u);
    EXPECT_EQ(lines[1], ProprietaryNotice()[0]);
    EXPECT_EQ(lines[5], " ");
    const std::vector<std::string> expected = {
        "Combline Bandpass",
        " Freq=1880.000 MHz",
        " <** Round Resonators **>",
        " Ground Plane Spacing = 500.000 ",
        " Unloaded Q (Cu in air)= 3000    ",
        " Er = 1      : Eeff = 1     ",
        " Resonator Length = 1200.000",
        " Total Filter Length = 2650    ",
        " ",
        " Resonator  Spacings mil",
        "#       Dia/Width\tGap\tCntr-Cntr   ErrCode",
        " 1\t200.000\t100.000\t200.000\t0",
        " 2\t250.000\t300.000\t525.000\t0",
        " 3\t250.000\t350.000\t600.000\t2",
        " 4\t250.000\t350.000\t600.000\t0",
        " 5\t200.000\t300.000\t525.000\t0",
        " 6\t0.000 \t100.000\t200.000\t0",
    };
    EXPECT_EQ(From(lines, 6), expected);
    EXPECT_EQ(nextLine, 17); // the line after the column heading
    EXPECT_EQ(widest, 0);
    EXPECT_STREQ(SpecBlock->Title, "Combline Bandpass");
}

// Bars and striplines shorten the resonator by 0.165 x ground spacing: 1.0 - 0.066 in.
TEST_F(DimensionReportTest, BarAndStriplineHeadings)
{
    FiveRods();
    TemBlock->groundPlaneSpacing = 0.4;
    TemBlock->metalThickness = 0.125;
    TemBlock->resonatorLength = 1.0;
    const std::pair<int32_t, std::vector<std::string>> cases[] = {
        {TemMedium::RectBar,
         {" <** Rectangular Resonators **>", " Ground Plane Spacing = 400.000 ", " Bar Thickness = 125.000 ",
          " Unloaded Q (Cu in air) = 3000    ", " Er = 1      : Eeff = 1     ", " Resonator Length = 934.000"}},
        {TemMedium::Stripline,
         {" <** StripLine Resonators **>", " Ground Plane Spacing = 400.000 ", " Metal Thickness = 125.000 ",
          " Unloaded Q (Cu in air) = 3000    ", " Er = 1      : Eeff = 1     ", " Resonator Length = 934.000"}},
    };
    for (const auto& [medium, expected] : cases) {
        TemBlock->medium = medium;
        const std::vector<std::string> lines = Build();
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 8, lines.begin() + 14), expected) << medium;
    }
}

// Microstrip end correction: 0.01 x (22.627 - 1.8353 - 161.46 x 0.025) x 0.5 in
// = 0.083776 in at 1 GHz, so the resonator prints 416.224 mil (before, to four digits
// only: 416.2).
TEST_F(DimensionReportTest, MicrostripCorrection)
{
    FiveRods();
    MicrostripAt1GHz();
    TEMDAT& tem = *TemBlock;
    tem.resonatorLength = 0.5;
    tem.dielectricConstant = 10.2;
    tem.effectiveDielectric = 6.81;
    const std::vector<std::string> expected = {
        " Freq=1000.000 MHz",
        " <** Microstrip Resonators **>",
        " Cover Height = 250.000 ",
        " Substrate Thickness = 25.000 ",
        " Metal Thickness = 1.400  ",
        " Unloaded Q (Cu in air) = 3000    ",
        " Er = 10.2   : Eeff = 6.81  ",
        " Resonator Length = 416.224",
    };
    const std::vector<std::string> lines = Build();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 7, lines.begin() + 15), expected);
}

TEST_F(DimensionReportTest, UnknownCrossSectionHasNoLinesAndNoCorrection)
{
    FiveRods();
    TemBlock->medium = 0;
    const std::vector<std::string> lines = Build();
    EXPECT_EQ(lines[8], " Er = 1      : Eeff = 1     ");
    EXPECT_EQ(lines[9], " Resonator Length = 1200.000");
}

// Tap points: 9 of 45 degrees and 13.5 of 45 along a 1-inch resonator, kept in radians
// in the block. The input location comes from the input tap angle (the first rod's tap
// stub in the network), the output location from the output one.
TEST_F(DimensionReportTest, TappedDesignPlacesItsTaps)
{
    FiveRods();
    SPECDAT& spec = *SpecBlock;
    TEMDAT& tem = *TemBlock;
    spec.LoadingType = LoadingTapped;
    spec.ResonatorLengthDeg = 45;
    tem.resonatorLength = 1.0;
    tem.inTapAngle = 9 * std::numbers::pi / 180;
    tem.outTapAngle = 13.5 * std::numbers::pi / 180;
    const std::vector<std::string> lines = Build();
    EXPECT_EQ(lines[12], " Resonator Length = 1000.000");
    EXPECT_EQ(lines[13], " In Tap Loc. = 200.000");
    EXPECT_EQ(lines[14], " Out Tap Loc. = 300.000");
    EXPECT_EQ(lines[15].rfind(" Total Filter Length = ", 0), 0u);
    EXPECT_NEAR(tem.inTapLocation, 0.2, 1e-9);
    EXPECT_NEAR(tem.outTapLocation, 0.3, 1e-9);
}

TEST_F(DimensionReportTest, UntappedDesignKeepsItsTapFields)
{
    FiveRods();
    TemBlock->inTapLocation = 0.7;
    TemBlock->outTapLocation = 0.8;
    const std::vector<std::string> lines = Build();
    EXPECT_EQ(lines[13].rfind(" Total Filter Length = ", 0), 0u);
    EXPECT_EQ(TemBlock->inTapLocation, 0.7);
    EXPECT_EQ(TemBlock->outTapLocation, 0.8);
}

// Three coupled sections: widths 50 to 100 mil, gaps 10, 20 and 30 mil.
void SetThreeSections(TEMDAT& tem)
{
    const double widths[] = {0.05, 0.06, 0.07, 0.08, 0.09, 0.1};
    for (int i = 0; i < 6; ++i)
        tem.width[i + 1] = widths[i];
    tem.gap[1] = 0.01;
    tem.gap[2] = 0.02;
    tem.gap[3] = 0.03;
}

// Edge-coupled: one row per section from R+1 with two widths and the gap; the total is
// the section length times the number of sections (2 + 1) x 1200 mil.
TEST_F(DimensionReportTest, EdgeCoupledSections)
{
    SpecBlock->DesignType = 9;
    SpecBlock->Order = 2;
    TEMDAT& tem = *TemBlock;
    CircuitBlock->BranchCount = 3;
    SetThreeSections(tem);
    tem.errorCode[2] = 1;
    const std::vector<std::string> expected = {
        "Edge Coupled Half Wave ",
        " Freq=1880.000 MHz",
        " Er = 1      : Eeff = 1     ",
        " Coupled Section Length = 1200.000",
        " Total Filter Length = 3600    ",
        " ",
        " Resonator  Spacings mil",
        "#       Dia/Width\tGap\tDia/Width   ErrCode",
        " ",
        " 1\t50.000\t10.000\t60.000\t0",
        " 2\t70.000\t20.000\t80.000\t1",
        " 3\t90.000\t30.000\t100.000\t0",
    };
    EXPECT_EQ(From(Build(), 6), expected);
}

// Microstrip sections cut each to its own length list it last, less the end correction
// (0.832449 of it at 1 GHz on 25 mil), and the total is their sum: 416.224 + 399.575 +
// 416.224 mil.
TEST_F(DimensionReportTest, EdgeCoupledMicrostripSectionsShowTheirOwnLengths)
{
    SpecBlock->DesignType = 9;
    SpecBlock->Order = 2;
    CircuitBlock->BranchCount = 3;
    MicrostripAt1GHz();
    TEMDAT& tem = *TemBlock;
    SetThreeSections(tem);
    tem.sectionLength[1] = 0.5;
    tem.sectionLength[2] = 0.48;
    tem.sectionLength[3] = 0.5;
    const std::vector<std::string> lines = Build();
    const std::vector<std::string> expected = {
        " Total Filter Length = 1232.02 ",
        " ",
        " Resonator  Spacings mil",
        "#       Dia/Width\tGap\tDia/Width   ErrCode\tLength",
        " ",
        " 1\t50.000\t10.000\t60.000\t0\t416.224",
        " 2\t70.000\t20.000\t80.000\t0\t399.575",
        " 3\t90.000\t30.000\t100.000\t0\t416.224",
    };
    EXPECT_EQ(std::vector<std::string>(lines.end() - 8, lines.end()), expected);
}

// Hair-pin: an open stub takes two widths and a gap and passes over the next two
// branches; a stub triple is the bend with a gap and one width.
TEST_F(DimensionReportTest, HairPinWalksTheCircuit)
{
    SetHairPin({8, 26, 26, 26, 8, 3, 3, 2});
    TemBlock->errorCode[3] = 4;
    // 50 + 10 + 60, then 200 + 70, then 80 + 30 + 90.
    const std::vector<std::string> expected = {
        " Total Filter Length = 590     ",
        " ",
        " Resonator  Spacings mil",
        "#       Dia/Width\tGap\tDia/Width   ErrCode",
        " 0\t50.000\t10.000\t60.000\t0",
        " 1\tHair Pin\t200.000\t70.000\t0",
        " 2\t80.000\t30.000\t90.000\t4",
        " ",
    };
    EXPECT_EQ(From(Build(), 10), expected);
}

// A folded hair-pin on microstrip, its sections cut each to its own length: every
// coupled row lists its length last, less the end correction (0.832449 of it at 1 GHz
// on 25 mil: 416.224 and 399.575 mil); the bend has none, and the total stays the
// board's width: 50 + 10 + 60, 200 + 70, 80 + 30 + 90.
TEST_F(DimensionReportTest, HairPinMicrostripSectionsShowTheirOwnLengths)
{
    SetHairPin({8, 6, 8, 26, 8, 6, 8});
    MicrostripAt1GHz();
    TemBlock->sectionLength[1] = 0.5;
    TemBlock->sectionLength[3] = 0.48;
    const std::vector<std::string> lines = Build();
    const std::vector<std::string> expected = {
        " Total Filter Length = 590     ",
        " ",
        " Resonator  Spacings mil",
        "#       Dia/Width\tGap\tDia/Width   ErrCode\tLength",
        " 0\t50.000\t10.000\t60.000\t0\t416.224",
        " 1\tHair Pin\t200.000\t70.000\t0",
        " 2\t80.000\t30.000\t90.000\t0\t399.575",
        " ",
    };
    EXPECT_EQ(std::vector<std::string>(lines.end() - 8, lines.end()), expected);
}

// LC tubular (type 17): no column heading; the total stands on the line after the
// "Unloaded Q =" line. The second and the last but one branch take the end coil length.
TEST_F(DimensionReportTest, TubularRows)
{
    LcTubular(1, "in", {0.5, 0.4, 0.3, 0.2, 0.25}, {2, 3, 2, 3, 2, 3, 6}, 0.125);
    TemBlock->width[7] = 0.375;
    // Gaps 0.125 + 0.375 + 0.625 + 0.875 of the capacitors and the line, coils
    // 0.2 + 0.25 + 0.2: 2.65 in.
    const std::vector<std::string> expected = {
        "LC Tubular BandPass ",
        " Freq=1880.000 MHz",
        " Housing ID. = 0.500  ",
        " Tape Thickness = 0.050  ",
        " Unloaded Q = 500     ",
        " Total Filter Length = 2.65    ",
        " ",
        " 1\t\t\t\t\t\t0.125",
        " 2\t0.300\t\t22 \t0.200 \t0.250 ",
        " 3\t\t\t\t\t\t0.375",
        " 4\t0.300\t\t22 \t0.250 \t0.500 ",
        " 5\t\t\t\t\t\t0.625",
        " 6\t0.300\t\t22 \t0.200 \t0.750 ",
        " 7\t0.375\t0.875 ",
    };
    EXPECT_EQ(From(Build(), 6), expected);
    EXPECT_EQ(nextLine, 13);
}

// In mils a coil form of 1.063827 in is 1063.827: the listing prints it as the tubular
// window shows it ("%6.3f"), not to three digits ("1.06e+03").
TEST_F(DimensionReportTest, TubularListingPrintsTheDigitsTheWindowShows)
{
    LcTubular(1000, "mil", {2.1254, 1.5, 1.063827, 0.3125, 0.4375}, {2, 3, 6}, 0.0123456);
    TemBlock->width[3] = 1.2345678;
    const std::vector<std::string> lines = From(Build(), 6);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[2], " Housing ID. = 2125.400 ");
    EXPECT_EQ(lines[3], " Tape Thickness = 312.700 ");
    EXPECT_EQ(lines[7], " 1\t\t\t\t\t\t12.346");
    EXPECT_EQ(lines[8], " 2\t1063.827\t\t22 \t312.500\t24.691");
    EXPECT_EQ(lines[9], " 3\t1234.568\t37.037");
}

// Every length a tubular listing prints reads back, in each display unit, within
// 0.1 % of the design's own length, and never with an exponent: the designs of a
// seeded sample span 0.1 mil gaps to 40 in housings, plus the 200 MHz coaxial band-pass
// whose 1.295 mm tape, 5.18 mm slugs, 0.3 mm and 4.5 mil gaps vanished at three decimals.
TEST_F(DimensionReportTest, TubularLengthsReadBackInEveryUnit)
{
    struct Unit {
        double factor;
        const char* name;
    };
    const Unit units[] = {{1000, "mil"}, {1, "in"}, {25.4, "mm"}, {0.0254, "m"}};
    const auto readsBack = [](const std::string& text, double expected) -> ::testing::AssertionResult {
        if (text.find_first_of("eE") != std::string::npos)
            return ::testing::AssertionFailure() << "\"" << text << "\" has an exponent";
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        if (end == text.c_str())
            return ::testing::AssertionFailure() << "\"" << text << "\" is no number";
        if (!(std::fabs(value - expected) <= 1e-3 * std::fabs(expected)))
            return ::testing::AssertionFailure() << "\"" << text << "\" for " << expected;
        return ::testing::AssertionSuccess();
    };
    const auto after = [](const std::string& line, const char* label) {
        const size_t at = line.find(label);
        return at == std::string::npos ? std::string() : line.substr(at + std::strlen(label));
    };
    const auto fields = [](const std::string& row) {
        std::vector<std::string> cells;
        std::istringstream in(row);
        for (std::string cell; std::getline(in, cell, '\t');)
            cells.push_back(cell);
        return cells;
    };
    // Tube inner diameter, slug diameter, coil form, end and centre coil forms; the
    // widths of the slugs, the gaps; the branch kinds (2 C, 3 L, 0 a slug).
    struct Design {
        std::array<double, 5> tube;
        std::vector<int32_t> kinds;
        std::vector<double> widths, gaps;
    };
    std::vector<Design> designs = {
        {{1.5, 1.5 - 2 * 0.051, 0.2, 0.4, 0.5}, {0, 3, 0, 3, 0}, {0.204, 0.204, 0.204, 0.204, 0.204},
         {0.3 / 25.4, 0.0045, 0.3 / 25.4, 0.0045, 0.3 / 25.4}},
    };
    testing::SeededDraw draw(118);
    for (int n = 0; n < 40; ++n) {
        Design d;
        const double housing = draw.LogUniform(0.05, 40.0);
        d.tube = {housing, housing * draw.Uniform(0.2, 0.9999), draw.LogUniform(1e-3, 10.0), draw.LogUniform(1e-3, 40.0),
                  draw.LogUniform(1e-3, 40.0)};
        const int branches = draw.Whole(1, 12);
        for (int i = 0; i < branches; ++i) {
            const int pick = draw.Whole(0, 2);
            d.kinds.push_back(pick == 0 ? 2 : pick == 1 ? 3 : 0);
            d.widths.push_back(draw.LogUniform(1e-4, 40.0));
            d.gaps.push_back(draw.LogUniform(1e-4, 40.0));
        }
        designs.push_back(d);
    }
    for (const Unit& unit : units) {
        for (size_t n = 0; n < designs.size(); ++n) {
            const Design& d = designs[n];
            SCOPED_TRACE(std::string(unit.name) + " design " + std::to_string(n));
            DimBlock->LengthFactor = unit.factor;
            CopyText(DimBlock->LengthUnit, unit.name);
            SPECDAT& spec = *SpecBlock;
            spec.DesignType = 18;
            for (const int k : {0, 1, 2, 5, 6})
                spec.TubularDim[k] = d.tube[k == 5 ? 3 : k == 6 ? 4 : static_cast<size_t>(k)];
            spec.TubularDim[3] = 22;
            CIRCUIT& circuit = *CircuitBlock;
            circuit.BranchCount = static_cast<int32_t>(d.kinds.size());
            for (size_t i = 0; i < d.kinds.size(); ++i) {
                circuit.Branch[i + 1].Kind = d.kinds[i];
                TemBlock->width[i + 1] = d.widths[i];
                TemBlock->gap[i + 1] = d.gaps[i];
            }
            const std::vector<std::string> lines = Build();
            const double f = unit.factor;
            EXPECT_TRUE(readsBack(after(lines[8], "Housing ID. ="), d.tube[0] * f));
            EXPECT_TRUE(readsBack(after(lines[9], "Tape Thickness ="), (d.tube[0] - d.tube[1]) / 2 * f));
            double total = 0;
            const int branches = static_cast<int>(d.kinds.size());
            for (int i = 0; i < branches; ++i) {
                const std::vector<std::string> cells = fields(lines[14 + static_cast<size_t>(i)]);
                const double gap = d.gaps[static_cast<size_t>(i)] * f;
                if (d.kinds[static_cast<size_t>(i)] == 3) {
                    ASSERT_EQ(cells.size(), 6u) << lines[14 + static_cast<size_t>(i)];
                    const double coil = (i == 1 || i == branches - 2 ? d.tube[3] : d.tube[4]) * f;
                    EXPECT_TRUE(readsBack(cells[1], d.tube[2] * f));
                    EXPECT_TRUE(readsBack(cells[4], coil));
                    EXPECT_TRUE(readsBack(cells[5], gap));
                    total += coil;
                } else if (d.kinds[static_cast<size_t>(i)] == 2) {
                    EXPECT_TRUE(readsBack(cells.back(), gap));
                    total += gap;
                } else {
                    ASSERT_EQ(cells.size(), 3u) << lines[14 + static_cast<size_t>(i)];
                    EXPECT_TRUE(readsBack(cells[1], d.widths[static_cast<size_t>(i)] * f));
                    EXPECT_TRUE(readsBack(cells[2], gap));
                    total += gap;
                }
            }
            EXPECT_TRUE(readsBack(after(lines[11], "Total Filter Length ="), total));
        }
    }
}

TEST_F(DimensionReportTest, TubularHeadings)
{
    const std::tuple<int32_t, char, const char*> cases[] = {
        {18, 'I', "#\tDia\tLen\tAWG\tCoilLn\tWireln\tThkns"},
        {21, 'R', "#\tDia\tLen"},
        {21, 'I', "#\tDia\tLen\tAWG\tCoilLn\tWireLn"},
    };
    for (const auto& [type, letter, heading] : cases) {
        SpecBlock->DesignType = type;
        SpecBlock->RealisationLetter = letter;
        const std::vector<std::string> lines = Build();
        ASSERT_EQ(lines.size(), 14u); // no branches: the heading is the last line shown
        EXPECT_EQ(lines[13], heading);
        EXPECT_EQ(lines[11], " Total Filter Length = 0       ");
    }
}

TEST_F(DimensionReportTest, DesignTypeWithoutNameKeepsTheTitle)
{
    FiveRods();
    SpecBlock->DesignType = 5;
    CopyText(SpecBlock->Title, "My filter");
    EXPECT_EQ(Build()[6], "My filter");
    EXPECT_STREQ(SpecBlock->Title, "My filter");
}

TEST_F(DimensionReportTest, ReportWindowShowsTheSpacings)
{
    FiveRods();
    RegisterShellReports();
    ReportKind = ReportTemSpacing;
    TTabOut window;
    const QStringList lines = window.Lines();
    ASSERT_EQ(lines.size(), 23);
    EXPECT_EQ(lines[22].toStdString(), " 6\t0.000 \t100.000\t200.000\t0");
}

} // namespace
} // namespace corvane
