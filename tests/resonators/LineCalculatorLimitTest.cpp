// The transmission-line calculator's named limits as promises: a board, cover,
// thickness or impedance limit typed back builds (or, where it promised only some
// impedance, leads to an impedance limit that builds), 1 % beyond it is refused, and
// three values beyond it name the same limit; bars and strips of any thickness are
// sized to their impedance by a field solution of the shown cross-section, or refused
// naming the thickness.

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>
#include <gtest/gtest.h>
#include <string>

#include "design/TextFormat.h"
#include "resonators/forms/TransmissionLineCalculator.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/SeededDraw.h"

#include "BarFiniteDifference.h"

namespace corvane::testing {
namespace {

using Kind = TLineRefusal::Kind;

class LineCalculatorLimitTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        SetDisplayUnits({"MHz", "Ohm", "mil"});
    }
};

bool Upper(Kind kind) { return kind != Kind::Cover && kind != Kind::ImpedanceBelow; }

double TLineValues::*FieldOf(Kind kind)
{
    switch (kind) {
    case Kind::Thickness: return &TLineValues::t;
    case Kind::Board: return &TLineValues::b;
    case Kind::Cover: return &TLineValues::hc;
    default: return &TLineValues::z;
    }
}

// The limit as the message prints it, read back in base units (mil and ohm shown).
double Printed(const TLineRefusal& refusal)
{
    const bool length = FieldOf(refusal.kind) != &TLineValues::z;
    const double factor = length ? 1000.0 : 1.0;
    return std::strtod(refusal.shown.c_str(), nullptr) / factor;
}

std::string Describe(TLineStructure s, const TLineValues& v)
{
    char text[200];
    std::snprintf(text, sizeof text, "structure %d b %.9g er %.9g f %.9g Z %.9g t %.9g hc %.9g", static_cast<int>(s),
                  v.b, v.er, v.f, v.z, v.t, v.hc);
    return text;
}

// The impedance of a bar or strip the calculator shows, by a field solution of another
// method than the calculator's (finite differences against its boundary elements).
double FieldImpedance(const TLineValues& v) { return FiniteDifferenceBarImpedance(v.width, v.b, v.t, v.er); }

// The refusal's promise: the printed limit typed back builds, or (a board or thickness
// that promised some impedance) is refused naming an impedance whose limit builds; 1 %
// beyond it is refused; values beyond it name the same printed limit. Returns the kept
// values at the limit (code 1 and no width when nothing was kept).
TLineValues ExpectPromiseKept(TLineStructure s, const TLineValues& asked, const TLineRefusal& refusal)
{
    SCOPED_TRACE(Describe(s, asked) + " refused, kind " + std::to_string(static_cast<int>(refusal.kind)) +
                 " limit " + std::to_string(refusal.limit));
    EXPECT_FALSE(refusal.shown.empty()) << "a refusal that names no field or limit";
    if (refusal.shown.empty())
        return {};
    double TLineValues::*field = FieldOf(refusal.kind);
    const bool upper = Upper(refusal.kind);
    const double printed = Printed(refusal);
    TLineValues back = asked;
    back.*field = printed;
    TLineRefusal again = CalculateTLine(s, back);
    if (again && field != &TLineValues::z && (again.kind == Kind::ImpedanceAbove || again.kind == Kind::ImpedanceBelow)) {
        back.z = Printed(again); // the chain's next step: the impedance
        again = CalculateTLine(s, back);
    }
    EXPECT_FALSE(again) << "the printed limit " << printed << " typed back is refused, kind "
                        << static_cast<int>(again.kind) << " limit " << again.limit;
    TLineValues beyond = asked;
    beyond.*field = printed * (upper ? 1.01 : 1.0 / 1.01);
    EXPECT_TRUE(CalculateTLine(s, beyond)) << "1 % beyond the limit is kept";
    for (const double far : {1.02, 1.3}) {
        TLineValues other = asked;
        other.*field = refusal.limit * (upper ? far : 1.0 / far);
        if (refusal.kind == Kind::Board && other.b + other.t >= other.hc)
            continue; // the board now meets the cover, which binds first
        const TLineRefusal named = CalculateTLine(s, other);
        EXPECT_EQ(named.kind, refusal.kind) << "at " << other.*field;
        if (named.kind == refusal.kind) {
            EXPECT_EQ(Printed(named), printed) << "at " << other.*field;
        }
    }
    return back;
}

// A calculation as the user types it (mil, MHz, ohm), and the field a refusal must name.
struct TypedLine {
    const char* structure;
    const char* b;
    const char* er;
    const char* f;
    const char* z;
    const char* t;
    const char* hc; // microstrip only
    const char* named;
};

// The edits of the fields a refusal may name, by caption.
const char* EditNamed(const std::string& caption)
{
    if (caption == "Substrate Height" || caption == "Ground Plane Spacing")
        return "Edit1";
    if (caption == "Impedance")
        return "Edit4";
    if (caption == "Line Thickness" || caption == "Bar Thickness")
        return "Edit6";
    return caption == "Cover Height" ? "Edit7" : "";
}

// A named limit read off a message "<field> must be at most|least <number> ...".
struct NamedInMessage {
    std::string field;
    bool upper = true;
    std::string number; // as printed
};

NamedInMessage ReadNamed(const std::string& message)
{
    NamedInMessage named;
    const size_t at = message.find(" must be at ");
    if (at == std::string::npos)
        return named;
    named.field = message.substr(0, at);
    const size_t side = at + std::strlen(" must be at ");
    named.upper = message.compare(side, 4, "most") == 0;
    const size_t number = message.find(' ', side) + 1;
    named.number = message.substr(number, message.find(' ', number) - number);
    return named;
}

class LineCalculatorDialogLimits : public LineCalculatorLimitTest, public ::testing::WithParamInterface<TypedLine> {
protected:
    using Typed = std::vector<std::pair<const char*, std::string>>; // edits and their texts

    // Types the line with the edits of `changed` set to their texts instead, presses Calc;
    // the message or "".
    std::string Calc(TTLineDes& dialog, const Typed& changed = {})
    {
        const TypedLine& line = GetParam();
        dialog.findChild<QRadioButton*>(line.structure)->click();
        const std::pair<const char*, const char*> typed[] = {{"Edit1", line.b}, {"Edit2", line.er}, {"Edit3", line.f},
                                                             {"Edit4", line.z}, {"Edit5", "90"},   {"Edit6", line.t},
                                                             {"Edit7", line.hc}};
        for (const auto& [edit, text] : typed) {
            if (*text)
                dialog.findChild<QLineEdit*>(edit)->setText(text);
        }
        for (const auto& [edit, text] : changed)
            dialog.findChild<QLineEdit*>(edit)->setText(QString::fromStdString(text));
        ui.ClearMessages();
        dialog.findChild<QPushButton*>("Calc")->click();
        EXPECT_LE(ui.Messages().size(), 1u);
        return ui.Messages().empty() ? std::string() : ui.LastMessage();
    }
    static std::string Times(const std::string& number, double factor) { return SignificantText(std::stod(number) * factor, 12); }
};

// The named field and limit: typed back it builds (or names the impedance, whose limit
// then builds), 1 % beyond it is refused naming the same field, and values further beyond
// name the same limit; a line that is shown gives its impedance by the field.
TEST_P(LineCalculatorDialogLimits, TheNamedLimitTypedBackBuilds)
{
    const TypedLine& line = GetParam();
    TTLineDes dialog;
    const std::string message = Calc(dialog);
    if (message.empty()) {
        ASSERT_EQ(std::string(line.structure), "SelectBar") << "a line that cannot be built was shown";
        const TLineValues& shown = dialog.Values();
        std::printf("shown: width %.6g mil, code %g, by the field %.5g ohm\n", shown.width * 1000.0, shown.code,
                    FieldImpedance(shown));
        EXPECT_NEAR(FieldImpedance(shown) / shown.z, 1.0, 0.01) << "width " << shown.width;
        return;
    }
    std::printf("%s\n", message.c_str());
    const NamedInMessage named = ReadNamed(message);
    ASSERT_EQ(named.field, line.named) << message;
    const char* edit = EditNamed(named.field);
    QLineEdit* namedEdit = dialog.findChild<QLineEdit*>(edit);
    EXPECT_EQ(namedEdit->selectedText(), namedEdit->text()) << "the cursor is not in the field named";

    std::string back = Calc(dialog, {{edit, named.number}});
    if (!back.empty() && named.field != "Impedance") {
        const NamedInMessage next = ReadNamed(back);
        EXPECT_EQ(next.field, "Impedance") << back;
        if (next.field == "Impedance")
            back = Calc(dialog, {{edit, named.number}, {"Edit4", next.number}});
    }
    EXPECT_EQ(back, "") << named.number << " typed back";
    const TLineValues& kept = dialog.Values();
    EXPECT_GT(kept.width, 0.0);
    if (back.empty() && std::string(line.structure) == "SelectBar") {
        EXPECT_NEAR(FieldImpedance(kept) / kept.z, 1.0, 0.01) << "width " << kept.width;
    }

    const double outward = named.upper ? 1.0 : -1.0;
    const std::string nearBeyond = Calc(dialog, {{edit, Times(named.number, std::pow(1.01, outward))}});
    EXPECT_EQ(ReadNamed(nearBeyond).field, named.field) << "1 % beyond: " << nearBeyond;
    for (const double far : {1.02, 1.1, 1.3}) {
        const NamedInMessage again = ReadNamed(Calc(dialog, {{edit, Times(named.number, std::pow(far, outward))}}));
        EXPECT_EQ(again.field, named.field) << far;
        EXPECT_EQ(again.number, named.number) << far;
    }
}

// As a user types a limit back: only the named field, every other field as the dialog
// shows it after the refusal. The limit named is the one of the values the fields then
// hold, so that typed back it builds and values beyond name the same limit.
TEST_P(LineCalculatorDialogLimits, TheNamedLimitTypedIntoTheShownFieldsBuilds)
{
    TTLineDes dialog;
    const std::string message = Calc(dialog);
    if (message.empty())
        return; // a line that builds: the other test judges it
    const NamedInMessage named = ReadNamed(message);
    const char* edit = EditNamed(named.field);
    ASSERT_NE(std::string(edit), "") << message;
    const auto typeOnly = [&](const std::string& text) {
        dialog.findChild<QLineEdit*>(edit)->setText(QString::fromStdString(text));
        ui.ClearMessages();
        dialog.findChild<QPushButton*>("Calc")->click();
        return ui.Messages().empty() ? std::string() : ui.LastMessage();
    };
    const double outward = named.upper ? 1.0 : -1.0;
    for (const double far : {1.02, 1.3}) {
        const NamedInMessage again = ReadNamed(typeOnly(Times(named.number, std::pow(far, outward))));
        EXPECT_EQ(again.field, named.field) << far;
        EXPECT_EQ(again.number, named.number) << far;
    }
    EXPECT_EQ(ReadNamed(typeOnly(Times(named.number, std::pow(1.01, outward)))).field, named.field) << "1 % beyond";
    std::string back = typeOnly(named.number);
    if (!back.empty() && named.field != "Impedance") {
        const NamedInMessage next = ReadNamed(back);
        EXPECT_EQ(next.field, "Impedance") << back;
        edit = EditNamed("Impedance");
        back = next.field == "Impedance" ? typeOnly(next.number) : back;
    }
    EXPECT_EQ(back, "") << named.number << " typed back";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineCalculatorDialogLimits,
    ::testing::Values(
        // A board of er 61 at 11.63 GHz, above half a wavelength.
        TypedLine{"SelectMicrostrip", "145", "61", "11630", "50", "1.4", "290", "Substrate Height"},
        // A cover below the board and its metal.
        TypedLine{"SelectMicrostrip", "67.87", "2.691", "1784.7", "88.56", "0.146", "46.92", "Cover Height"},
        // An impedance below the widest strip's.
        TypedLine{"SelectMicrostrip", "284.95", "11.15", "6143.7", "5.254", "1.4", "2001.9", "Impedance"},
        // Metal 0.4 of the board.
        TypedLine{"SelectMicrostrip", "62", "2.1", "1880", "50", "24.8", "124", "Line Thickness"},
        // A bar 0.36 of its spacing, where Wheeler's width (a ten-thousandth of a mil) is a
        // 74-ohm line: sized on its field, or its thickness named.
        TypedLine{"SelectBar", "22.8682", "2.46378", "3162.83", "78.14", "8.18386", "", "Bar Thickness"},
        // Fields of more digits than the dialog's three decimals: the thinnest wire's
        // impedance depends on the permittivity's fourth decimal.
        TypedLine{"SelectCoax", "250.123456", "1.1587", "1000.12345", "600", "", "", "Impedance"},
        TypedLine{"SelectRod", "187.654321", "2.4637891", "2450.98765", "900", "", "", "Impedance"},
        TypedLine{"SelectStripline", "62.0004567", "10.2345678", "3999.12345", "5000", "1.4001234", "", "Impedance"}));

// 300 bars and strips of t/b 0.05 to 0.75 at 10 to 150 ohms over er 1 to 30: every shown
// width gives the asked impedance by the field within 1 % (the calculator sizes on its
// field within 0.01 %, whose panels and the judge's mesh each miss by under 0.3 %;
// Wheeler's formula where it serves is within 0.7 %); every refusal of metal thicker
// than the formula serves names the thickness, and keeps its promise.
TEST_F(LineCalculatorLimitTest, EveryBarOfAnyThicknessGivesItsImpedanceByTheField)
{
    SeededDraw draw(73);
    const int designs = std::getenv("CORVANE_BIG_SAMPLES") ? 3000 : 300;
    int shown = 0, refused = 0, namingThickness = 0;
    for (int i = 0; i < designs; ++i) {
        const TLineStructure s = draw.Chance(0.5) ? TLineStructure::Bar : TLineStructure::Stripline;
        TLineValues v;
        v.b = draw.LogUniform(0.01, 1.0);
        v.t = v.b * draw.Uniform(0.05, 0.75);
        v.er = draw.Chance(0.3) ? 1.0 : draw.LogUniform(1.0, 30.0);
        v.f = draw.LogUniform(1e8, 1e10);
        v.z = draw.LogUniform(10.0, 150.0);
        v.degrees = 90.0;
        const TLineValues asked = v;
        SCOPED_TRACE("design " + std::to_string(i) + " " + Describe(s, asked));
        const TLineRefusal refusal = CalculateTLine(s, v);
        if (refusal) {
            ++refused;
            namingThickness += refusal.kind == Kind::Thickness ? 1 : 0;
            // Metal the formula serves names the impedance it reaches, as thin strips do.
            if (asked.t > 0.15 * asked.b) {
                EXPECT_EQ(refusal.kind, Kind::Thickness);
            }
            if (i % 10 == 0) // the promise of a tenth of them: each a dozen calculations
                ExpectPromiseKept(s, asked, refusal);
            continue;
        }
        ++shown;
        EXPECT_NEAR(FieldImpedance(v) / asked.z, 1.0, 0.01) << "w/b " << v.width / v.b << " code " << v.code;
    }
    std::printf("%d shown, %d refused (%d naming the thickness)\n", shown, refused, namingThickness);
}

// Covered microstrip over boards up to and beyond half a wavelength, thin and thick
// metal, covers near the board: every refusal names a field with a limit that keeps
// its promise.
TEST_F(LineCalculatorLimitTest, EveryMicrostripRefusalNamesAFieldWhoseLimitBuilds)
{
    SeededDraw draw(104);
    const int designs = std::getenv("CORVANE_BIG_SAMPLES") ? 600 : 60;
    int refused = 0;
    for (int i = 0; i < designs; ++i) {
        TLineValues v;
        v.b = draw.LogUniform(0.005, 0.5);
        v.er = draw.LogUniform(1.0, 100.0);
        v.f = draw.LogUniform(1e9, 4e10);
        v.z = draw.LogUniform(5.0, 150.0);
        v.degrees = 90.0;
        v.t = draw.Chance(0.5) ? 0.0014 : v.b * draw.LogUniform(1e-3, 0.3);
        v.hc = v.b * (draw.Chance(0.2) ? draw.Uniform(0.5, 1.1) : draw.LogUniform(1.2, 10.0));
        const TLineValues asked = v;
        SCOPED_TRACE("design " + std::to_string(i));
        const TLineRefusal refusal = CalculateTLine(TLineStructure::Microstrip, v);
        if (!refusal)
            continue;
        ++refused;
        ExpectPromiseKept(TLineStructure::Microstrip, asked, refusal);
    }
    std::printf("%d of %d refused\n", refused, designs);
}

} // namespace
} // namespace corvane::testing
