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

#include "design/Blocks.h"
#include "design/forms/Helpers.h"
#include "circuit/Solver.h"
#include "platform/Ui.h"
#include "ui_PulseAnalysisDialog.h"

namespace corvane {
namespace {

constexpr int MaxEditText = 79;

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
