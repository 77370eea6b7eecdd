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

} // namespace

double LogInterpolate(double x1, double y1, double x2, double y2, double x)
{
    return y1 + (y1 - y2) * std::log(x / x1) / std::log(x1 / x2);
}

int RoundRodChartLookup(double p, double q, double& y) { return ChartLookup(RoundRodChart, p, q, y); }

int RectBarChartLookup(double p, double q, double& y) { return ChartLookup(RectBarChart, p, q, y); }

namespace {

constexpr double FreeSpaceImpedance = 376.99111848;  // 120 pi, as the single-line model
constexpr double HalfWaveImpedance = 188.32391713747649;  // 1 / 0.00531, as the stripline search
constexpr double OpenCoverRatio = 1e6;     // a cover this high (in h) leaves the line open
constexpr double NarrowestGapRatio = 1e-3; // g searched from here ...
constexpr double WidestGapRatio = 20.0;    // ... to here
constexpr double NarrowestWidthRatio = 0.01;
constexpr double WidestWidthRatio = 20.0;
constexpr int BisectionPasses = 60;  // halves ln(20 / 0.001) to 1e-17

struct ModePair {
    double zoe, zoo, eeffEven, eeffOdd;
};

// Kirschning and Jansen, "Accurate wide-range design equations for the frequency-
// dependent characteristic of parallel coupled microstrip lines", IEEE MTT-32, 1984:
// static even and odd modes of two zero-thickness strips in the open, the even mode at
// width ratio ue, the odd mode at uo (the thickness-widened ratios), gap ratio g.
ModePair KirschningJansenModes(double er, double ue, double uo, double g)
{
    const double half = (er + 1.0) / 2.0;
    // Even mode.
    const double eSingleE = half + (er - 1.0) / 2.0 * HammerstadFilling(ue, er);
    const double zSingleE = HammerstadAirImpedance(ue) / std::sqrt(eSingleE);
    const double v = ue * (20.0 + g * g) / (10.0 + g * g) + g * std::exp(-g);
    const double eeffEven = half + (er - 1.0) / 2.0 * HammerstadFilling(v, er);
    const double q1 = 0.8695 * std::pow(ue, 0.194);
    const double q2 = 1.0 + 0.7519 * g + 0.189 * std::pow(g, 2.31);
    const double q3 = 0.1975 + std::pow(16.6 + std::pow(8.4 / g, 6.0), -0.387) +
                      std::log(std::pow(g, 10.0) / (1.0 + std::pow(g / 3.4, 10.0))) / 241.0;
    const double q4 = 2.0 * q1 / (q2 * (std::exp(-g) * std::pow(ue, q3) + (2.0 - std::exp(-g)) * std::pow(ue, -q3)));
    const double zoe = zSingleE * std::sqrt(eSingleE / eeffEven) /
                       (1.0 - q4 * std::sqrt(eSingleE) * zSingleE / FreeSpaceImpedance);
    // Odd mode.
    const double eSingleO = half + (er - 1.0) / 2.0 * HammerstadFilling(uo, er);
    const double zSingleO = HammerstadAirImpedance(uo) / std::sqrt(eSingleO);
    const double bo = 0.747 * er / (0.15 + er);
    const double co = bo - (bo - 0.207) * std::exp(-0.414 * uo);
    const double dO = 0.593 + 0.694 * std::exp(-0.562 * uo);
    const double ao = 0.7287 * (eSingleO - half) * (1.0 - std::exp(-0.179 * uo));
    const double eeffOdd = (half + ao - eSingleO) * std::exp(-co * std::pow(g, dO)) + eSingleO;
    const double q4o = 2.0 * 0.8695 * std::pow(uo, 0.194) /
                       (q2 * (std::exp(-g) * std::pow(uo, q3) + (2.0 - std::exp(-g)) * std::pow(uo, -q3)));
    const double q5 = 1.794 + 1.14 * std::log(1.0 + 0.638 / (g + 0.517 * std::pow(g, 2.43)));
    const double q6 = 0.2305 + std::log(std::pow(g, 10.0) / (1.0 + std::pow(g / 5.8, 10.0))) / 281.3 +
                      std::log(1.0 + 0.598 * std::pow(g, 1.154)) / 5.1;
    const double q7 = (10.0 + 190.0 * g * g) / (1.0 + 82.3 * g * g * g);
    const double q8 = std::exp(-6.5 - 0.95 * std::log(g) - std::pow(g / 0.15, 5.0));
    const double q9 = std::log(q7) * (q8 + 1.0 / 16.5);
    const double q10 = q4o - q5 / q2 * std::exp(q6 * std::pow(uo, -q9) * std::log(uo));
    const double zoo = zSingleO * std::sqrt(eSingleO / eeffOdd) /
                       (1.0 - q10 * std::sqrt(eSingleO) * zSingleO / FreeSpaceImpedance);
    return {zoe, zoo, eeffEven, eeffOdd};
}

// Mutual coupling 188.3 (1/Zoo - 1/Zoe), the normalised mutual capacitance of the pair.
double MutualCoupling(const CoupledMicrostripModes& m) { return HalfWaveImpedance * (1.0 / m.zoo - 1.0 / m.zoe); }

// Root of a function that falls (sign -1) or rises (+1) along x, by bisection on ln x
// over [lo, hi]; the caller has checked that the root is bracketed.
template <typename F>
double BisectLog(double lo, double hi, F&& above)
{
    for (int pass = 0; pass < BisectionPasses; ++pass) {
        const double mid = std::sqrt(lo * hi);
        (above(mid) ? lo : hi) = mid;
    }
    return std::sqrt(lo * hi);
}

} // namespace

// The modes at f come from the published open-line model; the cover and the frequency
// enter as the single line's Z(f) and static eeff, covered against open, scale them. (The
// published covered-pair corrections leave their range beyond gaps of about 2 h, where
// they turn the coupling round and the impedances negative.)
CoupledMicrostripModes CoupledMicrostripAnalysis(double er, double t, double h, double hc, double w, double s, double f)
{
    const double u = w / h;
    const double g = s / h;
    // Jansen, "High-speed computation of single and coupled microstrip parameters
    // including dispersion, high-order modes, loss and finite strip thickness", IEEE
    // MTT-26, 1978: the even mode sees the single strip's widening, reduced where the
    // gap is narrow; the odd mode adds the side-wall capacitance across the gap.
    double ue = u;
    double uo = u;
    if (t > 0.0) {
        const double du = (MicrostripThickWidth(w, h, t) - w) / h;
        const double dt = (t / h) / (g * er);
        ue = u + du * (1.0 - 0.5 * std::exp(-0.69 * du / dt));
        uo = ue + dt;
    }
    const ModePair open = KirschningJansenModes(er, ue, uo, g);
    double eeffCovered = 0.0;
    double eeffOpen = 0.0;
    const double zCovered = MicrostripImpedance(w, er, h, t, hc, f, eeffCovered);
    const double zOpen = MicrostripImpedance(w, er, h, t, OpenCoverRatio * h, 0.0, eeffOpen);
    const double zScale = zCovered / zOpen;
    const double eScale = eeffCovered / eeffOpen;
    return {open.zoe * zScale, open.zoo * zScale, open.eeffEven * eScale, open.eeffOdd * eScale};
}

int CoupledMicrostripSpacing(double er, double t, double h, double hc, double w, double f, double target,
                             double& acc)
{
    const auto coupling = [&](double s) { return MutualCoupling(CoupledMicrostripAnalysis(er, t, h, hc, w, s, f)); };
    const double narrowest = NarrowestGapRatio * h;
    const double widest = WidestGapRatio * h;
    const double strongest = coupling(narrowest);
    const double weakest = coupling(widest);
    if (!std::isfinite(strongest) || !std::isfinite(weakest)) {
        ShowSystemMessage(SpacingNotConverging);
        return LineRange::Failed;
    }
    if (!(target > weakest)) {
        // Weaker than strips 20 h apart: no practical gap gives it.
        ShowSystemMessage(SpacingNotPractical);
        return LineRange::Failed;
    }
    const double s = target >= strongest ? narrowest
                                         : BisectLog(narrowest, widest, [&](double gap) { return coupling(gap) > target; });
    acc += s;
    return s < 0.01 * h ? LineRange::GapOutOfRange : LineRange::InRange;
}

int CoupledMicrostripSynthesis(double er, double t, double h, double hc, double f, double zoe, double zoo, double& w,
                               double& s)
{
    const double target = HalfWaveImpedance * (1.0 / zoo - 1.0 / zoe);
    const double z0 = std::sqrt(zoe * zoo);
    // The gap that gives the mutual coupling at width `width`, silently.
    const auto gapFor = [&](double width) {
        const auto coupling = [&](double gap) {
            return MutualCoupling(CoupledMicrostripAnalysis(er, t, h, hc, width, gap, f));
        };
        return BisectLog(NarrowestGapRatio * h, WidestGapRatio * h, [&](double gap) { return coupling(gap) > target; });
    };
    // The geometric mean of the modes falls as the strips widen.
    const auto meanImpedance = [&](double width) {
        const CoupledMicrostripModes m = CoupledMicrostripAnalysis(er, t, h, hc, width, gapFor(width), f);
        return std::sqrt(m.zoe * m.zoo);
    };
    w = BisectLog(NarrowestWidthRatio * h, WidestWidthRatio * h, [&](double width) { return meanImpedance(width) > z0; });
    double acc = 0.0;
    const int gapCode = CoupledMicrostripSpacing(er, t, h, hc, w, f, target, acc);
    s = acc;
    if (gapCode == LineRange::Failed) {
        return gapCode;
    }
    const bool widthInRange = w > 1.01 * NarrowestWidthRatio * h && w < 0.99 * WidestWidthRatio * h;
    return gapCode + (widthInRange ? LineRange::InRange : LineRange::WidthOutOfRange);
}

} // namespace corvane
