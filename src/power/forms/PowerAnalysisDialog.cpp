/*
 * Walks the circuit's ladder at each frequency of a range, either once with the entered
 * terminations or once per phase as a mismatch turns from 0 to 360 degrees. RunPowerAnalysis opens
 * the dialog, whose constructor fills the edits from the shared blocks. Both run buttons check
 * their fields before storing, copy PowerBlock, store the setup and give RunWalks a callback that
 * supplies the terminations of each walk. RunWalks then accepts the dialog, puts the copy back
 * when time runs out, or clears PowerValid when a walk fails. The blocks hold Hz and ohms; the
 * edits show the units of DimBlock.
 */
#include "power/forms/PowerAnalysisDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "design/Blocks.h"
#include "design/LimitText.h"
#include "design/PressClock.h"
#include "design/TextFormat.h"
#include "design/forms/Helpers.h"
#include "circuit/TwoPort.h"
#include "circuit/forms/SweepFields.h"
#include "design/forms/EditNumbers.h"
#include "design/forms/FormFields.h"
#include "platform/Ui.h"
#include "power/PowerEngine.h"
#include "reports/forms/TextReportWindow.h"
#include "ui_PowerAnalysisDialog.h"

namespace corvane {
namespace {

// Used both to read angles and to write them, so a switch between polar and rectangular form
// converts with the same constant each way.
constexpr double Pi = 3.141592654;
// 401 points are 400 intervals, which is where the 400 in the smallest-step message comes from.
constexpr int MaxPowerPoints = 401;

template <typename... Args>
QString Format(const char* format, Args... args)
{
    // Longer text is cut to 255 characters by snprintf, which still ends it with a zero.
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return QString::fromLatin1(text);
}

// An edit's value with five significant digits and no exponent: a Q of 100000 reads
// "100000", a frequency in Hz all its digits.
QString Edited(double value) { return Format("%-10s", SignificantText(value, 5).c_str()); }

// Two numbers separated by a comma, each a whole finite number in the C locale.
std::optional<Complex> ReadPair(const QLineEdit& edit)
{
    const std::string text = edit.text().left(255).toStdString();
    // The split is at the first comma: "50, -10" gives 50 and -10, while in "1,2,3" the second
    // part handed to ParseNumber is "2,3".
    const size_t comma = text.find(',');
    double first = 0, second = 0;
    if (comma == std::string::npos || !ParseNumber(std::string_view(text).substr(0, comma), first) ||
        !ParseNumber(std::string_view(text).substr(comma + 1), second))
        return std::nullopt;
    return Complex(first, second);
}

// Impedances far beyond any termination only carry nonsense into the walk.
bool Representable(Complex z)
{
    // Each part is held to the limit by itself. A NaN fails the comparison and is refused with the
    // oversized values.
    return std::abs(z.real()) <= FieldRanges::Impedance.high && std::abs(z.imag()) <= FieldRanges::Impedance.high;
}

// A mismatch VSWR of 1 is a match; the phase steps at least once before 360 degrees.
constexpr FieldRange MismatchVswr{1.0, 1e6};
constexpr FieldRange PhaseStep{0.0, 360.0, false, true};
constexpr FieldRange InputPower{0.0, 1e9, false, true}; // watts

// Points count from 1: with a start of 100 MHz and a step of 10 MHz, point 3 lies at 120 MHz. A
// result of exactly 0 becomes 1e-6 Hz.
double PointFrequency(int k)
{
    const double f = (k - 1) * PowerBlock->StepFreq + PowerBlock->StartFreq;
    return f == 0 ? 1e-6 : f;
}

} // namespace

TPower_Ana::TPower_Ana(QWidget* owner) : QDialog(owner), ui_(std::make_unique<::Ui::TPower_Ana>())
{
    ui_->setupUi(this);
    connect(ui_->Load, &QPushButton::clicked, this, &TPower_Ana::LoadClick);
    connect(ui_->Rotate, &QPushButton::clicked, this, &TPower_Ana::RotateClick);
    connect(ui_->Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TPower_Ana::CallHelpClick);

    // A setting of 0 or below counts as unset and gets a default; the others keep the values of
    // the last run. The defaults go into PowerBlock itself, so they stay there even if the dialog
    // is cancelled.
    PWRDAT& p = *PowerBlock;
    const ANAPARAM& ana = *AnaBlock;
    const DIMSET& dim = *DimBlock;
    if (p.PhaseStep <= 0)
        p.PhaseStep = 15;
    if (p.MismatchVswr <= 0)
        p.MismatchVswr = 2;
    // Each opening starts with the source as the side to spin, whatever the last run stored.
    p.SpinSide = 'S';
    ui_->ZMode->setTitle(Format("Impedance Mode (%s,%s)", dim.ImpedanceUnit, dim.ImpedanceUnit));
    ui_->ZModeRect->setChecked(true);
    if (p.InputPower <= 0)
        p.InputPower = 10;
    if (p.StartFreq <= 0)
        p.StartFreq = ana.StartFreq;
    if (p.StopFreq <= 0)
        p.StopFreq = ana.StopFreq;
    if (p.StepFreq <= 0)
        p.StepFreq = ana.StepFreq;
    const double ff = dim.FrequencyFactor;
    ui_->StartF->setText(Edited(p.StartFreq / ff));
    ui_->StopF->setText(Edited(p.StopFreq / ff));
    ui_->StepF->setText(Edited(p.StepFreq / ff));
    ui_->Power->setText(Edited(p.InputPower));
    ui_->CapQ->setText(Edited(ana.CapQ));
    ui_->IndQ->setText(Edited(ana.IndQ));
    ui_->LineQ->setText(Edited(ana.TLineQ));
    ui_->Mismatch->setText(Edited(p.MismatchVswr));
    ui_->Phase->setText(Edited(p.PhaseStep));
    ShowStatus("Ready");
    // Without a valid analysis the impedances come from the circuit, where index 2 is the source
    // end and index 1 the load end. After a valid one, those it used are shown again.
    if (p.PowerValid == 0) {
        p.SourceImpedance = CircuitBlock->Termination[2];
        p.LoadImpedance = CircuitBlock->Termination[1];
    }
    const double zf = dim.ImpedanceFactor;
    ui_->Zin->setText(Format("%-5g, %-5g", p.SourceImpedance.real() / zf, p.SourceImpedance.imag() / zf));
    ui_->Zout->setText(Format("%-5g, %-5g", p.LoadImpedance.real() / zf, p.LoadImpedance.imag() / zf));
    (p.SpinSide == 'L' ? ui_->SpinModeLoad : ui_->SpinModeSource)->setChecked(true);
    ui_->OutSelectVoltage->setChecked(true);
    // Connected last, so that the setChecked calls above do not run the handler. One button is
    // enough: a switch in either direction toggles it, and connecting both would handle each
    // switch twice.
    connect(ui_->ZModePolar, &QRadioButton::toggled, this, &TPower_Ana::ZModeClick);
}

TPower_Ana::~TPower_Ana() = default;

void TPower_Ana::ShowStatus(const char* text) { ui_->StatusBox->setText(QString::fromLatin1(text)); }

// Fills only `setup`, so a refused field leaves the blocks as they were. A positive step is a
// frequency, a negative one a number of intervals, and 0 is accepted only when start and stop are
// equal, which gives one point.
bool TPower_Ana::ReadFrequencyRange(FieldReader& read, PowerSetup& setup)
{
    // The walk moves a point at 0 Hz off DC itself, so the start may be 0.
    const SweepEntries entries = ReadSweepEntries(read, SweepFieldsOf(*ui_), true);
    read.Number(ui_->Power, LabelName(ui_->PowerL), InputPower, setup.inputPower);
    if (!read.Ok())
        return false;
    const double ff = DimBlock->FrequencyFactor;
    setup.start = entries.start * ff;
    setup.stop = entries.stop * ff;
    setup.step = entries.step * ff;
    setup.q = entries.q;
    if (setup.start > setup.stop)
        return read.Refuse(ui_->StopF, "Stop Freq. must > Start Freq.");
    const double span = setup.stop - setup.start;
    double count = 1;
    if (setup.step == 0 && span > 0) // every point would lie on the start frequency
        return read.Refuse(ui_->StepF, "Step Freq. must not be 0");
    // The points a step above 0 walks from the start to the stop frequency.
    const auto pointsOf = [&setup, span](double step) {
        // The division may overshoot, so the last point is checked against the stop. For a span of
        // 100 and a step of 30, ceil(3.33) + 1 is 5 points, the last at 120, so 4 remain: 0, 30,
        // 60 and 90. Counts above 1e6 skip the check, since they are far over the limit anyway.
        double points = std::ceil(span / step) + 1;
        if (points <= 1e6) {
            const double last = (points - 1) * step + setup.start;
            if (last > setup.stop)
                points -= 1;
            else if (last < setup.stop)
                points += 1;
        }
        return points;
    };
    if (setup.step > 0) {
        count = pointsOf(setup.step);
    } else if (setup.step < 0) {
        // Counts with the number as typed, because setup.step already carries the unit's factor.
        // An entry of -10.7 gives 10 intervals and 11 points; over a span of 100 MHz the step
        // becomes 10 MHz.
        count = std::trunc(std::fabs(entries.step)) + 1;
        // Fewer than two points would leave no interval to divide the span into.
        if (count < 2)
            return read.Refuse(ui_->StepF, "A negative Step Freq. counts the intervals: enter -1 or less");
        if (count <= MaxPowerPoints)
            setup.step = span / (count - 1);
    }
    // The count is still a double here, so a huge one is refused before the cast to 32 bits below
    // could overflow. For a span of 1000 MHz the smallest step is 1000 / 400 = 2.5 MHz.
    if (count > MaxPowerPoints) {
        // The least step named as the field is read: the shown number times the unit's factor.
        const auto fewEnough = [&pointsOf, ff](double shown) { return pointsOf(shown * ff) <= MaxPowerPoints; };
        constexpr int Figures = 4;
        CurrentUi().MessageBox("Corvane",
                               FormatText("Too Many Points, Min Step is %8s %s ",
                                          LimitText(span / (400 * ff), Allowed::AtLeast, fewEnough, Figures).c_str(),
                                          DimBlock->FrequencyUnit),
                               MessageButtons::Ok);
        ui_->StepF->setFocus();
        ui_->StepF->selectAll();
        return false;
    }
    setup.pointCount = static_cast<int32_t>(count);
    return true;
}

// Call it only with a setup that ReadFrequencyRange accepted. The three Q values go to AnaBlock,
// which lies outside the copy of PowerBlock that RunWalks puts back.
void TPower_Ana::StoreFrequencyRange(const PowerSetup& setup)
{
    PWRDAT& p = *PowerBlock;
    p.StartFreq = setup.start;
    p.StopFreq = setup.stop;
    p.StepFreq = setup.step;
    p.PointCount = setup.pointCount;
    AnaBlock->CapQ = setup.q[0];
    AnaBlock->IndQ = setup.q[1];
    AnaBlock->TLineQ = setup.q[2];
    p.InputPower = setup.inputPower;
}

// `polar` must be the form the edits are written in, not the one just chosen. Use `source` and
// `load` only when this returns true: they are assigned before the last two checks.
bool TPower_Ana::ReadImpedances(FieldReader& read, bool polar, Complex& source, Complex& load)
{
    const double zf = DimBlock->ImpedanceFactor;
    // A polar pair is magnitude and degrees: "100, 60" becomes about 50 + j86.6, which the unit's
    // factor then turns into ohms.
    const auto toOhms = [&](Complex z) {
        if (polar) {
            const double angle = z.imag() * Pi / 180;
            z = Complex(z.real() * std::cos(angle), z.real() * std::sin(angle));
        }
        return z * zf;
    };
    // The limit is kept in ohms and divided by the unit's factor here, so the message names
    // numbers the user can type.
    const auto pairMessage = [&](const QLabel* label) {
        const double bound = FieldRanges::Impedance.high / zf;
        return FormatText("%s must be two numbers separated by a comma, each from %s to %s",
                          LabelName(label).toStdString().c_str(), LimitText(-bound, Allowed::AtLeast).c_str(),
                          LimitText(bound, Allowed::AtMost).c_str());
    };
    const auto zs = ReadPair(*ui_->Zin);
    if (!zs || !Representable(toOhms(*zs)))
        return read.Refuse(ui_->Zin, pairMessage(ui_->ZinL));
    const auto zl = ReadPair(*ui_->Zout);
    if (!zl || !Representable(toOhms(*zl)))
        return read.Refuse(ui_->Zout, pairMessage(ui_->ZoutL));
    source = toOhms(*zs);
    load = toOhms(*zl);
    // The power offered is the source's available power, which needs a resistive part;
    // a load with negative resistance would make power.
    if (!(source.real() > 0))
        return read.Refuse(ui_->Zin, "Source Z must have a real part above 0");
    // A resistance of exactly 0 passes, so a short or a purely reactive load can be analysed.
    if (load.real() < 0)
        return read.Refuse(ui_->Zout, "Load Z must not have a negative real part");
    return true;
}

// Takes the values from PowerBlock, not from the edits, so the caller must store what it read
// before calling.
void TPower_Ana::WriteImpedances(bool polar)
{
    const DIMSET& dim = *DimBlock;
    const double zf = dim.ImpedanceFactor;
    const Complex zs = PowerBlock->SourceImpedance / zf;
    const Complex zl = PowerBlock->LoadImpedance / zf;
    if (polar) {
        // An impedance of 0 has no direction and is shown at 0 degrees; atan2 could give 180 for
        // it when a part is a negative zero.
        const auto angle = [](Complex z) { return IsZero(z) ? 0.0 : std::atan2(z.imag(), z.real()) * 180 / Pi; };
        ui_->ZMode->setTitle(Format("Impedance Mode (%s,deg)", dim.ImpedanceUnit));
        ui_->ZinL->setText(" Source Z (Mg,An):");
        ui_->ZoutL->setText(" Load Z (Mg,An):");
        ui_->Zin->setText(Format("%-5.4g, %-5.4g", std::abs(zs), angle(zs)));
        ui_->Zout->setText(Format("%-5g, %-5g", std::abs(zl), angle(zl)));
    } else {
        ui_->ZMode->setTitle(Format("Impedance Mode (%s,%s)", dim.ImpedanceUnit, dim.ImpedanceUnit));
        ui_->ZinL->setText(" Source Z (Re,Im):");
        ui_->ZoutL->setText(" Load Z (Re,Im):");
        ui_->Zin->setText(Format("%-5.4g, %-5.4g", zs.real(), zs.imag()));
        ui_->Zout->setText(Format("%-5g, %-5g", zl.real(), zl.imag()));
    }
}

// `polar_` follows the buttons and `editsPolar_` the form the text is in. They differ only until
// the text has been rewritten or the choice put back.
void TPower_Ana::ZModeClick()
{
    polar_ = !ui_->ZModeRect->isChecked();
    if (polar_ == editsPolar_)
        return;
    FieldReader read;
    Complex source, load;
    // The text is still in the old form, so it is read that way. If it is refused, the old button
    // is checked again with signals blocked, which keeps this handler from being called from
    // within itself.
    if (!ReadImpedances(read, editsPolar_, source, load)) {
        // The edits stay in the form they are written in, and the choice shows it.
        const QSignalBlocker quiet(ui_->ZModePolar);
        (editsPolar_ ? ui_->ZModePolar : ui_->ZModeRect)->setChecked(true);
        polar_ = editsPolar_;
        return;
    }
    PowerBlock->SourceImpedance = source;
    PowerBlock->LoadImpedance = load;
    WriteImpedances(polar_);
    editsPolar_ = polar_;
}

// The kinds for power, voltage and current are those RegisterPowerReports gives a builder; the
// graph is not among them.
void TPower_Ana::StoreOutputKind()
{
    PWRDAT& p = *PowerBlock;
    if (ui_->OutSelectPower->isChecked())
        p.OutputKind = PowerReportPower;
    else if (ui_->OutSelectVoltage->isChecked())
        p.OutputKind = PowerReportVoltage;
    else if (ui_->OutSelectCurrent->isChecked())
        p.OutputKind = PowerReportCurrent;
    else if (ui_->OutSelectGraph->isChecked())
        p.OutputKind = PowerOutputGraph;
}

void TPower_Ana::LoadClick()
{
    FieldReader read;
    PowerSetup setup;
    Complex source, load;
    // The impedances are read only if the frequencies passed, and nothing is stored until both
    // have.
    if (!ReadFrequencyRange(read, setup) || !ReadImpedances(read, editsPolar_, source, load))
        return;
    polar_ = !ui_->ZModeRect->isChecked();
    // Taken before the first store, so that a run stopped for time can put back the earlier
    // settings and results together.
    const auto before = std::make_unique<PWRDAT>(*PowerBlock);
    StoreFrequencyRange(setup);
    PWRDAT& p = *PowerBlock;
    p.SourceImpedance = source;
    p.LoadImpedance = load;
    StoreOutputKind();
    // Neither 'L' nor 'S', since this run turns no side.
    p.SpinSide = 'N';
    // One pass with the same terminations at each point, so the phase argument is ignored.
    RunWalks(*before, 1, [&](float, int k, int n) {
        ShowStatus(Format("%d/%d", k, n).toLatin1().constData());
        return std::pair(p.SourceImpedance, p.LoadImpedance);
    });
}

// Unlike Load, this does not read the two impedance edits: the side that is not spun keeps the
// impedance already in PowerBlock.
void TPower_Ana::RotateClick()
{
    FieldReader read;
    PowerSetup setup;
    double vswr = 0, step = 0;
    if (!ReadFrequencyRange(read, setup))
        return;
    read.Number(ui_->Mismatch, LabelName(ui_->MismatchL), MismatchVswr, vswr)
        .Number(ui_->Phase, LabelName(ui_->PhaseL), PhaseStep, step);
    if (!read.Ok())
        return;
    // A step that cannot move a single-precision phase past 360 would never end.
    if (!(static_cast<float>(360.0f + static_cast<float>(step)) > 360.0f)) {
        // Floats just above 360 lie about 0.00003 apart, so adding a step of 0.000001 gives 360
        // again and the phase loop would stay there.
        read.Refuse(ui_->Phase, RangeMessage(LabelName(ui_->PhaseL), PhaseStep));
        return;
    }
    const auto before = std::make_unique<PWRDAT>(*PowerBlock);
    StoreFrequencyRange(setup);
    PWRDAT& p = *PowerBlock;
    p.MismatchVswr = vswr;
    p.PhaseStep = step;
    const CIRCUIT& circuit = *CircuitBlock;
    // The mismatch turns about the circuit's own termination of the spun side, so its
    // resistance comes from that termination, never from an earlier spun value.
    p.SpinSide = ui_->SpinModeLoad->isChecked() ? 'L' : 'S';
    const Complex spun = circuit.Termination[p.SpinSide == 'L' ? 1 : 2];
    // A 50 ohm termination at a VSWR of 2 gives 100 ohms.
    p.MismatchResistance = spun.real() * p.MismatchVswr;
    StoreOutputKind();
    // Counted with the same single-precision additions RunWalks makes, so the passes match the
    // phases reached. Both ends are included: a step of 15 degrees gives 25 phases, 0 to 360.
    int phases = 0;
    for (float phase = 0; phase <= 360; phase = static_cast<float>(phase + p.PhaseStep))
        ++phases;
    RunWalks(*before, phases, [&](float phase, int k, int n) {
        ShowStatus(Format("Phase = %d/360  %d/%d", static_cast<int>(phase), k, n).toLatin1().constData());
        // Copies, so that each phase starts from the stored impedances and not from those of the
        // phase before.
        Complex zs = p.SourceImpedance, zl = p.LoadImpedance;
        SpinAt(circuit, zs, zl, phase, PointFrequency(k));
        return std::pair(zs, zl);
    });
}

namespace {

// Up to two significant figures, rounded away from zero.
double RoundedUp(double value)
{
    // The unit is the place of the second significant figure: 0.1234 has the unit 0.01 and becomes
    // 0.13. The value must be above 0 for the logarithm.
    const double unit = std::pow(10.0, std::floor(std::log10(value)) - 1);
    return std::ceil(value / unit) * unit;
}

} // namespace

std::string TPower_Ana::OutOfTimeMessage(int phases, int points, long walksDone, double seconds) const
{
    const std::string stepLabel = LabelName(ui_->StepLabel).toStdString();
    const std::string head = FormatText("The analysis stopped after %s s of processor time, %ld of %ld walks made",
                                        SignificantText(PressSeconds, 3).c_str(), walksDone,
                                        static_cast<long>(phases) * points);
    // The walks three quarters of the time allows at the rate so far, so that the step
    // named ends with time to spare.
    const double fitting = walksDone / std::max(seconds, 1e-9) * PressSeconds * 0.75;
    // If 1000 walks fit and there are 101 points, 9 phases fit. They span 8 steps, so the message
    // names 360 / 8 = 45 degrees.
    const double phasesFitting = std::floor(fitting / std::max(points, 1));
    // Even the largest step, 360, makes two phases, 0 and 360. When fewer fit, or only one pass
    // was run, no phase step can help and only fewer points are suggested.
    if (phases == 1 || phasesFitting < 2)
        return head + FormatText(". A larger %s, for fewer points, ends sooner.", stepLabel.c_str());
    const std::string phaseLabel = LabelName(ui_->PhaseL).toStdString();
    return head + FormatText(" (%d phases of %d points). A %s of %s or more, or a larger %s for fewer points, "
                             "ends within the time.",
                             phases, points, phaseLabel.c_str(),
                             SignificantText(RoundedUp(360.0 / (phasesFitting - 1)), 3).c_str(), stepLabel.c_str());
}

// The caller must have stored the setup in PowerBlock and passes the copy made before that.
// `phases` is 1 for fixed terminations.
void TPower_Ana::RunWalks(const PWRDAT& before, int phases, const WalkTerminations& terminations)
{
    PWRDAT& p = *PowerBlock;
    bool complete = true;
    bool outOfTime = false;
    long walks = 0;
    double seconds = 0;
    // Kept apart from PowerBlock because the message needs the count of this run after the earlier
    // block has been put back.
    const int points = p.PointCount;
    {
        BusyCursor busy;
        // Cleared once ahead of both loops, so the maxima cover all phases and points of the run.
        ClearPowerMaxima();
        const auto page = NewTextPage();
        const int n = p.PointCount;
        float phase = 0;
        ProgressPacer pacer; // the window repaints about every 16 ms, not at every walk
        const PressClock press; // reading the fields before costs nothing to speak of
        for (int pass = 0; pass < phases && complete; ++pass, phase = static_cast<float>(phase + p.PhaseStep)) {
            for (int k = 1; k <= n && complete; ++k) {
                seconds = press.Spent();
                // Checked before each walk, so a stop falls between walks and `walks` and
                // `seconds` describe the same finished work.
                if (!press.TimeLeft()) {
                    outOfTime = true;
                    complete = false;
                    break;
                }
                // The callback also sets the status text, so it comes before the messages are
                // pumped and the window can show the current point.
                const auto [zs, zl] = terminations(phase, k, n);
                if (pacer.Due())
                    PumpMessages();
                p.MismatchPhase = phase;
                complete = PowerLadderWalk(*CircuitBlock, *page, zs, zl, PointFrequency(k), PowerModeMaxima);
                ++walks;
            }
        }
    }
    // Reached after the block above has closed, so the busy cursor is gone before a message
    // appears.
    if (outOfTime) {
        *PowerBlock = before;
        ShowStatus("Stopped: out of time");
        FieldReader read;
        // Puts the user at the field that shortens the run most directly: the phase step for a
        // rotation, the frequency step for a single pass.
        read.Refuse(phases > 1 ? ui_->Phase : ui_->StepF, OutOfTimeMessage(phases, points, walks, seconds));
        return;
    }
    // With PowerValid at 0 the next opening takes its impedances from the circuit again.
    if (!complete) {
        // The analysis has said why, once; what was found so far is no analysis.
        p.PowerValid = 0;
        ShowStatus("Analysis failed");
        return;
    }
    // Closes the dialog with the result RunPowerAnalysis waits for before it marks the analysis
    // valid.
    accept();
}

void TPower_Ana::CallHelpClick() { OpenHelpPage("\\corv9pv4.htm"); }

void TPower_Ana::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before the base class handles the event, as a widget
        // may have only one active painter at a time.
        QPainter canvas(this);
        PaintHatchedBackground(canvas, 0, 0, width() - 1, height() - 1);
    }
    const QString unitText =
        Format("Dimensions are expressed in %s's and %s's", DimBlock->FrequencyUnit, DimBlock->ImpedanceUnit);
    // Set only when it differs, so that painting does not keep asking for more painting.
    if (ui_->Panel1->text() != unitText)
        ui_->Panel1->setText(unitText);
    QDialog::paintEvent(event);
}

bool RunPowerAnalysis(QWidget* owner)
{
    // Tested before the dialog opens, so the user does not fill in fields for a circuit that
    // cannot be walked; 0 means no such branch was found.
    if (const int branch = FirstUnwalkedBranch(*CircuitBlock); branch != 0) {
        ShowSystemMessage(UnwalkedBranchMessage(*CircuitBlock, branch));
        return false;
    }
    TPower_Ana dialog(owner);
    if (CurrentUi().RunModal(dialog) != IdOk)
        return false;
    // Set only here, after a complete run. Cancelling returns earlier and leaves the flag as it
    // stands.
    PowerBlock->PowerValid = 1;
    return true;
}

void RegisterPowerReports()
{
    // One builder serves all three kinds and is not told which one was asked for.
    for (int kind : {PowerReportVoltage, PowerReportCurrent, PowerReportPower})
        RegisterReportBuilder(kind, [](TextPage& page) { PowerReportToPage(page); });
}

} // namespace corvane
