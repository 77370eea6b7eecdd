// The approximation engine: loss function and stop-band search, natural modes and
// ladder extraction, each against closed forms (Chebyshev loss, poles and g-values;
// the generalised Chebyshev loss with finite zeros) or a second method (a grid
// search, a chain-matrix analysis of the extracted ladder).

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "prototype/ApproxEngine.h"
#include "support/DesignState.h"
#include "support/LadderCascade.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

constexpr double Pi = std::numbers::pi;

double Eps2(double rippleDb) { return std::pow(10.0, rippleDb / 10.0) - 1.0; }

// Generalised Chebyshev loss of a low-pass with transmission zeros at +-w_k (each pair
// given once) and nInf zeros at infinity: C(w) = cosh(sum acosh(x_n)),
// x_n = (w - 1/w_n)/(1 - w/w_n) (Cameron, Kudsia, Mansour, "Microwave Filters for
// Communication Systems", sec. 6.3), evaluated in complex arithmetic.
double GeneralisedChebyshevLossDb(double w, double rippleDb, int nInf, const std::vector<double>& zeros)
{
    using C = std::complex<double>;
    C sum = double(nInf) * std::acosh(C(w));
    for (double wz : zeros)
        for (double s : {1.0, -1.0})
            sum += std::acosh(C((w - 1.0 / (s * wz)) / (1.0 - w / (s * wz))));
    const double c = std::cosh(sum).real();
    return 10.0 * std::log10(1.0 + Eps2(rippleDb) * c * c);
}

double ChebyshevLossDb(double w, double rippleDb, int n) { return GeneralisedChebyshevLossDb(w, rippleDb, n, {}); }

// The engine writes 10/ln 10 with nine digits (4.34294484): a relative 5e-9.
double LossTolerance(double lossDb) { return 1e-8 * std::max(1.0, lossDb); }

class ApproxEngineTest : public DesignStateTest {
protected:
    ApproxState state;
    PLACEDAT place{};
    std::unique_ptr<TextPage> page = NewTextPage();

    // Low-pass form with zeros at the normalised frequencies `zeros` (pairs).
    void Lowpass(double rippleDb, int nInf, const std::vector<double>& zeros)
    {
        place = PLACEDAT{};
        state = ApproxState{};
        state.ApproxEps2 = Eps2(rippleDb);
        place.ZerosAtInfinity = nInf;
        place.FiniteZeroCount = static_cast<int>(zeros.size());
        for (size_t i = 0; i < zeros.size(); ++i)
            state.ApproxZeroZ[i + 1] = std::sqrt(1.0 - 1.0 / (zeros[i] * zeros[i]));
    }

    // Natural modes of a low-pass with `nInf` zeros at infinity and the finite pairs.
    int Modes(double rippleDb, int nInf, const std::vector<double>& zeros, int quiet = 1)
    {
        place = PLACEDAT{};
        int k = 1;
        for (double wz : zeros) {
            const double z = std::sqrt(1.0 - 1.0 / (wz * wz));
            place.WorkZeros[k++] = z;
            place.WorkZeros[k++] = z;
        }
        for (int i = 0; i < nInf; ++i)
            place.WorkZeros[k++] = 1.0;
        place.FilterOrder = k - 1;
        place.Quiet = quiet;
        return SynthesizeNaturalModes(place, *page, rippleDb);
    }

    std::string Line(int i) const { return page->Line[i]; }
};

// ---------------------------------------------------------------- loss function

TEST_F(ApproxEngineTest, AllPoleLossIsTheChebyshevLoss)
{
    // No finite zeros: 10 log10(1 + eps^2 cosh^2(N acosh w)); at w = 1 the ripple.
    for (const double ripple : {0.01, 0.1, 0.5, 3.0})
        for (int n = 1; n <= 9; ++n)
            for (const double w : {1.0, 1.01, 1.3, 2.0, 5.0}) {
                Lowpass(ripple, n, {});
                EXPECT_NEAR(ApproxLossDb(state, place, w), ChebyshevLossDb(w, ripple, n), LossTolerance(ChebyshevLossDb(w, ripple, n)))
                    << n << " " << w << " " << ripple;
            }
}

TEST_F(ApproxEngineTest, FiniteZerosGiveTheGeneralisedChebyshevLoss)
{
    // Order 3, a zero pair at 2 and one at infinity, 0.1 dB: 9.100 dB at 1.5.
    Lowpass(0.1, 1, {2.0});
    EXPECT_NEAR(ApproxLossDb(state, place, 1.5), 9.100, 0.005);
    EXPECT_NEAR(ApproxLossDb(state, place, 1.0), 0.1, LossTolerance(0.1));
    for (const double w : {1.0, 1.2, 1.5, 1.9, 2.1, 3.0, 10.0}) {
        const double expected = GeneralisedChebyshevLossDb(w, 0.1, 1, {2.0});
        EXPECT_NEAR(ApproxLossDb(state, place, w), expected, LossTolerance(expected)) << w;
    }

    // Order 7 with three pairs: the ripple at the edge, 9999 exactly on a zero.
    Lowpass(0.05, 1, {1.3, 1.6, 2.8});
    EXPECT_NEAR(ApproxLossDb(state, place, 1.0), 0.05, LossTolerance(0.05));
    for (const double w : {1.1, 1.45, 2.0, 4.0}) {
        const double expected = GeneralisedChebyshevLossDb(w, 0.05, 1, {1.3, 1.6, 2.8});
        EXPECT_NEAR(ApproxLossDb(state, place, w), expected, LossTolerance(expected)) << w;
    }
    place.FiniteZeroCount = 1;
    state.ApproxZeroZ[1] = std::sqrt(1.0 - 1.0 / (1.3 * 1.3));
    EXPECT_EQ(ApproxLossDb(state, place, 1.3), ApproxZeroLoss);
}

TEST_F(ApproxEngineTest, BandpassLossOfTheWorkedExample)
{
    // Band-pass form, W = 0.8, f2 = 1, 0.1 dB, zeros at DC, at infinity and at 0.6:
    // 27.00 dB at 0.3 and 3.67 dB at 1.2 (the published example; two decimals).
    place.BandForm = 1;
    place.PassbandLow = 0.8;
    place.PassbandHigh = 1.0;
    place.ZerosAtDc = 1;
    place.ZerosAtInfinity = 1;
    place.FiniteZeroCount = 1;
    state.ApproxF1Sq = 0.64;
    state.ApproxF2Sq = 1.0;
    state.ApproxEps2 = Eps2(0.1);
    state.ApproxZeroZ[1] = PlacerZ(0.6, 0.8, 1.0);
    EXPECT_NEAR(ApproxLossDb(state, place, 0.3), 27.00, 0.005);
    EXPECT_NEAR(ApproxLossDb(state, place, 1.2), 3.67, 0.005);
    EXPECT_NEAR(ApproxLossDb(state, place, 1.0), 0.1, 1e-9); // pass-band edge
}

TEST_F(ApproxEngineTest, StopbandMinimumIsTheLowestLossBetweenTheZeros)
{
    // Second method: a fine grid between the two zeros. The secant search stops at
    // |dt| < 1e-6, far inside the flat bottom, so the losses agree to 1e-6 dB.
    struct Case {
        int nInf;
        std::vector<double> zeros;
        int gapLow; // index of the lower zero (0 = infinity bound above the last zero)
    };
    for (const Case& c : {Case{1, {1.4, 2.5}, 1}, Case{1, {1.2, 1.5, 3.0}, 2}, Case{3, {1.8}, 1}, Case{2, {1.1, 1.3}, 2}}) {
        Lowpass(0.1, c.nInf, c.zeros);
        place.MaskPointsAbove = 1;
        place.MaskFrequency[1] = 1.05;
        place.MaskLossDb[1] = 20.0;
        const int i = c.gapLow;
        const double fLow = c.zeros[i - 1];
        const bool last = i == static_cast<int>(c.zeros.size());
        const double fHigh = last ? 1e4 : c.zeros[i];
        EXPECT_TRUE(FindStopbandMinimum(state, place, state.ApproxZeroZ[i], last ? 1.0 : state.ApproxZeroZ[i + 1]));
        double lowest = 1e9;
        for (double f = fLow; f <= std::min(fHigh, 50.0); f *= 1.00001)
            lowest = std::min(lowest, ApproxLossDb(state, place, f));
        EXPECT_NEAR(state.ApproxAmin, lowest, 1e-6);
        EXPECT_NEAR(state.ApproxMargin, state.ApproxAmin - 20.0, 1e-12);
    }

    // The last gap with no zero at infinity: the loss falls toward infinite frequency
    // and the search settles on its clamp t = 0.999, w = sqrt(1000).
    Lowpass(0.1, 0, {1.5, 2.0});
    FindStopbandMinimum(state, place, state.ApproxZeroZ[2], 1.0);
    EXPECT_NEAR(state.ApproxFmin, std::sqrt(1000.0), 1e-9);
}

TEST_F(ApproxEngineTest, StopbandSearchEndsOnAFlatSlope)
{
    // Both bounds on the same zero: the slope is infinite, the secant step not a
    // number. The search must end (and say so) instead of running for ever.
    Lowpass(0.1, 1, {1.5});
    const double z = state.ApproxZeroZ[1];
    EXPECT_FALSE(FindStopbandMinimum(state, place, z, z));
}

TEST_F(ApproxEngineTest, MinimaAgainstTheMaskAndTheirListing)
{
    Lowpass(0.1, 1, {2.0});
    place.MaskPointsAbove = 3;
    place.MaskFrequency[1] = 1.5;
    place.MaskLossDb[1] = 5.0;
    place.MaskFrequency[2] = 2.5;
    place.MaskLossDb[2] = 40.0;
    place.MaskFrequency[3] = 4.0;
    place.MaskLossDb[3] = 60.0;
    // Gap 2 (low-pass numbering): from 1.5 to the zero at 2; the mask point at 1.5
    // lies in it, with its own attenuation.
    state.ApproxFmin = 1.5;
    state.ApproxAmin = ApproxLossDb(state, place, 1.5);
    state.ApproxMargin = state.ApproxAmin - 5.0;
    RecordStopbandMinimum(state, place, 2, 3, 1.5, 2.0);
    FindStopbandMinimum(state, place, state.ApproxZeroZ[1], 1.0);
    // The minimum of the last gap (near 3.3) is held to the 40 dB of the step below it.
    EXPECT_NEAR(state.ApproxMargin, state.ApproxAmin - 40.0, 1e-12);
    RecordStopbandMinimum(state, place, 3, 3, 2.0, 30.0);
    // The mask point at 4 with its 60 dB is worse than that minimum.
    EXPECT_DOUBLE_EQ(state.MinimaFreq[2], 4.0);
    EXPECT_NEAR(state.MinimaMargin[2], ApproxLossDb(state, place, 4.0) - 60.0, 1e-12);
    EXPECT_NEAR(state.MinimaMargin[1], GeneralisedChebyshevLossDb(1.5, 0.1, 1, {2.0}) - 5.0, LossTolerance(10.0));

    state.ApproxLineCursor = 3;
    EXPECT_EQ(ReportStopbandMinima(state, place, 2, *page), 0);
    EXPECT_DOUBLE_EQ(state.MinimaMargin[0], std::min(state.MinimaMargin[1], state.MinimaMargin[2]));
    EXPECT_DOUBLE_EQ(place.FiniteZeros[0], 4.0);
    EXPECT_EQ(state.ApproxLineCursor, 6);
    EXPECT_EQ(Line(3), " ");
    char expected[255];
    std::snprintf(expected, sizeof expected, "Fmin[2]=%6.4f Amin=%6.4f Margin=%6.4f", state.MinimaFreq[2],
                  state.MinimaLoss[2], state.MinimaMargin[2]);
    EXPECT_EQ(Line(5), expected);

    // A first margin within 0.01 dB of 0 counts as equal; no gaps lists only the blank.
    state.MinimaMargin[1] = 0.005;
    EXPECT_EQ(ReportStopbandMinima(state, place, 1, *page), 1);
    state.ApproxLineCursor = 0;
    EXPECT_EQ(ReportStopbandMinima(state, place, 0, *page), 0);
    EXPECT_EQ(state.ApproxLineCursor, 1);
}

TEST_F(ApproxEngineTest, FrequencyAtLossFindsTheChebyshevLevel)
{
    // Closed form: w = cosh(acosh(sqrt((10^(L/10) - 1)/eps^2)) / N); the engine's
    // nine-digit dB factor moves the level by 5e-9 relative, the frequency by less than 1e-8.
    for (int n : {2, 3, 5, 8})
        for (const double level : {1.0, 3.0, 10.0}) {
            Lowpass(0.1, n, {});
            const double expected = std::cosh(std::acosh(std::sqrt(Eps2(level) / Eps2(0.1))) / n);
            EXPECT_NEAR(FrequencyAtLoss(state, place, level, 1.1 * expected), expected, 1e-8) << n << " " << level;
        }
    // Starting in the pass band: 0.
    Lowpass(0.1, 3, {});
    EXPECT_EQ(FrequencyAtLoss(state, place, 3.0, 0.5), 0.0);

    // Band-pass form in hertz near a gigahertz: the tolerance lies below the spacing of
    // doubles there, and the search must still end, on the level.
    place = PLACEDAT{};
    place.BandForm = 1;
    place.PassbandLow = 0.95e9;
    place.PassbandHigh = 1.05e9;
    place.ZerosAtDc = 2;
    place.ZerosAtInfinity = 3;
    state = ApproxState{};
    state.ApproxF1Sq = place.PassbandLow * place.PassbandLow;
    state.ApproxF2Sq = place.PassbandHigh * place.PassbandHigh;
    state.ApproxEps2 = Eps2(0.1);
    const double f = FrequencyAtLoss(state, place, 3.0, 1.05e9 + 0.1 * 0.1e9);
    ASSERT_GT(f, 1.05e9);
    EXPECT_NEAR(ApproxLossDb(state, place, f), 3.0, 1e-4);
}

TEST_F(ApproxEngineTest, LossTableFollowsFromToAndStep)
{
    Lowpass(0.1, 3, {});
    auto lines = [this] {
        std::vector<std::string> out;
        for (int i = 2; i < state.ApproxLineCursor; ++i)
            out.push_back(Line(i));
        return out;
    };
    struct Case {
        const char* answer;
        std::vector<double> points;
    };
    for (const Case& c : {Case{"0.5,3,0.5", {1.0, 1.5, 2.0, 2.5, 3.0}}, Case{"1,2,-5", {1.0, 1.25, 1.5, 1.75, 2.0}},
                          Case{"1.5,1", {1.5}}}) {
        ui.TypeNext(c.answer);
        TransferFunctionTable(state, place, *page);
        EXPECT_EQ(Line(0), "Transfer Function Analysis");
        const auto got = lines();
        ASSERT_EQ(got.size(), c.points.size()) << c.answer;
        for (size_t i = 0; i < got.size(); ++i) {
            char expected[255];
            std::snprintf(expected, sizeof expected, " %9.4f%8.3f dB. ", c.points[i],
                          ChebyshevLossDb(c.points[i], 0.1, 3));
            EXPECT_EQ(got[i], expected);
        }
    }
    // A blank answer writes nothing.
    ui.TypeNext(" ");
    TransferFunctionTable(state, place, *page);
    EXPECT_EQ(state.ApproxLineCursor, 0);
    EXPECT_FALSE(ui.Showed(TableStepMessage));

    // Steps that never reach To are refused with a message; a huge table is cut at the page.
    for (const char* answer : {"1,2,0", "1,2,-1", "1,2,-0.5", "1,3,0"}) {
        ui.ClearMessages();
        ui.TypeNext(answer);
        TransferFunctionTable(state, place, *page);
        EXPECT_EQ(ui.LastMessage(), TableStepMessage) << answer;
    }
    ui.TypeNext("1,1000,0.01");
    TransferFunctionTable(state, place, *page);
    EXPECT_EQ(state.ApproxLineCursor, TextPageLines);
    EXPECT_EQ(Line(TextPageLines - 1), TableCutLine);
}

// ---------------------------------------------------------------- natural modes

TEST_F(ApproxEngineTest, AllPoleModesAreTheChebyshevPoles)
{
    // Closed form: sigma_k = sinh(a) sin((2k-1) pi/2N), w_k = cosh(a) cos((2k-1) pi/2N),
    // a = asinh(1/eps)/N. Root finding to 1e-15 leaves ~1e-10 after the conversions.
    for (const double ripple : {0.1, 0.5, 1.0})
        for (int n = 2; n <= 10; ++n) {
            SCOPED_TRACE(n);
            const int m = Modes(ripple, n, {});
            EXPECT_EQ(m, n / 2);
            const double a = std::asinh(1.0 / std::sqrt(Eps2(ripple))) / n;
            std::vector<std::pair<double, double>> expected, got;
            for (int k = 1; k <= (n + 1) / 2; ++k) {
                const double th = (2 * k - 1) * Pi / (2 * n);
                expected.emplace_back(std::sinh(a) * std::sin(th), std::fabs(std::cosh(a) * std::cos(th)));
                got.emplace_back(place.PoleRe[k], place.PoleIm[k]);
            }
            std::sort(expected.begin(), expected.end());
            std::sort(got.begin(), got.end());
            for (size_t k = 0; k < got.size(); ++k) {
                EXPECT_NEAR(got[k].first, expected[k].first, 1e-9);
                EXPECT_NEAR(got[k].second, expected[k].second, 1e-9);
            }
            // S agrees with B at y = 1.
            double sumS = 0.0, sumB = 0.0;
            for (int i = 0; i <= m; ++i) {
                sumS += place.PolyScaledNumerator[i];
                sumB += place.PolyA[i];
            }
            EXPECT_NEAR(sumS, sumB, 1e-12 * std::fabs(sumB));
        }
}

TEST_F(ApproxEngineTest, ModesAreListedUnlessQuiet)
{
    page->LastLine = 77;
    Modes(0.1, 3, {});
    EXPECT_EQ(page->LastLine, 77); // quiet: the page is left alone
    EXPECT_EQ(Line(0), "");

    Modes(0.1, 3, {}, 0);
    EXPECT_EQ(Line(0), "> Locations and Q of natural modes in the second quadrant <");
    EXPECT_EQ(Line(3), "    Real     Imaginary   Zero freq.    Q");
    EXPECT_EQ(Line(5), "       0.48       1.21        1.30       1.34");
    EXPECT_EQ(Line(6), "       0.97       0.00        0.97       0.50");
    EXPECT_EQ(page->LastLine, 6);
    EXPECT_NEAR(place.PoleRe[1], 0.4847, 1e-4);
    EXPECT_NEAR(place.PoleIm[1], 1.2062, 1e-4);
}

// ---------------------------------------------------------------- ladder extraction

// Chebyshev g-values, equal terminations (Matthaei-Young-Jones eq. 4.05-(2)).
std::vector<double> ChebyshevG(int n, double rippleDb)
{
    const double beta = std::log(1.0 / std::tanh(rippleDb * std::log(10.0) / 40.0));
    const double gamma = std::sinh(beta / (2 * n));
    std::vector<double> g(n + 2);
    auto a = [n](int k) { return std::sin((2 * k - 1) * Pi / (2 * n)); };
    auto b = [&](int k) { return gamma * gamma + std::pow(std::sin(k * Pi / n), 2); };
    g[0] = 1.0;
    g[1] = 2 * a(1) / gamma;
    for (int k = 2; k <= n; ++k)
        g[k] = 4 * a(k - 1) * a(k) / (b(k - 1) * g[k - 1]);
    g[n + 1] = n % 2 == 1 ? 1.0 : std::pow(1.0 / std::tanh(beta / 4), 2);
    return g;
}

struct Ladder {
    double L[34] = {};
    double C[34] = {};
};

Ladder Extract(PLACEDAT& place, const std::vector<int>& codeList, const std::vector<double>& zeros, bool doubleTerm)
{
    std::vector<int> codes{0};
    codes.insert(codes.end(), codeList.begin(), codeList.end());
    std::vector<double> zs{0.0};
    for (double w : zeros)
        zs.push_back(std::sqrt(1.0 - 1.0 / (w * w)));
    double p[33], q[33];
    for (int i = 0; i < 33; ++i) {
        p[i] = place.PolyA[i] + (doubleTerm ? place.PolyScaledNumerator[i] : 0.0);
        q[i] = place.PolyB[i];
    }
    Ladder ladder;
    SynthesizeLadder(place.ModeFactorCount, static_cast<int>(codeList.size()), codes.data(), p, q, zs.data(), 0.0,
                     ladder.L, ladder.C);
    return ladder;
}

TEST_F(ApproxEngineTest, AllPoleLadderHasTheChebyshevGValues)
{
    // The Published 0.1 dB values first (four decimals), then the formula to 1e-9.
    place.ModeFactorCount = Modes(0.1, 3, {});
    Ladder l = Extract(place, {3, 4, 3}, {}, true);
    EXPECT_NEAR(l.L[1], 1.0316, 1e-4);
    EXPECT_NEAR(l.C[2], 1.1474, 1e-4);
    EXPECT_NEAR(l.L[3], 1.0316, 1e-4);

    place.ModeFactorCount = Modes(0.1, 4, {});
    l = Extract(place, {3, 4, 3, 4}, {}, true);
    const double g4[] = {1.1088, 1.3062, 1.7704, 0.8181};
    for (int k = 1; k <= 4; ++k)
        EXPECT_NEAR(k % 2 ? l.L[k] : l.C[k], g4[k - 1], 1e-4) << k;

    for (const double ripple : {0.01, 0.1, 0.5, 1.0})
        for (int n = 2; n <= 11; ++n) {
            place.ModeFactorCount = Modes(ripple, n, {});
            std::vector<int> codes;
            for (int k = 1; k <= n; ++k)
                codes.push_back(k % 2 ? 4 : 3);
            l = Extract(place, codes, {}, true);
            const std::vector<double> g = ChebyshevG(n, ripple);
            for (int k = 1; k <= n; ++k)
                EXPECT_NEAR(k % 2 ? l.C[k] : l.L[k], g[k], 1e-8 * g[k]) << n << " " << k;
        }
}

TEST_F(ApproxEngineTest, FiniteZeroLadderHasTheLossOfTheApproximation)
{
    // Order 3, a zero at w = 2 and one at infinity, 0.1 dB: codes 8, 4 give shunt C
    // 0.8535, a series parallel L 0.8731 / C 0.2863 (product 1/4) and shunt C 0.8535.
    place.ModeFactorCount = Modes(0.1, 1, {2.0});
    Ladder l = Extract(place, {8, 4}, {2.0}, true);
    EXPECT_NEAR(l.C[1], 0.8535, 1e-4);
    EXPECT_NEAR(l.L[2], 0.8731, 1e-4);
    EXPECT_NEAR(l.C[2], 0.2863, 1e-4);
    EXPECT_NEAR(l.C[3], 0.8535, 1e-4);
    EXPECT_NEAR(l.L[2] * l.C[2], 0.25, 1e-9);

    // Codes 7, 3: the dual.
    place.ModeFactorCount = Modes(0.1, 1, {2.0});
    const Ladder d = Extract(place, {7, 3}, {2.0}, true);
    EXPECT_NEAR(d.L[1], l.C[1], 1e-9);
    EXPECT_NEAR(d.L[2], l.C[2], 1e-9);
    EXPECT_NEAR(d.C[2], l.L[2], 1e-9);
    EXPECT_NEAR(d.L[3], l.C[3], 1e-9);

    // Between unit terminations, analysed as a chain of ABCD matrices (a second method),
    // the ladder has the generalised Chebyshev loss; normalised w = 2 pi f with f in Hz.
    CIRCUIT circuit{};
    using testing::MakeBranch;
    const double scale = 1.0 / (2 * Pi);
    testing::SetLadder(circuit,
                       {MakeBranch(BranchKind::C, 0, l.C[1]), MakeBranch(BranchKind::PLC, 1, l.C[2], l.L[2]),
                        MakeBranch(BranchKind::C, 0, l.C[3])},
                       scale, 1.0, 1.0);
    for (const double w : {0.3, 0.8, 1.0, 1.5, 1.9, 2.5, 6.0}) {
        const auto r = testing::CascadeResponse(circuit, w * scale);
        const double loss = -10.0 * std::log10(std::norm(r.S21));
        EXPECT_NEAR(loss, GeneralisedChebyshevLossDb(w, 0.1, 1, {2.0}), 1e-6) << w;
    }
    EXPECT_NEAR(-10.0 * std::log10(std::norm(testing::CascadeResponse(circuit, 1.5 * scale).S21)), 9.100, 0.005);
}

TEST_F(ApproxEngineTest, WhatRemainsIsTheFarEndTermination)
{
    // Order 4, 0.1 dB, codes 3, 4, 3, 4: after the last shunt C the remaining constant
    // of Q, squared, is the load 1.3554 of the published table.
    const int m = Modes(0.1, 4, {});
    double p[33], q[33];
    for (int i = 0; i < 33; ++i) {
        p[i] = place.PolyA[i] + place.PolyScaledNumerator[i];
        q[i] = place.PolyB[i];
    }
    const int codes[] = {0, 3, 4, 3, 4};
    const double zeros[] = {0.0};
    Ladder l;
    SynthesizeLadder(m, 4, codes, p, q, zeros, 0.0, l.L, l.C);
    EXPECT_NEAR(q[0] * q[0], 1.3554, 1e-4);
    EXPECT_EQ(p[0], 0.0);
}

TEST_F(ApproxEngineTest, BandpassLadderHasTheLossOfTheApproximation)
{
    // Band-pass form, W = 0.8, 0.1 dB, zeros at DC, at infinity and at 0.6 (f2 = 1):
    // codes 5, 3, 1 give series C, shunt series LC resonant at 0.6, series L, series C.
    // With the far-end resistance left by the extraction (1/(W^2 Q0^2)) the chain-matrix
    // analysis of that ladder is the engine's loss: 27.00 dB at 0.3, 3.67 dB at 1.2.
    const double w = 0.8;
    const double zf = PlacerZ(0.6, 0.8, 1.0);
    place = PLACEDAT{};
    place.FilterOrder = 4;
    place.Quiet = 1;
    place.EdgeRatio = w;
    place.WorkZeros[1] = place.WorkZeros[2] = zf;
    place.WorkZeros[3] = 1.0 / w;
    place.WorkZeros[4] = 1.0;
    const int m = SynthesizeNaturalModes(place, *page, 0.1);
    double p[33], q[33];
    for (int i = 0; i < 33; ++i) {
        p[i] = place.PolyA[i] + place.PolyScaledNumerator[i];
        q[i] = place.PolyB[i];
    }
    const int codes[] = {0, 5, 3, 1};
    const double zeros[] = {0.0, zf};
    Ladder l;
    SynthesizeLadder(m, 3, codes, p, q, zeros, w, l.L, l.C);
    EXPECT_NEAR(1.0 / (l.L[2] * l.C[2]), 0.36, 1e-9); // the section resonates at 0.6

    CIRCUIT circuit{};
    using testing::MakeBranch;
    const double hz = 1.0 / (2 * Pi);
    const double far = 1.0 / (w * w * q[0] * q[0]);
    testing::SetLadder(circuit,
                       {MakeBranch(BranchKind::C, 1, l.C[1]), MakeBranch(BranchKind::SLC, 0, l.C[2], l.L[2]),
                        MakeBranch(BranchKind::L, 1, l.L[3]), MakeBranch(BranchKind::C, 1, l.C[4])},
                       hz, far, 1.0);
    auto ladderLoss = [&](double f) { return -10.0 * std::log10(std::norm(testing::CascadeResponse(circuit, f * hz).S21)); };
    EXPECT_NEAR(ladderLoss(0.3), 27.00, 0.005);
    EXPECT_NEAR(ladderLoss(1.2), 3.67, 0.005);

    Lowpass(0.1, 1, {});
    place.BandForm = 1;
    place.PassbandLow = 0.8;
    place.PassbandHigh = 1.0;
    place.ZerosAtDc = 1;
    place.FiniteZeroCount = 1;
    state.ApproxF1Sq = 0.64;
    state.ApproxF2Sq = 1.0;
    state.ApproxZeroZ[1] = zf;
    for (const double f : {0.1, 0.3, 0.5, 0.7, 1.05, 1.2, 2.0, 5.0}) {
        const double expected = ApproxLossDb(state, place, f);
        EXPECT_NEAR(ladderLoss(f), expected, 1e-6 * std::max(1.0, expected)) << f;
    }
}

TEST_F(ApproxEngineTest, ZeroOrderChecks)
{
    int error = 0;
    // Two equal infinity codes in a row: refused silently.
    EXPECT_EQ(CheckZeroOrder(0, 2, 0, 0, 0, error, "", "33"), 1);
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(error, 0);

    // 4 7 3 4 with the zero above the pass band: infinity 3, f+ 1.
    EXPECT_EQ(CheckZeroOrder(0, 3, 0, 1, 0, error, "+", "4734"), 0);
    EXPECT_TRUE(ui.Messages().empty());
    // Marked below: the sign message.
    EXPECT_EQ(CheckZeroOrder(0, 3, 0, 1, 0, error, "-", "4734"), 1);
    EXPECT_EQ(ui.LastMessage(), ZeroOrderSignMessage);
    // Quiet: the flag instead of the message.
    ui.ClearMessages();
    EXPECT_EQ(CheckZeroOrder(0, 3, 0, 1, 1, error, "-", "4 7 3 4"), 1);
    EXPECT_EQ(error, 1);
    EXPECT_TRUE(ui.Messages().empty());
    // Wrong counts list what was counted.
    EXPECT_EQ(CheckZeroOrder(1, 2, 0, 1, 0, error, "+", "4734"), 1);
    EXPECT_EQ(ui.LastMessage(), " Dc= 0 Inf.= 3 <-error ");
    // A good band-pass order: 5 3 1 with one zero below.
    ui.ClearMessages();
    EXPECT_EQ(CheckZeroOrder(1, 1, 1, 0, 0, error, "-", "531"), 0);
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(ApproxEngineTest, LadderElementDrawing)
{
    int line = 0;
    PrintLadderElement(state, *page, 0.0, 1.25, 0.0, 2, line);
    PrintLadderElement(state, *page, 0.5, 0.0, 0.0, 3, line);
    PrintLadderElement(state, *page, 0.7, 0.0, 0.0, 3, line);
    PrintLadderElement(state, *page, 0.8731, 0.2863, 2.0, 5, line);
    PrintLadderElement(state, *page, 1.0, 0.0, 0.0, 9, line);
    EXPECT_EQ(line, 7);
    EXPECT_EQ(Line(0), " |--- C --|      1.25");
    EXPECT_EQ(Line(1), " |         L       0.5");
    EXPECT_EQ(Line(2), " |         |");
    EXPECT_EQ(Line(3), " |         L       0.7");
    EXPECT_EQ(Line(4), " |       ,-'-,");
    EXPECT_EQ(Line(5), " |      L   C  0.873  0.286 f= 2.000");
    EXPECT_EQ(Line(6), " |       `-,-'");
    // A far zero's trap and a large element, in fixed notation.
    PrintLadderElement(state, *page, 0.0, 25000.0, 0.0, 2, line);
    PrintLadderElement(state, *page, 0.8731, 7.4e-8, 3670.0, 5, line);
    EXPECT_EQ(Line(7), " |--- C --|     25000");
    EXPECT_EQ(Line(9), " |      L   C  0.873 0.000000074 f=3670.000");
}

TEST_F(ApproxEngineTest, PairSortKeepsCompanionsAndEqualOrder)
{
    double v[] = {0, 3.0, 1.0, 2.0, 1.0};
    double c[] = {0, 30.0, 10.0, 20.0, 11.0};
    SortPairsAscending(4, v, c);
    EXPECT_EQ(std::vector<double>(v + 1, v + 5), (std::vector<double>{1.0, 1.0, 2.0, 3.0}));
    EXPECT_EQ(std::vector<double>(c + 1, c + 5), (std::vector<double>{10.0, 11.0, 20.0, 30.0}));
    double s[] = {0, 5.0, 4.0, 6.0};
    SortPairsAscending(3, s, s);
    EXPECT_EQ(std::vector<double>(s + 1, s + 4), (std::vector<double>{4.0, 5.0, 6.0}));
}

} // namespace
} // namespace corvane
