/*
 * Drives the unloaded Q dialog as a user would, by setting field texts and clicking buttons looked
 * up by object name, then checks the result texts and what the ui object recorded. One Calc click
 * runs two steps: VSWRLO, VSWRFO, VSWRHI and the G50/L50 choice give VSWRQBW, while Q_LO and Q_HI
 * give UN_Q. The cases pin down how the steps depend on each other: a zero input skips one step,
 * but an out-of-range field stops both. Most build the dialog directly; one goes through
 * RunUnloadedQCalculator.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <string>

#include "resonators/forms/UnloadedQCalculator.h"
#include "support/DesignState.h"

namespace corvane::testing {
namespace {

class UnloadedQDialogTest : public DesignStateTest {
protected:
    // The name must match an existing child: findChild returns null otherwise, and Text and Type
    // dereference the result unchecked.
    static QLineEdit* Edit(QDialog& d, const char* name) { return d.findChild<QLineEdit*>(name); }
    static QString Text(QDialog& d, const char* name) { return Edit(d, name)->text(); }
    static QString Trimmed(QDialog& d, const char* name) { return Text(d, name).trimmed(); }
    // setText also works on read-only fields, which lets a test plant a marker value in VSWRQBW.
    static void Type(QDialog& d, const char* name, const char* text) { Edit(d, name)->setText(text); }
    // Looking up the common base class lets one helper serve both push buttons and radio buttons.
    static void Click(QDialog& d, const char* name) { d.findChild<QAbstractButton*>(name)->click(); }
};

TEST_F(UnloadedQDialogTest, OpensWithStartTexts)
{
    TUnloadedQCalc dialog;
    EXPECT_EQ(dialog.objectName(), "UnloadedQCalc");
    EXPECT_EQ(dialog.windowTitle(), "Unloaded Q Calculation");
    const std::pair<const char*, const char*> starts[] = {
        {"VSWRLO", "1e6"}, {"VSWRFO", "2.0"}, {"VSWRHI", "1e6"}, {"VSWRQBW", "4.2656"},
        {"Q_LO", "999"},   {"UN_Q", "500"},   {"Q_HI", "1000"},
    };
    for (const auto& [name, text] : starts) {
        EXPECT_EQ(Text(dialog, name), text) << name;
    }
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("G50")->isChecked());
    EXPECT_FALSE(dialog.findChild<QRadioButton*>("L50")->isChecked());
    EXPECT_TRUE(Edit(dialog, "VSWRQBW")->isReadOnly());
    EXPECT_TRUE(dialog.findChild<QPushButton*>("Calc")->isDefault());
}

// Start values reproduce the box's start text; 999 and 1000 give sqrt(999000) = 999.49987.
TEST_F(UnloadedQDialogTest, CalcWithStartValuesShowsFiveSignificantDigits)
{
    TUnloadedQCalc dialog;
    Click(dialog, "Calc");
    // Calc pads its results on the left to ten characters, whereas the start texts have no
    // padding. An untrimmed comparison therefore also shows whether a field was rewritten.
    EXPECT_EQ(Text(dialog, "VSWRQBW"), "    4.2656");
    EXPECT_EQ(Text(dialog, "UN_Q"), "     999.5");
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(UnloadedQDialogTest, ImpedancePhaseAndOffResonanceVswrSelectTheResult)
{
    // The first two rows can be checked by hand: a normalised load of 2 + j2 has reflection
    // magnitude 0.62017, so VSWR 1.62017 / 0.37983 = 4.2656, and 0.5 + j0.5 has 0.44721, giving
    // 2.618.
    struct {
        const char* offResonance;
        const char* phase;
        const char* expected;   // hand-calculated, 5 significant digits
    } const cases[] = {
        {"1e6", "G50", "4.2656"},
        {"1e6", "L50", "2.618"},
        {"10", "G50", "3.4792"},
        {"10", "L50", "2.4545"},
    };
    TUnloadedQCalc dialog;
    // The dialog is shared between rows, so each row sets both off-resonance fields and the phase
    // again; VSWRFO stays at 2.0.
    for (const auto& c : cases) {
        Type(dialog, "VSWRLO", c.offResonance);
        Type(dialog, "VSWRHI", c.offResonance);
        Click(dialog, c.phase);
        Click(dialog, "Calc");
        EXPECT_EQ(Trimmed(dialog, "VSWRQBW"), c.expected) << c.offResonance << " " << c.phase;
    }
}

TEST_F(UnloadedQDialogTest, BandEdgesInEitherOrderGiveTheSameQ)
{
    TUnloadedQCalc dialog;
    // With the edges swapped the difference is -1, so a signed division would show -999.5.
    Type(dialog, "Q_LO", "1000");
    Type(dialog, "Q_HI", "999");
    Click(dialog, "Calc");
    EXPECT_EQ(Trimmed(dialog, "UN_Q"), "999.5");
    Type(dialog, "Q_LO", "1.98");   // GHz: sqrt(3.9996) / 0.04 = 49.9975
    Type(dialog, "Q_HI", "2.02");
    Click(dialog, "Calc");
    // The unrounded value is 49.99749994, just below the midpoint, so five digits round down to
    // 49.997 and not up to 49.998.
    EXPECT_EQ(Trimmed(dialog, "UN_Q"), "49.997");
}

// A zero (or text that reads as zero) in one step's inputs skips that step quietly;
// the other step still runs.
TEST_F(UnloadedQDialogTest, ZeroInputLeavesItsResultAsItWas)
{
    TUnloadedQCalc dialog;
    Type(dialog, "VSWRFO", "0");
    Type(dialog, "Q_HI", "0");
    // A marker that differs from the computed 4.2656 makes a skipped step distinguishable from one
    // that ran.
    Type(dialog, "VSWRQBW", "7");
    Click(dialog, "Calc");
    EXPECT_EQ(Text(dialog, "VSWRQBW"), "7");
    EXPECT_EQ(Text(dialog, "UN_Q"), "500");
    EXPECT_TRUE(ui.Messages().empty());

    // Q_HI is still 0 here, so only the VSWR step comes back.
    Type(dialog, "VSWRFO", "2.0");
    Click(dialog, "Calc");
    EXPECT_EQ(Trimmed(dialog, "VSWRQBW"), "4.2656");
    EXPECT_EQ(Text(dialog, "UN_Q"), "500");
}

TEST_F(UnloadedQDialogTest, ZeroBandwidthSaysSoAndShowsNoNaN)
{
    TUnloadedQCalc dialog;
    Type(dialog, "Q_LO", "1000");
    Type(dialog, "Q_HI", "1000");
    Click(dialog, "Calc");
    EXPECT_TRUE(ui.Showed("Q Bandedge Lo and Hi must be different frequencies of the same sign"));
    EXPECT_EQ(Text(dialog, "UN_Q"), "500");
    EXPECT_EQ(Trimmed(dialog, "VSWRQBW"), "4.2656");   // the other step still ran

    // Without this the earlier message would be counted in the size check below.
    ui.ClearMessages();
    // Edges of opposite sign would put a negative product, -999 * 1000, under the square root.
    // Only the number of messages is checked, not the wording.
    Type(dialog, "Q_LO", "-999");
    Click(dialog, "Calc");
    EXPECT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(Text(dialog, "UN_Q"), "500");
}

// A field that is neither 0 nor a number in its range is named with its range, and
// neither result changes.
TEST_F(UnloadedQDialogTest, BadFieldIsNamedAndNoResultChanges)
{
    struct Case {
        const char* edit;
        const char* text;
        const char* message;
    };
    // One row per input field, covering a negative number, a value below the minimum, NaN, plain
    // text and a finite number above the limit.
    const Case cases[] = {
        {"VSWRFO", "-1", "VSWR @ Fo must be a number from 1 to 1000000000000, or 0 to leave it out"},
        {"VSWRLO", "0.5", "VSWR @ FLo must be a number from 1 to 1000000000000, or 0 to leave it out"},
        {"VSWRHI", "nan", "VSWR @ FHi must be a number from 1 to 1000000000000, or 0 to leave it out"},
        {"Q_LO", "abc", "Q Bandedge Lo must be a number above 0 up to 1000000000000, or 0 to leave it out"},
        {"Q_HI", "1e308", "Q Bandedge Hi must be a number above 0 up to 1000000000000, or 0 to leave it out"},
    };
    for (const Case& c : cases) {
        TUnloadedQCalc dialog;
        // With 10 in both fields a VSWR step that ran would show 3.4792, so the unchanged 4.2656
        // below proves it did not.
        Type(dialog, "VSWRLO", "10");
        Type(dialog, "VSWRHI", "10");
        Type(dialog, c.edit, c.text);
        ui.ClearMessages();
        Click(dialog, "Calc");
        EXPECT_EQ(ui.Messages().size(), 1u) << c.edit;
        EXPECT_EQ(ui.LastMessage(), c.message) << c.edit;
        EXPECT_EQ(Text(dialog, "VSWRQBW"), "4.2656") << c.edit;
        EXPECT_EQ(Text(dialog, "UN_Q"), "500") << c.edit;
        // The rejected text is left selected, so typing replaces it.
        EXPECT_TRUE(dialog.findChild<QLineEdit*>(c.edit)->hasSelectedText()) << c.edit;
    }
}

TEST_F(UnloadedQDialogTest, MenuEntryRunsModallyAndCancelCloses)
{
    // The expectations inside the handler count only if it is called; this flag makes the test
    // fail when the dialog never opens.
    bool ran = false;
    // The handler has to be registered before the run call, and its key equals the dialog's object
    // name.
    ui.OnDialog("UnloadedQCalc", [&](QDialog& d) {
        Click(d, "Calc");
        EXPECT_EQ(d.result(), 0);
        EXPECT_EQ(Trimmed(d, "UN_Q"), "999.5");
        Click(d, "Cancel");
        EXPECT_EQ(d.result(), QDialog::Rejected);
        ran = true;
        return IdCancel;
    });
    RunUnloadedQCalculator(nullptr);
    EXPECT_TRUE(ran);
}

TEST_F(UnloadedQDialogTest, HelpOpensItsPage)
{
    TUnloadedQCalc dialog;
    Click(dialog, "CallHelp");
    // ASSERT stops the test here when the list is empty, before element 0 is read.
    ASSERT_EQ(ui.OpenedUrls().size(), 1u);
    EXPECT_NE(ui.OpenedUrls()[0].find("html/corv1h7n.htm"), std::string::npos);
}

} // namespace
} // namespace corvane::testing
