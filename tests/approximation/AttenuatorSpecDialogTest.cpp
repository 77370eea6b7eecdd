// Attenuator pad dialog, driven by control name: the resistors it builds against the
// closed forms of matched resistive pads, the attenuation of the built netlist as the
// analysis sees it, and its refusals.

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "approximation/forms/AttenuatorSpecDialog.h"
#include "circuit/Solver.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::Bytes;
using testing::DesignStateTest;

QLineEdit* Edit(QDialog& d, const char* name) { return d.findChild<QLineEdit*>(name); }

struct PadEntry {
    const char* config; // combo item text
    double z1;
    double ratio;
    double attenDb;
};

class AttenSpecTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        DimBlock->ImpedanceFactor = 1.0;
        SpecBlock->SystemImpedance = 50.0;
        SpecBlock->TerminationRatio = 1.0;
        SpecBlock->StopbandDb = 3.0;
        SpecBlock->FirstElement = 'P';
        SpecBlock->CenterFrequency = 1e9;
        SpecBlock->DesignType = 32;
    }

    // Runs the dialog; `fill` types into it, then `button` is clicked. A dialog that
    // stays open after Calc is closed with Cancel; `stayedOpen` records that.
    int Run(const std::function<void(QDialog&)>& fill, const char* button = "Calc")
    {
        ui.OnDialog("ATTEN_Spec", [this, fill, button](QDialog& d) {
            fill(d);
            d.findChild<QPushButton*>(button)->click();
            stayedOpen = d.result() == 0;
            if (stayedOpen) {
                d.findChild<QPushButton*>("Cancel")->click();
            }
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
        return RunAttenSpec(nullptr);
    }

    int RunPad(const PadEntry& e)
    {
        return Run([&](QDialog& d) {
            d.findChild<QComboBox*>("CONFIG")->setCurrentText(e.config);
            Edit(d, "ZE")->setText(QString::number(e.z1, 'g', 17));
            Edit(d, "T")->setText(QString::number(e.ratio, 'g', 17));
            Edit(d, "Atten")->setText(QString::number(e.attenDb, 'g', 17));
        });
    }

    static void ExpectResistor(int k, int series, int node1, int node2, double ohms, double tol)
    {
        const BranchRecord& r = CircuitBlock->Branch[k];
        SCOPED_TRACE("branch " + std::to_string(k));
        EXPECT_EQ(r.Kind, BranchKind::R);
        EXPECT_EQ(r.Series, series);
        EXPECT_EQ(r.Node1, node1);
        EXPECT_EQ(r.Node2, node2);
        EXPECT_NEAR(r.Value1, ohms, tol);
        EXPECT_EQ(r.RefFrequency, 1e9);
        EXPECT_EQ(r.LineQ, 0.0);
    }

    bool stayedOpen = false;
};

// Equal terminations, voltage ratio N = 10^(A/20) (standard matched-pad forms, e.g.
// the ARRL handbook's attenuator tables): Tee series Z (N - 1)/(N + 1), shunt
// 2 Z N/(N^2 - 1); Pi shunt Z (N + 1)/(N - 1), series Z (N^2 - 1)/(2 N).
TEST_F(AttenSpecTest, EqualTerminationPadsMatchTheClosedForms)
{
    for (double atten : {1.0, 10.0, 40.0}) {
        const double z = 50.0;
        const double n = std::pow(10.0, atten / 20.0);
        SCOPED_TRACE(atten);

        ASSERT_EQ(RunPad({"Tee", z, 1.0, atten}), IdOk);
        ASSERT_EQ(CircuitBlock->BranchCount, 3);
        const double teeSeries = z * (n - 1.0) / (n + 1.0);
        ExpectResistor(1, 1, 1, 2, teeSeries, 1e-9);
        ExpectResistor(2, 0, 2, 0, 2.0 * z * n / (n * n - 1.0), 1e-9);
        ExpectResistor(3, 1, 2, 3, teeSeries, 1e-9);
        EXPECT_EQ(SpecBlock->FirstElement, 'S');

        ASSERT_EQ(RunPad({"Pi", z, 1.0, atten}), IdOk);
        ASSERT_EQ(CircuitBlock->BranchCount, 3);
        const double piShunt = z * (n + 1.0) / (n - 1.0);
        ExpectResistor(1, 0, 1, 0, piShunt, 1e-9 * piShunt);
        ExpectResistor(2, 1, 1, 2, z * (n * n - 1.0) / (2.0 * n), 1e-9 * z * n);
        ExpectResistor(3, 0, 2, 0, piShunt, 1e-9 * piShunt);
        EXPECT_EQ(SpecBlock->FirstElement, 'P');
    }
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
}

// Hand values to two decimals: 10 dB, 50 ohm, equal ends; and 10 dB from 50 to
// 100 ohm (ratio 0.5), the unequal pad of Matthaei-Young-Jones-style matching pads.
TEST_F(AttenSpecTest, TabulatedPadValues)
{
    struct Row {
        PadEntry pad;
        double r1, r2, r3; // branches 1 .. 3
    };
    const Row rows[] = {
        {{"Tee", 50.0, 1.0, 10.0}, 25.97, 35.14, 25.97},
        {{"Pi", 50.0, 1.0, 10.0}, 96.25, 71.15, 96.25},
        {{"Tee", 50.0, 0.5, 10.0}, 72.53, 49.69, 11.42},
        {{"Pi", 50.0, 0.5, 10.0}, 437.80, 100.62, 68.94},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.pad.config) + " ratio " + std::to_string(row.pad.ratio));
        ASSERT_EQ(RunPad(row.pad), IdOk);
        ASSERT_EQ(CircuitBlock->BranchCount, 3);
        EXPECT_NEAR(CircuitBlock->Branch[1].Value1, row.r1, 0.006);
        EXPECT_NEAR(CircuitBlock->Branch[2].Value1, row.r2, 0.006);
        EXPECT_NEAR(CircuitBlock->Branch[3].Value1, row.r3, 0.006);
        EXPECT_EQ(CircuitBlock->Termination[1], Complex(row.pad.z1, 0.0));
        EXPECT_EQ(CircuitBlock->Termination[2], Complex(row.pad.z1 / row.pad.ratio, 0.0));
        EXPECT_EQ(CircuitBlock->Form, CircuitForm::TwoPort);
        EXPECT_EQ(SpecBlock->DesignType, 32);
        EXPECT_EQ(SpecBlock->StopbandDb, row.pad.attenDb);
        EXPECT_EQ(SpecBlock->TerminationRatio, row.pad.ratio);
    }
}

// What the pad is for: between its own terminations it is matched at both ports and
// its |S21| is -A dB at every frequency (resistors only, so the sweep points are
// arbitrary). Checked through the program's own analysis, to rounding.
TEST_F(AttenSpecTest, SweptPadIsMatchedWithTheAskedAttenuation)
{
    const PadEntry pads[] = {
        {"Tee", 50.0, 1.0, 3.0},  {"Pi", 50.0, 1.0, 3.0},  {"Tee", 75.0, 0.25, 20.0},
        {"Pi", 75.0, 0.25, 20.0}, {"Tee", 50.0, 0.9, 6.5}, {"Pi", 600.0, 0.5, 60.0},
    };
    for (const PadEntry& pad : pads) {
        SCOPED_TRACE(std::string(pad.config) + " " + std::to_string(pad.attenDb) + " dB");
        ASSERT_EQ(RunPad(pad), IdOk);
        for (double f : {1e6, 1e9, 30e9}) {
            ASSERT_EQ(AnalyzeAtFrequency(NetworkResults, f, CircuitBlock->Termination[2],
                                         CircuitBlock->Termination[1]),
                      0);
            const TwoPortMatrix& s = NetworkResults[0];
            EXPECT_NEAR(-20.0 * std::log10(std::abs(s.M21)), pad.attenDb, 1e-9);
            EXPECT_NEAR(-20.0 * std::log10(std::abs(s.M12)), pad.attenDb, 1e-9);
            EXPECT_LT(std::abs(s.M11), 1e-9);
            EXPECT_LT(std::abs(s.M22), 1e-9);
        }
    }
}

// The minimum itself is a valid pad (one resistor degenerates); its loss is the
// minimum. The typed value is the minimum's own formula printed to 17 digits, worked
// out at run time (a folded constant may round log10 differently in the last bit).
TEST_F(AttenSpecTest, TheMinimumAttenuationIsAccepted)
{
    volatile double ratioOfImpedances = 2.0;
    const double r = ratioOfImpedances;
    const double root = std::sqrt(r) + std::sqrt(r - 1.0);
    const double amin = 10.0 * std::log10(root * root);
    EXPECT_NEAR(amin, 7.6555, 1e-4);
    for (const char* config : {"Tee", "Pi"}) {
        SCOPED_TRACE(config);
        ASSERT_EQ(RunPad({config, 50.0, 0.5, amin}), IdOk);
        EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
        ASSERT_EQ(CircuitBlock->BranchCount, 3);
        ASSERT_EQ(AnalyzeAtFrequency(NetworkResults, 1e9, CircuitBlock->Termination[2], CircuitBlock->Termination[1]),
                  0);
        EXPECT_NEAR(-20.0 * std::log10(std::abs(NetworkResults[0].M21)), amin, 1e-6);
    }
}

// Input the formulas cannot take, or an attenuation below the least a pad between the
// two impedances can have, is refused with a message, the dialog stays open, and
// neither the design data nor the netlist changes.
TEST_F(AttenSpecTest, RefusedInputKeepsTheDialogOpenAndTheDesign)
{
    struct Case {
        const char* ze;
        const char* t;
        const char* atten;
        const char* message;
    };
    const Case cases[] = {
        {"50", "0", "10", PadRatioMessage},      // single termination: Z2 infinite
        {"50", "1.5", "10", PadRatioMessage},    // Z2 < Z1: root of a negative number
        {"50", "-1", "10", PadRatioMessage},
        {"50", "nan", "10", PadRatioMessage},
        {"50", "1", "0", PadAttenuationMessage}, // K = 1 divides by zero
        {"50", "1", "inf", PadAttenuationMessage},
        {"0", "1", "10", PadImpedanceMessage},
        {"-50", "1", "10", PadImpedanceMessage},
        // Ratio 0.5: least attenuation 20 log10(sqrt 2 + 1) = 7.6555 dB.
        {"50", "0.5", "7", "Minimum Attenuation possible is 7.66  dB "},
        {"50", "0.5", "0", "Minimum Attenuation possible is 7.66  dB "},
        {"50", "1", "-3", "Minimum Attenuation possible is 0     dB "},
    };
    CircuitBlock->BranchCount = 1;
    CircuitBlock->Branch[1].Kind = BranchKind::L;
    CircuitBlock->Branch[1].Value1 = 1e-9;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ze) + " " + c.t + " " + c.atten);
        ui.ClearMessages();
        const auto specBefore = Bytes(*SpecBlock);
        const auto circuitBefore = Bytes(*CircuitBlock);
        EXPECT_EQ(Run([&](QDialog& d) {
                      d.findChild<QComboBox*>("CONFIG")->setCurrentIndex(0);
                      Edit(d, "ZE")->setText(c.ze);
                      Edit(d, "T")->setText(c.t);
                      Edit(d, "Atten")->setText(c.atten);
                  }),
                  IdCancel);
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.LastMessage(), c.message);
        EXPECT_EQ(Bytes(*SpecBlock), specBefore);
        EXPECT_EQ(Bytes(*CircuitBlock), circuitBefore);
    }
}

// Fields in display units with "%10.5f"; the configuration chosen is shown again at the
// next opening.
TEST_F(AttenSpecTest, ShowsAndReadsTheFields)
{
    DimBlock->ImpedanceFactor = 1000.0; // kilo-ohms shown
    SpecBlock->SystemImpedance = 50.0;
    SpecBlock->TerminationRatio = 0.5;
    SpecBlock->StopbandDb = 12.0;
    SpecBlock->FirstElement = 'P';
    ASSERT_EQ(Run([](QDialog& d) {
                  EXPECT_EQ(d.windowTitle(), "Attenuator Pad");
                  EXPECT_EQ(Edit(d, "ZE")->text(), "   0.05000");
                  EXPECT_EQ(Edit(d, "T")->text(), "   0.50000");
                  EXPECT_EQ(Edit(d, "Atten")->text(), "  12.00000");
                  EXPECT_EQ(d.findChild<QComboBox*>("CONFIG")->currentText(), "Pi");
                  d.findChild<QComboBox*>("CONFIG")->setCurrentText("Tee");
                  Edit(d, "ZE")->setText("0.075");
                  Edit(d, "T")->setText(" 0.5 ");
              }),
              IdOk);
    EXPECT_DOUBLE_EQ(SpecBlock->SystemImpedance, 75.0);
    EXPECT_EQ(SpecBlock->TerminationRatio, 0.5);
    EXPECT_EQ(SpecBlock->StopbandDb, 12.0);
    EXPECT_EQ(SpecBlock->FirstElement, 'S');
    EXPECT_EQ(CircuitBlock->Termination[2], Complex(150.0, 0.0));

    Run([](QDialog& d) { EXPECT_EQ(d.findChild<QComboBox*>("CONFIG")->currentText(), "Tee"); }, "Cancel");
}

TEST_F(AttenSpecTest, CancelChangesNothingAndHelpOpensItsPage)
{
    const auto specBefore = Bytes(*SpecBlock);
    const auto circuitBefore = Bytes(*CircuitBlock);
    EXPECT_EQ(Run([](QDialog& d) { Edit(d, "Atten")->setText("20"); }, "Cancel"), IdCancel);
    EXPECT_EQ(Bytes(*SpecBlock), specBefore);
    EXPECT_EQ(Bytes(*CircuitBlock), circuitBefore);

    Run([](QDialog& d) { d.findChild<QPushButton*>("CallHelp")->click(); }, "Cancel");
    ASSERT_EQ(ui.OpenedUrls().size(), 1u);
    EXPECT_NE(ui.OpenedUrls()[0].find("/html/corv7stg.htm"), std::string::npos) << ui.OpenedUrls()[0];
}

} // namespace
} // namespace corvane
