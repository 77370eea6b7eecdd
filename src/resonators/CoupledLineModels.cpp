#include "resonators/CoupledLineModels.h"

#include <array>
#include <cmath>

#include "platform/Ui.h"
#include "resonators/LineModels.h"

namespace corvane {

namespace {

constexpr double ChartScale = 1000.0;

struct ChartPoint {
    int x;  // normalised coupling x 1000
    int y;  // s/b x 1000
};

template <std::size_t Curves, std::size_t Points>
struct DesignChart {
    std::array<double, Curves> parameter;  // d/b or t/b, increasing
    std::array<std::array<ChartPoint, Points>, Curves> curve;
};

// Coupled round rods between ground planes: gap s/b against normalised mutual
// capacitance, one curve per d/b (digitised design curves).
constexpr DesignChart<6, 14> RoundRodChart{
    {0.05, 0.1, 0.2, 0.4, 0.6, 0.8},
    {{
        {{{1500, 25}, {1000, 50}, {850, 60}, {770, 75}, {510, 125}, {300, 200}, {150, 305}, {80, 402},
          {50, 475}, {31, 550}, {16, 655}, {10, 730}, {4, 877}, {1, 1100}}},
        {{{2200, 25}, {1430, 50}, {1120, 75}, {880, 100}, {590, 150}, {415, 200}, {299, 250}, {200, 312},
          {100, 420}, {60, 500}, {20, 676}, {10, 790}, {3, 990}, {1, 1170}}},
        {{{3500, 25}, {2200, 50}, {1580, 75}, {1000, 125}, {690, 175}, {485, 225}, {350, 275}, {215, 350},
          {83, 500}, {30, 662}, {18, 745}, {7, 900}, {3, 1040}, {1, 1220}}},
        {{{4500, 25}, {3000, 50}, {2150, 75}, {1700, 100}, {1360, 125}, {700, 215}, {470, 275}, {290, 350},
          {130, 475}, {80, 552}, {50, 625}, {25, 737}, {5, 1000}, {1, 1260}}},
        {{{5600, 25}, {3600, 50}, {2600, 75}, {2000, 100}, {1300, 152}, {700, 236}, {400, 323}, {210, 425},
          {110, 527}, {69, 600}, {30, 735}, {10, 920}, {4, 1070}, {1, 1300}}},
        {{{7000, 25}, {4000, 50}, {2850, 75}, {2000, 111}, {1500, 145}, {1000, 199}, {600, 275}, {315, 375},
          {170, 475}, {70, 617}, {35, 735}, {10, 946}, {3, 1145}, {1, 1330}}},
    }}};

// Coupled rectangular bars between ground planes, one curve per t/b (digitised
// design curves).
constexpr DesignChart<8, 15> RectBarChart{
    {0.001, 0.025, 0.05, 0.1, 0.2, 0.4, 0.6, 0.8},
    {{
        {{{2700, 10}, {2000, 25}, {1500, 60}, {1200, 100}, {900, 155}, {750, 200}, {440, 350}, {225, 550},
          {100, 805}, {54, 1000}, {25, 1245}, {15, 1405}, {12, 1480}, {4, 1840}, {1, 2300}}},
        {{{4500, 15}, {3000, 28}, {2000, 55}, {1450, 100}, {1100, 150}, {900, 197}, {600, 305}, {360, 450},
          {220, 600}, {137, 750}, {80, 955}, {31, 1255}, {13, 1495}, {4, 1880}, {1, 2320}}},
        {{{5000, 15}, {3000, 40}, {2000, 75}, {1250, 150}, {1000, 200}, {670, 300}, {480, 400}, {290, 550},
          {180, 700}, {110, 850}, {69, 1000}, {35, 1215}, {15, 1490}, {5, 1840}, {1, 2370}}},
        {{{9000, 15}, {5000, 30}, {3500, 50}, {2150, 100}, {1200, 200}, {800, 300}, {550, 400}, {330, 550},
          {205, 700}, {130, 850}, {80, 1005}, {42, 1210}, {17, 1500}, {5, 1900}, {1, 2420}}},
        {{{10000, 30}, {6400, 40}, {4000, 70}, {3000, 100}, {2100, 150}, {1500, 215}, {1005, 300}, {720, 405},
          {440, 545}, {230, 750}, {120, 960}, {44, 1280}, {23, 1490}, {5, 2020}, {1, 2560}}},
        {{{10000, 45}, {6600, 70}, {4800, 100}, {3250, 150}, {2000, 239}, {1500, 305}, {1005, 400}, {740, 500},
          {500, 620}, {280, 800}, {150, 995}, {68, 1248}, {31, 1500}, {6, 2030}, {1, 2600}}},
        {{{10000, 65}, {8000, 80}, {6400, 100}, {4300, 150}, {3300, 200}, {2100, 280}, {1600, 348}, {1100, 450},
          {660, 600}, {350, 795}, {180, 1005}, {82, 1255}, {38, 1500}, {7, 2040}, {2, 2440}}},
        {{{10000, 85}, {8000, 100}, {5300, 150}, {3750, 200}, {2800, 255}, {2250, 300}, {1700, 370}, {1270, 450},
          {740, 605}, {460, 750}, {210, 995}, {95, 1250}, {44, 1495}, {8, 2060}, {2, 2620}}},
    }}};

// Ordinate of one curve at coupling q; counts an extrapolation off either end.
template <std::size_t Points>
double CurveOrdinate(const std::array<ChartPoint, Points>& curve, double q, int& count)
{
    const double qx = q * ChartScale;
    std::size_t k = 0;
    while (k < Points && curve[k].x > qx) {
        ++k;
    }
    if (k == 0) {
        ++count;
        k = 1;
    } else if (k == Points) {
        ++count;
        k = Points - 1;
    }
    return LogInterpolate(curve[k - 1].x / ChartScale, curve[k - 1].y / ChartScale, curve[k].x / ChartScale,
                          curve[k].y / ChartScale, q);
}

template <std::size_t Curves, std::size_t Points>
int ChartLookup(const DesignChart<Curves, Points>& chart, double p, double q, double& y)
{
    int count = 0;
    std::size_t i = 0;
    while (i < Curves && chart.parameter[i] < p) {
        ++i;
    }
    if (i == 0) {
        i = 1;
        ++count;
    } else if (i == Curves) {
        i = Curves - 1;
        ++count;
    }
    const double lower = CurveOrdinate(chart.curve[i - 1], q, count);
    const double upper = CurveOrdinate(chart.curve[i], q, count);
    y = LogInterpolate(chart.parameter[i - 1], lower, chart.parameter[i], upper, p);
    return count;
}

double Square(double x) { return x * x; }

} // namespace

double LogInterpolate(double x1, double y1, double x2, double y2, double x)
{
    return y1 + (y1 - y2) * std::log(x / x1) / std::log(x1 / x2);
}

int RoundRodChartLookup(double p, double q, double& y) { return ChartLookup(RoundRodChart, p, q, y); }

int RectBarChartLookup(double p, double q, double& y) { return ChartLookup(RectBarChart, p, q, y); }

namespace {

constexpr double Pi = 3.141592654;
constexpr double FreeSpaceImpedance = 376.99111848;
constexpr double MuInchFactor = 3.19186e-8;  // 4 pi 1e-7 x 0.0254
constexpr int MaxEvaluations = 1000;

// Fixed quantities of one coupled-microstrip search.
struct CoupledMicrostrip {
    double er, t, h, hc, w, f;
    double z1;     // single-line impedance
    double b;      // exponent factor of the dielectric filling
    double qt;     // thickness term of the effective constants
    double dw;     // thickness width correction
};

// Width factor of the effective constant (Hammerstad-Jensen 1980, eq. 3).
double WidthFactor(double u)
{
    const double u4 = std::pow(u, 4.0);
    return 1.0 + 0.020408 * std::log((u4 + 0.000369822 * u * u) / (u4 + 0.432)) +
           0.053476 * std::log(1.0 + std::pow(u / 18.1, 3.0));
}

struct ModeResult {
    bool failed = false;  // a ratio or impedance went negative
    double ze = 0.0;
    double zo = 0.0;
    double x = 0.0;
};

// Even- and odd-mode impedances at gap s: Hammerstad-Jensen coupled microstrip with cover corrections and a dispersion law towards the
// stripline of twice the substrate height.
ModeResult EvaluateGap(const CoupledMicrostrip& m, double s)
{
    ModeResult r;
    double zooS = 0.0;
    double zoeS = 0.0;
    CoupledStriplineModes(m.er, m.t, 2.0 * m.h, m.w, s, zooS, zoeS);
    const double hr = m.hc / m.h;
    const double dt = 0.0254 * 2.0 * m.t * m.h / ((m.er + 1.0) * s);
    const double dwe = dt >= 1e-4 ? m.dw * (1.0 - 0.5 * std::exp(-0.69 * m.dw / dt)) : m.dw;
    const double ue = (m.w + dwe) / m.h;
    const double ge = (s - dwe) / m.h;
    if (ue < 0.0 || ge < 0.0) {
        r.failed = true;
        return r;
    }
    const double mg = 0.2175 + std::pow(4.113 + std::pow(20.36 / ge, 6.0), -0.251) +
                      std::log(std::pow(ge, 10.0) / (1.0 + std::pow(ge / 13.8, 10.0))) / 323.0;
    const double al = 0.5 * std::exp(-ge);
    const double psi = 1.0 + ge / 1.45 + std::pow(ge, 2.09) / 3.95;
    const double phi = 0.8645 * std::pow(ue, 0.172);
    const double phiE = phi / (psi * (al * std::pow(ue, mg) + (1.0 - al) * std::pow(ue, -mg)));
    const double ze0 = m.z1 / (1.0 - m.z1 * phiE / FreeSpaceImpedance);
    const double qce = hr > 39.0 ? 1.0 : std::tanh(1.626 + 0.107 * hr - 1.733 / std::sqrt(hr));
    const double ae = WidthFactor(ue);
    const double v = ue * (20.0 + ge * ge) / (10.0 + ge * ge) + ge * std::exp(-ge);
    const double fe = std::pow(1.0 + 10.0 / v, -ae * m.b);
    const double ee = (m.er + 1.0) / 2.0 + (m.er - 1.0) / 2.0 * (fe - m.qt) * qce;

    const double u = m.w / m.h;
    const double g = s / m.h;
    const double halfPi = Pi / 2.0;
    const double pe =
        270.0 * (1.0 - std::tanh(0.747 / std::sin(halfPi * std::pow(10.0, 0.103 * g - 0.159)) +
                                 0.725 * std::sin(halfPi * std::pow(10.0, 0.0492 * g - 0.073)) * std::sqrt(1.0 + hr) -
                                 std::pow(10.0, 0.11 - 0.0947 * g) / (1.0 + hr)));
    const double r1 = -2.291 / std::pow(1.0 + hr, 1.9);
    const double r2 = 6.639 / std::pow(1.0 + hr, 1.861);
    const double r3 = -4.351 / std::pow(1.0 + hr, 1.842);
    const double qe = 1.0 - 0.5 * std::log((r1 * u * u + r2 * u + 1.0 + r3) / (r1 * u * u + r2 * u + 1.0 - r3));
    const double ze1 = (ze0 - qe * pe) * std::sqrt(ee);
    if (ze1 < 0.0) {
        r.failed = true;
        return r;
    }
    const double fpe = ze1 / (4.0 * m.h * MuInchFactor);
    const double gE = Pi * Pi * (m.er - 1.0) * std::sqrt(ze1 / 120.0) / (12.0 * ee);
    r.ze = 2.0 * zoeS - (2.0 * zoeS - ze1) / (1.0 + gE * std::pow(m.f / fpe, 1.6));

    const double dwo = dwe + dt;
    const double uo = (m.w + dwo) / m.h;
    const double go = (s - dwo) / m.h;
    if (uo < 0.0 || go < 0.0) {
        r.failed = true;
        return r;
    }
    const double n = (1.0 / 17.7 + std::exp(-6.424 - 0.76 * std::log(go) - std::pow(go / 0.23, 5.0))) *
                     std::log((10.0 + 68.3 * go * go) / (1.0 + 32.5 * std::pow(go, 3.093)));
    const double beta = 0.2306 + std::log(std::pow(go, 10.0) / (1.0 + std::pow(go / 3.73, 10.0))) / 301.8 +
                        std::log(1.0 + 0.646 * std::pow(go, 1.175)) / 5.3;
    const double theta = 1.729 + 1.175 * std::log(1.0 + 0.627 / (go + 0.327 * std::pow(go, 2.17)));
    const double phiO = phiE - (theta / psi) * std::exp(beta * std::pow(uo, -n) * std::log(uo));
    const double zo0 = m.z1 / (1.0 - m.z1 * phiO / FreeSpaceImpedance);
    const double qco =
        hr > 7.0 ? 1.0 : std::tanh(9.575 / (7.0 - hr) - 2.965 + 1.68 * hr - 0.311 * hr * hr);
    const double ao = WidthFactor(uo);
    const double rr = 1.0 + 0.15 * (1.0 - std::exp(1.0 - Square(m.er - 1.0) / 8.2) / (1.0 + std::pow(go, -6.0)));
    const double fo = 1.0 - std::exp(-0.179 * std::pow(go, 0.15) -
                                     0.328 * std::pow(go, rr) / std::log(std::exp(1.0) + std::pow(go / 7.0, 2.8)));
    const double q = std::exp(-1.366 - go);
    const double p = std::exp(-0.745 * std::pow(go, 0.295)) / std::cosh(std::pow(go, 0.68));
    const double fO = std::pow(1.0 + 10.0 / uo, -ao * m.b) * fo *
                      std::exp(p * std::log(uo) + q * std::sin(Pi * std::log(uo) / std::log(10.0)));
    const double eo = (m.er + 1.0) / 2.0 + (m.er - 1.0) / 2.0 * (fO - m.qt) * qco;

    const double c1 = g > 0.873 ? 2.51 * std::pow(g, -0.462) : 2.674;
    const double c2 = g > 0.858 ? std::log10(20.492 * std::pow(g, 0.174)) : 1.3;
    const double c3 = 2.178 - 0.796 * g;
    const double po = 270.0 * (1.0 - std::tanh(c3 + c2 * std::sqrt(1.0 + hr) - c1 / (1.0 + hr)));
    const double qo = std::pow(u, std::tanh(std::pow(1.0 + hr, 1.585) / 6.0));
    const double zo1 = (zo0 - qo * po) * std::sqrt(eo);
    if (zo1 < 0.0) {
        r.failed = true;
        return r;
    }
    const double fpo = zo1 / (m.h * MuInchFactor);
    const double gO = Pi * Pi * (m.er - 1.0) * std::sqrt(zo1 / 120.0) / (12.0 * eo);
    r.zo = 2.0 * zooS - (2.0 * zooS - zo1) / (1.0 + gO * std::pow(m.f / fpo, 1.6));
    r.x = (r.ze - r.zo) / (0.002655 * (r.ze * r.ze + r.zo * r.zo));
    return r;
}

} // namespace

int CoupledMicrostripSpacing(double er, double t, double h, double hc, double w, double f, double target,
                             double& acc)
{
    CoupledMicrostrip m{er, t == 0.0 ? 1e-6 : t, h, hc, w, f, 0.0, 0.0, 0.0, 0.0};
    double unusedEeff = 0.0;
    m.z1 = MicrostripImpedance(m.w, m.er, m.h, m.t, m.hc, m.f, unusedEeff);
    m.b = 0.564 * std::pow((er - 0.9) / (er + 3.0), 0.053);
    m.qt = 0.44127 * (m.t / h) / std::sqrt(hc / h);
    m.dw = (m.t / Pi) * (2.3863 - 0.5 * std::log(Square(m.t / (Pi * w)) + Square(m.t / h)));

    double s = 0.1 * h;
    double step = 2.0;
    int direction = 1;
    double previousError = 1e6;
    double previousCoupling = 1.0;
    int evaluations = 0;
    ModeResult last;
    while (true) {
        ++evaluations;
        if (evaluations > MaxEvaluations) {
            break;
        }
        last = EvaluateGap(m, s);
        if (last.failed) {
            break;
        }
        const double error = std::fabs(1.0 - 2.0 * last.x / target);
        if (step - 1.0 < 1e-6) {
            break;
        }
        if (error > previousError || last.x * previousCoupling < 0.0) {
            direction = -direction;
            step = std::sqrt(step);
            previousCoupling = last.x;
        }
        s = direction > 0 ? s * step : s / step;
        previousError = error;
    }
    if (evaluations >= MaxEvaluations) {
        ShowSystemMessage(SpacingNotConverging);
        return LineRange::Failed;
    }
    if (last.failed || last.ze < 0.0 || last.zo < 0.0 || last.x < 0.0) {
        ShowSystemMessage(SpacingNotPractical);
        return LineRange::Failed;
    }
    acc += s;
    return s < 0.01 * h ? LineRange::GapOutOfRange : LineRange::InRange;
}

} // namespace corvane
