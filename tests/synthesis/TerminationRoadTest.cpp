// Low-pass, high-pass and band-pass designs between unequal ends and with a single
// termination, built through the lumped dispatch and swept through the program's
// solver, against the closed-form responses.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include <QDialog>
#include <gtest/gtest.h>

#include "prototype/ProtoChoice.h"
#include "circuit/Solver.h"
#include "design/SingleTermination.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/SeededDraw.h"
#include "synthesis/SynthesizeLC.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

constexpr double Zsys = 50.0;
constexpr double F0 = 1e9;       // cut-off (low-pass, high-pass) or centre (band-pass)
constexpr double Bandwidth = 1e8; // band-pass, at the cut-off level

enum class Road { Lowpass = 20, Highpass = 24, Bandpass = 12 };

struct Approximation {
    double rippleDb; // 0: Butterworth
    double cutoffDb;
};

double ChebyshevT(int n, double x)
{
    if (std::fabs(x) <= 1)
        return std::cos(n * std::acos(x));
    return std::cosh(n * std::acosh(std::fabs(x))); // |T| is all the response needs
}

// Closed forms (Matthaei-Young-Jones 4.03 and 4.05): the loss shape 1 + eps^2 T_N^2(x)
// or 1 + x^2N, and the x at which it reaches the cut-off level Ac.
double Shape(const Approximation& a, int n, double x)
{
    if (a.rippleDb == 0.0)
        return 1 + std::pow(x, 2 * n);
    return 1 + (std::pow(10.0, a.rippleDb / 10) - 1) * std::pow(ChebyshevT(n, x), 2);
}

double CutoffEdge(const Approximation& a, int n)
{
    const double level = std::pow(10.0, a.cutoffDb / 10) - 1;
    if (a.rippleDb == 0.0)
        return std::pow(level, 1.0 / (2 * n));
    return std::cosh(std::acosh(std::sqrt(level / (std::pow(10.0, a.rippleDb / 10) - 1))) / n);
}

// Normalised low-pass frequency of f on each road; the band-pass maps about the
// geometric centre of f0 -+ bw/2.
double Normalised(Road road, double f, double f0 = F0, double bw = Bandwidth)
{
    switch (road) {
    case Road::Lowpass: return f / f0;
    case Road::Highpass: return f0 / f;
    case Road::Bandpass: {
        const double fg = std::sqrt((f0 - bw / 2) * (f0 + bw / 2));
        return std::fabs(f / fg - fg / f) * fg / bw;
    }
    }
    return 0;
}

// The frequency of the normalised w: above the centre (side +1) or below it (-1) on
// the band-pass.
double Denormalised(Road road, double w, double f0, double bw, double side)
{
    switch (road) {
    case Road::Lowpass: return f0 * w;
    case Road::Highpass: return f0 / w;
    case Road::Bandpass: {
        const double fg = std::sqrt((f0 - bw / 2) * (f0 + bw / 2)), d = w * bw;
        return (std::sqrt(d * d + 4 * fg * fg) + side * d) / 2;
    }
    }
    return 0;
}

class TerminationRoadTest : public DesignStateTest {
protected:
    void Design(Road road, const Approximation& a, int n, double ratio, double f0 = F0, double bw = Bandwidth,
                double ohms = Zsys, char first = 0)
    {
        AllocateDesignBlocks();
        SpecBlock->DesignType = static_cast<int>(road);
        SpecBlock->FilterClass = road == Road::Bandpass ? 'B' : (road == Road::Lowpass ? 'L' : 'H');
        SpecBlock->FirstElement = first != 0 ? first : (n % 2 == 0 ? 'S' : 'P');
        SpecBlock->SystemImpedance = ohms;
        SpecBlock->InternalImpedance = ohms;
        SpecBlock->CenterFrequency = f0;
        SpecBlock->Bandwidth = bw;
        SpecBlock->Order = n;
        SpecBlock->RippleDb = a.rippleDb;
        SpecBlock->BandwidthLevelDb = a.cutoffDb;
        SpecBlock->TerminationRatio = ratio;
        SpecBlock->TransferType = TransferChebyshev;
        testing::SetTwoPort(*CircuitBlock);
        testing::SetLosslessElements();
    }

    // Transducer gain |S21|^2 between the circuit's own terminations.
    static double Gain(double f)
    {
        const CIRCUIT& c = *CircuitBlock;
        EXPECT_EQ(AnalyzeAtFrequency(NetworkResults, f, c.Termination[2], c.Termination[1]), 0);
        return std::norm(NetworkResults[0].M21);
    }
};

// Every ladder is a plain wire where the prototype has w = 0 (DC, infinite frequency,
// the centre), so there |S21|^2 = 4 R1 R2 / (R1 + R2)^2 of the two terminations; the
// response elsewhere is that times Shape(0) / Shape(w x_c). Ends r apart must be exactly
// r apart; a single termination faces an ideal far end (six decades away, further at
// an even order's ripple). The synthesis is exact, so 0.01 dB is the accuracy the
// design is shown to.
TEST_F(TerminationRoadTest, SweptResponseMatchesTheClosedForm)
{
    const Approximation approximations[] = {{0.1, 1.0}, {0.5, 0.5}, {0.0, 3.0}};
    for (Road road : {Road::Lowpass, Road::Highpass, Road::Bandpass}) {
        for (const Approximation& a : approximations) {
            for (double ratio : {0.5, 2.0, 0.0}) {
                for (int n = 2; n <= 7; ++n) {
                    SCOPED_TRACE(::testing::Message() << "type " << static_cast<int>(road) << ", ripple " << a.rippleDb
                                                      << ", r = " << ratio << ", N = " << n);
                    Design(road, a, n, ratio);
                    if (road == Road::Bandpass)
                        ui.AnswerNext(IdNo); // "Equal Inductors?"
                    ui.OnDialog("Shunt_Match", [](QDialog&) { return IdCancel; });
                    ui.OnDialog("Series_Match", [](QDialog&) { return IdCancel; });
                    const size_t dialogs = ui.ShownDialogs().size();
                    ASSERT_EQ(MakeLowpassPrototype(), 0) << ui.LastMessage();
                    ASSERT_EQ(SynthesizeLC(), 0) << ui.LastMessage();
                    EXPECT_EQ(ui.ShownDialogs().size(), dialogs); // ends already where they belong

                    const double r1 = CircuitBlock->Termination[1].real();
                    const double r2 = CircuitBlock->Termination[2].real();
                    const double spread = std::max(r1, r2) / std::min(r1, r2);
                    if (ratio == 0.0)
                        EXPECT_NEAR(spread / IdealEndStandIn(n, a.rippleDb), 1.0, 1e-9);
                    else
                        EXPECT_NEAR(spread, 2.0, 1e-8); // the formulas' ten-digit pi
                    const double wire = 4 * r1 * r2 / ((r1 + r2) * (r1 + r2));
                    const double edge = CutoffEdge(a, n);

                    double worst = 0;
                    const double span = road == Road::Bandpass ? 0.3 : 0.98;
                    for (int i = -300; i <= 300; ++i) {
                        const double f = road == Road::Bandpass ? F0 * (1 + span * i / 300.0)
                                                                : F0 * std::pow(10.0, i / 300.0);
                        const double w = Normalised(road, f);
                        const double expected = wire * Shape(a, n, 0.0) / Shape(a, n, w * edge);
                        if (-10 * std::log10(expected / wire) > 60)
                            continue; // rounding dominates far into the stop band
                        worst = std::max(worst, std::fabs(10 * std::log10(Gain(f) / expected)));
                    }
                    EXPECT_LT(worst, 0.01);
                    // At the edge the loss from the pass-band peak is the cut-off level.
                    const double peak = wire * Shape(a, n, 0.0);
                    const double edgeF = road == Road::Bandpass ? F0 + Bandwidth / 2 : F0;
                    EXPECT_NEAR(-10 * std::log10(Gain(edgeF) / peak), a.cutoffDb, 1e-4);
                }
            }
        }
    }
}

// A seeded sample over what the low-pass, high-pass and band-pass ladder dialogs
// accept: order 1 to 23, the ripple 0 (maximally flat) or a thousandth to 100 dB with
// the cut-off level at it or above it to 300 dB (now and then below it, refused),
// either first element, ends 0 (single) in a fifth of the draws, equal in a fifth, else
// a millionth to a million apart, 1 milliohm to 1 megohm, cut-off or centre 10 kHz to
// 1 THz, band-pass widths a thousandth to 1.9 times the centre. Each design is refused
// with a message or is the closed form as above: its loss within 0.01 dB of it where
// the closed form lies under 60 dB, the cut-off level at the asked edges.
struct LadderDesign {
    Road road;
    int order;
    Approximation approximation;
    char first;
    double ratio, f0, bw, ohms;
};

std::vector<LadderDesign> LadderSample(unsigned seed, int count)
{
    testing::SeededDraw draw(seed);
    std::vector<LadderDesign> designs;
    for (int k = 0; k < count; ++k) {
        LadderDesign d{};
        const int road = draw.Whole(0, 2);
        d.road = road == 0 ? Road::Lowpass : road == 1 ? Road::Highpass : Road::Bandpass;
        d.order = static_cast<int>(std::lround(draw.LogUniform(1.0, 23.0)));
        const testing::DrawnLevels levels = testing::DrawWholeRangeLevels(draw);
        d.approximation = {levels.rippleDb, levels.cutoffDb};
        d.first = levels.first;
        d.ratio = draw.Chance(0.2) ? 0.0 : (draw.Chance(0.25) ? 1.0 : draw.LogUniform(1e-6, 1e6));
        d.f0 = draw.LogUniform(1e4, 1e12);
        d.bw = d.road == Road::Bandpass ? d.f0 * draw.LogUniform(1e-3, 1.9) : 0.0;
        d.ohms = draw.LogUniform(1e-3, 1e6);
        designs.push_back(d);
    }
    return designs;
}

std::string Describe(const LadderDesign& d)
{
    char text[200];
    std::snprintf(text, sizeof text,
                  "type %d N %d %c, ripple %.4g, cut-off %.4g, ends %.4g, f0 %.6g Hz, bw %.4g Hz, %.4g ohm",
                  static_cast<int>(d.road), d.order, d.first, d.approximation.rippleDb, d.approximation.cutoffDb,
                  d.ratio, d.f0, d.bw, d.ohms);
    return text;
}

class LumpedLadderDrawn : public TerminationRoadTest {
protected:
    // The sample's verdict on one design, printed: "within", "told", "refused" or
    // "silently outside" (a failure, as is a refusal without a message).
    std::string Judge(const LadderDesign& d);
};

class LumpedLadderSample : public LumpedLadderDrawn,
                           public ::testing::WithParamInterface<std::tuple<unsigned, int>> {};

std::string LumpedLadderDrawn::Judge(const LadderDesign& d)
{
    SCOPED_TRACE(Describe(d));
    const Approximation& a = d.approximation;
    const int n = d.order;
    Design(d.road, a, n, d.ratio, d.f0, d.bw, d.ohms, d.first);
    ui.OnDialog("Shunt_Match", [](QDialog&) { return IdCancel; });
    ui.OnDialog("Series_Match", [](QDialog&) { return IdCancel; });
    if (d.road == Road::Bandpass)
        ui.AnswerNext(IdNo); // "Equal Inductors?"
    if (MakeLowpassPrototype() != 0 || SynthesizeLC() != 0) {
        EXPECT_FALSE(ui.Messages().empty()) << "refused without a message";
        std::printf("refused: - | %s | %s\n", ui.LastMessage().c_str(), Describe(d).c_str());
        return "refused";
    }
    const double r1 = CircuitBlock->Termination[1].real(), r2 = CircuitBlock->Termination[2].real();
    const double wire = 4 * r1 * r2 / ((r1 + r2) * (r1 + r2));
    const double edge = CutoffEdge(a, n);
    const double peak = wire * Shape(a, n, 0.0);
    const auto lossFromPeak = [&](double f) { return -10 * std::log10(Gain(f) / peak); };
    // Off the closed form across the pass band and the stop band down to 60 dB, and the
    // most the pass band stands over it (up to the asked edges).
    double shapeOff = 0, passOver = 0, worstAt = 0;
    for (int i = 0; i <= 1200; ++i) {
        const double w = std::pow(10.0, (i - 600) / 300.0);
        for (const double side : {-1.0, 1.0}) {
            if (side < 0 && d.road != Road::Bandpass)
                continue;
            const double f = Denormalised(d.road, w, d.f0, d.bw, side);
            const double asked = 10 * std::log10(Shape(a, n, w * edge)); // from the peak
            if (asked > 60)
                continue;
            const double off = lossFromPeak(f) - asked;
            if (std::fabs(off) > shapeOff) {
                shapeOff = std::fabs(off);
                worstAt = f;
            }
            if (w <= 1)
                passOver = std::max(passOver, off);
        }
    }
    // Where the loss from the peak reaches the cut-off level, off the asked edge: in
    // widths on the band-pass, else in parts of the cut-off frequency.
    double edgeOff = 0;
    // From just inside the ripple band's end, past the last reflection zero even at N 23.
    const double rippleEdge = a.rippleDb > 0 ? 0.999 / edge : 0.5;
    for (const double side : {-1.0, 1.0}) {
        if (side < 0 && d.road != Road::Bandpass)
            continue;
        double lo = rippleEdge, hi = 1.0;
        while (lossFromPeak(Denormalised(d.road, hi, d.f0, d.bw, side)) < a.cutoffDb && hi < 1e3)
            hi *= 1.1;
        for (int i = 0; i < 100; ++i) {
            const double mid = 0.5 * (lo + hi);
            (lossFromPeak(Denormalised(d.road, mid, d.f0, d.bw, side)) < a.cutoffDb ? lo : hi) = mid;
        }
        const double found = Denormalised(d.road, 0.5 * (lo + hi), d.f0, d.bw, side);
        const double asked = Denormalised(d.road, 1.0, d.f0, d.bw, side);
        const double off = (found - asked) / (d.road == Road::Bandpass ? d.bw : asked);
        if (std::fabs(off) > std::fabs(edgeOff))
            edgeOff = off;
    }
    // Told: a message beside the band-pass's question.
    const bool told = std::any_of(ui.Messages().begin(), ui.Messages().end(),
                                  [](const auto& m) { return m.buttons == MessageButtons::Ok; });
    const bool within = shapeOff < 0.01 && std::fabs(edgeOff) < 1e-3;
    EXPECT_TRUE(within || told) << "silently outside: " << shapeOff << " dB off the closed form, edge "
                                                  << edgeOff * 100 << " % off";
    std::printf("%s: pass band over %.3g dB, shape %.3g dB (at %.6g Hz), edge %.3g %% | %s | %s\n",
                within ? "within" : (told ? "told" : "silently outside"), passOver, shapeOff, worstAt, edgeOff * 100,
                told ? ui.LastMessage().c_str() : "", Describe(d).c_str());
    return within ? "within" : (told ? "told" : "silently outside");
}

TEST_P(LumpedLadderSample, ClosedFormOrRefused)
{
    const auto [seed, index] = GetParam();
    Judge(LadderSample(seed, index + 1).back());
}

// A single termination at an even order and a deep ripple: the ladder's voltage at its
// far end swings 1 + eps^2 over its value at DC, so a resistive stand-in for the ideal
// end must lie that much further away than six decades to leave the shape the ideal
// end's (it stood 0.04 to 3.7 dB off at 37 to 77 dB of ripple).
TEST_F(LumpedLadderDrawn, SingleTerminationAtAnEvenOrderKeepsADeepRipple)
{
    const LadderDesign rows[] = {
        {Road::Bandpass, 10, {44.26, 85.65}, 'S', 0.0, 1.02877e10, 2.066e7, 11.52},
        {Road::Highpass, 4, {36.9, 36.94}, 'P', 0.0, 70031.2, 0.0, 1.118e5},
        {Road::Lowpass, 2, {77.01, 77.13}, 'P', 0.0, 1.4552e6, 0.0, 37.2},
        {Road::Lowpass, 6, {100.0, 300.0}, 'S', 0.0, 1e9, 0.0, 50.0},
    };
    for (const LadderDesign& d : rows)
        EXPECT_EQ(Judge(d), "within") << Describe(d);
}

// A few in the suite; the large sample by hand (--gtest_also_run_disabled_tests).
INSTANTIATE_TEST_SUITE_P(Sample, LumpedLadderSample,
                         ::testing::Combine(::testing::Values(71u), ::testing::Range(0, 20)));
INSTANTIATE_TEST_SUITE_P(DISABLED_WholeRange, LumpedLadderSample,
                         ::testing::Combine(::testing::Values(72u, 73u), ::testing::Range(0, 150)));

} // namespace
} // namespace corvane
