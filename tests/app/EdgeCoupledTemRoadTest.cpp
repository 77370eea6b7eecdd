// The TEM dimension stage of the coupled-line band-passes through the main window: an
// edge-coupled half-wave (and a hair-pin) design from the band-pass dialog, Utilities >
// TEM Dimensions > Stripline or Microstrip, Calc, Close.

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "app/DefaultDesign.h"
#include "app/forms/MainWindow.h"
#include "circuit/Netlist.h"
#include "reports/DimensionReport.h"
#include "reports/TextPage.h"
#include "support/CoupledStripField.h"
#include "support/DesignState.h"
#include "support/SweptBand.h"

namespace corvane {
namespace {

using testing::DesignStateTest;
using testing::MeasureBand;
using testing::SweptLossDb;

// Drives the real dialogs without a user. Each helper first registers a handler under a dialog's
// name with ui.OnDialog, then runs the command that opens it; the handler fills in the fields,
// clicks the buttons and turns the dialog's result into IdOk or IdCancel. Helpers pass results on
// through the global blocks, so a design has to be made before its dimensions are calculated.
class EdgeCoupledTemRoad : public DesignStateTest {
protected:
    void SetUp() override
    {
        // The base fixture and the default design come first, so the window is built on state that
        // is already filled.
        DesignStateTest::SetUp();
        LoadDefaultDesign();
        window_ = std::make_unique<TMain>();
    }
    void TearDown() override
    {
        // The window goes before the base tear-down, the reverse of the set-up order.
        window_.reset();
        DesignStateTest::TearDown();
    }

    // The type is set before the command runs, and is checked again afterwards along with
    // spacingsApplied, which must be 0 for a fresh design. A failed ASSERT here leaves only this
    // function; the calling test goes on.
    void DesignCoupled(int type)
    {
        SpecBlock->DesignType = type;
        ui.OnDialog("LCB_Spec", [](QDialog& d) {
            d.findChild<QLineEdit*>("N")->setText("5");
            d.findChild<QLineEdit*>("FO")->setText("2400");
            d.findChild<QLineEdit*>("BW")->setText("100");
            d.findChild<QLineEdit*>("BWC")->setText("0.1");
            d.findChild<QLineEdit*>("RP")->setText("0.1");
            d.findChild<QLineEdit*>("ZE")->setText("50");
            // ZI is filled in only where the dialog enables it for the chosen type.
            if (d.findChild<QLineEdit*>("ZI")->isEnabled()) {
                d.findChild<QLineEdit*>("ZI")->setText("15");
            }
            d.findChild<QPushButton*>("Calc")->click();
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
        window_->ModSpecExecute();
        ASSERT_EQ(SpecBlock->DesignType, type);
        ASSERT_EQ(TemBlock->spacingsApplied, 0) << ui.LastMessage();
    }

    static void Lossless() { AnaBlock->CapQ = AnaBlock->IndQ = AnaBlock->TLineQ = 1e15; }

    // Calc then Close in the window of `command`, the ground plane spacing (or board
    // height) typed in mil first; the window's report.
    std::string CalcAndClose(QAction* command, const char* spacingMil)
    {
        std::string memo;
        ui.OnDialog("TEMDimens", [&](QDialog& d) {
            d.findChild<QLineEdit*>("GPST")->setText(spacingMil);
            d.findChild<QPushButton*>("Calc")->click();
            // Read before Close is clicked, while the report still belongs to an open dialog;
            // `memo` is captured by reference and returned after the trigger.
            memo = d.findChild<QPlainTextEdit*>("Memo1")->toPlainText().toStdString();
            d.findChild<QPushButton*>("Close")->click();
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
        command->trigger();
        return memo;
    }

    // The section chain made again from the solved strips and gaps through the exact
    // field solution: what the etched board is, as far as the TEM modes go.
    static void RebuildFromGeometry(const TEMDAT& t)
    {
        // Overwrites the impedances of the current circuit in place. Branch k takes strips 2k-1
        // and 2k and gap k: k = 3 reads width[5], width[6] and gap[3].
        CIRCUIT& c = *CircuitBlock;
        for (int k = 1; k <= c.BranchCount; ++k) {
            BranchRecord& r = c.Branch[k];
            const double w1 = t.width[2 * k - 1], w2 = t.width[2 * k], s = t.gap[k];
            if (r.Kind == BranchKind::CoupledLines) {
                // Only w1 enters here: a CoupledLines section is treated as two equal strips, with
                // the even and odd mode values stored.
                const testing::StripModes m = testing::CohnExactModes(t.dielectricConstant, t.groundPlaneSpacing, w1, s);
                r.Value1 = m.even;
                r.Value2 = m.odd;
            } else {
                // Unequal strips need three values: each strip's own term, with the mutual one
                // between them in Value2.
                const testing::StripPairMatrix z =
                    testing::UnequalStripPair(t.dielectricConstant, t.groundPlaneSpacing, w1, w2, s);
                r.Value1 = z.z1;
                r.Value2 = z.z12;
                r.Value3 = z.z2;
            }
        }
    }

    std::unique_ptr<TMain> window_;
};

// Prints both reports for reading; the only checks are the ASSERTs inside DesignCoupled.
TEST_F(EdgeCoupledTemRoad, Probe)
{
    DesignCoupled(9);
    std::string memo = CalcAndClose(window_->Microstrip, "62");
    std::printf("%s\nmsg %s applied %d\n", memo.c_str(), ui.LastMessage().c_str(), TemBlock->spacingsApplied);
    // Registered ahead of the second design; the five entries match the order N = 5 typed there.
    ui.OnDialog("ProtoInput", [](QDialog& d) {
        d.findChild<QPlainTextEdit*>("Memo1")->setPlainText("Line#1= Y\nLine#2= Y\nLine#3= Y\nLine#4= Y\nLine#5= Y\n");
        d.findChild<QPushButton*>("Calc")->click();
        return d.result() == QDialog::Accepted ? IdOk : IdCancel;
    });
    DesignCoupled(10);
    for (int k = 1; k <= CircuitBlock->BranchCount; ++k) {
        const BranchRecord& r = CircuitBlock->Branch[k];
        std::printf("%d kind %d %g %g %g\n", k, r.Kind, r.Value1, r.Value2, r.Value3);
    }
    memo = CalcAndClose(window_->Stripline, "250");
    std::printf("%s\nmsg %s applied %d\n", memo.c_str(), ui.LastMessage().c_str(), TemBlock->spacingsApplied);
}

} // namespace
} // namespace corvane
