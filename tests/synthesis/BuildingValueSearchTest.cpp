// The search behind a refusal that names the value of a field at which a kept part
// builds: each trial is a whole Calc, so the search of every field a press tries shares
// the press's processor time, and the value named depends on where the design builds,
// never on the value typed or the machine's speed.

#include <QLineEdit>
#include <QString>
#include <cstdio>
#include <functional>
#include <regex>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "design/PressClock.h"
#include "support/DesignState.h"
#include "support/PressTime.h"
#include "synthesis/forms/BuildableCalc.h"

namespace corvane {
namespace {

// A field of (0, 1000] whose trial builds at the values `builds` passes, the trials counted.
struct TrialField {
    QLineEdit edit;
    int trials = 0;
    std::function<bool(double)> builds;

    MovingField Field(const char* name, int towards) { return {&edit, name, towards, 0.0, 1000.0}; }
    TrialCalc Trial()
    {
        return [this] {
            ++trials;
            return builds(edit.text().toDouble());
        };
    }
};

// Two fields searched in turn with trials of half a second, each typed a thousandth: no
// value of the first builds, the second builds from 7.3 up. Searched each on a budget
// of its own, the two took 15 s of processor time with trials of 0.3 s. The press stops
// within its time and, its search unfinished, names no value (one that would depend on
// the machine's speed) but the field to change. Its trials spend processor time as such,
// which no build stretches: the promise itself bounds it in every build.
TEST(BuildingValueSearch, EveryFieldOfAPressSharesItsProcessorTime)
{
    testing::EnsureQApplication();
    TrialField never, above;
    never.edit.setText("0.001");
    above.edit.setText("0.001");
    int trials = 0;
    const TrialCalc trial = [&above, &trials] {
        ++trials;
        testing::SpendProcessorSeconds(0.5 * PressScale()); // as long beside a shortened press
        return above.edit.text().toDouble() >= 7.3;
    };
    const std::vector<MovingField> fields{never.Field("Never", +1), above.Field("Above", +1)};
    FieldChange change;
    const double seconds = testing::PressProcessorSeconds([&] {
        const PressClock press;
        change = ChangeThatBuilds(fields, trial);
    });
    EXPECT_LE(seconds, testing::PromisedPressSeconds);
    EXPECT_EQ(change.field, &fields[1]);
    EXPECT_EQ(change.text, "a larger Above may build it, change the design");
    EXPECT_EQ(never.edit.text(), "0.001");
    EXPECT_EQ(above.edit.text(), "0.001");
    std::printf("%.2f s, %d trials: %s\n", seconds, trials, change.text.c_str());
}

// Every typed value on the refused side of an edge names the same value, which builds
// typed back; a field that builds nowhere is given up after a trial a decade.
TEST(BuildingValueSearch, TheValueNamedIsTheEdgesWhateverIsTyped)
{
    testing::EnsureQApplication();
    struct Edge {
        int towards;
        double edge;
        std::vector<const char*> typed;
        const char* named;
    };
    const Edge edges[] = {
        {+1, 7.3, {"0.001", "0.5", "3", "7.2999"}, "7.3"},
        {+1, 123.456789, {"0.02", "99", "123.4"}, "123.5"},
        {-1, 0.0421, {"999", "5", "0.5", "0.0422"}, "0.0421"},
        {-1, 0.00123456, {"2", "0.002"}, "0.001234"},
    };
    for (const Edge& e : edges) {
        for (const char* typed : e.typed) {
            SCOPED_TRACE(std::string(typed) + " towards " + std::to_string(e.towards));
            TrialField f;
            f.builds = [&e](double value) { return e.towards > 0 ? value >= e.edge : value <= e.edge; };
            f.edit.setText(typed);
            const std::vector<MovingField> fields{f.Field("Field", e.towards)};
            const FieldChange change = ChangeThatBuilds(fields, f.Trial());
            const std::string expected =
                std::string("Field must be ") + (e.towards > 0 ? "at least " : "at most ") + e.named;
            EXPECT_EQ(change.text, expected);
            EXPECT_EQ(f.edit.text(), typed);
            // The grid and the bisection, and the scan for values between that build
            // all the same (twelve points at most).
            EXPECT_LE(f.trials, 40 + 12);
        }
    }
    // A band that builds nearer the typed value than the values that build beyond it.
    TrialField banded;
    banded.builds = [](double value) { return (value >= 40.0 && value <= 65.0) || value <= 8.4; };
    banded.edit.setText("89.79");
    const std::vector<MovingField> shorter{banded.Field("Stub", -1)};
    EXPECT_EQ(ChangeThatBuilds(shorter, banded.Trial()).text, "Stub must be at most 65");
    TrialField nowhere;
    nowhere.builds = [](double) { return false; };
    nowhere.edit.setText("0.05");
    const std::vector<MovingField> fields{nowhere.Field("Bandwidth", +1), nowhere.Field("Bandwidth", -1)};
    const FieldChange change = ChangeThatBuilds(fields, nowhere.Trial());
    EXPECT_EQ(change.text, "no larger Bandwidth builds it at these values, change the design");
    EXPECT_LE(nowhere.trials, 2 * (13 + 3)) << "a trial a decade of the field's range each way, and the halvings of "
                                               "the decade typed in";
}

// Where the outcome changes more than once inside the grid's bracket (a stub whose tuning
// lands on a buildable network again a little longer), the value named is past the band
// that builds beyond the first edge: typed back it builds, and a hundredth beyond it, a
// tenth beyond it and every value up to the typed one are refused, whatever was typed.
// With values refused on its other side (40.6 to 43) it is no edge of all that builds:
// it is named as the nearest value that builds.
TEST(BuildingValueSearch, ABandThatBuildsJustPastTheEdgeIsNotRefusedByTheLimit)
{
    testing::EnsureQApplication();
    const auto builds = [](double value) { return value <= 40.6 || (value >= 43.0 && value <= 44.0); };
    for (const char* typed : {"44.5", "46", "60", "89.9"}) {
        SCOPED_TRACE(typed);
        TrialField stub;
        stub.builds = builds;
        stub.edit.setText(typed);
        const std::vector<MovingField> fields{{&stub.edit, "Stub", -1, 0.0, 90.0}};
        const FieldChange change = ChangeThatBuilds(fields, stub.Trial());
        EXPECT_EQ(change.text, "Stub 44 is the nearest value that builds it (not every one beyond it does)");
        EXPECT_EQ(stub.edit.text(), typed);
        EXPECT_LE(stub.trials, 60);
    }
}

// A kept design that loses and regains a buildable part more than once as its band
// widens (a hybrid notch's tuned taps, as a long run of the band-stop dialog drew it:
// kept from 143.6 to 154.6 and from 159.2 to 189.8 MHz, refused between and again up to
// 226.8): the bracket from the grid found 226.8, where the nearest band that builds lies
// much nearer what was typed. Every value typed below that run names its near end, with
// values refused beyond it, as the nearest value that builds, no edge claimed.
TEST(BuildingValueSearch, AKeptRunNearerTheTypedValueThanTheBracketsEdgeIsNamed)
{
    testing::EnsureQApplication();
    const auto builds = [](double value) {
        return (value >= 143.6 && value <= 154.6) || (value >= 159.2 && value <= 189.8) || value >= 226.8;
    };
    for (const char* typed : {"133.46987", "120", "141"}) {
        SCOPED_TRACE(typed);
        TrialField band;
        band.builds = builds;
        band.edit.setText(typed);
        const std::vector<MovingField> fields{band.Field("Bandwidth (MHz)", +1)};
        const FieldChange change = ChangeThatBuilds(fields, band.Trial());
        EXPECT_EQ(change.text,
                  "Bandwidth (MHz) 143.6 is the nearest value that builds it (not every one beyond it does)");
        EXPECT_TRUE(change.valued);
        EXPECT_EQ(band.edit.text(), typed);
        EXPECT_LE(band.trials, 80);
    }
    // A run seen from above, smaller values building.
    const auto shorter = [](double value) { return value <= 20.0 || (value >= 30.0 && value <= 36.0); };
    for (const char* typed : {"89.9", "75"}) {
        SCOPED_TRACE(typed);
        TrialField stub;
        stub.builds = shorter;
        stub.edit.setText(typed);
        const std::vector<MovingField> fields{{&stub.edit, "Stub", -1, 0.0, 90.0}};
        EXPECT_EQ(ChangeThatBuilds(fields, stub.Trial()).text,
                  "Stub 36 is the nearest value that builds it (not every one beyond it does)");
    }
}

// A run refused between values that build on both sides of it (a tap capacitor that
// falls below what can be made over half a percent of a band in Hz, another network kept
// beyond): on main the value named on the field's own side, "at least 454323864", claimed
// an edge that 1 % below it built across, and each value typed in the run named another
// (454325897, 454325684: the edge bisected against the typed value). Every value typed
// in the run names the nearest on each side, the same whatever was typed, each of which
// builds and lies within a part in 1e5 of the run's end.
TEST(BuildingValueSearch, ARunRefusedBetweenValuesThatBuildNamesBothSides)
{
    testing::EnsureQApplication();
    constexpr double Below = 452475308.4, Above = 454325746.7;
    const auto builds = [](double value) { return value <= Below || value >= Above; };
    const std::regex named("Bandwidth \\(Hz\\) must be at most ([0-9]+) or at least ([0-9]+)");
    for (const int towards : {+1, -1}) {
        std::string first;
        for (const char* typed : {"452971922", "453500000", "454000000", "452500000"}) {
            SCOPED_TRACE(std::string(typed) + " towards " + std::to_string(towards));
            TrialField band;
            band.builds = builds;
            band.edit.setText(typed);
            const std::vector<MovingField> fields{{&band.edit, "Bandwidth (Hz)", towards, 0.0, 1e12}};
            const FieldChange change = ChangeThatBuilds(fields, band.Trial());
            std::smatch g;
            ASSERT_TRUE(std::regex_match(change.text, g, named)) << change.text;
            EXPECT_TRUE(change.valued);
            EXPECT_TRUE(first.empty() || change.text == first) << change.text << " after " << first;
            first = change.text;
            const double atMost = std::stod(g[1].str()), atLeast = std::stod(g[2].str());
            EXPECT_TRUE(builds(atMost) && builds(atLeast)) << change.text;
            EXPECT_GE(atMost, Below * (1 - 1e-5)) << change.text;
            EXPECT_LE(atLeast, Above * (1 + 1e-5)) << change.text;
            EXPECT_EQ(band.edit.text(), typed);
            std::printf("%s: %d trials, %s\n", typed, band.trials, change.text.c_str());
        }
    }
}

} // namespace
} // namespace corvane
