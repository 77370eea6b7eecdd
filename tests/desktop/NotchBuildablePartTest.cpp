// Band-stops whose values the dialog takes but whose construction asks a part no shop
// can make (a narrow band's femtofarad shunt capacitors, spacing lines or a loaded line
// under an ohm), designed as a user designs them: each is refused naming the part and
// the field that moves it, or keeps only parts the tests' own judge (BuildableJudge)
// finds buildable. The value the refusal names, typed back, builds such parts only and
// its sweep is within the asked response or told what it misses (NotchDialogRoad's
// Judge); 1 % beyond it is refused (NotchLimitRoad).

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <string>
#include <cmath>
#include <vector>

#include "NotchDialogRoad.h"
#include "NotchNamedLimit.h"
#include "PromisedLimit.h"
#include "support/BuildableJudge.h"

namespace corvane {
namespace {

using namespace testing;

constexpr int LumpedBandStop = 27;

struct Case {
    const char* name;
    NotchTyped typed;
    const char* field; // the dialog field a refusal naming the part puts the cursor in
};

NotchTyped Lumped(int n, double f0, double bw, double ripple, double cutoff)
{
    return NotchTyped{LumpedBandStop, n, f0, bw, ripple, cutoff, 1.0};
}

NotchTyped HybridAt(double systemOhms)
{
    NotchTyped c = Hybrid(5, 1000, 100, 0.1, 3, 20);
    c.systemOhms = systemOhms;
    return c;
}

// A shunt resonator's capacitor of a band-stop ladder is g B / (Z w0): 0.037 fF at a
// 10 kHz band at 1 GHz. The hybrid's spacing lines take the external impedance. The
// loaded line's tap capacitors shrink with the root of the band and with the frequency:
// a fifth of a femtofarad at 100 GHz and a 0.0055 % band.
const Case Cases[] = {
    {"LC band-stop, N 5, 1000/0.01 MHz", Lumped(5, 1000, 0.01, 0.1, 3), "BW"},
    {"hybrid notch between 0.05-ohm ends", HybridAt(0.05), "ZE"},
    {"loaded line at 100 GHz, a 5.5 MHz band", Loaded(5, 100000, 5.5, 0.1, 3, 80, 60), "BW"},
};

std::string Listed(const std::vector<testing::UnbuildablePart>& parts)
{
    std::string text;
    for (const auto& p : parts) {
        text += " [branch " + std::to_string(p.branch) + ": " + p.kind + " " + p.what + "]";
    }
    return text;
}

std::vector<testing::UnbuildablePart> KeptUnbuildable()
{
    return testing::UnbuildableParts(*CircuitBlock, CircuitBlock->RefFrequency, SpecBlock->SystemImpedance);
}

class NotchBuildablePart : public NotchLimitRoad, public ::testing::WithParamInterface<int> {};

TEST_P(NotchBuildablePart, IsRefusedAtTheFieldThatMovesItOrKeepsOnlyBuildableParts)
{
    const Case& c = Cases[GetParam()];
    SCOPED_TRACE(c.name);
    NotchCalc r;
    const NotchJudgement j = DesignAndJudge(c.typed, &r);
    if (r.accepted) {
        EXPECT_EQ(Listed(KeptUnbuildable()), "") << "kept without a word";
        EXPECT_EQ(j.faults, "");
        return;
    }
    ASSERT_EQ(r.notices.size(), 1u);
    std::printf("%s: %s\n", c.name, r.notices.front().c_str());
    // Named as the part, or as the limit of the field that moves it (the loaded line's
    // length, whose check taps only in parts that can be made).
    const bool partNamed = r.notices.front().rfind("Element values out of range: branch ", 0) == 0;
    EXPECT_TRUE(partNamed || r.focus != c.field) << r.notices.front();
    EXPECT_TRUE(r.focus == c.field || (!partNamed && !r.focus.empty() && r.focus != "Calc")) << r.notices.front();
    // A search that ran out of the press's processor time (several times slower under the
    // sanitizers) names the field and no value, one it would not vouch for.
    if (r.notices.front().find(" may build it, change the design!") != std::string::npos) {
        return;
    }
    const std::optional<NamedLimit> limit = LimitNamed(c.typed, r);
    ASSERT_TRUE(limit.has_value()) << r.notices.front();
    // Typed back: only buildable parts, the sweep within or told.
    const NotchTyped at = WithField(c.typed, limit->field, AtLimit(*limit, c.typed));
    NotchCalc back;
    const NotchJudgement atLimit = DesignAndJudge(at, &back);
    EXPECT_TRUE(back.accepted) << Describe(at) << ": " << (back.notices.empty() ? "" : back.notices.front());
    if (back.accepted) {
        EXPECT_EQ(Listed(KeptUnbuildable()), "") << Describe(at);
        EXPECT_EQ(atLimit.faults, "") << Describe(at);
    }
    EXPECT_EQ(TypeBackNamedLimit(c.typed, r), "") << r.notices.front();
}

INSTANTIATE_TEST_SUITE_P(Cases, NotchBuildablePart, ::testing::Range(0, static_cast<int>(std::size(Cases))));

// A number printed with an exponent ("1.20123e-12").
bool HoldsExponent(const std::string& text)
{
    return std::regex_search(text, std::regex("[0-9][eE][-+]?[0-9]"));
}

// Notches kept with parts that build at some values of a field and not at others
// between them and the typed one (the tuned taps of another resonator collapse, another
// network is kept), designed as a long run of the every-dialog sample drew them.
struct KeptBetweenRow {
    const char* name;
    NotchTyped typed;
    std::string field;        // where the refusal naming the part puts the cursor
    std::vector<double> kept; // values of that field kept, seen so by a sweep of the Calc
};

NotchTyped TabledHybrid(int n, double f0, double bw, double ripple, double cutoff, double ends, double nh,
                        double ohms)
{
    NotchTyped c = Hybrid(n, f0, bw, ripple, cutoff, nh);
    c.ends = ends;
    c.systemOhms = ohms;
    c.transfer = "G_12";
    return c;
}

// Kept from 143.6 to 154.6 MHz and from 159.2 to 189.8, refused between, below and up to
// 226.8 (a tap capacitor of a ten-thousandth of a femtofarad down to 1e-24 F, branch 1
// or 5): on main the refusal at 133.47 named 226.8, the edge its grid's bracket found,
// with bands kept between, and printed the capacitor as "1.20123e-12 pF".
const KeptBetweenRow KeptBetweenRows[] = {
    {"a ten-pole hybrid on the 12 dB Gaussian table, its taps collapsing by turns",
     TabledHybrid(10, 3150.86613, 133.46987, 0.01779, 0.6634, 0.1, 14.7664, 228.4997), "BW", {145.75, 152.3, 174}},
};

class NotchBuildablePartRun : public NotchLimitRoad, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        NotchLimitRoad::SetUp();
        // The g-value table of the tabled transfer types, as the working folder holds it.
        std::filesystem::copy_file(std::filesystem::path(CORVANE_SOURCE_DIR) / "data" / "gval.dat",
                                   std::filesystem::path(HomeDir) / "gval.dat");
    }
};

class NotchBuildablePartWindow : public NotchLimitRoad {
protected:
    void SetUp() override
    {
        NotchLimitRoad::SetUp();
        // The Bessel table, as the working folder holds it.
        std::filesystem::copy_file(std::filesystem::path(CORVANE_SOURCE_DIR) / "data" / "gval.dat",
                                   std::filesystem::path(HomeDir) / "gval.dat");
    }
};

// The value a refusal names for the field it selects: a limit, or the nearest value that
// builds where values beyond it are refused again (no edge claimed).
std::optional<NamedLimit> ValueNamed(const NotchTyped& typed, const NotchCalc& r)
{
    if (std::optional<NamedLimit> limit = LimitNamed(typed, r)) {
        return limit;
    }
    std::smatch g;
    if (r.accepted || r.notices.size() != 1 ||
        !std::regex_search(r.notices.front(), g,
                           std::regex(" ([0-9]*\\.?[0-9]+) is the nearest value that builds it"))) {
        return {};
    }
    const double v = std::stod(g[1].str());
    return NamedLimit{r.focus, v, v < FieldValue(typed, r.focus), false, false, 0.0};
}

// A search that ran out of the press's processor time names no value.
bool NamesNoValue(const NotchCalc& r)
{
    return r.notices.size() == 1 && r.notices.front().find(" may build it, change the design!") != std::string::npos;
}

// Refused naming the part in fixed notation and the value of the field nearest the typed
// one that builds: every value kept lies on its side (none between the typed value and
// the value named); typed back it keeps parts that all build; a hundredth beyond it, and
// half-way to the typed value, are refused naming it again.
TEST_P(NotchBuildablePartRun, NamesTheValueNearestTheTypedOneThatBuilds)
{
    const KeptBetweenRow& row = KeptBetweenRows[GetParam()];
    SCOPED_TRACE(row.name);
    const NotchCalc r = Design(row.typed);
    ASSERT_FALSE(r.accepted);
    ASSERT_EQ(r.notices.size(), 1u);
    const std::string& said = r.notices.front();
    std::printf("%s: %s\n", row.name, said.c_str());
    EXPECT_EQ(r.focus, row.field) << said;
    EXPECT_FALSE(HoldsExponent(said)) << said;
    if (NamesNoValue(r)) {
        return;
    }
    const std::optional<NamedLimit> named = ValueNamed(row.typed, r);
    ASSERT_TRUE(named && named->field == row.field) << said;
    for (const double v : row.kept) {
        const NotchCalc k = Design(WithField(row.typed, row.field, v));
        EXPECT_TRUE(k.accepted) << row.field << " " << TypedText(v) << ": " << (k.notices.empty() ? "" : k.notices.front());
        EXPECT_TRUE(named->upper ? v <= named->value : v >= named->value)
            << row.field << " " << TypedText(v) << " kept between the typed value and the one named: " << said;
    }
    const NotchCalc back = Design(WithField(row.typed, row.field, named->value));
    EXPECT_TRUE(back.accepted) << TypedText(named->value) << ": " << (back.notices.empty() ? "" : back.notices.front());
    if (back.accepted) {
        EXPECT_EQ(Listed(KeptUnbuildable()), "") << TypedText(named->value);
    }
    const double typed = FieldValue(row.typed, row.field);
    for (const double v : {BeyondLimit(*named, row.typed), (typed + named->value) / 2}) {
        const NotchTyped at = WithField(row.typed, row.field, v);
        const NotchCalc b = Design(at);
        if (NamesNoValue(b)) {
            continue;
        }
        const std::optional<NamedLimit> again = ValueNamed(at, b);
        EXPECT_TRUE(!b.accepted && again && again->field == row.field && again->value == named->value)
            << row.field << " " << TypedText(v) << ": " << (b.notices.empty() ? "kept" : b.notices.front())
            << " after " << said;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, NotchBuildablePartRun,
                         ::testing::Range(0, static_cast<int>(std::size(KeptBetweenRows))));

// A Bessel loaded-line notch of eight resonators at 4.53 GHz, shown in Hz, between
// 203-ohm ends 0.3 apart: resonator 1's tap capacitor falls below half a femtofarad from
// a band of about 452.3 MHz, and from 454.32 MHz another notch is kept whose parts build.
// On main a band of 452971922 was refused "must be at least 454323864", and 449780625, 1 %
// below, was kept; bands typed between named 454323864, 454325897 and 454325684. Every
// band typed between is refused naming the same bands; each band it names typed back keeps
// parts that all build; each side it names as refused is refused 1 % and 10 % beyond the
// band named, where the message does not allow that band on its other side; bands between
// the two it names are refused.
TEST_F(NotchBuildablePartWindow, ABandRefusedBetweenBandsThatBuildNamesBothSides)
{
    DimBlock->FrequencyFactor = 1;
    CopyText(DimBlock->FrequencyUnit, "Hz");
    NotchTyped typed = Loaded(8, 4529719220, 452971922, 0.039599365, 0.336173386, 80.32, 60);
    typed.ends = 0.3;
    typed.systemOhms = 202.997466;
    typed.transfer = "BESS";
    std::string said;
    for (const double width : {452971922.0, 453500000.0, 454000000.0}) {
        const NotchCalc r = Design(WithField(typed, "BW", width));
        std::printf("%s: %s\n", TypedText(width).c_str(), r.notices.empty() ? "kept" : r.notices.front().c_str());
        ASSERT_FALSE(r.accepted) << TypedText(width);
        ASSERT_EQ(r.notices.size(), 1u);
        EXPECT_EQ(r.focus, "BW") << r.notices.front();
        // The search ran out of the press's time (several times slower under the
        // sanitizers): no band vouched for, or, where the other side's was not found, the
        // one found named with no edge claimed.
        if (NamesNoValue(r) || r.notices.front().find("is the nearest larger value that builds it (some smaller ones do "
                                                       "too)") != std::string::npos) {
            continue;
        }
        // The part's value moves with the band; what to change does not.
        const std::string change = r.notices.front().substr(r.notices.front().rfind("; ") + 2);
        EXPECT_TRUE(said.empty() || change == said) << change << " after " << said;
        said = change;
        if (change.find(" or at least ") != std::string::npos) {
            // Read as a promise: the larger value named, the smaller allowed again.
            const std::optional<PromisedLimit> promise = PromiseOf(r.notices.front(), width);
            EXPECT_TRUE(promise && promise->runEnd) << r.notices.front();
            const std::optional<NamedLimit> named = LimitNamed(WithField(typed, "BW", width), r);
            EXPECT_TRUE(named && promise && named->value == promise->value && named->runEnd == promise->runEnd)
                << r.notices.front();
        }
    }
    if (said.empty()) {
        return;
    }
    std::smatch g;
    double atMost = 0.0, atLeast = 0.0;
    if (std::regex_search(said, g, std::regex("must be at most ([0-9.]+)"))) {
        atMost = std::stod(g[1].str());
    }
    if (std::regex_search(said, g, std::regex("at least ([0-9.]+)"))) {
        atLeast = std::stod(g[1].str());
    }
    ASSERT_TRUE(atMost > 0.0 || atLeast > 0.0) << said;
    const auto refused = [&](double width) {
        const NotchCalc b = Design(WithField(typed, "BW", width));
        EXPECT_FALSE(b.accepted) << TypedText(width) << " kept after " << said;
    };
    for (const double named : {atMost, atLeast}) {
        if (named == 0.0) {
            continue;
        }
        const NotchCalc back = Design(WithField(typed, "BW", named));
        EXPECT_TRUE(back.accepted) << TypedText(named) << ": " << (back.notices.empty() ? "" : back.notices.front());
        if (back.accepted) {
            EXPECT_EQ(Listed(KeptUnbuildable()), "") << TypedText(named);
        }
    }
    for (const double share : {1.01, 1.1}) {
        if (atMost > 0.0 && !(atLeast > 0.0 && share * atMost >= atLeast)) {
            refused(share * atMost);
        }
        if (atLeast > 0.0 && !(atMost > 0.0 && atLeast / share <= atMost)) {
            refused(atLeast / share);
        }
    }
    if (atMost > 0.0 && atLeast > 0.0) {
        EXPECT_LT(atMost, atLeast) << said;
        refused(std::sqrt(atMost * atLeast));
    }
}

} // namespace
} // namespace corvane
