#include "resonators/forms/TransmissionLineCalculator.h"

#include <QButtonGroup>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "design/Blocks.h"
#include "design/LimitText.h"
#include "design/NumberText.h"
#include "design/TextFormat.h"
#include "design/forms/EditNumbers.h"
#include "design/forms/FormFields.h"
#include "design/forms/Helpers.h"
#include "platform/Ui.h"
#include "platform/WholeText.h"
#include "resonators/BarField.h"
#include "resonators/ConductorQ.h"
#include "resonators/LineModels.h"
#include "resonators/forms/LineCalculatorForm.h"
#include "design/TemBlock.h"
#include "ui_TransmissionLineCalculator.h"

namespace corvane {

namespace {

constexpr double Pi = 3.141592654;
constexpr double SpeedOfLight = 299792458.0;      // m/s
constexpr double InchesPerMetre = 39.37007874015748;

using linecalc::Fixed;
using linecalc::LimitFigures;

// A frequency in the smaller units runs to more digits than the field's width holds:
// the field widens to its number and shows it from the first digit.
void ShowWholeNumber(QLineEdit& field)
{
    WidenToText(field);
    field.setCursorPosition(0);
}

// Any electrical length of line; the ceiling only keeps nonsense out of the arithmetic.
constexpr FieldRange LineDegrees{0.0, 36000.0, false, true};

linecalc::Section SectionOf(TLineStructure structure)
{
    switch (structure) {
    case TLineStructure::Coax:
    case TLineStructure::RoundRod:
        return linecalc::Section::Round;
    case TLineStructure::Bar:
        return linecalc::Section::Bar;
    case TLineStructure::Stripline:
        return linecalc::Section::Stripline;
    case TLineStructure::Microstrip:
        break;
    }
    return linecalc::Section::Microstrip;
}

// Conductor Q of copper coax, inner diameter d in outer D (inches): omega L / R with
// L = (mu0 / 2 pi) ln(D / d) and R = (Rs / pi) (1/d + 1/D).
double CoaxConductorQ(double d, double D, double f)
{
    constexpr double Mu0 = 4e-7 * 3.14159265358979323846;
    const double metres = 0.0254;
    const double r = CopperSurfaceResistance(f) * (1.0 / (d * metres) + 1.0 / (D * metres));
    return 2.0 * 3.14159265358979323846 * f * Mu0 * std::log(D / d) / (2.0 * r);
}

// Coaxial line: Z0 = (138 / sqrt(er)) log10(D/d) (Ramo-Whinnery; 138 for 60 ln 10).
// Round rod centred between planes b apart: Z0 = (138 / sqrt(er)) log10(4b / (pi d))
// (Wheeler's image approximation, good for d/b below about 0.5).
// Unloaded Q of both: 1800 b sqrt(f / GHz) with b in inches, the copper rule of thumb
// near the optimum diameter ratio (Matthaei-Young-Jones section 5.08), never above
// the smooth-copper conductor Q of the line itself.
// The widest rod (of b) the image formula above holds for: it misses the rod's field by
// 1.5 % at 0.6 b, 4 % at 0.7 b and 30 % at 0.9 b, as its images stand closer. A wider rod
// gets the range code of a diameter outside its formula.
constexpr double RoundRodFormulaLimit = 0.6;

void CalculateRound(TLineValues& v, double geometry, bool coax, bool withQ)
{
    v.width = v.b / (geometry * std::pow(10.0, v.z * std::sqrt(v.er) / 138.0));
    v.q = 1800.0 * v.b * std::sqrt(v.f * 1e-9);
    v.eeff = v.er;
    v.code = v.width > (coax ? 1.0 : RoundRodFormulaLimit) * v.b ? 1.0 : 0.0;
    if (withQ && v.width > 0.0 && v.width < v.b) {
        RowLayout rod;
        rod.medium = TemMedium::RoundRod;
        rod.b = v.b;
        rod.er = v.er;
        const double metal = coax ? CoaxConductorQ(v.width, v.b, v.f) : LoneLineConductorQ(rod, v.width, v.f);
        if (metal > 0.0) {
            v.q = std::min(v.q, metal);
        }
    }
}

bool FieldSized(TLineStructure structure, const TLineValues& v)
{
    return (structure == TLineStructure::Bar || structure == TLineStructure::Stripline) &&
           v.t > FormulaThicknessRatio * v.b;
}

// Metal up to the formula's thickness takes Wheeler's width; thicker bars the width of
// their field solution (none beyond the widths it reaches).
void CalculateStrip(TLineValues& v, bool fieldSized)
{
    v.eeff = v.er;
    double w = 0.0;
    v.code = StriplineWidthFromZ(v.er, v.t, v.b, v.z, w);
    if (fieldSized) {
        w = BarFieldWidth(v.z, v.b, v.t, v.er, w);
        v.code = std::isfinite(w) ? 0.0 : 1.0;
    }
    v.width = w;
    v.q = StriplineLoss(w, v.er, v.b, v.t, v.z, v.f);
}

void CalculateMicrostrip(TLineValues& v)
{
    double w = 0.0;
    double eeff = 0.0;
    bool converged = false;
    const int code = MicrostripWidthFromZ(v.er, v.t, v.b, v.hc, v.z, v.f, w, eeff, converged);
    // A search that never met the impedance leaves a width of no line at all.
    v.width = converged ? w : std::numeric_limits<double>::quiet_NaN();
    v.eeff = eeff;
    v.q = MicrostripLoss(w, v.b, v.t, v.z, eeff, v.f);
    v.code = code;
}

// The results as one structure's formulas give them, unchecked; `withQ` false leaves
// out the rod's field-solved Q where only the conductor is asked.
void CalculateResults(TLineStructure structure, TLineValues& v, bool withQ = true)
{
    switch (structure) {
    case TLineStructure::Coax:
        CalculateRound(v, 1.0, true, withQ);
        break;
    case TLineStructure::RoundRod:
        CalculateRound(v, Pi / 4.0, false, withQ);
        break;
    case TLineStructure::Bar:
    case TLineStructure::Stripline:
        CalculateStrip(v, FieldSized(structure, v));
        break;
    case TLineStructure::Microstrip:
        CalculateMicrostrip(v);
        break;
    }
    // A metal thickness outside the range the limit lines state is out of range too.
    const linecalc::Section section = SectionOf(structure);
    if (section != linecalc::Section::Round && !linecalc::ThicknessRangeOf(section, v.b).Holds(v.t))
        v.code = std::max(v.code, 1.0);
    v.length = (1.0 / std::sqrt(v.eeff)) * (SpeedOfLight / v.f) * InchesPerMetre * (v.degrees / 360.0);
}

bool Positive(double x) { return std::isfinite(x) && x > 0.0; }

// The thinnest round conductor the calculator builds, of the outer dimension: a wire of
// a ten-thousandth of the spacing is still a line; finer ones are no part anyone makes.
constexpr double MinRoundRatio = 1e-4;

// Every result a line has, finite and positive, the conductor inside its planes.
bool Built(TLineStructure structure, const TLineValues& v)
{
    if (SectionOf(structure) == linecalc::Section::Round && !(v.width >= MinRoundRatio * v.b && v.width < v.b))
        return false;
    return Positive(v.width) && Positive(v.q) && Positive(v.eeff) && Positive(v.length);
}

// Whether the structure builds impedance `ohms` on its physical branch: a line, whose
// conductor narrows as the impedance rises (the strip formula's second branch, where a
// strip widens again towards higher impedances, is no line of that impedance). A
// field-sized bar has only that branch.
bool BuildsAt(TLineStructure structure, TLineValues v, double ohms)
{
    constexpr double Step = 1.001;
    v.z = ohms;
    CalculateResults(structure, v, false);
    if (!Built(structure, v))
        return false;
    if (FieldSized(structure, v))
        return true;
    TLineValues above = v;
    above.z = ohms * Step;
    CalculateResults(structure, above, false);
    return std::isfinite(above.width) && above.width < v.width;
}

// The impedance field's range, probed an octave apart.
constexpr double LowestProbe = 1e-3;
constexpr double HighestOhms = 1e6;
constexpr int Probes = 31; // 1e-3 x 2^30 is above 1e6

double Probe(int k) { return std::min(LowestProbe * std::exp2(k), HighestOhms); }

// The edge between a built `good` and an unbuilt `bad` impedance, in log Z.
double Edge(TLineStructure structure, const TLineValues& v, double good, double bad)
{
    constexpr int Bisections = 30; // an octave to a part in 1e9
    for (int i = 0; i < Bisections; ++i) {
        const double middle = std::sqrt(good * bad);
        (BuildsAt(structure, v, middle) ? good : bad) = middle;
    }
    return good;
}

int FirstBuiltProbe(TLineStructure structure, const TLineValues& v)
{
    for (int k = 0; k < Probes; ++k) {
        if (BuildsAt(structure, v, Probe(k)))
            return k;
    }
    return -1;
}

bool CoverClears(TLineStructure structure, const TLineValues& v)
{
    return structure != TLineStructure::Microstrip || v.hc > v.b + v.t;
}

bool ReachesAny(TLineStructure structure, const TLineValues& v)
{
    if (!CoverClears(structure, v))
        return false;
    if (FieldSized(structure, v)) {
        const BarFieldReach reach = BarReach(v.b, v.t, v.er);
        return reach.low < reach.high;
    }
    return FirstBuiltProbe(structure, v) >= 0;
}

// What Calc keeps: a line of the typed impedance on its physical branch, every result
// finite and positive.
bool Accepts(TLineStructure structure, const TLineValues& asked, TLineValues* kept = nullptr)
{
    if (!CoverClears(structure, asked))
        return false;
    // A field-sized bar is solved once, on its one branch; the formulas are checked on
    // theirs first, without the rod's field-solved Q.
    if (!FieldSized(structure, asked) && !BuildsAt(structure, asked, asked.z))
        return false;
    TLineValues v = asked;
    CalculateResults(structure, v);
    if (!Built(structure, v))
        return false;
    if (kept)
        *kept = v;
    return true;
}

// What Calc keeps (CalculateTLine): an impedance inside the reach of the other fields
// that Accepts. The test a named limit typed back is held to.
bool Kept(TLineStructure structure, const TLineValues& v)
{
    const TLineReach reach = ReachOfTLine(structure, v);
    return reach.any && v.z >= reach.low && v.z <= reach.high && Accepts(structure, v);
}

double LengthToBase() { return DimBlock && DimBlock->LengthFactor != 0.0 ? 1.0 / DimBlock->LengthFactor : 1.0; }
double ImpedanceToBase() { return DimBlock ? DimBlock->ImpedanceFactor : 1.0; }

// A limit of a field as its message names it: `edge` (base units) in display units
// (shown x `toBase` is base, as the field reads it), rounded inward with the digits
// needed for the number typed back to be kept by `keeps`; no limit where none is.
template <typename Keeps>
TLineRefusal NamedLimit(TLineRefusal::Kind kind, double edge, Allowed side, double toBase, const Keeps& keeps)
{
    const auto keepsShown = [&](double shown) { return keeps(shown * toBase); };
    std::string shown = LimitText(edge / toBase, side, keepsShown, LimitFigures);
    double typedBack = 0.0;
    if (!ParseNumber(shown, typedBack) || !keepsShown(typedBack))
        return {kind, 0.0, {}};
    return {kind, edge, std::move(shown)};
}

// The edge of the values of a length field that `keeps` accepts, from the typed (refused)
// value towards smaller (`direction` -1) or larger (+1) ones within the field's range:
// found on a grid fixed in inches, then by bisection, so that every beyond-limit value
// names the same edge. 0: none within the range.
template <typename Keeps>
double LengthEdge(double typed, int direction, const Keeps& keeps)
{
    constexpr double GridStep = 2.0;  // an octave
    constexpr double Reach = 1e6;     // six decades from the typed value at most
    constexpr double Smallest = 1e-9; // inches: far below any metal or board
    constexpr int Bisections = 30;
    const double largest = FieldRanges::Length.high;
    const double far = direction < 0 ? std::max(typed / Reach, Smallest) : std::min(typed * Reach, largest);

    const double logStep = std::log(GridStep);
    const double place = std::log(typed) / logStep;
    int k = static_cast<int>(direction < 0 ? std::ceil(place) - 1 : std::floor(place) + 1);
    for (;; k += direction) {
        const bool last = direction < 0 ? std::exp(k * logStep) <= far : std::exp(k * logStep) >= far;
        const double grid = last ? far : std::exp(k * logStep);
        if (!keeps(grid)) {
            if (last)
                return 0.0;
            continue;
        }
        double good = grid;
        double bad = std::exp((k - direction) * logStep);
        if ((direction < 0 ? bad > typed : bad < typed) && keeps(bad))
            bad = typed; // not monotonic across the grid step: the typed value bounds it
        for (int i = 0; i < Bisections; ++i) {
            const double middle = std::sqrt(good * bad);
            (keeps(middle) ? good : bad) = middle;
        }
        return good;
    }
}

// The thickness, board or cover limit: the edge of the field's values at which `finds`
// holds with everything else as typed, named so that `keeps` holds for the number typed
// back (`finds` the cheaper test of the same edge); no limit when none is.
template <typename Finds, typename Keeps>
TLineRefusal NamedLength(TLineRefusal::Kind kind, const TLineValues& v, double TLineValues::*field, int direction,
                         const Finds& finds, const Keeps& keeps)
{
    TLineValues trial = v;
    const auto at = [&](double length, const auto& test) {
        trial.*field = length;
        return FieldRanges::Length.Contains(length) && test(trial);
    };
    const double edge = LengthEdge(v.*field, direction, [&](double length) { return at(length, finds); });
    if (!(edge > 0.0))
        return {kind, 0.0, {}};
    return NamedLimit(kind, edge, direction < 0 ? Allowed::AtMost : Allowed::AtLeast, LengthToBase(),
                      [&](double length) { return at(length, keeps); });
}

// The thickest bar that still reaches the typed impedance: the field's narrowest bar
// sets the highest impedance, which falls as the bar thickens. Where no bar the field
// sizes reaches it, the formula's thickest metal, which reaches further (its impedance
// limit follows when it is typed back). No limit: not even that builds.
TLineRefusal ThickestBarFor(TLineStructure structure, const TLineValues& v)
{
    using Kind = TLineRefusal::Kind;
    const double formula = FormulaThicknessRatio * v.b;
    TLineValues check = v;
    const double edge = ThickestBarReaching(v.z, v.b, v.er, formula * (1.0 + 1e-9), v.t);
    if (std::isfinite(edge)) {
        return NamedLimit(Kind::Thickness, edge, Allowed::AtMost, LengthToBase(), [&](double t) {
            check.t = t;
            return Kept(structure, check);
        });
    }
    return NamedLimit(Kind::Thickness, formula, Allowed::AtMost, LengthToBase(), [&](double t) {
        check.t = t;
        return !FieldSized(structure, check) && ReachesAny(structure, check);
    });
}

// A thickness, board or cover at which the line reaches an impedance again (the
// impedance's own limit follows when it is typed back, so that the chain ends in a line
// that builds). The same limit for every value beyond it.
TLineRefusal LengthRefusal(TLineStructure structure, const TLineValues& v)
{
    using Kind = TLineRefusal::Kind;
    const auto reaches = [structure](const TLineValues& trial) { return ReachesAny(structure, trial); };
    if (!CoverClears(structure, v)) {
        if (TLineRefusal cover = NamedLength(Kind::Cover, v, &TLineValues::hc, +1, reaches, reaches); !cover.shown.empty())
            return cover;
    }
    if (SectionOf(structure) != linecalc::Section::Round) {
        if (TLineRefusal t = NamedLength(Kind::Thickness, v, &TLineValues::t, -1, reaches, reaches); !t.shown.empty())
            return t;
    }
    if (structure == TLineStructure::Microstrip) {
        if (TLineRefusal b = NamedLength(Kind::Board, v, &TLineValues::b, -1, reaches, reaches); !b.shown.empty())
            return b;
    }
    return {};
}

// The impedance limit of the reach, named so that it builds.
TLineRefusal ImpedanceRefusal(TLineStructure structure, const TLineValues& v, const TLineReach& reach)
{
    using Kind = TLineRefusal::Kind;
    const bool below = v.z < reach.low;
    TLineValues check = v;
    return NamedLimit(below ? Kind::ImpedanceBelow : Kind::ImpedanceAbove, below ? reach.low : reach.high,
                      below ? Allowed::AtLeast : Allowed::AtMost, ImpedanceToBase(), [&](double z) {
                          check.z = z;
                          return FieldRanges::Impedance.Contains(z) && z >= reach.low && z <= reach.high &&
                                 Accepts(structure, check);
                      });
}

// Why the typed values are not kept, naming the field that is the cause and its limit.
TLineRefusal WhyRefused(TLineStructure structure, const TLineValues& v, const TLineReach& reach)
{
    using Kind = TLineRefusal::Kind;
    // A bar the field sizes that reaches no such impedance, or none at all: its thickness.
    if (FieldSized(structure, v) && (!reach.any || v.z > reach.high)) {
        if (TLineRefusal t = ThickestBarFor(structure, v); !t.shown.empty())
            return t;
    }
    if (!reach.any) {
        TLineRefusal cause = LengthRefusal(structure, v);
        if (!cause && !CoverClears(structure, v)) {
            const double board = v.b + v.t;
            cause = NamedLimit(Kind::Cover, board, Allowed::Above, LengthToBase(),
                               [board](double hc) { return hc > board; });
        }
        if (!cause)
            cause.kind = Kind::ImpedanceAbove;
        return cause;
    }
    const TLineRefusal impedance = ImpedanceRefusal(structure, v, reach);
    if (!impedance.shown.empty() || structure != TLineStructure::Microstrip)
        return impedance;
    // A reach broken into pieces (a board of many wavelengths) names no impedance that
    // builds: a lower board that builds this one.
    const auto builds = [structure](const TLineValues& trial) { return Accepts(structure, trial); };
    const auto kept = [structure](const TLineValues& trial) { return Kept(structure, trial); };
    const TLineRefusal board = NamedLength(Kind::Board, v, &TLineValues::b, -1, builds, kept);
    return !board.shown.empty() ? board : impedance;
}

} // namespace

TLineReach ReachOfTLine(TLineStructure structure, const TLineValues& v)
{
    TLineReach reach;
    if (!CoverClears(structure, v))
        return reach;
    if (FieldSized(structure, v)) {
        const BarFieldReach bar = BarReach(v.b, v.t, v.er);
        reach.any = bar.low < bar.high; // false for NaN: no section
        reach.low = reach.any ? bar.low : 0.0;
        reach.high = reach.any ? bar.high : 0.0;
        return reach;
    }
    const int first = FirstBuiltProbe(structure, v);
    if (first < 0)
        return reach;
    int last = first;
    while (last + 1 < Probes && BuildsAt(structure, v, Probe(last + 1)))
        ++last;
    reach.any = true;
    reach.low = first == 0 ? 0.0 : Edge(structure, v, Probe(first), Probe(first - 1));
    reach.high = last + 1 == Probes ? HighestOhms : Edge(structure, v, Probe(last), Probe(last + 1));
    return reach;
}

TLineRefusal CalculateTLine(TLineStructure structure, TLineValues& v)
{
    // Only the impedances of the line's one reach are built, so that the limit named is
    // one whatever impedance beyond it is typed.
    const TLineReach reach = ReachOfTLine(structure, v);
    if (reach.any && v.z >= reach.low && v.z <= reach.high && Accepts(structure, v, &v))
        return {};
    const TLineRefusal refusal = WhyRefused(structure, v, reach);
    // Nothing of a line that cannot be built is shown, only the range code.
    v.width = 0.0;
    v.q = 0.0;
    v.eeff = 0.0;
    v.length = 0.0;
    v.code = 1.0;
    return refusal;
}

void RunTLineCalculator(QWidget* owner)
{
    TTLineDes dialog(owner);
    CurrentUi().RunModal(dialog);
}

TTLineDes::TTLineDes(QWidget* owner) : HatchedDialog(owner), ui_(std::make_unique<::Ui::TTLineDes>())
{
    ui_->setupUi(this);
    group_ = new QButtonGroup(this);
    group_->addButton(ui_->SelectCoax, static_cast<int>(TLineStructure::Coax));
    group_->addButton(ui_->SelectRod, static_cast<int>(TLineStructure::RoundRod));
    group_->addButton(ui_->SelectBar, static_cast<int>(TLineStructure::Bar));
    group_->addButton(ui_->SelectStripline, static_cast<int>(TLineStructure::Stripline));
    group_->addButton(ui_->SelectMicrostrip, static_cast<int>(TLineStructure::Microstrip));
    connect(group_, &QButtonGroup::idClicked, this, &TTLineDes::StructureClick);
    for (QLineEdit* edit : {ui_->Edit1, ui_->Edit2, ui_->Edit3, ui_->Edit5, ui_->Edit6, ui_->Edit7}) {
        edit->installEventFilter(this);
    }
    connect(ui_->Calc, &QPushButton::clicked, this, &TTLineDes::CalcClick);
    connect(ui_->Close, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TTLineDes::CallHelpClick);

    ui_->SelectCoax->setChecked(true);
    ui_->Dimen->setText(linecalc::DimensionsCaption(*DimBlock));
    values_.b = TemBlock->groundPlaneSpacing;
    values_.er = TemBlock->dielectricConstant;
    values_.f = SpecBlock->CenterFrequency;
    values_.z = SpecBlock->InternalImpedance;
    values_.degrees = SpecBlock->ResonatorLengthDeg;
    values_.t = TemBlock->metalThickness;
    values_.hc = TemBlock->coverHeight;
    initialised_ = true;
    SetupData();
}

TTLineDes::~TTLineDes() = default;

TLineStructure TTLineDes::Selected() const
{
    if (ui_->SelectRod->isChecked()) {
        return TLineStructure::RoundRod;
    }
    if (ui_->SelectBar->isChecked()) {
        return TLineStructure::Bar;
    }
    if (ui_->SelectStripline->isChecked()) {
        return TLineStructure::Stripline;
    }
    if (ui_->SelectMicrostrip->isChecked()) {
        return TLineStructure::Microstrip;
    }
    return TLineStructure::Coax;
}

bool TTLineDes::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        UpdateData();
    }
    return QDialog::eventFilter(watched, event);
}

void TTLineDes::UpdateData()
{
    if (!initialised_) {
        return;
    }
    // Read quietly while the user moves between fields: a field not yet a number keeps
    // its text, and Calc names it.
    if (ReadTLineEdits(false)) {
        SetupData();
    }
}

void TTLineDes::StructureClick()
{
    if (!initialised_) {
        return;
    }
    // Another structure checks nothing: a field that does not read keeps its text, and
    // Calc names it.
    std::vector<std::pair<QLineEdit*, QString>> unread;
    for (QLineEdit* edit : ReadEachField()) {
        unread.emplace_back(edit, edit->text());
    }
    SetupData();
    for (const auto& [edit, text] : unread) {
        edit->setText(text);
    }
}

std::vector<QLineEdit*> TTLineDes::ReadEachField()
{
    std::vector<QLineEdit*> refused;
    const auto alone = [&](QLineEdit* edit, const auto& read) {
        FieldReader reader(false);
        read(reader);
        if (!reader.Ok()) {
            refused.push_back(edit);
        }
    };
    TLineValues& v = values_;
    alone(ui_->Edit1, [&](FieldReader& r) { linecalc::ReadLength(r, ui_->Edit1, ui_->Panel1, v.b); });
    alone(ui_->Edit2, [&](FieldReader& r) { linecalc::ReadPermittivity(r, ui_->Edit2, ui_->Panel2, v.er); });
    alone(ui_->Edit3, [&](FieldReader& r) { linecalc::ReadFrequency(r, ui_->Edit3, ui_->Panel3, v.f); });
    alone(ui_->Edit4, [&](FieldReader& r) { linecalc::ReadImpedance(r, ui_->Edit4, ui_->Panel4, v.z); });
    alone(ui_->Edit5, [&](FieldReader& r) { r.Number(ui_->Edit5, LabelName(ui_->Panel5), LineDegrees, v.degrees); });
    if (Selected() != TLineStructure::Coax) {
        alone(ui_->Edit6, [&](FieldReader& r) { linecalc::ReadRowLength(r, ui_->Edit6, ui_->Panel6, v.t); });
    }
    if (Selected() == TLineStructure::Microstrip) {
        alone(ui_->Edit7, [&](FieldReader& r) { linecalc::ReadRowLength(r, ui_->Edit7, ui_->Panel7, v.hc); });
    }
    linecalc::FillRowDefaults(SectionOf(Selected()), v.b, v.t, v.hc);
    return refused;
}

bool TTLineDes::ReadTLineEdits(bool report)
{
    TLineValues typed = values_;
    FieldReader read(report);
    linecalc::ReadLength(read, ui_->Edit1, ui_->Panel1, typed.b);
    linecalc::ReadPermittivity(read, ui_->Edit2, ui_->Panel2, typed.er);
    linecalc::ReadFrequency(read, ui_->Edit3, ui_->Panel3, typed.f);
    linecalc::ReadImpedance(read, ui_->Edit4, ui_->Panel4, typed.z);
    read.Number(ui_->Edit5, LabelName(ui_->Panel5), LineDegrees, typed.degrees);
    if (Selected() != TLineStructure::Coax) {
        linecalc::ReadRowLength(read, ui_->Edit6, ui_->Panel6, typed.t);
    }
    if (Selected() == TLineStructure::Microstrip) {
        linecalc::ReadRowLength(read, ui_->Edit7, ui_->Panel7, typed.hc);
    }
    if (!read.Ok()) {
        return false;
    }
    linecalc::FillRowDefaults(SectionOf(Selected()), typed.b, typed.t, typed.hc);
    values_ = typed;
    return true;
}

void TTLineDes::SetupData()
{
    ui_->Panel1->setText(" Ground Plane Spacing:");
    ui_->Panel6->setText(" **************");
    ui_->Panel7->setText(" **************");
    ui_->Edit6->setText("0.0");
    ui_->Edit7->setText("0.0");
    ui_->Edit6->setEnabled(false);
    ui_->Edit7->setEnabled(false);
    ui_->Panel8->setText(" Line Width:");
    ApplyStructureCaptions();
    ui_->Panel2->setText(" Dielectric K:");
    ui_->Panel3->setText(" Frequency:");
    ui_->Panel4->setText(" Impedance:");
    ui_->Panel5->setText(" Length (Degs):");
    ShowResults();
    ShowInputs();
    ShowTLineLimits();
}

void TTLineDes::ApplyStructureCaptions()
{
    switch (Selected()) {
    case TLineStructure::Coax:
        setWindowTitle("Coaxial Round Rod Transmission Line");
        ui_->Panel1->setText(" Line Outer Diameter:");
        ui_->Panel8->setText(" Line Diameter :");
        break;
    case TLineStructure::RoundRod:
        setWindowTitle("Round Rod Between 2 Planes");
        ui_->Panel8->setText(" Line Diameter :");
        break;
    case TLineStructure::Bar:
        setWindowTitle("Rectangular Bar Transmission Line");
        break;
    case TLineStructure::Stripline:
        setWindowTitle("Stripline Transmission Line");
        break;
    case TLineStructure::Microstrip:
        setWindowTitle("Covered Microstrip Transmission Line");
        ui_->Panel1->setText(" Substrate Height:");
        break;
    }
    linecalc::ShowThicknessRows(SectionOf(Selected()), values_.b, values_.t, values_.hc,
                                {ui_->Panel6, ui_->Edit6, ui_->Panel7, ui_->Edit7});
}

void TTLineDes::ShowResults()
{
    const double lengthFactor = DimBlock->LengthFactor;
    ui_->Edit8->setText(Fixed(values_.width * lengthFactor));
    ui_->Panel9->setText(" Length:");
    ui_->Edit9->setText(Fixed(values_.length * lengthFactor));
    ui_->Panel10->setText(" Er Eff:");
    ui_->Edit10->setText(Fixed(values_.eeff));
    ui_->Panel11->setText(" Unloaded Q:");
    ui_->Edit11->setText(Fixed(values_.q));
    ui_->Panel12->setText(" Error Code:");
    ui_->Edit12->setText(Fixed(values_.code));
}

void TTLineDes::ShowInputs()
{
    const DIMSET& dim = *DimBlock;
    using linecalc::InputText;
    ui_->Edit1->setText(InputText(values_.b * dim.LengthFactor, 1.0 / dim.LengthFactor));
    ui_->Edit2->setText(InputText(values_.er, 1.0));
    ui_->Edit3->setText(InputText(values_.f / dim.FrequencyFactor, dim.FrequencyFactor));
    ShowWholeNumber(*ui_->Edit3);
    ui_->Edit4->setText(InputText(values_.z / dim.ImpedanceFactor, dim.ImpedanceFactor));
    ui_->Edit5->setText(InputText(values_.degrees, 1.0));
}

void TTLineDes::ShowTLineLimits()
{
    const TLineReach reach = ReachOfTLine(Selected(), values_);
    const double zf = DimBlock->ImpedanceFactor;
    const QString zLine =
        reach.any ? QString::fromStdString(" " + LimitText(reach.low / zf, Allowed::AtLeast, LimitFigures) + " <  Z  < " +
                                           LimitText(reach.high / zf, Allowed::AtMost, LimitFigures))
                  : QString(" No Z reached");
    const auto texts = linecalc::LimitTexts(SectionOf(Selected()), values_.b, values_.er, values_.f, values_.width,
                                            *DimBlock, zLine);
    QLabel* rows[] = {ui_->Para1, ui_->Para2, ui_->Para3, ui_->Para4, ui_->Para5};
    for (size_t k = 0; k < texts.size(); ++k) {
        rows[k]->setText(texts[k]);
    }
}

void TTLineDes::CalcClick()
{
    if (!ReadTLineEdits(true)) {
        return;
    }
    const TLineRefusal refusal = CalculateTLine(Selected(), values_);
    SetupData();
    if (refusal) {
        using Kind = TLineRefusal::Kind;
        QLineEdit* field = refusal.kind == Kind::Thickness ? ui_->Edit6
                           : refusal.kind == Kind::Board   ? ui_->Edit1
                           : refusal.kind == Kind::Cover   ? ui_->Edit7
                                                           : ui_->Edit4;
        FieldReader(true).Refuse(field, RefusalText(refusal));
    }
}

std::string TTLineDes::RefusalText(const TLineRefusal& refusal) const
{
    using Kind = TLineRefusal::Kind;
    const DIMSET& dim = *DimBlock;
    const std::string length = " " + FieldText(dim.LengthUnit);
    const auto name = [](const QLabel* caption) { return LabelName(caption).toStdString(); };
    switch (refusal.kind) {
    case Kind::Thickness:
        return name(ui_->Panel6) + " must be at most " + refusal.shown + length +
               ", the thickest metal this line is built with";
    case Kind::Board:
        return name(ui_->Panel1) + " must be at most " + refusal.shown + length +
               ", the highest board this line is built on at this frequency";
    case Kind::Cover:
        return name(ui_->Panel7) + " must be at least " + refusal.shown + length +
               ", the lowest cover this line is built under";
    case Kind::None:
    case Kind::ImpedanceAbove:
    case Kind::ImpedanceBelow:
        break;
    }
    const std::string impedance = name(ui_->Panel4);
    if (refusal.shown.empty()) {
        return impedance + " is beyond what this line reaches";
    }
    const bool above = refusal.kind == Kind::ImpedanceAbove;
    return impedance + (above ? " must be at most " : " must be at least ") + refusal.shown + " " +
           FieldText(dim.ImpedanceUnit) + (above ? ", the highest this line reaches" : ", the lowest this line reaches");
}

void TTLineDes::CallHelpClick()
{
    OpenHelpPage("\\corv86i6.htm");
}

} // namespace corvane
