#pragma once
// Ratios between benchmarks of one program: a benchmark that runs first records its
// seconds per iteration, and a later one prints its own time divided by it as a counter.
#include <benchmark/benchmark.h>

#include <chrono>

namespace corvane::bench {

// Runs the benchmark loop over `body` and returns the wall seconds per iteration.
template <class Body>
double TimedLoop(benchmark::State& state, Body body)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        body();
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    return state.iterations() > 0 ? spent.count() / double(state.iterations()) : 0.0;
}

// Adds counter `name` = seconds / reference once the reference has been measured.
inline void ReportRatio(benchmark::State& state, const char* name, double seconds, double reference)
{
    if (reference > 0.0)
        state.counters[name] = seconds / reference;
}

} // namespace corvane::bench
