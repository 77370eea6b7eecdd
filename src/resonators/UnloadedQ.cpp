#include "resonators/UnloadedQ.h"

#include <cmath>

namespace corvane {

namespace {

std::optional<double> FiniteOrNothing(double value)
{
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace

// Impedance method of Q measurement (Ginzton, "Microwave Measurements", 1957, ch. 9):
// at the unloaded-Q band edges the resonator's reactance equals its resistance,
// z = r(1 + j). Its VSWR, (|z+1| + |z-1|) / (|z+1| - |z-1|), is that of 1/r + j,
// hence r0 = 1/VSWR for a load above the reference. re, the mean off-resonance
// reflection expressed as a resistance, corrects for coupling-loop loss; with re = 0
// and critical coupling the result is the classic 2.618.
std::optional<double> UnloadedQBandEdgeVswr(double vswrLo, double vswrFo, double vswrHi, bool loadAbove50)
{
    if (vswrLo == 0.0 || vswrFo == 0.0 || vswrHi == 0.0) {
        return std::nullopt;
    }
    const double re = (1.0 / vswrLo + 1.0 / vswrHi) * 0.5;
    const double r0 = loadAbove50 ? 1.0 / vswrFo : vswrFo;
    const double a = std::sqrt((1.0 + r0) * (1.0 + r0) + (1.0 + re) * (1.0 + re));
    const double b = std::sqrt((1.0 - r0) * (1.0 - r0) + (1.0 - re) * (1.0 - re));
    if (a == b) {
        return std::nullopt;
    }
    return FiniteOrNothing((a + b) / (a - b));
}

// Q = f0 / bandwidth with f0 the geometric mean of the band edges, which keeps Q the
// same whichever edge is read first (Pozar, "Microwave Engineering", section 6.1).
std::optional<double> UnloadedQFromBandEdges(double edgeLo, double edgeHi)
{
    const double product = edgeLo * edgeHi;
    const double bandwidth = std::fabs(edgeHi - edgeLo);
    if (product <= 0.0 || bandwidth == 0.0) {
        return std::nullopt;
    }
    return FiniteOrNothing(std::sqrt(product) / bandwidth);
}

} // namespace corvane
