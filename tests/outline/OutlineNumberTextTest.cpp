// The numbers the outline sheet paints in its part number, read back from the painted
// sheet over a seeded sample of designs and frequency units: fixed notation, and the
// frequencies readable to the six digits their field carries.

#include <gtest/gtest.h>

#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "design/Blocks.h"
#include "outline/OutlineDispatch.h"
#include "outline/OutlineSheet.h"
#include "support/DesignState.h"
#include "support/SeededDraw.h"
#include "OutlineTestKit.h"

namespace corvane {
namespace {

using testing::SeededDraw;

// Paints outline sheets for a seeded sample of designs and reads the numbers back from the painted
// texts. For each design the defaults are reset, DrawDesign fills the global blocks, and
// PaintedSheetTexts paints from those blocks, so this order must hold. The expected frequencies
// are then worked out from the same blocks and looked up among the painted numbers.
struct FrequencyUnit {
    const char* name;
    double factor;
};
constexpr FrequencyUnit FrequencyUnits[] = {{"Hz", 1.0}, {"kHz", 1e3}, {"MHz", 1e6}, {"GHz", 1e9}};

// The inner scope destroys the painter, and so ends the painting, before the texts are read from
// the page. A new sheet each time keeps one design's scale from reaching the next.
std::vector<std::string> PaintedSheetTexts()
{
    OutlineSheet sheet;
    testing::SheetTexts page;
    {
        QPainter painter(&page);
        DrawMechOutline(sheet, painter, QRect(0, 0, 1050, 800));
    }
    return page.Texts();
}

// A cavity, LC or ceramic design at a drawn frequency; returns whether its part number
// carries a bandwidth.
bool DrawDesign(SeededDraw& draw)
{
    // All choices come from one sequence, so adding or moving a draw changes every design after
    // it.
    const double f0 = draw.LogUniform(1e4, 5e11);
    const int group = draw.Whole(0, 3);
    bool withBandwidth = true;
    if (group == 0) {
        testing::UseCavityRods(draw.Whole(6, 8), draw.Chance(0.5) ? 25 : 24, draw.Whole(0, 3), 4, 0.3, 0.2, 0.3, 1.0,
                               1.0);
    } else if (group == 1) {
        constexpr int32_t Types[] = {14, 20, 24, 27, 28, 17};
        testing::UseLcResonators(20 + draw.Whole(0, 5), f0, draw.Whole(1, 9), draw.Whole(0, 3));
        SpecBlock->DesignType = Types[draw.Whole(0, 5)];
        withBandwidth = SpecBlock->DesignType != 20 && SpecBlock->DesignType != 24;
    } else if (group == 2) {
        testing::UseLcLadder(12, f0, draw.Whole(1, 6), draw.Whole(0, 3));
    } else {
        constexpr int32_t Types[] = {16, 30, 38};
        testing::UseCeramicPackage(Types[draw.Whole(0, 2)], draw.Whole(19, 24), 6.0, draw.Whole(1, 6), f0,
                                   draw.Whole(0, 3));
    }
    // Set after the helpers, so these values stand for every group; the cavity helper is not even
    // given f0. In GHz a bandwidth can be as small as 1e-10, where default formatting would turn
    // to an exponent.
    SpecBlock->CenterFrequency = f0;
    SpecBlock->Bandwidth = f0 * draw.LogUniform(1e-5, 1.0);
    const FrequencyUnit& unit = FrequencyUnits[draw.Whole(0, 3)];
    DimBlock->FrequencyFactor = unit.factor;
    CopyText(DimBlock->FrequencyUnit, unit.name);
    return withBandwidth;
}

class OutlineNumberText : public testing::DesignStateTest {};

TEST_F(OutlineNumberText, PartNumbersHoldNoExponentAndReadBackTheirFrequencies)
{
    // A digit or point must stand before the e and a digit after it, so 1e-05 is caught and a word
    // such as Dimens is not.
    const QRegularExpression exponent("[0-9.][eE][-+]?[0-9]");
    // No sign is matched, so a hyphen in a part number separates: 4B1880-22SO reads as 4, 1880 and
    // 22.
    const QRegularExpression number("[0-9]+(\\.[0-9]+)?");
    SeededDraw draw(8103);
    for (int design = 0; design < 80; ++design) {
        testing::UseSheetDesignDefaults();
        testing::UseLengthUnit(draw.Chance(0.5));
        const bool withBandwidth = DrawDesign(draw);
        const std::string part(SpecBlock->PartNumber);
        SCOPED_TRACE("design " + std::to_string(design) + " type " + std::to_string(SpecBlock->DesignType) + " f0 " +
                     std::to_string(SpecBlock->CenterFrequency) + " " + DimBlock->FrequencyUnit);
        std::vector<double> numbers;
        for (const std::string& text : PaintedSheetTexts()) {
            const QString q = QString::fromStdString(text);
            EXPECT_FALSE(exponent.match(q).hasMatch()) << text;
            for (auto it = number.globalMatch(q); it.hasNext();)
                numbers.push_back(it.next().captured(0).toDouble());
        }
        std::vector<double> frequencies = {SpecBlock->CenterFrequency / DimBlock->FrequencyFactor};
        if (withBandwidth)
            frequencies.push_back(SpecBlock->Bandwidth / DimBlock->FrequencyFactor);
        // For 1880 the allowed step is 5.000001e-6 x 10^3, just over 0.005, with the small excess
        // leaving room for rounding. The logarithm needs a positive value, which the drawn ranges
        // ensure.
        for (const double shown : frequencies) {
            // Six significant digits: half a unit of the sixth at most.
            const double step = 5.000001e-6 * std::pow(10.0, std::floor(std::log10(shown)));
            EXPECT_TRUE(std::any_of(numbers.begin(), numbers.end(), [&](double n) { return std::fabs(n - shown) <= step; }))
                << "no painted number reads " << shown << " (part number " << SpecBlock->PartNumber << ")";
        }
    }
}

} // namespace
} // namespace corvane
