/*
 * Edits the reference, value per division and domain of one plot grid at a time, working on nine
 * axis slots shared through AnaBlock. The constructor picks the first grid from PlotKind, then
 * UpdateDisplay fills the boxes from the slots and records the grid in ShownGrid.
 * UpdateCurrentData goes the other way and writes the boxes into the slots of ShownGrid, so on a
 * change of grid it has to run before UpdateDisplay. Box edits, Default and OK end with
 * CheckTraceDomains, which then sees the new settings.
 */
#include "views/forms/GridDialog.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "design/Blocks.h"
#include "design/forms/EditNumbers.h"
#include "design/forms/FormFields.h"
#include "design/forms/Helpers.h"
#include "platform/Ui.h"
#include "ui_GridDialog.h"
#include "views/Markers.h"
#include "circuit/Traces.h"

namespace corvane {
namespace {

// Row of the Smith chart in AxesOfGrid, and so its position in the GridDef list too.
constexpr int SmithGrid = 2;

// Axes of each grid: A and B (the Smith chart has no B axis).
struct GridAxes {
    int a;
    int b;
};
// The row is the GridDef item; the values index GridRef, GridPerDiv and GridDomain, so item 3 uses
// slots 5 and 6. The -1 must not reach those arrays, hence the tests before axis B is touched.
constexpr std::array<GridAxes, 5> AxesOfGrid{{{0, 1}, {2, 3}, {4, -1}, {5, 6}, {7, 8}}};

// "Auto" reference: the return-loss and attenuation axes follow the trace (-1); the
// others start at 0.
double AutoReference(int axis) { return axis <= 1 ? -1 : 0; }

// Six significant digits, padded on the left to seven characters: 45 becomes five spaces and "45".
QString Number7g(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%7g", v);
    return QString::fromLatin1(text);
}

// The comparison is exact, and Auto has no flag of its own: a 0 typed for slot 3 is shown as Auto
// the next time the grid is displayed.
QString ReferenceText(int axis)
{
    const double ref = AnaBlock->GridRef[axis];
    return ref == AutoReference(axis) ? QStringLiteral("Auto") : Number7g(ref);
}

// References may lie on either side of 0 (dB, degrees, time); the bounds only keep
// nonsense out of the drawing.
constexpr FieldRange Reference{-1e6, 1e6};
// A value per division of 0 lets the plot choose its own.
constexpr FieldRange PerDivision{0.0, 1e6};

// One axis as its two boxes give it.
struct AxisEntry {
    double reference;
    double perDivision;
};

// An empty selection (-1) or an item past the last one falls back to grid 0, so the result can
// index AxesOfGrid.
int GridOfItem(int item) { return item >= 1 && item <= 4 ? item : 0; }

} // namespace

void SetDefaultGrids()
{
    // Position k means the same axis slot in the three tables. The references equal AutoReference
    // for their slot, so after a reset they read Auto. Slot 5 gets 45 per division, while slot 2
    // with 0 leaves the choice to the plot.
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
    // PlotKind counts from 1 and the list from 0: kind 3 selects item 2, and a kind outside 1 to 5
    // selects the first item.
    ui_->GridDef->setCurrentIndex(kind >= 1 && kind <= 5 ? kind - 1 : 0);
    // The activated signal comes from the user's choice, not from setCurrentIndex, so the slots
    // can set combo boxes without calling themselves again.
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

// Defined here, where ui_GridDialog.h makes the Ui class complete; unique_ptr could not delete the
// forward-declared class in the header.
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
        // With no item selected the placeholder shows, and UpdateCurrentData takes a negative
        // index as "no choice".
        ui_->B_Domain->setCurrentIndex(-1);
        ui_->B_Domain->setPlaceholderText(QStringLiteral("***"));
        for (QWidget* box : std::initializer_list<QWidget*>{ui_->B_REF, ui_->B_Scale, ui_->B_Domain})
            box->setEnabled(false);
    } else {
        ui_->B_REF->setText(ReferenceText(axes.b));
        ui_->B_Scale->setText(Number7g(AnaBlock->GridPerDiv[axes.b]));
        ui_->B_Domain->setCurrentIndex(AnaBlock->GridDomain[axes.b]);
    }
    // Set once the boxes hold this grid's values; up to here ShownGrid still names the grid they
    // were filled from before.
    ShownGrid = g;
}

bool TGrid::UpdateCurrentData(bool report)
{
    // When the user switches grids the combo box already stands on the new one, while the boxes
    // still belong to ShownGrid.
    const int g = GridOfItem(ShownGrid);
    const GridAxes axes = AxesOfGrid[static_cast<size_t>(g)];
    ANAPARAM& ana = *AnaBlock;
    // Starting from the stored values means that a box refused in a quiet read writes back what
    // was there.
    AxisEntry a{ana.GridRef[axes.a], ana.GridPerDiv[axes.a]};
    AxisEntry b{};
    if (axes.b >= 0)
        b = {ana.GridRef[axes.b], ana.GridPerDiv[axes.b]};
    // Reported, the boxes are taken all or none; read quietly as the user leaves a box,
    // each box that holds a number is taken and the others keep the stored value.
    FieldReader reported;
    // One shared reader collects the refusals of a reported read for the test below; a quiet read
    // uses a separate reader per box, so one refusal does not affect the next box.
    const auto field = [&](QLineEdit* edit, QLabel* label, const FieldRange& range, double& value,
                           std::string_view ownMessage = {}) {
        if (report)
            reported.Number(edit, LabelName(label), range, value, ownMessage);
        else
            FieldReader(false).Number(edit, LabelName(label), range, value);
    };
    const auto reference = [&](QLineEdit* edit, QLabel* label, double autoValue, double& value) {
        if (edit->text() == QLatin1String("Auto"))
            value = autoValue;
        else
            field(edit, label, Reference, value, RangeMessage(LabelName(label), Reference) + ", or Auto");
    };
    reference(ui_->A_REF, ui_->A_REFLabel, 0, a.reference);
    field(ui_->A_Scale, ui_->A_ScaleLabel, PerDivision, a.perDivision,
          RangeMessage(LabelName(ui_->A_ScaleLabel), PerDivision) + " (0: automatic)");
    const bool smith = g == SmithGrid;
    if (!smith) {
        reference(ui_->B_REF, ui_->B_REFLabel, AutoReference(axes.b), b.reference);
        field(ui_->B_Scale, ui_->B_ScaleLabel, PerDivision, b.perDivision,
              RangeMessage(LabelName(ui_->B_ScaleLabel), PerDivision) + " (0: automatic)");
    }
    // Up to this point only the local copies have changed, so a refusal leaves the grid's slots
    // untouched.
    if (!reported.Ok())
        return false;
    ana.GridRef[axes.a] = a.reference;
    ana.GridPerDiv[axes.a] = a.perDivision;
    if (ui_->A_Domain->currentIndex() >= 0)
        ana.GridDomain[axes.a] = ui_->A_Domain->currentIndex();
    if (smith) {
        // Replaces whatever the A domain box gave. Returning here also keeps axes.b, which is -1
        // for this grid, from being used as an index.
        ana.GridDomain[axes.a] = TraceDomainCode::Linear;
        return true;
    }
    ana.GridRef[axes.b] = b.reference;
    ana.GridPerDiv[axes.b] = b.perDivision;
    if (ui_->B_Domain->currentIndex() >= 0)
        ana.GridDomain[axes.b] = ui_->B_Domain->currentIndex();
    return true;
}

void TGrid::GridDefChange()
{
    // A refused box keeps the grid it belongs to on show.
    if (!UpdateCurrentData(true)) {
        ui_->GridDef->setCurrentIndex(ShownGrid);
        return;
    }
    UpdateDisplay();
}

void TGrid::ChangeData()
{
    UpdateCurrentData(false);
    CheckTraceDomains();
}

void TGrid::OKClick()
{
    if (!UpdateCurrentData(true))
        return;
    CheckTraceDomains();
    accept();
}

void TGrid::DefaultClick()
{
    // Resets the slots of the five grids, not just the one on show, so UpdateDisplay has to reload
    // the boxes afterwards.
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
