/*
 * Shows the current circuit as a drawing that is laid out from the shared blocks, painted into a
 * bitmap and copied to the window. Resizing and refreshing merely clear SheetDrawn; the next paint
 * calls EnsureSheetDrawn, which lays out and draws again if needed. Within a drawing the order is
 * fixed: layout gives the sheet size, that decides the scroll bars, they decide the view size, and
 * the view decides the enlargement. Printing skips the bitmap and paints the laid-out sheet
 * straight to the printer. The global CircuitView points to the open window and is cleared when it
 * closes.
 */
#include "views/forms/SchematicWindow.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <algorithm>
#include <cstring>
#include <string>

#include "design/Blocks.h"
#include "design/DesignTypes.h"
#include "platform/MdiChild.h"
#include "views/SchematicArt.h"

namespace corvane {
namespace {

constexpr int InitialWidth = 676;
constexpr int InitialHeight = 476;
constexpr int ScrollBarHeight = 15;
constexpr int ScrollBarWidth = 14;
constexpr int FallbackDpi = 96;
constexpr int LeastWidth = 320;
constexpr int LeastHeight = 200;

} // namespace

TCircuitView::TCircuitView(QWidget* owner) : QWidget(owner)
{
    setObjectName("CircuitView");
    setWindowTitle(QStringLiteral("Schematic"));
    // Tells Qt not to erase the background first; paintEvent fills the view with the paper colour
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(InitialWidth, InitialHeight);

    HScrollBar = new QScrollBar(Qt::Horizontal, this);
    HScrollBar->setObjectName("HScrollBar");
    HScrollBar->setPageStep(0);
    HScrollBar->hide();
    connect(HScrollBar, &QScrollBar::valueChanged, this, &TCircuitView::HScroll);
    VScrollBar = new QScrollBar(Qt::Vertical, this);
    VScrollBar->setObjectName("VScrollBar");
    VScrollBar->setPageStep(0);
    VScrollBar->hide();
    connect(VScrollBar, &QScrollBar::valueChanged, this, &TCircuitView::VScroll);

    ScrollX = 0;
    ScrollY = 0;
    SheetDrawn = 0;
}

// Covers a window destroyed without being closed, for which closeEvent has not run.
TCircuitView::~TCircuitView() { ForgetWindowPointer(); }

void TCircuitView::ForgetWindowPointer()
{
    // Closing deletes the window later, and by then a new one may be recorded. The comparison
    // keeps the old window from clearing its successor's pointer.
    if (CircuitView == this)
        CircuitView = nullptr;
}

void TCircuitView::DrawSchematic() { DrawSchematic(devicePixelRatioF()); }

void TCircuitView::DrawSchematic(qreal pixelRatio)
{
    // Reads the three blocks without a null test, so they must be set before the window draws or
    // prints.
    sheet_ = LayoutSchematic(*CircuitBlock, *DimBlock, *SpecBlock, SheetTextMetrics());
    SheetWidth = sheet_.width;
    SheetHeight = sheet_.height;
    // Must come before ViewSize, which subtracts the bars this call shows or hides.
    ChooseScrollBars();
    const QSize view = ViewSize();
    fit_ = FitSheetToView({SheetWidth, SheetHeight}, view);
    const bool enlarged = fit_.scaleX != 1 || fit_.scaleY != 1;
    // Drawn at the resolution of what the window paints on: on a scaled display a
    // bitmap of window pixels would be blown up and blurred.
    const QSize logical = enlarged ? view : fit_.size;
    SheetBitmap = QImage((QSizeF(logical) * pixelRatio).toSize(), QImage::Format_RGB32);
    // Set before the painter is opened, so the painter works in window pixels whatever the
    // bitmap's resolution.
    SheetBitmap.setDevicePixelRatio(pixelRatio);
    SheetBitmap.fill(ScreenSheetColors().paper);
    QPainter canvas(&SheetBitmap);
    PaintShownSheet(canvas);
}

void TCircuitView::PaintShownSheet(QPainter& canvas) const
{
    // A copy is shifted because sheet_ has to keep its own coordinates: printing uses them
    // unshifted, and this method may be called again.
    SchematicSheet shown = sheet_;
    shown.width = fit_.size.width();
    shown.height = fit_.size.height();
    for (SchematicPicture& picture : shown.pictures) {
        picture.x += fit_.origin.x();
        picture.y += fit_.origin.y();
    }
    for (SchematicText& text : shown.texts) {
        text.x += fit_.origin.x();
        text.y += fit_.origin.y();
    }
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, fit_.scaleX != 1 || fit_.scaleY != 1);
    canvas.setRenderHint(QPainter::TextAntialiasing);
    // The origin is counted in sheet pixels, so the shift above is made first and is enlarged
    // together with the drawing.
    canvas.scale(fit_.scaleX, fit_.scaleY);
    PaintSchematicSheet(canvas, shown, ScreenSheetColors());
    canvas.restore();
}

void TCircuitView::UpdateCaption()
{
    DesignTypeName(SpecBlock->DesignType, SpecBlock->Title);
    // The length is bounded by the array in case the title fills it without a terminating zero.
    const std::string title(SpecBlock->Title, strnlen(SpecBlock->Title, sizeof SpecBlock->Title));
    setWindowTitle(QString::fromStdString(title + " Schematic"));
}

QSize TCircuitView::sizeHint() const
{
    // Layout needs a circuit, so without one the window proposes its initial size.
    if (CircuitBlock == nullptr)
        return {InitialWidth, InitialHeight};
    const SchematicSheet sheet = LayoutSchematic(*CircuitBlock, *DimBlock, *SpecBlock, SheetTextMetrics());
    return {sheet.width, sheet.height};
}

QSize TCircuitView::minimumSizeHint() const { return {LeastWidth, LeastHeight}; }

// A sheet larger than the window either way is shown at its own size and scrolled;
// a scroll bar takes its room from the other direction.
void TCircuitView::ChooseScrollBars()
{
    const QSize client = size();
    bool wide = SheetWidth > client.width();
    bool tall = SheetHeight > client.height();
    // A bar for one direction can make the other necessary. A 670 by 500 sheet in a 676 by 476
    // window is too tall; the vertical bar leaves 662 pixels, so the sheet is now too wide as
    // well. One pass is enough, since wide can only be added here when tall is already true.
    tall = tall || (wide && SheetHeight > client.height() - ScrollBarHeight);
    wide = wide || (tall && SheetWidth > client.width() - ScrollBarWidth);
    HScrollBar->setVisible(wide);
    VScrollBar->setVisible(tall);
    const QSize view = ViewSize();
    // In the same example the view is 662 by 461, which gives maxima of 8 and 39.
    HScrollBar->setMaximum(wide ? SheetWidth - view.width() : 0);
    VScrollBar->setMaximum(tall ? SheetHeight - view.height() : 0);
    // Read back because lowering a maximum may have pulled the bar's value down with it.
    ScrollX = HScrollBar->value();
    ScrollY = VScrollBar->value();
    PlaceScrollBars();
}

// The client area less the scroll bars shown.
QSize TCircuitView::ViewSize() const
{
    // isVisibleTo tells whether a bar would show along with the window, so the result also holds
    // while the window itself is still hidden.
    return {std::max(0, width() - (VScrollBar->isVisibleTo(this) ? ScrollBarWidth : 0)),
            std::max(0, height() - (HScrollBar->isVisibleTo(this) ? ScrollBarHeight : 0))};
}

void TCircuitView::EnsureSheetDrawn() { EnsureSheetDrawn(devicePixelRatioF()); }

void TCircuitView::EnsureSheetDrawn(qreal pixelRatio)
{
    // SheetDrawn is set here and not in DrawSchematic, so a direct call of DrawSchematic does not
    // mark the sheet as drawn.
    if (SheetDrawn != 0 && SheetBitmap.devicePixelRatio() == pixelRatio)
        return;
    SheetHeight = 0;
    SheetWidth = 0;
    DrawSchematic(pixelRatio);
    SheetDrawn = 1;
}

void TCircuitView::PlaceScrollBars()
{
    if (HScrollBar == nullptr || VScrollBar == nullptr)
        return;
    HScrollBar->setGeometry(0, height() - ScrollBarHeight, width() - (VScrollBar->isVisibleTo(this) ? ScrollBarWidth : 0),
                            ScrollBarHeight);
    VScrollBar->setGeometry(width() - ScrollBarWidth, 0, ScrollBarWidth,
                            height() - (HScrollBar->isVisibleTo(this) ? ScrollBarHeight : 0));
}

void TCircuitView::paintEvent(QPaintEvent*)
{
    UpdateCaption();
    QPainter painter(this);
    // The screen's backing store, or the image a grab or render paints into.
    const QPaintDevice* target = painter.paintEngine() != nullptr ? painter.paintEngine()->paintDevice() : nullptr;
    // Has to precede ViewSize and the scroll positions read below, since a new drawing can change
    // them.
    EnsureSheetDrawn(target != nullptr ? target->devicePixelRatioF() : devicePixelRatioF());
    const QSize view = ViewSize();
    const QSize sheet = SheetBitmap.deviceIndependentSize().toSize();
    // With the 670 pixel sheet, a 662 pixel view and ScrollX at 8, this gives 670. The strip
    // copied is then 662 wide; at a pixel ratio of 2 it starts at bitmap pixel 16 and spans 1324.
    ViewRight = std::min(view.width() + ScrollX, sheet.width());
    ViewBottom = std::min(view.height() + ScrollY, sheet.height());
    painter.fillRect(QRect(QPoint(0, 0), view), ScreenSheetColors().paper);
    const QRect source(ScrollX, ScrollY, ViewRight - ScrollX, ViewBottom - ScrollY);
    const qreal pixelRatio = SheetBitmap.devicePixelRatio();
    // The source is counted in the bitmap's own pixels.
    if (source.isValid())
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(source.size())), SheetBitmap,
                          QRectF(QPointF(source.topLeft()) * pixelRatio, QSizeF(source.size()) * pixelRatio));
}

void TCircuitView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The enlargement depends on the window size, so the old bitmap no longer fits. Several
    // resizes before a paint cost one drawing.
    SheetDrawn = 0;
    PlaceScrollBars();
    update();
}

void TCircuitView::closeEvent(QCloseEvent* event)
{
    SheetBitmap = QImage();
    // Done at once, because the deletion follows later; a schematic opened in between must get a
    // new window.
    ForgetWindowPointer();
    setAttribute(Qt::WA_DeleteOnClose);
    event->accept();
}

void TCircuitView::HScroll(int position)
{
    ScrollX = position;
    update();
}

void TCircuitView::VScroll(int position)
{
    ScrollY = position;
    update();
}

void TCircuitView::PrintSchematic()
{
    // Refreshes sheet_ and its size from the current blocks; the orientation and the scaling below
    // rely on them.
    DrawSchematic();
    {
        // The enclosing block ends the job's lifetime before the window is updated.
        PrintJob job(SchematicOrientation(SheetWidth, SheetHeight), windowTitle().toStdString());
        if (job.IsActive()) {
            QPainter& painter = job.Painter();
            const QRect page = painter.viewport();
            const QSize printed =
                PrintedSheetSize(SheetWidth, SheetHeight, job.Printer().logicalDpiX(), job.Printer().logicalDpiY(),
                                 logicalDpiX(), logicalDpiY(), page.width(), page.height());
            if (!printed.isEmpty() && SheetWidth > 0 && SheetHeight > 0) {
                painter.save();
                // Maps sheet coordinates to the printed size, so the sheet is painted with its own
                // numbers.
                painter.scale(double(printed.width()) / SheetWidth, double(printed.height()) / SheetHeight);
                PaintSchematicSheet(painter, sheet_, PaperSheetColors());
                painter.restore();
            }
        }
    }
    update();
}

SheetFit FitSheetToView(QSize sheet, QSize view)
{
    if (sheet.isEmpty() || view.isEmpty())
        return {sheet, {0, 0}, 1, 1};
    // The smaller ratio makes both directions fit, and 1 as the floor leaves a sheet that is too
    // large to the scroll bars. A 600 by 400 sheet in a 676 by 476 view gets min(1.127, 1.19) =
    // 1.127.
    const double zoom = std::max(1.0, std::min(double(view.width()) / sheet.width(),
                                               double(view.height()) / sheet.height()));
    SheetFit fit;
    // Continuing that example, the size is 600 by 422 and the origin (0, 11). The max with the
    // sheet guards against a rounded-down division cutting off a pixel.
    fit.size = QSize(std::max(sheet.width(), static_cast<int>(view.width() / zoom)),
                     std::max(sheet.height(), static_cast<int>(view.height() / zoom)));
    fit.origin = QPoint((fit.size.width() - sheet.width()) / 2, (fit.size.height() - sheet.height()) / 2);
    if (zoom > 1) {
        // Both scales cover the view exactly; they differ from the zoom by under a pixel.
        fit.scaleX = double(view.width()) / fit.size.width();
        fit.scaleY = double(view.height()) / fit.size.height();
    }
    return fit;
}

PageOrientation SchematicOrientation(int sheetWidth, int sheetHeight)
{
    // A square sheet goes to portrait.
    return sheetWidth > sheetHeight ? PageOrientation::Landscape : PageOrientation::Portrait;
}

QSize PrintedSheetSize(int sheetWidth, int sheetHeight, int printerDpiX, int printerDpiY, int screenDpiX,
                       int screenDpiY, int pageWidth, int pageHeight)
{
    if (pageWidth <= 0 || pageHeight <= 0)
        return {0, 0};
    const double ratioX = double(printerDpiX) / (screenDpiX > 0 ? screenDpiX : FallbackDpi);
    const double ratioY = double(printerDpiY) / (screenDpiY > 0 ? screenDpiY : FallbackDpi);
    // Wide integers leave room for the products below. A 670 by 500 sheet at 600 printer and 96
    // screen dpi becomes 4187 by 3125; on a page 4000 wide and 6000 high it shrinks to 4000 by
    // 2985.
    long long w = static_cast<long long>(sheetWidth * ratioX);
    long long h = static_cast<long long>(sheetHeight * ratioY);
    while (w > pageWidth || h > pageHeight) {
        if (w > pageWidth) {
            h = h * pageWidth / w;
            w = pageWidth;
        }
        if (h > pageHeight) {
            w = w * pageHeight / h;
            h = pageHeight;
        }
    }
    return {static_cast<int>(w), static_cast<int>(h)};
}

QWidget* OpenOrRefreshSchematic(QMdiArea& area)
{
    // The cast gives null when no window is recorded, which leads on to creating one.
    if (auto* open = qobject_cast<TCircuitView*>(CircuitView)) {
        open->SheetDrawn = 0;
        open->update();
        open->repaint();
        return open;
    }
    auto* view = new TCircuitView();
    CircuitView = view;
    ShowMdiChild(area, view, ChildPlace::Centre);
    return view;
}

bool PrintSchematicWindow(QWidget* window)
{
    auto* view = qobject_cast<TCircuitView*>(window);
    if (view == nullptr)
        return false;
    view->PrintSchematic();
    // True means that the widget was the schematic, even if the user gave up the print job.
    return true;
}

} // namespace corvane
