#pragma once
// The analysis plot window: one MDI child per plot kind (return loss and attenuation,
// phase and delay, Smith chart) that draws the current sweep anew from the analysis
// block at every paint, through one routine for the screen and the printer.

#include <QColor>
#include <QRect>
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>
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
    // The maker's logo in its box, at one scale across and down.
    void DrawLogo(QPainter& painter);
    // Prints the page in landscape after the print dialog (a PDF without a printer).
    void PrintPlot();
    // Activation: makes this window's kind the current PlotKind.
    void GotFocus();

    // The five markers read out for every drawn trace in the legend column, each
    // marked on its trace with a numbered cross.
    void DrawMarkerReadout(int kind, PlotCanvas& canvas);
    void DrawPlotMarkerCross(PlotCanvas& canvas, int marker, const QColor& color, int x, int y);

    // Pop-up "Turn Cursor On" / "Turn Cursor Off".
    void ActivateCursor1Click();
    // Pointer moved to (x, y) pixels: the frequency and axis values under it, or the
    // differences to the reference point once one is set.
    void CursorPos(int x, int y);
    // Left click: takes the reference point under the pointer, or drops it.
    void LeftClick(Qt::MouseButton button, int x, int y);
    // Pop-up "Define Bandwidth": asks the bandwidth level and repaints.
    void DefineBandwidth1Click();

    QMenu* PopupMenu() const { return popupMenu_; }

    // First client size, and the least at which the page's text stays legible.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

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

    // The cursor readout: three lines at the left edge of its area and three in its
    // right half; drawn over the page while the cursor is on.
    std::array<std::string, 3> CursorLeftLines;
    std::array<std::string, 3> CursorRightLines;

    // When set, every text of the next paints is appended here.
    std::vector<DrawnText>* TextLog = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void BuildPopupMenu();
    void ForgetWindowPointers();
    void DrawPageBoxes(PlotCanvas& canvas);
    void DrawCursorReadout(PlotCanvas& canvas);
    // Client area, pointer position on the page and the swept span.
    void TakePointer(int x, int y);
    void RunSetupDialog(void (*dialog)(QWidget*));

    QMenu* popupMenu_ = nullptr;
    QAction* activateCursor_ = nullptr;
};

// The window pointer of a plot kind (1..3); null for any other kind.
QWidget** PlotWindowPointer(int plotKind);

// View command of a plot kind (1..3): repaints the open window of that kind, or sets
// PlotKind, creates the window in the MDI area, stores it in its pointer and shows it.
// Returns the window.
TPlot* OpenOrRepaintPlot(int plotKind, QMdiArea& area);

// What a plot window shows in place of its traces while the analysis does not describe
// the current circuit (a new design, a join or another design opened since the sweep).
inline constexpr const char* PlotNotValidText = "Analysis not valid for the current design";

} // namespace corvane
