// Low-pass, high-pass and all-pass choice dialogs: the design type each item stores,
// the filter class and the two-port header; Cancel stores nothing.

#include <functional>
#include <string>
#include <vector>

#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "approximation/forms/AllpassChoiceDialog.h"
#include "approximation/forms/HighpassChoiceDialog.h"
#include "approximation/forms/LowpassChoiceDialog.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::Bytes;
using testing::DesignStateTest;

// One row of the table both tests loop over: which dialog to open and what pressing OK in it must
// leave in the design blocks.
struct ChoiceDialog {
    const char* objectName;
    const char* caption;
    std::function<bool()> run;
    std::vector<int> codes; // design type of each item, in item order
    char filterClass;
};

std::vector<ChoiceDialog> ChoiceDialogs()
{
    // The position in codes is the radio button's index, so order matters: in the all-pass row
    // item 1 stores 34 and item 2 stores 33.
    return {
        {"LPSelect", "Low Pass Select", [] { return RunLowpassChoice(nullptr); }, {1, 20, 21, 22}, 'L'},
        {"HPSelect", "High Pass Selection", [] { return RunHighpassChoice(nullptr); }, {2, 24, 25, 26}, 'H'},
        {"APSelect", "All Pass Selection", [] { return RunAllpassChoice(nullptr); }, {32, 34, 33}, 'A'},
    };
}

class SelectTest : public DesignStateTest {
protected:
    // Answers the dialog by checking `item` (none when negative) and pressing `button`.
    void Answer(const ChoiceDialog& c, int item, const char* button)
    {
        // The handler runs later, inside c.run(), so Answer must come first; [=] copies the row
        // and the arguments into it.
        ui.OnDialog(c.objectName, [=](QDialog& d) {
            EXPECT_EQ(d.windowTitle().toStdString(), c.caption);
            // Checked before anything is clicked: item 0 is expected preselected whatever design
            // type is stored, 0 or 12 in these tests.
            EXPECT_TRUE(d.findChild<QRadioButton*>("RadioGroup1Item0")->isChecked());
            if (item >= 0)
                d.findChild<QRadioButton*>(QString("RadioGroup1Item%1").arg(item))->setChecked(true);
            d.findChild<QPushButton*>(button)->click();
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
    }
};

TEST_F(SelectTest, EveryItemStoresItsDesignTypeAndATwoPortHeader)
{
    for (const ChoiceDialog& c : ChoiceDialogs()) {
        // The cast keeps the comparison signed; against an unsigned size, -1 would convert to a
        // huge value and the loop would never run.
        for (int item = -1; item < static_cast<int>(c.codes.size()); ++item) {
            SCOPED_TRACE(std::string(c.objectName) + " item " + std::to_string(item));
            *CircuitBlock = CIRCUIT{};
            // A recognisable element list, set after the reset, so that a dialog clearing or
            // rebuilding it shows up below.
            CircuitBlock->BranchCount = 3;
            CircuitBlock->Branch[2].Kind = BranchKind::L;
            // Neither 0 nor 'B' is expected by any row, so a match afterwards proves the dialog
            // wrote the field.
            SpecBlock->DesignType = 0;
            SpecBlock->FilterClass = 'B';
            Answer(c, item, "OK"); // -1: untouched, item 0 stays selected
            EXPECT_TRUE(c.run());
            EXPECT_EQ(SpecBlock->DesignType, c.codes[item < 0 ? 0 : item]);
            EXPECT_EQ(SpecBlock->FilterClass, c.filterClass);
            EXPECT_EQ(CircuitBlock->Form, CircuitForm::TwoPort);
            EXPECT_EQ(CircuitBlock->NetworkCount, 1);
            EXPECT_EQ(CircuitBlock->PortCount, 2);
            EXPECT_EQ(CircuitBlock->NetworkInPort[1], 1);
            EXPECT_EQ(CircuitBlock->NetworkOutPort[1], 2);
            EXPECT_EQ(CircuitBlock->BranchCount, 3); // the element list is not touched
            EXPECT_EQ(CircuitBlock->Branch[2].Kind, BranchKind::L);
        }
    }
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(SelectTest, CancelStoresNothing)
{
    for (const ChoiceDialog& c : ChoiceDialogs()) {
        SCOPED_TRACE(c.objectName);
        SpecBlock->DesignType = 12;
        SpecBlock->FilterClass = 'B';
        // Snapshots follow the seeding and precede the run; comparing whole blocks catches a write
        // to any field.
        const auto spec = Bytes(*SpecBlock);
        const auto circuit = Bytes(*CircuitBlock);
        // Item 1 differs from the preselected one, so a choice stored on selection rather than on
        // OK would be caught.
        Answer(c, 1, "Cancel");
        EXPECT_FALSE(c.run());
        EXPECT_EQ(Bytes(*SpecBlock), spec);
        EXPECT_EQ(Bytes(*CircuitBlock), circuit);
    }
}

} // namespace
} // namespace corvane
