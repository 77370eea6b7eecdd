// The band-pass construction choice: the design type of every item, the filter class,
// the two-port header over an unchanged branch list, Cancel, and the help page.

#include <string>

#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "approximation/forms/BandpassChoiceDialog.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::Bytes;
using testing::DesignStateTest;

// A multiport circuit with branches, so that the header reset is visible and the
// rest of the record is seen to stay.
void MultiportCircuit(CIRCUIT& c)
{
    // MultiPort stands in the start state so that the two-port header written by the choice
    // differs from it.
    c.Form = CircuitForm::MultiPort;
    c.NetworkCount = 3;
    c.PortCount = 4;
    // The arrays are filled from index 1: network k runs from port 1 to port k + 1, so the three
    // networks use the pairs 1-2, 1-3 and 1-4 and together touch all four ports.
    for (int k = 1; k <= 3; ++k) {
        c.NetworkInPort[k] = 1;
        c.NetworkOutPort[k] = k + 1;
    }
    c.BranchCount = 2;
    c.HighestNode = 2;
    c.Branch[1].Kind = BranchKind::C;
    c.Branch[1].Value1 = 3e-12;
    c.Branch[2].Kind = BranchKind::L;
    c.Branch[2].Series = 1;
    c.Branch[2].Value1 = 7e-9;
    c.Termination[1] = 50.0;
    c.Termination[2] = Complex(25.0, 1.0);
    c.RefFrequency = 1e9;
}

class BPSelectTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first because Prepare writes straight through SpecBlock and
        // CircuitBlock.
        DesignStateTest::SetUp();
        Prepare();
    }
    // The design every choice starts from.
    void Prepare()
    {
        *SpecBlock = SPECDAT{};
        *CircuitBlock = CIRCUIT{};
        MultiportCircuit(*CircuitBlock);
        // No item maps to 20, and the class 'L' differs from the expected 'B', so a choice that
        // wrote neither field would fail. Order and GValue are there to be seen unchanged.
        SpecBlock->DesignType = 20;
        SpecBlock->TransferType = 3;
        SpecBlock->FilterClass = 'L';
        SpecBlock->Order = 5;
        SpecBlock->GValue[1] = 1.5;
    }
    // Chooses `item` (none for -1) and presses OK.
    void ChooseAndAccept(int item)
    {
        // The handler is registered before RunBandpassChoice opens the dialog and runs after this
        // method has returned, so item is captured by value.
        ui.OnDialog("BPSelect", [item](QDialog& d) {
            if (item >= 0) {
                d.findChild<QRadioButton*>(QString("RadioGroup1Item%1").arg(item))->click();
            }
            d.findChild<QPushButton*>("OK")->click();
            // The code comes from the dialog's own result after the click, so an OK button that
            // did not accept would show up as IdCancel.
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
    }
};

TEST_F(BPSelectTest, EveryItemWritesItsDesignTypeAndTheTwoPortHeader)
{
    struct Row {
        int item;
        const char* caption;
        int designType;
    };
    // Design types do not follow item order: item 4 gives 19 but item 5 gives 17. Captions are
    // compared exactly, including the trailing space of item 8.
    const Row rows[] = {
        {0, "Auto Select", 3},         {1, "LC Lowpass->Bandpass", 12}, {2, "LC Narrowband", 13},
        {3, "Double Helix", 14},       {4, "Direct Synthesized", 19},   {5, "LC Tubular", 17},
        {6, "Mechanical Tubular", 18}, {7, "Ceramic Coaxial", 16},      {8, "Helical Cavity ", 15},
        {9, "Combline", 7},            {10, "Interdigital", 8},         {11, "Cavity TEM", 6},
        {12, "Edge Coupled Halfwave", 9}, {13, "Hair Pin", 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.caption);
        // Each row needs a fresh start because the choice writes into the shared blocks: after
        // item 4 TransferType is 8, while item 5 expects the starting 3.
        Prepare();
        const CIRCUIT circuitBefore = *CircuitBlock;
        SPECDAT expectedSpec = *SpecBlock;
        expectedSpec.DesignType = row.designType;
        expectedSpec.FilterClass = 'B';
        // Only the direct-synthesised construction chooses the pole-placed prototype.
        expectedSpec.TransferType = row.item == 4 ? 8 : 3;

        TBPSelect probe;
        EXPECT_EQ(probe.findChild<QRadioButton*>(QString("RadioGroup1Item%1").arg(row.item))->text().toStdString(),
                  row.caption);

        ChooseAndAccept(row.item);
        ASSERT_TRUE(RunBandpassChoice(nullptr));
        // The fields constructions share take the new one's start where their meaning
        // differs (SharedFieldsBetweenDialogsTest); nothing else changes.
        expectedSpec.InternalImpedance = SpecBlock->InternalImpedance;
        // Copying the result into the expectation takes these fields out of the byte comparison,
        // which still catches a stray write to any other field.
        expectedSpec.ResonatorLengthDeg = SpecBlock->ResonatorLengthDeg;
        expectedSpec.FirstElement = SpecBlock->FirstElement;
        expectedSpec.SectionLetter = SpecBlock->SectionLetter;
        EXPECT_EQ(Bytes(*SpecBlock), Bytes(expectedSpec));
        CIRCUIT expectedCircuit = circuitBefore;
        // The header is applied to the copy taken before the choice, so branches, terminations and
        // reference frequency must come through as they were.
        testing::SetTwoPort(expectedCircuit);
        EXPECT_EQ(Bytes(*CircuitBlock), Bytes(expectedCircuit));
    }
}

TEST_F(BPSelectTest, DefaultSelectionIsAutoSelect)
{
    ChooseAndAccept(-1);
    ASSERT_TRUE(RunBandpassChoice(nullptr));
    // Type 3 belongs to item 0; the start value was 20, so this shows that the untouched selection
    // was really written.
    EXPECT_EQ(SpecBlock->DesignType, 3);
    EXPECT_EQ(SpecBlock->TransferType, 3);
}

TEST_F(BPSelectTest, CancelChangesNothing)
{
    const auto spec = Bytes(*SpecBlock);
    const auto circuit = Bytes(*CircuitBlock);
    ui.OnDialog("BPSelect", [](QDialog& d) {
        // Item 4 would change the transfer type as well as the design type and class, so a choice
        // applied despite Cancel shows in the most fields.
        d.findChild<QRadioButton*>("RadioGroup1Item4")->click();
        d.findChild<QPushButton*>("Cancel")->click();
        return d.result() == QDialog::Accepted ? IdOk : IdCancel;
    });
    EXPECT_FALSE(RunBandpassChoice(nullptr));
    EXPECT_EQ(Bytes(*SpecBlock), spec);
    EXPECT_EQ(Bytes(*CircuitBlock), circuit);
}

TEST_F(BPSelectTest, FormCaptionsAndHelp)
{
    TBPSelect dialog;
    EXPECT_EQ(dialog.objectName().toStdString(), "BPSelect");
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Band Pass Selection");
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(dialog.ItemIndex(), 0);
    dialog.findChild<QPushButton*>("CallHelp")->click();
    // This must be an ASSERT, since the next line indexes the first URL.
    ASSERT_EQ(ui.OpenedUrls().size(), 1u);
    EXPECT_TRUE(ui.OpenedUrls()[0].ends_with("/html/corv40j8.htm")) << ui.OpenedUrls()[0];
}

} // namespace
} // namespace corvane
