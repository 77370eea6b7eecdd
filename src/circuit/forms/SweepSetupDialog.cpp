/*
 * Takes a sweep from typed text to computed points and, on request, a Touchstone file. The
 * constructor fills the fields from the shared blocks; OKClick has StoreEntries read them back,
 * with PlanSweep turning range and step into Hz and a point count, and only then calls
 * SweepCircuit. During a sweep, reject merely asks for a stop and leaves the closing to OKClick.
 * WriteSPfile works from the points left in AnaBlock, so it has to follow a finished sweep.
 */
#include "circuit/forms/SweepSetupDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

#include "design/Blocks.h"
#include "design/LimitText.h"
#include "design/TextFormat.h"
#include "design/forms/Helpers.h"
#include "circuit/Sweep.h"
#include "circuit/forms/SweepFields.h"
#include "circuit/Touchstone.h"
#include "platform/LayeredUi.h"
#include "platform/Ui.h"
#include "ui_SweepSetupDialog.h"

namespace corvane {
namespace {

QString ToQ(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// printf "%W.Pg" in the C locale.
std::string FormatG(double value, int precision, size_t width = 0)
{
    std::array<char, 64> buffer{};
    // to_chars ignores the locale and writes no terminating zero, so the string is built up to
    // result.ptr. With five figures and width 10, 1e6 becomes five blanks and "1e+06".
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, precision);
    std::string text(buffer.data(), result.ptr);
    if (text.size() < width)
        text.insert(0, width - text.size(), ' ');
    return text;
}

// Port count of the S-parameter file: a two-port cascade always writes two ports.
int FilePorts()
{
    return CircuitBlock->Form == CircuitForm::TwoPort ? 2 : CircuitBlock->PortCount;
}

std::string Extension(int ports)
{
    char text[16];
    std::snprintf(text, sizeof text, "s%dp", ports);
    return text;
}

// While the sweep runs, its progress also shows in the dialog's status box.
class StatusBoxProgress final : public LayeredUi {
public:
    explicit StatusBoxProgress(QLineEdit& box) : box_(box) {}

    void ShowProgress(std::string_view text) override
    {
        box_.setText(ToQ(text));
        LayeredUi::ShowProgress(text);
    }

private:
    QLineEdit& box_;
};

// Turns the given controls off for its lifetime and back on afterwards.
class ControlsOff {
public:
    explicit ControlsOff(std::initializer_list<QWidget*> controls) : controls_(controls)
    {
        for (QWidget* control : controls_)
            control->setEnabled(false);
    }
    ~ControlsOff()
    {
        for (QWidget* control : controls_)
            control->setEnabled(true);
    }
    // A copy would switch the controls back on at its own end, possibly during the sweep.
    ControlsOff(const ControlsOff&) = delete;
    ControlsOff& operator=(const ControlsOff&) = delete;

private:
    std::vector<QWidget*> controls_;
};

} // namespace

// The first check that fails decides the answer. After a refusal the range is only partly filled:
// the frequencies are in Hz, but PointCount is set only if the counting was reached. StoreEntries
// uses such a range to work out the least step.
RangeCheck PlanSweep(double startShown, double stopShown, double stepShown, double factor, SweepRange& range)
{
    range.StartFreq = startShown * factor;
    range.StopFreq = stopShown * factor;
    range.StepFreq = stepShown * factor;
    if (range.StartFreq > range.StopFreq)
        return RangeCheck::StopBelowStart;
    if (range.StepFreq == 0)
        return RangeCheck::ZeroStep;
    // Tested on the typed value, because a negative step is a count without a unit. Without this
    // test -0.5 would truncate to one point, and PointCount - 1 would divide by zero below.
    if (stepShown < 0 && stepShown > -1)
        return RangeCheck::NegativeStepTooSmall;
    const double span = range.StopFreq - range.StartFreq;
    // Counts far beyond the limit are refused before they meet an integer.
    constexpr double countCeiling = 1e6;
    if (range.StepFreq < 0) {
        const double count = std::trunc(std::fabs(stepShown) + 1);
        if (count > MaxSweepPoints) {
            range.PointCount = static_cast<int32_t>(std::min(count, countCeiling));
            return RangeCheck::TooManyPoints;
        }
        range.PointCount = static_cast<int32_t>(count);
        // The spacing in Hz replaces the count: 100 to 200 MHz with -100 stores 1 MHz, and the
        // dialog shows 1, not -100, when opened again.
        range.StepFreq = span / (range.PointCount - 1);
        return RangeCheck::Ok;
    }
    // From 100 to 200 in steps of 30, the ceiling of 3.33 is 4, so 5 points are assumed at first;
    // the last would lie at 220, so one is dropped and the sweep ends at 190. Steps of 25 give 5
    // points ending exactly at 200. Equal start and stop give one point.
    const double count = std::trunc(std::ceil(span / range.StepFreq) + 1);
    if (count > countCeiling) {
        range.PointCount = static_cast<int32_t>(countCeiling);
        return RangeCheck::TooManyPoints;
    }
    int32_t n = static_cast<int32_t>(count);
    const double last = range.StartFreq + (n - 1) * range.StepFreq;
    if (last > range.StopFreq)
        --n;
    else if (last < range.StopFreq)
        ++n;
    range.PointCount = n;
    return n > MaxSweepPoints ? RangeCheck::TooManyPoints : RangeCheck::Ok;
}

std::string SParamFileName(std::string_view edited, int ports)
{
    edited = edited.substr(0, PathTextSize - 1);
    // Without a blank or '.', find_first_of returns npos and substr keeps the whole name. An empty
    // name, or one starting with either, leaves just the extension, such as ".s2p".
    edited = edited.substr(0, edited.find_first_of(" ."));
    return std::string(edited) + "." + Extension(ports);
}

std::string ProposedSParamFileName(char filterClass, double centreShown, int ports)
{
    if (filterClass == '\0') // the name ends at the class letter
        return SParamFileName("", ports);
    // The braces make a string of two characters; parentheses would take the letter as a repeat
    // count for 'P'.
    std::string name{filterClass, 'P'};
    // A centre of 1880.5 makes "BP1880.5" here, and the cut at the '.' then gives "BP1880.s2p".
    name += FormatG(centreShown, 6);
    return SParamFileName(name, ports);
}

TSweep_Setup::TSweep_Setup(QWidget* owner) : QDialog(owner), ui_(std::make_unique<::Ui::TSweep_Setup>())
{
    ui_->setupUi(this);
    connect(ui_->OK, &QPushButton::clicked, this, &TSweep_Setup::OKClick);
    // The call through this pointer is virtual, so Cancel reaches the override below, which can
    // stop a sweep.
    connect(ui_->Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->GridSU, &QPushButton::clicked, this, &TSweep_Setup::GridSUClick);
    connect(ui_->TraceDef, &QPushButton::clicked, this, &TSweep_Setup::TraceDefClick);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TSweep_Setup::CallHelpClick);

    const ANAPARAM& ana = *AnaBlock;
    const double factor = DimBlock->FrequencyFactor;
    ui_->StartF->setText(ToQ(FormatG(ana.StartFreq / factor, 5, 10)));
    ui_->StopF->setText(ToQ(FormatG(ana.StopFreq / factor, 5, 10)));
    ui_->StepF->setText(ToQ(FormatG(ana.StepFreq / factor, 5, 10)));
    ui_->StatusBox->setText("Ready");
    // Delta is ticked first so that a DelayMethod other than 'F' still leaves a choice made;
    // StoreEntries then writes it back as 'S'.
    ui_->DelayModeDelta->setChecked(true);
    if (ana.DelayMethod == 'F')
        ui_->DelayModeStep->setChecked(true);
    ui_->CapQ->setText(ToQ(FormatG(ana.CapQ, 5, 10)));
    ui_->IndQ->setText(ToQ(FormatG(ana.IndQ, 5, 10)));
    ui_->LineQ->setText(ToQ(FormatG(ana.TLineQ, 5, 10)));
    ui_->RetAtten->setChecked(ana.ShowRetLoss != 0);
    ui_->PhaseDelay->setChecked(ana.ShowPhaseDelay != 0);
    ui_->Tabana->setChecked(ana.ShowTabular != 0);
    ui_->Smith->setChecked(ana.ShowSmith != 0);
    fileName_ = ProposedSParamFileName(SpecBlock->FilterClass, SpecBlock->CenterFrequency / factor, FilePorts());
    ui_->SPFilename->setText(ToQ(fileName_));
    ui_->Panel1->setText(QString("Frequency is expressed in %1's").arg(DimBlock->FrequencyUnit));
}

TSweep_Setup::~TSweep_Setup() = default;

// Checks every entry into locals and stores them only when all pass.
bool TSweep_Setup::StoreEntries()
{
    const double factor = DimBlock->FrequencyFactor;
    FieldReader read;
    // A start of 0 is analysed just off DC, as the sweep does with any 0 Hz point.
    const SweepEntries entries = ReadSweepEntries(read, SweepFieldsOf(*ui_), true);
    if (!read.Ok())
        return false;
    SweepRange range;
    // The reader has checked the fields one by one; the rules between them are checked here on a
    // local range, so a refusal leaves AnaBlock untouched.
    switch (PlanSweep(entries.start, entries.stop, entries.step, factor, range)) {
    case RangeCheck::Ok: break;
    case RangeCheck::StopBelowStart: return read.Refuse(ui_->StopF, "Stop Freq. must > Start Freq.");
    case RangeCheck::ZeroStep: return read.Refuse(ui_->StepF, "Step Freq. must not be 0");
    case RangeCheck::NegativeStepTooSmall:
        return read.Refuse(ui_->StepF, "A negative Step Freq. counts the intervals: enter -1 or less");
    case RangeCheck::TooManyPoints: {
        // The span shared among MaxSweepPoints - 1 intervals, back in display units: with 1002
        // points allowed, 0 to 2002 MHz needs steps of 2 MHz.
        const double minimumStep = (range.StopFreq - range.StartFreq) / (MaxSweepPoints - 1) / factor;
        // The least step as the plan takes a typed one: with the start and stop as typed.
        const auto fewEnough = [&entries, factor](double step) {
            SweepRange trial;
            return PlanSweep(entries.start, entries.stop, step, factor, trial) != RangeCheck::TooManyPoints;
        };
        constexpr int Figures = 4;
        const std::string least = LimitText(minimumStep, Allowed::AtLeast, fewEnough, Figures);
        CurrentUi().MessageBox("Corvane",
                               "Too Many Points, Min Step is " + FormatText("%8s", least.c_str()) + " " +
                                   DimBlock->FrequencyUnit + " ",
                               MessageButtons::Ok);
        ui_->StepF->setFocus();
        ui_->StepF->selectAll();
        return false;
    }
    }

    ANAPARAM& ana = *AnaBlock;
    ana.StartFreq = range.StartFreq;
    ana.StopFreq = range.StopFreq;
    ana.StepFreq = range.StepFreq;
    ana.PointCount = range.PointCount;
    ana.DelayMethod = ui_->DelayModeDelta->isChecked() ? 'S' : 'F';
    // The order is that of SweepFieldsOf: capacitor, inductor, line. A typed 0 arrives as 1e6 and
    // is shown as such next time.
    ana.CapQ = entries.q[0];
    ana.IndQ = entries.q[1];
    ana.TLineQ = entries.q[2];
    ana.ShowRetLoss = ui_->RetAtten->isChecked() ? 1 : 0;
    ana.ShowPhaseDelay = ui_->PhaseDelay->isChecked() ? 1 : 0;
    ana.ShowTabular = ui_->Tabana->isChecked() ? 1 : 0;
    ana.ShowSmith = ui_->Smith->isChecked() ? 1 : 0;
    ana.SpareFlag1 = 0;
    ana.SpareFlag2 = 0;
    return true;
}

void TSweep_Setup::OKClick()
{
    // The entries of a running sweep are not to be replaced under it.
    if (SweepRunning() || !StoreEntries())
        return;
    // Declared outside the block so that the result outlives it. The block's end switches the
    // controls back on before the save dialog opens or this dialog closes.
    bool swept = false;
    {
        BusyCursor busy;
        StatusBoxProgress progress(*ui_->StatusBox);
        // While the points are computed only Cancel answers.
        const ControlsOff off{ui_->OK,      ui_->GridSU, ui_->TraceDef, ui_->CallHelp, ui_->StartF,
                              ui_->StopF,   ui_->StepF,  ui_->CapQ,     ui_->IndQ,     ui_->LineQ,
                              ui_->DelayMode, ui_->RetAtten, ui_->PhaseDelay, ui_->Tabana, ui_->Smith,
                              ui_->SPactive, ui_->SPFilename};
        swept = SweepCircuit();
    }
    if (!swept) { // failed (it has told why) or stopped: the analysis stays invalid
        // The base version is named to close directly; the override is for the user's Cancel and
        // tests for a running sweep first.
        QDialog::reject();
        return;
    }
    if (ui_->SPactive->isChecked()) {
        fileName_ = SParamFileName(ui_->SPFilename->text().toStdString(), FilePorts());
        WriteSPfile();
    }
    // Also reached when the save was cancelled or failed: the swept points are in AnaBlock either
    // way, so the result is still OK.
    accept();
}

void TSweep_Setup::reject()
{
    if (SweepRunning()) {
        RequestSweepStop(); // the sweep ends after its point and closes the dialog
        return;
    }
    QDialog::reject();
}

void TSweep_Setup::WriteSPfile()
{
    const int ports = FilePorts();
    const std::string extension = Extension(ports);
    std::string path = CurrentUi().SaveFileName("Save As", fileName_,
                                                "S Parameter Files (*." + extension + ")|*." + extension);
    if (path.empty())
        return;
    // Completed before the test for an existing file, so that the question names the file that
    // will be written. A name with some other extension keeps it.
    if (std::filesystem::path(path).extension().empty())
        path += "." + extension;
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored) &&
        CurrentUi().MessageBox("Confirm Save As", path + " already exists.\nDo you want to replace it?",
                               MessageButtons::YesNo) != IdYes)
        return;
    const ANAPARAM& ana = *AnaBlock;
    // Points count from 1, so element 0 is skipped below. The clamp keeps the span inside Point,
    // and a count of 0 or less writes no points.
    const auto count = static_cast<size_t>(std::clamp(ana.PointCount, 0, MaxSweepPoints));
    TouchstoneOptions options{DimBlock->FrequencyUnit, DimBlock->FrequencyFactor, SpecBlock->SystemImpedance};
    // A two-port was analysed between its own terminations; the file refers it to the
    // system impedance its header names.
    if (CircuitBlock->Form == CircuitForm::TwoPort)
        options.portImpedances = {CircuitBlock->Termination[1], CircuitBlock->Termination[2]};
    if (!WriteTouchstoneFile(path, std::span(ana.Point + 1, count), ports, options))
        ShowSystemMessage("Can not write S Parameter File! ");
}

namespace {
SweepSetupCommands& SetupCommands()
{
    static SweepSetupCommands commands;
    return commands;
}
} // namespace

void SetSweepSetupCommands(SweepSetupCommands commands) { SetupCommands() = std::move(commands); }

void TSweep_Setup::GridSUClick()
{
    // Calling an empty std::function throws, so until a command has been handed in the button does
    // nothing.
    if (SetupCommands().gridSetup)
        SetupCommands().gridSetup(this);
}

void TSweep_Setup::TraceDefClick()
{
    if (SetupCommands().traceDefinition)
        SetupCommands().traceDefinition(this);
}

void TSweep_Setup::CallHelpClick() { OpenHelpPage("\\corv6sa8.htm"); }

void TSweep_Setup::paintEvent(QPaintEvent* event)
{
    {
        // Qt allows one active painter on a widget at a time, so this one must end before the base
        // class paints.
        QPainter canvas(this);
        PaintHatchedBackground(canvas, 0, 0, width() - 1, height() - 1);
    }
    const QString unitText = QString("Frequency is expressed in %1's").arg(DimBlock->FrequencyUnit);
    // Compared first because setting a text can ask for another repaint, which would lead back
    // here.
    if (ui_->Panel1->text() != unitText)
        ui_->Panel1->setText(unitText);
    QDialog::paintEvent(event);
}

bool RunSweepSetup(QWidget* owner)
{
    TSweep_Setup dialog(owner);
    if (CurrentUi().RunModal(dialog) != IdOk)
        return false;
    AnaBlock->AnalysisValid = 1;
    return true;
}

} // namespace corvane
