#include <QLineEdit>
#include <QRadioButton>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

#include "design/Blocks.h"
#include "power/PowerEngine.h"
#include "power/forms/PowerAnalysisDialog.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "PowerTestUnits.h"

namespace corvane {
namespace {

class PowerAnaDialog : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::UsePowerTestUnits();
        CIRCUIT& c = *CircuitBlock;
        c.Form = CircuitForm::TwoPort;
        c.PortCount = 2;
        c.NetworkInPort[1] = 2;
        c.NetworkOutPort[1] = 1;
        c.Termination[1] = 50.0;
        c.Termination[2] = 50.0;
        c.RefFrequency = 1e9;
        testing::SetLosslessElements();
        AnaBlock->StartFreq = 900e6;
        AnaBlock->StopFreq = 1100e6;
        AnaBlock->StepFreq = 10e6;
    }
    static void Add(int32_t kind, int32_t series, double value)
    {
        CIRCUIT& c = *CircuitBlock;
        BranchRecord& r = c.Branch[++c.BranchCount];
        r = BranchRecord{};
        r.Kind = kind;
        r.Series = series;
        r.Value1 = value;
    }
    // Thirteen sub-networks: more than the analysis holds, so it fails at every frequency.
    static void AddTooManyNetworks()
    {
        for (int k = 0; k < 12; ++k) {
            Add(BranchKind::R, 1, 1.0);
            Add(BranchKind::NetSeparator, 0, 0.0);
        }
        Add(BranchKind::R, 1, 1.0);
    }
    static void Set(QDialog& d, const char* name, const char* text) { d.findChild<QLineEdit*>(name)->setText(text); }
    static QString Text(QDialog& d, const char* name) { return d.findChild<QLineEdit*>(name)->text(); }
    static TPower_Ana& Form(QDialog& d) { return static_cast<TPower_Ana&>(d); }
};

TEST_F(PowerAnaDialog, OpensWithDefaultsFromTheBlocks)
{
    ui.OnDialog("Power_Ana", [](QDialog& d) {
        EXPECT_EQ(Text(d, "StartF").trimmed(), "900");
        EXPECT_EQ(Text(d, "StepF").trimmed(), "10");
        EXPECT_EQ(Text(d, "Power").trimmed(), "10");
        EXPECT_EQ(Text(d, "Phase").trimmed(), "15");
        EXPECT_EQ(Text(d, "Mismatch").trimmed(), "2");
        EXPECT_EQ(Text(d, "Zin"), "50   , 0    ");
        EXPECT_EQ(Text(d, "StatusBox"), "Ready");
        EXPECT_TRUE(d.findChild<QRadioButton*>("OutSelectVoltage")->isChecked());
        EXPECT_TRUE(d.findChild<QRadioButton*>("SpinModeSource")->isChecked());
        return IdCancel;
    });
    EXPECT_FALSE(RunPowerAnalysis());
    EXPECT_EQ(PowerBlock->PowerValid, 0);
    EXPECT_EQ(PowerBlock->SpinSide, 'S');
}

// Q's and frequencies keep every digit: a Q of 100000 is not "1e+05", nor 900 MHz in
// Hz "9e+08".
TEST_F(PowerAnaDialog, EditsShowTheirValuesWithoutExponent)
{
    AnaBlock->CapQ = 1e5;
    AnaBlock->IndQ = 1e6;
    AnaBlock->TLineQ = 650;
    DimBlock->FrequencyFactor = 1;
    std::strcpy(DimBlock->FrequencyUnit, "Hz");
    ui.OnDialog("Power_Ana", [](QDialog& d) {
        EXPECT_EQ(Text(d, "CapQ").trimmed(), "100000");
        EXPECT_EQ(Text(d, "IndQ").trimmed(), "1000000");
        EXPECT_EQ(Text(d, "LineQ").trimmed(), "650");
        EXPECT_EQ(Text(d, "StartF").trimmed(), "900000000");
        EXPECT_EQ(Text(d, "StepF").trimmed(), "10000000");
        return IdCancel;
    });
    EXPECT_FALSE(RunPowerAnalysis());
}

// Point counts by hand: 100..200 step 30 would end at 220, so 4 points; -1 counts one
// interval (2 points); start = stop gives one point.
TEST_F(PowerAnaDialog, PointCountOfTheRange)
{
    const struct {
        const char *start, *stop, *step;
        int points;
        double stepHz;
    } cases[] = {{"100", "200", "30", 4, 30e6}, {"100", "200", "-1", 2, 100e6}, {"150", "150", "5", 1, 5e6},
                 {"100", "200", "-10", 11, 10e6}};
    for (const auto& k : cases) {
        ui.OnDialog("Power_Ana", [&](QDialog& d) {
            Set(d, "StartF", k.start);
            Set(d, "StopF", k.stop);
            Set(d, "StepF", k.step);
            Form(d).LoadClick();
            return d.result();
        });
        EXPECT_TRUE(RunPowerAnalysis());
        EXPECT_EQ(PowerBlock->PointCount, k.points) << k.step;
        EXPECT_NEAR(PowerBlock->StepFreq, k.stepHz, 1e-3);
        EXPECT_EQ(PowerBlock->SpinSide, 'N');
        EXPECT_EQ(PowerBlock->OutputKind, PowerReportVoltage);
        EXPECT_EQ(PowerBlock->PowerValid, 1);
        PowerBlock->PowerValid = 0;
    }
}

TEST_F(PowerAnaDialog, RefusedRangesKeepTheDialogOpen)
{
    PowerBlock->PointCount = 7;
    ui.OnDialog("Power_Ana", [](QDialog& d) {
        Set(d, "StartF", "200");
        Set(d, "StopF", "100");
        Form(d).LoadClick();
        EXPECT_EQ(d.result(), 0);
        Set(d, "StartF", "100");
        Set(d, "StopF", "502");
        Set(d, "StepF", "1");
        Form(d).LoadClick();
        EXPECT_EQ(d.result(), 0);
        Set(d, "StepF", "-0.5");
        Form(d).RotateClick();
        EXPECT_EQ(d.result(), 0);
        return IdCancel;
    });
    EXPECT_FALSE(RunPowerAnalysis());
    EXPECT_TRUE(ui.Showed("Stop Freq. must > Start Freq."));
    EXPECT_TRUE(ui.Showed("Too Many Points, Min Step is    1.005 MHz "));
    EXPECT_EQ(PowerBlock->PointCount, 7);
}

TEST_F(PowerAnaDialog, PolarFormRoundTrip)
{
    ui.OnDialog("Power_Ana", [](QDialog& d) {
        Set(d, "Zout", "30, 40");
        d.findChild<QRadioButton*>("ZModePolar")->setChecked(true);
        EXPECT_EQ(Text(d, "Zin"), "50   , 0    ");
        EXPECT_EQ(Text(d, "Zout"), "50   , 53.1301");
        d.findChild<QRadioButton*>("ZModeRect")->setChecked(true);
        EXPECT_EQ(Text(d, "Zin"), "50   , 0    ");
        EXPECT_EQ(Text(d, "Zout"), "30   , 40   ");
        return IdCancel;
    });
    RunPowerAnalysis();
    // Stored from the polar edits on the way back: six significant digits of the angle
    // (53.1301) leave about 2e-6 ohm.
    EXPECT_NEAR(PowerBlock->LoadImpedance.real(), 30, 1e-5);
    EXPECT_NEAR(PowerBlock->LoadImpedance.imag(), 40, 1e-5);
}

// A form switch reads the edits in the form they are written in: a pair it cannot read
// is refused with the field's message, the choice goes back and nothing is stored.
TEST_F(PowerAnaDialog, FormSwitchWithAnUnreadablePairStaysRectangular)
{
    ui.OnDialog("Power_Ana", [](QDialog& d) {
        Set(d, "Zin", "50");
        d.findChild<QRadioButton*>("ZModePolar")->setChecked(true);
        EXPECT_TRUE(d.findChild<QRadioButton*>("ZModeRect")->isChecked());
        EXPECT_EQ(Text(d, "Zin"), "50");
        EXPECT_TRUE(d.findChild<QLineEdit*>("Zin")->hasSelectedText());
        return IdCancel;
    });
    RunPowerAnalysis();
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.LastMessage(), "Source Z (Re,Im) must be two numbers separated by a comma, each from -1000000 to 1000000");
    EXPECT_EQ(PowerBlock->SourceImpedance, Complex(50.0, 0.0));
}

// Rotating a VSWR 2 load on 50 ohm in 90-degree steps at fRef visits only the real
// loads 100 (0, 180, 360 degrees) and 25 ohm (90, 270). Between those and a 50-ohm
// source a lossless through passes (1 - 1/9) of the 10 W offered. Hand calculation:
// the load voltage sqrt(P R) is largest at 100 ohm, sqrt(80/9 * 100) = 29.814 V, first
// at 0 degrees; the load current sqrt(P / R) is largest at 25 ohm, 0.59628 A, first
// at 90 degrees. A nearly open shunt resistor and a nearly shorted series resistor
// carry exactly those.
TEST_F(PowerAnaDialog, RotateFindsTheMismatchMaxima)
{
    Add(BranchKind::R, 0, 1e12);
    Add(BranchKind::R, 1, 1e-12);
    ui.OnDialog("Power_Ana", [](QDialog& d) {
        Set(d, "StartF", "1000");
        Set(d, "StopF", "1000");
        Set(d, "Phase", "90");
        d.findChild<QRadioButton*>("SpinModeLoad")->setChecked(true);
        Form(d).RotateClick();
        return d.result();
    });
    ASSERT_TRUE(RunPowerAnalysis());
    const PWRDAT& p = *PowerBlock;
    EXPECT_EQ(p.SpinSide, 'L');
    EXPECT_DOUBLE_EQ(p.MismatchResistance, 100.0);
    EXPECT_NEAR(std::abs(p.MaxVoltage), std::sqrt(80.0 / 9.0 * 100.0), 1e-6);
    EXPECT_EQ(p.MaxVoltageBranch, 1);
    EXPECT_EQ(p.MaxVoltagePhase, 0);
    EXPECT_NEAR(std::abs(p.MaxCurrent), std::sqrt(80.0 / 9.0 / 25.0), 1e-9);
    EXPECT_EQ(p.MaxCurrentBranch, 2);
    EXPECT_EQ(p.MaxCurrentPhase, 90);
    // The set-up load stays as typed; the spun value of the last phase (360 degrees)
    // is a result.
    EXPECT_EQ(p.LoadImpedance, Complex(50.0, 0.0));
    EXPECT_NEAR(p.SpunImpedance.real(), 100.0, 1e-6);
}

// Two Rotates in a row spin the same VSWR 2 about the 50-ohm termination (hand values as
// above), and the impedances typed for the unspun side stay the user's.
TEST_F(PowerAnaDialog, RotateAgainKeepsTheMismatchAndTheSetUp)
{
    Add(BranchKind::R, 0, 1e12);
    Add(BranchKind::R, 1, 1e-12);
    for (int run = 1; run <= 2; ++run) {
        ui.OnDialog("Power_Ana", [&](QDialog& d) {
            Set(d, "StartF", "1000");
            Set(d, "StopF", "1000");
            Set(d, "Phase", "90");
            if (run == 1) {
                Set(d, "Zin", "50, 0");
                Set(d, "Zout", "30, 40");
                Form(d).LoadClick();
                EXPECT_EQ(d.result(), QDialog::Accepted);
            }
            d.findChild<QRadioButton*>("SpinModeLoad")->setChecked(true);
            Form(d).RotateClick();
            return d.result();
        });
        ASSERT_TRUE(RunPowerAnalysis()) << run;
        const PWRDAT& p = *PowerBlock;
        SCOPED_TRACE(run);
        EXPECT_DOUBLE_EQ(p.MismatchResistance, 100.0);
        EXPECT_NEAR(std::abs(p.MaxVoltage), std::sqrt(80.0 / 9.0 * 100.0), 1e-6);
        EXPECT_NEAR(std::abs(p.MaxCurrent), std::sqrt(80.0 / 9.0 / 25.0), 1e-9);
        EXPECT_EQ(p.SourceImpedance, Complex(50.0, 0.0));
        EXPECT_EQ(p.LoadImpedance, Complex(30.0, 40.0));
    }
    // The next opening shows the set-up, not a spun value.
    ui.OnDialog("Power_Ana", [](QDialog& d) {
        EXPECT_EQ(Text(d, "Zout"), "30   , 40   ");
        return IdCancel;
    });
    RunPowerAnalysis();
}

// A step of 0 across a span would put every point on the start (on first use: no point
// at all); a tiny positive step must meet the 401-point limit, not overflow the count.
TEST_F(PowerAnaDialog, StepsThatGiveNoUsableGridAreRefused)
{
    const struct {
        const char* step;
        const char* message;
    } cases[] = {{"0", "Step Freq. must not be 0"},
                 {"1e-300", "Too Many Points, Min Step is     0.25 MHz "},
                 {"1e-320", "Too Many Points, Min Step is     0.25 MHz "}};
    for (const auto& k : cases) {
        ui.ClearMessages();
        ui.OnDialog("Power_Ana", [&](QDialog& d) {
            Set(d, "StartF", "100");
            Set(d, "StopF", "200");
            Set(d, "StepF", k.step);
            Form(d).LoadClick();
            EXPECT_EQ(d.result(), 0) << k.step;
            Form(d).RotateClick();
            EXPECT_EQ(d.result(), 0) << k.step;
            return IdCancel;
        });
        EXPECT_FALSE(RunPowerAnalysis());
        ASSERT_EQ(ui.Messages().size(), 2u) << k.step;
        EXPECT_EQ(ui.LastMessage(), k.message);
        EXPECT_EQ(PowerBlock->PointCount, 0);
        EXPECT_EQ(PowerBlock->PowerValid, 0);
    }
    // Start = stop with no step is the one point there.
    ui.OnDialog("Power_Ana", [](QDialog& d) {
        Set(d, "StartF", "150");
        Set(d, "StopF", "150");
        Set(d, "StepF", "0");
        Form(d).LoadClick();
        return d.result();
    });
    EXPECT_TRUE(RunPowerAnalysis());
    EXPECT_EQ(PowerBlock->PointCount, 1);
}

// The offered power is the source's available power: a source without resistance has
// none to speak of, and a load of negative resistance is no load. Refused, set-up kept.
TEST_F(PowerAnaDialog, TerminationsWithoutUsableResistanceAreRefused)
{
    const struct {
        const char *zin, *zout, *message;
    } cases[] = {{"0, 10", "50, 0", "Source Z must have a real part above 0"},
                 {"-5, 0", "50, 0", "Source Z must have a real part above 0"},
                 {"50, 0", "-1, 3", "Load Z must not have a negative real part"}};
    for (const auto& k : cases) {
        ui.ClearMessages();
        ui.OnDialog("Power_Ana", [&](QDialog& d) {
            Set(d, "Zin", k.zin);
            Set(d, "Zout", k.zout);
            Form(d).LoadClick();
            EXPECT_EQ(d.result(), 0);
            return IdCancel;
        });
        EXPECT_FALSE(RunPowerAnalysis());
        EXPECT_EQ(ui.LastMessage(), k.message);
        EXPECT_EQ(PowerBlock->SourceImpedance, Complex(50.0, 0.0));
        EXPECT_EQ(PowerBlock->LoadImpedance, Complex(50.0, 0.0));
    }
}

// A network the analysis cannot hold: one message for the whole run, not one per
// point or phase; the dialog stays open and the analysis is not valid.
TEST_F(PowerAnaDialog, FailedNetworkAnalysisStopsTheRun)
{
    AddTooManyNetworks();
    for (const bool rotate : {false, true}) {
        ui.ClearMessages();
        PowerBlock->PowerValid = 1; // as after an earlier run
        PowerBlock->SourceImpedance = PowerBlock->LoadImpedance = 50.0;
        ui.OnDialog("Power_Ana", [&](QDialog& d) {
            Set(d, "StartF", "900");
            Set(d, "StopF", "1100");
            Set(d, "StepF", "10");
            if (rotate)
                Form(d).RotateClick();
            else
                Form(d).LoadClick();
            EXPECT_EQ(d.result(), 0);
            EXPECT_EQ(Text(d, "StatusBox"), "Analysis failed");
            EXPECT_EQ(PowerBlock->PowerValid, 0);
            return IdCancel;
        });
        EXPECT_FALSE(RunPowerAnalysis());
        SCOPED_TRACE(rotate);
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.LastMessage(), "Too Many Networks!");
        EXPECT_EQ(PowerBlock->PowerValid, 0);
    }
}

} // namespace
} // namespace corvane
