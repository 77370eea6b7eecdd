#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "design/DefaultDesign.h"
#include "design/MakerSettings.h"
#include "design/Netlist.h"
#include "outline/PaintedSheet.h"
#include "platform/Printer.h"
#include "support/DesignState.h"
#include "views/SchematicArt.h"
#include "views/forms/SchematicWindow.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

class SchematicWindow : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        PlotBackColor = 0x00FFFFFF; // explicit white sheet, so ink is black
        LoadDefaultDesign();
    }
    void TearDown() override
    {
        CircuitView = nullptr;
        DesignStateTest::TearDown();
    }

    // The default ladder's sheet as laid out in the sheet font: its labels need a little
    // more than the 64-pixel pitch, so it is wider than the least 828 x 390.
    static QSize DefaultSheet()
    {
        const SchematicSheet sheet = LayoutSchematic(*CircuitBlock, *DimBlock, *SpecBlock, SheetTextMetrics());
        return {sheet.width, sheet.height};
    }

    // Pixels in the rectangle that differ clearly from the background.
    static int InkPixels(const QImage& image, const QRect& area, const QColor& background)
    {
        int count = 0;
        const QRect clipped = area.intersected(image.rect());
        for (int y = clipped.top(); y <= clipped.bottom(); ++y)
            for (int x = clipped.left(); x <= clipped.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.lightness() - background.lightness()) > 60)
                    ++count;
            }
        return count;
    }
};

TEST_F(SchematicWindow, StartsEmptyWithHiddenScrollBars)
{
    TCircuitView view;
    EXPECT_EQ(view.objectName(), "CircuitView");
    EXPECT_EQ(view.windowTitle(), "Schematic");
    EXPECT_EQ(view.SheetDrawn, 0);
    EXPECT_EQ(view.ScrollX, 0);
    EXPECT_EQ(view.ScrollY, 0);
    EXPECT_FALSE(view.HorizontalBar()->isVisibleTo(&view));
    EXPECT_FALSE(view.VerticalBar()->isVisibleTo(&view));
}

TEST_F(SchematicWindow, FirstPaintDrawsTheDefaultLadderAndScrollsWhereTheWindowIsNarrower)
{
    const QSize laid = DefaultSheet();
    EXPECT_GE(laid.width(), 828);
    EXPECT_EQ(laid.height(), 390);
    TCircuitView view;
    EXPECT_EQ(view.sizeHint(), laid); // the window asks for its sheet
    const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_FALSE(shot.isNull());
    EXPECT_EQ(view.SheetDrawn, 1);
    EXPECT_EQ(view.SheetWidth, laid.width());
    EXPECT_EQ(view.SheetHeight, 390);
    // The window keeps its size; narrower than the sheet, it scrolls at the sheet's own
    // size, the drawing centred in the height left above the scroll bar.
    EXPECT_EQ(view.size(), QSize(676, 476));
    EXPECT_TRUE(view.HorizontalBar()->isVisibleTo(&view));
    EXPECT_EQ(view.HorizontalBar()->maximum(), laid.width() - 676);
    EXPECT_FALSE(view.VerticalBar()->isVisibleTo(&view));
    EXPECT_EQ(view.Fit().scaleX, 1);
    EXPECT_EQ(view.Fit().size, QSize(laid.width(), 476 - 15));
    EXPECT_EQ(view.Fit().origin, QPoint(0, (461 - 390) / 2));
    // The caption carries the design type's name, which painting writes into the title.
    EXPECT_EQ(view.windowTitle(), "Lowpass -> BandPass  Schematic");
    EXPECT_STREQ(SpecBlock->Title, "Lowpass -> BandPass ");
}

TEST_F(SchematicWindow, SheetBitmapHasEveryPictureWhereTheLayoutPutsIt)
{
    TCircuitView view;
    view.resize(DefaultSheet()); // the sheet's own size: drawn as laid out
    view.DrawSchematic();
    const QImage& sheet = view.SheetBitmap;
    ASSERT_EQ(sheet.size(), DefaultSheet());
    const QColor white(Qt::white);
    for (const SchematicPicture& p : view.Sheet().pictures)
        EXPECT_GT(InkPixels(sheet, QRect(p.x, p.y, PictureSize, PictureSize), white), 40)
            << "picture " << p.index << " at " << p.x;
    // Nothing but the frame between the row's ground rail and the labels' first line.
    EXPECT_EQ(InkPixels(sheet, QRect(2, 150, sheet.width() - 4, 3), white), 0);
    // Where columns were widened, the through line and the rail run on between tiles.
    const auto& pictures = view.Sheet().pictures;
    for (size_t k = 1; k < pictures.size(); ++k) {
        const int gapLeft = pictures[k - 1].x + PictureSize;
        if (pictures[k].x > gapLeft && pictures[k].y == pictures[k - 1].y) {
            EXPECT_NE(sheet.pixelColor(gapLeft, pictures[k].y + 21), white) << "through line before " << k;
            EXPECT_NE(sheet.pixelColor(gapLeft, pictures[k].y + 62), white) << "rail before " << k;
        }
    }
    // The logo 125 from the right edge: its blue diamond's lower corner 165 from it.
    const QColor logo = sheet.pixelColor(sheet.width() - 165, 335);
    EXPECT_GT(logo.blue(), 200);
    EXPECT_LT(logo.red(), 60);
}

TEST_F(SchematicWindow, EveryPictureDrawsInsideItsTile)
{
    QImage tiles(PictureSize * SchematicPictureCount, PictureSize, QImage::Format_RGB32);
    tiles.fill(Qt::white);
    {
        QPainter canvas(&tiles);
        for (int index = 0; index < SchematicPictureCount; ++index)
            DrawElementPicture(canvas, index, index * PictureSize, 0, Qt::black);
        DrawElementPicture(canvas, SchematicPictureCount, 0, 0, Qt::red); // out of range: nothing
        DrawElementPicture(canvas, -1, 0, 0, Qt::red);
    }
    for (int index = 0; index < SchematicPictureCount; ++index)
        EXPECT_GT(InkPixels(tiles, QRect(index * PictureSize, 0, PictureSize, PictureSize), Qt::white), 30)
            << "picture " << index;
    int red = 0;
    for (int y = 0; y < tiles.height(); ++y)
        for (int x = 0; x < tiles.width(); ++x)
            if (tiles.pixelColor(x, y) == QColor(Qt::red))
                ++red;
    EXPECT_EQ(red, 0);
}

TEST_F(SchematicWindow, DarkPaletteGetsLightInk)
{
    PlotBackColor = 0x00202020;
    const SheetColors screen = ScreenSheetColors();
    EXPECT_EQ(screen.paper, QColor(0x20, 0x20, 0x20));
    EXPECT_EQ(screen.ink, QColor(Qt::white));
    const SheetColors paper = PaperSheetColors();
    EXPECT_EQ(paper.paper, QColor(Qt::white));
    EXPECT_EQ(paper.ink, QColor(Qt::black));
    TCircuitView view;
    view.resize(828, 390);
    view.DrawSchematic();
    EXPECT_EQ(view.SheetBitmap.pixelColor(300, 370), QColor(0x20, 0x20, 0x20));
    EXPECT_GT(InkPixels(view.SheetBitmap, QRect(84, 85, 64, 64), QColor(0x20, 0x20, 0x20)), 40);
}

TEST_F(SchematicWindow, ResizeAndRefreshDrawTheSheetAnew)
{
    TCircuitView view;
    view.show();
    view.EnsureSheetDrawn();
    ASSERT_EQ(view.SheetDrawn, 1);
    view.resize(900, 500);
    EXPECT_EQ(view.SheetDrawn, 0);
    view.EnsureSheetDrawn();
    EXPECT_EQ(view.size(), QSize(900, 500)); // the window keeps the user's size
    EXPECT_EQ(view.SheetDrawn, 1);
    EXPECT_EQ(view.SheetBitmap.size(), QSize(900, 500)); // the sheet enlarged to fill it
    EXPECT_FALSE(view.HorizontalBar()->isVisibleTo(&view));
    EXPECT_FALSE(view.VerticalBar()->isVisibleTo(&view));
}

// On a display scaled by 1.5 the window draws its sheet at the display's resolution.
// The texts are read from what the sheet's routine paints (their strings and the ink
// boxes their font gives them) and found in the window's picture rendered at ratio 1.5:
// each inside the view, at least 8 pixels high, clear of every other, and drawn as
// sharply as the routine paints it straight onto the display (not a blown-up bitmap).
// The default ladder and a two-row circuit with stacked cross-couplings, at the
// sheet's own size and enlarged in a larger window.
TEST_F(SchematicWindow, TextsReadableAtDisplayScaleOnePointFive)
{
    constexpr double ratio = 1.5;
    const auto stackedCouplings = [] {
        BranchRecord coupling;
        coupling.Kind = BranchKind::CrossCoupling;
        coupling.Value1 = 0.0123456e-12;
        coupling.Value2 = 49.8765;
        coupling.Value3 = 90;
        std::vector<BranchRecord> branches(CircuitBlock->Branch + 1, CircuitBlock->Branch + 1 + CircuitBlock->BranchCount);
        for (const auto& [a, b] : {std::pair{2, 5}, std::pair{4, 8}, std::pair{1, 9}}) {
            coupling.Node1 = a;
            coupling.Node2 = b;
            branches.insert(branches.begin() + 3, coupling);
        }
        BranchRecord separator;
        separator.Kind = BranchKind::NetSeparator;
        separator.Value1 = 1.9e9;
        branches.push_back(separator);
        branches.insert(branches.end(), CircuitBlock->Branch + 1, CircuitBlock->Branch + 5);
        CircuitBlock->BranchCount = static_cast<int32_t>(branches.size());
        std::copy(branches.begin(), branches.end(), CircuitBlock->Branch + 1);
        CircuitBlock->NetworkCount = 2;
    };
    for (const bool couplings : {false, true}) {
        if (couplings)
            stackedCouplings();
        const QSize own = DefaultSheet();
        for (const QSize size : {own, QSize(own.width() * 3 / 2, own.height() * 2)}) {
            SCOPED_TRACE(::testing::Message() << (couplings ? "couplings " : "ladder ") << size.width() << " x "
                                              << size.height());
            TCircuitView view;
            view.resize(size);
            QImage shown((QSizeF(size) * ratio).toSize(), QImage::Format_RGB32);
            shown.setDevicePixelRatio(ratio);
            view.render(&shown);
            ASSERT_FALSE(view.HorizontalBar()->isVisibleTo(&view));
            ASSERT_FALSE(view.VerticalBar()->isVisibleTo(&view));
            // The routine straight onto the display, and what it paints.
            QImage direct(shown.size(), QImage::Format_RGB32);
            direct.setDevicePixelRatio(ratio);
            direct.fill(Qt::white);
            {
                QPainter painter(&direct);
                view.PaintShownSheet(painter);
            }
            testing::PaintedSheet painted;
            {
                QPainter painter(&painted);
                view.PaintShownSheet(painter);
            }
            const std::vector<testing::PaintedText>& texts = painted.Items().texts;
            ASSERT_GT(texts.size(), 20u);
            const QRectF viewRect(QPointF(0, 0), QSizeF(size));
            const MakerSettings& maker = CurrentMakerSettings();
            std::vector<std::string> artwork = {maker.companyForm, "ISO 9001:2015 Quality System"};
            const std::string name = QString::fromStdString(maker.shortName).toUpper().toStdString();
            artwork.push_back(name.substr(0, 3));
            artwork.push_back(name.substr(std::min<size_t>(3, name.size())));
            for (const std::string& line : SchematicNotice())
                artwork.push_back(line);
            for (size_t i = 0; i < texts.size(); ++i) {
                const testing::PaintedText& text = texts[i];
                if (std::find(artwork.begin(), artwork.end(), text.text) != artwork.end())
                    continue; // the maker's logo and notice: artwork, not labels
                SCOPED_TRACE(text.text);
                EXPECT_TRUE(viewRect.contains(text.ink)) << text.ink.x() << ", " << text.ink.y();
                EXPECT_GE(text.ink.height(), 8.0);
                for (size_t j = i + 1; j < texts.size(); ++j)
                    EXPECT_FALSE(text.ink.intersects(texts[j].ink)) << texts[j].text;
                const QRect pixels = QRectF(text.ink.topLeft() * ratio, text.ink.size() * ratio).toAlignedRect();
                int ink = 0;
                int unlike = 0;
                for (int y = pixels.top(); y <= pixels.bottom(); ++y)
                    for (int x = pixels.left(); x <= pixels.right(); ++x) {
                        if (!shown.valid(x, y))
                            continue;
                        ink += qGray(shown.pixel(x, y)) < 128;
                        unlike += std::abs(qGray(shown.pixel(x, y)) - qGray(direct.pixel(x, y))) > 64;
                    }
                EXPECT_GE(ink, 6);
                EXPECT_LE(unlike, pixels.width() * pixels.height() / 50) << "blurred or misplaced";
            }
        }
    }
}

TEST(SchematicFit, LargerViewEnlargesSmallerViewScrolls)
{
    // Twice the sheet both ways: twice the size, nothing added.
    SheetFit fit = FitSheetToView({828, 390}, {1656, 780});
    EXPECT_EQ(fit.size, QSize(828, 390));
    EXPECT_EQ(fit.origin, QPoint(0, 0));
    EXPECT_DOUBLE_EQ(fit.scaleX, 2);
    EXPECT_DOUBLE_EQ(fit.scaleY, 2);
    // A square view: the width decides the zoom; the sheet grows in height to cover the
    // view and the drawing sits in its middle.
    fit = FitSheetToView({828, 390}, {1000, 1000});
    EXPECT_EQ(fit.size, QSize(828, 828));
    EXPECT_EQ(fit.origin, QPoint(0, (828 - 390) / 2));
    EXPECT_DOUBLE_EQ(fit.scaleX, 1000.0 / 828);
    EXPECT_DOUBLE_EQ(fit.scaleY, 1000.0 / 828);
    // Smaller either way: the sheet's own size, grown where the view is larger.
    fit = FitSheetToView({828, 390}, {900, 300});
    EXPECT_EQ(fit.size, QSize(900, 390));
    EXPECT_EQ(fit.origin, QPoint(36, 0));
    EXPECT_DOUBLE_EQ(fit.scaleX, 1);
    EXPECT_DOUBLE_EQ(fit.scaleY, 1);
    fit = FitSheetToView({828, 390}, {0, 0});
    EXPECT_EQ(fit.size, QSize(828, 390));
}

// The schematic maximised in a large MDI area spans the whole window: its frame runs
// along the window's edges and the drawing reaches far beyond the sheet's own corner.
TEST_F(SchematicWindow, MaximisedSchematicSpansTheWindow)
{
    QMdiArea area;
    area.resize(1600, 900);
    area.show();
    auto* view = qobject_cast<TCircuitView*>(OpenOrRefreshSchematic(area));
    ASSERT_NE(view, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(view->parentWidget());
    ASSERT_NE(frame, nullptr);
    frame->showMaximized();
    QCoreApplication::processEvents();
    ASSERT_GT(view->width(), 1500);
    ASSERT_GT(view->height(), 800);
    const QImage shot = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor paper(Qt::white);
    const int w = shot.width();
    const int h = shot.height();
    // The frame: ink on every edge of the window.
    EXPECT_GT(InkPixels(shot, QRect(0, 0, 3, h), paper), h / 2) << "left edge";
    EXPECT_GT(InkPixels(shot, QRect(w - 3, 0, 3, h), paper), h / 2) << "right edge";
    EXPECT_GT(InkPixels(shot, QRect(0, 0, w, 3), paper), w / 2) << "top edge";
    EXPECT_GT(InkPixels(shot, QRect(0, h - 3, w, 3), paper), w / 2) << "bottom edge";
    // Inside the frame, the drawing reaches the last tenth of the width and of the
    // height, far outside the 828 x 390 sheet at its own size.
    const QRect inside(4, 4, w - 8, h - 8);
    EXPECT_GT(InkPixels(shot, QRect(w * 9 / 10, 4, w / 10 - 4, h - 8), paper), 100);
    EXPECT_GT(InkPixels(shot, QRect(4, h * 9 / 10, w - 8, h / 10 - 4), paper), 100);
    EXPECT_GT(InkPixels(shot, inside.intersected(QRect(900, 450, w, h)), paper), 500);
    EXPECT_FALSE(view->HorizontalBar()->isVisible());
    EXPECT_FALSE(view->VerticalBar()->isVisible());
    area.closeAllSubWindows();
}

TEST_F(SchematicWindow, LargerSheetOffersBothScrollBarsAndScrolls)
{
    CircuitBlock->NetworkCount = 3; // 730 high, wider than 676
    TCircuitView view;
    view.EnsureSheetDrawn();
    // The scroll bars take 14 and 15 pixels of the 676 x 476 window.
    EXPECT_EQ(view.VerticalBar()->maximum(), 730 - 461);
    EXPECT_EQ(view.HorizontalBar()->maximum(), DefaultSheet().width() - 662);
    view.HorizontalBar()->setValue(100);
    view.VerticalBar()->setValue(40);
    EXPECT_EQ(view.ScrollX, 100);
    EXPECT_EQ(view.ScrollY, 40);
    const QImage shot = view.grab().toImage();
    EXPECT_EQ(view.ViewRight, 762);
    EXPECT_EQ(view.ViewBottom, 501);
}

TEST_F(SchematicWindow, OneWindowThatClosesItselfAndForgetsItsPointer)
{
    QMdiArea area;
    area.resize(1000, 800);
    QWidget* first = OpenOrRefreshSchematic(area);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CircuitView, first);
    auto* view = qobject_cast<TCircuitView*>(first);
    ASSERT_NE(view, nullptr);
    view->EnsureSheetDrawn();
    ASSERT_EQ(view->SheetDrawn, 1);

    QWidget* second = OpenOrRefreshSchematic(area);
    EXPECT_EQ(second, first);
    EXPECT_EQ(area.subWindowList().size(), 1);

    QPointer<QWidget> watch(first);
    area.subWindowList().first()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CircuitView, nullptr);
    EXPECT_TRUE(watch.isNull());
    EXPECT_FALSE(PrintSchematicWindow(&area));
}

TEST_F(SchematicWindow, NamelessDesignTypeKeepsTitleAndCaption)
{
    SpecBlock->DesignType = 5;
    CopyText(SpecBlock->Title, "My Filter");
    TCircuitView view;
    view.grab();
    EXPECT_STREQ(SpecBlock->Title, "My Filter");
    EXPECT_EQ(view.windowTitle(), "My Filter Schematic");
}

// ---- Printing -----------------------------------------------------------------------

TEST(SchematicPrinting, OrientationFollowsTheSheetShape)
{
    EXPECT_EQ(SchematicOrientation(828, 390), PageOrientation::Landscape);
    EXPECT_EQ(SchematicOrientation(600, 730), PageOrientation::Portrait);
    EXPECT_EQ(SchematicOrientation(600, 600), PageOrientation::Portrait);
}

TEST(SchematicPrinting, PrintedSizeScalesByResolutionAndShrinksKeepingAspect)
{
    // 1200 dpi printer over a 96 dpi screen: 12.5 times; fits an 11 x 8.5 inch page.
    EXPECT_EQ(PrintedSheetSize(828, 390, 1200, 1200, 96, 96, 13200, 10200), QSize(10350, 4875));
    // Too wide: h = 4875 x 5000 / 10350 = 2355 (truncated), w = 5000.
    EXPECT_EQ(PrintedSheetSize(828, 390, 1200, 1200, 96, 96, 5000, 5000), QSize(5000, 2355));
    // Too tall: w = 7500 x 4000 / 9125 = 3287, h = 4000.
    EXPECT_EQ(PrintedSheetSize(600, 730, 1200, 1200, 96, 96, 9000, 4000), QSize(3287, 4000));
    EXPECT_EQ(PrintedSheetSize(600, 730, 1200, 1200, 96, 96, 0, 4000), QSize(0, 0));
}

struct PdfPage {
    int pages = 0;
    double width = 0;
    double height = 0;
};

PdfPage ReadPdf(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const QString text = QString::fromLatin1(buffer.str());
    PdfPage page;
    page.pages = static_cast<int>(text.count(QRegularExpression("/Type\\s*/Page(?![s\\w])")));
    const QRegularExpressionMatch box =
        QRegularExpression("/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)").match(text);
    if (box.hasMatch()) {
        page.width = box.captured(1).toDouble();
        page.height = box.captured(2).toDouble();
    }
    return page;
}

TEST_F(SchematicWindow, PrintsWideSheetLandscapeAndTallSheetPortraitToPdf)
{
    if (HasDefaultPrinter())
        GTEST_SKIP() << "a default printer is installed";
    ui.OnDialog("PrintDialog1", [](QDialog&) { return IdOk; });
    {
        TCircuitView view;
        view.PrintSchematic();
    }
    const std::filesystem::path wide = WorkFile("corvane-print-1.pdf");
    ASSERT_TRUE(std::filesystem::exists(wide));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_NE(ui.LastMessage().find(wide.filename().string()), std::string::npos);
    const PdfPage landscape = ReadPdf(wide);
    EXPECT_EQ(landscape.pages, 1);
    EXPECT_GT(landscape.width, landscape.height);

    CircuitBlock->NetworkCount = 4; // 828 x 900
    {
        TCircuitView view;
        EXPECT_TRUE(PrintSchematicWindow(&view));
    }
    const PdfPage portrait = ReadPdf(WorkFile("corvane-print-2.pdf"));
    EXPECT_EQ(portrait.pages, 1);
    EXPECT_LT(portrait.width, portrait.height);
}

} // namespace
} // namespace corvane
