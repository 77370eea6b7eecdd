/*
 * Turns four typed values into the dimensions and ratings of a small capacitor or inductor.
 * values_ holds the inputs in base units and results_ the answers already scaled for display; the
 * mode and the second radio button choose among four constructions. Calc reads the fields, refuses
 * a capacitor that cannot be built, calls the design function of the construction and shows
 * everything again. ReadInputs must come before the check and the calculation, since both work
 * from values_, and the unit factors come from DIMSET throughout.
 */
#include "resonators/forms/CapacitorInductorCalculator.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QShowEvent>
#include <cstdio>
#include <cstring>
#include <string>

#include "design/Blocks.h"
#include "design/LimitText.h"
#include "design/TextFormat.h"
#include "resonators/forms/LineCalculatorForm.h"
#include "design/forms/EditNumbers.h"
#include "design/forms/FormFields.h"
#include "design/forms/Helpers.h"
#include "platform/Ui.h"
#include "resonators/CapacitorInductor.h"
#include "ui_CapacitorInductorCalculator.h"

namespace corvane {

namespace {

// One set serves both constructions of the mode: 0.2 and 0.063 inch are the plate's width and
// thickness, or the coaxial capacitor's outer and inner diameters.
constexpr std::array<double, 4> CapacitorDefaults{1e-12, 0.2, 0.063, 2.1};
constexpr std::array<double, 4> InductorDefaults{2.5e-08, 0.062, 1e9, 28.0};

// Captions of Panel1..Panel10 for plate cap, coaxial cap, air coil, straight wire;
// "%s" takes the frequency unit name.
constexpr const char* PanelCaptions[4][10] = {
    {" Capactance Value:", " Width of Plate:", " Thickness of Plate:", " Dielectric Constant:",
     " Length of Plate:", " Plate Area:", " WaveGuide Freq (%s):", " Fringe Cap.:", " *******************",
     " *******************"},
    {" Capactance Value:", " Outer Diameter:", " Inner Diamter:", " Dielectric Constant:", " Length of Coax:",
     " Inductance:", " WaveGuide Freq (%s):", " 1/4 Wave Freq (%s):", " *******************",
     " *******************"},
    {" Inductance Value:", " Diameter of Form:", " Frequency for Q (%s):", " Wire Gauge (AWG):",
     " Number of Turns:", " Length:", " L/D (0.7<#<1.5):", " Inductor Q:", " Resonant Freq (%s):",
     " Max Current:"},
    {" Inductance Value:", " ****************:", " Frequency for Q (%s):", " Wire Gauge (AWG):", " Wire Length:",
     " Inductor Q:", " 1/4 Wave Freq (%s):", " Max Current (amps):", " ****************:", " ****************:"},
};

// Unit names are up to five characters and need not end in a zero.
std::string UnitName(const char (&unit)[5]) { return std::string(unit, strnlen(unit, sizeof unit)); }

// The arguments must match the conversions in the pattern, as for printf. Text past 255 characters
// is cut off.
template <typename... Args>
QString Format(const char* pattern, Args... args)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, args...);
    return QString::fromLatin1(buffer);
}

using linecalc::Fixed;

// Gauges 0000 (written -3) to 50.
constexpr FieldRange WireGauge{-3.0, 50.0};

} // namespace

void RunCapIndCalculator(QWidget* owner, int designMode)
{
    TCapIndDes dialog(owner);
    dialog.DesignMode = designMode;
    // The constructor has already painted the form for the default capacitor mode, so it is
    // painted again now that the mode is known.
    dialog.FormPaint();
    CurrentUi().RunModal(dialog);
}

TCapIndDes::TCapIndDes(QWidget* owner) : HatchedDialog(owner), ui_(std::make_unique<::Ui::TCapIndDes>())
{
    ui_->setupUi(this);
    // setChecked does not emit clicked, so FormPaint can select the first construction without
    // running SetupData an extra time.
    connect(ui_->Select1, &QRadioButton::clicked, this, &TCapIndDes::SetupData);
    connect(ui_->Select2, &QRadioButton::clicked, this, &TCapIndDes::SetupData);
    connect(ui_->Calc, &QPushButton::clicked, this, &TCapIndDes::CalcClick);
    connect(ui_->Close, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TCapIndDes::CallHelpClick);
    FormPaint();
}

// Defined here, where the generated form class is complete, because unique_ptr needs the full type
// to delete it.
TCapIndDes::~TCapIndDes() = default;

bool TCapIndDes::SecondConstruction() const { return ui_->Select2->isChecked(); }

void TCapIndDes::FormPaint()
{
    const DIMSET& dim = *DimBlock;
    const std::string lengthUnit = UnitName(dim.LengthUnit);
    // Must come before SetupData, which picks the captions and fields by the selected
    // construction.
    ui_->Select1->setChecked(true);
    if (Capacitor()) {
        setWindowTitle("Capacitor Design");
        ui_->Dimen->setText(Format("Capacitance is in (%s), Length is in (%s)",
                                   UnitName(dim.CapacitanceUnit).c_str(), lengthUnit.c_str()));
        ui_->Select1->setText("Plate Cap");
        ui_->Select2->setText("Coaxial Cap");
        values_ = CapacitorDefaults;
    } else {
        setWindowTitle("Inductor Design");
        ui_->Dimen->setText(Format("Inductance is in (%s), Length is in (%s)", UnitName(dim.InductanceUnit).c_str(),
                                   lengthUnit.c_str()));
        ui_->Select1->setText("Air Coil ");
        ui_->Select2->setText("Straight Wire");
        values_ = InductorDefaults;
    }
    results_.fill(0.0);
    ui_->Calc->setDefault(true);
    ui_->Close->setDefault(false);
    ui_->CallHelp->setDefault(false);
    SetupData();
}

// Runs after a change of construction, after Calc and at the end of FormPaint. Only the air coil
// has six results; for the other three constructions the last two are cleared, so that a coil's
// resonant frequency and maximum current do not stay under the starred captions.
void TCapIndDes::SetupData()
{
    const bool straightWire = !Capacitor() && SecondConstruction();
    if (Capacitor() || straightWire) {
        results_[4] = 0.0;
        results_[5] = 0.0;
    }
    SetCaptions();
    ShowValues();
}

void TCapIndDes::SetCaptions()
{
    // The row of PanelCaptions: 0 plate, 1 coaxial, 2 air coil, 3 straight wire. The rows of the
    // table must keep this order.
    const int construction = (Capacitor() ? 0 : 2) + (SecondConstruction() ? 1 : 0);
    const std::string frequencyUnit = UnitName(DimBlock->FrequencyUnit);
    QLabel* const panels[10] = {ui_->Panel1, ui_->Panel2, ui_->Panel3, ui_->Panel4, ui_->Panel5,
                                ui_->Panel6, ui_->Panel7, ui_->Panel8, ui_->Panel9, ui_->Panel10};
    for (int i = 0; i < 10; ++i) {
        const char* caption = PanelCaptions[construction][i];
        panels[i]->setText(std::strstr(caption, "%s") != nullptr ? Format(caption, frequencyUnit.c_str())
                                                                  : QString::fromLatin1(caption));
    }
}

void TCapIndDes::ShowValues()
{
    const DIMSET& dim = *DimBlock;
    const bool straightWire = !Capacitor() && SecondConstruction();
    // Base units become display units here: capacitance, inductance and length are multiplied by
    // their factor, frequency is divided by it. ReadInputs has to apply the inverse of each.
    ui_->Edit1->setText(Fixed(values_[0] * (Capacitor() ? dim.CapacitanceFactor : dim.InductanceFactor)));
    // A straight wire has no second input. The field shows 0, while values_[1] keeps the diameter
    // for a return to the air coil.
    ui_->Edit2->setText(Fixed(straightWire ? 0.0 : values_[1] * dim.LengthFactor));
    ui_->Edit3->setText(Fixed(Capacitor() ? values_[2] * dim.LengthFactor : values_[2] / dim.FrequencyFactor));
    ui_->Edit4->setText(Fixed(values_[3]));
    QLineEdit* const results[6] = {ui_->Edit5, ui_->Edit6, ui_->Edit7, ui_->Edit8, ui_->Edit9, ui_->Edit10};
    for (int i = 0; i < 6; ++i) {
        results[i]->setText(Fixed(results_[i]));
    }
}

bool TCapIndDes::ReadInputs()
{
    const DIMSET& dim = *DimBlock;
    // Reading into a copy means that one refused field leaves the earlier set whole, and a field
    // that is not read keeps its value.
    std::array<double, 4> typed = values_;
    FieldReader read;
    if (Capacitor()) {
        read.Number(ui_->Edit1, LabelName(ui_->Panel1), FieldRanges::Capacitance, 1.0 / dim.CapacitanceFactor,
                    typed[0]);
    } else {
        read.Number(ui_->Edit1, LabelName(ui_->Panel1), FieldRanges::Inductance, 1.0 / dim.InductanceFactor,
                    typed[0]);
    }
    // Skipped for a straight wire, or the 0 shown there would be read in place of the kept
    // diameter.
    if (Capacitor() || !SecondConstruction()) {
        read.Number(ui_->Edit2, LabelName(ui_->Panel2), FieldRanges::Length, 1.0 / dim.LengthFactor, typed[1]);
    }
    if (Capacitor()) {
        read.Number(ui_->Edit3, LabelName(ui_->Panel3), FieldRanges::Length, 1.0 / dim.LengthFactor, typed[2]);
        read.Number(ui_->Edit4, LabelName(ui_->Panel4), FieldRanges::Permittivity, typed[3]);
    } else {
        read.Number(ui_->Edit3, LabelName(ui_->Panel3), FieldRanges::Frequency, dim.FrequencyFactor, typed[2]);
        read.Number(ui_->Edit4, LabelName(ui_->Panel4), WireGauge, typed[3]);
    }
    if (!read.Ok()) {
        return false;
    }
    values_ = typed;
    return true;
}

void TCapIndDes::Calculate()
{
    const DIMSET& dim = *DimBlock;
    const double lf = dim.LengthFactor;
    const double ff = dim.FrequencyFactor;
    const auto [value, size, third, fourth] = values_;
    if (Capacitor() && !SecondConstruction()) {
        const PlateCapDesign plate = DesignPlateCap(value, size, third, fourth);
        // The order follows the captions from Panel5 on. An area takes the length factor twice:
        // with a factor of 25.4, 0.01 becomes 6.4516.
        results_ = {plate.length * lf, plate.area * lf * lf, plate.waveguideFrequency / ff,
                    plate.fringeCap * dim.CapacitanceFactor, 0.0, 0.0};
    } else if (Capacitor()) {
        const CoaxialCapDesign coax = DesignCoaxialCap(value, size, third, fourth);
        results_ = {coax.length * lf, coax.inductance * dim.InductanceFactor, coax.waveguideFrequency / ff,
                    coax.quarterWaveFrequency / ff, 0.0, 0.0};
    } else if (!SecondConstruction()) {
        const AirCoilDesign coil = DesignAirCoil(value, size, third, fourth);
        results_ = {coil.turns, coil.length * lf, coil.lengthToDiameter, coil.q, coil.selfResonance / ff,
                    coil.maxCurrent};
    } else {
        const StraightWireDesign wire = DesignStraightWire(value, third, fourth);
        results_ = {wire.wireLength * lf, wire.q, wire.quarterWaveFrequency / ff, wire.maxCurrent, 0.0, 0.0};
    }
}

// Works on the values ReadInputs has just stored and lets inductors through unchecked. A refusal
// stops CalcClick before Calculate, so the earlier results stay on show while values_ already
// holds the refused inputs.
bool TCapIndDes::RefuseUnbuildable()
{
    if (!Capacitor()) {
        return false;
    }
    const DIMSET& dim = *DimBlock;
    const auto [capacitance, size, third, er] = values_;
    const std::string length = " " + FieldText(dim.LengthUnit);
    const auto name = [](const QLabel* caption) { return LabelName(caption).toStdString(); };
    // Limits rounded inwards with the digits needed for the number typed back to pass.
    const auto below = [&](QLineEdit* edit, const QLabel* caption, double inches, const std::string& what) {
        // The same factor as in ReadInputs, so that passes puts a shown limit through the
        // conversion it would get when typed.
        const double toBase = 1.0 / dim.LengthFactor;
        const auto passes = [&](double shown) { return shown * toBase < inches; };
        FieldReader(true).Refuse(edit, name(caption) + " must be below " +
                                           LimitText(inches / toBase, Allowed::Below, passes, linecalc::LimitFigures) + length +
                                           ", " + what);
        return true;
    };
    if (!SecondConstruction()) {
        // The width is tested first because the thickness limit further down is worked out for the
        // given width.
        if (size >= PlateCapWidestPlate(capacitance)) {
            // The widest plate on this dielectric; where none is, the widest on any.
            const double onThis = PlateCapWidestPlate(capacitance, third, er);
            return below(ui_->Edit2, ui_->Panel2, onThis > 0.0 ? onThis : PlateCapWidestPlate(capacitance),
                         "the widest plate whose fringe stays below the capacitance");
        }
        if (third >= PlateCapThickestDielectric(capacitance, size, er)) {
            return below(ui_->Edit3, ui_->Panel3, PlateCapThickestDielectric(capacitance, size, er),
                         "the thickest plate whose fringe stays below the capacitance");
        }
        return false;
    }
    // A capacitance equal to the limit is refused too, hence Allowed::Above and the strict test in
    // passes.
    if (capacitance <= CoaxialCapSmallest) {
        const double toBase = 1.0 / dim.CapacitanceFactor;
        const auto passes = [toBase](double shown) { return shown * toBase > CoaxialCapSmallest; };
        FieldReader(true).Refuse(ui_->Edit1, name(ui_->Panel1) + " must be above " +
                                                 LimitText(CoaxialCapSmallest / toBase, Allowed::Above, passes, linecalc::LimitFigures) +
                                                 " " + FieldText(dim.CapacitanceUnit) + ", the end fringe of a bare wire");
        return true;
    }
    const double largestInner = CoaxialCapLargestInner(capacitance, size);
    if (third >= largestInner) {
        return below(ui_->Edit3, ui_->Panel3, largestInner, "the largest whose end fringe stays below the capacitance");
    }
    return false;
}

void TCapIndDes::CalcClick()
{
    // The order counts: the check needs the values just read, and the || skips it when reading
    // failed.
    if (!ReadInputs() || RefuseUnbuildable()) {
        return;
    }
    Calculate();
    SetupData();
}

void TCapIndDes::CallHelpClick()
{
    OpenHelpPage(Capacitor() ? "\\corv6o8g.htm" : "\\corv77tw.htm");
}

// A spontaneous show comes from the window system, for instance when a minimised window is
// restored; a reset then would wipe what the user has typed.
void TCapIndDes::showEvent(QShowEvent* event)
{
    // Every opening starts from the mode's defaults, on the caller's mode word.
    if (!event->spontaneous()) {
        FormPaint();
    }
    QDialog::showEvent(event);
}

} // namespace corvane
