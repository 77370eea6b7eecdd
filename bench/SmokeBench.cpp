// Placeholder until the first hot path lands: measures block allocation, which every
// test fixture and the start of the program pay.
#include <benchmark/benchmark.h>

#include "design/Blocks.h"

static void BM_AllocateDesignBlocks(benchmark::State& state)
{
    for (auto _ : state) {
        corvane::AllocateDesignBlocks();
        benchmark::DoNotOptimize(corvane::CircuitBlock);
    }
    corvane::FreeDesignBlocks();
}
BENCHMARK(BM_AllocateDesignBlocks);
