// The coupled-line calculator's Calc ends: bars of a small fraction of an ohm want
// strips hundreds of spacings wide, whose field the working mesh cannot hold; such a
// press is refused naming the impedance fields and the spacing, and leaves the shown
// results as they were, while ordinary pairs still get their width and gap.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <ctime>
#include <string>
#include <gtest/gtest.h>

#include "design/Blocks.h"
#include "design/TemBlock.h"
#include "resonators/forms/CoupledLineCalculator.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"

namespace corvane::testing {
namespace {

// A press must end within 10 s of processor time in a Release build; the sanitizers
// run about five times slower.
constexpr double PressSeconds = 50.0;

struct Press {
    const char* structure;
    const char* mode;
    const char* spacing;
    const char* er;
    const char* ghz;
    const char* input1;
    const char* input2;
    const char* degrees;
    const char* thickness;
    const char* cover = "0";
};

class ClineCalcEndsTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        SetDisplayUnits({"GHz", "Ohm", "in"});
        TemBlock->groundPlaneSpacing = 1.0;
        TemBlock->dielectricConstant = 1.0;
        TemBlock->rodOddModeZ[1] = 36.038;
        TemBlock->rodEvenModeZ[1] = 69.371;
        SpecBlock->CenterFrequency = 1e9;
        SpecBlock->ResonatorLengthDeg = 90.0;
    }

    static void Type(QDialog& d, const char* name, const char* text) { d.findChild<QLineEdit*>(name)->setText(text); }

    // Types the inputs and presses Calc; the press's processor seconds.
    static double Calc(TClineDes& dialog, const Press& p)
    {
        dialog.findChild<QRadioButton*>(p.structure)->click();
        dialog.findChild<QComboBox*>("Edit4")->setCurrentText(p.mode);
        Type(dialog, "Edit1", p.spacing);
        Type(dialog, "Edit2", p.er);
        Type(dialog, "Edit3", p.ghz);
        Type(dialog, "Edit5", p.input1);
        Type(dialog, "Edit6", p.input2);
        Type(dialog, "Edit7", p.degrees);
        Type(dialog, "Edit8", p.thickness);
        Type(dialog, "Edit9", p.cover);
        const std::clock_t begin = std::clock();
        dialog.findChild<QPushButton*>("Calc")->click();
        return static_cast<double>(std::clock() - begin) / CLOCKS_PER_SEC;
    }
};

// Drawn by the calculator's seeded sweep (bench/ClineSweepBench.cpp): each ran for
// minutes in a Release build.
TEST_F(ClineCalcEndsTest, SubOhmBarsAreRefusedNamingTheFields)
{
    const Press slow[] = {
        {"SelectBar", "C", "729.673", "2.00387", "0.00759724", "0.0537081", "267.289", "113.876", "72.9673"},
        {"SelectBar", "Z", "0.000212656", "1.11736", "0.0000917218", "0.0478599", "0.0478601", "126.882",
         "0.0000180259"},
        {"SelectBar", "C", "0.000283864", "1.16448", "0.0000492375", "0.0570003", "90.5542", "120.487",
         "0.000000179442"},
    };
    for (const Press& p : slow) {
        SCOPED_TRACE(p.spacing);
        TClineDes dialog;
        const ClineValues before = dialog.Values();
        ui.ClearMessages();
        EXPECT_LT(Calc(dialog, p), PressSeconds);
        const std::string said = ui.LastMessage();
        EXPECT_NE(said.find(" and "), std::string::npos) << said;
        EXPECT_NE(said.find("Ground Plane Spacing"), std::string::npos) << said;
        EXPECT_NE(said.find(std::string(p.mode) == "Z" ? "Even Impedance" : "Coupling (dB)"), std::string::npos)
            << said;
        EXPECT_EQ(said.find("nan"), std::string::npos) << said;
        EXPECT_EQ(said.find("inf"), std::string::npos) << said;
        EXPECT_EQ(dialog.Values().width, before.width);
        EXPECT_EQ(dialog.Values().gap, before.gap);
    }
}

// Thick strips on a thin, high-contrast substrate under a near cover: the field's slowest
// fit the sweep found. Whether it ends with the pair or a refusal on time depends on the
// machine; either way the press ends, and a refusal names the fields.
TEST_F(ClineCalcEndsTest, SlowMicrostripFitEndsWithThePairOrARefusal)
{
    const Press p{"SelectMicrostrip", "C", "0.00181693", "5.50417", "0.559092", "0.633524", "2.56102", "55.1835",
                  "0.0014", "0.0261336"};
    TClineDes dialog;
    ui.ClearMessages();
    EXPECT_LT(Calc(dialog, p), PressSeconds);
    if (ui.Messages().empty()) {
        EXPECT_GT(dialog.Values().width, 0.0);
        EXPECT_GT(dialog.Values().gap, 0.0);
    } else {
        EXPECT_NE(ui.LastMessage().find("Coupling (dB) and Impedance build no pair of lines on this Substrate Height"),
                  std::string::npos)
            << ui.LastMessage();
    }
}

// Ordinary pairs of every structure still give a width and a gap, with no message.
TEST_F(ClineCalcEndsTest, OrdinaryPairsStillGetTheirDimensions)
{
    const Press ordinary[] = {
        {"SelectRod", "Z", "1", "1", "1", "36.038", "69.371", "90", "0"},
        {"SelectBar", "C", "0.5", "1", "2", "50", "20", "90", "0.05"},
        {"SelectStripline", "Z", "0.125", "2.2", "3", "40", "62.5", "90", "0.0014"},
        {"SelectMicrostrip", "C", "0.0625", "4.4", "1", "50", "13", "90", "0.0014", "0.125"},
    };
    for (const Press& p : ordinary) {
        SCOPED_TRACE(p.structure);
        TClineDes dialog;
        ui.ClearMessages();
        EXPECT_LT(Calc(dialog, p), PressSeconds);
        EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
        const ClineValues& v = dialog.Values();
        EXPECT_LT(v.code, 100.0);
        EXPECT_GT(v.width, 0.0);
        EXPECT_GT(v.gap, 0.0);
    }
}

} // namespace
} // namespace corvane::testing
