#pragma once
// What the outline tests share: the texts a sheet draws, recorded by a paint device
// that keeps every text item and draws nothing (so what a drawing writes is checked as
// text, not as pixels), and the display units and design the sheets are tested in.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QTextItem>
#include <algorithm>
#include <string>
#include <vector>

#include "design/Blocks.h"
#include "design/DefaultDesign.h"
#include "support/DesignSetup.h"

namespace corvane::testing {

class TextRecordingEngine final : public QPaintEngine {
public:
    TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts.push_back(item.text().toStdString()); }
    Type type() const override { return QPaintEngine::User; }

    std::vector<std::string> texts;
};

// A 1050 x 800 pixel page at 96 dpi, the size of the reference renders, that draws
// nothing: ENGINE records what is painted on it.
template <class Engine>
class RecordingPage : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return 1050;
        case PdmHeight: return 800;
        case PdmWidthMM: return 278;
        case PdmHeightMM: return 212;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return 0;
        }
    }

    mutable Engine engine_;
};

class SheetTexts final : public RecordingPage<TextRecordingEngine> {
public:
    const std::vector<std::string>& Texts() const { return engine_.texts; }
};

// The texts a drawing wrote, in drawing order.
class TextList {
public:
    explicit TextList(std::vector<std::string> texts) : texts_(std::move(texts)) {}
    bool Has(const std::string& text) const { return std::find(texts_.begin(), texts_.end(), text) != texts_.end(); }
    bool HasStart(const std::string& start) const
    {
        return std::any_of(texts_.begin(), texts_.end(),
                           [&start](const std::string& text) { return text.rfind(start, 0) == 0; });
    }
    const std::vector<std::string>& Texts() const { return texts_; }

private:
    std::vector<std::string> texts_;
};

// Inches, MHz, and a 1880 MHz design in K = 9.93 material.
inline void UseSheetTestUnits()
{
    SetDisplayUnits({"MHz", "in"});
    SpecBlock->CenterFrequency = 1880e6;
    SpecBlock->CeramicEr = 9.93;
}

// A coaxial ceramic resonator of `sizeMm` square section, `lengthInch` long.
inline void UseCoaxResonator(double sizeMm, double lengthInch, double tolerance, int32_t tab, double degrees = 90.0)
{
    SPECDAT& spec = *SpecBlock;
    spec.DesignType = 36;
    spec.CeramicSizeMm = sizeMm;
    spec.CoaxLength = lengthInch;
    spec.CeramicTolerance = tolerance;
    spec.CoaxTab = tab;
    spec.ResonatorLengthDeg = degrees;
}

// The built-in design with frequencies in MHz and a part number of the usual length:
// what the whole-sheet checks start every design from.
inline void UseSheetDesignDefaults()
{
    LoadDefaultDesign();
    CopyText(SpecBlock->PartNumber, "5B1880/60-SMA-X");
    DimBlock->FrequencyFactor = 1e6;
    CopyText(DimBlock->FrequencyUnit, "MHz");
}

// Lengths shown in millimetres or inches.
inline void UseLengthUnit(bool mm)
{
    DimBlock->LengthFactor = mm ? 25.4 : 1.0;
    CopyText(DimBlock->LengthUnit, mm ? "mm" : "in");
}

// A cavity filter whose TEM dimensions have been applied: `rods` rods of `width`,
// `endGap` from each end wall and `gap` between rods, ground planes `b` apart,
// resonators `length` long (inches).
inline void UseCavityRods(int32_t designType, int32_t package, int32_t connector, int rods, double width,
                          double endGap, double gap, double b, double length)
{
    SpecBlock->DesignType = designType;
    SpecBlock->PackageType = package;
    SpecBlock->ConnectorType = connector;
    TEMDAT& tem = *TemBlock;
    tem.rodCount = rods;
    for (int i = 1; i <= rods; ++i)
        tem.width[i] = width;
    for (int i = 1; i <= rods + 1; ++i)
        tem.gap[i] = i == 1 || i == rods + 1 ? endGap : gap;
    tem.groundPlaneSpacing = b;
    tem.resonatorLength = length;
    tem.spacingsApplied = 1;
}

// A square-cavity dielectric puck (inches) in its TE01d mode.
inline void UsePuckResonator(double diameter, double height, double hole)
{
    SPECDAT& spec = *SpecBlock;
    spec.DesignType = 35;
    spec.PuckDiameter = diameter;
    spec.PuckHeight = height;
    spec.PuckHoleDiameter = hole;
    spec.PuckShape = 1;
    spec.FinishOrCoupling = 519;
    spec.CavityDiameter = 2.0;
    spec.CavityHeight = 1.5;
    spec.PuckFloorHeight = 0.4;
    spec.CeramicTolerance = 0.01;
    CopyText(spec.PuckModeName, "TE01d");
}

// An LC band-pass whose circuit counts `elements` parallel LC branches between
// series capacitors (which do not count).
inline void UseLcLadder(int32_t designType, double f0, int elements, int32_t connector)
{
    SpecBlock->DesignType = designType;
    SpecBlock->CenterFrequency = f0;
    SpecBlock->ConnectorType = connector;
    CircuitBlock->BranchCount = 2 * elements;
    for (int i = 1; i <= 2 * elements; ++i)
        CircuitBlock->Branch[i].Kind = i % 2 == 1 ? BranchKind::PLC : BranchKind::C;
}

// An LC ladder of ELEMENTS in PACKAGE.
inline void UsePackagedLcLadder(int32_t package, double f0, int elements, int32_t connector)
{
    SpecBlock->PackageType = package;
    UseLcLadder(12, f0, elements, connector);
}

// An LC design counted by its resonators (type 14).
inline void UseLcResonators(int32_t package, double f0, int resonators, int32_t connector)
{
    SpecBlock->DesignType = 14;
    SpecBlock->PackageType = package;
    SpecBlock->ConnectorType = connector;
    SpecBlock->CenterFrequency = f0;
    SpecBlock->OutlineResonators = resonators;
}

// A ceramic design of TYPE: RESONATORS of SIZEMM on er 20, a 3 % band at F0.
inline void UseCeramicPackage(int32_t type, int32_t package, double sizeMm, int resonators, double f0, int32_t connector)
{
    SpecBlock->DesignType = type;
    SpecBlock->PackageType = package;
    SpecBlock->ConnectorType = connector;
    SpecBlock->CeramicSizeMm = sizeMm;
    SpecBlock->CeramicEr = 20.0;
    SpecBlock->OutlineResonators = resonators;
    SpecBlock->CenterFrequency = f0;
    SpecBlock->Bandwidth = 0.03 * f0;
    CircuitBlock->RefFrequency = f0;
}

} // namespace corvane::testing
