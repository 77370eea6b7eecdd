#include "views/forms/SchematicWindow.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <algorithm>
#include <cstring>
#include <string>

#include "app/Blocks.h"
#include "app/DesignTypes.h"
#include "views/SchematicArt.h"

namespace corvane {
namespace {

constexpr int InitialWidth = 676;
constexpr int InitialHeight = 476;
constexpr int ScrollBarHeight = 15;
constexpr int ScrollBarWidth = 14;
constexpr int FallbackDpi = 96;

} // namespace

TCircuitView::TCircuitView(QWidget* owner) : QWidget(owner)
{
    setObjectName("CircuitView");
    setWindowTitle(QStringLiteral("Schematic"));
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

TCircuitView::~TCircuitView() { ForgetWindowPointer(); }

void TCircuitView::ForgetWindowPointer()
{
    if (CircuitView == this)
        CircuitView = nullptr;
}

void TCircuitView::DrawSchematic()
{
    sheet_ = LayoutSchematic(*CircuitBlock, *DimBlock, *SpecBlock);
    SheetWidth = sheet_.width;
    SheetHeight = sheet_.height;
    SheetBitmap = QImage(SheetWidth, SheetHeight, QImage::Format_RGB32);
    SheetBitmap.fill(Qt::white);
    QPainter canvas(&SheetBitmap);
    PaintSchematicSheet(canvas, sheet_, ScreenSheetColors());
}

void TCircuitView::UpdateCaption()
{
    DesignTypeName(SpecBlock->DesignType, SpecBlock->Title);
    const std::string title(SpecBlock->Title, strnlen(SpecBlock->Title, sizeof SpecBlock->Title));
    setWindowTitle(QString::fromStdString(title + " Schematic"));
}

// Shrinks the window to a smaller sheet (height first) and offers scroll bars over a
// larger one; a scroll bar once shown stays shown.
void TCircuitView::FitWindowToSheet()
{
    QSize client = size();
    if (SheetHeight < client.height())
        client.setHeight(SheetHeight);
    if (SheetWidth < client.width())
        client.setWidth(SheetWidth);
    if (client != size()) {
        const QSize shrink = size() - client;
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
            frame->resize(frame->size() - shrink);
        resize(client);
    }
    if (SheetWidth > client.width()) {
        HScrollBar->setMaximum(SheetWidth - client.width());
        HScrollBar->show();
    }
    if (SheetHeight > client.height()) {
        VScrollBar->setMaximum(SheetHeight - client.height());
        VScrollBar->show();
    }
    PlaceScrollBars();
}

void TCircuitView::EnsureSheetDrawn()
{
    if (SheetDrawn != 0)
        return;
    SheetHeight = 0;
    SheetWidth = 0;
    DrawSchematic();
    FitWindowToSheet();
    SheetDrawn = 1;
}

void TCircuitView::PlaceScrollBars()
{
    if (HScrollBar == nullptr || VScrollBar == nullptr)
        return;
    HScrollBar->setGeometry(0, height() - ScrollBarHeight, width() - (VScrollBar->isVisible() ? ScrollBarWidth : 0),
                            ScrollBarHeight);
    VScrollBar->setGeometry(width() - ScrollBarWidth, 0, ScrollBarWidth,
                            height() - (HScrollBar->isVisible() ? ScrollBarHeight : 0));
}

void TCircuitView::paintEvent(QPaintEvent*)
{
    UpdateCaption();
    EnsureSheetDrawn();
    ViewRight = std::min(width() + ScrollX, SheetWidth);
    ViewBottom = std::min(height() + ScrollY, SheetHeight);
    QPainter painter(this);
    const QRect source(ScrollX, ScrollY, ViewRight - ScrollX, ViewBottom - ScrollY);
    if (source.isValid())
        painter.drawImage(rect(), SheetBitmap, source);
}

void TCircuitView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    SheetDrawn = 0;
    PlaceScrollBars();
    update();
}

void TCircuitView::closeEvent(QCloseEvent* event)
{
    SheetBitmap = QImage();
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
    DrawSchematic();
    {
        PrintJob job(SchematicOrientation(SheetWidth, SheetHeight), windowTitle().toStdString());
        if (job.IsActive()) {
            QPainter& painter = job.Painter();
            const QRect page = painter.viewport();
            const QSize printed =
                PrintedSheetSize(SheetWidth, SheetHeight, job.Printer().logicalDpiX(), job.Printer().logicalDpiY(),
                                 logicalDpiX(), logicalDpiY(), page.width(), page.height());
            if (!printed.isEmpty() && SheetWidth > 0 && SheetHeight > 0) {
                painter.save();
                painter.scale(double(printed.width()) / SheetWidth, double(printed.height()) / SheetHeight);
                PaintSchematicSheet(painter, sheet_, PaperSheetColors());
                painter.restore();
            }
        }
    }
    update();
}

PageOrientation SchematicOrientation(int sheetWidth, int sheetHeight)
{
    return sheetWidth > sheetHeight ? PageOrientation::Landscape : PageOrientation::Portrait;
}

QSize PrintedSheetSize(int sheetWidth, int sheetHeight, int printerDpiX, int printerDpiY, int screenDpiX,
                       int screenDpiY, int pageWidth, int pageHeight)
{
    if (pageWidth <= 0 || pageHeight <= 0)
        return {0, 0};
    const double ratioX = double(printerDpiX) / (screenDpiX > 0 ? screenDpiX : FallbackDpi);
    const double ratioY = double(printerDpiY) / (screenDpiY > 0 ? screenDpiY : FallbackDpi);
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
    if (auto* open = qobject_cast<TCircuitView*>(CircuitView)) {
        open->SheetDrawn = 0;
        open->update();
        open->repaint();
        return open;
    }
    auto* view = new TCircuitView();
    CircuitView = view;
    QMdiSubWindow* frame = area.addSubWindow(view);
    const QRect space = area.viewport()->rect();
    frame->move(std::max(0, (space.width() - frame->width()) / 2), std::max(0, (space.height() - frame->height()) / 2));
    frame->show();
    area.setActiveSubWindow(frame);
    return view;
}

bool PrintSchematicWindow(QWidget* window)
{
    auto* view = qobject_cast<TCircuitView*>(window);
    if (view == nullptr)
        return false;
    view->PrintSchematic();
    return true;
}

} // namespace corvane
