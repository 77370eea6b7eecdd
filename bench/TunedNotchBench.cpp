// The Calc of the slowest tuned notches: the ceramic notch of nine and ten resonators
// on a 30 MHz stop band at 900 MHz, ripple 0.1 dB and the 3-dB cut-off the dialogs
// inherit, between equal ends and ends 2 apart (where the lines' impedance step is
// placed by trial); each should take under 2 s on one core. Each design is the
// engine's whole work after the prototype: the ladder, its spacing, the tuning and the
// judgement of tuned and formula start. The counter misfit is the kept design's miss
// in units of the limits (1 at a limit).
#include <benchmark/benchmark.h>

#include <cmath>

#include "QuietUi.h"
#include "design/Blocks.h"
#include "design/TemBlock.h"
#include "prototype/ProtoChoice.h"
#include "synthesis/AskedResponse.h"
#include "synthesis/NotchResonators.h"

namespace {

using namespace corvane;

constexpr int CeramicNotchType = 30;

void PrepareCeramicNotch(int order, double ratio)
{
    AllocateDesignBlocks();
    SPECDAT& s = *SpecBlock;
    s.DesignType = CeramicNotchType;
    s.Order = order;
    s.CenterFrequency = 900e6;
    s.Bandwidth = 30e6;
    s.BandwidthLevelDb = 3.0;
    s.RippleDb = 0.1;
    s.TerminationRatio = ratio;
    s.TransferType = TransferChebyshev;
    s.SystemImpedance = 50.0;
    s.InternalImpedance = 50.0;
    s.CeramicEr = 38.0;
    s.CeramicSizeMm = 4.0;
    AnaBlock->CapQ = AnaBlock->IndQ = AnaBlock->TLineQ = 1e15;
}

void BM_CeramicNotchCalc(benchmark::State& state)
{
    const int order = static_cast<int>(state.range(0));
    const double ratio = static_cast<double>(state.range(1));
    bench::QuietUi ui;
    SetCurrentUi(&ui);
    PrepareCeramicNotch(order, ratio);
    const SPECDAT start = *SpecBlock;
    const double fg = std::sqrt((start.CenterFrequency - start.Bandwidth / 2) * (start.CenterFrequency + start.Bandwidth / 2));
    for (auto _ : state) {
        *SpecBlock = start;
        if (MakeLowpassPrototype() != 0 || DesignCeramicCoaxBandStop(fg) != 0) {
            state.SkipWithError("the ceramic notch was refused");
            break;
        }
        benchmark::DoNotOptimize(CircuitBlock->Branch[1].Value1);
    }
    state.counters["misfit"] = Misfit(MeasureResponseMiss(AskedResponseOf(*SpecBlock, true)));
    state.counters["messages"] = ui.messages;
    FreeDesignBlocks();
    SetCurrentUi(nullptr);
}
BENCHMARK(BM_CeramicNotchCalc)
    ->Args({9, 1})
    ->Args({9, 2})
    ->Args({10, 1})
    ->Args({10, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
