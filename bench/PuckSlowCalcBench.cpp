// Calc of the puck designer (the lowest mode of the frequency, then its naming) on the
// geometries that ran for minutes: the built-in design's square cavity with a hole wider
// than the puck (the dialog now refuses it; the solver stops at once), a hole nearly the
// puck's, and a cavity eighteen times the puck's diameter. Each reads as one Calc, its
// evaluations counted.
#include <benchmark/benchmark.h>

#include "design/PressClock.h"
#include "resonators/PuckSolver.h"

namespace {

using namespace corvane;

// The built-in design (inches): a 1.5 x 0.5 puck of er 20 with a 0.4 hole in a 5 inch
// square cavity 4 high, 16 axial modes.
PuckInputs BuiltInPuck()
{
    PuckInputs in;
    in.freqHz = 2e9;
    in.puckDia = 1.5;
    in.puckHt = 0.5;
    in.puckId = 0.4;
    in.puckEr = 20;
    in.mountEr = 1;
    in.modes = 16;
    in.cavDia = 5 * 1.17;
    in.cavHt = 4;
    in.puckToFloor = 1;
    in.puckToTuning = 2.5;
    return in;
}

void RunCalc(benchmark::State& state, const PuckInputs& in)
{
    for (auto _ : state) {
        PuckSolverState s;
        PreparePuckState(in, s);
        s.FreqGHz = PuckStartFrequencyGHz(s.Diameter[2], s.PuckHeight, s.LayerEr[2][2], false, false);
        int status = SolvePuckLowestMode(s);
        if (status == PuckConverged)
            NamePuckMode(s, status);
        benchmark::DoNotOptimize(status);
        state.counters["evaluations"] = s.evaluations;
    }
}

// Puck 1.398, hole 1.442.
void PuckCalcHoleWiderThanThePuck(benchmark::State& state)
{
    PuckInputs in = BuiltInPuck();
    in.puckDia = 1.398;
    in.puckId = 1.442;
    RunCalc(state, in);
}
BENCHMARK(PuckCalcHoleWiderThanThePuck)->Unit(benchmark::kMillisecond)->Iterations(1);

// Puck 1.398, hole 1.397: the ring region a thousandth of an inch wide.
void PuckCalcHoleNearlyThePuck(benchmark::State& state)
{
    PuckInputs in = BuiltInPuck();
    in.puckDia = 1.398;
    in.puckId = 1.397;
    RunCalc(state, in);
}
BENCHMARK(PuckCalcHoleNearlyThePuck)->Unit(benchmark::kMillisecond)->Iterations(1);

// Cavity 12.664 (square), puck 0.691: many cavity modes below the puck's.
void PuckCalcWideCavity(benchmark::State& state)
{
    PuckInputs in = BuiltInPuck();
    in.cavDia = 12.664 * 1.17;
    in.puckDia = 0.691;
    RunCalc(state, in);
}
BENCHMARK(PuckCalcWideCavity)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

namespace {

// TM with a hole, fifteen modes (the matrix of order 32) in a cavity twelve times the
// puck's diameter: the costliest evaluation a Calc makes, many times over.
void PuckCalcTmHoleManyModes(benchmark::State& state)
{
    constexpr double Mm = 1.0 / 25.4;
    PuckInputs in;
    in.puckDia = 149.5 * Mm;
    in.puckHt = 158.8 * Mm;
    in.puckId = 56.79 * Mm;
    in.puckEr = 2.5;
    in.modes = 15;
    in.cavDia = 1749 * Mm;
    in.puckToFloor = 278.6 * Mm;
    in.puckToTuning = 11.79 * Mm;
    in.cavHt = in.puckToFloor + in.puckHt + in.puckToTuning;
    in.tm = true;
    RunCalc(state, in);
}
BENCHMARK(PuckCalcTmHoleManyModes)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

namespace {

// One press of the designer as the dialog makes it: the state prepared from the inputs
// (the height chain already made consistent), then RunPuckCalc within the press's clock,
// on which it stops; these ran for seconds to minutes before.
void RunPress(benchmark::State& state, const PuckInputs& in, bool nextMode)
{
    for (auto _ : state) {
        PuckSolverState s;
        PreparePuckState(in, s);
        const PressClock press;
        const int status = RunPuckCalc(s, in, nextMode);
        benchmark::DoNotOptimize(status);
        state.counters["evaluations"] = s.evaluations;
        state.counters["status"] = status;
    }
}

// A 0.668-inch puck 500 inches tall (the built-in design otherwise), tuning height
// solved: the cavity height follows as 502 inches.
PuckInputs TallRod()
{
    PuckInputs in = BuiltInPuck();
    in.freqHz = 1.88e9;
    in.puckDia = 0.668;
    in.puckHt = 500;
    in.cavHt = 502;
    in.puckToTuning = 4.464;
    in.unknown = PuckSolveTuningHeight;
    return in;
}

void PuckPressTallRodTuningHeight(benchmark::State& state) { RunPress(state, TallRod(), false); }
BENCHMARK(PuckPressTallRodTuningHeight)->Unit(benchmark::kSecond)->Iterations(1);

void PuckPressTallRodNextMode(benchmark::State& state) { RunPress(state, TallRod(), true); }
BENCHMARK(PuckPressTallRodNextMode)->Unit(benchmark::kSecond)->Iterations(1);

// A 5.166 x 0.05 inch disk in a 5000-inch square cavity 40 inches high: the frequency.
void PuckPressVastCavity(benchmark::State& state)
{
    PuckInputs in = BuiltInPuck();
    in.puckDia = 5.166;
    in.puckHt = 0.05;
    in.cavDia = 5000 * 1.17;
    in.cavHt = 40;
    in.puckToTuning = 40 - 0.05 - 1;
    RunPress(state, in, false);
}
BENCHMARK(PuckPressVastCavity)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
