// Edge-coupled half-wave and hair-pin band-passes end to end: designed headless
// through the band-pass dialog, synthesised, and swept through the solver against
// the designed ripple and band edges.

#include <algorithm>
#include <cmath>
#include <string>

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "design/Blocks.h"
#include "approximation/forms/BandpassSpecDialog.h"
#include "design/Netlist.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/SweptBand.h"

namespace corvane {
namespace {

using testing::DesignStateTest;
using testing::MeasureBand;
using testing::SweptLossDb;

constexpr double F0 = 2.4e9;
constexpr double Bw = 200e6;
constexpr double RippleDb = 0.1;
constexpr int Order = 5;

void Type(QDialog& d, const char* name, const char* text) { d.findChild<QLineEdit*>(name)->setText(text); }
int Outcome(const QDialog& d) { return d.result() == QDialog::Accepted ? IdOk : IdCancel; }

class CoupledBandpassEndToEndTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::SetDisplayUnits({"MHz", "Ohm"});
        SPECDAT& s = *SpecBlock;
        s.FilterClass = 'B';
        s.Order = 3;
        s.CenterFrequency = 1e9;
        s.Bandwidth = 50e6;
        s.BandwidthLevelDb = 3.0;
        s.RippleDb = 0.5;
        s.TerminationRatio = 1.0;
        s.SystemImpedance = 50.0;
        s.InternalImpedance = 50.0;
        // A stored elliptic prototype: the coupled lines cannot realise its zeros.
        s.TransferType = TransferElliptic;
        testing::SetTwoPort(*CircuitBlock);
        AnaBlock->TLineQ = 1e15;
    }

    // Designs a 5-pole, 0.1 dB Chebyshev band of 200 MHz at 2400 MHz, the cut-off
    // level at the ripple, through the dialog.
    void DesignThroughTheDialog(int type, const char* couplingDb)
    {
        SpecBlock->DesignType = type;
        ui.OnDialog("LCB_Spec", [couplingDb](QDialog& d) {
            Type(d, "N", "5");
            Type(d, "FO", "2400");
            Type(d, "BW", "200");
            Type(d, "BWC", "0.1");
            Type(d, "RP", "0.1");
            Type(d, "T", "1");
            Type(d, "ZE", "50");
            if (couplingDb != nullptr) {
                Type(d, "ZI", couplingDb);
            }
            d.findChild<QPushButton*>("Calc")->click();
            return Outcome(d);
        });
        ASSERT_EQ(RunLCBSpec(nullptr), IdOk);
        EXPECT_EQ(SpecBlock->TransferType, TransferChebyshev);
        EXPECT_EQ(SpecBlock->Bandwidth, Bw);
    }

    // Largest loss over the inner 97 % of a band: the ripple peaks.
    static double RipplePeak(double bw)
    {
        double peak = 0.0;
        for (int k = 0; k <= 2000; ++k) {
            peak = std::max(peak, SweptLossDb(F0 + (k / 1000.0 - 1.0) * 0.97 * bw / 2));
        }
        return peak;
    }

    // Reference: the equal-ripple prototype (Matthaei-Young-Jones sec. 4.05) with the
    // cut-off level at the ripple: 0.1 dB at the band edges and at the ripple peaks.
    // The sections are exact at the edges (0.001 dB; the edge crossing found at
    // 0.11 dB lies 0.1 % of the band outside); the ripple peaks move with the couplings'
    // variation over the band by an amount growing as w^2, 6 w^2 x ripple at most here.
    static void ExpectTheDesignedPassBand()
    {
        EXPECT_NEAR(SweptLossDb(F0 - Bw / 2), RippleDb, 0.001);
        EXPECT_NEAR(SweptLossDb(F0 + Bw / 2), RippleDb, 0.001);
        const auto band = MeasureBand(F0 - Bw, F0 + Bw, 4001, RippleDb + 0.01);
        EXPECT_NEAR(band.lowerEdge, F0 - Bw / 2, 0.005 * Bw);
        EXPECT_NEAR(band.upperEdge, F0 + Bw / 2, 0.005 * Bw);
        const double w = Bw / F0;
        EXPECT_NEAR(RipplePeak(Bw), RippleDb, 6.0 * w * w * RippleDb);
    }
};

TEST_F(CoupledBandpassEndToEndTest, EdgeCoupledHalfWaveHasTheDesignedPassBand)
{
    DesignThroughTheDialog(9, nullptr);
    ASSERT_EQ(CircuitBlock->BranchCount, Order + 1);
    EXPECT_EQ(CircuitBlock->Branch[1].Kind, BranchKind::StubLineStub);
    EXPECT_EQ(CircuitBlock->Branch[2].Kind, BranchKind::CoupledLines);

    ExpectTheDesignedPassBand();
}

// A hair-pin is the edge-coupled chain of the asked band; a folded resonator makes up
// for the coupling between its arms itself, so the sweep shows the asked band folded
// or not, exact at the edges as the edge-coupled half-wave is.
TEST_F(CoupledBandpassEndToEndTest, HairPinFoldedOrNotHasTheAskedPassBand)
{
    struct Row {
        const char* couplingDb;
        const char* folds; // nullptr: the fold question cancelled
        int foldCount;
    };
    const Row rows[] = {{"15", "Line#1= Y\nLine#2= Y\nLine#3= Y\nLine#4= Y\nLine#5= Y\n", 5},
                        {"10", "Line#1= Y\nLine#2= N\nLine#3= Y\nLine#4= N\nLine#5= N\n", 2},
                        {"15", nullptr, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.couplingDb) + " dB, " + std::to_string(row.foldCount) + " folds");
        ui.OnDialog("ProtoInput", [&row](QDialog& d) {
            if (row.folds == nullptr) {
                d.findChild<QPushButton*>("Cancel")->click();
            } else {
                d.findChild<QPlainTextEdit*>("Memo1")->setPlainText(row.folds);
                d.findChild<QPushButton*>("Calc")->click();
            }
            return Outcome(d);
        });
        DesignThroughTheDialog(10, row.couplingDb);
        EXPECT_EQ(CircuitBlock->BranchCount, 3 * Order + 3 + row.foldCount);
        ExpectTheDesignedPassBand();
    }
}

} // namespace
} // namespace corvane
