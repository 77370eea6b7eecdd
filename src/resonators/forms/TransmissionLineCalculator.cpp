#include "resonators/forms/TransmissionLineCalculator.h"

#include <QButtonGroup>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "design/Blocks.h"
#include "design/forms/EditNumbers.h"
#include "design/forms/FormFields.h"
#include "design/forms/Helpers.h"
#include "platform/Ui.h"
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

// A frequency in the smaller units runs to more digits than the field's width holds:
// the field widens to its number and shows it from the first digit.
void ShowWholeNumber(QLineEdit& field)
{
    constexpr int SideMargins = 4; // the edit keeps 2 pixels each side of its text
    const QMargins margins = field.textMargins();
    const QSize text(field.fontMetrics().horizontalAdvance(field.text()) + SideMargins + margins.left() + margins.right(),
                     field.fontMetrics().height());
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.lineWidth = field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field);
    const QSize size = field.style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, &field);
    field.setMinimumWidth(std::max(field.minimumWidth(), size.width()));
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
void CalculateRound(TLineValues& v, double geometry, bool coax)
{
    v.width = v.b / (geometry * std::pow(10.0, v.z * std::sqrt(v.er) / 138.0));
    v.q = 1800.0 * v.b * std::sqrt(v.f * 1e-9);
    v.eeff = v.er;
    v.code = v.width > v.b ? 1.0 : 0.0;
    if (v.width < v.b) {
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

void CalculateStrip(TLineValues& v)
{
    v.eeff = v.er;
    double w = 0.0;
    const int code = StriplineWidthFromZ(v.er, v.t, v.b, v.z, w);
    if (v.t >= v.b) {
        // Refused geometry: no width and no Q to show, only the code.
        v.width = 0.0;
        v.q = 0.0;
    } else {
        v.width = w;
        v.q = StriplineLoss(w, v.er, v.b, v.t, v.z, v.f);
    }
    v.code = code;
}

void CalculateMicrostrip(TLineValues& v)
{
    double w = 0.0;
    double eeff = 0.0;
    const int code = MicrostripWidthFromZ(v.er, v.t, v.b, v.hc, v.z, v.f, w, eeff);
    v.width = w;
    v.eeff = eeff;
    v.q = MicrostripLoss(w, v.b, v.t, v.z, eeff, v.f);
    v.code = code;
}

} // namespace

void CalculateTLine(TLineStructure structure, TLineValues& v)
{
    switch (structure) {
    case TLineStructure::Coax:
        CalculateRound(v, 1.0, true);
        break;
    case TLineStructure::RoundRod:
        CalculateRound(v, Pi / 4.0, false);
        break;
    case TLineStructure::Bar:
    case TLineStructure::Stripline:
        CalculateStrip(v);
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
    if (!ReadTLineEdits(true)) {
        ShowStructure(shown_);
        return;
    }
    SetupData();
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

void TTLineDes::ShowStructure(TLineStructure structure)
{
    group_->button(static_cast<int>(structure))->setChecked(true);
}

void TTLineDes::SetupData()
{
    shown_ = Selected();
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
    ui_->Edit1->setText(Fixed(values_.b * dim.LengthFactor));
    ui_->Edit2->setText(Fixed(values_.er));
    ui_->Edit3->setText(Fixed(values_.f / dim.FrequencyFactor));
    ShowWholeNumber(*ui_->Edit3);
    ui_->Edit4->setText(Fixed(values_.z / dim.ImpedanceFactor));
    ui_->Edit5->setText(Fixed(values_.degrees));
}

void TTLineDes::ShowTLineLimits()
{
    const auto texts = linecalc::LimitTexts(SectionOf(Selected()), values_.b, values_.er, values_.f, values_.width,
                                            *DimBlock);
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
    CalculateTLine(Selected(), values_);
    SetupData();
}

void TTLineDes::CallHelpClick()
{
    OpenHelpPage("\\corv86i6.htm");
}

} // namespace corvane
