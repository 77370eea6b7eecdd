#include "approximation/forms/AutoSelectDialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdio>
#include <string>

#include "approximation/forms/SpecFields.h"
#include "design/Blocks.h"
#include "design/forms/EditNumbers.h"
#include "design/forms/FormFields.h"
#include "design/forms/Helpers.h"
#include "design/NumberText.h"
#include "design/TextFormat.h"
#include "platform/Ui.h"
#include "ui_AutoSelectDialog.h"

namespace corvane {

namespace {

constexpr const char* NotBuiltMessage = "This Design Routine not completed Yet!";

QString Text(const std::string& s) { return QString::fromStdString(s); }
QString Fixed(double v) { return Text(FormatText("%10.5f", v)); }

struct TypeCaptions {
    const char* l1;
    const char* l2;
    const char* foLoss;
    const char* fcLoss;
};

const TypeCaptions* CaptionsOf(int type)
{
    static const TypeCaptions captions[] = {
        {"CutOff Frequency (%s):", "Upper Stopband (%s):", " Loss at DC:", " Loss at FC:"},
        {"CutOff Frequency (%s):", "Upper Passband (%s):", " Loss at 2xFc:", " Loss at Fc:"},
        {"Center Frequency (%s):", "Cutoff Bandwidth (%s):", " Loss at Fo:", " Loss at Fc:"},
        {"Center Frequency (%s):", "Cutoff Bandwidth (%s):", " Loss at Fo/2:", " Loss at Fc:"},
    };
    return type >= 1 && type <= 4 ? &captions[type - 1] : nullptr;
}

} // namespace

int RunAutoSelect(QWidget* owner, SpecDialogAvailable available)
{
    TAutoSelct dialog(owner, available);
    return CurrentUi().RunModal(dialog) == IdOk ? IdOk : IdCancel;
}

TAutoSelct::TAutoSelct(QWidget* owner, SpecDialogAvailable available)
    : HatchedDialog(owner), ui_(std::make_unique<::Ui::TAutoSelct>()), available_(available)
{
    ui_->setupUi(this);
    setWindowTitle(Text(FieldText(SpecBlock->Title)));
    for (QLineEdit* edit : {ui_->D1, ui_->D2, ui_->Cutoff, ui_->NSB, ui_->Ripple})
        connect(edit, &QLineEdit::editingFinished, this, &TAutoSelct::EditExit);
    connect(ui_->FoLoss, &QLineEdit::editingFinished, this, &TAutoSelct::FoLossDelta);
    connect(ui_->FcLoss, &QLineEdit::editingFinished, this, &TAutoSelct::FcLossdelta);
    connect(ui_->UnQ, &QLineEdit::editingFinished, this, &TAutoSelct::UnQdelta);
    connect(ui_->Select, &QListWidget::itemClicked, this, &TAutoSelct::SelectClick);
    connect(ui_->Calc, &QPushButton::clicked, this, &TAutoSelct::CalcClick);
    connect(ui_->Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TAutoSelct::CallHelpClick);
    SetData();
}

TAutoSelct::~TAutoSelct() = default;

void TAutoSelct::SetData()
{
    const SPECDAT& spec = *SpecBlock;
    const DIMSET& dim = *DimBlock;
    const std::string unit = FieldText(dim.FrequencyUnit);
    const double factor = dim.FrequencyFactor;
    if (const TypeCaptions* c = CaptionsOf(spec.DesignType)) {
        const bool lowOrHigh = spec.DesignType <= 2;
        ui_->L1->setText(Text(FormatText(c->l1, unit.c_str())));
        ui_->D1->setText(Fixed(spec.CenterFrequency / factor));
        ui_->L2->setText(Text(FormatText(c->l2, unit.c_str())));
        ui_->D2->setText(Fixed((lowOrHigh ? 4.0 * spec.CenterFrequency : spec.Bandwidth) / factor));
        ui_->FoLossL->setText(c->foLoss);
        ui_->FcLossL->setText(c->fcLoss);
    }
    ui_->Cutoff->setText(Fixed(spec.BandwidthLevelDb));
    ui_->Ripple->setText(Fixed(spec.RippleDb));
    ui_->NSB->setText(QString::number(data_.RejectionCount));
    const bool band = spec.FilterClass == 'B' || spec.FilterClass == 'N';
    ui_->Rejection->setTitle(Text(FormatText(band ? "Rejection Bandwidths (%s), Spec (dB), Actual (dB)"
                                                  : "Rejection Points (%s), Spec (dB), Actual (dB)",
                                             unit.c_str())));
    if (band)
        ui_->Label1->setText("# of Stop Bandwidth Steps");
    // The typed columns with the digits that read back into the same point, so that
    // Calc again on the shown memo gives the same order; the reached loss is Calc's.
    const auto toRatio = [&spec, factor](double shown) {
        return RejectionRatioOf(spec.FilterClass, shown * factor, spec);
    };
    QStringList lines;
    for (int i = 1; i <= data_.RejectionCount; ++i) {
        const double ratio = data_.RejectionRatio[i];
        const double shown = RejectionValueOf(spec.FilterClass, ratio, spec) / factor;
        lines << Text(FormatText("%d) %8s, %8s, %8.4g", i, RoundTripText(shown, ratio, toRatio).c_str(),
                                 RoundTripText(data_.RejectionSpecDb[i]).c_str(), data_.RejectionActualDb[i]));
    }
    ui_->ListBox1->setPlainText(lines.join('\n'));
    ShowLosses();
    dataShown_ = true;
}

int TAutoSelct::ReadAutoSelectInputs(bool report)
{
    SPECDAT& spec = *SpecBlock;
    const double factor = DimBlock->FrequencyFactor;
    SPECDAT entered = spec;
    FieldReader read(report);
    read.Number(ui_->D1, LabelName(ui_->L1), FieldRanges::Frequency, factor, entered.CenterFrequency);
    read.Number(ui_->D2, LabelName(ui_->L2), FieldRanges::Frequency, factor, entered.Bandwidth);
    read.Number(ui_->Cutoff, LabelName(ui_->LL), FieldRanges::Level, entered.BandwidthLevelDb);
    read.Number(ui_->Ripple, LabelName(ui_->RippleL), FieldRanges::Ripple, entered.RippleDb);
    if (spec.DesignType > 2) // the band types: centre and bandwidth
        CheckBandBelowTwiceCentre(read, ui_->D2, LabelName(ui_->L2), LabelName(ui_->L1), entered);
    if (!read.Ok())
        return 1;
    spec.CenterFrequency = entered.CenterFrequency;
    spec.Bandwidth = entered.Bandwidth;
    spec.BandwidthLevelDb = entered.BandwidthLevelDb;
    spec.RippleDb = entered.RippleDb;
    int typed = data_.RejectionCount;
    std::sscanf(ui_->NSB->text().left(50).toLatin1().constData(), "%d", &typed);
    // The points live in fixed arrays: a count is bounded where it is read.
    const int count = BoundedRejectionCount(typed);
    if (count != data_.RejectionCount) {
        data_.RejectionCount = count;
        return 0;
    }
    const QStringList lines = ui_->ListBox1->toPlainText().split('\n');
    for (int i = 1; i <= count && i <= lines.size(); ++i) {
        int ignored = 0;
        double shown = 0;
        double specDb = data_.RejectionSpecDb[i];
        double actualDb = data_.RejectionActualDb[i];
        const QByteArray line = lines[i - 1].left(255).toLatin1();
        if (std::sscanf(line.constData(), "%d) %lf , %lf, %lf", &ignored, &shown, &specDb, &actualDb) < 2)
            continue;
        data_.RejectionSpecDb[i] = specDb;
        data_.RejectionActualDb[i] = actualDb;
        const double ratio = RejectionRatioOf(spec.FilterClass, shown * factor, spec);
        if (ratio <= 1.0) {
            data_.RejectionRatio[i] = 1.0 + 0.5 * i;
            ShowSystemMessage(FormatText("Rejection Frequency %i is invalid", i));
            return 0;
        }
        data_.RejectionRatio[i] = ratio;
    }
    ReadEditNumber(*ui_->FcLoss, data_.LossAtFc);
    ReadEditNumber(*ui_->FoLoss, data_.LossAtFo);
    return 0;
}

void TAutoSelct::EditExit()
{
    dataShown_ = false;
    // Moving between fields says nothing: a refused entry stays as typed for Calc to name.
    if (ReadAutoSelectInputs(false) == 0)
        SetData();
}

void TAutoSelct::CalcClick()
{
    if (ReadAutoSelectInputs(true) != 0)
        return;
    SpecBlock->Order = 0;
    EstimateOrderForPoints(data_);
    ui_->Order->setText(Text(FormatText("%d poles, Step %d", SpecBlock->Order, data_.LargestStep)));
    SetData();
    RequiredUnloadedQ(data_, 0);
    ShowRequiredQ();
    RunRuleSet();
}

void TAutoSelct::ShowLosses()
{
    ui_->FoLoss->setText(Fixed(data_.LossAtFo));
    ui_->FcLoss->setText(Fixed(data_.LossAtFc));
}

void TAutoSelct::ShowRequiredQ() { ui_->UnQ->setText(Text(FormatText("%-8.0f", data_.RequiredQ))); }

void TAutoSelct::FoLossDelta()
{
    if (!dataShown_)
        return;
    ReadEditNumber(*ui_->FoLoss, data_.LossAtFo);
    RequiredUnloadedQ(data_, 0);
    ShowRequiredQ();
    ShowLosses();
    RunRuleSet();
}

void TAutoSelct::FcLossdelta()
{
    if (!dataShown_)
        return;
    ReadEditNumber(*ui_->FcLoss, data_.LossAtFc);
    RequiredUnloadedQ(data_, 1);
    ShowRequiredQ();
    ShowLosses();
    RunRuleSet();
}

void TAutoSelct::UnQdelta()
{
    if (!dataShown_)
        return;
    double q = data_.RequiredQ;
    ReadEditNumber(*ui_->UnQ, q);
    if (!(q >= 0.0)) {
        ShowRequiredQ();
        return;
    }
    data_.RequiredQ = q;
    if (q != 0.0)
        DissipationLoss(data_);
    ShowLosses();
    RunRuleSet();
}

void TAutoSelct::RunRuleSet()
{
    RunConstructionSelector(data_);
    ui_->Select->clear();
    if (data_.Candidates.empty()) {
        for (const char* line : NoStandardDesignLines)
            ui_->Select->addItem(line);
    } else {
        for (const Candidate& c : data_.Candidates)
            ui_->Select->addItem(Text(FormatText("  %s", c.Name.c_str())));
    }
    ui_->Select->setCurrentRow(0);
    if (data_.QBeyondLimit)
        reject();
}

void TAutoSelct::SelectClick()
{
    const int row = ui_->Select->currentRow();
    if (data_.Candidates.empty()) {
        reject();
        return;
    }
    if (row < 0 || row >= static_cast<int>(data_.Candidates.size()))
        return;
    // A construction without its dialog is refused before anything is written.
    if (available_ && !available_(data_.Candidates[row].Code)) {
        CurrentUi().MessageBox("Corvane", NotBuiltMessage, MessageButtons::Ok);
        return;
    }
    ApplyConstruction(data_, row);
    accept();
}

void TAutoSelct::CallHelpClick() { OpenHelpPage("\\corv656c.htm"); }

} // namespace corvane
