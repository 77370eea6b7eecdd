// Direct-synthesis band-pass specification and placer windows, driven headless by
// control name: what the requirements keep when the placer is cancelled, the end
// g-values after a placement, and the end matching only for equal terminations.

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "design/TextFormat.h"
#include "prototype/BandpassPlacer.h"
#include "approximation/forms/BandpassPlacerWindow.h"
#include "approximation/forms/DirectSynthesisSpecDialog.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

void Type(QDialog& d, const char* name, const char* text) { d.findChild<QLineEdit*>(name)->setText(text); }
void Click(QDialog& d, const char* name) { d.findChild<QAbstractButton*>(name)->click(); }

class DirectSynthesisSpecTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        DimBlock->FrequencyFactor = 1e6;
        CopyText(DimBlock->FrequencyUnit, "MHz");
        DimBlock->ImpedanceFactor = 1.0;
        CopyText(DimBlock->ImpedanceUnit, "Ohms");
        DimBlock->CapacitanceFactor = 1e12;
        DimBlock->InductanceFactor = 1e9;
        SPECDAT& s = *SpecBlock;
        s.DesignType = 19;
        s.CenterFrequency = 500e6;
        s.Bandwidth = 50e6;
        s.RippleDb = 0.5;
        s.BandwidthLevelDb = 3.0;
        s.TerminationRatio = 1.0;
        s.SystemImpedance = 50.0;
        s.InternalImpedance = 50.0;
        s.Order = 4;
        PlaceBlock->MaskPointsBelow = 1;
        PlaceBlock->MaskPointsAbove = 1;
        PlaceBlock->MaskFrequency[1] = 900e6;
        PlaceBlock->MaskLossDb[1] = 30.0;
        PlaceBlock->MaskFrequency[2] = 1100e6;
        PlaceBlock->MaskLossDb[2] = 30.0;
    }

    // Types the requirements, presses Calc; the placer is answered by `placer`.
    int RunSpec(const char* ratio, const std::function<int(QDialog&)>& placer)
    {
        ui.OnDialog("BPPlacer", placer);
        ui.OnDialog("DSB_Spec", [&](QDialog& d) {
            labelText = d.findChild<QLabel*>("CenterFreq")->text().toStdString();
            Type(d, "FO", "1000");
            Type(d, "BW", "100");
            Type(d, "RP", "0.1");
            Type(d, "T", ratio);
            Click(d, "Calc");
            // As the program's modal run: a code of 3 or more passes through.
            return d.result() == QDialog::Accepted ? IdOk : d.result() == QDialog::Rejected ? IdCancel : d.result();
        });
        return RunDSBSpec(nullptr);
    }

    std::string labelText;
};

TEST_F(DirectSynthesisSpecTest, CancelledPlacerCancelsTheDesignAndKeepsTheSpecification)
{
    const int result = RunSpec("1", [](QDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), BandpassPlacerCaption);
        Click(d, "Cancel");
        return IdCancel;
    });
    EXPECT_EQ(result, PlacerCancelled);
    EXPECT_EQ(labelText, "Center Frequency (MHz):");
    const SPECDAT& s = *SpecBlock;
    EXPECT_EQ(s.CenterFrequency, 1000e6);
    EXPECT_EQ(s.Bandwidth, 100e6);
    EXPECT_EQ(s.RippleDb, 0.1);
    EXPECT_EQ(s.BandwidthLevelDb, 0.1); // the cut-off level follows the ripple
    EXPECT_EQ(PlaceBlock->PassbandLow, 950e6);
}

// A manual placement through the window's controls: no finite zeros, one zero at DC
// and three at infinity, automatic codes, Done.
int ManualPlacement(QDialog& d, testing::ScriptedUi& ui)
{
    Click(d, "ModeItem1");
    Type(d, "Edit1", "0");
    Type(d, "Edit2", "1,3");
    Click(d, "Load");
    ui.TypeNext(""); // zero sequence: nothing to order
    Click(d, "Run");
    EXPECT_TRUE(d.findChild<QWidget*>("Zmode")->isEnabled());
    EXPECT_FALSE(d.findChild<QWidget*>("Run")->isEnabled());
    Click(d, "ZmodeItem1");
    EXPECT_TRUE(d.findChild<QWidget*>("Done")->isEnabled());
    EXPECT_EQ(d.findChild<QListWidget*>("Edit5")->item(0)->text().toStdString(), " Synthesized Bandpass : ");
    Click(d, "Done");
    return d.result() == QDialog::Accepted ? IdOk : IdCancel;
}

TEST_F(DirectSynthesisSpecTest, UnequalTerminationSetsEndValuesWithoutMatching)
{
    const int result = RunSpec("0.5", [this](QDialog& d) { return ManualPlacement(d, ui); });
    ASSERT_EQ(result, IdOk);
    const CIRCUIT& c = *CircuitBlock;
    ASSERT_EQ(c.BranchCount, 4);
    EXPECT_EQ(c.Termination[2], Complex(50.0, 0.0));
    // Codes 3 1 4 3: the last branch is a series inductor, so the end value is Zs/R.
    EXPECT_NEAR(SpecBlock->GValue[5], 50.0 / c.Termination[1].real(), 1e-12);
    EXPECT_EQ(ui.ShownDialogs(), (std::vector<std::string>{"DSB_Spec", "BPPlacer"}));
}

TEST_F(DirectSynthesisSpecTest, RefusedSpecificationKeepsTheDialogOpen)
{
    ui.OnDialog("DSB_Spec", [](QDialog& d) {
        Type(d, "BW", "3000"); // below DC
        Click(d, "Calc");
        EXPECT_EQ(d.result(), 0);
        return IdCancel;
    });
    const auto before = testing::Bytes(*SpecBlock);
    RunDSBSpec(nullptr);
    // The band field names itself and its limit, twice the 500 MHz centre.
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_NE(ui.LastMessage().find("Ripple Bandwidth"), std::string::npos) << ui.LastMessage();
    EXPECT_NE(ui.LastMessage().find("below 1000 MHz"), std::string::npos) << ui.LastMessage();
    EXPECT_EQ(testing::Bytes(*SpecBlock), before);
}

TEST_F(DirectSynthesisSpecTest, ClosingThePlacerWhileItWaitsIsQuit)
{
    const int result = RunSpec("1", [this](QDialog& d) {
        ui.TypeNext("");
        Click(d, "Run");
        auto& placer = static_cast<TBPPlacer&>(d);
        EXPECT_EQ(placer.Machine().Waiting(), BandpassPlacerWait::Command);
        d.close();
        EXPECT_EQ(placer.Machine().Waiting(), BandpassPlacerWait::Closed);
        return d.result() == QDialog::Accepted ? IdOk : IdCancel;
    });
    EXPECT_EQ(result, PlacerCancelled); // no design made, as with Cancel
}

} // namespace
} // namespace corvane

namespace corvane {
namespace {

TEST_F(DirectSynthesisSpecTest, EqualTerminationsWithAMismatchedEndOfferTheMatching)
{
    SpecBlock->FilterClass = 'B';
    for (const char* name : {"Series_Match", "Shunt_Match"})
        ui.OnDialog(name, [](QDialog&) { return IdCancel; });
    const int result = RunSpec("1", [this](QDialog& d) { return ManualPlacement(d, ui); });
    ASSERT_EQ(result, IdOk);
    // An even-order equal-ripple ladder ends on a resistance other than the source's.
    ASSERT_NE(CircuitBlock->Termination[1].real(), 50.0);
    ASSERT_GE(ui.ShownDialogs().size(), 3u);
    EXPECT_TRUE(ui.ShownDialogs()[2] == "Series_Match" || ui.ShownDialogs()[2] == "Shunt_Match");
}

} // namespace
} // namespace corvane
