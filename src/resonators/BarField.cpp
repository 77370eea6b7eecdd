#include "resonators/BarField.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "design/TemBlock.h"
#include "resonators/CrossSectionSolver.h"
#include "resonators/TemFieldFit.h"

namespace corvane {

namespace {

constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double CoarseFineness = 0.5;   // the first steps' mesh: half the panels ...
constexpr double CoarseTolerance = 3e-3; // ... until the miss is this small

} // namespace

double BarFieldImpedance(double w, double b, double t, double er, double fineness)
{
    RowLayout bar;
    bar.medium = TemMedium::RectBar;
    bar.b = b;
    bar.t = t;
    bar.er = er;
    bar.widths = {w};
    const FieldSolution s = SolveCrossSection(CrossSectionOf(bar), fineness);
    if (!s.ok)
        return NotANumber;
    const double z = LineImpedance(s, 0, er);
    return std::isfinite(z) && z > 0.0 ? z : NotANumber;
}

BarFieldReach BarReach(double b, double t, double er)
{
    if (!(t <= ThickestFieldRatio * b))
        return {NotANumber, NotANumber};
    return {BarFieldImpedance(WidestBarRatio * b, b, t, er), BarFieldImpedance(NarrowestBarRatio * b, b, t, er)};
}

namespace {

// The root of a decreasing miss(x) between `low` (miss >= 0) and `high` (miss <= 0) by
// secant steps from `start`, kept inside the bracket (the Illinois way, so that neither
// end sticks); NaN when the miss is no number or the steps run out.
template <typename Miss>
double FallingRoot(double low, double high, double start, double tolerance, const Miss& miss)
{
    constexpr int MaxSteps = 40;
    double missLow = std::numeric_limits<double>::quiet_NaN(), missHigh = missLow; // unknown until solved
    double previous = start, previousMiss = miss(start);
    if (!std::isfinite(previousMiss))
        return NotANumber;
    if (std::fabs(previousMiss) <= tolerance)
        return start;
    const double span = high - low;
    (previousMiss > 0.0 ? low : high) = start;
    (previousMiss > 0.0 ? missLow : missHigh) = previousMiss;
    constexpr double FirstStep = 0.02; // of the bracket, for the second point of the secant
    double x = start + (previousMiss > 0.0 ? FirstStep : -FirstStep) * span;
    int side = 0;
    for (int k = 0; k < MaxSteps; ++k) {
        x = std::clamp(x, low, high);
        const double m = miss(x);
        if (!std::isfinite(m))
            return NotANumber;
        if (std::fabs(m) <= tolerance)
            return x;
        if (m > 0.0) {
            low = x;
            missLow = m;
            if (side == 1 && std::isfinite(missHigh))
                missHigh /= 2.0;
            side = 1;
        } else {
            high = x;
            missHigh = m;
            if (side == -1 && std::isfinite(missLow))
                missLow /= 2.0;
            side = -1;
        }
        double next = x - m * (x - previous) / (m - previousMiss);
        if (std::isfinite(missLow) && std::isfinite(missHigh))
            next = (low * missHigh - high * missLow) / (missHigh - missLow);
        if (!(next > low && next < high))
            next = 0.5 * (low + high);
        previous = x;
        previousMiss = m;
        x = next;
    }
    return NotANumber;
}

} // namespace

double BarFieldWidth(double z, double b, double t, double er, double startWidth)
{
    // The impedance falls with the width about as the logarithm of it: the root in ln w
    // of ln(Z / z), from the formula's width where it gives one.
    constexpr double Tolerance = 1e-5;
    if (!(t <= ThickestFieldRatio * b))
        return NotANumber;
    const double narrow = std::log(NarrowestBarRatio * b), wide = std::log(WidestBarRatio * b);
    const double start = startWidth > 0.0 && std::isfinite(startWidth) ? std::clamp(std::log(startWidth), narrow, wide)
                                                                        : std::log(b);
    // Most steps on a coarse mesh; the last ones on the working one.
    double x = start;
    for (const std::pair<double, double>& plan : {std::pair{CoarseFineness, CoarseTolerance}, std::pair{1.0, Tolerance}}) {
        const double fineness = plan.first;
        const auto miss = [&](double at) { return std::log(BarFieldImpedance(std::exp(at), b, t, er, fineness) / z); };
        x = FallingRoot(narrow, wide, x, plan.second, miss);
        if (!std::isfinite(x))
            return NotANumber;
    }
    return std::exp(x);
}

double ThickestBarReaching(double z, double b, double er, double thinnest, double thickest)
{
    // The narrowest bar's impedance falls as the bar thickens.
    constexpr double Tolerance = 1e-8;
    thickest = std::min(thickest, ThickestFieldRatio * b);
    const auto missOn = [&](double fineness) {
        return [=](double t) { return std::log(BarFieldImpedance(NarrowestBarRatio * b, b, t, er, fineness) / z); };
    };
    const auto miss = missOn(1.0);
    if (!(miss(thinnest) >= 0.0))
        return NotANumber;
    if (miss(thickest) >= 0.0)
        return thickest;
    const double coarse = FallingRoot(thinnest, thickest, 0.5 * (thinnest + thickest), CoarseTolerance, missOn(CoarseFineness));
    const double start = std::isfinite(coarse) ? coarse : 0.5 * (thinnest + thickest);
    return FallingRoot(thinnest, thickest, start, Tolerance, miss);
}

} // namespace corvane
