/*
 * Drives the trace definition dialog widget by widget and checks what it writes to the shared
 * AnaBlock, what it shows and which messages it raises. Most tests open a dialog on the fixture's
 * two-port defaults, select a trace, set a box and call the matching change handler directly.
 * AnaBlock->Trace counts from 1 while the TraceID box and CurrentTrace count from 0, so index 3 is
 * Trace[4]. AnaBlock->DefaultTraces ties the tests together: at 1 the defaults are rebuilt on
 * opening, and an edit that is taken sets it to 0.
 */
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/DesignState.h"
#include "circuit/Traces.h"
#include "views/forms/GridDialog.h"
#include "views/forms/TraceDialog.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

class TraceDef : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        CircuitBlock->Form = CircuitForm::TwoPort;
        CircuitBlock->PortCount = 2;
        SetDefaultTraces();
        SetDefaultGrids();
        // With the flag at 1, a test that prepares its own trace values must clear it or make the
        // change after the dialog is constructed, or opening overwrites them.
        AnaBlock->DefaultTraces = 1;
    }
    // The lookup goes by object name and gives null without a match, so these strings must equal
    // the names the dialog gives its widgets.
    static QComboBox* Combo(QDialog& d, const char* name) { return d.findChild<QComboBox*>(name); }
    static std::vector<std::string> Items(QComboBox* box)
    {
        std::vector<std::string> items;
        for (int k = 0; k < box->count(); ++k)
            items.push_back(box->itemText(k).toStdString());
        return items;
    }
    static void SelectTrace(TTrace& d, int item)
    {
        Combo(d, "TraceID")->setCurrentIndex(item);
        // Qt sends a combo box's activated signals only for a user's choice, so the handler is
        // called by hand after the index is set.
        d.TraceIDChange();
    }
    static void TypeParam(TTrace& d, const char* text)
    {
        Combo(d, "Param")->setEditText(text);
        d.ParamChange();
    }
};

TEST_F(TraceDef, ParameterListFollowsThePortCount)
{
    TTrace twoPort;
    EXPECT_EQ(Items(Combo(twoPort, "Param")), (std::vector<std::string>{"S11", "S12", "S21", "S22"}));
    EXPECT_EQ(Combo(twoPort, "TraceID")->count(), 30);
    EXPECT_EQ(Combo(twoPort, "TraceID")->itemText(29).toStdString(), "Trace 30");
    CircuitBlock->Form = CircuitForm::MultiPort;
    CircuitBlock->PortCount = 4;
    AnaBlock->DefaultTraces = 0;
    TTrace fourPort;
    // The first port varies slowest: with 4 ports, S21 is at (2-1)*4 + (1-1) = 4 and S44 at 3*4 +
    // 3 = 15.
    const std::vector<std::string> items = Items(Combo(fourPort, "Param"));
    // Fatal on failure, because the indexing below would read past a shorter list.
    ASSERT_EQ(items.size(), 16u);
    EXPECT_EQ(items[4], "S21");
    EXPECT_EQ(items[15], "S44");
}

TEST_F(TraceDef, ShowsTheAttenuationTraceOfTheDefaults)
{
    TTrace dialog;
    SelectTrace(dialog, 3);
    EXPECT_EQ(dialog.CurrentTrace, 3);
    EXPECT_EQ(Combo(dialog, "Param")->currentText().toStdString(), "S21");
    EXPECT_EQ(Combo(dialog, "Domain")->currentText().toStdString(), "dB");
    EXPECT_EQ(Combo(dialog, "griddef")->currentText().toStdString(), "Attenuation");
    const QImage swatch = dialog.findChild<QLabel*>("Image1")->pixmap().toImage();
    EXPECT_EQ(swatch.pixelColor(40, 8), QColor(255, 0, 0)); // red
    EXPECT_EQ(AnaBlock->DefaultTraces, 1); // looking changes nothing
}

TEST_F(TraceDef, OpeningWithTheFlagSetRebuildsTheDefaults)
{
    // Both fields are moved off their default values first, so only a rebuild can bring back port
    // 2 and the attenuation grid.
    AnaBlock->Trace[4].FirstPort = 1;
    AnaBlock->Trace[4].TraceGrid = TraceGridCode::InActive;
    TTrace dialog;
    EXPECT_EQ(AnaBlock->Trace[4].FirstPort, 2);
    EXPECT_EQ(AnaBlock->Trace[4].TraceGrid, TraceGridCode::Attenuation);
}

TEST_F(TraceDef, ChoosingAParameterSetsThePortsAndClearsTheFlag)
{
    {
        // The inner scope destroys this dialog before the second one opens, so the S21 shown there
        // has to come from AnaBlock.
        TTrace dialog;
        SelectTrace(dialog, 1);
        TypeParam(dialog, "S21");
    }
    EXPECT_EQ(AnaBlock->Trace[2].FirstPort, 2);
    EXPECT_EQ(AnaBlock->Trace[2].SecondPort, 1);
    EXPECT_EQ(AnaBlock->DefaultTraces, 0);
    TTrace again;
    SelectTrace(again, 1);
    EXPECT_EQ(Combo(again, "Param")->currentText().toStdString(), "S21");
}

TEST_F(TraceDef, MissingDigitKeepsItsPort)
{
    TTrace dialog;
    SelectTrace(dialog, 3); // S21
    // The one digit given sets the first port to 1; the second keeps the 1 it had from S21, which
    // makes S11.
    TypeParam(dialog, "S1");
    EXPECT_EQ(AnaBlock->Trace[4].FirstPort, 1);
    EXPECT_EQ(AnaBlock->Trace[4].SecondPort, 1);
}

// A parameter naming a port the circuit does not have (or nothing at all) is not taken;
// it stays in the box, and OK refuses it with one message and keeps the dialog open.
TEST_F(TraceDef, PortsTheCircuitDoesNotHaveAreRefused)
{
    // With two ports, S31, S07 and S29 name ports outside 1 to 2; the rest lack the S, have no
    // digit, hold a letter or carry one digit too many.
    for (const char* text : {"S31", "S07", "S29", "21", "S", "S2x", "S211"}) {
        // Cleared each round so that the count of one below covers this text alone.
        ui.ClearMessages();
        TTrace dialog;
        SelectTrace(dialog, 3); // S21
        TypeParam(dialog, text);
        EXPECT_EQ(AnaBlock->Trace[4].FirstPort, 2) << text;
        EXPECT_EQ(AnaBlock->Trace[4].SecondPort, 1) << text;
        EXPECT_EQ(Combo(dialog, "Param")->currentText().toStdString(), text);
        dialog.OKClick();
        EXPECT_NE(dialog.result(), QDialog::Accepted) << text;
        ASSERT_EQ(ui.Messages().size(), 1u) << text;
        EXPECT_EQ(ui.LastMessage(), "Parameter must be S and one or two port numbers from 1 to 2, such as S21");
    }
    // Refused text does not count as an edit, so the flag is still 1 after all the rounds.
    EXPECT_EQ(AnaBlock->DefaultTraces, 1);
}

TEST_F(TraceDef, DomainMismatchMovesToTheReportedTrace)
{
    TTrace dialog;
    SelectTrace(dialog, 3);
    // Trace 4 on the delay grid in dB: reported as trace 4, shown (index 3).
    Combo(dialog, "griddef")->setCurrentIndex(TraceGridCode::Delay);
    dialog.griddefChange();
    EXPECT_EQ(AnaBlock->Trace[4].TraceGrid, TraceGridCode::Delay);
    EXPECT_TRUE(ui.Showed("Trace4 domain does not match assigned grid"));
    EXPECT_EQ(AnaBlock->DefaultTraces, 0);
    // Trace 6 (index 5) switched to dB while trace 4 still mismatches: the dialog
    // moves back to trace 4.
    SelectTrace(dialog, 5);
    Combo(dialog, "Domain")->setCurrentIndex(TraceDomainCode::Db);
    dialog.DomainChange();
    // The new domain stays stored in Trace[6] even though the selection then leaves that trace.
    EXPECT_EQ(AnaBlock->Trace[6].TraceDomain, TraceDomainCode::Db);
    EXPECT_EQ(dialog.CurrentTrace, 3);
    EXPECT_EQ(Combo(dialog, "TraceID")->currentIndex(), 3);
}

TEST_F(TraceDef, MismatchOnTraceOneDoesNotMove)
{
    TTrace dialog;
    SelectTrace(dialog, 0);
    Combo(dialog, "Domain")->setCurrentIndex(TraceDomainCode::Db);
    dialog.DomainChange();
    EXPECT_TRUE(ui.Showed("Trace1 domain does not match assigned grid"));
    EXPECT_EQ(dialog.CurrentTrace, 0);
}

TEST_F(TraceDef, ColourDialogAcceptedOrCancelled)
{
    TTrace dialog;
    SelectTrace(dialog, 1);
    // The colour is set before Cancel is returned, so an unchanged trace shows that the result
    // code decides, not the colour left in the dialog.
    ui.OnDialog("ColorDialog1", [](QDialog& d) {
        static_cast<QColorDialog&>(d).setCurrentColor(QColor(0x12, 0x34, 0x56));
        return IdCancel;
    });
    const uint32_t before = AnaBlock->Trace[2].Color;
    dialog.ColorButtonClick();
    EXPECT_EQ(AnaBlock->Trace[2].Color, before);
    EXPECT_EQ(AnaBlock->DefaultTraces, 0); // cleared even so
    ui.OnDialog("ColorDialog1", [](QDialog& d) {
        static_cast<QColorDialog&>(d).setCurrentColor(QColor(0x12, 0x34, 0x56));
        return IdOk;
    });
    dialog.ColorButtonClick();
    EXPECT_EQ(AnaBlock->Trace[2].Color, 0x00563412u); // 0x00BBGGRR
    const QImage swatch = dialog.findChild<QLabel*>("Image1")->pixmap().toImage();
    EXPECT_EQ(swatch.pixelColor(0, 0), QColor(0x12, 0x34, 0x56));
}

TEST_F(TraceDef, DefaultRebuildsAndSetsTheFlagKeepingTheSelection)
{
    TTrace dialog;
    SelectTrace(dialog, 3);
    TypeParam(dialog, "S12");
    // The flag must be 0 here, or the 1 expected after the click would prove nothing; S12 has
    // likewise put FirstPort at 1 before the rebuild returns it to 2.
    ASSERT_EQ(AnaBlock->DefaultTraces, 0);
    dialog.findChild<QPushButton*>("Default")->click();
    EXPECT_EQ(AnaBlock->DefaultTraces, 1);
    EXPECT_EQ(AnaBlock->Trace[4].FirstPort, 2);
    EXPECT_EQ(dialog.CurrentTrace, 3);
    EXPECT_EQ(Combo(dialog, "Param")->currentText().toStdString(), "S21");
}

TEST_F(TraceDef, CancelAfterAChangeKeepsIt)
{
    ui.OnDialog("Trace", [](QDialog& d) {
        auto* param = d.findChild<QComboBox*>("Param");
        param->setEditText("S22");
        // setEditText does not send textActivated, so the signal is emitted here to reach the
        // dialog as a user's entry would.
        emit param->textActivated("S22");
        d.findChild<QPushButton*>("BitBtn2")->click();
        return IdCancel;
    });
    RunTraceDefinition();
    // No trace was selected, so the edit went to the first one; it is written as soon as it is
    // made, and Cancel does not roll it back.
    EXPECT_EQ(AnaBlock->Trace[1].FirstPort, 2);
    EXPECT_EQ(AnaBlock->Trace[1].SecondPort, 2);
}

} // namespace
} // namespace corvane
