// The frequency sweep of a 200-branch lossy ladder over 1001 points with the 30 default
// traces, with the frequency-step delay and with the step-above delay, beside the
// floor: a plain hand-written cascade of the same ladder with the same losses and only
// the S-parameter conversion added. BM_SweepLadderThroughQtInterface sweeps the same
// ladder through the program's own interface. A last benchmark sweeps a four-channel
// multiplexer through the multiport reduction. Compare the medians: engine / floor.
#include <benchmark/benchmark.h>

#include <QMainWindow>
#include <QStatusBar>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <optional>
#include <string>

#include "design/Blocks.h"
#include "BenchRatio.h"
#include "QuietUi.h"
#include "HandCascade.h"
#include "circuit/Sweep.h"
#include "platform/QtUi.h"
#include "platform/Ui.h"

namespace {

using namespace corvane;
using bench::ReportRatio;
using bench::TimedLoop;
using Cx = std::complex<double>;

constexpr int LadderBranches = 200;
constexpr int SweepPoints = 1001;
constexpr double RefFreq = 1e9;
constexpr double CapQValue = 2500.0, IndQValue = 650.0, LineQValue = 400.0;
constexpr double TwoPiModel = 6.283185308;

// A Ui that shows nothing: the benchmark measures the engine alone.
using SilentUi = corvane::bench::QuietUi;

SilentUi& Silent() {
    static SilentUi silent;
    return silent;
}

// Seconds per iteration of the floor and of the silent sweep, measured by the benchmarks
// that run first, so that each later one prints its ratio to them.
double floorSeconds = 0.0;
double silentSweepSeconds = 0.0;

void PrepareSweep(int32_t form, int ports) {
    AllocateDesignBlocks();
    SetCurrentUi(&Silent());
    ANAPARAM& ana = *AnaBlock;
    ana.CapQ = CapQValue;
    ana.IndQ = IndQValue;
    ana.TLineQ = LineQValue;
    ana.StartFreq = 0.5e9;
    ana.StepFreq = 1e9 / (SweepPoints - 1);
    ana.PointCount = SweepPoints;
    ana.DefaultTraces = 1;
    ana.DelayMethod = 'F';
    CIRCUIT& c = *CircuitBlock;
    c.Form = form;
    c.PortCount = ports;
    c.RefFrequency = RefFreq;
    for (int p = 1; p <= ports; ++p) c.Termination[p] = 50.0;
}

BranchRecord& Append(int32_t kind, int32_t series, double v1, double v2 = 0.0) {
    CIRCUIT& c = *CircuitBlock;
    BranchRecord& r = c.Branch[++c.BranchCount];
    r = BranchRecord{};
    r.Kind = kind;
    r.Series = series;
    r.Value1 = v1;
    r.Value2 = v2;
    return r;
}

// Series L, shunt C, series LC, shunt parallel LC, lossy line, repeated.
void MixedLadder() {
    for (int i = 0; i < LadderBranches; ++i) {
        const double spread = 1.0 + 0.001 * i;
        switch (i % 5) {
        case 0: Append(BranchKind::L, 1, 8e-9 * spread); break;
        case 1: Append(BranchKind::C, 0, 3e-12 * spread); break;
        case 2: Append(BranchKind::SLC, 1, 2e-12 * spread, 12e-9); break;
        case 3: Append(BranchKind::PLC, 0, 5e-12 * spread, 5e-9); break;
        default: Append(BranchKind::TLine, 0, 50.0 + i % 7, 30.0 * spread).LineQ = LineQValue; break;
        }
    }
}

// ---- The floor ------------------------------------------------------------------------
// The same ladder and losses written out plainly: each branch's chain matrix from the
// textbook formulas, a running 2x2 product, the S21 of the chain. Like the engine it
// divides complex numbers by hand and takes the line's cosh and sinh from real
// functions, so the ratio measures the engine's overhead, not a slower library path.

using corvane::bench::Abcd;
using corvane::bench::Inverse;
using corvane::bench::Times;

inline Cx Capacitor(double c, double f) {
    const double x = -1.0 / (TwoPiModel * f * c);
    return {std::fabs(x) / CapQValue * (RefFreq / f), x};
}
inline Cx Inductor(double l, double f) {
    const double x = TwoPiModel * f * l;
    return {std::fabs(x) / IndQValue * (RefFreq / f), x};
}
Abcd HandElement(int i, double f) {
    const double spread = 1.0 + 0.001 * i;
    switch (i % 5) {
    case 0: return {1.0, Inductor(8e-9 * spread, f), 0.0, 1.0};
    case 1: return {1.0, 0.0, Inverse(Capacitor(3e-12 * spread, f)), 1.0};
    case 2: return {1.0, Capacitor(2e-12 * spread, f) + Inductor(12e-9, f), 0.0, 1.0};
    case 3: return {1.0, 0.0, Inverse(Capacitor(5e-12 * spread, f)) + Inverse(Inductor(5e-9, f)), 1.0};
    default: {
        const double z = 50.0 + i % 7;
        const double b = 30.0 * spread * (3.141592654 / 180.0) * (f / RefFreq) *
                         (1.0 - 1.0 / (8.0 * LineQValue * LineQValue));
        const double a = b / (2.0 * LineQValue);
        const double cha = std::cosh(a), sha = std::sinh(a), cb = std::cos(b), sb = std::sin(b);
        const Cx ch(cha * cb, sha * sb), sh(sha * cb, cha * sb);
        return {ch, z * sh, sh / z, ch};
    }
    }
}

Cx FloorS21(double f) {
    Abcd chain;
    for (int i = 0; i < LadderBranches; ++i) chain = Times(chain, HandElement(i, f));
    return 100.0 * Inverse(chain.a * 50.0 + chain.b + chain.c * 2500.0 + chain.d * 50.0);
}

void BM_FloorCascadeToS(benchmark::State& state) {
    floorSeconds = TimedLoop(state, [] {
        Cx sum = 0.0;
        for (int k = 0; k < SweepPoints; ++k) sum += FloorS21(0.5e9 + k * (1e9 / (SweepPoints - 1)));
        benchmark::DoNotOptimize(sum);
    });
}
BENCHMARK(BM_FloorCascadeToS)->Unit(benchmark::kMillisecond);

// ---- The engine -----------------------------------------------------------------------

void BM_SweepLadderWithDefaultTraces(benchmark::State& state) {
    PrepareSweep(CircuitForm::TwoPort, 2);
    CircuitBlock->NetworkCount = 1;
    MixedLadder();
    silentSweepSeconds = TimedLoop(state, [] {
        const bool swept = SweepCircuit();
        benchmark::DoNotOptimize(swept);
        benchmark::DoNotOptimize(AnaBlock->Trace[4].Values[SweepPoints / 2]);
    });
    ReportRatio(state, "x_floor", silentSweepSeconds, floorSeconds);
    FreeDesignBlocks();
}
BENCHMARK(BM_SweepLadderWithDefaultTraces)->Unit(benchmark::kMillisecond);

// The program's default delay: the delay trace re-analyses each point a step above it.
void BM_SweepLadderWithStepAboveDelay(benchmark::State& state) {
    PrepareSweep(CircuitForm::TwoPort, 2);
    AnaBlock->DelayMethod = 'S';
    CircuitBlock->NetworkCount = 1;
    MixedLadder();
    const double seconds = TimedLoop(state, [] {
        const bool swept = SweepCircuit();
        benchmark::DoNotOptimize(swept);
        benchmark::DoNotOptimize(AnaBlock->Trace[6].Values[SweepPoints / 2]);
    });
    ReportRatio(state, "x_floor", seconds, floorSeconds);
    FreeDesignBlocks();
}
BENCHMARK(BM_SweepLadderWithStepAboveDelay)->Unit(benchmark::kMillisecond);

// The same sweep as the silent one through the program's own interface: progress in a
// status bar and the message loop run, as the main window does (offscreen).
// The application is main's (BenchMain.cpp).
void BM_SweepLadderThroughQtInterface(benchmark::State& state) {
    QMainWindow window;
    QtUi qtUi;
    qtUi.SetStatusBar(window.statusBar());
    window.show();
    PrepareSweep(CircuitForm::TwoPort, 2);
    SetCurrentUi(&qtUi);
    CircuitBlock->NetworkCount = 1;
    MixedLadder();
    const double seconds = TimedLoop(state, [] {
        const bool swept = SweepCircuit();
        benchmark::DoNotOptimize(swept);
        benchmark::DoNotOptimize(AnaBlock->Trace[4].Values[SweepPoints / 2]);
    });
    ReportRatio(state, "x_silent", seconds, silentSweepSeconds);
    SetCurrentUi(&Silent()); // the window's interface goes with this scope
    FreeDesignBlocks();
}
BENCHMARK(BM_SweepLadderThroughQtInterface)->Unit(benchmark::kMillisecond);

// ---- Multiplexer ----------------------------------------------------------------------

// Four 7-resonator filters (shunt parallel LC resonators, series capacitor couplings)
// from common port 1 to ports 2 to 5, separated by multiplexer junctions.
void FourChannelMultiplexer() {
    CIRCUIT& c = *CircuitBlock;
    c.NetworkCount = 4;
    for (int k = 1; k <= 4; ++k) {
        c.NetworkInPort[k] = 1;
        c.NetworkOutPort[k] = k + 1;
        if (k > 1) Append(BranchKind::MuxJunction, 0, 0.0);
        const double tune = 1.0 + 0.05 * k;
        for (int r = 0; r < 7; ++r) {
            if (r > 0) Append(BranchKind::C, 1, 0.3e-12);
            Append(BranchKind::PLC, 0, 5e-12 / tune, 5e-9 / tune);
        }
    }
}

void BM_SweepFourChannelMultiplexer(benchmark::State& state) {
    PrepareSweep(CircuitForm::MultiPort, 5);
    FourChannelMultiplexer();
    for (auto _ : state) {
        const bool swept = SweepCircuit();
        benchmark::DoNotOptimize(swept);
        benchmark::DoNotOptimize(AnaBlock->Point[SweepPoints / 2].S[2][1]);
    }
    FreeDesignBlocks();
}
BENCHMARK(BM_SweepFourChannelMultiplexer)->Unit(benchmark::kMillisecond);

} // namespace
