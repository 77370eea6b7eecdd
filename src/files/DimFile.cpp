// The mechanical dimension file (.dim): the TEM geometry, then rows whose layout
// follows the design type and, for the tubular and strip designs, the branches of
// the circuit. Writer and reader walk the same row list, so the two cannot drift.
//
// A row may name an array slot beyond its array (a circuit of up to 200 branches
// against rod arrays of 31 or 32): such a value is written as 0 and skipped on
// reading, so the file keeps its layout while the arrays stay untouched.

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include "design/TextFormat.h"
#include "files/DesignFileFormat.h"
#include "files/DesignFiles.h"
#include "circuit/HairpinSections.h"

namespace corvane {

using namespace filetext;

namespace {

// One value of a row: a "%f" number or a "%d" integer, held in the blocks or, when
// its slot lies outside the array, nowhere.
struct Cell {
    double* real = nullptr;
    int32_t* whole = nullptr;
    bool isWhole = false;
};
using Row = std::vector<Cell>;

template <size_t N>
Cell Real(double (&array)[N], int64_t index)
{
    return Cell{index >= 0 && index < static_cast<int64_t>(N) ? &array[index] : nullptr, nullptr, false};
}

Cell Real(double& value) { return Cell{&value, nullptr, false}; }

template <size_t N>
Cell Whole(int32_t (&array)[N], int64_t index)
{
    return Cell{nullptr, index >= 0 && index < static_cast<int64_t>(N) ? &array[index] : nullptr, true};
}

bool IsTubular(int designType) { return designType == 18 || designType == 21; }

int BranchCountOf(const CIRCUIT& c) { return c.BranchCount < 0 ? 0 : c.BranchCount > MaxBranches ? MaxBranches : c.BranchCount; }

void AddTubularRows(std::vector<Row>& rows, TEMDAT& t, SPECDAT& s, const CIRCUIT& c)
{
    for (int i = 1; i <= BranchCountOf(c); ++i) {
        const int32_t kind = c.Branch[i].Kind;
        if (kind == BranchKind::C || kind == BranchKind::L)
            rows.push_back({Real(t.gap, i)});
        else
            rows.push_back({Real(t.width, i), Real(t.gap, i)});
    }
    Row tube;
    for (int k : {0, 1, 5, 6, 4, 3, 2, 7})
        tube.push_back(Real(s.TubularDim[k]));
    rows.push_back(tube);
}

// Hair-pin: an open stub and the two branches after it form one coupled section;
// a stub triple is a section of its own.
void AddHairpinRows(std::vector<Row>& rows, TEMDAT& t, const CIRCUIT& c)
{
    int64_t i = 1;
    int64_t j = 1;
    for (int b = 1; b <= BranchCountOf(c);) {
        const int32_t kind = c.Branch[b].Kind;
        if (kind == BranchKind::OpenStub) {
            rows.push_back({Real(t.width, j), Real(t.gap, i), Real(t.width, j + 1), Whole(t.errorCode, i)});
            j += 2;
            i += 1;
            b += 3;
        } else if (kind == BranchKind::StubTriple) {
            rows.push_back({Real(t.gap, i), Real(t.width, j), Whole(t.errorCode, i)});
            i += 1;
            j += 1;
            b += 1;
        } else {
            b += 1;
        }
    }
}

void AddEdgeCoupledRows(std::vector<Row>& rows, TEMDAT& t, const CIRCUIT& c)
{
    for (int64_t k = 1; k <= BranchCountOf(c); ++k)
        rows.push_back({Real(t.width, 2 * k - 1), Real(t.gap, k), Real(t.width, 2 * k), Whole(t.errorCode, k)});
}

// Coupled sections cut each to their own length (microstrip) add one line after the
// rows, a length per coupled section (a hair-pin's folds have none); without it every
// section is the one resonator length.
bool HasOwnSectionLengths(int designType) { return designType == 9 || designType == 10; }

// Longer than any coupled section could be (inches: a quarter wave in air at 3 kHz);
// anything beyond is a damaged number, not a length.
constexpr double LongestSection = 1e6;

bool IsSectionLength(double inches) { return inches > 0.0 && inches < LongestSection; }

Row SectionLengthRow(TEMDAT& t, int designType, const CIRCUIT& c)
{
    Row row;
    if (designType == 10) {
        for (int k : HairpinSectionRows(c))
            row.push_back(Real(t.sectionLength, k));
        return row;
    }
    for (int64_t k = 1; k <= BranchCountOf(c); ++k)
        row.push_back(Real(t.sectionLength, k));
    return row;
}

// Every length of the line that lands in the block.
bool AllSectionLengths(const Row& row)
{
    return std::all_of(row.begin(), row.end(), [](const Cell& cell) { return !cell.real || IsSectionLength(*cell.real); });
}

bool AnySectionLength(const Row& row)
{
    return std::any_of(row.begin(), row.end(), [](const Cell& cell) { return cell.real && IsSectionLength(*cell.real); });
}

// The line as written: a section that holds no length (damaged, or never cut) has the
// one resonator length, and is written with it, so the valid lengths beside it are
// kept and the reader takes the line. Nothing when there is no length to write, or no
// resonator length to stand in: the reader refuses any other line.
std::optional<Row> WrittenSectionLengths(TEMDAT& t, int designType, const CIRCUIT& c)
{
    if (!HasOwnSectionLengths(designType))
        return std::nullopt;
    Row row = SectionLengthRow(t, designType, c);
    if (!AnySectionLength(row))
        return std::nullopt;
    if (AllSectionLengths(row))
        return row;
    if (!IsSectionLength(t.resonatorLength))
        return std::nullopt;
    for (Cell& cell : row)
        if (cell.real && !IsSectionLength(*cell.real))
            cell.real = &t.resonatorLength;
    return row;
}

void AddRodRows(std::vector<Row>& rows, TEMDAT& t, int rodCount)
{
    for (int k = 0; k <= rodCount + 1; ++k)
        rows.push_back({Real(t.width, k), Real(t.gap, k), Whole(t.errorCode, k)});
}

bool UsesRodRows(int designType) { return designType <= 11 && designType != 9 && designType != 10; }

// The rows after the two geometry lines, for the design type.
std::vector<Row> DimRows(TEMDAT& t, SPECDAT& s, const CIRCUIT& c, int rodCount)
{
    std::vector<Row> rows;
    const int designType = s.DesignType;
    if (IsTubular(designType))
        AddTubularRows(rows, t, s, c);
    else if (designType == 10)
        AddHairpinRows(rows, t, c);
    else if (designType == 9)
        AddEdgeCoupledRows(rows, t, c);
    else if (UsesRodRows(designType))
        AddRodRows(rows, t, rodCount);
    return rows;
}

void WriteRow(FileWriter& out, const Row& row)
{
    for (size_t k = 0; k < row.size(); ++k) {
        if (k > 0)
            out << ' ';
        if (row[k].isWhole)
            out << I{row[k].whole ? *row[k].whole : 0};
        else
            out << F{row[k].real ? *row[k].real : 0.0};
    }
    out << '\n';
}

void ReadRow(FileReader& in, const Row& row)
{
    LineScanner line = in.NextLine();
    for (const Cell& cell : row) {
        if (cell.isWhole) {
            const int32_t value = line.Int();
            if (cell.whole)
                *cell.whole = value;
        } else {
            const double value = line.Real();
            if (cell.real)
                *cell.real = value;
        }
    }
    line.End();
}

void ReadDimText(std::string_view text)
{
    FileReader in(text);
    TEMDAT t = *TemBlock;
    SPECDAT s = *SpecBlock;

    LineScanner head = in.NextLine();
    t.spacingsApplied = head.Int();
    t.rodCount = head.Int();
    head.End();
    Require(t.rodCount >= 0 && t.rodCount <= MaxRodCount, in, "RodCount outside 0..29");
    LineScanner geometry = in.NextLine();
    for (double* value : {&t.groundPlaneSpacing, &t.inTapLocation, &t.outTapLocation, &t.resonatorLength,
                          &t.dielectricConstant, &t.coverHeight})
        *value = geometry.Real();
    geometry.End();
    for (const Row& row : DimRows(t, s, *CircuitBlock, t.rodCount))
        ReadRow(in, row);
    std::fill(std::begin(t.sectionLength), std::end(t.sectionLength), 0.0);
    std::fill(std::begin(t.sectionDielectric), std::end(t.sectionDielectric), 0.0);
    if (HasOwnSectionLengths(s.DesignType) && !in.AtEnd()) {
        const Row lengths = SectionLengthRow(t, s.DesignType, *CircuitBlock);
        ReadRow(in, lengths);
        Require(AllSectionLengths(lengths), in,
                "section lengths must lie above 0 and below " + SignificantText(LongestSection, 6) + " inches");
    }
    in.ExpectEnd();
    if (UsesRodRows(s.DesignType))
        t.wallDistance = t.gap[0];

    *TemBlock = t;
    std::copy(std::begin(s.TubularDim), std::end(s.TubularDim), std::begin(SpecBlock->TubularDim));
}

} // namespace

int DimFileIO(int mode)
{
    if (mode == FileWrite)
        return designfile::WriteDesignFile(designfile::DimFileText(nullptr));
    if (mode == FileRead)
        return designfile::ReadDesignFile("DIM", "DIM file does not exist!", ReadDimText);
    return 1;
}

namespace designfile {

std::optional<std::string> DimFileText(std::string* unreadable)
{
    TEMDAT t = *TemBlock; // copies: the row list points into them
    SPECDAT s = *SpecBlock;
    const CIRCUIT& c = *CircuitBlock;
    if (t.rodCount < 0 || t.rodCount > MaxRodCount || c.BranchCount < 0 || c.BranchCount > MaxBranches)
        return std::nullopt;

    FileWriter out;
    out << I{t.spacingsApplied} << ' ' << I{t.rodCount} << '\n';
    out << F{t.groundPlaneSpacing, "groundPlaneSpacing"} << ' ' << F{t.inTapLocation, "inTapLocation"} << ' '
        << F{t.outTapLocation, "outTapLocation"} << ' ' << F{t.resonatorLength, "resonatorLength"} << ' '
        << F{t.dielectricConstant, "dielectricConstant"} << ' ' << F{t.coverHeight, "coverHeight"} << '\n';
    for (const Row& row : DimRows(t, s, c, t.rodCount))
        WriteRow(out, row);
    if (const std::optional<Row> lengths = WrittenSectionLengths(t, s.DesignType, c))
        WriteRow(out, *lengths);
    return out.Result(unreadable);
}

} // namespace designfile

} // namespace corvane
