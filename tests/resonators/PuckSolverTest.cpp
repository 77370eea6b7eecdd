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
        const double inside = kr * std::cyl_bessel_j(0.0, kr * a) / std::cyl_bessel_j(1.0, kr * a);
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


// Second method: finite differences for the azimuthal electric field of the rotationally
// symmetric TE modes in the whole cavity, r times the field equation so that the
// matrices are symmetric, permittivity averaged over each node's cell; the lowest
// eigenvalue by inverse iteration on a banded Cholesky factor.
struct CavityGeometry {
    double puckRadius, puckHeight, er, wallRadius, cavityHeight, floorGap, mountEr = 1.0, holeRadius = 0.0;
    double PermittivityAt(double r, double z) const
    {
        if (r >= puckRadius || r < holeRadius) return 1.0;
        if (z < floorGap) return mountEr;
        return z < floorGap + puckHeight ? er : 1.0;
    }
};

double FiniteDifferenceGHz(const CavityGeometry& g, double dr, double dz)
{
    const int nr = static_cast<int>(std::lround(g.wallRadius / dr)) - 1;
    const int nz = static_cast<int>(std::lround(g.cavityHeight / dz)) - 1;
    const int n = nr * nz, b = nz;
    std::vector<double> band(static_cast<std::size_t>(n) * (b + 1), 0.0);  // lower band, [row][row - col]
    std::vector<double> mass(n);
    auto at = [&](int row, int off) -> double& { return band[static_cast<std::size_t>(row) * (b + 1) + off]; };
    for (int i = 1; i <= nr; ++i)
        for (int j = 1; j <= nz; ++j) {
            const int row = (i - 1) * nz + (j - 1);
            const double r = i * dr, rm = r - 0.5 * dr, rp = r + 0.5 * dr;
            at(row, 0) = (rp + rm) / (dr * dr) + 1.0 / r + 2.0 * r / (dz * dz);
            if (j > 1) at(row, 1) = -r / (dz * dz);
            if (i > 1) at(row, b) = -rm / (dr * dr);
            double eps = 0.0, weight = 0.0;
            for (int a = 0; a < 8; ++a)
                for (int c = 0; c < 8; ++c) {
                    const double rr = rm + (a + 0.5) * dr / 8, zz = j * dz - 0.5 * dz + (c + 0.5) * dz / 8;
                    eps += rr * g.PermittivityAt(rr, zz);
                    weight += rr;
                }
            mass[row] = r * eps / weight;
        }
    for (int row = 0; row < n; ++row) {  // banded Cholesky in place
        for (int off = std::min(b, row); off >= 1; --off) {
            const int col = row - off;
            double sum = at(row, off);
            for (int k = off + 1; k <= std::min(b, row); ++k)
                if (k - off <= b) sum -= at(row, k) * at(col, k - off);
            at(row, off) = sum / at(col, 0);
        }
        double diag = at(row, 0);
        for (int k = 1; k <= std::min(b, row); ++k) diag -= at(row, k) * at(row, k);
        at(row, 0) = std::sqrt(diag);
    }
    std::vector<double> x(n, 1.0), y(n);
    double lambda = 0.0;
    for (int it = 0; it < 80; ++it) {
        for (int row = 0; row < n; ++row) y[row] = mass[row] * x[row];
        for (int row = 0; row < n; ++row) {
            double sum = y[row];
            for (int k = 1; k <= std::min(b, row); ++k) sum -= at(row, k) * y[row - k];
            y[row] = sum / at(row, 0);
        }
        for (int row = n - 1; row >= 0; --row) {
            double sum = y[row];
            for (int k = 1; k <= b && row + k < n; ++k) sum -= at(row + k, k) * y[row + k];
            y[row] = sum / at(row, 0);
        }
        double xmx = 0.0, ymx = 0.0, ymy = 0.0;
        for (int row = 0; row < n; ++row) {
            xmx += x[row] * mass[row] * x[row];
            ymx += y[row] * mass[row] * x[row];
            ymy += y[row] * mass[row] * y[row];
        }
        lambda = ymx / ymy;  // (y K y)/(y M y) with K y = M x
        (void)xmx;
        const double norm = std::sqrt(ymy);
        for (int row = 0; row < n; ++row) x[row] = y[row] / norm;
    }
    return std::sqrt(lambda) * C / (2 * std::numbers::pi);
}

// Richardson extrapolation of two grids (second-order scheme).
double ExtrapolatedFiniteDifferenceGHz(const CavityGeometry& g, double dr, double dz)
{
    const double coarse = FiniteDifferenceGHz(g, 2 * dr, 2 * dz), fine = FiniteDifferenceGHz(g, dr, dz);
    return fine + (fine - coarse) / 3.0;
}

TEST(PuckSolver, RodBetweenPlatesMatchesTheExactEquation)
{
    // Courtney type: the puck stands between two plates, the wall moves to 5 diameters.
    // The mode-matching result must agree with the one-term exact equation to the
    // solver's root tolerance (1e-9 relative) plus the axial truncation (none here: a
    // single axial mode is exact), so 1e-5 relative.
    struct Case {
        double dia, ht, er;
    } cases[] = {{10, 4.4, 38}, {8, 6, 30}, {12, 3, 45}};
    for (const Case& c : cases) {
        std::string name;
        PuckInputs in = CavityPuck(c.dia, c.ht, c.er, 0.0, c.ht, 0.0, 4);
        in.courtney = true;
        const double f = SolveFrequency(in, &name);
        EXPECT_NEAR(f, RodBetweenPlatesGHz(c.dia / 2, c.ht, c.er, 2.5 * c.dia), 1e-5 * f);
        EXPECT_EQ(name, "TE011");
    }
}

TEST(PuckSolver, TmRodBetweenPlatesSitsOnARootOfTheExactEquation)
{
    // TM modes with no variation along the rod (the only axial mode a symmetric plate
    // pair needs): inside H ~ J1(k1 r), Ez ~ k1 J0(k1 r)/er with k1 = sqrt(er) k0;
    // outside the combination whose Ez vanishes at the wall c. The exact equation
    // must change sign across the solver's frequency (+-1e-5 relative).
    const double a = 5.0, L = 4.4, er = 38.0, c = 25.0;
    auto g = [&](double f) {
        const double k0 = 2 * std::numbers::pi * f / C, k1 = std::sqrt(er) * k0;
        const double inside = k1 * std::cyl_bessel_j(0.0, k1 * a) / (er * std::cyl_bessel_j(1.0, k1 * a));
        const double y0c = std::cyl_neumann(0.0, k0 * c), j0c = std::cyl_bessel_j(0.0, k0 * c);
        const double h = std::cyl_bessel_j(1.0, k0 * a) * y0c - std::cyl_neumann(1.0, k0 * a) * j0c;
        const double e = k0 * (std::cyl_bessel_j(0.0, k0 * a) * y0c - std::cyl_neumann(0.0, k0 * a) * j0c);
        return inside * h - e;
    };
    PuckInputs in = CavityPuck(2 * a, L, er, 0.0, L, 0.0, 4);
    in.courtney = true;
    in.tm = true;
    const double f = SolveFrequency(in);
    EXPECT_LT(g(f * (1 - 1e-5)) * g(f * (1 + 1e-5)), 0.0) << f;
}

TEST(PuckSolver, PuckInCavityMatchesFiniteDifferences)
{
    // A second method over the whole cavity; the extrapolated finite-difference value
    // of these grids is good to about 1e-5 (its h/2 step changes it by 1e-4), so the
    // two must agree to 2e-4.
    struct Case {
        CavityGeometry g;
        double holeDia;
    } cases[] = {
        {{5, 4, 38, 10, 12, 4}, 0.0},             // centred, air around
        {{4, 5, 30, 9, 12, 3, 4.0}, 0.0},         // on a mount of er 4, off centre
        {{5, 4, 38, 10, 12, 4, 1.0, 1.5}, 3.0},   // with a 3 mm hole
    };
    for (const Case& c : cases) {
        const CavityGeometry& g = c.g;
        PuckInputs in = CavityPuck(2 * g.puckRadius, g.puckHeight, g.er, 2 * g.wallRadius, g.cavityHeight,
                                   g.floorGap, 16);
        in.mountEr = g.mountEr;
        in.puckId = c.holeDia * Mm;
        std::string name;
        const double f = SolveFrequency(in, &name);
        EXPECT_NEAR(f, ExtrapolatedFiniteDifferenceGHz(g, 0.25, 0.25), 2e-4 * f);
        EXPECT_EQ(name, "TE01delta");
    }
}

TEST(PuckSolver, PublishedApproximationForAPuckFarFromTheWalls)
{
    // Kajfez and Guillon, "Dielectric Resonators" (2nd ed., Noble 1998), ch. 1: an
    // isolated TE01delta resonator of radius a, length L (mm) resonates at about
    // 34/(a sqrt(er)) (a/L + 3.45) GHz, good to about 2 % for 0.5 < a/L < 2 and
    // 30 < er < 50. A 10 x 5 mm puck of er 38 centred in a 40 x 30 mm cavity (walls
    // far enough to shift it by well under 1 %) must come within 2 %.
    const double a = 5.0, L = 5.0, er = 38.0;
    const double published = 34.0 / (a * std::sqrt(er)) * (a / L + 3.45);
    const double f = SolveFrequency(CavityPuck(2 * a, L, er, 40, 30, 12.5, 16));
    EXPECT_NEAR(f, published, 0.02 * published);
}

TEST(PuckSolver, ConvergesInTheNumberOfAxialModes)
{
    // Doubling the axial (radial-function) mode count moves TE01delta by under 0.1 %.
    const PuckInputs geometries[] = {CavityPuck(10, 4.4, 38, 25, 15, 5.3, 8), CavityPuck(8, 5, 30, 18, 12, 3, 8)};
    for (PuckInputs in : geometries) {
        const double f8 = SolveFrequency(in);
        in.modes = 16;
        const double f16 = SolveFrequency(in);
        EXPECT_NEAR(f8, f16, 1e-3 * f16);
    }
}

TEST(PuckSolver, StatePreparation)
{
    PuckSolverState s;
    PuckInputs in = CavityPuck(10, 4.4, 38, 25, 15, 5.3, 5);
    PreparePuckState(in, s);
    EXPECT_EQ(s.ModeCount, 6);
    EXPECT_TRUE(s.Symmetric);
    EXPECT_TRUE(s.OddOnly);
    EXPECT_NEAR(s.HeightAbove, 5.3, 1e-9);
    in.modes = 16;
    in.mountEr = 4.0;
    PreparePuckState(in, s);
    EXPECT_EQ(s.ModeCount, 16);
    EXPECT_FALSE(s.OddOnly);  // a mount dielectric breaks the mirror symmetry
    in.courtney = true;
    PreparePuckState(in, s);
    EXPECT_TRUE(s.CourtneyMode);
    EXPECT_EQ(s.ModeCount, 2);
    EXPECT_NEAR(s.CavityHeight, 4.4, 1e-9);
    EXPECT_NEAR(s.Diameter[3], 50.0, 1e-9);
}

TEST(PuckSolver, CoreColumnGeometry)
{
    // A core 2 mm longer than the puck, centred, with 3 mm gaps: 2 mm below and above.
    PuckInputs in = CavityPuck(10, 4, 38, 25, 10, 3, 4);
    in.puckId = 3 * Mm;
    in.coreEr = 10.0;
    in.coreHt = 6 * Mm;
    PuckSolverState s;
    PreparePuckState(in, s);
    ASSERT_EQ(UpdatePuckGeometry(s), 0);
    EXPECT_NEAR(s.CoreBelow, 2.0, 1e-9);
    EXPECT_NEAR(s.CoreAbove, 2.0, 1e-9);
    in.coreOffset = 2.5 * Mm;
    PreparePuckState(in, s);
    s.FreqGHz = 5.0;
    int status = PuckContinue;
    EvaluatePuckResidual(s, status);
    EXPECT_EQ(status, PuckCoreTooLarge);
}

TEST(PuckSolver, HomogeneousRegionHasPlainAxialModes)
{
    // The outer air region: TE kz = p pi/H, TM kz = (p - 1) pi/H; the first TM mode is
    // the constant 1/sqrt(2H) (twice its squared integral is 1). The second stack has
    // gaps of 4 and 6 mm around a 4 mm puck: at kz = pi/4, a step of the search, the
    // 6 mm layer holds three quarter waves, where a phase that jumps adds a false mode
    // (it moved TE01delta of a 10 mm puck in a 24 mm cavity by 0.7 %).
    struct Case {
        PuckInputs in;
        double height, freqGHz;
    } const cases[] = {{CavityPuck(10, 4.4, 38, 25, 15, 5.3, 16), 15.0, 5.0},
                       {CavityPuck(10, 4, 38, 24, 14, 4, 16), 14.0, 5.44}};
    for (const Case& c : cases) {
        PuckSolverState s;
        PreparePuckState(c.in, s);
        s.FreqGHz = c.freqGHz;
        ASSERT_EQ(UpdatePuckGeometry(s), 0);
        for (const bool tm : {false, true}) {
            s.tm = tm;
            ASSERT_EQ(tm ? SolveTmAxialModes(s, 3) : SolveTeAxialModes(s, 3), 0);
            for (int p = 1; p <= 16; ++p)
                EXPECT_NEAR(s.modes[3][p - 1].kz, (tm ? p - 1 : p) * std::numbers::pi / c.height, 1e-10) << p;
        }
        EXPECT_NEAR(AxialModeValue(s, 3, s.modes[3][0], 7.0), 1.0 / std::sqrt(2.0 * c.height), 1e-12);
    }
}

TEST(PuckSolver, StartFrequencyAndNextMode)
{
    EXPECT_NEAR(PuckStartFrequencyGHz(10, 4.4, 38, false, false), 34 * (10 / 4.4 + 6.9) / (10 * std::sqrt(38.0)),
                1e-12);
    EXPECT_NEAR(PuckStartFrequencyGHz(10, 4.4, 38, false, false), 5.06, 0.005);
    // A frequency search started just above TE01delta walks on to the next mode.
    PuckSolverState s;
    PreparePuckState(CavityPuck(10, 4.4, 38, 25, 15, 5.3, 8), s);
    s.FreqGHz = 5.3;
    s.NextModeSearch = true;
    int status = SolvePuckFrequency(s);
    ASSERT_EQ(status, PuckConverged);
    EXPECT_GT(s.FreqGHz, 5.3);
}

TEST(PuckSolver, RefusesAZeroStartAndReportsProgress)
{
    PuckSolverState s;
    PreparePuckState(CavityPuck(10, 4.4, 38, 25, 15, 5.3, 4), s);
    s.FreqGHz = 0.0;
    EXPECT_EQ(SolvePuckFrequency(s), PuckNegativeParameter);
    int calls = 0;
    s.progress = [&](double, double) { ++calls; };
    s.FreqGHz = 5.0;
    EXPECT_EQ(SolvePuckFrequency(s), PuckConverged);
    EXPECT_EQ(calls, s.evaluations);
}

} // namespace
} // namespace corvane
