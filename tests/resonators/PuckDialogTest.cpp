#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <string>

#include "resonators/forms/PuckResonatorDialog.h"
#include "support/DesignState.h"

namespace corvane::testing {
namespace {

class PuckDialogTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        DimBlock->FrequencyFactor = 1e9;  // GHz
        DimBlock->LengthFactor = 25.4;    // mm
        CopyText(DimBlock->FrequencyUnit, "GHz");
        CopyText(DimBlock->LengthUnit, "mm");
        SPECDAT& spec = *SpecBlock;
        spec.DesignType = 9;
        spec.CenterFrequency = 5e9;
        spec.PuckDiameter = 10 / 25.4;
        spec.PuckHeight = 4.4 / 25.4;
        spec.CeramicEr = 38;
        spec.PuckMountEr = 1;
        spec.PuckCoreEr = 1;
        spec.ModesToSearch = 8;
        spec.CavityDiameter = 25 / 25.4;
        spec.CavityHeight = 15 / 25.4;
        spec.PuckFloorHeight = 5.3 / 25.4;
        spec.PuckTuningGap = 5.3 / 25.4;
        spec.FinishOrCoupling = 700;  // not a finish code: opens as Silver
    }
    static void Type(QDialog& d, const char* name, const char* text) { d.findChild<QLineEdit*>(name)->setText(text); }
    static QString Label(QDialog& d, const char* name) { return d.findChild<QLabel*>(name)->text(); }
    static void Click(QDialog& d, const char* name) { d.findChild<QAbstractButton*>(name)->click(); }
};

TEST_F(PuckDialogTest, OpensWithTheDesignAndDefaults)
{
    TPuck dialog;
    EXPECT_EQ(dialog.objectName(), "Puck");
    EXPECT_EQ(dialog.windowTitle(), "Dielectric Puck Resonator Design");
    EXPECT_EQ(dialog.findChild<QComboBox*>("DK")->currentText(), "38");
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("Finish0")->isChecked());
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("Calcval0")->isChecked());
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("Type1")->isChecked());
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("Mode0")->isChecked());
    EXPECT_EQ(Label(dialog, "Panel1"), "Dimensions are expressed in GHz's and mm's");
    EXPECT_EQ(SpecBlock->DesignType, 35);
    // A repaint keeps what the user chose.
    Click(dialog, "Mode1");
    dialog.repaint();
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("Mode1")->isChecked());
}

TEST_F(PuckDialogTest, CalcFindsTe01DeltaAndStoresTheDesign)
{
    TPuck dialog;
    int watched = 0;
    dialog.WatchProgress([&] {
        ++watched;
        // While the search runs neither search can be started again.
        EXPECT_FALSE(dialog.findChild<QPushButton*>("Calc")->isEnabled());
        EXPECT_FALSE(dialog.findChild<QPushButton*>("NextMode")->isEnabled());
    });
    Click(dialog, "Calc");
    EXPECT_GT(watched, 3);
    EXPECT_EQ(Label(dialog, "DomMode"), "Dom. Mode=TE01delta");
    EXPECT_STREQ(SpecBlock->PuckModeName, "TE01delta");
    // The solver's own engine test pins this cavity at 5.274 GHz (finite differences agree).
    EXPECT_NEAR(SpecBlock->CenterFrequency, 5.274e9, 0.002e9);
    EXPECT_EQ(SpecBlock->Qd, 42500.0);  // er 38 from the material table
    EXPECT_GT(SpecBlock->Qc, 1000.0);
    EXPECT_GT(SpecBlock->UnloadedQ, 0.0);
    EXPECT_LT(SpecBlock->UnloadedQ, SpecBlock->Qc);
    EXPECT_TRUE(dialog.findChild<QPushButton*>("Calc")->isEnabled());
    dialog.reject();
    EXPECT_EQ(SpecBlock->DesignType, 35);  // a stored design keeps its type
}

TEST_F(PuckDialogTest, CloseDuringASearchWaitsForItsEnd)
{
    TPuck dialog;
    dialog.show();
    bool asked = false;
    dialog.WatchProgress([&] {
        if (!asked) {
            asked = true;
            dialog.reject();
            EXPECT_TRUE(dialog.isVisible());  // still open under the running search
        }
    });
    Click(dialog, "Calc");
    EXPECT_TRUE(asked);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(PuckDialogTest, BadInputsAreRefusedWithTheirMessage)
{
    struct Case {
        const char* edit;
        const char* text;
        const char* calcval;
        const char* message;
    } const cases[] = {
        {"NumModes", "17", "Calcval0", "# of Modes must be 1 to 16!"},
        {"NumModes", "0", "Calcval0", "# of Modes must be 1 to 16!"},
        {"Freq", "0", "Calcval3", "Frequency spec is invalid!"},   // puck height for no frequency
        {"Freq", "0.15", "Calcval1", "Frequency spec is invalid!"},
        {"PuckID", "-1", "Calcval0", "Puck ID spec is invalid!"},
        {"MMat", "0.5", "Calcval0", "Mount Material spec is invalid!"},
    };
    const SPECDAT entered = *SpecBlock;
    for (const Case& c : cases) {
        *SpecBlock = entered;  // each case from the same design
        TPuck dialog;
        ui.ClearMessages();
        Type(dialog, c.edit, c.text);
        Click(dialog, c.calcval);
        Click(dialog, "Calc");
        EXPECT_EQ(ui.LastMessage(), c.message) << c.edit << " " << c.text;
        EXPECT_EQ(Label(dialog, "DomMode"), "Dom. Mode= ????");
    }
}

TEST_F(PuckDialogTest, CancelWithoutADesignRestoresTheDesignType)
{
    {
        TPuck dialog;
        EXPECT_EQ(SpecBlock->DesignType, 35);
        Click(dialog, "Cancel");
    }
    EXPECT_EQ(SpecBlock->DesignType, 9);
}

TEST_F(PuckDialogTest, DielectricConstantEntries)
{
    TPuck dialog;
    Type(dialog, "NumModes", "99");  // stops the calculation after the inputs are read
    auto* dk = dialog.findChild<QComboBox*>("DK");
    dk->setCurrentIndex(5);  // "80"
    Click(dialog, "Calc");
    EXPECT_EQ(SpecBlock->CeramicEr, 79.0);
    dk->setEditText("-38");
    Click(dialog, "Calc");
    EXPECT_EQ(SpecBlock->CeramicEr, 38.0);
}

} // namespace
} // namespace corvane::testing
