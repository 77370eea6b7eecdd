// One Rotate press of the power analysis dialog, as a user makes it after a design far
// below the sweep it inherits (1.78 to 1.98 GHz in 1-MHz steps, the built-in one): the
// mismatch turned in 15-degree steps, 25 phases of 201 walks. The lines are a thousand
// times longer in wavelengths there than at their centre, where the largest voltage
// along each is looked for. Edge-coupled half-wave, TEM cavity and stub high-pass, each
// of a high order over a wide band. Argument 0 presses Load (201 walks), 1 Rotate.
// Processor seconds per press.
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QPushButton>
#include <ctime>

#include "QuietUi.h"
#include "design/Blocks.h"
#include "power/forms/PowerAnalysisDialog.h"
#include "prototype/ProtoChoice.h"
#include "synthesis/CavityNetwork.h"
#include "synthesis/EdgeCoupledNetwork.h"
#include "synthesis/LadderToLines.h"

namespace {

using namespace corvane;

void AskBand(int type, char filterClass, int order, double centre, double band)
{
    SPECDAT& s = *SpecBlock;
    s.DesignType = type;
    s.FilterClass = filterClass;
    s.Order = order;
    s.CenterFrequency = centre;
    s.Bandwidth = band;
    s.RippleDb = 0.1;
    s.BandwidthLevelDb = 0.1;
    s.TerminationRatio = 1.0;
    s.SystemImpedance = 50.0;
    s.InternalImpedance = 50.0;
    s.TransferType = TransferChebyshev;
    s.HairpinCouplingDb = 15.0;
    s.ResonatorLengthDeg = type == 25 ? 45.0 : 60.0;
    s.LoadingType = LoadingTapped;
    WriteTwoPortHeader(*CircuitBlock);
}

// The built-in sweep and line Q, the power set-up not yet made; MHz and ohms shown.
void InheritBuiltInSweep()
{
    DIMSET& d = *DimBlock;
    d.FrequencyFactor = 1e6;
    CopyText(d.FrequencyUnit, "MHz");
    d.ImpedanceFactor = 1.0;
    CopyText(d.ImpedanceUnit, "Ohm");
    ANAPARAM& a = *AnaBlock;
    a.StartFreq = 1.78e9;
    a.StopFreq = 1.98e9;
    a.StepFreq = 1e6;
    a.CapQ = 2500;
    a.IndQ = 650;
    a.TLineQ = 650;
    PWRDAT& p = *PowerBlock;
    p.StartFreq = p.StopFreq = p.StepFreq = 0;
    p.PowerValid = 0;
}

double ProcessorSeconds(std::clock_t since) { return double(std::clock() - since) / CLOCKS_PER_SEC; }

// Presses `button` (phase step `step` degrees) on the design in the blocks.
void PressButton(benchmark::State& state, bench::QuietRun& run, const char* button, const char* step)
{
    for (auto _ : state) {
        InheritBuiltInSweep();
        TPower_Ana dialog;
        dialog.findChild<QLineEdit*>("Phase")->setText(step);
        const std::clock_t start = std::clock();
        dialog.findChild<QPushButton*>(button)->click();
        state.counters["cpu_s"] = ProcessorSeconds(start);
        state.counters["accepted"] = dialog.result() == QDialog::Accepted ? 1 : 0;
        state.counters["messages"] = run.ui.messages;
        if (!run.ui.last.empty())
            state.SetLabel(run.ui.last.substr(0, 160));
    }
}

bool Built(int type)
{
    if (MakeLowpassPrototype() != 0)
        return false;
    switch (type) {
    case 9: return BuildEdgeCoupledNetwork() == 0;
    case 6: return BuildCavityNetwork(RodFinish::FormulasOnly);
    default: return LadderToStubs() == 0;
    }
}

// Designs the band and presses `button`, or Load (argument 0) or Rotate (1) when null.
void PressOnDesign(benchmark::State& state, int type, int order, double centre, double band, const char* button,
                   const char* step)
{
    bench::QuietRun run;
    AllocateDesignBlocks();
    AskBand(type, type == 25 ? 'H' : 'B', order, centre, band);
    if (!Built(type)) {
        state.SkipWithError("design refused");
        return;
    }
    PressButton(state, run, button != nullptr ? button : state.range(0) == 0 ? "Load" : "Rotate", step);
}

void PowerRotateEdgeCoupledN8(benchmark::State& state) { PressOnDesign(state, 9, 8, 2.4e6, 0.6e6, nullptr, "15"); }
BENCHMARK(PowerRotateEdgeCoupledN8)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

void PowerRotateTemCavityN9(benchmark::State& state) { PressOnDesign(state, 6, 9, 1.9e6, 0.5e6, nullptr, "15"); }
BENCHMARK(PowerRotateTemCavityN9)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

void PowerRotateStubHighpassN11(benchmark::State& state) { PressOnDesign(state, 25, 11, 1.5e6, 0.0, nullptr, "15"); }
BENCHMARK(PowerRotateStubHighpassN11)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

// The finest phase step the dialog takes on an edge-coupled design at 2.4 GHz: two
// million phases, ended by the press's budget of processor time.
void PowerRotateFinestStep(benchmark::State& state)
{
    PressOnDesign(state, 9, 5, 2.4e9, 0.1e9, "Rotate", "0.0002");
}
BENCHMARK(PowerRotateFinestStep)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
