#include "approximation/forms/BandstopSpecDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "design/Blocks.h"
#include "design/BuildablePart.h"
#include "design/LimitText.h"
#include "design/NamedLimit.h"
#include "design/PressClock.h"
#include "design/RefusalField.h"
#include "approximation/forms/DesignSnapshot.h"
#include "design/forms/EditNumbers.h"
#include "design/forms/FormFields.h"
#include "design/forms/Helpers.h"
#include "prototype/GValFile.h"
#include "prototype/ProtoChoice.h"
#include "approximation/forms/SpecFields.h"
#include "prototype/Prototype.h"
#include "platform/HeldMessages.h"
#include "platform/Ui.h"
#include "design/SingleTermination.h"
#include "design/TemBlock.h"
#include "design/TextFormat.h"
#include "resonators/UnloadedQEstimate.h"
#include "design/AnalysisBlock.h"
#include "synthesis/CavityNetwork.h"
#include "synthesis/EmbeddedNotch.h"
#include "synthesis/KeptBuildable.h"
#include "synthesis/NotchBandReach.h"
#include "synthesis/NotchResonators.h"
#include "synthesis/SynthesizeLC.h"
#include "ui_BandstopSpecDialog.h"

namespace corvane {

namespace {

enum BandStopType : int {
    CeramicBandpass = 16,
    LumpedBandstop = 27,
    EmbeddedNotch = 28,
    HybridNotch = 29,
    CeramicNotch = 30,
    CapLoadedNotch = 31,
};

constexpr const char* PlainCaption = "Corvane";
constexpr const char* NotApplicable = "  N/A ";
// A shorted line is inductive, and so can be tapped, only below a quarter wave.
constexpr FieldRange NotchLineDegrees{0.0, MaxLoadedLineDeg, false, false};
constexpr FieldRange TapInductance{0.0, FieldRanges::Inductance.high};
// No notch is built with a part below a millionth of the system impedance.
constexpr double LeastPartOfSystemImpedance = 1e-6;
// The loaded line's impedance shares its field with the hybrid's inductance, in henries:
// a value under an ohm was not written by the loaded line.
constexpr double LeastShownLineImpedance = 1.0;

constexpr double MaxCeramicFractionalBandwidth = CeramicPackageBandShare;
// The package's band rule, naming no end of it.
constexpr const char* PackageBandRuleWords = "this package holds a stop band of up to 32% of the centre only";
constexpr int MinCeramicOrder = 2;
constexpr int MaxCeramicOrder = 10;
enum CeramicMessageNumber : int { MinOrderRefused = 402, MaxOrderRefused = 403, BandwidthRefused = 438 };
// CheckCoaxFrequencyLimits' refusal of the centre frequency.
constexpr int CoaxFrequencyRefused = -1;

// The dielectric items show rounded names; these are the materials' own constants.
constexpr std::array<double, 6> DielectricItemValues = {5.6, 9.93, 20.0, 38.0, 79.0, 92.0};
constexpr std::array<double, 9> SizeItemValuesMm = {1.5, 2.0, 3.0, 4.0, 5.0, 6.0, 8.0, 12.0, 18.0};

// A tapped inductor one can make: at least a millionth of the system impedance at the
// stop band's upper edge.
FieldRange TappedInductance(const SPECDAT& spec)
{
    const double upper = spec.CenterFrequency + spec.Bandwidth / 2.0;
    return {LeastPartOfSystemImpedance * spec.SystemImpedance / (6.283185308 * upper), TapInductance.high};
}

bool Ceramic(int type) { return type == CeramicBandpass || type == CeramicNotch; }

// The package's own words for an order it does not take, with the orders it does.
std::string CeramicOrderMessage(const QString& typed)
{
    bool read = false;
    const int order = typed.trimmed().toInt(&read);
    const char* packageSays = !read ? "" : order < MinCeramicOrder ? CeramicMinOrderMessage : CeramicMaxOrderMessage;
    return FormatText("%s%sOrder must be from %d to %d!", packageSays, read ? " " : "", MinCeramicOrder,
                      MaxCeramicOrder);
}

// The notches hang their resonators off lines between two resistive ends; none has an
// ideal far end to build a single termination into.
bool IsNotch(int type) { return type == HybridNotch || type == CeramicNotch || type == CapLoadedNotch; }
// The notches and the ceramic band-pass match resistive ports at both ends.
bool NeedsTwoEnds(int type) { return IsNotch(type) || type == CeramicBandpass; }
// Their lines take each end's impedance; ends a thousand times apart leave resonators no
// tap realises and a pass band tens of dB down.
constexpr FieldRange NotchEndsRatio{1e-3, 1e3};
// The ratios the ratio field takes from an even order's equal ripple.
TakenRatios RatiosTakenBy(int type)
{
    static_assert(NotchEndsRatio.lowIncluded && NotchEndsRatio.highIncluded, "TakenRatios includes both ends");
    return IsNotch(type) ? TakenRatios{NotchEndsRatio.low, NotchEndsRatio.high} : AnyRatio;
}
// Each filled with the ratio field's label as shown.
constexpr const char* NotchEndsRatioMessage =
    "%s must be from 0.001 to 1000 for a notch: its spacing lines take the impedance of each end, and ends further "
    "apart leave resonators no tap can realise!";
constexpr const char* TwoEndsMessage = "This construction needs two terminations: %s must be above 0!";
// Filled with the impedance field's label, "least" or "most", the limit, and the line
// impedance no line can be made beyond, with its unit.
constexpr const char* UnbuildableSpacingMessage =
    "%s must be at %s %s for this notch: its spacing lines take the impedance of each end, and a line %s %s %s "
    "cannot be made!";
// Filled with the ratio field's label, "least" or "most" and the limit.
constexpr const char* UnbuildableEndsMessage =
    "%s must be at %s %s for this notch at this External Impedance: its spacing lines take the impedance of each end, "
    "and a line under 1 Ohm or over 1000 Ohm cannot be made!";
// Filled with the impedance field's label, the line impedance no line can be made
// beyond ("under 1", "over 1000"), its unit, and why no impedance that builds is named.
constexpr const char* UnbuildableSpacingNoLimitMessage =
    "%s cannot be met for this notch: its spacing lines take the impedance of each end, a line %s %s %s cannot "
    "be made, and %s; change the design!";
constexpr const char* NoImpedanceBuildsWords = "at none where they can does it keep parts that build";
constexpr const char* NoImpedanceFoundWords = "none where they can that keeps parts that build was found within the "
                                              "time a Calc has";
// Filled with an impedance field's label, "least" or "most", the limit, and "a lower" or
// "a higher".
constexpr const char* UntappedImpedanceMessage =
    "%s must be at %s %s for this notch at these values: %s one leaves resonators no tap can realise!";
// Whether the line notch taps at some ratio or length, or (a loaded line) the Calc keeps
// its construction's own network in parts that build: the external impedance's rules
// name the edge of what the Calc keeps.
bool ExternalImpedanceTaps(double fg) { return LoadedLineOwnNetworkBuilds(fg) || LineNotchTapsAtSomeRatioOrLength(fg); }

// Halvings of the highest impedance the searches for the nearest impedance try.
constexpr int ImpedanceGridHalvings = 60;
// A search whose every value is a whole Calc stops at a tenth of the last of the four
// digits it names.
constexpr double WholeCalcTolerance = 1e-5;

// The nearest value of the impedance `ohms` (SpecBlock's, ohms) above `least` at which
// `taps`, on the nearer side of the typed one: its text in the display unit (rounded
// inward, so that it taps typed back) and whether it is the larger; nothing where none
// does, or the press ran out of time. SpecBlock is put back.
struct TappingImpedance {
    bool larger = false;
    std::string text;
};

std::optional<TappingImpedance> NearestTappingImpedance(double SPECDAT::*ohms, double least,
                                                        const std::function<bool()>& taps, double tolerance = 1e-9)
{
    SPECDAT& spec = *SpecBlock;
    const double typed = spec.*ohms;
    const double zf = DimBlock->ImpedanceFactor != 0.0 ? DimBlock->ImpedanceFactor : 1.0;
    const auto at = [&](double value) {
        spec.*ohms = value;
        return value >= least && PressTimeLeft() && taps();
    };
    std::optional<TappingImpedance> nearest;
    double nearestRatio = HUGE_VAL;
    for (const bool larger : {true, false}) {
        const double edge =
            NearestPassingValue(typed, larger, FieldRanges::Impedance.high, ImpedanceGridHalvings, at, tolerance);
        if (!std::isfinite(edge) || !(std::fabs(std::log(edge / typed)) < nearestRatio)) {
            continue;
        }
        const std::string text = LimitText(edge / zf, larger ? Allowed::AtLeast : Allowed::AtMost,
                                           [&at, zf](double shown) { return at(shown * zf); }, 4);
        if (at(std::stod(text) * zf)) {
            nearest = TappingImpedance{larger, text};
            nearestRatio = std::fabs(std::log(edge / typed));
        }
    }
    spec.*ohms = typed;
    return PressTimeLeft() ? nearest : std::nullopt;
}

// The nearest value of the impedance `ohms` beside `nearest` (one the cheaper rules name)
// at which `taps` and the Calc keeps a notch whose parts build (`builds`, given the
// impedance in ohms: a whole Calc): `nearest` itself where it builds, as it mostly does;
// else searched on whole Calcs (the values that do not tap cost none).
std::optional<TappingImpedance> NearestBuildingImpedance(double SPECDAT::*ohms, double least,
                                                         const std::optional<TappingImpedance>& nearest,
                                                         const std::function<bool()>& taps,
                                                         const std::function<bool(double)>& builds)
{
    const double zf = DimBlock->ImpedanceFactor != 0.0 ? DimBlock->ImpedanceFactor : 1.0;
    if (nearest && builds(std::stod(nearest->text) * zf)) {
        return nearest;
    }
    return NearestTappingImpedance(
        ohms, least, [ohms, &taps, &builds] { return taps() && builds(SpecBlock->*ohms); }, WholeCalcTolerance);
}

std::string UntappedImpedanceText(const QString& label, const TappingImpedance& named)
{
    return FormatText(UntappedImpedanceMessage, label.toStdString().c_str(), named.larger ? "least" : "most",
                      named.text.c_str(), named.larger ? "a lower" : "a higher");
}

// Filled with an impedance field's label, "least" or "most", the limit, "a lower" or "a
// higher", and the part that does not build there.
constexpr const char* UnbuildableKeptPartImpedanceMessage =
    "%s must be at %s %s for this notch at these values: %s one keeps a part that cannot be made (%s)!";
// Halvings of the longest line the search for a length that builds tries.
constexpr int LengthGridHalvings = 20;

// Sets a flag for as long as this lives, then puts back what it was.
class FlagSetting {
public:
    FlagSetting(bool& flag, bool value) : flag_(flag), was_(flag) { flag = value; }
    ~FlagSetting() { flag_ = was_; }
    FlagSetting(const FlagSetting&) = delete;
    FlagSetting& operator=(const FlagSetting&) = delete;

private:
    bool& flag_;
    bool was_;
};

// Filled with the ratio field's label (and the table's nearest ratio): an even order's
// g-value table holds ratios of 0.1 to 10 only, and at the nearest the notch fails at no
// field (or the Calc there ran out of the press's time).
constexpr const char* TableRatioEndUntappedMessage =
    "%s: an even order's g-value table holds ratios of 0.1 to 10 only, and at %s, the nearest, this notch's "
    "construction fails at these values: change the design!";
constexpr const char* TableRatioEndNotTriedMessage =
    "%s: an even order's g-value table holds ratios of 0.1 to 10 only, and no ratio among them at which this notch "
    "builds was found within the time a Calc has: change the design!";

// The ratio nearest the typed one at which the ceramic's or the loaded line's taps exist.
constexpr const char* UntappedEndsMessage =
    "%s must be at %s %s for this notch at this stop band: ends further apart leave resonators no tap can realise!";

// What the ratio field takes, by design type: the notches two ends at most 1000 apart,
// the ceramic band-pass two ends, the other types also a single termination (0).
QString RatioLabel(int type)
{
    if (IsNotch(type)) {
        return QStringLiteral("Term. Ratio (0.001 to 1000)");
    }
    if (type == CeramicBandpass) {
        return QStringLiteral("Term. Ratio (above 0)");
    }
    return QStringLiteral("Term. Ratio (0 for Single)");
}

// The refusal of a ratio beyond what the field takes, naming that range.
std::string RatioRangeMessage(int type, const QString& label)
{
    if (IsNotch(type)) {
        return FormatText(NotchEndsRatioMessage, label.toStdString().c_str());
    }
    constexpr FieldRange TwoEnds{0.0, FieldRanges::Ratio.high, false, true};
    return RangeMessage(label, type == CeramicBandpass ? TwoEnds : FieldRanges::Ratio);
}

// The nearest ratio the shared ranges take (an even order's table rows, else the notch's
// own), as the ratio field takes it, where a notch's ratio reads beyond them; empty
// otherwise.
QString NotchRatioInside(int type, const QLineEdit& order, const QLineEdit& ratio, int transferType)
{
    if (!IsNotch(type)) {
        return {};
    }
    if (const QString table = TableRatioInside(order, ratio, transferType); !table.isEmpty()) {
        return table;
    }
    bool read = false;
    const double typed = ratio.text().trimmed().toDouble(&read);
    if (!read || !(typed > 0.0) || !std::isfinite(typed) || NotchEndsRatio.Contains(typed)) {
        return {};
    }
    return QString::number(typed < NotchEndsRatio.low ? NotchEndsRatio.low : NotchEndsRatio.high, 'g', 12);
}

std::string WithLabel(const char* pattern, const QString& label)
{
    return FormatText(pattern, label.toStdString().c_str());
}

QString General(double value) { return SixDigitFieldNumber(value); }

template <size_t N>
QString WithUnit(const char* pattern, const char (&unit)[N])
{
    const std::string name(unit, strnlen(unit, N));
    char text[128];
    std::snprintf(text, sizeof text, pattern, name.c_str());
    return QString::fromLatin1(text);
}

// The item the combo box shows, or -1 when its text was typed over.
int SelectedItem(const QComboBox* combo)
{
    const int index = combo->currentIndex();
    return index >= 0 && combo->currentText() == combo->itemText(index) ? index : -1;
}

// Fixed choice list.
void OfferItems(QComboBox* combo, const QStringList& items, int selected)
{
    combo->clear();
    combo->setEditable(false);
    combo->addItems(items);
    combo->setCurrentIndex(selected);
}

// A combo box turned into a plain edit field.
void MakeSimple(QComboBox* combo, const QString& text)
{
    combo->clear();
    combo->setEditable(true);
    combo->setEditText(text);
}

template <size_t N>
int ItemOf(const std::array<double, N>& values, double value)
{
    for (size_t i = 0; i < N; ++i) {
        if (values[i] == value) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const char* HelpPageOf(int designType)
{
    switch (designType) {
    case CeramicBandpass: return "\\corv0fow.htm";
    case LumpedBandstop: return "\\corv5s4w.htm";
    case EmbeddedNotch: return "\\corv8dgo.htm";
    case HybridNotch: return "\\corv4ieg.htm";
    case CeramicNotch: return "\\corv0kvc.htm";
    case CapLoadedNotch: return "\\corv2nc8.htm";
    default: return nullptr;
    }
}

// The ceramic band-pass: resonators of the material's line impedance, each a line
// that resonates with 0.05 pF at f0, no coaxial tab. 0 built, else refused naming the
// field in the result (design/RefusalField.h) or 1.
int BuildCeramicBandpass()
{
    constexpr double LoadingCap = 5e-14;
    SPECDAT& spec = *SpecBlock;
    TemBlock->dielectricConstant = std::fabs(spec.CeramicEr);
    spec.InternalImpedance = CeramicResonatorZFactor / std::sqrt(TemBlock->dielectricConstant);
    spec.ResonatorLengthDeg =
        std::atan(1.0 / (6.283185308 * spec.CenterFrequency * LoadingCap * spec.InternalImpedance)) *
        57.29577950560105;
    spec.CoaxTab = 0;
    spec.OutlineResonators = spec.Order; // the outline draws one resonator per pole
    int refused = 1;
    return BuildCavityNetwork(RodFinish::Tuned, &refused) ? 0 : refused;
}

// Geometric centre of the stop band f0 +- B/2.
double GeometricCentre(const SPECDAT& spec)
{
    const double half = spec.Bandwidth / 2.0;
    return std::sqrt((spec.CenterFrequency - half) * (spec.CenterFrequency + half));
}

// The realisation of the design type, each with its own terminations; 0 built, 1
// refused after the engine's message, or the field it names.
int RealiseDesign(int type)
{
    const double fg = GeometricCentre(*SpecBlock);
    switch (type) {
    case LumpedBandstop: return SynthesizeLC();
    case CeramicBandpass: return BuildCeramicBandpass();
    case EmbeddedNotch: return DesignHiLoEmbedded(fg);
    case HybridNotch: return DesignLcDistributedHybrid(fg);
    case CeramicNotch: return DesignCeramicCoaxBandStop(fg);
    case CapLoadedNotch:
        TemBlock->dielectricConstant = 1.0;
        return DesignCapLoadedStub(fg);
    default: return 0;
    }
}

// The hybrid's stop band refused beyond the widest its construction holds (named, or
// not named where the search for it ran out of the press's time), before a design is
// tuned: the search's bands are a few sweeps each, and the band typed is designed only
// within it. True when refused (at the bandwidth where there is one).
bool HybridBandRefused(QLineEdit* bandwidth)
{
    // The tuned design after the search measures a few networks, each up to a second
    // where the stop band reaches down to direct current: the search leaves them that.
    constexpr double DesignAfterSearchSeconds = 4.0;
    bool outOfBudget = false;
    std::optional<std::string> widest;
    {
        const PressClock search(PressSeconds - DesignAfterSearchSeconds);
        widest = BandBeyondWidestKept(false, &outOfBudget);
    }
    if (!widest && !outOfBudget) {
        return false;
    }
    if (bandwidth != nullptr) {
        const std::string unit = FieldText(DimBlock->FrequencyUnit);
        FieldReader read;
        read.Refuse(bandwidth, widest ? FormatText(NotchBandTooWideMessage, unit.c_str(), widest->c_str())
                                      : FormatText(NotchBandNotPromisedMessage, unit.c_str()));
    }
    return true;
}

// The design of the type; a notch is judged on what it keeps, its one message held
// until then: one that does not hold its asked stop band, where a narrower band's would,
// is refused at the bandwidth naming the widest such band, or naming none where the
// search for it ran out (the blocks put back by the dialog); the hybrid keeps every band
// up to the widest its construction holds, and none beyond, whether it holds there or
// not; 0 built, 1 refused after its message. Without a bandwidth field (a trial of a
// value) the widest band is not looked for: a notch that does not hold is refused. A line notch
// tapped at no narrower band is refused by `refuseUntapped` where it names an impedance
// at which the Calc keeps it in parts that build (given true); else at the widest band
// at which it taps and `bandBuilds` (Hz); else where `refuseUntapped` (given false) names
// an impedance at which it taps, whose own refusal then names what to change.
int RealiseHeldDesign(int type, QLineEdit* bandwidth, const std::function<bool(bool)>& refuseUntapped,
                      const std::function<bool(double)>& bandBuilds)
{
    if (!IsNotch(type)) {
        return RealiseDesign(type);
    }
    const bool hybrid = type == HybridNotch;
    if (hybrid && HybridBandRefused(bandwidth)) {
        return 1;
    }
    int built = 1;
    bool holds = false;
    std::string said;
    const SPECDAT typed = *SpecBlock;
    const TEMDAT typedTem = *TemBlock;
    {
        const HeldMessages held;
        built = RealiseDesign(type);
        holds = built == 0 && KeptNotchHoldsItsBand();
        said = held.First();
    }
    if (!holds) {
        const SPECDAT designed = *SpecBlock;
        const TEMDAT designedTem = *TemBlock;
        *SpecBlock = typed;
        *TemBlock = typedTem;
        RememberKeptNotchVerdict(holds);
        if (bandwidth == nullptr) {
            return 1;
        }
        bool outOfBudget = false;
        const std::optional<std::string> widest =
            hybrid ? std::nullopt : WidestHeldNotchBandwidth(&outOfBudget);
        const std::string unit = FieldText(DimBlock->FrequencyUnit);
        if (widest || outOfBudget) {
            FieldReader read;
            read.Refuse(bandwidth, widest ? FormatText(NotchBandTooWideMessage, unit.c_str(), widest->c_str())
                                          : FormatText(NotchBandNotPromisedMessage, unit.c_str()));
            return 1;
        }
        const bool untapped =
            built != 0 && (said == TapTransformErrorMessage || said == CeramicTransformErrorMessage);
        // Tapped at no ratio or length: an impedance that taps it is named, the same one
        // whatever impedance beyond it was typed; else, where the held band is not
        // searched (a transfer other than Chebyshev), a narrower band that taps.
        if (untapped && refuseUntapped(true)) {
            return 1;
        }
        if (const std::optional<std::string> tapped = untapped ? WidestTappedNotchBandwidth(bandBuilds) : std::nullopt) {
            if (bandwidth != nullptr) {
                FieldReader read;
                read.Refuse(bandwidth, FormatText(NotchBandUntappedMessage, unit.c_str(), tapped->c_str()));
            }
            return 1;
        }
        if (untapped && refuseUntapped(false)) {
            return 1;
        }
        // The last resort before the construction's own words, which name no field.
        if (const std::optional<std::string> built =
                untapped ? WidestBuildingNotchBandwidth(bandBuilds) : std::nullopt) {
            FieldReader read;
            read.Refuse(bandwidth, FormatText(NotchBandUntappedMessage, unit.c_str(), built->c_str()));
            return 1;
        }
        *SpecBlock = designed;
        *TemBlock = designedTem;
    }
    if (!said.empty()) {
        ShowSystemMessage(said);
    }
    return built;
}

} // namespace

int CheckCeramicCoaxSpec()
{
    const SPECDAT& spec = *SpecBlock;
    if (!Ceramic(spec.DesignType)) {
        return 0;
    }
    const auto refuse = [](int number, const char* message) {
        CurrentUi().MessageBox(PlainCaption, message, MessageButtons::Ok);
        return number;
    };
    if (spec.Bandwidth / spec.CenterFrequency > MaxCeramicFractionalBandwidth) {
        return refuse(BandwidthRefused, CeramicBandwidthMessage);
    }
    if (spec.Order < MinCeramicOrder) {
        return refuse(MinOrderRefused, CeramicMinOrderMessage);
    }
    if (spec.Order > MaxCeramicOrder) {
        return refuse(MaxOrderRefused, CeramicMaxOrderMessage);
    }
    return CheckCoaxFrequencyLimits();
}

int RunBandStopSpec(QWidget* owner)
{
    TBandStop dialog(owner);
    return CurrentUi().RunModal(dialog);
}

TBandStop::TBandStop(QWidget* owner) : HatchedDialog(owner), ui_(std::make_unique<::Ui::TBandStop>())
{
    ui_->setupUi(this);
    QFont face(QStringLiteral("Arial"));
    face.setPixelSize(12);
    setFont(face);
    setWindowTitle(QString::fromLatin1(FieldText(SpecBlock->Title).c_str()));
    SpecBlock->LoadingType = 0;
    transfer_ = new QButtonGroup(this);
    // Button ids are the transfer type codes 1 .. 8.
    QRadioButton* const buttons[] = {ui_->CHEBBUT, ui_->BESS,   ui_->G_6,   ui_->G_12,
                                     ui_->USERG,   ui_->USERKQ, ui_->ELLIP, ui_->POLE};
    int code = TransferChebyshev;
    for (QRadioButton* button : buttons) {
        transfer_->addButton(button, code++);
    }
    connect(ui_->Calc, &QPushButton::clicked, this, &TBandStop::CalcClick);
    connect(ui_->Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TBandStop::CallHelpClick);
    Setup();
}

TBandStop::~TBandStop() = default;

void TBandStop::Setup()
{
    const SPECDAT& spec = *SpecBlock;
    const DIMSET& dim = *DimBlock;
    ui_->N->setText(QString::number(spec.Order));
    ui_->FO->setText(FieldNumber(spec.CenterFrequency / dim.FrequencyFactor));
    ui_->BW->setText(FieldNumber(spec.Bandwidth / dim.FrequencyFactor));
    ui_->CenterFreq->setText(WithUnit("Center Frequency (%s):", dim.FrequencyUnit));
    ui_->Bandwidth->setText(WithUnit("Bandwidth (%s):", dim.FrequencyUnit));
    ui_->BWC->setText(FieldNumber(spec.BandwidthLevelDb));
    ui_->RP->setText(FieldNumber(spec.RippleDb));
    ui_->ZE->setText(FieldNumber(spec.SystemImpedance / dim.ImpedanceFactor));
    ui_->T->setText(FieldNumber(CarriedRatio(spec.TerminationRatio, NeedsTwoEnds(spec.DesignType))));
    ui_->TL->setText(RatioLabel(spec.DesignType));
    ui_->ZEL->setText(WithUnit("External Impedance (%s):", dim.ImpedanceUnit));
    switch (spec.DesignType) {
    case CeramicBandpass:
    case CeramicNotch: SetupCeramic(); break;
    case EmbeddedNotch: SetupEmbeddedNotch(); break;
    case HybridNotch: SetupDesiredInductor(); break;
    case CapLoadedNotch: SetupLoadedResonator(); break;
    case LumpedBandstop: SetupInputElement(); break;
    default: break;
    }
    ShowTransferType(SpecBlock->TransferType);
}

void TBandStop::SetupCeramic()
{
    SPECDAT& spec = *SpecBlock;
    const int dielectric = ItemOf(DielectricItemValues, spec.CeramicEr);
    if (dielectric >= 0) {
        ui_->DK->setCurrentIndex(dielectric);
    } else {
        ui_->DK->setCurrentIndex(-1);
        ui_->DK->setEditText(General(spec.CeramicEr));
    }
    const int size = ItemOf(SizeItemValuesMm, spec.CeramicSizeMm);
    ui_->Profile->setCurrentIndex(size >= 0 ? size : static_cast<int>(SizeItemValuesMm.size()) - 1);
    if (spec.DesignType == CeramicBandpass) {
        ui_->ELLIP->setEnabled(false);
        ui_->POLE->setEnabled(false);
        if (spec.TransferType == TransferElliptic || spec.TransferType == TransferPolePlaced) {
            spec.TransferType = TransferChebyshev;
        }
    }
}

void TBandStop::SetupEmbeddedNotch()
{
    SPECDAT& spec = *SpecBlock;
    ui_->DKL->setText(QStringLiteral("Lowpass/Highpass (L/H):"));
    OfferItems(ui_->DK, {QStringLiteral("L"), QStringLiteral("H")}, 0);
    ui_->ProfL->setText(QStringLiteral("Series or Shunt Input:"));
    OfferItems(ui_->Profile, {QStringLiteral("Series"), QStringLiteral("Shunt")}, spec.FirstElement == 'S' ? 0 : 1);
    ui_->ELLIP->setEnabled(false);
    ui_->POLE->setEnabled(false);
    if (spec.TransferType == TransferElliptic || spec.TransferType == TransferPolePlaced) {
        spec.TransferType = TransferChebyshev;
    }
}

void TBandStop::SetupDesiredInductor()
{
    const SPECDAT& spec = *SpecBlock;
    const DIMSET& dim = *DimBlock;
    ui_->DKL->setText(WithUnit("Desired Inductor (%s):", dim.InductanceUnit));
    // A value of 1 or more is taken to be in display units already.
    const double shown =
        spec.InternalImpedance >= 1.0 ? spec.InternalImpedance : spec.InternalImpedance * dim.InductanceFactor;
    MakeSimple(ui_->DK, General(shown));
    ui_->ProfL->setText(QString::fromLatin1(NotApplicable));
    MakeSimple(ui_->Profile, QString::fromLatin1(NotApplicable));
    ui_->Profile->setEnabled(false);
}

void TBandStop::SetupLoadedResonator()
{
    const SPECDAT& spec = *SpecBlock;
    const DIMSET& dim = *DimBlock;
    ui_->DKL->setText(WithUnit("Resonator Impedance (%s)", dim.ImpedanceUnit));
    const double shown =
        spec.InternalImpedance >= LeastShownLineImpedance ? spec.InternalImpedance : spec.SystemImpedance;
    MakeSimple(ui_->DK, General(shown / dim.ImpedanceFactor));
    ui_->ProfL->setText(QStringLiteral("Resonator Length (degs)"));
    MakeSimple(ui_->Profile, General(spec.ResonatorLengthDeg));
}

void TBandStop::SetupInputElement()
{
    ui_->DKL->setText(QStringLiteral("Series or Shunt Input:"));
    OfferItems(ui_->DK, {QStringLiteral("Series"), QStringLiteral("Shunt")}, SpecBlock->FirstElement == 'S' ? 0 : 1);
    ui_->ProfL->setText(QString::fromLatin1(NotApplicable));
    MakeSimple(ui_->Profile, QString::fromLatin1(NotApplicable));
    ui_->Profile->setEnabled(false);
}

void TBandStop::ShowTransferType(int code)
{
    transfer_->setExclusive(false);
    for (QAbstractButton* button : transfer_->buttons()) {
        button->setChecked(false);
    }
    transfer_->setExclusive(true);
    QAbstractButton* chosen = transfer_->button(code);
    (chosen != nullptr ? chosen : ui_->CHEBBUT)->setChecked(true);
}

int TBandStop::CheckedTransferType() const
{
    // Tested in the order Bessel, elliptic, pole placed, then the others.
    constexpr int order[] = {TransferBessel,  TransferElliptic, TransferPolePlaced, TransferGauss6,
                             TransferGauss12, TransferUserG,    TransferUserKQ};
    for (int code : order) {
        if (transfer_->button(code)->isChecked()) {
            return code;
        }
    }
    return TransferChebyshev;
}

BandFields TBandStop::OrderAndBandFields() const
{
    BandFields fields{ui_->N,  ui_->POLES, ui_->FO, ui_->CenterFreq, ui_->BW,
                      ui_->Bandwidth, ui_->BWC, ui_->BWCO, ui_->RP, ui_->R};
    fields.transferType = CheckedTransferType();
    // The package's band binds before twice the centre, its orders before the prototype's.
    if (Ceramic(SpecBlock->DesignType)) {
        fields.widestShare = MaxCeramicFractionalBandwidth;
        fields.widestShareMessage = CeramicBandwidthMessage;
        fields.lowestOrder = MinCeramicOrder;
        fields.highestOrder = MaxCeramicOrder;
        fields.orderMessage = CeramicOrderMessage(ui_->N->text());
    }
    return fields;
}

int TBandStop::ReadBandStopInputs()
{
    const DIMSET& dim = *DimBlock;
    SPECDAT spec = *SpecBlock;
    double temDielectric = TemBlock->dielectricConstant;

    FieldReader read;
    const BandFields fields = OrderAndBandFields();
    ReadBandFields(read, fields, spec);
    read.Number(ui_->ZE, LabelName(ui_->ZEL), FieldRanges::Impedance, dim.ImpedanceFactor, spec.SystemImpedance);
    const QString ratioLabel = LabelName(ui_->TL);
    // An even order from the g-value table has rows for these ratios only; the notch's
    // wider range would name ends it then refuses.
    const bool evenTableOrder = !GValSection(fields.transferType).empty() && spec.Order % 2 == 0;
    read.Number(ui_->T, ratioLabel, FieldRanges::Ratio, spec.TerminationRatio,
                evenTableOrder ? std::string(GValEvenSingleMessage) : RatioRangeMessage(spec.DesignType, ratioLabel));
    if (!read.Ok()) {
        return 1;
    }
    if (NeedsTwoEnds(spec.DesignType) && IsSingleTermination(spec.TerminationRatio)) {
        read.Refuse(ui_->T, WithLabel(TwoEndsMessage, ratioLabel));
        return 1;
    }
    if (evenTableOrder &&
        !(spec.TerminationRatio >= GValEvenLowestRatio && spec.TerminationRatio <= 1.0 / GValEvenLowestRatio)) {
        read.Refuse(ui_->T, GValEvenSingleMessage);
        return 1;
    }
    if (IsNotch(spec.DesignType) && !NotchEndsRatio.Contains(spec.TerminationRatio)) {
        read.Refuse(ui_->T, WithLabel(NotchEndsRatioMessage, ratioLabel));
        return 1;
    }

    const int dkItem = SelectedItem(ui_->DK);
    const int profileItem = SelectedItem(ui_->Profile);
    switch (spec.DesignType) {
    case CeramicBandpass:
    case CeramicNotch:
        if (dkItem < 0 && !read.Permittivity(ui_->DK->lineEdit(), LabelName(ui_->DKL), spec.CeramicEr).Ok()) {
            return 1;
        }
        if (dkItem >= 0 && dkItem < static_cast<int>(DielectricItemValues.size())) {
            spec.CeramicEr = DielectricItemValues[static_cast<size_t>(dkItem)];
        } else if (dkItem < 0) {
            ui_->DK->setEditText(FieldNumber(spec.CeramicEr));
        }
        if (profileItem >= 0 && profileItem < static_cast<int>(SizeItemValuesMm.size())) {
            spec.CeramicSizeMm = SizeItemValuesMm[static_cast<size_t>(profileItem)];
        }
        break;
    case EmbeddedNotch:
        if (dkItem == 0 || dkItem == 1) {
            spec.SectionLetter = dkItem == 0 ? 'L' : 'H';
        }
        if (profileItem == 0 || profileItem == 1) {
            spec.FirstElement = profileItem == 0 ? 'S' : 'P';
        }
        break;
    case HybridNotch:
        // 0: no tapped inductor.
        if (!read.Number(ui_->DK->lineEdit(), LabelName(ui_->DKL), TapInductance, 1.0 / dim.InductanceFactor,
                         spec.InternalImpedance).Ok()) {
            return 1;
        }
        if (const FieldRange tapped = TappedInductance(spec);
            spec.InternalImpedance != 0.0 && !tapped.Contains(spec.InternalImpedance)) {
            read.Refuse(ui_->DK->lineEdit(),
                        RangeMessage(LabelName(ui_->DKL), tapped, 1.0 / dim.InductanceFactor) + ", or 0 for none");
            return 1;
        }
        break;
    case CapLoadedNotch:
        read.Number(ui_->DK->lineEdit(), LabelName(ui_->DKL),
                    FieldRange{LeastPartOfSystemImpedance * spec.SystemImpedance, FieldRanges::Impedance.high},
                    dim.ImpedanceFactor, spec.InternalImpedance);
        read.Number(ui_->Profile->lineEdit(), LabelName(ui_->ProfL), NotchLineDegrees, spec.ResonatorLengthDeg);
        if (!read.Ok()) {
            return 1;
        }
        temDielectric = 1.0;
        break;
    case LumpedBandstop:
        if (dkItem == 0 || dkItem == 1) {
            spec.FirstElement = dkItem == 0 ? 'S' : 'P';
        }
        break;
    default:
        break;
    }
    spec.TransferType = CheckedTransferType();

    if (spec.BandwidthLevelDb < spec.RippleDb) {
        CurrentUi().MessageBox(PlainCaption, BandStopRippleMessage, MessageButtons::Ok);
        ui_->RP->setFocus();
        ui_->RP->selectAll();
        return 1;
    }
    *SpecBlock = spec;
    TemBlock->dielectricConstant = temDielectric;
    return 0;
}

// The design as Calc makes it from the fields: 0 kept, 1 refused at an entry, 2 refused later.
int TBandStop::Design(bool nameWidestBand)
{
    const FlagSetting naming(namingLimits_, nameWidestBand);
    if (nameWidestBand) {
        longestTrialSeconds_ = 0.0;
    }
    if ((nameWidestBand && OrderEndFirst(OrderAndBandFields(), [this] { return DesignWithBuildableParts(); })) ||
        ResonatorsBindBeforePackage() ||
        (nameWidestBand &&
         (NotchBandRuleFirst() || NotchRatioRuleFirst() || TableRatioEndUntapped() || EvenOrderRatioEndsFirst()))) {
        return 1;
    }
    if (const int refused = CheckedInputs(); refused != 0) {
        return refused;
    }
    return FocusRefusedField(RealiseHeldDesign(SpecBlock->DesignType, nameWidestBand ? ui_->BW : nullptr,
                                                       [this](bool builds) { return RefusedAtTappingImpedance(builds); },
                                                       [this](double hz) {
        return BuildsWith(ui_->BW, hz / DimBlock->FrequencyFactor);
    }),
                                     {{RefusedAtDielectric, ui_->DK->lineEdit()}}) != 0
               ? 2
               : 0;
}

int TBandStop::CheckedInputs()
{
    if (ReadBandStopInputs() != 0) {
        return 1;
    }
    // A notch's even order names only ends the notch takes.
    const TakenRatios taken = RatiosTakenBy(SpecBlock->DesignType);
    return !CeramicSpecAccepted() || FocusRefusedField(MakeLowpassPrototype(taken), {{RefusedAtRatio, ui_->T}}) != 0 ||
                   !SystemImpedanceTappable() || !RatioSpacingBuilds() || !EndsTappable() || !LineLengthTappable()
               ? 2
               : 0;
}

bool TBandStop::NotchBandRuleFirst()
{
    const int type = SpecBlock->DesignType;
    // The ceramic's package binds first; every other construction's parts may bind
    // below twice the centre, so the trial there is the whole Calc with its part rule.
    return !Ceramic(type) &&
           ConstructionBandFirst(*ui_->FO, *ui_->BW, ui_->Bandwidth, [this] { return DesignWithBuildableParts(); });
}

int TBandStop::DesignWithBuildableParts()
{
    return CalcKeepingBuildableParts([this] { return Design(); }, [this] { return Design(false); },
                                     [this](const UnbuildablePart& part) { return FieldsMoving(part); })
               ? 0
               : 1;
}

bool TBandStop::NotchRatioRuleFirst()
{
    const QString inside = NotchRatioInside(SpecBlock->DesignType, *ui_->N, *ui_->T, CheckedTransferType());
    // Only the checks before the realisation refuse at the ratio: they alone are run, and
    // without the whole Calcs that name another field's limit.
    return !inside.isEmpty() && ConstructionFirstAt(*ui_->T, inside, [this] {
        const FlagSetting quick(namingLimits_, false);
        return CheckedInputs();
    });
}

bool TBandStop::TableRatioEndUntapped()
{
    if (!IsNotch(SpecBlock->DesignType)) {
        return false;
    }
    bool orderRead = false;
    bool ratioRead = false;
    const int order = ui_->N->text().trimmed().toInt(&orderRead);
    const double typed = ui_->T->text().trimmed().toDouble(&ratioRead);
    const double highest = 1.0 / GValEvenLowestRatio;
    if (!orderRead || !ratioRead || !std::isfinite(typed) || order % 2 != 0 ||
        GValSection(CheckedTransferType()).empty() || (typed >= GValEvenLowestRatio && typed <= highest)) {
        return false;
    }
    const double end = typed < 1.0 ? GValEvenLowestRatio : highest;
    trialSkipped_ = false;
    const TrialOutcome there = CalcWith(ui_->T, end);
    // Built there, kept with a part another field moves, or refused at another field
    // naming its own limit: the table's range is named, and met in turn.
    if (!trialSkipped_ && (there.builds || !there.unbuildablePart.empty() || there.refusedAtAnotherField)) {
        return false;
    }
    const EndVerdict verdict = trialSkipped_ ? EndVerdict::RanOut : CalcAtRangeEnd(ui_->T, end);
    if (verdict == EndVerdict::Leads) {
        return false;
    }
    const std::string label = LabelName(ui_->TL).toStdString();
    const std::string endText = SignificantText(end, 4);
    FieldReader read;
    read.Refuse(ui_->T, verdict == EndVerdict::RanOut
                            ? FormatText(TableRatioEndNotTriedMessage, label.c_str())
                            : FormatText(TableRatioEndUntappedMessage, label.c_str(), endText.c_str()));
    return true;
}

bool TBandStop::EvenOrderRatioEndsFirst()
{
    // An end where the tuned design shows no pass band, or no tap realises a resonator,
    // is said as such rather than named.
    return EvenOrderRatioFirst(*ui_->T, ui_->TL, [this] { return ReadBandStopInputs(); },
                               [this] { return DesignWithBuildableParts(); }, RatiosTakenBy(SpecBlock->DesignType));
}

// Every construction of this dialog scales its parts with the width of its band: a
// shunt resonator's capacitors grow with it, a series arm's shrink. The lines between
// the notches' resonators take the external impedance; a tapped resonator's capacitors
// grow as its desired inductor or loaded line gets smaller or shorter, and so does every
// capacitor as the system impedance falls.
std::vector<MovingField> TBandStop::FieldsMoving(const UnbuildablePart& part) const
{
    const DIMSET& dim = *DimBlock;
    const int type = SpecBlock->DesignType;
    const int kind = part.branch > 0 ? CircuitBlock->Branch[part.branch].Kind : 0;
    const double widest = FieldRanges::Frequency.high / dim.FrequencyFactor;
    const QString band = LabelName(ui_->Bandwidth);
    const MovingField external{ui_->ZE, LabelName(ui_->ZEL), part.fault == PartFault::LowLine ? +1 : -1, 0.0,
                               FieldRanges::Impedance.high / dim.ImpedanceFactor};
    const MovingField own{ui_->DK->lineEdit(), LabelName(ui_->DKL), part.fault == PartFault::LowLine ? +1 : -1, 0.0,
                          type == HybridNotch ? TapInductance.high * dim.InductanceFactor
                                              : FieldRanges::Impedance.high / dim.ImpedanceFactor};
    const MovingField shorter{ui_->Profile->lineEdit(), LabelName(ui_->ProfL), -1, 0.0, NotchLineDegrees.high};
    switch (part.fault) {
    case PartFault::SmallCapacitor:
    case PartFault::LargeReactance:
    case PartFault::SmallReactance: {
        // A larger capacitor or a smaller inductor: the way the band goes follows the arm.
        const int grows = kind == BranchKind::PLC ? -1 : +1;
        const int towards = part.fault == PartFault::SmallReactance ? -grows : grows;
        std::vector<MovingField> fields{{ui_->BW, band, towards, 0.0, widest}};
        if (part.fault != PartFault::SmallReactance && type == CapLoadedNotch && kind == BranchKind::NotchStub) {
            fields.push_back(shorter);
            fields.push_back(own);
        }
        if (part.fault != PartFault::SmallReactance && type == HybridNotch && kind == BranchKind::CCL) {
            fields.push_back(own);
        }
        if (part.fault == PartFault::SmallCapacitor) {
            fields.push_back(external);
        }
        return fields;
    }
    case PartFault::LowLine:
    case PartFault::HighLine:
        if (kind == BranchKind::NotchStub) {
            return type == CapLoadedNotch ? std::vector<MovingField>{own} : std::vector<MovingField>{};
        }
        if (const double zs = SpecBlock->SystemImpedance, ratio = SpecBlock->TerminationRatio;
            std::fabs(part.value - zs) > 1e-9 * zs && ratio > 0.0) {
            // A line of the far end's impedance: the ends' ratio moves it first.
            const bool risesWithRatio = (ratio > 1.0) == (part.value > zs);
            const int lower = risesWithRatio ? -1 : +1;
            return {{ui_->T, LabelName(ui_->TL), part.fault == PartFault::HighLine ? lower : -lower,
                     NotchEndsRatio.low, NotchEndsRatio.high},
                    external};
        }
        return {external};
    default: return {};
    }
}

void TBandStop::CalcClick()
{
    // One press's processor time, from here: the notches' tuning and their searches for
    // a band stop where it runs out.
    const PressClock press;
    const auto before = std::make_unique<DesignSnapshot>();
    // One hourglass from the prototype to the kept circuit, however many stages tune.
    const BusyCursor busy;
    if (!CalcKeepingBuildableParts([this] { return Design(); }, [this] { return Design(false); },
                                   [this](const UnbuildablePart& part) { return FieldsMoving(part); })) {
        // The dialog stays open with the user's entries; the design stays as it was.
        before->Restore();
        return;
    }
    const int type = SpecBlock->DesignType;
    const SPECDAT& spec = *SpecBlock;
    if (Ceramic(type) && EstimateUnloadedQ()) {
        // The resonators carry the ceramic's Q; the coupling capacitors their own.
        AnaBlock->TLineQ = spec.UnloadedQ;
        AnaBlock->IndQ = spec.UnloadedQ;
        AnaBlock->CapQ = 1500.0 / std::sqrt(1e-9 * spec.CenterFrequency);
    }
    if (spec.TransferType == TransferElliptic) {
        char notice[64];
        std::snprintf(notice, sizeof notice, "Passband Ripple=%-8.3g dB\n     OK?", spec.RippleDb);
        ShowSystemMessage(notice);
    }
    accept();
}

bool TBandStop::CeramicSpecAccepted()
{
    return FocusRefusedField(CheckCeramicCoaxSpec(), {{BandwidthRefused, ui_->BW},
                                                      {MinOrderRefused, ui_->N},
                                                      {MaxOrderRefused, ui_->N},
                                                      {CoaxFrequencyRefused, ui_->FO}}) == 0;
}

bool TBandStop::ResonatorsBindBeforePackage()
{
    if (SpecBlock->DesignType != CeramicNotch) {
        return false;
    }
    bool centreRead = false;
    bool bandRead = false;
    const double centre = ui_->FO->text().trimmed().toDouble(&centreRead) * DimBlock->FrequencyFactor;
    const double band = ui_->BW->text().trimmed().toDouble(&bandRead) * DimBlock->FrequencyFactor;
    if (!centreRead || !bandRead || !(centre > 0.0) || !std::isfinite(band) ||
        !(band / centre > CeramicPackageBandShare)) {
        return false;
    }
    // The whole Calc at the package's widest band: there the resonators' own refusal
    // names the narrower band they hold, or the package's end is said to build nothing.
    const QString widest = QString::fromStdString(WidestShareText(CeramicPackageBandShare, centre));
    return RuleEndsFirst(*ui_->BW, ui_->Bandwidth, PackageBandRuleWords, {widest},
                         [this] { return DesignWithBuildableParts(); }, FieldText(DimBlock->FrequencyUnit));
}

bool TBandStop::SystemImpedanceTappable()
{
    SPECDAT& spec = *SpecBlock;
    const double typed = spec.SystemImpedance;
    const double fg = GeometricCentre(spec);
    if ((typed >= LeastLineOhms && typed <= MostLineOhms) || LineNotchSpacingBuilds(fg)) {
        return true;
    }
    const double zf = DimBlock->ImpedanceFactor != 0.0 ? DimBlock->ImpedanceFactor : 1.0;
    const auto taps = [fg] { return ExternalImpedanceTaps(fg); };
    // The nearest impedance at which the lines build and the notch taps (at some ratio or
    // length), else the nearest whose lines build.
    const auto linesBuild = [fg] { return LineNotchSpacingBuilds(fg); };
    std::optional<TappingImpedance> named = NearestTappingImpedance(&SPECDAT::SystemImpedance, 0.0, taps);
    if (!named) {
        named = NearestTappingImpedance(&SPECDAT::SystemImpedance, 0.0, linesBuild);
    }
    if (!named) {
        return true;
    }
    const std::string unit = FieldText(DimBlock->ImpedanceUnit);
    const bool larger = typed < LeastLineOhms;
    const QString label = LabelName(ui_->ZEL);
    const std::string edgeLine = SignificantText((larger ? LeastLineOhms : MostLineOhms) / zf, 4);
    if (namingLimits_) {
        // The lines, the taps and the parts kept bound the impedance together: the nearest
        // one at which the Calc keeps a notch whose parts build is named, so that typed
        // back it is not refused again. Where none does, the nearest whose lines build
        // (and that taps) is still named where the notch is refused there at another
        // field, naming its own limit in turn; not where it is kept there with a part that
        // cannot be made, a limit that would be refused again.
        trialSkipped_ = false;
        const TrialOutcome there = CalcWith(ui_->ZE, std::stod(named->text));
        // Refused there at no field by the trial: the Calc itself there may still name
        // what to change next, or fail in the construction's own words. Asked first, as
        // the search below may spend what is left of the press.
        const EndVerdict end = there.builds || !there.unbuildablePart.empty() || there.refusedAtAnotherField
                                   ? EndVerdict::Leads
                                   : CalcAtRangeEnd(ui_->ZE, std::stod(named->text));
        const std::optional<TappingImpedance> building =
            there.builds ? named
                         : NearestBuildingImpedance(&SPECDAT::SystemImpedance, 0.0, std::nullopt, taps,
                                                    [this, zf](double ohms) { return BuildsWith(ui_->ZE, ohms / zf); });
        if (building) {
            named = building;
        } else if (!there.unbuildablePart.empty() || end != EndVerdict::Leads) {
            // Kept there with a part that cannot be made, or failing there at no field: no
            // limit to name.
            const bool searched = PressTimeLeft() && !trialSkipped_ && end != EndVerdict::RanOut;
            FieldReader read;
            read.Refuse(ui_->ZE, FormatText(UnbuildableSpacingNoLimitMessage, label.toStdString().c_str(),
                                            larger ? "under" : "over", edgeLine.c_str(), unit.c_str(),
                                            searched ? NoImpedanceBuildsWords : NoImpedanceFoundWords));
            return false;
        }
    }
    // Why a hundredth beyond the value named does not build: its lines, its taps, or a
    // part it keeps.
    const double beyond = std::stod(named->text) * zf * (named->larger ? 1.0 / 1.01 : 1.01);
    spec.SystemImpedance = beyond;
    const bool linesBuildBeyond = beyond >= LeastLineOhms && beyond <= MostLineOhms && LineNotchSpacingBuilds(fg);
    const bool tapsBeyond = linesBuildBeyond && taps();
    spec.SystemImpedance = typed;
    if (linesBuildBeyond) {
        const std::string untapped = UntappedImpedanceText(label, *named);
        if (tapsBeyond) {
            RefuseNamedImpedance(ui_->ZE, label, named->larger, named->text, untapped);
        } else {
            FieldReader read;
            read.Refuse(ui_->ZE, untapped);
        }
        return false;
    }
    FieldReader read;
    read.Refuse(ui_->ZE, FormatText(UnbuildableSpacingMessage, label.toStdString().c_str(),
                                    named->larger ? "least" : "most", named->text.c_str(), larger ? "below" : "above",
                                    edgeLine.c_str(), unit.c_str()));
    return false;
}

bool TBandStop::RatioSpacingBuilds()
{
    SPECDAT& spec = *SpecBlock;
    if (spec.DesignType != HybridNotch || HybridSpacingBuilds(GeometricCentre(spec))) {
        return true;
    }
    // Equal ends' lines all take the external impedance: from there out to the field's
    // end on the typed side, the ratios' prototypes made afresh (each a ladder, no design).
    const SPECDAT typed = spec;
    const auto builds = [&spec, &typed](double ratio) {
        spec = typed;
        spec.TerminationRatio = ratio;
        return TrialPrototype() == 0 && HybridSpacingBuilds(GeometricCentre(spec));
    };
    LimitSearch search;
    search.inner = 1.0;
    search.outer = typed.TerminationRatio < 1.0 ? NotchEndsRatio.low / 2.0 : 2.0 * NotchEndsRatio.high;
    search.leastDigits = 4;
    const std::optional<FoundLimit> found = FindNamedLimit(builds, search);
    spec = typed;
    if (TrialPrototype() != 0 || !found) {
        return true;
    }
    FieldReader read;
    read.Refuse(ui_->T, FormatText(UnbuildableEndsMessage, LabelName(ui_->TL).toStdString().c_str(),
                                   typed.TerminationRatio < 1.0 ? "least" : "most", found->text.c_str()));
    return false;
}

bool TBandStop::RefusedAtTappingImpedance(bool builds)
{
    const int type = SpecBlock->DesignType;
    if (type != CeramicNotch && type != CapLoadedNotch) {
        return false;
    }
    const double fg = GeometricCentre(*SpecBlock);
    const double zf = DimBlock->ImpedanceFactor != 0.0 ? DimBlock->ImpedanceFactor : 1.0;
    // The nearest value of the impedance at which the notch taps at some ratio or length
    // (and, `builds`, the Calc keeps it in parts that build).
    const auto taps = [fg] { return ExternalImpedanceTaps(fg); };
    const auto nearest = [this, zf, builds, &taps](QLineEdit* edit, double SPECDAT::*ohms, double least) {
        const std::optional<TappingImpedance> tapping = NearestTappingImpedance(ohms, least, taps);
        if (!builds || !namingLimits_ || !tapping) {
            return tapping;
        }
        return NearestBuildingImpedance(ohms, least, tapping, taps,
                                        [this, zf, edit](double value) { return BuildsWith(edit, value / zf); });
    };
    const auto refuse = [this](QLineEdit* edit, const QString& label, const TappingImpedance& named) {
        RefuseNamedImpedance(edit, label, named.larger, named.text, UntappedImpedanceText(label, named));
    };
    // The loaded line's own impedance first, then the ends'.
    if (type == CapLoadedNotch) {
        QLineEdit* own = ui_->DK->lineEdit();
        const double least = LeastPartOfSystemImpedance * SpecBlock->SystemImpedance;
        if (const std::optional<TappingImpedance> named = nearest(own, &SPECDAT::InternalImpedance, least)) {
            refuse(own, LabelName(ui_->DKL), *named);
            return true;
        }
    }
    if (const std::optional<TappingImpedance> named = nearest(ui_->ZE, &SPECDAT::SystemImpedance, 0.0)) {
        refuse(ui_->ZE, LabelName(ui_->ZEL), *named);
        return true;
    }
    return false;
}

TBandStop::TrialOutcome TBandStop::CalcWith(QLineEdit* edit, double value)
{
    // A trial is begun only where twice the longest so far would still end within the
    // press: a trial's length varies with the value tried, and the press's own message
    // and repaint follow the last one.
    if (!PressTimeLeft(2.0 * longestTrialSeconds_)) {
        trialSkipped_ = true;
        return {};
    }
    const double start = ThreadProcessorSeconds();
    const QString typed = edit->text();
    edit->setText(QString::fromStdString(FormatText("%.17g", value)));
    // A prototype the user typed was taken in its window before this trial: the trial takes
    // it again as it stands.
    PromptRecord::Answers typedPrototypeTaken;
    if (const int transfer = CheckedTransferType(); transfer == TransferUserG || transfer == TransferUserKQ) {
        typedPrototypeTaken.dialogs.push_back(IdOk);
    }
    TrialOutcome outcome;
    // A refusal at a field takes the focus there; the construction's own words leave it.
    QWidget* const focused = focusWidget();
    if (focused != nullptr) {
        focused->clearFocus();
    }
    outcome.builds = QuietTrial([this, edit, &outcome] {
        if (Design(false) != 0) {
            QWidget* const at = focusWidget();
            outcome.refusedAtAnotherField = qobject_cast<QLineEdit*>(at) != nullptr && at != edit;
            return false;
        }
        if (const std::optional<UnbuildablePart> part = LeaveOutIdleParts(*SpecBlock)) {
            outcome.unbuildablePart = UnbuildablePartText(*part);
        }
        return true;
    }, typedPrototypeTaken)();
    if (focused != nullptr) {
        focused->setFocus();
    }
    edit->setText(typed);
    longestTrialSeconds_ = std::max(longestTrialSeconds_, ThreadProcessorSeconds() - start);
    return outcome;
}

TBandStop::EndVerdict TBandStop::CalcAtRangeEnd(QLineEdit* edit, double value)
{
    std::vector<std::pair<QLineEdit*, QString>> typed;
    for (QLineEdit* field : findChildren<QLineEdit*>()) {
        typed.emplace_back(field, field->text());
    }
    const double longest = longestTrialSeconds_;
    const bool skipped = trialSkipped_;
    QWidget* const focused = focusWidget();
    if (focused != nullptr) {
        focused->clearFocus();
    }
    edit->setText(QString::fromStdString(FormatText("%.17g", value)));
    PromptRecord::Answers typedPrototypeTaken;
    if (const int transfer = CheckedTransferType(); transfer == TransferUserG || transfer == TransferUserKQ) {
        typedPrototypeTaken.dialogs.push_back(IdOk);
    }
    bool refused = false;
    bool ranOut = false;
    std::string said;
    QLineEdit* at = nullptr;
    {
        const PressClock half(PressSeconds / 2.0);
        QuietTrial([this, &refused, &said, &at] {
            const HeldMessages quiet;
            refused = DesignWithBuildableParts() != 0;
            said = quiet.Last();
            at = qobject_cast<QLineEdit*>(focusWidget());
            return !refused;
        }, typedPrototypeTaken)();
        ranOut = !half.TimeLeft();
    }
    for (const auto& [field, text] : typed) {
        field->setText(text);
    }
    if (focused != nullptr) {
        focused->setFocus();
    }
    longestTrialSeconds_ = longest;
    trialSkipped_ = skipped;
    // Another field speaks there: its own limit, or that its search ran out.
    if (!refused || (at != nullptr && at != edit)) {
        return EndVerdict::Leads;
    }
    if (ranOut || said.find("within the time a Calc has") != std::string::npos) {
        return EndVerdict::RanOut;
    }
    return at == nullptr && said.rfind("Transformation Error!", 0) == 0 ? EndVerdict::Fails : EndVerdict::Leads;
}

bool TBandStop::BuildsWith(QLineEdit* edit, double value) { return !namingLimits_ || CalcWith(edit, value).builds; }

void TBandStop::RefuseNamedImpedance(QLineEdit* edit, const QString& label, bool larger, const std::string& limit,
                                     const std::string& otherwise)
{
    std::string part;
    if (namingLimits_) {
        part = CalcWith(edit, std::stod(limit) * (larger ? 1.0 / 1.01 : 1.01)).unbuildablePart;
    }
    FieldReader read;
    read.Refuse(edit, part.empty() ? otherwise
                                   : FormatText(UnbuildableKeptPartImpedanceMessage, label.toStdString().c_str(),
                                                larger ? "least" : "most", limit.c_str(), larger ? "a lower" : "a higher",
                                                part.c_str()));
}

bool TBandStop::EndsTappable()
{
    const SPECDAT& spec = *SpecBlock;
    const double fg = GeometricCentre(spec);
    // The ratio is the cause where the notch as typed taps between ends nearer 1: the ratio
    // named, and one a hundredth beyond it, are then judged by the same rule.
    const double nearest = NearestTappedRatio(fg);
    // Not even equal ends tap it: not the ratio's fault; the notch (or its length) says what fails.
    if (nearest == spec.TerminationRatio || nearest == 0.0) {
        return true;
    }
    const std::string label = LabelName(ui_->TL).toStdString();
    FieldReader read;
    read.Refuse(ui_->T, FormatText(UntappedEndsMessage, label.c_str(),
                                   nearest > spec.TerminationRatio ? "least" : "most",
                                   RoundTripText(nearest).c_str()));
    return false;
}

bool TBandStop::LineLengthTappable()
{
    const SPECDAT& spec = *SpecBlock;
    if (spec.DesignType != CapLoadedNotch) {
        return true;
    }
    // No length at all taps: not the length's fault; the notch says what fails.
    const std::optional<LineLengthBound> bound = TappedLineLengthBound(GeometricCentre(spec));
    if (!bound) {
        return true;
    }
    QLineEdit* length = ui_->Profile->lineEdit();
    std::string text = bound->text;
    // A length its taps realise may still be refused for the taps of the construction
    // itself or a part it keeps: the nearest length beyond at which the Calc keeps a
    // notch that builds is named where there is one.
    if (namingLimits_ && !CalcWith(length, std::stod(text)).builds) {
        const auto builds = [this, length](double degrees) {
            return degrees > NotchLineDegrees.low && degrees < NotchLineDegrees.high && CalcWith(length, degrees).builds;
        };
        const double edge = NearestPassingEdge(spec.ResonatorLengthDeg, bound->atLeast, NotchLineDegrees.high,
                                               LengthGridHalvings, builds, WholeCalcTolerance);
        if (std::isfinite(edge)) {
            const std::string found = LimitText(edge, bound->atLeast ? Allowed::AtLeast : Allowed::AtMost, builds, 4);
            if (builds(std::stod(found))) {
                text = found;
            }
        }
        // A search cut short by the clock has judged values unbuilt that were only untried:
        // what it would name depends on the machine's speed, so nothing is named.
        if (!PressTimeLeft()) {
            const char* way = bound->atLeast ? "longer" : "shorter";
            FieldReader read;
            read.Refuse(length, FormatText(LoadedLineLengthNotFoundMessage, way, way));
            return false;
        }
    }
    FieldReader read;
    read.Refuse(length, FormatText(bound->atLeast ? LoadedLineTooShortMessage : LoadedLineTooLongMessage, text.c_str()));
    return false;
}

void TBandStop::CallHelpClick()
{
    if (const char* page = HelpPageOf(SpecBlock->DesignType)) {
        OpenHelpPage(page);
    }
}

} // namespace corvane
