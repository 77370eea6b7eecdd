#include "power/CoupledPairProfile.h"

#include <algorithm>
#include <cmath>

#include "design/GoldenSection.h"

namespace corvane {
namespace {

// |cosh(gl t) a - sinh(gl t) b| over t in [0, 1]: a line's voltage (a = V, b = Z I)
// or current (a = I, b = Y V) from its start. Sampled a sixteenth of a radian of phase
// apart, so that at most one turn lies between two samples, then the best bracket
// narrowed.
double LargestOf(Complex a, Complex b, Complex gl)
{
    constexpr double SampleStep = 1.0 / 16.0;
    constexpr int MostSamples = 1 << 14;
    const auto value = [&](double t) { return std::abs(std::cosh(gl * t) * a - std::sinh(gl * t) * b); };
    const int intervals =
        std::clamp(static_cast<int>(std::ceil(std::fabs(gl.imag()) / SampleStep)), 8, MostSamples);
    int best = 0;
    double largest = -1;
    for (int k = 0; k <= intervals; ++k) {
        const double v = value(static_cast<double>(k) / intervals);
        if (std::isnan(v))
            return v; // no number to look along: the row shows what the walk carried
        if (v > largest) {
            largest = v;
            best = k;
        }
    }
    const double lo = static_cast<double>(std::max(best - 1, 0)) / intervals;
    const double hi = static_cast<double>(std::min(best + 1, intervals)) / intervals;
    const auto bracket = NarrowToLargest(lo, hi, 40, value);
    return std::max(largest, value((bracket.first + bracket.second) / 2));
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
