/*
 * Turns a laid-out schematic sheet into QPainter strokes and text. PaintSchematicSheet draws the
 * framed background first, then the element pictures, the wires that bridge gaps between them, the
 * texts, the notice and the logo. Pictures go through DrawElementPicture, which sets pen and brush
 * and hands a Tile to the big switch in DrawPicture; the Tile shifts 64 x 64 picture coordinates
 * to the sheet position. SheetTextMetrics gives the layout the same font that the painting uses,
 * so the layout has to be made with those metrics for texts to land where it reserved room.
 */
#include "views/SchematicArt.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <algorithm>
#include <tuple>
#include <vector>

#include "design/Blocks.h"
#include "design/ColorSet.h"
#include "design/forms/Helpers.h"
#include "design/MakerSettings.h"

namespace corvane {
namespace {

// Heights inside a picture: the through line a third of the way down, the ground
// rail along the bottom edge.
constexpr int Through = 21;
constexpr int Ground = 62;
constexpr int Mid = 32;
// The layout code holds the same two heights as its own BracketLine (20) and BracketLeadEnd (61);
// they have to change together, or labels and leads are spaced for a line drawn elsewhere.
constexpr int BracketLineHeight = 20; // a cross-coupling bracket's line in its tiles
constexpr int BracketLeadEnd = Through + 40;

// Used both for measuring in SheetTextMetrics and for painting; separate sizes would break the
// layout's spacing.
constexpr int SheetFontPixels = 11;
constexpr int NoticeFontPixels = 9;
// The logo's centre, half its size in from the left of its corner (its widest line is
// no wider than the size) and a quarter below the top (its diamond's tip).
constexpr int LogoSize = 200;
constexpr int LogoFromRight = SchematicLogoWidth - LogoSize / 2;
constexpr int LogoFromBottom = SchematicLogoHeight - LogoSize / 4;
// Ties the logo to the room the layout keeps for it: with a size of 200 this holds only for a
// SchematicLogoWidth of 225 and a SchematicLogoHeight of 145.
static_assert(LogoFromRight == 125 && LogoFromBottom == 95);

// Strokes in picture coordinates.
class Tile {
public:
    // Keeps a reference to the painter, which must outlive the tile, and leaves pen and brush to
    // the caller.
    Tile(QPainter& canvas, int x, int y) : p_(canvas), x_(x), y_(y) {}

    void Wire(int x1, int y1, int x2, int y2) { p_.drawLine(x_ + x1, y_ + y1, x_ + x2, y_ + y2); }
    void HWire(int x1, int x2, int y) { Wire(x1, y, x2, y); }
    void VWire(int x, int y1, int y2) { Wire(x, y1, x, y2); }
    // Ends on pixel 63, the tile's last, so the rails of tiles standing 64 apart meet without a
    // gap.
    void Rail() { HWire(0, PictureSize - 1, Ground); }
    void ThroughWire() { HWire(0, PictureSize - 1, Through); }

    // Elements between two points on a horizontal or vertical run; the leads fill the
    // rest of the run.
    void HCap(int x1, int x2, int y)
    {
        // The plates stand 2 pixels either side of the middle of the run. HCap(6, 32, 21) gives c
        // = 19, plates at x = 17 and 21 from y = 14 to 28, and leads from 6 to 17 and from 21 to
        // 32.
        const int c = (x1 + x2) / 2;
        HWire(x1, c - 2, y);
        HWire(c + 2, x2, y);
        VWire(c - 2, y - 7, y + 7);
        VWire(c + 2, y - 7, y + 7);
    }
    void VCap(int x, int y1, int y2)
    {
        const int c = (y1 + y2) / 2;
        VWire(x, y1, c - 2);
        VWire(x, c + 2, y2);
        // The plates reach 7 pixels to each side, the figure the layout has as CapacitorHalfWidth
        // when it keeps labels clear of a bracket's lead.
        HWire(x - 7, x + 7, c - 2);
        HWire(x - 7, x + 7, c + 2);
    }
    void HInd(int x1, int x2, int y)
    {
        const int c = (x1 + x2) / 2;
        HWire(x1, c - 9, y);
        HWire(c + 9, x2, y);
        // Three humps of 6 pixels fill the 18 between the leads. Qt counts arc angles in
        // sixteenths of a degree, anticlockwise from three o'clock, so 0 to 180 is the upper half.
        for (int k = 0; k < 3; ++k)
            p_.drawArc(x_ + c - 9 + 6 * k, y_ + y - 4, 6, 8, 0, 180 * 16);
    }
    void VInd(int x, int y1, int y2)
    {
        const int c = (y1 + y2) / 2;
        VWire(x, y1, c - 9);
        VWire(x, c + 9, y2);
        // Starting at the top and sweeping 180 degrees clockwise draws the right half, so the
        // humps bulge to the right.
        for (int k = 0; k < 3; ++k)
            p_.drawArc(x_ + x - 4, y_ + c - 9 + 6 * k, 8, 6, 90 * 16, -180 * 16);
    }
    void HRes(int x1, int x2, int y)
    {
        const int c = (x1 + x2) / 2;
        HWire(x1, c - 9, y);
        HWire(c + 9, x2, y);
        QPolygon zig;
        // Seven points 3 pixels apart span the 18 pixels of the body. The first and last lie on
        // the run so that they meet the leads; those between alternate 4 pixels above and below.
        for (int k = 0; k <= 6; ++k)
            zig << QPoint(x_ + c - 9 + 3 * k, y_ + y + (k == 0 || k == 6 ? 0 : (k % 2 ? -4 : 4)));
        p_.drawPolyline(zig);
    }
    void VRes(int x, int y1, int y2)
    {
        const int c = (y1 + y2) / 2;
        VWire(x, y1, c - 9);
        VWire(x, c + 9, y2);
        QPolygon zig;
        for (int k = 0; k <= 6; ++k)
            zig << QPoint(x_ + x + (k == 0 || k == 6 ? 0 : (k % 2 ? -4 : 4)), y_ + c - 9 + 3 * k);
        p_.drawPolyline(zig);
    }
    // A line drawn as a cylinder marked Z, horizontal from x1 to x2 or vertical.
    void HLine(int x1, int x2, int y, bool mark = true)
    {
        p_.drawLine(x_ + x1, y_ + y - 5, x_ + x2, y_ + y - 5);
        p_.drawLine(x_ + x1, y_ + y + 5, x_ + x2, y_ + y + 5);
        // The near end is a whole ellipse and the far end only its outer half, which makes the
        // cylinder look solid. Both reach 3 pixels beyond x1 and x2.
        p_.drawEllipse(x_ + x1 - 3, y_ + y - 5, 6, 10);
        p_.drawArc(x_ + x2 - 3, y_ + y - 5, 6, 10, -90 * 16, 180 * 16);
        if (mark)
            Mark((x1 + x2) / 2, y);
    }
    void VLine(int x, int y1, int y2, bool mark = true)
    {
        p_.drawLine(x_ + x - 5, y_ + y1, x_ + x - 5, y_ + y2);
        p_.drawLine(x_ + x + 5, y_ + y1, x_ + x + 5, y_ + y2);
        // The end cap starts 3 pixels above y1, which is why callers pass Through + 3: the cap's
        // top then touches the through line at 21.
        p_.drawEllipse(x_ + x - 5, y_ + y1 - 3, 10, 6);
        p_.drawArc(x_ + x - 5, y_ + y2 - 3, 10, 6, 180 * 16, 180 * 16);
        if (mark)
            Mark(x, (y1 + y2) / 2);
    }
    // A small "Z" centred on (x, y).
    void Mark(int x, int y)
    {
        Wire(x - 2, y - 3, x + 2, y - 3);
        Wire(x + 2, y - 3, x - 2, y + 3);
        Wire(x - 2, y + 3, x + 2, y + 3);
    }
    // A through line with a thicker step in the middle, from which a stub hangs.
    void SteppedThrough()
    {
        HWire(0, 20, Through);
        HWire(44, PictureSize - 1, Through);
        p_.drawRect(x_ + 20, y_ + Through - 3, 24, 6);
    }
    void Dot(int x, int y) { p_.drawEllipse(QPoint(x_ + x, y_ + y), 1, 1); }
    void Box(const QPolygon& outline, const char* caption, int size)
    {
        // An empty outline draws nothing here, leaving just the caption, whose rectangle is fixed
        // and does not follow the outline.
        p_.drawPolygon(outline.translated(x_, y_));
        QFont font = p_.font();
        font.setPixelSize(size);
        p_.save();
        p_.setFont(font);
        p_.drawText(QRect(x_ + 8, y_ + Through - 10, 48, 20), Qt::AlignCenter, QString::fromLatin1(caption));
        p_.restore();
    }
    QPainter& Painter() { return p_; }
    int X() const { return x_; }
    int Y() const { return y_; }

private:
    QPainter& p_;
    int x_;
    int y_;
};

// Series C then L along the through line with a bridge above.
void SeriesPairWithBridge(Tile& t, void (Tile::*bridge)(int, int, int))
{
    // The bridge is passed as a member pointer taking (x1, x2, y), so HCap, HInd and HRes fit,
    // while HLine with its fourth parameter does not. It runs at height 6 between the same two
    // nodes as the series pair.
    t.HWire(0, 6, Through);
    t.HCap(6, Mid, Through);
    t.HInd(Mid, 58, Through);
    t.HWire(58, PictureSize - 1, Through);
    t.VWire(6, 6, Through);
    t.VWire(58, 6, Through);
    (t.*bridge)(6, 58, 6);
    t.Dot(6, Through);
    t.Dot(58, Through);
}

// From a node at height y: a capacitor and, beside it, `second` to ground.
void NodeToGround(Tile& t, int y, void (Tile::*second)(int, int, int))
{
    // The caller brings its own connection down to (Mid, y); this draws only what hangs below.
    // From y = 38 the run to ground is 24 pixels, which leaves a coil of 18 a lead of 3 at each
    // end.
    t.HWire(20, 44, y);
    t.VCap(20, y, Ground);
    (t.*second)(44, y, Ground);
    t.Dot(Mid, y);
}

void CoupledCoils(Tile& t)
{
    t.HInd(0, Mid, Through);
    t.HInd(Mid, PictureSize - 1, Through);
    // Two bars over both coils mark them as sharing a core; the capacitor hangs from the point
    // where the coils join.
    t.HWire(8, 56, Through - 8);
    t.HWire(8, 56, Through - 10);
    t.VCap(Mid, Through, Ground);
    t.Dot(Mid, Through);
}

// The two-tile all-pass section, drawn across 128 pixels starting at the tile origin.
void AllPassPair(Tile& t)
{
    t.HWire(0, 24, Through);
    // This capacitor and both coils are centred on x = 64, the border between the two tiles, so
    // each tile shows about half of them.
    t.HCap(24, 104, Through);
    t.HWire(104, 127, Through);
    t.VWire(24, 5, Through);
    t.VWire(104, 5, Through);
    t.HInd(24, 104, 5);
    t.VCap(24, Through, 44);
    t.VCap(104, Through, 44);
    t.HWire(24, 104, 44);
    // The run from 44 to 62 is exactly the coil's 18 pixels, so its leads shrink to nothing;
    // moving the wire at 44 down would make them overlap the coil.
    t.VInd(64, 44, Ground);
    t.HWire(0, 127, Ground);
    t.Dot(24, Through);
    t.Dot(104, Through);
}

void DrawPicture(Tile& t, int index)
{
    const int right = PictureSize - 1;
    // The cases are literals and must keep agreeing with the numbers BranchPicture returns, such
    // as 8 for a series and 18 for a shunt capacitor, and with the named bracket and all-pass
    // indices.
    switch (index) {
    case 0: // bridged section
        t.HWire(0, 4, Through);
        t.HCap(4, 30, Through);
        t.HInd(30, 60, Through);
        t.HWire(60, right, Through);
        t.VWire(4, 6, Through);
        t.VWire(60, 6, Through);
        t.HRes(4, 60, 6);
        t.VRes(30, Through, 38);
        // NodeToGround is not used here because it puts its dot at Mid (32), while this branch
        // hangs at x = 30.
        t.HWire(20, 44, 38);
        t.VCap(20, 38, Ground);
        t.VInd(44, 38, Ground);
        t.Dot(30, Through);
        t.Rail();
        break;
    case 1:
    case 2: CoupledCoils(t); t.Rail(); break;
    case 3:
        CoupledCoils(t);
        t.VWire(2, 3, Through);
        t.VWire(61, 3, Through);
        t.HCap(2, 61, 3);
        t.Rail();
        break;
    case 4:
        t.HWire(0, 6, Through);
        t.HLine(6, 54, Through);
        t.HWire(54, right, Through);
        t.HLine(10, 46, 44);
        t.HWire(46, 54, 44);
        t.VWire(54, Through, 44);
        t.Rail();
        break;
    case 5:
        t.HWire(0, 6, Through);
        t.HLine(6, 44, Through);
        // Lying 13 pixels lower, this line's upper wall is at 29 and the other's lower wall at 26,
        // so the two run close without touching.
        t.HLine(20, 58, Through + 13);
        t.VWire(58, Through, Through + 13);
        t.HWire(58, right, Through);
        t.Rail();
        break;
    case 6:
        t.ThroughWire();
        t.VRes(Mid, Through, 38);
        NodeToGround(t, 38, &Tile::VInd);
        t.Dot(Mid, Through);
        t.Rail();
        break;
    case 7: SeriesPairWithBridge(t, &Tile::HRes); t.Rail(); break;
    case 8: t.HCap(0, right, Through); t.Rail(); break;
    case 9: SeriesPairWithBridge(t, &Tile::HCap); t.Rail(); break;
    case 10: t.HInd(0, right, Through); t.Rail(); break;
    case 11: SeriesPairWithBridge(t, &Tile::HInd); t.Rail(); break;
    case 12:
        t.HWire(0, 10, Through);
        t.HWire(54, right, Through);
        t.VWire(10, Through - 10, Through + 10);
        t.VWire(54, Through - 10, Through + 10);
        t.HCap(10, 54, Through - 10);
        t.HInd(10, 54, Through + 10);
        t.Rail();
        break;
    case 13: t.HRes(0, right, Through); t.Rail(); break;
    case 14: t.HCap(0, Mid, Through); t.HInd(Mid, right, Through); t.Rail(); break;
    case 15:
        t.HWire(0, 8, Through);
        t.HLine(8, 56, Through);
        t.HWire(56, right, Through);
        // Starts at the cylinder's lower wall, not its axis, so the ground connection goes to the
        // outside of the line.
        t.VWire(Mid, Through + 5, Ground);
        t.Rail();
        break;
    case 16:
        t.SteppedThrough();
        t.VLine(Mid, Through + 3, 50);
        t.Rail();
        break;
    case 17:
        t.SteppedThrough();
        t.VLine(Mid, Through + 3, 50);
        // The bar across the end, as wide as the cylinder, is all that tells this shorted stub
        // from the open one of case 16.
        t.HWire(Mid - 5, Mid + 5, 50);
        t.Rail();
        break;
    case 18: t.ThroughWire(); t.VCap(Mid, Through, Ground); t.Dot(Mid, Through); t.Rail(); break;
    case 19:
        t.ThroughWire();
        t.VCap(Mid, Through, 38);
        t.HWire(20, 44, 38);
        t.VCap(20, 38, Ground);
        // The line stops 3 pixels short of both node and rail because its end caps fill that
        // space: 41 - 3 = 38 and 59 + 3 = 62.
        t.VLine(44, 41, Ground - 3);
        t.VWire(44, 38, 41);
        t.VWire(44, Ground - 3, Ground);
        t.Dot(Mid, Through);
        t.Rail();
        break;
    case 20:
        t.ThroughWire();
        t.VInd(Mid, Through, 38);
        NodeToGround(t, 38, &Tile::VInd);
        t.Dot(Mid, Through);
        t.Rail();
        break;
    case 21: t.ThroughWire(); t.VInd(Mid, Through, Ground); t.Dot(Mid, Through); t.Rail(); break;
    case 22:
        t.ThroughWire();
        t.VCap(Mid, Through, 38);
        NodeToGround(t, 38, &Tile::VInd);
        t.Dot(Mid, Through);
        t.Rail();
        break;
    case 23:
        t.ThroughWire();
        t.VWire(Mid, Through, 32);
        NodeToGround(t, 32, &Tile::VInd);
        t.Dot(Mid, Through);
        t.Rail();
        break;
    case 24: t.ThroughWire(); t.VRes(Mid, Through, Ground); t.Dot(Mid, Through); t.Rail(); break;
    case 25:
        t.ThroughWire();
        t.VInd(Mid, Through, 42);
        t.VCap(Mid, 42, Ground);
        t.Dot(Mid, Through);
        t.Rail();
        break;
    case 26: t.ThroughWire(); t.VLine(Mid, Through + 3, 52); t.Dot(Mid, Through); t.Rail(); break;
    case 27:
        t.ThroughWire();
        t.VLine(Mid, Through + 3, 52);
        // Joins the stub's end to the rail, which marks it as shorted; in case 26 the end stays
        // open.
        t.VWire(Mid, 52, Ground);
        t.Dot(Mid, Through);
        t.Rail();
        break;
    case 28:
        t.HWire(0, 24, Through);
        t.HWire(40, right, Through);
        // The through line stops at 24 and resumes at 40, so the two sides are linked only by the
        // coils and the two core bars between them.
        t.VInd(24, Through, Ground);
        t.VInd(40, Through, Ground);
        t.VWire(31, Through + 8, Ground - 8);
        t.VWire(33, Through + 8, Ground - 8);
        t.Rail();
        break;
    case 29:
        t.SteppedThrough();
        t.VLine(Mid, Through + 3, 40);
        t.VCap(Mid, 42, Ground);
        t.VWire(Mid, 40, 42);
        t.Rail();
        break;
    case 30: {
        t.HWire(0, 8, Through);
        t.HWire(56, right, Through);
        const QPolygon octagon({QPoint(14, Through - 10), QPoint(50, Through - 10), QPoint(56, Through - 4),
                                QPoint(56, Through + 4), QPoint(50, Through + 10), QPoint(14, Through + 10),
                                QPoint(8, Through + 4), QPoint(8, Through - 4)});
        t.Box(octagon, "Coupling", 8);
        t.Rail();
        break;
    }
    case 31:
        t.HWire(0, 8, Through);
        t.HWire(56, right, Through);
        // Painter() works in sheet coordinates, so the tile's origin is added by hand. Box cannot
        // round corners; it is called afterwards with an empty outline for the caption alone.
        t.Painter().drawRoundedRect(QRect(t.X() + 8, t.Y() + Through - 10, 48, 20), 6, 6);
        t.Box(QPolygon(), "Coupling", 8);
        t.Rail();
        break;
    case 32: // the bracket's lead ends on the row's through line, 40 pixels below the tile top
        // Bracket tiles stand above a row, so they draw no ground rail.
        t.HWire(Mid, right, BracketLineHeight);
        t.VCap(Mid, BracketLineHeight, BracketLeadEnd);
        break;
    case 33: t.HWire(0, right, BracketLineHeight); break;
    case 34:
        t.HWire(0, Mid, BracketLineHeight);
        t.VCap(Mid, BracketLineHeight, BracketLeadEnd);
        break;
    case 35:
    case 36: {
        QPainter& p = t.Painter();
        p.save();
        // Each half draws the whole 128-pixel section and clips it to its own tile. For the right
        // half the origin moves 64 to the left, which brings x = 64 of the drawing to the tile's
        // left edge. Intersecting keeps the sheet's clip in force, and the restore lifts the
        // tile's clip before the next picture.
        p.setClipRect(QRect(t.X(), t.Y(), PictureSize, PictureSize), Qt::IntersectClip);
        Tile pair(p, index == 35 ? t.X() : t.X() - PictureSize, t.Y());
        AllPassPair(pair);
        p.restore();
        break;
    }
    case ThroughWirePicture: t.ThroughWire(); t.Rail(); break;
    default: break;
    }
}

// Relies on the left, middle and right pieces having consecutive indices.
bool IsBracket(int index) { return index >= BracketLeftPicture && index <= BracketRightPicture; }

// Whether b continues the bracket whose piece a is: a line runs on from a to b.
bool ContinuesBracket(int a, int b)
{
    // A right end followed by a left end is two separate brackets on one level, so no line joins
    // them.
    return (a == BracketLeftPicture || a == BracketMiddlePicture) && (b == BracketMiddlePicture || b == BracketRightPicture);
}

// Where the layout widened a column, the through line and the ground rail (or a
// cross-coupling's line, within one bracket) run on across the gap to the next picture
// of the row.
void DrawJoiningWires(QPainter& canvas, std::vector<SchematicPicture> pictures)
{
    // The list is a copy, so sorting leaves the sheet's own order alone. Ordered by y, then x, the
    // neighbours of a row or of a bracket level become adjacent entries.
    std::sort(pictures.begin(), pictures.end(), [](const SchematicPicture& a, const SchematicPicture& b) {
        return std::tie(a.y, a.x) < std::tie(b.y, b.x);
    });
    for (size_t k = 1; k < pictures.size(); ++k) {
        const SchematicPicture& a = pictures[k - 1];
        const SchematicPicture& b = pictures[k];
        // The last pixel of picture a. With a.x = 0 and b.x = 100 the wire runs from 63 to 100; a
        // picture that starts at or before 63 overlaps and gets none.
        const int from = a.x + PictureSize - 1;
        if (a.y != b.y || b.x <= from || IsBracket(a.index) != IsBracket(b.index))
            continue;
        if (IsBracket(a.index)) {
            if (!ContinuesBracket(a.index, b.index))
                continue;
            canvas.drawLine(from, a.y + BracketLineHeight, b.x, a.y + BracketLineHeight);
            continue;
        }
        for (int h : {Through, Ground})
            canvas.drawLine(from, a.y + h, b.x, a.y + h);
    }
}

QFont SheetFont(int pixels)
{
    QFont font; // the platform's default sans font
    // A size in pixels follows the painter's transform like the strokes do; a size in points would
    // depend on the device's resolution and no longer match the layout's measurements on a
    // printer.
    font.setPixelSize(pixels);
    return font;
}

} // namespace

SchematicTextMetrics SheetTextMetrics()
{
    const QFontMetrics metrics(SheetFont(SheetFontPixels));
    SchematicTextMetrics m;
    // The metrics are captured by value because the function object outlives this call.
    m.width = [metrics](std::string_view text) {
        return metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    };
    m.ascent = metrics.ascent();
    m.descent = metrics.descent();
    return m;
}

SheetColors ScreenSheetColors()
{
    const QColor paper = ScreenColor(PlotBackColor);
    // Ink is white on paper darker than half lightness and black from exactly half upwards.
    return {paper, paper.lightnessF() < 0.5 ? QColor(Qt::white) : QColor(Qt::black)};
}

SheetColors PaperSheetColors() { return {QColor(Qt::white), QColor(Qt::black)}; }

void DrawElementPicture(QPainter& canvas, int index, int x, int y, const QColor& ink, int lead)
{
    if (index < 0 || index >= SchematicPictureCount)
        return;
    canvas.save();
    canvas.setPen(QPen(ink, 1));
    // Without this, ellipses, rectangles and polygons would be filled with whatever brush the
    // caller had set and cover strokes beneath them.
    canvas.setBrush(Qt::NoBrush);
    Tile tile(canvas, x, y);
    DrawPicture(tile, index);
    // The tile's own lead ends at 61. A bracket one level up is drawn 40 pixels higher and gets
    // lead = 40, so the wire goes on from 61 to 101 and still ends on the row's through line.
    if (lead > 0 && (index == BracketLeftPicture || index == BracketRightPicture))
        tile.VWire(Mid, BracketLeadEnd, BracketLeadEnd + lead);
    canvas.restore();
}

std::array<std::string, 4> SchematicNotice()
{
    const MakerSettings& maker = CurrentMakerSettings();
    // The name closes the first and last lines of the notice, so a longer one lengthens those two.
    const std::string name = maker.shortName + " " + maker.companyForm;
    return {"This data is the proprietary property of " + name,
            "and remains its property. It may not be used, copied or disclosed",
            "for any purpose other than work directly involving the user of",
            "this software and " + name};
}

void PaintSchematicSheet(QPainter& canvas, const SchematicSheet& sheet, const SheetColors& colors)
{
    canvas.save();
    canvas.setClipRect(QRect(0, 0, sheet.width, sheet.height), Qt::IntersectClip);
    canvas.setPen(QPen(colors.ink, 1));
    canvas.setBrush(colors.paper);
    // A one-pixel outline covers one pixel more than the given size, so the size is reduced by one
    // to keep the right and bottom edges inside the clip.
    canvas.drawRect(0, 0, sheet.width - 1, sheet.height - 1);
    canvas.setBrush(Qt::NoBrush);

    for (const SchematicPicture& picture : sheet.pictures)
        DrawElementPicture(canvas, picture.index, picture.x, picture.y, colors.ink, picture.lead);
    // Uses the ink pen set above, which is still current because DrawElementPicture restores the
    // painter after each picture.
    DrawJoiningWires(canvas, sheet.pictures);

    canvas.setBackgroundMode(Qt::TransparentMode);
    canvas.setPen(colors.ink);
    canvas.setFont(SheetFont(SheetFontPixels));
    const QFontMetrics metrics(canvas.font());
    for (const SchematicText& text : sheet.texts) {
        const std::string_view drawn = DrawnSchematicText(text);
        const QString line = QString::fromUtf8(drawn.data(), static_cast<qsizetype>(drawn.size()));
        // Halves the width in whole pixels just as SchematicTextBox does, so the text fills the
        // box the layout reckoned with: centred on 100 with a width of 41, it starts at 80. The
        // padding blanks of a centred text are already trimmed, and y is the baseline.
        const int x = text.centred ? text.x - metrics.horizontalAdvance(line) / 2 : text.x;
        canvas.drawText(x, text.y, line);
    }

    // The four baselines lie 70, 56, 42 and 28 pixels above the sheet's bottom. The layout leaves
    // at least 135 pixels below the last row's texts, so the first is at least 65 below them.
    canvas.setFont(SheetFont(NoticeFontPixels));
    const std::array<std::string, 4> notice = SchematicNotice();
    for (size_t k = 0; k < notice.size(); ++k)
        canvas.drawText(10, sheet.height - 70 + 14 * static_cast<int>(k), QString::fromStdString(notice[k]));
    // The position passed is the logo's centre: on a sheet of 1000 x 600 it is (875, 505).
    DrawMakerLogo(canvas, sheet.width - LogoFromRight, sheet.height - LogoFromBottom, LogoSize);
    canvas.restore();
}

} // namespace corvane
