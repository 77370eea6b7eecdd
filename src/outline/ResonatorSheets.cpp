/*
 * Draws the outline sheets of coax and puck resonators from the global SPECDAT and display-unit
 * blocks. For each kind a compute function turns the real dimensions and a scale into view
 * positions, and a draw function paints the views, dimensions and data lines from them. The draw
 * function then builds the part number, draws the title row and finally the key that points into
 * that number, so this order matters. The scale is read from the sheet and not fitted here, and
 * the brush changed for the views is put back before the dimensions are drawn.
 */
#include "outline/ResonatorSheets.h"

#include <QFont>
#include <QPainter>
#include <array>
#include <optional>
#include <span>
#include <cmath>
#include <string>

#include "design/Blocks.h"
#include "design/TextFormat.h"
#include "outline/PartNumber.h"

namespace corvane {

namespace {

// Sheet units of a length computed in floating point, truncated toward zero and held
// far inside int range so that absurd design data cannot overflow the geometry.
int Units(double value)
{
    // NaN passes through std::clamp unchanged, and converting it to int would be undefined, so it
    // is dealt with first.
    if (std::isnan(value))
        return 0;
    return SheetUnits(std::clamp(value, -1e7, 1e7));
}

const QColor Silver(192, 192, 192);

double FrequencyShown(double hertz) { return hertz / DimBlock->FrequencyFactor; }
std::string FrequencyUnit() { return FieldText(DimBlock->FrequencyUnit); }

void RoundRect(OutlineCanvas& canvas, int left, int top, int right, int bottom, int radius)
{
    canvas.RoundRect(left, top, right, bottom, radius, radius);
}

// Dashes of a hidden edge along y, from x0 in steps of `extent` / 10.
void DrawHiddenLine(OutlineCanvas& canvas, int x0, int extent, int y)
{
    const int step = extent / 10;
    // An extent under 10 makes the step 0, and the loop below would then never advance.
    if (step <= 0)
        return; // a view this short shows no hidden edge
    // An extent of 1000 gives nine dashes of 50, starting at x0, x0 + 100 and so on up to x0 +
    // 800.
    for (int x = x0; x < x0 + 9 * extent / 10; x += step) {
        canvas.MoveTo(x, y);
        canvas.LineTo(x + extent / 20, y);
    }
}

void UseFixedPitchFont(OutlineCanvas& canvas, int height)
{
    canvas.SetFontHeight(height);
    // The painter's font is copied after the height is set, so only the family and pitch change
    // and the size is kept. Equal character widths are what let the key find a field by counting.
    QFont font = canvas.Painter().font();
    font.setFamilies({QStringLiteral("Liberation Mono"), QStringLiteral("Courier New"), QStringLiteral("Courier")});
    font.setFixedPitch(true);
    canvas.Painter().setFont(font);
}

// One line of the key: y is the height of its rule and label, and m is the place in the number it
// points to, counted in character widths from the left end.
struct KeyRow {
    int y;
    double m;
    const char* label;
};

// The part number with arrows from each field to its label.
void DrawPartNumberKey(OutlineCanvas& canvas, int fontHeight, std::span<const KeyRow> rows)
{
    // The number is read back from SPECDAT, so BuildPartNumber must have run before this.
    const std::string number = FieldText(SpecBlock->PartNumber);
    UseFixedPitchFont(canvas, fontHeight);
    canvas.SetTextAlign(SheetTextAlign::LeftBottom);
    canvas.TextOut(5000, 500, number);
    // The division by 25 assumes a number of 25 characters, as both resonator formats give for
    // two-digit whole sizes. The width is taken before the font height is set again, while the
    // number's own font is in use.
    const int cw = canvas.TextWidth(number) / 25;
    canvas.SetFontHeight(fontHeight);
    for (const KeyRow& row : rows) {
        // With characters 120 wide, m = 15.5 puts the arrow at 5000 + 1860 = 6860.
        const int xk = SheetUnits(5000 + row.m * cw);
        DrawArrowLine(canvas, xk, 550, xk, row.y);
        canvas.MoveTo(4900, row.y);
        canvas.LineTo(xk, row.y);
    }
    // Height 150 stays set on return, and DrawToleranceCodeTable writes its rows in it.
    canvas.SetFontHeight(150);
    canvas.SetTextAlign(SheetTextAlign::RightBaseline);
    for (const KeyRow& row : rows)
        canvas.TextOut(4990, row.y, row.label);
}

// Sets no font height of its own, so it belongs after DrawPartNumberKey. Six rows 150 apart run
// from 960 to 1710, which is why the upright rule ends at 1720.
void DrawToleranceCodeTable(OutlineCanvas& canvas, const std::array<const char*, 6>& rows)
{
    canvas.SetTextAlign(SheetTextAlign::LeftBaseline);
    canvas.TextOut(9350, 800, "Tolerance Codes");
    canvas.MoveTo(9350, 830);
    canvas.LineTo(10250, 830);
    for (size_t i = 0; i < rows.size(); ++i)
        canvas.TextOut(9350, 960 + 150 * static_cast<int>(i), rows[i]);
    canvas.MoveTo(9475, 830);
    canvas.LineTo(9475, 1720);
}

// Tab sizes in thousandths of an inch by the whole millimetres of the resonator size.
struct TabSizes {
    int a, b, c;
};
std::optional<TabSizes> TabSizesOf(double sizeMm)
{
    // The size is cut to whole millimetres first, so 3.9 counts as 3, while 1.5 counts as 1 and
    // has no tab.
    const int whole = Units(sizeMm);
    if (whole >= 2 && whole <= 4)
        return TabSizes{50, 60, 30};
    if (whole == 6 || whole == 8)
        return TabSizes{106, 106, 59};
    if (whole == 12)
        return TabSizes{138, 138, 79};
    return std::nullopt; // no tab is made in other sizes
}

void DrawCoaxTab(OutlineCanvas& canvas, const CoaxSheetGeometry& g, double scale)
{
    // 3500 is the top edge shared by the views, so this is the lower edge of the body; the tab
    // reaches down to it and its dimensions hang below.
    const int bottom = 3500 + g.W;
    // The tab seen end on lies on the left end view; seen from the side it stands
    // beside the side view, a part of its own.
    canvas.Rectangle(g.X0 + g.W / 2 - g.G / 2, g.Yc - g.TA / 2, g.X0 + g.W / 2 + g.G / 2, bottom);
    canvas.BeginPart();
    // Both outlines start and end at x = X1, the face of the side view, so the open polyline is
    // closed visually by the body's own edge.
    if (g.smallTabShape) {
        const std::array<QPoint, 6> outline{QPoint(g.X1, g.Yc - g.TA / 2),      QPoint(g.X1 - g.TB, g.Yc - g.TA / 2),
                                            QPoint(g.X1 - g.TB, bottom),        QPoint(g.X1 - g.TC, bottom),
                                            QPoint(g.X1 - g.TC, g.Yc + g.TA / 2), QPoint(g.X1, g.Yc + g.TA / 2)};
        canvas.Polyline(outline);
    } else {
        const int bend = Units(bottom - g.TB / 2.0);
        const std::array<QPoint, 8> outline{
            QPoint(g.X1, g.Yc - g.TA / 2), QPoint(g.X1 - g.TB / 3, g.Yc - g.TA / 2), QPoint(g.X1 - g.TB / 3, g.Yc),
            QPoint(Units(g.X1 - g.TB * 2.0 / 3.0), bend), QPoint(g.X1 - g.TB, bend), QPoint(g.X1 - g.TB, bottom),
            QPoint(g.X1 - g.TC, bottom), QPoint(g.X1, 3500 + 2 * g.W / 3)};
        canvas.Polyline(outline);
    }
    canvas.EndPart();
    // The tab sizes are already scaled sheet units; dividing by this brings them back to inches.
    // At scale 2, G is 40, and 40 / 2000 gives 0.020 in.
    const double perInch = scale * 1000.0;
    canvas.SetTextAlign(SheetTextAlign::CentreBaseline);
    DrawDimensionLine(canvas, g.X0 + g.W / 2 - g.G / 2, bottom + 100, g.X0 + g.W / 2 + g.G / 2, bottom + 100, 3, 4);
    canvas.TextOut(g.X0 + g.W / 2, bottom + 750, SheetLengthText("%-6.3f", g.G / perInch, DimBlock->LengthFactor));
    // TB is dimensioned 300 below TC, because both are measured to X1 and would otherwise overlap.
    // This line carries the tab's outer edge down to that lower level.
    canvas.MoveTo(g.X1 - g.TB, bottom + 100);
    canvas.LineTo(g.X1 - g.TB, bottom + 400);
    DrawDimensionLine(canvas, g.X1 - g.TB, bottom + 400, g.X1, bottom + 400, 3, 4);
    canvas.SetTextAlign(SheetTextAlign::LeftBaseline);
    canvas.TextOut(g.X1 + 400, bottom + 800, SheetLengthText("%-6.3f", g.TB / perInch, DimBlock->LengthFactor));
    DrawDimensionLine(canvas, g.X1 - g.TC, bottom + 100, g.X1, bottom + 100, 3, 4);
    canvas.TextOut(g.X1 + 400, bottom + 500, SheetLengthText("%-6.3f", g.TC / perInch, DimBlock->LengthFactor));
}

void DrawDataLines(OutlineCanvas& canvas, int firstY, std::span<const std::string> lines)
{
    canvas.SetTextAlign(SheetTextAlign::LeftBottom);
    // Both callers choose a first line that makes the last one land on 7950, just inside the 8000
    // sheet: four lines from 7200 or six from 6700. Adding a line means starting 250 higher.
    int y = firstY;
    for (const std::string& line : lines) {
        canvas.TextOut(250, y, line);
        y += 250;
    }
}

// "Resonant Frequency = ..." with the tolerance as a plus-or-minus deviation, or with
// `exactWord` (nom. or max.) when the tolerance is 0.
std::string FrequencyLine(double deviationFraction, const char* exactWord)
{
    const SPECDAT& spec = *SpecBlock;
    const double f0 = FrequencyShown(spec.CenterFrequency);
    // A tolerance of 0 selects the wording without a deviation. Otherwise, a fraction of 0.005 at
    // a shown frequency of 900 reads "+/- 4.50".
    if (spec.CeramicTolerance == 0.0)
        return FormatText("Resonant Frequency = %-6.3f %s %s", f0, FrequencyUnit().c_str(), exactWord);
    return FormatText("Resonant Frequency = %-6.3f +/- %-6.2f %s", f0, deviationFraction * f0,
                      FrequencyUnit().c_str());
}

} // namespace

CoaxSheetGeometry ComputeCoaxSheetGeometry(double scale)
{
    const SPECDAT& spec = *SpecBlock;
    CoaxSheetGeometry g;
    // The size is in millimetres and the length below in inches, hence the two conversions. The
    // clamp comes before the conversion so that the integer result stays in range: 6 mm at scale 2
    // is 12 mm, or 472 units.
    g.W = MmToMils(std::clamp(scale * spec.CeramicSizeMm, -1e5, 1e5));
    g.L = Units(scale * spec.CoaxLength * 1000.0);
    // The row of two end views, the side view and two gaps of 2000 is centred on 5250, half the
    // sheet width. With W = 472 and L = 1000, X0 is 2278, X1 is 4750 and X2 is 7750, so the row
    // ends at 8222, as far from the right edge as X0 is from the left.
    g.X0 = 5250 - (2 * g.W + g.L + 4000) / 2;
    g.X1 = g.X0 + g.W + 2000;
    g.X2 = g.X1 + g.L + 2000;
    g.Yc = 3500 + g.W / 2;
    // Without a listed tab size, the tab fields keep their initial values, and callers must test
    // tabSized before using them.
    if (const std::optional<TabSizes> tab = TabSizesOf(spec.CeramicSizeMm)) {
        g.tabSized = true;
        g.TA = Units(tab->a * scale);
        g.TB = Units(tab->b * scale);
        g.TC = Units(tab->c * scale);
    }
    const double size = spec.CeramicSizeMm;
    g.smallTabShape = size == 2.0 || size == 3.0 || size == 4.0;
    g.G = Units(20.0 * scale);
    return g;
}

PuckSheetGeometry ComputePuckSheetGeometry(double scale)
{
    const SPECDAT& spec = *SpecBlock;
    PuckSheetGeometry g;
    // The dimension is cut to whole mils before scaling, so the drawing grows in steps of the
    // scale: 0.5005 in becomes 500, then 1000 at scale 2, not 1001.
    g.D = Units(Units(1000.0 * spec.PuckDiameter) * scale);
    g.H = Units(Units(1000.0 * spec.PuckHeight) * scale);
    g.h = Units(Units(1000.0 * spec.PuckHoleDiameter) * scale);
    // Centres the two views and their gap of 3000 on the sheet: D = 1000 and H = 400 give X0 =
    // 3050 and XS = 7050, with the right edge at 7450.
    g.X0 = 5250 - (g.D + g.H + 3000) / 2;
    g.XS = g.X0 + g.D + 3000;
    g.Yc = 3500 + g.D / 2;
    return g;
}

void DrawCoaxResonatorSheet(OutlineSheet& sheet, OutlineCanvas& canvas)
{
    const SPECDAT& spec = *SpecBlock;
    const double scale = sheet.Scale;
    const CoaxSheetGeometry g = ComputeCoaxSheetGeometry(scale);
    const int top = 3500;
    const int bottom = top + g.W;
    const int radius = Units(0.1 * g.W);
    const bool coated = spec.CeramicTolerance == 0.0; // code F: full coat
    // Beyond 90 degrees the resonator counts as half wave, which leaves the right end uncoated as
    // well and changes the mode line below.
    const bool halfWave = spec.ResonatorLengthDeg > 90.0;
    // The caller's brush and pen are remembered here and put back once the views are done, so the
    // tab and dimensions use them.
    const QColor brush = canvas.BrushColor();
    const Qt::BrushStyle brushStyle = canvas.Painter().brush().style();
    const QColor pen = canvas.PenColor();

    canvas.SetFontHeight(200);
    canvas.SetTextAlign(SheetTextAlign::LeftBottom);
    canvas.SetPenColor(Qt::black);
    canvas.SetBrushStyle(Qt::SolidPattern);
    canvas.SetBrushColor(Silver);
    canvas.Rectangle(g.X1, top, g.X1 + g.L, bottom);
    RoundRect(canvas, g.X2, top, g.X2 + g.W, bottom, radius);
    canvas.Rectangle(8150, 6250, 8400, 6500);
    const auto useUncoatedBrush = [&canvas] {
        canvas.SetBrushColor(ColorFromBgr(255));
        canvas.SetBrushStyle(Qt::BDiagPattern);
    };
    // With a full coat the silver brush simply stays in use for the left end view.
    if (!coated)
        useUncoatedBrush();
    RoundRect(canvas, g.X0, top, g.X0 + g.W, bottom, radius);
    // Needed again even when the end view was already hatched or silver, because the legend swatch
    // must show the uncoated pattern in both cases.
    useUncoatedBrush();
    canvas.Rectangle(8150, 5850, 8400, 6100);
    // Painted over the silver end drawn earlier, so it has to come after it.
    if (halfWave)
        RoundRect(canvas, g.X2, top, g.X2 + g.W, bottom, radius);
    canvas.SetBrushColor(Qt::black);
    canvas.SetBrushStyle(Qt::SolidPattern);
    // The hole spans the middle third of the end view, matching the size / 3 used for its
    // dimension and in the part number. It follows the end views because their fill would cover
    // it.
    canvas.Ellipse(g.X0 + g.W / 3, top + g.W / 3, g.X0 + 2 * g.W / 3, top + 2 * g.W / 3);
    canvas.Ellipse(g.X2 + g.W / 3, top + g.W / 3, g.X2 + 2 * g.W / 3, top + 2 * g.W / 3);
    // The same thirds carried into the side view show the hole's walls as hidden edges.
    DrawHiddenLine(canvas, g.X1, g.L, top + g.W / 3);
    DrawHiddenLine(canvas, g.X1, g.L, top + 2 * g.W / 3);
    // The three views and the two legend swatches are parts that texts keep off.
    for (const QRect& part : {QRect(QPoint(g.X0, top), QPoint(g.X0 + g.W, bottom)),
                              QRect(QPoint(g.X1, top), QPoint(g.X1 + g.L, bottom)),
                              QRect(QPoint(g.X2, top), QPoint(g.X2 + g.W, bottom)),
                              QRect(QPoint(8150, 6250), QPoint(8400, 6500)),
                              QRect(QPoint(8150, 5850), QPoint(8400, 6100))})
        canvas.MarkPart(part);
    canvas.SetPenColor(pen);
    canvas.SetBrushColor(brush);
    canvas.SetBrushStyle(brushStyle);

    // A tab needs an uncoated end and a listed size; failing either, none is drawn even if one is
    // chosen.
    if (spec.CoaxTab != 0 && !coated && g.tabSized)
        DrawCoaxTab(canvas, g, scale);

    canvas.SetTextAlign(SheetTextAlign::LeftTop);
    canvas.TextOut(8500, 6250, "Silver Coated");
    canvas.TextOut(8500, 5850, "UnCoated");
    const double sizeInch = spec.CeramicSizeMm / 25.4;
    DrawDimensionLine(canvas, g.X1 + g.L + 100, top, g.X1 + g.L + 100, bottom, 2, 1);
    canvas.TextOut(g.X1 + g.L + 500, g.Yc - 100, SheetLengthText("%-6.3f ", sizeInch, DimBlock->LengthFactor));

    canvas.SetTextAlign(SheetTextAlign::CentreTop);
    // The hole has no field of its own: size 6 is 0.236 in, so the hole is written from 0.0787 in.
    // One text serves both its height and its width.
    const std::string hole = SheetLengthText("%-6.3f", sizeInch / 3.0, DimBlock->LengthFactor);
    DrawDimensionLine(canvas, g.X0 + g.W + 100, top + g.W / 3, g.X0 + g.W + 100, top + 2 * g.W / 3, 3, 1);
    canvas.TextOut(g.X0 + g.W + 400, 3250, hole);
    DrawDimensionLine(canvas, g.X0 + g.W / 3, 3400, g.X0 + 2 * g.W / 3, 3400, 3, 5);
    canvas.TextOut(g.X0 + g.W / 2, 2750, hole);
    DrawDimensionLine(canvas, g.X2, bottom + 100, g.X2 + g.W, bottom + 100, 3, 4);
    canvas.TextOut(g.X2 + g.W / 2, bottom + 450, SheetLengthText("%-6.3f", sizeInch, DimBlock->LengthFactor));
    DrawArrowLine(canvas, g.X2 - 50, top, g.X2 - 250, top);
    canvas.MoveTo(g.X2 - 250, top);
    canvas.LineTo(g.X2 - 250, 3250);
    // The radius is a tenth of the size, the same ratio the end views are drawn with.
    canvas.TextOut(g.X2 - 250, 2950, SheetLengthText("%-4.3fR min 4 pls", 0.1 * sizeInch, DimBlock->LengthFactor));
    DrawDimensionLine(canvas, g.X1, 3400, g.X1 + g.L, 3400, 2, 5);
    canvas.TextOut(g.X1 + g.L / 2, 2750,
                   SheetLengthText(coated ? "%-6.3f min." : "%-6.3f nom.", spec.CoaxLength, DimBlock->LengthFactor));

    const std::array<std::string, 4> lines{
        halfWave ? "Resonant Mode = Half Wave" : "Resonant Mode = Quarter Wave",
        FormatText("Minimum Unloaded Q = %-5.0f ", spec.UnloadedQ),
        FormatText("Dielectric Constant = %-5.2f nom.", std::fabs(spec.CeramicEr)),
        FrequencyLine(spec.CeramicTolerance, "nom.")};
    DrawDataLines(canvas, 7200, lines);

    // Must come before the title box, which shows the part number, and before the key, which reads
    // it from SPECDAT.
    BuildPartNumber(sheet);
    DrawScaleTitleBox(canvas, scale);
    static constexpr std::array<KeyRow, 9> Key{{{800, 1, "Coax Resonator"},
                                                {950, 2.5, "(C)oated/(U)ncoated"},
                                                {1100, 4, "Height (mm)"},
                                                {1250, 6, "Width (mm)"},
                                                {1400, 10, "Hole Dia. (mm)"},
                                                {1550, 15.5, "Length (mm)"},
                                                {1700, 20, "Dielectric K"},
                                                {1850, 22.5, "Tolerance"},
                                                {2000, 24.5, "(T)ab/(N)o Tab"}}};
    DrawPartNumberKey(canvas, 200, Key);
    DrawToleranceCodeTable(canvas, {"A   +/-2%", "B   +/-1%", "C   +/-0.5%", "D   +/-0.25%", "E   +/-0.1%",
                                    "F   Full Coat"});
}

namespace {

std::string CavityFinishText(const SPECDAT& spec)
{
    const char* shape = spec.PuckShape != 0 ? "Square, " : "Round, ";
    // Any code other than these three is written as silver.
    switch (spec.FinishOrCoupling) {
    case 519: return std::string(shape) + "Copper";
    case 520: return std::string(shape) + "Aluminum";
    case 521: return std::string(shape) + "Brass";
    default: return std::string(shape) + "Silver";
    }
}

} // namespace

void DrawPuckResonatorSheet(OutlineSheet& sheet, OutlineCanvas& canvas)
{
    const SPECDAT& spec = *SpecBlock;
    const double scale = sheet.Scale;
    const PuckSheetGeometry g = ComputePuckSheetGeometry(scale);
    const int top = 3500;
    // Background mode and brush are the caller's and are restored; the brush returns right after
    // the views, the background mode on the last line.
    const bool wasTransparent = canvas.TransparentBackground();
    const QColor brush = canvas.BrushColor();
    const Qt::BrushStyle brushStyle = canvas.Painter().brush().style();

    canvas.SetTransparentBackground(true);
    canvas.SetFontHeight(200);
    canvas.SetPenColor(Qt::black);
    canvas.SetBrushStyle(Qt::SolidPattern);
    canvas.SetBrushColor(Silver);
    canvas.Ellipse(g.X0, top, g.X0 + g.D, top + g.D);
    RoundRect(canvas, g.XS, top, g.XS + g.H, top + g.D, g.H / 10);
    // The two views are parts that texts keep off.
    canvas.MarkPart(QRect(QPoint(g.X0, top), QPoint(g.X0 + g.D, top + g.D)));
    canvas.MarkPart(QRect(QPoint(g.XS, top), QPoint(g.XS + g.H, top + g.D)));
    // Restored before the hole is drawn, so the hole is filled with the caller's brush and stands
    // out from the silver disc.
    canvas.SetBrushColor(brush);
    canvas.SetBrushStyle(brushStyle);

    // A puck without a hole gets no circle, hidden edges or hole dimension, though its number
    // still carries the field as "00R00", which keeps the key's arrows in place.
    if (spec.PuckHoleDiameter != 0.0) {
        canvas.Ellipse(g.X0 + g.D / 2 - g.h / 2, g.Yc - g.h / 2, g.X0 + g.D / 2 + g.h / 2, g.Yc + g.h / 2);
        DrawHiddenLine(canvas, g.XS, g.H, g.Yc + g.h / 2);
        DrawHiddenLine(canvas, g.XS, g.H, g.Yc - g.h / 2);
        DrawDimensionLine(canvas, g.X0 - 100, g.Yc - g.h / 2, g.X0 - 100, g.Yc + g.h / 2, 3, 0);
        canvas.SetTextAlign(SheetTextAlign::RightBottom);
        canvas.TextOut(g.X0 - 100, g.Yc + g.h / 2 + 550, SheetLengthText("%-10.4f", spec.PuckHoleDiameter, DimBlock->LengthFactor));
    }
    canvas.SetTextAlign(SheetTextAlign::LeftBottom);
    DrawDimensionLine(canvas, g.X0 + g.D / 2 + 500, top, g.X0 + g.D / 2 + 500, top + g.D, 3, 1);
    canvas.TextOut(g.X0 + g.D / 2 + 500, top + g.D + 550, SheetLengthText("%-6.3f", spec.PuckDiameter, DimBlock->LengthFactor));
    canvas.SetTextAlign(SheetTextAlign::CentreBottom);
    DrawDimensionLine(canvas, g.XS, top + g.D + 100, g.XS + g.H, top + g.D + 100, 3, 4);
    canvas.TextOut(g.XS + g.H / 2, top + g.D + 750, SheetLengthText("%-6.3f", spec.PuckHeight, DimBlock->LengthFactor));

    const std::array<std::string, 6> lines{
        FrequencyLine(spec.CeramicTolerance / 2.0, "max."),
        FormatText("Dielectric Constant = %-5.2f ", std::fabs(spec.CeramicEr)),
        FormatText("Unloaded Q = %-10.4f ", spec.UnloadedQ),
        "Dominant Mode = " + FieldText(spec.PuckModeName),
        CavityFinishText(spec) + " cavity size: " + SheetLengthText("%-6.3f", spec.CavityDiameter, DimBlock->LengthFactor) +
            " X " + SheetLengthText("%-6.3f", spec.CavityHeight, DimBlock->LengthFactor) + " height",
        SheetLengthText("Puck to Floor Height: %-6.3f", spec.PuckFloorHeight, DimBlock->LengthFactor)};
    DrawDataLines(canvas, 6700, lines);

    // As on the coax sheet, the number has to exist before the title box and the key are drawn.
    BuildPartNumber(sheet);
    DrawScaleTitleBox(canvas, scale);
    static constexpr std::array<KeyRow, 6> Key{{{800, 1, "Puck Resonator"},
                                                {950, 5.5, "Outer Dia (mm)"},
                                                {1100, 11.5, "Height (mm)"},
                                                {1250, 17.5, "Hole Dia. (mm)"},
                                                {1400, 22, "Dielectric K"},
                                                {1550, 24.5, "Tolerance"}}};
    DrawPartNumberKey(canvas, 225, Key);
    DrawToleranceCodeTable(canvas, {"A   +/-1%", "B   +/-0.5", "C   +/-0.25%", "D   +/-0.125%", "E   +/-0.05%",
                                    "F   Max Freq."});
    canvas.SetTransparentBackground(wasTransparent);
}

} // namespace corvane
