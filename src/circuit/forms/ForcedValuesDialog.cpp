/*
 * Shows a modal dialog that rescales the circuit until a capacitance, an inductance or the
 * impedance level has the value the user enters. Picking a quantity shows its present value; Calc
 * reads the field, converts it to base units, applies it and closes the dialog. The outcome is
 * left in Branch[0], which serves as the result record, while Branch[1] and Branch[2] supply the
 * present capacitance and inductance. Capacitance and inductance are multiplied by their display
 * factor to be shown, but impedance is divided by its factor.
 */
#include "circuit/forms/ForcedValuesDialog.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <cmath>
#include <string>

#include "design/Blocks.h"
#include "design/forms/EditNumbers.h"
#include "design/forms/FormFields.h"
#include "design/forms/Helpers.h"
#include "circuit/BranchTransforms.h"
#include "circuit/ForceValues.h"
#include "circuit/forms/SweepFields.h"
#include "platform/Ui.h"
#include "ui_ForcedValuesDialog.h"

namespace corvane {

namespace {

QString UnitLabel(const char* pattern, const char* unit)
{
    return QString::fromLatin1(pattern).arg(QString::fromLatin1(unit));
}

} // namespace

int RunForceValDialog()
{
    // Clears the result of an earlier run, so that after Cancel or a refused value the caller does
    // not find an old one.
    CircuitBlock->Branch[0] = BranchRecord{};
    TTForceVal dialog;
    return CurrentUi().RunModal(dialog);
}

double LargestForcedCapacitance() { return FieldRanges::Capacitance.high; }

TTForceVal::TTForceVal(QWidget* owner) : HatchedDialog(owner), ui_(std::make_unique<::Ui::TTForceVal>())
{
    ui_->setupUi(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    auto* group = new QButtonGroup(this);
    // The button ids are the Choice values, but SetVal does not use the id it could receive; it
    // asks Selected() for the checked button.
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
    // Checking a button from code does not emit idClicked, so SetVal does not run and the value
    // has to be shown here.
    ui_->CalcvalCapacitance->setChecked(true);
    ShowValue(ForcedElementValue(CircuitBlock->Branch[1], 'C') * DimBlock->CapacitanceFactor);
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
    // Capacitance is the fallback when none of the other three buttons is checked.
    return Capacitance;
}

void TTForceVal::SetVal()
{
    switch (Selected()) {
    case Capacitance:
        ShowValue(ForcedElementValue(CircuitBlock->Branch[1], 'C') * DimBlock->CapacitanceFactor);
        break;
    case Inductance:
        ShowValue(ForcedElementValue(CircuitBlock->Branch[2], 'L') * DimBlock->InductanceFactor);
        break;
    case Impedance:
        ShowValue(SpecBlock->InternalImpedance / DimBlock->ImpedanceFactor);
        break;
    // The field keeps the number of the previous choice.
    case None:
        break;
    }
}

void TTForceVal::CalcClick()
{
    const Choice choice = Selected();
    double shown = value_;
    // An entry that is not accepted leaves the dialog open with nothing applied. With None the
    // field is not read at all.
    if (choice != None && !ReadValue(choice, shown))
        return;
    // The dialog closes whether or not the value could be forced; after a refusal Branch[0] still
    // holds the cleared record.
    Apply(choice, shown);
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
        // The impedance level moves inversely to capacitance: going from 10 pF to 20 pF takes 50
        // ohm to 25 ohm. It is worked out before ForceValues is called, from the present value of
        // Branch[1], and stored only on success.
        const double level = spec.InternalImpedance * ForcedElementValue(circuit.Branch[1], 'C') / v;
        if (ForceValues('C', v)) {
            spec.InternalImpedance = level;
            result.Kind = BranchKind::C;
            // The result is recorded in the display unit, not in the base unit used for the
            // calculation.
            result.Value1 = v * DimBlock->CapacitanceFactor;
        }
        break;
    }
    case Inductance: {
        const double v = shown / DimBlock->InductanceFactor;
        // Inductance scales in proportion to the level: going from 10 nH to 20 nH takes 50 ohm to
        // 100 ohm.
        const double level = spec.InternalImpedance * v / ForcedElementValue(circuit.Branch[2], 'L');
        if (ForceValues('L', v)) {
            spec.InternalImpedance = level;
            result.Kind = BranchKind::L;
            result.Value1 = v * DimBlock->InductanceFactor;
        }
        break;
    }
    case Impedance: {
        const double v = shown * DimBlock->ImpedanceFactor;
        // Ratio of the wanted level to the present one: 75 ohm from 50 ohm gives 1.5. A present
        // level of 0 makes it infinite or NaN, and the finite test stops both.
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
    // Keeps the number as given, beside the formatted text in the field, as the starting value for
    // CalcClick.
    value_ = shown;
    ui_->VAL->setText(Fixed10_5(shown));
}

bool TTForceVal::ReadValue(Choice choice, double& shown)
{
    const DIMSET& dim = *DimBlock;
    // The value of each choice in base units, with the unit it is shown in.
    struct Quantity {
        FieldRange range;
        double toBase;
        const char* unit;
    };
    // The factors point in opposite directions: a capacitance factor of 1e12 for pF needs 1e-12 to
    // get back to base units, while the impedance factor is used as it stands. Impedance is also
    // the last branch, and CalcClick does not call this for None.
    const Quantity quantity = choice == Capacitance ? Quantity{FieldRanges::Capacitance, 1.0 / dim.CapacitanceFactor,
                                                               dim.CapacitanceUnit}
                              : choice == Inductance ? Quantity{FieldRanges::Inductance, 1.0 / dim.InductanceFactor,
                                                                dim.InductanceUnit}
                                                     : Quantity{FieldRanges::Impedance, dim.ImpedanceFactor,
                                                                dim.ImpedanceUnit};
    // The range is kept in base units and converted here, so that its limits are in the same unit
    // as the number typed.
    const QString name = WithUnit(ui_->VALL, quantity.unit);
    return FieldReader().Number(ui_->VAL, name, InShownUnits(quantity.range, quantity.toBase), shown).Ok();
}

} // namespace corvane
