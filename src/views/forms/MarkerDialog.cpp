/*
 * Lets the user edit five marker frequencies and the bandwidth level, which are held in AnaBlock.
 * Setup fills the boxes, dividing the stored frequencies by the display unit's factor, and OKClick
 * reads them back with that same factor. OKClick gathers the values in local copies and stores
 * them together once the reader has accepted them. DefineBandwidthLevel sets the same level
 * through a plain question, without the dialog.
 */
#include "views/forms/MarkerDialog.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "design/Blocks.h"
#include "design/TextFormat.h"
#include "design/forms/EditNumbers.h"
#include "design/forms/FormFields.h"
#include "design/forms/Helpers.h"
#include "platform/Ui.h"
#include "ui_MarkerDialog.h"
#include "views/Markers.h"

namespace corvane {
namespace {

// Five significant digits, never an exponent: a marker in Hz reads 1780000000.
QString Number10_5g(double v) { return QString::fromStdString(FormatText("%-10s", SignificantText(v, 5).c_str())); }

// "(*)  Marker 2)" names the field "Marker 2 (MHz)".
QString MarkerName(const QLabel* label, const char* unit)
{
    // Works on a copy of the label's text, so the label on the form keeps its marks.
    QString name = label->text();
    name.remove(QStringLiteral("(*)"));
    name.remove(QLatin1Char(')'));
    return QStringLiteral("%1 (%2)").arg(name.trimmed(), QString::fromLatin1(unit));
}

// In dB below the pass band; 0 is the peak itself.
constexpr FieldRange BandwidthLevel{0.0, FieldRanges::Level.high};

// A factor of 0 means no unit is set and counts as 1, which keeps the division in Setup from
// producing infinite values.
double FrequencyFactor() { return DimBlock->FrequencyFactor != 0 ? DimBlock->FrequencyFactor : 1; }

} // namespace

void DefineBandwidthLevel()
{
    ANAPARAM& ana = *AnaBlock;
    for (;;) {
        // The prompt is built anew in each round and shows the stored level, which a refused
        // answer has not changed.
        const auto answer = CurrentUi().InputBox(
            "Define Bandwidth", FormatText("Current Bandwidth: %5s dB", SignificantText(ana.BandwidthLevel, 3).c_str()), " ");
        if (!answer) {
            ana.BandwidthLevel = 0; // a cancelled question measures at the top
            return;
        }
        double level = 0;
        // The range is tested only after the text has parsed, so level is not judged on a failed
        // conversion. Text that is no number and a number below 0 end in the same message and
        // another round.
        if (ParseNumber(*answer, level) && BandwidthLevel.Contains(level)) {
            ana.BandwidthLevel = level;
            return;
        }
        ShowSystemMessage(RangeMessage("Bandwidth (dB)", BandwidthLevel));
    }
}

void RunMarkerSetup(QWidget* owner)
{
    TMarkerDef dialog(owner);
    CurrentUi().RunModal(dialog);
}

TMarkerDef::TMarkerDef(QWidget* owner) : QDialog(owner), ui_(std::make_unique<::Ui::TMarkerDef>())
{
    ui_->setupUi(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(ui_->Reset, &QPushButton::clicked, this, &TMarkerDef::ResetClick);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TMarkerDef::CallHelpClick);
    connect(ui_->OK_But, &QPushButton::clicked, this, &TMarkerDef::OKClick);
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    ShowUnitLine();
    Setup();
}

TMarkerDef::~TMarkerDef() = default;

void TMarkerDef::Setup()
{
    ANAPARAM& ana = *AnaBlock;
    // Written as "not above 0" so that a NaN also counts as unset. The first marker alone decides;
    // the other four are not tested.
    if (!(ana.MarkerFreq[0] > 0))
        FillDialogDefaultMarkers();
    const std::array<QLineEdit*, 5> edits{ui_->Edit1, ui_->Edit2, ui_->Edit3, ui_->Edit4, ui_->Edit5};
    // With a factor of 1e6, a stored 1780000000 is shown as 1780.
    for (size_t m = 0; m < edits.size(); ++m)
        edits[m]->setText(Number10_5g(ana.MarkerFreq[m] / FrequencyFactor()));
    ui_->Edit6->setText(Number10_5g(ana.BandwidthLevel));
}

void TMarkerDef::OKClick()
{
    ANAPARAM& ana = *AnaBlock;
    const DIMSET& dim = *DimBlock;
    const std::array<QLineEdit*, 5> edits{ui_->Edit1, ui_->Edit2, ui_->Edit3, ui_->Edit4, ui_->Edit5};
    const std::array<QLabel*, 5> labels{ui_->Edit1Label, ui_->Edit2Label, ui_->Edit3Label, ui_->Edit4Label,
                                        ui_->Edit5Label};
    // Filled by the reads below and copied to the analysis block only after they succeed, so a
    // refused box cannot leave a mix of old and new markers.
    std::array<double, 5> markers{};
    double level = 0;
    FieldReader read;
    // One reader serves the six boxes, so a single Ok() afterwards answers for them together.
    for (size_t m = 0; m < edits.size(); ++m)
        read.Number(edits[m], MarkerName(labels[m], dim.FrequencyUnit), FieldRanges::Frequency, FrequencyFactor(),
                    markers[m]);
    read.Number(ui_->Edit6, LabelName(ui_->Edit6Label) + " (dB)", BandwidthLevel, level);
    if (!read.Ok())
        return;
    // Copies five values, so MarkerFreq must have room for at least that many.
    std::copy(markers.begin(), markers.end(), ana.MarkerFreq);
    ana.BandwidthLevel = level;
    accept();
}

void TMarkerDef::ResetClick()
{
    // Zero in the first marker is what Setup takes as unset, so the call below fills in the
    // defaults and shows them. This acts on the analysis block itself, not just on the boxes.
    AnaBlock->MarkerFreq[0] = 0;
    Setup();
}

void TMarkerDef::CallHelpClick() { OpenHelpPage("\\corv3i0j.htm"); }

void TMarkerDef::ShowUnitLine()
{
    // The length is bounded by the array, so a unit that fills it without a terminating zero is
    // not read past its end.
    const std::string unit(DimBlock->FrequencyUnit, strnlen(DimBlock->FrequencyUnit, sizeof DimBlock->FrequencyUnit));
    ui_->Panel1->setText(QStringLiteral("Frequency expressed in %1").arg(QString::fromLatin1(unit.c_str())));
}

void TMarkerDef::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintHatchedBackground(painter, 0, 0, width(), height());
    // Repeating this with each paint lets the line follow a unit changed in DimBlock.
    ShowUnitLine();
}

} // namespace corvane
