// The hybrid (tapped and untapped), ceramic and loaded-line notches over everything
// their dialog accepts, one design after another as a user makes them (the blocks not
// reset: a field left alone shows what the previous construction left there), each
// judged by the tests' own sweep (NotchDialogRoad::Judge on AskedFilter, no side of the
// pass band exempt): within, told what it misses in numbers the sweep confirms, or
// refused at a field; one message at most; no kept arm unbuildable (PrototypeSlopes);
// every limit a refusal names typed back builds and 1 % beyond it is refused; a told
// miss's narrower band or shorter line typed back builds within. A fifth of the draws
// or more take the band to the limit the bandwidth field itself names (half of those
// exactly there, the others 0.6 to 1 of it).
//
// CORVANE_NOTCH_DRAWS sets the draws per seed (tools/notch-whole-range runs many);
// CORVANE_SAMPLE_LOG prints one line a design.

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <tuple>

#include "NotchDialogRoad.h"
#include "NotchNamedLimit.h"
#include "support/SeededDraw.h"

namespace corvane {
namespace {

using namespace testing;

std::string NotchName(const NotchTyped& c)
{
    return c.type == CeramicNotch ? "ceramic" : c.type == LoadedLineNotch ? "loaded line"
         : c.inductorNh == 0.0   ? "hybrid untapped" : "hybrid tapped";
}

std::string Termination(double ends) { return ends == 0.0 ? "ratio 0" : ends == 1.0 ? "ratio 1" : "unequal"; }

struct Tally {
    int within = 0, told = 0, refused = 0, silently = 0, unbuildable = 0, limitFails = 0, limitsTyped = 0, waysTyped = 0,
        wayFails = 0;
};

// Every field an axis, over what the dialog takes: orders to 23 (the ceramic 2 to 10),
// 10 MHz to 10 GHz, bands of 0.2 to 45 % (the limit draws set theirs from the dialog),
// the ripple 0 or to 30 dB, the cut-off level at it or to 300 dB, ends 0, 1, the field's
// 0.001 and 1000 or between, 5 to 500 ohms, no tapped inductor or 0.1 nH to 1 uH, lines
// of 1 to 1000 ohms and 1 to 89 degrees, every material and size.
NotchTyped Draw(SeededDraw& d, int type)
{
    const bool ceramic = type == CeramicNotch;
    NotchTyped c{type, d.Whole(ceramic ? 2 : 1, ceramic ? 10 : 23), 0, 0, 0, 0, 1};
    c.f0 = d.LogUniform(10, 10000);
    c.width = c.f0 * d.LogUniform(0.002, 0.45);
    c.rippleDb = d.Chance(0.125) ? 0.0 : d.LogUniform(0.001, d.Chance(0.25) ? 30.0 : 1.0);
    c.cutoffDb = d.Chance(0.33) && c.rippleDb > 0.0 ? c.rippleDb : d.LogUniform(std::max(c.rippleDb, 0.01), 300.0);
    const int ends = d.Whole(0, 15);
    c.ends = ends == 0 ? 0.0 : ends <= 3 ? 1.0 : ends == 4 ? 0.001 : ends == 5 ? 1000.0 : d.LogUniform(0.001, 1000);
    c.systemOhms = d.LogUniform(5, 500);
    c.inductorNh = d.Chance(1.0 / 6) ? 0.0 : d.LogUniform(0.1, 1000);
    c.lineOhms = d.LogUniform(1, 1000);
    c.lineDeg = d.Uniform(1, 89);
    c.dielectricItem = d.Whole(0, 5);
    c.sizeItem = d.Whole(0, 8);
    return c;
}

class NotchWholeRange : public NotchLimitRoad, public ::testing::WithParamInterface<int> {
protected:
    // A limit a refusal names, typed back.
    std::string TypeBack(const NotchTyped& typed, const NotchCalc& r, Tally& t)
    {
        bool named = false;
        return Counted(TypeBackNamedLimit(typed, r, &named), named, t.limitsTyped, t.limitFails);
    }

    // A told miss naming the value of one field that would meet: typed, within.
    std::string TypeBackWay(const NotchTyped& typed, const NotchCalc& r, Tally& t)
    {
        bool named = false;
        return Counted(TypeBackWhichWay(typed, r, &named), named, t.waysTyped, t.wayFails);
    }

    static std::string Counted(const std::string& fails, bool named, int& typed, int& failing)
    {
        typed += named ? 1 : 0;
        failing += fails.empty() ? 0 : 1;
        return fails;
    }

    // The band the bandwidth field takes at most for c: typed far too wide, then inside
    // each limit named, until one builds (that one the named limit typed back).
    double BandLimitFromDialog(NotchTyped c, Tally& t, std::string& fails)
    {
        c.width = 2.2 * c.f0;
        double limit = c.width;
        for (int k = 0; k < 3; ++k) {
            const NotchCalc r = Design(c);
            const std::optional<NamedLimit> l = LimitNamed(c, r);
            if (r.accepted || !l || l->field != "BW") {
                break;
            }
            fails += TypeBack(c, r, t);
            limit = AtLimit(*l, c);
            c.width = limit;
        }
        return limit;
    }

    void Tell(Tally& t, const NotchTyped& c, const NotchJudgement& j)
    {
        using K = NotchJudgement::Kind;
        (j.kind == K::Within ? t.within : j.kind == K::Told ? t.told : j.kind == K::Refused ? t.refused : t.silently)++;
        t.unbuildable += j.unbuildable.empty() ? 0 : 1;
        LogDesign(Describe(c), (std::string(KindName(j.kind)) + (j.faults.empty() ? "" : " | " + j.faults)).c_str());
    }
};

int DrawsPerSeed()
{
    const char* set = std::getenv("CORVANE_NOTCH_DRAWS");
    return set != nullptr ? std::max(1, std::atoi(set)) : 2;
}

TEST_P(NotchWholeRange, WithinToldOrRefusedNoneUnbuildableEveryNamedLimitBuilds)
{
    SeededDraw d(6500u + static_cast<unsigned>(GetParam()));
    const int types[] = {HybridNotch, CeramicNotch, LoadedLineNotch};
    std::map<std::pair<std::string, std::string>, Tally> tally;
    int toLimit = 0;
    const int draws = DrawsPerSeed();
    for (int k = 0; k < draws; ++k) {
        NotchTyped c = Draw(d, types[(GetParam() + k) % 3]);
        unsigned carried = 0;
        for (const unsigned field : {CarryOwn, CarrySystem, CarryLevels}) {
            carried |= d.Chance(0.25) ? field : 0u;
        }
        std::string fails;
        if (k % 4 == 0) {
            ++toLimit;
            c.ends = c.ends == 0.0 ? 1.0 : c.ends; // a ratio 0 goes no further than its field
            Tally& t = tally[{NotchName(c), Termination(c.ends)}];
            const double limit = BandLimitFromDialog(c, t, fails);
            c.width = d.Chance(0.5) ? limit : limit * d.Uniform(0.6, 1.0);
        }
        NotchTyped shown;
        const auto before = Bytes(*CircuitBlock);
        const NotchCalc r = Design(c, carried, &shown);
        SCOPED_TRACE(Describe(shown));
        Tally& held = tally[{NotchName(shown), Termination(shown.ends)}];
        const NotchJudgement j = Judge(shown, r, before);
        Tell(held, shown, j);
        if (shown.ends == 0.0) {
            EXPECT_FALSE(r.accepted);
            EXPECT_EQ(r.focus, "T") << (r.notices.empty() ? "" : r.notices.front());
        }
        if (!r.accepted) {
            fails += TypeBack(shown, r, held);
        }
        if (r.Told()) {
            fails += TypeBackWay(shown, r, held);
        }
        EXPECT_EQ(j.faults, "") << KindName(j.kind) << (r.notices.empty() ? "" : ": " + r.notices.front());
        EXPECT_EQ(fails, "");
    }
    EXPECT_GE(5 * toLimit, draws);
    for (const auto& [key, t] : tally) {
        std::printf("notch sample %d\t%s\t%s\twithin %d\ttold %d\trefused %d\tsilently outside %d\tunbuildable %d\t"
                    "named limits %d\tfailing %d\tways named %d\tfailing %d\n",
                    GetParam(), key.first.c_str(), key.second.c_str(), t.within, t.told, t.refused, t.silently,
                    t.unbuildable, t.limitsTyped, t.limitFails, t.waysTyped, t.wayFails);
    }
}

// Three seeds, which ctest runs side by side.
INSTANTIATE_TEST_SUITE_P(SeedA, NotchWholeRange, ::testing::Values(0));
INSTANTIATE_TEST_SUITE_P(SeedB, NotchWholeRange, ::testing::Values(1));
INSTANTIATE_TEST_SUITE_P(SeedC, NotchWholeRange, ::testing::Values(2));

} // namespace
} // namespace corvane
