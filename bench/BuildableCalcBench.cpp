// Calc of the stubs-with-inverters dialog on designs whose kept lines no shop builds:
// the refusal searches the stub length both ways for a value that builds, each trial a
// whole Calc with the stubs tuned. Lines no stub length mends (N 9 below an ohm, N 23
// above a thousand), one above a thousand ohms that a shorter stub mends, and an N 17
// line below an ohm. Processor seconds per press, and the message it ends with.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <ctime>
#include <string>

#include "QuietUi.h"
#include "approximation/forms/HighpassChoiceDialog.h"
#include "approximation/forms/LowHighpassSpecDialog.h"
#include "approximation/forms/LowpassChoiceDialog.h"
#include "design/Blocks.h"
#include "design/DefaultDesign.h"

namespace {

using namespace corvane;

constexpr int InverterHighpassItem = 3; // of the high-pass choice

struct StubDesign {
    const char* order;
    const char* fcMHz;
    const char* cutoffDb;
    const char* rippleDb;
    bool seriesFirst;
    const char* ohms;
    const char* ratio;
    const char* stubDeg;
};

void ShowMegahertz()
{
    DIMSET& d = *DimBlock;
    d.FrequencyFactor = 1e6;
    CopyText(d.FrequencyUnit, "MHz");
    d.ImpedanceFactor = 1.0;
    CopyText(d.ImpedanceUnit, "Ohm");
}

void Type(TLCLH_Spec& dialog, const char* name, const char* text)
{
    dialog.findChild<QLineEdit*>(name)->setText(QString::fromLatin1(text));
}

double ProcessorSeconds(std::clock_t since) { return double(std::clock() - since) / CLOCKS_PER_SEC; }

void PressCalc(benchmark::State& state, const StubDesign& d)
{
    bench::QuietRun run;
    for (auto _ : state) {
        AllocateDesignBlocks();
        LoadDefaultDesign();
        ShowMegahertz();
        StoreDesignChoice(HighpassChoiceTypes, InverterHighpassItem, 'H');
        TLCLH_Spec dialog;
        dialog.findChild<QAbstractButton*>("CHEBBUT")->click();
        Type(dialog, "N", d.order);
        Type(dialog, "FC", d.fcMHz);
        Type(dialog, "BWC", d.cutoffDb);
        Type(dialog, "RP", d.rippleDb);
        Type(dialog, "T", d.ratio);
        Type(dialog, "ZE", d.ohms);
        Type(dialog, "HIZ", d.stubDeg);
        dialog.findChild<QComboBox*>("INPUT")->setCurrentIndex(d.seriesFirst ? 0 : 1);
        const std::clock_t start = std::clock();
        dialog.findChild<QPushButton*>("Calc")->click();
        state.counters["cpu_s"] = ProcessorSeconds(start);
        state.counters["accepted"] = dialog.result() == QDialog::Accepted ? 1 : 0;
    }
    state.SetLabel(run.ui.last.substr(0, 160));
}

void InverterStubsLineNoLengthMoves(benchmark::State& state)
{
    PressCalc(state, {"9", "78324.1", "12.9389", "0.017369", false, "0.0915648", "0.173487", "41.4728"});
}
BENCHMARK(InverterStubsLineNoLengthMoves)->Unit(benchmark::kMillisecond)->Iterations(1);

void InverterStubsHighOrderLineNoLengthMoves(benchmark::State& state)
{
    PressCalc(state, {"23", "214.219", "0.329453", "0.097597", true, "1648.69", "0.0135301", "67.8733"});
}
BENCHMARK(InverterStubsHighOrderLineNoLengthMoves)->Unit(benchmark::kMillisecond)->Iterations(1);

void InverterStubsShorterStubBuilds(benchmark::State& state)
{
    PressCalc(state, {"7", "574356", "8.17016", "0", true, "368.734", "0.00590013", "89.7948"});
}
BENCHMARK(InverterStubsShorterStubBuilds)->Unit(benchmark::kMillisecond)->Iterations(1);

void InverterStubsOrder17LowLine(benchmark::State& state)
{
    PressCalc(state, {"17", "29366.4", "0.0215323", "0.0215323", false, "1.90628", "20.8042", "88.0811"});
}
BENCHMARK(InverterStubsOrder17LowLine)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
