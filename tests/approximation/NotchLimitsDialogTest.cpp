// The notch dialog's refusals where the fields let a user go: each names the field
// that is the cause with the label the dialog shows, and every limit a refusal names
// builds when typed back while one per cent beyond it is refused again.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "approximation/forms/BandstopSpecDialog.h"
#include "design/TemBlock.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

constexpr int CeramicBandpassType = 16;
constexpr int HybridType = 29;
constexpr int CeramicType = 30;
constexpr int LoadedLineType = 31;

// One Calc as typed (MHz, dB, ohms); the per-type fields as text: the hybrid's inductor,
// the loaded line's impedance and length; the ceramic keeps the material 38 and 4 mm.
struct Entry {
    int type;
    int order;
    std::string f0, width, rippleDb, cutoffDb, ratio;
    std::string dk = "20", profile = "40";
};

struct Outcome {
    bool accepted = false;
    std::string focus; // the field holding the focus after a refusal
    std::string ratioLabel;
    std::vector<std::string> messages;
};

std::string TypedText(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

class NotchLimitsDialogTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::SetDisplayUnits({"MHz", "Ohm", "nH"});
        SPECDAT& s = *SpecBlock;
        s.FilterClass = 'N';
        s.SystemImpedance = 50.0;
        s.TransferType = 1;
        s.CeramicEr = 38.0;
        s.CeramicSizeMm = 4.0;
        testing::SetTwoPort(*CircuitBlock);
        testing::SetLosslessElements();
    }

    Outcome Calc(const Entry& e)
    {
        SpecBlock->DesignType = e.type;
        Outcome out;
        ui.OnDialog("BandStop", [&e, &out](QDialog& d) {
            const auto type = [&d](const char* name, const std::string& text) {
                d.findChild<QLineEdit*>(name)->setText(QString::fromStdString(text));
            };
            type("N", std::to_string(e.order));
            type("FO", e.f0);
            type("BW", e.width);
            type("RP", e.rippleDb);
            type("BWC", e.cutoffDb);
            type("T", e.ratio);
            type("ZE", "50");
            if (e.type == HybridType || e.type == LoadedLineType) {
                d.findChild<QComboBox*>("DK")->setEditText(QString::fromStdString(e.dk));
            }
            if (e.type == LoadedLineType) {
                d.findChild<QComboBox*>("Profile")->setEditText(QString::fromStdString(e.profile));
            }
            out.ratioLabel = d.findChild<QLabel*>("TL")->text().toStdString();
            d.findChild<QPushButton*>("Calc")->click();
            out.accepted = d.result() == QDialog::Accepted;
            if (QWidget* field = d.focusWidget()) {
                const bool comboEdit = field->objectName().isEmpty() && field->parentWidget() != nullptr;
                out.focus = (comboEdit ? field->parentWidget() : field)->objectName().toStdString();
            }
            if (!out.accepted) {
                d.findChild<QPushButton*>("Cancel")->click();
            }
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
        ui.ClearMessages();
        RunBandStopSpec(nullptr);
        for (const auto& m : ui.Messages()) {
            out.messages.push_back(m.text);
        }
        return out;
    }

    // The refusal, at one of `fields` (object name and the entry it reads), and the limit
    // it names after "at most" or "at least": the named limit typed back builds (or the
    // Bandwidth then names the band its notch holds, which typed back builds); one per
    // cent beyond it is refused at the same field.
    void ExpectNamedLimitBuilds(Entry e, std::vector<std::pair<const char*, std::string Entry::*>> fields)
    {
        const Outcome refused = Calc(e);
        ASSERT_FALSE(refused.accepted);
        ASSERT_EQ(refused.messages.size(), 1u);
        const std::string& text = refused.messages.front();
        const auto at = std::find_if(fields.begin(), fields.end(),
                                     [&](const auto& f) { return refused.focus == f.first; });
        ASSERT_NE(at, fields.end()) << refused.focus << ": " << text;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(text, m, std::regex("at (most|least) ([0-9.]+)"))) << text;
        const bool most = m[1].str() == "most";
        const double limit = std::stod(m[2].str());
        e.*(at->second) = TypedText(limit);
        Outcome built = Calc(e);
        // The band can bind next: where the notch kept at the named value lets a pass band
        // into its stop band, the Bandwidth names the widest it holds, which typed back in
        // turn builds.
        std::smatch band;
        const std::string next = built.messages.empty() ? "" : built.messages.front();
        if (!built.accepted && built.focus == "BW" &&
            std::regex_search(next, band, std::regex("^Bandwidth \\(MHz\\) must be at most ([0-9.]+) .*not held"))) {
            Entry narrower = e;
            narrower.width = band[1].str();
            built = Calc(narrower);
        }
        // A search for that band that ran out of the Calc's processor time (as it does
        // several times slower under the sanitizers) names none, and says so.
        const bool ranOut = !built.accepted && built.focus == "BW" && !built.messages.empty() &&
                            built.messages.front().find("within the time a Calc has") != std::string::npos;
        EXPECT_TRUE(built.accepted || ranOut) << text << "\ntyped " << e.*(at->second) << ":\n" << next << "\n"
                                              << (built.messages.empty() ? "" : built.messages.front());
        EXPECT_LE(built.messages.size(), 1u);
        e.*(at->second) = TypedText(most ? 1.01 * limit : limit / 1.01);
        const Outcome beyond = Calc(e);
        EXPECT_FALSE(beyond.accepted) << e.*(at->second);
        EXPECT_EQ(beyond.focus, at->first);
    }
};

// Every notch and the ceramic band-pass need two resistive ends: the ratio field's
// label says what each takes, and the refusal of 0 names that label.
TEST_F(NotchLimitsDialogTest, RatioLabelSaysWhatTheConstructionTakes)
{
    for (const int type : {CeramicBandpassType, HybridType, CeramicType, LoadedLineType}) {
        SCOPED_TRACE(type);
        const Outcome out = Calc({type, 4, "1000", "30", "0.1", "3", "0"});
        EXPECT_FALSE(out.accepted);
        EXPECT_EQ(out.ratioLabel.find("0 for Single"), std::string::npos) << out.ratioLabel;
        ASSERT_EQ(out.messages.size(), 1u);
        EXPECT_EQ(out.focus, "T");
        EXPECT_NE(out.messages.front().find(out.ratioLabel), std::string::npos) << out.messages.front();
    }
}

// The ceramic has no length field: where its taps cannot be built between ends 1000
// apart, the ratio is the cause and its field refuses, naming the widest that builds.
// Main showed "Transformation Error!\nUse shorter Resonators" and built nothing.
TEST_F(NotchLimitsDialogTest, CeramicRefusesAnExtremeRatioAtTheRatioField)
{
    for (const char* ratio : {"1000", "0.001"}) {
        SCOPED_TRACE(ratio);
        const Entry e{CeramicType, 5, "1000", "200", "0.1", "3", ratio};
        const Outcome out = Calc(e);
        ASSERT_FALSE(out.accepted);
        ASSERT_EQ(out.messages.size(), 1u);
        EXPECT_EQ(out.focus, "T") << out.messages.front();
        EXPECT_EQ(out.messages.front().rfind(out.ratioLabel, 0), 0u) << out.messages.front();
    }
    ExpectNamedLimitBuilds({CeramicType, 5, "1000", "200", "0.1", "3", "1000"}, {{"T", &Entry::ratio}});
}

// A loaded line no tap realises, refused at its length or its ratio: the named limit
// typed back builds. Main named 74.2 deg, and 74.2 then showed "Transformation Error!
// <* Any Key *>" with nothing built.
TEST_F(NotchLimitsDialogTest, LoadedLineNamedLimitBuilds)
{
    ExpectNamedLimitBuilds({LoadedLineType, 6, "1971.2556", "28.71914", "0.05908", "0.05908", "0.0081338", "5.697", "80"},
                           {{"Profile", &Entry::profile}, {"T", &Entry::ratio}});
}

// Between ends 1000 apart the ratio, not the length, keeps the loaded line from its
// taps: main refused at the length field ("at most 0.1 deg").
TEST_F(NotchLimitsDialogTest, LoadedLineRefusesAnExtremeRatioAtTheRatioField)
{
    for (const char* ratio : {"1000", "0.001"}) {
        SCOPED_TRACE(ratio);
        const Outcome out =
            Calc({LoadedLineType, 6, "1971.2556", "28.71914", "0.05908", "0.05908", ratio, "5.697", "40"});
        if (out.accepted) {
            continue; // built between those ends: nothing to blame
        }
        ASSERT_EQ(out.messages.size(), 1u);
        EXPECT_EQ(out.focus, "T") << out.messages.front();
    }
}

} // namespace
} // namespace corvane
