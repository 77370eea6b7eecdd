// The band-stop construction choice: the design type of every item, the filter class,
// the two-port header over an unchanged branch list, Cancel, and the help page.

#include <string>

#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "approximation/forms/BandstopChoiceDialog.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::Bytes;
using testing::DesignStateTest;

// Fixture for the band-stop choice: SetUp puts both design blocks into a known state, Run scripts
// the user's clicks, and each test then calls RunBandstopChoice and compares the blocks with
// copies taken beforehand.
class BSSelectTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        Prepare();
    }
    // The design every choice starts from.
    void Prepare()
    {
        *SpecBlock = SPECDAT{};
        *CircuitBlock = CIRCUIT{};
        CIRCUIT& c = *CircuitBlock;
        // The header starts as a three-port of two networks, so a choice that left it alone would
        // not match the two-port header expected later.
        c.Form = CircuitForm::MultiPort;
        c.NetworkCount = 2;
        c.PortCount = 3;
        c.NetworkInPort[1] = 2;
        c.NetworkOutPort[1] = 3;
        c.BranchCount = 1;
        c.Branch[1].Kind = BranchKind::C;
        c.Branch[1].Value1 = 1e-12;
        c.Termination[2] = 75.0;
        // Neither 12 nor 'B' is a value the table below expects, so a design type or class left
        // unwritten shows up as a difference.
        SpecBlock->DesignType = 12;
        SpecBlock->TransferType = 5;
        SpecBlock->FilterClass = 'B';
    }
    // Only registers the clicks, so it must come before RunBandstopChoice, which opens the dialog.
    // A negative item clicks no radio button and leaves the default selection. Both arguments are
    // captured by value because the handler runs after this function has returned.
    void Run(int item, const char* button)
    {
        ui.OnDialog("BSSelect", [item, button](QDialog& d) {
            if (item >= 0) {
                d.findChild<QRadioButton*>(QString("RadioGroup1Item%1").arg(item))->click();
            }
            d.findChild<QPushButton*>(button)->click();
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
    }
};

TEST_F(BSSelectTest, EveryItemWritesItsDesignTypeAndTheTwoPortHeader)
{
    struct Row {
        int item;
        const char* caption;
        int designType;
    };
    const Row rows[] = {
        {-1, "Auto Select", 4}, // the default selection
        {0, "Auto Select", 4},         {1, "LC Ladder", 27},      {2, "Hi/Lo Embeded", 28},
        {3, "LC Distributed Hybrid", 29}, {4, "Ceramic Coaxial", 30}, {5, "Cap Loaded Stub", 31},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        // The previous row's accepted choice has already changed both blocks; without a fresh
        // start its 'N' and two-port header would hide a missing write in this one.
        Prepare();
        SPECDAT expectedSpec = *SpecBlock;
        expectedSpec.DesignType = row.designType;
        expectedSpec.FilterClass = 'N';
        CIRCUIT expectedCircuit = *CircuitBlock;
        testing::SetTwoPort(expectedCircuit);

        TBSSelect probe;
        // Row -1 has no button of its own, so its caption is looked up on item 0.
        EXPECT_EQ(probe.findChild<QRadioButton*>(QString("RadioGroup1Item%1").arg(row.item < 0 ? 0 : row.item))
                      ->text()
                      .toStdString(),
                  row.caption);

        Run(row.item, "OK");
        ASSERT_TRUE(RunBandstopChoice(nullptr));
        // The fields constructions share take the new one's start where their meaning
        // differs (SharedFieldsBetweenDialogsTest); nothing else changes.
        expectedSpec.InternalImpedance = SpecBlock->InternalImpedance;
        expectedSpec.ResonatorLengthDeg = SpecBlock->ResonatorLengthDeg;
        expectedSpec.FirstElement = SpecBlock->FirstElement;
        expectedSpec.SectionLetter = SpecBlock->SectionLetter;
        EXPECT_EQ(Bytes(*SpecBlock), Bytes(expectedSpec)); // transfer type kept
        EXPECT_EQ(Bytes(*CircuitBlock), Bytes(expectedCircuit));
    }
}

TEST_F(BSSelectTest, CancelChangesNothing)
{
    const auto spec = Bytes(*SpecBlock);
    const auto circuit = Bytes(*CircuitBlock);
    // Item 3 is clicked before Cancel, so a dialog that stored the design type on selection
    // instead of on OK would fail here.
    Run(3, "Cancel");
    EXPECT_FALSE(RunBandstopChoice(nullptr));
    EXPECT_EQ(Bytes(*SpecBlock), spec);
    EXPECT_EQ(Bytes(*CircuitBlock), circuit);
}

TEST_F(BSSelectTest, FormCaptionsAndHelp)
{
    TBSSelect dialog;
    EXPECT_EQ(dialog.objectName().toStdString(), "BSSelect");
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Band Stop Selection");
    EXPECT_EQ(dialog.ItemIndex(), 0);
    dialog.findChild<QPushButton*>("CallHelp")->click();
    // Stops the test before the index below can read an empty list.
    ASSERT_EQ(ui.OpenedUrls().size(), 1u);
    EXPECT_TRUE(ui.OpenedUrls()[0].ends_with("/html/corv4kok.htm")) << ui.OpenedUrls()[0];
}

} // namespace
} // namespace corvane
