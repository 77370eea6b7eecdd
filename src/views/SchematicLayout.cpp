#include "views/SchematicLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>
#include <tuple>

#include "design/DesignTypes.h"
#include "design/TextFormat.h"
#include "design/Netlist.h"

namespace corvane {
namespace {

constexpr int32_t CeramicBandPassType = 16;
constexpr double TwoPi = 6.283185308;
constexpr double InverterTwoPi = 2 * 3.141592654;
constexpr double LightSpeed = 299792458;
constexpr double InchesPerMetre = 39.37007874015748;
constexpr int AllPassLabelShift = 34;
constexpr int LabelCount = 5;

// A value of a label in fixed notation with `digits` significant digits, right-aligned
// in `width` characters as the labels line up.
std::string Value(double value, int digits = 6, int width = 8)
{
    return FormatText("%*s", width, SignificantText(value, digits, ReadTextSmallest).c_str());
}

// Values as shown: impedance and frequency divided by their factor, the rest multiplied.
struct Shown {
    const DIMSET& dims;

    static double Divide(double value, double factor) { return factor != 0 ? value / factor : value; }
    double Impedance(double ohms) const { return Divide(ohms, dims.ImpedanceFactor); }
    double Frequency(double hertz) const { return Divide(hertz, dims.FrequencyFactor); }
    double Capacitance(double farads) const { return farads * dims.CapacitanceFactor; }
    double Inductance(double henries) const { return henries * dims.InductanceFactor; }
    double Length(double inches) const { return inches * dims.LengthFactor; }

    std::string Z(double ohms) const { return FormatText("%s %s", Value(Impedance(ohms), 6, 8).c_str(), FieldText(dims.ImpedanceUnit).c_str()); }
    std::string C(double farads) const
    {
        return FormatText("%s %s", Value(Capacitance(farads), 6, 8).c_str(), FieldText(dims.CapacitanceUnit).c_str());
    }
    std::string L(double henries) const
    {
        return FormatText("%s %s", Value(Inductance(henries), 6, 8).c_str(), FieldText(dims.InductanceUnit).c_str());
    }
    std::string F(double hertz) const { return FormatText("%s %s", Value(Frequency(hertz), 6, 8).c_str(), FieldText(dims.FrequencyUnit).c_str()); }
    std::string Inches(double inches) const
    {
        return FormatText("%s %s", Value(Length(inches), 6, 8).c_str(), FieldText(dims.LengthUnit).c_str());
    }
    static std::string Degrees(double degrees) { return FormatText("%s Degs", Value(degrees, 6, 8).c_str()); }
    std::string Termination(const Complex& z) const
    {
        return FormatText("%s,%si %-s", Value(Impedance(z.real()), 6, 8).c_str(), Value(Impedance(z.imag()), 6, 8).c_str(), FieldText(dims.ImpedanceUnit).c_str());
    }
};

// Resonance of an L-C pair; empty when the product gives no real frequency.
std::string Resonance(const Shown& shown, double c, double l)
{
    const double product = c * l;
    if (!(product > 0))
        return {};
    return shown.F(1 / (TwoPi * std::sqrt(product)));
}

// Physical length of a shorted ceramic stub in inches; empty without a usable
// reference frequency or dielectric constant (a user-entered constant is stored
// negative and counts by its absolute value).
std::string CeramicStubLength(const Shown& shown, double degrees, const CIRCUIT& circuit, const SPECDAT& spec)
{
    const double er = std::fabs(spec.CeramicEr);
    if (!(circuit.RefFrequency > 0) || !(er > 0))
        return {};
    const double inches = (degrees / 360) * (LightSpeed / circuit.RefFrequency) * InchesPerMetre / std::sqrt(er);
    return shown.Inches(inches);
}

// Impedance of an inverter of three inductors (value > 0) or three capacitors of the
// absolute value, at the design's centre frequency.
std::string InverterImpedance(const Shown& shown, double value, const SPECDAT& spec)
{
    const double omega = InverterTwoPi * spec.CenterFrequency;
    if (value > 0)
        return shown.Z(omega * value);
    const double c = std::fabs(value);
    if (!(omega * c > 0))
        return {};
    return shown.Z(1 / (omega * c));
}

// What a text of a row is, where that decides how it keeps clear of the others.
enum class TextRole { Plain, Port, CouplingLabel };

// A picture or text of a row, held against its column and the row's top until the
// column centres and row tops are known.
struct RowItem {
    int row = 0;
    int column = 0;     // -1: placed at an absolute x
    int x = 0;          // offset from the column centre, or the absolute x
    int dy = 0;         // from the row's top: the picture's top or the text's baseline
    int picture = -1;   // picture index, or -1 for a text
    std::string text;
    TextRole role = TextRole::Plain;
    int lead = 0;       // a bracket end's lead reaching this much further down
};

// A cross-coupling bracket: the columns of its two leads, the first column of its three
// labels, and the level it stands on above the row (0 the lowest).
struct Bracket {
    int row = 0;
    int first = 0;
    int last = 0;
    int labelColumn = 0;
    std::array<std::string, 3> labels;
    int level = 0;
    int leadOffset = 0; // of both leads from their columns' centres

    // Columns the bracket and its labels take: two brackets whose columns meet stand on
    // different levels, so that neither a line nor a label lies on another bracket's.
    int Left() const { return first; }
    int Right() const { return std::max(last, labelColumn + 2); }
    bool Overlaps(const Bracket& other) const
    {
        return row == other.row && Left() <= other.Right() && other.Left() <= Right();
    }
    bool SharesLeadColumn(const Bracket& other) const
    {
        return row == other.row && (first == other.first || first == other.last || last == other.first || last == other.last);
    }
    bool HasLeadIn(int inRow, int column) const { return row == inRow && (first == column || last == column); }
    bool Covers(int inRow, int column) const { return row == inRow && first <= column && column <= last; }
};

constexpr int TextGap = 6;      // pixels kept between neighbouring texts
constexpr int EdgeMargin = 4;   // pixels kept between a text and the sheet's edge
constexpr int RightMargin = 40; // beyond the last picture, as the least sheet width has it
constexpr int FootRoom = 135;   // below the last row's texts: notice and logo
constexpr int BracketLine = 20; // the bracket's line below its tiles' top
constexpr int BracketLabelClearance = 2; // pixels between a bracket label and its line
constexpr int BracketLeadEnd = 61;      // the lead's end on the row's through line, below its tile's top
constexpr int BracketLevelPitch = 40;   // between the lines of stacked brackets: a row of labels and a capacitor
constexpr int CapacitorHalfWidth = 7;   // of a lead's capacitor plates
// Lead offsets of brackets whose leads share a column, in the order they are handed out.
constexpr std::array<int, 7> LeadOffsets = {0, -8, 8, -16, 16, -24, 24};

class Layout {
public:
    Layout(const CIRCUIT& circuit, const DIMSET& dims, const SPECDAT& spec, const SchematicTextMetrics& metrics)
        : circuit_(circuit), dims_(dims), spec_(spec), metrics_(metrics), shown_{dims}
    {
    }

    SchematicSheet Run()
    {
        Header();
        LeftEnd();
        if (circuit_.Form == CircuitForm::MultiPort)
            RefFreqAboveRow(circuit_.RefFrequency);
        const int n = std::clamp<int>(circuit_.BranchCount, 0, MaxBranches);
        for (int i = 1; i <= n; ++i) {
            const BranchRecord& branch = circuit_.Branch[i];
            switch (branch.Kind) {
            case BranchKind::CrossCoupling: CrossCoupling(branch); break;
            case BranchKind::NetSeparator:
            case BranchKind::MuxJunction: NextRow(branch); break;
            default: Element(branch); break;
            }
        }
        RightEnd();
        StackBrackets();
        for (const Bracket& bracket : brackets_)
            PlaceBracket(bracket);
        SpreadTextsOverBridgedSections();
        LiftCoveredPortTexts();
        return Place();
    }

private:
    // ---- what stands where, by row and column

    void Picture(int index, int column, int dy) { items_.push_back({row_, column, 0, dy, index, {}}); }
    void Centred(int column, int offset, int dy, std::string text)
    {
        items_.push_back({row_, column, offset, dy, -1, std::move(text)});
    }
    void CentredAt(int x, int dy, std::string text) { items_.push_back({row_, -1, x, dy, -1, std::move(text)}); }
    void PortText(int column, const int32_t (&ports)[13])
    {
        items_.push_back({row_, column, 0, -10, -1, FormatText("Port %d", Port(ports)), TextRole::Port});
    }

    int Port(const int32_t (&ports)[13]) const { return network_ >= 1 && network_ <= MaxNetworks ? ports[network_] : 0; }

    void Header()
    {
        std::array<char, 80> name{};
        DesignTypeName(spec_.DesignType, name);
        if (name[0] != '\0')
            header_.push_back({10, 35, name.data(), false});
        if (circuit_.NetworkCount == 1)
            header_.push_back({10, 50,
                               FormatText("Ref Freq=%6.3f %s", shown_.Frequency(circuit_.RefFrequency),
                                          FieldText(dims_.FrequencyUnit).c_str()),
                               false});
    }

    void RefFreqAboveRow(double hertz)
    {
        CentredAt(77, -25, FormatText("Ref Freq: %-6.3f %s", shown_.Frequency(hertz), FieldText(dims_.FrequencyUnit).c_str()));
    }

    void LeftEnd()
    {
        Picture(PortPicture, 0, 0);
        PortText(0, circuit_.NetworkOutPort);
        Centred(0, 0, SchematicLabelDrop, "Load");
        Centred(0, 0, SchematicLabelDrop + SchematicLinePitch, shown_.Termination(circuit_.Termination[2]));
    }

    void RightEnd()
    {
        Picture(PortPicture, column_, 0);
        PortText(column_, circuit_.NetworkInPort);
        Centred(column_, 0, SchematicLabelDrop + SchematicLinePitch * stagger_, "Source");
        Centred(column_, 0, SchematicLabelDrop + SchematicLinePitch * (stagger_ + 1),
                shown_.Termination(circuit_.Termination[1]));
    }

    void NextRow(const BranchRecord& separator)
    {
        RightEnd();
        ++network_;
        ++row_;
        column_ = 1;
        LeftEnd();
        RefFreqAboveRow(separator.Value1);
    }

    void Element(const BranchRecord& branch)
    {
        int shift = 0;
        if (branch.Kind == BranchKind::AllPass2Hi) {
            Picture(AllPassLeftPicture, column_, 0);
            ++column_;
            Picture(AllPassRightPicture, column_, 0);
            shift = AllPassLabelShift;
        } else {
            Picture(BranchPicture(branch.Kind, branch.Series), column_, 0);
        }
        const std::vector<std::string> labels = BranchLabels(branch, circuit_, dims_, spec_);
        for (size_t j = 0; j < labels.size(); ++j)
            if (!labels[j].empty())
                Centred(column_, -shift,
                        SchematicLabelDrop + SchematicLinePitch * stagger_ + SchematicLinePitch * static_cast<int>(j),
                        labels[j]);
        stagger_ = stagger_ == 2 ? 0 : 2;
        ++column_;
    }

    // A bracket above the row from the column of branch A - 1 to that of branch B - 1;
    // placed once the row's other brackets are known.
    void CrossCoupling(const BranchRecord& branch)
    {
        const int a = branch.Node1;
        const int b = branch.Node2;
        if (a < 1 || b <= a || b > MaxBranches)
            return; // not a pair of branches of this circuit
        Bracket bracket;
        bracket.row = row_;
        bracket.first = a - 1;
        bracket.last = b - 1;
        bracket.labelColumn = a;
        bracket.labels = {
            FormatText("%s %s,", Value(shown_.Capacitance(branch.Value1), 6, 8).c_str(), FieldText(dims_.CapacitanceUnit).c_str()),
            FormatText("%s %s,", Value(shown_.Impedance(branch.Value2), 6, 8).c_str(), FieldText(dims_.ImpedanceUnit).c_str()),
            FormatText("%s deg", Value(branch.Value3, 6, 8).c_str())};
        brackets_.push_back(std::move(bracket));
    }

    // Levels as in interval colouring: the narrower brackets first, each on the lowest
    // level that no bracket it overlaps holds, so that an enclosed bracket stands below
    // the one around it. Brackets whose leads share a column take different offsets.
    void StackBrackets()
    {
        std::vector<Bracket*> order;
        for (Bracket& b : brackets_)
            order.push_back(&b);
        std::stable_sort(order.begin(), order.end(), [](const Bracket* x, const Bracket* y) {
            return std::tuple(x->row, x->Right() - x->Left(), x->first) < std::tuple(y->row, y->Right() - y->Left(), y->first);
        });
        for (size_t i = 0; i < order.size(); ++i) {
            const auto earlier = std::span(order).first(i);
            while (std::any_of(earlier.begin(), earlier.end(), [&](const Bracket* other) {
                return other->Overlaps(*order[i]) && other->level == order[i]->level;
            }))
                ++order[i]->level;
        }
        std::stable_sort(order.begin(), order.end(), [](const Bracket* x, const Bracket* y) {
            return std::tuple(x->row, x->level, x->first) < std::tuple(y->row, y->level, y->first);
        });
        for (size_t i = 0; i < order.size(); ++i) {
            const auto earlier = std::span(order).first(i);
            const auto taken = [&](int offset) {
                return std::any_of(earlier.begin(), earlier.end(), [&](const Bracket* other) {
                    return other->SharesLeadColumn(*order[i]) && other->leadOffset == offset;
                });
            };
            const auto free = std::find_if_not(LeadOffsets.begin(), LeadOffsets.end(), taken);
            order[i]->leadOffset = free != LeadOffsets.end() ? *free : LeadOffsets.back();
        }
    }

    // Height of a bracket's line above the row's top, by its level.
    static int BracketLineDy(int level) { return -SchematicBracketRise + BracketLine - BracketLevelPitch * level; }

    // Baseline of the labels standing on a bracket's line.
    int BracketLabelBase(int level) const { return BracketLineDy(level) - metrics_.descent - BracketLabelClearance; }

    void PlaceBracket(const Bracket& bracket)
    {
        const int top = BracketLineDy(bracket.level) - BracketLine;
        const int lead = BracketLevelPitch * bracket.level;
        const auto piece = [&](int index, int column, int reach) {
            items_.push_back({bracket.row, column, bracket.leadOffset, top, index, {}, TextRole::Plain, reach});
        };
        piece(BracketLeftPicture, bracket.first, lead);
        for (int column = bracket.first + 1; column < bracket.last; ++column)
            piece(BracketMiddlePicture, column, 0);
        piece(BracketRightPicture, bracket.last, lead);
        const int dy = BracketLabelBase(bracket.level);
        for (int k = 0; k < 3; ++k) {
            const int column = bracket.labelColumn + k;
            items_.push_back({bracket.row, column, LabelOffClearOfLeads(bracket, column, k), dy, -1,
                              bracket.labels[static_cast<size_t>(k)], TextRole::CouplingLabel});
        }
    }

    // Offset from its column's centre of a bracket's label: centred, unless a lead of a
    // higher bracket comes down through it; then just right of those leads.
    int LabelOffClearOfLeads(const Bracket& bracket, int column, int k) const
    {
        const int w = TextWidth(bracket.labels[static_cast<size_t>(k)]);
        const int left = -w / 2;
        int clear = left;
        bool crossed = false;
        for (const Bracket& other : brackets_) {
            if (other.level <= bracket.level || !other.HasLeadIn(bracket.row, column))
                continue;
            const int lead = other.leadOffset;
            if (lead + CapacitorHalfWidth + TextGap > left && lead - CapacitorHalfWidth - TextGap < left + w)
                crossed = true;
            clear = std::max(clear, lead + CapacitorHalfWidth + TextGap);
        }
        return crossed ? clear - left : 0;
    }

    // The two columns of a bridged all-pass section stand a pitch apart whatever their
    // texts, so texts over the section (a coupling's labels) keep clear of each other
    // and of brackets' ink there by moving: each, the left half's first, moves right
    // past whatever it would meet; the columns after the section then make room.
    void SpreadTextsOverBridgedSections()
    {
        std::vector<std::pair<int, int>> sections; // row and column of each right half
        for (const RowItem& item : items_)
            if (item.picture == AllPassRightPicture)
                sections.emplace_back(item.row, item.column);
        for (const auto& [row, column] : sections) {
            std::vector<Placed> obstacles;
            for (const RowItem& item : items_)
                if (item.row == row && (item.column == column - 1 || item.column == column) && IsBracketPiece(item.picture))
                    obstacles.push_back({&item, (item.column - column) * SchematicColumnPitch});
            for (const int half : {column - 1, column})
                for (RowItem& text : items_) {
                    if (text.row != row || text.column != half || text.picture >= 0)
                        continue;
                    const int offset = (half - column) * SchematicColumnPitch;
                    MoveRightOf(text, offset, obstacles);
                    obstacles.push_back({&text, offset});
                }
        }
    }

    // An item of a bridged section with its column's offset from the section's right half.
    struct Placed {
        const RowItem* item;
        int offset;
    };

    static bool IsBracketPiece(int picture) { return picture >= BracketLeftPicture && picture <= BracketRightPicture; }

    void MoveRightOf(RowItem& text, int offset, const std::vector<Placed>& obstacles) const
    {
        for (bool moved = true; moved;) {
            moved = false;
            const Extent e = ExtentOf(text);
            for (const Placed& o : obstacles) {
                const Extent theirs = ExtentOf(*o.item);
                const int right = theirs.right + o.offset + TextGap;
                if (theirs.SharesHeightWith(e) && e.left + offset < right && theirs.left + o.offset < e.right + offset + TextGap) {
                    text.x += right - (e.left + offset);
                    moved = true;
                    break;
                }
            }
        }
    }

    // Whether a text at baseline dy in one of columns first .. last of the row would meet a text of that role (any role: Plain) standing in the same column.
    bool MeetsTextInColumns(int row, int first, int last, int dy, TextRole role, const RowItem* self = nullptr) const
    {
        for (const RowItem& item : items_) {
            if (&item == self || item.row != row || item.picture >= 0 || item.column < first || item.column > last)
                continue;
            if (role != TextRole::Plain && item.role != role)
                continue;
            if (item.dy - metrics_.ascent < dy + metrics_.descent + TextGap &&
                dy - metrics_.ascent < item.dy + metrics_.descent + TextGap)
                return true;
        }
        return false;
    }

    // A port's "Port n" under a bracket (a lead on it or the line over it) goes above
    // the line, and above whatever texts its column holds there.
    void LiftCoveredPortTexts()
    {
        for (RowItem& item : items_) {
            if (item.role != TextRole::Port)
                continue;
            int highest = -1;
            for (const Bracket& b : brackets_)
                if (b.Covers(item.row, item.column))
                    highest = std::max(highest, b.level);
            if (highest < 0)
                continue;
            item.dy = std::min(item.dy, BracketLabelBase(highest));
            while (MeetsTextInColumns(item.row, item.column, item.column, item.dy, TextRole::Plain, &item))
                item.dy -= SchematicLinePitch;
        }
    }

    // ---- where the rows and columns go

    struct Extent {
        int left, right, top, bottom; // horizontal from the column centre, vertical from the row top
        bool picture;                 // pictures abut; texts keep a gap
        bool bracket = false;         // a bracket's line or lead: texts keep clear of its ink

        // Whether the two share a height: texts keep a gap above and below, a bracket's
        // ink only its own pixels.
        bool SharesHeightWith(const Extent& other) const
        {
            const int gap = (picture && other.picture) || bracket || other.bracket ? 0 : TextGap;
            return top < other.bottom + gap && other.top < bottom + gap;
        }
    };

    Extent ExtentOf(const RowItem& item) const
    {
        const int half = SchematicColumnPitch / 2;
        const int line = item.dy + BracketLine;
        const int leadEnd = item.dy + BracketLeadEnd + item.lead;
        switch (item.picture) {
        case -1: break;
        case BracketLeftPicture: return {item.x - CapacitorHalfWidth, item.x + half, line, leadEnd, true, true};
        case BracketMiddlePicture: return {item.x - half, item.x + half, line, line + 1, true, true};
        case BracketRightPicture: return {item.x - half, item.x + CapacitorHalfWidth, line, leadEnd, true, true};
        default: return {-half, half, item.dy, item.dy + SchematicColumnPitch, true};
        }
        const int w = TextWidth(item.text);
        const int left = item.x - w / 2;
        return {left, left + w, item.dy - metrics_.ascent, item.dy + metrics_.descent, false};
    }

    int TextWidth(const std::string& text) const
    {
        return metrics_.width ? metrics_.width(DrawnSchematicText({0, 0, text, true})) : 0;
    }

    // Column centres of one row: each column at least a pitch right of the one before
    // and far enough right of every earlier column that no two of their texts (or
    // pictures) that share a height meet.
    std::vector<int> ColumnCentres(int row) const
    {
        int columns = 0;
        for (const RowItem& item : items_)
            if (item.row == row)
                columns = std::max(columns, item.column + 1);
        std::vector<std::vector<Extent>> byColumn(static_cast<size_t>(columns));
        for (const RowItem& item : items_)
            if (item.row == row && item.column >= 0)
                byColumn[static_cast<size_t>(item.column)].push_back(ExtentOf(item));
        // Texts at a fixed x (a row's reference frequency): columns whose texts share
        // their height stand to their right.
        std::vector<Extent> fixed;
        for (const RowItem& item : items_)
            if (item.row == row && item.column < 0)
                fixed.push_back(ExtentOf(item));
        std::vector<int> centre(static_cast<size_t>(columns), 0);
        const auto clearOfEarlier = [&](int column, int before) {
            return LeastCentre(byColumn[static_cast<size_t>(column)], fixed, byColumn, centre, before);
        };
        for (int c = 0; c < columns; ++c) {
            int x = c == 0 ? ColumnCentre(0) : centre[static_cast<size_t>(c - 1)] + SchematicColumnPitch;
            x = std::max(x, clearOfEarlier(c, c));
            // The two halves of a bridged all-pass section are one drawing: they move
            // over together, as far as either half needs.
            const bool leftHalf = c + 1 < columns && HoldsPicture(row, c + 1, AllPassRightPicture);
            if (leftHalf)
                x = std::max(x, clearOfEarlier(c + 1, c) - SchematicColumnPitch);
            centre[static_cast<size_t>(c)] = x;
            if (leftHalf)
                centre[static_cast<size_t>(++c)] = x + SchematicColumnPitch;
        }
        return centre;
    }

    // Least centre of a column holding `mine` that keeps them clear of the fixed texts,
    // of the sheet's left edge and of columns 0 .. before - 1 at their centres.
    static int LeastCentre(const std::vector<Extent>& mine, const std::vector<Extent>& fixed,
                           const std::vector<std::vector<Extent>>& byColumn, const std::vector<int>& centre, int before)
    {
        int x = 0;
        for (const Extent& e : mine)
            x = std::max(x, EdgeMargin - e.left);
        for (const Extent& f : fixed)
            for (const Extent& e : mine)
                if ((!e.picture || e.bracket) && f.top < e.bottom && e.top < f.bottom)
                    x = std::max(x, f.right - e.left + TextGap);
        for (int j = 0; j < before; ++j)
            for (const Extent& theirs : byColumn[static_cast<size_t>(j)])
                for (const Extent& e : mine) {
                    // A bracket's lead may cross a picture or another bracket's line.
                    if (theirs.picture && e.picture && (theirs.bracket || e.bracket))
                        continue;
                    const int gap = theirs.picture && e.picture ? 0 : TextGap;
                    if (theirs.SharesHeightWith(e))
                        x = std::max(x, centre[static_cast<size_t>(j)] + theirs.right - e.left + gap);
                }
        return x;
    }

    bool HoldsPicture(int row, int column, int picture) const
    {
        return std::any_of(items_.begin(), items_.end(), [&](const RowItem& item) {
            return item.row == row && item.column == column && item.picture == picture;
        });
    }

    SchematicSheet Place()
    {
        SchematicSheet sheet;
        sheet.texts = std::move(header_);
        const int rows = row_ + 1;
        std::vector<int> top(static_cast<size_t>(rows), SchematicFirstRowTop);
        std::vector<int> highest(static_cast<size_t>(rows), 0);
        std::vector<int> lowest(static_cast<size_t>(rows), SchematicColumnPitch);
        for (const RowItem& item : items_) {
            const Extent e = ExtentOf(item);
            highest[static_cast<size_t>(item.row)] = std::min(highest[static_cast<size_t>(item.row)], e.top);
            lowest[static_cast<size_t>(item.row)] = std::max(lowest[static_cast<size_t>(item.row)], e.bottom);
        }
        std::vector<std::vector<int>> centres;
        for (int r = 0; r < rows; ++r)
            centres.push_back(ColumnCentres(r));
        top[0] = std::max({top[0], FirstRowTopBelowHeader(centres[0], sheet.texts), EdgeMargin - highest[0]});
        for (size_t r = 1; r < top.size(); ++r)
            top[r] = top[r - 1] + std::max(SchematicRowPitch, lowest[r - 1] - highest[r] + TextGap);

        int right = 0;
        for (int r = 0; r < rows; ++r) {
            const std::vector<int>& centre = centres[static_cast<size_t>(r)];
            for (const RowItem& item : items_) {
                if (item.row != r)
                    continue;
                const int x = item.column >= 0 ? centre[static_cast<size_t>(item.column)] + item.x : item.x;
                const int y = top[static_cast<size_t>(r)] + item.dy;
                const Extent e = ExtentOf(item);
                right = std::max(right, x - item.x + e.right);
                if (item.picture >= 0)
                    sheet.pictures.push_back({item.picture, x - SchematicColumnPitch / 2, y, item.lead});
                else
                    sheet.texts.push_back({x, y, item.text, true});
            }
        }
        const int extraHeight = top.back() - (SchematicFirstRowTop + SchematicRowPitch * row_);
        sheet.width = std::max(SchematicSheetWidth(circuit_), right + RightMargin);
        sheet.height = std::max(SchematicSheetHeight(circuit_) + extraHeight, top.back() + lowest.back() + FootRoom);
        sheet.height = std::max(sheet.height, LeastHeightBelow(sheet.texts, sheet.width - SchematicLogoWidth) + SchematicLogoHeight);
        return sheet;
    }

    // Lowest bottom of the texts reaching right of x, a gap below them: the logo's top
    // goes no higher, so that the last columns' labels stay clear of it.
    int LeastHeightBelow(const std::vector<SchematicText>& texts, int x) const
    {
        int least = 0;
        for (const SchematicText& text : texts) {
            const SchematicBox box = SchematicTextBox(text, metrics_);
            if (box.right + TextGap > x)
                least = std::max(least, box.bottom + TextGap);
        }
        return least;
    }

    // Least top of the first row that keeps its texts and brackets' lines below every
    // header text they would meet side by side.
    int FirstRowTopBelowHeader(const std::vector<int>& centre, const std::vector<SchematicText>& header) const
    {
        int least = 0;
        for (const SchematicText& text : header) {
            const SchematicBox h = SchematicTextBox(text, metrics_);
            for (const RowItem& item : items_) {
                if (item.row != 0)
                    continue;
                const Extent e = ExtentOf(item);
                if (e.picture && !e.bracket)
                    continue; // element pictures stand below the row's top
                const int x = item.column >= 0 ? centre[static_cast<size_t>(item.column)] : 0;
                if (x + e.left >= h.right + TextGap || h.left >= x + e.right + TextGap)
                    continue;
                least = std::max(least, h.bottom + TextGap - e.top);
            }
        }
        return least;
    }

    const CIRCUIT& circuit_;
    const DIMSET& dims_;
    const SPECDAT& spec_;
    const SchematicTextMetrics& metrics_;
    Shown shown_;
    std::vector<SchematicText> header_;
    std::vector<RowItem> items_;
    std::vector<Bracket> brackets_;
    int network_ = 1;
    int row_ = 0;
    int column_ = 1;
    int stagger_ = 2;
};

} // namespace

int SchematicSheetWidth(const CIRCUIT& circuit)
{
    const int n = std::clamp<int>(circuit.BranchCount, 0, MaxBranches);
    int columns = n;
    if (circuit.NetworkCount != 1) {
        // The longest run between separators; the last run ends with the list.
        int longest = 0;
        int run = 0;
        for (int i = 1; i <= n; ++i) {
            const int32_t kind = circuit.Branch[i].Kind;
            if (kind == BranchKind::NetSeparator || kind == BranchKind::MuxJunction) {
                longest = std::max(longest, run);
                run = 0;
            } else {
                ++run;
            }
        }
        columns = std::max(longest, run);
    }
    return std::max(SchematicMinWidth, SchematicColumnPitch * columns + 188);
}

int SchematicSheetHeight(const CIRCUIT& circuit)
{
    const int networks = std::clamp<int>(circuit.NetworkCount, 1, MaxNetworks);
    return SchematicRowPitch * networks + 220;
}

int BranchPicture(int32_t kind, int32_t series)
{
    const bool isSeries = series != 0;
    switch (kind) {
    case BranchKind::R: return isSeries ? 13 : 24;
    case BranchKind::C: return isSeries ? 8 : 18;
    case BranchKind::L: return isSeries ? 10 : 21;
    case BranchKind::PLC: return isSeries ? 12 : 23;
    case BranchKind::SLC: return isSeries ? 14 : 25;
    case BranchKind::TLine: return 15;
    case BranchKind::ShortStub: return isSeries ? 17 : 27;
    case BranchKind::OpenStub: return isSeries ? 16 : 26;
    case BranchKind::TLineC: return 29;
    case BranchKind::Xformer: return 28;
    case BranchKind::AllPass1: return 1;
    case BranchKind::AllPass2Lo: return 3;
    case BranchKind::AllPass2Hi: return AllPassLeftPicture;
    case BranchKind::AmpSeries: return 7;
    case BranchKind::AmpShunt: return 6;
    case BranchKind::AmpCombo: return 0;
    case BranchKind::CLC: return 9;
    case BranchKind::LCL: return 20;
    case BranchKind::CLL: return 11;
    case BranchKind::CCL: return 22;
    case BranchKind::NotchStub: return 19;
    case BranchKind::CoupledLines: return 5;
    case BranchKind::StubLineStub: return 5;
    case BranchKind::StubTriple: return 4;
    case BranchKind::InverterPi: return 30;
    case BranchKind::InverterTee: return 31;
    default: return ThroughWirePicture;
    }
}

std::vector<std::string> BranchLabels(const BranchRecord& b, const CIRCUIT& circuit, const DIMSET& dims,
                                      const SPECDAT& spec)
{
    const Shown s{dims};
    const std::string capUnit = FieldText(dims.CapacitanceUnit);
    const std::string indUnit = FieldText(dims.InductanceUnit);
    std::vector<std::string> labels;
    switch (b.Kind) {
    case BranchKind::R: labels = {s.Z(b.Value1)}; break;
    case BranchKind::C: labels = {s.C(b.Value1)}; break;
    case BranchKind::L: labels = {s.L(b.Value1)}; break;
    case BranchKind::PLC:
    case BranchKind::SLC: labels = {s.L(b.Value2), s.C(b.Value1), Resonance(s, b.Value1, b.Value2)}; break;
    case BranchKind::TLine:
    case BranchKind::OpenStub: labels = {s.Z(b.Value1), Shown::Degrees(b.Value2)}; break;
    case BranchKind::ShortStub:
        labels = {s.Z(b.Value1), Shown::Degrees(b.Value2),
                  spec.DesignType == CeramicBandPassType ? CeramicStubLength(s, b.Value2, circuit, spec) : std::string()};
        break;
    case BranchKind::TLineC: labels = {s.Z(b.Value1), Shown::Degrees(b.Value3), s.C(b.Value2)}; break;
    case BranchKind::Xformer: labels = {FormatText("%s Turns Ratio ", Value(b.Value1, 6, 8).c_str())}; break;
    case BranchKind::AllPass1: labels = {s.L(b.Value2), s.C(b.Value1)}; break;
    case BranchKind::AllPass2Lo: labels = {s.C(b.Value1), s.L(b.Value2), s.L(b.Value4), s.C(b.Value3)}; break;
    case BranchKind::AllPass2Hi:
        labels = {FormatText("%s %s", Value(s.Inductance(b.Value2), 4, 8).c_str(), indUnit.c_str()),
                  FormatText("%s %s", Value(s.Capacitance(b.Value1), 4, 8).c_str(), capUnit.c_str()),
                  FormatText("%s %s, %s %s", Value(s.Capacitance(b.Value3), 4, 8).c_str(), capUnit.c_str(), Value(s.Capacitance(b.Value3), 6, 8).c_str(), capUnit.c_str()),
                  FormatText("%s %s", Value(s.Inductance(b.Value4), 4, 8).c_str(), indUnit.c_str())};
        break;
    case BranchKind::AmpSeries:
    case BranchKind::AmpShunt: labels = {s.Z(b.Value3), s.C(b.Value1), s.L(b.Value2)}; break;
    case BranchKind::AmpCombo:
        labels = {FormatText("%s %s %s %s", Value(s.Capacitance(b.Value1), 6, 8).c_str(), capUnit.c_str(), Value(s.Inductance(b.Value2), 3, 3).c_str(), indUnit.c_str()),
                  s.Z(b.Value3), s.Z(b.Value7), s.Z(b.Value6),
                  FormatText("%s %s %s %s", Value(s.Inductance(b.Value5), 6, 8).c_str(), indUnit.c_str(), Value(s.Capacitance(b.Value4), 3, 4).c_str(), capUnit.c_str())};
        break;
    case BranchKind::CLC:
    case BranchKind::CLL: labels = {s.C(b.Value2), b.Kind == BranchKind::CLC ? s.C(b.Value1) : s.L(b.Value1), s.L(b.Value3)}; break;
    case BranchKind::LCL: labels = {s.L(b.Value1), s.C(b.Value2), s.L(b.Value3)}; break;
    case BranchKind::CCL: labels = {s.C(b.Value1), s.C(b.Value2), s.L(b.Value3)}; break;
    case BranchKind::NotchStub: labels = {s.C(b.Value1), s.C(b.Value2), s.Z(b.Value3), Shown::Degrees(b.Value4)}; break;
    case BranchKind::CoupledLines:
        labels = {FormatText("zoe %s %s", Value(s.Impedance(b.Value1), 6, 8).c_str(), FieldText(dims.ImpedanceUnit).c_str()),
                  FormatText("zoo %s %s", Value(s.Impedance(b.Value2), 6, 8).c_str(), FieldText(dims.ImpedanceUnit).c_str()),
                  Shown::Degrees(b.Value4)};
        break;
    case BranchKind::StubLineStub:
        labels = {FormatText("z1 %s %s", Value(s.Impedance(b.Value1), 6, 8).c_str(), FieldText(dims.ImpedanceUnit).c_str()),
                  FormatText("z12 %s %s", Value(s.Impedance(b.Value2), 6, 8).c_str(), FieldText(dims.ImpedanceUnit).c_str()),
                  FormatText("z2 %s %s", Value(s.Impedance(b.Value3), 6, 8).c_str(), FieldText(dims.ImpedanceUnit).c_str()),
                  Shown::Degrees(b.Value4)};
        break;
    case BranchKind::StubTriple: labels = {s.Z(b.Value3), Shown::Degrees(b.Value4)}; break; // the analysed stub
    case BranchKind::InverterPi:
    case BranchKind::InverterTee: labels = {InverterImpedance(s, b.Value1, spec)}; break;
    default: break; // no labels of its own
    }
    labels.resize(LabelCount);
    return labels;
}

std::string_view DrawnSchematicText(const SchematicText& text)
{
    std::string_view s = text.text;
    if (!text.centred)
        return s;
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

SchematicBox SchematicTextBox(const SchematicText& text, const SchematicTextMetrics& metrics)
{
    const int w = metrics.width ? metrics.width(DrawnSchematicText(text)) : 0;
    const int left = text.centred ? text.x - w / 2 : text.x;
    return {left, text.y - metrics.ascent, left + w, text.y + metrics.descent};
}

SchematicSheet LayoutSchematic(const CIRCUIT& circuit, const DIMSET& dims, const SPECDAT& spec,
                               const SchematicTextMetrics& metrics)
{
    return Layout(circuit, dims, spec, metrics).Run();
}

} // namespace corvane
