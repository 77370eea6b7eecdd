#include "resonators/ConductorQ.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "design/TemBlock.h"
#include "resonators/CrossSectionSolver.h"
#include "resonators/LineModels.h"

namespace corvane {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Mu0 = 4e-7 * Pi;
constexpr double MetresPerInch = 0.0254;
// The recession, of the smallest metal feature or clearance: small enough to stay
// linear, large enough that the capacitance change stands well above the mesh noise.
constexpr double RecessionFraction = 0.05;

// Smallest thickness, width or clearance of the cross-section, where the recession
// must stay small.
double SmallestFeature(const FieldCrossSection& x)
{
    double smallest = x.planeSpacing;
    const auto take = [&smallest](double v) {
        if (v > 0.0) {
            smallest = std::min(smallest, v);
        }
    };
    for (size_t k = 0; k < x.conductors.size(); ++k) {
        const FieldConductor& c = x.conductors[k];
        take(c.width);
        take(c.height);
        take(c.y - c.height / 2.0);
        take(x.planeSpacing - c.y - c.height / 2.0);
        take(c.x - c.width / 2.0 - x.leftWall);
        take(x.rightWall - c.x - c.width / 2.0);
        if (k + 1 < x.conductors.size()) {
            const FieldConductor& n = x.conductors[k + 1];
            take(n.x - n.width / 2.0 - c.x - c.width / 2.0);
        }
    }
    return smallest;
}

// Every metal surface moved d into its metal (d < 0: out of it).
FieldCrossSection Receded(FieldCrossSection x, double d)
{
    x.planeSpacing += 2.0 * d;
    x.leftWall -= d;
    x.rightWall += d;
    for (FieldConductor& c : x.conductors) {
        c.y += d;
        c.width -= 2.0 * d;
        if (c.shape == FieldConductor::Shape::Round) {
            c.height = c.width;
        } else if (c.height > 0.0) {
            c.height -= 2.0 * d;
        }
    }
    return x;
}

// Capacitance in air of conductor i with every conductor at one potential.
double EvenAirCapacitance(const FieldCrossSection& x, int i, double fineness)
{
    const FieldSolution s = SolveCrossSection(x, fineness);
    if (!s.ok) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    double q = 0.0;
    for (int j = 0; j < s.airCapacitance.n; ++j) {
        q += s.airCapacitance(i, j);
    }
    return q;
}

} // namespace

double IncrementalInductanceQ(const FieldCrossSection& section, int index, double f, double fineness)
{
    FieldCrossSection x = section;
    x.substrateHeight = 0.0; // the inductance is the air line's
    x.substrateEr = 1.0;
    if (index < 0 || index >= static_cast<int>(x.conductors.size()) || !(f > 0.0)) {
        return 0.0;
    }
    const double d = RecessionFraction * SmallestFeature(x);
    const double c0 = EvenAirCapacitance(x, index, fineness);
    const double inward = EvenAirCapacitance(Receded(x, d), index, fineness);
    const double outward = EvenAirCapacitance(Receded(x, -d), index, fineness);
    // L = mu0 eps0 / C: dL / L = -dC / C.
    const double growth = -(inward - outward) / (2.0 * d * MetresPerInch * c0);
    if (!std::isfinite(growth) || !(growth > 0.0)) {
        return 0.0;
    }
    // Q = omega L / R with R = (Rs / mu0) dL/dn.
    return 2.0 * Pi * f * Mu0 / (CopperSurfaceResistance(f) * growth);
}

double RowConductorQ(const RowLayout& layout, int index, double f, double fineness)
{
    FieldCrossSection x = CrossSectionOf(layout);
    if (layout.medium == TemMedium::Microstrip && layout.t > 0.0) {
        for (FieldConductor& c : x.conductors) {
            c.height = layout.t;
            c.y = layout.b + layout.t / 2.0;
        }
    }
    return IncrementalInductanceQ(x, index, f, fineness);
}

double LoneLineConductorQ(RowLayout layout, double w, double f, double fineness)
{
    layout.widths = {w};
    layout.gaps.clear();
    return RowConductorQ(layout, 0, f, fineness);
}

} // namespace corvane
