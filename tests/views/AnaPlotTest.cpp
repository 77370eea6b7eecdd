/*
 * Checks how the plot window maps its drawing units to pixels, opens, paints and prints. The tests
 * steer TPlot through global state: they fill AnaBlock, SpecBlock and the colour variables first
 * and then construct the window, because the constructor already takes its kind and its markers
 * from there. Painting is judged by sampling pixels of an off-screen image, and printing by
 * reading back the PDF that lands in the work folder. Windows opened through OpenOrRepaintPlot are
 * also tracked by one global pointer per kind, which the tests compare with the windows in the MDI
 * area.
 */
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/Printer.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "views/RectPlot.h"
#include "views/forms/AnalysisPlotWindow.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

// Puts the globals that a plot reads into a known state before each test, so that the pixel and
// caption checks do not depend on which test ran before.
class AnaPlot : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        AnaBlock->AnalysisValid = 1; // a plot shows traces only of a valid analysis
        PlotScales() = RectPlotScales{};
        // Colours are packed as 0x00BBGGRR, with red in the lowest byte, whereas QColor takes red
        // first; 0x00C0E0F0 is therefore compared with QColor(0xF0, 0xE0, 0xC0).
        PlotBackColor = 0x00C0E0F0; // explicit: R F0, G E0, B C0
        PlotBorderColor = 0x00FFFFFF;
        PlotShadowColor = 0x00404040;
        HatchColor = 0x00808080;
        testing::SetDisplayUnits({"MHz", "Ohm", "nSec"});
        AnaBlock->MarkerFreq[0] = 1; // set: the constructor keeps the markers
        // The trace records are used from index 1. With these thirty inactive, the pixel tests
        // only have to reckon with background, hatch and grid.
        for (int t = 1; t <= 30; ++t)
            AnaBlock->Trace[t].TraceGrid = TraceGridCode::InActive;
    }
    void TearDown() override
    {
        // These pointers are global and outlive a test's local windows, so they are reset here to
        // keep the next test from starting with a stale one.
        RetLossPlot = PhaseDelayPlot = SmithPlot = nullptr;
        DesignStateTest::TearDown();
    }
    static QImage Render(TPlot& plot, int width, int height)
    {
        plot.resize(width, height);
        // grab() paints the widget without showing it. The image has the widget's size only at a
        // device pixel ratio of 1, which the fixed sample coordinates rely on.
        return plot.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// ---- Mapping ------------------------------------------------------------------------

TEST_F(AnaPlot, WindowOf1050By800MapsOneUnitToATenthOfAPixel)
{
    QImage image(2100, 800, QImage::Format_RGB32);
    QPainter painter(&image);
    SetPlotMapping(painter, {0, 0, 1050, 800});
    // The combined transform includes the painter's window and viewport settings, so the check
    // holds however the mapping is set. The drawing area is 10500 by 8000 units: 1050 / 10500 =
    // 0.1 and 800 / 8000 = 0.1.
    QTransform t = painter.combinedTransform();
    EXPECT_DOUBLE_EQ(t.m11(), 0.1);
    EXPECT_DOUBLE_EQ(t.m22(), 0.1);
    EXPECT_EQ(t.map(QPointF(10500, 8000)), QPointF(1050, 800));
    // Twice as wide: stretched across only.
    SetPlotMapping(painter, {0, 0, 2100, 800});
    // The same painter is mapped a second time, so 2100 / 10500 = 0.2 also shows that the new
    // mapping replaces the old one instead of multiplying with it.
    t = painter.combinedTransform();
    EXPECT_DOUBLE_EQ(t.m11(), 0.2);
    EXPECT_DOUBLE_EQ(t.m22(), 0.1);
}

TEST_F(AnaPlot, PrintAreaRunsFromZeroToWidthLess100AndFrom50ToHeightLess50)
{
    const int w = 3300;
    const int h = 2550;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter painter(&image);
    // For 3300 by 2550 the corners land at (0, 50) and (3200, 2500): the left inset shortens the
    // width without moving the origin, while the top inset does move it.
    SetPlotMapping(painter, {50, 50, w - 50, h - 50});
    const QTransform t = painter.combinedTransform();
    EXPECT_EQ(t.map(QPointF(0, 0)), QPointF(0, 50));
    EXPECT_EQ(t.map(QPointF(10500, 8000)), QPointF(w - 100, h - 50));
}

// ---- Window -------------------------------------------------------------------------

TEST_F(AnaPlot, CaptionsByKind)
{
    const std::pair<int, const char*> kinds[] = {
        {1, "Return Loss / Attenuation (dB)"}, {2, "Phase(deg) / Delay(nSec)"}, {3, "Smith Chart(Ohm)"}};
    for (const auto& [kind, caption] : kinds) {
        AnaBlock->PlotKind = kind;
        TPlot plot;
        EXPECT_EQ(plot.windowTitle().toStdString(), caption);
        EXPECT_EQ(plot.Kind, kind);
    }
}

TEST_F(AnaPlot, OpeningFillsDefaultMarkersOnlyWhenMarkerOneIsNotSet)
{
    SpecBlock->CenterFrequency = 1.88e9;
    SpecBlock->Bandwidth = 50e6;
    SpecBlock->BandwidthLevelDb = 3;
    AnaBlock->PointCount = 201;
    for (int i = 1; i <= 201; ++i)
        AnaBlock->Point[i].Frequency = 1.78e9 + (i - 1) * 1e6;
    AnaBlock->PlotKind = 1;
    AnaBlock->MarkerFreq[0] = 0;
    {
        // Constructing the window is enough to fill the markers; nothing is painted.
        TPlot plot;
    }
    // First sweep point, centre less half the bandwidth, centre, centre plus half the bandwidth,
    // last sweep point: 1.88 GHz -/+ 25 MHz gives 1.855 and 1.905 GHz.
    const double expected[] = {1.78e9, 1.855e9, 1.88e9, 1.905e9, 1.98e9};
    for (int m = 0; m < 5; ++m)
        EXPECT_DOUBLE_EQ(AnaBlock->MarkerFreq[m], expected[m]) << m;
    EXPECT_EQ(AnaBlock->BandwidthLevel, 3);

    AnaBlock->MarkerFreq[0] = 1; // 1 Hz counts as set
    // 5 Hz lies far below the sweep, yet it must survive: marker one alone decides whether the
    // defaults are written.
    AnaBlock->MarkerFreq[2] = 5;
    TPlot plot;
    EXPECT_EQ(AnaBlock->MarkerFreq[0], 1);
    EXPECT_EQ(AnaBlock->MarkerFreq[2], 5);
}

TEST_F(AnaPlot, PopupMenuInOrderWithTheLineStretcherEntriesUnreachable)
{
    AnaBlock->PlotKind = 1;
    TPlot plot;
    QMenu* menu = plot.PopupMenu();
    ASSERT_NE(menu, nullptr);
    const std::pair<const char*, const char*> items[] = {
        {"GridSetup1", "Grid Setup"},       {"TraceSetup1", "Trace Setup"}, {"Markers1", "Markers"},
        {"DefineBandwidth1", "Define Bandwidth"}, {"ActivateCursor1", "Turn Cursor On"}, {"Print1", "Print"},
        {"ShortOpen", "Insert Short or Open"},   {"AdjustLineStretcher1", "Adjust Line Stretcher"}};
    const QList<QAction*> actions = menu->actions();
    // Separators would count as actions too, so eight means the entries follow each other without
    // any. The assertion also guards the indexing of items below.
    ASSERT_EQ(actions.size(), 8);
    for (qsizetype k = 0; k < actions.size(); ++k) {
        EXPECT_EQ(actions[k]->objectName().toStdString(), items[k].first);
        EXPECT_EQ(actions[k]->text().toStdString(), items[k].second);
        const bool later = actions[k]->objectName() == "ShortOpen" || actions[k]->objectName() == "AdjustLineStretcher1";
        EXPECT_EQ(actions[k]->isEnabled(), !later) << items[k].first;
    }
}

TEST_F(AnaPlot, OneWindowPerKindAndClosingClearsOnlyItsOwnPointer)
{
    QMdiArea area;
    area.resize(1200, 900);
    area.show();
    TPlot* retLoss = OpenOrRepaintPlot(1, area);
    ASSERT_NE(retLoss, nullptr);
    EXPECT_EQ(RetLossPlot, retLoss);
    EXPECT_EQ(AnaBlock->PlotKind, 1);
    EXPECT_EQ(OpenOrRepaintPlot(1, area), retLoss); // a second request repaints
    EXPECT_EQ(area.subWindowList().size(), 1);

    TPlot* smith = OpenOrRepaintPlot(3, area);
    EXPECT_EQ(SmithPlot, smith);
    EXPECT_EQ(smith->Kind, 3);
    EXPECT_EQ(area.subWindowList().size(), 2);

    // Activating a window makes its kind current.
    area.setActiveSubWindow(area.subWindowList().first());
    // The Smith chart was opened last, so the kind can only return to 1 through the activation
    // itself.
    EXPECT_EQ(AnaBlock->PlotKind, 1);
    area.setActiveSubWindow(area.subWindowList().last());
    EXPECT_EQ(AnaBlock->PlotKind, 3);

    QPointer<TPlot> closed(smith);
    area.subWindowList().last()->close();
    // Deletion after close() is deferred, and no event loop runs here to carry it out. Without
    // this call the QPointer would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(SmithPlot, nullptr);
    EXPECT_EQ(RetLossPlot, retLoss);
    EXPECT_TRUE(closed.isNull());
    // A kind outside 1 to 3 yields no window.
    EXPECT_EQ(OpenOrRepaintPlot(4, area), nullptr);
}

// ---- Painting -----------------------------------------------------------------------

TEST_F(AnaPlot, ScreenPaintUsesTheColourSetBackground)
{
    AnaBlock->PlotKind = 1;
    TPlot plot;
    const QImage image = Render(plot, 1050, 800);
    // Inside the legend column below the legend lines, and inside the grid.
    EXPECT_EQ(image.pixelColor(1000, 600), QColor(0xF0, 0xE0, 0xC0));
    EXPECT_EQ(image.pixelColor(50, 40), QColor(0xF0, 0xE0, 0xC0));
    // Between the boxes the hatch of the form shows through.
    bool hatch = false;
    // A hatch leaves gaps between its lines, so a single pixel could miss it; one hit among these
    // 13 pixels is enough.
    for (int x = 811; x <= 823 && !hatch; ++x)
        hatch = image.pixelColor(x, 300) == QColor(0x80, 0x80, 0x80);
    EXPECT_TRUE(hatch);
}

// Under a dark colour set the grid and labels turn light so they stay readable.
TEST_F(AnaPlot, DarkBackgroundDrawsTheGridInLightInk)
{
    PlotBackColor = 0x00302020;
    AnaBlock->PlotKind = 1;
    TPlot plot;
    const QImage image = Render(plot, 1050, 800);
    // The line is thin and rounding may shift it by a pixel, so the lightest of ten rows is taken.
    // The background has a lightness of only 40, (0x30 + 0x20) / 2, and cannot pass the limit of
    // 200.
    int lightest = 0;
    // Horizontal grid line 5 at y = 100 + 5 x 737 units, about pixel 378.
    for (int y = 374; y <= 383; ++y)
        lightest = std::max(lightest, image.pixelColor(300, y).lightness());
    EXPECT_GT(lightest, 200);
    EXPECT_EQ(image.pixelColor(1000, 600), QColor(0x20, 0x20, 0x30));
}

TEST_F(AnaPlot, PaperIsWhiteWithBlackInk)
{
    AnaBlock->PlotKind = 3;
    SpecBlock->SystemImpedance = 50;
    TPlot plot;
    // Zero selects the paper look, in which the coloured PlotBackColor from SetUp must not appear.
    plot.OnScreen = 0;
    QImage image(1050, 800, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&image);
        plot.PaintPlot(painter, {0, 0, 1050, 800});
    }
    EXPECT_EQ(image.pixelColor(1000, 600), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(300, 200), QColor(Qt::white)); // inside the chart's outer circle
    int darkest = 255;
    for (int y = 374; y <= 383; ++y) // the real axis at y = 3787 units
        darkest = std::min(darkest, image.pixelColor(300, y).lightness());
    EXPECT_LT(darkest, 60);
}

// ---- Printing -----------------------------------------------------------------------

struct PdfFacts {
    int pages = 0;
    double width = 0;
    double height = 0;
};

// Searches the raw bytes, read as Latin-1 so that each byte becomes one character. The lookahead
// counts "/Type /Page" but not the page tree's "/Type /Pages". Without a MediaBox both sizes stay
// 0, and the landscape check then fails.
PdfFacts ReadPdf(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const QString text = QString::fromLatin1(buffer.str());
    PdfFacts facts;
    facts.pages = static_cast<int>(text.count(QRegularExpression("/Type\\s*/Page(?![s\\w])")));
    const QRegularExpressionMatch box =
        QRegularExpression("/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)").match(text);
    if (box.hasMatch()) {
        facts.width = box.captured(1).toDouble();
        facts.height = box.captured(2).toDouble();
    }
    return facts;
}

TEST_F(AnaPlot, PrintingWithoutAPrinterWritesOneLandscapePdfPage)
{
    // With a printer installed the test would send a real page to it and find no PDF.
    if (HasDefaultPrinter())
        GTEST_SKIP() << "a default printer is installed";
    AnaBlock->PlotKind = 1;
    AnaBlock->PointCount = 3;
    for (int i = 1; i <= 3; ++i)
        AnaBlock->Point[i].Frequency = 1e9 + i * 1e6;
    TPlot plot;
    int answer = IdCancel;
    // The handler captures answer by reference, so one registration serves both calls: first it
    // cancels, then, once answer is changed, it accepts.
    ui.OnDialog("PrintDialog1", [&answer](QDialog&) { return answer; });
    plot.PrintPlot(); // cancelled: nothing printed
    EXPECT_EQ(plot.OnScreen, 1);
    EXPECT_FALSE(std::filesystem::exists(WorkFile("corvane-print-1.pdf")));
    EXPECT_TRUE(ui.Messages().empty());
    answer = IdOk;
    plot.PrintPlot();
    // PrintPlot must leave the window in screen mode after a finished print as well as after a
    // cancelled one, or later repaints would use the paper look.
    EXPECT_EQ(plot.OnScreen, 1);
    EXPECT_EQ(ui.ShownDialogs(), (std::vector<std::string>{"PrintDialog1", "PrintDialog1"}));
    const std::filesystem::path pdf = WorkFile("corvane-print-1.pdf");
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // The cancelled call reported nothing, so this single message belongs to the second call and
    // has to name the file written.
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_NE(ui.LastMessage().find(pdf.filename().string()), std::string::npos);
    const PdfFacts facts = ReadPdf(pdf);
    EXPECT_EQ(facts.pages, 1);
    EXPECT_GT(facts.width, facts.height) << "landscape";
}

} // namespace
} // namespace corvane
