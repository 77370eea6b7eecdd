// TE01delta frequency search of a puck in a cavity with 16 axial modes per region,
// beside its floor: one residual evaluation (axial searches, matrix, determinant), so
// the search time reads as a count of evaluations.
#include <benchmark/benchmark.h>

#include "resonators/PuckSolver.h"

namespace {

using namespace corvane;

PuckInputs BenchPuck()
{
    constexpr double Mm = 1.0 / 25.4;
    PuckInputs in;
    in.puckDia = 10 * Mm;
    in.puckHt = 4.4 * Mm;
    in.puckEr = 38;
    in.mountEr = 4;  // no mirror symmetry: all 16 modes enter the matrix
    in.cavDia = 25 * Mm;
    in.cavHt = 15 * Mm;
    in.puckToFloor = 5.3 * Mm;
    in.puckToTuning = 5.3 * Mm;
    in.modes = 16;
    return in;
}

void PuckSearch16Modes(benchmark::State& state)
{
    for (auto _ : state) {
        PuckSolverState s;
        PreparePuckState(BenchPuck(), s);
        s.FreqGHz = PuckStartFrequencyGHz(10, 4.4, 38, false, false);
        benchmark::DoNotOptimize(SolvePuckFrequency(s));
        state.counters["evaluations"] = s.evaluations;
    }
}
BENCHMARK(PuckSearch16Modes)->Unit(benchmark::kMillisecond);

void PuckOneEvaluation16Modes(benchmark::State& state)
{
    PuckSolverState s;
    PreparePuckState(BenchPuck(), s);
    s.FreqGHz = 5.2;
    for (auto _ : state) {
        int status = 0;
        EvaluatePuckResidual(s, status);
        benchmark::DoNotOptimize(s.Residual);
    }
}
BENCHMARK(PuckOneEvaluation16Modes)->Unit(benchmark::kMillisecond);

// Calc of TM in a cavity four times the puck's diameter: the scan from the filled
// cavity's bound passes the cavity's TM010 (named, with its energy share, and passed
// over) before the puck's TM01delta; read beside the single search above.
void PuckLowestModeLargeCavityTm(benchmark::State& state)
{
    constexpr double Mm = 1.0 / 25.4;
    PuckInputs in;
    in.puckDia = 10 * Mm;
    in.puckHt = 4 * Mm;
    in.puckEr = 38;
    in.cavDia = 40 * Mm;
    in.cavHt = 12 * Mm;
    in.puckToFloor = 4 * Mm;
    in.puckToTuning = 4 * Mm;
    in.modes = 16;
    in.tm = true;
    for (auto _ : state) {
        PuckSolverState s;
        PreparePuckState(in, s);
        benchmark::DoNotOptimize(SolvePuckLowestMode(s));
        state.counters["evaluations"] = s.evaluations;
    }
}
BENCHMARK(PuckLowestModeLargeCavityTm)->Unit(benchmark::kMillisecond);

} // namespace
