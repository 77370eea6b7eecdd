// The frequency sweep of a 200-branch lossy ladder over 1001 points with the 30 default
// traces (step delay), beside the floor: a minimal hand-written cascade of the same
// ladder with the same losses and only the S-parameter conversion added. A second
// benchmark sweeps a four-channel multiplexer through the multiport reduction.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <optional>
#include <string>

#include "app/Blocks.h"
#include "circuit/Sweep.h"
#include "platform/Ui.h"

namespace {

using namespace corvane;
using Cx = std::complex<double>;

constexpr int LadderBranches = 200;
constexpr int SweepPoints = 1001;
constexpr double RefFreq = 1e9;
constexpr double CapQValue = 2500.0, IndQValue = 650.0, LineQValue = 400.0;
constexpr double TwoPiModel = 6.283185308;

// A Ui that shows nothing: the benchmark measures the engine alone.
class SilentUi final : public Ui {
public:
    int MessageBox(std::string_view, std::string_view, MessageButtons) override { return IdOk; }
    std::optional<std::string> InputBox(std::string_view, std::string_view, std::string_view) override {
        return std::nullopt;
    }
    int RunModal(QDialog&) override { return IdCancel; }
    std::string OpenFileName(std::string_view, std::string_view, std::string_view) override { return {}; }
    std::string SaveFileName(std::string_view, std::string_view, std::string_view) override { return {}; }
    void PumpMessages() override {}
    void ShowProgress(std::string_view) override {}
    void SetBusy(bool) override {}
    bool OpenUrl(std::string_view) override { return false; }
};

void PrepareSweep(int32_t form, int ports) {
    AllocateDesignBlocks();
    static SilentUi silent;
    SetCurrentUi(&silent);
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

void BM_SweepLadderWithDefaultTraces(benchmark::State& state) {
    PrepareSweep(CircuitForm::TwoPort, 2);
    CircuitBlock->NetworkCount = 1;
    MixedLadder();
    for (auto _ : state) {
        const bool swept = SweepCircuit();
        benchmark::DoNotOptimize(swept);
        benchmark::DoNotOptimize(AnaBlock->Trace[4].Values[SweepPoints / 2]);
    }
    FreeDesignBlocks();
}
BENCHMARK(BM_SweepLadderWithDefaultTraces)->Unit(benchmark::kMillisecond);

// ---- The floor ------------------------------------------------------------------------

struct Abcd {
    Cx a{1.0}, b{0.0}, c{0.0}, d{1.0};
};
inline Abcd Times(const Abcd& x, const Abcd& y) {
    return {x.a * y.a + x.b * y.c, x.a * y.b + x.b * y.d, x.c * y.a + x.d * y.c, x.c * y.b + x.d * y.d};
}
inline Cx Capacitor(double c, double f) {
    const double x = -1.0 / (TwoPiModel * f * c);
    return {std::abs(x) / CapQValue * (RefFreq / f), x};
}
inline Cx Inductor(double l, double f) {
    const double x = TwoPiModel * f * l;
    return {std::abs(x) / IndQValue * (RefFreq / f), x};
}
Abcd HandElement(int i, double f) {
    const double spread = 1.0 + 0.001 * i;
    switch (i % 5) {
    case 0: return {1.0, Inductor(8e-9 * spread, f), 0.0, 1.0};
    case 1: return {1.0, 0.0, 1.0 / Capacitor(3e-12 * spread, f), 1.0};
    case 2: return {1.0, Capacitor(2e-12 * spread, f) + Inductor(12e-9, f), 0.0, 1.0};
    case 3: return {1.0, 0.0, 1.0 / Capacitor(5e-12 * spread, f) + 1.0 / Inductor(5e-9, f), 1.0};
    default: {
        const double z = 50.0 + i % 7;
        const double b = 30.0 * spread * (3.141592654 / 180.0) * (f / RefFreq);
        const Cx gl(b / (2.0 * LineQValue), b);
        const Cx ch = std::cosh(gl), sh = std::sinh(gl);
        return {ch, z * sh, sh / z, ch};
    }
    }
}

void BM_FloorCascadeToS(benchmark::State& state) {
    for (auto _ : state) {
        Cx sum = 0.0;
        for (int k = 0; k < SweepPoints; ++k) {
            const double f = 0.5e9 + k * (1e9 / (SweepPoints - 1));
            Abcd chain;
            for (int i = 0; i < LadderBranches; ++i) chain = Times(chain, HandElement(i, f));
            const Cx den = chain.a * 50.0 + chain.b + chain.c * 2500.0 + chain.d * 50.0;
            sum += 100.0 / den;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_FloorCascadeToS)->Unit(benchmark::kMillisecond);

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
