// Writes tests/data/bandpass_optimize_reference.txt: what the band-pass placer's
// Optimize reached, press by press, on a few named placements and on a seeded sample
// of random two-sided masks. The file was written by the placer of commit 91fa8d9,
// whose Optimize took the full Newton step; the suite holds later placers to it.
//
// Build against a Release build of the tree to measure (its corvane_core), e.g.
//   git worktree add /tmp/ref 91fa8d9
//   cmake -S /tmp/ref -B /tmp/ref/build/rel -G Ninja -DCMAKE_BUILD_TYPE=Release
//   ninja -C /tmp/ref/build/rel corvane_core
//   clang++ -std=c++20 -O2 -I/tmp/ref/src tools/bandpass_optimize_reference.cpp
//     /tmp/ref/build/rel/libcorvane_core.a $(pkg-config --cflags --libs Qt6Widgets
//     Qt6PrintSupport) -ljpeg -fPIC -o /tmp/reference   (one command)
//   /tmp/reference > tests/data/bandpass_optimize_reference.txt
// The same binary built against two trees compares them (--compare RANDOM TRANSITION):
// how many masks each levels, and each side's worst margin measured apart from both.
//
// The random masks (seeded, the same on every machine): f0 1000 MHz, a ripple band of
// 40 to 250 MHz, one or two mask points a side; a quarter start from Auto Solve, the
// rest from one to three typed zeros a side, now and then one in a transition band.
//
// One case a line (MHz, dB):
//   name start f0 bw ripple dc inf  nLow (f dB)..  nHigh (f dB)..  nTyped typed..
//   equalAt below above
// start "typed" loads the typed zeros; "auto" loads none and presses Auto Solve first.
// equalAt is the Optimize press after which each side's margins agree within the
// report's 0.01 dB (0: not within Presses presses); below and above are the smallest
// margin of each side then (after the last press when never equal; "inf" for a side
// without a requirement).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#if __has_include("prototype/BandpassPlacer.h")
#include "prototype/BandpassPlacer.h"
#else
#include "approximation/BandpassPlacer.h"
#endif
#include "design/Blocks.h"
#include "design/TextFormat.h"
#include "platform/Ui.h"

namespace {

using namespace corvane;

constexpr int Presses = 6;
constexpr int RandomCases = 64;
constexpr uint32_t Seed = 20261215;

// Value boxes answered from a queue; messages kept for the trace.
class QueueUi final : public Ui {
public:
    std::deque<std::string> answers;
    std::string said;
    int MessageBox(std::string_view, std::string_view text, MessageButtons) override
    {
        said = text;
        return IdOk;
    }
    std::optional<std::string> InputBox(std::string_view, std::string_view, std::string_view) override
    {
        if (answers.empty())
            return std::string();
        std::string a = answers.front();
        answers.pop_front();
        return a;
    }
    int RunModal(QDialog&) override { return IdCancel; }
    std::string OpenFileName(std::string_view, std::string_view, std::string_view) override { return {}; }
    std::string SaveFileName(std::string_view, std::string_view, std::string_view) override { return {}; }
    void PumpMessages() override {}
    void ShowProgress(std::string_view) override {}
    void SetBusy(bool) override {}
    bool OpenUrl(std::string_view) override { return false; }
};

struct Point {
    double mhz = 0.0, db = 0.0;
};

struct Case {
    std::string name, start = "typed";
    double f0 = 1000.0, bw = 100.0, ripple = 0.1;
    int dc = 2, inf = 2;
    std::vector<Point> lower, upper;
    std::vector<double> typed;
};

struct Outcome {
    int equalAt = 0;
    double below = std::numeric_limits<double>::infinity();
    double above = std::numeric_limits<double>::infinity();
    // --compare: each side's worst margin against the mask, measured apart from the
    // placer's report, and the last message of the last press.
    double maskBelow = std::numeric_limits<double>::infinity();
    double maskAbove = std::numeric_limits<double>::infinity();
    std::string said;
};

// The loss of the placed function, written apart from the engine:
// 10 log10(1 + eps^2 cosh^2(sum of w ln|(z + zk)/(z - zk)|)) over the zeros at DC
// (z = f2/f1, weight dc/2), at infinity (z = 1, inf/2) and the finite ones (1).
double IndependentLossDb(double f, const Case& c, const std::vector<double>& zeros, int dc, int inf)
{
    const double f1 = c.f0 - 0.5 * c.bw, f2 = c.f0 + 0.5 * c.bw;
    auto zOf = [&](double x) { return std::sqrt((x * x - f2 * f2) / (x * x - f1 * f1)); };
    const double z = zOf(f);
    auto term = [z](double zk) { return std::log(std::fabs((z + zk) / (z - zk))); };
    double sum = 0.5 * dc * term(f2 / f1) + 0.5 * inf * term(1.0);
    for (const double zero : zeros)
        sum += term(zOf(zero));
    const double eps2 = std::pow(10.0, 0.1 * c.ripple) - 1.0;
    const double k = std::cosh(sum);
    return 10.0 * std::log10(1.0 + eps2 * k * k);
}

// Worst margin of one side against the mask's staircase (each point's loss holds from
// it outwards; at a step the higher loss), sampled densely and at every step.
double SideMaskMargin(const Case& c, const std::vector<double>& zeros, int dc, int inf, bool lower)
{
    const std::vector<Point>& mask = lower ? c.lower : c.upper;
    if (mask.empty())
        return std::numeric_limits<double>::infinity();
    auto requirement = [&](double f) {
        if (lower) {
            for (const Point& m : mask)
                if (f <= m.mhz)
                    return m.db;
            return -1e300; // the transition band
        }
        double db = -1e300;
        for (const Point& m : mask)
            if (f >= m.mhz)
                db = m.db;
        return db;
    };
    auto margin = [&](double f) { return IndependentLossDb(f, c, zeros, dc, inf) - requirement(f); };
    const double from = lower ? 1e-3 * c.f0 : mask.front().mhz;
    const double to = lower ? mask.back().mhz : 10.0 * mask.back().mhz;
    double worst = std::numeric_limits<double>::infinity();
    constexpr int Samples = 200000;
    for (int k = 0; k <= Samples; ++k)
        worst = std::min(worst, margin(from * std::pow(to / from, static_cast<double>(k) / Samples)));
    for (size_t k = 0; k < mask.size(); ++k) {
        const double step = lower ? (k + 1 < mask.size() ? mask[k + 1].db : mask[k].db) : (k > 0 ? mask[k - 1].db : mask[k].db);
        const double a = IndependentLossDb(mask[k].mhz, c, zeros, dc, inf);
        worst = std::min({worst, a - mask[k].db, a - step});
    }
    return worst;
}

// Smallest margin of each side, and whether each side's margins agree to 0.01 dB.
struct Sides {
    double lowBelow = 1e300, highBelow = -1e300, lowAbove = 1e300, highAbove = -1e300;
    bool Equal() const
    {
        const bool below = lowBelow > highBelow || highBelow - lowBelow < 0.01;
        return below && highAbove - lowAbove < 0.01;
    }
};

Sides ReadSides(BandpassPlacerRun& run)
{
    const PLACEDAT& p = *PlaceBlock;
    const ApproxState& s = run.Approx();
    Sides m;
    for (int g = 1; g <= p.FiniteZeroCount + 2; ++g) {
        if (s.MinimaLoss[g] >= ApproxZeroLoss)
            continue; // the zero at DC with no lower mask
        const double v = s.MinimaMargin[g];
        if (s.MinimaFreq[g] < p.PassbandLow) {
            m.lowBelow = std::min(m.lowBelow, v);
            m.highBelow = std::max(m.highBelow, v);
        } else {
            m.lowAbove = std::min(m.lowAbove, v);
            m.highAbove = std::max(m.highAbove, v);
        }
    }
    return m;
}

Outcome Measure(const Case& c, QueueUi& ui, bool trace)
{
    AllocateDesignBlocks();
    DimBlock->FrequencyFactor = 1e6;
    CopyText(DimBlock->FrequencyUnit, "MHz");
    SPECDAT& s = *SpecBlock;
    s.CenterFrequency = c.f0 * 1e6;
    s.Bandwidth = c.bw * 1e6;
    s.RippleDb = c.ripple;
    s.TerminationRatio = 1.0;
    s.SystemImpedance = 50.0;
    PLACEDAT& p = *PlaceBlock;
    p.MaskPointsBelow = static_cast<int>(c.lower.size());
    p.MaskPointsAbove = static_cast<int>(c.upper.size());
    int i = 1;
    for (const auto& list : {c.lower, c.upper})
        for (const Point& m : list) {
            p.MaskFrequency[i] = m.mhz * 1e6;
            p.MaskLossDb[i++] = m.db;
        }
    p.ZerosAtDc = c.dc;
    p.ZerosAtInfinity = c.inf;

    BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock, "/dev/null");
    ui.answers.clear();
    for (const double z : c.typed)
        ui.answers.push_back(FormatText("%.10g", z));
    ui.answers.push_back("");
    run.Run(PlacerLoad);
    char last = 0;
    auto press = [&](char command) {
        if (command == last)
            run.Run(command); // a repeated command's first press is not taken
        run.Run(command);
        last = command;
    };
    if (c.start == "auto")
        press(PlacerAutoSolve);
    Outcome o;
    Sides m = ReadSides(run);
    if (trace) {
        std::fprintf(stderr, "%s bw %.10g ripple %.10g dc %d inf %d mask", c.name.c_str(), c.bw, c.ripple, c.dc, c.inf);
        for (const auto& list : {c.lower, c.upper})
            for (const Point& point : list)
                std::fprintf(stderr, " %.10g@%.10g", point.mhz, point.db);
        std::fprintf(stderr, " zeros");
        for (int k = 1; k <= p.FiniteZeroCount; ++k)
            std::fprintf(stderr, " %.10g", p.FiniteZeros[k] / 1e6);
        std::fprintf(stderr, "\n%s start: below %.4f..%.4f above %.4f..%.4f\n", c.name.c_str(), m.lowBelow, m.highBelow,
                     m.lowAbove, m.highAbove);
    }
    for (int k = 1; k <= Presses; ++k) {
        ui.said.clear();
        press(PlacerOptimize);
        m = ReadSides(run);
        if (trace)
            std::fprintf(stderr, "%s press %d: below %.4f..%.4f above %.4f..%.4f%s%s\n", c.name.c_str(), k,
                         m.lowBelow, m.highBelow, m.lowAbove, m.highAbove, ui.said.empty() ? "" : " said:",
                         ui.said.c_str());
        if (m.Equal()) {
            o.equalAt = k;
            break;
        }
    }
    if (m.lowBelow < 1e299)
        o.below = m.lowBelow;
    o.above = m.lowAbove;
    std::vector<double> zeros;
    for (int k = 1; k <= p.FiniteZeroCount; ++k)
        zeros.push_back(p.FiniteZeros[k] / 1e6);
    o.maskBelow = SideMaskMargin(c, zeros, p.ZerosAtDc, p.ZerosAtInfinity, true);
    o.maskAbove = SideMaskMargin(c, zeros, p.ZerosAtDc, p.ZerosAtInfinity, false);
    o.said = ui.said;
    FreeDesignBlocks();
    return o;
}

// Uniform in [a, b) from the 32-bit stream, the same on every standard library.
struct Stream {
    uint64_t state;
    double Uniform(double a, double b)
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return a + (b - a) * static_cast<double>(state >> 11) / 9007199254740992.0;
    }
};

double Round(double v, double step) { return std::round(v / step) * step; }
// Mask frequencies with four significant digits: the reference placer showed the mask
// with four and read that back at Load.
double MaskMhz(double v) { return Round(v, v >= 1000.0 ? 1.0 : 0.1); }

Case RandomCase(Stream& r, int index)
{
    Case c;
    c.name = FormatText("random%02d", index);
    c.bw = Round(r.Uniform(40.0, 250.0), 0.1);
    c.ripple = Round(r.Uniform(0.01, 0.5), 0.001);
    static const int extremes[][2] = {{1, 1}, {2, 2}, {1, 3}, {3, 1}, {2, 4}, {4, 2}};
    const auto& e = extremes[static_cast<int>(r.Uniform(0.0, 6.0))];
    c.dc = e[0];
    c.inf = e[1];
    const double f1 = c.f0 - 0.5 * c.bw, f2 = c.f0 + 0.5 * c.bw;
    const double fA = MaskMhz(f1 - c.bw * r.Uniform(0.1, 0.8));
    const double fB = MaskMhz(f2 + c.bw * r.Uniform(0.1, 0.8));
    const double lossA = Round(r.Uniform(25.0, 60.0), 0.1), lossB = Round(r.Uniform(25.0, 60.0), 0.1);
    if (r.Uniform(0.0, 1.0) < 0.5)
        c.lower.push_back({MaskMhz(std::max(0.2 * c.f0, fA - c.bw * r.Uniform(0.3, 1.5))),
                           Round(lossA + r.Uniform(0.0, 25.0), 0.1)});
    c.lower.push_back({fA, lossA});
    c.upper.push_back({fB, lossB});
    if (r.Uniform(0.0, 1.0) < 0.5)
        c.upper.push_back({MaskMhz(fB + c.bw * r.Uniform(0.3, 1.5)), Round(lossB + r.Uniform(0.0, 25.0), 0.1)});
    if (index % 4 == 0) {
        c.start = "auto";
        return c;
    }
    // One to three zeros a side anywhere in the first band-width of the stop band, now
    // and then one in the transition band.
    const int low = 1 + static_cast<int>(r.Uniform(0.0, 3.0)), high = 1 + static_cast<int>(r.Uniform(0.0, 3.0));
    for (int k = 0; k < low; ++k)
        c.typed.push_back(Round(r.Uniform(std::max(0.3 * c.f0, fA - c.bw), fA - 0.02 * c.bw), 0.1));
    for (int k = 0; k < high; ++k)
        c.typed.push_back(Round(r.Uniform(fB + 0.02 * c.bw, fB + c.bw), 0.1));
    if (r.Uniform(0.0, 1.0) < 0.25)
        c.typed.front() = Round(r.Uniform(fA + 0.1 * (f1 - fA), f1 - 0.1 * (f1 - fA)), 0.1);
    if (r.Uniform(0.0, 1.0) < 0.25)
        c.typed.back() = Round(r.Uniform(f2 + 0.1 * (fB - f2), fB - 0.1 * (fB - f2)), 0.1);
    std::sort(c.typed.begin(), c.typed.end());
    c.typed.erase(std::unique(c.typed.begin(), c.typed.end()), c.typed.end());
    return c;
}

// A random mask with one zero typed between a stop-band edge and the pass band (lower
// or upper, by turns) and one to two in the other stop band.
Case TransitionCase(Stream& r, int index)
{
    Case c;
    c.name = FormatText("transition%02d", index);
    c.bw = Round(r.Uniform(40.0, 250.0), 0.01);
    c.ripple = Round(r.Uniform(0.01, 0.5), 0.0001);
    static const int extremes[][2] = {{1, 1}, {2, 2}, {1, 3}, {3, 1}, {2, 4}, {4, 2}};
    const auto& e = extremes[static_cast<int>(r.Uniform(0.0, 6.0))];
    c.dc = e[0];
    c.inf = e[1];
    const double f1 = c.f0 - 0.5 * c.bw, f2 = c.f0 + 0.5 * c.bw;
    const double fA = Round(f1 - c.bw * r.Uniform(0.3, 1.2), 0.001);
    const double fB = Round(f2 + c.bw * r.Uniform(0.3, 1.2), 0.001);
    const double lossA = Round(r.Uniform(30.0, 60.0), 0.01), lossB = Round(r.Uniform(30.0, 60.0), 0.01);
    c.lower = {{Round(fA - 100.0, 0.001), lossA + 10.0}, {fA, lossA}};
    c.upper = {{fB, lossB}, {Round(fB + 150.0, 0.001), lossB + 10.0}};
    const bool lowSide = index % 2 == 0;
    const double inside = lowSide ? fA + (f1 - fA) * r.Uniform(0.02, 0.6) : fB - (fB - f2) * r.Uniform(0.02, 0.6);
    c.typed.push_back(Round(inside, 0.1));
    const double other = lowSide ? fB + c.bw * r.Uniform(0.1, 1.0) : fA - c.bw * r.Uniform(0.1, 1.0);
    c.typed.push_back(Round(other, 0.1));
    std::sort(c.typed.begin(), c.typed.end());
    return c;
}

std::vector<Case> NamedCases()
{
    std::vector<Case> cases;
    // Fixed zeros at a lower edge and inside the upper band.
    Case fixed;
    fixed.name = "fixed_edges";
    fixed.bw = 157.0;
    fixed.ripple = 0.294;
    fixed.lower = {{721.5, 44.9}, {821.5, 34.9}};
    fixed.upper = {{1152.0, 32.0}, {1302.0, 42.0}};
    fixed.typed = {821.5, 1188.0};
    cases.push_back(fixed);
    // Zeros typed in the transition bands of the first table mask.
    Case transition;
    transition.name = "transition";
    transition.lower = {{700.0, 60.0}, {850.0, 40.0}};
    transition.upper = {{1100.0, 40.0}, {1250.0, 60.0}};
    transition.typed = {900.0, 1170.0};
    cases.push_back(transition);
    // The first table mask from 4.3 % off its optimum (788.2151, 1137.3900), both ways.
    Case near = transition;
    near.name = "table1_off_out";
    near.typed = {788.2151 * 0.957, 1137.39 * 1.043};
    cases.push_back(near);
    near.name = "table1_off_in";
    near.typed = {788.2151 * 1.043, 1137.39 * 0.957};
    cases.push_back(near);
    // Three zeros a side, below 5 % under and above 3 % over their optimum.
    Case three;
    three.name = "three_each_off";
    three.f0 = 2000.0;
    three.lower = {{1900.0, 50.0}};
    three.upper = {{2100.0, 50.0}};
    for (const double z : {1823.614966770, 1881.724269240, 1898.268120883})
        three.typed.push_back(z * 0.95);
    for (const double z : {2101.792265159, 2119.056145199, 2181.816691434})
        three.typed.push_back(z * 1.03);
    cases.push_back(three);
    return cases;
}

void PrintPoints(const std::vector<Point>& list)
{
    std::printf(" %d", static_cast<int>(list.size()));
    for (const Point& m : list)
        std::printf(" %.10g %.10g", m.mhz, m.db);
}

std::string Margin(double v) { return std::isinf(v) ? std::string("inf") : FormatText("%.4f", v); }

} // namespace

// --compare RANDOM TRANSITION: the named placements, RANDOM masks of the seeded
// sample (its first 64 are the reference's) and TRANSITION masks with a zero typed
// between a stop-band edge and the pass band; one line a case:
//   name equalAt below above maskBelow maskAbove | last message
// maskBelow and maskAbove are measured apart from the placer (SideMaskMargin).
int Compare(int random, int transition)
{
    QueueUi ui;
    SetCurrentUi(&ui);
    std::vector<Case> cases = NamedCases();
    Stream r{Seed};
    for (int k = 0; k < random; ++k)
        cases.push_back(RandomCase(r, k));
    Stream t{Seed + 1};
    for (int k = 0; k < transition; ++k)
        cases.push_back(TransitionCase(t, k));
    const char* only = std::getenv("PLACER_TRACE"); // one case's presses on stderr
    for (const Case& c : cases) {
        const Outcome o = Measure(c, ui, only != nullptr && c.name == only);
        std::printf("%s %d %s %s %s %s | %s\n", c.name.c_str(), o.equalAt, Margin(o.below).c_str(),
                    Margin(o.above).c_str(), Margin(o.maskBelow).c_str(), Margin(o.maskAbove).c_str(), o.said.c_str());
    }
    SetCurrentUi(nullptr);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc > 3 && std::string(argv[1]) == "--compare")
        return Compare(std::atoi(argv[2]), std::atoi(argv[3]));
    // --trace: each press's margins and message on stderr.
    const bool trace = argc > 1 && std::string(argv[1]) == "--trace";
    QueueUi ui;
    SetCurrentUi(&ui);
    std::vector<Case> cases = NamedCases();
    Stream r{Seed};
    for (int k = 0; k < RandomCases; ++k)
        cases.push_back(RandomCase(r, k));
    std::printf("# name start f0 bw ripple dc inf nLow (f dB).. nHigh (f dB).. nTyped typed.. equalAt below above;"
                " MHz, dB; %d Optimize presses at most; see tools/bandpass_optimize_reference.cpp\n",
                Presses);
    for (const Case& c : cases) {
        const Outcome o = Measure(c, ui, trace);
        std::printf("%s %s %.10g %.10g %.10g %d %d", c.name.c_str(), c.start.c_str(), c.f0, c.bw, c.ripple, c.dc,
                    c.inf);
        PrintPoints(c.lower);
        PrintPoints(c.upper);
        std::printf(" %d", static_cast<int>(c.typed.size()));
        for (const double z : c.typed)
            std::printf(" %.10g", z);
        std::printf(" %d %s %s\n", o.equalAt, Margin(o.below).c_str(), Margin(o.above).c_str());
    }
    SetCurrentUi(nullptr);
    return 0;
}
