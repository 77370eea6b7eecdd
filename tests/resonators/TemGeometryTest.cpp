// The coupled-rod model (capacitances, admittances, equal rods), the tap data, the
// apply step and the four spacing solvers, on blocks filled by hand.

#include <cmath>
#include <gtest/gtest.h>

#include "design/Blocks.h"
#include "reports/DimensionReport.h"
#include "reports/TextPage.h"
#include "resonators/CoupledLineModels.h"
#include "resonators/LineModels.h"
#include "resonators/TemGeometry.h"
#include "resonators/TemSpacing.h"
#include "support/DesignState.h"
#include "TemFieldCheck.h"
#include "synthesis/CoupledLineNetwork.h"

namespace corvane {
namespace {

using testing::Bytes;
using testing::DesignStateTest;

constexpr double K = 0.002655;

class TemGeometryTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        SpecBlock->DesignType = 7;
        SpecBlock->InternalImpedance = 60.0;
        SpecBlock->ResonatorLengthDeg = 45.0;
        SpecBlock->LoadingType = LoadingCapLoaded;
        TemBlock->dielectricConstant = 1.0;
        TemBlock->groundPlaneSpacing = 1.0;
        CircuitBlock->RefFrequency = 1e9;
    }
    static void Add(int kind, int series, double v1, double v2 = 45.0, double v3 = 0.0)
    {
        CIRCUIT& c = *CircuitBlock;
        BranchRecord& b = c.Branch[++c.BranchCount];
        b.Kind = kind;
        b.Series = series;
        b.Value1 = v1;
        b.Value2 = v2;
        b.Value3 = v3;
    }
};

// ------------------------------------------------------------ rod model

TEST_F(TemGeometryTest, ShuntLineOfFiftyOhmsIsItsNormalisedCapacitance)
{
    Add(BranchKind::ShortStub, 0, 50.0);
    TemBlock->rodCount = 1;
    RodCaps S{}, M{};
    TemSelfCapacitances(S.data(), M.data());
    EXPECT_DOUBLE_EQ(S[1], 7.53295668549906);
    EXPECT_DOUBLE_EQ(TemBlock->rodSelfZ[1], 50.0);
    // No coupling at all is stored as the uncoupled pair, never as a division by 0.
    EXPECT_EQ(TemBlock->rodMutualZ[0], UncoupledMutualZ);
    EXPECT_EQ(TemBlock->rodMutualZ[1], UncoupledMutualZ);
}

TEST_F(TemGeometryTest, TappedPartRodsAddNoCouplingAndSeriesStubsDo)
{
    SpecBlock->LoadingType = LoadingTapped;
    Add(BranchKind::ShortStub, 0, 60.0, 10.0); // tap stub: a self capacitance
    Add(BranchKind::TLine, 1, 60.0, 35.0);     // rest of rod 1: skipped
    Add(BranchKind::ShortStub, 1, 200.0);      // coupling 1-2
    Add(BranchKind::ShortStub, 0, 70.0);       // rod 2
    TemBlock->rodCount = 2;
    RodCaps S{}, M{};
    TemSelfCapacitances(S.data(), M.data());
    EXPECT_DOUBLE_EQ(S[1], 1 / (K * 60.0));
    EXPECT_DOUBLE_EQ(S[2], 1 / (K * 70.0));
    EXPECT_DOUBLE_EQ(M[1], 1 / (K * 200.0));
    EXPECT_EQ(M[2], 0.0);
}

TEST_F(TemGeometryTest, EndRodsSeeTheirNeighbourInSeries)
{
    // Two rods S = 7.5, walls 0.075, coupling 1: Y = K (a c + a m + c m) / (c + m),
    // where the end rods are the transformer's coupling lines.
    SpecBlock->LoadingType = LoadingTransformer;
    TemBlock->rodCount = 2;
    const double S[3] = {0, 7.5, 7.5};
    const double M[3] = {0.075, 1.0, 0.075};
    double Y[3] = {};
    TemRodAdmittances(S, M, Y);
    const double expected = K * (7.575 * 7.575 + 2 * 7.575 * 1.0) / 8.575;
    EXPECT_NEAR(Y[1], expected, 1e-15);
    EXPECT_NEAR(Y[1], 0.0224570, 5e-8);
    EXPECT_NEAR(Y[2], expected, 1e-15);
}

TEST_F(TemGeometryTest, EqualRodsAlreadyEqualStayAsTheyAre)
{
    // Four inner-equal rods built so every admittance is 1/Za: solve S from Y.
    TemBlock->rodCount = 4;
    SpecBlock->LoadingType = LoadingTransformer; // end rods keep their scale
    const double yt = 1.0 / SpecBlock->InternalImpedance;
    double S[30] = {}, M[30] = {};
    M[0] = 0.1;
    M[1] = M[2] = M[3] = 1.0;
    M[4] = 0.1;
    S[2] = yt / K - M[1] - M[2];
    S[3] = yt / K - M[2] - M[3];
    S[1] = S[4] = 7.0;
    double Y[30] = {};
    TemRodAdmittances(S, M, Y);
    // Rods 2 and 3 follow the neighbour-in-series rules: make them exact by hand.
    const double sBefore[5] = {S[0], S[1], S[2], S[3], S[4]};
    ASSERT_EQ(EqualRodSolve(S, M), 0) << ui.LastMessage();
    TemRodAdmittances(S, M, Y);
    EXPECT_NEAR(Y[2], yt, 1e-9 * yt);
    EXPECT_NEAR(Y[3], yt, 1e-9 * yt);
    EXPECT_DOUBLE_EQ(S[1], sBefore[1] + M[0] - M[0]); // end rods keep their scale
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(TemGeometryTest, EqualRodsThatCannotExistFailAndKeepTheArrays)
{
    TemBlock->rodCount = 3;
    // Couplings far larger than a 60-ohm rod can carry drive a self capacitance below 0.
    double S[30] = {0, 1.0, 1.0, 1.0}, M[30] = {0.01, 50.0, 50.0, 0.01};
    const auto sBefore = Bytes(S), mBefore = Bytes(M);
    EXPECT_EQ(EqualRodSolve(S, M), 1);
    EXPECT_TRUE(ui.Showed(EqualRodFailedMessage));
    EXPECT_EQ(Bytes(S), sBefore);
    EXPECT_EQ(Bytes(M), mBefore);
}

TEST_F(TemGeometryTest, RodCountsBeyondTheArraysAreRefused)
{
    double S[30] = {}, M[30] = {};
    TemBlock->rodCount = MaxEqualRods + 1;
    EXPECT_EQ(EqualRodSolve(S, M), 1);
    EXPECT_TRUE(ui.Showed("Too many rods for the dimension solver: at most 24 rods."));
    ui.ClearMessages();
    TemBlock->rodCount = MaxSolvedRods + 1;
    RodCaps s{}, m{};
    const auto before = Bytes(*TemBlock);
    EXPECT_EQ(TemSpacingSolve(s, m), 1);
    EXPECT_TRUE(ui.Showed("Too many rods for the dimension solver: at most 28 rods."));
    EXPECT_EQ(Bytes(*TemBlock), before);
    ui.ClearMessages();
    TemBlock->rodCount = MaxTemRods + 1;
    TemBlock->medium = TemMedium::RoundRod;
    EXPECT_EQ(TemCavityRods(), 1);
    EXPECT_TRUE(ui.Showed("Too many rods for the dimension solver: at most 29 rods."));
}

// ------------------------------------------------------------ apply step

TEST_F(TemGeometryTest, OneRodTakesTheFirstRodsOddModeAndZeroCouplingIsUncoupled)
{
    SpecBlock->LoadingType = 0; // no end network: the rebuild adds terminations only
    TemBlock->rodCount = 1;
    RodCaps S{}, M{};
    S[1] = 6.0;
    M[0] = 0.3;
    M[1] = 0.0;
    ASSERT_EQ(ApplySolvedCapacitances(S, M), 0);
    const TEMDAT& t = *TemBlock;
    EXPECT_DOUBLE_EQ(t.rodOddModeZ[1], 1 / (K * (2 * 0.0 + 6.0 + 0.3)));
    EXPECT_DOUBLE_EQ(t.rodEvenModeZ[1], 1 / (K * 6.0));
    EXPECT_DOUBLE_EQ(t.rodSelfZ[1], 1 / (K * 6.0));
    EXPECT_DOUBLE_EQ(t.rodMutualZ[0], 1 / (K * 0.3));
    EXPECT_EQ(t.rodMutualZ[1], UncoupledMutualZ);
    EXPECT_EQ(t.spacingsApplied, 1);
}

TEST_F(TemGeometryTest, ThreeRodsCountInnerCouplingsTwiceAndWallsOnce)
{
    SpecBlock->LoadingType = 0;
    TemBlock->rodCount = 3;
    RodCaps S{}, M{};
    S = {0, 5, 4, 5};
    M[0] = 0.05, M[1] = 1.0, M[2] = 1.0, M[3] = 0.05;
    ASSERT_EQ(ApplySolvedCapacitances(S, M), 0);
    const TEMDAT& t = *TemBlock;
    EXPECT_DOUBLE_EQ(t.rodOddModeZ[1], 1 / (K * (2 * 1.0 + 5 + 0.05)));
    EXPECT_DOUBLE_EQ(t.rodOddModeZ[2], 1 / (K * (2 * 1.0 + 4 + 2 * 1.0)));
    EXPECT_DOUBLE_EQ(t.rodOddModeZ[3], 1 / (K * (2 * 1.0 + 5 + 0.05)));
}

TEST_F(TemGeometryTest, ApplyRefusesValuesThatAreNoNumber)
{
    TemBlock->rodCount = 2;
    RodCaps S{}, M{};
    S[1] = 5.0;
    S[2] = std::nan("");
    M[1] = 1.0;
    const auto before = Bytes(*TemBlock);
    EXPECT_EQ(ApplySolvedCapacitances(S, M), 1);
    EXPECT_EQ(Bytes(*TemBlock), before);
    EXPECT_FALSE(ui.Messages().empty());
}

// ------------------------------------------------------------ tap data

class TemTapTest : public TemGeometryTest {
protected:
    void SetUp() override
    {
        TemGeometryTest::SetUp();
        SPECDAT& s = *SpecBlock;
        s.Order = 3;
        s.CenterFrequency = 1e9;
        s.Bandwidth = 50e6;
        s.SystemImpedance = 50.0;
        s.NormEdge3dB = 1.0;
        s.NormRippleEdge = 1.0;
        s.GValue[0] = 1.0;
        s.GValue[1] = 1.0;
        s.GValue[2] = 2.0;
        s.GValue[3] = 1.0;
        s.GValue[4] = 1.0;
        s.KQValue[0] = 1.0;
        s.KQValue[3] = 1.0;
        TEMDAT& t = *TemBlock;
        t.rodCount = 3;
        for (int i = 1; i <= 3; ++i) {
            t.rodSelfZ[i] = 80.0;
        }
        t.rodMutualZ[0] = t.rodMutualZ[3] = UncoupledMutualZ;
        t.rodMutualZ[1] = t.rodMutualZ[2] = 400.0;
    }
    // Grounded resonator rods: each rod's line is its whole capacitance, self plus
    // both couplings, walls included.
    static std::array<double, 5> Admittances()
    {
        const TEMDAT& t = *TemBlock;
        std::array<double, 5> y{};
        for (int i = 1; i <= 3; ++i) {
            y[static_cast<size_t>(i)] = K * (1 / (K * t.rodSelfZ[i]) + 1 / (K * t.rodMutualZ[i - 1]) + 1 / (K * t.rodMutualZ[i]));
        }
        return y;
    }
};

TEST_F(TemTapTest, QuarterWaveRodsNeedNoLoadingAndInterdigitalTapsUseFOne)
{
    SpecBlock->DesignType = 8;
    SpecBlock->LoadingType = LoadingTapped;
    SpecBlock->ResonatorLengthDeg = 90.0;
    TemBlock->loadingCap[2] = 1e-12;
    ASSERT_EQ(TemTapData(), 0) << ui.LastMessage();
    for (int i = 0; i <= 24; ++i) {
        EXPECT_EQ(TemBlock->loadingCap[i], 0.0) << i;
    }
    // F = 1: sin^2(theta') (Y1 / tan theta') Z0 Q0, theta' = (1 - w/2) 90 degrees.
    const double w = 50e6 / 1e9;
    const double t1 = (1 - w / 2) * std::numbers::pi / 2;
    const auto Y = Admittances();
    const double expected = std::asin(std::sqrt(std::sin(t1) * std::sin(t1) * Y[1] / std::tan(t1) * 50.0)) / (1 - w / 2);
    EXPECT_NEAR(TemBlock->inTapAngle, expected, 1e-9); // pi kept to 10 digits
}

TEST_F(TemTapTest, ComblineTapMatchesTheExternalQOfTheEndResonator)
{
    // A shorted rod of admittance Y and length theta tapped at phi: its slope
    // Y (sin theta cos theta + theta) / (2 sin^2 theta) over the source conductance
    // carried up by sin^2 phi / sin^2 theta is Qe = g0 g1 / w (Matthaei ch. 8).
    SpecBlock->LoadingType = LoadingTapped;
    ASSERT_EQ(TemTapData(), 0) << ui.LastMessage();
    const auto Y = Admittances();
    const double theta = std::numbers::pi / 4;
    const double f1 = 1e9 - 25e6, f2 = 1e9 + 25e6;
    const double w0 = 2 * std::numbers::pi * std::sqrt(f1 * f2 + (f2 - f1) * (f2 - f1));
    const double w = 2 * std::numbers::pi * (w0 / (2 * std::numbers::pi)) * 1e9 * (f2 - f1) / (f1 * f2) / w0;
    const double slope = Y[1] * (std::sin(theta) * std::cos(theta) + theta) / (2 * std::sin(theta) * std::sin(theta));
    const double phi = TemBlock->inTapAngle;
    const double qe = slope / ((1 / 50.0) * std::sin(phi) * std::sin(phi) / (std::sin(theta) * std::sin(theta)));
    EXPECT_NEAR(qe, 1.0 * 1.0 / w, 1e-9 * qe);
    // Inner rods: Y / (w0 tan theta); the end rods add the tap correction.
    EXPECT_NEAR(TemBlock->loadingCap[2] / (Y[2] / (w0 * std::tan(theta))), 1.0, 1e-9); // 2 pi to 10 digits
    EXPECT_GT(TemBlock->loadingCap[1], Y[1] / (w0 * std::tan(theta)));
    EXPECT_TRUE(std::isfinite(TemBlock->tapLineZ));
}

TEST_F(TemTapTest, ComblineTapKeepsTheBandTheSynthesisUsed)
{
    // The prototype's edge lies at the cut-off level; the 3-dB edge of a 0.1-dB design
    // lies further out. Re-tapping sizes the end coupling for the asked band, as the
    // synthesis did, not for the band widened by the ratio of the two edges.
    SpecBlock->LoadingType = LoadingTapped;
    SpecBlock->NormEdge3dB = 1.0;
    SpecBlock->NormRippleEdge = 1.25;
    ASSERT_EQ(TemTapData(), 0) << ui.LastMessage();
    const auto Y = Admittances();
    const double theta = std::numbers::pi / 4;
    const double f1 = 1e9 - 25e6, f2 = 1e9 + 25e6;
    const double w = 1e9 * (f2 - f1) / (f1 * f2);
    const double slope = Y[1] * (std::sin(theta) * std::cos(theta) + theta) / (2 * std::sin(theta) * std::sin(theta));
    const double phi = TemBlock->inTapAngle;
    const double qe = slope / ((1 / 50.0) * std::sin(phi) * std::sin(phi) / (std::sin(theta) * std::sin(theta)));
    EXPECT_NEAR(qe * w, 1.0, 1e-9);
}

TEST_F(TemTapTest, TransformerLoadingTakesTheNextRodsAdmittance)
{
    SpecBlock->LoadingType = LoadingTransformer;
    TemBlock->rodCount = 5; // order 3 plus the two coupling rods
    TemBlock->rodSelfZ[4] = 90.0;
    TemBlock->rodSelfZ[5] = 100.0;
    TemBlock->rodMutualZ[3] = TemBlock->rodMutualZ[4] = 400.0;
    TemBlock->rodMutualZ[5] = UncoupledMutualZ;
    TemBlock->inTapAngle = 0.25;
    ASSERT_EQ(TemTapData(), 0);
    RodCaps S{}, M{}, Y{};
    for (int i = 1; i <= 5; ++i) {
        S[static_cast<size_t>(i)] = 1 / (K * TemBlock->rodSelfZ[i]);
    }
    for (int i = 0; i <= 5; ++i) {
        M[static_cast<size_t>(i)] = 1 / (K * TemBlock->rodMutualZ[i]);
    }
    TemRodAdmittances(S.data(), M.data(), Y.data());
    const double f1 = 1e9 - 25e6, f2 = 1e9 + 25e6;
    const double w0 = 6.283185308 * std::sqrt(f1 * f2 + (f2 - f1) * (f2 - f1));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_NEAR(TemBlock->loadingCap[i] / (Y[static_cast<size_t>(i + 1)] / (w0 * std::tan(std::numbers::pi / 4))), 1.0, 1e-9)
            << i;
    }
    EXPECT_EQ(TemBlock->inTapAngle, 0.25); // not tapped: the angles stay
}

TEST_F(TemTapTest, TapBeyondTheRodKeepsTheOldTapDataAndSaysSo)
{
    SpecBlock->LoadingType = LoadingTapped;
    SpecBlock->KQValue[0] = 1e6; // an end coupling no tap on this rod can give
    TemBlock->inTapAngle = 0.3;
    TemBlock->outTapAngle = 0.4;
    TemBlock->loadingCap[1] = 2e-12;
    const auto before = Bytes(*TemBlock);
    EXPECT_EQ(TemTapData(), 1);
    EXPECT_TRUE(ui.Showed(TapAngleFailedMessage));
    EXPECT_EQ(Bytes(*TemBlock), before);
}

// ------------------------------------------------------------ solvers

TEST_F(TemGeometryTest, CavityRodsStandOneSpacingPlusATenthApart)
{
    TEMDAT& t = *TemBlock;
    t.medium = TemMedium::RoundRod;
    t.rodCount = 4;
    t.nominalWidth = 0.5;
    t.wallDistance = 0.37;
    ASSERT_EQ(TemCavityRods(), 0);
    for (int i = 2; i <= 4; ++i) {
        EXPECT_NEAR(t.gap[i], 0.6, 1e-12) << i;
    }
    EXPECT_EQ(t.gap[1], 0.37);
    EXPECT_EQ(t.gap[5], 0.37);
    // Za = 138 log10(4 b / (pi d)) for every rod.
    EXPECT_NEAR(138 * std::log10(4 / (std::numbers::pi * t.width[3])), 60.0, 1e-7); // 1/138 kept to 16 digits

    TEMDAT bars = t;
    bars.medium = TemMedium::RectBar;
    bars.gap[2] = 0.0;
    *TemBlock = bars;
    EXPECT_EQ(TemCavityRods(), 0);
    EXPECT_EQ(TemBlock->gap[2], 0.0); // round rods only
}

class TemArrayTest : public TemGeometryTest {
protected:
    // Three combline rods between walls: 70-ohm rods coupled by 300-ohm lines.
    void ThreeRods(int medium, double wall)
    {
        SpecBlock->LoadingType = LoadingCapLoaded;
        Add(BranchKind::ShortStub, 0, 70.0);
        Add(BranchKind::ShortStub, 1, 300.0);
        Add(BranchKind::ShortStub, 0, 70.0);
        Add(BranchKind::ShortStub, 1, 300.0);
        Add(BranchKind::ShortStub, 0, 70.0);
        TEMDAT& t = *TemBlock;
        t.rodCount = 3;
        t.medium = medium;
        t.groundPlaneSpacing = 1.0;
        t.metalThickness = 0.2;
        t.wallDistance = wall;
    }
};

// Three 70-ohm rods coupled by 300-ohm lines, rods and bars: the charts' dimensions
// moved onto the field. In a finer field every rod has its capacitance to ground (the
// end rods with their wall's) and every pair its coupling within 1 %, the end gaps are
// the wall distance, and the solver hands back the field's own capacitances.
TEST_F(TemArrayTest, RodAndBarArraysHaveTheirCapacitancesInTheField)
{
    for (int medium : {TemMedium::RoundRod, TemMedium::RectBar}) {
        ThreeRods(medium, 0.3);
        RodCaps S{}, M{};
        ASSERT_EQ(TemSpacingSolve(S, M), 0) << ui.LastMessage();
        const TEMDAT& t = *TemBlock;
        EXPECT_EQ(t.gap[1], 0.3) << medium;
        EXPECT_EQ(t.gap[4], 0.3) << medium;
        const RowCaps f = testing::ArrayField(3);
        ASSERT_TRUE(f.ok);
        const double rod = 1 / (K * 70.0), coupling = 1 / (K * 300.0);
        // Every rod's line to ground, the end rods' wall part included.
        EXPECT_NEAR(f.even[0] / rod, 1.0, 0.01) << medium;
        EXPECT_NEAR(f.even[1] / rod, 1.0, 0.01) << medium;
        EXPECT_NEAR(f.mutual[0] / coupling, 1.0, 0.01) << medium;
        EXPECT_NEAR(f.mutual[1] / coupling, 1.0, 0.01) << medium;
        EXPECT_NEAR((S[1] + M[0]) / f.even[0], 1.0, 0.01) << medium;
        EXPECT_NEAR(M[1] / coupling, 1.0, 0.01) << medium;
        EXPECT_NEAR(t.width[1] / t.width[3], 1.0, 2e-3) << medium; // the mirror image
        EXPECT_EQ(t.effectiveDielectric, 1.0);
        *CircuitBlock = CIRCUIT{};
        CircuitBlock->RefFrequency = 1e9;
    }
}

// Equal rods: one diameter for all three, each rod's capacitances scaled instead.
TEST_F(TemArrayTest, EqualRodsKeepOneDiameter)
{
    SpecBlock->InternalImpedance = 60.0;
    ThreeRods(TemMedium::RoundRod, 0.3);
    TemBlock->equalRods = 1;
    RodCaps S{}, M{};
    ASSERT_EQ(TemSpacingSolve(S, M), 0) << ui.LastMessage();
    const TEMDAT& t = *TemBlock;
    EXPECT_NEAR(t.width[1] / t.width[2], 1.0, 1e-6);
    EXPECT_NEAR(t.width[2] / t.width[3], 1.0, 1e-6);
    const RowCaps f = testing::ArrayField(3);
    ASSERT_TRUE(f.ok);
    EXPECT_NEAR(f.even[1] / S[2], 1.0, 0.01);
    EXPECT_NEAR(f.mutual[0] / M[1], 1.0, 0.01);
}

TEST_F(TemArrayTest, FarWallTakesTheWallDistance)
{
    ThreeRods(TemMedium::RoundRod, 2.5); // beyond 2 b
    RodCaps S{}, M{};
    ASSERT_EQ(TemSpacingSolve(S, M), 0);
    // A wall this far takes almost nothing; the rod's total stays that of its line.
    EXPECT_LT(M[0], 0.0011 * S[1]);
    EXPECT_NEAR((S[1] + M[0]) * K * 70.0, 1.0, 0.01);
    EXPECT_EQ(TemBlock->gap[1], 2.5);
    EXPECT_GT(TemBlock->width[1], 0.0);
    EXPECT_GT(TemBlock->width[3], 0.0);
}

TEST_F(TemArrayTest, ResultsThatAreNoNumberStopTheSolverWithAMessage)
{
    // A stripline without metal thickness: the width formula takes log(0); the gap
    // routine or the final check stops it, each with its message.
    ThreeRods(TemMedium::Stripline, 0.3);
    TemBlock->metalThickness = 0.0;
    RodCaps S{}, M{};
    EXPECT_EQ(TemSpacingSolve(S, M), 1);
    EXPECT_FALSE(ui.Messages().empty());

    // A negative line impedance gives a negative wall coupling the chart cannot read.
    *CircuitBlock = CIRCUIT{};
    CircuitBlock->RefFrequency = 1e9;
    ui.ClearMessages();
    Add(BranchKind::ShortStub, 0, -70.0);
    Add(BranchKind::ShortStub, 1, 300.0);
    Add(BranchKind::ShortStub, 0, 70.0);
    TemBlock->rodCount = 2;
    TemBlock->medium = TemMedium::RoundRod;
    RodCaps s{}, m{};
    EXPECT_EQ(TemSpacingSolve(s, m), 1);
    EXPECT_TRUE(ui.Showed(NotANumberMessage)) << ui.LastMessage();
}

TEST_F(TemArrayTest, WallTooCloseForTheRodsIsNamedInTheRangeMessage)
{
    // A wall 0.004 b from the end rods: the field either sizes rods for it or says
    // which dimension left its range; never a silent result.
    ThreeRods(TemMedium::RoundRod, 0.004);
    RodCaps S{}, M{};
    if (TemSpacingSolve(S, M) == 0) {
        EXPECT_EQ(TemBlock->gap[1], 0.004);
        const RowCaps f = testing::ArrayField(3);
        EXPECT_NEAR(f.mutual[0] * K * 300.0, 1.0, 0.01);
    } else {
        EXPECT_EQ(ui.LastMessage().rfind(ParametersOutOfRangeMessage, 0), 0u) << ui.LastMessage();
        EXPECT_GT(ui.LastMessage().size(), std::string(ParametersOutOfRangeMessage).size() + 10);
    }
}

TEST_F(TemArrayTest, StripAndMicrostripArraysHaveTheirCouplingsInTheField)
{
    ThreeRods(TemMedium::Stripline, 0.3);
    TemBlock->metalThickness = 0.01;
    RodCaps S{}, M{};
    ASSERT_EQ(TemSpacingSolve(S, M), 0) << ui.LastMessage();
    RowCaps f = testing::ArrayField(3);
    ASSERT_TRUE(f.ok);
    EXPECT_NEAR(f.mutual[0] * K * 300.0, 1.0, 0.01);
    EXPECT_NEAR(f.even[1] * K * 70.0, 1.0, 0.01);

    *CircuitBlock = CIRCUIT{};
    CircuitBlock->RefFrequency = 1e9;
    ThreeRods(TemMedium::Microstrip, 0.3);
    TemBlock->groundPlaneSpacing = 0.031;
    TemBlock->metalThickness = 0.0005; // a foil: solved as a sheet, as it is thin
    TemBlock->coverHeight = 0.3;
    TemBlock->dielectricConstant = 2.2;
    RodCaps s{}, m{};
    ASSERT_EQ(TemSpacingSolve(s, m), 0) << ui.LastMessage();
    f = testing::ArrayField(3);
    ASSERT_TRUE(f.ok);
    EXPECT_NEAR(f.mutual[0] * K * 300.0, 1.0, 0.01);
    EXPECT_NEAR(f.mutual[1] * K * 300.0, 1.0, 0.01);
    // The length follows the modes: between the substrate's constant and 1.
    EXPECT_GT(TemBlock->effectiveDielectric, 1.0);
    EXPECT_LT(TemBlock->effectiveDielectric, 2.2);
}

// ------------------------------------------------------------ coupled sections

TEST_F(TemGeometryTest, EdgeCoupledInnerSectionsUseTheirOwnModes)
{
    TEMDAT& t = *TemBlock;
    t.medium = TemMedium::RoundRod;
    Add(BranchKind::StubLineStub, 1, 60.0, 20.0, 60.0);
    Add(BranchKind::CoupledLines, 1, 70.0, 50.0);
    Add(BranchKind::CoupledLines, 1, 62.0, 56.0);
    Add(BranchKind::StubLineStub, 1, 60.0, 20.0, 60.0);
    ASSERT_EQ(EdgeCoupledSpacingSolve(), 0);
    // Inner sections: equal rods whose even and odd modes, in a finer field, are the
    // section's within 1 %.
    for (const auto& [k, ze, zo] : {std::tuple{2, 70.0, 50.0}, std::tuple{3, 62.0, 56.0}}) {
        EXPECT_EQ(t.width[2 * k - 1], t.width[2 * k]);
        const RowCaps f = testing::SectionField(2 * k - 1, k);
        ASSERT_TRUE(f.ok);
        EXPECT_NEAR(1 / (K * f.even[0]) / ze, 1.0, 0.01) << k;
        EXPECT_NEAR(1 / (K * (f.even[0] + 2 * f.mutual[0])) / zo, 1.0, 0.01) << k;
    }
    EXPECT_GT(t.gap[3], t.gap[2]); // the weaker coupling stands further apart
}

TEST_F(TemGeometryTest, HairPinSectionsNeedANeighbourOnEachSide)
{
    TEMDAT& t = *TemBlock;
    t.medium = TemMedium::RoundRod;
    Add(BranchKind::TLine, 1, 100.0); // no branch before it: not a section
    Add(BranchKind::OpenStub, 0, 60.0);
    Add(BranchKind::TLine, 1, 100.0);
    Add(BranchKind::OpenStub, 0, 60.0);
    Add(BranchKind::TLine, 1, 100.0); // no branch after it
    ASSERT_EQ(HairpinSpacingSolve(), 0);
    // One section (branch 3): two widths, one gap, then swapped (equal here): stub
    // 60, line 100 is the pair of Ze = 260 and Zo = 60 ohm, in the field within 1 %.
    EXPECT_EQ(t.width[2], t.width[1]);
    const RowCaps f = testing::SectionField(1, 1);
    ASSERT_TRUE(f.ok);
    EXPECT_NEAR(1 / (K * f.even[0]) / 260.0, 1.0, 0.01);
    EXPECT_NEAR(1 / (K * (f.even[0] + 2 * f.mutual[0])) / 60.0, 1.0, 0.01);
    EXPECT_GT(t.gap[1], 0.0);
    EXPECT_EQ(t.gap[2], 0.0);
    EXPECT_EQ(t.width[3], 0.0);
}

} // namespace
} // namespace corvane


namespace corvane {
namespace {

// The input tap sits on rod 1, whose tap stub is the network's first branch (the
// source end); the report's input location must be that stub's share of the rod.
TEST_F(TemGeometryTest, InputTapLocationIsTheFirstRodsTapStub)
{
    SpecBlock->LoadingType = LoadingTapped;
    SpecBlock->Order = 3;
    SpecBlock->SystemImpedance = 50.0;
    SpecBlock->GValue[0] = SpecBlock->GValue[4] = 1.0;
    DimBlock->LengthFactor = 1.0;
    TEMDAT& t = *TemBlock;
    t.rodCount = 3;
    for (int i = 1; i <= 3; ++i) {
        t.rodSelfZ[i] = 70.0;
    }
    t.rodMutualZ[1] = t.rodMutualZ[2] = 300.0;
    t.inTapAngle = 10.0 * std::numbers::pi / 180; // input and output taps differ
    t.outTapAngle = 15.0 * std::numbers::pi / 180;
    t.resonatorLength = 2.0;
    BuildCoupledLineNetwork();
    const BranchRecord& first = CircuitBlock->Branch[1];
    ASSERT_EQ(first.Kind, BranchKind::ShortStub);
    const auto page = NewTextPage();
    DimensionReport(*page);
    EXPECT_NEAR(t.inTapLocation, first.Value2 / 45.0 * 2.0, 1e-9);
    const BranchRecord& last = CircuitBlock->Branch[CircuitBlock->BranchCount];
    EXPECT_NEAR(t.outTapLocation, last.Value2 / 45.0 * 2.0, 1e-9);
}

} // namespace
} // namespace corvane
