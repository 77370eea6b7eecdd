/*
 * Checks the pulse analysis windows by painting them into images and into logs of drawn text, and
 * by sending them clicks, window commands and a print request. Set-up fills the shared design
 * blocks, and Compute() leaves a two-pulse run in PulseBlock; a view takes its kind, plot mode and
 * results from that block. The tests therefore set ViewKind before they build a TFourView, but may
 * change the plot mode or forget the run while the view exists. Many expected values rest on a
 * page of 10500 x 8000 units drawn at 1050 x 800 pixels, which is ten units to a pixel.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <cstring>
#include <filesystem>
#include <regex>

#include "design/Netlist.h"
#include "platform/Printer.h"
#include "power/forms/PulseAnalysisDialog.h"
#include "power/forms/PulseViewWindow.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/LoggedRender.h"
#include "views/PlotMath.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

// Fixture with a lossless two-port at 1 GHz, shown in MHz and nSec. The blocks are shared by
// pointer, so a change a test makes in them also reaches views that already exist.
class PulseView : public DesignStateTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first; the values below are laid over the state it leaves.
        DesignStateTest::SetUp();
        DimBlock->FrequencyFactor = 1e6;
        DimBlock->TimeFactor = 1e9;
        // The counts 4 and 5 include the terminating zero, so the names end properly whatever the
        // arrays held before.
        std::memcpy(DimBlock->FrequencyUnit, "MHz", 4);
        std::memcpy(DimBlock->TimeUnit, "nSec", 5);
        CircuitBlock->Form = CircuitForm::TwoPort;
        CircuitBlock->PortCount = 2;
        CircuitBlock->RefFrequency = 1e9;
        testing::SetLosslessElements();
    }
    // Runs the analysis for two 200 ns pulses spaced 200 ns apart, on a carrier at the circuit's
    // reference frequency. The train lasts 200 + 200 + 200 = 600 ns, the figure the axis labels
    // are derived from. The inputs have to be in the block before the derived values and the
    // analysis are worked out.
    static void Compute()
    {
        For_Tran& b = *PulseBlock;
        b.Carrier = 1e9;
        b.PulseWidth = 200e-9;
        b.Spacing = 200e-9;
        b.PulseCount = 2;
        b.SignalNoiseDb = 35;
        DerivePulseValues(b);
        ComputePulseAnalysis(b, 50, 1, {});
    }
    // Calls the view's drawing routine directly, without a window on screen. The white ground
    // matters to the trace count further down, which looks for coloured pixels.
    static QImage Paint(TFourView& view, int w = 1050, int h = 800)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        view.PaintPulseView(painter, {0, 0, w, h});
        return image;
    }
    // Compares the whole string, padding blanks included, so a changed field width fails just as a
    // changed number does.
    static bool Logged(const std::vector<DrawnText>& log, const std::string& text)
    {
        for (const DrawnText& t : log)
            if (t.text == text)
                return true;
        return false;
    }
};

// Sends the modes -1 to 4 through both plot-mode fields, so the field that belongs to the view's
// kind meets each of them. What counts is that painting survives; the content of the image is not
// examined.
TEST_F(PulseView, PaintsEveryModeWithAndWithoutData)
{
    // The pass without data has to come first, because Compute() leaves its results in the shared
    // block for the rest of the test.
    for (bool computed : {false, true}) {
        if (computed)
            Compute();
        for (int kind : {PulseTrainKind, PulseSpectrumKind}) {
            PulseBlock->ViewKind = kind;
            TFourView view;
            EXPECT_EQ(view.windowTitle(), kind == PulseTrainKind ? "Pulse Train" : "Pulse Spectrum");
            for (int mode = -1; mode <= 4; ++mode) {
                PulseBlock->FreqPlotMode = PulseBlock->TimePlotMode = mode;
                const QImage image = Paint(view);
                EXPECT_FALSE(image.isNull());
            }
            // A zero here makes the view paint as it does for output other than the screen. The
            // mode is still 4, left over from the loop.
            view.ScreenDrawing = 0;
            Paint(view);
        }
    }
}

// The window promises Qt to paint every pixel (an opaque widget); the hatch leaves
// gaps, so the form's background must lie under it or stale memory shows through.
TEST_F(PulseView, EveryPixelOfTheWindowIsPainted)
{
    // Magenta stands for "never touched", so the count is right as long as the view does not draw
    // in this colour itself.
    const QColor unpainted(255, 0, 255);
    for (int kind : {PulseTrainKind, PulseSpectrumKind}) {
        SCOPED_TRACE(kind);
        PulseBlock->ViewKind = kind;
        TFourView view;
        view.resize(400, 300);
        QImage image(view.size(), QImage::Format_RGB32);
        image.fill(unpainted);
        // Unlike Paint(), render() goes through the widget's own paint event, which is where the
        // promise to Qt has to be kept.
        view.render(&image);
        int left = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                left += image.pixelColor(x, y) == unpainted;
        EXPECT_EQ(left, 0);
    }
}

// The labels at the ends of the time axis and the values read back at the grid's edges must come
// from one scale. From -200 to 550 is 750 nSec, so ten divisions take 75 nSec each; ten divisions
// of 10 dB put the bottom edge at -100.
TEST_F(PulseView, TrainLabelsAndReadoutAgree)
{
    Compute();
    PulseBlock->ViewKind = PulseTrainKind;
    PulseBlock->TimePlotMode = PlotDb10;
    TFourView view;
    std::vector<DrawnText> log;
    view.TextLog = &log;
    Paint(view);
    // Start: minus the pulse width; Stop: half the period less the width (T = 2.5 x 600 ns).
    EXPECT_TRUE(Logged(log, "Start=  -200 nSec"));
    EXPECT_TRUE(Logged(log, "Stop=   550 nSec"));
    EXPECT_TRUE(Logged(log, "    75 nSec/div"));
    EXPECT_TRUE(Logged(log, "Grid Scale: 10 dB /div"));
    EXPECT_TRUE(Logged(log, "Number of Pulses:   2"));
    EXPECT_TRUE(Logged(log, "Unfiltered Pulses"));
    EXPECT_DOUBLE_EQ(view.ReadoutX(PulseGridRect.left), -200);
    EXPECT_DOUBLE_EQ(view.ReadoutLevel(PulseGridRect.top), 0);
    EXPECT_DOUBLE_EQ(view.ReadoutLevel(PulseGridRect.bottom), -100);
    // The readout follows the mode in the block without a repaint: in linear mode the same two
    // edges read 1 and 0.
    PulseBlock->TimePlotMode = PlotLinear;
    EXPECT_DOUBLE_EQ(view.ReadoutLevel(PulseGridRect.top), 1);
    EXPECT_DOUBLE_EQ(view.ReadoutLevel(PulseGridRect.bottom), 0);
}

// An accepted design forgets the pulse run (the main window's ClearAnalysis): both
// views then show the notice and none of the old filter's traces, read from what they
// paint, until the next run on the new circuit.
TEST_F(PulseView, ViewsOfAForgottenRunShowTheNoticeInsteadOfTheOldTraces)
{
    // Trace colours (red, blue, green, purple) inside the grid, 1050 x 800 pixels for
    // the 10500 x 8000 page.
    const auto tracePixels = [](const QImage& image) {
        int count = 0;
        // Dividing by ten turns page units into pixels. The loops start one pixel inside the grid
        // and stop short of the far edge, which keeps the frame out of the count.
        for (int y = PulseGridRect.top / 10 + 1; y < PulseGridRect.bottom / 10; ++y)
            for (int x = PulseGridRect.left / 10 + 1; x < PulseGridRect.right / 10; ++x) {
                const QRgb c = image.pixel(x, y);
                // Colours must match exactly, so blended pixels along a line are not counted.
                count += c == qRgb(255, 0, 0) || c == qRgb(0, 0, 255) || c == qRgb(0, 128, 0) || c == qRgb(128, 0, 128);
            }
        return count;
    };
    for (int kind : {PulseTrainKind, PulseSpectrumKind}) {
        SCOPED_TRACE(kind);
        Compute();
        PulseBlock->ViewKind = kind;
        PulseBlock->FreqPlotMode = PulseBlock->TimePlotMode = PlotLinear;
        TFourView view;
        std::vector<DrawnText> log;
        view.TextLog = &log;
        const std::string legend = kind == PulseTrainKind ? "Unfiltered Pulses" : "Pulse Spectra";
        EXPECT_GT(tracePixels(Paint(view)), 100);
        EXPECT_TRUE(Logged(log, legend));
        EXPECT_FALSE(Logged(log, PulseNotValidText));

        ForgetPulseRun(*PulseBlock);
        EXPECT_EQ(PulseBlock->PulseValid, 0);
        // Without the clearing, the legend logged by the first paint could still be found and fail
        // the check for its absence.
        log.clear();
        EXPECT_EQ(tracePixels(Paint(view)), 0);
        EXPECT_TRUE(Logged(log, PulseNotValidText));
        EXPECT_FALSE(Logged(log, legend));

        // A new run has to bring the traces back in the same view object, without the window being
        // opened again.
        Compute();
        log.clear();
        EXPECT_GT(tracePixels(Paint(view)), 100);
        EXPECT_TRUE(Logged(log, legend));
    }
}

// Tiled side by side with the other result windows (eight on a 1600-pixel screen at
// scale 1.5 leave each about 130 pixels) or dragged down to 160 pixels, every text of
// either view stays inside the panel it belongs to and meets no other; at the least
// size the window can be dragged to it still shows every text a large window shows.
TEST_F(PulseView, TextsStayInTheirPanelsInSmallWindows)
{
    // The size is in logical pixels: 1600 / 1.5 / 8 gives the width of about 130. The ratio says
    // how many device pixels go to one of them.
    struct Shape {
        QSize size;
        double pixelRatio;
    };
    // No size: the least the window can be dragged to.
    const Shape shapes[] = {{{130, 547}, 1.5}, {{160, 160}, 1.0}, {{160, 400}, 1.5}, {{1050, 160}, 1.0},
                            {{530, 405}, 1.5}, {QSize(), 1.0},    {QSize(), 1.5}};
    const PageBox panels[] = {PulsePlotBox,        PulseLegendPanel,  PulseRatioPanel,
                              PulseParameterPanel, PulseReadoutPanel, PulseAxisStrip};
    Compute();
    for (int kind : {PulseTrainKind, PulseSpectrumKind}) {
        PulseBlock->ViewKind = kind;
        TFourView large;
        std::vector<DrawnText> all;
        // The large rendering supplies the number of texts to expect. The fixed small sizes are
        // free to leave texts out; the least size is not.
        testing::RenderLogged(large, {1050, 800}, 1.0, all);
        for (const Shape& shape : shapes) {
            TFourView view;
            const QSize size = shape.size.isValid() ? shape.size : view.minimumSizeHint();
            SCOPED_TRACE(::testing::Message() << "kind " << kind << ", " << size.width() << " x " << size.height()
                                            << " at " << shape.pixelRatio);
            std::vector<DrawnText> texts;
            testing::RenderLogged(view, size, shape.pixelRatio, texts);
            if (!shape.size.isValid()) {
                EXPECT_EQ(texts.size(), all.size());
            }
            // Panels and the anchor point of a text are in page units, its box is in window
            // pixels, and these factors convert between them. At a width of 130 the horizontal
            // factor is 130 / 10500, about 0.0124.
            const double sx = double(size.width()) / PlotPageWidth;
            const double sy = double(size.height()) / PlotPageHeight;
            for (size_t i = 0; i < texts.size(); ++i) {
                const DrawnText& text = texts[i];
                SCOPED_TRACE(text.text);
                // The panel is found from the anchor point and not from the box, so a text that
                // runs over is still held against the panel it starts in. On a shared edge the
                // later panel in the table wins.
                const PageBox* home = nullptr;
                for (const PageBox& panel : panels)
                    if (text.x >= panel.left && text.x <= panel.right && text.y >= panel.top && text.y <= panel.bottom)
                        home = &panel;
                ASSERT_NE(home, nullptr);
                // Half a pixel of tolerance on each side absorbs rounding in the scaling.
                const QRectF room(home->left * sx, home->top * sy, home->Width() * sx, home->Height() * sy);
                EXPECT_TRUE(room.adjusted(-0.5, -0.5, 0.5, 0.5).contains(text.box))
                    << text.box.left() << ".." << text.box.right() << " in " << room.left() << ".." << room.right();
                // Both boxes are shrunk by half a pixel per side, so texts that merely touch do
                // not count as meeting. Starting at i + 1 tests each pair once.
                for (size_t j = i + 1; j < texts.size(); ++j)
                    EXPECT_FALSE(text.box.adjusted(0.5, 0.5, -0.5, -0.5).intersects(texts[j].box.adjusted(0.5, 0.5, -0.5, -0.5)))
                        << text.text << " meets " << texts[j].text;
            }
        }
    }
}

// The axis strip and the settings of either view in every frequency and time unit the
// display units offer: plain numbers an engineer reads at a glance, no exponent, never
// nan or inf.
TEST_F(PulseView, AxisAndSettingsReadInEveryDisplayUnit)
{
    struct Unit {
        double factor;
        const char* name;
    };
    Compute();
    for (const Unit& frequency : {Unit{1, "Hz"}, Unit{1e3, "KHz"}, Unit{1e6, "MHz"}, Unit{1e9, "GHz"}})
        for (const Unit& time : {Unit{1, "sec"}, Unit{1e3, "msec"}, Unit{1e6, "uSec"}, Unit{1e9, "nSec"}})
            for (int kind : {PulseTrainKind, PulseSpectrumKind}) {
                SCOPED_TRACE(::testing::Message() << frequency.name << ", " << time.name << ", kind " << kind);
                DimBlock->FrequencyFactor = frequency.factor;
                CopyText(DimBlock->FrequencyUnit, frequency.name);
                DimBlock->TimeFactor = time.factor;
                CopyText(DimBlock->TimeUnit, time.name);
                PulseBlock->ViewKind = kind;
                TFourView view;
                std::vector<DrawnText> log;
                view.TextLog = &log;
                Paint(view);
                int numbers = 0;
                for (const DrawnText& text : log) {
                    // Picks texts by their height on the page: the axis strip at the bottom, and
                    // the band from the ratio panel down to the readout panel.
                    const bool axisOrSetting = text.y >= PulseAxisStrip.top || (text.y >= PulseRatioPanel.top &&
                                                                                  text.y < PulseReadoutPanel.top);
                    if (!axisOrSetting)
                        continue;
                    ++numbers;
                    // A digit, an e, an optional sign and a digit betray an exponent, as in 2e-07.
                    // The hard case is the start of the train in seconds, -0.0000002.
                    EXPECT_FALSE(std::regex_search(text.text, std::regex("[0-9][eE][-+]?[0-9]"))) << text.text;
                    EXPECT_EQ(text.text.find("nan"), std::string::npos) << text.text;
                    EXPECT_EQ(text.text.find("inf"), std::string::npos) << text.text;
                }
                // Fixing the count keeps the checks above from passing on an empty selection.
                EXPECT_EQ(numbers, 10); // start, per division, stop; the ratio; six settings
            }
}

// Levels are amplitude ratios, so 0.1 is 20 log10(0.1) = -20 dB. Page y grows downwards, which
// makes full scale the smaller y.
TEST_F(PulseView, LevelMappingPutsFullScaleAtTheTop)
{
    const PageBox g = PulseGridRect;
    EXPECT_EQ(TFourView::LevelToY(PlotLinear, 1.0), g.top);
    EXPECT_EQ(TFourView::LevelToY(PlotLinear, 0.0), g.bottom);
    EXPECT_EQ(TFourView::LevelToY(PlotDb10, 1.0), g.top);
    EXPECT_EQ(TFourView::LevelToY(PlotDb10, 0.1), g.top + g.Height() / 5); // -20 dB: two divisions
    EXPECT_EQ(TFourView::LevelToY(PlotDb1, 0.0), g.bottom) << "no finite logarithm";
    // This level is -6000 dB, far below the grid, and has to stop at the bottom line instead of
    // running off the page.
    EXPECT_EQ(TFourView::LevelToY(PlotDb5, 1e-300), g.bottom);
}

// The left button sets marker 1 and the right button marker 2. The window is sized so that a click
// at pixel 400, 300 lands on page point 4000, 3000.
TEST_F(PulseView, MarkersFollowClicksInsideTheGrid)
{
    Compute();
    PulseBlock->ViewKind = PulseSpectrumKind;
    TFourView view;
    view.resize(1050, 800);
    view.EvMouseDown(Qt::RightButton, 5, 5); // outside the grid
    EXPECT_EQ(view.MarkersShown, 0);
    EXPECT_TRUE(view.ReadoutLines.empty());
    view.EvMouseDown(Qt::LeftButton, 400, 300);
    EXPECT_EQ(view.MarkersShown, 1);
    EXPECT_EQ(view.Marker[1].x, 4000);
    EXPECT_EQ(view.Marker[1].y, 3000);
    ASSERT_EQ(view.ReadoutLines.size(), 8u);
    EXPECT_EQ(view.ReadoutLines[2].rfind("Mkr1 Freq=", 0), 0u);
    EXPECT_TRUE(view.ReadoutLines[4].empty()) << "marker 2 not placed";
    view.EvMouseDown(Qt::LeftButton, 500, 300);
    EXPECT_EQ(view.Marker[1].x, 5000);
    // With both markers placed, the lines from index 6 on can give the difference; the paint at
    // the end then draws the view with two markers.
    view.EvMouseDown(Qt::RightButton, 600, 400);
    EXPECT_EQ(view.ReadoutLines[6].rfind("Delta Freq=", 0), 0u);
    Paint(view);
}

// The two global pointers say which windows are open. Asking for an open kind returns the same
// widget, an unknown kind gives null, and closing one window clears its own pointer and marks the
// run invalid while the other window stays.
TEST_F(PulseView, OneWindowPerKindAndClosingInvalidates)
{
    Compute();
    QMdiArea area;
    QWidget* train = OpenOrRepaintPulseView(PulseTrainKind, area);
    QWidget* spectrum = OpenOrRepaintPulseView(PulseSpectrumKind, area);
    ASSERT_NE(train, nullptr);
    ASSERT_NE(spectrum, nullptr);
    EXPECT_EQ(PulseTrainView, train);
    EXPECT_EQ(PulseSpectrumView, spectrum);
    EXPECT_EQ(OpenOrRepaintPulseView(PulseTrainKind, area), train);
    EXPECT_EQ(area.subWindowList().size(), 2);
    EXPECT_EQ(OpenOrRepaintPulseView(5, area), nullptr);

    spectrum->close();
    EXPECT_EQ(PulseSpectrumView, nullptr);
    EXPECT_EQ(PulseTrainView, train);
    EXPECT_EQ(PulseBlock->PulseValid, 0);
    area.closeAllSubWindows();
    EXPECT_EQ(PulseTrainView, nullptr);
}

// Needs a machine without a default printer, since that is what sends the output to a file in the
// work folder; otherwise the test is skipped.
TEST_F(PulseView, PrintingWithoutAPrinterWritesALandscapePdf)
{
    if (HasDefaultPrinter())
        GTEST_SKIP() << "a default printer is installed";
    Compute();
    QMdiArea area;
    QWidget* view = OpenOrRepaintPulseView(PulseTrainKind, area);
    // Answers the print dialog with OK as soon as it appears, so the test does not wait for a
    // user.
    ui.OnDialog("PrintDialog1", [](QDialog&) { return IdOk; });
    PrintPulseView(view->parentWidget()); // through the MDI frame
    // Printing must leave the view in screen mode, or its next repaint would take the path meant
    // for other output.
    EXPECT_EQ(static_cast<TFourView*>(view)->ScreenDrawing, 1);
    const std::filesystem::path pdf = WorkFile("corvane-print-1.pdf");
    EXPECT_TRUE(std::filesystem::exists(pdf));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_NE(ui.LastMessage().find(pdf.filename().string()), std::string::npos);
    area.closeAllSubWindows();
}

} // namespace
} // namespace corvane
