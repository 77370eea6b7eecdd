/*
 * Edits a direct-synthesis band-pass specification in display units and turns it into a design.
 * Setup fills the fields from the shared SpecBlock, and ReadSpec writes the typed values straight
 * back into it, so CalcClick holds copies to undo a refusal. An accepted specification goes to the
 * placer, then to the end-value reconciliation, and last to the check that the parts can be built.
 * The dialog closes as accepted only after that last check.
 */
#include "approximation/forms/DirectSynthesisSpecDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "design/BlockSnapshot.h"
#include "design/Blocks.h"
#include "design/forms/EditNumbers.h"
#include "design/forms/FormFields.h"
#include "design/forms/Helpers.h"
#include "design/TextFormat.h"
#include "prototype/BandpassPlacer.h"
#include "approximation/forms/BandpassPlacerWindow.h"
#include "approximation/forms/SpecFields.h"
#include "platform/Ui.h"
#include "synthesis/EndMatch.h"
#include "synthesis/forms/BuildableCalc.h"
#include "ui_DirectSynthesisSpecDialog.h"

namespace corvane {

namespace {

constexpr const char* HelpPage = "\\corv2fj6.htm";

// Builds a label such as "Center Frequency (MHz):" from a fixed five-character unit field of
// DimBlock.
QString Caption(const QString& text, const char (&unit)[5])
{
    return QString::fromStdString(FormatText("%s (%s):", text.toStdString().c_str(), FieldText(unit).c_str()));
}

} // namespace

int RunDSBSpec(QWidget* owner)
{
    TDSB_Spec dialog(owner);
    return CurrentUi().RunModal(dialog);
}

TDSB_Spec::TDSB_Spec(QWidget* owner) : HatchedDialog(owner), ui_(std::make_unique<::Ui::TDSB_Spec>())
{
    ui_->setupUi(this);
    setWindowTitle("Direct Synthesized LC Bandpass");
    connect(ui_->Calc, &QPushButton::clicked, this, &TDSB_Spec::CalcClick);
    connect(ui_->Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TDSB_Spec::CallHelpClick);
    Setup();
}

TDSB_Spec::~TDSB_Spec() = default;

// Stored values are divided by the display factors: 1e8 Hz with a frequency factor of 1e6 shows as
// 100. Ripple and ratio carry no unit and are shown as stored.
void TDSB_Spec::Setup()
{
    const SPECDAT& s = *SpecBlock;
    const DIMSET& d = *DimBlock;
    ui_->FO->setText(FieldNumber(s.CenterFrequency / d.FrequencyFactor));
    ui_->BW->setText(FieldNumber(s.Bandwidth / d.FrequencyFactor));
    ui_->RP->setText(FieldNumber(s.RippleDb));
    ui_->T->setText(FieldNumber(s.TerminationRatio));
    ui_->ZE->setText(FieldNumber(s.SystemImpedance / d.ImpedanceFactor));
    ui_->ZI->setText(FieldNumber(s.InternalImpedance / d.ImpedanceFactor));
    ui_->CenterFreq->setText(Caption("Center Frequency", d.FrequencyUnit));
    ui_->Bandwidth->setText(Caption("Ripple Bandwidth", d.FrequencyUnit));
    ui_->ZEL->setText(Caption("External Impedance", d.ImpedanceUnit));
    ui_->ZIL->setText(Caption("Internal Impedance", d.ImpedanceUnit));
}

// Writes into SpecBlock as it reads, so a return of 1 can leave some fields changed; the caller
// must put the block back.
int TDSB_Spec::ReadSpec()
{
    SPECDAT& s = *SpecBlock;
    const DIMSET& d = *DimBlock;
    FieldReader read;
    ReadBandFields(read,
                   {nullptr, nullptr, ui_->FO, ui_->CenterFreq, ui_->BW, ui_->Bandwidth, nullptr, nullptr, ui_->RP,
                    ui_->R},
                   s);
    read.Number(ui_->T, LabelName(ui_->TL), FieldRanges::Ratio, s.TerminationRatio);
    read.Number(ui_->ZE, LabelName(ui_->ZEL), FieldRanges::Impedance, d.ImpedanceFactor, s.SystemImpedance);
    read.Number(ui_->ZI, LabelName(ui_->ZIL), FieldRanges::Impedance, d.ImpedanceFactor, s.InternalImpedance);
    if (!read.Ok())
        return 1;
    // The bandwidth typed here is the ripple bandwidth, so its level is the ripple itself.
    s.BandwidthLevelDb = s.RippleDb;
    return 0;
}

void TDSB_Spec::CalcClick()
{
    SPECDAT& spec = *SpecBlock;
    const SPECDAT before = spec;
    // Taken before ReadSpec writes, so a refusal after the placer undoes the typed values along
    // with the design.
    const BlockSnapshot designBefore;
    if (ReadSpec() != 0) {
        spec = before;
        return;
    }
    if (!UsableDirectSpec(spec)) {
        spec = before; // the dialog stays open for a correction
        ShowSystemMessage(DirectSpecMessage);
        return;
    }
    if (RunBPPlacer(this) != IdOk) {
        done(PlacerCancelled);
        return;
    }
    if (ReconcileEndValues(spec, *CircuitBlock))
        MatchTerminations(CircuitBlock, &spec);
    // The placed zeros and the mask fix every value: a part the rule refuses is named,
    // and the design stays as it was for another placement.
    if (!KeptPartsBuild([](const UnbuildablePart&) { return std::vector<MovingField>{}; }, {})) {
        // The dialog stays open here, over the blocks as they stood before the press.
        designBefore.Restore();
        return;
    }
    accept();
}

void TDSB_Spec::CallHelpClick() { OpenHelpPage(HelpPage); }

} // namespace corvane
