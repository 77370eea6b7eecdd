// Prototype value entry: the memo shown for each list and what typed lines change.

#include <string>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "prototype/ProtoChoice.h"
#include "approximation/forms/PrototypeEntryDialog.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::Bytes;
using testing::DesignStateTest;

// Drives the prototype entry dialog without showing it and checks how its memo text and the global
// SpecBlock turn into each other. TransferType selects the list: g-values, K and Q values,
// impedances, rod diameters for -1 or fold flags for 0. A test fills the block first, because the
// memo already holds its text once the dialog is constructed, then replaces that text, calls
// CalcClick and reads the block back. Where input is refused or cancelled, byte snapshots of the
// whole block show that no field moved.
class InProtoTest : public DesignStateTest {
protected:
    // The helpers find widgets by object name; findChild returns null for an unknown name, so
    // renaming Memo1 or TypeInput in the dialog crashes these tests.
    static QString Memo(TProtoInput& d) { return d.findChild<QPlainTextEdit*>("Memo1")->toPlainText(); }
    // Replaces the whole memo, so the text must hold a line for every value the list needs.
    static void Type(TProtoInput& d, const QString& text) { d.findChild<QPlainTextEdit*>("Memo1")->setPlainText(text); }
    static QString Heading(TProtoInput& d) { return d.findChild<QLabel*>("TypeInput")->text(); }
};

TEST_F(InProtoTest, GValuesShowEveryEntryAndReadTheCommaPair)
{
    SpecBlock->TransferType = TransferUserG;
    SpecBlock->Order = 3;
    for (int i = 0; i <= 4; ++i)
        SpecBlock->GValue[i] = 1.0;
    SpecBlock->GValue[2] = 2.0;
    TProtoInput d;
    EXPECT_EQ(d.windowTitle(), "Input Prototype Values");
    EXPECT_EQ(Heading(d), "Input Prototype G Values");
    EXPECT_EQ(Memo(d), "G0= 1.000 , 0.000 \nG1= 1.000 , 0.000 \nG2= 2.000 , 0.000 \nG3= 1.000 , 0.000 \n"
                       "G4= 1.000 , 0.000 \n");

    // The value starts after the blank that ends the label, and extra blanks, as on the G3 line,
    // do no harm.
    Type(d, "G0= 1\nG1= 1.5,0.25\nG2= 2.5 , 0.7\nG3=  3\nG4= 1e6\n");
    d.CalcClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(SpecBlock->GValue[1], 1.5);
    EXPECT_EQ(SpecBlock->GValueZero[1], 0.25);
    EXPECT_EQ(SpecBlock->GValue[2], 2.5);  // a blank before the comma ends the line's reading
    EXPECT_EQ(SpecBlock->GValueZero[2], 0.0);
    EXPECT_EQ(SpecBlock->GValue[3], 3.0);
    EXPECT_EQ(SpecBlock->GValue[4], 1e6);  // the ideal far end
}

// One bad line refuses the whole list: valid lines before it, such as G0, are not stored either.
TEST_F(InProtoTest, ARefusedLineNamesItselfKeepsEveryValueAndTheDialogOpen)
{
    struct Case {
        int code;
        const char* memo;
        const char* message;
        const char* selected;
    };
    // The selected text is what follows the label, leading blank included. It is empty when the
    // line is missing, or when no blank follows the label: "G1=3" is all label and has no value.
    const Case cases[] = {
        {TransferUserG, "G0= 1\nG1=3\nG2= 1\n", "G1 must be a number above 0 up to 1000000000", ""},
        {TransferUserG, "G0= 1\nG1= 2\nG2= -1\n", "G2 must be a number above 0 up to 1000000000", " -1"},
        {TransferUserG, "G0= 1\nG1= 2,-0.5\nG2= 1\n", "G1 second value must be a number from 0 to 1000000000", " 2,-0.5"},
        {TransferUserG, "G0= 1\nG1= 2\n", "G2 must be a number above 0 up to 1000000000", ""}, // line missing
        {TransferUserKQ, "Q(0)= 1\nK12= nan\nQ(n)= 1\n", "K12 must be a number above 0 up to 1000000000", " nan"},
        {TransferUserKQ, "Q(0)= 1\nK12= 1\nQ(n)= 0\n", "Q(n) must be a number above 0 up to 1000000000", " 0"},
        {-1, "Dia[1]= 0.1\nDia[2]= abc\n", "Dia[2] must be a number above 0 up to 10000", " abc"},
        {HighZImpedanceList, "Z[1]= 1e308\nZ[2]= 80\n", "Z[1] must be a number above 0 up to 1000000", " 1e308"},
    };
    DimBlock->ImpedanceFactor = 1.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memo);
        SpecBlock->TransferType = c.code;
        // Order 2 gives the three lines Q(0), K12 and Q(n); order 1 gives G0 to G2. The diameter
        // and impedance lists take their count of 2 from SteppedLineValues[0] instead.
        SpecBlock->Order = c.code == TransferUserKQ ? 2 : 1;
        SpecBlock->SteppedLineValues[0] = 2;
        // Taken before the dialog exists, so constructing it must leave the block unchanged too.
        const auto before = Bytes(*SpecBlock);
        TProtoInput d;
        Type(d, c.memo);
        ui.ClearMessages();
        d.CalcClick();
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.LastMessage(), c.message);
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_EQ(Bytes(*SpecBlock), before);
        EXPECT_EQ(d.findChild<QPlainTextEdit*>("Memo1")->textCursor().selectedText(), c.selected);
        // The cursor is in the memo, the dialog's one field, at the line named.
        EXPECT_EQ(d.focusWidget(), d.findChild<QPlainTextEdit*>("Memo1"));
    }
}

TEST_F(InProtoTest, KQValuesCarryTheirLabels)
{
    SpecBlock->TransferType = TransferUserKQ;
    SpecBlock->Order = 4;
    TProtoInput d;
    EXPECT_EQ(Heading(d), "Input Prototype KQ Values");
    EXPECT_EQ(Memo(d), "Q(0)= 0.000 \nK12= 0.000 \nK23= 0.000 \nK34= 0.000 \nQ(n)= 0.000 \n");
    Type(d, "Q(0)= 1.1\nK12= 0.8\nK23= 0.6\nK34= 0.8\nQ(n)= 1.1\n");
    d.CalcClick();
    // Order n has n + 1 entries: Q(0) goes to index 0, the couplings to 1 up to n - 1, and Q(n) to
    // index n, here 4.
    const double expected[] = {1.1, 0.8, 0.6, 0.8, 1.1};
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(SpecBlock->KQValue[i], expected[i]) << i;

    // Two-digit indices run together in the label; the label is skipped all the same.
    SpecBlock->Order = 11;
    // A new dialog is needed to see the memo for the changed order.
    TProtoInput wide;
    EXPECT_TRUE(Memo(wide).contains("K1011= "));
}

TEST_F(InProtoTest, DiametersAndFoldFlags)
{
    SpecBlock->TransferType = -1;
    CopyText(DimBlock->LengthUnit, "mm");
    {
        TProtoInput none;
        EXPECT_EQ(none.windowTitle(), "Rod Diameters");
        EXPECT_EQ(Heading(none), "Input Hi Z Diameters In mm");
        EXPECT_EQ(Memo(none), "");
    }
    SpecBlock->SteppedLineValues[0] = 2.5; // a half count shows the entries up to it
    SpecBlock->SteppedLineValues[1] = 0.1;
    SpecBlock->SteppedLineValues[2] = 0.2;
    TProtoInput dia;
    EXPECT_EQ(Memo(dia), "Dia[1]= 0.100 \nDia[2]= 0.200 \n");
    // The count of 2.5 admits entries 1 and 2 only, so the Dia[3] line is ignored and entry 3
    // stays 0.
    Type(dia, "Dia[1]= 0.15\nDia[2]= 0.25\nDia[3]= 9\n");
    dia.CalcClick();
    EXPECT_EQ(SpecBlock->SteppedLineValues[1], 0.15);
    EXPECT_EQ(SpecBlock->SteppedLineValues[2], 0.25);
    EXPECT_EQ(SpecBlock->SteppedLineValues[3], 0.0);

    SpecBlock->TransferType = 0;
    SpecBlock->Order = 3;
    for (int i = 1; i <= 3; ++i)
        SpecBlock->FoldFlags[i] = 'N';
    TProtoInput fold;
    EXPECT_EQ(fold.windowTitle(), "Folded Lines");
    EXPECT_EQ(Heading(fold), "Input Which Lines To Fold");
    EXPECT_EQ(Memo(fold), "Line#1= N\nLine#2= N\nLine#3= N\n");
    Type(fold, "Line#1=Y\nLine#2= Y\nLine#3= N\n");
    fold.CalcClick();
    EXPECT_EQ(SpecBlock->FoldFlags[1], 'N');
    EXPECT_EQ(SpecBlock->FoldFlags[2], 'Y');
}

TEST_F(InProtoTest, OversizedInputStaysInsideTheBlock)
{
    // Order beyond the tables, labels and lines far beyond the read limits.
    SpecBlock->TransferType = TransferUserG;
    SpecBlock->Order = 40;
    TProtoInput d;
    EXPECT_EQ(Memo(d).count('\n'), 25); // g0 .. g24
    const QString longLabel(400, 'G');
    QString text;
    for (int i = 0; i < 60; ++i)
        text += longLabel + " 5\n";
    // Index 25 lies one past g24, the last entry the memo lists.
    text += "G25= 7\n";
    Type(d, text);
    const auto before = Bytes(*SpecBlock);
    d.CalcClick();
    EXPECT_EQ(Bytes(*SpecBlock), before); // labels cut off before their values: refused
    EXPECT_NE(d.result(), QDialog::Accepted);
}

TEST_F(InProtoTest, CancelReadsNothing)
{
    SpecBlock->TransferType = TransferUserKQ;
    SpecBlock->Order = 2;
    const auto before = Bytes(*SpecBlock);
    TProtoInput d;
    // All three values are in range and would be accepted by Calc, so an unchanged block is due to
    // Cancel alone.
    Type(d, "Q(0)= 5\nK12= 5\nQ(n)= 5\n");
    d.findChild<QPushButton*>("Cancel")->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(Bytes(*SpecBlock), before);
}

} // namespace
} // namespace corvane
