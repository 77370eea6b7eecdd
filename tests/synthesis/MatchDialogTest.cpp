// The two match choice dialogs: previews with the end's own reference, invalid
// alternatives disabled, the chosen code returned, painting headless.

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include <QLabel>
#include <QRegularExpression>
#include <QPixmap>
#include <QPushButton>
#include <gtest/gtest.h>

#include "circuit/BranchEdit.h"
#include "support/CaptionFit.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/LadderCascade.h"
#include "synthesis/EndMatch.h"
#include "synthesis/forms/SeriesMatchDialog.h"
#include "synthesis/forms/ShuntMatchDialog.h"

namespace corvane {
namespace {

using testing::DesignStateTest;
using testing::MakeBranch;
using testing::SetLadder;

constexpr double F0 = 100e6;
constexpr double C1 = 10e-12;
const double W0 = 2 * std::numbers::pi * F0;
const double L2 = 1 / (W0 * W0 * C1);

class MatchDialogTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        SpecBlock->SystemImpedance = 50.0;
        SpecBlock->TerminationRatio = 1.0;
        SpecBlock->FilterClass = 'B';
        testing::SetDisplayUnits({"pF", "nH"});
    }
    // The first resonator (c1 and its inductor at F0) then a second one; R at the end.
    void Ladder(int series, double r, double c1 = C1)
    {
        const double l2 = 1 / (W0 * W0 * c1);
        SetLadder(*CircuitBlock,
                  {MakeBranch(BranchKind::C, series, c1), MakeBranch(BranchKind::L, series, l2),
                   MakeBranch(BranchKind::C, 1 - series, 3 * c1), MakeBranch(BranchKind::L, 1 - series, l2 / 3)},
                  F0, 50.0, r);
        RenumberNodes(CircuitBlock);
    }
};

std::string Shown(const QDialog& d, const char* image)
{
    return d.findChild<QLabel*>(image)->accessibleDescription().toStdString();
}

bool Enabled(const QDialog& d, const char* button) { return d.findChild<QPushButton*>(button)->isEnabled(); }

// R = 12.5 ohm against 50 ohm at a shunt-first end: N = sqrt(12.5 / 50); the series
// and split capacitors and the series inductor need R above the reference, and the
// split inductor would need a negative series inductor.
TEST_F(MatchDialogTest, ShuntMatchBelowTheReference)
{
    Ladder(0, 12.5);
    TShunt_Match dialog(nullptr, 50.0);
    EXPECT_EQ(dialog.objectName(), "Shunt_Match");
    EXPECT_EQ(dialog.windowTitle(), "Bandpass Shunt Impedance Matcher");
    EXPECT_EQ(Shown(dialog, "Image1"), "N= 0.500");
    for (const char* image : {"Image2", "Image3", "Image4", "Image5"}) {
        EXPECT_EQ(Shown(dialog, image), "Invalid Match") << image;
    }
    for (const char* button : {"SeriesCap", "SplitCap", "SeriesInd", "SplitInd"}) {
        EXPECT_FALSE(Enabled(dialog, button)) << button;
    }
    EXPECT_TRUE(Enabled(dialog, "Transfomer"));
    EXPECT_TRUE(Enabled(dialog, "Lowpass"));
    EXPECT_EQ(Shown(dialog, "Image6"), "C1 L C2 CK1");
}

// R = 200 ohm, C1 = 10 pF: m = 2, so the split capacitor shows 2 C1 twice. The
// series capacitor would take B / w = 13.8 pF from the 10 pF resonator capacitor and
// the series inductor would need Leq = 184 nH above L2 = 253 nH: both would insert a
// negative element and are disabled.
TEST_F(MatchDialogTest, ShuntMatchAboveTheReference)
{
    Ladder(0, 200.0);
    TShunt_Match dialog(nullptr, 50.0);
    EXPECT_EQ(Shown(dialog, "Image3"), "20.000pF 20.000pF");
    EXPECT_EQ(Shown(dialog, "Image1"), "N= 2.000");
    for (const char* button : {"SplitCap", "SplitInd", "Lowpass", "Transfomer"}) {
        EXPECT_TRUE(Enabled(dialog, button)) << button;
    }
    EXPECT_FALSE(Enabled(dialog, "SeriesCap"));
    EXPECT_FALSE(Enabled(dialog, "SeriesInd"));
    EXPECT_EQ(Shown(dialog, "Image2"), "Invalid Match");
    // The split inductor at m' = 0.5: L2 / 2 twice.
    char half[32];
    std::snprintf(half, sizeof half, "%6.3fnH", L2 / 2 * 1e9);
    EXPECT_EQ(Shown(dialog, "Image5"), std::string(half) + " " + half);
}

// The preview of the series capacitor is the value the match inserts.
TEST_F(MatchDialogTest, PreviewValuesAreTheInsertedValues)
{
    Ladder(0, 100.0, 100e-12);
    const auto previews = ShuntMatchPreviews(*CircuitBlock, *DimBlock, 50.0);
    ASSERT_TRUE(previews[1].valid);
    ComputeEndMatch(0, MatchChoice::SeriesCap, CircuitBlock, SpecBlock);
    ReverseCircuit(CircuitBlock);
    char cser[32], c1[32];
    std::snprintf(cser, sizeof cser, "%6.3fpF", CircuitBlock->Branch[1].Value1 * 1e12);
    std::snprintf(c1, sizeof c1, "%6.3fpF", CircuitBlock->Branch[2].Value1 * 1e12);
    EXPECT_EQ(previews[1].texts[0].text, cser);
    EXPECT_EQ(previews[1].texts[1].text, c1);

    Ladder(1, 25.0);
    const auto series = SeriesMatchPreviews(*CircuitBlock, *DimBlock, 50.0);
    ASSERT_TRUE(series[1].valid);
    ComputeEndMatch(0, MatchChoice::ShuntCap, CircuitBlock, SpecBlock);
    ReverseCircuit(CircuitBlock);
    char csh[32], c1s[32];
    std::snprintf(csh, sizeof csh, "%6.3fpF", CircuitBlock->Branch[1].Value1 * 1e12);
    std::snprintf(c1s, sizeof c1s, "%6.3fpF", CircuitBlock->Branch[2].Value1 * 1e12);
    EXPECT_EQ(series[1].texts[0].text, csh);
    EXPECT_EQ(series[1].texts[1].text, c1s);
}

// The preview takes the reference of the end it is opened for, not Zsys.
TEST_F(MatchDialogTest, PreviewUsesTheEndsReference)
{
    Ladder(0, 200.0);
    TShunt_Match dialog(nullptr, 100.0);
    EXPECT_EQ(Shown(dialog, "Image1"), "N= 1.414");
    TShunt_Match atSystem(nullptr);
    EXPECT_EQ(Shown(atSystem, "Image1"), "N= 2.000");
}

TEST_F(MatchDialogTest, SeriesMatchAboveAndBelowTheReference)
{
    Ladder(1, 200.0);
    {
        TSeries_Match dialog(nullptr, 50.0);
        EXPECT_EQ(dialog.objectName(), "Series_Match");
        EXPECT_EQ(dialog.windowTitle(), "Series_Match");
        EXPECT_EQ(Shown(dialog, "Image1"), "Invalid Match");
        EXPECT_EQ(Shown(dialog, "Image2"), "Invalid Match");
        EXPECT_FALSE(Enabled(dialog, "ShuntCap"));
        EXPECT_FALSE(Enabled(dialog, "ShuntInd"));
        EXPECT_TRUE(Enabled(dialog, "Transfomer"));
    }
    Ladder(1, 25.0);
    TSeries_Match dialog(nullptr, 50.0);
    EXPECT_TRUE(Enabled(dialog, "ShuntCap"));
    EXPECT_TRUE(Enabled(dialog, "ShuntInd"));
    EXPECT_EQ(Shown(dialog, "Image3"), "N= 0.707");
}

TEST_F(MatchDialogTest, ButtonsReturnTheirCodes)
{
    Ladder(0, 200.0, 100e-12);
    struct Case {
        const char* button;
        int code;
    };
    for (const Case& c : {Case{"SeriesCap", 3}, Case{"SplitCap", 4}, Case{"SeriesInd", 5}, Case{"SplitInd", 6},
                          Case{"Lowpass", 7}, Case{"Transfomer", 1}, Case{"BitBtn2", 2}}) {
        ui.OnDialog("Shunt_Match", [&c](QDialog& d) {
            d.findChild<QPushButton*>(c.button)->click();
            return d.result();
        });
        EXPECT_EQ(RunShuntMatchDialog(50.0), c.code) << c.button;
    }
    Ladder(1, 25.0);
    for (const Case& c : {Case{"ShuntCap", 3}, Case{"ShuntInd", 4}, Case{"Transfomer", 1}, Case{"BitBtn2", 2}}) {
        ui.OnDialog("Series_Match", [&c](QDialog& d) {
            d.findChild<QPushButton*>(c.button)->click();
            return d.result();
        });
        EXPECT_EQ(RunSeriesMatchDialog(50.0), c.code) << c.button;
    }
}

TEST_F(MatchDialogTest, DisabledChoicesCannotBeChosen)
{
    Ladder(0, 12.5);
    ui.OnDialog("Shunt_Match", [](QDialog& d) {
        d.findChild<QPushButton*>("SplitCap")->click();
        return d.result();
    });
    EXPECT_EQ(RunShuntMatchDialog(50.0), MatchChoice::Cancel);
    ui.OnDialog("Shunt_Match", [](QDialog& d) {
        d.reject(); // the close box
        return IdCancel;
    });
    EXPECT_EQ(RunShuntMatchDialog(50.0), MatchChoice::Cancel);
}

// "Load", the values and "Invalid Match" read in full at the dialogs' opening size:
// each text inside its picture, under the element it belongs to, none on another;
// the widest values (four digits before the point) and the low-pass labels included.
TEST_F(MatchDialogTest, TextsNeitherOverlapNorLeaveTheirPictures)
{
    struct Case {
        int series;
        double r;
        double c1;
    };
    // Below and above the reference; the series inductor valid (3032 nH at 5 kOhm).
    for (const Case& c : {Case{0, 12.5, C1}, Case{0, 200.0, C1}, Case{0, 200.0, 100e-12}, Case{0, 5000.0, 4e-12},
                          Case{1, 25.0, C1}, Case{1, 200.0, C1}}) {
        SCOPED_TRACE(c.r);
        Ladder(c.series, c.r, c.c1);
        std::unique_ptr<QDialog> dialog;
        if (c.series == 0)
            dialog = std::make_unique<TShunt_Match>(nullptr, 50.0);
        else
            dialog = std::make_unique<TSeries_Match>(nullptr, 50.0);
        dialog->show();
        EXPECT_TRUE(testing::CaptionsFit(*dialog));
        for (QLabel* image : dialog->findChildren<QLabel*>(QRegularExpression("^Image\\d$"))) {
            const auto texts = image->findChildren<QLabel*>();
            ASSERT_FALSE(texts.empty()) << image->objectName().toStdString();
            EXPECT_EQ(texts.front()->text(), "Load");
        }
    }
    Ladder(0, 5000.0, 4e-12);
    TShunt_Match dialog(nullptr, 50.0);
    // The new shunt inductor's value stands under its picture, the fourth of four.
    const auto* value = dialog.findChild<QLabel*>("Image4Text2");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->text().trimmed().toStdString(), Shown(dialog, "Image4").substr(Shown(dialog, "Image4").find(' ') + 1));
    EXPECT_GT(value->geometry().center().x(), 3 * 208 / 4 - 20);
    const auto* ck1 = dialog.findChild<QLabel*>("Image6Text4");
    ASSERT_NE(ck1, nullptr);
    EXPECT_EQ(ck1->text(), "CK1");
    EXPECT_GT(ck1->x(), 3 * 260 / 4);
}

TEST_F(MatchDialogTest, DialogsPaintHeadless)
{
    Ladder(0, 200.0);
    TShunt_Match shunt(nullptr, 50.0);
    EXPECT_FALSE(shunt.grab().isNull());
    const QPixmap picture = shunt.findChild<QLabel*>("Image6")->pixmap();
    EXPECT_EQ(picture.width(), 260);
    EXPECT_EQ(picture.height(), 86);
    Ladder(1, 25.0);
    TSeries_Match series(nullptr, 50.0);
    EXPECT_FALSE(series.grab().isNull());
    EXPECT_EQ(series.findChild<QLabel*>("Image1")->pixmap().width(), 208);
}

} // namespace
} // namespace corvane
