#include "support/PrototypeSlopes.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "design/Blocks.h"
#include "support/NotchArms.h"

namespace corvane::testing {

namespace {

constexpr double Pi = 3.141592653589793;

// g_1..g_n with g_0 = 1 for |S21|^2 = K / (1 + eps^2 T_n^2(w)) (eps > 0), or
// K / (1 + w^2n) (eps 0), unit edge at w = 1 (Takahasi 1951): g_1 = 2 a_1 / (eta - s xi),
// g_k g_k+1 = 4 a_k a_k+1 / (eta^2 + xi^2 - 2 s eta xi cos(k pi/n) + sin^2(k pi/n)), with
// a_k = sin((2k - 1) pi / 2n); Chebyshev eta = sinh(asinh(1/eps)/n), xi =
// sinh(asinh(sqrt(1 - K)/eps)/n); maximally flat eta = 1, xi = (1 - K)^(1/2n) and no sin^2 term.
std::vector<double> TakahasiG(int n, double eps, double k, double s)
{
    const bool flat = !(eps > 0.0);
    const double eta = flat ? 1.0 : std::sinh(std::asinh(1.0 / eps) / n);
    const double xi = flat ? std::pow(std::max(0.0, 1.0 - k), 0.5 / n) : std::sinh(std::asinh(std::sqrt(std::max(0.0, 1.0 - k)) / eps) / n);
    const auto a = [n](int i) { return std::sin((2 * i - 1) * Pi / (2 * n)); };
    std::vector<double> g{2 * a(1) / (eta - s * xi)};
    for (int i = 1; i < n; ++i) {
        const double sin2 = flat ? 0.0 : std::pow(std::sin(i * Pi / n), 2);
        const double d = eta * eta + xi * xi - 2 * s * eta * xi * std::cos(i * Pi / n) + sin2;
        g.push_back(4 * a(i) * a(i + 1) / (g.back() * d));
    }
    return g;
}

double Excess(double db) { return std::pow(10.0, db / 10.0) - 1.0; }

} // namespace

AskedPrototype PrototypeOf(const AskedFilter& a)
{
    const double cutoff = std::max(a.cutoffDb, a.rippleDb);
    const bool ripple = a.rippleDb > 0.0;
    // The unit edge in the asked omega (1 at the cut-off edges): the ripple edge, or where
    // a maximally flat response is 3 dB down.
    const double unit = ripple ? AskedRippleEdgeOmega(a) : std::pow(std::sqrt(Excess(cutoff > 0.0 ? cutoff : 3.0103)), -1.0 / a.order);
    const double fLow = AskedFrequency(a, unit, -1.0), fHigh = AskedFrequency(a, unit, 1.0);
    const double k = std::pow(10.0, -AskedFlatLossDb(a) / 10.0);
    AskedPrototype p;
    p.w = (fHigh - fLow) / std::sqrt(fLow * fHigh);
    p.g[0] = TakahasiG(a.order, ripple ? std::sqrt(Excess(a.rippleDb)) : 0.0, k, 1.0);
    p.g[1] = TakahasiG(a.order, ripple ? std::sqrt(Excess(a.rippleDb)) : 0.0, k, -1.0);
    return p;
}

SlopeBound PrototypeSlopes(const AskedFilter& a, double zSystem)
{
    const AskedPrototype p = PrototypeOf(a);
    SlopeBound b{HUGE_VAL, 0.0};
    for (const std::vector<double>& gs : p.g) {
        for (const double g : gs) {
            if (g > 0.0 && std::isfinite(g)) {
                b.least = std::min(b.least, zSystem / (g * p.w));
                b.most = std::max(b.most, zSystem / (g * p.w));
            }
        }
    }
    return b;
}

namespace {

// The impedances an arm's slope may scale with: the spacing lines on either side of
// branch k, and zSystem. Quarter-wave lines of Z between arms are inverters of Z, and the
// spaced ladder holds x_k x_k+1 = Z^2 / (g_k g_k+1 w^2) for each pair, an end arm R_end /
// (g w): between lines of zSystem every arm is zSystem / (g_k w); where the lines take
// another end's impedance Z, the arms turned from the ladder's series arms are
// Z^2 / (zSystem g_k w) and the others stay zSystem / (g_k w).
std::vector<double> LinesBeside(const CIRCUIT& c, int k, double zSystem)
{
    std::vector<double> z{zSystem};
    for (const int side : {k - 1, k + 1}) {
        if (side >= 1 && side <= std::min(c.BranchCount, 200) && c.Branch[side].Kind == BranchKind::TLine &&
            c.Branch[side].Series != 0) {
            z.push_back(c.Branch[side].Value1);
        }
    }
    return z;
}

} // namespace

std::string UnbuildableArms(const AskedFilter& a, double zSystem, double factor)
{
    const CIRCUIT& c = *CircuitBlock;
    std::ostringstream out;
    out << ImpossibleValues(c);
    const AskedPrototype p = PrototypeOf(a);
    const double fg = std::sqrt((a.f0 - a.width / 2) * (a.f0 + a.width / 2));
    // A decade either side of the centre, and at least the stop band and an octave beyond
    // each edge (a band of 196 % spans two decades, its resonators with it).
    const double fLo = std::min(fg / 10, (a.f0 - a.width / 2) / 2), fHi = std::max(fg * 10, 2 * (a.f0 + a.width / 2));
    const std::vector<ArmResonance> all = ArmResonances(c, fLo, fHi);
    std::vector<int> arms;
    for (int k = 1; k <= std::min(c.BranchCount, 200); ++k) {
        if (!std::isnan(ArmImmittance(c.Branch[k], fg, c.RefFrequency)) ||
            !std::isnan(ArmImmittance(c.Branch[k], fg * 1.001, c.RefFrequency))) {
            arms.push_back(k); // a line, or an arm this judge has no closed form for, is none
        }
    }
    const bool ownPlaces = static_cast<int>(arms.size()) == a.order;
    for (std::size_t i = 0; i < arms.size(); ++i) {
        const int k = arms[i];
        const ArmResonance* nearest = nullptr;
        for (const ArmResonance& r : all) {
            if (r.branch == k && (nearest == nullptr || std::fabs(std::log(r.f / fg)) < std::fabs(std::log(nearest->f / fg)))) {
                nearest = &r;
            }
        }
        if (nearest == nullptr) {
            out << "branch " << k << " resonates nowhere from " << fLo << " to " << fHi << " Hz; ";
            continue;
        }
        std::vector<double> gs;
        for (const std::vector<double>& mirror : p.g) {
            if (ownPlaces) {
                gs.push_back(mirror[i]);
                gs.push_back(mirror[arms.size() - 1 - i]);
            } else {
                gs.insert(gs.end(), mirror.begin(), mirror.end());
            }
        }
        bool held = false;
        double least = HUGE_VAL, most = 0.0;
        for (const double z : LinesBeside(c, k, zSystem)) {
            const double x = nearest->series ? z * z * nearest->slope : nearest->slope;
            for (const double g : gs) {
                const double expected = z * z / (zSystem * g * p.w);
                held = held || (x >= expected / factor && x <= expected * factor);
                least = std::min(least, expected);
                most = std::max(most, expected);
            }
        }
        if (!held) {
            out << "branch " << k << " slope " << nearest->slope << (nearest->series ? " S" : " ohm") << " at "
                << nearest->f << " Hz, the prototype's " << least << " to " << most << " ohm; ";
        }
    }
    return out.str();
}

} // namespace corvane::testing
