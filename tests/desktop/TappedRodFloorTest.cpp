// Tapped combline and interdigital band-passes of narrow bands between unequal ends,
// designed through their dialog: a refusal for a part no shop builds names the internal
// impedance that builds, the same whatever beyond it was typed; typed back it builds and
// 1 % beyond it is refused; and no design is refused whose network, with its parts that
// are opens where they stand left out, builds and meets the asked response by the
// test's own sweep.

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "approximation/forms/CavityDesignDialog.h"
#include "circuit/BranchEdit.h"
#include "design/Blocks.h"
#include "design/TemBlock.h"
#include "design/TextFormat.h"
#include "platform/HeldMessages.h"
#include "prototype/ProtoChoice.h"
#include "support/AskedFilter.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/SeededDraw.h"
#include "synthesis/CombInterdigital.h"
#include "synthesis/TemNetworkParts.h"

namespace corvane {
namespace {

struct RodEntry {
    int type; // 7 combline, 8 interdigital
    int order;
    double f0, bw, degrees, zi, ze, ratio, rippleDb, cutoffDb;
};

std::string Describe(const RodEntry& e)
{
    return FormatText("type %d N %d, %.10g/%.10g MHz, %.10g deg, Zi %.10g, Ze %.10g, ends %.10g, ripple %.10g, "
                      "cut-off %.10g",
                      e.type, e.order, e.f0, e.bw, e.degrees, e.zi, e.ze, e.ratio, e.rippleDb, e.cutoffDb);
}

constexpr const char* ImpedanceLabel = "Internal Impedance (Ohm)";
constexpr double SmallestCapacitor = 0.5e-15; // F: the strays of a part's own connections
constexpr double LowestLineOhms = 1.0, HighestLineOhms = 1000.0;

// The test's own judge of what a shop builds in a rod network: every capacitor from
// half a femtofarad, the rods of the tables from 1 to 1000 ohm, every length positive
// and within a wave.
bool ShopBuilds()
{
    const CIRCUIT& c = *CircuitBlock;
    for (int b = 1; b <= c.BranchCount; ++b) {
        const BranchRecord& r = c.Branch[b];
        if (r.Kind == BranchKind::C && !(r.Value1 >= SmallestCapacitor))
            return false;
        if ((r.Kind == BranchKind::TLine || r.Kind == BranchKind::ShortStub || r.Kind == BranchKind::OpenStub) &&
            !(r.Value2 > 0.0 && r.Value2 <= 360.0))
            return false;
    }
    const TEMDAT& t = *TemBlock;
    for (int k = 1; k <= t.rodCount; ++k)
        if (!(t.rodSelfZ[k] >= LowestLineOhms && t.rodSelfZ[k] <= HighestLineOhms))
            return false;
    return true;
}

// Shunt capacitors too small to make, taken out as opens.
void TakeOutTinyShuntCapacitors()
{
    CIRCUIT& c = *CircuitBlock;
    for (int b = c.BranchCount; b >= 1; --b) {
        const BranchRecord& r = c.Branch[b];
        if (r.Kind == BranchKind::C && r.Series == 0 && r.Value1 < SmallestCapacitor)
            DeleteBranch(b, &c);
    }
}

// The sweep's limits: the edges within 2 % of the width (and a 8001-point step), the
// ripple within 0.1 dB; the rods' own skirt is not judged.
testing::ReachLimits Limits() { return {0.02 + 0.0005, 0.1, HUGE_VAL}; }

testing::AskedFilter AskedOf(const RodEntry& e)
{
    return {false, e.f0 * 1e6, e.bw * 1e6, e.order, e.rippleDb, e.cutoffDb, e.ratio};
}

struct Outcome {
    bool kept = false;
    std::vector<std::string> messages;
};

class TappedRodFloor : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::SetRodBandpassStart();
    }

    Outcome Design(const RodEntry& e, const std::string& zi = {}, const std::string& degrees = {})
    {
        ui.ClearMessages();
        SpecBlock->DesignType = e.type;
        ui.OnDialog("CavDes", [&e, &zi, &degrees](QDialog& d) {
            const auto type = [&d](const char* name, const QString& text) {
                d.findChild<QLineEdit*>(name)->setText(text);
            };
            const auto number = [](double v) { return QString::number(v, 'g', 12); };
            type("N", number(e.order));
            type("FO", number(e.f0));
            type("BW", number(e.bw));
            type("BWC", number(e.cutoffDb));
            type("RP", number(e.rippleDb));
            type("DEG", degrees.empty() ? number(e.degrees) : QString::fromStdString(degrees));
            type("ZI", zi.empty() ? number(e.zi) : QString::fromStdString(zi));
            type("ZE", number(e.ze));
            type("T", number(e.ratio));
            d.findChild<QRadioButton*>("CHEBBUT")->setChecked(true);
            d.findChild<QRadioButton*>("TAP")->setChecked(true);
            d.findChild<QPushButton*>("Calc")->click();
            if (d.result() != QDialog::Accepted)
                d.findChild<QPushButton*>("Cancel")->click();
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
        Outcome out;
        out.kept = RunCavDes(nullptr) == IdOk;
        for (const auto& m : ui.Messages())
            out.messages.push_back(m.text);
        return out;
    }

    // Whether the tuned network of the entry, its tiny shunt capacitors out, builds and
    // meets the asked response; built quietly from its own prototype.
    static bool NetworkMeets(const RodEntry& e)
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
        s.LoadingType = LoadingTapped;
        s.TransferType = TransferChebyshev;
        TemBlock->dielectricConstant = 1.0;
        const HeldMessages quiet(HeldMessages::Prompts::Hold);
        if (MakeLowpassPrototype() != 0)
            return false;
        const int refused = e.type == 7 ? BuildComblineLines(RodFinish::Tuned) : BuildInterdigitalLines(RodFinish::Tuned);
        if (refused != 0)
            return false;
        TakeOutTinyShuntCapacitors();
        testing::SetLosslessElements();
        if (!ShopBuilds())
            return false;
        const testing::Reached r = testing::MeasureReached(AskedOf(e), Limits());
        return r.analysed && testing::OutsideLimits(AskedOf(e), r, Limits()).empty();
    }

    static std::optional<std::string> NamedImpedance(const Outcome& o)
    {
        const std::string key = std::string(ImpedanceLabel) + " must be at most ";
        for (const std::string& m : o.messages) {
            const auto at = m.find(key);
            if (at != std::string::npos) {
                std::string v = m.substr(at + key.size());
                return v.substr(0, v.find_first_of(" !;"));
            }
        }
        return std::nullopt;
    }

    static bool RefusedForAPart(const Outcome& o)
    {
        for (const std::string& m : o.messages)
            if (m.rfind("Element values out of range", 0) == 0)
                return true;
        return false;
    }

    // Counts of one entry's verdicts, for the sample's report.
    struct Tally {
        int designs = 0, kept = 0, refusedForPart = 0, limitBuilds = 0, beyondRefused = 0, sameLimit = 0;
        int refusedMeeting = 0;
    };

    // Judges one entry: a kept design builds; a refusal for a part names a limit that
    // builds typed back, one a hundredth beyond it is refused, another value beyond names
    // the same; and the network refused does not meet.
    void Judge(const RodEntry& e, Tally& tally)
    {
        ++tally.designs;
        const Outcome o = Design(e);
        if (o.kept) {
            ++tally.kept;
            EXPECT_TRUE(ShopBuilds()) << Describe(e) << ": kept a part no shop builds";
            return;
        }
        if (!RefusedForAPart(o))
            return;
        ++tally.refusedForPart;
        const std::optional<std::string> limit = NamedImpedance(o);
        if (limit) {
            const Outcome back = Design(e, *limit);
            EXPECT_TRUE(back.kept) << Describe(e) << ": " << *limit << " typed back: "
                                   << (back.messages.empty() ? "" : back.messages.back());
            tally.limitBuilds += back.kept ? 1 : 0;
            if (back.kept) {
                EXPECT_TRUE(ShopBuilds()) << Describe(e) << ": " << *limit << " typed back kept a part no shop builds";
            }
            const Outcome past = Design(e, FormatText("%.10g", std::stod(*limit) * 1.01));
            EXPECT_FALSE(past.kept) << Describe(e) << ": 1 % beyond " << *limit << " kept";
            tally.beyondRefused += past.kept ? 0 : 1;
            const Outcome other = Design(e, FormatText("%.10g", std::stod(*limit) * 1.5));
            EXPECT_EQ(NamedImpedance(other), limit) << Describe(e) << ": beyond it by half names another limit: "
                                                    << (other.messages.empty() ? "" : other.messages.back());
            tally.sameLimit += NamedImpedance(other) == limit ? 1 : 0;
        }
        const bool meets = NetworkMeets(e);
        EXPECT_FALSE(meets) << Describe(e) << ": refused though its network meets: " << o.messages.back();
        tally.refusedMeeting += meets ? 1 : 0;
    }
};

TEST_F(TappedRodFloor, TheNamedImpedanceBuildsTypedBack)
{
    // The case the refusal once named 22.17 and then ever lower limits for.
    Tally tally;
    Judge({8, 7, 2000.0, 2.0, 90.0, 80.0, 50.0, 10.0, 0.1, 3.0}, tally);
}

// Its tap-correction capacitor of half an attofarad is an open where it stands: it is
// left out, and what a refusal then names is a part the network needs.
TEST_F(TappedRodFloor, AnOpenThatChangesNothingIsLeftOut)
{
    for (const double ratio : {0.1, 10.0}) {
        const RodEntry e{8, 3, 2000.0, 2.0, 90.0, 80.0, 50.0, ratio, 0.1, 3.0};
        Tally tally;
        Judge(e, tally);
        const Outcome o = Design(e);
        for (const std::string& m : o.messages)
            EXPECT_EQ(m.find("aF"), std::string::npos) << m;
        const std::string key = "a capacitor of ";
        for (const std::string& m : o.messages) {
            if (const auto at = m.find(key); at != std::string::npos && m.find(" fF", at) != std::string::npos) {
                EXPECT_GT(std::stod(m.substr(at + key.size())), 0.01) << Describe(e) << ": " << m;
            }
        }
    }
}

// Narrow bands between ends 5:1 or more, both ways round.
RodEntry Drawn(testing::SeededDraw& draw)
{
    RodEntry e{};
    e.type = draw.Chance(0.5) ? 8 : 7;
    e.order = draw.Whole(3, 7);
    e.f0 = draw.LogUniform(300.0, 6000.0);
    e.bw = e.f0 * 1e-3;
    e.degrees = e.type == 8 ? (draw.Chance(0.5) ? 90.0 : draw.Uniform(60.0, 89.9)) : draw.Uniform(30.0, 80.0);
    e.zi = draw.Uniform(40.0, 120.0);
    e.ze = 50.0;
    const double ends = draw.LogUniform(5.0, 20.0);
    e.ratio = draw.Chance(0.5) ? ends : 1.0 / ends;
    e.rippleDb = draw.Chance(0.5) ? 0.1 : 0.01;
    e.cutoffDb = draw.Chance(0.5) ? 3.0 : e.rippleDb;
    return e;
}

TEST_F(TappedRodFloor, ASeededSampleOfNarrowBandsBetweenUnequalEnds)
{
    // CORVANE_TAPPED_SAMPLE sets a longer run; CI draws a few.
    const char* count = std::getenv("CORVANE_TAPPED_SAMPLE");
    const int designs = count != nullptr ? std::atoi(count) : 6;
    testing::SeededDraw draw(7301);
    Tally tally;
    for (int k = 0; k < designs; ++k)
        Judge(Drawn(draw), tally);
    std::printf("tapped sample: %d designs, %d kept, %d refused for a part, %d limits build typed back, %d refused 1 %% "
                "beyond, %d name the same limit from beyond, %d refused whose network meets\n",
                tally.designs, tally.kept, tally.refusedForPart, tally.limitBuilds, tally.beyondRefused, tally.sameLimit,
                tally.refusedMeeting);
}

// Wide bands on short rods put the taps past the rods' ends: the length the refusal
// names builds the design typed back.
TEST_F(TappedRodFloor, TheNamedTapLengthBuilds)
{
    testing::SeededDraw draw(7302);
    const std::string key = "Resonator Length (degs) must be at least ";
    int named = 0, built = 0;
    for (int k = 0; k < 16; ++k) {
        RodEntry e{};
        e.type = draw.Chance(0.5) ? 8 : 7;
        e.order = draw.Whole(2, 6);
        e.f0 = 1000.0;
        e.bw = draw.Uniform(150.0, 450.0);
        e.degrees = draw.Uniform(10.0, 45.0);
        e.zi = draw.Uniform(40.0, 120.0);
        e.ze = 50.0;
        e.ratio = 1.0;
        e.rippleDb = 0.1;
        e.cutoffDb = 3.0;
        const Outcome o = Design(e);
        for (const std::string& m : o.messages) {
            const auto at = m.find(key);
            if (at == std::string::npos)
                continue;
            ++named;
            std::string length = m.substr(at + key.size());
            length = length.substr(0, length.find_first_of(" !"));
            const Outcome back = Design(e, {}, length);
            EXPECT_TRUE(back.kept) << Describe(e) << ": the named " << length << " typed back: "
                                   << (back.messages.empty() ? "" : back.messages.back());
            built += back.kept ? 1 : 0;
        }
    }
    std::printf("named tap lengths: %d, built typed back: %d\n", named, built);
}

} // namespace
} // namespace corvane
