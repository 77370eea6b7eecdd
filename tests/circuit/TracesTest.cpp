#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "support/DesignState.h"
#include "circuit/Traces.h"

namespace corvane {
namespace {

using testing::DesignStateTest;
using Cx = std::complex<double>;
namespace G = TraceGridCode;
namespace D = TraceDomainCode;

// The trace engine turns radians into degrees with 57.29577950560105, which is 180/pi to
// only 1.3e-10; building test values with the same factor keeps the examples exact.
constexpr double EngineDegreesPerRadian = 57.29577950560105;
Cx UnitAtDegrees(double degrees) { return std::polar(1.0, degrees / EngineDegreesPerRadian); }

class TraceEngine : public DesignStateTest {
protected:
    void SetUp() override {
        DesignStateTest::SetUp();
        CircuitBlock->Form = CircuitForm::TwoPort;
        CircuitBlock->PortCount = 2;
        CircuitBlock->Termination[1] = 50.0;
        CircuitBlock->Termination[2] = 50.0;
        AnaBlock->DelayMethod = 'F';
        // Every trace inactive unless a test defines it.
        for (int t = 1; t <= TracesInUse; ++t) Define(t, 1, 1, G::InActive, D::Opt);
    }
    static void Define(int t, int firstPort, int secondPort, int grid, int domain) {
        TraceRecord& trace = AnaBlock->Trace[t];
        trace.FirstPort = firstPort;
        trace.SecondPort = secondPort;
        trace.TraceGrid = grid;
        trace.TraceDomain = domain;
    }
    // Stores point i with frequency f and the same value in every two-port position.
    static void StorePoint(int i, double f, Cx s) {
        SweepPoint& point = AnaBlock->Point[i];
        point.Frequency = f;
        for (int r = 1; r <= 2; ++r)
            for (int c = 1; c <= 2; ++c) point.S[r][c] = s;
    }
    static double Value(int t, int i) { return AnaBlock->Trace[t].Values[i]; }
};

// Closed forms: 20 log10 |S| with the +-400 dB clamps, (1 + m)/(1 - m).
TEST(TraceFormulas, DecibelsAndVswr) {
    struct Case {
        double magnitude, db, vswr;
    };
    const Case cases[] = {
        {1e-21, -400.0, (1 + 1e-21) / (1 - 1e-21)},
        {0.1, -20.0, 1.1 / 0.9},
        {0.5, 20 * std::log10(0.5), 3.0},
        {2.0, 20 * std::log10(2.0), -3.0},
        {1e21, 400.0, (1 + 1e21) / (1 - 1e21)},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(TraceDb(Cx(0, c.magnitude)), c.db, 1e-12) << c.magnitude;
        EXPECT_NEAR(TraceVswr(Cx(c.magnitude, 0)), c.vswr, 1e-12 * std::fabs(c.vswr)) << c.magnitude;
    }
}

// Total reflection must not read as a perfect match.
TEST(TraceFormulas, VswrOfTotalReflectionIsLarge) {
    EXPECT_EQ(TraceVswr(Cx(-1, 0)), VswrTotalReflection);
    EXPECT_GE(TraceVswr(Cx(0, 1)), 1e20);
}

TEST(TraceFormulas, RawPhaseConventions) {
    EXPECT_EQ(RawPhaseDegrees(Cx(-1, 0)), 180.0);
    EXPECT_EQ(RawPhaseDegrees(Cx(-1, -0.0)), 180.0);
    EXPECT_EQ(RawPhaseDegrees(Cx(0, -1)), -90.0);
    EXPECT_EQ(RawPhaseDegrees(Cx(0, 0)), 90.0);
    EXPECT_EQ(RawPhaseDegrees(Cx(2, 0)), 0.0);
    EXPECT_NEAR(RawPhaseDegrees(Cx(1, 1)), 45.0, 45.0 * 2e-10); // the engine's degree factor
}

// A transmission trace starts from the previous phase -90: +45 folds to -135, +1.0 to
// -179, while -170 and +0.5 are within 90 degrees already.
TEST_F(TraceEngine, TransmissionPhaseAtFirstPoint) {
    const double raw[] = {45.0, -170.0, 1.0, 0.5};
    const double shown[] = {-135.0, -170.0, -179.0, 0.5};
    for (int k = 0; k < 4; ++k) {
        Define(1, 2, 1, G::Phase, D::Ang);
        StorePoint(1, 1e9, UnitAtDegrees(raw[k]));
        EvalTraces(1);
        EXPECT_NEAR(Value(1, 1), shown[k], 1e-9) << raw[k];
    }
}

// A fall of 200 degrees between points shows as a fall of 20 on a transmission trace;
// a reflection trace keeps the raw angle.
TEST_F(TraceEngine, UnwrapFoldsTransmissionOnly) {
    Define(1, 2, 1, G::Phase, D::Ang);
    Define(2, 1, 1, G::Phase, D::Ang);
    AnaBlock->PointCount = 2;
    StorePoint(1, 1e9, UnitAtDegrees(-10.0));
    StorePoint(2, 1.001e9, UnitAtDegrees(150.0)); // -210 degrees
    EvalTraces(1);
    EvalTraces(2);
    EXPECT_NEAR(Value(1, 1), -10.0, 1e-9);
    EXPECT_NEAR(Value(1, 2), -30.0, 1e-9);
    EXPECT_NEAR(Value(2, 1), -10.0, 1e-9);
    EXPECT_NEAR(Value(2, 2), 150.0, 1e-9);
}

// Group delay from neighbouring points: 36 degrees over 1 MHz is 36/(360 x 1e6) s. The
// first and last points have none. A first phase of exactly -90 (the start value) must
// not hide the delay of point 2.
TEST_F(TraceEngine, StepDelayFromNeighbouringPoints) {
    const double firstPhase[] = {-100.0, -90.0};
    for (double first : firstPhase) {
        Define(1, 2, 1, G::Delay, D::Delay);
        AnaBlock->PointCount = 3;
        StorePoint(1, 1.000e9, first == -90.0 ? Cx(0, -1) : UnitAtDegrees(first));
        StorePoint(2, 1.001e9, UnitAtDegrees(first - 36.0));
        StorePoint(3, 1.002e9, UnitAtDegrees(first - 72.0));
        for (int i = 1; i <= 3; ++i) EvalTraces(i);
        EXPECT_EQ(Value(1, 1), 0.0);
        EXPECT_NEAR(Value(1, 2), 1e-7, 1e-7 * 1e-9) << first;
        EXPECT_EQ(Value(1, 3), 0.0);
    }
}

TEST_F(TraceEngine, MagnitudeVswrAndOptDomains) {
    Define(1, 1, 1, G::Smith, D::Linear);
    Define(2, 1, 1, G::TextOnly, D::Vswr);
    Define(3, 1, 1, G::InActive, D::Opt);
    AnaBlock->Trace[3].Values[1] = 1234.5;
    AnaBlock->PointCount = 1;
    StorePoint(1, 1e9, Cx(0.3, -0.4));
    EvalTraces(1);
    EXPECT_NEAR(Value(1, 1), 0.5, 1e-15);
    EXPECT_NEAR(Value(2, 1), 3.0, 1e-12);
    EXPECT_EQ(Value(3, 1), 1234.5);
}

// Trace t reads S[SecondPort][FirstPort]: S21 is position [1][2].
TEST_F(TraceEngine, TraceReadsRowSecondPortColumnFirstPort) {
    Define(1, 2, 1, G::Attenuation, D::Linear);
    Define(2, 1, 2, G::Attenuation, D::Linear);
    AnaBlock->Point[1].S[1][2] = 0.25;
    AnaBlock->Point[1].S[2][1] = 0.75;
    AnaBlock->PointCount = 1;
    EvalTraces(1);
    EXPECT_EQ(Value(1, 1), 0.25);
    EXPECT_EQ(Value(2, 1), 0.75);
}

// Ports outside 1..PortCount (2 for a two-port) are skipped: their values stay untouched.
TEST_F(TraceEngine, OutOfRangePortsAreSkipped) {
    const int ports[][2] = {{0, 1}, {1, 3}, {7, 7}, {-1, 2}, {2, 100}};
    AnaBlock->PointCount = 1;
    StorePoint(1, 1e9, Cx(0.5, 0));
    for (const auto& p : ports) {
        Define(1, p[0], p[1], G::ReturnLoss, D::Db);
        AnaBlock->Trace[1].Values[1] = 77.0;
        EXPECT_FALSE(TracePortsValid(AnaBlock->Trace[1]));
        EvalTraces(1);
        EXPECT_EQ(Value(1, 1), 77.0);
    }
    CircuitBlock->Form = CircuitForm::MultiPort;
    CircuitBlock->PortCount = 3;
    Define(1, 3, 1, G::Attenuation, D::Db);
    EXPECT_TRUE(TracePortsValid(AnaBlock->Trace[1]));
    Define(1, 4, 1, G::Attenuation, D::Db);
    EXPECT_FALSE(TracePortsValid(AnaBlock->Trace[1]));
}

// An N-port circuit always takes the step delay, whatever the method says.
TEST_F(TraceEngine, MultiPortDelayIsAlwaysStep) {
    CircuitBlock->Form = CircuitForm::MultiPort;
    CircuitBlock->PortCount = 3;
    AnaBlock->DelayMethod = 'S';
    Define(1, 3, 1, G::Delay, D::Delay);
    AnaBlock->PointCount = 3;
    for (int i = 1; i <= 3; ++i) {
        AnaBlock->Point[i].Frequency = 1e9 + (i - 1) * 1e6;
        AnaBlock->Point[i].S[1][3] = UnitAtDegrees(-100.0 - 36.0 * (i - 1));
    }
    for (int i = 1; i <= 3; ++i) EvalTraces(i);
    EXPECT_NEAR(Value(1, 2), 1e-7, 1e-16);
}

TEST_F(TraceEngine, TwoPortDefaults) {
    AnaBlock->DefaultTraces = 0;
    SetDefaultTraces();
    struct Row {
        uint32_t color;
        int first, second, grid, domain;
    };
    const Row expected[] = {
        {0x000000, 1, 1, G::TextOnly, D::Vswr},  {0xFF0000, 1, 1, G::ReturnLoss, D::Db},
        {0x000080, 2, 2, G::ReturnLoss, D::Db},  {0x0000FF, 2, 1, G::Attenuation, D::Db},
        {0x0000FF, 2, 1, G::Phase, D::Ang},      {0x008000, 2, 1, G::Delay, D::Delay},
        {0x0000FF, 1, 1, G::Smith, D::Linear},   {0x008000, 2, 2, G::Smith, D::Linear},
        {0x008000, 1, 1, G::ProtoAng, D::Ang},   {0xFF0000, 1, 1, G::ProtoDb, D::Db},
        {0x0000FF, 1, 1, G::CustomA, D::Db},     {0x008000, 2, 1, G::CustomB, D::Db},
    };
    for (int t = 1; t <= TracesInUse; ++t) {
        const Row row = t <= 12 ? expected[t - 1] : Row{0x00FFFF, 1, 1, G::InActive, D::Db};
        const TraceRecord& trace = AnaBlock->Trace[t];
        EXPECT_EQ(trace.Color, row.color) << t;
        EXPECT_EQ(trace.FirstPort, row.first) << t;
        EXPECT_EQ(trace.SecondPort, row.second) << t;
        EXPECT_EQ(trace.TraceGrid, row.grid) << t;
        EXPECT_EQ(trace.TraceDomain, row.domain) << t;
    }
    EXPECT_EQ(AnaBlock->TraceCount, 30);
    EXPECT_EQ(AnaBlock->DefaultTraces, 0);
}

TEST_F(TraceEngine, ThreePortDefaults) {
    CircuitBlock->Form = CircuitForm::MultiPort;
    CircuitBlock->PortCount = 3;
    SetDefaultTraces();
    struct Row {
        int first, second, grid, domain;
    };
    const Row expected[] = {
        {1, 1, G::TextOnly, D::Vswr},    {1, 1, G::ReturnLoss, D::Db}, {2, 2, G::ReturnLoss, D::Db},
        {3, 3, G::ReturnLoss, D::Db},    {2, 1, G::Attenuation, D::Db}, {3, 1, G::Attenuation, D::Db},
        {2, 1, G::Delay, D::Delay},      {3, 1, G::Delay, D::Delay},    {1, 1, G::Smith, D::Linear},
        {2, 2, G::Smith, D::Linear},     {3, 3, G::Smith, D::Linear},
    };
    for (int t = 1; t <= TracesInUse; ++t) {
        const Row row = t <= 11 ? expected[t - 1] : Row{1, 1, G::InActive, D::Db};
        const TraceRecord& trace = AnaBlock->Trace[t];
        EXPECT_EQ(trace.FirstPort, row.first) << t;
        EXPECT_EQ(trace.SecondPort, row.second) << t;
        EXPECT_EQ(trace.TraceGrid, row.grid) << t;
        EXPECT_EQ(trace.TraceDomain, row.domain) << t;
    }
    EXPECT_EQ(AnaBlock->Trace[5].Color, 0xFF0000u);
    EXPECT_EQ(AnaBlock->Trace[9].Color, 0x0000FFu);
    EXPECT_EQ(AnaBlock->Trace[12].Color, 0x00FFFFu);
}

// Axis domains of the built-in grid set-up: dB, dB, Ang, Delay, Linear, Ang, dB, dB, dB.
TEST_F(TraceEngine, CheckTraceDomainsReportsFirstMismatch) {
    const int32_t axisDomains[9] = {0, 0, 1, 2, 3, 1, 0, 0, 0};
    std::copy(std::begin(axisDomains), std::end(axisDomains), AnaBlock->GridDomain);
    SetDefaultTraces();
    EXPECT_EQ(CheckTraceDomains(), -1);
    EXPECT_TRUE(ui.Messages().empty());

    AnaBlock->Trace[1].TraceDomain = D::Db; // grid 0 takes VSWR only
    EXPECT_EQ(CheckTraceDomains(), 0);
    EXPECT_EQ(ui.LastMessage(), "Trace1 domain does not match assigned grid");

    AnaBlock->Trace[1].TraceDomain = D::Vswr;
    AnaBlock->Trace[6].TraceDomain = D::Ang; // delay axis
    AnaBlock->Trace[7].TraceDomain = D::Db;
    EXPECT_EQ(CheckTraceDomains(), 5);
    EXPECT_EQ(ui.LastMessage(), "Trace6 domain does not match assigned grid");
    EXPECT_EQ(ui.Messages().size(), 2u);
}

} // namespace
} // namespace corvane
