#include "resonators/forms/UnloadedQCalculator.h"

#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>
#include <string>

#include "design/forms/Helpers.h"
#include "platform/Ui.h"
#include "resonators/UnloadedQ.h"
#include "ui_UnloadedQCalculator.h"

namespace corvane {

namespace {

constexpr int MaxEditChars = 50;

// "%lf" of at most 50 characters; text that is no number reads as 0.
double ReadNumber(const QLineEdit& edit)
{
    const std::string text = edit.text().left(MaxEditChars).toStdString();
    double value = 0.0;
    if (std::sscanf(text.c_str(), "%lf", &value) != 1) {
        return 0.0;
    }
    return value;
}

QString Result(double value)
{
    char buffer[64];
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
    ui_->setupUi(this);
    connect(ui_->Calc, &QPushButton::clicked, this, &TUnloadedQCalc::CalcClick);
    connect(ui_->Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TUnloadedQCalc::CallHelpClick);
    FormCreate();
}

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

void TUnloadedQCalc::CalcClick()
{
    CalcBandEdgeVswr();
    CalcUnloadedQ();
}

// A zero in an input leaves the result box as it was; inputs that give no finite
// result say so instead of showing NaN or infinity.
void TUnloadedQCalc::CalcBandEdgeVswr()
{
    const double lo = ReadNumber(*ui_->VSWRLO);
    const double fo = ReadNumber(*ui_->VSWRFO);
    const double hi = ReadNumber(*ui_->VSWRHI);
    if (lo == 0.0 || fo == 0.0 || hi == 0.0) {
        return;
    }
    const auto vswr = UnloadedQBandEdgeVswr(lo, fo, hi, ui_->G50->isChecked());
    if (!vswr) {
        ShowSystemMessage("VSWR @ Q BW cannot be calculated from these VSWR values");
        return;
    }
    ui_->VSWRQBW->setText(Result(*vswr));
}

void TUnloadedQCalc::CalcUnloadedQ()
{
    const double edgeLo = ReadNumber(*ui_->Q_LO);
    const double edgeHi = ReadNumber(*ui_->Q_HI);
    if (edgeLo == 0.0 || edgeHi == 0.0) {
        return;
    }
    const auto q = UnloadedQFromBandEdges(edgeLo, edgeHi);
    if (!q) {
        ShowSystemMessage("Q Bandedge Lo and Hi must be different frequencies of the same sign");
        return;
    }
    ui_->UN_Q->setText(Result(*q));
}

void TUnloadedQCalc::CallHelpClick()
{
    OpenHelpPage("\\corv1h7n.htm");
}

} // namespace corvane
