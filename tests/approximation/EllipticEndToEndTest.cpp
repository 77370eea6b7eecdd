// Elliptic designs end to end: the design dialogs driven headless, the
// elliptic prototype, the lumped synthesis, and a sweep through the solver showing
// the pass-band ripple the design reported, the cut-off level at the cut-off
// frequency and the stop-band floor from the shape-factor frequency on.

#include <algorithm>
#include <cmath>
#include <functional>

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "design/TextFormat.h"
#include "prototype/ProtoChoice.h"
#include "approximation/forms/BandpassSpecDialog.h"
#include "approximation/forms/LowHighpassSpecDialog.h"
#include "design/AnalysisBlock.h"
#include "circuit/Solver.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

void Type(QDialog& d, const char* name, const char* text) { d.findChild<QLineEdit*>(name)->setText(text); }

// Tolerances: the design stops within 0.01 dB of the attenuation on its last gap and
// equalises the others to it (0.03 dB); the ripple peaks are sampled within 1e-3 dB.
constexpr double FloorTolerance = 0.03;
constexpr double RippleTolerance = 1e-3;

class EllipticEndToEndTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::SetDisplayUnits({"GHz", "Ohms", "pF"});
        SPECDAT& s = *SpecBlock;
        s.TransferType = TransferChebyshev;
        s.Order = 3;
        s.BandwidthLevelDb = 3.0;
        s.RippleDb = 0.1;
        s.TerminationRatio = 1.0;
        s.SystemImpedance = 50.0;
        s.InternalImpedance = 50.0;
        s.ShapeFactor = 2.0;
        s.StopbandDb = 40.0;
        testing::SetTwoPort(*CircuitBlock);
        testing::SetLosslessElements();
    }

    double LossDb(double f)
    {
        const CIRCUIT& c = *CircuitBlock;
        EXPECT_EQ(AnalyzeAtFrequency(NetworkResults, f, c.Termination[2], c.Termination[1]), 0);
        return -10.0 * std::log10(std::norm(NetworkResults[0].M21));
    }

    // Highest loss over the normalised pass band |W| <= edge and lowest over the stop
    // band |W| >= stop, with W(f) the low-pass frequency the design maps f to.
    struct Sweep {
        double passPeak = 0.0;
        double stopFloor = 1e9;
    };
    Sweep SweepBands(const std::function<double(double)>& lowpassW, double fFrom, double fTo, double edge, double stop)
    {
        Sweep s;
        for (double f = fFrom; f <= fTo; f *= 1.0002) {
            const double w = std::fabs(lowpassW(f));
            if (w <= edge)
                s.passPeak = std::max(s.passPeak, LossDb(f));
            else if (w >= stop)
                s.stopFloor = std::min(s.stopFloor, LossDb(f));
        }
        return s;
    }

    void ExpectRippleNotice()
    {
        EXPECT_TRUE(ui.Showed(FormatText(EllipticRippleNotice, SpecBlock->RippleDb))) << ui.LastMessage();
        EXPECT_FALSE(ui.Showed(PrototypeErrorMessage));
    }

    void RunLowHighpass(int designType)
    {
        SpecBlock->DesignType = designType;
        ui.AnswerNext(IdYes);    // "New Reference Lowpass?"
        ui.TypeNext("2, 50");    // shape factor, attenuation
        ui.OnDialog("LCLH_Spec", [](QDialog& d) {
            Type(d, "N", "5");
            Type(d, "FC", "1");
            Type(d, "BWC", "3");
            Type(d, "RP", "0.1");
            Type(d, "T", "1");
            Type(d, "ZE", "50");
            d.findChild<QComboBox*>("INPUT")->setCurrentIndex(1);
            d.findChild<QRadioButton*>("ELLIP")->setChecked(true);
            d.findChild<QPushButton*>("Calc")->click();
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
        ASSERT_EQ(RunLCLHSpec(nullptr), IdOk);
        EXPECT_TRUE(ui.ScriptUsedUp());
        ExpectRippleNotice();
        EXPECT_EQ(SpecBlock->TransferType, TransferElliptic);
        EXPECT_EQ(CircuitBlock->BranchCount, 5);
    }
};

TEST_F(EllipticEndToEndTest, LowpassShowsItsRippleAndStopband)
{
    RunLowHighpass(20);
    const double fc = 1e9;
    const SPECDAT& s = *SpecBlock;
    EXPECT_NEAR(LossDb(fc), 3.0, 0.011);
    const Sweep sweep = SweepBands([fc](double f) { return f / fc; }, 0.01 * fc, 20 * fc, 1.0 / s.NormEdge3dB, 2.0);
    EXPECT_LT(sweep.passPeak, s.RippleDb + RippleTolerance);
    EXPECT_GT(sweep.passPeak, s.RippleDb - 0.01);
    EXPECT_GT(sweep.stopFloor, 50.0 - FloorTolerance);
    EXPECT_LT(sweep.stopFloor, 50.0 + 1.0); // equal minima: the floor is the attenuation
}

TEST_F(EllipticEndToEndTest, HighpassShowsItsRippleAndStopband)
{
    RunLowHighpass(24);
    const double fc = 1e9;
    const SPECDAT& s = *SpecBlock;
    EXPECT_NEAR(LossDb(fc), 3.0, 0.011);
    const Sweep sweep = SweepBands([fc](double f) { return fc / f; }, 0.05 * fc, 100 * fc, 1.0 / s.NormEdge3dB, 2.0);
    EXPECT_LT(sweep.passPeak, s.RippleDb + RippleTolerance);
    EXPECT_GT(sweep.stopFloor, 50.0 - FloorTolerance);
    EXPECT_LT(sweep.stopFloor, 50.0 + 1.0);
}

TEST_F(EllipticEndToEndTest, BandpassShowsItsRippleAndStopband)
{
    testing::SetDisplayUnits({"MHz"});
    SpecBlock->DesignType = 12;
    SpecBlock->FilterClass = 'B';
    SpecBlock->FirstElement = 'P';
    ui.AnswerNext(IdYes);   // "New Reference Lowpass?"
    ui.TypeNext("2, 50");   // shape factor, attenuation
    ui.TypeNext("0");       // no parasitic capacitance to absorb
    ui.OnDialog("ForceVal", [](QDialog&) { return IdOk; });
    ui.OnDialog("LCB_Spec", [](QDialog& d) {
        d.findChild<QRadioButton*>("ELLIP")->click();
        Type(d, "N", "5");
        Type(d, "FO", "1000");
        Type(d, "BW", "100");
        Type(d, "BWC", "3");
        Type(d, "RP", "0.1");
        Type(d, "T", "1");
        Type(d, "ZE", "50");
        Type(d, "ZI", "50");
        d.findChild<QPushButton*>("Calc")->click();
        return d.result() == QDialog::Accepted ? IdOk : IdCancel;
    });
    ASSERT_EQ(RunLCBSpec(nullptr), IdOk);
    ExpectRippleNotice();
    EXPECT_EQ(SpecBlock->TransferType, TransferElliptic);

    // Band-pass mapping about the geometric centre of the 3-dB band edges.
    const double bw = 100e6, f0 = 1e9;
    const double fg = std::sqrt((f0 - bw / 2) * (f0 + bw / 2));
    const auto w = [fg, bw](double f) { return (f / fg - fg / f) * fg / bw; };
    const SPECDAT& s = *SpecBlock;
    EXPECT_NEAR(LossDb(f0 - bw / 2), 3.0, 0.02);
    EXPECT_NEAR(LossDb(f0 + bw / 2), 3.0, 0.02);
    const Sweep sweep = SweepBands(w, 0.5 * f0, 2.0 * f0, 1.0 / s.NormEdge3dB, 2.0);
    EXPECT_LT(sweep.passPeak, s.RippleDb + RippleTolerance);
    EXPECT_GT(sweep.stopFloor, 50.0 - FloorTolerance);
}

} // namespace
} // namespace corvane
