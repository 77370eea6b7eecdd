// The TEM dimension stage through the main window: a combline design from its dialog,
// Utilities > TEM Dimensions > Round Rod, Calc, Close; the spacings are applied, the
// circuit is rebuilt with its wall couplings, the four commands refuse until the design
// is recalculated, the spacing listing shows the rods, and the rebuilt circuit swept
// through the solver still has the designed pass band, or the window says what of the
// asked response it misses.

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "design/DefaultDesign.h"
#include "desktop/forms/MainWindow.h"
#include "reports/DimensionReport.h"
#include "reports/TextPage.h"
#include "support/AskedFilter.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/SweptBand.h"

namespace corvane {
namespace {

using testing::DesignStateTest;
using testing::MeasureBand;
using testing::SweptLossDb;

constexpr const char* AlreadyApplied = "Spacings already calculated\n Design needs to be recalculated!";

class TemDimensionsRoad : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        LoadDefaultDesign();
        window_ = std::make_unique<TMain>();
    }
    void TearDown() override
    {
        window_.reset();
        DesignStateTest::TearDown();
    }

    // Design > Modify Specs on a rod band-pass: order 5, 1 GHz, 50 MHz, tapped unless said.
    void DesignRods(int type = 7, const char* loading = "TAP", const char* degrees = "45", const char* bw = "50")
    {
        SpecBlock->DesignType = type;
        ui.OnDialog("CavDes", [=](QDialog& d) {
            d.findChild<QLineEdit*>("N")->setText("5");
            d.findChild<QLineEdit*>("FO")->setText("1000");
            d.findChild<QLineEdit*>("BW")->setText(bw);
            d.findChild<QLineEdit*>("DEG")->setText(degrees);
            d.findChild<QRadioButton*>(loading)->setChecked(true);
            d.findChild<QPushButton*>("Calc")->click();
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
        window_->ModSpecExecute();
        ASSERT_EQ(SpecBlock->DesignType, type);
        ASSERT_EQ(TemBlock->spacingsApplied, 0) << ui.LastMessage();
    }
    void DesignCombline() { DesignRods(); }

    // Calc then Close in the window of `command`.
    void CalcAndClose(QAction* command, bool equalRods = false)
    {
        ui.OnDialog("TEMDimens", [=](QDialog& d) {
            d.findChild<QComboBox*>("EqualT")->setCurrentIndex(equalRods ? 0 : 1);
            d.findChild<QPushButton*>("Calc")->click();
            d.findChild<QPushButton*>("Close")->click();
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
        command->trigger();
    }

    static std::vector<double> LossCurve(double bwHz = 50e6)
    {
        std::vector<double> loss;
        for (int k = -10; k <= 10; ++k) {
            loss.push_back(SweptLossDb(1e9 + k * bwHz / 10));
        }
        return loss;
    }

    static void Lossless()
    {
        testing::SetLosslessElements();
    }

    static std::vector<std::string> Listing()
    {
        const auto page = NewTextPage();
        DimensionReport(*page);
        std::vector<std::string> lines;
        for (int i = 0; i <= page->LastLine; ++i) {
            lines.emplace_back(page->Line[i]);
        }
        return lines;
    }

    std::unique_ptr<TMain> window_;
};

TEST_F(TemDimensionsRoad, CalcCloseAppliesTheRodsAndKeepsThePassBand)
{
    DesignCombline();
    Lossless();
    const int branchesBefore = CircuitBlock->BranchCount;
    std::vector<double> before;
    for (int k = -10; k <= 10; ++k) {
        before.push_back(SweptLossDb(1e9 + k * 5e6));
    }

    std::string memo;
    ui.OnDialog("TEMDimens", [&](QDialog& d) {
        d.findChild<QPushButton*>("Calc")->click();
        memo = d.findChild<QPlainTextEdit*>("Memo1")->toPlainText().toStdString();
        d.findChild<QPushButton*>("Close")->click();
        return d.result() == QDialog::Accepted ? IdOk : IdCancel;
    });
    window_->RoundRod->trigger();
    ASSERT_EQ(ui.ShownDialogs().back(), "TEMDimens");
    const TEMDAT& t = *TemBlock;
    EXPECT_EQ(t.spacingsApplied, 1) << ui.LastMessage();
    EXPECT_EQ(t.medium, TemMedium::RoundRod);
    EXPECT_NE(memo.find(" <** Round Resonators **>"), std::string::npos) << memo;
    // Rebuilt: each end rod now couples to its wall through a shorted stub.
    EXPECT_EQ(CircuitBlock->BranchCount, branchesBefore + 2);
    // Mirror images to the field fit's tolerance (its panels are not laid out mirrored).
    EXPECT_NEAR(t.rodMutualZ[0], t.rodMutualZ[5], 1e-4 * t.rodMutualZ[0]);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_GT(t.width[i], 0.0) << i;
        EXPECT_GT(t.gap[i], 0.0) << i;
    }
    EXPECT_TRUE(std::isfinite(t.inTapAngle));

    // The four commands refuse and open nothing until the design is recalculated.
    const size_t shown = ui.ShownDialogs().size();
    for (QAction* command : {window_->RoundRod, window_->RecBar, window_->Stripline, window_->Microstrip}) {
        ui.ClearMessages();
        command->trigger();
        EXPECT_EQ(ui.LastMessage(), AlreadyApplied);
    }
    EXPECT_EQ(ui.ShownDialogs().size(), shown);

    // The listing: five rod rows plus the far wall, the gaps as solved.
    EXPECT_TRUE(window_->ViewTEMSpc->isEnabled());
    window_->ViewTEMSpc->trigger();
    EXPECT_NE(TemSpacingListing, nullptr);
    const std::vector<std::string> lines = Listing();
    int rows = 0;
    for (const std::string& line : lines) {
        rows += line.size() > 2 && line[0] == ' ' && std::isdigit(static_cast<unsigned char>(line[1])) &&
                line.find('\t') != std::string::npos;
    }
    EXPECT_EQ(rows, 6);

    // The dimensioned rods are the same resonators and couplings: the pass band stays.
    // Edges at the design's cut-off level within 4 % of the bandwidth and the ripple
    // within 0.1 dB, as the designed circuit's own sweep is held (narrow-band design of
    // exact TEM lines); the loss curve itself within 0.1 dB + 1 % of the value (the
    // builder's 376.7 and the block's 1/0.002655 = 376.65 differ by 1.3e-4).
    Lossless();
    const double level = SpecBlock->BandwidthLevelDb;
    const auto band = MeasureBand(0.9e9, 1.1e9, 4001, level * 1.0001);
    EXPECT_TRUE(band.analysed);
    EXPECT_NEAR(band.lowerEdge, 1e9 - 25e6, 0.04 * 50e6);
    EXPECT_NEAR(band.upperEdge, 1e9 + 25e6, 0.04 * 50e6);
    for (int k = -8; k <= 8; ++k) {
        EXPECT_LT(SweptLossDb(1e9 + k * 2.5e6), SpecBlock->RippleDb + 0.1) << k; // inner 80 % of the band
    }
    for (int k = -10; k <= 10; ++k) {
        const double was = before[static_cast<size_t>(k + 10)];
        EXPECT_NEAR(SweptLossDb(1e9 + k * 5e6), was, 0.1 + 0.01 * was) << k;
    }

    // Accepting the design again clears the flag and the commands work again.
    DesignCombline();
    ui.OnDialog("TEMDimens", [](QDialog&) { return IdCancel; });
    ui.ClearMessages();
    const size_t designed = ui.ShownDialogs().size();
    window_->RoundRod->trigger();
    EXPECT_EQ(ui.ShownDialogs().size(), designed + 1);
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
}

} // namespace
} // namespace corvane

namespace corvane {
namespace {

// Cancel after a Calc, or the window's close box, leaves the combline as designed: no
// rebuilt circuit, no new rod tables, no applied flag, Za as it was.
TEST_F(TemDimensionsRoad, CancelAfterCalcLeavesTheDesign)
{
    DesignCombline();
    TemBlock->medium = TemMedium::RoundRod; // what the command itself sets
    const auto circuit = testing::Bytes(*CircuitBlock);
    const auto tem = testing::Bytes(*TemBlock);
    const double za = SpecBlock->InternalImpedance;
    for (bool closeBox : {false, true}) {
        ui.OnDialog("TEMDimens", [closeBox, this](QDialog& d) {
            // Rods of 2.5 inch between planes half a wavelength (5.9 inch) apart: Za 66 ohm.
            d.findChild<QLineEdit*>("BarDiaT")->setText(QString::number(2.5 * DimBlock->LengthFactor));
            d.findChild<QPushButton*>("Calc")->click();
            EXPECT_GT(TemBlock->width[1], 0.0) << ui.LastMessage(); // solved, not yet applied
            if (closeBox) {
                d.reject(); // what the close box and Escape do
            } else {
                d.findChild<QPushButton*>("BitBtn1")->click();
            }
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
        if (CircuitView) // the schematic the design left open
            CircuitView->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(CircuitView, nullptr);
        window_->RoundRod->trigger();
        EXPECT_NE(CircuitView, nullptr) << "the schematic is shown however the window ended";
        EXPECT_EQ(testing::Bytes(*CircuitBlock), circuit) << closeBox;
        EXPECT_EQ(testing::Bytes(*TemBlock), tem) << closeBox;
        EXPECT_EQ(SpecBlock->InternalImpedance, za) << closeBox;
    }
}

struct RodRoad {
    int type;
    const char* loading;
    const char* degrees;
    const char* medium; // the command's action name
    bool equalRods = false;
    const char* bw = "50";
};

class TemDimensionsRoads : public TemDimensionsRoad, public ::testing::WithParamInterface<RodRoad> {};

// Applying the solved cross-section keeps every resonator's total capacitance and every
// coupling: the rebuilt network sweeps as the designed one did, within 0.1 dB + 1 %.
TEST_P(TemDimensionsRoads, AppliedSpacingsSweepAsTheDesign)
{
    const RodRoad& r = GetParam();
    DesignRods(r.type, r.loading, r.degrees, r.bw);
    Lossless();
    const double bwHz = std::atof(r.bw) * 1e6;
    const std::vector<double> before = LossCurve(bwHz);
    QAction* command = window_->findChild<QAction*>(r.medium);
    ASSERT_NE(command, nullptr);
    CalcAndClose(command, r.equalRods);
    ASSERT_EQ(TemBlock->spacingsApplied, 1) << ui.LastMessage();
    if (r.equalRods) {
        // One diameter for every resonator rod.
        for (int i = 2; i <= 5; ++i) {
            EXPECT_NEAR(TemBlock->width[i], TemBlock->width[1], 1e-6) << i;
        }
    }
    Lossless();
    const std::vector<double> after = LossCurve(bwHz);
    for (size_t k = 0; k < before.size(); ++k) {
        EXPECT_NEAR(after[k], before[k], 0.1 + 0.01 * before[k]) << r.type << r.loading << ' ' << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Designs, TemDimensionsRoads,
                         ::testing::Values(RodRoad{7, "CAPL", "45", "RoundRod"}, RodRoad{7, "TRFR", "45", "RoundRod"},
                                           RodRoad{7, "TAP", "45", "RecBar"}, RodRoad{7, "TAP", "45", "Stripline"},
                                           RodRoad{8, "TAP", "60", "RoundRod"}, RodRoad{8, "CAPL", "60", "RoundRod"},
                                           RodRoad{8, "TRFR", "60", "RoundRod"},
                                           RodRoad{7, "TAP", "45", "RoundRod", true},
                                           RodRoad{8, "OSTUB", "60", "RoundRod", false, "150"}),
                         [](const auto& info) {
                             const RodRoad& r = info.param;
                             return "Type" + std::to_string(r.type) + "_" + r.loading + "_" + r.degrees + "deg_" +
                                    r.medium + (r.equalRods ? "_EqualRods" : "") + "_Bw" + r.bw + "MHz";
                         });

} // namespace
} // namespace corvane

namespace corvane {
namespace {

struct AskedRods {
    const char* order;
    const char* centre;  // MHz
    const char* width;   // MHz, at the cut-off level
    const char* ripple;  // dB, the cut-off level too
};

class TemDimensionsAsked : public TemDimensionsRoad, public ::testing::WithParamInterface<AskedRods> {};

// Narrow combline bands, round rods: the rebuilt circuit judged by the tests' own measure
// against what was asked (edges within 2 % of the width, the ripple within 0.1 dB).
// Within those limits the window says nothing of a miss; beyond them it names each
// limit missed. On main it compared the two sweeps against 0.5 dB and kept edges moved
// by 29 % and 14 % of the width without a word.
TEST_P(TemDimensionsAsked, RebuiltCircuitMeetsTheAskedResponseOrTheWindowSaysWhatItMisses)
{
    const AskedRods& a = GetParam();
    SpecBlock->DesignType = 7;
    ui.OnDialog("CavDes", [&](QDialog& d) {
        d.findChild<QLineEdit*>("N")->setText(a.order);
        d.findChild<QLineEdit*>("FO")->setText(a.centre);
        d.findChild<QLineEdit*>("BW")->setText(a.width);
        d.findChild<QLineEdit*>("RP")->setText(a.ripple);
        d.findChild<QLineEdit*>("BWC")->setText(a.ripple);
        d.findChild<QPushButton*>("Calc")->click();
        return d.result() == QDialog::Accepted ? IdOk : IdCancel;
    });
    window_->ModSpecExecute();
    ASSERT_EQ(TemBlock->spacingsApplied, 0) << ui.LastMessage();
    ui.ClearMessages();
    CalcAndClose(window_->RoundRod);
    ASSERT_EQ(TemBlock->spacingsApplied, 1) << ui.LastMessage();
    std::string said;
    for (const auto& m : ui.Messages())
        said += m.text + "\n";
    Lossless();
    testing::AskedFilter asked;
    asked.f0 = std::atof(a.centre) * 1e6;
    asked.width = std::atof(a.width) * 1e6;
    asked.order = std::atoi(a.order);
    asked.rippleDb = std::atof(a.ripple);
    asked.cutoffDb = asked.rippleDb;
    asked.ratio = SpecBlock->TerminationRatio;
    const testing::ReachLimits limits;
    const testing::Reached reached = testing::MeasureReached(asked, limits);
    const std::string outside = testing::OutsideLimits(asked, reached, limits);
    std::printf("N %s %s/%s MHz ripple %s: %s | said: %s\n", a.order, a.centre, a.width, a.ripple,
                outside.empty() ? "within the limits" : outside.c_str(), said.c_str());
    if (outside.empty()) {
        EXPECT_EQ(said.find("miss"), std::string::npos) << said;
        return;
    }
    ASSERT_NE(said.find("miss the asked response"), std::string::npos) << outside << "\n" << said;
    const bool edgeOff = std::fabs(reached.lowerEdge) > limits.edge || std::fabs(reached.upperEdge) > limits.edge;
    if (edgeOff) {
        EXPECT_NE(said.find("of the width off"), std::string::npos) << outside << "\n" << said;
    }
    if (reached.rippleDb - asked.rippleDb > limits.rippleDb) {
        EXPECT_NE(said.find("over the ripple"), std::string::npos) << outside << "\n" << said;
    }
}

INSTANTIATE_TEST_SUITE_P(NarrowCombline, TemDimensionsAsked,
                         ::testing::Values(AskedRods{"4", "365.033", "0.423", "0.0295"},
                                           AskedRods{"4", "213.5", "22.9", "0.01"}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

} // namespace
} // namespace corvane
