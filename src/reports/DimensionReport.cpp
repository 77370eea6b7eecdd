#include "reports/DimensionReport.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "design/Blocks.h"
#include "design/DesignTypes.h"
#include "design/LengthText.h"
#include "reports/ReportNotice.h"

namespace corvane {
namespace {

constexpr int32_t EdgeCoupledHalfWave = 9;
constexpr int32_t HairPin = 10;
constexpr int32_t LastTemDesignType = 10;
constexpr int32_t CoaxialTubular = 18;
constexpr int32_t CoaxialLowpass = 21;
// gap and errorCode hold 31 slots, width 32.
constexpr int LastGapIndex = 30;
constexpr int LastWidthIndex = 31;

struct Context {
    TextPage& page;
    const SPECDAT& spec;
    TEMDAT& tem;
    const CIRCUIT& circuit;
    double lengthFactor;
    double total = 0;

    // A length in inches as shown.
    double Shown(double inches) const { return inches * lengthFactor; }
    // As the tubular window shows it.
    std::string ShownText(double inches) const { return LengthText(Shown(inches)); }
    // A length of the TEM listing: left in its column of six.
    std::string Column(double inches) const { return LengthText(Shown(inches), -6); }
    // " label value ", the value left in a column of six.
    void LengthLine(const char* label, double inches, const char* end = " ")
    {
        Line(" %s %s%s", label, Column(inches).c_str(), end);
    }
    void QualityLine(const char* label, double q) { Line(" %s %-7s ", label, SignificantText(q, 5).c_str()); }
    template <typename... Args>
    void Line(const char* format, Args... args)
    {
        WriteLine(page, "%s", FormatText(format, args...).c_str());
    }
    template <typename... Args>
    void LineAt(int index, const char* format, Args... args)
    {
        SetPageLine(page, index, FormatText(format, args...));
    }
};

// How much shorter than `length` (inches) a line of the cross-section is cut: the
// open-end correction of the covered microstrip resonator grows with it (frequency in
// Hz, substrate in inches).
double EndCorrection(const TEMDAT& tem, double refFrequency, double length)
{
    switch (tem.medium) {
    case TemMedium::RectBar:
    case TemMedium::Stripline: return 0.165 * tem.groundPlaneSpacing;
    case TemMedium::Microstrip:
        return 0.01 * (22.627 - 1.8353e-9 * refFrequency - 161.46 * tem.groundPlaneSpacing) * length;
    default: return 0;
    }
}

// The length correction of the cross-section in inches; writes its lines.
double WriteCrossSection(Context& c, double refFrequency, double lineQ)
{
    const TEMDAT& tem = c.tem;
    switch (tem.medium) {
    case TemMedium::RoundRod:
        c.Line(" <** Round Resonators **>");
        c.LengthLine("Ground Plane Spacing =", tem.groundPlaneSpacing);
        c.QualityLine("Unloaded Q (Cu in air)=", lineQ);
        return 0;
    case TemMedium::RectBar:
    case TemMedium::Stripline: {
        const bool bar = tem.medium == TemMedium::RectBar;
        c.Line(bar ? " <** Rectangular Resonators **>" : " <** StripLine Resonators **>");
        c.LengthLine("Ground Plane Spacing =", tem.groundPlaneSpacing);
        c.LengthLine(bar ? "Bar Thickness =" : "Metal Thickness =", tem.metalThickness);
        c.QualityLine("Unloaded Q (Cu in air) =", lineQ);
        return EndCorrection(tem, refFrequency, tem.resonatorLength);
    }
    case TemMedium::Microstrip:
        c.Line(" <** Microstrip Resonators **>");
        c.LengthLine("Cover Height =", tem.coverHeight);
        c.LengthLine("Substrate Thickness =", tem.groundPlaneSpacing);
        c.LengthLine("Metal Thickness =", tem.metalThickness);
        c.QualityLine("Unloaded Q (Cu in air) =", lineQ);
        return EndCorrection(tem, refFrequency, tem.resonatorLength);
    default: return 0;
    }
}

// The tap points along the resonator become inches: the input tap sits on the first
// rod at inTapAngle (the network's first stub), the output tap on the last rod.
void WriteTapPoints(Context& c)
{
    TEMDAT& tem = c.tem;
    const double degrees = c.spec.ResonatorLengthDeg;
    // A resonator without an electrical length has no tap points to place.
    // The block keeps the tap angles in radians.
    constexpr double radToDeg = 57.29577950560105;
    tem.inTapLocation = degrees != 0 ? tem.inTapAngle * radToDeg / degrees * tem.resonatorLength : 0;
    tem.outTapLocation = degrees != 0 ? tem.outTapAngle * radToDeg / degrees * tem.resonatorLength : 0;
    c.LengthLine("In Tap Loc. =", tem.inTapLocation, "");
    c.LengthLine("Out Tap Loc. =", tem.outTapLocation, "");
}

bool HasSectionLengths(const TEMDAT& tem) { return tem.sectionLength[1] > 0.0; }

// A coupled section's length as etched (its open end's correction taken off), shown,
// as the last column of its row.
double EtchedLength(Context& c, int slot, std::string& row)
{
    // A section without a length of its own has the one resonator length.
    const double own = c.tem.sectionLength[slot];
    const double cut = own > 0.0 && std::isfinite(own) ? own : c.tem.resonatorLength;
    const double length = c.Shown(cut - EndCorrection(c.tem, c.circuit.RefFrequency, cut));
    row += '\t' + LengthText(length, -6);
    return length;
}

// Hair-pin rows: an open stub starts a coupled section of two widths and a gap (the
// two branches after it belong to it), with its own length when the sections were cut
// each to theirs; a stub triple is the pin's bend. Returns the row count.
int WriteHairPinRows(Context& c, int first)
{
    const TEMDAT& tem = c.tem;
    const bool ownLengths = HasSectionLengths(tem);
    int r = 0, w = 1, g = 1;
    const int branches = std::clamp(c.circuit.BranchCount, 0, MaxBranches);
    for (int i = 1; i <= branches; ++i) {
        const int32_t kind = c.circuit.Branch[i].Kind;
        if (kind == BranchKind::OpenStub) {
            if (w + 1 > LastWidthIndex || g > LastGapIndex)
                break;
            std::string row = FormatText("%2d\t%s\t%s\t%s\t%-d", r, c.Column(tem.width[w]).c_str(),
                                         c.Column(tem.gap[g]).c_str(), c.Column(tem.width[w + 1]).c_str(),
                                         tem.errorCode[g]);
            if (ownLengths)
                EtchedLength(c, g, row);
            c.LineAt(first + r, "%s", row.c_str());
            c.total += c.Shown(tem.width[w]) + c.Shown(tem.gap[g]) + c.Shown(tem.width[w + 1]);
            i += 2;
            w += 2;
            ++g;
            ++r;
        } else if (kind == BranchKind::StubTriple) {
            if (w > LastWidthIndex || g > LastGapIndex)
                break;
            c.LineAt(first + r, "%2d\tHair Pin\t%s\t%s\t%-d", r, c.Column(tem.gap[g]).c_str(),
                     c.Column(tem.width[w]).c_str(), tem.errorCode[g]);
            c.total += c.Shown(tem.gap[g]) + c.Shown(tem.width[w]);
            ++w;
            ++g;
            ++r;
        }
    }
    return r;
}

// Edge-coupled rows: two widths and the gap of each coupled section, one per branch;
// sections cut each to its own length show it last, and the total is their sum.
int WriteEdgeCoupledRows(Context& c, int first, double sectionLength)
{
    const TEMDAT& tem = c.tem;
    const int rows = std::clamp(c.circuit.BranchCount, 0, LastWidthIndex / 2);
    const bool ownLengths = HasSectionLengths(tem);
    double total = 0.0;
    for (int i = 1; i <= rows; ++i) {
        std::string row = FormatText("%2d\t%s\t%s\t%s\t%-d", i, c.Column(tem.width[2 * i - 1]).c_str(),
                                     c.Column(tem.gap[i]).c_str(), c.Column(tem.width[2 * i]).c_str(), tem.errorCode[i]);
        if (ownLengths)
            total += EtchedLength(c, i, row);
        c.LineAt(first + i, "%s", row.c_str());
    }
    c.total = ownLengths ? total : c.Shown(sectionLength) * (c.spec.Order + 1);
    return rows;
}

// Rod rows: width, gap and centre-to-centre spacing, from the wall to rod 1, rod to
// rod, and the last rod to the wall.
int WriteRodRows(Context& c, int first)
{
    const TEMDAT& tem = c.tem;
    const int n = std::clamp(tem.rodCount, 0, LastGapIndex - 1);
    for (int i = 0; i <= n; ++i) {
        double spacing;
        if (i == 0)
            spacing = tem.gap[1] + tem.width[1] / 2;
        else if (i == n)
            spacing = tem.width[i] / 2 + tem.gap[i + 1];
        else
            spacing = tem.width[i] / 2 + tem.width[i + 1] / 2 + tem.gap[i + 1];
        c.LineAt(first + i, "%2d\t%s\t%s\t%s\t%-d", i + 1, c.Column(tem.width[i + 1]).c_str(),
                 c.Column(tem.gap[i + 1]).c_str(), c.Column(spacing).c_str(), tem.errorCode[i + 1]);
        c.total += c.Shown(spacing);
    }
    return n;
}

// Returns the line that receives the total length.
int WriteTemBody(Context& c, double lineQ)
{
    const SPECDAT& spec = c.spec;
    TEMDAT& tem = c.tem;
    const double z = WriteCrossSection(c, c.circuit.RefFrequency, lineQ);
    c.Line(" Er = %-6.4g : Eeff = %-6.4g", tem.dielectricConstant, tem.effectiveDielectric);
    const bool coupledSections = spec.DesignType == EdgeCoupledHalfWave || spec.DesignType == HairPin;
    const double length = tem.resonatorLength - z;
    c.LengthLine(coupledSections ? "Coupled Section Length =" : "Resonator Length =", length, "");
    if (spec.LoadingType == LoadingTapped)
        WriteTapPoints(c);

    const int totalLine = c.page.NextLine;
    c.page.NextLine += 2;
    c.Line(" Resonator  Spacings %s", FieldText(DimBlock->LengthUnit).c_str());
    if (coupledSections && HasSectionLengths(tem))
        c.Line("#       Dia/Width\tGap\tDia/Width   ErrCode\tLength");
    else
        c.Line(coupledSections ? "#       Dia/Width\tGap\tDia/Width   ErrCode" : "#       Dia/Width\tGap\tCntr-Cntr   ErrCode");
    const int first = c.page.NextLine;
    int rows;
    if (spec.DesignType == HairPin)
        rows = WriteHairPinRows(c, first);
    else if (spec.DesignType == EdgeCoupledHalfWave)
        rows = WriteEdgeCoupledRows(c, first, length);
    else
        rows = WriteRodRows(c, first);
    c.page.LastLine = first + rows;
    c.page.NextLine = first;
    return totalLine;
}

const char* TubularHeading(const SPECDAT& spec)
{
    if (spec.DesignType == CoaxialTubular)
        return "#\tDia\tLen\tAWG\tCoilLn\tWireln\tThkns";
    if (spec.DesignType == CoaxialLowpass)
        return spec.RealisationLetter == 'R' ? "#\tDia\tLen" : "#\tDia\tLen\tAWG\tCoilLn\tWireLn";
    return nullptr;
}

// Tubular rows, one per branch: a coil (form diameter, wire gauge, form length, wire
// length), a capacitor (its gap) or a slug (diameter and length).
int WriteTubularBody(Context& c, double lineQ)
{
    const SPECDAT& spec = c.spec;
    const TEMDAT& tem = c.tem;
    const double* dim = spec.TubularDim;
    c.LengthLine("Housing ID. =", dim[0]);
    c.LengthLine("Tape Thickness =", (dim[0] - dim[1]) / 2);
    c.QualityLine("Unloaded Q =", lineQ);
    const int totalLine = c.page.NextLine;
    c.page.NextLine += 2;
    if (const char* heading = TubularHeading(spec))
        c.Line("%s", heading);

    const int first = c.page.NextLine;
    const int branches = c.circuit.BranchCount;
    const int rows = std::clamp(branches, 0, LastGapIndex);
    for (int i = 0; i < rows; ++i) {
        const double gapInches = tem.gap[i + 1];
        const std::string gap = c.ShownText(gapInches);
        switch (c.circuit.Branch[i + 1].Kind) {
        case BranchKind::L: {
            // The two end coils have their own form length.
            const double coil = i == 1 || i == branches - 2 ? dim[5] : dim[6];
            c.LineAt(first + i, "%2d\t%-5s\t\t%-3g\t%-6s\t%-6s", i + 1, c.ShownText(dim[2]).c_str(), dim[3],
                     c.ShownText(coil).c_str(), gap.c_str());
            c.total += c.Shown(coil);
            break;
        }
        case BranchKind::C:
            c.LineAt(first + i, "%2d\t\t\t\t\t\t%-5s", i + 1, gap.c_str());
            c.total += c.Shown(gapInches);
            break;
        default:
            c.LineAt(first + i, "%2d\t%-5s\t%-6s", i + 1, c.ShownText(tem.width[i + 1]).c_str(), gap.c_str());
            c.total += c.Shown(gapInches);
            break;
        }
    }
    c.page.LastLine = first + rows - 1;
    c.page.NextLine = first;
    return totalLine;
}

} // namespace

void DimensionReport(TextPage& page)
{
    SPECDAT& spec = *SpecBlock;
    const DIMSET& dims = *DimBlock;
    WriteReportHead(page);
    DesignTypeName(spec.DesignType, spec.Title);
    SetPageLine(page, 6, FieldText(spec.Title));
    const double frequencyFactor = dims.FrequencyFactor != 0 ? dims.FrequencyFactor : 1;
    WriteLine(page, " Freq=%s %s", ListedFrequency(CircuitBlock->RefFrequency / frequencyFactor, 3, 6).c_str(),
              FieldText(dims.FrequencyUnit).c_str());

    Context c{page, spec, *TemBlock, *CircuitBlock, dims.LengthFactor};
    const double lineQ = AnaBlock->TLineQ;
    const int totalLine = spec.DesignType <= LastTemDesignType ? WriteTemBody(c, lineQ) : WriteTubularBody(c, lineQ);
    const int afterHeading = page.NextLine;
    SetPageLine(page, totalLine, FormatText(" Total Filter Length = %-8s", SignificantText(c.total, 6).c_str()));
    page.NextLine = afterHeading;
    page.WidestLine = 0;
}

} // namespace corvane
