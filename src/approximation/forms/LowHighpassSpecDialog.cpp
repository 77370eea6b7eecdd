#include "approximation/forms/LowHighpassSpecDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <string>

#include "design/Blocks.h"
#include "design/BlockSnapshot.h"
#include "synthesis/TubularDesign.h"
#include "design/forms/EditNumbers.h"
#include "design/RefusalField.h"
#include "design/forms/FormFields.h"
#include "design/forms/Helpers.h"
#include "design/LimitText.h"
#include "design/TextFormat.h"
#include "prototype/ProtoChoice.h"
#include "approximation/forms/SpecFields.h"
#include "prototype/Prototype.h"
#include "platform/Ui.h"
#include "design/TemBlock.h"
#include "resonators/forms/TubeDimensionsDialog.h"
#include "synthesis/LadderToLines.h"
#include "synthesis/SynthesizeLC.h"
#include "ui_LowHighpassSpecDialog.h"

namespace corvane {

namespace {

enum LowHighType : int {
    LumpedLowpass = 20,
    TubularLowpass = 21,
    SteppedLowpass = 22,
    LumpedHighpass = 24,
    StubHighpass = 25,
    InverterHighpass = 26,
};

constexpr const char* PlainCaption = "Corvane";
constexpr const char* NotApplicable = "N/A";
constexpr const char* NoLabel = "************";

QString Integer(int value) { return QString::number(value); }

std::string UnitName(const char (&unit)[5]) { return std::string(unit, strnlen(unit, sizeof unit)); }

QString WithUnit(const char* pattern, const char (&unit)[5])
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, UnitName(unit).c_str());
    return QString::fromLatin1(buffer);
}

constexpr FieldRange StaggerImpedance{0.0, FieldRanges::Impedance.high};
// A stub of a quarter wave or more no longer has the element's sign of reactance.
constexpr FieldRange StubDegrees{0.0, 90.0, false, false};
// Stubs with inverters are built between two resistive ends only: from a single
// termination's open or shorted end they miss the asked high-pass by tens of dB.
bool NeedsTwoEnds(int designType) { return designType == InverterHighpass; }

// Halvings of the highest impedance the search for the least external impedance tries.
constexpr int ImpedanceGridHalvings = 60;

// A coaxial low-pass whose rods, on the frame the tube window opens with, come out
// shorter than a shop holds at the typed impedance (the slug lines beside them hold
// more inductance than they need, and that share falls as the impedance rises): refused
// here, naming the least external impedance at which that window's Calc dimensions the
// design with every part buildable, before a window opens that has no such field. 0
// when the window may open.
// The window's opening Calc with the realisation the user ends with there: where coils
// do not solve on the frame it opens with, rods (which the window proposes, or tells the
// user to take).
int OpeningOutcomeOfRealisation(bool judgeKept = false, std::string* said = nullptr)
{
    const int outcome = OpeningCalcOutcome(judgeKept, said);
    if (outcome == 0 || SpecBlock->RealisationLetter == 'R')
        return outcome;
    const char letter = SpecBlock->RealisationLetter;
    SpecBlock->RealisationLetter = 'R';
    const int rods = OpeningCalcOutcome(judgeKept, said);
    SpecBlock->RealisationLetter = letter;
    return rods;
}

int RodsTakeTheImpedance()
{
    if (OpeningOutcomeOfRealisation() != ShortRodsRefused)
        return 0;
    const DIMSET& dims = *DimBlock;
    const double zf = dims.ImpedanceFactor != 0.0 ? dims.ImpedanceFactor : 1.0;
    const BlockSnapshot typed;
    // Kept, and nothing said of a part a shop cannot make.
    const auto opens = [](double ohms) {
        SpecBlock->SystemImpedance = ohms;
        std::string said;
        return OpeningOutcomeOfRealisation(true, &said) == 0 && said.empty();
    };
    // The window's proposed slug changes with the impedance, so the rods may build by
    // turns up from the typed value: the nearest that builds, none between.
    const double least = NearestPassingValue(SpecBlock->SystemImpedance, true, FieldRanges::Impedance.high,
                                             ImpedanceGridHalvings, opens);
    std::string named;
    if (std::isfinite(least))
        named = LimitText(least / zf, Allowed::AtLeast, [&opens, zf](double shown) { return opens(shown * zf); });
    typed.Restore();
    if (named.empty())
        return 0; // the window says what limits its frame
    const std::string zu = UnitName(dims.ImpedanceUnit);
    const std::string lu = FieldText(dims.LengthUnit);
    ShowSystemMessage(FormatText(ShortRodsImpedanceMessage, zu.c_str(), named.c_str(), zu.c_str(),
                                 SignificantText(MinTubularPart * dims.LengthFactor, 4).c_str(), lu.c_str()));
    return RefusedAtExternalImpedance;
}

const char* HelpPageOf(int designType)
{
    switch (designType) {
    case LumpedLowpass: return "\\corv3418.htm";
    case TubularLowpass: return "\\corv2c6k.htm";
    case SteppedLowpass: return "\\corv2f1o.htm";
    case LumpedHighpass: return "\\corv3414.htm";
    case StubHighpass: return "\\corv2f1k.htm";
    case InverterHighpass: return "\\corv4608.htm";
    default: return nullptr;
    }
}

} // namespace

int RunLCLHSpec(QWidget* owner)
{
    TLCLH_Spec dialog(owner);
    return CurrentUi().RunModal(dialog);
}

TLCLH_Spec::TLCLH_Spec(QWidget* owner) : HatchedDialog(owner), ui_(std::make_unique<::Ui::TLCLH_Spec>())
{
    ui_->setupUi(this);
    const SPECDAT& spec = *SpecBlock;
    setWindowTitle(QString::fromLatin1(spec.Title, static_cast<qsizetype>(strnlen(spec.Title, sizeof spec.Title))));
    transfer_ = new QButtonGroup(this);
    QRadioButton* const buttons[] = {ui_->CHEBBUT, ui_->BESS,   ui_->G_6,   ui_->G_12,
                                     ui_->USERG,   ui_->USERKQ, ui_->ELLIP, ui_->POLE};
    for (int code = TransferChebyshev; code <= TransferPolePlaced; ++code) {
        transfer_->addButton(buttons[code - 1], code);
    }
    connect(transfer_, &QButtonGroup::idClicked, this, &TLCLH_Spec::GVALClick);
    // Leaving the transfer-function group puts the stored order back, as a click does.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        const auto inside = [this](QWidget* w) { return w != nullptr && ui_->GVAL->isAncestorOf(w); };
        if (inside(old) && !inside(now)) {
            GVALClick();
        }
    });
    connect(ui_->Calc, &QPushButton::clicked, this, &TLCLH_Spec::CalcClick);
    connect(ui_->Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TLCLH_Spec::CallHelpClick);
    Setup();
}

TLCLH_Spec::~TLCLH_Spec()
{
    // The base destructors still move the focus; this part is gone by then.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void TLCLH_Spec::Setup()
{
    SPECDAT& spec = *SpecBlock;
    const DIMSET& dims = *DimBlock;
    ui_->N->setText(Integer(spec.Order));
    ui_->FC->setText(FieldNumber(spec.CenterFrequency / dims.FrequencyFactor));
    ui_->CutoffFreq->setText(WithUnit("Cutoff Frequency (%s):", dims.FrequencyUnit));
    ui_->BWC->setText(FieldNumber(spec.BandwidthLevelDb));
    ui_->RP->setText(FieldNumber(spec.RippleDb));
    ui_->INPUT->setCurrentIndex(spec.FirstElement == 'S' ? 0 : 1);
    ui_->ZE->setText(FieldNumber(spec.SystemImpedance / dims.ImpedanceFactor));
    ui_->ZEL->setText(WithUnit("External Impedance (%s):", dims.ImpedanceUnit));
    LabelRatioField(ui_->TL, NeedsTwoEnds(spec.DesignType));
    ui_->T->setText(FieldNumber(CarriedRatio(spec.TerminationRatio, NeedsTwoEnds(spec.DesignType))));
    SetupLineRows(spec.DesignType);
    CheckTransferType(spec.TransferType);
    GVALClick();
}

// The line rows and the transfer functions each construction can use; a transfer
// function it cannot use is replaced in SPECDAT at once.
void TLCLH_Spec::SetupLineRows(int designType)
{
    SPECDAT& spec = *SpecBlock;
    const DIMSET& dims = *DimBlock;
    const auto disableLineRow = [](QLineEdit* edit, QLabel* label) {
        edit->setText(QString::fromLatin1(NotApplicable));
        edit->setEnabled(false);
        label->setText(QString::fromLatin1(NoLabel));
    };
    const auto disableDesigners = [&](bool refused) {
        ui_->ELLIP->setEnabled(false);
        ui_->POLE->setEnabled(false);
        if (refused) {
            spec.TransferType = TransferChebyshev;
        }
    };
    const bool designed = spec.TransferType == TransferElliptic || spec.TransferType == TransferPolePlaced;
    switch (designType) {
    case SteppedLowpass:
        ui_->HIZ->setText(FieldNumber(spec.HiZ / dims.ImpedanceFactor));
        ui_->HIZL->setText(WithUnit("High Impedance  Stagger=0 (%s):", dims.ImpedanceUnit));
        ui_->LOZ->setText(FieldNumber(spec.LoZ / dims.ImpedanceFactor));
        ui_->LOZL->setText(WithUnit("Low Impedance  (%s):", dims.ImpedanceUnit));
        disableDesigners(designed);
        break;
    case StubHighpass:
    case InverterHighpass:
        ui_->HIZ->setText(FieldNumber(spec.ResonatorLengthDeg));
        ui_->HIZL->setText(QStringLiteral("Line Length in degs:"));
        disableLineRow(ui_->LOZ, ui_->LOZL);
        disableDesigners(designed);
        break;
    case TubularLowpass:
        disableLineRow(ui_->HIZ, ui_->HIZL);
        disableLineRow(ui_->LOZ, ui_->LOZL);
        disableDesigners(spec.TransferType > TransferUserKQ);
        break;
    default:
        disableLineRow(ui_->HIZ, ui_->HIZL);
        disableLineRow(ui_->LOZ, ui_->LOZL);
        break;
    }
}

void TLCLH_Spec::CheckTransferType(int transferType)
{
    transfer_->setExclusive(false);
    for (QAbstractButton* button : transfer_->buttons()) {
        button->setChecked(false);
    }
    if (QAbstractButton* chosen = transfer_->button(transferType)) {
        chosen->setChecked(true);
    }
    transfer_->setExclusive(true);
}

void TLCLH_Spec::GVALClick()
{
    if (ui_->POLE->isChecked()) {
        ui_->N->setText(QString::fromLatin1(NotApplicable));
        ui_->N->setEnabled(false);
    } else {
        ui_->N->setText(Integer(SpecBlock->Order));
        ui_->N->setEnabled(true);
    }
}

// None of the other codes checked means Chebyshev or Butterworth.
int TLCLH_Spec::CheckedTransferType() const
{
    for (int code = TransferBessel; code <= TransferPolePlaced; ++code) {
        if (transfer_->button(code)->isChecked()) {
            return code;
        }
    }
    return TransferChebyshev;
}

BandFields TLCLH_Spec::OrderAndBandFields() const
{
    BandFields fields{ui_->POLE->isChecked() ? nullptr : ui_->N, ui_->POLES, ui_->FC, ui_->CutoffFreq, nullptr,
                      nullptr, ui_->BWC, ui_->BWCO, ui_->RP, ui_->R};
    fields.transferType = CheckedTransferType();
    return fields;
}

int TLCLH_Spec::ReadSpec()
{
    SPECDAT& spec = *SpecBlock;
    const DIMSET& dims = *DimBlock;
    FieldReader read;
    ReadBandFields(read, OrderAndBandFields(), spec);
    spec.FirstElement = ui_->INPUT->currentIndex() == 0 ? 'S' : 'P';
    read.Number(ui_->ZE, LabelName(ui_->ZEL), FieldRanges::Impedance, dims.ImpedanceFactor, spec.SystemImpedance);
    ReadRatioField(read, ui_->T, ui_->TL, NeedsTwoEnds(spec.DesignType), spec.TerminationRatio);
    switch (spec.DesignType) {
    case SteppedLowpass:
        // A high impedance of 0 staggers the lines.
        read.Number(ui_->HIZ, LabelName(ui_->HIZL), StaggerImpedance, dims.ImpedanceFactor, spec.HiZ,
                    SteppedImpedanceMessage);
        read.Number(ui_->LOZ, LabelName(ui_->LOZL), FieldRanges::Impedance, dims.ImpedanceFactor, spec.LoZ,
                    SteppedImpedanceMessage);
        break;
    case StubHighpass:
    case InverterHighpass:
        read.Number(ui_->HIZ, LabelName(ui_->HIZL), StubDegrees, spec.ResonatorLengthDeg);
        break;
    default:
        break;
    }
    if (!read.Ok()) {
        return 1;
    }
    spec.TransferType = CheckedTransferType();
    if (spec.BandwidthLevelDb >= spec.RippleDb) {
        return 0;
    }
    CurrentUi().MessageBox(PlainCaption, LowHighRippleMessage, MessageButtons::Ok);
    ui_->RP->setFocus();
    ui_->RP->selectAll();
    return 1;
}

int TLCLH_Spec::Realise(int designType)
{
    switch (designType) {
    case LumpedLowpass:
    case LumpedHighpass:
        return SynthesizeLC();
    case TubularLowpass:
        if (const int refused = RodsTakeTheImpedance(); refused != 0) {
            return refused;
        }
        TemBlock->spacingsApplied = 0;
        if (RunTubeDimens() != 0) {
            return 1;
        }
        TemBlock->spacingsApplied = 1;
        return 0;
    case SteppedLowpass:
        LadderToSteppedLines();
        return 0;
    case StubHighpass:
    case InverterHighpass:
        return LadderToStubs();
    default:
        return 0;
    }
}

// The field that moves a part the rule refuses: the stub length or the line impedances
// of the line designs, else the cut-off level (a level far down the skirt asks a ladder
// whose edge lies far below the cut-off frequency) and the cut-off frequency.
std::vector<MovingField> TLCLH_Spec::FieldsMoving(const UnbuildablePart& part) const
{
    const DIMSET& dims = *DimBlock;
    const int type = SpecBlock->DesignType;
    const double highest = FieldRanges::Frequency.high / dims.FrequencyFactor;
    const MovingField lowerLevel{ui_->BWC, LabelName(ui_->BWCO), -1, 0.0, FieldRanges::Level.high};
    const MovingField lowerCutoff{ui_->FC, LabelName(ui_->CutoffFreq), -1, 0.0, highest};
    const MovingField higherCutoff{ui_->FC, LabelName(ui_->CutoffFreq), +1, 0.0, highest};
    const bool stubs = type == StubHighpass || type == InverterHighpass;
    const bool line = part.fault == PartFault::LowLine || part.fault == PartFault::HighLine;
    if (stubs && line) {
        // A stub's impedance follows its element's value as much as its length: where no
        // length builds it, the cut-off level moves the element (one way for an open
        // stub, the other for a shorted one).
        const int towards = part.fault == PartFault::HighLine ? -1 : +1;
        const MovingField higherLevel{ui_->BWC, LabelName(ui_->BWCO), +1, 0.0, FieldRanges::Level.high};
        return {{ui_->HIZ, LabelName(ui_->HIZL), towards, StubDegrees.low, StubDegrees.high},
                {ui_->HIZ, LabelName(ui_->HIZL), -towards, StubDegrees.low, StubDegrees.high},
                lowerLevel,
                higherLevel};
    }
    if (type == SteppedLowpass && line) {
        const double most = FieldRanges::Impedance.high / dims.ImpedanceFactor;
        return {part.fault == PartFault::HighLine ? MovingField{ui_->HIZ, LabelName(ui_->HIZL), -1, 0.0, most}
                                                  : MovingField{ui_->LOZ, LabelName(ui_->LOZL), +1, 0.0, most}};
    }
    switch (part.fault) {
    case PartFault::LongLine: return {lowerLevel, lowerCutoff};
    case PartFault::SmallCapacitor:
    case PartFault::LargeReactance: return {lowerLevel, lowerCutoff};
    case PartFault::SmallReactance: return {higherCutoff};
    case PartFault::LowLine:
    case PartFault::HighLine: return {lowerLevel};
    default: return {};
    }
}

// The design as Calc makes it; with `quietFrame` a tubular frame is solved as it stands
// rather than asked again in its own dialog (a trial of the fields here).
int TLCLH_Spec::Design(bool quietFrame)
{
    if (!quietFrame && OrderEndFirst(OrderAndBandFields(), [this] { return QuietCalc(); })) {
        return 1;
    }
    // An even order's equal ripple names its ends only where the construction builds there.
    if (!quietFrame &&
        EvenOrderRatioFirst(*ui_->T, ui_->TL, [this] { return ReadSpec(); }, [this] { return QuietCalc(); })) {
        return 1;
    }
    if (ReadWithPrototype() != 0) {
        return 1;
    }
    if (quietFrame && SpecBlock->DesignType == TubularLowpass) {
        SetTubeFrame(frame_, *SpecBlock);
        TemBlock->spacingsApplied = 0;
        return SolveTubeDimensions(SpecBlock->FinishOrCoupling);
    }
    return FocusRefusedField(Realise(SpecBlock->DesignType), {{RefusedAtExternalImpedance, ui_->ZE}});
}

int TLCLH_Spec::ReadWithPrototype()
{
    return ReadSpec() != 0 || FocusRefusedField(MakeLowpassPrototype(), {{RefusedAtRatio, ui_->T}}) != 0 ? 1 : 0;
}

int TLCLH_Spec::QuietCalc()
{
    if (SpecBlock->DesignType != TubularLowpass) {
        const auto design = [this] { return Design(true); };
        return CalcKeepingBuildableParts(design, design,
                                         [this](const UnbuildablePart& part) { return FieldsMoving(part); })
                   ? 0
                   : 1;
    }
    // The frame is chosen in the tube window: the design stands where that window's
    // opening Calc keeps one, and that window speaks for it where not.
    if (ReadWithPrototype() != 0 ||
        FocusRefusedField(RodsTakeTheImpedance(), {{RefusedAtExternalImpedance, ui_->ZE}}) != 0) {
        return 1;
    }
    return OpeningOutcomeOfRealisation(true);
}

void TLCLH_Spec::CalcClick()
{
    // A refusal or a failed design leaves the blocks as they were and the dialog open.
    const BlockSnapshot before;
    const auto calc = [this] {
        const int designed = Design(false);
        frame_ = TubeFrameOf(*SpecBlock); // the trials solve the frame the Calc left
        return designed;
    };
    if (!CalcKeepingBuildableParts(calc, [this] { return Design(true); },
                                   [this](const UnbuildablePart& part) { return FieldsMoving(part); })) {
        before.Restore();
        return;
    }
    accept();
}

void TLCLH_Spec::CallHelpClick()
{
    if (const char* page = HelpPageOf(SpecBlock->DesignType)) {
        OpenHelpPage(page);
    }
}

} // namespace corvane
