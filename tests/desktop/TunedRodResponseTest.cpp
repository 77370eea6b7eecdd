// The rod band-passes (combline, interdigital with each loading) and the TEM cavity,
// designed through their dialog as a user would at the cut-off levels, ripples, ends
// and orders it accepts, swept lossless between their own ends against the asked
// response (tests/support/AskedFilter, written apart from the engines' own measure):
// each is within the limits, or the user reads what it misses, or the design is
// refused and the blocks stay as they were; and none is worse than the formulas' start
// it was tuned from.

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "approximation/forms/CavityDesignDialog.h"
#include "approximation/forms/SpecFields.h"
#include "design/Blocks.h"
#include "design/SingleTermination.h"
#include "design/TemBlock.h"
#include "design/TextFormat.h"
#include "support/AskedFilter.h"
#include "support/SeededDraw.h"
#include "support/SweptPassBand.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/RefusalCause.h"
#include "synthesis/CavityNetwork.h"
#include "synthesis/CombInterdigital.h"
#include "synthesis/CoupledLineNetwork.h"
#include "synthesis/ElementFloor.h"
#include "prototype/ProtoChoice.h"

namespace corvane {
namespace {

using testing::AskedFilter;
using testing::Bytes;
using testing::DesignStateTest;
using testing::LogDesign;
using testing::MeasureReached;
using testing::MisfitOf;
using testing::OutsideLimits;
using testing::ReachLimits;
using testing::Reached;

enum RodType : int { TemCavityType = 6, ComblineType = 7, InterdigitalType = 8 };

// One design as typed into the dialog (frequencies in MHz, impedances in ohms).
struct RodEntry {
    int type;
    const char* loading; // radio: TAP, TRFR, CAPL, OSTUB
    int order;
    double f0, bw, degrees, zi, ze, ratio, rippleDb, cutoffDb;
};

std::string Describe(const RodEntry& e)
{
    // Every digit: a tuner may end elsewhere from a start a rounding apart.
    return FormatText("type %d %s N %d, %.17g/%.17g MHz, %.17g deg, Zi %.17g, Ze %.17g, ends %.17g, ripple %.17g, "
                      "cut-off %.17g",
                      e.type,
                      e.loading, e.order, e.f0, e.bw, e.degrees, e.zi, e.ze, e.ratio, e.rippleDb, e.cutoffDb);
}

const char* Construction(int type)
{
    return type == TemCavityType ? "TEM cavity" : type == ComblineType ? "combline" : "interdigital";
}

// The limits the user is promised; the TEM cavity's edges 4 % of the width, the
// equal-ended limit of its untuned design. The engine judges on its own refined sweep,
// the test on a plain 8001-point one with linear edges: they may differ by a step's
// share of the width (4 widths / 8000 points, 0.05 %), which the edge limit takes here.
ReachLimits LimitsOf(int type)
{
    constexpr double SweepStep = 0.0005;
    return {(type == TemCavityType ? 0.04 : 0.02) + SweepStep, 0.1, 3.0};
}

// One number for "how far off", as the engine's judgement counts it: 1 at a limit.
struct Outcome {
    bool accepted = false;
    std::vector<std::string> notices;
};

class TunedRodTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::SetRodBandpassStart();
    }

    // Types the entry, picks Chebyshev and the loading, Calc; a refused Calc is
    // cancelled as the user would.
    Outcome Design(const RodEntry& e)
    {
        ui.ClearMessages();
        SpecBlock->DesignType = e.type;
        ui.OnDialog("CavDes", [&e](QDialog& d) {
            const auto type = [&d](const char* name, double value) {
                d.findChild<QLineEdit*>(name)->setText(QString::number(value, 'g', 12));
            };
            type("N", e.order);
            type("FO", e.f0);
            type("BW", e.bw);
            type("BWC", e.cutoffDb);
            type("RP", e.rippleDb);
            type("DEG", e.degrees);
            type("ZI", e.zi);
            type("ZE", e.ze);
            type("T", e.ratio);
            d.findChild<QRadioButton*>("CHEBBUT")->setChecked(true);
            d.findChild<QRadioButton*>(e.loading)->setChecked(true);
            d.findChild<QPushButton*>("Calc")->click();
            if (d.result() != QDialog::Accepted) {
                d.findChild<QPushButton*>("Cancel")->click();
            }
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
        Outcome out;
        out.accepted = RunCavDes(nullptr) == IdOk;
        for (const auto& m : ui.Messages()) {
            out.notices.push_back(m.text);
        }
        return out;
    }

    static AskedFilter AskedOf(const RodEntry& e)
    {
        return {false, e.f0 * 1e6, e.bw * 1e6, e.order, e.rippleDb, e.cutoffDb, e.ratio};
    }

    // The formulas' own network (or the classic one) for the filter the dialog stored;
    // false when it is refused.
    static bool BuildFormulas(int type, RodFinish finish = RodFinish::FormulasOnly)
    {
        switch (type) {
        case TemCavityType: return BuildCavityNetwork(finish);
        case ComblineType: return BuildComblineLines(finish) == 0;
        default: return BuildInterdigitalLines(finish) == 0;
        }
    }

    // The formulas' network of the entry, built quietly from its own prototype (the
    // dialog has put the blocks back after a refusal).
    static void BuildFormulasOf(const RodEntry& e)
    {
        SPECDAT& s = *SpecBlock;
        s.DesignType = e.type;
        s.Order = e.order;
        s.CenterFrequency = e.f0 * 1e6;
        s.Bandwidth = e.bw * 1e6;
        s.BandwidthLevelDb = e.cutoffDb;
        s.RippleDb = e.rippleDb;
        s.ResonatorLengthDeg = e.degrees;
        s.InternalImpedance = e.zi;
        s.SystemImpedance = e.ze;
        s.TerminationRatio = e.ratio;
        const std::string loading = e.loading;
        s.LoadingType = loading == "TRFR"    ? LoadingTransformer
                        : loading == "CAPL"  ? LoadingCapLoaded
                        : loading == "OSTUB" ? LoadingOpenStub
                                             : LoadingTapped;
        s.TransferType = TransferChebyshev;
        TemBlock->dielectricConstant = 1.0;
        ASSERT_EQ(MakeLowpassPrototype(), 0);
        BuildFormulas(e.type);
    }

    // Every part of CircuitBlock a shop can build: finite, a positive length within a
    // wave, capacitors from half a femtofarad, no reactance at the centre beyond a
    // million times, or below a millionth of, the system impedance; lines (the rods of
    // the tables for coupled rods, whose circuit lines stand for gaps) from 1 to 1000 ohm.
    static bool EveryElementBuildable(const RodEntry& e)
    {
        const double zs = e.ze, w = 2.0 * M_PI * e.f0 * 1e6;
        const auto within = [zs](double ohms) { return ohms >= 1e-6 * zs && ohms <= 1e6 * zs; };
        const auto lineOhms = [](double ohms) { return ohms >= 1.0 && ohms <= 1000.0; };
        const bool rods = e.type != TemCavityType;
        const CIRCUIT& c = *CircuitBlock;
        for (int b = 1; b <= c.BranchCount; ++b) {
            const BranchRecord& r = c.Branch[b];
            switch (r.Kind) {
            case BranchKind::C:
                if (!(r.Value1 >= 0.5e-15) || !within(1.0 / (w * r.Value1))) return false;
                break;
            case BranchKind::L:
                if (!within(w * r.Value1)) return false;
                break;
            case BranchKind::TLine:
            case BranchKind::ShortStub:
            case BranchKind::OpenStub:
                if ((!rods && !lineOhms(r.Value1)) || !(r.Value2 > 0.0 && r.Value2 <= 360.0)) return false;
                break;
            default:
                if (!std::isfinite(r.Value1) || !std::isfinite(r.Value2)) return false;
                break;
            }
        }
        for (int k = 1; rods && k <= TemBlock->rodCount; ++k)
            if (!lineOhms(TemBlock->rodSelfZ[k])) return false;
        return true;
    }

    // A refusal names the cause the entry holds, checked apart from the engine where a
    // sweep or a second design can show it.
    void ExpectRefusedForItsCause(const RodEntry& e, const std::string& notice)
    {
        const std::vector<std::pair<std::string, double>> typed{
            {"Center Frequency (MHz)", e.f0},    {"Bandwidth (MHz)", e.bw},        {"Bandwidth Cutoff (dB)", e.cutoffDb},
            {"TChebychev Ripple (dB)", e.rippleDb}, {"Resonator Length (degs)", e.degrees},
            {"Internal Impedance (Ohm)", e.zi}, {"External Impedance (Ohm)", e.ze}};
        // A field read before the ratio may refuse first.
        if (testing::FieldRangeHolds(notice, typed)) {
            return;
        }
        if (IsSingleTermination(e.ratio)) {
            EXPECT_EQ(notice, TwoEndsRatioMessage);
            return;
        }
        if (testing::EvenOrderRatioHolds(notice, e.order, e.ratio) ||
            testing::EvenOrderRatioEndHolds(notice, e.order, e.ratio)) {
            return;
        }
        const std::string tapPrefix(TapBeyondRodMessage, std::string(TapBeyondRodMessage).find(':'));
        const std::string noBand = FormatText(TunedUnmeasuredMessage, Construction(e.type));
        const std::string formulasNoBand = FormatText(FormulasUnmeasuredMessage, Construction(e.type));
        if (notice.rfind(tapPrefix, 0) == 0) {
            // The length named fits the taps: the same design with it is not refused so.
            EXPECT_STREQ(e.loading, "TAP");
            RodEntry longer = e;
            longer.degrees = std::stod(notice.substr(notice.rfind(' ') + 1));
            EXPECT_GT(longer.degrees, e.degrees);
            const Outcome again = Design(longer);
            for (const std::string& n : again.notices) {
                EXPECT_EQ(n.rfind(tapPrefix, 0), std::string::npos) << n;
                EXPECT_NE(n, TapOutOfRangeMessage);
            }
        } else if (notice.rfind(TapOutOfRangeMessage, 0) == 0) { // with the narrower band that builds
            EXPECT_STREQ(e.loading, "TAP");
        } else if (notice.rfind(noBand, 0) == 0 || notice.rfind(formulasNoBand, 0) == 0) {
            // Where it goes on, it names a narrower band for the cavity (the band named is
            // judged in tests/approximation/CavityWidestBandTest) and for the rods (judged in
            // RodNamedLimitTest), or says its search ran out of the Calc's time.
            const bool rods = e.type != TemCavityType;
            const std::string named =
                NamedAfter(notice, rods ? "Bandwidth (MHz) must be " : "Bandwidth (MHz) must be at most ");
            // Cap-loaded ends out of their loading's reach name shorter rods within it.
            const std::string shorter = NamedAfter(notice, "Resonator Length (degs) must be at most ");
            EXPECT_TRUE(notice == noBand || notice == formulasNoBand || !named.empty() || !shorter.empty() ||
                        notice.find("not found within the time") != std::string::npos)
                << notice;
            if (!named.empty()) {
                EXPECT_LT(std::stod(named), e.bw) << notice;
            }
            if (!shorter.empty()) {
                EXPECT_LT(std::stod(shorter), e.degrees) << notice;
            }
            // The formulas' network the tuner started from shows no band at the edges either.
            BuildFormulasOf(e);
            testing::SetLosslessElements();
            EXPECT_TRUE(testing::SweptNoPassBandAtTheEdges(AskedOf(e), LimitsOf(e.type).edge)) << notice;
        } else if (notice.rfind("Element values out of range", 0) == 0) {
            BuildFormulasOf(e);
            EXPECT_FALSE(EveryElementBuildable(e)) << notice;
        } else if (notice.rfind(CavityTooHighMessage, 0) == 0) {
            EXPECT_EQ(e.type, TemCavityType);
            ExpectTheEndsMatchAtTheValueNamed(e, notice);
        } else if (notice == ScaleNotFoundMessage || notice.rfind(ImpedanceOutOfRangeMessage, 0) == 0) {
            EXPECT_NE(e.type, TemCavityType) << notice;
        } else {
            ADD_FAILURE() << "refused for no cause the entry holds: " << notice;
        }
    }

    // The number a refusal names after `lead`, up to the "!" or " for"; empty where none.
    static std::string NamedAfter(const std::string& notice, const std::string& lead)
    {
        const auto at = notice.find(lead);
        if (at == std::string::npos) {
            return {};
        }
        const std::string rest = notice.substr(at + lead.size());
        return rest.substr(0, rest.find_first_not_of("0123456789.e-"));
    }

    // Ends too high to match: a value named is the cause. The line where equal ends do
    // not match at the length typed either, the ratio where they do; typed back, the
    // ends match.
    void ExpectTheEndsMatchAtTheValueNamed(const RodEntry& e, const std::string& notice)
    {
        const auto tooHigh = [](const Outcome& out) {
            return std::any_of(out.notices.begin(), out.notices.end(),
                               [](const std::string& n) { return n.rfind(CavityTooHighMessage, 0) == 0; });
        };
        RodEntry equal = e;
        equal.ratio = 1.0;
        const std::string length = NamedAfter(notice, "Resonator Length (degs) must be at most ");
        const std::string most = NamedAfter(notice, "Term. Ratio (above 0) must be at most ");
        const std::string least = NamedAfter(notice, "Term. Ratio (above 0) must be at least ");
        RodEntry named = e;
        if (!length.empty()) {
            named.degrees = std::stod(length);
            EXPECT_LT(named.degrees, e.degrees) << notice;
            EXPECT_TRUE(e.ratio == 1.0 || tooHigh(Design(equal))) << "equal ends match: " << notice;
        } else if (!most.empty() || !least.empty()) {
            named.ratio = std::stod(most.empty() ? least : most);
            EXPECT_TRUE(most.empty() ? e.ratio < named.ratio && named.ratio <= 1.0
                                     : e.ratio > named.ratio && named.ratio >= 1.0)
                << notice;
            EXPECT_FALSE(tooHigh(Design(equal))) << "equal ends do not match: " << notice;
        } else {
            EXPECT_EQ(notice, CavityTooHighMessage);
            return;
        }
        const Outcome back = Design(named);
        EXPECT_FALSE(tooHigh(back)) << notice << " typed back: " << ::testing::PrintToString(back.notices);
    }

    // Within the limits, or one message naming what it misses, or refused with the
    // blocks left as they were for the cause the entry holds; never worse than the
    // formulas' start.
    void ExpectMetOrToldOrRefused(const RodEntry& e)
    {
        SCOPED_TRACE(Describe(e));
        const auto circuit = Bytes(*CircuitBlock);
        const auto tem = Bytes(*TemBlock);
        const Outcome out = Design(e);
        AnaBlock->CapQ = AnaBlock->IndQ = AnaBlock->TLineQ = 1e15; // without losses
        // The cap-loaded ends may warn first that the rods are long for their loading,
        // naming the shorter rods within its reach, or saying that none build.
        const auto warning = [](const std::string& n) {
            return n.rfind(CapLoadedSpreadMessage, 0) == 0 || n == SpreadNoLengthMessage;
        };
        if (!out.accepted) {
            EXPECT_EQ(std::count_if(out.notices.begin(), out.notices.end(), std::not_fn(warning)), 1)
                << ::testing::PrintToString(out.notices);
            EXPECT_EQ(Bytes(*CircuitBlock), circuit);
            EXPECT_EQ(Bytes(*TemBlock), tem);
            const auto cause = std::find_if(out.notices.begin(), out.notices.end(), std::not_fn(warning));
            if (cause != out.notices.end()) {
                ExpectRefusedForItsCause(e, *cause);
            }
            ++refused;
            LogDesign(Describe(e), "refused");
            return;
        }
        const AskedFilter asked = AskedOf(e);
        ReachLimits limits = LimitsOf(e.type);
        const Reached reached = MeasureReached(asked, limits);
        const auto kept = Bytes(*CircuitBlock);
        // A classic network with no pass band at the edges (a lone crossing, a sliver) sets no floor.
        const bool classicBuilt = BuildFormulas(e.type, RodFinish::ClassicFormulas) && Bytes(*CircuitBlock) != kept &&
                                  !testing::SweptNoPassBandAtTheEdges(asked, LimitsOf(e.type).edge);
        const Reached classic = MeasureReached(asked, limits);
        BuildFormulas(e.type);
        const Reached start = MeasureReached(asked, limits);
        // The lines' frequency mapping softens the skirt whatever the tuning: the skirt
        // is held to 3 dB beyond what the formulas' own network gives over its own
        // pass-band level.
        limits.skirtDb += start.analysed ? std::max(0.0, start.skirtShortDb) + std::fabs(start.flatOffDb) : 0.0;
        const std::string outside = OutsideLimits(asked, reached, limits);
        // Tuned, or kept as the formulas give it where there is no ripple to tune to.
        const std::string tunedMiss = FormatText("The tuned %s misses the asked response: ", Construction(e.type));
        const std::string formulasMiss = FormatText("The %s misses the asked response: ", Construction(e.type));
        const auto namesMiss = [&](const std::string& n) {
            return n.rfind(tunedMiss, 0) == 0 || n.rfind(formulasMiss, 0) == 0;
        };
        const auto misses = std::count_if(out.notices.begin(), out.notices.end(), namesMiss);
        const bool told = misses == 1;
        EXPECT_TRUE(reached.analysed);
        EXPECT_TRUE(outside.empty() || told) << outside << ::testing::PrintToString(out.notices);
        EXPECT_LE(misses, 1) << ::testing::PrintToString(out.notices);
        for (const std::string& notice : out.notices) {
            EXPECT_TRUE(namesMiss(notice) || warning(notice)) << notice;
        }
        told ? ++missed : ++met;
        silent += outside.empty() || told ? 0 : 1;
        LogDesign(Describe(e), FormatText("%s | edges %.5f %.5f, ripple %.5f over, flat %.5f off", outside.empty() ? "within" : told ? "told" : "silently outside",
                                          reached.lowerEdge, reached.upperEdge, reached.rippleDb - e.rippleDb,
                                          reached.flatOffDb)
                                   .c_str());

        const double tuned = MisfitOf(reached, asked, limits);
        const double formulas = MisfitOf(start, asked, limits);
        // The two measures differ by the sweep step (0.05 % of the width of 2 %); within
        // the limits they may rank two designs that both meet them either way. Far off
        // its band a design's ripple band holds skirt, whose peaks the two sweeps sample
        // at different points: a hundredth of such a miss.
        constexpr double MeasureAllowance = 0.03;
        constexpr double FarOffAllowance = 0.01;
        EXPECT_TRUE(tuned <= 1.0 || tuned <= formulas * (1.0 + FarOffAllowance) + MeasureAllowance)
            << "worse than the formulas' start: " << tuned << " for " << formulas;
        // Nor worse than the classic network of its formulas.
        const double floor = classicBuilt ? MisfitOf(classic, asked, limits) : HUGE_VAL;
        const bool worse = !(tuned <= 1.0 || tuned <= floor * (1.0 + FarOffAllowance) + MeasureAllowance);
        worseThanClassic += worse ? 1 : 0;
        if (worse) {
            LogDesign(Describe(e), "worse than classic");
        }
        EXPECT_FALSE(worse) << "worse than the classic network: " << tuned << " for " << floor;
    }

    int met = 0, missed = 0, refused = 0, silent = 0, worseThanClassic = 0;
};

// ------------------------------------------------------------------ the axes
// Every construction at the cut-off level equal to the ripple and at 3 dB, ripples
// 0.01, 0.1 and 0.5 dB, ends 0.5, 1, 1.5 and 2, even and odd orders; then the designs
// users met missing their band.

struct AxisRow {
    int type;
    const char* loading;
    double bw, degrees;
};

// Bands each loading accepts: the TEM cavity up to 7.5 %, the open stub from 10 %.
constexpr AxisRow Constructions[] = {
    {ComblineType, "TAP", 50, 60},  {ComblineType, "TRFR", 50, 45},   {ComblineType, "CAPL", 50, 45},
    {InterdigitalType, "TAP", 50, 90}, {InterdigitalType, "TRFR", 50, 60}, {InterdigitalType, "CAPL", 50, 60},
    {InterdigitalType, "OSTUB", 150, 60}, {TemCavityType, "TAP", 50, 45},
};

struct Operating {
    int order;
    double ratio, rippleDb, cutoffDb;
};

// Each axis value on every construction (a covering, not the cross product).
constexpr Operating OperatingPoints[] = {
    {5, 2.0, 0.01, 3.0}, {4, 0.5, 0.1, 0.1}, {6, 1.5, 0.5, 3.0}, {5, 1.0, 0.01, 0.01}, {4, 2.0, 0.5, 0.5},
};

class TunedRodAxes : public TunedRodTest, public ::testing::WithParamInterface<AxisRow> {};

TEST_P(TunedRodAxes, MeetsTheAskedResponseOrSaysWhatItMisses)
{
    const AxisRow& c = GetParam();
    for (const Operating& p : OperatingPoints) {
        ExpectMetOrToldOrRefused(
            {c.type, c.loading, p.order, 1000, c.bw, c.degrees, 80.32, 50, p.ratio, p.rippleDb, p.cutoffDb});
    }
}

INSTANTIATE_TEST_SUITE_P(Constructions, TunedRodAxes, ::testing::ValuesIn(Constructions),
                         [](const ::testing::TestParamInfo<AxisRow>& info) {
                             return std::string("Type") + std::to_string(info.param.type) + info.param.loading;
                         });

// The designs that met their band only at the cut-off level equal to the ripple.
// The grid the accuracy list states for the tuned rods (30 to 90 deg, 3 to 5 % bands,
// N 3 to 9, ends in the ratio 0.5, 1 or 2), drawn at random: a long run whose logged
// edges and ripple the list quotes (CORVANE_SAMPLE_LOG=1).
TEST_F(TunedRodTest, DISABLED_StatedGrid)
{
    testing::SeededDraw draw(6601);
    for (int k = 0; k < 240; ++k) {
        // Not the open stub, which takes 10 % and up (its own line in the list).
        static constexpr int Rows[] = {0, 1, 2, 3, 4, 5, 7};
        const AxisRow& c = Constructions[Rows[draw.Whole(0, 6)]];
        const double ratios[] = {0.5, 1.0, 2.0};
        const double ripple = draw.Chance(0.5) ? 0.1 : 0.01;
        ExpectMetOrToldOrRefused({c.type, c.loading, draw.Whole(3, 9), 1000, draw.Uniform(30.0, 50.0),
                                  draw.Uniform(30.0, c.type == ComblineType ? 87.9 : 90.0), 80.32, 50, ratios[draw.Whole(0, 2)], ripple,
                                  draw.Chance(0.5) ? 3.0 : ripple});
    }
}

TEST_F(TunedRodTest, TheDesignsFoundMissingTheirBand)
{
    const RodEntry rows[] = {
        {ComblineType, "TAP", 5, 1000, 50, 60, 80.32, 50, 2.0, 0.01, 0.01},
        {ComblineType, "TAP", 5, 1000, 50, 60, 80.32, 50, 2.0, 0.01, 3.0},
        {ComblineType, "TAP", 5, 1000, 50, 45, 80.32, 50, 2.0, 0.01, 3.0},
        {ComblineType, "TAP", 5, 1000, 50, 60, 80.32, 50, 1.5, 0.01, 3.0},
        {ComblineType, "TAP", 5, 1000, 50, 60, 80.32, 50, 0.5, 0.01, 3.0},
        {InterdigitalType, "TAP", 4, 1000, 50, 90, 80.32, 50, 2.0, 0.01, 3.0},
        {InterdigitalType, "OSTUB", 9, 1000, 100, 60, 80.32, 50, 2.0, 0.1, 3.0},
        {TemCavityType, "TAP", 4, 1000, 75, 60, 60, 50, 2.0, 0.01, 3.0},
    };
    for (const RodEntry& e : rows) {
        ExpectMetOrToldOrRefused(e);
    }
}

// Between ends a hundred thousand times apart the tuner leaves a transmission peak in
// the pass band far narrower than the step of the engine's sweep of the ripple band: a
// measure reading the least loss about its least sample only ranks the tuned network
// above its start, which the plain sweep finds nearer (the TEM cavity 360 against 297,
// the interdigital 353 against 343).
TEST_F(TunedRodTest, TheDesignsKeptBesideANarrowTransmissionPeak)
{
    const RodEntry rows[] = {
        {TemCavityType, "TAP", 8, 603.09070696143465, 2.5183189835273176, 26.6980064336909, 268.1589404049347,
         32.299776182400436, 5.1498190105670771e-06, 0.021131324718642781, 0.021131324718642781},
        {InterdigitalType, "TAP", 5, 8735.0655030651287, 33.312780681730999, 88.368173900758848, 0.58534404325788914,
         0.0069261202671724266, 7.4094143170504246e-05, 1.4024872553709471, 3},
    };
    for (const RodEntry& e : rows) {
        ExpectMetOrToldOrRefused(e);
    }
}

// Refused as showing no pass band at the asked edges, where the plain sweep crosses the
// cut-off level only in a sliver at the centre (30 and 12 kHz of a 94 and a 24 MHz band:
// resonators a hundred thousand and a thousand times under the system impedance) or at
// isolated reflection zeros between ripples 37 dB deep (a system impedance of 0.2 ohm
// behind 29-ohm rods): the sweep confirms there is no band to judge.
TEST_F(TunedRodTest, TheRefusalsForNoPassBandHoldOnThePlainSweep)
{
    const RodEntry rows[] = {
        {TemCavityType, "TAP", 1, 3350.6818702489836, 93.966113565455615, 21.678852657135575, 0.0046365669466801682,
         636.7179735604185, 6.8507155687376429, 0.079006592153322494, 3},
        {InterdigitalType, "CAPL", 2, 156.18056433294461, 24.015260509760129, 67.244331429894075, 0.26164173432974486,
         249.22847289270862, 68652.280694516434, 0.07631924901597574, 3},
        {InterdigitalType, "TAP", 4, 1853.8164208586138, 916.72452114823739, 41.107462977757677, 29.353597488528461,
         0.20500534293578659, 1, 0.0080842032707984166, 0.023026164218342301},
        // Tuned to a transmission spike the engine's samples happened to land on: it was
        // kept and told an edge 68 % of the width off, where the plain sweep passes nothing.
        {TemCavityType, "TAP", 4, 210.03168870391028, 7.6523695566482672, 22.649819702887907, 0.0029931209572384349,
         59.505317532533851, 0.018246064368096161, 8.8507622907663759, 14.531701146757415},
    };
    for (const RodEntry& e : rows) {
        ExpectMetOrToldOrRefused(e);
    }
    EXPECT_EQ(refused, 4);
}

// A classic network whose sweep crosses the cut-off level only in a sliver sets no floor:
// the edges read off a sliver say nothing of a band (the TEM cavity N 9 was held to a
// classic "544" made of two crossings a hair apart, which the engine cannot measure).
TEST_F(TunedRodTest, AClassicNetworkWithNoPassBandSetsNoFloor)
{
    ExpectMetOrToldOrRefused({TemCavityType, "TAP", 9, 102.07699128703808, 3.098615004927646, 9.1374691247008748,
                              0.0056333557507880945, 21.726667518137045, 2.340699689769234, 0.0060273923144113506,
                              0.0060273923144113506});
    EXPECT_EQ(worseThanClassic, 0);
}

// A single termination: the end couplings of every construction match resistive
// ports, so the ratio field refuses 0 with the one message, the design untouched; the
// smallest ratio above 0 is designed.
TEST_F(TunedRodTest, ASingleTerminationIsRefusedAtTheRatioField)
{
    for (const AxisRow& c : Constructions) {
        for (const int order : {2, 5}) {
            const RodEntry e{c.type, c.loading, c.loading == std::string("OSTUB") ? order + 2 : order,
                             1000, c.bw, c.degrees, 80.32, 50, 0.0, 0.1, 3};
            SCOPED_TRACE(Describe(e));
            SpecBlock->DesignType = e.type;
            const auto spec = Bytes(*SpecBlock);
            const auto circuit = Bytes(*CircuitBlock);
            const Outcome out = Design(e);
            EXPECT_FALSE(out.accepted);
            EXPECT_EQ(out.notices, std::vector<std::string>{TwoEndsRatioMessage});
            EXPECT_EQ(Bytes(*SpecBlock), spec);
            EXPECT_EQ(Bytes(*CircuitBlock), circuit);
        }
    }
    // The combline: swept before into a 5e7-ohm end.
    ExpectMetOrToldOrRefused({ComblineType, "TAP", 2, 2333, 13.05, 44.6, 143, 50, 0.0, 0.969, 3});
    EXPECT_EQ(refused, 1);
}

// Taps the formulas put past the rods' open ends are refused naming the shortest rods
// that hold them (which design), not as an element out of range.
TEST_F(TunedRodTest, TapsBeyondTheRodsEndsNameTheLengthThatFits)
{
    const RodEntry rows[] = {
        {InterdigitalType, "TAP", 8, 378.7, 23.15, 1, 190.4, 50, 1.5, 0.0235, 3},
        {ComblineType, "TAP", 5, 1000, 100, 2, 80.32, 50, 1, 0.1, 3},
    };
    for (const RodEntry& e : rows) {
        SCOPED_TRACE(Describe(e));
        const Outcome out = Design(e);
        ASSERT_FALSE(out.accepted);
        ASSERT_EQ(out.notices.size(), 1U) << ::testing::PrintToString(out.notices);
        EXPECT_EQ(out.notices[0].rfind("The taps lie beyond the rods' ends: Resonator Length (degs) must be at least ", 0),
                  0U)
            << out.notices[0];
        ExpectRefusedForItsCause(e, out.notices[0]);
    }
}

// The ends of what the fields accept: a resonator impedance far under and far over the
// system's, ends far apart, a deep ripple. Each is met, named or
// refused, and whatever is kept holds finite values only.
TEST_F(TunedRodTest, TheEndsOfEachFieldsRange)
{
    for (const AxisRow& c : Constructions) {
        const RodEntry rows[] = {
            {c.type, c.loading, 4, 1000, c.bw, c.degrees, 1.5e-8, 50, 1, 0.1, 3},
            {c.type, c.loading, 4, 1000, c.bw, c.degrees, 1e6, 50, 1, 0.1, 3},
            {c.type, c.loading, 5, 1000, c.bw, c.degrees, 80.32, 50, 1000, 0.1, 3},
            {c.type, c.loading, 5, 1000, c.bw, c.degrees, 80.32, 50, 0.001, 0.1, 3},
            {c.type, c.loading, 5, 1000, c.bw, c.degrees, 80.32, 50, 1, 20, 30},
        };
        for (const RodEntry& e : rows) {
            ExpectMetOrToldOrRefused(e);
            for (int b = 1; b <= CircuitBlock->BranchCount; ++b) {
                const BranchRecord& r = CircuitBlock->Branch[b];
                EXPECT_TRUE(std::isfinite(r.Value1) && std::isfinite(r.Value2)) << Describe(e) << " branch " << b;
            }
        }
    }
}

// A resonator impedance no network of the dialog can hold (its rods and lines would lie
// beyond a million times, or below a millionth of, the system impedance) is refused by
// the field itself, and the user's design stays as it was.
TEST_F(TunedRodTest, AResonatorImpedanceNoNetworkHoldsIsRefusedByItsField)
{
    const struct {
        double zi, ze;
        const char* message;
    } rows[] = {
        {1.5e-8, 50, "Internal Impedance (Ohm) must be a number from 0.00005 to 1000000"},
        {4e-5, 50, "Internal Impedance (Ohm) must be a number from 0.00005 to 1000000"},
        {6e5, 0.5, "Internal Impedance (Ohm) must be a number from 0.0000005 to 500000"},
    };
    for (const AxisRow& c : Constructions) {
        for (const auto& row : rows) {
            const RodEntry e{c.type, c.loading, 5, 1000, c.bw, c.degrees, row.zi, row.ze, 1, 0.1, 3};
            SCOPED_TRACE(Describe(e));
            SpecBlock->DesignType = e.type;
            const auto spec = Bytes(*SpecBlock);
            const auto circuit = Bytes(*CircuitBlock);
            const auto tem = Bytes(*TemBlock);
            const Outcome out = Design(e);
            EXPECT_FALSE(out.accepted);
            EXPECT_EQ(out.notices, std::vector<std::string>{row.message});
            EXPECT_EQ(Bytes(*SpecBlock), spec);
            EXPECT_EQ(Bytes(*CircuitBlock), circuit);
            EXPECT_EQ(Bytes(*TemBlock), tem);
        }
    }
}

// ------------------------------------------------------------------ a random sample
// Designs drawn over what the dialog accepts, each field an axis: the order 2..23 (the
// open stub from 4, the cavity from 1), the band from 0.5 % to what each loading
// accepts (the combline and tapped or cap-loaded interdigital to 40 %), the rods'
// length to what each accepts, the resonators' impedance, the system impedance, the
// ends, the ripple and the cut-off level. The centre scales every TEM design alike.

using Draw = testing::WordDraw;

RodEntry DrawEntry(Draw& draw, int type)
{
    RodEntry e{};
    e.type = type;
    static constexpr const char* Loadings[] = {"TAP", "TRFR", "CAPL", "OSTUB"};
    e.loading = type == TemCavityType ? "TAP" : Loadings[draw.Whole(0, type == ComblineType ? 2 : 3)];
    const bool stub = std::string(e.loading) == "OSTUB";
    // Orders weighted to the ones built most; the high ones (slow to tune under the
    // sanitizers) all drawn now and then.
    e.order = draw.Uniform(0.0, 1.0) < 0.92 ? draw.Whole(stub ? 4 : 2, 9) : draw.Whole(10, 23);
    e.f0 = draw.LogUniform(100, 10000);
    double lowest = 0.005, widest = 0.4;
    if (type == TemCavityType) {
        widest = 0.075;
    } else if (stub) {
        lowest = 0.1;
    } else if (type == InterdigitalType && std::string(e.loading) == "TRFR") {
        widest = 0.1;
    }
    e.bw = e.f0 * draw.LogUniform(lowest, widest);
    const double longest = type == ComblineType ? 87.0 : type == InterdigitalType ? 90.0 : 170.0;
    e.degrees = draw.Uniform(10.0, std::string(e.loading) == "CAPL" ? std::min(longest, 89.0) : longest);
    e.zi = draw.LogUniform(30.0, 150.0);
    e.ze = draw.LogUniform(20.0, 100.0);
    e.ratio = draw.Uniform(0.0, 1.0) < 0.25 ? 1.0 : draw.LogUniform(0.25, 4.0);
    e.rippleDb = draw.LogUniform(0.005, 1.0);
    const double level = draw.Uniform(0.0, 1.0);
    e.cutoffDb = level < 0.3 ? e.rippleDb : level < 0.7 ? 3.0 : draw.Uniform(e.rippleDb, 10.0);
    return e;
}

// The same designs drawn over the whole of what the dialog accepts: the rods from a
// degree to the longest each loading takes, impedances from a milliohm to a megohm, the
// ends from 0 (one end unterminated) to a million, the ripple from 0 (maximally flat)
// to 100 dB, the cut-off level from the ripple to 300 dB, and the band from a
// hundredth of a percent of the centre to half of it: this test's sweep reaches two
// widths below the centre, which a wider band would take below 0 Hz.
RodEntry DrawWideEntry(Draw& draw, int type)
{
    RodEntry e = DrawEntry(draw, type);
    const bool stub = std::string(e.loading) == "OSTUB";
    const bool transformer = std::string(e.loading) == "TRFR";
    e.order = draw.Uniform(0.0, 1.0) < 0.9 ? draw.Whole(stub ? 4 : type == TemCavityType ? 1 : 2, 9)
                                           : draw.Whole(10, 23);
    double lowest = 1e-4, widest = 0.5;
    if (type == TemCavityType) {
        widest = 0.075;
    } else if (stub) {
        lowest = 0.1;
    } else if (type == InterdigitalType && transformer) {
        widest = 0.1;
    }
    e.bw = e.f0 * (draw.Uniform(0.0, 1.0) < 0.5 ? draw.LogUniform(lowest, widest) : draw.Uniform(lowest, widest));
    const double longest = type == ComblineType ? 87.99 : type == InterdigitalType ? 90.0 : 179.9;
    e.degrees = draw.Uniform(1.0, std::string(e.loading) == "CAPL" ? std::min(longest, 89.99) : longest);
    e.zi = draw.Uniform(0.0, 1.0) < 0.5 ? draw.LogUniform(1e-3, 1e6) : draw.LogUniform(10.0, 300.0);
    e.ze = draw.Uniform(0.0, 1.0) < 0.5 ? draw.LogUniform(1e-3, 1e6) : draw.LogUniform(10.0, 300.0);
    const double ends = draw.Uniform(0.0, 1.0);
    e.ratio = ends < 0.15 ? 0.0 : ends < 0.3 ? 1.0 : ends < 0.65 ? draw.LogUniform(1e-6, 1e6) : draw.LogUniform(0.1, 10.0);
    const double ripple = draw.Uniform(0.0, 1.0);
    e.rippleDb = ripple < 0.1 ? 0.0 : ripple < 0.55 ? draw.LogUniform(1e-3, 100.0) : draw.LogUniform(0.005, 1.0);
    const double level = draw.Uniform(0.0, 1.0);
    e.cutoffDb = level < 0.2 ? e.rippleDb
                 : level < 0.4 ? std::max(3.0, e.rippleDb)
                 : level < 0.7 ? draw.LogUniform(std::max(e.rippleDb, 1e-3), 300.0)
                               : draw.Uniform(e.rippleDb, 300.0);
    return e;
}

struct SampleRow {
    int type;
    std::uint32_t seed;
    int count;
    RodEntry (*draw)(Draw&, int) = DrawEntry;
};

class TunedRodSample : public TunedRodTest, public ::testing::WithParamInterface<SampleRow> {
protected:
    void ExpectEachDrawn()
    {
        const SampleRow& row = GetParam();
        Draw draw(row.seed);
        for (int k = 0; k < row.count; ++k) {
            ExpectMetOrToldOrRefused(row.draw(draw, row.type));
        }
        std::printf("%s: %d met, %d told what they miss, %d refused, %d silently outside, %d worse than classic\n",
                    Construction(row.type), met, missed, refused, silent, worseThanClassic);
    }
};

std::string SampleName(const ::testing::TestParamInfo<SampleRow>& info) { return "Seed" + std::to_string(info.param.seed); }

// One suite a construction, so that they run side by side.
class TunedComblineSample : public TunedRodSample {};
class TunedInterdigitalSample : public TunedRodSample {};
class TunedCavitySample : public TunedRodSample {};

TEST_P(TunedComblineSample, NoneSilentlyOutsideNorWorseThanItsFormulas) { ExpectEachDrawn(); }
TEST_P(TunedInterdigitalSample, NoneSilentlyOutsideNorWorseThanItsFormulas) { ExpectEachDrawn(); }
TEST_P(TunedCavitySample, NoneSilentlyOutsideNorWorseThanItsFormulas) { ExpectEachDrawn(); }

INSTANTIATE_TEST_SUITE_P(Seeded, TunedComblineSample,
                         ::testing::Values(SampleRow{ComblineType, 55001, 20}, SampleRow{ComblineType, 55002, 20}),
                         SampleName);
INSTANTIATE_TEST_SUITE_P(Seeded, TunedInterdigitalSample,
                         ::testing::Values(SampleRow{InterdigitalType, 55003, 20},
                                           SampleRow{InterdigitalType, 55004, 20}),
                         SampleName);
INSTANTIATE_TEST_SUITE_P(Seeded, TunedCavitySample, ::testing::Values(SampleRow{TemCavityType, 55005, 20}),
                         SampleName);

// Over the whole of what the dialog accepts, several suites a construction.
class WideComblineSample : public TunedRodSample {};
class WideInterdigitalSample : public TunedRodSample {};
class WideCavitySample : public TunedRodSample {};

TEST_P(WideComblineSample, NoneSilentlyOutsideNorWorseThanItsFormulas) { ExpectEachDrawn(); }
TEST_P(WideInterdigitalSample, NoneSilentlyOutsideNorWorseThanItsFormulas) { ExpectEachDrawn(); }
TEST_P(WideCavitySample, NoneSilentlyOutsideNorWorseThanItsFormulas) { ExpectEachDrawn(); }

INSTANTIATE_TEST_SUITE_P(Seeded, WideComblineSample,
                         ::testing::Values(SampleRow{ComblineType, 58001, 20, DrawWideEntry},
                                           SampleRow{ComblineType, 58002, 20, DrawWideEntry}),
                         SampleName);
INSTANTIATE_TEST_SUITE_P(Seeded, WideInterdigitalSample,
                         ::testing::Values(SampleRow{InterdigitalType, 58003, 20, DrawWideEntry},
                                           SampleRow{InterdigitalType, 58004, 20, DrawWideEntry}),
                         SampleName);
INSTANTIATE_TEST_SUITE_P(Seeded, WideCavitySample,
                         ::testing::Values(SampleRow{TemCavityType, 58005, 20, DrawWideEntry}),
                         SampleName);

// The large samples, run by hand (--gtest_also_run_disabled_tests); their counts are
// in the README's accuracy lines.
INSTANTIATE_TEST_SUITE_P(DISABLED_Large, WideComblineSample,
                         ::testing::Values(SampleRow{ComblineType, 59001, 150, DrawWideEntry}), SampleName);
INSTANTIATE_TEST_SUITE_P(DISABLED_Large, WideInterdigitalSample,
                         ::testing::Values(SampleRow{InterdigitalType, 59002, 150, DrawWideEntry}), SampleName);
INSTANTIATE_TEST_SUITE_P(DISABLED_Large, WideCavitySample,
                         ::testing::Values(SampleRow{TemCavityType, 59003, 150, DrawWideEntry}), SampleName);

} // namespace
} // namespace corvane
