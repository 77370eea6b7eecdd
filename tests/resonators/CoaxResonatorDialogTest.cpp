// The coaxial resonator dialog driven headless: the quarter-wave length, the stored
// dielectric constants, the input checks, the window on the computed frequency, the tab,
// the material question, and Cancel before any design.

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <gtest/gtest.h>

#include "design/DefaultDesign.h"
#include "resonators/UnloadedQEstimate.h"
#include "resonators/forms/CoaxResonatorDialog.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

class CoaxTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        LoadDefaultDesign(); // MHz and mil
        ForgetMaterialAnswers();
        SpecBlock->DesignType = 12;
        SpecBlock->CenterFrequency = 1e9;
        SpecBlock->CeramicEr = 20;
        SpecBlock->CeramicSizeMm = 6;
    }
    void TearDown() override
    {
        ForgetMaterialAnswers();
        DesignStateTest::TearDown();
    }
    static QLineEdit* Edit(QDialog& d, const char* name) { return d.findChild<QLineEdit*>(name); }
    static QComboBox* Combo(QDialog& d, const char* name) { return d.findChild<QComboBox*>(name); }
    static void Calc(QDialog& d) { d.findChild<QPushButton*>("Calc")->click(); }
    static void Mode(QDialog& d, int item)
    {
        d.findChild<QRadioButton*>(QString("CalcvalItem%1").arg(item))->setChecked(true);
    }
};

// A quarter wave of K 20 at 1 GHz: c / (4 f sqrt(20)) = 0.6598 inch, 659.79 mil.
TEST_F(CoaxTest, QuarterWaveLength)
{
    TCoax d;
    EXPECT_EQ(SpecBlock->DesignType, 36);
    EXPECT_EQ(d.findChild<QLabel*>("FreqLabel")->text().toStdString(), "Frequency (MHz):");
    EXPECT_EQ(Combo(d, "Dk")->currentText().toStdString(), "20");
    Calc(d);
    const double inches = 299792458.0 / (4e9 * std::sqrt(20.0)) * 39.37007874015748;
    EXPECT_NEAR(SpecBlock->CoaxLength, inches, 1e-12);
    EXPECT_NEAR(SpecBlock->CoaxLength, 0.6598, 5e-5);
    EXPECT_NEAR(Edit(d, "Length")->text().toDouble(), 1000 * inches, 1e-5); // mil, "%10.5f"
    // Qd 10000 and Qc = 3.5 * 6 * sqrt(1000) in series.
    const double qc = 3.5 * 6 * std::sqrt(1000.0);
    EXPECT_NEAR(Edit(d, "UnQ")->text().toDouble(), 10000 * qc / (10000 + qc), 1e-5);
}

TEST_F(CoaxTest, ItemsStoreTheMaterialsOwnConstants)
{
    TCoax d;
    Combo(d, "Dk")->setCurrentIndex(4); // "80"
    Calc(d);
    EXPECT_EQ(SpecBlock->CeramicEr, 79);
    Combo(d, "Dk")->setCurrentIndex(0); // "5.0"
    SpecBlock->CenterFrequency = 3e9;
    Edit(d, "Freq")->setText("3000");
    Calc(d);
    EXPECT_EQ(SpecBlock->CeramicEr, 5.6);
}

// A design's constant outside the table (K 45) is the user's own: Calc keeps it and asks
// only for its material Q, which the table lacks. A design without one starts from "92".
TEST_F(CoaxTest, ConstantOutsideTheTableIsKept)
{
    SpecBlock->CeramicEr = 45;
    TCoax d;
    EXPECT_DOUBLE_EQ(Combo(d, "Dk")->currentText().toDouble(), 45);
    ui.TypeNext("2000");
    Calc(d);
    EXPECT_EQ(SpecBlock->CeramicEr, 45);
    EXPECT_DOUBLE_EQ(Combo(d, "Dk")->currentText().toDouble(), 45);
    const double inches = 299792458.0 / (4e9 * std::sqrt(45.0)) * 39.37007874015748;
    EXPECT_NEAR(SpecBlock->CoaxLength, inches, 1e-12);
    EXPECT_TRUE(ui.ScriptUsedUp());
    EXPECT_TRUE(std::isfinite(Edit(d, "UnQ")->text().toDouble()));

    SpecBlock->CeramicEr = 0;
    TCoax fresh;
    EXPECT_EQ(Combo(fresh, "Dk")->currentText().toStdString(), "92");
}

TEST_F(CoaxTest, InputChecks)
{
    TCoax d;
    Edit(d, "Degs")->setText("180.0001");
    Calc(d);
    EXPECT_EQ(ui.LastMessage(), "Length in degrees is invalid");
    Edit(d, "Degs")->setText("90");
    Mode(d, 0);
    Edit(d, "Length")->setText("-5");
    Calc(d);
    EXPECT_EQ(ui.LastMessage(), "Length in mil is invalid");
    Mode(d, 1);
    Edit(d, "Freq")->setText("0");
    Calc(d);
    EXPECT_EQ(ui.LastMessage(), "Frequency is invalid");
}

// The window is checked on the frequency the resonator gets: 6 mm of K 20 computes
// 4.48 GHz from 150 mil, beyond the 3.724-GHz top, so nothing is written.
TEST_F(CoaxTest, ComputedFrequencyIsCheckedAgainstTheWindow)
{
    TCoax d;
    Mode(d, 0);
    Edit(d, "Length")->setText("150");
    d.findChild<QPushButton*>("Calc")->setFocus();
    Calc(d);
    EXPECT_NE(ui.LastMessage().find("Freq. limits with this size and material are"), std::string::npos);
    EXPECT_EQ(SpecBlock->CenterFrequency, 1e9);
    // The cursor is left where the frequency came from: the length it was computed from.
    EXPECT_EQ(d.focusWidget(), Edit(d, "Length"));
    // A typed frequency beyond the window keeps the cursor there.
    Mode(d, 1);
    Edit(d, "Freq")->setText("5000");
    d.findChild<QPushButton*>("Calc")->setFocus();
    Calc(d);
    EXPECT_NE(ui.LastMessage().find("Freq. limits with this size and material are"), std::string::npos);
    EXPECT_EQ(d.focusWidget(), Edit(d, "Freq"));
    Mode(d, 0);
    Edit(d, "Length")->setText("600");
    ui.ClearMessages();
    Calc(d);
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_NEAR(SpecBlock->CenterFrequency, 299792458.0 / (4 * std::sqrt(20.0) * 0.6 * 0.0254), 1e-3);
}

TEST_F(CoaxTest, TabLowersTheFrequencyByItsFactor)
{
    TCoax d;
    Mode(d, 0);
    Edit(d, "Length")->setText("600");
    Calc(d);
    const double plain = SpecBlock->CenterFrequency;
    const double factor = TCoax::CoaxTabFactor();
    d.findChild<QRadioButton*>("TabItem1")->setChecked(true);
    Edit(d, "Freq")->setText("1000");
    Calc(d);
    EXPECT_NEAR(SpecBlock->CenterFrequency, plain * factor, 1e-6 * plain);
    EXPECT_GT(factor, 0.0);
    EXPECT_LT(factor, 1.0);
}

TEST_F(CoaxTest, ComputedConstantOutsideTheTableAsksItsQOnce)
{
    TCoax d;
    Mode(d, 2);
    Edit(d, "Length")->setText("700");
    ui.TypeNext("3000");
    Calc(d);
    EXPECT_EQ(d.findChild<QLabel*>("UnQLabel")->text().toStdString(), "Dielectric:");
    const double k = std::pow(299792458.0 / (4e9 * 0.7 * 0.0254), 2);
    EXPECT_NEAR(SpecBlock->CeramicEr, k, 1e-6 * k);
    EXPECT_DOUBLE_EQ(SpecBlock->Qd, 3000);
    Calc(d); // the same constant: no second question
    EXPECT_TRUE(ui.ScriptUsedUp());
}

TEST_F(CoaxTest, CancelBeforeADesignLeavesTheDesignAsItWas)
{
    const SPECDAT before = *SpecBlock;
    {
        TCoax d;
        d.findChild<QPushButton*>("Cancel")->click();
    }
    EXPECT_EQ(testing::Bytes(*SpecBlock), testing::Bytes(before));
    {
        TCoax d;
        Calc(d);
        d.findChild<QPushButton*>("Cancel")->click();
    }
    EXPECT_EQ(SpecBlock->DesignType, 36); // a designed resonator stays the design
}

} // namespace
} // namespace corvane
