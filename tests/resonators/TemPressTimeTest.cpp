// The TEM dimensions window's Calc and Close end within a press's processor time: on the
// slowest arrays found (a combline of 23 rods in covered microstrip, whose field fit
// solves two dielectrics at every step, and in stripline), with the dimensions or with a
// message naming what to change; and a Calc that starts with no time left solves
// nothing, says so and leaves Close nothing to apply.

#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <string>

#include "design/DefaultDesign.h"
#include "design/PressClock.h"
#include "resonators/forms/TemDimensionsDialog.h"
#include "support/DesignState.h"
#include "support/HandCombline.h"
#include "support/PressTime.h"

namespace corvane::testing {
namespace {

class TemPressTimeTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        LoadDefaultDesign();
    }

    static void Click(QDialog& d, const char* name) { d.findChild<QPushButton*>(name)->click(); }

    std::string Said() const
    {
        std::string said;
        for (const auto& m : ui.Messages())
            said += m.text + "\n";
        return said;
    }
};

// What a Calc the press's time cut short says: what to change, and no range it left.
bool NamesALowerOrder(const std::string& said)
{
    return said.find("within the time a Calc has") != std::string::npos &&
           said.find("lower order") != std::string::npos && said.find("out of Range") == std::string::npos;
}

// The slowest Calcs found (bench/PressBoundsBench, Release, before the window watched its
// clock): 23 rods in covered microstrip 122 s, in stripline 6.4 s.
TEST_F(TemPressTimeTest, SlowestArraysEndWithinTheBoundWithDimensionsOrWhatToChange)
{
    struct Case {
        const char* name;
        int rods;
        int medium;
    };
    for (const Case& c : {Case{"23 rods, covered microstrip", 23, TemMedium::Microstrip},
                          Case{"23 rods, stripline", 23, TemMedium::Stripline}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        LeaveHandCombline(c.rods, c.medium);
        TTEMDimens window;
        ui.ClearMessages();
        const double calc = PressProcessorSeconds([&] { Click(window, "Calc"); });
        std::printf("%s: Calc %.1f s, solved %d | %s\n", c.name, calc, window.Solved() ? 1 : 0, Said().c_str());
        EXPECT_LT(calc, PressBoundSeconds);
        if (!window.Solved()) {
            EXPECT_TRUE(NamesALowerOrder(Said())) << Said();
            continue;
        }
        EXPECT_FALSE(window.findChild<QPlainTextEdit*>("Memo1")->toPlainText().isEmpty());
        ui.ClearMessages();
        const double close = PressProcessorSeconds([&] { Click(window, "Close"); });
        std::printf("%s: Close %.1f s | %s\n", c.name, close, Said().c_str());
        EXPECT_LT(close, PressBoundSeconds);
        EXPECT_TRUE(TemBlock->spacingsApplied == 1 || !ui.Messages().empty());
    }
}

// A Calc with no time left: nothing solved and the message names what to change; Close
// then applies nothing and the design is as it was.
TEST_F(TemPressTimeTest, CalcWithNoTimeLeftSolvesNothingAndNamesWhatToChange)
{
    for (const int medium : {TemMedium::RoundRod, TemMedium::Stripline, TemMedium::Microstrip}) {
        SCOPED_TRACE(medium);
        SetUp();
        LeaveHandCombline(5, medium);
        const auto circuit = Bytes(*CircuitBlock);
        TTEMDimens window;
        ui.ClearMessages();
        {
            const PressClock spent(0.0);
            Click(window, "Calc");
        }
        EXPECT_FALSE(window.Solved());
        EXPECT_TRUE(NamesALowerOrder(Said())) << Said();
        Click(window, "Close");
        EXPECT_EQ(TemBlock->spacingsApplied, 0);
        EXPECT_TRUE(Bytes(*CircuitBlock) == circuit);
    }
}

} // namespace
} // namespace corvane::testing
