// The ceramic band-pass over the whole range its dialog accepts: each design typed into
// the band-stop and ceramic dialog as a user would, swept lossless between the ends it
// writes and measured by the tests' own measure (tests/support/AskedFilter): within the
// limits the README promises (edges 4 % of the width, the ripple and the flat loss
// 0.1 dB, the skirt 3 dB), or told what it misses, or refused for the cause the entry
// holds with the design left as it was; and never worse than the classic network of
// its formulas (the band taken at 3 dB).

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>
#include <gtest/gtest.h>

#include "approximation/forms/BandstopSpecDialog.h"
#include "design/Blocks.h"
#include "design/SingleTermination.h"
#include "design/TemBlock.h"
#include "design/TextFormat.h"
#include "prototype/ProtoChoice.h"
#include "resonators/UnloadedQEstimate.h"
#include "support/AskedFilter.h"
#include "support/SeededDraw.h"
#include "support/SweptPassBand.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/RefusalCause.h"
#include "synthesis/CavityNetwork.h"
#include "synthesis/ElementFloor.h"
#include "synthesis/NotchResonators.h"

namespace corvane {
namespace {

// The ratio field refuses a single termination by the label the ceramic band-pass shows.
constexpr const char* CeramicTwoEnds = "This construction needs two terminations: Term. Ratio (above 0) must be above 0!";

using testing::AskedFilter;
using testing::Bytes;
using testing::DesignStateTest;
using testing::LogDesign;
using testing::MeasureReached;
using testing::MisfitOf;
using testing::OutsideLimits;
using testing::ReachLimits;
using testing::Reached;

constexpr int CeramicBandpass = 16;
constexpr double Dielectrics[] = {5.6, 9.93, 20.0, 38.0, 79.0, 92.0};
constexpr double SizesMm[] = {1.5, 2.0, 3.0, 4.0, 5.0, 6.0, 8.0, 12.0, 18.0};

// One design as typed (MHz, dB, ohms) with the material and size items.
struct CeramicEntry {
    int order;
    double f0, bw, rippleDb, cutoffDb, ratio, ze;
    int dielectricItem, sizeItem;
};

std::string Describe(const CeramicEntry& e)
{
    // Every digit: a tuner may end elsewhere from a start a rounding apart.
    return FormatText("N %d, %.17g/%.17g MHz, ripple %.17g, cut-off %.17g, ratio %.17g, Ze %.17g, Er %g, %g mm", e.order,
                      e.f0, e.bw, e.rippleDb, e.cutoffDb, e.ratio, e.ze, Dielectrics[e.dielectricItem],
                      SizesMm[e.sizeItem]);
}

AskedFilter AskedOf(const CeramicEntry& e)
{
    return {false, e.f0 * 1e6, e.bw * 1e6, e.order, e.rippleDb, e.cutoffDb, e.ratio};
}

// The README's promise, with the plain sweep's step (4 widths over 8000 points) on the
// edges, where the engine judges on its own refined sweep.
ReachLimits Limits() { return {0.04 + 0.0005, 0.1, 3.0}; }

struct Counts {
    int within = 0, told = 0, refused = 0, silentlyOutside = 0, worseThanClassic = 0;
};

class CeramicBandpassRange : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::SetDisplayUnits({"MHz", "Ohm"});
        SPECDAT& s = *SpecBlock;
        s.FilterClass = 'N';
        s.DesignType = CeramicBandpass;
        s.SystemImpedance = 50.0;
        s.TransferType = TransferChebyshev;
        s.CeramicEr = 38.0;
        s.CeramicSizeMm = 4.0;
        WriteTwoPortHeader(*CircuitBlock);
    }

    // Types the entry, Calc; a refused Calc is cancelled as the user would.
    bool Design(const CeramicEntry& e, std::vector<std::string>& notices)
    {
        ui.ClearMessages();
        SpecBlock->DesignType = CeramicBandpass;
        ui.OnDialog("BandStop", [&e](QDialog& d) {
            const auto type = [&d](const char* name, double value) {
                d.findChild<QLineEdit*>(name)->setText(QString::number(value, 'g', 12));
            };
            type("N", e.order);
            type("FO", e.f0);
            type("BW", e.bw);
            type("BWC", e.cutoffDb);
            type("RP", e.rippleDb);
            type("T", e.ratio);
            type("ZE", e.ze);
            d.findChild<QComboBox*>("DK")->setCurrentIndex(e.dielectricItem);
            d.findChild<QComboBox*>("Profile")->setCurrentIndex(e.sizeItem);
            d.findChild<QRadioButton*>("CHEBBUT")->setChecked(true);
            d.findChild<QPushButton*>("Calc")->click();
            if (d.result() != QDialog::Accepted) {
                d.findChild<QPushButton*>("Cancel")->click();
            }
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
        const bool accepted = RunBandStopSpec(nullptr) == IdOk;
        notices.clear();
        for (const auto& m : ui.Messages()) {
            notices.push_back(m.text);
        }
        return accepted;
    }

    // The network of the entry's own prototype, as the formulas (or the classic
    // formulas) give it, without a message (the dialog put the blocks back after a
    // refusal).
    bool BuildOf(const CeramicEntry& e, RodFinish finish)
    {
        SPECDAT& s = *SpecBlock;
        s.DesignType = CeramicBandpass;
        s.Order = e.order;
        s.CenterFrequency = e.f0 * 1e6;
        s.Bandwidth = e.bw * 1e6;
        s.BandwidthLevelDb = e.cutoffDb;
        s.RippleDb = e.rippleDb;
        s.TerminationRatio = e.ratio;
        s.SystemImpedance = e.ze;
        s.TransferType = TransferChebyshev;
        s.CeramicEr = Dielectrics[e.dielectricItem];
        s.CeramicSizeMm = SizesMm[e.sizeItem];
        s.CoaxTab = 0;
        TemBlock->dielectricConstant = s.CeramicEr;
        s.InternalImpedance = CeramicResonatorZFactor / std::sqrt(s.CeramicEr);
        s.ResonatorLengthDeg =
            std::atan(1.0 / (2.0 * M_PI * s.CenterFrequency * 5e-14 * s.InternalImpedance)) * 180.0 / M_PI;
        if (MakeLowpassPrototype() != 0) {
            return false;
        }
        const auto said = ui.Messages().size();
        const bool built = BuildCavityNetwork(finish);
        return built && ui.Messages().size() == said;
    }

    static bool EveryElementBuildable(const CeramicEntry& e)
    {
        const double zs = e.ze, w = 2.0 * M_PI * e.f0 * 1e6;
        const auto within = [zs](double ohms) { return ohms >= 1e-6 * zs && ohms <= 1e6 * zs; };
        const CIRCUIT& c = *CircuitBlock;
        for (int b = 1; b <= c.BranchCount; ++b) {
            const BranchRecord& r = c.Branch[b];
            const bool ok = r.Kind == BranchKind::C           ? within(1.0 / (w * r.Value1))
                            : r.Kind == BranchKind::L         ? within(w * r.Value1)
                            : r.Kind == BranchKind::ShortStub ? within(r.Value1) && r.Value2 > 0.0
                                                              : std::isfinite(r.Value1);
            if (!ok) {
                return false;
            }
        }
        return true;
    }

    // A refusal names the cause the entry holds, checked apart from the engine where a
    // sweep can show it.
    void ExpectRefusedForItsCause(const CeramicEntry& e, const std::string& notice)
    {
        const std::vector<std::pair<std::string, double>> typed{
            {"Bandwidth Cutoff (dB)", e.cutoffDb}, {"TChebychev Ripple (dB)", e.rippleDb},
            {"Center Frequency (MHz)", e.f0}, {"Bandwidth (MHz)", e.bw}, {"External Impedance (Ohm)", e.ze}};
        // A field read before the ratio may refuse first.
        if (testing::FieldRangeHolds(notice, typed)) {
            return;
        }
        if (IsSingleTermination(e.ratio)) {
            EXPECT_EQ(notice, CeramicTwoEnds);
            return;
        }
        if (testing::EvenOrderRatioHolds(notice, e.order, e.ratio)) {
            return;
        }
        if (notice == "The tuned ceramic band-pass shows no pass band at the asked edges, change the design!" ||
            notice == "The ceramic band-pass shows no pass band at the asked edges, change the design!") {
            // The formulas' network the tuner started from shows no band at the edges either.
            BuildOf(e, RodFinish::FormulasOnly);
            testing::SetLosslessElements();
            EXPECT_TRUE(testing::SweptNoPassBandAtTheEdges(AskedOf(e), Limits().edge)) << notice;
        } else if (notice == ElementFloorMessage) {
            BuildOf(e, RodFinish::FormulasOnly);
            EXPECT_FALSE(EveryElementBuildable(e)) << notice;
        } else if (notice != CavityTooLowMessage) {
            ADD_FAILURE() << "refused for no cause the entry holds: " << notice;
        }
    }

    void ExpectMetOrToldOrRefused(const CeramicEntry& e)
    {
        SCOPED_TRACE(Describe(e));
        const auto circuit = Bytes(*CircuitBlock);
        const auto tem = Bytes(*TemBlock);
        std::vector<std::string> notices;
        const bool accepted = Design(e, notices);
        AnaBlock->CapQ = AnaBlock->IndQ = AnaBlock->TLineQ = 1e15; // without losses
        if (!accepted) {
            EXPECT_EQ(notices.size(), 1U) << ::testing::PrintToString(notices);
            EXPECT_EQ(Bytes(*CircuitBlock), circuit);
            EXPECT_EQ(Bytes(*TemBlock), tem);
            if (!notices.empty()) {
                ExpectRefusedForItsCause(e, notices.front());
            }
            ++counts.refused;
            LogDesign(Describe(e), "refused");
            return;
        }
        const AskedFilter asked = AskedOf(e);
        ReachLimits limits = Limits();
        const Reached reached = MeasureReached(asked, limits);
        BuildOf(e, RodFinish::FormulasOnly);
        const Reached start = MeasureReached(asked, limits);
        // The lines' frequency mapping softens the skirt whatever the tuning: the skirt
        // is held to 3 dB beyond what the formulas' own network gives.
        limits.skirtDb += start.analysed ? std::max(0.0, start.skirtShortDb) + std::fabs(start.flatOffDb) : 0.0;
        // A classic network with no pass band at the edges (a lone crossing, a sliver) sets no floor.
        const bool classicBuilt = BuildOf(e, RodFinish::ClassicFormulas) && !testing::SweptNoPassBandAtTheEdges(asked, Limits().edge);
        const Reached classic = MeasureReached(asked, limits);
        const std::string outside = OutsideLimits(asked, reached, limits);
        const auto namesMiss = [](const std::string& n) {
            return n.rfind("The tuned ceramic band-pass misses the asked response: ", 0) == 0 ||
                   n.rfind("The ceramic band-pass misses the asked response: ", 0) == 0;
        };
        const auto misses = std::count_if(notices.begin(), notices.end(), namesMiss);
        EXPECT_TRUE(reached.analysed);
        EXPECT_TRUE(outside.empty() || misses == 1) << outside << ::testing::PrintToString(notices);
        EXPECT_LE(misses, 1);
        for (const std::string& n : notices) {
            EXPECT_TRUE(namesMiss(n)) << n;
        }
        LogDesign(Describe(e), FormatText("%s | edges %.5f %.5f, ripple %.5f over, flat %.5f off",
                                          outside.empty() ? "within" : misses == 1 ? "told" : "silently outside",
                                          reached.lowerEdge, reached.upperEdge, reached.rippleDb - e.rippleDb,
                                          reached.flatOffDb)
                                   .c_str());
        if (!outside.empty() && misses == 0) {
            ++counts.silentlyOutside;
        } else {
            misses == 1 ? ++counts.told : ++counts.within;
        }
        // Never worse than the classic network; the two sweeps may rank designs that
        // both meet the limits either way (a step of the width), and far off its band a
        // design's skirt peaks fall between points (a hundredth of such a miss).
        const double kept = MisfitOf(reached, asked, limits);
        const double floor = classicBuilt ? MisfitOf(classic, asked, limits) : HUGE_VAL;
        const bool worse = !(kept <= 1.0 || kept <= floor * 1.01 + 0.03);
        counts.worseThanClassic += worse ? 1 : 0;
        if (worse) {
            LogDesign(Describe(e), "worse than classic");
        }
        EXPECT_FALSE(worse) << "worse than the classic network: " << kept << " for " << floor;
    }

    Counts counts;
};

// ------------------------------------------------------------------ the draw

using Draw = testing::WordDraw;

// Every field an axis over what the dialog accepts: orders 2..10, the centre inside the
// window of the drawn material and size, the band from 0.1 % to the 32.5 % the dialog
// takes, the ripple from 0 (maximally flat) to 3 dB, the cut-off level from the ripple
// to 40 dB, the ends 0 (single) in a tenth and more of the draws, equal in a quarter,
// else 0.1..10, the system impedance 10..200 ohms.
CeramicEntry DrawEntry(Draw& draw)
{
    CeramicEntry e{};
    e.order = draw.Whole(2, 10);
    e.dielectricItem = draw.Whole(0, 5);
    e.sizeItem = draw.Whole(0, 8);
    SpecBlock->DesignType = CeramicBandpass;
    SpecBlock->CeramicEr = Dielectrics[e.dielectricItem];
    SpecBlock->CeramicSizeMm = SizesMm[e.sizeItem];
    const FrequencyWindow window = CoaxFrequencyWindow();
    e.f0 = draw.LogUniform(window.low, window.high) / 1e6;
    const double band = draw.Uniform(0.0, 1.0);
    e.bw = e.f0 * (band < 0.15 ? 0.325 : band < 0.6 ? draw.LogUniform(0.001, 0.325) : draw.Uniform(0.001, 0.325));
    const double ripple = draw.Uniform(0.0, 1.0);
    e.rippleDb = ripple < 0.1 ? 0.0 : ripple < 0.4 ? draw.LogUniform(0.001, 3.0) : draw.LogUniform(0.01, 0.5);
    const double level = draw.Uniform(0.0, 1.0);
    e.cutoffDb = level < 0.3   ? e.rippleDb
                 : level < 0.6 ? std::max(3.0, e.rippleDb)
                               : draw.Uniform(std::max(e.rippleDb, 0.01), 40.0);
    const double ends = draw.Uniform(0.0, 1.0);
    e.ratio = ends < 0.12 ? 0.0 : ends < 0.37 ? 1.0 : draw.LogUniform(0.1, 10.0);
    e.ze = draw.Uniform(0.0, 1.0) < 0.5 ? 50.0 : draw.LogUniform(10.0, 200.0);
    return e;
}

struct SampleRow {
    std::uint32_t seed;
    int count;
};

class CeramicBandpassSample : public CeramicBandpassRange, public ::testing::WithParamInterface<SampleRow> {};

TEST_P(CeramicBandpassSample, NoneSilentlyOutsideNorWorseThanTheClassicNetwork)
{
    Draw draw(GetParam().seed);
    for (int k = 0; k < GetParam().count; ++k) {
        ExpectMetOrToldOrRefused(DrawEntry(draw));
    }
    std::printf("ceramic band-pass: %d within, %d told, %d refused, %d silently outside, %d worse than classic\n",
                counts.within, counts.told, counts.refused, counts.silentlyOutside, counts.worseThanClassic);
}

INSTANTIATE_TEST_SUITE_P(Seeded, CeramicBandpassSample, ::testing::Values(SampleRow{61001, 12}),
                         [](const auto& info) { return "Seed" + std::to_string(info.param.seed); });

// The large sample, run by hand (--gtest_also_run_disabled_tests); its counts are in the
// README's accuracy lines.
INSTANTIATE_TEST_SUITE_P(DISABLED_Large, CeramicBandpassSample, ::testing::Values(SampleRow{61100, 400}),
                         [](const auto& info) { return "Seed" + std::to_string(info.param.seed); });

// ------------------------------------------------------------------ rows

// Single terminations, among them the one first found swept into a 5e7-ohm end: the
// ratio field refuses them with the one message, the design untouched.
TEST_F(CeramicBandpassRange, ASingleTerminationIsRefusedAtTheRatioField)
{
    const CeramicEntry rows[] = {
        {2, 2162.6, 55.6, 0.105, 8.79, 0.0, 50, 1, 3},
        {5, 1000, 30, 0.1, 3, 0.0, 50, 3, 3},
        {4, 1000, 300, 0.01, 0.01, 0.0, 50, 3, 3},
    };
    for (const CeramicEntry& e : rows) {
        SCOPED_TRACE(Describe(e));
        const auto spec = Bytes(*SpecBlock);
        const auto circuit = Bytes(*CircuitBlock);
        std::vector<std::string> notices;
        EXPECT_FALSE(Design(e, notices));
        EXPECT_EQ(notices, std::vector<std::string>{CeramicTwoEnds});
        EXPECT_EQ(Bytes(*SpecBlock), spec);
        EXPECT_EQ(Bytes(*CircuitBlock), circuit);
    }
}

// Order 2 at a cut-off level far over its ripple: the end rule's margin puts the
// formulas' band more than a width above the asked one, out of the judged sweep. The
// resonators are moved onto the centre first, so the design is tuned and judged (each
// was refused as showing no pass band).
TEST_F(CeramicBandpassRange, ANarrowSecondOrderDetunedByTheEndRuleIsTunedAndJudged)
{
    const CeramicEntry rows[] = {
        {2, 3441.8836197255309, 38.900787986578877, 0.014944755405721962, 32.83139303933936, 0.21814527565039432, 50,
         0, 6},
        {2, 1655.9941093155601, 2.263826237907518, 0.020212576973340619, 25.327431686539029, 0.12204527291374115, 50,
         5, 1},
        {2, 8292.3654561002149, 130.50499366460792, 0.087397392566796323, 27.902770361686521, 2.0039678528857983,
         15.584680031672686, 1, 2},
    };
    for (const CeramicEntry& e : rows) {
        ExpectMetOrToldOrRefused(e);
    }
    EXPECT_EQ(counts.refused, 0);
    EXPECT_EQ(counts.silentlyOutside, 0);
}

// A classic network whose sweep crosses the cut-off level once, its band's upper edge
// beyond the sweep, sets no floor: read as a band it scored 33 against the kept 65.
TEST_F(CeramicBandpassRange, AClassicNetworkWithNoPassBandSetsNoFloor)
{
    ExpectMetOrToldOrRefused({2, 11298.692912173236, 2388.7501458694874, 0, 16.514163778775838, 1, 195.6448840299565, 0, 2});
    EXPECT_EQ(counts.worseThanClassic, 0);
}

// The designs found outside with no message: each within now, or told.
TEST_F(CeramicBandpassRange, TheDesignsFoundOutsideAreWithinOrTold)
{
    const CeramicEntry rows[] = {
        {5, 1000, 30, 0.1, 0.1, 1, 50, 3, 3},   {5, 1000, 300, 0.1, 3, 1, 50, 3, 3},
        {3, 1000, 325, 0.01, 0.01, 2, 50, 3, 3}, {8, 1000, 100, 0.5, 3, 0.5, 50, 3, 3},
        {2, 2162.6, 55.6, 0.105, 8.79, 1, 50, 1, 3},
    };
    for (const CeramicEntry& e : rows) {
        ExpectMetOrToldOrRefused(e);
    }
    EXPECT_EQ(counts.silentlyOutside, 0);
}

} // namespace
} // namespace corvane
