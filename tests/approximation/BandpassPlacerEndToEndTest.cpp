// The direct-synthesis band-pass end to end: a two-sided mask at 1 GHz, Auto Solve
// until every stop-band minimum clears the mask, Continue, automatic extraction
// order and codes; then the ladder in CIRCUIT swept through the program's solver.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "design/TextFormat.h"
#include "prototype/BandpassPlacer.h"
#include "design/AnalysisBlock.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/PlacerPress.h"
#include "support/SweptBand.h"

namespace corvane {
namespace {

using testing::DataFile;
using testing::DesignStateTest;
using testing::SweptLossDb;

// The swept pass band may exceed the ripple only by the solver's round-off on a
// lossless ladder; the mask by the 0.01 dB to which the placement equalises.
constexpr double RippleTolerance = 1e-3;
constexpr double MaskTolerance = 0.02;

struct MaskPoint {
    double mhz;
    double db;
};

class BandpassPlacerEndToEndTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::SetDisplayUnits({"MHz", "pF", "nH"});
        DimBlock->ImpedanceFactor = 1.0;
        SPECDAT& s = *SpecBlock;
        s.CenterFrequency = 1e9;
        s.Bandwidth = 100e6;
        s.RippleDb = 0.1;
        s.TerminationRatio = 1.0;
        s.SystemImpedance = 50.0;
        testing::SetTwoPort(*CircuitBlock);
        testing::SetLosslessElements();
    }

    void SetMask(const std::vector<MaskPoint>& below, const std::vector<MaskPoint>& above)
    {
        PLACEDAT& p = *PlaceBlock;
        p.MaskPointsBelow = static_cast<int>(below.size());
        p.MaskPointsAbove = static_cast<int>(above.size());
        int i = 1;
        for (const auto& list : {below, above})
            for (const MaskPoint& m : list) {
                p.MaskFrequency[i] = m.mhz * 1e6;
                p.MaskLossDb[i++] = m.db;
            }
    }
};

TEST_F(BandpassPlacerEndToEndTest, AutoSolvedLadderMeetsRippleAndMask)
{
    const std::vector<MaskPoint> below = {{800, 50}, {900, 30}};
    const std::vector<MaskPoint> above = {{1100, 30}, {1250, 50}};
    SetMask(below, above);
    PlaceBlock->ZerosAtDc = 2;
    PlaceBlock->ZerosAtInfinity = 2;
    BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock);
    ui.TypeNext(""); // no fixed finite zeros
    run.Run(PlacerLoad);
    ASSERT_EQ(run.Waiting(), BandpassPlacerWait::Command);
    // Auto Solve, then equalise, as a user would until every minimum clears the mask.
    char last = 0;
    auto press = [&](char command) { testing::PressPlacerCommand(run, command, last); };
    for (int round = 0; round < 12 && run.Approx().MinimaMargin[0] < 0.0; ++round) {
        press(PlacerAutoSolve);
        ASSERT_EQ(run.Waiting(), BandpassPlacerWait::Command) << round;
        press(PlacerOptimize);
        ASSERT_EQ(run.Waiting(), BandpassPlacerWait::Command) << round;
    }
    ASSERT_GE(run.Approx().MinimaMargin[0], 0.0);
    ui.TypeNext(""); // automatic zero order
    press(PlacerContinue);
    ASSERT_EQ(run.Waiting(), BandpassPlacerWait::Codes);
    run.ChooseCodes(1);
    ASSERT_EQ(run.Waiting(), BandpassPlacerWait::Finished) << ui.LastMessage();
    EXPECT_FALSE(ui.Showed(NegativeValuesMessage));

    const PLACEDAT& p = *PlaceBlock;
    EXPECT_GT(p.FiniteZeroCount, 0); // the placement did add notches
    EXPECT_GT(CircuitBlock->BranchCount, 2 * p.FiniteZeroCount);
    for (int k = 0; k <= 200; ++k) {
        const double f = p.PassbandLow + (p.PassbandHigh - p.PassbandLow) * k / 200.0;
        EXPECT_LE(SweptLossDb(f), SpecBlock->RippleDb + RippleTolerance) << f;
    }
    for (const auto& list : {below, above})
        for (const MaskPoint& m : list)
            EXPECT_GE(SweptLossDb(m.mhz * 1e6), m.db - MaskTolerance) << m.mhz;
}

// Typed codes for a pair of finite zeros, one each side: every code list the check
// passes either builds a ladder that keeps the designed ripple, has its notches at
// the finite zeros and the far-end resistance of the function, or is refused with a
// message; it is never a wrong ladder. One zero at DC and one at infinity share each
// of them between two elements. Which orders the network can realise, and with what
// far-end resistance, comes from tests/data/ladder_code_orders.txt: each order
// extracted in s apart from the program (ladder_code_orders.py, mpmath).

struct RealisedOrder {
    bool realisable = false;
    double loadRatio = 0.0; // far end over near end
};

std::map<std::string, RealisedOrder> ReadRealisedOrders()
{
    std::map<std::string, RealisedOrder> orders;
    std::ifstream in(DataFile("ladder_code_orders.txt"));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string dc, inf, sequence, codes;
        RealisedOrder order;
        int realisable = 0;
        words >> dc >> inf >> sequence >> codes >> realisable >> order.loadRatio;
        order.realisable = realisable == 1;
        orders[dc + inf + sequence + codes] = order;
    }
    return orders;
}

// The extraction works in doubles on polynomials whose roots crowd the 2 % band; the
// element values and the resistance keep about 1e-11 of their reference value.
constexpr double LoadRatioTolerance = 1e-6;

TEST_F(BandpassPlacerEndToEndTest, TypedCodesKeepTheRippleOrAreRefused)
{
    struct Case {
        int dc, inf;
        const char* sequence; // order of the zeros 983 (1) and 1013 MHz (2)
        const char* signs;
    };
    const Case cases[] = {
        {1, 1, "1 2", "-+"},
        {1, 1, "2 1", "+-"},
        {2, 2, "1 2", "-+"},
    };
    const std::map<std::string, RealisedOrder> reference = ReadRealisedOrders();
    ASSERT_EQ(reference.size(), 184u);
    SpecBlock->Bandwidth = 20e6;
    SetMask({{975, 30}}, {{1025, 30}});
    int built = 0, realisable = 0;
    for (const Case& c : cases) {
        const int length = 2 + c.dc + c.inf;
        int combinations = 1;
        for (int i = 0; i < length; ++i)
            combinations *= 8;
        for (int code = 0; code < combinations; ++code) {
            std::string codes, digits;
            for (int rest = code, i = 0; i < length; ++i, rest /= 8) {
                codes += FormatText("%d ", rest % 8 + 1);
                digits += static_cast<char>('1' + rest % 8);
            }
            int error = 0;
            if (CheckZeroOrder(c.dc, c.inf, 1, 1, 1, error, c.signs, codes) != 0)
                continue;
            SCOPED_TRACE(codes);
            ui.ClearMessages();
            BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock);
            run.SetMode(1);
            BandpassPlacerInputs& in = run.Inputs();
            in.edit1 = "2";
            in.edit2 = FormatText("%d,%d", c.dc, c.inf);
            in.memo = "1) 983\n2) 1013\n";
            ui.TypeNext(std::string(c.sequence));
            run.Run(PlacerLoad);
            ASSERT_EQ(run.Waiting(), BandpassPlacerWait::Codes) << ui.LastMessage();
            CircuitBlock->BranchCount = 0;
            ui.TypeNext(codes);
            run.ChooseCodes(2);
            std::string key = FormatText("%d%d", c.dc, c.inf) + c.sequence + digits;
            key.erase(std::remove(key.begin(), key.end(), ' '), key.end());
            const auto row = reference.find(key);
            const bool shared = !SharedZeroOrderFault(codes).empty();
            ASSERT_EQ(row == reference.end(), shared); // the reference lists every other order
            const RealisedOrder order = shared ? RealisedOrder{} : row->second;
            realisable += order.realisable ? 1 : 0;
            if (run.Waiting() != BandpassPlacerWait::Finished) {
                EXPECT_FALSE(order.realisable) << ui.LastMessage();
                const std::string said = ui.LastMessage(); // the rule, or the loss it would have
                EXPECT_NE(said.find(shared ? "shares its zero at" : "cannot realise this set of zeros"),
                          std::string::npos)
                    << said;
                EXPECT_EQ(CircuitBlock->BranchCount, 0);
                continue;
            }
            ++built;
            EXPECT_TRUE(order.realisable);
            EXPECT_FALSE(ui.Showed(NegativeValuesMessage));
            const PLACEDAT& p = *PlaceBlock;
            double worst = 0.0;
            for (int k = 0; k <= 200; ++k)
                worst = std::max(worst, SweptLossDb(p.PassbandLow + (p.PassbandHigh - p.PassbandLow) * k / 200.0));
            EXPECT_LE(worst, SpecBlock->RippleDb + RippleTolerance);
            for (const double mhz : {983.0, 1013.0})
                EXPECT_GE(SweptLossDb(mhz * 1e6), 80.0) << mhz; // a notch, not a slope
            EXPECT_NEAR(CircuitBlock->Termination[1].real() / SpecBlock->SystemImpedance, order.loadRatio,
                        LoadRatioTolerance * order.loadRatio);
        }
    }
    EXPECT_EQ(realisable, 92);
    EXPECT_EQ(built, realisable);
}

// The placer reaches the placement it is built for: from typed zeros within about
// 5 % of the answer (or from Auto Solve), Optimize equalises the stop-band margins,
// one margin below the pass band and one above, and the ladder it writes has them.
// Reference: tests/data/bandpass_equal_margins.txt, a root-find of the same
// equal-margin conditions on the equiripple function of the zeros, written apart
// from the program (bandpass_equal_margins.py, scipy).

// The placer equalises to its report's 0.01 dB; the reference is exact to 1e-9 dB.
constexpr double MarginTolerance = 0.01;
// The ladder realises the placer's function to 5e-6 dB; the rest is the sweep's
// round-off at 60 to 100 dB below the pass band.
constexpr double LossTolerance = 0.05;
// Losses above this are round-off of the lossless solver near a zero, not the function.
constexpr double ComparableLossDb = 120.0;

struct OptimumCase {
    std::string name;
    double f0 = 0.0, bw = 0.0, ripple = 0.0;
    int dc = 0, inf = 0;
    std::vector<MaskPoint> lower, upper;
    std::vector<double> typed, placed; // MHz
    double below = 0.0, above = 0.0;   // the margins of the reference placement
};

// A counted list of values from a fixture line: the count, then each value.
template <typename T, typename Read>
void ReadCounted(std::istream& words, std::vector<T>& list, Read read)
{
    int count = 0;
    words >> count;
    list.resize(static_cast<size_t>(std::max(count, 0)));
    for (T& item : list)
        read(item);
}

void ReadMask(std::istream& words, OptimumCase& c)
{
    for (auto* list : {&c.lower, &c.upper})
        ReadCounted(words, *list, [&words](MaskPoint& m) { words >> m.mhz >> m.db; });
}

std::vector<OptimumCase> ReadCases()
{
    std::vector<OptimumCase> cases;
    std::ifstream in(DataFile("bandpass_equal_margins.txt"));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        OptimumCase c;
        words >> c.name >> c.f0 >> c.bw >> c.ripple >> c.dc >> c.inf;
        ReadMask(words, c);
        int n = 0;
        words >> n;
        c.typed.resize(static_cast<size_t>(n));
        c.placed.resize(static_cast<size_t>(n));
        for (double& z : c.typed)
            words >> z;
        for (double& z : c.placed)
            words >> z;
        std::string below;
        words >> below >> c.above;
        c.below = below == "inf" ? std::numeric_limits<double>::infinity() : std::stod(below);
        cases.push_back(c);
    }
    return cases;
}

// The staircase the mask sets: each point's loss holds from it outwards.
double Requirement(const OptimumCase& c, double mhz)
{
    if (mhz < c.f0) {
        for (const MaskPoint& m : c.lower)
            if (m.mhz >= mhz)
                return m.db;
        return c.lower.empty() ? c.upper.front().db : c.lower.back().db;
    }
    double db = c.upper.front().db;
    for (const MaskPoint& m : c.upper)
        if (m.mhz <= mhz)
            db = m.db;
    return db;
}

// Smallest of f over [a, b] for a function with one minimum there (golden section).
template <typename F>
double GoldenMinimum(F f, double a, double b)
{
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    double c = b - g * (b - a), d = a + g * (b - a);
    double fc = f(c), fd = f(d);
    for (int i = 0; i < 200 && b - a > 1e-9 * b; ++i) {
        if (fc < fd) {
            b = d, d = c, fd = fc, c = b - g * (b - a), fc = f(c);
        } else {
            a = c, c = d, fc = fd, d = a + g * (b - a), fd = f(d);
        }
    }
    return std::min({fc, fd, f(a), f(b)});
}

// The swept ladder's margins per side, gap by gap, from the zeros (MHz) it was built for.
struct SideMargins {
    std::vector<double> below, above;
};

SideMargins LadderMargins(const OptimumCase& c, const std::vector<double>& zeros)
{
    auto margin = [&](double mhz) { return SweptLossDb(mhz * 1e6) - Requirement(c, mhz); };
    auto gap = [&](double lo, double hi, bool search, double edge) {
        double m = search ? GoldenMinimum(margin, lo, hi) : margin(edge);
        for (const auto& list : {c.lower, c.upper})
            for (const MaskPoint& p : list)
                if (p.mhz >= lo && p.mhz <= hi)
                    m = std::min(m, SweptLossDb(p.mhz * 1e6) - p.db);
        return m;
    };
    const double fA = c.lower.empty() ? 0.0 : c.lower.back().mhz;
    const double fB = c.upper.front().mhz;
    const double far = 10.0 * c.upper.back().mhz;
    std::vector<double> low, high;
    for (const double z : zeros)
        (z < c.f0 ? low : high).push_back(z);
    SideMargins s;
    if (!low.empty()) {
        s.below.push_back(gap(1e-6 * c.f0, low.front(), true, 0.0));
        for (size_t i = 1; i < low.size(); ++i)
            s.below.push_back(gap(low[i - 1], low[i], true, 0.0));
        s.below.push_back(gap(low.back(), fA, false, fA));
    } else if (fA > 0.0) {
        s.below.push_back(gap(0.0, fA, false, fA));
    }
    s.above.push_back(gap(fB, high.empty() ? far : high.front(), false, fB));
    for (size_t i = 1; i < high.size(); ++i)
        s.above.push_back(gap(high[i - 1], high[i], true, 0.0));
    if (!high.empty())
        s.above.push_back(gap(high.back(), far, true, 0.0));
    return s;
}

class BandpassPlacerOptimumTest : public BandpassPlacerEndToEndTest {
protected:
    void Specify(const OptimumCase& c)
    {
        SPECDAT& s = *SpecBlock;
        s.CenterFrequency = c.f0 * 1e6;
        s.Bandwidth = c.bw * 1e6;
        s.RippleDb = c.ripple; // equal 50 ohm terminations as set up
        SetMask(c.lower, c.upper);
        PLACEDAT& p = *PlaceBlock;
        p.ZerosAtDc = c.dc;
        p.ZerosAtInfinity = c.inf;
    }

    // The placer's margins split by side; gaps at a zero at DC (no lower mask) left out.
    SideMargins PlacerMargins() const
    {
        const PLACEDAT& p = *PlaceBlock;
        const ApproxState& s = run->Approx();
        SideMargins m;
        for (int g = 1; g <= p.FiniteZeroCount + 2; ++g) {
            if (s.MinimaLoss[g] >= ApproxZeroLoss)
                continue;
            (s.MinimaFreq[g] < p.PassbandLow ? m.below : m.above).push_back(s.MinimaMargin[g]);
        }
        return m;
    }

    void Press(char command) { testing::PressPlacerCommand(*run, command, last_); }

    std::unique_ptr<BandpassPlacerRun> run;

private:
    char last_ = 0;
};

double Spread(const std::vector<double>& v)
{
    if (v.empty())
        return 0.0;
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return *hi - *lo;
}

TEST_F(BandpassPlacerOptimumTest, OptimizeReachesOneMarginPerSideAndTheLadderHasIt)
{
    const std::vector<OptimumCase> cases = ReadCases();
    ASSERT_GE(cases.size(), 8u);
    for (const OptimumCase& c : cases) {
        SCOPED_TRACE(c.name);
        Specify(c);
        run = std::make_unique<BandpassPlacerRun>(*SpecBlock, *PlaceBlock, *CircuitBlock);
        for (const double z : c.typed)
            ui.TypeNext(FormatText("%g", z));
        ui.TypeNext("");
        run->Run(PlacerLoad);
        ASSERT_EQ(run->Waiting(), BandpassPlacerWait::Command) << ui.LastMessage();

        int presses = 0;
        for (; presses < 10; ++presses) {
            Press(PlacerOptimize);
            ASSERT_EQ(run->Waiting(), BandpassPlacerWait::Command);
            const SideMargins m = PlacerMargins();
            if (Spread(m.below) < 1e-3 && Spread(m.above) < 1e-3)
                break;
        }
        EXPECT_LE(presses, 2); // from within 5 %, Newton settles in one series
        const PLACEDAT& p = *PlaceBlock;
        const SideMargins placed = PlacerMargins();
        EXPECT_LE(Spread(placed.below), MarginTolerance);
        EXPECT_LE(Spread(placed.above), MarginTolerance);
        for (const double m : placed.below)
            EXPECT_NEAR(m, c.below, MarginTolerance);
        for (const double m : placed.above)
            EXPECT_NEAR(m, c.above, MarginTolerance);
        ASSERT_EQ(p.FiniteZeroCount, static_cast<int>(c.placed.size()));
        std::vector<double> zeros;
        for (int k = 1; k <= p.FiniteZeroCount; ++k) {
            zeros.push_back(p.FiniteZeros[k] / 1e6);
            // 0.01 dB of margin moves a zero by far less than 0.01 % of its frequency here.
            EXPECT_NEAR(zeros.back(), c.placed[static_cast<size_t>(k - 1)], 1e-4 * c.f0) << k;
        }

        ui.TypeNext(""); // automatic zero order, then automatic codes
        Press(PlacerContinue);
        ASSERT_EQ(run->Waiting(), BandpassPlacerWait::Codes);
        run->ChooseCodes(1);
        ASSERT_EQ(run->Waiting(), BandpassPlacerWait::Finished) << ui.LastMessage();

        const SideMargins ladder = LadderMargins(c, zeros);
        for (const double m : ladder.below)
            EXPECT_NEAR(m, c.below, MarginTolerance) << "ladder, below";
        for (const double m : ladder.above)
            EXPECT_NEAR(m, c.above, MarginTolerance) << "ladder, above";

        // The loss the placer predicts is the ladder's, both sides, pass band included.
        for (double mhz = 0.2 * c.f0; mhz <= 5.0 * c.f0; mhz *= 1.002) {
            const double predicted = ApproxLossDb(run->Approx(), p, mhz * 1e6);
            if (mhz * 1e6 > p.PassbandLow && mhz * 1e6 < p.PassbandHigh)
                continue; // the engine's variable is real only in the stop band
            if (predicted > ComparableLossDb)
                continue;
            ASSERT_NEAR(SweptLossDb(mhz * 1e6), predicted, LossTolerance) << mhz << " MHz";
        }
    }
}

// Typed zeros whose equal margins lie where the zones do not let them go (a zero
// below the pass band would have to cross the lower stop-band edge): Optimize either
// equalises each side or says why it cannot, naming the zero in its report.
TEST_F(BandpassPlacerOptimumTest, OptimizeEqualisesOrSaysWhy)
{
    OptimumCase c;
    c.f0 = 1000.0;
    c.bw = 187.32;
    c.ripple = 0.209;
    c.dc = 1;
    c.inf = 3;
    c.lower = {{681.8, 42.29}, {837.1, 58.01}};
    c.upper = {{1187.0, 47.13}};
    Specify(c);
    run = std::make_unique<BandpassPlacerRun>(*SpecBlock, *PlaceBlock, *CircuitBlock);
    for (const char* z : {"770", "825", "1210", ""})
        ui.TypeNext(std::string(z));
    run->Run(PlacerLoad);
    ASSERT_EQ(run->Waiting(), BandpassPlacerWait::Command) << ui.LastMessage();
    const double typedWorst = run->Approx().MinimaMargin[0];
    bool equal = false;
    std::string said;
    for (int presses = 0; presses < 6 && !equal && said.empty(); ++presses) {
        ui.ClearMessages();
        Press(PlacerOptimize);
        ASSERT_EQ(run->Waiting(), BandpassPlacerWait::Command);
        const SideMargins m = PlacerMargins();
        equal = Spread(m.below) <= MarginTolerance && Spread(m.above) <= MarginTolerance;
        said = ui.LastMessage();
    }
    if (equal)
        return;
    EXPECT_NE(said.find("cannot be made equal"), std::string::npos) << said;
    bool flagged = false;
    for (const std::string& line : run->Console())
        flagged = flagged || line.find("<-- ?") != std::string::npos;
    EXPECT_EQ(flagged, said.find("would have to") != std::string::npos) << said; // a zero named is flagged
    // What Optimize leaves is no worse against the mask than what was typed.
    EXPECT_GE(run->Approx().MinimaMargin[0], typedWorst - MarginTolerance);
}

// Auto Solve from no zeros on the first table mask: its upper margin at one zero a
// side is below -10 dB, so it adds a second upper zero; after Optimize the placement
// is the reference's for one zero below and two above (case table1_auto).
TEST_F(BandpassPlacerOptimumTest, AutoSolveStartReachesTheSamePlacement)
{
    const std::vector<OptimumCase> cases = ReadCases();
    ASSERT_FALSE(cases.empty());
    const auto found =
        std::find_if(cases.begin(), cases.end(), [](const OptimumCase& c) { return c.name == "table1_auto"; });
    ASSERT_NE(found, cases.end());
    const OptimumCase& c = *found;
    Specify(c);
    run = std::make_unique<BandpassPlacerRun>(*SpecBlock, *PlaceBlock, *CircuitBlock);
    ui.TypeNext("");
    run->Run(PlacerLoad);
    Press(PlacerAutoSolve);
    ASSERT_EQ(run->Waiting(), BandpassPlacerWait::Command);
    Press(PlacerOptimize);
    Press(PlacerOptimize);
    const PLACEDAT& p = *PlaceBlock;
    ASSERT_EQ(p.FiniteZeroCount, static_cast<int>(c.placed.size()));
    EXPECT_EQ(p.ZerosAtDc, c.dc);
    for (int k = 1; k <= p.FiniteZeroCount; ++k)
        EXPECT_NEAR(p.FiniteZeros[k] / 1e6, c.placed[static_cast<size_t>(k - 1)], 1e-4 * c.f0) << k;
    const SideMargins m = PlacerMargins();
    for (const double v : m.below)
        EXPECT_NEAR(v, c.below, MarginTolerance);
    for (const double v : m.above)
        EXPECT_NEAR(v, c.above, MarginTolerance);
}

// Optimize against the placer of commit 91fa8d9, which took Newton's full step
// (tests/data/bandpass_optimize_reference.txt, written by that placer through
// tools/bandpass_optimize_reference.cpp): on the named placements (fixed zeros at a
// band edge, zeros typed in the transition band, 4.3 % off the optimum, three zeros
// a side off theirs) and on a seeded sample of random two-sided masks, it levels the
// margins in no more presses, ends with no smaller margin on either side, and every
// series that ends unequal says why; one that ends level said nothing on the way.
struct ReferenceRun {
    OptimumCase c;
    bool autoStart = false;
    int equalAt = 0; // 0: not level within ReferencePresses
    double below = 0.0, above = 0.0;
};

constexpr int ReferencePresses = 6;

std::vector<ReferenceRun> ReadReferenceRuns()
{
    std::vector<ReferenceRun> runs;
    std::ifstream in(DataFile("bandpass_optimize_reference.txt"));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        ReferenceRun r;
        OptimumCase& c = r.c;
        std::string start;
        words >> c.name >> start >> c.f0 >> c.bw >> c.ripple >> c.dc >> c.inf;
        r.autoStart = start == "auto";
        ReadMask(words, c);
        ReadCounted(words, c.typed, [&words](double& z) { words >> z; });
        std::string below;
        words >> r.equalAt >> below >> r.above;
        r.below = below == "inf" ? std::numeric_limits<double>::infinity() : std::stod(below);
        runs.push_back(r);
    }
    return runs;
}

TEST_F(BandpassPlacerOptimumTest, OptimizeIsNeverBehindFullNewtonAndSaysWhyItEndsUnequal)
{
    const std::vector<ReferenceRun> runs = ReadReferenceRuns();
    ASSERT_GE(runs.size(), 65u); // the named placements and 64 random masks
    const std::string unequal = "Margins cannot be made equal";
    for (const ReferenceRun& r : runs) {
        SCOPED_TRACE(r.c.name);
        Specify(r.c);
        run = std::make_unique<BandpassPlacerRun>(*SpecBlock, *PlaceBlock, *CircuitBlock);
        for (const double z : r.c.typed)
            ui.TypeNext(FormatText("%.10g", z));
        ui.TypeNext("");
        run->Run(PlacerLoad);
        if (r.autoStart)
            Press(PlacerAutoSolve);
        ASSERT_EQ(run->Waiting(), BandpassPlacerWait::Command) << ui.LastMessage();
        ui.ClearMessages();
        int equalAt = 0;
        bool saidOnTheWay = false;
        std::string said;
        for (int press = 1; press <= ReferencePresses && equalAt == 0; ++press) {
            saidOnTheWay = saidOnTheWay || !said.empty();
            said.clear();
            const size_t before = ui.Messages().size();
            Press(PlacerOptimize);
            ASSERT_EQ(run->Waiting(), BandpassPlacerWait::Command);
            for (size_t k = before; k < ui.Messages().size(); ++k)
                if (ui.Messages()[k].text.find(unequal) != std::string::npos)
                    said = ui.Messages()[k].text;
            const SideMargins m = PlacerMargins();
            if (Spread(m.below) < MarginTolerance && Spread(m.above) < MarginTolerance)
                equalAt = press;
        }
        if (r.equalAt > 0) {
            EXPECT_GE(equalAt, 1) << "the reference levelled it by press " << r.equalAt;
            EXPECT_LE(equalAt, r.equalAt);
        }
        const SideMargins m = PlacerMargins();
        if (!m.below.empty()) {
            EXPECT_GE(*std::min_element(m.below.begin(), m.below.end()), r.below - MarginTolerance);
        }
        EXPECT_GE(*std::min_element(m.above.begin(), m.above.end()), r.above - MarginTolerance);
        if (equalAt == 0) {
            EXPECT_NE(said.find(unequal), std::string::npos) << "ended unequal without a word";
        } else {
            EXPECT_FALSE(saidOnTheWay || !said.empty()) << said;
        }
    }
}

// Every margin the placer reports is its gap's margin against the mask, measured here
// apart from the engine: the loss of the zeros it lists (the equiripple function as
// 10 log10(1 + eps^2 cosh^2(sum of w ln|(z + zk)/(z - zk)|)), written independently),
// searched over the part of the gap the mask covers, where each point's loss holds from
// it outwards and, at a step, the higher loss counts. Cases: the issue-49 mask whose
// lower steps rise towards the pass band, a zero typed between the stop-band edge and
// the pass band, and the seeded sample of bandpass_optimize_reference.txt, after each
// of three Optimize presses.

// The independent evaluation resolves a gap's minimum to about 1e-6 dB; the report
// prints margins to 1e-4 dB.
constexpr double ReportedMarginTolerance = 1e-3;

struct MaskCheck {
    const OptimumCase& c;
    std::vector<double> zeros; // MHz
    int dc = 0, inf = 0;

    double Loss(double mhz) const
    {
        const double f1 = c.f0 - 0.5 * c.bw, f2 = c.f0 + 0.5 * c.bw;
        auto zOf = [&](double f) { return std::sqrt((f * f - f2 * f2) / (f * f - f1 * f1)); };
        const double z = zOf(mhz);
        auto term = [z](double zk) { return std::log(std::fabs((z + zk) / (z - zk))); };
        double sum = 0.5 * dc * term(f2 / f1) + 0.5 * inf * term(1.0);
        for (const double zero : zeros)
            sum += term(zOf(zero));
        const double eps2 = std::pow(10.0, 0.1 * c.ripple) - 1.0;
        return 10.0 * std::log10(1.0 + eps2 * std::cosh(sum) * std::cosh(sum));
    }
    // The requirement of the staircase just inside (lo, hi) of one step: none in the
    // transition bands.
    double Requirement(double mhz) const
    {
        if (mhz < c.f0) {
            for (const MaskPoint& m : c.lower)
                if (mhz <= m.mhz)
                    return m.db;
            return -std::numeric_limits<double>::infinity();
        }
        double db = -std::numeric_limits<double>::infinity();
        for (const MaskPoint& m : c.upper)
            if (mhz >= m.mhz)
                db = m.db;
        return db;
    }
    // Worst margin over [lo, hi]: each step's piece searched on its own (the loss has
    // one minimum in a gap), both ends of each piece included.
    double GapMargin(double lo, double hi) const
    {
        std::vector<double> cuts = {lo, hi};
        for (const auto& list : {c.lower, c.upper})
            for (const MaskPoint& m : list)
                if (m.mhz > lo && m.mhz < hi)
                    cuts.push_back(m.mhz);
        std::sort(cuts.begin(), cuts.end());
        double worst = std::numeric_limits<double>::infinity();
        for (size_t k = 1; k < cuts.size(); ++k) {
            const double a = cuts[k - 1], b = cuts[k];
            const double need = Requirement(0.5 * (a + b));
            if (!std::isfinite(need))
                continue;
            auto margin = [&](double f) { return Loss(f) - need; };
            // Ends at a zero are infinite loss: step a hair inside.
            const double ia = a + 1e-9 * (b - a), ib = b - 1e-9 * (b - a);
            worst = std::min({worst, GoldenMinimum(margin, ia, ib), margin(ia), margin(ib)});
        }
        return worst;
    }
};

class BandpassPlacerMarginTest : public BandpassPlacerOptimumTest {
protected:
    // The gaps as the report lists them, DC upwards, each with its reported margin and
    // the independent one.
    void ExpectReportedMarginsAreTheMasks(const OptimumCase& c)
    {
        const PLACEDAT& p = *PlaceBlock;
        const ApproxState& s = run->Approx();
        MaskCheck check{c, {}, p.ZerosAtDc, p.ZerosAtInfinity};
        std::vector<double> low, high;
        for (int k = 1; k <= p.FiniteZeroCount; ++k) {
            check.zeros.push_back(p.FiniteZeros[k] / 1e6);
            (check.zeros.back() < c.f0 ? low : high).push_back(check.zeros.back());
        }
        const double fA = c.lower.empty() ? 0.0 : c.lower.back().mhz, fB = c.upper.front().mhz;
        const double far = 10.0 * c.upper.back().mhz;
        std::vector<std::pair<double, double>> gaps;
        double from = 1e-6 * c.f0;
        for (const double z : low) {
            gaps.push_back({from, std::min(z, fA)});
            from = z;
        }
        gaps.push_back({std::min(from, fA), fA});
        from = fB;
        for (const double z : high) {
            gaps.push_back({from, std::max(z, fB)});
            from = z;
        }
        gaps.push_back({std::max(from, fB), far});
        ASSERT_EQ(static_cast<int>(gaps.size()), p.FiniteZeroCount + 2);
        for (size_t g = 0; g < gaps.size(); ++g) {
            const int row = static_cast<int>(g) + 1;
            if (s.MinimaLoss[row] >= ApproxZeroLoss)
                continue; // a zero at DC with no lower mask: nothing asked
            const auto [lo, hi] = gaps[g];
            // A gap squeezed to its edge by a zero beyond it has the edge alone.
            const double independent = hi - lo > 1e-9 * c.f0 ? check.GapMargin(lo, hi)
                                                              : check.Loss(lo) - check.Requirement(lo);
            EXPECT_NEAR(s.MinimaMargin[row], independent, ReportedMarginTolerance)
                << "gap " << row << " (" << lo << " .. " << hi << " MHz)";
        }
    }

    void Start(const OptimumCase& c)
    {
        Specify(c);
        run = std::make_unique<BandpassPlacerRun>(*SpecBlock, *PlaceBlock, *CircuitBlock);
        for (const double z : c.typed)
            ui.TypeNext(FormatText("%.10g", z));
        ui.TypeNext("");
        run->Run(PlacerLoad);
    }
};

OptimumCase Issue49Mask()
{
    OptimumCase c;
    c.name = "rising_lower_steps";
    c.f0 = 1000.0;
    c.bw = 187.32;
    c.ripple = 0.209;
    c.dc = 1;
    c.inf = 3;
    c.lower = {{681.8, 42.29}, {837.1, 58.01}};
    c.upper = {{1187.0, 47.13}};
    c.typed = {770.0, 825.0, 1210.0};
    return c;
}

OptimumCase ZeroBetweenEdgeAndPassBand()
{
    OptimumCase c;
    c.name = "zero_inside_lower_edge";
    c.f0 = 1000.0;
    c.bw = 105.74;
    c.ripple = 0.4033;
    c.dc = 3;
    c.inf = 1;
    c.lower = {{731.205, 63.7}, {831.205, 53.7}};
    c.upper = {{1164.702, 56.25}, {1314.702, 66.25}};
    c.typed = {834.4, 1246.9};
    return c;
}

TEST_F(BandpassPlacerMarginTest, EveryReportedMarginIsTheMasksMarginOfItsGap)
{
    std::vector<OptimumCase> cases = {Issue49Mask(), ZeroBetweenEdgeAndPassBand()};
    for (const ReferenceRun& r : ReadReferenceRuns())
        if (!r.autoStart)
            cases.push_back(r.c);
    ASSERT_GE(cases.size(), 40u);
    for (const OptimumCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c);
        ASSERT_EQ(run->Waiting(), BandpassPlacerWait::Command) << ui.LastMessage();
        ExpectReportedMarginsAreTheMasks(c);
        for (int press = 1; press <= 3; ++press) {
            SCOPED_TRACE(press);
            Press(PlacerOptimize);
            ExpectReportedMarginsAreTheMasks(c);
        }
    }
}

// A zero typed between the lower stop-band edge and the pass band: the margins level
// only with it across the edge, at the placement a root-find of the equal margins
// gives (800.58 and 1207.03 MHz, 7.59 and -3.97 dB), and Optimize takes it there.
TEST_F(BandpassPlacerMarginTest, AZeroBetweenTheEdgeAndThePassBandCrossesTheEdgeWhereThatLevels)
{
    const OptimumCase c = ZeroBetweenEdgeAndPassBand();
    Start(c);
    ui.ClearMessages();
    Press(PlacerOptimize);
    EXPECT_EQ(ui.LastMessage(), "");
    const SideMargins m = PlacerMargins();
    EXPECT_LE(Spread(m.below), MarginTolerance);
    EXPECT_LE(Spread(m.above), MarginTolerance);
    ASSERT_EQ(PlaceBlock->FiniteZeroCount, 2);
    EXPECT_LT(PlaceBlock->FiniteZeros[1], c.lower.back().mhz * 1e6);
    EXPECT_NEAR(PlaceBlock->FiniteZeros[1] / 1e6, 800.58, 0.01);
    EXPECT_NEAR(PlaceBlock->FiniteZeros[2] / 1e6, 1207.03, 0.01);
    EXPECT_NEAR(m.below.front(), 7.59, MarginTolerance);
    EXPECT_NEAR(m.above.front(), -3.97, MarginTolerance);
}

// Two zeros typed on one frequency: Optimize names them, and flags the later one.
TEST_F(BandpassPlacerMarginTest, CoincidingZerosAreNamed)
{
    OptimumCase c = ZeroBetweenEdgeAndPassBand();
    c.typed = {790.0, 1207.0, 1207.0};
    Start(c);
    ui.ClearMessages();
    Press(PlacerOptimize);
    EXPECT_NE(ui.LastMessage().find("zeros 2 and 3 both stand at 1207 MHz"), std::string::npos) << ui.LastMessage();
    bool flagged = false;
    for (const std::string& line : run->Console())
        flagged = flagged || (line.rfind("Fx[3]", 0) == 0 && line.find("<-- ?") != std::string::npos);
    EXPECT_TRUE(flagged);
}

} // namespace
} // namespace corvane
