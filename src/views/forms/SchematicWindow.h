#pragma once
// The schematic window: the current circuit drawn as a ladder, one row per
// sub-network, into an off-screen sheet that painting copies into the window.

#include <QImage>
#include <QSize>
#include <QWidget>
#include <cstdint>

#include "platform/Printer.h"
#include "views/SchematicLayout.h"

class QMdiArea;
class QScrollBar;

namespace corvane {

class TCircuitView : public QWidget {
    Q_OBJECT
public:
    explicit TCircuitView(QWidget* owner = nullptr);
    ~TCircuitView() override;

    // Lays out and draws the whole sheet from the current blocks into SheetBitmap.
    void DrawSchematic();
    // Prints the sheet on the default printer (a PDF without one).
    void PrintSchematic();
    // Draws the sheet and fits the window to it when that has not been done yet.
    void EnsureSheetDrawn();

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
    void FitWindowToSheet();
    void PlaceScrollBars();
    void ForgetWindowPointer();

    QScrollBar* HScrollBar = nullptr;
    QScrollBar* VScrollBar = nullptr;
    SchematicSheet sheet_;
};

// Page orientation of a sheet: landscape when wider than tall.
PageOrientation SchematicOrientation(int sheetWidth, int sheetHeight);

// The sheet's size on the printer: scaled by the ratio of printer to screen
// resolution, then shrunk with its aspect kept until it fits the page.
QSize PrintedSheetSize(int sheetWidth, int sheetHeight, int printerDpiX, int printerDpiY, int screenDpiX,
                       int screenDpiY, int pageWidth, int pageHeight);

// View > Circuit: creates the schematic window in the MDI area and records it in
// CircuitView, or, when it is open, makes it draw the sheet anew and repaints it.
QWidget* OpenOrRefreshSchematic(QMdiArea& area);

// File > Print for the schematic; false when the widget is not the schematic window.
bool PrintSchematicWindow(QWidget* window);

} // namespace corvane
