#include "approximation/forms/AutoSelectDialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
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
constexpr const char* RippleAboveCutoffMessage = "Ripple(dB) must be <= Cutoff(dB)!";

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

// The upper edge a low-pass or high-pass opens with until one is typed: four times the
// cut-off, within the frequencies a field takes.
double ProposedUpperEdge(const SPECDAT& spec)
{
    return std::min(4.0 * spec.CenterFrequency, FieldRanges::Frequency.high);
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

TAutoSelct::~TAutoSelct()
{
    // The base destructors still take the focus from an edit, which then says it was left;
    // this part is gone by then.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->disconnect(this);
}

void TAutoSelct::SetData()
{
    const SPECDAT& spec = *SpecBlock;
    const DIMSET& dim = *DimBlock;
    const std::string unit = FieldText(dim.FrequencyUnit);
    const double factor = dim.FrequencyFactor;
    if (const TypeCaptions* c = CaptionsOf(spec.DesignType)) {
        const bool lowOrHigh = spec.DesignType <= 2;
        ui_->L1->setText(Text(FormatText(c->l1, unit.c_str())));
        ui_->D1->setText(FieldNumber(spec.CenterFrequency / factor));
        ui_->L2->setText(Text(FormatText(c->l2, unit.c_str())));
        const double second = lowOrHigh && !upperEdgeTyped_ ? ProposedUpperEdge(spec) : spec.Bandwidth;
        ui_->D2->setText(FieldNumber(second / factor));
        shownSecond_ = ui_->D2->text();
        ui_->FoLossL->setText(c->foLoss);
        ui_->FcLossL->setText(c->fcLoss);
    }
    ui_->Cutoff->setText(FieldNumber(spec.BandwidthLevelDb));
    ui_->Ripple->setText(FieldNumber(spec.RippleDb));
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
        lines << Text(FormatText("%d) %8s, %8s, %8s", i, RoundTripText(shown, ratio, toRatio).c_str(),
                                 RoundTripText(data_.RejectionSpecDb[i]).c_str(),
                                 SignificantText(data_.RejectionActualDb[i], 4).c_str()));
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
    // A low-pass or high-pass upper edge not typed follows the cut-off: a cut-off it
    // cannot follow is the cut-off's to refuse, at its own field.
    const bool lowOrHigh = spec.DesignType <= 2;
    const bool secondTyped = ui_->D2->text() != shownSecond_;
    if (lowOrHigh && !secondTyped && !upperEdgeTyped_) {
        entered.Bandwidth = ProposedUpperEdge(entered);
    } else {
        read.Number(ui_->D2, LabelName(ui_->L2), FieldRanges::Frequency, factor, entered.Bandwidth);
    }
    read.Number(ui_->Cutoff, LabelName(ui_->LL), FieldRanges::Level, entered.BandwidthLevelDb);
    read.Number(ui_->Ripple, LabelName(ui_->RippleL), FieldRanges::Ripple, entered.RippleDb);
    // An equal ripple above the cut-off level puts the cut-off inside the ripple band.
    if (read.Ok() && entered.RippleDb > entered.BandwidthLevelDb)
        read.Refuse(ui_->Ripple, RippleAboveCutoffMessage);
    if (spec.DesignType > 2) // the band types: centre and bandwidth
        CheckBandBelowTwiceCentre(read, ui_->D2, LabelName(ui_->L2), LabelName(ui_->L1), entered);
    if (!read.Ok())
        return 1;
    upperEdgeTyped_ = upperEdgeTyped_ || (lowOrHigh && secondTyped);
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
        // As the frequency: a wanted attenuation beyond what the level fields take is said
        // and the points from here on keep their values.
        if (!std::isfinite(specDb) || specDb > FieldRanges::Level.high) {
            ShowSystemMessage(FormatText("Rejection Spec %i must be a number up to %s dB", i,
                                         SignificantText(FieldRanges::Level.high, 6).c_str()));
            return 0;
        }
        data_.RejectionSpecDb[i] = specDb;
        // "inf" and "nan" read as numbers but are none: the column keeps its value.
        if (std::isfinite(actualDb))
            data_.RejectionActualDb[i] = actualDb;
        const double ratio = RejectionRatioOf(spec.FilterClass, shown * factor, spec);
        if (!(ratio > 1.0) || !std::isfinite(ratio) || !FieldRanges::Frequency.Contains(shown * factor)) {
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
    const SPECDAT specBefore = *SpecBlock;
    const AutoSelectData dataBefore = data_;
    if (ReadAutoSelectInputs(true) != 0)
        return;
    SpecBlock->Order = 0;
    const bool heldAtMost = EstimateOrderForPoints(data_, false);
    // The loss the Q gives is the target of the Q search (the typed loss when Q is 0).
    if (!RequiredUnloadedQ(data_, 0, LabelName(ui_->FoLossL).toStdString()) || !Computed()) {
        *SpecBlock = specBefore;
        data_ = dataBefore;
        return;
    }
    if (!heldAtMost)
        ShowSystemMessage(OrderCappedMessage);
    ui_->Order->setText(Text(FormatText("%d poles, Step %d", SpecBlock->Order, data_.LargestStep)));
    SetData();
    ShowRequiredQ();
    RunRuleSet();
}

// False, after one message naming the field that sets their scale, when the losses or
// attenuations came out as no number (a bandwidth or Q so small that they overflow).
bool TAutoSelct::Computed()
{
    if (ResultsFinite(data_))
        return true;
    const bool band = SpecBlock->FilterClass == 'B' || SpecBlock->FilterClass == 'N';
    QLineEdit* field = band ? ui_->D2 : ui_->UnQ;
    const QString name = LabelName(band ? ui_->L2 : ui_->UnQL);
    ShowSystemMessage(name.toStdString() + " is too small: the losses cannot be computed.");
    field->setFocus();
    field->selectAll();
    return false;
}

void TAutoSelct::ShowLosses()
{
    ui_->FoLoss->setText(Fixed(data_.LossAtFo));
    ui_->FcLoss->setText(Fixed(data_.LossAtFc));
}

void TAutoSelct::ShowRequiredQ() { ui_->UnQ->setText(Text(FormatText("%-8.0f", data_.RequiredQ))); }

// One trade of the Q against a loss: shown when it computes, else everything as it was.
void TAutoSelct::Trade(const std::function<bool()>& compute)
{
    const AutoSelectData before = data_;
    if (!compute() || !Computed()) {
        data_ = before;
        ShowRequiredQ();
        ShowLosses();
        return;
    }
    ShowRequiredQ();
    ShowLosses();
    RunRuleSet();
}

void TAutoSelct::FoLossDelta()
{
    if (!dataShown_)
        return;
    Trade([this] {
        ReadEditNumber(*ui_->FoLoss, data_.LossAtFo);
        return RequiredUnloadedQ(data_, 0, LabelName(ui_->FoLossL).toStdString());
    });
}

void TAutoSelct::FcLossdelta()
{
    if (!dataShown_)
        return;
    Trade([this] {
        ReadEditNumber(*ui_->FcLoss, data_.LossAtFc);
        return RequiredUnloadedQ(data_, 1, LabelName(ui_->FcLossL).toStdString());
    });
}

void TAutoSelct::UnQdelta()
{
    if (!dataShown_)
        return;
    Trade([this] {
        double q = data_.RequiredQ;
        ReadEditNumber(*ui_->UnQ, q);
        if (!(q >= 0.0) || q > FieldRanges::Quality.high) {
            ShowSystemMessage(RangeMessage(LabelName(ui_->UnQL), FieldRange{0.0, FieldRanges::Quality.high}));
            return false;
        }
        data_.RequiredQ = q;
        if (q != 0.0)
            DissipationLoss(data_);
        return true;
    });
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
