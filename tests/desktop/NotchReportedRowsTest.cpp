// Notches a user reported, each made through its dialog and judged by the tests' own
// sweep (NotchDialogRoad::Judge: no side of the pass band exempt, a kHz-wide notch found
// where a kept arm blocks, one message at most, no arm unbuildable): within, told what it
// misses in numbers the sweep confirms, or refused at the field that causes it naming a
// limit that builds when typed back.

#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "NotchDialogRoad.h"
#include "NotchNamedLimit.h"
#include "design/PressClock.h"

namespace corvane {
namespace {

using namespace testing;

class NotchReportedRows : public NotchLimitRoad {
protected:
    // The judgement's faults and, after a refusal, the named limit typed back: "" when sound.
    std::string Faults(const NotchTyped& c, unsigned carried = 0, NotchCalc* out = nullptr)
    {
        const auto before = Bytes(*CircuitBlock);
        NotchTyped shown;
        const NotchCalc r = Design(c, carried, &shown);
        if (out != nullptr) {
            *out = r;
        }
        const NotchJudgement j = Judge(shown, r, before);
        std::string faults = j.faults;
        for (const std::string& m : r.notices) {
            if (m.find("Transformation Error") != std::string::npos) {
                faults += "\"" + m + "\" shown; ";
            }
        }
        return faults + (r.accepted ? "" : TypeBack(shown, r));
    }

    std::string TypeBack(const NotchTyped& typed, const NotchCalc& r)
    {
        bool named = false;
        const std::string fails = TypeBackNamedLimit(typed, r, &named);
        return named || SearchRanOut(r)
                   ? fails
                   : "refused naming no limit: " + (r.notices.empty() ? std::string() : r.notices.front()) + "; ";
    }

    // Built (within or told), or refused at the ratio: the cause at ends so far apart.
    void ExpectBuiltOrRefusedAtTheRatio(const NotchTyped& c)
    {
        SCOPED_TRACE(Describe(c));
        NotchCalc r;
        EXPECT_EQ(Faults(c, 0, &r), "");
        if (!r.accepted) {
            EXPECT_EQ(r.focus, "T") << r.notices.front();
        }
    }

    // A told miss that one field would mend says which way (a narrower band, a shorter
    // line), and that value typed builds within by the tests' own sweep.
    std::string WhichWay(const NotchTyped& c, const NotchCalc& r)
    {
        if (!r.Told()) {
            return "";
        }
        bool named = false;
        const std::string fails = TypeBackWhichWay(c, r, &named);
        // The which-way search runs on what is left of the press: an instrumented build
        // (and a loaded machine's shared caches) can spend it all on the design itself.
        const bool ranOut = !OptimisedBuild && r.seconds >= PressSeconds * PressScale();
        return named || ranOut ? fails : "told without which way would meet: " + r.notices.front();
    }
};

NotchTyped Hybrid(int n, double f0, double bw, double ripple, double cutoff, double ends, double nh, double z0 = 50)
{
    NotchTyped c{HybridNotch, n, f0, bw, ripple, cutoff, ends};
    c.inductorNh = nh;
    c.systemOhms = z0;
    return c;
}

NotchTyped Loaded(int n, double f0, double bw, double ripple, double cutoff, double ends, double zr, double deg)
{
    NotchTyped c{LoadedLineNotch, n, f0, bw, ripple, cutoff, ends};
    c.lineOhms = zr;
    c.lineDeg = deg;
    return c;
}

// The Bandwidth refusal is read as the bandwidth's own most in the unit its label shows
// (the road types MHz), and a which-way sentence as the value to type back.
TEST_F(NotchReportedRows, ReadsTheBandwidthRefusalAsTheFieldsMost)
{
    const NotchTyped c = Hybrid(5, 1880, 3700, 0.01, 3, 1, 42.33);
    NotchCalc r;
    r.focus = "BW";
    r.notices = {"Bandwidth (MHz) must be at most 1234 for this notch at these values: a wider stop band is not held by "
                 "its resonators!"};
    const std::optional<NamedLimit> l = LimitNamed(c, r);
    ASSERT_TRUE(l.has_value());
    EXPECT_EQ(l->field, "BW");
    EXPECT_EQ(l->value, 1234.0);
    EXPECT_TRUE(l->upper);
    EXPECT_FALSE(l->open);
    EXPECT_EQ(AtLimit(*l, c), 1234.0);
    EXPECT_NEAR(BeyondLimit(*l, c), 1246.34, 1e-9);
}

// On main two resonators the tap could not realise were kept as 0.313 fF on 26.8 mH: a
// lossless notch a few kHz wide in the pass band (50 dB 0.23 widths beyond f2), told
// "0.70 dB over", after two "Transformation Error!" boxes.
TEST_F(NotchReportedRows, HybridTenPolesKeepsNoUnbuildableResonator)
{
    EXPECT_EQ(Faults(Hybrid(10, 1701.0781, 70.56451, 2.2421, 2.87735, 1, 1.2651)), "");
}

// On main: five "Transformation Error!" boxes, kept, 120 dB at 2142 MHz within three
// widths of a 120 % stop band, where 0.1 dB is asked.
TEST_F(NotchReportedRows, HybridWideStopBandIsToldOrRefusedInOneMessage)
{
    EXPECT_EQ(Faults(Hybrid(5, 1000, 1200, 0.1, 20, 1, 20)), "");
}

// A 197 % stop band the field accepts, the built-in design's inductor left in its field:
// on main five boxes, then a miss told where the kept resonators at 333-754 MHz leave
// pass bands inside the stop band.
TEST_F(NotchReportedRows, HybridAtTheBandFieldsLimitIsToldOrRefusedAtTheBandwidth)
{
    NotchCalc r;
    EXPECT_EQ(Faults(Hybrid(5, 1880, 3700, 0.01, 3, 1, 42.33), CarryOwn, &r), "");
    if (!r.accepted) {
        EXPECT_EQ(r.focus, "BW") << r.notices.front();
    }
}

// The construction's own network has a resonator exactly on the centre: the judge reads
// it infinitely deep there (not "not analysed"), and the kept notch is no further off.
TEST_F(NotchReportedRows, HybridWhosePartNetworkResonatesOnTheCentreIsJudged)
{
    const NotchTyped c = Hybrid(15, 396.4622, 129.5154, 0.08943, 2.63979, 1, 12.9426, 45.762);
    const PartNotch part = MeasurePartNotch(c);
    EXPECT_TRUE(part.built);
    EXPECT_TRUE(std::isfinite(part.misfit)) << part.outside;
    EXPECT_EQ(Faults(c), "");
}

// The ceramic has no length field: at ends 1000 apart main said "Use shorter Resonators"
// and built nothing. Built, or refused at the ratio.
TEST_F(NotchReportedRows, CeramicAtExtremeRatiosIsRefusedAtTheRatioOrBuilt)
{
    for (const double bw : {200.0, 30.0}) {
        for (const double ends : {1000.0, 0.001}) {
            ExpectBuiltOrRefusedAtTheRatio({CeramicNotch, 5, 1000, bw, 0.1, 3, ends});
        }
    }
}

// Main named 74.2 deg, which then showed "Transformation Error!" and built nothing (also
// the other two rows); at ends 1000 apart it named the length where the ratio is the cause.
TEST_F(NotchReportedRows, LoadedLineNamedLengthBuildsWhenTyped)
{
    for (const NotchTyped& c : {Loaded(6, 1971.2556, 28.71914, 0.05908, 0.05908, 0.0081338, 5.697, 80),
                                Loaded(4, 1578.04, 282.82, 0.05908, 0.05908, 0.0271, 5.697, 80),
                                Loaded(6, 4680.04, 122.94, 0.05908, 0.05908, 0.0177, 5.697, 80)}) {
        SCOPED_TRACE(Describe(c));
        EXPECT_EQ(Faults(c), "");
    }
}

TEST_F(NotchReportedRows, LoadedLineAtExtremeRatiosIsRefusedAtTheRatioOrBuilt)
{
    for (const double ends : {1000.0, 0.001}) {
        ExpectBuiltOrRefusedAtTheRatio(Loaded(6, 1971.2556, 28.71914, 0.05908, 0.05908, ends, 5.697, 80));
    }
}

// After the built-in design (its field shows the system impedance, 50 ohms): 80 deg was
// kept 39.7 % off and 89 refused naming 85.0, which let through lengths that build 40 %
// off. Each length within or told which way would meet; the named limit builds.
TEST_F(NotchReportedRows, LoadedLineAfterTheBuiltInDesignSaysWhichWayWouldMeet)
{
    for (const double deg : {70.0, 80.0, 89.0}) {
        const NotchTyped c = Loaded(5, 1880, 50, 0.01, 3, 1, 50, deg);
        SCOPED_TRACE(Describe(c));
        NotchCalc r;
        EXPECT_EQ(Faults(c, 0, &r), "");
        EXPECT_EQ(WhichWay(c, r), "");
    }
}

// A 33 % stop band at the length field's own limit (53.6 deg on main) was told 26 % off,
// 2.35 dB over and 32 dB short, and at 30 deg 1.83 dB over, without which way would meet.
TEST_F(NotchReportedRows, LoadedLineWideBandToldSaysWhichWayWouldMeet)
{
    for (const double deg : {89.0, 30.0}) {
        const NotchTyped c = Loaded(5, 900, 300, 0.1, 3, 1, 60, deg);
        SCOPED_TRACE(Describe(c));
        NotchCalc r;
        EXPECT_EQ(Faults(c, 0, &r), "");
        EXPECT_EQ(WhichWay(c, r), "");
        const std::optional<NamedLimit> l = LimitNamed(c, r);
        if (l) {
            const NotchTyped at = WithField(c, l->field, AtLimit(*l, c));
            NotchCalc atLimit;
            Faults(at, 0, &atLimit);
            EXPECT_EQ(WhichWay(at, atLimit), "");
        }
    }
}

// Found by the whole-range sample at limits its refusals named: at the bandwidth field's
// own 199 %, loaded lines between ends 90 to 900 apart tapped at no ratio and no length
// and showed "Transformation Error!" at no field, or a box for each ratio tried; a ceramic at the lower of its
// frequency limits said "Use shorter Resonators", though it has no length to shorten.
// Each builds, or is refused at a field naming a limit that builds when typed.
TEST_F(NotchReportedRows, NotchesTappedAtNoRatioNorLengthAreRefusedAtAField)
{
    NotchTyped ceramic{CeramicNotch, 3, 660.669, 24.2913945 * 660.669 / 284.408646, 0, 162.380288, 0.00990266535};
    ceramic.dielectricItem = 1;
    ceramic.sizeItem = 5;
    ceramic.systemOhms = 7.77961;
    const auto loaded = [](int n, double f0, double bw, double ripple, double cutoff, double ends, double zr, double deg,
                           double z0) {
        NotchTyped c = Loaded(n, f0, bw, ripple, cutoff, ends, zr, deg);
        c.systemOhms = z0;
        return c;
    };
    for (const NotchTyped& c : {loaded(17, 11.0679386, 22.0252205, 0.01257, 34.28194, 0.00112359699, 21.0836993,
                                       6.23146253, 109.341205),
                                loaded(22, 71.6920961, 142.66708, 0.00274971917, 0.028068811, 303.46763, 80.32, 60,
                                       6.91399451),
                                loaded(6, 5918.29693, 11777.417, 0.323342967, 14.6480376, 0.0137784584, 80.32, 60,
                                       37.12888),
                                loaded(14, 939.301845, 1869.207, 0.00874232032, 0.00874232032, 0.001, 80.32, 60,
                                       15.7682134),
                                // An even order: the ratios tried near 1 are the prototype's to
                                // refuse, which said so once for each (300 boxes).
                                loaded(6, 5918.29693, 11777.417, 0.323342967, 14.6480376, 0.0137784584, 3.77942,
                                       50.2885, 396.168),
                                loaded(6, 5918.29693, 1031, 0.323342967, 14.6480376, 0.0137784584, 3.77942, 50.2885,
                                       396.168),
                                ceramic}) {
        SCOPED_TRACE(Describe(c));
        EXPECT_EQ(Faults(c), "");
    }
}

// Also from the sample: hybrids at bands near the field's limit whose tuned notch was
// told an edge far nearer than the sweep reads it (13 % told, 115 % swept; 21.5 and
// 50.2), and one refused as "a sweep that cannot be analysed" at no field.
TEST_F(NotchReportedRows, WideHybridsAreToldWhatTheSweepReadsOrRefusedAtAField)
{
    for (const NotchTyped& c : {Hybrid(23, 611.236219, 1197, 0.0237391058, 0.665472817, 56.0374417, 121.820861,
                                       5.44960004),
                                Hybrid(11, 3255.75447, 5646.88987, 13.0263293, 13.0263293, 1000, 108.25622, 17.44768),
                                Hybrid(21, 167.382356, 333.091175, 0.0424968472, 0.0424968472, 1, 0, 14.3469526)}) {
        SCOPED_TRACE(Describe(c));
        EXPECT_EQ(Faults(c), "");
    }
}

// The Bandwidth refusal names its band in the unit the frequency fields show, and that
// value typed in that unit builds while 1 % more is refused there: in every display unit,
// the hybrid N 5 at 1880/3700 MHz.
TEST_F(NotchReportedRows, TheBandwidthRefusalNamesItsBandInEveryDisplayUnit)
{
    struct Unit {
        double factor; // hertz per unit shown
        const char* name;
    };
    const Unit units[] = {{1, "Hz"}, {1e3, "KHz"}, {1e6, "MHz"}, {1e9, "GHz"}, {0.15915494307111402, "Rad"}};
    std::optional<double> namedHz;
    for (const Unit& u : units) {
        SCOPED_TRACE(u.name);
        DimBlock->FrequencyFactor = u.factor;
        CopyText(DimBlock->FrequencyUnit, u.name);
        NotchTyped c = Hybrid(5, 1880e6 / u.factor, 3700e6 / u.factor, 0.01, 3, 1, 42.33);
        const NotchCalc r = Design(c);
        ASSERT_FALSE(r.accepted);
        ASSERT_EQ(r.focus, "BW") << r.notices.front();
        ASSERT_EQ(r.notices.size(), 1u);
        if (SearchRanOut(r)) {
            continue; // in the unit too, no band is named
        }
        std::smatch g;
        const std::string& m = r.notices.front();
        ASSERT_TRUE(std::regex_search(m, g, std::regex("^Bandwidth \\(([^)]*)\\) must be at most ([0-9.]+) ")))
            << m;
        EXPECT_EQ(g[1].str(), u.name);
        const double named = std::stod(g[2].str());
        // The same band in every unit, to its four digits.
        namedHz = namedHz.value_or(named * u.factor);
        EXPECT_NEAR(named * u.factor, *namedHz, 1e-3 * *namedHz);
        c.width = named;
        const NotchCalc at = Design(c);
        EXPECT_TRUE(at.accepted) << (at.notices.empty() ? "" : at.notices.front());
        c.width = 1.01 * named;
        const NotchCalc beyond = Design(c);
        EXPECT_FALSE(beyond.accepted);
        EXPECT_EQ(beyond.focus, "BW");
    }
}

} // namespace
} // namespace corvane
