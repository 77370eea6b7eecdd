#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

#include "resonators/CapacitorInductor.h"
#include "resonators/forms/CapacitorInductorCalculator.h"
#include "support/DesignState.h"

namespace corvane::testing {
namespace {

constexpr double MmPerInch = 25.4;
constexpr const char* CoilMessage = "Coil resonates too close or below Ref. Freq.,try smaller diameter";

class CapIndDialogTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        DIMSET& d = *DimBlock;
        d.CapacitanceFactor = 1e12;
        d.InductanceFactor = 1e9;
        d.FrequencyFactor = 1e9;
        d.LengthFactor = MmPerInch;
        CopyText(d.CapacitanceUnit, "pF");
        CopyText(d.InductanceUnit, "nH");
        CopyText(d.FrequencyUnit, "GHz");
        CopyText(d.LengthUnit, "mm");
    }

    static QString Text(QDialog& d, const char* name)
    {
        if (auto* edit = d.findChild<QLineEdit*>(name)) {
            return edit->text();
        }
        return d.findChild<QLabel*>(name)->text();
    }
    static double Number(QDialog& d, const char* name) { return Text(d, name).toDouble(); }
    static void Type(QDialog& d, const char* name, const char* text) { d.findChild<QLineEdit*>(name)->setText(text); }
    static QRadioButton* Radio(QDialog& d, const char* name) { return d.findChild<QRadioButton*>(name); }
    static void Calc(QDialog& d) { d.findChild<QPushButton*>("Calc")->click(); }

    // Opens the calculator through the menu entry and runs `script` on it.
    void RunWith(int mode, const std::function<void(TCapIndDes&)>& script)
    {
        bool ran = false;
        ui.OnDialog("CapIndDes", [&](QDialog& d) {
            ran = true;
            script(*qobject_cast<TCapIndDes*>(&d));
            return IdOk;
        });
        RunCapIndCalculator(nullptr, mode);
        EXPECT_TRUE(ran);
    }
};

TEST_F(CapIndDialogTest, CapacitorModeOpensOnPlateCapWithDefaults)
{
    RunWith(CapacitorMode, [](TCapIndDes& d) {
        EXPECT_EQ(d.windowTitle(), "Capacitor Design");
        EXPECT_EQ(Text(d, "Dimen"), "Capacitance is in (pF), Length is in (mm)");
        EXPECT_TRUE(Radio(d, "Select1")->isChecked());
        EXPECT_EQ(Radio(d, "Select1")->text(), "Plate Cap");
        EXPECT_EQ(Radio(d, "Select2")->text(), "Coaxial Cap");
        EXPECT_EQ(Text(d, "Panel1"), " Capactance Value:");
        EXPECT_EQ(Text(d, "Panel7"), " WaveGuide Freq (GHz):");
        EXPECT_EQ(Text(d, "Panel10"), " *******************");
        EXPECT_EQ(Text(d, "Edit1"), "1.000 ");
        EXPECT_EQ(Text(d, "Edit2"), "5.080 ");   // 0.2 in
        EXPECT_EQ(Text(d, "Edit3"), "1.600 ");   // 0.063 in
        EXPECT_EQ(Text(d, "Edit4"), "2.100 ");
        for (const char* result : {"Edit5", "Edit6", "Edit7", "Edit8", "Edit9", "Edit10"}) {
            EXPECT_EQ(Text(d, result), "0.000 ") << result;
        }
        EXPECT_TRUE(d.findChild<QPushButton*>("Calc")->isDefault());
    });
}

// Results in display units: the engine's inches, square inches, hertz and farads
// converted by the unit factors (checked against the engine, whose numbers the
// engine tests hold to the closed forms).
TEST_F(CapIndDialogTest, CapacitorResultsShownInDisplayUnits)
{
    RunWith(CapacitorMode, [](TCapIndDes& d) {
        Type(d, "Edit1", "2");
        Calc(d);
        const PlateCapDesign plate = DesignPlateCap(2e-12, 0.2, 1.6 / MmPerInch, 2.1);
        EXPECT_NEAR(Number(d, "Edit5"), plate.length * MmPerInch, 0.0006);
        EXPECT_NEAR(Number(d, "Edit6"), plate.area * MmPerInch * MmPerInch, 0.0006);
        EXPECT_NEAR(Number(d, "Edit7"), plate.waveguideFrequency / 1e9, 0.0006);
        EXPECT_NEAR(Number(d, "Edit8"), plate.fringeCap * 1e12, 0.0006);
        EXPECT_EQ(Text(d, "Edit9"), "0.000 ");

        // The other construction keeps the inputs and the held results until Calc.
        Radio(d, "Select2")->click();
        EXPECT_EQ(Text(d, "Panel2"), " Outer Diameter:");
        EXPECT_EQ(Text(d, "Panel8"), " 1/4 Wave Freq (GHz):");
        EXPECT_EQ(Text(d, "Edit1"), "2.000 ");
        EXPECT_NEAR(Number(d, "Edit5"), plate.length * MmPerInch, 0.0006);

        Type(d, "Edit2", "6.35");
        Type(d, "Edit3", "2.54");
        Calc(d);
        const CoaxialCapDesign coax = DesignCoaxialCap(2e-12, 0.25, 0.1, 2.1);
        EXPECT_NEAR(Number(d, "Edit5"), coax.length * MmPerInch, 0.0006);
        EXPECT_NEAR(Number(d, "Edit6"), coax.inductance * 1e9, 0.0006);
        EXPECT_NEAR(Number(d, "Edit8"), coax.quarterWaveFrequency / 1e9, 0.0006);
    });
}

TEST_F(CapIndDialogTest, InductorModeAirCoilAndStraightWire)
{
    RunWith(InductorMode, [this](TCapIndDes& d) {
        EXPECT_EQ(d.windowTitle(), "Inductor Design");
        EXPECT_EQ(Text(d, "Dimen"), "Inductance is in (nH), Length is in (mm)");
        EXPECT_EQ(Radio(d, "Select1")->text(), "Air Coil ");
        EXPECT_EQ(Radio(d, "Select2")->text(), "Straight Wire");
        EXPECT_EQ(Text(d, "Panel3"), " Frequency for Q (GHz):");
        EXPECT_EQ(Text(d, "Panel9"), " Resonant Freq (GHz):");
        EXPECT_EQ(Text(d, "Edit1"), "25.000");
        EXPECT_EQ(Text(d, "Edit3"), "1.000 ");
        EXPECT_EQ(Text(d, "Edit4"), "28.000");

        Calc(d);
        EXPECT_TRUE(ui.Messages().empty());
        const AirCoilDesign coil = DesignAirCoil(25e-9, 1.575 / MmPerInch, 1e9, 28);
        EXPECT_NEAR(Number(d, "Edit5"), coil.turns, 0.0006);
        EXPECT_NEAR(Number(d, "Edit6"), coil.length * MmPerInch, 0.0006);
        EXPECT_NEAR(Number(d, "Edit9"), coil.selfResonance / 1e9, 0.0006);
        EXPECT_GT(Number(d, "Edit10"), 0.0);

        Radio(d, "Select2")->click();
        EXPECT_EQ(Text(d, "Panel2"), " ****************:");
        EXPECT_EQ(Text(d, "Edit2"), "0.000 ");
        EXPECT_EQ(Text(d, "Edit9"), "0.000 ");   // r5, r6 cleared for the straight wire
        EXPECT_EQ(Text(d, "Edit10"), "0.000 ");
        Calc(d);
        const StraightWireDesign wire = DesignStraightWire(25e-9, 1e9, 28);
        EXPECT_NEAR(Number(d, "Edit5"), wire.wireLength * MmPerInch, 0.0006);
        EXPECT_NEAR(Number(d, "Edit7"), wire.quarterWaveFrequency / 1e9, 0.0006);
        // The form diameter was not read and is still held for the air coil.
        Radio(d, "Select1")->click();
        EXPECT_EQ(Text(d, "Edit2"), "1.575 ");
    });
}

TEST_F(CapIndDialogTest, CoilNearResonanceWarnsAndStillShowsResults)
{
    RunWith(InductorMode, [this](TCapIndDes& d) {
        Type(d, "Edit3", "3");
        Calc(d);
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.LastMessage(), CoilMessage);
        EXPECT_EQ(ui.Messages()[0].caption, "System Message");
        EXPECT_GT(Number(d, "Edit5"), 0.0);
        EXPECT_GT(Number(d, "Edit8"), 0.0);
    });
}

// Text that is no number is not reported; the value held before stays.
TEST_F(CapIndDialogTest, AnEntryThatIsNoValueIsRefusedNamingItsField)
{
    RunWith(CapacitorMode, [this](TCapIndDes& d) {
        Type(d, "Edit1", "3");
        Calc(d);
        const QString plateLength = Text(d, "Edit5");
        for (const char* entry : {"abc", "", "-5", "0", "nan"}) {
            ui.ClearMessages();
            Type(d, "Edit1", entry);
            Calc(d);
            ASSERT_EQ(ui.Messages().size(), 1u) << entry;
            EXPECT_NE(ui.LastMessage().find("Capactance Value"), std::string::npos) << entry;
            EXPECT_DOUBLE_EQ(d.Inputs()[0], 3e-12) << entry;
            EXPECT_EQ(Text(d, "Edit1"), entry); // left for the correction
            EXPECT_EQ(Text(d, "Edit5"), plateLength) << entry; // no plate of -3335 mil
        }
        ui.ClearMessages();
        Type(d, "Edit1", "3");
        Type(d, "Edit4", "");
        Calc(d);
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_NE(ui.LastMessage().find("Dielectric Constant"), std::string::npos);
        EXPECT_DOUBLE_EQ(d.Inputs()[3], 2.1);
    });
}

TEST_F(CapIndDialogTest, SetUpAgainRestoresFirstConstructionDefaultsAndClearsResults)
{
    RunWith(InductorMode, [](TCapIndDes& d) {
        Radio(d, "Select2")->click();
        Type(d, "Edit1", "50");
        Calc(d);
        d.FormPaint();
        EXPECT_TRUE(Radio(d, "Select1")->isChecked());
        EXPECT_EQ(Text(d, "Edit1"), "25.000");
        EXPECT_EQ(Text(d, "Edit2"), "1.575 ");
        EXPECT_EQ(Text(d, "Edit5"), "0.000 ");
    });
}

// The caller sets the mode after construction; showing the dialog sets it up.
TEST_F(CapIndDialogTest, ShowingTheDialogSetsUpItsMode)
{
    TCapIndDes dialog;
    dialog.DesignMode = InductorMode;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Inductor Design");
    EXPECT_EQ(Text(dialog, "Edit4"), "28.000");
    dialog.hide();
}

TEST_F(CapIndDialogTest, HelpPageFollowsTheMode)
{
    TCapIndDes dialog;
    dialog.findChild<QPushButton*>("CallHelp")->click();
    dialog.DesignMode = InductorMode;
    dialog.FormPaint();
    dialog.findChild<QPushButton*>("CallHelp")->click();
    ASSERT_EQ(ui.OpenedUrls().size(), 2u);
    EXPECT_NE(ui.OpenedUrls()[0].find("html/corv6o8g.htm"), std::string::npos);
    EXPECT_NE(ui.OpenedUrls()[1].find("html/corv77tw.htm"), std::string::npos);
}

} // namespace
} // namespace corvane::testing
