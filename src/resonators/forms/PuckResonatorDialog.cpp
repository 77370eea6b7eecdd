#include "resonators/forms/PuckResonatorDialog.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "design/BlockSnapshot.h"
#include "design/Blocks.h"
#include "design/forms/EditNumbers.h"
#include "design/forms/FormFields.h"
#include "design/forms/Helpers.h"
#include "design/LimitText.h"
#include "design/PressClock.h"
#include "design/TextFormat.h"
#include "platform/Ui.h"
#include "ui_PuckResonatorDialog.h"

namespace corvane {

namespace {

constexpr int32_t PuckDesignType = 35;
constexpr double DkTable[] = {9.93, 20, 29, 38, 45, 79, 92};
constexpr double MaterialQTable[] = {6500, 10000, 125000, 42500, 55000, 3600, 3500};
constexpr int FinishSilver = 518;
constexpr double FinishConstant[] = {617283.9506172839, 580046.403712297, 381679.3893129771, 256410.2564102564};

std::string Format(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Lengths of the puck and its cavity: 0 is allowed where it means none (a hole, a core).
constexpr FieldRange LengthOrNone{0.0, FieldRanges::Length.high};
// The core's centre may sit above or below the puck's mid-plane.
constexpr FieldRange CoreOffset{-FieldRanges::Length.high, FieldRanges::Length.high};
// 1 or less means no core.
constexpr FieldRange CorePermittivity{0.0, FieldRanges::Permittivity.high};
// Below 200 MHz the closed-form start of a diameter or material search is no guide.
constexpr FieldRange SearchFrequency{2e8, FieldRanges::Frequency.high, false, true};

// A search that ended on a named mode (a warning may come with it).
bool Named(int status) { return status == PuckConverged || status == PuckUnphysicalMode; }

// " (12.7 mm)": a length of the design (inches) in display units, fixed notation.
// A length another field bounds, in display units, as the bound a typed length (shown
// value x 1 / LengthFactor, as the fields read it) must keep on `side` of it: rounded
// inwards so that the number named passes, or exact where an open bound is.
std::string LengthText(double inches, Allowed side, double tolerance = 0.0)
{
    const double factor = DimBlock->LengthFactor;
    const auto passes = [inches, side, tolerance, factor](double shown) {
        const double typed = shown * (1.0 / factor);
        switch (side) {
        case Allowed::AtMost: return typed <= inches + tolerance;
        case Allowed::Below: return typed < inches;
        case Allowed::AtLeast: return typed >= inches - tolerance;
        case Allowed::Above: return typed > inches;
        }
        return false;
    };
    return " (" + OpenLimitText(inches * factor, side, passes) + " " + FieldText(DimBlock->LengthUnit) + ")";
}

void PlainMessage(std::string_view text) { CurrentUi().MessageBox("Corvane", text, MessageButtons::Ok); }

const char* StatusText(int status)
{
    switch (status) {
    case PuckAxialSearchFailed: return "Error In Transendental Iteration!";
    case PuckDeterminantFailed: return "Error in Determinate Calculation!";
    case PuckNegativeParameter: return "Parameter went Negative!";
    case PuckNoConvergence: return "Iteration will not Converge!";
    case PuckFalseMode: return "False Mode!";
    case PuckUnphysicalEigenvalue: return "Can Not Classify Mode: Unphysical Eigen Value!";
    case PuckUnphysicalMode: return "Warning: Unphysical Mode!";
    case PuckNotInCourtney: return "Not Supported in Courtney Mode!";
    case PuckCoreTooLarge: return "Offset and/or Height of core too large!";
    default: return "Iteration will not Converge!";
    }
}

QButtonGroup* MakeGroup(QDialog* owner, std::initializer_list<QRadioButton*> buttons)
{
    auto* group = new QButtonGroup(owner);
    int id = 0;
    for (QRadioButton* b : buttons) group->addButton(b, id++);
    return group;
}

} // namespace

bool RunPuckDesigner(QWidget* owner)
{
    const BlockSnapshot before;
    TPuck dialog(owner);
    CurrentUi().RunModal(dialog);
    return KeepDesignedResonator(before, dialog.DesignStored());
}

TPuck::TPuck(QWidget* owner) : QDialog(owner), ui_(std::make_unique<::Ui::TPuck>())
{
    ui_->setupUi(this);
    calcval_ = MakeGroup(this, {ui_->Calcval0, ui_->Calcval1, ui_->Calcval2, ui_->Calcval3, ui_->Calcval4,
                                ui_->Calcval5});
    shape_ = MakeGroup(this, {ui_->Shape0, ui_->Shape1});
    finish_ = MakeGroup(this, {ui_->Finish0, ui_->Finish1, ui_->Finish2, ui_->Finish3});
    mode_ = MakeGroup(this, {ui_->Mode0, ui_->Mode1});
    type_ = MakeGroup(this, {ui_->Type0, ui_->Type1});
    connect(ui_->Calc, &QPushButton::clicked, this, &TPuck::CalcClick);
    connect(ui_->NextMode, &QPushButton::clicked, this, &TPuck::NextModeClick);
    connect(ui_->Cancel, &QPushButton::clicked, this, &TPuck::reject);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TPuck::CallHelpClick);
    ReserveModeNameWidth();
    Setup();
}

// The mode name is one line that grows with its text; room for a long hybrid name from
// the start keeps the window from widening at NextMode.
void TPuck::ReserveModeNameWidth()
{
    const QString text = ui_->DomMode->text();
    ui_->DomMode->setText("Dom. Mode=TE011+delta/TE012 hybrid");
    ui_->DomMode->setMinimumWidth(ui_->DomMode->sizeHint().width());
    ui_->DomMode->setText(text);
}

TPuck::~TPuck() = default;

int TPuck::Selected(const QButtonGroup* group) const { return std::max(group->checkedId(), 0); }

void TPuck::ShowEdit(const char* name, double value, int digits)
{
    if (auto* edit = findChild<QLineEdit*>(name)) edit->setText(QString::fromStdString(SignificantText(value, digits)));
}

// Once, when the dialog is created: a repaint must not reset what the user chose.
void TPuck::Setup()
{
    const SPECDAT& spec = *SpecBlock;
    const DIMSET& dim = *DimBlock;
    openingDesignType_ = spec.DesignType;
    SpecBlock->DesignType = PuckDesignType;
    const double length = dim.LengthFactor;
    ShowEdit("Freq", spec.CenterFrequency / dim.FrequencyFactor);
    ShowEdit("PuckDia", spec.PuckDiameter * length);
    ShowEdit("PuckHt", spec.PuckHeight * length);
    ShowEdit("PuckID", spec.PuckHoleDiameter * length);
    ShowEdit("MMat", spec.PuckMountEr);
    ui_->NumModes->setText(QString::fromStdString(FormatText("%-10d", spec.ModesToSearch)));
    ShowEdit("CavDia", spec.CavityDiameter * length);
    ShowEdit("CavHt", spec.CavityHeight * length);
    ShowEdit("PuckFlr", spec.PuckFloorHeight * length);
    ShowEdit("PuckTP", spec.PuckTuningGap * length);
    ShowEdit("CoreMat", spec.PuckCoreEr);
    ShowEdit("CoreHt", spec.CoreHeight * length);
    ShowEdit("CoreOff", spec.CoreOffset * length);
    ui_->ApproxQ->setText("Approx. Q = ****");
    const double k = std::fabs(spec.CeramicEr);
    int item = -1;
    for (int i = 0; i < 7; ++i)
        if (k == DkTable[i]) item = i;
    if (item >= 0) ui_->DK->setCurrentIndex(item);
    else ui_->DK->setEditText(QString::fromStdString(Format("%-10.6g", k)));
    const int finish = spec.FinishOrCoupling >= 518 && spec.FinishOrCoupling <= 521 ? spec.FinishOrCoupling - 518 : 0;
    finish_->button(finish)->setChecked(true);
    shape_->button(spec.PuckShape != 0 ? 1 : 0)->setChecked(true);
    ui_->Panel1->setText(QString::fromStdString(FormatText("Dimensions are expressed in %s's and %s's",
                                                           dim.FrequencyUnit, dim.LengthUnit)));
    ui_->Residue->setText("Residue = 0.0");
    calcval_->button(0)->setChecked(true);
    type_->button(1)->setChecked(true);
    mode_->button(0)->setChecked(true);
}

bool TPuck::ReadPuckInputs(bool nextMode, PuckInputs& in)
{
    const DIMSET& dim = *DimBlock;
    const double toInch = 1.0 / dim.LengthFactor;
    static constexpr int Codes[] = {PuckSolveFrequency, PuckSolveDiameter, PuckSolveInnerDiameter,
                                    PuckSolveHeight, PuckSolveMaterial, PuckSolveTuningHeight};
    in.unknown = Codes[Selected(calcval_)];
    in.tm = Selected(mode_) != 0;
    in.courtney = Selected(type_) == 0;
    // The quantity a Calc solves for is an answer, not an input; the inner diameter and
    // the tuning height it starts from what is entered. NextMode solves the frequency
    // from the one entered.
    const int solved = nextMode ? 0 : in.unknown;
    SPECDAT typed = *SpecBlock;
    FieldReader read;
    if (solved != PuckSolveFrequency) {
        const bool search = solved == PuckSolveDiameter || solved == PuckSolveMaterial;
        read.Number(ui_->Freq, LabelName(ui_->FreqLabel), search ? SearchFrequency : FieldRanges::Frequency,
                    dim.FrequencyFactor, typed.CenterFrequency, "Frequency spec is invalid!");
    }
    if (solved != PuckSolveDiameter)
        read.Number(ui_->PuckDia, LabelName(ui_->PuckDiaLabel), FieldRanges::Length, toInch, typed.PuckDiameter,
                    "Puck Diameter spec is invalid!");
    if (solved != PuckSolveHeight)
        read.Number(ui_->PuckHt, LabelName(ui_->PuckHtLabel), FieldRanges::Length, toInch, typed.PuckHeight,
                    "Puck Height spec is invalid!");
    read.Number(ui_->PuckID, LabelName(ui_->PuckIDLabel), LengthOrNone, toInch, typed.PuckHoleDiameter,
                "Puck ID spec is invalid!");
    // The hole lies inside the puck (a diameter search starts from its closed form and
    // is held to this by the solver).
    if (read.Ok() && solved != PuckSolveDiameter && typed.PuckHoleDiameter >= typed.PuckDiameter)
        read.Refuse(ui_->PuckID, (LabelName(ui_->PuckIDLabel) + " must be below the " + LabelName(ui_->PuckDiaLabel))
                                         .toStdString() +
                                     LengthText(typed.PuckDiameter, Allowed::Below));
    if (solved != PuckSolveMaterial) {
        if (const int item = ui_->DK->findText(ui_->DK->currentText().trimmed()); item >= 0) {
            typed.CeramicEr = DkTable[item];
        } else {
            const QString name = LabelName(ui_->DKLabel);
            double k = typed.CeramicEr;
            read.Permittivity(ui_->DK->lineEdit(), name, k, RangeMessage(name, FieldRanges::Permittivity));
            typed.CeramicEr = std::fabs(k);
        }
    }
    read.Number(ui_->MMat, LabelName(ui_->MMatLabel), FieldRanges::Permittivity, typed.PuckMountEr,
                "Mount Material spec is invalid!");
    read.Whole(ui_->NumModes, LabelName(ui_->NumModesLabel), 1, PuckMaxModes, typed.ModesToSearch,
               "# of Modes must be 1 to 16!");
    // Parallel plates stand in for the cavity of the Courtney type.
    if (!in.courtney) {
        read.Number(ui_->CavDia, LabelName(ui_->CavDiaLabel), FieldRanges::Length, toInch, typed.CavityDiameter,
                    "Cavity Diameter spec is invalid!");
        if (read.Ok() && solved != PuckSolveDiameter && typed.CavityDiameter <= typed.PuckDiameter)
            read.Refuse(ui_->CavDia,
                        (LabelName(ui_->CavDiaLabel) + " must be above the " + LabelName(ui_->PuckDiaLabel))
                                .toStdString() +
                            LengthText(typed.PuckDiameter, Allowed::Above));
        read.Number(ui_->CavHt, LabelName(ui_->CavHtLabel), FieldRanges::Length, toInch, typed.CavityHeight,
                    "Cavity Height spec is invalid!");
        read.Number(ui_->PuckFlr, LabelName(ui_->PuckFlrLabel), FieldRanges::Length, toInch, typed.PuckFloorHeight,
                    "Puck to Floor spec is invalid!");
        // 0: the puck against the tuning disk.
        read.Number(ui_->PuckTP, LabelName(ui_->PuckTPLabel), LengthOrNone, toInch, typed.PuckTuningGap);
        if (read.Ok()) CheckCavityHeight(read, solved, typed);
    }
    read.Number(ui_->CoreMat, LabelName(ui_->CoreMatLabel), CorePermittivity, typed.PuckCoreEr);
    if (typed.PuckCoreEr > 1.0) {
        read.Number(ui_->CoreHt, LabelName(ui_->CoreHtLabel), LengthOrNone, toInch, typed.CoreHeight);
        read.Number(ui_->CoreOff, LabelName(ui_->CoreOffLabel), CoreOffset, toInch, typed.CoreOffset);
    } else {
        typed.PuckCoreEr = 1.0;
        typed.CoreHeight = 0.0;
        typed.CoreOffset = 0.0;
    }
    if (!read.Ok())
        return false;
    typed.FinishOrCoupling = FinishSilver + Selected(finish_);
    typed.PuckShape = Selected(shape_);
    SPECDAT& spec = *SpecBlock;
    spec = typed;
    in.freqHz = spec.CenterFrequency;
    in.puckDia = spec.PuckDiameter;
    in.puckHt = spec.PuckHeight;
    in.puckId = spec.PuckHoleDiameter;
    in.puckEr = spec.CeramicEr;
    in.mountEr = spec.PuckMountEr;
    in.modes = spec.ModesToSearch;
    in.cavDia = spec.CavityDiameter;
    in.cavHt = spec.CavityHeight;
    in.puckToFloor = spec.PuckFloorHeight;
    in.puckToTuning = spec.PuckTuningGap;
    in.coreEr = spec.PuckCoreEr;
    in.coreHt = spec.CoreHeight;
    in.coreOffset = spec.CoreOffset;
    return true;
}

// The puck and its floor gap must fit under the lid: the tuning gap follows from the
// cavity height, and a negative one is no geometry. Says which fields conflict.
void TPuck::CheckCavityHeight(FieldReader& read, int solved, const SPECDAT& typed)
{
    constexpr double Tolerance = 1e-6;  // inch, as the height chain's
    const QString cavity = LabelName(ui_->CavHtLabel), floor = LabelName(ui_->PuckFlrLabel);
    if (solved == PuckSolveTuningHeight) return;  // the cavity height follows from the puck
    if (solved == PuckSolveHeight) {
        if (typed.CavityHeight <= typed.PuckFloorHeight + Tolerance)
            read.Refuse(ui_->CavHt, (cavity + " must be above " + floor).toStdString());
        return;
    }
    const double least = typed.PuckHeight + typed.PuckFloorHeight;
    if (typed.CavityHeight < least - Tolerance)
        read.Refuse(ui_->CavHt, (cavity + " must be at least " + LabelName(ui_->PuckHtLabel) + " + " + floor)
                                        .toStdString() +
                                    LengthText(least, Allowed::AtLeast, Tolerance));
}

// The heights of a cavity made consistent, then the solver's state prepared.
void TPuck::ValidatePuckInputs(PuckInputs& in)
{
    const bool cavity = !in.courtney;
    if (cavity && std::fabs(in.cavHt - (in.puckHt + in.puckToFloor + in.puckToTuning)) > 1e-6) {
        if (in.unknown == PuckSolveTuningHeight) {
            in.cavHt = in.puckHt + 2.0 * in.puckToFloor;
            SpecBlock->CavityHeight = in.cavHt;
            ShowEdit("CavHt", in.cavHt * DimBlock->LengthFactor, 4);
        } else {
            in.puckToTuning = in.cavHt - in.puckHt - in.puckToFloor;
            SpecBlock->PuckTuningGap = in.puckToTuning;
            ShowEdit("PuckTP", in.puckToTuning * DimBlock->LengthFactor);
        }
    }
    PreparePuckState(in, solver_);
}

void TPuck::ShowResidue(double residual)
{
    ui_->Residue->setText(QString::fromStdString(Format("Residual:=%-8.3g", residual)));
}

// Runs one Calc or NextMode: buttons off while the solver pumps messages, Close waits.
int TPuck::RunSearch(bool nextMode)
{
    PuckInputs in;
    if (!ReadPuckInputs(nextMode, in)) return -1;
    const double enteredCavity = SpecBlock->CavityDiameter;
    if (SpecBlock->PuckShape == 1) in.cavDia *= 1.17;  // the round cavity that stands for the square one
    ValidatePuckInputs(in);
    searching_ = true;
    ui_->Calc->setEnabled(false);
    ui_->NextMode->setEnabled(false);
    BusyCursor busy;
    PuckSolverState& s = solver_;
    s.NextModeSearch = nextMode;
    s.progress = [this](double, double residual) {
        ShowResidue(residual);
        PumpMessages();
        if (watcher_) watcher_();
    };
    const int status = RunPuckCalc(s, in, nextMode);
    s.progress = nullptr;
    SpecBlock->CavityDiameter = enteredCavity;
    searching_ = false;
    ui_->Calc->setEnabled(true);
    ui_->NextMode->setEnabled(true);
    return status;
}

void TPuck::CalcClick()
{
    if (searching_) return;
    const PressClock press;
    ui_->ApproxQ->setText("Approx. Q = ****");
    ui_->Residue->setText("Residue = 0.0");
    ui_->DomMode->setText("Dom. Mode= ????");
    const SPECDAT before = *SpecBlock;
    const int status = RunSearch(false);
    if (status < 0) return;
    ui_->Residue->setText(" Done! ");
    if (!Named(status)) {
        // A failed search leaves the design as it was: no half-found resonance, and
        // nothing shown as found to keep when the window closes.
        *SpecBlock = before;
        designStored_ = false;
        ShowFailure(status);
    } else {
        StoreSolvedQuantity();
        StoreResonance(status, false);
    }
    if (closePending_) reject();
}

// The quantity a converged Calc solved for goes into the design and its edit.
void TPuck::StoreSolvedQuantity()
{
    SPECDAT& spec = *SpecBlock;
    const PuckSolverState& s = solver_;
    const double toInch = 1.0 / 25.4, length = DimBlock->LengthFactor;
    switch (s.UnknownCode) {
    case PuckSolveDiameter: spec.PuckDiameter = s.Diameter[2] * toInch; ShowEdit("PuckDia", spec.PuckDiameter * length); break;
    case PuckSolveInnerDiameter:
        spec.PuckHoleDiameter = s.Diameter[1] * toInch;
        ShowEdit("PuckID", spec.PuckHoleDiameter * length);
        break;
    case PuckSolveHeight:
        spec.PuckHeight = s.PuckHeight * toInch;
        spec.PuckTuningGap = s.HeightAbove * toInch;
        ShowEdit("PuckHt", spec.PuckHeight * length);
        ShowEdit("PuckTP", spec.PuckTuningGap * length);
        break;
    case PuckSolveMaterial:
        spec.CeramicEr = s.LayerEr[2][2];
        ui_->ApproxQ->setText(QString::fromStdString(Format("DK = %-10.6g", spec.CeramicEr)));
        break;
    case PuckSolveTuningHeight:
        spec.PuckTuningGap = s.HeightAbove * toInch;
        spec.CavityHeight = s.CavityHeight * toInch;
        ShowEdit("PuckTP", spec.PuckTuningGap * length);
        ShowEdit("CavHt", spec.CavityHeight * length);
        break;
    default: break;
    }
}

// The found resonance becomes the design's: its frequency, name and Q together.
void TPuck::StoreResonance(int status, bool nextMode)
{
    SPECDAT& spec = *SpecBlock;
    const PuckSolverState& s = solver_;
    spec.CenterFrequency = s.FreqGHz * 1e9;
    ShowEdit("Freq", spec.CenterFrequency / DimBlock->FrequencyFactor);
    CopyText(spec.PuckModeName, s.ModeName);
    designStored_ = true;
    // Without a conductor Q (an unphysical mode, a material search) the Q is the
    // material's alone.
    const double qd = MaterialQ(spec.CeramicEr);
    spec.Qd = qd;
    spec.Qc = 1e9;
    spec.UnloadedQ = qd * 1e9 / (qd + 1e9);
    const bool materialSolved = !nextMode && s.UnknownCode == PuckSolveMaterial;
    if (status == PuckConverged && !materialSolved) ApproxPuckQ();
    ui_->DomMode->setText(QString::fromStdString("Dom. Mode=" + s.ModeName));
    if (status != PuckConverged) ShowFailure(status);
}

// The material Q at 1 GHz: from the table, else asked once per material.
double TPuck::MaterialQ(double er)
{
    for (int i = 0; i < 7; ++i)
        if (er == DkTable[i]) return MaterialQTable[i];
    if (askedEr_ != er || !(askedQd_ > 0.0)) {
        askedQd_ = AskMaterialQ();
        askedEr_ = er;
    }
    return askedQd_ > 0.0 ? askedQd_ : SpecBlock->Qd;
}

// The material Q of a dielectric not in the table; 0 when the answer is none, after
// saying so. A refused answer is asked for again, shown in its box for the correction;
// Cancel, or the same answer again, ends the asking.
double TPuck::AskMaterialQ()
{
    double qd = 0.0;
    const auto refuses = [&qd](const std::optional<std::string>& typed) {
        if (typed && ParseNumber(*typed, qd) && FieldRanges::Quality.Contains(qd))
            return false;
        PlainMessage(RangeMessage("Qd", FieldRanges::Quality));
        return true;
    };
    return AskUntilTaken("Unknown Material, enter Qd at:", "1 GHz", " ", refuses).end == BoxAnswer::End::Taken ? qd : 0.0;
}

void TPuck::NextModeClick()
{
    if (searching_) return;
    const PressClock press;
    const SPECDAT before = *SpecBlock;
    const int status = RunSearch(true);
    if (status < 0) return;
    ui_->Residue->setText("Next Mode Done!");
    ui_->ApproxQ->setText("Approx. Q = ****");
    if (!Named(status)) {
        *SpecBlock = before;
        ShowFailure(status);
    } else {
        StoreResonance(status, true);
    }
    if (closePending_) reject();
}

void TPuck::ShowFailure(int status)
{
    if (status == PuckAxialSearchFailed && solver_.AxialSignChangeMissing)
        PlainMessage("Eigenvalue Search will not Converge!");
    PlainMessage(StatusText(status) + FailureCause(status));
    // An unphysical mode keeps its name; every other failure found none.
    if (status != PuckUnphysicalMode) ui_->DomMode->setText("Dom. Mode= Error");
}

// The field the search moved, or the dimension that made it long, and what to change:
// the line that follows a failed search's message; empty where the message says all.
std::string TPuck::FailureCause(int status)
{
    const PuckSolverState& s = solver_;
    const bool scan = s.NextModeSearch || s.UnknownCode == PuckSolveFrequency;
    const std::string at = SignificantText(s.FreqGHz * 1e9 / DimBlock->FrequencyFactor, 6) + " " +
                           FieldText(DimBlock->FrequencyUnit);
    if (status == PuckOutOfTime || (scan && status == PuckNoConvergence)) {
        const PuckSpan span = LargestElectricalSpan(s);
        static const std::pair<PuckDimension, const char*> Edits[] = {{PuckDimension::CavityDiameter, "CavDia"},
                                                                       {PuckDimension::CavityHeight, "CavHt"},
                                                                       {PuckDimension::PuckDiameter, "PuckDia"},
                                                                       {PuckDimension::PuckHeight, "PuckHt"}};
        const char* edit = "CavDia";
        for (const auto& [dimension, name] : Edits)
            if (dimension == span.dimension) edit = name;
        auto* field = findChild<QLineEdit*>(edit);
        const QString label = LabelName(findChild<QLabel*>(QString(edit) + "Label"));
        const bool inPuck = span.dimension == PuckDimension::PuckDiameter || span.dimension == PuckDimension::PuckHeight;
        const std::string spans = label.toStdString() + " (" + field->text().trimmed().toStdString() + " " +
                                  FieldText(DimBlock->LengthUnit) + ") spans " + SignificantText(span.wavelengths, 3) +
                                  " wavelengths" + (inPuck ? " in the puck" : "");
        const QString count = LabelName(ui_->NumModesLabel);  // "# of Modes (<=16)"
        const std::string modes = count.left(count.indexOf(" (")).toStdString();
        if (status == PuckOutOfTime)
            return FormatText("\nNo resonance within the %s s of processor time a search may spend: at %s the %s, and "
                              "every step of the search grows with it. A smaller %s, or fewer %s, ends sooner.",
                              SignificantText(PressSeconds, 3).c_str(), at.c_str(), spans.c_str(),
                              label.toStdString().c_str(), modes.c_str());
        return FormatText("\nThe search reached %s without a resonance of the puck: there the %s, and the cavity's own "
                          "resonances crowd the way. A smaller %s lets it reach the puck's.",
                          at.c_str(), spans.c_str(), label.toStdString().c_str());
    }
    if (scan || (status != PuckNegativeParameter && status != PuckNoConvergence)) return {};
    const QLabel* moved = nullptr;
    switch (s.UnknownCode) {
    case PuckSolveDiameter: moved = ui_->PuckDiaLabel; break;
    case PuckSolveInnerDiameter: moved = ui_->PuckIDLabel; break;
    case PuckSolveHeight: moved = ui_->PuckHtLabel; break;
    case PuckSolveMaterial: moved = ui_->DKLabel; break;
    case PuckSolveTuningHeight: moved = ui_->PuckTPLabel; break;
    default: return {};
    }
    return "\nThe search moved the " + LabelName(moved).toStdString() + " for a resonance at " + at + ".";
}

void TPuck::ApproxPuckQ()
{
    if (solver_.CourtneyMode) {
        ui_->ApproxQ->setText("*******");
        return;
    }
    SPECDAT& spec = *SpecBlock;
    const int finish = spec.FinishOrCoupling >= 519 && spec.FinishOrCoupling <= 521 ? spec.FinishOrCoupling - 518 : 0;
    const double qc = PuckConductorQ(solver_, FinishConstant[finish]);
    if (!(qc > 0.0)) {
        PlainMessage("Can Not Calculate Q");
        return;
    }
    const double qf = spec.Qd / solver_.FreqGHz;
    spec.Qc = qc;
    spec.UnloadedQ = qc * qf / (qc + qf);
    ui_->ApproxQ->setText(QString::fromStdString(Format("Approx Q = %-11.6g", spec.UnloadedQ)));
}

void TPuck::CallHelpClick() { OpenHelpPage("\\corv2yer.htm"); }

// A search pumps messages: closing then would pull the state from under it, so the
// close waits for the search to end.
void TPuck::reject()
{
    if (searching_) {
        closePending_ = true;
        return;
    }
    if (!designStored_) SpecBlock->DesignType = openingDesignType_;
    QDialog::reject();
}

void TPuck::closeEvent(QCloseEvent* event)
{
    if (searching_) {
        closePending_ = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace corvane
