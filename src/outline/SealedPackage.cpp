/*
 * Sizes a sealed filter package in inches from the design's data, then draws its top, end and
 * bottom views for surface or thru-hole mounting. Both public draw calls run one sequence: compute
 * the geometry, stop with a notice if sizing failed, store the size class, fit the scale, lay out
 * the views, draw. The three views share one geometry and one layout, so top and end views line up
 * on y0 and top and bottom views on x0. View code turns inches into sheet units with k.In; bare
 * offsets such as 50 or 350 are already sheet units, while the printed lengths are passed to
 * k.Length in inches.
 */
#include "outline/SealedPackage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "design/Blocks.h"

namespace corvane {

namespace {

constexpr double InchPerMm = 0.03937007874015748;

// The text spells the limit out, so the assertion below stops the build if the constant changes
// without it.
constexpr const char* ElementCountNotice = "The outline needs 0 to 24 resonators";
static_assert(MaxOutlineResonators == 24, "the notice names the limit");

// One size class of the LC sizing: the centre frequencies below `below` Hz.
struct LcSealedRow {
    // Exclusive upper bound: a filter centred exactly on it belongs to the next row.
    double below;
    double widthSmt, widthThruHole, widthWide; // wide: design types 14 and 28
    double lengthPerElement, lengthBase, height;
    int32_t sizeClass;
    double tab;
    double pinDiameter, pinLength, pinInset;
};

// Bound of the last row, so that every finite frequency finds a row in the loop.
constexpr double Unbounded = std::numeric_limits<double>::infinity();

// Rows must stay in rising order of their bound, because the first match wins. 200 MHz exactly
// fails 200e6 < 200e6 and takes the second row, size class 4.
constexpr std::array<LcSealedRow, 4> LcSealedRows{{
    {200e6, 0.5, 0.6, 0.75, 0.3, 0.25, 0.5, 5, 0.1, 0.03, 0.125, 0.07},
    {500e6, 0.5, 0.5, 0.75, 0.25, 0.25, 0.375, 4, 0.075, 0.025, 0.1, 0.06},
    {1e9, 0.375, 0.375, 0.5, 0.2, 0.25, 0.225, 3, 0.06, 0.02, 0.075, 0.03},
    {Unbounded, 0.25, 0.25, 0.375, 0.15, 0.25, 0.18, 2, 0.05, 0.018, 0.06, 0.02},
}};

const LcSealedRow& LcRowFor(double f0)
{
    for (const LcSealedRow& row : LcSealedRows)
        if (f0 < row.below)
            return row;
    // Reached only when the comparison fails for the last row too, that is for an infinite or NaN
    // frequency.
    return LcSealedRows.back();
}

// The resonators lie side by side along the body, so their section sets its length and height and
// their own length sets its width. Three 5 mm resonators of design type 16 give s = 0.197, length
// 3 * 0.197 + 2 * 0.003 + 0.32 = 0.917 and height 0.317. The mount plays no part, and the size
// class stays 0.
void SizeFromCeramicResonators(SealedPackageGeometry& g, const SPECDAT& spec, double refFrequency)
{
    g.ceramic = true;
    // Must come before any sizing: on a problem the sizes stay zero and the caller has to look at
    // the problem first.
    g.problem = CheckCeramicResonators(spec, refFrequency);
    if (g.problem)
        return;
    const int n = spec.OutlineResonators;
    // Design type 38 takes up one resonator width more than its resonator count.
    const int places = n + (spec.DesignType == 38 ? 1 : 0);
    const double s = spec.CeramicSizeMm * InchPerMm;
    g.width = CeramicResonatorLength(spec, refFrequency, 86.0) + 0.27;
    g.length = places * s + (n - 1) * 0.003 + 0.32;
    g.height = s + 0.12;
    g.tab = 0.1;
    g.pinDiameter = 0.02;
    g.pinLength = 0.1;
    g.pinInset = 0.05;
}

void SizeFromLcElements(SealedPackageGeometry& g, const SPECDAT& spec, const CIRCUIT& circuit, SealedMount mount)
{
    // The raw count is tested here because CountLcPackageElements clamps it: 30 resonators would
    // otherwise be sized quietly as 24. Other design types count circuit branches and do not use
    // this field, so it is not checked for them.
    if (CountsResonators(spec.DesignType) &&
        (spec.OutlineResonators < 0 || spec.OutlineResonators > MaxOutlineResonators)) {
        g.problem = ElementCountNotice;
        return;
    }
    g.elements = CountLcPackageElements(spec, circuit);
    const LcSealedRow& row = LcRowFor(spec.CenterFrequency);
    // The design type is asked before the mount, so types 14 and 28 get the wide body whichever
    // way they are mounted.
    g.width = CountsResonators(spec.DesignType) ? row.widthWide
              : mount == SealedMount::ThruHole   ? row.widthThruHole
                                                 : row.widthSmt;
    // Five elements at 300 MHz use the second row: 0.25 * 5 + 0.25 = 1.5 inches. With no elements
    // the base length alone remains.
    g.length = row.lengthPerElement * g.elements + row.lengthBase;
    g.height = row.height;
    g.sizeClass = row.sizeClass;
    g.tab = row.tab;
    g.pinDiameter = row.pinDiameter;
    g.pinLength = row.pinLength;
    g.pinInset = row.pinInset;
}

// ---- surface-mount -------------------------------------------------------------

void DrawBodyWithTabs(PackageSketch& k, const SealedPackageGeometry& g, double x0, double y0)
{
    const double L = k.In(g.length), W = k.In(g.width), t = k.In(g.tab);
    k.Rect(x0, y0, x0 + L, y0 + W);
    // The square tabs stick out from the two ends, flush with the long sides. Corners are passed
    // from the body outwards, so the second x or y can be the smaller one.
    k.Rect(x0, y0, x0 - t, y0 + t);
    k.Rect(x0, y0 + W, x0 - t, y0 + W - t);
    k.Rect(x0 + L, y0, x0 + L + t, y0 + t);
    k.Rect(x0 + L, y0 + W, x0 + L + t, y0 + W - t);
}

void DrawSealedSmtTopView(PackageSketch& k, const SealedPackageGeometry& g, const PackageViewLayout& v)
{
    const auto in = [&](double inches) { return k.In(inches); };
    const double x0 = v.x0, y0 = v.y0;
    const double L = in(g.length), W = in(g.width), t = in(g.tab);
    const double yc = y0 + W / 2;

    {
        const SheetPart view(k.Canvas());
        k.Colours(PackageSketch::Black, PackageSketch::White);
        DrawBodyWithTabs(k, g, x0, y0);
        k.Colours(PackageSketch::Black, PackageSketch::Black);
        // The end leads are 0.015 wide, drawn as 0.0075 either side of the centre line, and reach
        // 0.100 beyond the body whatever the tab size.
        k.Rect(x0, yc - in(0.0075), x0 - in(0.100), yc + in(0.0075));
        k.Rect(x0 + L, yc - in(0.0075), x0 + L + in(0.100), yc + in(0.0075));
        k.Colours(PackageSketch::Black, PackageSketch::White);
        k.Rect(x0 + in(0.030), y0 + in(0.030), x0 + L - in(0.030), y0 + W - in(0.030));
        k.Text(x0 + L / 2, yc + in(0.025), SheetTextAlign::CentreBaseline, "LABEL");
    }

    k.Dim(x0, y0 - 50, x0 + L, y0 - 50, 2, 5);
    k.Text(x0 + L / 2, y0 - 350, SheetTextAlign::CentreBaseline, k.Length("%-6.3f", g.length));
    k.Dim(x0 - t - 100, y0, x0 - t - 100, y0 + W, 2, 0);
    k.Text(x0 - 600, yc, SheetTextAlign::RightBaseline, k.Length("%-6.3f", g.width));
    // One text serves both tab dimensions, since a tab is as long as it is wide.
    const std::string tabText = k.Length("%-6.3f 4 pls", g.tab);
    k.Dim(x0 - t, y0 + W + 50, x0, y0 + W + 50, 3, 4);
    k.Text(x0 + 450, y0 + W + 450, SheetTextAlign::LeftBaseline, tabText);
    k.Dim(x0 + L + t + 100, y0 + W - t, x0 + L + t + 100, y0 + W, 3, 1);
    k.Text(x0 + L + t + 350, y0 + W + 350, SheetTextAlign::CentreTop, tabText);
    k.Text(x0 + L / 2, y0 + W + 500, SheetTextAlign::CentreTop, "Top View");
}

// The body stands on its side here: height runs along x with the mounting face at xE + H, and
// width keeps the y range of the top view.
void DrawSealedSmtEndView(PackageSketch& k, const SealedPackageGeometry& g, const PackageViewLayout& v)
{
    const auto in = [&](double inches) { return k.In(inches); };
    const double xE = v.xE, y0 = v.y0;
    const double W = in(g.width), H = in(g.height), t = in(g.tab);
    const double yc = y0 + W / 2;

    {
        const SheetPart view(k.Canvas());
        k.Colours(PackageSketch::Black, PackageSketch::White);
        k.Rect(xE, y0, xE + H, y0 + W);
        k.Rect(xE + H - in(0.020), y0, xE + H, y0 + t);
        k.Rect(xE + H - in(0.020), y0 + W, xE + H, y0 + W - t);
        k.Colours(PackageSketch::Black, PackageSketch::Black);
        // The lead seen end on; its radius is half the 0.015 lead width of the other views.
        k.Disc(xE + H, yc, in(0.0075));
    }

    k.Brush(PackageSketch::White);
    k.Dim(xE, y0 + W + 50, xE + H, y0 + W + 50, 3, 4);
    k.Text(xE - 325, y0 + W + 500, SheetTextAlign::RightBaseline, k.Length("%-4.2f", g.height));
    k.Dim(xE + H + 50, yc - in(0.0075), xE + H + 50, yc + in(0.0075), 3, 1);
    // The printed 0.015 is a literal, not taken from the geometry, so it must change together with
    // the 0.0075 half widths in the three views.
    k.Text(xE + H + 500, yc + 300, SheetTextAlign::CentreTop, k.Length("%-4.2f 2 pls", 0.015));
    k.Text(xE + H / 2, y0 + W + 750, SheetTextAlign::CentreTop, "End View");
}

void DrawSealedSmtBottomView(PackageSketch& k, const SealedPackageGeometry& g, const PackageViewLayout& v)
{
    const auto in = [&](double inches) { return k.In(inches); };
    const double x0 = v.x0, yB = v.yB;
    const double L = in(g.length), W = in(g.width), t = in(g.tab);
    const double ycB = yB + W / 2;

    {
        const SheetPart view(k.Canvas());
        k.Colours(PackageSketch::Black, PackageSketch::White);
        DrawBodyWithTabs(k, g, x0, yB);
        k.Colours(PackageSketch::Grey, PackageSketch::Grey);
        // Circle and rectangle join into a slot open at the body end. The circle spans 0.030 to
        // 0.170 from the end, centred at 0.100, and the rectangle fills from the end to that
        // centre, giving a slot 0.17 deep and 0.14 wide. Those two figures are repeated as
        // literals in the dimension texts below.
        k.Ellipse(x0 + in(0.030), ycB - in(0.070), x0 + in(0.170), ycB + in(0.070));
        k.Ellipse(x0 + L - in(0.030), ycB - in(0.070), x0 + L - in(0.170), ycB + in(0.070));
        k.Rect(x0, ycB - in(0.070), x0 + in(0.100), ycB + in(0.070));
        k.Rect(x0 + L, ycB - in(0.070), x0 + L - in(0.100), ycB + in(0.070));
        k.Colours(PackageSketch::Black, PackageSketch::Black);
        // Drawn after the grey slot so that it shows on top; the lead runs from 0.100 outside the
        // body to the centre of the slot's round end.
        k.Rect(x0 - in(0.100), ycB - in(0.0075), x0 + in(0.100), ycB + in(0.0075));
        k.Rect(x0 + L + in(0.100), ycB - in(0.0075), x0 + L - in(0.100), ycB + in(0.0075));
        // Wipe the body's end line where tab and body are one piece.
        k.Colours(PackageSketch::White, PackageSketch::White);
        for (const double x : {x0, x0 + L}) {
            // The margins of 15 and 10 sheet units keep the wipe off the tab's long edges, so only
            // the line between tab and body goes. It has to follow the body drawing, and needs a
            // white pen as well as a white fill to leave no frame.
            k.Rect(x - 25, yB + 15, x + 25, yB + t - 10);
            k.Rect(x - 25, yB + W - t + 10, x + 25, yB + W - 15);
        }
    }

    // The wipe chose a white pen, which would not show in the dimensions that follow.
    k.Pen(PackageSketch::Black);
    k.Dim(x0 + L - in(0.100), yB + W + 100, x0 + L, yB + W + 100, 3, 4);
    k.Text(x0 + L + 350, yB + W + 500, SheetTextAlign::LeftBaseline, k.Length("%-6.3f 2 pls", 0.1));
    k.Dim(x0, yB + W + 100, x0 + in(0.170), yB + W + 100, 3, 4);
    k.Text(x0 - 350, yB + W + 500, SheetTextAlign::RightBaseline, k.Length("%-6.3f 2 pls", 0.17));
    k.Dim(x0 - t - 100, ycB - in(0.070), x0 - t - 100, ycB + in(0.070), 3, 0);
    k.Text(x0 - t - 350, ycB - in(0.070) - 350, SheetTextAlign::CentreBaseline, k.Length("%-6.3f 2 pls", 0.14));
    k.Text(x0 + L / 2, yB + W + 500, SheetTextAlign::CentreBaseline, "Bottom View");
}

// ---- thru-hole -----------------------------------------------------------------

void DrawSealedThruHoleTopView(PackageSketch& k, const SealedPackageGeometry& g, const PackageViewLayout& v)
{
    const auto in = [&](double inches) { return k.In(inches); };
    const double x0 = v.x0, y0 = v.y0;
    const double L = in(g.length), W = in(g.width);
    const double yc = y0 + W / 2;

    {
        const SheetPart view(k.Canvas());
        k.Colours(PackageSketch::Black, PackageSketch::White);
        k.Rect(x0, y0, x0 + L, y0 + W);
        k.Rect(x0 + in(0.050), y0 + in(0.050), x0 + L - in(0.050), y0 + W - in(0.050));
        k.Text(x0 + L / 2, yc + in(0.025), SheetTextAlign::CentreBaseline, "LABEL");
    }
    k.Dim(x0, y0 - 50, x0 + L, y0 - 50, 2, 5);
    k.Text(x0 + L / 2, y0 - 350, SheetTextAlign::CentreBaseline, k.Length("%-6.3f", g.length));
    k.Dim(x0 - 100, y0, x0 - 100, y0 + W, 2, 0);
    k.Text(x0 - 250, yc, SheetTextAlign::RightBaseline, k.Length("%-6.3f", g.width));
    k.Text(x0 + L / 2, y0 + W + 50, SheetTextAlign::CentreTop, "Top View");
}

void DrawSealedThruHoleEndView(PackageSketch& k, const SealedPackageGeometry& g, const PackageViewLayout& v)
{
    const auto in = [&](double inches) { return k.In(inches); };
    const double xE = v.xE, y0 = v.y0;
    const double W = in(g.width), H = in(g.height);
    const double d = in(g.pinDiameter), p = in(g.pinLength), e = in(g.pinInset);
    const double yc = y0 + W / 2;

    {
        const SheetPart view(k.Canvas());
        k.Colours(PackageSketch::Black, PackageSketch::White);
        k.Rect(xE, y0, xE + H, y0 + W);
        k.Colours(PackageSketch::Black, PackageSketch::Black);
        k.Rect(xE + H, y0 + e, xE + H + p, y0 + e + d);
        k.Rect(xE + H, yc - d / 2, xE + H + p, yc + d / 2);
        k.Rect(xE + H, y0 + W - e, xE + H + p, y0 + W - e - d);
    }

    k.Brush(PackageSketch::White);
    k.Dim(xE + H + p + 100, y0 + e + d / 2, xE + H + p + 100, yc, 3, 1);
    k.Text(xE + H + p + 100, y0 - 350, SheetTextAlign::LeftBaseline, k.Length("%-6.3f 4 pls", g.width / 2 - g.pinInset));
    k.Dim(xE + H, y0 + W + 50, xE + H + p, y0 + W + 50, 3, 4);
    k.Text(xE + H + p + 350, y0 + W + 500, SheetTextAlign::LeftBaseline, k.Length("%-4.2f", g.pinLength));
    // The height dimension sits at 300, further out than the pin length dimension at 50, so these
    // two lines carry the body's faces out to it.
    k.Line(xE, y0 + W + 50, xE, y0 + W + 450);
    k.Line(xE + H, y0 + W + 50, xE + H, y0 + W + 450);
    k.Dim(xE, y0 + W + 300, xE + H, y0 + W + 300, 3, 4);
    k.Text(xE + H + 350, y0 + W + 750, SheetTextAlign::LeftBaseline, k.Length("%-4.2f", g.height));
    k.Text(xE + H / 2, y0 + W + 750, SheetTextAlign::CentreTop, "End View");
}

void DrawSealedThruHoleBottomView(PackageSketch& k, const SealedPackageGeometry& g, const PackageViewLayout& v)
{
    const auto in = [&](double inches) { return k.In(inches); };
    const double x0 = v.x0, yB = v.yB;
    const double L = in(g.length), W = in(g.width);
    const double d = in(g.pinDiameter), e = in(g.pinInset);
    const double ycB = yB + W / 2;

    {
        const SheetPart view(k.Canvas());
        k.Colours(PackageSketch::Black, PackageSketch::White);
        k.Rect(x0, yB, x0 + L, yB + W);
        // A stand-off has a radius of 0.050. Centred on a pin only 0.03 from the end it would
        // overhang the body by 0.02, so for such insets stand-off and end pin are both centred
        // 0.050 in, where the circle just touches the end.
        if (g.standOffsAtEnds) {
            k.Colours(PackageSketch::Grey, PackageSketch::Grey);
            k.Ellipse(x0, ycB - in(0.050), x0 + in(0.100), ycB + in(0.050));
            k.Ellipse(x0 + L, ycB - in(0.050), x0 + L - in(0.100), ycB + in(0.050));
            k.Colours(PackageSketch::Black, PackageSketch::Black);
            k.Disc(x0 + in(0.050), ycB, d / 2);
            k.Disc(x0 + L - in(0.050), ycB, d / 2);
        } else {
            k.Colours(PackageSketch::Grey, PackageSketch::Grey);
            k.Disc(x0 + e, ycB, in(0.050));
            k.Disc(x0 + L - e, ycB, in(0.050));
            k.Colours(PackageSketch::Black, PackageSketch::Black);
            k.Disc(x0 + e, ycB, d / 2);
            k.Disc(x0 + L - e, ycB, d / 2);
        }
        // The corner pins rely on the black fill that both branches above leave selected, and they
        // keep the inset e in either case.
        k.Disc(x0 + e, yB + e, d / 2);
        k.Disc(x0 + e, yB + W - e, d / 2);
        k.Disc(x0 + L - e, yB + e, d / 2);
        k.Disc(x0 + L - e, yB + W - e, d / 2);
        // The middle pair gets a grey fill, which sets it apart from the black pins.
        if (g.longerThanHalfInch) {
            k.Colours(PackageSketch::Black, PackageSketch::Grey);
            k.Disc(x0 + L / 2, yB + e, d / 2);
            k.Disc(x0 + L / 2, yB + W - e, d / 2);
        }
    }
    k.Colours(PackageSketch::Black, PackageSketch::White);
    // With stand-offs at the ends, the inset holds for the four corner pins only and the stand-off
    // diameter is dimensioned separately. Otherwise the two end pins share the inset, hence 6
    // places.
    if (g.standOffsAtEnds) {
        k.Dim(x0, yB - 100, x0 + in(0.100), yB - 100, 3, 5);
        k.Text(x0 - 300, yB - 500, SheetTextAlign::RightBaseline, k.Length("%-6.3f 2 pls", 0.1));
        k.Dim(x0, yB + W + 100, x0 + e, yB + W + 100, 3, 4);
        k.Text(x0 - 300, yB + W + 500, SheetTextAlign::RightBaseline, k.Length("%-6.3f 4 pls", g.pinInset));
    } else {
        k.Dim(x0, yB + W + 100, x0 + e, yB + W + 100, 3, 4);
        k.Text(x0 - 300, yB + W + 500, SheetTextAlign::RightBaseline, k.Length("%-6.3f 6 pls", g.pinInset));
    }
    k.Dim(x0 - 100, ycB - d / 2, x0 - 100, ycB + d / 2, 3, 0);
    if (g.longerThanHalfInch) {
        k.Dim(x0 + L / 2, yB - 100, x0 + L, yB - 100, 3, 5);
        k.Text(x0 + 3 * L / 4, yB - 350, SheetTextAlign::CentreBaseline, k.Length("%-6.3f", g.length / 2));
    }
    // Four corner pins and two end pins make 6 places; the middle pair of a longer body makes 8.
    k.Text(x0 - 100, ycB + 500, SheetTextAlign::RightBaseline,
           k.Length(g.longerThanHalfInch ? "%-6.3f 8 pls" : "%-6.3f 6 pls", g.pinDiameter));
    k.Dim(x0 + L + 100, ycB - 2.5 * d, x0 + L + 100, ycB + 2.5 * d, 3, 1);
    k.Text(x0 + L + 100, ycB + 500, SheetTextAlign::LeftBaseline, k.Length("%-6.3f 2 pls", 5 * g.pinDiameter));
    k.Text(x0 + L / 2, yB + W + 500, SheetTextAlign::CentreBaseline, "Bottom View");
}

// Takes its input from the global design blocks. A sizing problem returns before the sheet is
// touched, so its size class and scale keep their earlier values.
void DrawSealedPackage(OutlineSheet& sheet, OutlineCanvas& canvas, SealedMount mount)
{
    const SealedPackageGeometry g = ComputeSealedPackageGeometry(*SpecBlock, *CircuitBlock, mount);
    if (g.problem) {
        DrawSheetNotice(canvas, g.problem);
        return;
    }
    // The part number reads the class right after the drawing; the package height
    // stays a local of the drawing and never reaches the design's TEM geometry.
    if (!g.ceramic)
        sheet.SizeClass = g.sizeClass;
    // Fits only while no scale has been set, so a scale already on the sheet is kept. This must
    // precede the layout and the sketch, which both take the sheet's scale.
    if (sheet.Scale == UnfittedScale)
        FitOutlineScale(sheet, g.width, g.length, g.height);
    const PackageViewLayout v = LayOutPackageViews(sheet.Scale, g.length, g.height, g.width, 1500);
    PackageSketch k(canvas, sheet.Scale, DimBlock->LengthFactor);
    if (mount == SealedMount::SurfaceMount) {
        DrawSealedSmtTopView(k, g, v);
        DrawSealedSmtEndView(k, g, v);
        DrawSealedSmtBottomView(k, g, v);
    } else {
        DrawSealedThruHoleTopView(k, g, v);
        DrawSealedThruHoleEndView(k, g, v);
        DrawSealedThruHoleBottomView(k, g, v);
    }
}

} // namespace

// Decides three things that must agree: whether the resonator count is range checked, which width
// applies and how elements are counted.
bool CountsResonators(int32_t designType)
{
    return designType == 14 || designType == 28;
}

bool IsCeramicDesignType(int32_t designType)
{
    return designType == 16 || designType == 30 || designType == 38;
}

int CountLcPackageElements(const SPECDAT& spec, const CIRCUIT& circuit)
{
    // Clamped here as well, for callers that have not checked the range: 5 resonators give 6
    // elements, 0 give 1 and anything above 24 gives 25.
    if (CountsResonators(spec.DesignType))
        return std::clamp(spec.OutlineResonators, 0, MaxOutlineResonators) + 1;
    int count = 0;
    // Keeps a bad branch count from running past the array. Branches are numbered from 1 up to and
    // including the limit, so entry 0 is not read.
    const int branches = std::clamp(circuit.BranchCount, 0, MaxBranches);
    for (int i = 1; i <= branches; ++i) {
        // Branches L, CLC and PLC add 1 + 2 + 1 = 4 elements; a kind not listed adds nothing.
        switch (circuit.Branch[i].Kind) {
        case BranchKind::L: case BranchKind::PLC: case BranchKind::SLC:
            count += 1;
            break;
        case BranchKind::CLC: case BranchKind::LCL: case BranchKind::CLL: case BranchKind::CCL:
            count += 2;
            break;
        default:
            break;
        }
    }
    return count;
}

// Callers must test the problem field before using any size: on failure the sizes are zero and the
// two layout flags below stay false.
SealedPackageGeometry ComputeSealedPackageGeometry(const SPECDAT& spec, const CIRCUIT& circuit, SealedMount mount)
{
    SealedPackageGeometry g;
    if (IsCeramicDesignType(spec.DesignType))
        SizeFromCeramicResonators(g, spec, circuit.RefFrequency);
    else
        SizeFromLcElements(g, spec, circuit, mount);
    if (g.problem)
        return g;
    // Strictly longer: above 1 GHz one LC element gives 0.15 + 0.25 = 0.40 and no middle pins,
    // while two give 0.55 and get them.
    g.longerThanHalfInch = g.length > 0.5;
    // The ceramic inset of exactly 0.05 does not count as close to the end; the LC rows from 500
    // MHz up, with 0.03 and 0.02, do.
    g.standOffsAtEnds = g.pinInset < 0.05;
    return g;
}

void DrawSealedSmt(OutlineSheet& sheet, OutlineCanvas& canvas)
{
    DrawSealedPackage(sheet, canvas, SealedMount::SurfaceMount);
}

void DrawSealedThruHole(OutlineSheet& sheet, OutlineCanvas& canvas)
{
    DrawSealedPackage(sheet, canvas, SealedMount::ThruHole);
}

} // namespace corvane
