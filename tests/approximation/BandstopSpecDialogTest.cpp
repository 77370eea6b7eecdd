// The band-stop and ceramic specification dialog: what each design type shows in its
// two per-type controls and reads back, the ceramic limits, an accepted lumped
// Chebyshev band-stop checked against the closed-form response, the terminations, and
// what a refusal, a missing realisation or Cancel leaves.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "approximation/forms/BandstopSpecDialog.h"
#include "circuit/Solver.h"
#include "design/TemBlock.h"
#include "outline/CeramicOpenFrame.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/SweptBand.h"
#include "synthesis/CavityNetwork.h"
#include "synthesis/NotchResonators.h"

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

QComboBox* Combo(QDialog& d, const char* name) { return d.findChild<QComboBox*>(name); }
std::string ComboText(QDialog& d, const char* name) { return Combo(d, name)->currentText().toStdString(); }
void Type(QDialog& d, const char* name, const char* text) { d.findChild<QLineEdit*>(name)->setText(text); }
QRadioButton* Radio(QDialog& d, const char* name) { return d.findChild<QRadioButton*>(name); }
int Outcome(const QDialog& d) { return d.result() == QDialog::Accepted ? IdOk : IdCancel; }

class BandStopSpecTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::SetDisplayUnits({"MHz", "Ohm", "nH"});
        SPECDAT& s = *SpecBlock;
        CopyText(s.Title, "LC Lowpass to BandStop");
        s.DesignType = 27;
        s.FilterClass = 'N';
        s.FirstElement = 'S';
        s.Order = 3;
        s.CenterFrequency = 1e9;
        s.Bandwidth = 100e6;
        s.BandwidthLevelDb = 0.1;
        s.RippleDb = 0.1;
        s.TerminationRatio = 1.0;
        s.SystemImpedance = 50.0;
        s.InternalImpedance = 75.0;
        s.TransferType = 1;
        s.LoadingType = 12;
        s.CeramicEr = 38.0;
        s.CeramicSizeMm = 4.0;
        testing::SetTwoPort(*CircuitBlock);
        testing::SetLosslessElements();
    }
};

TEST_F(BandStopSpecTest, ShowsTheLumpedBandStopInDisplayUnits)
{
    TBandStop d;
    EXPECT_EQ(d.objectName().toStdString(), "BandStop");
    EXPECT_EQ(d.windowTitle().toStdString(), "LC Lowpass to BandStop");
    EXPECT_EQ(SpecBlock->LoadingType, 0);
    EXPECT_EQ(Text(d, "N"), "3");
    EXPECT_EQ(Text(d, "FO"), "1000.00000");
    EXPECT_EQ(Text(d, "CenterFreq"), "Center Frequency (MHz):");
    EXPECT_EQ(Text(d, "BW"), " 100.00000");
    EXPECT_EQ(Text(d, "Bandwidth"), "Bandwidth (MHz):");
    EXPECT_EQ(Text(d, "BWC"), "   0.10000");
    EXPECT_EQ(Text(d, "RP"), "   0.10000");
    EXPECT_EQ(Text(d, "ZE"), "  50.00000");
    EXPECT_EQ(Text(d, "ZEL"), "External Impedance (Ohm):");
    EXPECT_EQ(Text(d, "T"), "   1.00000");
    EXPECT_EQ(Text(d, "DKL"), "Series or Shunt Input:");
    EXPECT_EQ(ComboText(d, "DK"), "Series");
    EXPECT_EQ(Text(d, "ProfL"), "  N/A ");
    EXPECT_EQ(ComboText(d, "Profile"), "  N/A ");
    EXPECT_FALSE(Combo(d, "Profile")->isEnabled());
    EXPECT_TRUE(Radio(d, "CHEBBUT")->isChecked());
    EXPECT_TRUE(Radio(d, "ELLIP")->isEnabled());
}

TEST_F(BandStopSpecTest, ReadsTheEditsBackInBaseUnits)
{
    TBandStop d;
    Type(d, "N", "5");
    Type(d, "FO", "1200.5");
    Type(d, "BW", "100");
    Type(d, "BWC", "3");
    Type(d, "RP", "0.5");
    Type(d, "ZE", "75");
    Type(d, "T", "0");
    Combo(d, "DK")->setCurrentIndex(1);
    Radio(d, "G_6")->click();
    ASSERT_EQ(d.ReadBandStopInputs(), 0);
    const SPECDAT& s = *SpecBlock;
    EXPECT_EQ(s.Order, 5);
    EXPECT_DOUBLE_EQ(s.CenterFrequency, 1200.5e6);
    EXPECT_EQ(s.Bandwidth, 100e6);
    EXPECT_DOUBLE_EQ(s.BandwidthLevelDb, 3.0);
    EXPECT_DOUBLE_EQ(s.RippleDb, 0.5);
    EXPECT_DOUBLE_EQ(s.SystemImpedance, 75.0);
    EXPECT_DOUBLE_EQ(s.TerminationRatio, 0.0);
    EXPECT_EQ(s.FirstElement, 'P');
    EXPECT_EQ(s.TransferType, 3);
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(BandStopSpecTest, CeramicControlsStoreTheMaterialConstants)
{
    struct Row {
        const char* what;
        int dkItem;          // -1: a value typed over the list
        const char* typed;
        double storedEr;
        const char* shownBack;
    };
    const Row rows[] = {
        {"item 80 is the 79 material", 4, nullptr, 79.0, "80"},
        {"item 5.0 is the 5.6 material", 0, nullptr, 5.6, "5.0"},
        {"item 38", 3, nullptr, 38.0, "38"},
        {"typed value", -1, "12.5", 12.5, "  12.50000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SpecBlock->DesignType = 30;
        TBandStop d;
        EXPECT_EQ(ComboText(d, "DK"), "38");
        EXPECT_EQ(ComboText(d, "Profile"), "4 mm");
        if (row.dkItem >= 0) {
            Combo(d, "DK")->setCurrentIndex(row.dkItem);
        } else {
            Combo(d, "DK")->setEditText(row.typed);
        }
        ASSERT_EQ(d.ReadBandStopInputs(), 0);
        EXPECT_DOUBLE_EQ(SpecBlock->CeramicEr, row.storedEr);
        EXPECT_EQ(ComboText(d, "DK"), row.shownBack);
        SpecBlock->CeramicEr = 38.0;
    }
}

TEST_F(BandStopSpecTest, UnlistedMaterialAndSizeShowAsTheyAre)
{
    SpecBlock->DesignType = 16;
    SpecBlock->CeramicEr = -12.5; // a user material
    SpecBlock->CeramicSizeMm = 7.0;
    SpecBlock->TransferType = 8;
    TBandStop d;
    EXPECT_EQ(ComboText(d, "DK"), "-12.5     ");
    EXPECT_EQ(ComboText(d, "Profile"), "18 mm");
    // The ceramic band-pass has no designed prototypes: the code is replaced at once.
    EXPECT_EQ(SpecBlock->TransferType, 1);
    EXPECT_TRUE(Radio(d, "CHEBBUT")->isChecked());
    EXPECT_FALSE(Radio(d, "ELLIP")->isEnabled());
    EXPECT_FALSE(Radio(d, "POLE")->isEnabled());
    ASSERT_EQ(d.ReadBandStopInputs(), 0);
    EXPECT_DOUBLE_EQ(SpecBlock->CeramicEr, -12.5);
    EXPECT_DOUBLE_EQ(SpecBlock->CeramicSizeMm, 18.0);
}

TEST_F(BandStopSpecTest, EmbeddedNotchAlwaysOffersTheLowPassSection)
{
    SpecBlock->DesignType = 28;
    SpecBlock->SectionLetter = 'H';
    SpecBlock->FirstElement = 'P';
    SpecBlock->TransferType = 7;
    TBandStop d;
    EXPECT_EQ(Text(d, "DKL"), "Lowpass/Highpass (L/H):");
    EXPECT_EQ(ComboText(d, "DK"), "L");
    EXPECT_EQ(Text(d, "ProfL"), "Series or Shunt Input:");
    EXPECT_EQ(ComboText(d, "Profile"), "Shunt");
    EXPECT_EQ(SpecBlock->TransferType, 1);
    ASSERT_EQ(d.ReadBandStopInputs(), 0);
    EXPECT_EQ(SpecBlock->SectionLetter, 'L');
    EXPECT_EQ(SpecBlock->FirstElement, 'P');
    Combo(d, "DK")->setCurrentIndex(1);
    Combo(d, "Profile")->setCurrentIndex(0);
    ASSERT_EQ(d.ReadBandStopInputs(), 0);
    EXPECT_EQ(SpecBlock->SectionLetter, 'H');
    EXPECT_EQ(SpecBlock->FirstElement, 'S');
}

TEST_F(BandStopSpecTest, HybridNotchTakesTheDesiredInductorInDisplayUnits)
{
    SpecBlock->DesignType = 29;
    SpecBlock->InternalImpedance = 50.0; // left over from an impedance
    TBandStop d;
    EXPECT_EQ(Text(d, "DKL"), "Desired Inductor (nH):");
    EXPECT_EQ(ComboText(d, "DK"), "50        ");
    EXPECT_FALSE(Combo(d, "Profile")->isEnabled());
    ASSERT_EQ(d.ReadBandStopInputs(), 0);
    EXPECT_NEAR(SpecBlock->InternalImpedance, 50e-9, 1e-21);

    SpecBlock->InternalImpedance = 12e-9; // henries: shown in nH
    TBandStop again;
    EXPECT_EQ(ComboText(again, "DK"), "12        ");
}

TEST_F(BandStopSpecTest, CapLoadedNotchTakesResonatorImpedanceAndLength)
{
    SpecBlock->DesignType = 31;
    SpecBlock->InternalImpedance = 40.0;
    SpecBlock->ResonatorLengthDeg = 45.0;
    TemBlock->dielectricConstant = 9.0;
    TBandStop d;
    EXPECT_EQ(Text(d, "DKL"), "Resonator Impedance (Ohm)");
    EXPECT_EQ(ComboText(d, "DK"), "40        ");
    EXPECT_EQ(Text(d, "ProfL"), "Resonator Length (degs)");
    EXPECT_EQ(ComboText(d, "Profile"), "45        ");
    Combo(d, "DK")->setEditText("65");
    Combo(d, "Profile")->setEditText("30");
    ASSERT_EQ(d.ReadBandStopInputs(), 0);
    EXPECT_DOUBLE_EQ(SpecBlock->InternalImpedance, 65.0);
    EXPECT_DOUBLE_EQ(SpecBlock->ResonatorLengthDeg, 30.0);
    EXPECT_DOUBLE_EQ(TemBlock->dielectricConstant, 1.0);
}

TEST_F(BandStopSpecTest, CeramicLimitsOnBandwidthAndOrder)
{
    struct Row {
        int type;
        int order;
        double bandwidth; // fraction of f0
        int result;
        const char* message;
    };
    const Row rows[] = {
        {30, 3, 0.3251, 0, nullptr},
        {30, 3, 0.3252, 438, CeramicBandwidthMessage},
        {16, 2, 0.1, 0, nullptr},
        {16, 10, 0.1, 0, nullptr},
        {30, 1, 0.1, 402, CeramicMinOrderMessage},
        {16, 11, 0.1, 403, CeramicMaxOrderMessage},
        {27, 1, 0.9, 0, nullptr}, // not ceramic: no limits
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.type << " N=" << row.order << " bw=" << row.bandwidth);
        ui.ClearMessages();
        SpecBlock->DesignType = row.type;
        SpecBlock->Order = row.order;
        SpecBlock->Bandwidth = row.bandwidth * SpecBlock->CenterFrequency;
        EXPECT_EQ(CheckCeramicCoaxSpec(), row.result);
        if (row.message == nullptr) {
            EXPECT_TRUE(ui.Messages().empty());
        } else {
            EXPECT_EQ(ui.LastMessage(), row.message);
        }
    }
}

// Closed-form equal-ripple band-stop (Matthaei-Young-Jones eq. 4.03-(5) with the
// low-pass to band-stop mapping of eq. 12.02-(1)): |S21|^2 = m / (1 + eps^2 T_N(W)^2),
// W = bw / |f - fg^2 / f|, fg the geometric centre of the stop band. m is 1 between
// the ends the prototype was made for with r = 1; between ends in the ratio r it is
// 4r/(1+r)^2 for an odd order and (1 + eps^2) 4r/(1+r)^2 for an even one (the
// unequal-termination prototype of MYJ sec. 4.05).
double ChebyshevBandstopLossDb(double f, int n, double rippleDb, double fg, double bw, double ratio = 1.0)
{
    const double w = bw / std::fabs(f - fg * fg / f);
    const double t = w <= 1.0 ? std::cos(n * std::acos(w)) : std::cosh(n * std::acosh(w));
    const double eps2 = std::pow(10.0, rippleDb / 10.0) - 1.0;
    const double mismatch = 4.0 * ratio / ((1.0 + ratio) * (1.0 + ratio));
    const double m = ratio == 1.0 ? 1.0 : (n % 2 == 1 ? mismatch : (1.0 + eps2) * mismatch);
    return 10.0 * std::log10(1.0 + eps2 * t * t) - 10.0 * std::log10(m);
}

struct Response {
    double lossDb;
    double powerSum; // |S11|^2 + |S21|^2
};

Response Analyse(double f)
{
    const CIRCUIT& c = *CircuitBlock;
    EXPECT_EQ(AnalyzeAtFrequency(NetworkResults, f, c.Termination[2], c.Termination[1]), 0);
    const double s21 = std::norm(NetworkResults[0].M21);
    return {-10.0 * std::log10(s21), std::norm(NetworkResults[0].M11) + s21};
}

TEST_F(BandStopSpecTest, AcceptedChebyshevBandStopHasTheClosedFormResponse)
{
    constexpr int n = 3;
    constexpr double ripple = 0.1, f0 = 1e9, bw = 100e6;
    ui.OnDialog("BandStop", [](QDialog& d) {
        Radio(d, "CHEBBUT")->click();
        Type(d, "N", "3");
        Type(d, "FO", "1000");
        Type(d, "BW", "100");
        Type(d, "BWC", "0.1");
        Type(d, "RP", "0.1");
        Type(d, "T", "1");
        Type(d, "ZE", "50");
        d.findChild<QPushButton*>("Calc")->click();
        return Outcome(d);
    });
    ASSERT_EQ(RunBandStopSpec(nullptr), IdOk);
    EXPECT_TRUE(ui.ScriptUsedUp());
    EXPECT_TRUE(ui.Messages().empty());

    const CIRCUIT& c = *CircuitBlock;
    ASSERT_EQ(c.BranchCount, n);
    const double fg = std::sqrt((f0 - bw / 2) * (f0 + bw / 2));
    for (int k = 1; k <= n; ++k) {
        SCOPED_TRACE(k);
        const BranchRecord& b = c.Branch[k];
        EXPECT_TRUE(b.Kind == BranchKind::PLC || b.Kind == BranchKind::SLC);
        // Every resonator tuned to the geometric centre; 2 pi to ten digits.
        EXPECT_NEAR(1.0 / (2.0 * M_PI * std::sqrt(b.Value1 * b.Value2)), fg, 1e-8 * fg);
    }
    EXPECT_EQ(c.Branch[1].Series, 1); // series input chosen
    EXPECT_EQ(c.Termination[1], Complex(50.0, 0.0));
    EXPECT_EQ(c.Termination[2], Complex(50.0, 0.0));

    // The synthesis is exact; the 1e-15 element losses and pi to ten digits stay far
    // below 0.01 dB wherever the response is shallower than 60 dB.
    double worst = 0.0;
    for (double f = 0.5 * f0; f <= 1.5 * f0; f += f0 / 2001) {
        const Response r = Analyse(f);
        EXPECT_NEAR(r.powerSum, 1.0, 1e-9) << f;
        const double expected = ChebyshevBandstopLossDb(f, n, ripple, fg, bw);
        if (expected < 60.0) {
            worst = std::max(worst, std::fabs(r.lossDb - expected));
        }
    }
    EXPECT_LT(worst, 0.01);
    EXPECT_GT(Analyse(fg).lossDb, 100.0);      // a lossless notch: no transmission at fg
    EXPECT_LT(Analyse(0.5 * f0).lossDb, 0.01); // pass band far below
    EXPECT_LT(Analyse(2.0 * f0).lossDb, 0.01); // and far above
    // Stop-band edges, where |f - fg^2/f| = bw: the loss is the prototype's ripple.
    for (double sign : {-1.0, 1.0}) {
        const double edge = (sign * bw + std::sqrt(bw * bw + 4.0 * fg * fg)) / 2.0;
        EXPECT_NEAR(Analyse(edge).lossDb, ripple, 0.001) << edge;
    }
}

constexpr double F0 = 1e9, Bw = 100e6, Ripple = 0.1;
const double Fg = std::sqrt((F0 - Bw / 2) * (F0 + Bw / 2));

// Largest difference from the mapped prototype over 0.5 f0 .. 1.5 f0 where the
// prototype's loss is below `depthDb`.
double WorstDeviationDb(int n, double ratio, double depthDb)
{
    double worst = 0.0;
    for (double f = 0.5 * F0; f <= 1.5 * F0; f += F0 / 2001) {
        const double expected = ChebyshevBandstopLossDb(f, n, Ripple, Fg, Bw, ratio);
        if (expected < depthDb) {
            worst = std::max(worst, std::fabs(Analyse(f).lossDb - expected));
        }
    }
    return worst;
}

struct StopBand {
    double fg, bw;
    // The prototype's edges, where |f - fg^2/f| = bw.
    double MappedEdge(double direction) const { return (direction * bw + std::sqrt(bw * bw + 4.0 * fg * fg)) / 2.0; }
    // Where the loss, coming out of the stop band from fg, falls to `levelDb` (Hz).
    double SweptEdge(double direction, double levelDb) const
    {
        const double step = direction * bw / 4000;
        double f = fg;
        double before = Analyse(f).lossDb;
        for (int k = 0; k < 8000; ++k) {
            const double after = Analyse(f + step).lossDb;
            if (after < levelDb) {
                return f + step * (before - levelDb) / (before - after);
            }
            f += step;
            before = after;
        }
        return 0.0;
    }
};

// The lumped band-stop is the ladder itself: it keeps the ladder's terminations, Zsys
// g(N+1) behind a shunt last element and Zsys / g(N+1) behind a series one, and so
// sweeps to the mapped prototype for either input, either parity and any ratio.
TEST_F(BandStopSpecTest, LumpedBandStopKeepsTheLaddersTerminations)
{
    struct Row {
        int input; // DK item: 0 series, 1 shunt
        int order;
        const char* ratio;
    };
    const Row rows[] = {{0, 3, "1"}, {0, 3, "0.5"}, {0, 4, "1"}, {0, 4, "0.5"},
                        {1, 3, "1"}, {1, 3, "0.5"}, {1, 4, "1"}, {1, 4, "0.5"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "input " << row.input << " N=" << row.order << " r=" << row.ratio);
        ui.OnDialog("BandStop", [&row](QDialog& d) {
            Type(d, "N", std::to_string(row.order).c_str());
            Type(d, "T", row.ratio);
            Combo(d, "DK")->setCurrentIndex(row.input);
            d.findChild<QPushButton*>("Calc")->click();
            return Outcome(d);
        });
        ASSERT_EQ(RunBandStopSpec(nullptr), IdOk);
        EXPECT_TRUE(ui.Messages().empty());
        // The synthesis is exact: only pi to ten digits and the 1e-15 losses remain.
        EXPECT_LT(WorstDeviationDb(row.order, std::stod(row.ratio), 60.0), 0.01);
    }
    // The measured case: 0.1 dB, N = 3, r = 0.5, series input. The last element is
    // series, so port 1 is Zsys / g4 = 50 / 0.5.
    ui.OnDialog("BandStop", [](QDialog& d) {
        Type(d, "N", "3");
        Type(d, "T", "0.5");
        Combo(d, "DK")->setCurrentIndex(0);
        d.findChild<QPushButton*>("Calc")->click();
        return Outcome(d);
    });
    ASSERT_EQ(RunBandStopSpec(nullptr), IdOk);
    EXPECT_NEAR(SpecBlock->GValue[4], 0.5, 1e-12);
    EXPECT_EQ(CircuitBlock->Branch[3].Series, 1);
    EXPECT_NEAR(CircuitBlock->Termination[1].real(), 100.0, 1e-9);
    EXPECT_EQ(CircuitBlock->Termination[2], Complex(50.0, 0.0));
}

TEST_F(BandStopSpecTest, RefusedEntriesKeepTheDesignAndTheDialogOpen)
{
    struct Row {
        const char* what;
        int type;
        const char* order;
        const char* ripple;
        const char* message;
        const char* caption;
        const char* impedance = "50";
    };
    const Row rows[] = {
        {"ripple above the cut-off level", 27, "3", "0.5", BandStopRippleMessage, "Corvane"},
        {"order beyond the prototype tables", 27, "30", "0.1", "Order must be from 1 to 23!", "System Message"},
        {"ceramic order", 30, "12", "0.1", "Filter order too high!\n Call factory for assistance. Order must be from 2 to 10!",
         "System Message"},
        {"ceramic band-pass ends beyond matching", 16, "3", "0.1", CavityTooLowMessage, "System Message", "5000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ui.ClearMessages();
        SpecBlock->DesignType = row.type;
        SpecBlock->LoadingType = 0; // the dialog resets it on opening
        const auto spec = Bytes(*SpecBlock);
        const auto circuit = Bytes(*CircuitBlock);
        const auto tem = Bytes(*TemBlock);
        ui.OnDialog("BandStop", [&row](QDialog& d) {
            Type(d, "N", row.order);
            Type(d, "RP", row.ripple);
            Type(d, "ZE", row.impedance);
            d.findChild<QPushButton*>("Calc")->click();
            EXPECT_EQ(Outcome(d), IdCancel);      // the refusal does not accept the dialog
            EXPECT_EQ(Text(d, "RP"), row.ripple); // the user's entries are still there
            d.findChild<QPushButton*>("Cancel")->click();
            return Outcome(d);
        });
        EXPECT_EQ(RunBandStopSpec(nullptr), IdCancel);
        ASSERT_FALSE(ui.Messages().empty());
        EXPECT_EQ(ui.LastMessage(), row.message);
        EXPECT_EQ(ui.Messages().back().caption, row.caption);
        EXPECT_EQ(Bytes(*SpecBlock), spec);
        EXPECT_EQ(Bytes(*CircuitBlock), circuit);
        EXPECT_EQ(Bytes(*TemBlock), tem);
    }
}

// The loaded line's impedance and the hybrid's inductance (henries) share one stored
// field: after a hybrid notch the loaded line shows its own default, the system
// impedance, not an inductance read as ohms.
TEST_F(BandStopSpecTest, LoadedLineAfterAHybridShowsItsOwnImpedance)
{
    SpecBlock->DesignType = 31;
    SpecBlock->SystemImpedance = 50.0;
    SpecBlock->InternalImpedance = 1.53774e-08; // the hybrid's inductor
    TBandStop d;
    EXPECT_EQ(ComboText(d, "DK"), "50        ");
    // What it wrote itself it shows again.
    SpecBlock->InternalImpedance = 1.5;
    TBandStop again;
    EXPECT_EQ(ComboText(again, "DK"), "1.5       ");
}

// Each field refuses what no notch can build, with the field's own message, and
// writes nothing: a line impedance under a millionth of the system impedance, a line a
// quarter wave or longer (capacitive across the stop band), an inductor whose
// reactance at the upper edge is under a millionth of the system impedance.
TEST_F(BandStopSpecTest, NotchFieldsRefuseWhatNoNotchCanBuild)
{
    struct Row {
        int type;
        const char* dk;
        const char* profile;
        const char* message;
    };
    const Row rows[] = {
        {31, "1.5e-8", "40", "Resonator Impedance (Ohm) must be a number from 0.00005 to 1000000"},
        {31, "60", "90", "Resonator Length (degs) must be a number above 0 and below 90"},
        {29, "1e-9", nullptr, "Desired Inductor (nH) must be a number from 0.00000757881 to 999999999999, or 0 for none"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dk);
        SpecBlock->DesignType = row.type;
        SpecBlock->SystemImpedance = 50.0;
        TBandStop d; // resets the loading on opening
        const auto spec = Bytes(*SpecBlock);
        Type(d, "ZE", "50");
        Combo(d, "DK")->setEditText(row.dk);
        if (row.profile != nullptr) {
            Combo(d, "Profile")->setEditText(row.profile);
        }
        ui.ClearMessages();
        EXPECT_EQ(d.ReadBandStopInputs(), 1);
        EXPECT_EQ(ui.LastMessage().rfind(row.message, 0), 0u) << ui.LastMessage();
        EXPECT_EQ(Bytes(*SpecBlock), spec);
    }
}

// A loaded line too long for any tap at its band: one message at the length field
// (not one per resonator), the dialog stays open and the design is as it was.
TEST_F(BandStopSpecTest, LoadedLineTooLongToTapIsRefusedOnce)
{
    SpecBlock->DesignType = 31;
    SpecBlock->LoadingType = 0; // the dialog resets it on opening
    const auto spec = Bytes(*SpecBlock);
    const auto circuit = Bytes(*CircuitBlock);
    const auto tem = Bytes(*TemBlock);
    ui.OnDialog("BandStop", [](QDialog& d) {
        Type(d, "BW", "100");
        Combo(d, "DK")->setEditText("60");
        Combo(d, "Profile")->setEditText("89.9");
        d.findChild<QPushButton*>("Calc")->click();
        EXPECT_EQ(Outcome(d), IdCancel);
        d.findChild<QPushButton*>("Cancel")->click();
        return Outcome(d);
    });
    EXPECT_EQ(RunBandStopSpec(nullptr), IdCancel);
    ASSERT_EQ(ui.Messages().size(), 1u);
    // Named, or (its search for a length that builds out of the Calc's time) no value.
    const bool named = ui.LastMessage().rfind("Resonator Length (degs) must be at most ", 0) == 0;
    const bool ranOut = ui.LastMessage().rfind("Resonator Length (degs): ", 0) == 0 &&
                        ui.LastMessage().find("was found within the time a Calc has") != std::string::npos;
    EXPECT_TRUE(named || ranOut) << ui.LastMessage();
    EXPECT_EQ(Bytes(*SpecBlock), spec);
    EXPECT_EQ(Bytes(*CircuitBlock), circuit);
    EXPECT_EQ(Bytes(*TemBlock), tem);
}

// Each notch construction designed through the dialog and swept through the solver
// against the mapped prototype: the stop band's edges at the 0.1 dB cut-off, the depth
// near fg and the pass band beyond. Each carries its own error:
// - spacing lines: quarter waves only at fg; their phase slope, pi/4 Z0 per line,
//   adds to resonator slopes of about Z0 / (w g), so the spaced LC ladder's band is
//   narrower by about 1.8 % of the bandwidth per 3 % of w, in proportion to w;
// - tapped and line resonators (hybrid, ceramic, loaded line): each resonates with its
//   LC and has the LC's rise of reactance across the band, and one common move of
//   their resonance and slope, tuned on the sweep, puts the edges where the ladder has
//   them: within 2 % of the width between equal ends;
// - embedded notch: the low-pass or high-pass arms add their reactance to the notch
//   arms, an error of about 0.55 / r of the bandwidth with r the cut-off over fg that
//   the balance settles on (about 7 at w = 3 %, 11 at 1 %).
// The untuned tolerances are each case's measured error with a margin of a third; the
// 1 % cases show the errors shrinking with the band.
struct NotchCase {
    const char* what;
    int type;
    int order;
    void (*choose)(QDialog&);
    double lowerTolerance; // of the bandwidth
    double upperTolerance;
    const char* ratio = "1";
    double bwMHz = 30.0;
    double passbandLiftDb = 0.12;
    // Kept with the message naming its miss.
    bool told = false;
};

class BandStopEndToEndTest : public BandStopSpecTest, public ::testing::WithParamInterface<NotchCase> {};

// Where the prototype's loss falls to levelDb on one side of fg (bisection between fg
// and twice the distance of its edge).
double MappedCrossing(const StopBand& band, int n, double ratio, double direction, double levelDb)
{
    double inside = band.fg;
    double outside = band.fg + 2.0 * (band.MappedEdge(direction) - band.fg);
    for (int k = 0; k < 200; ++k) {
        const double mid = 0.5 * (inside + outside);
        (ChebyshevBandstopLossDb(mid, n, Ripple, band.fg, band.bw, ratio) > levelDb ? inside : outside) = mid;
    }
    return 0.5 * (inside + outside);
}

TEST_P(BandStopEndToEndTest, SweepsToTheMappedStopBand)
{
    const NotchCase& c = GetParam();
    const double bw = c.bwMHz * 1e6;
    const StopBand band{std::sqrt((F0 - bw / 2) * (F0 + bw / 2)), bw};
    SpecBlock->DesignType = c.type;
    SpecBlock->FirstElement = 'S';
    ui.OnDialog("BandStop", [&c](QDialog& d) {
        Type(d, "N", std::to_string(c.order).c_str());
        Type(d, "BW", std::to_string(c.bwMHz).c_str());
        Type(d, "T", c.ratio);
        c.choose(d);
        d.findChild<QPushButton*>("Calc")->click();
        return Outcome(d);
    });
    if (c.type == 28) {
        ui.TypeNext("0"); // keep the balanced cut-off
    }
    ASSERT_EQ(RunBandStopSpec(nullptr), IdOk) << ui.LastMessage();
    EXPECT_TRUE(ui.ScriptUsedUp());
    EXPECT_TRUE(ui.Messages().size() == (c.type == 28 || c.told ? 1u : 0u)) << ui.LastMessage();
    if (c.told) {
        EXPECT_EQ(ui.LastMessage().rfind("The tuned notch misses the asked response: ", 0), 0u) << ui.LastMessage();
    }
    if (c.type == 30) {
        // The ceramic resonators carry the estimated unloaded Q, the capacitors their own.
        EXPECT_GT(SpecBlock->UnloadedQ, 0.0);
        EXPECT_EQ(AnaBlock->TLineQ, SpecBlock->UnloadedQ);
        EXPECT_EQ(AnaBlock->IndQ, SpecBlock->UnloadedQ);
        EXPECT_NEAR(AnaBlock->CapQ, 1500.0, 1e-9);
        testing::SetLosslessElements();
    }
    // The edges lie at the cut-off level, over the ends' mismatch loss between unequal
    // ends.
    const double ratio = std::stod(c.ratio);
    const double level = ChebyshevBandstopLossDb(band.MappedEdge(1.0), c.order, Ripple, band.fg, bw, ratio);
    for (double side : {-1.0, 1.0}) {
        SCOPED_TRACE(side);
        const double mapped = MappedCrossing(band, c.order, ratio, side, level);
        EXPECT_NEAR(band.SweptEdge(side, level), mapped, (side < 0 ? c.lowerTolerance : c.upperTolerance) * bw);
        // Two bandwidths outside the edges the prototype ripples below the cut-off level;
        // the constructions lift those ripples by up to 0.09 dB.
        const double f = band.MappedEdge(side) + side * 2 * bw;
        EXPECT_LT(Analyse(f).lossDb, ChebyshevBandstopLossDb(f, c.order, Ripple, band.fg, bw, ratio) + c.passbandLiftDb)
            << f;
    }
    // Lossless resonators: a deep notch near fg (the tuned resonators resonate a little
    // apart, each somewhere inside the middle half of the stop band).
    double deepest = 0.0;
    for (double f = band.fg - bw / 4; f <= band.fg + bw / 4; f += bw / 20000) {
        deepest = std::max(deepest, Analyse(f).lossDb);
    }
    EXPECT_GT(deepest, 60.0);
}

// The ceramic band-pass: the material's line impedance, resonators of 0.05 pF at f0,
// the cavity network matched at both ends. Swept like the TEM cavity: a narrow-band
// design, its edges held to 4 % of the bandwidth and its ripple peak to 0.1 +- 0.1 dB
// (the cavity network's own stated error).
TEST_F(BandStopSpecTest, CeramicBandpassSweepsToThePrototypeRippleAndEdges)
{
    SpecBlock->DesignType = 16;
    ui.OnDialog("BandStop", [](QDialog& d) {
        Type(d, "N", "5");
        Type(d, "BW", "30");
        Combo(d, "DK")->setCurrentIndex(3);      // 38
        Combo(d, "Profile")->setCurrentIndex(3); // 4 mm
        d.findChild<QPushButton*>("Calc")->click();
        return Outcome(d);
    });
    ASSERT_EQ(RunBandStopSpec(nullptr), IdOk) << ui.LastMessage();
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
    const SPECDAT& s = *SpecBlock;
    EXPECT_EQ(TemBlock->dielectricConstant, 38.0);
    EXPECT_NEAR(s.InternalImpedance, 68.77 / std::sqrt(38.0), 1e-12);
    // A line of that impedance resonating with 0.05 pF at 1 GHz.
    EXPECT_NEAR(std::tan(s.ResonatorLengthDeg * M_PI / 180) * 2 * M_PI * 1e9 * 5e-14 * s.InternalImpedance, 1.0, 1e-6);
    EXPECT_EQ(s.CoaxTab, 0);
    // The outline draws one resonator per pole.
    EXPECT_EQ(s.OutlineResonators, 5);
    EXPECT_EQ(CheckCeramicResonators(s, CircuitBlock->RefFrequency), nullptr);
    EXPECT_GT(s.UnloadedQ, 0.0);
    EXPECT_EQ(AnaBlock->TLineQ, s.UnloadedQ);
    EXPECT_NEAR(AnaBlock->CapQ, 1500.0, 1e-9);

    testing::SetLosslessElements();
    constexpr double bw = 30e6;
    const auto band = testing::MeasureBand(F0 - 2 * bw, F0 + 2 * bw, 8001, Ripple * 1.0001);
    EXPECT_TRUE(band.analysed);
    EXPECT_NEAR(band.lowerEdge, F0 - bw / 2, 0.04 * bw);
    EXPECT_NEAR(band.upperEdge, F0 + bw / 2, 0.04 * bw);
    EXPECT_NEAR(band.peakLossDb, Ripple, 0.1);
    EXPECT_GT(testing::SweptLossDb(F0 - 1.5 * bw), 20.0);
    EXPECT_GT(testing::SweptLossDb(F0 + 1.5 * bw), 20.0);
}

void ChooseLowpassSeries(QDialog& d)
{
    Combo(d, "DK")->setCurrentIndex(0);
    Combo(d, "Profile")->setCurrentIndex(0);
}
void ChooseHighpassShunt(QDialog& d)
{
    Combo(d, "DK")->setCurrentIndex(1);
    Combo(d, "Profile")->setCurrentIndex(1);
}
void ChooseInductor(QDialog& d) { Combo(d, "DK")->setEditText("20"); }
void ChooseNoInductor(QDialog& d) { Combo(d, "DK")->setEditText("0"); }
void ChooseCeramic(QDialog& d)
{
    Combo(d, "DK")->setCurrentIndex(3);      // 38
    Combo(d, "Profile")->setCurrentIndex(3); // 4 mm
}
void ChooseLoadedLine(QDialog& d)
{
    Combo(d, "DK")->setEditText("60");
    Combo(d, "Profile")->setEditText("40");
}

INSTANTIATE_TEST_SUITE_P(
    Notches, BandStopEndToEndTest,
    ::testing::Values(NotchCase{"embedded low-pass", 28, 3, ChooseLowpassSeries, 0.11, 0.087},
                      NotchCase{"embedded low-pass", 28, 4, ChooseLowpassSeries, 0.102, 0.082},
                      NotchCase{"embedded high-pass", 28, 3, ChooseHighpassShunt, 0.084, 0.112},
                      NotchCase{"embedded high-pass", 28, 4, ChooseHighpassShunt, 0.08, 0.105},
                      NotchCase{"embedded low-pass", 28, 3, ChooseLowpassSeries, 0.064, 0.055, "1", 10},
                      NotchCase{"embedded high-pass", 28, 3, ChooseHighpassShunt, 0.055, 0.065, "1", 10},
                      NotchCase{"spaced LC", 29, 3, ChooseNoInductor, 0.024, 0.025},
                      NotchCase{"spaced LC", 29, 3, ChooseNoInductor, 0.0085, 0.0085, "1", 10},
                      NotchCase{"spaced LC", 29, 3, ChooseNoInductor, 0.0012, 0.0012, "0.5", 5},
                      NotchCase{"spaced LC", 29, 4, ChooseNoInductor, 0.0012, 0.0012, "0.5", 5},
                      NotchCase{"hybrid", 29, 3, ChooseInductor, 0.02, 0.02},
                      NotchCase{"hybrid", 29, 4, ChooseInductor, 0.02, 0.02},
                      NotchCase{"hybrid", 29, 3, ChooseInductor, 0.02, 0.02, "1", 10},
                      NotchCase{"ceramic", 30, 3, ChooseCeramic, 0.02, 0.02},
                      NotchCase{"ceramic", 30, 4, ChooseCeramic, 0.02, 0.02},
                      NotchCase{"ceramic", 30, 3, ChooseCeramic, 0.02, 0.02, "1", 10},
                      NotchCase{"ceramic", 30, 4, ChooseCeramic, 0.02, 0.02, "0.5", 5},
                      NotchCase{"loaded line", 31, 3, ChooseLoadedLine, 0.02, 0.02},
                      NotchCase{"loaded line", 31, 4, ChooseLoadedLine, 0.02, 0.02},
                      NotchCase{"loaded line", 31, 3, ChooseLoadedLine, 0.02, 0.02, "1", 10}),
    [](const auto& info) {
        const NotchCase& c = info.param;
        std::string name = std::string(c.what) + " order " + std::to_string(c.order) + " ratio " + c.ratio + " bw " +
                           std::to_string(static_cast<int>(c.bwMHz)) + "MHz";
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(BandStopSpecTest, CancelKeepsTheDesignButTheLoadingReset)
{
    const auto circuit = Bytes(*CircuitBlock);
    ui.OnDialog("BandStop", [](QDialog& d) {
        Type(d, "FO", "2000");
        Type(d, "N", "8");
        d.findChild<QPushButton*>("Cancel")->click();
        return Outcome(d);
    });
    EXPECT_EQ(RunBandStopSpec(nullptr), IdCancel);
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(SpecBlock->LoadingType, 0);
    EXPECT_EQ(SpecBlock->Order, 3);
    EXPECT_EQ(SpecBlock->CenterFrequency, 1e9);
    EXPECT_EQ(Bytes(*CircuitBlock), circuit);
}

TEST_F(BandStopSpecTest, HelpPageFollowsTheDesignType)
{
    struct Row {
        int type;
        const char* page;
    };
    const Row rows[] = {{16, "/html/corv0fow.htm"}, {27, "/html/corv5s4w.htm"}, {28, "/html/corv8dgo.htm"},
                        {29, "/html/corv4ieg.htm"}, {30, "/html/corv0kvc.htm"}, {31, "/html/corv2nc8.htm"}};
    for (const Row& row : rows) {
        SpecBlock->DesignType = row.type;
        TBandStop d;
        d.findChild<QPushButton*>("CallHelp")->click();
        ASSERT_FALSE(ui.OpenedUrls().empty());
        EXPECT_TRUE(ui.OpenedUrls().back().ends_with(row.page)) << ui.OpenedUrls().back();
    }
    EXPECT_EQ(ui.OpenedUrls().size(), 6u);
}

} // namespace
} // namespace corvane
