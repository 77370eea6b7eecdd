// The band-stop dialog's named limits where two rules bound one field: the ceramic
// notch's package and its resonators both bound the band, the package and the
// prototype both bound the order; the hybrid's widest band is the edge of the bands it
// keeps held.

#include <gtest/gtest.h>
#include <cstdio>
#include <optional>
#include <regex>
#include <string>

#include "NotchDialogRoad.h"
#include "NotchNamedLimit.h"

namespace corvane {
namespace {

using namespace testing;

class NotchPackageBand : public NotchDialogRoad {
protected:
    static std::string Said(const NotchCalc& r) { return r.notices.empty() ? "kept without a word" : r.notices.front(); }
    // The widest band a refusal at the bandwidth names (MHz); 0 where none is named.
    static double BandNamed(const NotchCalc& r)
    {
        std::smatch m;
        if (r.accepted || r.focus != "BW" || r.notices.size() != 1 ||
            !std::regex_search(r.notices.front(), m, std::regex("Bandwidth \\(MHz\\) must be at most ([0-9.]+)"))) {
            return 0.0;
        }
        return std::stod(m[1].str());
    }
};

// A 7-pole ceramic notch whose package allows 32 % of the centre and whose resonators
// hold less: on main the package's "at most 377.377 MHz", typed back, was refused at
// the bandwidth naming no band, its search out of the Calc's time.
NotchTyped PackageAndResonatorsBound()
{
    NotchTyped c{CeramicNotch, 7, 1160.8041, 400, 0.0, 0.00196672461, 1.0};
    c.dielectricItem = 2;
    c.typedEr = 11.0;
    c.sizeItem = 3;
    c.systemOhms = 44.4811405;
    return c;
}

// Every band beyond the package names the resonators' band, which typed back is kept
// holding its stop band by the tests' own sweep (0.1 dB for its sampling), the miss it
// is told confirmed; a percent beyond that is refused naming it again.
TEST_F(NotchPackageBand, TheCeramicsBandNamesTheBoundThatBindsFirstWithABandItHolds)
{
    const NotchTyped typed = PackageAndResonatorsBound();
    double limit = 0.0;
    for (const double width : {400.0, 378.0, 500.0, 377.377}) {
        NotchTyped c = typed;
        c.width = width;
        SCOPED_TRACE(Describe(c));
        const NotchCalc r = Design(c);
        std::printf("BW %g: %s\n", width, Said(r).c_str());
        const double named = BandNamed(r);
        ASSERT_GT(named, 0.0) << Said(r);
        EXPECT_TRUE(limit == 0.0 || named == limit) << Said(r) << " after " << limit;
        limit = named;
    }
    NotchTyped at = typed;
    at.width = limit;
    // The material typed over its item has no Q of its own: the Calc asks for one.
    ui.TypeNext(std::string("1000"));
    const NotchCalc back = Design(at);
    std::printf("BW %g typed back: %s\n", limit, Said(back).c_str());
    ASSERT_TRUE(back.accepted) << Said(back);
    EXPECT_GE(StopBandMarginDb(at), -0.1) << "at " << limit;
    for (const std::string& m : back.notices) {
        if (m.rfind(NotchMissPrefix, 0) == 0) {
            EXPECT_EQ(UnconfirmedClaims(at, m), "") << m;
        }
    }
    NotchTyped beyond = typed;
    beyond.width = 1.01 * limit;
    const NotchCalc b = Design(beyond);
    std::printf("BW %g: %s\n", beyond.width, Said(b).c_str());
    EXPECT_EQ(BandNamed(b), limit) << Said(b);
}

// The ceramic's orders beyond its package: on main N 11 was refused "Filter order too
// high!" naming no range and N 30 "Order must be from 1 to 23!", whose 23 the package
// refuses. Every order beyond names the package's range, whose ends build.
TEST_F(NotchPackageBand, TheCeramicsOrderRefusalNamesTheOrdersThatBuild)
{
    NotchTyped c = PackageAndResonatorsBound();
    c.width = 100;
    c.dielectricItem = 3;
    c.typedEr = 0.0;
    for (const int order : {0, 1, 11, 23, 30}) {
        c.order = order;
        SCOPED_TRACE(Describe(c));
        const NotchCalc r = Design(c);
        std::printf("N %d: %s\n", order, Said(r).c_str());
        EXPECT_FALSE(r.accepted);
        EXPECT_EQ(r.focus, "N");
        EXPECT_NE(Said(r).find("Order must be from 2 to 10"), std::string::npos) << Said(r);
    }
    for (const int order : {2, 10}) {
        c.order = order;
        SCOPED_TRACE(Describe(c));
        const NotchCalc r = Design(c);
        EXPECT_TRUE(r.accepted) << Said(r);
    }
}

// A 5-pole ceramic of a typed material (er 5) in the 8 mm size at 4.516 GHz, shown in GHz,
// between 203-ohm ends 0.24 apart: on main a band of 7.84 was refused by the package,
// "must be at most 1.46811 GHz", and 1.46811 typed back was refused at the bandwidth naming
// no band (its resonators hold none it could find). The package's end is judged on the
// whole Calc: every band beyond it gets one refusal at the bandwidth, and a band it names
// typed back is kept, or refused at another field naming that field's limit; where it
// names none, none is promised.
TEST_F(NotchPackageBand, ThePackagesEndIsNamedOnlyWhereTheCalcBuildsThere)
{
    DimBlock->FrequencyFactor = 1e9;
    CopyText(DimBlock->FrequencyUnit, "GHz");
    NotchTyped typed{CeramicNotch, 5, 4.51589513, 7.84440162, 0.039599365, 0.538051031, 0.240927409};
    typed.systemOhms = 202.997466;
    typed.dielectricItem = 0;
    typed.typedEr = 5.0;
    typed.sizeItem = 6; // 8 mm
    std::string first;
    for (const double width : {7.84440162, 2.0, 1.6}) {
        NotchTyped c = typed;
        c.width = width;
        SCOPED_TRACE(Describe(c));
        const NotchCalc r = Design(c);
        std::printf("BW %g GHz: %s\n", width, Said(r).c_str());
        ASSERT_FALSE(r.accepted);
        ASSERT_EQ(r.notices.size(), 1u);
        EXPECT_EQ(r.focus, "BW") << Said(r);
        EXPECT_TRUE(first.empty() || r.notices.front() == first) << Said(r) << " after " << first;
        first = r.notices.front();
    }
    // The band named, as typed back: where none is, none is promised.
    std::smatch named;
    if (!std::regex_search(first, named, std::regex("Bandwidth \\(GHz\\) must be at most ([0-9.]+)"))) {
        return;
    }
    NotchTyped at = typed;
    at.width = std::stod(named[1].str());
    ui.TypeNext(std::string("1000")); // the typed material's Q, asked where kept
    const NotchCalc back = Design(at);
    std::printf("BW %s typed back: %s\n", named[1].str().c_str(), Said(back).c_str());
    const std::optional<NamedLimit> other = LimitNamed(at, back);
    EXPECT_TRUE(back.accepted || (other && other->field != "BW"))
        << named[1].str() << " typed back after \"" << first << "\": " << Said(back);
}

// At 5712 MHz the hybrid named 4340 MHz from 4400 up, yet kept 4800 (and 4000, below
// it, was refused naming none). Every band up to the one named is kept, every band
// beyond it refused naming it, and the band named is held by the notch kept there.
TEST_F(NotchPackageBand, TheHybridKeepsEveryBandUpToTheOneItNamesAndNoneBeyond)
{
    if (!LongNotchLimitsAsked()) {
        GTEST_SKIP() << "set CORVANE_LONG_NOTCH_LIMITS to run";
    }
    const NotchTyped typed = Hybrid(5, 5712.311573, 7000, 0.0280492, 3, 50);
    const NotchCalc r = Design(typed);
    const double limit = BandNamed(r);
    ASSERT_GT(limit, 0.0) << Said(r);
    NotchTyped at = typed;
    at.width = limit;
    EXPECT_TRUE(Design(at).accepted) << "at " << limit;
    EXPECT_GE(StopBandMarginDb(at), -0.1) << "at " << limit;
    for (const double share : {0.85, 0.92, 0.97, 1.01, 1.03, 1.06, 1.1, 1.2, 1.35, 1.5}) {
        NotchTyped c = typed;
        c.width = share * limit;
        const NotchCalc b = Design(c);
        std::printf("BW %g (%g of %g): %s\n", c.width, share, limit, b.accepted ? "kept" : Said(b).c_str());
        if (share < 1.0) {
            EXPECT_TRUE(b.accepted) << c.width << ", under the named " << limit << ": " << Said(b);
        } else {
            EXPECT_EQ(BandNamed(b), limit) << c.width << ", beyond the named " << limit << ": "
                                           << (b.accepted ? "kept" : Said(b));
        }
    }
}

} // namespace
} // namespace corvane
