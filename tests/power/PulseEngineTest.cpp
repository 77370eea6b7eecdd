#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "design/Netlist.h"
#include "power/forms/PulseAnalysisDialog.h"
#include "support/DesignSetup.h"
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
        testing::SetLosslessElements();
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
// filtered train is the unfiltered one: a unit rectangle over (W/6, 7W/6) before the
// newest sample, at full height, nothing at t = 0 and at T/2 = 1.25 W.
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
    EXPECT_NEAR(b.InTrain[middle], 1.0, 0.01);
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
    EXPECT_NEAR(b.OutTrain[middle], 1.0, 0.01) << "the plateau passes at full height";
}

// Unit rectangles of the train (closed form): sample j lies j T/1000 before the newest
// instant, and pulse p, placed at t_p, covers t_p - W/2 .. t_p + W/2 of that time. The
// plateau stands at 1 within the 2 % that the Gibbs ripple of 1999 lines leaves a
// quarter width inside the edges; the gaps stay empty; each half-height crossing lies
// within a sample of its edge.
TEST_F(PulseEngine, UnfilteredPulsesStandAtFullHeightWhereTheyAre)
{
    struct Case {
        int count;
        double width, spacing;
        std::vector<double> positions; // t_p in widths
    };
    const std::vector<Case> cases{{1, 1e-6, 1e-6, {2.0 / 3.0}},
                                  {2, 100e-9, 300e-9, {2.0, 6.0}},
                                  {3, 1e-6, 1e-6, {1.0, 3.0, 5.0}},
                                  {5, 60e-9, 60e-9, {1.0, 3.0, 5.0, 7.0, 9.0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Settings(1e9, c.width, c.spacing, c.count);
        ComputeNoiseFree();
        const For_Tran& b = *PulseBlock;
        const double dt = b.Period / 1000;
        const auto at = [&](double t) { return b.InTrain[std::lround(t / dt)]; };
        for (double centre : c.positions) {
            const double tp = centre * c.width;
            for (double x : {-0.25, 0.0, 0.25})
                EXPECT_NEAR(at(tp + x * c.width), 1.0, 0.02) << "pulse at " << centre;
            for (double edge : {tp - c.width / 2, tp + c.width / 2}) {
                const int j = static_cast<int>(edge / dt);
                if (j < 1 || j + 2 >= PulseTrainSamples)
                    continue;
                // The half-height crossing lies between the samples either side of the edge.
                const double lo = std::min(b.InTrain[j - 1], b.InTrain[j + 2]);
                const double hi = std::max(b.InTrain[j - 1], b.InTrain[j + 2]);
                EXPECT_LT(lo, 0.5) << "edge at " << edge / c.width;
                EXPECT_GT(hi, 0.5) << "edge at " << edge / c.width;
            }
        }
        for (size_t p = 0; p + 1 < c.positions.size(); ++p)
            EXPECT_NEAR(at((c.positions[p] + c.positions[p + 1]) / 2 * c.width), 0.0, 0.02) << "gap " << p;
        EXPECT_NEAR(b.InTrain[0], 0.0, 0.02) << "before the first pulse";
    }
}

// The discrete Fourier transform X_m = sum_n x_n exp(-2 pi i n m / N), split by the
// smallest prime factor of N (Cooley-Tukey, mixed radix): a second way to sum the lines.
std::vector<Cx> Dft(const std::vector<Cx>& x)
{
    const size_t n = x.size();
    if (n == 1)
        return x;
    size_t r = 2;
    while (n % r != 0)
        ++r;
    const size_t m = n / r;
    std::vector<std::vector<Cx>> parts(r);
    for (size_t a = 0; a < r; ++a) {
        std::vector<Cx> sub(m);
        for (size_t q = 0; q < m; ++q)
            sub[q] = x[q * r + a];
        parts[a] = r == n ? sub : Dft(sub);
    }
    std::vector<Cx> out(n);
    for (size_t k = 0; k < n; ++k)
        for (size_t a = 0; a < r; ++a)
            out[k] += std::polar(1.0, -2 * std::numbers::pi * static_cast<double>(a * k % n) / n) * parts[a][k % m];
    return out;
}

// The envelope of lines c_n = line n (offset n/T from the carrier) at the 501 instants
// j T/1000 before the newest, from a 2000-point transform: instant j is bin 2j.
std::vector<double> EnvelopeByTransform(const For_Tran& b, bool filtered)
{
    constexpr int Points = 2000;
    std::vector<Cx> bins(Points);
    for (int k = 0; k < b.LineCount; ++k) {
        const int n = k - M;
        bins[static_cast<size_t>((n + Points) % Points)] = b.InSpectrum[k] * (filtered ? b.FilterResponse[k] : Cx(1));
    }
    const std::vector<Cx> e = Dft(bins);
    std::vector<double> train(PulseTrainSamples);
    for (int j = 0; j < PulseTrainSamples; ++j)
        train[static_cast<size_t>(j)] = std::abs(e[static_cast<size_t>(2 * j)]);
    return train;
}

// Where a trace crosses `level` going up (or down) between view positions from and to
// (view position i = 500 - j, time running to the right), interpolated between samples.
double Crossing(const std::vector<double>& view, int from, int to, double level, bool rising)
{
    for (int i = std::max(from, 0); i < std::min(to, PulseTrainSamples - 1); ++i) {
        const double a = view[static_cast<size_t>(i)], c = view[static_cast<size_t>(i + 1)];
        if (rising ? (a < level && c >= level) : (a >= level && c < level))
            return i + (a - level) / (a - c);
    }
    return -1;
}

struct PulseShape {
    double peak = 0, rise50 = -1, fall50 = -1, riseTime = -1, fallTime = -1; // in samples
};

// Peak, half-height edges and 10-90 % rise and fall of the pulse between view
// positions from and to, the levels taken against `height`.
PulseShape ShapeOf(const std::vector<double>& view, int from, int to, double height)
{
    PulseShape s;
    for (int i = std::max(from, 0); i < std::min(to, PulseTrainSamples); ++i)
        s.peak = std::max(s.peak, view[static_cast<size_t>(i)]);
    s.rise50 = Crossing(view, from, to, 0.5 * height, true);
    s.fall50 = Crossing(view, from, to, 0.5 * height, false);
    s.riseTime = Crossing(view, from, to, 0.9 * height, true) - Crossing(view, from, to, 0.1 * height, true);
    s.fallTime = Crossing(view, from, to, 0.1 * height, false) - Crossing(view, from, to, 0.9 * height, false);
    return s;
}

std::vector<double> ViewOrder(const double* train)
{
    std::vector<double> view(PulseTrainSamples);
    for (int i = 0; i < PulseTrainSamples; ++i)
        view[static_cast<size_t>(i)] = train[PulseTrainSamples - 1 - i];
    return view;
}

// A three-pole Butterworth band-pass from 975 to 1025 MHz (g = 1, 2, 1: shunt, series,
// shunt resonators, Matthaei-Young-Jones ch. 4 low-pass to band-pass mapping).
void BuildBandPass(CIRCUIT& circuit)
{
    const double f1 = 975e6, f2 = 1025e6, z0 = 50;
    const double w0 = 6.283185308 * std::sqrt(f1 * f2), bw = 6.283185308 * (f2 - f1);
    const double g[] = {1, 2, 1};
    circuit.BranchCount = 3;
    for (int n = 1; n <= 3; ++n) {
        BranchRecord& r = circuit.Branch[n];
        r = BranchRecord{};
        const bool series = n == 2;
        r.Kind = series ? BranchKind::SLC : BranchKind::PLC;
        r.Series = series ? 1 : 0;
        const double g_ = g[n - 1];
        const double c = series ? bw / (w0 * w0 * g_ * z0) : g_ / (z0 * bw);
        r.Value1 = c;
        r.Value2 = 1 / (w0 * w0 * c);
    }
}

// The trains against the lines and filter response summed a second way (a fast
// transform, above): every sample within 0.01 of the pulse height, the right edge
// (newest instant, where a mirrored sum piles up the tails) included, and each
// filtered pulse's peak, delay, rise and fall within a sample of the transform's. The
// filter delays every pulse to the right by about its group delay at the carrier.
TEST_F(PulseEngine, TrainsMatchAnIndependentTransformOfTheSameLines)
{
    BuildBandPass(*CircuitBlock);
    struct Case {
        const char* name;
        double carrier;
        int count;
        double width;
        bool noise;
    };
    const Case cases[] = {{"5 x 60 ns at the centre", 1000e6, 5, 60e-9, false},
                          {"5 x 60 ns at 1020 MHz", 1020e6, 5, 60e-9, false},
                          {"one 500 ns pulse", 1000e6, 1, 500e-9, false},
                          {"3 x 80 ns with noise", 1000e6, 3, 80e-9, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings(c.carrier, c.width, c.width, c.count, 30);
        if (c.noise)
            ASSERT_TRUE(ComputePulseAnalysis(*PulseBlock, Z0, 5, {}));
        else
            ComputeNoiseFree();
        const For_Tran& b = *PulseBlock;
        const std::vector<double> wantIn = EnvelopeByTransform(b, false);
        const std::vector<double> wantOut = EnvelopeByTransform(b, true);
        for (int j = 0; j < PulseTrainSamples; ++j) {
            ASSERT_NEAR(b.InTrain[j], wantIn[static_cast<size_t>(j)], 0.01) << "sample " << j;
            ASSERT_NEAR(b.OutTrain[j], wantOut[static_cast<size_t>(j)], 0.01) << "sample " << j;
        }

        // Group delay at the carrier from the phase slope of the two lines beside it.
        const double dPhase = std::arg(b.FilterResponse[M + 1] / b.FilterResponse[M - 1]);
        const double groupDelay = -dPhase / (6.283185308 * 2 * b.LineStep);
        const double dt = b.Period / 1000;
        const std::vector<double> in = ViewOrder(b.InTrain);
        const std::vector<double> out = ViewOrder(b.OutTrain);
        std::vector<double> transformed(PulseTrainSamples);
        for (int i = 0; i < PulseTrainSamples; ++i)
            transformed[static_cast<size_t>(i)] = wantOut[static_cast<size_t>(PulseTrainSamples - 1 - i)];
        const int widthSamples = static_cast<int>(c.width / dt);
        int searched = 0;
        for (int pulse = 0; pulse < c.count; ++pulse) {
            // The unfiltered pulse's own window, widened to the right for the delay.
            const double rise = Crossing(in, searched, PulseTrainSamples, 0.5, true);
            ASSERT_GE(rise, 0) << "pulse " << pulse;
            const int from = static_cast<int>(rise) - 2;
            const int to = static_cast<int>(rise) + widthSamples + widthSamples / 2;
            const double height = ShapeOf(transformed, from, to, 1).peak;
            const PulseShape got = ShapeOf(out, from, to, height), want = ShapeOf(transformed, from, to, height);
            SCOPED_TRACE(pulse);
            ASSERT_GT(want.fall50, want.rise50) << "the whole pulse lies in the view";
            EXPECT_NEAR(got.peak, want.peak, 0.01);
            EXPECT_NEAR(got.rise50, want.rise50, 1.0);
            EXPECT_NEAR(got.fall50, want.fall50, 1.0);
            EXPECT_NEAR(got.riseTime, want.riseTime, 1.0);
            EXPECT_NEAR(got.fallTime, want.fallTime, 1.0);
            const PulseShape bare = ShapeOf(in, from, to, 1);
            const double delay = (got.rise50 + got.fall50 - bare.rise50 - bare.fall50) / 2 * dt;
            EXPECT_GT(delay, 0.5 * groupDelay);
            EXPECT_LT(delay, 1.5 * groupDelay);
            EXPECT_GT(got.riseTime, bare.riseTime) << "the band limit slows the edges";
            searched = static_cast<int>(bare.fall50) + 1;
        }
    }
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
