#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "circuit/Sweep.h"
#include "support/DesignState.h"
#include "circuit/Traces.h"

namespace corvane {
namespace {

using testing::DesignStateTest;
using Cx = std::complex<double>;
namespace G = TraceGridCode;
namespace D = TraceDomainCode;

constexpr double Pi = 3.141592653589793;
constexpr double FRef = 1e9;

// A loss-free line of impedance z (ohms), 90 degrees at 1 GHz, behind a shunt capacitor
// c, between 50-ohm ends, by chain matrices (Pozar, Microwave Engineering, tables 4.1
// and 4.2): the solver's (1,1) is the reflection at the line's end, (1,2) = 2/N the
// transmission, N = A + B/50 + 50 C + D.
struct LineS {
    Cx s11, s21;
};
LineS LineClosedForm(double z, double c, double f) {
    const double t = Pi / 2 * f / FRef;
    const Cx j(0, 1);
    const Cx y = j * 2.0 * Pi * f * c;
    // [1 0; y 1] x [cos t, j z sin t; j sin t / z, cos t]
    const Cx a = std::cos(t);
    const Cx b = j * z * std::sin(t);
    const Cx cc = y * std::cos(t) + j * std::sin(t) / z;
    const Cx d = y * j * z * std::sin(t) + std::cos(t);
    const Cx n = a + b / 50.0 + cc * 50.0 + d;
    return {(-a + b / 50.0 - cc * 50.0 + d) / n, 2.0 / n};
}

// |d phase/d f| / 360 in seconds by a central difference of the closed form.
template <typename F>
double ClosedFormDelay(F element, double f) {
    const double h = 1e3;
    const double up = std::arg(element(f + h));
    const double down = std::arg(element(f - h));
    return std::fabs(up - down) / (2 * h) / (2 * Pi);
}

class GroupDelay : public DesignStateTest {
protected:
    void SetUp() override {
        DesignStateTest::SetUp();
        CIRCUIT& c = *CircuitBlock;
        c.Form = CircuitForm::TwoPort;
        c.PortCount = 2;
        c.NetworkCount = 1;
        c.Termination[1] = c.Termination[2] = 50.0;
        c.RefFrequency = FRef;
        AnaBlock->TLineQ = AnaBlock->CapQ = AnaBlock->IndQ = 1e15; // loss-free to 1e-15
        AnaBlock->DefaultTraces = 0;
        for (int t = 1; t <= TracesInUse; ++t) Define(t, 1, 1, G::InActive, D::Opt);
        Define(1, 2, 1, G::Delay, D::Delay); // S21
        Define(2, 1, 1, G::Delay, D::Delay); // S11
    }
    static void Define(int t, int firstPort, int secondPort, int grid, int domain) {
        TraceRecord& trace = AnaBlock->Trace[t];
        trace.FirstPort = firstPort;
        trace.SecondPort = secondPort;
        trace.TraceGrid = grid;
        trace.TraceDomain = domain;
    }
    static void Line(double z, double shuntC = 0.0) {
        CIRCUIT& c = *CircuitBlock;
        c.BranchCount = 0;
        if (shuntC > 0) {
            BranchRecord& cap = c.Branch[++c.BranchCount];
            cap = BranchRecord{};
            cap.Kind = BranchKind::C;
            cap.Value1 = shuntC;
        }
        BranchRecord& line = c.Branch[++c.BranchCount];
        line = BranchRecord{};
        line.Kind = BranchKind::TLine;
        line.Series = 1;
        line.Value1 = z;
        line.Value2 = 90.0;
    }
    static void Sweep3(char method) {
        AnaBlock->DelayMethod = method;
        AnaBlock->StartFreq = 0.999e9;
        AnaBlock->StepFreq = 1e6;
        AnaBlock->PointCount = 3;
        ASSERT_TRUE(SweepCircuit());
    }
};

// A matched line delays by its length: 90 degrees at 1 GHz is 0.25 ns at every
// frequency. 'S' differentiates over f x 1e-12, where the phase carries about 1e-14 of
// rounding against a step of 1e-10 degrees: 1e-3 relative covers it. 'F' takes the
// exact 0.36-degree steps of a linear phase.
TEST_F(GroupDelay, MatchedLineBothMethods) {
    Line(50.0);
    Sweep3('S');
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(AnaBlock->Trace[1].Values[i], 0.25e-9, 0.25e-12) << i;
    Sweep3('F');
    EXPECT_EQ(AnaBlock->Trace[1].Values[1], 0.0);
    EXPECT_NEAR(AnaBlock->Trace[1].Values[2], 0.25e-9, 0.25e-18);
    EXPECT_EQ(AnaBlock->Trace[1].Values[3], 0.0);
}

// Behind a shunt capacitor the reflection and the transmission have different delays;
// each trace differentiates its own element.
TEST_F(GroupDelay, ReanalysisDifferentiatesTheTracesOwnElement) {
    Line(100.0, 2e-12);
    Sweep3('S');
    for (int i = 1; i <= 3; ++i) {
        const double f = AnaBlock->Point[i].Frequency;
        const double s21Delay = ClosedFormDelay([](double x) { return LineClosedForm(100.0, 2e-12, x).s21; }, f);
        const double s11Delay = ClosedFormDelay([](double x) { return LineClosedForm(100.0, 2e-12, x).s11; }, f);
        ASSERT_GT(std::fabs(s21Delay - s11Delay), 0.1 * s21Delay); // the two really differ
        EXPECT_NEAR(AnaBlock->Trace[1].Values[i], s21Delay, 1e-3 * s21Delay) << i;
        EXPECT_NEAR(AnaBlock->Trace[2].Values[i], s11Delay, 1e-3 * s11Delay) << i;
    }
}

// A re-analysis that fails gives no delay rather than one from stale results.
TEST_F(GroupDelay, FailedReanalysisGivesNoDelay) {
    Line(50.0);
    for (int k = 0; k < 12; ++k) {
        BranchRecord& r = CircuitBlock->Branch[++CircuitBlock->BranchCount];
        r = BranchRecord{};
        r.Kind = BranchKind::MuxJunction;
    }
    AnaBlock->DelayMethod = 'S';
    AnaBlock->PointCount = 1;
    AnaBlock->Point[1].Frequency = 1e9;
    AnaBlock->Point[1].S[1][2] = Cx(0.0, -1.0);
    AnaBlock->Trace[1].Values[1] = 5.0;
    EvalTraces(1);
    EXPECT_EQ(AnaBlock->Trace[1].Values[1], 0.0);
    EXPECT_EQ(ui.LastMessage(), "Too Many Networks!");
}

} // namespace
} // namespace corvane
