// The band-stop dialog's Calc over a seeded sample of hybrid, ceramic and loaded-line
// notches, wide refused bands among them, as a user presses it: the processor time of
// each press. `max_s` is the slowest press, `refused` how many were refused. The sample's
// size is CORVANE_BENCH_NOTCH_DRAWS (default 36: the notches users reported, then a third of each notch); every press
// slower than CORVANE_BENCH_NOTCH_LIST_S seconds (default 1) is listed on stderr with its
// values and what it said.
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <random>

#include "QuietUi.h"
#include "approximation/forms/BandstopSpecDialog.h"
#include "design/Blocks.h"
#include "design/DefaultDesign.h"
#include "design/TemBlock.h"
#include "prototype/AutoSelect.h"

namespace {

using namespace corvane;

constexpr int HybridNotch = 29;
constexpr int CeramicNotch = 30;
constexpr int LoadedLineNotch = 31;

struct Typed {
    int type, order;
    double f0, width, rippleDb, cutoffDb, ends; // MHz, dB
    double own, degrees;                        // nH or ohms; degrees
    int dielectric, size;                       // the ceramic's items
};

Typed Draw(std::mt19937& random, int type)
{
    const auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    const auto logUniform = [&](double low, double high) { return std::exp(uniform(std::log(low), std::log(high))); };
    Typed t{};
    t.type = type;
    t.order = std::uniform_int_distribution<int>(2, 10)(random);
    // The ceramic's sizes and materials reach about 1.4 to 5.4 GHz together.
    t.f0 = type == CeramicNotch ? logUniform(1400.0, 5400.0) : logUniform(100.0, 6000.0);
    // Half the bands wide: up to the bandwidth field's reach for the line notches, the
    // package's for the ceramic.
    const double widest = type == CeramicNotch ? 0.32 : 1.99;
    t.width = t.f0 * (uniform(0.0, 1.0) < 0.5 ? logUniform(0.005, 0.3) : logUniform(0.3, widest));
    t.rippleDb = logUniform(0.01, 0.5);
    t.cutoffDb = uniform(0.0, 1.0) < 0.5 ? 3.0 : t.rippleDb + logUniform(0.5, 20.0);
    t.ends = uniform(0.0, 1.0) < 0.5 ? 1.0 : logUniform(0.5, 2.0);
    t.own = type == HybridNotch ? logUniform(1.0, 100.0) : uniform(30.0, 100.0);
    t.degrees = uniform(5.0, 89.0);
    t.dielectric = std::uniform_int_distribution<int>(0, 5)(random);
    t.size = std::uniform_int_distribution<int>(0, 3)(random);
    return t;
}

// The notches users reported, wide refused bands among them, before the seeded draws.
constexpr Typed Reported[] = {
    {HybridNotch, 5, 1880, 3700, 0.01, 3, 1, 50, 0, 0, 0},
    {HybridNotch, 5, 5712.311573, 6657.691485, 0.0280492, 3, 1, 50, 0, 0, 0},
    {HybridNotch, 5, 5712.311573, 7000, 0.0280492, 3, 1, 50, 0, 0, 0},
    {HybridNotch, 6, 1880, 2240, 0.01, 1.510421, 1, 50, 0, 0, 0},
    {HybridNotch, 5, 1000, 1200, 0.1, 20, 1, 20, 0, 0, 0},
    {LoadedLineNotch, 5, 900, 45, 0.1, 3, 1, 80.32, 80, 0, 0},
    {LoadedLineNotch, 5, 900, 300, 0.1, 3, 1, 80.32, 80, 0, 0},
    {LoadedLineNotch, 5, 900, 45, 0.1, 3, 1, 80.32, 1, 0, 0},
    {LoadedLineNotch, 5, 900, 1500, 0.1, 3, 1, 60, 30, 0, 0},
    {CeramicNotch, 4, 1000, 100, 0.1, 3, 2, 0, 0, 3, 3},
};

QString Text(double v) { return QString::number(v, 'g', 9); }

void TypeInto(TBandStop& dialog, const Typed& t)
{
    const auto field = [&](const char* name, const QString& text) { dialog.findChild<QLineEdit*>(name)->setText(text); };
    dialog.findChild<QRadioButton*>("CHEBBUT")->setChecked(true);
    field("N", QString::number(t.order));
    field("FO", Text(t.f0));
    field("BW", Text(t.width));
    field("BWC", Text(t.cutoffDb));
    field("RP", Text(t.rippleDb));
    field("T", Text(t.ends));
    field("ZE", Text(50.0));
    auto* dk = dialog.findChild<QComboBox*>("DK");
    auto* profile = dialog.findChild<QComboBox*>("Profile");
    if (t.type == CeramicNotch) {
        dk->setCurrentIndex(t.dielectric);
        profile->setCurrentIndex(t.size);
    } else {
        dk->setEditText(Text(t.own));
        if (t.type == LoadedLineNotch) {
            profile->setEditText(Text(t.degrees));
        }
    }
}

void Describe(const Typed& t, double seconds, const std::string& said)
{
    std::fprintf(stderr, "%.2f s: type %d N %d %.9g/%.9g MHz ripple %.9g cut-off %.9g ends %.9g own %.9g deg %.9g items %d %d: %s\n",
                 seconds, t.type, t.order, t.f0, t.width, t.rippleDb, t.cutoffDb, t.ends, t.own, t.degrees, t.dielectric,
                 t.size, said.substr(0, 160).c_str());
}

void BM_BandStopCalcSample(benchmark::State& state)
{
    const char* drawsText = std::getenv("CORVANE_BENCH_NOTCH_DRAWS");
    const int draws = drawsText != nullptr ? std::max(3, std::atoi(drawsText)) : 36;
    const char* listText = std::getenv("CORVANE_BENCH_NOTCH_LIST_S");
    const double listFrom = listText != nullptr ? std::atof(listText) : 1.0;
    for (auto _ : state) {
        bench::QuietRun run;
        AllocateDesignBlocks();
        LoadDefaultDesign();
        std::mt19937 random(20261217);
        double slowest = 0.0;
        double total = 0.0;
        int refused = 0;
        for (int k = 0; k < draws; ++k) {
            const Typed t = k < int(std::size(Reported)) ? Reported[k] : Draw(random, HybridNotch + k % 3);
            TakeDesignType(*SpecBlock, t.type);
            TemBlock->dielectricConstant = 1.0;
            TBandStop dialog;
            TypeInto(dialog, t);
            run.ui.messages = 0;
            run.ui.last.clear();
            const std::clock_t start = std::clock();
            dialog.CalcClick();
            const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
            const bool kept = dialog.result() == QDialog::Accepted;
            refused += kept ? 0 : 1;
            slowest = std::max(slowest, seconds);
            total += seconds;
            if (seconds >= listFrom) {
                Describe(t, seconds, (kept ? "kept. " : "refused. ") + run.ui.last);
            }
        }
        state.counters["max_s"] = slowest;
        state.counters["mean_s"] = total / draws;
        state.counters["refused"] = refused;
        state.counters["draws"] = draws;
    }
}

BENCHMARK(BM_BandStopCalcSample)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
