#pragma once
// The four connector views drawn on the connectorized and cavity packages: SMA, N,
// BNC and TNC, each as a side view sticking out of a package wall or end-on.

#include <QPoint>
#include <vector>

#include "outline/OutlineSheet.h"

namespace corvane {

// Connector codes as the design stores them.
enum class ConnectorKind { Sma = 0, N = 1, Bnc = 2, Tnc = 3 };

// View codes: side views point towards smaller x (left) or larger x (right); view 2
// is drawn as a right-pointing side view.
inline constexpr int ConnectorSideLeft = 0;
inline constexpr int ConnectorSideRight = 1;
inline constexpr int ConnectorFront = 3;

// What a shape of a connector view is, so the geometry can be checked part by part.
enum class ConnectorPart { Flange, Body, Cone, Stud, HoleMark, Thread, EndPiece, Hole, Face };
enum class ConnectorShapeKind { Rectangle, RoundRect, Ellipse, Line, Polyline, Arc };

// One shape in sheet units. Rectangle, RoundRect and Ellipse: two corners. Line and
// Polyline: their points. Arc: two box corners, the start and the end ray points.
struct ConnectorShape {
    ConnectorPart part;
    ConnectorShapeKind kind;
    std::vector<QPoint> points;
    int corner = 0; // RoundRect: width and height of the corner ellipse
};

// Truncation toward zero of a sheet coordinate, held inside int for any typed scale
// (NaN gives 0).
int ClampedSheetUnits(double value);

// The shapes of one view in drawing order; empty when the view draws nothing.
std::vector<ConnectorShape> ComputeConnectorView(ConnectorKind kind, double scale, int x, int y, int flangeSize,
                                                 int view);

// The box the view covers on the sheet; empty when it draws nothing.
QRect ConnectorViewBox(ConnectorKind kind, double scale, int x, int y, int flangeSize, int view);

// A dimension beyond a wall that carries a right-pointing side connector (code
// connectorType, axis at axisY): its x at least `least` beyond the wall and 150 past
// the connector, and where a line along the view's lower edge `edgeY` may start
// without crossing a connector that reaches below it.
struct ClearOfConnector {
    double dimensionX = 0.0;
    double lineStart = 0.0;
};
ClearOfConnector BeyondRightConnector(int connectorType, double scale, double wallX, double axisY, int flangeSize,
                                      double edgeY, double least);

// (x, y): for a side view the point where the flange meets the wall, on the connector
// axis; for the front view the connector centre. flangeSize in mils at 1:1.
void DrawConnectorView1(OutlineSheet& sheet, OutlineCanvas& canvas, int x, int y, int flangeSize, int view);
void DrawConnectorView2(OutlineSheet& sheet, OutlineCanvas& canvas, int x, int y, int flangeSize, int view);
void DrawConnectorView3(OutlineSheet& sheet, OutlineCanvas& canvas, int x, int y, int flangeSize, int view);
void DrawConnectorView4(OutlineSheet& sheet, OutlineCanvas& canvas, int x, int y, int flangeSize, int view);

} // namespace corvane
