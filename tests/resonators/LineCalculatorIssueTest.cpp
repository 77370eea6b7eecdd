// The calculators' cases users met: impedances beyond a line's reach, conductors shown
// as 0.000, a structure change refused over another structure's field, a coupled pair
// shown with a gap that is not a number, a plate of negative length.

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

#include "design/TemBlock.h"
#include "resonators/forms/CapacitorInductorCalculator.h"
#include "resonators/forms/CoupledLineCalculator.h"
#include "resonators/forms/TransmissionLineCalculator.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"

namespace corvane::testing {
namespace {

class LineCalculatorIssueTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        SetDisplayUnits({"MHz", "Ohm", "mil"});
        TemBlock->groundPlaneSpacing = 0.0; // the built-in design's
        TemBlock->dielectricConstant = 2.1;
        SpecBlock->CenterFrequency = 1.88e9;
        SpecBlock->InternalImpedance = 50.0;
        SpecBlock->ResonatorLengthDeg = 90.0;
    }
    static QLineEdit* Edit(QDialog& d, const char* name) { return d.findChild<QLineEdit*>(name); }
    static QString Text(QDialog& d, const char* name)
    {
        if (auto* edit = d.findChild<QLineEdit*>(name))
            return edit->text();
        return d.findChild<QLabel*>(name)->text();
    }
    static void Type(QDialog& d, const char* name, const QString& text) { Edit(d, name)->setText(text); }
    static void Choose(QDialog& d, const char* radio) { d.findChild<QRadioButton*>(radio)->click(); }
    static void Calc(QDialog& d) { d.findChild<QPushButton*>("Calc")->click(); }
    // The first number in a text.
    static double NumberIn(const std::string& text)
    {
        const size_t at = text.find_first_of("0123456789");
        return at == std::string::npos ? std::nan("") : std::stod(text.substr(at));
    }
    static bool HasExponent(const QString& text)
    {
        return text.contains(QRegularExpression("[0-9]e[+-]?[0-9]"));
    }
};

// Stripline 62 mil, er 2.2, 1.4 mil copper: no strip reaches 240 or 244.7 ohms (the
// thin-plate limit is 191); every refusal names one limit whatever Z was typed, the limit
// builds and 1 % above it is refused.
TEST_F(LineCalculatorIssueTest, StriplineBeyondItsReachIsRefusedWithOneLimit)
{
    TTLineDes dialog;
    Type(dialog, "Edit1", "62");
    Choose(dialog, "SelectStripline");
    Type(dialog, "Edit2", "2.2");
    Type(dialog, "Edit6", "1.4");
    double named = 0.0;
    for (const char* z : {"200", "240", "244.7", "250", "1000000"}) {
        SCOPED_TRACE(z);
        Type(dialog, "Edit4", z);
        ui.ClearMessages();
        Calc(dialog);
        ASSERT_EQ(ui.Messages().size(), 1u) << "shown: width " << Text(dialog, "Edit8").toStdString();
        EXPECT_EQ(Text(dialog, "Edit12"), "1.000 ");
        EXPECT_EQ(Text(dialog, "Edit8"), "0.000 ");
        const double limit = NumberIn(ui.LastMessage());
        if (named == 0.0)
            named = limit;
        EXPECT_EQ(limit, named) << ui.LastMessage();
    }
    EXPECT_GT(named, 180.0);
    EXPECT_LT(named, 192.0);
    Type(dialog, "Edit4", QString::number(named, 'g', 12));
    ui.ClearMessages();
    Calc(dialog);
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
    EXPECT_GT(dialog.Values().width, 0.0);
    Type(dialog, "Edit4", QString::number(named * 1.01, 'g', 12));
    ui.ClearMessages();
    Calc(dialog);
    EXPECT_EQ(ui.Messages().size(), 1u);
    // The limits box states the same reach.
    EXPECT_TRUE(Text(dialog, "Para1").contains(QString::number(named, 'g', 12))) << Text(dialog, "Para1").toStdString();
}

// Bars of a tenth to 0.12 of the spacing: the same, one limit whatever Z.
TEST_F(LineCalculatorIssueTest, BarsBeyondTheirReachNameOneLimit)
{
    for (const char* thickness : {"6.2", "7.44"}) {
        SCOPED_TRACE(thickness);
        TTLineDes dialog;
        Type(dialog, "Edit1", "62");
        Choose(dialog, "SelectBar");
        Type(dialog, "Edit2", "2.2");
        Type(dialog, "Edit6", thickness);
        double named = 0.0;
        for (const char* z : {"180", "220", "300", "5000"}) {
            Type(dialog, "Edit4", z);
            ui.ClearMessages();
            Calc(dialog);
            ASSERT_EQ(ui.Messages().size(), 1u) << z << ": width " << Text(dialog, "Edit8").toStdString();
            const double limit = NumberIn(ui.LastMessage());
            if (named == 0.0)
                named = limit;
            EXPECT_EQ(limit, named) << z << ": " << ui.LastMessage();
        }
    }
}

// The opening values: stripline at 190 ohms in er 2.1 is beyond the 62-mil... here the
// spacing of 1 inch; the limits box reads the limit the Calc applies.
TEST_F(LineCalculatorIssueTest, TheLimitsBoxShowsTheReachCalcApplies)
{
    TemBlock->groundPlaneSpacing = 0.062;
    TTLineDes dialog;
    Choose(dialog, "SelectStripline");
    Type(dialog, "Edit4", "190");
    ui.ClearMessages();
    Calc(dialog);
    const QString box = Text(dialog, "Para1");
    const double shownHigh = NumberIn(box.mid(box.indexOf("Z")).toStdString());
    if (ui.Messages().empty()) {
        EXPECT_GE(shownHigh, 190.0) << box.toStdString() << " beside a strip of " << Text(dialog, "Edit8").toStdString();
    } else {
        EXPECT_EQ(shownHigh, NumberIn(ui.LastMessage())) << box.toStdString() << " / " << ui.LastMessage();
    }
}

// Covered microstrip with metal 0.4 of the board: the refusal names the thickness and
// the thickest metal that builds; that thickness builds and 1 % more is refused.
TEST_F(LineCalculatorIssueTest, AMicrostripThicknessThatBuildsNothingIsNamed)
{
    TemBlock->groundPlaneSpacing = 0.062;
    TTLineDes dialog;
    Choose(dialog, "SelectMicrostrip");
    Type(dialog, "Edit6", "24.8");
    Type(dialog, "Edit4", "50");
    ui.ClearMessages();
    Calc(dialog);
    ASSERT_EQ(ui.Messages().size(), 1u);
    const std::string message = ui.LastMessage();
    EXPECT_EQ(message.rfind("Line Thickness", 0), 0u) << message;
    const double limit = NumberIn(message);
    ASSERT_TRUE(limit > 0.0 && limit < 24.8) << message;
    Type(dialog, "Edit6", QString::number(limit, 'g', 12));
    ui.ClearMessages();
    Calc(dialog);
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
    Type(dialog, "Edit6", QString::number(limit * 1.01, 'g', 12));
    ui.ClearMessages();
    Calc(dialog);
    EXPECT_EQ(ui.Messages().size(), 1u);
}

// Coax 189.217 mil, er 461.125, 322.679 ohms: no inner conductor of 0.000 with code 0.
TEST_F(LineCalculatorIssueTest, ACoaxConductorIsNeverShownAsZero)
{
    TTLineDes dialog;
    Type(dialog, "Edit1", "189.217");
    Type(dialog, "Edit2", "461.125");
    Type(dialog, "Edit4", "322.679");
    ui.ClearMessages();
    Calc(dialog);
    if (ui.Messages().empty()) {
        EXPECT_GT(Text(dialog, "Edit8").toDouble(), 0.0) << Text(dialog, "Edit8").toStdString();
        EXPECT_GT(Text(dialog, "Edit11").toDouble(), 0.0) << Text(dialog, "Edit11").toStdString();
    } else {
        EXPECT_EQ(Text(dialog, "Edit12"), "1.000 ");
        const double limit = NumberIn(ui.LastMessage());
        Type(dialog, "Edit4", QString::number(limit, 'g', 12));
        ui.ClearMessages();
        Calc(dialog);
        EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
        EXPECT_GT(Text(dialog, "Edit8").toDouble(), 0.0) << Text(dialog, "Edit8").toStdString();
    }
}

// Opening on an outer diameter of 0 and choosing the stripline: the choice holds, and
// the spacing is named at Calc.
TEST_F(LineCalculatorIssueTest, ChoosingAStructureChecksNoField)
{
    TTLineDes dialog;
    ui.ClearMessages();
    Choose(dialog, "SelectStripline");
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
    EXPECT_EQ(dialog.Selected(), TLineStructure::Stripline);
    EXPECT_EQ(dialog.windowTitle(), "Stripline Transmission Line");
    Calc(dialog);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.LastMessage().rfind("Ground Plane Spacing", 0), 0u) << ui.LastMessage();
}

// Hints and messages carry no exponent for an ordinary value: a half wave of 7050 mil.
TEST_F(LineCalculatorIssueTest, LimitHintsAreInFixedNotation)
{
    TemBlock->groundPlaneSpacing = 0.062;
    SpecBlock->CenterFrequency = 1e9;
    TTLineDes tline;
    for (const char* radio : {"SelectCoax", "SelectRod", "SelectBar", "SelectStripline", "SelectMicrostrip"}) {
        Choose(tline, radio);
        for (const char* para : {"Para1", "Para2", "Para3", "Para4", "Para5"})
            EXPECT_FALSE(HasExponent(Text(tline, para))) << radio << " " << Text(tline, para).toStdString();
    }
    TClineDes cline;
    for (const char* radio : {"SelectRod", "SelectBar", "SelectStripline", "SelectMicrostrip"}) {
        Choose(cline, radio);
        for (const char* para : {"Para1", "Para2", "Para3", "Para4", "Para5"})
            EXPECT_FALSE(HasExponent(Text(cline, para))) << radio << " " << Text(cline, para).toStdString();
    }
}

// Coupled stripline 364.349307 mil, Zoe 27.287514, Zoo 2.116814; round rods 250 mil,
// Zoo 30, Zoe 269.27: one message naming a field, no nan, no negative gap, the fields
// as they were.
TEST_F(LineCalculatorIssueTest, ACoupledPairThatCannotBeBuiltIsRefused)
{
    struct Case {
        const char* radio;
        const char* b;
        const char* odd;
        const char* even;
    };
    for (const Case& c : {Case{"SelectStripline", "364.349307", "2.116814", "27.287514"},
                          Case{"SelectRod", "250", "30", "269.27"}}) {
        SCOPED_TRACE(c.radio);
        TClineDes dialog;
        Choose(dialog, c.radio);
        Type(dialog, "Edit1", "250");
        Type(dialog, "Edit2", "2.1");
        Type(dialog, "Edit5", "40");
        Type(dialog, "Edit6", "60");
        Calc(dialog);
        const ClineValues good = dialog.Values();
        ASSERT_GT(good.gap, 0.0);
        Type(dialog, "Edit1", c.b);
        Type(dialog, "Edit5", c.odd);
        Type(dialog, "Edit6", c.even);
        ui.ClearMessages();
        Calc(dialog);
        ASSERT_EQ(ui.Messages().size(), 1u) << "gap " << Text(dialog, "Edit11").toStdString();
        const std::string message = ui.LastMessage();
        EXPECT_TRUE(message.find("Impedance") != std::string::npos || message.find("Spacing") != std::string::npos)
            << message;
        for (const char* result : {"Edit10", "Edit11", "Edit14", "Edit15", "Edit16"}) {
            EXPECT_FALSE(Text(dialog, result).contains("nan")) << result;
            EXPECT_GE(Text(dialog, result).toDouble(), 0.0) << result;
        }
        EXPECT_EQ(dialog.Values().gap, good.gap);
        EXPECT_EQ(dialog.Values().width, good.width);
    }
}

// A plate 63000 mil thick for 1 pF on a 200-mil plate: refused at the thickness with the
// thickest plate that builds; that one builds with a positive length, 1 % more is refused.
TEST_F(LineCalculatorIssueTest, APlateTooThickForItsCapacitanceIsRefused)
{
    DimBlock->CapacitanceFactor = 1e12;
    CopyText(DimBlock->CapacitanceUnit, "pF");
    TCapIndDes dialog;
    dialog.DesignMode = CapacitorMode;
    dialog.FormPaint();
    Type(dialog, "Edit3", "63000");
    ui.ClearMessages();
    Calc(dialog);
    ASSERT_EQ(ui.Messages().size(), 1u) << "length " << Text(dialog, "Edit5").toStdString();
    const std::string message = ui.LastMessage();
    EXPECT_EQ(message.rfind("Thickness of Plate", 0), 0u) << message;
    for (const char* result : {"Edit5", "Edit6", "Edit7", "Edit8"})
        EXPECT_GE(Text(dialog, result).toDouble(), 0.0) << result;
    const double limit = NumberIn(message);
    Type(dialog, "Edit3", QString::number(limit, 'g', 12));
    ui.ClearMessages();
    Calc(dialog);
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
    EXPECT_GT(Text(dialog, "Edit5").toDouble(), 0.0);
    EXPECT_GT(Text(dialog, "Edit6").toDouble(), 0.0);
    Type(dialog, "Edit3", QString::number(limit * 1.01, 'g', 12));
    ui.ClearMessages();
    Calc(dialog);
    EXPECT_EQ(ui.Messages().size(), 1u);
}

} // namespace
} // namespace corvane::testing
