#pragma once
// Connectorized packages: miniature, standard and low-loss boxes with a coaxial
// connector at each end, drawn as top, end and bottom views, with their size class.

#include <string>

#include "outline/OutlineSheet.h"

namespace corvane {

struct CIRCUIT;
struct SPECDAT;

enum class ConnectorizedPackage { Miniature, Standard, LowLoss };

// The box of a design in one package, in inches; worked out again at every paint.
struct ConnectorizedGeometry {
    bool sized = false;      // false: a ceramic design without a resonator length yet
    bool ceramic = false;
    int elementCount = 0;    // N of the LC designs
    double width = 0.0;      // W: across the top, bottom and end views
    double length = 0.0;     // L: between the connector flanges
    double height = 0.0;     // T: across the end view
    int flangeSize = 0;      // flange drawn, mils at 1:1
    int sizeClass = 0;
    int connectorType = 0;   // connector drawn: the chosen one, or SMA when it does not fit
    bool connectorTooLarge = false;
};

// Mounting holes of the bottom view, sheet units.
struct ConnectorizedHoles {
    int insetX = 0;       // from the ends
    int insetY = 0;       // from the sides; half the width when one row sits on the axis
    int diameter = 0;
    bool fourHoles = false;
    std::string callout;
};

// Where the views go on the sheet at a scale.
struct ConnectorizedLayout {
    double lengthUnits = 0.0; // Ls, Ws, Ts: the box in sheet units
    double widthUnits = 0.0;
    double heightUnits = 0.0;
    int left = 0;             // x0: left edge of the top and bottom views
    int endViewLeft = 0;      // xE
    int bottomViewTop = 0;    // yB; the top and end views start at y 1500
    ConnectorizedHoles holes;
};

inline constexpr int ConnectorizedTopY = 1500;

ConnectorizedGeometry ComputeConnectorizedGeometry(ConnectorizedPackage package, const SPECDAT& spec,
                                                   const CIRCUIT& circuit);
ConnectorizedLayout ComputeConnectorizedLayout(const ConnectorizedGeometry& geometry, double scale);

void DrawLcMiniConnectorized(OutlineSheet& sheet, OutlineCanvas& canvas);
void DrawStdConnectorized(OutlineSheet& sheet, OutlineCanvas& canvas);
void DrawLcLowLossConnectorized(OutlineSheet& sheet, OutlineCanvas& canvas);

} // namespace corvane
