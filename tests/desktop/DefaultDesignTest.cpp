#include <QMdiArea>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>

#include "design/DefaultDesign.h"
#include "desktop/forms/MainWindow.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

class DefaultDesign : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        LoadDefaultDesign();
    }
};

// Resonance of an L-C pair, f = 1 / (2 pi sqrt(L C)), from its two element values.
double ResonanceHz(const BranchRecord& a, const BranchRecord& b)
{
    const BranchRecord& c = a.Kind == BranchKind::C ? a : b;
    const BranchRecord& l = a.Kind == BranchKind::L ? a : b;
    EXPECT_EQ(c.Kind, BranchKind::C);
    EXPECT_EQ(l.Kind, BranchKind::L);
    return 1.0 / (2 * std::numbers::pi * std::sqrt(l.Value1 * c.Value1));
}

// The ladder's element values are six-digit decimals; 0.01 % is the tolerance the
// design promises for every pair, well above the rounding of six digits (~1e-5 relative).
TEST_F(DefaultDesign, EveryResonatorPairTunesTo1880MHz)
{
    const CIRCUIT& c = *CircuitBlock;
    ASSERT_EQ(c.BranchCount, 10);
    int shuntPairs = 0;
    int seriesPairs = 0;
    for (int i = 1; i <= c.BranchCount; i += 2) {
        const BranchRecord& first = c.Branch[i];
        const BranchRecord& second = c.Branch[i + 1];
        SCOPED_TRACE("branches " + std::to_string(i) + " and " + std::to_string(i + 1));
        if (first.Series == 0) {
            // A shunt pair: both elements from the same node to ground.
            EXPECT_EQ(second.Series, 0);
            EXPECT_EQ(first.Node1, second.Node1);
            EXPECT_EQ(first.Node2, 0);
            EXPECT_EQ(second.Node2, 0);
            ++shuntPairs;
        } else {
            // A series pair: the two elements in a row, node m to m+1 to m+2.
            EXPECT_EQ(second.Series, 1);
            EXPECT_EQ(first.Node2, first.Node1 + 1);
            EXPECT_EQ(second.Node1, first.Node2);
            EXPECT_EQ(second.Node2, second.Node1 + 1);
            ++seriesPairs;
        }
        EXPECT_NEAR(ResonanceHz(first, second) / 1.88e9, 1.0, 1e-4);
    }
    EXPECT_EQ(shuntPairs, 3);
    EXPECT_EQ(seriesPairs, 2);
}

TEST_F(DefaultDesign, LadderIsAFiveResonatorTwoPortAtTheCentre)
{
    const CIRCUIT& c = *CircuitBlock;
    EXPECT_EQ(c.Form, CircuitForm::TwoPort);
    EXPECT_EQ(c.NetworkCount, 1);
    EXPECT_EQ(c.PortCount, 2);
    EXPECT_EQ(c.HighestNode, 5);
    EXPECT_EQ(c.RefFrequency, 1.88e9);
    EXPECT_EQ(c.Termination[1], Complex(50, 0));
    EXPECT_EQ(c.Termination[2], Complex(50, 0));
    // Port 1 at the source end, port 2 at the load end, as the Design menu's circuits.
    EXPECT_EQ(c.NetworkInPort[1], 1);
    EXPECT_EQ(c.NetworkOutPort[1], 2);
    for (int i = 1; i <= 10; ++i) {
        const BranchRecord& b = c.Branch[i];
        EXPECT_EQ(b.RefFrequency, 1.88e9) << i;
        EXPECT_EQ(b.Node3 | b.Node4, 0) << i;
        EXPECT_EQ(b.Value2 + b.Value3 + b.Value4 + b.Value5 + b.Value6 + b.Value7, 0) << i;
        EXPECT_EQ(b.LineQ, 0) << i;
    }
    EXPECT_EQ(c.Branch[11].Kind, 0);
    // The symmetric ladder: the outer resonators and the two series arms are equal.
    EXPECT_EQ(c.Branch[1].Value1, 6.21529e-11);
    EXPECT_EQ(c.Branch[9].Value1, c.Branch[1].Value1);
    EXPECT_EQ(c.Branch[10].Value1, c.Branch[2].Value1);
    EXPECT_EQ(c.Branch[7].Value1, c.Branch[3].Value1);
    EXPECT_EQ(c.Branch[8].Value1, c.Branch[4].Value1);
}

TEST_F(DefaultDesign, UnitsAreOhmPicofaradNanohenryMegahertzMilNanosecond)
{
    const DIMSET& d = *DimBlock;
    EXPECT_EQ(d.ImpedanceFactor, 1);
    EXPECT_EQ(d.CapacitanceFactor, 1e12);
    EXPECT_EQ(d.InductanceFactor, 1e9);
    EXPECT_EQ(d.FrequencyFactor, 1e6);
    EXPECT_EQ(d.LengthFactor, 1000);
    EXPECT_EQ(d.TimeFactor, 1e9);
    EXPECT_STREQ(d.ImpedanceUnit, "Ohm");
    EXPECT_STREQ(d.CapacitanceUnit, "pF");
    EXPECT_STREQ(d.InductanceUnit, "nH");
    EXPECT_STREQ(d.FrequencyUnit, "MHz");
    EXPECT_STREQ(d.LengthUnit, "mil");
    EXPECT_STREQ(d.TimeUnit, "nSec");
}

TEST_F(DefaultDesign, SweepIsSetUpButNotRun)
{
    const ANAPARAM& a = *AnaBlock;
    EXPECT_EQ(a.StartFreq, 1.78e9);
    EXPECT_EQ(a.StopFreq, 1.98e9);
    EXPECT_EQ(a.StepFreq, 1e6);
    EXPECT_EQ(a.CapQ, 2500);
    EXPECT_EQ(a.IndQ, 650);
    EXPECT_EQ(a.TLineQ, 650);
    EXPECT_EQ(a.DelayMethod, 'S');
    EXPECT_EQ(a.AnalysisValid, 0);
    EXPECT_EQ(a.DefaultTraces, 1);
    EXPECT_EQ(a.PointCount, 0);
    EXPECT_EQ(a.MarkerFreq[0], 0);
    EXPECT_EQ(a.ShowRetLoss | a.ShowPhaseDelay | a.ShowTabular | a.ShowSmith, 0);

    const double gridRef[9] = {0, -1, 0, 0, 0, 0, 0, 0, 0};
    const double gridPerDiv[9] = {5, 10, 0, 0, 0, 45, 1, 0, 0};
    const int32_t gridDomain[9] = {0, 0, 1, 2, 3, 1, 0, 0, 0};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(a.GridRef[i], gridRef[i]) << "grid " << i;
        EXPECT_EQ(a.GridPerDiv[i], gridPerDiv[i]) << "grid " << i;
        EXPECT_EQ(a.GridDomain[i], gridDomain[i]) << "grid " << i;
    }
}

TEST_F(DefaultDesign, SpecificationIsFifthOrderBandpassWithoutPrototype)
{
    const SPECDAT& s = *SpecBlock;
    EXPECT_STREQ(s.Title, "Lowpass -> BandPass"); // no trailing blank, unlike the type name
    EXPECT_EQ(s.DesignType, 12);
    EXPECT_EQ(s.FilterClass, 'B');
    EXPECT_EQ(s.Order, 5);
    EXPECT_EQ(s.CenterFrequency, 1.88e9);
    EXPECT_EQ(s.Bandwidth, 5e7);
    EXPECT_EQ(s.RippleDb, 0.01);
    EXPECT_EQ(s.BandwidthLevelDb, 3);
    EXPECT_EQ(s.FirstElement, 'P');
    EXPECT_EQ(s.SystemImpedance, 50);
    EXPECT_EQ(s.InternalImpedance, 50);
    EXPECT_EQ(s.TerminationRatio, 1);
    EXPECT_EQ(s.TransferType, 1);
    EXPECT_EQ(s.GValue[1], 0);
    EXPECT_EQ(s.ResonatorLengthDeg, 89.9);
    EXPECT_EQ(s.CeramicEr, 20);
    EXPECT_EQ(s.ModesToSearch, 16);
    EXPECT_EQ(s.PuckTuningGap, 2.5);
    EXPECT_EQ(s.FinishOrCoupling, 3);
    EXPECT_EQ(s.PuckShape, 1);
    EXPECT_STREQ(s.PartNumber, "");

    EXPECT_EQ(TemBlock->dielectricConstant, 1.0);
    EXPECT_EQ(TemBlock->width[1], 0);
    EXPECT_EQ(PlaceBlock->MaskPointsBelow, 1);
    EXPECT_EQ(PlaceBlock->MaskPointsAbove, 1);
    EXPECT_EQ(PlaceBlock->MaskFrequency[1], 0);
    EXPECT_STREQ(DesignBaseName, "");
}

// Start-up in a folder without a saved default: the main window loads the built-in
// design and marks the unset marker.
class MainWindowStart : public DesignStateTest {};

TEST_F(MainWindowStart, LoadsTheBuiltInDesignIntoFreshBlocks)
{
    SpecBlock->Order = 9; // left over from before: the window allocates afresh
    {
        TMain window;
        EXPECT_EQ(window.windowTitle().toStdString(), "Corvane Release - Bexlor Engineering, Inc.");
        EXPECT_NE(window.MdiArea(), nullptr);
        EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
        EXPECT_EQ(window.AboutResult, 1);
        ASSERT_NE(SpecBlock, nullptr);
        EXPECT_EQ(SpecBlock->Order, 5);
        EXPECT_EQ(SpecBlock->DesignType, 12);
        EXPECT_STREQ(SpecBlock->PartNumber, " ");
        EXPECT_EQ(AnaBlock->MarkerFreq[0], -1); // 0 lies below the sweep
        EXPECT_EQ(std::string(HomeDir), WorkDir().string());
        EXPECT_STREQ(DesignBaseName, "");
    }
    EXPECT_EQ(SpecBlock, nullptr);
    EXPECT_EQ(CircuitBlock, nullptr);
    EXPECT_TRUE(ui.Messages().empty());
}

} // namespace
} // namespace corvane
