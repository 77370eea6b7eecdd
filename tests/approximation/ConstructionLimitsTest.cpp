// What each construction's dialog takes and refuses at its limits, the user's way: the
// termination ratio field says whether its construction takes a single termination and
// its refusal names that label; a 0 left by another construction is not carried where
// it is refused; the LC tubular opens on an internal impedance it takes and refuses a
// capacitor below what can be made; a rod network's element beyond the floor names the
// internal impedance that brings it back. Every named limit typed back builds, and 1 %
// beyond it is refused.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <functional>
#include <string>
#include <gtest/gtest.h>

#include "approximation/forms/BandpassSpecDialog.h"
#include "approximation/forms/CavityDesignDialog.h"
#include "approximation/forms/LowHighpassSpecDialog.h"
#include "approximation/forms/NarrowbandSpecDialog.h"
#include "design/Blocks.h"
#include "design/DefaultDesign.h"
#include "design/TemBlock.h"
#include "design/TextFormat.h"
#include "prototype/ProtoChoice.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "synthesis/TubularDesign.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

QLineEdit* Edit(QDialog& d, const char* name) { return d.findChild<QLineEdit*>(name); }
std::string LabelOf(QDialog& d, const char* name) { return d.findChild<QLabel*>(name)->text().toStdString(); }
int Outcome(const QDialog& d) { return d.result() == QDialog::Accepted ? IdOk : IdCancel; }
void Click(QDialog& d, const char* name) { d.findChild<QPushButton*>(name)->click(); }

// The number after `prefix` in `text` (0 when absent).
double NumberAfter(const std::string& text, const std::string& prefix)
{
    const auto at = text.find(prefix);
    return at == std::string::npos ? 0.0 : std::stod(text.substr(at + prefix.size()));
}

class ConstructionLimitsTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        LoadDefaultDesign(); // MHz, Ohm, pF, nH; lengths here in inches
        DimBlock->LengthFactor = 1.0;
        CopyText(DimBlock->LengthUnit, "in");
        testing::SetLosslessElements();
        // No value forced, no end match chosen.
        for (const char* asked : {"ForceVal", "Series_Match", "Shunt_Match"})
            ui.OnDialog(asked, [](QDialog&) { return IdCancel; });
    }

    // Opens the dialog of `type`, lets `script` work on it, and returns its outcome.
    int Run(int type, const std::function<void(QDialog&)>& script)
    {
        SpecBlock->DesignType = type;
        const char* name = type == 9 || type == 10 || type == 12   ? "LCB_Spec"
                           : type >= 13 && type <= 18              ? "NBB_Spec"
                           : type >= 6 && type <= 8                ? "CavDes"
                                                                   : "LCLH_Spec";
        ui.OnDialog(name, [&script](QDialog& d) {
            script(d);
            if (d.result() != QDialog::Accepted)
                Click(d, "Cancel");
            return Outcome(d);
        });
        if (type == 9 || type == 10 || type == 12)
            return RunLCBSpec(nullptr);
        if (type >= 13 && type <= 18)
            return RunNBBSpec(nullptr);
        if (type >= 6 && type <= 8)
            return RunCavDes(nullptr);
        return RunLCLHSpec(nullptr);
    }
};

// Ratio 0 where a construction cannot build an ideal end: the field's label says it
// takes a ratio above 0, the dialog opens on equal ends rather than the 0 another
// construction left, and a 0 typed is refused naming that label; where the construction
// builds a single termination the label says so and 0 stays.
TEST_F(ConstructionLimitsTest, TheRatioFieldSaysWhatItsConstructionTakes)
{
    struct Row {
        int type;
        bool twoEnds;
    };
    const Row rows[] = {{6, true},  {7, true},  {8, true},  {9, true},  {10, true}, {12, false}, {13, true},
                        {14, true}, {15, true}, {17, true}, {18, true}, {20, false}, {26, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        SetUp();
        SpecBlock->TerminationRatio = 0.0; // left by a singly terminated design
        if (!row.twoEnds)
            ui.AnswerNext(IdYes); // a lumped band-pass asks for equal inductors
        std::string label, shown, refusal;
        bool refused = false;
        Run(row.type, [&](QDialog& d) {
            label = LabelOf(d, "TL");
            shown = Edit(d, "T")->text().toStdString();
            Edit(d, "T")->setText("0");
            ui.ClearMessages();
            Click(d, "Calc");
            for (const auto& m : ui.Messages())
                if (m.text.find("two terminations") != std::string::npos)
                    refusal = m.text;
            refused = d.result() != QDialog::Accepted && !refusal.empty();
        });
        if (row.twoEnds) {
            EXPECT_EQ(label, "Term. Ratio (above 0)");
            EXPECT_EQ(std::stod(shown), 1.0) << shown;
            EXPECT_TRUE(refused);
            EXPECT_EQ(refusal, "This construction needs two terminations: Term. Ratio (above 0) must be above 0!");
        } else {
            EXPECT_EQ(label, "Term. Ratio (0 for Single)");
            EXPECT_EQ(std::stod(shown), 0.0) << shown;
            EXPECT_EQ(refusal, "");
        }
    }
}

// The LC tubular after the built-in design (internal impedance equal to the system's)
// opens on one it takes, and Calc builds; an internal impedance at the system's is
// refused naming the field and its bound.
TEST_F(ConstructionLimitsTest, TheLcTubularOpensOnAnInternalImpedanceItTakes)
{
    std::string zi;
    std::string messages;
    const int outcome = Run(17, [&](QDialog& d) {
        zi = Edit(d, "ZI")->text().toStdString();
        Click(d, "Calc");
        for (const auto& m : ui.Messages())
            messages += m.text + "\n";
    });
    EXPECT_LT(std::stod(zi), 50.0) << zi;
    EXPECT_EQ(outcome, IdOk) << messages;
    EXPECT_EQ(messages.find("Must Less"), std::string::npos) << messages;

    ui.ClearMessages();
    Run(17, [&](QDialog& d) {
        Edit(d, "ZI")->setText("50");
        Click(d, "Calc");
    });
    ASSERT_FALSE(ui.Messages().empty());
    EXPECT_EQ(ui.Messages().front().text, "Internal Impedance (Ohm) must be a number above 0 and below 50");
}

// An LC tubular at 3843.88 MHz between 90.37 ohm, resonators at 66.02 ohm: a coupling
// capacitor of 0.12 fF was kept. Now refused with the floor and the internal impedance
// that lifts it; that impedance typed back builds with no capacitor below the floor,
// 1 % above it is refused.
TEST_F(ConstructionLimitsTest, AnLcTubularCapacitorBelowTheFloorNamesTheInternalImpedance)
{
    const auto calc = [&](const char* zi) {
        ui.ClearMessages();
        return Run(17, [zi](QDialog& d) {
            Edit(d, "FO")->setText("3843.881426");
            Edit(d, "ZE")->setText("90.366359");
            Edit(d, "ZI")->setText(zi);
            Click(d, "Calc");
        });
    };
    EXPECT_EQ(calc("66.023155"), IdCancel);
    ASSERT_FALSE(ui.Messages().empty());
    const std::string said = ui.Messages().back().text;
    EXPECT_NE(said.find("below the 0.0005 pF any capacitor can be made to"), std::string::npos) << said;
    const double limit = NumberAfter(said, "Internal Impedance (Ohm) must be at most ");
    ASSERT_GT(limit, 0.0) << said;
    EXPECT_EQ(calc(FormatText("%.9g", limit).c_str()), IdOk) << ui.LastMessage();
    for (int i = 1; i <= CircuitBlock->BranchCount; ++i) {
        const BranchRecord& b = CircuitBlock->Branch[i];
        if (b.Kind == BranchKind::C) {
            EXPECT_GE(b.Value1, LeastCapacitance) << i;
        }
    }
    EXPECT_EQ(calc(FormatText("%.9g", limit * 1.01).c_str()), IdCancel);
    EXPECT_NE(ui.LastMessage().find("any capacitor can be made to"), std::string::npos) << ui.LastMessage();
}

// A combline with rods of 1e6 ohm: couplings of 4.8e8 ohm were refused as "below a
// millionth". Now the part no shop builds is named with the internal impedance that
// builds it; typed back it builds, 1 % above it is refused.
TEST_F(ConstructionLimitsTest, ARodElementBeyondTheFloorNamesTheInternalImpedance)
{
    const auto calc = [&](const char* zi) {
        ui.ClearMessages();
        return Run(7, [zi](QDialog& d) {
            // A narrow band and short rods: couplings of 4.8e8 ohm at rods of 1e6 ohm.
            Edit(d, "N")->setText("3");
            Edit(d, "BW")->setText("5");
            Edit(d, "BWC")->setText("3");
            Edit(d, "RP")->setText("0");
            Edit(d, "DEG")->setText("30");
            Edit(d, "T")->setText("1");
            Edit(d, "ZI")->setText(zi);
            Click(d, "Calc");
        });
    };
    EXPECT_EQ(calc("1000000"), IdCancel);
    ASSERT_FALSE(ui.Messages().empty());
    const std::string said = ui.Messages().back().text;
    EXPECT_EQ(said.rfind("Element values out of range: ", 0), 0u) << said;
    const double limit = NumberAfter(said, "Internal Impedance (Ohm) must be at most ");
    ASSERT_GT(limit, 0.0) << said;
    EXPECT_EQ(calc(FormatText("%.9g", limit).c_str()), IdOk) << ui.LastMessage();
    EXPECT_EQ(calc(FormatText("%.9g", limit * 1.01).c_str()), IdCancel);
    EXPECT_NE(ui.LastMessage().find("Internal Impedance (Ohm) must be at most"), std::string::npos)
        << ui.LastMessage();
}

} // namespace
} // namespace corvane
