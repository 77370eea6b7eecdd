#include "approximation/forms/NarrowbandSpecDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>
#include <string>

#include "design/Blocks.h"
#include "design/BlockSnapshot.h"
#include "design/forms/EditNumbers.h"
#include "design/forms/FormFields.h"
#include "design/forms/Helpers.h"
#include "design/RefusalField.h"
#include "design/TextFormat.h"
#include "prototype/ProtoChoice.h"
#include "approximation/forms/SpecFields.h"
#include "prototype/Prototype.h"
#include "circuit/BranchTransforms.h"
#include "circuit/ForceValues.h"
#include "platform/HeldMessages.h"
#include "platform/Ui.h"
#include "design/TemBlock.h"
#include "synthesis/TubularDesign.h"
#include "resonators/forms/TubeDimensionsDialog.h"
#include "synthesis/EndMatch.h"
#include "synthesis/NarrowBand.h"
#include "ui_NarrowbandSpecDialog.h"

namespace corvane {

namespace {

enum NarrowbandType : int {
    Narrowband = 13,
    DoubleHelix = 14,
    Helical = 15,
    LcTubular = 17,
    CoaxialTubular = 18,
};

constexpr const char* RippleMessage = "Ripple(dB) must be <= Cutoff(dB)!";
// What the tube window's Calc would say on the frame it opens with, and the field here
// that mends it.
constexpr const char* TubeOpeningMessage = "%s%s for the tube the dimensions window opens with!";
constexpr const char* NotApplicable = "N/A";
// The tubular dimensions window's proposal for the resonators' impedance.
constexpr double TubularInternalShare = 0.1;
// Message boxes without a caption of their own carry the program's name.
constexpr const char* PlainCaption = "Corvane";

// The coupled-resonator types couple two resonators at the least.
bool CoupledResonators(int type) { return type == Narrowband || type == DoubleHelix || type == Helical; }

// The coupled resonators end in matches to the port impedances, the tubular designs in
// capacitive end matches: an ideal end would be matched to an infinite impedance.
constexpr bool NeedsTwoEnds = true;

bool DiffersFromSystem(const Complex& z, double zsys) { return z.real() != zsys || z.imag() != 0.0; }

// The two helices of a double-helix resonator: every shunt inductor in two halves.
void SplitShuntInductors(CIRCUIT* c)
{
    for (int b = c->BranchCount; b >= 1; --b) {
        if (c->Branch[b].Kind == BranchKind::L && c->Branch[b].Node2 == 0) {
            SplitBranch(b, 0.5, c);
        }
    }
}

} // namespace

TNBB_Spec::TNBB_Spec(QWidget* owner) : HatchedDialog(owner), ui_(std::make_unique<::Ui::TNBB_Spec>())
{
    ui_->setupUi(this);
    setWindowTitle(QString::fromStdString(FieldText(SpecBlock->Title)));
    transfer_ = new QButtonGroup(this);
    QRadioButton* const buttons[] = {ui_->CHEBBUT, ui_->BESS,   ui_->G_6,   ui_->G_12,
                                     ui_->USERG,   ui_->USERKQ, ui_->ELLIP, ui_->POLE};
    int code = TransferChebyshev;
    for (QRadioButton* button : buttons) {
        transfer_->addButton(button, code++);
    }
    couplings_ = new QButtonGroup(this);
    couplings_->addButton(ui_->CoupTypeItem0, 0);
    couplings_->addButton(ui_->CoupTypeItem1, 1);
    couplings_->addButton(ui_->CoupTypeItem2, 2);
    connect(transfer_, &QButtonGroup::buttonClicked, this, &TNBB_Spec::GVALClick);
    connect(ui_->Calc, &QPushButton::clicked, this, &TNBB_Spec::CalcClick);
    connect(ui_->Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TNBB_Spec::CallHelpClick);
    ui_->POLES->installEventFilter(this);
    Setup();
}

TNBB_Spec::~TNBB_Spec() = default;

void TNBB_Spec::Setup()
{
    SPECDAT& spec = *SpecBlock;
    const DIMSET& dim = *DimBlock;
    const QString frequencyUnit = QString::fromStdString(FieldText(dim.FrequencyUnit));
    const QString impedanceUnit = QString::fromStdString(FieldText(dim.ImpedanceUnit));

    ui_->N->setText(QString::number(spec.Order));
    ui_->FO->setText(FieldNumber(spec.CenterFrequency / dim.FrequencyFactor));
    ui_->BW->setText(FieldNumber(spec.Bandwidth / dim.FrequencyFactor));
    ui_->BWC->setText(FieldNumber(spec.BandwidthLevelDb));
    ui_->RP->setText(FieldNumber(spec.RippleDb));
    // The LC tubular resonators stand below the system impedance; a design that left
    // its internal impedance at or above it opens with the tubular proposal instead.
    const bool zintAboveSystem = !(spec.InternalImpedance < spec.SystemImpedance);
    const double zint = spec.DesignType == LcTubular && zintAboveSystem ? TubularInternalShare * spec.SystemImpedance
                                                                         : spec.InternalImpedance;
    ui_->ZI->setText(FieldNumber(zint / dim.ImpedanceFactor));
    ui_->ZE->setText(FieldNumber(spec.SystemImpedance / dim.ImpedanceFactor));
    LabelRatioField(ui_->TL, NeedsTwoEnds);
    ui_->T->setText(FieldNumber(CarriedRatio(spec.TerminationRatio, NeedsTwoEnds)));
    AddUnit(ui_->CenterFreq, frequencyUnit);
    AddUnit(ui_->Bandwidth, frequencyUnit);
    AddUnit(ui_->ZIL, impedanceUnit);
    AddUnit(ui_->ZEL, impedanceUnit);
    ui_->INPUT->setCurrentIndex(spec.FirstElement == 'S' ? 0 : 1);

    couplings_->button(coupling_)->setChecked(true);
    const int type = spec.DesignType;
    if (type == DoubleHelix || type == CoaxialTubular) {
        ui_->CoupType->setEnabled(false);
    }

    const bool fixedFirst = type == DoubleHelix || type == Helical || type == LcTubular || type == CoaxialTubular;
    if (fixedFirst) {
        const bool parallel = type == DoubleHelix || type == Helical;
        ui_->INPUT->setCurrentIndex(parallel ? 1 : 0);
        ui_->INPUT->setEnabled(false);
        ui_->ELLIP->setEnabled(false);
        ui_->POLE->setEnabled(false);
        // A disabled choice cannot stay the stored one.
        if (spec.TransferType > TransferUserKQ) {
            spec.TransferType = TransferChebyshev;
        }
    }
    ShowTransferType(spec.TransferType);
    GVALClick();
}

void TNBB_Spec::ShowTransferType(int code) { ShowCheckedButton(*transfer_, code); }

// None of the other codes checked means Chebyshev or Butterworth.
int TNBB_Spec::CheckedTransferType() const
{
    return FirstCheckedId(*transfer_, TransferBessel, TransferPolePlaced, TransferChebyshev);
}

void TNBB_Spec::GVALClick()
{
    if (ui_->POLE->isChecked()) {
        ui_->N->setText(NotApplicable);
        ui_->N->setEnabled(false);
    } else {
        ui_->N->setText(QString::number(SpecBlock->Order));
        ui_->N->setEnabled(true);
    }
}

BandFields TNBB_Spec::OrderAndBandFields() const
{
    const int type = SpecBlock->DesignType;
    BandFields fields{ui_->POLE->isChecked() ? nullptr : ui_->N, ui_->POLES, ui_->FO, ui_->CenterFreq, ui_->BW,
                      ui_->Bandwidth, ui_->BWC, ui_->BWCO, ui_->RP, ui_->R};
    fields.transferType = CheckedTransferType();
    if (CoupledResonators(type)) {
        fields.lowestOrder = 2;
        fields.orderMessage = CoupledOrderMessage;
    }
    // The LC tubular couples its resonators as the coupled types do.
    if (type == LcTubular) {
        fields.lowestOrder = 2;
        fields.orderMessage = LcTubularOrderMessage;
    }
    // Beyond this the tube window's frame has no slots for the branches.
    if (type == CoaxialTubular) {
        fields.lowestOrder = 2;
        fields.highestOrder = MaxCoaxialTubularOrder;
        fields.orderMessage = CoaxialTubularOrderMessage;
    }
    return fields;
}

int ReadNbbInputs(TNBB_Spec& dialog)
{
    auto& ui = *dialog.ui_;
    SPECDAT& spec = *SpecBlock;
    const DIMSET& dim = *DimBlock;
    FieldReader read;
    ReadBandFields(read, dialog.OrderAndBandFields(), spec);
    spec.FirstElement = ui.INPUT->currentIndex() == 0 ? 'S' : 'P';
    read.Number(ui.ZI, LabelName(ui.ZIL), FieldRanges::Impedance, dim.ImpedanceFactor, spec.InternalImpedance);
    read.Number(ui.ZE, LabelName(ui.ZEL), FieldRanges::Impedance, dim.ImpedanceFactor, spec.SystemImpedance);
    if (read.Ok() && spec.DesignType == LcTubular && !(spec.InternalImpedance < spec.SystemImpedance)) {
        const FieldRange belowSystem{0.0, spec.SystemImpedance, false, false};
        read.Refuse(ui.ZI, RangeMessage(LabelName(ui.ZIL), belowSystem, dim.ImpedanceFactor));
    }
    ReadRatioField(read, ui.T, ui.TL, NeedsTwoEnds, spec.TerminationRatio);
    if (!read.Ok()) {
        return 1;
    }
    spec.TransferType = dialog.CheckedTransferType();
    const int checked = dialog.couplings_->checkedId();
    dialog.coupling_ = checked < 0 ? 0 : checked;
    if (spec.BandwidthLevelDb < spec.RippleDb) {
        CurrentUi().MessageBox(PlainCaption, RippleMessage, MessageButtons::Ok);
        ui.RP->setFocus();
        ui.RP->selectAll();
        return 1;
    }
    return 0;
}

namespace {

// The tubular couplings on the prototype as typed, at the internal impedance the tube
// window starts its design from (it replaces the dialog's), every block put back: 0
// when they build, else as NarrowbandCouplingTransform refuses.
int CouplingsTakeTheBand(int coupling)
{
    const BlockSnapshot typed;
    SpecBlock->InternalImpedance = TubeStartShare * SpecBlock->SystemImpedance;
    SpecBlock->FirstElement = 'T';
    const int coupled = NarrowbandCouplingTransform(coupling);
    typed.Restore();
    return coupled;
}

} // namespace

// The engine of the design type; 0 designed, 1 failed after a message, or the field
// its message names (design/RefusalField.h).
int TNBB_Spec::Realise(int type)
{
    SPECDAT* spec = SpecBlock;
    CIRCUIT* circuit = CircuitBlock;
    switch (type) {
    case Narrowband:
    case DoubleHelix:
    case Helical: {
        if (const int coupled = NarrowbandCouplingTransform(coupling_); coupled != 0) {
            return coupled;
        }
        RunForceValDialog();
        const double zsys = spec->SystemImpedance;
        if (DiffersFromSystem(circuit->Termination[1], zsys) || DiffersFromSystem(circuit->Termination[2], zsys)) {
            MatchTerminations(circuit, spec);
        }
        if (type == DoubleHelix) {
            SplitShuntInductors(circuit);
        }
        return 0;
    }
    case LcTubular:
        return DesignTubularElements(coupling_);
    case CoaxialTubular: {
        // A band the couplings cannot take is refused here, at the band: the tube
        // window, which designs them again on its frame, has no band field. The
        // window's own Calc binds first where it asks a narrower band still.
        TemBlock->spacingsApplied = 0;
        spec->FinishOrCoupling = coupling_;
        if (TubeOpensOnTheFields() != 0) {
            return 1;
        }
        if (const int coupled = CouplingsTakeTheBand(coupling_); coupled != 0) {
            return coupled;
        }
        if (const int dimensioned = RunTubeDimens(); dimensioned != 0) {
            return dimensioned; // a band the window's Calc refused names the bandwidth here
        }
        TemBlock->spacingsApplied = 1;
        return 0;
    }
    default:
        return 0;
    }
}

// The design as Calc makes it; with `quietFrame` a coaxial tubular frame is solved as it
// stands rather than asked again in its own dialog (a trial of the fields here).
int TNBB_Spec::Build(bool quietFrame)
{
    // The rules' ends are judged on a Calc that opens no window.
    const auto trial = [this] { return BuildWithNoWindow(); };
    if (!quietFrame && OrderEndFirst(OrderAndBandFields(), trial)) {
        return 1;
    }
    // The couplings' own widest band binds before twice the centre.
    if (!quietFrame && ConstructionBandFirst(*ui_->FO, *ui_->BW, ui_->Bandwidth, trial)) {
        return 1;
    }
    // The couplings' own ends may take fewer than the g-value table holds.
    if (const QString inside = TableRatioInside(*ui_->N, *ui_->T, CheckedTransferType());
        !quietFrame && !inside.isEmpty() && TableRatioFirst(*ui_->T, ui_->TL, inside, trial)) {
        return 1;
    }
    // An even order's equal ripple names its ends only where the couplings build there.
    if (!quietFrame && EvenOrderRatioFirst(*ui_->T, ui_->TL, [this] { return ReadNbbInputs(*this); }, trial)) {
        return 1;
    }
    if (ReadWithPrototype() != 0) {
        return 1;
    }
    if (quietFrame && SpecBlock->DesignType == CoaxialTubular) {
        SetTubeFrame(frame_, *SpecBlock);
        TemBlock->spacingsApplied = 0;
        SpecBlock->FinishOrCoupling = coupling_;
        return SolveTubeDimensions(coupling_);
    }
    return FocusRefusedField(Realise(SpecBlock->DesignType), {{RefusedAtBandwidth, ui_->BW},
                                                              {RefusedAtInternalImpedance, ui_->ZI},
                                                              {RefusedAtRatio, ui_->T}});
}

int TNBB_Spec::ReadWithPrototype()
{
    return ReadNbbInputs(*this) != 0 || FocusRefusedField(MakeLowpassPrototype(), {{RefusedAtRatio, ui_->T}}) != 0 ? 1 : 0;
}

int TNBB_Spec::BuildWithNoWindow()
{
    if (SpecBlock->DesignType != CoaxialTubular) {
        return Build(false);
    }
    if (ReadWithPrototype() != 0) {
        return 1;
    }
    TemBlock->spacingsApplied = 0;
    SpecBlock->FinishOrCoupling = coupling_;
    if (const int coupled = CouplingsTakeTheBand(coupling_); coupled != 0) {
        return coupled;
    }
    return OpeningCalcOutcome(true) == 0 ? 0 : 1;
}

// A narrow band asks the small coupling capacitors and the large inductors: the
// bandwidth moves them, and the resonators' internal impedance.
std::vector<MovingField> TNBB_Spec::FieldsMoving(const UnbuildablePart& part) const
{
    const DIMSET& dim = *DimBlock;
    const double widest = FieldRanges::Frequency.high / dim.FrequencyFactor;
    const double zs = SpecBlock->SystemImpedance / dim.ImpedanceFactor;
    switch (part.fault) {
    case PartFault::SmallCapacitor:
    case PartFault::LargeReactance:
        return {{ui_->BW, LabelName(ui_->Bandwidth), +1, 0.0, widest}, {ui_->ZI, LabelName(ui_->ZIL), -1, 0.0, zs}};
    case PartFault::SmallReactance:
        return {{ui_->BW, LabelName(ui_->Bandwidth), -1, 0.0, widest}, {ui_->ZI, LabelName(ui_->ZIL), +1, 0.0, zs}};
    case PartFault::LowLine:
    case PartFault::HighLine:
        return {{ui_->BW, LabelName(ui_->Bandwidth), +1, 0.0, widest},
                {ui_->BW, LabelName(ui_->Bandwidth), -1, 0.0, widest}};
    default: return {};
    }
}

// The ratio away from 1 first (the end matches follow it), then the band either way.
std::vector<MovingField> TNBB_Spec::FieldsMovingTheTube() const
{
    const double widest = FieldRanges::Frequency.high / DimBlock->FrequencyFactor;
    const double ratio = SpecBlock->TerminationRatio;
    std::vector<MovingField> fields;
    if (ratio != 1.0) {
        fields.push_back({ui_->T, LabelName(ui_->TL), ratio > 1.0 ? -1 : +1, 0.0, FieldRanges::Ratio.high});
    }
    fields.push_back({ui_->BW, LabelName(ui_->Bandwidth), +1, 0.0, widest});
    fields.push_back({ui_->BW, LabelName(ui_->Bandwidth), -1, 0.0, widest});
    return fields;
}

int TNBB_Spec::TubeOpensOnTheFields()
{
    // A frame the window's own fields mend is left to the window.
    std::string said;
    if (OpeningCalcOutcome(true, &said) == 0 || FrameMessage(said)) {
        return 0;
    }
    const TrialCalc opens = [this] {
        const BlockSnapshot before;
        bool opened = false;
        {
            const HeldMessages quiet(HeldMessages::Prompts::Hold);
            SpecBlock->FinishOrCoupling = coupling_;
            opened = ReadNbbInputs(*this) == 0 && MakeLowpassPrototype() == 0 &&
                     CouplingsTakeTheBand(coupling_) == 0 && OpeningFrameDimensions(true) == 0;
        }
        before.Restore();
        return opened;
    };
    const std::vector<MovingField> fields = FieldsMovingTheTube();
    const FieldChange change = ChangeThatBuilds(fields, opens);
    if (!change.valued) {
        return 0;
    }
    // What the window would say is the cause, unless it names a limit of its own: the
    // one named here binds first.
    const std::string cause = said.empty() || said.find(" must be ") != std::string::npos ? "" : said + "; ";
    ShowSystemMessage(FormatText(TubeOpeningMessage, cause.c_str(), change.text.c_str()));
    change.field->edit->setFocus();
    change.field->edit->selectAll();
    return 1;
}

int TNBB_Spec::Design()
{
    // The dialog stays open with the user's entries; the design stays as it was.
    const BlockSnapshot before;
    const auto calc = [this] {
        const int designed = Build(false);
        frame_ = TubeFrameOf(*SpecBlock); // the trials solve the frame the Calc left
        return designed;
    };
    if (!CalcKeepingBuildableParts(calc, [this] { return Build(true); },
                                   [this](const UnbuildablePart& part) { return FieldsMoving(part); })) {
        before.Restore();
        return 1;
    }
    return 0;
}

void TNBB_Spec::CalcClick()
{
    if (Design() == 0) {
        accept();
    }
}

bool TNBB_Spec::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui_->POLES && event->type() == QEvent::MouseButtonRelease) {
        Design(); // without closing the dialog
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TNBB_Spec::CallHelpClick()
{
    switch (SpecBlock->DesignType) {
    case Narrowband:
    case DoubleHelix:
        OpenHelpPage("\\corv2ep8.htm");
        break;
    case Helical:
        OpenHelpPage("\\corv2rho.htm");
        break;
    case LcTubular:
    case CoaxialTubular:
        OpenHelpPage("\\corv3u76.htm");
        break;
    default:
        break;
    }
}

int RunNBBSpec(QWidget* owner)
{
    TNBB_Spec dialog(owner);
    return CurrentUi().RunModal(dialog);
}

} // namespace corvane
