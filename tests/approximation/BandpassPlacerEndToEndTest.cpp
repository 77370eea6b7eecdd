// The direct-synthesis band-pass end to end: a two-sided mask at 1 GHz, Auto Solve
// until every stop-band minimum clears the mask, Continue, automatic extraction
// order and codes; then the ladder in CIRCUIT swept through the program's solver.

#include <cmath>

#include <gtest/gtest.h>

#include "design/TextFormat.h"
#include "approximation/BandpassPlacer.h"
#include "design/AnalysisBlock.h"
#include "support/DesignState.h"
#include "support/SweptBand.h"

namespace corvane {
namespace {

using testing::DesignStateTest;
using testing::SweptLossDb;

// The swept pass band may exceed the ripple only by the solver's round-off on a
// lossless ladder; the mask by the 0.01 dB to which the placement equalises.
constexpr double RippleTolerance = 1e-3;
constexpr double MaskTolerance = 0.02;

struct MaskPoint {
    double mhz;
    double db;
};

class BandpassPlacerEndToEndTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        DimBlock->FrequencyFactor = 1e6;
        CopyText(DimBlock->FrequencyUnit, "MHz");
        DimBlock->CapacitanceFactor = 1e12;
        CopyText(DimBlock->CapacitanceUnit, "pF");
        DimBlock->InductanceFactor = 1e9;
        CopyText(DimBlock->InductanceUnit, "nH");
        DimBlock->ImpedanceFactor = 1.0;
        SPECDAT& s = *SpecBlock;
        s.CenterFrequency = 1e9;
        s.Bandwidth = 100e6;
        s.RippleDb = 0.1;
        s.TerminationRatio = 1.0;
        s.SystemImpedance = 50.0;
        CIRCUIT& c = *CircuitBlock;
        c.Form = CircuitForm::TwoPort;
        c.NetworkCount = 1;
        c.PortCount = 2;
        c.NetworkInPort[1] = 1;
        c.NetworkOutPort[1] = 2;
        AnaBlock->CapQ = 1e15;
        AnaBlock->IndQ = 1e15;
        AnaBlock->TLineQ = 1e15;
    }

    void SetMask(const std::vector<MaskPoint>& below, const std::vector<MaskPoint>& above)
    {
        PLACEDAT& p = *PlaceBlock;
        p.MaskPointsBelow = static_cast<int>(below.size());
        p.MaskPointsAbove = static_cast<int>(above.size());
        int i = 1;
        for (const auto& list : {below, above})
            for (const MaskPoint& m : list) {
                p.MaskFrequency[i] = m.mhz * 1e6;
                p.MaskLossDb[i++] = m.db;
            }
    }
};

TEST_F(BandpassPlacerEndToEndTest, AutoSolvedLadderMeetsRippleAndMask)
{
    const std::vector<MaskPoint> below = {{800, 50}, {900, 30}};
    const std::vector<MaskPoint> above = {{1100, 30}, {1250, 50}};
    SetMask(below, above);
    PlaceBlock->ZerosAtDc = 2;
    PlaceBlock->ZerosAtInfinity = 2;
    BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock);
    ui.TypeNext(""); // no fixed finite zeros
    run.Run(PlacerLoad);
    ASSERT_EQ(run.Waiting(), BandpassPlacerWait::Command);
    // Auto Solve, then equalise, as a user would until every minimum clears the mask.
    char last = 0;
    auto press = [&](char command) {
        if (command == last)
            run.Run(command); // the repeated command's first press is not taken
        run.Run(command);
        last = command;
    };
    for (int round = 0; round < 12 && run.Approx().MinimaMargin[0] < 0.0; ++round) {
        press(PlacerAutoSolve);
        ASSERT_EQ(run.Waiting(), BandpassPlacerWait::Command) << round;
        press(PlacerOptimize);
        ASSERT_EQ(run.Waiting(), BandpassPlacerWait::Command) << round;
    }
    ASSERT_GE(run.Approx().MinimaMargin[0], 0.0);
    ui.TypeNext(""); // automatic zero order
    press(PlacerContinue);
    ASSERT_EQ(run.Waiting(), BandpassPlacerWait::Codes);
    run.ChooseCodes(1);
    ASSERT_EQ(run.Waiting(), BandpassPlacerWait::Finished) << ui.LastMessage();
    EXPECT_FALSE(ui.Showed(NegativeValuesMessage));

    const PLACEDAT& p = *PlaceBlock;
    EXPECT_GT(p.FiniteZeroCount, 0); // the placement did add notches
    EXPECT_GT(CircuitBlock->BranchCount, 2 * p.FiniteZeroCount);
    for (int k = 0; k <= 200; ++k) {
        const double f = p.PassbandLow + (p.PassbandHigh - p.PassbandLow) * k / 200.0;
        EXPECT_LE(SweptLossDb(f), SpecBlock->RippleDb + RippleTolerance) << f;
    }
    for (const auto& list : {below, above})
        for (const MaskPoint& m : list)
            EXPECT_GE(SweptLossDb(m.mhz * 1e6), m.db - MaskTolerance) << m.mhz;
}

} // namespace
} // namespace corvane
