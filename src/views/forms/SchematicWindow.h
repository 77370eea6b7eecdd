#pragma once
// The schematic window: the current circuit drawn as a ladder, one row per
// sub-network, into an off-screen sheet that painting copies into the window. A window
// larger than the sheet shows it enlarged to fit; a smaller one scrolls over it.

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QWidget>
#include <cstdint>

#include "platform/Printer.h"
#include "views/SchematicLayout.h"

class QMdiArea;
class QPainter;
class QScrollBar;

namespace corvane {

// How a sheet fills a view: enlarged with its aspect (all but a pixel) kept when the
// view is larger both ways, else at its own size for scrolling. `size` is the sheet
// grown, in sheet pixels, to cover the whole view, with the drawing at `origin` in it.
struct SheetFit {
    QSize size;
    QPoint origin;
    double scaleX = 1;
    double scaleY = 1;
};
SheetFit FitSheetToView(QSize sheet, QSize view);

class TCircuitView : public QWidget {
    Q_OBJECT
public:
    explicit TCircuitView(QWidget* owner = nullptr);
    ~TCircuitView() override;

    // Lays out the sheet from the current blocks and draws it into SheetBitmap as the
    // window shows it: enlarged to fit, or at its own size with scroll bars; at the
    // window's own pixel ratio unless given one.
    void DrawSchematic();
    void DrawSchematic(qreal pixelRatio);
    // Paints the last drawn sheet as the window shows it, in the window's pixels before
    // scrolling: enlarged to fit, or at its own size.
    void PaintShownSheet(QPainter& canvas) const;
    // Prints the sheet after the print dialog (a PDF without a printer).
    void PrintSchematic();
    // Draws the sheet when that has not been done since the last resize or refresh, or
    // was done at another pixel ratio.
    void EnsureSheetDrawn();
    void EnsureSheetDrawn(qreal pixelRatio);

    // First size: the sheet of the current circuit; least: room for a few elements.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // How the last drawing placed the sheet in SheetBitmap.
    const SheetFit& Fit() const { return fit_; }

    const SchematicSheet& Sheet() const { return sheet_; }
    QScrollBar* HorizontalBar() const { return HScrollBar; }
    QScrollBar* VerticalBar() const { return VScrollBar; }

    int32_t SheetHeight = 0;
    int32_t SheetWidth = 0;
    int32_t ScrollX = 0;
    int32_t ScrollY = 0;
    int32_t ViewRight = 0;
    int32_t ViewBottom = 0;
    QImage SheetBitmap;
    int32_t SheetDrawn = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void HScroll(int position);
    void VScroll(int position);
    void UpdateCaption();
    void ChooseScrollBars();
    QSize ViewSize() const;
    void PlaceScrollBars();
    void ForgetWindowPointer();

    QScrollBar* HScrollBar = nullptr;
    QScrollBar* VScrollBar = nullptr;
    SchematicSheet sheet_;
    SheetFit fit_;
};

// Page orientation of a sheet: landscape when wider than tall.
PageOrientation SchematicOrientation(int sheetWidth, int sheetHeight);

// The sheet's size on the printer: scaled by the ratio of printer to screen
// resolution, then shrunk with its aspect kept until it fits the page.
QSize PrintedSheetSize(int sheetWidth, int sheetHeight, int printerDpiX, int printerDpiY, int screenDpiX,
                       int screenDpiY, int pageWidth, int pageHeight);

// View > Circuit: creates the schematic window in the MDI area, centred, and records it in
// CircuitView, or, when it is open, makes it draw the sheet anew and repaints it.
QWidget* OpenOrRefreshSchematic(QMdiArea& area);

// File > Print for the schematic; false when the widget is not the schematic window.
bool PrintSchematicWindow(QWidget* window);

} // namespace corvane
