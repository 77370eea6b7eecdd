/*
 * Turns a connector kind, flange size, scale and view into a list of shapes in whole sheet units,
 * then either draws that list or measures it. The front view comes from one function, a side view
 * from a builder that mirrors itself for the left side. Both take their dimensions from one
 * constant record per kind and from a lookup of flange hole patterns. Drawing and measuring share
 * the same list, so the room reserved beside a connector follows what is drawn. List order is
 * drawing order, so a later shape lands on top of an earlier one.
 */
#include "outline/ConnectorViews.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace corvane {

namespace {

// Mounting hole pattern of a flange, mils at 1:1.
struct HolePattern {
    // Distance from the axis to a hole centre: applied to both x and y for four corner holes, to y
    // alone for two.
    double offset;
    double radius;
    bool twoHoles; // one column on the axis instead of four corners
};

// One step of the body profile: a rectangle u..v at +-hu (hv == hu), or a cone line
// from (u, +-hu) to (v, +-hv).
struct ProfileStep {
    bool cone;
    // u and v are mils along the axis from the profile origin, hu and hv are half-heights from the
    // axis.
    double u, hu, v, hv;
};

struct ThreadSpec {
    // Each tooth spans one pitch and is drawn both above and below the axis.
    int teeth;
    double pitch;
    double root;  // half-height at the root
    double crest; // half-height at the crest
    double start; // from the profile origin
    // Measured from the end of the last tooth, not from the profile origin.
    double endLength;
    double endHalfHeight;
};

struct ConnectorSpec {
    double flangeThickness;
    bool profileFromFlangeFace; // N, BNC, TNC measure the body from the flange's outer face
    // Used when the flange size is exactly 500. Such a plate reaches only 250 mils from the axis,
    // less than the 313 half-height at which the other N profile starts.
    std::vector<ProfileStep> profileAt500;
    std::vector<ProfileStep> profileOther;
    std::optional<ThreadSpec> thread; // BNC has bayonet studs instead
    // Radii of the concentric circles in the front view, largest first, so that each smaller
    // circle is drawn after the one around it.
    std::array<double, 4> faceRadii;
};

ProfileStep Box(double u, double v, double h) { return {false, u, h, v, h}; }
ProfileStep Cone(double u, double hu, double v, double hv) { return {true, u, hu, v, hv}; }

const ConnectorSpec& SpecOf(ConnectorKind kind)
{
    // This body is measured from the mounting face, so its box starts at 65, the flange thickness.
    // In the threaded kinds the last box ends where the thread starts, at the root height: here
    // 100 and 106. Keep these equal, because the thread code draws no line at the start of the
    // first tooth and relies on the box edge there.
    static const ConnectorSpec sma{65.0, false, {Box(65, 100, 106)}, {Box(65, 100, 106)},
                                   ThreadSpec{6, 28, 106, 125, 100, 30, 106}, {125, 104, 90, 15}};
    static const ConnectorSpec n{80.0, true,
                                 {Box(0, 100, 168), Cone(100, 168, 200, 250), Box(200, 350, 250), Box(350, 400, 300)},
                                 {Box(0, 350, 313), Box(350, 400, 300)},
                                 ThreadSpec{5, 42, 300, 312.5, 400, 47, 300}, {313, 300, 160, 60}};
    static const ConnectorSpec bnc{80.0, true,
                                   {Box(0, 60, 125), Cone(60, 125, 120, 190), Box(120, 400, 190)},
                                   {Box(0, 100, 230), Box(100, 400, 190)},
                                   std::nullopt, {190, 165, 128, 40}};
    static const ConnectorSpec tnc{80.0, true,
                                   {Box(0, 100, 125), Cone(100, 125, 175, 190), Box(175, 350, 190)},
                                   {Box(0, 100, 230), Box(100, 350, 190)},
                                   ThreadSpec{5, 36, 190, 220, 350, 70, 190}, {219, 190, 128, 40}};
    switch (kind) {
    case ConnectorKind::Sma: return sma;
    case ConnectorKind::N: return n;
    case ConnectorKind::Bnc: return bnc;
    case ConnectorKind::Tnc: return tnc;
    }
    // Reached only by a value outside the enumeration; the caller still gets a valid reference.
    return sma;
}

// Flange sizes each connector lists; any other size takes the connector's defaults.
std::optional<HolePattern> ListedHoles(ConnectorKind kind, int flangeSize)
{
    // Tested before the kind because all kinds share the same pattern at this size.
    if (flangeSize == 500)
        return HolePattern{170, 50, false};
    if (kind == ConnectorKind::Sma) {
        if (flangeSize == 225)
            return HolePattern{240, 50, true};
        if (flangeSize == 375)
            return HolePattern{125, 30, false};
        return std::nullopt;
    }
    if (flangeSize == 688)
        return HolePattern{250, 60, false};
    // N does not list 750, yet its defaults give the same 266 and 60 pattern.
    if (kind != ConnectorKind::N && flangeSize == 750)
        return HolePattern{266, 60, false};
    if (kind != ConnectorKind::N && flangeSize == 1000)
        return HolePattern{359, 60, false};
    return std::nullopt;
}

HolePattern SideViewHoles(ConnectorKind kind, int flangeSize)
{
    if (const auto listed = ListedHoles(kind, flangeSize))
        return *listed;
    // An unlisted size borrows the 500 pattern for SMA and the 750 pattern for the others; the
    // plate height still follows the requested size.
    return kind == ConnectorKind::Sma ? HolePattern{170, 50, false} : HolePattern{266, 60, false};
}

// Flange edge and holes of the front view; nothing for an SMA flange it does not list.
std::optional<std::pair<int, HolePattern>> FrontViewFlange(ConnectorKind kind, int flangeSize)
{
    if (const auto listed = ListedHoles(kind, flangeSize))
        return std::pair{flangeSize, *listed};
    if (kind == ConnectorKind::Sma)
        return std::nullopt;
    // Size and holes are replaced together, so the front view shows a 750 flange whatever unlisted
    // size was asked for.
    return std::pair{750, HolePattern{266, 60, false}};
}

ConnectorShape Rect(ConnectorPart part, int left, int top, int right, int bottom)
{
    // The corners stay in the order given. In a left side view "right" is the smaller x, so code
    // reading these points must not assume they are sorted.
    return {part, ConnectorShapeKind::Rectangle, {QPoint(left, top), QPoint(right, bottom)}};
}

ConnectorShape Line(ConnectorPart part, QPoint from, QPoint to)
{
    return {part, ConnectorShapeKind::Line, {from, to}};
}

// Builds one side view outward from the flange's mounting face at x, centred on the axis at y. The
// sign d_ is 1 to the right and -1 to the left; every view value other than ConnectorSideLeft
// builds to the right.
class SideViewBuilder {
public:
    SideViewBuilder(ConnectorKind kind, double scale, int x, int y, int flangeSize, int view)
        : kind_(kind), spec_(SpecOf(kind)), scale_(scale), x_(x), y_(y), flangeSize_(flangeSize),
          d_(view == ConnectorSideLeft ? -1 : 1)
    {
        // The body of N, BNC and TNC starts at the flange's outer face.
        origin_ = spec_.profileFromFlangeFace ? x_ + ClampedSheetUnits(80.0 * scale_ * d_) : x_;
    }

    std::vector<ConnectorShape> Build()
    {
        AddFlangePlate();
        AddBody();
        if (kind_ == ConnectorKind::Bnc)
            AddStuds();
        AddHoleMarks();
        if (spec_.thread)
            AddThreadAndEndPiece(*spec_.thread);
        // Moves the list out of the builder, so Build is meant to be called once per object.
        return std::move(shapes_);
    }

private:
    // Multiplies by d_ to mirror the distance, and converts after adding the anchor. At scale 0.5
    // from 1000, 100 mils gives 1050 on the right and 950 on the left.
    int AlongX(double from, double k) const { return ClampedSheetUnits(from + k * scale_ * d_); }
    int AcrossY(double k) const { return ClampedSheetUnits(y_ + k * scale_); }
    // A bare length without anchor or direction; callers add it to integer anchors, which relies
    // on the clamp to stay inside int.
    int Scaled(double k) const { return ClampedSheetUnits(k * scale_); }

    void AddFlangePlate()
    {
        // Size 225 names the width of the two-hole SMA flange; seen from the side it shows its 625
        // height.
        const double height = kind_ == ConnectorKind::Sma && flangeSize_ == 225 ? 625.0 : flangeSize_;
        shapes_.push_back(Rect(ConnectorPart::Flange, x_, AcrossY(-height / 2.0),
                               AlongX(x_, spec_.flangeThickness), AcrossY(height / 2.0)));
    }

    void AddBody()
    {
        const auto& profile = flangeSize_ == 500 ? spec_.profileAt500 : spec_.profileOther;
        for (const ProfileStep& step : profile) {
            // Both ends are measured from the origin rather than from the previous step, so
            // neighbouring steps that share a distance meet on the same coordinate.
            const int u = AlongX(origin_, step.u);
            const int v = AlongX(origin_, step.v);
            if (!step.cone) {
                shapes_.push_back(Rect(ConnectorPart::Body, u, AcrossY(-step.hu), v, AcrossY(step.hu)));
                continue;
            }
            // A cone gives only its two sloping edges; the boxes before and after it supply the
            // upright ones.
            shapes_.push_back(Line(ConnectorPart::Cone, QPoint(u, AcrossY(-step.hu)), QPoint(v, AcrossY(-step.hv))));
            shapes_.push_back(Line(ConnectorPart::Cone, QPoint(u, AcrossY(step.hu)), QPoint(v, AcrossY(step.hv))));
        }
    }

    void AddStuds()
    {
        // The studs lie within the last body box and stand on its 190 half-height, rising to 230.
        const int u = AlongX(origin_, 250);
        const int v = AlongX(origin_, 325);
        shapes_.push_back(Rect(ConnectorPart::Stud, u, AcrossY(-190), v, AcrossY(-230)));
        shapes_.push_back(Rect(ConnectorPart::Stud, u, AcrossY(190), v, AcrossY(230)));
    }

    // Half an ellipse r wide and 2r high on the connector's side of the flange face.
    void AddHoleMarks()
    {
        const HolePattern holes = SideViewHoles(kind_, flangeSize_);
        const int offset = Scaled(holes.offset);
        const int r = Scaled(holes.radius);
        const double face = x_ + spec_.flangeThickness * scale_ * d_;
        // Signed, so the ellipse's corners swap sides in a left view. The integer division drops a
        // half unit: r of 25 gives 12 or -12.
        const int halfWidth = d_ * r / 2;
        const int faceX = ClampedSheetUnits(face);
        for (const int yc : {y_ - offset, y_ + offset}) {
            // The first two points bound the whole ellipse, the last two are the start and end of
            // the arc. Start and end trade places with d_, which selects the half that is drawn.
            shapes_.push_back({ConnectorPart::HoleMark, ConnectorShapeKind::Arc,
                               {QPoint(ClampedSheetUnits(face - halfWidth), yc + r),
                                QPoint(ClampedSheetUnits(face + halfWidth), yc - r), QPoint(faceX, yc + d_ * r),
                                QPoint(faceX, yc - d_ * r)}});
        }
    }

    void AddThreadAndEndPiece(const ThreadSpec& thread)
    {
        // Converted to whole units once, so all teeth are equally wide and each starts exactly
        // where the previous one ends. For SMA at scale 0.5 the pitch is 14 and the thread starts
        // 50 from x; six teeth end at 134, where the end piece begins.
        const int pitch = Scaled(thread.pitch);
        const int root = Scaled(thread.root);
        const int crest = Scaled(thread.crest);
        const int start = AlongX(origin_, thread.start);
        // Summed in double: at an absurd typed scale the pitch alone nears the clamp.
        const auto step = [this](int from, double units) { return ClampedSheetUnits(from + units * d_); };
        for (int i = 0; i < thread.teeth; ++i) {
            const int xi = step(start, static_cast<double>(i) * pitch);
            const int middle = xi + ClampedSheetUnits(d_ * pitch / 2.0);
            const int end = step(xi, pitch);
            shapes_.push_back({ConnectorPart::Thread, ConnectorShapeKind::Polyline,
                               {QPoint(xi, y_ + root), QPoint(middle, y_ + crest), QPoint(end, y_ + root)}});
            shapes_.push_back({ConnectorPart::Thread, ConnectorShapeKind::Polyline,
                               {QPoint(xi, y_ - root), QPoint(middle, y_ - crest), QPoint(end, y_ - root)}});
            shapes_.push_back(Line(ConnectorPart::Thread, QPoint(middle, y_ - crest), QPoint(middle, y_ + crest)));
            // Closes the tooth at its far root. The next tooth, or the end piece, starts on this
            // line.
            shapes_.push_back(Line(ConnectorPart::Thread, QPoint(end, y_ - root), QPoint(end, y_ + root)));
        }
        // Uses the converted pitch, not the one in mils; otherwise rounding could leave a gap or
        // overlap after the last tooth.
        const int endStart = step(start, static_cast<double>(thread.teeth) * pitch);
        shapes_.push_back(Rect(ConnectorPart::EndPiece, endStart, AcrossY(-thread.endHalfHeight),
                               AlongX(endStart, thread.endLength), AcrossY(thread.endHalfHeight)));
    }

    ConnectorKind kind_;
    const ConnectorSpec& spec_;
    double scale_;
    int x_;
    int y_;
    int flangeSize_;
    int d_;
    int origin_ = 0;
    std::vector<ConnectorShape> shapes_;
};

std::vector<ConnectorShape> FrontView(ConnectorKind kind, double scale, int x, int y, int flangeSize)
{
    const auto flange = FrontViewFlange(kind, flangeSize);
    // An empty list draws nothing and gives a null bounding box.
    if (!flange)
        return {};
    const auto [size, holes] = *flange;
    const auto at = [scale](int anchor, double k) { return ClampedSheetUnits(anchor + k * scale); };
    std::vector<ConnectorShape> shapes;

    const double halfWidth = size / 2.0;
    // The two-hole SMA flange is 225 wide and 625 high.
    const double halfHeight = holes.twoHoles ? 625.0 / 2.0 : halfWidth;
    shapes.push_back({ConnectorPart::Flange, ConnectorShapeKind::RoundRect,
                      {QPoint(at(x, -halfWidth), at(y, -halfHeight)), QPoint(at(x, halfWidth), at(y, halfHeight))},
                      ClampedSheetUnits(40.0 * scale)});

    // Offset and radius are converted before they are added to the centre, which keeps the holes
    // exactly symmetric about it.
    const int offset = ClampedSheetUnits(holes.offset * scale);
    const int r = ClampedSheetUnits(holes.radius * scale);
    std::vector<QPoint> centres;
    if (holes.twoHoles)
        centres = {QPoint(x, y - offset), QPoint(x, y + offset)};
    else
        centres = {QPoint(x - offset, y - offset), QPoint(x + offset, y - offset), QPoint(x - offset, y + offset),
                   QPoint(x + offset, y + offset)};
    for (const QPoint& c : centres)
        shapes.push_back({ConnectorPart::Hole, ConnectorShapeKind::Ellipse,
                          {QPoint(c.x() - r, c.y() - r), QPoint(c.x() + r, c.y() + r)}});

    for (const double radius : SpecOf(kind).faceRadii)
        shapes.push_back({ConnectorPart::Face, ConnectorShapeKind::Ellipse,
                          {QPoint(at(x, -radius), at(y, -radius)), QPoint(at(x, radius), at(y, radius))}});

    if (kind == ConnectorKind::Bnc) {
        // The studs seen end-on, 90 wide, from the outermost face circle at 190 out to 230, the
        // same heights as in the side view.
        shapes.push_back(Rect(ConnectorPart::Stud, at(x, -45), at(y, -190), at(x, 45), at(y, -230)));
        shapes.push_back(Rect(ConnectorPart::Stud, at(x, -45), at(y, 190), at(x, 45), at(y, 230)));
    }
    return shapes;
}

void DrawRoundRect(OutlineCanvas& canvas, const ConnectorShape& shape)
{
    // The shape holds the full corner size and each argument gets half: 40 mils at scale 0.5 is
    // stored as 20 and passed as 10.
    canvas.RoundRect(shape.points[0].x(), shape.points[0].y(), shape.points[1].x(), shape.points[1].y(),
                     shape.corner / 2.0, shape.corner / 2.0);
}

void DrawShape(OutlineCanvas& canvas, const ConnectorShape& shape)
{
    // The number of points depends on the kind: an arc needs four, a polyline takes any number,
    // the others use two.
    const auto& p = shape.points;
    switch (shape.kind) {
    case ConnectorShapeKind::Rectangle:
        canvas.Rectangle(p[0].x(), p[0].y(), p[1].x(), p[1].y());
        break;
    case ConnectorShapeKind::RoundRect:
        DrawRoundRect(canvas, shape);
        break;
    case ConnectorShapeKind::Ellipse:
        canvas.Ellipse(p[0].x(), p[0].y(), p[1].x(), p[1].y());
        break;
    case ConnectorShapeKind::Line:
        canvas.MoveTo(p[0].x(), p[0].y());
        canvas.LineTo(p[1].x(), p[1].y());
        break;
    case ConnectorShapeKind::Polyline:
        canvas.Polyline(p);
        break;
    case ConnectorShapeKind::Arc:
        canvas.Arc(p[0].x(), p[0].y(), p[1].x(), p[1].y(), p[2].x(), p[2].y(), p[3].x(), p[3].y());
        break;
    }
}

void DrawConnector(ConnectorKind kind, const OutlineSheet& sheet, OutlineCanvas& canvas, int x, int y,
                   int flangeSize, int view)
{
    // The caller's background mode is put back at the end, so a connector can be drawn in the
    // middle of another view.
    const bool transparent = canvas.TransparentBackground();
    canvas.SetTransparentBackground(true);
    for (const ConnectorShape& shape : ComputeConnectorView(kind, sheet.Scale, x, y, flangeSize, view))
        DrawShape(canvas, shape);
    canvas.SetTransparentBackground(transparent);
}

} // namespace

int ClampedSheetUnits(double value)
{
    // Clamping would let NaN through, since its comparisons are all false, and converting it to
    // int is undefined. Infinities need no test because the clamp bounds them.
    if (std::isnan(value))
        return 0;
    // Far beyond any sheet, yet a dozen of them still add up inside int: a typed scale
    // of 1e12 must not overflow where the views add offsets to anchors.
    return SheetUnits(std::clamp(value, -1.0e8, 1.0e8));
}

std::vector<ConnectorShape> ComputeConnectorView(ConnectorKind kind, double scale, int x, int y, int flangeSize,
                                                 int view)
{
    // Every other view value is treated as a side view.
    if (view == ConnectorFront)
        return FrontView(kind, scale, x, y, flangeSize);
    return SideViewBuilder(kind, scale, x, y, flangeSize, view).Build();
}

QRect ConnectorViewBox(ConnectorKind kind, double scale, int x, int y, int flangeSize, int view)
{
    QRect box;
    // The first point seeds the box, since a one-point QRect is not null, and the rest extend it.
    // Its right and bottom are therefore the largest coordinates themselves. Corner order does not
    // matter, and pen width is not counted.
    for (const ConnectorShape& shape : ComputeConnectorView(kind, scale, x, y, flangeSize, view))
        for (const QPoint& point : shape.points)
            box = box.isNull() ? QRect(point, point) : box.united(QRect(point, point));
    return box;
}

ClearOfConnector BeyondRightConnector(int connectorType, double scale, double wallX, double axisY, int flangeSize,
                                      double edgeY, double least)
{
    // The range is checked before the cast; a type outside it means no connector and leaves the
    // box null.
    const QRect box = connectorType >= 0 && connectorType <= 3
                          ? ConnectorViewBox(static_cast<ConnectorKind>(connectorType), scale,
                                             ClampedSheetUnits(wallX), ClampedSheetUnits(axisY), flangeSize,
                                             ConnectorSideRight)
                          : QRect();
    const double reach = box.isNull() ? 0.0 : box.right() - wallX;
    const bool taller = !box.isNull() && box.bottom() > edgeY; // reaches below the view's edge
    // Example for SMA with a 500 flange at scale 1, wall at 1000 and axis at 500: the end piece
    // reaches 1298, so the first value is 1448 if least is 300, or 1500 if least is 500. The
    // flange bottom is at 750, so an edge at 700 makes the second value 1348 and an edge at 800
    // leaves it at 1050.
    return {wallX + std::max(least, reach + 150.0), taller ? box.right() + 50.0 : wallX + 50.0};
}

// For a side view x is the flange's mounting face and y the axis; for the front view they are the
// centre.
void DrawConnectorView1(OutlineSheet& sheet, OutlineCanvas& canvas, int x, int y, int flangeSize, int view)
{
    DrawConnector(ConnectorKind::Sma, sheet, canvas, x, y, flangeSize, view);
}

void DrawConnectorView2(OutlineSheet& sheet, OutlineCanvas& canvas, int x, int y, int flangeSize, int view)
{
    DrawConnector(ConnectorKind::N, sheet, canvas, x, y, flangeSize, view);
}

void DrawConnectorView3(OutlineSheet& sheet, OutlineCanvas& canvas, int x, int y, int flangeSize, int view)
{
    DrawConnector(ConnectorKind::Bnc, sheet, canvas, x, y, flangeSize, view);
}

void DrawConnectorView4(OutlineSheet& sheet, OutlineCanvas& canvas, int x, int y, int flangeSize, int view)
{
    DrawConnector(ConnectorKind::Tnc, sheet, canvas, x, y, flangeSize, view);
}

} // namespace corvane
