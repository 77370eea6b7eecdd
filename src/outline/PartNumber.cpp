/*
 * Composes the catalogue number of the current design from the global SPECDAT and circuit blocks.
 * PartNumberText first settles the connector letter from the package as it would be drawn, then
 * the class letter, and hands over to one builder chosen by design type; BuildPartNumber copies
 * the result into SPECDAT. The sheet is both input and output: its size class goes into the filter
 * numbers, while the class, material and variant letters are left in it. Because an earlier class
 * or material letter can be used again, the result may depend on the sheet's previous state as
 * well as on the design.
 */
#include "outline/PartNumber.h"

#include <array>
#include <cmath>

#include "design/Blocks.h"
#include "design/TextFormat.h"
#include "outline/CavityPackage.h"
#include "outline/ConnectorizedPackage.h"

namespace corvane {

namespace {

// Whole part of a value toward zero, held inside int range so that absurd design data
// gives an absurd number rather than undefined behaviour.
int WholePart(double value)
{
    constexpr double Limit = 1e7; // a hundred times it still fits
    // The test is negated so that NaN, for which the comparison is false, also enters this branch.
    // NaN becomes 0 and infinities become plus or minus 1e7; casting either directly to int would
    // be undefined.
    if (!(std::fabs(value) < Limit))
        return std::isnan(value) ? 0 : static_cast<int>(value > 0 ? Limit : -Limit);
    return static_cast<int>(value);
}

bool IsOneOf(int32_t value, std::initializer_list<int32_t> list)
{
    for (int32_t item : list)
        if (item == value)
            return true;
    return false;
}

struct ToleranceCode {
    char letter;
    double tolerance;
};
constexpr std::array<ToleranceCode, 6> ToleranceCodes{
    {{'A', 0.02}, {'B', 0.01}, {'C', 0.005}, {'D', 0.0025}, {'E', 0.001}, {'F', 0.0}}};

char ConnectorLetter(int32_t connector)
{
    // Anything outside 1 to 3 reads as O, so the connector field is never blank.
    switch (connector) {
    case 1: return 'N';
    case 2: return 'B';
    case 3: return 'T';
    default: return 'O';
    }
}

// Class letter of the filter types that carry one; 0 for the others.
char ClassLetterOf(int32_t type)
{
    // These lists must agree with the dispatch in PartNumberText: a type that returns 0 here keeps
    // whatever class letter the sheet already holds.
    if (IsOneOf(type, {6, 7, 8, 12, 13, 14, 15, 16, 17, 18, 19, 37, 38}))
        return 'B';
    if (IsOneOf(type, {27, 28, 30}))
        return 'N';
    if (type == 20)
        return 'L';
    if (type == 24)
        return 'H';
    if (IsOneOf(type, {32, 33, 34}))
        return 'X';
    return 0;
}

// A frequency in the display unit with the six digits of "%g", never as an exponent: a
// part number is read and typed by people.
std::string ShownFrequency(double hertz)
{
    return SignificantText(hertz / DimBlock->FrequencyFactor, 6, ReadTextSmallest);
}

// "whole" R "hundredths" of a length in millimetres. The hundredths are counted from a
// value nudged by a millionth, so that 25.4 mm, stored a hair below, reads 25R40.
std::string DimensionCode(double mm, const char* wholeFormat)
{
    // For 12.7 mm and "%02d", 1270.000001 truncates to 1270, which splits into 12 and 70 and gives
    // "12R70". Both parts come from the same truncated count, so they cannot disagree.
    const double hundredths = std::trunc(mm * 100.0 + (mm >= 0 ? 1e-6 : -1e-6));
    const int whole = WholePart(hundredths / 100.0);
    const int rest = WholePart(hundredths - 100.0 * whole);
    return FormatText(wholeFormat, whole) + FormatText("R%02d", rest);
}

// The sign of the stored constant is dropped, so a negative entry is matched and printed by its
// magnitude.
double DielectricConstant() { return std::fabs(SpecBlock->CeramicEr); }

char MaterialLetterOf(double er, char previous)
{
    constexpr std::array<std::pair<double, char>, 6> materials{
        {{5.6, 'Z'}, {9.93, 'A'}, {20.0, 'B'}, {38.0, 'C'}, {79.0, 'D'}, {92.0, 'E'}}};
    // The match is exact: 38.0 gives C, but 38.5 matches nothing and keeps the letter found for an
    // earlier design.
    for (const auto& [k, letter] : materials)
        if (er == k)
            return letter;
    return previous;
}

std::string CavityNumber(OutlineSheet& sheet, char connector)
{
    const SPECDAT& spec = *SpecBlock;
    const PartNumberFamilyCodes& codes = CurrentFamilyCodes();
    sheet.ClassLetter = 'B';
    return FormatText("%d%c", spec.Order, sheet.ClassLetter) +
           (spec.PackageType == 25 ? codes.cavityFolded : codes.cavityInLine) +
           FormatText("%d-%s/%s-%c", sheet.SizeClass, ShownFrequency(spec.CenterFrequency).c_str(),
                      ShownFrequency(spec.Bandwidth).c_str(), connector);
}

// Resonators of an LC band-pass or band-stop counted from its circuit: single
// resonators count one, coupled pairs two.
int CountLcResonators()
{
    const CIRCUIT& circuit = *CircuitBlock;
    // Branches are read from index 1, and the clamp keeps a bad stored count from driving the loop
    // below zero or past index 200.
    const int last = std::clamp(circuit.BranchCount, 0, 200);
    int count = 0;
    for (int b = 1; b <= last; ++b) {
        const int32_t kind = circuit.Branch[b].Kind;
        if (IsOneOf(kind, {3, 4, 5}))
            count += 1;
        else if (IsOneOf(kind, {18, 19, 20, 21}))
            count += 2;
    }
    return count;
}

std::string LcNumber(OutlineSheet& sheet, char connector)
{
    const SPECDAT& spec = *SpecBlock;
    const int32_t type = spec.DesignType;
    // The remaining types that reach this builder (20, 24, 32, 33, 34) take the resonator count
    // stored in SPECDAT instead.
    const bool countFromCircuit = IsOneOf(type, {12, 13, 14, 15, 17, 18, 19, 37, 27, 28});
    const int count = countFromCircuit ? CountLcResonators() : spec.OutlineResonators;
    const bool cutOffOnly = type == 20 || type == 24;
    const std::string frequencies =
        cutOffOnly ? ShownFrequency(spec.CenterFrequency)
                   : ShownFrequency(spec.CenterFrequency) + "/" + ShownFrequency(spec.Bandwidth);
    int size = sheet.SizeClass;
    char ending = connector;
    // Package types 20 to 22 replace the connector letter with a fixed ending, and type 20 also
    // forces the size digit to 1 whatever the sheet's size class is.
    switch (spec.PackageType) {
    case 20: size = 1; ending = 'L'; break;
    case 21: ending = 'L'; break;
    case 22: ending = 'D'; break;
    default: break;
    }
    return FormatText("%d%c", count, sheet.ClassLetter) + CurrentFamilyCodes().lcFilter +
           FormatText("%d-", size) + frequencies + FormatText("-%c", ending);
}

std::string CeramicNumber(OutlineSheet& sheet, char connector)
{
    const SPECDAT& spec = *SpecBlock;
    // The sheet's letter is both fallback and result, so an unlisted constant leaves it unchanged.
    sheet.MaterialLetter = MaterialLetterOf(DielectricConstant(), sheet.MaterialLetter);
    sheet.VariantLetter = spec.DesignType == 38 ? 'L' : ' ';
    const char loading = spec.LoadingType == 9 ? 'Z' : spec.LoadingType == 10 ? 'C' : ' ';
    std::string ending;
    switch (spec.PackageType) {
    case 19: ending = "D"; break;
    case 20: ending = "L"; break;
    case 21: ending = "HL"; break;
    case 22: ending = "HD"; break;
    default: ending = std::string(1, connector); break;
    }
    // 1.5 would be cut to "1" by the whole-number format, so it is spelled 1R5, except for package
    // type 19.
    const bool metricSize = spec.CeramicSizeMm == 1.5 && spec.PackageType != 19;
    const std::string size = metricSize ? "1R5" : FormatText("%d", WholePart(spec.CeramicSizeMm));
    // An unlisted material with no earlier letter is marked, not written as a zero
    // byte that would end the number there.
    const char material = sheet.MaterialLetter != 0 ? sheet.MaterialLetter : UnknownCodeLetter;
    std::string number = FormatText("%d%c", spec.OutlineResonators, sheet.ClassLetter) +
                         CurrentFamilyCodes().ceramicFilter + size +
                         FormatText("%c%c-%s/", material, sheet.VariantLetter, ShownFrequency(spec.CenterFrequency).c_str());
    // A blank loading letter is normally left out, but after size 1R5 it is kept as a space behind
    // the slash.
    if (loading != ' ' || metricSize)
        number += loading;
    return number + ShownFrequency(spec.Bandwidth) + "-" + ending;
}

std::string CoaxResonatorNumber()
{
    const SPECDAT& spec = *SpecBlock;
    const double size = spec.CeramicSizeMm;
    std::string sizes;
    std::string hole;
    if (size == 1.5) {
        sizes = "1R51R5";
        hole = "0R5";
    } else {
        // The hole is a third of the size. Size 4 gives "0404"; 100 * 4 / 3 truncates to 133, less
        // 100 leaves 33, so the hole reads "1R33".
        const int s = WholePart(size);
        sizes = FormatText("%02d%02d", s, s);
        const int hundredths = WholePart(100.0 * size / 3.0) - 100 * WholePart(size / 3.0);
        hole = FormatText("%1dR%02d", s / 3, hundredths);
    }
    // Tolerance 0 is code F, the full coat, and such a resonator is numbered without a tab even
    // when one is chosen.
    const bool tab = spec.CoaxTab != 0 && spec.CeramicTolerance != 0.0;
    return CurrentFamilyCodes().coaxResonator + sizes + "/" + hole + "/" +
           DimensionCode(spec.CoaxLength * 25.4, "%02d") + "/" +
           FormatText("%2d/%c", WholePart(DielectricConstant()), ToleranceCodeLetter(spec.CeramicTolerance)) +
           (tab ? "-T" : "-N");
}

std::string PuckResonatorNumber()
{
    const SPECDAT& spec = *SpecBlock;
    // Three digits for the diameter and two for height and hole: 1 in, 0.4 in and 0.2 in give
    // "025R40/10R16/05R08". This number is also 25 characters long for its key.
    return CurrentFamilyCodes().puckResonator + DimensionCode(spec.PuckDiameter * 25.4, "%03d") + "/" +
           DimensionCode(spec.PuckHeight * 25.4, "%02d") + "/" + DimensionCode(spec.PuckHoleDiameter * 25.4, "%02d") +
           FormatText("/%02d/%c", WholePart(DielectricConstant()), ToleranceCodeLetter(spec.CeramicTolerance));
}

} // namespace

PartNumberFamilyCodes& CurrentFamilyCodes()
{
    // One instance serves the whole program. It is returned by reference, so codes assigned
    // through it apply to numbers built afterwards.
    static PartNumberFamilyCodes codes;
    return codes;
}

char ToleranceCodeLetter(double tolerance)
{
    // Exact comparison suffices for tolerances obtained from ToleranceOfCode, since both
    // directions read the same table.
    for (const ToleranceCode& code : ToleranceCodes)
        if (tolerance == code.tolerance)
            return code.letter;
    return UnknownCodeLetter;
}

bool ToleranceOfCode(char code, double& tolerance)
{
    const char upper = (code >= 'a' && code <= 'z') ? static_cast<char>(code - 'a' + 'A') : code;
    for (const ToleranceCode& entry : ToleranceCodes)
        if (upper == entry.letter) {
            tolerance = entry.tolerance;
            return true;
        }
    // The caller's tolerance is left untouched when the letter is unknown.
    return false;
}

namespace {

// The connector the sheet draws: a package too small for the chosen one is drawn
// (and so numbered) with SMA, while the stored choice stays as the user made it.
int32_t DrawnConnector(const OutlineSheet& sheet)
{
    const int32_t type = SpecBlock->DesignType;
    if (IsOneOf(type, {6, 7, 8})) {
        const CavityPackageGeometry cavity = ComputeCavityPackageGeometry(sheet);
        // A notice from the geometry means its connector is not used; the stored choice stands in.
        return cavity.notice.empty() ? cavity.connector : SpecBlock->ConnectorType;
    }
    // Types 15 and 32 to 34 are in neither list, so their numbers use the stored connector
    // directly.
    const bool lc = IsOneOf(type, {12, 13, 14, 17, 18, 19, 20, 24, 27, 28, 37});
    const bool ceramic = IsOneOf(type, {16, 30, 38});
    const int32_t package = SpecBlock->PackageType;
    std::optional<ConnectorizedPackage> connectorized;
    if ((lc || ceramic) && package == 24)
        connectorized = ConnectorizedPackage::Standard;
    else if (lc && package == 23)
        connectorized = ConnectorizedPackage::Miniature;
    else if (lc && package == 25)
        connectorized = ConnectorizedPackage::LowLoss;
    if (connectorized) {
        const ConnectorizedGeometry box = ComputeConnectorizedGeometry(*connectorized, *SpecBlock, *CircuitBlock);
        // A box that could not be sized has no connector to report, and the stored choice is used
        // below.
        if (box.sized)
            return box.connectorType;
    }
    return SpecBlock->ConnectorType;
}

} // namespace

std::optional<std::string> PartNumberText(OutlineSheet& sheet)
{
    const int32_t type = SpecBlock->DesignType;
    const char connector = ConnectorLetter(DrawnConnector(sheet));
    if (const char letter = ClassLetterOf(type))
        sheet.ClassLetter = letter;
    if (IsOneOf(type, {6, 7, 8}))
        return CavityNumber(sheet, connector);
    if (IsOneOf(type, {12, 13, 14, 15, 17, 18, 19, 20, 24, 27, 28, 32, 33, 34, 37}))
        return LcNumber(sheet, connector);
    if (IsOneOf(type, {16, 30, 38}))
        return CeramicNumber(sheet, connector);
    if (type == 36)
        return CoaxResonatorNumber();
    if (type == 35)
        return PuckResonatorNumber();
    return std::nullopt;
}

void BuildPartNumber(OutlineSheet& sheet)
{
    // Without a number for the type, the text already in SPECDAT stays.
    if (const std::optional<std::string> number = PartNumberText(sheet))
        CopyText(SpecBlock->PartNumber, *number);
}

} // namespace corvane
