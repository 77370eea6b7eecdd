#include "approximation/forms/BandpassSpecDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>
#include <cstring>
#include <string>

#include "design/Blocks.h"
#include "design/forms/EditNumbers.h"
#include "design/forms/FormFields.h"
#include "design/forms/Helpers.h"
#include "prototype/ProtoChoice.h"
#include "approximation/forms/SpecFields.h"
#include "prototype/Prototype.h"
#include "platform/Ui.h"
#include "synthesis/EdgeCoupledNetwork.h"
#include "synthesis/SynthesizeLC.h"
#include "ui_BandpassSpecDialog.h"

#include "design/BlockSnapshot.h"
#include "design/forms/EditNumbers.h"

namespace corvane {

namespace {

enum BandpassType : int { EdgeCoupled = 9, Hairpin = 10, LumpedBandpass = 12 };

constexpr const char* RippleMessage = "Ripple(dB) must be <= Cutoff(dB)!";
constexpr double DefaultHairpinCouplingDb = 15.0;
constexpr const char* NotApplicable = "N/A";
constexpr const char* Blanked = "***********";
// Message boxes without a caption of their own carry the program's name.
constexpr const char* PlainCaption = "Corvane";

bool Distributed(int type) { return type == EdgeCoupled || type == Hairpin; }
// The coupled lines end in lines of the port impedances: an ideal end would be a line of
// infinite impedance.
bool NeedsTwoEnds(int type) { return Distributed(type); }

constexpr int HairpinMaxOrder = (static_cast<int>(sizeof(TEMDAT::rodMutualZ) / sizeof(double)) - 1 - 2) / 2;
constexpr const char* HairpinOrderMessage = "Order of a hair-pin must be from 1 to 13!";
static_assert(HairpinMaxOrder == 13);

// A fixed text field as a string, stopping at its terminator or its end.
template <size_t N>
QString FieldText(const char (&field)[N])
{
    return QString::fromLatin1(field, static_cast<int>(strnlen(field, N)));
}

// The synthesis of the design type; 0 built (or nothing to build), 1 failed, or the
// field its message names (design/RefusalField.h).
int SynthesizeDesign(int type)
{
    switch (type) {
    case EdgeCoupled:
        return BuildEdgeCoupledNetwork();
    case Hairpin:
        return BuildHairpinNetwork();
    case LumpedBandpass:
        return SynthesizeLC();
    default:
        return 0;
    }
}

} // namespace

TLCB_Spec::TLCB_Spec(QWidget* owner) : HatchedDialog(owner), ui_(std::make_unique<::Ui::TLCB_Spec>())
{
    ui_->setupUi(this);
    setWindowTitle(FieldText(SpecBlock->Title));
    transfer_ = new QButtonGroup(this);
    // Button ids are the transfer type codes 1 .. 8.
    QRadioButton* const buttons[] = {ui_->CHEBBUT, ui_->BESS,   ui_->G_6,   ui_->G_12,
                                     ui_->USERG,   ui_->USERKQ, ui_->ELLIP, ui_->POLE};
    int code = 1;
    for (QRadioButton* button : buttons) {
        transfer_->addButton(button, code++);
    }
    connect(transfer_, &QButtonGroup::buttonClicked, this, &TLCB_Spec::GVALClick);
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, &TLCB_Spec::LeaveGroupCheck);
    connect(ui_->Calc, &QPushButton::clicked, this, &TLCB_Spec::CalcClick);
    connect(ui_->Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TLCB_Spec::CallHelpClick);
    Setup();
}

TLCB_Spec::~TLCB_Spec()
{
    // The base destructors still move the focus; this part is gone by then.
    disconnect(focusWatch_);
}

void TLCB_Spec::Setup()
{
    SPECDAT& spec = *SpecBlock;
    const DIMSET& dim = *DimBlock;
    const QString frequencyUnit = FieldText(dim.FrequencyUnit);
    const QString impedanceUnit = FieldText(dim.ImpedanceUnit);

    ui_->N->setText(QString::number(spec.Order));
    ui_->FO->setText(FieldNumber(spec.CenterFrequency / dim.FrequencyFactor));
    AddUnit(ui_->CenterFreq, frequencyUnit);
    ui_->BW->setText(FieldNumber(spec.Bandwidth / dim.FrequencyFactor));
    AddUnit(ui_->Bandwidth, frequencyUnit);
    ui_->BWC->setText(FieldNumber(spec.BandwidthLevelDb));
    ui_->RP->setText(FieldNumber(spec.RippleDb));

    switch (spec.DesignType) {
    case Hairpin:
        ui_->CONN->setText(Blanked);
        ui_->INPUT->clear();
        ui_->INPUT->addItem(NotApplicable);
        ui_->INPUT->setEnabled(false);
        ui_->ZIL->setText("Inter-Rod Coupling (>10dB)");
        if (!(spec.HairpinCouplingDb > 0.0)) {
            spec.HairpinCouplingDb = DefaultHairpinCouplingDb;
        }
        ui_->ZI->setText(FieldNumber(spec.HairpinCouplingDb));
        break;
    case EdgeCoupled:
        ui_->CONN->setText(Blanked);
        ui_->INPUT->clear();
        ui_->INPUT->addItem(NotApplicable);
        ui_->INPUT->setEnabled(false);
        ui_->ZIL->setText(Blanked);
        ui_->ZI->setText(NotApplicable);
        ui_->ZI->setEnabled(false);
        break;
    default:
        ui_->INPUT->setCurrentIndex(spec.FirstElement == 'S' ? 0 : 1);
        ui_->ZI->setText(FieldNumber(spec.InternalImpedance / dim.ImpedanceFactor));
        AddUnit(ui_->ZIL, impedanceUnit);
        break;
    }

    ui_->ZE->setText(FieldNumber(spec.SystemImpedance / dim.ImpedanceFactor));
    AddUnit(ui_->ZEL, impedanceUnit);
    LabelRatioField(ui_->TL, NeedsTwoEnds(spec.DesignType));
    ui_->T->setText(FieldNumber(CarriedRatio(spec.TerminationRatio, NeedsTwoEnds(spec.DesignType))));
    int shownType = spec.TransferType;
    if (Distributed(spec.DesignType)) {
        ui_->ELLIP->setEnabled(false);
        ui_->POLE->setEnabled(false);
        // The coupled lines realise no transmission zeros: a stored elliptic or placed
        // prototype would be built without them behind a button the user cannot clear.
        if (shownType == TransferElliptic || shownType == TransferPolePlaced) {
            shownType = TransferChebyshev;
        }
    }
    ShowTransferType(shownType);
    GVALClick();
}

void TLCB_Spec::ShowTransferType(int code) { ShowCheckedButton(*transfer_, code); }

// None of the other codes checked means Chebyshev or Butterworth.
int TLCB_Spec::CheckedTransferType() const
{
    return FirstCheckedId(*transfer_, TransferBessel, TransferPolePlaced, TransferChebyshev);
}

void TLCB_Spec::GVALClick()
{
    if (ui_->POLE->isChecked()) {
        ui_->N->setText(NotApplicable);
        ui_->N->setEnabled(false);
    } else {
        ui_->N->setText(QString::number(SpecBlock->Order));
        ui_->N->setEnabled(true);
    }
}

void TLCB_Spec::LeaveGroupCheck(QWidget* old, QWidget* now)
{
    const bool wasInside = old != nullptr && ui_->GVAL->isAncestorOf(old);
    const bool isInside = now != nullptr && ui_->GVAL->isAncestorOf(now);
    if (wasInside && !isInside) {
        GVALClick();
    }
}

BandFields TLCB_Spec::OrderAndBandFields() const
{
    BandFields fields{ui_->POLE->isChecked() ? nullptr : ui_->N, ui_->POLES, ui_->FO, ui_->CenterFreq, ui_->BW,
                      ui_->Bandwidth, ui_->BWC, ui_->BWCO, ui_->RP, ui_->R};
    fields.transferType = CheckedTransferType();
    // A hair-pin has 2N + 2 lines: beyond the rods a design keeps it could not be saved.
    if (SpecBlock->DesignType == Hairpin) {
        fields.highestOrder = HairpinMaxOrder;
        fields.orderMessage = HairpinOrderMessage;
    }
    return fields;
}

int TLCB_Spec::ReadSpec()
{
    const DIMSET& dim = *DimBlock;
    SPECDAT spec = *SpecBlock;
    const int type = spec.DesignType;

    FieldReader read;
    ReadBandFields(read, OrderAndBandFields(), spec);

    if (!Distributed(type)) {
        spec.FirstElement = ui_->INPUT->currentIndex() == 0 ? 'S' : 'P';
        read.Number(ui_->ZI, LabelName(ui_->ZIL), FieldRanges::Impedance, dim.ImpedanceFactor,
                    spec.InternalImpedance);
    } else if (type == Hairpin) {
        read.Number(ui_->ZI, LabelName(ui_->ZIL), FieldRanges::Level, spec.HairpinCouplingDb, HairpinCouplingMessage);
    }
    read.Number(ui_->ZE, LabelName(ui_->ZEL), FieldRanges::Impedance, dim.ImpedanceFactor, spec.SystemImpedance);
    ReadRatioField(read, ui_->T, ui_->TL, NeedsTwoEnds(type), spec.TerminationRatio);
    if (!read.Ok()) {
        return 1;
    }
    if (Distributed(type)) {
        spec.InternalImpedance = spec.SystemImpedance;
    }
    spec.TransferType = CheckedTransferType();

    if (!(spec.BandwidthLevelDb >= spec.RippleDb)) {
        CurrentUi().MessageBox(PlainCaption, RippleMessage, MessageButtons::Ok);
        ui_->RP->setFocus();
        ui_->RP->selectAll();
        return 1;
    }
    *SpecBlock = spec;
    return 0;
}

// A narrow band asks small series capacitors and large inductors of a ladder, and lines
// of a coupled pair too alike to couple; the lumped ladder's parts scale with the
// internal impedance as well.
std::vector<MovingField> TLCB_Spec::FieldsMoving(const UnbuildablePart& part) const
{
    const DIMSET& dim = *DimBlock;
    const double widest = FieldRanges::Frequency.high / dim.FrequencyFactor;
    const MovingField wider{ui_->BW, LabelName(ui_->Bandwidth), +1, 0.0, widest};
    const MovingField narrower{ui_->BW, LabelName(ui_->Bandwidth), -1, 0.0, widest};
    const bool lumped = !Distributed(SpecBlock->DesignType);
    const MovingField impedance{ui_->ZI, LabelName(ui_->ZIL), part.fault == PartFault::SmallReactance ? +1 : -1, 0.0,
                                FieldRanges::Impedance.high / dim.ImpedanceFactor};
    switch (part.fault) {
    case PartFault::SmallCapacitor:
    case PartFault::LargeReactance:
        return lumped ? std::vector<MovingField>{wider, impedance} : std::vector<MovingField>{wider};
    case PartFault::SmallReactance:
        return lumped ? std::vector<MovingField>{narrower, impedance} : std::vector<MovingField>{narrower};
    case PartFault::LowLine:
    case PartFault::HighLine: return {wider, narrower};
    default: return {};
    }
}

int TLCB_Spec::Design()
{
    if (OrderEndFirst(OrderAndBandFields(), [this] { return Design(); })) {
        return 1;
    }
    // The coupled lines' own widest band binds before twice the centre.
    if (Distributed(SpecBlock->DesignType) &&
        ConstructionBandFirst(*ui_->FO, *ui_->BW, ui_->Bandwidth, [this] { return Design(); })) {
        return 1;
    }
    // The construction's own ends may take fewer than the g-value table holds.
    if (const QString inside = TableRatioInside(*ui_->N, *ui_->T, CheckedTransferType());
        !inside.isEmpty() && TableRatioFirst(*ui_->T, ui_->TL, inside, [this] { return Design(); })) {
        return 1;
    }
    // An even order's equal ripple names its ends only where the construction builds there.
    if (EvenOrderRatioFirst(*ui_->T, ui_->TL, [this] { return ReadSpec(); }, [this] { return Design(); })) {
        return 1;
    }
    if (ReadSpec() != 0) {
        return 1;
    }
    return FocusRefusedField(MakeLowpassPrototype(), {{RefusedAtRatio, ui_->T}}) != 0 ||
                   FocusRefusedField(SynthesizeDesign(SpecBlock->DesignType),
                                     {{RefusedAtBandwidth, ui_->BW},
                                      {RefusedAtRatio, ui_->T},
                                      {RefusedAtExternalImpedance, ui_->ZE}}) != 0
               ? 2
               : 0;
}

void TLCB_Spec::CalcClick()
{
    // The dialog stays open with the user's entries; the design stays as it was.
    const BlockSnapshot before;
    if (!CalcKeepingBuildableParts([this] { return Design(); }, [this] { return Design(); },
                                   [this](const UnbuildablePart& part) { return FieldsMoving(part); })) {
        before.Restore();
        return;
    }
    accept();
}

void TLCB_Spec::CallHelpClick()
{
    switch (SpecBlock->DesignType) {
    case EdgeCoupled:
        OpenHelpPage("\\corv9u5z.htm");
        break;
    case Hairpin:
        OpenHelpPage("\\corv80ry.htm");
        break;
    case LumpedBandpass:
        OpenHelpPage("\\corv340y.htm");
        break;
    default:
        break;
    }
}

int RunLCBSpec(QWidget* owner)
{
    TLCB_Spec dialog(owner);
    return CurrentUi().RunModal(dialog);
}

} // namespace corvane
