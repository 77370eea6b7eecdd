/*
 * Sizes and draws the package outlines of open ceramic resonator filters, in a surface-mount and a
 * thru-hole form. Each of the two entry functions at the end computes a geometry in inches from
 * the design blocks and hands it to DrawCeramicViews with its three view functions. That function
 * shows a notice if the geometry reports a problem; otherwise it settles the sheet scale, lays out
 * the views and runs them in order. The views work in sheet units through PackageSketch, which
 * rounds coordinates and passes them to the canvas. Later shapes cover earlier ones, so the
 * drawing order inside a view matters.
 */
#include "outline/CeramicOpenFrame.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "design/Blocks.h"
#include "design/TextFormat.h"
#include "resonators/UnloadedQEstimate.h"

namespace corvane {

namespace {

constexpr double InchPerMm = 0.03937007874015748;

constexpr const char* ResonatorCountNotice = "The outline needs 1 to 24 resonators";
// Makes the build fail if the limit changes while the number in the text above does not.
static_assert(MaxOutlineResonators == 24, "the notice names the limit");
constexpr const char* ResonatorSizeNotice = "The resonator size must be above 0 mm";
constexpr const char* ResonatorLengthNotice =
    "The resonator length is unknown: the circuit needs a reference frequency\n"
    "and the design a dielectric constant";

bool IsWholeMm(double sizeMm, std::initializer_list<double> sizes)
{
    return std::find(sizes.begin(), sizes.end(), sizeMm) != sizes.end();
}

} // namespace

// ---- sizes -------------------------------------------------------------------

SizingProblem CheckCeramicResonators(const SPECDAT& spec, double refFrequency)
{
    // The first failing check decides the notice: count, then size, then length.
    if (spec.OutlineResonators < 1 || spec.OutlineResonators > MaxOutlineResonators)
        return ResonatorCountNotice;
    // The negated comparison also catches a NaN, which a plain test for <= 0 would let through;
    // infinity needs the second test.
    if (!(spec.CeramicSizeMm > 0.0) || !std::isfinite(spec.CeramicSizeMm))
        return ResonatorSizeNotice;
    // A user-entered constant is kept negative; its size is what counts.
    if (!(refFrequency > 0.0) || !std::isfinite(refFrequency) || spec.CeramicEr == 0.0 ||
        !std::isfinite(spec.CeramicEr) || !std::isfinite(CeramicResonatorLength(spec, refFrequency, 90.0)))
        return ResonatorLengthNotice;
    // Null means the sizes can be computed, and callers test the result as a flag.
    return nullptr;
}

// The check above calls this with 90 degrees just to see that the result is finite. The
// surface-mount form uses 86 degrees and the thru-hole form 90.
double CeramicResonatorLength(const SPECDAT& spec, double refFrequency, double degrees)
{
    return CoaxResonatorLengthInch(degrees, spec.CeramicEr, refFrequency);
}

// When problem is set, the other fields keep their defaults, so callers must look at it before
// using any size.
CeramicSmtGeometry ComputeCeramicSmtGeometry(const SPECDAT& spec, double refFrequency)
{
    CeramicSmtGeometry g;
    g.problem = CheckCeramicResonators(spec, refFrequency);
    if (g.problem)
        return g;
    const double size = spec.CeramicSizeMm;
    g.resonators = spec.OutlineResonators;
    // Design type 38 gets one place more than it has resonators: 4 resonators make 5 places.
    // packageLength and fitLength grow with the places, rowLength with the resonators alone.
    g.extraPlace = spec.DesignType == 38;
    g.places = g.resonators + (g.extraPlace ? 1 : 0);
    // The row length in millimetres decides, and the bound belongs to the smaller pattern: 4
    // resonators of 3 mm give 12 and keep six castellations, 4 of 4 mm give 16 and get ten.
    g.tenCastellations = g.resonators * size > 12.0;
    // The place is half a percent wider than the nominal size, so 4 mm becomes about 0.1583 inch
    // instead of 0.1575.
    g.width = size * InchPerMm * 1.005;
    g.length = CeramicResonatorLength(spec, refFrequency, 86.0);
    g.packageLength = g.places * g.width + 2.0 * g.margin;
    g.rowLength = g.resonators * g.width;
    g.packageWidth = g.length + 0.25;
    // Design type 30 takes 0.043 up to and including 3 mm and 0.063 above; the other types take
    // 0.03 at any size.
    g.boardThickness = spec.DesignType == 30 ? (size <= 3.0 ? 0.043 : 0.063) : 0.03;
    g.heightText = g.width + (spec.DesignType == 30 ? 0.07 : 0.04);
    // The fit sizes serve the scale and the layout, while the surface-mount views draw from the
    // package sizes. The package width is the fit height because it runs down the sheet in the top
    // and bottom views.
    g.fitHeight = g.packageWidth;
    g.fitLength = g.places * g.width + 0.06;
    g.fitWidth = g.width + 0.04;
    return g;
}

// As in the surface-mount form, a set problem leaves the remaining fields at their defaults.
CeramicThruHoleGeometry ComputeCeramicThruHoleGeometry(const SPECDAT& spec, double refFrequency)
{
    CeramicThruHoleGeometry g;
    g.problem = CheckCeramicResonators(spec, refFrequency);
    if (g.problem)
        return g;
    const double size = spec.CeramicSizeMm;
    const int n = spec.OutlineResonators;
    g.resonators = n;
    g.sizeMm = size;
    g.width = size * InchPerMm;
    g.length = CeramicResonatorLength(spec, refFrequency, 90.0) + 0.04;
    // Each resonator brings one gap with it, so packageLength includes a gap after the last one as
    // well.
    g.pitch = g.width + g.gap;
    g.packageLength = n * g.pitch;
    g.bodyWidth = g.width + g.gap + 0.02;
    // Lead classes by whole millimetres; sizes between the listed ones (and 1.5 mm)
    // take the class of the next smaller listed size, the smallest below 2 mm.
    const double whole = std::trunc(size);
    // For example, 4.9 mm truncates to 4 and gets the 0.03 leads, 5.0 mm gets the 0.04 ones, and
    // 11.9 mm still does.
    if (whole < 5.0) {
        g.leadWidth = 0.03;
        g.leadLength = 0.06;
    } else if (whole < 12.0) {
        g.leadWidth = 0.04;
        g.leadLength = 0.1;
    } else {
        g.leadWidth = 0.05;
        g.leadLength = 0.125;
    }
    // Unlike the lead classes, the pins go by exact size: 2.0, 3.0 and 4.0 mm get the small pin,
    // while 2.5 mm gets the large one.
    const bool smallPins = IsWholeMm(size, {2.0, 3.0, 4.0});
    g.pinWidth = smallPins ? 0.020 : 0.032;
    // The printed pin width is held apart from the drawn one; changing pinWidth does not change
    // the text.
    g.pinLabel = smallPins ? 0.02 : 0.031;
    g.pinTextOffset = smallPins ? 150 : 200;
    g.holeRadius = smallPins ? 0.030 : (size == 12.0 ? 0.100 : 0.050);
    // Two rows of n + 1 leads, one at each package end and one at each joint: 5 resonators have 12
    // leads.
    g.leadCount = 2 * n + 2;
    // The n - 1 inner leads of a row have n - 2 pitches between them, and there are two rows: 5
    // resonators give 6. One resonator would give -2, hence the lower bound of 0.
    g.innerPitchCount = std::max(0, 2 * n - 4);
    g.fitHeight = g.length + g.leadLength + 0.06;
    g.fitLength = n * g.width;
    g.fitWidth = g.width + 0.022;
    return g;
}

// Places the top or side view at x0, the end view 2000 units to its right and the bottom view 1500
// units below. At scale 1, a length of 1 inch, width 0.5, height 0.6 and y0 of 1500 give x0 = 5500
// - 4000 / 2 = 3500, xE = 6500 and yB = 3600. The gaps are in sheet units and do not shrink with
// the scale, which keeps room for dimensions and titles.
PackageViewLayout LayOutPackageViews(double scale, double length, double width, double height, int y0)
{
    const double unitsPerInch = 1000.0 * scale;
    const double across = length * unitsPerInch;
    PackageViewLayout v;
    v.x0 = 5500 - SheetCoordinate(2500.0 + across + width * unitsPerInch) / 2;
    v.xE = SheetCoordinate(v.x0 + across + 2000.0);
    v.y0 = y0;
    v.yB = SheetCoordinate(y0 + height * unitsPerInch + 1500.0);
    return v;
}

// ---- drawing kit ---------------------------------------------------------------

int SheetCoordinate(double value)
{
    // A typed scale may be huge, or not a number at all; keep the cast defined.
    constexpr double Limit = 1.0e9;
    // NaN has to be answered first, because std::clamp requires values that can be ordered.
    if (std::isnan(value))
        return 0;
    // The limit of 1e9 fits a 32-bit int, whose maximum is about 2.1e9.
    return SheetUnits(std::clamp(value, -Limit, Limit));
}

const QColor PackageSketch::Black{0, 0, 0};
const QColor PackageSketch::White{255, 255, 255};
const QColor PackageSketch::Grey{128, 128, 128};
const QColor PackageSketch::Silver{192, 192, 192};

// The background mode is saved before the body switches it, so that the destructor can put it
// back.
PackageSketch::PackageSketch(OutlineCanvas& canvas, double scale, double lengthFactor)
    : canvas_(canvas), unitsPerInch_(1000.0 * scale), lengthFactor_(lengthFactor),
      wasTransparent_(canvas.TransparentBackground())
{
    canvas_.SetTransparentBackground(true);
}

// Puts back the saved background mode but sets the brush to white whatever it was before; the pen
// keeps its last colour.
PackageSketch::~PackageSketch()
{
    canvas_.SetBrushColor(White);
    canvas_.SetTransparentBackground(wasTransparent_);
}

// Pen and brush stay in force until the next change, so each group of shapes in the views depends
// on the last colours set before it.
void PackageSketch::Colours(const QColor& pen, const QColor& brush)
{
    canvas_.SetPenColor(pen);
    canvas_.SetBrushColor(brush);
}

void PackageSketch::Pen(const QColor& pen)
{
    canvas_.SetPenColor(pen);
}

void PackageSketch::Brush(const QColor& brush)
{
    canvas_.SetBrushColor(brush);
}

// Corners are passed on in the order given. Several views give the right or lower corner first, so
// a change here must keep both orders working.
void PackageSketch::Rect(double x1, double y1, double x2, double y2)
{
    canvas_.Rectangle(SheetCoordinate(x1), SheetCoordinate(y1), SheetCoordinate(x2), SheetCoordinate(y2));
}

// The corner sizes are full widths and heights, as opposed to the radii the canvas takes. Halving
// after rounding may leave a half unit: 15 becomes 7.5.
void PackageSketch::RoundRect(double x1, double y1, double x2, double y2, double cornerWidth, double cornerHeight)
{
    canvas_.RoundRect(SheetCoordinate(x1), SheetCoordinate(y1), SheetCoordinate(x2), SheetCoordinate(y2),
                      SheetCoordinate(cornerWidth) / 2.0, SheetCoordinate(cornerHeight) / 2.0);
}

void PackageSketch::Disc(double x, double y, double radius)
{
    Ellipse(x - radius, y - radius, x + radius, y + radius);
}

void PackageSketch::Ellipse(double x1, double y1, double x2, double y2)
{
    canvas_.Ellipse(SheetCoordinate(x1), SheetCoordinate(y1), SheetCoordinate(x2), SheetCoordinate(y2));
}

// Goes through Polyline so that single lines and outlines round their points alike.
void PackageSketch::Line(double x1, double y1, double x2, double y2)
{
    Polyline({QPointF(x1, y1), QPointF(x2, y2)});
}

void PackageSketch::Polyline(const std::vector<QPointF>& points)
{
    // front() on an empty list would be undefined. A single point moves the pen and draws nothing.
    if (points.empty())
        return;
    canvas_.MoveTo(SheetCoordinate(points.front().x()), SheetCoordinate(points.front().y()));
    for (size_t i = 1; i < points.size(); ++i)
        canvas_.LineTo(SheetCoordinate(points[i].x()), SheetCoordinate(points[i].y()));
}

void PackageSketch::Dim(double x1, double y1, double x2, double y2, int arrowStyle, int direction)
{
    DrawDimensionLine(canvas_, SheetCoordinate(x1), SheetCoordinate(y1), SheetCoordinate(x2), SheetCoordinate(y2),
                      arrowStyle, direction);
}

// The tip comes first, the tail second.
void PackageSketch::Arrow(double tipX, double tipY, double tailX, double tailY)
{
    DrawArrowLine(canvas_, SheetCoordinate(tipX), SheetCoordinate(tipY), SheetCoordinate(tailX),
                  SheetCoordinate(tailY));
}

void PackageSketch::HalfCircle(double x, double y, double radius, Edge edge)
{
    // Counter-clockwise from the start ray to the end ray sweeps the half on the board.
    double startX = x, startY = y, endX = x, endY = y;
    // The edge is the board edge the centre lies on, and y grows downwards. On the left edge the
    // arc starts below the centre, passes through the right side, which is on the board, and ends
    // above it. Swapping start and end would draw the half outside.
    switch (edge) {
    case Edge::Left: startY = y + radius; endY = y - radius; break;
    case Edge::Right: startY = y - radius; endY = y + radius; break;
    case Edge::Top: startX = x - radius; endX = x + radius; break;
    case Edge::Bottom: startX = x + radius; endX = x - radius; break;
    }
    canvas_.Arc(SheetCoordinate(x - radius), SheetCoordinate(y - radius), SheetCoordinate(x + radius),
                SheetCoordinate(y + radius), SheetCoordinate(startX), SheetCoordinate(startY),
                SheetCoordinate(endX), SheetCoordinate(endY));
}

void PackageSketch::Text(double x, double y, SheetTextAlign align, std::string_view text)
{
    // The alignment is canvas state, so it is set before each text and no text depends on the one
    // before.
    canvas_.SetTextAlign(align);
    canvas_.TextOut(SheetCoordinate(x), SheetCoordinate(y), text);
}

std::string PackageSketch::Length(const char* format, double inches) const
{
    return SheetLengthText(format, inches, lengthFactor_);
}

std::string PackageSketch::Length(const char* format, double inches, int count) const
{
    return SheetLengthText(format, inches, lengthFactor_, count);
}

// ---- surface-mount -------------------------------------------------------------

namespace {

using Edge = PackageSketch::Edge;

// Half-round castellations in the board edges: white discs first, then the half of
// each circle that lies on the board.
void DrawCeramicCastellations(PackageSketch& k, const CeramicSmtGeometry& g, double x, double y)
{
    const double L = k.In(g.packageLength);
    const double W = k.In(g.packageWidth);
    const double in125 = k.In(0.125);
    struct Castellation {
        double x, y;
        Edge edge;
    };
    // Six in the basic pattern: two on each side edge, 0.125 inch from the corners, and one in the
    // middle of the upper and lower edges.
    std::vector<Castellation> centres{{x, y + in125, Edge::Left},      {x, y + W - in125, Edge::Left},
                                      {x + L, y + in125, Edge::Right}, {x + L, y + W - in125, Edge::Right},
                                      {x + L / 2, y, Edge::Top},       {x + L / 2, y + W, Edge::Bottom}};
    // The longer rows add four more on the upper and lower edges, 0.125 inch from the corners,
    // which makes ten.
    if (g.tenCastellations)
        centres.insert(centres.end(), {{x + in125, y, Edge::Top},
                                       {x + L - in125, y, Edge::Top},
                                       {x + in125, y + W, Edge::Bottom},
                                       {x + L - in125, y + W, Edge::Bottom}});
    const double r = k.In(0.025);
    // The white pen matters as much as the white brush: it wipes out the board outline across each
    // notch before the black half circles are drawn.
    k.Colours(PackageSketch::White, PackageSketch::White);
    for (const Castellation& c : centres)
        k.Disc(c.x, c.y, r);
    k.Pen(PackageSketch::Black);
    for (const Castellation& c : centres)
        k.HalfCircle(c.x, c.y, r, c.edge);
}

// Builds the body from the board upwards: strips, castellations, resonators, the white cover, the
// solder dots and the label. Moving a step would hide or uncover the others.
void DrawCeramicSmtTopView(PackageSketch& k, const CeramicSmtGeometry& g, const PackageViewLayout& v)
{
    const auto in = [&](double inches) { return k.In(inches); };
    const double x0 = v.x0, y0 = v.y0;
    const double s = in(g.width), l = in(g.length), m = in(g.margin), L = in(g.packageLength);
    const double A = in(g.rowLength), W = in(g.packageWidth);
    const int n = g.resonators;
    const bool extra = g.extraPlace;
    const double extraEnd = x0 + (n + 1) * s; // right end of the extra place

    {
        // The part lasts until the closing brace, so the body is drawn within it and the
        // dimensions and texts after it.
        const SheetPart view(k.Canvas());
        k.Colours(PackageSketch::Black, PackageSketch::Grey);
        k.Rect(x0, y0, x0 + L, y0 + W);
        k.Colours(PackageSketch::Black, PackageSketch::White);
        // With the extra place, the pair of strips changes edge at mid-length: lower edge on the
        // left half, upper edge on the right. Otherwise both run the full length near the lower
        // edge.
        if (extra) {
            k.Rect(x0, y0 + W - in(0.050), x0 + L / 2, y0 + W - in(0.085));
            k.Rect(x0, y0 + W - in(0.165), x0 + L / 2, y0 + W - in(0.200));
            k.Rect(x0 + L / 2, y0 + in(0.050), x0 + L, y0 + in(0.085));
            k.Rect(x0 + L / 2, y0 + in(0.165), x0 + L, y0 + in(0.200));
        } else {
            k.Rect(x0, y0 + W - in(0.050), x0 + L, y0 + W - in(0.085));
            k.Rect(x0, y0 + W - in(0.165), x0 + L, y0 + W - in(0.200));
        }
        // Drawn after the strips so that the notches cut into them too.
        DrawCeramicCastellations(k, g, x0, y0);

        k.Colours(PackageSketch::Black, PackageSketch::Silver);
        for (int i = 1; i <= n; ++i)
            k.RoundRect(x0 + m + (i - 1) * s, y0 + in(0.050), x0 + m + i * s, y0 + in(0.050) + l, 0.1 * s, 0.1 * s);
        k.Colours(PackageSketch::White, PackageSketch::White);
        // The cover starts 0.100 below the upper edge while the resonators start at 0.050, so
        // 0.050 inch of each stays visible.
        k.Rect(x0 + m - in(0.010), y0 + in(0.100), x0 + m + A + in(0.010), y0 + W - in(0.025));
        if (extra)
            k.Rect(x0 + A, y0 + in(0.030), extraEnd + in(0.050), y0 + W - in(0.025));
        // One dot per resonator, centred on its width and on the cover's upper edge; it must
        // follow the cover or its lower half would be lost.
        k.Colours(PackageSketch::Silver, PackageSketch::Silver);
        for (int i = 1; i <= n; ++i)
            k.Disc(x0 + m + (i - 0.5) * s, y0 + in(0.100), in(0.030));
        k.Colours(PackageSketch::Black, PackageSketch::White);
        // The label also reaches over the extra place when there is one, and the text below is
        // centred to suit.
        const double labelRight = extra ? extraEnd + in(0.030) : x0 + m + A - in(0.030);
        k.Rect(x0 + m + in(0.030), y0 + in(0.160), labelRight, y0 + W - in(0.050));
        k.Text(extra ? x0 + ((n + 1) * s + in(0.060) + m) / 2 : x0 + (A + m) / 2, y0 + W / 2, SheetTextAlign::CentreTop,
               "LABEL");
    }

    // The offsets of dimension lines and texts, such as 50 and 250, are plain sheet units, so they
    // do not scale with the part.
    k.Dim(x0, y0 - 50, x0 + L, y0 - 50, 2, 5);
    k.Text(extra ? x0 + ((n + 1) * s + in(0.060)) / 2 : x0 + L / 2, y0 - 250, SheetTextAlign::CentreBaseline,
           k.Length("%-6.3f", g.packageLength));
    k.Dim(x0, y0 + W + 50, x0 + L / 2, y0 + W + 50, 2, 4);
    k.Text(x0 + L / 4, y0 + W + 500, SheetTextAlign::CentreBaseline, k.Length("%-6.3f", g.packageLength / 2));

    const double xd = extra ? extraEnd + in(0.110) : x0 + A + in(0.100);
    k.Dim(xd, y0, xd, y0 + in(0.125), 3, 1);
    // Counts the castellations set 0.125 inch from a corner: four, or eight in the larger pattern.
    // The two in the middle of the long edges are left out here but included in the 6 or 10 below.
    k.Text(extra ? extraEnd + in(0.160) : x0 + A + in(0.100) + 100, y0 - 455, SheetTextAlign::LeftBaseline,
           k.Length(g.tenCastellations ? "%-6.3f 8 pls" : "%-6.3f 4 pls", 0.125));
    // The arrow points at the height of the lower side castellations, 0.125 inch above the lower
    // edge.
    const double xa = extra ? extraEnd + in(0.160) : x0 + A + in(0.100);
    const double ya = y0 + W - in(0.125);
    k.Arrow(xa, ya, xa + 325, ya);
    k.Text(xa + 350, ya + 250, SheetTextAlign::LeftBaseline, k.Length("%-6.3f Rad", 0.03));
    k.Text(xa + 350, ya, SheetTextAlign::LeftBaseline, g.tenCastellations ? "10 pls" : "6 pls");

    k.Text(x0 + g.places * s / 2, y0 + W + 750, SheetTextAlign::CentreTop, "Top View");
    k.Dim(x0 - 100, y0, x0 - 100, y0 + W, 2, 0);
    k.Text(x0 - 250, y0 + W / 2, SheetTextAlign::RightBaseline, k.Length("%-6.3f", g.packageWidth));
}

// Looks along the row, with the same vertical extent as the top view. The resonator is on the left
// and the board stands upright to its right, so heights above the board run towards the left.
void DrawCeramicSmtEndView(PackageSketch& k, const CeramicSmtGeometry& g, const PackageViewLayout& v)
{
    const auto in = [&](double inches) { return k.In(inches); };
    const double xE = v.xE, y0 = v.y0;
    const double s = in(g.width), l = in(g.length), W = in(g.packageWidth), t = in(g.boardThickness);
    const bool extra = g.extraPlace;

    {
        const SheetPart view(k.Canvas());
        k.Colours(PackageSketch::Black, PackageSketch::Silver);
        k.RoundRect(xE, y0 + in(0.050), xE + s, y0 + in(0.050) + l, 0.1 * s, 0.1 * s);
        k.Colours(PackageSketch::Black, PackageSketch::Grey);
        k.Rect(xE + s, y0, xE + s + t, y0 + W);
        k.Colours(PackageSketch::Black, PackageSketch::White);
        // The cover reaches 0.010 past the resonator on the side away from the board; that amount
        // is part of the overall height dimensioned below.
        k.Rect(xE - in(0.010), extra ? y0 + in(0.050) : y0 + in(0.100), xE + s, y0 + W - in(0.050));
        if (extra)
            k.Rect(xE + s, y0 + in(0.075), xE + s + t, y0 + in(0.175));
        k.Colours(PackageSketch::Black, PackageSketch::Black);
        // The black contact lies against the board near the upper edge with the extra place, and
        // near the lower edge without it.
        if (extra)
            k.Rect(xE + s - in(0.025), y0 + in(0.075), xE + s, y0 + in(0.175));
        else
            k.Rect(xE + s - in(0.025), y0 + W - in(0.075), xE + s, y0 + W - in(0.175));
        k.Colours(PackageSketch::Black, PackageSketch::Grey);
        // These two bands are centred 0.125 inch from the board's ends, level with the side
        // castellations.
        k.Rect(xE + s, y0 + W - in(0.100), xE + s + t, y0 + W - in(0.150));
        k.Rect(xE + s, y0 + in(0.100), xE + s + t, y0 + in(0.150));
    }

    k.Colours(PackageSketch::Black, PackageSketch::White);
    k.Dim(xE + s, y0 + W + 50, xE + s + t, y0 + W + 50, 3, 4);
    k.Text(xE + s + t + 325, y0 + W + 500, SheetTextAlign::LeftBaseline, k.Length("%-4.2f", g.boardThickness));
    k.Line(xE - in(0.010), y0 + W + 50, xE - in(0.010), y0 + W + 450);
    k.Line(xE + s + t, y0 + W + 50, xE + s + t, y0 + W + 450);
    k.Dim(xE - in(0.010), y0 + W + 300, xE + s + t, y0 + W + 300, 3, 4);
    // The printed height comes from heightText and not from the drawn span. With the 0.03 board
    // both are the width plus 0.04.
    k.Text(xE + s + t + 325, y0 + W + 750, SheetTextAlign::LeftBaseline, k.Length("%-4.2f", g.heightText));
    k.Text(xE + (s + in(0.040)) / 2, y0 + W + 750, SheetTextAlign::CentreTop, "End View");
}

void DrawCeramicSmtBottomView(PackageSketch& k, const CeramicSmtGeometry& g, const PackageViewLayout& v)
{
    const auto in = [&](double inches) { return k.In(inches); };
    const double x0 = v.x0, yB = v.yB;
    const double L = in(g.packageLength), A = in(g.rowLength), W = in(g.packageWidth);
    const bool extra = g.extraPlace;

    {
        const SheetPart view(k.Canvas());
        k.Colours(PackageSketch::Black, PackageSketch::Grey);
        k.Rect(x0, yB, x0 + L, yB + W);
        k.Colours(PackageSketch::Black, PackageSketch::White);
        // The white clearance and the grey pad inside it are both centred at 0.125 inch, the
        // height of the side castellation: 0.041 to 0.209 and 0.105 to 0.145.
        k.Rect(x0, yB + in(0.041), x0 + in(0.115), yB + in(0.209));
        // With the extra place the right pad is measured from the lower edge, so the two pads lie
        // diagonally opposite.
        if (extra)
            k.Rect(x0 + L, yB + W - in(0.041), x0 + L - in(0.115), yB + W - in(0.209));
        else
            k.Rect(x0 + L, yB + in(0.041), x0 + L - in(0.115), yB + in(0.209));
        k.Colours(PackageSketch::Black, PackageSketch::Grey);
        k.Rect(x0, yB + in(0.105), x0 + in(0.075), yB + in(0.145));
        if (extra)
            k.Rect(x0 + L, yB + W - in(0.105), x0 + L - in(0.075), yB + W - in(0.145));
        else
            k.Rect(x0 + L, yB + in(0.105), x0 + L - in(0.075), yB + in(0.145));
        // Must come after the pads, or they would paint over the side notches.
        DrawCeramicCastellations(k, g, x0, yB);
    }

    k.Colours(PackageSketch::Black, PackageSketch::White);
    k.Dim(x0 - 100, yB + in(0.041), x0 - 100, yB + in(0.209), 3, 0);
    // The lengths printed here are literals: 0.168 is 0.209 - 0.041, and 0.115, 0.04 and 0.075
    // likewise repeat the rectangles above. Change both together.
    k.Text(x0 - 100, yB + in(0.209) + 500, SheetTextAlign::RightBaseline, k.Length("%-6.3f 2 pls", 0.168));
    k.Dim(x0, yB - 100, x0 + in(0.115), yB - 100, 3, 5);
    k.Text(x0 - 300, yB - 500, SheetTextAlign::RightBaseline, k.Length("%-6.3f 2 pls", 0.115));
    // The pad width stands right of its arrows, level with the pad: above them its own
    // extension lines would cross it at small scales.
    const std::string padWidth = k.Length("%-6.3f 2 pls", 0.04);
    const std::string padLength = k.Length("%-6.3f 2 pls", 0.075);
    // The right pad's dimensions follow it to the lower edge; its length then goes below the view
    // instead of above.
    if (extra) {
        k.Dim(x0 + L + 100, yB + W - in(0.145), x0 + L + 100, yB + W - in(0.105), 3, 1);
        k.Text(x0 + L + 550, yB + W - in(0.125) + 60, SheetTextAlign::LeftBaseline, padWidth);
        k.Dim(x0 + L - in(0.075), yB + W + 50, x0 + L, yB + W + 50, 3, 4);
        k.Text(x0 + L + 350, yB + W + 500, SheetTextAlign::LeftBaseline, padLength);
    } else {
        k.Dim(x0 + L + 100, yB + in(0.105), x0 + L + 100, yB + in(0.145), 3, 1);
        k.Text(x0 + L + 550, yB + in(0.125) + 60, SheetTextAlign::LeftBaseline, padWidth);
        k.Dim(x0 + L - in(0.075), yB - 100, x0 + L, yB - 100, 3, 5);
        k.Text(x0 + L + 350, yB - 500, SheetTextAlign::LeftBaseline, padLength);
    }
    k.Text(x0 + (A + in(0.100)) / 2, yB + W + 500, SheetTextAlign::CentreBaseline, "Bottom View");
}

// ---- thru-hole -----------------------------------------------------------------

void DrawCeramicThruHoleSideView(PackageSketch& k, const CeramicThruHoleGeometry& g, const PackageViewLayout& v)
{
    const auto in = [&](double inches) { return k.In(inches); };
    const double x0 = v.x0, y0 = v.y0;
    const double s = in(g.width), l = in(g.length), P = in(g.pitch), L = in(g.packageLength);
    const double a = in(g.leadWidth), b = in(g.leadLength), p = in(g.pinWidth);
    const int n = g.resonators;
    // This line ties the view together: leads and pins start from it, and the overall height is
    // measured to it.
    const double yb = y0 + l + in(0.050); // underside of the base
    const double yd = y0 + l + 1.5 * b;   // dimension row below the leads

    {
        const SheetPart view(k.Canvas());
        k.Colours(PackageSketch::Black, PackageSketch::Silver);
        // Each body is drawn a full pitch wide, gap included, so neighbours touch.
        for (int i = 1; i <= n; ++i)
            k.RoundRect(x0 + (i - 1) * P, y0, x0 + i * P, y0 + l, 0.1 * s, 0.1 * s);
        k.Colours(PackageSketch::Black, PackageSketch::White);
        k.Rect(x0, y0 + l - in(0.125), x0 + L, yb);
        // One rounded window per resonator, 0.8 of its width, cut across the line where the
        // resonators end.
        for (int i = 1; i <= n; ++i)
            k.RoundRect(x0 + i * P - 0.9 * s, y0 + l - in(0.105), x0 + i * P - 0.1 * s, y0 + l + in(0.030), s / 3,
                        s / 3);

        // Erases the lower outline of the base so that the leads can grow out of it; the black
        // outlines that follow redraw the underside between them.
        k.Pen(PackageSketch::White);
        k.Line(x0, yb, x0 + L, yb);
        k.Pen(PackageSketch::Black);
        // The last lead, tapering from its full width at the base to half of it at the tip.
        k.Polyline({{x0 + L - a, yb}, {x0 + L - a + a / 4, yb + b}, {x0 + L - a / 4, yb + b}, {x0 + L, yb}});
        // Starts with the first lead and runs along the underside to the first joint; the loop
        // carries the same outline on.
        std::vector<QPointF> edge{
            {x0, yb}, {x0 + a / 4, yb + b}, {x0 + 3 * a / 4, yb + b}, {x0 + a, yb}, {x0 + s - a / 2, yb}};
        const int u = SheetCoordinate(x0 + P - a / 2);
        // Each pass adds the lead at joint i and the underside up to u + i * P, where the next
        // lead begins. One resonator has no joint and adds nothing.
        for (int i = 1; i <= n - 1; ++i) {
            const double xk = u + (i - 1) * P;
            edge.insert(edge.end(), {{xk + a / 4, yb + b}, {xk + 3 * a / 4, yb + b}, {xk + a, yb}, {u + i * P, yb}});
        }
        k.Polyline(edge);
        k.Colours(PackageSketch::Black, PackageSketch::Silver);
        // The two pins stand under the first and the last resonator, whatever the number between
        // them.
        k.Rect(x0 + s / 2 - p / 2, yb, x0 + s / 2 + p / 2, yb + b);
        k.Rect(x0 + L - s / 2 - p / 2, yb, x0 + L - s / 2 + p / 2, yb + b);

        k.Colours(PackageSketch::Black, PackageSketch::White);
        if (n >= 2) // the label spans the joints; a lone resonator has none
            k.Rect(x0 + L / 2 - (n - 1) * s / 2, y0, x0 + L / 2 + (n - 1) * s / 2, y0 + l);
        k.Text(x0 + L / 2, y0 + l / 2, SheetTextAlign::CentreBaseline, "LABEL");
    }
    k.Text(x0 + L / 2, yd + 1200, SheetTextAlign::CentreBaseline, "Side View");

    k.Colours(PackageSketch::Black, PackageSketch::White);
    k.Line(x0, yd + 100, x0, yd + 400);
    // The lead spacings exist only between inner leads: one resonator has none.
    if (n >= 2) {
        // Runs from the package end to the near edge of the first inner lead, hence the pitch less
        // half a lead. It occurs at both ends of both rows, which gives the 4 places.
        k.Dim(x0, yd + 400, x0 + P - a / 2, yd + 400, 3, 4);
        k.Text(x0 + P - a / 2 + 350, yd + 850, SheetTextAlign::LeftBaseline,
               k.Length("%-6.2f 4 pls", g.pitch - g.leadWidth / 2));
    }
    // True from three resonators on, when a row has two inner leads to measure between.
    if (g.innerPitchCount > 0) {
        k.Dim(x0 + P - a / 2, yd + 100, x0 + 2 * P - a / 2, yd + 100, 3, 4);
        k.Text(x0 + 2 * P - a / 2 + 350, yd + 550, SheetTextAlign::LeftBaseline,
               k.Length("%-6.2f %d pls", g.pitch, g.innerPitchCount));
    }
    // The lead width is shown on the second inner lead; a row without one shows it
    // on the first lead, beside the extension line at x0.
    const double lead = n >= 3 ? x0 + 2 * P : x0 + a / 2;
    k.Line(lead + a / 2, yd + 100, lead + a / 2, yd + 300);
    // The arrows point inwards from both sides, because the lead is too narrow for a dimension
    // between its edges.
    k.Arrow(lead - a / 2, yd + 225, lead - a / 2 - 300, yd + 225);
    k.Arrow(lead + a / 2, yd + 225, lead + a / 2 + 300, yd + 225);
    k.Text(lead + a / 2 + 350, yd + 275, SheetTextAlign::LeftBaseline,
           k.Length("%-6.2f %d pls", g.leadWidth, g.leadCount));

    k.Dim(x0 - 100, yb, x0 - 100, y0, 3, 0);
    // The 0.05 is the depth of the base below the resonators, the same as in yb.
    k.Text(x0 - 500, y0 + l / 2 + 200, SheetTextAlign::CentreBaseline, k.Length("%-6.2f", g.length + 0.05));
}

void DrawCeramicThruHoleEndView(PackageSketch& k, const CeramicThruHoleGeometry& g, const PackageViewLayout& v)
{
    const auto in = [&](double inches) { return k.In(inches); };
    const double xE = v.xE, y0 = v.y0;
    const double s = in(g.width), l = in(g.length), gap = in(g.gap);
    const double b = in(g.leadLength), p = in(g.pinWidth);
    const double yb = y0 + l + in(0.050);
    // Lies 0.050 inch below the lead tips and is the base line for the pin dimension and its text.
    const double yPin = y0 + l + b + in(0.100);

    {
        const SheetPart view(k.Canvas());
        k.Colours(PackageSketch::Black, PackageSketch::Silver);
        k.RoundRect(xE, y0, xE + s, y0 + l, 0.1 * s, 0.1 * s);
        k.Rect(xE + s / 2 - p / 2, yb, xE + s / 2 + p / 2, yb + b);
        k.Colours(PackageSketch::Black, PackageSketch::White);
        // The two side walls are 0.010 thick and run from 0.125 above the resonator's end down to
        // the lead tips. The next two rectangles close the base between them, with the window
        // above it.
        k.Rect(xE - in(0.010), y0 + l - in(0.125), xE, yb + b);
        k.Rect(xE + s, y0 + l - in(0.125), xE + s + in(0.010), yb + b);
        k.Rect(xE, y0 + l + in(0.040), xE + s, yb);
        k.Rect(xE + s / 6, y0 + l, xE + 5 * s / 6, y0 + l + in(0.040));
    }
    k.Colours(PackageSketch::Black, PackageSketch::Silver);
    // pinTextOffset moves this dimension down by 150 or 200 units, depending on the pin class.
    k.Dim(xE + (s + gap) / 2 - p / 2, yPin + g.pinTextOffset, xE + (s + gap) / 2 + p / 2, yPin + g.pinTextOffset, 3,
          4);
    k.Colours(PackageSketch::Black, PackageSketch::White);
    k.Text(xE + s + 400, yPin + 600, SheetTextAlign::CentreBaseline, k.Length("%-6.3f", g.pinLabel));
    k.Dim(xE - in(0.010) - 100, yb, xE - in(0.010) - 100, yb + b, 3, 0);
    k.Text(xE - 600, y0 + l - 250, SheetTextAlign::CentreBaseline, k.Length("%-4.2f", g.leadLength));
    k.Dim(xE - in(0.010), yb + b + 100, xE + s + in(0.010), yb + b + 100, 3, 4);
    // Printed from the nominal size plus 0.023, not from the drawn outline. The bottom view prints
    // the same sum for the same width, so keep the two alike.
    k.Text(xE + s + 750, yb + b + 500, SheetTextAlign::CentreBaseline, k.Length("%-6.3f", g.sizeMm * InchPerMm + 0.023));
    k.Text(xE + (s + gap + in(0.020)) / 2, y0 + l + 1.5 * b + 1200, SheetTextAlign::CentreBaseline, "End View");
}

void DrawCeramicThruHoleBottomView(PackageSketch& k, const CeramicThruHoleGeometry& g, const PackageViewLayout& v)
{
    const auto in = [&](double inches) { return k.In(inches); };
    const double x0 = v.x0, yB = v.yB;
    const double s = in(g.width), gap = in(g.gap), P = in(g.pitch), L = in(g.packageLength);
    const double a = in(g.leadWidth), b = in(g.leadLength), Wb = in(g.bodyWidth), Wf = in(g.fitWidth);
    const int n = g.resonators;
    // Half of fitWidth, since that is the width plus 0.022; the hole row therefore lies on its
    // centre line.
    const double yHoles = yB + s / 2 + in(0.011);

    {
        const SheetPart view(k.Canvas());
        k.Colours(PackageSketch::Black, PackageSketch::White);
        k.Rect(x0, yB, x0 + L, yB + Wb);
        // Four corner leads here and two at each joint in the loop add up to leadCount: 4 + 2(n -
        // 1) = 2n + 2.
        k.Rect(x0, yB, x0 + a, yB + b);
        k.Rect(x0, yB + Wb, x0 + a, yB + Wb - b);
        k.Rect(x0 + L, yB, x0 + L - a, yB + b);
        k.Rect(x0 + L, yB + Wb, x0 + L - a, yB + Wb - b);
        for (int i = 1; i <= n - 1; ++i) {
            k.Rect(x0 + i * P - a / 2, yB, x0 + i * P + a / 2, yB + b);
            k.Rect(x0 + i * P - a / 2, yB + Wb, x0 + i * P + a / 2, yB + Wb - b);
        }
        for (int i = 1; i <= n; ++i)
            k.Disc(x0 + s / 2 + (i - 1) * P, yHoles, in(g.holeRadius));
        k.Colours(PackageSketch::Black, PackageSketch::Silver);
        // The pins are drawn after the holes, which would otherwise cover them: a small pin has a
        // radius of 0.010 inch in a hole of 0.030.
        k.Disc(x0 + s / 2, yHoles, in(g.pinWidth) / 2);
        k.Disc(x0 + L - s / 2, yHoles, in(g.pinWidth) / 2);
    }

    k.Colours(PackageSketch::Black, PackageSketch::White);
    k.Dim(x0 - 100, yB, x0 - 100, yB + Wb, 2, 0);
    k.Text(x0 - 550, yB + 0.75 * s, SheetTextAlign::CentreBaseline, k.Length("%-6.3f", g.sizeMm * InchPerMm + 0.023));
    k.Dim(x0, yB + Wf + gap / 2 + in(0.020) + 200, x0 + L, yB + Wf + gap / 2 + in(0.020) + 200, 2, 4);
    k.Text(x0 + L / 2, yB + Wf + gap + in(0.020) + 650, SheetTextAlign::CentreBaseline,
           k.Length("%-6.3f", g.packageLength));
    k.Dim(x0 + L + 100, yB + s / 2, x0 + L + 100, yB + Wf, 3, 1);
    k.Text(x0 + L + 600, yB + 0.75 * Wf, SheetTextAlign::CentreBaseline,
           k.Length("%-6.3f", g.sizeMm * InchPerMm / 2 + 0.01));
    // The hole spacing needs two resonators.
    if (n >= 2) {
        k.Dim(x0 + s / 2, yB + Wf + in(0.010) + 100, x0 + L - s / 2, yB + Wf + in(0.010) + 100, 2, 4);
        // Between the first and last hole lie n - 1 pitches, so 5 resonators show 4 times the
        // pitch.
        k.Text(x0 + L / 2, yB + Wf + 500, SheetTextAlign::CentreBaseline, k.Length("%-6.3f", (n - 1) * g.pitch));
    }
    k.Text(x0 + L / 2, yB + Wf + 1000, SheetTextAlign::CentreBaseline, "Bottom View");
}

// The geometry type is part of the signature, so passing a thru-hole view with a surface-mount
// geometry does not compile.
template <typename Geometry>
using CeramicView = void (*)(PackageSketch&, const Geometry&, const PackageViewLayout&);

// Sizes checked, scale fitted while unfitted, then the three views in their order.
template <typename Geometry>
void DrawCeramicViews(OutlineSheet& sheet, OutlineCanvas& canvas, const Geometry& g, int y0,
                      std::initializer_list<CeramicView<Geometry>> views)
{
    // Must come first, because the fit sizes are not filled in when there is a problem.
    if (g.problem) {
        DrawSheetNotice(canvas, g.problem);
        return;
    }
    // A scale already set on the sheet is kept. The layout below reads sheet.Scale and so has to
    // follow the fitting.
    if (sheet.Scale == UnfittedScale)
        FitOutlineScale(sheet, g.fitHeight, g.fitLength, g.fitWidth);
    const PackageViewLayout v = LayOutPackageViews(sheet.Scale, g.fitLength, g.fitWidth, g.fitHeight, y0);
    // Lives until the function returns, so the canvas settings are put back after the last view.
    PackageSketch k(canvas, sheet.Scale, DimBlock->LengthFactor);
    for (CeramicView<Geometry> view : views)
        view(k, g, v);
}

} // namespace

void DrawCeramicOpenSmt(OutlineSheet& sheet, OutlineCanvas& canvas)
{
    DrawCeramicViews(sheet, canvas, ComputeCeramicSmtGeometry(*SpecBlock, CircuitBlock->RefFrequency), 1500,
                     {DrawCeramicSmtTopView, DrawCeramicSmtEndView, DrawCeramicSmtBottomView});
}

// These views start at 1950, 450 units lower on the sheet than the surface-mount ones.
void DrawCeramicOpenThruHole(OutlineSheet& sheet, OutlineCanvas& canvas)
{
    DrawCeramicViews(sheet, canvas, ComputeCeramicThruHoleGeometry(*SpecBlock, CircuitBlock->RefFrequency), 1950,
                     {DrawCeramicThruHoleSideView, DrawCeramicThruHoleEndView, DrawCeramicThruHoleBottomView});
}

} // namespace corvane
