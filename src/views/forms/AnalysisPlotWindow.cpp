/*
 * Draws one analysis plot page, to the window or to a printer, and handles the pointer, menu and
 * window traffic around it. Paint and print requests meet in PaintPlot, which fits the page to a
 * device rectangle, draws boxes, grid, traces and marker readout, and copies the axis scales back
 * into the window. Pointer events use those scales to build the cursor text, which the next paint
 * lays over the page. OnScreen selects the screen or printer look. One global pointer per plot
 * kind records the open window and must be filled before the window is first activated, since
 * GotFocus identifies the window by it.
 */
#include "views/forms/AnalysisPlotWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "design/Blocks.h"
#include "design/TextFormat.h"
#include "design/forms/Helpers.h"
#include "platform/MdiChild.h"
#include "platform/Printer.h"
#include "views/Markers.h"
#include "views/RectPlot.h"
#include "views/SmithChart.h"
#include "views/forms/GridDialog.h"
#include "views/forms/MarkerDialog.h"
#include "views/forms/TraceDialog.h"

namespace corvane {
namespace {

constexpr int InitialClientWidth = 531;
constexpr int InitialClientHeight = 402;
constexpr int LeastClientWidth = 400;
constexpr int LeastClientHeight = 300;
constexpr int PrintMargin = 50;

// Title for a plot kind, with the display unit in force at the time of the call; an unknown kind
// gives an empty string. PrintPlot passes the resulting window title on as the name of the print
// job.
QString Caption(int kind)
{
    switch (kind) {
    case PlotReturnLoss: return QStringLiteral("Return Loss / Attenuation (dB)");
    case PlotPhaseDelay:
        // The temporary string from UnitText lives until the end of the full expression, so its
        // c_str() is still valid while FormatText reads it.
        return QString::fromStdString(FormatText("Phase(deg) / Delay(%s)", UnitText(DimBlock->TimeUnit).c_str()));
    case PlotSmith:
        return QString::fromStdString(FormatText("Smith Chart(%s)", UnitText(DimBlock->ImpedanceUnit).c_str()));
    default: return {};
    }
}

// Window icons: a pass-band response, a phase ramp over a delay hump, a Smith circle.
QIcon KindIcon(int kind)
{
    QPixmap picture(32, 32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(1, 1, 29, 29);
    QPainterPath path;
    switch (kind) {
    case PlotReturnLoss:
        path.moveTo(3, 28);
        path.cubicTo(10, 28, 10, 5, 16, 5);
        path.cubicTo(22, 5, 22, 28, 29, 28);
        p.setPen(QPen(Qt::red, 2));
        break;
    case PlotPhaseDelay:
        // This case uses two pens: the straight line is drawn at once in red, while the path waits
        // for the drawPath after the switch and takes the green pen set last.
        p.setPen(QPen(Qt::red, 2));
        p.drawLine(3, 6, 29, 26);
        path.moveTo(3, 27);
        path.cubicTo(12, 27, 12, 12, 16, 12);
        path.cubicTo(20, 12, 20, 27, 29, 27);
        p.setPen(QPen(QColor(0, 128, 0), 2));
        break;
    default:
        p.drawEllipse(3, 3, 26, 26);
        p.drawEllipse(16, 9, 13, 14);
        p.drawLine(3, 16, 29, 16);
        path.moveTo(26, 16);
        path.cubicTo(20, 4, 8, 8, 10, 20);
        p.setPen(QPen(Qt::red, 2));
        break;
    }
    p.drawPath(path);
    return QIcon(picture);
}

} // namespace

// Kind is read from the analysis block here, so the caller has to set PlotKind before it
// constructs the window.
TPlot::TPlot(QWidget* owner) : QWidget(owner), Kind(AnaBlock->PlotKind)
{
    setObjectName("Plot");
    setWindowTitle(Caption(Kind));
    setWindowIcon(KindIcon(Kind));
    resize(InitialClientWidth, InitialClientHeight);
    // Qt no longer erases the background before a paint, so paintEvent itself has to cover the
    // whole client area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt delivers move events only while a button is held, and the cursor
    // readout would not follow a free pointer.
    setMouseTracking(true);
    BuildPopupMenu();
    // The negated comparison is also true for a NaN, so zero, negative and NaN frequencies all
    // lead to the default markers.
    if (!(AnaBlock->MarkerFreq[0] > 0))
        SetDefaultMarkers();
    CursorOn = 0;
    RefPointSet = 0;
    OnScreen = 1;
}

TPlot::~TPlot() { ForgetWindowPointers(); }

QSize TPlot::sizeHint() const { return {InitialClientWidth, InitialClientHeight}; }

QSize TPlot::minimumSizeHint() const { return {LeastClientWidth, LeastClientHeight}; }

void TPlot::BuildPopupMenu()
{
    popupMenu_ = new QMenu(this);
    popupMenu_->setObjectName("PopupMenu1");
    // Adds one entry and returns its action, so that the caller can connect it. The menu owns the
    // action, and the object name lets it be looked up apart from its caption.
    const auto add = [this](const char* name, const char* caption, bool enabled) {
        QAction* action = popupMenu_->addAction(QString::fromUtf8(caption));
        action->setObjectName(name);
        action->setEnabled(enabled);
        return action;
    };
    QAction* grid = add("GridSetup1", "Grid Setup", true);
    connect(grid, &QAction::triggered, this, [this] { RunSetupDialog(&RunGridSetup); });
    QAction* traces = add("TraceSetup1", "Trace Setup", true);
    connect(traces, &QAction::triggered, this, [this] { RunSetupDialog(&RunTraceDefinition); });
    QAction* markers = add("Markers1", "Markers", true);
    connect(markers, &QAction::triggered, this, [this] { RunSetupDialog(&RunMarkerSetup); });
    QAction* bandwidth = add("DefineBandwidth1", "Define Bandwidth", true);
    connect(bandwidth, &QAction::triggered, this, &TPlot::DefineBandwidth1Click);
    // The cursor reads a frequency and two axis scales: the Smith chart has neither.
    activateCursor_ = add("ActivateCursor1", "Turn Cursor On", Kind != PlotSmith);
    connect(activateCursor_, &QAction::triggered, this, &TPlot::ActivateCursor1Click);
    QAction* print = add("Print1", "Print", true);
    connect(print, &QAction::triggered, this, &TPlot::PrintPlot);
    add("ShortOpen", "Insert Short or Open", false);
    add("AdjustLineStretcher1", "Adjust Line Stretcher", false);
}

// Runs from closeEvent and again from the destructor. Deletion after a close is deferred, so a new
// window of the same kind may already be stored by then; comparing with this keeps the old window
// from clearing the new one's pointer.
void TPlot::ForgetWindowPointers()
{
    for (QWidget** pointer : {&RetLossPlot, &PhaseDelayPlot, &SmithPlot, &ProtoPlot, &CustomPlot})
        if (*pointer == this)
            *pointer = nullptr;
}

// Goes by the global pointers and not by Kind, so a window that has already been forgotten leaves
// PlotKind unchanged.
void TPlot::GotFocus()
{
    if (RetLossPlot == this)
        AnaBlock->PlotKind = PlotReturnLoss;
    else if (PhaseDelayPlot == this)
        AnaBlock->PlotKind = PlotPhaseDelay;
    else if (SmithPlot == this)
        AnaBlock->PlotKind = PlotSmith;
}

void TPlot::DrawPageBoxes(PlotCanvas& canvas)
{
    QPainter& painter = canvas.Painter();
    for (const PageBox& box : {PlotBox, SideBox, BottomBox, LogoBoxLayout}) {
        if (OnScreen == 1) {
            Draw3DBox(painter, box.left, box.top, box.right, box.bottom);
        } else {
            canvas.SetPen(canvas.Ink());
            canvas.Rectangle(box);
        }
    }
}

// The order matters: the mapping must be set before anything is drawn in page units, and the boxes
// go under the grid and curves. Both exits restore the painter, so the mapping does not leak to
// the caller. The footer box comes from the fit and therefore depends on the rectangle passed in.
void TPlot::PaintPlot(QPainter& painter, const DeviceRect& rect)
{
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    const PlotPageFit fit = FitPlotPage(rect);
    SetPlotMapping(painter, fit.page);
    PlotBox = PlotBoxLayout;
    GridBox = GridBoxLayout;
    SideBox = SideBoxLayout;
    BottomBox = fit.footer;
    PlotCanvas canvas(painter, OnScreen == 1);
    canvas.Footer = BottomBox;
    canvas.TextLog = TextLog;
    DrawPageBoxes(canvas);
    if (!AnaBlock->AnalysisValid) {
        // No curves of a circuit that is gone: the page says so until the next sweep.
        canvas.SetPen(canvas.Ink());
        canvas.Notice((GridBox.left + GridBox.right) / 2, (GridBox.top + GridBox.bottom) / 2, PlotNotValidText, font());
        DrawLogo(painter);
        painter.restore();
        return;
    }
    DrawPlotTraces(Kind, canvas);
    // The canvas lasts for one paint only. The scales are kept in the window because CursorPos and
    // LeftClick need them between paints.
    ScaleA = canvas.ScaleA;
    ScaleB = canvas.ScaleB;
    DrawLogo(painter);
    // The cursor readout comes last so that it covers what lies beneath it, and it is left out on
    // paper.
    if (OnScreen == 1 && CursorOn != 0)
        DrawCursorReadout(canvas);
    painter.restore();
}

void TPlot::DrawLogo(QPainter& painter)
{
    // One scale across and down, whatever the window's shape: the largest that fits the
    // logo's box, centred there.
    constexpr PageBox box = LogoBoxLayout;
    const QTransform toPixels = PageToPainterPixels(painter);
    // The page mapping may stretch the two axes differently. With 0.08 pixels per unit across and
    // 0.05 down, both directions use 0.05, so the logo keeps its proportions and still fits. The
    // absolute values allow for a mirrored axis.
    const double scale = std::min(std::fabs(toPixels.m11()), std::fabs(toPixels.m22()));
    const QPointF centre = toPixels.map(QPointF(0.5 * (box.left + box.right), 0.5 * (box.top + box.bottom)));
    painter.save();
    // Dropping the page mapping leaves plain pixels. The three calls that follow act on a point in
    // reverse order: the box centre moves to the origin, is scaled there, and lands on the pixel
    // centre computed above.
    painter.resetTransform();
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-0.5 * (box.left + box.right), -0.5 * (box.top + box.bottom));
    DrawMakerLogo(painter, 9150, 7300, 1800);
    painter.restore();
}

// Each trace is drawn only if its grid code belongs to the page's kind. The scales are seeded from
// the window, so a scale that no trace sets keeps its former value.
void TPlot::DrawPlotTraces(int kind, PlotCanvas& canvas)
{
    if (kind == PlotSmith)
        DrawSmithGrid(canvas, GridBox);
    else
        DrawFrequencyGrid(canvas, GridBox);
    canvas.SetTextHeight(LegendLineHeight);
    // Reset after the grid and before the traces, which share this counter: their legend lines
    // follow in trace order, then the marker readout, and FinishLegend closes the column.
    canvas.LegendLine = 0;
    canvas.ScaleA = ScaleA;
    canvas.ScaleB = ScaleB;
    // Entries 0 to 3 are the scales per division for return loss, attenuation, phase and delay, in
    // that order.
    const double* perDiv = AnaBlock->GridPerDiv;
    // Traces are numbered from 1. A trace whose grid code matches no case is skipped.
    for (int t = 1; t <= 30; ++t) {
        switch (AnaBlock->Trace[t].TraceGrid) {
        case TraceGridCode::ReturnLoss:
            if (kind == PlotReturnLoss)
                DrawDbTrace(canvas, t, perDiv[0]);
            break;
        case TraceGridCode::Attenuation:
            if (kind == PlotReturnLoss)
                DrawDbTrace(canvas, t, perDiv[1]);
            break;
        case TraceGridCode::Phase:
            if (kind == PlotPhaseDelay)
                DrawPhaseTrace(canvas, t, perDiv[2]);
            break;
        case TraceGridCode::Delay:
            if (kind == PlotPhaseDelay)
                DrawDelayTrace(canvas, t, perDiv[3]);
            break;
        case TraceGridCode::Smith:
            if (kind == PlotSmith)
                DrawSmithTrace(canvas, t);
            break;
        default: break;
        }
    }
    DrawMarkerReadout(kind, canvas);
    canvas.FinishLegend();
}

// Writes a heading in ink for each marker, then one line per trace in that trace's colour. The
// same sweep point index that the readout carries picks the stored screen point for the cross, so
// text and cross refer to the same point.
void TPlot::DrawMarkerReadout(int kind, PlotCanvas& canvas)
{
    for (const MarkerReadout& readout : MarkerReadouts(kind)) {
        canvas.Legend(MarkerHeaderX, readout.header, canvas.Ink(), PlotCanvas::LegendRole::Heading);
        for (const MarkerTraceLine& line : readout.traces) {
            const TraceRecord& trace = AnaBlock->Trace[line.trace];
            const QColor color = canvas.TraceColor(trace.Color);
            canvas.Legend(MarkerTraceX, line.text, color);
            const ScreenPoint at = trace.ScreenPoints[readout.point];
            DrawPlotMarkerCross(canvas, readout.marker, color, at.x, at.y);
        }
    }
}

// Draws an eight-armed star in page units: 50 along the axes and 40 each way on the diagonals. At
// (1000, 2000) the horizontal stroke runs from 950 to 1050. The pen goes back to ink so that the
// trace colour does not carry over to later drawing.
void TPlot::DrawPlotMarkerCross(PlotCanvas& canvas, int marker, const QColor& color, int x, int y)
{
    canvas.SetPen(color);
    canvas.Line(x - 50, y, x + 50, y);
    canvas.Line(x, y - 50, x, y + 50);
    canvas.Line(x - 40, y - 40, x + 40, y + 40);
    canvas.Line(x - 40, y + 40, x + 40, y - 40);
    canvas.SetTextHeight(LegendLineHeight);
    canvas.MarkerLabel(x, y, 50, FormatText("%d", marker), PlotBox);
    canvas.SetPen(canvas.Ink());
}

void TPlot::DrawCursorReadout(PlotCanvas& canvas)
{
    const PageBox& area = CursorReadoutArea;
    // The area is cleared first because the page is already drawn beneath it. Left texts are
    // limited to the start of the right half, right texts to the area's edge.
    canvas.Painter().fillRect(area.left, area.top, area.Width(), area.Height(), canvas.Back());
    canvas.SetPen(canvas.Ink());
    canvas.SetTextHeight(CursorTextHeight);
    for (size_t k = 0; k < CursorLineY.size(); ++k) {
        if (!CursorLeftLines[k].empty())
            canvas.FittedText(area.left, CursorLineY[k], CursorLeftLines[k], CursorRightHalfX);
        if (!CursorRightLines[k].empty())
            canvas.FittedText(CursorRightHalfX, CursorLineY[k], CursorRightLines[k], area.right);
    }
}

void TPlot::ActivateCursor1Click()
{
    // The menu entry is disabled for this kind, but the method is public and can also be called
    // directly.
    if (Kind == PlotSmith)
        return;
    CursorOn = CursorOn == 0 ? 1 : 0;
    if (CursorOn != 0) {
        activateCursor_->setText(QStringLiteral("Turn Cursor Off"));
    } else {
        ClientRect = {0, 0, width(), height()};
        activateCursor_->setText(QStringLiteral("Turn Cursor On"));
        CursorLeftLines = {};
        CursorRightLines = {};
    }
    update();
}

// Fits the page again to the present client size before converting pixels to page units, so the
// result matches the page as it is painted at that size.
void TPlot::TakePointer(int x, int y)
{
    ClientRect = {0, 0, width(), height()};
    const DeviceRect page = FitPlotPage(ClientRect).page;
    MouseX = PageMouseX(x, page.right);
    MouseY = PageMouseY(y, page.bottom);
    // The count is limited to the size of the sweep before it is used as an index. Points are
    // numbered from 1: three points at 1, 1.5 and 2 GHz give a span of 1 GHz, while one point or
    // none gives 0.
    const int n = std::clamp(AnaBlock->PointCount, 0, MaxSweepPoints);
    PointSpan = n >= 1 ? AnaBlock->Point[n].Frequency - AnaBlock->Point[1].Frequency : 0;
}

namespace {

// Converts hertz to the display unit: with a factor of 1e6, 2.5e9 Hz is shown as 2500. A zero
// factor leaves the value in hertz instead of dividing by zero.
double ShownFrequency(double hz) { return DimBlock->FrequencyFactor != 0 ? hz / DimBlock->FrequencyFactor : hz; }

} // namespace

// Outside the grid the last readout stays as it is. Inside, heights are measured down from the
// grid's top edge, or from RefY once a reference point is set.
void TPlot::CursorPos(int x, int y)
{
    if (CursorOn == 0)
        return;
    TakePointer(x, y);
    if (!InsideGrid(MouseX, MouseY))
        return;
    // The delay axis reads in the display time unit.
    const double bFactor = Kind == PlotPhaseDelay ? DimBlock->TimeFactor : 1;
    const std::string unit = UnitText(DimBlock->FrequencyUnit);
    if (RefPointSet == 0) {
        const int dy = MouseY - GridBox.top;
        // CursorFreq is written only while no reference is set. It then stays frozen, and the
        // other branch subtracts it to get dx.
        CursorFreq = CursorFrequency(MouseX);
        CursorLeftLines = {FormatText("Freq:%-5s %s", SignificantText(ShownFrequency(CursorFreq), 4).c_str(), unit.c_str()),
                           FormatText("A Scale:%-3s", SignificantText(CursorAxisValue(ScaleA, dy), 3).c_str()),
                           FormatText("B Scale:%-3s", SignificantText(CursorAxisValue(ScaleB, dy) * bFactor, 3).c_str())};
        CursorRightLines = {};
    } else {
        const int dy = MouseY - RefY;
        CursorRightLines = {FormatText("dx:%-5s %s", SignificantText(ShownFrequency(CursorFrequency(MouseX) - CursorFreq), 4).c_str(),
                                       unit.c_str()),
                            FormatText("dy A:%-3s", SignificantText(CursorAxisValue(ScaleA, dy), 3).c_str()),
                            FormatText("dy B:%-3s", SignificantText(CursorAxisValue(ScaleB, dy) * bFactor, 3).c_str())};
    }
    update();
}

// Clicks alternate between taking and dropping the reference. A click that drops it returns before
// changing any text; the next move inside the grid rewrites the left lines and clears the right
// ones.
void TPlot::LeftClick(Qt::MouseButton button, int x, int y)
{
    if (CursorOn == 0 || button != Qt::LeftButton)
        return;
    RefPointSet = RefPointSet == 0 ? 1 : 0;
    TakePointer(x, y);
    if (!InsideGrid(MouseX, MouseY) || RefPointSet != 1)
        return;
    RefX = MouseX;
    RefY = MouseY;
    const double bFactor = Kind == PlotPhaseDelay ? DimBlock->TimeFactor : 1;
    const int dy = MouseY - GridBox.top;
    CursorLeftLines = {FormatText("Ref F:%-5s", SignificantText(ShownFrequency(CursorFrequency(MouseX)), 4).c_str()),
                       FormatText("Ref A:%-3s", SignificantText(CursorAxisValue(ScaleA, dy), 3).c_str()),
                       FormatText("Ref B:%-3s", SignificantText(CursorAxisValue(ScaleB, dy) * bFactor, 3).c_str())};
    CursorRightLines = {};
    update();
}

void TPlot::DefineBandwidth1Click()
{
    DefineBandwidthLevel();
    update();
}

// The dialog's outcome is not examined, so the page is repainted after a cancel as well.
void TPlot::RunSetupDialog(void (*dialog)(QWidget*))
{
    dialog(this);
    update();
}

void TPlot::PrintPlot()
{
    {
        // The inner block ends the job's lifetime before the window is asked to repaint.
        PrintJob job(PageOrientation::Landscape, windowTitle().toStdString());
        if (job.IsActive()) {
            // PaintPlot reads this flag to draw plain boxes and leave out the cursor. It must
            // return to 1 afterwards, or the window would go on painting in the printer look.
            OnScreen = 0;
            QPainter& painter = job.Painter();
            const QRect page = painter.viewport();
            // The rectangle holds edges, not a width and height: a 3000 by 2000 viewport gives 50,
            // 50, 2950, 1950.
            PaintPlot(painter, {PrintMargin, PrintMargin, page.width() - PrintMargin, page.height() - PrintMargin});
            OnScreen = 1;
        }
    }
    update();
}

void TPlot::paintEvent(QPaintEvent*)
{
    ClientRect = {0, 0, width(), height()};
    QPainter painter(this);
    if (OnScreen == 1) {
        // The hatch lies over the form's background: an opaque widget paints that too.
        painter.fillRect(rect(), palette().window());
        PaintHatchedBackground(painter, ClientRect.left, ClientRect.top, ClientRect.right, ClientRect.bottom);
    }
    PaintPlot(painter, ClientRect);
}

void TPlot::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The page is fitted to the whole client area, so a new size moves everything and no part of
    // the old picture can be kept.
    update();
}

void TPlot::closeEvent(QCloseEvent* event)
{
    // Qt tests this attribute after the close event returns, so setting it here is early enough to
    // have the window deleted.
    setAttribute(Qt::WA_DeleteOnClose);
    ForgetWindowPointers();
    event->accept();
}

// popup returns at once; the choice arrives later through the triggered connections made in
// BuildPopupMenu.
void TPlot::contextMenuEvent(QContextMenuEvent* event) { popupMenu_->popup(event->globalPos()); }

void TPlot::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    CursorPos(at.x(), at.y());
}

void TPlot::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    LeftClick(event->button(), at.x(), at.y());
    QWidget::mousePressEvent(event);
}

// Returns the address of the global pointer, so the caller can both test it and store a new window
// in it.
QWidget** PlotWindowPointer(int plotKind)
{
    switch (plotKind) {
    case PlotReturnLoss: return &RetLossPlot;
    case PlotPhaseDelay: return &PhaseDelayPlot;
    case PlotSmith: return &SmithPlot;
    default: return nullptr;
    }
}

TPlot* OpenOrRepaintPlot(int plotKind, QMdiArea& area)
{
    QWidget** pointer = PlotWindowPointer(plotKind);
    if (pointer == nullptr)
        return nullptr;
    if (*pointer != nullptr) {
        (*pointer)->update();
        return qobject_cast<TPlot*>(*pointer);
    }
    // Must precede the construction, because the constructor takes its kind from here.
    AnaBlock->PlotKind = plotKind;
    auto* plot = new TPlot();
    *pointer = plot;
    // Each open plot hears every activation in the area, so it checks that the active window holds
    // itself; active is null when no window is active. Passing plot as context ends the connection
    // when it is destroyed, so the captured pointer is not used after that.
    QObject::connect(&area, &QMdiArea::subWindowActivated, plot, [plot](QMdiSubWindow* active) {
        if (active != nullptr && active->widget() == plot)
            plot->GotFocus();
    });
    // Shown last: showing can activate the window, and GotFocus works only once the pointer is
    // stored and the signal connected.
    ShowMdiChild(area, plot);
    return plot;
}

} // namespace corvane
