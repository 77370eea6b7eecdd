#pragma once
// What the outline sheet shows for the current design: the package drawing of its
// construction group, or a single-resonator sheet, then the part number and title;
// and the package choice rules the package dialog applies.

#include <optional>
#include <string>
#include <vector>

#include "outline/OutlineSheet.h"

namespace corvane {

// Frame and drawing of one paint: mapping, frame, then the design's outline.
void DrawMechOutline(OutlineSheet& sheet, QPainter& painter, const QRect& rect);

void DrawOutlineForDesign(OutlineSheet& sheet, OutlineCanvas& canvas);
void DrawCeramicPackage(OutlineSheet& sheet, OutlineCanvas& canvas);
void DrawLcPackage(OutlineSheet& sheet, OutlineCanvas& canvas);

// The unloaded-Q and element-Q estimate the sheet and its part number read. Run by
// the commands that open or re-choose an outline, never by a paint: a paint changes
// no design data and asks nothing (an unknown material is asked about here). An LC
// design first stores the height of its drawn package as the ground-plane spacing,
// from which its inductor and line Q's are estimated.
bool RefreshOutlineEstimates();
// Height (in) of the package the sheet draws for an LC design in its stored package;
// nullopt where that drawing sizes none.
std::optional<double> LcPackageHeight();

// Starting scale of the puck (35) and coaxial resonator (36) sheets; other design
// types leave the scale as it is.
void ComputeResonatorSheetScale(OutlineSheet& sheet);

// Construction group of a design type as the package dialog sees it. Cavity types
// without a drawing are listed like cavities but refused at OK.
enum class PackageGroup { None, Cavity, CavityRefused, Lc, Ceramic };
PackageGroup PackageGroupOf(int32_t designType);

// The package list of a group and the item that stands for `packageType`.
struct PackageList {
    std::vector<std::string> items;
    int selected = -1;
};
PackageList PackageListFor(PackageGroup group, int32_t packageType);
// Package code of a list item of a group; nullopt where the group stores none.
std::optional<int32_t> PackageOfItem(PackageGroup group, int item);

// The chosen package and connector, checked before anything is stored.
struct PackageChoice {
    int32_t designType = 0;
    int32_t packageType = 0;
    int32_t connectorType = 0;
};
// The first reason the factory refuses the choice, from the current design's data;
// nullopt when the choice is accepted.
std::optional<std::string> PackageChoiceRefusal(const PackageChoice& choice);

inline constexpr const char* RefusedDesignText = "Auto-Outline not available for this design\nConsult Factory";
inline constexpr const char* OddFoldText = "Only even number of resonators can be folded";
inline constexpr const char* OutlineNotCompletedText = "Outline for this design is not completed, Contact Factory";

} // namespace corvane
