/*
 * Drives the pulse analysis dialog through its own fields and buttons and checks what each run
 * leaves in PulseBlock. A test registers a handler with ui.OnDialog, then calls RunPulseAnalysis,
 * which opens the dialog and hands it to that handler; the IdOk or IdCancel returned there becomes
 * true or false for the caller. Settings and results live in the shared PulseBlock, so a second
 * run within a test starts from what the first left. Several tests plant a marker in InTrain[0]
 * between runs to tell a fresh computation from a kept one.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <cmath>
#include <cstring>
#include <vector>

#include "design/Netlist.h"
#include "power/forms/PulseAnalysisDialog.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

// Gives each test a 1 GHz, 50 MHz wide, 50 ohm two-port with lossless elements, displayed in MHz
// and nSec. The helpers find widgets by object name and use the result unchecked, so a name must
// match the form exactly.
class PulseDialog : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        // The two factors work in opposite directions: a typed 1000 MHz is multiplied by 1e6 to
        // give Hz, while 200e-9 s is multiplied by 1e9 to show 200 nSec.
        DimBlock->FrequencyFactor = 1e6;
        DimBlock->TimeFactor = 1e9;
        // The lengths 4 and 5 include the terminating zero, which the dialog's labels and messages
        // rely on.
        std::memcpy(DimBlock->FrequencyUnit, "MHz", 4);
        std::memcpy(DimBlock->TimeUnit, "nSec", 5);
        SpecBlock->CenterFrequency = 1e9;
        SpecBlock->Bandwidth = 50e6;
        SpecBlock->SystemImpedance = 50;
        CircuitBlock->Form = CircuitForm::TwoPort;
        CircuitBlock->PortCount = 2;
        CircuitBlock->RefFrequency = 1e9;
        testing::SetLosslessElements();
    }
    static QString Text(QDialog& d, const char* name) { return d.findChild<QLineEdit*>(name)->text().trimmed(); }
    static void Type(QDialog& d, const char* name, const char* text) { d.findChild<QLineEdit*>(name)->setText(text); }
    // Starts the computation with a fixed noise seed, so repeated runs draw the same noise. The
    // seed must be set before the click, because the click runs the whole analysis before it
    // returns.
    static void Calc(QDialog& d)
    {
        static_cast<TFourAna&>(d).SetNoiseSeed(3);
        d.findChild<QPushButton*>("Calc")->click();
    }
};

TEST_F(PulseDialog, FirstUseShowsTheDefaults)
{
    ui.OnDialog("FourAna", [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Fourier Analysis");
        EXPECT_EQ(d.findChild<QLabel*>("Dimen")->text(), "Dimensions are expressed as MHz's and nSec's");
        EXPECT_EQ(Text(d, "Edit1"), "1000");
        EXPECT_EQ(Text(d, "Edit2"), "200"); // 1 / (0.1 x 50 MHz)
        EXPECT_EQ(Text(d, "Edit3"), "2");
        EXPECT_EQ(Text(d, "Edit4"), "200");
        EXPECT_EQ(Text(d, "Edit5"), "35");
        EXPECT_EQ(d.findChild<QComboBox*>("ComboBox1")->currentText(), "10 dB");
        EXPECT_EQ(d.findChild<QComboBox*>("ComboBox2")->currentText(), "Linear");
        return IdCancel;
    });
    EXPECT_FALSE(RunPulseAnalysis(nullptr));
    // Opening the dialog stores its defaults in the block even though the user cancels; PulseValid
    // stays 0 because nothing was computed.
    EXPECT_DOUBLE_EQ(PulseBlock->PulseWidth, 200e-9);
    EXPECT_EQ(PulseBlock->PulseCount, 2);
    EXPECT_EQ(PulseBlock->PulseValid, 0);
}

TEST_F(PulseDialog, CalcComputesAndAccepts)
{
    int progress = 0;
    ui.OnDialog("FourAna", [&](QDialog& d) {
        Type(d, "Edit3", "010"); // decimal, as every field reads
        Calc(d);
        // Read inside the handler, while the dialog still exists. The bar must stay at its final
        // count after the run rather than return to zero.
        progress = d.findChild<QProgressBar*>("progress")->value();
        return d.result() == QDialog::Accepted ? IdOk : IdCancel;
    });
    EXPECT_TRUE(RunPulseAnalysis(nullptr));
    EXPECT_TRUE(ui.Messages().empty());
    // Reading "010" as octal would give 8 here.
    EXPECT_EQ(PulseBlock->PulseCount, 10);
    EXPECT_DOUBLE_EQ(PulseBlock->Carrier, 1e9);
    EXPECT_EQ(PulseBlock->PulseValid, 1);
    EXPECT_EQ(progress, 506);
    // Ten pulses of 200 ns with 200 ns gaps give a period of 2.5 x 3800 = 9500 ns, so sample 250
    // lies at 2375 ns, in the gap between the pulses centred at 2200 and 2600 ns. Ripple and noise
    // keep it above zero, which shows that the trains were filled, not that a pulse stands there.
    EXPECT_GT(PulseBlock->InTrain[250] + PulseBlock->OutTrain[250], 0);
}

// Each refusal names its field and range after the dialog's own "Invalid Data!", keeps
// the dialog open with the field selected, and leaves the block as it was.
TEST_F(PulseDialog, BadSettingsKeepTheDialogOpen)
{
    struct Case {
        const char* edit;
        const char* text;
        const char* message;
    };
    // 99999999999 does not fit a 32-bit integer and must get the same range message as 1001, not
    // wrap to some accepted count.
    const Case cases[] = {
        {"Edit3", "0", "Invalid Data! Number of Pulses must be a whole number from 1 to 1000"},
        {"Edit3", "1001", "Invalid Data! Number of Pulses must be a whole number from 1 to 1000"},
        {"Edit3", "99999999999", "Invalid Data! Number of Pulses must be a whole number from 1 to 1000"},
        {"Edit2", "-5", "Invalid Data! Pulse Width (nSec) must be a number above 0 up to 1000000000"},
        {"Edit4", "0", "Invalid Data! Interpulse Spacing (nSec) must be a number above 0 up to 1000000000"},
        {"Edit5", "0", "Invalid Data! Signal to Noise (dB) must be a number above 0 up to 300"},
        {"Edit2", "abc", "Invalid Data! Pulse Width (nSec) must be a number above 0 up to 1000000000"},
        {"Edit1", "nan", "Invalid Data! Carrier Frequency (MHz) must be a number above 0 up to 1000000"},
        {"Edit2", "1", "Pulse width too narrow for this filter"}};
    for (const Case& c : cases) {
        ui.ClearMessages();
        PulseBlock->InTrain[0] = 123.0;
        std::vector<unsigned char> before;
        ui.OnDialog("FourAna", [&](QDialog& d) {
            // One pulse of 1 ns has a period of 2.5 ns, so its spectral lines would lie 400 MHz
            // apart, four times the carrier. Each value is within its own field's range; the
            // combination is refused, so the selection check below exempts this case.
            if (std::strcmp(c.text, "1") == 0) { // 100 MHz carrier, one pulse of 1 ns
                Type(d, "Edit1", "100");
                Type(d, "Edit3", "1");
            }
            Type(d, c.edit, c.text);
            // Taken after the typing, since opening the dialog and editing a field may themselves
            // change the block; the comparison covers what Calc and the cancel do.
            before = testing::Bytes(*PulseBlock);
            Calc(d);
            EXPECT_NE(d.result(), QDialog::Accepted) << c.edit << " " << c.text;
            EXPECT_TRUE(d.findChild<QLineEdit*>(c.edit)->hasSelectedText() || std::strcmp(c.text, "1") == 0);
            return IdCancel;
        });
        EXPECT_FALSE(RunPulseAnalysis(nullptr));
        EXPECT_EQ(ui.Messages().size(), 1u) << c.edit << " " << c.text;
        EXPECT_EQ(ui.LastMessage(), c.message) << c.edit << " " << c.text;
        EXPECT_TRUE(testing::Bytes(*PulseBlock) == before) << c.edit << " " << c.text;
    }
}

TEST_F(PulseDialog, ValidAnalysisTakesNewPlotModesWithoutComputing)
{
    ui.OnDialog("FourAna", [](QDialog& d) {
        Calc(d);
        return IdOk;
    });
    ASSERT_TRUE(RunPulseAnalysis(nullptr));
    // A computation would overwrite this marker, so finding 123 afterwards proves that Calc kept
    // the earlier trains.
    PulseBlock->InTrain[0] = 123.0;
    ui.OnDialog("FourAna", [](QDialog& d) {
        EXPECT_EQ(PulseBlock->PulseValid, 1) << "opening keeps the analysis valid";
        d.findChild<QComboBox*>("ComboBox2")->setCurrentIndex(3);
        Calc(d);
        return d.result() == QDialog::Accepted ? IdOk : IdCancel;
    });
    ASSERT_TRUE(RunPulseAnalysis(nullptr));
    EXPECT_EQ(PulseBlock->TimePlotMode, 3);
    EXPECT_EQ(PulseBlock->InTrain[0], 123.0);

    // Typing and cancelling still invalidates the analysis.
    ui.OnDialog("FourAna", [](QDialog& d) {
        Type(d, "Edit5", "30");
        return IdCancel;
    });
    EXPECT_FALSE(RunPulseAnalysis(nullptr));
    EXPECT_EQ(PulseBlock->PulseValid, 0);
}

TEST_F(PulseDialog, HelpOpensItsPage)
{
    ui.OnDialog("FourAna", [](QDialog& d) {
        d.findChild<QPushButton*>("CallHelp")->click();
        return IdCancel;
    });
    RunPulseAnalysis(nullptr);
    ASSERT_EQ(ui.OpenedUrls().size(), 1u);
    EXPECT_NE(ui.OpenedUrls()[0].find("corv0gj4.htm"), std::string::npos);
}

// Computed at 900 MHz, then reopened: the carrier edit shows the design's 1000 MHz, and
// Calc must not hand the 900 MHz spectra to views that label them 1000 MHz.
TEST_F(PulseDialog, ReopenedWithAnotherCarrierComputesAgain)
{
    ui.OnDialog("FourAna", [](QDialog& d) {
        Type(d, "Edit1", "900");
        Calc(d);
        return d.result() == QDialog::Accepted ? IdOk : IdCancel;
    });
    ASSERT_TRUE(RunPulseAnalysis(nullptr));
    // Index PulseHalfLines is the middle line, the one at the carrier itself.
    EXPECT_DOUBLE_EQ(PulseBlock->LineFreq[PulseHalfLines], 900e6);
    // Train samples are magnitudes, so no computation can produce -1.
    PulseBlock->InTrain[0] = -1.0;
    ui.OnDialog("FourAna", [](QDialog& d) {
        EXPECT_EQ(Text(d, "Edit1"), "1000");
        Calc(d);
        return d.result() == QDialog::Accepted ? IdOk : IdCancel;
    });
    ASSERT_TRUE(RunPulseAnalysis(nullptr));
    EXPECT_DOUBLE_EQ(PulseBlock->Carrier, 1e9);
    EXPECT_DOUBLE_EQ(PulseBlock->LineFreq[PulseHalfLines], 1e9) << "the spectrum is the carrier's";
    EXPECT_NE(PulseBlock->InTrain[0], -1.0) << "computed again";

    // The system impedance is a setting of the run too.
    PulseBlock->InTrain[0] = -1.0;
    // The impedance has no field in this dialog, so no edit invalidates the result; Calc itself
    // has to notice the change.
    SpecBlock->SystemImpedance = 75;
    ui.OnDialog("FourAna", [](QDialog& d) {
        Calc(d);
        return d.result() == QDialog::Accepted ? IdOk : IdCancel;
    });
    ASSERT_TRUE(RunPulseAnalysis(nullptr));
    EXPECT_NE(PulseBlock->InTrain[0], -1.0);
}

// A network the analysis cannot hold: one message, the dialog stays open, and nothing
// of the failed run (nor of the run before) remains to be shown as valid.
TEST_F(PulseDialog, FailedNetworkAnalysisKeepsNoResult)
{
    ui.OnDialog("FourAna", [](QDialog& d) {
        Calc(d);
        return IdOk;
    });
    ASSERT_TRUE(RunPulseAnalysis(nullptr));
    CIRCUIT& c = *CircuitBlock;
    // Branches count from 1, hence the increment before indexing. Twelve separators split the
    // netlist into more networks than the analysis accepts.
    for (int k = 0; k < 12; ++k) {
        BranchRecord& r = c.Branch[++c.BranchCount];
        r = BranchRecord{};
        r.Kind = BranchKind::NetSeparator;
    }
    ui.ClearMessages();
    ui.OnDialog("FourAna", [](QDialog& d) {
        // Editing the ratio discards the valid result, so Calc must compute and meets the altered
        // netlist.
        Type(d, "Edit5", "30");
        Calc(d);
        EXPECT_NE(d.result(), QDialog::Accepted);
        return IdCancel;
    });
    EXPECT_FALSE(RunPulseAnalysis(nullptr));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.LastMessage(), "Too Many Networks!");
    const For_Tran& b = *PulseBlock;
    EXPECT_EQ(b.PulseValid, 0);
    EXPECT_EQ(b.LineCount, 0);
    // The samples are magnitudes and cannot cancel, so a zero sum means that each one was cleared.
    double left = 0;
    for (int j = 0; j < PulseTrainSamples; ++j)
        left += b.InTrain[j] + b.OutTrain[j];
    EXPECT_EQ(left, 0.0);
    EXPECT_EQ(std::abs(b.FilterResponse[0]) + std::abs(b.InSpectrum[PulseHalfLines]), 0.0);
}

// The count is bounded (the spectrum costs in proportion to it): 1000 is computed.
TEST_F(PulseDialog, ThousandPulsesAreComputed)
{
    ui.OnDialog("FourAna", [](QDialog& d) {
        Type(d, "Edit3", "1000");
        // The 1 ns width refused for a single pulse is accepted here: the period is 2.5 x (1000 +
        // 999) = 4997.5 ns, which puts the lines about 0.2 MHz apart and the outermost about 200
        // MHz from the 1000 MHz carrier.
        Type(d, "Edit2", "1");
        Type(d, "Edit4", "1");
        Calc(d);
        return d.result() == QDialog::Accepted ? IdOk : IdCancel;
    });
    EXPECT_TRUE(RunPulseAnalysis(nullptr));
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(PulseBlock->PulseCount, 1000);
}

} // namespace
} // namespace corvane
