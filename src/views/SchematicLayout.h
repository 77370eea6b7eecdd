#pragma once
// Layout of the schematic sheet: where each element picture and each line of text of
// the current circuit stands, in sheet pixels. Pure computation over the blocks; the
// window and the printer render the result.

#include <string>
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

// Sheet size of a circuit.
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

// The whole sheet of the circuit: header, rows, terminations and labels.
SchematicSheet LayoutSchematic(const CIRCUIT& circuit, const DIMSET& dims, const SPECDAT& spec);

} // namespace corvane
