// The pole placer window driven headless by its controls: how it opens, the Run
// button's run and key presses, the ladder stage through "Pole Removal Mode", Done,
// Quit and closing, and the prototype dispatch that opens it.

#include <iterator>
#include <vector>

#include <QAbstractButton>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "design/TextFormat.h"
#include "prototype/PolePlacer.h"
#include "prototype/ProtoChoice.h"
#include "approximation/forms/PolePlacerWindow.h"
#include "support/PlacerInMhz.h"

namespace corvane {
namespace {

// Looks a control up by object name. findChild gives null for an unknown name and the callers use
// the result unchecked, so a renamed control crashes the test instead of failing an expectation.
QAbstractButton* Button(QDialog& d, const char* name) { return d.findChild<QAbstractButton*>(name); }

// Selects a command button, then clicks Run. setChecked emits toggled but not clicked, so the Run
// click is the only simulated mouse press here.
void Press(QDialog& d, const char* command)
{
    Button(d, command)->setChecked(true);
    Button(d, "Run")->click();
}

// Copies the console rows from the top down, so index 0 is the top row, the one the tests check
// after each press.
std::vector<std::string> Console(QDialog& d)
{
    std::vector<std::string> lines;
    auto* list = d.findChild<QListWidget*>("Edit5");
    for (int i = 0; i < list->count(); ++i)
        lines.push_back(list->item(i)->text().toStdString());
    return lines;
}

class PolePlacerWindowTest : public testing::PlacerInMhzTest {
protected:
    // The placer's state lives in globals that outlast a test, so key, solving flag and suspect
    // zero are reset here; otherwise a previous run could leak into the next one.
    void SetUp() override
    {
        PlacerInMhzTest::SetUp();
        LastPlacerKey = PlacerNoKey;
        PlacerSolving = 0;
        SuspectZero = 0;
        SPECDAT& s = *SpecBlock;
        s.FilterClass = 'L';
        s.CenterFrequency = 1e6;
        s.Bandwidth = 1e6;
        s.RippleDb = 0.1;
        s.BandwidthLevelDb = 3.0;
        s.TerminationRatio = 1.0;
        s.Order = 7;
        s.TransferType = TransferPolePlaced;
    }

    // The mask 1.5 at 40 dB and 2.0 at 60 dB with three zeros at infinity.
    static void TypeMask(QDialog& d)
    {
        // The 2 in Edit1 has to match the number of lines in Edit4; change them together.
        d.findChild<QLineEdit*>("Edit1")->setText("2");
        d.findChild<QLineEdit*>("Edit2")->setText("3");
        d.findChild<QPlainTextEdit*>("Edit4")->setPlainText("1) 1.5, 40\n2) 2.0, 60");
    }
};

TEST_F(PolePlacerWindowTest, OpensInAutomaticModeWithLoadChecked)
{
    // Mode starts at 1 so that the ModeItem0 check proves that opening selects automatic mode
    // itself. The mask arrays are filled from index 1.
    PlaceBlock->Mode = 1;
    PlaceBlock->MaskPointsAbove = 3;
    PlaceBlock->MaskFrequency[1] = 12.0;
    PlaceBlock->MaskLossDb[1] = 30.0;
    PlaceBlock->MaskFrequency[2] = 2.0;
    PlaceBlock->MaskLossDb[2] = 40.0;
    PlaceBlock->MaskFrequency[3] = 12.0;
    PlaceBlock->MaskLossDb[3] = 50.0;
    TPlacer d;
    EXPECT_EQ(d.windowTitle(), "Gval Pole Placer");
    EXPECT_EQ(d.objectName(), "Placer");
    EXPECT_TRUE(Button(d, "ModeItem0")->isChecked());
    EXPECT_TRUE(Button(d, "Load")->isChecked());
    EXPECT_FALSE(Button(d, "Done")->isEnabled());
    EXPECT_FALSE(d.findChild<QGroupBox*>("Zmode")->isEnabled());
    // Both 12.0 entries are replaced: point 1 shows 1.1, and point 3 shows 2.2, which is 1.1 times
    // the 2 before it. Each number is padded to eight characters, so the trailing blanks count.
    EXPECT_EQ(d.findChild<QPlainTextEdit*>("Edit4")->toPlainText().toStdString(),
              "1) 1.1     , 30      \n2) 2       , 40      \n3) 2.2     , 50      ");
    EXPECT_EQ(Console(d), std::vector<std::string>{PlacerStartLine});
}

TEST_F(PolePlacerWindowTest, RunWithoutLoadBeforeARunClosesTheWindow)
{
    // The handler has to be registered before RunPolePlacer, since that call opens the window and
    // the handler drives it from inside.
    ui.OnDialog("Placer", [](QDialog& d) {
        Press(d, "Analyze");
        return d.result();
    });
    EXPECT_EQ(RunPolePlacer('L'), 1);
}

TEST_F(PolePlacerWindowTest, QuitEndsTheRunAndThePrototypeFails)
{
    // Gives the nine values 1.0 to 1.8, all different, so a cleared or shifted entry shows up in
    // the comparison at the end.
    for (int k = 0; k <= 8; ++k)
        SpecBlock->GValue[k] = 1.0 + 0.1 * k;
    SpecBlock->NormEdge3dB = 1.2;
    const std::vector<double> prototype(std::begin(SpecBlock->GValue), std::end(SpecBlock->GValue));
    // Answers the question asked on the way through MakeLowpassPrototype; the tests that call
    // RunPolePlacer directly queue no such answer.
    ui.AnswerNext(IdYes);
    ui.OnDialog("Placer", [this](QDialog& d) {
        TypeMask(d);
        ui.TypeNext("0.0"); // no fixed zeros
        Button(d, "Run")->click();
        EXPECT_EQ(Console(d).at(0), " - EVALUATION -  ");
        EXPECT_EQ(Button(d, "Load")->text(), "Restart");
        EXPECT_TRUE(Button(d, "AutoSolve")->isChecked());
        Press(d, "Quit");
        return d.result();
    });
    EXPECT_EQ(MakeLowpassPrototype(), 1);
    EXPECT_EQ(ui.LastMessage(), PrototypeErrorMessage);
    // The prototype the window cleared on opening is given back.
    EXPECT_EQ(std::vector<double>(std::begin(SpecBlock->GValue), std::end(SpecBlock->GValue)), prototype);
    EXPECT_EQ(SpecBlock->NormEdge3dB, 1.2);
    EXPECT_EQ(SpecBlock->Order, 7);
}

TEST_F(PolePlacerWindowTest, ClosingWhileTheRunWaitsIsQuit)
{
    ui.OnDialog("Placer", [this](QDialog& d) {
        TypeMask(d);
        ui.TypeNext("0.0");
        Button(d, "Run")->click();
        d.reject();
        // Checked inside the handler, while the window and its run still exist.
        EXPECT_TRUE(static_cast<TPlacer&>(d).Run().Cancelled());
        return d.result();
    });
    EXPECT_EQ(RunPolePlacer('L'), 1);
}

TEST_F(PolePlacerWindowTest, FullRunThroughTheWindowWritesThePrototype)
{
    ui.AnswerNext(IdYes);
    ui.OnDialog("Placer", [this](QDialog& d) {
        TypeMask(d);
        // Two fixed zeros, then 0.0 to end the list. All three are queued before the click because
        // the run asks for them during it.
        ui.TypeNext("1.6");
        ui.TypeNext("2.5");
        ui.TypeNext("0.0");
        Button(d, "Run")->click();
        for (int i = 0; i < 4; ++i) {
            Press(d, "Optimiz");
            Press(d, "Mask"); // between two Optimize presses, so each counts
        }
        EXPECT_EQ(Console(d).at(0), "    Mask :");
        ui.TypeNext(std::nullopt); // zero sequence: the default order
        Press(d, "Continue");
        EXPECT_TRUE(d.findChild<QGroupBox*>("Zmode")->isEnabled());
        EXPECT_FALSE(Button(d, "Run")->isEnabled());
        // Run is disabled at this point, so the click on the removal mode must start the ladder
        // stage by itself.
        Button(d, "ZmodeItem1")->click(); // Zeros First
        EXPECT_TRUE(Button(d, "Done")->isEnabled());
        EXPECT_FALSE(d.findChild<QGroupBox*>("Zmode")->isEnabled());
        EXPECT_EQ(Console(d).at(0), " Reference Lowpass : ");
        Button(d, "Done")->click();
        return d.result();
    });
    EXPECT_EQ(MakeLowpassPrototype(), 0);
    EXPECT_EQ(SpecBlock->Order, 7);
    EXPECT_EQ(SpecBlock->GValue[0], 1.0);
    // For order 7 these are the seven elements and the closing termination; only their sign is
    // checked, not their values.
    for (int k = 1; k <= 8; ++k)
        EXPECT_GT(SpecBlock->GValue[k], 0.0) << k;
    // Fails if a queued answer was never asked for, which would mean a prompt had been dropped.
    EXPECT_TRUE(ui.ScriptUsedUp());
}

// A ripple typed with nine significant digits, left (the window shows it again), come
// back to and left again, then Run: the design holds what was typed.
TEST_F(PolePlacerWindowTest, TypedRippleKeepsItsDigitsThroughFieldExitsAndRun)
{
    constexpr double Typed = 0.0123456789;
    ui.OnDialog("Placer", [this](QDialog& d) {
        TypeMask(d);
        auto* ripple = d.findChild<QLineEdit*>("Edit3");
        ripple->setText("0.0123456789");
        // setText does not emit editingFinished, so leaving the field is signalled by hand. The
        // second pass reads back what the first one left in the field.
        for (int exits = 0; exits < 2; ++exits)
            emit ripple->editingFinished();
        ui.TypeNext("0.0"); // no fixed zeros
        Button(d, "Run")->click();
        // The tolerance is about 1.2e-11. A ripple cut to six digits, 0.0123457, would be off by
        // about 2.1e-8 and fail.
        EXPECT_NEAR(SpecBlock->RippleDb, Typed, 1e-9 * Typed) << ripple->text().toStdString();
        d.reject();
        return d.result();
    });
    RunPolePlacer('L');
}

TEST_F(PolePlacerWindowTest, ManualModeChosenInTheWindowKeepsTheMask)
{
    TPlacer d;
    TypeMask(d);
    // Takes in the typed mask while the window is still in automatic mode. After the switch the
    // count field stands for transmission zeros, as the Panel1 label shows.
    d.EditChange();
    Button(d, "ModeItem1")->click();
    EXPECT_EQ(PlaceBlock->Mode, 1);
    EXPECT_EQ(PlaceBlock->MaskPointsAbove, 2); // read as mask steps, not as zeros
    EXPECT_EQ(PlaceBlock->FiniteZeroCount, 0);
    EXPECT_EQ(d.findChild<QLabel*>("Panel1")->text(), "# of Transmission Zeros");
    EXPECT_TRUE(Button(d, "Load")->isChecked());
}

} // namespace
} // namespace corvane
