#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "resonators/LineModels.h"
#include "support/DesignState.h"

namespace corvane::testing {
namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double C0 = 299792458.0;

// Complete elliptic integral of the first kind by the arithmetic-geometric mean.
double EllipticK(double k)
{
    double a = 1.0;
    double g = std::sqrt(1.0 - k * k);
    for (int i = 0; i < 40 && std::abs(a - g) > 1e-16 * a; ++i) {
        const double next = 0.5 * (a + g);
        g = std::sqrt(a * g);
        a = next;
    }
    return Pi / (2.0 * a);
}

// Exact zero-thickness centred stripline by conformal mapping (Cohn, MTT-2, 1954):
// Z0 = 30 pi / sqrt(er) K(k) / K(k'), k = sech(pi w / 2b).
double CohnExactStripline(double wOverB, double er)
{
    const double k = 1.0 / std::cosh(Pi * wOverB / 2.0);
    const double kp = std::tanh(Pi * wOverB / 2.0);
    return 30.0 * Pi / std::sqrt(er) * EllipticK(k) / EllipticK(kp);
}

// Exact zero-thickness edge-coupled stripline modes (Cohn, MTT-3, 1955).
void CohnExactCoupled(double wOverB, double sOverB, double er, double& zoo, double& zoe)
{
    const double a = std::tanh(Pi * wOverB / 2.0);
    const double c = std::tanh(Pi * (wOverB + sOverB) / 2.0);
    const double ke = a * c;
    const double ko = a / c;
    zoe = 30.0 * Pi / std::sqrt(er) * EllipticK(std::sqrt(1.0 - ke * ke)) / EllipticK(ke);
    zoo = 30.0 * Pi / std::sqrt(er) * EllipticK(std::sqrt(1.0 - ko * ko)) / EllipticK(ko);
}

// w/b of the exact stripline for z0, by bisection (impedance falls with width).
double CohnExactWidth(double z0, double er)
{
    double lo = 0.01;
    double hi = 20.0;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (CohnExactStripline(mid, er) > z0 ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// ---- Stripline --------------------------------------------------------------

// Wheeler states 0.5 % for his thick-strip formula; at t/b = 1e-6 its thickness
// correction is below 1e-4 of the width, so it must meet the exact thin-strip value.
TEST(LineModelsStripline, ThinStripMatchesExactConformalMapping)
{
    for (double er : {1.0, 2.2, 10.2}) {
        for (double wb : {0.3, 0.6, 1.0, 1.5, 3.0}) {
            const double b = 0.25;
            const double exact = CohnExactStripline(wb, er);
            EXPECT_NEAR(StriplineImpedance(wb * b, er, b, 1e-6 * b) / exact, 1.0, 0.005) << "er " << er << " w/b " << wb;
        }
    }
}

// Wheeler's synthesis is his analysis formula solved for w: same 0.5 % against the
// exact thin strip, and the two Wheeler formulas agree with each other to 0.5 %
// across thicknesses (his paper's stated consistency).
TEST(LineModelsStripline, WidthSynthesisMatchesExactAndAnalysis)
{
    for (double z0 : {30.0, 50.0, 75.0, 100.0}) {
        double w = -1.0;
        ASSERT_EQ(StriplineWidthFromZ(1.0, 1e-6, 1.0, z0, w), 0);
        EXPECT_NEAR(CohnExactStripline(w, 1.0) / z0, 1.0, 0.005) << z0;
        EXPECT_NEAR(w / CohnExactWidth(z0, 1.0), 1.0, 0.02) << z0;  // dZ/dw makes 0.5 % in Z about 1-2 % in w
        for (double tb : {0.02, 0.05, 0.1}) {
            ASSERT_EQ(StriplineWidthFromZ(2.2, tb, 1.0, z0, w), 0);
            EXPECT_NEAR(StriplineImpedance(w, 2.2, 1.0, tb) / z0, 1.0, 0.005) << z0 << " t/b " << tb;
        }
    }
}

TEST(LineModelsStripline, WidthSynthesisRangeCodes)
{
    double w = 7.0;
    EXPECT_EQ(StriplineWidthFromZ(2.2, 0.2001, 0.2, 50.0, w), 1);
    EXPECT_EQ(w, 7.0);  // refused: width untouched
    EXPECT_EQ(StriplineWidthFromZ(2.2, 0.2, 0.2, 50.0, w), 1);
    EXPECT_EQ(w, 7.0);
    // 3 ohms in air: far wider than 10 b, still written.
    EXPECT_EQ(StriplineWidthFromZ(1.0, 0.001, 0.2, 3.0, w), 1);
    EXPECT_GT(w / 0.2, 10.0);
}

double CopperRs(double f) { return std::sqrt(Pi * f * 4e-7 * Pi * 1.72e-8); }

// Conductor-loss Q of a stripline from the incremental-inductance attenuation of Pozar
// (Microwave Engineering, 4th ed., 2012, eq. 3.198, both impedance ranges),
// Q = beta / (2 alpha). Lengths in metres.
double PozarStriplineQ(double er, double z0, double w, double b, double t, double f)
{
    const double rs = CopperRs(f);
    double alphaNp = 0.0;
    if (std::sqrt(er) * z0 < 120.0) {
        const double A = 1.0 + 2.0 * w / (b - t) + (1.0 / Pi) * (b + t) / (b - t) * std::log((2.0 * b - t) / t);
        alphaNp = 2.7e-3 * rs * er * z0 / (30.0 * Pi * (b - t)) * A;
    } else {
        const double B = 1.0 + b / (0.5 * w + 0.7 * t) *
                                   (0.5 + 0.414 * t / w + (1.0 / (2.0 * Pi)) * std::log(4.0 * Pi * w / t));
        alphaNp = 0.16 * rs / (z0 * b) * B;
    }
    const double beta = 2.0 * Pi * f * std::sqrt(er) / C0;
    return beta / (2.0 * alphaNp);
}

// The Q takes the impedance of the line it is given, whatever the design's own
// impedance is. Pozar quotes his fit as approximate (it is Wheeler's rule on a
// simpler impedance formula); 10 % covers the two.
TEST(LineModelsLoss, StriplineQMatchesTextbookAttenuation)
{
    struct Case {
        double er, z0, b, t, f;
    };
    const Case cases[] = {
        {2.2, 50.0, 0.125, 0.0014, 2e9},  {2.2, 70.0, 0.125, 0.0014, 1e9},  {1.0, 30.0, 0.5, 0.005, 1e9},
        {1.0, 70.0, 1.0, 0.0014, 1e9},    {4.5, 50.0, 0.062, 0.0007, 5e9}, {10.2, 25.0, 0.1, 0.0014, 3e9},
        {2.2, 100.0, 0.125, 0.0014, 2e9}, {1.0, 140.0, 0.25, 0.002, 1e9},
    };
    for (const Case& c : cases) {
        double w = 0.0;
        ASSERT_EQ(StriplineWidthFromZ(c.er, c.t, c.b, c.z0, w), 0);
        const double textbook = PozarStriplineQ(c.er, c.z0, w * 0.0254, c.b * 0.0254, c.t * 0.0254, c.f);
        EXPECT_NEAR(StriplineLoss(w, c.er, c.b, c.t, c.z0, c.f) / textbook, 1.0, 0.10)
            << "er " << c.er << " z0 " << c.z0 << " b " << c.b;
    }
}

// Hammerstad-Jensen open microstrip ("Accurate models for microstrip computer-aided
// design", IEEE MTT-S Digest 1980) with their thickness correction of the width, in
// air: the line's inductance, all the incremental-inductance rule needs.
double AirMicrostripImpedance(double w, double h, double t)
{
    const double u0 = w / h;
    const double th = t / h;
    const double coth = 1.0 / std::tanh(std::sqrt(6.517 * u0));
    const double u = u0 + th / Pi * std::log(1.0 + 4.0 * std::exp(1.0) / (th * coth * coth));
    const double F = 6.0 + (2.0 * Pi - 6.0) * std::exp(-std::pow(30.666 / u, 0.7528));
    return 376.730313 / (2.0 * Pi) * std::log(F / u + std::sqrt(1.0 + 4.0 / (u * u)));
}

double HammerstadEeff(double u, double er)
{
    const double a = 1.0 + std::log((std::pow(u, 4) + u * u / 2704.0) / (std::pow(u, 4) + 0.432)) / 49.0 +
                     std::log(1.0 + std::pow(u / 18.1, 3)) / 18.7;
    const double b = 0.564 * std::pow((er - 0.9) / (er + 3.0), 0.053);
    return (er + 1.0) / 2.0 + (er - 1.0) / 2.0 * std::pow(1.0 + 10.0 / u, -a * b);
}

// Wheeler's incremental-inductance rule ("Formulas for the skin effect", Proc. IRE
// 1942): every metal surface recedes by dn, so w and t shrink by 2 dn and h grows by
// 2 dn; alpha = Rs / (2 eta0 Z0) dZair/dn, Q = beta / (2 alpha). Lengths in metres.
double WheelerMicrostripQ(double w, double h, double t, double z0, double eeff, double f)
{
    const double dn = 1e-4 * t;
    const double slope = (AirMicrostripImpedance(w - 2.0 * dn, h + 2.0 * dn, t - 2.0 * dn) -
                          AirMicrostripImpedance(w, h, t)) / dn;
    const double alphaNp = CopperRs(f) / (2.0 * 376.730313 * z0) * slope;
    return Pi * f * std::sqrt(eeff) / (C0 * alphaNp);
}

// Pucel's formulas were fitted to Wheeler's rule on the older Wheeler impedance, and
// Pucel quotes a few per cent between them; 10 % covers that from w/h 0.25 to 5 (below
// that, with the strip only a few thicknesses wide, the two thickness corrections part).
TEST(LineModelsLoss, MicrostripQMatchesIncrementalInductanceRule)
{
    for (double er : {2.2, 4.4, 9.8}) {
        for (double u : {0.25, 0.5, 1.0, 2.0, 5.0}) {
            for (double tOverH : {0.02, 0.05}) {
                const double h = 0.03;  // inch
                const double t = tOverH * h;
                const double f = 2e9;
                const double eeff = HammerstadEeff(u, er);
                const double z0 = AirMicrostripImpedance(u * h, h, t) / std::sqrt(eeff);
                const double reference = WheelerMicrostripQ(u * h * 0.0254, h * 0.0254, t * 0.0254, z0, eeff, f);
                EXPECT_NEAR(MicrostripLoss(u * h, h, t, z0, eeff, f) / reference, 1.0, 0.10)
                    << "er " << er << " u " << u << " t/h " << tOverH;
            }
        }
    }
}

// ---- Microstrip --------------------------------------------------------------

// 50-ohm microstrip widths of the textbooks (Wheeler/Hammerstad synthesis as quoted by
// Pozar, eq. 3.197, good to about 1 %): er 4.4 w/h 1.91, er 9.8 w/h 0.975. An open line
// (cover 1000 h), a thin strip and f = 0 must give 50 ohms within 1.5 %, and an
// effective constant within 2 % of the quoted 3.33 and 6.61.
TEST(LineModelsMicrostrip, TextbookFiftyOhmLines)
{
    struct Case {
        double er, wOverH, eeff;
    };
    for (const Case c : {Case{4.4, 1.911, 3.33}, Case{9.8, 0.975, 6.61}}) {
        const double h = 0.025;
        double eeff = 0.0;
        const double z = MicrostripImpedance(c.wOverH * h, c.er, h, 1e-6, 1000.0 * h, 0.0, eeff);
        EXPECT_NEAR(z / 50.0, 1.0, 0.015) << c.er;
        EXPECT_NEAR(eeff / c.eeff, 1.0, 0.02) << c.er;

        double w = 0.0;
        double synthEeff = 0.0;
        ASSERT_EQ(MicrostripWidthFromZ(c.er, 1e-6, h, 1000.0 * h, 50.0, 0.0, w, synthEeff), 0);
        EXPECT_NEAR(w / h / c.wOverH, 1.0, 0.02) << c.er;
    }
}

// At f = 0 and under a distant cover both routines use the same terms, so the width
// found must reproduce the impedance to the search's 1e-4.
TEST(LineModelsMicrostrip, WidthSearchInvertsAnalysis)
{
    for (double z0 : {25.0, 50.0, 90.0}) {
        const double h = 0.031;
        double w = 0.0;
        double eeff = 0.0;
        ASSERT_EQ(MicrostripWidthFromZ(3.0, 0.0014, h, 2000.0 * h, z0, 0.0, w, eeff), 0);
        double eeffBack = 0.0;
        EXPECT_NEAR(MicrostripImpedance(w, 3.0, h, 0.0014, 2000.0 * h, 0.0, eeffBack) / z0, 1.0, 2e-4) << z0;
        EXPECT_NEAR(eeffBack, eeff, 1e-9);
    }
}

TEST(LineModelsMicrostrip, QuasiStaticOutputAndDispersion)
{
    const double h = 0.025;
    double e0 = 0.0;
    double e1 = 0.0;
    const double z0 = MicrostripImpedance(0.05, 9.8, h, 0.0007, 5 * h, 0.0, e0);
    const double z20 = MicrostripImpedance(0.05, 9.8, h, 0.0007, 5 * h, 20e9, e1);
    EXPECT_EQ(e0, e1);               // the output stays quasi-static
    EXPECT_NE(z0, z20);              // while the impedance disperses
    double eOpen = 0.0;
    // A metal cover close above the strip adds capacitance and lowers the impedance.
    const double zCovered = MicrostripImpedance(0.05, 9.8, h, 0.0007, 1.5 * h, 0.0, e0);
    const double zOpen = MicrostripImpedance(0.05, 9.8, h, 0.0007, 1000 * h, 0.0, eOpen);
    EXPECT_LT(zCovered, zOpen);
}

struct DispersionRow {
    double er, u, fh, zStatic, zAtF;
};

// tests/data/microstrip_dispersion.txt, made by microstrip_dispersion.py beside it:
// the published Hammerstad-Jensen static line with the Kirschning-Jansen eeff(f) and
// Jansen-Kirschning Z0(f), open line, zero thickness.
std::vector<DispersionRow> ReadDispersionTable()
{
    std::ifstream in(DataFile("microstrip_dispersion.txt"));
    std::vector<DispersionRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        DispersionRow r{};
        fields >> r.er >> r.u >> r.fh >> r.zStatic >> r.zAtF;
        rows.push_back(r);
    }
    return rows;
}

// Z0(f) of an open line (cover 10^4 h, thickness 1e-7 h) within 2 % of the published
// dispersion model up to f h = 8 GHz mm, for er 2.2 to 9.8 and w/h 0.3 to 4.
TEST(LineModelsMicrostrip, DispersionFollowsPublishedModel)
{
    const std::vector<DispersionRow> rows = ReadDispersionTable();
    ASSERT_EQ(rows.size(), 150u);
    const double h = 0.0625;  // inch: 1.5875 mm
    for (const DispersionRow& r : rows) {
        const double f = r.fh / (h * 25.4) * 1e9;
        double eeff = 0.0;
        const double z = MicrostripImpedance(r.u * h, r.er, h, 1e-7 * h, 1e4 * h, f, eeff);
        EXPECT_NEAR(z / r.zAtF, 1.0, 0.02) << "er " << r.er << " w/h " << r.u << " fh " << r.fh;
    }
}

// The width search inverts the dispersed analysis: the width found for z0 at f gives
// z0 back at f (open line, where both use the same static terms), to the search's 1e-4.
TEST(LineModelsMicrostrip, WidthSearchInvertsDispersedAnalysis)
{
    const double h = 0.0625;
    for (double er : {2.2, 4.4, 9.8}) {
        for (double z0 : {30.0, 50.0, 90.0}) {
            for (double f : {1e9, 5e9, 10e9}) {
                double w = 0.0;
                double eeff = 0.0;
                ASSERT_EQ(MicrostripWidthFromZ(er, 0.0014, h, 2000.0 * h, z0, f, w, eeff), 0);
                double unused = 0.0;
                EXPECT_NEAR(MicrostripImpedance(w, er, h, 0.0014, 2000.0 * h, f, unused) / z0, 1.0, 2e-4)
                    << er << " " << z0 << " " << f;
            }
        }
    }
}

TEST(LineModelsMicrostrip, WidthSearchEdgeCases)
{
    const double h = 0.025;
    double w = 0.0;
    double eeff = 0.0;
    // 200 ohms on alumina needs a strip narrower than 0.01 h.
    EXPECT_EQ(MicrostripWidthFromZ(9.8, 0.0001, h, 10 * h, 200.0, 1e9, w, eeff), 1);
    EXPECT_GT(w, 0.0);
    EXPECT_LT(w / h, 0.01);
    // In air there is no dispersion: the width is the same at 0 and 10 GHz.
    double w0 = 0.0;
    double w10 = 0.0;
    ASSERT_EQ(MicrostripWidthFromZ(1.0, 0.0014, h, 4 * h, 100.0, 0.0, w0, eeff), 0);
    ASSERT_EQ(MicrostripWidthFromZ(1.0, 0.0014, h, 4 * h, 100.0, 10e9, w10, eeff), 0);
    EXPECT_DOUBLE_EQ(w0, w10);
    // A zero height cannot converge; the search stops and says so.
    EXPECT_EQ(MicrostripWidthFromZ(4.4, 0.0014, 0.0, 0.1, 50.0, 1e9, w, eeff), 1);
}

// Pucel's wide-strip attenuation tends to the parallel-plate value Rs / (Z0 W) Np/m;
// at W/h = 100 the edge-current terms are near 1/E, so 5 %. Q = beta / (2 alpha).
TEST(LineModelsMicrostrip, WideStripLossTendsToParallelPlate)
{
    const double h = 0.01;
    const double w = 100.0 * h;
    const double eeff = 2.2;
    const double f = 5e9;
    const double z0 = 376.99111848 / (100.0 * std::sqrt(eeff));
    const double alphaNp = CopperRs(f) / (z0 * w * 0.0254);
    const double beta = 2.0 * Pi * f * std::sqrt(eeff) / C0;
    EXPECT_NEAR(MicrostripLoss(w, h, 0.0014, z0, eeff, f) / (beta / (2.0 * alphaNp)), 1.0, 0.05);
}

TEST(LineModelsMicrostrip, ZeroThicknessLossTakesOneMicron)
{
    const double micronInches = 1e-6 / 0.0254;
    for (double w : {0.001, 0.01, 0.05}) {  // both thickness corrections, both attenuation forms
        EXPECT_DOUBLE_EQ(MicrostripLoss(w, 0.025, 0.0, 50.0, 3.0, 1e9), MicrostripLoss(w, 0.025, micronInches, 50.0, 3.0, 1e9));
    }
}

// ---- Coupled stripline -------------------------------------------------------

// Cohn's thick-strip formulas at vanishing thickness against his exact thin-strip
// modes. His approximation takes the fringing fields of the two strip edges as
// independent and quotes 1.24 % where they are; that holds for strips wider than
// about 0.6 b (at 0.35 b the odd mode is 2.3 % off).
TEST(LineModelsCoupled, ThinStripsMatchExactModes)
{
    for (double wb : {0.6, 1.0, 1.5}) {
        for (double sb : {0.05, 0.2, 0.5, 1.0}) {
            double zoo = 0.0;
            double zoe = 0.0;
            CoupledStriplineModes(2.2, 0.0, 1.0, wb, sb, zoo, zoe);
            double exactOdd = 0.0;
            double exactEven = 0.0;
            CohnExactCoupled(wb, sb, 2.2, exactOdd, exactEven);
            EXPECT_NEAR(zoo / exactOdd, 1.0, 0.0124) << wb << " " << sb;
            EXPECT_NEAR(zoe / exactEven, 1.0, 0.0124) << wb << " " << sb;
        }
    }
}

// The gap found must give the wanted coupling 188.3 (1/Zoo - 1/Zoe) to the search's 1e-4.
TEST(LineModelsCoupled, SpacingReproducesCouplingAndAddsHalfGap)
{
    const double b = 0.5;
    const double t = 0.05;
    const double w = 0.3;
    for (double target : {0.02, 0.1, 0.5}) {
        double acc = 0.0;
        ASSERT_EQ(CoupledStriplineSpacing(2.2, t, b, w, target, acc), 0) << target;
        const double s = 2.0 * acc;
        double zoo = 0.0;
        double zoe = 0.0;
        CoupledStriplineModes(2.2, t, b, w, s, zoo, zoe);
        EXPECT_NEAR(188.32391713747649 * (1.0 / zoo - 1.0 / zoe) / target, 1.0, 1e-4) << target;
    }
    double one = 0.0;
    double two = 0.0;
    double both = 0.0;
    CoupledStriplineSpacing(2.2, t, b, 0.2, 0.1, one);
    CoupledStriplineSpacing(2.2, t, b, 0.4, 0.1, two);
    CoupledStriplineSpacing(2.2, t, b, 0.2, 0.1, both);
    CoupledStriplineSpacing(2.2, t, b, 0.4, 0.1, both);
    EXPECT_NEAR(both, one + two, 1e-12);  // the mean of the two gaps
}

class LineModelsSpacing : public DesignStateTest {};

TEST_F(LineModelsSpacing, RangeCodesAndMessage)
{
    const double b = 0.5;
    double acc = 1.0;
    // Weaker than any gap below 5 b can give.
    EXPECT_EQ(CoupledStriplineSpacing(2.2, 0.05, b, 0.3, 1e-9, acc), 100);
    EXPECT_TRUE(ui.Showed("Error in Spacing Routine, Change Dimensions!"));
    EXPECT_GE(2.0 * (acc - 1.0), 5.0 * b);  // half the last gap was still added
    ui.ClearMessages();
    // Stronger than a 0.01 b gap of a zero-thickness strip: silent code 2.
    acc = 0.0;
    EXPECT_EQ(CoupledStriplineSpacing(2.2, 0.0, b, 0.3, 50.0, acc), 2);
    EXPECT_LT(2.0 * acc, 0.01 * b);
    EXPECT_TRUE(ui.Messages().empty());
}

// Cohn's thick-strip modes hold while the facing edges are at least about five strip
// thicknesses apart; a narrower gap is refused with a message (the gap found is
// still added, as for the other codes), a wider one passes silently.
TEST_F(LineModelsSpacing, GapUnderFiveThicknessesIsRefused)
{
    const double b = 0.25;
    const double w = 0.2;
    struct Case {
        double t, target;
        bool refused;  // gap/t found: 15.8, 8.3, 24.6, 4.1, about 2
    };
    for (const Case c : {Case{0.01, 0.3, false}, Case{0.02, 0.3, false}, Case{0.0014, 1.5, false},
                         Case{0.01, 1.5, true}, Case{0.02, 1.5, true}}) {
        ui.ClearMessages();
        double acc = 0.0;
        const int code = CoupledStriplineSpacing(2.2, c.t, b, w, c.target, acc);
        const double gap = 2.0 * acc;
        EXPECT_GT(gap, 0.01 * b) << c.t << " " << c.target;
        EXPECT_EQ(gap < 5.0 * c.t, c.refused) << c.t << " " << c.target;
        EXPECT_EQ(code, c.refused ? 100 : 0) << c.t << " " << c.target;
        EXPECT_EQ(ui.Showed(StriplineGapTooNarrow), c.refused) << c.t << " " << c.target;
        EXPECT_EQ(ui.Messages().size(), c.refused ? 1u : 0u);
    }
}

} // namespace
} // namespace corvane::testing
