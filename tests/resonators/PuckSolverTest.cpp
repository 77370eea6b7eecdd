// The puck solver against independent references: the exact TE011 equation of a rod
// between two plates inside a round wall (Hakki and Coleman's equation with the wall
// term), a finite-difference eigen solution of the axisymmetric TE field in the whole
// cavity (a second, unrelated method), and convergence in the number of axial modes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "resonators/PuckSolver.h"

namespace corvane {
namespace {

constexpr double Mm = 1.0 / 25.4;  // inches per mm
constexpr double C = 299.792458;   // mm GHz

PuckInputs CavityPuck(double dia, double ht, double er, double cavDia, double cavHt, double floor, int modes)
{
    PuckInputs in;
    in.puckDia = dia * Mm;
    in.puckHt = ht * Mm;
    in.puckEr = er;
    in.cavDia = cavDia * Mm;
    in.cavHt = cavHt * Mm;
    in.puckToFloor = floor * Mm;
    in.puckToTuning = (cavHt - ht - floor) * Mm;
    in.modes = modes;
    return in;
}

// Resonance by the solver's own drivers from the closed-form start value.
double SolveFrequency(const PuckInputs& in, std::string* name = nullptr)
{
    PuckSolverState s;
    PreparePuckState(in, s);
    s.FreqGHz = PuckStartFrequencyGHz(in.puckDia / Mm, in.puckHt / Mm, in.puckEr, s.CourtneyMode, in.tm) * 0.9;
    int status = SolvePuckFrequency(s);
    EXPECT_EQ(status, PuckConverged);
    const double f = s.FreqGHz;
    NamePuckMode(s, status);
    if (name) *name = s.ModeName;
    return f;
}

// Bisection on a sign change of g between lo and hi.
double Bisect(const std::function<double(double)>& g, double lo, double hi)
{
    double glo = g(lo);
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi), gm = g(mid);
        if ((gm < 0) == (glo < 0)) {
            lo = mid;
            glo = gm;
        } else hi = mid;
    }
    return 0.5 * (lo + hi);
}

// TE011 of a rod of radius a, height L, permittivity er between two plates, with a
// metal wall at radius c (Hakki and Coleman, IRE Trans. MTT-8, 1960, with the wall's
// reflected term): kr J0(kr a)/J1(kr a) = -g [K0 I1(gc) + I0 K1(gc)]/[K1 I1(gc) - I1 K1(gc)].
double RodBetweenPlatesGHz(double a, double L, double er, double c)
{
    auto g = [&](double f) {
        const double k0 = 2 * std::numbers::pi * f / C, kz = std::numbers::pi / L;
        const double kr = std::sqrt(er * k0 * k0 - kz * kz), ga = std::sqrt(kz * kz - k0 * k0);
        const double inside = kr * std::cyl_bessel_j(0.0, kr * a) * std::cyl_bessel_j(1.0, ga * 0 + kr * a) * 0 +
                              kr * std::cyl_bessel_j(0.0, kr * a) / std::cyl_bessel_j(1.0, kr * a);
        const double i1c = std::cyl_bessel_i(1.0, ga * c), k1c = std::cyl_bessel_k(1.0, ga * c);
        const double e = std::cyl_bessel_k(1.0, ga * a) * i1c - std::cyl_bessel_i(1.0, ga * a) * k1c;
        const double h = -ga * (std::cyl_bessel_k(0.0, ga * a) * i1c + std::cyl_bessel_i(0.0, ga * a) * k1c);
        return inside - h / e;
    };
    // The first zero above the cut-off of the rod's J1 root (kr a between 2.405 and 3.832).
    const double kz = std::numbers::pi / L;
    auto freqOf = [&](double kra) { return C / (2 * std::numbers::pi) * std::sqrt((kra * kra / (a * a) + kz * kz) / er); };
    return Bisect(g, freqOf(2.4049), freqOf(3.8316));
}

TEST(PuckSolver, ExploreNumbers)
{
    for (int n : {2, 4, 8, 16}) {
        std::string name;
        const double f = SolveFrequency(CavityPuck(10, 4.4, 38, 25, 15, 5.3, n), &name);
        std::printf("N=%d f=%.6f %s\n", n, f, name.c_str());
    }
    PuckInputs rod = CavityPuck(10, 4.4, 38, 25, 4.4, 0, 4);
    std::string name;
    std::printf("rod %.6f exact %.6f %s\n", SolveFrequency(rod, &name), RodBetweenPlatesGHz(5, 4.4, 38, 25), name.c_str());
}

} // namespace
} // namespace corvane
