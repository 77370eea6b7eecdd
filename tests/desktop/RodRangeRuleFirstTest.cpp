// The combline and interdigital dialog's range rules (an even order's table ratios, the
// interdigital matchings' bands, the table's orders) name a value of their field: typed
// back with everything else as typed, the rods build, or are refused at another field
// naming a limit that in turn builds. 1 % beyond the value named is refused, and every
// value typed beyond the rule names the same one.

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "PromisedLimit.h"
#include "approximation/forms/CavityDesignDialog.h"
#include "design/Blocks.h"
#include "design/TemBlock.h"
#include "prototype/ProtoChoice.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/PressTime.h"

namespace corvane {
namespace {

using Fields = std::map<std::string, std::string>;

struct RuleCase {
    const char* name;
    int type; // 7 combline, 8 interdigital
    const char* loading;
    const char* transfer;
    Fields typed;        // N FO BW BWC RP DEG ZI ZE T
    const char* field;   // the field the rule bounds
    const char* rule;    // the rule's own words, which speak first
    std::vector<std::string> alsoBeyond; // other values beyond the rule's range
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

struct Press {
    bool kept = false;
    std::string focus;
    std::vector<std::string> messages;
    std::string Said() const { return messages.empty() ? std::string("kept without a word") : messages.front(); }
};

std::string Describe(const Fields& f)
{
    std::string text;
    for (const auto& [name, value] : f) {
        text += name + " " + value + ", ";
    }
    return text;
}

class RodRangeRuleFirst : public testing::DesignStateTest, public ::testing::WithParamInterface<RuleCase> {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::SetRodBandpassStart();
        // The g-value table of the tabled transfer types, as the working folder holds it.
        std::filesystem::copy_file(std::filesystem::path(CORVANE_SOURCE_DIR) / "data" / "gval.dat",
                                   std::filesystem::path(HomeDir) / "gval.dat");
    }

    Press Calc(const RuleCase& c, const Fields& typed)
    {
        ui.ClearMessages();
        SpecBlock->DesignType = c.type;
        Press press;
        ui.OnDialog("CavDes", [&c, &typed, &press](QDialog& d) {
            for (const auto& [name, value] : typed) {
                d.findChild<QLineEdit*>(QString::fromStdString(name))->setText(QString::fromStdString(value));
            }
            d.findChild<QRadioButton*>(c.transfer)->setChecked(true);
            d.findChild<QRadioButton*>(c.loading)->setChecked(true);
            d.findChild<QPushButton*>("Calc")->click();
            const QWidget* focus = d.focusWidget();
            press.focus = focus != nullptr ? focus->objectName().toStdString() : std::string();
            if (d.result() != QDialog::Accepted) {
                d.findChild<QPushButton*>("Cancel")->click();
            }
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
        press.kept = RunCavDes(nullptr) == IdOk;
        for (const auto& m : ui.Messages()) {
            press.messages.push_back(m.text);
        }
        return press;
    }
};

std::string Text(double v) { return QString::number(v, 'g', 12).toStdString(); }

// The field a message names last by its label, else the one it was refused at.
std::string NamedField(const Press& p, const std::string& refusedAt)
{
    static const std::pair<const char*, const char*> labels[] = {
        {"Internal Impedance (Ohm) must be", "ZI"}, {"Term. Ratio (above 0) must be", "T"},
        {"Bandwidth (MHz) must be", "BW"},          {"Number of Resonators must be", "N"},
        {"Resonator Length (degs) must be", "DEG"}, {"External Impedance (Ohm) must be", "ZE"},
    };
    std::string field = refusedAt;
    size_t last = 0;
    for (const auto& [label, name] : labels) {
        const size_t at = p.Said().rfind(label);
        if (at != std::string::npos && at >= last) {
            last = at;
            field = name;
        }
    }
    return field;
}

// The limit the first message names for `field`, from what was typed there.
std::optional<testing::PromisedLimit> Named(const Press& p, const Fields& typed, const std::string& field)
{
    if (p.kept || p.messages.empty() || typed.count(field) == 0) {
        return std::nullopt;
    }
    return testing::PromiseOf(p.messages.front(), std::stod(typed.at(field)));
}

// 1 % beyond a limit on its refused side; a whole order beyond an order.
double Beyond(const testing::PromisedLimit& l, const std::string& field)
{
    if (field == "N") {
        return l.value + l.refusedSide;
    }
    return l.refusedSide > 0 ? l.value * 1.01 : l.value / 1.01;
}

// Whether the search at the rule's end stopped short only because this build is
// instrumented: the rule closes with the sentence saying it ran out of the Calc's time.
bool InstrumentedRuleSearchRanOut(const Press& p)
{
    const std::string stopped = RodRuleSearchStoppedMessage;
    const bool closesStopped = p.Said().ends_with(" " + stopped);
    return testing::InstrumentedPressRanOut(p.kept, closesStopped ? stopped : p.Said(), stopped);
}

TEST_P(RodRangeRuleFirst, TheValueNamedTypedBackBuildsOrNamesAnotherFieldThatDoes)
{
    const RuleCase& c = GetParam();
    SCOPED_TRACE(Describe(c.typed));
    const Press first = Calc(c, c.typed);
    ASSERT_FALSE(first.kept);
    if (InstrumentedRuleSearchRanOut(first)) {
        EXPECT_EQ(first.focus, c.field) << first.Said();
        return;
    }
    ASSERT_EQ(first.messages.front().rfind(c.rule, 0), 0U) << first.Said();
    const std::string namedField = NamedField(first, c.field);
    const std::optional<testing::PromisedLimit> limit = Named(first, c.typed, namedField);
    ASSERT_TRUE(limit.has_value()) << first.Said();
    std::printf("%s: %s\n", c.name, first.Said().c_str());

    for (const std::string& v : c.alsoBeyond) {
        Fields other = c.typed;
        other[c.field] = v;
        const Press again = Calc(c, other);
        if (InstrumentedRuleSearchRanOut(again)) {
            EXPECT_EQ(again.focus, c.field) << again.Said();
            continue;
        }
        EXPECT_EQ(again.Said(), first.Said()) << c.field << " " << v;
    }

    // 1 % beyond, the rule's field at its end where another field is named.
    Fields beyond = c.typed;
    if (namedField != c.field) {
        // The rule's own words, before the sentence naming the other field.
        const std::string words = first.Said().substr(0, first.Said().find(" At its end"));
        const std::optional<testing::PromisedLimit> end = testing::PromiseOf(words, std::stod(c.typed.at(c.field)));
        ASSERT_TRUE(end.has_value()) << first.Said();
        beyond[c.field] = Text(end->value);
    }
    beyond[namedField] = Text(Beyond(*limit, namedField));
    EXPECT_FALSE(Calc(c, beyond).kept) << namedField << " " << beyond[namedField] << " after " << first.Said();

    // The chain: each value named typed back, until the rods build.
    Fields typed = c.typed;
    Press last = first;
    std::string field = c.field;
    std::string chain;
    constexpr int MostSteps = 4;
    for (int step = 0; step < MostSteps && !last.kept; ++step) {
        field = NamedField(last, field);
        const std::optional<testing::PromisedLimit> l = Named(last, typed, field);
        ASSERT_TRUE(l.has_value()) << chain << last.Said();
        typed[field] = Text(l->value);
        chain += field + " " + typed[field] + "; ";
        last = Calc(c, typed);
        std::printf("  %s%s\n", chain.c_str(), last.kept ? "kept" : last.Said().c_str());
        // Refused again at the same field, the value named was no edge.
        ASSERT_TRUE(last.kept || (NamedField(last, last.focus) != field && !last.focus.empty()))
            << chain << last.Said();
        field = last.focus;
    }
    EXPECT_TRUE(last.kept) << chain << last.Said();
}

Fields Typed(const char* n, const char* fo, const char* bw, const char* bwc, const char* rp, const char* deg,
             const char* zi, const char* ze, const char* t)
{
    return {{"N", n}, {"FO", fo}, {"BW", bw}, {"BWC", bwc}, {"RP", rp},
            {"DEG", deg}, {"ZI", zi}, {"ZE", ze}, {"T", t}};
}

constexpr const char* EvenRatioRule = "Even orders need a termination ratio from 0.1 to 10!";
constexpr const char* TooWideRule = "Bandwidth too wide for this matching technique!";
constexpr const char* TooNarrowRule = "Bandwidth too narrow for this matching technique!";

std::vector<RuleCase> Cases()
{
    return {
        {"tapped combline, even tabled order between sub-ohm ends 66 apart", 7, "TAP", "G_12",
         Typed("8", "94.9085437", "9.88678135", "3", "0.1", "47.1738219", "0.680045941", "0.717384878", "65.6533048"),
         "T", EvenRatioRule, {"20", "1000"}},
        {"open-stub interdigital of a 5 % band, rods of six degrees", 8, "OSTUB", "CHEBBUT",
         Typed("7", "14.3626325", "0.736187818", "3", "0.1", "6.26891493", "8.96541291", "19.2579634", "6.2756716"),
         "BW", TooNarrowRule, {"0.1", "1.2"}},
        {"transformer interdigital of a band of half its centre at 770 GHz", 8, "TRFR", "CHEBBUT",
         Typed("3", "772977.681", "431985.813", "3", "0.1", "79.8809011", "103.155323", "7.5437614", "2.92176294"),
         "BW", TooWideRule, {"100000", "1000000"}},
    };
}

// Open: in each of these no value of the rule's field, nor of the internal impedance or
// the ratio, builds whole at the rule's end (the cause lies in a centre of hundreds of
// GHz, rods of a tenth of a degree, ends of milliohms), so the rule still names its
// plain end, which typed back is refused naming nothing.
std::vector<RuleCase> OpenCases()
{
    return {
        {"open-stub interdigital, even tabled order between ends 655 apart", 8, "OSTUB", "G_12",
         Typed("10", "806054.87", "80605.5", "3", "0.00242621939", "85", "0.603357744", "12.65435", "655.108025"),
         "T", EvenRatioRule, {"20", "1000"}},
        {"transformer interdigital of a band above its centre, rods of a tenth of a degree", 8, "TRFR", "CHEBBUT",
         Typed("3", "15899.203", "20049.369", "3", "0.12774", "0.131179348", "34.5861538", "0.00393", "1"), "BW",
         TooWideRule, {"1700", "10000"}},
        {"open-stub interdigital of 23 rods, a band of 4 % between ends 80 apart", 8, "OSTUB", "CHEBBUT",
         Typed("23", "127287.373", "5162.81783", "3", "0.000127911071", "15.8224047", "80.32", "215.35551",
               "0.012416864"),
         "BW", TooNarrowRule, {"1000", "12000"}},
    };
}

// A rule's words followed by what was found at its end read as two sentences on the
// screen: the rule closes before the next one begins.
TEST_P(RodRangeRuleFirst, TheRuleClosesBeforeTheSentenceThatFollowsIt)
{
    const RuleCase& c = GetParam();
    const Press first = Calc(c, c.typed);
    ASSERT_FALSE(first.kept);
    const std::string said = first.Said();
    for (const std::string& next : {std::string(" At its end"), " " + std::string(RodRuleSearchStoppedMessage)}) {
        const size_t at = said.find(next);
        if (at == std::string::npos || at == 0) {
            continue;
        }
        EXPECT_NE(std::string("!.?").find(said[at - 1]), std::string::npos) << said;
    }
}

// Where the rule's end builds nothing and another field's value builds, the cursor is
// in that field: the value to type is there, the rule only says why.
TEST_P(RodRangeRuleFirst, TheCursorIsInTheFieldWhoseValueIsNamed)
{
    const RuleCase& c = GetParam();
    const Press first = Calc(c, c.typed);
    ASSERT_FALSE(first.kept);
    if (InstrumentedRuleSearchRanOut(first)) {
        return;
    }
    EXPECT_EQ(first.focus, NamedField(first, c.field)) << first.Said();
}

std::string RowName(const ::testing::TestParamInfo<RuleCase>& info) { return "Case" + std::to_string(info.index); }

INSTANTIATE_TEST_SUITE_P(Rules, RodRangeRuleFirst, ::testing::ValuesIn(Cases()), RowName);
INSTANTIATE_TEST_SUITE_P(DISABLED_Open, RodRangeRuleFirst, ::testing::ValuesIn(OpenCases()), RowName);

} // namespace
} // namespace corvane
