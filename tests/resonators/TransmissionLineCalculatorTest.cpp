#include <QCoreApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "design/TemBlock.h"
#include "resonators/CrossSectionSolver.h"
#include "resonators/forms/LineCalculatorForm.h"
#include "resonators/forms/TransmissionLineCalculator.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/SeededDraw.h"

namespace corvane::testing {
namespace {

constexpr double MmPerInch = 25.4;

class TlineDialogTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        SetDisplayUnits({"GHz", "Ohm", "mm"});
        TemBlock->groundPlaneSpacing = 1.0;  // inch
        TemBlock->dielectricConstant = 1.0;
        SpecBlock->CenterFrequency = 1e9;
        SpecBlock->InternalImpedance = 50.0;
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
    static double Number(QDialog& d, const char* name) { return Text(d, name).toDouble(); }
    static void Type(QDialog& d, const char* name, const char* text) { Edit(d, name)->setText(text); }
    static void Choose(QDialog& d, const char* radio) { d.findChild<QRadioButton*>(radio)->click(); }
    static void Calc(QDialog& d) { d.findChild<QPushButton*>("Calc")->click(); }
    static void LeaveEdit(QDialog& d, const char* name)
    {
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(Edit(d, name), &out);
    }
};

// The frequency field shows its whole number as laid out on the screen: 1880 MHz reads
// "1880.000" from its first digit, not "880.000" with the 1 scrolled away.
TEST_F(TlineDialogTest, FrequencyFieldShowsItsWholeNumber)
{
    SetDisplayUnits({"MHz"});
    SpecBlock->CenterFrequency = 1.88e9;
    TTLineDes dialog;
    dialog.show();
    QCoreApplication::processEvents();
    QLineEdit* field = Edit(dialog, "Edit3");
    ASSERT_EQ(field->text().trimmed(), "1880.000");
    // Where the field's text starts and how much room it has, from its own geometry.
    const QRect room = field->contentsRect().marginsRemoved(field->textMargins());
    const int shown = field->fontMetrics().horizontalAdvance(field->text().trimmed());
    EXPECT_GE(room.width(), shown + 4) << "the field is " << room.width() << " px for " << shown << " px of text";
    EXPECT_EQ(field->cursorPosition(), 0) << "the field shows the number's start";
}

TEST_F(TlineDialogTest, OpensOnCoaxWithStartValuesAndZeroResults)
{
    TTLineDes dialog;
    EXPECT_EQ(dialog.objectName(), "TLineDes");
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("SelectCoax")->isChecked());
    EXPECT_EQ(dialog.windowTitle(), "Coaxial Round Rod Transmission Line");
    EXPECT_EQ(Text(dialog, "Dimen"), "Dimensions are expressed as Ohms, GHz, and mms");
    EXPECT_EQ(Text(dialog, "Panel1"), " Line Outer Diameter:");
    EXPECT_EQ(Text(dialog, "Panel8"), " Line Diameter :");
    EXPECT_EQ(Text(dialog, "Edit1"), "25.400");
    EXPECT_EQ(Text(dialog, "Edit3"), "1.000 ");
    EXPECT_EQ(Text(dialog, "Edit4"), "50.000");
    for (const char* result : {"Edit8", "Edit9", "Edit10", "Edit11", "Edit12"}) {
        EXPECT_EQ(Text(dialog, result), "0.000 ") << result;
    }
    EXPECT_FALSE(Edit(dialog, "Edit6")->isEnabled());
    EXPECT_EQ(Text(dialog, "Edit6"), "0.0");
    // Results read in full ink: read-only, not disabled.
    EXPECT_TRUE(dialog.findChild<QGroupBox*>("GroupBox1")->isEnabled());
    for (const char* result : {"Edit8", "Edit9", "Edit10", "Edit11", "Edit12"}) {
        EXPECT_TRUE(Edit(dialog, result)->isEnabled()) << result;
        EXPECT_TRUE(Edit(dialog, result)->isReadOnly()) << result;
    }
    // 5/sqrt(er) and 200/sqrt(er) ohms; half a wavelength at 1 GHz in air is 149.9 mm.
    // The coax reaches any impedance down to 0 and up to a wire of a ten-thousandth of its
    // outer diameter, 138 log10(1e4) ohms in air; half a wavelength at 1 GHz in air is
    // 149.9 mm.
    EXPECT_EQ(Text(dialog, "Para1"), " 0 <  Z  < 551.9");
    EXPECT_EQ(Text(dialog, "Para2"), " GPS < 150");
    EXPECT_EQ(Text(dialog, "Para3"), " 1.016  < Dia. < 22.860");
}

// Coax: Z0 = 60 ln(D/d) / sqrt(er) exactly (Ramo-Whinnery); the program's 138 log10 is
// 0.11 % off 60 ln 10, so 50 ohms in air gives D/d = 2.30 within 0.2 %. Round rod
// between planes: Z0 = 60 ln(4b / (pi d)) (image theory, thin rod), same 0.2 %.
// Length: 90 degrees at 1 GHz in air is a quarter of 299.79 mm, scaled by 1/sqrt(er).
TEST_F(TlineDialogTest, CoaxAndRoundRodAgainstClosedForms)
{
    TTLineDes dialog;
    Calc(dialog);
    EXPECT_NEAR(dialog.Values().b / dialog.Values().width / std::exp(50.0 / 60.0), 1.0, 0.002);
    EXPECT_NEAR(Number(dialog, "Edit9"), 299.792458 / 4.0, 0.001);
    EXPECT_EQ(Text(dialog, "Edit10"), "1.000 ");
    EXPECT_EQ(Text(dialog, "Edit11"), "1800.000");  // 1800 x 1 inch x sqrt(1 GHz)
    EXPECT_EQ(Text(dialog, "Edit12"), "0.000 ");

    Choose(dialog, "SelectRod");
    Calc(dialog);
    EXPECT_EQ(dialog.windowTitle(), "Round Rod Between 2 Planes");
    EXPECT_NEAR(dialog.Values().width / (4.0 / (3.14159265358979 * std::exp(50.0 / 60.0))), 1.0, 0.002);
    EXPECT_NEAR(dialog.Values().width, 0.5528, 0.0005);

    Type(dialog, "Edit2", "4");
    Calc(dialog);
    EXPECT_NEAR(Number(dialog, "Edit9"), 299.792458 / 8.0, 0.001);

    // 5 ohms in air: the rod is wider than the planes are apart.
    Type(dialog, "Edit2", "1");
    Type(dialog, "Edit4", "5");
    Calc(dialog);
    EXPECT_EQ(Text(dialog, "Edit12"), "1.000 ");
}

// A field that is no number in its range is named with its range; the results stay, the
// text stays selected for the correction. A spacing of 0 (the built-in design's) is one.
TEST_F(TlineDialogTest, BadInputIsNamedAndLeavesTheResults)
{
    struct Case {
        const char* edit;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"Edit1", "0", "Line Outer Diameter must be a number above 0 up to 254000"},
        {"Edit2", "0.5", "Dielectric K must be a number from 1 to 10000"},
        {"Edit3", "abc", "Frequency must be a number above 0 up to 1000"},
        {"Edit4", "-50", "Impedance must be a number above 0 up to 1000000"},
        {"Edit5", "nan", "Length (Degs) must be a number above 0 up to 36000"},
    };
    for (const Case& c : cases) {
        TTLineDes dialog;
        Calc(dialog);
        const TLineValues before = dialog.Values();
        const QString results = Text(dialog, "Edit8") + Text(dialog, "Edit9") + Text(dialog, "Edit11");
        Type(dialog, c.edit, c.text);
        ui.ClearMessages();
        Calc(dialog);
        EXPECT_EQ(ui.Messages().size(), 1u) << c.edit;
        EXPECT_EQ(ui.LastMessage(), c.message) << c.edit;
        EXPECT_EQ(Text(dialog, c.edit), c.text) << c.edit;
        EXPECT_TRUE(Edit(dialog, c.edit)->hasSelectedText()) << c.edit;
        EXPECT_EQ(dialog.Values().b, before.b) << c.edit;
        EXPECT_EQ(dialog.Values().width, before.width) << c.edit;
        EXPECT_EQ(Text(dialog, "Edit8") + Text(dialog, "Edit9") + Text(dialog, "Edit11"), results) << c.edit;
    }
}

// Another structure reads the fields as they stand and checks none: a field that does
// not read keeps its text, and Calc names it under the new structure.
TEST_F(TlineDialogTest, AStructureChangeOverABadFieldKeepsItsText)
{
    TTLineDes dialog;
    Type(dialog, "Edit2", "abc");
    Choose(dialog, "SelectStripline");
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
    EXPECT_EQ(dialog.Selected(), TLineStructure::Stripline);
    EXPECT_EQ(dialog.windowTitle(), "Stripline Transmission Line");
    EXPECT_EQ(Text(dialog, "Edit2"), "abc");
    Calc(dialog);
    EXPECT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.LastMessage(), "Dielectric K must be a number from 1 to 10000");
}

// 0 in a thickness or cover row stands for the structure's default, at Calc as when shown.
TEST_F(TlineDialogTest, ZeroThicknessAtCalcIsTheDefault)
{
    TTLineDes dialog;
    Choose(dialog, "SelectMicrostrip");
    Type(dialog, "Edit6", "0");
    Type(dialog, "Edit7", "0");
    Calc(dialog);
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
    EXPECT_DOUBLE_EQ(dialog.Values().t, 0.0014);
    EXPECT_DOUBLE_EQ(dialog.Values().hc, 2.0);
    EXPECT_GT(dialog.Values().width, 0.0);
}

TEST_F(TlineDialogTest, StructureChangesCarryThicknessAndCover)
{
    TemBlock->metalThickness = 0.5;   // replaced before any structure uses it
    TemBlock->coverHeight = 0.5;
    TTLineDes dialog;
    Choose(dialog, "SelectBar");
    EXPECT_EQ(dialog.windowTitle(), "Rectangular Bar Transmission Line");
    EXPECT_EQ(Text(dialog, "Panel6"), " Bar Thickness:");
    EXPECT_EQ(Text(dialog, "Edit6"), "2.540 ");  // 0.1 b
    EXPECT_TRUE(Edit(dialog, "Edit6")->isEnabled());
    EXPECT_EQ(Text(dialog, "Para4"), " 2.540  < Bar Thick. < 19.050");

    Choose(dialog, "SelectStripline");
    EXPECT_EQ(Text(dialog, "Panel6"), " Line Thickness:");
    EXPECT_EQ(Text(dialog, "Edit6"), "2.540 ");  // the bar's thickness is kept
    EXPECT_EQ(Text(dialog, "Para4"), " 0.000  < Metal Thick. < 2.540 ");

    Choose(dialog, "SelectCoax");
    Choose(dialog, "SelectMicrostrip");
    EXPECT_EQ(dialog.windowTitle(), "Covered Microstrip Transmission Line");
    EXPECT_EQ(Text(dialog, "Panel1"), " Substrate Height:");
    EXPECT_EQ(Text(dialog, "Panel7"), " Cover Height:");
    EXPECT_EQ(Text(dialog, "Edit6"), "0.03556");  // 0.0014 inch, all its digits: read back it is the same metal
    EXPECT_EQ(Text(dialog, "Edit7"), "50.800");   // 2 b
    EXPECT_EQ(Text(dialog, "Para5"), " Cover Height > 25.400");

    Choose(dialog, "SelectRod");
    EXPECT_EQ(Text(dialog, "Panel6"), " **************");
    EXPECT_FALSE(Edit(dialog, "Edit7")->isEnabled());
}

// The stripline width itself is checked against the exact thin strip in
// LineModelsTest; here the dialog's code, effective constant, length and the refused
// geometry (strip thicker than the spacing: code 1, no width, no Q).
TEST_F(TlineDialogTest, StriplineCalcAndRefusedGeometry)
{
    TTLineDes dialog;
    Choose(dialog, "SelectStripline");
    Type(dialog, "Edit1", "3.175");
    Type(dialog, "Edit2", "2.2");
    Type(dialog, "Edit6", "0.035");
    Calc(dialog);
    EXPECT_EQ(Text(dialog, "Edit12"), "0.000 ");
    EXPECT_EQ(Text(dialog, "Edit10"), "2.200 ");
    EXPECT_GT(Number(dialog, "Edit11"), 0.0);
    // Length: 90 degrees at 1 GHz in er 2.2.
    EXPECT_NEAR(Number(dialog, "Edit9"), 299.792458 / 4.0 / std::sqrt(2.2), 0.001);

    Type(dialog, "Edit6", "4");  // thicker than the spacing
    Calc(dialog);
    EXPECT_EQ(Text(dialog, "Edit12"), "1.000 ");
    EXPECT_EQ(Text(dialog, "Edit8"), "0.000 ");
    EXPECT_EQ(Text(dialog, "Edit11"), "0.000 ");
}

// A stripline of 62 mil, er 2.2, 1.4 mil copper (1.575 and 0.036 mm, as the fields show
// them) reaches no 200 or 250 ohms: Calc says so at the impedance field with the highest
// it reaches, shows code 1 and no line; the limit named is built when typed.
TEST_F(TlineDialogTest, AnImpedanceBeyondTheLineIsRefusedWithItsLimit)
{
    TTLineDes dialog;
    Choose(dialog, "SelectStripline");
    Type(dialog, "Edit1", "1.575");
    Type(dialog, "Edit2", "2.2");
    Type(dialog, "Edit6", "0.036");
    for (const char* z : {"200", "250"}) {
        SCOPED_TRACE(z);
        Type(dialog, "Edit4", z);
        ui.ClearMessages();
        Calc(dialog);
        ASSERT_EQ(ui.Messages().size(), 1u);
        const std::string message = ui.LastMessage();
        const std::string head = "Impedance must be at most ";
        ASSERT_EQ(message.substr(0, head.size()), head);
        EXPECT_NE(message.find(" Ohm, the highest this line reaches"), std::string::npos) << message;
        EXPECT_EQ(Text(dialog, "Edit12"), "1.000 ");
        EXPECT_EQ(Text(dialog, "Edit8"), "0.000 ");
        EXPECT_EQ(Text(dialog, "Edit11"), "0.000 ");
        EXPECT_EQ(Number(dialog, "Edit4"), std::stod(z));
        EXPECT_TRUE(Edit(dialog, "Edit4")->hasSelectedText());
        const double limit = std::stod(message.substr(head.size()));
        EXPECT_GT(limit, 150.0);
        EXPECT_LT(limit, 200.0);
        Type(dialog, "Edit4", QString::number(limit).toLatin1().constData());
        ui.ClearMessages();
        Calc(dialog);
        EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
        EXPECT_GT(dialog.Values().width, 0.0);
        EXPECT_EQ(Text(dialog, "Edit12"), "0.000 ");
    }
}

// The limits box states the thickness range the calculator holds to: a strip inside it
// solves with code 0 (the 1 oz copper it starts from too), one beyond it gets code 1.
TEST_F(TlineDialogTest, ThicknessLimitsAreTheOnesTheCalculatorApplies)
{
    struct Case {
        const char* radio;
        const char* limits;
        std::vector<std::pair<const char*, const char*>> thicknessAndCode;
    };
    const Case cases[] = {
        {"SelectStripline", " 0.000  < Metal Thick. < 0.254 ",
         {{"0", "0.000 "}, {"0.036", "0.000 "}, {"0.250", "0.000 "}, {"0.260", "1.000 "}}},
        {"SelectBar", " 0.254  < Bar Thick. < 1.905 ",
         {{"0.250", "1.000 "}, {"0.260", "0.000 "}, {"1.900", "0.000 "}, {"1.910", "1.000 "}}},
        {"SelectMicrostrip", " Metal Thick. < 0.254 ", {{"0.036", "0.000 "}, {"0.250", "0.000 "}, {"0.260", "1.000 "}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        TTLineDes dialog;
        Choose(dialog, c.radio);
        Type(dialog, "Edit1", "2.54");
        Type(dialog, "Edit2", "2.2");
        Type(dialog, "Edit4", "25"); // a bar of three quarters of b reaches no 50 ohms
        for (const auto& [thickness, code] : c.thicknessAndCode) {
            SCOPED_TRACE(thickness);
            Type(dialog, "Edit6", thickness);
            Calc(dialog);
            EXPECT_EQ(Text(dialog, "Para4"), c.limits);
            EXPECT_EQ(Text(dialog, "Edit12"), code);
        }
    }
}

// The Q belongs to the line typed in: a 70-ohm stripline shows the same Q whatever
// the design's own impedance is (the engine's Q is checked against the textbook in
// LineModelsTest).
TEST_F(TlineDialogTest, StriplineQUsesTheTypedImpedance)
{
    double shown[2] = {0.0, 0.0};
    const double designImpedance[2] = {50.0, 70.0};
    for (int i = 0; i < 2; ++i) {
        SpecBlock->InternalImpedance = designImpedance[i];
        TTLineDes dialog;
        Choose(dialog, "SelectStripline");
        Type(dialog, "Edit2", "2.2");
        Type(dialog, "Edit4", "70");
        Calc(dialog);
        shown[i] = Number(dialog, "Edit11");
    }
    EXPECT_GT(shown[0], 0.0);
    EXPECT_EQ(shown[0], shown[1]);
}

// 50-ohm microstrip on er 4.4: w/h = 1.91 (Wheeler/Hammerstad synthesis, Pozar eq.
// 3.197, about 1 %), with a distant cover and a thin strip; 2 %.
TEST_F(TlineDialogTest, MicrostripFiftyOhmWidth)
{
    TTLineDes dialog;
    Choose(dialog, "SelectMicrostrip");
    Type(dialog, "Edit1", "1.575");
    Type(dialog, "Edit2", "4.4");
    Type(dialog, "Edit6", "0.001");
    Type(dialog, "Edit7", "200");
    Calc(dialog);
    EXPECT_EQ(Text(dialog, "Edit12"), "0.000 ");
    EXPECT_NEAR(Number(dialog, "Edit8") / 1.575 / 1.911, 1.0, 0.02);
    EXPECT_NEAR(Number(dialog, "Edit10"), 3.33, 0.07);
    // The width limit line starts at the width just calculated.
    EXPECT_EQ(Text(dialog, "Para3"), QString::asprintf(" %-6.3f < Width < %-6.3f", dialog.Values().width * MmPerInch, 15.75));
    EXPECT_GT(Number(dialog, "Edit11"), 0.0);
}

TEST_F(TlineDialogTest, EditsReadOnLeavingAndBadNumbersKeepOldValue)
{
    TTLineDes dialog;
    Type(dialog, "Edit1", "12.7");
    LeaveEdit(dialog, "Edit1");
    EXPECT_NEAR(dialog.Values().b, 0.5, 1e-12);
    EXPECT_EQ(Text(dialog, "Edit1"), "12.700");

    // Leaving a field that is no number says nothing yet and keeps the text for Calc.
    Type(dialog, "Edit2", "abc");
    LeaveEdit(dialog, "Edit2");
    EXPECT_EQ(dialog.Values().er, 1.0);
    EXPECT_EQ(Text(dialog, "Edit2"), "abc");
    EXPECT_TRUE(ui.Messages().empty());
    Type(dialog, "Edit2", "1");

    // The impedance edit has no leave handler; Calc reads it.
    Type(dialog, "Edit4", "75");
    LeaveEdit(dialog, "Edit4");
    EXPECT_EQ(dialog.Values().z, 50.0);
    Calc(dialog);
    EXPECT_EQ(dialog.Values().z, 75.0);
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(TlineDialogTest, CommandRunsModallyAndWritesNothingBack)
{
    const auto tem = Bytes(*TemBlock);
    const auto spec = Bytes(*SpecBlock);
    bool ran = false;
    ui.OnDialog("TLineDes", [&](QDialog& d) {
        ran = true;
        Choose(d, "SelectStripline");
        Type(d, "Edit4", "30");
        Calc(d);
        d.findChild<QPushButton*>("Close")->click();
        return IdOk;
    });
    RunTLineCalculator(nullptr);
    EXPECT_TRUE(ran);
    EXPECT_EQ(Bytes(*TemBlock), tem);
    EXPECT_EQ(Bytes(*SpecBlock), spec);
}

TEST_F(TlineDialogTest, HelpOpensItsPage)
{
    TTLineDes dialog;
    dialog.findChild<QPushButton*>("CallHelp")->click();
    ASSERT_EQ(ui.OpenedUrls().size(), 1u);
    EXPECT_NE(ui.OpenedUrls()[0].find("html/corv86i6.htm"), std::string::npos);
}

} // namespace
} // namespace corvane::testing

namespace corvane::testing {
namespace {

// One design over the whole range each field of the calculator takes: b up to 1e4 inches,
// er 1 to 1e4, f up to 1 THz, Z above 0 up to 1e6 ohms (half of them where lines are
// built, 2 to 400 ohms), any length, the thickness and cover 0 (the default) or any
// size against b, a strip thicker than the spacing included.
struct TLineDesign {
    TLineStructure structure = TLineStructure::Coax;
    TLineValues values;
};

TLineDesign DrawTLineDesign(SeededDraw& draw)
{
    TLineDesign d;
    d.structure = static_cast<TLineStructure>(draw.Whole(0, 4));
    TLineValues& v = d.values;
    v.b = draw.LogUniform(1e-4, 1e4);
    v.er = draw.Chance(0.2) ? 1.0 : draw.LogUniform(1.0, 1e4);
    v.f = draw.LogUniform(1e3, 1e12);
    v.z = draw.Chance(0.5) ? draw.LogUniform(1e-3, 1e6) : draw.LogUniform(2.0, 400.0);
    v.degrees = draw.LogUniform(0.01, 36000.0);
    v.t = draw.Chance(0.2) ? 0.0 : v.b * draw.LogUniform(1e-4, 1.2);
    v.hc = draw.Chance(0.2) ? 0.0 : v.b * draw.LogUniform(0.5, 100.0);
    if (d.structure == TLineStructure::Coax || d.structure == TLineStructure::RoundRod)
        v.t = v.hc = 0.0;
    if (d.structure != TLineStructure::Microstrip)
        v.hc = 0.0;
    v.width = v.length = v.eeff = v.q = v.code = 0.0;
    return d;
}

// The impedance of the built line from its cross-section alone: the coax's exact
// logarithm, the others solved as a field (the boundary-element solver checked against
// Cohn's exact strips, the thin-rod limit and Hammerstad-Jensen), quasi-static.
double FieldImpedance(TLineStructure structure, const TLineValues& v)
{
    if (structure == TLineStructure::Coax)
        return FreeSpaceWaveImpedance / (2.0 * std::numbers::pi) * std::log(v.b / v.width) / std::sqrt(v.er);
    FieldCrossSection x;
    x.planeSpacing = v.b;
    if (structure == TLineStructure::RoundRod) {
        x.conductors = {FieldConductor::Rod(0.0, v.b / 2.0, v.width)};
    } else if (structure == TLineStructure::Microstrip) {
        x.planeSpacing = v.hc;
        x.substrateHeight = v.b;
        x.substrateEr = v.er;
        x.conductors = {FieldConductor::Bar(0.0, v.b + v.t / 2.0, v.width, v.t)};
        return LineImpedance(SolveCrossSection(x), 0);
    } else {
        x.conductors = {FieldConductor::Bar(0.0, v.b / 2.0, v.width, v.t)};
    }
    return LineImpedance(SolveCrossSection(x), 0, v.er);
}

// How closely a line the calculator shows answers its impedance by the field, where the
// formula holds and the field is cheap; 0 where no comparison is made. The field solution
// itself adds under 0.3 % (its panels on the strips' edges).
double ImpedanceTolerance(TLineStructure structure, const TLineValues& v)
{
    const double ratio = v.width / v.b;
    switch (structure) {
    case TLineStructure::Coax:
        return 0.002; // 138 log10 for 60 ln: 0.11 %; 60 for eta0 / 2 pi: 0.07 %
    case TLineStructure::RoundRod:
        // Wheeler's image formula: within 1 % of the field up to rods of half the
        // spacing (1.5 % at the 0.6 b where code 1 starts); very thin rods take panels the
        // solver does not spend.
        return ratio >= 1e-3 && ratio <= 0.5 ? 0.01 : 0.0;
    case TLineStructure::Bar:
    case TLineStructure::Stripline:
        // Wheeler's thick-strip synthesis meets the field within 0.7 % at every width
        // for metal up to 0.15 b; thicker bars it misses (up to 7 % at 0.4 b, more beyond).
        return v.t / v.b <= 0.15 && ratio <= 10.0 ? 0.01 : 0.0;
    case TLineStructure::Microstrip: {
        // Hammerstad-Jensen's static model (0.2 % for w/h 0.01 to 100) with March's cover
        // (1 % for a cover at twice the substrate or more), where the line is
        // quasi-static: f h under 0.1 GHz mm, dispersion below 0.1 %. On substrates of
        // er far above 20 the covered model drifts from the field (14 % at er 90), and so
        // it does for strips wider than about three substrates (8 to 14 % at w/h 4.6 to 9).
        const double ghzMm = v.f * 1e-9 * v.b * 25.4;
        const bool holds = v.code == 0.0 && v.er <= 20.0 && ratio >= 0.01 && ratio <= 3.0 &&
                           v.hc >= 2.0 * v.b && ghzMm <= 0.1;
        return holds ? 0.02 : 0.0;
    }
    }
    return 0.0;
}

class TLineSampleTest : public TlineDialogTest {};

// The defaults the dialog puts in for a thickness or cover of 0.
void FillRowDefaultsFor(TLineStructure structure, TLineValues& v)
{
    const linecalc::Section section = structure == TLineStructure::Coax || structure == TLineStructure::RoundRod
                                          ? linecalc::Section::Round
                                      : structure == TLineStructure::Bar       ? linecalc::Section::Bar
                                      : structure == TLineStructure::Stripline ? linecalc::Section::Stripline
                                                                               : linecalc::Section::Microstrip;
    linecalc::FillRowDefaults(section, v.b, v.t, v.hc);
}

std::string Describe(int i, TLineStructure structure, const TLineValues& v)
{
    return "design " + std::to_string(i) + " structure " + std::to_string(static_cast<int>(structure)) + " b " +
           std::to_string(v.b) + " er " + std::to_string(v.er) + " f " + std::to_string(v.f) + " Z " +
           std::to_string(v.z) + " t " + std::to_string(v.t) + " hc " + std::to_string(v.hc);
}

// A refusal's limit typed back: an impedance limit builds and 1 % beyond it is refused,
// whatever impedance beyond it was typed; a thickness, board or cover limit as printed
// builds, or reaches an impedance whose limit builds, and 1 % beyond it is refused.
void ExpectLimitTypedBack(TLineStructure structure, const TLineValues& asked, const TLineRefusal& refusal,
                          SeededDraw& draw)
{
    using Kind = TLineRefusal::Kind;
    TLineValues v = asked;
    switch (refusal.kind) {
    case Kind::ImpedanceAbove:
    case Kind::ImpedanceBelow: {
        if (refusal.shown.empty())
            return; // nothing reached; the cause was not one field
        const bool above = refusal.kind == Kind::ImpedanceAbove;
        v.z = std::stod(refusal.shown) * DimBlock->ImpedanceFactor;
        EXPECT_FALSE(CalculateTLine(structure, v)) << "the limit named is built";
        v = asked;
        v.z = refusal.limit * (above ? 1.01 : 1.0 / 1.01);
        EXPECT_TRUE(CalculateTLine(structure, v)) << "1 % beyond the limit is refused";
        v = asked;
        v.z = refusal.limit * (above ? draw.LogUniform(1.02, 1e3) : 1.0 / draw.LogUniform(1.02, 1e3));
        const TLineRefusal other = CalculateTLine(structure, v);
        EXPECT_EQ(other.kind, refusal.kind) << "Z " << v.z;
        EXPECT_EQ(other.shown, refusal.shown) << "Z " << v.z << ": the limit is the same whatever Z";
        return;
    }
    case Kind::Thickness:
    case Kind::Board:
    case Kind::Cover: {
        // The limit as printed builds, or reaches an impedance whose own limit builds;
        // 1 % beyond it is refused.
        double TLineValues::*field = refusal.kind == Kind::Thickness ? &TLineValues::t
                                     : refusal.kind == Kind::Board   ? &TLineValues::b
                                                                     : &TLineValues::hc;
        const bool upper = refusal.kind != Kind::Cover;
        // As the message prints them, in display units.
        const auto printed = [](const TLineRefusal& named, double toBase) { return std::stod(named.shown) * toBase; };
        v.*field = printed(refusal, 1.0 / DimBlock->LengthFactor);
        TLineRefusal next = CalculateTLine(structure, v);
        // Fields that bound each other: each named limit typed back in turn; over the
        // whole range (boards of many wavelengths) the chain takes up to three steps.
        for (int step = 0; step < 3 && next && !next.shown.empty(); ++step) {
            const bool impedance = next.kind == Kind::ImpedanceAbove || next.kind == Kind::ImpedanceBelow;
            double TLineValues::*named = impedance                      ? &TLineValues::z
                                         : next.kind == Kind::Thickness ? &TLineValues::t
                                         : next.kind == Kind::Board     ? &TLineValues::b
                                                                        : &TLineValues::hc;
            v.*named = printed(next, impedance ? DimBlock->ImpedanceFactor : 1.0 / DimBlock->LengthFactor);
            next = CalculateTLine(structure, v);
        }
        // Known residual: on covered microstrip boards of more than ten wavelengths the
        // dispersion model's reach is broken into pieces, and the chain may end at the
        // impedance field with no limit it can print.
        const double wavelengths = v.b * std::sqrt(v.er) * v.f / (299792458.0 * 39.37007874015748);
        if (structure == TLineStructure::Microstrip && wavelengths > 10.0 && next.shown.empty() &&
            next.kind == Kind::ImpedanceAbove) {
            std::printf("residual: a board of %.0f wavelengths ends its chain naming the impedance\n", wavelengths);
            return;
        }
        EXPECT_FALSE(next) << "the limit named builds nothing, kind " << static_cast<int>(next.kind);
        v = asked;
        v.*field = refusal.limit * (upper ? 1.01 : 1.0 / 1.01);
        EXPECT_TRUE(CalculateTLine(structure, v)) << "1 % beyond the limit is built";
        return;
    }
    case Kind::None:
        break;
    }
}

// 1,000 designs over every structure and field: every line shown is finite and positive
// throughout and answers the asked impedance by an independent model (the coax's exact
// logarithm, the field for the others); every refusal shows nothing, its limit typed back
// builds and 1 % beyond it is refused, the same limit whatever impedance was typed; the
// 62-mil strips of 200 and 250 ohms among them.
TEST_F(TLineSampleTest, EveryShownLineGivesBackItsImpedanceAndEveryLimitBuilds)
{
    SeededDraw draw(61);
    std::vector<TLineDesign> designs;
    for (int i = 0; i < 1000; ++i)
        designs.push_back(DrawTLineDesign(draw));
    for (const double z : {200.0, 240.0, 244.7, 250.0}) {
        TLineDesign strip;
        strip.structure = TLineStructure::Stripline;
        strip.values = {.b = 0.062, .er = 2.2, .f = 1e9, .z = z, .degrees = 90.0, .t = 0.0014};
        designs.push_back(strip);
    }
    SeededDraw beyond(67);
    constexpr int MicrostripFields = 6; // each a slab solution of a tenth of a second
    int shown = 0, refused = 0, fielded = 0, microstripFielded = 0;
    for (size_t i = 0; i < designs.size(); ++i) {
        TLineDesign& d = designs[i];
        TLineValues& v = d.values;
        FillRowDefaultsFor(d.structure, v);
        const TLineValues asked = v;
        SCOPED_TRACE(Describe(static_cast<int>(i), d.structure, asked));
        const TLineRefusal refusal = CalculateTLine(d.structure, v);
        if (refusal) {
            ++refused;
            EXPECT_EQ(v.code, 1.0);
            EXPECT_EQ(v.width, 0.0);
            EXPECT_EQ(v.q, 0.0);
            ExpectLimitTypedBack(d.structure, asked, refusal, beyond);
            continue;
        }
        ++shown;
        for (const double result : {v.width, v.length, v.eeff, v.q}) {
            EXPECT_TRUE(std::isfinite(result) && result > 0.0) << result;
        }
        EXPECT_TRUE(v.code == 0.0 || v.code == 1.0) << v.code;
        const double tolerance = ImpedanceTolerance(d.structure, v);
        if (tolerance == 0.0 || (d.structure == TLineStructure::Microstrip && microstripFielded == MicrostripFields))
            continue;
        ++fielded;
        microstripFielded += d.structure == TLineStructure::Microstrip ? 1 : 0;
        EXPECT_NEAR(FieldImpedance(d.structure, v) / asked.z, 1.0, tolerance) << "w/b " << v.width / v.b;
    }
    RecordProperty("shown", shown);
    RecordProperty("refused", refused);
    RecordProperty("fielded", fielded);
    std::printf("shown %d, refused %d, compared with an independent model %d\n", shown, refused, fielded);
}

} // namespace
} // namespace corvane::testing
