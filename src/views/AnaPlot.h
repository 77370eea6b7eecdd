#pragma once
// The analysis plot window: one MDI child per plot kind (return loss and attenuation,
// phase and delay, Smith chart) that draws the current sweep anew from the analysis
// block at every paint, through one routine for the screen and the printer.

#include <QRect>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "views/PlotMapping.h"
#include "views/PlotMath.h"

class QAction;
class QMdiArea;
class QMenu;

namespace corvane {

enum PlotKindCode : int32_t { PlotReturnLoss = 1, PlotPhaseDelay = 2, PlotSmith = 3 };

class TPlot : public QWidget {
    Q_OBJECT
public:
    // Takes its kind from PlotKind of the analysis block; fills the default markers
    // when marker 1 has not been set.
    explicit TPlot(QWidget* owner = nullptr);
    ~TPlot() override;

    // Draws the whole page into the device rectangle of the canvas.
    void PaintPlot(QPainter& canvas, const DeviceRect& rect);
    // Grid, traces and legends of the page for the given kind.
    void DrawPlotTraces(int kind, PlotCanvas& canvas);
    // Prints the page in landscape on the default printer (a PDF without one).
    void PrintPlot();
    // Activation: makes this window's kind the current PlotKind.
    void GotFocus();

    QMenu* PopupMenu() const { return popupMenu_; }

    int32_t Kind;
    int32_t OnScreen = 1;
    int32_t CursorOn = 0;
    int32_t RefPointSet = 0;
    double ScaleA = 0;
    double ScaleB = 0;
    double CursorFreq = 0;
    double PointSpan = 0;
    int32_t MouseX = 0;
    int32_t MouseY = 0;
    int32_t RefX = 0;
    int32_t RefY = 0;
    DeviceRect ClientRect{0, 0, 0, 0};
    PageBox PlotBox = PlotBoxLayout;
    PageBox SideBox = SideBoxLayout;
    PageBox BottomBox = BottomBoxLayout;
    PageBox GridBox = GridBoxLayout;

    // When set, every text of the next paints is appended here.
    std::vector<DrawnText>* TextLog = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void BuildPopupMenu();
    void ForgetWindowPointers();
    void DrawPageBoxes(PlotCanvas& canvas);

    QMenu* popupMenu_ = nullptr;
    QAction* activateCursor_ = nullptr;
};

// The window pointer of a plot kind (1..3); null for any other kind.
QWidget** PlotWindowPointer(int plotKind);

// View command of a plot kind (1..3): repaints the open window of that kind, or sets
// PlotKind, creates the window in the MDI area, stores it in its pointer and shows it.
// Returns the window.
TPlot* OpenOrRepaintPlot(int plotKind, QMdiArea& area);

} // namespace corvane
