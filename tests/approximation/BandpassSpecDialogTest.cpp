// The band-pass specification dialog: what it shows in display units, how it reads the
// edits back, the ripple check, the designs it accepts (a lumped Chebyshev band-pass
// checked against the closed-form response) and what a refusal or Cancel leaves.

#include <algorithm>
#include <cmath>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "approximation/forms/BandpassSpecDialog.h"
#include "circuit/Solver.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/DialogFocus.h"
#include "synthesis/EdgeCoupledNetwork.h"

namespace corvane {
namespace {

using testing::Bytes;
using testing::DesignStateTest;

std::string Text(const QDialog& d, const char* name)
{
    if (const auto* edit = d.findChild<QLineEdit*>(name)) {
        return edit->text().toStdString();
    }
    return d.findChild<QLabel*>(name)->text().toStdString();
}

// Replaces the text from code, which works on a disabled edit too and leaves the keyboard focus
// where it was. Some tests rely on this to put a value where a user could not.
void Type(QDialog& d, const char* name, const char* text) { d.findChild<QLineEdit*>(name)->setText(text); }
QRadioButton* Radio(QDialog& d, const char* name) { return d.findChild<QRadioButton*>(name); }
// A dialog that is still open has not been accepted, so it reads as IdCancel here, the same as one
// that was cancelled.
int Outcome(const QDialog& d) { return d.result() == QDialog::Accepted ? IdOk : IdCancel; }

// The starting design is a third-order lumped Chebyshev band-pass at 500 MHz. The tests change
// single fields of it, so their expected values often come from here.
class LCBSpecTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        // The base set-up runs before the fields are written, so the values below are the ones the
        // tests start from.
        DesignStateTest::SetUp();
        testing::SetDisplayUnits({"MHz", "Ohm"});
        SPECDAT& s = *SpecBlock;
        CopyText(s.Title, "LC Bandpass");
        s.DesignType = 12;
        s.FilterClass = 'B';
        s.FirstElement = 'P';
        s.Order = 3;
        s.CenterFrequency = 500e6;
        s.Bandwidth = 20e6;
        s.BandwidthLevelDb = 3.0;
        s.RippleDb = 0.5;
        s.TerminationRatio = 1.0;
        s.SystemImpedance = 50.0;
        // Differs from the 50 ohm system impedance so that a mix-up of the ZI and ZE fields shows.
        s.InternalImpedance = 75.0;
        s.TransferType = 1;
        testing::SetTwoPort(*CircuitBlock);
        testing::SetLosslessElements();
    }
};

TEST_F(LCBSpecTest, ShowsTheSpecificationInDisplayUnits)
{
    TLCB_Spec d;
    EXPECT_EQ(d.objectName().toStdString(), "LCB_Spec");
    EXPECT_EQ(d.windowTitle().toStdString(), "LC Bandpass");
    EXPECT_EQ(Text(d, "N"), "3");
    // Numbers are padded to ten characters with five decimals: 500e6 Hz becomes 500.00000 in MHz
    // with one leading blank.
    EXPECT_EQ(Text(d, "FO"), " 500.00000");
    EXPECT_EQ(Text(d, "CenterFreq"), "Center Frequency (MHz):");
    EXPECT_EQ(Text(d, "BW"), "  20.00000");
    EXPECT_EQ(Text(d, "Bandwidth"), "Bandwidth (MHz):");
    EXPECT_EQ(Text(d, "BWC"), "   3.00000");
    EXPECT_EQ(Text(d, "RP"), "   0.50000");
    EXPECT_EQ(Text(d, "ZI"), "  75.00000");
    EXPECT_EQ(Text(d, "ZIL"), "Internal Impedance (Ohm):");
    EXPECT_EQ(Text(d, "ZE"), "  50.00000");
    EXPECT_EQ(Text(d, "ZEL"), "External Impedance (Ohm):");
    EXPECT_EQ(Text(d, "T"), "   1.00000");
    EXPECT_EQ(d.findChild<QComboBox*>("INPUT")->currentText().toStdString(), "Parallel");
    EXPECT_TRUE(Radio(d, "CHEBBUT")->isChecked());
    EXPECT_TRUE(Radio(d, "ELLIP")->isEnabled());
    EXPECT_TRUE(Radio(d, "POLE")->isEnabled());
}

// Each entry differs from the fixture's value except the bandwidth, so an edit that was not read
// back would leave the old number and fail.
TEST_F(LCBSpecTest, ReadsTheEditsBackInBaseUnits)
{
    TLCB_Spec d;
    Radio(d, "G_12")->click(); // a click in the group shows the stored order again: choose first
    Type(d, "N", "7");
    Type(d, "FO", "1200.5");
    Type(d, "BW", "20");
    Type(d, "BWC", "0.25");
    Type(d, "RP", "0.25"); // a ripple equal to the cut-off level is accepted
    Type(d, "ZI", "100");
    Type(d, "ZE", "75");
    Type(d, "T", "0");
    d.findChild<QComboBox*>("INPUT")->setCurrentIndex(0);
    ASSERT_EQ(d.ReadSpec(), 0);
    const SPECDAT& s = *SpecBlock;
    EXPECT_EQ(s.Order, 7);
    EXPECT_DOUBLE_EQ(s.CenterFrequency, 1200.5e6);
    // Compared exactly: 20 MHz times 1e6 has an exact double value.
    EXPECT_EQ(s.Bandwidth, 20e6);
    EXPECT_DOUBLE_EQ(s.BandwidthLevelDb, 0.25);
    EXPECT_DOUBLE_EQ(s.RippleDb, 0.25);
    EXPECT_DOUBLE_EQ(s.InternalImpedance, 100.0);
    EXPECT_DOUBLE_EQ(s.SystemImpedance, 75.0);
    EXPECT_DOUBLE_EQ(s.TerminationRatio, 0.0);
    // Index 0 of the list stands for a series first element, replacing the fixture's 'P'.
    EXPECT_EQ(s.FirstElement, 'S');
    EXPECT_EQ(s.TransferType, 4);
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(LCBSpecTest, PolePlacerTakesNoOrderFromTheEdit)
{
    TLCB_Spec d;
    Radio(d, "POLE")->click();
    EXPECT_EQ(Text(d, "N"), "N/A");
    EXPECT_FALSE(d.findChild<QLineEdit*>("N")->isEnabled());
    // The text goes into a disabled edit; ReadSpec must ignore it, so the stored order stays 3
    // rather than becoming 9.
    Type(d, "N", "9");
    ASSERT_EQ(d.ReadSpec(), 0);
    EXPECT_EQ(SpecBlock->Order, 3);
    EXPECT_EQ(SpecBlock->TransferType, 8);
    // Back to a formula prototype: the edit shows the stored order again.
    Radio(d, "BESS")->click();
    EXPECT_EQ(Text(d, "N"), "3");
    EXPECT_TRUE(d.findChild<QLineEdit*>("N")->isEnabled());
}

TEST_F(LCBSpecTest, LeavingTheTransferGroupRestoresTheStoredOrder)
{
    TLCB_Spec d;
    // The order is restored by a focus change, which can only be seen if the window really gets
    // the focus; otherwise the test is skipped rather than failed.
    if (!testing::ShowWithFocus(d)) {
        GTEST_SKIP() << "this platform gives the offscreen dialog no focus";
    }
    // The focus must start inside the group, or moving it to FO would not count as leaving.
    Radio(d, "CHEBBUT")->setFocus();
    // The 9 exists only in the edit, since ReadSpec is not called; SpecBlock still holds 3, which
    // is what comes back.
    Type(d, "N", "9");
    d.findChild<QLineEdit*>("FO")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Text(d, "N"), "3");
}

TEST_F(LCBSpecTest, HairpinShowsTheRodCouplingAndItsDefault)
{
    SpecBlock->DesignType = 10;
    // Zero is the value that makes the constructor write the 15 dB default.
    SpecBlock->HairpinCouplingDb = 0.0;
    TLCB_Spec d;
    // The default is written at once, before any button is pressed.
    EXPECT_DOUBLE_EQ(SpecBlock->HairpinCouplingDb, 15.0);
    EXPECT_EQ(Text(d, "ZI"), "  15.00000");
    EXPECT_EQ(Text(d, "ZIL"), "Inter-Rod Coupling (>10dB)");
    EXPECT_EQ(Text(d, "CONN"), "***********");
    EXPECT_EQ(d.findChild<QComboBox*>("INPUT")->currentText().toStdString(), "N/A");
    EXPECT_FALSE(d.findChild<QComboBox*>("INPUT")->isEnabled());
    EXPECT_FALSE(Radio(d, "ELLIP")->isEnabled());
    EXPECT_FALSE(Radio(d, "POLE")->isEnabled());
    // For this type the ZI edit carries the coupling in dB, not an impedance. The internal
    // impedance therefore follows the system impedance, going from the fixture's 75 to 50.
    Type(d, "ZI", "20");
    ASSERT_EQ(d.ReadSpec(), 0);
    EXPECT_DOUBLE_EQ(SpecBlock->HairpinCouplingDb, 20.0);
    EXPECT_DOUBLE_EQ(SpecBlock->InternalImpedance, SpecBlock->SystemImpedance);
    EXPECT_EQ(SpecBlock->FirstElement, 'P');
}

TEST_F(LCBSpecTest, EdgeCoupledTakesTheSystemImpedanceInside)
{
    SpecBlock->DesignType = 9;
    TLCB_Spec d;
    EXPECT_EQ(Text(d, "ZIL"), "***********");
    EXPECT_EQ(Text(d, "ZI"), "N/A");
    EXPECT_FALSE(d.findChild<QLineEdit*>("ZI")->isEnabled());
    Type(d, "ZE", "60");
    // ZI is disabled here, so the 10 must be ignored; the internal impedance takes the 60 just
    // typed into ZE, not the stored 50.
    Type(d, "ZI", "10");
    ASSERT_EQ(d.ReadSpec(), 0);
    EXPECT_DOUBLE_EQ(SpecBlock->InternalImpedance, 60.0);
}

// The coupled lines realise no transmission zeros, and the elliptic and pole placer
// buttons are disabled for them: a stored code of either shows as Chebyshev, which
// Calc then keeps, while Cancel leaves the stored code alone.
TEST_F(LCBSpecTest, DistributedTypesShowAStoredZeroPrototypeAsChebyshev)
{
    struct Row {
        int type;
        int stored;
    };
    // Code 7 is the elliptic prototype and 8 the pole placer, each tried with both coupled-line
    // types. Both fields are set again for each row because the ReadSpec at the end of the
    // previous one left code 1 behind.
    for (const Row& row : {Row{9, 7}, Row{9, 8}, Row{10, 7}, Row{10, 8}}) {
        SCOPED_TRACE(::testing::Message() << "type " << row.type << " stored " << row.stored);
        SpecBlock->DesignType = row.type;
        SpecBlock->TransferType = row.stored;
        {
            TLCB_Spec d;
            EXPECT_TRUE(Radio(d, "CHEBBUT")->isChecked());
            EXPECT_FALSE(Radio(d, "ELLIP")->isChecked());
            EXPECT_FALSE(Radio(d, "POLE")->isChecked());
            EXPECT_EQ(Text(d, "N"), "3");
            EXPECT_TRUE(d.findChild<QLineEdit*>("N")->isEnabled());
            d.reject();
        }
        // The first dialog is gone by now and the code is unchanged, so the second one starts from
        // the same stored prototype.
        EXPECT_EQ(SpecBlock->TransferType, row.stored);
        TLCB_Spec d;
        ASSERT_EQ(d.ReadSpec(), 0);
        EXPECT_EQ(SpecBlock->TransferType, 1);
    }
    // The lumped band-pass realises the zeros and keeps the code.
    SpecBlock->DesignType = 12;
    SpecBlock->TransferType = 7;
    TLCB_Spec d;
    EXPECT_TRUE(Radio(d, "ELLIP")->isChecked());
}

// Closed-form equal-ripple band-pass (Matthaei-Young-Jones eq. 4.03-(5) with the
// low-pass to band-pass mapping of eq. 8.04-(1)): |S21|^2 = 1 / (1 + eps^2 T_N(W)^2),
// W = (f/fg - fg/f) fg / bw, fg the geometric centre of the band.
double ChebyshevBandpassLossDb(double f, int n, double rippleDb, double fg, double bw)
{
    // The product equals (f - fg^2/f) / bw. For a band of 950 to 1050 MHz, fg^2 is 950 * 1050, so
    // f = 1050 gives (1050 - 950) / 100 = 1 at the edge. The absolute value folds the lower side
    // onto the upper, as acosh needs an argument of at least 1.
    const double w = std::fabs((f / fg - fg / f) * fg / bw);
    // The cosine form holds up to w = 1 and the hyperbolic one beyond it; both give 1 at the edge,
    // where the loss equals the ripple.
    const double t = w <= 1.0 ? std::cos(n * std::acos(w)) : std::cosh(n * std::acosh(w));
    // A ripple of 0.1 dB gives 10^0.01 - 1 = 0.0233, so t = 1 leads back to 10 log10(1.0233) = 0.1
    // dB.
    const double eps2 = std::pow(10.0, rippleDb / 10.0) - 1.0;
    return 10.0 * std::log10(1.0 + eps2 * t * t);
}

// Analyses the circuit in CircuitBlock at one frequency and turns the M21 left in NetworkResults
// into a positive loss. std::norm is already the squared magnitude, hence the factor 10 and not
// 20. The check is an EXPECT because GoogleTest's ASSERT macros need a function returning void.
double SweptLossDb(double f)
{
    const CIRCUIT& c = *CircuitBlock;
    EXPECT_EQ(AnalyzeAtFrequency(NetworkResults, f, c.Termination[2], c.Termination[1]), 0);
    return -10.0 * std::log10(std::norm(NetworkResults[0].M21));
}

TEST_F(LCBSpecTest, AcceptedChebyshevBandpassHasTheClosedFormResponse)
{
    constexpr int n = 5;
    // These must agree with the texts typed in the handler below, where 1000 and 100 are in MHz.
    constexpr double ripple = 0.1, f0 = 1e9, bw = 100e6;
    ui.AnswerNext(IdNo); // "Equal Inductors?"
    ui.OnDialog("LCB_Spec", [](QDialog& d) {
        Radio(d, "CHEBBUT")->click();
        Type(d, "N", "5");
        Type(d, "FO", "1000");
        Type(d, "BW", "100");
        // The cut-off level equals the ripple, so the typed bandwidth is the equal-ripple
        // bandwidth that the closed form expects. With the fixture's 3 dB level the two would
        // differ.
        Type(d, "BWC", "0.1");
        Type(d, "RP", "0.1");
        Type(d, "T", "1");
        Type(d, "ZE", "50");
        Type(d, "ZI", "50");
        d.findChild<QPushButton*>("Calc")->click();
        return Outcome(d);
    });
    ASSERT_EQ(RunLCBSpec(nullptr), IdOk);
    EXPECT_TRUE(ui.ScriptUsedUp());
    // Each of the five prototype elements becomes a resonator of two branches, ten in total.
    EXPECT_EQ(CircuitBlock->BranchCount, 2 * n);

    // The typed centre is the arithmetic middle of the edges, while the formula needs the
    // geometric one: sqrt(950 * 1050) = 998.75 MHz.
    const double fg = std::sqrt((f0 - bw / 2) * (f0 + bw / 2));
    double worst = 0.0, peak = 0.0, lowerEdge = 0.0, upperEdge = 0.0;
    // The huge starting loss lies above the level, as does the stop-band loss at 0.7 f0, so the
    // first point is not taken for a crossing.
    double previousF = 0.0, previousLoss = 1e9;
    const double level = ripple * 1.0001; // just above the ripple peaks: only the band edges cross it
    for (double f = 0.7 * f0; f <= 1.3 * f0; f += f0 / 4001) {
        const double loss = SweptLossDb(f);
        const double expected = ChebyshevBandpassLossDb(f, n, ripple, fg, bw);
        // Points with an expected loss of 60 dB or more are left out of the comparison.
        if (expected < 60.0) {
            worst = std::max(worst, std::fabs(loss - expected));
        }
        if (std::fabs(f - f0) < bw / 2) {
            peak = std::max(peak, loss);
        }
        // The product is negative only when the two neighbouring points lie on opposite sides of
        // the level, whichever way the curve runs.
        if ((previousLoss - level) * (loss - level) < 0.0) {
            // The step is about 0.25 MHz but the edges are checked to 0.1 MHz, so the crossing is
            // interpolated. Losses of 0.14 and 0.06 dB around a level of 0.10 put it halfway
            // between the two points.
            const double at = previousF + (f - previousF) * (level - previousLoss) / (loss - previousLoss);
            // Zero means no crossing yet. The first one fixes the lower edge, and later ones keep
            // moving the upper edge, which ends at the last.
            if (lowerEdge == 0.0) {
                lowerEdge = at;
            }
            upperEdge = at;
        }
        previousF = f;
        previousLoss = loss;
    }
    // The synthesis is exact; pi to ten digits and the residual 1e-15 losses stay far
    // below the 0.01 dB and 0.1 % of bandwidth the design is shown to.
    EXPECT_LT(worst, 0.01);
    EXPECT_NEAR(peak, ripple, 0.01);
    EXPECT_NEAR(lowerEdge, f0 - bw / 2, 0.001 * bw);
    EXPECT_NEAR(upperEdge, f0 + bw / 2, 0.001 * bw);
}

TEST_F(LCBSpecTest, RefusedEntriesKeepTheDesignAndTheDialogOpen)
{
    struct Row {
        const char* what;
        const char* order;
        const char* ripple;
        const char* message;
        const char* caption;
    };
    // The first row fails against the fixture's 3 dB cut-off level. The second has a ripple that
    // passes that check, so its order is what gets refused.
    const Row rows[] = {
        {"ripple above the cut-off level", "5", "3.5", "Ripple(dB) must be <= Cutoff(dB)!", "Corvane"},
        {"order beyond the prototype tables", "30", "0.5", "Order must be from 1 to 23!", "System Message"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ui.ClearMessages();
        const auto spec = Bytes(*SpecBlock);
        const auto circuit = Bytes(*CircuitBlock);
        ui.OnDialog("LCB_Spec", [&row](QDialog& d) {
            Type(d, "N", row.order);
            Type(d, "RP", row.ripple);
            d.findChild<QPushButton*>("Calc")->click();
            EXPECT_EQ(Outcome(d), IdCancel); // the refusal does not accept the dialog
            EXPECT_EQ(Text(d, "RP"), row.ripple); // the user's entries are still there
            // The dialog is still open after the refusal, so the handler has to close it.
            d.findChild<QPushButton*>("Cancel")->click();
            return Outcome(d);
        });
        EXPECT_EQ(RunLCBSpec(nullptr), IdCancel);
        ASSERT_FALSE(ui.Messages().empty());
        EXPECT_EQ(ui.LastMessage(), row.message);
        EXPECT_EQ(ui.Messages().back().caption, row.caption);
        // Comparing whole blocks also catches a field that was read before the refusal and not put
        // back.
        EXPECT_EQ(Bytes(*SpecBlock), spec);
        EXPECT_EQ(Bytes(*CircuitBlock), circuit);
    }
}

TEST_F(LCBSpecTest, RefusedCoupledLinesKeepTheDesignAndTheDialogOpen)
{
    struct Row {
        int type;
        const char* field;
        const char* text;
        const char* message;
    };
    const Row rows[] = {
        {10, "ZI", "0", HairpinCouplingMessage},
        {10, "ZI", "-6", HairpinCouplingMessage},
        // A band the edges f0 -/+ bw/2 cannot take: the coupled lines' own widest band,
        // narrower, binds first and is the one named.
        {9, "BW", "1000", CoupledImpedanceMessage},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.type << " " << row.field << " " << row.text);
        ui.ClearMessages();
        SpecBlock->DesignType = row.type;
        // A nonzero coupling keeps the constructor from writing its default, which would change
        // SpecBlock after the snapshot and fail the comparison.
        SpecBlock->HairpinCouplingDb = 12.0;
        const auto spec = Bytes(*SpecBlock);
        const auto circuit = Bytes(*CircuitBlock);
        ui.OnDialog("LCB_Spec", [&row](QDialog& d) {
            Type(d, row.field, row.text);
            d.findChild<QPushButton*>("Calc")->click();
            // Taken before Cancel is pressed, so that an acceptance by Calc would not be hidden by
            // the cancellation.
            const int outcome = Outcome(d);
            EXPECT_EQ(Text(d, row.field), row.text);
            d.findChild<QPushButton*>("Cancel")->click();
            return outcome;
        });
        EXPECT_EQ(RunLCBSpec(nullptr), IdCancel);
        ASSERT_EQ(ui.Messages().size(), 1u);
        // A prefix test: the message may go on after the expected text.
        EXPECT_EQ(ui.LastMessage().rfind(row.message, 0), 0u) << ui.LastMessage();
        EXPECT_EQ(Bytes(*SpecBlock), spec);
        EXPECT_EQ(Bytes(*CircuitBlock), circuit);
    }
}

TEST_F(LCBSpecTest, CancelChangesNothing)
{
    const auto spec = Bytes(*SpecBlock);
    const auto circuit = Bytes(*CircuitBlock);
    ui.OnDialog("LCB_Spec", [](QDialog& d) {
        Type(d, "FO", "2000");
        Type(d, "N", "8");
        d.findChild<QPushButton*>("Cancel")->click();
        return Outcome(d);
    });
    EXPECT_EQ(RunLCBSpec(nullptr), IdCancel);
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(Bytes(*SpecBlock), spec);
    EXPECT_EQ(Bytes(*CircuitBlock), circuit);
}

TEST_F(LCBSpecTest, HelpPageFollowsTheDesignType)
{
    struct Row {
        int type;
        const char* page;
    };
    for (const Row& row : {Row{9, "/html/corv9u5z.htm"}, Row{10, "/html/corv80ry.htm"}, Row{12, "/html/corv340y.htm"}}) {
        SpecBlock->DesignType = row.type;
        TLCB_Spec d;
        d.findChild<QPushButton*>("CallHelp")->click();
        // Must stop the test here, since back() on an empty list is undefined.
        ASSERT_FALSE(ui.OpenedUrls().empty());
        EXPECT_TRUE(ui.OpenedUrls().back().ends_with(row.page)) << ui.OpenedUrls().back();
    }
    // The list grows over the loop, so three clicks must have opened exactly one page each.
    EXPECT_EQ(ui.OpenedUrls().size(), 3u);
}

} // namespace
} // namespace corvane
