// Equaliser circuit builder: branch kinds and element values against the section
// formulas worked out here, and the built circuit swept through the network solver
// against the designer's own response (delay by a central difference of the solver's
// S21 phase, level by 20 log10 |S21|); finally a filter equalised through the
// designer window, joined and swept again.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <complex>
#include <gtest/gtest.h>

#include "design/TextFormat.h"
#include "prototype/Equaliser.h"
#include "approximation/forms/EqualiserDialog.h"
#include "circuit/Solver.h"
#include "circuit/Sweep.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "synthesis/EqualiserCircuit.h"

namespace corvane {
namespace {

using C = std::complex<double>;
constexpr double Pi = 3.141592654;
constexpr double TwoPi = 6.283185308;
constexpr double Z0 = 50.0;

class EqualiserCircuitTest : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::SetDisplayUnits({"MHz", "Ohm", "nSec"});
        // Lossless limit of the element models.
        AnaBlock->CapQ = AnaBlock->IndQ = AnaBlock->TLineQ = 1e12;
    }

    static EqualiserDesign Flat(int32_t type, double start, double stop, int n)
    {
        EqualiserDesign d;
        d.DesignType = type;
        d.SystemImpedance = Z0;
        d.BandStart = start;
        d.BandStop = stop;
        d.DataCount = n;
        for (int i = 1; i <= n; ++i) d.DataFreq[i] = start + (stop - start) * (i - 1) / (n - 1);
        return d;
    }

    static void AddDelaySection(EqualiserDesign& d, double f0, double tau, int order)
    {
        const int k = d.SectionCount == 1 && d.SectionFreq[1] == 0.0 ? 1 : d.SectionCount + 1;
        d.SectionCount = k;
        d.SectionFreq[k] = f0;
        d.SectionValue[k] = tau;
        d.SectionKind[k] = order;
    }

    static C S21(double f)
    {
        EXPECT_EQ(AnalyzeAtFrequency(NetworkResults, f, CircuitBlock->Termination[2], CircuitBlock->Termination[1]), 0);
        return NetworkResults[0].M21;
    }

    // -d(phase)/d(omega) of the solver's S21; the central difference over 2e-6 f is
    // exact to about 1e-9 relative for these smooth phases.
    static double SolverDelay(double f)
    {
        const double df = 1e-6 * f;
        return -std::arg(S21(f + df) / S21(f - df)) / (TwoPi * 2.0 * df);
    }
};

TEST_F(EqualiserCircuitTest, SectionsBecomeBranchesOfTheirKind)
{
    const double f0 = 100e6, w0 = TwoPi * f0;
    EqualiserDesign d = Flat(DelayEqualizerType, 50e6, 150e6, 11);
    AddDelaySection(d, f0, 2.0 * 1.2 / (Pi * f0), 2);
    AddDelaySection(d, f0, 2.0 * 0.8 / (Pi * f0), 2);
    const double tau1 = 0.5 / w0;
    AddDelaySection(d, f0, tau1, 1);
    CIRCUIT& target = *CircuitBlock;
    ASSERT_EQ(BuildCircuit(d, target, 123e6, 456e6), 0);
    EXPECT_EQ(target.Form, CircuitForm::TwoPort);
    EXPECT_EQ(target.BranchCount, 3);
    EXPECT_EQ(target.RefFrequency, 123e6);
    EXPECT_EQ(target.Termination[1], C(Z0));
    EXPECT_EQ(target.Termination[2], C(Z0));
    EXPECT_EQ(target.Branch[1].Kind, BranchKind::AllPass2Hi);
    EXPECT_EQ(target.Branch[2].Kind, BranchKind::AllPass2Lo);
    EXPECT_EQ(target.Branch[3].Kind, BranchKind::AllPass1);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(target.Branch[k].Series, 1);
        EXPECT_EQ(target.Branch[k].RefFrequency, 456e6);
    }
    // First order: a is the pole of (p - a)/(p + a) with delay tau1 at w0.
    const double a = 1.0 / tau1 + std::sqrt(1.0 / (tau1 * tau1) - w0 * w0);
    EXPECT_NEAR(target.Branch[3].Value1 * target.Branch[3].Value2, 4.0 / (a * a), 1e-12 * 4.0 / (a * a));
    // High-Q form: the capacitors stand as Cb : Cd = (Q^2 - 1) : 2.
    const double q = 1.2;
    EXPECT_NEAR(target.Branch[1].Value1 / target.Branch[1].Value3, (q * q - 1.0) / 2.0, 1e-12);
}

TEST_F(EqualiserCircuitTest, ConstantResistanceSectionHasDualArms)
{
    EqualiserDesign d = Flat(AmplitudeEqualizerType, 50e6, 150e6, 11);
    d.SectionFreq[1] = 120e6;
    d.SectionValue[1] = 2.5;
    d.SectionBandwidth[1] = 15e6;
    d.SectionKind[1] = EqAmpKind::Constant;
    ASSERT_EQ(BuildCircuit(d, *CircuitBlock, 0.0, 0.0), 0);
    const BranchRecord& b = CircuitBlock->Branch[1];
    EXPECT_EQ(b.Kind, BranchKind::AmpCombo);
    EXPECT_NEAR(b.Value3 * b.Value6, Z0 * Z0, 1e-9);
    // Bridge tank L1, C1 and shunt tank L2, C2 with L2 = Z0^2 C1 and C2 = L1 / Z0^2.
    EXPECT_NEAR(b.Value5, Z0 * Z0 * b.Value1, 1e-12 * b.Value5);
    EXPECT_NEAR(b.Value4, b.Value2 / (Z0 * Z0), 1e-12 * b.Value4);
    EXPECT_EQ(b.Value7, Z0);
}

TEST_F(EqualiserCircuitTest, BuiltDelayEqualiserSweptEqualsTheDesignersCurve)
{
    // A first-order, a low-Q and a high-Q second-order section over 50..250 MHz.
    EqualiserDesign d = Flat(DelayEqualizerType, 50e6, 250e6, 81);
    AddDelaySection(d, 90e6, 0.4 / (TwoPi * 90e6), 1);
    AddDelaySection(d, 150e6, 2.0 * 0.8 / (Pi * 150e6), 2);
    AddDelaySection(d, 210e6, 2.0 * 2.5 / (Pi * 210e6), 2);
    ASSERT_EQ(Evaluate(d), 0);
    ASSERT_EQ(BuildCircuit(d, *CircuitBlock, 150e6, 150e6), 0);
    ASSERT_EQ(CircuitBlock->BranchCount, 3);
    for (int i = 1; i <= d.DataCount; ++i) {
        const double f = d.DataFreq[i];
        SCOPED_TRACE(f);
        EXPECT_NEAR(std::abs(S21(f)), 1.0, 1e-9);
        EXPECT_NEAR(SolverDelay(f), d.Response[i], 1e-6 * d.Response[i]);
    }
}

TEST_F(EqualiserCircuitTest, BuiltAmplitudeSectionsOfEveryKindPassWhatTheDesignerShows)
{
    // Levels add in dB only where sections do not load each other: any one section,
    // and any cascade of constant-resistance sections. Series and shunt arms in
    // cascade interact, so they are checked one at a time.
    struct Case {
        int32_t kind;
        int sections;
    };
    for (const Case c : {Case{EqAmpKind::Series, 1}, Case{EqAmpKind::Shunt, 1}, Case{EqAmpKind::Constant, 2}}) {
        for (int which = 1; which <= 2; ++which) {
            SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " section " << which);
            EqualiserDesign d = Flat(AmplitudeEqualizerType, 60e6, 240e6, 61);
            const double f0[] = {0.0, 100e6, 200e6}; // below the middle point: edge f0 - bw; above: f0 + bw
            const double db[] = {0.0, 3.0, 1.5};
            const double bw[] = {0.0, 20e6, 35e6};
            d.SectionCount = c.sections;
            for (int k = 1; k <= c.sections; ++k) {
                const int from = c.sections == 1 ? which : k;
                d.SectionFreq[k] = f0[from];
                d.SectionValue[k] = db[from];
                d.SectionBandwidth[k] = bw[from];
                d.SectionKind[k] = c.kind;
            }
            ASSERT_EQ(Evaluate(d), 0);
            ASSERT_EQ(BuildCircuit(d, *CircuitBlock, 150e6, 150e6), 0);
            for (int i = 1; i <= d.DataCount; ++i) {
                const double level = 20.0 * std::log10(std::abs(S21(d.DataFreq[i])));
                EXPECT_NEAR(level, d.Response[i], 1e-6 * std::max(1.0, std::fabs(d.Response[i]))) << d.DataFreq[i];
            }
        }
    }
}

// Butterworth band-pass of order 3 (g = 1, 2, 1) at 150 MHz, 50 MHz wide, built by the
// low-pass to band-pass transformation: shunt, series and shunt resonators.
void BuildBandpassFilter()
{
    CIRCUIT& c = *CircuitBlock;
    c = CIRCUIT{};
    testing::SetTwoPort(c);
    c.Termination[1] = c.Termination[2] = C(Z0);
    c.RefFrequency = 150e6;
    const double w0 = TwoPi * 150e6, dw = TwoPi * 50e6;
    const double g[] = {1.0, 2.0, 1.0};
    for (int k = 0; k < 3; ++k) {
        BranchRecord& b = c.Branch[++c.BranchCount];
        const bool series = k == 1;
        b.Kind = series ? BranchKind::SLC : BranchKind::PLC;
        b.Series = series ? 1 : 0;
        b.Node1 = k + 1;
        b.Node2 = series ? k + 2 : 0;
        b.Value1 = series ? dw / (w0 * w0 * g[k] * Z0) : g[k] / (Z0 * dw);
        b.Value2 = series ? g[k] * Z0 / dw : Z0 * dw / (w0 * w0 * g[k]);
    }
}

void SweepBand(double start, double step, int count)
{
    AnaBlock->StartFreq = start;
    AnaBlock->StopFreq = start + step * (count - 1);
    AnaBlock->StepFreq = step;
    AnaBlock->PointCount = count;
    AnaBlock->DelayMethod = 'S';
    AnaBlock->DefaultTraces = 1;
    ASSERT_TRUE(SweepCircuit());
    AnaBlock->AnalysisValid = 1;
}

// Spread of the swept S21 delay (default trace 6) over the points.
double SweptDelaySpread()
{
    double lo = 1e9, hi = -1e9;
    for (int i = 1; i <= AnaBlock->PointCount; ++i) {
        lo = std::min(lo, AnaBlock->Trace[6].Values[i]);
        hi = std::max(hi, AnaBlock->Trace[6].Values[i]);
    }
    return hi - lo;
}

TEST_F(EqualiserCircuitTest, FilterEqualisedThroughTheDesignerLosesTheVariationTheDesignerReports)
{
    SpecBlock->DesignType = DelayEqualizerType;
    SpecBlock->SystemImpedance = Z0;
    SpecBlock->CenterFrequency = 150e6;
    BuildBandpassFilter();
    SweepBand(130e6, 1e6, 41);
    ASSERT_EQ(AnaBlock->Trace[6].TraceDomain, TraceDomainCode::Delay);
    const double before = SweptDelaySpread();

    double designedBefore = 0.0, designedAfter = 0.0;
    ui.OnDialog("EQ_DES", [&](QDialog& dialog) {
        auto& eq = dynamic_cast<TEQ_DES&>(dialog);
        const EqualiserDesign& d = eq.Design();
        EXPECT_EQ(d.DataCount, 41);
        double mean = 0, hi = 0, lo = 0;
        SeriesStats(mean, hi, lo, d.DataCount, d.DataValue.data());
        designedBefore = hi - lo;
        dialog.findChild<QComboBox*>("Edit4")->setCurrentIndex(EqMode::Auto);
        dialog.findChild<QLineEdit*>("Edit5")->setText("3");
        dialog.findChild<QPushButton*>("Calc")->click();
        EXPECT_TRUE(eq.IsCalculated());
        SeriesStats(mean, hi, lo, d.DataCount, d.Response.data());
        designedAfter = hi - lo;
        EXPECT_EQ(dialog.findChild<QLabel*>("Var")->text().toStdString(),
                  FormatText("Var=%6.3g%s", designedAfter * 1e9, "nSec"));
        dialog.findChild<QRadioButton*>("OutPutItem0")->setChecked(true);
        dialog.findChild<QPushButton*>("Finished")->click();
        return dialog.result() == QDialog::Accepted ? IdOk : IdCancel;
    });
    ASSERT_EQ(RunEqualiserDesigner(nullptr), IdOk);
    EXPECT_EQ(SpecBlock->DesignType, 100);
    ASSERT_EQ(CircuitBlock->BranchCount, 6);
    for (int k = 1; k <= 3; ++k) {
        const int32_t kind = CircuitBlock->Branch[k].Kind;
        EXPECT_TRUE(kind == BranchKind::AllPass2Lo || kind == BranchKind::AllPass2Hi) << k;
    }
    EXPECT_EQ(CircuitBlock->Branch[4].Kind, BranchKind::PLC);

    SweepBand(130e6, 1e6, 41);
    const double after = SweptDelaySpread();
    // The swept delay comes from a re-analysis at f (1 + 1e-12): good to about 1e-4
    // relative, a few femtoseconds on these 10 ns delays.
    EXPECT_LT(designedAfter, 0.5 * designedBefore);
    EXPECT_NEAR(before, designedBefore, 1e-3 * designedBefore);
    EXPECT_NEAR(after, designedAfter, 1e-3 * designedBefore);
    EXPECT_NEAR(before - after, designedBefore - designedAfter, 2e-3 * designedBefore);
}

} // namespace
} // namespace corvane
