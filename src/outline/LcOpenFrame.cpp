/*
 * Sizes an open LC package from frequency tables and draws it in three views, either as a
 * surface-mount board with half-round edge cuts or as a board with pins. Both entry points go
 * through one routine, which computes the geometry, stores its size class and scale in the sheet,
 * and passes a drawing object to the views of that kind. The views turn inches into sheet units
 * with one shared factor and place themselves from the origins in the geometry. Those origins are
 * not worked out when the geometry carries a notice, so the notice is tested before a view is
 * drawn.
 */
#include "outline/LcOpenFrame.h"
#include "outline/SealedPackage.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "design/Blocks.h"
#include "design/TextFormat.h"
#include "outline/CavityPackage.h"

namespace corvane {

namespace {

// Two elements per branch at most; more resonators than that is no design.
constexpr double MaxSheetExtent = 1.0e7;

struct SizeRow {
    double below;       // f0 below this (Hz); the last row takes the rest
    double inset;       // m (surface-mount) or e (thru-hole)
    double pinDiameter; // d
    double pinLength;   // p
    double width;
    double widthOfResonatorTypes; // design types 14 and 28
    double lengthPerElement;
    double lengthBase;
    double height;
    int32_t sizeClass;
};

constexpr double AllAbove = INFINITY;

// The surface-mount number always carries size 1.
constexpr SizeRow SmtRows[] = {
    {200e6, 0.1, 0, 0, 0.75, 1.0, 0.3, 0.25, 0.5, 1},
    {500e6, 0.075, 0, 0, 0.6, 0.75, 0.2, 0.25, 0.35, 1},
    {1e9, 0.05, 0, 0, 0.5, 0.5, 0.15, 0.2, 0.25, 1},
    {2e9, 0.02, 0, 0, 0.375, 0.5, 0.1, 0.1, 0.25, 1},
    {AllAbove, 0.02, 0, 0, 0.25, 0.375, 0.1, 0.05, 0.18, 1},
};

// Thru-hole classes count down with frequency as the sealed packages of the same bands do.
constexpr SizeRow ThruHoleRows[] = {
    {200e6, 0.07, 0.03, 0.125, 0.6, 1.0, 0.3, 0.25, 0.5, 5},
    {500e6, 0.06, 0.025, 0.1, 0.5, 0.75, 0.2, 0.25, 0.35, 4},
    {1e9, 0.03, 0.02, 0.075, 0.375, 0.5, 0.15, 0.2, 0.25, 3},
    {AllAbove, 0.02, 0.018, 0.06, 0.25, 0.375, 0.1, 0.1, 0.18, 2},
};

// A frequency on a bound belongs to the higher-frequency row.
template <size_t N>
const SizeRow& RowFor(const SizeRow (&rows)[N], double f0)
{
    // The first match wins, so the rows must stay in rising order of `below`. At 500 MHz the
    // surface-mount search passes the 500 MHz row, because the test is strict, and takes the 1 GHz
    // row with its 0.5 inch width.
    for (const SizeRow& row : rows)
        if (f0 < row.below)
            return row;
    // Reached for a NaN or infinite frequency, which is not below even AllAbove; it gets the
    // highest-frequency row.
    return rows[N - 1];
}

} // namespace

int LcElementCount()
{
    return CountLcPackageElements(*SpecBlock, *CircuitBlock);
}

LcOpenFrameGeometry ComputeLcOpenFrameGeometry(LcOpenFrameKind kind, const OutlineSheet& sheet)
{
    LcOpenFrameGeometry g;
    const bool smt = kind == LcOpenFrameKind::SurfaceMount;
    const SizeRow& row = smt ? RowFor(SmtRows, SpecBlock->CenterFrequency) : RowFor(ThruHoleRows, SpecBlock->CenterFrequency);
    g.elementCount = LcElementCount();
    // A surface-mount design at 300 MHz with 5 counted elements gets 0.2 * 5 + 0.25 = 1.25 inches.
    // Length is the one size that grows with the count.
    g.length = row.lengthPerElement * g.elementCount + row.lengthBase;
    g.width = CountsResonators(SpecBlock->DesignType) ? row.widthOfResonatorTypes : row.width;
    g.height = row.height;
    g.sizeClass = row.sizeClass;
    (smt ? g.castellationInset : g.pinInset) = row.inset;
    g.pinDiameter = row.pinDiameter;
    g.pinLength = row.pinLength;

    // FitOutlineScale changes the sheet it is given, so it works on a copy. The caller's sheet is
    // const here and gets the scale later from g.scale. A scale that is already set is kept.
    OutlineSheet fitted = sheet;
    g.scale = sheet.Scale == UnfittedScale ? FitOutlineScale(fitted, g.width, g.length, g.height) : sheet.Scale;
    const double k = 1000.0 * g.scale;
    // Written as a negated less-than so that a NaN extent is refused too, while abs covers a
    // negative scale. At scale 1 the limit is 10000 inches of length. Width and height come from
    // the tables and do not grow with the element count.
    if (!(g.length * std::abs(k) < MaxSheetExtent)) {
        g.notice = DrawingTooLargeNotice;
        return g;
    }
    const double L = g.length * k;
    const double W = g.width * k;
    const double H = g.height * k;
    // Both sides carry the scale, so at a positive scale this means a length above 0.5 inch. It
    // adds four castellations to the surface-mount board and two pins to the thru-hole one.
    g.longPackage = L > 500.0 * g.scale;
    // For 1.25 by 0.6 by 0.35 inches at scale 2 the extents are 2500, 1200 and 700 units, so x0 =
    // 5500 - 5700 / 2 = 2650, xE = 2650 + 2500 + 2000 = 7150 and yB = 1500 + 1200 + 1500 = 4200.
    g.x0 = 5500 - SheetUnits(2500 + L + H) / 2;
    g.xE = SheetUnits(g.x0 + L + 2000);
    g.yB = SheetUnits(1500 + W + 1500);
    return g;
}

namespace {

enum class Edge { Left, Right, Top, Bottom };

struct Castellation {
    double x, y;
    Edge edge;
};

const QColor Grey(128, 128, 128);

// The package in sheet units and the operations its views are drawn with.
class LcOpenFrameDrawing {
public:
    // DimBlock is read without a null test, so it must be loaded before a drawing is constructed.
    LcOpenFrameDrawing(const LcOpenFrameGeometry& g, OutlineCanvas& canvas)
        : g_(g), canvas_(canvas), k_(1000.0 * g.scale), L_(g.length * k_), W_(g.width * k_), H_(g.height * k_),
          m_(In(g.castellationInset)), d_(In(g.pinDiameter)), p_(In(g.pinLength)), e_(In(g.pinInset)),
          factor_(DimBlock->LengthFactor)
    {
    }

    void SmtTopView()
    {
        const double x0 = g_.x0, y0 = g_.y0, yc = y0 + W_ / 2;
        {
            const SheetPart view(canvas_);
            Colours(Qt::black, Grey);
            Rect(x0, y0, x0 + L_, y0 + W_);
            Colours(Qt::black, Qt::white);
            Rect(x0, yc - In(0.020), x0 + L_, yc - In(0.060));
            Rect(x0, yc + In(0.020), x0 + L_, yc + In(0.060));
            // The cuts come before the two white rectangles, the larger of which starts 25 mils
            // inside the edge, just where the cuts of 25 mil radius end. That rectangle also hides
            // the strips above except in this margin.
            CastellationCuts(y0);
            Colours(Qt::black, Qt::white);
            Rect(x0 + In(0.025), y0 + In(0.025), x0 + L_ - In(0.025), y0 + W_ - In(0.025));
            Rect(x0 + In(0.050), y0 + In(0.050), x0 + L_ - In(0.050), y0 + W_ - In(0.050));
            Text(SheetTextAlign::CentreBaseline, x0 + L_ / 2, yc + In(0.025), "LABEL");
        }
        Dim(x0, y0 - 50, x0 + L_, y0 - 50, 2, 5);
        Text(SheetTextAlign::CentreBaseline, x0 + L_ / 2, y0 - 250, Length("%-6.3f", g_.length));
        Dim(x0, y0 + W_ + 50, x0 + L_ / 2, y0 + W_ + 50, 2, 4);
        Text(SheetTextAlign::CentreBaseline, x0 + L_ / 4, y0 + W_ + 500, Length("%-6.3f", g_.length / 2));
        Dim(x0 - 100, y0, x0 - 100, y0 + W_, 2, 0);
        Text(SheetTextAlign::RightBaseline, x0 - 250, yc + In(0.050), Length("%-6.3f", g_.width));

        const double xDim = x0 + L_ + In(0.100);
        // Distance from a corner to the centre of the nearest cut, the same sum as `pad` in
        // Castellations: an inset of 0.075 gives 0.100 inch.
        const double padEdge = m_ + In(0.025);
        Dim(xDim, y0, xDim, y0 + padEdge, 3, 1);
        // The counts follow Castellations: 4 cuts near the corners and 8 in total, or 8 and 12 on
        // a long package. A change to that list must be repeated in these formats.
        Text(SheetTextAlign::LeftBaseline, xDim + 100, y0 - 455,
             Length(g_.longPackage ? "%-6.3f 8 pls" : "%-6.3f 4 pls", g_.castellationInset + 0.025));
        Text(SheetTextAlign::LeftBaseline, xDim, y0 + W_ - m_,
             Length(g_.longPackage ? "%-6.3f Rad 12 pls" : "%-6.3f Rad 8 pls", 0.025));
        DrawArrowLine(canvas_, Sheet(x0 + L_), Sheet(y0 + W_ - padEdge), Sheet(xDim), Sheet(y0 + W_ - padEdge));
        Text(SheetTextAlign::CentreTop, x0 + L_ / 2, y0 + W_ + 500, "Top View");
    }

    void SmtEndView()
    {
        const double xE = g_.xE, y0 = g_.y0, yc = y0 + W_ / 2;
        const double face = xE + H_;
        // The package lies on its side here, with the mounting face to the right. The board is the
        // 30 mil strip ending at that face, and the literal 0.03 printed below must agree with it.
        const double board = face - In(0.030);
        {
            const SheetPart view(canvas_);
            Colours(Qt::black, Qt::white);
            Rect(board, y0, face, y0 + W_);
            Rect(board, yc - In(0.020), face, yc - In(0.060));
            Rect(board, yc + In(0.020), face, yc + In(0.060));
            Rect(xE, y0 + In(0.025), board, y0 + W_ - In(0.025));
            Colours(Qt::black, Qt::black);
            Rect(face - In(0.055), yc - In(0.050), board, yc + In(0.050));
            Colours(Qt::black, Grey);
            Rect(board, yc - In(0.025), face, yc + In(0.025));
            Rect(board, y0 + W_ - m_ - In(0.050), face, y0 + W_ - m_);
            Rect(board, y0 + m_, face, y0 + m_ + In(0.050));
        }
        Colours(Qt::black, Qt::white);
        Dim(board, y0 + W_ + 50, face, y0 + W_ + 50, 3, 4);
        Text(SheetTextAlign::LeftBaseline, face + 325, y0 + W_ + 500, Length("%-4.2f", 0.03));
        HeightDimension(xE - In(0.010), 325);
    }

    void SmtBottomView()
    {
        const double x0 = g_.x0, yB = g_.yB, ycB = yB + W_ / 2;
        {
            const SheetPart view(canvas_);
            Colours(Qt::black, Grey);
            Rect(x0, yB, x0 + L_, yB + W_);
            Colours(Qt::black, Qt::white);
            // White clearances of 115 by 120 mils are laid down first and the grey pads of 75 by
            // 40 mils on top of them. The dimension texts below repeat these numbers as literals,
            // so both have to change together.
            Rect(x0, ycB - In(0.060), x0 + In(0.115), ycB + In(0.060));
            Rect(x0 + L_, ycB - In(0.060), x0 + L_ - In(0.115), ycB + In(0.060));
            Colours(Qt::black, Grey);
            Rect(x0, ycB - In(0.020), x0 + In(0.075), ycB + In(0.020));
            Rect(x0 + L_, ycB - In(0.020), x0 + L_ - In(0.075), ycB + In(0.020));
            // Cut last, because the clearances and pads start at the board edge and would cover
            // the two middle end cuts if drawn later.
            CastellationCuts(yB);
        }
        Colours(Qt::black, Qt::white);
        Dim(x0 - 100, ycB - In(0.060), x0 - 100, ycB + In(0.060), 3, 0);
        Text(SheetTextAlign::RightBaseline, x0 - 100, yB + In(0.250) + 500, Length("%-6.3f 2 pls", 0.12));
        Dim(x0, yB - 100, x0 + In(0.115), yB - 100, 3, 5);
        Text(SheetTextAlign::RightBaseline, x0 - 300, yB - 500, Length("%-6.3f 2 pls", 0.115));
        Dim(x0 + L_ + 100, ycB - In(0.020), x0 + L_ + 100, ycB + In(0.020), 3, 1);
        Text(SheetTextAlign::LeftBaseline, x0 + L_ + 100, ycB + 500, Length("%-6.3f 2 pls", 0.04));
        Dim(x0 + L_ - In(0.075), yB - 100, x0 + L_, yB - 100, 3, 5);
        Text(SheetTextAlign::LeftBaseline, x0 + L_ + 350, yB - 500, Length("%-6.3f 2 pls", 0.075));
        Text(SheetTextAlign::CentreBaseline, x0 + L_ / 2, yB + W_ + 500, "Bottom View");
    }

    void ThruHoleTopView()
    {
        const double x0 = g_.x0, y0 = g_.y0, yc = y0 + W_ / 2;
        {
            const SheetPart view(canvas_);
            Colours(Qt::black, Grey);
            Rect(x0, y0, x0 + L_, y0 + W_);
            Colours(Qt::white, Qt::white);
            Rect(x0 + In(0.025), y0 + In(0.025), x0 + L_ - In(0.025), y0 + W_ - In(0.025));
            Colours(Qt::black, Qt::white);
            Rect(x0 + In(0.050), y0 + In(0.050), x0 + L_ - In(0.050), y0 + W_ - In(0.050));
            Text(SheetTextAlign::CentreBaseline, x0 + L_ / 2, yc + In(0.025), "LABEL");
        }
        Dim(x0, y0 - 50, x0 + L_, y0 - 50, 2, 5);
        Text(SheetTextAlign::CentreBaseline, x0 + L_ / 2, y0 - 350, Length("%-6.3f", g_.length));
        Dim(x0 - 100, y0, x0 - 100, y0 + W_, 2, 0);
        Text(SheetTextAlign::RightBaseline, x0 - 250, yc, Length("%-6.3f", g_.width));
        Text(SheetTextAlign::CentreTop, x0 + L_ / 2, y0 + W_ + 50, "Top View");
    }

    void ThruHoleEndView()
    {
        const double xE = g_.xE, y0 = g_.y0, yc = y0 + W_ / 2;
        const double face = xE + H_;
        {
            const SheetPart view(canvas_);
            Colours(Qt::black, Qt::white);
            Rect(xE, y0 + In(0.025), face - In(0.030), y0 + W_ - In(0.025));
            Colours(Qt::black, Qt::black);
            Rect(face, y0 + e_, face + p_, y0 + e_ + d_);
            Rect(face, yc - d_ / 2, face + p_, yc + d_ / 2);
            Rect(face, y0 + W_ - e_, face + p_, y0 + W_ - e_ - d_);
            Colours(Qt::black, Grey);
            Rect(face - In(0.030), y0, face, y0 + W_);
        }
        Colours(Qt::black, Qt::white);
        const double xDim = face + p_ + 100;
        Dim(xDim, y0 + e_ + d_ / 2, xDim, yc, 3, 1);
        // Spacing from the middle row of pins to an outer row: a 0.5 inch board with a 0.06 inset
        // gives 0.25 - 0.06 = 0.19 inch.
        Text(SheetTextAlign::LeftBaseline, xDim, y0 - 350, Length("%-6.3f 4 pls", g_.width / 2 - g_.pinInset));
        Dim(face, y0 + W_ + 50, face + p_, y0 + W_ + 50, 3, 4);
        Text(SheetTextAlign::LeftBaseline, face + p_ + 350, y0 + W_ + 500, Length("%-4.2f", g_.pinLength));
        HeightDimension(xE, 350);
    }

    void ThruHoleBottomView()
    {
        const double x0 = g_.x0, yB = g_.yB, ycB = yB + W_ / 2;
        {
            const SheetPart view(canvas_);
            Colours(Qt::black, Grey);
            Rect(x0, yB, x0 + L_, yB + W_);
            Colours(Qt::white, Qt::white);
            // White slots two pin diameters wide run in from both ends and finish in a disc,
            // clearing the grey around the pins on the axis. The pins are drawn afterwards so that
            // they stay visible.
            Rect(x0, ycB - d_, x0 + e_, ycB + d_);
            Disc(x0 + e_, ycB, d_);
            Rect(x0 + L_, ycB - d_, x0 + L_ - e_, ycB + d_);
            Disc(x0 + L_ - e_, ycB, d_);
            Colours(Qt::black, Qt::black);
            for (double x : {x0 + e_, x0 + L_ - e_})
                for (double y : {ycB, yB + e_, yB + W_ - e_})
                    Disc(x, y, d_ / 2);
            if (g_.longPackage) {
                Disc(x0 + L_ / 2, yB + e_, d_ / 2);
                Disc(x0 + L_ / 2, yB + W_ - e_, d_ / 2);
            }
        }
        Colours(Qt::black, Qt::white);
        Dim(x0 - 100, ycB - d_ / 2, x0 - 100, ycB + d_ / 2, 3, 0);
        Text(SheetTextAlign::RightBaseline, x0 - 100, ycB + 500,
             Length(g_.longPackage ? "%-6.3f 8 pls" : "%-6.3f 6 pls", g_.pinDiameter));
        Dim(x0, yB - 100, x0 + e_ + 1.5 * d_, yB - 100, 3, 5);
        Text(SheetTextAlign::RightBaseline, x0 - 300, yB - 500,
             Length("%-6.3f 2 pls", g_.pinInset + 1.5 * g_.pinDiameter));
        Dim(x0, yB + W_ + 100, x0 + e_, yB + W_ + 100, 3, 4);
        Text(SheetTextAlign::RightBaseline, x0 - 300, yB + W_ + 500, Length("%-6.3f 4 pls", g_.pinInset));
        Dim(x0 + L_ + 100, ycB - d_, x0 + L_ + 100, ycB + d_, 3, 1);
        Text(SheetTextAlign::LeftBaseline, x0 + L_ + 100, ycB + 500, Length("%-6.3f 2 pls", 2 * g_.pinDiameter));
        Dim(x0 + L_ / 2, yB - 100, x0 + L_, yB - 100, 3, 5);
        Text(SheetTextAlign::CentreBaseline, x0 + 3 * L_ / 4, yB - 500, Length("%-6.3f", g_.length / 2));
        Text(SheetTextAlign::CentreBaseline, x0 + L_ / 2, yB + W_ + 500, "Bottom View");
    }

private:
    double In(double inches) const { return inches * k_; }
    static int Sheet(double value) { return SheetUnits(value); }

    void Colours(const QColor& pen, const QColor& brush)
    {
        canvas_.SetPenColor(pen);
        canvas_.SetBrushColor(brush);
    }
    void Rect(double left, double top, double right, double bottom)
    {
        canvas_.Rectangle(Sheet(left), Sheet(top), Sheet(right), Sheet(bottom));
    }
    void Disc(double x, double y, double r) { canvas_.Ellipse(Sheet(x - r), Sheet(y - r), Sheet(x + r), Sheet(y + r)); }
    void Dim(double x1, double y1, double x2, double y2, int arrowStyle, int direction)
    {
        DrawDimensionLine(canvas_, Sheet(x1), Sheet(y1), Sheet(x2), Sheet(y2), arrowStyle, direction);
    }
    void Text(SheetTextAlign align, double x, double y, const std::string& text)
    {
        canvas_.SetTextAlign(align);
        canvas_.TextOut(Sheet(x), Sheet(y), text);
    }
    std::string Length(const char* format, double inches) const { return SheetLengthText(format, inches, factor_); }

    // Height of the package over the mounting face, from `left` to the face, and the view's name.
    void HeightDimension(double left, int textOffset)
    {
        const double xE = g_.xE, y0 = g_.y0, face = xE + H_;
        Colours(Qt::black, Qt::white);
        for (double x : {left, face}) {
            canvas_.MoveTo(Sheet(x), Sheet(y0 + W_ + 50));
            canvas_.LineTo(Sheet(x), Sheet(y0 + W_ + 450));
        }
        Dim(left, y0 + W_ + 300, face, y0 + W_ + 300, 3, 4);
        Text(SheetTextAlign::LeftBaseline, face + textOffset, y0 + W_ + 750, Length("%-4.2f", g_.height));
        Text(SheetTextAlign::CentreTop, xE + H_ / 2, y0 + W_ + 750, "End View");
    }

    // `top` is the upper edge of the view, so the top and bottom views share one list. Eight cuts
    // are fixed, at the middle of the four sides and near the corners on the left and right edges;
    // a long package has four more near the corners on the top and bottom edges.
    std::vector<Castellation> Castellations(double top) const
    {
        const double x0 = g_.x0, yc = top + W_ / 2, pad = m_ + In(0.025);
        std::vector<Castellation> list{
            {x0, yc, Edge::Left},           {x0 + L_, yc, Edge::Right},
            {x0, top + pad, Edge::Left},    {x0, top + W_ - pad, Edge::Left},
            {x0 + L_, top + pad, Edge::Right}, {x0 + L_, top + W_ - pad, Edge::Right},
            {x0 + L_ / 2, top, Edge::Top},  {x0 + L_ / 2, top + W_, Edge::Bottom},
        };
        if (g_.longPackage) {
            list.push_back({x0 + pad, top, Edge::Top});
            list.push_back({x0 + L_ - pad, top, Edge::Top});
            list.push_back({x0 + pad, top + W_, Edge::Bottom});
            list.push_back({x0 + L_ - pad, top + W_, Edge::Bottom});
        }
        return list;
    }

    // Half-round cuts in the board edge: cleared white, then the half inside the board outlined.
    void CastellationCuts(double top)
    {
        const double r = In(0.025);
        const std::vector<Castellation> cuts = Castellations(top);
        // Clearing with a white pen also erases the board outline across the opening. Outlining
        // waits until the last disc is cleared, so no disc can erase an arc.
        Colours(Qt::white, Qt::white);
        for (const Castellation& c : cuts)
            Disc(c.x, c.y, r);
        canvas_.SetPenColor(Qt::black);
        for (const Castellation& c : cuts) {
            double sx = c.x, sy = c.y, ex = c.x, ey = c.y;
            // The arc is swept counterclockwise from the start to the end point. On the left edge
            // that runs from below the centre to above it through the right half, which lies in
            // the board; swapping the points would outline the half outside.
            switch (c.edge) {
            case Edge::Left: sy += r; ey -= r; break;
            case Edge::Right: sy -= r; ey += r; break;
            case Edge::Top: sx -= r; ex += r; break;
            case Edge::Bottom: sx += r; ex -= r; break;
            }
            canvas_.Arc(Sheet(c.x - r), Sheet(c.y - r), Sheet(c.x + r), Sheet(c.y + r), Sheet(sx), Sheet(sy), Sheet(ex),
                        Sheet(ey));
        }
    }

    const LcOpenFrameGeometry& g_;
    OutlineCanvas& canvas_;
    // Must stay declared before the sizes below, as C++ initialises members in declaration order
    // and they are computed from it.
    const double k_;
    const double L_;
    const double W_;
    const double H_;
    const double m_;
    const double d_;
    const double p_;
    const double e_;
    const double factor_;
};

// Sizes, fits and draws one package; the design blocks are only read.
template <typename Views>
void DrawLcOpenFrame(LcOpenFrameKind kind, OutlineSheet& sheet, OutlineCanvas& canvas, Views views)
{
    const LcOpenFrameGeometry g = ComputeLcOpenFrameGeometry(kind, sheet);
    sheet.SizeClass = g.sizeClass;
    sheet.Scale = g.scale;
    // Size class and scale are stored even when a notice is shown. This return comes before the
    // background mode is changed, so there is nothing to put back.
    if (!g.notice.empty()) {
        DrawSheetNotice(canvas, g.notice);
        return;
    }
    // The caller's background mode is put back at the end, while pen and brush are left at black
    // and white whatever they were before.
    const bool transparent = canvas.TransparentBackground();
    canvas.SetTransparentBackground(true);
    canvas.SetBrushStyle(Qt::SolidPattern);
    LcOpenFrameDrawing drawing(g, canvas);
    views(drawing);
    canvas.SetPenColor(Qt::black);
    canvas.SetBrushColor(Qt::white);
    canvas.SetTransparentBackground(transparent);
}

} // namespace

// Kind and views must match: the surface-mount rows have zero pin diameter and length, so the
// thru-hole views would draw pins without size from them.
void DrawLcOpenSmt(OutlineSheet& sheet, OutlineCanvas& canvas)
{
    DrawLcOpenFrame(LcOpenFrameKind::SurfaceMount, sheet, canvas, [](LcOpenFrameDrawing& drawing) {
        drawing.SmtTopView();
        drawing.SmtEndView();
        drawing.SmtBottomView();
    });
}

void DrawLcOpenThruHole(OutlineSheet& sheet, OutlineCanvas& canvas)
{
    DrawLcOpenFrame(LcOpenFrameKind::ThruHole, sheet, canvas, [](LcOpenFrameDrawing& drawing) {
        drawing.ThruHoleTopView();
        drawing.ThruHoleEndView();
        drawing.ThruHoleBottomView();
    });
}

} // namespace corvane
