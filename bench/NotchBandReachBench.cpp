// What the notches' band reach adds to a Calc: the search for the widest stop band the
// construction holds (one untuned start, its own network and the start moved onto the
// asked edges per band tried; the loaded line also at three shorter lines), and the
// search for the one field that would meet a told miss (each value judged on the
// construction's start, at most two designed again whole). Each row is a notch users
// reported; `Calc` is the whole design as the dialog runs it, `Reach` the band search
// alone, `WhichWay` the second search alone after the design.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "QuietUi.h"
#include "design/AnalysisBlock.h"
#include "design/Blocks.h"
#include "design/TemBlock.h"
#include "prototype/ProtoChoice.h"
#include "synthesis/NotchBandReach.h"
#include "synthesis/NotchResonators.h"

namespace {

using namespace corvane;

struct Row {
    int type, order;
    double f0, width, rippleDb, cutoffDb, own, degrees; // MHz, dB; nH or ohms
};

constexpr Row Rows[] = {
    {29, 5, 1880, 3700, 0.01, 3, 42.33, 0}, // refused at the bandwidth
    {29, 5, 1000, 1200, 0.1, 20, 20, 0},    // refused at the bandwidth
    {29, 5, 1000, 600, 0.1, 20, 20, 0},     // told, a narrower band meets
    {31, 5, 1880, 50, 0.01, 3, 50, 80},     // told, a shorter line meets
    {31, 5, 900, 300, 0.1, 3, 60, 30},      // told, a narrower band meets
    {31, 5, 900, 300, 0.1, 3, 60, 48.4},    // told, a narrower band meets
    {30, 5, 900, 30, 0.1, 3, 0, 0},         // within
    {31, 5, 900, 1500, 0.1, 3, 60, 30},     // a loaded line's band no length holds
    {29, 10, 1701.0781, 70.56451, 2.2421, 2.87735, 1.2651, 0}, // told
    {30, 10, 900, 30, 0.1, 3, 0, 0},        // the slowest ceramic
};

double Prepare(const Row& r)
{
    AllocateDesignBlocks();
    DimBlock->FrequencyFactor = 1e6;
    std::strcpy(DimBlock->FrequencyUnit, "MHz");
    SPECDAT& s = *SpecBlock;
    s.DesignType = r.type;
    s.Order = r.order;
    s.CenterFrequency = r.f0 * 1e6;
    s.Bandwidth = r.width * 1e6;
    s.RippleDb = r.rippleDb;
    s.BandwidthLevelDb = r.cutoffDb;
    s.TerminationRatio = 1.0;
    s.TransferType = TransferChebyshev;
    s.SystemImpedance = 50.0;
    s.InternalImpedance = r.type == 29 ? r.own * 1e-9 : r.own;
    s.ResonatorLengthDeg = r.degrees;
    s.CeramicEr = 38.0;
    s.CeramicSizeMm = 4.0;
    TemBlock->dielectricConstant = 1.0;
    AnaBlock->CapQ = AnaBlock->IndQ = AnaBlock->TLineQ = 1e15;
    MakeLowpassPrototype();
    const double half = s.Bandwidth / 2.0;
    return std::sqrt((s.CenterFrequency - half) * (s.CenterFrequency + half));
}

int Design(int type, double fg)
{
    return type == 29 ? DesignLcDistributedHybrid(fg) : type == 30 ? DesignCeramicCoaxBandStop(fg) : DesignCapLoadedStub(fg);
}

void BM_NotchCalc(benchmark::State& state)
{
    const Row& r = Rows[state.range(0)];
    bench::QuietRun run;
    const double fg = Prepare(r);
    const SPECDAT start = *SpecBlock;
    for (auto _ : state) {
        *SpecBlock = start;
        if (!WidestHeldNotchBandwidth()) {
            benchmark::DoNotOptimize(Design(r.type, fg));
        }
    }
    state.counters["messages"] = run.ui.messages;
}

void BM_NotchReach(benchmark::State& state)
{
    const Row& r = Rows[state.range(0)];
    bench::QuietRun run;
    Prepare(r);
    for (auto _ : state) {
        benchmark::DoNotOptimize(WidestHeldNotchBandwidth());
    }
}

void BM_NotchWhichWay(benchmark::State& state)
{
    const Row& r = Rows[state.range(0)];
    bench::QuietRun run;
    Design(r.type, Prepare(r));
    for (auto _ : state) {
        benchmark::DoNotOptimize(WhichWayWouldMeet());
    }
}

BENCHMARK(BM_NotchCalc)->DenseRange(0, 9)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NotchReach)->DenseRange(0, 9)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NotchWhichWay)->DenseRange(0, 9)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
