/*
 * Shows a computed pulse analysis in one of two windows, the pulse train over time or the line
 * spectrum over frequency, and prints either. OpenOrRepaintPulseView sets the kind in PulseBlock
 * before it builds a window, whose constructor copies it. Painting goes through PaintPulseView in
 * page units on screen and on paper: frames, grid, traces, settings, markers. Mouse events convert
 * pixels to the same units, place markers and rebuild ReadoutLines, which the next screen paint
 * shows in a side panel. The inverse formulas in ReadoutX and ReadoutLevel must stay in step with
 * the ones that draw.
 */
#include "power/forms/PulseViewWindow.h"

#include <QCloseEvent>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "design/Blocks.h"
#include "design/TextFormat.h"
#include "design/forms/Helpers.h"
#include "platform/MdiChild.h"
#include "platform/Printer.h"
#include "power/forms/PulseAnalysisDialog.h"

namespace corvane {
namespace {

constexpr double Pi = 3.141592654;
constexpr int InitialClientWidth = 530;
constexpr int InitialClientHeight = 405;
// At the least size every setting still stands whole in its panel at the readable size.
constexpr int LeastClientWidth = 470;
constexpr int LeastClientHeight = 300;
constexpr int PrintMargin = 50;
constexpr int TextHeight = 200;

const QColor Red(255, 0, 0);
const QColor Green(0, 128, 0);
const QColor Blue(0, 0, 255);
const QColor Purple(128, 0, 128);

constexpr PageBox G = PulseGridRect;
constexpr int GridW = G.Width();  // 7925
constexpr int GridH = G.Height(); // 7375

// Limits LineCount to the array length, so the loops over the lines stay inside it whatever the
// block holds.
int UsedLines() { return std::clamp(PulseBlock->LineCount, 0, PulseArraySize); }

double Span()
{
    // One line or none gives 0, so code that divides by the span has to test it first.
    const int lines = UsedLines();
    return lines > 0 ? PulseBlock->LineFreq[lines - 1] - PulseBlock->LineFreq[0] : 0.0;
}

// Truncation towards zero of a coordinate known to lie within the page or near it.
int Coord(double v) { return static_cast<int>(std::clamp(v, -1e6, 1e6)); }

bool InsideGrid(const PulsePoint& p) { return p.x >= G.left && p.x <= G.right && p.y >= G.top && p.y <= G.bottom; }

// Logical page onto the rectangle: window 10500 x 8000, viewport from (0, top) with the
// extent (right, bottom).
void SetPulseMapping(QPainter& canvas, const DeviceRect& rect)
{
    canvas.setWindow(0, 0, PlotPageWidth, PlotPageHeight);
    canvas.setViewport(0, rect.top, rect.right, rect.bottom);
}

// dB per division of a plot mode; anything but 1 and 5 dB counts as 10 dB.
double DbPerDivision(int mode) { return mode == PlotDb1 ? 1.0 : mode == PlotDb5 ? 5.0 : 10.0; }

std::string FrequencyUnit() { return UnitText(DimBlock->FrequencyUnit); }
std::string TimeUnit() { return UnitText(DimBlock->TimeUnit); }

QIcon KindIcon(int kind)
{
    QPixmap picture(32, 32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(1, 1, 29, 29);
    if (kind == PulseTrainKind) {
        p.setPen(QPen(Qt::red, 2));
        const QPoint train[] = {{3, 26}, {7, 26}, {7, 8}, {13, 8}, {13, 26}, {18, 26}, {18, 8}, {24, 8}, {24, 26}, {29, 26}};
        p.drawPolyline(train, 10);
    } else {
        p.setPen(QPen(QColor(0, 128, 0), 2));
        for (int x = 4; x <= 28; x += 3) {
            // The bars fall off on both sides of x = 16: 20 high there and 20 - 18 = 2 at x = 4
            // and x = 28.
            const int height = std::max(1, 20 - std::abs(x - 16) * 3 / 2);
            p.drawLine(x, 27, x, 27 - height);
        }
    }
    return QIcon(picture);
}

// A line of a side panel from its left edge, set smaller where the panel is narrow and
// left out where its line (the panels' lines stand 250 page units apart) is too low for
// readable text: never past the panel's edge nor onto the next line's letters (its box
// may take the 25 units of leading above them).
void PanelText(PlotCanvas& canvas, const PageBox& panel, int y, std::string_view text)
{
    constexpr int linePitch = 250;
    constexpr int leading = 25;
    const PageBox line{panel.left, y, panel.right, std::min(y + linePitch + leading, panel.bottom)};
    canvas.SpanText(panel.left + 25, panel.right - 25, y, text, TextAlign::Left, TextSide::Below, &line);
}

} // namespace

// The kind is read from the block once, when the window is made, so it must be set there first;
// any value other than the train kind gives a spectrum window.
TFourView::TFourView(QWidget* owner)
    : QWidget(owner), ViewKind(PulseBlock->ViewKind == PulseTrainKind ? PulseTrainKind : PulseSpectrumKind)
{
    setObjectName(ViewKind == PulseTrainKind ? "PulseTrain" : "PulseSpectrum");
    setWindowTitle(ViewKind == PulseTrainKind ? QStringLiteral("Pulse Train") : QStringLiteral("Pulse Spectrum"));
    setWindowIcon(KindIcon(ViewKind));
    resize(InitialClientWidth, InitialClientHeight);
    // Qt then does not clear the widget before a paint, so paintEvent has to cover the whole area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

TFourView::~TFourView() { ForgetWindowPointer(); }

QSize TFourView::sizeHint() const { return {InitialClientWidth, InitialClientHeight}; }

QSize TFourView::minimumSizeHint() const { return {LeastClientWidth, LeastClientHeight}; }

void TFourView::ForgetWindowPointer()
{
    // Both pointers are compared with this window, so closing one view leaves the other's pointer
    // intact. It runs from closeEvent and again from the destructor, which covers a window
    // destroyed without closing.
    for (QWidget** pointer : {&PulseTrainView, &PulseSpectrumView})
        if (*pointer == this)
            *pointer = nullptr;
}

int TFourView::Mode() const
{
    return ViewKind == PulseTrainKind ? PulseBlock->TimePlotMode : PulseBlock->FreqPlotMode;
}

// Maps a level to a page row, with 1.0 at the grid's top edge. Linear 0.5 lies floor(3687.5) =
// 3687 units above the bottom. At 10 dB per division 0.1 is -20 dB, and 20 * 0.01 = 0.2 of the
// height puts it two divisions below the top. In the dB modes zero and negative levels stay on the
// bottom edge.
int TFourView::LevelToY(int mode, double v)
{
    double y = G.bottom;
    if (mode == PlotLinear) {
        y = G.bottom - std::floor(GridH * v);
    } else if (v > 0) {
        const double d = 0.1 / DbPerDivision(mode);
        y = G.top + std::floor(std::fabs(d * 20 * std::log10(v) * GridH));
    }
    // The negated test catches NaN along with rows above the grid: NaN goes to the bottom and an
    // overshoot to the top edge, so curves stay within the grid.
    if (!(y >= G.top)) // NaN too
        y = std::isnan(y) ? G.bottom : G.top;
    return Coord(std::min<double>(y, G.bottom));
}

void TFourView::DrawFrames(PlotCanvas& canvas)
{
    for (const PageBox& box : {PulsePlotBox, PulseLegendPanel, PulseRatioPanel, PulseParameterPanel,
                               PulseReadoutPanel, PulseAxisStrip, PulseLogoBox}) {
        if (ScreenDrawing == 1) {
            Draw3DBox(canvas.Painter(), box.left, box.top, box.right, box.bottom);
        } else {
            canvas.SetPen(canvas.Ink());
            canvas.Rectangle(box);
        }
    }
}

void TFourView::PaintPulseView(QPainter& painter, const DeviceRect& rect)
{
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    SetPulseMapping(painter, rect);
    PlotCanvas canvas(painter, ScreenDrawing == 1);
    canvas.TextLog = TextLog;
    canvas.SetTextHeight(TextHeight);
    DrawFrames(canvas);
    // Tested before anything that reads results, since the settings text divides by the run's
    // Period. This early way out has to draw the logo and restore the painter itself.
    if (!PulseRunOnRecord(*PulseBlock)) {
        // No traces of a circuit that is gone: the page says so until the next run.
        canvas.SetPen(canvas.Ink());
        canvas.SpanText(G.left, G.right, (G.top + G.bottom) / 2, PulseNotValidText, TextAlign::Centre, TextSide::Below,
                        &PulsePlotBox);
        DrawMakerLogo(painter, 9150, 7300, 1800);
        painter.restore();
        return;
    }
    DrawPulseGrid(canvas);
    DrawPulseTraces(canvas);
    DrawMakerLogo(painter, 9150, 7300, 1800);
    // The readout belongs to the mouse and is left off paper, while placed markers are printed as
    // part of the traces.
    if (ScreenDrawing == 1)
        DrawReadout(canvas);
    painter.restore();
}

void TFourView::DrawPulseGrid(PlotCanvas& canvas)
{
    canvas.SetPen(canvas.Ink());
    canvas.MoveTo(G.left, G.bottom);
    canvas.LineTo(G.left, G.top);
    canvas.LineTo(G.right, G.top);
    canvas.LineTo(G.right, G.bottom);
    canvas.LineTo(G.left, G.bottom);
    // Steps of 792 and 737 units give nine inner lines each way; the rounding leaves the last
    // division 5 units larger.
    const int dx = GridW / 10;
    const int dy = GridH / 10;
    for (int x = G.left + dx; x <= G.right - dx; x += dx)
        canvas.Line(x, G.bottom, x, G.top);
    for (int y = G.top + dy; y <= G.bottom - dy; y += dy)
        canvas.Line(G.left, y, G.right, y);

    const For_Tran& block = *PulseBlock;
    std::string start;
    std::string perDivision;
    std::string stop;
    if (ViewKind == PulseSpectrumKind) {
        const double ff = DimBlock->FrequencyFactor;
        const std::string unit = FrequencyUnit();
        const int lines = UsedLines();
        const double first = block.LineFreq[0];
        // Without lines the last frequency falls back to the first, so the step reads 0 instead of
        // indexing entry -1.
        const double last = lines > 0 ? block.LineFreq[lines - 1] : first;
        start = FormatText("Start=%6s %s", SignificantText(first / ff, 4).c_str(), unit.c_str());
        perDivision = FormatText("%6s %s/div", SignificantText((last - first) / (10 * ff), 4).c_str(), unit.c_str());
        stop = FormatText("Stop=%6s %s", SignificantText(last / ff, 4).c_str(), unit.c_str());
    } else {
        const double tf = DimBlock->TimeFactor;
        const std::string unit = TimeUnit();
        // The time axis covers half a period from one pulse width before zero. With a width of 0.5
        // us and a period of 3.75 us it runs from -0.5 in steps of 0.1875 to 1.375 us.
        start = FormatText("Start=%6s %s", SignificantText(-block.PulseWidth * tf, 4).c_str(), unit.c_str());
        perDivision = FormatText("%6s %s/div", SignificantText(0.05 * block.Period * tf, 4).c_str(), unit.c_str());
        stop = FormatText("Stop=%6s %s", SignificantText((0.5 * block.Period - block.PulseWidth) * tf, 4).c_str(), unit.c_str());
    }
    const PageBox& a = PulseAxisStrip;
    canvas.ThirdsText(a, a.top + 25, 100, a.left + a.Width() / 2, start, perDivision, stop);
}

void TFourView::DrawPulseTraces(PlotCanvas& canvas)
{
    const int mode = Mode();
    if (ViewKind == PulseSpectrumKind)
        DrawSpectrumTraces(canvas, mode);
    else
        DrawTrainTraces(canvas, mode);
    DrawSettings(canvas);
    if (MarkersShown == 1) {
        DrawPulseMarkers(canvas, 1);
        DrawPulseMarkers(canvas, 2);
    }
}

void TFourView::DrawSpectrumTraces(PlotCanvas& canvas, int mode)
{
    const For_Tran& block = *PulseBlock;
    const int lines = UsedLines();
    double peak = 0;
    for (int k = 0; k < lines; ++k)
        peak = std::max(peak, std::abs(block.InSpectrum[k]));
    const double span = Span();
    // xAt divides by the span and the bars by the peak, so all drawing waits for both to be
    // positive. A mode outside the known range draws no curves, yet the legend below is still
    // written.
    const bool drawable = mode >= PlotLinear && mode <= PlotDb10 && peak > 0 && span > 0;
    const auto xAt = [&](int k) { return G.left + GridW * (block.LineFreq[k] - block.LineFreq[0]) / span; };
    const auto bar = [&](int k, double v) {
        const double x = xAt(k);
        // Bars are 10 units wide; those of the first and last line are cut to half at the grid's
        // edges.
        const PageBox box{std::max(Coord(x - 5), G.left), LevelToY(mode, v), std::min(Coord(x + 5), G.right),
                          G.bottom};
        canvas.Rectangle(box);
    };
    if (drawable) {
        canvas.SetPen(Green);
        for (int k = 0; k < lines; ++k)
            bar(k, std::abs(block.InSpectrum[k]) / peak);
        canvas.SetPen(Blue);
        // The response is not normalised; anything but linear, 1 and 5 dB reads as 10 dB.
        const int curveMode = mode == PlotLinear ? PlotLinear : mode;
        canvas.MoveTo(G.left, LevelToY(curveMode, std::abs(block.FilterResponse[0])));
        for (int k = 0; k < lines; ++k)
            canvas.LineTo(Coord(xAt(k)), LevelToY(curveMode, std::abs(block.FilterResponse[k])));
        canvas.SetPen(Purple);
        // Dividing by the input peak, not by its own, lets the loss show: where the response is
        // 0.5, a linear filtered bar is half as high as the input bar at the same place.
        for (int k = 0; k < lines; ++k)
            bar(k, std::abs(block.FilterResponse[k] * block.InSpectrum[k]) / peak);
    }
    const int top = PulseLegendPanel.top;
    canvas.SetPen(Green);
    PanelText(canvas, PulseLegendPanel, top, "Pulse Spectra");
    canvas.SetPen(Blue);
    PanelText(canvas, PulseLegendPanel, top + 250, "Filter Reponse");
    canvas.SetPen(Purple);
    PanelText(canvas, PulseLegendPanel, top + 500, "Filtered Spectra");
    DrawGridLabels(canvas, mode, peak);
}

void TFourView::DrawTrainTraces(PlotCanvas& canvas, int mode)
{
    const For_Tran& block = *PulseBlock;
    if (mode >= PlotLinear && mode <= PlotDb10) {
        const auto trace = [&](const double* train, const QColor& color) {
            canvas.SetPen(color);
            canvas.MoveTo(G.left, G.bottom);
            // Latest sample at the left edge, sample 0 at the right.
            for (int i = 0; i < PulseTrainSamples; ++i) {
                const int j = PulseTrainSamples - 1 - i;
                const int x = Coord(G.left + double(GridW) * i / (PulseTrainSamples - 1));
                canvas.LineTo(x, LevelToY(mode, train[j]));
            }
        };
        trace(block.InTrain, Red);
        trace(block.OutTrain, Blue);
    }
    const int top = PulseLegendPanel.top;
    canvas.SetPen(Red);
    PanelText(canvas, PulseLegendPanel, top + 50, "Unfiltered Pulses");
    canvas.SetPen(Blue);
    PanelText(canvas, PulseLegendPanel, top + 300, "Filtered Pulses");
    // Train samples are drawn as they are, without scaling to a peak, so the grid's top stands for
    // 1.0.
    DrawGridLabels(canvas, mode, 1.0);
}

// The top value matters in linear mode alone, where a peak of 2.5 gives 0.25 per division. In the
// dB modes the top edge is level 1.0, which is 0 dB.
void TFourView::DrawGridLabels(PlotCanvas& canvas, int mode, double top)
{
    const int y = PulseLegendPanel.top;
    canvas.SetPen(canvas.Ink());
    switch (mode) {
    case PlotLinear:
        PanelText(canvas, PulseLegendPanel, y + 750, FormatText("Grid Top:  %6.4g lin", top));
        PanelText(canvas, PulseLegendPanel, y + 1000, FormatText("Grid Scale:%6.4g /div", 0.1 * top));
        break;
    case PlotDb1:
    case PlotDb5:
    case PlotDb10:
        PanelText(canvas, PulseLegendPanel, y + 750, "Grid Top:  0.0 dB");
        PanelText(canvas, PulseLegendPanel, y + 1000, FormatText("Grid Scale: %d dB /div", int(DbPerDivision(mode))));
        break;
    default: break; // "Off" or no choice: no grid scale
    }
}

void TFourView::DrawSettings(PlotCanvas& canvas)
{
    const For_Tran& block = *PulseBlock;
    const double tf = DimBlock->TimeFactor;
    const double ff = DimBlock->FrequencyFactor;
    const std::string time = TimeUnit();
    const std::string freq = FrequencyUnit();
    canvas.SetPen(canvas.Ink());
    PanelText(canvas, PulseRatioPanel, PulseRatioPanel.top,
                FormatText("Signal/Noise Ratio:%4.3g dB", block.SignalNoiseDb));
    const int y = PulseParameterPanel.top;
    // Shown in plain hertz whatever unit is chosen: a period of 3.75e-6 s is about 266700 Hz.
    PanelText(canvas, PulseParameterPanel, y + 25, FormatText("Rep. Rate:%6s Hz", SignificantText(1 / block.Period, 4).c_str()));
    PanelText(canvas, PulseParameterPanel, y + 275, FormatText("Pulse Width:%6s %s", SignificantText(block.PulseWidth * tf, 4).c_str(), time.c_str()));
    PanelText(canvas, PulseParameterPanel, y + 525, FormatText("Pulse Space:%6s %s", SignificantText(block.Spacing * tf, 4).c_str(), time.c_str()));
    PanelText(canvas, PulseParameterPanel, y + 775, FormatText("Number of Pulses:%4d", block.PulseCount));
    PanelText(canvas, PulseParameterPanel, y + 1025, FormatText("Frequency:%6s %s", SignificantText(block.Carrier / ff, 4).c_str(), freq.c_str()));
    // With a NoiseFactor of 1 and a width of 5e-7 s, 4 / (Pi * 5e-7) is about 2.546e6 Hz, then
    // divided by the frequency factor.
    PanelText(canvas, PulseParameterPanel, y + 1275,
                FormatText("Noise BW:%6s %s", SignificantText(4 / (Pi * block.NoiseFactor * block.PulseWidth) / ff, 4).c_str(), freq.c_str()));
}

void TFourView::DrawPulseMarkers(PlotCanvas& canvas, int marker)
{
    // A marker never placed has no position to show.
    if (MarkerPlaced[marker])
        DrawMarkerCross(canvas, Marker[marker].x, Red, Marker[marker].y);
}

void TFourView::DrawMarkerCross(PlotCanvas& canvas, int x, const QColor& color, int y)
{
    // Offsets are page units, so the star of four strokes grows and shrinks with the window. The
    // pen goes back to ink for whatever is drawn next.
    canvas.SetPen(color);
    canvas.Line(x - 50, y, x + 50, y);
    canvas.Line(x, y - 50, x, y + 50);
    canvas.Line(x - 40, y - 40, x + 40, y + 40);
    canvas.Line(x - 40, y + 40, x + 40, y - 40);
    canvas.SetPen(canvas.Ink());
}

void TFourView::DrawReadout(PlotCanvas& canvas)
{
    // Rows come in pairs 250 apart with 600 from pair to pair: cursor, marker 1, marker 2,
    // difference. The order must match the slots ShowPulseReadout fills.
    static constexpr std::array<int, 8> offsets{25, 275, 625, 875, 1225, 1475, 1825, 2075};
    canvas.SetPen(canvas.Ink());
    for (size_t i = 0; i < ReadoutLines.size() && i < offsets.size(); ++i)
        if (!ReadoutLines[i].empty())
            PanelText(canvas, PulseReadoutPanel, PulseReadoutPanel.top + offsets[i], ReadoutLines[i]);
}

// The inverse of the drawing: the middle of the grid reads LineFreq[0] plus half the span, or a
// quarter period less the pulse width.
double TFourView::ReadoutX(int x) const
{
    const For_Tran& block = *PulseBlock;
    const double fraction = double(x - G.left) / GridW;
    if (ViewKind == PulseSpectrumKind)
        return (fraction * Span() + block.LineFreq[0]) / DimBlock->FrequencyFactor;
    return (fraction * 0.5 * block.Period - block.PulseWidth) * DimBlock->TimeFactor;
}

double TFourView::ReadoutLevel(int y) const
{
    if (Mode() == PlotLinear)
        return double(G.bottom - y) / GridH;
    // Rows below the top give negative dB: 1475 units down at 10 dB per division is 100 * -1475 /
    // 7375 = -20.
    return 10 * DbPerDivision(Mode()) * (G.top - y) / GridH;
}

void TFourView::ShowPulseReadout()
{
    const bool spectrum = ViewKind == PulseSpectrumKind;
    const std::string xUnit = spectrum ? FrequencyUnit() : TimeUnit();
    const char* yUnit = Mode() == PlotLinear ? "Lin" : "dB";
    const char* axis = spectrum ? "Freq" : "Time";
    const auto line = [](const std::string& format, double value, const std::string& unit) {
        return FormatText(format.c_str(), value, unit.c_str());
    };
    // All eight slots start empty and DrawReadout skips the empty ones, so a marker not yet placed
    // leaves its rows blank.
    ReadoutLines.assign(8, std::string());
    ReadoutLines[0] = line(spectrum ? "Freq. =%6.4g %s" : "Time =%6.4g %s", ReadoutX(Cursor.x), xUnit);
    ReadoutLines[1] = line("Level =%6.4g %s", ReadoutLevel(Cursor.y), yUnit);
    for (int n = 1; n <= 2; ++n) {
        if (!MarkerPlaced[n])
            continue;
        const std::string name = "Mkr" + std::to_string(n);
        ReadoutLines[2 + 2 * (n - 1)] = line(name + " " + axis + "=%6.4g %s", ReadoutX(Marker[n].x), xUnit);
        ReadoutLines[3 + 2 * (n - 1)] = line(name + " Y=%6.4g %s", ReadoutLevel(Marker[n].y), yUnit);
    }
    if (MarkerPlaced[1] && MarkerPlaced[2]) {
        // Marker 2 minus marker 1, so this is negative when marker 2 lies to the left of marker 1.
        ReadoutLines[6] = line(std::string("Delta ") + axis + "=%6.4g %s",
                               ReadoutX(Marker[2].x) - ReadoutX(Marker[1].x), xUnit);
        ReadoutLines[7] = line("Delta Y=%6.4g %s", ReadoutLevel(Marker[2].y) - ReadoutLevel(Marker[1].y), yUnit);
    }
}

void TFourView::TakeCursor(int x, int y)
{
    ClientRect = {0, 0, width(), height()};
    if (ClientRect.right <= 0 || ClientRect.bottom <= 0)
        return;
    // Undoes the screen mapping: in a client 500 pixels wide one pixel is 21 page units, so x =
    // 100 becomes 2100.
    Cursor.x = static_cast<int32_t>(double(PlotPageWidth) / ClientRect.right * x);
    Cursor.y = static_cast<int32_t>(double(PlotPageHeight) / ClientRect.bottom * y);
}

void TFourView::EvMouseDown(Qt::MouseButton button, int x, int y)
{
    TakeCursor(x, y);
    if (!InsideGrid(Cursor) || (button != Qt::LeftButton && button != Qt::RightButton))
        return;
    const int n = button == Qt::LeftButton ? 1 : 2;
    Marker[n] = Cursor;
    MarkerPlaced[n] = true;
    MarkersShown = 1;
    ShowPulseReadout();
    update();
}

void TFourView::EvMouseMove(int x, int y)
{
    TakeCursor(x, y);
    if (!InsideGrid(Cursor))
        return;
    ShowPulseReadout();
    update();
}

void TFourView::PrintPlot()
{
    {
        // The inner block destroys the job before the repaint is requested. ScreenDrawing is 0
        // just for the paint between, which turns off the 3-D boxes and the readout.
        PrintJob job(PageOrientation::Landscape, windowTitle().toStdString());
        if (job.IsActive()) {
            ScreenDrawing = 0;
            QPainter& painter = job.Painter();
            const QRect page = painter.viewport();
            PaintPulseView(painter,
                           {PrintMargin, PrintMargin, page.width() - PrintMargin, page.height() - PrintMargin});
            ScreenDrawing = 1;
        }
    }
    update();
}

void TFourView::paintEvent(QPaintEvent*)
{
    ClientRect = {0, 0, width(), height()};
    QPainter painter(this);
    if (ScreenDrawing == 1) {
        // The hatch lies over the form's background: an opaque widget paints that too.
        painter.fillRect(rect(), palette().window());
        PaintHatchedBackground(painter, ClientRect.left, ClientRect.top, ClientRect.right, ClientRect.bottom);
    }
    PaintPulseView(painter, ClientRect);
}

void TFourView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The texts were made for a pointer position at the old size; they stay away until the next
    // mouse move or click in the grid. Markers keep their place because they are stored in page
    // units.
    ReadoutLines.clear();
    update();
}

void TFourView::closeEvent(QCloseEvent* event)
{
    setAttribute(Qt::WA_DeleteOnClose);
    ForgetWindowPointer();
    // Closing either view ends the validity, so the next Calc runs the computation again rather
    // than accepting the stored run.
    if (PulseBlock != nullptr)
        PulseBlock->PulseValid = 0;
    event->accept();
}

void TFourView::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    EvMouseDown(event->button(), at.x(), at.y());
}

void TFourView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    EvMouseMove(at.x(), at.y());
}

QWidget* OpenOrRepaintPulseView(int viewKind, QMdiArea& area)
{
    QWidget** pointer = viewKind == PulseTrainKind      ? &PulseTrainView
                        : viewKind == PulseSpectrumKind ? &PulseSpectrumView
                                                        : nullptr;
    if (pointer == nullptr)
        return nullptr;
    if (*pointer != nullptr) {
        (*pointer)->update();
        return *pointer;
    }
    // Has to precede the construction, because the TFourView constructor reads its kind from here.
    PulseBlock->ViewKind = viewKind;
    auto* view = new TFourView();
    *pointer = view;
    ShowMdiChild(area, view);
    return view;
}

void PrintPulseView(QWidget* window)
{
    // The caller may pass the MDI frame or the view itself. qobject_cast yields null for anything
    // else, null included, and then nothing is printed.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window))
        window = frame->widget();
    if (auto* view = qobject_cast<TFourView*>(window))
        view->PrintPlot();
}

} // namespace corvane
