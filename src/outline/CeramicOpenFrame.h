#pragma once
// Ceramic open-frame packages: surface-mount and thru-hole drawings, the package
// sizes they are drawn from, and the small drawing kit the sealed packages share.

#include <QColor>
#include <QPointF>
#include <string>
#include <string_view>
#include <vector>

#include "outline/OutlineSheet.h"

namespace corvane {

struct SPECDAT;

// Longest row of resonators an outline is drawn for; larger counts only come from a
// damaged file and would stall the drawing loops.
inline constexpr int MaxOutlineResonators = 24;

// Why a ceramic package cannot be sized from the design; null when it can.
using SizingProblem = const char*;

// Surface-mount board carrying touching resonators under a label. Lengths in inches.
struct CeramicSmtGeometry {
    SizingProblem problem = nullptr;
    int resonators = 0;        // N, drawn
    int places = 0;            // N', N + 1 for design type 38
    bool extraPlace = false;   // design type 38: a white field beside the row
    bool tenCastellations = false; // N x size above 12 mm
    double width = 0;          // s, resonator cross-section
    double length = 0;         // resonator length, 86 degrees in the dielectric
    double margin = 0.0375;    // m, board end beyond the row
    double packageLength = 0;  // L
    double rowLength = 0;      // A, the N drawn resonators
    double packageWidth = 0;   // W
    double boardThickness = 0; // t
    double heightText = 0;     // overall height shown in the end view
    double fitHeight = 0, fitLength = 0, fitWidth = 0;
};

// Thru-hole base with the resonators standing on it, two rows of leads and two pins.
struct CeramicThruHoleGeometry {
    SizingProblem problem = nullptr;
    int resonators = 0;        // N
    double sizeMm = 0;
    double width = 0;          // s
    double length = 0;         // quarter wave in the dielectric plus 0.04
    double gap = 0.003;        // g
    double pitch = 0;          // s + g
    double packageLength = 0;  // L = N (s + g)
    double bodyWidth = 0;      // Wb, bottom view
    double leadWidth = 0;      // a
    double leadLength = 0;     // b
    double pinWidth = 0;       // p
    double pinLabel = 0;       // the catalogue's pin size shown beside it
    int pinTextOffset = 0;     // sheet units below the pin dimension
    double holeRadius = 0;     // bottom-view resonator hole
    int leadCount = 0;         // 2N + 2
    int innerPitchCount = 0;   // 2N - 4 pitches between inner leads, never below 0
    double fitHeight = 0, fitLength = 0, fitWidth = 0;
};

CeramicSmtGeometry ComputeCeramicSmtGeometry(const SPECDAT& spec, double refFrequency);
CeramicThruHoleGeometry ComputeCeramicThruHoleGeometry(const SPECDAT& spec, double refFrequency);

// Resonator cross-section (inches) of a size in mm, the resonator count, and its
// length at fraction x 360 degrees in |er| at fr; a problem when they cannot be had.
SizingProblem CheckCeramicResonators(const SPECDAT& spec, double refFrequency);
double CeramicResonatorLength(const SPECDAT& spec, double refFrequency, double degrees);

// Where the views of a package drawing go: the first view and the bottom view start
// at x0, the end view at xE; the first row at y0, the bottom view at yB. Extents in
// inches: length and width side by side, height of the first row.
struct PackageViewLayout {
    int x0 = 0, xE = 0, y0 = 0, yB = 0;
};
PackageViewLayout LayOutPackageViews(double scale, double length, double width, double height, int y0);

// Package lengths (inches) drawn at the sheet's scale, each coordinate truncated
// toward zero on its own; dimension texts in the display length unit. Holds the
// canvas transparent while it lives and leaves a white brush.
class PackageSketch {
public:
    PackageSketch(OutlineCanvas& canvas, double scale, double lengthFactor);
    ~PackageSketch();
    PackageSketch(const PackageSketch&) = delete;
    PackageSketch& operator=(const PackageSketch&) = delete;

    OutlineCanvas& Canvas() { return canvas_; }
    double In(double inches) const { return inches * unitsPerInch_; }
    void Colours(const QColor& pen, const QColor& brush);
    void Pen(const QColor& pen);
    void Brush(const QColor& brush);
    void Rect(double x1, double y1, double x2, double y2);
    void RoundRect(double x1, double y1, double x2, double y2, double cornerWidth, double cornerHeight);
    void Disc(double x, double y, double radius);
    void Ellipse(double x1, double y1, double x2, double y2);
    void Line(double x1, double y1, double x2, double y2);
    void Polyline(const std::vector<QPointF>& points);
    void Dim(double x1, double y1, double x2, double y2, int arrowStyle, int direction);
    void Arrow(double tipX, double tipY, double tailX, double tailY);
    // Half of the circle round (x, y) that lies on the board side given.
    enum class Edge { Left, Right, Top, Bottom };
    void HalfCircle(double x, double y, double radius, Edge edge);
    void Text(double x, double y, SheetTextAlign align, std::string_view text);
    // A part length in inches shown in the display unit with a printf format.
    std::string Length(const char* format, double inches) const;
    std::string Length(const char* format, double inches, int count) const;

    static const QColor Black, White, Grey, Silver;

private:
    OutlineCanvas& canvas_;
    double unitsPerInch_;
    double lengthFactor_;
    bool wasTransparent_;
};

// Sheet coordinate of a floating-point position, truncated toward zero and kept
// inside the int range whatever scale the user typed.
int SheetCoordinate(double value);

void DrawCeramicOpenSmt(OutlineSheet& sheet, OutlineCanvas& canvas);
void DrawCeramicOpenThruHole(OutlineSheet& sheet, OutlineCanvas& canvas);

} // namespace corvane
