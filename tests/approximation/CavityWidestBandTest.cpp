// The TEM cavity's widest band, named where a wider one is typed: typed back the user's
// way into the dialog, everything else as typed, it is not refused at the bandwidth and
// the cavity it keeps shows a pass band at the asked edges on a sweep through the
// solver; a band 1 % wider is refused; every band beyond names the same one.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>
#include <gtest/gtest.h>

#include "approximation/forms/CavityDesignDialog.h"
#include "design/Blocks.h"
#include "design/DefaultDesign.h"
#include "design/PressClock.h"
#include "design/TextFormat.h"
#include "synthesis/CavityNetwork.h"
#include "support/AskedFilter.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/DialogFocus.h"
#include "support/RefusalCause.h"
#include "support/SeededDraw.h"
#include "support/SweptPassBand.h"

namespace corvane {
namespace {

using testing::AskedFilter;
using testing::DesignStateTest;
using testing::SeededDraw;

constexpr int TemCavityType = 6;
// The cavity holds its edges to 4 % of the width.
constexpr double CavityEdgeLimit = 0.04;

// What one Calc left: the messages, the field holding the cursor, whether it closed.
struct Outcome {
    std::string messages; // every message, one a line
    std::string focused;
    bool built = false;
    bool Says(const std::string& part) const { return messages.find(part) != std::string::npos; }
};

// One cavity as the user types it (display units: MHz, Ohm, dB, degrees).
struct Cavity {
    int order = 5;
    double centre = 1000.0;
    double cutoffDb = 0.1;
    double rippleDb = 0.1;
    double degrees = 45.0;
    double internal = 80.32;
    double external = 50.0;
    double ratio = 1.0;

    std::string Text() const
    {
        return FormatText("N %d, FO %.9g, BWC %.9g, RP %.9g, DEG %.9g, ZI %.9g, ZE %.9g, T %.9g", order, centre,
                          cutoffDb, rippleDb, degrees, internal, external, ratio);
    }
};

// The band-pass the user asked for with the cavity and the band (MHz).
AskedFilter AskedOf(const Cavity& c, double bandMHz)
{
    AskedFilter asked;
    asked.f0 = c.centre * 1e6;
    asked.width = bandMHz * 1e6;
    asked.order = c.order;
    asked.rippleDb = c.rippleDb;
    asked.cutoffDb = c.cutoffDb;
    asked.ratio = c.ratio;
    return asked;
}

std::string Typed(double value) { return QString::number(value, 'g', 9).toStdString(); }

class CavityWidestBand : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        LoadDefaultDesign(); // MHz, Ohm
        testing::SetLosslessElements();
    }

    // Opens the cavity dialog, types the cavity and `band`, presses Calc once.
    Outcome Calc(const Cavity& c, const std::string& band)
    {
        SpecBlock->DesignType = TemCavityType;
        const std::map<std::string, std::string> fields{
            {"N", std::to_string(c.order)}, {"FO", Typed(c.centre)},    {"BW", band},
            {"BWC", Typed(c.cutoffDb)},     {"RP", Typed(c.rippleDb)},  {"DEG", Typed(c.degrees)},
            {"ZI", Typed(c.internal)},      {"ZE", Typed(c.external)},  {"T", Typed(c.ratio)}};
        Outcome seen;
        ui.ClearMessages();
        ui.OnDialog("CavDes", [&](QDialog& d) {
            testing::ShowWithFocus(d);
            for (const auto& [field, text] : fields)
                d.findChild<QLineEdit*>(field.c_str())->setText(QString::fromStdString(text));
            d.findChild<QAbstractButton*>("CHEBBUT")->setChecked(true);
            const double start = ThreadProcessorSeconds();
            const testing::PressedCalc pressed = testing::PressCalcAndCancelRefused(d);
            slowestPress_ = std::max(slowestPress_, ThreadProcessorSeconds() - start);
            seen.focused = pressed.focused;
            seen.built = pressed.built;
            return seen.built ? IdOk : IdCancel;
        });
        RunCavDes(nullptr);
        for (const auto& m : ui.Messages())
            seen.messages += m.text + "\n";
        return seen;
    }

    double slowestPress_ = 0.0; // processor seconds
};

// The widest band the cavity's refusal names; empty when it names none.
std::string NamedBand(const std::string& messages)
{
    static const std::regex named("Bandwidth \\(MHz\\) must be at most ([0-9.]+) MHz");
    std::smatch match;
    return std::regex_search(messages, match, named) ? match[1].str() : std::string();
}

// Cavities over what the dialog takes: one to twenty-three resonators, lines from a
// few degrees to near the half wave (mostly below the quarter wave, where the ends match), rods of 20 to 200 ohm between 50-ohm ends in a
// ratio up to 4, ripples from a thousandth of a dB to 1 dB, the cut-off level at the
// ripple or above it.
Cavity DrawCavity(SeededDraw& draw)
{
    Cavity c;
    c.order = draw.Whole(1, 23);
    c.centre = draw.LogUniform(300.0, 20000.0);
    c.rippleDb = draw.LogUniform(1e-3, 1.0);
    c.cutoffDb = draw.Chance(0.4) ? c.rippleDb : c.rippleDb + draw.LogUniform(0.01, 10.0);
    c.degrees = draw.Chance(0.75) ? draw.Uniform(5.0, 88.0) : draw.Uniform(88.0, 175.0);
    c.internal = draw.LogUniform(20.0, 200.0);
    c.external = 50.0;
    c.ratio = draw.Chance(0.5) ? 1.0 : draw.LogUniform(0.25, 4.0);
    return c;
}

// A cavity whose every band beyond 7.5 % of its centre was named that band, and that
// band typed back showed no pass band at the asked edges (22 of 150 cavities at 7.49 %).
TEST_F(CavityWidestBand, TheBandNamedTypedBackShowsAPassBandAtTheAskedEdges)
{
    // A cavity found so, then a seeded draw: two in the suite (each refusal runs whole
    // tuned builds), as many as CORVANE_CAVITY_DRAWS asks for in a larger run.
    const std::vector<std::pair<Cavity, double>> found{
        {{4, 9897.00461, 0.00116363949, 0.00116363949, 11.6279415, 27.8973611, 50.0, 0.267041743}, 3931.02026}};
    SeededDraw draw(7306);
    const char* asked = std::getenv("CORVANE_CAVITY_DRAWS");
    const int cavities = int(found.size()) + (asked != nullptr ? std::atoi(asked) : 2);
    int named = 0, built = 0, elsewhere = 0, outOfTime = 0;
    for (int k = 0; k < cavities; ++k) {
        const bool drawn = k >= int(found.size());
        const Cavity c = drawn ? DrawCavity(draw) : found[k].first;
        const double beyond = drawn ? c.centre * draw.Uniform(0.08, 0.5) : found[k].second;
        SCOPED_TRACE(c.Text() + ", BW " + Typed(beyond));
        const Outcome refused = Calc(c, Typed(beyond));
        // An instrumented build may run out of the press's time before the band is found:
        // it then names no band, at the Bandwidth.
        if (refused.Says("not found within the time a Calc has")) {
            ++outOfTime;
            EXPECT_EQ(refused.focused, "BW");
            EXPECT_EQ(NamedBand(refused.messages), "") << refused.messages;
            continue;
        }
        const std::string limit = NamedBand(refused.messages);
        ASSERT_FALSE(limit.empty()) << refused.messages;
        EXPECT_EQ(refused.focused, "BW");
        ++named;
        const Outcome back = Calc(c, limit);
        EXPECT_FALSE(back.Says("no pass band")) << limit << ": " << back.messages;
        EXPECT_FALSE(!back.built && back.focused == "BW") << limit << ": " << back.messages;
        if (back.built) {
            ++built;
            EXPECT_FALSE(testing::SweptNoPassBandAtTheEdges(AskedOf(c, std::stod(limit)), CavityEdgeLimit)) << limit;
        } else {
            // Refused at another field, the chain goes on from a value named there.
            ++elsewhere;
            EXPECT_NE(back.focused, "") << back.messages;
            EXPECT_TRUE(testing::NamesANumber(back.messages)) << back.messages;
        }
        // A band a hundredth wider is refused: beyond the rule's widest, naming the same
        // band; within it, where the ends no longer match, at the length naming one.
        // A search that ran out of the press names no band, and so vouches for none.
        const Outcome wider = Calc(c, Typed(std::stod(limit) * 1.01));
        EXPECT_FALSE(wider.built) << wider.messages;
        if (!wider.Says(CavityTooHighMessage) && !wider.Says("not found within the time a Calc has")) {
            EXPECT_EQ(NamedBand(wider.messages), limit) << wider.messages;
        }
        if (std::getenv("CORVANE_SAMPLE_LOG") != nullptr)
            std::printf("CAVITY %s | BW %s named %s (%.6f of FO) | back %s\n", c.Text().c_str(), Typed(beyond).c_str(),
                        limit.c_str(), std::stod(limit) / c.centre, back.built ? "built" : back.messages.c_str());
    }
    std::printf("%d cavities named a band: %d built typed back, %d refused at another field; %d searches out of "
                "time; slowest press %.2f s\n",
                named, built, elsewhere, outOfTime, slowestPress_);
}

// Resonators near the half wave: "Impedance too high for matching, decrease resonator
// length!" named no length. It names the longest that builds: the same for every
// longer one typed, typed back it builds a cavity with a pass band at the asked edges,
// and 1 % longer is refused.
TEST_F(CavityWidestBand, TheLongestLineWhoseEndsMatch)
{
    static const std::regex named("decrease resonator length! Resonator Length \\(degs\\) must be at most ([0-9.]+)!");
    struct Row {
        Cavity cavity;
        double band;
    };
    const Row rows[] = {
        {{5, 1880.0, 3.0, 0.01, 0.0, 50.0, 50.0, 1.0}, 50.0},
        {{5, 1000.0, 3.0, 0.1, 0.0, 30.0, 50.0, 1.0}, 60.0},
    };
    for (const Row& row : rows) {
        std::string limit;
        for (const double degrees : {179.99982, 120.0, 90.0}) {
            Cavity c = row.cavity;
            c.degrees = degrees;
            SCOPED_TRACE(c.Text());
            const Outcome refused = Calc(c, Typed(row.band));
            EXPECT_TRUE(refused.Says(CavityTooHighMessage)) << refused.messages;
            EXPECT_EQ(refused.focused, "DEG");
            std::smatch match;
            ASSERT_TRUE(std::regex_search(refused.messages, match, named)) << refused.messages;
            if (limit.empty())
                limit = match[1].str();
            EXPECT_EQ(match[1].str(), limit);
        }
        Cavity c = row.cavity;
        c.degrees = std::stod(limit);
        SCOPED_TRACE(c.Text());
        const Outcome back = Calc(c, Typed(row.band));
        EXPECT_TRUE(back.built) << back.messages;
        EXPECT_FALSE(testing::SweptNoPassBandAtTheEdges(AskedOf(c, row.band), CavityEdgeLimit)) << limit;
        c.degrees = std::stod(limit) * 1.01;
        EXPECT_FALSE(Calc(c, Typed(row.band)).built) << limit;
    }
}

// The number a message names after `lead`; empty where it names none.
std::string NamedAfter(const std::string& messages, const std::string& lead)
{
    const auto at = messages.find(lead);
    if (at == std::string::npos)
        return {};
    const std::string rest = messages.substr(at + lead.size());
    return rest.substr(0, rest.find_first_not_of("0123456789.e-"));
}

std::size_t MessageCount(const Outcome& o) { return size_t(std::count(o.messages.begin(), o.messages.end(), '\n')); }

// Within the rule's band, a cavity whose sweep shows no pass band at the asked edges is
// told so in one message (one box a Calc), which goes on to name the widest band that
// keeps one, at the Bandwidth: typed back it builds one, 1 % wider and a band between
// are refused naming the same band.
TEST_F(CavityWidestBand, NoPassBandWithinTheRuleIsOneMessageNamingTheBand)
{
    const std::string noBand = "The tuned TEM cavity shows no pass band at the asked edges, change the design!";
    const std::pair<Cavity, double> rows[] = {
        {{1, 3350.6818702489836, 3, 0.079006592153322494, 21.678852657135575, 0.0046365669466801682,
          636.7179735604185, 6.8507155687376429},
         93.966113565455615},
        {{4, 9897.00461, 0.00116363949, 0.00116363949, 11.6279415, 27.8973611, 50.0, 0.267041743}, 740.0},
    };
    for (const auto& [c, band] : rows) {
        SCOPED_TRACE(c.Text() + ", BW " + Typed(band));
        const Outcome refused = Calc(c, Typed(band));
        ASSERT_FALSE(refused.built);
        EXPECT_EQ(MessageCount(refused), 1u) << refused.messages;
        EXPECT_EQ(refused.messages.rfind(noBand, 0), 0u) << refused.messages;
        const std::string limit = NamedAfter(refused.messages, "Bandwidth (MHz) must be at most ");
        if (limit.empty()) {
            // No narrower band keeps one (the message ends there), or the search ran out of
            // the press's time (a slow, instrumented build) and names no band.
            EXPECT_TRUE(refused.messages == noBand + "\n" || refused.Says("not found within the time a Calc has"))
                << refused.messages;
            EXPECT_TRUE(refused.messages == noBand + "\n" || refused.focused == "BW") << refused.messages;
            continue;
        }
        EXPECT_EQ(refused.focused, "BW");
        EXPECT_LT(std::stod(limit), band);
        const Outcome back = Calc(c, limit);
        EXPECT_TRUE(back.built) << back.messages;
        EXPECT_FALSE(testing::SweptNoPassBandAtTheEdges(AskedOf(c, std::stod(limit)), CavityEdgeLimit)) << limit;
        for (const double beyond : {std::stod(limit) * 1.01, (std::stod(limit) + band) / 2}) {
            const Outcome wider = Calc(c, Typed(beyond));
            EXPECT_FALSE(wider.built) << beyond;
            EXPECT_EQ(MessageCount(wider), 1u) << wider.messages;
            if (!wider.Says("not found within the time a Calc has")) {
                EXPECT_EQ(NamedAfter(wider.messages, "Bandwidth (MHz) must be at most "), limit) << wider.messages;
            }
        }
    }
}

// Ends a thousand times apart at a line where equal ends match: the ends' ratio is the
// cause, named at its field (not a line of half a degree): every ratio beyond names the
// same one; typed back the ends match; 1 % beyond they do not.
TEST_F(CavityWidestBand, EndsTooFarApartNameTheRatio)
{
    for (const double ends : {1000.0, 0.001}) {
        const bool high = ends > 1.0;
        const std::string lead =
            std::string("Term. Ratio (above 0) must be at ") + (high ? "most " : "least ");
        Cavity c{5, 1000.0, 3.0, 0.1, 45.0, 80.32, 50.0, ends};
        SCOPED_TRACE(c.Text());
        const Outcome refused = Calc(c, "50");
        ASSERT_FALSE(refused.built);
        EXPECT_EQ(MessageCount(refused), 1u) << refused.messages;
        EXPECT_TRUE(refused.Says(CavityTooHighMessage)) << refused.messages;
        EXPECT_FALSE(refused.Says("Resonator Length (degs) must be")) << refused.messages;
        EXPECT_EQ(refused.focused, "T");
        const std::string limit = NamedAfter(refused.messages, lead);
        ASSERT_FALSE(limit.empty()) << refused.messages;
        const double named = std::stod(limit);
        EXPECT_TRUE(high ? named < ends && named >= 1.0 : named > ends && named <= 1.0) << limit;
        for (const double beyond : {high ? named * 3 : named / 3, high ? named * 1.02 : named / 1.02}) {
            c.ratio = beyond;
            EXPECT_EQ(NamedAfter(Calc(c, "50").messages, lead), limit) << beyond;
        }
        c.ratio = named;
        const Outcome back = Calc(c, "50");
        EXPECT_FALSE(back.Says(CavityTooHighMessage)) << back.messages;
        EXPECT_TRUE(back.built) << back.messages;
        c.ratio = high ? named * 1.01 : named / 1.01;
        EXPECT_TRUE(Calc(c, "50").Says(CavityTooHighMessage)) << c.ratio;
    }
}

} // namespace
} // namespace corvane

