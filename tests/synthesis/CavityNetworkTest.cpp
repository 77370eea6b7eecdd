// The TEM rod band-passes: the cavity network and its loaded-line phase, the coupled
// rod network lists, the combline and interdigital rod tables, the cavity design
// dialog, and whole designs swept through the solver and through the design files.

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "design/Blocks.h"
#include "prototype/ProtoChoice.h"
#include "approximation/forms/CavityDesignDialog.h"
#include "design/Netlist.h"
#include "circuit/Solver.h"
#include "files/DesignFiles.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/SweptBand.h"
#include "synthesis/CavityNetwork.h"
#include "synthesis/CombInterdigital.h"
#include "synthesis/CoupledLineNetwork.h"

namespace corvane {
namespace {

using testing::Bytes;
using testing::DesignStateTest;
using testing::MeasureBand;
using testing::SweptLossDb;

constexpr double Pi = 3.14159265358979323846;

class RodDesignTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::SetDisplayUnits({"MHz", "Ohm"});
        SPECDAT& s = *SpecBlock;
        CopyText(s.Title, "Combline Bandpass");
        s.DesignType = 7;
        s.FilterClass = 'B';
        s.Order = 5;
        s.CenterFrequency = 1e9;
        s.Bandwidth = 50e6;
        s.BandwidthLevelDb = 0.1;
        s.RippleDb = 0.1;
        s.TerminationRatio = 1.0;
        s.SystemImpedance = 50.0;
        s.InternalImpedance = 80.32;
        s.ResonatorLengthDeg = 45.0;
        s.TransferType = TransferChebyshev;
        s.LoadingType = LoadingTapped;
        testing::SetTwoPort(*CircuitBlock);
        testing::SetLosslessElements();
        TemBlock->dielectricConstant = 1.0;
    }

    static std::vector<int> Kinds()
    {
        std::vector<int> kinds;
        for (int b = 1; b <= CircuitBlock->BranchCount; ++b) {
            kinds.push_back(CircuitBlock->Branch[b].Kind * (CircuitBlock->Branch[b].Series != 0 ? -1 : 1));
        }
        return kinds;
    }

    // |S21|^2 loss at f0 and the return loss there, through the solver.
    static double ReturnLossDb(double f)
    {
        const CIRCUIT& c = *CircuitBlock;
        EXPECT_EQ(AnalyzeAtFrequency(NetworkResults, f, c.Termination[2], c.Termination[1]), 0);
        return -10.0 * std::log10(std::norm(NetworkResults[0].M11));
    }
};

// Shunt branches count positive kinds, series branches negative ones.
constexpr int Cs = BranchKind::C, Stub = BranchKind::ShortStub, Line = -BranchKind::TLine,
              SerStub = -BranchKind::ShortStub, SerC = -BranchKind::C, Xf = BranchKind::Xformer;

// ----------------------------------------------------------- loaded line phase

// A shorted line of impedance z and length t resonates with the loads when the
// admittances at its open end sum to zero: -cot(t)/z + w C - 1/(w L) = 0.
TEST_F(RodDesignTest, LoadedLinePhaseResonatesTheLineWithItsLoads)
{
    struct Row {
        double a, b, c0;
    };
    const Row rows[] = {{0, 0, 1e-12}, {40e-9, 0, 1e-12}, {0, -0.5e-12, 0.2e-12}, {40e-9, -0.5e-12, 0.05e-12},
                        {5e-9, 8e-9, 2e-12}};
    const double f = 1e9, z = 50, w = 2 * Pi * f;
    for (const Row& r : rows) {
        const double t = LoadedLinePhase(r.a, r.b, r.c0, z, f) * Pi / 180;
        double c = r.c0, y = 0;
        for (double v : {r.a, r.b}) {
            if (v > 0) {
                y -= 1 / (w * v);
            } else {
                c -= v;
            }
        }
        y += w * c;
        EXPECT_GT(t, 0.0);
        EXPECT_LT(t, Pi);
        EXPECT_NEAR(-1 / (std::tan(t) * z) + y, 0.0, 1e-6 * std::fabs(y) + 1e-9) << r.a << " " << r.b;
    }
}

// -------------------------------------------------------------- cavity network

class CavityTest : public RodDesignTest {
protected:
    void SetUp() override
    {
        RodDesignTest::SetUp();
        SpecBlock->DesignType = 6;
        SpecBlock->Bandwidth = 30e6;
    }
    void Build(int order)
    {
        SpecBlock->Order = order;
        ASSERT_EQ(MakeLowpassPrototype(), 0);
        BuildCavityNetwork();
    }
};

TEST_F(CavityTest, OneResonatorIsACapacitorAndAStubMatchedAtBothEnds)
{
    Build(1);
    EXPECT_EQ(Kinds(), (std::vector<int>{SerC, Cs, Stub, SerC}));
    // The series capacitors match g0 g1/(w b) and g1 g2/(w b) to 50 ohms at f0, so
    // the lossless network passes f0 whole.
    EXPECT_GT(ReturnLossDb(1e9), 40.0);
    EXPECT_GT(SpecBlock->ResonatorLengthDeg, 0.0);
}

TEST_F(CavityTest, NarrowGapsAreInvertersAndWideOnesPlainCouplings)
{
    Build(3);
    EXPECT_EQ(Kinds(), (std::vector<int>{SerC, Cs, Stub, -BranchKind::InverterPi, Cs, Stub, -BranchKind::InverterPi,
                                         Cs, Stub, SerC}));
    // Two resonators above a 10 % band: the single gap stays an inductor, plain.
    SpecBlock->Bandwidth = 120e6;
    SpecBlock->ResonatorLengthDeg = 30.0;
    Build(2);
    EXPECT_EQ(SpecBlock->GapCoupling[1], 'L');
    EXPECT_EQ(Kinds()[3], -BranchKind::L);
    // Three resonators: every gap becomes capacitive (a loading capacitor no shop
    // builds, an open where it stands, is left out, so the places may move).
    SpecBlock->ResonatorLengthDeg = 30.0;
    Build(3);
    const std::vector<int> kinds = Kinds();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), -BranchKind::InverterPi), 0);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), -BranchKind::L), 0);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), SerC), 4);
    EXPECT_EQ(SpecBlock->GapCoupling[2], 'C');
}

// The classic network takes the band at 3 dB: the prototype's 3-dB edge over its cut-off
// edge times the band asked at the cut-off level, about 1.2 times the asked band at a
// 0.1-dB cut-off on a 0.01-dB ripple, N 5. Its prototype is scaled to the cut-off level,
// so that band is where the network crosses the cut-off level; the classic formulas
// (inverters and slopes taken at f0) reach it within a few percent on a 3 % band.
TEST_F(CavityTest, TheClassicNetworkTakesTheBandAtThreeDb)
{
    SPECDAT& s = *SpecBlock;
    s.RippleDb = 0.01;
    s.BandwidthLevelDb = 0.1;
    s.Order = 5;
    ASSERT_EQ(MakeLowpassPrototype(), 0);
    // The prototype's own edges, from the equal-ripple closed form.
    const double eps = std::sqrt(std::pow(10.0, 0.1 * s.RippleDb) - 1.0);
    const auto edge = [eps](double db) { return std::cosh(std::acosh(std::sqrt(std::pow(10.0, 0.1 * db) - 1.0) / eps) / 5.0); };
    const double b3 = s.Bandwidth * edge(3.0) / edge(0.1);
    ASSERT_GT(b3, 1.15 * s.Bandwidth);
    ASSERT_TRUE(BuildCavityNetwork(RodFinish::ClassicFormulas));
    const auto band = MeasureBand(1e9 - 3 * b3, 1e9 + 3 * b3, 12001, 0.1 * 1.0001);
    EXPECT_NEAR(band.upperEdge - band.lowerEdge, b3, 0.05 * b3);
}

TEST_F(CavityTest, NearQuarterWaveIsRefusedByNegatingTheLength)
{
    SpecBlock->ResonatorLengthDeg = 89.9;
    Build(3);
    // Followed by the longest line whose ends match.
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.LastMessage().rfind(std::string(CavityTooHighMessage) + " Resonator Length (degs) must be at most ", 0),
              0u)
        << ui.LastMessage();
    EXPECT_DOUBLE_EQ(SpecBlock->ResonatorLengthDeg, -89.9);
}

// ------------------------------------------------------- coupled line network

class LineNetworkTest : public RodDesignTest {
protected:
    // Rod tables of n rods with recognisable values.
    void Tables(int n)
    {
        TEMDAT& t = *TemBlock;
        t.rodCount = n;
        for (int i = 0; i <= n + 1; ++i) {
            t.rodSelfZ[i] = 60 + i;
            t.rodMutualZ[i] = 300 + i;
            t.loadingCap[i] = 1e-12 * (1 + i);
        }
        t.inTapAngle = 0.2;
        t.outTapAngle = 0.3;
        SpecBlock->Order = 5;
        SpecBlock->GValue[0] = 1;
        SpecBlock->GValue[6] = 1;
    }
};

TEST_F(LineNetworkTest, UnknownLoadingBuildsTerminationsOnly)
{
    Tables(5);
    SpecBlock->LoadingType = 0;
    SpecBlock->GValue[6] = 1.5;
    CircuitBlock->BranchCount = 7;
    BuildCoupledLineNetwork();
    EXPECT_EQ(CircuitBlock->BranchCount, 0);
    EXPECT_EQ(CircuitBlock->HighestNode, 1);
    EXPECT_EQ(CircuitBlock->Termination[2], Complex(50, 0));
    EXPECT_EQ(CircuitBlock->Termination[1], Complex(75, 0));
    // The block keeps radians, however often the network is rebuilt.
    EXPECT_EQ(TemBlock->inTapAngle, 0.2);
    EXPECT_EQ(TemBlock->outTapAngle, 0.3);
}

TEST_F(LineNetworkTest, ElementListsOfTwoThreeAndFourRods)
{
    struct Row {
        int loading, type, rods;
        double length;
        std::vector<int> kinds;
    };
    const int ser = -BranchKind::OpenStub, lineC = -BranchKind::TLineC;
    const std::vector<Row> rows = {
        {LoadingTapped, 7, 2, 45, {Stub, Line, Cs, SerStub, Cs, Line, Stub}},
        {LoadingTapped, 8, 3, 90, {Stub, Line, Cs, Line, Stub, Line, Cs, Line, Stub}},
        {LoadingTransformer, 7, 3, 45, {Stub, Line, Cs, Stub, Line, Stub}},
        {LoadingTransformer, 7, 4, 45, {Stub, Line, Cs, Stub, SerStub, Cs, Stub, Line, Stub}},
        {LoadingTransformer, 8, 4, 90, {Stub, Line, Stub, Line, Stub, Line, Stub}},
        {LoadingOpenStub, 8, 3, 45, {lineC, Xf, Cs, Stub, Stub, Xf, lineC}},
        {LoadingOpenStub, 8, 4, 45, {lineC, Xf, Cs, Stub, Line, Cs, Stub, Xf, lineC}},
        {LoadingOpenStub, 8, 4, 90, {ser, Xf, Stub, Line, Stub, Xf, ser}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.loading) + " rods " + std::to_string(r.rods));
        Tables(r.rods);
        SpecBlock->LoadingType = r.loading;
        SpecBlock->DesignType = r.type;
        SpecBlock->ResonatorLengthDeg = r.length;
        BuildCoupledLineNetwork();
        EXPECT_EQ(Kinds(), r.kinds);
    }
    // Tapped: the tap stub is the radian angle in degrees, the tap line the rest.
    Tables(2);
    SpecBlock->LoadingType = LoadingTapped;
    SpecBlock->ResonatorLengthDeg = 45;
    BuildCoupledLineNetwork();
    BuildCoupledLineNetwork();
    // (to 1e-7 degrees: the builders' pi is 3.141592654)
    EXPECT_NEAR(CircuitBlock->Branch[1].Value2, 0.2 * 180 / Pi, 1e-7);
    EXPECT_NEAR(CircuitBlock->Branch[2].Value2, 45 - 0.2 * 180 / Pi, 1e-7);
    EXPECT_NEAR(CircuitBlock->Branch[7].Value2, 0.3 * 180 / Pi, 1e-7);
}

TEST_F(LineNetworkTest, OpenStubEndsWithEqualTablesMirrorEachOther)
{
    Tables(5);
    TEMDAT& t = *TemBlock;
    t.rodSelfZ[5] = t.rodSelfZ[1];
    t.rodMutualZ[4] = t.rodMutualZ[1];
    SpecBlock->LoadingType = LoadingOpenStub;
    SpecBlock->DesignType = 8;
    BuildCoupledLineNetwork();
    const CIRCUIT& c = *CircuitBlock;
    const int nb = c.BranchCount;
    ASSERT_EQ(c.Branch[2].Kind, BranchKind::Xformer);
    ASSERT_EQ(c.Branch[nb - 1].Kind, BranchKind::Xformer);
    EXPECT_NEAR(c.Branch[nb - 1].Value1, 1 / c.Branch[2].Value1, 1e-12);
    EXPECT_DOUBLE_EQ(c.Branch[1].Value1, c.Branch[nb].Value1);
    // nin = Zself / (Zself + Zmut).
    EXPECT_NEAR(c.Branch[2].Value1, 61.0 / (61.0 + 301.0), 1e-12);
}

TEST_F(LineNetworkTest, CapLoadedEndsFarOutOfLineWarnOnce)
{
    SPECDAT& s = *SpecBlock;
    s.LoadingType = LoadingCapLoaded;
    ASSERT_EQ(MakeLowpassPrototype(), 0);
    ASSERT_EQ(BuildComblineLines(), 0);
    EXPECT_FALSE(ui.Showed(CapLoadedSpreadMessage));
    const CIRCUIT& c = *CircuitBlock;
    EXPECT_EQ(TemBlock->loadingCap[0], c.Branch[1].Value1);
    EXPECT_EQ(TemBlock->loadingCap[1], c.Branch[2].Value1);
    EXPECT_EQ(TemBlock->loadingCap[5], c.Branch[c.BranchCount - 2].Value1);
    EXPECT_EQ(TemBlock->loadingCap[6], c.Branch[c.BranchCount].Value1);
    EXPECT_EQ(c.Branch[1].Series, 1);
    EXPECT_EQ(c.Branch[c.BranchCount].Series, 1);
    // Inner rods loaded far from the ends: both ends are out of line, one message.
    for (int i = 2; i <= 4; ++i) {
        TemBlock->loadingCap[i] *= 3.0;
    }
    BuildCoupledLineNetwork();
    int shown = 0;
    for (const auto& m : ui.Messages()) {
        shown += m.text == CapLoadedSpreadMessage ? 1 : 0;
    }
    EXPECT_EQ(shown, 1);
}

// ------------------------------------------------------------ rod tables

class RodTablesTest : public RodDesignTest {
protected:
    void Prototype()
    {
        ASSERT_EQ(MakeLowpassPrototype(), 0);
    }
};

TEST_F(RodTablesTest, SymmetricComblineHasSymmetricTablesAndEqualTaps)
{
    Prototype();
    ASSERT_EQ(BuildComblineLines(RodFinish::FormulasOnly), 0);
    const TEMDAT& t = *TemBlock;
    ASSERT_EQ(t.rodCount, 5);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_NEAR(t.rodSelfZ[i], t.rodSelfZ[6 - i], 1e-9 * t.rodSelfZ[i]);
    }
    for (int i = 1; i <= 4; ++i) {
        EXPECT_NEAR(t.rodMutualZ[i], t.rodMutualZ[5 - i], 1e-9 * t.rodMutualZ[i]);
    }
    EXPECT_NEAR(t.inTapAngle, t.outTapAngle, 1e-9); // the g-values mirror to rounding
    EXPECT_GT(t.inTapAngle, 0.0);
    EXPECT_LT(t.inTapAngle, 45 * Pi / 180);
    // Inner rods: self plus both couplings is the resonator line's own admittance.
    const double k = 0.002655; // normalised capacitance to siemens
    for (int i = 2; i <= 4; ++i) {
        const double y = 1 / t.rodSelfZ[i] + 1 / t.rodMutualZ[i - 1] + 1 / t.rodMutualZ[i];
        EXPECT_NEAR(y, k * 376.7 / 80.32, 1e-12);
    }
    // Tuned, a mirrored prototype keeps mirrored tables: one factor moves both ends.
    ASSERT_EQ(BuildComblineLines(), 0);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_NEAR(t.rodMutualZ[i], t.rodMutualZ[5 - i], 1e-9 * t.rodMutualZ[i]);
    }
    EXPECT_NEAR(t.inTapAngle, t.outTapAngle, 1e-9);
    EXPECT_NEAR(t.loadingCap[1], t.loadingCap[5], 1e-9 * t.loadingCap[1]);
}

TEST_F(RodTablesTest, ComblineDesignFrequencyAndCouplingVariants)
{
    // f1 f2 + (f2 - f1)^2 = f0^2 (1 - 0.0025 + 0.01) at a 10 % band.
    SpecBlock->Bandwidth = 100e6;
    Prototype();
    ASSERT_EQ(BuildComblineLines(), 0);
    EXPECT_NEAR(CircuitBlock->RefFrequency / 1e9, std::sqrt(1.0075), 1e-12);
    EXPECT_NEAR(CircuitBlock->RefFrequency / 1e9, 1.00374, 1e-5);

    SpecBlock->LoadingType = LoadingTransformer;
    ASSERT_EQ(BuildComblineLines(), 0);
    EXPECT_EQ(TemBlock->rodCount, 7);
    EXPECT_EQ(TemBlock->rodSelfZ[0], 0.0);
    EXPECT_EQ(TemBlock->rodMutualZ[0], 0.0);
    EXPECT_GT(TemBlock->rodSelfZ[7], 0.0);

    // The open stub is no combline loading (its dialog does not offer it): the tables
    // carry no loading, and the network they give has no pass band to keep.
    SpecBlock->LoadingType = LoadingOpenStub;
    EXPECT_EQ(BuildComblineLines(), 1);
    ASSERT_EQ(BuildComblineLines(RodFinish::FormulasOnly), 0);
    for (int i = 0; i <= 30; ++i) {
        EXPECT_EQ(TemBlock->loadingCap[i], 0.0) << i;
    }
}

TEST_F(RodTablesTest, InterdigitalQuarterWaveAndItsVariants)
{
    SpecBlock->DesignType = 8;
    SpecBlock->ResonatorLengthDeg = 90.0;
    SpecBlock->Bandwidth = 100e6;
    Prototype();
    ASSERT_EQ(BuildInterdigitalLines(RodFinish::FormulasOnly), 0);
    // P = 1: J = Yr K sin(t1) / tan(t1) = Yr K cos(t1), t1 = (1 - w/2) 90 degrees.
    const double t1 = 0.95 * Pi / 2;
    for (int i = 1; i <= 4; ++i) {
        const double j = SpecBlock->KQValue[i] * std::cos(t1) / 80.32;
        EXPECT_NEAR(1 / TemBlock->rodMutualZ[i], j * 376.7 * 0.002655, 1e-9) << i;
    }
    for (int i = 2; i <= 4; ++i) {
        EXPECT_EQ(TemBlock->loadingCap[i], 0.0);
    }
    EXPECT_GT(TemBlock->loadingCap[1], 0.0); // the tap correction only

    SpecBlock->ResonatorLengthDeg = 60.0;
    SpecBlock->LoadingType = LoadingTransformer;
    ASSERT_EQ(BuildInterdigitalLines(), 0);
    EXPECT_EQ(TemBlock->rodCount, 7);

    // The open-stub ends rewrite couplings for the design only.
    SpecBlock->LoadingType = LoadingOpenStub;
    SpecBlock->Bandwidth = 150e6;
    Prototype();
    const auto before = Bytes(*SpecBlock);
    ASSERT_EQ(BuildInterdigitalLines(), 0);
    EXPECT_EQ(Bytes(*SpecBlock), before);
    EXPECT_EQ(TemBlock->rodCount, 5);
}

// Beyond a quarter wave the length factor P turns negative: no scale makes the first
// resonator's admittance the line's, and the iteration must give up, not run on.
TEST_F(RodTablesTest, InterdigitalScaleThatNeverSettlesIsRefused)
{
    SpecBlock->DesignType = 8;
    SpecBlock->LoadingType = LoadingTransformer;
    SpecBlock->ResonatorLengthDeg = 120.0;
    Prototype();
    const auto tem = Bytes(*TemBlock);
    const auto circuit = Bytes(*CircuitBlock);
    EXPECT_EQ(BuildInterdigitalLines(), 1);
    EXPECT_TRUE(ui.Showed(ScaleNotFoundMessage) || ui.Showed(ImpedanceOutOfRangeMessage)) << ui.LastMessage();
    EXPECT_EQ(Bytes(*TemBlock), tem);
    EXPECT_EQ(Bytes(*CircuitBlock), circuit);
}

// A tap point past the end of the rod has no arcsine: the tapped design is refused at
// the bandwidth, naming the widest band whose taps lie on the rods; that band builds.
TEST_F(RodTablesTest, TapBeyondTheRodIsRefused)
{
    SpecBlock->SystemImpedance = 5000.0; // the taps would need more than the whole rod
    Prototype();
    const auto tem = Bytes(*TemBlock);
    EXPECT_EQ(BuildComblineLines(), RefusedAtBandwidth);
    const std::string said = ui.LastMessage();
    EXPECT_EQ(said.rfind(TapOutOfRangeMessage, 0), 0u) << said;
    EXPECT_EQ(Bytes(*TemBlock), tem);
    const std::string::size_type at = said.find("must be ");
    ASSERT_NE(at, std::string::npos) << said;
    SpecBlock->Bandwidth = std::stod(said.substr(at + 8)) * DimBlock->FrequencyFactor;
    EXPECT_EQ(BuildComblineLines(), 0) << ui.LastMessage();
}

// The open-stub interdigital swept against the asked Chebyshev (0.1 dB, edges at that
// level). At f0 every rod below a quarter wave must resonate with its capacitor, rods
// 2 and N-1 behind the end transformers included: a detuned rod reflects at the centre,
// where an odd order has no loss. Across the band the method matches slopes at the band
// edge only, and the network analyses the end lines as quarter-wave series stubs (the
// line with capacitor leaves its capacitor out) where the design gives them the shortened
// rod's slope, so the ripple peak rises with the band and the shortening. Measured at N 5,
// 7 and 9, 10-40 % bands, over the ripple: 0.002 / 0.037 / 0.074 / 0.15 / 0.48 dB at
// 90 / 80 / 70 / 60 / 45 deg; the edges within 0.2 / 1.3 / 3.0 / 4.8 / 6.1 % of the width
// up to 30 % bands (at 40 % the last ripple at 60 and 45 deg stands over the level). With
// the end stubs' slope matched to the analysis, 45 deg peaks 0.02-0.14 dB over.
// Even orders (their loss at f0 is the ripple) sweep the same: N 4-8 at 90 deg within
// 0.0012 dB and 0.2 % of the width; at 70 deg the peak grows with band and order as the
// odd rows' does (0.027-0.049 dB over at 10-30 %).
TEST_F(RodTablesTest, OpenStubInterdigitalSweepsToTheAskedChebyshevAtEachLength)
{
    struct Row {
        double degrees;
        int order;
        double band; // of f0
        double rippleDb, edge;
    };
    const Row rows[] = {{90, 7, 0.4, 0.005, 0.005}, {90, 5, 0.1, 0.005, 0.005}, {80, 9, 0.4, 0.04, 0.02},
                        {80, 5, 0.2, 0.04, 0.02},   {70, 7, 0.2, 0.045, 0.02},  {70, 9, 0.3, 0.075, 0.05},
                        {60, 5, 0.1, 0.11, 0.02},   {60, 7, 0.3, 0.11, 0.05},   {45, 7, 0.2, 0.5, 0.04},
                        {45, 9, 0.1, 0.5, 0.02},    {90, 4, 0.1, 0.005, 0.005}, {90, 6, 0.2, 0.005, 0.005},
                        {90, 8, 0.3, 0.005, 0.005}, {70, 4, 0.3, 0.075, 0.05},  {70, 6, 0.1, 0.045, 0.02},
                        {70, 8, 0.2, 0.075, 0.02}};
    SPECDAT& s = *SpecBlock;
    s.DesignType = 8;
    s.LoadingType = LoadingOpenStub;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.degrees) + " deg, N " + std::to_string(r.order) + ", band " +
                     std::to_string(r.band));
        s.Order = r.order;
        s.ResonatorLengthDeg = r.degrees;
        s.Bandwidth = r.band * s.CenterFrequency;
        Prototype();
        ASSERT_EQ(BuildInterdigitalLines(), 0) << ui.LastMessage();
        // An even order has a ripple peak at f0; the 376.7 and 0.002655 of the rod scale
        // differ by 1.4e-4, which moves the ends' ratio by that and f0's loss by 2e-4 dB.
        EXPECT_NEAR(SweptLossDb(1e9), r.order % 2 == 0 ? 0.1 : 0.0, 1e-3) << "a rod detuned at f0";
        const double bw = s.Bandwidth;
        const auto band = MeasureBand(1e9 - 2 * bw, 1e9 + 2 * bw, 8001, 0.1 * 1.0001);
        EXPECT_TRUE(band.analysed);
        EXPECT_NEAR((band.lowerEdge - (1e9 - bw / 2)) / bw, 0.0, r.edge) << "lower edge";
        EXPECT_NEAR((band.upperEdge - (1e9 + bw / 2)) / bw, 0.0, r.edge) << "upper edge";
        EXPECT_NEAR(band.peakLossDb, 0.1, r.rippleDb) << "ripple";
    }
}

// The transformer-coupled interdigital at 90 deg takes the prototype's ends: its loss at
// f0 is the prototype's there, the ripple for an even order between equal ends and the
// mismatch 4r/(1+r)^2 of an odd order between ends in the ratio r.
TEST_F(RodTablesTest, InterdigitalTransformerLossAtTheCentreIsThePrototypes)
{
    struct Row {
        int order;
        double ratio, lossDb;
    };
    const Row rows[] = {{5, 1.0, 0.0}, {4, 1.0, 0.1}, {6, 1.0, 0.1}, {5, 2.0, 10 * std::log10(9.0 / 8.0)}};
    SPECDAT& s = *SpecBlock;
    s.DesignType = 8;
    s.LoadingType = LoadingTransformer;
    s.ResonatorLengthDeg = 90;
    for (const Row& r : rows) {
        SCOPED_TRACE("N " + std::to_string(r.order) + ", ends " + std::to_string(r.ratio));
        s.Order = r.order;
        s.TerminationRatio = r.ratio;
        Prototype();
        ASSERT_EQ(BuildInterdigitalLines(), 0) << ui.LastMessage();
        // 376.7 x 0.002655 = 1 + 1.4e-4 in the rod scale: 2e-4 dB at the even orders.
        EXPECT_NEAR(SweptLossDb(1e9), r.lossDb, 1e-3);
    }
}

// A tapped combline of order 9 between ends in the ratio 2 (975-1025 MHz at 0.1 dB,
// 45-deg rods of 80.32 ohms): more couplings and resonators than the tuner's first pass
// moves one by one. It aims at 0.2 % of the width and 0.01 dB; swept independently, the
// built network shows the asked band, the ripple over the flat loss of 0.512 dB the ends
// imply, and the reflection zeros at that flat loss (it stopped 0.07 dB under them).
TEST_F(RodTablesTest, TunerFinishesANinthOrderComblineBetweenUnequalEnds)
{
    SPECDAT& s = *SpecBlock;
    s.Order = 9;
    s.TerminationRatio = 2.0;
    Prototype();
    ASSERT_EQ(BuildComblineLines(), 0) << ui.LastMessage();
    const double flat = 10.0 * std::log10(9.0 / 8.0);
    const double f1 = 975e6, f2 = 1025e6, width = f2 - f1;
    const auto band = MeasureBand(900e6, 1100e6, 8001, flat + 0.1 * 1.0001);
    ASSERT_TRUE(band.analysed);
    EXPECT_NEAR((band.lowerEdge - f1) / width, 0.0, 0.002);
    EXPECT_NEAR((band.upperEdge - f2) / width, 0.0, 0.002);
    EXPECT_NEAR(band.peakLossDb, flat + 0.1, 0.01);
    double least = 1e9;
    for (int k = 0; k <= 4000; ++k) {
        least = std::min(least, SweptLossDb(f1 + width * k / 4000.0));
    }
    EXPECT_NEAR(least, flat, 0.01);
}

// --------------------------------------------------------------- dialog

QLineEdit* Edit(QDialog& d, const char* name) { return d.findChild<QLineEdit*>(name); }

class CavityDialogTest : public RodDesignTest {
protected:
    struct Entry {
        int type;
        int loading; // radio object name chosen by code
        double bwMHz;
        double degrees;
        int order = 5;
    };
    static const char* LoadingRadio(int code)
    {
        switch (code) {
        case LoadingTransformer: return "TRFR";
        case LoadingOpenStub: return "OSTUB";
        case LoadingCapLoaded: return "CAPL";
        default: return "TAP";
        }
    }
    int Design(const Entry& e, bool cancelAfter = false)
    {
        SpecBlock->DesignType = e.type;
        ui.OnDialog("CavDes", [=](QDialog& d) {
            Edit(d, "N")->setText(QString::number(e.order));
            Edit(d, "FO")->setText("1000");
            Edit(d, "BW")->setText(QString::number(e.bwMHz));
            Edit(d, "DEG")->setText(QString::number(e.degrees));
            d.findChild<QRadioButton*>(LoadingRadio(e.loading))->setChecked(true);
            d.findChild<QPushButton*>("Calc")->click();
            if (cancelAfter && d.result() != QDialog::Accepted) {
                d.findChild<QPushButton*>("Cancel")->click();
            }
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
        return RunCavDes(nullptr);
    }
};

TEST_F(CavityDialogTest, LimitsOfLengthAndBandwidth)
{
    struct Row {
        Entry entry;
        int result;
        const char* message;
    };
    const char* const LoadedRodsShorterMessage =
        "The tuned interdigital shows no pass band at the asked edges, change the design! Decrease resonator length "
        "to use this loading method. Resonator Length (degs) must be at most ";
    const Row rows[] = {
        {{7, LoadingTapped, 10, 88.0}, IdCancel, ComblineTooLongMessage},
        {{7, LoadingTapped, 10, 87.99}, IdOk, nullptr},
        {{7, LoadingTapped, 50, 87.99}, IdCancel, ImpedanceOutOfRangeMessage},
        {{6, LoadingTapped, 75, 30}, IdOk, nullptr},
        {{6, LoadingTapped, 75.1, 30}, IdCancel, CavityTooWideMessage},
        {{8, LoadingOpenStub, 100, 60}, IdOk, nullptr},
        {{8, LoadingTransformer, 100, 60}, IdOk, nullptr},
        {{8, LoadingOpenStub, 99, 60}, IdCancel, StubTooNarrowMessage},
        {{8, LoadingTransformer, 101, 60}, IdCancel, TransformerTooWideMessage},
        {{7, LoadingTapped, 50, 0}, IdCancel, "Resonator length must be above 0 and below 88 degrees!"},
        {{6, LoadingTapped, 50, 180}, IdCancel, LengthRangeMessage},
        // Past the half wave the rods' own limit is named, one that typed back passes.
        {{7, LoadingTapped, 10, 180}, IdCancel, "Resonator length must be above 0 and below 88 degrees!"},
        {{7, LoadingCapLoaded, 10, 500}, IdCancel, "Resonator length must be above 0 and below 88 degrees!"},
        {{8, LoadingTapped, 50, 180}, IdCancel, "Resonator length must be above 0 and at most 90 degrees!"},
        {{8, LoadingOpenStub, 200, 1000}, IdCancel, "Resonator length must be above 0 and at most 90 degrees!"},
        // Just below a quarter wave these loaded rods show no pass band: their own limit of
        // the length, one that builds, binds before the rule's end.
        {{8, LoadingCapLoaded, 50, 180}, IdCancel, LoadedRodsShorterMessage},
        {{8, LoadingCapLoaded, 50, 90}, IdCancel, LoadedRodsShorterMessage},
        // Interdigital rods past a quarter wave: tapped and open stub at their edge and past it.
        {{8, LoadingTapped, 50, 90}, IdOk, nullptr},
        {{8, LoadingTapped, 50, 90.01}, IdCancel, InterdigitalTooLongMessage},
        {{8, LoadingTapped, 50, 120}, IdCancel, InterdigitalTooLongMessage},
        {{8, LoadingTapped, 50, 170}, IdCancel, InterdigitalTooLongMessage},
        {{8, LoadingOpenStub, 200, 90}, IdOk, nullptr},
        {{8, LoadingOpenStub, 200, 95}, IdCancel, InterdigitalTooLongMessage},
        {{8, LoadingTransformer, 50, 95}, IdCancel, InterdigitalTooLongMessage},
        {{7, LoadingTapped, 50, 45, 1}, IdCancel, "Number of resonators must be from 2 to 23!"},
        {{8, LoadingOpenStub, 150, 60, 3}, IdCancel, "Number of resonators must be from 4 to 23!"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.entry.type) + " " + std::to_string(r.entry.degrees));
        ui.ClearMessages();
        SpecBlock->ResonatorLengthDeg = 45;
        EXPECT_EQ(Design(r.entry, true), r.result);
        // A rule's message, followed by what would build where it names it.
        const auto showed = [this](const char* message) {
            for (const auto& m : ui.Messages())
                if (m.text.rfind(message, 0) == 0)
                    return true;
            return false;
        };
        if (r.message != nullptr) {
            EXPECT_TRUE(showed(r.message)) << ui.LastMessage();
        } else {
            EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
        }
    }
}

// Each rule that an entry breaks shows its own message, in the order of the rules,
// and the dialog stays open over the design as it was.
TEST_F(CavityDialogTest, EveryBrokenRuleIsShown)
{
    struct Row {
        Entry entry;
        std::vector<std::string> messages;
    };
    const std::string RippleMessage = "Ripple(dB) must be <= Cutoff(dB)!";
    const Row rows[] = {
        {{7, LoadingCapLoaded, 50, 89}, {RippleMessage, ComblineTooLongMessage}},
        // The cavity's widest band, 7.5 % of the 1000-MHz centre, is named with its rule.
        {{6, LoadingTapped, 100, 45},
         {RippleMessage, std::string(CavityTooWideMessage) + " Bandwidth (MHz) must be at most 75 MHz"}},
        {{8, LoadingCapLoaded, 50, 90}, {RippleMessage, CapLoadedLengthMessage}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.entry.type) + " " + std::to_string(r.entry.degrees));
        ui.ClearMessages();
        const auto spec = Bytes(*SpecBlock);
        const auto circuit = Bytes(*CircuitBlock);
        SpecBlock->DesignType = r.entry.type;
        ui.OnDialog("CavDes", [&r](QDialog& d) {
            Edit(d, "N")->setText("5");
            Edit(d, "FO")->setText("1000");
            Edit(d, "BW")->setText(QString::number(r.entry.bwMHz));
            Edit(d, "DEG")->setText(QString::number(r.entry.degrees));
            Edit(d, "BWC")->setText("0.1");
            Edit(d, "RP")->setText("0.5");
            d.findChild<QRadioButton*>(LoadingRadio(r.entry.loading))->setChecked(true);
            d.findChild<QPushButton*>("Calc")->click();
            EXPECT_NE(d.result(), QDialog::Accepted);
            d.findChild<QPushButton*>("Cancel")->click();
            return IdCancel;
        });
        EXPECT_EQ(RunCavDes(nullptr), IdCancel);
        std::vector<std::string> shown;
        for (const auto& m : ui.Messages()) {
            shown.push_back(m.text);
        }
        EXPECT_EQ(shown, r.messages);
        EXPECT_EQ(Bytes(*CircuitBlock), circuit);
    }
}

TEST_F(CavityDialogTest, OpeningFixesImpedanceLengthAndDisabledChoices)
{
    struct Row {
        double zi, degrees;
        int loading;
        double shownZi, shownDeg;
        int storedLoading;
    };
    const Row rows[] = {{30, 85, LoadingOpenStub, 80.32, 45, LoadingTapped},
                        {300, 80, LoadingCapLoaded, 80.32, 80, LoadingCapLoaded},
                        {70, 60, LoadingTransformer, 70, 60, LoadingTransformer}};
    for (const Row& r : rows) {
        SpecBlock->InternalImpedance = r.zi;
        SpecBlock->ResonatorLengthDeg = r.degrees;
        SpecBlock->LoadingType = r.loading;
        SpecBlock->TransferType = TransferElliptic;
        TCavDes d;
        EXPECT_NEAR(Edit(d, "ZI")->text().toDouble(), r.shownZi, 1e-9);
        EXPECT_NEAR(Edit(d, "DEG")->text().toDouble(), r.shownDeg, 1e-9);
        EXPECT_EQ(d.findChild<QLabel*>("CenterFreq")->text(), "Center Frequency (MHz):");
        EXPECT_FALSE(d.findChild<QRadioButton*>("OSTUB")->isEnabled());
        EXPECT_TRUE(d.findChild<QRadioButton*>("CHEBBUT")->isChecked());
        EXPECT_EQ(SpecBlock->LoadingType, r.storedLoading);
        EXPECT_EQ(d.findChild<QRadioButton*>(CavityDialogTest::LoadingRadio(r.storedLoading))->isChecked(), true);
    }
}

TEST_F(CavityDialogTest, RefusedCalcThenCancelKeepsTheDesign)
{
    ASSERT_EQ(Design({7, LoadingTapped, 50, 45}), IdOk);
    const auto spec = Bytes(*SpecBlock);
    const auto circuit = Bytes(*CircuitBlock);
    const auto tem = Bytes(*TemBlock);
    EXPECT_EQ(Design({7, LoadingTapped, 60, 88}, true), IdCancel);
    EXPECT_EQ(Bytes(*SpecBlock), spec);
    EXPECT_EQ(Bytes(*CircuitBlock), circuit);
    EXPECT_EQ(Bytes(*TemBlock), tem);
}

TEST_F(CavityDialogTest, HelpPageFollowsTheDesignType)
{
    const std::pair<int, const char*> pages[] = {{6, "corv3tf1.htm"}, {7, "corv9ns2.htm"}, {8, "corv3alu.htm"}};
    for (const auto& [type, page] : pages) {
        SpecBlock->DesignType = type;
        TCavDes d;
        d.findChild<QPushButton*>("CallHelp")->click();
        ASSERT_FALSE(ui.OpenedUrls().empty());
        EXPECT_NE(ui.OpenedUrls().back().find(page), std::string::npos) << type;
    }
}

// ------------------------------------------------------- swept designs

// The rod networks are exact TEM models, the designs narrow-band approximations whose
// couplings and slopes are matched at the centre; the tuner finishes each on its own
// lossless sweep to 0.2 % of the width at the edges and 0.01 dB at the ripple, so that
// is what a tuned design reaches (the plain sweep adds its step, 4 widths over 8000
// points, to the edges). The open-stub interdigital between equal ends keeps its
// formulas (exact at 90 deg): at 60 deg and a 15 % band its end stubs' slope lifts the
// ripple; beyond the limits the user is promised (2 % of the width, 0.1 dB over the
// ripple) it must say so.
struct SweptCase {
    int type, loading;
    double bwMHz, degrees;
};

class SweptDesignTest : public CavityDialogTest, public ::testing::WithParamInterface<SweptCase> {
protected:
    void ExpectPrototypeBand(const SweptCase& c)
    {
        constexpr double TunerEdge = 0.002, TunerRippleDb = 0.01, SweepStep = 0.0005;
        const double bw = c.bwMHz * 1e6;
        const auto band = MeasureBand(1e9 - 2 * bw, 1e9 + 2 * bw, 8001, 0.1 * 1.0001);
        EXPECT_TRUE(band.analysed);
        EXPECT_GT(SweptLossDb(1e9 - 1.5 * bw), 20.0);
        EXPECT_GT(SweptLossDb(1e9 + 1.5 * bw), 20.0);
        if (c.loading != LoadingOpenStub) {
            EXPECT_NEAR(band.lowerEdge, 1e9 - bw / 2, (TunerEdge + SweepStep) * bw);
            EXPECT_NEAR(band.upperEdge, 1e9 + bw / 2, (TunerEdge + SweepStep) * bw);
            EXPECT_NEAR(band.peakLossDb, 0.1, TunerRippleDb);
            return;
        }
        const bool told = !ui.Messages().empty() &&
                          ui.Messages().back().text.rfind("The tuned interdigital misses the asked response: ", 0) == 0;
        const bool within = std::fabs(band.lowerEdge - (1e9 - bw / 2)) <= (0.02 + SweepStep) * bw &&
                            std::fabs(band.upperEdge - (1e9 + bw / 2)) <= (0.02 + SweepStep) * bw &&
                            band.peakLossDb <= 0.1 + 0.1;
        EXPECT_TRUE(within || told) << band.peakLossDb;
    }
};

TEST_P(SweptDesignTest, SweepsToThePrototypeRippleAndEdges)
{
    const SweptCase& c = GetParam();
    ASSERT_EQ(Design({c.type, c.loading, c.bwMHz, c.degrees}), IdOk) << ui.LastMessage();
    ExpectPrototypeBand(c);
}

TEST_P(SweptDesignTest, DesignFilesReadBackWholeAndSweepTheSame)
{
    const SweptCase& c = GetParam();
    ASSERT_EQ(Design({c.type, c.loading, c.bwMHz, c.degrees}), IdOk) << ui.LastMessage();
    std::vector<double> before;
    for (int k = 0; k <= 20; ++k) {
        before.push_back(SweptLossDb(1e9 + (k - 10) * c.bwMHz * 1e5));
    }
    CopyText(DesignBaseName, WorkFile("cavity").string());
    ASSERT_TRUE(DesignFileSetIO(FileWrite));
    *CircuitBlock = CIRCUIT{};
    *TemBlock = TEMDAT{};
    *SpecBlock = SPECDAT{};
    ASSERT_TRUE(DesignFileSetIO(FileRead)) << ui.LastMessage();
    EXPECT_EQ(SpecBlock->Order, 5);
    EXPECT_EQ(SpecBlock->LoadingType, c.loading);
    for (int k = 0; k <= 20; ++k) {
        // The files print six significant digits: a few thousandths of a dB on the skirts.
        EXPECT_NEAR(SweptLossDb(1e9 + (k - 10) * c.bwMHz * 1e5), before[static_cast<size_t>(k)],
                    0.01 + 1e-3 * before[static_cast<size_t>(k)])
            << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Rods, SweptDesignTest,
                         ::testing::Values(SweptCase{6, LoadingTapped, 30, 45}, SweptCase{7, LoadingTapped, 50, 45},
                                           SweptCase{7, LoadingCapLoaded, 50, 45},
                                           SweptCase{7, LoadingTransformer, 50, 45},
                                           SweptCase{8, LoadingTapped, 50, 60}, SweptCase{8, LoadingCapLoaded, 50, 60}, SweptCase{8, LoadingTransformer, 50, 60}, SweptCase{8, LoadingTransformer, 50, 90}, SweptCase{8, LoadingTransformer, 20, 60},
                                           
                                           SweptCase{8, LoadingOpenStub, 150, 60}),
                         [](const auto& info) {
                             const SweptCase& c = info.param;
                             const char* loading = c.loading == LoadingTapped        ? "Tapped"
                                                   : c.loading == LoadingCapLoaded   ? "CapLoaded"
                                                   : c.loading == LoadingTransformer ? "Transformer"
                                                                                     : "OpenStub";
                             return "Type" + std::to_string(c.type) + "_" + loading + "_Bw" +
                                    std::to_string(static_cast<int>(c.bwMHz)) + "MHz_" +
                                    std::to_string(static_cast<int>(c.degrees)) + "deg";
                         });

} // namespace
} // namespace corvane
