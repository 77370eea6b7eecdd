/*
 * Shows an analysis plot in a window of one of three kinds and prints it. OpenOrRepaintPlot()
 * keeps one window per kind through the global window pointers, which the windows clear when they
 * close or are destroyed. Screen and printer share PaintPlot(), which maps the page onto a
 * rectangle, draws the boxes, then the grid and the traces whose grid belongs to the window's
 * kind; OnScreen tells it which of the two it is drawing for. The traces, scales per division and
 * current plot kind live in AnaBlock.
 */
#include "views/AnaPlot.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "app/Blocks.h"
#include "app/Helpers.h"
#include "platform/Printer.h"
#include "views/RectPlot.h"
#include "views/SmithChart.h"

namespace corvane {
namespace {

constexpr int InitialClientWidth = 531;
constexpr int InitialClientHeight = 402;
constexpr int PrintMargin = 50;

QString Caption(int kind)
{
    switch (kind) {
    case PlotReturnLoss: return QStringLiteral("Return Loss / Attenuation (dB)");
    case PlotPhaseDelay:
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
    // The cases build the main curve in this path and leave the pen set for it, and the shared
    // drawPath() strokes it. The phase ramp is drawn straight away because the pen then turns
    // green for the delay hump.
    QPainterPath path;
    switch (kind) {
    case PlotReturnLoss:
        path.moveTo(3, 28);
        path.cubicTo(10, 28, 10, 5, 16, 5);
        path.cubicTo(22, 5, 22, 28, 29, 28);
        p.setPen(QPen(Qt::red, 2));
        break;
    case PlotPhaseDelay:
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

// The kind comes from AnaBlock, so the caller must set PlotKind before constructing the window.
TPlot::TPlot(QWidget* owner) : QWidget(owner), Kind(AnaBlock->PlotKind)
{
    setObjectName("Plot");
    setWindowTitle(Caption(Kind));
    setWindowIcon(KindIcon(Kind));
    resize(InitialClientWidth, InitialClientHeight);
    // Qt then no longer clears the background, so paintEvent() has to cover the whole window
    // itself; the hatching does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    BuildPopupMenu();
    // Markers already set are kept for a new window. The negated comparison also treats NaN as
    // unset.
    if (!(AnaBlock->MarkerFreq[0] > 0))
        SetDefaultMarkers();
    CursorOn = 0;
    RefPointSet = 0;
    OnScreen = 1;
}

TPlot::~TPlot() { ForgetWindowPointers(); }

void TPlot::BuildPopupMenu()
{
    popupMenu_ = new QMenu(this);
    popupMenu_->setObjectName("PopupMenu1");
    const auto add = [this](const char* name, const char* caption, bool enabled) {
        QAction* action = popupMenu_->addAction(QString::fromUtf8(caption));
        action->setObjectName(name);
        action->setEnabled(enabled);
        return action;
    };
    // The set-up dialogs, the cursor readout and the bandwidth question are not
    // part of this window yet: their entries stay visible but disabled.
    add("GridSetup1", "Grid Setup", false);
    add("TraceSetup1", "Trace Setup", false);
    add("Markers1", "Markers", false);
    add("DefineBandwidth1", "Define Bandwidth", false);
    activateCursor_ = add("ActivateCursor1", "Turn Cursor On", false);
    QAction* print = add("Print1", "Print", true);
    connect(print, &QAction::triggered, this, &TPlot::PrintPlot);
    add("ShortOpen", "Insert Short or Open", false);
    add("AdjustLineStretcher1", "Adjust Line Stretcher", false);
}

// Clears a pointer only if it refers to this window. A closed plot that is destroyed late
// therefore leaves alone the pointer of a new window of the same kind.
void TPlot::ForgetWindowPointers()
{
    for (QWidget** pointer : {&RetLossPlot, &PhaseDelayPlot, &SmithPlot, &ProtoPlot, &CustomPlot})
        if (*pointer == this)
            *pointer = nullptr;
}

// Makes the activated window's kind the current one. It goes by the global pointers, so a window
// that none of these three refers to leaves PlotKind unchanged.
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

void TPlot::PaintPlot(QPainter& painter, const DeviceRect& rect)
{
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    SetPlotMapping(painter, rect);
    // The boxes start from the fixed layout on each painting and must be set before
    // DrawPageBoxes() and DrawPlotTraces() read them.
    PlotBox = PlotBoxLayout;
    GridBox = GridBoxLayout;
    SideBox = SideBoxLayout;
    BottomBox = BottomBoxLayout;
    PlotCanvas canvas(painter, OnScreen == 1);
    canvas.TextLog = TextLog;
    DrawPageBoxes(canvas);
    DrawPlotTraces(Kind, canvas);
    // The scales make a round trip: DrawPlotTraces() loads them into the canvas before the traces,
    // and they are kept here for the next painting.
    ScaleA = canvas.ScaleA;
    ScaleB = canvas.ScaleB;
    // Drawn before restore(), while the page mapping still applies to the painter.
    DrawMakerLogo(painter, 9150, 7300, 1800);
    painter.restore();
}

void TPlot::DrawPlotTraces(int kind, PlotCanvas& canvas)
{
    if (kind == PlotSmith)
        DrawSmithGrid(canvas, GridBox);
    else
        DrawFrequencyGrid(canvas, GridBox);
    canvas.SetTextHeight(LegendLineHeight);
    canvas.LegendLine = 0;
    canvas.ScaleA = ScaleA;
    canvas.ScaleB = ScaleB;
    const double* perDiv = AnaBlock->GridPerDiv;
    // Traces count from 1. A trace whose grid belongs to another kind is skipped: one on the delay
    // grid is drawn with perDiv[3] in the phase and delay window and nowhere else.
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
}

void TPlot::PrintPlot()
{
    {
        // The job sits in an inner block so that it is finished before the window is asked to
        // repaint. If it is not active, nothing is drawn.
        PrintJob job(PageOrientation::Landscape, windowTitle().toStdString());
        if (job.IsActive()) {
            // Switches PaintPlot() to plain outlined boxes for paper; it must go back to 1
            // afterwards, or the window would be painted in the printed style.
            OnScreen = 0;
            QPainter& painter = job.Painter();
            const QRect page = painter.viewport();
            // The rectangle is given by its edges, not its size: a page of 3000 x 2000 becomes 50,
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
    if (OnScreen == 1)
        PaintHatchedBackground(painter, ClientRect.left, ClientRect.top, ClientRect.right, ClientRect.bottom);
    PaintPlot(painter, ClientRect);
}

void TPlot::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The page is fitted to the whole client area, so a new size moves everything, not just the
    // newly uncovered strip.
    update();
}

void TPlot::closeEvent(QCloseEvent* event)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // WA_DeleteOnClose deletes the window later, so the pointer is cleared now; otherwise
    // OpenOrRepaintPlot() could still find the closing window and update it instead of opening a
    // new one.
    ForgetWindowPointers();
    event->accept();
}

void TPlot::contextMenuEvent(QContextMenuEvent* event) { popupMenu_->popup(event->globalPos()); }

// Returns the address of the global pointer, so the caller can both test it and store a new window
// in it; null for kinds without a window here.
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
        // The globals are plain QWidget pointers, so the cast yields null if the widget is not a
        // TPlot.
        return qobject_cast<TPlot*>(*pointer);
    }
    // Must precede the construction, which takes the window's kind from here.
    AnaBlock->PlotKind = plotKind;
    auto* plot = new TPlot();
    *pointer = plot;
    QMdiSubWindow* frame = area.addSubWindow(plot);
    // With the plot as context object the connection ends when the plot is destroyed, so the
    // captured pointer is not used afterwards. Qt passes null when no subwindow is active any
    // more.
    QObject::connect(&area, &QMdiArea::subWindowActivated, plot, [plot](QMdiSubWindow* active) {
        if (active != nullptr && active->widget() == plot)
            plot->GotFocus();
    });
    frame->show();
    return plot;
}

} // namespace corvane
