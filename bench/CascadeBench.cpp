// Chain-matrix cascade of a 200-branch ladder at 1001 frequencies: as a plain
// hand-written loop over the same ladder with the same losses (the floor), through the
// element models and the general two-port product, and through the walk's own run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <vector>

#include "design/Blocks.h"
#include "BenchRatio.h"
#include "HandCascade.h"
#include "circuit/ElementModels.h"
#include "circuit/TwoPort.h"

namespace {

using corvane::BranchKind::C;
using corvane::BranchKind::L;
using corvane::BranchKind::PLC;
using corvane::BranchKind::SLC;
using corvane::BranchKind::TLine;
using Cx = std::complex<double>;

// The ladder cycles through five branch kinds, so 200 branches hold 40 of each.
constexpr int BranchCount = 200;
constexpr int PointCount = 1001;
constexpr double RefFrequency = 1e9;
constexpr double CapQ = 2500.0, IndQ = 650.0, LineQ = 400.0;
// The hand-written floor computes its reactances with this rounded value.
constexpr double TwoPi = 6.283185308;

// Series L, shunt C, series LC, shunt parallel LC, lossy line, repeated.
std::vector<corvane::BranchRecord> MixedLadder()
{
    // Fields that a case below does not set keep the value the vector gives them at construction.
    std::vector<corvane::BranchRecord> ladder(BranchCount);
    for (int i = 0; i < BranchCount; ++i) {
        corvane::BranchRecord& r = ladder[i];
        // Values drift from 1.0 times nominal at i = 0 to 1.199 at i = 199, so two branches of the
        // same lumped kind never share a main value.
        const double spread = 1.0 + 0.001 * i;
        switch (i % 5) {
        case 0: r.Kind = L; r.Series = 1; r.Value1 = 8e-9 * spread; break;
        case 1: r.Kind = C; r.Series = 0; r.Value1 = 3e-12 * spread; break;
        case 2: r.Kind = SLC; r.Series = 1; r.Value1 = 2e-12 * spread; r.Value2 = 12e-9; break;
        case 3: r.Kind = PLC; r.Series = 0; r.Value1 = 5e-12 * spread; r.Value2 = 5e-9; break;
        // Value1 is the line impedance, 50 to 56 ohms, and Value2 its length in degrees at
        // RefFrequency: 30.12 at i = 4, 35.97 at i = 199. The Q travels in the record itself.
        default: r.Kind = TLine; r.Value1 = 50.0 + i % 7; r.Value2 = 30.0 * spread; r.LineQ = LineQ; break;
        }
    }
    return ladder;
}

// Steps of 1 MHz from 0.5 to 1.5 GHz. Point 500 falls on RefFrequency, where the loss scaling in
// the hand-written elements is exactly 1.
double Frequency(int k) { return 0.5e9 + k * (1e9 / (PointCount - 1)); }

// Gives the engine the same Qs that the hand-written floor takes from the constants; with
// different losses the x_floor ratio would compare unlike work. The allocation must come first
// because AnaBlock is written through straight after it.
void PrepareBlocks()
{
    corvane::AllocateDesignBlocks();
    corvane::AnaBlock->CapQ = CapQ;
    corvane::AnaBlock->IndQ = IndQ;
    corvane::AnaBlock->TLineQ = LineQ;
}

void SetCounters(benchmark::State& state)
{
    // One iteration covers 200 * 1001 = 200200 branch points. The flag multiplies that by the
    // iteration count and divides by the time, giving branch points per second.
    state.counters["branch_points"] =
        benchmark::Counter(double(BranchCount) * PointCount, benchmark::Counter::kIsIterationInvariantRate);
}

// Shared by the three benchmarks: the floor writes it and the other two divide by it. While it is
// zero, as when a filter leaves the floor out, ReportRatio adds no x_floor counter.
double floorSeconds = 0.0;

void BM_CascadeThroughElementModels(benchmark::State& state)
{
    PrepareBlocks();
    const std::vector<corvane::BranchRecord> ladder = MixedLadder();
    const double seconds = corvane::bench::TimedLoop(state, [&] {
        Cx sum = 0.0;
        for (int k = 0; k < PointCount; ++k) {
            const double f = Frequency(k);
            // The chain starts again from the identity at each frequency, while element is only
            // scratch space for one branch at a time.
            corvane::TwoPortMatrix chain = corvane::IdentityTwoPort(), element;
            for (const corvane::BranchRecord& r : ladder) {
                corvane::BranchChainMatrix(element, r, f, corvane::BranchQFrequency(r, RefFrequency));
                // The chain is both the destination and the left operand, so the product has to
                // tolerate that overlap. Multiplying on the right keeps the branches in ladder
                // order; matrix products do not commute.
                corvane::MultiplyTwoPort(chain, chain, element);
            }
            // Using one entry per frequency, with the sum handed to DoNotOptimize, keeps the
            // compiler from dropping the cascade. M12 corresponds to the floor's b.
            sum += chain.M12;
        }
        benchmark::DoNotOptimize(sum);
    });
    corvane::bench::ReportRatio(state, "x_floor", seconds, floorSeconds);
    SetCounters(state);
    corvane::FreeDesignBlocks();
}

// The walk's own path: arms update two entries, models inline, the chain stays local.
void BM_CascadeElementRun(benchmark::State& state)
{
    PrepareBlocks();
    const std::vector<corvane::BranchRecord> ladder = MixedLadder();
    // The run is given the first and last branch index, here 0 and 199, not a count.
    const int last = static_cast<int>(ladder.size()) - 1;
    const double seconds = corvane::bench::TimedLoop(state, [&] {
        Cx sum = 0.0;
        for (int k = 0; k < PointCount; ++k) {
            corvane::TwoPortMatrix chain = corvane::IdentityTwoPort();
            corvane::CascadeElementRun(chain, ladder.data(), 0, last, Frequency(k), RefFrequency);
            sum += chain.M12;
        }
        benchmark::DoNotOptimize(sum);
    });
    corvane::bench::ReportRatio(state, "x_floor", seconds, floorSeconds);
    SetCounters(state);
    corvane::FreeDesignBlocks();
}

// The floor: the same ladder and losses written out plainly, complex division by hand
// and the line's cosh and sinh from real functions, as the engine does them.
using corvane::bench::Abcd;
using corvane::bench::Inverse;
using corvane::bench::Times;

// Impedance of a lossy capacitor. The resistance is |x| / Q times RefFrequency / f, so the
// effective Q grows in proportion to frequency. For 3 pF at 1 GHz, x is about -53.05 ohms and the
// resistance 0.0212; at 0.5 GHz they are -106.1 and 0.0849.
inline Cx Capacitor(double c, double f)
{
    const double x = -1.0 / (TwoPi * f * c);
    return {std::fabs(x) / CapQ * (RefFrequency / f), x};
}

// Impedance of a lossy inductor. Reactance rises with f while the Q factor's scaling falls with
// it, so the resistance is the same at every frequency: 8 nH gives about 0.077 ohm at both 0.5 and
// 1 GHz.
inline Cx Inductor(double l, double f)
{
    const double x = TwoPi * f * l;
    return {std::fabs(x) / IndQ * (RefFrequency / f), x};
}

// A series arm puts its impedance in b and a shunt arm its admittance in c. The choice follows
// Kind alone and ignores the Series flag, so it must stay in step with the flags MixedLadder sets.
Abcd HandElement(const corvane::BranchRecord& r, double f)
{
    switch (r.Kind) {
    case L: return {1.0, Inductor(r.Value1, f), 0.0, 1.0};
    case C: return {1.0, 0.0, Inverse(Capacitor(r.Value1, f)), 1.0};
    case SLC: return {1.0, Capacitor(r.Value1, f) + Inductor(r.Value2, f), 0.0, 1.0};
    // Two elements in parallel add as admittances, so each is inverted before the sum.
    case PLC: return {1.0, 0.0, Inverse(Capacitor(r.Value1, f)) + Inverse(Inductor(r.Value2, f)), 1.0};
    default: {
        // Phase in radians, scaled from the reference frequency, with a small loss correction: at
        // Q 400 it takes off about 7.8e-7 of the phase.
        const double b = r.Value2 * (3.141592654 / 180.0) * (f / RefFrequency) * (1.0 - 1.0 / (8.0 * LineQ * LineQ));
        // Attenuation in nepers: 30 degrees at the reference is 0.5236 rad, which gives 0.5236 /
        // 800, about 0.00065.
        const double a = b / (2.0 * LineQ);
        const double cha = std::cosh(a), sha = std::sinh(a), cb = std::cos(b), sb = std::sin(b);
        // Complex cosh and sinh of a + jb, expanded into real functions of a and b.
        const Cx ch(cha * cb, sha * sb), sh(sha * cb, cha * sb);
        return {ch, r.Value1 * sh, sh / r.Value1, ch};
    }
    }
}

// Needs no design blocks, since its elements read only the ladder and the constants above.
void BM_CascadeHandWrittenFloor(benchmark::State& state)
{
    const std::vector<corvane::BranchRecord> ladder = MixedLadder();
    floorSeconds = corvane::bench::TimedLoop(state, [&] {
        Cx sum = 0.0;
        for (int k = 0; k < PointCount; ++k) {
            const double f = Frequency(k);
            Abcd chain;
            for (const corvane::BranchRecord& r : ladder)
                chain = Times(chain, HandElement(r, f));
            sum += chain.b;
        }
        benchmark::DoNotOptimize(sum);
    });
    SetCounters(state);
}
// Benchmarks run in the order they are registered by default, so the floor has to stay first for
// the two ratios below to have a reference.
BENCHMARK(BM_CascadeHandWrittenFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CascadeThroughElementModels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CascadeElementRun)->Unit(benchmark::kMillisecond);

} // namespace
