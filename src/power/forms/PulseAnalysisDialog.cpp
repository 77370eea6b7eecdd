#include "power/forms/PulseAnalysisDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>

#include "app/Blocks.h"
#include "app/Helpers.h"
#include "circuit/Solver.h"
#include "platform/Ui.h"
#include "ui_PulseAnalysisDialog.h"

namespace corvane {
namespace {

// The constants of the original computation, kept so results agree with it.
constexpr double Pi = 3.141592654;
constexpr double TwoPi = 6.283185308;
constexpr int MaxEditText = 79;

// Lines in use, never beyond the arrays.
int UsedLines(const For_Tran& block) { return std::clamp(block.LineCount, 0, PulseArraySize); }

void Step(const PulseProgress& step)
{
    if (step)
        step();
}

QString Format(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return QString::fromLatin1(buffer);
}

std::string EditText(const QLineEdit& edit) { return edit.text().left(MaxEditText).toStdString(); }

// "%lf" in the C locale: blanks skipped, the longest number read; false when no number
// starts the text.
bool ScanDouble(const std::string& text, double& value)
{
    size_t start = text.find_first_not_of(" \t\r\n\f\v");
    if (start == std::string::npos)
        return false;
    if (text[start] == '+')
        ++start;
    double parsed = 0.0;
    const auto result = std::from_chars(text.data() + start, text.data() + text.size(), parsed);
    if (result.ec != std::errc())
        return false;
    value = parsed;
    return true;
}

// "%i": decimal, octal after a leading 0, hexadecimal after 0x; clamped to int32.
bool ScanInteger(const std::string& text, int32_t& value)
{
    const char* first = text.c_str();
    char* end = nullptr;
    const long long parsed = std::strtoll(first, &end, 0);
    if (end == first)
        return false;
    value = static_cast<int32_t>(std::clamp<long long>(parsed, INT32_MIN, INT32_MAX));
    return true;
}

bool Positive(double v) { return v > 0 && std::isfinite(v); }

} // namespace

// ---- Engine --------------------------------------------------------------------------

void DerivePulseValues(For_Tran& block)
{
    const double w = block.PulseWidth;
    const double s = block.Spacing;
    const int n = block.PulseCount;
    block.Period = 2.5 * (n * w + (n - 1) * s);
    block.NoiseFactor = std::pow(10.0, -0.05 * block.SignalNoiseDb);
    block.HalfLines = PulseHalfLines;
    block.LineCount = 2 * PulseHalfLines + 1;
    block.LineStep = 1.0 / block.Period;
}

void BuildPulseSpectrum(For_Tran& block, const PulseProgress& step)
{
    const int m = block.HalfLines;
    const int lines = UsedLines(block);
    const double w = block.PulseWidth;
    const double t = block.Period;
    const double fc = block.Carrier;
    const int n = std::max(block.PulseCount, 0);
    const double p = w + block.Spacing;
    std::fill_n(block.InSpectrum, lines, Complex(0.0, 0.0));
    Step(step);
    for (int k = 0; k < lines; ++k) {
        const double fk = (k - m) * (1.0 / t) + fc;
        block.LineFreq[k] = fk;
        // Fourier coefficient of a rectangular pulse of width W repeating every T.
        double amplitude = w / t;
        if (k != m) {
            const double x = (k - m) * Pi * w / t;
            amplitude = (w / t) * std::sin(x) / x;
        }
        for (int pulse = 0; pulse < n; ++pulse) {
            double tp = 0;
            if (n == 1)
                tp = (2.0 / 3.0) * w;
            else if (n % 2 == 1)
                tp = w + pulse * p;
            else
                tp = p / 2 + pulse * p;
            const double phase = TwoPi * fk * tp;
            block.InSpectrum[k] += amplitude * Complex(std::cos(phase), std::sin(phase));
        }
        if (k % 1200 == 0)
            Step(step);
    }
}

double PulseSpectrumPeak(const For_Tran& block)
{
    double peak = 0;
    for (int k = 0; k < UsedLines(block); ++k) {
        const double v = std::abs(block.InSpectrum[k]);
        if (v > peak)
            peak = v;
    }
    return peak;
}

void AddPulseNoise(For_Tran& block, double peak, uint32_t seed)
{
    // Values mod 10000 spread evenly over 0..9999 (the bias of 2^32 mod 10000 is 2e-6).
    std::mt19937 generator(seed);
    for (int k = 0; k < UsedLines(block); ++k) {
        const unsigned r = generator() % 10000u;
        block.InSpectrum[k] += Complex(peak * block.NoiseFactor * 0.0001 * r, 0.0);
    }
}

bool MeasurePulseFilter(For_Tran& block, double z0)
{
    const Complex termination(z0, 0.0);
    NetworkResultArray results{};
    for (int k = 0; k < UsedLines(block); ++k) {
        if (AnalyzeAtFrequency(results, block.LineFreq[k], termination, termination) != 0)
            return false;
        block.FilterResponse[k] = results[0].M12;
    }
    return true;
}

void SumPulseTrains(For_Tran& block, const PulseProgress& step)
{
    const int lines = UsedLines(block);
    for (int j = 0; j < PulseTrainSamples; ++j) {
        const double t = j * block.Period / 1000;
        Complex a(0.0, 0.0);
        Complex b(0.0, 0.0);
        for (int k = 0; k < lines; ++k) {
            const double q = std::cos(TwoPi * (block.LineFreq[k] - block.Carrier) * t);
            a += q * block.InSpectrum[k];
            b += q * (block.FilterResponse[k] * block.InSpectrum[k]);
        }
        block.InTrain[j] = std::abs(a);
        block.OutTrain[j] = std::abs(b);
        Step(step);
    }
}

PulseRunSettings CurrentPulseSettings(const For_Tran& block, double z0)
{
    return {block.Carrier, block.PulseWidth, block.Spacing, block.SignalNoiseDb, z0, block.PulseCount};
}

namespace {

// Nothing of a failed computation may be shown as its result.
void ClearPulseResults(For_Tran& block)
{
    std::fill_n(block.LineFreq, PulseArraySize, 0.0);
    std::fill_n(block.InSpectrum, PulseArraySize, Complex());
    std::fill_n(block.FilterResponse, PulseArraySize, Complex());
    std::fill_n(block.InTrain, PulseArraySize, 0.0);
    std::fill_n(block.OutTrain, PulseArraySize, 0.0);
    block.LineCount = 0;
    block.Run = {};
    block.PulseValid = 0;
}

} // namespace

bool ComputePulseAnalysis(For_Tran& block, double z0, uint32_t noiseSeed, const PulseProgress& step)
{
    BuildPulseSpectrum(block, step);
    const double peak = PulseSpectrumPeak(block);
    Step(step);
    AddPulseNoise(block, peak, noiseSeed);
    Step(step);
    if (!MeasurePulseFilter(block, z0)) {
        ClearPulseResults(block);
        return false;
    }
    SumPulseTrains(block, step);
    block.Run = CurrentPulseSettings(block, z0);
    block.PulseValid = 1;
    return true;
}

// ---- Dialog --------------------------------------------------------------------------

TFourAna::TFourAna(QWidget* owner) : HatchedDialog(owner), ui_(std::make_unique<::Ui::TFourAna>())
{
    ui_->setupUi(this);
    for (QLineEdit* edit : {ui_->Edit1, ui_->Edit2, ui_->Edit3, ui_->Edit4, ui_->Edit5})
        connect(edit, &QLineEdit::textChanged, this, &TFourAna::DataChange);
    connect(ui_->Calc, &QPushButton::clicked, this, &TFourAna::CalcClick);
    connect(ui_->Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TFourAna::CallHelpClick);

    restoreValid_ = PulseBlock->PulseValid == 1 ? 0 : 1;
    LoadDefaultsWhenUnset();
    FillControls();
    if (restoreValid_ == 0)
        PulseBlock->PulseValid = 1;
}

TFourAna::~TFourAna() = default;

void TFourAna::LoadDefaultsWhenUnset()
{
    For_Tran& block = *PulseBlock;
    if (block.PulseWidth > 0 && block.Spacing > 0 && block.PulseCount > 0 && block.SignalNoiseDb > 0)
        return;
    // A tenth of the bandwidth's reciprocal; without a bandwidth the user must type them.
    const double bandwidth = SpecBlock->Bandwidth;
    const double width = Positive(bandwidth) ? 1.0 / (0.1 * bandwidth) : 0.0;
    block.PulseWidth = width;
    block.Spacing = width;
    block.PulseCount = 2;
    block.SignalNoiseDb = 35;
    block.FreqPlotMode = PlotDb10;
    block.TimePlotMode = PlotLinear;
    restoreValid_ = 1;
}

void TFourAna::FillControls()
{
    const For_Tran& block = *PulseBlock;
    const DIMSET& units = *DimBlock;
    char caption[128];
    std::snprintf(caption, sizeof caption, "Dimensions are expressed as %.5s's and %.5s's", units.FrequencyUnit,
                  units.TimeUnit);
    ui_->Dimen->setText(QString::fromLatin1(caption));
    ui_->Edit1->setText(Format("%10.5g", SpecBlock->CenterFrequency / units.FrequencyFactor));
    ui_->Edit2->setText(Format("%10.5g", block.PulseWidth * units.TimeFactor));
    char count[32];
    std::snprintf(count, sizeof count, "%3d", block.PulseCount);
    ui_->Edit3->setText(QString::fromLatin1(count));
    ui_->Edit4->setText(Format("%10.5g", block.Spacing * units.TimeFactor));
    ui_->Edit5->setText(Format("%10.5g", block.SignalNoiseDb));
    ui_->ComboBox1->setCurrentIndex(PlotDb10);
    ui_->ComboBox2->setCurrentIndex(PlotLinear);
}

bool TFourAna::ReadEdits()
{
    For_Tran& block = *PulseBlock;
    const DIMSET& units = *DimBlock;
    double carrier = 0;
    double width = 0;
    double spacing = 0;
    double ratio = 0;
    int32_t count = 0;
    const bool parsed = ScanDouble(EditText(*ui_->Edit1), carrier) && ScanDouble(EditText(*ui_->Edit2), width) &&
                        ScanInteger(EditText(*ui_->Edit3), count) &&
                        ScanDouble(EditText(*ui_->Edit4), spacing) && ScanDouble(EditText(*ui_->Edit5), ratio);
    if (!parsed)
        return false;
    block.Carrier = carrier * units.FrequencyFactor;
    block.PulseWidth = width / units.TimeFactor;
    block.PulseCount = count;
    block.Spacing = spacing / units.TimeFactor;
    block.SignalNoiseDb = ratio;
    block.FreqPlotMode = ui_->ComboBox1->currentIndex();
    block.TimePlotMode = ui_->ComboBox2->currentIndex();
    return true;
}

void TFourAna::CalcClick()
{
    For_Tran& block = *PulseBlock;
    const double z0 = SpecBlock->SystemImpedance;
    const bool read = ReadEdits();
    // Results of other settings (the carrier edit shows the design's centre, not the
    // stored run's carrier) no longer describe what the views would label them with.
    if (!read || CurrentPulseSettings(block, z0) != block.Run)
        block.PulseValid = 0;
    if (!read || !Positive(block.PulseWidth) || block.PulseCount <= 0 || !Positive(block.Spacing) ||
        !Positive(block.SignalNoiseDb) || !std::isfinite(block.Carrier)) {
        ShowSystemMessage("Invalid Data!");
        return;
    }
    // The spectrum costs in proportion to the count; beyond this it would hold the
    // program for minutes.
    if (block.PulseCount > MaxPulseCount) {
        ShowSystemMessage("Number of Pulses must not exceed 1000");
        return;
    }
    DerivePulseValues(block);
    if (!(block.Carrier - block.HalfLines * block.LineStep > 0)) {
        ShowSystemMessage("Pulse width too narrow for this filter");
        return;
    }
    if (block.PulseValid == 1) {
        accept();
        return;
    }
    bool computed = false;
    {
        BusyCursor hourglass;
        ui_->progress->setValue(0);
        const uint32_t seed = noiseSeed_.value_or(static_cast<uint32_t>(std::time(nullptr)));
        // The bar moves by elapsed time, not at every step, so short runs stay fast.
        ProgressPacer pacer;
        int steps = 0;
        computed = ComputePulseAnalysis(block, z0, seed, [&] {
            ++steps;
            if (pacer.Due())
                ShowProgressSteps(steps);
        });
        ShowProgressSteps(steps);
    }
    // A failed analysis has said why; the dialog stays open.
    if (computed)
        accept();
}

void TFourAna::ShowProgressSteps(int steps)
{
    ui_->progress->setValue(std::min(steps, ui_->progress->maximum()));
}

void TFourAna::DataChange() { PulseBlock->PulseValid = 0; }

void TFourAna::CallHelpClick() { OpenHelpPage("\\corv0gj4.htm"); }

bool RunPulseAnalysis(QWidget* owner)
{
    TFourAna dialog(owner);
    if (CurrentUi().RunModal(dialog) != IdOk)
        return false;
    PulseBlock->PulseValid = 1;
    return true;
}

} // namespace corvane
