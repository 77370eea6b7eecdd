#include "resonators/LineModels.h"

#include <cmath>

#include "platform/Ui.h"

namespace corvane {

namespace {

constexpr double Pi = 3.141592654;
constexpr double MetresPerInch = 0.0254;
constexpr double NeperDbPi = 27.287873792644;         // 8.686 x pi
constexpr double CopperResistivity = 1.72e-8;
constexpr double SpeedOfLight = 299792458.0;          // m/s

// The iterative searches converge in a few dozen passes; these caps only stop a
// search that a degenerate geometry (NaN, zero height) would otherwise never end.
constexpr int MaxWidthPasses = 1000;
constexpr int MaxSpacingPasses = 10000;

// Narrowest gap, in strip thicknesses, that the thick coupled-strip formula covers.
constexpr double MinGapOverThickness = 5.0;

double Sq(double x) { return x * x; }

// Wheeler's thickness correction of the effective strip width of a stripline,
// normalised to b - t ("Transmission-line properties of a strip line between
// parallel planes", IEEE MTT-26, 1978).
double StriplineWidthCorrection(double x, double wOverB)
{
    const double m = 2.0 / (1.0 + 2.0 * x / (3.0 * (1.0 - x)));
    return x / (Pi * (1.0 - x)) *
           (1.0 - 0.5 * std::log(Sq(x / (2.0 - x)) + std::pow(0.0796 * x / (wOverB + 1.1 * x), m)));
}

// Effective width ratio R of the thick stripline.
double StriplineEffectiveWidth(double w, double b, double t)
{
    const double x = t / b;
    return w / (b - t) + StriplineWidthCorrection(x, w / b);
}

// Cover and fill terms of the covered microstrip that the analysis and the width
// synthesis share: Hammerstad-Jensen ("Accurate models for microstrip computer-aided
// design", MTT-S 1980) for the open line, March's cover corrections.
struct MicrostripStatic {
    double quasiStaticEeff;
    double effectiveWidth;   // w' with Wheeler's thickness correction
    double airImpedance;     // Za of the open line
};

double HammerstadFillB(double er) { return 0.564 * std::pow((er - 0.9) / (er + 3.0), 0.053); }

// Exponent factor a(u) of the filling factor.
double HammerstadWidthFactor(double u)
{
    const double u2 = u * u;
    const double u4 = u2 * u2;
    return 1.0 + 0.020408 * std::log((u4 + 0.000369822 * u2) / (u4 + 0.432)) +
           0.053476 * std::log(1.0 + std::pow(u / 18.1, 3.0));
}

// March's cover term P of the air impedance.
double CoverImpedanceTerm(double h, double hc)
{
    const double r = 1.0 + hc / h;
    return 270.0 * (1.0 - std::tanh(1.192 + 0.706 * std::sqrt(r) - 1.389 / r));
}

MicrostripStatic MicrostripStaticTerms(double w, double er, double h, double t, double hc, double fillB)
{
    const double u = w / h;
    const double qInf = std::pow(1.0 + 10.0 / u, -HammerstadWidthFactor(u) * fillB);
    const double qT = 1.3863 * t / (Pi * h * std::sqrt(u));
    const double qC = std::tanh(1.043 + 0.121 * hc / h - 1.164 * h / hc);
    MicrostripStatic s{};
    s.quasiStaticEeff = (er + 1.0) / 2.0 + (er - 1.0) / 2.0 * (qInf - qT) * qC;
    s.effectiveWidth = MicrostripThickWidth(w, h, t);
    s.airImpedance = HammerstadAirImpedance(s.effectiveWidth / h);
    return s;
}

// March's cover polynomial y of a width ratio.
double CoverPolynomial(double v, double h, double hc)
{
    return (0.012 * v + 0.177 * v * v - 0.027 * v * v * v) / Sq(1.0 + hc / h);
}

// Normalised frequency f h in GHz mm, the variable of the dispersion formulas.
double GhzMillimetres(double f, double hInches) { return f * 1e-9 * hInches * MetresPerInch * 1e3; }

// Kirschning and Jansen, "Accurate model for effective dielectric constant of
// microstrip with validity up to millimetre-wave frequencies", Electronics Letters
// 18(6), 1982: eeff(f) from the static es; u = w/h, fn = f h in GHz mm.
double DispersedEeff(double u, double er, double es, double fn)
{
    const double p1 = 0.27488 + (0.6315 + 0.525 / std::pow(1.0 + 0.0157 * fn, 20.0)) * u - 0.065683 * std::exp(-8.7513 * u);
    const double p2 = 0.33622 * (1.0 - std::exp(-0.03442 * er));
    const double p3 = 0.0363 * std::exp(-4.6 * u) * (1.0 - std::exp(-std::pow(fn / 38.7, 4.97)));
    const double p4 = 1.0 + 2.751 * (1.0 - std::exp(-std::pow(er / 15.916, 8.0)));
    const double p = p1 * p2 * std::pow((0.1844 + p3 * p4) * fn, 1.5763);
    return er - (er - es) / (1.0 + p);
}

// Jansen and Kirschning, "Arguments and an accurate model for the power-current
// formulation of microstrip characteristic impedance", AEU 37(3/4), 1983: Z0(f)/Z0(0)
// from the static es and the dispersed ef of the letter above.
double DispersedImpedanceRatio(double u, double er, double es, double ef, double fn)
{
    // Near er = 1 both powers below approach 0.9603/0.9408 together and their ratio is
    // ill-conditioned, while the line hardly disperses at all.
    if (er < 1.1) {
        return 1.0;
    }
    const double r1 = 0.03891 * std::pow(er, 1.4);
    const double r2 = 0.267 * std::pow(u, 7.0);
    const double r3 = 4.766 * std::exp(-3.228 * std::pow(u, 0.641));
    const double r4 = 0.016 + std::pow(0.0514 * er, 4.524);
    const double r5 = std::pow(fn / 28.843, 12.0);
    const double r6 = 22.2 * std::pow(u, 1.92);
    const double r7 = 1.206 - 0.3144 * std::exp(-r1) * (1.0 - std::exp(-r2));
    const double r8 = 1.0 + 1.275 * (1.0 - std::exp(-0.004625 * r3 * std::pow(er, 1.674) * std::pow(fn / 18.365, 2.745)));
    const double erPow6 = std::pow(er - 1.0, 6.0);
    const double r9 = 5.086 * r4 * r5 / (0.3838 + 0.386 * r4) * std::exp(-r6) / (1.0 + 1.2992 * r5) * erPow6 /
                      (1.0 + 10.0 * erPow6);
    const double r10 = 0.00044 * std::pow(er, 2.136) + 0.0184;
    const double fn6 = std::pow(fn / 19.47, 6.0);
    const double r11 = fn6 / (1.0 + 0.0962 * fn6);
    const double r12 = 1.0 / (1.0 + 0.00245 * u * u);
    const double r13 = 0.9408 * std::pow(ef, r8) - 0.9603;
    const double r14 = (0.9408 - r9) * std::pow(es, r8) - 0.9603;
    const double r15 = 0.707 * r10 * std::pow(fn / 12.3, 1.097);
    const double r16 = 1.0 + 0.0503 * er * er * r11 * (1.0 - std::exp(-std::pow(u / 15.0, 6.0)));
    const double r17 = r7 * (1.0 - 1.1241 * r12 / r16 * std::exp(-0.026 * std::pow(fn, 1.15656) - r15));
    return std::pow(r13 / r14, r17);
}

// Z0(f) of a line of static impedance zs and static constant es. The cover enters
// through zs and es only: the dispersion formulas are those of the open line.
double DispersedImpedance(double u, double er, double h, double zs, double es, double f)
{
    if (f <= 0.0) {
        return zs;
    }
    const double fn = GhzMillimetres(f, h);
    return zs * DispersedImpedanceRatio(u, er, es, DispersedEeff(u, er, es, fn), fn);
}

} // namespace

double HammerstadFilling(double u, double er)
{
    return std::pow(1.0 + 10.0 / u, -HammerstadWidthFactor(u) * HammerstadFillB(er));
}

double HammerstadAirImpedance(double u)
{
    const double F = 6.0 + 0.28318 * std::exp(-std::pow(30.666 / u, 0.7528));
    return 60.0 * std::log(F / u + std::sqrt(1.0 + Sq(2.0 / u)));
}

double MicrostripThickWidth(double w, double h, double t)
{
    if (t <= 0.0) {
        return w;  // the t ln t term at its limit
    }
    return w + (t / Pi) * (2.3863 - 0.5 * std::log(Sq(t / (Pi * w)) + Sq(t / h)));
}

double CopperSurfaceResistance(double f)
{
    return std::sqrt(Pi * f * 4.0 * Pi * 1e-7 * CopperResistivity);
}

// Wheeler's thick-strip formula, stated accuracy 0.5 % (MTT-26, 1978, eq. 6).
double StriplineImpedance(double w, double er, double b, double t)
{
    const double k = 1.0 / StriplineEffectiveWidth(w, b, t);
    const double p = (8.0 / Pi) * k;
    return (30.0 / std::sqrt(er)) * std::log(1.0 + (4.0 / Pi) * k * (p + std::sqrt(p * p + 6.27)));
}

// Wheeler's incremental-inductance rule applied to the thick-strip formula above
// ("Formulas for the skin effect", Proc. IRE 30, 1942). The slope term belongs to the
// line being analysed, so it takes that line's impedance.
double StriplineLoss(double w, double er, double b, double t, double z0, double f)
{
    const double A = std::sqrt(er) * z0 / 30.0;
    const double x = t / b;
    const double R = StriplineEffectiveWidth(w, b, t);
    const double k = 1.0 / R;
    const double S = std::sqrt(1.0 + 6.27 * Sq(Pi * R / 8.0));
    const double D = (30.0 * k * std::exp(-A) / (std::sqrt(er) * (b - t))) *
                     (3.135 / S - Sq((8.0 / Pi) * k) * (1.0 + S));
    const double rs = CopperSurfaceResistance(f);
    const double alphaDbPerInch = (-0.0231 * rs * std::sqrt(er) * D / z0) *
                                  (1.0 + 2.0 * R - (1.0 / Pi) * (std::log(x / (2.0 - x)) + 3.0 * x / (2.0 - x)));
    return NeperDbPi * std::sqrt(er) * f * MetresPerInch / (SpeedOfLight * alphaDbPerInch);
}

double MicrostripImpedance(double w, double er, double h, double t, double hc, double f, double& eeff)
{
    const double u = w / h;
    const double P = CoverImpedanceTerm(h, hc);
    const MicrostripStatic s = MicrostripStaticTerms(w, er, h, t, hc, HammerstadFillB(er));
    eeff = s.quasiStaticEeff;
    const double Q = 1.0109 - std::tanh(CoverPolynomial(u, h, hc));
    const double zs = (s.airImpedance - P * Q) / std::sqrt(s.quasiStaticEeff);
    return DispersedImpedance(u, er, h, zs, s.quasiStaticEeff, f);
}

// Pucel, Masse and Hartwig, "Losses in microstrip", IEEE MTT-16, 1968 (with the 1968
// correction). Q = beta / (2 alpha) = pi f sqrt(eeff) / (c alpha_Np).
double MicrostripLoss(double w, double h, double t, double z0, double eeff, double f)
{
    const double W = w * MetresPerInch;
    const double H = h * MetresPerInch;
    double T = t * MetresPerInch;
    if (T == 0.0) {
        T = 1e-6;
    }
    double dWoverH = 0.0;
    double Bw = 0.0;
    if (W / H <= 0.15915494307111402) {
        dWoverH = (1.25 * T / (Pi * H)) * (1.0 + std::log(12.566370616 * W / T));
        Bw = 6.283185308 * W;
    } else {
        dWoverH = (1.25 * T / (Pi * H)) * (1.0 + std::log(2.0 * H / T));
        Bw = H;
    }
    const double E = W / H + dWoverH;
    const double rs = CopperSurfaceResistance(f);
    const double Ap = 1.0 + (1.0 / E) * (1.0 + (1.0 / Pi) * std::log(2.0 * Bw / T));
    double alphaDbPerMetre = 0.0;
    if (W / H <= 1.0) {
        alphaDbPerMetre = 1.38 * Ap * rs / (H * z0) * (32.0 - E * E) / (32.0 + E * E);
    } else {
        alphaDbPerMetre = 6.1e-5 * Ap * rs * z0 * eeff / H * (E + 0.667 * E / (E + 1.444));
    }
    return NeperDbPi * std::sqrt(eeff) * f / (SpeedOfLight * alphaDbPerMetre);
}

// Wheeler's synthesis formula for the thick strip (MTT-26, 1978, eqs. 9-11).
int StriplineWidthFromZ(double er, double t, double b, double z0, double& w)
{
    // t = b leaves no room between the planes (1 - t/b = 0): refused like t > b.
    if (t >= b) {
        return LineRange::WidthOutOfRange;
    }
    const double x = t / b;
    const double m = 2.0 / (1.0 + 0.6666666666666666 * x / (1.0 - x));
    const double A = std::sqrt(er) * z0 / 30.0;
    const double eA = std::exp(A);
    const double wb = (8.0 * (1.0 - x) / Pi) * std::sqrt(eA + 0.568) / (eA - 1.0);
    const double dwb = (x / Pi) * (1.0 - 0.5 * std::log(Sq(x / (2.0 - x)) + std::pow(0.0796 * x / (wb - 0.26 * x), m)));
    w = (wb - dwb) * b;
    return wb - dwb > 10.0 ? LineRange::WidthOutOfRange : LineRange::InRange;
}

// Search on the covered-microstrip model; March's cover factor here uses the effective
// width and the inverse hyperbolic tangent.
int MicrostripWidthFromZ(double er, double t, double h, double hc, double z0, double f, double& w, double& eeff)
{
    bool converged = false;
    return MicrostripWidthFromZ(er, t, h, hc, z0, f, w, eeff, converged);
}

int MicrostripWidthFromZ(double er, double t, double h, double hc, double z0, double f, double& w, double& eeff,
                         bool& converged)
{
    if (t == 0.0) {
        t = 1e-6;
    }
    double u = 0.01;
    const double fillB = HammerstadFillB(er);
    const double P = CoverImpedanceTerm(h, hc);
    double es = 0.0;
    converged = false;
    // A width ratio beyond 1e-9 .. 1e9 is no strip on any board: the search has run off.
    constexpr double RatioRunOff = 1e9;
    for (int pass = 0; pass < MaxWidthPasses && u > 1.0 / RatioRunOff && u < RatioRunOff; ++pass) {
        const double wNow = u * h;
        const MicrostripStatic s = MicrostripStaticTerms(wNow, er, h, t, hc, fillB);
        es = s.quasiStaticEeff;
        const double y = CoverPolynomial(s.effectiveWidth / h, h, hc);
        const double Q = 1.0109 - 0.5 * std::log((1.0 + y) / (1.0 - y));
        const double zs = (s.airImpedance - P * Q) / std::sqrt(es);
        const double zf = DispersedImpedance(u, er, h, zs, es, f);
        if (std::abs(1.0 - z0 / zf) < 1e-4) {
            converged = true;
            break;
        }
        u = u * zf / z0;
    }
    w = u * h;
    eeff = es;
    return (!converged || u < 0.01) ? LineRange::WidthOutOfRange : LineRange::InRange;
}

namespace {

// Cohn's fringing capacitance of a thick strip, "Shielded coupled-strip transmission
// line", MTT-3, 1955; the t ln t term is taken at its limit 0 for a zero thickness.
double CohnFringing(double t, double b)
{
    const double thick = t == 0.0 ? 0.0 : (t / b) * std::log(t * (2.0 * b - t) / Sq(b - t));
    return 2.0 * std::log((2.0 * b - t) / (b - t)) - thick;
}

struct CoupledModes {
    double zoo;
    double zoe;
};

CoupledModes CohnModes(double er, double b, double w, double s, double K, double Fb)
{
    const double th = Pi * s / (2.0 * b);
    const double Ae = 1.0 + std::log(1.0 + std::tanh(th)) / 0.69315;
    const double Ao = 1.0 + std::log(1.0 + 1.0 / std::tanh(th)) / 0.69315;
    return {K / (std::sqrt(er) * (w + Fb * Ao)), K / (std::sqrt(er) * (w + Fb * Ae))};
}

} // namespace

// Cohn's thick coupled strips (MTT-3, 1955), stated accuracy 1.24 % for w/b >= 0.35.
void CoupledStriplineModes(double er, double t, double b, double w, double s, double& zoo, double& zoe)
{
    const double K = 94.24777962 * (b - t);
    const double Fb = b * CohnFringing(t, b) * 0.15915494307111402;
    const CoupledModes m = CohnModes(er, b, w, s, K, Fb);
    zoo = m.zoo;
    zoe = m.zoe;
}

namespace {

// The fixed-point gap search on Cohn's coupled thick strips.
struct GapSearch {
    double s;
    bool converged;
};
GapSearch SearchStriplineGap(double er, double t, double b, double w, double target)
{
    const double K = 94.24777962 * (b - t);
    const double Fb = b * CohnFringing(t, b) * 0.15915494307111402;
    double s = w;
    for (int pass = 0; pass < MaxSpacingPasses; ++pass) {
        const CoupledModes m = CohnModes(er, b, w, s, K, Fb);
        const double V = 188.32391713747649 * (1.0 / m.zoo - 1.0 / m.zoe);
        if (std::abs(1.0 - V / target) < 1e-4) {
            return {s, true};
        }
        s = s * std::pow(V / target, 0.25);
        if (!(s < 5.0 * b)) {
            break;
        }
    }
    return {s, false};
}

} // namespace

int CoupledStriplineSpacing(double er, double t, double b, double w, double target, double& acc)
{
    const GapSearch g = SearchStriplineGap(er, t, b, w, target);
    const double s = g.s;
    acc = acc + s / 2.0;
    // Cohn's fringing terms treat the strip edges as independent; with the facing edges
    // closer than about five thicknesses the gap comes out wrong by up to a factor 2.
    if (g.converged && s < MinGapOverThickness * t) {
        ShowSystemMessage(StriplineGapTooNarrow);
        return LineRange::Failed;
    }
    if (s < 0.01 * b) {
        return LineRange::GapOutOfRange;
    }
    if (!g.converged) {
        ShowSystemMessage(SpacingRoutineError);
        return LineRange::Failed;
    }
    return LineRange::InRange;
}

int CoupledStriplineStartGap(double er, double t, double b, double w, double target, double& acc)
{
    const GapSearch g = SearchStriplineGap(er, t, b, w, target);
    acc = acc + g.s / 2.0;
    if (!g.converged) {
        ShowSystemMessage(SpacingRoutineError);
        return LineRange::Failed;
    }
    return g.s < 0.01 * b ? LineRange::GapOutOfRange : LineRange::InRange;
}

} // namespace corvane
