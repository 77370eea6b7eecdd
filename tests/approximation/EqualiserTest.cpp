// Equaliser engine: the section responses against the textbook all-pass functions
// (phase differentiated numerically here, an independent second method), the
// realisable ranges, the statistics, the line search's bound and the automatic
// placement of the delay designer.
#include <cmath>
#include <complex>
#include <gtest/gtest.h>

#include "prototype/Equaliser.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using C = std::complex<double>;
constexpr double Pi = 3.141592654;
constexpr double TwoPi = 6.283185308;

class EqualiserTest : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::SetDisplayUnits({"MHz", "nSec"});
    }

    // Equaliser alone: n zero points evenly over the band.
    static EqualiserDesign Flat(int32_t type, double start, double stop, int n = 51)
    {
        EqualiserDesign d;
        d.DesignType = type;
        d.BandStart = start;
        d.BandStop = stop;
        d.DataCount = n;
        for (int i = 1; i <= n; ++i) d.DataFreq[i] = n > 1 ? start + (stop - start) * (i - 1) / (n - 1) : start;
        return d;
    }
};

// Phase of the textbook all-pass sections, to be differentiated numerically.
double SecondOrderPhase(double q, double w0, double w)
{
    const double s = std::sqrt(std::sqrt(4.0 - 1.0 / (q * q)) - 1.0);
    const C p(0.0, s * w);
    return std::arg((p * p - w0 / q * p + w0 * w0) / (p * p + w0 / q * p + w0 * w0));
}

double NumericSecondOrderDelay(double q, double w0, double f)
{
    const double df = 1e-6 * f;
    const double w1 = TwoPi * (f - df), w2 = TwoPi * (f + df);
    double dphi = SecondOrderPhase(q, w0, w2) - SecondOrderPhase(q, w0, w1);
    if (dphi > Pi)
        dphi -= 2.0 * Pi;
    if (dphi < -Pi)
        dphi += 2.0 * Pi;
    return -dphi / (w2 - w1);
}

TEST_F(EqualiserTest, SecondOrderSectionHasTheDelayOfTheScaledAllPassWithItsPeakAtF0)
{
    for (double q : {0.62, 0.8, 1.2, 3.0}) {
        SCOPED_TRACE(q);
        EqualiserDesign d = Flat(DelayEqualizerType, 50e6, 250e6);
        d.SectionFreq[1] = 150e6;
        d.SectionValue[1] = 2.0 * q / (Pi * 150e6);
        d.SectionKind[1] = 2;
        const double w0 = TwoPi * 150e6;
        // Central difference of the phase: truncation and rounding below 1e-8 relative.
        for (double f : {20e6, 100e6, 150e6, 170e6, 400e6}) {
            const double expected = NumericSecondOrderDelay(q, w0, f);
            EXPECT_NEAR(SectionResponse(d, 1, f), expected, 1e-7 * expected) << f;
        }
        // The peak lies at f0.
        const double peak = SectionResponse(d, 1, 150e6);
        EXPECT_GT(peak, SectionResponse(d, 1, 149e6));
        EXPECT_GT(peak, SectionResponse(d, 1, 151e6));
    }
}

TEST_F(EqualiserTest, SecondOrderDelayIntegratesToTwoPi)
{
    // Any second-order all-pass turns its phase by 2 pi from DC to infinity, so the
    // integral of its delay over omega is 2 pi: trapezoids over a wide log grid.
    EqualiserDesign d = Flat(DelayEqualizerType, 50e6, 250e6);
    d.SectionFreq[1] = 100e6;
    d.SectionValue[1] = 2.0 * 1.5 / (Pi * 100e6);
    d.SectionKind[1] = 2;
    double area = 0.0;
    double fPrev = 1e3, tPrev = SectionResponse(d, 1, fPrev);
    for (double f = fPrev * 1.0005; f < 1e14; f *= 1.0005) {
        const double t = SectionResponse(d, 1, f);
        area += 0.5 * (t + tPrev) * TwoPi * (f - fPrev);
        fPrev = f;
        tPrev = t;
    }
    EXPECT_NEAR(area, 2.0 * Pi, 1e-4);
}

TEST_F(EqualiserTest, FirstOrderSectionIsTheTextbookDelayWithItsValueAtF0)
{
    const double f0 = 100e6, w0 = TwoPi * f0;
    EqualiserDesign d = Flat(DelayEqualizerType, 50e6, 150e6);
    d.SectionFreq[1] = f0;
    d.SectionValue[1] = 0.6 / w0;
    d.SectionKind[1] = 1;
    // (p - a) / (p + a) has delay 2a / (a^2 + w^2); a is chosen for tau(w0) = par.
    EXPECT_NEAR(SectionResponse(d, 1, f0), 0.6 / w0, 1e-12 / w0);
}

struct RangeCase {
    const char* name;
    int32_t kind;
    double value; // delay at f0 = 100 MHz
    bool accepted;
    const char* message;
};

TEST_F(EqualiserTest, DelaySectionsOutsideTheirRangeAreRefusedWithTheLimit)
{
    const double f0 = 100e6, w0 = TwoPi * f0;
    const RangeCase cases[] = {
        {"Q at the limit", 2, 2.0 * 0.57736 / (Pi * f0), false, "Min delay for section 1 = 3.676  nSec"},
        {"Q just above", 2, 2.0 * 0.5774 / (Pi * f0), true, ""},
        {"first order at its limit", 1, 1.0 / (std::sqrt(2.0) * w0), true, ""},
        {"first order above", 1, 1.01 / (std::sqrt(2.0) * w0), false, "Max delay for section 1 = 1.125  nSec"},
        {"first order zero", 1, 0.0, false, "Section 1: delay must be above 0"},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ui.ClearMessages();
        EqualiserDesign d = Flat(DelayEqualizerType, 50e6, 150e6);
        d.SectionFreq[1] = f0;
        d.SectionValue[1] = c.value;
        d.SectionKind[1] = c.kind;
        EXPECT_EQ(Evaluate(d), c.accepted ? 0 : 1);
        if (c.accepted)
            EXPECT_TRUE(ui.Messages().empty());
        else
            EXPECT_EQ(ui.LastMessage(), c.message);
    }
}

TEST_F(EqualiserTest, AmplitudeSectionPassesAtF0AndLosesItsLevelFarAway)
{
    // A series arm R || (L, C) between Z0 ends: at resonance the arm is shorted (0 dB);
    // far away it is R = 2 Z0 (A - 1), whose loss 20 log10(A) is the section level.
    EqualiserDesign d = Flat(AmplitudeEqualizerType, 50e6, 150e6);
    d.SectionFreq[1] = 100e6;
    d.SectionValue[1] = 3.0;
    d.SectionBandwidth[1] = 10e6;
    d.SectionKind[1] = EqAmpKind::Series;
    EXPECT_NEAR(SectionResponse(d, 1, 100e6), 0.0, 1e-9);
    EXPECT_NEAR(SectionResponse(d, 1, 1e3), -3.0, 1e-6);
    EXPECT_NEAR(SectionResponse(d, 1, 1e14), -3.0, 1e-6);
    ASSERT_EQ(Evaluate(d), 0);
    for (int i = 1; i <= d.DataCount; ++i) EXPECT_LE(d.Response[i], 1e-12);
}

TEST_F(EqualiserTest, AmplitudeSectionsThatDivideByZeroAreRefused)
{
    struct Case {
        double f0, db, bw;
        int32_t kind;
        const char* message;
    };
    const Case cases[] = {
        {0.0, 3.0, 10e6, 0, "Section 1: frequency must be above 0"},
        {100e6, 0.0, 10e6, 0, "Section 1: loss must be above 0 dB"},
        {100e6, 3.0, 0.0, 1, "Section 1: bandwidth must be above 0 and below the section frequency"},
        {60e6, 3.0, 70e6, 2, "Section 1: bandwidth must be above 0 and below the section frequency"},
        {100e6, 3.0, 10e6, 3, "Section 1: type must be Series, Shunt or Const."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EqualiserDesign d = Flat(AmplitudeEqualizerType, 50e6, 150e6);
        d.SectionFreq[1] = c.f0;
        d.SectionValue[1] = c.db;
        d.SectionBandwidth[1] = c.bw;
        d.SectionKind[1] = c.kind;
        EXPECT_EQ(Evaluate(d), 1);
        EXPECT_EQ(ui.LastMessage(), c.message);
    }
}

TEST_F(EqualiserTest, StatisticsAndVarianceInDisplayTimeUnits)
{
    const double x[] = {0.0, 1e-9, -2e-9, 3e-9, 4e-9};
    double mean = 0, largest = 0, smallest = 0;
    SeriesStats(mean, largest, smallest, 4, x);
    EXPECT_NEAR(mean, 1.5e-9, 1e-24);
    EXPECT_DOUBLE_EQ(largest, 4e-9);
    EXPECT_DOUBLE_EQ(smallest, 1e-9);
    // Deviations from 1.5 ns: -0.5, -3.5, 1.5, 2.5 -> (0.25 + 12.25 + 2.25 + 6.25) / 4.
    EXPECT_NEAR(DelayVariance(4, x), 5.25, 1e-12);
}

TEST_F(EqualiserTest, AutoPlacesSectionsEvenlyAtTheirLeastDelayAndLowersTheVariance)
{
    // Data: a delay that rises toward both band edges, like a band-pass filter's.
    EqualiserDesign d = Flat(DelayEqualizerType, 100e6, 200e6);
    for (int i = 1; i <= d.DataCount; ++i) {
        const double x = (d.DataFreq[i] - 150e6) / 50e6;
        d.DataValue[i] = 10e-9 + 8e-9 * x * x * x * x;
    }
    d.SectionCount = 4;
    d.DelayMode = EqMode::Auto;
    int redraws = 0;
    std::array<double, 5> placed{}, placedQ{};
    const double before = DelayVariance(d.DataCount, d.DataValue.data());
    ASSERT_EQ(AutoDesign(d,
                         [&] {
                             if (++redraws == 2)
                                 for (int k = 1; k <= 4; ++k) {
                                     placed[k] = d.SectionFreq[k];
                                     placedQ[k] = Pi * d.SectionFreq[k] * d.SectionValue[k] / 2.0;
                                 }
                         }),
              0);
    const double expected[] = {0.0, 112.5e6, 137.5e6, 162.5e6, 187.5e6};
    for (int k = 1; k <= 4; ++k) {
        EXPECT_NEAR(placed[k], expected[k], 1e-3);
        // 1.1 x the least delay 1.15473 / (pi f0): Q = 1.1 x 1.15473 / 2 = 0.63510,
        // the 0.635 (1.1 x 0.57736) of the minimum-Q check.
        EXPECT_NEAR(placedQ[k], 1.1 * 1.15473 / 2.0, 1e-9);
        EXPECT_NEAR(placedQ[k], 0.635, 2e-4);
    }
    const double after = DelayVariance(d.DataCount, d.Response.data());
    EXPECT_LT(after, 0.5 * before);
    // The response left behind belongs to the sections left behind.
    EqualiserDesign check = d;
    ASSERT_EQ(Evaluate(check), 0);
    for (int i = 1; i <= d.DataCount; ++i) EXPECT_DOUBLE_EQ(check.Response[i], d.Response[i]);
}

TEST_F(EqualiserTest, LineSearchEndsWhenAParameterHasNoInfluence)
{
    // Every point at one frequency: the variance is 0 whatever the delay, so equal
    // variances would let the delay grow for ever.
    EqualiserDesign d = Flat(DelayEqualizerType, 100e6, 100e6, 3);
    d.SectionFreq[1] = 100e6;
    d.SectionValue[1] = 5e-9;
    d.SectionKind[1] = 2;
    EXPECT_EQ(LineSearch(d, EqSearchArray::Delay, 0.99, 0.0), 0.0);
    EXPECT_GT(d.SectionValue[1], 5e-9);
    EXPECT_LT(d.SectionValue[1], 5e-9 * std::pow(0.99, -200));
}

TEST_F(EqualiserTest, OptimiserTrialsOutsideTheRealisableRangeDoNotStopTheDesign)
{
    // Flat data and one section just above its least delay: a smaller delay would
    // flatten the total, but the trial below the limit is no improvement, not a failure.
    EqualiserDesign d = Flat(DelayEqualizerType, 100e6, 200e6);
    d.DelayMode = EqMode::Optimise;
    d.SectionFreq[1] = 150e6;
    d.SectionValue[1] = 2.0 * 0.5775 / (Pi * 150e6);
    d.SectionKind[1] = 2;
    EXPECT_EQ(AutoDesign(d, nullptr), 0);
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_GT(Pi * d.SectionFreq[1] * d.SectionValue[1] / 2.0, EqMinimumQ);
    EXPECT_EQ(EqualiserRefusal(d), "");
}

TEST_F(EqualiserTest, FrequencySearchSnapsAStraySectionBackIntoTheBand)
{
    EqualiserDesign d = Flat(DelayEqualizerType, 100e6, 200e6);
    d.SectionCount = 2;
    d.SectionKind[1] = d.SectionKind[2] = 2;
    d.SectionFreq[1] = 80e6;  // below 0.9 x start
    d.SectionFreq[2] = 230e6; // above 1.1 x stop
    d.SectionValue[1] = d.SectionValue[2] = 8e-9;
    ASSERT_GE(LineSearch(d, EqSearchArray::Frequency, 0.9999, 1e30), 0.0);
    // After the snap each frequency moves at most by the steps the search took.
    EXPECT_GT(d.SectionFreq[1], 0.9 * 100e6);
    EXPECT_LT(d.SectionFreq[2], 1.1 * 200e6);
}

TEST_F(EqualiserTest, TooFewPointsAreRefused)
{
    EqualiserDesign d = Flat(DelayEqualizerType, 100e6, 200e6, 1);
    d.SectionFreq[1] = 150e6;
    d.SectionValue[1] = 8e-9;
    d.SectionKind[1] = 2;
    EXPECT_EQ(Evaluate(d), 1);
    EXPECT_EQ(ui.LastMessage(), "At least two data points are needed");
}

} // namespace
} // namespace corvane
