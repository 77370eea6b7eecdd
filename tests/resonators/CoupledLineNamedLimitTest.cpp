// The coupled-line calculator's refusals that name a value, as promises: that value
// typed back in the field holding the cursor, every other field as it was, builds a
// pair of lines (or is refused at the other impedance field naming a value that builds);
// 1 % beyond it is refused, and so are values further beyond, each naming the same
// value. A table of pairs no line reaches, and a seeded sample of every structure,
// mode, field and display unit, substrate heights up to the field's own limit.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "design/Blocks.h"
#include "design/PressClock.h"
#include "design/TemBlock.h"
#include "desktop/PromisedLimit.h"
#include "resonators/forms/CoupledLineCalculator.h"
#include "resonators/forms/CoupledLineLimit.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/DialogFocus.h"
#include "support/SeededDraw.h"

namespace corvane::testing {
namespace {

using Fields = std::map<std::string, std::string>; // Edit1 .. Edit9 as typed

// What one Calc left: built (no message), or the message and the field holding the cursor.
struct Outcome {
    bool built = false;
    std::string message;
    std::string focused;
};

// A refusal whose search for a value that builds ran out of the press's time: it names none.
bool SearchRanOut(const Outcome& o)
{
    return !o.built && o.message.ends_with(ClineLimitSearchStoppedText);
}

// How the promises of a set of refusals fared.
struct Counts {
    int refused = 0;
    int named = 0;
    int typedBackBuilt = 0;
    int typedBackRefused = 0;
    int beyondSame = 0;  // refused naming the same value
    int beyondOther = 0; // built, or refused naming another value or field
    int ranOut = 0;      // beyond, the search said it ran out, where a row allows that
};

std::string Number(double x) { return QString::number(x, 'g', 12).toStdString(); }

// The display units: frequency and length by name, impedances in ohms or kilo-ohms.
struct Units {
    const char* frequency;
    bool kiloOhms;
    const char* length;
};

void Show(const Units& u)
{
    SetDisplayUnits({u.frequency, "Ohm", u.length});
    if (u.kiloOhms) {
        DimBlock->ImpedanceFactor = 1000.0;
        CopyText(DimBlock->ImpedanceUnit, "KOhm");
    }
}

class ClineNamedLimitTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        TemBlock->groundPlaneSpacing = 1.0;
        TemBlock->dielectricConstant = 1.0;
        TemBlock->rodOddModeZ[1] = 36.038;
        TemBlock->rodEvenModeZ[1] = 69.371;
        SpecBlock->CenterFrequency = 1e9;
        SpecBlock->ResonatorLengthDeg = 90.0;
    }

    // The calculator on `structure` in `mode`, shown with the focus, as the user has it.
    static void Open(TClineDes& d, const char* structure, const char* mode)
    {
        d.findChild<QRadioButton*>(structure)->click();
        d.findChild<QComboBox*>("Edit4")->setCurrentText(mode);
        ShowWithFocus(d);
        EXPECT_EQ(d.findChild<QRadioButton*>(structure)->isChecked(), true) << structure;
    }

    Outcome Press(TClineDes& d, const Fields& fields)
    {
        for (const auto& [name, text] : fields) {
            if (auto* edit = d.findChild<QLineEdit*>(QString::fromStdString(name)); edit->isEnabled())
                edit->setText(QString::fromStdString(text));
        }
        ui.ClearMessages();
        d.findChild<QPushButton*>("Calc")->click();
        Outcome o;
        o.built = ui.Messages().empty();
        if (!o.built) {
            EXPECT_EQ(ui.Messages().size(), 1u) << ui.LastMessage();
            o.message = ui.LastMessage();
            if (const auto* edit = qobject_cast<QLineEdit*>(d.focusWidget()))
                o.focused = edit->objectName().toStdString();
        }
        return o;
    }

    // What broke the promise of `refusal`, given for `fields`: nothing where it names no
    // value, or only the field's own range. `ranOutAllowed`: a search that says it ran
    // out of the press's time beyond the value breaks nothing.
    std::vector<std::string> Broken(TClineDes& d, const Fields& fields, const Outcome& refusal, Counts& counts,
                                    bool ranOutAllowed = false, int depth = 0)
    {
        const auto typed = fields.find(refusal.focused);
        const std::optional<PromisedLimit> promise =
            PromiseOf(refusal.message, typed != fields.end() ? std::stod(typed->second) : 0.0);
        if (!promise || promise->fieldRange)
            return {};
        ++counts.named;
        if (typed == fields.end())
            return {"names a value at no field: " + refusal.message};
        std::vector<std::string> broken;
        const std::string field = refusal.focused;
        const double limit = promise->value;
        const int side = promise->refusedSide;
        // The limit itself, or just inside a bound the limit is not part of.
        const double at = promise->strict ? limit - side * std::abs(limit) * 1e-6 : limit;
        Fields back = fields;
        back[field] = Number(at);
        const Outcome again = Press(d, back);
        const bool chained = !again.built && again.focused != field && depth < 1 &&
                             PromiseOf(again.message, 0.0).has_value();
        if (again.built || (chained && Broken(d, back, again, counts, ranOutAllowed, depth + 1).empty())) {
            ++counts.typedBackBuilt;
        } else {
            ++counts.typedBackRefused;
            broken.push_back(field + " " + Number(at) + " typed back after \"" + refusal.message + "\": " +
                             (again.built ? "built" : again.message));
        }
        for (const double share : {0.01, 0.1}) {
            Fields beyond = fields;
            const double v = limit + side * std::abs(limit) * share;
            beyond[field] = Number(v);
            const Outcome o = Press(d, beyond);
            const std::optional<PromisedLimit> named = o.built ? std::nullopt : PromiseOf(o.message, v);
            // The field's own range refuses it first: refused all the same.
            const bool same = !o.built && o.focused == field && named &&
                              (named->fieldRange || (named->wording == promise->wording && named->value == limit));
            if (same) {
                ++counts.beyondSame;
            } else if (ranOutAllowed && SearchRanOut(o)) {
                ++counts.ranOut;
            } else {
                ++counts.beyondOther;
                broken.push_back(field + " " + Number(v) + " beyond \"" + refusal.message + "\": " +
                                 (o.built ? "built" : o.message + " at " + o.focused));
            }
        }
        return broken;
    }
};

struct Case {
    const char* structure;
    const char* mode;
    Units units;
    Fields fields;
    const char* field;               // where the refusal puts the cursor
    std::vector<const char*> beyond; // other values of that field, each refused
    // Why a shortened press (a slower machine) may end this row's search before it names
    // a value; null where every press names it.
    const char* runsOutWhenShortened = nullptr;
};

// Pairs no line reaches, in either mode, each unit: the value named at the field the
// cursor is in builds typed back; 1 % and 10 % beyond it, and the other values
// typed, are refused naming the same value.
TEST_F(ClineNamedLimitTest, NamedValueBuildsAndEveryValueBeyondNamesIt)
{
    const Case cases[] = {
        // A microstrip board of 848 in at 1000 GHz, found by the every-dialog judge: the
        // fit's "a gap below 4.31 cm" was read at Even Impedance, where 4.31 is below the
        // Odd Impedance. Even impedances build up to where the pair needs the fit's
        // narrowest gap (a five-hundredth of the board), each trial a field fit of its own.
        {"SelectMicrostrip", "Z", {"GHz", false, "in"},
         {{"Edit1", "848.424409449"}, {"Edit2", "20"}, {"Edit3", "1000"}, {"Edit5", "27.344"}, {"Edit6", "644.733"},
          {"Edit7", "45"}, {"Edit8", "0.0015748031496"}, {"Edit9", "1696.84921260"}},
         "Edit6", {"300", "2000"},
         "the search fits the pair eighteen times, a third of a second each in the instrumented build: more than "
         "half a press"},
        // Rods and bars coupled tighter than the charts' closest pair.
        {"SelectRod", "Z", {"GHz", false, "in"},
         {{"Edit1", "1"}, {"Edit2", "1"}, {"Edit3", "1"}, {"Edit5", "20"}, {"Edit6", "300"}, {"Edit7", "90"}},
         "Edit6", {"2000"}},
        {"SelectBar", "Z", {"GHz", true, "mm"},
         {{"Edit1", "12.7"}, {"Edit2", "2.1"}, {"Edit3", "2"}, {"Edit5", "0.02"}, {"Edit6", "0.4"},
          {"Edit7", "90"}, {"Edit8", "1.27"}},
         "Edit6", {"3"}},
        // Mode C: a coupling of a ten-thousandth of a dB.
        {"SelectStripline", "C", {"MHz", false, "mil"},
         {{"Edit1", "125"}, {"Edit2", "2.2"}, {"Edit3", "3000"}, {"Edit5", "50"}, {"Edit6", "0.0001"},
          {"Edit7", "90"}, {"Edit8", "1.4"}},
         "Edit6", {"0.1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.structure) + " " + c.mode + " " + c.fields.at("Edit6"));
        Show(c.units);
        TClineDes dialog;
        Open(dialog, c.structure, c.mode);
        const Outcome refusal = Press(dialog, c.fields);
        ASSERT_FALSE(refusal.built);
        EXPECT_EQ(refusal.focused, c.field) << refusal.message;
        std::printf("%s %s %s: %s\n", c.structure, c.mode, c.fields.at("Edit6").c_str(), refusal.message.c_str());
        const bool ranOutAllowed = c.runsOutWhenShortened != nullptr && PressScale() < 1.0;
        if (ranOutAllowed && SearchRanOut(refusal))
            continue;
        const std::optional<PromisedLimit> promise = PromiseOf(refusal.message, std::stod(c.fields.at(c.field)));
        ASSERT_TRUE(promise.has_value() && !promise->fieldRange) << "names no limit: " << refusal.message;
        Counts counts;
        for (const std::string& broken : Broken(dialog, c.fields, refusal, counts, ranOutAllowed))
            ADD_FAILURE() << broken;
        // Whatever value beyond it was typed, the same limit.
        for (const char* other : c.beyond) {
            Fields typed = c.fields;
            typed[c.field] = other;
            const Outcome o = Press(dialog, typed);
            if (ranOutAllowed && SearchRanOut(o))
                continue;
            const std::optional<PromisedLimit> named = o.built ? std::nullopt : PromiseOf(o.message, std::stod(other));
            ASSERT_TRUE(named.has_value()) << other << ": " << (o.built ? "built" : o.message);
            EXPECT_EQ(named->value, promise->value) << other << ": " << o.message;
            EXPECT_EQ(o.focused, c.field) << other;
        }
    }
}

// The sample's size: a field fit, and for most a limit search, take a second or two
// each under the sanitizers; CORVANE_CLINE_SAMPLE sets a larger run.
int SampleDraws()
{
    const char* text = std::getenv("CORVANE_CLINE_SAMPLE");
    return text != nullptr ? std::atoi(text) : 4;
}

// Every structure, both modes, every field drawn over what it takes (spacings and
// substrates from a thousandth of an inch to the field's own 10000 inches), in each
// display unit: every refusal that names a value keeps its promise.
TEST_F(ClineNamedLimitTest, EveryNamedValueOverTheInputSpaceKeepsItsPromise)
{
    SeededDraw draw(7303);
    const char* radios[] = {"SelectRod", "SelectBar", "SelectStripline", "SelectMicrostrip"};
    const Units unitSets[] = {{"GHz", false, "in"}, {"MHz", false, "mil"}, {"MHz", true, "mm"}, {"KHz", false, "in"}};
    Counts counts;
    int shown = 0;
    std::vector<std::string> broken;
    for (int i = 0; i < SampleDraws(); ++i) {
        const Units& units = unitSets[draw.Whole(0, 3)];
        Show(units);
        const double inch = DimBlock->LengthFactor;
        const double ohm = 1.0 / DimBlock->ImpedanceFactor;
        const double hertz = 1.0 / DimBlock->FrequencyFactor;
        TClineDes dialog;
        const char* structure = radios[draw.Whole(0, 3)];
        const bool modeZ = draw.Chance(0.6);
        Open(dialog, structure, modeZ ? "Z" : "C");
        const double b = draw.LogUniform(1e-3, 1e4);
        const double first = draw.LogUniform(0.5, 500.0);
        // Mode Z: the even impedance above the odd, a few times anywhere in the field.
        const double second = modeZ ? (draw.Chance(0.2) ? draw.LogUniform(0.5, 1000.0) : first * draw.LogUniform(1.001, 30.0))
                                    : draw.LogUniform(1e-4, 80.0);
        const Fields fields = {
            {"Edit1", Number(b * inch)},
            {"Edit2", Number(draw.Chance(0.3) ? 1.0 : draw.LogUniform(1.0, 100.0))},
            {"Edit3", Number(draw.LogUniform(1e7, 3e10) * hertz)},
            {"Edit5", Number(first * ohm)},
            {"Edit6", Number(modeZ ? second * ohm : second)},
            {"Edit7", Number(draw.Uniform(5.0, 175.0))},
            {"Edit8", Number(draw.Chance(0.2) ? 0.0 : b * draw.LogUniform(1e-3, 0.8) * inch)},
            {"Edit9", Number(draw.Chance(0.2) ? 0.0 : b * draw.LogUniform(1.2, 50.0) * inch)},
        };
        std::string what = std::string(structure) + (modeZ ? " Z" : " C") + " " + units.length +
                           (units.kiloOhms ? " KOhm" : " Ohm");
        for (const auto& [edit, text] : fields)
            what += " " + edit + "=" + text;
        const Outcome o = Press(dialog, fields);
        if (o.built) {
            ++shown;
            continue;
        }
        ++counts.refused;
        for (const std::string& b : Broken(dialog, fields, o, counts))
            broken.push_back(what + ": " + b);
    }
    std::printf("pairs shown %d, refused %d; named %d: typed back built %d, refused %d; beyond named the same %d, "
                "other %d\n",
                shown, counts.refused, counts.named, counts.typedBackBuilt, counts.typedBackRefused, counts.beyondSame,
                counts.beyondOther);
    for (const std::string& b : broken)
        ADD_FAILURE() << b;
}

} // namespace
} // namespace corvane::testing
