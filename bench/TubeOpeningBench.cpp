// Calc of the coaxial tubular's band-pass dialog (type 18) on designs the tube window
// cannot dimension on the frame it opens with: the refusal searches the ratio or the
// band for the nearest value at which it does, before the window opens. Bands of 1 kHz
// on coils and on rods, ratios of 1000 and 0.001, and a band of 3000 MHz at 1880 MHz
// that the couplings cannot take either. Processor seconds per press, and the message
// it ends with.
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <ctime>

#include "QuietUi.h"
#include "approximation/forms/NarrowbandSpecDialog.h"
#include "design/Blocks.h"
#include "design/DefaultDesign.h"
#include "synthesis/TubularDesign.h"

namespace {

using namespace corvane;

constexpr int CoaxialTubular = 18;

struct TubeDesign {
    const char* order;
    const char* bwMHz;
    const char* ratio;
    char realisation; // 'I' coils, 'R' rods
};

void ShowUnits()
{
    DIMSET& d = *DimBlock;
    d.FrequencyFactor = 1e6;
    CopyText(d.FrequencyUnit, "MHz");
    d.ImpedanceFactor = 1.0;
    CopyText(d.ImpedanceUnit, "Ohm");
    d.LengthFactor = 1.0;
    CopyText(d.LengthUnit, "in");
}

void Type(TNBB_Spec& dialog, const char* name, const char* text)
{
    dialog.findChild<QLineEdit*>(name)->setText(QString::fromLatin1(text));
}

double ProcessorSeconds(std::clock_t since) { return double(std::clock() - since) / CLOCKS_PER_SEC; }

void PressCalc(benchmark::State& state, const TubeDesign& d)
{
    bench::QuietRun run;
    for (auto _ : state) {
        AllocateDesignBlocks();
        LoadDefaultDesign();
        ShowUnits();
        SPECDAT& s = *SpecBlock;
        s.DesignType = CoaxialTubular;
        s.FilterClass = 'B';
        std::fill(std::begin(s.TubularDim), std::end(s.TubularDim), 0.0);
        s.TubularDim[TubeDim::SleeveEr] = 2.1;
        s.RealisationLetter = d.realisation;
        TNBB_Spec dialog;
        Type(dialog, "N", d.order);
        Type(dialog, "FO", "1880");
        Type(dialog, "BW", d.bwMHz);
        Type(dialog, "BWC", "0.1");
        Type(dialog, "RP", "0.1");
        Type(dialog, "ZE", "50");
        Type(dialog, "ZI", "5");
        Type(dialog, "T", d.ratio);
        const std::clock_t start = std::clock();
        dialog.findChild<QPushButton*>("Calc")->click();
        state.counters["cpu_s"] = ProcessorSeconds(start);
        state.counters["accepted"] = dialog.result() == QDialog::Accepted ? 1 : 0;
    }
    state.SetLabel(run.ui.last.substr(0, 160));
}

void TubeBandTooNarrowOnCoils(benchmark::State& state) { PressCalc(state, {"3", "0.001", "1", 'I'}); }
BENCHMARK(TubeBandTooNarrowOnCoils)->Unit(benchmark::kMillisecond)->Iterations(1);

void TubeBandTooNarrowOnRods(benchmark::State& state) { PressCalc(state, {"3", "0.001", "1", 'R'}); }
BENCHMARK(TubeBandTooNarrowOnRods)->Unit(benchmark::kMillisecond)->Iterations(1);

void TubeRatio1000(benchmark::State& state) { PressCalc(state, {"5", "60", "1000", 'I'}); }
BENCHMARK(TubeRatio1000)->Unit(benchmark::kMillisecond)->Iterations(1);

void TubeRatio0001(benchmark::State& state) { PressCalc(state, {"5", "60", "0.001", 'I'}); }
BENCHMARK(TubeRatio0001)->Unit(benchmark::kMillisecond)->Iterations(1);

void TubeBandTheCouplingsCannotTake(benchmark::State& state) { PressCalc(state, {"5", "3000", "1", 'I'}); }
BENCHMARK(TubeBandTheCouplingsCannotTake)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
