#pragma once
// Package drawing of the TEM cavity filters (in-line and folded): the housing sized
// from the applied rod dimensions, with tuning screws, connectors and mounting holes.

#include <cstdint>
#include <string_view>
#include <vector>

#include "outline/OutlineSheet.h"

namespace corvane {

inline constexpr std::string_view CavitySpacingsMissingNotice = "Calculate Spacings first at Utilites->TEM Dimensions";
inline constexpr std::string_view ConnectorTooLargeNotice = ConnectorSwitchNote;
inline constexpr std::string_view DrawingTooLargeNotice = "The drawing does not fit the sheet at this scale";

// Sides of a view that carry a rod's tuning screw.
struct ScrewEdges {
    bool upper = false;
    bool lower = false;
};

// Tapped mounting holes in the housing's bottom, chosen by its height.
struct CavityMountingHoles {
    double insetX = 0.0;   // hole centre from the end walls, inches
    double insetY = 0.0;   // hole centre from the long edges, inches
    double diameter = 0.0; // thread diameter, inches
    int count = 0;         // 2 on the centre line, or 4
    std::string_view callout;
};

// Everything the drawing needs, computed from the design without touching it.
struct CavityPackageGeometry {
    std::string_view notice; // not empty: nothing can be drawn, show this instead
    bool folded = false;
    int rodsPerRow = 0;
    double length = 0.0;        // L, inches, along the rod row
    double height = 0.0;        // H, inches, along the rods
    double width = 0.0;         // W, inches, across the ground planes
    double screwDiameter = 0.0; // t, inches
    int32_t sizeClass = 0;
    int flangeSize = 0;         // mils at 1:1
    int32_t connector = 0;      // the connector drawn: the chosen one, or SMA when it does not fit
    bool connectorSwitched = false;
    double scale = UnfittedScale;
    CavityMountingHoles holes;
    // Sheet layout at `scale`.
    int x0 = 0;            // left edge of the top and bottom views
    int xE = 0;            // left edge of the end view
    int y0 = 1500;         // top of the top and end views
    int yB = 0;            // top of the bottom view
    std::vector<int> rodX; // rod centres from x0, sheet units, one row
    std::vector<ScrewEdges> screws; // per rod of the row, top view
};

// Sizes the housing of the current cavity design from TEMDAT and SPECDAT; fits the
// scale when the sheet's scale is unfitted. Reads the blocks only.
CavityPackageGeometry ComputeCavityPackageGeometry(const OutlineSheet& sheet);

// Draws the top, end and bottom views; writes the sheet's SizeClass and Scale only.
void DrawCavityPackage(OutlineSheet& sheet, OutlineCanvas& canvas);

} // namespace corvane
