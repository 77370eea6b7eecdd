#pragma once
// LC open-frame packages: surface-mount (castellated board edge) and thru-hole (pins).

#include <cstdint>
#include <string_view>

#include "outline/OutlineSheet.h"

namespace corvane {

// LC elements of the current design: inductors and LC pairs count one, the
// three-element LC branches two; design types 14 and 28 count their resonators + 1.
int LcElementCount();

enum class LcOpenFrameKind { SurfaceMount, ThruHole };

// The package of one drawing, computed from the design without touching it.
struct LcOpenFrameGeometry {
    std::string_view notice; // not empty: nothing can be drawn, show this instead
    int elementCount = 0;
    double length = 0.0; // L, inches
    double width = 0.0;  // W, inches, across the package as seen from above
    double height = 0.0; // H, inches, above the mounting face
    double castellationInset = 0.0; // m, surface-mount
    double pinDiameter = 0.0;       // d, thru-hole
    double pinLength = 0.0;         // p, thru-hole
    double pinInset = 0.0;          // e, thru-hole
    int32_t sizeClass = 0;          // what the part number carries for this package
    bool longPackage = false;       // longer than 0.5 in: more castellations or pins
    double scale = UnfittedScale;
    // Sheet layout at `scale`.
    int x0 = 0;
    int xE = 0;
    int y0 = 1500;
    int yB = 0;
};

// Fits the scale when the sheet's scale is unfitted. Reads the design blocks only.
LcOpenFrameGeometry ComputeLcOpenFrameGeometry(LcOpenFrameKind kind, const OutlineSheet& sheet);

// Draw the top, end and bottom views; write the sheet's SizeClass and Scale only.
void DrawLcOpenSmt(OutlineSheet& sheet, OutlineCanvas& canvas);
void DrawLcOpenThruHole(OutlineSheet& sheet, OutlineCanvas& canvas);

} // namespace corvane
