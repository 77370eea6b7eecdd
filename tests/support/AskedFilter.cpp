#include "support/AskedFilter.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>
#include <vector>

#include "design/Blocks.h"
#include "support/NotchArms.h"
#include "support/SweptBand.h"

namespace corvane::testing {

namespace {

// The lossless loss at f: a resonator exactly there shorts the line, which the solver
// cannot divide by (NaN): an infinite loss.
double LossDb(double f)
{
    const double loss = SweptLossDb(f);
    return std::isnan(loss) ? HUGE_VAL : loss;
}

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

// The least (sign 1) or the most (sign -1) loss between x0 and x1 and where it lies, by
// golden sections.
Least ExtremeBetween(double x0, double x1, double sign)
{
    constexpr double Golden = 0.6180339887498949;
    for (int k = 0; k < 60; ++k) {
        const double p = x1 - Golden * (x1 - x0), q = x0 + Golden * (x1 - x0);
        if (sign * LossDb(p) < sign * LossDb(q)) {
            x1 = q;
        } else {
            x0 = p;
        }
    }
    return {(x0 + x1) / 2.0, LossDb((x0 + x1) / 2.0)};
}

Least LeastBetween(double x0, double x1) { return ExtremeBetween(x0, x1, 1.0); }

// Where the loss crosses level between above (at or over it) and below, by halving.
double Crossing(double above, double below, double level)
{
    for (int i = 0; i < 100; ++i) {
        const double mid = (above + below) / 2.0;
        (LossDb(mid) < level ? below : above) = mid;
    }
    return (above + below) / 2.0;
}

// Walks from the stop band's centre towards side; where the loss first falls below
// level (linear between points; the centre itself where it is already below there), 0
// when it never does within three widths. A transmission spike may be narrower than a
// step: between two notches (a walked point lower than both neighbours) or on the
// flank of one (either side of a point higher than both), where the walked points only
// fall. There the least loss is searched, and where it reaches below the level the
// stop band ends at its flank (bisected).
double WalkOut(const AskedFilter& a, double side, double level)
{
    const double fg = std::sqrt((a.f0 - a.width / 2) * (a.f0 + a.width / 2));
    const double step = side * a.width / 4000.0;
    double previous = LossDb(fg), beforePrevious = previous;
    if (previous < level) {
        return fg;
    }
    // No frequency lies below 0 Hz (the solver there gives the mirror of the positive
    // side): a stop band reaching down to it ends there, read a thousandth of a step
    // above, where DC itself may have no finite loss.
    const double lowest = std::fabs(step) / 1000;
    for (int k = 1; k <= 12000; ++k) {
        const double f = fg + k * step;
        if (f <= lowest) {
            return LossDb(lowest) < level ? Crossing(f - step, lowest, level) : lowest;
        }
        const double loss = LossDb(f);
        const bool dip = previous < beforePrevious && previous < loss;
        const bool notch = previous > beforePrevious && previous > loss;
        if (k >= 2 && (dip || notch)) {
            // Searched between the walked points, nearest the centre first.
            const double before = f - 2 * step, at = f - step;
            const std::vector<std::pair<double, double>> spans =
                dip ? std::vector<std::pair<double, double>>{{before, f}}
                    : std::vector<std::pair<double, double>>{{before, at}, {at, f}};
            for (const auto& [from, to] : spans) {
                const Least least = LeastBetween(from, to);
                if (least.lossDb < level) {
                    return Crossing(dip && (least.f - at) * side > 0 ? at : from, least.f, level);
                }
            }
        }
        if (loss < level) {
            return f - step * (level - loss) / (previous - loss);
        }
        beforePrevious = previous;
        previous = loss;
    }
    return 0.0;
}

// A sweep's least and most loss, and whether every point of it was solved.
struct SweptSpan {
    double least = HUGE_VAL, most = -HUGE_VAL;
    bool analysed = true;
};

// Around a local extreme of a sweep, two points either side: a peak a few hundred hertz
// wide may sit beside the notches of the resonators that make it, beyond the next point,
// with a shallower dip on their other side; swept again 4 times finer, each minimum
// there refined.
double LeastAround(double x0, double x1)
{
    std::vector<double> f, loss;
    double least = HUGE_VAL;
    for (int k = 0; k <= 16; ++k) {
        f.push_back(x0 + (x1 - x0) * k / 16);
        loss.push_back(LossDb(f.back()));
        least = std::min(least, loss.back());
    }
    for (std::size_t k = 1; k + 1 < f.size(); ++k) {
        if (loss[k] < loss[k - 1] && loss[k] <= loss[k + 1]) {
            least = std::min(least, ExtremeBetween(f[k - 1], f[k + 1], 1.0).lossDb);
        }
    }
    return least;
}

// A plain sweep of points + 1 points from `from` to `to` (both ends on it), every local
// maximum refined and, with `searchLeast`, the least loss searched around every local
// extreme: between ends far apart, or at a deep ripple, a pass band's transmission
// peaks narrow to a few kilohertz, and its loss may climb to a maximum between two
// points. An extreme counts where the loss differs from both neighbours by more than
// the solver's rounding (a flat pass band reads 0 dB give or take 1e-15).
SweptSpan SweepSpan(double from, double to, int points, bool searchLeast)
{
    SweptSpan span;
    std::vector<double> f, loss;
    for (int k = 0; k <= points; ++k) {
        f.push_back(from + (to - from) * k / points);
        loss.push_back(LossDb(f.back()));
        span.analysed = span.analysed && !std::isnan(loss.back());
        span.least = std::min(span.least, loss.back());
        span.most = std::max(span.most, loss.back());
    }
    constexpr double Rounding = 1e-9; // dB
    // An end point lower than the next counts as a minimum: a band-stop's pass band may
    // dip just beyond its edge.
    const std::size_t last = f.size() - 1;
    for (std::size_t k = 0; k <= last; ++k) {
        const double left = k > 0 ? loss[k - 1] : HUGE_VAL, right = k < last ? loss[k + 1] : HUGE_VAL;
        const bool dip = loss[k] < left - Rounding && loss[k] < right - Rounding;
        const bool notch = k > 0 && k < last && loss[k] > left + Rounding && loss[k] > right + Rounding;
        if (notch) {
            span.most = std::max(span.most, ExtremeBetween(f[k - 1], f[k + 1], -1.0).lossDb);
        }
        // A notch's far flank may hold a peak that no point fell on.
        if (searchLeast && (dip || notch)) {
            span.least = std::min(span.least, LeastAround(f[k < 2 ? 0 : k - 2], f[std::min(k + 2, last)]));
        }
    }
    return span;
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
    // The pass band's least loss (and whether every point of it was solved).
    SweptSpan pass;
    pass.least = HUGE_VAL;
    const auto take = [&pass](const SweptSpan& span) {
        pass.least = std::min(pass.least, span.least);
        pass.analysed = pass.analysed && span.analysed;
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
        take(SweepSpan(AskedFrequency(a, re, -1.0), AskedFrequency(a, re, 1.0), 4000, true));
        // A held band no wider than the two shifts is the edges' alone: not read.
        const double from = AskedFrequency(a, held, -1.0) + shift, to = AskedFrequency(a, held, 1.0) - shift;
        r.rippleDb = to > from ? SweepSpan(from, to, 4000, false).most - flat : a.rippleDb;
    } else {
        const double lower = WalkOut(a, -1.0, level), upper = WalkOut(a, 1.0, level);
        if (lower == 0.0 || upper == 0.0) {
            return r;
        }
        r.lowerEdge = (lower - (a.f0 - a.width / 2)) / a.width;
        r.upperEdge = (upper - (a.f0 + a.width / 2)) / a.width;
        // Beside the stop band: from each ripple edge out to three widths beyond the asked
        // edge, and at least two and a half widths on (where a high cut-off level puts the
        // ripple edge far out), at every band: below, down to a thousandth of the ripple
        // edge where three widths would reach DC. Where the construction's lines repeat
        // there, that is the pass band like any other. Besides the sweep's maxima, the
        // loss where any kept arm blocks the through path (NotchArms): a resonator a few
        // hertz wide lies between any two points.
        double worst = flat;
        for (double side : {-1.0, 1.0}) {
            const double edge = AskedFrequency(a, held, side);
            if (!(edge > 0.0) || !std::isfinite(edge)) {
                continue; // no pass band on this side to read
            }
            const double asked = a.f0 + side * a.width / 2;
            const double outer = side > 0 ? std::max(asked + 3 * a.width, edge + 2.5 * a.width)
                                          : std::max(std::min(asked - 3 * a.width, edge - 2.5 * a.width), edge / 1000);
            take(SweepSpan(edge, outer, 3000, true));
            if (std::fabs(outer - edge) > shift) {
                const double from = edge + side * shift;
                worst = std::max(worst, SweepSpan(from, outer, 3000, false).most);
                for (const ArmResonance& arm : ArmResonances(*CircuitBlock, std::min(from, outer), std::max(from, outer))) {
                    worst = std::max(worst, LossDb(arm.f));
                }
            }
        }
        r.rippleDb = worst - flat;
    }
    r.flatOffDb = pass.least == HUGE_VAL ? 0.0 : pass.least - flat;
    if (a.bandStop) {
        const double fg = std::sqrt((a.f0 - a.width / 2) * (a.f0 + a.width / 2));
        r.centreFloorDb = centreFloorDb.value_or(AskedCentreFloorDb(a));
        const double centreShort = r.centreFloorDb - LossDb(fg); // a resonator on it: infinitely deep
        r.centreShortDb = centreShort > 0.0 || std::isnan(centreShort) ? centreShort : 0.0;
    }
    const double skirt = flat + AskedPrototypeLossDb(a, 2.0);
    for (double side : {-1.0, 1.0}) {
        r.skirtShortDb = std::max(r.skirtShortDb, skirt - LossDb(AskedFrequency(a, 2.0, side)));
    }
    r.analysed = pass.analysed && std::isfinite(r.skirtShortDb) && !std::isnan(r.centreShortDb);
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
