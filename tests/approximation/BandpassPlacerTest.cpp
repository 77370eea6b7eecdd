// The band-pass placer's run machine driven by commands: the transformed variable,
// the mask read at start, the command wait, the solver's gaps and series, the zero
// sequence, the element codes and the Bandcode file, and the refused inputs.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "approximation/forms/BandpassPlacerWindow.h"
#include "design/TextFormat.h"
#include "prototype/BandpassPlacer.h"
#include "prototype/LadderPass.h"
#include "support/DesignFileTestKit.h"
#include "support/EndlessFile.h"
#include "support/PlacerInMhz.h"
#include "support/SparseFile.h"

namespace corvane {
namespace {

constexpr double F1 = 950e6;
constexpr double F2 = 1050e6;

class BandpassPlacerTest : public testing::PlacerInMhzTest {
protected:
    void SetUp() override
    {
        PlacerInMhzTest::SetUp();
        SPECDAT& s = *SpecBlock;
        s.CenterFrequency = 1e9;
        s.Bandwidth = 100e6;
        s.RippleDb = 0.1;
        s.TerminationRatio = 1.0;
        s.SystemImpedance = 50.0;
        PLACEDAT& p = *PlaceBlock;
        p.MaskPointsBelow = 1;
        p.MaskPointsAbove = 1;
        p.MaskFrequency[1] = 900e6;
        p.MaskLossDb[1] = 30.0;
        p.MaskFrequency[2] = 1100e6;
        p.MaskLossDb[2] = 30.0;
        p.ZerosAtDc = 2;
        p.ZerosAtInfinity = 2;
    }

    // A manual run up to the element-code wait; zeros in MHz, sequence answer as typed.
    // Answers queued before the call come first.
    void ManualToCodes(BandpassPlacerRun& run, int dc, int inf, const std::vector<double>& zerosMhz,
                       std::optional<std::string> sequence = std::string())
    {
        run.SetMode(1);
        BandpassPlacerInputs& in = run.Inputs();
        in.edit1 = std::to_string(zerosMhz.size());
        in.edit2 = FormatText("%d,%d", dc, inf);
        in.memo.clear();
        for (size_t i = 0; i < zerosMhz.size(); ++i)
            in.memo += FormatText("%d) %g\n", static_cast<int>(i + 1), zerosMhz[i]);
        ui.TypeNext(sequence);
        run.Run(PlacerLoad);
    }

    std::vector<int32_t> Kinds() const
    {
        std::vector<int32_t> kinds;
        for (int b = 1; b <= CircuitBlock->BranchCount; ++b)
            kinds.push_back(CircuitBlock->Branch[b].Kind * (CircuitBlock->Branch[b].Series != 0 ? 1 : -1));
        return kinds;
    }
};

// z(F) = sqrt((F^2 - f2^2)/(F^2 - f1^2)) against its closed-form values and inverse.
TEST_F(BandpassPlacerTest, TransformedVariableAndItsInverse)
{
    EXPECT_NEAR(PlacerZ(0.0, F1, F2), F2 / F1, 1e-15);
    EXPECT_NEAR(PlacerZ(F2, F1, F2), 0.0, 1e-15);
    EXPECT_NEAR(PlacerZ(1e15, F1, F2), 1.0, 1e-12);
    for (const double f : {100e6, 900e6, 949e6, 1051e6, 1200e6, 5e9}) {
        const double z = PlacerZ(f, F1, F2);
        EXPECT_EQ(z > 1.0, f < F1) << f; // below the band z > f2/f1 > 1, above 0 < z < 1
        EXPECT_NEAR(PlacerFrequency(z, F2, F1 / F2), f, f * 1e-12) << f;
    }
}

TEST_F(BandpassPlacerTest, RatioMaskPointsBecomeHertz)
{
    PLACEDAT& p = *PlaceBlock;
    p.MaskPointsBelow = 2;
    p.MaskPointsAbove = 2;
    const double stored[] = {0.0, 1.5, 800e6, 1.5, 60.0};
    std::copy(std::begin(stored), std::end(stored), p.MaskFrequency);
    BandpassPlacerRun run(*SpecBlock, p, *CircuitBlock);
    EXPECT_NEAR(p.MaskFrequency[1], 1e9 / 1.5, 1e-3); // 666.7 MHz
    EXPECT_EQ(p.MaskFrequency[2], 800e6);
    EXPECT_NEAR(p.MaskFrequency[3], 1.5e9, 1e-3);
    EXPECT_EQ(p.MaskFrequency[4], 60.0); // 50 or more is hertz
    EXPECT_EQ(p.PassbandLow, F1);
    EXPECT_EQ(p.PassbandHigh, F2);
}

TEST_F(BandpassPlacerTest, ExtremeZeroParityInManualMode)
{
    struct Case {
        int dc, inf;
        bool passes;
    };
    for (const Case c : {Case{0, 0, true}, Case{1, 0, false}, Case{2, 2, true}, Case{1, 2, false}}) {
        SCOPED_TRACE(FormatText("%d,%d", c.dc, c.inf));
        ui.ClearMessages();
        BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock);
        ManualToCodes(run, c.dc, c.inf, {1200.0}, c.passes ? std::optional<std::string>("") : std::nullopt);
        EXPECT_EQ(run.Waiting(), c.passes ? BandpassPlacerWait::Codes : BandpassPlacerWait::RunOnly);
        EXPECT_EQ(ui.Showed(ManualParityMessage), !c.passes);
        if (!c.passes) {
            run.Inputs().edit2 = "1,1";
            ui.TypeNext("");
            run.Run(PlacerAutoSolve); // any Run press ends the wait
            EXPECT_EQ(run.Waiting(), BandpassPlacerWait::Codes);
        }
    }
}

TEST_F(BandpassPlacerTest, InvalidManualZerosAreNamed)
{
    for (const double mhz : {1000.0, 950.0, 1e-12}) {
        ui.ClearMessages();
        BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock);
        ManualToCodes(run, 2, 2, {1200.0, mhz}, std::nullopt);
        EXPECT_EQ(run.Waiting(), BandpassPlacerWait::RunOnly) << mhz;
        EXPECT_TRUE(ui.Showed(FormatText(InvalidZeroFormat, mhz < 1.0 ? 1 : 1)) ||
                    ui.Showed(FormatText(InvalidZeroFormat, 2)))
            << mhz;
    }
}

TEST_F(BandpassPlacerTest, RepeatedCommandTakesTwoPresses)
{
    BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock);
    ui.TypeNext("");
    run.Run(PlacerLoad);
    ASSERT_EQ(run.Waiting(), BandpassPlacerWait::Command);
    auto shown = [&] {
        int count = 0;
        for (const auto& m : ui.Messages())
            count += m.text.rfind(" 3 dB points:", 0) == 0 ? 1 : 0;
        return count;
    };
    run.Run(PlacerBandEdge);
    EXPECT_EQ(shown(), 1);
    run.Run(PlacerBandEdge);
    EXPECT_EQ(shown(), 1);
    run.Run(PlacerBandEdge);
    EXPECT_EQ(shown(), 2);
    run.Run(PlacerMask);
    EXPECT_EQ(run.Console().front(), "    Mask (MHz):");
}

TEST_F(BandpassPlacerTest, RunWithoutLoadSelectedDoesNothing)
{
    BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock);
    run.Run(PlacerOptimize);
    EXPECT_FALSE(run.Running());
    EXPECT_EQ(run.Waiting(), BandpassPlacerWait::Load);
    EXPECT_TRUE(ui.ScriptUsedUp());
}

TEST_F(BandpassPlacerTest, NoFiniteZerosGiveTwoGapsAtTheStopbandEdges)
{
    PLACEDAT& p = *PlaceBlock;
    p.MaskPointsBelow = 2;
    p.MaskFrequency[1] = 850e6; // a harder point inside the lower gap lowers its minimum
    p.MaskLossDb[1] = 90.0;
    p.MaskFrequency[2] = 900e6;
    p.MaskLossDb[2] = 30.0;
    p.MaskFrequency[3] = 1100e6;
    p.MaskLossDb[3] = 30.0;
    BandpassPlacerRun run(*SpecBlock, p, *CircuitBlock);
    ui.TypeNext("");
    run.Run(PlacerLoad);
    const ApproxState& s = run.Approx();
    EXPECT_EQ(p.FiniteZeroCount, 0);
    EXPECT_EQ(s.MinimaFreq[1], 850e6);
    EXPECT_EQ(s.MinimaFreq[2], 1100e6);
    EXPECT_NEAR(s.MinimaMargin[2], ApproxLossDb(s, p, 1100e6) - 30.0, 1e-12);
    EXPECT_LT(s.MinimaMargin[1], ApproxLossDb(s, p, 900e6) - 30.0);
}

// A typed finite zero that is not a positive number is named and asked again; nothing
// but finite frequencies reaches the placement.
TEST_F(BandpassPlacerTest, TypedFiniteZerosMustBePositiveNumbers)
{
    PLACEDAT& p = *PlaceBlock;
    BandpassPlacerRun run(*SpecBlock, p, *CircuitBlock);
    for (const char* answer : {"abc", "nan", "-5", "1e400", "1200", ""})
        ui.TypeNext(std::string(answer));
    run.Run(PlacerLoad);
    int named = 0;
    for (const auto& message : ui.Messages())
        named += message.text == "Finite Zero (MHz) 1 must be a number above 0, or none" ? 1 : 0;
    EXPECT_EQ(named, 4);
    EXPECT_EQ(p.FiniteZeroCount, 1);
    EXPECT_EQ(p.WorkZeros[1], 1200e6);
    for (const double f : p.WorkZeros)
        EXPECT_TRUE(std::isfinite(f));
}

// Mask and zero lines keep what the block had where they hold no finite number.
TEST_F(BandpassPlacerTest, MemoLinesWithoutAFiniteNumberKeepTheBlock)
{
    PLACEDAT& p = *PlaceBlock;
    BandpassPlacerInputs mask;
    mask.mode = 0;
    mask.edit1 = "1,1";
    mask.edit2 = "2,2";
    mask.edit3 = "0.1";
    mask.memo = "heading\n1) nan, 31\n-\n2) inf, nan\n";
    ParseBandpassPlacerInputs(mask, p, *SpecBlock);
    EXPECT_EQ(p.MaskFrequency[1], 900e6);
    EXPECT_EQ(p.MaskLossDb[1], 31.0);
    EXPECT_EQ(p.MaskFrequency[2], 1100e6);
    EXPECT_EQ(p.MaskLossDb[2], 30.0);
    p.FiniteZeros[1] = 1200e6;
    BandpassPlacerInputs zeros = mask;
    zeros.mode = 1;
    zeros.edit1 = "1";
    zeros.memo = "1) nan\n";
    ParseBandpassPlacerInputs(zeros, p, *SpecBlock);
    EXPECT_EQ(p.FiniteZeros[1], 1200e6);
}

// Optimize is one series of six Newton steps on both levels at once, settled or not.
TEST_F(BandpassPlacerTest, OptimizeAfterSettlingRunsOneSeries)
{
    BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock);
    ui.TypeNext("");
    run.Run(PlacerLoad);
    run.Run(PlacerAutoSolve);
    ASSERT_EQ(run.Waiting(), BandpassPlacerWait::Command);
    for (int i = 0; i < 20 && run.Settled() != 1; ++i) {
        run.Run(PlacerMask); // another command between, so each Optimize is taken at once
        run.Run(PlacerOptimize);
    }
    ASSERT_EQ(run.Settled(), 1);
    run.Run(PlacerMask);
    const int before = run.IterationsRun();
    run.Run(PlacerOptimize);
    EXPECT_EQ(run.IterationsRun() - before, 6);
}

// The zeros Optimize lists carry the digits the auto-solve listing shows (a zero near
// 1.79 GHz printed as "1.79e+03" cannot be typed back).
TEST_F(BandpassPlacerTest, OptimizeListsTheZerosInFull)
{
    BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock);
    ui.TypeNext("");
    run.Run(PlacerLoad);
    run.Run(PlacerAutoSolve);
    ASSERT_EQ(run.Waiting(), BandpassPlacerWait::Command);
    run.Run(PlacerMask);
    run.Run(PlacerOptimize);
    int listed = 0;
    for (const std::string& line : run.Console()) {
        if (line.rfind("Fx[", 0) == 0) {
            ++listed;
            EXPECT_EQ(line.find("e+"), std::string::npos) << line;
            EXPECT_NE(line.find('.'), std::string::npos) << line;
            const std::string value = line.substr(line.find('=') + 1);
            const std::size_t dot = value.find('.');
            ASSERT_NE(dot, std::string::npos) << line;
            EXPECT_GE(value.find_first_not_of("0123456789", dot + 1) - dot - 1, 4u) << line;
        }
    }
    EXPECT_GT(listed, 0);
}

TEST_F(BandpassPlacerTest, AutomaticZeroOrderAlternatesSides)
{
    PLACEDAT& p = *PlaceBlock;
    p.PassbandLow = F1;
    p.PassbandHigh = F2;
    p.EdgeRatio = F1 / F2;
    struct Case {
        std::vector<double> mhz;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {{800, 850, 1200}, {800, 1200, 850}},             // 2 lower + 1 upper: L, U, L
        {{850, 1100, 1200, 1300}, {1100, 850, 1200, 1300}}, // 1 lower + 3 upper: U, L, U, U
        {{1100, 1200}, {1100, 1200}},                     // one side: as stored
    };
    for (const Case& c : cases) {
        p.FiniteZeroCount = static_cast<int>(c.mhz.size());
        for (size_t i = 0; i < c.mhz.size(); ++i)
            p.ZeroSequence[i + 1] = PlacerZ(c.mhz[i] * 1e6, F1, F2);
        double order[10] = {};
        AutomaticZeroOrder(p, order);
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(PlacerFrequency(order[i + 1], F2, F1 / F2), c.expected[i] * 1e6, 1.0) << i;
    }
}

TEST_F(BandpassPlacerTest, AutomaticCodesForExtremeCounts)
{
    EXPECT_EQ(AutomaticCodes("", 1, 3), "3 1 4 3 ");
    EXPECT_EQ(AutomaticCodes("", 1, 1), "3 1 4 2 ");
    EXPECT_EQ(AutomaticCodes("", 2, 2), "3 1 4 2 ");
    EXPECT_EQ(RestoredExtremeCodes("3 1 4 2 ", 2, 2, 4, 4), "1 3 2 4 ");
    EXPECT_EQ(AutomaticCodes("-+", 2, 2), "3 5 8 1 4 2 ");
    EXPECT_EQ(AutomaticCodes("+-", 2, 2), "3 8 5 4 1 2 ");
}

TEST_F(BandpassPlacerTest, AutomaticCodesThroughTheLadderStage)
{
    using namespace BranchKind;
    struct Case {
        int dc, inf;
        std::vector<int32_t> kinds; // + series, - shunt
    };
    const Case cases[] = {
        {1, 3, {L, C, -C, L}},                // 3 1 4 3
        {4, 4, {L, C, -C, -L, C, L, -L, -C}}, // 3 1 4 2, then 1 3 2 4
    };
    for (const Case& c : cases) {
        BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock);
        ManualToCodes(run, c.dc, c.inf, {});
        ASSERT_EQ(run.Waiting(), BandpassPlacerWait::Codes);
        run.ChooseCodes(1);
        ASSERT_EQ(run.Waiting(), BandpassPlacerWait::Finished) << ui.LastMessage();
        EXPECT_EQ(Kinds(), c.kinds) << c.dc << "," << c.inf;
        EXPECT_EQ(CircuitBlock->HighestNode, 1 + static_cast<int>(std::count_if(
                                                     c.kinds.begin(), c.kinds.end(), [](int k) { return k > 0; })));
    }
}

TEST_F(BandpassPlacerTest, AutomaticCodesOneAndOneAreRefused)
{
    BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock);
    ManualToCodes(run, 1, 1, {});
    run.ChooseCodes(1);
    EXPECT_TRUE(ui.Showed(AutoCodesRefusedMessage));
    EXPECT_EQ(run.Waiting(), BandpassPlacerWait::Codes);
    EXPECT_EQ(CircuitBlock->BranchCount, 0);
}

// A single termination ends in an ideal far end of the kind its last element wants:
// open after a shunt element, shorted after a series one, stood in for as the lumped
// ladder stands in for it (IdealEndOhms). An order whose ladder
// realises the function with neither end (ripple 3.56 dB open, 4.58 dB shorted) is
// refused with what it would ripple.
TEST_F(BandpassPlacerTest, SingleTerminationFollowsTheLastElement)
{
    SpecBlock->TerminationRatio = 0.0;
    struct Case {
        const char* codes;
        double load;
        char first;
    };
    // The lumped ladder's even-order stand-in, in system impedances.
    const double standIn = IdealEndStandIn(4, 0.1);
    EXPECT_NEAR(standIn, 1e6 * std::pow(10.0, 0.01), 1e-6);
    const double open = 1.0, shorted = -1.0; // beyond the stand-in above or below 50 ohms
    for (const Case c : {Case{"3 1 4 2", open, 'S'}, Case{"1 3 2 4", open, 'S'}, Case{"4 2 3 1", shorted, 'P'},
                         Case{"2 4 1 3", shorted, 'S'}}) {
        BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock);
        ManualToCodes(run, 2, 2, {});
        ui.TypeNext(std::string(c.codes));
        run.ChooseCodes(2);
        ASSERT_EQ(run.Waiting(), BandpassPlacerWait::Finished) << c.codes << ui.LastMessage();
        const double r = CircuitBlock->Termination[1].real() / 50.0;
        EXPECT_TRUE(c.load > 0.0 ? r >= standIn && r < 1e3 * standIn : r <= 1.0 / standIn && r > 1e-3 / standIn) << r;
        EXPECT_EQ(CircuitBlock->Termination[2], Complex(50.0, 0.0));
        EXPECT_EQ(SpecBlock->FirstElement, c.first);
        std::string saved;
        ASSERT_TRUE(ReadBandcode("Bandcode", saved));
        EXPECT_EQ(saved, c.codes);
    }
    // Recall Last brings the last typed list back unchanged.
    BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock);
    ManualToCodes(run, 2, 2, {});
    run.ChooseCodes(0);
    ASSERT_EQ(run.Waiting(), BandpassPlacerWait::Finished);
    EXPECT_LE(CircuitBlock->Termination[1].real() / 50.0, 1.0 / standIn);

    BandpassPlacerRun refused(*SpecBlock, *PlaceBlock, *CircuitBlock);
    ManualToCodes(refused, 2, 2, {});
    ui.TypeNext(std::string("4 1 3 2"));
    refused.ChooseCodes(2);
    EXPECT_EQ(refused.Waiting(), BandpassPlacerWait::Codes);
    EXPECT_EQ(ui.LastMessage().rfind(FormatText(UnrealisedSingleCodesFormat, "3.56", "0.1"), 0), 0u) << ui.LastMessage();
}

TEST_F(BandpassPlacerTest, BandcodeFileIsReadBoundedAndInvalidCodesRefused)
{
    BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock);
    ManualToCodes(run, 2, 2, {});
    run.ChooseCodes(0);
    EXPECT_TRUE(ui.Showed(NoBandcodeMessage));
    for (const char* text : {"3 1 4 9", "3 1 4 2 x", "", "3 1 4 2 3 1 4 2"}) {
        ui.ClearMessages();
        std::ofstream("Bandcode", std::ios::trunc) << text;
        run.ChooseCodes(0);
        EXPECT_EQ(run.Waiting(), BandpassPlacerWait::Codes) << text;
        EXPECT_FALSE(ui.Messages().empty()) << text;
    }
    std::ofstream("Bandcode", std::ios::trunc) << std::string(500, '3') << "\n4";
    std::string line;
    ASSERT_TRUE(ReadBandcode("Bandcode", line));
    EXPECT_EQ(line.size(), BandcodeLineLimit);
    EXPECT_EQ(CircuitBlock->BranchCount, 0);
}

// Recall Last on a Bandcode that is no code file (a link to /dev/zero, a file over the
// readers' limit): refused with the limit named, the codes asked again, no ladder.
TEST_F(BandpassPlacerTest, RecallLastRefusesABandcodeOverTheFileLimit)
{
    const auto zero = [](const std::filesystem::path& p) { testing::MakeZeroLink(p); };
    const auto sparse = [](const std::filesystem::path& p) { testing::MakeSparseFile(p, testing::JustOverTheFileLimit); };
    for (const auto& make : {std::function<void(const std::filesystem::path&)>(zero), std::function<void(const std::filesystem::path&)>(sparse)}) {
        const std::filesystem::path path = WorkFile("Bandcode");
        std::filesystem::remove(path);
        make(path);
        BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock, path.string());
        ManualToCodes(run, 2, 2, {});
        ui.ClearMessages();
        run.ChooseCodes(0);
        EXPECT_EQ(run.Waiting(), BandpassPlacerWait::Codes);
        ASSERT_EQ(ui.Messages().size(), 1u) << ui.LastMessage();
        EXPECT_EQ(ui.LastMessage(), "Bandcode is larger than 64 MB and was not read");
        EXPECT_EQ(CircuitBlock->BranchCount, 0);
    }
    // At the limit itself the codes are read.
    const std::filesystem::path path = WorkFile("Bandcode");
    std::filesystem::remove(path);
    std::ofstream(path, std::ios::binary) << "3 1 4 2\n";
    std::filesystem::resize_file(path, std::uintmax_t{64} << 20);
    BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock, path.string());
    ManualToCodes(run, 2, 2, {});
    run.ChooseCodes(0);
    EXPECT_EQ(run.Waiting(), BandpassPlacerWait::Finished) << ui.LastMessage();
}

TEST_F(BandpassPlacerTest, ZeroNumbersBeyondTheCountAreRefused)
{
    BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock);
    ui.TypeNext("2");
    ManualToCodes(run, 2, 2, {1200.0}, std::string("1")); // "1" after the refusal
    EXPECT_TRUE(ui.Showed(FormatText(ZeroCountFormat, 1)));
    EXPECT_EQ(run.Waiting(), BandpassPlacerWait::Codes);
    EXPECT_EQ(PlaceBlock->FilterOrder, 6);
    EXPECT_NEAR(PlaceBlock->ZeroSequence[1], PlacerZ(1200e6, F1, F2), 1e-12);
}

TEST_F(BandpassPlacerTest, CountsOutOfRangeAreRefusedAndKept)
{
    struct Case {
        int mode;
        const char* edit1;
        const char* edit2;
        const char* message;
    };
    const Case cases[] = {
        {0, "20,5", "2,2", MaskCountMessage},
        {0, "-1,2", "2,2", MaskCountMessage},
        {1, "12", "2,2", FiniteCountMessage},
        {0, "1,1", "-1,3", ZeroCountsMessage},
        {0, "1,1", "20,20", ZeroCountsMessage},
    };
    for (const Case& c : cases) {
        ui.ClearMessages();
        BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock);
        if (c.mode == 1)
            run.SetMode(1);
        const PLACEDAT before = *PlaceBlock;
        run.Inputs().edit1 = c.edit1;
        run.Inputs().edit2 = c.edit2;
        run.EditChanged();
        EXPECT_TRUE(ui.Showed(c.message)) << c.edit1 << " " << c.edit2;
        EXPECT_EQ(PlaceBlock->MaskPointsBelow, before.MaskPointsBelow);
        EXPECT_EQ(PlaceBlock->MaskPointsAbove, before.MaskPointsAbove);
        EXPECT_EQ(PlaceBlock->FiniteZeroCount, before.FiniteZeroCount);
        EXPECT_EQ(PlaceBlock->ZerosAtDc, before.ZerosAtDc);
    }
}

TEST_F(BandpassPlacerTest, ClosingWhileWaitingIsQuit)
{
    BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock);
    ui.TypeNext("");
    run.Run(PlacerLoad);
    ASSERT_EQ(run.Waiting(), BandpassPlacerWait::Command);
    run.Close();
    EXPECT_EQ(run.Waiting(), BandpassPlacerWait::Closed);
    EXPECT_FALSE(run.Running());
    run.Run(PlacerLoad);
    EXPECT_EQ(run.Waiting(), BandpassPlacerWait::Closed);
}

TEST_F(BandpassPlacerTest, QuitClosesAndLoadRestarts)
{
    BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock);
    ui.TypeNext("");
    run.Run(PlacerLoad);
    run.Run(PlacerLoad); // Restart
    EXPECT_EQ(run.Waiting(), BandpassPlacerWait::Load);
    EXPECT_EQ(run.LoadCaption(), "Load");
    ui.TypeNext("");
    run.Run(PlacerLoad);
    run.Run(PlacerQuit);
    EXPECT_EQ(run.Waiting(), BandpassPlacerWait::Closed);
}

TEST_F(BandpassPlacerTest, MaskWithoutAnUpperPointIsRefused)
{
    PlaceBlock->MaskPointsAbove = 0;
    BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock);
    run.Run(PlacerLoad);
    EXPECT_TRUE(ui.Showed(BadMaskMessage));
    EXPECT_EQ(run.Waiting(), BandpassPlacerWait::Load);
}

// A mask with points above the pass band only and zeros at DC: the 0 Hz slot stands
// for the lower edge, the placement runs (its equal upper margins are checked in
// BandpassPlacerOptimumTest).
TEST_F(BandpassPlacerTest, MaskAboveOnlyWithZerosAtDcIsPlaced)
{
    PLACEDAT& p = *PlaceBlock;
    p.MaskPointsBelow = 0;
    p.MaskPointsAbove = 1;
    p.MaskFrequency[1] = 1100e6;
    p.MaskLossDb[1] = 30.0;
    BandpassPlacerRun run(*SpecBlock, p, *CircuitBlock);
    ui.TypeNext("1200");
    ui.TypeNext("");
    run.Run(PlacerLoad);
    EXPECT_FALSE(ui.Showed(BadMaskMessage));
    ASSERT_EQ(run.Waiting(), BandpassPlacerWait::Command);
    run.Run(PlacerOptimize);
    EXPECT_EQ(run.Waiting(), BandpassPlacerWait::Command);
    EXPECT_NEAR(run.Approx().MinimaMargin[2], run.Approx().MinimaMargin[3], 0.01);
}

// Typed codes the check refuses: each refusal names the code's position and the
// rule, including the succession fault the check itself passes over in silence.
TEST_F(BandpassPlacerTest, RefusedTypedCodesSayWhichPositionAndRule)
{
    struct Case {
        const char* codes;
        std::vector<std::string> says;
    };
    // DC 1, infinity 1, zeros below, above, above: order 8.
    const Case cases[] = {
        {"4 5 7 8 2", {"Code 8 at position 4 cannot follow code 7", "shunt", "infinity"}},
        {"3 5 8 8 1", {"Inf.= 2", "<-error", "the codes name 1 zero(s) at DC, 2 at infinity", "the design has 1, 1, 1"}},
        {"4 7 8 5 1", {"Code 7 at position 2 removes a zero above", "zero 1 of the order lies below"}},
        {"4 5 8 8 1", {"Code 4 at position 1 shares its zero at infinity with code 8 at position 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codes);
        ui.ClearMessages();
        BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock);
        ManualToCodes(run, 1, 1, {900.0, 1100.0, 1200.0}, std::string("1 2 3"));
        ASSERT_EQ(run.Waiting(), BandpassPlacerWait::Codes);
        ui.TypeNext(std::string(c.codes));
        run.ChooseCodes(2);
        EXPECT_EQ(run.Waiting(), BandpassPlacerWait::Codes);
        ASSERT_FALSE(ui.LastMessage().empty());
        for (const std::string& text : c.says)
            EXPECT_NE(ui.LastMessage().find(text), std::string::npos) << ui.LastMessage();
        EXPECT_FALSE(std::ifstream("Bandcode").good());
    }
    // A code list that fits is taken.
    BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock);
    ManualToCodes(run, 1, 1, {900.0, 1100.0, 1200.0}, std::string("1 2 3"));
    ui.TypeNext(std::string("5 1 7 7 3"));
    run.ChooseCodes(2);
    EXPECT_EQ(run.Waiting(), BandpassPlacerWait::Finished) << ui.LastMessage();
}

// The help page's code example, read from the page itself: the list it says fits
// builds a ladder of parts for its zeros, and each list it says is refused is refused.
TEST_F(BandpassPlacerTest, TheHelpPagesCodeExampleAgreesWithTheProgram)
{
    std::ifstream page(std::string(CORVANE_SOURCE_DIR) + "/data/html/corv7l4i.htm");
    const std::string html((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
    std::smatch example;
    ASSERT_TRUE(std::regex_search(html, example, std::regex(R"(\): ([1-8](?: [1-8])*) fits)")));
    std::vector<std::string> refused;
    const std::regex refusal(R"(([1-8](?: [1-8]){4}) (?:is refused|names two))");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), refusal); it != std::sregex_iterator(); ++it)
        refused.push_back((*it)[1]);
    ASSERT_EQ(refused.size(), 3u);
    auto codesFor = [&](const std::string& codes) {
        ui.ClearMessages();
        BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock);
        ManualToCodes(run, 1, 1, {900.0, 1100.0, 1200.0}, std::string("1 2 3")); // "-++"
        EXPECT_EQ(run.Waiting(), BandpassPlacerWait::Codes);
        ui.TypeNext(codes);
        run.ChooseCodes(2);
        return run.Waiting();
    };
    EXPECT_EQ(codesFor(example[1]), BandpassPlacerWait::Finished) << example[1] << ": " << ui.LastMessage();
    EXPECT_EQ(ui.LastMessage(), "Element Sequence (Start at Output end)") << "said after the codes were typed";
    for (const std::string& codes : refused)
        EXPECT_EQ(codesFor(codes), BandpassPlacerWait::Codes) << codes;
}

// A refusal for a ladder that does not realise the function points to the automatic
// codes only where they build one.
TEST_F(BandpassPlacerTest, RefusalAdviceLeadsToCodesThatBuild)
{
    struct Case {
        int dc, inf;
        std::vector<double> zeros;
        const char* sequence;
    };
    const Case cases[] = {{1, 1, {900.0, 1100.0, 1200.0}, "1 2 3"}, {2, 2, {1200.0}, ""}, {1, 3, {}, ""}};
    int advised = 0, refusals = 0;
    for (const Case& c : cases) {
        const int length = static_cast<int>(c.zeros.size()) + c.dc + c.inf;
        int combinations = 1;
        for (int i = 0; i < length; ++i)
            combinations *= 8;
        // The advice depends on the zeros, not on the refused list: every 61st list (61 is
        // prime to 8, so each position still takes every code) refuses hundreds of lists
        // at a sixtieth of the cost of all 8^length.
        for (int code = 0; code < combinations; code += 61) {
            std::string codes;
            for (int rest = code, i = 0; i < length; ++i, rest /= 8)
                codes += FormatText("%d ", rest % 8 + 1);
            ui.ClearMessages();
            BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock);
            ManualToCodes(run, c.dc, c.inf, c.zeros, std::string(c.sequence));
            ASSERT_EQ(run.Waiting(), BandpassPlacerWait::Codes);
            ui.TypeNext(codes);
            run.ChooseCodes(2);
            const std::string said = ui.LastMessage();
            if (said.find("cannot realise") == std::string::npos)
                continue;
            SCOPED_TRACE(codes + said);
            ++refusals;
            if (said.find("automatic codes") == std::string::npos) {
                EXPECT_NE(said.find(TryAnotherOrderAdvice), std::string::npos);
                continue;
            }
            ++advised;
            run.ChooseCodes(1);
            EXPECT_EQ(run.Waiting(), BandpassPlacerWait::Finished);
        }
    }
    EXPECT_GT(refusals, 0);
    EXPECT_GT(advised, 0);
}

// A ladder built from codes whose values no part can have says so: element spreads
// beyond 1e6 : 1 and far-end transformers beyond 10 : 1, read from the built circuit.
TEST_F(BandpassPlacerTest, LaddersOfImpossibleValuesSaySo)
{
    CIRCUIT& c = *CircuitBlock;
    c.BranchCount = 3;
    c.Branch[1].Kind = BranchKind::L;
    c.Branch[1].Value1 = 1e-9;
    c.Branch[2].Kind = BranchKind::SLC;
    c.Branch[2].Value1 = 1e-12; // C
    c.Branch[2].Value2 = 2e-4;  // L
    c.Branch[3].Kind = BranchKind::C;
    c.Branch[3].Value1 = 2e-18;
    EXPECT_EQ(PartlessValues(c, 50.0, 50.0), "");
    EXPECT_EQ(PartlessValues(c, 50.0, 0.0), ""); // an open or shorted far end needs no transformer
    c.Branch[2].Value2 = 2e-2;
    c.Branch[3].Value1 = 0.5e-18;
    const std::string spread = PartlessValues(c, 50.0, 50.0);
    EXPECT_NE(spread.find("inductors span 2e+07 : 1"), std::string::npos) << spread;
    EXPECT_NE(spread.find("capacitors span 2e+06 : 1"), std::string::npos) << spread;
    c.Branch[2].Value2 = 2e-4;
    c.Branch[3].Value1 = 2e-18;
    EXPECT_EQ(PartlessValues(c, 50.0, 4999.0), "");
    EXPECT_NE(PartlessValues(c, 50.0, 245e3).find("70 : 1 turns"), std::string::npos);
    EXPECT_NE(PartlessValues(c, 50.0, 0.4).find("11.2 : 1 turns"), std::string::npos);

    // Through the placer: the typed lists that build, each said of or not as its circuit shows.
    for (const char* codes : {"5 7 7 1 3", "5 1 7 7 3"}) {
        SCOPED_TRACE(codes);
        ui.ClearMessages();
        BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock);
        ManualToCodes(run, 1, 1, {900.0, 1100.0, 1200.0}, std::string("1 2 3"));
        ui.TypeNext(std::string(codes));
        run.ChooseCodes(2);
        if (run.Waiting() != BandpassPlacerWait::Finished)
            continue;
        // Each element's reactance at the centre: a part's reactance spans far less than 1e6.
        double lo = 1e300, hi = 0.0;
        auto add = [&](double x) {
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        };
        const double w = 2.0 * 3.14159265358979 * 1e9;
        for (int b = 1; b <= c.BranchCount; ++b) {
            const BranchRecord& r = c.Branch[b];
            if (r.Kind == BranchKind::L)
                add(w * r.Value1);
            else if (r.Kind == BranchKind::C)
                add(1.0 / (w * r.Value1));
            else {
                add(1.0 / (w * r.Value1));
                add(w * r.Value2);
            }
        }
        const double far = c.Termination[1].real();
        const bool turns = std::max(far / 50.0, 50.0 / far) > 100.0;
        if (turns || hi / lo > 1e8) {
            EXPECT_NE(ui.LastMessage().find(" No "), std::string::npos) << far << " " << hi / lo;
        }
        if (!turns && hi / lo < 1e4) {
            EXPECT_EQ(ui.LastMessage(), "Element Sequence (Start at Output end)") << far << " " << hi / lo;
        }
    }
}

// After the placer, the end values sit at the ladder's order, whatever order the
// specification held before, and an end at the system impedance has the value 1.
TEST_F(BandpassPlacerTest, EndValuesFollowTheLadderOrder)
{
    SpecBlock->Order = 0;
    SpecBlock->TerminationRatio = 0.5;
    BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock);
    ManualToCodes(run, 2, 2, {1200.0});
    run.ChooseCodes(1);
    ASSERT_EQ(run.Waiting(), BandpassPlacerWait::Finished) << ui.LastMessage();
    const int n = 2 * 1 + 2 + 2;
    EXPECT_EQ(SpecBlock->Order, n);
    EXPECT_FALSE(ReconcileEndValues(*SpecBlock, *CircuitBlock)); // T 0.5: no matching
    const CIRCUIT& c = *CircuitBlock;
    const double r = c.Termination[1].real() / 50.0;
    const bool series = c.Branch[c.BranchCount].Series != 0;
    EXPECT_DOUBLE_EQ(SpecBlock->GValue[n + 1], series ? 1.0 / r : r);
    EXPECT_EQ(SpecBlock->GValue[0], 1.0);
    EXPECT_EQ(SpecBlock->GValue[1], 0.0);
}

// A ladder above the order the design can keep is refused before the zero sequence,
// with the circuit and the order as they were; the highest order kept builds, saves
// and reads back into the same files.
TEST_F(BandpassPlacerTest, LadderOrderIsKeptOrRefusedBeforeTheLadder)
{
    const std::vector<double> zeros = {800.0, 1200.0, 1300.0};
    {
        SpecBlock->Order = 5;
        BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock);
        run.SetMode(1);
        BandpassPlacerInputs& in = run.Inputs();
        in.edit1 = "3";
        in.edit2 = "9,9";
        in.memo = "1) 800\n2) 1200\n3) 1300\n";
        run.Run(PlacerLoad); // no sequence question: refused before it
        EXPECT_EQ(ui.LastMessage(), FormatText(LadderOrderFormat, 24, 23));
        EXPECT_EQ(run.Waiting(), BandpassPlacerWait::Load);
        EXPECT_EQ(CircuitBlock->BranchCount, 0);
        EXPECT_EQ(SpecBlock->Order, 5);
    }
    ui.ClearMessages();
    BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock);
    ManualToCodes(run, 8, 8, zeros);
    ASSERT_EQ(run.Waiting(), BandpassPlacerWait::Codes) << ui.LastMessage();
    run.ChooseCodes(1);
    ASSERT_EQ(run.Waiting(), BandpassPlacerWait::Finished) << ui.LastMessage();
    EXPECT_EQ(SpecBlock->Order, 22);
    ReconcileEndValues(*SpecBlock, *CircuitBlock);

    EXPECT_TRUE(testing::SetReadsBackIntoTheSameFiles()) << ui.LastMessage();
}

// In automatic mode the zeros are the solver's work: an order refused at Continue
// returns to the command wait with them, and fewer extreme zeros then build the ladder.
TEST_F(BandpassPlacerTest, RefusedOrderInAutomaticModeKeepsThePlacedZeros)
{
    PlaceBlock->ZerosAtDc = 9;
    PlaceBlock->ZerosAtInfinity = 9;
    BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock);
    for (const char* z : {"800", "1200", "1300", ""})
        ui.TypeNext(std::string(z));
    run.Run(PlacerLoad);
    ASSERT_EQ(run.Waiting(), BandpassPlacerWait::Command) << ui.LastMessage();
    run.Run(PlacerOptimize);
    ASSERT_EQ(run.Waiting(), BandpassPlacerWait::Command);
    const std::vector<double> placed(PlaceBlock->FiniteZeros + 1, PlaceBlock->FiniteZeros + 4);
    run.Run(PlacerContinue); // no sequence question: refused before it
    EXPECT_EQ(ui.LastMessage(), FormatText(LadderOrderFormat, 24, 23));
    EXPECT_EQ(run.Waiting(), BandpassPlacerWait::Command);
    EXPECT_TRUE(run.Running());
    ASSERT_EQ(PlaceBlock->FiniteZeroCount, 3);
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(PlaceBlock->FiniteZeros[k], placed[static_cast<size_t>(k - 1)]) << k;

    run.Inputs().edit2 = "8,8";
    run.EditChanged();
    ui.TypeNext(""); // automatic zero order
    run.Run(PlacerContinue);
    run.Run(PlacerContinue); // the repeated command's first press is not taken
    ASSERT_EQ(run.Waiting(), BandpassPlacerWait::Codes) << ui.LastMessage();
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(PlaceBlock->FiniteZeros[k], placed[static_cast<size_t>(k - 1)]) << k;
    run.ChooseCodes(1);
    ASSERT_EQ(run.Waiting(), BandpassPlacerWait::Finished) << ui.LastMessage();
    EXPECT_EQ(SpecBlock->Order, 22);
}

// Zeros and mask lines typed with up to nine significant digits, shown again and read
// again (leaving the memo, coming back, Run), keep their values.
TEST_F(BandpassPlacerTest, TypedMemoValuesKeepTheirDigits)
{
    PLACEDAT& p = *PlaceBlock;
    auto showAndRead = [&](BandpassPlacerInputs in) {
        for (int exits = 0; exits < 3; ++exits) {
            ParseBandpassPlacerInputs(in, p, *SpecBlock);
            ShowBandpassPlacerInputs(p, *SpecBlock, in);
        }
        return in;
    };
    BandpassPlacerInputs zeros;
    zeros.mode = 1;
    zeros.edit1 = "3";
    zeros.edit2 = "2,2";
    zeros.edit3 = "0.1";
    zeros.memo = "1) 800.123456\n2) 1186.72\n3) 10063.5\n";
    const BandpassPlacerInputs shown = showAndRead(zeros);
    const double typedZeros[] = {800.123456e6, 1186.72e6, 10063.5e6};
    for (int i = 1; i <= 3; ++i)
        EXPECT_NEAR(p.FiniteZeros[i], typedZeros[i - 1], 1e-9 * typedZeros[i - 1]) << shown.memo;

    BandpassPlacerInputs mask;
    mask.mode = 0;
    mask.edit1 = "1,2";
    mask.edit2 = "2,2";
    mask.edit3 = "0.1";
    p.MaskPointsBelow = 1;
    p.MaskPointsAbove = 2;
    mask.memo = "Lower Stopband\n1) 681.812345, 42.2912345\nUpper Stopband\n2) 1186.72, 47.13\n3) 10123, "
                "58.0123456\n";
    const BandpassPlacerInputs shownMask = showAndRead(mask);
    const double typedMask[][2] = {{681.812345e6, 42.2912345}, {1186.72e6, 47.13}, {10123e6, 58.0123456}};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_NEAR(p.MaskFrequency[i], typedMask[i - 1][0], 1e-9 * typedMask[i - 1][0]) << shownMask.memo;
        EXPECT_NEAR(p.MaskLossDb[i], typedMask[i - 1][1], 1e-9 * typedMask[i - 1][1]) << shownMask.memo;
    }
}

// A ripple typed with nine significant digits, left (the window shows it again), come
// back to and left again, then Run: the design holds what was typed.
TEST_F(BandpassPlacerTest, TypedRippleKeepsItsDigitsThroughFieldExitsAndRun)
{
    constexpr double Typed = 0.0123456789;
    ui.OnDialog("BPPlacer", [this](QDialog& d) {
        auto* ripple = d.findChild<QLineEdit*>("Edit3");
        ripple->setText("0.0123456789");
        for (int exits = 0; exits < 2; ++exits)
            emit ripple->editingFinished();
        d.findChild<QRadioButton*>("Load")->setChecked(true);
        ui.TypeNext(""); // no fixed finite zeros
        d.findChild<QPushButton*>("Run")->click();
        EXPECT_NEAR(SpecBlock->RippleDb, Typed, 1e-9 * Typed) << ripple->text().toStdString();
        return 0;
    });
    RunBPPlacer(nullptr);
}

// The command the user picks stays picked: Optimize pressed again and again runs
// Optimize each time, and the window moves the choice only when the machine selects
// a new command (Auto Solve after Load).
TEST_F(BandpassPlacerTest, PickedCommandStaysPickedThroughRuns)
{
    ui.OnDialog("BPPlacer", [this](QDialog& d) {
        auto* run = d.findChild<QPushButton*>("Run");
        ui.TypeNext(""); // no fixed finite zeros
        run->click();
        EXPECT_TRUE(d.findChild<QRadioButton*>("AutoSolve")->isChecked());
        auto& placer = static_cast<TBPPlacer&>(d);
        const int zeros = PlaceBlock->ZerosAtDc + PlaceBlock->ZerosAtInfinity;
        d.findChild<QRadioButton*>("Optimiz")->setChecked(true);
        for (int press = 0; press < 3; ++press) {
            run->click();
            EXPECT_TRUE(d.findChild<QRadioButton*>("Optimiz")->isChecked()) << press;
        }
        EXPECT_EQ(placer.Machine().IterationsRun(), 12); // two series: the repeat's first press is not taken
        EXPECT_EQ(PlaceBlock->ZerosAtDc + PlaceBlock->ZerosAtInfinity, zeros); // no Auto Solve
        return 0;
    });
    RunBPPlacer(nullptr);
}

// An order the block cannot hold gets no end values: nothing is written past g(24).
TEST_F(BandpassPlacerTest, EndValuesOfAnOrderBeyondTheBlockAreNotWritten)
{
    SpecBlock->Order = 24;
    SpecBlock->TerminationRatio = 1.0;
    CircuitBlock->BranchCount = 1;
    CircuitBlock->Termination[1] = Complex(75.0, 0.0);
    CircuitBlock->Termination[2] = Complex(50.0, 0.0);
    const auto before = testing::Bytes(*SpecBlock);
    EXPECT_FALSE(ReconcileEndValues(*SpecBlock, *CircuitBlock));
    EXPECT_TRUE(testing::Bytes(*SpecBlock) == before);
}

// Auto Solve from no zeros on a narrow two-sided mask: every zero it places stays
// within the region the mask describes (up to ten times its highest point).
TEST_F(BandpassPlacerTest, AutoSolveKeepsZerosInsideTheMask)
{
    SpecBlock->CenterFrequency = 1.88e9;
    SpecBlock->Bandwidth = 50e6;
    PLACEDAT& p = *PlaceBlock;
    p.MaskFrequency[1] = 1800e6;
    p.MaskLossDb[1] = 40.0;
    p.MaskFrequency[2] = 1960e6;
    p.MaskLossDb[2] = 40.0;
    p.ZerosAtDc = 0;
    p.ZerosAtInfinity = 0;
    BandpassPlacerRun run(*SpecBlock, p, *CircuitBlock);
    ui.TypeNext("");
    run.Run(PlacerLoad);
    ASSERT_EQ(run.Waiting(), BandpassPlacerWait::Command);
    run.Run(PlacerAutoSolve);
    ASSERT_EQ(run.Waiting(), BandpassPlacerWait::Command);
    run.Run(PlacerAutoSolve);
    run.Run(PlacerAutoSolve);
    ASSERT_EQ(run.Waiting(), BandpassPlacerWait::Command);
    ASSERT_GT(p.FiniteZeroCount, 0);
    for (int k = 1; k <= p.FiniteZeroCount; ++k)
        EXPECT_LE(p.FiniteZeros[k], 10.0 * 1960e6) << k;
    for (int g = 1; g <= p.FiniteZeroCount + 2; ++g)
        EXPECT_LE(run.Approx().MinimaFreq[g], 10.0 * 1960e6) << g;
}

// Two zeros typed on one frequency: Optimize in the window says which two, in fixed
// notation whatever the display unit, and the console flags the later one.
TEST_F(BandpassPlacerTest, WindowNamesCoincidingZeros)
{
    struct Case {
        const char* unit;
        double factor;
        std::vector<std::string> typed;
        const char* named;
    };
    const Case cases[] = {
        {"MHz", 1e6, {"850", "1150", "1150", ""}, "zeros 2 and 3 both stand at 1150 MHz"},
        {"Hz", 1.0, {"850000000", "1150000000", "1150000000", ""}, "zeros 2 and 3 both stand at 1150000000 Hz"},
    };
    const PLACEDAT start = *PlaceBlock;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        *PlaceBlock = start;
        DimBlock->FrequencyFactor = c.factor;
        CopyText(DimBlock->FrequencyUnit, c.unit);
        ui.OnDialog("BPPlacer", [this, &c](QDialog& d) {
            auto* run = d.findChild<QPushButton*>("Run");
            for (const std::string& zero : c.typed)
                ui.TypeNext(zero);
            run->click();
            ui.ClearMessages();
            d.findChild<QRadioButton*>("Optimiz")->setChecked(true);
            run->click();
            EXPECT_NE(ui.LastMessage().find(c.named), std::string::npos) << ui.LastMessage();
            auto* console = d.findChild<QListWidget*>("Edit5");
            bool flagged = false;
            for (int i = 0; i < console->count(); ++i) {
                const std::string line = console->item(i)->text().toStdString();
                flagged = flagged || (line.rfind("Fx[3]", 0) == 0 && line.find("<-- ?") != std::string::npos);
            }
            EXPECT_TRUE(flagged);
            return 0;
        });
        RunBPPlacer(nullptr);
    }
}

} // namespace
} // namespace corvane
