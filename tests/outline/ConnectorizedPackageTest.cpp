// Connectorized packages: the size tables of the miniature, standard and low-loss
// boxes, the ceramic box, the connector that fits the flange, the sheet layout and
// hole pattern, reviewed drawings of each kind, and paints that leave the design alone.

#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "design/Blocks.h"
#include "outline/ConnectorizedPackage.h"
#include "outline/SealedPackage.h"
#include "outline/OutlineDispatch.h"
#include "support/DesignState.h"
#include "support/ReferenceImage.h"
#include "OutlineTestKit.h"
#include "PaintedSheet.h"

namespace corvane {
namespace {

using testing::Bytes;

class ConnectorizedPackageTest : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        DimBlock->LengthFactor = 1.0;
        std::snprintf(DimBlock->LengthUnit, sizeof DimBlock->LengthUnit, "in");
        std::snprintf(SpecBlock->PartNumber, sizeof SpecBlock->PartNumber, "5BLC3-150/20-N");
    }

    static void LcDesign(int32_t designType, double f0, int elements, int32_t connector)
    {
        testing::UseLcLadder(designType, f0, elements, connector);
    }

    // A ceramic design whose resonators are `lengthInch` long: 86 electrical degrees
    // of the dielectric, c / (f sqrt(er)) x 86/360, an inch being 0.0254 m.
    static void CeramicDesign(int32_t designType, double lengthInch, double sizeMm, int resonators, int32_t connector)
    {
        const double er = 20.0;
        SpecBlock->DesignType = designType;
        SpecBlock->CeramicEr = er;
        SpecBlock->CeramicSizeMm = sizeMm;
        SpecBlock->OutlineResonators = resonators;
        SpecBlock->ConnectorType = connector;
        CircuitBlock->RefFrequency = 86.0 / 360.0 * 299792458.0 / (std::sqrt(er) * lengthInch * 0.0254);
    }

    static std::vector<std::vector<unsigned char>> AllBlocks()
    {
        return {Bytes(*DimBlock),     Bytes(*SpecBlock),  Bytes(*TemBlock),   Bytes(*AnaBlock),
                Bytes(*CircuitBlock), Bytes(*PlaceBlock), Bytes(*PulseBlock), Bytes(*PowerBlock)};
    }

    // The drawing as the sheet leaves the canvas for it: centre-top text, height 150.
    static QImage Render(OutlineSheet& sheet, void (*draw)(OutlineSheet&, OutlineCanvas&))
    {
        return testing::RenderOutlineDrawing(sheet, [&](OutlineCanvas& canvas) {
            canvas.SetFontHeight(150);
            canvas.SetTextAlign(SheetTextAlign::CentreTop);
            draw(sheet, canvas);
        });
    }
};

struct LcCase {
    ConnectorizedPackage package;
    int32_t designType;
    double f0;
    int elements;      // counted elements in the circuit
    int resonators;    // resonators of the outline (types 14 and 28)
    int32_t connector; // chosen
    double width, length, height;
    int flangeSize, sizeClass;
    int32_t connectorDrawn;
    bool tooLarge;
};

TEST_F(ConnectorizedPackageTest, LcBoxesFollowTheSizeTables)
{
    using P = ConnectorizedPackage;
    // W, L = per-element x N + 0.25, T, flange and size class from the three tables.
    const LcCase cases[] = {
        // Standard 150 MHz: N keeps the 688 flange; SMA is drawn on 500.
        {P::Standard, 12, 150e6, 5, 0, 1, 0.75, 1.75, 0.75, 688, 7, 1, false},
        {P::Standard, 12, 150e6, 5, 0, 0, 0.75, 1.75, 0.75, 500, 7, 0, false},
        // 200 and 500 MHz go with the 200-500 MHz row; 1 GHz with the row below it.
        {P::Standard, 12, 200e6, 5, 0, 0, 0.625, 1.5, 0.625, 500, 6, 0, false},
        {P::Standard, 12, 500e6, 5, 0, 0, 0.625, 1.5, 0.625, 500, 6, 0, false},
        {P::Standard, 12, 1e9, 5, 0, 1, 0.5, 1.25, 0.5, 500, 5, 1, false},
        {P::Standard, 12, 1.5e9, 5, 0, 2, 0.375, 1.0, 0.375, 375, 4, 0, true},
        // Low loss: every boundary goes with the higher frequencies.
        {P::LowLoss, 12, 50e6, 5, 0, 3, 1.25, 3.375, 1.25, 688, 9, 3, false},
        {P::LowLoss, 12, 199.99e6, 5, 0, 0, 1.0, 3.375, 1.0, 500, 8, 0, false},
        {P::LowLoss, 12, 200e6, 5, 0, 0, 0.75, 2.75, 0.75, 500, 7, 0, false},
        {P::LowLoss, 12, 500e6, 5, 0, 0, 0.625, 2.125, 0.625, 500, 6, 0, false},
        {P::LowLoss, 12, 500e6, 5, 0, 1, 0.625, 2.125, 0.625, 688, 6, 1, false},
        {P::LowLoss, 12, 1e9, 5, 0, 1, 0.5, 1.5, 0.5, 375, 5, 0, true},
        // Miniature: 200 MHz takes size class 3; every connector but SMA is too large.
        {P::Miniature, 12, 200e6, 5, 0, 0, 0.625, 1.0, 0.25, 225, 3, 0, false},
        {P::Miniature, 12, 150e6, 5, 0, 1, 0.375, 1.5, 0.375, 375, 4, 0, true},
        {P::Miniature, 12, 250e6, 5, 0, 7, 0.625, 1.0, 0.25, 225, 3, 0, true},
        // Wide-band 14 and 28: N is the resonator count + 1, W the wider value.
        {P::Miniature, 14, 150e6, 0, 4, 0, 0.5, 1.5, 0.375, 375, 4, 0, false},
        {P::Standard, 28, 300e6, 0, 6, 0, 0.75, 2.0, 0.625, 500, 6, 0, false},
        {P::LowLoss, 14, 150e6, 0, 3, 0, 1.5, 2.75, 1.0, 500, 8, 0, false},
        // An unknown connector code on a large flange passes and draws no connector.
        {P::Standard, 12, 150e6, 5, 0, 7, 0.75, 1.75, 0.75, 688, 7, 7, false},
        // No counted element: the length is 0.25.
        {P::Standard, 12, 150e6, 0, 0, 0, 0.75, 0.25, 0.75, 500, 7, 0, false},
    };
    for (const LcCase& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.package)) + " type " + std::to_string(c.designType) +
                     " f0 " + std::to_string(c.f0) + " connector " + std::to_string(c.connector));
        LcDesign(c.designType, c.f0, c.elements, c.connector);
        SpecBlock->OutlineResonators = c.resonators;
        const ConnectorizedGeometry box = ComputeConnectorizedGeometry(c.package, *SpecBlock, *CircuitBlock);
        EXPECT_TRUE(box.sized);
        EXPECT_FALSE(box.ceramic);
        EXPECT_DOUBLE_EQ(box.width, c.width);
        EXPECT_DOUBLE_EQ(box.length, c.length);
        EXPECT_DOUBLE_EQ(box.height, c.height);
        EXPECT_EQ(box.flangeSize, c.flangeSize);
        EXPECT_EQ(box.sizeClass, c.sizeClass);
        EXPECT_EQ(box.connectorType, c.connectorDrawn);
        EXPECT_EQ(box.connectorTooLarge, c.tooLarge);
    }
}

TEST_F(ConnectorizedPackageTest, ElementCountTakesInductorsAndLcSections)
{
    SpecBlock->DesignType = 12;
    // Three parallel LC, two LCL sections (two each) and capacitors: 3 + 4 = 7.
    const int32_t kinds[] = {BranchKind::C, BranchKind::PLC, BranchKind::LCL, BranchKind::C, BranchKind::PLC,
                             BranchKind::LCL, BranchKind::C, BranchKind::PLC, BranchKind::R};
    CircuitBlock->BranchCount = 9;
    for (int i = 0; i < 9; ++i)
        CircuitBlock->Branch[i + 1].Kind = kinds[i];
    EXPECT_EQ(CountLcPackageElements(*SpecBlock, *CircuitBlock), 7);
    CircuitBlock->Branch[10].Kind = BranchKind::SLC; // beyond the count
    EXPECT_EQ(CountLcPackageElements(*SpecBlock, *CircuitBlock), 7);
}

TEST_F(ConnectorizedPackageTest, ElementCountStaysInsideTheBranchTable)
{
    SpecBlock->DesignType = 12;
    for (int i = 1; i <= MaxBranches; ++i)
        CircuitBlock->Branch[i].Kind = BranchKind::L;
    CircuitBlock->BranchCount = 1000000; // a damaged file
    EXPECT_EQ(CountLcPackageElements(*SpecBlock, *CircuitBlock), MaxBranches);
    CircuitBlock->BranchCount = -5;
    EXPECT_EQ(CountLcPackageElements(*SpecBlock, *CircuitBlock), 0);
}

TEST_F(ConnectorizedPackageTest, CeramicBoxFromResonatorLengthAndSize)
{
    struct Case {
        int32_t designType;
        double resonatorLength; // inches
        double sizeMm;
        int resonators;
        int32_t connector;
        double width, height;
        int flangeSize, sizeClass;
        bool tooLarge;
    };
    // W = length + 0.5 raised to the next step; T0 = s + 0.12 (+0.06 for type 30).
    const Case cases[] = {
        {16, 0.4, 5.6, 4, 1, 1.0, 0.375, 375, 4, true},   // W 0.9 -> 1.0; T0 0.3405
        {30, 0.4, 5.6, 4, 1, 1.0, 0.5, 500, 5, false},    // T0 0.4005
        {16, 2.7, 5.6, 4, 0, 3.2, 0.375, 375, 4, false},  // above 3: unchanged
        {16, 0.2, 12.0, 4, 0, 0.75, 0.75, 500, 7, false},  // W 0.7 -> 0.75; T0 0.5924
        {16, 0.26, 16.51, 4, 0, 1.0, 1.0, 500, 8, false}, // s 0.65, T0 0.77
        {38, 1.2, 9.0, 3, 2, 2.0, 0.5, 500, 5, false},    // W 1.7 -> 2.0; T0 0.4743
        {16, 1.9, 10.0, 3, 2, 2.5, 0.625, 500, 6, false}, // W 2.4 -> 2.5; T0 0.5137
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.designType) + " A " + std::to_string(c.resonatorLength));
        CeramicDesign(c.designType, c.resonatorLength, c.sizeMm, c.resonators, c.connector);
        const ConnectorizedGeometry box =
            ComputeConnectorizedGeometry(ConnectorizedPackage::Standard, *SpecBlock, *CircuitBlock);
        ASSERT_TRUE(box.sized);
        EXPECT_TRUE(box.ceramic);
        EXPECT_NEAR(box.width, c.width, 1e-12);
        // L = n s + (n - 1) x 0.003 + 0.4, with n + 1 resonator widths for type 38.
        const double s = c.sizeMm / 25.4;
        const int stacked = c.designType == 38 ? c.resonators + 1 : c.resonators;
        EXPECT_NEAR(box.length, stacked * s + (c.resonators - 1) * 0.003 + 0.4, 1e-12);
        EXPECT_DOUBLE_EQ(box.height, c.height);
        EXPECT_EQ(box.flangeSize, c.flangeSize);
        EXPECT_EQ(box.sizeClass, c.sizeClass);
        EXPECT_EQ(box.connectorTooLarge, c.tooLarge);
        EXPECT_EQ(box.connectorType, c.tooLarge ? 0 : c.connector);
    }
}

TEST_F(ConnectorizedPackageTest, CeramicWithoutACircuitIsNotSizedAndSaysSo)
{
    CeramicDesign(16, 0.4, 5.6, 4, 0);
    CircuitBlock->RefFrequency = 0.0;
    EXPECT_FALSE(ComputeConnectorizedGeometry(ConnectorizedPackage::Standard, *SpecBlock, *CircuitBlock).sized);
    OutlineSheet sheet;
    sheet.SizeClass = 2;
    Render(sheet, DrawStdConnectorized);
    EXPECT_EQ(sheet.SizeClass, 2);
    EXPECT_DOUBLE_EQ(sheet.Scale, UnfittedScale);
}

TEST_F(ConnectorizedPackageTest, FirstDrawingFitsTheScaleAndWritesTheSizeClass)
{
    // Standard, 150 MHz, five elements: W 0.75, L 1.75, T 0.75. Side by side
    // 2500 x 2.5 + 3000 = 9250 fits; stacked 4000 + 2 x 750 x 2.5 = 7750 does not,
    // 2.0 gives 7000.
    LcDesign(12, 150e6, 5, 1);
    OutlineSheet sheet;
    Render(sheet, DrawStdConnectorized);
    EXPECT_DOUBLE_EQ(sheet.Scale, 2.0);
    EXPECT_EQ(sheet.SizeClass, 7);

    // A typed scale is kept.
    OutlineSheet typed;
    typed.Scale = 1.0;
    Render(typed, DrawLcLowLossConnectorized);
    EXPECT_DOUBLE_EQ(typed.Scale, 1.0);
    EXPECT_EQ(typed.SizeClass, 8);
}

TEST_F(ConnectorizedPackageTest, LayoutPlacesTheThreeViews)
{
    LcDesign(12, 150e6, 5, 1);
    const ConnectorizedGeometry box =
        ComputeConnectorizedGeometry(ConnectorizedPackage::Standard, *SpecBlock, *CircuitBlock);
    const ConnectorizedLayout layout = ComputeConnectorizedLayout(box, 2.0);
    EXPECT_DOUBLE_EQ(layout.lengthUnits, 3500.0);
    EXPECT_DOUBLE_EQ(layout.widthUnits, 1500.0);
    EXPECT_DOUBLE_EQ(layout.heightUnits, 1500.0);
    EXPECT_EQ(layout.left, 5500 - (2500 + 3500 + 1500) / 2); // 1750
    EXPECT_EQ(layout.endViewLeft, 1750 + 3500 + 2000);
    EXPECT_EQ(layout.bottomViewTop, 1500 + 1500 + 1500);
    // W 0.75: 2-56 holes 100 mils in from the ends and sides, 86 mils across, x 2.
    EXPECT_EQ(layout.holes.insetX, 200);
    EXPECT_EQ(layout.holes.insetY, 200);
    EXPECT_EQ(layout.holes.diameter, 172);
    EXPECT_TRUE(layout.holes.fourHoles);
    EXPECT_EQ(layout.holes.callout, "2-56, 0.2 dp, 4 pls");
}

TEST_F(ConnectorizedPackageTest, HolePatternFollowsTheWidth)
{
    struct Case {
        double width;
        double scale;
        int insetX, insetY, diameter;
        bool four;
        const char* callout;
    };
    const Case cases[] = {
        {0.375, 2.0, 200, 375, 172, false, "2-56, 0.2 dp, 2 pls"}, // one row on the axis
        {0.5, 1.0, 100, 250, 86, false, "2-56, 0.2 dp, 2 pls"},
        {0.625, 1.0, 100, 240, 86, true, "2-56, 0.2 dp, 4 pls"},
        {0.75, 1.0, 100, 100, 86, true, "2-56, 0.2 dp, 4 pls"},
        {1.0, 1.0, 125, 125, 112, true, "4-40, 0.25 dp, 4 pls"},
        {2.0, 0.5, 62, 62, 56, true, "4-40, 0.25 dp, 4 pls"},
        {2.5, 0.5, 100, 100, 82, true, "8-32, 0.35 dp, 4 pls"},
        // Typed scales at which the width computed back from the sheet is not exactly
        // the package width in floating point: the pattern still follows the package.
        {0.625, 1.11, 111, 266, 95, true, "2-56, 0.2 dp, 4 pls"},
        {0.625, 1.12, 112, 268, 96, true, "2-56, 0.2 dp, 4 pls"},
        {0.75, 1.09, 109, 109, 93, true, "2-56, 0.2 dp, 4 pls"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("W " + std::to_string(c.width) + " scale " + std::to_string(c.scale));
        ConnectorizedGeometry box;
        box.width = c.width;
        const ConnectorizedHoles holes = ComputeConnectorizedLayout(box, c.scale).holes;
        EXPECT_EQ(holes.insetX, c.insetX);
        EXPECT_EQ(holes.insetY, c.insetY);
        EXPECT_EQ(holes.diameter, c.diameter);
        EXPECT_EQ(holes.fourHoles, c.four);
        EXPECT_EQ(holes.callout, c.callout);
    }
}

TEST_F(ConnectorizedPackageTest, PaintingTwiceChangesNoDesignBlock)
{
    // The miniature package with an N connector chosen is the case that once switched
    // the stored connector and wrote the package height into the TEM block.
    struct Case {
        void (*draw)(OutlineSheet&, OutlineCanvas&);
        int32_t connector;
    };
    for (const Case& c : {Case{DrawLcMiniConnectorized, 1}, Case{DrawStdConnectorized, 2},
                          Case{DrawLcLowLossConnectorized, 1}}) {
        LcDesign(12, 1.2e9, 5, c.connector);
        TemBlock->groundPlaneSpacing = 0.123;
        const auto before = AllBlocks();
        OutlineSheet sheet;
        Render(sheet, c.draw);
        Render(sheet, c.draw);
        EXPECT_EQ(AllBlocks(), before);
        EXPECT_EQ(SpecBlock->ConnectorType, c.connector);
    }
    CeramicDesign(16, 0.4, 5.6, 4, 1);
    const auto before = AllBlocks();
    OutlineSheet sheet;
    Render(sheet, DrawStdConnectorized);
    Render(sheet, DrawStdConnectorized);
    EXPECT_EQ(AllBlocks(), before);
}

TEST_F(ConnectorizedPackageTest, SheetPaintedTwiceThroughTheDispatchEndsTheSame)
{
    // The whole package sheet (drawing, part number, title box, Q refresh): a second
    // paint finds nothing left to change.
    LcDesign(12, 150e6, 5, 1);
    SpecBlock->PackageType = 23;
    OutlineSheet sheet;
    const auto paint = [&] {
        testing::RenderOutlineDrawing(sheet, [&](OutlineCanvas& canvas) { DrawOutlineForDesign(sheet, canvas); });
    };
    paint();
    const auto afterFirst = AllBlocks();
    paint();
    EXPECT_EQ(AllBlocks(), afterFirst);
    EXPECT_EQ(SpecBlock->ConnectorType, 1);
}

TEST_F(ConnectorizedPackageTest, AnAbsurdTypedScaleDrawsWithoutOverflow)
{
    LcDesign(12, 150e6, 5, 1);
    for (const double scale : {1e12, -1e12, 1e-12}) {
        OutlineSheet sheet;
        sheet.Scale = scale;
        Render(sheet, DrawStdConnectorized);
        EXPECT_DOUBLE_EQ(sheet.Scale, scale);
    }
}

struct ImageCase {
    const char* image;
    void (*draw)(OutlineSheet&, OutlineCanvas&);
};

TEST_F(ConnectorizedPackageTest, MiniatureMatchesItsReviewedDrawing)
{
    // 150 MHz, five elements, N chosen: SMA on a 375 flange with the note above.
    LcDesign(12, 150e6, 5, 1);
    OutlineSheet sheet;
    EXPECT_TRUE(testing::MatchesReferenceImage(Render(sheet, DrawLcMiniConnectorized), "connectorized_miniature"));
}

TEST_F(ConnectorizedPackageTest, StandardLcMatchesItsReviewedDrawing)
{
    // 150 MHz, five elements, N on a 688 flange, scale 2.
    LcDesign(12, 150e6, 5, 1);
    OutlineSheet sheet;
    EXPECT_TRUE(testing::MatchesReferenceImage(Render(sheet, DrawStdConnectorized), "connectorized_standard_lc"));
}

TEST_F(ConnectorizedPackageTest, StandardCeramicMatchesItsReviewedDrawing)
{
    // Type 30, four 5.6 mm resonators 0.4 in long, BNC: W 1.0, T 0.5, 500 flange.
    CeramicDesign(30, 0.4, 5.6, 4, 2);
    OutlineSheet sheet;
    EXPECT_TRUE(
        testing::MatchesReferenceImage(Render(sheet, DrawStdConnectorized), "connectorized_standard_ceramic"));
}

TEST_F(ConnectorizedPackageTest, LowLossMatchesItsReviewedDrawing)
{
    // 50 MHz, three elements, TNC: W = T = 1.25, L 2.125, 688 flange, 4-40 holes.
    LcDesign(12, 50e6, 3, 3);
    OutlineSheet sheet;
    EXPECT_TRUE(testing::MatchesReferenceImage(Render(sheet, DrawLcLowLossConnectorized), "connectorized_low_loss"));
}

TEST_F(ConnectorizedPackageTest, DimensionsInMilsMatchTheReviewedDrawing)
{
    // 1.5 GHz, four elements, SMA: L 0.85 shows as 850.000, T 0.375 as 375.00, and
    // W 0.375 gets two holes on the axis.
    LcDesign(12, 1.5e9, 4, 0);
    DimBlock->LengthFactor = 1000.0;
    std::snprintf(DimBlock->LengthUnit, sizeof DimBlock->LengthUnit, "mils");
    OutlineSheet sheet;
    EXPECT_TRUE(testing::MatchesReferenceImage(Render(sheet, DrawStdConnectorized), "connectorized_mils"));
}

// The comparison must see a dimension that moved: its value text shifted on the
// reviewed drawing by a third of the 300 units the text mover may take it, the rest
// of the drawing unchanged, no longer matches.
TEST_F(ConnectorizedPackageTest, AMovedDimensionNoLongerMatchesTheReviewedDrawing)
{
    LcDesign(12, 150e6, 5, 1);
    OutlineSheet sheet;
    const QImage image = Render(sheet, DrawStdConnectorized);
    ASSERT_TRUE(testing::MatchesReferenceImage(image, "connectorized_standard_lc"));

    testing::PaintedSheet page;
    {
        QPainter painter(&page);
        SetupOutlineMapping(painter, QRect(0, 0, 1050, 800));
        OutlineCanvas canvas(painter);
        canvas.SetFontHeight(150);
        canvas.SetTextAlign(SheetTextAlign::CentreTop);
        OutlineSheet again;
        DrawStdConnectorized(again, canvas);
    }
    const auto value = std::find_if(page.Items().texts.begin(), page.Items().texts.end(),
                                    [](const testing::PaintedText& text) { return testing::IsDimensionValue(text.text); });
    ASSERT_NE(value, page.Items().texts.end()) << "the drawing writes no dimension";
    // Sheet units to the render's pixels, a pixel of room round the ink.
    const QTransform toPixels = QTransform::fromScale(1049.0 / SheetWidth, 799.0 / SheetHeight);
    const QRect ink = toPixels.mapRect(value->ink).toAlignedRect().adjusted(-1, -1, 1, 1);
    constexpr int Move = 10; // pixels: 100 sheet units
    QImage moved = image.copy();
    const QImage text = image.copy(ink);
    {
        QPainter painter(&moved);
        painter.fillRect(ink, Qt::white);
        painter.drawImage(ink.topLeft() + QPoint(Move, 0), text);
    }
    EXPECT_FALSE(testing::MatchesReferenceImage(moved, "connectorized_standard_lc"))
        << "\"" << value->text << "\" moved by " << Move << " pixels";
}

} // namespace
} // namespace corvane
