#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "resonators/CoupledLineModels.h"
#include "support/DesignState.h"

namespace corvane::testing {
namespace {

TEST(ClineChartTest, LogInterpolateIsAStraightLineInLnX)
{
    // Through (ln 1, 0) and (ln e, 1): at ln e^2 = 2 the line reads 2, at ln sqrt(e) 0.5.
    EXPECT_NEAR(LogInterpolate(1.0, 0.0, std::exp(1.0), 1.0, std::exp(2.0)), 2.0, 1e-12);
    EXPECT_NEAR(LogInterpolate(1.0, 0.0, std::exp(1.0), 1.0, std::exp(0.5)), 0.5, 1e-12);
}

struct ChartCase {
    const char* name;
    bool rod;
    double p;
    double q;
    double y;      // hand-interpolated from the stored curve points
    int count;
};

TEST(ClineChartTest, LookupsMatchHandInterpolationAndCountExtrapolations)
{
    // Hand values: ln-interpolation along the bracketing segments, then in ln p.
    // Rod 0.3 / 1.0: curve d/b=0.2 reads its point 1000/125; curve 0.4 reads
    // 0.125 + 0.09 ln 1.36 / ln(1.36/0.7) = 0.16667; in ln p halfway-ish: 0.14937.
    const ChartCase cases[] = {
        {"rod between curves", true, 0.3, 1.0, 0.149374, 0},
        {"rod on the first parameter", true, 0.05, 1.0, 0.050, 1},
        {"rod on an inner parameter and a stored point", true, 0.2, 1.0, 0.125, 0},
        {"bar on first parameter and first abscissa", false, 0.001, 2.7, 0.010, 2},
    };
    for (const ChartCase& c : cases) {
        double y = -1.0;
        const int count = c.rod ? RoundRodChartLookup(c.p, c.q, y) : RectBarChartLookup(c.p, c.q, y);
        EXPECT_NEAR(y, c.y, 5e-6) << c.name;  // hand values carry six decimals
        EXPECT_EQ(count, c.count) << c.name;
    }
}

TEST(ClineChartTest, EverythingOutOfRangeCountsThreeAndStillExtrapolates)
{
    double y = 0.0;
    EXPECT_EQ(RoundRodChartLookup(0.9, 0.0005, y), 3);
    EXPECT_GT(y, 1.33);  // beyond the widest gap of the outermost curve
    EXPECT_EQ(RectBarChartLookup(0.9, 0.0005, y), 3);
    EXPECT_GT(y, 2.62);
}

class ClineMicrostripGapTest : public DesignStateTest {};

TEST_F(ClineMicrostripGapTest, UnreachablyWeakCouplingFailsWithMessageAndKeepsAccumulator)
{
    // Weaker than strips 20 h apart give.
    double acc = 0.5;
    EXPECT_EQ(CoupledMicrostripSpacing(10.0, 0.0014, 0.025, 0.25, 0.02, 1e9, 1e-7, acc), 100);
    EXPECT_DOUBLE_EQ(acc, 0.5);
    EXPECT_TRUE(ui.Showed("Spacing failed, Dimensions are not practical!"));
}

// Stronger than a 0.001 h gap: the narrowest gap, silent code 2, gap added.
TEST_F(ClineMicrostripGapTest, UnreachablyStrongCouplingGivesNarrowestGap)
{
    double acc = 0.0;
    EXPECT_EQ(CoupledMicrostripSpacing(4.4, 0.0, 0.025, 100.0, 0.05, 1e9, 50.0, acc), 2);
    EXPECT_NEAR(acc, 0.001 * 0.025, 1e-12);
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(ClineMicrostripGapTest, StrongerCouplingNeedsANarrowerGap)
{
    // Whatever the model's absolute scale, coupling must fall as the strips part.
    double previous = 1e9;
    for (double target : {0.4, 0.8, 1.6}) {
        double acc = 0.0;
        const int code = CoupledMicrostripSpacing(10.0, 0.0014, 0.025, 0.25, 0.02, 1e9, target, acc);
        ASSERT_LT(code, 100) << ui.LastMessage();
        EXPECT_GT(acc, 0.0);
        EXPECT_LT(acc, previous) << target;
        EXPECT_EQ(code, 0) << target;
        previous = acc;
    }
}

struct ModeRow {
    double er, u, g, zoe, zoo;
};
struct SynthesisRow {
    double er, z0, couplingDb, u, g;
};

// tests/data/coupled_microstrip.txt, made by coupled_microstrip.py beside it: the
// published coupled-microstrip model (Kirschning-Jansen 1984), open line, zero thickness.
void ReadCoupledTable(std::vector<ModeRow>& modes, std::vector<SynthesisRow>& syntheses)
{
    std::ifstream in(DataFile("coupled_microstrip.txt"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "M") {
            ModeRow r{};
            fields >> r.er >> r.u >> r.g >> r.zoe >> r.zoo;
            modes.push_back(r);
        } else if (kind == "S") {
            SynthesisRow r{};
            fields >> r.er >> r.z0 >> r.couplingDb >> r.u >> r.g;
            syntheses.push_back(r);
        }
    }
}

constexpr double OpenCover = 1e6;  // in substrate heights

// Both mode impedances within 0.2 % of the published model's (the two differ only in
// the free-space impedance, 120 pi against 376.73) for w/h 0.2 to 4 and s/h 0.05 to 4.
TEST(ClineMicrostripModel, ModesMatchPublishedModel)
{
    std::vector<ModeRow> modes;
    std::vector<SynthesisRow> unused;
    ReadCoupledTable(modes, unused);
    ASSERT_EQ(modes.size(), 90u);
    const double h = 0.025;
    for (const ModeRow& r : modes) {
        const CoupledMicrostripModes m = CoupledMicrostripAnalysis(r.er, 0.0, h, OpenCover * h, r.u * h, r.g * h, 0.0);
        EXPECT_NEAR(m.zoe / r.zoe, 1.0, 0.002) << r.er << " " << r.u << " " << r.g;
        EXPECT_NEAR(m.zoo / r.zoo, 1.0, 0.002) << r.er << " " << r.u << " " << r.g;
    }
}

double CouplingDb(const CoupledMicrostripModes& m) { return -20.0 * std::log10((m.zoe - m.zoo) / (m.zoe + m.zoo)); }

// Width and gap for Z0 40 to 70 ohms and 10 to 30 dB against the published model's own
// synthesis: the geometry within 1 % (w) and 2 % (s), and the achieved coupling within
// 0.5 dB and Z0 within 1 %.
TEST(ClineMicrostripModel, SynthesisMatchesPublishedModel)
{
    std::vector<ModeRow> unused;
    std::vector<SynthesisRow> rows;
    ReadCoupledTable(unused, rows);
    ASSERT_EQ(rows.size(), 36u);
    const double h = 0.025;
    for (const SynthesisRow& r : rows) {
        const double k = std::pow(10.0, -r.couplingDb / 20.0);
        const double zoe = r.z0 * std::sqrt((1.0 + k) / (1.0 - k));
        const double zoo = r.z0 * r.z0 / zoe;
        double w = 0.0;
        double s = 0.0;
        const int code = CoupledMicrostripSynthesis(r.er, 0.0, h, OpenCover * h, 0.0, zoe, zoo, w, s);
        EXPECT_EQ(code, 0) << r.er << " " << r.z0 << " " << r.couplingDb;
        EXPECT_NEAR(w / h / r.u, 1.0, 0.01) << r.er << " " << r.z0 << " " << r.couplingDb;
        EXPECT_NEAR(s / h / r.g, 1.0, 0.02) << r.er << " " << r.z0 << " " << r.couplingDb;
        const CoupledMicrostripModes m = CoupledMicrostripAnalysis(r.er, 0.0, h, OpenCover * h, w, s, 0.0);
        EXPECT_NEAR(CouplingDb(m), r.couplingDb, 0.5);
        EXPECT_NEAR(std::sqrt(m.zoe * m.zoo) / r.z0, 1.0, 0.01);
    }
}

} // namespace
} // namespace corvane::testing
