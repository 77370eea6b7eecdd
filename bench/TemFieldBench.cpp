// The TEM dimensions window's Calc on a ten-rod combline: the charts' start, then the
// rods and gaps moved onto the field solution (TemSpacingSolve); and one field solution
// of the same array, so the Calc reads as a count of solutions. The Calc of an edge-
// coupled design in covered microstrip beside it. Each Calc runs its fits as they are
// (first steps on a coarse mesh) and, as its floor, written plainly (every step on the
// working mesh): the "vs_plain" counter is the ratio.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "BenchRatio.h"
#include "QuietUi.h"
#include "design/Blocks.h"
#include "platform/Ui.h"
#include "prototype/ProtoChoice.h"
#include "synthesis/EdgeCoupledNetwork.h"
#include "resonators/TemFieldFit.h"
#include "resonators/TemSpacing.h"

namespace {

using namespace corvane;

constexpr int Rods = 10;

// Shows nothing: a benchmark that met a message would report it as an error.
bench::QuietUi quiet;

void AddBranch(int kind, int series, double z)
{
    CIRCUIT& c = *CircuitBlock;
    BranchRecord& r = c.Branch[++c.BranchCount];
    r.Kind = kind;
    r.Series = series;
    r.Value1 = z;
    r.Value2 = 45.0;
}

// Ten 65-ohm rods of a 5 % combline: couplings of 180 ohm at the ends, 300 inside.
void PrepareCombline(int medium)
{
    AllocateDesignBlocks();
    SetCurrentUi(&quiet);
    SPECDAT& s = *SpecBlock;
    s.DesignType = 7;
    s.LoadingType = LoadingCapLoaded;
    s.ResonatorLengthDeg = 45.0;
    s.InternalImpedance = 65.0;
    CircuitBlock->RefFrequency = 1e9;
    for (int i = 1; i <= Rods; ++i) {
        AddBranch(BranchKind::ShortStub, 0, 65.0);
        if (i < Rods) {
            AddBranch(BranchKind::ShortStub, 1, i == 1 || i == Rods - 1 ? 180.0 : 300.0);
        }
    }
    TEMDAT& t = *TemBlock;
    t.rodCount = Rods;
    t.medium = medium;
    t.groundPlaneSpacing = 1.0;
    t.metalThickness = 0.1;
    t.dielectricConstant = 1.0;
    t.wallDistance = 0.3;
}

void ClearDimensions()
{
    TEMDAT& t = *TemBlock;
    for (int i = 0; i < 30; ++i) {
        t.width[i] = t.gap[i] = 0.0;
        t.errorCode[i] = 0;
    }
}

// Seconds per Calc of the plain floor, by benchmark name.
double plainTenRods = 0.0, plainTenBars = 0.0, plainMicrostrip = 0.0;

void Solve(benchmark::State& state, int medium, FitPlan plan, double& plainSeconds)
{
    PrepareCombline(medium);
    DefaultFitPlan() = plan;
    bool failed = false;
    const double seconds = bench::TimedLoop(state, [&] {
        ClearDimensions();
        RodCaps S{}, M{};
        if (!failed && TemSpacingSolve(S, M) != 0) {
            state.SkipWithError(quiet.last.c_str());
            failed = true;
        }
    });
    DefaultFitPlan() = FitPlan::CoarseFirst;
    if (plan == FitPlan::WorkingMeshOnly) {
        plainSeconds = seconds;
    } else {
        bench::ReportRatio(state, "vs_plain", seconds, plainSeconds);
    }
}

void TemCalcTenRoundRodsPlain(benchmark::State& state)
{
    Solve(state, TemMedium::RoundRod, FitPlan::WorkingMeshOnly, plainTenRods);
}
BENCHMARK(TemCalcTenRoundRodsPlain)->Unit(benchmark::kMillisecond);

void TemCalcTenRoundRods(benchmark::State& state) { Solve(state, TemMedium::RoundRod, FitPlan::CoarseFirst, plainTenRods); }
BENCHMARK(TemCalcTenRoundRods)->Unit(benchmark::kMillisecond);

void TemCalcTenBarsPlain(benchmark::State& state) { Solve(state, TemMedium::RectBar, FitPlan::WorkingMeshOnly, plainTenBars); }
BENCHMARK(TemCalcTenBarsPlain)->Unit(benchmark::kMillisecond);

void TemCalcTenBars(benchmark::State& state) { Solve(state, TemMedium::RectBar, FitPlan::CoarseFirst, plainTenBars); }
BENCHMARK(TemCalcTenBars)->Unit(benchmark::kMillisecond);

// Edge-coupled half wave, 5 poles, 1880/60 MHz, on the microstrip window's defaults
// (er 2.1, 31-mil board, 1.4-mil copper, cover at 0.2 in).
void PrepareEdgeCoupledMicrostrip()
{
    AllocateDesignBlocks();
    SetCurrentUi(&quiet);
    SPECDAT& s = *SpecBlock;
    s.DesignType = 9;
    s.FilterClass = 'B';
    s.CenterFrequency = 1.88e9;
    s.SystemImpedance = 50.0;
    s.InternalImpedance = 50.0;
    s.TransferType = TransferChebyshev;
    s.Order = 5;
    s.RippleDb = 0.1;
    s.BandwidthLevelDb = 0.1;
    s.Bandwidth = 60e6;
    s.TerminationRatio = 1.0;
    s.ResonatorLengthDeg = 90.0;
    MakeLowpassPrototype();
    BuildEdgeCoupledNetwork();
    TEMDAT& t = *TemBlock;
    t.medium = TemMedium::Microstrip;
    t.dielectricConstant = 2.1;
    t.groundPlaneSpacing = 0.031;
    t.metalThickness = 0.0014;
    t.coverHeight = 0.2;
    t.wallDistance = 0.2;
    t.nominalWidth = 0.031 / 3.0;
}

void SolveMicrostrip(benchmark::State& state, FitPlan plan)
{
    PrepareEdgeCoupledMicrostrip();
    DefaultFitPlan() = plan;
    bool failed = false;
    const double seconds = bench::TimedLoop(state, [&] {
        ClearDimensions();
        if (!failed && EdgeCoupledSpacingSolve() != 0) {
            state.SkipWithError(quiet.last.c_str());
            failed = true;
        }
    });
    DefaultFitPlan() = FitPlan::CoarseFirst;
    if (plan == FitPlan::WorkingMeshOnly) {
        plainMicrostrip = seconds;
    } else {
        bench::ReportRatio(state, "vs_plain", seconds, plainMicrostrip);
    }
}

void TemCalcEdgeCoupledMicrostripPlain(benchmark::State& state) { SolveMicrostrip(state, FitPlan::WorkingMeshOnly); }
BENCHMARK(TemCalcEdgeCoupledMicrostripPlain)->Unit(benchmark::kMillisecond);

void TemCalcEdgeCoupledMicrostrip(benchmark::State& state) { SolveMicrostrip(state, FitPlan::CoarseFirst); }
BENCHMARK(TemCalcEdgeCoupledMicrostrip)->Unit(benchmark::kMillisecond);

// One field solution of the solved ten-rod array.
void TemFieldOfTenRoundRods(benchmark::State& state)
{
    PrepareCombline(TemMedium::RoundRod);
    RodCaps S{}, M{};
    if (TemSpacingSolve(S, M) != 0) {
        state.SkipWithError(quiet.last.c_str());
        return;
    }
    const TEMDAT& t = *TemBlock;
    RowLayout layout;
    layout.wall = t.gap[1];
    for (int i = 1; i <= Rods; ++i) {
        layout.widths.push_back(t.width[i]);
    }
    for (int i = 2; i <= Rods; ++i) {
        layout.gaps.push_back(t.gap[i]);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(SolveRowCaps(layout));
    }
}
BENCHMARK(TemFieldOfTenRoundRods)->Unit(benchmark::kMillisecond);

} // namespace
