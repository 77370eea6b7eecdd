/*
 * Turns the design blocks into the text of the .spc and .tem files and back, and drives reading
 * and writing of the whole five-file set. Each member's path is built from DesignBaseName into the
 * shared FileSetPath, which the single-file routines then work on. A reader parses into local
 * copies and assigns them to the global blocks as its last step, so a fault thrown halfway changes
 * nothing. A writer checks counts and names first, then builds its full text in memory. Field
 * order exists twice, once in each reader and once in its writer, and both must change together.
 */
#include "files/DesignFiles.h"

#include <algorithm>
#include <array>
#include <vector>

#include "files/DesignFileFormat.h"
#include "platform/Ui.h"

namespace corvane {

using namespace filetext;

namespace {

// The search stops at N, so an array filled to its last character without a terminator still gives
// a valid view. The view points into the field itself: copy it before overwriting that field, as
// WriteDesignFileSetAs does.
template <size_t N>
std::string_view FieldText(const char (&field)[N])
{
    return {field, static_cast<size_t>(std::find(field, field + N, '\0') - field)};
}

bool CountFits(int64_t count, int64_t limit) { return count >= 0 && count <= limit; }

// Both counts are widened before the addition, so two huge values give their true sum, which
// CountFits can refuse, instead of overflowing. The sum can hide a negative part (-3 and 5 give
// 2), so callers also test each count's sign.
int64_t MaskPointCount(const PLACEDAT& place)
{
    return int64_t{place.MaskPointsBelow} + int64_t{place.MaskPointsAbove};
}

// A unit name is one word of at most four characters ("%-5s" pads it to five).
bool UnitNameFits(std::string_view name)
{
    // An empty name passes, because ReadUnitLine accepts a line that holds only the factor.
    return name.size() <= 4 && name.find_first_of(" \t\r\n") == std::string_view::npos;
}

bool UnitNamesFit(const DIMSET& d)
{
    for (std::string_view name : {FieldText(d.FrequencyUnit), FieldText(d.CapacitanceUnit),
                                  FieldText(d.InductanceUnit), FieldText(d.ImpedanceUnit),
                                  FieldText(d.LengthUnit), FieldText(d.TimeUnit)})
        if (!UnitNameFits(name))
            return false;
    return true;
}

// The field name does not reach the file; it travels with the factor so that a value that is not
// finite can be reported by name.
void WriteUnitLine(FileWriter& out, std::string_view name, double factor, const char* field)
{
    out << Padded5{name} << ' ' << G{factor, field} << '\n';
}

// A value with the name of its field, for the lists of one-value lines.
struct Named {
    const char* field;
    double value;
};

// "%s %lf", where an empty name leaves only the padded factor on the line.
template <size_t N>
void ReadUnitLine(FileReader& in, char (&name)[N], double& factor)
{
    // The line is split before its meaning is known: "MHz 1000" leaves more text after the first
    // word, so MHz is the name, while a line holding only 1000 is at its end after one word, so
    // that word must be the factor.
    LineScanner line = in.NextLine();
    const std::string first = line.Word();
    if (line.AtEnd()) {
        // The word is already consumed, so it is scanned again as a number; passing the line
        // number on lets a fault still point at the right line of the file.
        LineScanner alone(first, line.Line());
        factor = alone.Real();
        CopyText(name, "");
        return;
    }
    // The same limit as in UnitNameFits, so a name accepted here can also be written again.
    if (first.size() > 4)
        line.Fail("unit name longer than 4 characters");
    // The writer could not put it back: a line break inside a name ends its line.
    if (first.find('\r') != std::string::npos)
        line.Fail("carriage return in a unit name");
    factor = line.Real();
    line.End();
    CopyText(name, first);
}

// ---- .spc --------------------------------------------------------------------

void ReadSpcText(std::string_view text)
{
    FileReader in(text);
    // Starting from the current blocks keeps every field that the .spc text does not carry when
    // the copies are assigned back.
    SPECDAT s = *SpecBlock;
    DIMSET d = *DimBlock;
    PLACEDAT p = *PlaceBlock;

    s.DesignType = in.IntLine();
    s.FilterClass = in.FirstCharLine();
    s.SpcReservedCode = in.IntLine();
    ReadUnitLine(in, d.FrequencyUnit, d.FrequencyFactor);
    ReadUnitLine(in, d.CapacitanceUnit, d.CapacitanceFactor);
    ReadUnitLine(in, d.InductanceUnit, d.InductanceFactor);
    ReadUnitLine(in, d.ImpedanceUnit, d.ImpedanceFactor);
    ReadUnitLine(in, d.LengthUnit, d.LengthFactor);
    ReadUnitLine(in, d.TimeUnit, d.TimeFactor);
    const double order = in.RealLine(); // a number, truncated to the order
    // The range is tested on the double before the cast, since converting a NaN or an out-of-range
    // number to an integer is undefined. 23.9 passes and becomes 23; 24 is refused, and so is
    // -0.5, although it would truncate to 0. NaN fails both comparisons.
    Require(order >= 0 && order < MaxOrder + 1, in, "Order outside 0..23");
    s.Order = static_cast<int32_t>(order);
    // The order of this list is the order of the lines in the file; SpcFileText has the same list
    // with field names.
    for (double* value : {&s.CenterFrequency, &s.SpcReservedValue, &s.Bandwidth, &s.RippleDb, &s.BandwidthLevelDb,
                          &s.SystemImpedance, &s.InternalImpedance, &s.ResonatorLengthDeg})
        *value = in.RealLine();
    s.FirstElement = in.FirstCharLine();
    s.TerminationRatio = in.RealLine();
    s.ShapeFactor = in.RealLine();
    s.StopbandDb = in.RealLine();
    s.SectionLetter = in.FirstCharLine();
    s.HiZ = in.RealLine();
    s.LoZ = in.RealLine();
    // Only slot 7 is stored here. For tubular designs the .dim file carries slots 0 to 7, so a set
    // read later takes this slot from there.
    s.TubularDim[7] = in.RealLine();
    s.RealisationLetter = in.FirstCharLine();
    s.HairpinCouplingDb = in.RealLine();

    LineScanner zeros = in.NextLine();
    p.ZerosAtDc = zeros.Int();
    p.ZerosAtInfinity = zeros.Int();
    p.MaskPointsBelow = zeros.Int();
    p.MaskPointsAbove = zeros.Int();
    zeros.End();
    // This must come before the loop below, which uses the counts as array indexes. Points below
    // and above share one table, so 10 and 5 fit while 10 and 6 do not.
    Require(p.MaskPointsBelow >= 0 && p.MaskPointsAbove >= 0 && CountFits(MaskPointCount(p), MaxMaskPoints), in,
            "mask point count outside 0..15");
    // Mask points are stored from slot 1; slot 0 keeps whatever the block held.
    for (int64_t k = 1; k <= MaskPointCount(p); ++k) {
        LineScanner mask = in.NextLine();
        p.MaskFrequency[k] = mask.Real();
        p.MaskLossDb[k] = mask.Real();
        mask.End();
    }

    for (double* value : {&s.CeramicSizeMm, &s.CeramicEr, &s.PuckMountEr, &s.PuckCoreEr, &s.PuckDiameter,
                          &s.PuckHeight, &s.CavityDiameter, &s.CavityHeight, &s.PuckFloorHeight,
                          &s.PuckHoleDiameter, &s.PuckTuningGap, &s.CoreHeight, &s.CoreOffset})
        *value = in.RealLine();
    s.ModesToSearch = in.IntLine();
    s.CoaxLength = in.RealLine();
    s.CeramicTolerance = in.RealLine();
    const std::string modeName = in.TextLine();
    // Strictly less than the array size, which leaves room for the terminator.
    Require(modeName.size() < sizeof s.PuckModeName, in, "mode name longer than 49 characters");
    Require(modeName.find('\r') == std::string::npos, in, "carriage return in the mode name");
    CopyText(s.PuckModeName, modeName);
    s.UnloadedQ = in.QualityLine();

    LineScanner last = in.NextLine();
    s.LoadingType = last.Int();
    // These two belong to TemBlock, not to the three copied blocks, so they wait in locals until
    // the whole text has been accepted.
    const int32_t rodCount = last.Int();
    const int32_t medium = last.Int();
    for (int32_t* value : {&s.TransferType, &s.CoaxTab, &s.PuckShape, &s.FinishOrCoupling, &s.OutlineResonators,
                           &s.PackageType, &s.ConnectorType})
        *value = last.Int();
    last.End();
    Require(CountFits(rodCount, MaxRodCount), in, "RodCount outside 0..29");
    // The last check that can refuse the text. It has to stay above the assignments, or a file
    // with trailing lines would be reported as damaged after it had already changed the blocks.
    in.ExpectEnd();

    *SpecBlock = s;
    *DimBlock = d;
    *PlaceBlock = p;
    TemBlock->rodCount = rodCount;
    TemBlock->medium = medium;
}

// ---- .tem --------------------------------------------------------------------

void ReadTemText(std::string_view text)
{
    FileReader in(text);
    // The .tem text does not store the filter order, so the number of rows expected below comes
    // from the Order now in SpecBlock. The .spc file of the same design must therefore be read
    // first.
    SPECDAT s = *SpecBlock;
    TEMDAT t = *TemBlock;

    LineScanner head = in.NextLine();
    head.Int(); // the design type comes from the .spc file
    // Replaces the rod count that the .spc file supplied and sizes the two rod tables below.
    t.rodCount = head.Int();
    t.medium = head.Int();
    s.TransferType = head.Int();
    head.End();
    Require(CountFits(t.rodCount, MaxRodCount), in, "RodCount outside 0..29");
    // This value was not read from the present file, but it indexes the arrays below, so it is
    // checked here as well.
    Require(CountFits(s.Order, MaxOrder), in, "Order of the design outside 0..23");
    const int order = s.Order;
    const int rods = t.rodCount;

    // Order + 2 lines, one for each g value including both terminations: order 3 reads slots 0 to
    // 4, and the largest order, 23, ends at slot 24, the last one of GValue.
    for (int k = 0; k <= order + 1; ++k) {
        LineScanner line = in.NextLine();
        s.GValue[k] = line.Real();
        s.GValueZero[k] = line.Real();
        line.End();
    }
    for (int k = 0; k <= order; ++k)
        s.KQValue[k] = in.RealLine();
    // Rods + 1 lines, slot 0 included; 29 rods fill slots 0 to 29.
    for (int k = 0; k <= rods; ++k) {
        LineScanner line = in.NextLine();
        t.loadingCap[k] = line.Real();
        t.rodOddModeZ[k] = line.Real();
        t.rodEvenModeZ[k] = line.Real();
        t.errorCode[k] = line.Int();
        line.End();
    }
    LineScanner taps = in.NextLine();
    // ResonatorLengthDeg and TerminationRatio are also in the .spc file. When the set is read, the
    // values here come later and win.
    for (double* value : {&t.metalThickness, &s.ResonatorLengthDeg, &t.outTapAngle, &t.inTapAngle,
                          &s.TerminationRatio, &s.NormEdge3dB, &s.NormRippleEdge})
        *value = taps.Real();
    taps.End();
    for (int k = 0; k <= rods; ++k) {
        LineScanner line = in.NextLine();
        t.rodSelfZ[k] = line.Real();
        t.rodMutualZ[k] = line.Real();
        line.End();
    }
    // The table has a fixed 20 lines whatever the number of sections in use, and its values are
    // separated by commas, unlike the rows above.
    for (int k = 0; k < 20; ++k) {
        LineScanner line = in.NextLine();
        s.EqCenterFreq[k] = line.Real();
        line.Expect(',');
        s.EqDelayOrLoss[k] = line.Real();
        line.Expect(',');
        s.EqBandwidth[k] = line.Real();
        line.Expect(',');
        s.EqSectionKind[k] = line.Int();
        line.End();
    }
    LineScanner present = in.NextLine();
    s.DelayEqPresent = present.Int();
    present.Expect(',');
    s.AmplitudeEqPresent = present.Int();
    present.End();
    // As in ReadSpcText, the blocks are assigned only once nothing is left that could refuse the
    // text.
    in.ExpectEnd();

    *SpecBlock = s;
    *TemBlock = t;
}

// ---- the set -----------------------------------------------------------------

struct SetMember {
    // One file of the set. Reading goes through io, which loads and commits a single file; writing
    // goes through text, so that the set can hold back every replacement until all the texts
    // exist.
    const char* extension;
    std::optional<std::string> (*text)(std::string* unreadable);
    int (*io)(int mode);
};

// The netlist routines take the circuit as a parameter; this wrapper and the next bind
// CircuitBlock so that their signatures fit the table.
std::optional<std::string> CircuitNetText(std::string* unreadable)
{
    return designfile::NetFileText(*CircuitBlock, unreadable);
}
int CircuitNetIO(int mode) { return NetFileIO(mode, *CircuitBlock); }

// The sequence matters for reading: .tem needs the Order from .spc, and the rows of .dim are laid
// out from the design type in .spc and, for some types, the branches in .net.
constexpr std::array<SetMember, 5> SetMembers{{
    {".spc", &designfile::SpcFileText, &SpcFileIO},
    {".tem", &designfile::TemFileText, &TemFileIO},
    {".net", &CircuitNetText, &CircuitNetIO},
    {".dim", &designfile::DimFileText, &DimFileIO},
    {".ana", &designfile::AnaFileText, &AnaFileIO},
}};

// Must run before each single-file call or temporary write, since those use FileSetPath. After a
// pass over the whole set the path is left at the .ana file.
void SetFileSetPath(const char* extension)
{
    CopyText(FileSetPath, std::string(FieldText(DesignBaseName)) + extension);
}

bool ReadFileSet()
{
    bool allRead = true;
    for (const SetMember& member : SetMembers) {
        SetFileSetPath(member.extension);
        // The call stands left of && so that it runs even after an earlier failure; with the
        // operands swapped, the first failed file would stop the rest from being read.
        allRead = member.io(FileRead) == 1 && allRead;
    }
    return allRead;
}

std::string UnreadableValueMessage(const char* extension, const std::string& field)
{
    return "File set " + std::string(FieldText(DesignBaseName)) + ".* not saved: " + field + " of the " + extension +
           " file holds no finite number. The files on disk are unchanged.";
}

// All five go to temporaries first; only a complete set replaces the old files. A
// value the reader would refuse is named, and nothing is replaced.
bool WriteFileSet()
{
    std::vector<std::string> written;
    bool allWritten = true;
    bool told = false;
    for (const SetMember& member : SetMembers) {
        SetFileSetPath(member.extension);
        std::string unreadable;
        // A text can be refused for two reasons. A value that is not finite fills in the field
        // name and is shown, the first one only; a count beyond its array leaves the name empty
        // and fails without a message.
        const std::optional<std::string> text = member.text(&unreadable);
        if (!unreadable.empty() && !told) {
            ShowSystemMessage(UnreadableValueMessage(member.extension, unreadable));
            told = true;
        }
        if (text && WriteTemporary(FileSetPath, *text))
            written.emplace_back(FileSetPath);
        else
            allWritten = false;
    }
    // The list holds only paths whose temporary was written. If any text or temporary failed,
    // allWritten is already false here and every entry is discarded, leaving the old files in
    // place.
    for (const std::string& path : written) {
        if (allWritten)
            allWritten = CommitTemporary(path);
        else
            DiscardTemporary(path);
    }
    return allWritten;
}

} // namespace

std::string DesignBaseNameOf(std::string_view chosenPath)
{
    // Both kinds of slash end a folder name.
    const size_t separator = chosenPath.find_last_of("/\\");
    const size_t nameStart = separator == std::string_view::npos ? 0 : separator + 1;
    const size_t dot = chosenPath.rfind('.');
    // A dot before the start of the file name belongs to a folder: "a.b/filter" has its dot at 1
    // and its name at 4, so it stays whole. Only the last extension is cut, so "x.v2.spc" gives
    // "x.v2".
    if (dot == std::string_view::npos || dot < nameStart)
        return std::string(chosenPath);
    return std::string(chosenPath.substr(0, dot));
}

bool DesignFileSetIO(int mode)
{
    if (mode != FileRead && mode != FileWrite)
        return true;
    // Tested before any path is built: 250 characters pass, 251 do not. Only a read shows a
    // message; a write reports the failure through its result alone.
    if (FieldText(DesignBaseName).size() > MaxBaseNameLength) {
        if (mode == FileRead)
            ShowSystemMessage("File name too long: " + std::string(FieldText(DesignBaseName)));
        return false;
    }
    return mode == FileWrite ? WriteFileSet() : ReadFileSet();
}

bool WriteDesignFileSetAs(std::string_view baseName)
{
    // An owning copy is needed, because the view from FieldText would change with the very array
    // that the next line overwrites.
    const std::string kept(FieldText(DesignBaseName));
    // The new name has to be in place before the write, since the paths of all five files are
    // built from it.
    CopyText(DesignBaseName, baseName);
    if (DesignFileSetIO(FileWrite))
        return true;
    CopyText(DesignBaseName, kept);
    return false;
}

int SpcFileIO(int mode)
{
    // Passing nullptr drops the name of a value that is not finite, so the caller only sees 0.
    if (mode == FileWrite)
        return designfile::WriteDesignFile(designfile::SpcFileText(nullptr));
    if (mode == FileRead)
        return designfile::ReadDesignFile("SPC", "SPC file does not exist!", ReadSpcText);
    return 1;
}

int TemFileIO(int mode)
{
    if (mode == FileWrite)
        return designfile::WriteDesignFile(designfile::TemFileText(nullptr));
    // Messages about the .tem file call it K_Q.
    if (mode == FileRead)
        return designfile::ReadDesignFile("K_Q", "K_Q file does not exist!", ReadTemText);
    return 1;
}

namespace designfile {

std::optional<std::string> SpcFileText(std::string* unreadable)
{
    const SPECDAT& s = *SpecBlock;
    const DIMSET& d = *DimBlock;
    const PLACEDAT& p = *PlaceBlock;
    const TEMDAT& t = *TemBlock;
    const std::string_view modeName = FieldText(s.PuckModeName);
    // The limits the reader enforces are tested here before any array is indexed. A line break in
    // the mode name would split its line in two and shift every line after it.
    if (!CountFits(s.Order, MaxOrder) || p.MaskPointsBelow < 0 || p.MaskPointsAbove < 0 ||
        !CountFits(MaskPointCount(p), MaxMaskPoints) || !CountFits(t.rodCount, MaxRodCount) || !UnitNamesFit(d) ||
        modeName.size() >= sizeof s.PuckModeName || modeName.find_first_of("\r\n") != std::string_view::npos)
        return std::nullopt;

    FileWriter out;
    out << I{s.DesignType} << '\n' << s.FilterClass << '\n' << I{s.SpcReservedCode} << '\n';
    WriteUnitLine(out, FieldText(d.FrequencyUnit), d.FrequencyFactor, "FrequencyFactor");
    WriteUnitLine(out, FieldText(d.CapacitanceUnit), d.CapacitanceFactor, "CapacitanceFactor");
    WriteUnitLine(out, FieldText(d.InductanceUnit), d.InductanceFactor, "InductanceFactor");
    WriteUnitLine(out, FieldText(d.ImpedanceUnit), d.ImpedanceFactor, "ImpedanceFactor");
    WriteUnitLine(out, FieldText(d.LengthUnit), d.LengthFactor, "LengthFactor");
    WriteUnitLine(out, FieldText(d.TimeUnit), d.TimeFactor, "TimeFactor");
    // Written as an integer, though the reader takes this line as a real number and truncates it.
    out << I{s.Order} << '\n';
    for (const Named& v : {Named{"CenterFrequency", s.CenterFrequency}, Named{"SpcReservedValue", s.SpcReservedValue},
                           Named{"Bandwidth", s.Bandwidth}, Named{"RippleDb", s.RippleDb},
                           Named{"BandwidthLevelDb", s.BandwidthLevelDb}, Named{"SystemImpedance", s.SystemImpedance},
                           Named{"InternalImpedance", s.InternalImpedance},
                           Named{"ResonatorLengthDeg", s.ResonatorLengthDeg}})
        out << F{v.value, v.field} << '\n';
    out << s.FirstElement << '\n';
    out << F{s.TerminationRatio, "TerminationRatio"} << '\n' << F{s.ShapeFactor, "ShapeFactor"} << '\n'
        << F{s.StopbandDb, "StopbandDb"} << '\n';
    out << s.SectionLetter << '\n';
    out << F{s.HiZ, "HiZ"} << '\n' << F{s.LoZ, "LoZ"} << '\n' << F{s.TubularDim[7], "TubularDim", 7} << '\n';
    out << s.RealisationLetter << '\n';
    out << F{s.HairpinCouplingDb, "HairpinCouplingDb"} << '\n';
    // These counts precede the mask rows because the reader needs them to know how many lines
    // follow.
    out << I{p.ZerosAtDc} << ' ' << I{p.ZerosAtInfinity} << ' ' << I{p.MaskPointsBelow} << ' '
        << I{p.MaskPointsAbove} << '\n';
    for (int64_t k = 1; k <= MaskPointCount(p); ++k)
        out << G{p.MaskFrequency[k], "MaskFrequency", static_cast<int>(k)} << ' '
            << G{p.MaskLossDb[k], "MaskLossDb", static_cast<int>(k)} << '\n';
    for (const Named& v :
         {Named{"CeramicSizeMm", s.CeramicSizeMm}, Named{"CeramicEr", s.CeramicEr}, Named{"PuckMountEr", s.PuckMountEr},
          Named{"PuckCoreEr", s.PuckCoreEr}, Named{"PuckDiameter", s.PuckDiameter}, Named{"PuckHeight", s.PuckHeight},
          Named{"CavityDiameter", s.CavityDiameter}, Named{"CavityHeight", s.CavityHeight},
          Named{"PuckFloorHeight", s.PuckFloorHeight}, Named{"PuckHoleDiameter", s.PuckHoleDiameter},
          Named{"PuckTuningGap", s.PuckTuningGap}, Named{"CoreHeight", s.CoreHeight}, Named{"CoreOffset", s.CoreOffset}})
        out << F{v.value, v.field} << '\n';
    out << I{s.ModesToSearch} << '\n' << F{s.CoaxLength, "CoaxLength"} << '\n'
        << F{s.CeramicTolerance, "CeramicTolerance"} << '\n';
    // The mode name has a line to itself, so it may contain spaces or be empty.
    out << modeName << '\n' << F{s.UnloadedQ, "UnloadedQ", -1, true} << '\n';
    out << I{s.LoadingType} << ' ' << I{t.rodCount} << ' ' << I{t.medium} << ' ' << I{s.TransferType} << ' '
        << I{s.CoaxTab} << ' ' << I{s.PuckShape} << ' ' << I{s.FinishOrCoupling} << ' ' << I{s.OutlineResonators}
        << ' ' << I{s.PackageType} << ' ' << I{s.ConnectorType} << '\n';
    return out.Result(unreadable);
}

std::optional<std::string> TemFileText(std::string* unreadable)
{
    const SPECDAT& s = *SpecBlock;
    const TEMDAT& t = *TemBlock;
    // Both counts bound the loops below, so they are checked before the first array access.
    if (!CountFits(s.Order, MaxOrder) || !CountFits(t.rodCount, MaxRodCount))
        return std::nullopt;
    const int order = s.Order;
    const int rods = t.rodCount;

    FileWriter out;
    // The design type is written to keep the layout of the line; ReadTemText skips over it.
    out << I{s.DesignType} << ' ' << I{t.rodCount} << ' ' << I{t.medium} << ' ' << I{s.TransferType} << '\n';
    for (int k = 0; k <= order + 1; ++k)
        out << F{s.GValue[k], "GValue", k} << ' ' << F{s.GValueZero[k], "GValueZero", k} << '\n';
    for (int k = 0; k <= order; ++k)
        out << F{s.KQValue[k], "KQValue", k} << '\n';
    for (int k = 0; k <= rods; ++k)
        out << G{t.loadingCap[k], "loadingCap", k} << ' ' << F{t.rodOddModeZ[k], "rodOddModeZ", k} << ' '
            << F{t.rodEvenModeZ[k], "rodEvenModeZ", k} << ' ' << I{t.errorCode[k]} << '\n';
    out << F{t.metalThickness, "metalThickness"} << ' ' << F{s.ResonatorLengthDeg, "ResonatorLengthDeg"} << ' '
        << F{t.outTapAngle, "outTapAngle"} << ' ' << F{t.inTapAngle, "inTapAngle"} << ' '
        << F{s.TerminationRatio, "TerminationRatio"} << ' ' << F{s.NormEdge3dB, "NormEdge3dB"} << ' '
        << F{s.NormRippleEdge, "NormRippleEdge"} << '\n';
    for (int k = 0; k <= rods; ++k)
        out << F{t.rodSelfZ[k], "rodSelfZ", k} << ' ' << F{t.rodMutualZ[k], "rodMutualZ", k} << '\n';
    // All 20 sections are written, used or not, because the reader expects exactly that many
    // lines.
    for (int k = 0; k < 20; ++k)
        out << G{s.EqCenterFreq[k], "EqCenterFreq", k} << ',' << G{s.EqDelayOrLoss[k], "EqDelayOrLoss", k} << ','
            << G{s.EqBandwidth[k], "EqBandwidth", k} << ',' << I{s.EqSectionKind[k]} << '\n';
    out << I{s.DelayEqPresent} << ',' << I{s.AmplitudeEqPresent} << '\n';
    return out.Result(unreadable);
}

int ReadDesignFile(std::string_view kind, std::string_view missingText,
                   const std::function<void(std::string_view)>& parse)
{
    bool silent = false;
    const std::optional<std::string> text = ReadWholeFile(FileSetPath, &silent);
    // Returns 0 so that each refusal can show its reason and leave the function in one statement.
    const auto refuse = [&](const std::string& why) {
        ShowSystemMessage(std::string(kind) + " file not read! " + std::string(FieldText(FileSetPath)) + ": " + why);
        return 0;
    };
    // Tested ahead of the missing text, so that this case gets its own explanation instead of the
    // "does not exist" message.
    if (silent)
        return refuse(SilentFileText());
    if (!text) {
        ShowSystemMessage(missingText);
        return 0;
    }
    if (OverFileLimit(*text))
        return refuse("larger than " + FileLimitText());
    // Only a DesignFileFault becomes a message and a 0; any other exception passes on to the
    // caller. The blocks need no restoring here, since parse assigns them last.
    try {
        parse(*text);
    } catch (const DesignFileFault& fault) {
        ShowSystemMessage(DamagedFileMessage(kind, FieldText(FileSetPath), fault));
        return 0;
    }
    return 1;
}

int WriteDesignFile(const std::optional<std::string>& text)
{
    // The && binds tighter than the ?:, and it stops at a missing text, so the existing file is
    // not touched then. A text that is present but has no characters would still be written.
    return text && WriteFileReplacing(FileSetPath, *text) ? 1 : 0;
}

} // namespace designfile

} // namespace corvane
