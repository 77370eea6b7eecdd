// The unloaded-Q estimate and the coaxial frequency window: the material table, the
// ceramic length and Q against closed forms, the one-time material question, the element
// Q's of the other kinds, and the conductor Q against the textbook coaxial resonator.

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

#include "design/Blocks.h"
#include "design/AnalysisBlock.h"
#include "platform/Ui.h"
#include "design/TemBlock.h"
#include "resonators/UnloadedQEstimate.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

class UnloadedQEstimateTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        ForgetMaterialAnswers();
        SPECDAT& s = *SpecBlock;
        s.DesignType = 36;
        s.CenterFrequency = 1e9;
        s.ResonatorLengthDeg = 90;
        s.CeramicEr = 20;
        s.CeramicSizeMm = 6;
        DimBlock->FrequencyFactor = 1e9;
        std::snprintf(DimBlock->FrequencyUnit, sizeof DimBlock->FrequencyUnit, "GHz");
    }
    void TearDown() override
    {
        ForgetMaterialAnswers();
        DesignStateTest::TearDown();
    }
};

TEST_F(UnloadedQEstimateTest, MaterialQByTable)
{
    EXPECT_DOUBLE_EQ(MaterialQAt(92, *ListedMaterialQAt1GHz(92), 4e9), 1000); // falls with f
    EXPECT_DOUBLE_EQ(MaterialQAt(79, *ListedMaterialQAt1GHz(79), 4e9), 2000); // with sqrt(f)
    EXPECT_FALSE(ListedMaterialQAt1GHz(80).has_value());
    EXPECT_FALSE(ListedMaterialQAt1GHz(-20).has_value());
}

// K 20 at 1 GHz, 6 mm: Qc = 3.5 * 6 * sqrt(1000) = 664.08, Qd = 10000, and the series
// combination 622.7; the quarter wave is 0.6598 inch, long enough for no derating.
TEST_F(UnloadedQEstimateTest, CeramicResonatorQ)
{
    ASSERT_TRUE(EstimateUnloadedQ());
    const SPECDAT& s = *SpecBlock;
    EXPECT_NEAR(s.Qc, 3.5 * 6 * std::sqrt(1000.0), 1e-9);
    EXPECT_NEAR(s.Qc, 664.1, 0.05);
    EXPECT_DOUBLE_EQ(s.Qd, 10000);
    EXPECT_NEAR(s.UnloadedQ, 622.7, 0.05);
    EXPECT_NEAR(s.CoaxLength, 0.6598, 5e-5);
    EXPECT_TRUE(ui.Messages().empty());
}

// K 38, a quarter wave at 1 GHz: c / (4 f sqrt(38)) = 0.478 inch; against 6 mm the
// resonator is short (r = 1.99) and the Q is lowered by d = 0.15 ln r + 0.85.
TEST_F(UnloadedQEstimateTest, ShortResonatorIsDerated)
{
    SpecBlock->CeramicEr = 38;
    SpecBlock->DesignType = 16;
    ASSERT_TRUE(EstimateUnloadedQ());
    const SPECDAT& s = *SpecBlock;
    EXPECT_NEAR(s.CoaxLength, 0.478, 1e-3);
    EXPECT_NEAR(s.CoaxLength, 299792458.0 / (4e9 * std::sqrt(38.0)) * 39.37007874015748, 1e-12);
    const double r = s.CoaxLength / (6 * 0.03937007874015748 + 0.004);
    EXPECT_NEAR(r, 1.99, 0.005);
    const double plain = s.Qd * s.Qc / (s.Qd + s.Qc);
    EXPECT_NEAR(s.UnloadedQ / plain, 0.953, 0.001);
}

TEST_F(UnloadedQEstimateTest, UnknownMaterialIsAskedOnceAndRemembered)
{
    SpecBlock->CeramicEr = -20; // a user material of constant 20
    ui.TypeNext("2000");
    ASSERT_TRUE(EstimateUnloadedQ());
    EXPECT_DOUBLE_EQ(SpecBlock->Qd, 2000);
    EXPECT_NEAR(SpecBlock->CoaxLength, 0.6598, 5e-5);
    // Again, and from a place that may not ask: the kept answer serves.
    ASSERT_TRUE(EstimateUnloadedQ());
    ASSERT_TRUE(EstimateUnloadedQ(MaterialQuestion::DoNotAsk));
    EXPECT_DOUBLE_EQ(SpecBlock->Qd, 2000);
    EXPECT_TRUE(ui.ScriptUsedUp());
}

TEST_F(UnloadedQEstimateTest, UnknownMaterialWithoutAnAnswerWritesNothing)
{
    SpecBlock->CeramicEr = 33;
    SpecBlock->UnloadedQ = 77;
    EXPECT_FALSE(EstimateUnloadedQ(MaterialQuestion::DoNotAsk));
    EXPECT_TRUE(ui.Messages().empty());
    ui.TypeNext(std::nullopt); // Cancel
    EXPECT_FALSE(EstimateUnloadedQ());
    EXPECT_TRUE(ui.Showed(MaterialQCancelledMessage));
    EXPECT_EQ(SpecBlock->UnloadedQ, 77);
    EXPECT_EQ(SpecBlock->Qd, 0);
    // A cancelled question is asked again next time.
    ui.TypeNext("1500");
    EXPECT_TRUE(EstimateUnloadedQ());
    EXPECT_DOUBLE_EQ(SpecBlock->Qd, 1500);
}

TEST_F(UnloadedQEstimateTest, AMaterialQThatIsNotAPositiveNumberIsRefused)
{
    SpecBlock->CeramicEr = 33;
    SpecBlock->UnloadedQ = 77;
    for (const char* answer : {"abc", "nan", "-5", "0", "inf"}) {
        SCOPED_TRACE(answer);
        ui.ClearMessages();
        ui.TypeNext(std::string(answer));
        EXPECT_FALSE(EstimateUnloadedQ());
        EXPECT_TRUE(ui.Showed(MaterialQRefusedMessage));
        EXPECT_EQ(SpecBlock->UnloadedQ, 77);
        EXPECT_EQ(SpecBlock->Qd, 0);
    }
    // Nothing refused is remembered: the question comes again.
    ui.TypeNext("1500");
    EXPECT_TRUE(EstimateUnloadedQ());
    EXPECT_DOUBLE_EQ(SpecBlock->Qd, 1500);
}

TEST_F(UnloadedQEstimateTest, ElementQsOfTheOtherKinds)
{
    SpecBlock->DesignType = 12;
    SpecBlock->CenterFrequency = 4e9;
    TemBlock->groundPlaneSpacing = 0.5;
    ASSERT_TRUE(EstimateUnloadedQ());
    EXPECT_NEAR(AnaBlock->CapQ, 500, 1e-9);
    EXPECT_NEAR(AnaBlock->IndQ, 30 * 0.5 * std::sqrt(4000.0), 1e-9);
    EXPECT_NEAR(AnaBlock->TLineQ, 70 * 0.5 * std::sqrt(4000.0), 1e-9);

    SpecBlock->DesignType = 7;
    TemBlock->medium = 0; // none of the four media: the line Q stays
    AnaBlock->TLineQ = 123;
    ASSERT_TRUE(EstimateUnloadedQ());
    EXPECT_EQ(AnaBlock->CapQ, 5000);
    EXPECT_EQ(AnaBlock->TLineQ, 123);
    TemBlock->medium = TemMedium::RoundRod;
    ASSERT_TRUE(EstimateUnloadedQ());
    EXPECT_NEAR(AnaBlock->TLineQ, 70 * 0.5 * std::sqrt(4000.0), 1e-9);
}

// An LC design without a package height (none drawn yet), or without a frequency,
// has nothing to estimate from: its Q's stay, rather than becoming 0 (a lossless or
// undefined analysis).
TEST_F(UnloadedQEstimateTest, ElementQsWithoutAHeightOrFrequencyStay)
{
    SpecBlock->DesignType = 12;
    AnaBlock->CapQ = 2500;
    AnaBlock->IndQ = 650;
    AnaBlock->TLineQ = 640;
    struct Case {
        double spacing, f0;
    };
    for (const Case c : {Case{0.0, 1.88e9}, Case{-0.25, 1.88e9}, Case{std::nan(""), 1.88e9}, Case{0.25, 0.0},
                         Case{0.25, -1e9}}) {
        TemBlock->groundPlaneSpacing = c.spacing;
        SpecBlock->CenterFrequency = c.f0;
        ASSERT_TRUE(EstimateUnloadedQ());
        EXPECT_EQ(AnaBlock->CapQ, 2500) << c.spacing << " " << c.f0;
        EXPECT_EQ(AnaBlock->IndQ, 650) << c.spacing << " " << c.f0;
        EXPECT_EQ(AnaBlock->TLineQ, 640) << c.spacing << " " << c.f0;
    }
}

// Window of K 20, 6 mm, a quarter wave: c / (4 sqrt(20) L) for L = 6 S and 0.75 S.
TEST_F(UnloadedQEstimateTest, FrequencyWindow)
{
    const FrequencyWindow w = CoaxFrequencyWindow();
    const double quarter = 299792458.0 / (4 * std::sqrt(20.0));
    EXPECT_NEAR(w.low, quarter / (6 * 6e-3), 1);
    EXPECT_NEAR(w.high, quarter / (0.75 * 6e-3), 1);
    EXPECT_NEAR(w.low / 1e9, 0.466, 5e-4);
    EXPECT_NEAR(w.high / 1e9, 3.724, 5e-4);
    EXPECT_EQ(CheckCoaxFrequencyLimits(), 0);
    SpecBlock->CenterFrequency = w.high; // an edge passes
    EXPECT_EQ(CheckCoaxFrequencyLimits(), 0);
    EXPECT_TRUE(ui.Messages().empty());
    SpecBlock->CenterFrequency = 4e9;
    EXPECT_EQ(CheckCoaxFrequencyLimits(), -1);
    EXPECT_EQ(ui.LastMessage(), "Freq. limits with this size and material are      0.466 GHz to      3.724 GHz");
    // Other types take a quarter wave whatever the electrical length.
    SpecBlock->DesignType = 16;
    SpecBlock->ResonatorLengthDeg = 30;
    EXPECT_NEAR(CoaxFrequencyWindow().high, w.high, 1e-6);
}

// The limits the message names are typed back: each shown value passes the check, and 1 %
// beyond it is refused, over every material, size and display unit (a limit rounded
// outward to the shown digits would be refused when typed).
TEST_F(UnloadedQEstimateTest, NamedFrequencyLimitsPassWhenTypedAndOnePercentBeyondIsRefused)
{
    struct Unit {
        const char* name;
        double factor;
    };
    int checked = 0;
    for (const Unit unit : {Unit{"Hz", 1.0}, Unit{"kHz", 1e3}, Unit{"MHz", 1e6}, Unit{"GHz", 1e9}}) {
        DimBlock->FrequencyFactor = unit.factor;
        std::snprintf(DimBlock->FrequencyUnit, sizeof DimBlock->FrequencyUnit, "%s", unit.name);
        for (const double er : {5.6, 9.93, 20.0, 38.0, 79.0, 92.0}) {
            for (const double mm : {1.5, 2.0, 3.0, 4.0, 5.0, 6.0, 8.0, 12.0, 18.0}) {
                SpecBlock->CeramicEr = er;
                SpecBlock->CeramicSizeMm = mm;
                SpecBlock->CenterFrequency = 1e12; // beyond every window: the message names both limits
                ui.ClearMessages();
                ASSERT_EQ(CheckCoaxFrequencyLimits(), -1);
                double low = 0.0, high = 0.0;
                char lowUnit[8] = {}, highUnit[8] = {};
                ASSERT_EQ(std::sscanf(ui.LastMessage().c_str(),
                                      "Freq. limits with this size and material are %lf %7s to %lf %7s", &low, lowUnit,
                                      &high, highUnit),
                          4)
                    << ui.LastMessage();
                SCOPED_TRACE(ui.LastMessage());
                for (const double typed : {low, high}) {
                    SpecBlock->CenterFrequency = typed * unit.factor;
                    EXPECT_EQ(CheckCoaxFrequencyLimits(), 0) << typed;
                }
                SpecBlock->CenterFrequency = low / 1.01 * unit.factor;
                EXPECT_EQ(CheckCoaxFrequencyLimits(), -1);
                SpecBlock->CenterFrequency = high * 1.01 * unit.factor;
                EXPECT_EQ(CheckCoaxFrequencyLimits(), -1);
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, 4 * 6 * 9);
    ui.ClearMessages();
}

// The textbook conductor Q of a shorted quarter-wave coaxial resonator (Pozar, Microwave
// Engineering, 4th ed., sec. 6.2, with the coaxial line's attenuation of sec. 2.7):
// Q = beta / (2 alpha), alpha = Rs (1/a + 1/b) / (2 eta ln(b/a)), lowered by the loss in
// the shorting wall, Rs I^2 ln(b/a) / (4 pi). Copper (5.8e7 S/m), the round conductor
// inscribed in the square of side S, the bore at the loss-optimal b/a = 3.59. The estimate
// (with its short-resonator derating standing for the wall) is compared over resonators
// the frequency window admits. It runs 9 to 13 % under bulk copper, as a plating of about
// 4e7 S/m would: the bound is 0.86 .. 0.93 of the copper figure.
TEST_F(UnloadedQEstimateTest, ConductorQAgainstTheTextbookCoaxialResonator)
{
    const double mu0 = 4e-7 * M_PI;
    const double sigma = 5.8e7;
    int compared = 0;
    for (double sizeMm : {2.0, 3.0, 6.0, 12.0}) {
        for (double f : {0.5e9, 1e9, 2e9, 4e9}) {
            for (double k : {9.93, 20.0, 38.0, 92.0}) {
                SpecBlock->CeramicSizeMm = sizeMm;
                SpecBlock->CenterFrequency = f;
                SpecBlock->CeramicEr = k;
                if (CheckCoaxFrequencyLimits() != 0)
                    continue;
                const double b = 0.5 * sizeMm * 1e-3;
                const double a = b / 3.59;
                const double omega = 2 * M_PI * f;
                const double rs = std::sqrt(omega * mu0 / (2 * sigma));
                const double wavelength = 299792458.0 / (f * std::sqrt(k));
                const double lineLoss = (1 / a + 1 / b) * wavelength / 8; // times Rs I^2 / (4 pi)
                const double shortLoss = std::log(b / a);
                const double lineQ = omega * mu0 * std::log(b / a) / (rs * (1 / a + 1 / b));
                const double textbook = lineQ * lineLoss / (lineLoss + shortLoss);
                SpecBlock->Qd = 0;
                ASSERT_TRUE(EstimateUnloadedQ());
                // With the material lossless the unloaded Q is the derated conductor Q.
                const double qd = SpecBlock->Qd;
                const double estimate = SpecBlock->UnloadedQ * (qd + SpecBlock->Qc) / qd;
                SCOPED_TRACE(::testing::Message() << sizeMm << " mm, " << f << " Hz, K " << k);
                EXPECT_GT(estimate, 0.86 * textbook);
                EXPECT_LT(estimate, 0.93 * textbook);
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 30);
    ui.ClearMessages();
}

} // namespace
} // namespace corvane
