#include "views/forms/GridDialog.h"

#include <QLayout>
#include <QPainter>
#include <array>
#include <cstdio>
#include <string>

#include "design/Blocks.h"
#include "design/forms/Helpers.h"
#include "platform/Ui.h"
#include "ui_GridDialog.h"
#include "views/Markers.h"
#include "circuit/Traces.h"

namespace corvane {
namespace {

constexpr int SmithGrid = 2;

// Axes of each grid: A and B (the Smith chart has no B axis).
struct GridAxes {
    int a;
    int b;
};
constexpr std::array<GridAxes, 5> AxesOfGrid{{{0, 1}, {2, 3}, {4, -1}, {5, 6}, {7, 8}}};

// "Auto" reference: the return-loss and attenuation axes follow the trace (-1); the
// others start at 0.
double AutoReference(int axis) { return axis <= 1 ? -1 : 0; }

QString Number7g(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%7g", v);
    return QString::fromLatin1(text);
}

QString ReferenceText(int axis)
{
    const double ref = AnaBlock->GridRef[axis];
    return ref == AutoReference(axis) ? QStringLiteral("Auto") : Number7g(ref);
}

// Non-numeric text keeps the stored value.
void ReadNumber(const QLineEdit* edit, double& value) { ScanNumber(edit->text().toStdString(), value); }

void ReadReference(const QLineEdit* edit, int axis, double autoValue)
{
    if (edit->text() == QLatin1String("Auto"))
        AnaBlock->GridRef[axis] = autoValue;
    else
        ReadNumber(edit, AnaBlock->GridRef[axis]);
}

int GridOfItem(int item) { return item >= 1 && item <= 4 ? item : 0; }

} // namespace

void SetDefaultGrids()
{
    constexpr std::array<double, 9> refs{-1, -1, 0, 0, 0, 0, 0, 0, 0};
    constexpr std::array<double, 9> perDiv{5, 10, 0, 0, 0, 45, 1, 0, 0};
    constexpr std::array<int32_t, 9> domains{0, 0, 1, 2, 3, 1, 0, 0, 0};
    for (size_t k = 0; k < refs.size(); ++k) {
        AnaBlock->GridRef[k] = refs[k];
        AnaBlock->GridPerDiv[k] = perDiv[k];
        AnaBlock->GridDomain[k] = domains[k];
    }
}

void RunGridSetup(QWidget* owner)
{
    TGrid dialog(owner);
    CurrentUi().RunModal(dialog);
}

TGrid::TGrid(QWidget* owner) : QDialog(owner), ui_(std::make_unique<::Ui::TGrid>())
{
    ui_->setupUi(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    const int kind = AnaBlock->PlotKind;
    ui_->GridDef->setCurrentIndex(kind >= 1 && kind <= 5 ? kind - 1 : 0);
    connect(ui_->GridDef, &QComboBox::activated, this, &TGrid::GridDefChange);
    for (QLineEdit* edit : {ui_->A_REF, ui_->A_Scale, ui_->B_REF, ui_->B_Scale})
        connect(edit, &QLineEdit::editingFinished, this, &TGrid::ChangeData);
    for (QComboBox* box : {ui_->A_Domain, ui_->B_Domain})
        connect(box, &QComboBox::activated, this, &TGrid::ChangeData);
    connect(ui_->Default, &QPushButton::clicked, this, &TGrid::DefaultClick);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TGrid::CallHelpClick);
    connect(ui_->OK, &QPushButton::clicked, this, &TGrid::OKClick);
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    UpdateDisplay();
}

TGrid::~TGrid() = default;

void TGrid::UpdateDisplay()
{
    const int g = GridOfItem(ui_->GridDef->currentIndex());
    const GridAxes axes = AxesOfGrid[static_cast<size_t>(g)];
    for (QWidget* box : std::initializer_list<QWidget*>{ui_->B_REF, ui_->B_Scale, ui_->B_Domain})
        box->setEnabled(true);
    ui_->A_REF->setText(ReferenceText(axes.a));
    ui_->A_Scale->setText(Number7g(AnaBlock->GridPerDiv[axes.a]));
    ui_->A_Domain->setCurrentIndex(AnaBlock->GridDomain[axes.a]);
    if (g == SmithGrid) {
        ui_->B_REF->setText(QStringLiteral("***"));
        ui_->B_Scale->setText(QStringLiteral("***"));
        ui_->B_Domain->setCurrentIndex(-1);
        ui_->B_Domain->setPlaceholderText(QStringLiteral("***"));
        for (QWidget* box : std::initializer_list<QWidget*>{ui_->B_REF, ui_->B_Scale, ui_->B_Domain})
            box->setEnabled(false);
    } else {
        ui_->B_REF->setText(ReferenceText(axes.b));
        ui_->B_Scale->setText(Number7g(AnaBlock->GridPerDiv[axes.b]));
        ui_->B_Domain->setCurrentIndex(AnaBlock->GridDomain[axes.b]);
    }
    ShownGrid = g;
}

void TGrid::UpdateCurrentData()
{
    const int g = GridOfItem(ShownGrid);
    const GridAxes axes = AxesOfGrid[static_cast<size_t>(g)];
    ReadReference(ui_->A_REF, axes.a, 0);
    ReadNumber(ui_->A_Scale, AnaBlock->GridPerDiv[axes.a]);
    if (ui_->A_Domain->currentIndex() >= 0)
        AnaBlock->GridDomain[axes.a] = ui_->A_Domain->currentIndex();
    if (g == SmithGrid) {
        AnaBlock->GridDomain[axes.a] = TraceDomainCode::Linear;
        return;
    }
    ReadReference(ui_->B_REF, axes.b, AutoReference(axes.b));
    ReadNumber(ui_->B_Scale, AnaBlock->GridPerDiv[axes.b]);
    if (ui_->B_Domain->currentIndex() >= 0)
        AnaBlock->GridDomain[axes.b] = ui_->B_Domain->currentIndex();
}

void TGrid::GridDefChange()
{
    UpdateCurrentData();
    UpdateDisplay();
}

void TGrid::ChangeData()
{
    UpdateCurrentData();
    CheckTraceDomains();
}

void TGrid::OKClick()
{
    ChangeData();
    accept();
}

void TGrid::DefaultClick()
{
    SetDefaultGrids();
    UpdateDisplay();
    CheckTraceDomains();
}

void TGrid::CallHelpClick() { OpenHelpPage("\\corv4rzh.htm"); }

void TGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintHatchedBackground(painter, 0, 0, width(), height());
}

} // namespace corvane
