/*
 * Sizes one pair of coupled lines in four cross-sections and runs the dialog around that
 * calculation. CalculateCline turns the two inputs into mode impedances, takes a starting width
 * and gap from charts or closed models, lets FitRow move both, then derives length, coupling and
 * Q. The dialog keeps its state in values_, in base units: a read replaces it only when no field
 * is refused, and CalcClick works on a copy that replaces it only when ClineFailure finds nothing.
 * CheckClineInputs must pass before CalculateCline, whose roots and quotients need the ranges it
 * enforces.
 */
#include "resonators/forms/CoupledLineCalculator.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "design/Blocks.h"
#include "design/PressClock.h"
#include "design/forms/EditNumbers.h"
#include "design/forms/FormFields.h"
#include "design/forms/Helpers.h"
#include "platform/HeldMessages.h"
#include "platform/Ui.h"
#include "resonators/ConductorQ.h"
#include "resonators/CoupledLineModels.h"
#include "resonators/LineModels.h"
#include "resonators/TemFieldFit.h"
#include "resonators/TemGeometry.h"
#include "resonators/TemSpacing.h"
#include "resonators/forms/CoupledLineLimit.h"
#include "resonators/forms/LineCalculatorForm.h"
#include "design/TemBlock.h"
#include "design/TextFormat.h"
#include "ui_CoupledLineCalculator.h"

namespace corvane {

namespace {

constexpr double Pi = 3.141592654;
constexpr double SpeedOfLight = 299792458.0;      // m/s
constexpr double InchesPerMetre = 39.37007874015748;
constexpr double WaveImpedance = 376.65;           // ohms, as the coupling charts were drawn

constexpr const char* BadLength = "Coupling can not be realised at this electrical length!";

// Processor time the field fit of one Calc may spend: the search for a coupling that
// builds keeps the rest of the press.
constexpr double CalcFitSeconds = 6.0;

// A coupled section longer than a half wave repeats a shorter one.
constexpr FieldRange SectionDegrees{0.0, 180.0, false, false};

using linecalc::Fixed;

// Microstrip leaves the switch by break, so the last return serves it and the function returns a
// value on all paths.
linecalc::Section SectionOf(ClineStructure structure)
{
    switch (structure) {
    case ClineStructure::RoundRod:
        return linecalc::Section::Round;
    case ClineStructure::Bar:
        return linecalc::Section::Bar;
    case ClineStructure::Stripline:
        return linecalc::Section::Stripline;
    case ClineStructure::Microstrip:
        break;
    }
    return linecalc::Section::Microstrip;
}

double Sq(double x) { return x * x; }

// One form for both input modes: z0 is the geometric mean of zoe and zoo, and k is (zoe - zoo) /
// (zoe + zoo).
struct ModeImpedances {
    double zoo;
    double zoe;
    double z0;
    double k;  // voltage coupling
};

// Mode Z example: 40 and 60 ohms give z0 = 48.99 and k = 0.2. Mode C example: 50 ohms and 10 dB
// give k = 0.316, zoe = 69.4 and zoo = 2500 / 69.4 = 36.0.
ModeImpedances ModesFromInputs(bool inputModeZ, const ClineValues& v)
{
    if (inputModeZ) {
        const double zoo = v.input1;
        const double zoe = v.input2;
        return {zoo, zoe, std::sqrt(zoe * zoo), (zoe - zoo) / (zoe + zoo)};
    }
    const double z0 = v.input1;
    // The decibels are a positive loss, so 20 dB is k = 0.1. At 0 dB k is 1 and the next line
    // divides by zero.
    const double k = std::pow(10.0, -0.05 * v.input2);
    const double zoe = z0 * std::sqrt((1.0 + k) / (1.0 - k));
    return {z0 * z0 / zoe, zoe, z0, k};
}

// Coupling of a section of `degrees` with the quarter-wave coupling k (Cohn: the
// coupled-line directional coupler, k sin / (sin + sqrt(1 - k^2) cos)).
double CouplingAtLength(double k, double degrees)
{
    const double theta = degrees * Pi / 180.0;
    // At 90 degrees the cosine drops out and the result is k itself. Past 90 the cosine is
    // negative and the denominator can reach zero or below, which CheckClineInputs catches by the
    // range of the result.
    return k * std::sin(theta) / (std::sin(theta) + std::sqrt(1.0 - k * k) * std::cos(theta));
}

// Chart pair start: the lone rod of Zoe and the chart's gap for the coupling.
void CalculateRoundRod(ClineValues& v, double zoe, double x)
{
    // Rod between ground planes: Z0 = (138 / sqrt(er)) log10(4b / (pi d)).
    v.width = v.b / (0.25 * Pi * std::pow(10.0, std::sqrt(v.er) * zoe / 138.0));
    // Rule of thumb with the frequency in GHz: a 0.5 inch spacing at 4 GHz gives 1800 * 0.5 * 2 =
    // 1800. FitChartPair may lower it afterwards.
    v.q = 1800.0 * v.b * std::sqrt(1e-9 * v.f);
    v.eeff = v.er;
    // A rod thicker than the plane spacing counts as one range error here; the chart lookup adds
    // its own to the same sum.
    int code = v.width > v.b ? 1 : 0;
    double ratio = 0.0;
    // For 40 and 60 ohms the caller's x is 20 * 376.65 / 4800 = 1.57; the chart is entered with
    // that divided by the root of er.
    code += RoundRodChartLookup(v.width / v.b, x / std::sqrt(v.er), ratio);
    // The rod chart's ratio is scaled by twice the spacing, the bar chart's by the spacing alone;
    // the two must not be interchanged.
    v.gap = 2.0 * v.b * ratio;
    v.code = code;
}

void CalculateBar(ClineValues& v, double zoe, double x)
{
    // The bar starts as a lone line of the even-mode impedance. Width, gap and Q from here are
    // provisional until FitChartPair has run.
    int code = StriplineWidthFromZ(v.er, v.t, v.b, zoe, v.width);
    v.q = StriplineLoss(v.width, v.er, v.b, v.t, zoe, v.f);
    double ratio = 0.0;
    code += RectBarChartLookup(v.t / v.b, x / std::sqrt(v.er), ratio);
    v.gap = v.b * ratio;
    v.eeff = v.er;
    v.code = code;
}

// Why the field fit found no pair. The gap the fit stops at is no limit of a field the
// dialog shows: it is said as the strips' nearest approach, not as a bound to type.
std::string PairFitText(const RowFit& fit, double b)
{
    // Limits other than the gap are worded by the shared row text; only the gap needs a sentence
    // of its own.
    if (fit.limit != RowFit::Limit::Gap)
        return FitRangeText(fit, b, 1, 1, false);
    return FormatText("The coupling needs the lines closer than %.4f %s, the narrowest gap the field solution sizes.",
                      MinFitGapRatio * b * DimBlock->LengthFactor, FieldText(DimBlock->LengthUnit).c_str());
}

// Equal strips whose even and odd modes, field-solved, are zoe and zoo: width and gap
// moved from their start together. Returns `code`, or Failed after the range message.
int FitCoupledPair(int medium, ClineValues& v, double zoe, double zoo, int code)
{
    RowLayout layout;
    layout.medium = medium;
    layout.b = v.b;
    layout.t = v.t;
    layout.er = v.er;
    layout.cover = v.hc;
    layout.widths = {v.width, v.width};
    layout.gaps = {v.gap};
    // In the even mode both strips sit at the same potential, so no charge lies between them and
    // the even-mode capacitance is the self capacitance.
    const double self = NormCapOfImpedance(zoe);
    RowTargets targets;
    targets.self = {self, self};
    // The odd mode sees the self capacitance plus twice the mutual, hence half the difference. The
    // outer two entries are zero because the row has no line beyond either strip.
    targets.mutual = {0.0, (NormCapOfImpedance(zoo) - self) / 2.0, 0.0};
    targets.mirroredPair = true;
    // The lambda limits the life of the clock to the fit, so its time allowance ends as soon as
    // FitRow returns.
    const RowFit fit = [&] {
        const PressClock fitTime(CalcFitSeconds);
        return FitRow(layout, targets);
    }();
    if (!fit.reached) {
        // The width and gap in v keep their starting values on this path. During a Calc the
        // message is held, and CalcClick uses it as the cause of the refusal.
        ShowSystemMessage(std::string(ParametersOutOfRangeMessage) + "\n" + PairFitText(fit, v.b));
        return LineRange::Failed;
    }
    v.width = 0.5 * (layout.widths[0] + layout.widths[1]);
    v.gap = layout.gaps[0];
    // The other structures are filled evenly, so their callers set eeff to er. Microstrip fields
    // run partly in air, and the value must follow the fitted pair.
    if (medium == TemMedium::Microstrip) {
        v.eeff = MeanModeDielectric(fit.caps);
    }
    return code;
}

// Rods and bars: the charts' pair is only the start; the field sizes it. A start the
// planes cannot hold keeps the chart's pair, and its error count says why.
void FitChartPair(int medium, ClineValues& v, double zoe, double zoo)
{
    // A rod must also be thinner than the plane spacing: a 0.6 inch rod in 0.5 inch skips the fit
    // and keeps the code that counted it.
    const bool fits = v.width > 0.0 && v.gap > 0.0 && (medium != TemMedium::RoundRod || v.width < v.b);
    if (fits) {
        v.code = FitCoupledPair(medium, v, zoe, zoo, static_cast<int>(v.code));
    }
    // Without a fitted pair there is no width worth a new Q, so the chart routine's estimate
    // stands.
    if (!fits || v.code >= LineRange::Failed) {
        return;
    }
    // No widths or gaps are set in this layout: the Q is that of a line without its neighbour, and
    // the width is passed separately.
    RowLayout line;
    line.medium = medium;
    line.b = v.b;
    line.t = v.t;
    line.er = v.er;
    const double metal = LoneLineConductorQ(line, v.width, v.f);
    // A result of zero or less is taken as no answer, and the Q already in v is kept.
    if (metal > 0.0) {
        // Bars: the field's own Q; rods: their rule of thumb, never above it.
        v.q = medium == TemMedium::RoundRod ? std::min(v.q, metal) : metal;
    }
}

// Start: each strip as a lone line of its whole capacitance (self and mutual), the gap
// from Cohn's coupled-strip search; then the field.
void CalculateStripline(ClineValues& v, double zoe, double zoo)
{
    const double self = NormCapOfImpedance(zoe);
    const double mutual = (NormCapOfImpedance(zoo) - self) / 2.0;
    int code = StriplineWidthFromZ(v.er, v.t, v.b, ImpedanceOfNormCap(self + mutual), v.width);
    double half = 0.0;
    code += CoupledStriplineStartGap(v.er, v.t, v.b, v.width, mutual, half);
    // The search gives half the gap, while v.gap is edge to edge.
    v.gap = 2.0 * half;
    v.eeff = v.er;
    // Codes are summed, so the test is for below Failed and not for equality. Smaller codes are
    // range warnings, and the field fit still runs.
    if (code < LineRange::Failed) {
        code = FitCoupledPair(TemMedium::Stripline, v, zoe, zoo, code);
    }
    // Taken after the fit so that the loss belongs to the final width and not to the starting one.
    v.q = StriplineLoss(v.width, v.er, v.b, v.t, zoe, v.f);
    v.code = code;
}

// Start from the published coupled-microstrip model's synthesis, then the field. Er Eff
// is the mean of the two modes' phase constants.
void CalculateMicrostrip(ClineValues& v, double zoe, double zoo)
{
    double gap = 0.0;
    int code = CoupledMicrostripSynthesis(v.er, v.t, v.b, v.hc, v.f, zoe, zoo, v.width, gap);
    v.gap = gap;
    // The analysis of the starting pair supplies an eeff that stands if the fit fails; a fit that
    // succeeds overwrites it.
    const CoupledMicrostripModes m = CoupledMicrostripAnalysis(v.er, v.t, v.b, v.hc, v.width, gap, v.f);
    // Phase constants go with the root of the dielectric constant, so the roots are averaged and
    // then squared: 6.25 and 4 give (2.25)^2 = 5.06.
    v.eeff = Sq(0.5 * (std::sqrt(m.eeffEven) + std::sqrt(m.eeffOdd)));
    if (code != LineRange::Failed) {
        code = FitCoupledPair(TemMedium::Microstrip, v, zoe, zoo, code);
    }
    double singleEeff = 0.0;
    // The Q is that of one strip of the final width standing alone; its impedance and effective
    // dielectric constant are needed only for the loss.
    const double single = MicrostripImpedance(v.width, v.er, v.b, v.t, v.hc, v.f, singleEeff);
    v.q = MicrostripLoss(v.width, v.b, v.t, single, singleEeff, v.f);
    v.gap = code == LineRange::Failed ? 0.0 : v.gap;
    v.code = code;
}

} // namespace

ClineRefusal CheckClineInputs(ClineStructure structure, bool inputModeZ, const ClineValues& v)
{
    // Written as a negated comparison so that equal impedances and a NaN are refused as well. It
    // comes first because the coupling below is positive only when Zoe is above Zoo.
    if (inputModeZ && !(v.input2 > v.input1)) {
        return ClineRefusal::EvenNotAboveOdd;
    }
    const double k = ModesFromInputs(inputModeZ, v).k;
    const double kAtLength = CouplingAtLength(k, v.degrees);
    // Catches a length whose coupling is zero, negative, one or more, or NaN. Later steps take its
    // logarithm and the root of (1 + k) / (1 - k), which need a value strictly between 0 and 1.
    if (!(kAtLength > 0.0 && kAtLength < 1.0)) {
        return ClineRefusal::Length;
    }
    // Only these two have metal of thickness t between the planes; a thickness equal to the
    // spacing is refused too.
    if ((structure == ClineStructure::Bar || structure == ClineStructure::Stripline) && !(v.t < v.b)) {
        return ClineRefusal::ThickerThanSpacing;
    }
    return ClineRefusal::None;
}

void CalculateCline(ClineStructure structure, bool inputModeZ, ClineValues& v)
{
    const ModeImpedances m = ModesFromInputs(inputModeZ, v);
    // Normalised mutual capacitance of the pair.
    const double x = (m.zoe - m.zoo) * WaveImpedance / (2.0 * m.zoe * m.zoo);
    // Cleared first so that results of an earlier Calc carried in by the copy cannot pass for new
    // ones.
    v.width = 0.0;
    v.gap = 0.0;
    v.code = 0.0;
    switch (structure) {
    case ClineStructure::RoundRod:
        CalculateRoundRod(v, m.zoe, x);
        FitChartPair(TemMedium::RoundRod, v, m.zoe, m.zoo);
        break;
    case ClineStructure::Bar:
        CalculateBar(v, m.zoe, x);
        FitChartPair(TemMedium::RectBar, v, m.zoe, m.zoo);
        break;
    case ClineStructure::Stripline:
        CalculateStripline(v, m.zoe, m.zoo);
        break;
    case ClineStructure::Microstrip:
        CalculateMicrostrip(v, m.zoe, m.zoo);
        break;
    }
    // The fraction of a turn times the wavelength in the line, in inches: 90 degrees at 1 GHz with
    // eeff 1 is 0.25 * 11.80 = 2.95. It must follow the switch, which sets eeff.
    v.length = (v.degrees / 360.0) * (SpeedOfLight / v.f) * InchesPerMetre / std::sqrt(v.eeff);
    const double kAtLength = CouplingAtLength(m.k, v.degrees);
    // The two results are whichever pair was not typed: Z0 and coupling in mode Z, Zoo and Zoe in
    // mode C.
    if (inputModeZ) {
        v.result1 = m.z0;
        v.result2 = -20.0 * std::log10(kAtLength);
    } else {
        // The geometry was sized from the quarter-wave impedances in m, while these two follow the
        // coupling at the entered length. They agree at 90 degrees.
        const double zoe = m.z0 * std::sqrt((1.0 + kAtLength) / (1.0 - kAtLength));
        v.result1 = m.z0 * m.z0 / zoe;
        v.result2 = zoe;
    }
}

void RunClineCalculator(QWidget* owner)
{
    TClineDes dialog(owner);
    CurrentUi().RunModal(dialog);
}

TClineDes::TClineDes(QWidget* owner) : HatchedDialog(owner), ui_(std::make_unique<::Ui::TClineDes>())
{
    ui_->setupUi(this);
    // clicked is emitted for the user's action and not for setChecked, so ShowStructure can put a
    // choice back without calling StructureClick again.
    for (QRadioButton* item : {ui_->SelectRod, ui_->SelectBar, ui_->SelectStripline, ui_->SelectMicrostrip}) {
        connect(item, &QRadioButton::clicked, this, &TClineDes::StructureClick);
    }
    for (QLineEdit* edit : {ui_->Edit1, ui_->Edit2, ui_->Edit3, ui_->Edit5, ui_->Edit6, ui_->Edit7, ui_->Edit8,
                            ui_->Edit9}) {
        edit->installEventFilter(this);
    }
    ui_->Edit4->installEventFilter(this);
    // A choice made by keyboard and confirmed with Enter never leaves the combo.
    connect(ui_->Edit4, &QComboBox::currentIndexChanged, this, &TClineDes::Edit4Change);
    connect(ui_->Calc, &QPushButton::clicked, this, &TClineDes::CalcClick);
    connect(ui_->Close, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TClineDes::CallHelpClick);

    ui_->SelectRod->setChecked(true);
    ui_->Edit4->setCurrentIndex(0);
    ui_->Dimen->setText(linecalc::DimensionsCaption(*DimBlock));
    values_.b = TemBlock->groundPlaneSpacing;
    values_.er = TemBlock->dielectricConstant;
    values_.f = SpecBlock->CenterFrequency;
    values_.input1 = TemBlock->rodOddModeZ[1];
    values_.input2 = TemBlock->rodEvenModeZ[1];
    values_.degrees = SpecBlock->ResonatorLengthDeg;
    values_.t = TemBlock->metalThickness;
    values_.hc = TemBlock->coverHeight;
    // Set only once values_ holds the design's figures. Until then UpdateData and StructureClick
    // return at once, so the fields cannot be read over values that are not there yet.
    ready_ = true;
    SetupData();
}

// Defined here because unique_ptr needs the complete Ui type to delete it, and the header only
// declares that type.
TClineDes::~TClineDes() = default;

ClineStructure TClineDes::Selected() const
{
    if (ui_->SelectBar->isChecked()) {
        return ClineStructure::Bar;
    }
    if (ui_->SelectStripline->isChecked()) {
        return ClineStructure::Stripline;
    }
    if (ui_->SelectMicrostrip->isChecked()) {
        return ClineStructure::Microstrip;
    }
    // Also the answer when no button is checked.
    return ClineStructure::RoundRod;
}

bool TClineDes::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed. It goes on to the base class below, so the field still handles
    // its own loss of focus.
    if (event->type() == QEvent::FocusOut) {
        if (watched == ui_->Edit4) {
            Edit4Change();
        } else {
            UpdateData();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TClineDes::UpdateData()
{
    if (!ready_) {
        return;
    }
    // Read quietly while the user moves between fields: a field not yet a number keeps
    // its text, and Calc names it.
    if (ReadClineEdits(false)) {
        // Rewrites the fields from values_, so an accepted entry reappears in the dialog's number
        // format and the limits follow it.
        SetupData();
    }
}

void TClineDes::StructureClick()
{
    if (!ready_) {
        return;
    }
    // The button has already changed, so the fields are read by the rules of the new structure. On
    // a refusal shown_ still names the one whose rows are on screen, and the button goes back to
    // it.
    if (!ReadClineEdits(true)) {
        ShowStructure(shown_);
        return;
    }
    SetupData();
}

// Captions and meaning change, but the numbers typed in Edit5 and Edit6 are not converted; the
// next read takes them under the new captions.
void TClineDes::Edit4Change() { ApplyInputMode(); }

bool TClineDes::ReadClineEdits(bool report)
{
    // Reads go into a copy, so one refused field leaves values_ wholly unchanged.
    ClineValues typed = values_;
    FieldReader read(report);
    linecalc::ReadLength(read, ui_->Edit1, ui_->Panel1, typed.b);
    linecalc::ReadPermittivity(read, ui_->Edit2, ui_->Panel2, typed.er);
    linecalc::ReadFrequency(read, ui_->Edit3, ui_->Panel3, typed.f);
    linecalc::ReadImpedance(read, ui_->Edit5, ui_->Panel5, typed.input1);
    if (inputModeZ_) {
        linecalc::ReadImpedance(read, ui_->Edit6, ui_->Panel6, typed.input2);
    } else {
        // 0 dB would be all the power coupled over: no pair of lines does that.
        read.Number(ui_->Edit6, LabelName(ui_->Panel6), FieldRanges::Level, typed.input2);
    }
    read.Number(ui_->Edit7, LabelName(ui_->Panel7), SectionDegrees, typed.degrees);
    // Rods have no thickness row. Skipping it keeps the stored thickness from being replaced by
    // the placeholder text in Edit8.
    if (Selected() != ClineStructure::RoundRod) {
        linecalc::ReadRowLength(read, ui_->Edit8, ui_->Panel8, typed.t);
    }
    if (Selected() == ClineStructure::Microstrip) {
        linecalc::ReadRowLength(read, ui_->Edit9, ui_->Panel9, typed.hc);
    }
    if (!read.Ok()) {
        return false;
    }
    // Runs after the reads because it works from the spacing just typed.
    linecalc::FillRowDefaults(SectionOf(Selected()), typed.b, typed.t, typed.hc);
    values_ = typed;
    return true;
}

void TClineDes::ShowStructure(ClineStructure structure)
{
    QRadioButton* items[] = {ui_->SelectRod, ui_->SelectBar, ui_->SelectStripline, ui_->SelectMicrostrip};
    // The array is indexed by the enum's value, so its order must match ClineStructure, 0 for rods
    // to 3 for microstrip.
    items[static_cast<int>(structure)]->setChecked(true);
}

// The cross-field checks, with the field to correct selected.
bool TClineDes::RefuseUncalculable()
{
    // The checks use values_, not the fields, so ReadClineEdits must have succeeded just before.
    // True means the message has been given.
    FieldReader read;
    switch (CheckClineInputs(Selected(), inputModeZ_, values_)) {
    case ClineRefusal::None:
        return false;
    case ClineRefusal::EvenNotAboveOdd:
        // This refusal arises only in mode Z, where the two captions read Even and Odd Impedance.
        read.Refuse(ui_->Edit6, (LabelName(ui_->Panel6) + " must be above the " + LabelName(ui_->Panel5)).toStdString());
        break;
    case ClineRefusal::Length:
        read.Refuse(ui_->Edit7, BadLength);
        break;
    case ClineRefusal::ThickerThanSpacing:
        read.Refuse(ui_->Edit8, (LabelName(ui_->Panel8) + " must be below the " + LabelName(ui_->Panel1)).toStdString());
        break;
    }
    return true;
}

void TClineDes::SetupData()
{
    // Recorded at each refresh so that StructureClick knows what to return to. The rows are then
    // reset to their unused state before ApplyStructureRows sets up those in use.
    shown_ = Selected();
    ui_->Panel1->setText(" Ground Plane Spacing:");
    ui_->Panel8->setText(" **************");
    ui_->Panel9->setText(" **************");
    ui_->Edit8->setText("0.0");
    ui_->Edit9->setText("0.0");
    ui_->Edit8->setEnabled(false);
    ui_->Edit9->setEnabled(false);
    ui_->Panel10->setText(" Line Width:");
    ApplyStructureRows();
    ui_->Panel2->setText(" Dielectric K:");
    ui_->Panel3->setText(" Frequency:");
    ui_->Panel4->setText(" Zoe/(Z)oo, z0/(C)oup.:");
    // Must come before ShowInputs, which needs the current inputModeZ_ to decide whether Edit6
    // holds ohms or decibels.
    ApplyInputMode();
    ShowResults();
    ShowInputs();
    ShowClineLimits();
}

void TClineDes::ApplyStructureRows()
{
    switch (Selected()) {
    case ClineStructure::RoundRod:
        setWindowTitle("Round Rod Coupled Line");
        ui_->Panel10->setText(" Line Diameter :");
        // Replaces the general caption SetupData has just written, so this function has to run
        // after it; the same holds for Substrate Height.
        break;
    case ClineStructure::Bar:
        setWindowTitle("Rectangular Bar Coupled Line");
        break;
    case ClineStructure::Stripline:
        setWindowTitle("Stripline Coupled Line");
        break;
    case ClineStructure::Microstrip:
        setWindowTitle("Covered Microstrip Coupled Line");
        ui_->Panel1->setText(" Substrate Height:");
        break;
    }
    linecalc::ShowThicknessRows(SectionOf(Selected()), values_.b, values_.t, values_.hc,
                                {ui_->Panel8, ui_->Edit8, ui_->Panel9, ui_->Edit9});
}

void TClineDes::ApplyInputMode()
{
    // Any text other than C counts as mode Z.
    inputModeZ_ = ui_->Edit4->currentText() != "C";
    if (inputModeZ_) {
        ui_->Panel5->setText(" Odd Impedance:");
        ui_->Panel6->setText(" Even Impedance:");
        ui_->Panel12->setText(" ZO:");
        ui_->Panel13->setText(" Coupling (dB):");
    } else {
        ui_->Panel5->setText(" Impedance:");
        ui_->Panel6->setText(" Coupling (dB):");
        ui_->Panel12->setText(" ZOO:");
        ui_->Panel13->setText(" ZOE:");
    }
    ui_->Edit12->setText(Fixed(values_.result1));
    ui_->Edit13->setText(Fixed(values_.result2));
}

void TClineDes::ShowResults()
{
    const double lengthFactor = DimBlock->LengthFactor;
    ui_->Panel7->setText(" Length (Degs):");
    ui_->Edit10->setText(Fixed(values_.width * lengthFactor));
    ui_->Panel11->setText(" Gap:");
    ui_->Edit11->setText(Fixed(values_.gap * lengthFactor));
    ui_->Panel14->setText(" Length:");
    ui_->Edit14->setText(Fixed(values_.length * lengthFactor));
    ui_->Panel15->setText(" Er Eff:");
    ui_->Edit15->setText(Fixed(values_.eeff));
    ui_->Panel16->setText(" Unloaded Q:");
    ui_->Edit16->setText(Fixed(values_.q));
    ui_->Panel17->setText(" Error Code:");
    ui_->Edit17->setText(Fixed(values_.code));
}

void TClineDes::ShowInputs()
{
    // Lengths are multiplied by their factor, while frequency and impedance are divided by theirs.
    // With a frequency factor of 1e9, 2e9 Hz shows as 2.
    const DIMSET& dim = *DimBlock;
    ui_->Edit1->setText(Fixed(values_.b * dim.LengthFactor));
    ui_->Edit2->setText(Fixed(values_.er));
    ui_->Edit3->setText(Fixed(values_.f / dim.FrequencyFactor));
    ui_->Edit5->setText(Fixed(values_.input1 / dim.ImpedanceFactor));
    // Decibels have no unit to convert, so only the impedance of mode Z is scaled.
    ui_->Edit6->setText(Fixed(inputModeZ_ ? values_.input2 / dim.ImpedanceFactor : values_.input2));
    ui_->Edit7->setText(Fixed(values_.degrees));
}

void TClineDes::ShowClineLimits()
{
    const auto texts = linecalc::LimitTexts(SectionOf(Selected()), values_.b, values_.er, values_.f, values_.t,
                                            *DimBlock);
    QLabel* rows[] = {ui_->Para1, ui_->Para2, ui_->Para3, ui_->Para4, ui_->Para5};
    // There are five labels, so LimitTexts may return at most five texts.
    for (size_t k = 0; k < texts.size(); ++k) {
        rows[k]->setText(texts[k]);
    }
}

namespace {

// Infinity and NaN fail here as well as zero and negative numbers.
bool Positive(double x) { return std::isfinite(x) && x > 0.0; }

} // namespace

std::string ClineFailure(const ClineValues& v)
{
    // Tested first because a failed search explains a bad width or gap better than the number
    // does. Lower codes are not failures and merely appear as the Error Code.
    if (v.code >= LineRange::Failed)
        return "the gap search failed";
    if (!Positive(v.width))
        return "the line width comes out " + std::string(std::isfinite(v.width) ? "negative" : "as no number");
    if (!Positive(v.gap))
        return "the gap comes out " + std::string(std::isfinite(v.gap) ? "negative" : "as no number");
    // Finiteness is tested before sign, since Positive also rejects a NaN and the message would
    // then wrongly say negative.
    for (const double result : {v.length, v.eeff, v.q, v.result1, v.result2}) {
        if (!std::isfinite(result))
            return "a result comes out as no number";
    }
    // The two mode results are left out here: a finite value is enough for them.
    if (!Positive(v.length) || !Positive(v.eeff) || !Positive(v.q))
        return "a result comes out negative";
    return {};
}

void TClineDes::CalcClick()
{
    // The order matters: the cross-field check looks at values_, which the read has just filled.
    // Each part gives its own message when it refuses.
    if (!ReadClineEdits(true) || RefuseUncalculable()) {
        return;
    }
    // Started once the inputs are accepted, so that the trial below is timed; that time tells the
    // limit search how long one more trial may take.
    const PressClock press;
    ClineValues trial = values_;
    std::string cause;
    {
        // Closed before the refusals below are shown, so they are not held back themselves.
        HeldMessages held;
        CalculateCline(Selected(), inputModeZ_, trial);
        cause = ClineFailure(trial);
        // The line routines' own word, held back so the dialog says once what went wrong.
        if (!cause.empty() && !held.First().empty())
            cause = held.First();
    }
    if (!cause.empty()) {
        // The pair asked is no pair of lines: the results and fields stay as they were.
        const ClineLimitSearch search =
            ClineLimitThatBuilds(Selected(), inputModeZ_, values_, DimBlock->ImpedanceFactor, press.Spent());
        // The search started from the typed values, not from the failed trial. A limit found gives
        // a message with a value the user can enter.
        if (search.limit) {
            RefuseAtLimit(*search.limit);
            return;
        }
        // Tells the user that no limit is named because time ran out, which is different from
        // there being none.
        if (search.ranOut)
            cause += std::string("\n") + ClineLimitSearchStoppedText;
        const auto name = [](const QLabel* caption) { return LabelName(caption).toStdString(); };
        FieldReader(true).Refuse(ui_->Edit6, name(ui_->Panel6) + " and " + name(ui_->Panel5) +
                                                 " build no pair of lines on this " + name(ui_->Panel1) + ": " +
                                                 cause);
        return;
    }
    // Only a pair that passed ClineFailure gets here; the refresh then shows results and inputs
    // from the same set of values.
    values_ = trial;
    SetupData();
}

void TClineDes::RefuseAtLimit(const ClineLimit& limit)
{
    const bool second = limit.field == ClineField::Second;
    const auto name = [](const QLabel* caption) { return LabelName(caption).toStdString(); };
    // The wording names the side that fails, opposite to the limit: if the nearest pair that
    // builds is looser than the one typed, it is a tighter coupling that builds none.
    const char* unbuilt = limit.coupling ? (limit.looser ? "a tighter coupling" : "a looser coupling")
                                         : (limit.atLeast ? "a lower impedance" : "a higher impedance");
    // The other input field and the spacing are named too, because the limit holds only while they
    // stay as typed.
    FieldReader(true).Refuse(second ? ui_->Edit6 : ui_->Edit5,
                             name(second ? ui_->Panel6 : ui_->Panel5) + " must be " +
                                 (limit.atLeast ? "at least " : "at most ") + limit.text + " for this " +
                                 name(second ? ui_->Panel5 : ui_->Panel6) + " and " + name(ui_->Panel1) + ": " +
                                 unbuilt + " builds no pair of lines");
}

void TClineDes::CallHelpClick() { OpenHelpPage("\\corv7q98.htm"); }

} // namespace corvane
