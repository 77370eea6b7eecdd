// The full elliptic prototype design (zero and ripple iteration, both passes,
// natural modes, ladder extraction, g-values) for orders 3 to 15, each on a
// specification that converges at that order; beside it, its floor: the closed-form
// Chebyshev g-values of the same order.
#include <benchmark/benchmark.h>

#include <array>

#include "design/Blocks.h"
#include "prototype/EllipticApprox.h"
#include "prototype/Prototype.h"
#include "platform/Ui.h"
#include "QuietUi.h"

namespace {

// The stopband demand for one order: how steep the transition is and how much loss lies beyond it.
struct Specification {
    double shapeFactor;
    double stopbandDb;
};

// Index = order; steep enough that each order is needed (ripple 0.0005 .. 0.6 dB).
constexpr std::array<Specification, 16> Specs{{{0, 0},
                                               {0, 0},
                                               {0, 0},
                                               {2.0, 40.0},
                                               {2.0, 40.0},
                                               {1.5, 40.0},
                                               {1.2, 40.0},
                                               {1.2, 60.0},
                                               {1.2, 60.0},
                                               {1.2, 80.0},
                                               {1.05, 60.0},
                                               {1.05, 60.0},
                                               {1.05, 80.0},
                                               {1.05, 80.0},
                                               {1.05, 80.0},
                                               {1.05, 100.0}}};

// Writes a whole specification into SpecBlock, allocating the blocks first. The order also indexes
// Specs, so it must be 15 at most; entries 0 to 2 are zero fillers that keep index and order
// equal, and both benchmarks start at 3.
void Prepare(int order, double cutoffDb, double rippleDb)
{
    corvane::AllocateDesignBlocks();
    corvane::SPECDAT& s = *corvane::SpecBlock;
    s.Order = order;
    s.BandwidthLevelDb = cutoffDb;
    s.RippleDb = rippleDb;
    s.TerminationRatio = 1.0;
    s.ShapeFactor = Specs[order].shapeFactor;
    s.StopbandDb = Specs[order].stopbandDb;
}

void BM_EllipticDesign(benchmark::State& state)
{
    const int order = static_cast<int>(state.range(0));
    corvane::bench::QuietRun run;
    // Ripple starts at 0 here; the counter after the loop reports the value SpecBlock holds once
    // the design has run.
    Prepare(order, 3.0, 0.0);
    // Taken after Prepare and copied back at the top of each iteration, so that every design
    // starts from the same specification and not from the previous result. The copy is inside the
    // measured time.
    const corvane::SPECDAT start = *corvane::SpecBlock;
    for (auto _ : state) {
        *corvane::SpecBlock = start;
        // A new engine state each time, so no iteration can start from an earlier one's progress.
        corvane::ApproxState engine;
        const int failed = corvane::EllipticDesign(engine, *corvane::SpecBlock, *corvane::PlaceBlock);
        // A message raised through the quiet interface counts as a failure even when the return
        // code is 0, so a design that complained is not reported as a timing.
        if (failed != 0 || run.ui.messages != 0) {
            // SkipWithError marks the run as failed but does not leave the loop, hence the break.
            state.SkipWithError("the elliptic design failed");
            break;
        }
        benchmark::DoNotOptimize(corvane::SpecBlock->GValue[1]);
    }
    state.counters["ripple_dB"] = corvane::SpecBlock->RippleDb;
}
// One benchmark for each order from 3 to 15, thirteen in all.
BENCHMARK(BM_EllipticDesign)->DenseRange(3, 15)->Unit(benchmark::kMicrosecond);

void BM_ChebyshevGValuesFloor(benchmark::State& state)
{
    const int order = static_cast<int>(state.range(0));
    corvane::bench::QuietRun run;
    // The Chebyshev closed form needs a ripple above zero, so the floor uses a fixed 0.1 dB and
    // not the ripple the elliptic design arrives at.
    Prepare(order, 3.0, 0.1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(corvane::ChebyshevGValues());
        // The g-values are read back from SpecBlock, so this keeps the stored result in use as
        // well as the returned one.
        benchmark::DoNotOptimize(corvane::SpecBlock->GValue[1]);
    }
}
// The step of 4 gives orders 3, 7, 11 and 15, each with an elliptic run of the same order to set
// it against.
BENCHMARK(BM_ChebyshevGValuesFloor)->DenseRange(3, 15, 4)->Unit(benchmark::kMicrosecond);

} // namespace
