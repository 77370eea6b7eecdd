/*
 * Works out the outline of a box with a connector at both ends and draws it as three views. Sizes
 * are first found in inches, from frequency tables for LC designs or from the resonator length for
 * ceramic designs in the standard box. The connector is then fitted to the flange that sizing
 * chose, and a scale is fitted to the sheet if it has none. A layout turns the inches into sheet
 * units, and the drawing class reads both. The order matters, since the connector choice reads the
 * flange and height, and the layout reads the scale.
 */
#include "outline/ConnectorizedPackage.h"
#include "outline/SealedPackage.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "design/Blocks.h"
#include "design/TextFormat.h"
#include "outline/ConnectorViews.h"

namespace corvane {

namespace {

constexpr double InchPerMm = 0.03937007874015748;
constexpr int SmaConnector = 0;

// One row of a size table: the box for a frequency range.
struct SizeRow {
    double width;
    double wideWidth;  // the wide-band designs 14 and 28
    double perElement; // length per counted element
    double height;
    int flangeSize;
    int sizeClass;
};

bool IsCeramicType(int32_t type)
{
    return type == 16 || type == 30 || type == 38;
}

// 200 MHz goes with the higher frequencies.
SizeRow MiniatureRow(double f0)
{
    if (f0 >= 200e6)
        return {0.625, 0.625, 0.15, 0.25, 225, 3};
    return {0.375, 0.5, 0.25, 0.375, 375, 4};
}

// 200 MHz goes with the higher frequencies, 500 MHz and 1 GHz with the lower.
SizeRow StandardRow(double f0)
{
    if (f0 < 200e6)
        return {0.75, 1.0, 0.3, 0.75, 688, 7};
    if (f0 <= 500e6)
        return {0.625, 0.75, 0.25, 0.625, 500, 6};
    if (f0 <= 1e9)
        return {0.5, 0.625, 0.2, 0.5, 500, 5};
    return {0.375, 0.5, 0.15, 0.375, 375, 4};
}

// Every boundary goes with the higher frequencies.
SizeRow LowLossRow(double f0)
{
    if (f0 < 100e6)
        return {1.25, 1.75, 0.625, 1.25, 500, 9};
    if (f0 < 200e6)
        return {1.0, 1.5, 0.625, 1.0, 500, 8};
    if (f0 < 500e6)
        return {0.75, 1.0, 0.5, 0.75, 500, 7};
    if (f0 < 1e9)
        return {0.625, 0.75, 0.375, 0.625, 500, 6};
    return {0.5, 0.625, 0.25, 0.5, 375, 5};
}

void SizeLcBox(ConnectorizedPackage package, const SPECDAT& spec, const CIRCUIT& circuit,
               ConnectorizedGeometry& box)
{
    const double f0 = spec.CenterFrequency;
    const SizeRow row = package == ConnectorizedPackage::Miniature ? MiniatureRow(f0)
                        : package == ConnectorizedPackage::Standard ? StandardRow(f0)
                                                                    : LowLossRow(f0);
    const bool wide = CountsResonators(spec.DesignType);
    box.elementCount = CountLcPackageElements(spec, circuit);
    box.width = wide ? row.wideWidth : row.width;
    box.length = row.perElement * box.elementCount + 0.25;
    box.height = row.height;
    box.flangeSize = row.flangeSize;
    box.sizeClass = row.sizeClass;
    box.sized = true;
}

// Box width: the resonator length plus 0.5 inch, raised to the next standard width.
double RaiseToStandardWidth(double width)
{
    // Finds the step whose interval holds the width: 0.97 lies between 0.75 and 1.0 and gives 1.0,
    // and a width equal to a step stays on it. Widths up to 0.5 or above 3.0 match no interval and
    // are returned unchanged.
    constexpr std::array<double, 8> steps{0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 2.5, 3.0};
    for (size_t i = 1; i < steps.size(); ++i)
        if (width > steps[i - 1] && width <= steps[i])
            return steps[i];
    return width;
}

// Leaves box.sized false when the reference frequency or the dielectric constant cannot be used,
// which makes DrawConnectorized show a notice instead of a box.
void SizeCeramicBox(const SPECDAT& spec, const CIRCUIT& circuit, ConnectorizedGeometry& box)
{
    box.ceramic = true;
    const double er = std::fabs(spec.CeramicEr);
    const double f = circuit.RefFrequency;
    // Without a synthesised circuit there is no resonator length to size the box by.
    if (!(f > 0.0) || !(er > 0.0) || !std::isfinite(f) || !std::isfinite(er))
        return;
    // 86 electrical degrees in the dielectric, in inches.
    const double resonatorLength = (299792458.0 / f) * 0.2388888888888889 / std::sqrt(er) * 39.37007874015748;
    const int n = spec.OutlineResonators;
    const double s = spec.CeramicSizeMm * InchPerMm;
    const int stacked = spec.DesignType == 38 ? n + 1 : n;
    // At 1 GHz with a dielectric constant of 36 the resonator is about 0.470 inch long, so 0.970
    // is raised to a 1.0 inch box.
    box.width = RaiseToStandardWidth(resonatorLength + 0.5);
    // Four resonators of 6 mm (0.2362 inch) give 4 * 0.2362 + 3 * 0.003 + 0.4, about 1.354 inches.
    // Design type 38 adds one more resonator size but still counts n - 1 of the 0.003 terms.
    box.length = stacked * s + (n - 1) * 0.003 + 0.4;
    const double bare = s + 0.12 + (spec.DesignType == 30 ? 0.06 : 0.0);
    struct HeightStep {
        double below;
        double height;
        int flangeSize;
        int sizeClass;
    };
    // Rows must stay in rising order of `below`, because the first one above the bare height wins.
    // For a 6 mm resonator the bare height is 0.356, which gives 0.375 with a 375 mil flange;
    // design type 30 adds 0.06, and 0.416 moves to the 0.5 inch row.
    constexpr std::array<HeightStep, 5> steps{{{0.375, 0.375, 375, 4},
                                               {0.475, 0.5, 500, 5},
                                               {0.575, 0.625, 500, 6},
                                               {0.75, 0.75, 500, 7},
                                               {HUGE_VAL, 1.0, 500, 8}}};
    // The search stops short of the last row, so finding nothing returns that row, and the
    // dereference is valid even when the bare height is NaN.
    const HeightStep& step = *std::find_if(steps.begin(), steps.end() - 1,
                                           [bare](const HeightStep& h) { return bare < h.below; });
    box.height = step.height;
    box.flangeSize = step.flangeSize;
    box.sizeClass = step.sizeClass;
    box.sized = std::isfinite(box.width) && std::isfinite(box.length) && std::isfinite(box.height);
}

// A flange below 500 mils carries only SMA. The stored choice stays as it is: the
// drawing shows SMA and says so on the sheet.
void FitConnector(ConnectorizedPackage package, int32_t chosen, ConnectorizedGeometry& box)
{
    // The fallback to SMA comes before the flange changes below, since those depend on the
    // connector that is really drawn.
    box.connectorType = chosen;
    if (box.flangeSize < 500 && chosen != SmaConnector) {
        box.connectorType = SmaConnector;
        box.connectorTooLarge = true;
    }
    // Concerns standard boxes below 200 MHz, whose row asks for 688 mils: with SMA the flange is
    // drawn at 500, with another connector it stays 688.
    if (package == ConnectorizedPackage::Standard && box.connectorType == SmaConnector && box.flangeSize > 500)
        box.flangeSize = 500;
    if (package == ConnectorizedPackage::LowLoss && box.height > 0.5 && box.connectorType != SmaConnector)
        box.flangeSize = 688;
}

// Width computed back from its sheet extent, kept to nine decimals so that a width
// of exactly 0.625 stays 0.625 at any typed scale.
double WidthBackFromSheet(double widthUnits, double scale)
{
    return std::round(widthUnits / (1000.0 * scale) * 1e9) / 1e9;
}

// Chooses the holes by the real width and returns them in sheet units. The exact comparison with
// 0.625 below relies on WidthBackFromSheet rounding its result.
ConnectorizedHoles MountingHoles(double widthUnits, double scale)
{
    struct HoleRow {
        double insetX, insetY, diameter; // mils at 1:1
        const char* callout;
    };
    const double w = WidthBackFromSheet(widthUnits, scale);
    // A 0.5 inch box at scale 2 gets insets of 200 from the ends and 500 from the sides, which
    // puts both holes on the centre line.
    if (w < 0.625) // one row of two holes on the axis
        return {ClampedSheetUnits(100 * scale), ClampedSheetUnits(widthUnits / 2.0), ClampedSheetUnits(86 * scale),
                false, "2-56, 0.2 dp, 2 pls"};
    // Exactly 0.625 has its own row with holes 240 mils from the sides, leaving 145 mils between
    // the two rows of holes; slightly wider boxes use 100. A width of 0.75 or 2.0 goes with the
    // smaller holes.
    const HoleRow row = w == 0.625 ? HoleRow{100, 240, 86, "2-56, 0.2 dp, 4 pls"}
                        : w <= 0.75 ? HoleRow{100, 100, 86, "2-56, 0.2 dp, 4 pls"}
                        : w <= 2.0  ? HoleRow{125, 125, 112, "4-40, 0.25 dp, 4 pls"}
                                    : HoleRow{200, 200, 164, "8-32, 0.35 dp, 4 pls"};
    return {ClampedSheetUnits(row.insetX * scale), ClampedSheetUnits(row.insetY * scale),
            ClampedSheetUnits(row.diameter * scale), true, row.callout};
}

using ConnectorRoutine = void (*)(OutlineSheet&, OutlineCanvas&, int, int, int, int);

// A code outside the four connectors draws none.
ConnectorRoutine ConnectorRoutineFor(int connectorType)
{
    switch (connectorType) {
    case 0: return DrawConnectorView1;
    case 1: return DrawConnectorView2;
    case 2: return DrawConnectorView3;
    case 3: return DrawConnectorView4;
    default: return nullptr;
    }
}

class ConnectorizedDrawing {
public:
    // The layout is computed here from sheet.Scale, so the scale must be fitted before
    // construction. Without a dimension block the length factor is 1, which shows plain inches.
    ConnectorizedDrawing(OutlineSheet& sheet, OutlineCanvas& canvas, const ConnectorizedGeometry& box)
        : sheet_(sheet), canvas_(canvas), box_(box), layout_(ComputeConnectorizedLayout(box, sheet.Scale)),
          scale_(sheet.Scale), lengthFactor_(DimBlock ? DimBlock->LengthFactor : 1.0),
          connector_(ConnectorRoutineFor(box.connectorType))
    {
    }

    void Draw()
    {
        DrawTopView();
        DrawEndView();
        DrawBottomView();
        if (box_.connectorTooLarge)
            DrawConnectorSwitchNote(canvas_);
    }

private:
    // Sums are kept in double and converted at the last step, so an edge shared by a box, a
    // connector and a dimension lands on the same sheet unit for all three.
    static int U(double value) { return ClampedSheetUnits(value); }

    void Text(SheetTextAlign align, double x, double y, const std::string& text)
    {
        canvas_.SetTextAlign(align);
        canvas_.TextOut(U(x), U(y), text);
    }

    void Box(double left, double top, double right, double bottom)
    {
        canvas_.SetBrushColor(Qt::white);
        canvas_.Rectangle(U(left), U(top), U(right), U(bottom));
    }

    // A side connector is a part of its own that texts keep off.
    void Connector(double x, double y, int view)
    {
        if (!connector_)
            return;
        canvas_.BeginPart();
        connector_(sheet_, canvas_, U(x), U(y), box_.flangeSize, view);
        canvas_.EndPart();
    }

    void Line(double x1, double y1, double x2, double y2)
    {
        canvas_.MoveTo(U(x1), U(y1));
        canvas_.LineTo(U(x2), U(y2));
    }

    // A length in inches in the display unit.
    std::string Shown(const char* format, double inches) const { return SheetLengthText(format, inches, lengthFactor_); }

    void DrawTopView()
    {
        const double x0 = layout_.left;
        const double top = ConnectorizedTopY;
        const double ls = layout_.lengthUnits;
        const double ws = layout_.widthUnits;
        canvas_.BeginPart();
        Box(x0, top, x0 + ls, top + ws);
        Box(x0 + 50 * scale_, top + 50 * scale_, x0 + ls - 50 * scale_, top + ws - 50 * scale_);
        Text(SheetTextAlign::CentreBaseline, x0 + ls / 2, top + ws / 2 + 25 * scale_, "LABEL");
        canvas_.EndPart();
        Connector(x0, top + ws / 2, ConnectorSideLeft);
        Connector(x0 + ls, top + ws / 2, ConnectorSideRight);
        // 1450 and 1150 place the line and its text 50 and 350 units above the view, and these
        // margins do not scale. They are written for a top edge of 1500, so a change of
        // ConnectorizedTopY must be carried over here.
        DrawDimensionLine(canvas_, U(x0), 1450, U(x0 + ls), 1450, 2, 5);
        Text(SheetTextAlign::CentreBaseline, x0 + ls / 2, 1150, Shown("%-6.3f", box_.length));
        Text(SheetTextAlign::CentreTop, x0 + ls / 2, top + ws + 50, "Top View");
    }

    void DrawEndView()
    {
        const double xe = layout_.endViewLeft;
        const double top = ConnectorizedTopY;
        const double ts = layout_.heightUnits;
        const double ws = layout_.widthUnits;
        canvas_.BeginPart();
        Box(xe, top, xe + ts, top + ws);
        // Called directly instead of through Connector, which would open a second part inside the
        // one already open for this view.
        if (connector_)
            connector_(sheet_, canvas_, U(xe + ts / 2), U(top + ws / 2), box_.flangeSize, ConnectorFront);
        canvas_.EndPart();
        Line(xe, top + ws + 50, xe, top + ws + 450);
        Line(xe + ts, top + ws + 50, xe + ts, top + ws + 450);
        DrawDimensionLine(canvas_, U(xe), U(top + ws + 300), U(xe + ts), U(top + ws + 300), 3, 4);
        Text(SheetTextAlign::LeftBaseline, xe + ts + 350, top + ws + 750, Shown("%-4.2f", box_.height));
        DrawDimensionLine(canvas_, U(xe - 100), U(top), U(xe - 100), U(top + ws), 2, 0);
        Text(SheetTextAlign::RightBaseline, xe - 350, top + ws / 2 + 100, Shown("%-6.3f", box_.width));
        Text(SheetTextAlign::CentreTop, xe + ts / 2, top + ws + 750, "End View");
    }

    void DrawHoles(const ConnectorizedHoles& holes, double x0, double yb)
    {
        const double ls = layout_.lengthUnits;
        const double ws = layout_.widthUnits;
        const int d = holes.diameter;
        // With a single row insetY is half the width, so the four centres fall on two places, to
        // within rounding, and both holes are drawn twice.
        for (const auto& [cx, cy] : {std::pair{x0 + holes.insetX, yb + holes.insetY},
                                     std::pair{x0 + ls - holes.insetX, yb + holes.insetY},
                                     std::pair{x0 + holes.insetX, yb + ws - holes.insetY},
                                     std::pair{x0 + ls - holes.insetX, yb + ws - holes.insetY}}) {
            const int x = U(cx);
            const int y = U(cy);
            // Four-hole boxes get an outer circle at the full diameter and an inner one at nine
            // tenths of it: a diameter of 112 gives radii of 56 and about 50. A single row gets
            // the inner circle alone.
            if (holes.fourHoles)
                canvas_.Ellipse(x - d / 2, y - d / 2, x + d / 2, y + d / 2);
            canvas_.Ellipse(U(x - 0.45 * d), U(y - 0.45 * d), U(x + 0.45 * d), U(y + 0.45 * d));
        }
    }

    void DrawBottomView()
    {
        const double x0 = layout_.left;
        const double yb = layout_.bottomViewTop;
        const double ls = layout_.lengthUnits;
        const double ws = layout_.widthUnits;
        const ConnectorizedHoles& holes = layout_.holes;
        canvas_.BeginPart();
        Box(x0, yb, x0 + ls, yb + ws);
        DrawHoles(holes, x0, yb);
        canvas_.EndPart();
        Connector(x0, yb + ws / 2, ConnectorSideLeft);
        Connector(x0 + ls, yb + ws / 2, ConnectorSideRight);

        const double hx = holes.insetX;
        const double hy = holes.insetY;
        const double d = holes.diameter;
        // Line leaves the pen at its end point, and the two LineTo calls continue from there down
        // and across to the callout. No other drawing may come between them.
        Line(x0 + hx + 1.1 * d, yb + ws - hy, x0 + hx + 1.5 * d, yb + ws - hy);
        canvas_.LineTo(U(x0 + hx + 1.5 * d), U(yb + ws + 250));
        canvas_.LineTo(U(x0 + 650 * scale_), U(yb + ws + 250));
        Text(SheetTextAlign::LeftBaseline, x0 + 650 * scale_, yb + ws + 300, holes.callout);

        const char* insetFormat = holes.fourHoles ? "%-6.3f 4 pls" : "%-6.3f 2 pls";
        DrawDimensionLine(canvas_, U(x0), U(yb - 50), U(x0 + hx), U(yb - 50), 3, 5);
        Text(SheetTextAlign::LeftBaseline, x0 + hx + 350, yb - 350, Shown(insetFormat, hx / (1000 * scale_)));

        // The dimension across stands beyond the right connector.
        const ClearOfConnector clear = BeyondRightConnector(box_.connectorType, scale_, x0 + ls, yb + ws / 2,
                                                            box_.flangeSize, yb + ws, 300 * scale_);
        const double side = clear.dimensionX;
        // Starts at lineStart instead of the box corner, because a large connector can hang below
        // the box edge and the line would cross it.
        Line(clear.lineStart, yb + ws, side, yb + ws);
        DrawDimensionLine(canvas_, U(side), U(yb + ws), U(side), U(yb + ws - hy), 3, 1);
        Text(SheetTextAlign::LeftBaseline, side + 350, yb + ws - hy - 350, Shown(insetFormat, hy / (1000 * scale_)));
        Text(SheetTextAlign::CentreBaseline, x0 + ls / 2, yb + ws + 500, "Bottom View");
    }


    OutlineSheet& sheet_;
    OutlineCanvas& canvas_;
    const ConnectorizedGeometry& box_;
    // Declared before scale_ and so initialised first; its initialiser must therefore take the
    // scale from the sheet and not from scale_.
    ConnectorizedLayout layout_;
    double scale_;
    double lengthFactor_;
    ConnectorRoutine connector_;
};

void DrawConnectorized(ConnectorizedPackage package, OutlineSheet& sheet, OutlineCanvas& canvas)
{
    const ConnectorizedGeometry box = ComputeConnectorizedGeometry(package, *SpecBlock, *CircuitBlock);
    if (!box.sized) {
        DrawSheetNotice(canvas, "Resonator length not known: synthesize the filter first");
        return;
    }
    sheet.SizeClass = box.sizeClass;
    if (sheet.Scale == UnfittedScale)
        FitOutlineScale(sheet, box.width, box.length, box.height);
    ConnectorizedDrawing(sheet, canvas, box).Draw();
}

} // namespace

ConnectorizedGeometry ComputeConnectorizedGeometry(ConnectorizedPackage package, const SPECDAT& spec,
                                                   const CIRCUIT& circuit)
{
    ConnectorizedGeometry box;
    if (package == ConnectorizedPackage::Standard && IsCeramicType(spec.DesignType))
        SizeCeramicBox(spec, circuit, box);
    else
        SizeLcBox(package, spec, circuit, box);
    FitConnector(package, spec.ConnectorType, box);
    return box;
}

ConnectorizedLayout ComputeConnectorizedLayout(const ConnectorizedGeometry& geometry, double scale)
{
    ConnectorizedLayout layout;
    layout.lengthUnits = geometry.length * 1000.0 * scale;
    layout.widthUnits = geometry.width * 1000.0 * scale;
    layout.heightUnits = geometry.height * 1000.0 * scale;
    // Places the two upper views around x 5500. A length of 3000 and a height of 1250 units give
    // 5500 - 6750 / 2 = 2125, and the end view then starts at 2125 + 3000 + 2000 = 7125. The sum
    // reserves 500 units more than the gap uses, which stay free on the right.
    layout.left = 5500 - ClampedSheetUnits(2500.0 + layout.lengthUnits + layout.heightUnits) / 2;
    layout.endViewLeft = ClampedSheetUnits(layout.left + layout.lengthUnits + 2000.0);
    layout.bottomViewTop = ClampedSheetUnits(ConnectorizedTopY + layout.widthUnits + 1500.0);
    layout.holes = MountingHoles(layout.widthUnits, scale);
    return layout;
}

void DrawLcMiniConnectorized(OutlineSheet& sheet, OutlineCanvas& canvas)
{
    DrawConnectorized(ConnectorizedPackage::Miniature, sheet, canvas);
}

void DrawStdConnectorized(OutlineSheet& sheet, OutlineCanvas& canvas)
{
    DrawConnectorized(ConnectorizedPackage::Standard, sheet, canvas);
}

void DrawLcLowLossConnectorized(OutlineSheet& sheet, OutlineCanvas& canvas)
{
    DrawConnectorized(ConnectorizedPackage::LowLoss, sheet, canvas);
}

} // namespace corvane
