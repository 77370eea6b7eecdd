#include "power/PulseEngine.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "circuit/Solver.h"

namespace corvane {
namespace {

// The constants of the original computation, kept so results agree with it.
constexpr double Pi = 3.141592654;
constexpr double TwoPi = 6.283185308;

// Lines in use, never beyond the arrays.
int UsedLines(const For_Tran& block) { return std::clamp(block.LineCount, 0, PulseArraySize); }

void Step(const PulseProgress& step)
{
    if (step)
        step();
}

} // namespace

void DerivePulseValues(For_Tran& block)
{
    const double w = block.PulseWidth;
    const double s = block.Spacing;
    const int n = block.PulseCount;
    block.Period = 2.5 * (n * w + (n - 1) * s);
    block.NoiseFactor = std::pow(10.0, -0.05 * block.SignalNoiseDb);
    block.HalfLines = PulseHalfLines;
    block.LineCount = 2 * PulseHalfLines + 1;
    block.LineStep = 1.0 / block.Period;
}

void BuildPulseSpectrum(For_Tran& block, const PulseProgress& step)
{
    const int m = block.HalfLines;
    const int lines = UsedLines(block);
    const double w = block.PulseWidth;
    const double t = block.Period;
    const double fc = block.Carrier;
    const int n = std::max(block.PulseCount, 0);
    const double p = w + block.Spacing;
    std::fill_n(block.InSpectrum, lines, Complex(0.0, 0.0));
    Step(step);
    for (int k = 0; k < lines; ++k) {
        const double fk = (k - m) * (1.0 / t) + fc;
        block.LineFreq[k] = fk;
        // Fourier coefficient of a rectangular pulse of width W repeating every T.
        double amplitude = w / t;
        if (k != m) {
            const double x = (k - m) * Pi * w / t;
            amplitude = (w / t) * std::sin(x) / x;
        }
        for (int pulse = 0; pulse < n; ++pulse) {
            double tp = 0;
            if (n == 1)
                tp = (2.0 / 3.0) * w;
            else if (n % 2 == 1)
                tp = w + pulse * p;
            else
                tp = p / 2 + pulse * p;
            const double phase = TwoPi * fk * tp;
            block.InSpectrum[k] += amplitude * Complex(std::cos(phase), std::sin(phase));
        }
        if (k % 1200 == 0)
            Step(step);
    }
}

double PulseSpectrumPeak(const For_Tran& block)
{
    double peak = 0;
    for (int k = 0; k < UsedLines(block); ++k) {
        const double v = std::abs(block.InSpectrum[k]);
        if (v > peak)
            peak = v;
    }
    return peak;
}

void AddPulseNoise(For_Tran& block, double peak, uint32_t seed)
{
    // Values mod 10000 spread evenly over 0..9999 (the bias of 2^32 mod 10000 is 2e-6).
    std::mt19937 generator(seed);
    for (int k = 0; k < UsedLines(block); ++k) {
        const unsigned r = generator() % 10000u;
        block.InSpectrum[k] += Complex(peak * block.NoiseFactor * 0.0001 * r, 0.0);
    }
}

bool MeasurePulseFilter(For_Tran& block, double z0)
{
    const Complex termination(z0, 0.0);
    NetworkResultArray results{};
    for (int k = 0; k < UsedLines(block); ++k) {
        if (AnalyzeAtFrequency(results, block.LineFreq[k], termination, termination) != 0)
            return false;
        block.FilterResponse[k] = results[0].M12;
    }
    return true;
}

void SumPulseTrains(For_Tran& block, const PulseProgress& step)
{
    // Each line turns at its offset from the carrier and the envelope is the modulus of
    // the complex sum (a cosine weight would keep only its even part, half height with a
    // mirror image). The spectrum puts pulse p at time -t_p, so sample j looks j T/1000
    // back: the view runs from the oldest sample on the left to the newest on the right,
    // and a filter's delay moves the filtered pulses to the right.
    const int lines = UsedLines(block);
    for (int j = 0; j < PulseTrainSamples; ++j) {
        const double t = j * block.Period / 1000;
        Complex a(0.0, 0.0);
        Complex b(0.0, 0.0);
        for (int k = 0; k < lines; ++k) {
            const Complex q = std::polar(1.0, -TwoPi * (block.LineFreq[k] - block.Carrier) * t);
            a += q * block.InSpectrum[k];
            b += q * (block.FilterResponse[k] * block.InSpectrum[k]);
        }
        block.InTrain[j] = std::abs(a);
        block.OutTrain[j] = std::abs(b);
        Step(step);
    }
}

PulseRunSettings CurrentPulseSettings(const For_Tran& block, double z0)
{
    return {block.Carrier, block.PulseWidth, block.Spacing, block.SignalNoiseDb, z0, block.PulseCount};
}

void ForgetPulseRun(For_Tran& block)
{
    block.Run = {};
    block.PulseValid = 0;
}

bool PulseRunOnRecord(const For_Tran& block) { return block.Run != PulseRunSettings{}; }

namespace {

// Nothing of a failed computation may be shown as its result.
void ClearPulseResults(For_Tran& block)
{
    std::fill_n(block.LineFreq, PulseArraySize, 0.0);
    std::fill_n(block.InSpectrum, PulseArraySize, Complex());
    std::fill_n(block.FilterResponse, PulseArraySize, Complex());
    std::fill_n(block.InTrain, PulseArraySize, 0.0);
    std::fill_n(block.OutTrain, PulseArraySize, 0.0);
    block.LineCount = 0;
    block.Run = {};
    block.PulseValid = 0;
}

} // namespace

bool ComputePulseAnalysis(For_Tran& block, double z0, uint32_t noiseSeed, const PulseProgress& step)
{
    BuildPulseSpectrum(block, step);
    const double peak = PulseSpectrumPeak(block);
    Step(step);
    AddPulseNoise(block, peak, noiseSeed);
    Step(step);
    if (!MeasurePulseFilter(block, z0)) {
        ClearPulseResults(block);
        return false;
    }
    SumPulseTrains(block, step);
    block.Run = CurrentPulseSettings(block, z0);
    block.PulseValid = 1;
    return true;
}

} // namespace corvane
