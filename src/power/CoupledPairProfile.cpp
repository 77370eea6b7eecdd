#include "power/CoupledPairProfile.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "design/GoldenSection.h"

namespace corvane {
namespace {

// |cosh(gl t) a - sinh(gl t) b| over t in [0, 1]: a line's voltage (a = V, b = Z I)
// or current (a = I, b = Y V) from its start. With gl = al + j be it is P e^(gl t) +
// M e^(-gl t), whose square |P|^2 e^(2 al t) + |M|^2 e^(-2 al t) + 2 Re(P M* e^(2j be t))
// is a convex part and a ripple of period pi / |be|. A point moved one period towards
// the end where the convex part is larger is never lower, so a largest value lies
// within one period of an end, and only there is the line sampled: an eighth of a
// radian of phase apart (25 samples to a period of the ripple), each crest among the
// samples then narrowed.
double LargestOf(Complex a, Complex b, Complex gl)
{
    constexpr double SampleStep = 1.0 / 8.0;
    constexpr double Pi = 3.14159265358979323846;
    const double al = gl.real(), be = gl.imag();
    if (!std::isfinite(al) || !std::isfinite(be))
        return std::numeric_limits<double>::quiet_NaN();
    const Complex p = (a - b) / 2.0, m = (a + b) / 2.0;
    const double rising = std::norm(p), falling = std::norm(m);
    const Complex cross = p * std::conj(m);
    // The square at t from e^(2 al t) and e^(2j be t).
    const auto squaredOf = [&](double grown, Complex turn) {
        return rising * grown + falling / grown + 2 * (cross * turn).real();
    };
    const auto squared = [&](double t) { return squaredOf(std::exp(2 * al * t), std::polar(1.0, 2 * be * t)); };
    const double phase = std::fabs(be);
    const double intervals = std::max(8.0, std::ceil(phase / SampleStep));
    // Samples spanning one period of the ripple, and one more to hold its crest.
    const double period = phase > 0 ? std::ceil(Pi / phase * intervals) + 1 : intervals;
    const bool whole = 2 * period >= intervals;
    const int span = static_cast<int>(whole ? intervals : period);
    const double growStep = std::exp(2 * al / intervals);
    const Complex turnStep = std::polar(1.0, 2 * be / intervals);
    double largest = -1;
    // A crest between lo and hi: Newton's steps on the slope while they stay inside
    // and the curve bends down, else the bracket narrowed.
    const auto crest = [&](double lo, double hi, double t) {
        for (int step = 0; step < 8; ++step) {
            const double grown = std::exp(2 * al * t);
            const Complex turn = cross * std::polar(1.0, 2 * be * t);
            largest = std::max(largest, rising * grown + falling / grown + 2 * turn.real());
            const double slope = 2 * al * (rising * grown - falling / grown) - 4 * be * turn.imag();
            const double bend = 4 * al * al * (rising * grown + falling / grown) - 8 * be * be * turn.real();
            const double next = t - slope / bend;
            // At an end of the line falling inwards the end itself is the crest.
            if ((t == 0 && !(slope > 0)) || (t == 1 && !(slope < 0)))
                return;
            if (!(bend < 0) || !(next >= lo && next <= hi)) {
                const auto bracket = NarrowToLargest(lo, hi, 24, squared);
                largest = std::max(largest, squared((bracket.first + bracket.second) / 2));
                return;
            }
            t = next;
        }
        largest = std::max(largest, squared(t));
    };
    // False at a sample that gives no number to look along: the row shows what the
    // walk carried.
    const auto look = [&](double first) {
        double grown = std::exp(2 * al * first / intervals);
        Complex turn = std::polar(1.0, 2 * be * first / intervals);
        double before = -1, here = squaredOf(grown, turn);
        for (int j = 0; j <= span; ++j) {
            const double k = first + j;
            grown *= growStep;
            turn *= turnStep;
            const double after = k < intervals ? squaredOf(grown, turn) : -1;
            if (std::isnan(here) || std::isnan(after)) {
                largest = std::numeric_limits<double>::quiet_NaN();
                return false;
            }
            largest = std::max(largest, here);
            if (here >= before && here >= after)
                crest(std::max(k - 1, 0.0) / intervals, std::min(k + 1, intervals) / intervals, k / intervals);
            before = here;
            here = after;
        }
        return true;
    };
    if (look(0) && !whole)
        look(intervals - span);
    return std::sqrt(std::max(largest, 0.0));
}

} // namespace

LargestAlong LargestAlongPair(const CoupledPair& p, PairPort first, PairPort second)
{
    // Line 1 starts at the first port; line 2 starts open and ends at the second port,
    // whose current flows into the line, against x. Stepping back from the end:
    // V(0) = cosh(gl) V(l) + sinh(gl) Zc I(l), with I(l) = (0, -i2).
    const Complex v1 = first.v, i1 = first.i;
    const Complex v2 = std::cosh(p.gl) * second.v - std::sinh(p.gl) * p.self2 * second.i;
    LargestAlong out;
    out.voltage = std::max(LargestOf(v1, p.self1 * i1, p.gl), LargestOf(v2, p.mutual * i1, p.gl));
    const double det = p.self1 * p.self2 - p.mutual * p.mutual;
    if (!(det > 0) || !std::isfinite(det)) {
        // Not a real pair of lines: no admittance matrix, the port currents stand.
        out.current = std::max(std::abs(first.i), std::abs(second.i));
        return out;
    }
    // Currents from I(0) = (i1, 0) and Yc V(0), the admittance matrix Zc^-1.
    const Complex y1 = (p.self2 * v1 - p.mutual * v2) / det;
    const Complex y2 = (p.self1 * v2 - p.mutual * v1) / det;
    out.current = std::max(LargestOf(i1, y1, p.gl), LargestOf(Complex(0.0, 0.0), y2, p.gl));
    return out;
}

LargestAlong LargestAlongLine(double z0, Complex gl, Complex v, Complex i)
{
    LargestAlong out;
    out.voltage = LargestOf(v, z0 * i, gl);
    out.current = z0 > 0 ? LargestOf(i, v / z0, gl) : std::abs(i);
    return out;
}

} // namespace corvane
