// The automatic road's numbers: the order a rejection point needs against an independent
// search over the attenuation of the Chebyshev and Butterworth functions, the loss for a
// Q against Cohn's dissipation formula with published g-values, the edge loss against the
// group delay of the Butterworth polynomial, and the construction rule sets.

#include <cmath>
#include <complex>
#include <gtest/gtest.h>

#include "design/Blocks.h"
#include "prototype/AutoSelect.h"
#include "prototype/Prototype.h"
#include "design/AnalysisBlock.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

double Excess(double db) { return std::pow(10.0, 0.1 * db) - 1.0; }

// T_N(w) by the three-term recurrence, independent of the cosh form.
double ChebyshevPolynomial(int n, double w)
{
    // Starts from T_0 = 1 and T_1 = w. An order of 1 makes no pass and returns w itself; order 2
    // at w = 1.5 makes one pass, 2 * 1.5 * 1.5 - 1 = 3.5.
    double previous = 1.0;
    double current = w;
    if (n == 0)
        return previous;
    for (int k = 1; k < n; ++k) {
        const double next = 2.0 * w * current - previous;
        previous = current;
        current = next;
    }
    return current;
}

// A ripple of exactly 0 selects the Butterworth form, whose loss at w = 1 is `cutoffDb`. Otherwise
// the Chebyshev form holds and `cutoffDb` is ignored: T_n(1) = 1, so the loss at w = 1 is the
// ripple.
double ReferenceAttenuation(double rippleDb, double cutoffDb, int n, double w)
{
    if (rippleDb == 0.0)
        return 10.0 * std::log10(1.0 + Excess(cutoffDb) * std::pow(w, 2 * n));
    const double t = ChebyshevPolynomial(n, w);
    return 10.0 * std::log10(1.0 + Excess(rippleDb) * t * t);
}

// The smallest order whose attenuation at w reaches `wanted`.
int ReferenceOrder(double rippleDb, double cutoffDb, double wanted, double w)
{
    // There is no upper bound here, so the search ends only for w above 1, where each added pole
    // raises the loss. At w = 1 the loss is the same for every n, and a larger `wanted` would loop
    // forever.
    int n = 1;
    while (ReferenceAttenuation(rippleDb, cutoffDb, n, w) < wanted)
        ++n;
    return n;
}

class AutoSelectTest : public DesignStateTest {
protected:
    // The defaults are a band-pass with a relative bandwidth of 4e7 / 1e9 = 0.04, the w of the
    // dissipation formula below. Tests override single fields, so changing a value here shifts
    // expected orders and codes elsewhere.
    void SetUp() override
    {
        DesignStateTest::SetUp();
        SPECDAT& s = *SpecBlock;
        s.TerminationRatio = 1.0;
        s.BandwidthLevelDb = 3.0;
        s.RippleDb = 0.01;
        s.FilterClass = 'B';
        s.DesignType = 3;
        s.CenterFrequency = 1e9;
        s.Bandwidth = 4e7;
    }
    AutoSelectData data;
};

TEST_F(AutoSelectTest, PublishedExamplesOfOneRejectionPoint)
{
    // The points are filled from index 1. At 1.5 with 0.01 dB ripple, 8 poles give about 34.5 dB
    // and 9 give 42.84 dB, so 9 is the first order past 40 dB.
    data.RejectionSpecDb[1] = 40;
    data.RejectionRatio[1] = 1.5;
    EstimateOrderForPoints(data);
    EXPECT_EQ(SpecBlock->Order, 9);
    EXPECT_NEAR(data.RejectionActualDb[1], 42.84, 0.005); // shown to two decimals

    // Zero ripple switches the same point to Butterworth, now measured from the 3 dB level of the
    // fixture: 11 poles give about 38.7 dB, 12 give 42.24 dB.
    SpecBlock->RippleDb = 0;
    EstimateOrderForPoints(data);
    EXPECT_EQ(SpecBlock->Order, 12);
    EXPECT_NEAR(data.RejectionActualDb[1], 42.24, 0.005);
}

TEST_F(AutoSelectTest, OrderIsTheSmallestThatReachesTheRejectionOverATable)
{
    struct Row {
        double ripple, cutoff, wanted, ratio;
    };
    // The cutoff counts in the reference only for the zero-ripple rows, which is why only those
    // vary it. All ratios lie above 1, which the reference search needs to end.
    const Row rows[] = {{0.01, 3, 40, 1.5},  {0.1, 3, 60, 2.0},   {0.5, 3, 30, 1.2}, {1.0, 3, 80, 3.0},
                        {0.01, 3, 20, 4.0},  {0.25, 3, 50, 1.2}, {0, 3, 40, 1.5},   {0, 3.0103, 60, 2.0},
                        {0, 1.0, 30, 1.2},   {0, 0.5, 80, 3.0},   {0, 3, 20, 4.0},   {0.1, 3, 70, 1.8}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.ripple << " dB ripple, " << row.wanted << " dB at " << row.ratio);
        SpecBlock->RippleDb = row.ripple;
        SpecBlock->BandwidthLevelDb = row.cutoff;
        bool capped = false;
        const int order = RequiredOrder(*SpecBlock, row.wanted, row.ratio, capped);
        EXPECT_FALSE(capped);
        EXPECT_EQ(order, ReferenceOrder(row.ripple, row.cutoff, row.wanted, row.ratio));
        // RejectionAttenuationDb takes no order argument, so the order found must be in the spec
        // before the call. The two attenuations may then differ by rounding alone.
        SpecBlock->Order = order;
        EXPECT_NEAR(RejectionAttenuationDb(*SpecBlock, row.ratio),
                    ReferenceAttenuation(row.ripple, row.cutoff, order, row.ratio), 1e-9);
    }
}

TEST_F(AutoSelectTest, EvenChebyshevOrderTheEndsCannotHaveIsRaised)
{
    SpecBlock->RippleDb = 0.5;
    // The limit lies below 1. Six poles are kept at equal ends and for ratios under the limit, but
    // not for a ratio strictly between the limit and 1, nor for its reciprocal.
    const double limit = EvenChebyshevRatioLimit(0.5);
    bool capped = false;
    // 50 dB at 2.0 needs 6 poles of 0.5 dB ripple.
    ASSERT_EQ(RequiredOrder(*SpecBlock, 50, 2.0, capped), 6);
    // Halfway between the limit and 1, inside the range an even order cannot have, so 6 goes up to
    // 7.
    SpecBlock->TerminationRatio = 0.5 * (limit + 1.0);
    EXPECT_EQ(RequiredOrder(*SpecBlock, 50, 2.0, capped), 7);
    SpecBlock->TerminationRatio = 2.0 / (limit + 1.0); // its reciprocal, above 1
    EXPECT_EQ(RequiredOrder(*SpecBlock, 50, 2.0, capped), 7);
    SpecBlock->TerminationRatio = 0.5 * limit;
    EXPECT_EQ(RequiredOrder(*SpecBlock, 50, 2.0, capped), 6);
    // The same case through the whole estimate: the raised order must reach the spec, not just the
    // return value of RequiredOrder.
    data.RejectionSpecDb[1] = 50;
    data.RejectionRatio[1] = 2.0;
    SpecBlock->TerminationRatio = 0.5 * (limit + 1.0);
    EXPECT_TRUE(EstimateOrderForPoints(data));
    EXPECT_EQ(SpecBlock->Order, 7);
    EXPECT_TRUE(ui.Messages().empty()); // the g-value routine had nothing to refuse
}

TEST_F(AutoSelectTest, LargestOrderAndItsFirstStep)
{
    struct Row {
        double w1, w2;
        int order, step;
    };
    // With 40 dB wanted at 0.01 dB ripple, a ratio of 2.0 needs 7 poles and 3.0 needs 5.
    // LargestStep is the 1-based index of the point that set the order, and a tie stays with the
    // earlier point.
    const Row rows[] = {{2.0, 3.0, 7, 1}, {3.0, 2.0, 7, 2}, {2.0, 2.0, 7, 1}};
    for (const Row& row : rows) {
        data.RejectionCount = 2;
        data.RejectionSpecDb[1] = data.RejectionSpecDb[2] = 40;
        data.RejectionRatio[1] = row.w1;
        data.RejectionRatio[2] = row.w2;
        EstimateOrderForPoints(data);
        EXPECT_EQ(SpecBlock->Order, row.order);
        EXPECT_EQ(data.LargestStep, row.step);
    }
}

TEST_F(AutoSelectTest, OrderBeyondThePrototypeIsHeldAndSaid)
{
    // This point would need about 190 poles. The false return and the message both tell that the
    // order was held at the maximum.
    data.RejectionSpecDb[1] = 200;
    data.RejectionRatio[1] = 1.01;
    EXPECT_FALSE(EstimateOrderForPoints(data));
    EXPECT_EQ(SpecBlock->Order, MaxPrototypeOrder);
    EXPECT_TRUE(ui.Showed(OrderCappedMessage));
}

TEST_F(AutoSelectTest, AttenuationAtOrBelowTheRippleNeedsOnePole)
{
    bool capped = false;
    // The wanted loss lies under the 0.01 dB ripple, so the Chebyshev value to reach is below 1
    // and its inverse cosh is not real. One pole already gives about 0.022 dB at 1.5.
    EXPECT_EQ(RequiredOrder(*SpecBlock, 0.001, 1.5, capped), 1);
    EXPECT_FALSE(capped);
}

TEST_F(AutoSelectTest, RejectionCountsAreBounded)
{
    EXPECT_EQ(BoundedRejectionCount(0), 1);
    EXPECT_EQ(BoundedRejectionCount(-5), 1);
    EXPECT_EQ(BoundedRejectionCount(7), 7);
    EXPECT_EQ(BoundedRejectionCount(11), MaxRejectionPoints);
    EXPECT_EQ(BoundedRejectionCount(1000000), MaxRejectionPoints);
}

TEST_F(AutoSelectTest, RejectionValueEqualToTheEdgeIsInvalid)
{
    SPECDAT& s = *SpecBlock;
    // Classes L and H are measured against the centre frequency, B and N against the bandwidth. A
    // value equal to its reference is no stop-band point, and 0.0 is the mark for that.
    EXPECT_EQ(RejectionRatioOf('L', s.CenterFrequency, s), 0.0);
    EXPECT_EQ(RejectionRatioOf('H', s.CenterFrequency, s), 0.0);
    EXPECT_EQ(RejectionRatioOf('B', s.Bandwidth, s), 0.0);
    EXPECT_EQ(RejectionRatioOf('N', s.Bandwidth, s), 0.0);
    // B divides the value by its reference, while N and H divide the reference by the value, so a
    // point in the stop band gives a ratio above 1 either way.
    EXPECT_DOUBLE_EQ(RejectionRatioOf('B', 2 * s.Bandwidth, s), 2.0);
    EXPECT_DOUBLE_EQ(RejectionRatioOf('N', 0.5 * s.Bandwidth, s), 2.0);
    EXPECT_DOUBLE_EQ(RejectionRatioOf('H', 0.25 * s.CenterFrequency, s), 4.0);
}

// Cohn's dissipation loss at band centre, dL0 = 4.343 sum(g) / (w Q), with the 0.1-dB
// ripple, 3-pole g-values of Matthaei, Young and Jones, table 4.05-2(a) (1.0316, 1.1474,
// 1.0316). The table has four decimals, so 1e-3 relative.
TEST_F(AutoSelectTest, CentreLossIsCohnsFormula)
{
    SPECDAT& s = *SpecBlock;
    s.RippleDb = 0.1;
    // Level and ripple are equal, so the bandwidth is the ripple bandwidth, to which the tabulated
    // g-values are normalised. The formula then gives 4.343 * 3.2106 / 24, about 0.581 dB.
    s.BandwidthLevelDb = 0.1;
    s.Order = 3;
    data.RequiredQ = 600;
    DissipationLoss(data);
    const double cohn = 4.343 * (1.0316 + 1.1474 + 1.0316) / (0.04 * 600);
    EXPECT_NEAR(data.LossAtFo, cohn, 1e-3 * cohn);

    // The Q for that loss comes back.
    data.LossAtFo = cohn;
    // The second argument picks the target: 0 solves from LossAtFo, 1 from LossAtFc. The result is
    // written to RequiredQ.
    ASSERT_TRUE(RequiredUnloadedQ(data, 0));
    EXPECT_NEAR(data.RequiredQ, 600, 0.6);
}

// Loss under uniform dissipation follows the group delay: the edge-to-centre ratio is
// that of the delay of 1/B(s), B = s^3 + 2s^2 + 2s + 1 (the third-order Butterworth
// polynomial), here by a central difference of its phase. 1e-6 covers the difference.
TEST_F(AutoSelectTest, EdgeLossFollowsTheGroupDelay)
{
    SPECDAT& s = *SpecBlock;
    s.RippleDb = 0;
    // Puts the band edge at the half-power point, so that w = 1 means the same for the prototype
    // and for B(s).
    s.BandwidthLevelDb = 3.0103;
    s.Order = 3;
    // At w = 1 the phase is 135 degrees, well short of the jump of std::arg at 180, so the
    // difference quotient stays smooth. The delays come to 2 at w = 0 and 2.5 at w = 1, a loss
    // ratio of 1.25.
    const auto phase = [](double w) {
        const std::complex<double> jw(0, w);
        return std::arg(jw * jw * jw + 2.0 * jw * jw + 2.0 * jw + 1.0);
    };
    const auto delay = [&](double w) { return (phase(w + 1e-5) - phase(w - 1e-5)) / 2e-5; };
    data.RequiredQ = 200;
    DissipationLoss(data);
    EXPECT_NEAR(data.LossAtFc / data.LossAtFo, delay(1.0) / delay(0.0), 1e-6);
    EXPECT_NEAR(PrototypeGroupDelay(s, 0.0), delay(0.0), 1e-6);
}

TEST_F(AutoSelectTest, EdgeLossTargetGivesItsQ)
{
    SPECDAT& s = *SpecBlock;
    s.Order = 5;
    data.RequiredQ = 400;
    DissipationLoss(data);
    const double edgeAt400 = data.LossAtFc;
    data.LossAtFc = edgeAt400;
    // Overwrites the Q that produced the loss, so that 400 can only come from solving for it.
    data.RequiredQ = 123;
    ASSERT_TRUE(RequiredUnloadedQ(data, 1));
    EXPECT_NEAR(data.RequiredQ, 400, 0.4);
}

TEST_F(AutoSelectTest, UnreachableLossTargetsAreRefusedWithoutChange)
{
    SpecBlock->Order = 5;
    for (double target : {0.0, -1.0, 1e9}) {
        SCOPED_TRACE(target);
        // Messages are cleared for each target, otherwise the text from an earlier one would
        // satisfy the check. The exact comparisons below hold because a refusal must leave both
        // numbers untouched.
        ui.ClearMessages();
        data.RequiredQ = 321;
        data.LossAtFo = target;
        EXPECT_FALSE(RequiredUnloadedQ(data, 0));
        EXPECT_EQ(data.RequiredQ, 321);
        EXPECT_EQ(data.LossAtFo, target);
        EXPECT_TRUE(ui.Showed(LossTargetMessage));
    }
}

// Keeps the order of the list, so comparing with a vector checks the ranking as well as the
// membership.
std::vector<int> Codes(const AutoSelectData& d)
{
    std::vector<int> codes;
    for (const Candidate& c : d.Candidates)
        codes.push_back(c.Code);
    return codes;
}

TEST_F(AutoSelectTest, BandpassRuleSet)
{
    SpecBlock->Order = 5;
    data.RequiredQ = 600;
    RunConstructionSelector(data);
    EXPECT_EQ(Codes(data), (std::vector<int>{14, 15, 18, 13, 17, 16, 6, 8}));
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_FALSE(data.Candidates[0].Name.empty());

    // Each run replaces the former list: the eight candidates at 5 poles shrink to one at 11, and
    // none is left over.
    SpecBlock->Order = 11;
    RunConstructionSelector(data);
    EXPECT_EQ(Codes(data), (std::vector<int>{13}));
    EXPECT_NE(ui.LastMessage().find("excessive number of poles"), std::string::npos);

    ui.ClearMessages();
    SpecBlock->Order = 5;
    data.RequiredQ = 5000.5;
    RunConstructionSelector(data);
    EXPECT_TRUE(data.QBeyondLimit);
    EXPECT_TRUE(data.Candidates.empty());
    EXPECT_NE(ui.LastMessage().find("LC, TEM, and Hyrid"), std::string::npos);
}

TEST_F(AutoSelectTest, LimitsOfTheOtherClasses)
{
    SPECDAT& s = *SpecBlock;
    s.Order = 5;
    s.FilterClass = 'L';
    s.CenterFrequency = 1e9;
    s.Bandwidth = 7e9; // R = 7: broad stop band
    data.RequiredQ = 200;
    RunConstructionSelector(data);
    EXPECT_EQ(Codes(data), (std::vector<int>{20, 21}));
    EXPECT_NE(ui.LastMessage().find("very broad stopband"), std::string::npos);

    ui.ClearMessages();
    s.FilterClass = 'H';
    s.Bandwidth = 2e9;
    RunConstructionSelector(data);
    EXPECT_EQ(Codes(data), (std::vector<int>{24, 25, 26}));
    EXPECT_TRUE(ui.Messages().empty());

    s.FilterClass = 'N';
    s.Bandwidth = 0.1e9;
    data.RequiredQ = 600;
    RunConstructionSelector(data);
    EXPECT_EQ(Codes(data), (std::vector<int>{28, 29, 30, 31}));
    s.CenterFrequency = 2.5e5; // above 2e5 Hz, below 3e5 Hz
    // Keeps the relative bandwidth at 0.1, so the frequency alone is what drops codes 30 and 31.
    s.Bandwidth = 0.1 * s.CenterFrequency;
    RunConstructionSelector(data);
    EXPECT_EQ(Codes(data), (std::vector<int>{28, 29}));

    // An empty list does not by itself mean that Q is too high; for this class the flag stays
    // false.
    s.FilterClass = 'A';
    RunConstructionSelector(data);
    EXPECT_TRUE(data.Candidates.empty());
    EXPECT_FALSE(data.QBeyondLimit);
}

TEST_F(AutoSelectTest, ChosenConstructionWritesItsStartingValues)
{
    SPECDAT& s = *SpecBlock;
    s.CenterFrequency = 1.8e9;
    s.TransferType = 5;
    data.RequiredQ = 500;
    // ApplyConstruction takes the position in this list, not the code: index 0 picks code 16.
    data.Candidates = {{16, "c"}, {31, "s"}, {24, "h"}, {29, "n"}};
    ApplyConstruction(data, 0);
    EXPECT_EQ(s.DesignType, 16);
    EXPECT_EQ(s.CeramicEr, 20);
    EXPECT_EQ(s.CeramicSizeMm, 6);
    EXPECT_EQ(s.TransferType, 1);
    EXPECT_EQ(AnaBlock->CapQ, 5000);
    EXPECT_EQ(AnaBlock->IndQ, 500);
    EXPECT_EQ(AnaBlock->TLineQ, 500);

    // The first choice wrote 1 here, so 5 is set again to show that code 31 leaves the transfer
    // type alone.
    s.TransferType = 5;
    ApplyConstruction(data, 1);
    EXPECT_EQ(s.TransferType, 5);
    EXPECT_EQ(s.InternalImpedance, 80.32);
    EXPECT_EQ(s.ResonatorLengthDeg, 60);

    ApplyConstruction(data, 2);
    // A tenth of the 1.8 GHz centre frequency replaces the bandwidth.
    EXPECT_DOUBLE_EQ(s.Bandwidth, 0.18e9);
    EXPECT_EQ(s.FirstElement, 'S');

    ApplyConstruction(data, 3);
    EXPECT_NEAR(s.InternalImpedance, 500.0 / (2 * M_PI * 1.8e9), 1e-15);
}

TEST_F(AutoSelectTest, CeramicTablesByFrequencyAndQ)
{
    struct Row {
        double f0, q, er, size;
    };
    // Permittivity follows the frequency and size follows Q. The rows at 3.9 and 4 GHz lie on two
    // sides of a permittivity step; the last two share a frequency, so only Q changes the size
    // from 3 to 2.
    const Row rows[] = {{9e8, 1300, 92, 18}, {1.5e9, 900, 38, 12}, {3.9e9, 700, 20, 8},
                        {4e9, 300, 9.93, 4}, {1e9, 200, 38, 3},    {1e9, 175, 38, 2}};
    for (const Row& row : rows) {
        SpecBlock->CenterFrequency = row.f0;
        data.RequiredQ = row.q;
        data.Candidates = {{30, "n"}};
        ApplyConstruction(data, 0);
        EXPECT_EQ(SpecBlock->CeramicEr, row.er) << row.f0;
        EXPECT_EQ(SpecBlock->CeramicSizeMm, row.size) << row.q;
    }
}

} // namespace
} // namespace corvane
