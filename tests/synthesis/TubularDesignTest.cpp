// Tubular filters: the slug, gap and coil formulas against closed forms, the element
// design that equalises the resonator capacitors, the dimension solver, and the
// tubular dimensions dialog.

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "prototype/ProtoChoice.h"
#include "design/Netlist.h"
#include "design/TemBlock.h"
#include "synthesis/TubularDesign.h"
#include "resonators/forms/TubeDimensionsDialog.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/SweptBand.h"

namespace corvane {
namespace {

using testing::Bytes;
using testing::DesignStateTest;
using testing::MeasureBand;

class TubularTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::SetDisplayUnits({"MHz", "Ohm", "pF", "nH", "in"});
        SPECDAT& s = *SpecBlock;
        CopyText(s.Title, "Coaxial Tubular BandPass ");
        s.DesignType = 18;
        s.FilterClass = 'B';
        s.FirstElement = 'S';
        s.Order = 3;
        s.CenterFrequency = 1000e6;
        s.Bandwidth = 50e6;
        s.BandwidthLevelDb = 0.1;
        s.RippleDb = 0.1;
        s.TerminationRatio = 1.0;
        s.SystemImpedance = 50.0;
        s.InternalImpedance = 5.0;
        s.TransferType = TransferChebyshev;
        s.RealisationLetter = 'I';
        s.TubularDim[TubeDim::InnerDiameter] = 1.0;
        s.TubularDim[TubeDim::SlugDiameter] = 0.8;
        s.TubularDim[TubeDim::SlugLength] = 0.3;
        s.TubularDim[TubeDim::SleeveEr] = 2.1;
        s.TubularDim[TubeDim::FormDiameter] = 0.25;
        s.TubularDim[TubeDim::GaugeOrRod] = 24;
        s.TubularDim[TubeDim::EndForm] = 0.6;
        s.TubularDim[TubeDim::CentreForm] = 0.6;
        testing::SetTwoPort(*CircuitBlock);
        testing::SetLosslessElements();
    }
};

constexpr double Epsilon0 = 8.8541878128e-12; // F/m
constexpr double MetresPerInch = 0.0254;

TEST_F(TubularTest, SlugAndGapFollowTheCoaxialAndParallelPlateClosedForms)
{
    struct Geometry {
        double id, sd, er;
    };
    for (const Geometry& g : {Geometry{1.0, 0.8, 2.1}, Geometry{1.0, 0.5, 1.0}, Geometry{2.0, 0.3, 3.5}}) {
        SCOPED_TRACE(g.sd);
        // Coaxial line: Z0 = 59.96 / sqrt(er) ln(D/d); the 138 log10 form rounds the
        // constant to 0.05 %.
        EXPECT_NEAR(CoaxImpedance(g.id, g.sd, g.er) / (59.96 / std::sqrt(g.er) * std::log(g.id / g.sd)), 1.0, 1e-3);
        // A slug of length l holds 2 pi e0 er l / ln(D/d) besides its two end fringes;
        // 0.613333 pF per inch per log10 rounds 2 pi e0 / ln 10 to 0.1 %.
        const double length = 0.3;
        const double coax = 2.0 * M_PI * Epsilon0 * g.er * length * MetresPerInch / std::log(g.id / g.sd);
        const double slug = SlugCapacitance(g.id, g.sd, length, g.er) - 2.0 * SlugFringeCapacitance(g.id, g.sd);
        EXPECT_NEAR(slug / coax, 1.0, 1e-3);
    }
    // Two slug faces 0.02 in apart in a 1 in tube, slugs 0.8 in, sleeve 2.1, by hand:
    // parallel plates er e0 pi r^2 / g = 2.1 x 0.224896 pF/in x pi 0.16 / 0.02 = 11.870 pF;
    // the end fringe at x = 0.2 is 0.0562 - 0.01356 + 0.0575 = 0.10014 pF, of which the
    // gap leaves 1 - exp(-0.08) = 0.076884, i.e. 0.0076993 pF; half the difference is
    // the coupling capacitor, 5.9310 pF. The program's e0 of 0.2246 pF/in is 0.13 % low.
    EXPECT_NEAR(GapCapacitance(1.0, 0.8, 0.02, 2.1) / 5.9310e-12, 1.0, 2e-3);
}

TEST_F(TubularTest, CoilCurveInterpolatesInTheLogarithmOfTheLengthRatio)
{
    struct Fit {
        double at, a, b, c;
    };
    const Fit fits[] = {
        {0.1, -0.436454946754064, 2.96875, 1.002517423300453},  {0.4, -0.9195366967088068, 3.30625, 0.9992899159666382},
        {1.0, -0.9470787381431598, 2.71875, 1.007479742301246}, {3.0, -0.9973799595881236, 2.28125, 1.011113243634371},
        {8.0, -1.005960603519071, 2.09375, 1.00626672653575},   {40.0, -0.9152973185723243, 1.80625, 1.012867545288767},
    };
    const double x = 0.45;
    const auto fit = [x](const Fit& f) { return f.a * std::pow(x, f.b) + f.c; };
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_NEAR(TubeCurveInterpolate(x, fits[k].at), fit(fits[k]), 1e-12) << fits[k].at;
    }
    for (size_t k = 0; k + 1 < 6; ++k) {
        // Halfway in ln y lies halfway between the two fits.
        const double mid = std::sqrt(fits[k].at * fits[k + 1].at);
        EXPECT_NEAR(TubeCurveInterpolate(x, mid), (fit(fits[k]) + fit(fits[k + 1])) / 2.0, 1e-12) << mid;
    }
}

TEST_F(TubularTest, RodImpedancesPerInductor)
{
    SpecBlock->DesignType = 21;
    SpecBlock->Order = 5;
    SpecBlock->FirstElement = 'P';
    SpecBlock->SteppedLineValues[3] = -7.0;
    SetResonatorImpedances(); // coils, count 2.5: values 1 and 2
    EXPECT_EQ(SpecBlock->SteppedLineValues[0], 2.5);
    EXPECT_EQ(SpecBlock->SteppedLineValues[1], 1000.0);
    EXPECT_EQ(SpecBlock->SteppedLineValues[2], 1000.0);
    EXPECT_EQ(SpecBlock->SteppedLineValues[3], -7.0);

    SpecBlock->FirstElement = 'S';
    SpecBlock->RealisationLetter = 'R';
    SpecBlock->HiZ = 70.0;
    SetResonatorImpedances(); // rods of one impedance, count 3.5
    EXPECT_EQ(SpecBlock->SteppedLineValues[3], 70.0);

    // Stagger: every rod offered at a tenth of the slug diameter, then turned into
    // the air-line impedance of the diameter typed.
    SpecBlock->HiZ = 0.0;
    ui.OnDialog("ProtoInput", [](QDialog& d) {
        EXPECT_EQ(SpecBlock->TransferType, -1);
        EXPECT_NEAR(SpecBlock->SteppedLineValues[1], 0.08, 1e-12);
        d.findChild<QPlainTextEdit*>("Memo1")->setPlainText("Dia[1]= 0.1\nDia[2]= 0.2\nDia[3]= 0.08\n");
        d.findChild<QPushButton*>("Calc")->click();
        return IdOk;
    });
    SetResonatorImpedances();
    EXPECT_EQ(SpecBlock->TransferType, TransferChebyshev);
    EXPECT_NEAR(SpecBlock->SteppedLineValues[1], 138.0, 1e-9);
    EXPECT_NEAR(SpecBlock->SteppedLineValues[2], 138.0 * std::log10(5.0), 1e-9);
}

// Coil-wound coaxial tubular band-pass at 200 MHz, 5 %: short slugs (a few degrees).
void ShortSlugCoilDesign()
{
    SPECDAT& s = *SpecBlock;
    s.CenterFrequency = 200e6;
    s.Bandwidth = 10e6;
    s.TubularDim[TubeDim::SlugLength] = 0.1;
    s.TubularDim[TubeDim::SlugDiameter] = 0.9;
    s.TubularDim[TubeDim::EndForm] = 1.0;
    s.TubularDim[TubeDim::CentreForm] = 1.0;
    s.LoZ = CoaxImpedance(1.0, 0.9, 2.1);
}

TEST_F(TubularTest, CoaxialElementsHaveEqualSlugCapacitors)
{
    ShortSlugCoilDesign();
    ASSERT_EQ(MakeLowpassPrototype(), 0);
    SetResonatorImpedances();
    ASSERT_EQ(DesignTubularElements(0), 0) << ui.LastMessage();
    const CIRCUIT& c = *CircuitBlock;
    const int n = c.BranchCount;
    EXPECT_EQ(n, 4 * 3 - 1);
    EXPECT_LT(std::fabs(c.Branch[3].Value1 - c.Branch[n - 2].Value1) / c.Branch[3].Value1, 1e-6);
    // Every inner resonator capacitor is one slug's capacitance.
    const double slug = SlugCapacitance(1.0, 0.9, 0.1, 2.1);
    for (int k = 3; k <= n - 2; ++k) {
        if (c.Branch[k].Kind == BranchKind::C && c.Branch[k].Series == 0) {
            EXPECT_NEAR(c.Branch[k].Value1 / slug, 1.0, 1e-4) << k;
        }
    }
    EXPECT_EQ(SpecBlock->FirstElement, 'T');
    EXPECT_LT(SpecBlock->InternalImpedance, SpecBlock->SystemImpedance);
}

TEST_F(TubularTest, ElementDesignRefusals)
{
    struct Row {
        const char* what;
        double internal;
        double slugDiameter;
        const char* message;
    };
    const Row rows[] = {
        {"internal impedance at the system impedance", 50.0, 0.8, "Internal Impedance Must Less than 50 ohms!"},
        {"slug as wide as the tube", 5.0, 1.0, SlugGeometryMessage},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ui.ClearMessages();
        SpecBlock->InternalImpedance = row.internal;
        SpecBlock->TubularDim[TubeDim::SlugDiameter] = row.slugDiameter;
        ASSERT_EQ(MakeLowpassPrototype(), 0);
        TemBlock->spacingsApplied = 1;
        const auto circuit = Bytes(*CircuitBlock);
        EXPECT_EQ(DesignTubularElements(0), 1);
        EXPECT_EQ(ui.LastMessage(), row.message);
        EXPECT_EQ(TemBlock->spacingsApplied, 0);
        if (row.internal == 50.0) {
            EXPECT_EQ(Bytes(*CircuitBlock), circuit);
        }
    }
}

// Designs whose equalising met a Norton ratio within rounding of 1, or a resonator
// capacitor the end matches left negative (no Norton section can equalise it: both its
// neighbouring ratios are negative). Each builds saying nothing, or is refused once at
// the bandwidth naming the widest band that builds: typed back it builds, 1 % wider is
// refused naming the same band. On the base the first three built after "Norton needs a
// ratio above 0 and other than 1!" and "Nothing to Combine with", the last two spun
// 250 passes of those before "Values Will not Converge".
TEST_F(TubularTest, EqualisingOffersNoNortonItCannotTakeAndNamesTheBand)
{
    struct Row {
        int order;
        double ratio;
        double bandwidthMHz;
        double ripple;
        double slugDiameter;
    };
    const Row rows[] = {{2, 1.0, 0.6016, 1.0, 0.9},
                        {2, 1.0, 19.2512, 0.1, 0.99},
                        {2, 1.0, 308.019, 0.01, 0.9},
                        {3, 0.5, 38.5024, 0.01, 0.99},
                        {3, 10.0, 154.01, 0.1, 0.9}};
    static const std::regex named(R"(Bandwidth \(MHz\) must be at most ([0-9.]+))");
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "N " << row.order << ", ratio " << row.ratio << ", BW "
                                          << row.bandwidthMHz << ", slug " << row.slugDiameter);
        struct Outcome {
            int refusal = 0;
            std::vector<std::string> messages;
        };
        const auto design = [this, &row](double bandwidthMHz) {
            SPECDAT& s = *SpecBlock;
            s.Order = row.order;
            s.CenterFrequency = 1880e6;
            s.Bandwidth = bandwidthMHz * 1e6;
            s.BandwidthLevelDb = 3.0;
            s.RippleDb = row.ripple;
            s.TerminationRatio = row.ratio;
            s.InternalImpedance = 5.0;
            s.TubularDim[TubeDim::SlugDiameter] = row.slugDiameter;
            s.TubularDim[TubeDim::SlugLength] = 0.1;
            s.LoZ = CoaxImpedance(1.0, row.slugDiameter, 2.1);
            ui.ClearMessages();
            Outcome out;
            EXPECT_EQ(MakeLowpassPrototype(), 0);
            SetResonatorImpedances();
            out.refusal = DesignTubularElements(3);
            for (const auto& m : ui.Messages())
                out.messages.push_back(m.text);
            return out;
        };
        const Outcome typed = design(row.bandwidthMHz);
        for (const std::string& m : typed.messages) {
            EXPECT_EQ(m.find("Norton"), std::string::npos) << m;
            EXPECT_EQ(m.find("Nothing to Combine"), std::string::npos) << m;
        }
        if (typed.refusal == 0) {
            EXPECT_TRUE(typed.messages.empty()) << typed.messages.front();
            continue;
        }
        ASSERT_EQ(typed.messages.size(), 1u) << typed.messages.back();
        std::smatch m;
        ASSERT_TRUE(std::regex_search(typed.messages.back(), m, named)) << typed.messages.back();
        EXPECT_EQ(typed.refusal, RefusedAtBandwidth);
        const double limit = std::stod(m[1]);
        EXPECT_LT(limit, row.bandwidthMHz);
        const Outcome back = design(limit);
        EXPECT_EQ(back.refusal, 0) << limit << ": " << (back.messages.empty() ? "" : back.messages.back());
        const Outcome past = design(limit * 1.01);
        EXPECT_EQ(past.refusal, RefusedAtBandwidth) << limit * 1.01;
        ASSERT_FALSE(past.messages.empty());
        EXPECT_EQ(past.messages.back(), typed.messages.back());
    }
}

TEST_F(TubularTest, ForceDialogClosedWithoutCalcForcesNothing)
{
    // A stale capacitance in record 0 must not be taken for a forced value.
    SpecBlock->DesignType = 17;
    ASSERT_EQ(MakeLowpassPrototype(), 0);
    ui.OnDialog("ForceVal", [](QDialog&) {
        CircuitBlock->Branch[0].Kind = BranchKind::C;
        CircuitBlock->Branch[0].Value1 = 3.0;
        return IdCancel;
    });
    EXPECT_EQ(DesignTubularElements(0), 0);
    EXPECT_EQ(SpecBlock->InternalImpedance, 5.0); // no impedance passes
    const auto band = MeasureBand(900e6, 1100e6, 4001, 0.1 * 1.0001);
    EXPECT_NEAR(band.lowerEdge, 975e6, 0.01 * 50e6);
    EXPECT_NEAR(band.upperEdge, 1025e6, 0.01 * 50e6);
}

TEST_F(TubularTest, TooManyBranchesForTheDimensionSlots)
{
    // Order 9 gives 35 branches: more than the 30 dimension slots.
    ShortSlugCoilDesign();
    SpecBlock->Order = 9;
    ASSERT_EQ(MakeLowpassPrototype(), 0);
    EXPECT_EQ(SolveTubeDimensions(0), 1);
    EXPECT_EQ(ui.LastMessage(), TooManyTubularBranchesMessage);
    EXPECT_EQ(TemBlock->width[1], 0.0);
}

TEST_F(TubularTest, RodsThatCannotGiveTheReactanceAreRefusedWithoutNaN)
{
    // 200 MHz inductors need more reactance than a 150 ohm rod line can give.
    ShortSlugCoilDesign();
    SpecBlock->RealisationLetter = 'R';
    SpecBlock->HiZ = 150.0;
    ASSERT_EQ(MakeLowpassPrototype(), 0);
    EXPECT_EQ(SolveTubeDimensions(0), 1);
    EXPECT_EQ(ui.LastMessage(), OutOfRangeMessage);
    const CIRCUIT& c = *CircuitBlock;
    for (int k = 1; k <= c.BranchCount; ++k) {
        for (double v : {c.Branch[k].Value1, c.Branch[k].Value2, TemBlock->gap[k], TemBlock->width[k]}) {
            EXPECT_TRUE(std::isfinite(v)) << k;
        }
    }
}

// ------------------------------------------------------------ dialog

QLineEdit* Edit(QDialog& d, const char* name) { return d.findChild<QLineEdit*>(name); }
std::string Shown(QDialog& d, const char* name) { return Edit(d, name)->text().toStdString(); }

TEST_F(TubularTest, OpeningProposesTheFrameOnlyWhenNoneIsSaved)
{
    SPECDAT& s = *SpecBlock;
    s.TubularDim[TubeDim::InnerDiameter] = 0.0;
    s.TubularDim[TubeDim::SlugDiameter] = 0.0;
    s.TubularDim[TubeDim::SlugLength] = 0.0;
    s.CenterFrequency = 1e9;
    {
        TTubeDimens d;
        EXPECT_EQ(d.objectName().toStdString(), "TubeDimens");
        // A quarter wavelength in the sleeve dielectric: c / (4 f sqrt(er)) in inches.
        const double lambda = 299792458.0 / (1e9 * std::sqrt(2.1)) / MetresPerInch;
        EXPECT_NEAR(s.TubularDim[TubeDim::InnerDiameter], lambda / 4.0, 2e-3 * lambda);
        EXPECT_DOUBLE_EQ(s.TubularDim[TubeDim::SlugDiameter], 0.99 * s.TubularDim[TubeDim::InnerDiameter]);
        EXPECT_NEAR(s.TubularDim[TubeDim::SlugLength], 0.005 * lambda, 1e-5 * lambda);
        EXPECT_DOUBLE_EQ(s.InternalImpedance, 5.0);
        EXPECT_NEAR(s.LoZ, CoaxImpedance(1.0, 0.99, 2.1), 1e-9);
    }
    // A saved frame stays.
    s.TubularDim[TubeDim::InnerDiameter] = 1.5;
    s.TubularDim[TubeDim::SlugDiameter] = 1.2;
    s.TubularDim[TubeDim::SlugLength] = 0.25;
    TTubeDimens d;
    EXPECT_EQ(s.TubularDim[TubeDim::InnerDiameter], 1.5);
    EXPECT_EQ(Shown(d, "SDT"), " 1.200");
    EXPECT_EQ(Shown(d, "SLT"), " 0.250");
    EXPECT_EQ(d.findChild<QLabel*>("Dimen")->text().toStdString(), "Dimensions are expressed in MHz's and in's");
}

TEST_F(TubularTest, OutOfRangeCoilValuesBecomeTheirDefaults)
{
    struct Row {
        double gauge;
        double shown;
    };
    for (const Row& row : {Row{0.9, 0.9}, Row{75.0, 75.0}, Row{0.89, 32.0}, Row{75.1, 32.0}}) {
        SCOPED_TRACE(row.gauge);
        SpecBlock->TubularDim[TubeDim::GaugeOrRod] = row.gauge;
        TTubeDimens d;
        EXPECT_EQ(SpecBlock->TubularDim[TubeDim::GaugeOrRod], row.shown);
    }
    // Rod mode and back: the coil controls come back with their defaults.
    SpecBlock->TubularDim[TubeDim::FormDiameter] = 0.25;
    TTubeDimens d;
    d.findChild<QComboBox*>("RL")->setCurrentIndex(1);
    EXPECT_FALSE(Edit(d, "CFT")->isEnabled());
    EXPECT_EQ(Shown(d, "AWGT"), "0.0");
    EXPECT_EQ(SpecBlock->RealisationLetter, 'R');
    d.findChild<QComboBox*>("RL")->setCurrentIndex(0);
    EXPECT_TRUE(Edit(d, "CFT")->isEnabled());
    EXPECT_EQ(SpecBlock->RealisationLetter, 'I');
    EXPECT_EQ(SpecBlock->TubularDim[TubeDim::GaugeOrRod], 32.0);
    EXPECT_NEAR(SpecBlock->TubularDim[TubeDim::CentreForm], 4.0 * 0.3, 1e-12);
    EXPECT_NEAR(SpecBlock->TubularDim[TubeDim::FormDiameter], 0.8 / 3.0, 1e-12);
}

TEST_F(TubularTest, CoaxialLowpassHasNoSlugLength)
{
    SpecBlock->DesignType = 21;
    TTubeDimens d;
    EXPECT_EQ(Shown(d, "SLT"), "N/A");
    EXPECT_EQ(SpecBlock->TubularDim[TubeDim::SlugLength], 0.0);
}

} // namespace
} // namespace corvane
