// The TEM mechanical dimensions window, driven by its control names: medium defaults
// and limit lines, the one-change-per-reading rule with its dead band, the dielectric
// clamp, the range checks, and what Calc, Close and Cancel leave in the design.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <gtest/gtest.h>

#include "design/Blocks.h"
#include "resonators/ConductorQ.h"
#include "resonators/CrossSectionSolver.h"
#include "resonators/LineModels.h"
#include "resonators/forms/TemDimensionsDialog.h"
#include "resonators/forms/TransmissionLineCalculator.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/DialogFocus.h"
#include "support/PressTime.h"
#include "prototype/ProtoChoice.h"
#include "synthesis/CombInterdigital.h"
#include "synthesis/EdgeCoupledNetwork.h"
#include "TemFieldCheck.h"

namespace corvane {
namespace {

using testing::Bytes;
using testing::DesignStateTest;

constexpr double Pi = 3.141592654;

// Round-rod law between planes b apart in air.
double D(double z, double b) { return b / (0.25 * Pi * std::pow(10.0, z / 138.0)); }
double Z(double w, double b) { return 138.0 * std::log10(4.0 * b / (Pi * w)); }

class TemDialogTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::SetDisplayUnits({"MHz", "Ohm", "in"});
        SPECDAT& s = *SpecBlock;
        s.DesignType = 6; // the cavity: every rod d(Za), no circuit needed
        s.CenterFrequency = 1e9;
        s.InternalImpedance = 60.0;
        s.ResonatorLengthDeg = 45.0;
        CircuitBlock->RefFrequency = 1e9;
        TEMDAT& t = *TemBlock;
        t.dielectricConstant = 1.0;
        t.groundPlaneSpacing = 1.0;
        t.rodCount = 3;
        t.medium = TemMedium::RoundRod;
    }
    template <typename T = QLineEdit>
    static T* C(QDialog& d, const char* name)
    {
        return d.findChild<T*>(name);
    }
    static void Type(QDialog& d, const char* name, const char* text) { C(d, name)->setText(text); }
    static std::string Label(QDialog& d, const char* name) { return C<QLabel>(d, name)->text().toStdString(); }

    // Edge-coupled half wave, 5 poles, 1880/60 MHz, 50 ohm.
    static void EdgeCoupledDesign()
    {
        SPECDAT& s = *SpecBlock;
        s.DesignType = 9;
        s.FilterClass = 'B';
        s.CenterFrequency = 1.88e9;
        s.SystemImpedance = 50.0;
        s.InternalImpedance = 50.0;
        s.TransferType = TransferChebyshev;
        s.Order = 5;
        s.RippleDb = 0.1;
        s.BandwidthLevelDb = 0.1;
        s.Bandwidth = 60e6;
        s.TerminationRatio = 1.0;
        ASSERT_EQ(MakeLowpassPrototype(), 0);
        ASSERT_EQ(BuildEdgeCoupledNetwork(), 0);
    }

    // Interdigital, tapped, 3 poles, 4150/8.4 MHz, 0.03 dB, 29 ohm rods of 89.97 degrees:
    // loading capacitors of about 0.74 fF, which build.
    static void InterdigitalNearAQuarterWave()
    {
        SPECDAT& s = *SpecBlock;
        s.DesignType = 8;
        s.FilterClass = 'B';
        s.LoadingType = LoadingTapped;
        s.TransferType = TransferChebyshev;
        s.Order = 3;
        s.CenterFrequency = 4150e6;
        s.Bandwidth = 8.4e6;
        s.RippleDb = 0.03;
        s.BandwidthLevelDb = 0.03;
        s.TerminationRatio = 1.0;
        s.SystemImpedance = 50.0;
        s.InternalImpedance = 29.0;
        s.ResonatorLengthDeg = 89.97;
        CircuitBlock->RefFrequency = s.CenterFrequency;
        TemBlock->dielectricConstant = 1.0;
        ASSERT_EQ(MakeLowpassPrototype(), 0);
        ASSERT_EQ(BuildInterdigitalLines(), 0);
        TemBlock->spacingsApplied = 0;
    }

    // The least capacitor of the circuit, in farads.
    static double LeastCapacitor()
    {
        double least = HUGE_VAL;
        const CIRCUIT& c = *CircuitBlock;
        for (int k = 1; k <= c.BranchCount; ++k) {
            if (c.Branch[k].Kind == BranchKind::C)
                least = std::min(least, c.Branch[k].Value1);
        }
        return least;
    }

    // The middle one of the lines the window solved, alone in its medium.
    static RowLayout MiddleLine(double& w)
    {
        RowLayout r = testing::TemLayout();
        int lines = 0;
        while (lines < 30 && TemBlock->width[lines + 1] > 0.0)
            ++lines;
        w = TemBlock->width[(lines + 1) / 2];
        return r;
    }
};

TEST_F(TemDialogTest, RoundRodOpensOnTheRodLawAndItsLimits)
{
    TTEMDimens d;
    EXPECT_EQ(d.windowTitle(), "Round Rod Mechanical Dimension");
    const TEMDAT& t = *TemBlock;
    EXPECT_NEAR(t.nominalWidth, D(60.0, 1.0), 1e-12);
    EXPECT_EQ(t.wallDistance, t.nominalWidth);
    // Half a wavelength at 1 GHz in air: 5.9014 in.
    EXPECT_NEAR(t.groundPlaneMax, 0.5 * 299792458.0 / 1e9 / 0.0254, 1e-9);
    EXPECT_EQ(Label(d, "Limit1"), "Ground Plane Spacing <  5.901 in");
    EXPECT_EQ(Label(d, "Limit2"), "Impedance:  2.000Ohm< Z < 150.000Ohm");
    EXPECT_EQ(Label(d, "Limit3"), "Diameter:  0.040 < Dia. <  0.900");
    EXPECT_EQ(Label(d, "BarDiaL"), "Rod Diameter, Za= 60.000:");
    EXPECT_EQ(Label(d, "Dimen"), "Dimensions are expressed in MHz's and in's");
    EXPECT_EQ(C(d, "GPST")->text(), " 1.000");
}

TEST_F(TemDialogTest, StripMediaStartFromTheirFixedDefaults)
{
    TemBlock->medium = TemMedium::Microstrip;
    TTEMDimens d;
    EXPECT_EQ(d.windowTitle(), "Microstrip Mechanical Dimension");
    const TEMDAT& t = *TemBlock;
    EXPECT_EQ(t.dielectricConstant, 2.1);
    EXPECT_EQ(t.groundPlaneSpacing, 0.031);
    EXPECT_EQ(t.metalThickness, 0.0014);
    EXPECT_EQ(t.coverHeight, 0.2);
    EXPECT_NEAR(t.nominalWidth, 0.031 / 3, 1e-15);
    EXPECT_EQ(Label(d, "GPSL"), "Board Height:");
    EXPECT_EQ(Label(d, "SpacWallL"), "Cover Height:");
    EXPECT_EQ(Label(d, "Limit5"), "Cover Height > 0.031 ");
}

// One change per reading: spacing before width before dielectric constant; 0.002 or
// less is no change.
TEST_F(TemDialogTest, ReadingTakesTheFirstChangeBeyondTheDeadBand)
{
    struct Case {
        const char* gps;
        const char* dia;
        const char* er;
        double b, w, er_;
    };
    const double w0 = D(60.0, 1.0); // 0.46787
    const Case cases[] = {
        {"1.2", "0.3", "2.0", 1.2, D(60.0, 1.2), 1.0},            // spacing wins, width by the rod law
        {"1.0015", "0.3", "2.0", 1.0, 0.3, 1.0},                  // spacing in the dead band: width
        {"1.0", " 0.4695", "2.0", 1.0, w0, 2.0},                   // width in the dead band: er
        {"1.0", "0.4665", "1.0019", 1.0, w0, 1.0},                // all in the dead band
    };
    for (const Case& c : cases) {
        SetUp();
        TTEMDimens d;
        Type(d, "GPST", c.gps);
        Type(d, "BarDiaT", c.dia);
        Type(d, "DielKT", c.er);
        EXPECT_EQ(d.ReadDimensionEdits(), 0) << c.gps << ' ' << c.dia << ' ' << c.er << ui.LastMessage();
        const TEMDAT& t = *TemBlock;
        EXPECT_NEAR(t.groundPlaneSpacing, c.b, 1e-12) << c.gps;
        EXPECT_NEAR(t.nominalWidth, c.w, 1e-4) << c.dia;
        EXPECT_NEAR(t.dielectricConstant, c.er_, 1e-12) << c.er;
    }
}

TEST_F(TemDialogTest, HigherDielectricClampsTheSpacingAndScalesTheWidth)
{
    TemBlock->groundPlaneSpacing = 5.0;
    TTEMDimens d;
    const double w = TemBlock->nominalWidth;
    Type(d, "DielKT", "2.0");
    ASSERT_EQ(d.ReadDimensionEdits(), 0) << ui.LastMessage();
    const TEMDAT& t = *TemBlock;
    const double half = 0.5 * 39.37007874015748 * 299792458.0 / (std::sqrt(2.0) * 1e9);
    EXPECT_NEAR(t.groundPlaneSpacing, half, 1e-9);
    EXPECT_NEAR(t.nominalWidth, w * half / 5.0, 1e-9);
    EXPECT_NEAR(SpecBlock->InternalImpedance, Z(t.nominalWidth, half) / std::sqrt(2.0), 1e-9);
}

TEST_F(TemDialogTest, RodOutsideItsRangeIsRedrawnFromTheImpedanceSilently)
{
    TTEMDimens d;
    Type(d, "BarDiaT", "0.95"); // 0.95 b
    ASSERT_EQ(d.ReadDimensionEdits(), 0);
    // The width edit made Za = Z(0.95) = 39.8 ohm; the rod drawn again from it.
    const double za = Z(0.95, 1.0);
    EXPECT_NEAR(TemBlock->nominalWidth, D(za, 1.0), 1e-9);
    EXPECT_EQ(C(d, "BarDiaT")->text().toStdString(), " 0.950");
    EXPECT_TRUE(ui.Messages().empty());
}

// Each refusal names the parameter by its limit line, or by its row with the range of
// a field that is no length or constant at all.
TEST_F(TemDialogTest, OutOfRangeReadingsAreRefusedWithTheMessage)
{
    struct Case {
        int medium;
        const char* edit;
        const char* text;
        const char* named;
    };
    const Case cases[] = {
        {TemMedium::RoundRod, "BarDiaT", "0.001", "Za = 428"},                     // Za = 428 ohm
        {TemMedium::RoundRod, "GPST", "7.0", "Ground Plane Spacing < "},           // beyond half a wavelength
        {TemMedium::Stripline, "BarThkT", "0", "Metal Thickness must be a number above 0"}, // no metal
        {TemMedium::Stripline, "BarThkT", "0.01", "Metal Thickness <  0.006"},     // thicker than 0.1 b
        {TemMedium::Microstrip, "BarThkT", "0", "Metal Thickness must be a number above 0"},
        {TemMedium::Microstrip, "SpacWallT", "0.02", "Cover Height > 0.031"},      // cover below the board
        {TemMedium::RectBar, "BarThkT", "0.05", "Bar Thickness:  0.100 < Thickness"}, // thinner than 0.1 b
        {TemMedium::Stripline, "GPST", "0", "Ground Plane Spacing must be a number above 0"},
        {TemMedium::Microstrip, "GPST", "-0.031", "Board Height must be a number above 0"},
        {TemMedium::Stripline, "BarDiaT", "0", "Strip Width must be a number above 0"},
        {TemMedium::RoundRod, "SpacWallT", "abc", "Spacing, end rod to wall must be a number above 0"},
        {TemMedium::RoundRod, "DielKT", "nan", "Dielectric Constant must be a number from 1 to 10000"},
        {TemMedium::RectBar, "GPST", "1e308", "Ground Plane Spacing must be a number above 0"},
    };
    for (const Case& c : cases) {
        SetUp();
        TemBlock->medium = c.medium;
        TTEMDimens d;
        const auto opened = Bytes(*TemBlock);
        const double za = SpecBlock->InternalImpedance;
        Type(d, c.edit, c.text);
        ui.ClearMessages();
        EXPECT_EQ(d.ReadDimensionEdits(), 1) << c.medium << ' ' << c.edit << ' ' << c.text;
        EXPECT_EQ(ui.Messages().size(), 1u) << c.edit << ' ' << c.text;
        // A refused reading stores nothing, also what it read before the refusal.
        EXPECT_TRUE(Bytes(*TemBlock) == opened) << c.medium << ' ' << c.edit << ' ' << c.text;
        EXPECT_EQ(SpecBlock->InternalImpedance, za) << c.edit;
        const std::string message = ui.LastMessage();
        EXPECT_EQ(message.rfind(std::string(ParametersOutOfRangeMessage) + "\n", 0), 0u) << message;
        EXPECT_NE(message.find(c.named), std::string::npos) << c.medium << ' ' << c.edit << ": " << message;
        EXPECT_TRUE(std::isfinite(SpecBlock->InternalImpedance));
    }
}

TEST_F(TemDialogTest, EdgeCoupledAndHairPinNeverFailOnTheWall)
{
    TemBlock->medium = TemMedium::Microstrip;
    for (int type : {9, 10}) {
        SpecBlock->DesignType = type;
        TTEMDimens d;
        // A wall (cover) 0.04 away from a strip 0.05 wide: too close for a rod array.
        TemBlock->wallDistance = 0.04;
        TemBlock->nominalWidth = 0.05;
        EXPECT_EQ(d.CheckDimensionRanges(), 0) << type;
    }
    SpecBlock->DesignType = 7;
    TTEMDimens d;
    TemBlock->nominalWidth = 0.05;
    TemBlock->wallDistance = 0.04;
    EXPECT_EQ(d.CheckDimensionRanges(), 1);
}

TEST_F(TemDialogTest, CalcStopsOnARefusedReading)
{
    TTEMDimens d;
    Type(d, "BarDiaT", "0.001");
    C<QPushButton>(d, "Calc")->click();
    EXPECT_FALSE(d.Calculated());
    EXPECT_TRUE(C<QPlainTextEdit>(d, "Memo1")->toPlainText().isEmpty());
    EXPECT_EQ(TemBlock->width[1], 0.0);
}

// Close or Cancel, with or without Calc: only Close after a solved Calc changes the
// design; everything else gives back Za, TEMDAT and the Q estimate as they were.
TEST_F(TemDialogTest, OnlyCloseAfterASolvedCalcApplies)
{
    struct Case {
        bool calc;
        const char* button;
        bool applied;
    };
    const Case cases[] = {{false, "Close", false}, {true, "Close", true}, {false, "BitBtn1", false}, {true, "BitBtn1", false}};
    for (const Case& c : cases) {
        SetUp();
        const auto temBefore = Bytes(*TemBlock);
        const SPECDAT spec = *SpecBlock;
        const auto anaBefore = Bytes(*AnaBlock);
        TTEMDimens d;
        Type(d, "BarDiaT", "0.4"); // Za follows the width
        if (c.calc) {
            C<QPushButton>(d, "Calc")->click();
            ASSERT_TRUE(d.Solved()) << ui.LastMessage();
            EXPECT_NEAR(TemBlock->gap[2], 1.1 - 0.4, 1e-9); // b + 0.1 - w
        } else {
            ASSERT_EQ(d.ReadDimensionEdits(), 0);
        }
        EXPECT_NE(SpecBlock->InternalImpedance, 60.0);
        C<QPushButton>(d, c.button)->click();
        if (c.applied) {
            EXPECT_EQ(d.result(), QDialog::Accepted);
            EXPECT_EQ(TemBlock->spacingsApplied, 1);
            EXPECT_NEAR(SpecBlock->InternalImpedance, Z(0.4, 1.0), 1e-9);
        } else {
            EXPECT_EQ(d.result(), QDialog::Rejected) << c.button << c.calc;
            EXPECT_EQ(Bytes(*TemBlock), temBefore) << c.button << c.calc;
            EXPECT_EQ(SpecBlock->InternalImpedance, 60.0) << c.button << c.calc;
            // The report names the design in its title; the Q estimate is put back.
            EXPECT_EQ(SpecBlock->UnloadedQ, spec.UnloadedQ) << c.button << c.calc;
            EXPECT_EQ(SpecBlock->Qc, spec.Qc) << c.button << c.calc;
            EXPECT_EQ(SpecBlock->Qd, spec.Qd) << c.button << c.calc;
            EXPECT_EQ(Bytes(*AnaBlock), anaBefore) << c.button << c.calc;
        }
    }
}

// Equal rods move every rod to one width, and the loading and taps with them: the
// interdigital design above, whose capacitors build, rebuilds with equal bars or strips
// at 0.35 and 0.22 fF, below the half femtofarad any capacitor can be made to. Close
// refuses it at Equal Rods, naming the part, the design as it was before Close and the
// window open; unequal rods, as the message says, build every part and Close applies
// them. Equal round rods keep their capacitors and are applied at once.
TEST_F(TemDialogTest, CloseRefusesARebuiltPartBeyondTheRuleAtTheFieldThatMovesIt)
{
    struct Case {
        int medium;
        bool refused;
    };
    for (const Case& c : {Case{TemMedium::RectBar, true}, Case{TemMedium::Stripline, true},
                          Case{TemMedium::RoundRod, false}}) {
        SCOPED_TRACE(c.medium);
        SetUp();
        ASSERT_NO_FATAL_FAILURE(InterdigitalNearAQuarterWave());
        ASSERT_GE(LeastCapacitor(), 0.5e-15);
        TemBlock->medium = c.medium;
        TTEMDimens d;
        testing::ShowWithFocus(d);
        C<QComboBox>(d, "EqualT")->setCurrentIndex(0); // Yes
        C<QPushButton>(d, "Calc")->click();
        ASSERT_TRUE(d.Solved()) << ui.LastMessage();
        const auto tem = Bytes(*TemBlock);
        const auto circuit = Bytes(*CircuitBlock);
        const auto spec = Bytes(*SpecBlock);
        ui.ClearMessages();
        C<QPushButton>(d, "Close")->setFocus();
        C<QPushButton>(d, "Close")->click();
        if (c.refused) {
            EXPECT_NE(d.result(), QDialog::Accepted);
            EXPECT_EQ(TemBlock->spacingsApplied, 0);
            EXPECT_TRUE(Bytes(*TemBlock) == tem);
            EXPECT_TRUE(Bytes(*CircuitBlock) == circuit);
            EXPECT_TRUE(Bytes(*SpecBlock) == spec);
            ASSERT_EQ(ui.Messages().size(), 1u);
            const std::string message = ui.LastMessage();
            EXPECT_NE(message.find("a capacitor of"), std::string::npos) << message;
            EXPECT_NE(message.find("Equal Rods (Y/N) must be No!"), std::string::npos) << message;
            const QWidget* focus = QApplication::focusWidget();
            if (focus != nullptr && qobject_cast<QComboBox*>(focus->parentWidget()) != nullptr)
                focus = focus->parentWidget();
            EXPECT_EQ(focus, C<QComboBox>(d, "EqualT"));
            // As the message says.
            C<QComboBox>(d, "EqualT")->setCurrentIndex(1); // No
            C<QPushButton>(d, "Calc")->click();
            ASSERT_TRUE(d.Solved()) << ui.LastMessage();
            ui.ClearMessages();
            C<QPushButton>(d, "Close")->click();
        }
        EXPECT_EQ(d.result(), QDialog::Accepted) << ui.LastMessage();
        EXPECT_EQ(TemBlock->spacingsApplied, 1);
        EXPECT_GE(LeastCapacitor(), 0.5e-15);
        for (const auto& m : ui.Messages())
            EXPECT_EQ(m.text.find("out of range"), std::string::npos) << m.text;
    }
}

TEST_F(TemDialogTest, CloseAfterAFailedSolveAppliesNothing)
{
    SpecBlock->DesignType = 7;
    TemBlock->rodCount = 40; // more rods than the arrays hold
    const auto before = Bytes(*TemBlock);
    const auto anaBefore = Bytes(*AnaBlock);
    TTEMDimens d;
    C<QPushButton>(d, "Calc")->click();
    EXPECT_TRUE(d.Calculated());
    EXPECT_FALSE(d.Solved());
    EXPECT_TRUE(ui.Showed("Too many rods for the dimension solver: at most 28 rods."));
    C<QPushButton>(d, "Close")->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(Bytes(*TemBlock), before);
    EXPECT_EQ(Bytes(*AnaBlock), anaBefore); // no Q's of an unsolved geometry
    EXPECT_EQ(TemBlock->spacingsApplied, 0);
}

TEST_F(TemDialogTest, CommandRefusesOnceSpacingsAreApplied)
{
    TemBlock->spacingsApplied = 1;
    EXPECT_FALSE(RunTemDimensions(TemMedium::Stripline));
    EXPECT_EQ(ui.LastMessage(), SpacingsAlreadyMessage);
    EXPECT_TRUE(ui.ShownDialogs().empty());
    EXPECT_EQ(TemBlock->medium, TemMedium::RoundRod);
}

TEST_F(TemDialogTest, NoFrequencyIsRefusedBeforeAnythingDividesByIt)
{
    CircuitBlock->RefFrequency = 0.0;
    TTEMDimens d;
    EXPECT_EQ(d.ReadDimensionEdits(), 1);
    EXPECT_EQ(ui.LastMessage(), NoFrequencyMessage);
}

} // namespace
} // namespace corvane

namespace corvane {
namespace {

TEST_F(TemDialogTest, HelpOpensItsPage)
{
    TTEMDimens d;
    C<QPushButton>(d, "CallHelp")->click();
    ASSERT_FALSE(ui.OpenedUrls().empty());
    EXPECT_TRUE(ui.OpenedUrls().back().ends_with("/html/corv5bcd.htm")) << ui.OpenedUrls().back();
    EXPECT_TRUE(std::filesystem::exists(std::string(CORVANE_SOURCE_DIR) + "/data/html/corv5bcd.htm"));
}

// An ordinary edge-coupled design (5 poles, 1880/60 MHz): the stripline window solves
// it from the defaults it proposes, and at a ground-plane spacing of 250 mil, and every
// section's strips have their modes in a finer field within 1 %; the coupled
// stripline formula's own limit (gaps of five thicknesses) no longer refuses it.
TEST_F(TemDialogTest, StriplineSolvesAnEdgeCoupledDesignFromItsDefaults)
{
    ASSERT_NO_FATAL_FAILURE(EdgeCoupledDesign());
    TemBlock->medium = TemMedium::Stripline;
    for (const char* spacing : {"", "0.25"}) {
        TTEMDimens d;
        if (*spacing != '\0') {
            Type(d, "GPST", spacing);
        }
        ui.ClearMessages();
        d.CalcClick();
        ASSERT_TRUE(d.Solved()) << spacing << ' ' << ui.LastMessage();
        EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
        const CIRCUIT& c = *CircuitBlock;
        for (int k = 2; k < c.BranchCount; ++k) { // the inner sections: their own modes
            const RowCaps f = testing::SectionField(2 * k - 1, k);
            ASSERT_TRUE(f.ok) << k;
            EXPECT_NEAR(ImpedanceOfNormCap(f.even[0]) / c.Branch[k].Value1, 1.0, 0.01) << spacing << ' ' << k;
            EXPECT_NEAR(ImpedanceOfNormCap(f.even[0] + 2.0 * f.mutual[0]) / c.Branch[k].Value2, 1.0, 0.01)
                << spacing << ' ' << k;
        }
        d.reject();
    }
}


// One window, Calc at the proposed 62 mil, then Calc at 250 mil: the second solves
// from what the window shows. New planes keep the impedance and the strip follows in
// the stripline's own law (the round-rod law gave a 46-mil strip of 154 ohm, refused);
// the limits box and the refusal name the same impedance bounds.
TEST_F(TemDialogTest, StriplineCalcAtANewSpacingSolvesFromTheShownFields)
{
    EdgeCoupledDesign();
    TemBlock->medium = TemMedium::Stripline;
    TTEMDimens d;
    d.CalcClick();
    ASSERT_TRUE(d.Solved()) << ui.LastMessage();
    const double za = SpecBlock->InternalImpedance;
    const QString first = C<QPlainTextEdit>(d, "Memo1")->toPlainText();
    Type(d, "GPST", "0.25");
    ui.ClearMessages();
    d.CalcClick();
    ASSERT_TRUE(d.Solved()) << ui.LastMessage();
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
    EXPECT_NE(C<QPlainTextEdit>(d, "Memo1")->toPlainText(), first);
    EXPECT_NEAR(SpecBlock->InternalImpedance / za, 1.0, 0.01);
    EXPECT_NEAR(StriplineImpedance(TemBlock->nominalWidth, 1.0, 0.25, TemBlock->metalThickness) / za, 1.0, 0.01);
    // A strip of 154 ohm is refused, the message quoting the limits box.
    Type(d, "BarDiaT", "0.004");
    ui.ClearMessages();
    d.CalcClick();
    ASSERT_FALSE(ui.Messages().empty());
    EXPECT_NE(ui.LastMessage().find(Label(d, "Limit2")), std::string::npos) << ui.LastMessage();
}

// The Q the window states for its lines is the conductor Q of the cross-section it
// returns (smooth copper): between 0.4 and 1.1 of the incremental-inductance Q of the
// middle resonator's line solved again on a finer mesh, within 25 % of the transmission-
// line calculator's for a line of the same impedance, and Close hands it to the sweep.
// It stood 24 times too high (8452 at 62 mil against 364).
TEST_F(TemDialogTest, StatedLineQIsTheConductorQOfTheReturnedLine)
{
    struct Case {
        int medium;
        const char* spacing;
        const char* er;
    };
    const Case cases[] = {
        {TemMedium::Stripline, "", ""},
        {TemMedium::Stripline, "0.25", ""},
        {TemMedium::Stripline, "", "2.2"},
        {TemMedium::Microstrip, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.medium) + " " + c.spacing + " " + c.er);
        SetUp();
        EdgeCoupledDesign();
        TemBlock->medium = c.medium;
        TTEMDimens d;
        if (*c.spacing != '\0')
            Type(d, "GPST", c.spacing);
        if (*c.er != '\0')
            Type(d, "DielKT", c.er);
        d.CalcClick();
        // The instrumented build runs the microstrip fit twenty times slower: its press
        // may run out first, and then the window says so.
        if (testing::InstrumentedPressRanOut(d.Solved(), ui.LastMessage(), FitOutOfTimeMessage))
            continue;
        ASSERT_TRUE(d.Solved()) << ui.LastMessage();
        const double stated = AnaBlock->TLineQ;
        double w = 0.0;
        const RowLayout line = MiddleLine(w);
        ASSERT_GT(w, 0.0);
        const double metal = LoneLineConductorQ(line, w, 1.88e9, 2.0);
        EXPECT_GE(stated, 0.4 * metal) << stated << " " << metal;
        EXPECT_LE(stated, 1.1 * metal) << stated << " " << metal;
        if (c.medium == TemMedium::Stripline) {
            FieldCrossSection x;
            x.planeSpacing = line.b;
            x.conductors = {FieldConductor::Bar(0.0, line.b / 2.0, w, line.t)};
            TLineValues v;
            v.b = line.b;
            v.er = line.er;
            v.f = 1.88e9;
            v.z = LineImpedance(SolveCrossSection(x), 0, line.er);
            v.degrees = 90.0;
            v.t = line.t;
            CalculateTLine(TLineStructure::Stripline, v);
            EXPECT_NEAR(stated / v.q, 1.0, 0.25) << stated << " " << v.q;
        }
        d.CloseClick();
        EXPECT_EQ(AnaBlock->TLineQ, stated);
    }
}

// Rods: the rule of thumb stays, never above the rods' own conductor Q.
TEST_F(TemDialogTest, RodLineQStaysWithinTheRodsConductorQ)
{
    for (const char* spacing : {"1.0", "0.3"}) {
        SetUp();
        TTEMDimens d;
        Type(d, "GPST", spacing);
        d.CalcClick();
        ASSERT_TRUE(d.Solved()) << ui.LastMessage();
        double w = 0.0;
        const RowLayout line = MiddleLine(w);
        const double metal = LoneLineConductorQ(line, w, 1e9, 2.0);
        EXPECT_GE(AnaBlock->TLineQ, 0.4 * metal) << spacing;
        EXPECT_LE(AnaBlock->TLineQ, 1.1 * metal) << spacing;
    }
}

} // namespace
} // namespace corvane
