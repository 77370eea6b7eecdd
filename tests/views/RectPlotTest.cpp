#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "views/PlotMapping.h"
#include "views/PlotMath.h"
#include "views/RectPlot.h"

namespace corvane {
namespace {

using testing::DesignStateTest;
namespace G = TraceGridCode;
namespace D = TraceDomainCode;

constexpr PageBox Grid = GridBoxLayout;

class RectPlot : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        PlotScales() = RectPlotScales{};
        PlotBackColor = 0x00FFFFFF;
        testing::SetDisplayUnits({"MHz", "nSec"});
        CircuitBlock->Form = CircuitForm::TwoPort;
        for (int t = 1; t <= 30; ++t)
            Define(t, 1, 1, G::InActive, D::Db);
    }
    static void Define(int t, int firstPort, int secondPort, int grid, int domain)
    {
        TraceRecord& trace = AnaBlock->Trace[t];
        trace.FirstPort = firstPort;
        trace.SecondPort = secondPort;
        trace.TraceGrid = grid;
        trace.TraceDomain = domain;
        trace.Color = 0x0000FF;
    }
    // n points from `start`, `step` apart, as the sweep lays them out.
    static void Sweep(int n, double start, double step)
    {
        AnaBlock->PointCount = n;
        AnaBlock->StartFreq = start;
        AnaBlock->StopFreq = start + (n - 1) * step;
        AnaBlock->StepFreq = step;
        for (int i = 1; i <= n; ++i)
            AnaBlock->Point[i].Frequency = start + (i - 1) * step;
    }
    static void Fill(int t, const std::function<double(int)>& value)
    {
        for (int i = 1; i <= AnaBlock->PointCount; ++i)
            AnaBlock->Trace[t].Values[i] = value(i);
    }

    // Draws with a canvas on a scratch image mapped as a 1050 x 800 window, keeping
    // every text drawn.
    template <typename Draw>
    std::vector<DrawnText> Paint(Draw draw)
    {
        QImage image(1050, 800, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        SetPlotMapping(painter, {0, 0, 1050, 800});
        std::vector<DrawnText> texts;
        PlotCanvas canvas(painter, true);
        canvas.TextLog = &texts;
        draw(canvas);
        canvas.FinishLegend();
        lastScaleA_ = canvas.ScaleA;
        lastScaleB_ = canvas.ScaleB;
        return texts;
    }
    static std::vector<std::string> Lines(const std::vector<DrawnText>& texts)
    {
        std::vector<std::string> lines;
        for (const DrawnText& t : texts)
            lines.push_back(t.text);
        return lines;
    }

    double lastScaleA_ = 0;
    double lastScaleB_ = 0;
};

// ---- Positions on the grid ----------------------------------------------------------

// The grid is 7375 units high, so one dB at 5 dB per division (50 dB over the grid)
// is 147.5 units; positions are cut to whole units.
TEST_F(RectPlot, DecibelValuesLieBelowTheReferenceByTheirDistance)
{
    struct Case {
        double value, reference, perDiv;
        int below;
    };
    const Case cases[] = {
        {-20, 0, 5, 2950}, {5, 0, 5, 737}, {-5, 0, 5, 737}, {0, 0, 5, 0}, {-3, -3, 10, 0}, {-80, 0, 5, 7375}};
    for (const Case& c : cases)
        EXPECT_EQ(DecibelY(Grid, c.value, c.reference, c.perDiv) - Grid.top, c.below) << c.value;
}

TEST_F(RectPlot, FrequencyXSpreadsTheSweepOverTheGridWidth)
{
    EXPECT_EQ(FrequencyX(Grid, 1e9, 1e9, 2e9), 125);
    EXPECT_EQ(FrequencyX(Grid, 1.5e9, 1e9, 2e9), 125 + 3962);
    EXPECT_EQ(FrequencyX(Grid, 2e9, 1e9, 2e9), 8050);
    EXPECT_EQ(FrequencyX(Grid, 3e9, 1e9, 2e9), 8050); // kept on the grid
    EXPECT_EQ(FrequencyX(Grid, 1e9, 1e9, 1e9), 125);  // a sweep of one frequency
}

TEST_F(RectPlot, DbTraceDrawsTheReturnLossAgainstZeroAtFiveDbPerDivision)
{
    Sweep(3, 1e9, 1e6);
    Define(2, 1, 1, G::ReturnLoss, D::Db);
    Define(3, 2, 2, G::ReturnLoss, D::Db);
    Fill(2, [](int i) { return -5.0 * i * 2; }); // -10, -20, -30
    Fill(3, [](int) { return -20.0; });
    AnaBlock->GridRef[0] = 0;
    AnaBlock->GridPerDiv[0] = 0; // 0 stands for 5 dB per division on both traces
    Paint([](PlotCanvas& c) {
        DrawDbTrace(c, 2, 0);
        DrawDbTrace(c, 3, 0);
    });
    EXPECT_EQ(AnaBlock->Trace[2].ScreenPoints[2].y, 100 + 2950);
    EXPECT_EQ(AnaBlock->Trace[3].ScreenPoints[1].y, 100 + 2950);
    EXPECT_EQ(AnaBlock->Trace[2].ScreenPoints[1].x, 125);
    EXPECT_EQ(AnaBlock->Trace[2].ScreenPoints[3].x, 8050);
    EXPECT_EQ(lastScaleA_, 5);
}

// ---- Legends ------------------------------------------------------------------------

TEST_F(RectPlot, ReturnLossLegendHoldsScaleReferenceAttenuationAndBandwidthInTraceOrder)
{
    Sweep(5, 1e9, 1e6);
    Define(2, 1, 1, G::ReturnLoss, D::Db);
    Define(3, 2, 2, G::ReturnLoss, D::Db);
    Define(4, 2, 1, G::Attenuation, D::Db);
    Fill(2, [](int) { return -20.0; });
    Fill(3, [](int) { return -20.0; });
    const double s21[] = {0, -30, -2, -1.5, -2, -30};
    Fill(4, [&](int i) { return s21[i]; });
    AnaBlock->GridRef[0] = 0;
    AnaBlock->GridRef[1] = -1; // Auto: the trace's maximum
    AnaBlock->BandwidthLevel = 3;
    const auto texts = Paint([](PlotCanvas& c) {
        for (int t : {2, 3, 4})
            DrawDbTrace(c, t, t == 4 ? 10 : 5);
    });
    const std::vector<std::string> expected{"Ret Loss: 5  dB/div", " Ref:(S11) 0     dB", "Atten: 10 dB/div",
                                            " Ref:(S21) -1.5  dB"};
    const std::vector<std::string> lines = Lines(texts);
    ASSERT_EQ(lines.size(), 5u);
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(lines[k], expected[k]);
    // Level -4.5 dB: rising edge between points 1 (-30) and 2 (-2) at 1 + 25.5/28 MHz,
    // falling edge between 4 (-2) and 5 (-30) at 4 + 2.5/28 MHz: 2.1786 MHz apart.
    EXPECT_EQ(lines[4], " 3  dB BW:2.18MHz");
    for (size_t k = 0; k < texts.size(); ++k) {
        EXPECT_EQ(texts[k].x, 8272);
        EXPECT_EQ(texts[k].y, 50 + 180 * static_cast<int>(k));
    }
    EXPECT_DOUBLE_EQ(AnaBlock->PlotReference, -1.5);
}

// A band of 1 GHz reads 1000 MHz, not 1e+03; in Hz the footer keeps every digit.
TEST_F(RectPlot, BandwidthAndFooterKeepTheirDigits)
{
    Sweep(5, 1e9, 1e9);
    Define(4, 2, 1, G::Attenuation, D::Db);
    const double s21[] = {0, -30, -30, 0, -30, -30};
    Fill(4, [&](int i) { return s21[i]; });
    AnaBlock->GridRef[1] = -1;
    AnaBlock->BandwidthLevel = 15; // edges half-way up the skirts, at 2.5 and 3.5 GHz
    EXPECT_EQ(Lines(Paint([](PlotCanvas& c) { DrawDbTrace(c, 4, 10); }))[2], " 15 dB BW:1000MHz");
    DimBlock->FrequencyFactor = 1;
    CopyText(DimBlock->FrequencyUnit, "Hz");
    EXPECT_EQ(Lines(Paint([](PlotCanvas& c) { DrawDbTrace(c, 4, 10); }))[2], " 15 dB BW:1000000000Hz");
    std::vector<std::string> footer;
    for (const DrawnText& t : Paint([](PlotCanvas& c) { DrawFrequencyGrid(c, Grid); }))
        footer.push_back(t.text);
    EXPECT_EQ(footer, (std::vector<std::string>{"Start=1000000000 Hz", "400000000 Hz/div", "Stop=5000000000 Hz"}));
}

TEST_F(RectPlot, UserAttenuationReferenceIsTheTopLineAndTheBandwidthBase)
{
    Sweep(5, 1e9, 1e6);
    Define(4, 2, 1, G::Attenuation, D::Db);
    const double s21[] = {0, -30, -4, -3, -4, -30};
    Fill(4, [&](int i) { return s21[i]; });
    AnaBlock->GridRef[1] = -3;
    AnaBlock->BandwidthLevel = 3; // measured at -6 dB
    const auto texts = Paint([](PlotCanvas& c) { DrawDbTrace(c, 4, 10); });
    EXPECT_EQ(AnaBlock->Trace[4].ScreenPoints[3].y, 100);
    EXPECT_EQ(Lines(texts)[1], " Ref:(S21) -3    dB");
    // Edges at 1 + 24/26 and 4 + 2/26 MHz.
    EXPECT_EQ(Lines(texts)[2], " 3  dB BW:2.15MHz");
}

TEST_F(RectPlot, PadDesignMeasuresFromZeroReferenceAndTraceMaximum)
{
    Sweep(3, 1e9, 1e6);
    SpecBlock->DesignType = 32;
    Define(4, 2, 1, G::Attenuation, D::Db);
    Fill(4, [](int) { return -10.0; });
    AnaBlock->GridRef[1] = -1;
    const auto texts = Paint([](PlotCanvas& c) { DrawDbTrace(c, 4, 10); });
    EXPECT_EQ(AnaBlock->PlotReference, 0);
    EXPECT_EQ(Lines(texts)[1], " Ref:(S21) 0     dB");
    EXPECT_EQ(AnaBlock->Trace[4].ScreenPoints[1].y, 100 + 737);
}

TEST_F(RectPlot, FrequencyGridLinesAndLabels)
{
    Sweep(201, 1.78e9, 1e6);
    const auto texts = Paint([](PlotCanvas& c) { DrawFrequencyGrid(c, Grid); });
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "Start=  1780 MHz");
    EXPECT_EQ((std::pair{texts[0].x, texts[0].y}), (std::pair{90, 7650}));
    EXPECT_EQ(texts[1].text, "    20 MHz/div");
    EXPECT_EQ(texts[1].x, 4012);
    EXPECT_EQ(texts[2].text, "Stop=  1980 MHz");
    EXPECT_EQ(texts[2].x, 8085);
}

// In a narrow plot window the three footer texts are set smaller, each in its third,
// rather than run into each other or past the window; where even the readable size is
// too wide for its third, a text is left out, never shown cut.
TEST_F(RectPlot, FooterFitsANarrowWindow)
{
    Sweep(201, 1.78e9, 1e6);
    const std::vector<std::string> whole{"Start=  1780 MHz", "    20 MHz/div", "Stop=  1980 MHz"};
    for (const QSize window : {QSize(1050, 800), QSize(300, 700), QSize(180, 300)}) {
        QImage image(window, QImage::Format_RGB32);
        QPainter painter(&image);
        SetPlotMapping(painter, {0, 0, window.width(), window.height()});
        std::vector<DrawnText> texts;
        PlotCanvas canvas(painter, true);
        canvas.TextLog = &texts;
        DrawFrequencyGrid(canvas, Grid);
        painter.end();
        if (window.width() >= 300) {
            ASSERT_EQ(texts.size(), 3u);
        }
        for (size_t k = 0; k < texts.size(); ++k) {
            EXPECT_NE(std::find(whole.begin(), whole.end(), texts[k].text), whole.end()) << texts[k].text;
            EXPECT_GE(texts[k].box.left(), 0) << window.width();
            EXPECT_LE(texts[k].box.right(), window.width()) << window.width();
            if (k > 0) {
                EXPECT_LE(texts[k - 1].box.right(), texts[k].box.left()) << window.width();
            }
        }
    }
}

// ---- Phase and delay ----------------------------------------------------------------

TEST_F(RectPlot, LinearPhaseChoosesFortyFiveDegreesPerDivision)
{
    Sweep(11, 1e9, 1e6);
    Define(5, 2, 1, G::Phase, D::Ang);
    Fill(5, [](int i) { return -10.0 * i; });
    AnaBlock->MarkerFreq[1] = 1.002e9;
    AnaBlock->MarkerFreq[3] = 1.008e9;
    const auto lines = Lines(Paint([](PlotCanvas& c) { DrawPhaseTrace(c, 5, 0); }));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Pha Lin.45  deg/div");
    // 10 degrees fall per 1 MHz point spacing.
    EXPECT_EQ(lines[1], " S21 Slp:10  dg/MHz");
    EXPECT_EQ(lines[2], " S21 Var:0     dgs");
    for (int i = 1; i <= 11; ++i)
        EXPECT_EQ(AnaBlock->Trace[5].ScreenPoints[i].y, 3787);
}

TEST_F(RectPlot, AutomaticPhaseScaleBringsTheLargestDeviationToFiveDivisions)
{
    Sweep(5, 1e9, 1e6);
    Define(5, 2, 1, G::Phase, D::Ang);
    // Straight line through the ends plus a bump of +20 degrees at point 3.
    const double phase[] = {0, 0, -10, 0, -30, -40};
    Fill(5, [&](int i) { return phase[i]; });
    Paint([](PlotCanvas& c) { DrawPhaseTrace(c, 5, 0); });
    EXPECT_DOUBLE_EQ(PlotScales().phasePerDiv, 4.0);
    EXPECT_EQ(AnaBlock->Trace[5].ScreenPoints[3].y, 3787 - 3687); // top line
    EXPECT_EQ(lastScaleA_, 4.0);
}

TEST_F(RectPlot, MarkerBelowTheSweepIsPulledToItsStart)
{
    Sweep(5, 1e9, 1e6);
    Define(5, 2, 1, G::Phase, D::Ang);
    AnaBlock->MarkerFreq[1] = 0.5e9;
    AnaBlock->MarkerFreq[3] = 9e9;
    Paint([](PlotCanvas& c) { DrawPhaseTrace(c, 5, 0); });
    EXPECT_EQ(AnaBlock->MarkerFreq[1], 1e9);
    EXPECT_EQ(AnaBlock->MarkerFreq[3], 1.004e9);
}

TEST_F(RectPlot, ZeroDelayLiesOnTheBottomLineAtOneSecondPerDivision)
{
    Sweep(4, 1e9, 1e6);
    Define(6, 2, 1, G::Delay, D::Delay);
    Fill(6, [](int) { return 0.0; });
    const auto lines = Lines(Paint([](PlotCanvas& c) { DrawDelayTrace(c, 6, 0); }));
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(AnaBlock->Trace[6].ScreenPoints[i].y, 7475);
    EXPECT_EQ(lastScaleB_, 1.0);
    EXPECT_EQ(lines[0], "Delay 1000000000nSec/div"); // one second in the display unit, every digit
}

TEST_F(RectPlot, AutomaticDelayScaleBringsTheLargestDelayToTheTopLine)
{
    Sweep(5, 1e9, 1e6);
    Define(6, 2, 1, G::Delay, D::Delay);
    const double delay[] = {0, 1e-9, 2e-9, 4e-9, 3e-9, 1e-9};
    Fill(6, [&](int i) { return delay[i]; });
    AnaBlock->MarkerFreq[1] = 1.001e9; // points 2 .. 4: 2 to 4 ns
    AnaBlock->MarkerFreq[3] = 1.003e9;
    const auto lines = Lines(Paint([](PlotCanvas& c) { DrawDelayTrace(c, 6, 0); }));
    // The largest delay is exactly ten divisions; in floating point the product may
    // fall a hair short of 7375 and be cut one unit lower.
    EXPECT_NEAR(AnaBlock->Trace[6].ScreenPoints[3].y, 100, 1);
    EXPECT_NEAR(AnaBlock->Trace[6].ScreenPoints[1].y, 7475 - 1843, 1); // a quarter of 7375, cut
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Delay 0.4 nSec/div");
    EXPECT_EQ(lines[1], " (S21)Ref: 4     nSec");
    EXPECT_EQ(lines[2], " (S21)Var: 2     nSec");
}

// ---- Bandwidth edges ----------------------------------------------------------------

// Pass band of 41 points: -7 dB up to point 10, -2 dB from 11 to 30 with its top of
// 0 dB at point 20, -7 dB from 31.
void PassBand(TraceRecord& trace)
{
    for (int i = 1; i <= 41; ++i)
        trace.Values[i] = (i >= 11 && i <= 30) ? -2.0 : -7.0;
    trace.Values[20] = 0;
}

TEST_F(RectPlot, BandwidthEdgesOfAnEvenSweep)
{
    Sweep(41, 1e9, 1e6);
    TraceRecord& trace = AnaBlock->Trace[4];
    PassBand(trace);
    // Level 3 dB below the top of 0 dB: L = -3 dB, lo = f10 + 0.8 MHz, hi = f30 + 0.2 MHz.
    const double lo = AnaBlock->Point[10].Frequency + 0.8e6;
    const double hi = AnaBlock->Point[30].Frequency + 0.2e6;
    EXPECT_NEAR(FindBandwidthEdges(3, 0, trace), hi - lo, 1e-3);  // reference 0: from the maximum
    EXPECT_NEAR(FindBandwidthEdges(1, -2, trace), hi - lo, 1e-3); // the same level from -2 dB
}

// The sweep step says 1 MHz, but the points come from a file with their own spacing:
// each crossing is interpolated over the spacing of the two points around it.
TEST_F(RectPlot, BandwidthEdgesOfAnUnevenSweepUseEachPointsSpacing)
{
    Sweep(41, 1e9, 1e6);
    for (int i = 11; i <= 41; ++i)
        AnaBlock->Point[i].Frequency += 1.5e6;   // 2.5 MHz from point 10 to 11
    for (int i = 31; i <= 41; ++i)
        AnaBlock->Point[i].Frequency -= 0.5e6;   // 0.5 MHz from point 30 to 31
    TraceRecord& trace = AnaBlock->Trace[4];
    PassBand(trace);
    // By hand: f10 = 1009 MHz, f11 = 1011.5 MHz, f30 = 1030.5, f31 = 1031.
    // lo = 1009 + 0.8 x 2.5 = 1011.0 MHz; hi = 1030.5 + 0.2 x 0.5 = 1030.6 MHz.
    // (The nominal step would give 1009.8 and 1030.7: 20.9 MHz.)
    EXPECT_NEAR(FindBandwidthEdges(3, 0, trace), 19.6e6, 1e-3);
}

TEST_F(RectPlot, BandwidthOfNotchLowPassAndHighPassShapes)
{
    Sweep(5, 1e9, 1e6);
    TraceRecord& trace = AnaBlock->Trace[4];
    const auto set = [&](std::initializer_list<double> v) {
        int i = 1;
        for (double x : v)
            trace.Values[i++] = x;
    };
    set({0, -10, -20, -10, 0}); // notch, level -5 (reference 0 -> max 0)
    EXPECT_NEAR(FindBandwidthEdges(5, 0, trace), (3e6 + 0.5e6) - (0 + 0.5e6), 1e-3);
    set({0, -1, -7, -20, -30}); // low-pass shape: the first falling edge at -3 dB
    EXPECT_NEAR(FindBandwidthEdges(3, 0, trace), 1e9 + 1e6 + 2.0 / 6.0 * 1e6, 1e-3);
    set({-30, -20, -7, -1, 0}); // high-pass shape
    EXPECT_NEAR(FindBandwidthEdges(3, 0, trace), 1e9 + 2e6 + 4.0 / 6.0 * 1e6, 1e-3);
    set({-30, -20, -1, 0, 0}); // level 1 dB above every point: no edge, unmeasured
    EXPECT_EQ(FindBandwidthEdges(1, 2, trace), 0);
}

// ---- Nearest point ------------------------------------------------------------------

TEST_F(RectPlot, NearestPointIndex)
{
    Sweep(5, 1e9, 1e6);
    EXPECT_EQ(NearestPointIndex(1e9), 1);
    EXPECT_EQ(NearestPointIndex(0.5e9), 1);
    EXPECT_EQ(NearestPointIndex(1.0021e9), 3);
    EXPECT_EQ(NearestPointIndex(1.0015e9), 3); // equally far: the later point
    EXPECT_EQ(NearestPointIndex(1.003e9), 4);
    EXPECT_EQ(NearestPointIndex(9e9), 5);
}

} // namespace
} // namespace corvane
