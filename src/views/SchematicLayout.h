#pragma once
// Layout of the schematic sheet: where each element picture and each line of text of
// the current circuit stands, in sheet pixels. Pure computation over the blocks; the
// window and the printer render the result.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "design/Blocks.h"

namespace corvane {

// Geometry of the sheet, in pixels.
inline constexpr int SchematicColumnPitch = 64;
inline constexpr int SchematicLeftOrigin = 20;
inline constexpr int SchematicFirstRowTop = 85;
inline constexpr int SchematicRowPitch = 170;
inline constexpr int SchematicLabelDrop = 80;   // label base below the row top
inline constexpr int SchematicLinePitch = 15;
inline constexpr int SchematicMinWidth = 600;
inline constexpr int SchematicBracketRise = 40; // cross-coupling pictures above the row
// The maker's logo in the sheet's lower right corner keeps its ink within this many
// pixels of the right and the bottom edge.
inline constexpr int SchematicLogoWidth = 225;
inline constexpr int SchematicLogoHeight = 145;

// Picture indices of the element artwork; 0..36 are the element pictures, the last
// is a plain through wire for kinds that have no picture of their own.
inline constexpr int PortPicture = 24;
inline constexpr int AllPassLeftPicture = 35;
inline constexpr int AllPassRightPicture = 36;
inline constexpr int BracketLeftPicture = 32;
inline constexpr int BracketMiddlePicture = 33;
inline constexpr int BracketRightPicture = 34;
inline constexpr int ThroughWirePicture = 37;
inline constexpr int SchematicPictureCount = 38;

struct SchematicPicture {
    int index;
    int x; // top-left corner
    int y;
    int lead = 0; // a cross-coupling bracket's end: its lead reaches this much further down
};

struct SchematicText {
    int x;
    int y; // baseline
    std::string text;
    bool centred; // centred on x, else starting at x
};

struct SchematicSheet {
    int width = 0;
    int height = 0;
    std::vector<SchematicPicture> pictures;
    std::vector<SchematicText> texts;
};

// What the layout needs to know of the sheet font: the width of a text as drawn and
// the font's extent above and below the baseline, in sheet pixels.
struct SchematicTextMetrics {
    std::function<int(std::string_view)> width;
    int ascent = 0;
    int descent = 0;
};

// A text as the sheet draws it: the padding of its number formats trimmed off.
std::string_view DrawnSchematicText(const SchematicText& text);

// Box of a text on the sheet (left, top, right, bottom) under the metrics.
struct SchematicBox {
    int left, top, right, bottom;
    bool Intersects(const SchematicBox& other) const
    {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};
SchematicBox SchematicTextBox(const SchematicText& text, const SchematicTextMetrics& metrics);

// Least sheet size of a circuit: 64 pixels a column, 170 a row; the layout widens
// columns and rows where the texts need more.
int SchematicSheetWidth(const CIRCUIT& circuit);
int SchematicSheetHeight(const CIRCUIT& circuit);

// Column geometry: left edge and text centre of column c.
constexpr int ColumnLeft(int column) { return SchematicLeftOrigin + SchematicColumnPitch * column; }
constexpr int ColumnCentre(int column) { return ColumnLeft(column) + SchematicColumnPitch / 2; }

// Picture of a branch kind with its series flag; ThroughWirePicture for a kind without
// one. Kinds 13, 51, 52 and 53 are placed by the layout itself.
int BranchPicture(int32_t kind, int32_t series);

// The up to five labels written under a branch's picture (empty ones are not drawn).
std::vector<std::string> BranchLabels(const BranchRecord& branch, const CIRCUIT& circuit, const DIMSET& dims,
                                      const SPECDAT& spec);

// The whole sheet of the circuit: header, rows, terminations and labels. Columns stand
// at the 64-pixel pitch and rows at 170 pixels where the texts fit; a column (or row)
// moves over just as far as keeps every text clear of its neighbours and of the
// sheet's edge. Cross-coupling brackets whose columns overlap stand on levels of their
// own above the row, each with its labels on its line.
SchematicSheet LayoutSchematic(const CIRCUIT& circuit, const DIMSET& dims, const SPECDAT& spec,
                               const SchematicTextMetrics& metrics);

} // namespace corvane
