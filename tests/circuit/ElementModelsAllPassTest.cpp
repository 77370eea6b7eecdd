// Equaliser sections. References: the all-pass delay functions of a first-order
// section, tau = 2a / (a^2 + w^2), and of a second-order section
// (p^2 - (w0/Q)p + w0^2) / (p^2 + (w0/Q)p + w0^2) at p = j s w, the frequency scaled
// by s = sqrt(sqrt(4 - 1/Q^2) - 1); the element values come from the equaliser's
// section design (first-order lattice and the bridged-T low- and high-Q forms), worked
// out here by hand; the amplitude sections are checked against the closed forms of a
// series arm, a shunt arm and a constant-resistance bridged T.
#include <cmath>
#include <complex>
#include <gtest/gtest.h>

#include "circuit/ElementModels.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using C = std::complex<double>;
constexpr double Pi = 3.141592654;
constexpr double TwoPi = 6.283185308;
constexpr double Z0 = 50.0;

class AllPassSectionTest : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        // The lossless limit: a reactance of 1 kohm gets a loss of 1e-9 ohm.
        AnaBlock->CapQ = 1e12;
        AnaBlock->IndQ = 1e12;
        AnaBlock->TLineQ = 1e12;
    }
};

struct Section {
    int32_t kind;
    double values[4];
};

// Element values of a delay section of delay tau at f0 (the equaliser's design).
Section DelaySection(int order, double f0, double tau)
{
    const double w0 = TwoPi * f0;
    if (order == 1) {
        const double a = 1.0 / tau + 0.5 * std::sqrt(4.0 / (tau * tau) - 4.0 * w0 * w0);
        return {BranchKind::AllPass1, {2.0 / (a * Z0), 2.0 * Z0 / a, 0.0, 0.0}};
    }
    const double q = Pi * f0 * tau / 2.0;
    const double s = std::sqrt(std::sqrt(4.0 - 1.0 / (q * q)) - 1.0);
    if (q > 1.0) {
        const double cb = q * s / (w0 * Z0);
        const double cd = 2.0 * q * s / ((q * q - 1.0) * w0 * Z0);
        return {BranchKind::AllPass2Hi,
                {cb * cb / (2.0 * cb + cd), 2.0 * Z0 * s / (w0 * q), cb * cd / (2.0 * cb + cd), q * Z0 * s / (2.0 * w0)}};
    }
    const double m = (1.0 - q * q) / (1.0 + q * q);
    const double l0 = (1.0 + q * q) * Z0 * s / (2.0 * w0 * q);
    return {BranchKind::AllPass2Lo,
            {q * s / (2.0 * w0 * Z0), 2.0 * (1.0 + m) * l0, 2.0 * s / (q * w0 * Z0), (1.0 - m) * l0 / 2.0}};
}

// Delay of the designed section at f. The second-order section realises the all-pass
// function at the scaled frequency W = s w, so its delay is s times the delay of that
// function at W (chain rule).
double DesignedDelay(int order, double f0, double tau, double f)
{
    const double w0 = TwoPi * f0, w = TwoPi * f;
    if (order == 1) {
        const double a = 1.0 / tau + 0.5 * std::sqrt(4.0 / (tau * tau) - 4.0 * w0 * w0);
        return 2.0 * a / (a * a + w * w);
    }
    const double q = Pi * f0 * tau / 2.0;
    const double s = std::sqrt(std::sqrt(4.0 - 1.0 / (q * q)) - 1.0);
    const double ww = s * w;
    const double d = ww * ww - w0 * w0;
    return s * 2.0 * q * w0 * (ww * ww + w0 * w0) / (q * q * d * d + ww * ww * w0 * w0);
}

TwoPortMatrix SectionChain(const Section& section, double f)
{
    BranchRecord r;
    r.Kind = section.kind;
    r.Value1 = section.values[0];
    r.Value2 = section.values[1];
    r.Value3 = section.values[2];
    r.Value4 = section.values[3];
    TwoPortMatrix m;
    EXPECT_TRUE(BranchChainMatrix(m, r, f, 0.0));
    return m;
}

C Transmission(const TwoPortMatrix& chain)
{
    TwoPortMatrix s;
    AbcdToS(s, chain, Z0, Z0);
    return s.M12;
}

// Group delay -d(phase)/d(omega) by a central difference of the transmission phase.
double NumericDelay(const Section& section, double f)
{
    const double df = f * 1e-6;
    const C ratio = Transmission(SectionChain(section, f + df)) / Transmission(SectionChain(section, f - df));
    return -std::arg(ratio) / (TwoPi * 2.0 * df);
}

struct DelayCase {
    const char* name;
    int order;
    double f0;
    double tau;
    int32_t expectedKind;
};

TEST_F(AllPassSectionTest, DelaySectionsAreLosslessAllPassWithTheirDesignedDelay)
{
    // tau chosen for Q = pi f0 tau / 2 of 0.8 (low form) and 1.2 (high form); the
    // first-order delay stays below its limit 1 / (sqrt(2) w0).
    const double f0 = 100e6;
    const DelayCase cases[] = {
        {"first order", 1, f0, 0.5 / (std::sqrt(2.0) * TwoPi * f0), BranchKind::AllPass1},
        {"second order, Q 0.8", 2, f0, 2.0 * 0.8 / (Pi * f0), BranchKind::AllPass2Lo},
        {"second order, Q 1.2", 2, f0, 2.0 * 1.2 / (Pi * f0), BranchKind::AllPass2Hi},
    };
    for (const DelayCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Section section = DelaySection(c.order, c.f0, c.tau);
        ASSERT_EQ(section.kind, c.expectedKind);
        for (double f : {0.1 * f0, 0.5 * f0, f0, 1.7 * f0, 5.0 * f0}) {
            SCOPED_TRACE(f);
            // Lossless within the 1e-12 loss of the Q limit.
            EXPECT_NEAR(std::abs(Transmission(SectionChain(section, f))), 1.0, 1e-9);
        }
        // The central difference is exact to about 1e-9 relative; the model's rounded
        // 2 pi agrees with the reference's to 1e-10.
        const double expected = DesignedDelay(c.order, c.f0, c.tau, c.f0);
        EXPECT_NEAR(NumericDelay(section, c.f0), expected, 1e-6 * expected);
        EXPECT_NEAR(NumericDelay(section, 1.3 * c.f0), DesignedDelay(c.order, c.f0, c.tau, 1.3 * c.f0),
                    1e-6 * expected);
    }
}

TEST_F(AllPassSectionTest, TransparentSectionsKeepAPositiveChainMatrix)
{
    // Far below its centre each section is nearly a through connection: A and D near
    // +1 and a transmission near +1, for the bridged T's as for the others.
    const double f0 = 100e6;
    const Section sections[] = {DelaySection(1, f0, 0.5 / (std::sqrt(2.0) * TwoPi * f0)),
                                DelaySection(2, f0, 2.0 * 0.8 / (Pi * f0)),
                                DelaySection(2, f0, 2.0 * 1.2 / (Pi * f0))};
    for (const Section& section : sections) {
        SCOPED_TRACE(section.kind);
        const TwoPortMatrix m = SectionChain(section, 1e-4 * f0);
        const C s21 = Transmission(m);
        EXPECT_GT(s21.real(), 0.99);
        EXPECT_GT(m.M11.real(), 0.0);
        EXPECT_GT(m.M22.real(), 0.0);
    }
}

TEST_F(AllPassSectionTest, FirstOrderSectionWithoutInductanceIsAShuntCapacitor)
{
    TwoPortMatrix m;
    AllPass1Matrix(m, 10e-12, 0.0, 1e9);
    const double b = TwoPi * 1e9 * 10e-12;
    EXPECT_NEAR(m.M21.imag(), b, 1e-9 * b);
    EXPECT_NEAR(std::abs(m.M11 - 1.0), 0.0, 1e-6);
    EXPECT_NEAR(std::abs(m.M12), 0.0, 1e-8);
}

// ---- Amplitude sections --------------------------------------------------------------

class AmplitudeSectionTest : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        AnaBlock->CapQ = 400.0;
        AnaBlock->IndQ = 150.0;
    }
    // Lossy series resonator of the sections: each reactance with |X|/Q in series.
    C SeriesResonator(double c, double l, double f) const
    {
        const double w = TwoPi * f;
        const double xc = -1.0 / (w * c), xl = w * l;
        return C(std::abs(xc) / AnaBlock->CapQ + std::abs(xl) / AnaBlock->IndQ, xc + xl);
    }
    C ParallelResonator(double c, double l, double f) const
    {
        const double w = TwoPi * f;
        const C zc(1.0 / (w * c) / AnaBlock->CapQ, -1.0 / (w * c));
        const C zl(w * l / AnaBlock->IndQ, w * l);
        return zc * zl / (zc + zl);
    }
};

TEST_F(AmplitudeSectionTest, SeriesAndShuntSectionsMatchTheirArms)
{
    const double c = 3e-12, l = 80e-9, r = 120.0;
    for (double f : {50e6, 325e6, 1e9}) {
        SCOPED_TRACE(f);
        TwoPortMatrix m;
        AmpSeriesMatrix(m, c, l, r, f);
        const C zs = SeriesResonator(c, l, f);
        const C z = zs * r / (zs + r);
        EXPECT_NEAR(std::abs(m.M12 - z), 0.0, 1e-9 * std::abs(z));
        EXPECT_EQ(m.M11, C(1.0));
        EXPECT_EQ(m.M21, C(0.0));

        AmpShuntMatrix(m, c, l, r, f);
        const C y = 1.0 / (r + ParallelResonator(c, l, f));
        EXPECT_NEAR(std::abs(m.M21 - y), 0.0, 1e-9 * std::abs(y));
        EXPECT_EQ(m.M12, C(0.0));
    }
}

TEST_F(AmplitudeSectionTest, ZeroValuesFollowTheirSubstitutes)
{
    TwoPortMatrix m;
    // No capacitor: the LC branch is open and the arm is R alone.
    AmpSeriesMatrix(m, 0.0, 80e-9, 120.0, 300e6);
    EXPECT_NEAR(m.M12.real(), 120.0, 1e-3);
    // No resistor: 1e-9 ohm, practically a through connection.
    AmpSeriesMatrix(m, 3e-12, 80e-9, 0.0, 300e6);
    EXPECT_NEAR(std::abs(m.M12), 1e-9, 1e-12);
    // Shunt section without inductor: the tank is shorted, the arm is R alone.
    AmpShuntMatrix(m, 3e-12, 0.0, 75.0, 300e6);
    EXPECT_NEAR(m.M21.real(), 1.0 / 75.0, 1e-9);
    EXPECT_NEAR(m.M21.imag(), 0.0, 1e-9);
}

TEST_F(AmplitudeSectionTest, ConstantResistanceSectionIsMatchedWithBridgedTeeTransmission)
{
    // Bridged T with series arms Z0, bridge Z1 and shunt arm Z2 = Z0^2 / Z1 (Z1 = R1 in
    // parallel with L1, C1; Z2 = R2 in series with the dual tank L2 = Z0^2 C1,
    // C2 = L1 / Z0^2): input resistance Z0 and S21 = Z0 / (Z0 + Z1) at every frequency.
    AnaBlock->CapQ = 1e12;
    AnaBlock->IndQ = 1e12;
    const double c1 = 4e-12, l1 = 60e-9, r1 = 80.0;
    const double c2 = l1 / (Z0 * Z0), l2 = Z0 * Z0 * c1, r2 = Z0 * Z0 / r1;
    for (double f : {40e6, 200e6, 325e6, 900e6}) {
        SCOPED_TRACE(f);
        TwoPortMatrix m, s;
        AmpComboMatrix(m, c1, l1, r1, c2, l2, r2, Z0, f);
        AbcdToS(s, m, Z0, Z0);
        const C zs = SeriesResonator(c1, l1, f);
        const C z1 = zs * r1 / (zs + r1);
        const C expected = Z0 / (Z0 + z1);
        EXPECT_NEAR(std::abs(s.M11), 0.0, 1e-9);
        EXPECT_NEAR(std::abs(s.M22), 0.0, 1e-9);
        EXPECT_NEAR(std::abs(s.M12 - expected), 0.0, 1e-9);
        EXPECT_NEAR(std::abs(s.M21 - expected), 0.0, 1e-9);
    }
}

TEST_F(AmplitudeSectionTest, SeriesFlagDoesNotChangeAnySection)
{
    BranchRecord r;
    r.Value1 = 3e-12;
    r.Value2 = 80e-9;
    r.Value3 = 4e-12;
    r.Value4 = 70e-9;
    r.Value5 = 20e-9;
    r.Value6 = 30.0;
    r.Value7 = 50.0;
    for (int32_t kind : {BranchKind::AllPass1, BranchKind::AllPass2Lo, BranchKind::AllPass2Hi,
                         BranchKind::AmpSeries, BranchKind::AmpShunt, BranchKind::AmpCombo}) {
        SCOPED_TRACE(kind);
        r.Kind = kind;
        TwoPortMatrix a, b;
        r.Series = 0;
        BranchChainMatrix(a, r, 250e6, 1e9);
        r.Series = 1;
        BranchChainMatrix(b, r, 250e6, 1e9);
        EXPECT_EQ(a.M11, b.M11);
        EXPECT_EQ(a.M12, b.M12);
        EXPECT_EQ(a.M21, b.M21);
        EXPECT_EQ(a.M22, b.M22);
    }
}

} // namespace
} // namespace corvane
