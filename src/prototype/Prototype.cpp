#include "prototype/Prototype.h"
#include "prototype/EvenOrderRatio.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "design/LimitText.h"
#include "design/NumberText.h"
#include "design/RefusalField.h"
#include "design/TextFormat.h"
#include "platform/Ui.h"

namespace corvane {

namespace {

// Ten-digit constants, so that element values agree with the rest of the program.
constexpr double Pi = 3.141592654;
constexpr double HalfPi = 1.570796327;

struct PrototypeInput {
    int n;
    double cutoffDb;
    double rippleDb;
    double ratio; // 0 = single termination, otherwise at most 1
};

bool OrderInRange(int n) { return n >= MinPrototypeOrder && n <= MaxPrototypeOrder; }

// Reads the inputs; false (after the message) when the order does not fit the tables.
bool ReadPrototypeInput(const SPECDAT& spec, PrototypeInput& in)
{
    if (!OrderInRange(spec.Order)) {
        ShowSystemMessage(PrototypeOrderMessage);
        return false;
    }
    in.n = spec.Order;
    in.cutoffDb = spec.BandwidthLevelDb;
    in.rippleDb = spec.RippleDb;
    in.ratio = spec.TerminationRatio > 1.0 ? 1.0 / spec.TerminationRatio : spec.TerminationRatio;
    return true;
}

double Square(double x) { return x * x; }
double Acosh(double x) { return std::log(x + std::sqrt(x * x - 1.0)); }
double Asinh(double x) { return std::log(x + std::sqrt(x * x + 1.0)); }

double RippleEpsilon(double rippleDb) { return std::sqrt(std::pow(10.0, 0.1 * rippleDb) - 1.0); }
// beta = 2 asinh(1/eps) = ln coth(Ar / 17.37) of the equal-ripple formulas.
double RippleBeta(double eps) { return 2.0 * std::log(1.0 / eps + std::sqrt(1.0 / (eps * eps) + 1.0)); }

// Where the equal-ripple loss of order n rises through levelDb, in ripple edges. A
// level the ripple itself reaches (3 dB inside a ripple of 3 dB or more) lies within
// the band, whose edge then stands for it.
double EqualRippleEdge(double levelDb, double eps, int n)
{
    const double x = std::sqrt(std::pow(10.0, 0.1 * levelDb) - 1.0) / eps;
    return x > 1.0 ? std::cosh(Acosh(x) / n) : 1.0;
}

// The even-order refusal naming the ratios below and above 1 that build and the field takes.
std::string EvenOrderRatioRefusal(double limit, const TakenRatios& taken)
{
    const EvenOrderRatioEnds ends = EvenOrderRatioEndTexts(limit, taken);
    if (ends.below.empty() && ends.above.empty())
        return EvenOrderEqualEndsMessage;
    if (ends.above.empty())
        return FormatText(EvenOrderLowRatioMessage, ends.below.c_str());
    if (ends.below.empty())
        return FormatText(EvenOrderHighRatioMessage, ends.above.c_str());
    return FormatText(EvenOrderRatioMessage, ends.below.c_str(), ends.above.c_str());
}

// The text, or nothing where no text `holds` reads back as one that passes.
std::string PassingOrEmpty(std::string text, const std::function<bool(double)>& holds)
{
    double read = 0.0;
    if (!ParseNumber(text, read) || !holds(read))
        text.clear();
    return text;
}

} // namespace

// A ratio above 1 is read as its reciprocal, as the prototype reads it, and one the field
// does not take is not named.
EvenOrderRatioEnds EvenOrderRatioEndTexts(double limit, const TakenRatios& taken)
{
    const std::function<bool(double)> holds = [limit, taken](double typed) {
        return typed > 0.0 && typed >= taken.lowest && typed <= taken.highest &&
               (typed > 1.0 ? 1.0 / typed : typed) <= limit;
    };
    return {PassingOrEmpty(LimitText(limit, Allowed::AtMost, holds), holds),
            PassingOrEmpty(LimitText(1.0 / limit, Allowed::AtLeast, holds), holds)};
}

void ClearPrototype(SPECDAT& spec)
{
    for (int i = 0; i <= 23; ++i) {
        spec.GValue[i] = 0.0;
        spec.GValueZero[i] = 0.0;
        spec.KQValue[i] = 0.0;
    }
}

int ComputeKQValues(SPECDAT& spec, int n)
{
    const double* g = spec.GValue;
    double* k = spec.KQValue;
    int result = 0;
    for (int i = 1; i <= n - 1; ++i) {
        k[i] = 1.0 / std::sqrt(g[i] * g[i + 1]);
        if (!(k[i] > 0.0))
            result = 1;
    }
    k[0] = 1.0 / (g[0] * g[1]);
    k[n] = 1.0 / (g[n] * g[n + 1]);
    // A ladder with a negative or zero element has no K or Q there: 0, as beyond the
    // order, rather than a number the design files cannot hold.
    for (int i = 0; i <= n; ++i)
        if (!std::isfinite(k[i]))
            k[i] = 0.0;
    return result;
}

// Equal-ripple prototype: Matthaei-Young-Jones eqs. 4.05-(3) and (4) for the doubly
// terminated case with unequal terminations (Weinberg's delta term) and the singly
// terminated form; scaled so that the cut-off level lies at 1.
//
// Between unequal ends the response is m / (1 + eps^2 T_N^2). An odd order has
// T_N(0) = 0, so m = 4r/(1+r)^2 gives ends in the ratio r. An even order has
// T_N(0)^2 = 1: ends in the ratio r need m = (1 + eps^2) 4r/(1+r)^2, which cannot
// exceed 1, so r must not exceed tanh^2(beta/4). A ratio of exactly 1 keeps its
// usual meaning, the ladder of full pass-band transmission (m = 1) whose load is
// coth^2(beta/4); the end matching brings that load to the system impedance.
int ChebyshevGValues() { return ChebyshevGValuesWithin(AnyRatio); }

int ChebyshevGValuesWithin(const TakenRatios& taken)
{
    SPECDAT& spec = *SpecBlock;
    PrototypeInput in{};
    if (!ReadPrototypeInput(spec, in))
        return 1;
    const int n = in.n;

    if (in.cutoffDb == in.rippleDb)
        in.cutoffDb *= 1.000001;
    // A cut-off level below the ripple lies nowhere on the band's edge.
    if (!(in.cutoffDb > in.rippleDb))
        return 1;
    const double eps = RippleEpsilon(in.rippleDb);
    const double beta = RippleBeta(eps);
    const double gamma = std::sinh(0.5 * beta / n);
    const bool even = n % 2 == 0;
    const bool matched = in.ratio == 1.0;
    const double limit = EvenChebyshevRatioLimit(in.rippleDb);
    if (even && !matched && in.ratio != 0.0 && in.ratio > limit) {
        ShowSystemMessage(EvenOrderRatioRefusal(limit, taken));
        return RefusedAtRatio;
    }

    ClearPrototype(spec);
    double* g = spec.GValue;
    const double cutoffEdge = EqualRippleEdge(in.cutoffDb, eps, n);
    spec.NormEdge3dB = cutoffEdge;
    spec.NormRippleEdge = EqualRippleEdge(3.0, eps, n);
    g[0] = 1.0;

    if (in.ratio != 0.0) {
        const double mismatch = 4.0 * in.ratio / Square(in.ratio + 1.0);
        const double m = matched ? 1.0 : (even ? std::min(1.0, (1.0 + eps * eps) * mismatch) : mismatch);
        const double u = std::sqrt(1.0 - m) / eps;
        const double delta = std::sinh(Asinh(u) / n);
        auto a = [n](int k) { return std::sin((2 * k - 1) * Pi / (2 * n)); };
        auto b = [&](int k) {
            return gamma * gamma + delta * delta - 2.0 * gamma * delta * std::cos(k * Pi / n) + Square(std::sin(k * Pi / n));
        };
        g[1] = 2.0 * a(1) / (gamma - delta);
        for (int k = 2; k <= n; ++k)
            g[k] = 4.0 * a(k - 1) * a(k) / (b(k - 1) * g[k - 1]);
        // Seen from the load the same ladder is a prototype whose reflection zeros are
        // mirrored (delta -> -delta), so its first element g(N) g(N+1) is 2 a_1 / (gamma + delta).
        g[n + 1] = even ? 2.0 * a(1) / ((gamma + delta) * g[n]) : in.ratio;
    } else {
        g[n + 1] = IdealEndGValue;
        auto a = [n](int k) { return std::sin((2 * k - 1) * HalfPi / n); };
        auto b = [&](int k) { return Square(std::cos(k * Pi / (2 * n))) * (gamma * gamma + Square(std::sin(k * Pi / (2 * n)))); };
        g[1] = a(1) / gamma;
        for (int k = 2; k <= n; ++k)
            g[k] = a(k - 1) * a(k) / (b(k - 1) * g[k - 1]);
    }

    for (int k = 1; k <= n; ++k)
        g[k] *= cutoffEdge;
    return ComputeKQValues(spec, n);
}

double EvenChebyshevRatioLimit(double rippleDb) { return Square(std::tanh(RippleBeta(RippleEpsilon(rippleDb)) / 4.0)); }

// Maximally flat prototype, Matthaei-Young-Jones eq. 4.05-(1) with the unequal
// termination form of the same recursion. The response is m / (1 + w^2N) with its
// half-power point at 1, so the cut-off level lies at (10^(Ac/10) - 1)^(1/2N); the
// g-values are scaled to put it at 1.
int ButterworthGValues()
{
    SPECDAT& spec = *SpecBlock;
    PrototypeInput in{};
    if (!ReadPrototypeInput(spec, in))
        return 1;
    ClearPrototype(spec);
    const int n = in.n;
    double* g = spec.GValue;

    const double cutoffEdge = std::pow(std::pow(10.0, 0.1 * in.cutoffDb) - 1.0, 1.0 / (2 * n));
    spec.NormEdge3dB = cutoffEdge;
    spec.NormRippleEdge = std::pow(std::pow(10.0, 0.3) - 1.0, 1.0 / (2 * n));
    g[0] = 1.0;

    if (in.ratio != 0.0) {
        g[n + 1] = (n % 2 == 1) ? in.ratio : 1.0 / in.ratio;
        const double t = std::pow(1.0 - 4.0 * in.ratio / Square(in.ratio + 1.0), 1.0 / (2 * n));
        auto a = [n](int k) { return std::sin((2 * k - 1) * Pi / (2 * n)); };
        auto b = [&](int k) { return 1.0 + t * t - 2.0 * t * std::cos(k * Pi / n); };
        g[1] = 2.0 * a(1) / (1.0 - t);
        for (int k = 2; k <= n; ++k)
            g[k] = 4.0 * a(k - 1) * a(k) / (b(k - 1) * g[k - 1]);
    } else {
        g[n + 1] = IdealEndGValue;
        auto a = [n](int k) { return std::sin((2 * k - 1) * HalfPi / n); };
        auto b = [n](int k) { return Square(std::cos(k * Pi / (2 * n))); };
        g[1] = a(1);
        for (int k = 2; k <= n; ++k)
            g[k] = a(k - 1) * a(k) / (b(k - 1) * g[k - 1]);
    }

    for (int k = 1; k <= n; ++k)
        g[k] *= cutoffEdge;
    return ComputeKQValues(spec, n);
}

} // namespace corvane
