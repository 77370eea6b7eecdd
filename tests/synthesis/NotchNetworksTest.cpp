// The notch constructions built on the LC band-stop ladder: the embedded-notch merge
// and its cut-off dialogue, the tapped resonator, and the spaced hybrid, ceramic and
// capacitor-loaded notches. Impedances are checked against the element formulas
// written out here and against the test's own chain-matrix analysis.

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "prototype/Prototype.h"
#include "support/DesignState.h"
#include "support/LadderCascade.h"
#include "synthesis/BandstopLC.h"
#include "synthesis/EmbeddedNotch.h"
#include "synthesis/LadderSynthesis.h"
#include "synthesis/NotchResonators.h"
#include "design/TemBlock.h"

namespace corvane {
namespace {

using testing::Bytes;
using testing::DesignStateTest;
using Cx = std::complex<double>;

constexpr double Pi = std::numbers::pi;
constexpr double F0 = 1e9;
constexpr double Bw = 100e6;
const double Fg = std::sqrt((F0 - Bw / 2) * (F0 + Bw / 2));

Cx Zc(double c, double f) { return 1.0 / Cx(0.0, 2 * Pi * f * c); }
Cx Zl(double l, double f) { return Cx(0.0, 2 * Pi * f * l); }
Cx Par(Cx a, Cx b) { return a * b / (a + b); }
// A shorted line of impedance z, `degrees` long at fRef.
Cx Zstub(double z, double degrees, double f, double fRef) { return Cx(0.0, z * std::tan(degrees * Pi / 180 * f / fRef)); }

double Resonance(const BranchRecord& b) { return 1.0 / (2 * Pi * std::sqrt(b.Value1 * b.Value2)); }

// Shunt branches count positive kinds, series branches negative ones.
std::vector<int> Kinds(const CIRCUIT& c)
{
    std::vector<int> kinds;
    for (int b = 1; b <= c.BranchCount; ++b) {
        kinds.push_back(c.Branch[b].Kind * (c.Branch[b].Series != 0 ? -1 : 1));
    }
    return kinds;
}

class NotchTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        DimBlock->FrequencyFactor = 1e6;
        SPECDAT& s = *SpecBlock;
        s.CenterFrequency = F0;
        s.Bandwidth = Bw;
        s.SystemImpedance = 50.0;
        s.InternalImpedance = 75.0;
        s.CeramicEr = 20.0;
        s.FirstElement = 'S';
        s.SectionLetter = 'L';
        Chebyshev(3);
        AnaBlock->CapQ = AnaBlock->IndQ = AnaBlock->TLineQ = 1e15;
    }
    static void Chebyshev(int n, double ratio = 1.0)
    {
        SPECDAT& s = *SpecBlock;
        s.Order = n;
        s.RippleDb = 0.1;
        s.BandwidthLevelDb = 0.1;
        s.TerminationRatio = ratio;
        s.TransferType = TransferChebyshev;
        ASSERT_EQ(ChebyshevGValues(), 0);
    }
};

// ------------------------------------------------------------ merges

TEST_F(NotchTest, MergedBranchHasTheImpedanceOfThePairItReplaces)
{
    // A band-stop resonator tuned a little off fg, so that fg is not its pole; ladder
    // element of either kind.
    const double b = 2.2e-12, c = 1.0 / (std::pow(2 * Pi * 1.02 * Fg, 2) * b);
    struct Row {
        const char* what;
        BranchRecord (*merge)(double, double, double);
        double a;
        bool series;
        Cx (*pair)(double a, double b, double c, double f); // series: Z, shunt: Y
    };
    const Row rows[] = {
        {"shunt C", MakeHybridFromShuntC, 3e-12, false,
         [](double a, double b, double c, double f) { return 1.0 / Zc(a, f) + 1.0 / (Zc(b, f) + Zl(c, f)); }},
        {"series C", MakeHybridFromSeriesC, 4e-12, true,
         [](double a, double b, double c, double f) { return Zc(a, f) + Par(Zc(b, f), Zl(c, f)); }},
        {"shunt L", MakeHybridFromShuntL, 9e-9, false,
         [](double a, double b, double c, double f) { return 1.0 / Zl(a, f) + 1.0 / (Zc(b, f) + Zl(c, f)); }},
        {"series L", MakeHybridFromSeriesL, 7e-9, true,
         [](double a, double b, double c, double f) { return Zl(a, f) + Par(Zc(b, f), Zl(c, f)); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CIRCUIT merged{};
        merged.BranchCount = 1;
        merged.Branch[1] = row.merge(row.a, b, c);
        EXPECT_EQ(merged.Branch[1].Series, row.series ? 1 : 0);
        // The design frequency, close by on either side (so also the reactance slope
        // there) and well away from it.
        for (double f : {Fg, Fg * (1 - 1e-4), Fg * (1 + 1e-4), 0.2 * Fg, 0.93 * Fg, 1.07 * Fg, 4.0 * Fg}) {
            const testing::Abcd m = testing::BranchAbcd(merged, 1, f);
            const Cx got = row.series ? m.B : m.C;
            const Cx want = row.pair(row.a, b, c, f);
            EXPECT_LT(std::abs(got - want), 1e-9 * std::abs(want)) << f;
        }
    }
}

// The merged embedded-notch ladder is the two ladders' arms joined at each place:
// series arms add, shunt arms add their admittances. The test builds both ladders and
// joins them itself, then compares the chains.
TEST_F(NotchTest, EmbeddedNotchIsBothLaddersJoinedArmByArm)
{
    struct Row {
        char section, first;
        int order;
    };
    for (const Row row : {Row{'L', 'S', 3}, Row{'L', 'P', 4}, Row{'H', 'S', 4}, Row{'H', 'P', 3}}) {
        SCOPED_TRACE(::testing::Message() << row.section << row.first << row.order);
        Chebyshev(row.order);
        SPECDAT& s = *SpecBlock;
        s.SectionLetter = row.section;
        s.FirstElement = row.first;
        const double r = row.section == 'L' ? 3.0 : 0.3;

        SPECDAT spec = s;
        spec.InternalImpedance = spec.SystemImpedance;
        CIRCUIT ladder{}, notch{}, joined{};
        if (row.section == 'L') {
            SynthesizeLowpassLadder(&ladder, &spec, Fg * r);
        } else {
            SynthesizeHighpassLadder(&ladder, &spec, Fg * r);
        }
        SynthesizeBandstopLC(&notch, &spec, Bw, Fg);
        ASSERT_EQ(ladder.BranchCount, row.order);
        ASSERT_EQ(notch.BranchCount, row.order);
        for (int k = 1; k <= row.order; ++k) {
            joined.Branch[2 * k - 1] = ladder.Branch[k];
            joined.Branch[2 * k] = notch.Branch[k];
        }
        joined.BranchCount = 2 * row.order;
        joined.Termination[1] = ladder.Termination[1];
        joined.Termination[2] = ladder.Termination[2];

        BuildHiLoCircuit(Fg, r);
        const CIRCUIT& c = *CircuitBlock;
        EXPECT_EQ(s.InternalImpedance, 75.0); // kept
        EXPECT_EQ(c.RefFrequency, Fg);
        ASSERT_EQ(c.BranchCount, row.order);
        for (int k = 1; k <= row.order; ++k) {
            EXPECT_TRUE(c.Branch[k].Kind >= BranchKind::CLC && c.Branch[k].Kind <= BranchKind::CCL);
            EXPECT_EQ(c.Branch[k].Value4, Fg);
        }
        EXPECT_EQ(c.Termination[1], ladder.Termination[1]);
        for (double f : {0.3 * Fg, 0.95 * Fg, Fg * 1.001, 1.04 * Fg, 2.5 * Fg}) {
            const auto want = testing::CascadeResponse(joined, f);
            const auto got = testing::CascadeResponse(c, f);
            EXPECT_NEAR(std::abs(got.S21), std::abs(want.S21), 1e-9) << f;
            EXPECT_NEAR(std::abs(got.S11), std::abs(want.S11), 1e-9) << f;
        }
    }
}

// The automatic balance makes the last two capacitors equal; the value box then shows
// the spread of the first two and the cut-off in display units.
TEST_F(NotchTest, EmbeddedNotchBalancesThenAsksUntilAnsweredWithZero)
{
    ui.TypeNext("0");
    ASSERT_EQ(DesignHiLoEmbedded(Fg), 0);
    EXPECT_TRUE(ui.ScriptUsedUp());
    const CIRCUIT& c = *CircuitBlock;
    ASSERT_EQ(c.BranchCount, 3);
    EXPECT_NEAR(c.Branch[3].Value2 / c.Branch[2].Value2, 1.0, 1e-5);
    ASSERT_EQ(ui.Messages().size(), 1u);
    const double v1 = c.Branch[1].Value2, v2 = c.Branch[2].Value2;
    char spread[64];
    std::snprintf(spread, sizeof spread, "Value Spread = %-6.3f", std::max(v1 / v2, v2 / v1));
    EXPECT_EQ(ui.Messages()[0].caption, spread);
    EXPECT_TRUE(ui.Messages()[0].text.starts_with("Current LowPass Freq = ")) << ui.Messages()[0].text;
    EXPECT_TRUE(ui.Messages()[0].text.ends_with(", 0 to continue"));
    EXPECT_EQ(SpecBlock->InternalImpedance, 50.0);
}

// What each answer does with the cut-off fc: a low-pass one is kept at or above fg and a
// high-pass one at or below, by mirroring to fg^2 / answer; 0, negative, blank and
// Cancel end the design with the circuit of the last question.
TEST_F(NotchTest, EmbeddedNotchAnswersMoveTheCutoffOrEnd)
{
    struct Row {
        const char* what;
        char section;
        std::optional<std::string> answer;
        double cutoffMHz; // 0: the answer ends the design
    };
    const double fgMHz = Fg / 1e6;
    const Row rows[] = {
        {"low-pass above fg", 'L', "3000", 3000.0},
        {"low-pass below fg is mirrored", 'L', "500", fgMHz * fgMHz / 500.0},
        {"low-pass at fg stays", 'L', std::to_string(fgMHz), std::stod(std::to_string(fgMHz))},
        {"high-pass above fg is mirrored", 'H', "2000", fgMHz * fgMHz / 2000.0},
        {"high-pass below fg", 'H', "300", 300.0},
        {"negative", 'L', "-5", 0.0},
        {"blank", 'L', " ", 0.0},
        {"no number", 'H', "abc", 0.0},
        {"cancelled", 'H', std::nullopt, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ui.ClearMessages();
        SpecBlock->SectionLetter = row.section;
        ui.TypeNext(row.answer);
        if (row.cutoffMHz > 0.0) {
            ui.TypeNext("0");
        }
        ASSERT_EQ(DesignHiLoEmbedded(Fg), 0);
        EXPECT_TRUE(ui.ScriptUsedUp());
        const CIRCUIT designed = *CircuitBlock;
        if (row.cutoffMHz == 0.0) {
            EXPECT_EQ(ui.Messages().size(), 1u);
            continue;
        }
        ASSERT_EQ(ui.Messages().size(), 2u);
        char prompt[96];
        std::snprintf(prompt, sizeof prompt, "Current %s Freq = %6.3f, 0 to continue",
                      row.section == 'L' ? "LowPass" : "HighPass", row.cutoffMHz);
        EXPECT_EQ(ui.Messages()[1].text, prompt);
        // The design keeps the circuit of that cut-off (to the rounding of the mirror
        // and of the typed text).
        BuildHiLoCircuit(Fg, row.cutoffMHz * 1e6 / Fg);
        ASSERT_EQ(CircuitBlock->BranchCount, designed.BranchCount);
        for (int k = 1; k <= designed.BranchCount; ++k) {
            const BranchRecord& want = CircuitBlock->Branch[k];
            const BranchRecord& got = designed.Branch[k];
            EXPECT_EQ(got.Kind, want.Kind);
            for (auto value : {&BranchRecord::Value1, &BranchRecord::Value2, &BranchRecord::Value3}) {
                EXPECT_NEAR(got.*value, want.*value, 1e-8 * std::fabs(want.*value)) << k;
            }
        }
    }
}

TEST_F(NotchTest, EmbeddedNotchBalanceIsBoundedAndZerosAreRefused)
{
    // No stop band: every resonator value is infinite or zero and no balance exists.
    SpecBlock->Bandwidth = 0.0;
    ui.TypeNext("0");
    ASSERT_EQ(DesignHiLoEmbedded(Fg), 0);
    EXPECT_TRUE(ui.Showed(EmbeddedNotchUnbalancedMessage));

    SpecBlock->Bandwidth = Bw;
    SpecBlock->GValueZero[2] = 0.2;
    ui.ClearMessages();
    const auto circuit = Bytes(*CircuitBlock);
    EXPECT_EQ(DesignHiLoEmbedded(Fg), 1);
    EXPECT_EQ(ui.LastMessage(), EmbeddedNotchZerosMessage);
    EXPECT_EQ(Bytes(*CircuitBlock), circuit);
}

// ------------------------------------------------------------ tapped resonator

// A shunt branch stands in for a series-LC arm near the notch when it resonates where
// the LC does and has its reactance slope there, the slope parameter x = (f/2) dX/df
// (for the LC, 2 pi fr L). Both are taken here from the branch's reactance written out
// in the test, the slope by a central difference over fr (1 +- 1e-5): its error, of
// the order of (1e-5 fr / distance to the branch's next pole)^2, and pi to ten digits
// in the engine stay below 1e-6.
struct ArmAtResonance {
    double reactance; // X at fr over the slope parameter
    double slope;     // x = (f/2) dX/df at fr
};

ArmAtResonance AtResonance(const std::function<Cx(double)>& z, double fr)
{
    const double h = 1e-5 * fr;
    const double slope = fr / 2 * (z(fr + h).imag() - z(fr - h).imag()) / (2 * h);
    return {z(fr).imag() / slope, slope};
}

void ExpectSameResonanceAndSlope(const BranchRecord& lc, const std::function<Cx(double)>& built)
{
    const double fr = Resonance(lc);
    const ArmAtResonance want = AtResonance([&](double f) { return Zc(lc.Value1, f) + Zl(lc.Value2, f); }, fr);
    EXPECT_NEAR(want.slope, 2 * Pi * fr * lc.Value2, 1e-6 * want.slope); // the difference itself
    const ArmAtResonance got = AtResonance(built, fr);
    EXPECT_LT(std::fabs(got.reactance), 1e-6);
    EXPECT_NEAR(got.slope / want.slope, 1.0, 1e-6);
}

TEST_F(NotchTest, TappedResonatorHasTheLcsResonanceAndReactanceSlope)
{
    BranchRecord lc{};
    lc.Kind = BranchKind::SLC;
    lc.Value2 = 40e-9;
    lc.Value1 = 1.0 / (std::pow(2 * Pi * Fg, 2) * lc.Value2);
    for (double lt : {2e-9, 10e-9, 20e-9, 39e-9}) {
        SCOPED_TRACE(lt);
        const BranchRecord t = TransformLcToTappedResonator(lc, lt);
        ASSERT_EQ(t.Kind, BranchKind::CCL);
        EXPECT_EQ(t.Series, 0);
        EXPECT_EQ(t.Value3, lt);
        EXPECT_GT(t.Value1, 0.0);
        EXPECT_GT(t.Value2, 0.0);
        ExpectSameResonanceAndSlope(lc, [&](double f) { return Zc(t.Value1, f) + Par(Zc(t.Value2, f), Zl(lt, f)); });
    }
    EXPECT_TRUE(ui.Messages().empty());
    // An inductor at or above the LC's own would need a negative tap capacitor.
    const BranchRecord same = TransformLcToTappedResonator(lc, 45e-9);
    EXPECT_EQ(Bytes(same), Bytes(lc));
    EXPECT_EQ(ui.LastMessage(), TapTransformErrorMessage);
}

// ------------------------------------------------------------ spaced notches

// Every resonator a shunt arm, one 90-degree line between neighbours and none outside
// the end resonators. The lines have the first end's impedance up to one resonator and
// the last end's after it (all the system impedance between equal ends).
void ExpectSpacedLadder(int order, int resonatorKind, double tag)
{
    const CIRCUIT& c = *CircuitBlock;
    std::vector<int> expected;
    for (int k = 1; k <= order; ++k) {
        expected.push_back(resonatorKind);
        if (k < order) {
            expected.push_back(-BranchKind::TLine);
        }
    }
    EXPECT_EQ(Kinds(c), expected);
    EXPECT_EQ(c.Termination[2].real(), 50.0);
    bool stepped = false;
    for (int k = 2; k <= c.BranchCount; k += 2) {
        const BranchRecord& line = c.Branch[k];
        stepped = stepped || line.Value1 != c.Termination[2].real();
        EXPECT_EQ(line.Value1, stepped ? c.Termination[1].real() : c.Termination[2].real()) << k;
        EXPECT_EQ(line.Value2, 90.0);
        EXPECT_EQ(line.Value6, tag);
        EXPECT_EQ(line.RefFrequency, Fg);
    }
}

// Every resonator tapped. (At this 10 % stop band the tuned notches miss the asked
// response by more than the limits, which they say; the road atlas sweeps that.)
void ExpectNoTapFailure(const testing::ScriptedUi& ui)
{
    for (const auto& m : ui.Messages()) {
        EXPECT_EQ(m.text.rfind("The tuned notch misses the asked response", 0), 0u) << m.text;
    }
}

TEST_F(NotchTest, HybridNotchWithoutInductorIsTheSpacedLcLadder)
{
    for (int order : {3, 4}) {
        SCOPED_TRACE(order);
        Chebyshev(order);
        SpecBlock->DesignType = 29;
        SpecBlock->InternalImpedance = 0.0;
        ASSERT_EQ(DesignLcDistributedHybrid(Fg), 0);
        EXPECT_EQ(SpecBlock->FirstElement, order == 3 ? 'S' : 'P');
        EXPECT_EQ(SpecBlock->InternalImpedance, 0.0);
        ExpectSpacedLadder(order, BranchKind::SLC, 2.1);
        // The even order ends in its prototype's own load, unequal: its resonators are
        // then tuned against the lines, inside the stop band's middle fifth.
        const bool equalEnds = CircuitBlock->Termination[1] == CircuitBlock->Termination[2];
        EXPECT_EQ(equalEnds, order == 3);
        for (int k = 1; k <= CircuitBlock->BranchCount; k += 2) {
            EXPECT_NEAR(Resonance(CircuitBlock->Branch[k]), Fg, equalEnds ? 1e-8 * Fg : 0.1 * Bw);
        }
    }
    // With an inductor every resonator is tapped around it.
    SpecBlock->InternalImpedance = 3e-9;
    ASSERT_EQ(DesignLcDistributedHybrid(Fg), 0);
    ExpectSpacedLadder(4, BranchKind::CCL, 2.1);
    EXPECT_EQ(CircuitBlock->Branch[1].Value3, 3e-9);
    EXPECT_EQ(SpecBlock->InternalImpedance, 3e-9);
    ExpectNoTapFailure(ui);
}

// The spacing lines are quarter waves at fg. With each taken as the ideal inverter it
// is there, [0, jZ; j/Z, 0] at every frequency, a series arm between two inverters is
// the shunt arm's dual and an end arm turned behind an inverter of its end's impedance
// keeps that end: between equal ends the spaced ladder must then be the lumped
// band-stop ladder exactly. (Between unequal ends its resonators are tuned against the
// real lines; the road atlas sweeps those.)
CIRCUIT SpacedLcLadder();

TEST_F(NotchTest, SpacedLadderWithIdealInvertersIsTheLumpedLadder)
{
    struct Row {
        int order;
        double ratio;
    };
    for (const Row row : {Row{3, 1.0}, Row{5, 1.0}}) {
        SCOPED_TRACE(::testing::Message() << "N=" << row.order << " r=" << row.ratio);
        Chebyshev(row.order, row.ratio);
        SPECDAT& s = *SpecBlock;
        s.FirstElement = row.order % 2 == 1 ? 'S' : 'P';
        SPECDAT spec = s;
        spec.InternalImpedance = spec.SystemImpedance;
        CIRCUIT lumped{};
        SynthesizeBandstopLC(&lumped, &spec, Bw, Fg);
        ASSERT_EQ(lumped.BranchCount, row.order);

        const CIRCUIT spaced = SpacedLcLadder();
        ASSERT_EQ(spaced.BranchCount, 2 * row.order - 1);
        for (double f : {0.5 * Fg, 0.97 * Fg, Fg * (1 - 3e-3), Fg * (1 + 3e-3), 1.03 * Fg, 2.0 * Fg}) {
            testing::Abcd m;
            for (int k = 1; k <= spaced.BranchCount; ++k) {
                testing::Abcd b;
                if (spaced.Branch[k].Kind == BranchKind::TLine) {
                    const double z = spaced.Branch[k].Value1;
                    b = {0.0, Cx(0.0, z), Cx(0.0, 1.0 / z), 0.0};
                } else {
                    b = testing::BranchAbcd(spaced, k, f);
                }
                m = {m.A * b.A + m.B * b.C, m.A * b.B + m.B * b.D, m.C * b.A + m.D * b.C, m.C * b.B + m.D * b.D};
            }
            const Cx z2 = spaced.Termination[2], z1 = spaced.Termination[1];
            const Cx s21 = 2.0 * std::sqrt(z1.real() * z2.real()) / (m.A * z1 + m.B + m.C * z2 * z1 + m.D * z2);
            const Cx want = testing::CascadeResponse(lumped, f).S21;
            EXPECT_NEAR(std::abs(s21), std::abs(want), 1e-9) << f;
        }
    }
}

// An elliptic prototype's zero section splits into two resonators at the band-stop
// images of the zero; they stay side by side at one place of the spaced ladder and
// each still notches at its own frequency.
TEST_F(NotchTest, ZeroSectionsStayTogetherBetweenTheLines)
{
    SPECDAT& s = *SpecBlock;
    s.Order = 3;
    const double g[] = {1, 1.31702, 1.29661, 1.31702, 1}; // shunt zero at 2.0669
    for (int i = 0; i <= 4; ++i) {
        s.GValue[i] = g[i];
    }
    s.GValueZero[2] = 0.18054;
    s.TransferType = TransferElliptic;
    s.DesignType = 29;
    s.InternalImpedance = 0.0;
    ASSERT_EQ(DesignLcDistributedHybrid(Fg), 0);
    const CIRCUIT& c = *CircuitBlock;
    const std::vector<int> expected = {BranchKind::SLC, -BranchKind::TLine, BranchKind::SLC,
                                       BranchKind::SLC, -BranchKind::TLine, BranchKind::SLC};
    EXPECT_EQ(Kinds(c), expected);
    const double zero = Bw * std::sqrt(1.29661 * 0.18054);
    const double upper = (zero + std::sqrt(zero * zero + 4 * Fg * Fg)) / 2;
    for (double f : {upper, Fg * Fg / upper, Fg}) {
        EXPECT_LT(std::abs(testing::CascadeResponse(c, f).S21), 1e-3) << f; // 60 dB
    }
}

// The spaced LC ladder the line resonators are built from (type 29 without inductor).
CIRCUIT SpacedLcLadder()
{
    SPECDAT& s = *SpecBlock;
    const SPECDAT kept = s;
    s.DesignType = 29;
    s.InternalImpedance = 0.0;
    EXPECT_EQ(DesignLcDistributedHybrid(Fg), 0);
    s = kept;
    return *CircuitBlock;
}

// The loaded line and the ceramic notch: Ca in series with Cb across a shorted line,
// its length given at fRef; each stands in for the LC it replaces, resonating inside
// the stop band (its values are tuned on the sweep, which the dialog's sweep tests
// hold to the asked edges) and positive throughout.
void ExpectLineResonatorsStandInFor(const CIRCUIT& spaced, double zr, double degrees, double fRef)
{
    const CIRCUIT& c = *CircuitBlock;
    ASSERT_EQ(c.BranchCount, spaced.BranchCount);
    const double f1 = F0 - Bw / 2, f2 = F0 + Bw / 2;
    for (int k = 1; k <= c.BranchCount; k += 2) {
        SCOPED_TRACE(k);
        const BranchRecord& b = c.Branch[k];
        EXPECT_EQ(b.Kind, BranchKind::NotchStub);
        EXPECT_EQ(b.RefFrequency, fRef);
        EXPECT_EQ(b.Value3, zr);
        EXPECT_EQ(b.Value4, degrees);
        EXPECT_GT(b.Value1, 0.0);
        EXPECT_GT(b.Value2, 0.0);
        const auto reactance = [&](double f) {
            return (Zc(b.Value1, f) + Par(Zc(b.Value2, f), Zstub(zr, degrees, f, fRef))).imag();
        };
        EXPECT_LT(reactance(f1), 0.0);
        EXPECT_GT(reactance(f2), 0.0);
    }
}

TEST_F(NotchTest, CeramicNotchSpacesCeramicResonators)
{
    for (int order : {3, 4}) {
        SCOPED_TRACE(order);
        Chebyshev(order);
        SpecBlock->CeramicEr = -20.0; // a user material: its magnitude counts
        const CIRCUIT spaced = SpacedLcLadder();
        ASSERT_EQ(DesignCeramicCoaxBandStop(Fg), 0);
        const SPECDAT& s = *SpecBlock;
        EXPECT_EQ(s.FirstElement, order == 3 ? 'S' : 'P');
        EXPECT_EQ(s.ResonatorLengthDeg, 60.0);
        EXPECT_EQ(s.OutlineResonators, order);
        EXPECT_EQ(TemBlock->dielectricConstant, 20.0);
        EXPECT_NEAR(s.InternalImpedance, 15.377, 5e-4); // 68.77 / sqrt(20)
        ExpectSpacedLadder(order, BranchKind::NotchStub, 4.3);
        ExpectLineResonatorsStandInFor(spaced, s.InternalImpedance, 60.0, F0);
    }
    ExpectNoTapFailure(ui);
}

TEST_F(NotchTest, CapLoadedNotchLoadsLinesOrRefusesWhatItCannotTap)
{
    Chebyshev(3);
    const CIRCUIT spaced = SpacedLcLadder();
    ui.ClearMessages(); // the spaced LC ladder's own miss at this 10 % band
    SpecBlock->DesignType = 31;
    // Short to long lines: the longer the line, the more its
    // slope exceeds that of the inductance it shows at fr.
    for (double degrees : {15.0, 40.0, 60.0}) {
        SCOPED_TRACE(degrees);
        SpecBlock->InternalImpedance = 60.0;
        SpecBlock->ResonatorLengthDeg = degrees;
        ui.ClearMessages();
        ASSERT_EQ(DesignCapLoadedStub(Fg), 0);
        // Judged out to three widths beyond this 10 % band the pass band stands a
        // tenth of a dB over the ripple, which the notch says; no tap fails.
        for (const auto& m : ui.Messages()) {
            EXPECT_EQ(m.text.rfind("The tuned notch misses the asked response: ", 0), 0u) << m.text;
        }
        ExpectSpacedLadder(3, BranchKind::NotchStub, 2.1);
        ExpectLineResonatorsStandInFor(spaced, 60.0, degrees, F0);
        for (int k = 1; k <= 5; k += 2) {
            EXPECT_EQ(CircuitBlock->Branch[k].Value6, 1.0);
        }
    }

    // Lines too long for any tap (85 deg: the line's slope alone exceeds the LC's;
    // past a quarter wave the line is capacitive): one message, and the circuit is
    // the one before the call.
    for (double degrees : {85.0, 100.0}) {
        SCOPED_TRACE(degrees);
        ui.ClearMessages();
        SpecBlock->InternalImpedance = 60.0;
        SpecBlock->ResonatorLengthDeg = degrees;
        const auto before = Bytes(*CircuitBlock);
        EXPECT_EQ(DesignCapLoadedStub(Fg), 1);
        EXPECT_EQ(Bytes(*CircuitBlock), before);
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.LastMessage(), TapTransformErrorMessage);
    }
}

// No part below a millionth of the system impedance: a line of 1.5e-8 ohm would need
// taps of thousands of microfarads. The loaded line refuses the design after one
// message, the circuit as it was; the hybrid keeps its LCs, named in its one message.
TEST_F(NotchTest, NotchesBuildNoPartBelowAMillionthOfTheSystemImpedance)
{
    Chebyshev(3);
    SpecBlock->DesignType = 31;
    SpecBlock->InternalImpedance = 1.5e-8;
    SpecBlock->ResonatorLengthDeg = 40.0;
    const auto before = Bytes(*CircuitBlock);
    EXPECT_EQ(DesignCapLoadedStub(Fg), 1);
    EXPECT_EQ(Bytes(*CircuitBlock), before);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.LastMessage(), TapTransformErrorMessage);

    ui.ClearMessages();
    SpecBlock->DesignType = 29;
    SpecBlock->InternalImpedance = 1e-20; // henries: 6e-11 ohm at 1 GHz
    ASSERT_EQ(DesignLcDistributedHybrid(Fg), 0);
    ASSERT_EQ(ui.Messages().size(), 1u); // one message names every untapped resonator
    // Its own quadratic has a root, which needs parts under a millionth of an ohm: no
    // "Transformation Error!", which says the quadratic has none.
    EXPECT_EQ(ui.LastMessage().rfind("Resonators 1, 2 and 3 kept as series LCs", 0), 0u)
        << ui.LastMessage();
    for (int k = 1; k <= CircuitBlock->BranchCount; k += 2) {
        EXPECT_EQ(CircuitBlock->Branch[k].Kind, BranchKind::SLC) << k;
    }
}

TEST_F(NotchTest, CeramicNotchRefusesAResonatorItCannotRealise)
{
    // A material so soft that the 60-degree line is more inductive than the LC.
    Chebyshev(3);
    SpecBlock->CeramicEr = 1.0;
    SpecBlock->Bandwidth = 50e6;
    SpecBlock->SystemImpedance = 5.0;
    const auto before = Bytes(*CircuitBlock);
    EXPECT_EQ(DesignCeramicCoaxBandStop(Fg), 1);
    EXPECT_EQ(ui.LastMessage(), CeramicTransformErrorMessage);
    EXPECT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(Bytes(*CircuitBlock), before);
}

TEST_F(NotchTest, SpacedNotchesRefuseAnOrderOutsideTheTables)
{
    SpecBlock->Order = 30;
    const auto circuit = Bytes(*CircuitBlock);
    EXPECT_EQ(DesignLcDistributedHybrid(Fg), 1);
    EXPECT_EQ(DesignCapLoadedStub(Fg), 1);
    EXPECT_EQ(DesignCeramicCoaxBandStop(Fg), 1);
    EXPECT_EQ(Bytes(*CircuitBlock), circuit);
}

} // namespace
} // namespace corvane
