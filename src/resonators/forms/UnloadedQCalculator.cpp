/*
 * Runs a modal dialog that works out two independent results from typed fields: a VSWR at the band
 * edge from three VSWR readings, and an unloaded Q from two band-edge frequencies. A click on Calc
 * reads the five inputs through one FieldReader, which gathers refusals, then computes the steps
 * whose inputs are all nonzero. Results are written only after both steps have passed their
 * checks.
 */
#include "resonators/forms/UnloadedQCalculator.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>
#include <optional>
#include <string>

#include "design/forms/EditNumbers.h"
#include "design/forms/FormFields.h"
#include "design/forms/Helpers.h"
#include "platform/Ui.h"
#include "resonators/UnloadedQ.h"
#include "ui_UnloadedQCalculator.h"

namespace corvane {

namespace {

// A VSWR is 1 at a match and grows without bound; the ceiling only keeps nonsense out.
constexpr FieldRange Vswr{1.0, 1e12};

// A field of one step: 0 leaves the step out, anything else lies within `range`.
void ReadStepInput(FieldReader& read, QLineEdit* edit, const QLabel* label, const FieldRange& range, double& value)
{
    const std::string message = RangeMessage(LabelName(label), range) + ", or 0 to leave it out";
    // Widened down to 0 so the reader lets the skip value through; this also admits the gap below
    // the real range, which is tested next. For a VSWR, 0.5 passes here but is refused there.
    const FieldRange zeroOrRange{0.0, range.high, true, range.highIncluded};
    double typed = value;
    if (!read.Number(edit, LabelName(label), zeroOrRange, typed, message).Ok()) {
        return;
    }
    if (typed != 0.0 && !range.Contains(typed)) {
        read.Refuse(edit, message);
        return;
    }
    value = typed;
}

QString Result(double value)
{
    char buffer[64];
    // Five significant digits, right-aligned in ten characters: 1234567 becomes 1.2346e+06, while
    // shorter results get leading spaces.
    std::snprintf(buffer, sizeof buffer, "%10.5g", value);
    return QString::fromLatin1(buffer);
}

} // namespace

void RunUnloadedQCalculator(QWidget* owner)
{
    TUnloadedQCalc dialog(owner);
    CurrentUi().RunModal(dialog);
}

TUnloadedQCalc::TUnloadedQCalc(QWidget* owner) : HatchedDialog(owner), ui_(std::make_unique<::Ui::TUnloadedQCalc>())
{
    // Must come first: it creates the widgets that the connections and FormCreate use.
    ui_->setupUi(this);
    connect(ui_->Calc, &QPushButton::clicked, this, &TUnloadedQCalc::CalcClick);
    connect(ui_->Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TUnloadedQCalc::CallHelpClick);
    FormCreate();
}

// Defaulted here, not in the header, because unique_ptr needs the complete ui type to delete it.
TUnloadedQCalc::~TUnloadedQCalc() = default;

void TUnloadedQCalc::FormCreate()
{
    ui_->VSWRLO->setText("1e6");
    ui_->VSWRFO->setText("2.0");
    ui_->VSWRHI->setText("1e6");
    ui_->G50->setChecked(true);
    ui_->VSWRQBW->setText("4.2656");
    ui_->Q_LO->setText("999");
    ui_->UN_Q->setText("500");
    ui_->Q_HI->setText("1000");
}

// Every field is read before anything is shown: one refused field leaves both results
// as they were.
void TUnloadedQCalc::CalcClick()
{
    double lo = 0.0, fo = 0.0, hi = 0.0, edgeLo = 0.0, edgeHi = 0.0;
    FieldReader read;
    ReadStepInput(read, ui_->VSWRLO, ui_->VSWRLOLabel, Vswr, lo);
    ReadStepInput(read, ui_->VSWRFO, ui_->VSWRFOLabel, Vswr, fo);
    ReadStepInput(read, ui_->VSWRHI, ui_->VSWRHILabel, Vswr, hi);
    ReadStepInput(read, ui_->Q_LO, ui_->Q_LOLabel, FieldRanges::Frequency, edgeLo);
    ReadStepInput(read, ui_->Q_HI, ui_->Q_HILabel, FieldRanges::Frequency, edgeHi);
    if (!read.Ok()) {
        return;
    }
    // One zero drops the whole step, and its result field keeps its earlier text.
    const bool vswrGiven = lo != 0.0 && fo != 0.0 && hi != 0.0;
    const bool edgesGiven = edgeLo != 0.0 && edgeHi != 0.0;
    const auto vswr = vswrGiven ? UnloadedQBandEdgeVswr(lo, fo, hi, ui_->G50->isChecked()) : std::nullopt;
    const auto q = edgesGiven ? UnloadedQFromBandEdges(edgeLo, edgeHi) : std::nullopt;
    // An empty result also means a skipped step, so the flag tells failure from omission.
    if (edgesGiven && !q) {
        read.Refuse(ui_->Q_HI, "Q Bandedge Lo and Hi must be different frequencies of the same sign");
        return;
    }
    if (vswrGiven && !vswr) {
        read.Refuse(ui_->VSWRFO, "VSWR @ Q BW cannot be calculated from these VSWR values");
        return;
    }
    if (vswr) {
        ui_->VSWRQBW->setText(Result(*vswr));
    }
    if (q) {
        ui_->UN_Q->setText(Result(*q));
    }
}

void TUnloadedQCalc::CallHelpClick()
{
    OpenHelpPage("\\corv1h7n.htm");
}

} // namespace corvane
