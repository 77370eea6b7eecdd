#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <vector>
#include <cstdlib>
#include <gtest/gtest.h>

#include "resonators/CoupledLineModels.h"
#include "resonators/CrossSectionSolver.h"
#include "resonators/TemFieldFit.h"
#include "resonators/TemGeometry.h"
#include "design/TemBlock.h"
#include "resonators/forms/CoupledLineCalculator.h"
#include "support/CaptionFit.h"
#include "support/DesignSetup.h"
#include "support/PressTime.h"
#include "support/DesignState.h"
#include "support/SeededDraw.h"

namespace corvane::testing {
namespace {

constexpr double Pi = 3.14159265358979323846;

// Arithmetic-geometric mean; K(k) = pi / (2 AGM(1, k')).
double Agm(double a, double b)
{
    for (int i = 0; i < 40; ++i) {
        const double next = 0.5 * (a + b);
        b = std::sqrt(a * b);
        a = next;
    }
    return a;
}

// K(k') / K(k).
double EllipticRatio(double k) { return Agm(1.0, std::sqrt(1.0 - k * k)) / Agm(1.0, k); }

// Cohn (1955), zero-thickness edge-coupled stripline mode impedances.
void CohnModes(double er, double b, double w, double s, double& zoo, double& zoe)
{
    const double a = std::tanh(Pi * w / (2.0 * b));
    const double c = std::tanh(Pi * (w + s) / (2.0 * b));
    zoe = 30.0 * Pi / std::sqrt(er) * EllipticRatio(a * c);
    zoo = 30.0 * Pi / std::sqrt(er) * EllipticRatio(a / c);
}

// The pair the dialog shows, in a field finer than the dialog's.
RowCaps ShownPairField(int medium, const ClineValues& v)
{
    RowLayout r;
    r.medium = medium;
    r.b = v.b;
    r.t = v.t;
    r.er = v.er;
    r.cover = v.hc;
    r.widths = {v.width, v.width};
    r.gaps = {v.gap};
    return SolveRowCaps(r, 1.5);
}

class ClineDialogTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        SetDisplayUnits({"GHz", "Ohm", "in"});
        TemBlock->groundPlaneSpacing = 1.0;
        TemBlock->dielectricConstant = 1.0;
        TemBlock->rodOddModeZ[1] = 36.038;
        TemBlock->rodEvenModeZ[1] = 69.371;
        SpecBlock->CenterFrequency = 1e9;
        SpecBlock->ResonatorLengthDeg = 90.0;
    }

    static QLineEdit* Edit(QDialog& d, const char* name) { return d.findChild<QLineEdit*>(name); }
    static QString Text(QDialog& d, const char* name)
    {
        if (auto* edit = d.findChild<QLineEdit*>(name)) {
            return edit->text();
        }
        return d.findChild<QLabel*>(name)->text();
    }
    static void Type(QDialog& d, const char* name, const char* text) { Edit(d, name)->setText(text); }
    static void Choose(QDialog& d, const char* radio) { d.findChild<QRadioButton*>(radio)->click(); }
    static void Mode(QDialog& d, const char* item) { d.findChild<QComboBox*>("Edit4")->setCurrentText(item); }
    static void Calc(QDialog& d) { d.findChild<QPushButton*>("Calc")->click(); }
    static void LeaveEdit(QDialog& d, const char* name)
    {
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(Edit(d, name), &out);
    }
};

TEST_F(ClineDialogTest, OpensOnRoundRodInModeZWithBlockValues)
{
    TClineDes dialog;
    EXPECT_EQ(dialog.objectName(), "ClineDes");
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("SelectRod")->isChecked());
    EXPECT_EQ(dialog.windowTitle(), "Round Rod Coupled Line");
    EXPECT_EQ(dialog.findChild<QComboBox*>("Edit4")->currentText(), "Z");
    EXPECT_EQ(Text(dialog, "Dimen"), "Dimensions are expressed as Ohms, GHz, and ins");
    EXPECT_EQ(Text(dialog, "Panel5"), " Odd Impedance:");
    EXPECT_EQ(Text(dialog, "Panel6"), " Even Impedance:");
    EXPECT_EQ(Text(dialog, "Panel10"), " Line Diameter :");
    EXPECT_EQ(Text(dialog, "Edit5"), "36.038");
    EXPECT_EQ(Text(dialog, "Edit6"), "69.371");
    EXPECT_EQ(Text(dialog, "Edit7"), "90.000");
    EXPECT_EQ(Text(dialog, "Edit8"), "0.0");
    EXPECT_FALSE(Edit(dialog, "Edit8")->isEnabled());
    // Nothing clipped: every caption has at least the room it asks for.
    dialog.show();
    dialog.layout()->activate();
    EXPECT_TRUE(testing::CaptionsFit(dialog));
    // Results read in full ink: read-only, not disabled.
    EXPECT_TRUE(dialog.findChild<QGroupBox*>("GroupBox1")->isEnabled());
    EXPECT_TRUE(dialog.findChild<QGroupBox*>("GroupBox2")->isEnabled());
    for (int k = 10; k <= 17; ++k) {
        const std::string name = "Edit" + std::to_string(k);
        EXPECT_TRUE(Edit(dialog, name.c_str())->isEnabled()) << name;
        EXPECT_TRUE(Edit(dialog, name.c_str())->isReadOnly()) << name;
    }
    EXPECT_TRUE(Edit(dialog, "Edit1")->isEnabled());
    EXPECT_EQ(Text(dialog, "Edit17"), "0.000 ");
    // 5/sqrt(er), 200/sqrt(er); half a wavelength in air at 1 GHz is 5.90 in.
    EXPECT_EQ(Text(dialog, "Para1"), " 5 <  Z  < 200");
    EXPECT_EQ(Text(dialog, "Para2"), " GPS < 5.9");
    EXPECT_EQ(Text(dialog, "Para3"), " 0.040  < Dia. < 0.900 ");
}

struct CouplerCase {
    double z0;
    double db;
    double zoe;  // Pozar, Microwave Engineering: coupled-line coupler design values
    double zoo;
};

TEST_F(ClineDialogTest, QuarterWaveModeImpedancesMatchPublishedCouplers)
{
    // 50-ohm quarter-wave couplers: 10 dB -> 69.37 / 36.04, 20 dB -> 55.28 / 45.23
    // (published to 0.01 ohm, hence the tolerance).
    const CouplerCase cases[] = {{50.0, 10.0, 69.37, 36.04}, {50.0, 20.0, 55.28, 45.23}};
    for (const CouplerCase& c : cases) {
        TClineDes dialog;
        Mode(dialog, "C");
        EXPECT_EQ(Text(dialog, "Panel5"), " Impedance:");
        EXPECT_EQ(Text(dialog, "Panel13"), " ZOE:");
        Type(dialog, "Edit5", QByteArray::number(c.z0).constData());
        Type(dialog, "Edit6", QByteArray::number(c.db).constData());
        Calc(dialog);
        EXPECT_NEAR(dialog.Values().result1, c.zoo, 0.006) << c.db;
        EXPECT_NEAR(dialog.Values().result2, c.zoe, 0.006) << c.db;

        // And back: the mode impedances give the impedance and the coupling.
        Mode(dialog, "Z");
        Type(dialog, "Edit5", QByteArray::number(c.zoo).constData());
        Type(dialog, "Edit6", QByteArray::number(c.zoe).constData());
        Calc(dialog);
        EXPECT_NEAR(dialog.Values().result1, c.z0, 0.01) << c.db;
        EXPECT_NEAR(dialog.Values().result2, c.db, 0.01) << c.db;
        EXPECT_EQ(Text(dialog, "Panel12"), " ZO:");
    }
}

TEST_F(ClineDialogTest, EighthWaveSectionCouplesLessThanQuarterWave)
{
    // k = 10^-0.5 at 45 degrees: k' = k / (1 + sqrt(1 - k^2)) = 0.162278 -> 15.795 dB (by hand).
    TClineDes dialog;
    Mode(dialog, "C");
    Edit(dialog, "Edit5")->setText("50");
    Edit(dialog, "Edit6")->setText("10");
    Edit(dialog, "Edit7")->setText("45");
    Calc(dialog);
    const double k = 0.162278;
    EXPECT_NEAR(dialog.Values().result2, 50.0 * std::sqrt((1.0 + k) / (1.0 - k)), 1e-3);
    Mode(dialog, "Z");
    Edit(dialog, "Edit5")->setText("36.038");
    Edit(dialog, "Edit6")->setText("69.371");
    Calc(dialog);
    EXPECT_NEAR(dialog.Values().result2, 15.795, 2e-3);
}

TEST_F(ClineDialogTest, RoundRodLengthAndDielectricFollowClosedForms)
{
    TClineDes dialog;
    Calc(dialog);
    const ClineValues& v = dialog.Values();
    EXPECT_NEAR(v.length, 299792458.0 / 1e9 / 4.0 / 0.0254, 1e-6);  // quarter wave in air
    EXPECT_DOUBLE_EQ(v.eeff, 1.0);
    EXPECT_GT(v.gap, 0.0);
    EXPECT_EQ(Text(dialog, "Edit15"), "1.000 ");
}

// Rod and bar pairs are sized on the field: the width and gap shown have the typed
// Zoe/Zoo in a finer field within 0.5 % (the fit stops at 0.1 %, the finer mesh moves
// the capacitances by less than 0.1 %). From the charts they were 6-17 % off
// (rods 70/50: 81.3/55.7 ohm).
TEST_F(ClineDialogTest, RodAndBarPairsHaveTheTypedModesInTheField)
{
    struct Case {
        const char* structure;
        int medium;
        const char* thickness;
        const char* er;
        const char* zoo;
        const char* zoe;
    };
    const Case cases[] = {
        {"SelectRod", TemMedium::RoundRod, "0", "1", "50", "70"},
        {"SelectRod", TemMedium::RoundRod, "0", "1", "52", "60"},
        {"SelectRod", TemMedium::RoundRod, "0", "1", "70", "80"},
        {"SelectRod", TemMedium::RoundRod, "0", "1", "90", "100"},
        {"SelectBar", TemMedium::RectBar, "0.1", "1", "50", "70"},
        {"SelectBar", TemMedium::RectBar, "0.2", "1", "50", "70"},
        {"SelectBar", TemMedium::RectBar, "0.1", "2.1", "50", "70"},
        {"SelectBar", TemMedium::RectBar, "0.2", "2.1", "50", "70"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.structure) + " t " + c.thickness + " er " + c.er + " " + c.zoe + "/" + c.zoo);
        TClineDes dialog;
        Choose(dialog, c.structure);
        Edit(dialog, "Edit1")->setText("1");
        Edit(dialog, "Edit2")->setText(c.er);
        Edit(dialog, "Edit5")->setText(c.zoo);
        Edit(dialog, "Edit6")->setText(c.zoe);
        if (c.medium == TemMedium::RectBar) {
            Edit(dialog, "Edit8")->setText(c.thickness);
        }
        Calc(dialog);
        const ClineValues& v = dialog.Values();
        ASSERT_LT(v.code, 100.0) << ui.LastMessage();
        const RowCaps f = ShownPairField(c.medium, v);
        ASSERT_TRUE(f.ok);
        EXPECT_NEAR(ImpedanceOfNormCap(f.even[0]) / std::atof(c.zoe), 1.0, 0.005);
        EXPECT_NEAR(ImpedanceOfNormCap(f.even[0] + 2.0 * f.mutual[0]) / std::atof(c.zoo), 1.0, 0.005);
    }
}

TEST_F(ClineDialogTest, RodWiderThanGroundPlaneSpacingAddsOne)
{
    TClineDes dialog;
    Edit(dialog, "Edit5")->setText("5");
    Edit(dialog, "Edit6")->setText("10");
    Calc(dialog);
    const ClineValues& v = dialog.Values();
    ASSERT_GT(v.width, 1.0);
    double ratio = 0.0;
    const double x = 5.0 * 376.65 / (2.0 * 5.0 * 10.0);
    const int chartCount = RoundRodChartLookup(v.width, x, ratio);
    EXPECT_DOUBLE_EQ(v.code, 1.0 + chartCount);
    EXPECT_NEAR(v.gap, 2.0 * ratio, 1e-12);
}

// The pair's width and gap are solved together: a thin-foil pair has Cohn's exact
// modes of the asked impedances within 0.5 % (the field fit stops at 0.1 %, the foil
// of 4e-5 b moves them by less than 0.1 %). Sizing the width from Zoe as a lone line
// gave 82 % of it.
TEST_F(ClineDialogTest, ThinStriplinePairHasCohnsExactModes)
{
    TClineDes dialog;
    Choose(dialog, "SelectStripline");
    Edit(dialog, "Edit1")->setText("0.25");
    Edit(dialog, "Edit2")->setText("2.2");
    Edit(dialog, "Edit8")->setText("0.00001");
    Calc(dialog);
    const ClineValues& v = dialog.Values();
    ASSERT_EQ(v.code, 0.0) << ui.LastMessage();
    double zoo = 0.0;
    double zoe = 0.0;
    CohnModes(2.2, 0.25, v.width, v.gap, zoo, zoe);
    const double eta = FreeSpaceWaveImpedance / (120.0 * std::numbers::pi);
    EXPECT_NEAR(zoe * eta / 69.371, 1.0, 0.005);
    EXPECT_NEAR(zoo * eta / 36.038, 1.0, 0.005);
    EXPECT_DOUBLE_EQ(v.eeff, 2.2);
}

// The pair of a design's first coupled section (Zoe 62.5, Zoo 40 ohm on er 2.2, b 0.125,
// t 0.0014 inch): the width and gap shown have those modes in a finer field, within 1 %.
TEST_F(ClineDialogTest, StriplinePairHasTheAskedModesInTheField)
{
    TClineDes dialog;
    Choose(dialog, "SelectStripline");
    Edit(dialog, "Edit1")->setText("0.125");
    Edit(dialog, "Edit2")->setText("2.2");
    Edit(dialog, "Edit5")->setText("40");
    Edit(dialog, "Edit6")->setText("62.5");
    Edit(dialog, "Edit8")->setText("0.0014");
    Calc(dialog);
    const ClineValues& v = dialog.Values();
    ASSERT_LT(v.code, 100.0) << ui.LastMessage();
    const RowCaps f = ShownPairField(TemMedium::Stripline, v);
    ASSERT_TRUE(f.ok);
    EXPECT_NEAR(ImpedanceOfNormCap(f.even[0]) / 62.5, 1.0, 0.01);
    EXPECT_NEAR(ImpedanceOfNormCap(f.even[0] + 2.0 * f.mutual[0]) / 40.0, 1.0, 0.01);
}

TEST_F(ClineDialogTest, SwitchingTheComboKeepsTheNumbersUnderNewCaptions)
{
    TClineDes dialog;
    Edit(dialog, "Edit5")->setText("40");
    Edit(dialog, "Edit6")->setText("60");
    LeaveEdit(dialog, "Edit6");
    Mode(dialog, "C");
    EXPECT_FALSE(dialog.InputModeZ());
    EXPECT_EQ(Text(dialog, "Panel6"), " Coupling (dB):");
    EXPECT_EQ(Text(dialog, "Edit5"), "40.000");
    EXPECT_EQ(Text(dialog, "Edit6"), "60.000");
    Calc(dialog);
    EXPECT_DOUBLE_EQ(dialog.Values().input1, 40.0);
    EXPECT_DOUBLE_EQ(dialog.Values().input2, 60.0);
    // 60 dB at a quarter wave: k = 0.001, Zoe = 40 sqrt(1.001 / 0.999).
    EXPECT_NEAR(dialog.Values().result2, 40.0 * std::sqrt(1.001 / 0.999), 1e-9);
}

TEST_F(ClineDialogTest, ZeroThicknessAndCoverTakeDefaultsOnlyWhenShown)
{
    TemBlock->groundPlaneSpacing = 0.5;
    {
        TClineDes dialog;
        EXPECT_EQ(dialog.Values().t, 0.0);
        Choose(dialog, "SelectBar");
        EXPECT_DOUBLE_EQ(dialog.Values().t, 0.05);
        EXPECT_EQ(Text(dialog, "Panel8"), " Bar Thickness:");
        EXPECT_TRUE(Edit(dialog, "Edit8")->isEnabled());
        EXPECT_EQ(dialog.Values().hc, 0.0);
    }
    {
        TClineDes dialog;
        Choose(dialog, "SelectMicrostrip");
        EXPECT_DOUBLE_EQ(dialog.Values().t, 0.0014);
        EXPECT_DOUBLE_EQ(dialog.Values().hc, 1.0);
        EXPECT_EQ(dialog.windowTitle(), "Covered Microstrip Coupled Line");
        EXPECT_EQ(Text(dialog, "Panel1"), " Substrate Height:");
        EXPECT_EQ(Text(dialog, "Panel9"), " Cover Height:");
        EXPECT_EQ(Text(dialog, "Para2"), " Board Height < 5.9");
        EXPECT_EQ(Text(dialog, "Para5"), " Cover Height > 0.500 ");
    }
}

TEST_F(ClineDialogTest, KiloOhmInputsGiveOhmResults)
{
    DimBlock->ImpedanceFactor = 1000.0;
    CopyText(DimBlock->ImpedanceUnit, "KOhm");
    TClineDes dialog;
    EXPECT_EQ(Text(dialog, "Edit5"), "0.036 ");
    Edit(dialog, "Edit5")->setText("0.036038");
    Edit(dialog, "Edit6")->setText("0.069371");
    Calc(dialog);
    EXPECT_NEAR(dialog.Values().result1, 50.0, 0.01);
    EXPECT_EQ(Text(dialog, "Edit12"), "50.000");
}

TEST_F(ClineDialogTest, CoveredMicrostripGivesAWidthAndAGap)
{
    TemBlock->groundPlaneSpacing = 0.025;
    TemBlock->dielectricConstant = 10.0;
    TClineDes dialog;
    Choose(dialog, "SelectMicrostrip");
    Edit(dialog, "Edit5")->setText("45.23");  // a 20 dB coupler
    Edit(dialog, "Edit6")->setText("55.28");
    Calc(dialog);
    const ClineValues& v = dialog.Values();
    EXPECT_LT(v.code, 100.0) << ui.LastMessage();
    EXPECT_GT(v.width, 0.0);
    EXPECT_GT(v.gap, 0.0);
    EXPECT_GT(v.eeff, 1.0);
    EXPECT_LT(v.eeff, 10.0);
}

double CouplingDb(const CoupledMicrostripModes& m) { return -20.0 * std::log10((m.zoe - m.zoo) / (m.zoe + m.zoo)); }

// A 13 dB, 50-ohm coupler on 1.6 mm er 4.4 under a distant cover: the published
// coupled-microstrip model's own synthesis (tests/data/coupled_microstrip.txt, row
// "S 4.4 50 13") puts the strips at w/h 1.754, s/h 0.412; the dialog within 2 % and 3 %
// (a thin strip, 1 GHz), the achieved coupling within 0.5 dB.
TEST_F(ClineDialogTest, OpenMicrostripCouplerMeetsPublishedModel)
{
    TClineDes dialog;
    Choose(dialog, "SelectMicrostrip");
    Mode(dialog, "C");
    Edit(dialog, "Edit1")->setText("0.0625");
    Edit(dialog, "Edit2")->setText("4.4");
    Edit(dialog, "Edit5")->setText("50");
    Edit(dialog, "Edit6")->setText("13");
    Edit(dialog, "Edit8")->setText("0.00001");
    Edit(dialog, "Edit9")->setText("62.5");
    Calc(dialog);
    const ClineValues& v = dialog.Values();
    ASSERT_EQ(v.code, 0.0) << ui.LastMessage();
    EXPECT_NEAR(v.width / 0.0625 / 1.754471, 1.0, 0.02);
    EXPECT_NEAR(v.gap / 0.0625 / 0.412264, 1.0, 0.03);
    const CoupledMicrostripModes m = CoupledMicrostripAnalysis(4.4, v.t, v.b, v.hc, v.width, v.gap, v.f);
    EXPECT_NEAR(CouplingDb(m), 13.0, 0.5);
    // Er Eff lies between the two modes' constants.
    EXPECT_GT(v.eeff, std::min(m.eeffEven, m.eeffOdd));
    EXPECT_LT(v.eeff, std::max(m.eeffEven, m.eeffOdd));
}

// Under the default cover (twice the substrate) and a cover ten substrates high, 15 and
// 30 dB couplers both succeed, the weaker one clearly farther apart, and the width and
// gap shown have the coupling asked for in a finer field within 0.2 dB and their
// impedance within 1 %; the length follows the modes' own effective constants.
TEST_F(ClineDialogTest, CoveredMicrostripCouplersSpreadTheirGaps)
{
    TemBlock->groundPlaneSpacing = 0.025;
    TemBlock->dielectricConstant = 10.0;
    for (const char* cover : {"0.05", "0.25"}) {
        double previousGap = 0.0;
        for (const char* coupling : {"15", "30"}) {
            TClineDes dialog;
            Choose(dialog, "SelectMicrostrip");
            Mode(dialog, "C");
            Edit(dialog, "Edit5")->setText("50");
            Edit(dialog, "Edit6")->setText(coupling);
            Edit(dialog, "Edit9")->setText(cover);
            Calc(dialog);
            const ClineValues& v = dialog.Values();
            ASSERT_EQ(v.code, 0.0) << cover << " " << coupling << " " << ui.LastMessage();
            EXPECT_GT(v.gap, 1.3 * previousGap) << cover << " " << coupling;
            previousGap = v.gap;
            const RowCaps f = ShownPairField(TemMedium::Microstrip, v);
            ASSERT_TRUE(f.ok);
            const double zoe = ImpedanceOfNormCap(f.even[0]);
            const double zoo = ImpedanceOfNormCap(f.even[0] + 2.0 * f.mutual[0]);
            EXPECT_NEAR(-20.0 * std::log10((zoe - zoo) / (zoe + zoo)), std::atof(coupling), 0.2) << cover << " " << coupling;
            EXPECT_NEAR(std::sqrt(zoe * zoo) / 50.0, 1.0, 0.01) << cover << " " << coupling;
            EXPECT_GT(v.eeff, std::min(f.eeffEven[0], f.eeffOdd[0]));
            EXPECT_LT(v.eeff, std::max(f.eeffEven[0], f.eeffOdd[0]));
            EXPECT_NEAR(v.length * std::sqrt(v.eeff), 90.0 / 360.0 * 299792458.0 / v.f * 39.37007874015748, 1e-9);
        }
    }
    EXPECT_TRUE(ui.Messages().empty());
}

struct BadInput {
    const char* structure;
    const char* edit;
    const char* text;
    const char* message;
};

// One message naming the field to correct, that field selected with the text as typed,
// no result changed.
TEST_F(ClineDialogTest, BadInputIsRefusedWithAMessageAndChangesNoResult)
{
    const BadInput cases[] = {
        {"SelectRod", "Edit3", "0", "Frequency must be a number above 0 up to 1000"},
        {"SelectRod", "Edit2", "0", "Dielectric K must be a number from 1 to 10000"},
        {"SelectRod", "Edit1", "abc", "Ground Plane Spacing must be a number above 0 up to 10000"},
        {"SelectRod", "Edit5", "-36", "Odd Impedance must be a number above 0 up to 1000000"},
        {"SelectRod", "Edit6", "36.038", "Even Impedance must be above the Odd Impedance"},
        {"SelectRod", "Edit7", "0", "Length (Degs) must be a number above 0 and below 180"},
        {"SelectRod", "Edit7", "1e308", "Length (Degs) must be a number above 0 and below 180"},
        {"SelectStripline", "Edit8", "1.5", "Line Thickness must be below the Ground Plane Spacing"},
        {"SelectBar", "Edit8", "-0.1", "Bar Thickness must be a number from 0 to 10000"},
        {"SelectMicrostrip", "Edit9", "nan", "Cover Height must be a number from 0 to 10000"},
    };
    for (const BadInput& c : cases) {
        TClineDes dialog;
        Choose(dialog, c.structure);
        Type(dialog, c.edit, c.text);
        ui.ClearMessages();
        Calc(dialog);
        EXPECT_EQ(ui.LastMessage(), c.message) << c.edit;
        EXPECT_EQ(ui.Messages().size(), 1u) << c.edit;
        EXPECT_EQ(dialog.Values().width, 0.0) << c.edit;
        EXPECT_EQ(Text(dialog, "Edit17"), "0.000 ") << c.edit;
        EXPECT_EQ(Text(dialog, c.edit), c.text) << c.edit;
        EXPECT_TRUE(Edit(dialog, c.edit)->hasSelectedText()) << c.edit;
    }
}

TEST_F(ClineDialogTest, ModeCRefusesZeroDecibels)
{
    TClineDes dialog;
    Mode(dialog, "C");
    Edit(dialog, "Edit5")->setText("50");
    Edit(dialog, "Edit6")->setText("0");
    Calc(dialog);
    EXPECT_EQ(ui.LastMessage(), "Coupling (dB) must be a number above 0 up to 300");
    EXPECT_EQ(dialog.Values().result2, 0.0);
}

// 0 in a thickness or cover row is the structure's default at Calc as well.
TEST_F(ClineDialogTest, ZeroThicknessAtCalcIsTheDefault)
{
    TClineDes dialog;
    Choose(dialog, "SelectBar");
    Edit(dialog, "Edit8")->setText("0");
    Calc(dialog);
    EXPECT_DOUBLE_EQ(dialog.Values().t, 0.1);
    EXPECT_GT(dialog.Values().width, 0.0);
}

// Leaving a field that is no number says nothing and keeps the text; Calc names it. A
// structure chosen over it stays unchosen.
TEST_F(ClineDialogTest, TextThatIsNoNumberIsNamedAtCalc)
{
    TClineDes dialog;
    Edit(dialog, "Edit2")->setText("abc");
    LeaveEdit(dialog, "Edit2");
    EXPECT_DOUBLE_EQ(dialog.Values().er, 1.0);
    EXPECT_EQ(Text(dialog, "Edit2"), "abc");
    EXPECT_TRUE(ui.Messages().empty());
    Choose(dialog, "SelectBar");
    EXPECT_EQ(dialog.Selected(), ClineStructure::RoundRod);
    EXPECT_EQ(dialog.windowTitle(), "Round Rod Coupled Line");
    Calc(dialog);
    EXPECT_EQ(ui.Messages().size(), 2u);
    EXPECT_EQ(ui.LastMessage(), "Dielectric K must be a number from 1 to 10000");
}

// Pairs drawn over every structure and field (spacings of 0.01 to 10 in, er 1 to 100,
// mode impedances of 1 to 300 ohms or a coupling of 0.1 to 40 dB, 10 to 170 degrees,
// thickness and cover 0 or any size against b): every pair shown is finite and positive
// throughout, every other Calc gives one message naming the field and the cause and
// leaves the results and fields as they were.
TEST_F(ClineDialogTest, EveryPairShownIsPositiveAndEveryOtherIsRefused)
{
    SeededDraw draw(141);
    const char* radios[] = {"SelectRod", "SelectBar", "SelectStripline", "SelectMicrostrip"};
    const auto number = [](double x) { return QString::number(x, 'g', 9).toStdString(); };
    int shown = 0, refused = 0;
    for (int i = 0; i < 48; ++i) { // a field fit each: 160 pairs take 40 s sanitized
        TClineDes dialog;
        const int structure = draw.Whole(0, 3);
        Choose(dialog, radios[structure]);
        const bool modeZ = draw.Chance(0.7);
        Mode(dialog, modeZ ? "Z" : "C");
        const double b = draw.LogUniform(0.01, 10.0);
        const double first = draw.LogUniform(1.0, 300.0);
        // Mostly pairs a coupler is made of; a fifth anywhere in the fields' ranges.
        const bool wild = draw.Chance(0.2);
        const double second = wild    ? (modeZ ? draw.LogUniform(1.0, 300.0) : draw.LogUniform(0.1, 40.0))
                              : modeZ ? first * draw.LogUniform(1.05, 20.0)
                                      : draw.LogUniform(3.0, 30.0);
        const std::map<const char*, std::string> fields = {
            {"Edit1", number(b)},
            {"Edit2", number(draw.Chance(0.3) ? 1.0 : draw.LogUniform(1.0, 100.0))},
            {"Edit3", number(draw.LogUniform(0.01, 30.0))},
            {"Edit5", number(first)},
            {"Edit6", number(second)},
            {"Edit7", number(draw.Uniform(10.0, 170.0))},
            {"Edit8", number(draw.Chance(0.2) ? 0.0 : b * draw.LogUniform(1e-3, 0.8))},
            {"Edit9", number(draw.Chance(0.2) ? 0.0 : b * draw.LogUniform(1.2, 50.0))},
        };
        std::string what = "design " + std::to_string(i) + " " + radios[structure] + (modeZ ? " Z" : " C");
        for (const auto& [edit, text] : fields) {
            if (Edit(dialog, edit)->isEnabled())
                Type(dialog, edit, text.c_str());
            what += std::string(" ") + edit + "=" + text;
        }
        SCOPED_TRACE(what);
        const ClineValues before = dialog.Values();
        ui.ClearMessages();
        Calc(dialog);
        if (!ui.Messages().empty()) {
            ++refused;
            EXPECT_EQ(ui.Messages().size(), 1u);
            EXPECT_EQ(dialog.Values().width, before.width);
            EXPECT_EQ(dialog.Values().gap, before.gap);
            EXPECT_EQ(ui.LastMessage().find("nan"), std::string::npos) << ui.LastMessage();
            if (std::getenv("CORVANE_SHOW_REFUSALS"))
                std::printf("%s\n", ui.LastMessage().c_str());
            continue;
        }
        ++shown;
        const ClineValues& v = dialog.Values();
        for (const double x : {v.width, v.gap, v.length, v.eeff, v.q})
            EXPECT_TRUE(std::isfinite(x) && x > 0.0) << x;
        for (int k = 10; k <= 17; ++k) {
            const QString text = Text(dialog, ("Edit" + std::to_string(k)).c_str());
            EXPECT_FALSE(text.contains("nan") || text.contains("inf")) << k << ": " << text.toStdString();
        }
    }
    RecordProperty("shown", shown);
    RecordProperty("refused", refused);
    std::printf("pairs shown %d, refused %d\n", shown, refused);
}


// The coupled-line calculator's Calc ends: bars of a small fraction of an ohm want
// strips hundreds of spacings wide, whose field the working mesh cannot hold; such a
// press is refused naming the impedance fields and the spacing, and leaves the shown
// results as they were, while ordinary pairs still get their width and gap.

struct Press {
    const char* structure;
    const char* mode;
    const char* spacing;
    const char* er;
    const char* ghz;
    const char* input1;
    const char* input2;
    const char* degrees;
    const char* thickness;
    const char* cover = "0";
};

// The calculator as ClineDialogTest opens it; Calc timed in processor seconds.
class ClineCalcEndsTest : public ClineDialogTest {
protected:
    // Types the inputs and presses Calc; the press's processor seconds.
    static double Calc(TClineDes& dialog, const Press& p)
    {
        dialog.findChild<QRadioButton*>(p.structure)->click();
        dialog.findChild<QComboBox*>("Edit4")->setCurrentText(p.mode);
        Edit(dialog, "Edit1")->setText(p.spacing);
        Edit(dialog, "Edit2")->setText(p.er);
        Edit(dialog, "Edit3")->setText(p.ghz);
        Edit(dialog, "Edit5")->setText(p.input1);
        Edit(dialog, "Edit6")->setText(p.input2);
        Edit(dialog, "Edit7")->setText(p.degrees);
        Edit(dialog, "Edit8")->setText(p.thickness);
        Edit(dialog, "Edit9")->setText(p.cover);
        const double seconds =
            testing::PressProcessorSeconds([&dialog] { dialog.findChild<QPushButton*>("Calc")->click(); });
        std::printf("%s %s: %.2f s of processor time\n", p.structure, p.spacing, seconds);
        return seconds;
    }
};

// Drawn by the calculator's seeded sweep (bench/ClineSweepBench.cpp): each ran for
// minutes in a Release build.
TEST_F(ClineCalcEndsTest, SubOhmBarsAreRefusedNamingTheFields)
{
    const Press slow[] = {
        {"SelectBar", "C", "729.673", "2.00387", "0.00759724", "0.0537081", "267.289", "113.876", "72.9673"},
        {"SelectBar", "Z", "0.000212656", "1.11736", "0.0000917218", "0.0478599", "0.0478601", "126.882",
         "0.0000180259"},
        {"SelectBar", "C", "0.000283864", "1.16448", "0.0000492375", "0.0570003", "90.5542", "120.487",
         "0.000000179442"},
    };
    for (const Press& p : slow) {
        SCOPED_TRACE(p.spacing);
        TClineDes dialog;
        const ClineValues before = dialog.Values();
        ui.ClearMessages();
        EXPECT_LT(Calc(dialog, p), testing::PressBoundSeconds);
        const std::string said = ui.LastMessage();
        EXPECT_NE(said.find(" and "), std::string::npos) << said;
        EXPECT_NE(said.find("Ground Plane Spacing"), std::string::npos) << said;
        EXPECT_NE(said.find(std::string(p.mode) == "Z" ? "Even Impedance" : "Coupling (dB)"), std::string::npos)
            << said;
        EXPECT_EQ(said.find("nan"), std::string::npos) << said;
        EXPECT_EQ(said.find("inf"), std::string::npos) << said;
        EXPECT_EQ(dialog.Values().width, before.width);
        EXPECT_EQ(dialog.Values().gap, before.gap);
    }
}

// Thick strips on a thin, high-contrast substrate under a near cover: the field's slowest
// fit the sweep found. Whether it ends with the pair or a refusal on time depends on the
// machine; either way the press ends, and a refusal names the fields.
TEST_F(ClineCalcEndsTest, SlowMicrostripFitEndsWithThePairOrARefusal)
{
    const Press p{"SelectMicrostrip", "C", "0.00181693", "5.50417", "0.559092", "0.633524", "2.56102", "55.1835",
                  "0.0014", "0.0261336"};
    TClineDes dialog;
    ui.ClearMessages();
    EXPECT_LT(Calc(dialog, p), testing::PressBoundSeconds);
    if (ui.Messages().empty()) {
        EXPECT_GT(dialog.Values().width, 0.0);
        EXPECT_GT(dialog.Values().gap, 0.0);
    } else {
        // Where the field fit left time to look, the coupling (or impedance) that builds is named.
        const std::string said = ui.LastMessage();
        EXPECT_TRUE(said.find("Coupling (dB) and Impedance build no pair of lines on this Substrate Height") !=
                        std::string::npos ||
                    said.rfind("Coupling (dB) must be at ", 0) == 0 || said.rfind("Impedance must be at ", 0) == 0)
            << said;
    }
}

// Ordinary pairs of every structure still give a width and a gap, with no message.
TEST_F(ClineCalcEndsTest, OrdinaryPairsStillGetTheirDimensions)
{
    const Press ordinary[] = {
        {"SelectRod", "Z", "1", "1", "1", "36.038", "69.371", "90", "0"},
        {"SelectBar", "C", "0.5", "1", "2", "50", "20", "90", "0.05"},
        {"SelectStripline", "Z", "0.125", "2.2", "3", "40", "62.5", "90", "0.0014"},
        {"SelectMicrostrip", "C", "0.0625", "4.4", "1", "50", "13", "90", "0.0014", "0.125"},
    };
    for (const Press& p : ordinary) {
        SCOPED_TRACE(p.structure);
        TClineDes dialog;
        ui.ClearMessages();
        EXPECT_LT(Calc(dialog, p), testing::PressBoundSeconds);
        EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
        const ClineValues& v = dialog.Values();
        EXPECT_LT(v.code, 100.0);
        EXPECT_GT(v.width, 0.0);
        EXPECT_GT(v.gap, 0.0);
    }
}

// The coupled-line calculator at couplings no pair of lines reaches: a coupling of a few
// thousandths of a dB asks lines all but touching (a negative gap from the rod and bar
// charts, a failed gap search for strips). Such a Calc is refused at the
// Coupling (dB) field with the coupling that builds, the same whatever too tight a
// coupling was typed; that value typed back gives a pair, a hundredth tighter does not.

struct Pair {
    const char* structure;
    const char* spacing;
    const char* er;
    const char* ghz;
    const char* ohms;
    const char* thickness;
    const char* cover;
    std::vector<const char* > tooTight; // couplings (dB) typed, each refused
};

class ClineCouplingLimit : public ClineDialogTest {
protected:
    // The pair typed in mode C with `coupling`, Calc pressed: the message, none when built.
    std::optional<std::string> Calc(TClineDes& d, const Pair& p, const std::string& coupling)
    {
        d.findChild<QRadioButton*>(p.structure)->click();
        d.findChild<QComboBox*>("Edit4")->setCurrentText("C");
        Edit(d, "Edit1")->setText(p.spacing);
        Edit(d, "Edit2")->setText(p.er);
        Edit(d, "Edit3")->setText(p.ghz);
        Edit(d, "Edit5")->setText(p.ohms);
        Edit(d, "Edit6")->setText(QString::fromStdString(coupling));
        Edit(d, "Edit7")->setText("90");
        Edit(d, "Edit8")->setText(p.thickness);
        Edit(d, "Edit9")->setText(p.cover);
        ui.ClearMessages();
        d.findChild<QPushButton*>("Calc")->click();
        if (ui.Messages().empty()) {
            return std::nullopt;
        }
        EXPECT_EQ(ui.Messages().size(), 1u);
        return ui.LastMessage();
    }
};

// "Coupling (dB) must be at least 2.345 ...": the number, where the message names one.
std::optional<std::string> AtLeast(const std::string& message)
{
    static const QRegularExpression named(R"(^Coupling \(dB\) must be at least ([0-9]+(?:\.[0-9]+)?)\b)");
    const auto m = named.match(QString::fromStdString(message));
    return m.hasMatch() ? std::optional<std::string>(m.captured(1).toStdString()) : std::nullopt;
}

TEST_F(ClineCouplingLimit, TooTightACouplingNamesTheOneThatBuilds)
{
    const Pair pairs[] = {
        {"SelectRod", "1", "1", "1", "50", "0", "0", {"0.0001", "0.01", "0.3"}},
        {"SelectBar", "0.5", "1", "2", "50", "0.05", "0", {"0.0001", "0.05"}},
        {"SelectStripline", "0.125", "2.2", "3", "50", "0.0014", "0", {"0.0001", "0.1"}},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.structure);
        TClineDes dialog;
        std::optional<std::string> limit;
        for (const char* typed : p.tooTight) {
            SCOPED_TRACE(typed);
            const ClineValues before = dialog.Values();
            const std::optional<std::string> said = Calc(dialog, p, typed);
            ASSERT_TRUE(said.has_value()) << "built";
            const std::optional<std::string> named = AtLeast(*said);
            ASSERT_TRUE(named.has_value()) << *said;
            EXPECT_EQ(said->find("nan"), std::string::npos) << *said;
            EXPECT_TRUE(Edit(dialog, "Edit6")->hasSelectedText());
            EXPECT_EQ(Edit(dialog, "Edit6")->text().toStdString(), typed);
            EXPECT_EQ(dialog.Values().width, before.width);
            EXPECT_EQ(dialog.Values().gap, before.gap);
            // Whatever too tight a coupling was typed, the same limit.
            if (limit) {
                EXPECT_EQ(*named, *limit);
            }
            limit = named;
        }
        ASSERT_TRUE(limit.has_value());
        // Typed back it gives a pair of lines; a hundredth tighter is refused again.
        EXPECT_EQ(Calc(dialog, p, *limit), std::nullopt) << *limit;
        EXPECT_GT(dialog.Values().width, 0.0);
        EXPECT_GT(dialog.Values().gap, 0.0);
        const std::string tighter = QString::number(std::stod(*limit) * 0.99, 'g', 9).toStdString();
        const std::optional<std::string> past = Calc(dialog, p, tighter);
        ASSERT_TRUE(past.has_value()) << tighter << " built";
        EXPECT_EQ(AtLeast(*past), limit) << *past;
    }
}

} // namespace
} // namespace corvane::testing
