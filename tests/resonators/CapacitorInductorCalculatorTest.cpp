/*
 * Drives the capacitor and inductor calculator dialog through its named widgets and compares what
 * it shows with the design engine's own results. The fixture first fixes the display units,
 * because the expected texts and conversions depend on them. Most tests then run a script inside
 * the dialog opened by the menu entry, while the others build the dialog directly and set its mode
 * before it is shown or painted. Typed text takes effect when Calc is pressed, so a script types
 * first, presses Calc, and then reads fields, held values or the recorded messages.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <gtest/gtest.h>

#include "resonators/CapacitorInductor.h"
#include "resonators/forms/CapacitorInductorCalculator.h"
#include "support/DesignState.h"
#include "support/SeededDraw.h"

namespace corvane::testing {
namespace {

constexpr double MmPerInch = 25.4;
constexpr const char* CoilMessage = "Coil resonates too close or below Ref. Freq.,try smaller diameter";

class CapIndDialogTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        DIMSET& d = *DimBlock;
        // Each factor multiplies an internal value to give the displayed one: 2e-12 F times 1e12
        // shows as 2 pF, and 0.2 inch times 25.4 shows as 5.080 mm. The tests divide by the same
        // factors to get engine inputs from typed text, so changing one here changes the expected
        // numbers below.
        d.CapacitanceFactor = 1e12;
        d.InductanceFactor = 1e9;
        d.FrequencyFactor = 1e9;
        d.LengthFactor = MmPerInch;
        CopyText(d.CapacitanceUnit, "pF");
        CopyText(d.InductanceUnit, "nH");
        CopyText(d.FrequencyUnit, "GHz");
        CopyText(d.LengthUnit, "mm");
    }

    static QString Text(QDialog& d, const char* name)
    {
        // Inputs and results may be line edits or labels, so the edit is tried first and the label
        // second. The name must belong to one of the two, since the label is used without a null
        // check.
        if (auto* edit = d.findChild<QLineEdit*>(name)) {
            return edit->text();
        }
        return d.findChild<QLabel*>(name)->text();
    }
    // Text that does not parse gives 0 here, so the greater-than-zero checks fail on it as well as
    // on a true zero.
    static double Number(QDialog& d, const char* name) { return Text(d, name).toDouble(); }
    static void Type(QDialog& d, const char* name, const char* text) { d.findChild<QLineEdit*>(name)->setText(text); }
    static QRadioButton* Radio(QDialog& d, const char* name) { return d.findChild<QRadioButton*>(name); }
    static void Calc(QDialog& d) { d.findChild<QPushButton*>("Calc")->click(); }

    // Opens the calculator through the menu entry and runs `script` on it.
    void RunWith(int mode, const std::function<void(TCapIndDes&)>& script)
    {
        // Without this flag a dialog that never opened would let the test pass, because the
        // expectations inside the script would simply not run.
        bool ran = false;
        // The handler has to be registered before the calculator is started. It captures locals by
        // reference, which holds because the script is expected to have run by the time the call
        // below returns.
        ui.OnDialog("CapIndDes", [&](QDialog& d) {
            ran = true;
            script(*qobject_cast<TCapIndDes*>(&d));
            return IdOk;
        });
        RunCapIndCalculator(nullptr, mode);
        EXPECT_TRUE(ran);
    }
};

TEST_F(CapIndDialogTest, CapacitorModeOpensOnPlateCapWithDefaults)
{
    RunWith(CapacitorMode, [](TCapIndDes& d) {
        EXPECT_EQ(d.windowTitle(), "Capacitor Design");
        EXPECT_EQ(Text(d, "Dimen"), "Capacitance is in (pF), Length is in (mm)");
        EXPECT_TRUE(Radio(d, "Select1")->isChecked());
        EXPECT_EQ(Radio(d, "Select1")->text(), "Plate Cap");
        EXPECT_EQ(Radio(d, "Select2")->text(), "Coaxial Cap");
        EXPECT_EQ(Text(d, "Panel1"), " Capactance Value:");
        EXPECT_EQ(Text(d, "Panel7"), " WaveGuide Freq (GHz):");
        EXPECT_EQ(Text(d, "Panel10"), " *******************");
        EXPECT_EQ(Text(d, "Edit1"), "1.000 ");
        EXPECT_EQ(Text(d, "Edit2"), "5.080 ");   // 0.2 in
        EXPECT_EQ(Text(d, "Edit3"), "1.600 ");   // 0.063 in
        EXPECT_EQ(Text(d, "Edit4"), "2.100 ");
        // Before the first Calc the results read zero, so a later non-zero reading must come from
        // a calculation.
        for (const char* result : {"Edit5", "Edit6", "Edit7", "Edit8", "Edit9", "Edit10"}) {
            EXPECT_EQ(Text(d, result), "0.000 ") << result;
        }
        EXPECT_TRUE(d.findChild<QPushButton*>("Calc")->isDefault());
    });
}

// Results in display units: the engine's inches, square inches, hertz and farads
// converted by the unit factors (checked against the engine, whose numbers the
// engine tests hold to the closed forms).
TEST_F(CapIndDialogTest, CapacitorResultsShownInDisplayUnits)
{
    RunWith(CapacitorMode, [](TCapIndDes& d) {
        Type(d, "Edit1", "2");
        Calc(d);
        // The thickness is 1.6 / 25.4 = 0.062992 inch and not the default 0.063, because Calc
        // works from the rounded text "1.600" in the field.
        const PlateCapDesign plate = DesignPlateCap(2e-12, 0.2, 1.6 / MmPerInch, 2.1);
        // Three decimals put the shown text up to 0.0005 off the exact value; 0.0006 allows for
        // that rounding and little more.
        EXPECT_NEAR(Number(d, "Edit5"), plate.length * MmPerInch, 0.0006);
        // An area takes the length factor twice, from square inches to square millimetres.
        EXPECT_NEAR(Number(d, "Edit6"), plate.area * MmPerInch * MmPerInch, 0.0006);
        EXPECT_NEAR(Number(d, "Edit7"), plate.waveguideFrequency / 1e9, 0.0006);
        EXPECT_NEAR(Number(d, "Edit8"), plate.fringeCap * 1e12, 0.0006);
        EXPECT_EQ(Text(d, "Edit9"), "0.000 ");

        // The other construction keeps the inputs and the held results until Calc.
        Radio(d, "Select2")->click();
        EXPECT_EQ(Text(d, "Panel2"), " Outer Diameter:");
        EXPECT_EQ(Text(d, "Panel8"), " 1/4 Wave Freq (GHz):");
        EXPECT_EQ(Text(d, "Edit1"), "2.000 ");
        EXPECT_NEAR(Number(d, "Edit5"), plate.length * MmPerInch, 0.0006);

        // 6.35 mm and 2.54 mm are exactly 0.25 and 0.1 inch, the diameters given to the engine
        // below.
        Type(d, "Edit2", "6.35");
        Type(d, "Edit3", "2.54");
        Calc(d);
        const CoaxialCapDesign coax = DesignCoaxialCap(2e-12, 0.25, 0.1, 2.1);
        EXPECT_NEAR(Number(d, "Edit5"), coax.length * MmPerInch, 0.0006);
        EXPECT_NEAR(Number(d, "Edit6"), coax.inductance * 1e9, 0.0006);
        EXPECT_NEAR(Number(d, "Edit8"), coax.quarterWaveFrequency / 1e9, 0.0006);
    });
}

TEST_F(CapIndDialogTest, InductorModeAirCoilAndStraightWire)
{
    RunWith(InductorMode, [this](TCapIndDes& d) {
        EXPECT_EQ(d.windowTitle(), "Inductor Design");
        EXPECT_EQ(Text(d, "Dimen"), "Inductance is in (nH), Length is in (mm)");
        EXPECT_EQ(Radio(d, "Select1")->text(), "Air Coil ");
        EXPECT_EQ(Radio(d, "Select2")->text(), "Straight Wire");
        EXPECT_EQ(Text(d, "Panel3"), " Frequency for Q (GHz):");
        EXPECT_EQ(Text(d, "Panel9"), " Resonant Freq (GHz):");
        EXPECT_EQ(Text(d, "Edit1"), "25.000");
        EXPECT_EQ(Text(d, "Edit3"), "1.000 ");
        EXPECT_EQ(Text(d, "Edit4"), "28.000");

        Calc(d);
        EXPECT_TRUE(ui.Messages().empty());
        // The default form diameter of 0.062 inch is 1.5748 mm and shows as 1.575, so the engine
        // gets the rounded 1.575 mm converted back.
        const AirCoilDesign coil = DesignAirCoil(25e-9, 1.575 / MmPerInch, 1e9, 28);
        EXPECT_NEAR(Number(d, "Edit5"), coil.turns, 0.0006);
        EXPECT_NEAR(Number(d, "Edit6"), coil.length * MmPerInch, 0.0006);
        EXPECT_NEAR(Number(d, "Edit9"), coil.selfResonance / 1e9, 0.0006);
        EXPECT_GT(Number(d, "Edit10"), 0.0);

        // Unlike the capacitor switch above, this one clears the last two results. The form
        // diameter has no use for a straight wire, so its label is starred and its field shows
        // zero.
        Radio(d, "Select2")->click();
        EXPECT_EQ(Text(d, "Panel2"), " ****************:");
        EXPECT_EQ(Text(d, "Edit2"), "0.000 ");
        EXPECT_EQ(Text(d, "Edit9"), "0.000 ");   // r5, r6 cleared for the straight wire
        EXPECT_EQ(Text(d, "Edit10"), "0.000 ");
        Calc(d);
        const StraightWireDesign wire = DesignStraightWire(25e-9, 1e9, 28);
        EXPECT_NEAR(Number(d, "Edit5"), wire.wireLength * MmPerInch, 0.0006);
        EXPECT_NEAR(Number(d, "Edit7"), wire.quarterWaveFrequency / 1e9, 0.0006);
        // The form diameter was not read and is still held for the air coil.
        Radio(d, "Select1")->click();
        EXPECT_EQ(Text(d, "Edit2"), "1.575 ");
    });
}

TEST_F(CapIndDialogTest, CoilNearResonanceWarnsAndStillShowsResults)
{
    RunWith(InductorMode, [this](TCapIndDes& d) {
        // Raising the frequency for Q from 1 to 3 GHz is the sole change from the default coil,
        // which calculates without a message in the test above.
        Type(d, "Edit3", "3");
        Calc(d);
        // This must be an ASSERT, since the caption check below indexes the first message and an
        // empty list has none.
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.LastMessage(), CoilMessage);
        EXPECT_EQ(ui.Messages()[0].caption, "System Message");
        EXPECT_GT(Number(d, "Edit5"), 0.0);
        EXPECT_GT(Number(d, "Edit8"), 0.0);
    });
}

// Text that is no number is not reported; the value held before stays.
TEST_F(CapIndDialogTest, AnEntryThatIsNoValueIsRefusedNamingItsField)
{
    RunWith(CapacitorMode, [this](TCapIndDes& d) {
        Type(d, "Edit1", "3");
        Calc(d);
        const QString plateLength = Text(d, "Edit5");
        // Letters, an empty field, zero, a negative number and nan all take the same path: one
        // message naming the field, with the held input and the shown results unchanged. Messages
        // are cleared on each pass so that the count belongs to that entry alone.
        for (const char* entry : {"abc", "", "-5", "0", "nan"}) {
            ui.ClearMessages();
            Type(d, "Edit1", entry);
            Calc(d);
            ASSERT_EQ(ui.Messages().size(), 1u) << entry;
            EXPECT_NE(ui.LastMessage().find("Capactance Value"), std::string::npos) << entry;
            // Inputs are held in base units, so the 3 pF accepted earlier is 3e-12 F.
            EXPECT_DOUBLE_EQ(d.Inputs()[0], 3e-12) << entry;
            EXPECT_EQ(Text(d, "Edit1"), entry); // left for the correction
            EXPECT_EQ(Text(d, "Edit5"), plateLength) << entry; // no plate of -3335 mil
        }
        ui.ClearMessages();
        // The first field is made valid again so that the refusal can only be about the emptied
        // dielectric constant.
        Type(d, "Edit1", "3");
        Type(d, "Edit4", "");
        Calc(d);
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_NE(ui.LastMessage().find("Dielectric Constant"), std::string::npos);
        EXPECT_DOUBLE_EQ(d.Inputs()[3], 2.1);
    });
}

TEST_F(CapIndDialogTest, SetUpAgainRestoresFirstConstructionDefaultsAndClearsResults)
{
    RunWith(InductorMode, [](TCapIndDes& d) {
        Radio(d, "Select2")->click();
        Type(d, "Edit1", "50");
        // Calc makes the dialog take in the 50 nH, so painting again has to restore the held
        // defaults and not just the text.
        Calc(d);
        d.FormPaint();
        EXPECT_TRUE(Radio(d, "Select1")->isChecked());
        EXPECT_EQ(Text(d, "Edit1"), "25.000");
        EXPECT_EQ(Text(d, "Edit2"), "1.575 ");
        EXPECT_EQ(Text(d, "Edit5"), "0.000 ");
    });
}

// The caller sets the mode after construction; showing the dialog sets it up.
TEST_F(CapIndDialogTest, ShowingTheDialogSetsUpItsMode)
{
    TCapIndDes dialog;
    dialog.DesignMode = InductorMode;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Inductor Design");
    EXPECT_EQ(Text(dialog, "Edit4"), "28.000");
    dialog.hide();
}

TEST_F(CapIndDialogTest, HelpPageFollowsTheMode)
{
    TCapIndDes dialog;
    // The first press uses the mode the dialog was constructed with; the second comes after the
    // mode is changed and painted. The order of the two recorded pages below depends on this.
    dialog.findChild<QPushButton*>("CallHelp")->click();
    dialog.DesignMode = InductorMode;
    dialog.FormPaint();
    dialog.findChild<QPushButton*>("CallHelp")->click();
    ASSERT_EQ(ui.OpenedUrls().size(), 2u);
    EXPECT_NE(ui.OpenedUrls()[0].find("html/corv6o8g.htm"), std::string::npos);
    EXPECT_NE(ui.OpenedUrls()[1].find("html/corv77tw.htm"), std::string::npos);
}

// Capacitors drawn over every field's range (1 fF to 1 F, lengths from a ten-thousandth
// of an inch to 10,000 inches, er 1 to 10,000), both constructions: every result shown is
// finite and positive, or the Calc is refused with one message naming a field and a limit;
// that limit typed back builds, 1 % beyond it is refused, and a refusal leaves the results.
TEST_F(CapIndDialogTest, EveryCapacitorShownIsPositiveAndEveryLimitBuilds)
{
    TCapIndDes dialog;
    dialog.DesignMode = CapacitorMode;
    dialog.FormPaint();
    SeededDraw draw(150);
    // Returns the number of messages from one press: 0 means the design was shown, 1 that it was
    // refused. Twelve digits keep a limit typed back from being rounded to the default six.
    const auto calc = [&](QLineEdit* field, double shown) {
        field->setText(QString::number(shown, 'g', 12));
        ui.ClearMessages();
        Calc(dialog);
        return ui.Messages().size();
    };
    int shown = 0, refused = 0;
    for (int i = 0; i < 400; ++i) {
        const bool coax = draw.Chance(0.5);
        (coax ? Radio(dialog, "Select2") : Radio(dialog, "Select1"))->click();
        // As typed: the dialog holds three decimals of what it shows.
        const auto asTyped = [](double x) { return std::max(0.001, std::round(x * 1000.0) / 1000.0); };
        // The rounding helper has a floor of 0.001, because a small draw such as 0.0004 would
        // otherwise round to zero and be refused as no value.
        const double c = asTyped(draw.LogUniform(1e-3, 1e12));     // pF
        const double size = asTyped(draw.LogUniform(2.54e-3, 2.54e5)); // mm
        // For a coax this is the inner diameter as a share of the outer one. The share runs past
        // 1, to 1.2, so that impossible lines with the inner conductor larger than the outer are
        // drawn too.
        const double third = asTyped(coax ? size * draw.LogUniform(1e-3, 1.2) : draw.LogUniform(2.54e-3, 2.54e5));
        const double er = asTyped(draw.LogUniform(1.0, 1e4));
        const std::string what = "design " + std::to_string(i) + (coax ? " coax" : " plate") + " C " +
                                 std::to_string(c) + " pF, " + std::to_string(size) + " / " + std::to_string(third) +
                                 " mm, er " + std::to_string(er);
        SCOPED_TRACE(what);
        Type(dialog, "Edit1", QString::number(c, 'g', 12).toLatin1().constData());
        Type(dialog, "Edit2", QString::number(size, 'g', 12).toLatin1().constData());
        Type(dialog, "Edit4", QString::number(er, 'g', 12).toLatin1().constData());
        // Taken before the press, so that a refusal can be shown to leave the results untouched.
        const auto before = dialog.Results();
        auto* thirdField = dialog.findChild<QLineEdit*>("Edit3");
        if (calc(thirdField, third) == 0) {
            ++shown;
            for (int r = 0; r < 4; ++r)
                EXPECT_TRUE(std::isfinite(dialog.Results()[r]) && dialog.Results()[r] > 0.0) << "r" << r + 1;
            continue;
        }
        ++refused;
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(dialog.Results(), before) << "a refusal leaves the results";
        const std::string message = ui.LastMessage();
        const bool upper = message.find(" must be below ") != std::string::npos;
        const size_t at = message.find(upper ? " must be below " : " must be above ");
        ASSERT_NE(at, std::string::npos) << message;
        const std::string field = message.substr(0, at);
        // Both " must be below " and " must be above " are 15 characters long, so one offset
        // reaches the number in either case. stod stops at the first character after the number,
        // so a unit may follow it.
        const double limit = std::stod(message.substr(at + 15));
        // The third field has a different name in each construction, hence two names for it. Any
        // name not listed falls through to the second field, the plate width or outer diameter.
        QLineEdit* edit = field == "Capactance Value" ? dialog.findChild<QLineEdit*>("Edit1")
                          : field == "Thickness of Plate" || field == "Inner Diamter"
                              ? thirdField
                              : dialog.findChild<QLineEdit*>("Edit2");
        // The dialog selects the text of the field it refuses, which also confirms that the name
        // was matched to the right edit.
        ASSERT_TRUE(edit->hasSelectedText()) << message;
        const QString typed = edit->text();
        const size_t typedBack = calc(edit, limit);
        // A plate wider than its capacitance's fringe on any dielectric names that width
        // first; the thickness follows when the dielectric is too thick for every width.
        if (typedBack == 1 && field == "Width of Plate" && ui.LastMessage().rfind("Thickness of Plate", 0) == 0) {
            // The width limit alone cannot build this design, so it is left out of the checks
            // below.
            edit->setText(typed);
            continue;
        }
        EXPECT_EQ(typedBack, 0u) << message << " / typed back: " << ui.LastMessage();
        for (int r = 0; r < 4; ++r)
            EXPECT_TRUE(std::isfinite(dialog.Results()[r]) && dialog.Results()[r] > 0.0) << "r" << r + 1;
        // A limit of 2 is tried at 2.02 when it is an upper one and at about 1.98 when it is a
        // lower one; both must be refused with one message.
        EXPECT_EQ(calc(edit, upper ? limit * 1.01 : limit / 1.01), 1u) << message;
        edit->setText(typed);
    }
    // The two counts are reported but not asserted, so the test passes whatever the split between
    // shown and refused.
    RecordProperty("shown", shown);
    RecordProperty("refused", refused);
    std::printf("capacitors shown %d, refused %d\n", shown, refused);
}

} // namespace
} // namespace corvane::testing
