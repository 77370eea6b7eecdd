// The tubular band-passes (LC and coaxial) are built between the ends the user asked:
// equalising the resonator capacitors moves the impedance level of the part in front of
// each transformation, and an unsymmetric prototype (Bessel) used to leave the first
// end at that level (a 44-ohm load in a 50-ohm design). The kept circuit's terminations
// are the asked ones, and swept between them the pass band is the asked one.

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <string>
#include <gtest/gtest.h>

#include "approximation/forms/NarrowbandSpecDialog.h"
#include "design/Blocks.h"
#include "design/Netlist.h"
#include "synthesis/TubularDesign.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/SweptBand.h"

namespace corvane {
namespace {

QLineEdit* Edit(QDialog& d, const char* name) { return d.findChild<QLineEdit*>(name); }
int Outcome(const QDialog& d) { return d.result() == QDialog::Accepted ? IdOk : IdCancel; }

class TubularEndsTest : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::SetDisplayUnits({"MHz", "Ohm", "pF", "nH", "in"});
        // The Bessel g-values come from the table the working folder holds.
        std::filesystem::copy_file(std::filesystem::path(CORVANE_SOURCE_DIR) / "data" / "gval.dat",
                                   std::filesystem::path(HomeDir) / "gval.dat");
        SPECDAT& s = *SpecBlock;
        s.FilterClass = 'B';
        s.FirstElement = 'S';
        s.TerminationRatio = 1.0;
        s.SystemImpedance = 50.0;
        s.TubularDim[TubeDim::SleeveEr] = 2.1;
        testing::SetTwoPort(*CircuitBlock);
        testing::SetLosslessElements();
    }
};

TEST_F(TubularEndsTest, AnUnsymmetricPrototypeIsBuiltBetweenTheAskedEnds)
{
    struct Row {
        int type;
        const char* order;
    };
    // Coils and lumped capacitors: only the narrow-band approximation remains.
    for (const Row row : {Row{18, "3"}, Row{17, "3"}, Row{17, "5"}}) {
        SCOPED_TRACE(std::to_string(row.type) + " N " + row.order);
        SpecBlock->DesignType = row.type;
        ui.ClearMessages();
        ui.OnDialog("ForceVal", [](QDialog& d) {
            d.findChild<QRadioButton*>("CalcvalCapacitance")->click();
            Edit(d, "VAL")->setText("10");
            d.findChild<QPushButton*>("Calc")->click();
            return Outcome(d);
        });
        ui.OnDialog("TubeDimens", [](QDialog& d) {
            d.findChild<QComboBox*>("RL")->setCurrentText("Induc");
            Edit(d, "IDT")->setText("1");
            Edit(d, "SDT")->setText("0.9");
            Edit(d, "SLT")->setText("0.1");
            Edit(d, "EFT")->setText("1");
            Edit(d, "CFT")->setText("1");
            Edit(d, "FDT")->setText("0.3");
            Edit(d, "AWGT")->setText("24");
            d.findChild<QPushButton*>("Calc")->click();
            d.findChild<QPushButton*>("Close")->click();
            return Outcome(d);
        });
        ui.OnDialog("NBB_Spec", [&row](QDialog& d) {
            d.findChild<QRadioButton*>("BESS")->setChecked(true);
            Edit(d, "N")->setText(row.order);
            Edit(d, "FO")->setText("200");
            Edit(d, "BW")->setText("10");
            Edit(d, "BWC")->setText("3");
            Edit(d, "RP")->setText("0.01");
            Edit(d, "ZE")->setText("50");
            Edit(d, "ZI")->setText("5");
            Edit(d, "T")->setText("1");
            d.findChild<QPushButton*>("Calc")->click();
            return Outcome(d);
        });
        ASSERT_EQ(RunNBBSpec(nullptr), IdOk) << ui.LastMessage();
        const CIRCUIT& c = *CircuitBlock;
        EXPECT_NEAR(c.Termination[1].real(), 50.0, 50.0 * 1e-4);
        EXPECT_NEAR(c.Termination[2].real(), 50.0, 50.0 * 1e-4);
        EXPECT_EQ(c.Termination[1].imag(), 0.0);
        EXPECT_EQ(c.Termination[2].imag(), 0.0);
        // Swept between its own ends and between the asked ones the circuit is one filter;
        // its 3-dB edges lie where the narrow-band mapping of the flat-delay ladder puts
        // them, a few percent of this 5 % band outside the asked ones.
        const auto own = testing::MeasureBand(180e6, 220e6, 8001, 3.0);
        CircuitBlock->Termination[1] = CircuitBlock->Termination[2] = Complex(50.0, 0.0);
        const auto asked = testing::MeasureBand(180e6, 220e6, 8001, 3.0);
        ASSERT_TRUE(own.analysed && asked.analysed);
        EXPECT_NEAR(asked.lowerEdge, own.lowerEdge, 1e-3 * 10e6);
        EXPECT_NEAR(asked.upperEdge, own.upperEdge, 1e-3 * 10e6);
        EXPECT_NEAR(asked.lowerEdge, 195e6, 0.03 * 10e6);
        EXPECT_NEAR(asked.upperEdge, 205e6, 0.03 * 10e6);
    }
}

} // namespace
} // namespace corvane
