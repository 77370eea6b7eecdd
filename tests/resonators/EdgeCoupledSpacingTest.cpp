// The edge-coupled spacing solver against field theory (tests/support/CoupledStripField): the strips and gaps it solves in
// stripline, put back through Cohn's exact zero-thickness coupled-strip solution, give
// the mode impedances the network asked for; the end sections' impedance matrix is
// read as the open-circuit matrix the network and the solver's element model use.

#include <cmath>
#include <utility>
#include <gtest/gtest.h>

#include "design/Blocks.h"
#include "circuit/ElementModels.h"
#include "design/Netlist.h"
#include "circuit/TwoPort.h"
#include "resonators/TemGeometry.h"
#include "resonators/TemSpacing.h"
#include "support/CoupledStripField.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "TemFieldCheck.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

using testing::CohnExactModes;
using testing::CohnExactSingle;
using testing::StripModes;


TEST(CohnExactReference, MatchesPublishedValues)
{
    // Pozar, Microwave Engineering, example 3.5: a 50 ohm stripline on er 2.20 with
    // b = 0.32 cm is 0.266 cm wide (by a fit he gives as about 1 % accurate).
    EXPECT_NEAR(CohnExactSingle(2.2, 0.32, 0.266), 50.0, 0.5);
    // Far apart, both modes tend to the single strip.
    const StripModes far = CohnExactModes(1.0, 1.0, 0.8, 20.0);
    EXPECT_NEAR(far.even, CohnExactSingle(1.0, 1.0, 0.8), 1e-6);
    EXPECT_NEAR(far.odd, CohnExactSingle(1.0, 1.0, 0.8), 1e-6);
}

// Stripline of b = 0.2 inch on er 2.2 with a foil of t = 0.0002 inch (t/b = 0.001).
class EdgeCoupledSpacingTest : public DesignStateTest {
protected:
    static constexpr double Er = 2.2;
    static constexpr double B = 0.2;
    static constexpr double T = 0.0002;

    void SetUp() override
    {
        DesignStateTest::SetUp();
        SpecBlock->DesignType = 9;
        TEMDAT& t = *TemBlock;
        t.medium = TemMedium::Stripline;
        t.dielectricConstant = Er;
        t.groundPlaneSpacing = B;
        t.metalThickness = T;
        t.coverHeight = 0.25;
        CircuitBlock->RefFrequency = 2.4e9;
    }
    static void Add(int kind, double v1, double v2, double v3)
    {
        CIRCUIT& c = *CircuitBlock;
        BranchRecord& r = c.Branch[++c.BranchCount];
        r.Kind = kind;
        r.Series = 1;
        r.Value1 = v1;
        r.Value2 = v2;
        r.Value3 = v3;
        r.Value4 = 90.0;
    }
    static void EndSection(double z1, double z12, double z2) { Add(BranchKind::StubLineStub, z1, z12, z2); }
    static void InnerSection(double ze, double zo) { Add(BranchKind::CoupledLines, ze, zo, 2.4e9); }
};

// Mode impedances of the solved inner strips, by Cohn's exact solution. Tolerance
// 1 %: the strips are fitted on the field solution to 0.1 %, and the 0.001 b foil the
// exact solution leaves out lowers the odd mode by up to 0.9 % at the tightest gap,
// 0.06 b (fringing change and the gap's parallel-plate part 2t/s of the capacitance);
// the even mode moves by 0.2 %. Sizing each strip as a lone line of its whole
// capacitance was off by up to 17 %.
TEST_F(EdgeCoupledSpacingTest, InnerStripsAndGapsGiveTheAskedModeImpedances)
{
    struct Pair {
        double ze, zo;
    };
    const Pair inner[] = {{70.0, 38.0}, {60.0, 42.0}, {56.0, 45.5}, {53.0, 47.3}};
    EndSection(50.0, 16.0, 45.0);
    for (const Pair& p : inner) {
        InnerSection(p.ze, p.zo);
    }
    EndSection(45.0, 16.0, 50.0);
    ASSERT_EQ(EdgeCoupledSpacingSolve(), 0) << ui.LastMessage();
    const TEMDAT& t = *TemBlock;
    for (int k = 2; k <= 5; ++k) {
        const Pair& p = inner[k - 2];
        const double w = t.width[2 * k - 1];
        const double s = t.gap[k];
        EXPECT_EQ(t.width[2 * k], w) << k;
        ASSERT_GT(s, 0.0) << k;
        const StripModes m = CohnExactModes(Er, B, w, s);
        EXPECT_NEAR(m.even / p.ze, 1.0, 0.005) << "section " << k << " w " << w << " s " << s;
        EXPECT_NEAR(m.odd / p.zo, 1.0, 0.01) << "section " << k << " w " << w << " s " << s;
    }
}

// The end sections hold the open-circuit impedance matrix of the pair: Z11 = z1 coth,
// Z12 = z12 csch, Z22 = z2 coth, so the per-length impedance matrix is
// [[z1, z12], [z12, z2]] and its inverse (over the wave impedance) the capacitances.
// A symmetric end section (z1 = z2) is therefore the pair of Ze = z1 + z12 and
// Zo = z1 - z12: it must come out as the inner section of those mode impedances.
TEST_F(EdgeCoupledSpacingTest, SymmetricEndSectionIsTheEqualModePair)
{
    EndSection(51.0, 9.0, 51.0);
    InnerSection(60.0, 42.0);
    EndSection(51.0, 9.0, 51.0);
    ASSERT_EQ(EdgeCoupledSpacingSolve(), 0) << ui.LastMessage();
    const TEMDAT& t = *TemBlock;
    for (int k : {1, 3}) {
        EXPECT_NEAR(t.width[2 * k - 1], t.width[3], 1e-9 * t.width[3]) << k;
        EXPECT_NEAR(t.width[2 * k], t.width[3], 1e-9 * t.width[3]) << k;
        EXPECT_NEAR(t.gap[k], t.gap[2], 1e-9 * t.gap[2]) << k;
    }
}

// An unequal end pair: the capacitance matrix is the inverse of [[z1, z12], [z12, z2]]
// over eta = 376.73 / sqrt(er): C1g = (z2 - z12) / D, C2g = (z1 - z12) / D and
// Cm = z12 / D (D = z1 z2 - z12^2). The solved strips, in a finer field, have them
// within 1 % (the fit stops at 0.1 %).
TEST_F(EdgeCoupledSpacingTest, UnequalEndSectionHasTheCapacitancesOfItsImpedanceMatrix)
{
    struct End {
        double z1, z12, z2;
    };
    for (const End& e : {End{50.0, 20.0, 62.0}, End{50.0, 16.0, 45.0}}) {
        CircuitBlock->BranchCount = 0;
        EndSection(e.z1, e.z12, e.z2);
        InnerSection(60.0, 42.0);
        EndSection(e.z2, e.z12, e.z1);
        ASSERT_EQ(EdgeCoupledSpacingSolve(), 0) << ui.LastMessage();
        const TEMDAT& t = *TemBlock;
        const double d = e.z1 * e.z2 - e.z12 * e.z12;
        const RowCaps f = testing::SectionField(1, 1);
        ASSERT_TRUE(f.ok);
        // In the model's units a line of Z is 1/(0.002655 Z): C = inverse matrix / 0.002655.
        EXPECT_NEAR(f.even[0] / ((e.z2 - e.z12) / d / NormCapFactor), 1.0, 0.01) << e.z1 << ' ' << e.z12 << ' ' << e.z2;
        EXPECT_NEAR(f.even[1] / ((e.z1 - e.z12) / d / NormCapFactor), 1.0, 0.01) << e.z1 << ' ' << e.z12 << ' ' << e.z2;
        EXPECT_NEAR(f.mutual[0] / (e.z12 / d / NormCapFactor), 1.0, 0.01) << e.z1 << ' ' << e.z12 << ' ' << e.z2;
        // The mirrored output section is the mirrored cross-section, to the fit's tolerance.
        EXPECT_NEAR(t.width[5] / t.width[2], 1.0, 2e-3);
        EXPECT_NEAR(t.width[6] / t.width[1], 1.0, 2e-3);
        EXPECT_NEAR(t.gap[3] / t.gap[1], 1.0, 2e-3);
    }
}

// A hair-pin coupled section is stub, line, stub: open-circuit impedances
// (stub + z12) coth and z12 csch, the pair of Ze = stub + 2 z12 and Zo = stub for
// equal stubs. Its strips and gap must be those of the edge-coupled pair of those
// modes, and give them back through the field solution (as above).
TEST_F(EdgeCoupledSpacingTest, HairPinPairIsTheEdgeCoupledPairOfItsModes)
{
    struct Triple {
        double stub, line;
    };
    for (const Triple& p : {Triple{40.0, 5.0}, Triple{44.4, 2.2}, Triple{37.0, 12.0}}) {
        CircuitBlock->BranchCount = 0;
        EndSection(50.0, 16.0, 45.0);
        InnerSection(p.stub + 2.0 * p.line, p.stub);
        EndSection(45.0, 16.0, 50.0);
        ASSERT_EQ(EdgeCoupledSpacingSolve(), 0) << ui.LastMessage();
        const double w = TemBlock->width[3], s = TemBlock->gap[2];

        SpecBlock->DesignType = 10;
        CircuitBlock->BranchCount = 0;
        Add(BranchKind::OpenStub, p.stub, 90.0, 2.4e9);
        Add(BranchKind::TLine, p.line, 90.0, 2.4e9);
        Add(BranchKind::OpenStub, p.stub, 90.0, 2.4e9);
        ASSERT_EQ(HairpinSpacingSolve(), 0) << ui.LastMessage();
        EXPECT_NEAR(TemBlock->width[1], w, 1e-9 * w) << p.stub;
        EXPECT_NEAR(TemBlock->width[2], w, 1e-9 * w) << p.stub;
        EXPECT_NEAR(TemBlock->gap[1], s, 1e-9 * s) << p.stub;
        const StripModes m = CohnExactModes(Er, B, w, s);
        EXPECT_NEAR(m.even / (p.stub + 2.0 * p.line), 1.0, 0.005) << p.stub;
        EXPECT_NEAR(m.odd / p.stub, 1.0, 0.01) << p.stub;
        SpecBlock->DesignType = 9;
    }
}

// What the solver's element models make of the two readings: the hair-pin's series
// open stub, line, series open stub sweeps as the end-section record of self
// impedances stub + line and mutual impedance line, at any frequency. So both records
// are the impedance matrix the spacing solvers invert.
TEST_F(EdgeCoupledSpacingTest, StubLineStubTripleIsTheSectionOfSelfImpedances)
{
    testing::SetLosslessElements();
    Add(BranchKind::OpenStub, 37.4, 90.0, 2.4e9);
    Add(BranchKind::TLine, 12.6, 90.0, 2.4e9);
    Add(BranchKind::OpenStub, 31.0, 90.0, 2.4e9);
    EndSection(37.4 + 12.6, 12.6, 31.0 + 12.6);
    CircuitBlock->Branch[4].Value5 = 2.4e9;
    for (double f : {1.1e9, 2.0e9, 2.4e9, 3.3e9}) {
        TwoPortMatrix triple = IdentityTwoPort(), section = IdentityTwoPort();
        CascadeElementRun(triple, CircuitBlock->Branch, 1, 3, f, 2.4e9);
        CascadeElementRun(section, CircuitBlock->Branch, 4, 4, f, 2.4e9);
        for (const auto& [a, b] : {std::pair{triple.M11, section.M11}, std::pair{triple.M12, section.M12},
                                   std::pair{triple.M21, section.M21}, std::pair{triple.M22, section.M22}}) {
            EXPECT_NEAR(std::abs(a - b), 0.0, 1e-9 * (1.0 + std::abs(b))) << f;
        }
    }
}

// Sections that no pair of lines can make (a mutual impedance above a self one, a
// kind that is no coupled section) are refused with a message.
TEST_F(EdgeCoupledSpacingTest, UnrealSectionsAreRefused)
{
    EndSection(60.0, 120.0, 60.0);
    InnerSection(60.0, 42.0);
    EndSection(50.0, 16.0, 45.0);
    EXPECT_EQ(EdgeCoupledSpacingSolve(), 1);
    EXPECT_EQ(ui.LastMessage(), NotASectionChainMessage);

    ui.ClearMessages();
    CircuitBlock->Branch[1].Kind = BranchKind::TLine;
    CircuitBlock->Branch[1].Value2 = 10.0;
    EXPECT_EQ(EdgeCoupledSpacingSolve(), 1);
    EXPECT_EQ(ui.LastMessage(), NotASectionChainMessage);

    ui.ClearMessages();
    CircuitBlock->BranchCount = 0;
    Add(BranchKind::OpenStub, 40.0, 90.0, 2.4e9);
    Add(BranchKind::TLine, -5.0, 90.0, 2.4e9);
    Add(BranchKind::OpenStub, 40.0, 90.0, 2.4e9);
    EXPECT_EQ(HairpinSpacingSolve(), 1);
    EXPECT_EQ(ui.LastMessage(), NotASectionChainMessage);
}

} // namespace
} // namespace corvane
