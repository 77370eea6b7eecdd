#include "outline/CavityPackage.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "design/Blocks.h"
#include "design/TextFormat.h"
#include "outline/ConnectorViews.h"

namespace corvane {

namespace {

constexpr int32_t Interdigital = 8;
constexpr int32_t FoldedPackage = 25;
// gap[] runs from the wall before rod 1 to the wall after rod n, so n + 1 must index it.
constexpr int MaxRods = static_cast<int>(std::size(TEMDAT{}.gap)) - 2;
// Lengths beyond this many inches are not a housing but unapplied or damaged data.
constexpr double MaxPartInches = 1000.0;
// A coordinate beyond this many sheet units is far off the sheet; int must hold it.
constexpr double MaxSheetExtent = 1.0e7;

struct SizeRow {
    double upTo;
    int32_t sizeClass;
    double screw;
    double inLineExtra;  // W = b + this in line
    double foldedExtra;  // W = 2b + this folded
};

// Each bound belongs to its own (lower) row; anything above 2, or no number, the last.
constexpr SizeRow SizeRows[] = {
    {0.2, 2, 0.06, 0.2, 0.3},    {0.3, 3, 0.06, 0.2, 0.3},     {0.5, 4, 0.086, 0.2, 0.3},
    {0.75, 5, 0.086, 0.2, 0.3},  {1.0, 6, 0.112, 0.25, 0.375}, {1.5, 7, 0.164, 0.3, 0.45},
    {2.0, 8, 0.25, 0.4, 0.5},
};
constexpr SizeRow AboveAllRows = {0.0, 1, 0.25, 0.4, 0.6};

const SizeRow& SizeRowFor(double b)
{
    for (const SizeRow& row : SizeRows)
        if (b <= row.upTo)
            return row;
    return AboveAllRows;
}

bool UsablePartLength(double inches)
{
    return std::isfinite(inches) && inches >= 0.0 && inches <= MaxPartInches;
}

bool RodDataUsable(const TEMDAT& tem)
{
    const int n = tem.rodCount;
    if (tem.spacingsApplied == 0 || n < 1 || n > MaxRods)
        return false;
    for (int i = 1; i <= n; ++i)
        if (!UsablePartLength(tem.width[i]))
            return false;
    for (int i = 1; i <= n + 1; ++i)
        if (!UsablePartLength(tem.gap[i]))
            return false;
    return UsablePartLength(tem.groundPlaneSpacing) && UsablePartLength(tem.resonatorLength);
}

// Gap after rod i (0: from the end wall to rod 1).
double GapAfterRod(const TEMDAT& tem, int i) { return tem.gap[i + 1]; }

// Centre of rod i to centre of rod i + 1.
double RodPitch(const TEMDAT& tem, int i) { return tem.width[i] / 2 + tem.width[i + 1] / 2 + GapAfterRod(tem, i); }

// End wall to end wall plus two walls of 0.2; folded, the row ends half a ground-plane
// spacing beyond the centre of its last rod.
double HousingLength(const TEMDAT& tem, bool folded)
{
    const int n = tem.rodCount;
    const int last = folded ? n / 2 : n;
    double sum = tem.width[1] / 2 + GapAfterRod(tem, 0);
    for (int i = 1; i <= last; ++i) {
        if (i < last)
            sum += RodPitch(tem, i);
        else if (folded)
            sum += tem.groundPlaneSpacing / 2;
        else
            sum += tem.width[n] / 2 + GapAfterRod(tem, n);
    }
    return 0.4 + sum;
}

// Hole pattern by the housing height in inches: the part's own height decides, not
// its truncated length on the sheet, so the pattern does not change with the scale.
CavityMountingHoles HolesFor(double h)
{
    if (h < 0.625)
        return {0.100, h / 2, 0.086, 2, "2-56, 0.2 dp, 2 pls"};
    if (h == 0.625)
        return {0.100, 0.240, 0.086, 4, "2-56, 0.2 dp, 4 pls"};
    if (h <= 0.75)
        return {0.100, 0.100, 0.086, 4, "2-56, 0.2 dp, 4 pls"};
    if (h <= 2.0)
        return {0.125, 0.125, 0.112, 4, "4-40, 0.25 dp, 4 pls"};
    return {0.200, 0.200, 0.164, 4, "8-32, 0.35 dp, 4 pls"};
}

// Flange size by the package width, which small packages raise (with the height) to
// what a flange needs.
int FitFlange(double& w, double& h, int32_t connector)
{
    if (w < 0.25) {
        w = 0.25;
        h = std::max(h, 0.625);
        return 225;
    }
    if (w < 0.375) {
        w = 0.375;
        h = std::max(h, 0.375);
        return 375;
    }
    if (w < 0.5) {
        h = std::max(h, 0.5);
        return 375;
    }
    if (w < 0.688)
        return 500;
    return connector != 0 ? 688 : 500;
}

// Interdigital rods alternate their open ends, so their screws alternate sides; a
// folded interdigital housing has screws on both sides of every rod.
ScrewEdges ScrewEdgesOfRod(int index, bool interdigital, bool folded)
{
    const bool even = index % 2 == 0;
    return {!interdigital || !even || folded, interdigital && (even || folded)};
}

} // namespace

CavityPackageGeometry ComputeCavityPackageGeometry(const OutlineSheet& sheet)
{
    CavityPackageGeometry g;
    const TEMDAT& tem = *TemBlock;
    const SPECDAT& spec = *SpecBlock;
    if (!RodDataUsable(tem)) {
        g.notice = CavitySpacingsMissingNotice;
        return g;
    }
    g.folded = spec.PackageType == FoldedPackage;
    g.rodsPerRow = g.folded ? tem.rodCount / 2 : tem.rodCount;
    g.length = HousingLength(tem, g.folded);
    g.height = tem.resonatorLength + 0.3;

    const double b = tem.groundPlaneSpacing;
    const SizeRow& row = SizeRowFor(b);
    g.sizeClass = row.sizeClass;
    g.screwDiameter = row.screw;
    g.width = g.folded ? 2 * b + row.foldedExtra : b + row.inLineExtra;

    g.connector = spec.ConnectorType;
    g.flangeSize = FitFlange(g.width, g.height, g.connector);
    if (g.flangeSize < 500 && g.connector != 0) {
        g.connector = 0;
        g.connectorSwitched = true;
    }
    g.holes = HolesFor(g.height);

    OutlineSheet fitted = sheet;
    g.scale = sheet.Scale == UnfittedScale ? FitOutlineScale(fitted, g.height, g.length, g.width) : sheet.Scale;
    const double k = 1000.0 * g.scale;
    if (!(std::max({g.length, g.height, g.width}) * std::abs(k) < MaxSheetExtent)) {
        g.notice = DrawingTooLargeNotice;
        return g;
    }

    const double L = g.length * k;
    const double H = g.height * k;
    const double W = g.width * k;
    g.x0 = 5500 - SheetUnits(2500 + L + W) / 2;
    g.xE = SheetUnits(g.x0 + L + 2000);
    g.yB = SheetUnits(1500 + H + 1500);

    const bool interdigital = spec.DesignType == Interdigital;
    int p = SheetUnits(0.200 * k + (tem.width[1] / 2 + GapAfterRod(tem, 0)) * k);
    for (int i = 0; i < g.rodsPerRow; ++i) {
        if (i > 0)
            p = SheetUnits(p + RodPitch(tem, i) * k);
        g.rodX.push_back(p);
        g.screws.push_back(ScrewEdgesOfRod(i, interdigital, g.folded));
    }
    return g;
}

namespace {

// The geometry in sheet units, and the drawing operations of the three views.
class CavityDrawing {
public:
    CavityDrawing(const CavityPackageGeometry& g, OutlineSheet& sheet, OutlineCanvas& canvas)
        : g_(g), sheet_(sheet), canvas_(canvas), k_(1000.0 * g.scale), L_(g.length * k_), H_(g.height * k_),
          W_(g.width * k_), t_(g.screwDiameter * k_), factor_(DimBlock->LengthFactor)
    {
    }

    void TopView()
    {
        const int x0 = g_.x0;
        const int y0 = g_.y0;
        canvas_.BeginPart();
        Rect(x0, y0, x0 + L_, y0 + H_);
        Rect(x0 + In(0.050), y0 + In(0.050), x0 + L_ - In(0.050), y0 + H_ - In(0.050));
        RowScrews(y0, false);
        Text(SheetTextAlign::CentreBaseline, x0 + L_ / 2, y0 + H_ / 2 + In(0.025), "LABEL");
        canvas_.EndPart();
        SideConnectors(y0);
        DrawDimensionLine(canvas_, x0, y0 - 50, Sheet(x0 + L_), y0 - 50, 2, 5);
        Text(SheetTextAlign::CentreBaseline, x0 + L_ / 2, y0 - 350, Length("%-6.3f", g_.length));
        Text(SheetTextAlign::CentreTop, x0 + L_ / 2, y0 + H_ + 50, "Top View");
    }

    void EndView()
    {
        const int xE = g_.xE;
        const int y0 = g_.y0;
        canvas_.BeginPart();
        Rect(xE, y0, xE + W_, y0 + H_);
        const std::vector<double> xs =
            g_.folded ? std::vector<double>{xE + W_ / 4, xE + 3 * W_ / 4} : std::vector<double>{xE + W_ / 2};
        if (SpecBlock->DesignType == Interdigital)
            for (double x : xs)
                Screw(x, y0 + H_, false);
        for (double x : xs)
            Screw(x, y0, true);
        for (double x : xs)
            Connector(x, y0 + H_ / 2, 3);
        canvas_.EndPart();

        Line(xE, y0 + H_ + 50, xE, y0 + H_ + 450);
        Line(xE + W_, y0 + H_ + 50, xE + W_, y0 + H_ + 450);
        DrawDimensionLine(canvas_, xE, Sheet(y0 + H_ + 300), Sheet(xE + W_), Sheet(y0 + H_ + 300), 3, 4);
        Text(SheetTextAlign::RightBaseline, xE - 350, y0 + H_ + 750, Length("%-6.3f", g_.width));
        DrawDimensionLine(canvas_, xE - 100, y0, xE - 100, Sheet(y0 + H_), 2, 0);
        Text(SheetTextAlign::RightBaseline, xE - 350, y0 + H_ / 2 + 100, Length("%-6.3f", g_.height));
        Text(SheetTextAlign::CentreTop, xE + W_ / 2, y0 + H_ + 750, "End View");
    }

    void BottomView()
    {
        const int x0 = g_.x0;
        const int yB = g_.yB;
        canvas_.BeginPart();
        Rect(x0, yB, x0 + L_, yB + H_);
        RowScrews(yB, true);

        const CavityMountingHoles& holes = g_.holes;
        const int ex = Sheet(In(holes.insetX));
        const int ey = holes.count == 2 ? Sheet(H_ / 2) : Sheet(In(holes.insetY));
        const double d = In(holes.diameter);
        const double xs[] = {x0 + static_cast<double>(ex), x0 + L_ - ex};
        const double ys[] = {yB + static_cast<double>(ey), yB + H_ - ey};
        for (double diameter : {d, 0.9 * d}) {
            if (diameter == d && holes.count == 2)
                continue; // the two-hole class shows its tapping circles only
            for (double y : ys)
                for (double x : xs)
                    Disc(x, y, diameter / 2);
        }
        canvas_.EndPart();
        SideConnectors(yB);

        const double leaderY = yB + H_ - ey;
        canvas_.MoveTo(Sheet(x0 + ex + 1.1 * d), Sheet(leaderY));
        canvas_.LineTo(Sheet(x0 + ex + 1.5 * d), Sheet(leaderY));
        canvas_.LineTo(Sheet(x0 + ex + 1.5 * d), Sheet(yB + H_ + 250));
        canvas_.LineTo(Sheet(x0 + In(0.650)), Sheet(yB + H_ + 250));
        Text(SheetTextAlign::LeftBaseline, x0 + In(0.650), yB + H_ + 300, std::string(holes.callout));

        const char* repeated = holes.count == 4 ? "%-6.3f 4 pls" : "%-6.3f 2 pls";
        DrawDimensionLine(canvas_, x0, yB - 50, x0 + ex, yB - 50, 3, 5);
        Text(SheetTextAlign::LeftBaseline, x0 + ex + 350, yB - 350, Length(repeated, holes.insetX));
        // The dimension across stands beyond the right connector; folded housings have none there.
        const ClearOfConnector clear =
            g_.folded ? ClearOfConnector{x0 + L_ + In(0.300), x0 + L_ + 50}
                      : BeyondRightConnector(g_.connector, g_.scale, x0 + L_, yB + H_ / 2, g_.flangeSize, yB + H_,
                                             In(0.300));
        const double xDim = clear.dimensionX;
        Line(clear.lineStart, yB + H_, xDim, yB + H_);
        DrawDimensionLine(canvas_, Sheet(xDim), Sheet(yB + H_ - ey), Sheet(xDim), Sheet(yB + H_), 3, 1);
        const double shownInsetY = holes.count == 2 ? g_.height / 2 : holes.insetY;
        Text(SheetTextAlign::LeftBaseline, xDim + 350, yB + H_ - ey - 350, Length(repeated, shownInsetY));
        Text(SheetTextAlign::CentreBaseline, x0 + L_ / 2, yB + H_ + 500, "Bottom View");
    }

private:
    double In(double inches) const { return inches * k_; }
    static int Sheet(double value) { return SheetUnits(value); }

    void Rect(double left, double top, double right, double bottom)
    {
        canvas_.Rectangle(Sheet(left), Sheet(top), Sheet(right), Sheet(bottom));
    }
    void Disc(double x, double y, double r) { canvas_.Ellipse(Sheet(x - r), Sheet(y - r), Sheet(x + r), Sheet(y + r)); }
    void Line(double x1, double y1, double x2, double y2)
    {
        canvas_.MoveTo(Sheet(x1), Sheet(y1));
        canvas_.LineTo(Sheet(x2), Sheet(y2));
    }
    void Text(SheetTextAlign align, double x, double y, const std::string& text)
    {
        canvas_.SetTextAlign(align);
        canvas_.TextOut(Sheet(x), Sheet(y), text);
    }
    std::string Length(const char* format, double inches) const { return SheetLengthText(format, inches, factor_); }

    // A screw stands outside the view's edge at y: above an upper edge, below a lower one.
    void Screw(double x, double y, bool upperEdge)
    {
        const double outside = upperEdge ? y - In(0.075) : y + In(0.075);
        Rect(x - t_ / 2, outside, x + t_ / 2, y);
    }

    // The bottom view is the top view mirrored: its upper edge takes the top view's lower screws.
    void RowScrews(int top, bool mirrored)
    {
        for (size_t i = 0; i < g_.rodX.size(); ++i) {
            const double x = g_.x0 + g_.rodX[i];
            const bool upper = mirrored ? g_.screws[i].lower : g_.screws[i].upper;
            const bool lower = mirrored ? g_.screws[i].upper : g_.screws[i].lower;
            if (upper)
                Screw(x, top, true);
            if (lower)
                Screw(x, top + H_, false);
        }
    }

    // Each side connector is a part of its own that texts keep off.
    void SideConnectors(int top)
    {
        canvas_.BeginPart();
        Connector(g_.x0, top + H_ / 2, 0);
        canvas_.EndPart();
        if (!g_.folded) {
            canvas_.BeginPart();
            Connector(g_.x0 + L_, top + H_ / 2, 1);
            canvas_.EndPart();
        }
    }

    void Connector(double x, double y, int view)
    {
        using View = void (*)(OutlineSheet&, OutlineCanvas&, int, int, int, int);
        static constexpr View Views[] = {DrawConnectorView1, DrawConnectorView2, DrawConnectorView3,
                                         DrawConnectorView4};
        if (g_.connector >= 0 && g_.connector < static_cast<int32_t>(std::size(Views)))
            Views[g_.connector](sheet_, canvas_, Sheet(x), Sheet(y), g_.flangeSize, view);
    }

    const CavityPackageGeometry& g_;
    OutlineSheet& sheet_;
    OutlineCanvas& canvas_;
    const double k_;
    const double L_;
    const double H_;
    const double W_;
    const double t_;
    const double factor_;
};

} // namespace

void DrawCavityPackage(OutlineSheet& sheet, OutlineCanvas& canvas)
{
    const CavityPackageGeometry g = ComputeCavityPackageGeometry(sheet);
    if (g.notice == CavitySpacingsMissingNotice) {
        DrawSheetNotice(canvas, g.notice);
        return;
    }
    sheet.SizeClass = g.sizeClass;
    sheet.Scale = g.scale;
    if (!g.notice.empty()) {
        DrawSheetNotice(canvas, g.notice);
        return;
    }

    const bool transparent = canvas.TransparentBackground();
    canvas.SetTransparentBackground(true);
    canvas.SetBrushStyle(Qt::SolidPattern);
    canvas.SetBrushColor(Qt::white);
    canvas.SetPenColor(Qt::black);
    CavityDrawing drawing(g, sheet, canvas);
    drawing.TopView();
    drawing.EndView();
    drawing.BottomView();
    if (g.connectorSwitched)
        DrawConnectorSwitchNote(canvas);
    canvas.SetTransparentBackground(transparent);
}

} // namespace corvane
