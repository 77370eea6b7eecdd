// A press of the power analysis dialog ends within 10 s of processor time: after a
// design far below the sweep it inherits (its lines a thousand times longer in
// wavelengths there than at their centre), and when the phase step asks for more walks
// than the time allows, which ends with a message naming the step.

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <string>
#include <gtest/gtest.h>

#include "design/Blocks.h"
#include "power/forms/PowerAnalysisDialog.h"
#include "prototype/ProtoChoice.h"
#include "prototype/Prototype.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/PressTime.h"
#include "synthesis/CavityNetwork.h"
#include "synthesis/EdgeCoupledNetwork.h"
#include "synthesis/LadderToLines.h"
#include "PowerTestUnits.h"

namespace corvane {
namespace {

using testing::PressBoundSeconds;

class PowerPressTime : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::UsePowerTestUnits();
        testing::SetTwoPort(*CircuitBlock);
        // The built-in sweep and line Q, which a new design keeps.
        ANAPARAM& a = *AnaBlock;
        a.StartFreq = 1.78e9;
        a.StopFreq = 1.98e9;
        a.StepFreq = 4e6; // 51 points: the sanitizers' share of the work stays small
        a.CapQ = 2500;
        a.IndQ = 650;
        a.TLineQ = 650;
    }

    static void Ask(int type, char filterClass, int order, double centre, double band)
    {
        SPECDAT& s = *SpecBlock;
        testing::SetCoupledLineBandpass(type);
        s.FilterClass = filterClass;
        s.Order = order;
        s.CenterFrequency = centre;
        s.Bandwidth = band;
        s.ResonatorLengthDeg = type == 25 ? 45.0 : 60.0;
        s.LoadingType = LoadingTapped;
    }

    // Presses `button` with the phase step typed; its processor seconds.
    double Press(const char* button, const char* phaseStep, int& result)
    {
        double seconds = 0;
        ui.OnDialog("Power_Ana", [&](QDialog& d) {
            d.findChild<QLineEdit*>("Phase")->setText(phaseStep);
            seconds = testing::PressProcessorSeconds([&d, button] { d.findChild<QPushButton*>(button)->click(); });
            std::printf("%s, phase step %s: %.2f s of processor time\n", button, phaseStep, seconds);
            result = d.result();
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
        RunPowerAnalysis();
        return seconds;
    }
};

// Edge-coupled half-wave N 8, TEM cavity N 9 and stub high-pass N 11, each at about
// 2 MHz, walked from 1.78 to 1.98 GHz into 25 source phases.
TEST_F(PowerPressTime, RotateOverLinesManyWavelengthsLongEndsWithinTheBound)
{
    const struct {
        const char* name;
        int type;
        char filterClass;
        int order;
        double centre, band;
    } designs[] = {{"edge-coupled", 9, 'B', 8, 2.4e6, 0.6e6},
                   {"TEM cavity", 6, 'B', 9, 1.9e6, 0.5e6},
                   {"stub high-pass", 25, 'H', 11, 1.5e6, 0.0}};
    for (const auto& k : designs) {
        SCOPED_TRACE(k.name);
        Ask(k.type, k.filterClass, k.order, k.centre, k.band);
        ASSERT_EQ(MakeLowpassPrototype(), 0);
        switch (k.type) {
        case 9: ASSERT_EQ(BuildEdgeCoupledNetwork(), 0); break;
        case 6: ASSERT_TRUE(BuildCavityNetwork(RodFinish::FormulasOnly)); break;
        default: ASSERT_EQ(LadderToStubs(), 0); break;
        }
        PowerBlock->PowerValid = 0;
        int result = 0;
        const double seconds = Press("Rotate", "15", result);
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_LT(seconds, PressBoundSeconds);
        EXPECT_EQ(PowerBlock->PointCount, 51);
    }
}

// Two million phases of 51 walks: the press stops on its time, says which field asks
// for that many walks, and leaves the earlier analysis as it was.
TEST_F(PowerPressTime, RotateBeyondItsTimeNamesThePhaseStep)
{
    Ask(9, 'B', 5, 2.4e9, 0.1e9);
    ASSERT_EQ(MakeLowpassPrototype(), 0);
    ASSERT_EQ(BuildEdgeCoupledNetwork(), 0);
    int result = 0;
    Press("Load", "15", result);
    ASSERT_EQ(result, QDialog::Accepted);
    const Complex earlierVoltage = PowerBlock->MaxVoltage;
    ASSERT_GT(std::abs(earlierVoltage), 0.0);
    ui.ClearMessages();

    const double seconds = Press("Rotate", "0.0002", result);
    EXPECT_NE(result, QDialog::Accepted);
    EXPECT_LT(seconds, PressBoundSeconds);
    ASSERT_EQ(ui.Messages().size(), 1u);
    const std::string& message = ui.LastMessage();
    EXPECT_NE(message.find("Phase Step (Degs)"), std::string::npos) << message;
    EXPECT_NE(message.find("Step Freq (- # of pts)"), std::string::npos) << message;
    EXPECT_EQ(PowerBlock->PowerValid, 1);
    EXPECT_EQ(PowerBlock->MaxVoltage, earlierVoltage);
}

} // namespace
} // namespace corvane
