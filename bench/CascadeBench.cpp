// Chain-matrix cascade of a 200-branch ladder at 1001 frequencies: once through the
// element models and the two-port product as the network walk uses them, and once as
// a minimal hand-written loop over the same ladder with the same losses (the floor).
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <vector>

#include "app/Blocks.h"
#include "circuit/ElementModels.h"
#include "circuit/TwoPort.h"

namespace {

using corvane::BranchKind::C;
using corvane::BranchKind::L;
using corvane::BranchKind::PLC;
using corvane::BranchKind::SLC;
using corvane::BranchKind::TLine;
using Cx = std::complex<double>;

constexpr int BranchCount = 200;
constexpr int PointCount = 1001;
constexpr double RefFrequency = 1e9;
constexpr double CapQ = 2500.0, IndQ = 650.0, LineQ = 400.0;
constexpr double TwoPi = 6.283185308;

// Series L, shunt C, series LC, shunt parallel LC, lossy line, repeated.
std::vector<corvane::BranchRecord> MixedLadder()
{
    std::vector<corvane::BranchRecord> ladder(BranchCount);
    for (int i = 0; i < BranchCount; ++i) {
        corvane::BranchRecord& r = ladder[i];
        const double spread = 1.0 + 0.001 * i;
        switch (i % 5) {
        case 0: r.Kind = L; r.Series = 1; r.Value1 = 8e-9 * spread; break;
        case 1: r.Kind = C; r.Series = 0; r.Value1 = 3e-12 * spread; break;
        case 2: r.Kind = SLC; r.Series = 1; r.Value1 = 2e-12 * spread; r.Value2 = 12e-9; break;
        case 3: r.Kind = PLC; r.Series = 0; r.Value1 = 5e-12 * spread; r.Value2 = 5e-9; break;
        default: r.Kind = TLine; r.Value1 = 50.0 + i % 7; r.Value2 = 30.0 * spread; r.LineQ = LineQ; break;
        }
    }
    return ladder;
}

double Frequency(int k) { return 0.5e9 + k * (1e9 / (PointCount - 1)); }

void PrepareBlocks()
{
    corvane::AllocateDesignBlocks();
    corvane::AnaBlock->CapQ = CapQ;
    corvane::AnaBlock->IndQ = IndQ;
    corvane::AnaBlock->TLineQ = LineQ;
}

void SetCounters(benchmark::State& state)
{
    state.counters["branch_points"] =
        benchmark::Counter(double(BranchCount) * PointCount, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_CascadeThroughElementModels(benchmark::State& state)
{
    PrepareBlocks();
    const std::vector<corvane::BranchRecord> ladder = MixedLadder();
    for (auto _ : state) {
        Cx sum = 0.0;
        for (int k = 0; k < PointCount; ++k) {
            const double f = Frequency(k);
            corvane::TwoPortMatrix chain = corvane::IdentityTwoPort(), element;
            for (const corvane::BranchRecord& r : ladder) {
                corvane::BranchChainMatrix(element, r, f, corvane::BranchQFrequency(r, RefFrequency));
                corvane::MultiplyTwoPort(chain, chain, element);
            }
            sum += chain.M12;
        }
        benchmark::DoNotOptimize(sum);
    }
    SetCounters(state);
    corvane::FreeDesignBlocks();
}
BENCHMARK(BM_CascadeThroughElementModels)->Unit(benchmark::kMillisecond);

// The floor: the same ladder and losses written out directly.
struct Abcd {
    Cx a{1.0}, b{0.0}, c{0.0}, d{1.0};
};

inline Abcd Times(const Abcd& x, const Abcd& y)
{
    return {x.a * y.a + x.b * y.c, x.a * y.b + x.b * y.d, x.c * y.a + x.d * y.c, x.c * y.b + x.d * y.d};
}

inline Cx Capacitor(double c, double f)
{
    const double x = -1.0 / (TwoPi * f * c);
    return {std::abs(x) / CapQ * (RefFrequency / f), x};
}

inline Cx Inductor(double l, double f)
{
    const double x = TwoPi * f * l;
    return {std::abs(x) / IndQ * (RefFrequency / f), x};
}

Abcd HandElement(const corvane::BranchRecord& r, double f)
{
    switch (r.Kind) {
    case L: return {1.0, Inductor(r.Value1, f), 0.0, 1.0};
    case C: return {1.0, 0.0, 1.0 / Capacitor(r.Value1, f), 1.0};
    case SLC: return {1.0, Capacitor(r.Value1, f) + Inductor(r.Value2, f), 0.0, 1.0};
    case PLC: return {1.0, 0.0, 1.0 / Capacitor(r.Value1, f) + 1.0 / Inductor(r.Value2, f), 1.0};
    default: {
        const double b = r.Value2 * (3.141592654 / 180.0) * (f / RefFrequency) * (1.0 - 1.0 / (8.0 * LineQ * LineQ));
        const Cx gl(b / (2.0 * LineQ), b);
        const Cx ch = std::cosh(gl), sh = std::sinh(gl);
        return {ch, r.Value1 * sh, sh / r.Value1, ch};
    }
    }
}

void BM_CascadeHandWrittenFloor(benchmark::State& state)
{
    const std::vector<corvane::BranchRecord> ladder = MixedLadder();
    for (auto _ : state) {
        Cx sum = 0.0;
        for (int k = 0; k < PointCount; ++k) {
            const double f = Frequency(k);
            Abcd chain;
            for (const corvane::BranchRecord& r : ladder)
                chain = Times(chain, HandElement(r, f));
            sum += chain.b;
        }
        benchmark::DoNotOptimize(sum);
    }
    SetCounters(state);
}
BENCHMARK(BM_CascadeHandWrittenFloor)->Unit(benchmark::kMillisecond);

} // namespace
