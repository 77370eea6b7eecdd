// Auto Solve and Optimize of the band-pass placer (the direct-synthesis window) over a
// seeded sample of masks: one to six points each side asking 10 to 120 dB, zeros at DC
// 0 to 4 and at infinity 0 to 6, bands of a hundredth to nearly twice the centre, each
// design loaded and then Auto Solve and Optimize pressed in turn, up to thirty rounds,
// as a user presses them. Reports the longest press in processor seconds, the presses over
// 10 s, and the design of the longest.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <optional>
#include <string>

#include "DrawnMask.h"
#include "QuietUi.h"
#include "design/Blocks.h"
#include "design/TextFormat.h"
#include "prototype/BandpassPlacer.h"
#include "support/PlacerPress.h"
#include "support/SeededDraw.h"

namespace {

using namespace corvane;

constexpr int Rounds = 30; // of Auto Solve and Optimize, while the placer waits for a command

// Answers every value box empty (no fixed zeros), every message at once.
class NoFixedZeros final : public testing::SilentUi {
public:
    std::optional<std::string> InputBox(std::string_view, std::string_view, std::string_view) override
    {
        return std::string();
    }
};

double ProcessorSeconds(std::clock_t since) { return double(std::clock() - since) / CLOCKS_PER_SEC; }

// Masks of one to six points each side asking 10 to 120 dB.
constexpr bench::PlacerMaskRanges Ranges{
    .centreLowHz = 1e5, .centreHighHz = 1e10, .bandLow = 0.01, .bandHigh = 1.998,
    .dcMost = 4, .infinityMost = 6,
    .belowFewest = 1, .belowMost = 6, .belowLow = 0.02, .belowHigh = 0.99,
    .aboveMost = 6, .aboveLow = 1.01, .aboveHigh = 10.0,
    .lossLowDb = 10.0, .lossHighDb = 120.0};

void PlacerPresses(benchmark::State& state)
{
    const int designs = static_cast<int>(state.range(0));
    NoFixedZeros ui;
    SetCurrentUi(&ui);
    AllocateDesignBlocks();
    for (auto _ : state) {
        testing::SeededDraw draw(72);
        double longest = 0.0;
        int presses = 0, over = 0;
        std::string longestDesign;
        for (int k = 0; k < designs; ++k) {
            const std::string text = bench::DrawPlacerMask(draw, Ranges);
            BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock);
            char last = 0;
            const auto press = [&](char command) {
                const std::clock_t start = std::clock();
                if (command == PlacerLoad)
                    run.Run(command);
                else
                    testing::PressPlacerCommand(run, command, last);
                const double seconds = ProcessorSeconds(start);
                ++presses;
                over += seconds > 10.0 ? 1 : 0;
                if (seconds > longest) {
                    longest = seconds;
                    longestDesign = FormatText("%c after %.3f s: ", command, seconds) + text;
                }
            };
            press(PlacerLoad);
            for (int round = 0; round < Rounds && run.Waiting() == BandpassPlacerWait::Command; ++round) {
                press(PlacerAutoSolve);
                if (run.Waiting() == BandpassPlacerWait::Command)
                    press(PlacerOptimize);
            }
        }
        state.counters["presses"] = presses;
        state.counters["longest_cpu_s"] = longest;
        state.counters["over_10s"] = over;
        std::printf("longest press: %s\n", longestDesign.c_str());
    }
    SetCurrentUi(nullptr);
    FreeDesignBlocks();
}
BENCHMARK(PlacerPresses)->Arg(1000)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
