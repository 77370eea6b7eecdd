// Conductor Q by the incremental inductance of the field solution, against textbook
// conductor-loss estimates of the same lines (copper, smooth metal).

#include <cmath>
#include <gtest/gtest.h>

#include "design/TemBlock.h"
#include "resonators/ConductorQ.h"
#include "resonators/CrossSectionSolver.h"
#include "resonators/LineModels.h"

namespace corvane {
namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Mu0 = 4e-7 * Pi;
constexpr double Metres = 0.0254; // per inch
constexpr double C0 = 299792458.0;

// Rod of diameter d centred between planes b apart (inches): Wheeler's rule applied to
// the image formula Z = 60 ln(4b / (pi d)) (Matthaei-Young-Jones fig. 5.04-1):
// R = (Rs / pi)(1/d + 1/b), L = (mu0 / 2 pi) ln(4b / (pi d)).
double RodBetweenPlanesQ(double d, double b, double f)
{
    const double rs = std::sqrt(Pi * f * Mu0 / 5.8e7);
    return 2.0 * Pi * f * Mu0 * std::log(4.0 * b / (Pi * d)) / (2.0 * rs * (1.0 / (d * Metres) + 1.0 / (b * Metres)));
}

// Pozar, Microwave Engineering (4th ed.), eq. 3.199: stripline conductor attenuation
// (Np/m) from Wheeler's rule on the thick-strip formula; Q = beta / (2 alpha).
double PozarStriplineQ(double w, double b, double t, double er, double z0, double f)
{
    const double rs = std::sqrt(Pi * f * Mu0 / 5.8e7);
    double alpha = 0.0;
    if (std::sqrt(er) * z0 < 120.0) {
        const double a = 1.0 + 2.0 * w / (b - t) + (1.0 / Pi) * (b + t) / (b - t) * std::log((2.0 * b - t) / t);
        alpha = 2.7e-3 * rs * er * z0 / (30.0 * Pi * (b - t) * Metres) * a;
    } else {
        const double bb = 1.0 + b / (0.5 * w + 0.7 * t) *
                                    (0.5 + 0.414 * t / w + (1.0 / (2.0 * Pi)) * std::log(4.0 * Pi * w / t));
        alpha = 0.16 * rs / (z0 * b * Metres) * bb;
    }
    const double beta = 2.0 * Pi * f * std::sqrt(er) / C0;
    return beta / (2.0 * alpha);
}

RowLayout Medium(int medium, double b, double t, double er)
{
    RowLayout r;
    r.medium = medium;
    r.b = b;
    r.t = t;
    r.er = er;
    return r;
}

// Rods of 0.1 to 0.3 b: the image formula is exact to well under 1 % there, so the
// field's Q meets it within 2 % (the recession's finite difference and the mesh).
TEST(ConductorQTest, RodBetweenPlanesMeetsTheImageFormula)
{
    for (const double d : {0.1, 0.2, 0.3}) {
        const double q = LoneLineConductorQ(Medium(TemMedium::RoundRod, 1.0, 0.0, 1.0), d, 1e9);
        EXPECT_NEAR(q / RodBetweenPlanesQ(d, 1.0, 1e9), 1.0, 0.02) << d;
    }
}

// 50-ohm striplines of copper foil 1.4 mil thick at 1880 MHz: Pozar's formula is
// Wheeler's rule on a fitted impedance (good to about 1 %), whose slope it differentiates
// in closed form: within 5 %.
TEST(ConductorQTest, StriplineMeetsTheTextbookEstimate)
{
    struct Case {
        double b, er;
    };
    for (const Case c : {Case{0.062, 1.0}, Case{0.25, 1.0}, Case{0.062, 2.2}}) {
        const RowLayout line = Medium(TemMedium::Stripline, c.b, 0.0014, c.er);
        double w = 0.0;
        StriplineWidthFromZ(c.er, 0.0014, c.b, 50.0, w);
        FieldCrossSection x;
        x.planeSpacing = c.b;
        x.conductors = {FieldConductor::Bar(0.0, c.b / 2.0, w, 0.0014)};
        const double z0 = LineImpedance(SolveCrossSection(x), 0, c.er);
        const double q = LoneLineConductorQ(line, w, 1.88e9);
        const double textbook = PozarStriplineQ(w, c.b, 0.0014, c.er, z0, 1.88e9);
        EXPECT_NEAR(q / textbook, 1.0, 0.05) << c.b << ' ' << c.er << ' ' << q << ' ' << textbook;
        // A finer mesh moves it by little: the recession stands above the mesh's noise.
        EXPECT_NEAR(LoneLineConductorQ(line, w, 1.88e9, 2.0) / q, 1.0, 0.02) << c.b;
    }
}

// Covered microstrip far from its cover: Pucel, Masse and Hartwig's loss formula (the
// open line, Wheeler's rule on Wheeler's fitted impedance) within 10 %, the spread of
// published microstrip loss formulas; the cover adds a little loss of its own.
TEST(ConductorQTest, MicrostripMeetsTheTextbookEstimate)
{
    RowLayout line = Medium(TemMedium::Microstrip, 0.031, 0.0014, 2.1);
    line.cover = 0.5;
    double w = 0.0;
    double eeff = 0.0;
    MicrostripWidthFromZ(2.1, 0.0014, 0.031, 0.5, 50.0, 1.88e9, w, eeff);
    const double q = RowConductorQ([&] {
        RowLayout r = line;
        r.widths = {w};
        return r;
    }(), 0, 1.88e9);
    const double textbook = MicrostripLoss(w, 0.031, 0.0014, 50.0, eeff, 1.88e9);
    EXPECT_NEAR(q / textbook, 1.0, 0.10) << q << ' ' << textbook;
}

} // namespace
} // namespace corvane
