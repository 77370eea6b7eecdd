#include "outline/OutlineDispatch.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "design/Blocks.h"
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

bool IsLcOutlineType(int32_t type)
{
    return IsOneOf(type, {12, 13, 14, 17, 18, 19, 20, 24, 27, 28, 37});
}

} // namespace

void DrawMechOutline(OutlineSheet& sheet, QPainter& painter, const QRect& rect)
{
    painter.save();
    SetupOutlineMapping(painter, rect);
    OutlineCanvas canvas(painter);
    DrawDrawingFrame(sheet, canvas);
    DrawOutlineForDesign(sheet, canvas);
    canvas.PlaceTexts();
    painter.restore();
}

namespace {

using PackageDrawing = void (*)(OutlineSheet&, OutlineCanvas&);

PackageDrawing CeramicDrawing(int32_t package)
{
    switch (package) {
    case 20: return DrawCeramicOpenSmt;
    case 21: return DrawSealedSmt;
    case 22: return DrawSealedThruHole;
    case 24: return DrawStdConnectorized;
    default: return DrawCeramicOpenThruHole;
    }
}

PackageDrawing LcDrawing(int32_t package)
{
    switch (package) {
    case 20: return DrawLcOpenSmt;
    case 21: return DrawSealedSmt;
    case 22: return DrawSealedThruHole;
    case 23: return DrawLcMiniConnectorized;
    case 24: return DrawStdConnectorized;
    case 25: return DrawLcLowLossConnectorized;
    default: return DrawLcOpenThruHole;
    }
}

// The package drawing of the current design; none for the resonator sheets and the
// types without an outline.
PackageDrawing PackageDrawingOfDesign()
{
    const int32_t type = SpecBlock->DesignType;
    if (IsOneOf(type, {6, 7, 8}))
        return DrawCavityPackage;
    if (IsLcOutlineType(type))
        return LcDrawing(SpecBlock->PackageType);
    if (IsOneOf(type, {16, 30, 38}))
        return CeramicDrawing(SpecBlock->PackageType);
    return nullptr;
}

SheetSubject CurrentSheetSubject()
{
    const SPECDAT& spec = *SpecBlock;
    SheetSubject subject{spec.DesignType, spec.PackageType, spec.ConnectorType, 0.0, 0.0};
    if (spec.DesignType == 35) {
        subject.sizeA = spec.PuckDiameter;
        subject.sizeB = spec.PuckHeight;
    } else if (spec.DesignType == 36) {
        subject.sizeA = spec.CeramicSizeMm;
        subject.sizeB = spec.CoaxLength;
    }
    return subject;
}

// Inside the border line.
const QRect DrawingRoom(QPoint(20, 20), QPoint(10480, 7980));

// One reason a trial drawing does not keep to the sheet: a part outside the frame, on
// a block of the frame or on another part, a line outside the frame or across a part, a text not set clear.
// An overlap of two parts keeps its share of the smaller part.
struct SheetFault {
    enum Kind { PartOut, PartOnBlock, PartsOverlap, LineOut, LineAcrossPart, TextNotClear } kind;
    size_t first = 0, second = 0;
    double share = 0;
    bool SameAs(const SheetFault& other) const
    {
        return kind == other.kind && first == other.first && second == other.second;
    }
};

double Area(const QRect& r) { return double(r.width()) * double(r.height()); }

// How much of the smaller of two parts lies on the other; touching is not
// overlapping: a connector's flange stands on its view's wall.
double OverlapShare(const QRect& a, const QRect& b)
{
    const QRect common = a.intersected(b);
    if (common.width() <= 2 || common.height() <= 2)
        return 0;
    return Area(common) / std::max(1.0, std::min(Area(a), Area(b)));
}

// What keeps a trial drawing off the sheet once the text mover has set its texts: its
// parts (views, connectors) outside the frame or on the blocks and each other, a
// dimension or leader line outside the frame or across a part or block it does not
// start on, a text not clear of all of them.
std::vector<SheetFault> TrialFaults(const SheetLayout& layout, size_t frameParts)
{
    std::vector<SheetFault> faults;
    const std::vector<QRect>& parts = layout.parts;
    // The title block a sheet draws after its drawing stands in the room the frame kept.
    const auto titleBlock = [](const QRect& part) {
        return TitleRowRoom.adjusted(-1, -1, 1, 1).contains(part) || UnitsBoxRoom.adjusted(-1, -1, 1, 1).contains(part);
    };
    for (size_t i = frameParts; i < parts.size(); ++i) {
        if (titleBlock(parts[i]))
            continue;
        if (!DrawingRoom.contains(parts[i]))
            faults.push_back({SheetFault::PartOut, i, 0, 0});
        for (size_t j = 0; j < i; ++j)
            if (const double share = OverlapShare(parts[i], parts[j]); share > 0)
                faults.push_back({j < frameParts ? SheetFault::PartOnBlock : SheetFault::PartsOverlap, i, j, share});
    }
    for (size_t k = 0; k < layout.lines.size(); ++k) {
        const QLine& line = layout.lines[k];
        if (!DrawingRoom.contains(line.p1()) || !DrawingRoom.contains(line.p2()))
            faults.push_back({SheetFault::LineOut, k, 0, 0});
        for (size_t i = 0; i < parts.size(); ++i) {
            const QRect& part = parts[i];
            // A dimension may start on the view it measures; the frame's blocks (the
            // warning line among them) are no view, and no line enters them.
            const QRect near = part.adjusted(-2, -2, 2, 2);
            if (i >= frameParts && (near.contains(line.p1()) || near.contains(line.p2())))
                continue;
            if (SegmentMeetsBox(QLineF(line), QRectF(part).adjusted(2, 2, -2, -2)))
                faults.push_back({SheetFault::LineAcrossPart, k, i, 0});
        }
    }
    for (size_t t = 0; t < layout.texts.size(); ++t)
        if (!layout.texts[t].clear || !DrawingRoom.contains(layout.texts[t].box))
            faults.push_back({SheetFault::TextNotClear, t, 0, 0});
    return faults;
}

// Draws the frame, the package and the title block at `scale` where nothing is shown,
// sets the texts as a paint does, and lists its faults; `scale` becomes the scale the
// drawing used.
std::vector<SheetFault> TrialDrawing(const OutlineSheet& sheet, PackageDrawing draw, double& scale)
{
    OutlineSheet trial = sheet;
    trial.Scale = scale;
    QImage page(105, 80, QImage::Format_RGB32);
    QPainter painter(&page);
    SetupOutlineMapping(painter, page.rect());
    OutlineCanvas canvas(painter);
    DrawDrawingFrame(trial, canvas);
    const size_t frameParts = canvas.PartCount();
    draw(trial, canvas);
    scale = trial.Scale;
    return TrialFaults(canvas.Layout(), frameParts);
}

// Two parts of the drawing overlapping by as large a share of the smaller one a step
// down as at the fit: their overlap belongs to the drawing itself (a connector inside
// a view widened by its label), and a smaller scale only hides it once the parts are
// too small to tell apart.
std::vector<SheetFault> StandingFaults(const std::vector<SheetFault>& atFit, const std::vector<SheetFault>& below)
{
    std::vector<SheetFault> standing;
    for (const SheetFault& fault : atFit) {
        if (fault.kind != SheetFault::PartsOverlap)
            continue;
        const auto same = std::find_if(below.begin(), below.end(), [&](const SheetFault& b) { return b.SameAs(fault); });
        constexpr double Rounding = 0.05; // of the share, from truncated coordinates
        if (same != below.end() && same->share >= fault.share - Rounding)
            standing.push_back(fault);
    }
    return standing;
}

struct TrialVerdict {
    bool fits = false;          // parts and lines keep to the sheet
    bool fitsWithTexts = false; // and every text stands clear
};

TrialVerdict Verdict(const std::vector<SheetFault>& faults, const std::vector<SheetFault>& standing)
{
    TrialVerdict verdict{true, true};
    for (const SheetFault& fault : faults) {
        if (std::any_of(standing.begin(), standing.end(), [&](const SheetFault& s) { return s.SameAs(fault); }))
            continue;
        verdict.fitsWithTexts = false;
        if (fault.kind != SheetFault::TextNotClear)
            verdict.fits = false;
    }
    return verdict;
}

// A sheet opens at its drawing's own fit (a package's views alone; a resonator sheet's
// starting scale), from `start` (5, unfitted, for a package drawing that fits itself).
// Only where the drawing, with its connectors, dimensions and the texts as the mover
// sets them, does not keep to the sheet there does the scale step down, to the first
// that does, and only for what a smaller scale mends: an overlap of parts that stands
// at every scale does not move the sheet. Where the texts cannot all stand clear at
// any scale, the parts and lines decide alone.
double FitSheetScale(const OutlineSheet& sheet, PackageDrawing draw, double start)
{
    constexpr int MaxSteps = 24;
    double packageFit = start;
    const std::vector<SheetFault> atFit = TrialDrawing(sheet, draw, packageFit);
    if (atFit.empty())
        return packageFit;
    double next = StepDownScale(packageFit);
    const std::vector<SheetFault> oneStepDown = next > 0.0 ? TrialDrawing(sheet, draw, next) : std::vector<SheetFault>{};
    const std::vector<SheetFault> standing = StandingFaults(atFit, oneStepDown);
    std::optional<double> partsFit;
    double scale = packageFit;
    for (int step = 0; step < MaxSteps && scale > 0.0; ++step) {
        double used = scale;
        const TrialVerdict verdict =
            Verdict(step == 0 ? atFit : step == 1 ? oneStepDown : TrialDrawing(sheet, draw, used), standing);
        if (verdict.fitsWithTexts)
            return scale;
        if (verdict.fits && !partsFit)
            partsFit = scale;
        scale = StepDownScale(scale);
    }
    return partsFit.value_or(packageFit);
}

// A sheet starts its scale afresh for another design type; for another package,
// connector or resonator size too unless the user typed the scale. A package sheet
// fits its scale while it is unfitted (a typed 5 asks for a fit).
void ChooseSheetScale(OutlineSheet& sheet)
{
    const SheetSubject subject = CurrentSheetSubject();
    if (!sheet.ScaledFor)
        sheet.ScaledFor = subject; // the scale the sheet was opened with
    if (sheet.ScaledFor != subject) {
        if (sheet.ScaledFor->designType != subject.designType)
            sheet.ScaleTyped = false;
        if (!sheet.ScaleTyped) {
            sheet.Scale = UnfittedScale;
            ComputeResonatorSheetScale(sheet);
        }
        sheet.ScaledFor = subject;
    }
    if (sheet.Scale != UnfittedScale)
        return;
    if (const PackageDrawing draw = PackageDrawingOfDesign())
        sheet.Scale = FitSheetScale(sheet, draw, UnfittedScale);
}

} // namespace

void DrawOutlineForDesign(OutlineSheet& sheet, OutlineCanvas& canvas)
{
    ChooseSheetScale(sheet);
    const int32_t type = SpecBlock->DesignType;
    if (IsOneOf(type, {6, 7, 8})) {
        DrawCavityPackage(sheet, canvas);
        FinishPackageSheet(sheet, canvas);
    } else if (IsLcOutlineType(type)) {
        DrawLcPackage(sheet, canvas);
    } else if (IsOneOf(type, {16, 30, 38})) {
        DrawCeramicPackage(sheet, canvas);
    } else if (type == 35) {
        DrawPuckResonatorSheet(sheet, canvas);
    } else if (type == 36) {
        DrawCoaxResonatorSheet(sheet, canvas);
    } else {
        DrawSheetNotice(canvas, OutlineNotCompletedText);
    }
}

std::optional<double> LcPackageHeight()
{
    const SPECDAT& spec = *SpecBlock;
    const CIRCUIT& circuit = *CircuitBlock;
    const auto sealed = [&](SealedMount mount) -> std::optional<double> {
        const SealedPackageGeometry g = ComputeSealedPackageGeometry(spec, circuit, mount);
        return g.problem ? std::nullopt : std::optional<double>(g.height);
    };
    const auto connectorized = [&](ConnectorizedPackage package) -> std::optional<double> {
        const ConnectorizedGeometry g = ComputeConnectorizedGeometry(package, spec, circuit);
        return g.sized ? std::optional<double>(g.height) : std::nullopt;
    };
    switch (spec.PackageType) {
    case 20: return ComputeLcOpenFrameGeometry(LcOpenFrameKind::SurfaceMount, OutlineSheet{}).height;
    case 21: return sealed(SealedMount::SurfaceMount);
    case 22: return sealed(SealedMount::ThruHole);
    case 23: return connectorized(ConnectorizedPackage::Miniature);
    case 24: return connectorized(ConnectorizedPackage::Standard);
    case 25: return connectorized(ConnectorizedPackage::LowLoss);
    default: return ComputeLcOpenFrameGeometry(LcOpenFrameKind::ThruHole, OutlineSheet{}).height;
    }
}

bool RefreshOutlineEstimates()
{
    const int32_t type = SpecBlock->DesignType;
    const bool drawnWithEstimate = IsOneOf(type, {6, 7, 8, 16, 30, 36, 38}) || IsLcOutlineType(type);
    if (!drawnWithEstimate)
        return true;
    // An LC design's element Q's follow from the height of the package it is drawn in.
    if (IsLcOutlineType(type)) {
        if (const std::optional<double> height = LcPackageHeight(); height && *height > 0.0)
            TemBlock->groundPlaneSpacing = *height;
    }
    return EstimateUnloadedQ(MaterialQuestion::Ask);
}

void DrawCeramicPackage(OutlineSheet& sheet, OutlineCanvas& canvas)
{
    CeramicDrawing(SpecBlock->PackageType)(sheet, canvas);
    FinishPackageSheet(sheet, canvas);
}

void DrawLcPackage(OutlineSheet& sheet, OutlineCanvas& canvas)
{
    LcDrawing(SpecBlock->PackageType)(sheet, canvas);
    FinishPackageSheet(sheet, canvas);
}

namespace {

// Sheet units of a length in floating point, truncated toward zero; in double so that
// absurd design data cannot overflow an int on the way.
double Truncated(double value) { return std::trunc(value); }

// Largest starting scale of a tiny puck: the doubling stops there (a power of two
// within the 100 the user may set).
constexpr double MaxStartScale = 64.0;

double PuckSheetScale(const SPECDAT& spec)
{
    const double sum = Truncated(1000.0 * spec.PuckDiameter) + Truncated(1000.0 * spec.PuckHeight);
    if (!std::isfinite(sum))
        return 1.0;
    double scale = 1.0;
    double extent = sum + 3000.0;
    for (int step = 0; step < 80 && extent >= 8000.0; ++step) {
        scale *= 0.5;
        extent = Truncated(sum * scale + 3000.0);
    }
    // A puck of no size would double without end: stop at the largest sheet scale.
    while (extent <= 4000.0 && scale * 2.0 <= MaxStartScale) {
        scale *= 2.0;
        extent = Truncated(sum * scale + 3000.0);
    }
    return scale;
}

double CoaxSheetScale(const SPECDAT& spec)
{
    double scale = spec.CeramicSizeMm == 12.0 ? 2.0 : 5.0;
    const auto extent = [&spec](double s) {
        return Truncated(s * spec.CoaxLength * 1000.0) + 2.0 * Truncated(s * spec.CeramicSizeMm * 1000.0 / 25.4) +
               4000.0;
    };
    for (int step = 0; step < 80 && !(extent(scale) < 10000.0); ++step)
        scale *= 0.5;
    return scale;
}

} // namespace

void ComputeResonatorSheetScale(OutlineSheet& sheet)
{
    const SPECDAT& spec = *SpecBlock;
    // The starting scales count the views' widths only; the sheet must also hold them
    // with their dimensions inside the frame and above the title block.
    if (spec.DesignType == 35)
        sheet.Scale = FitSheetScale(sheet, DrawPuckResonatorSheet, PuckSheetScale(spec));
    else if (spec.DesignType == 36)
        sheet.Scale = FitSheetScale(sheet, DrawCoaxResonatorSheet, CoaxSheetScale(spec));
}

PackageGroup PackageGroupOf(int32_t designType)
{
    // Type 18 is an LC construction: it is drawn and numbered with the LC packages.
    if (IsOneOf(designType, {6, 7, 8, 9, 10}))
        return PackageGroup::Cavity;
    if (IsOneOf(designType, {11, 15, 21, 22, 23, 25, 26, 29, 31}))
        return PackageGroup::CavityRefused;
    if (IsOneOf(designType, {12, 13, 14, 17, 18, 19, 20, 24, 27, 28, 37}))
        return PackageGroup::Lc;
    if (IsOneOf(designType, {16, 30, 32, 33, 34, 38}))
        return PackageGroup::Ceramic;
    return PackageGroup::None;
}

namespace {

struct PackageItem {
    const char* name;
    int32_t package;
};

// The list of each group in item order. The item standing for an unlisted package
// is the first for cavities and the surface-mount open frame for the others.
std::vector<PackageItem> PackageItemsOf(PackageGroup group)
{
    switch (group) {
    case PackageGroup::Cavity:
    case PackageGroup::CavityRefused:
        return {{"InLine", 24}, {"Folded", 25}};
    case PackageGroup::Lc:
        return {{"Open Frame Thru Hole", 19},   {"Open Frame Surface Mnt", 20}, {"Sealed Thru Hole", 22},
                {"Sealed Surface Mnt", 21},     {"Miniture Connectorized", 23}, {"Standard Connectorized", 24},
                {"Low Loss Connectorized", 25}};
    case PackageGroup::Ceramic:
        return {{"Open Frame Thru Hole", 19},
                {"Open Frame Surface Mnt", 20},
                {"Sealed Thru Hole", 22},
                {"Sealed Surface Mnt", 21},
                {"Connectorized", 24}};
    case PackageGroup::None:
        break;
    }
    return {};
}

int FallbackItem(PackageGroup group)
{
    return group == PackageGroup::Cavity || group == PackageGroup::CavityRefused ? 0 : 1;
}

} // namespace

PackageList PackageListFor(PackageGroup group, int32_t packageType)
{
    PackageList list;
    const std::vector<PackageItem> items = PackageItemsOf(group);
    for (const PackageItem& item : items) {
        if (item.package == packageType)
            list.selected = static_cast<int>(list.items.size());
        list.items.emplace_back(item.name);
    }
    if (!items.empty() && list.selected < 0)
        list.selected = FallbackItem(group);
    return list;
}

std::optional<int32_t> PackageOfItem(PackageGroup group, int item)
{
    const std::vector<PackageItem> items = PackageItemsOf(group);
    if (items.empty() || group == PackageGroup::CavityRefused)
        return std::nullopt;
    if (item < 0 || item >= static_cast<int>(items.size()))
        item = FallbackItem(group);
    return items[static_cast<size_t>(item)].package;
}

std::optional<std::string> PackageChoiceRefusal(const PackageChoice& choice)
{
    const SPECDAT& spec = *SpecBlock;
    const PackageGroup group = PackageGroupOf(choice.designType);
    if (group == PackageGroup::CavityRefused)
        return std::string(RefusedDesignText);
    if (group == PackageGroup::Cavity && choice.packageType == 25 && TemBlock->rodCount % 2 != 0)
        return std::string(OddFoldText);
    const int32_t type = choice.designType;
    const int32_t package = choice.packageType;
    const double size = spec.CeramicSizeMm;
    const bool ceramicFilter = type == 16 || type == 38;
    if (type == 16 && size <= 4.0 && package == 19)
        return std::string("Resonators are too small for Drop In Package");
    if (ceramicFilter && size == 12.0 && package == 20 && spec.Order > 4)
        return std::string("Due mass of parts, SMT package is not recommended for greater than 4 12mm Resonators, "
                           "consult factory.");
    if (ceramicFilter && size == 18.0 && package == 20 && spec.Order > 3)
        return std::string("Due mass of parts, SMT package is not recommended for greater than 3 18mm Resonators, "
                           "consult factory.");
    if (ceramicFilter && package == 19 && spec.Bandwidth / spec.CenterFrequency > 0.075)
        return std::string("Bandwidth too wide for this package type");
    if (type == 38 && package == 19)
        return std::string("Drop In packages are not applicable to this type of design");
    return std::nullopt;
}

} // namespace corvane
