#pragma once
// The outline drawing sheet: its state kept between paints, a canvas that speaks in
// sheet units (mils of a 10500 x 8000 landscape page, origin top left, y down) with
// the pen, brush, font and text-alignment state every package drawing relies on, and
// the frame, title block and dimensioning operations shared by all drawings.

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QLine>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QPainter;

namespace corvane {

// The title block shows this day instead of today's (reference drawings compare one day).
void PinSheetDate(int year, int month, int day);

inline constexpr int SheetWidth = 10500;
inline constexpr int SheetHeight = 8000;
// Scale value that means "not fitted yet": the first fitting drawing replaces it.
inline constexpr double UnfittedScale = 5.0;
// The smallest print the sheet uses, its tolerance lines' 100-unit cell: a text set
// smaller to make room would no longer read.
inline constexpr int SmallestFontHeight = 100;

// What a sheet's scale was chosen for: another design, package, connector or
// resonator size needs a scale of its own.
struct SheetSubject {
    int32_t designType = 0;
    int32_t packageType = 0;
    int32_t connectorType = 0;
    double sizeA = 0.0; // resonator sheets: the puck's diameter and height, the coax's size and length
    double sizeB = 0.0;
    bool operator==(const SheetSubject&) const = default;
};

// State of the outline window that the drawings and the part number read and write.
struct OutlineSheet {
    bool PaintBackground = true;   // false while printing: no hatch, no raised sheet box
    bool PartNumberEdited = false; // the user's part number is no longer rebuilt
    QRect ClientArea;
    QRect FrameRect;
    char MaterialLetter = 0;
    char ClassLetter = 0;
    char VariantLetter = 0;
    double Scale = UnfittedScale;
    int32_t SizeClass = 0;
    bool ScaleTyped = false;             // set by the user: kept while the design type stays
    std::optional<SheetSubject> ScaledFor; // what Scale was fitted or started for
};

// Reference point of a text relative to the point given to TextOut.
enum class SheetTextAlign {
    LeftTop, CentreTop, RightTop,
    LeftBaseline, CentreBaseline, RightBaseline,
    LeftBottom, CentreBottom, RightBottom,
};

// Colour from a 0x00BBGGRR value (255 is red), as drawing tables give them.
QColor ColorFromBgr(uint32_t bgr);

// What a sheet wrote where, in sheet units: each text's box, and the parts (views,
// connectors, the frame's blocks) that texts must keep off. A text written inside a
// part (a view's "LABEL", a block's caption) belongs to it and must stay inside it.
struct SheetTextBox {
    QRect box;
    std::string text;
    int part = -1; // index of the part it was written in, or -1
    QRect written; // where it was written, before any move or shrink
    bool clear = true; // false: no place within the mover's reach was clear, so it stands where written
};
struct SheetLayout {
    std::vector<SheetTextBox> texts;
    std::vector<QRect> parts;
    std::vector<QLine> lines; // lines drawn outside the parts: dimensions, leaders
};

// Drawing state over a painter already mapped to sheet units. Closed shapes are
// outlined with the pen and filled with the brush; lines start at the current
// position. Starts with a black solid pen, a white solid brush, black text, font
// height 200, centre-top alignment and a transparent background.
class OutlineCanvas {
public:
    explicit OutlineCanvas(QPainter& painter);
    ~OutlineCanvas();
    OutlineCanvas(const OutlineCanvas&) = delete;
    OutlineCanvas& operator=(const OutlineCanvas&) = delete;
    QPainter& Painter() { return painter_; }

    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    QPoint CurrentPosition() const { return position_; }
    void Polyline(std::span<const QPoint> points);
    void Polygon(std::span<const QPoint> points);
    void Rectangle(int left, int top, int right, int bottom);
    void Ellipse(int left, int top, int right, int bottom);
    // Corners rounded with ellipses of the radii given, in sheet units.
    void RoundRect(int left, int top, int right, int bottom, double xRadius, double yRadius);
    // Counter-clockwise (as seen on the sheet) along the ellipse in the box, from
    // the ray through (xStart, yStart) to the ray through (xEnd, yEnd); equal rays
    // give the whole ellipse. Pie closes the arc to the centre and fills it.
    void Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    void Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);

    // Writes the text with the current alignment. A text written in a part is set at
    // once; any other waits until the drawing's parts are all known (PlaceTexts), and
    // where it would land on a part or an earlier text it moves the least distance
    // along or across its line that clears them, inside the sheet's frame.
    void TextOut(int x, int y, std::string_view text);
    // Sets the texts still waiting, in the order they were written; the destructor
    // does it at the latest, so call it while the painter's mapping still holds.
    void PlaceTexts();
    // Text that must fit `width` sheet units: set in a smaller font where it is wider.
    void FittedTextOut(int x, int y, std::string_view text, int width);

    // Everything drawn between the two calls is one part (its bounding box); texts
    // written meanwhile belong to it. Parts do not nest.
    void BeginPart();
    void EndPart();
    // A rectangle that texts keep off, for what is drawn later (the title block).
    void MarkPart(const QRect& box);
    // Everything written so far: the waiting texts are placed first.
    const SheetLayout& Layout();
    size_t PartCount() const { return layout_.parts.size(); }
    int TextWidth(std::string_view text) const;
    int TextHeight(std::string_view text) const;

    void SetTextAlign(SheetTextAlign align) { align_ = align; }
    SheetTextAlign GetTextAlign() const { return align_; }
    void SetFontHeight(int height);
    int FontHeight() const { return fontHeight_; }
    void SetFontColor(const QColor& color) { fontColor_ = color; }
    QColor FontColor() const { return fontColor_; }

    void SetPenColor(const QColor& color);
    QColor PenColor() const;
    void SetPenStyle(Qt::PenStyle style);
    void SetBrushColor(const QColor& color);
    QColor BrushColor() const;
    // Qt::SolidPattern, Qt::NoBrush (hollow) or a hatch such as Qt::BDiagPattern.
    void SetBrushStyle(Qt::BrushStyle style);
    void SetTransparentBackground(bool transparent);
    bool TransparentBackground() const;

private:
    void Extend(const QRectF& box);
    void AddLine(QPoint from, QPoint to);
    void NoteShape(const QRectF& box);
    bool Clear(const QRectF& box) const;
    std::optional<QPointF> ClearOffset(const QRectF& box) const;

    // A text as it was written: where, in what, and the cell and ink it covers there.
    struct WaitingText {
        QPoint anchor;
        SheetTextAlign align;
        std::string text;
        QFont font;
        QColor colour;
        bool opaque = false;
        QBrush background;
        QRectF box;
        QRectF ink;
        void Measure();
    };
    WaitingText Written(int x, int y, std::string_view text) const;
    void PaintText(const WaitingText& text);

    QPainter& painter_;
    SheetLayout layout_;
    std::vector<WaitingText> waiting_;
    bool inPart_ = false;
    QRectF partBox_;
    std::vector<QRectF> partShapes_; // closed shapes of the part, in drawing order
    QPoint position_;
    SheetTextAlign align_ = SheetTextAlign::CentreTop;
    int fontHeight_ = 200;
    QColor fontColor_ = Qt::black;
};

// Maps the sheet onto `rect` of the painter's device: window 10500 x 8000, viewport
// extents (rect.right, rect.bottom) from (0, rect.top). Sets the sheet font.
void SetupOutlineMapping(QPainter& painter, const QRect& rect);

// The room the frame keeps for the scale and title row and the units box, which the
// sheet draws after its drawing (DrawScaleTitleBox).
inline const QRect TitleRowRoom(QPoint(6500, 6700), QPoint(10490, 7200));
inline const QRect UnitsBoxRoom(QPoint(9490, 6450), QPoint(10490, 6700));

// Border, notes, tolerance block, projection symbol, maker block, warning and date.
// Leaves centre-top alignment and font height 150.
void DrawDrawingFrame(OutlineSheet& sheet, OutlineCanvas& canvas);

// Scale, title and units boxes and the part number; leaves font height 250.
void DrawScaleTitleBox(OutlineCanvas& canvas, double scale);

// Everything drawn while it lives is one part of the sheet: a view, a connector.
class SheetPart {
public:
    explicit SheetPart(OutlineCanvas& canvas) : canvas_(canvas) { canvas_.BeginPart(); }
    ~SheetPart() { canvas_.EndPart(); }
    SheetPart(const SheetPart&) = delete;
    SheetPart& operator=(const SheetPart&) = delete;

private:
    OutlineCanvas& canvas_;
};

// A notice written in red across the drawing area, where a drawing cannot be made.
// Painting never opens a message box: the notice stays on the sheet instead.
void DrawSheetNotice(OutlineCanvas& canvas, std::string_view text);

// The note of a package drawn with SMA because the chosen connector does not fit it:
// in red above the views, clear of them.
inline constexpr std::string_view ConnectorSwitchNote = "Package too small for connector type, drawn with SMA";
void DrawConnectorSwitchNote(OutlineCanvas& canvas);

// The next smaller scale a fit tries: 0.5 less down to 0.5, then halved.
double StepDownScale(double scale);

// Fits the scale so that two views (length and width side by side, height twice
// stacked; inches) fit the drawing area; stores it in the sheet and returns it.
double FitOutlineScale(OutlineSheet& sheet, double height, double length, double width);

// Millimetres to mils, truncated toward zero.
int32_t MmToMils(double mm);

// Line from the tail to the tip with a 100 x 100 outlined arrowhead at the tip.
void DrawArrowLine(OutlineCanvas& canvas, int tipX, int tipY, int tailX, int tailY);

// Two extension lines of 350 in `direction` (0 left, 1 right, 4 down, 5 up) and two
// arrows at their ends; arrowStyle 2 puts the arrows inside, others outside.
void DrawDimensionLine(OutlineCanvas& canvas, int x1, int y1, int x2, int y2, int arrowStyle, int direction);

// A length in inches written in the display unit (lengthFactor display units per inch)
// with a printf format holding one %f: never with more decimals than the sheet's
// tolerance block resolves, 0.001 in (X.XXX) or 0.01 mm (X.XX) in the unit's own terms;
// whole mils, 2 decimals of a millimetre. A second form fills a "%d" after the number.
std::string SheetLengthText(const char* format, double inches, double lengthFactor);
std::string SheetLengthText(const char* format, double inches, double lengthFactor, int count);
// Decimals a length unit of `lengthFactor` units per inch is written with at most.
int SheetLengthDecimals(double lengthFactor);

// Whether the segment has a point in the box (edges included).
bool SegmentMeetsBox(const QLineF& line, const QRectF& box);

// Truncation toward zero of a sheet coordinate computed in floating point.
inline int SheetUnits(double value) { return static_cast<int>(value); }

} // namespace corvane
