#include "prototype/LadderPass.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

#include "design/GoldenSection.h"

namespace corvane {

LadderPass ExtractLadder(const PLACEDAT& place, bool doubleTermination, const int codes[], int count, double W)
{
    std::array<double, ApproxPolySize> p{};
    std::array<double, ApproxPolySize> q{};
    for (int i = 0; i < ApproxPolySize; ++i) {
        p[i] = place.PolyA[i] + (doubleTermination ? place.PolyScaledNumerator[i] : 0.0);
        q[i] = place.PolyB[i];
    }
    LadderPass pass;
    SynthesizeLadder(place.ModeFactorCount, count, codes, p.data(), q.data(), place.ZeroSequence, W,
                     pass.inductance.data(), pass.capacitance.data());
    return pass;
}

double LoadTermination(const LadderPass& first, const LadderPass& second, int n)
{
    if (first.inductance[n] == 0.0)
        return second.inductance[1] == 0.0 ? second.capacitance[1] / first.capacitance[n]
                                           : second.capacitance[2] / first.capacitance[n];
    return (first.capacitance[n] == 0.0 && second.capacitance[1] == 0.0) ? first.inductance[n] / second.inductance[1]
                                                                        : first.inductance[n] / second.inductance[2];
}

namespace {

using Complex = std::complex<double>;

// Chain matrix [[A, B], [C, D]] of a ladder, built up element by element.
struct Chain {
    Complex a{1.0}, b{0.0}, c{0.0}, d{1.0};
    void Series(Complex z)
    {
        b += a * z;
        d += c * z;
    }
    void Shunt(Complex y)
    {
        a += b * y;
        c += d * y;
    }
};

// Normalised ladder at frequency x (upper edge 1): positions as the codes fill them.
Chain LadderChain(const LadderPass& pass, const int codes[], int count, double x)
{
    const Complex jx(0.0, x);
    auto capacitor = [&](int k) { return jx * pass.capacitance[k]; };  // admittance
    auto inductor = [&](int k) { return jx * pass.inductance[k]; };    // impedance
    Chain m;
    int k = 1;
    for (int i = 1; i <= count; ++i) {
        const int code = codes[i];
        if (code < 1 || code > 8)
            continue;
        const bool series = code % 2 == 1;
        const bool capacitive = code == 1 || code == 4 || code == 5 || code == 8;
        const Complex element = capacitive ? capacitor(k) : inductor(k);
        if (series)
            m.Series(capacitive ? 1.0 / element : element);
        else
            m.Shunt(capacitive ? element : 1.0 / element);
        ++k;
        if (code >= 5) {
            // The resonator behind the element: shunt series LC after a series
            // element, series parallel LC after a shunt one.
            if (series)
                m.Shunt(1.0 / (inductor(k) + 1.0 / capacitor(k)));
            else
                m.Series(1.0 / (capacitor(k) + 1.0 / inductor(k)));
            ++k;
        }
    }
    return m;
}

} // namespace

double MatchedLoadTermination(const PLACEDAT& place, const LadderPass& pass, const int codes[], int count, double W)
{
    const int m = std::clamp(place.ModeFactorCount, 0, ApproxPolySize - 1);
    // Pass-band centre: geometric in the band-pass form, mid-band in the low-pass form.
    const double x = W > 0.0 ? std::sqrt(W) : 0.5;
    const double w2 = W * W;
    // At s = jx: y = z^2 = (s^2 + 1)/(s^2 + W^2), Y = s (1 - W^2)/(s^2 + W^2), so that
    // Y^2 = -(1 - y)(1 - W^2 y) as in the natural-mode polynomial B + Y D.
    const double y = (1.0 - x * x) / (w2 - x * x);
    const Complex bigY(0.0, x * (1.0 - w2) / (w2 - x * x));
    auto value = [&](const double c[]) {
        double v = 0.0;
        for (int i = m; i >= 0; --i)
            v = v * y + c[i];
        return v;
    };
    const Complex e = value(place.PolyA) + bigY * value(place.PolyB);
    const double f = value(place.PolyScaledNumerator);
    // Darlington: a lossless two-port ending in R presents (E + F)/(E - F) (Temes and
    // LaPatra, Introduction to Circuit Synthesis and Design, ch. 7).
    Complex input = (e + f) / (e - f);
    if (count >= 1 && codes[1] % 2 == 0)
        input = 1.0 / input; // the dual ladder: the function is its input admittance
    // (A R + B)/(C R + D) = input, solved for R.
    const Chain chain = LadderChain(pass, codes, count, x);
    return ((chain.b - input * chain.d) / (input * chain.c - chain.a)).real();
}

IdealEnd IdealFarEnd(const int codes[], int count)
{
    int last = 0;
    for (int i = 1; i <= count; ++i)
        if (codes[i] >= 1 && codes[i] <= 8)
            last = codes[i];
    // Codes 2 and 4 are shunt elements; 5 and 7 end in a shunt series LC behind their
    // series element, 6 and 8 in a series parallel LC behind their shunt one.
    const bool shunt = last < 5 ? last % 2 == 0 : last % 2 == 1;
    return IdealEndAfter(shunt);
}

namespace {

constexpr int PassbandPoints = 400;

double PassbandX(double W, int i) { return W + (1.0 - W) * i / PassbandPoints; }

} // namespace

double FarEndLevel(const LadderPass& pass, const int codes[], int count, double W, IdealEnd end)
{
    double least = std::numeric_limits<double>::infinity(), most = 0.0;
    for (int i = 0; i <= PassbandPoints; ++i) {
        // Looking back into the ladder from its far end: (D + B)/(C + A) behind r1 = 1.
        const Chain m = LadderChain(pass, codes, count, PassbandX(W, i));
        const double z = std::abs((m.d + m.b) / (m.c + m.a));
        if (std::isfinite(z)) {
            least = std::min(least, z);
            most = std::max(most, z);
        }
    }
    if (end == IdealEnd::Open)
        return most > 0.0 ? most : 1.0;
    return least > 0.0 && std::isfinite(least) ? least : 1.0;
}

namespace {

// Transducer loss (dB) of the ladder at x between resistive ends r1 = 1 and r2
// (chain-matrix form); 1e300 where it is not finite.
double LadderLossDb(const LadderPass& pass, const int codes[], int count, double r2, double x)
{
    const Chain m = LadderChain(pass, codes, count, x);
    const Complex den = m.a * r2 + m.b + m.c * r2 + m.d;
    const double loss = 20.0 * std::log10(std::abs(den) / (2.0 * std::sqrt(r2)));
    return std::isfinite(loss) ? loss : 1e300;
}

} // namespace

namespace {

struct PassbandExtremes {
    double least = 0.0, most = 0.0;
};

PassbandExtremes LadderPassbandExtremes(const LadderPass& pass, const int codes[], int count, double loadRatio, double W)
{
    std::array<double, PassbandPoints + 1> loss{};
    for (int i = 0; i <= PassbandPoints; ++i)
        loss[static_cast<size_t>(i)] = LadderLossDb(pass, codes, count, loadRatio, PassbandX(W, i));
    // The extreme sample's neighbourhood holds the extreme: golden sections there, as a
    // high order's ripples narrow towards the band edges.
    const auto refined = [&](int at, double side) {
        const auto [a, b] = NarrowToLargest(PassbandX(W, std::max(0, at - 1)), PassbandX(W, std::min(PassbandPoints, at + 1)),
                                            60, [&](double x) { return side * LadderLossDb(pass, codes, count, loadRatio, x); });
        const double inside = LadderLossDb(pass, codes, count, loadRatio, 0.5 * (a + b));
        return side > 0.0 ? std::max(loss[static_cast<size_t>(at)], inside) : std::min(loss[static_cast<size_t>(at)], inside);
    };
    const auto most = static_cast<int>(std::max_element(loss.begin(), loss.end()) - loss.begin());
    const auto least = static_cast<int>(std::min_element(loss.begin(), loss.end()) - loss.begin());
    return {refined(least, -1.0), refined(most, 1.0)};
}

} // namespace

double LadderPassbandLossDb(const LadderPass& pass, const int codes[], int count, double loadRatio, double W)
{
    return std::max(0.0, LadderPassbandExtremes(pass, codes, count, loadRatio, W).most);
}

double LadderPassbandRippleDb(const LadderPass& pass, const int codes[], int count, double loadRatio, double W)
{
    const PassbandExtremes e = LadderPassbandExtremes(pass, codes, count, loadRatio, W);
    return e.most - e.least;
}

} // namespace corvane
