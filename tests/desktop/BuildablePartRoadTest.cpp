// Designs that ask a part no shop can build, made through the Design menu and their
// dialogs as a user makes them: each is refused with the part and the field that moves
// it named, or keeps only parts the test's own judge finds buildable. A limit the
// refusal names builds when typed back, and 1 % beyond it is refused.

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "approximation/forms/BandpassChoiceDialog.h"
#include "approximation/forms/HighpassChoiceDialog.h"
#include "approximation/forms/LowpassChoiceDialog.h"
#include "design/DefaultDesign.h"
#include "design/TemBlock.h"
#include "design/forms/FormFields.h"
#include "desktop/forms/MainWindow.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "synthesis/EndMatch.h"

namespace corvane {
namespace {

using testing::Bytes;

// ------------------------------------------------------------------ the judge
// Written apart from the engine's rule: a walk over the branch records as the solver
// reads them, and over the rods of the TEM tables for the rod networks.
struct JudgedPart {
    int branch;
    std::string why;
};

constexpr double SmallestCapacitor = 0.5e-15;
constexpr double LargestReactanceOverZs = 1e6;
constexpr double LowestLineOhms = 1.0, HighestLineOhms = 1000.0, LongestDegrees = 360.0;

// The rods of a combline or interdigital network stand for their lines; the lines
// the circuit models their couplings by are judged by length only. A tubular filter's
// slugs and rods are sized by its frame, whose walls the tube's own limits judge.
bool RodNetwork(int type) { return type == 7 || type == 8; }
bool TubeNetwork(int type) { return type == 18 || type == 21; }

std::vector<JudgedPart> PartsNoShopBuilds(int type, double zs)
{
    std::vector<JudgedPart> found;
    const CIRCUIT& c = *CircuitBlock;
    const double f0 = c.RefFrequency;
    const bool equivalents = RodNetwork(type) || TubeNetwork(type);
    for (int b = 1; b <= c.BranchCount; ++b) {
        const BranchRecord& r = c.Branch[b];
        const double fq = r.RefFrequency > 0.0 ? r.RefFrequency : f0;
        const auto cap = [&](double farads) {
            if (!(farads >= SmallestCapacitor) || 1.0 / (2.0 * M_PI * fq * farads) > LargestReactanceOverZs * zs)
                found.push_back({b, "capacitor " + std::to_string(farads)});
        };
        const auto ind = [&](double henries) {
            if (!(henries > 0.0) || 2.0 * M_PI * fq * henries > LargestReactanceOverZs * zs)
                found.push_back({b, "inductor " + std::to_string(henries)});
        };
        const auto line = [&](double ohms, double degrees, bool judgedOhms) {
            const double atF0 = degrees * f0 / fq;
            if (!(atF0 > 0.0 && atF0 <= LongestDegrees) ||
                (judgedOhms && !(ohms >= LowestLineOhms && ohms <= HighestLineOhms)))
                found.push_back({b, "line " + std::to_string(ohms) + " ohm " + std::to_string(atF0) + " deg"});
        };
        switch (r.Kind) {
        case BranchKind::C: cap(r.Value1); break;
        case BranchKind::L: ind(r.Value1); break;
        case BranchKind::PLC:
        case BranchKind::SLC:
            cap(r.Value1);
            ind(r.Value2);
            break;
        case BranchKind::TLine:
        case BranchKind::ShortStub:
        case BranchKind::OpenStub: line(r.Value1, r.Value2, !equivalents); break;
        case BranchKind::TLineC:
            line(r.Value1, r.Value3, !equivalents);
            cap(r.Value2);
            break;
        case BranchKind::CoupledLines:
            line(r.Value1, r.Value4, true);
            line(r.Value2, r.Value4, true);
            break;
        default: break;
        }
    }
    const TEMDAT& t = *TemBlock;
    for (int k = 1; RodNetwork(type) && k <= t.rodCount; ++k) {
        if (!(t.rodSelfZ[k] >= LowestLineOhms && t.rodSelfZ[k] <= HighestLineOhms))
            found.push_back({0, "rod " + std::to_string(k) + " of " + std::to_string(t.rodSelfZ[k]) + " ohm"});
    }
    return found;
}

std::string Listed(const std::vector<JudgedPart>& parts)
{
    std::string text;
    for (const JudgedPart& p : parts)
        text += " [branch " + std::to_string(p.branch) + ": " + p.why + "]";
    return text;
}

// ------------------------------------------------------------------ the roads
using Fields = std::vector<std::pair<std::string, std::string>>;

struct Case {
    const char* name;
    int type;
    const char* form;          // the design dialog
    Fields typed;              // everything else as built in
    int inputIndex = -1;       // first element combo (0 series, 1 shunt); -1 leaves it
    const char* movingEdit;    // the field a refusal must name
    const char* movingLabel;   // its label
};

void Type(QDialog& d, const Fields& fields)
{
    for (const auto& [name, text] : fields) {
        auto* edit = d.findChild<QLineEdit*>(QString::fromStdString(name));
        ASSERT_NE(edit, nullptr) << name;
        edit->setText(QString::fromStdString(text));
    }
}

int Outcome(const QDialog& d) { return d.result() == QDialog::Accepted ? IdOk : IdCancel; }

struct Result {
    bool kept = false;
    std::vector<std::string> messages;
    std::string label; // the moving field's name as the dialog shows it
};

class BuildablePartRoad : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        LoadDefaultDesign();
        window_ = std::make_unique<TMain>();
        testing::SetDisplayUnits({"MHz", "Ohm", "pF", "nH", "in"});
        ui.OnDialog("Shunt_Match", [](QDialog&) { return int{MatchChoice::Transformer}; });
        ui.OnDialog("Series_Match", [](QDialog&) { return int{MatchChoice::Transformer}; });
        ui.OnDialog("ForceVal", [](QDialog&) { return IdCancel; });
        // The tube's frame as the dialog proposes it.
        ui.OnDialog("TubeDimens", [](QDialog& d) {
            d.findChild<QPushButton*>("Calc")->click();
            d.findChild<QPushButton*>("Close")->click();
            return Outcome(d);
        });
        ui.Wander([](QDialog& d) { return Outcome(d); });
    }
    void TearDown() override
    {
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DesignStateTest::TearDown();
    }

    // Design > the type's menu > its item > the dialog as the case types it, Calc; a
    // refused Calc is cancelled as the user would.
    Result Design(const Case& c, const Fields& more = {})
    {
        ui.ClearMessages();
        struct Menu {
            void (TMain::*command)();
            const char* form;
            std::span<const int> codes;
        };
        const Menu menus[] = {{&TMain::BPFILExecute, "BPSelect", BandpassChoiceTypes},
                              {&TMain::LowpassExecute, "LPSelect", LowpassChoiceTypes},
                              {&TMain::HighpassExecute, "HPSelect", HighpassChoiceTypes}};
        Result result;
        for (const Menu& menu : menus) {
            const auto at = std::find(menu.codes.begin(), menu.codes.end(), c.type);
            if (at == menu.codes.end())
                continue;
            const int item = static_cast<int>(at - menu.codes.begin());
            ui.OnDialog(menu.form, [item](QDialog& d) {
                d.findChild<QAbstractButton*>(QString::fromStdString("RadioGroup1Item" + std::to_string(item)))
                    ->click();
                d.findChild<QPushButton*>("OK")->click();
                return Outcome(d);
            });
            ui.OnDialog(c.form, [&c, &more, &result](QDialog& d) {
                Type(d, c.typed);
                Type(d, more);
                if (c.inputIndex >= 0)
                    d.findChild<QComboBox*>("INPUT")->setCurrentIndex(c.inputIndex);
                if (auto* label = d.findChild<QLabel*>(c.movingLabel))
                    result.label = LabelName(label).toStdString();
                d.findChild<QPushButton*>("Calc")->click();
                result.kept = d.result() == QDialog::Accepted;
                if (!result.kept)
                    d.findChild<QPushButton*>("Cancel")->click();
                return Outcome(d);
            });
            const std::vector<unsigned char> before = Bytes(*CircuitBlock);
            (window_.get()->*menu.command)();
            for (const testing::ShownMessage& m : ui.Messages())
                result.messages.push_back(m.text);
            if (!result.kept) {
                EXPECT_EQ(Bytes(*CircuitBlock), before) << c.name << ": refused, yet the circuit changed";
            }
            return result;
        }
        ADD_FAILURE() << "not on the Design menu: " << c.type;
        return result;
    }

    std::unique_ptr<TMain> window_;
};

// The refusal's message that names a part: "Element values out of range: ...".
const std::string* PartRefusal(const Result& r)
{
    for (const std::string& m : r.messages)
        if (m.rfind("Element values out of range: ", 0) == 0)
            return &m;
    return nullptr;
}

// The value a refusal names for `label` ("<label> must be at least 0.123"), nothing
// when it names none.
std::optional<std::string> NamedValue(const std::string& message, const std::string& label)
{
    for (const char* side : {" must be at least ", " must be at most "}) {
        const std::string key = label + side;
        const auto at = message.find(key);
        if (at == std::string::npos)
            continue;
        std::string value = message.substr(at + key.size());
        value = value.substr(0, value.find_first_of(" !;"));
        return value;
    }
    return std::nullopt;
}

const Case Cases[] = {
    {"coaxial low-pass, N 1, cut-off level 60 dB", 21, "LCLH_Spec", {{"N", "1"}, {"BWC", "60"}}, -1, "BWC", "BWCO"},
    {"coaxial low-pass, N 1, cut-off level 300 dB", 21, "LCLH_Spec", {{"N", "1"}, {"BWC", "300"}}, -1, "BWC", "BWCO"},
    {"coaxial tubular at a 0.05 MHz band", 18, "NBB_Spec", {{"BW", "0.05"}}, -1, "BW", "Bandwidth"},
    {"LC band-pass, series first, FO 2532.109839, ripple 0.02392339", 12, "LCB_Spec",
     {{"FO", "2532.109839"}, {"RP", "0.02392339"}}, 0, "BW", "Bandwidth"},
    {"distributed high-pass, Hi-Z 89.249212, N 3", 25, "LCLH_Spec", {{"HIZ", "89.249212"}, {"N", "3"}}, -1, "HIZ",
     "HIZL"},
    {"hair-pin at a 0.05 MHz band", 10, "LCB_Spec", {{"BW", "0.05"}}, -1, "BW", "Bandwidth"},
    {"TEM cavity at 951513 MHz", 6, "CavDes", {{"FO", "951513"}}, -1, "FO", "CenterFreq"},
};

class BuildablePartCase : public BuildablePartRoad, public ::testing::WithParamInterface<int> {};

TEST_P(BuildablePartCase, IsRefusedAtItsFieldOrKeepsOnlyBuildableParts)
{
    const Case& c = Cases[GetParam()];
    const Result r = Design(c);
    if (r.kept) {
        const std::vector<JudgedPart> bad = PartsNoShopBuilds(c.type, SpecBlock->SystemImpedance);
        EXPECT_TRUE(bad.empty()) << c.name << ": kept" << Listed(bad);
        return;
    }
    const std::string* refusal = PartRefusal(r);
    ASSERT_NE(refusal, nullptr) << c.name << ": refused by " << (r.messages.empty() ? "nothing" : r.messages.back());
    ASSERT_FALSE(r.label.empty());
    std::printf("%s: %s\n", c.name, refusal->c_str());
    EXPECT_NE(refusal->find(r.label), std::string::npos) << c.name << ": " << *refusal;
    const std::optional<std::string> limit = NamedValue(*refusal, r.label);
    if (!limit)
        return;
    // Typed back it builds, and only buildable parts are kept.
    const Result back = Design(c, {{c.movingEdit, *limit}});
    EXPECT_TRUE(back.kept) << c.name << ": " << *limit << " typed back: "
                           << (back.messages.empty() ? "" : back.messages.back());
    if (back.kept) {
        const std::vector<JudgedPart> bad = PartsNoShopBuilds(c.type, SpecBlock->SystemImpedance);
        EXPECT_TRUE(bad.empty()) << c.name << ": " << *limit << " typed back kept" << Listed(bad);
    }
    // A hundredth beyond it is refused.
    const bool atLeast = refusal->find(r.label + " must be at least ") != std::string::npos;
    const double beyond = std::stod(*limit) * (atLeast ? 0.99 : 1.01);
    const Result past = Design(c, {{c.movingEdit, std::to_string(beyond)}});
    EXPECT_FALSE(past.kept) << c.name << ": " << beyond << " kept";
}

INSTANTIATE_TEST_SUITE_P(Cases, BuildablePartCase, ::testing::Range(0, static_cast<int>(std::size(Cases))));

} // namespace
} // namespace corvane
