// The slowest presses found of the direct-synthesis placer and of the TEM dimensions
// window, each pressed as its window presses it (the window's press clock running):
// - TemCalcHandCombline: Calc on combline arrays of 23 and 10 rods in covered
//   microstrip (the slowest found: 122 s of processor time before the field solver
//   watched the press's clock) beside 23 rods in stripline as their peer;
// - TemPresses: Calc and Close over combline, interdigital, edge-coupled and hair-pin
//   designs of the highest orders, three bands, every medium, equal rods or not (a long
//   run: each design is synthesised first), printing each press and the longest;
// - PlacerPressesOverTheRange: Load, then Auto Solve and Optimize in turn for 30 rounds
//   on 2,000 seeded masks over what the window takes, printing the slowest of each.
// A press ends within 10 s of processor time.
#include <benchmark/benchmark.h>

#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "DrawnMask.h"
#include "design/Blocks.h"
#include "design/DefaultDesign.h"
#include "design/PressClock.h"
#include "design/TextFormat.h"
#include "prototype/BandpassPlacer.h"
#include "prototype/ProtoChoice.h"
#include "resonators/forms/TemDimensionsDialog.h"
#include "support/HandCombline.h"
#include "support/PlacerPress.h"
#include "support/SeededDraw.h"
#include "support/SilentUi.h"
#include "synthesis/CombInterdigital.h"
#include "synthesis/EdgeCoupledNetwork.h"

namespace {

using namespace corvane;

// Answers every value box empty (no fixed zeros, no folds), every message at once.
class EmptyAnswers final : public testing::SilentUi {
public:
    std::optional<std::string> InputBox(std::string_view, std::string_view, std::string_view) override
    {
        return std::string();
    }
    int MessageBox(std::string_view, std::string_view text, MessageButtons) override
    {
        last = std::string(text);
        return IdOk;
    }
    std::string last;
};

double Seconds(const std::function<void()>& press)
{
    const double start = ThreadProcessorSeconds();
    press();
    return ThreadProcessorSeconds() - start;
}

// ---- TEM dimensions ----

struct TemCase {
    int type;
    int order;
    double fraction;
    int medium;
    int equal;
};

std::string TemName(const TemCase& c)
{
    return FormatText("type %d N %d bw %.4g medium %d equal %d", c.type, c.order, c.fraction, c.medium, c.equal);
}

bool BuildTemDesign(const TemCase& c)
{
    AllocateDesignBlocks();
    LoadDefaultDesign();
    SPECDAT& s = *SpecBlock;
    s.DesignType = c.type;
    s.FilterClass = 'B';
    s.LoadingType = LoadingTapped;
    s.TransferType = TransferChebyshev;
    s.Order = c.order;
    s.CenterFrequency = 1e9;
    s.Bandwidth = c.fraction * s.CenterFrequency;
    s.RippleDb = 0.1;
    s.BandwidthLevelDb = 0.1;
    s.TerminationRatio = 1.0;
    s.SystemImpedance = 50.0;
    s.InternalImpedance = 60.0;
    s.ResonatorLengthDeg = c.type == 7 ? 45.0 : 90.0;
    CircuitBlock->RefFrequency = s.CenterFrequency;
    TemBlock->dielectricConstant = 1.0;
    TemBlock->spacingsApplied = 0;
    if (MakeLowpassPrototype() != 0)
        return false;
    int built = 1;
    switch (c.type) {
    case 7: built = BuildComblineLines(); break;
    case 8: built = BuildInterdigitalLines(); break;
    case 9: built = BuildEdgeCoupledNetwork(); break;
    case 10: built = BuildHairpinNetwork(); break;
    default: break;
    }
    TemBlock->medium = c.medium;
    TemBlock->equalRods = c.equal;
    return built == 0;
}

void TemPresses(benchmark::State& state)
{
    EmptyAnswers ui;
    SetCurrentUi(&ui);
    for (auto _ : state) {
        double calc = 0.0, close = 0.0;
        std::string calcName, closeName;
        for (const int type : {7, 8, 9, 10})
            for (const double fraction : {0.001, 0.05, 0.4})
                for (const int medium : {TemMedium::RoundRod, TemMedium::RectBar, TemMedium::Stripline,
                                         TemMedium::Microstrip})
                    for (const int equal : {0, 1}) {
                        const TemCase c{type, std::min<int>(type == 10 ? 13 : 23, static_cast<int>(state.range(0))), fraction, medium, equal};
                        if (!BuildTemDesign(c))
                            continue;
                        TTEMDimens window;
                        const double a = Seconds([&] { window.findChild<QPushButton*>("Calc")->click(); });
                        const double b = window.Solved() ? Seconds([&] { window.findChild<QPushButton*>("Close")->click(); }) : 0.0;
                        std::printf("%s: calc %.3f s solved %d close %.3f s %s\n", TemName(c).c_str(), a,
                                    window.Solved() ? 1 : 0, b, ui.last.substr(0, 120).c_str());
                        std::fflush(stdout);
                        ui.last.clear();
                        if (a > calc) {
                            calc = a;
                            calcName = TemName(c);
                        }
                        if (b > close) {
                            close = b;
                            closeName = TemName(c);
                        }
                        FreeDesignBlocks();
                    }
        state.counters["calc_cpu_s"] = calc;
        state.counters["close_cpu_s"] = close;
        std::printf("longest Calc %.3f s: %s\nlongest Close %.3f s: %s\n", calc, calcName.c_str(), close,
                    closeName.c_str());
    }
    SetCurrentUi(nullptr);
}
void TemCalcHandCombline(benchmark::State& state)
{
    EmptyAnswers ui;
    SetCurrentUi(&ui);
    for (auto _ : state) {
        AllocateDesignBlocks();
        LoadDefaultDesign();
        testing::LeaveHandCombline(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        TTEMDimens window;
        const double a = Seconds([&] { window.findChild<QPushButton*>("Calc")->click(); });
        state.counters["calc_cpu_s"] = a;
        state.counters["solved"] = window.Solved() ? 1 : 0;
        std::printf("%d rods, medium %d: %.3f s, %s\n", static_cast<int>(state.range(0)),
                    static_cast<int>(state.range(1)), a, ui.last.c_str());
        FreeDesignBlocks();
    }
    SetCurrentUi(nullptr);
}
BENCHMARK(TemCalcHandCombline)
    ->Args({23, TemMedium::Microstrip})
    ->Args({10, TemMedium::Microstrip})
    ->Args({23, TemMedium::Stripline})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

BENCHMARK(TemPresses)->Arg(23)->Unit(benchmark::kSecond)->Iterations(1);

// ---- Direct-synthesis placer ----

// Up to 13 points asking 5 to 200 dB, up to 6 zeros at DC and 8 at infinity.
constexpr bench::PlacerMaskRanges Ranges{
    .centreLowHz = 1e4, .centreHighHz = 1e11, .bandLow = 1e-4, .bandHigh = 1.998,
    .dcMost = 6, .infinityMost = 8,
    .belowFewest = 0, .belowMost = 6, .belowLow = 0.001, .belowHigh = 0.999,
    .aboveMost = BandpassMaxMaskPoints, .aboveLow = 1.001, .aboveHigh = 100.0,
    .lossLowDb = 5.0, .lossHighDb = 200.0};

void PlacerPressesOverTheRange(benchmark::State& state)
{
    EmptyAnswers ui;
    SetCurrentUi(&ui);
    AllocateDesignBlocks();
    for (auto _ : state) {
        testing::SeededDraw draw(static_cast<unsigned>(state.range(1)));
        double longest[2] = {};
        std::string longestDesign[2];
        for (int k = 0; k < state.range(0); ++k) {
            const std::string text = bench::DrawPlacerMask(draw, Ranges);
            BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock);
            char last = 0;
            run.Run(PlacerLoad);
            for (int round = 0; round < 30 && run.Waiting() == BandpassPlacerWait::Command; ++round) {
                for (const char command : {PlacerAutoSolve, PlacerOptimize}) {
                    if (run.Waiting() != BandpassPlacerWait::Command)
                        break;
                    const double s = Seconds([&] { testing::PressPlacerCommand(run, command, last); });
                    const int which = command == PlacerAutoSolve ? 0 : 1;
                    if (s > longest[which]) {
                        longest[which] = s;
                        longestDesign[which] = FormatText("round %d: ", round) + text;
                    }
                }
            }
        }
        state.counters["auto_solve_cpu_s"] = longest[0];
        state.counters["optimize_cpu_s"] = longest[1];
        std::printf("longest Auto Solve %.4f s: %s\nlongest Optimize %.4f s: %s\n", longest[0],
                    longestDesign[0].c_str(), longest[1], longestDesign[1].c_str());
    }
    FreeDesignBlocks();
    SetCurrentUi(nullptr);
}
BENCHMARK(PlacerPressesOverTheRange)->Args({2000, 73})->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
