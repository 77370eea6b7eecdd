#include <QLineEdit>
#include <QRadioButton>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

#include "app/Blocks.h"
#include "power/PowerEngine.h"
#include "power/forms/PowerAnalysisDialog.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

class PowerAnaDialog : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        DIMSET& d = *DimBlock;
        d.ImpedanceFactor = 1;
        d.CapacitanceFactor = 1e12;
        d.InductanceFactor = 1e9;
        d.FrequencyFactor = 1e6;
        std::strcpy(d.ImpedanceUnit, "Ohm");
        std::strcpy(d.FrequencyUnit, "MHz");
        CIRCUIT& c = *CircuitBlock;
        c.Form = CircuitForm::TwoPort;
        c.PortCount = 2;
        c.NetworkInPort[1] = 2;
        c.NetworkOutPort[1] = 1;
        c.Termination[1] = 50.0;
        c.Termination[2] = 50.0;
        c.RefFrequency = 1e9;
        AnaBlock->CapQ = AnaBlock->IndQ = AnaBlock->TLineQ = 1e15;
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

} // namespace
} // namespace corvane
