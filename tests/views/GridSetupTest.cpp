/*
 * Drives the grid setup dialog through its named child controls and checks what reaches the shared
 * arrays in AnaBlock. Each test prepares those arrays, then constructs a dialog, which fills its
 * boxes from them, and edits, switches grids or presses a button. The arrays hold nine axes in a
 * row, and the chosen grid decides which of them the A and B boxes stand for. Two tests go through
 * RunGridSetup instead, with a handler registered beforehand to act as the user.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <string>

#include "support/DesignState.h"
#include "circuit/Traces.h"
#include "views/forms/GridDialog.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

// Starts each test from a two-port circuit with default traces and grids, and plot kind 1, so a
// dialog opens on axes 0 and 1 unless the test changes the kind first.
class GridSetup : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        CircuitBlock->Form = CircuitForm::TwoPort;
        SetDefaultTraces();
        SetDefaultGrids();
        AnaBlock->PlotKind = 1;
    }
    template <typename T>
    static T* Get(QDialog& d, const char* name)
    {
        // Controls are found by Qt object name, so renaming one in the dialog fails here with the
        // old name in the message.
        T* control = d.findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    static std::string Text(QDialog& d, const char* name) { return Get<QLineEdit>(d, name)->text().toStdString(); }
    static void Choose(QDialog& d, int item)
    {
        auto* grid = Get<QComboBox>(d, "GridDef");
        grid->setCurrentIndex(item);
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is
        // sent by hand to make the dialog switch grids.
        emit grid->activated(item);
    }
    // Types into an edit and leaves it.
    static void Type(QDialog& d, const char* name, const char* text)
    {
        QLineEdit* edit = Get<QLineEdit>(d, name);
        edit->setText(text);
        // setText does not emit editingFinished either; without this line the dialog would not see
        // the edit as finished.
        emit edit->editingFinished();
    }
};

TEST_F(GridSetup, OpensOnTheGridOfThePlotKind)
{
    // Pairs of plot kind and expected list item: kinds 1, 2, 3 and 5 open on item kind - 1, while
    // 0 and 6 fall back to item 0.
    const std::pair<int, int> cases[] = {{1, 0}, {2, 1}, {3, 2}, {5, 4}, {0, 0}, {6, 0}};
    for (const auto& [kind, item] : cases) {
        AnaBlock->PlotKind = kind;
        TGrid dialog;
        EXPECT_EQ(Get<QComboBox>(dialog, "GridDef")->currentIndex(), item) << kind;
        EXPECT_EQ(dialog.ShownGrid, item) << kind;
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Grid Setup");
    }
}

TEST_F(GridSetup, DefaultsShowAutoAndSevenCharacterNumbers)
{
    // Differs from the default of 5, so the button has something to restore.
    AnaBlock->GridPerDiv[0] = 2;
    TGrid dialog;
    Get<QPushButton>(dialog, "Default")->click();
    EXPECT_EQ(Text(dialog, "A_REF"), "Auto");
    EXPECT_EQ(Text(dialog, "B_REF"), "Auto");
    EXPECT_EQ(Text(dialog, "A_Scale"), "      5");
    EXPECT_EQ(Text(dialog, "B_Scale"), "     10");
    EXPECT_EQ(Get<QComboBox>(dialog, "A_Domain")->currentText().toStdString(), "dB");
    EXPECT_EQ(Get<QComboBox>(dialog, "B_Domain")->currentText().toStdString(), "dB");
    // Indexed by axis: 0 and 1 belong to item 0, 2 and 3 to item 1, 4 alone to item 2 (the Smith
    // chart), 5 and 6 to item 3, 7 and 8 to item 4.
    const double perDiv[9] = {5, 10, 0, 0, 0, 45, 1, 0, 0};
    const int domains[9] = {0, 0, 1, 2, 3, 1, 0, 0, 0};
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(AnaBlock->GridPerDiv[k], perDiv[k]) << k;
        EXPECT_EQ(AnaBlock->GridDomain[k], domains[k]) << k;
        EXPECT_EQ(AnaBlock->GridRef[k], k <= 1 ? -1 : 0) << k;
    }
    EXPECT_TRUE(ui.Messages().empty()); // the default traces fit the default grids
}

TEST_F(GridSetup, AutoStoresMinusOneOnTheBAxisButZeroOnTheAAxis)
{
    AnaBlock->GridRef[0] = -20;
    AnaBlock->GridRef[1] = -30;
    TGrid dialog;
    EXPECT_EQ(Text(dialog, "A_REF"), "    -20");
    Type(dialog, "B_REF", "Auto");
    EXPECT_EQ(AnaBlock->GridRef[1], -1);
    Type(dialog, "A_REF", "Auto");
    EXPECT_EQ(AnaBlock->GridRef[0], 0);
    // Going to another grid and back refills the boxes from the stored values, which shows how the
    // 0 and the -1 just written are read.
    Choose(dialog, 1);
    Choose(dialog, 0);
    EXPECT_EQ(Text(dialog, "A_REF"), "      0"); // 0 is not axis 0's Auto value
    EXPECT_EQ(Text(dialog, "B_REF"), "Auto");
}

TEST_F(GridSetup, NonNumbersKeepTheStoredValues)
{
    AnaBlock->GridRef[2] = 12;
    AnaBlock->GridPerDiv[3] = 2;
    // Kind 2 opens on item 1, so the A boxes edit axis 2 and the B boxes axis 3.
    AnaBlock->PlotKind = 2;
    TGrid dialog;
    Type(dialog, "A_REF", "lots");
    Type(dialog, "B_Scale", "");
    Type(dialog, "A_Scale", "7.5");
    EXPECT_EQ(AnaBlock->GridRef[2], 12);
    EXPECT_EQ(AnaBlock->GridPerDiv[3], 2);
    EXPECT_EQ(AnaBlock->GridPerDiv[2], 7.5);
}

// Switching grids with a refused box keeps that grid on show with the box selected and
// writes none of its boxes.
TEST_F(GridSetup, SwitchingGridsWithARefusedBoxStaysOnItsGrid)
{
    AnaBlock->GridRef[0] = -20;
    TGrid dialog;
    // Both boxes are filled without editingFinished, so they are still pending when the grid is
    // switched. The -25 is acceptable by itself, yet it must not be stored because B_Scale is
    // refused.
    Get<QLineEdit>(dialog, "A_REF")->setText("-25");
    Get<QLineEdit>(dialog, "B_Scale")->setText("-1");
    Choose(dialog, 1);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.LastMessage(), "\"B\" Per Division must be a number from 0 to 1000000 (0: automatic)");
    EXPECT_EQ(Get<QComboBox>(dialog, "GridDef")->currentIndex(), 0);
    EXPECT_EQ(dialog.ShownGrid, 0);
    EXPECT_TRUE(Get<QLineEdit>(dialog, "B_Scale")->hasSelectedText());
    EXPECT_EQ(AnaBlock->GridRef[0], -20);
}

TEST_F(GridSetup, SmithChartHasNoBAxisAndSwitchingBackEnablesIt)
{
    // Set to something other than 3, so that the 3 found later proves the axis was written on
    // leaving.
    AnaBlock->GridDomain[4] = 0;
    // Axis 5 follows the Smith chart's single axis and is item 3's A axis; a B value written from
    // the Smith chart would land here and change the 45.
    AnaBlock->GridPerDiv[5] = 45;
    TGrid dialog;
    Choose(dialog, 2);
    for (const char* name : {"B_REF", "B_Scale"}) {
        EXPECT_EQ(Text(dialog, name), "***");
        EXPECT_FALSE(Get<QLineEdit>(dialog, name)->isEnabled());
    }
    EXPECT_FALSE(Get<QComboBox>(dialog, "B_Domain")->isEnabled());
    // Leaving the Smith chart writes its axis, always Linear, and nothing into axis 5.
    Choose(dialog, 3);
    EXPECT_EQ(AnaBlock->GridDomain[4], 3);
    EXPECT_EQ(AnaBlock->GridPerDiv[5], 45);
    for (const char* name : {"B_REF", "B_Scale"})
        EXPECT_TRUE(Get<QLineEdit>(dialog, name)->isEnabled());
    EXPECT_TRUE(Get<QComboBox>(dialog, "B_Domain")->isEnabled());
    // Item 3's B axis is axis 6, whose default is 1 per division.
    EXPECT_EQ(Text(dialog, "B_Scale"), "      1");
}

TEST_F(GridSetup, CustomGridShowsItsOwnReferences)
{
    // On axis 7 a stored 0 reads as Auto, unlike axis 0, where Auto is -1 and 0 shows as a number.
    AnaBlock->GridRef[7] = 0;
    AnaBlock->GridRef[8] = 4;
    AnaBlock->PlotKind = 5;
    TGrid dialog;
    EXPECT_EQ(Text(dialog, "A_REF"), "Auto");
    EXPECT_EQ(Text(dialog, "B_REF"), "      4");
}

TEST_F(GridSetup, DomainMismatchIsReportedAndOkStillClosesWithTheValuesKept)
{
    // The handler is registered before RunGridSetup, which opens the dialog and lets it act.
    ui.OnDialog("Grid", [](QDialog& d) {
        auto* domain = d.findChild<QComboBox*>("B_Domain");
        domain->setCurrentIndex(1); // attenuation axis in degrees: trace 4 no longer fits
        d.findChild<QPushButton*>("OK")->click();
        return d.result() == QDialog::Accepted ? IdOk : IdCancel;
    });
    RunGridSetup();
    EXPECT_EQ(AnaBlock->GridDomain[1], 1);
    EXPECT_TRUE(ui.Showed("Trace4 domain does not match assigned grid"));
}

TEST_F(GridSetup, CancelKeepsWhatWasWritten)
{
    ui.OnDialog("Grid", [](QDialog& d) {
        auto* scale = d.findChild<QLineEdit*>("A_Scale");
        scale->setText("3");
        // Leaving the box stores the 3 at once, so closing through BitBtn1 afterwards does not
        // bring back the old value.
        emit scale->editingFinished();
        d.findChild<QPushButton*>("BitBtn1")->click();
        return IdCancel;
    });
    RunGridSetup();
    EXPECT_EQ(AnaBlock->GridPerDiv[0], 3);
}

} // namespace
} // namespace corvane
