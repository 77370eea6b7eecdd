#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <complex>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "circuit/Sweep.h"
#include "platform/LayeredUi.h"
#include "platform/Ui.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/ProgressInterval.h"
#include "circuit/Traces.h"

namespace corvane {
namespace {

using testing::DesignStateTest;
using testing::ProgressIntervalScope;
using Cx = std::complex<double>;

class Sweep : public DesignStateTest {
protected:
    void SetUp() override {
        DesignStateTest::SetUp();
        CircuitBlock->Termination[1] = 50.0;
        CircuitBlock->Termination[2] = 50.0;
        CircuitBlock->RefFrequency = 1e9;
        testing::SetLosslessElements();
        AnaBlock->DelayMethod = 'F';
    }
    static void TwoPort() {
        CircuitBlock->Form = CircuitForm::TwoPort;
        CircuitBlock->PortCount = 2;
        CircuitBlock->NetworkCount = 1;
    }
    static void Multiplexer(int ports, std::vector<std::pair<int, int>> networks) {
        CIRCUIT& c = *CircuitBlock;
        c.Form = CircuitForm::MultiPort;
        c.PortCount = ports;
        c.NetworkCount = static_cast<int>(networks.size());
        for (size_t k = 0; k < networks.size(); ++k) {
            c.NetworkInPort[k + 1] = networks[k].first;
            c.NetworkOutPort[k + 1] = networks[k].second;
        }
    }
    static void Add(int32_t kind, int32_t series, double value1 = 0.0) {
        CIRCUIT& c = *CircuitBlock;
        BranchRecord& r = c.Branch[++c.BranchCount];
        r = BranchRecord{};
        r.Kind = kind;
        r.Series = series;
        r.Value1 = value1;
    }
    static void SetRange(double start, double step, int count) {
        AnaBlock->StartFreq = start;
        AnaBlock->StepFreq = step;
        AnaBlock->PointCount = count;
    }
    static TwoPortMatrix Uniform(Cx s11, Cx s12, Cx s21, Cx s22) { return {s11, s12, s21, s22}; }
};

// ---- The sweep ------------------------------------------------------------------------

TEST(ProgressPacerTest, DueOncePerIntervalAfterItStarts) {
    ProgressPacer hourly(std::chrono::hours(1));
    EXPECT_FALSE(hourly.Due());
    EXPECT_FALSE(hourly.Due());
    EXPECT_FALSE(hourly.Reported());
    ProgressPacer always(std::chrono::milliseconds(0));
    EXPECT_TRUE(always.Due());
    EXPECT_TRUE(always.Due());
    EXPECT_TRUE(always.Reported());
    ProgressPacer brief(std::chrono::milliseconds(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    EXPECT_TRUE(brief.Due());
    EXPECT_FALSE(brief.Due());
}

// At the default pace a sweep shows a few rising "n/N" lines ending with "N/N", or none
// at all when it is over sooner than the first interval.
TEST_F(Sweep, LongSweepPacesItsProgress) {
    TwoPort();
    Add(BranchKind::R, 1, 50.0);
    SetRange(1e6, 1e6, 1001);
    ASSERT_TRUE(SweepCircuit());
    const std::vector<std::string>& progress = ui.Progress();
    // Once per point would be 1001 lines; a hundred would take this sweep 1.6 s.
    EXPECT_LT(progress.size(), 100u);
    EXPECT_LE(ui.PumpCount(), static_cast<int>(progress.size()));
    int previous = 0;
    for (const std::string& text : progress) {
        int n = 0, of = 0;
        ASSERT_EQ(std::sscanf(text.c_str(), "%d/%d", &n, &of), 2) << text;
        EXPECT_EQ(of, 1001);
        EXPECT_GT(n, previous);
        previous = n;
    }
    if (!progress.empty()) {
        EXPECT_EQ(progress.back(), "1001/1001");
    }
}

// Series 50 ohm between 50-ohm ends: S11 = 1/3, S21 = 2/3 at every frequency. The first
// point at 0 Hz is analysed at 0.0001 Hz; paced at every step, the progress reads "n/N"
// once per point.
TEST_F(Sweep, TwoPortPointsProgressAndTraces) {
    const ProgressIntervalScope everyPoint(std::chrono::milliseconds(0));
    TwoPort();
    Add(BranchKind::R, 1, 50.0);
    SetRange(0.0, 1e6, 3);
    AnaBlock->DefaultTraces = 1;
    AnaBlock->AnalysisValid = 1;
    AnaBlock->Point[2].S[3][3] = Cx(9, 9); // outside the two-port: stays

    ASSERT_TRUE(SweepCircuit());
    EXPECT_EQ(AnaBlock->Point[1].Frequency, 0.0001);
    EXPECT_EQ(AnaBlock->Point[2].Frequency, 1e6);
    EXPECT_EQ(AnaBlock->Point[3].Frequency, 2e6);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_NEAR(std::abs(AnaBlock->Point[i].S[1][1] - 1.0 / 3.0), 0.0, 1e-15);
        EXPECT_NEAR(std::abs(AnaBlock->Point[i].S[1][2] - 2.0 / 3.0), 0.0, 1e-15);
        EXPECT_NEAR(std::abs(AnaBlock->Point[i].S[2][1] - 2.0 / 3.0), 0.0, 1e-15);
        EXPECT_NEAR(std::abs(AnaBlock->Point[i].S[2][2] - 1.0 / 3.0), 0.0, 1e-15);
        // Default trace 4 is S21 in dB.
        EXPECT_NEAR(AnaBlock->Trace[4].Values[i], 20 * std::log10(2.0 / 3.0), 1e-12);
    }
    EXPECT_EQ(AnaBlock->Point[2].S[3][3], Cx(9, 9));
    EXPECT_EQ(AnaBlock->TraceCount, 30);
    EXPECT_EQ(ui.Progress(), (std::vector<std::string>{"1/3", "2/3", "3/3"}));
    EXPECT_EQ(ui.PumpCount(), 3);
    // Marking the new analysis valid is the caller's business.
    EXPECT_EQ(AnaBlock->AnalysisValid, 0);
    EXPECT_FALSE(SweepRunning());
}

TEST_F(Sweep, NoPointsSweepsNothing) {
    TwoPort();
    SetRange(1e9, 1e6, 0);
    AnaBlock->Point[1].Frequency = 123.0;
    ASSERT_TRUE(SweepCircuit());
    EXPECT_EQ(AnaBlock->Point[1].Frequency, 123.0);
    EXPECT_TRUE(ui.Progress().empty());
}

// A failed analysis stops the sweep with a failure and leaves the analysis invalid.
TEST_F(Sweep, TooManyNetworksFailsTheSweep) {
    TwoPort();
    for (int k = 0; k < 12; ++k) Add(BranchKind::NetSeparator, 0);
    SetRange(1e9, 1e6, 5);
    AnaBlock->AnalysisValid = 1;
    AnaBlock->Point[1].Frequency = 123.0;
    EXPECT_FALSE(SweepCircuit());
    EXPECT_EQ(ui.LastMessage(), "Too Many Networks!");
    EXPECT_EQ(AnaBlock->AnalysisValid, 0);
    EXPECT_EQ(AnaBlock->Point[1].Frequency, 123.0);
    EXPECT_FALSE(SweepRunning());
}

// A Ui that, while the sweep pumps messages, looks at the running flag and tries to
// start a second sweep, as a click on a still-enabled command would.
class ReentrantUi final : public LayeredUi {
public:
    void PumpMessages() override {
        sawRunning = sawRunning || SweepRunning();
        secondSweepStarted = secondSweepStarted || SweepCircuit();
    }

    bool sawRunning = false;
    bool secondSweepStarted = false;
};

TEST_F(Sweep, NoSecondSweepWhileOneRuns) {
    const ProgressIntervalScope everyPoint(std::chrono::milliseconds(0));
    TwoPort();
    Add(BranchKind::R, 1, 50.0);
    SetRange(1e9, 1e6, 4);
    ReentrantUi reentrant;
    EXPECT_TRUE(SweepCircuit());
    EXPECT_TRUE(reentrant.sawRunning);
    EXPECT_FALSE(reentrant.secondSweepStarted);
    EXPECT_EQ(ui.Progress().size(), 4u); // the refused sweep showed nothing
    EXPECT_FALSE(SweepRunning());
}

// ---- Port resolution ----------------------------------------------------------------

// Three filters sharing port 1 (outputs at 2, 3, 4): two junctions.
TEST_F(Sweep, ThreeFiltersOnPortOneResolveToTwoJunctions) {
    Multiplexer(4, {{1, 2}, {1, 3}, {1, 4}});
    int junctions = 0;
    int highest = 0;
    ASSERT_EQ(ResolveMultiplexPorts(junctions, highest), 0);
    EXPECT_EQ(junctions, 2);
    EXPECT_EQ(highest, 8);
    EXPECT_EQ(TotalPorts, 12);
    const int expected[][3] = {{0, 5, 2}, {0, 6, 3}, {0, 8, 4}, {7, 5, 6}, {1, 7, 8}};
    for (int e = 1; e <= 5; ++e) {
        EXPECT_EQ(ConnectionTable[e].x, expected[e - 1][0]) << e;
        EXPECT_EQ(ConnectionTable[e].y, expected[e - 1][1]) << e;
        EXPECT_EQ(ConnectionTable[e].z, expected[e - 1][2]) << e;
    }
}

TEST_F(Sweep, FiveFiltersOnPortOneResolveToFourJunctions) {
    Multiplexer(6, {{1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}});
    int junctions = 0;
    int highest = 0;
    ASSERT_EQ(ResolveMultiplexPorts(junctions, highest), 0);
    EXPECT_EQ(junctions, 4);
    EXPECT_EQ(highest, 14);
    EXPECT_EQ(TotalPorts, 22);
}

struct Refusal {
    int ports;
    std::vector<std::pair<int, int>> networks;
    const char* message;
};

class SweepRefusal : public Sweep, public ::testing::WithParamInterface<Refusal> {};

// A refused multiplexer writes no point and leaves the analysis invalid.
TEST_P(SweepRefusal, RefusesBeforeTheFirstPoint) {
    const Refusal& r = GetParam();
    Multiplexer(r.ports, r.networks);
    SetRange(1e9, 1e6, 3);
    AnaBlock->AnalysisValid = 1;
    AnaBlock->Point[1].Frequency = 123.0;
    EXPECT_FALSE(SweepCircuit());
    EXPECT_EQ(ui.LastMessage(), r.message);
    EXPECT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(AnaBlock->Point[1].Frequency, 123.0);
    EXPECT_EQ(AnaBlock->AnalysisValid, 0);
    EXPECT_TRUE(ui.Progress().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Circuits, SweepRefusal,
    ::testing::Values(
        // labels 3 and 4 each used by one end only
        Refusal{2, {{1, 3}, {4, 2}}, "Unconnected Port, Redo Multiplex Join!"},
        // external port 3 reached by no sub-network
        Refusal{3, {{1, 2}}, "Unconnected Port, Redo Multiplex Join!"},
        // a label beyond the 50 the table holds
        Refusal{2, {{1, 60}, {60, 2}}, "Too Many Connections! <* Any Key *>"},
        // seven ports do not fit a sweep point
        Refusal{7, {{1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}}, "Too Many Ports! A multiplexer has 1 to 6 ports."},
        // twelve filters on one port need more junctions than the table holds
        Refusal{6, {{1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 2}, {1, 3}},
                "Too Many Connections! <* Any Key *>"}),
    [](const auto& info) {
        const Refusal& r = info.param;
        int highest = 0;
        for (const auto& [a, b] : r.networks) highest = std::max({highest, a, b});
        return std::to_string(r.ports) + "Ports_" + std::to_string(r.networks.size()) + "Networks_UpToLabel" +
               std::to_string(highest);
    });

// ---- Multiport reduction ----------------------------------------------------------------

// Three identical two-ports (0.1, 0.9; 0.9, 0.1) on a common port through ideal
// junctions. Hand calculation: the junction's S = (2/3) J - I with the branch
// reflections 0.1 gives S11 = -8/19, S1k = 9/19, Skk = -52/209, Sjk = 81/209.
TEST_F(Sweep, ThreeIdenticalFiltersReduceToClosedForm) {
    Multiplexer(4, {{1, 2}, {1, 3}, {1, 4}});
    int junctions = 0;
    int highest = 0;
    ASSERT_EQ(ResolveMultiplexPorts(junctions, highest), 0);
    NetworkResultArray results{};
    for (int k = 0; k < 3; ++k) results[k] = Uniform(0.1, 0.9, 0.9, 0.1);
    auto m = std::make_unique<BgMatrx>();
    ReduceMultiport(*m, results, junctions, highest);
    const BgMatrx& s = *m;
    EXPECT_NEAR(std::abs(s[1][1] - (-8.0 / 19.0)), 0.0, 1e-12);
    for (int k = 2; k <= 4; ++k) {
        EXPECT_NEAR(std::abs(s[1][k] - 9.0 / 19.0), 0.0, 1e-12) << k;
        EXPECT_NEAR(std::abs(s[k][1] - 9.0 / 19.0), 0.0, 1e-12) << k;
        EXPECT_NEAR(std::abs(s[k][k] - (-52.0 / 209.0)), 0.0, 1e-12) << k;
        for (int j = 2; j <= 4; ++j) {
            if (j != k) {
                EXPECT_NEAR(std::abs(s[j][k] - 81.0 / 209.0), 0.0, 1e-12) << j << k;
            }
        }
    }
}

// Two sub-networks in cascade through internal label 3 give the cascade of their
// S-matrices (Pozar, Microwave Engineering, problem 4.x: two-port S cascade):
// with A on port 1 and B on port 2, D = 1 - A22 B11.
TEST_F(Sweep, CascadeThroughInternalLabel) {
    Multiplexer(2, {{1, 3}, {3, 2}});
    int junctions = 0;
    int highest = 0;
    ASSERT_EQ(ResolveMultiplexPorts(junctions, highest), 0);
    EXPECT_EQ(junctions, 0);
    const TwoPortMatrix a = Uniform(Cx(0.2, 0.1), Cx(0.7, -0.3), Cx(0.6, -0.35), Cx(-0.15, 0.25));
    const TwoPortMatrix b = Uniform(Cx(-0.3, 0.2), Cx(0.5, 0.5), Cx(0.45, 0.55), Cx(0.1, -0.4));
    NetworkResultArray results{};
    results[0] = a;
    results[1] = b;
    auto m = std::make_unique<BgMatrx>();
    ReduceMultiport(*m, results, junctions, highest);
    const Cx d = 1.0 - a.M22 * b.M11;
    const BgMatrx& s = *m;
    EXPECT_NEAR(std::abs(s[1][1] - (a.M11 + a.M12 * a.M21 * b.M11 / d)), 0.0, 1e-14);
    EXPECT_NEAR(std::abs(s[1][2] - a.M12 * b.M12 / d), 0.0, 1e-14);
    EXPECT_NEAR(std::abs(s[2][1] - b.M21 * a.M21 / d), 0.0, 1e-14);
    EXPECT_NEAR(std::abs(s[2][2] - (b.M22 + b.M21 * b.M12 * a.M22 / d)), 0.0, 1e-14);
}

// End to end: a series R1 (port 1 to label 3) and a shunt R2 (label 3 to port 2) split by
// a MuxJunction form the ladder port 1 - R1 - R2 to ground - port 2. Closed forms from
// the input impedances at each port and the chain matrix [1 R1; 1/R2 1 + R1/R2].
TEST_F(Sweep, MultiplexerSweepOfResistiveCascade) {
    const double r1 = 30.0, r2 = 120.0, z0 = 50.0;
    Multiplexer(2, {{1, 3}, {3, 2}});
    Add(BranchKind::R, 1, r1);
    Add(BranchKind::MuxJunction, 0);
    Add(BranchKind::R, 0, r2);
    SetRange(1e9, 1e6, 2);
    ASSERT_TRUE(SweepCircuit());
    const double zin1 = r1 + r2 * z0 / (r2 + z0);
    const double zin2 = r2 * (r1 + z0) / (r2 + r1 + z0);
    const double t = 2.0 / (1.0 + r1 / z0 + z0 / r2 + 1.0 + r1 / r2);
    for (int i = 1; i <= 2; ++i) {
        const SweepPoint& p = AnaBlock->Point[i];
        EXPECT_NEAR(std::abs(p.S[1][1] - (zin1 - z0) / (zin1 + z0)), 0.0, 1e-14);
        EXPECT_NEAR(std::abs(p.S[2][2] - (zin2 - z0) / (zin2 + z0)), 0.0, 1e-14);
        EXPECT_NEAR(std::abs(p.S[1][2] - t), 0.0, 1e-14);
        EXPECT_NEAR(std::abs(p.S[2][1] - t), 0.0, 1e-14);
    }
}

} // namespace
} // namespace corvane
