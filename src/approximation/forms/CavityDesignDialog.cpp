#include "approximation/forms/CavityDesignDialog.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "design/BlockSnapshot.h"
#include "design/Blocks.h"
#include "design/LimitText.h"
#include "design/PressClock.h"
#include "design/forms/EditNumbers.h"
#include "design/forms/FormFields.h"
#include "design/forms/Helpers.h"
#include "design/TextFormat.h"
#include "prototype/EvenOrderRatio.h"
#include "prototype/GValFile.h"
#include "prototype/Prototype.h"
#include "prototype/ProtoChoice.h"
#include "approximation/forms/SpecFields.h"
#include "approximation/forms/DesignSnapshot.h"
#include "platform/HeldMessages.h"
#include "platform/Ui.h"
#include "design/TemBlock.h"
#include "synthesis/CavityBandReach.h"
#include "synthesis/CavityNetwork.h"
#include "synthesis/CombInterdigital.h"
#include "synthesis/WholeBuildPace.h"
#include "synthesis/ElementFloor.h"
#include "synthesis/forms/BuildableCalc.h"
#include "ui_CavityDesignDialog.h"

namespace corvane {

namespace {

// The rods' length rules: a combline rod shorter than 88 degrees, an interdigital rod a
// quarter wave at most (a loaded one shorter); a bound the end is not part of is pressed
// at six figures inside it.
constexpr double ComblineLongestDeg = 88.0;
constexpr double QuarterWaveDeg = 90.0;
constexpr int LengthEndDigits = 6;

} // namespace

namespace {

enum CavityType : int { TemCavity = 6, Combline = 7, Interdigital = 8 };

constexpr const char* RippleMessage = "Ripple(dB) must be <= Cutoff(dB)!";
// Message boxes without a caption of their own carry the program's name.
constexpr const char* PlainCaption = "Corvane";
constexpr double DefaultInternalZ = 80.32;
constexpr double ComblineDefaultLength = 45.0;
constexpr int MaxResonators = 23;
constexpr FieldRange ResonatorDegrees{0.0, 180.0, false, false};
// The widest band a TEM cavity is designed for, as a share of its centre.
constexpr double CavityWidestShare = 0.075;
// The interdigital open-stub ends take bands from this share of the centre up, the
// transformer ends up to it.
constexpr double MatchingShare = 0.1;

void Refuse(const char* text) { CurrentUi().MessageBox(PlainCaption, text, MessageButtons::Ok); }

// What a length outside the field's range is told: the end the construction itself
// keeps, so that the end named passes the rods' own rules typed back.
std::string LengthRangeText(const SPECDAT& spec)
{
    if (spec.DesignType == TemCavity) {
        return LengthRangeMessage;
    }
    if (spec.DesignType == Combline) {
        return FormatText(RodLengthRangeMessage, "below 88");
    }
    return FormatText(RodLengthRangeMessage, spec.LoadingType == LoadingCapLoaded ? "below 90" : "at most 90");
}

void CheckAll(QButtonGroup* group, int code, int fallback)
{
    QAbstractButton* button = group->button(code);
    (button != nullptr ? button : group->button(fallback))->setChecked(true);
}

int FirstChecked(const QButtonGroup* group, std::initializer_list<int> order, int otherwise)
{
    for (const int code : order) {
        if (group->button(code)->isChecked()) {
            return code;
        }
    }
    return otherwise;
}

// The rods and lines are of the resonators' impedance: no network has an element
// beyond a million times, or below a millionth of, the system impedance.
FieldRange ResonatorImpedance(const SPECDAT& s)
{
    return {ElementFloorFraction * s.SystemImpedance,
            std::min(FieldRanges::Impedance.high, s.SystemImpedance / ElementFloorFraction)};
}

int FewestResonators(const SPECDAT& s)
{
    if (s.DesignType == TemCavity) {
        return 1;
    }
    return s.DesignType == Interdigital && s.LoadingType == LoadingOpenStub ? 4 : 2;
}

} // namespace

TCavDes::TCavDes(QWidget* owner) : HatchedDialog(owner), ui_(std::make_unique<::Ui::TCavDes>())
{
    ui_->setupUi(this);
    SPECDAT& spec = *SpecBlock;
    setWindowTitle(QString::fromStdString(FieldText(spec.Title)));
    loading_ = new QButtonGroup(this);
    loading_->addButton(ui_->TAP, LoadingTapped);
    loading_->addButton(ui_->TRFR, LoadingTransformer);
    loading_->addButton(ui_->OSTUB, LoadingOpenStub);
    loading_->addButton(ui_->CAPL, LoadingCapLoaded);
    for (QAbstractButton* button : loading_->buttons()) {
        button->setEnabled(true);
    }
    transfer_ = new QButtonGroup(this);
    transfer_->addButton(ui_->CHEBBUT, TransferChebyshev);
    transfer_->addButton(ui_->BESS, TransferBessel);
    transfer_->addButton(ui_->G_6, TransferGauss6);
    transfer_->addButton(ui_->G_12, TransferGauss12);
    transfer_->addButton(ui_->USERG, TransferUserG);
    transfer_->addButton(ui_->USERKQ, TransferUserKQ);
    connect(ui_->Calc, &QPushButton::clicked, this, &TCavDes::CalcClick);
    connect(ui_->Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TCavDes::CallHelpClick);
    if (spec.InternalImpedance < spec.SystemImpedance) {
        spec.InternalImpedance = DefaultInternalZ;
    }
    if (spec.DesignType == Combline && spec.ResonatorLengthDeg > 80.0) {
        spec.ResonatorLengthDeg = ComblineDefaultLength;
    }
    Setup();
}

TCavDes::~TCavDes() = default;

void TCavDes::Setup()
{
    SPECDAT& spec = *SpecBlock;
    const DIMSET& dim = *DimBlock;
    const QString frequencyUnit = QString::fromStdString(FieldText(dim.FrequencyUnit));
    const QString impedanceUnit = QString::fromStdString(FieldText(dim.ImpedanceUnit));
    ui_->N->setText(QString::number(spec.Order));
    ui_->FO->setText(FieldNumber(spec.CenterFrequency / dim.FrequencyFactor));
    AddUnit(ui_->CenterFreq, frequencyUnit);
    ui_->BW->setText(FieldNumber(spec.Bandwidth / dim.FrequencyFactor));
    AddUnit(ui_->Bandwidth, frequencyUnit);
    ui_->BWC->setText(FieldNumber(spec.BandwidthLevelDb));
    ui_->RP->setText(FieldNumber(spec.RippleDb));
    ui_->DEG->setText(FieldNumber(spec.ResonatorLengthDeg));
    if (spec.InternalImpedance / dim.ImpedanceFactor > 250.0) {
        spec.InternalImpedance = DefaultInternalZ;
    }
    ui_->ZI->setText(FieldNumber(spec.InternalImpedance / dim.ImpedanceFactor));
    AddUnit(ui_->ZIL, impedanceUnit);
    ui_->ZE->setText(FieldNumber(spec.SystemImpedance / dim.ImpedanceFactor));
    AddUnit(ui_->ZEL, impedanceUnit);
    LabelRatioField(ui_->TL, true);
    ui_->T->setText(FieldNumber(CarriedRatio(spec.TerminationRatio, true)));
    if (spec.DesignType == Combline) {
        ui_->OSTUB->setEnabled(false);
        // A choice the user cannot see as available must not stay the stored one.
        if (spec.LoadingType == LoadingOpenStub) {
            spec.LoadingType = LoadingTapped;
        }
    }
    CheckAll(loading_, spec.LoadingType, LoadingTapped);
    const int transfer = spec.TransferType;
    CheckAll(transfer_, transfer >= TransferBessel && transfer <= TransferUserKQ ? transfer : TransferChebyshev,
             TransferChebyshev);
}

int TCavDes::CheckedLoading() const
{
    return FirstChecked(loading_, {LoadingTransformer, LoadingOpenStub, LoadingCapLoaded}, LoadingTapped);
}

int TCavDes::CheckedTransfer() const
{
    return FirstChecked(transfer_, {TransferBessel, TransferGauss6, TransferGauss12, TransferUserG, TransferUserKQ},
                        TransferChebyshev);
}

int TCavDes::SetSpec()
{
    SPECDAT& spec = *SpecBlock;
    const DIMSET& dim = *DimBlock;
    spec.LoadingType = CheckedLoading();
    spec.TransferType = CheckedTransfer();
    FieldReader read;
    const OrderRange resonators = OrdersOfTransfer(spec.TransferType, FewestResonators(spec), MaxResonators,
                                                   FormatText(ResonatorCountMessage, FewestResonators(spec), MaxResonators));
    read.Whole(ui_->N, LabelName(ui_->Label1), resonators.lowest, resonators.highest, spec.Order, resonators.message);
    // The count of resonators has its own limits, read above.
    ReadBandFields(read,
                   {nullptr, nullptr, ui_->FO, ui_->CenterFreq, ui_->BW, ui_->Bandwidth, ui_->BWC, ui_->BWCO, ui_->RP,
                    ui_->R},
                   spec);
    // Lines of no length or of half a wave have no resonance to design with.
    read.Number(ui_->DEG, LabelName(ui_->Label2), ResonatorDegrees, spec.ResonatorLengthDeg,
                LengthRangeText(spec));
    read.Number(ui_->ZI, LabelName(ui_->ZIL), FieldRanges::Impedance, dim.ImpedanceFactor, spec.InternalImpedance);
    read.Number(ui_->ZE, LabelName(ui_->ZEL), FieldRanges::Impedance, dim.ImpedanceFactor, spec.SystemImpedance);
    // The rods and the cavity match resistive ports at both ends: no single termination.
    ReadRatioField(read, ui_->T, ui_->TL, true, spec.TerminationRatio);
    if (!read.Ok()) {
        return 1;
    }
    if (const FieldRange rods = ResonatorImpedance(spec); !rods.Contains(spec.InternalImpedance)) {
        read.Refuse(ui_->ZI, RangeMessage(LabelName(ui_->ZIL), rods, dim.ImpedanceFactor));
        return 1;
    }

    const int type = spec.DesignType;
    const double ratio = spec.Bandwidth / spec.CenterFrequency;
    const double length = spec.ResonatorLengthDeg;
    // Every rule broken shows its own message, one after the other; the cursor is left in
    // the field of the first.
    const bool cavityTooWide = type == TemCavity && ratio > CavityWidestShare;
    const std::string tooWide = cavityTooWide ? CavityTooWideRefusal() : std::string();
    // The interdigital matchings' bands, either side of a tenth of the centre, named alike.
    const std::string matchTooWide = WidestShareRefusal(TransformerTooWideMessage, LabelName(ui_->Bandwidth),
                                                        MatchingShare, spec.CenterFrequency);
    const std::string matchTooNarrow = NarrowestShareRefusal(StubTooNarrowMessage, LabelName(ui_->Bandwidth),
                                                             MatchingShare, spec.CenterFrequency);
    // Of two length rules the one that binds first speaks: a combline's 88 degrees before a
    // loaded rod's 90, a loaded rod's "below 90" before an interdigital's "at most 90".
    const bool capLoaded = spec.LoadingType == LoadingCapLoaded;
    const struct {
        bool broken;
        std::string message;
        QLineEdit* field;
    } rules[] = {
        {spec.BandwidthLevelDb < spec.RippleDb, RippleMessage, ui_->RP},
        {type == Combline && length >= ComblineLongestDeg, ComblineTooLongMessage, ui_->DEG},
        // Past a quarter wave a rod would need a negative capacitance to resonate at f0.
        {type == Interdigital && !capLoaded && length > QuarterWaveDeg, InterdigitalTooLongMessage, ui_->DEG},
        {cavityTooWide, tooWide, ui_->BW},
        {type == Interdigital && spec.LoadingType == LoadingOpenStub && ratio < MatchingShare, matchTooNarrow, ui_->BW},
        {type == Interdigital && spec.LoadingType == LoadingTransformer && ratio > MatchingShare, matchTooWide,
         ui_->BW},
        // Below a quarter wave the end resonators carry the capacitor the match adjusts.
        {type == Interdigital && capLoaded && length >= QuarterWaveDeg, CapLoadedLengthMessage, ui_->DEG},
    };
    QLineEdit* first = nullptr;
    for (const auto& rule : rules) {
        if (rule.broken) {
            Refuse(rule.message.c_str());
            first = first != nullptr ? first : rule.field;
        }
    }
    if (first == nullptr) {
        return 0;
    }
    first->setFocus();
    first->selectAll();
    return 1;
}

// The cavity's widest band, named so that typed back it is taken by the rule and the
// cavity then kept shows a pass band at the asked edges: the widest the rule takes where
// that one does (or none does, the design then being at fault), else the widest
// narrower one that does, searched with every other value as typed.
std::string TCavDes::CavityTooWideRefusal() const
{
    const SPECDAT& spec = *SpecBlock;
    const QString bandName = LabelName(ui_->Bandwidth);
    const std::string ruled = WidestShareRefusal(CavityTooWideMessage, bandName, CavityWidestShare, spec.CenterFrequency);
    if (spec.BandwidthLevelDb < spec.RippleDb || InCavityTrial()) {
        return ruled; // no prototype to build with, or a quiet trial that names nothing
    }
    CavityBandReach reach;
    {
        const BlockSnapshot blocks;
        const HeldMessages quiet(HeldMessages::Prompts::Hold);
        TemBlock->dielectricConstant = 1.0;
        if (MakeLowpassPrototype() == 0) {
            reach = WidestKeptCavityBand(CavityWidestShare * spec.CenterFrequency,
                                         WidestShareText(CavityWidestShare, spec.CenterFrequency));
        }
        blocks.Restore();
    }
    const std::string unit = FieldText(DimBlock->FrequencyUnit);
    switch (reach.found) {
    case CavityBandReach::Found::Band:
        return FormatText("%s %s must be at most %s %s", CavityTooWideMessage, bandName.toStdString().c_str(),
                          reach.text.c_str(), unit.c_str());
    case CavityBandReach::Found::OutOfTime:
        return std::string(CavityTooWideMessage) + " " +
               FormatText(CavityBandSearchStoppedMessage, bandName.toStdString().c_str());
    case CavityBandReach::Found::None:
        break;
    }
    return ruled;
}

// A refusal that names a field leaves the user at that field.
int TCavDes::FocusNamedField(int refused)
{
    return FocusRefusedField(refused, {{RefusedAtLength, ui_->DEG},
                                       {RefusedAtBandwidth, ui_->BW},
                                       {RefusedAtRatio, ui_->T},
                                       {RefusedAtInternalImpedance, ui_->ZI},
                                       {RefusedAtExternalImpedance, ui_->ZE},
                                       {RefusedAtOrder, ui_->N}});
}

// The network of the type; 0 built, else refused by the builder.
int TCavDes::Realise()
{
    SPECDAT& spec = *SpecBlock;
    switch (spec.DesignType) {
    case TemCavity:
        // No pass band at the asked edges within the rule's band names the widest that keeps one.
        if (int refused = 1; !BuildTunedCavityNamingBand(CavityWidestShare * spec.CenterFrequency,
                                                         WidestShareText(CavityWidestShare, spec.CenterFrequency),
                                                         LabelName(ui_->Bandwidth).toStdString(), &refused)) {
            return FocusNamedField(refused);
        }
        break;
    case Combline:
        return FocusNamedField(BuildComblineLines());
    case Interdigital:
        return FocusNamedField(BuildInterdigitalLines());
    default:
        break;
    }
    if (spec.ResonatorLengthDeg < 0.0) {
        spec.ResonatorLengthDeg = -spec.ResonatorLengthDeg;
        return 1;
    }
    return 0;
}

// The edge of the interdigital matching's own band, as the bandwidth field takes it,
// where the fields hold a band beyond it; empty otherwise.
QString TCavDes::MatchingBandEdge() const
{
    const int loading = CheckedLoading();
    bool centreRead = false;
    bool bandRead = false;
    const double f0 = ui_->FO->text().trimmed().toDouble(&centreRead) * DimBlock->FrequencyFactor;
    const double share = ui_->BW->text().trimmed().toDouble(&bandRead) * DimBlock->FrequencyFactor / f0;
    if (SpecBlock->DesignType != Interdigital || !centreRead || !bandRead || !(f0 > 0.0) || !std::isfinite(share) ||
        share >= 2.0) {
        return {};
    }
    if (loading == LoadingTransformer && share > MatchingShare) {
        return QString::fromStdString(WidestShareText(MatchingShare, f0));
    }
    if (loading == LoadingOpenStub && share < MatchingShare) {
        return QString::fromStdString(NarrowestShareText(MatchingShare, f0));
    }
    return {};
}

namespace {

// Steps of the grid from a rule's end to the far end of what the field takes: a count
// bounds the search, so the value named is the same in every press that finishes it (one
// the press's clock stops names none).
constexpr int RodGridSteps = 16;
constexpr int RodBisections = 24;
constexpr double RodEdgeTolerance = 1e-5;

// The value nearest `edge`, towards `far`, at which `builds`: the first of a geometric
// grid that does, bisected against the grid point before it; NaN where none does.
double NearestBuildingValue(double edge, double far, const std::function<bool(double)>& builds)
{
    double refused = edge;
    double built = std::nan("");
    for (int k = 1; k <= RodGridSteps && !std::isfinite(built); ++k) {
        const double v = edge * std::pow(far / edge, static_cast<double>(k) / RodGridSteps);
        (builds(v) ? built : refused) = v;
    }
    for (int i = 0; i < RodBisections && std::isfinite(built) &&
                    std::abs(built - refused) > RodEdgeTolerance * std::abs(built);
         ++i) {
        const double mid = std::sqrt(built * refused);
        (builds(mid) ? built : refused) = mid;
    }
    return built;
}

// The count nearest `edge`, towards `far`, at which `builds`; 0 where none does.
int NearestBuildingOrder(int edge, int far, const std::function<bool(double)>& builds)
{
    const int step = far < edge ? -1 : 1;
    for (int order = edge + step; order != far + step; order += step) {
        if (builds(order)) {
            return order;
        }
    }
    return 0;
}

} // namespace

// The G-Val table's orders, or the rods' own count, end where the order typed lies
// beyond them: that end as the field takes it; empty otherwise.
QString TCavDes::OrderEdge() const
{
    bool read = false;
    const int typed = ui_->N->text().trimmed().toInt(&read);
    SPECDAT spec = *SpecBlock;
    spec.LoadingType = CheckedLoading();
    const OrderRange orders = OrdersOfTransfer(CheckedTransfer(), FewestResonators(spec), MaxResonators, {});
    if (!read || (typed >= orders.lowest && typed <= orders.highest)) {
        return {};
    }
    return QString::number(typed > orders.highest ? orders.highest : orders.lowest);
}

// Where the length typed breaks a length rule of these rods, the end that rule names as
// the field takes it (a bound the end is not part of, a hair inside); empty otherwise.
QString TCavDes::LengthEdge() const
{
    bool read = false;
    const double typed = ui_->DEG->text().trimmed().toDouble(&read);
    const int type = SpecBlock->DesignType;
    const bool capLoaded = CheckedLoading() == LoadingCapLoaded;
    if (!read) {
        return {};
    }
    if (type == Combline && typed >= ComblineLongestDeg) {
        return QString::fromStdString(LimitText(ComblineLongestDeg, Allowed::Below, LengthEndDigits));
    }
    if (type == Interdigital && capLoaded && typed >= QuarterWaveDeg) {
        return QString::fromStdString(LimitText(QuarterWaveDeg, Allowed::Below, LengthEndDigits));
    }
    if (type == Interdigital && !capLoaded && typed > QuarterWaveDeg) {
        return QString::number(QuarterWaveDeg);
    }
    return {};
}

// The length rule of these rods, as the dialog refuses a length beyond it.
std::string TCavDes::LengthRuleMessage() const
{
    if (SpecBlock->DesignType == Combline) {
        return ComblineTooLongMessage;
    }
    return CheckedLoading() == LoadingCapLoaded ? CapLoadedLengthMessage : InterdigitalTooLongMessage;
}

const QLabel* TCavDes::LabelOf(const QLineEdit& field) const
{
    if (&field == ui_->BW) {
        return ui_->Bandwidth;
    }
    if (&field == ui_->T) {
        return ui_->TL;
    }
    if (&field == ui_->DEG) {
        return ui_->Label2;
    }
    return ui_->Label1;
}

namespace {

// The end an even order's ratio rule names on the side of `typed`: the ratio above 1
// for one above 1 where the rule names it, else the one below.
QString EvenRatioLimitEnd(double typed, double rippleDb)
{
    const EvenOrderRatioEnds ends = EvenOrderRatioEndTexts(EvenChebyshevRatioLimit(rippleDb));
    return QString::fromStdString(typed > 1.0 && !ends.above.empty() ? ends.above : ends.below);
}

} // namespace

// Where an even order's equal-ripple prototype refuses the ratio typed, the end its rule
// names nearest it (1 or the ripple's limit), as the field takes it; empty otherwise.
QString TCavDes::EvenRatioEnd()
{
    QString end;
    if (SpecBlock->DesignType != Combline && SpecBlock->DesignType != Interdigital) {
        return end;
    }
    const BlockSnapshot blocks;
    {
        const HeldMessages quiet(HeldMessages::Prompts::Hold);
        const SPECDAT& spec = *SpecBlock;
        if (SetSpec() == 0 && spec.TransferType == TransferChebyshev && spec.RippleDb != 0.0 && spec.Order % 2 == 0) {
            const double typed = spec.TerminationRatio;
            const double read = typed > 1.0 ? 1.0 / typed : typed; // as the prototype reads it
            const double limit = EvenChebyshevRatioLimit(spec.RippleDb);
            if (typed != 0.0 && typed != 1.0 && read > limit) {
                end = std::log(read / limit) < -std::log(read) ? EvenRatioLimitEnd(typed, spec.RippleDb)
                                                               : QStringLiteral("1");
            }
        }
    }
    blocks.Restore();
    return end;
}

namespace {

// Words another sentence follows, closed as a sentence where they end without a mark.
std::string ClosedSentence(std::string words)
{
    if (!words.empty() && std::string_view("!.?").find(words.back()) == std::string_view::npos) {
        words += '!';
    }
    return words;
}

} // namespace

// The rule's own words, from the fields as SpecBlock holds them read: a whole sentence,
// as what its end found follows them.
std::string TCavDes::RodRuleWords(RodRuleField which) const
{
    const SPECDAT& spec = *SpecBlock;
    switch (which) {
    case RodRuleField::Ratio: return GValEvenSingleMessage;
    case RodRuleField::EvenRatio: return RodEvenRatioWords;
    case RodRuleField::Order:
        return ClosedSentence(OrdersOfTransfer(spec.TransferType, FewestResonators(spec), MaxResonators,
                                               FormatText(ResonatorCountMessage, FewestResonators(spec), MaxResonators))
                                  .message);
    case RodRuleField::WidestBand:
        return ClosedSentence(
            BandBelowTwiceCentreWords(LabelName(ui_->Bandwidth), LabelName(ui_->CenterFreq), spec.CenterFrequency));
    case RodRuleField::Length: return LengthRuleMessage();
    case RodRuleField::Bandwidth:
    case RodRuleField::InternalImpedance: break;
    }
    const QString band = LabelName(ui_->Bandwidth);
    return ClosedSentence(
        spec.LoadingType == LoadingTransformer
            ? WidestShareRefusal(TransformerTooWideMessage, band, MatchingShare, spec.CenterFrequency)
            : NarrowestShareRefusal(StubTooNarrowMessage, band, MatchingShare, spec.CenterFrequency));
}

namespace {

// A field the search at a rule's end may name: where it starts, towards which end, and
// how the field shows it.
struct RodCandidate {
    RodRuleField field;
    double at;
    double far;
    QString label;
    double factor;
    std::string unit;
};

// The whole builds of the searches at a rule's end (a tuned build of many rods takes
// seconds), at one pace: once one is not begun, the search has no verdict.
class RuleEndBuilds {
public:
    bool Builds(RodRuleField field, double value)
    {
        return pace_.Run([&] { return RodsBuildWith(field, value); });
    }
    bool OutOfTime() const { return pace_.OutOfTime(); }

private:
    WholeBuildPace pace_;
};

// The value of `c` nearest where it starts at which the rods build whole; NaN where none.
double BuildingValueOf(const RodCandidate& c, RuleEndBuilds& whole)
{
    const auto builds = [&c, &whole](double v) { return whole.Builds(c.field, v); };
    if (c.field == RodRuleField::Order) {
        const int found = NearestBuildingOrder(static_cast<int>(c.at), static_cast<int>(c.far), builds);
        return found > 0 ? found : std::nan("");
    }
    return NearestBuildingValue(c.at, c.far, builds);
}

// The value of `c` that builds: searched from where it starts, or the one value an even
// order's equal ends are; NaN where none does.
double FoundValueOf(const RodCandidate& c, RuleEndBuilds& whole)
{
    if (c.far != c.at) {
        return BuildingValueOf(c, whole);
    }
    return c.field == RodRuleField::EvenRatio && whole.Builds(c.field, c.at) ? c.at : std::nan("");
}

// "<label> must be at most/least <value>" of a value found, printed so that it builds;
// "<label> must be <value>" of a single value tried.
std::string NamedBuildingValue(const RodCandidate& c, double found, RuleEndBuilds& whole)
{
    if (found == c.at) {
        return FormatText("%s must be %g for these rods!", c.label.toStdString().c_str(), found);
    }
    const bool atMost = found < c.at;
    const auto buildsShown = [&c, &whole](double shown) { return whole.Builds(c.field, shown * c.factor); };
    constexpr int Figures = 3;
    const std::string value =
        c.field == RodRuleField::Order
            ? std::to_string(static_cast<int>(found))
            : LimitText(found / c.factor, atMost ? Allowed::AtMost : Allowed::AtLeast, buildsShown, Figures);
    return FormatText("%s must be at %s %s%s for these rods!", c.label.toStdString().c_str(),
                      atMost ? "most" : "least", value.c_str(), c.unit.c_str());
}

} // namespace

// With `field` at the rule's `edge`, the nearest value inside the rule at which the rods
// build whole, or where none does the internal impedance or the ratio nearest the typed
// one at which they do there, as the rule's words and a sentence naming it; empty where
// none does; the rule's words alone, out of time, where the press ran out first.
TCavDes::RodRuleSearch TCavDes::RodValueThatBuilds(QLineEdit& field, const QString& edge, RodRuleField which)
{
    const QString typed = field.text();
    std::string text;
    bool outOfTime = false;
    QLineEdit* named = nullptr;
    const BlockSnapshot blocks;
    field.setText(edge);
    {
        const HeldMessages quiet(HeldMessages::Prompts::Hold);
        if (SetSpec() == 0 && MakeLowpassPrototype() == 0) {
            TemBlock->dielectricConstant = 1.0;
            const SPECDAT& spec = *SpecBlock;
            const double f0 = spec.CenterFrequency;
            const double frequencyFactor = DimBlock->FrequencyFactor;
            const std::string frequencyUnit = " " + FieldText(DimBlock->FrequencyUnit);
            const double zi = spec.InternalImpedance;
            const double ratio = spec.TerminationRatio;
            const FieldRange rods = ResonatorImpedance(spec);
            // Impedances a thousand times either way; ratios towards equal ends.
            constexpr double ImpedanceReach = 1e3;
            std::vector<std::vector<RodCandidate>> tries;
            switch (which) {
            case RodRuleField::Ratio:
                tries.push_back({{which, ratio, 1.0 / ratio, LabelName(ui_->TL), 1.0, {}}});
                break;
            case RodRuleField::Bandwidth:
                // Open-stub ends take wider bands up to twice the centre, transformers narrower.
                tries.push_back({{which, spec.Bandwidth,
                                  spec.LoadingType == LoadingTransformer ? spec.Bandwidth * 1e-3 : 2.0 * f0 * (1.0 - 1e-6),
                                  LabelName(ui_->Bandwidth), frequencyFactor, frequencyUnit}});
                break;
            case RodRuleField::WidestBand:
                tries.push_back({{which, spec.Bandwidth, spec.Bandwidth * 1e-3, LabelName(ui_->Bandwidth),
                                  frequencyFactor, frequencyUnit}});
                break;
            case RodRuleField::Order:
                tries.push_back({{which, static_cast<double>(spec.Order),
                                  static_cast<double>(spec.Order > FewestResonators(spec) ? FewestResonators(spec)
                                                                                          : MaxResonators),
                                  LabelName(ui_->Label1), 1.0, {}}});
                break;
            case RodRuleField::EvenRatio: {
                // Beyond the ripple's limit on the side typed, else equal ends.
                const double end = EvenRatioLimitEnd(typed.trimmed().toDouble(), spec.RippleDb).toDouble();
                tries.push_back({{which, end, end > 1.0 ? HighestRatio : 1.0 / HighestRatio, LabelName(ui_->TL),
                                  1.0, {}}});
                if (ratio != 1.0) {
                    tries.push_back({{which, 1.0, 1.0, LabelName(ui_->TL), 1.0, {}}});
                }
                break;
            }
            case RodRuleField::Length:
                // Shorter rods, down to a thousandth of the end.
                tries.push_back({{which, spec.ResonatorLengthDeg, spec.ResonatorLengthDeg * 1e-3,
                                  LabelName(ui_->Label2), 1.0, {}}});
                break;
            case RodRuleField::InternalImpedance: break;
            }
            const double impedanceFactor = DimBlock->ImpedanceFactor;
            const std::string impedanceUnit = " " + FieldText(DimBlock->ImpedanceUnit);
            tries.push_back({{RodRuleField::InternalImpedance, zi, std::min(rods.high, zi * ImpedanceReach),
                              LabelName(ui_->ZIL), impedanceFactor, impedanceUnit},
                             {RodRuleField::InternalImpedance, zi, std::max(rods.low, zi / ImpedanceReach),
                              LabelName(ui_->ZIL), impedanceFactor, impedanceUnit}});
            if (which != RodRuleField::Ratio && which != RodRuleField::EvenRatio && ratio != 1.0) {
                tries.push_back({{RodRuleField::Ratio, ratio, 1.0 / ratio, LabelName(ui_->TL), 1.0, {}}});
            }
            RuleEndBuilds whole;
            for (const auto& ways : tries) {
                if (!text.empty() || whole.OutOfTime()) {
                    break;
                }
                // Of the ways a field may go, the value nearest where it starts (by ratio).
                const RodCandidate* nearest = nullptr;
                double best = std::nan("");
                for (const RodCandidate& c : ways) {
                    const double found = FoundValueOf(c, whole);
                    if (std::isfinite(found) && found > 0.0 &&
                        (!std::isfinite(best) || std::abs(std::log(found / c.at)) < std::abs(std::log(best / c.at)))) {
                        best = found;
                        nearest = &c;
                    }
                }
                if (nearest != nullptr) {
                    text = FormatText("%s At its end the rods do not build: %s", RodRuleWords(which).c_str(),
                                      NamedBuildingValue(*nearest, best, whole).c_str());
                    named = RodRuleEdit(nearest->field);
                }
            }
            // A value found before the press ran out may not be the nearest, nor build as printed.
            outOfTime = whole.OutOfTime();
            if (outOfTime) {
                text = RodRuleWords(which);
                named = nullptr;
            }
        }
    }
    blocks.Restore();
    field.setText(typed);
    return {text, outOfTime, named};
}

QLineEdit* TCavDes::RodRuleEdit(RodRuleField which) const
{
    switch (which) {
    case RodRuleField::Ratio:
    case RodRuleField::EvenRatio: return ui_->T;
    case RodRuleField::Bandwidth:
    case RodRuleField::WidestBand: return ui_->BW;
    case RodRuleField::Order: return ui_->N;
    case RodRuleField::InternalImpedance: return ui_->ZI;
    case RodRuleField::Length: return ui_->DEG;
    }
    return nullptr;
}

// A range rule names its end only where the rods build there, or are refused there at
// another field naming its limit; where they are refused naming nothing, the rule's
// words are followed by the nearest value inside it at which they build.
bool TCavDes::RodRuleFirstAt(QLineEdit& field, const QString& edge, RodRuleField which)
{
    if (SpecBlock->DesignType != Combline && SpecBlock->DesignType != Interdigital) {
        return false;
    }
    const PressAt at = PressWithFieldAt(field, edge, [this] { return Design(); });
    FieldReader read;
    if (at.refused != 0 && at.namesValue() && at.atField) {
        read.Refuse(&field, at.said); // the rods' own limit of this field binds first
        return true;
    }
    if (at.refused == 0 || at.namesValue()) {
        return false;
    }
    const RodRuleSearch named = RodValueThatBuilds(field, edge, which);
    if (!named.outOfTime && !named.text.empty()) {
        // The cursor where the value to type is: the rule only says why.
        read.Refuse(named.named != nullptr ? named.named : &field, named.text);
        return true;
    }
    // Where the rods themselves refuse at the end (not a prompt held in the trial, nor
    // another field's rule) and no other field named builds them: the end is no promise.
    const char* construction = SpecBlock->DesignType == Combline ? "combline" : "interdigital";
    const bool rodsRefused = at.said == ImpedanceOutOfRangeMessage || at.said == TapOutOfRangeMessage ||
                             at.said == ScaleNotFoundMessage || at.said == FormatText(TunedUnmeasuredMessage, construction) ||
                             at.said == FormatText(FormulasUnmeasuredMessage, construction) ||
                             at.said == SpreadNoLengthMessage;
    const bool endFails = rodsRefused && !at.atOtherField;
    if (named.outOfTime) {
        // A search cut short names no value it did not find: the rule, and that it ran out.
        const std::string rule = endFails ? RodRuleEndFails(field, edge, which) : named.text;
        read.Refuse(&field, rule + " " + RodRuleSearchStoppedMessage);
        return true;
    }
    if (!endFails) {
        return false;
    }
    read.Refuse(&field, RodRuleEndFails(field, edge, which));
    return true;
}

// The rule's range in words that name no limit of the field, and the end tried.
std::string TCavDes::RodRuleEndFails(const QLineEdit& field, const QString& edge, RodRuleField which) const
{
    std::string rule;
    std::string end = edge.toStdString();
    switch (which) {
    case RodRuleField::Ratio:
        rule = FormatText("an even order's g-value table holds ratios of %g to %g only", GValEvenLowestRatio,
                          1.0 / GValEvenLowestRatio);
        break;
    case RodRuleField::EvenRatio:
        rule = "an even order's equal ripple takes equal ends, or ends beyond the ripple's limits, only";
        break;
    case RodRuleField::Order: {
        SPECDAT spec = *SpecBlock;
        spec.LoadingType = CheckedLoading();
        const OrderRange orders = OrdersOfTransfer(CheckedTransfer(), FewestResonators(spec), MaxResonators, {});
        rule = FormatText(orders.fromTable ? TableOrderWords : "these rods are built of %d to %d resonators only",
                          orders.lowest, orders.highest);
        break;
    }
    case RodRuleField::Length:
        rule = SpecBlock->DesignType == Combline
                   ? FormatText("combline rods must be shorter than %g degrees", ComblineLongestDeg)
               : CheckedLoading() == LoadingCapLoaded ? "loaded interdigital rods must be shorter than a quarter wave"
                                                       : "interdigital rods must be a quarter wave long at most";
        break;
    case RodRuleField::WidestBand:
        rule = "a band must lie below twice the centre";
        end += " " + FieldText(DimBlock->FrequencyUnit);
        break;
    case RodRuleField::Bandwidth:
    case RodRuleField::InternalImpedance:
        rule = CheckedLoading() == LoadingTransformer ? "transformer ends take bands no wider than a tenth of the centre"
                                                      : "open-stub ends take bands no narrower than a tenth of the centre";
        end += " " + FieldText(DimBlock->FrequencyUnit);
        break;
    }
    return FormatText(RodRuleEndFailsMessage, LabelName(LabelOf(field)).toStdString().c_str(), rule.c_str(), end.c_str());
}

int TCavDes::Design()
{
    // The rods' own widest band binds before twice the centre, and before the matching's;
    // where the rods do not build at that end, the rule says so.
    const auto design = [this] { return Design(); };
    if (const QString widest = WidestBandBelowTwiceCentre(*ui_->FO, *ui_->BW);
        !widest.isEmpty() && (SpecBlock->DesignType == TemCavity
                                  ? ConstructionBandFirst(*ui_->FO, *ui_->BW, ui_->Bandwidth, design)
                                  : RodRuleFirstAt(*ui_->BW, widest, RodRuleField::WidestBand))) {
        return 1;
    }
    if (const QString edge = MatchingBandEdge();
        !edge.isEmpty() && RodRuleFirstAt(*ui_->BW, edge, RodRuleField::Bandwidth)) {
        return 1;
    }
    // The rods' own taps may take fewer ends than the g-value table holds.
    if (const QString inside = TableRatioInside(*ui_->N, *ui_->T, CheckedTransfer());
        !inside.isEmpty() && RodRuleFirstAt(*ui_->T, inside, RodRuleField::Ratio)) {
        return 1;
    }
    if (const QString edge = OrderEdge(); !edge.isEmpty() && RodRuleFirstAt(*ui_->N, edge, RodRuleField::Order)) {
        return 1;
    }
    // An even order's equal ripple names its ends: the one nearest is judged on the rods.
    if (const QString end = EvenRatioEnd(); !end.isEmpty() && RodRuleFirstAt(*ui_->T, end, RodRuleField::EvenRatio)) {
        return 1;
    }
    if (const QString end = LengthEdge(); !end.isEmpty() && RodRuleFirstAt(*ui_->DEG, end, RodRuleField::Length)) {
        return 1;
    }
    if (SetSpec() != 0 || FocusRefusedField(MakeLowpassPrototype(), {{RefusedAtRatio, ui_->T}}) != 0) {
        return 1;
    }
    TemBlock->dielectricConstant = 1.0;
    if (Realise() != 0) {
        return 1;
    }
    TemBlock->spacingsApplied = 0;
    return 0;
}

// Every element of the rods and the cavity scales with the resonators' impedance: the
// internal impedance moves a part the rule refuses, or failing that the center
// frequency (the cavity's loading capacitors at a frequency too high for any).
std::vector<MovingField> TCavDes::FieldsMoving(const UnbuildablePart& part) const
{
    const DIMSET& dim = *DimBlock;
    const bool shrinks = part.fault == PartFault::SmallCapacitor || part.fault == PartFault::LargeReactance ||
                         part.fault == PartFault::HighLine;
    const bool grows = part.fault == PartFault::SmallReactance || part.fault == PartFault::LowLine;
    if (!shrinks && !grows) {
        return {};
    }
    const FieldRange rods = ResonatorImpedance(*SpecBlock);
    std::vector<MovingField> fields{{ui_->ZI, LabelName(ui_->ZIL), shrinks ? -1 : +1, rods.low / dim.ImpedanceFactor,
                                     rods.high / dim.ImpedanceFactor}};
    if (part.fault == PartFault::SmallCapacitor || part.fault == PartFault::LargeReactance) {
        fields.push_back({ui_->FO, LabelName(ui_->CenterFreq), -1, 0.0,
                          FieldRanges::Frequency.high / dim.FrequencyFactor});
    }
    return fields;
}

void TCavDes::CalcClick()
{
    // A refused entry, prototype or network leaves the blocks as they were.
    const auto before = std::make_unique<DesignSnapshot>();
    // A quiet trial of the Calc names no limit: it runs no search.
    const auto trial = [this] {
        const CavityTrialScope quiet;
        return Design();
    };
    if (!CalcKeepingBuildableParts([this] { return Design(); }, trial,
                                   [this](const UnbuildablePart& part) { return FieldsMoving(part); })) {
        before->Restore();
        return;
    }
    accept();
}

void TCavDes::CallHelpClick()
{
    switch (SpecBlock->DesignType) {
    case TemCavity:
        OpenHelpPage("\\corv3tf1.htm");
        break;
    case Combline:
        OpenHelpPage("\\corv9ns2.htm");
        break;
    case Interdigital:
        OpenHelpPage("\\corv3alu.htm");
        break;
    default:
        break;
    }
}

int RunCavDes(QWidget* owner)
{
    TCavDes dialog(owner);
    return CurrentUi().RunModal(dialog);
}

} // namespace corvane
