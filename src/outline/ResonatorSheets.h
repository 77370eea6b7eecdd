#pragma once
// Sheets of a single resonator: the coaxial ceramic resonator and the dielectric puck.

#include "outline/OutlineSheet.h"

namespace corvane {

// Where the coaxial resonator's three views (left end, side, right end) sit on the
// sheet at a scale, in sheet units; the tab sizes where the resonator size has them.
struct CoaxSheetGeometry {
    int W = 0;  // side of the square section
    int L = 0;  // length
    int X0 = 0; // left end view
    int X1 = 0; // side view
    int X2 = 0; // right end view
    int Yc = 0; // centre line of the views
    bool tabSized = false;     // the size has tab sizes; otherwise no tab is drawn
    bool smallTabShape = false; // 2, 3 or 4 mm exactly: the short tab outline
    int TA = 0, TB = 0, TC = 0, G = 0;
};
CoaxSheetGeometry ComputeCoaxSheetGeometry(double scale);

// The puck's top and side views at a scale, in sheet units.
struct PuckSheetGeometry {
    int D = 0;  // diameter
    int H = 0;  // height
    int h = 0;  // hole diameter
    int X0 = 0; // top view
    int XS = 0; // side view
    int Yc = 0;
};
PuckSheetGeometry ComputePuckSheetGeometry(double scale);

void DrawCoaxResonatorSheet(OutlineSheet& sheet, OutlineCanvas& canvas);
void DrawPuckResonatorSheet(OutlineSheet& sheet, OutlineCanvas& canvas);

} // namespace corvane
