// Lumped band-stop filter: resonators at the centre and the low-pass to band-stop
// mapping of the swept response.

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "prototype/Prototype.h"
#include "support/DesignState.h"
#include "support/LadderCascade.h"
#include "synthesis/BandstopLC.h"
#include "synthesis/LadderSynthesis.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

constexpr double Zint = 50.0;
constexpr double F0 = 400e6;
constexpr double Bw = 40e6;

class BandstopLCTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        SpecBlock->InternalImpedance = Zint;
        SpecBlock->FirstElement = 'P';
    }
    void Chebyshev(int n)
    {
        SpecBlock->Order = n;
        SpecBlock->RippleDb = 0.1;
        SpecBlock->BandwidthLevelDb = 0.1;
        SpecBlock->TerminationRatio = 1.0;
        SpecBlock->TransferType = TransferChebyshev;
        ASSERT_EQ(ChebyshevGValues(), 0);
    }
    // The worked elliptic prototype: zero of the series arm at 2.0669.
    void Elliptic()
    {
        SpecBlock->Order = 3;
        const double g[] = {1, 1.31702, 1.29661, 1.31702, 1};
        for (int i = 0; i <= 4; ++i)
            SpecBlock->GValue[i] = g[i];
        SpecBlock->GValueZero[2] = 0.18054;
        SpecBlock->TransferType = TransferElliptic;
    }
};

double Resonance(const BranchRecord& b) { return 1.0 / (2 * std::numbers::pi * std::sqrt(b.Value1 * b.Value2)); }

double S21(const CIRCUIT& c, double f) { return std::abs(testing::CascadeResponse(c, f).S21); }

TEST_F(BandstopLCTest, ChebyshevThirdOrderIsThreeResonatorsAtTheCentre)
{
    Chebyshev(3);
    SynthesizeBandstopLC(CircuitBlock, SpecBlock, Bw, F0);
    ASSERT_EQ(CircuitBlock->BranchCount, 3);
    const int kinds[] = {BranchKind::SLC, BranchKind::PLC, BranchKind::SLC};
    for (int k = 1; k <= 3; ++k) {
        const BranchRecord& b = CircuitBlock->Branch[k];
        EXPECT_EQ(b.Kind, kinds[k - 1]) << k;
        EXPECT_EQ(b.Series, k == 2 ? 1 : 0) << k;
        EXPECT_NEAR(Resonance(b), F0, F0 * 1e-9) << k;
        EXPECT_EQ(b.RefFrequency, F0) << k;
    }
    EXPECT_EQ(CircuitBlock->RefFrequency, F0);
    // Values from the high-pass ladder at the stop-band width (2 pi to ten digits).
    const double wb = 2 * std::numbers::pi * Bw;
    EXPECT_NEAR(CircuitBlock->Branch[1].Value2, Zint / (wb * SpecBlock->GValue[1]), 1e-9 * Zint / wb);
    EXPECT_NEAR(CircuitBlock->Branch[2].Value1, 1 / (wb * Zint * SpecBlock->GValue[2]), 1e-9 / (wb * Zint));
}

// The band-stop response at f is the low-pass prototype's at bw / |f - f0^2 / f|
// (the high-pass variable w - w0^2/w): compare with the low-pass ladder of the same
// prototype at cut-off 1 Hz, itself checked against closed forms elsewhere. Points
// below -80 dB are left out.
TEST_F(BandstopLCTest, ResponseIsTheMappedLowpassResponse)
{
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        if (which == 2)
            Elliptic();
        else
            Chebyshev(which == 0 ? 4 : 5);
        CIRCUIT lowpass = *CircuitBlock;
        SynthesizeLowpassLadder(&lowpass, SpecBlock, 1.0);
        SynthesizeBandstopLC(CircuitBlock, SpecBlock, Bw, F0);
        double worst = 0.0;
        for (double f = 0.5 * F0; f < 1.5 * F0; f += F0 / 997) {
            const double omega = Bw / std::fabs(f - F0 * F0 / f);
            const double expected = S21(lowpass, omega);
            if (expected < 1e-4)
                continue;
            worst = std::max(worst, std::fabs(20 * std::log10(S21(*CircuitBlock, f) / expected)));
        }
        // Exact in theory; the ten-digit 2 pi of the builders shifts the resonances by
        // parts in 1e10, which shows only beside the transmission zeros.
        EXPECT_LT(worst, 1e-4);
    }
}

TEST_F(BandstopLCTest, ZeroSectionBecomesTwoResonatorsAroundTheCentre)
{
    Elliptic();
    SynthesizeBandstopLC(CircuitBlock, SpecBlock, Bw, F0);
    ASSERT_EQ(CircuitBlock->BranchCount, 4);
    const BranchRecord& a = CircuitBlock->Branch[2];
    const BranchRecord& b = CircuitBlock->Branch[3];
    EXPECT_EQ(a.Kind, BranchKind::PLC);
    EXPECT_EQ(b.Kind, BranchKind::PLC);
    EXPECT_EQ(a.Series, 1);
    EXPECT_EQ(b.Series, 1);
    // The split resonances are the two band-stop images of the high-pass zero at
    // bw / 2.0669: f - f0^2/f = +-bw/2.0669, their product f0^2.
    const double zero = Bw / (1 / std::sqrt(1.29661 * 0.18054));
    const double upper = (zero + std::sqrt(zero * zero + 4 * F0 * F0)) / 2;
    EXPECT_NEAR(Resonance(a), upper, upper * 1e-8);
    EXPECT_NEAR(Resonance(b), F0 * F0 / upper, upper * 1e-8);
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(CircuitBlock->Branch[k].RefFrequency, F0) << k;
    EXPECT_EQ(CircuitBlock->Branch[3].Node1, 2);
    EXPECT_EQ(CircuitBlock->Branch[3].Node2, 3);
    EXPECT_EQ(CircuitBlock->HighestNode, 3);
}

TEST_F(BandstopLCTest, ShuntZeroSectionAndATemporaryCircuit)
{
    Elliptic();
    SpecBlock->FirstElement = 'S'; // series, shunt (with the zero), series
    CIRCUIT temporary{};
    const int globalCount = CircuitBlock->BranchCount;
    SynthesizeBandstopLC(&temporary, SpecBlock, Bw, F0);
    EXPECT_EQ(CircuitBlock->BranchCount, globalCount);
    ASSERT_EQ(temporary.BranchCount, 4);
    EXPECT_EQ(temporary.Branch[2].Kind, BranchKind::SLC);
    EXPECT_EQ(temporary.Branch[3].Kind, BranchKind::SLC);
    EXPECT_EQ(temporary.Branch[2].Series, 0);
    const double lower = Resonance(temporary.Branch[2]);
    const double upper = Resonance(temporary.Branch[3]);
    EXPECT_LT(lower, F0);
    EXPECT_NEAR(lower * upper, F0 * F0, F0 * F0 * 1e-8);
    CIRCUIT lowpass{};
    SynthesizeLowpassLadder(&lowpass, SpecBlock, 1.0);
    for (double f : {0.8 * F0, 0.97 * F0, 1.02 * F0, 1.3 * F0}) {
        const double omega = Bw / std::fabs(f - F0 * F0 / f);
        EXPECT_NEAR(20 * std::log10(S21(temporary, f) / S21(lowpass, omega)), 0.0, 1e-6) << f;
    }
}

TEST_F(BandstopLCTest, OrderOutsideTheTablesIsRefused)
{
    SpecBlock->Order = 30;
    SynthesizeBandstopLC(CircuitBlock, SpecBlock, Bw, F0);
    EXPECT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.LastMessage(), PrototypeOrderMessage);
    EXPECT_EQ(CircuitBlock->BranchCount, 0);
}

} // namespace
} // namespace corvane
