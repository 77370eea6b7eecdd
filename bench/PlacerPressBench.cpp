// Auto Solve and Optimize of the band-pass placer (the direct-synthesis window) over a
// seeded sample of masks: one to six points each side asking 10 to 120 dB, zeros at DC
// 0 to 4 and at infinity 0 to 6, bands of a hundredth to nearly twice the centre, each
// design loaded and then Auto Solve and Optimize pressed in turn, up to thirty rounds,
// as a user presses them. Reports the longest press in processor seconds, the presses over
// 10 s, and the design of the longest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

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

// One design drawn into the blocks; its description.
std::string DrawDesign(testing::SeededDraw& draw)
{
    SPECDAT& s = *SpecBlock;
    s.SystemImpedance = 50.0;
    s.TerminationRatio = 1.0;
    s.CenterFrequency = draw.LogUniform(1e5, 1e10);
    s.Bandwidth = s.CenterFrequency * draw.LogUniform(0.01, 1.998);
    s.RippleDb = draw.LogUniform(1e-3, 3.0);
    PLACEDAT& p = *PlaceBlock;
    p = PLACEDAT{};
    p.ZerosAtDc = draw.Whole(0, 4);
    p.ZerosAtInfinity = draw.Whole(p.ZerosAtDc == 0 ? 2 : 0, 6);
    if ((p.ZerosAtDc + p.ZerosAtInfinity) % 2 != 0)
        p.ZerosAtInfinity += 1;
    const double f1 = s.CenterFrequency - s.Bandwidth / 2.0, f2 = s.CenterFrequency + s.Bandwidth / 2.0;
    std::vector<double> below, above;
    for (int i = draw.Whole(1, 6); i > 0; --i)
        below.push_back(f1 * draw.Uniform(0.02, 0.99));
    for (int i = draw.Whole(1, 6); i > 0; --i)
        above.push_back(f2 * draw.LogUniform(1.01, 10.0));
    std::sort(below.begin(), below.end());
    std::sort(above.begin(), above.end());
    p.MaskPointsBelow = static_cast<int>(below.size());
    p.MaskPointsAbove = static_cast<int>(above.size());
    std::string text = FormatText("f0 %.9g Hz, bw %.9g Hz, ripple %.4g dB, DC %d, inf %d, mask", s.CenterFrequency,
                                  s.Bandwidth, s.RippleDb, p.ZerosAtDc, p.ZerosAtInfinity);
    int i = 1;
    for (const double f : below) {
        p.MaskFrequency[i] = f;
        p.MaskLossDb[i] = draw.Uniform(10.0, 120.0);
        text += FormatText(" %.6g/%.1f", f, p.MaskLossDb[i++]);
    }
    text += " |";
    for (const double f : above) {
        p.MaskFrequency[i] = f;
        p.MaskLossDb[i] = draw.Uniform(10.0, 120.0);
        text += FormatText(" %.6g/%.1f", f, p.MaskLossDb[i++]);
    }
    return text;
}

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
            const std::string text = DrawDesign(draw);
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
