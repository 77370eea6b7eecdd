#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "design/DefaultDesign.h"
#include "design/TextFormat.h"
#include "resonators/forms/PuckResonatorDialog.h"
#include "support/CaptionFit.h"
#include "support/DesignState.h"

namespace corvane::testing {
namespace {

class PuckDialogTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        SetStandardPuckCavity();
        SpecBlock->DesignType = 9;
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
        // Not a number at all: the same message as out of range, "nan" and "inf" too.
        {"PuckDia", "nan", "Calcval0", "Puck Diameter spec is invalid!"},
        {"CavHt", "inf", "Calcval0", "Cavity Height spec is invalid!"},
        {"Freq", "abc", "Calcval1", "Frequency spec is invalid!"},
        {"PuckHt", "", "Calcval5", "Puck Height spec is invalid!"},
        {"NumModes", "8.5", "Calcval0", "# of Modes must be 1 to 16!"},
        {"PuckTP", "-1", "Calcval5", "Puck to Tuning Disk must be a number from 0"},
        {"CoreMat", "-2", "Calcval0", "Core Material (er) must be a number from 0 to 10000"},
    };
    const SPECDAT entered = *SpecBlock;
    for (const Case& c : cases) {
        *SpecBlock = entered;  // each case from the same design
        TPuck dialog;
        const auto opened = Bytes(*SpecBlock);
        ui.ClearMessages();
        Type(dialog, c.edit, c.text);
        Click(dialog, c.calcval);
        Click(dialog, "Calc");
        EXPECT_EQ(ui.Messages().size(), 1u) << c.edit << " " << c.text;
        EXPECT_EQ(ui.LastMessage().rfind(c.message, 0), 0u) << c.edit << " " << c.text << ": " << ui.LastMessage();
        EXPECT_EQ(Label(dialog, "DomMode"), "Dom. Mode= ????");
        EXPECT_TRUE(Bytes(*SpecBlock) == opened) << c.edit << " " << c.text;
        EXPECT_TRUE(dialog.findChild<QLineEdit*>(c.edit)->hasSelectedText() || c.text[0] == '\0') << c.edit;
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

// The standard case: er 38, puck 10 x 4 mm centred in a 20 x 12 mm cavity.
void EnterStandardCase(QDialog& d)
{
    for (auto [edit, text] : {std::pair{"PuckDia", "10"}, {"PuckHt", "4"}, {"CavDia", "20"}, {"CavHt", "12"},
                              {"PuckFlr", "4"}, {"PuckTP", "4"}, {"NumModes", "16"}})
        d.findChild<QLineEdit*>(edit)->setText(text);
}

double ShownGHz(QDialog& d) { return d.findChild<QLineEdit*>("Freq")->text().toDouble(); }

TEST_F(PuckDialogTest, CalcFindsTheFundamentalOfEitherFamilyAndNextModeMovesOn)
{
    // Finite elements over the whole cavity (tests/data/puck_fem.txt, geometry
    // "cavity"); the first 0.5 % (TE) and 1 % (TM), the others 1 %.
    struct Family {
        const char* button;
        double fGHz[3];
        const char* names[3];
    } const families[] = {
        {"Mode0", {5.530630, 9.377193, 9.866734}, {"TE01delta", "TE011+delta", "TE02delta"}},
        {"Mode1", {8.026601, 9.890389, 12.505226}, {"TM01delta", "TM022 (cavity)", "TM02delta"}},
    };
    for (const Family& family : families) {
        TPuck dialog;
        EnterStandardCase(dialog);
        Click(dialog, family.button);
        Click(dialog, "Calc");
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(std::string(family.button) + " " + std::to_string(k));
            const double tolerance = k > 0 || family.button == std::string("Mode1") ? 0.01 : 0.005;
            EXPECT_NEAR(ShownGHz(dialog), family.fGHz[k], tolerance * family.fGHz[k]);
            EXPECT_EQ(Label(dialog, "DomMode"), QString("Dom. Mode=") + family.names[k]);
            Click(dialog, "NextMode");
            EXPECT_EQ(Label(dialog, "Residue"), "Next Mode Done!");
        }
    }
}

// The default design's puck: Calc, then NextMode twice reaches a mode shared by the
// puck and the cavity, the longest name the window shows on its one line.
TEST_F(PuckDialogTest, HybridModeNameFitsItsLineAfterNextMode)
{
    LoadDefaultDesign();
    TPuck dialog;
    dialog.show();
    Click(dialog, "Calc");
    Click(dialog, "NextMode");
    Click(dialog, "NextMode");
    QApplication::processEvents();
    const QLabel& name = *dialog.findChild<QLabel*>("DomMode");
    EXPECT_EQ(name.text(), "Dom. Mode=TE02delta/TE022 hybrid");
    EXPECT_TRUE(OnOneLine(name));
    EXPECT_TRUE(CaptionsFit(dialog));
}

TEST_F(PuckDialogTest, SymmetricCavityWithOneOrTwoModesStillFindsTheMode)
{
    for (const char* count : {"1", "2"}) {
        TPuck dialog;
        ui.ClearMessages();
        Type(dialog, "NumModes", count);
        Click(dialog, "Calc");
        EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
        EXPECT_EQ(Label(dialog, "DomMode"), "Dom. Mode=TE01delta") << count;
        // Two odd axial modes against sixteen: within 1 % of the 5.274 GHz above.
        EXPECT_NEAR(SpecBlock->CenterFrequency, 5.274e9, 0.01 * 5.274e9);
    }
}

TEST_F(PuckDialogTest, AxialSearchWithoutASignChangeSaysSo)
{
    // A mount far denser than the puck: the lowest TM axial mode of the puck column
    // lies beyond real axial wave numbers, so its search has no sign change to close.
    TPuck dialog;
    Type(dialog, "MMat", "80");
    dialog.findChild<QComboBox*>("DK")->setCurrentIndex(0);  // 9.93
    Click(dialog, "Mode1");
    ui.ClearMessages();
    Click(dialog, "Calc");
    ASSERT_EQ(ui.Messages().size(), 2u);
    EXPECT_EQ(ui.Messages()[0].text, "Eigenvalue Search will not Converge!");
    EXPECT_EQ(ui.Messages()[1].text, "Error In Transendental Iteration!");
    EXPECT_EQ(Label(dialog, "DomMode"), "Dom. Mode= Error");
}

TEST_F(PuckDialogTest, DefaultExampleGivesItsModeAndQInTheSquareAsInItsRoundEquivalent)
{
    // The built-in design: a 1.5 x 0.5 inch puck of er 20 with a 0.4 inch hole in a
    // square cavity 5 inches across and 4 high. A square cavity stands for the round
    // one 1.17 times as wide, so the two must agree (2 %), each with a mode and a Q.
    LoadDefaultDesign();
    DimBlock->FrequencyFactor = 1e9;
    DimBlock->LengthFactor = 25.4;
    auto calc = [&](int shape, const char* cavityDia) {
        TPuck dialog;
        if (cavityDia) Type(dialog, "CavDia", cavityDia);
        Click(dialog, shape == 0 ? "Shape0" : "Shape1");
        ui.ClearMessages();
        Click(dialog, "Calc");
        EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
        EXPECT_EQ(Label(dialog, "DomMode"), "Dom. Mode=TE01delta");
        EXPECT_TRUE(Label(dialog, "ApproxQ").startsWith("Approx Q = ")) << Label(dialog, "ApproxQ").toStdString();
        EXPECT_GT(SpecBlock->Qc, 1e4);
        return SpecBlock->CenterFrequency;
    };
    const double square = calc(1, nullptr);
    const double round = calc(0, "148.59");  // 1.17 x 127 mm
    EXPECT_NEAR(square, round, 0.02 * round);
    // The closed-form TE01delta estimate (34 (D/L + 6.9)/(D sqrt(er)) GHz) within 5 %.
    EXPECT_NEAR(square, 1.975e9, 0.05 * 1.975e9);
}

TEST_F(PuckDialogTest, DielectricConstantEntries)
{
    TPuck dialog;
    EnterStandardCase(dialog);
    auto* dk = dialog.findChild<QComboBox*>("DK");
    dk->setCurrentIndex(5);  // "80"
    Click(dialog, "Calc");
    EXPECT_EQ(SpecBlock->CeramicEr, 79.0);
    dk->setEditText("-38");
    Click(dialog, "Calc");
    EXPECT_EQ(SpecBlock->CeramicEr, 38.0);
}

// The material Q of a dielectric outside the table is typed into a value box: a refused
// answer is asked for again in that box, and the corrected one is the design's.
TEST_F(PuckDialogTest, ARefusedMaterialQIsAskedAgainInItsBox)
{
    TPuck dialog;
    EnterStandardCase(dialog);
    dialog.findChild<QComboBox*>("DK")->setEditText("37");
    ui.ClearMessages();
    ui.TypeNext(std::string("-5"));
    ui.TypeNext(std::string("6000"));
    Click(dialog, "Calc");
    EXPECT_TRUE(ui.ScriptUsedUp());
    EXPECT_TRUE(ui.Showed("Qd must be a number above 0 up to 1000000000"));
    EXPECT_EQ(SpecBlock->Qd, 6000.0);
    // Cancel, or the same refused answer again, ends the asking after the one message.
    for (const std::optional<std::string>& second : {std::optional<std::string>(), std::optional<std::string>("x")}) {
        dialog.findChild<QComboBox*>("DK")->setEditText(second ? "36" : "35");
        ui.ClearMessages();
        ui.TypeNext(std::string("x"));
        ui.TypeNext(second);
        Click(dialog, "Calc");
        EXPECT_TRUE(ui.ScriptUsedUp());
        int refusals = 0;
        for (const auto& m : ui.Messages())
            refusals += m.text == "Qd must be a number above 0 up to 1000000000" ? 1 : 0;
        EXPECT_EQ(refusals, 1);
    }
}

// The quantity solved for is not read: whatever its field holds, the search starts.
TEST_F(PuckDialogTest, TheSolvedQuantityIsNotRead)
{
    TPuck dialog;
    EnterStandardCase(dialog);
    Type(dialog, "Freq", "abc");
    Click(dialog, "Calcval0");
    Click(dialog, "Calc");
    EXPECT_TRUE(dialog.DesignStored()) << ui.LastMessage();
    EXPECT_GT(SpecBlock->CenterFrequency, 1e9);
}

TEST_F(PuckDialogTest, NextModeLeavesTheDesignHoldingTheModeShown)
{
    // Calc, NextMode, NextMode and keep the resonator: the design's frequency, name and
    // Q are those of the mode the window shows, each mode shows its own Q, and the
    // window keeps the width it opened with.
    std::vector<QString> shownQ, shownName;
    double shownGHz = 0.0;
    int widthBefore = 0, widthAfter = 0;
    ui.OnDialog("Puck", [&](QDialog& d) {
        EnterStandardCase(d);
        d.show();
        QApplication::processEvents();
        widthBefore = d.width();
        Click(d, "Calc");
        for (int k = 0; k < 3; ++k) {
            if (k > 0) Click(d, "NextMode");
            shownQ.push_back(Label(d, "ApproxQ"));
            shownName.push_back(Label(d, "DomMode"));
        }
        QApplication::processEvents();
        widthAfter = d.width();
        shownGHz = ShownGHz(d);
        return int(QDialog::Rejected);
    });
    ui.AnswerNext(IdYes);  // the resonator replaces the filter
    ASSERT_TRUE(RunPuckDesigner(nullptr));
    ASSERT_EQ(shownName.size(), 3u);
    EXPECT_EQ(shownName[2], QString("Dom. Mode=") + SpecBlock->PuckModeName);
    EXPECT_EQ(shownName[2], "Dom. Mode=TE02delta");  // the third mode of this cavity (puck_fem.txt)
    EXPECT_NEAR(SpecBlock->CenterFrequency, shownGHz * 1e9, 1e-5 * shownGHz * 1e9);  // six digits shown
    EXPECT_EQ(shownQ[2], QString::fromStdString(FormatText("Approx Q = %-11.6g", SpecBlock->UnloadedQ)));
    EXPECT_LT(SpecBlock->UnloadedQ, SpecBlock->Qc);
    EXPECT_NE(shownQ[0], shownQ[1]);
    EXPECT_NE(shownQ[1], shownQ[2]);
    EXPECT_EQ(widthAfter, widthBefore);
}

TEST_F(PuckDialogTest, AFailedSearchLeavesTheResonanceFound)
{
    // The design keeps the last resonance found whole when a later search fails.
    TPuck dialog;
    EnterStandardCase(dialog);
    Click(dialog, "Calc");
    const auto found = Bytes(*SpecBlock);
    Type(dialog, "MMat", "80");  // no TM axial mode of the puck column over a mount this dense
    dialog.findChild<QComboBox*>("DK")->setCurrentIndex(0);
    Click(dialog, "Mode1");
    ui.ClearMessages();
    Click(dialog, "Calc");
    ASSERT_FALSE(ui.Messages().empty());
    EXPECT_EQ(Label(dialog, "DomMode"), "Dom. Mode= Error");
    EXPECT_TRUE(Bytes(*SpecBlock) == found);
}

TEST_F(PuckDialogTest, CavityHeightBelowPuckAndFloorIsRefusedNamingTheFields)
{
    TPuck dialog;
    EnterStandardCase(dialog);  // puck 4 mm, 4 mm to the floor
    Type(dialog, "CavHt", "7");
    const auto opened = Bytes(*SpecBlock);
    ui.ClearMessages();
    Click(dialog, "Calc");
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.LastMessage(), "Cavity Height must be at least Puck Height + Puck To Floor (8 mm)");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("PuckTP")->text(), "4");  // nothing written
    EXPECT_TRUE(Bytes(*SpecBlock) == opened);
    // Solving the puck's height, only the floor gap must fit.
    Type(dialog, "CavHt", "3");
    Click(dialog, "Calcval3");
    ui.ClearMessages();
    Click(dialog, "Calc");
    EXPECT_EQ(ui.LastMessage(), "Cavity Height must be above Puck To Floor");
    EXPECT_TRUE(Bytes(*SpecBlock) == opened);
    // Corrected, the next Calc solves.
    Type(dialog, "CavHt", "12");
    Click(dialog, "Calcval0");
    ui.ClearMessages();
    Click(dialog, "Calc");
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
    EXPECT_EQ(Label(dialog, "DomMode"), "Dom. Mode=TE01delta");
}

TEST_F(PuckDialogTest, PuckAgainstTheTuningDiskSolves)
{
    // A tuning gap of 0 typed, or reached through the cavity height, is one geometry.
    double found[2] = {};
    const std::pair<const char*, const char*> ways[] = {{"8", "0"}, {"8", "4"}};
    for (int i = 0; i < 2; ++i) {
        TPuck dialog;
        EnterStandardCase(dialog);
        Type(dialog, "CavHt", ways[i].first);
        Type(dialog, "PuckTP", ways[i].second);
        ui.ClearMessages();
        Click(dialog, "Calc");
        EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
        EXPECT_EQ(Label(dialog, "DomMode"), "Dom. Mode=TE01delta");
        EXPECT_EQ(dialog.findChild<QLineEdit*>("PuckTP")->text().trimmed(), "0");
        found[i] = SpecBlock->CenterFrequency;
    }
    EXPECT_EQ(found[0], found[1]);
    // The lid 4 mm nearer than in the 12 mm cavity raises TE01delta (5.53 GHz there).
    EXPECT_GT(found[0], 5.6e9);
}

} // namespace
} // namespace corvane::testing
