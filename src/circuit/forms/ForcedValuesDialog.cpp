#include "circuit/forms/ForcedValuesDialog.h"

#include <QButtonGroup>
#include <QLayout>
#include <QPainter>
#include <array>
#include <cmath>
#include <charconv>
#include <string>

#include "design/Blocks.h"
#include "design/forms/Helpers.h"
#include "circuit/BranchTransforms.h"
#include "circuit/ForceValues.h"
#include "platform/Ui.h"
#include "ui_ForcedValuesDialog.h"

namespace corvane {

namespace {

// "%10.5f" in the C locale, whatever the user's locale.
QString Fixed10_5(double v)
{
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, std::chars_format::fixed, 5);
    std::string text(buffer.data(), result.ptr);
    if (text.size() < 10) {
        text.insert(0, 10 - text.size(), ' ');
    }
    return QString::fromStdString(text);
}

// "%lf" in the C locale: leading blanks skipped, the longest number read; false when
// no number starts the text.
bool ScanDouble(const std::string& text, double& value)
{
    size_t start = text.find_first_not_of(" \t\r\n\f\v");
    if (start == std::string::npos) {
        return false;
    }
    if (text[start] == '+') {
        ++start;
    }
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    double parsed = 0.0;
    const auto result = std::from_chars(first, last, parsed);
    if (result.ec != std::errc()) {
        return false;
    }
    value = parsed;
    return true;
}

QString UnitLabel(const char* pattern, const char* unit)
{
    return QString::fromLatin1(pattern).arg(QString::fromLatin1(unit));
}

} // namespace

int RunForceValDialog()
{
    CircuitBlock->Branch[0] = BranchRecord{};
    TTForceVal dialog;
    return CurrentUi().RunModal(dialog);
}

TTForceVal::TTForceVal(QWidget* owner) : HatchedDialog(owner), ui_(std::make_unique<::Ui::TTForceVal>())
{
    ui_->setupUi(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    auto* group = new QButtonGroup(this);
    group->addButton(ui_->CalcvalCapacitance, Capacitance);
    group->addButton(ui_->CalcvalInductance, Inductance);
    group->addButton(ui_->CalcvalImpedance, Impedance);
    group->addButton(ui_->CalcvalNone, None);
    connect(group, &QButtonGroup::idClicked, this, &TTForceVal::SetVal);
    connect(ui_->Calc, &QPushButton::clicked, this, &TTForceVal::CalcClick);
    connect(ui_->Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TTForceVal::CallHelpClick);
    Setup();
}

TTForceVal::~TTForceVal() = default;

void TTForceVal::Setup()
{
    ui_->CalcvalCapacitance->setChecked(true);
    ShowValue(CircuitBlock->Branch[1].Value1 * DimBlock->CapacitanceFactor);
    ui_->CAPDIM->setText(UnitLabel("Capacitance in %1", DimBlock->CapacitanceUnit));
    ui_->INDDIM->setText(UnitLabel("Inductance in %1", DimBlock->InductanceUnit));
    ui_->IMPDIM->setText(UnitLabel("Impedance in %1", DimBlock->ImpedanceUnit));
}

TTForceVal::Choice TTForceVal::Selected() const
{
    if (ui_->CalcvalInductance->isChecked()) {
        return Inductance;
    }
    if (ui_->CalcvalImpedance->isChecked()) {
        return Impedance;
    }
    if (ui_->CalcvalNone->isChecked()) {
        return None;
    }
    return Capacitance;
}

void TTForceVal::SetVal()
{
    switch (Selected()) {
    case Capacitance:
        ShowValue(CircuitBlock->Branch[1].Value1 * DimBlock->CapacitanceFactor);
        break;
    case Inductance:
        ShowValue(CircuitBlock->Branch[2].Value1 * DimBlock->InductanceFactor);
        break;
    case Impedance:
        ShowValue(SpecBlock->InternalImpedance / DimBlock->ImpedanceFactor);
        break;
    case None:
        break;
    }
}

void TTForceVal::CalcClick()
{
    Apply(Selected(), ReadValue());
    accept();
}

void TTForceVal::Apply(Choice choice, double shown)
{
    CIRCUIT& circuit = *CircuitBlock;
    SPECDAT& spec = *SpecBlock;
    BranchRecord& result = circuit.Branch[0];
    switch (choice) {
    case Capacitance: {
        const double v = shown / DimBlock->CapacitanceFactor;
        const double level = spec.InternalImpedance * circuit.Branch[1].Value1 / v;
        if (ForceValues('C', v)) {
            spec.InternalImpedance = level;
            result.Kind = BranchKind::C;
            result.Value1 = v * DimBlock->CapacitanceFactor;
        }
        break;
    }
    case Inductance: {
        const double v = shown / DimBlock->InductanceFactor;
        const double level = spec.InternalImpedance * v / circuit.Branch[2].Value1;
        if (ForceValues('L', v)) {
            spec.InternalImpedance = level;
            result.Kind = BranchKind::L;
            result.Value1 = v * DimBlock->InductanceFactor;
        }
        break;
    }
    case Impedance: {
        const double v = shown * DimBlock->ImpedanceFactor;
        const double k = v / spec.InternalImpedance;
        if (!std::isfinite(k) || !(k > 0.0)) { // a level of 0 or below, or none to start from
            ShowSystemMessage(NotForcedMessage);
            break;
        }
        ScaleImpedance(1, circuit.BranchCount, k, &circuit);
        spec.InternalImpedance = v;
        result.Kind = BranchKind::R;
        result.Value1 = v / DimBlock->ImpedanceFactor;
        break;
    }
    case None:
        result.Kind = 0;
        result.Value1 = 0.0;
        break;
    }
}

void TTForceVal::CallHelpClick()
{
    OpenHelpPage("\\corv9odo.htm");
}

void TTForceVal::ShowValue(double shown)
{
    value_ = shown;
    ui_->VAL->setText(Fixed10_5(shown));
}

double TTForceVal::ReadValue()
{
    ScanDouble(ui_->VAL->text().toStdString(), value_);
    return value_;
}

} // namespace corvane
