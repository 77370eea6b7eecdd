/*
 * Lets the user set up a pulse train and runs its Fourier computation. Opening the dialog fills
 * the edits from the shared PulseBlock, with defaults where it is unset; Calc reads them back,
 * stores them if every check passes, and computes unless PulseBlock still holds a valid run of the
 * same settings. PulseValid carries that state: typing in an edit clears it, a settings mismatch
 * clears it, and RunPulseAnalysis sets it once the dialog ends with OK.
 */
#include "power/forms/PulseAnalysisDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>

#include "design/Blocks.h"
#include "design/forms/EditNumbers.h"
#include "design/forms/FormFields.h"
#include "design/forms/Helpers.h"
#include "circuit/Solver.h"
#include "circuit/forms/SweepFields.h"
#include "platform/Ui.h"
#include "ui_PulseAnalysisDialog.h"

namespace corvane {
namespace {

QString Format(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return QString::fromLatin1(buffer);
}

// Pulse width and spacing in seconds.
constexpr FieldRange PulseTime{0.0, 1.0, false, true};

// The dialog's own word for a refused setting, followed by the field and its range.
std::string InvalidData(const std::string& range) { return "Invalid Data! " + range; }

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

    // Filling the edits below fires DataChange, which clears PulseValid, so its state on entry is
    // remembered here and put back afterwards. If LoadDefaultsWhenUnset has to store defaults it
    // sets restoreValid_ to 1, and the old results stay invalid.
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
    // A bandwidth of 2e7 Hz gives 1 / 2e6 = 5e-7 s for width and spacing alike. Without one the
    // stored 0 keeps the block unset, so the next opening tries again.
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
    // Display divides hertz by the frequency factor but multiplies seconds by the time factor:
    // with a time factor of 1e9, 5e-7 s shows as 500. ReadEdits applies the reverse.
    ui_->Edit1->setText(Format("%10.5g", SpecBlock->CenterFrequency / units.FrequencyFactor));
    ui_->Edit2->setText(Format("%10.5g", block.PulseWidth * units.TimeFactor));
    char count[32];
    std::snprintf(count, sizeof count, "%3d", block.PulseCount);
    ui_->Edit3->setText(QString::fromLatin1(count));
    ui_->Edit4->setText(Format("%10.5g", block.Spacing * units.TimeFactor));
    ui_->Edit5->setText(Format("%10.5g", block.SignalNoiseDb));
    // The combo positions are the plot mode values themselves, since ReadEdits stores currentIndex
    // as the mode.
    ui_->ComboBox1->setCurrentIndex(PlotDb10);
    ui_->ComboBox2->setCurrentIndex(PlotLinear);
}

bool TFourAna::ReadEdits()
{
    const DIMSET& units = *DimBlock;
    const double perSecond = 1.0 / units.TimeFactor;
    const QString carrierName = WithUnit(ui_->Panel1Caption, units.FrequencyUnit);
    const QString widthName = WithUnit(ui_->Panel2Caption, units.TimeUnit);
    const QString countName = LabelName(ui_->Panel3Caption);
    const QString spacingName = WithUnit(ui_->Panel4Caption, units.TimeUnit);
    const QString noiseName = LabelName(ui_->Panel5Caption);
    double carrier = 0, width = 0, spacing = 0, ratio = 0;
    int32_t count = 0;
    FieldReader read;
    read.Number(ui_->Edit1, carrierName, FieldRanges::Frequency, units.FrequencyFactor, carrier,
                InvalidData(RangeMessage(carrierName, FieldRanges::Frequency, units.FrequencyFactor)))
        .Number(ui_->Edit2, widthName, PulseTime, perSecond, width,
                InvalidData(RangeMessage(widthName, PulseTime, perSecond)))
        .Whole(ui_->Edit3, countName, 1, MaxPulseCount, count,
               InvalidData(countName.toStdString() + " must be a whole number from 1 to " +
                           std::to_string(MaxPulseCount)))
        .Number(ui_->Edit4, spacingName, PulseTime, perSecond, spacing,
                InvalidData(RangeMessage(spacingName, PulseTime, perSecond)))
        .Number(ui_->Edit5, noiseName, FieldRanges::Level, ratio,
                InvalidData(RangeMessage(noiseName, FieldRanges::Level)));
    if (!read.Ok())
        return false;
    // The lowest spectral line must lie above 0 Hz: fc - M / T > 0, T = 2.5 (N W + (N - 1) S).
    const double period = 2.5 * (count * width + (count - 1) * spacing);
    // Two pulses of 5e-7 s with equal spacing give a period of 2.5 * 1.5e-6 = 3.75e-6 s, whose
    // reciprocal is about 266.7 kHz; the carrier must exceed PulseHalfLines times that. The
    // negated test also refuses NaN.
    if (!(carrier - PulseHalfLines / period > 0))
        return read.Refuse(ui_->Edit2, "Pulse width too narrow for this filter");
    For_Tran& block = *PulseBlock;
    block.Carrier = carrier;
    block.PulseWidth = width;
    block.PulseCount = count;
    block.Spacing = spacing;
    block.SignalNoiseDb = ratio;
    block.FreqPlotMode = ui_->ComboBox1->currentIndex();
    block.TimePlotMode = ui_->ComboBox2->currentIndex();
    DerivePulseValues(block);
    return true;
}

void TFourAna::CalcClick()
{
    For_Tran& block = *PulseBlock;
    const double z0 = SpecBlock->SystemImpedance;
    // Reading comes before the comparison below, because CurrentPulseSettings takes the settings
    // from the block that ReadEdits writes.
    if (!ReadEdits())
        return;
    // Results of other settings (the carrier edit shows the design's centre, not the
    // stored run's carrier) no longer describe what the views would label them with.
    if (CurrentPulseSettings(block, z0) != block.Run)
        block.PulseValid = 0;
    // The same settings need no second run. Typing clears PulseValid even if the old text is typed
    // back, so that case computes again.
    if (block.PulseValid == 1) {
        accept();
        return;
    }
    bool computed = false;
    {
        BusyCursor hourglass;
        ui_->progress->setValue(0);
        // A seed given through SetNoiseSeed is used for each run; the clock counts in seconds, so
        // two runs within one second share a seed.
        const uint32_t seed = noiseSeed_.value_or(static_cast<uint32_t>(std::time(nullptr)));
        // The bar moves by elapsed time, not at every step, so short runs stay fast.
        ProgressPacer pacer;
        int steps = 0;
        computed = ComputePulseAnalysis(block, z0, seed, [&] {
            ++steps;
            if (pacer.Due())
                ShowProgressSteps(steps);
        });
        // The pacer may have skipped the last steps, so the bar is brought to the final count
        // here.
        ShowProgressSteps(steps);
    }
    // A failed analysis has said why; the dialog stays open.
    if (computed)
        accept();
}

void TFourAna::ShowProgressSteps(int steps)
{
    // QProgressBar ignores a value above its maximum, so without the limit the bar could stop
    // short of full.
    ui_->progress->setValue(std::min(steps, ui_->progress->maximum()));
}

void TFourAna::DataChange() { PulseBlock->PulseValid = 0; }

void TFourAna::CallHelpClick() { OpenHelpPage("\\corv0gj4.htm"); }

bool RunPulseAnalysis(QWidget* owner)
{
    TFourAna dialog(owner);
    // A cancelled dialog leaves PulseValid as the edits left it: 0 once anything was typed.
    if (CurrentUi().RunModal(dialog) != IdOk)
        return false;
    PulseBlock->PulseValid = 1;
    return true;
}

} // namespace corvane
