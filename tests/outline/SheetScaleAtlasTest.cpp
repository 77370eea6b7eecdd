// The scale each outline window opens with, against the drawing's own fit (the scale
// the package drawing chooses for its views alone, or a resonator sheet's starting
// scale), over a seeded random sample of designs of every package and resonator sheet:
// a sheet opens below that fit only where the sheet painted at the fit is faulty, and
// the sheet as opened keeps every view, dimension and text inside the frame and off
// its blocks. Read back from what is painted, not from the drawing's own records.

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "design/Blocks.h"
#include "design/DefaultDesign.h"
#include "outline/CavityPackage.h"
#include "outline/OutlineDispatch.h"
#include "outline/PartNumber.h"
#include "support/DesignState.h"
#include "OutlineTestKit.h"
#include "PaintedSheet.h"

namespace corvane {
namespace {

using testing::PaintedItems;
using testing::PaintedSheet;

// One design drawn on the sheet, named for the failure message.
struct SheetDesign {
    std::string name;
    std::function<void()> apply;
};

void CavityDesign(int32_t type, int32_t package, int rods, double width, double gap, double b, double length,
                  int32_t connector)
{
    testing::UseCavityRods(type, package, connector, rods, width, 0.7 * gap, gap, b, length);
}

void PuckDesign(double diameter, double height, double hole)
{
    testing::UsePuckResonator(diameter, height, hole);
    SpecBlock->CeramicEr = 35.0;
    SpecBlock->UnloadedQ = 9000;
}

void CoaxDesign(double sizeMm, double length, int32_t tab)
{
    testing::UseCoaxResonator(sizeMm, length, 0.01, tab, 90.0);
    SpecBlock->CeramicEr = 20.0;
    SpecBlock->UnloadedQ = 350;
}

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

// A design of every construction group the outline draws, drawn from `random`.
SheetDesign RandomDesign(std::mt19937& random)
{
    const auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const bool mm = pick(0, 1) == 1;
    const int32_t connector = pick(0, 3);
    const std::string unit = mm ? " mm" : " in";
    const int group = pick(0, 9);
    if (group < 3) {
        const int32_t type = pick(6, 8);
        const int32_t package = pick(0, 2) == 0 ? 25 : 24;
        const int rods = package == 25 ? 2 * pick(1, 10) : pick(1, 20);
        const double width = uniform(0.05, 0.6), gap = uniform(0.05, 0.8), b = uniform(0.1, 2.5);
        const double length = uniform(0.2, 4.0);
        return {"cavity type " + std::to_string(type) + " package " + std::to_string(package) + ", " +
                    std::to_string(rods) + " rods " + Number(width) + " wide, gaps " + Number(gap) + ", b " +
                    Number(b) + ", length " + Number(length) + ", connector " + std::to_string(connector) + unit,
                [=] {
                    testing::UseLengthUnit(mm);
                    CavityDesign(type, package, rods, width, gap, b, length, connector);
                }};
    }
    if (group < 6) {
        const int32_t package = pick(19, 25);
        const double f0 = std::exp(uniform(std::log(20e6), std::log(4e9)));
        if (pick(0, 1) == 0) {
            const int elements = pick(1, 12);
            return {"LC ladder package " + std::to_string(package) + ", " + std::to_string(elements) +
                        " elements at " + Number(f0 / 1e6) + " MHz, connector " + std::to_string(connector) + unit,
                    [=] {
                        testing::UseLengthUnit(mm);
                        testing::UsePackagedLcLadder(package, f0, elements, connector);
                    }};
        }
        const int resonators = pick(1, 24);
        return {"LC package " + std::to_string(package) + ", " + std::to_string(resonators) + " resonators at " +
                    Number(f0 / 1e6) + " MHz, connector " + std::to_string(connector) + unit,
                [=] {
                    testing::UseLengthUnit(mm);
                    testing::UseLcResonators(package, f0, resonators, connector);
                }};
    }
    if (group < 8) {
        static const int32_t types[] = {16, 30, 38};
        static const int32_t packages[] = {19, 20, 21, 22, 24};
        static const double sizes[] = {2.0, 3.0, 4.0, 6.0, 8.0, 12.0};
        const int32_t type = types[pick(0, 2)];
        const int32_t package = packages[pick(0, 4)];
        const double size = sizes[pick(0, 5)];
        const int resonators = pick(1, 12);
        const double f0 = std::exp(uniform(std::log(300e6), std::log(6e9)));
        return {"ceramic type " + std::to_string(type) + " package " + std::to_string(package) + ", " +
                    std::to_string(resonators) + " x " + Number(size) + " mm at " + Number(f0 / 1e6) +
                    " MHz, connector " + std::to_string(connector) + unit,
                [=] {
                    testing::UseLengthUnit(mm);
                    testing::UseCeramicPackage(type, package, size, resonators, f0, connector);
                }};
    }
    if (group == 8) {
        const double diameter = uniform(0.1, 4.5);
        const double height = diameter * uniform(0.1, 0.6);
        const double hole = pick(0, 1) == 0 ? 0.0 : diameter * uniform(0.1, 0.35);
        return {"puck " + Number(diameter) + " x " + Number(height) + " in, hole " + Number(hole) + unit, [=] {
                    testing::UseLengthUnit(mm);
                    PuckDesign(diameter, height, hole);
                }};
    }
    static const double coaxSizes[] = {2.0, 3.0, 4.0, 6.0, 8.0, 12.0};
    const double size = coaxSizes[pick(0, 5)];
    const double length = uniform(0.1, 3.0);
    const int32_t tab = pick(0, 1);
    return {"coax " + Number(size) + " mm, " + Number(length) + " in, tab " + std::to_string(tab) + unit, [=] {
                testing::UseLengthUnit(mm);
                CoaxDesign(size, length, tab);
            }};
}

// The puck sheet's starting scale as the sheet's rule gives it: halved while diameter
// plus height plus the 3000 between and around the views reach 8000, then doubled
// while they stay within 4000.
double PuckStartScale(double diameter, double height)
{
    const double sum = std::trunc(1000.0 * diameter) + std::trunc(1000.0 * height);
    double scale = 1.0;
    double extent = sum + 3000.0;
    while (extent >= 8000.0) {
        scale *= 0.5;
        extent = std::trunc(sum * scale + 3000.0);
    }
    while (extent <= 4000.0 && scale < 64.0) {
        scale *= 2.0;
        extent = std::trunc(sum * scale + 3000.0);
    }
    return scale;
}

// The coax sheet's starting scale as the sheet's rule gives it: 2 for a 12 mm section,
// else 5, halved until the length, two sections and 4000 between and around the three
// views stay below 10000.
double CoaxStartScale(double sizeMm, double length)
{
    double scale = sizeMm == 12.0 ? 2.0 : 5.0;
    while (!(std::trunc(scale * length * 1000.0) + 2.0 * std::trunc(scale * sizeMm * 1000.0 / 25.4) + 4000.0 <
             10000.0))
        scale *= 0.5;
    return scale;
}

bool IsPackageSheet() { return SpecBlock->DesignType != 35 && SpecBlock->DesignType != 36; }

// The sheet of the current design with the package drawing fitting its own scale from
// the unfitted 5.0, as it does alone; returns that scale.
double PaintAtDrawingFit(PaintedItems& items)
{
    OutlineSheet sheet;
    sheet.PaintBackground = false;
    PaintedSheet page;
    {
        QPainter painter(&page);
        painter.save();
        SetupOutlineMapping(painter, QRect(0, 0, 1050, 800));
        OutlineCanvas canvas(painter);
        DrawDrawingFrame(sheet, canvas);
        sheet.Scale = UnfittedScale;
        const int32_t type = SpecBlock->DesignType;
        if (type >= 6 && type <= 8) {
            DrawCavityPackage(sheet, canvas);
            BuildPartNumber(sheet);
            DrawScaleTitleBox(canvas, sheet.Scale);
        } else if (PackageGroupOf(type) == PackageGroup::Lc) {
            DrawLcPackage(sheet, canvas);
        } else {
            DrawCeramicPackage(sheet, canvas);
        }
        canvas.PlaceTexts();
        painter.restore();
    }
    items = page.Items();
    return sheet.Scale;
}

// The sheet as a new outline window paints it; returns the scale it opened with.
double PaintAsOpened(PaintedItems& items, OutlineSheet& sheet)
{
    sheet.PaintBackground = false;
    sheet.Scale = UnfittedScale;
    ComputeResonatorSheetScale(sheet);
    items = testing::PaintSheet(sheet);
    return sheet.Scale;
}

// The faults of a painted sheet that put the drawing outside the frame or into a block.
std::string OffSheet(const std::string& problems)
{
    std::string off;
    size_t start = 0;
    while (start < problems.size()) {
        const size_t end = std::min(problems.find('\n', start + 1), problems.size());
        const std::string line = problems.substr(start, end - start);
        if (line.find("leaves the drawing area") != std::string::npos)
            off += line;
        start = end;
    }
    return off;
}

// The ink height of "LABEL" in the smallest print the sheet's own frame uses (its
// tolerance lines, a 100-unit cell); a pixel of rounding below it.
double SmallestLabel()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(static_cast<int>(std::lround(100 / 1.117)));
    return QFontMetricsF(font).tightBoundingRect(QStringLiteral("LABEL")).height() - 1.0;
}

const QRectF UnitsBox(QPointF(9490, 6450), QPointF(10490, 6700));

// A resonator sheet painted at `scale`.
PaintedItems PaintResonatorSheet(double scale)
{
    OutlineSheet sheet;
    sheet.PaintBackground = false;
    sheet.Scale = scale;
    return testing::PaintSheet(sheet);
}

// The fit of a resonator sheet read back from the painted sheet: from its starting scale
// down the sheet's steps (half a unit, then halving below 1:2), the first at which
// everything painted stays inside the frame and off its blocks and the warning line.
double PaintedFit(double start, PaintedItems& atFit)
{
    double scale = start;
    for (int step = 0; step < 24; ++step) {
        atFit = PaintResonatorSheet(scale);
        OutlineSheet at;
        at.Scale = scale;
        if (OffSheet(testing::Problems(atFit, testing::PiecesAtHalfScale(at))).empty())
            return scale;
        scale = scale > 0.5 ? scale - 0.5 : scale * 0.5;
    }
    return scale;
}

// The sheet's scale fit as its rule reads, from the extents in inches: from 5, down by
// half a unit and halving below 1:2, while the two side-by-side views (length and
// width) and 3000 units of room run past 9500, then while two stacked views of
// `height` and 4000 units of room run past 7000.
double RuleFit(double height, double length, double width)
{
    double scale = 5.0;
    const auto step = [&scale] { scale = scale > 0.5 ? scale - 0.5 : scale * 0.5; };
    while (std::trunc((length + width) * 1000.0 * scale + 3000.0) > 9500.0)
        step();
    while (std::trunc(4000.0 + 2.0 * height * 1000.0 * scale) > 7000.0)
        step();
    return scale;
}

// A connectorized box: width W (stacked), length L and height T (side by side).
struct ConnectorizedBox {
    double w, l, t;
};

// The ceramic box: W from the resonator length of 86 electrical degrees in the
// dielectric plus half an inch, raised to the next of the package widths up to 3 in;
// L from the resonators (one more place for type 38); T from the resonator size.
ConnectorizedBox CeramicConnectorizedBox(int32_t type, int n, double sizeMm, double er, double fRef)
{
    const double a = 299792458.0 / fRef * (86.0 / 360.0) / std::sqrt(er) / 0.0254;
    double w = a + 0.5;
    for (const double step : {0.75, 1.0, 1.25, 1.5, 2.0, 2.5, 3.0})
        if (w > step - (step <= 1.5 ? 0.25 : 0.5) && w <= step) {
            w = step;
            break;
        }
    const double s = sizeMm / 25.4;
    const double l = (type == 38 ? n + 1 : n) * s + (n - 1) * 0.003 + 0.4;
    const double t0 = s + 0.12 + (type == 30 ? 0.06 : 0.0);
    const double t = t0 < 0.375 ? 0.375 : t0 < 0.475 ? 0.5 : t0 < 0.575 ? 0.625 : t0 < 0.75 ? 0.75 : 1.0;
    return {w, l, t};
}

// The LC boxes of the miniature (23), standard (24) and low-loss (25) packages by f0;
// `resonatorCounted` widens W where the table gives a bracketed width.
ConnectorizedBox LcConnectorizedBox(int32_t package, double f0, int n, bool resonatorCounted)
{
    struct Row {
        double w, wWide, perElement, t;
    };
    Row row{};
    if (package == 23)
        row = f0 >= 200e6 ? Row{0.625, 0.625, 0.15, 0.25} : Row{0.375, 0.5, 0.25, 0.375};
    else if (package == 25)
        row = f0 < 100e6   ? Row{1.25, 1.75, 0.625, 1.25}
              : f0 < 200e6 ? Row{1.0, 1.5, 0.625, 1.0}
              : f0 < 500e6 ? Row{0.75, 1.0, 0.5, 0.75}
              : f0 < 1e9   ? Row{0.625, 0.75, 0.375, 0.625}
                           : Row{0.5, 0.625, 0.25, 0.5};
    else
        row = f0 < 200e6    ? Row{0.75, 1.0, 0.3, 0.75}
              : f0 <= 500e6 ? Row{0.625, 0.75, 0.25, 0.625}
              : f0 <= 1e9   ? Row{0.5, 0.625, 0.2, 0.5}
                            : Row{0.375, 0.5, 0.15, 0.375};
    return {resonatorCounted ? row.wWide : row.w, row.perElement * n + 0.25, row.t};
}

// What each painted fault is about: the text or piece its line names first.
std::set<std::string> FaultSubjects(const std::string& problems)
{
    std::set<std::string> subjects;
    size_t start = 0;
    while (start < problems.size()) {
        const size_t end = std::min(problems.find('\n', start), problems.size());
        const std::string line = problems.substr(start, end - start);
        if (const size_t at = line.find(" at ("); at != std::string::npos)
            subjects.insert(line.substr(line.find_first_not_of(' '), at - line.find_first_not_of(' ')));
        start = end + 1;
    }
    return subjects;
}

// The subjects of the faults at the fit that the sheet as opened no longer shows: a
// smaller scale is worth taking only for what it mends.
std::set<std::string> MendedSubjects(const std::string& atFit, const std::string& opened)
{
    std::set<std::string> mended;
    const std::set<std::string> still = FaultSubjects(opened);
    for (const std::string& subject : FaultSubjects(atFit))
        if (!still.contains(subject))
            mended.insert(subject);
    return mended;
}

// The resonator length of a ceramic design in inches: `degrees` electrical in the
// dielectric at the reference frequency.
double CeramicResonatorLength(double degrees, double er, double fRef)
{
    return 299792458.0 / fRef * (degrees / 360.0) / std::sqrt(er) / 0.0254;
}

// The fit of a ceramic design's open-frame (19 thru-hole, 20 surface-mount) or sealed
// (21, 22) sheet from its package rules.
double CeramicPackageFit(int32_t type, int32_t package, int n, double sizeMm, double er, double fRef)
{
    const double inches = sizeMm / 25.4;
    if (package == 20) {
        const double s = inches * 1.005;
        const int places = type == 38 ? n + 1 : n;
        return RuleFit(CeramicResonatorLength(86.0, er, fRef) + 0.25, places * s + 0.06, s + 0.04);
    }
    if (package == 19) {
        const int whole = static_cast<int>(sizeMm);
        const double lead = whole <= 4 ? 0.06 : whole <= 8 ? 0.1 : 0.125;
        return RuleFit(CeramicResonatorLength(90.0, er, fRef) + 0.04 + lead + 0.06, n * inches, inches + 0.022);
    }
    const int places = type == 38 ? n + 1 : n;
    return RuleFit(CeramicResonatorLength(86.0, er, fRef) + 0.27, places * inches + (n - 1) * 0.003 + 0.32,
                   inches + 0.12);
}

// The fit of an LC design's sealed sheet (21 surface-mount, 22 thru-hole) from the
// size table by f0, `n` elements, the wider body for designs counted by resonators.
double LcSealedFit(int32_t package, double f0, int n, bool resonatorCounted)
{
    struct Row {
        double w, wWide, perElement, h;
    };
    const Row row = f0 < 200e6   ? Row{package == 22 ? 0.6 : 0.5, 0.75, 0.3, 0.5}
                    : f0 < 500e6 ? Row{0.5, 0.75, 0.25, 0.375}
                    : f0 < 1e9   ? Row{0.375, 0.5, 0.2, 0.225}
                                 : Row{0.25, 0.375, 0.15, 0.18};
    return RuleFit(resonatorCounted ? row.wWide : row.w, row.perElement * n + 0.25, row.h);
}

// An LC design drawn into a package from `first` to `last`: a ladder counted by its
// elements or a design counted by its resonators (one more element), any connector.
struct LcSheet {
    std::string name;
    int32_t package;
    double f0;
    int elements;
    bool resonatorCounted;
};

LcSheet UseDrawnLcDesign(std::mt19937& random, int32_t first, int32_t last)
{
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const double frequencies[] = {75e6, 150e6, 197e6, 300e6, 450e6, 900e6, 1.2e9, 2.4e9};
    const int32_t package = pick(first, last);
    const double f0 = frequencies[pick(0, 7)];
    const int n = pick(1, 12);
    const bool resonators = pick(0, 1) == 1;
    const int32_t connector = pick(0, 3);
    testing::UseSheetDesignDefaults();
    testing::UseLengthUnit(pick(0, 1) == 1);
    if (resonators)
        testing::UseLcResonators(package, f0, n, connector);
    else
        testing::UsePackagedLcLadder(package, f0, n, connector);
    return {"LC package " + std::to_string(package) + (resonators ? ", resonators " : ", elements ") +
                std::to_string(n) + " at " + Number(f0 / 1e6) + " MHz, connector " + std::to_string(connector),
            package, f0, resonators ? n + 1 : n, resonators};
}

class SheetScaleAtlasTest : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::UseSheetDesignDefaults();
    }

    // Opens the current design's sheet and compares its scale with the drawing's fit,
    // or with `ruleFit` where the package's own rules give it.
    void CheckSheet(const std::string& name, std::optional<double> ruleFit = std::nullopt)
    {
        SCOPED_TRACE(name);
        PaintedItems opened;
        OutlineSheet sheet;
        const double scale = PaintAsOpened(opened, sheet);
        const std::string openedProblems = testing::Problems(opened, testing::PiecesAtHalfScale(sheet));
        EXPECT_EQ(OffSheet(openedProblems), "") << name << " opened at " << scale << ":1";
        for (const testing::PaintedText& text : opened.texts) {
            if (text.text == "LABEL") {
                EXPECT_GE(text.ink.height(), SmallestLabel()) << name << ": a label shrunk past reading";
            }
            if (text.text == testing::Warning) {
                EXPECT_FALSE(text.ink.intersects(UnitsBox)) << name << ": the warning runs into the units box";
            }
        }
        double fit = 0.0;
        PaintedItems atFit;
        if (ruleFit) {
            fit = *ruleFit;
            atFit = PaintResonatorSheet(fit);
        } else if (IsPackageSheet()) {
            fit = PaintAtDrawingFit(atFit);
        } else {
            fit = PaintedFit(SpecBlock->DesignType == 35
                                 ? PuckStartScale(SpecBlock->PuckDiameter, SpecBlock->PuckHeight)
                                 : CoaxStartScale(SpecBlock->CeramicSizeMm, SpecBlock->CoaxLength),
                             atFit);
        }
        EXPECT_LE(scale, fit) << name << " opens above its fit";
        if (scale < fit) {
            ++belowFit_;
            OutlineSheet half;
            half.Scale = fit;
            const std::string problems = testing::Problems(atFit, testing::PiecesAtHalfScale(half));
            EXPECT_NE(problems, "") << name << " opens at " << scale << ":1 below its fit " << fit
                                    << ":1, where the painted sheet shows no fault";
            const std::set<std::string> mended = MendedSubjects(problems, openedProblems);
            EXPECT_FALSE(mended.empty()) << name << " opens at " << scale << ":1 below its fit " << fit
                                         << ":1, where it shows what it showed at the fit:\n"
                                         << openedProblems << "at the fit:\n"
                                         << problems;
        }
    }

    int belowFit_ = 0;
};

TEST_F(SheetScaleAtlasTest, SheetsOpenAtTheirFitUnlessTheSheetIsFaultyThere)
{
    std::mt19937 random(56);
    constexpr int Sheets = 500;
    for (int i = 0; i < Sheets; ++i) {
        const SheetDesign design = RandomDesign(random);
        testing::UseSheetDesignDefaults();
        design.apply();
        if (IsPackageSheet()) {
            const PackageChoice choice{SpecBlock->DesignType, SpecBlock->PackageType, SpecBlock->ConnectorType};
            if (PackageChoiceRefusal(choice))
                continue; // the package dialog never lets this one be drawn
        }
        CheckSheet(design.name);
    }
    RecordProperty("below_fit", belowFit_);
}

// Connectorized sheets of ceramic and LC designs over a seeded grid of what sizes
// them, each against the fit its package rules give (the ceramic band-pass of four
// 1.5 mm resonators on er 5.6 at 197 MHz once opened at 1/128 where its fit is 1/8).
TEST_F(SheetScaleAtlasTest, ConnectorizedSheetsOpenAtTheirPackageFit)
{
    std::mt19937 random(66);
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const int32_t ceramicTypes[] = {16, 30, 38};
    const double sizes[] = {1.5, 2.0, 3.0, 6.0};
    const double ers[] = {5.6, 9.93, 20.0};
    const double frequencies[] = {150e6, 197e6, 300e6, 900e6, 2.4e9};
    struct Ceramic {
        int32_t type;
        int n;
        double size, er, f0;
        int32_t connector;
    };
    std::vector<Ceramic> ceramics{{16, 4, 1.5, 5.6, 197e6, 0}, {30, 4, 1.5, 5.6, 197e6, 2}, {38, 4, 1.5, 5.6, 197e6, 3}};
    for (int i = 0; i < 45; ++i)
        ceramics.push_back({ceramicTypes[pick(0, 2)], pick(1, 8), sizes[pick(0, 3)], ers[pick(0, 2)],
                            frequencies[pick(0, 4)], pick(0, 3)});
    for (const Ceramic& c : ceramics) {
        testing::UseSheetDesignDefaults();
        testing::UseLengthUnit(pick(0, 1) == 1);
        testing::UseCeramicPackage(c.type, 24, c.size, c.n, c.f0, c.connector);
        SpecBlock->CeramicEr = c.er;
        const ConnectorizedBox box = CeramicConnectorizedBox(c.type, c.n, c.size, c.er, c.f0);
        CheckSheet("ceramic type " + std::to_string(c.type) + ", " + std::to_string(c.n) + " x " + Number(c.size) +
                       " mm, er " + Number(c.er) + " at " + Number(c.f0 / 1e6) + " MHz, connector " +
                       std::to_string(c.connector),
                   RuleFit(box.w, box.l, box.t));
    }
    for (int i = 0; i < 30; ++i) {
        const LcSheet lc = UseDrawnLcDesign(random, 23, 25);
        const ConnectorizedBox box = LcConnectorizedBox(lc.package, lc.f0, lc.elements, lc.resonatorCounted);
        CheckSheet(lc.name, RuleFit(box.w, box.l, box.t));
    }
}

// Open-frame and sealed sheets of ceramic designs and sealed sheets of LC designs over
// a seeded grid, each against the fit its package rules give.
TEST_F(SheetScaleAtlasTest, OpenFrameAndSealedSheetsOpenAtTheirPackageFit)
{
    std::mt19937 random(67);
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const int32_t ceramicTypes[] = {16, 30, 38};
    const double sizes[] = {2.0, 3.0, 4.0, 6.0, 8.0, 12.0};
    const double ers[] = {5.6, 9.93, 20.0, 38.0};
    const double frequencies[] = {150e6, 197e6, 300e6, 900e6, 2.4e9};
    for (int i = 0; i < 40; ++i) {
        const int32_t type = ceramicTypes[pick(0, 2)];
        const int32_t package = pick(19, 22);
        const int n = pick(1, 8);
        const double size = sizes[pick(0, 5)], er = ers[pick(0, 3)], f0 = frequencies[pick(0, 4)];
        testing::UseSheetDesignDefaults();
        testing::UseLengthUnit(pick(0, 1) == 1);
        testing::UseCeramicPackage(type, package, size, n, f0, 0);
        SpecBlock->CeramicEr = er;
        const PackageChoice choice{type, package, 0};
        if (PackageChoiceRefusal(choice))
            continue; // the package dialog never lets this one be drawn
        CheckSheet("ceramic type " + std::to_string(type) + " package " + std::to_string(package) + ", " +
                       std::to_string(n) + " x " + Number(size) + " mm, er " + Number(er) + " at " +
                       Number(f0 / 1e6) + " MHz",
                   CeramicPackageFit(type, package, n, size, er, f0));
    }
    for (int i = 0; i < 20; ++i) {
        const LcSheet lc = UseDrawnLcDesign(random, 21, 22);
        CheckSheet(lc.name, LcSealedFit(lc.package, lc.f0, lc.elements, lc.resonatorCounted));
    }
}

// The cases found wrong by hand: the worked in-line housing opens at its fit of 1:1;
// pucks of 3 in and more stay inside the frame and off the blocks.
TEST_F(SheetScaleAtlasTest, NamedSheetsOpenWhereTheyShould)
{
    struct Case {
        const char* name;
        std::function<void()> design;
    };
    const std::vector<Case> cases = {
        {"worked combline housing", [] { CavityDesign(7, 24, 5, 0.25, 0.3, 0.5, 1.0, 0); }},
        {"interdigital housing", [] { CavityDesign(8, 24, 5, 0.25, 0.3, 0.5, 1.0, 0); }},
        {"sealed surface-mount LC", [] { testing::UsePackagedLcLadder(21, 150e6, 5, 1); }},
        {"puck 3.0 x 1.2", [] { PuckDesign(3.0, 1.2, 0.5); }},
        {"puck 3.4 x 1.3", [] { PuckDesign(3.4, 1.3, 0.0); }},
        {"puck 4.0 x 0.4", [] { PuckDesign(4.0, 0.4, 0.0); }},
        {"ceramic one resonator open thru-hole", [] { testing::UseCeramicPackage(16, 19, 6.0, 1, 1.88e9, 0); }},
        {"ceramic one resonator open surface-mount", [] { testing::UseCeramicPackage(16, 20, 4.0, 1, 3e9, 0); }},
    };
    for (const Case& c : cases) {
        testing::UseSheetDesignDefaults();
        testing::UseLengthUnit(false);
        c.design();
        CheckSheet(c.name);
    }
    // The worked housing's own fit is 1:1 and its sheet is sound there.
    LoadDefaultDesign();
    testing::UseLengthUnit(false);
    CavityDesign(7, 24, 5, 0.25, 0.3, 0.5, 1.0, 0);
    TemBlock->gap[1] = TemBlock->gap[6] = 0.2;
    PaintedItems items;
    OutlineSheet sheet;
    EXPECT_DOUBLE_EQ(PaintAsOpened(items, sheet), 1.0);
}

// Pucks over the diameters and heights a sheet draws: every one opens with its dimensions
// inside the frame, clear of the blocks and of the red warning line (a height dimension
// once ran its arrows through it at 1:1 for diameters near 2.6 in).
TEST_F(SheetScaleAtlasTest, PuckDimensionsKeepOffTheWarningLine)
{
    std::vector<std::pair<double, double>> pucks{{65.0 / 25.4, 0.9}};
    for (int i = 0; i <= 60; ++i)
        for (const double height : {0.3, 1.2})
            pucks.emplace_back(1.0 + 0.05 * i, height);
    for (const auto& [diameter, height] : pucks) {
        testing::UseSheetDesignDefaults();
        testing::UseLengthUnit(false);
        PuckDesign(diameter, height, 0.0);
        const std::string name = "puck " + Number(diameter) + " x " + Number(height);
        PaintedItems opened;
        OutlineSheet sheet;
        const double scale = PaintAsOpened(opened, sheet);
        EXPECT_EQ(OffSheet(testing::Problems(opened, testing::PiecesAtHalfScale(sheet))), "")
            << name << " opened at " << scale << ":1";
    }
}

} // namespace
} // namespace corvane
