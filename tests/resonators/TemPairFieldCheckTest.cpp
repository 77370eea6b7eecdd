// Coupled rods and bars between ground planes as the spacing solver sizes them, held
// against a finite-difference field solver: the even- and odd-mode impedances of the
// pair at the solved diameter (or width) and gap must be those the design asked for.

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "resonators/CoupledLineModels.h"
#include "resonators/LineModels.h"
#include "resonators/TemSpacing.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::DataFile;

constexpr double Widening = 1.005; // the solvers widen every rod and bar gap by 0.5 %

struct Pair {
    double width; // over b
    double gap;   // over b
};

// A pair of modes Ze, Zo is a self capacitance S = 1/(0.002655 Ze) and a mutual M with
// S + 2M = 1/(0.002655 Zo); each conductor is sized for its total S + M, as an inner
// rod of the array is (TemRodAdmittances), and the chart gives the gap for M.
double SelfCap(double ze) { return NormCapOfImpedance(ze); }
double MutualCap(double ze, double zo) { return (NormCapOfImpedance(zo) - NormCapOfImpedance(ze)) / 2.0; }

Pair SolvedRods(double ze, double zo)
{
    const double s = SelfCap(ze), m = MutualCap(ze, zo);
    const double d = RodDiameterForImpedance(ImpedanceOfNormCap(s + m), 1.0, 1.0);
    double ya = 0.0, yb = 0.0;
    RoundRodChartLookup(d, m, ya);
    RoundRodChartLookup(d, m, yb);
    return {d, (ya + yb) * Widening};
}

Pair SolvedBars(double ze, double zo, double t)
{
    const double s = SelfCap(ze), m = MutualCap(ze, zo);
    double w = 0.0;
    StriplineWidthFromZ(1.0, t, 1.0, ImpedanceOfNormCap(s + m), w);
    double y = 0.0;
    RectBarChartLookup(t, m, y);
    return {w, y * Widening};
}

struct FieldRow {
    std::string kind;
    double ze, zo, t, width, gap, atlcEven, atlcOdd;
};

// tests/data/tem_pair_atlc.txt: kind Ze Zo t/b width/b gap/b Zeven Zodd (atlc).
std::vector<FieldRow> ReadRows()
{
    std::ifstream in(DataFile("tem_pair_atlc.txt"));
    std::vector<FieldRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        FieldRow r;
        fields >> r.kind >> r.ze >> r.zo >> r.t >> r.width >> r.gap >> r.atlcEven >> r.atlcOdd;
        rows.push_back(r);
    }
    return rows;
}

TEST(TemPairFieldCheckTest, SolvedGeometryHasTheDesignedModesInTheFieldSolver)
{
    const std::vector<FieldRow> rows = ReadRows();
    ASSERT_EQ(rows.size(), 4u);
    for (const FieldRow& r : rows) {
        const Pair p = r.kind == "rod" ? SolvedRods(r.ze, r.zo) : SolvedBars(r.ze, r.zo, r.t);
        // The fixture's bitmaps were drawn from this geometry (printed to 5 digits).
        EXPECT_NEAR(p.width, r.width, 2e-4) << r.kind << ' ' << r.ze;
        EXPECT_NEAR(p.gap, r.gap, 2e-4) << r.kind << ' ' << r.ze;
        const double wantedM = MutualCap(r.ze, r.zo);
        const double solverM = MutualCap(r.atlcEven, r.atlcOdd);
        if (r.ze / r.zo < 1.2) {
            // Moderate coupling: both modes within 2 % (the charts are digitised curves,
            // the bitmap resolves b in 300 pixels, atlc's own error is well under 0.5 %).
            EXPECT_NEAR(r.atlcEven / r.ze, 1.0, 0.02) << r.kind << ' ' << r.ze << ' ' << r.zo;
            EXPECT_NEAR(r.atlcOdd / r.zo, 1.0, 0.02) << r.kind << ' ' << r.ze << ' ' << r.zo;
        } else {
            // Tight coupling (Ze/Zo = 1.4): the gap still gives the coupling within 4 %,
            // but sizing each conductor as a lone line of its total capacitance leaves
            // the facing edges' extra fringing out, and the even mode comes out 5 to 6 %
            // low. The bound pins that known error so it cannot grow unnoticed.
            EXPECT_NEAR(solverM / wantedM, 1.0, 0.04) << r.kind << ' ' << r.ze << ' ' << r.zo;
            EXPECT_NEAR(r.atlcEven / r.ze, 1.0, 0.07) << r.kind << ' ' << r.ze << ' ' << r.zo;
            EXPECT_NEAR(r.atlcOdd / r.zo, 1.0, 0.05) << r.kind << ' ' << r.ze << ' ' << r.zo;
        }
    }
}

TEST(TemPairFieldCheckTest, PrintGeometryForTheFixtureScript)
{
    if (std::getenv("CORVANE_PRINT_TEM_PAIRS") == nullptr) {
        GTEST_SKIP() << "prints the geometry for tests/data/tem_pair_atlc.py";
    }
    for (const auto& [ze, zo] : {std::pair{70.0, 50.0}, std::pair{60.0, 52.0}}) {
        const Pair r = SolvedRods(ze, zo);
        std::printf("rod %g %g 0 %.5f %.5f\n", ze, zo, r.width, r.gap);
        const Pair b = SolvedBars(ze, zo, 0.2);
        std::printf("bar %g %g 0.2 %.5f %.5f\n", ze, zo, b.width, b.gap);
    }
}

} // namespace
} // namespace corvane
