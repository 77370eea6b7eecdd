// Auto Solve and Optimize on a seeded sample of direct-synthesis masks, zeros at DC 0, 1
// and more, bands out to twice the centre: no text the placer shows holds a number that
// is not one, Auto Solve never asks for the fixed zeros again, and every margin the
// console prints is the mask's margin of its gap as this test measures it: the
// equal-ripple loss with the placed zeros,
//     z^2 = (f^2 - f2^2) / (f^2 - f1^2),  ln P = sum_k (m_k / 2) ln |(w_k + z) / (w_k - z)|,
//     loss = 10 log10(1 + eps^2 cosh^2 ln P)
// (w_k: f2/f1 at DC, 1 at infinity, each finite zero's own z with m_k = 2), searched
// densely over every gap (0 Hz included) against the staircase mask: a point below the
// pass band holds its loss down to the next point below, one above up to the next above.
// With no zero at DC or infinity the outer gaps reach to 0 Hz and to ten times the last
// mask point. The low-pass placer is the same function with f1 = 0 and f2 = 1.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "design/AnalysisBlock.h"
#include "design/TextFormat.h"
#include "platform/Ui.h"
#include "prototype/BandpassPlacer.h"
#include "prototype/PolePlacer.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/PlacerPress.h"
#include "support/PressTime.h"
#include "support/SeededDraw.h"
#include "support/SilentUi.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

// The console prints margins to 4 decimals; the search in the test is good to far less.
constexpr double PrintedMarginTolerance = 2e-4;
using testing::PressBoundSeconds;
using testing::PressProcessorSeconds;

struct Mask {
    std::vector<double> below, belowDb, above, aboveDb; // ascending frequency (Hz)
};

struct Design {
    double f0 = 0.0, bw = 0.0, rippleDb = 0.0;
    int dc = 0, inf = 0;
    Mask mask;
};

std::string Describe(const Design& d)
{
    std::string text = FormatText("f0 %.9g Hz, bw %.9g Hz, ripple %.6g dB, DC %d, inf %d, mask", d.f0, d.bw, d.rippleDb,
                                  d.dc, d.inf);
    for (size_t i = 0; i < d.mask.below.size(); ++i)
        text += FormatText(" %.9g/%.4g", d.mask.below[i], d.mask.belowDb[i]);
    text += " |";
    for (size_t i = 0; i < d.mask.above.size(); ++i)
        text += FormatText(" %.9g/%.4g", d.mask.above[i], d.mask.aboveDb[i]);
    return text;
}

// One to three points each side: below between 2 % and 95 % of f1, above out to
// `reach` times f2, each asking 10 to 80 dB.
Mask DrawMask(testing::SeededDraw& draw, double f1, double f2, double reach)
{
    Mask mask;
    const int below = draw.Whole(1, 3), above = draw.Whole(1, 3);
    for (int i = 0; i < below; ++i) {
        mask.below.push_back(f1 * draw.Uniform(0.02, 0.95));
        mask.belowDb.push_back(draw.Uniform(10.0, 80.0));
    }
    for (int i = 0; i < above; ++i) {
        mask.above.push_back(f2 * draw.LogUniform(1.05, reach));
        mask.aboveDb.push_back(draw.Uniform(10.0, 80.0));
    }
    std::sort(mask.below.begin(), mask.below.end());
    std::sort(mask.above.begin(), mask.above.end());
    return mask;
}

// Zeros at DC 0, 1 and 2 to 4 in turn; a fifth of the bands within 0.1 % of the
// dialog's limit (twice the centre).
std::vector<Design> Sample(unsigned seed, int count)
{
    testing::SeededDraw draw(seed);
    std::vector<Design> designs;
    for (int k = 0; k < count; ++k) {
        Design d;
        d.f0 = draw.LogUniform(1e5, 1e10);
        d.bw = d.f0 * (draw.Chance(0.2) ? draw.Uniform(1.998, 1.9999) : draw.LogUniform(0.01, 1.998));
        d.rippleDb = draw.LogUniform(1e-3, 3.0);
        d.dc = k % 3 == 2 ? draw.Whole(2, 4) : k % 3;
        d.inf = draw.Whole(d.dc == 0 ? 2 : 1, 4);
        if ((d.dc + d.inf) % 2 != 0)
            d.inf += 1;
        const double f1 = d.f0 - d.bw / 2.0, f2 = d.f0 + d.bw / 2.0;
        d.mask = DrawMask(draw, f1, f2, 5.0);
        designs.push_back(d);
    }
    return designs;
}

// ---- The test's own measure ----

struct Function {
    double f1 = 0.0, f2 = 0.0, eps2 = 0.0;
    int dc = 0, inf = 0;
    std::vector<double> zeros; // Hz

    double Z(double f) const { return std::sqrt((f * f - f2 * f2) / (f * f - f1 * f1)); }

    double LossDb(double f) const
    {
        const double z = Z(f);
        const auto term = [z](double w) { return std::log(std::fabs((w + z) / (w - z))); };
        double lnP = (dc > 0 ? 0.5 * dc * term(f2 / f1) : 0.0) + (inf > 0 ? 0.5 * inf * term(1.0) : 0.0);
        for (const double zero : zeros)
            lnP += term(Z(zero));
        const double x = std::fabs(lnP);
        if (!std::isfinite(x))
            return 1e300;
        if (x > 300.0) // cosh^2 x = e^(2x) / 4 to the last digit
            return 10.0 * std::log10(eps2 / 4.0) + 20.0 * x / std::log(10.0);
        const double c = std::cosh(x);
        return 10.0 * std::log10(1.0 + eps2 * c * c);
    }
};

// The staircase between mask points; the requirement on the open stretch around f.
double Required(const Mask& m, double f1, double f2, double f)
{
    if (f < f1) {
        for (size_t i = 0; i < m.below.size(); ++i)
            if (f <= m.below[i])
                return m.belowDb[i];
        return 0.0;
    }
    if (f > f2) {
        double r = 0.0;
        for (size_t i = 0; i < m.above.size(); ++i)
            if (f >= m.above[i])
                r = m.aboveDb[i];
        return r;
    }
    return 0.0;
}

// Least loss over [a, b]: a dense sweep, then golden sections around the least sample.
double LeastLoss(const Function& fn, double a, double b)
{
    constexpr int Points = 600;
    double least = std::min(fn.LossDb(a), fn.LossDb(b));
    int at = 0;
    double atLoss = 1e300;
    for (int i = 1; i < Points; ++i) {
        const double l = fn.LossDb(a + (b - a) * i / Points);
        if (l < atLoss) {
            atLoss = l;
            at = i;
        }
    }
    least = std::min(least, atLoss);
    double lo = a + (b - a) * (at - 1) / Points, hi = a + (b - a) * (at + 1) / Points;
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    for (int i = 0; i < 100 && hi > lo; ++i) {
        const double c = hi - g * (hi - lo), d = lo + g * (hi - lo);
        const double lc = fn.LossDb(c), ld = fn.LossDb(d);
        least = std::min({least, lc, ld});
        if (lc < ld)
            hi = d;
        else
            lo = c;
    }
    return least;
}

// Smallest loss less requirement over [a, b], cut at the mask points inside it.
double GapMargin(const Function& fn, const Mask& m, double a, double b)
{
    if (b <= a) // a zero past the stop-band edge: the gap is the edge itself
        return fn.LossDb(b) - std::max(Required(m, fn.f1, fn.f2, b * (1 - 1e-12)), Required(m, fn.f1, fn.f2, b * (1 + 1e-12)));
    std::vector<double> cuts{a, b};
    for (const auto* list : {&m.below, &m.above})
        for (const double f : *list)
            if (f > a && f < b)
                cuts.push_back(f);
    std::sort(cuts.begin(), cuts.end());
    double margin = 1e300;
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        const double mid = 0.5 * (cuts[i] + cuts[i + 1]);
        margin = std::min(margin, LeastLoss(fn, cuts[i], cuts[i + 1]) - Required(m, fn.f1, fn.f2, mid));
    }
    return margin;
}

// The gaps in the placer's numbering: from 0 Hz over the zeros below to the lower
// stop-band edge, then from the upper edge over the zeros above to ten times the last
// mask point.
std::vector<double> IndependentMargins(const Function& fn, const Mask& m)
{
    std::vector<double> lower, upper;
    for (const double z : fn.zeros)
        (z < fn.f1 ? lower : upper).push_back(z);
    const double fA = m.below.back(), fB = m.above.front(), far = 10.0 * m.above.back();
    std::vector<double> margins;
    std::vector<double> edges{0.0};
    edges.insert(edges.end(), lower.begin(), lower.end());
    edges.push_back(fA);
    for (size_t i = 0; i + 1 < edges.size(); ++i)
        margins.push_back(GapMargin(fn, m, edges[i], edges[i + 1]));
    edges = {fB};
    edges.insert(edges.end(), upper.begin(), upper.end());
    edges.push_back(far);
    for (size_t i = 0; i + 1 < edges.size(); ++i)
        margins.push_back(GapMargin(fn, m, edges[i], edges[i + 1]));
    return margins;
}

// The low-pass form is the band-pass one with f1 = 0 and f2 = 1 (z^2 = 1 - 1/w^2), its
// mask all above: the gaps run from the first mask step over the zeros to ten times
// the last step.
std::vector<double> LowpassMargins(const Function& fn, const Mask& m)
{
    std::vector<double> edges{m.above.front()};
    edges.insert(edges.end(), fn.zeros.begin(), fn.zeros.end());
    edges.push_back(10.0 * m.above.back());
    std::vector<double> margins;
    for (size_t i = 0; i + 1 < edges.size(); ++i)
        margins.push_back(GapMargin(fn, m, edges[i], edges[i + 1]));
    return margins;
}

// ---- What the user sees ----

// Every box's text, and the fixed zeros answered "none".
class RecordingUser : public testing::SilentUi {
public:
    int MessageBox(std::string_view caption, std::string_view text, MessageButtons) override
    {
        shown.emplace_back(std::string(caption) + ": " + std::string(text));
        return IdOk;
    }
    std::optional<std::string> InputBox(std::string_view caption, std::string_view prompt,
                                        std::string_view defaultText) override
    {
        shown.emplace_back(std::string(caption) + ": " + std::string(prompt) + " [" + std::string(defaultText) + "]");
        if (prompt.rfind("Enter any fixed Zeros", 0) != 0)
            return std::string();
        if (caption.size() > 3 && caption.substr(caption.size() - 3) == " 1:")
            ++fixedZeroBoxes; // the entry starts again

        if (fixedZeros.empty())
            return std::string();
        std::string zero = fixedZeros.front();
        fixedZeros.erase(fixedZeros.begin());
        return zero;
    }

    std::vector<std::string> shown;
    std::vector<std::string> fixedZeros; // typed in the display unit, in turn
    int fixedZeroBoxes = 0;
};

// A number printf wrote for a value that is none: nan, inf, -nan (not "Inf.=").
bool HoldsNonNumber(const std::string& text)
{
    static const std::regex nonNumber("(^|[^a-z])[-+]?(nan|inf)(?![a-z.])", std::regex::icase);
    return std::regex_search(text, nonNumber);
}

// "zero k at F would have to move beyond G": a zero that has yet to get there.
bool NamesAZeroTruly(const std::string& text)
{
    static const std::regex beyond("zero [0-9]+ at ([0-9.e+-]+) [A-Za-z]+ would have to move beyond ([0-9.e+-]+)");
    std::smatch m;
    if (!std::regex_search(text, m, beyond))
        return true;
    return std::stod(m[1].str()) < std::stod(m[2].str());
}

std::string ZeroList(const std::vector<double>& zeros)
{
    std::string text = " at";
    for (const double z : zeros)
        text += FormatText(" %.17g", z);
    return text + " Hz";
}

// The margins of the last report, by gap number.
std::vector<double> PrintedMargins(const std::vector<std::string>& console)
{
    std::vector<double> margins;
    for (const std::string& line : console) {
        int gap = 0;
        const size_t at = line.find("Margin=");
        if (std::sscanf(line.c_str(), "Fmin[%d]", &gap) != 1 || at == std::string::npos)
            continue;
        if (gap == 1)
            margins.clear();
        margins.push_back(std::strtod(line.c_str() + at + 7, nullptr));
    }
    return margins;
}

class AutoSolveMarginTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::SetDisplayUnits({"MHz"});
        SpecBlock->SystemImpedance = 50.0;
        SpecBlock->TerminationRatio = 1.0;
        SetCurrentUi(&user);
    }
    void TearDown() override
    {
        SetCurrentUi(&ui);
        DesignStateTest::TearDown();
    }

    // Loads the design; Auto Solve, Optimize, again (`rounds` times), as a user would;
    // after every press the texts shown and the printed margins are judged. Returns the
    // gaps judged.
    int Run(const Design& d, int rounds = 4)
    {
        SPECDAT& s = *SpecBlock;
        s.CenterFrequency = d.f0;
        s.Bandwidth = d.bw;
        s.RippleDb = d.rippleDb;
        PLACEDAT& p = *PlaceBlock;
        p = PLACEDAT{};
        p.ZerosAtDc = d.dc;
        p.ZerosAtInfinity = d.inf;
        p.MaskPointsBelow = static_cast<int>(d.mask.below.size());
        p.MaskPointsAbove = static_cast<int>(d.mask.above.size());
        int i = 1;
        for (size_t k = 0; k < d.mask.below.size(); ++k, ++i) {
            p.MaskFrequency[i] = d.mask.below[k];
            p.MaskLossDb[i] = d.mask.belowDb[k];
        }
        for (size_t k = 0; k < d.mask.above.size(); ++k, ++i) {
            p.MaskFrequency[i] = d.mask.above[k];
            p.MaskLossDb[i] = d.mask.aboveDb[k];
        }
        user.shown.clear();
        user.fixedZeroBoxes = 0;
        BandpassPlacerRun run(s, p, *CircuitBlock);
        run.Run(PlacerLoad);
        int judged = 0;
        char last = 0;
        lastConsole.clear();
        lastMeasured.clear();
        const auto press = [&](char command) {
            const double seconds = PressProcessorSeconds([&] { testing::PressPlacerCommand(run, command, last); });
            longestPress = std::max(longestPress, seconds);
            EXPECT_LT(seconds, PressBoundSeconds) << "command " << command;
            judged += Judge(run, d, command);
            lastConsole = run.Console();
        };
        judged += Judge(run, d, PlacerLoad);
        lastConsole = run.Console();
        for (int round = 0; round < rounds && run.Waiting() == BandpassPlacerWait::Command; ++round) {
            press(PlacerAutoSolve);
            if (run.Waiting() == BandpassPlacerWait::Command)
                press(PlacerOptimize);
        }
        EXPECT_LE(user.fixedZeroBoxes, 1) << "Auto Solve asked for the fixed zeros again";
        // For comparing two builds' placements: the true worst margin where each ends.
        if (const char* path = std::getenv("CORVANE_PLACER_ENDS"); path != nullptr)
            if (FILE* out = std::fopen(path, "a")) {
                std::fprintf(out, "%.6f %d %d\n",
                             lastMeasured.empty() ? 0.0 : *std::min_element(lastMeasured.begin(), lastMeasured.end()),
                             run.Settled(), PlaceBlock->FiniteZeroCount);
                std::fclose(out);
            }
        return judged;
    }

    int Judge(BandpassPlacerRun& run, const Design& d, char command)
    {
        SCOPED_TRACE(FormatText("after command '%c'", command == '\n' ? 'X' : command));
        for (const std::string& line : run.Console())
            EXPECT_FALSE(HoldsNonNumber(line)) << "console: " << line;
        for (const std::string& text : user.shown) {
            EXPECT_FALSE(HoldsNonNumber(text)) << "box: " << text;
            EXPECT_TRUE(NamesAZeroTruly(text)) << "box: " << text;
        }
        if (run.Waiting() != BandpassPlacerWait::Command)
            return 0;
        const PLACEDAT& p = *PlaceBlock;
        Function fn;
        fn.f1 = p.PassbandLow;
        fn.f2 = p.PassbandHigh;
        fn.eps2 = std::pow(10.0, SpecBlock->RippleDb / 10.0) - 1.0;
        fn.dc = p.ZerosAtDc;
        fn.inf = p.ZerosAtInfinity;
        fn.zeros.assign(p.FiniteZeros + 1, p.FiniteZeros + 1 + p.FiniteZeroCount);
        std::sort(fn.zeros.begin(), fn.zeros.end());
        const std::vector<double> printed = PrintedMargins(run.Console());
        const std::vector<double> measured = IndependentMargins(fn, d.mask);
        if (printed.size() != measured.size()) {
            ADD_FAILURE() << printed.size() << " margins printed for " << measured.size() << " gaps";
            return 0;
        }
        for (size_t g = 0; g < printed.size(); ++g)
            EXPECT_NEAR(printed[g], measured[g], PrintedMarginTolerance)
                << "gap " << g + 1 << " of " << printed.size() << ", zeros " << fn.zeros.size() << ZeroList(fn.zeros);
        for (size_t g = 0; g < printed.size(); ++g)
            worstOff = std::max(worstOff, std::fabs(printed[g] - measured[g]));
        lastMeasured = measured;
        return static_cast<int>(printed.size());
    }

    RecordingUser user;
    double worstOff = 0.0;
    double longestPress = 0.0;
    std::vector<std::string> lastConsole;
    std::vector<double> lastMeasured;
};

TEST_F(AutoSolveMarginTest, PrintedMarginsAreTheMasksAndNoTextHoldsANonNumber)
{
    int judged = 0;
    for (const Design& d : Sample(66u, 45)) {
        SCOPED_TRACE(Describe(d));
        judged += Run(d);
    }
    std::printf("gaps judged %d, off by up to %.4g dB, longest press %.3g s\n", judged, worstOff, longestPress);
    EXPECT_GT(judged, 500);
}

// No zero at DC nor at infinity: past the outermost zeros the loss falls towards 0 Hz
// and towards infinity, so the outer gaps' least loss lies at the ends of their ranges
// (0 Hz, ten times the last mask point) unless the zeros on the other side turn it
// back. Masks reach out to 20 times the upper band edge.
std::vector<Design> BareEndSample(unsigned seed, int count)
{
    testing::SeededDraw draw(seed);
    std::vector<Design> designs;
    for (int k = 0; k < count; ++k) {
        Design d;
        d.f0 = draw.LogUniform(1e5, 1e10);
        d.bw = d.f0 * (draw.Chance(0.2) ? draw.LogUniform(1e-4, 0.01) : draw.LogUniform(0.01, 1.998));
        d.rippleDb = draw.LogUniform(1e-3, 3.0);
        const double f1 = d.f0 - d.bw / 2.0, f2 = d.f0 + d.bw / 2.0;
        d.mask = DrawMask(draw, f1, f2, 20.0);
        designs.push_back(d);
    }
    return designs;
}

TEST_F(AutoSolveMarginTest, WithoutZerosAtTheEndsEveryGapReportsItsLeastMarginWithinItsRange)
{
    int judged = 0;
    for (const Design& d : BareEndSample(72u, 300)) {
        SCOPED_TRACE(Describe(d));
        judged += Run(d, 2);
    }
    std::printf("gaps judged %d, off by up to %.4g dB, longest press %.3g s\n", judged, worstOff, longestPress);
    EXPECT_GT(judged, 3000);
}

// The narrow band of a user's design, no zero at DC or infinity: Auto Solve places
// zeros above the band, and past the last of them the loss falls all the way out. The
// last gap's least margin is the one at ten times the last mask point, 2 MHz (the
// search alone stops on its clamp at 0.4295 MHz, where the loss is 0.125 dB higher).
TEST_F(AutoSolveMarginTest, TheLastGapOfANarrowBandReportsTheLossAtTheEndOfItsRange)
{
    SpecBlock->SystemImpedance = 7430.0;
    Design d;
    d.f0 = 0.124098e6;
    d.bw = 0.000681623e6;
    d.rippleDb = 1.1317;
    d.mask.below = {0.06e6, 0.1e6, 0.12e6};
    d.mask.belowDb = {45.0, 40.0, 30.0};
    d.mask.above = {0.128e6, 0.14e6, 0.2e6};
    d.mask.aboveDb = {30.0, 40.0, 51.4856};
    ASSERT_GT(Run(d, 1), 0);
    const std::string last = lastConsole.back();
    double f = 0.0, loss = 0.0, margin = 0.0;
    int gap = 0;
    ASSERT_EQ(std::sscanf(last.c_str(), "Fmin[%d]=%lf (MHz) Amin=%lf Margin=%lf", &gap, &f, &loss, &margin), 4) << last;
    EXPECT_EQ(f, 2.0) << last;
}

// A zero the user fixes beyond ten times the last mask point: what the placer says of
// it names where it stands.
TEST_F(AutoSolveMarginTest, AZeroBeyondTheMaskIsNamedWhereItStands)
{
    Design d;
    d.f0 = 1e6;
    d.bw = 0.1e6;
    d.rippleDb = 0.1;
    d.mask.below = {0.8e6};
    d.mask.belowDb = {40.0};
    d.mask.above = {1.2e6, 1.5e6};
    d.mask.aboveDb = {40.0, 50.0};
    user.fixedZeros = {"40"};
    Run(d, 2);
    const auto named = std::count_if(user.shown.begin(), user.shown.end(),
                                     [](const std::string& text) { return text.find("zero ") != std::string::npos; });
    EXPECT_GT(named, 0) << "the zero beyond the mask should be named";
}

// ---- The low-pass placer ----

// The placer window as the user leaves it: the texts typed, the console shown.
class LowpassConsole final : public PlacerConsole {
public:
    void ShowLines(const std::vector<std::string>& shown) override { lines = shown; }
    void ClearLines() override { lines.clear(); }
    void ReadInputs() override
    {
        ParsePlacerInputs(inputs, *PlaceBlock, *SpecBlock, *DimBlock);
        inputs = ShowPlacerInputs(*PlaceBlock, *SpecBlock, *DimBlock);
    }
    void SetOrderCaption(const std::string&) override {}
    void CheckCommand(int) override {}
    void SetLoadCaption(const std::string&) override {}

    PlacerInputText inputs;
    std::vector<std::string> lines;
};

struct LowpassDesign {
    double rippleDb = 0.0;
    std::vector<double> typedZeros; // normalised to the pass-band edge
    Mask mask;                      // above only
};

std::string Describe(const LowpassDesign& d)
{
    std::string text = FormatText("ripple %.6g dB, inf 0, zeros", d.rippleDb);
    for (const double z : d.typedZeros)
        text += FormatText(" %.9g", z);
    text += ", mask";
    for (size_t i = 0; i < d.mask.above.size(); ++i)
        text += FormatText(" %.9g/%.4g", d.mask.above[i], d.mask.aboveDb[i]);
    return text;
}

// Steps from 1.05 to 10 (the window's range), one to four typed zeros above the first.
std::vector<LowpassDesign> LowpassSample(unsigned seed, int count)
{
    testing::SeededDraw draw(seed);
    std::vector<LowpassDesign> designs;
    for (int k = 0; k < count; ++k) {
        LowpassDesign d;
        d.rippleDb = draw.LogUniform(1e-3, 3.0);
        const int steps = draw.Whole(1, 4);
        for (int i = 0; i < steps; ++i) {
            d.mask.above.push_back(draw.LogUniform(1.05, 10.0));
            d.mask.aboveDb.push_back(draw.Uniform(10.0, 80.0));
        }
        std::sort(d.mask.above.begin(), d.mask.above.end());
        const int zeros = draw.Whole(1, 4);
        for (int i = 0; i < zeros; ++i)
            d.typedZeros.push_back(d.mask.above.front() * draw.LogUniform(1.01, 30.0));
        std::sort(d.typedZeros.begin(), d.typedZeros.end());
        designs.push_back(d);
    }
    return designs;
}

class LowpassMarginTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::SetDisplayUnits({"MHz"});
        SPECDAT& s = *SpecBlock;
        s.FilterClass = 'L';
        s.CenterFrequency = 1e6; // the typed frequencies are the normalised ones
        s.Bandwidth = 1e6;
        s.BandwidthLevelDb = 3.0;
        s.TerminationRatio = 1.0;
        s.NormEdge3dB = 1.0;
        s.NormRippleEdge = 1.0;
    }

    // Typed zeros with none at infinity are refused at the sequence; the user then
    // turns to the automatic mode, types the mask and runs: the placer solves from the
    // typed zeros. Auto Solve and Optimize follow; every report is judged.
    int Run(const LowpassDesign& d)
    {
        *PlaceBlock = PLACEDAT{};
        LastPlacerKey = PlacerNoKey;
        PlacerSolving = 0;
        SuspectZero = 0;
        SpecBlock->RippleDb = d.rippleDb;
        LowpassConsole console;
        PolePlacerRun run(console, *SpecBlock, *PlaceBlock, *DimBlock);
        PLACEDAT& p = *PlaceBlock;
        p.Mode = 1;
        console.inputs.mode = 1;
        console.inputs.count = std::to_string(d.typedZeros.size());
        console.inputs.infinite = "0";
        console.inputs.ripple = FormatText("%.9g", d.rippleDb);
        for (size_t i = 0; i < d.typedZeros.size(); ++i)
            console.inputs.lines.push_back(FormatText("%zu) %.12g", i + 1, d.typedZeros[i]));
        run.Start();
        console.inputs.mode = 0;
        console.inputs.count = std::to_string(d.mask.above.size());
        console.inputs.lines.clear();
        for (size_t i = 0; i < d.mask.above.size(); ++i)
            console.inputs.lines.push_back(
                FormatText("%zu) %.12g, %.12g", i + 1, d.mask.above[i], d.mask.aboveDb[i]));
        int judged = 0;
        const auto press = [&](int key) {
            const double seconds = PressProcessorSeconds([&] { run.Feed(TakePlacerKey(key)); });
            longestPress = std::max(longestPress, seconds);
            EXPECT_LT(seconds, PressBoundSeconds) << "key " << key;
        };
        press(PlacerKeyAutoSolve);
        judged += Judge(console, d);
        for (const int key : {PlacerKeyAutoSolve, PlacerKeyOptimize, PlacerKeyOptimize}) {
            if (run.Waiting() != PlacerWait::Command)
                break;
            LastPlacerKey = PlacerNoKey;
            press(key);
            judged += Judge(console, d);
        }
        return judged;
    }

    int Judge(const LowpassConsole& console, const LowpassDesign& d)
    {
        const PLACEDAT& p = *PlaceBlock;
        std::vector<double> printed;
        for (const std::string& line : console.lines) {
            int gap = 0;
            double f = 0.0, loss = 0.0, margin = 0.0;
            if (std::sscanf(line.c_str(), "Fmin[%d]=%lf Amin=%lf Margin=%lf", &gap, &f, &loss, &margin) != 4)
                continue;
            if (gap == 1)
                printed.clear();
            printed.push_back(margin);
        }
        if (printed.empty())
            return 0;
        Function fn;
        fn.f1 = 0.0;
        fn.f2 = 1.0;
        fn.eps2 = std::pow(10.0, SpecBlock->RippleDb / 10.0) - 1.0;
        fn.inf = p.ZerosAtInfinity;
        fn.zeros.assign(p.FiniteZeros + 1, p.FiniteZeros + 1 + p.FiniteZeroCount);
        std::sort(fn.zeros.begin(), fn.zeros.end());
        Mask mask = d.mask;
        const std::vector<double> measured = LowpassMargins(fn, mask);
        if (printed.size() != measured.size()) {
            ADD_FAILURE() << printed.size() << " margins printed for " << measured.size() << " gaps";
            return 0;
        }
        for (size_t g = 0; g < printed.size(); ++g) {
            EXPECT_NEAR(printed[g], measured[g], PrintedMarginTolerance)
                << "gap " << g + 1 << " of " << printed.size() << ", inf " << fn.inf << ZeroList(fn.zeros);
            worstOff = std::max(worstOff, std::fabs(printed[g] - measured[g]));
        }
        return static_cast<int>(printed.size());
    }

    double worstOff = 0.0;
    double longestPress = 0.0;
};

TEST_F(LowpassMarginTest, WithoutZerosAtInfinityEveryGapReportsItsLeastMarginWithinItsRange)
{
    int judged = 0;
    for (const LowpassDesign& d : LowpassSample(73u, 300)) {
        SCOPED_TRACE(Describe(d));
        judged += Run(d);
    }
    std::printf("gaps judged %d, off by up to %.4g dB, longest press %.3g s\n", judged, worstOff, longestPress);
    EXPECT_GT(judged, 2000);
}

} // namespace
} // namespace corvane
