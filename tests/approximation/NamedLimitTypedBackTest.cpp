// A limit a refusal names, typed back the user's way into the dialog with everything
// else as it was, gives what the message promised; 1 % beyond it is refused; refused
// values beyond it name the same limit; and the refusal leaves the cursor in the field
// it names, whether a dialog's own check or an engine refused.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <gtest/gtest.h>

#include "approximation/forms/AttenuatorSpecDialog.h"
#include "approximation/forms/BandpassSpecDialog.h"
#include "approximation/forms/CavityDesignDialog.h"
#include "approximation/forms/NarrowbandSpecDialog.h"
#include "design/Blocks.h"
#include "design/DefaultDesign.h"
#include "design/TextFormat.h"
#include "design/forms/FormFields.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/DialogFocus.h"
#include "support/RefusalCause.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

QLineEdit* Edit(QDialog& d, const char* name) { return d.findChild<QLineEdit*>(name); }

// What one Calc left: the messages, the field holding the cursor, whether it closed.
struct Outcome {
    std::string messages; // every message, one a line
    std::string last;
    std::string focused;
    bool built = false;
    bool Says(const std::string& part) const { return messages.find(part) != std::string::npos; }
};

class NamedLimitTypedBack : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        LoadDefaultDesign(); // MHz, Ohm
        testing::SetLosslessElements();
        // No value forced, no end match chosen.
        for (const char* asked : {"ForceVal", "Series_Match", "Shunt_Match"})
            ui.OnDialog(asked, [](QDialog&) { return IdCancel; });
    }

    void UseGigahertz()
    {
        DimBlock->FrequencyFactor = 1e9;
        CopyText(DimBlock->FrequencyUnit, "GHz");
    }

    // Opens the dialog of `type`, types `fields` (edit name, text), presses Calc once;
    // `choose` sets the dialog's other choices first.
    Outcome Calc(int type, const std::map<std::string, std::string>& fields,
                 const std::function<void(QDialog&)>& choose = {})
    {
        SpecBlock->DesignType = type;
        const bool bandpass = type == 9 || type == 10 || type == 12;
        const bool narrow = type >= 13 && type <= 18;
        const char* name = bandpass ? "LCB_Spec" : narrow ? "NBB_Spec" : "CavDes";
        Outcome seen;
        ui.ClearMessages();
        ui.OnDialog(name, [&](QDialog& d) {
            testing::ShowWithFocus(d);
            if (choose)
                choose(d);
            for (const auto& [field, text] : fields)
                Edit(d, field.c_str())->setText(QString::fromStdString(text));
            const testing::PressedCalc pressed = testing::PressCalcAndCancelRefused(d);
            seen.focused = pressed.focused;
            seen.built = pressed.built;
            return seen.built ? IdOk : IdCancel;
        });
        if (bandpass)
            RunLCBSpec(nullptr);
        else if (narrow)
            RunNBBSpec(nullptr);
        else
            RunCavDes(nullptr);
        for (const auto& m : ui.Messages())
            seen.messages += m.text + "\n";
        seen.last = ui.LastMessage();
        return seen;
    }
};

// The first number the pattern's group captures in `text`; empty when it does not match.
std::string Captured(const std::string& text, const std::regex& pattern)
{
    std::smatch match;
    return std::regex_search(text, match, pattern) ? match[1].str() : std::string();
}

std::string Times(const std::string& number, double factor) { return FormatText("%.15g", std::stod(number) * factor); }

// Double Helix, 1501.253097 MHz: a band of 3002.509 was refused "below 3002.51 MHz", which
// refused 3002.509 and 3002.51 alike; in GHz "below 0.0227586" refused 0.02275858.
TEST_F(NamedLimitTypedBack, TheBandBelowTwiceTheCentre)
{
    struct Row {
        bool gigahertz;
        int type;
        const char* centre;
        const char* band;
    };
    const Row rows[] = {{false, 14, "1501.253097", "3002.509"},
                        {true, 14, "0.01137929", "0.02275858"},
                        {false, 9, "1501.253097", "3002.51"},
                        {false, 9, "1000", "2000"}};
    // The couplings' own widest band, where narrower, binds first (the double helix, the
    // edge-coupled lines); just past the lines' edge a line below 1 ohm names the same band.
    const std::regex named("(?:must be below twice the Center Frequency \\([GM]Hz\\): below|"
                           "Bandwidth \\([GM]Hz\\) must be(?: at most)?) ([0-9.]+)(?: [GM]Hz|!)");
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.centre) + " / " + row.band + " type " + std::to_string(row.type));
        SetUp();
        if (row.gigahertz)
            UseGigahertz();
        const auto calc = [&](const std::string& band) { return Calc(row.type, {{"FO", row.centre}, {"BW", band}}); };
        const Outcome refused = calc(row.band);
        const std::string limit = Captured(refused.messages, named);
        ASSERT_FALSE(limit.empty()) << refused.messages;
        EXPECT_EQ(refused.focused, "BW");
        // Every band below the one named is below twice the centre (the named one too,
        // unless it is twice the centre exactly); 1 % above it is not.
        const Outcome back = calc(Times(limit, 1 - 1e-9));
        EXPECT_FALSE(back.Says("below twice")) << limit << ": " << back.messages;
        const Outcome beyond = calc(Times(limit, 1.01));
        EXPECT_EQ(Captured(beyond.messages, named), limit) << beyond.messages;
    }
}

// Combline, 2 resonators, 5 MHz: "Resonator Length (degs) must be at least 0.08!", while
// 0.075 and 0.0792 built. The length named builds, 1 % shorter is refused, and every
// shorter length names the same one.
TEST_F(NamedLimitTypedBack, TheShortestRodWhoseTapsLieOnIt)
{
    const std::regex named("Resonator Length \\(degs\\) must be at least ([0-9.]+)!");
    const auto calc = [&](const std::string& degrees) {
        return Calc(7, {{"N", "2"}, {"BW", "5"}, {"DEG", degrees}, {"T", "1"}});
    };
    const Outcome refused = calc("0.01");
    const std::string limit = Captured(refused.last, named);
    ASSERT_FALSE(limit.empty()) << refused.messages;
    EXPECT_EQ(refused.focused, "DEG");
    for (const char* shorter : {"0.001", "0.03", "0.05"}) {
        EXPECT_EQ(Captured(calc(shorter).last, named), limit) << shorter;
    }
    const Outcome back = calc(limit);
    EXPECT_TRUE(back.built) << limit << ": " << back.messages;
    const Outcome beyond = calc(Times(limit, 0.99));
    EXPECT_FALSE(beyond.built) << beyond.messages;
    EXPECT_EQ(Captured(beyond.last, named), limit) << beyond.messages;
}

// A narrow-band design wider than its couplings take: the widest band is the same for
// every wider band typed, typed back it builds, 1 % wider is refused, and the cursor is
// in the Bandwidth.
TEST_F(NamedLimitTypedBack, TheWidestBandOfTheCouplings)
{
    const std::regex named("Bandwidth \\(MHz\\) must be ([0-9.]+) MHz or less for these couplings");
    int found = 0;
    for (const char* order : {"3", "5", "8"}) {
        for (const char* band : {"600", "900", "1200", "1600", "1900"}) {
            SCOPED_TRACE(std::string("N ") + order + ", BW " + band);
            SetUp();
            const auto calc = [&](const std::string& bw) {
                return Calc(13, {{"N", order}, {"FO", "1000"}, {"BW", bw}, {"BWC", "0.1"}, {"RP", "0.1"}, {"T", "1"}});
            };
            const Outcome refused = calc(band);
            const std::string limit = Captured(refused.last, named);
            if (limit.empty())
                continue;
            ++found;
            EXPECT_EQ(refused.focused, "BW");
            for (const double wider : {1.01, 1.05, 1.3}) {
                if (std::stod(limit) * wider < 2000.0) {
                    EXPECT_EQ(Captured(calc(Times(limit, wider)).last, named), limit) << wider;
                }
            }
            const Outcome back = calc(limit);
            EXPECT_TRUE(back.built) << limit << ": " << back.messages;
            break; // one refused band per order
        }
    }
    EXPECT_GT(found, 0);
}

// A band the couplings, the lines or the rods cannot build is refused naming the Bandwidth
// field as the dialog labels it, in every frequency unit: "Bandwidth (KHz) must be
// 1216158 KHz or less for these couplings", the cursor in that field.
TEST_F(NamedLimitTypedBack, TheConstructionsWidestOrNarrowestBandNamesTheFieldByItsLabel)
{
    struct Row {
        int type;
        const char* centreMhz;
        const char* bandMhz;
        const char* rule;
    };
    const Row rows[] = {{13, "1880", "4000", "or less for these couplings"},
                        {13, "1000", "0.0001", "or more for these couplings"},
                        {9, "1880", "3760", "or less for these lines"},
                        {7, "1880", "4000", "or less for these rods"}};
    const std::pair<const char*, double> units[] = {{"KHz", 1e3}, {"GHz", 1e-3}};
    for (const auto& [unit, perMhz] : units) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(unit) + ", type " + std::to_string(row.type) + ", " + row.rule);
            SetUp();
            testing::SetDisplayUnits({unit});
            SpecBlock->ResonatorLengthDeg = 45;
            std::string label;
            const auto readLabel = [&label](QDialog& d) {
                label = LabelName(d.findChild<QLabel*>("Bandwidth")).toStdString();
            };
            const Outcome refused =
                Calc(row.type, {{"FO", Times(row.centreMhz, perMhz)}, {"BW", Times(row.bandMhz, perMhz)}}, readLabel);
            ASSERT_EQ(label, std::string("Bandwidth (") + unit + ")");
            const std::regex escaped(R"([()])");
            const std::regex named(std::regex_replace(label, escaped, R"(\$&)") + " must be ([0-9.]+) " + unit + " " +
                                   row.rule);
            EXPECT_FALSE(Captured(refused.last, named).empty()) << refused.messages;
            EXPECT_EQ(refused.focused, "BW") << refused.messages;
        }
    }
}

// An engine's refusal that names the bandwidth leaves the cursor there: coupled lines at
// 1.2 times the centre have a negative odd-mode impedance.
TEST_F(NamedLimitTypedBack, CoupledLinesTooWideLeaveTheCursorInTheBandwidth)
{
    const Outcome refused = Calc(9, {{"FO", "1000"}, {"BW", "1200"}});
    EXPECT_FALSE(refused.built);
    EXPECT_TRUE(refused.Says("Bandwidth too wide for coupled lines")) << refused.messages;
    EXPECT_EQ(refused.focused, "BW");
}

// A hair-pin of 23 or 24 resonators, a narrow band of 1 or 24: the first refusal names the
// orders the construction takes, so that no order it names is refused again.
TEST_F(NamedLimitTypedBack, TheOrderNamesTheRangeItsConstructionTakes)
{
    struct Row {
        int type;
        const char* orders[2];
        const char* message;
    };
    const Row rows[] = {{10, {"24", "23"}, "Order of a hair-pin must be from 1 to 13!"},
                        {13, {"24", "1"}, "Order of coupled resonators must be from 2 to 23!"},
                        {14, {"0", "1"}, "Order of coupled resonators must be from 2 to 23!"}};
    for (const Row& row : rows) {
        for (const char* order : row.orders) {
            SCOPED_TRACE(std::to_string(row.type) + " N " + order);
            const Outcome refused = Calc(row.type, {{"N", order}});
            EXPECT_EQ(refused.messages, std::string(row.message) + "\n");
            EXPECT_EQ(refused.focused, "N");
        }
    }
}

// The LC tubular's capacitor below what can be made names the internal impedance: the same
// for every larger one typed, typed back it builds, and the cursor is in that field.
TEST_F(NamedLimitTypedBack, TheInternalImpedanceOfTheSmallestCapacitor)
{
    const std::regex named("Internal Impedance \\(Ohm\\) must be at most ([0-9.]+)");
    const auto calc = [&](const std::string& zi) {
        return Calc(17, {{"FO", "3843.881426"}, {"ZE", "90.366359"}, {"ZI", zi}});
    };
    const Outcome refused = calc("66.023155");
    const std::string limit = Captured(refused.last, named);
    ASSERT_FALSE(limit.empty()) << refused.messages;
    EXPECT_EQ(refused.focused, "ZI");
    for (const char* larger : {"70", "90"}) {
        EXPECT_EQ(Captured(calc(larger).last, named), limit) << larger;
    }
    EXPECT_TRUE(calc(limit).built);
    EXPECT_EQ(Captured(calc(Times(limit, 1.01)).last, named), limit);
}

// Coupled resonators of order 2 behind a 99-dB ripple: main refused the ratio "1 or at
// most 0.0000000000308286", and that ratio typed back was refused at the ratio again
// naming nothing (no band of elements within a million times the system impedance).
// Every ratio the refusal names, typed back with the rest as it was, builds, or is
// refused naming a value (another field's limit, or the ratio's own); a refusal naming
// none says where its ends do not build; the cursor is left in the ratio.
TEST_F(NamedLimitTypedBack, TheEvenOrdersRatiosNamedBuildOrAnotherLimitSpeaks)
{
    struct Row {
        int type;
        std::map<std::string, std::string> fields;
    };
    const Row rows[] = {{13,
                         {{"N", "2"},
                          {"FO", "0.3"},
                          {"BW", "0.0459076814"},
                          {"BWC", "242.13551"},
                          {"RP", "99.0898579"},
                          {"T", "0.44838"},
                          {"ZE", "24.30166"},
                          {"ZI", "665.459333"}}}};
    // The ratio is typed back where the refusal left the cursor.
    const auto parallelFirst = [](QDialog& d) {
        d.findChild<QComboBox*>("INPUT")->setCurrentIndex(1);
        d.findChild<QRadioButton*>("CoupTypeItem0")->setChecked(true);
        d.findChild<QRadioButton*>("CHEBBUT")->setChecked(true);
        Edit(d, "T")->setFocus();
    };
    const std::regex named("(?:must be|or) (1)(?:,| or)|at (?:most|least) ([0-9.eE+-]+[0-9])");
    for (const Row& row : rows) {
        SetUp();
        const Outcome refused = Calc(row.type, row.fields, parallelFirst);
        ASSERT_FALSE(refused.built);
        EXPECT_EQ(refused.focused, "T") << refused.messages;
        const std::string said = refused.last;
        // A refusal that names no ratio says the ends it names do not build.
        EXPECT_TRUE(std::regex_search(said, named) || said.find("the nearest") != std::string::npos) << said;
        for (std::sregex_iterator m(said.begin(), said.end(), named), end; m != end; ++m) {
            const std::string ratio = (*m)[1].matched ? (*m)[1].str() : (*m)[2].str();
            SCOPED_TRACE("T " + ratio + " after: " + said);
            auto back = row.fields;
            back["T"] = ratio;
            const Outcome at = Calc(row.type, back, parallelFirst);
            const bool namesValue = testing::NamesANumber(at.last);
            EXPECT_TRUE(at.built || namesValue) << at.messages << " [" << at.focused << "]";
        }
    }
}

// Ends further apart than an even order's g-value table holds (0.1 to 10): the end the
// rule names, typed back, builds or another limit speaks; where these couplings build
// nothing there, the rule says so rather than naming the end. Both drawn designs, ends
// of milliohms and megohms, built nothing at the named end, refused naming nothing.
TEST_F(NamedLimitTypedBack, TheTablesRatioEndNamedBuildsOrSaysItDoesNot)
{
    struct Row {
        int type;
        const char* transfer;
        const char* coupling;
        int input; // 0 series first, 1 parallel first
        std::map<std::string, std::string> fields;
    };
    const Row rows[] = {
        {15, "BESS", "CoupTypeItem0", 1,
         {{"N", "10"},
          {"FO", "736.097863"},
          {"BW", "0.0412569115"},
          {"BWC", "300"},
          {"RP", "0.000000000205639298"},
          {"T", "48.895281"},
          {"ZE", "0.000753614051"},
          {"ZI", "29503.0339"}}},
        {17, "G_12", "CoupTypeItem1", 0,
         {{"N", "10"},
          {"FO", "0.000407335221"},
          {"BW", "0.0000551392292"},
          {"BWC", "0.0198117591"},
          {"RP", "0.000147781335"},
          {"T", "0.00960090226"},
          {"ZE", "1000000"},
          {"ZI", "3.58622257"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.type) + " " + row.transfer);
        SetUp();
        CopyText(HomeDir, std::string(CORVANE_SOURCE_DIR) + "/data"); // the g-value tables
        const auto choose = [&row](QDialog& d) {
            d.findChild<QComboBox*>("INPUT")->setCurrentIndex(row.input);
            d.findChild<QRadioButton*>(row.coupling)->setChecked(true);
            d.findChild<QRadioButton*>(row.transfer)->setChecked(true);
            Edit(d, "T")->setFocus();
        };
        const Outcome refused = Calc(row.type, row.fields, choose);
        ASSERT_FALSE(refused.built);
        EXPECT_EQ(refused.focused, "T") << refused.messages;
        std::printf("%s\n", refused.last.c_str());
        if (refused.last.find("the nearest") != std::string::npos) {
            continue; // the end is said not to build: nothing promised
        }
        if (refused.last.find("from 0.1 to 10") == std::string::npos) {
            continue; // another limit of the ratio speaks
        }
        auto back = row.fields;
        back["T"] = std::stod(row.fields.at("T")) < 1.0 ? "0.1" : "10";
        const Outcome at = Calc(row.type, back, choose);
        const bool namesValue = testing::NamesANumber(at.last);
        EXPECT_TRUE(at.built || namesValue) << back["T"] << " typed back: " << at.messages << " [" << at.focused << "]";
    }
}

// A single termination left by another design opens as equal ends in the pad, which
// refuses a ratio of 0.
TEST_F(NamedLimitTypedBack, APadOpensACarriedSingleTerminationAsEqualEnds)
{
    SpecBlock->TerminationRatio = 0.0;
    std::string shown;
    ui.OnDialog("ATTEN_Spec", [&](QDialog& d) {
        shown = Edit(d, "T")->text().trimmed().toStdString();
        return IdCancel;
    });
    RunAttenSpec(nullptr);
    EXPECT_EQ(std::stod(shown), 1.0) << shown;
}

} // namespace
} // namespace corvane
