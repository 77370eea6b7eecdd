// The coupled-line calculator's Calc over the whole space its fields accept: a seeded
// draw of structure, input mode, spacing, thickness, dielectric, cover, frequency,
// length and impedances, each call to the engine the Calc runs timed in processor
// seconds. The slowest draws are printed; "slowest_s" is the worst press.
// CORVANE_CLINE_DRAWS sets the count (default 200), CORVANE_CLINE_SEED the seed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <vector>

#include "QuietUi.h"
#include "design/Blocks.h"
#include "platform/HeldMessages.h"
#include "resonators/forms/CoupledLineCalculator.h"

namespace {

using namespace corvane;

// modeZ decides how the engine reads input1 and input2; Print shows it as Z or C.
struct Draw {
    ClineStructure structure;
    bool modeZ;
    ClineValues v;
};

// Equal chance for each decade, so 1e-4 to 1e4 spends about an eighth of its draws in each of
// eight decades. Both bounds must be above zero because their logarithms are taken.
double LogUniform(std::mt19937_64& rng, double lo, double hi)
{
    std::uniform_real_distribution<double> u(std::log(lo), std::log(hi));
    return std::exp(u(rng));
}

// Up to the fields' own limits; half the impedances from the range filters use.
Draw DrawInputs(std::mt19937_64& rng)
{
    // All fields draw from one generator in sequence, so adding, removing or moving a draw changes
    // every later value for the same seed.
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Draw d{};
    d.structure = static_cast<ClineStructure>(std::uniform_int_distribution<int>(0, 3)(rng));
    d.modeZ = unit(rng) < 0.5;
    ClineValues& v = d.v;
    v.b = LogUniform(rng, 1e-4, 1e4);
    v.er = LogUniform(rng, 1.0, 1e4);
    v.f = LogUniform(rng, 1e3, 1e12);
    // The uniform draw can return 0, so the length is held at 0.001 degrees or more.
    v.degrees = std::max(1e-3, 180.0 * unit(rng));
    const bool wide = unit(rng) < 0.5;
    if (d.modeZ) {
        v.input1 = wide ? LogUniform(rng, 1e-2, 1e6) : LogUniform(rng, 5.0, 150.0);
        // Built as a factor above 1, so the second impedance is larger than the first: 50 with a
        // drawn 0.2 gives 60.
        v.input2 = v.input1 * (1.0 + (wide ? LogUniform(rng, 1e-6, 1e4) : LogUniform(rng, 1e-3, 10.0)));
    } else {
        v.input1 = wide ? LogUniform(rng, 1e-2, 1e6) : LogUniform(rng, 5.0, 150.0);
        v.input2 = wide ? LogUniform(rng, 1e-3, 300.0) : LogUniform(rng, 3.0, 40.0);
    }
    // 0 takes the dialog's default.
    v.t = unit(rng) < 0.3 ? 0.0 : v.b * LogUniform(rng, 1e-6, 1.0);
    // The factor starts just above 1, which keeps a drawn cover height greater than b. It is drawn
    // before the structure is looked at, so the structure does not alter how many random numbers
    // are used.
    v.hc = unit(rng) < 0.3 ? 0.0 : v.b * LogUniform(rng, 1.0 + 1e-6, 1e4);
    if (d.structure != ClineStructure::Microstrip) {
        v.hc = 0.0;
    }
    // A zero thickness becomes a tenth of b for a bar and 0.0014 for the rest.
    if (v.t == 0.0) {
        v.t = d.structure == ClineStructure::Bar ? 0.1 * v.b : 0.0014;
    }
    // Has to follow the default above, which would otherwise fill the rod's zero in again.
    if (d.structure == ClineStructure::RoundRod) {
        v.t = 0.0;
    }
    if (d.structure == ClineStructure::Microstrip && v.hc == 0.0) {
        v.hc = 2.0 * v.b;
    }
    return d;
}

void Print(const char* tag, const Draw& d, double seconds)
{
    const ClineValues& v = d.v;
    std::fprintf(stderr, "%s %.3f s structure=%d mode=%s b=%.6g er=%.6g f=%.6g in1=%.6g in2=%.6g deg=%.6g t=%.6g hc=%.6g\n",
                 tag, seconds, static_cast<int>(d.structure), d.modeZ ? "Z" : "C", v.b, v.er, v.f, v.input1, v.input2,
                 v.degrees, v.t, v.hc);
}

void ClineSweep(benchmark::State& state)
{
    const char* count = std::getenv("CORVANE_CLINE_DRAWS");
    const char* seed = std::getenv("CORVANE_CLINE_SEED");
    // Text that is not a number reads as 0, which gives no draws and a slowest_s of 0.
    const int draws = count ? std::atoi(count) : 200;
    // Only the variable's presence counts; its value is not read.
    const bool verbose = std::getenv("CORVANE_CLINE_VERBOSE") != nullptr;
    bench::QuietRun run;
    AllocateDesignBlocks();
    double slowest = 0.0;
    for (auto _ : state) {
        // Seeded inside the loop, so each iteration repeats the same draws.
        std::mt19937_64 rng(seed ? std::strtoull(seed, nullptr, 10) : 20261217u);
        std::vector<std::pair<double, Draw>> times;
        for (int k = 0; k < draws; ++k) {
            Draw d = DrawInputs(rng);
            // Refused inputs are skipped before the clock starts and are left out of the
            // calculated counter, which can therefore be lower than the number of draws.
            if (CheckClineInputs(d.structure, d.modeZ, d.v) != ClineRefusal::None) {
                continue;
            }
            // Printed before the calculation, so if a draw never returns, the last line on stderr
            // still names it.
            if (verbose) {
                Print("start", d, 0.0);
            }
            const std::clock_t begin = std::clock();
            {
                // The inner scope destroys held before the clock is read again, so its cleanup
                // counts towards the measured time.
                HeldMessages held;
                CalculateCline(d.structure, d.modeZ, d.v);
            }
            const double seconds = static_cast<double>(std::clock() - begin) / CLOCKS_PER_SEC;
            times.emplace_back(seconds, d);
        }
        // Slowest first. The comparison looks at the time alone because Draw defines no ordering.
        std::sort(times.begin(), times.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (size_t k = 0; k < std::min<size_t>(5, times.size()); ++k) {
            Print("slow", times[k].second, times[k].first);
        }
        // With every draw refused the list is empty and has no front to read.
        slowest = times.empty() ? 0.0 : times.front().first;
        state.counters["calculated"] = static_cast<double>(times.size());
    }
    state.counters["slowest_s"] = slowest;
}

// One iteration is already a whole sweep.
BENCHMARK(ClineSweep)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
