#include "support/AskedFilter.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "support/SweptBand.h"

namespace corvane::testing {

namespace {

double Excess(double db) { return std::pow(10.0, db / 10.0) - 1.0; }
double Cutoff(const AskedFilter& a) { return std::max(a.cutoffDb, a.rippleDb); }

// |T_N(x)| by the recurrence, not by the trigonometric forms the engines use.
double ChebyshevT(int n, double x)
{
    double previous = 1.0, t = x;
    for (int k = 1; k < n; ++k) {
        const double next = 2.0 * x * t - previous;
        previous = t;
        t = next;
    }
    return n == 0 ? 1.0 : std::fabs(t);
}

struct Least {
    double f, lossDb;
};

// The least loss between x0 and x1 and where it lies, by golden sections.
Least LeastBetween(double x0, double x1)
{
    constexpr double Golden = 0.6180339887498949;
    for (int k = 0; k < 60; ++k) {
        const double p = x1 - Golden * (x1 - x0), q = x0 + Golden * (x1 - x0);
        if (SweptLossDb(p) < SweptLossDb(q)) {
            x1 = q;
        } else {
            x0 = p;
        }
    }
    return {(x0 + x1) / 2.0, SweptLossDb((x0 + x1) / 2.0)};
}

// Walks from the stop band's centre towards side; where the loss first falls below
// level (linear between points), 0 when it never does within three widths. A
// transmission spike between notches may be narrower than a step: a dip of the walked
// points (a point lower than both neighbours) is searched between them, and where it
// reaches below the level the stop band ends at its flank (bisected).
double WalkOut(const AskedFilter& a, double side, double level)
{
    const double fg = std::sqrt((a.f0 - a.width / 2) * (a.f0 + a.width / 2));
    const double step = side * a.width / 4000.0;
    double previous = SweptLossDb(fg), beforePrevious = previous;
    for (int k = 1; k <= 12000; ++k) {
        const double f = fg + k * step;
        const double loss = SweptLossDb(f);
        if (loss < level) {
            return f - step * (level - loss) / (previous - loss);
        }
        if (k >= 2 && previous < beforePrevious && previous < loss) {
            const Least dip = LeastBetween(f - 2 * step, f);
            if (dip.lossDb < level) {
                double above = fg + (k - 2) * step, below = dip.f;
                for (int i = 0; i < 100; ++i) {
                    const double mid = (above + below) / 2.0;
                    (SweptLossDb(mid) < level ? below : above) = mid;
                }
                return (above + below) / 2.0;
            }
        }
        beforePrevious = previous;
        previous = loss;
    }
    return 0.0;
}

// The least loss of a plain sweep (`losses` at from + k step), its sampled minimum
// refined by golden sections between the neighbouring samples: at a deep ripple the
// transmission peaks between the ripples narrow, and a design's least loss may sit in a
// peak narrower than the sweep's step.
double RefinedLeastLossDb(double from, double step, const std::vector<double>& losses)
{
    const auto least = std::min_element(losses.begin(), losses.end());
    const auto best = static_cast<int>(least - losses.begin()), last = static_cast<int>(losses.size()) - 1;
    const double x0 = from + std::max(0, best - 1) * step, x1 = from + std::min(last, best + 1) * step;
    return std::min(*least, LeastBetween(x0, x1).lossDb);
}

} // namespace

double AskedFlatLossDb(const AskedFilter& a)
{
    if (a.ratio == 1.0 || a.ratio <= 0.0) {
        return 0.0;
    }
    const double mismatch = 4.0 * a.ratio / ((1.0 + a.ratio) * (1.0 + a.ratio));
    const double eps2 = a.rippleDb > 0.0 ? Excess(a.rippleDb) : 0.0;
    return -10.0 * std::log10(a.order % 2 == 0 ? std::min(1.0, (1.0 + eps2) * mismatch) : mismatch);
}

double AskedCentreFloorDb(const AskedFilter& a)
{
    return AskedFlatLossDb(a) + Cutoff(a) + 20.0;
}

double AskedRippleEdgeOmega(const AskedFilter& a)
{
    if (!(a.rippleDb > 0.0) || Cutoff(a) <= a.rippleDb) {
        return 1.0;
    }
    // The Chebyshev response of ripple edge 1 reaches the cut-off level at x > 1, in a
    // bracket widened until it holds it (a first order 9 dB over a ripple of 0.07 dB
    // needs 21).
    const auto loss = [&](double x) {
        const double t = ChebyshevT(a.order, x);
        return 10.0 * std::log10(1.0 + Excess(a.rippleDb) * t * t);
    };
    double lo = 1.0, hi = 2.0;
    while (loss(hi) < Cutoff(a)) {
        lo = hi;
        hi *= 2.0;
    }
    for (int k = 0; k < 200; ++k) {
        const double x = (lo + hi) / 2.0;
        (loss(x) < Cutoff(a) ? lo : hi) = x;
    }
    return 1.0 / lo;
}

double AskedPrototypeLossDb(const AskedFilter& a, double omega)
{
    if (!(a.rippleDb > 0.0)) {
        return 10.0 * std::log10(1.0 + Excess(Cutoff(a)) * std::pow(omega, 2.0 * a.order));
    }
    const double t = ChebyshevT(a.order, omega / AskedRippleEdgeOmega(a));
    return 10.0 * std::log10(1.0 + Excess(a.rippleDb) * t * t);
}

double AskedFrequency(const AskedFilter& a, double omega, double side)
{
    const double fg2 = (a.f0 - a.width / 2) * (a.f0 + a.width / 2);
    // Band-pass |f - fg^2/f| = omega bw; band-stop |f - fg^2/f| = bw / omega.
    const double d = a.bandStop ? a.width / omega : omega * a.width;
    return (side * d + std::sqrt(d * d + 4.0 * fg2)) / 2.0;
}

Reached MeasureReached(const AskedFilter& a, const ReachLimits& limits, std::optional<double> centreFloorDb)
{
    Reached r;
    const double flat = AskedFlatLossDb(a);
    const double level = flat + Cutoff(a);
    const double re = AskedRippleEdgeOmega(a);
    // The pass band is held to the ripple out to the ripple edge; without a ripple, out
    // to where the asked loss reaches the ripple limit (bisected).
    double held = re;
    if (!(a.rippleDb > 0.0) && Cutoff(a) > limits.rippleDb) {
        double lo = 0.0, hi = 1.0;
        for (int k = 0; k < 200; ++k) {
            const double x = (lo + hi) / 2.0;
            (AskedPrototypeLossDb(a, x) < limits.rippleDb ? lo : hi) = x;
        }
        held = lo;
    }
    // An edge may stand off by the limit, and the whole response with it: the ripple is
    // read that far inside each end of the asked ripple band.
    const double shift = limits.edge * a.width;
    std::vector<double> passLosses;
    // The largest loss of `points` + 1 sweep points from `from` to `to`; -1e300 for none.
    const auto largest = [](double from, double to, int points) {
        double most = -1e300;
        for (int k = 0; k <= points; ++k) {
            most = std::max(most, SweptLossDb(from + (to - from) * k / points));
        }
        return most;
    };
    if (!a.bandStop) {
        // Two widths either side, never below half the lower edge (a wide band would reach 0 Hz).
        const double lowest = std::max(a.f0 - 2 * a.width, (a.f0 - a.width / 2) / 2);
        const SweptBand band = MeasureBand(lowest, a.f0 + 2 * a.width, 8001, level);
        if (!band.analysed || band.lowerEdge == 0.0) {
            return r;
        }
        r.lowerEdge = (band.lowerEdge - (a.f0 - a.width / 2)) / a.width;
        r.upperEdge = (band.upperEdge - (a.f0 + a.width / 2)) / a.width;
        const double lo = AskedFrequency(a, re, -1.0), hi = AskedFrequency(a, re, 1.0);
        for (int k = 0; k <= 4000; ++k) {
            passLosses.push_back(SweptLossDb(lo + (hi - lo) * k / 4000.0));
        }
        passLosses.push_back(RefinedLeastLossDb(lo, (hi - lo) / 4000.0, passLosses));
        // A held band no wider than the two shifts is the edges' alone: not read.
        const double from = AskedFrequency(a, held, -1.0) + shift, to = AskedFrequency(a, held, 1.0) - shift;
        r.rippleDb = to > from ? largest(from, to, 4000) - flat : a.rippleDb;
    } else {
        const double lower = WalkOut(a, -1.0, level), upper = WalkOut(a, 1.0, level);
        if (lower == 0.0 || upper == 0.0) {
            return r;
        }
        r.lowerEdge = (lower - (a.f0 - a.width / 2)) / a.width;
        r.upperEdge = (upper - (a.f0 + a.width / 2)) / a.width;
        const double fg = std::sqrt((a.f0 - a.width / 2) * (a.f0 + a.width / 2));
        // Beside the stop band: from each ripple edge out to three widths beyond the asked
        // edge, and at least two and a half widths on (where a high cut-off level puts the
        // ripple edge far out), never below half the ripple edge. A ripple edge beyond half
        // or twice the centre frequency is where the lines of a notch repeat or DC: that
        // side is not read.
        double worst = flat;
        for (double side : {-1.0, 1.0}) {
            const double edge = AskedFrequency(a, held, side);
            if (edge <= fg / 2 || edge >= 2 * fg) {
                continue;
            }
            const double asked = a.f0 + side * a.width / 2;
            const double outer = side > 0 ? std::max(asked + 3 * a.width, edge + 2.5 * a.width)
                                          : std::max(std::min(asked - 3 * a.width, edge - 2.5 * a.width), edge / 2);
            for (int k = 0; k <= 3000; ++k) {
                passLosses.push_back(SweptLossDb(edge + (outer - edge) * k / 3000.0));
            }
            if (std::fabs(outer - edge) > shift) {
                worst = std::max(worst, largest(edge + side * shift, outer, 3000));
            }
        }
        r.rippleDb = worst - flat;
    }
    r.flatOffDb = passLosses.empty() ? 0.0 : *std::min_element(passLosses.begin(), passLosses.end()) - flat;
    if (a.bandStop) {
        const double fg = std::sqrt((a.f0 - a.width / 2) * (a.f0 + a.width / 2));
        r.centreFloorDb = centreFloorDb.value_or(AskedCentreFloorDb(a));
        const double centreShort = r.centreFloorDb - SweptLossDb(fg); // NaN where not solved
        r.centreShortDb = centreShort > 0.0 || std::isnan(centreShort) ? centreShort : 0.0;
    }
    const double skirt = flat + AskedPrototypeLossDb(a, 2.0);
    for (double side : {-1.0, 1.0}) {
        r.skirtShortDb = std::max(r.skirtShortDb, skirt - SweptLossDb(AskedFrequency(a, 2.0, side)));
    }
    r.analysed = std::all_of(passLosses.begin(), passLosses.end(), [](double v) { return std::isfinite(v); }) &&
                 std::isfinite(r.skirtShortDb) && !std::isnan(r.centreShortDb);
    return r;
}

std::string OutsideLimits(const AskedFilter& a, const Reached& r, const ReachLimits& limits)
{
    if (!r.analysed) {
        return "not analysed or no edge";
    }
    std::ostringstream out;
    if (std::fabs(r.lowerEdge) > limits.edge || std::fabs(r.upperEdge) > limits.edge) {
        out << "edges " << 100 * r.lowerEdge << " / " << 100 * r.upperEdge << " % of the width; ";
    }
    const bool rippleOff = a.bandStop ? r.rippleDb > a.rippleDb + limits.rippleDb
                                      : std::fabs(r.rippleDb - a.rippleDb) > limits.rippleDb;
    if (rippleOff) {
        out << "ripple " << r.rippleDb << " dB for " << a.rippleDb << "; ";
    }
    if (std::fabs(r.flatOffDb) > limits.rippleDb) {
        out << "flat loss " << r.flatOffDb << " dB off; ";
    }
    if (r.centreShortDb > 0.0) {
        out << "centre " << r.centreShortDb << " dB short of " << r.centreFloorDb << " dB; ";
    }
    if (r.skirtShortDb > limits.skirtDb) {
        out << "stop band " << r.skirtShortDb << " dB short half-way in; ";
    }
    return out.str();
}

double MisfitOf(const Reached& r, const AskedFilter& a, const ReachLimits& limits)
{
    if (!r.analysed) {
        return HUGE_VAL;
    }
    const double edge = std::max(std::fabs(r.lowerEdge), std::fabs(r.upperEdge)) / limits.edge;
    const double ripple = std::max(0.0, r.rippleDb - a.rippleDb) / limits.rippleDb;
    const double flat = std::fabs(r.flatOffDb) / limits.rippleDb;
    return std::max({edge, ripple, flat, r.skirtShortDb / limits.skirtDb});
}

} // namespace corvane::testing
