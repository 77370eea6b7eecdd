#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "design/Blocks.h"
#include "power/PowerEngine.h"
#include "power/forms/PowerPlotWindow.h"
#include "support/DesignState.h"
#include "support/PaintedText.h"

namespace corvane {
namespace {

class PowerPlotWindow : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        DimBlock->ImpedanceFactor = 1;
        DimBlock->FrequencyFactor = 1e6;
        std::strcpy(DimBlock->FrequencyUnit, "MHz");
        CIRCUIT& c = *CircuitBlock;
        c.Form = CircuitForm::TwoPort;
        c.PortCount = 2;
        c.Termination[1] = c.Termination[2] = 50.0;
        c.RefFrequency = 1e9;
        BranchRecord& r = c.Branch[++c.BranchCount];
        r = BranchRecord{};
        r.Kind = BranchKind::C;
        r.Value1 = 3e-12;
        AnaBlock->CapQ = AnaBlock->IndQ = AnaBlock->TLineQ = 50;
        PWRDAT& p = *PowerBlock;
        p.InputPower = 10;
        p.SpinSide = 'N';
        p.SourceImpedance = p.LoadImpedance = 50.0;
        p.MaxVoltageBranch = p.MaxCurrentBranch = p.MaxPowerBranch = 1;
        p.StartFreq = 0.5e9;
        p.StopFreq = 1.5e9;
        p.StepFreq = 0.1e9;
        p.PointCount = 11;
        p.PowerValid = 1;
    }
    static int Count(const QImage& image, QRgb colour)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == colour;
        return n;
    }
};

// Paper painting recomputes the spectra and draws the three traces in their colours.
TEST_F(PowerPlotWindow, PaperPaintingDrawsThreeTraces)
{
    QImage image(1050, 800, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter canvas(&image);
        PaintPowerPlot(canvas, image.rect(), false);
    }
    EXPECT_GT(PowerBlock->PowerSpectrum[11], 0);
    EXPECT_DOUBLE_EQ(PowerBlock->FreqAxis[11], 1.5e9);
    EXPECT_GT(Count(image, qRgb(0, 128, 0)), 50);
    EXPECT_GT(Count(image, qRgb(0, 0, 255)), 50);
    EXPECT_GT(Count(image, qRgb(255, 0, 0)), 50);
}

// On the screen, at display scales 1 and 1.5, each trace is drawn in its own colour at
// full strength: across the plot area nearly every device column holds a pixel of
// exactly green, blue or red (the legends lie outside the plot area).
TEST_F(PowerPlotWindow, ScreenTracesAreDrawnInTheirColoursAtFullStrength)
{
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        const QSize client(530, 405);
        QImage image(client * scale, QImage::Format_RGB32);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::white);
        {
            QPainter canvas(&image);
            PaintPowerPlot(canvas, QRect(QPoint(0, 0), client), true);
        }
        // The plot area (125, 100) - (8050, 7475) of the 10500 x 8000 page, a pixel inside.
        const int left = static_cast<int>(std::ceil(125.0 * image.width() / 10500)) + 1;
        const int right = static_cast<int>(8050.0 * image.width() / 10500) - 1;
        const int top = static_cast<int>(100.0 * image.height() / 8000);
        const int bottom = static_cast<int>(std::ceil(7475.0 * image.height() / 8000));
        for (const QRgb colour : {qRgb(0, 128, 0), qRgb(0, 0, 255), qRgb(255, 0, 0)}) {
            SCOPED_TRACE(QColor(colour).name().toStdString());
            int columns = 0;
            for (int x = left; x <= right; ++x) {
                bool hit = false;
                for (int y = top; y <= bottom && !hit; ++y)
                    hit = image.pixel(x, y) == colour;
                columns += hit;
            }
            EXPECT_GE(columns, 0.8 * (right - left + 1));
        }
    }
}

// One point and a zero peak leave no scale; the page is still drawn.
TEST_F(PowerPlotWindow, SinglePointAndClosingClearsThePointer)
{
    PowerBlock->PointCount = 1;
    CircuitBlock->BranchCount = 0;
    QImage image(525, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter canvas(&image);
        PaintPowerPlot(canvas, image.rect(), false);
    }
    auto* window = new TPwrPlot;
    PowerPlotView = window;
    EXPECT_EQ(window->windowTitle(), "Power Spectrum");
    EXPECT_EQ(window->ScreenDrawing, 1);
    window->close();
    EXPECT_EQ(PowerPlotView, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A network the analysis cannot hold: painting must not open a message box (the
// scripted Ui would record it), draws a note instead of traces, and the analysis stops
// counting as valid, so later paints do not analyse again.
TEST_F(PowerPlotWindow, FailedAnalysisDrawsANoteInsteadOfMessages)
{
    CIRCUIT& c = *CircuitBlock;
    for (int k = 0; k < 12; ++k) {
        BranchRecord& r = c.Branch[++c.BranchCount];
        r = BranchRecord{};
        r.Kind = BranchKind::NetSeparator;
    }
    const auto paint = [] {
        QImage image(1050, 800, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter canvas(&image);
        PaintPowerPlot(canvas, image.rect(), false);
        canvas.end();
        return image;
    };
    PowerBlock->PowerSpectrum[1] = 123.0;
    paint();
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(PowerBlock->PowerValid, 0);
    EXPECT_EQ(PowerBlock->PowerSpectrum[1], 123.0) << "nothing filed";
    CircuitBlock->BranchCount = 1; // analysable again, but the note stands until a new run
    paint();
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(PowerBlock->PowerSpectrum[1], 123.0) << "nothing analysed";
}

// The legend lines ("Scale W/div:0.1789", "Peak  (MHz):1904") are set small enough to
// end inside the side column, whatever the window's shape.
TEST_F(PowerPlotWindow, LegendsEndInsideTheSideColumn)
{
    for (const QSize size : {QSize(530, 405), QSize(400, 800)}) {
        SCOPED_TRACE(size.width());
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter canvas(&image);
            PaintPowerPlot(canvas, image.rect(), false);
        }
        const int columnLeft = 8250 * size.width() / 10500;
        const int columnRight = 10450 * size.width() / 10500;
        int inside = 0;
        int beyond = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = columnLeft; x < size.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                const bool coloured =
                    std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 90;
                (x < columnRight - 1 ? inside : beyond) += coloured;
            }
        EXPECT_GT(inside, 200);
        EXPECT_EQ(beyond, 0);
    }
}

// In hertz the axis and the legends read in fixed notation, as every readout does: a
// 1.5 GHz stop is "1500000000 Hz", not "1.5e+09 Hz"; each line still ends inside the
// window at scales 1 and 1.5.
TEST_F(PowerPlotWindow, FrequenciesInHertzReadFixed)
{
    DimBlock->FrequencyFactor = 1;
    std::strcpy(DimBlock->FrequencyUnit, "Hz");
    PowerBlock->MaxVoltageFreq = PowerBlock->MaxCurrentFreq = PowerBlock->MaxPowerFreq = 1.2e9;
    const QRegularExpression exponent(QStringLiteral("\\d[eE][+-]?\\d"));
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        const QSize client(530, 405);
        testing::PaintedTextDevice device(client, scale);
        {
            QPainter canvas(&device);
            PaintPowerPlot(canvas, QRect(QPoint(0, 0), client), true);
        }
        QStringList texts;
        for (const testing::PaintedString& s : device.Strings()) {
            texts << s.text.trimmed();
            EXPECT_FALSE(exponent.match(s.text).hasMatch()) << s.text.toStdString();
            EXPECT_LE(s.baseline.x() + s.width, client.width() + 0.5) << s.text.toStdString();
        }
        for (const char* expected :
             {"Start=500000000 Hz", "100000000 Hz/div", "Stop=1500000000 Hz", "Peak  (Hz):1200000000"})
            EXPECT_TRUE(texts.contains(QString::fromLatin1(expected))) << expected << " in "
                                                                        << texts.join(" | ").toStdString();
    }
}

// The axis line's three readouts never run into each other, however many digits the
// band has in hertz: a 12.34 to 18 GHz sweep at the smallest window and at a tall one.
TEST_F(PowerPlotWindow, AxisReadoutsStayApartInHertz)
{
    DimBlock->FrequencyFactor = 1;
    std::strcpy(DimBlock->FrequencyUnit, "Hz");
    PowerBlock->StartFreq = 12.34e9;
    PowerBlock->StopFreq = 18e9;
    PowerBlock->StepFreq = 0.566e9;
    for (const QSize client : {QSize(400, 300), QSize(530, 405), QSize(400, 800)}) {
        SCOPED_TRACE(client.width() * 10000 + client.height());
        testing::PaintedTextDevice device(client, 1.0);
        {
            QPainter canvas(&device);
            PaintPowerPlot(canvas, QRect(QPoint(0, 0), client), true);
        }
        std::vector<testing::PaintedString> axis;
        for (const testing::PaintedString& s : device.Strings())
            if (s.text.contains(QStringLiteral(" Hz")))
                axis.push_back(s);
        ASSERT_EQ(axis.size(), 3u);
        std::sort(axis.begin(), axis.end(), [](const auto& a, const auto& b) { return a.baseline.x() < b.baseline.x(); });
        EXPECT_GE(axis[0].baseline.x(), 0.0);
        for (size_t i = 0; i + 1 < axis.size(); ++i)
            EXPECT_LT(axis[i].baseline.x() + axis[i].width, axis[i + 1].baseline.x())
                << axis[i].text.toStdString() << " runs into " << axis[i + 1].text.toStdString();
        EXPECT_LE(axis[2].baseline.x() + axis[2].width, 8100.0 * client.width() / 10500);
    }
}

} // namespace
} // namespace corvane
