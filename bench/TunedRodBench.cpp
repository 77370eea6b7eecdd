// The slowest rod designs' Calc, their network tuned on its own sweep and judged
// against the asked response, beside its floor: the same design from the formulas
// alone (prototype, rod tables, network). N 9 at ripple 0.01 dB and a 3-dB cut-off
// between ends 2 apart, the values users bring from the built-in design; each must stay
// under 2 s on one core.
#include <benchmark/benchmark.h>

#include "BenchRatio.h"
#include "QuietUi.h"
#include "design/Blocks.h"
#include "platform/Ui.h"
#include "prototype/ProtoChoice.h"
#include "synthesis/CavityNetwork.h"
#include "synthesis/CombInterdigital.h"

namespace {

using namespace corvane;

bench::QuietUi quiet; // a design that misses says so, and the loop goes on

void AskNinthOrderRods(int type, int loading, double degrees)
{
    SetCurrentUi(&quiet);
    AllocateDesignBlocks();
    SPECDAT& s = *SpecBlock;
    s.DesignType = type;
    s.FilterClass = 'B';
    s.Order = 9;
    s.CenterFrequency = 1e9;
    s.Bandwidth = type == 6 ? 50e6 : 100e6;
    s.BandwidthLevelDb = 3.0;
    s.RippleDb = 0.01;
    s.TerminationRatio = 2.0;
    s.SystemImpedance = 50.0;
    s.InternalImpedance = 80.32;
    s.ResonatorLengthDeg = degrees;
    s.TransferType = TransferChebyshev;
    s.LoadingType = loading;
    WriteTwoPortHeader(*CircuitBlock);
    MakeLowpassPrototype();
}

int Build(int type, RodFinish finish)
{
    switch (type) {
    case 6: return BuildCavityNetwork(finish) ? 0 : 1;
    case 7: return BuildComblineLines(finish);
    default: return BuildInterdigitalLines(finish);
    }
}

double floorSeconds = 0.0;

void BM_RodsN9FormulasFloor(benchmark::State& state)
{
    AskNinthOrderRods(7, LoadingTapped, 60.0);
    const SPECDAT spec = *SpecBlock;
    floorSeconds = bench::TimedLoop(state, [&] {
        *SpecBlock = spec;
        benchmark::DoNotOptimize(Build(7, RodFinish::FormulasOnly));
    });
    FreeDesignBlocks();
}

template <int Type, int Loading, int Degrees>
void BM_RodsN9Tuned(benchmark::State& state)
{
    AskNinthOrderRods(Type, Loading, Degrees);
    const SPECDAT spec = *SpecBlock;
    const double seconds = bench::TimedLoop(state, [&] {
        *SpecBlock = spec;
        benchmark::DoNotOptimize(Build(Type, RodFinish::Tuned));
    });
    bench::ReportRatio(state, "x_floor", seconds, floorSeconds);
    FreeDesignBlocks();
}

BENCHMARK(BM_RodsN9FormulasFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RodsN9Tuned<7, LoadingTapped, 60>)->Name("BM_CombTappedN9Tuned")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RodsN9Tuned<7, LoadingTransformer, 45>)->Name("BM_CombTransformerN9Tuned")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RodsN9Tuned<8, LoadingTapped, 90>)->Name("BM_InterTappedN9Tuned")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RodsN9Tuned<8, LoadingOpenStub, 60>)->Name("BM_InterStubN9Tuned")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RodsN9Tuned<6, LoadingTapped, 45>)->Name("BM_TemCavityN9Tuned")->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
