#pragma once
// The pulse view window: one MDI child per kind (pulse train, pulse spectrum) drawn
// from the pulse analysis block at every paint, through one routine for the screen and
// the printer, with two mouse markers and a cursor readout.

#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "views/PlotMapping.h"
#include "views/PlotMath.h"

class QMdiArea;

namespace corvane {

enum PulseViewKind : int32_t { PulseTrainKind = 21, PulseSpectrumKind = 22 };

struct PulsePoint {
    int32_t x = 0;
    int32_t y = 0;
};

// Fixed layout in logical units of the 10500 x 8000 page.
// Written across the grid while the stored results belong to an earlier circuit.
inline constexpr const char* PulseNotValidText = "Analysis not valid for the current design";
inline constexpr PageBox PulsePlotBox{75, 50, 8100, 7525};
inline constexpr PageBox PulseGridRect{125, 100, 8050, 7475};
inline constexpr PageBox PulseLegendPanel{8250, 50, 10450, 1350};
inline constexpr PageBox PulseRatioPanel{8250, 1500, 10450, 1800};
inline constexpr PageBox PulseParameterPanel{8250, 1950, 10450, 3475};
inline constexpr PageBox PulseReadoutPanel{8250, 3625, 10450, 6125};
inline constexpr PageBox PulseAxisStrip{75, 7625, 8100, 7925};
inline constexpr PageBox PulseLogoBox{8250, 6800, 10450, 7925};

class TFourView : public QWidget {
    Q_OBJECT
public:
    // Takes its kind from ViewKind of the pulse block.
    explicit TFourView(QWidget* owner = nullptr);
    ~TFourView() override;

    // Paints the whole window into the device rectangle of the canvas.
    void PaintPulseView(QPainter& canvas, const DeviceRect& rect);
    // Prints in landscape on the printer chosen in the print dialog (a PDF without one).
    void PrintPlot();
    // First client size, and the least at which the page's text stays legible.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Mouse at (x, y) pixels: a click inside the grid places marker 1 (left button) or
    // 2 (right button); a move inside the grid updates the readout.
    void EvMouseDown(Qt::MouseButton button, int x, int y);
    void EvMouseMove(int x, int y);

    // y of a linear value v in the plot mode, clamped to the grid.
    static int LevelToY(int mode, double v);
    // Readout of a logical point in the shown units.
    double ReadoutX(int x) const;
    double ReadoutLevel(int y) const;

    int32_t ViewKind;
    int32_t ScreenDrawing = 1;
    int32_t MarkersShown = 0;
    PulsePoint Cursor;
    PulsePoint Marker[3];      // 1 and 2
    bool MarkerPlaced[3] = {false, false, false};
    DeviceRect ClientRect{0, 0, 0, 0};
    // Lines of the readout panel; emptied when the window is resized.
    std::vector<std::string> ReadoutLines;

    // When set, every text of the next paints is appended here.
    std::vector<DrawnText>* TextLog = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void DrawFrames(PlotCanvas& canvas);
    void DrawPulseGrid(PlotCanvas& canvas);
    void DrawPulseTraces(PlotCanvas& canvas);
    void DrawSpectrumTraces(PlotCanvas& canvas, int mode);
    void DrawTrainTraces(PlotCanvas& canvas, int mode);
    void DrawGridLabels(PlotCanvas& canvas, int mode, double top);
    void DrawSettings(PlotCanvas& canvas);
    void DrawPulseMarkers(PlotCanvas& canvas, int marker);
    void DrawMarkerCross(PlotCanvas& canvas, int x, const QColor& color, int y);
    void DrawReadout(PlotCanvas& canvas);
    void ShowPulseReadout();
    void TakeCursor(int x, int y);
    int Mode() const;
    void ForgetWindowPointer();
};

// View command of a kind (21 train, 22 spectrum): repaints the open window of that kind,
// or sets ViewKind, creates the window in the MDI area, stores it in PulseTrainView or
// PulseSpectrumView and shows it. Returns the window; null for another kind.
QWidget* OpenOrRepaintPulseView(int viewKind, QMdiArea& area);

// File > Print on a pulse view (the view or its MDI frame); other windows are ignored.
void PrintPulseView(QWidget* window);

} // namespace corvane
