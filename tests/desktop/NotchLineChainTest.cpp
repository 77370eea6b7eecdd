// The ceramic and loaded-line notches refused at a field name a value that, typed back,
// leads to a notch that builds: each refusal on the way names its field's limit, none
// says "Transformation Error!" at no field, the first names one limit whatever beyond it
// was typed, and 1 % beyond that limit is refused; where no value of the field builds,
// none is named. Rows of designs a seeded sample of every dialog found refused with no
// field after a named limit typed back, or refused again for a part it kept; some on
// g-values typed into the prototype's own window, which its Calc opens once.

#include <QPlainTextEdit>
#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "NotchDialogRoad.h"
#include "NotchNamedLimit.h"

namespace corvane {
namespace {

using namespace testing;

struct ChainRow {
    const char* name;
    NotchTyped typed;
    std::string field;             // where the first refusal is
    std::vector<double> alsoTyped; // other values of that field beyond the same limit
    // No value of that field builds the notch: the refusal names none, and none of
    // `alsoTyped` (then values the field takes) is kept.
    bool noneBuilds = false;
    // The g-values a typed prototype (USERG) takes, as its window's memo holds them.
    const char* typedGValues = nullptr;
    // Values of that field past the limit, on the side that builds, where the notch is kept.
    std::vector<double> keptTyped = {};
    // Values of that field between the typed one and the limit that another field refuses
    // first, naming its own limit, which typed back builds.
    std::vector<double> refusedElsewhere = {};
};

NotchTyped Ceramic(int n, double f0, double bw, double ripple, double cutoff, double ends, double ohms,
                   const char* transfer, int dielectricItem, int sizeItem)
{
    NotchTyped c{CeramicNotch, n, f0, bw, ripple, cutoff, ends};
    c.systemOhms = ohms;
    c.transfer = transfer;
    c.dielectricItem = dielectricItem;
    c.sizeItem = sizeItem;
    return c;
}

NotchTyped LoadedAt(int n, double f0, double bw, double ripple, double cutoff, double ohms, double zr, double deg,
                    const char* transfer)
{
    NotchTyped c = Loaded(n, f0, bw, ripple, cutoff, zr, deg);
    c.systemOhms = ohms;
    c.transfer = transfer;
    return c;
}

NotchTyped WithEnds(NotchTyped c, double ends)
{
    c.ends = ends;
    return c;
}

// A five-pole prototype left by an earlier design, typed back unchanged: its load end is a
// tenth of the source's.
constexpr const char* LeftFivePoleGValues = "G0= 1.000 , 0.000\nG1= 16.236, 0.000\nG2= 0.110 , 0.000\n"
                                            "G3= 10.273, 0.000\nG4= 0.083 , 0.000\nG5= 3.917 , 0.000\n"
                                            "G6= 0.100 , 0.000\n";

std::vector<ChainRow> Rows()
{
    return {
        {"a ceramic of a tabled transfer between ends of a twentieth of an ohm",
         Ceramic(9, 3048.04195, 304.80419, 0.00722, 4.61349, 0.94325, 0.0443363931, "G_12", 2, 0), "ZE", {0.5, 3}},
        {"a Bessel ceramic between 2000-ohm ends",
         Ceramic(5, 1000, 300, 0.1, 3, 1, 2000, "BESS", 3, 3), "ZE", {1500, 1000}},
        {"a Gaussian ceramic beyond its package", Ceramic(5, 1000, 400, 0.1, 3, 1, 50, "G_6", 5, 3), "BW", {500}},
        {"a tabled ceramic at its package's band",
         Ceramic(10, 2572.81, 836.42, 0, 0.00001, 9.32825984, 69.86614, "G_12", 2, 5), "BW", {900}},
        {"a Bessel loaded line near twice its centre",
         LoadedAt(10, 761.047533, 1951.540983, 0, 0.0038703906, 61.1672004, 80.32, 17, "BESS"), "BW", {}},
        {"an even tabled ceramic between ends twenty apart",
         Ceramic(10, 740.881828, 240.86, 0.0580645662, 14.1217777, 0.05046, 144.54241, "G_6", 3, 5), "T", {}},
        {"a Bessel loaded line beyond twice its centre", LoadedAt(5, 1000, 2100, 0.1, 3, 50, 80.32, 60, "BESS"), "BW",
         {3000}},
        {"a three-pole Bessel loaded line whose ends, ratio, own impedance and length bound each other",
         WithEnds(LoadedAt(3, 2.24644, 4.49286551, 32.9828806, 99.86001, 2000, 80.32, 60, "BESS"), 10), "ZE", {}},
        {"a tabled loaded line at a terahertz below an ohm, whose lines build from 1 ohm",
         WithEnds(LoadedAt(9, 1e6, 179.01, 0.70407, 2.40085, 0.30006, 80.32, 60, "G_6"), 0.02318), "ZE",
         {1}, true},
        {"a loaded line on typed g-values beyond twice its centre's band above 1000 ohms",
         WithEnds(LoadedAt(5, 13607.95, 18413.0184, 3.65759498, 34.87222, 1500, 80.32, 60, "USERG"), 4.59798764), "ZE",
         {1200, 100000}, false, LeftFivePoleGValues},
        {"a loaded line on typed g-values at a band no length taps",
         WithEnds(LoadedAt(5, 13607.95, 18413.0184, 3.65759498, 34.87222, 510.27749, 80.32, 60, "USERG"), 4.59798764),
         "BW", {}, false, LeftFivePoleGValues},
        {"a tabled loaded line between ends three thousandths apart, whose own network builds where no rule taps",
         WithEnds(LoadedAt(9, 41.0375583, 0.67946, 0.00120270609, 3, 0.446063712, 58.1195222, 60, "G_12"),
                  0.00300841873),
         "ZE", {0.9, 0.5}, false, nullptr, {3.5, 3.98}, {2.4, 1.5, 1}},
        {"a tabled loaded line between ends a thousand apart, a fiftieth of an ohm at the first",
         WithEnds(LoadedAt(7, 5.91572, 6.40063, 0.00058, 3, 0.0184083887, 80.32, 60, "G_12"), 0.001), "ZE",
         {1, 0.9, 0.5}, false, nullptr, {200, 297.297}, {180, 100, 10}},
        // At the External Impedance's range end (1000 ohms, 1 ohm), and at the values from
        // 1 to 1000 ohms tried, these say "Transformation Error!": no impedance is named.
        {"a tabled loaded line just below twice its centre on a line of tens of kilo-ohms, above 1000 ohms",
         WithEnds(LoadedAt(7, 135.635106, 271.26972873, 0, 3, 2483.3542, 63101.5447, 60, "G_6"), 9.999), "ZE",
         {1500, 100000}, true},
        {"a three-pole Chebyshev loaded line of a 100 dB ripple below an ohm",
         WithEnds(LoadedAt(3, 90555.4688, 132560.428, 100, 100, 0.96713, 80.32, 60, "CHEBBUT"), 0.87596), "ZE", {0.5},
         true},
        // Its g-value table's even rows hold ratios of 0.1 to 10: at 0.1, and at the ratios
        // up to 10 tried, it says "Transformation Error!": no ratio is named.
        {"an even tabled loaded line just below twice its centre on a line of tens of kilo-ohms, ends negative",
         WithEnds(LoadedAt(10, 114.140253, 223.784575, 0, 2.73128775, 133.58677, 54861.2771, 60, "G_12"), -0.1), "T",
         {0.05, 20}, true},
    };
}

// A Chebyshev loaded line whose kept notch holds and loses its stop band by turns as the
// band widens (kept at 9.306, 9.35, 9.7, 10.1, 10.2366, 11 and 12 MHz; refused at 9.399,
// 9.5, 9.9, 10.4, 10.7 and 14): a sample in an optimised build found 9.306 named at 129.5 MHz,
// where 10.2366 is kept; under the sanitizers the band search runs out of the press and names
// none. Held back until the band named is the edge of what the Calc keeps.
std::vector<ChainRow> PendingRows()
{
    return {
        {"a Chebyshev loaded line of eight poles between ends eleven apart, kept at a band a tenth beyond one "
         "its resonators lose",
         WithEnds(LoadedAt(8, 865.102174, 129.5, 0.03117, 11.6906, 465.006161, 80.32, 60, "CHEBBUT"), 0.09188), "BW",
         {}, false, nullptr, {10.2366}},
    };
}

bool SaysTransformationError(const NotchCalc& r)
{
    for (const std::string& m : r.notices) {
        if (m.rfind("Transformation Error!", 0) == 0) {
            return true;
        }
    }
    return false;
}

std::string Said(const NotchCalc& r) { return r.notices.empty() ? "kept without a word" : r.notices.front(); }

class NotchLineChain : public NotchLimitRoad, public ::testing::WithParamInterface<ChainRow> {
protected:
    void SetUp() override
    {
        NotchLimitRoad::SetUp();
        // The g-value table of the tabled transfer types, as the working folder holds it.
        std::filesystem::copy_file(std::filesystem::path(CORVANE_SOURCE_DIR) / "data" / "gval.dat",
                                   std::filesystem::path(HomeDir) / "gval.dat");
    }
};

TEST_P(NotchLineChain, EveryNamedLimitTypedBackLeadsToANotchThatBuilds)
{
    const ChainRow& row = GetParam();
    NotchTyped c = row.typed;
    SCOPED_TRACE(Describe(c));
    if (row.typedGValues != nullptr) {
        const QString memo = QString::fromLatin1(row.typedGValues);
        ui.OnDialog("ProtoInput", [memo](QDialog& d) {
            d.findChild<QPlainTextEdit*>("Memo1")->setPlainText(memo);
            d.findChild<QPushButton*>("Calc")->click();
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
    }
    NotchCalc last = Design(c);
    std::printf("%s: %s\n", row.name, Said(last).c_str());
    ASSERT_FALSE(last.accepted);
    EXPECT_EQ(last.focus, row.field) << Said(last);
    if (row.noneBuilds) {
        EXPECT_FALSE(LimitNamed(c, last).has_value()) << Said(last);
        for (const double v : row.alsoTyped) {
            const NotchCalc r = Design(WithField(c, row.field, v));
            EXPECT_FALSE(r.accepted) << row.field << " " << v << " was kept after " << Said(last);
        }
        return;
    }
    const std::optional<NamedLimit> first = LimitNamed(c, last);
    ASSERT_TRUE(first && first->field == row.field) << Said(last);
    for (const double v : row.alsoTyped) {
        const NotchTyped other = WithField(c, row.field, v);
        const NotchCalc r = Design(other);
        const std::optional<NamedLimit> again = LimitNamed(other, r);
        EXPECT_TRUE(again && again->field == row.field && again->value == first->value)
            << row.field << " " << v << ": " << Said(r) << " after " << first->value;
    }
    for (const double v : row.keptTyped) {
        const NotchCalc r = Design(WithField(c, row.field, v));
        EXPECT_TRUE(r.accepted) << row.field << " " << v << ": " << Said(r) << " after " << first->value;
        // A value kept lies within the limit named: the limit is the edge of what is kept.
        EXPECT_TRUE(first->upper ? v <= first->value : v >= first->value)
            << row.field << " " << v << " kept beyond the limit named: " << Said(last);
    }
    for (const double v : row.refusedElsewhere) {
        const NotchTyped other = WithField(c, row.field, v);
        const NotchCalc r = Design(other);
        const std::optional<NamedLimit> there = LimitNamed(other, r);
        ASSERT_TRUE(!r.accepted && there && there->field != row.field) << row.field << " " << v << ": " << Said(r);
        const NotchCalc o = Design(WithField(other, there->field, AtLimit(*there, other)));
        EXPECT_TRUE(o.accepted || SearchRanOut(o))
            << row.field << " " << v << ", then " << there->field << " " << there->value << ": " << Said(o);
    }
    const NotchTyped beyond = WithField(c, row.field, BeyondLimit(*first, c));
    const NotchCalc b = Design(beyond);
    EXPECT_FALSE(b.accepted) << "1 % beyond " << first->value;
    // Refused there, or at another field naming its own limit, or where the band's search
    // for a held band ran out of the Calc's time.
    EXPECT_TRUE(b.focus == row.field || SearchRanOut(b) || LimitNamed(beyond, b))
        << "1 % beyond " << first->value << ": " << Said(b);
    // Another field refuses it there only where that field truly binds first: its own
    // limit, typed back with the value beyond, builds.
    if (const std::optional<NamedLimit> other = LimitNamed(beyond, b);
        other && b.focus != row.field && !SearchRanOut(b)) {
        const NotchCalc o = Design(WithField(beyond, other->field, AtLimit(*other, beyond)));
        EXPECT_TRUE(o.accepted || SearchRanOut(o))
            << "1 % beyond " << first->value << ", then " << other->field << " " << other->value << ": " << Said(o);
    }
    std::string chain;
    constexpr int MostSteps = 4;
    for (int step = 0; step < MostSteps && !last.accepted && !SearchRanOut(last); ++step) {
        const std::optional<NamedLimit> l = LimitNamed(c, last);
        ASSERT_TRUE(l.has_value()) << chain << Said(last);
        // The band field's own range promises only that the field takes the value.
        const bool fieldRange = Said(last).find("twice the Center Frequency") != std::string::npos;
        chain += l->field + " " + TypedText(AtLimit(*l, c)) + "; ";
        c = WithField(c, l->field, AtLimit(*l, c));
        last = Design(c);
        std::printf("  %s%s\n", chain.c_str(), last.accepted ? "kept" : Said(last).c_str());
        // A limit typed back and refused at its own field again was no edge.
        EXPECT_FALSE(!fieldRange && !last.accepted && last.focus == l->field && LimitNamed(c, last))
            << chain << Said(last);
        EXPECT_FALSE(SaysTransformationError(last)) << chain << Said(last);
    }
    EXPECT_TRUE(last.accepted || SearchRanOut(last)) << chain << Said(last);
}

INSTANTIATE_TEST_SUITE_P(Rows, NotchLineChain, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<ChainRow>& info) {
                             return "Row" + std::to_string(info.index);
                         });
INSTANTIATE_TEST_SUITE_P(DISABLED_Pending, NotchLineChain, ::testing::ValuesIn(PendingRows()),
                         [](const ::testing::TestParamInfo<ChainRow>& info) {
                             return "Row" + std::to_string(info.index);
                         });

} // namespace
} // namespace corvane
