// Both measures of a built band-stop, the engine's (MeasureResponseMiss) and the tests'
// own (AskedFilter), on notches the tuners kept: one with a transmission spike a few
// kilohertz wide inside its stop band, one over the asked loss three widths beyond its
// stop band, one with a spike on a notch's flank right at its edge, one whose pass band
// climbs to its most where the judged range ends; on a network with a transmission
// peak a few kilohertz wide between ends 200 apart; and the floor a band-stop holds at
// its centre. Each network is
// written out branch by branch, so that what it shows does not move with the tuners,
// and what it is said to show is first read on a fine sweep of its own.

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <initializer_list>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "design/Blocks.h"
#include "support/AskedFilter.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/SweptBand.h"
#include "synthesis/AskedResponse.h"
#include "synthesis/ResponseTuner.h"
#include "synthesis/TemNetworkParts.h"

namespace corvane {
namespace {

using testing::AskedFilter;

// One branch as the ceramic notch writes it: kind, series, values 1 to 4 and 6.
struct Row {
    int kind, series;
    double v1, v2, v3, v4, v6;
};

// Branches 1..n between a `nearOhms` end (branch 1) and `farOhms`, every element lossless.
void StartLadder(double farOhms, double refHz, double nearOhms = 50.0)
{
    CIRCUIT* c = CircuitBlock;
    WriteTwoPortHeader(*c);
    c->BranchCount = 0;
    c->HighestNode = 1;
    c->RefFrequency = refHz;
    c->Termination[1] = Complex(farOhms, 0.0);
    c->Termination[2] = Complex(nearOhms, 0.0);
    testing::SetLosslessElements();
}

// The notch's ceramic resonators (kind 22) are referred to 1 GHz, its lines to the
// stop band's geometric centre fg; the branch-n end is farOhms.
void Load(double fg, std::initializer_list<Row> rows, double farOhms = 100.0, double nearOhms = 50.0)
{
    StartLadder(farOhms, fg, nearOhms);
    CIRCUIT* c = CircuitBlock;
    for (const Row& r : rows) {
        AppendBranch(c, r.kind, r.series, r.v1, r.v2, r.v3, r.kind == BranchKind::NotchStub ? 1e9 : fg);
        c->Branch[c->BranchCount].Value4 = r.v4;
        c->Branch[c->BranchCount].Value6 = r.v6;
    }
}

// Ceramic notch N 5, 995-1005 MHz, ripple and cut-off 0.1 dB, ends 2 (Er 38, 4 mm).
void LoadSpikedNotch()
{
    Load(999987499.92187405, {
        {22, 0, 1.0582527771284874e-12, 7.16908510909529e-12, 11.155967131162539, 60, 0},
        {6, 1, 50, 90, 0, 0, 4.3},
        {22, 0, 4.9277842533358577e-13, 7.7243462725767285e-12, 11.155967131162539, 60, 0},
        {6, 1, 100, 90, 0, 0, 4.3},
        {22, 0, 3.1944116577634292e-13, 7.9910868238091986e-12, 11.155967131162539, 60, 0},
        {6, 1, 100, 90, 0, 0, 4.3},
        {22, 0, 2.7613309301817086e-13, 7.8918588652779484e-12, 11.155967131162539, 60, 0},
        {6, 1, 100, 90, 0, 0, 4.3},
        {22, 0, 2.3306250572395186e-13, 7.8969891480935767e-12, 11.155967131162539, 60, 0},
    });
}

// Hybrid notch N 6, 950-1050 MHz, ripple 0.1 dB, cut-off 3 dB, ends 2 (20 nH), as one
// of the tuner's steps built it: its last resonator, weakly tapped, notches 3 kHz
// inside the upper edge.
void LoadFlankSpikeNotch()
{
    Load(998749217.771909, {
        {21, 0, 8.794704681066463e-13, 4.463556775110202e-13, 2e-08, 0, 0},
        {6, 1, 50, 90, 0, 0, 2.1},
        {21, 0, 6.9668307457067223e-13, 5.3343560155103098e-13, 2e-08, 0, 0},
        {6, 1, 100, 90, 0, 0, 2.1},
        {21, 0, 6.1915613127141294e-13, 6.3564345823647352e-13, 2e-08, 0, 0},
        {6, 1, 100, 90, 0, 0, 2.1},
        {21, 0, 5.9671768125789202e-13, 6.6396551489304066e-13, 2e-08, 0, 0},
        {6, 1, 100, 90, 0, 0, 2.1},
        {21, 0, 4.1885135967039476e-13, 7.8694478861326819e-13, 2e-08, 0, 0},
        {6, 1, 100, 90, 0, 0, 2.1},
        {21, 0, 6.0157214074555382e-15, 1.1427565486984966e-12, 2e-08, 0, 0},
    });
}

// Loaded-line notch N 2, 985-1015 MHz, ripple 0.1 dB, cut-off 3 dB, equal ends asked
// (the tuner wrote the load of the even prototype, 67.77 ohm), 60 ohm and 40 degrees.
void LoadLoadedLineNotch()
{
    Load(999887493.67116296,
         {
             {22, 0, 7.7178759205090287e-13, 2.3756457559146397e-12, 60, 40, 1},
             {6, 1, 50, 90, 0, 0, 2.1},
             {22, 0, 6.630523780132822e-13, 2.4843809699522605e-12, 60, 40, 1},
         },
         67.7681);
}

// Ceramic notch N 5, 985-1015 MHz, ripple 0.1 dB, cut-off 3 dB, ends 0.5 (Er 38, 4 mm).
void LoadWideSkirtNotch()
{
    Load(999887493.67116296, {
        {22, 0, 8.4465516359183044e-13, 7.7238374333892121e-12, 11.155967131162539, 60, 0},
        {6, 1, 50, 90, 0, 0, 4.3},
        {22, 0, 1.0496988476315327e-12, 6.9870562349337777e-12, 11.155967131162539, 60, 0},
        {6, 1, 50, 90, 0, 0, 4.3},
        {22, 0, 1.918161495730101e-12, 6.5146221684460271e-12, 11.155967131162539, 60, 0},
        {6, 1, 50, 90, 0, 0, 4.3},
        {22, 0, 8.8596749874361047e-13, 7.0387013838327799e-12, 11.155967131162539, 60, 0},
        {6, 1, 100, 90, 0, 0, 4.3},
        {22, 0, 4.9434006265967729e-13, 7.8232010920609029e-12, 11.155967131162539, 60, 0},
    });
}

AskedResponse AskedStop(double f0, double width, int order, double rippleDb, double cutoffDb, double ratio)
{
    AskedResponse a;
    a.order = order;
    a.rippleDb = rippleDb;
    a.cutoffDb = cutoffDb;
    a.flatLossDb = testing::AskedFlatLossDb({true, f0, width, order, rippleDb, cutoffDb, ratio});
    a.lowerEdge = f0 - width / 2;
    a.upperEdge = f0 + width / 2;
    a.bandStop = true;
    a.centreFloorDb = a.CutoffLevelDb() + CentreDepthOverCutoffDb;
    return a;
}

// The least loss of a plain sweep from a to b in steps of `step`.
double LeastSweptLossDb(double a, double b, double step)
{
    double least = testing::SweptLossDb(a);
    for (double f = a; f <= b; f += step) {
        least = std::min(least, testing::SweptLossDb(f));
    }
    return least;
}

class StopBandMeasure : public testing::DesignStateTest {};

// The spike: 0.065 dB at 1002.2817 MHz, 2.3 MHz (23 % of the width) inside the upper
// edge, under the cut-off level of ends 2 (0.612 dB) over 9 kHz: between two points of
// the engine's walk (25 kHz apart) wherever its grid falls. Asked with the centre moved
// by fractions of a step, each measure sees the stop band end at the spike: the upper
// edge 27.2 % of the width inside, and as much more as the centre moved.
TEST_F(StopBandMeasure, SeesATransmissionSpikeNarrowerThanTheSweepStep)
{
    LoadSpikedNotch();
    ASSERT_LT(LeastSweptLossDb(1002.2810e6, 1002.2825e6, 50.0), 0.066);
    ASSERT_GT(testing::SweptLossDb(1002.273e6), 0.612);
    ASSERT_GT(testing::SweptLossDb(1002.290e6), 0.612);
    ASSERT_GT(LeastSweptLossDb(996.75e6, 1002.2e6, 5e3), 10.0); // else a stop band
    // Where the spike's lower flank crosses the level, bisected on the plain sweep.
    double above = 1002.273e6, below = 1002.2817e6;
    for (int k = 0; k < 60; ++k) {
        const double mid = (above + below) / 2;
        (testing::SweptLossDb(mid) < 0.612 ? below : above) = mid;
    }
    for (const double shift : {0.0, 300.0, 400.0, 500.0, 5e3, 12.5e3, 20e3}) {
        SCOPED_TRACE(::testing::Message() << "centre moved by " << shift << " Hz");
        const AskedResponse asked = AskedStop(1000e6 + shift, 10e6, 5, 0.1, 0.1, 2.0);
        const ResponseMiss miss = MeasureResponseMiss(asked);
        ASSERT_TRUE(miss.Measured());
        const double inside = (1005e6 + shift - above) / 10e6;
        EXPECT_NEAR(miss.edge, inside, 1e-5); // 0.272-0.274
        EXPECT_NE(MissDescription(miss).find("an edge 27."), std::string::npos) << MissDescription(miss);

        const AskedFilter a{true, 1000e6 + shift, 10e6, 5, 0.1, 0.1, 2.0};
        const testing::Reached r = testing::MeasureReached(a);
        ASSERT_TRUE(r.analysed);
        EXPECT_NEAR(r.upperEdge, -inside, 2.5e-4); // its step: a 4000th of the width
        EXPECT_NE(testing::OutsideLimits(a, r).find("edges"), std::string::npos);
    }
}

// A resonator of reactance slope `ohms` (omega L) resonating at fz, in series to ground.
struct Trap {
    double fz, ohms;
    double ReactanceAt(double f) const { return ohms * (f / fz - fz / f); }
};

// One shunt series-LC resonator at Fg (the asked order-1 band-stop of 3 dB edges
// F0 +- W/2 between 50-ohm ends: its reactance 25 ohm / sqrt(10^0.3 - 1) at the edges),
// and beside it, at the same node, a weakly coupled one at Fz, 23 % of the width inside
// the upper edge: between their notches the two arms' reactances cancel at Fp, where
// the shunt arm opens and the whole power passes, in a spike far narrower than the
// tests' step of a 4000th of the width.
constexpr double F0 = 1000e6, W = 10e6;
const double Fg = std::sqrt((F0 - W / 2) * (F0 + W / 2));
const Trap Main{Fg, 25.0 / std::sqrt(std::pow(10.0, 0.3) - 1.0) * Fg / W};
const Trap Weak{1002.3e6, 5e6};

void LoadTrappedNotch()
{
    StartLadder(50.0, F0);
    for (const Trap& t : {Main, Weak}) {
        const double w = 2 * std::numbers::pi * t.fz;
        AppendBranch(CircuitBlock, BranchKind::SLC, 0, 1.0 / (w * t.ohms), t.ohms / w, 0.0, 0.0);
    }
}

// Where the two arms' reactances cancel below Fz, bisected on their closed forms.
double SpikeHz()
{
    double lo = F0 + W / 10, hi = Weak.fz;
    for (int k = 0; k < 100; ++k) {
        const double mid = (lo + hi) / 2;
        (Main.ReactanceAt(mid) + Weak.ReactanceAt(mid) < 0.0 ? lo : hi) = mid;
    }
    return lo;
}

TEST_F(StopBandMeasure, SeesASpikeOfAnyWidthWhereverTheGridFalls)
{
    LoadTrappedNotch();
    const double fp = SpikeHz();
    ASSERT_LT(testing::SweptLossDb(fp), 1e-6);
    ASSERT_GT(testing::SweptLossDb(fp - 1e3), 3.0);
    ASSERT_GT(testing::SweptLossDb(fp + 1e3), 3.0);
    const double askedUpper = F0 + W / 2;
    for (const double shift : {0.0, 400.0, 800.0, 1200.0, 1600.0, 2000.0, 12.5e3}) {
        SCOPED_TRACE(::testing::Message() << "centre moved by " << shift << " Hz");
        AskedResponse asked = AskedStop(F0 + shift, W, 1, 0.0, 3.0, 1.0);
        const ResponseMiss miss = MeasureResponseMiss(asked);
        ASSERT_TRUE(miss.Measured());
        EXPECT_NEAR(miss.edge, (askedUpper + shift - fp) / W, 1e-4);
        EXPECT_GT(Misfit(miss), 10.0);

        const AskedFilter a{true, F0 + shift, W, 1, 0.0, 3.0, 1.0};
        const testing::Reached r = testing::MeasureReached(a);
        EXPECT_NEAR(r.upperEdge, (fp - askedUpper - shift) / W, 3e-4); // its step: a 4000th
        EXPECT_NE(testing::OutsideLimits(a, r).find("edges"), std::string::npos);
    }
}

// Beside the stop band the asked response allows the flat loss of ends 0.5 (0.512 dB)
// and the ripple: 0.612 dB. This notch climbs to 0.742 dB three widths below the lower
// edge (0.706 dB at two and a half): each measure reads the pass band out to three
// widths beyond the edge and finds it 0.13 dB over the ripple.
TEST_F(StopBandMeasure, JudgesThePassBandOutToThreeWidthsBeyondTheStopBand)
{
    LoadWideSkirtNotch();
    const double flat = 0.512, lowerEdge = 985e6, width = 30e6;
    ASSERT_NEAR(testing::SweptLossDb(lowerEdge - 3 * width), 0.742, 0.001);
    ASSERT_NEAR(testing::SweptLossDb(lowerEdge - 2.5 * width), 0.706, 0.001);

    const AskedResponse asked = AskedStop(1000e6, width, 5, 0.1, 3.0, 0.5);
    ASSERT_NEAR(asked.RippleLevelDb(), flat + 0.1, 0.001);
    const ResponseMiss miss = MeasureResponseMiss(asked);
    ASSERT_TRUE(miss.Measured());
    EXPECT_NEAR(miss.rippleDb, 0.742 - asked.RippleLevelDb(), 0.003);
    EXPECT_LT(miss.edge, 0.02);
    EXPECT_NE(MissDescription(miss).find("the pass band 0.13 dB over the ripple"), std::string::npos)
        << MissDescription(miss);

    const AskedFilter a{true, 1000e6, width, 5, 0.1, 3.0, 0.5};
    const testing::Reached r = testing::MeasureReached(a);
    ASSERT_TRUE(r.analysed);
    EXPECT_NEAR(r.rippleDb, 0.742 - flat, 0.003);
    EXPECT_NE(testing::OutsideLimits(a, r).find("ripple"), std::string::npos) << testing::OutsideLimits(a, r);
}

// The asked band-stop is infinitely deep at its centre: a built one holds the cut-off
// level and 20 dB there (a caller may ask less, what a construction's formulas reach).
// The wide-skirt notch shows 30.04 dB at its geometric centre: within the 23.5 dB its
// asked response sets, 9.96 dB short of a floor of 40 dB, which both measures name.
TEST_F(StopBandMeasure, HoldsABandStopToAFloorAtItsCentre)
{
    SPECDAT s{};
    s.Order = 5;
    s.TransferType = TransferChebyshev;
    s.RippleDb = 0.1;
    s.BandwidthLevelDb = 3.0;
    s.TerminationRatio = 0.5;
    s.CenterFrequency = 1000e6;
    s.Bandwidth = 30e6;
    const AskedResponse pass = AskedResponseOf(s, false);
    EXPECT_EQ(pass.centreFloorDb, 0.0);
    AskedResponse asked = AskedResponseOf(s, true);
    EXPECT_NEAR(asked.centreFloorDb, asked.flatLossDb + 3.0 + 20.0, 1e-12);
    EXPECT_NEAR(asked.centreFloorDb, 23.512, 0.001);

    LoadWideSkirtNotch();
    const double centre = std::sqrt(985e6 * 1015e6);
    ASSERT_NEAR(testing::SweptLossDb(centre), 30.041, 0.001);
    EXPECT_EQ(MeasureResponseMiss(asked).centreDb, 0.0);
    asked.centreFloorDb = 40.0;
    const ResponseMiss shallow = MeasureResponseMiss(asked);
    ASSERT_TRUE(shallow.Measured());
    EXPECT_NEAR(shallow.centreDb, 40.0 - 30.041, 0.001);
    EXPECT_NEAR(Misfit(shallow), CentreMissFloor + shallow.centreDb, 1e-6);
    EXPECT_EQ(MissDescription(shallow).rfind("the centre 10.0 dB short of 40.0 dB, ", 0), 0u) << MissDescription(shallow);

    const AskedFilter a{true, 1000e6, 30e6, 5, 0.1, 3.0, 0.5};
    EXPECT_NEAR(testing::AskedCentreFloorDb(a), 23.512, 0.001);
    const testing::Reached met = testing::MeasureReached(a);
    EXPECT_EQ(met.centreShortDb, 0.0);
    const testing::Reached r = testing::MeasureReached(a, {}, 40.0);
    ASSERT_TRUE(r.analysed);
    EXPECT_NEAR(r.centreShortDb, 40.0 - 30.041, 0.001);
    EXPECT_NE(testing::OutsideLimits(a, r).find("centre 9.9"), std::string::npos) << testing::OutsideLimits(a, r);
}

// The most loss of a plain sweep from a to b in steps of `step`.
double MostSweptLossDb(double a, double b, double step)
{
    double most = testing::SweptLossDb(b);
    for (double f = a; f <= b; f += step) {
        most = std::max(most, testing::SweptLossDb(f));
    }
    return most;
}

// Where the loss falls below level between above (over it) and below, bisected.
double BisectedCrossing(double above, double below, double level)
{
    for (int k = 0; k < 80; ++k) {
        const double mid = (above + below) / 2;
        (testing::SweptLossDb(mid) < level ? below : above) = mid;
    }
    return (above + below) / 2;
}

// The hybrid N 6's last resonator notches 3 kHz inside the upper edge. Beyond it the
// loss falls for some 15 kHz under the cut-off level of ends 2 (3.41 dB), then climbs
// back over it (4.9 dB at 1050.13 MHz) for 1.2 MHz: the stop band ends at that spike.
// The engine's walk once stepped over it, its points falling on both sides, and read
// the upper edge 1.2 % of the width off; each measure now finds the spike wherever its
// grid falls.
TEST_F(StopBandMeasure, SeesASpikeOnANotchsFlankAtTheEdge)
{
    LoadFlankSpikeNotch();
    const double width = 100e6;
    const double level = testing::AskedFlatLossDb({true, 1000e6, width, 6, 0.1, 3.0, 2.0}) + 3.0;
    ASSERT_NEAR(level, 3.4115, 1e-4);
    ASSERT_GT(testing::SweptLossDb(1049.99e6), level + 5.0);
    ASSERT_LT(testing::SweptLossDb(1050.01e6), level - 0.3);
    for (double f = 1050.03e6; f < 1051.1e6; f += 10e3) {
        ASSERT_GT(testing::SweptLossDb(f), level) << f;
    }
    const double fg = std::sqrt(950e6 * 1050e6);
    ASSERT_GT(LeastSweptLossDb(fg, 1049.99e6, 5e3), level); // no earlier end
    const double upper = BisectedCrossing(1049.99e6, 1050.01e6, level);
    ASSERT_GT(LeastSweptLossDb(950.1e6, fg, 5e3), level);
    ASSERT_LT(testing::SweptLossDb(949.9e6), level);
    const double lower = BisectedCrossing(950.1e6, 949.9e6, level);
    for (const double shift : {0.0, 50e3, 100e3, 170e3}) {
        SCOPED_TRACE(::testing::Message() << "centre moved by " << shift << " Hz");
        const double askedLower = 950e6 + shift, askedUpper = 1050e6 + shift;
        const ResponseMiss miss = MeasureResponseMiss(AskedStop(1000e6 + shift, width, 6, 0.1, 3.0, 2.0));
        ASSERT_TRUE(miss.Measured());
        EXPECT_NEAR(miss.edge, std::max(std::fabs(lower - askedLower), std::fabs(upper - askedUpper)) / width, 1e-7);

        const testing::Reached r = testing::MeasureReached({true, 1000e6 + shift, width, 6, 0.1, 3.0, 2.0});
        ASSERT_TRUE(r.analysed);
        EXPECT_NEAR(r.upperEdge, (upper - askedUpper) / width, 2.5e-4);
        EXPECT_NEAR(r.lowerEdge, (lower - askedLower) / width, 2.5e-4); // its step: a 4000th of the width
    }
}

// The loaded line N 2 climbs towards its stop band all the way from three widths out:
// the most of its pass band lies where the judged range ends, 2 % of the width (the edge
// limit) outside the lower ripple edge, 0.2017 dB, 0.0017 dB over the ripple and its
// limit. The engine read the first of its samples past that end, 0.199 dB; each measure
// now reads the end itself.
TEST_F(StopBandMeasure, ReadsThePassBandWhereItsJudgedRangeEnds)
{
    LoadLoadedLineNotch();
    const double f1 = 985e6, f2 = 1015e6, width = f2 - f1, fg = std::sqrt(f1 * f2);
    // The asked Chebyshev's ripple edge (0.1 dB, 3 dB at the asked edges) as a low-pass
    // omega, and below the stop band, where f/fg - fg/f = -(width/fg)/omega.
    const double omega = 1.0 / std::cosh(std::acosh(std::sqrt((std::pow(10.0, 0.3) - 1) / (std::pow(10.0, 0.01) - 1))) / 2);
    const double half = width / fg / omega / 2;
    const double rippleEdge = fg * (std::sqrt(half * half + 1) - half);
    const double rangeEnd = rippleEdge - 0.02 * width;
    const double most = testing::SweptLossDb(rangeEnd);
    ASSERT_NEAR(most, 0.2017, 2e-4);
    ASSERT_LE(MostSweptLossDb(f1 - 3 * width, rangeEnd, 5e3), most);
    ASSERT_LT(MostSweptLossDb(f2 + 2.0 * width / 3, f2 + 3 * width, 5e3), most); // the upper side's range lies within

    const ResponseMiss miss = MeasureResponseMiss(AskedStop(1000e6, width, 2, 0.1, 3.0, 1.0));
    ASSERT_TRUE(miss.Measured());
    EXPECT_NEAR(miss.rippleDb, most - 0.1, 1e-6);
    EXPECT_NE(MissDescription(miss).find("the pass band 0.10 dB over the ripple"), std::string::npos)
        << MissDescription(miss);

    const AskedFilter a{true, 1000e6, width, 2, 0.1, 3.0, 1.0};
    const testing::Reached r = testing::MeasureReached(a);
    ASSERT_TRUE(r.analysed);
    EXPECT_NEAR(r.rippleDb, most, 1e-6);
    EXPECT_NE(testing::OutsideLimits(a, r).find("ripple"), std::string::npos) << testing::OutsideLimits(a, r);
}

// A first-order notch (edges at 3 dB over the flat loss, 995-1005 MHz) between ends
// 200 apart, 10 kohm and 50 ohm, whose pass band two resonator pairs partly match:
// away from them it is transparent, at the mismatch loss 10 log10((1 + r)^2 / 4r) =
// 17.03 dB; a wide pair (resonating near 1048.5 MHz) dips it to 1.95 dB, a narrow one
// passes all at 1040 MHz in a peak 400 Hz wide at 3 dB, its resonators 2 and 3 kHz
// below. The whole network is worked out here in closed form (chain matrices); the
// true least loss of the pass band is 0 dB, 17.03 dB off the flat loss. The measures
// read 1.95 dB or less than 17 dB off the flat loss where the sweep's points missed
// the peak.
struct Reactor {
    double fr, ohms; // resonance, and the slope omega L there
    bool series;     // a parallel LC in the through path, or a series LC to ground
    std::complex<double> ImpedanceAt(double f) const
    {
        const double detune = f / fr - fr / f;
        return {0.0, series ? -ohms / detune : ohms * detune};
    }
};

constexpr double FarOhms = 10e3, NearOhms = 50.0;

std::vector<Reactor> MatchedPeakNetwork()
{
    using C = std::complex<double>;
    const double fg = std::sqrt(995e6 * 1005e6);
    const Reactor notch{fg, FarOhms * NearOhms / (FarOhms + NearOhms) * fg / 10e6, false};
    // The wide pair alone would match the far end to 200 ohm at 1050 MHz.
    const double fw = 1050e6, rw = 200.0, fwr = fw - 1.5e6;
    const double xwp = FarOhms * std::sqrt(rw / (FarOhms - rw));
    const double xws = -FarOhms * FarOhms * xwp / (FarOhms * FarOhms + xwp * xwp);
    const Reactor wideSeries{fwr, xws * (fwr / fw - fw / fwr), true};
    const Reactor wideShunt{fwr + 1234.5, xwp / (fw / (fwr + 1234.5) - (fwr + 1234.5) / fw), false};
    // The narrow pair: what the near end must see through it at 1040 MHz, and the L
    // section that turns the far end into that.
    const double fm = 1040e6;
    const C seen = 1.0 / (1.0 / NearOhms - 1.0 / notch.ImpedanceAt(fm));
    const C left = 1.0 / (1.0 / (seen - wideSeries.ImpedanceAt(fm)) - 1.0 / wideShunt.ImpedanceAt(fm));
    const double xp = FarOhms * std::sqrt(left.real() / (FarOhms - left.real()));
    const double xs = left.imag() - FarOhms * FarOhms * xp / (FarOhms * FarOhms + xp * xp);
    const double fs = fm - 3e3, ft = fm - 2e3;
    return {notch, wideSeries, wideShunt, {fs, xs * (fs / fm - fm / fs), true}, {ft, xp / (fm / ft - ft / fm), false}};
}

// The loss of the chain from the 50-ohm end to the 10-kohm end.
double ClosedFormLossDb(const std::vector<Reactor>& network, double f)
{
    using C = std::complex<double>;
    C a = 1.0, b = 0.0, c = 0.0, d = 1.0;
    for (const Reactor& x : network) {
        const C z = x.ImpedanceAt(f);
        if (x.series) {
            b += a * z;
            d += c * z;
        } else {
            a += b / z;
            c += d / z;
        }
    }
    const C s21 = 2.0 * std::sqrt(FarOhms * NearOhms) / (a * FarOhms + b + c * FarOhms * NearOhms + d * NearOhms);
    return -20.0 * std::log10(std::abs(s21));
}

TEST_F(StopBandMeasure, ReadsANarrowPeakBetweenEndsFarApart)
{
    const std::vector<Reactor> network = MatchedPeakNetwork();
    StartLadder(FarOhms, 1e9);
    for (const Reactor& x : network) {
        const double w = 2 * std::numbers::pi * x.fr;
        AppendBranch(CircuitBlock, x.series ? BranchKind::PLC : BranchKind::SLC, x.series ? 1 : 0, 1.0 / (w * x.ohms),
                     x.ohms / w, 0.0, 0.0);
    }
    const double mismatch = 10.0 * std::log10(201.0 * 201.0 / 800.0);
    ASSERT_NEAR(mismatch, 17.033, 1e-3);
    ASSERT_NEAR(testing::AskedFlatLossDb({true, 1000e6, 10e6, 1, 0.0, 3.0, 200.0}), mismatch, 1e-12);
    ASSERT_LT(ClosedFormLossDb(network, 1040e6), 1e-9);
    ASSERT_GT(ClosedFormLossDb(network, 1040e6 + 400.0), 3.0);
    ASSERT_NEAR(ClosedFormLossDb(network, 1050e6), 1.97, 0.02); // the wide pair's dip
    // The solver agrees, but for its own rounding of the resonances (a tenth of a hertz,
    // which on the peak's flank is a thousandth of a dB): it passes all within 50 Hz.
    for (const double f : {950e6, 1002e6, 1040e6 - 10e3, 1040e6 + 5e3, 1049e6, 1060e6}) {
        ASSERT_NEAR(testing::SweptLossDb(f), ClosedFormLossDb(network, f), 2e-4) << f;
    }
    ASSERT_LT(LeastSweptLossDb(1040e6 - 50.0, 1040e6 + 50.0, 0.25), 1e-5);
    for (const double shift : {0.0, 3e3, 7e3, 11e3, 19e3}) {
        SCOPED_TRACE(::testing::Message() << "centre moved by " << shift << " Hz");
        const ResponseMiss miss = MeasureResponseMiss(AskedStop(1000e6 + shift, 10e6, 1, 0.0, 3.0, 200.0));
        ASSERT_TRUE(std::isfinite(miss.edge));
        EXPECT_NEAR(miss.flatDb, mismatch, 1e-4);

        const testing::Reached r = testing::MeasureReached({true, 1000e6 + shift, 10e6, 1, 0.0, 3.0, 200.0});
        ASSERT_TRUE(r.analysed);
        EXPECT_NEAR(r.flatOffDb, -mismatch, 1e-4);
    }
}

// Hybrid notch N 11, 432.3-6079.2 MHz (ripple and cut-off 13.03 dB, ends 1000), as its
// tuner kept it: resonators on quarter-wave lines between 17.45 ohm and 17.45 kohm. Near
// twice the centre, where the lines are half waves, the loss of some 130 dB falls to
// 26 dB in a transmission spike a few hertz wide, under the cut-off level (37.01 dB
// over the ends' flat loss): the stop band ends there, 50.2 % of the width inside the
// asked upper edge. The engine's walk stepped over it and read 21.5 %.
void LoadHalfWaveSpikeNotch()
{
    Load(1621140298.6625886,
         {
             {5, 0, 1.3757200803810593e-07, 7.0059814542804639e-14, 0, 0, 0},
             {6, 1, 17.447679999999998, 90, 0, 0, 0},
             {21, 0, 8.333249167693748e-14, 5.6995230140514628e-15, 1.0825622e-07, 0, 0},
             {6, 1, 17.447679999999998, 90, 0, 0, 0},
             {5, 0, 1.7189892652062901e-07, 5.6069398247663142e-14, 0, 0, 0},
             {6, 1, 17.447679999999998, 90, 0, 0, 0},
             {21, 0, 8.335524508197719e-14, 5.6767696090117531e-15, 1.0825622e-07, 0, 0},
             {6, 1, 17447.679999999997, 90, 0, 0, 0},
             {5, 0, 1.7384117621065682e-13, 5.544295994495282e-08, 0, 0, 0},
             {6, 1, 17447.679999999997, 90, 0, 0, 0},
             {21, 0, 8.3357684898184302e-14, 5.6743297928046412e-15, 1.0825622e-07, 0, 0},
             {6, 1, 17447.679999999997, 90, 0, 0, 0},
             {5, 0, 1.7379827669624218e-13, 5.5456645213325791e-08, 0, 0, 0},
             {6, 1, 17447.679999999997, 90, 0, 0, 0},
             {21, 0, 8.3354851567058964e-14, 5.6771631239299792e-15, 1.0825622e-07, 0, 0},
             {6, 1, 17447.679999999997, 90, 0, 0, 0},
             {5, 0, 1.7166860033713405e-13, 5.6144626044032893e-08, 0, 0, 0},
             {6, 1, 17447.679999999997, 90, 0, 0, 0},
             {21, 0, 8.3330276130037483e-14, 5.7017385609514606e-15, 1.0825622e-07, 0, 0},
             {6, 1, 17447.679999999997, 90, 0, 0, 0},
             {5, 0, 1.3528004549283974e-13, 7.1246792786901274e-08, 0, 0, 0},
         },
         17447.68, 17.44768);
}

TEST_F(StopBandMeasure, SeesASpikeWhereTheLinesAreHalfWaves)
{
    LoadHalfWaveSpikeNotch();
    constexpr double F0 = 3255.75447e6, Width = 5646.88987e6;
    const AskedFilter a{true, F0, Width, 11, 13.0263293, 13.0263293, 1000.0};
    const double level = testing::AskedFlatLossDb(a) + 13.0263293;
    ASSERT_NEAR(level, 37.01, 0.01);
    // Read on a plain sweep: 20 dB over the level 25 kHz either side, under it within 2 Hz.
    const double spike = 3242.2236e6;
    ASSERT_GT(testing::SweptLossDb(spike - 25e3), level + 20.0);
    ASSERT_GT(testing::SweptLossDb(spike + 25e3), level + 20.0);
    ASSERT_LT(LeastSweptLossDb(spike - 2.0, spike + 8.0, 0.25), level - 10.0);
    double below = spike;
    for (double f = spike - 2.0; f <= spike + 8.0; f += 0.25) {
        below = testing::SweptLossDb(f) < testing::SweptLossDb(below) ? f : below;
    }
    const double upper = BisectedCrossing(spike - 25e3, below, level);
    const double inside = (F0 + Width / 2 - upper) / Width;
    ASSERT_NEAR(inside, 0.5024, 1e-4);
    // The engine's walk steps 14 MHz: asked with the centre moved by fractions of a
    // step, its grid falls anywhere about the spike.
    for (const double shift : {0.0, 3.5e6, 7e6, 10.5e6}) {
        SCOPED_TRACE(::testing::Message() << "centre moved by " << shift << " Hz");
        const ResponseMiss miss = MeasureResponseMiss(AskedStop(F0 + shift, Width, 11, 13.0263293, 13.0263293, 1000.0));
        ASSERT_TRUE(miss.Measured());
        EXPECT_NEAR(miss.edge, inside + shift / Width, 1e-6);
        EXPECT_NE(MissDescription(miss).find("an edge 50."), std::string::npos) << MissDescription(miss);
    }
    const testing::Reached r = testing::MeasureReached(a);
    ASSERT_TRUE(r.analysed);
    EXPECT_NEAR(r.upperEdge, -inside, 2.5e-4); // its step: a 4000th of the width
}

// A series capacitor of 100 ohm at 1 GHz between 50-ohm ends: over 3 dB below 1.0024
// GHz, and ever more towards 0 Hz. Asked a band-stop of 10-1000 MHz, its stop band
// reaches down to direct current: the lower edge is read no lower than 0 Hz, 1.01 % of
// the width off. The engine's walk stepped on past 0 Hz, where no frequency is.
TEST_F(StopBandMeasure, EndsTheWalkDownAtZeroHertz)
{
    StartLadder(50.0, 1e9);
    AppendBranch(CircuitBlock, BranchKind::C, 1, 1.0 / (2 * std::numbers::pi * 1e9 * 100.0), 0.0, 0.0, 0.0);
    const double upper = 1e9 / std::sqrt(std::pow(10.0, 0.3) - 1.0);
    ASSERT_NEAR(testing::SweptLossDb(upper), 3.0, 1e-9);
    ASSERT_GT(LeastSweptLossDb(1.0, 0.999 * upper, 1e6), 3.0);
    AskedResponse asked = AskedStop(505e6, 990e6, 1, 0.0, 3.0, 1.0);
    asked.centreFloorDb = 0.0;
    const ResponseMiss miss = MeasureResponseMiss(asked);
    ASSERT_TRUE(miss.Measured());
    EXPECT_NEAR(miss.edge, 10e6 / 990e6, 1e-4);
}

// The tuner's edge walk on the same capacitor: from 505 MHz down three widths of 990 MHz
// the loss stays over 3 dB all the way to direct current, so no lower edge is found. It
// went on below 0 Hz, where the solver gives the mirror of the positive side, and read
// an edge at -1.0024 GHz.
TEST_F(StopBandMeasure, TheTunersEdgeWalkEndsAtZeroHertz)
{
    StartLadder(50.0, 1e9);
    AppendBranch(CircuitBlock, BranchKind::C, 1, 1.0 / (2 * std::numbers::pi * 1e9 * 100.0), 0.0, 0.0, 0.0);
    EXPECT_EQ(StopBandEdgeHz(505e6, -1.0, 3 * 990e6, 3.0, 400), 0.0);
    const double upper = 1e9 / std::sqrt(std::pow(10.0, 0.3) - 1.0);
    EXPECT_NEAR(StopBandEdgeHz(505e6, 1.0, 3 * 990e6, 3.0, 400), upper, 1e-9 * upper);
}

// The untapped hybrid N 21 at the band's 199 % (0.84-333.9 MHz, ripple and cut-off
// 0.042 dB, equal ends of 14.35 ohm): 21 series LCs of about 0.4 ohm, every one
// resonating on the centre, on quarter-wave lines. Near the centre the loss is past
// what the solver can hold: it gives no number there, nor a hair beside. That is a
// stop band as deep as can be, not a sweep that cannot be measured.
TEST_F(StopBandMeasure, ReadsAStopBandTooDeepForTheSolverAsInfinitelyDeep)
{
    constexpr double F0 = 167.382356e6, Width = 333.091175e6, Ohms = 14.3469526;
    const double fg = std::sqrt((F0 - Width / 2) * (F0 + Width / 2));
    StartLadder(Ohms, fg, Ohms);
    for (int k = 0; k < 21; ++k) {
        if (k > 0) {
            AppendBranch(CircuitBlock, BranchKind::TLine, 1, Ohms, 90.0, 0.0, fg);
        }
        const Trap t{fg, 0.4};
        const double w = 2 * std::numbers::pi * t.fz;
        AppendBranch(CircuitBlock, BranchKind::SLC, 0, 1.0 / (w * t.ohms), t.ohms / w, 0.0, 0.0);
    }
    ASSERT_TRUE(std::isnan(testing::SweptLossDb(fg)));
    ASSERT_TRUE(std::isnan(testing::SweptLossDb(fg * (1 + 1e-9))));
    ASSERT_GT(testing::SweptLossDb(fg * (1 + 1e-3)), 1000.0);
    const AskedFilter a{true, F0, Width, 21, 0.0424968472, 0.0424968472, 1.0};
    const double level = testing::AskedFlatLossDb(a) + 0.0424968472;
    const ResponseMiss miss = MeasureResponseMiss(AskedStop(F0, Width, 21, 0.0424968472, 0.0424968472, 1.0));
    ASSERT_TRUE(miss.Measured());
    EXPECT_EQ(miss.centreDb, 0.0);
    // The stop band ends some 90 % of the width inside the asked upper edge, at a
    // transmission spike a few hertz wide: under the level just beyond the edge read,
    // over it on a plain sweep nearer the centre; the tests' own walk ends it there too
    // (a spike or two further out, where its points fall).
    const double upper = F0 + Width / 2 - miss.edge * Width;
    EXPECT_LT(LeastSweptLossDb(upper, upper + 100.0, 0.5), level);
    EXPECT_GT(LeastSweptLossDb(fg * (1 + 1e-3), upper - 100.0, 10e3), level);
    const testing::Reached r = testing::MeasureReached(a);
    ASSERT_TRUE(r.analysed);
    EXPECT_NEAR(r.upperEdge, -miss.edge, 1e-3);
    EXPECT_GT(miss.edge, 0.9);
}

// Far from its stop band a notch's resonators let everything through, and between
// resistive ends in the ratio r a transparent lossless network shows the mismatch loss
// 10 log10((1 + r)^2 / 4r). The asked response shows it there too (omega 0): at an odd
// order its reflection zeros lie at that loss, at an even order the ripple's top does.
// Both measures ask it, for ends up to a thousand apart either way.
TEST(StopBandFlatLoss, IsTheMismatchOfTheEndsFarFromTheStopBand)
{
    for (const double ratio : {0.001, 0.004, 0.5, 2.0, 250.0, 1000.0}) {
        for (const int order : {1, 2, 5, 6}) {
            for (const double rippleDb : {0.0, 0.01, 0.1}) {
                SCOPED_TRACE(::testing::Message() << "ends " << ratio << ", order " << order << ", ripple " << rippleDb);
                const double mismatch = 10.0 * std::log10((1 + ratio) * (1 + ratio) / (4 * ratio));
                SPECDAT s{};
                s.Order = order;
                s.TransferType = TransferChebyshev;
                s.RippleDb = rippleDb;
                s.BandwidthLevelDb = 3.0;
                s.TerminationRatio = ratio;
                s.CenterFrequency = 1000e6;
                s.Bandwidth = 30e6;
                EXPECT_NEAR(AskedResponseOf(s, true).LossAtOmega(0.0), mismatch, 1e-9);
                const AskedFilter a{true, 1000e6, 30e6, order, rippleDb, 3.0, ratio};
                EXPECT_NEAR(testing::AskedFlatLossDb(a) + testing::AskedPrototypeLossDb(a, 0.0), mismatch, 1e-9);
            }
        }
    }
}

// A band-stop short at its centre has lost what it is for: the least shortfall there
// ranks above the worst that can be measured of edges, ripple and skirt.
TEST(StopBandMisfit, RanksACentreMissAboveEveryOtherMiss)
{
    ResponseMiss worst;
    worst.edge = 3.0; // a crossing three widths off: the farthest the walk goes
    worst.rippleDb = worst.flatDb = worst.splitDb = worst.skirtDb = 400.0;
    ResponseMiss shortAtCentre;
    shortAtCentre.centreDb = 0.01;
    shortAtCentre.centreFloorDb = 23.0;
    EXPECT_GT(Misfit(shortAtCentre), Misfit(worst));
    shortAtCentre.centreDb = 0.02;
    EXPECT_GT(Misfit(shortAtCentre), Misfit(ResponseMiss{.centreDb = 0.01}));
    EXPECT_EQ(MissDescription(shortAtCentre), "the centre 0.02 dB short of 23.0 dB");
}

} // namespace
} // namespace corvane
