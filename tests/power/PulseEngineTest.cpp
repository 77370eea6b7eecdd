#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "design/Netlist.h"
#include "power/forms/PulseAnalysisDialog.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::DesignStateTest;
using Cx = std::complex<double>;

constexpr double Z0 = 50.0;
constexpr int M = PulseHalfLines;

class PulseEngine : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        CircuitBlock->Form = CircuitForm::TwoPort;
        CircuitBlock->PortCount = 2;
        CircuitBlock->Termination[1] = Z0;
        CircuitBlock->Termination[2] = Z0;
        CircuitBlock->RefFrequency = 1e9;
        // Q's of 1e15 make the element models loss-free to 1e-15 relative.
        AnaBlock->CapQ = AnaBlock->IndQ = AnaBlock->TLineQ = 1e15;
    }

    static void Settings(double carrier, double width, double spacing, int count, double snrDb = 35)
    {
        For_Tran& b = *PulseBlock;
        b.Carrier = carrier;
        b.PulseWidth = width;
        b.Spacing = spacing;
        b.PulseCount = count;
        b.SignalNoiseDb = snrDb;
        DerivePulseValues(b);
    }

    // Spectrum, filter and trains without the noise.
    static void ComputeNoiseFree()
    {
        BuildPulseSpectrum(*PulseBlock, {});
        MeasurePulseFilter(*PulseBlock, Z0);
        SumPulseTrains(*PulseBlock, {});
    }

    // Width in seconds of the falling edge (90 % to 10 % of `plateau`) of a train,
    // searched forward from sample `from`, with linear interpolation between samples.
    static double FallTime(const double* train, int from, double plateau)
    {
        const auto crossing = [&](double level) {
            for (int j = from; j + 1 < PulseTrainSamples; ++j)
                if (train[j] >= level && train[j + 1] < level)
                    return j + (train[j] - level) / (train[j] - train[j + 1]);
            return -1.0;
        };
        const double j90 = crossing(0.9 * plateau);
        const double j10 = crossing(0.1 * plateau);
        EXPECT_GT(j90, 0);
        EXPECT_GT(j10, 0);
        return (j10 - j90) * PulseBlock->Period / 1000;
    }
};

TEST_F(PulseEngine, DerivedValuesFollowTheTrain)
{
    Settings(1e9, 100e-9, 300e-9, 3, 40);
    const For_Tran& b = *PulseBlock;
    EXPECT_DOUBLE_EQ(b.Period, 2.5 * (3 * 100e-9 + 2 * 300e-9));
    EXPECT_NEAR(b.NoiseFactor, 0.01, 1e-15);
    EXPECT_EQ(b.HalfLines, 999);
    EXPECT_EQ(b.LineCount, 1999);
    EXPECT_DOUBLE_EQ(b.LineStep, 1 / b.Period);
}

// One rectangular pulse of width W repeating every T has the Fourier-series lines
// c_n = (W/T) sinc(n W/T), sinc(x) = sin(pi x)/(pi x) (Bracewell, The Fourier Transform,
// ch. 10), shifted by the pulse position t0: phase 2 pi f_n t0. The engine writes pi to
// ten digits; over 999 lines that moves a line by at most 2e-8, and the phase over
// ~700 carrier cycles by 6e-7 rad.
TEST_F(PulseEngine, SinglePulseLinesFollowTheSincEnvelope)
{
    const double w = 1e-6;
    Settings(1e9, w, 1e-6, 1);
    BuildPulseSpectrum(*PulseBlock, {});
    const For_Tran& b = *PulseBlock;
    const double t = 2.5 * w; // one pulse: T = 2.5 W
    const double t0 = 2.0 / 3.0 * w;
    for (int k = 0; k < b.LineCount; ++k) {
        const int n = k - M;
        const double x = std::numbers::pi * n * w / t;
        const double envelope = n == 0 ? w / t : (w / t) * std::sin(x) / x;
        const double f = 1e9 + n / t;
        ASSERT_NEAR(b.LineFreq[k], f, 1e-6 * std::abs(n) + 1e-3) << k;
        ASSERT_NEAR(std::abs(b.InSpectrum[k]), std::abs(envelope), 1e-7) << "line " << n;
        const Cx expected = envelope * std::polar(1.0, 2 * std::numbers::pi * f * t0);
        ASSERT_NEAR(std::abs(b.InSpectrum[k] - expected), 0.0, 1e-5 * std::abs(envelope) + 1e-7) << "line " << n;
    }
    // T/W = 2.5: every fifth line off the carrier falls on a zero of the envelope.
    for (int n : {5, 10, -15, 995})
        EXPECT_NEAR(std::abs(b.InSpectrum[M + n]), 0.0, 1e-7) << n;
    EXPECT_NEAR(b.LineFreq[b.LineCount - 1] - b.LineFreq[0], 1998 / t, 1e-3);
}

// Pulse positions: one pulse at 2W/3, an odd train from W on, an even train from P/2
// on, P = W + S; each pulse adds the line's amplitude at phase 2 pi f t_p. The engine's
// 2 pi is 8e-10 off; over at most 1.4e4 carrier cycles that is 1.2e-5 rad per pulse.
TEST_F(PulseEngine, TrainLinesSumThePulsePositions)
{
    const double w = 50e-9;
    const double s = 150e-9;
    const double p = w + s;
    struct Case {
        int count;
        std::vector<double> positions;
    };
    const std::vector<Case> cases{{1, {2 * w / 3}}, {2, {p / 2, 1.5 * p}}, {3, {w, w + p, w + 2 * p}},
                                  {4, {p / 2, 1.5 * p, 2.5 * p, 3.5 * p}}};
    for (const Case& c : cases) {
        Settings(2e10, w, s, c.count);
        BuildPulseSpectrum(*PulseBlock, {});
        const For_Tran& b = *PulseBlock;
        const double t = 2.5 * (c.count * w + (c.count - 1) * s);
        for (int k : {0, 400, M - 1, M, M + 7, 1998}) {
            const int n = k - M;
            const double x = std::numbers::pi * n * w / t;
            const double a = n == 0 ? w / t : (w / t) * std::sin(x) / x;
            Cx expected = 0;
            for (double tp : c.positions)
                expected += a * std::polar(1.0, 2 * std::numbers::pi * b.LineFreq[k] * tp);
            EXPECT_NEAR(std::abs(b.InSpectrum[k] - expected), 0.0, 2e-5 * c.count * (w / t)) << c.count << " " << n;
        }
    }
}

// Noise: real, never negative, below peak x NoiseFactor, uniform over the lines (mean
// 0.49995 of the bound; 3 sigma of a 1999-line mean of a uniform value is 0.02), and
// repeatable for one seed.
TEST_F(PulseEngine, NoiseIsRealBoundedUniformAndSeedable)
{
    Settings(1e9, 1e-6, 1e-6, 2, 20);
    BuildPulseSpectrum(*PulseBlock, {});
    const std::vector<Cx> clean(PulseBlock->InSpectrum, PulseBlock->InSpectrum + 1999);
    const double peak = PulseSpectrumPeak(*PulseBlock);
    EXPECT_GT(peak, 0);
    const double bound = peak * PulseBlock->NoiseFactor;

    AddPulseNoise(*PulseBlock, peak, 7);
    const std::vector<Cx> first(PulseBlock->InSpectrum, PulseBlock->InSpectrum + 1999);
    double sum = 0;
    for (int k = 0; k < 1999; ++k) {
        const Cx added = first[k] - clean[k];
        ASSERT_EQ(first[k].imag(), clean[k].imag());
        ASSERT_GE(added.real(), -1e-18);
        ASSERT_LT(added.real(), bound);
        sum += added.real();
    }
    EXPECT_NEAR(sum / 1999 / bound, 0.49995, 0.02);

    std::copy(clean.begin(), clean.end(), PulseBlock->InSpectrum);
    AddPulseNoise(*PulseBlock, peak, 7);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), PulseBlock->InSpectrum));
    std::copy(clean.begin(), clean.end(), PulseBlock->InSpectrum);
    AddPulseNoise(*PulseBlock, peak, 8);
    EXPECT_FALSE(std::equal(first.begin(), first.end(), PulseBlock->InSpectrum));
}

// An empty circuit between equal terminations passes every line unchanged, so the
// filtered train is the unfiltered one. The envelope is half the sum of the two mirror
// images of a unit rectangle about the pulse position (cos splits into e^{+jwt} and
// e^{-jwt}): 0.5 inside (W/6, 7W/6), 0 at t = 0 and at T/2 = 1.25 W.
TEST_F(PulseEngine, ThroughConnectionPassesTheTrainUnchanged)
{
    const double w = 1e-6;
    Settings(1e9, w, 1e-6, 1);
    ComputeNoiseFree();
    const For_Tran& b = *PulseBlock;
    for (int k = 0; k < b.LineCount; ++k)
        ASSERT_NEAR(std::abs(b.FilterResponse[k] - Cx(1, 0)), 0.0, 1e-15) << k;
    for (int j = 0; j < PulseTrainSamples; ++j)
        ASSERT_NEAR(b.OutTrain[j], b.InTrain[j], 1e-12 * (1 + b.InTrain[j])) << j;
    // Gibbs ripple of 1999 lines stays below 1 % this far from the edges.
    const int middle = static_cast<int>(std::lround((2.0 / 3.0) * w / (b.Period / 1000)));
    EXPECT_NEAR(b.InTrain[middle], 0.5, 0.005);
    EXPECT_NEAR(b.InTrain[0], 0.0, 0.005);
    EXPECT_NEAR(b.InTrain[500], 0.0, 0.005);
}

// A shunt parallel LC resonant at the carrier between 50-ohm ends is a single-pole
// band-pass: its envelope time constant is tau = 2 R C with R = 25 ohm (the two ends in
// parallel), and a single pole takes ln 9 tau from 10 % to 90 % (any control text, e.g.
// Ogata, Modern Control Engineering, first-order step response). tau = 25 ns against
// 2.5 ns samples: the measured edge is good to about a sample, so 15 % holds it.
TEST_F(PulseEngine, NarrowBandPassWidensThePulseEdges)
{
    const double c = 0.5e-9;
    const double f0 = 1e9;
    const double l = 1 / std::pow(6.283185308 * f0, 2) / c; // the element models' 2 pi
    CIRCUIT& circuit = *CircuitBlock;
    circuit.BranchCount = 1;
    circuit.Branch[1] = BranchRecord{};
    circuit.Branch[1].Kind = BranchKind::PLC;
    circuit.Branch[1].Series = 0;
    circuit.Branch[1].Value1 = c;
    circuit.Branch[1].Value2 = l;

    const double w = 1e-6;
    Settings(f0, w, 1e-6, 1);
    ComputeNoiseFree();
    const For_Tran& b = *PulseBlock;
    EXPECT_NEAR(std::abs(b.FilterResponse[M]), 1.0, 1e-9) << "resonant at the carrier";

    const int middle = static_cast<int>(std::lround((2.0 / 3.0) * w / (b.Period / 1000)));
    const double inEdge = FallTime(b.InTrain, middle, b.InTrain[middle]);
    const double outEdge = FallTime(b.OutTrain, middle, b.OutTrain[middle]);
    const double tau = 2 * (Z0 / 2) * c;
    EXPECT_LT(inEdge, 3 * b.Period / 1000) << "the unfiltered edge is a sample or two";
    EXPECT_GT(outEdge, 5 * inEdge);
    EXPECT_NEAR(outEdge, std::log(9.0) * tau, 0.15 * std::log(9.0) * tau);
    EXPECT_NEAR(b.OutTrain[middle], 0.5, 0.01) << "the plateau passes at full height";
}

TEST_F(PulseEngine, FullComputationStepsTheProgressAndMarksValid)
{
    Settings(1e9, 1e-6, 1e-6, 2);
    int steps = 0;
    ComputePulseAnalysis(*PulseBlock, Z0, 1, [&] { ++steps; });
    EXPECT_EQ(steps, 506);
    EXPECT_LE(steps, PulseProgressRange);
    EXPECT_EQ(PulseBlock->PulseValid, 1);
}

} // namespace
} // namespace corvane
