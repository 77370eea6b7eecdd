/*
 * Adds the delay or level of equaliser sections to loaded data, and searches for delay sections
 * that make the total as flat as possible. Requests pass through the refusal checks first, since
 * the formulas divide and take roots that hold only inside a section's range. An evaluation then
 * rebuilds Response from DataValue section by section, and its variance is the figure the
 * optimiser lowers. The optimiser alternates searches over delays and frequencies on the same
 * design object, so parameters and Response must agree whenever a search hands over. Display units
 * come from the shared DimBlock.
 */
#include "prototype/Equaliser.h"

#include <cmath>
#include <complex>
#include <limits>

#include "design/Blocks.h"
#include "design/LimitText.h"
#include "design/TextFormat.h"
#include "platform/Ui.h"

namespace corvane {

namespace {

constexpr double Pi = EqPi;
constexpr double TwoPi = EqTwoPi;

// Steps one line search may take along one parameter while the variance stays exactly
// equal (a parameter without influence), and in all.
constexpr int MaxEqualSteps = 100;
// A backstop for long runs: at the factor 0.9999, 10000 steps move a parameter to about 0.37 of
// its start.
constexpr int MaxSteps = 10000;

bool IsDelayDesign(const EqualiserDesign& d) { return d.DesignType == DelayEqualizerType; }

std::string TimeUnit() { return FieldText(DimBlock->TimeUnit); }

// Equals 0.7071 / w0, inside the 1 / w0 up to which FirstOrderPole has a real root. At 1 GHz the
// limit is about 0.1125 ns.
double FirstOrderLimit(double w0) { return 1.0 / std::sqrt(2.0 * w0 * w0); }

// The tests are mostly written as !(x > limit) so that a NaN is refused too. An empty string means
// the section can be evaluated.
std::string SectionRefusal(const EqualiserDesign& d, int k)
{
    const double f0 = d.SectionFreq[k];
    const double value = d.SectionValue[k];
    const double tf = DimBlock->TimeFactor;
    if (!(f0 > 0.0) || !std::isfinite(f0))
        return FormatText("Section %d: frequency must be above 0", k);
    if (IsDelayDesign(d)) {
        if (d.SectionKind[k] == 2) {
            // PeakScaling needs Q above 1/sqrt(3), or its inner root minus 1 is not positive. The
            // 1.15473 below gives Q = 0.577365, just over the limit; at 1 GHz that is a delay of
            // about 0.3676 ns.
            if (!(SecondOrderQ(f0, value) > EqMinimumQ)) {
                // As the delay field is read: the shown number times 1 / TimeFactor.
                const auto holds = [f0, tf](double shown) { return SecondOrderQ(f0, shown * (1.0 / tf)) > EqMinimumQ; };
                return FormatText("Min delay for section %d = %-6s %s", k,
                                  LimitText(1.15473 / (Pi * f0) * tf, Allowed::AtLeast, holds, 4).c_str(),
                                  TimeUnit().c_str());
            }
            return "";
        }
        const double tmax = FirstOrderLimit(TwoPi * f0);
        if (value > tmax) {
            const auto holds = [tmax, tf](double shown) { return shown * (1.0 / tf) <= tmax; };
            return FormatText("Max delay for section %d = %-6s %s", k,
                              LimitText(tmax * tf, Allowed::AtMost, holds, 4).c_str(), TimeUnit().c_str());
        }
        // A NaN delay slips past the comparison with tmax and is caught here.
        if (!(value > 0.0))
            return FormatText("Section %d: delay must be above 0", k);
        return "";
    }
    if (d.SectionKind[k] < EqAmpKind::Series || d.SectionKind[k] > EqAmpKind::Constant)
        return FormatText("Section %d: type must be Series, Shunt or Const.", k);
    if (!(value > 0.0) || !std::isfinite(value))
        return FormatText("Section %d: loss must be above 0 dB", k);
    // A bandwidth above 0 keeps r above 1, and so the divisor of the inductance in SectionResponse
    // away from zero. The edge we drops to 0 or below when f0 - bw does.
    const AmplitudeElements e = AmplitudeParameters(d, k);
    if (!(d.SectionBandwidth[k] > 0.0) || !(e.we > 0.0))
        return FormatText("Section %d: bandwidth must be above 0 and below the section frequency", k);
    return "";
}

std::string DesignRefusal(const EqualiserDesign& d)
{
    // At least two points also keeps the middle index DataCount / 2 at 1 or more, as slot 0 holds
    // no point.
    if (d.DataCount < 2 || d.DataCount > EqMaxPoints)
        return "At least two data points are needed";
    if (!(d.SystemImpedance > 0.0))
        return "Impedance must be above 0!";
    if (d.SectionCount < 1 || d.SectionCount > EqMaxSections)
        return FormatText("Maximum of %d sections allowed ", EqMaxSections);
    return "";
}

// Evaluates without a message; false when a section is refused.
bool EvaluateQuietly(EqualiserDesign& d, std::string* refusal)
{
    std::string why = DesignRefusal(d);
    const int n = d.DataCount;
    if (why.empty())
        for (int i = 1; i <= n; ++i) d.Response[i] = d.DataValue[i];
    // Each section is checked immediately before it is added, because SectionResponse does no
    // checking of its own.
    for (int k = 1; why.empty() && k <= d.SectionCount; ++k) {
        why = SectionRefusal(d, k);
        if (!why.empty())
            break;
        for (int i = 1; i <= n; ++i) d.Response[i] += SectionResponse(d, k, d.DataFreq[i]);
    }
    if (refusal)
        *refusal = why;
    return why.empty();
}

} // namespace

// Solves tau = 4Q / w0, the delay of an unscaled second-order all-pass at w0. 1 ns at 1 GHz gives
// Q = 1.571.
double SecondOrderQ(double f0, double tau) { return Pi * f0 * tau / 2.0; }

// Tends to 1 as Q grows; Q = 1.571 gives about 0.947.
double PeakScaling(double q) { return std::sqrt(std::sqrt(4.0 - 1.0 / (q * q)) - 1.0); }

// The larger root of a^2 - (2 / tau) a + w0^2 = 0, which follows from setting the delay 2a / (a^2
// + w0^2) equal to tau.
double FirstOrderPole(double tau, double w0)
{
    return 1.0 / tau + 0.5 * std::sqrt(4.0 / (tau * tau) - 4.0 * w0 * w0);
}

AmplitudeElements AmplitudeParameters(const EqualiserDesign& d, int k)
{
    const double f0 = d.SectionFreq[k];
    const double bw = d.SectionBandwidth[k];
    const double middle = d.DataFreq[static_cast<size_t>(d.DataCount / 2)];
    const double fe = f0 > middle ? f0 + bw : f0 - bw;
    return {std::pow(10.0, 0.05 * d.SectionValue[k]), (f0 + bw) / f0, TwoPi * fe, TwoPi * f0};
}

void SeriesStats(double& mean, double& largest, double& smallest, int n, const double* x)
{
    // The mean keeps signs while the extremes use magnitudes. With n below 1 the extremes stay at
    // their starting values.
    double sum = 0.0;
    largest = -1e12;
    smallest = 1e12;
    for (int i = 1; i <= n; ++i) {
        sum += x[i];
        largest = std::max(largest, std::fabs(x[i]));
        smallest = std::min(smallest, std::fabs(x[i]));
    }
    mean = n > 0 ? sum / n : 0.0;
}

double DelayVariance(int n, const double* x)
{
    if (n < 1)
        return 0.0;
    double mean = 0.0, largest = 0.0, smallest = 0.0;
    SeriesStats(mean, largest, smallest, n, x);
    const double t = DimBlock->TimeFactor;
    double sum = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double deviation = t * mean - t * x[i];
        sum += deviation * deviation;
    }
    return sum / n;
}

std::string EqualiserRefusal(const EqualiserDesign& design)
{
    std::string why = DesignRefusal(design);
    for (int k = 1; why.empty() && k <= design.SectionCount; ++k) why = SectionRefusal(design, k);
    return why;
}

double SectionResponse(const EqualiserDesign& d, int k, double f)
{
    const double f0 = d.SectionFreq[k];
    const double w0 = TwoPi * f0;
    const double w = TwoPi * f;
    if (IsDelayDesign(d)) {
        const double tau = d.SectionValue[k];
        if (d.SectionKind[k] == 2) {
            // The all-pass (p^2 - (w0/Q)p + w0^2) / (p^2 + (w0/Q)p + w0^2) taken at
            // p = j s w: its delay at W = s w, times s by the chain rule.
            const double q = SecondOrderQ(f0, tau);
            const double s = PeakScaling(q);
            const double big = s * w;
            const double gap = big * big - w0 * w0;
            return s * 2.0 * q * w0 * (big * big + w0 * w0) / (q * q * gap * gap + big * big * w0 * w0);
        }
        const double a = FirstOrderPole(tau, w0);
        return 2.0 * a / (a * a + w * w);
    }
    // Series arm Zp between two Z0 terminations: S21 = 2 Z0 / (2 Z0 + Zp).
    const AmplitudeElements e = AmplitudeParameters(d, k);
    const double z0 = d.SystemImpedance;
    // Far from f0 the arm tends to r alone, giving the full loss: 6 dB in 50 ohms makes a = 1.995
    // and r = 99.5 ohms, so 100 / 199.5 is -6 dB.
    const double r = 2.0 * z0 * (e.a - 1.0);
    const double l = 2.0 * z0 * (e.a - 1.0) / (e.we * (e.r * e.r - 1.0) * std::sqrt(e.a));
    // Resonates with l at w0, where the reactance vanishes, shorts r and leaves the level near 0
    // dB. SectionKind plays no part in this response.
    const double c = 1.0 / (e.w0 * e.w0 * l);
    const std::complex<double> jx(0.0, w * l - 1.0 / (w * c));
    const std::complex<double> zp = jx * r / (r + jx);
    return 20.0 * std::log10(std::abs(2.0 * z0 / (2.0 * z0 + zp)));
}

int Evaluate(EqualiserDesign& design)
{
    std::string refusal;
    if (EvaluateQuietly(design, &refusal))
        return 0;
    ShowSystemMessage(refusal);
    return 1;
}

double LineSearch(EqualiserDesign& design, EqSearchArray which, double factor, double best)
{
    const int m = design.SectionCount;
    const bool frequencies = which == EqSearchArray::Frequency;
    auto& values = frequencies ? design.SectionFreq : design.SectionValue;
    // Frequencies may stray 10 % outside the band before being pulled to its edge: for 1 to 2 GHz,
    // 0.95 stays but 0.85 becomes 1, and 2.3 becomes 2.
    if (frequencies) {
        for (int k = 1; k <= m; ++k) {
            if (design.SectionFreq[k] < 0.9 * design.BandStart)
                design.SectionFreq[k] = design.BandStart;
            if (design.SectionFreq[k] > 1.1 * design.BandStop)
                design.SectionFreq[k] = design.BandStop;
        }
    }
    if (Evaluate(design) != 0)
        return -1.0;
    // A trial outside a section's realisable range is no improvement.
    auto trial = [&](int k, double value) {
        // Leaves the trial value in place; the caller must restore the old one. Infinity for a
        // refused trial exceeds any finite best, which ends the search along that parameter.
        values[k] = value;
        return EvaluateQuietly(design, nullptr) ? DelayVariance(design.DataCount, design.Response.data())
                                                : std::numeric_limits<double>::infinity();
    };
    for (int k = 1; k <= m; ++k) {
        bool down = false;
        int equalSteps = 0;
        for (int step = 0;; ++step) {
            const double x = values[k];
            double variance = 0.0;
            // The first step tries both directions and the better one is kept for the rest; a tie
            // goes upward.
            if (step == 0) {
                const double up = trial(k, x / factor);
                const double lower = trial(k, x * factor);
                down = lower < up;
                variance = down ? lower : up;
            } else {
                variance = trial(k, down ? x * factor : x / factor);
            }
            values[k] = x;
            // Equal steps are accepted, so a flat stretch can be crossed; the count restarts as
            // soon as the variance changes.
            equalSteps = variance == best ? equalSteps + 1 : 0;
            if (variance > best || equalSteps > MaxEqualSteps || step >= MaxSteps) {
                // The last trial left its own Response behind, so it is rebuilt from the restored
                // value before moving on.
                if (Evaluate(design) != 0)
                    return -1.0;
                break;
            }
            values[k] = down ? x * factor : x / factor;
            best = variance;
        }
    }
    return best;
}

int AutoDesign(EqualiserDesign& design, const std::function<void()>& redraw)
{
    const int m = design.SectionCount;
    // Must precede the placement, which divides by m and indexes the section arrays with it.
    if (m < 1 || m > EqMaxSections) {
        ShowSystemMessage(FormatText("Maximum of %d sections allowed ", EqMaxSections));
        return 1;
    }
    if (design.DelayMode == EqMode::Auto) {
        for (int k = 1; k <= EqMaxSections; ++k) {
            design.SectionFreq[k] = 0.0;
            design.SectionValue[k] = 0.0;
            design.SectionKind[k] = 2;
        }
        for (int i = 1; i <= design.DataCount && i <= EqMaxPoints; ++i) design.Response[i] = design.DataValue[i];
        if (redraw)
            redraw();
        const double step = (design.BandStop - design.BandStart) / m;
        for (int k = 1; k <= m; ++k) {
            // Centres of m equal slices: two sections in 1 to 2 GHz start at 1.25 and 1.75 GHz.
            const double f0 = design.BandStart + (k - 0.5) * step;
            design.SectionFreq[k] = f0;
            // 1.1 times the least delay a second-order section can have.
            design.SectionValue[k] = 1.1 * 1.15473 / (Pi * f0);
        }
        if (Evaluate(design) != 0)
            return 1;
        if (redraw)
            redraw();
    } else if (Evaluate(design) != 0) {
        return 1;
    }
    double v = DelayVariance(design.DataCount, design.Response.data());
    for (int pass = 0; pass < 200; ++pass) {
        // Delays move first in steps of about 1 %, then frequencies in steps of about 0.01 %,
        // starting from the variance the delays reached.
        const double r1 = LineSearch(design, EqSearchArray::Delay, 0.99, v);
        // A variance cannot be negative, so -1.0 is unmistakably the failure value.
        if (r1 == -1.0)
            return 1;
        const double r2 = LineSearch(design, EqSearchArray::Frequency, 0.9999, r1);
        if (r2 == -1.0)
            return 1;
        if (redraw)
            redraw();
        // The zero test comes first because r2 is the divisor. Otherwise the search ends once a
        // whole pass gains less than 1e-12 of the variance.
        if (r2 == 0.0 || std::fabs((r2 - v) / r2) < 1e-12)
            return 0;
        if (r2 < v)
            v = r2;
    }
    // Using up all 200 passes also counts as finished; the design keeps the best sections reached.
    return 0;
}

} // namespace corvane
