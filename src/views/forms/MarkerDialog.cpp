#include "views/forms/MarkerDialog.h"

#include <QLayout>
#include <QPainter>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "design/Blocks.h"
#include "design/forms/Helpers.h"
#include "platform/Ui.h"
#include "ui_MarkerDialog.h"
#include "views/Markers.h"

namespace corvane {
namespace {

QString Number10_5g(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%-10.5g", v);
    return QString::fromLatin1(text);
}

double FrequencyFactor() { return DimBlock->FrequencyFactor != 0 ? DimBlock->FrequencyFactor : 1; }

} // namespace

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
    if (!(ana.MarkerFreq[0] > 0))
        FillDialogDefaultMarkers();
    const std::array<QLineEdit*, 5> edits{ui_->Edit1, ui_->Edit2, ui_->Edit3, ui_->Edit4, ui_->Edit5};
    for (size_t m = 0; m < edits.size(); ++m)
        edits[m]->setText(Number10_5g(ana.MarkerFreq[m] / FrequencyFactor()));
    ui_->Edit6->setText(Number10_5g(ana.BandwidthLevel));
}

void TMarkerDef::OKClick()
{
    ANAPARAM& ana = *AnaBlock;
    const std::array<QLineEdit*, 5> edits{ui_->Edit1, ui_->Edit2, ui_->Edit3, ui_->Edit4, ui_->Edit5};
    for (size_t m = 0; m < edits.size(); ++m) {
        double shown = 0;
        if (ScanNumber(edits[m]->text().toStdString(), shown))
            ana.MarkerFreq[m] = shown * FrequencyFactor();
    }
    ScanNumber(ui_->Edit6->text().toStdString(), ana.BandwidthLevel);
    accept();
}

void TMarkerDef::ResetClick()
{
    AnaBlock->MarkerFreq[0] = 0;
    Setup();
}

void TMarkerDef::CallHelpClick() { OpenHelpPage("\\corv3i0j.htm"); }

void TMarkerDef::ShowUnitLine()
{
    const std::string unit(DimBlock->FrequencyUnit, strnlen(DimBlock->FrequencyUnit, sizeof DimBlock->FrequencyUnit));
    ui_->Panel1->setText(QStringLiteral("Frequency expressed in %1").arg(QString::fromLatin1(unit.c_str())));
}

void TMarkerDef::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintHatchedBackground(painter, 0, 0, width(), height());
    ShowUnitLine();
}

} // namespace corvane
