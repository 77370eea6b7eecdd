#include "power/forms/PowerAnalysisDialog.h"

#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "design/Blocks.h"
#include "design/forms/Helpers.h"
#include "circuit/TwoPort.h"
#include "platform/Ui.h"
#include "power/PowerEngine.h"
#include "reports/forms/TextReportWindow.h"
#include "ui_PowerAnalysisDialog.h"

namespace corvane {
namespace {

constexpr double Pi = 3.141592654;
constexpr int MaxPowerPoints = 401;

template <typename... Args>
QString Format(const char* format, Args... args)
{
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return QString::fromLatin1(text);
}

// Two numbers separated by a comma, as "%lf , %lf" reads them.
std::optional<Complex> ReadPair(const QLineEdit& edit)
{
    const std::string text = edit.text().toStdString();
    const char* p = text.c_str();
    char* end = nullptr;
    const double first = std::strtod(p, &end);
    if (end == p)
        return std::nullopt;
    p = end;
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p != ',')
        return std::nullopt;
    ++p;
    const double second = std::strtod(p, &end);
    if (end == p || !std::isfinite(first) || !std::isfinite(second))
        return std::nullopt;
    return Complex(first, second);
}

double LosslessIfZero(double q) { return q == 0 ? 1e6 : q; }

double PointFrequency(int k)
{
    const double f = (k - 1) * PowerBlock->StepFreq + PowerBlock->StartFreq;
    return f == 0 ? 1e-6 : f;
}

} // namespace

std::optional<double> ReadNumber(const QLineEdit& edit)
{
    const std::string text = edit.text().toStdString();
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

TPower_Ana::TPower_Ana(QWidget* owner) : QDialog(owner), ui_(std::make_unique<::Ui::TPower_Ana>())
{
    ui_->setupUi(this);
    connect(ui_->Load, &QPushButton::clicked, this, &TPower_Ana::LoadClick);
    connect(ui_->Rotate, &QPushButton::clicked, this, &TPower_Ana::RotateClick);
    connect(ui_->Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TPower_Ana::CallHelpClick);

    PWRDAT& p = *PowerBlock;
    const ANAPARAM& ana = *AnaBlock;
    const DIMSET& dim = *DimBlock;
    if (p.PhaseStep <= 0)
        p.PhaseStep = 15;
    if (p.MismatchVswr <= 0)
        p.MismatchVswr = 2;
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
    ui_->StartF->setText(Format("%-10.5g", p.StartFreq / ff));
    ui_->StopF->setText(Format("%-10.5g", p.StopFreq / ff));
    ui_->StepF->setText(Format("%-10.5g", p.StepFreq / ff));
    ui_->Power->setText(Format("%-10.5g", p.InputPower));
    ui_->CapQ->setText(Format("%-10.5g", ana.CapQ));
    ui_->IndQ->setText(Format("%-10.5g", ana.IndQ));
    ui_->LineQ->setText(Format("%-10.5g", ana.TLineQ));
    ui_->Mismatch->setText(Format("%-10.5g", p.MismatchVswr));
    ui_->Phase->setText(Format("%-10.5g", p.PhaseStep));
    ShowStatus("Ready");
    if (p.PowerValid == 0) {
        p.SourceImpedance = CircuitBlock->Termination[2];
        p.LoadImpedance = CircuitBlock->Termination[1];
    }
    const double zf = dim.ImpedanceFactor;
    ui_->Zin->setText(Format("%-5g, %-5g", p.SourceImpedance.real() / zf, p.SourceImpedance.imag() / zf));
    ui_->Zout->setText(Format("%-5g, %-5g", p.LoadImpedance.real() / zf, p.LoadImpedance.imag() / zf));
    (p.SpinSide == 'L' ? ui_->SpinModeLoad : ui_->SpinModeSource)->setChecked(true);
    ui_->OutSelectVoltage->setChecked(true);
    connect(ui_->ZModePolar, &QRadioButton::toggled, this, &TPower_Ana::ZModeClick);
}

TPower_Ana::~TPower_Ana() = default;

void TPower_Ana::ShowStatus(const char* text) { ui_->StatusBox->setText(QString::fromLatin1(text)); }

bool TPower_Ana::ReadFrequencyRange()
{
    struct Entry {
        QLineEdit* edit;
        const char* name;
        double value = 0;
    };
    Entry entries[] = {{ui_->StartF, "Start Sweep"}, {ui_->StopF, "Stop Sweep"}, {ui_->StepF, "Step Freq"},
                       {ui_->CapQ, "Cap Q"},         {ui_->IndQ, "Ind Q"},       {ui_->LineQ, "TLine Q"},
                       {ui_->Power, "Power Level"}};
    for (Entry& entry : entries) {
        const auto value = ReadNumber(*entry.edit);
        if (!value) {
            ShowSystemMessage(std::string(entry.name) + " is not a number");
            entry.edit->setFocus();
            return false;
        }
        entry.value = *value;
    }
    PWRDAT& p = *PowerBlock;
    const double ff = DimBlock->FrequencyFactor;
    p.StartFreq = entries[0].value * ff;
    p.StopFreq = entries[1].value * ff;
    p.StepFreq = entries[2].value * ff;
    if (p.StartFreq > p.StopFreq) {
        ShowSystemMessage("Stop Freq. must > Start Freq.");
        return false;
    }
    const double span = p.StopFreq - p.StartFreq;
    double count = 1;
    if (p.StepFreq == 0 && span > 0) {
        // No step would put every point on the start frequency.
        ShowSystemMessage("Step Freq. must not be 0");
        return false;
    }
    if (p.StepFreq > 0) {
        count = std::ceil(span / p.StepFreq) + 1;
        if (count <= 1e6) {
            const double last = (count - 1) * p.StepFreq + p.StartFreq;
            if (last > p.StopFreq)
                count -= 1;
            else if (last < p.StopFreq)
                count += 1;
        }
    } else if (p.StepFreq < 0) {
        count = std::trunc(std::fabs(p.StepFreq / ff)) + 1;
        // Fewer than two points would leave no interval to divide the span into.
        if (count < 2) {
            ShowSystemMessage("A negative Step Freq. counts the intervals: enter -1 or less");
            return false;
        }
        if (count <= MaxPowerPoints)
            p.StepFreq = span / (count - 1);
    }
    if (count > MaxPowerPoints) {
        CurrentUi().MessageBox("Corvane",
                               Format("Too Many Points, Min Step is %8.4g %s ", span / (400 * ff),
                                      DimBlock->FrequencyUnit)
                                   .toStdString(),
                               MessageButtons::Ok);
        return false;
    }
    p.PointCount = static_cast<int32_t>(count);
    AnaBlock->CapQ = LosslessIfZero(entries[3].value);
    AnaBlock->IndQ = LosslessIfZero(entries[4].value);
    AnaBlock->TLineQ = LosslessIfZero(entries[5].value);
    p.InputPower = entries[6].value;
    return true;
}

bool TPower_Ana::ReadImpedances(bool polar)
{
    const auto source = ReadPair(*ui_->Zin);
    const auto load = ReadPair(*ui_->Zout);
    if (!source || !load) {
        ShowSystemMessage("Enter an impedance as two numbers separated by a comma");
        return false;
    }
    const double zf = DimBlock->ImpedanceFactor;
    const auto toOhms = [&](Complex z) {
        if (polar) {
            const double angle = z.imag() * Pi / 180;
            z = Complex(z.real() * std::cos(angle), z.real() * std::sin(angle));
        }
        return z * zf;
    };
    const Complex zs = toOhms(*source), zl = toOhms(*load);
    // The power offered is the source's available power, which needs a resistive part;
    // a load with negative resistance would make power.
    if (!(zs.real() > 0)) {
        ShowSystemMessage("Source Z must have a real part above 0");
        return false;
    }
    if (zl.real() < 0) {
        ShowSystemMessage("Load Z must not have a negative real part");
        return false;
    }
    PowerBlock->SourceImpedance = zs;
    PowerBlock->LoadImpedance = zl;
    return true;
}

void TPower_Ana::WriteImpedances(bool polar)
{
    const DIMSET& dim = *DimBlock;
    const double zf = dim.ImpedanceFactor;
    const Complex zs = PowerBlock->SourceImpedance / zf;
    const Complex zl = PowerBlock->LoadImpedance / zf;
    if (polar) {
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

void TPower_Ana::ZModeClick()
{
    polar_ = !ui_->ZModeRect->isChecked();
    if (polar_ == editsPolar_)
        return;
    if (!ReadImpedances(editsPolar_))
        return;
    WriteImpedances(polar_);
    editsPolar_ = polar_;
}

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
    if (!ReadFrequencyRange())
        return;
    polar_ = !ui_->ZModeRect->isChecked();
    if (!ReadImpedances(editsPolar_))
        return;
    PWRDAT& p = *PowerBlock;
    StoreOutputKind();
    p.SpinSide = 'N';
    RunWalks(1, [&](float, int k, int n) {
        ShowStatus(Format("%d/%d", k, n).toLatin1().constData());
        return std::pair(p.SourceImpedance, p.LoadImpedance);
    });
}

void TPower_Ana::RotateClick()
{
    if (!ReadFrequencyRange())
        return;
    const auto vswr = ReadNumber(*ui_->Mismatch);
    const auto step = ReadNumber(*ui_->Phase);
    if (!vswr || !step) {
        ShowSystemMessage(!vswr ? "MisMatch is not a number" : "Phase Step is not a number");
        return;
    }
    // A step that cannot move a single-precision phase past 360 would never end.
    if (!(static_cast<float>(360.0f + static_cast<float>(*step)) > 360.0f)) {
        ShowSystemMessage("Phase Step must be greater than 0");
        return;
    }
    PWRDAT& p = *PowerBlock;
    p.MismatchVswr = *vswr;
    p.PhaseStep = *step;
    const CIRCUIT& circuit = *CircuitBlock;
    // The mismatch turns about the circuit's own termination of the spun side, so its
    // resistance comes from that termination, never from an earlier spun value.
    p.SpinSide = ui_->SpinModeLoad->isChecked() ? 'L' : 'S';
    const Complex spun = circuit.Termination[p.SpinSide == 'L' ? 1 : 2];
    p.MismatchResistance = spun.real() * p.MismatchVswr;
    StoreOutputKind();
    int phases = 0;
    for (float phase = 0; phase <= 360; phase = static_cast<float>(phase + p.PhaseStep))
        ++phases;
    RunWalks(phases, [&](float phase, int k, int n) {
        ShowStatus(Format("Phase = %d/360  %d/%d", static_cast<int>(phase), k, n).toLatin1().constData());
        Complex zs = p.SourceImpedance, zl = p.LoadImpedance;
        SpinAt(circuit, zs, zl, phase, PointFrequency(k));
        return std::pair(zs, zl);
    });
}

void TPower_Ana::RunWalks(int phases, const WalkTerminations& terminations)
{
    PWRDAT& p = *PowerBlock;
    bool complete = true;
    {
        BusyCursor busy;
        ClearPowerMaxima();
        const auto page = NewTextPage();
        const int n = p.PointCount;
        float phase = 0;
        ProgressPacer pacer; // the window repaints about every 16 ms, not at every walk
        for (int pass = 0; pass < phases && complete; ++pass, phase = static_cast<float>(phase + p.PhaseStep)) {
            for (int k = 1; k <= n && complete; ++k) {
                const auto [zs, zl] = terminations(phase, k, n);
                if (pacer.Due())
                    PumpMessages();
                p.MismatchPhase = phase;
                complete = PowerLadderWalk(*CircuitBlock, *page, zs, zl, PointFrequency(k), PowerModeMaxima);
            }
        }
    }
    if (!complete) {
        // The analysis has said why, once; what was found so far is no analysis.
        p.PowerValid = 0;
        ShowStatus("Analysis failed");
        return;
    }
    accept();
}

void TPower_Ana::CallHelpClick() { OpenHelpPage("\\corv9pv4.htm"); }

void TPower_Ana::paintEvent(QPaintEvent* event)
{
    {
        QPainter canvas(this);
        PaintHatchedBackground(canvas, 0, 0, width() - 1, height() - 1);
    }
    const QString unitText =
        Format("Dimensions are expressed in %s's and %s's", DimBlock->FrequencyUnit, DimBlock->ImpedanceUnit);
    if (ui_->Panel1->text() != unitText)
        ui_->Panel1->setText(unitText);
    QDialog::paintEvent(event);
}

bool RunPowerAnalysis(QWidget* owner)
{
    TPower_Ana dialog(owner);
    if (CurrentUi().RunModal(dialog) != IdOk)
        return false;
    PowerBlock->PowerValid = 1;
    return true;
}

void RegisterPowerReports()
{
    for (int kind : {PowerReportVoltage, PowerReportCurrent, PowerReportPower})
        RegisterReportBuilder(kind, [](TextPage& page) { PowerReportToPage(page); });
}

} // namespace corvane
