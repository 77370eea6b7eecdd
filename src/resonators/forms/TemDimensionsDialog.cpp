#include "resonators/forms/TemDimensionsDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "design/BlockSnapshot.h"
#include "design/PressClock.h"
#include "design/forms/EditNumbers.h"
#include "design/forms/FormFields.h"
#include "design/forms/Helpers.h"
#include "design/TextFormat.h"
#include "platform/Ui.h"
#include "reports/DimensionReport.h"
#include "reports/TextPage.h"
#include "resonators/LineModels.h"
#include "resonators/TemSpacing.h"
#include "resonators/UnloadedQEstimate.h"
#include "resonators/forms/LineCalculatorForm.h"
#include "synthesis/AskedResponse.h"
#include "synthesis/CoupledLineNetwork.h"
#include "synthesis/KeptBuildable.h"
#include "synthesis/forms/BuildableCalc.h"
#include "circuit/HairpinSections.h"
#include "ui_TemDimensionsDialog.h"

namespace corvane {

namespace {

constexpr double PiValue = 3.141592654;
constexpr double DeadBand = 0.002;
constexpr int ClearedSlots = 30;
constexpr int TemCavityType = 6;
constexpr int EdgeCoupledType = 9;
constexpr int HairPinType = 10;
// The internal impedance the window solves for; the limits box shows the same.
constexpr double LowestZa = 2.0;
constexpr double HighestZa = 150.0;

TEMDAT& Tem() { return *TemBlock; }
SPECDAT& Spec() { return *SpecBlock; }
double& Za() { return SpecBlock->InternalImpedance; }
double L() { return DimBlock->LengthFactor; }
double Zf() { return DimBlock->ImpedanceFactor; }

QString Text(const std::string& s) { return QString::fromStdString(s); }
QString Shown(double inches) { return Text(FormatText("%6.3f", inches * L())); }

bool SectionsDesign() { return Spec().DesignType == EdgeCoupledType || Spec().DesignType == HairPinType; }
bool OwnGeometryDesign() { return SectionsDesign() || Spec().DesignType == TemCavityType; }

constexpr double InchesPerSecond = 39.37007874015748 * 299792458.0;

double HalfWavelength(double er) { return 0.5 * InchesPerSecond / (std::sqrt(er) * Spec().CenterFrequency); }

// The resonators' physical length in a medium of effective constant eeff, inches.
double ResonatorLength(double eeff)
{
    return Spec().ResonatorLengthDeg / 360.0 * InchesPerSecond / (CircuitBlock->RefFrequency * std::sqrt(eeff));
}

// The dimension rows that hold a coupled section: every row of the edge-coupled
// design, the hair-pin's rows but its folds.
std::vector<int> CoupledSectionRows()
{
    if (Spec().DesignType == HairPinType)
        return HairpinSectionRows(*CircuitBlock);
    std::vector<int> rows;
    const int sections = std::clamp(CircuitBlock->BranchCount, 0, static_cast<int>(std::size(Tem().sectionLength)) - 1);
    for (int k = 1; k <= sections; ++k)
        rows.push_back(k);
    return rows;
}

// Coupled microstrip sections: each cut on its own modes (the solver left the constant
// of each); the one resonator length becomes their mean, so the total stays the sum of
// the sections.
void CutSectionsToLength(TEMDAT& tem)
{
    const std::vector<int> rows = CoupledSectionRows();
    for (int k : rows) {
        if (!(tem.sectionDielectric[k] > 0.0))
            return; // a section the solver did not size: all keep the one length
    }
    double sum = 0.0;
    for (int k : rows) {
        tem.sectionLength[k] = ResonatorLength(tem.sectionDielectric[k]);
        sum += tem.sectionLength[k];
    }
    if (!rows.empty())
        tem.resonatorLength = sum / static_cast<double>(rows.size());
}

// Round-rod law between ground planes b apart.
double RodDiameter(double z) { return Tem().groundPlaneSpacing / (0.25 * PiValue * std::pow(10.0, std::sqrt(Tem().dielectricConstant) * z / 138.0)); }
double RodImpedance(double w)
{
    return 138.0 * std::log10(4.0 * Tem().groundPlaneSpacing / (PiValue * w)) / std::sqrt(Tem().dielectricConstant);
}

// Width (or diameter) of a line of z ohms in the window's medium, from the planes,
// thickness and cover as they stand; the rod law where the medium's own has no answer.
double WidthForImpedance(double z, double t, double cover)
{
    const TEMDAT& tem = Tem();
    const double b = tem.groundPlaneSpacing;
    const double er = tem.dielectricConstant;
    double w = 0.0;
    int code = LineRange::Failed;
    switch (tem.medium) {
    case TemMedium::RectBar:
    case TemMedium::Stripline:
        if (t >= 0.0 && t < b)
            code = StriplineWidthFromZ(er, t, b, z, w);
        break;
    case TemMedium::Microstrip: {
        double eeff = 0.0;
        if (t >= 0.0 && cover > b)
            code = MicrostripWidthFromZ(er, t, b, cover, z, CircuitBlock->RefFrequency, w, eeff);
        break;
    }
    default: break;
    }
    return code < LineRange::Failed && std::isfinite(w) && w > 0.0 ? w : RodDiameter(z);
}

// Impedance of a line of width (or diameter) w in the window's medium; the rod law
// where the medium's own has no answer.
double ImpedanceForWidth(double w, double t, double cover)
{
    const TEMDAT& tem = Tem();
    const double b = tem.groundPlaneSpacing;
    const double er = tem.dielectricConstant;
    double z = std::numeric_limits<double>::quiet_NaN();
    switch (tem.medium) {
    case TemMedium::RectBar:
    case TemMedium::Stripline:
        if (t >= 0.0 && t < b && w > 0.0)
            z = StriplineImpedance(w, er, b, t);
        break;
    case TemMedium::Microstrip: {
        double eeff = 0.0;
        if (t >= 0.0 && cover > b && w > 0.0)
            z = MicrostripImpedance(w, er, b, t, cover, CircuitBlock->RefFrequency, eeff);
        break;
    }
    default: break;
    }
    return std::isfinite(z) && z > 0.0 ? z : RodImpedance(w);
}

// The name a row's caption gives its field, without the impedance it shows.
QString FieldName(const QLabel* caption)
{
    QString name = LabelName(caption);
    const qsizetype za = name.indexOf(QStringLiteral(", Za="));
    return za < 0 ? name : name.left(za);
}

// A refused field says what every out-of-range reading of this window says, then why.
std::string RefusalOf(const QString& name, const FieldRange& range, double toBase = 1.0)
{
    return std::string(ParametersOutOfRangeMessage) + "\n" + RangeMessage(name, range, toBase);
}

// A length edit in display units.
void ReadLength(FieldReader& read, QLineEdit* edit, const QLabel* caption, double& inches)
{
    const QString name = FieldName(caption);
    read.Number(edit, name, FieldRanges::Length, 1.0 / L(), inches, RefusalOf(name, FieldRanges::Length, 1.0 / L()));
}

} // namespace

TTEMDimens::TTEMDimens(QWidget* owner) : HatchedDialog(owner), ui_(std::make_unique<::Ui::TTEMDimens>())
{
    ui_->setupUi(this);
    savedTem_ = Tem();
    savedInternalZ_ = Za();
    savedQ_ = {AnaBlock->IndQ, AnaBlock->CapQ, AnaBlock->TLineQ, SpecBlock->Qc,
               SpecBlock->Qd, SpecBlock->UnloadedQ, SpecBlock->CoaxLength};
    TEMDAT& tem = Tem();
    tem.groundPlaneMax = HalfWavelength(tem.dielectricConstant);
    if (std::isfinite(tem.groundPlaneMax) &&
        (tem.groundPlaneSpacing == 0.0 || tem.groundPlaneSpacing > tem.groundPlaneMax)) {
        tem.groundPlaneSpacing = tem.groundPlaneMax;
    }
    ui_->Dimen->setText(Text(FormatText("Dimensions are expressed in %s's and %s's",
                                        FieldText(DimBlock->FrequencyUnit).c_str(),
                                        FieldText(DimBlock->LengthUnit).c_str())));
    ShowMediumDefaults();
    ShowDimensionLimits();
    ShowDimensionLabels();
    for (QLineEdit* edit : {ui_->GPST, ui_->BarDiaT, ui_->BarThkT, ui_->SpacWallT, ui_->DielKT}) {
        connect(edit, &QLineEdit::editingFinished, this, &TTEMDimens::UpdateData);
    }
    connect(ui_->EqualT, &QComboBox::activated, this, &TTEMDimens::UpdateData);
    connect(ui_->Calc, &QPushButton::clicked, this, &TTEMDimens::CalcClick);
    connect(ui_->Close, &QPushButton::clicked, this, &TTEMDimens::CloseClick);
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &TTEMDimens::reject);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TTEMDimens::CallHelpClick);
}

TTEMDimens::~TTEMDimens() = default;

void TTEMDimens::ShowMediumDefaults()
{
    TEMDAT& tem = Tem();
    double& b = tem.groundPlaneSpacing;
    switch (tem.medium) {
    case TemMedium::RoundRod:
        setWindowTitle("Round Rod Mechanical Dimension");
        tem.nominalWidth = RodDiameter(Za());
        tem.wallDistance = tem.nominalWidth;
        break;
    case TemMedium::RectBar:
        setWindowTitle("Rectangular Bar Mechanical Dimension");
        tem.metalThickness = 0.2 * b;
        tem.wallDistance = 0.5 * b;
        tem.nominalWidth = 0.5 * b;
        break;
    case TemMedium::Stripline:
        setWindowTitle("Stripline Mechanical Dimension");
        b = 0.062;
        tem.metalThickness = 0.0014;
        tem.coverHeight = 0.25;
        tem.wallDistance = 0.062;
        tem.nominalWidth = b / 3.0;
        break;
    case TemMedium::Microstrip:
        setWindowTitle("Microstrip Mechanical Dimension");
        tem.dielectricConstant = 2.1;
        b = 0.031;
        tem.metalThickness = 0.0014;
        tem.coverHeight = 0.2;
        tem.wallDistance = 0.2;
        tem.nominalWidth = b / 3.0;
        break;
    default: break;
    }
}

// The six limit lines of the medium, from the values as they stand.
std::array<std::string, 6> TTEMDimens::LimitLines() const
{
    const TEMDAT& tem = Tem();
    const double b = tem.groundPlaneSpacing;
    const double w = tem.nominalWidth;
    const std::string lengthUnit = FieldText(DimBlock->LengthUnit);
    const std::string zUnit = FieldText(DimBlock->ImpedanceUnit);
    const int medium = tem.medium;
    std::array<std::string, 6> line{};
    // The range the refusal below and the calculators hold to.
    const linecalc::ThicknessRange bar = linecalc::ThicknessRangeOf(linecalc::Section::Bar, b);
    const linecalc::ThicknessRange strip = linecalc::ThicknessRangeOf(linecalc::Section::Stripline, b);
    const char* spacing = medium == TemMedium::Microstrip ? "Board Height < %6.3f %s" : "Ground Plane Spacing < %6.3f %s";
    line[0] = FormatText(spacing, tem.groundPlaneMax * L(), lengthUnit.c_str());
    line[1] = FormatText("Impedance: %6.3f%s< Z < %6.3f%s", LowestZa / Zf(), zUnit.c_str(), HighestZa / Zf(),
                         zUnit.c_str());
    switch (medium) {
    case TemMedium::RoundRod:
        line[2] = FormatText("Diameter: %6.3f < Dia. < %6.3f", 0.04 * b * L(), 0.9 * b * L());
        line[3] = FormatText("Distance to wall > %6.3f", (b - w) * L() * 0.25);
        line[4] = line[5] = " ";
        break;
    case TemMedium::RectBar:
        line[2] = FormatText("Bar Width: %6.3f < Width < %6.3f", 0.1 * b * L(), 2.0 * b * L());
        line[3] = FormatText("Bar Thickness: %6.3f < Thickness < %6.3f", bar.low * L(), bar.high * L());
        line[4] = FormatText("Distance to wall > %6.3f", 0.5 * w * L());
        line[5] = " ";
        break;
    case TemMedium::Stripline:
        line[2] = FormatText("Bar Width: %6.3f < Width < %6.3f", 0.1 * b * L(), 2.0 * b * L());
        line[3] = FormatText("Bar Thickness: %6.3f < Metal Thickness < %6.3f", strip.low * L(), strip.high * L());
        line[4] = FormatText("Distance to wall > %6.3f", 0.5 * w * L());
        line[5] = " ";
        break;
    default:
        line[2] = FormatText("Strip Width: %6.3f < Width < %6.3f", tem.metalThickness * L(), 10.0 * b * L());
        line[3] = FormatText("Bar Thickness: %6.3f < Metal Thickness < %6.3f", strip.low * L(), strip.high * L());
        line[4] = FormatText("Cover Height > %-6.3f", b * L());
        line[5] = FormatText("Distance to wall > %6.3f", 0.5 * w * L());
        break;
    }
    return line;
}

void TTEMDimens::ShowDimensionLimits()
{
    TEMDAT& tem = Tem();
    tem.groundPlaneMax = HalfWavelength(tem.dielectricConstant);
    if (tem.medium < TemMedium::RoundRod || tem.medium > TemMedium::Microstrip) {
        return;
    }
    const std::array<std::string, 6> line = LimitLines();
    QLabel* labels[] = {ui_->Limit1, ui_->Limit2, ui_->Limit3, ui_->Limit4, ui_->Limit5, ui_->Limit6};
    for (size_t k = 0; k < line.size(); ++k) {
        labels[k]->setText(Text(line[k]));
    }
}

void TTEMDimens::ShowDimensionLabels()
{
    const TEMDAT& tem = Tem();
    const int medium = tem.medium;
    if (medium < TemMedium::RoundRod || medium > TemMedium::Microstrip) {
        return;
    }
    const double zShown = Za() / Zf();
    const bool micro = medium == TemMedium::Microstrip;
    ui_->GPSL->setText(micro ? "Board Height:" : "Ground Plane Spacing:");
    ui_->GPST->setText(Shown(tem.groundPlaneSpacing));
    const char* width = medium == TemMedium::RoundRod  ? "Rod Diameter, Za= %6.3f:"
                        : medium == TemMedium::RectBar ? "Rod Width, Za= %6.3f:"
                                                       : "Strip Width, Za= %6.3f:";
    ui_->BarDiaL->setText(Text(FormatText(width, zShown)));
    ui_->BarDiaT->setText(Shown(tem.nominalWidth));
    if (medium != TemMedium::RoundRod) {
        ui_->BarThkL->setText(medium == TemMedium::RectBar ? Text(FormatText("Rod Thickness, Za= %6.3f:", zShown))
                                                           : QString("Metal Thickness:"));
        ui_->BarThkT->setText(Shown(tem.metalThickness));
    }
    ui_->SpacWallL->setText(micro ? "Cover Height:" : "Spacing, end rod to wall:");
    ui_->SpacWallT->setText(Shown(micro ? tem.coverHeight : tem.wallDistance));
    ui_->EqualT->setCurrentIndex(tem.equalRods != 0 ? 0 : 1);
    ui_->DielKT->setText(Text(FormatText("%6.3f", tem.dielectricConstant)));
}

int TTEMDimens::CheckDimensionRanges()
{
    TEMDAT& tem = Tem();
    const double b = tem.groundPlaneSpacing;
    double& w = tem.nominalWidth;
    const double t = tem.metalThickness;
    const bool wallChecked = !SectionsDesign();
    const bool given = w != -1.0; // a width of -1 is exempt from the lower bounds
    const std::array<std::string, 6> line = LimitLines();
    const std::string noSpacing = tem.medium == TemMedium::Microstrip ? "Board Height > 0" : "Ground Plane Spacing > 0";
    // The first parameter out of range, named by its limit line.
    std::string reason;
    const auto check = [&reason](bool out, const std::string& why) {
        if (out && reason.empty()) {
            reason = why;
        }
    };
    check(!(Za() >= LowestZa && Za() <= HighestZa), // also refuses an impedance that is no number
          FormatText("Za = %.3f %s: %s", Za() / Zf(), FieldText(DimBlock->ImpedanceUnit).c_str(), line[1].c_str()));
    switch (tem.medium) {
    case TemMedium::RoundRod:
        check(!(b > 0.0), noSpacing);
        check(b > tem.groundPlaneMax, line[0]);
        if (reason.empty() && (w > 0.9 * b || w < 0.04 * b)) {
            w = RodDiameter(Za());
            ui_->BarDiaT->setText(Shown(w));
        }
        if (wallChecked && tem.wallDistance < (b - w) * 0.25) {
            tem.wallDistance = b;
        }
        break;
    case TemMedium::RectBar:
    case TemMedium::Stripline: {
        const bool bar = tem.medium == TemMedium::RectBar;
        // No strip without a spacing, a thickness and a width.
        check(!(b > 0.0), noSpacing);
        const linecalc::Section section = bar ? linecalc::Section::Bar : linecalc::Section::Stripline;
        check(!linecalc::ThicknessRangeOf(section, b).Holds(t), line[3]);
        check((given && !(w > 0.0)) || (given && w < 0.1 * b) || w > 2.0 * b, line[2]);
        check(given && w < t, line[2] + FormatText(", above the thickness %6.3f", t * L()));
        check(wallChecked && tem.wallDistance < 0.5 * w, line[4]);
        break;
    }
    case TemMedium::Microstrip:
        check(!(b > 0.0), noSpacing);
        check(!linecalc::ThicknessRangeOf(linecalc::Section::Microstrip, b).Holds(t), line[3]);
        check((given && !(w > 0.0)) || (given && w < 0.1 * b) || (given && w < 2.0 * t), line[2]);
        check(tem.coverHeight < b, line[4]);
        check(wallChecked && tem.wallDistance < w, FormatText("Distance to wall > %6.3f", w * L()));
        break;
    default: reason.clear(); break;
    }
    if (!reason.empty()) {
        ShowSystemMessage(std::string(ParametersOutOfRangeMessage) + "\n" + reason);
        return 1;
    }
    return 0;
}

int TTEMDimens::ReadDimensionEdits(bool report)
{
    TEMDAT& tem = Tem();
    const double fref = CircuitBlock->RefFrequency;
    if (!(Spec().CenterFrequency > 0.0) || !(fref > 0.0)) {
        ShowSystemMessage(NoFrequencyMessage);
        return 1;
    }
    // Every field is read before anything is stored: a refused one leaves the design.
    const bool withThickness = tem.medium == TemMedium::RectBar || tem.medium == TemMedium::Stripline ||
                               tem.medium == TemMedium::Microstrip;
    double newB = tem.groundPlaneSpacing;
    double newW = tem.nominalWidth;
    double newT = tem.metalThickness;
    double newWall = tem.wallDistance;
    double newEr = tem.dielectricConstant;
    FieldReader read(report);
    ReadLength(read, ui_->GPST, ui_->GPSL, newB);
    ReadLength(read, ui_->BarDiaT, ui_->BarDiaL, newW);
    if (withThickness)
        ReadLength(read, ui_->BarThkT, ui_->BarThkL, newT);
    ReadLength(read, ui_->SpacWallT, ui_->SpacWallL, newWall);
    const QString erName = FieldName(ui_->DielKL);
    read.Number(ui_->DielKT, erName, FieldRanges::Permittivity, newEr, RefusalOf(erName, FieldRanges::Permittivity));
    if (!read.Ok())
        return 1;
    // A reading refused further on puts back all it stored.
    const TEMDAT opened = tem;
    const double zaBefore = Za();
    const auto refuse = [&](const std::string& why) {
        tem = opened;
        Za() = zaBefore;
        if (!why.empty())
            ShowSystemMessage(why);
        return 1;
    };
    tem.equalRods = ui_->EqualT->currentText() == "Yes" ? 1 : 0;
    double& b = tem.groundPlaneSpacing;
    double& w = tem.nominalWidth;
    double& er = tem.dielectricConstant;
    if (std::fabs(b - newB) > DeadBand) {
        // New planes keep the impedance: the width follows in the medium's own law.
        b = newB;
        w = WidthForImpedance(Za(), withThickness ? newT : tem.metalThickness, newWall);
    } else if (std::fabs(w - newW) > DeadBand) {
        w = newW;
        Za() = ImpedanceForWidth(w, withThickness ? newT : tem.metalThickness, newWall);
    } else if (std::fabs(er - newEr) > DeadBand) {
        const double ratio = w / b;
        er = newEr;
        tem.groundPlaneMax = HalfWavelength(er);
        if (b == 0.0 || b > tem.groundPlaneMax) {
            b = tem.groundPlaneMax;
            w = b * ratio;
        }
        Za() = ImpedanceForWidth(w, withThickness ? newT : tem.metalThickness, newWall);
    }
    if (!std::isfinite(Za())) {
        // A width wider than the planes has no rod impedance.
        return refuse(std::string(ParametersOutOfRangeMessage) + "\n" + LimitLines()[2]);
    }
    tem.wallDistance = newWall;
    tem.coverHeight = tem.wallDistance;
    if (withThickness)
        tem.metalThickness = newT;
    if (CheckDimensionRanges() != 0)
        return refuse({});
    const double keptZa = Za();
    switch (tem.medium) {
    case TemMedium::RoundRod:
        Za() = RodImpedance(w);
        tem.effectiveDielectric = er;
        if (tem.wallDistance > 2.0 * b) {
            tem.wallDistance = 2.0 * b;
        }
        break;
    case TemMedium::RectBar:
    case TemMedium::Stripline:
        tem.effectiveDielectric = er;
        Za() = StriplineImpedance(w, er, b, tem.metalThickness);
        break;
    case TemMedium::Microstrip:
        Za() = MicrostripImpedance(w, er, b, tem.metalThickness, tem.coverHeight, fref, tem.effectiveDielectric);
        break;
    default: break;
    }
    if (!std::isfinite(Za())) {
        // The line model gave no impedance for these dimensions.
        Za() = keptZa;
        return refuse(std::string(ParametersOutOfRangeMessage) + "\n" + LimitLines()[2]);
    }
    tem.resonatorLength = ResonatorLength(tem.effectiveDielectric);
    return 0;
}

void TTEMDimens::UpdateData()
{
    // Leaving a field that is not yet a number keeps its text quietly; Calc names it.
    if (ReadDimensionEdits(false) == 0) {
        ShowDimensionLimits();
        ShowDimensionLabels();
    }
}

// The cross-section of the design from TemBlock's dimensions, slots cleared first;
// a rod array leaves its final capacitances in S and M. 0 when solved.
int TTEMDimens::RunSolver(RodCaps& S, RodCaps& M)
{
    TEMDAT& tem = Tem();
    for (int i = 0; i < ClearedSlots; ++i) {
        tem.width[i] = 0.0;
        tem.gap[i] = 0.0;
        tem.errorCode[i] = 0;
    }
    std::fill(std::begin(tem.sectionDielectric), std::end(tem.sectionDielectric), 0.0);
    std::fill(std::begin(tem.sectionLength), std::end(tem.sectionLength), 0.0);
    switch (Spec().DesignType) {
    case EdgeCoupledType: return EdgeCoupledSpacingSolve();
    case HairPinType: return HairpinSpacingSolve();
    case TemCavityType: return TemCavityRods();
    default: return TemSpacingSolve(S, M);
    }
}

void TTEMDimens::CalcClick()
{
    BusyCursor hourglass;
    // A refused reading stops here: nothing would be solved from what the user sees.
    if (ReadDimensionEdits() != 0) {
        return;
    }
    ShowDimensionLimits();
    ShowDimensionLabels();
    TEMDAT& tem = Tem();
    const PressClock press;
    solved_ = RunSolver(selfCaps_, mutualCaps_) == 0;
    if (solved_ && tem.medium == TemMedium::Microstrip) {
        // Coupled microstrip: the length follows the solved lines' own even and odd modes.
        tem.resonatorLength = ResonatorLength(tem.effectiveDielectric);
        if (SectionsDesign())
            CutSectionsToLength(tem);
    }
    // Q's of a geometry that was not solved would be meaningless.
    if (solved_)
        EstimateUnloadedQ(MaterialQuestion::DoNotAsk);
    calculated_ = true;
    const auto page = NewTextPage();
    DimensionReport(*page);
    ui_->Memo1->clear();
    for (int line = 0; line <= page->LastLine && line < TextPageLines; ++line) {
        ui_->Memo1->appendPlainText(QString::fromLatin1(page->Line[line]));
    }
}

void TTEMDimens::ApplyResult()
{
    if (OwnGeometryDesign()) {
        Tem().spacingsApplied = 1;
        return;
    }
    const auto opened = std::make_shared<const BlockSnapshot>();
    if (ApplySolvedCapacitances(selfCaps_, mutualCaps_) != 0)
        return;
    BuildCoupledLineNetwork();
    if (!RebuiltPartsBuild(opened)) {
        opened->Restore(); // the spacings stay unapplied and the window open
        return;
    }
    TellWhatTheRodsMiss();
}

// The rebuilt circuit's parts under the one buildable-part rule. The solved rods carry
// the design's own impedances whatever the dimensions are, but equal rods move every
// rod's impedance to the one width, and the loading and taps with them: a part beyond
// the rule is refused at Equal Rods where unequal rods build it, else named, the design
// being what moves it. `opened`: the blocks before this Close applied anything.
bool TTEMDimens::RebuiltPartsBuild(std::shared_ptr<const BlockSnapshot> opened)
{
    const std::optional<UnbuildablePart> part = LeaveOutIdleParts(*SpecBlock);
    if (!part)
        return true;
    const std::string what = UnbuildablePartText(*part);
    const auto unequalRods = [this] {
        Tem().equalRods = 0;
        RodCaps S{}, M{};
        if (RunSolver(S, M) != 0 || ApplySolvedCapacitances(S, M) != 0)
            return false;
        BuildCoupledLineNetwork();
        return true;
    };
    const bool equal = Tem().equalRods != 0;
    const bool unequalBuild = equal && QuietTrial(unequalRods, {}, std::move(opened))();
    // A trial the press's time cut short tells nothing of the construction.
    const bool untried = equal && !unequalBuild && !PressTimeLeft();
    if (unequalBuild || untried) {
        const std::string field = LabelName(ui_->EqualL).toStdString() +
                                  (untried ? " No may build it (its trial did not end within the time a Close has)"
                                           : " must be No");
        ShowSystemMessage(FormatText(UnbuildablePartMessage, what.c_str(), field.c_str()));
        ui_->EqualT->setFocus();
        if (ui_->EqualT->lineEdit() != nullptr)
            ui_->EqualT->lineEdit()->selectAll();
        return false;
    }
    ShowSystemMessage(FormatText(UnbuildableByConstructionMessage, what.c_str()));
    return false;
}

// The rebuilt circuit is the dimensioned one: judged against the asked response as the
// constructions judge theirs, and the user told what it misses beyond the limits.
void TTEMDimens::TellWhatTheRodsMiss()
{
    const ResponseMiss miss = MeasureResponseMiss(AskedResponseOf(*SpecBlock, false));
    if (!miss.Measured()) {
        ShowSystemMessage(DimensionedUnmeasuredMessage);
        return;
    }
    if (Misfit(miss) > 1.0)
        ShowSystemMessage(FormatText(DimensionedMissMessage, MissDescription(miss).c_str()));
}

void TTEMDimens::CloseClick()
{
    if (!(calculated_ && solved_)) {
        reject();
        return;
    }
    const PressClock press;
    ApplyResult();
    if (Tem().spacingsApplied != 1) {
        return; // the apply step refused after its message; the window stays open
    }
    accept();
}

void TTEMDimens::RestoreOpening()
{
    Tem() = savedTem_;
    Za() = savedInternalZ_;
    AnaBlock->IndQ = savedQ_.indQ;
    AnaBlock->CapQ = savedQ_.capQ;
    AnaBlock->TLineQ = savedQ_.tLineQ;
    SpecBlock->Qc = savedQ_.qc;
    SpecBlock->Qd = savedQ_.qd;
    SpecBlock->UnloadedQ = savedQ_.unloadedQ;
    SpecBlock->CoaxLength = savedQ_.coaxLength;
}

void TTEMDimens::reject()
{
    RestoreOpening();
    QDialog::reject();
}

void TTEMDimens::CallHelpClick() { OpenHelpPage("\\corv5bcd.htm"); }

bool RunTemDimensions(int32_t medium)
{
    if (TemBlock->spacingsApplied == 1) {
        ShowSystemMessage(SpacingsAlreadyMessage);
        return false;
    }
    TemBlock->medium = medium;
    TTEMDimens dialog;
    CurrentUi().RunModal(dialog);
    return true;
}

} // namespace corvane
