// Combline and interdigital rods refused through their dialog: a refusal that names a
// value keeps its promise. The value typed back, everything else unchanged, builds (or
// names the next field, never the same one again and never none); 1 % beyond it is
// refused; values further beyond name the same limit; and no value between a refused
// one and the limit builds.

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "approximation/forms/CavityDesignDialog.h"
#include "design/Blocks.h"
#include "design/DefaultDesign.h"
#include "design/PressClock.h"
#include "design/TextFormat.h"
#include "synthesis/CombInterdigital.h"
#include "synthesis/CoupledLineNetwork.h"
#include "desktop/PromisedLimit.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/DialogFocus.h"
#include "support/PressTime.h"

namespace corvane {
namespace {

using Fields = std::map<std::string, std::string>;

// What one Calc left: every message, the field holding the cursor, whether it closed.
struct Outcome {
    std::vector<std::string> messages;
    std::string focused;
    bool built = false;
    double seconds = 0.0; // the Calc's processor time
    std::string Last() const { return messages.empty() ? std::string() : messages.back(); }
};

struct RodCase {
    const char* what;
    int type; // 7 combline, 8 interdigital
    const char* loading;
    const char* transfer;
    Fields fields;
};

class RodNamedLimit : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        LoadDefaultDesign(); // MHz, Ohm
        CopyText(HomeDir, std::string(CORVANE_SOURCE_DIR) + "/data");
        testing::SetLosslessElements();
        for (const char* asked : {"ForceVal", "Series_Match", "Shunt_Match", "ProtoInput"})
            ui.OnDialog(asked, [](QDialog&) { return IdCancel; });
    }

    // One Calc of the case's dialog with `fields` typed, from a fresh design, the cursor
    // left in `cursorIn` (the field last typed, or the button).
    Outcome Calc(const RodCase& c, const Fields& fields, const char* cursorIn = "Calc")
    {
        SetUp();
        if (frequencyUnit_ != nullptr) {
            DimBlock->FrequencyFactor = frequencyFactor_;
            CopyText(DimBlock->FrequencyUnit, frequencyUnit_);
        }
        SpecBlock->DesignType = c.type;
        Outcome seen;
        ui.ClearMessages();
        ui.OnDialog("CavDes", [&](QDialog& d) {
            testing::ShowWithFocus(d);
            for (const auto& [field, text] : fields)
                d.findChild<QLineEdit*>(QString::fromStdString(field))->setText(QString::fromStdString(text));
            d.findChild<QRadioButton*>(c.transfer)->setChecked(true);
            d.findChild<QRadioButton*>(c.loading)->setChecked(true);
            d.findChild<QWidget*>(cursorIn)->setFocus();
            testing::PressedCalc pressed;
            seen.seconds =
                testing::PressProcessorSeconds([&] { pressed = testing::PressCalcAndCancelRefused(d); });
            seen.focused = pressed.focused;
            seen.built = pressed.built;
            return seen.built ? IdOk : IdCancel;
        });
        RunCavDes(nullptr);
        for (const auto& m : ui.Messages())
            seen.messages.push_back(m.text);
        return seen;
    }

    Outcome CalcWith(const RodCase& c, const std::string& field, double value)
    {
        Fields fields = c.fields;
        fields[field] = FormatText("%.12g", value);
        return Calc(c, fields);
    }

    // The promise of the refusal `seen`, followed at most two fields on: the value it names
    // typed back (the cursor left in that field) builds, or another field speaks naming its
    // own. A refusal naming no value promises nothing.
    void ExpectChainBuilds(const RodCase& c, const Fields& typed, const Outcome& seen, int depth = 0);

    // The frequency unit the dialog shows its fields in; the default design's where unset.
    void ShowFrequencyIn(double factor, const char* unit)
    {
        frequencyFactor_ = factor;
        frequencyUnit_ = unit;
    }

private:
    double frequencyFactor_ = 0.0;
    const char* frequencyUnit_ = nullptr;
};

// The value a refusal at `field` promises, where it names one for that field.
std::optional<testing::PromisedLimit> Promised(const Outcome& o, const Fields& typed, const std::string& field)
{
    if (o.built || o.focused != field || typed.count(field) == 0)
        return std::nullopt;
    return testing::PromiseOf(o.Last(), std::stod(typed.at(field)));
}

std::string Said(const Outcome& o) { return o.built ? std::string("built") : o.focused + ": " + o.Last(); }

// Whether the band search stopped short only because this build is instrumented: the
// refusal closes with the search's own sentence, naming no band.
bool InstrumentedBandSearchRanOut(const Outcome& o)
{
    const std::string stopped = RodBandSearchStoppedMessage;
    const std::string last = o.Last();
    const bool closesStopped = last.size() > stopped.size() && last.ends_with(" " + stopped);
    return testing::InstrumentedPressRanOut(o.built, closesStopped ? stopped : last, stopped);
}

void RodNamedLimit::ExpectChainBuilds(const RodCase& c, const Fields& typed, const Outcome& seen, int depth)
{
    if (InstrumentedBandSearchRanOut(seen)) {
        return; // names no band
    }
    const auto promise = Promised(seen, typed, seen.focused);
    if (!promise.has_value() || (promise->strict && promise->value == 0.0)) {
        return; // no value promised ("above 0" names none, nor a search cut short)
    }
    ASSERT_LE(depth, 2) << Said(seen);
    Fields back = typed;
    const double at = promise->strict ? promise->value * (1.0 - promise->refusedSide * 1e-6) : promise->value;
    back[seen.focused] = FormatText("%.12g", at);
    // Typed back, the cursor stays in the field: a refusal that moves it nowhere leaves it there.
    const Outcome there = Calc(c, back, seen.focused.c_str());
    std::printf("%s typed back: %s\n", back[seen.focused].c_str(), Said(there).c_str());
    if (there.built || InstrumentedBandSearchRanOut(there)) {
        return;
    }
    ASSERT_NE(there.focused, seen.focused) << FormatText("%.12g", at) << " typed back after \"" << seen.Last()
                                           << "\": " << Said(there);
    ExpectChainBuilds(c, back, there, depth + 1);
}

// Each case is refused at `field` naming a limit: the limit typed back builds, 1 % beyond
// is refused, three values beyond name the same limit, and values between the first
// refused one and the limit are refused.
struct LimitCase {
    RodCase rod;
    std::string field;
    std::vector<double> beyond; // further values past the limit, the typed one among them
    // The band is bisected on some fifteen tuned builds of 0.2 to 0.4 s of processor time
    // each here (each tuning runs its twenty coarse steps and never resolves the ripple),
    // some 4 s in all: near the whole of a press on a machine twice as slow, where the
    // search may say it ran out instead.
    bool bisectedOnSlowBuilds = false;
};

// Whether the band search of `o` said it ran out where `lc` allows it: in an
// instrumented build, or on a machine standing in for a slower one where the row says why.
bool AllowedBandSearchRanOut(const LimitCase& lc, const Outcome& o)
{
    const bool ranOut = !o.built && o.Last().ends_with(RodBandSearchStoppedMessage);
    return InstrumentedBandSearchRanOut(o) || (lc.bisectedOnSlowBuilds && PressScale() < 1.0 && ranOut);
}

void ExpectKept(RodNamedLimit& t, const LimitCase& lc, const std::function<Outcome(const std::string&, double)>& calc)
{
    const RodCase& c = lc.rod;
    const Outcome first = calc(lc.field, std::stod(c.fields.at(lc.field)));
    if (AllowedBandSearchRanOut(lc, first)) {
        EXPECT_EQ(first.focused, lc.field) << Said(first);
        return;
    }
    const auto promise = Promised(first, c.fields, lc.field);
    ASSERT_TRUE(promise.has_value()) << Said(first);
    const double limit = promise->value;
    const Outcome back = calc(lc.field, limit);
    EXPECT_TRUE(back.built) << FormatText("%.12g", limit) << " typed back: " << Said(back);
    const double past = limit * (1.0 + 0.01 * promise->refusedSide);
    const Outcome pastOutcome = calc(lc.field, past);
    EXPECT_FALSE(pastOutcome.built) << "1 % beyond " << FormatText("%.12g", limit) << " built";
    EXPECT_EQ(pastOutcome.focused, lc.field) << Said(pastOutcome);
    for (const double value : lc.beyond) {
        const Outcome o = calc(lc.field, value);
        if (AllowedBandSearchRanOut(lc, o)) {
            EXPECT_EQ(o.focused, lc.field) << Said(o);
            continue;
        }
        const auto again = Promised(o, {{lc.field, FormatText("%.12g", value)}}, lc.field);
        ASSERT_TRUE(again.has_value()) << FormatText("%.12g", value) << ": " << Said(o);
        EXPECT_EQ(again->value, limit) << FormatText("%.12g", value) << ": " << Said(o);
    }
    // Between the limit and the furthest value tried: every one refused at the field.
    const double furthest = lc.beyond.empty() ? std::stod(c.fields.at(lc.field)) : lc.beyond.back();
    constexpr int Between = 6;
    for (int k = 1; k <= Between; ++k) {
        const double value = limit + (furthest - limit) * k / (Between + 1.0);
        const Outcome o = calc(lc.field, value);
        EXPECT_FALSE(o.built) << FormatText("%.12g", value) << " beyond the named " << FormatText("%.12g", limit)
                              << " built";
        EXPECT_EQ(o.focused, lc.field) << FormatText("%.12g", value) << ": " << Said(o);
    }
    (void)t;
}

const Fields FarCombline{{"N", "10"},       {"FO", "10542.276"}, {"BW", "8000"},  {"BWC", "0.0592"},
                         {"RP", "0.01075"}, {"DEG", "45"},       {"ZI", "61.4101399"}, {"ZE", "1242.62578"},
                         {"T", "1"}};

Fields With(Fields fields, const Fields& more)
{
    for (const auto& [field, text] : more)
        fields[field] = text;
    return fields;
}

TEST_F(RodNamedLimit, TheNamedBandIsTheEdgeOfTheBandsThatBuild)
{
    const LimitCase cases[] = {
        {{"combline, loaded, Chebyshev, a band too wide for rods of a high external impedance", 7, "CAPL", "CHEBBUT",
          FarCombline},
         "BW",
         {3000.0, 12000.0, 20000.0},
         true},
        {{"combline, loaded, Chebyshev, four rods of a high external impedance", 7, "CAPL", "CHEBBUT",
          With(FarCombline, {{"N", "4"}})},
         "BW",
         {3000.0, 12000.0, 20000.0}},
    };
    for (const LimitCase& lc : cases) {
        SCOPED_TRACE(lc.rod.what);
        ExpectKept(*this, lc, [&](const std::string& field, double value) { return CalcWith(lc.rod, field, value); });
    }
}

// Another field typed back at the edge its own refusal named leaves the bands that build
// a sliver, where the rods the formulas give pass the largest line a shop makes and the
// tuned rods do not: the band then named, typed back, builds, and every band beyond it
// up to the one asked is refused (at the band naming that same band, or at another field
// naming its own limit).
struct TypedBackCase {
    RodCase rod;
    const char* typedBack; // the field typed back before, where the cursor stays
    double frequencyFactor;
    const char* frequencyUnit;
    // The tuned network's verdict turns by turns above the first edge: the climb past the
    // tries beyond it takes some 4 s of processor time here, more than a press has on a
    // machine twice as slow, where the search may say it ran out instead.
    bool verdictTurnsByTurns = false;
};

TEST_F(RodNamedLimit, ABandNamedAfterAnotherFieldTypedBackIsTheEdgeOfWhatIsKept)
{
    const TypedBackCase cases[] = {
        {{"interdigital, loaded, Chebyshev, rods at the largest internal impedance named, in KHz", 8, "CAPL",
          "CHEBBUT",
          {{"N", "14"}, {"FO", "151998.07"}, {"BW", "193348.972"}, {"BWC", "4.16637"}, {"RP", "3.08867494e-06"},
           {"DEG", "2.60169678"}, {"ZI", "1000.13"}, {"ZE", "127.91394"}, {"T", "0.123841259"}}},
         "ZI", 1e3, "KHz"},
        {{"interdigital, tapped, Gauss 12 dB, rods at the largest internal impedance named, in KHz", 8, "TAP", "G_12",
          {{"N", "10"}, {"FO", "167770.95"}, {"BW", "213412.846"}, {"BWC", "2.48576"}, {"RP", "3.08867494e-06"},
           {"DEG", "2.60169678"}, {"ZI", "1000.13"}, {"ZE", "127.91394"}, {"T", "0.123841259"}}},
         "ZI", 1e3, "KHz"},
        {{"combline, transformer ends, Chebyshev, ends at the nearest ratio named", 7, "TRFR", "CHEBBUT",
          {{"N", "10"}, {"FO", "5389.07"}, {"BW", "7125.58035"}, {"BWC", "0.39835"}, {"RP", "0.01779"},
           {"DEG", "45"}, {"ZI", "80.32"}, {"ZE", "231.9526"}, {"T", "0.232"}}},
         "T", 1e6, "MHz"},
        {{"interdigital, tapped, Chebyshev, ends at the nearest even-order ratio named", 8, "TAP", "CHEBBUT",
          {{"N", "10"}, {"FO", "8591.66"}, {"BW", "8907.06381"}, {"BWC", "0.01115"}, {"RP", "0.01"},
           {"DEG", "85"}, {"ZI", "80.32"}, {"ZE", "4.8563"}, {"T", "1.10075"}}},
         "T", 1e6, "MHz", true},
    };
    for (const TypedBackCase& tc : cases) {
        const RodCase& c = tc.rod;
        SCOPED_TRACE(c.what);
        ShowFrequencyIn(tc.frequencyFactor, tc.frequencyUnit);
        const Outcome first = Calc(c, c.fields, tc.typedBack);
        std::printf("%s: %s\n", c.what, Said(first).c_str());
        const bool ranOut = first.Last().ends_with(RodBandSearchStoppedMessage);
        if (InstrumentedBandSearchRanOut(first) || (tc.verdictTurnsByTurns && PressScale() < 1.0 && ranOut)) {
            EXPECT_EQ(first.focused, "BW") << Said(first);
            continue;
        }
        // An optimised build finishes the search within the press.
        EXPECT_FALSE(testing::OptimisedBuild && ranOut) << Said(first);
        const auto promise = Promised(first, c.fields, "BW");
        if (!promise.has_value()) {
            continue; // no band named: nothing promised
        }
        const double limit = promise->value;
        // From here the cursor is in the band, where the refusal put it.
        const auto band = [&](double value) {
            Fields fields = c.fields;
            fields["BW"] = FormatText("%.12g", value);
            return Calc(c, fields, "BW");
        };
        const Outcome back = band(limit);
        EXPECT_TRUE(back.built) << FormatText("%.12g", limit) << " typed back: " << Said(back);
        // 1 % and 10 % beyond, half-way to the band asked, and that band.
        const double typed = std::stod(c.fields.at("BW"));
        for (const double value : {limit * 1.01, limit * 1.1, 0.5 * (limit + typed), typed}) {
            const Outcome o = band(value);
            EXPECT_FALSE(o.built) << FormatText("%.12g", value) << " beyond the named " << FormatText("%.12g", limit)
                                  << " built";
            const bool scaledRanOut =
                tc.verdictTurnsByTurns && PressScale() < 1.0 && o.Last().ends_with(RodBandSearchStoppedMessage);
            if (o.built || o.focused != "BW" || InstrumentedBandSearchRanOut(o) || scaledRanOut)
                continue;
            const auto again = Promised(o, {{"BW", FormatText("%.12g", value)}}, "BW");
            ASSERT_TRUE(again.has_value()) << FormatText("%.12g", value) << ": " << Said(o);
            EXPECT_EQ(again->value, limit) << FormatText("%.12g", value) << ": " << Said(o);
        }
    }
}

// The bound on a press's processor time here standing in for a machine as much slower
// as CORVANE_PRESS_SCALE shortens every press (0.5: twice as slow, where each press
// takes twice the time it takes here).
double StandInPressBound() { return testing::PressBoundSeconds * PressScale(); }

// Twenty-three tapped interdigital rods asked for a band wider than their centre: the
// band named is searched on whole builds of the tuned array, each of seconds. On main the
// Calc ran 6.9 s of processor time in a release build here, 10.3 s on a loaded machine:
// twice that on a machine twice as slow. The press ends within its time and the band it
// names, typed back, builds, 1 % beyond refused; an instrumented build may instead say
// that the search ran out of the Calc's time, at the band.
TEST_F(RodNamedLimit, AHighOrderBandTooWideEndsWithinAPressesTime)
{
    const RodCase c{"interdigital, tapped, Chebyshev, 23 rods, a band wider than the centre", 8, "TAP", "CHEBBUT",
                    {{"N", "23"},
                     {"FO", "0.00714"},
                     {"BW", "0.012"},
                     {"RP", "1.09809"},
                     {"DEG", "85"},
                     {"ZI", "80.32"},
                     {"ZE", "28.92"},
                     {"T", "0.2184"}}};
    const double bound = StandInPressBound();
    const Outcome first = Calc(c, c.fields);
    std::printf("%.2f s: %s\n", first.seconds, Said(first).c_str());
    EXPECT_LE(first.seconds, bound) << Said(first);
    if (InstrumentedBandSearchRanOut(first)) {
        EXPECT_EQ(first.focused, "BW") << Said(first);
        return;
    }
    const auto promise = Promised(first, c.fields, "BW");
    ASSERT_TRUE(promise.has_value()) << Said(first);
    const Outcome back = CalcWith(c, "BW", promise->value);
    EXPECT_TRUE(back.built) << FormatText("%.12g", promise->value) << " typed back: " << Said(back);
    const Outcome past = CalcWith(c, "BW", promise->value * 1.01);
    EXPECT_FALSE(past.built) << "1 % beyond " << FormatText("%.12g", promise->value) << " built";
    // Those two presses search no band: each is one tuned build of the array.
    std::printf("typed back %.2f s, 1 %% beyond %.2f s\n", back.seconds, past.seconds);
}

// Twenty-three open-stub interdigital rods asked for bands below the matching's narrowest
// (a tenth of the centre): at that end the rods do not build, and the search for a value
// at which they do runs whole tuned builds of seconds each. On main the Calc ran 12 to
// 16 s of processor time in a release build here. The press ends within its time, at
// the band; a search cut short names no value it did not find.
TEST_F(RodNamedLimit, AHighOrderLoadedBandEndsWithinAPressesTime)
{
    const Fields fields{{"N", "23"},           {"FO", "127287.373"}, {"BW", "5162.81783"},
                        {"BWC", "0.02173"},    {"RP", "0.000127911071"}, {"DEG", "15.8224047"},
                        {"ZI", "80.32"},       {"ZE", "215.35551"},  {"T", "0.012416864"}};
    const double bound = StandInPressBound();
    for (const char* band : {"5162.81783", "8945.808915", "11455.92", "12601.512"}) {
        const RodCase c{"interdigital, open stubs, Chebyshev, 23 rods of high ends", 8, "OSTUB", "CHEBBUT",
                        With(fields, {{"BW", band}})};
        SCOPED_TRACE(band);
        const Outcome seen = Calc(c, c.fields);
        std::printf("BW %s: %.2f s: %s\n", band, seen.seconds, Said(seen).c_str());
        EXPECT_LE(seen.seconds, bound) << Said(seen);
        if (seen.built)
            continue;
        EXPECT_EQ(seen.focused, "BW") << Said(seen);
        // A search cut short names only the rule's own end, before the sentence saying so.
        if (seen.Last().ends_with(std::string(" ") + RodRuleSearchStoppedMessage)) {
            EXPECT_EQ(seen.Last().find("for these rods"), std::string::npos) << Said(seen);
        }
        // The band the refusal names, typed back, ends within the press's time too.
        const auto promise = Promised(seen, c.fields, "BW");
        if (!promise.has_value())
            continue;
        const Outcome back = CalcWith(c, "BW", promise->value);
        EXPECT_LE(back.seconds, bound) << Said(back);
    }
}

// The named values typed back one after the other, each at the field its refusal put
// the cursor in: every refusal names a field and a value, never the same field twice in
// a row, and the chain ends in a design that builds.
TEST_F(RodNamedLimit, EveryNamedValueTypedBackLeadsToABuild)
{
    // Rods of an internal impedance far below the external one: an end tap asks more than
    // its rod has at every band and ratio the g-value table holds.
    const Fields farBelow{{"N", "10"},       {"FO", "468.547098"}, {"BW", "937.093062906"},
                          {"BWC", "0.904962541"}, {"RP", "0"},     {"DEG", "85"},
                          {"ZI", "0.124497604"}, {"ZE", "7.46808883"}, {"T", "0.1"}};
    const RodCase cases[] = {
        {"interdigital, tapped, Bessel, an even order, rods far below the ends", 8, "TAP", "BESS", farBelow},
        {"interdigital, loaded, Bessel, an even order, rods far below the ends", 8, "CAPL", "BESS", farBelow},
        {"combline, tapped, Bessel, an even order, rods far below the ends", 7, "TAP", "BESS",
         With(farBelow, {{"DEG", "45"}})},
    };
    // One chain; a broken step ends the row, not the table.
    const auto follow = [this](const RodCase& c) {
        Fields typed = c.fields;
        Outcome seen = Calc(c, typed);
        std::string previous;
        for (int step = 0; step < 6 && !seen.built; ++step) {
            ASSERT_EQ(typed.count(seen.focused), 1u) << "the cursor in no field: " << Said(seen);
            ASSERT_NE(seen.focused, previous) << "the same field refused its own limit: " << Said(seen);
            const auto promise = Promised(seen, typed, seen.focused);
            ASSERT_TRUE(promise.has_value()) << "no value named: " << Said(seen);
            const double at =
                promise->strict ? promise->value * (1.0 - promise->refusedSide * 1e-6) : promise->value;
            previous = seen.focused;
            typed[seen.focused] = FormatText("%.12g", at);
            seen = Calc(c, typed);
        }
        EXPECT_TRUE(seen.built) << Said(seen);
    };
    for (const RodCase& c : cases) {
        SCOPED_TRACE(c.what);
        follow(c);
    }
}

// A range rule of the dialog (the matching's band, the ratio's or the order's end, an
// even order's ratio) that names its end: typed back, the rods build there, or another
// field speaks naming its own limit (which typed back builds in turn). A refusal at the same field naming nothing
// breaks the promise; where nothing builds at the end, the rule names none.
TEST_F(RodNamedLimit, ARangeRuleNamesAnEndThatBuildsOrAnotherField)
{
    // Open-stub ends at a centre of hundreds of gigahertz: no band at the table's end
    // builds, whatever one other field holds.
    const Fields farCentre{{"N", "10"},  {"FO", "806054.87"}, {"BW", "200000"}, {"BWC", "3"}, {"RP", "0.1"},
                           {"DEG", "80"}, {"ZI", "80.32"},    {"ZE", "50"},     {"T", "655"}};
    const struct {
        RodCase rod;
        std::string field; // where the rule refuses what was typed
    } cases[] = {
        {{"interdigital, transformer ends, Gauss 12 dB, a band wider than the matching's, ends of 4 milliohm", 8,
          "TRFR", "G_12",
          {{"N", "3"},
           {"FO", "15899.203"},
           {"BW", "20049.369"},
           {"BWC", "300"},
           {"RP", "0.12774"},
           {"DEG", "0.131179348"},
           {"ZI", "34.5861538"},
           {"ZE", "0.00393"},
           {"T", "1"}}},
         "BW"},
        {{"interdigital, transformer ends, Bessel, a band wider than the matching's at a far centre", 8, "TRFR",
          "BESS", With(farCentre, {{"BW", "1000000"}, {"T", "10"}})},
         "BW"},
        {{"interdigital, transformer ends, Chebyshev, a band wider than the matching's at a far centre", 8, "TRFR",
          "CHEBBUT", With(farCentre, {{"BW", "1000000"}, {"T", "10"}})},
         "BW"},
        {{"interdigital, open-stub ends, Bessel, ends further apart than the table's", 8, "OSTUB", "BESS", farCentre},
         "T"},
        {{"interdigital, open-stub ends, Bessel, more rods than the table's", 8, "OSTUB", "BESS",
          With(farCentre, {{"N", "12"}, {"T", "2"}})},
         "N"},
        {{"interdigital, open-stub ends, Gauss 12 dB, rods of 0.6 ohm, ends further apart than the table's", 8,
          "OSTUB", "G_12",
          With(farCentre, {{"BW", "80605.5"}, {"BWC", "0.18797"}, {"RP", "0.00242621939"}, {"DEG", "85"},
                           {"ZI", "0.603357744"}, {"ZE", "12.65435"}, {"T", "655.108025"}})},
         "T"},
        // Thirty decibels of ripple: an even order takes ends either equal or thousands
        // apart, and at the nearest of those ends these rods' lines run out of range.
        {{"interdigital, open-stub ends, Chebyshev, an even order between its ratio's ends", 8, "OSTUB", "CHEBBUT",
          {{"N", "4"},
           {"FO", "133.80308"},
           {"BW", "13.3804"},
           {"BWC", "48.5007119"},
           {"RP", "30.7253632"},
           {"DEG", "90"},
           {"ZI", "80.32"},
           {"ZE", "545.55076"},
           {"T", "2925.64733"}}},
         "T"},
        // Twenty-four loaded combline rods of a kilohm's ends, the band asked at a twentieth
        // of a decibel: at the count's end, 23, the end resonators' loading lies too far
        // from the inner ones' for rods of this length.
        {{"combline, loaded, maximally flat, one rod more than the rods' count", 7, "CAPL", "CHEBBUT",
          {{"N", "24"},
           {"FO", "10.90795"},
           {"BW", "0.565667283"},
           {"BWC", "0.0592"},
           {"RP", "0"},
           {"DEG", "45"},
           {"ZI", "61.4101399"},
           {"ZE", "1308.62369"},
           {"T", "1"}}},
         "N"},
        // A band wider than twice its centre of 22.75 kHz, between ends 5000 apart.
        {{"interdigital, loaded, Gauss 12 dB, a band beyond twice the centre", 8, "CAPL", "G_12",
          {{"N", "9"},
           {"FO", "0.02275"},
           {"BW", "0.0468772621"},
           {"BWC", "3"},
           {"RP", "0"},
           {"DEG", "85"},
           {"ZI", "80.32"},
           {"ZE", "0.05988"},
           {"T", "0.0002"}}},
         "BW"},
        // Ends hundreds of times apart at a centre of gigahertz, a band below the matching's:
        // at its end the rods build at no ends' impedance near a kilohm.
        {{"interdigital, open-stub ends, Chebyshev, a band below the matching's, ends far apart", 8, "OSTUB",
          "CHEBBUT",
          {{"N", "10"},
           {"FO", "13559.5457"},
           {"BW", "1000"},
           {"BWC", "1.64047245"},
           {"RP", "0.00381363714"},
           {"DEG", "3.53088648"},
           {"ZI", "80.32"},
           {"ZE", "1000"},
           {"T", "0.00210354053"}}},
         "BW"},
        // Loaded interdigital rods longer than a quarter wave, ends of 2.6 milliohm 25 times
        // apart: just below 90 degrees the end resonators' loading is out of its reach, and
        // no shorter rods build within it.
        {{"interdigital, loaded, Chebyshev, rods longer than a quarter wave, ends of milliohms", 8, "CAPL",
          "CHEBBUT",
          {{"N", "9"},
           {"FO", "0.23764"},
           {"BW", "0.0131401699"},
           {"BWC", "0.00125"},
           {"RP", "0.000001"},
           {"DEG", "107.878216"},
           {"ZI", "80.32"},
           {"ZE", "0.00256092612"},
           {"T", "24.77099"}}},
         "DEG"},
    };
    for (const auto& [c, field] : cases) {
        SCOPED_TRACE(c.what);
        // The cursor left in a field the rule does not speak of, as after typing another
        // field back: the rule's verdict at its end must not depend on where it is.
        const Outcome first = Calc(c, c.fields, "FO");
        std::printf("%s\n", Said(first).c_str());
        ASSERT_FALSE(first.built) << "a value beyond the rule built";
        EXPECT_EQ(first.focused, field) << Said(first);
        ExpectChainBuilds(c, c.fields, first);
    }
}

// Capacitor-loaded ends whose loading the method does not reach: the message names the
// longest shorter rods within its reach, and typed back they build without it; 1 %
// longer they are out of reach again. Where none are, it says so, naming no length.
TEST_F(RodNamedLimit, LoadedEndsOutOfReachNameShorterRodsWithinIt)
{
    const Fields manyRods{{"N", "23"},  {"FO", "10.90795"}, {"BW", "0.565667283"}, {"BWC", "3"}, {"RP", "0"},
                          {"DEG", "45"}, {"ZI", "61.4101399"}, {"ZE", "1308.62369"}, {"T", "1"}};
    const RodCase cases[] = {
        {"combline, loaded, maximally flat, 23 rods of a kilohm's ends", 7, "CAPL", "CHEBBUT", manyRods},
        {"combline, loaded, maximally flat, 23 rods, the band at a twentieth of a decibel", 7, "CAPL", "CHEBBUT",
         With(manyRods, {{"BWC", "0.0592"}})},
        {"combline, loaded, Chebyshev, three rods of 80 degrees", 7, "CAPL", "CHEBBUT",
         With(manyRods, {{"N", "3"}, {"RP", "0.1"}, {"DEG", "80"}, {"ZE", "50"}})},
        {"interdigital, loaded, Chebyshev, three rods of 87 degrees", 8, "CAPL", "CHEBBUT",
         With(manyRods, {{"N", "3"}, {"RP", "0.1"}, {"DEG", "87"}, {"ZE", "50"}})},
    };
    const std::string lead = "Resonator Length (degs) must be at most ";
    const auto outOfReach = [](const Outcome& o) {
        return std::any_of(o.messages.begin(), o.messages.end(), [](const std::string& m) {
            return m.find(CapLoadedSpreadMessage) != std::string::npos || m == SpreadNoLengthMessage;
        });
    };
    for (const RodCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome first = Calc(c, c.fields, "DEG");
        ASSERT_TRUE(outOfReach(first)) << Said(first);
        const auto named = std::find_if(first.messages.begin(), first.messages.end(),
                                        [&lead](const std::string& m) { return m.find(lead) != std::string::npos; });
        if (named == first.messages.end()) {
            // No length named: the message says that none builds, or that the search ran out.
            const bool said = std::any_of(first.messages.begin(), first.messages.end(), [](const std::string& m) {
                return m == SpreadNoLengthMessage || m.ends_with(SpreadLengthSearchStoppedMessage);
            });
            EXPECT_TRUE(said) << Said(first);
            std::printf("no length named: %s\n", Said(first).c_str());
            continue;
        }
        const auto promise = testing::PromiseOf(*named, std::stod(c.fields.at("DEG")));
        ASSERT_TRUE(promise.has_value()) << *named;
        std::printf("%s\n", named->c_str());
        if (!first.built) {
            EXPECT_EQ(first.focused, "DEG") << Said(first);
        }
        const Outcome back = CalcWith(c, "DEG", promise->value);
        EXPECT_TRUE(back.built) << FormatText("%.12g", promise->value) << " typed back: " << Said(back);
        EXPECT_FALSE(outOfReach(back)) << FormatText("%.12g", promise->value) << " typed back: " << Said(back);
        const Outcome past = CalcWith(c, "DEG", promise->value * 1.01);
        EXPECT_TRUE(!past.built || outOfReach(past)) << "1 % beyond " << FormatText("%.12g", promise->value);
    }
}

// Rods out of range at every band, ratio and impedance: the order named is one at which a
// Calc keeps a design. Typed back it builds, or another field speaks naming its own value,
// which typed back builds in turn; a refusal at the order naming nothing breaks the
// promise. Where the search for it ran out of the press, the order is named with no value.
TEST_F(RodNamedLimit, ANamedOrderTypedBackKeepsADesign)
{
    const RodCase cases[] = {
        // Nine rods of under an ohm, ends a hundred times apart: rods of three resonators
        // pass the tables at some band, yet no band of them builds whole.
        {"combline, loaded, Gauss 12 dB, rods of under an ohm, ends far apart", 7, "CAPL", "G_12",
         {{"N", "9"},
          {"FO", "3.6904612"},
          {"BW", "4.15219941"},
          {"BWC", "0.720056085"},
          {"RP", "0"},
          {"DEG", "45.4631927"},
          {"ZI", "0.765325278"},
          {"ZE", "0.251743606"},
          {"T", "0.00842215864"}}},
        // Three rods of a fifth of an ohm at a centre of hundreds of gigahertz, a band wider
        // than it.
        {"combline, open-stub ends, Chebyshev, three rods of a fifth of an ohm", 7, "OSTUB", "CHEBBUT",
         {{"N", "3"},
          {"FO", "250922.09"},
          {"BW", "302986.628"},
          {"BWC", "0.260495565"},
          {"RP", "0"},
          {"DEG", "36.7849569"},
          {"ZI", "0.210230433"},
          {"ZE", "1.07217284"},
          {"T", "1"}}},
        {"combline, open-stub ends, Bessel, thirteen rods of under an ohm", 7, "OSTUB", "BESS",
         {{"N", "13"},
          {"FO", "13.6986252"},
          {"BW", "0.876496627"},
          {"BWC", "8.34430559"},
          {"RP", "0.49980512"},
          {"DEG", "85"},
          {"ZI", "0.755715689"},
          {"ZE", "0.227517093"},
          {"T", "1"}}},
        // Ends hundreds of times apart: the impedance searches build whole for seconds first.
        {"combline, open-stub ends, Chebyshev, rods of half an ohm, ends far apart", 7, "OSTUB", "CHEBBUT",
         {{"N", "5"},
          {"FO", "771.369255"},
          {"BW", "432.807767"},
          {"BWC", "0.410667178"},
          {"RP", "0.00554693447"},
          {"DEG", "57.4478919"},
          {"ZI", "0.582742577"},
          {"ZE", "416.020357"},
          {"T", "529.136859"}}},
        // Rods the tables pass at six resonators build whole at a narrower band there.
        {"interdigital, open-stub ends, Bessel, fifteen rods", 8, "OSTUB", "BESS",
         {{"N", "15"},
          {"FO", "813.734516"},
          {"BW", "359.265629"},
          {"BWC", "1.39773566"},
          {"RP", "0.0442700179"},
          {"DEG", "85"},
          {"ZI", "11.8869302"},
          {"ZE", "8.02367588"},
          {"T", "1"}}},
    };
    for (const RodCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome first = Calc(c, c.fields);
        std::printf("%.2f s: %s\n", first.seconds, Said(first).c_str());
        ASSERT_FALSE(first.built) << "rods out of range built";
        // An optimised build finishes the order's search within the press.
        EXPECT_FALSE(testing::OptimisedBuild && first.Last().ends_with(RodOrderSearchStoppedMessage)) << Said(first);
        ExpectChainBuilds(c, c.fields, first);
    }
}

// Rods the tables find out of range at every band at the typed internal impedance: the
// impedance named is one at which a Calc keeps a design, judged on that Calc's own
// outcome. Typed back it builds; 1 % beyond it is refused at the impedance; values beyond
// it name the same one, both where the tables refuse every band and where the rods are
// kept at the asked band with a line no shop makes (the buildable-part rule speaks).
TEST_F(RodNamedLimit, ANamedInternalImpedanceIsTheEdgeOfWhatACalcKeeps)
{
    const LimitCase cases[] = {
        // Seven rods at 197 kHz, a band of 72 Hz, the ends 6.7 apart: at the first
        // impedances whose rods the tables pass, the rods are kept at the asked band with a
        // rod past a kilohm, where a narrower band would build whole.
        {{"interdigital, transformer ends, maximally flat, rods of 77 kilohm", 8, "TRFR", "CHEBBUT",
          {{"N", "7"},
           {"FO", "0.196910695"},
           {"BW", "7.18012957e-05"},
           {"BWC", "0.623848718"},
           {"RP", "0"},
           {"DEG", "90"},
           {"ZI", "76763.1115"},
           {"ZE", "20.1282358"},
           {"T", "6.72428646"}}},
         "ZI",
         {600.0, 999.0, 2000.0, 76763.1115}},
    };
    for (const LimitCase& lc : cases) {
        SCOPED_TRACE(lc.rod.what);
        ExpectKept(*this, lc, [&](const std::string& field, double value) { return CalcWith(lc.rod, field, value); });
    }
}

} // namespace
} // namespace corvane
