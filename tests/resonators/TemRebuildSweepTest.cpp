// The circuit the TEM dimensions window rebuilds when it closes (the rods as solved,
// with their couplings to the housing walls) against the circuit the design made: a
// seeded sample of combline and interdigital designs, the window on its defaults, Calc
// and Close, both circuits swept through the solver. Either the rebuilt one passes the
// same band, or the window said what of the asked response it misses.

#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <vector>
#include <cstdio>
#include <string>
#include <gtest/gtest.h>

#include "design/Blocks.h"
#include "design/TemBlock.h"
#include "prototype/ProtoChoice.h"
#include "resonators/forms/TemDimensionsDialog.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/SeededDraw.h"
#include "support/SweptBand.h"
#include "synthesis/CombInterdigital.h"

namespace corvane {
namespace {

using testing::DesignStateTest;
using testing::SeededDraw;

class TemRebuildSweepTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::SetDisplayUnits({"MHz", "Ohm", "in"});
        testing::SetTwoPort(*CircuitBlock);
        testing::SetLosslessElements();
    }

    // A design drawn over the rods' ordinary range; false when the builder refused it.
    bool DrawDesign(SeededDraw& draw, std::string& name)
    {
        SPECDAT& s = *SpecBlock;
        s = SPECDAT{};
        s.DesignType = draw.Chance(0.5) ? 7 : 8;
        s.FilterClass = 'B';
        s.LoadingType = LoadingTapped;
        s.TransferType = TransferChebyshev;
        s.Order = draw.Whole(3, 7);
        s.CenterFrequency = draw.LogUniform(300e6, 3e9);
        s.Bandwidth = s.CenterFrequency * draw.LogUniform(0.01, 0.08);
        s.RippleDb = draw.Uniform(0.01, 0.5);
        s.BandwidthLevelDb = s.RippleDb;
        s.TerminationRatio = 1.0;
        s.SystemImpedance = 50.0;
        s.InternalImpedance = draw.Uniform(55.0, 90.0);
        s.ResonatorLengthDeg = s.DesignType == 7 ? draw.Uniform(30.0, 70.0) : draw.Uniform(40.0, 89.0);
        TemBlock->dielectricConstant = 1.0;
        TemBlock->spacingsApplied = 0;
        name = std::to_string(s.DesignType) + " N " + std::to_string(s.Order) + " f0 " +
               std::to_string(s.CenterFrequency) + " bw " + std::to_string(s.Bandwidth) + " rp " +
               std::to_string(s.RippleDb) + " zi " + std::to_string(s.InternalImpedance) + " deg " +
               std::to_string(s.ResonatorLengthDeg);
        if (MakeLowpassPrototype() != 0)
            return false;
        const int built = s.DesignType == 7 ? BuildComblineLines() : BuildInterdigitalLines();
        return built == 0;
    }

    // Insertion loss through the program's solver at 401 points over the asked band and
    // half a band either side.
    static std::vector<double> Losses()
    {
        const SPECDAT& s = *SpecBlock;
        std::vector<double> loss;
        for (int i = 0; i <= 400; ++i)
            loss.push_back(testing::SweptLossDb(s.CenterFrequency + s.Bandwidth * (-1.5 + 3.0 * i / 400)));
        return loss;
    }
};

TEST_F(TemRebuildSweepTest, TheRebuiltRodsSweepAsTheDesignOrTheWindowSaysWhatTheyMiss)
{
    SeededDraw draw(67);
    int designs = 0, rebuilt = 0, told = 0;
    for (int k = 0; k < 10; ++k) {
        std::string name;
        ui.ClearMessages();
        if (!DrawDesign(draw, name))
            continue;
        ++designs;
        const std::vector<double> before = Losses();
        const double least = *std::min_element(before.begin(), before.end());
        TemBlock->medium = draw.Chance(0.5) ? TemMedium::RoundRod : TemMedium::Stripline;
        ui.ClearMessages();
        {
            TTEMDimens window;
            window.findChild<QPushButton*>("Calc")->click();
            if (!window.Solved())
                continue;
            window.findChild<QPushButton*>("Close")->click();
        }
        if (TemBlock->spacingsApplied != 1)
            continue;
        ++rebuilt;
        // The window leaves the rods' estimated Q's for the sweep: both circuits lossless.
        testing::SetLosslessElements();
        const std::vector<double> after = Losses();
        // Where the design passes, down to 3 dB past its cut-off level: within 1 dB.
        double most = 0.0;
        for (size_t i = 0; i < before.size(); ++i)
            if (before[i] <= least + SpecBlock->BandwidthLevelDb + 3.0)
                most = std::max(most, std::isfinite(after[i]) ? std::fabs(after[i] - before[i]) : HUGE_VAL);
        const bool same = most < 1.0;
        std::string said;
        for (const auto& m : ui.Messages())
            said += m.text + "\n";
        const bool toldHow = said.find("miss the asked response") != std::string::npos;
        told += toldHow ? 1 : 0;
        std::printf("%s | medium %d off by %.3f dB%s\n", name.c_str(), TemBlock->medium, most, toldHow ? " (told)" : "");
        EXPECT_TRUE(same || toldHow) << name << "\noff by " << most << " dB\n" << said;
    }
    std::printf("designs %d rebuilt %d told %d\n", designs, rebuilt, told);
    EXPECT_GE(rebuilt, 3);
}

} // namespace
} // namespace corvane
