#include "support/CoupledStripField.h"

#include <cmath>

namespace corvane::testing {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Eta0 = 376.730313668;

double Agm(double a, double b)
{
    for (int i = 0; i < 60 && std::abs(a - b) > 1e-16 * a; ++i) {
        const double m = (a + b) / 2.0;
        b = std::sqrt(a * b);
        a = m;
    }
    return a;
}

} // namespace

// K(k) = pi / (2 AGM(1, k')), so K(k')/K(k) = AGM(1, k') / AGM(1, k).
double EllipticRatio(double k) { return Agm(1.0, std::sqrt(1.0 - k * k)) / Agm(1.0, k); }

StripModes CohnExactModes(double er, double b, double w, double s)
{
    const double a = std::tanh(Pi * w / (2.0 * b));
    const double c = std::tanh(Pi * (w + s) / (2.0 * b));
    const double z = 30.0 * Pi / std::sqrt(er);
    return {z * EllipticRatio(a * c), z * EllipticRatio(a / c)};
}

double CohnExactSingle(double er, double b, double w)
{
    return 30.0 * Pi / std::sqrt(er) * EllipticRatio(std::tanh(Pi * w / (2.0 * b)));
}

StripPairMatrix UnequalStripPair(double er, double b, double w1, double w2, double s)
{
    const double eta = Eta0 / std::sqrt(er);
    const StripModes p1 = CohnExactModes(er, b, w1, s);
    const StripModes p2 = CohnExactModes(er, b, w2, s);
    // Capacitances over epsilon: ground of each strip, and the mutual one.
    const double c1 = eta / p1.even;
    const double c2 = eta / p2.even;
    const double cm = (eta / p1.odd - eta / p1.even + eta / p2.odd - eta / p2.even) / 4.0;
    // Maxwell matrix [[c1 + cm, -cm], [-cm, c2 + cm]] inverted, times eta.
    const double d = (c1 + cm) * (c2 + cm) - cm * cm;
    return {eta * (c2 + cm) / d, eta * cm / d, eta * (c1 + cm) / d};
}

} // namespace corvane::testing
