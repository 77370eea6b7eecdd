// The numbers of the schematic's labels as they are painted, over a seeded sample of
// circuits whose values span what designs hold and the display units a user picks: every
// number in fixed notation, and each element value readable to its six digits.
#include <QPainter>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "design/Blocks.h"
#include "design/DefaultDesign.h"
#include "design/Netlist.h"
#include "outline/PaintedSheet.h"
#include "support/DesignState.h"
#include "support/SeededDraw.h"
#include "views/SchematicArt.h"
#include "views/SchematicLayout.h"

namespace corvane {
namespace {

using testing::SeededDraw;

struct UnitChoice {
    const char* name;
    double factor;
};

// Units a user may set, each with its factor as DIMSET keeps it.
const UnitChoice FrequencyUnits[] = {{"Hz", 1.0}, {"kHz", 1e3}, {"MHz", 1e6}, {"GHz", 1e9}};
const UnitChoice CapacitanceUnits[] = {{"fF", 1e15}, {"pF", 1e12}, {"nF", 1e9}, {"uF", 1e6}};
const UnitChoice InductanceUnits[] = {{"pH", 1e12}, {"nH", 1e9}, {"uH", 1e6}, {"H", 1.0}};
const UnitChoice ImpedanceUnits[] = {{"Ohm", 1.0}, {"kOhm", 1e3}};

template <size_t N>
const UnitChoice& Pick(SeededDraw& draw, const UnitChoice (&units)[N])
{
    return units[static_cast<size_t>(draw.Whole(0, static_cast<int>(N) - 1))];
}

void SetUnit(const UnitChoice& unit, double& factor, char (&text)[5])
{
    factor = unit.factor;
    std::snprintf(text, sizeof text, "%s", unit.name);
}

// The default ladder's branches turned into the kinds of a drawn rotation, with values
// from a femtofarad-scale capacitor to a line of 1e14 degrees; returns each element
// value as the display units show it.
std::vector<double> DrawCircuit(SeededDraw& draw)
{
    LoadDefaultDesign();
    DIMSET& d = *DimBlock;
    SetUnit(Pick(draw, FrequencyUnits), d.FrequencyFactor, d.FrequencyUnit);
    SetUnit(Pick(draw, CapacitanceUnits), d.CapacitanceFactor, d.CapacitanceUnit);
    SetUnit(Pick(draw, InductanceUnits), d.InductanceFactor, d.InductanceUnit);
    SetUnit(Pick(draw, ImpedanceUnits), d.ImpedanceFactor, d.ImpedanceUnit);
    constexpr int32_t Kinds[] = {BranchKind::C,         BranchKind::L,        BranchKind::R,   BranchKind::TLine,
                                 BranchKind::OpenStub, BranchKind::ShortStub, BranchKind::SLC, BranchKind::PLC};
    std::vector<double> shown;
    CIRCUIT& c = *CircuitBlock;
    for (int i = 1; i <= c.BranchCount; ++i) {
        BranchRecord& b = c.Branch[i];
        b.Kind = Kinds[draw.Whole(0, 7)];
        const double farads = draw.LogUniform(1e-19, 1e-3);
        const double henries = draw.LogUniform(1e-14, 1e1);
        const double ohms = draw.LogUniform(1e-4, 1e9);
        const double degrees = draw.LogUniform(1e-6, 9e14);
        switch (b.Kind) {
        case BranchKind::C:
            b.Value1 = farads;
            shown.push_back(farads * d.CapacitanceFactor);
            break;
        case BranchKind::L:
            b.Value1 = henries;
            shown.push_back(henries * d.InductanceFactor);
            break;
        case BranchKind::R:
            b.Value1 = ohms;
            shown.push_back(ohms / d.ImpedanceFactor);
            break;
        case BranchKind::SLC:
        case BranchKind::PLC:
            b.Value1 = farads;
            b.Value2 = henries;
            shown.push_back(farads * d.CapacitanceFactor);
            shown.push_back(henries * d.InductanceFactor);
            break;
        default: // the lines and stubs
            b.Value1 = ohms;
            b.Value2 = degrees;
            shown.push_back(ohms / d.ImpedanceFactor);
            shown.push_back(degrees);
            break;
        }
    }
    return shown;
}

std::vector<std::string> PaintedTexts()
{
    const SchematicSheet sheet = LayoutSchematic(*CircuitBlock, *DimBlock, *SpecBlock, SheetTextMetrics());
    testing::PaintedSheet painted;
    {
        QPainter painter(&painted);
        PaintSchematicSheet(painter, sheet, PaperSheetColors());
    }
    std::vector<std::string> texts;
    for (const auto& text : painted.Items().texts)
        texts.push_back(text.text);
    return texts;
}

class SchematicNumberText : public testing::DesignStateTest {};

TEST_F(SchematicNumberText, EveryLabelNumberIsFixedAndReadsBackItsValue)
{
    // An exponent only for what no unit shows in fixed notation: from 1e15 on, below 1e-15.
    const QRegularExpression exponent("[0-9.]+[eE][-+]?[0-9]+");
    const QRegularExpression number("[-+]?[0-9]+(\\.[0-9]+)?");
    SeededDraw draw(72);
    int labels = 0;
    for (int design = 0; design < 60; ++design) {
        const std::vector<double> values = DrawCircuit(draw);
        const std::vector<std::string> texts = PaintedTexts();
        std::vector<double> numbers;
        for (const std::string& text : texts) {
            const QString q = QString::fromStdString(text);
            for (auto it = exponent.globalMatch(q); it.hasNext();) {
                const double size = std::fabs(it.next().captured(0).toDouble());
                EXPECT_TRUE(size >= 1e15 || size < 1e-15) << "design " << design << ": " << text;
            }
            EXPECT_FALSE(q.contains("nan", Qt::CaseInsensitive) || q.contains("inf", Qt::CaseInsensitive)) << text;
            for (auto it = number.globalMatch(q); it.hasNext();)
                numbers.push_back(it.next().captured(0).toDouble());
            ++labels;
        }
        // Six significant digits: rounding leaves at most half a unit of the sixth.
        for (const double value : values) {
            const double step = 5.000001e-6 * std::pow(10.0, std::floor(std::log10(value)));
            const bool read = std::any_of(numbers.begin(), numbers.end(),
                                          [&](double n) { return std::fabs(n - value) <= step; });
            EXPECT_TRUE(read) << "design " << design << ": no label reads " << value;
        }
    }
    std::printf("%d painted texts read\n", labels);
}

} // namespace
} // namespace corvane
