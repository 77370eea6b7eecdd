#include "resonators/forms/TubeDimensionsDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cmath>

#include "design/Blocks.h"
#include "design/forms/EditNumbers.h"
#include "design/forms/Helpers.h"
#include "design/TextFormat.h"
#include "platform/Ui.h"
#include "reports/DimensionReport.h"
#include "reports/TextPage.h"
#include "design/TemBlock.h"
#include "synthesis/TubularDesign.h"
#include "ui_TubeDimensionsDialog.h"

namespace corvane {

namespace {

constexpr int CoaxialLowpass = 21;
constexpr const char* Stars = "**************";

double& Dim(int k) { return SpecBlock->TubularDim[k]; }

QString Text(const std::string& s) { return QString::fromStdString(s); }

QString Length(double inches) { return Text(FormatText("%6.3f", inches * DimBlock->LengthFactor)); }

// A length typed in display units; text without a number keeps the field.
void ReadLength(const QLineEdit* edit, double& inches)
{
    double shown = 0.0;
    if (ReadEditNumber(*edit, shown)) {
        inches = shown / DimBlock->LengthFactor;
    }
}

void RecomputeSlugImpedance()
{
    SpecBlock->LoZ = CoaxImpedance(Dim(TubeDim::InnerDiameter), Dim(TubeDim::SlugDiameter), Dim(TubeDim::SleeveEr));
}

} // namespace

TTubeDimens::TTubeDimens(QWidget* owner) : HatchedDialog(owner), ui_(std::make_unique<::Ui::TTubeDimens>())
{
    ui_->setupUi(this);
    // The spacing listing would show dimensions this dialog is about to replace.
    if (QWidget* listing = TemSpacingListing) {
        TemSpacingListing = nullptr;
        auto* frame = qobject_cast<QMdiSubWindow*>(listing->parentWidget());
        frame != nullptr ? frame->close() : listing->close();
    }
    SPECDAT& spec = *SpecBlock;
    ui_->RL->setCurrentIndex(spec.RealisationLetter == 'R' ? 1 : 0);
    if (Dim(TubeDim::SleeveEr) == 0.0) {
        Dim(TubeDim::SleeveEr) = 2.1;
    }
    halfWave_ = 3e10 / (2.0 * std::sqrt(Dim(TubeDim::SleeveEr)) * spec.CenterFrequency * 2.54);
    // Proposals only where the design holds no frame of its own yet.
    if (!(Dim(TubeDim::InnerDiameter) > 0.0 && Dim(TubeDim::SlugDiameter) > 0.0)) {
        Dim(TubeDim::InnerDiameter) = 0.5 * halfWave_;
        Dim(TubeDim::SlugDiameter) = 0.99 * Dim(TubeDim::InnerDiameter);
    }
    if (!(Dim(TubeDim::SlugLength) > 0.0)) {
        Dim(TubeDim::SlugLength) = 0.01 * halfWave_;
    }
    spec.InternalImpedance = 0.1 * spec.SystemImpedance;
    RecomputeSlugImpedance();
    ui_->Dimen->setText(Text(FormatText("Dimensions are expressed in %s's and %s's",
                                        FieldText(DimBlock->FrequencyUnit).c_str(),
                                        FieldText(DimBlock->LengthUnit).c_str())));
    ShowTubeLimits();
    ShowTubeFields();
    for (QLineEdit* edit : {ui_->IDT, ui_->DielKT, ui_->SDT, ui_->SLT, ui_->EFT}) {
        connect(edit, &QLineEdit::editingFinished, this, &TTubeDimens::UpdateData);
    }
    connect(ui_->RL, &QComboBox::currentIndexChanged, this, &TTubeDimens::UpdateData);
    connect(ui_->Calc, &QPushButton::clicked, this, &TTubeDimens::CalcClick);
    connect(ui_->Close, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TTubeDimens::CallHelpClick);
}

TTubeDimens::~TTubeDimens() = default;

bool TTubeDimens::RodMode() const { return ui_->RL->currentIndex() == 1; }

void TTubeDimens::ShowTubeLimits()
{
    halfWave_ = 3e10 / (2.0 * std::sqrt(Dim(TubeDim::SleeveEr)) * SpecBlock->CenterFrequency * 2.54);
    const double lf = DimBlock->LengthFactor;
    const std::string unit = FieldText(DimBlock->LengthUnit);
    ui_->Limit1->setText(Text(FormatText("Inner Diamter < %6.3f %s", halfWave_ * lf, unit.c_str())));
    ui_->Limit2->setText(
        Text(FormatText("Slug Diameter < %6.3f %s", (Dim(TubeDim::InnerDiameter) - 0.004) * lf, unit.c_str())));
    ui_->Limit3->setText(Text(FormatText("Coil Diameter < %6.3f %s", Dim(TubeDim::InnerDiameter) / 2.0 * lf, unit.c_str())));
}

void TTubeDimens::ShowTubeFields()
{
    SPECDAT& spec = *SpecBlock;
    RecomputeSlugImpedance();
    const double lf = DimBlock->LengthFactor;
    const std::string unit = FieldText(DimBlock->LengthUnit);
    ui_->IDL->setText(Text(FormatText("Inner Diameter (< %-6.3f %s):", halfWave_ * lf, unit.c_str())));
    ui_->IDT->setText(Length(Dim(TubeDim::InnerDiameter)));
    ui_->DielKT->setText(Text(FormatText("%6.3f", Dim(TubeDim::SleeveEr))));
    ui_->SDL->setText(Text(FormatText("Slug Diameter, Za= %6.3f:", spec.LoZ / DimBlock->ImpedanceFactor)));
    ui_->SDT->setText(Length(Dim(TubeDim::SlugDiameter)));
    ui_->SLL->setText("Slug Length:");
    if (spec.DesignType == CoaxialLowpass) {
        Dim(TubeDim::SlugLength) = 0.0;
        ui_->SLT->setText("N/A");
    } else {
        ui_->SLT->setText(Length(Dim(TubeDim::SlugLength)));
    }
    const double sl = Dim(TubeDim::SlugLength);
    const double sd = Dim(TubeDim::SlugDiameter);
    if (!RodMode()) {
        ui_->EFL->setText("End Coilform Length:");
        if (Dim(TubeDim::EndForm) <= sl) {
            Dim(TubeDim::EndForm) = 4.0 * sl;
        }
        ui_->EFT->setText(Length(Dim(TubeDim::EndForm)));
        ui_->CFL->setText("Center Coilform Length:");
        if (Dim(TubeDim::CentreForm) <= sl) {
            Dim(TubeDim::CentreForm) = 4.0 * sl;
        }
        ui_->CFT->setText(Length(Dim(TubeDim::CentreForm)));
        ui_->FDL->setText("Coilform Diameter:");
        if (Dim(TubeDim::FormDiameter) <= 0.1 * sd || Dim(TubeDim::FormDiameter) >= sd) {
            Dim(TubeDim::FormDiameter) = sd / 3.0;
        }
        ui_->FDT->setText(Length(Dim(TubeDim::FormDiameter)));
        ui_->AWGL->setText("Wire Gauge (AWG):");
        double& gauge = Dim(TubeDim::GaugeOrRod);
        if (gauge > 75.0 || gauge < 0.9 || std::isnan(gauge)) {
            gauge = 32.0;
        }
        ui_->AWGT->setText(Text(FormatText("%6.3f", gauge)));
        return;
    }
    double& rod = Dim(TubeDim::GaugeOrRod);
    // 0 asks every rod; a diameter from 0.002 SD to SD / 3 stays.
    if (std::isnan(rod) || rod > sd / 3.0 || (rod > 0.0 && rod < 0.002 * sd) || rod < 0.0) {
        rod = 0.1 * sd;
    }
    ui_->EFL->setText("Rod Dia (0=Stagger):");
    ui_->EFT->setText(Length(rod));
    for (QLabel* label : {ui_->CFL, ui_->FDL, ui_->AWGL}) {
        label->setText(Stars);
        label->setEnabled(false);
    }
    for (QLineEdit* edit : {ui_->CFT, ui_->FDT, ui_->AWGT}) {
        edit->setText("0.0");
        edit->setEnabled(false);
    }
}

void TTubeDimens::ReadTubeEdits()
{
    SPECDAT& spec = *SpecBlock;
    ReadLength(ui_->IDT, Dim(TubeDim::InnerDiameter));
    ReadEditNumber(*ui_->DielKT, Dim(TubeDim::SleeveEr));
    ReadLength(ui_->SDT, Dim(TubeDim::SlugDiameter));
    RecomputeSlugImpedance();
    if (spec.DesignType != CoaxialLowpass) {
        ReadLength(ui_->SLT, Dim(TubeDim::SlugLength));
    }
    if (!RodMode()) {
        spec.RealisationLetter = 'I';
        ReadLength(ui_->EFT, Dim(TubeDim::EndForm));
        ReadLength(ui_->CFT, Dim(TubeDim::CentreForm));
        ReadLength(ui_->FDT, Dim(TubeDim::FormDiameter));
        ReadEditNumber(*ui_->AWGT, Dim(TubeDim::GaugeOrRod));
        return;
    }
    spec.RealisationLetter = 'R';
    ReadLength(ui_->EFT, Dim(TubeDim::GaugeOrRod));
    const double rod = Dim(TubeDim::GaugeOrRod);
    spec.HiZ = rod == 0.0 ? 0.0 : 138.0 * std::log10(Dim(TubeDim::InnerDiameter) / rod);
}

void TTubeDimens::UpdateData()
{
    if (!RodMode() && !ui_->CFL->isEnabled()) {
        for (QWidget* w : std::initializer_list<QWidget*>{ui_->CFL, ui_->CFT, ui_->FDL, ui_->FDT, ui_->AWGL, ui_->AWGT}) {
            w->setEnabled(true);
        }
    }
    ReadTubeEdits();
    ShowTubeLimits();
    ShowTubeFields();
}

void TTubeDimens::CalcClick()
{
    BusyCursor hourglass;
    UpdateData();
    TEMDAT& tem = *TemBlock;
    std::fill(std::begin(tem.width), std::end(tem.width), 0.0);
    std::fill(std::begin(tem.gap), std::end(tem.gap), 0.0);
    std::fill(std::begin(tem.errorCode), std::end(tem.errorCode), 0);
    calculated_ = true;
    solved_ = SolveTubeDimensions(SpecBlock->FinishOrCoupling) == 0;
    tem.groundPlaneSpacing = Dim(TubeDim::InnerDiameter);
    const auto page = NewTextPage();
    DimensionReport(*page);
    ui_->Memo1->clear();
    for (int line = 0; line <= page->LastLine && line < TextPageLines; ++line) {
        ui_->Memo1->appendPlainText(QString::fromLatin1(page->Line[line]));
    }
}

void TTubeDimens::CallHelpClick() { OpenHelpPage("\\corv6jzm.htm"); }

int RunTubeDimens()
{
    TTubeDimens dialog;
    CurrentUi().RunModal(dialog);
    if (dialog.Solved()) {
        return 0;
    }
    if (!dialog.Calculated()) {
        ShowSystemMessage(TubeNotCalculatedMessage); // a failed Calc has shown its own
    }
    return 1;
}

} // namespace corvane
