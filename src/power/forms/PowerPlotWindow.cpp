/*
 * Paints the power spectrum page and shows it in a window or prints it. Both ways go through
 * PaintPowerPlot, which maps a fixed logical page onto the target, lays the boxes and grid, and
 * then has the spectra computed before it draws them. Settings and results pass through the shared
 * PowerBlock, with display units from DimBlock. A failed computation clears PowerValid there,
 * which makes later paints stop at a note until an analysis sets it again. PowerPlotView points at
 * the open window and is cleared when that window closes or is destroyed.
 */
#include "power/forms/PowerPlotWindow.h"

#include <QPainter>
#include <QCloseEvent>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "design/Blocks.h"
#include "design/TextFormat.h"
#include "design/forms/Helpers.h"
#include "circuit/TwoPort.h"
#include "platform/HeldMessages.h"
#include "platform/Printer.h"
#include "platform/Ui.h"
#include "power/PowerEngine.h"

namespace corvane {
namespace {

constexpr int LogicalWidth = 10500;
constexpr int LogicalHeight = 8000;
constexpr int InitialClientWidth = 530;
constexpr int InitialClientHeight = 405;
constexpr int LeastClientWidth = 400;
constexpr int LeastClientHeight = 300;

struct Box {
    int l, t, r, b;
};

constexpr Box PlotBox{75, 50, 8100, 7525};
constexpr Box PlotArea{125, 100, 8050, 7475};
constexpr Box AxisBox{75, 7625, 8100, 7925};
constexpr Box LogoBox{8250, 6800, 10450, 7925};
constexpr Box TitleBoxes[3] = {{8250, 50, 10450, 350}, {8250, 2175, 10450, 2475}, {8250, 4300, 10450, 4600}};
constexpr Box LegendBoxes[3] = {{8250, 425, 10450, 1925}, {8250, 2550, 10450, 4050}, {8250, 4675, 10450, 6175}};

template <typename... Args>
QString Format(const char* format, Args... args)
{
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return QString::fromLatin1(text);
}

// A readout to four significant digits in fixed notation ("%.4g" without its exponent).
std::string Readout(double value)
{
    return SignificantText(value, 4, ReadTextSmallest);
}

enum class Align { Left, Centre, Right };

// Left-aligned text in the side column is set smaller where it would run past the
// column's rim, so no legend is cut at the page's right edge.
void TextAt(QPainter& canvas, int x, int y, const QString& text, Align align = Align::Left)
{
    constexpr int Wide = 20000, High = 1000;
    constexpr int SideColumnRight = LogoBox.r - 25;
    const QFont kept = canvas.font();
    const int room = SideColumnRight - x;
    const int width = canvas.fontMetrics().horizontalAdvance(text);
    if (align == Align::Left && x >= LogoBox.l && room > 0 && width > room) {
        QFont smaller = kept;
        // A legend at x = 8275 has 10425 - 8275 = 2150 units of room; text 2580 wide brings a 275
        // font down to 229. The size is read in pixels, so the caller's font must have been set
        // with setPixelSize: a font sized in points reports -1 here.
        smaller.setPixelSize(std::max(1, kept.pixelSize() * room / width));
        canvas.setFont(smaller);
    }
    switch (align) {
    case Align::Left: canvas.drawText(QRect(x, y, Wide, High), Qt::AlignLeft | Qt::AlignTop, text); break;
    case Align::Centre:
        canvas.drawText(QRect(x - Wide / 2, y, Wide, High), Qt::AlignHCenter | Qt::AlignTop, text);
        break;
    case Align::Right: canvas.drawText(QRect(x - Wide, y, Wide, High), Qt::AlignRight | Qt::AlignTop, text); break;
    }
    canvas.setFont(kept);
}

// Lines one screen pixel wide at full strength on any device: a pen of one page unit
// is a twentieth of a pixel on the screen, and Qt draws such a line faint.
QPen FullStrengthPen(const QColor& colour, const QPaintDevice* device)
{
    QPen pen(colour);
    pen.setCosmetic(true);
    const int dpi = device != nullptr ? device->logicalDpiY() : 96;
    // 96 dpi gives 0, raised to one pixel; a 600 dpi printer gets 5 pixels, much the same
    // thickness to the eye.
    pen.setWidth(std::max(1, dpi / 110));
    return pen;
}

// The axis line's ends and its centred step are set smaller where a band with many
// digits (in hertz) would run them into each other.
void FitAxisReadouts(QPainter& canvas, const QString& start, const QString& step, const QString& stop)
{
    const QFontMetrics metrics = canvas.fontMetrics();
    // The 200 is the 100 unit inset at both ends, which leaves 3912 units on either side of the
    // centred step. The longer of the two end texts stands for both halves, so one comparison
    // covers the crowded side.
    const int halfRoom = (AxisBox.r - AxisBox.l - 200) / 2;
    const int gap = metrics.horizontalAdvance(QStringLiteral("  "));
    const int halfLine = std::max(metrics.horizontalAdvance(start), metrics.horizontalAdvance(stop)) +
                         metrics.horizontalAdvance(step) / 2 + gap;
    if (halfLine <= halfRoom)
        return;
    QFont smaller = canvas.font();
    // End texts of 3000 units, a step of 2400 and a gap of 150 need 4350 where 3912 are free, so a
    // 275 font becomes 247. The smaller font stays on the canvas until the caller restores it.
    smaller.setPixelSize(std::max(1, smaller.pixelSize() * halfRoom / halfLine));
    canvas.setFont(smaller);
}

void DrawPowerGrid(QPainter& canvas, const Box& a)
{
    canvas.save();
    canvas.setPen(FullStrengthPen(Qt::black, canvas.device()));
    canvas.drawLine(a.l, a.b, a.l, a.t);
    canvas.drawLine(a.l, a.t, a.r, a.t);
    canvas.drawLine(a.r, a.t, a.r, a.b);
    canvas.drawLine(a.r, a.b, a.l, a.b);
    // Integer division gives steps of 792 and 737 units, hence nine inner lines each way, and the
    // last division is 5 units larger than the rest.
    const int dx = (a.r - a.l) / 10, dy = (a.b - a.t) / 10;
    for (int x = a.l + dx; x <= a.r - dx; x += dx)
        canvas.drawLine(x, a.t, x, a.b);
    for (int y = a.t + dy; y <= a.b - dy; y += dy)
        canvas.drawLine(a.l, y, a.r, y);
    const PWRDAT& p = *PowerBlock;
    // Frequencies are held in hertz and divided by the unit's factor for display: with a factor of
    // 1e9 a band from 2e9 to 4e9 reads 2, 0.2 per division and 4.
    const double ff = DimBlock->FrequencyFactor;
    const char* unit = DimBlock->FrequencyUnit;
    const int y = AxisBox.t + 25;
    const QString start = Format("Start=%6s %s", Readout(p.StartFreq / ff).c_str(), unit);
    const QString step = Format("%6s %s/div", Readout((p.StopFreq - p.StartFreq) / (10 * ff)).c_str(), unit);
    const QString stop = Format("Stop=%6s %s", Readout(p.StopFreq / ff).c_str(), unit);
    FitAxisReadouts(canvas, start, step, stop);
    TextAt(canvas, AxisBox.l + 100, y, start);
    TextAt(canvas, AxisBox.l + (AxisBox.r - AxisBox.l) / 2, y, step, Align::Centre);
    TextAt(canvas, AxisBox.r - 100, y, stop, Align::Right);
    canvas.restore();
}

// One curve with its legend. The pointers are borrowed: values points into a spectrum of
// PowerBlock, read from index 1 to n, and the texts must outlive the drawing.
struct Trace {
    const double* values;
    QColor colour;
    const char* title;
    const char* unitLetter;
    int32_t branch;
    double phase;
    double freq;
    bool floorValue;
};

// Scales the curve to its own peak and fills the legend of the given slot. The peak search starts
// at 0, so a spectrum with no positive value leaves the peak at 0 and the height rule below avoids
// the division.
void DrawTrace(QPainter& canvas, const Box& a, const Trace& trace, int n, int slot)
{
    const PWRDAT& p = *PowerBlock;
    double peak = 0;
    for (int k = 1; k <= n; ++k)
        if (trace.values[k] > peak)
            peak = trace.values[k];
    canvas.setPen(FullStrengthPen(trace.colour, canvas.device()));
    const double h = a.b - a.t, w = a.r - a.l;
    const double span = n > 0 ? p.FreqAxis[n] - p.FreqAxis[1] : 0;
    // A trace without a peak or without a frequency span lies on the bottom edge.
    const auto yOf = [&](double value) {
        // Half the peak is 3687.5 units high: floored it ends at y = 3788, otherwise the cast of
        // 3787.5 gives 3787. The clamp keeps negative values on the bottom edge.
        double height = peak > 0 ? h * value / peak : 0;
        if (trace.floorValue)
            height = std::floor(height);
        return std::clamp(static_cast<int>(a.b - height), a.t, a.b);
    };
    if (n >= 1) {
        QPoint last(a.l, yOf(trace.values[1]));
        // A run of one point has no line to draw, so its position is set as a dot.
        canvas.drawPoint(last);
        for (int k = 2; k <= n; ++k) {
            const double fraction = span != 0 ? (p.FreqAxis[k] - p.FreqAxis[1]) / span : 0;
            const QPoint next(std::min(a.l + static_cast<int>(std::floor(w * fraction)), a.r), yOf(trace.values[k]));
            canvas.drawLine(last, next);
            last = next;
        }
    }
    const Box& title = TitleBoxes[slot];
    const Box& legend = LegendBoxes[slot];
    const double ff = DimBlock->FrequencyFactor;
    TextAt(canvas, title.l + 25, title.t, trace.title);
    TextAt(canvas, legend.l + 25, legend.t, Format("Reference  :%-7s", Readout(peak).c_str()));
    TextAt(canvas, legend.l + 25, legend.t + 300,
           Format("Scale %s/div:%-7s", trace.unitLetter, Readout(0.1 * peak).c_str()));
    TextAt(canvas, legend.l + 25, legend.t + 600, Format("Branch     :%d", trace.branch));
    TextAt(canvas, legend.l + 25, legend.t + 900, Format("Load Phase :%d", static_cast<int>(trace.phase)));
    TextAt(canvas, legend.l + 25, legend.t + 1200,
           Format("Peak  (%s):%-7s", DimBlock->FrequencyUnit, Readout(trace.freq / ff).c_str()));
}

// The spectra of a valid analysis; empty when they are drawn, else the note to show.
std::string ComputeSpectraForPaint()
{
    if (PowerBlock->PowerValid == 0)
        return "No valid power analysis: run Analyze > Power Analysis";
    // Messages raised during the computation are collected here, and the first of them becomes the
    // note's reason; without one the text names the network analysis.
    HeldMessages held;
    const auto page = NewTextPage();
    if (ComputePowerSpectra(*CircuitBlock, *page))
        return {};
    // Further paints draw the note without analysing again.
    PowerBlock->PowerValid = 0;
    return "Power analysis failed: " + (held.First().empty() ? std::string("network analysis") : held.First());
}

void DrawNote(QPainter& canvas, const Box& a, const std::string& note)
{
    canvas.save();
    canvas.setPen(Qt::black);
    canvas.drawText(QRect(a.l, a.t, a.r - a.l, a.b - a.t), Qt::AlignCenter | Qt::TextWordWrap,
                    QString::fromStdString(note));
    canvas.restore();
}

void DrawPowerSpectra(QPainter& canvas, const Box& a)
{
    // This has to come first: it fills the spectra that the traces below point at. When it returns
    // a note, the grid stays and the legends remain empty.
    const std::string note = ComputeSpectraForPaint();
    if (!note.empty()) {
        DrawNote(canvas, a, note);
        return;
    }
    canvas.save();
    const PWRDAT& p = *PowerBlock;
    // PointCount is limited to the spectrum length before it serves as an array index.
    const int n = std::clamp(p.PointCount, 0, PowerSpectrumPoints);
    const Trace traces[3] = {
        {p.VoltageSpectrum, QColor(0, 128, 0), "Voltage Spectra", "V", p.MaxVoltageBranch, p.MaxVoltagePhase,
         p.MaxVoltageFreq, true},
        {p.CurrentSpectrum, QColor(0, 0, 255), "Current Spectra", "A", p.MaxCurrentBranch, p.MaxCurrentPhase,
         p.MaxCurrentFreq, false},
        {p.PowerSpectrum, QColor(255, 0, 0), "Power Spectra", "W", p.MaxPowerBranch, p.MaxPowerPhase,
         p.MaxPowerFreq, false}};
    for (int slot = 0; slot < 3; ++slot)
        DrawTrace(canvas, a, traces[slot], n, slot);
    canvas.restore();
}

void DrawBox(QPainter& canvas, const Box& b, bool screen)
{
    if (screen) {
        Draw3DBox(canvas, b.l, b.t, b.r, b.b);
    } else {
        canvas.setPen(Qt::black);
        canvas.setBrush(Qt::NoBrush);
        canvas.drawRect(b.l, b.t, b.r - b.l, b.b - b.t);
    }
}

} // namespace

void PaintPowerPlot(QPainter& canvas, const QRect& target, bool screen)
{
    canvas.save();
    canvas.setBackgroundMode(Qt::TransparentMode);
    canvas.setWindow(0, 0, LogicalWidth, LogicalHeight);
    canvas.setViewport(0, target.top(), target.right(), target.bottom());
    QFont font("Arial");
    font.setPixelSize(275);
    canvas.setFont(font);
    // Boxes go down first, then the grid, then the curves, so that each layer stays visible over
    // the one before.
    DrawBox(canvas, PlotBox, screen);
    for (int slot = 0; slot < 3; ++slot) {
        DrawBox(canvas, TitleBoxes[slot], screen);
        DrawBox(canvas, LegendBoxes[slot], screen);
    }
    DrawBox(canvas, AxisBox, screen);
    DrawBox(canvas, LogoBox, screen);
    DrawPowerGrid(canvas, PlotArea);
    DrawPowerSpectra(canvas, PlotArea);
    DrawMakerLogo(canvas, 9150, 7300, 1800);
    canvas.restore();
}

TPwrPlot::TPwrPlot(QWidget* owner) : QWidget(owner)
{
    setObjectName("PwrPlot");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Power Spectrum");
    resize(InitialClientWidth, InitialClientHeight);
}

QSize TPwrPlot::sizeHint() const { return {InitialClientWidth, InitialClientHeight}; }

QSize TPwrPlot::minimumSizeHint() const { return {LeastClientWidth, LeastClientHeight}; }

TPwrPlot::~TPwrPlot()
{
    // Covers a window destroyed without a close event, for example by its parent. The comparison
    // leaves the pointer alone when it already names another window.
    if (PowerPlotView == this)
        PowerPlotView = nullptr;
}

void TPwrPlot::paintEvent(QPaintEvent*)
{
    QPainter canvas(this);
    const QRect client = rect();
    if (ScreenDrawing == 1)
        PaintHatchedBackground(canvas, client.left(), client.top(), client.right(), client.bottom());
    PaintPowerPlot(canvas, client, ScreenDrawing == 1);
}

void TPwrPlot::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    update();
}

void TPwrPlot::closeEvent(QCloseEvent* event)
{
    // Qt defers the deletion that follows a close, so the pointer is cleared at once rather than
    // left to the destructor.
    if (PowerPlotView == this)
        PowerPlotView = nullptr;
    QWidget::closeEvent(event);
}

void TPwrPlot::PrintPlot()
{
    PrintJob job(PageOrientation::Landscape, windowTitle().toStdString());
    // Left before ScreenDrawing changes, so a print that did not start has nothing to undo.
    if (!job.IsActive())
        return;
    ScreenDrawing = 0;
    QPainter& canvas = job.Painter();
    const QRect page = canvas.viewport();
    PaintPowerPlot(canvas, QRect(QPoint(50, 50), QPoint(page.width() - 50, page.height() - 50)), false);
    job.Finish();
    ScreenDrawing = 1;
}

} // namespace corvane
