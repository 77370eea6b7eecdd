// The puck designer's Calc over the fields it reads: hole, puck and cavity from small to
// the fields' limits, heights, permittivities, both families, round and square cavities
// and the parallel plates. Every Calc ends in a few seconds with either a resonance that
// the design keeps (its frequency, between plates, against the exact TE01 root of the
// separable dielectric rod) or a message and no result.

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>

#include "design/TextFormat.h"
#include "resonators/forms/PuckResonatorDialog.h"
#include "support/DesignState.h"
#include "support/PressTime.h"
#include "support/SeededDraw.h"

namespace corvane::testing {
namespace {

constexpr double C = 299.792458; // mm GHz

// TE01 between plates L apart (kz = pi/L) in a rod of radius a and er inside a wall at
// r3, for k0 < kz: E_phi is J1(kr) inside and the K1/I1 pair that vanishes at r3 outside;
// H_z, (1/r) d(r E_phi)/dr, is k J0(kr) inside. E_phi and H_z continuous at a:
// J1 H_z,out - k J0 E_out = 0. The standard functions of the library, not the solver's.
double CourtneyTe01Mismatch(double fGHz, double a, double lengthMm, double er, double r3)
{
    const double k0 = 2.0 * std::numbers::pi * fGHz / C, kz = std::numbers::pi / lengthMm;
    const double k = std::sqrt(er * k0 * k0 - kz * kz), g = std::sqrt(kz * kz - k0 * k0);
    const double i1 = std::cyl_bessel_i(1.0, g * r3), k1 = std::cyl_bessel_k(1.0, g * r3);
    const double e = std::cyl_bessel_k(1.0, g * a) * i1 - std::cyl_bessel_i(1.0, g * a) * k1;
    const double hz = -g * (std::cyl_bessel_k(0.0, g * a) * i1 + std::cyl_bessel_i(0.0, g * a) * k1);
    return std::cyl_bessel_j(1.0, k * a) * hz - k * std::cyl_bessel_j(0.0, k * a) * e;
}

// The lowest root with k0 between kz/sqrt(er) and kz, by a fine scan and bisection; 0
// when there is none.
double CourtneyTe01GHz(double diaMm, double lengthMm, double er)
{
    const double a = 0.5 * diaMm, r3 = 2.5 * diaMm;  // the solver's plates end at five radii
    const double top = C / (2.0 * lengthMm);  // k0 = kz
    const double bottom = top / std::sqrt(er);
    constexpr int Steps = 4000;
    double fa = bottom + (top - bottom) * 1e-9;
    double ra = CourtneyTe01Mismatch(fa, a, lengthMm, er, r3);
    for (int i = 1; i <= Steps; ++i) {
        const double fb = bottom + (top - bottom) * i / (Steps + 1.0);
        const double rb = CourtneyTe01Mismatch(fb, a, lengthMm, er, r3);
        if ((ra < 0) != (rb < 0)) {
            double lo = fa, hi = fb, rlo = ra;
            for (int k = 0; k < 100; ++k) {
                const double mid = 0.5 * (lo + hi), rm = CourtneyTe01Mismatch(mid, a, lengthMm, er, r3);
                if ((rm < 0) == (rlo < 0)) {
                    lo = mid;
                    rlo = rm;
                } else hi = mid;
            }
            return 0.5 * (lo + hi);
        }
        fa = fb;
        ra = rb;
    }
    return 0.0;
}

class PuckCalcSampleTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        SetStandardPuckCavity();
        SpecBlock->DesignType = 9;
    }
    static void Type(QDialog& d, const char* name, const std::string& text)
    {
        d.findChild<QLineEdit*>(name)->setText(QString::fromStdString(text));
    }
    static QString Label(QDialog& d, const char* name) { return d.findChild<QLabel*>(name)->text(); }
    static void Click(QDialog& d, const char* name) { d.findChild<QAbstractButton*>(name)->click(); }
};

// On main the hole wider than the puck was taken and the Calc ran for minutes.
TEST_F(PuckCalcSampleTest, HoleNotSmallerThanThePuckIsRefusedAtItsField)
{
    DimBlock->LengthFactor = 1000;
    CopyText(DimBlock->LengthUnit, "mil");
    for (const char* hole : {"1442", "1398"}) {
        TPuck dialog;
        Type(dialog, "PuckDia", "1398");
        Type(dialog, "PuckID", hole);
        const auto before = Bytes(*SpecBlock);
        ui.ClearMessages();
        Click(dialog, "Calc");
        ASSERT_EQ(ui.Messages().size(), 1u) << hole;
        EXPECT_EQ(ui.LastMessage(), "Puck Inner Diameter must be below the Puck Diameter (1398 mil)");
        EXPECT_TRUE(Bytes(*SpecBlock) == before);
        EXPECT_EQ(Label(dialog, "DomMode"), "Dom. Mode= ????");
        EXPECT_FALSE(dialog.DesignStored());
    }
}

TEST_F(PuckCalcSampleTest, PuckNotNarrowerThanItsCavityIsRefused)
{
    TPuck dialog;
    Type(dialog, "PuckDia", "25");
    Click(dialog, "Calc");
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.LastMessage(), "Cavity Diameter must be above the Puck Diameter (25 mm)");
    EXPECT_FALSE(dialog.DesignStored());
}

// A cavity height below the puck and its floor gap names its limit in fixed notation
// (it read "(1.0005e+06 mil)").
TEST_F(PuckCalcSampleTest, CavityHeightLimitIsWrittenInFixedNotation)
{
    DimBlock->LengthFactor = 1000;
    CopyText(DimBlock->LengthUnit, "mil");
    TPuck dialog;
    Type(dialog, "PuckHt", "1000000");
    Type(dialog, "PuckFlr", "500");
    Type(dialog, "CavHt", "15");
    Click(dialog, "Calc");
    EXPECT_EQ(ui.LastMessage(), "Cavity Height must be at least Puck Height + Puck To Floor (1000500 mil)");
}

// A Calc that ends in "Error In Transendental Iteration!" after one that found a mode:
// nothing is left shown as found, and closing keeps the filter without asking.
TEST_F(PuckCalcSampleTest, FailedCalcLeavesNothingToKeep)
{
    bool kept = true;
    ui.OnDialog("Puck", [&](QDialog& d) {
        auto& dialog = static_cast<TPuck&>(d);
        Click(dialog, "Calc");
        EXPECT_TRUE(dialog.DesignStored());
        Type(dialog, "MMat", "80");  // a mount far denser than the puck: no TM axial root
        dialog.findChild<QComboBox*>("DK")->setCurrentIndex(0);
        Click(dialog, "Mode1");
        ui.ClearMessages();
        Click(dialog, "Calc");
        EXPECT_EQ(ui.LastMessage(), "Error In Transendental Iteration!");
        EXPECT_EQ(Label(dialog, "DomMode"), "Dom. Mode= Error");
        EXPECT_EQ(Label(dialog, "ApproxQ"), "Approx. Q = ****");
        EXPECT_FALSE(dialog.DesignStored());
        return IdCancel;
    });
    const auto before = Bytes(*SpecBlock);
    kept = RunPuckDesigner(nullptr);
    EXPECT_FALSE(kept);
    EXPECT_TRUE(ui.ScriptUsedUp());  // no question was put
    EXPECT_TRUE(Bytes(*SpecBlock) == before);
}

// Per draw: ends within a press's time, and either keeps a checked resonance or says why not.
TEST_F(PuckCalcSampleTest, EveryCalcEndsSoonWithACheckedResultOrAMessage)
{
    SeededDraw draw(16782);
    int results = 0, refusals = 0, checked = 0;
    constexpr int Draws = 24;
    for (int i = 0; i < Draws; ++i) {
        SetStandardPuckCavity();
        const bool courtney = draw.Chance(0.3);
        const bool tm = draw.Chance(0.3);
        const bool square = draw.Chance(0.3);
        // Sizes in mm from a millimetre to the field's limit (10,000 inch) now and then.
        const double puck = draw.Chance(0.1) ? 254000.0 : draw.LogUniform(1.0, 200.0);
        const double height = draw.Chance(0.1) ? 254000.0 : puck * draw.LogUniform(0.1, 3.0);
        const double hole = draw.Chance(0.3) ? puck * draw.Uniform(0.0, 1.2) : 0.0;
        const double cavity = draw.Chance(0.1) ? 254000.0 : puck * draw.LogUniform(0.8, 20.0);
        const double floor = draw.Chance(0.1) ? 0.0 : height * draw.LogUniform(0.05, 3.0);
        const double top = height * draw.LogUniform(0.05, 3.0);
        const char* const ers[] = {"1", "9.93", "20", "38", "92", "2.5"};
        const std::string er = ers[draw.Whole(0, 5)];
        const std::string modes = std::to_string(draw.Whole(1, 16));
        const std::string trace = FormatText("draw %d: %s %s %s puck %.4g x %.4g hole %.4g cavity %.4g floor %.4g "
                                             "top %.4g er %s modes %s",
                                             i, courtney ? "plates" : "cavity", tm ? "TM" : "TE",
                                             square ? "square" : "round", puck, height, hole, cavity, floor, top,
                                             er.c_str(), modes.c_str());
        SCOPED_TRACE(trace);
        TPuck dialog;
        Click(dialog, courtney ? "Type0" : "Type1");
        Click(dialog, tm ? "Mode1" : "Mode0");
        Click(dialog, square ? "Shape1" : "Shape0");
        Type(dialog, "PuckDia", SignificantText(puck, 6));
        Type(dialog, "PuckHt", SignificantText(height, 6));
        Type(dialog, "PuckID", SignificantText(hole, 6));
        Type(dialog, "CavDia", SignificantText(cavity, 6));
        Type(dialog, "PuckFlr", SignificantText(floor, 6));
        Type(dialog, "PuckTP", SignificantText(top, 6));
        Type(dialog, "CavHt", SignificantText(floor + height + top, 6));
        Type(dialog, "NumModes", modes);
        dialog.findChild<QComboBox*>("DK")->setEditText(QString::fromStdString(er));
        ui.ClearMessages();
        ui.TypeNext("1000");  // the material Q of a dielectric the table lacks, when asked
        const SPECDAT before = *SpecBlock;
        const double seconds = PressProcessorSeconds([&dialog] { Click(dialog, "Calc"); });
        EXPECT_LT(seconds, PressBoundSeconds);
        const QString freq = dialog.findChild<QLineEdit*>("Freq")->text();
        for (const QString& text : {freq, Label(dialog, "DomMode"), Label(dialog, "ApproxQ"), Label(dialog, "Residue")})
            EXPECT_FALSE(text.toLower().contains("nan") || text.toLower().contains("inf")) << text.toStdString();
        LogDesign(trace, dialog.DesignStored()
                             ? FormatText("%.7g GHz %s %.1f s", SpecBlock->CenterFrequency * 1e-9,
                                          Label(dialog, "DomMode").toStdString().c_str(), seconds)
                                   .c_str()
                             : FormatText("refused: %s %.1f s", ui.LastMessage().c_str(), seconds).c_str());
        if (!dialog.DesignStored()) {
            EXPECT_GE(ui.Messages().size(), 1u);
            EXPECT_TRUE(Bytes(*SpecBlock) == Bytes(before));
            EXPECT_TRUE(Label(dialog, "DomMode") == "Dom. Mode= Error" || Label(dialog, "DomMode") == "Dom. Mode= ????");
            ++refusals;
            continue;
        }
        ++results;
        const double f = SpecBlock->CenterFrequency * 1e-9;
        EXPECT_TRUE(std::isfinite(f) && f > 0.0);
        EXPECT_TRUE(std::isfinite(SpecBlock->UnloadedQ) && SpecBlock->UnloadedQ > 0.0);
        EXPECT_TRUE(Label(dialog, "DomMode").startsWith("Dom. Mode=T"));
        const double erValue = std::stod(er);
        if (courtney && !tm && hole == 0.0 && erValue > 1.0) {
            const double exact = CourtneyTe01GHz(puck, height, erValue);
            if (exact > 0.0) {
                EXPECT_NEAR(f, exact, 2e-5 * exact);
                ++checked;
            }
        }
    }
    EXPECT_EQ(results + refusals, Draws);
    EXPECT_GT(results, Draws / 3);
    EXPECT_GT(checked, 0);
}

} // namespace
} // namespace corvane::testing
