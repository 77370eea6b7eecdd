#include "outline/OutlineDispatch.h"

#include <QPainter>

#include "app/Blocks.h"
#include "outline/CavityPackage.h"
#include "outline/CeramicOpenFrame.h"
#include "outline/ConnectorizedPackage.h"
#include "outline/LcOpenFrame.h"
#include "outline/PartNumber.h"
#include "outline/ResonatorSheets.h"
#include "outline/SealedPackage.h"
#include "resonators/UnloadedQEstimate.h"

namespace corvane {

namespace {

bool IsOneOf(int32_t value, std::initializer_list<int32_t> list)
{
    for (int32_t item : list)
        if (item == value)
            return true;
    return false;
}

void FinishPackageSheet(OutlineSheet& sheet, OutlineCanvas& canvas)
{
    if (!sheet.PartNumberEdited)
        BuildPartNumber(sheet);
    DrawScaleTitleBox(canvas, sheet.Scale);
}

// A paint must never open a box: a material without a known Q is not asked about here.
void EstimateQuietly()
{
    EstimateUnloadedQ(MaterialQuestion::DoNotAsk);
}

} // namespace

void DrawMechOutline(OutlineSheet& sheet, QPainter& painter, const QRect& rect)
{
    painter.save();
    SetupOutlineMapping(painter, rect);
    OutlineCanvas canvas(painter);
    DrawDrawingFrame(sheet, canvas);
    DrawOutlineForDesign(sheet, canvas);
    painter.restore();
}

void DrawOutlineForDesign(OutlineSheet& sheet, OutlineCanvas& canvas)
{
    const int32_t type = SpecBlock->DesignType;
    if (IsOneOf(type, {6, 7, 8})) {
        DrawCavityPackage(sheet, canvas);
        EstimateQuietly();
        if (!sheet.PartNumberEdited)
            BuildPartNumber(sheet);
        DrawScaleTitleBox(canvas, sheet.Scale);
    } else if (IsOneOf(type, {12, 13, 14, 17, 18, 19, 20, 24, 27, 28, 37})) {
        DrawLcPackage(sheet, canvas);
        EstimateQuietly();
    } else if (IsOneOf(type, {16, 30, 38})) {
        DrawCeramicPackage(sheet, canvas);
        EstimateQuietly();
    } else if (type == 35) {
        DrawPuckResonatorSheet(sheet, canvas);
    } else if (type == 36) {
        DrawCoaxResonatorSheet(sheet, canvas);
        EstimateQuietly();
    } else {
        DrawSheetNotice(canvas, "Outline for this design is not completed, Contact Factory");
    }
}

void DrawCeramicPackage(OutlineSheet& sheet, OutlineCanvas& canvas)
{
    switch (SpecBlock->PackageType) {
    case 20: DrawCeramicOpenSmt(sheet, canvas); break;
    case 21: DrawSealedSmt(sheet, canvas); break;
    case 22: DrawSealedThruHole(sheet, canvas); break;
    case 24: DrawStdConnectorized(sheet, canvas); break;
    default: DrawCeramicOpenThruHole(sheet, canvas); break;
    }
    FinishPackageSheet(sheet, canvas);
}

void DrawLcPackage(OutlineSheet& sheet, OutlineCanvas& canvas)
{
    switch (SpecBlock->PackageType) {
    case 20: DrawLcOpenSmt(sheet, canvas); break;
    case 21: DrawSealedSmt(sheet, canvas); break;
    case 22: DrawSealedThruHole(sheet, canvas); break;
    case 23: DrawLcMiniConnectorized(sheet, canvas); break;
    case 24: DrawStdConnectorized(sheet, canvas); break;
    case 25: DrawLcLowLossConnectorized(sheet, canvas); break;
    default: DrawLcOpenThruHole(sheet, canvas); break;
    }
    FinishPackageSheet(sheet, canvas);
}

void ComputeResonatorSheetScale(OutlineSheet& sheet)
{
    (void)sheet; // the resonator sheets fit their own scale when they land
}

} // namespace corvane
