// The low-pass pole placer without its window: inputs shown and read back, the
// order estimate, the solver driven by scripted console commands, the zero sequence,
// the element codes with their lpcodes file, and the whole run checked on the swept
// ladder it produces.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <gtest/gtest.h>

#include "design/TextFormat.h"
#include "prototype/PolePlacer.h"
#include "prototype/Prototype.h"
#include "support/DesignState.h"
#include "support/EndlessFile.h"
#include "support/SparseFile.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

// The window as a script sees it: the input texts, the console list and the few
// fields the run writes.
class ScriptConsole final : public PlacerConsole {
public:
    ScriptConsole(PLACEDAT& place, SPECDAT& spec, const DIMSET& dim) : place_(place), spec_(spec), dim_(dim) {}

    void ShowLines(const std::vector<std::string>& shown) override { lines = shown; }
    void ClearLines() override { lines.clear(); }
    void ReadInputs() override
    {
        ParsePlacerInputs(inputs, place_, spec_, dim_);
        inputs = ShowPlacerInputs(place_, spec_, dim_);
    }
    void SetOrderCaption(const std::string& text) override { orderCaption = text; }
    void CheckCommand(int key) override { checked = key; }
    void SetLoadCaption(const std::string& text) override { loadCaption = text; }

    bool Listed(std::string_view text) const
    {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }

    PlacerInputText inputs;
    std::vector<std::string> lines;
    std::string orderCaption;
    std::string loadCaption;
    int checked = PlacerNoKey;

private:
    PLACEDAT& place_;
    SPECDAT& spec_;
    const DIMSET& dim_;
};

// Chebyshev loss of order n at the normalised frequency w: 10 log(1 + eps^2 T_n(w)^2)
// with T_n = cosh(n acosh w), the closed form the estimate's transformed form must match.
double ChebyshevClosedForm(int n, double w, double rippleDb)
{
    const double eps2 = std::pow(10.0, 0.1 * rippleDb) - 1.0;
    const double t = std::cosh(n * std::acosh(w));
    return 10.0 * std::log10(1.0 + eps2 * t * t);
}

class PolePlacerTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        LastPlacerKey = PlacerNoKey;
        PlacerSolving = 0;
        SuspectZero = 0;
        DimBlock->FrequencyFactor = 1e6;
        CopyText(DimBlock->FrequencyUnit, "MHz");
        SPECDAT& s = *SpecBlock;
        s.FilterClass = 'L';
        s.CenterFrequency = 1e6; // shown = stored
        s.Bandwidth = 1e6;
        s.RippleDb = 0.1;
        s.BandwidthLevelDb = 3.0;
        s.TerminationRatio = 1.0;
        SpecBlock->NormEdge3dB = 1.0;
        SpecBlock->NormRippleEdge = 1.0;
        console = std::make_unique<ScriptConsole>(*PlaceBlock, *SpecBlock, *DimBlock);
        run = std::make_unique<PolePlacerRun>(*console, *SpecBlock, *PlaceBlock, *DimBlock);
    }

    // Types the window's inputs the way the user would.
    void TypeMask(std::vector<std::string> steps, int infinite)
    {
        console->inputs.mode = 0;
        console->inputs.count = std::to_string(steps.size());
        console->inputs.infinite = std::to_string(infinite);
        console->inputs.ripple = FormatText("%g", SpecBlock->RippleDb);
        console->inputs.lines = std::move(steps);
    }
    void TypeZeros(std::vector<std::string> zeros, int infinite)
    {
        console->inputs.mode = 1;
        PlaceBlock->Mode = 1;
        console->inputs.count = std::to_string(zeros.size());
        console->inputs.infinite = std::to_string(infinite);
        console->inputs.ripple = FormatText("%g", SpecBlock->RippleDb);
        console->inputs.lines = std::move(zeros);
    }
    PlacerWait Press(int key) { return run->Feed(TakePlacerKey(key)); }
    // A fresh placement block, solver flags and window for another run in the same test.
    void Restart()
    {
        *PlaceBlock = PLACEDAT{};
        LastPlacerKey = PlacerNoKey;
        PlacerSolving = 0;
        SuspectZero = 0;
        SpecBlock->NormEdge3dB = 1.0;
        SpecBlock->NormRippleEdge = 1.0;
        console = std::make_unique<ScriptConsole>(*PlaceBlock, *SpecBlock, *DimBlock);
        run = std::make_unique<PolePlacerRun>(*console, *SpecBlock, *PlaceBlock, *DimBlock);
    }

    std::unique_ptr<ScriptConsole> console;
    std::unique_ptr<PolePlacerRun> run;
};

// ---------------------------------------------------------------- inputs

TEST_F(PolePlacerTest, StaleMaskFrequenciesAreRepaired)
{
    PLACEDAT& p = *PlaceBlock;
    p.MaskFrequency[1] = 12.0;
    p.MaskFrequency[2] = 2.0;
    p.MaskFrequency[3] = 12.0;
    RepairStoredMask(p);
    EXPECT_DOUBLE_EQ(p.MaskFrequency[1], 1.1);
    EXPECT_DOUBLE_EQ(p.MaskFrequency[2], 2.0);
    EXPECT_DOUBLE_EQ(p.MaskFrequency[3], 2.2);
}

TEST_F(PolePlacerTest, MaskStepsAreRepairedSortedAndShownBack)
{
    struct Case {
        std::vector<std::string> lines;
        double f1, a1, f2, a2;
    };
    const Case cases[] = {
        {{"1) 1.5, 30", "2) 0.5, 60"}, 1.5, 30.0, 1.65, 40.0},   // below the edge
        {{"1) 1.5, 30", "2) 2.0, 0"}, 1.5, 30.0, 1.65, 40.0},    // no attenuation
        {{"1) 0.5, 20", "2) 2.0, 50"}, 1.1, 10.0, 2.0, 50.0},    // bad first step
        {{"1) 3, 50", "2) 1.5, 30"}, 1.5, 30.0, 3.0, 50.0},      // sorted
        {{"1) 1.5, 30", "2) eleven"}, 1.5, 30.0, 1.65, 40.0},    // unreadable: repaired from zero
    };
    for (const Case& c : cases) {
        TypeMask(c.lines, 3);
        PlaceBlock->MaskFrequency[2] = 0.0;
        PlaceBlock->MaskLossDb[2] = 0.0;
        console->ReadInputs();
        const PLACEDAT& p = *PlaceBlock;
        EXPECT_EQ(p.MaskPointsAbove, 2);
        EXPECT_NEAR(p.MaskFrequency[1], c.f1, 1e-12) << c.lines[0];
        EXPECT_NEAR(p.MaskLossDb[1], c.a1, 1e-12) << c.lines[0];
        EXPECT_NEAR(p.MaskFrequency[2], c.f2, 1e-12) << c.lines[1];
        EXPECT_NEAR(p.MaskLossDb[2], c.a2, 1e-12) << c.lines[1];
    }
    EXPECT_EQ(console->inputs.countCaption, "# of Stopband Steps");
    EXPECT_EQ(console->inputs.heading, " #) Step Freq (MHz),Atten (dB)");
    EXPECT_EQ(console->inputs.lines[1], "2) 1.65    , 40      ");
}

// Zeros and mask steps typed with nine significant digits, shown again and read again
// twice (leaving the memo and pressing Run), keep their values, for the low-pass and
// the inverted high-pass scale.
TEST_F(PolePlacerTest, TypedMemoValuesKeepTheirDigits)
{
    SpecBlock->CenterFrequency = 1880e6;
    for (const char filterClass : {'L', 'H'}) {
        SCOPED_TRACE(filterClass);
        SpecBlock->FilterClass = filterClass;
        const bool high = filterClass == 'H';
        const std::vector<double> zeros = high ? std::vector<double>{1234.56789, 987.654321}
                                               : std::vector<double>{2812.34567, 3333.33331};
        const std::vector<std::pair<double, double>> mask =
            high ? std::vector<std::pair<double, double>>{{1500.12345, 40.1234567}, {1186.72, 60.9876543}}
                 : std::vector<std::pair<double, double>>{{2401.23456, 40.1234567}, {3210.98765, 60.9876543}};
        auto readTwice = [&] {
            for (int exits = 0; exits < 3; ++exits)
                console->ReadInputs();
        };
        TypeZeros({FormatText("1) %.9g", zeros[0]), FormatText("2) %.9g", zeros[1])}, 2);
        readTwice();
        for (int k = 1; k <= 2; ++k) {
            const double expected = PlacerStoredFrequency(zeros[static_cast<size_t>(k - 1)], *SpecBlock, *DimBlock);
            EXPECT_NEAR(PlaceBlock->FiniteZeros[k], expected, 1e-9 * expected) << console->inputs.lines[static_cast<size_t>(k - 1)];
        }
        TypeMask({FormatText("1) %.9g, %.9g", mask[0].first, mask[0].second),
                  FormatText("2) %.9g, %.9g", mask[1].first, mask[1].second)},
                 2);
        readTwice();
        for (int k = 1; k <= 2; ++k) {
            const auto& [shown, loss] = mask[static_cast<size_t>(k - 1)];
            const double expected = PlacerStoredFrequency(shown, *SpecBlock, *DimBlock);
            EXPECT_NEAR(PlaceBlock->MaskFrequency[k], expected, 1e-9 * expected) << console->inputs.lines[static_cast<size_t>(k - 1)];
            EXPECT_NEAR(PlaceBlock->MaskLossDb[k], loss, 1e-9 * loss);
        }
    }
}

TEST_F(PolePlacerTest, ZerosAreStoredByFilterClassAndCountsAreBounded)
{
    SpecBlock->FilterClass = 'H';
    TypeZeros({"1) 0.5"}, 2);
    console->ReadInputs();
    EXPECT_DOUBLE_EQ(PlaceBlock->FiniteZeros[1], 2.0); // half the cut-off is two on the low-pass scale
    EXPECT_EQ(console->inputs.countCaption, "# of Transmission Zeros");
    EXPECT_EQ(*console->inputs.orderCaption, "Filter order: 4");

    console->inputs.count = "40";
    console->ReadInputs();
    EXPECT_EQ(PlaceBlock->FiniteZeroCount, PlacerMaxTypedZeros);
    TypeMask({}, 2);
    console->inputs.count = "99";
    console->ReadInputs();
    EXPECT_EQ(PlaceBlock->MaskPointsAbove, PlacerMaskSteps);
}

TEST_F(PolePlacerTest, SameCommandTwiceNeedsASecondPress)
{
    EXPECT_EQ(TakePlacerKey(PlacerKeyAnalyze), PlacerKeyAnalyze);
    EXPECT_EQ(TakePlacerKey(PlacerKeyAnalyze), PlacerNoKey);
    EXPECT_EQ(TakePlacerKey(PlacerKeyAnalyze), PlacerKeyAnalyze);
}

// ---------------------------------------------------------------- order estimate and sequence

TEST_F(PolePlacerTest, AllPoleEstimateFollowsTheChebyshevLoss)
{
    PLACEDAT& p = *PlaceBlock;
    const double eps2 = std::pow(10.0, 0.01) - 1.0;
    p.MaskPointsAbove = 1;
    p.MaskFrequency[1] = 2.0;
    p.MaskLossDb[1] = 40.0;
    std::vector<int> tried;
    EXPECT_EQ(EstimateAllPoleOrder(p, eps2, &tried), 6);
    EXPECT_EQ(tried, (std::vector<int>{1, 3, 5, 6}));
    // Losses against the closed form cosh(n acosh w); 0.39, 12.24, 34.85, 46.29 dB.
    // The estimate's 10/ln 10 is written to nine digits (2e-10 relative), hence 1e-7 dB.
    const double x = std::sqrt(1.0 - 1.0 / 4.0);
    for (int n : tried)
        EXPECT_NEAR(ChebyshevLossAt(n, x, eps2), ChebyshevClosedForm(n, 2.0, 0.1), 1e-7) << n;
    EXPECT_NEAR(ChebyshevLossAt(6, x, eps2), 46.29, 0.005);

    tried.clear();
    p.MaskFrequency[1] = 1.2;
    p.MaskLossDb[1] = 60.0;
    EXPECT_EQ(EstimateAllPoleOrder(p, eps2, &tried), 16);
    EXPECT_EQ(tried, (std::vector<int>{1, 3, 5, 7, 9, 10, 11, 12, 13, 14, 15, 16}));

    p.MaskFrequency[1] = 1.0005;
    EXPECT_EQ(EstimateAllPoleOrder(p, eps2), 1);
}

TEST_F(PolePlacerTest, ZeroSequenceAnswers)
{
    struct Case {
        const char* answer;
        int n;
        bool ok;
        std::vector<int> order;
    };
    const Case cases[] = {
        {"", 5, true, {5, 3, 1, 2, 4}}, {"  ", 4, true, {4, 2, 1, 3}}, {"", 3, true, {3, 1, 2}},
        {" 3 1 2", 3, true, {3, 1, 2}}, {" 1, 2, 3  ", 3, true, {1, 2, 3}}, {"1,2", 3, false, {}},
        {"1,1,2", 3, false, {}}, {"0,1,2", 3, false, {}}, {"1,2,z", 3, false, {}}, {"1,2,3,4", 3, false, {}},
    };
    for (const Case& c : cases) {
        int order[PlacerMaxTypedZeros + 1] = {};
        EXPECT_EQ(ParseZeroSequence(c.answer, c.n, order), c.ok) << c.answer;
        if (c.ok) {
            EXPECT_EQ(std::vector<int>(order + 1, order + c.n + 1), c.order) << c.answer;
        }
    }
}

TEST_F(PolePlacerTest, WorstMinimumBecomesANewZero)
{
    PLACEDAT& p = *PlaceBlock;
    p.FiniteZeroCount = 1;
    p.FiniteZeros[1] = 2.5;
    p.FiniteZeros[0] = 1.8;
    ASSERT_TRUE(AppendWorstMinimumZero(p));
    EXPECT_EQ(p.FiniteZeroCount, 2);
    EXPECT_DOUBLE_EQ(p.FiniteZeros[1], 1.8018);
    EXPECT_DOUBLE_EQ(p.FiniteZeros[2], 2.5);
    EXPECT_EQ(p.FiniteZeros[0], 0.0);
    EXPECT_FALSE(AppendWorstMinimumZero(p)); // slot 0 is empty now
}

// ---------------------------------------------------------------- element codes

TEST_F(PolePlacerTest, AutomaticCodeRules)
{
    EXPECT_EQ(ZerosFirstCodes(2, 3), (std::vector<int>{8, 8, 4, 3, 4}));
    EXPECT_EQ(ZerosFirstCodes(1, 2), (std::vector<int>{8, 4, 3}));
    const std::pair<int, std::vector<int>> middle[] = {
        {1, {8, 8, 4}}, {2, {8, 8, 4, 3}}, {3, {3, 8, 8, 4, 3}}, {4, {4, 3, 8, 8, 4, 3}},
        {5, {4, 3, 8, 8, 4, 3, 4}}, {7, {3, 4, 3, 8, 8, 4, 3, 4, 3}},
    };
    for (const auto& [infinite, codes] : middle)
        EXPECT_EQ(ZerosMiddleCodes(2, infinite), codes) << infinite;
}

TEST_F(PolePlacerTest, CodeTextsAreBoundedAndChecked)
{
    std::vector<int> codes{1};
    EXPECT_TRUE(ParseCodeText("8,4,3", codes));
    EXPECT_EQ(codes, (std::vector<int>{8, 4, 3}));
    for (const char* bad : {"8,z,3", "8,4,9", "0.0", "8 4 3 5"}) {
        codes = {1};
        EXPECT_FALSE(ParseCodeText(bad, codes)) << bad;
        EXPECT_EQ(codes, (std::vector<int>{1})) << bad; // untouched
    }
    EXPECT_FALSE(ParseCodeText(std::string(32, '4'), codes)); // more than the code list holds
    EXPECT_FALSE(ParseCodeText(std::string(300, ' '), codes));
}

TEST_F(PolePlacerTest, CodeFileHoldsTheFirstLineOnly)
{
    const std::string path = WorkFile("codes").string();
    EXPECT_FALSE(ReadCodeFile(path));
    ASSERT_TRUE(WriteCodeFile(path, "8,4,3"));
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), "8,4,3"); // no line end
    {
        std::ofstream out(path, std::ios::binary);
        out << "8 4 3\nsecond line\n" << std::string(200, '4');
    }
    EXPECT_EQ(*ReadCodeFile(path), "8 4 3");
    {
        std::ofstream out(path, std::ios::binary);
        out << std::string(200, '4');
    }
    EXPECT_EQ(ReadCodeFile(path)->size(), PlacerCodeFileLimit);
}

// ---------------------------------------------------------------- runs

TEST_F(PolePlacerTest, NoFiniteZerosOptimizeOnlyRepeatsTheReport)
{
    TypeMask({"1) 2.0, 40"}, 5);
    ui.TypeNext("0.0"); // no fixed zeros
    ASSERT_EQ(run->Start(), PlacerWait::Command);
    EXPECT_EQ(console->orderCaption, "All-pole design: 6 zeros at inf.");
    EXPECT_EQ(console->checked, PlacerKeyAutoSolve);
    EXPECT_EQ(console->loadCaption, "Restart");
    ASSERT_FALSE(console->lines.empty());
    EXPECT_EQ(console->lines[0], " - EVALUATION -  ");
    ASSERT_EQ(Press(PlacerKeyOptimize), PlacerWait::Command);
    EXPECT_EQ(console->lines[0], "ITERATION No.= 4 ");
    // One gap, taken at the mask step: the order-5 Chebyshev loss at 2.0 less 40 dB.
    const double margin = ChebyshevClosedForm(5, 2.0, 0.1) - 40.0;
    EXPECT_TRUE(console->Listed(FormatText("Fmin[1]=2.0000 Amin=%6.4f Margin=%6.4f", margin + 40.0, margin)));
    EXPECT_EQ(PlaceBlock->FiniteZeroCount, 0);
}

// Far zeros and a small ripple are listed in fixed notation, as every report line.
TEST_F(PolePlacerTest, EvaluationListsZerosAndRippleWithoutAnExponent)
{
    SpecBlock->RippleDb = 0.00005;
    TypeMask({"1) 2.0, 40"}, 5);
    ui.TypeNext("3670");
    ui.TypeNext("25000");
    ui.TypeNext("0.0");
    ASSERT_EQ(run->Start(), PlacerWait::Command);
    EXPECT_TRUE(console->Listed("Zeros at Inf. = 5   Ripple = 0.00005"));
    EXPECT_TRUE(console->Listed("Fx[1] = 3670"));
    EXPECT_TRUE(console->Listed("Fx[2] = 25000"));
    for (const std::string& line : console->lines)
        for (size_t at = line.find_first_of("eE"); at != std::string::npos; at = line.find_first_of("eE", at + 1))
            EXPECT_FALSE(at > 0 && std::isdigit(static_cast<unsigned char>(line[at - 1])) && at + 1 < line.size() &&
                         (line[at + 1] == '+' || line[at + 1] == '-'))
                << line;
}

TEST_F(PolePlacerTest, AnalyzePressedTwiceIsIgnoredTheSecondTime)
{
    TypeMask({"1) 2.0, 40"}, 5);
    ui.TypeNext("0.0");
    ASSERT_EQ(run->Start(), PlacerWait::Command);
    ui.TypeNext("2,3,1");
    Press(PlacerKeyAnalyze);
    ASSERT_GE(console->lines.size(), 4u);
    EXPECT_EQ(console->lines[0], "Transfer Function Analysis");
    const auto table = console->lines;
    Press(PlacerKeyAnalyze); // no value box: the press is no command
    EXPECT_EQ(console->lines, table);
    ui.TypeNext("2,3,1");
    Press(PlacerKeyAnalyze);
    EXPECT_EQ(console->lines, table);
    EXPECT_TRUE(ui.ScriptUsedUp());
    // The table agrees with the closed form at 2 and 3.
    EXPECT_TRUE(console->Listed(FormatText(" %9.4f%8.3f dB. ", 2.0, ChebyshevClosedForm(5, 2.0, 0.1))));
    EXPECT_TRUE(console->Listed(FormatText(" %9.4f%8.3f dB. ", 3.0, ChebyshevClosedForm(5, 3.0, 0.1))));
}

TEST_F(PolePlacerTest, AutoSolveAddsZerosUntilTheWorstMarginIsAboveMinusTen)
{
    // Order 3 gives about 4.6 dB at 1.5 against 60 dB: one added zero is not enough,
    // so the solving calls add zeros without a command until the margin is above
    // -10 dB, then run six Newton steps and wait.
    TypeMask({"1) 1.5, 60"}, 3);
    ui.TypeNext("0.0");
    ASSERT_EQ(run->Start(), PlacerWait::Command);
    ASSERT_EQ(Press(PlacerKeyAutoSolve), PlacerWait::Command);
    EXPECT_GE(PlaceBlock->FiniteZeroCount, 2);
    EXPECT_EQ(console->checked, PlacerKeyContinue);
    EXPECT_EQ(PlacerSolving, 0);
    EXPECT_EQ(console->lines[0], "ITERATION No.= 6 ");
    EXPECT_GT(run->Engine().MinimaMargin[0], -10.0);
}

TEST_F(PolePlacerTest, TooManyZerosReturnsToTheMenu)
{
    // Nine fixed zeros and Auto Solve: the tenth is refused, the solving state is
    // cleared and, after the zero prompts, the run waits for a command again.
    TypeMask({"1) 1.2, 120"}, 1);
    for (const char* z : {"1.3", "1.4", "1.5", "1.7", "2", "2.5", "3", "4", "6"})
        ui.TypeNext(z);
    ASSERT_EQ(run->Start(), PlacerWait::Command);
    ASSERT_EQ(PlaceBlock->FiniteZeroCount, 9);
    ui.TypeNext("0.0"); // the zero prompts after the refusal
    ASSERT_EQ(Press(PlacerKeyAutoSolve), PlacerWait::Command);
    EXPECT_TRUE(ui.Showed(PlacerTooManyZerosMessage));
    EXPECT_EQ(PlacerSolving, 0);
    EXPECT_EQ(PlaceBlock->FiniteZeroCount, 0);
    EXPECT_EQ(console->lines[0], " - EVALUATION -  ");
    EXPECT_EQ(Press(PlacerKeyQuit), PlacerWait::Ended);
    EXPECT_TRUE(run->Cancelled());
}

TEST_F(PolePlacerTest, LevelMarginsMakeAutoSolveAddAZeroAtInfinity)
{
    TypeMask({"1) 1.5, 40", "2) 2.0, 60"}, 3);
    ui.TypeNext("1.6");
    ui.TypeNext("2.5");
    ui.TypeNext("0.0");
    ASSERT_EQ(run->Start(), PlacerWait::Command);
    for (int i = 0; i < 6; ++i) {
        Press(PlacerKeyOptimize);
        LastPlacerKey = PlacerNoKey;
    }
    const ApproxState& e = run->Engine();
    ASSERT_NEAR(e.MinimaMargin[1], e.MinimaMargin[2], 0.01);
    ASSERT_NEAR(e.MinimaMargin[2], e.MinimaMargin[3], 0.01);
    Press(PlacerKeyAutoSolve);
    EXPECT_EQ(PlaceBlock->ZerosAtInfinity, 4);
    EXPECT_EQ(PlaceBlock->FiniteZeroCount, 2);
}

// A typed fixed zero that is not a number is named and asked again; none reaches the block.
TEST_F(PolePlacerTest, TypedFixedZerosMustBeNumbers)
{
    TypeMask({"1) 1.5, 40", "2) 2.0, 60"}, 3);
    for (const char* answer : {"abc", "nan", "1.6", "0.0"})
        ui.TypeNext(std::string(answer));
    ASSERT_EQ(run->Start(), PlacerWait::Command);
    int named = 0;
    for (const auto& message : ui.Messages())
        named += message.text == "Finite Zero 1 must be a number, or 0 for none" ? 1 : 0;
    EXPECT_EQ(named, 2);
    EXPECT_EQ(PlaceBlock->FiniteZeroCount, 1);
    for (const double f : PlaceBlock->FiniteZeros)
        EXPECT_TRUE(std::isfinite(f));
}

TEST_F(PolePlacerTest, ManualZerosAtOrBelowTheEdgeAreRefused)
{
    TypeZeros({"1) 3", "2) 1.5", "3) 0.9"}, 2);
    ASSERT_EQ(run->Start(), PlacerWait::Command);
    EXPECT_EQ(ui.LastMessage(), "Finite Zero (3) must be > Cutoff Frequency");
    EXPECT_EQ(PlaceBlock->FiniteZeros[1], 1.5);
    EXPECT_EQ(PlaceBlock->FiniteZeros[2], 3.0);
    EXPECT_EQ(PlaceBlock->FiniteZeros[3], 0.9);
    EXPECT_EQ(console->checked, PlacerKeyLoad);
    EXPECT_EQ(console->loadCaption, "Load");
    EXPECT_EQ(run->RunState(), PolePlacerRun::CheckState);

    // Corrected: straight to the zero sequence, then the element codes.
    console->inputs.count = "2";
    ui.TypeNext(std::nullopt); // the sequence question, cancelled: the default order
    EXPECT_EQ(Press(PlacerKeyLoad), PlacerWait::ElementCodes);
    EXPECT_EQ(PlaceBlock->FilterOrder, 6);
    EXPECT_EQ(console->lines[0], "> Locations and Q of natural modes in the second quadrant <");
}

TEST_F(PolePlacerTest, OrdersBeyondThePrototypeTableAreRefused)
{
    TypeZeros({"1) 1.5", "2) 3"}, 20); // order 24
    ASSERT_EQ(run->Start(), PlacerWait::Command);
    EXPECT_EQ(ui.LastMessage(), "Order must be from 1 to 23!");
    EXPECT_EQ(run->RunState(), PolePlacerRun::CheckState);
    TypeZeros({"1) 1.5", "2) 3"}, 0); // no zero at infinity
    run->Feed(PlacerNoKey);
    EXPECT_EQ(ui.LastMessage(), PlacerInfinityMessage);
}

class PolePlacerLadderTest : public PolePlacerTest {
protected:
    // Manual zeros straight to the element codes.
    void ToCodes(std::vector<std::string> zeros, int infinite)
    {
        TypeZeros(std::move(zeros), infinite);
        ui.TypeNext(std::nullopt);
        ASSERT_EQ(run->Start(), PlacerWait::ElementCodes);
    }
    std::string CodeFile() const
    {
        std::ifstream in(WorkFile(PlacerCodeFileName), std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }
};

TEST_F(PolePlacerLadderTest, TypedCodesAreKeptExactlyAndRecalled)
{
    ToCodes({"1) 2.0"}, 2);
    ui.TypeNext("8,4,3");
    ASSERT_EQ(run->FeedCodeChoice(3), PlacerWait::Ended);
    EXPECT_EQ(CodeFile(), "8,4,3");
    EXPECT_EQ(run->Codes(), (std::vector<int>{8, 4, 3}));
    EXPECT_EQ(SpecBlock->Order, 4);

    PolePlacerRun again{*console, *SpecBlock, *PlaceBlock, *DimBlock};
    TypeZeros({"1) 2.0"}, 2);
    ui.TypeNext(std::nullopt);
    ASSERT_EQ(again.Start(), PlacerWait::ElementCodes);
    ASSERT_EQ(again.FeedCodeChoice(0), PlacerWait::Ended);
    EXPECT_EQ(again.Codes(), (std::vector<int>{8, 4, 3}));
}

// Recall Last on an lpcodes that is no code file (a link to /dev/zero, a file over the
// readers' limit): refused with the limit named and the codes asked again.
TEST_F(PolePlacerLadderTest, RecallLastRefusesACodeFileOverTheFileLimit)
{
    for (const bool link : {true, false}) {
        const std::filesystem::path path = WorkFile(PlacerCodeFileName);
        std::filesystem::remove(path);
        if (link)
            testing::MakeZeroLink(path);
        else
            testing::MakeSparseFile(path, testing::JustOverTheFileLimit);
        PolePlacerRun again{*console, *SpecBlock, *PlaceBlock, *DimBlock};
        TypeZeros({"1) 2.0"}, 2);
        ui.TypeNext(std::nullopt);
        ASSERT_EQ(again.Start(), PlacerWait::ElementCodes);
        ui.ClearMessages();
        EXPECT_EQ(again.FeedCodeChoice(0), PlacerWait::ElementCodes) << link;
        ASSERT_EQ(ui.Messages().size(), 1u) << ui.LastMessage();
        EXPECT_EQ(ui.LastMessage(), "lpcodes is larger than 64 MB and was not read");
    }
}

TEST_F(PolePlacerLadderTest, RefusedCodesLeaveTheFileAndAskAgain)
{
    ToCodes({"1) 2.0"}, 2);
    EXPECT_EQ(run->FeedCodeChoice(0), PlacerWait::ElementCodes);
    EXPECT_EQ(ui.LastMessage(), PlacerNoCodesMessage);
    {
        std::ofstream out(WorkFile(PlacerCodeFileName), std::ios::binary);
        out << "8,4,3";
    }
    for (const char* bad : {"0.0", "8,z,3", "8,4,4", "4,8,4"}) {
        ui.ClearMessages();
        ui.TypeNext(bad);
        EXPECT_EQ(run->FeedCodeChoice(3), PlacerWait::ElementCodes) << bad;
        EXPECT_EQ(ui.Messages().size(), 2u) << bad; // the box and the refusal
        EXPECT_EQ(CodeFile(), "8,4,3") << bad;
    }
}

// One finite zero and two at infinity, singly terminated: the far end is the ripple
// ratio (inverted, the first code being 8).
TEST_F(PolePlacerLadderTest, SingleTerminationEndsInTheRippleRatio)
{
    SpecBlock->TerminationRatio = 0.0;
    ToCodes({"1) 2.0"}, 2);
    ASSERT_EQ(run->FeedCodeChoice(1), PlacerWait::Ended);
    EXPECT_EQ(run->Codes(), (std::vector<int>{8, 4, 3}));
    EXPECT_EQ(SpecBlock->Order, 4);
    EXPECT_EQ(SpecBlock->GValue[0], 1.0);
    EXPECT_NEAR(SpecBlock->GValue[5], std::pow(10.0, -0.005), 1e-15);
    EXPECT_TRUE(console->Listed(" Reference Lowpass : "));
}

// ---------------------------------------------------------------- end to end

// Loss in dB of the ladder in SPECDAT at the normalised frequency w, by chain
// matrices built from the element codes (a second method beside the extraction):
// 4 shunt C, 3 series L, 8 shunt C then a series arm of L (g) parallel C (s), 7
// series L then a shunt branch of C (g) in series with L (s). The source is 1 ohm;
// g(N+1) is a conductance after a shunt element and a resistance after a series one.
double LadderLossDb(const SPECDAT& spec, const std::vector<int>& codes, double w)
{
    using C = std::complex<double>;
    const C j(0.0, 1.0);
    C a = 1.0, b = 0.0, c = 0.0, d = 1.0;
    auto shunt = [&](C y) { a += b * y; c += d * y; };
    auto series = [&](C z) { b += a * z; d += c * z; };
    int k = 1;
    bool lastShunt = true;
    for (int code : codes) {
        const double g = spec.GValue[k];
        if (code == 4 || code == 8)
            shunt(j * w * g);
        else
            series(j * w * g);
        lastShunt = code == 4 || code == 8;
        ++k;
        if (code == 8) {
            series(j * w * spec.GValue[k] / (1.0 - w * w * spec.GValue[k] * spec.GValueZero[k]));
            lastShunt = false;
            ++k;
        } else if (code == 7) {
            shunt(1.0 / (j * w * spec.GValueZero[k] + 1.0 / (j * w * spec.GValue[k])));
            lastShunt = true;
            ++k;
        }
    }
    const double gEnd = spec.GValue[spec.Order + 1];
    const double rs = 1.0;
    const double rl = lastShunt ? 1.0 / gEnd : gEnd;
    const C s21 = 2.0 * std::sqrt(rs * rl) / (a * rl + b + c * rs * rl + d * rs);
    return -10.0 * std::log10(std::norm(s21));
}

double MaskRequirement(const PLACEDAT& p, double f)
{
    double need = 0.0;
    for (int k = 1; k <= p.MaskPointsAbove; ++k)
        if (p.MaskFrequency[k] <= f * (1.0 + 1e-12))
            need = p.MaskLossDb[k];
    return need;
}

// Mask 1.5 at 40 dB and 2.0 at 60 dB, 0.1 dB ripple, 3 dB cut-off, two fixed zeros
// and three at infinity: Optimize until the margins are level, Continue, the default
// zero sequence and Zeros First. The ladder, swept on its own, must keep the ripple
// in the pass band, meet both mask points and show the same margin at every gap
// minimum. Tolerances: the solver stops within 0.01 dB of level margins, the sweep
// samples each gap finely enough that the flat minimum is read within 1e-4 dB.
TEST_F(PolePlacerTest, ScriptedRunMeetsTheMaskWithLevelMargins)
{
    TypeMask({"1) 1.5, 40", "2) 2.0, 60"}, 3);
    ui.TypeNext("1.6");
    ui.TypeNext("2.5");
    ui.TypeNext("0.0");
    ASSERT_EQ(run->Start(), PlacerWait::Command);
    const ApproxState& e = run->Engine();
    for (int i = 0; i < 8; ++i) {
        Press(PlacerKeyOptimize);
        LastPlacerKey = PlacerNoKey;
    }
    ui.TypeNext(std::nullopt); // zero sequence: default order
    ASSERT_EQ(Press(PlacerKeyContinue), PlacerWait::ElementCodes);
    const double common = e.MinimaMargin[1];
    ASSERT_GT(common, 0.0) << "the mask should be met by this design";
    ASSERT_EQ(run->FeedCodeChoice(1), PlacerWait::Ended);
    const SPECDAT& s = *SpecBlock;
    const PLACEDAT& p = *PlaceBlock;
    ASSERT_EQ(s.Order, 7);
    const double edge = s.NormEdge3dB; // the cut-off level lands at 1
    EXPECT_NEAR(LadderLossDb(s, run->Codes(), 1.0), 3.0, 0.01);

    double passPeak = 0.0;
    for (int i = 0; i <= 4000; ++i)
        passPeak = std::max(passPeak, LadderLossDb(s, run->Codes(), i / 4000.0 / edge));
    EXPECT_LE(passPeak, 0.1 + 1e-3);
    EXPECT_GE(passPeak, 0.1 - 1e-3);

    // Gap edges on the ripple-edge scale: the first mask step, the zeros, ten times the last step.
    std::vector<double> edges{p.MaskFrequency[1]};
    for (int k = 1; k <= p.FiniteZeroCount; ++k)
        edges.push_back(p.FiniteZeros[k]);
    edges.push_back(10.0 * p.MaskFrequency[p.MaskPointsAbove]);
    std::vector<double> margins;
    for (size_t g = 0; g + 1 < edges.size(); ++g) {
        double worst = 1e9;
        const int samples = 20000;
        for (int i = 0; i <= samples; ++i) {
            const double f = edges[g] + (edges[g + 1] - edges[g]) * i / samples;
            if (std::fabs(f - edges[g + 1]) < 1e-9 || (g > 0 && std::fabs(f - edges[g]) < 1e-9))
                continue; // on a zero
            worst = std::min(worst, LadderLossDb(s, run->Codes(), f / edge) - MaskRequirement(p, f));
        }
        margins.push_back(worst);
    }
    ASSERT_EQ(margins.size(), 3u);
    for (double m : margins) {
        EXPECT_NEAR(m, margins[0], 0.01);
        EXPECT_GT(m, 0.0);
    }
    for (int k = 1; k <= p.MaskPointsAbove; ++k)
        EXPECT_GE(LadderLossDb(s, run->Codes(), p.MaskFrequency[k] / edge), p.MaskLossDb[k]);
    for (int k = 1; k <= p.FiniteZeroCount; ++k)
        EXPECT_GT(LadderLossDb(s, run->Codes(), p.FiniteZeros[k] * (1.0 + 1e-7) / edge), 100.0) << "zero " << k;
}

} // namespace
} // namespace corvane

namespace corvane {
namespace {

// The elliptic function is the equal-margin optimum of a flat mask (every stop-band
// minimum at As, tests/data/lowpass_elliptic_flat.txt from the degree equation).
// Started 3 % or 5 % off it, or with the lowest zero below the mask step, Optimize
// reaches it; the cut-off search afterwards finds the 3 dB edge above 1, and the
// ladder has no negative element.
TEST_F(PolePlacerTest, OffsetStartsReachTheEllipticOptimumOfAFlatMask)
{
    std::ifstream in(testing::DataFile("lowpass_elliptic_flat.txt"));
    int cases = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        int order = 0, n = 0;
        double ws = 0.0, ripple = 0.0, as = 0.0;
        words >> order >> ws >> ripple >> as >> n;
        std::vector<double> elliptic(static_cast<size_t>(n));
        for (double& z : elliptic)
            words >> z;
        ++cases;
        struct Start {
            const char* name;
            double lowest, others, alternate;
        };
        for (const Start start : {Start{"3 % above", 1.03, 1.03, 0.0}, Start{"5 % above", 1.05, 1.05, 0.0},
                                  Start{"5 % below", 0.95, 0.95, 0.0}, Start{"5 % either way", 0.95, 1.0, 0.05},
                                  Start{"lowest under the step", 0.92, 1.03, 0.0}}) {
            SCOPED_TRACE(FormatText("order %d, %s", order, start.name));
            Restart();
            SpecBlock->RippleDb = ripple;
            TypeMask({FormatText("1) %g, 50", ws)}, 1);
            for (int k = 1; k <= n; ++k) {
                const double z = elliptic[static_cast<size_t>(k - 1)];
                const double factor = k == 1 ? start.lowest : start.others + start.alternate * (k % 2 == 0 ? 1 : -1);
                ui.TypeNext(FormatText("%.6f", z * factor));
            }
            ui.TypeNext("0.0");
            ASSERT_EQ(run->Start(), PlacerWait::Command);
            ASSERT_EQ(PlaceBlock->FiniteZeroCount, n);
            const ApproxState& e = run->Engine();
            for (int press = 0; press < 10; ++press) {
                Press(PlacerKeyOptimize);
                LastPlacerKey = PlacerNoKey;
            }
            // The placer levels to its report's 0.01 dB; the reference is exact.
            for (int j = 1; j <= n + 1; ++j)
                EXPECT_NEAR(e.MinimaLoss[j], as, 0.01) << "gap " << j;
            for (int k = 1; k <= n; ++k)
                EXPECT_NEAR(PlaceBlock->FiniteZeros[k], elliptic[static_cast<size_t>(k - 1)], 1e-4) << "zero " << k;
            ui.TypeNext(std::nullopt);
            ASSERT_EQ(Press(PlacerKeyContinue), PlacerWait::ElementCodes);
            EXPECT_GT(SpecBlock->NormEdge3dB, 1.0);
            EXPECT_LT(SpecBlock->NormEdge3dB, ws);
            ui.ClearMessages();
            ASSERT_EQ(run->FeedCodeChoice(1), PlacerWait::Ended);
            EXPECT_FALSE(ui.Showed(PlacerNegativeMessage));
        }
    }
    EXPECT_EQ(cases, 3);
}


// Auto Solve may not raise the order past what the prototype holds: the zero at
// infinity that would is refused at once, not at Continue.
TEST_F(PolePlacerTest, AutoSolveStopsAtThePrototypeOrder)
{
    TypeMask({"1) 1.5, 40", "2) 2.0, 60"}, 21);
    ui.TypeNext("2.0");
    ui.TypeNext("0.0");
    ASSERT_EQ(run->Start(), PlacerWait::Command); // order 23
    for (int i = 0; i < 6; ++i) {
        Press(PlacerKeyOptimize);
        LastPlacerKey = PlacerNoKey;
    }
    ASSERT_NEAR(run->Engine().MinimaMargin[1], run->Engine().MinimaMargin[2], 0.01);
    EXPECT_EQ(Press(PlacerKeyAutoSolve), PlacerWait::Command);
    EXPECT_EQ(ui.LastMessage(), PrototypeOrderMessage);
    EXPECT_EQ(PlaceBlock->ZerosAtInfinity, 21);
    EXPECT_EQ(PlaceBlock->FiniteZeroCount, 1);
    EXPECT_EQ(PlacerSolving, 0);
}

// The order label follows the zeros Auto Solve adds.
TEST_F(PolePlacerTest, OrderLabelFollowsAutoSolve)
{
    TypeMask({"1) 1.2, 60"}, 0);
    ui.TypeNext("0.0");
    ASSERT_EQ(run->Start(), PlacerWait::Command);
    EXPECT_EQ(console->orderCaption, FormatText(PlacerAllPoleCaption, PlaceBlock->AllPoleOrder));
    ASSERT_EQ(Press(PlacerKeyAutoSolve), PlacerWait::Command);
    ASSERT_GT(PlaceBlock->FiniteZeroCount, 0);
    EXPECT_EQ(console->orderCaption,
              FormatText("Filter order: %d", 2 * PlaceBlock->FiniteZeroCount + PlaceBlock->ZerosAtInfinity));
}

} // namespace
} // namespace corvane

namespace corvane {
namespace {

// The Newton system's solve: a system built from a chosen solution gives that
// solution back (to rounding); coinciding minima (equal rows) and a zero leading
// pivot are refused instead of giving inf or NaN zeros.
TEST(PlacerCroutSolveTest, SolvesAndRefusesSingularSystems)
{
    PlacerMatrix a{};
    const double rows[3][3] = {{4.0, -2.0, 1.0}, {-2.0, 4.0, -2.0}, {1.0, -2.0, 3.0}};
    const double chosen[3] = {1.5, -0.5, 2.0};
    PlacerVector b{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            a[r + 1][c + 1] = rows[r][c];
            b[r + 1] += rows[r][c] * chosen[c];
        }
    }
    PlacerVector x{};
    ASSERT_TRUE(PlacerCroutSolve(3, a, b, x));
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(x[k + 1], chosen[k], 1e-13);

    PlacerMatrix equalRows = a;
    equalRows[3] = equalRows[2];
    EXPECT_FALSE(PlacerCroutSolve(3, equalRows, b, x));
    PlacerMatrix zeroPivot = a;
    zeroPivot[1][1] = 0.0;
    EXPECT_FALSE(PlacerCroutSolve(3, zeroPivot, b, x));
    EXPECT_FALSE(PlacerCroutSolve(11, a, b, x)); // beyond nine zeros and the margin
}

} // namespace
} // namespace corvane
