#include "synthesis/AskedResponse.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "circuit/ElementModels.h"
#include "circuit/Solver.h"
#include "design/TextFormat.h"

namespace corvane {

namespace {

double Excess(double db) { return std::pow(10.0, db / 10.0) - 1.0; }

// Chebyshev polynomial of the first kind, for any real x.
double Chebyshev(int n, double x)
{
    x = std::fabs(x);
    return x <= 1.0 ? std::cos(n * std::acos(x)) : std::cosh(n * std::acosh(x));
}

bool EqualRipple(const AskedResponse& a) { return a.rippleDb > 0.0; }

constexpr double Infinite = std::numeric_limits<double>::infinity();

// The loss at a transmission zero, read a hair beside it where the lossless solver
// cannot divide: finite, as deep as the sweep's own grid can show; infinite where the
// solver gives no number a hair beside either (a stop band deeper than a double holds).
double LossAtZeroDb(double f)
{
    for (const double hair : {1e-9, 1e-7, 1e-5}) {
        if (const double loss = LosslessLossDb(f * (1.0 + hair)); std::isfinite(loss)) {
            return loss;
        }
    }
    return Infinite;
}

// The lossless loss at f; where the solver gives no number (a resonator exactly on f
// shorts the line), read as a transmission zero.
double DeepLossDb(double f)
{
    const double loss = LosslessLossDb(f);
    return std::isnan(loss) ? LossAtZeroDb(f) : loss;
}

// Samples of the lossless loss from a to b (inclusive).
struct Samples {
    std::vector<double> f, loss;
    bool analysed = true;
};

Samples Sample(double a, double b, int points)
{
    Samples s;
    s.f.resize(static_cast<std::size_t>(points));
    s.loss.resize(s.f.size());
    for (std::size_t k = 0; k < s.f.size(); ++k) {
        s.f[k] = a + (b - a) * static_cast<double>(k) / static_cast<double>(points - 1);
        s.loss[k] = DeepLossDb(s.f[k]);
        s.analysed = s.analysed && std::isfinite(s.loss[k]);
    }
    return s;
}

// The most loss between a and b, around a sampled local extreme: sampled again finer,
// every finer maximum refined. A notch a few kilohertz wide in a pass band shows on the
// samples as no more than a kink beside the turn of the loss it sits in.
double MostNear(double a, double b)
{
    constexpr int Points = 33;
    double most = -Infinite, before = LosslessLossDb(a), at = LosslessLossDb(a + (b - a) / (Points - 1));
    most = std::isfinite(before) ? before : most;
    for (int k = 1; k + 1 < Points; ++k) {
        const double next = LosslessLossDb(a + (b - a) * (k + 1) / (Points - 1));
        most = std::isfinite(at) ? std::max(most, at) : most;
        if (at >= before && at > next) {
            most = std::max(most, LosslessExtremeLossDb(a + (b - a) * (k - 1) / (Points - 1),
                                                        a + (b - a) * (k + 1) / (Points - 1), 1.0));
        }
        before = at;
        at = next;
    }
    return std::isfinite(at) ? std::max(most, at) : most;
}

// The most loss between from and to (either order): the samples lying between, the
// two ends themselves (a pass band's loss often climbs towards the stop band right up
// to the judged range's end), and around every sampled maximum, sampled again finer
// (MostNear); with `dips` also around every sampled minimum, as the least loss is
// searched (a band-stop's resonators leave notches beside the pass band's turns).
double MostLossDb(const Samples& s, double from, double to, bool dips)
{
    const double lo = std::min(from, to), hi = std::max(from, to);
    double most = -Infinite;
    for (double end : {lo, hi}) {
        const double loss = LosslessLossDb(end);
        most = std::isfinite(loss) ? std::max(most, loss) : most; // the samples say whether it was analysed
    }
    const std::size_t last = s.f.size() - 1;
    for (std::size_t k = 0; k <= last; ++k) {
        if (s.f[k] < lo || s.f[k] > hi) {
            continue;
        }
        most = std::max(most, s.loss[k]);
        if (k == 0 || k == last) {
            continue;
        }
        constexpr double Rounding = 1e-9;
        const bool peak = s.loss[k] >= s.loss[k - 1] && s.loss[k] > s.loss[k + 1];
        const bool dip = dips && s.loss[k] < s.loss[k - 1] - Rounding && s.loss[k] < s.loss[k + 1] - Rounding;
        if (dips && (peak || dip)) {
            const double a = std::max(lo, s.f[k < 2 ? 0 : k - 2]);
            const double b = std::min(hi, s.f[std::min(k + 2, last)]);
            most = std::max(most, MostNear(a, b));
        } else if (peak) {
            const double a = std::max(lo, std::min(s.f[k - 1], s.f[k + 1]));
            const double b = std::min(hi, std::max(s.f[k - 1], s.f[k + 1]));
            most = std::max(most, LosslessExtremeLossDb(a, b, 1.0));
        }
    }
    return most;
}

// The least loss between a and b, around a sampled local extreme: sampled again finer,
// every finer minimum refined. Between ends far apart a transmission peak a few hundred
// hertz wide can sit beside the notches of the resonators that make it, in a hollow of
// the samples that also holds a shallower dip on the notches' other side.
double LeastNear(double a, double b)
{
    constexpr int Points = 33;
    const Samples fine = Sample(a, b, Points);
    double least = Infinite;
    for (std::size_t k = 0; k < fine.f.size(); ++k) {
        least = std::isfinite(fine.loss[k]) ? std::min(least, fine.loss[k]) : least;
        if (k > 0 && k + 1 < fine.f.size() && fine.loss[k] <= fine.loss[k - 1] && fine.loss[k] < fine.loss[k + 1]) {
            least = std::min(least, LosslessExtremeLossDb(fine.f[k - 1], fine.f[k + 1], -1.0));
        }
    }
    return least;
}

// The least loss of the samples, searched around every local minimum (an end sample
// lower than its neighbour too: a band-stop's pass band may dip just beyond its edge)
// and, where a peak may stand on a notch's far flank, every local maximum: the deepest
// need not lie beside the least sample.
double LeastLossDb(const Samples& s)
{
    double least = *std::min_element(s.loss.begin(), s.loss.end());
    const std::size_t last = s.f.size() - 1;
    for (std::size_t k = 0; k <= last; ++k) {
        // Beyond the solver's rounding: a flat pass band reads 0 dB give or take 1e-15.
        constexpr double Rounding = 1e-9;
        const double left = k > 0 ? s.loss[k - 1] : Infinite, right = k < last ? s.loss[k + 1] : Infinite;
        const bool dip = s.loss[k] < left - Rounding && s.loss[k] < right - Rounding;
        const bool notch = k > 0 && k < last && s.loss[k] > left + Rounding && s.loss[k] > right + Rounding;
        if (dip || notch) {
            // Two steps either side: the peak may lie beyond the neighbouring sample.
            least = std::min(least, LeastNear(s.f[k < 2 ? 0 : k - 2], s.f[std::min(k + 2, last)]));
        }
    }
    return least;
}

// Where an arm of CircuitBlock's cascade blocks the signal between lo and hi: a shunt
// arm's reactance, or a series arm's susceptance, rising through zero (a lossless
// transmission zero, however narrow). In closed form for the series LC, the tapped
// inductor and the parallel LC (whose zero and pole can lie a few hertz apart, between
// any samples); other arms on a dense walk of their chain matrix.
double ArmBlocking(const BranchRecord& r, double f, double fq)
{
    TwoPortMatrix m;
    if (!BranchChainMatrix(m, r, f, fq)) {
        return std::nan("");
    }
    return r.Series != 0 ? (1.0 / m.M12).imag() : (1.0 / m.M21).imag();
}

void ArmZeros(const BranchRecord& r, double fq, double lo, double hi, std::vector<double>& zeros)
{
    const auto keep = [&](double f) {
        if (f >= lo && f <= hi) {
            zeros.push_back(f);
        }
    };
    const bool shunt = r.Series == 0;
    if ((shunt && r.Kind == BranchKind::SLC) || (!shunt && r.Kind == BranchKind::PLC)) {
        keep(1.0 / (ModelTwoPi * std::sqrt(r.Value1 * r.Value2)));
        return;
    }
    if (shunt && r.Kind == BranchKind::CCL) {
        keep(1.0 / (ModelTwoPi * std::sqrt(r.Value3 * (r.Value1 + r.Value2))));
        return;
    }
    if (!(shunt && r.Kind == BranchKind::NotchStub)) {
        return;
    }
    constexpr int Points = 4000;
    double fa = lo, qa = ArmBlocking(r, lo, fq);
    for (int k = 1; k <= Points; ++k) {
        const double fb = lo + (hi - lo) * k / Points;
        const double qb = ArmBlocking(r, fb, fq);
        if (qa < 0.0 && qb >= 0.0) {
            double a = fa, b = fb;
            constexpr int Halvings = 60;
            for (int i = 0; i < Halvings; ++i) {
                const double mid = 0.5 * (a + b);
                (ArmBlocking(r, mid, fq) < 0.0 ? a : b) = mid;
            }
            zeros.push_back(0.5 * (a + b));
        }
        fa = fb;
        qa = qb;
    }
}

std::vector<double> TransmissionZeros(double lo, double hi)
{
    const LosslessAnalysis lossless;
    const CIRCUIT& c = *CircuitBlock;
    std::vector<double> zeros;
    for (int k = 1; k <= c.BranchCount; ++k) {
        ArmZeros(c.Branch[k], BranchQFrequency(c.Branch[k], c.RefFrequency), lo, hi, zeros);
    }
    return zeros;
}

// An edge off by the limit moves the whole response with it, the ends of its ripple
// band by as much (a stretch moves them less): so much of the ripple band at each end is
// left to the edge measure, and the ripple is held over the rest of it.
double EdgeTrimHz(const AskedResponse& a, const MissLimits& limits) { return limits.edge * a.Width(); }

// Where the pass band held to the ripple ends, as a low-pass omega: the ripple edge, or
// for a maximally flat response where its loss reaches the ripple limit.
double HeldEdgeOmega(const AskedResponse& a, const MissLimits& limits)
{
    if (EqualRipple(a) || a.cutoffDb <= limits.rippleDb) {
        return a.RippleEdgeOmega();
    }
    return std::pow(Excess(limits.rippleDb) / Excess(a.cutoffDb), 0.5 / a.order);
}

void MeasureBandpass(const AskedResponse& a, const MissLimits& limits, ResponseMiss& miss)
{
    const double w = a.Width();
    // A wide band's sweep stops short of 0 Hz, where no network can be analysed.
    const double from = std::max(a.lowerEdge - 1.5 * w, 0.5 * a.lowerEdge);
    const PassBand band = MeasurePassBand(from, a.upperEdge + 1.5 * w, a.CutoffLevelDb(), 1201);
    if (!band.found) {
        miss.edge = Infinite;
        return;
    }
    miss.edge = std::max(std::fabs(band.lowerEdge - a.lowerEdge), std::fabs(band.upperEdge - a.upperEdge)) / w;
    const double re = a.RippleEdgeOmega();
    const Samples inside = Sample(a.FrequencyAt(re, -1.0), a.FrequencyAt(re, 1.0), 801);
    if (!inside.analysed) {
        miss.edge = Infinite;
        return;
    }
    const double trim = EdgeTrimHz(a, limits);
    const double held = HeldEdgeOmega(a, limits);
    const double heldFrom = a.FrequencyAt(held, -1.0) + trim, heldTo = a.FrequencyAt(held, 1.0) - trim;
    // A held band narrower than twice the trim is all the edges' own.
    if (heldTo > heldFrom) {
        miss.rippleDb = std::max(0.0, MostLossDb(inside, heldFrom, heldTo, false) - a.RippleLevelDb());
    }
    miss.flatDb = std::fabs(LeastLossDb(inside) - a.flatLossDb);
}

// The least loss between a and b and where it lies, by golden section (one minimum
// there assumed).
struct Dip {
    double f, loss;
};

Dip LeastBetween(double a, double b)
{
    constexpr double InvPhi = 0.6180339887498949;
    constexpr int Steps = 40; // a 25-kHz bracket to a hundredth of a hertz
    double c = b - InvPhi * (b - a), d = a + InvPhi * (b - a);
    double lc = LosslessLossDb(c), ld = LosslessLossDb(d);
    for (int k = 0; k < Steps; ++k) {
        if (lc < ld) {
            b = d;
            d = c;
            ld = lc;
            c = b - InvPhi * (b - a);
            lc = LosslessLossDb(c);
        } else {
            a = c;
            c = d;
            lc = ld;
            d = a + InvPhi * (b - a);
            ld = LosslessLossDb(d);
        }
    }
    return lc < ld ? Dip{c, lc} : Dip{d, ld};
}

// Where the loss falls below level between inside (at or above it) and outside (below).
double CrossingHz(double inside, double outside, double level)
{
    constexpr int Halvings = 60; // past the last bit of any frequency
    for (int i = 0; i < Halvings; ++i) {
        const double mid = 0.5 * (inside + outside);
        (LosslessLossDb(mid) < level ? outside : inside) = mid;
    }
    return 0.5 * (inside + outside);
}

// The first point from `from` (at or over the level) towards `to` where the loss falls
// below level, on a walk a sixteenth of the span apart, each walked local minimum
// refined; 0 when there is none.
double FinerCrossing(double from, double to, double level)
{
    constexpr int Steps = 16;
    const double step = (to - from) / Steps;
    double above = from, before = from, beforeLoss = Infinite, insideLoss = LosslessLossDb(from);
    for (int k = 1; k <= Steps; ++k) {
        const double f = from + k * step;
        const double loss = LosslessLossDb(f);
        if (loss < level) {
            return CrossingHz(above, f, level);
        }
        if (insideLoss <= beforeLoss && insideLoss < loss) {
            const Dip dip = LeastBetween(before, f);
            if (dip.loss < level) {
                return CrossingHz(before, dip.f, level);
            }
        }
        before = f - step;
        beforeLoss = insideLoss;
        insideLoss = loss;
        above = f;
    }
    return 0.0;
}

// The lowest frequency of a band-stop's judged pass band, of its ripple edge, and of
// its stop band's walk, of the asked lower edge: 0 Hz itself cannot be analysed.
constexpr double LowestJudged = 1e-3;

// The lossless loss at f and the inverse transfer 1/S21 it is read from: infinitely
// deep where the solver gives no number (a resonator on f shorts the line, or the loss
// is past what a double holds). Between resistive ends a lossless network's 1/S21 has
// real and imaginary parts that are real functions of frequency: its loss falls low
// only where both are small.
struct Reading {
    double f = 0.0;
    double lossDb = Infinite;
    Complex inverse{std::nan(""), std::nan("")};
};

Reading ReadAt(double f)
{
    const LosslessAnalysis lossless;
    const CIRCUIT& c = *CircuitBlock;
    Reading r;
    r.f = f;
    if (AnalyzeAtFrequency(NetworkResults, f, c.Termination[2], c.Termination[1]) == 0) {
        const Complex s21 = NetworkResults[0].M21;
        if (const double loss = -10.0 * std::log10(std::norm(s21)); !std::isnan(loss)) {
            r.lossDb = loss;
            r.inverse = 1.0 / s21;
        }
    }
    return r;
}

using TransferPart = double (*)(Complex);

// Where one part of 1/S21, of opposite signs at a and b, passes through zero: by
// regula falsi (Illinois), to the last bits or a pole.
double PartZero(Reading a, Reading b, TransferPart part)
{
    constexpr int Steps = 60;
    double va = part(a.inverse), vb = part(b.inverse);
    int kept = 0; // the end kept last: -1 a, +1 b
    for (int k = 0; k < Steps && std::fabs(b.f - a.f) > 1e-13 * std::fabs(a.f); ++k) {
        double f = (a.f * vb - b.f * va) / (vb - va);
        if (!(f > std::min(a.f, b.f) && f < std::max(a.f, b.f))) {
            f = 0.5 * (a.f + b.f);
        }
        const Reading c = ReadAt(f);
        const double vc = part(c.inverse);
        if (!std::isfinite(vc) || vc == 0.0) {
            return f;
        }
        if ((vc > 0.0) == (vb > 0.0)) {
            b = c;
            vb = vc;
            va = kept == -1 ? 0.5 * va : va;
            kept = -1;
        } else {
            a = c;
            va = vc;
            vb = kept == 1 ? 0.5 * vb : vb;
            kept = 1;
        }
    }
    return std::fabs(va) < std::fabs(vb) ? a.f : b.f;
}

// A transmission spike between two points of a walk, however narrow: where a part of
// 1/S21 changes sign between them, the loss at its zero is the other part's alone
// (and where both change sign, the least between their zeros is searched). A point
// under level there, nearest the walk's start a; 0 when there is none.
double SpikeBetween(const Reading& a, const Reading& b, double level)
{
    const auto crosses = [&](TransferPart part) {
        const double va = part(a.inverse), vb = part(b.inverse);
        return std::isfinite(va) && std::isfinite(vb) && (va > 0.0) != (vb > 0.0);
    };
    std::vector<double> zeros;
    for (const TransferPart part : {TransferPart{[](Complex z) { return z.real(); }},
                                    TransferPart{[](Complex z) { return z.imag(); }}}) {
        if (crosses(part)) {
            zeros.push_back(PartZero(a, b, part));
        }
    }
    double spike = 0.0;
    const auto take = [&](double f, double loss) {
        if (loss < level && (spike == 0.0 || std::fabs(f - a.f) < std::fabs(spike - a.f))) {
            spike = f;
        }
    };
    for (const double zero : zeros) {
        take(zero, ReadAt(zero).lossDb);
    }
    if (zeros.size() == 2 && zeros[0] != zeros[1]) {
        const Dip dip = LeastBetween(std::min(zeros[0], zeros[1]), std::max(zeros[0], zeros[1]));
        take(dip.f, dip.loss);
    }
    return spike;
}

// A crossing out of the stop band towards side that opens a window of transmission at
// least NarrowestWindow of its frequency wide; 0 for one narrower (or none). Within
// ten thousand roundings of the frequency itself the sweep cannot tell a window from
// the rounding: in a stop band some 300 dB deep the parts of 1/S21 cancel to a few
// units at points a millionth of a hertz apart.
double Opens(double crossing, double side, double level)
{
    constexpr double NarrowestWindow = 1e-12;
    return crossing != 0.0 && LosslessLossDb(crossing * (1.0 + side * NarrowestWindow)) < level ? crossing : 0.0;
}

// Coming out of the stop band from its centre towards side, in steps out to three
// widths (below, no lower than LowestJudged of the asked lower edge): where the loss
// first falls below level, bisected; the lowest frequency walked where it stays above
// to there (the stop band reaches so far down); 0 when it stays above within three
// widths. A transmission spike can be far narrower than a step: between resonators'
// notches, or on a notch's flank, where the samples may only fall. Where the samples
// turn, or their slope changes by more than a tenth (a response smooth on the scale of
// a step does not), the last two steps are walked again finer; where a part of 1/S21
// changes sign within a step, its zero is read (SpikeBetween).
double StopBandEdge(const AskedResponse& a, double side, double level)
{
    // A step of a 1500th of the width: the parts of 1/S21 swing through zero and back
    // within a few thousandths of it where the lines are half waves.
    constexpr int Steps = 4500;
    const double centre = a.Centre(), step = side * 3.0 * a.Width() / Steps;
    const double lowest = LowestJudged * a.lowerEdge;
    // A resonator tuned onto the centre shorts the line there: as deep as can be.
    Reading inside = ReadAt(centre);
    double before = centre, beforeLoss = Infinite;
    const auto nearer = [centre](double edge, double other) {
        return edge == 0.0 || (other != 0.0 && std::fabs(other - centre) < std::fabs(edge - centre)) ? other : edge;
    };
    for (int k = 1; k <= Steps; ++k) {
        const bool floor = centre + k * step <= lowest;
        const Reading at = ReadAt(floor ? lowest : centre + k * step);
        const double loss = at.lossDb;
        double edge = 0.0;
        if (k >= 2 && std::isfinite(loss) && std::isfinite(inside.lossDb) && std::isfinite(beforeLoss)) {
            const double slope = loss - inside.lossDb, lastSlope = inside.lossDb - beforeLoss;
            const bool turns = (slope > 0.0) != (lastSlope > 0.0);
            const bool kinks = std::fabs(slope - lastSlope) > 0.1 * (std::fabs(slope) + std::fabs(lastSlope)) + 1e-3;
            if (turns || kinks) {
                edge = Opens(FinerCrossing(before, at.f, level), side, level);
            }
        }
        if (const double spike = SpikeBetween(inside, at, level); spike != 0.0) {
            edge = nearer(edge, Opens(CrossingHz(inside.f, spike, level), side, level));
        }
        if (edge == 0.0 && loss < level) {
            edge = CrossingHz(inside.f, at.f, level);
        }
        if (edge != 0.0) {
            return edge;
        }
        if (floor) {
            return lowest;
        }
        before = inside.f;
        beforeLoss = inside.lossDb;
        inside = at;
    }
    return 0.0;
}

void MeasureBandstop(const AskedResponse& a, const MissLimits& limits, ResponseMiss& miss)
{
    const double w = a.Width();
    const double level = a.CutoffLevelDb();
    const double lower = StopBandEdge(a, -1.0, level);
    const double upper = StopBandEdge(a, 1.0, level);
    if (lower == 0.0 || upper == 0.0) {
        miss.edge = Infinite;
        return;
    }
    miss.edge = std::max(std::fabs(lower - a.lowerEdge), std::fabs(upper - a.upperEdge)) / w;
    // A loss under the level on a second grid, which the walk's samples straddled
    // without a local minimum.
    const Samples stop = Sample(lower, upper, 401);
    for (double loss : stop.loss) {
        miss.splitDb = std::max(miss.splitDb, level - loss);
    }
    const double held = HeldEdgeOmega(a, limits);
    const double trim = EdgeTrimHz(a, limits);
    double least = Infinite;
    for (double side : {-1.0, 1.0}) {
        // The pass band beside the stop band: from the held edge out to three widths
        // beyond the asked edge (and never less than two and a half widths, where a high
        // cut-off level puts the ripple edge further out), at every band: where the
        // notch's lines repeat there is as much a pass band as anywhere. Below, short of
        // 0 Hz, where no network can be analysed.
        const double inner = a.FrequencyAt(held, side);
        const double outer = side < 0.0 ? std::max(std::min(a.lowerEdge - 3.0 * w, inner - 2.5 * w), LowestJudged * inner)
                                         : std::max(a.upperEdge + 3.0 * w, inner + 2.5 * w);
        const Samples pass = Sample(inner, outer, 801);
        if (!pass.analysed) {
            miss.edge = Infinite;
            return;
        }
        if (std::fabs(outer - inner) > trim) {
            const double from = inner + side * trim;
            double most = MostLossDb(pass, from, outer, true);
            for (const double zero : TransmissionZeros(std::min(from, outer), std::max(from, outer))) {
                most = std::max(most, LossAtZeroDb(zero));
            }
            miss.rippleDb = std::max(miss.rippleDb, most - a.RippleLevelDb());
        }
        least = std::min(least, LeastLossDb(pass));
    }
    miss.flatDb = std::isfinite(least) ? std::fabs(least - a.flatLossDb) : 0.0;
}

// The asked band-stop is infinitely deep at its centre: a built one holds at least the
// floor there. A resonator tuned exactly onto the centre shorts the line, which the
// lossless solver cannot divide by (no finite loss there, and a deep one a hair
// beside); where it gives no number beside it either, the stop band is deeper than a
// double holds: as deep as can be.
void MeasureCentre(const AskedResponse& a, ResponseMiss& miss)
{
    miss.centreFloorDb = a.centreFloorDb;
    miss.centreDb = std::max(0.0, a.centreFloorDb - DeepLossDb(a.Centre()));
}

} // namespace

double AskedResponse::Centre() const { return std::sqrt(lowerEdge * upperEdge); }

double AskedResponse::PrototypeOmega(double f) const
{
    const double f0 = Centre();
    const double detune = std::fabs(f / f0 - f0 / f);
    const double relative = Width() / f0;
    return bandStop ? relative / detune : detune / relative;
}

double AskedResponse::FrequencyAt(double omega, double side) const
{
    const double f0 = Centre();
    const double relative = Width() / f0;
    // f/f0 - f0/f = +-2a
    const double a = (bandStop ? relative / omega : omega * relative) / 2.0;
    return f0 * (side * a + std::sqrt(a * a + 1.0));
}

double AskedResponse::RippleEdgeOmega() const
{
    if (!EqualRipple(*this) || cutoffDb <= rippleDb) {
        return 1.0;
    }
    return 1.0 / std::cosh(std::acosh(std::sqrt(Excess(cutoffDb) / Excess(rippleDb))) / order);
}

double AskedResponse::LossAtOmega(double omega) const
{
    if (!EqualRipple(*this)) {
        return flatLossDb + 10.0 * std::log10(1.0 + Excess(cutoffDb) * std::pow(std::fabs(omega), 2.0 * order));
    }
    const double t = Chebyshev(order, omega / RippleEdgeOmega());
    return flatLossDb + 10.0 * std::log10(1.0 + Excess(rippleDb) * t * t);
}

double AskedResponse::LossDb(double f) const { return LossAtOmega(PrototypeOmega(f)); }

AskedBand AskedResponse::RippleBand() const
{
    const double re = RippleEdgeOmega();
    return {FrequencyAt(re, -1.0), FrequencyAt(re, 1.0), rippleDb, flatLossDb};
}

AskedResponse AskedResponseOf(const SPECDAT& s, bool bandStop)
{
    AskedResponse a;
    a.order = s.Order;
    a.rippleDb = s.TransferType == TransferChebyshev ? std::max(0.0, s.RippleDb) : 0.0;
    a.cutoffDb = std::max(s.BandwidthLevelDb, a.rippleDb);
    a.flatLossDb = ImpliedFlatLossDb(s.TerminationRatio, s.Order, a.rippleDb);
    a.lowerEdge = s.CenterFrequency - s.Bandwidth / 2.0;
    a.upperEdge = s.CenterFrequency + s.Bandwidth / 2.0;
    a.bandStop = bandStop;
    a.centreFloorDb = bandStop ? a.CutoffLevelDb() + CentreDepthOverCutoffDb : 0.0;
    return a;
}

bool ResponseMiss::Measured() const
{
    return std::isfinite(edge) && std::isfinite(rippleDb) && std::isfinite(flatDb) && std::isfinite(splitDb) &&
           std::isfinite(skirtDb) && std::isfinite(centreDb);
}

double PassedShareOfAskedBand(const AskedResponse& asked)
{
    constexpr int Points = 2001;
    const Samples s = Sample(asked.lowerEdge, asked.upperEdge, Points);
    const double level = asked.CutoffLevelDb();
    const auto passed = std::count_if(s.loss.begin(), s.loss.end(), [level](double loss) { return loss < level; });
    return static_cast<double>(passed) / Points;
}

double LeastLossBetweenDb(double a, double b, int points) { return LeastLossDb(Sample(a, b, points)); }

ResponseMiss MeasureResponseMiss(const AskedResponse& asked, const MissLimits& limits)
{
    ResponseMiss miss;
    if (asked.bandStop) {
        MeasureCentre(asked, miss);
        MeasureBandstop(asked, limits, miss);
    } else {
        MeasureBandpass(asked, limits, miss);
    }
    if (!std::isfinite(miss.edge)) {
        return miss;
    }
    const double askedSkirt = asked.LossAtOmega(2.0);
    for (double side : {-1.0, 1.0}) {
        miss.skirtDb = std::max(miss.skirtDb, askedSkirt - DeepLossDb(asked.FrequencyAt(2.0, side)));
    }
    return miss;
}

double Misfit(const ResponseMiss& miss, const MissLimits& limits)
{
    if (!miss.Measured()) {
        return Infinite;
    }
    if (miss.centreDb > 0.0) {
        return CentreMissFloor + miss.centreDb;
    }
    return std::max({miss.edge / limits.edge, miss.rippleDb / limits.rippleDb, miss.flatDb / limits.rippleDb,
                     miss.splitDb / limits.rippleDb, miss.skirtDb / limits.skirtDb});
}

std::string MissDescription(const ResponseMiss& miss, const MissLimits& limits)
{
    std::string parts;
    const auto add = [&parts](const std::string& part) { parts += (parts.empty() ? "" : ", ") + part; };
    if (miss.centreDb > 0.0) {
        // Tenths of a dB where that says how far; a shortfall under one dB in hundredths.
        const int digits = miss.centreDb < 1.0 ? 2 : 1;
        add(FormatText("the centre %.*f dB short of %.1f dB", digits, miss.centreDb, miss.centreFloorDb));
    }
    if (miss.edge > limits.edge) {
        add(FormatText("an edge %.1f %% of the width off", 100.0 * miss.edge));
    }
    if (miss.rippleDb > limits.rippleDb) {
        add(FormatText("the pass band %.2f dB over the ripple", miss.rippleDb));
    }
    if (miss.splitDb > limits.rippleDb) {
        add(FormatText("the stop band %.2f dB under the cut-off level inside", miss.splitDb));
    }
    if (miss.flatDb > limits.rippleDb) {
        add(FormatText("the flat loss %.2f dB off", miss.flatDb));
    }
    if (miss.skirtDb > limits.skirtDb) {
        add(FormatText("the stop band %.1f dB short half-way in", miss.skirtDb));
    }
    return parts;
}

} // namespace corvane
