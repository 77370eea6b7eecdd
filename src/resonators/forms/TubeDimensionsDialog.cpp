#include "resonators/forms/TubeDimensionsDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "design/BlockSnapshot.h"
#include "design/Blocks.h"
#include "design/forms/EditNumbers.h"
#include "design/forms/Helpers.h"
#include "design/LengthText.h"
#include "design/LimitText.h"
#include "design/TextFormat.h"
#include "platform/HeldMessages.h"
#include "platform/Ui.h"
#include "reports/DimensionReport.h"
#include "reports/TextPage.h"
#include "design/TemBlock.h"
#include "synthesis/KeptBuildable.h"
#include "synthesis/TubularDesign.h"
#include "ui_TubeDimensionsDialog.h"

namespace corvane {

namespace {

constexpr int CoaxialLowpass = 21;
constexpr const char* Stars = "**************";

double& Dim(int k) { return SpecBlock->TubularDim[k]; }

QString Text(const std::string& s) { return QString::fromStdString(s); }

QString Length(double inches) { return Text(LengthText(inches * DimBlock->LengthFactor, 6)); }

QString LengthName(const char* name) { return Text(FormatText("%s (%s)", name, FieldText(DimBlock->LengthUnit).c_str())); }

// The fields whose out-of-range numbers the window replaces by its defaults take any
// number below `high`; only a text that is no number, or a value past `high`, is refused.
FieldRange AnyNumberUpTo(double high) { return {-DBL_MAX, high}; }

std::string NumberMessage(const QString& name) { return name.toStdString() + " must be a number"; }

std::string NumberUpToMessage(const QString& name, double high)
{
    return name.toStdString() + " must be a number up to " + LimitText(high, Allowed::AtMost);
}

void ClearTemDimensions()
{
    TEMDAT& tem = *TemBlock;
    std::fill(std::begin(tem.width), std::end(tem.width), 0.0);
    std::fill(std::begin(tem.gap), std::end(tem.gap), 0.0);
    std::fill(std::begin(tem.errorCode), std::end(tem.errorCode), 0);
}

// The frame in the blocks as a key: the proposals solve one frame more than once.
std::string FrameKey(const SPECDAT& spec)
{
    const TubeFrame frame = TubeFrameOf(spec);
    std::string key(reinterpret_cast<const char*>(frame.dims), sizeof frame.dims);
    key.append(reinterpret_cast<const char*>(frame.rods), sizeof frame.rods);
    key.append(reinterpret_cast<const char*>(&frame.loZ), sizeof frame.loZ);
    key.append(reinterpret_cast<const char*>(&frame.hiZ), sizeof frame.hiZ);
    key.push_back(frame.letter);
    return key;
}

} // namespace

// Whether Calc would dimension the frame in the blocks (and, through `makeable`,
// whether a shop could make what it would give); every block is put back. A frame
// solved before in this window is not solved again.
bool TTubeDimens::TrySolve(bool* makeable)
{
    const std::string key = FrameKey(*SpecBlock);
    auto known = tried_.find(key);
    if (known == tried_.end()) {
        const BlockSnapshot before;
        TrialVerdict verdict;
        {
            // Calc's outcome told to nobody, without a dialog or a question.
            const HeldMessages quiet(HeldMessages::Prompts::Hold);
            const OutcomeOnlyTrials outcomeOnly;
            ClearTemDimensions();
            verdict.solved = SolveTubeDimensions(SpecBlock->FinishOrCoupling) == 0;
            verdict.makeable = verdict.solved && TubularPartsBelowShopLimit().empty();
        }
        before.Restore();
        known = tried_.emplace(key, verdict).first;
    }
    if (makeable != nullptr)
        *makeable = known->second.makeable;
    return known->second.solved;
}

namespace {

// A message without its closing prompt to press a key, or its closing mark.
std::string WithoutKeyPrompt(std::string text)
{
    constexpr std::string_view prompt = " <* Any Key *>";
    if (text.size() >= prompt.size() && text.compare(text.size() - prompt.size(), prompt.size(), prompt) == 0)
        text.resize(text.size() - prompt.size());
    while (!text.empty() && (text.back() == '!' || text.back() == '.' || text.back() == ' '))
        text.pop_back();
    return text;
}

double RodImpedance(double rod) { return rod == 0.0 ? 0.0 : 138.0 * std::log10(Dim(TubeDim::InnerDiameter) / rod); }

void RecomputeSlugImpedance()
{
    SpecBlock->LoZ = CoaxImpedance(Dim(TubeDim::InnerDiameter), Dim(TubeDim::SlugDiameter), Dim(TubeDim::SleeveEr));
}

} // namespace

TTubeDimens::TTubeDimens(QWidget* owner) : HatchedDialog(owner), ui_(std::make_unique<::Ui::TTubeDimens>())
{
    ui_->setupUi(this);
    SPECDAT& spec = *SpecBlock;
    ui_->RL->setCurrentIndex(spec.RealisationLetter == 'R' ? 1 : 0);
    if (Dim(TubeDim::SleeveEr) == 0.0) {
        Dim(TubeDim::SleeveEr) = 2.1;
    }
    halfWave_ = 3e10 / (2.0 * std::sqrt(Dim(TubeDim::SleeveEr)) * spec.CenterFrequency * 2.54);
    // Proposals only where the design holds no frame of its own yet.
    const bool proposedFrame = !(Dim(TubeDim::InnerDiameter) > 0.0 && Dim(TubeDim::SlugDiameter) > 0.0);
    if (proposedFrame) {
        Dim(TubeDim::InnerDiameter) = 0.5 * halfWave_;
        // The lowest slug impedance whose sleeve wall a shop can still make.
        Dim(TubeDim::SlugDiameter) =
            std::min(0.99 * Dim(TubeDim::InnerDiameter), Dim(TubeDim::InnerDiameter) - 2.0 * MinTubularPart);
        // A fresh frame's rods are proposed (a tenth of the slug) rather than asked one by one.
        if (spec.RealisationLetter == 'R' && Dim(TubeDim::GaugeOrRod) == 0.0) {
            Dim(TubeDim::GaugeOrRod) = 0.1 * Dim(TubeDim::SlugDiameter);
        }
    }
    if (!(Dim(TubeDim::SlugLength) > 0.0)) {
        Dim(TubeDim::SlugLength) = std::max(0.01 * halfWave_, MinTubularPart);
    }
    spec.InternalImpedance = TubeStartShare * spec.SystemImpedance;
    RecomputeSlugImpedance();
    ui_->Dimen->setText(Text(FormatText("Dimensions are expressed in %s's and %s's",
                                        FieldText(DimBlock->FrequencyUnit).c_str(),
                                        FieldText(DimBlock->LengthUnit).c_str())));
    ShowTubeLimits();
    ShowTubeFields();
    ProposeRealisation();
    if (proposedFrame)
        ProposeMakeableSlug();
    for (QLineEdit* edit : {ui_->IDT, ui_->DielKT, ui_->SDT, ui_->SLT, ui_->EFT}) {
        connect(edit, &QLineEdit::editingFinished, this, &TTubeDimens::FieldLeft);
    }
    connect(ui_->RL, &QComboBox::currentIndexChanged, this, &TTubeDimens::FieldLeft);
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

bool TTubeDimens::ReadTubeEdits(bool report)
{
    SPECDAT& spec = *SpecBlock;
    const double toInches = 1.0 / DimBlock->LengthFactor;
    const double highShown = FieldRanges::Length.high / toInches;
    std::array<double, std::extent_v<decltype(SPECDAT::TubularDim)>> dims{};
    std::copy(std::begin(spec.TubularDim), std::end(spec.TubularDim), dims.begin());
    FieldReader read(report);
    const QString id = LengthName("Inner Diameter");
    const QString sd = LengthName("Slug Diameter");
    read.Number(ui_->IDT, id, FieldRanges::Length, toInches, dims[TubeDim::InnerDiameter])
        .Number(ui_->DielKT, "Dielectric Constant", FieldRanges::Permittivity, dims[TubeDim::SleeveEr])
        .Number(ui_->SDT, sd, FieldRanges::Length, toInches, dims[TubeDim::SlugDiameter]);
    if (read.Ok() && !(dims[TubeDim::SlugDiameter] < dims[TubeDim::InnerDiameter]))
        read.Refuse(ui_->SDT, SlugGeometryMessage);
    if (spec.DesignType != CoaxialLowpass)
        read.Number(ui_->SLT, LengthName("Slug Length"), FieldRanges::Length, toInches, dims[TubeDim::SlugLength]);
    // Numbers the window corrects (ShowTubeFields) are taken; coil forms have no ceiling
    // there, so theirs is the length's.
    const auto corrected = [&](QLineEdit* edit, const QString& name, double& value) {
        read.Number(edit, name, AnyNumberUpTo(FieldRanges::Length.high), toInches, value,
                    NumberUpToMessage(name, highShown));
    };
    if (!RodMode()) {
        corrected(ui_->EFT, LengthName("End Coilform Length"), dims[TubeDim::EndForm]);
        corrected(ui_->CFT, LengthName("Center Coilform Length"), dims[TubeDim::CentreForm]);
        const QString fd = LengthName("Coilform Diameter");
        read.Number(ui_->FDT, fd, AnyNumberUpTo(DBL_MAX), toInches, dims[TubeDim::FormDiameter], NumberMessage(fd))
            .Number(ui_->AWGT, "Wire Gauge (AWG)", AnyNumberUpTo(DBL_MAX), dims[TubeDim::GaugeOrRod],
                    NumberMessage("Wire Gauge (AWG)"));
    } else {
        const QString rod = LengthName("Rod Dia");
        read.Number(ui_->EFT, rod, AnyNumberUpTo(DBL_MAX), toInches, dims[TubeDim::GaugeOrRod],
                    NumberMessage(rod) + " (0 = stagger)");
    }
    if (!read.Ok())
        return false;
    std::copy(dims.begin(), dims.end(), std::begin(spec.TubularDim));
    RecomputeSlugImpedance();
    spec.RealisationLetter = RodMode() ? 'R' : 'I';
    if (RodMode())
        spec.HiZ = RodImpedance(Dim(TubeDim::GaugeOrRod));
    return true;
}

bool TTubeDimens::UpdateData(bool report)
{
    if (!RodMode() && !ui_->CFL->isEnabled()) {
        for (QWidget* w : std::initializer_list<QWidget*>{ui_->CFL, ui_->CFT, ui_->FDL, ui_->FDT, ui_->AWGL, ui_->AWGT}) {
            w->setEnabled(true);
        }
    }
    // A field left holding no number keeps its text for Calc to name.
    if (!ReadTubeEdits(report))
        return false;
    ShowTubeLimits();
    ShowTubeFields();
    return true;
}

void TTubeDimens::FieldLeft() { UpdateData(false); }

void TTubeDimens::ProposeRealisation()
{
    if (RodMode() || TrySolve())
        return;
    // Where no coil can be wound (too high a frequency for a turn), rods may still be:
    // they are proposed at a tenth of the slug diameter when they solve.
    SPECDAT& spec = *SpecBlock;
    const std::array<double, 3> kept{Dim(TubeDim::GaugeOrRod), spec.HiZ, static_cast<double>(spec.RealisationLetter)};
    Dim(TubeDim::GaugeOrRod) = 0.1 * Dim(TubeDim::SlugDiameter);
    spec.HiZ = RodImpedance(Dim(TubeDim::GaugeOrRod));
    spec.RealisationLetter = 'R';
    if (TrySolve()) {
        const QSignalBlocker quiet(ui_->RL);
        ui_->RL->setCurrentIndex(1);
        ShowTubeFields();
        return;
    }
    Dim(TubeDim::GaugeOrRod) = kept[0];
    spec.HiZ = kept[1];
    spec.RealisationLetter = static_cast<char>(kept[2]);
}

// A proposed frame whose slugs or gaps would come out shorter than a shop holds: the
// largest of a few smaller slug diameters (longer slugs for the same capacitor) whose
// solution it can make; none keeps the first proposal, and Calc says what forces it.
void TTubeDimens::ProposeMakeableSlug()
{
    const double first = Dim(TubeDim::SlugDiameter);
    bool makeable = false;
    if (TrySolve(&makeable) && makeable)
        return;
    for (const double ratio : {0.95, 0.9, 0.8, 0.7, 0.6}) {
        const double smaller = ratio * Dim(TubeDim::InnerDiameter);
        if (!(smaller < first))
            continue;
        Dim(TubeDim::SlugDiameter) = smaller;
        RecomputeSlugImpedance();
        if (TrySolve(&makeable) && makeable) {
            ShowTubeLimits();
            ShowTubeFields();
            return;
        }
    }
    Dim(TubeDim::SlugDiameter) = first;
    RecomputeSlugImpedance();
}

void TTubeDimens::CalcClick()
{
    BusyCursor hourglass;
    Calc(true);
}

int TTubeDimens::Dimension(bool nameSlugDiameter)
{
    calculated_ = true;
    if (!UpdateData(true))
        return 1; // the field's message is the answer; the blocks hold the last Calc's
    return SolveOnFields(nameSlugDiameter);
}

int TTubeDimens::SolveOnFields(bool nameSlugDiameter)
{
    ClearTemDimensions();
    const int outcome = SolveTubeDimensions(SpecBlock->FinishOrCoupling, nameSlugDiameter);
    solved_ = outcome == 0;
    TemBlock->groundPlaneSpacing = Dim(TubeDim::InnerDiameter);
    return outcome;
}

int TTubeDimens::Calc(bool nameSlugDiameter)
{
    calculated_ = true;
    if (!UpdateData(true))
        return 1; // the field's message is the answer; the blocks hold the last Calc's
    const int outcome = SolveOnFields(nameSlugDiameter);
    FocusRefusedField(outcome, {{RefusedAtSlugDiameter, ui_->SDT}});
    // The band is the band-pass dialog's: back there, with the cursor in it.
    refusedOutside_ = outcome == RefusedAtBandwidth ? outcome : 0;
    if (refusedOutside_ != 0)
        done(QDialog::Rejected);
    if (solved_) {
        // Solved, but a part below what a shop can make is said, with its cause.
        if (const std::string why = TubularPartsBelowShopLimit(); !why.empty())
            ShowSystemMessage(why);
    }
    const auto page = NewTextPage();
    DimensionReport(*page);
    ui_->Memo1->clear();
    for (int line = 0; line <= page->LastLine && line < TextPageLines; ++line) {
        ui_->Memo1->appendPlainText(QString::fromLatin1(page->Line[line]));
    }
    return outcome;
}

void TTubeDimens::CallHelpClick() { OpenHelpPage("\\corv6jzm.htm"); }

int OpeningCalcOutcome(bool judgeKept, std::string* said)
{
    const BlockSnapshot before;
    int outcome = 1;
    {
        const HeldMessages quiet(HeldMessages::Prompts::Hold);
        TTubeDimens window;
        outcome = window.Calc(false);
        std::string first = quiet.First();
        if (outcome == 0 && judgeKept) {
            if (const std::optional<UnbuildablePart> part = LeaveOutIdleParts(*SpecBlock)) {
                outcome = 1;
                first = "Element values out of range: " + UnbuildablePartText(*part);
            }
        }
        if (said != nullptr)
            *said = WithoutKeyPrompt(first);
    }
    before.Restore();
    return outcome;
}

int OpeningFrameDimensions(bool judgeKept)
{
    const BlockSnapshot before;
    int outcome = 1;
    {
        const HeldMessages quiet(HeldMessages::Prompts::Hold);
        const OutcomeOnlyTrials outcomeOnly;
        TTubeDimens window;
        outcome = window.Dimension(false);
        if (outcome == 0 && judgeKept && LeaveOutIdleParts(*SpecBlock))
            outcome = 1;
    }
    before.Restore();
    return outcome;
}

int RunTubeDimens()
{
    // The spacing listing would show dimensions this dialog is about to replace.
    if (QWidget* listing = TemSpacingListing) {
        TemSpacingListing = nullptr;
        auto* frame = qobject_cast<QMdiSubWindow*>(listing->parentWidget());
        frame != nullptr ? frame->close() : listing->close();
    }
    TTubeDimens dialog;
    CurrentUi().RunModal(dialog);
    if (dialog.Solved()) {
        return 0;
    }
    if (dialog.RefusedOutside() != 0) {
        return dialog.RefusedOutside();
    }
    if (!dialog.Calculated()) {
        ShowSystemMessage(TubeNotCalculatedMessage); // a failed Calc has shown its own
    }
    return 1;
}

} // namespace corvane
