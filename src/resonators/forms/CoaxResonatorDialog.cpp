/*
 * Solves a ceramic coaxial resonator for its frequency, its length or its dielectric constant from
 * the other two. The dialog works directly on the shared SPECDAT: Calc reads the fields into it,
 * computes the value that calculated_ selects (0 frequency, 1 length, 2 dielectric constant),
 * checks the frequency window and then has the unloaded Q estimated. Because opening the dialog
 * already changes SPECDAT, a copy is taken first, and closing puts it back unless a calculation
 * has succeeded.
 */
#include "resonators/forms/CoaxResonatorDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "design/BlockSnapshot.h"
#include "design/forms/EditNumbers.h"
#include "design/forms/FormFields.h"
#include "design/forms/Helpers.h"
#include "design/TextFormat.h"
#include "platform/Ui.h"
#include "resonators/UnloadedQEstimate.h"
#include "ui_CoaxResonatorDialog.h"

namespace corvane {

namespace {

constexpr int CoaxResonatorType = 36;
constexpr double SpeedOfLight = 299792458.0;
constexpr double InchPerMetre = 39.37007874015748;
constexpr const char* PlainCaption = "Corvane";

// The items show rounded names; these are the materials' own constants.
constexpr std::array<double, 6> DkValues = {5.6, 9.93, 20.0, 38.0, 79.0, 92.0};
// Indexed by the position in the Size list, so the two must keep the same order. TolerValues and
// the Toler list are tied in the same way.
constexpr std::array<double, 9> SizeValuesMm = {1.5, 2.0, 3.0, 4.0, 5.0, 6.0, 8.0, 12.0, 18.0};
constexpr std::array<double, 6> TolerValues = {0.02, 0.01, 0.005, 0.0025, 0.001, 0.0};

QString Fixed(double v) { return QString::fromStdString(FormatText("%10.5f", v)); }

// A line of no length resonates nowhere.
constexpr FieldRange ElectricalDegrees{0.0, 180.0, false, true};

// The item whose stored value is `value`, or -1.
template <size_t N>
int ItemOf(const std::array<double, N>& values, double value)
{
    for (size_t i = 0; i < N; ++i)
        if (values[i] == value)
            return static_cast<int>(i);
    return -1;
}

// The item chosen from the list (not a typed text), or -1.
int ChosenItem(const QComboBox& box)
{
    // An editable box can keep its index while its text is changed, so the text is compared too:
    // with an item chosen and 37.5 typed over it, the result is -1.
    const int index = box.currentIndex();
    return index >= 0 && box.currentText() == box.itemText(index) ? index : -1;
}

// A constant of the table selects its item; another usable constant stays as typed
// text, so that Calc keeps it (and only its material Q is asked). A design that
// never had one starts from the last item.
void ShowDielectric(QComboBox& box, double k)
{
    const int item = ItemOf(DkValues, k);
    if (item >= 0 || !(k > 0 && std::isfinite(k))) {
        box.setCurrentIndex(item >= 0 ? item : static_cast<int>(DkValues.size()) - 1);
        return;
    }
    // Clearing the index also clears the edit text, so the text is set afterwards.
    box.setCurrentIndex(-1);
    box.setEditText(Fixed(k));
}

// Length times frequency in vacuum for the given angle, in inches times hertz: 90 degrees give
// about 2.951e9. ComputeSelected still divides by the root of K and by the known length or
// frequency.
double QuarterWaveInches(double degrees) { return degrees / 360.0 * SpeedOfLight * InchPerMetre; }

} // namespace

bool RunCoaxResonator(QWidget* owner)
{
    const BlockSnapshot before;
    TCoax dialog(owner);
    CurrentUi().RunModal(dialog);
    return KeepDesignedResonator(before, dialog.Designed());
}

// before_ is copied in the initialiser list, ahead of SetUp, which overwrites the design type and
// the electrical length.
TCoax::TCoax(QWidget* owner) : HatchedDialog(owner), ui_(std::make_unique<::Ui::TCoax>()), before_(*SpecBlock)
{
    ui_->setupUi(this);
    connect(ui_->Calc, &QPushButton::clicked, this, &TCoax::CalcClick);
    connect(ui_->Cancel, &QPushButton::clicked, this, &TCoax::reject);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TCoax::CallHelpClick);
    SetUp();
}

TCoax::~TCoax() = default;

void TCoax::SetUp()
{
    SPECDAT& spec = *SpecBlock;
    const DIMSET& dim = *DimBlock;
    ui_->Freq->setText(Fixed(spec.CenterFrequency / dim.FrequencyFactor));
    ui_->FreqLabel->setText(
        QString::fromStdString(FormatText("%s (%s):", "Frequency", FieldText(dim.FrequencyUnit).c_str())));
    spec.ResonatorLengthDeg = 90;
    ui_->Degs->setText(Fixed(90));
    ui_->Length->setText(Fixed(spec.CoaxLength * dim.LengthFactor));
    ui_->LengthLabel->setText(
        QString::fromStdString(FormatText("%s (%s):", "Physical Length", FieldText(dim.LengthUnit).c_str())));
    ShowDielectric(*ui_->Dk, spec.CeramicEr);
    ui_->Size->setCurrentIndex(ItemOf(SizeValuesMm, spec.CeramicSizeMm));
    calculated_ = 1;
    ui_->CalcvalItem1->setChecked(true);
    ui_->Toler->setCurrentIndex(ItemOf(TolerValues, spec.CeramicTolerance));
    (spec.CoaxTab != 0 ? ui_->TabItem1 : ui_->TabItem0)->setChecked(true);
    ui_->UnQ->setText("********");
    ui_->Length->setText("0.0");
    // The window check uses the electrical length only for this type, and the estimate takes its
    // ceramic path for it.
    spec.DesignType = CoaxResonatorType;
}

// Fields are read into a copy, and SPECDAT is replaced only when every field that was read is
// accepted. calculated_ changes even when one is refused.
bool TCoax::ReadInputs()
{
    SPECDAT& spec = *SpecBlock;
    const DIMSET& dim = *DimBlock;
    const QRadioButton* modes[] = {ui_->CalcvalItem0, ui_->CalcvalItem1, ui_->CalcvalItem2};
    for (int i = 0; i < 3; ++i)
        if (modes[i]->isChecked())
            calculated_ = i;
    // The calculated value's field is an answer, not an input: it is not read.
    SPECDAT typed = spec;
    FieldReader read;
    if (calculated_ != 0)
        read.Number(ui_->Freq, LabelName(ui_->FreqLabel), FieldRanges::Frequency, dim.FrequencyFactor,
                    typed.CenterFrequency, "Frequency is invalid");
    read.Number(ui_->Degs, LabelName(ui_->DegsLabel), ElectricalDegrees, typed.ResonatorLengthDeg,
                "Length in degrees is invalid");
    if (calculated_ != 1)
        read.Number(ui_->Length, LabelName(ui_->LengthLabel), FieldRanges::Length, 1.0 / dim.LengthFactor,
                    typed.CoaxLength,
                    FormatText("Length in %s is invalid", FieldText(dim.LengthUnit).c_str()));
    const int dk = ChosenItem(*ui_->Dk);
    if (calculated_ != 2 && dk < 0)
        read.Permittivity(ui_->Dk->lineEdit(), LabelName(ui_->DkLabel), typed.CeramicEr, "Dielectric K is invalid");
    if (!read.Ok())
        return false;
    spec = typed;
    // The table's own constant is stored rather than the item's rounded text, because the material
    // Q is looked up by exact equality.
    if (dk >= 0)
        spec.CeramicEr = DkValues[static_cast<size_t>(dk)];
    else
        ui_->Dk->setEditText(Fixed(spec.CeramicEr));
    if (const int size = ui_->Size->currentIndex(); size >= 0)
        spec.CeramicSizeMm = SizeValuesMm[static_cast<size_t>(size)];
    if (const int toler = ui_->Toler->currentIndex(); toler >= 0)
        spec.CeramicTolerance = TolerValues[static_cast<size_t>(toler)];
    spec.CoaxTab = ui_->TabItem0->isChecked() ? 0 : 1;
    return true;
}

int TCoax::CheckEnteredValues()
{
    const SPECDAT& spec = *SpecBlock;
    const auto refuse = [](const std::string& text) {
        CurrentUi().MessageBox(PlainCaption, text, MessageButtons::Ok);
        return 1;
    };
    if (spec.CenterFrequency <= 0 && calculated_ != 0)
        return refuse("Frequency is invalid");
    if (!(spec.ResonatorLengthDeg >= 0 && spec.ResonatorLengthDeg <= 180))
        return refuse("Length in degrees is invalid");
    if (!(spec.CoaxLength > 0) && calculated_ != 1)
        return refuse(FormatText("Length in %s is invalid", FieldText(DimBlock->LengthUnit).c_str()));
    // A K of 0 would put a zero root into the divisor of the frequency or the length.
    if (calculated_ != 2 && spec.CeramicEr == 0)
        return refuse("Dielectric K is invalid");
    return 0;
}

int TCoax::CheckCoaxInputs()
{
    if (CheckEnteredValues() != 0)
        return 1;
    return CheckCoaxFrequencyLimits() != 0 ? 1 : 0;
}

// A factor below 1 that lowers the frequency or shortens the resonator when a tab is used. At 1
// GHz and K 38, x is about 1326, the argument of the arctangent about 119 and the factor about
// 0.9946. CenterFrequency must be set beforehand.
double TCoax::CoaxTabFactor()
{
    const SPECDAT& spec = *SpecBlock;
    const double x = 1.0 / (6.283185308 * spec.CenterFrequency * 1.2e-13);
    return (2.0 / M_PI) * std::atan(std::sqrt(std::fabs(spec.CeramicEr)) * x / 68.77);
}

void TCoax::ComputeSelected()
{
    SPECDAT& spec = *SpecBlock;
    const double wave = QuarterWaveInches(spec.ResonatorLengthDeg);
    const double rootK = std::sqrt(std::fabs(spec.CeramicEr));
    switch (calculated_) {
    case 0:
        spec.CenterFrequency = wave / (rootK * spec.CoaxLength);
        // The factor is taken once, at the frequency without the tab that the line above has just
        // stored.
        if (spec.CoaxTab != 0)
            spec.CenterFrequency *= CoaxTabFactor();
        break;
    case 1:
        // 90 degrees, 1 GHz and K 38 give 0.479 inch without a tab and 0.476 inch with one.
        spec.CoaxLength = wave * (spec.CoaxTab != 0 ? CoaxTabFactor() : 1.0) / (rootK * spec.CenterFrequency);
        break;
    default: {
        // The length formula solved for K: 0.5 inch at 1 GHz and 90 degrees gives a root of 5.90
        // and a K of about 34.8.
        const double root = wave / (spec.CenterFrequency * spec.CoaxLength);
        spec.CeramicEr = root * root;
        break;
    }
    }
}

void TCoax::CalcClick()
{
    if (!ReadInputs() || CheckEnteredValues() != 0)
        return;
    SPECDAT& spec = *SpecBlock;
    // Copied after ReadInputs, so a refusal by the window check undoes the computed value but
    // keeps what was typed.
    const SPECDAT entered = spec;
    ComputeSelected();
    // The window is checked on the frequency the resonator will have, computed or entered;
    // the cursor goes where it came from, the frequency typed or the length it was
    // computed from.
    if (CheckCoaxFrequencyLimits() != 0) {
        spec = entered;
        QLineEdit* cause = calculated_ == 0 ? ui_->Length : ui_->Freq;
        cause->setFocus();
        cause->selectAll();
        return;
    }
    // Set before ShowResults, which changes the label again when the dielectric constant is the
    // answer.
    ui_->UnQLabel->setText("Approx. Q");
    ShowResults();
    // From here on closing the dialog keeps SPECDAT, even if the material Q was not given.
    designed_ = true;
}

void TCoax::ShowResults()
{
    SPECDAT& spec = *SpecBlock;
    const DIMSET& dim = *DimBlock;
    if (calculated_ == 0)
        ui_->Freq->setText(Fixed(spec.CenterFrequency / dim.FrequencyFactor));
    if (calculated_ == 1)
        ui_->Length->setText(Fixed(spec.CoaxLength * dim.LengthFactor));
    if (calculated_ == 2) {
        ui_->UnQ->setText(Fixed(spec.CeramicEr));
        ui_->UnQLabel->setText("Dielectric:");
    }
    // Also runs when the dielectric constant was computed: the Q's are stored, but the field goes
    // on showing the constant.
    const bool estimated = EstimateUnloadedQ(MaterialQuestion::Ask);
    if (calculated_ != 2)
        ui_->UnQ->setText(estimated ? Fixed(spec.UnloadedQ) : QString("********"));
}

// Closing without a resonator designed leaves the design that was current.
void TCoax::reject()
{
    if (!designed_)
        *SpecBlock = before_;
    QDialog::reject();
}

void TCoax::CallHelpClick() { OpenHelpPage("\\corv9wvn.htm"); }

} // namespace corvane
