// Every press of the placer windows ends within its processor time: the slowest masks
// found over what the direct-synthesis window takes, and a press of either placer that
// starts with no time left, which stops its search at once and says so rather than
// claim a settled result.

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "approximation/forms/BandpassPlacerWindow.h"
#include "approximation/forms/PolePlacerWindow.h"
#include "design/PressClock.h"
#include "prototype/BandpassPlacer.h"
#include "prototype/PolePlacer.h"
#include "support/PlacerInMhz.h"
#include "support/PressTime.h"

namespace corvane::testing {
namespace {

struct MaskPoint {
    double hz;
    double db;
};

struct Mask {
    const char* name;
    double f0, bandwidth, ripple;
    int dc, inf;
    std::vector<MaskPoint> below, above;
};

// The slowest Auto Solve and the slowest Optimize of 2,000 masks drawn over the range
// (bench/PressBoundsBench: up to 13 points, 5 to 200 dB, bands of 1e-4 to nearly twice
// the centre, up to 6 zeros at DC and 8 at infinity, 30 rounds of both presses).
std::vector<Mask> SlowestMasks()
{
    return {
        {"Auto Solve's slowest: 13 points to 189 dB, DC 5, inf 5", 90231.2722, 30517.8862, 0.2036, 5, 5,
         {{406.752499, 15.79}, {40777.5801, 188.9}, {53084.4611, 148.5}, {54020.9554, 147}, {74441.6372, 127.6},
          {74877.8903, 133.7}},
         {{304460.778, 83.9}, {469017.882, 161}, {487629.836, 173}, {1878695.05, 80.24}, {1920251.91, 130.2},
          {3527027.35, 156.6}}},
        {"Optimize's slowest: a band of 1.2e-3, 13 points, DC 4, inf 8", 268185.496, 334.039988, 0.003673, 4, 8,
         {{25061.7683, 72.33}, {43997.737, 37.42}, {92657.9056, 165.9}, {95271.7703, 133.1}, {157628.447, 149.7}},
         {{469068.596, 89.67}, {1449117.64, 179}, {1884281.07, 98.64}, {2116646.41, 174.5}, {2125762.21, 171.7},
          {3031650.73, 36.71}, {9122520.19, 31.16}, {26157946.2, 184.4}}},
    };
}

class PlacerPressTimeTest : public PlacerInMhzTest {
protected:
    static void Enter(const Mask& m)
    {
        SPECDAT& s = *SpecBlock;
        s.CenterFrequency = m.f0;
        s.Bandwidth = m.bandwidth;
        s.RippleDb = m.ripple;
        s.TerminationRatio = 1.0;
        s.SystemImpedance = 50.0;
        PLACEDAT& p = *PlaceBlock;
        p = PLACEDAT{};
        p.ZerosAtDc = m.dc;
        p.ZerosAtInfinity = m.inf;
        p.MaskPointsBelow = static_cast<int>(m.below.size());
        p.MaskPointsAbove = static_cast<int>(m.above.size());
        int k = 1;
        for (const std::vector<MaskPoint>* side : {&m.below, &m.above})
            for (const MaskPoint& point : *side) {
                p.MaskFrequency[k] = point.hz;
                p.MaskLossDb[k++] = point.db;
            }
    }

    static void Press(QDialog& d, const char* command)
    {
        d.findChild<QRadioButton*>(command)->setChecked(true);
        d.findChild<QPushButton*>("Run")->click();
    }

    static std::vector<std::string> Console(QDialog& d)
    {
        std::vector<std::string> lines;
        auto* console = d.findChild<QListWidget*>("Edit5");
        for (int i = 0; i < console->count(); ++i)
            lines.push_back(console->item(i)->text().toStdString());
        return lines;
    }

    static bool Holds(const std::vector<std::string>& lines, const std::string& text)
    {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::string Said() const
    {
        std::string said;
        for (const auto& m : ui.Messages())
            said += m.text + "\n";
        return said;
    }
};

// Optimize and Auto Solve pressed in a press with no time left: the search takes no
// step, the window says it stopped early and what to press, says nothing of margins
// that cannot be made equal, and waits for the next command.
TEST_F(PlacerPressTimeTest, APressWithNoTimeLeftStopsAtOnceAndSaysSo)
{
    const Mask mask{"two-sided, 40 dB", 1e9, 100e6, 0.1, 1, 1, {{900e6, 40.0}}, {{1100e6, 40.0}}};
    struct Command {
        const char* button;
        const char* named; // the command the message asks to press again
    };
    for (const Command& command : {Command{"Optimiz", "Optimize"}, Command{"AutoSolve", "Auto Solve"}}) {
        SCOPED_TRACE(command.button);
        Enter(mask);
        ui.OnDialog("BPPlacer", [&](QDialog& d) {
            auto& placer = static_cast<TBPPlacer&>(d);
            ui.TypeNext(""); // no fixed finite zeros
            d.findChild<QPushButton*>("Run")->click();
            Press(d, "AutoSolve"); // a first zero, so that Optimize has one to move
            EXPECT_EQ(placer.Machine().Waiting(), BandpassPlacerWait::Command);
            const int iterations = placer.Machine().IterationsRun();
            const int zeros = PlaceBlock->FiniteZeroCount;
            ui.ClearMessages();
            {
                const PressClock spent(0.0);
                if (std::string(command.button) == "AutoSolve")
                    Press(d, command.button); // a repeated command takes a second press
                Press(d, command.button);
            }
            EXPECT_EQ(placer.Machine().Waiting(), BandpassPlacerWait::Command);
            EXPECT_EQ(placer.Machine().IterationsRun(), iterations) << "no step taken after the time ran out";
            EXPECT_LE(PlaceBlock->FiniteZeroCount, zeros + 1) << "at most the zero under way is added";
            EXPECT_EQ(placer.Machine().Settled(), 0) << "a search cut short is not settled";
            const std::string said = Said();
            EXPECT_NE(said.find("Stopped early"), std::string::npos) << said;
            EXPECT_NE(said.find(std::string("Press ") + command.named), std::string::npos) << said;
            EXPECT_EQ(said.find("cannot be made equal"), std::string::npos) << said;
            EXPECT_TRUE(Holds(Console(d), "STOPPED EARLY"));
            return 0;
        });
        RunBPPlacer(nullptr);
    }
}

// The low-pass placer alike: Optimize and Auto Solve in a press with no time left take
// no Newton step, say so and wait for the next command.
TEST_F(PlacerPressTimeTest, LowpassPlacerPressWithNoTimeLeftStopsAtOnceAndSaysSo)
{
    struct Command {
        const char* button;
        const char* named;
    };
    for (const Command& command : {Command{"Optimiz", "Optimize"}, Command{"AutoSolve", "Auto Solve"}}) {
        SCOPED_TRACE(command.button);
        LastPlacerKey = PlacerNoKey;
        PlacerSolving = 0;
        SPECDAT& s = *SpecBlock;
        s.FilterClass = 'L';
        s.CenterFrequency = 1e6;
        s.Bandwidth = 1e6;
        s.RippleDb = 0.1;
        s.BandwidthLevelDb = 3.0;
        s.TerminationRatio = 1.0;
        s.Order = 7;
        s.TransferType = TransferPolePlaced;
        ui.OnDialog("Placer", [&](QDialog& d) {
            d.findChild<QLineEdit*>("Edit1")->setText("2");
            d.findChild<QLineEdit*>("Edit2")->setText("3");
            d.findChild<QPlainTextEdit*>("Edit4")->setPlainText("1) 1.5, 40\n2) 2.0, 60");
            ui.TypeNext("1.6");
            ui.TypeNext("2.5");
            ui.TypeNext("0.0");
            d.findChild<QPushButton*>("Run")->click();
            Press(d, "Mask"); // another command first, so that the next one counts
            ui.ClearMessages();
            {
                const PressClock spent(0.0);
                Press(d, command.button);
            }
            const std::string said = Said();
            EXPECT_NE(said.find("Stopped early"), std::string::npos) << said;
            if (std::string(command.button) == "Optimiz") {
                EXPECT_NE(said.find("after 0 iterations"), std::string::npos) << said;
            }
            EXPECT_NE(said.find(std::string("Press ") + command.named), std::string::npos) << said;
            EXPECT_TRUE(Holds(Console(d), "STOPPED EARLY"));
            EXPECT_TRUE(d.findChild<QPushButton*>("Run")->isEnabled()) << "waits for the next command";
            d.reject();
            return d.result();
        });
        RunPolePlacer('L');
    }
}

// The slowest masks found over the fields' range (bench/PressBoundsBench): Load, then
// Auto Solve and Optimize in turn, each press within the bound, each ending with the
// margins on the console, the machine waiting for a command.
TEST_F(PlacerPressTimeTest, SlowestMasksEndWithinTheBound)
{
    // Auto Solve past the most finite zeros asks for the fixed ones again: none.
    ui.Wander([](QDialog&) { return 0; });
    for (const Mask& mask : SlowestMasks()) {
        SCOPED_TRACE(mask.name);
        Enter(mask);
        ui.OnDialog("BPPlacer", [&](QDialog& d) {
            auto& placer = static_cast<TBPPlacer&>(d);
            ui.TypeNext("");
            const double load = PressProcessorSeconds([&] { d.findChild<QPushButton*>("Run")->click(); });
            EXPECT_LT(load, PressBoundSeconds);
            for (int round = 0; round < 4 && placer.Machine().Waiting() == BandpassPlacerWait::Command; ++round)
                for (const char* command : {"AutoSolve", "Optimiz"}) {
                    if (placer.Machine().Waiting() != BandpassPlacerWait::Command)
                        break;
                    ui.ClearMessages();
                    const double spent = PressProcessorSeconds([&] {
                        Press(d, command);
                        if (placer.Machine().Waiting() == BandpassPlacerWait::Command && Console(d).empty())
                            ADD_FAILURE() << "no margins shown";
                    });
                    std::printf("%s, round %d, %s: %.3f s\n", mask.name, round, command, spent);
                    EXPECT_LT(spent, PressBoundSeconds) << command << " round " << round << "\n" << Said();
                }
            return 0;
        });
        RunBPPlacer(nullptr);
    }
}

} // namespace
} // namespace corvane::testing
