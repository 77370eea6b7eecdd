// The TEM dimension stage of the coupled-line band-passes through the main window: an
// edge-coupled half-wave or hair-pin design (5 poles, 0.1 dB ripple, 100 MHz at
// 2400 MHz) from the band-pass dialog, Utilities > TEM Dimensions > Stripline or
// Microstrip, Calc, Close.

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "design/DefaultDesign.h"
#include "desktop/forms/MainWindow.h"
#include "design/Netlist.h"
#include "reports/DimensionReport.h"
#include "reports/TextPage.h"
#include "support/CoupledStripBoard.h"
#include "support/CoupledStripField.h"
#include "resonators/TemSpacing.h"
#include "support/DesignState.h"
#include "support/PressTime.h"
#include "support/SweptBand.h"

namespace corvane {
namespace {

// An instrumented build solves a microstrip array several times slower on the press's
// clock: where its fit ran out, the window said so and nothing was applied; an optimised
// build checks the row whole.
#define SkipWhereAnInstrumentedFitRanOut(applied)                                                  \
    if (testing::InstrumentedPressRanOut((applied) == 1, ui.LastMessage(), FitOutOfTimeMessage)) { \
        GTEST_SKIP() << "the instrumented build's field fit ran out of the press's time";          \
    }

using testing::DesignStateTest;
using testing::MeasureBand;
using testing::SweptLossDb;

class EdgeCoupledTemRoad : public DesignStateTest {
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

    void DesignCoupled(int type, const char* order = "5", const char* bandwidth = "100")
    {
        SpecBlock->DesignType = type;
        ui.OnDialog("LCB_Spec", [=](QDialog& d) {
            d.findChild<QLineEdit*>("N")->setText(order);
            d.findChild<QLineEdit*>("FO")->setText("2400");
            d.findChild<QLineEdit*>("BW")->setText(bandwidth);
            d.findChild<QLineEdit*>("BWC")->setText("0.1");
            d.findChild<QLineEdit*>("RP")->setText("0.1");
            d.findChild<QLineEdit*>("ZE")->setText("50");
            if (d.findChild<QLineEdit*>("ZI")->isEnabled()) {
                d.findChild<QLineEdit*>("ZI")->setText("15");
            }
            d.findChild<QPushButton*>("Calc")->click();
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
        window_->ModSpecExecute();
        ASSERT_EQ(SpecBlock->DesignType, type);
        ASSERT_EQ(TemBlock->spacingsApplied, 0) << ui.LastMessage();
    }

    static void Lossless() { AnaBlock->CapQ = AnaBlock->IndQ = AnaBlock->TLineQ = 1e15; }

    // Calc then Close in the window of `command`, the ground plane spacing (or board
    // height) typed in mil first; the window's report.
    std::string CalcAndClose(QAction* command, const char* spacingMil)
    {
        std::string memo;
        ui.OnDialog("TEMDimens", [&](QDialog& d) {
            d.findChild<QLineEdit*>("GPST")->setText(spacingMil);
            d.findChild<QPushButton*>("Calc")->click();
            memo = d.findChild<QPlainTextEdit*>("Memo1")->toPlainText().toStdString();
            d.findChild<QPushButton*>("Close")->click();
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
        command->trigger();
        return memo;
    }

    // The section chain made again from the solved strips and gaps through the exact
    // field solution: what the etched board is, as far as the TEM modes go.
    static void RebuildFromGeometry(const TEMDAT& t)
    {
        CIRCUIT& c = *CircuitBlock;
        for (int k = 1; k <= c.BranchCount; ++k) {
            BranchRecord& r = c.Branch[k];
            const double w1 = t.width[2 * k - 1], w2 = t.width[2 * k], s = t.gap[k];
            if (r.Kind == BranchKind::CoupledLines) {
                const testing::StripModes m = testing::CohnExactModes(t.dielectricConstant, t.groundPlaneSpacing, w1, s);
                r.Value1 = m.even;
                r.Value2 = m.odd;
            } else {
                const testing::StripPairMatrix z =
                    testing::UnequalStripPair(t.dielectricConstant, t.groundPlaneSpacing, w1, w2, s);
                r.Value1 = z.z1;
                r.Value2 = z.z12;
                r.Value3 = z.z2;
            }
        }
    }

    // The four TEM commands refuse and open nothing until the design is recalculated.
    void ExpectCommandsRefuse()
    {
        const size_t shown = ui.ShownDialogs().size();
        for (QAction* command : {window_->RoundRod, window_->RecBar, window_->Stripline, window_->Microstrip}) {
            ui.ClearMessages();
            command->trigger();
            EXPECT_EQ(ui.LastMessage(), "Spacings already calculated\n Design needs to be recalculated!");
        }
        EXPECT_EQ(ui.ShownDialogs().size(), shown);
    }

    // Rows of the spacing listing (View > TEM/Tube Spacing): "%2d\t..." lines.
    int ListingRows()
    {
        EXPECT_TRUE(window_->ViewTEMSpc->isEnabled());
        window_->ViewTEMSpc->trigger();
        EXPECT_NE(TemSpacingListing, nullptr);
        const auto page = NewTextPage();
        DimensionReport(*page);
        int rows = 0;
        for (int i = 0; i <= page->LastLine; ++i) {
            const std::string line = page->Line[i];
            rows += line.size() > 2 && (line[0] == ' ' || std::isdigit(static_cast<unsigned char>(line[0]))) &&
                    std::isdigit(static_cast<unsigned char>(line[1])) && line.find('\t') != std::string::npos;
        }
        return rows;
    }

    std::unique_ptr<TMain> window_;
};

// Edge-coupled half-wave in air stripline: Calc and Close set the spacings-applied flag
// and leave the circuit as designed (the sections are the geometry's source, nothing
// is rebuilt), the four commands refuse, the listing shows every section's strips and
// gap, and the board those dimensions describe, put back into sections through the
// exact field solution and swept through the solver, has the designed pass band.
TEST_F(EdgeCoupledTemRoad, StriplineSectionsKeepTheDesignedPassBand)
{
    DesignCoupled(9);
    Lossless();
    const auto designed = testing::Bytes(*CircuitBlock);
    const auto designedBand = MeasureBand(2.2e9, 2.6e9, 4001, 3.0);
    ASSERT_TRUE(designedBand.analysed);

    const std::string memo = CalcAndClose(window_->Stripline, "250");
    ASSERT_EQ(ui.ShownDialogs().back(), "TEMDimens");
    const TEMDAT& t = *TemBlock;
    SkipWhereAnInstrumentedFitRanOut(t.spacingsApplied);
    ASSERT_EQ(t.spacingsApplied, 1) << ui.LastMessage();
    EXPECT_NE(memo.find(" <** StripLine Resonators **>"), std::string::npos) << memo;
    EXPECT_EQ(testing::Bytes(*CircuitBlock), designed);
    ExpectCommandsRefuse();
    EXPECT_EQ(ListingRows(), CircuitBlock->BranchCount);
    for (int k = 1; k <= CircuitBlock->BranchCount; ++k) {
        EXPECT_GT(t.width[2 * k - 1], 0.0) << k;
        EXPECT_GT(t.width[2 * k], 0.0) << k;
        EXPECT_GT(t.gap[k], 5.0 * t.metalThickness) << k;
        EXPECT_EQ(t.errorCode[k], 0) << k;
    }

    // The board's sections: the solver's sizing formulas hold the mode impedances
    // within 2 % of the asked ones (EdgeCoupledSpacingTest); that error in the
    // couplings shows as a ripple a few tenths of a dB above the designed 0.1 dB and
    // band edges moved by about 1 % of the bandwidth. Held: the 3 dB edges within 2 %
    // of the 100 MHz bandwidth of the designed circuit's, and no more than 0.3 dB of
    // loss over the inner 80 % of the band.
    RebuildFromGeometry(t);
    Lossless();
    const auto band = MeasureBand(2.2e9, 2.6e9, 4001, 3.0);
    ASSERT_TRUE(band.analysed);
    EXPECT_NEAR(band.lowerEdge, designedBand.lowerEdge, 0.02 * 100e6);
    EXPECT_NEAR(band.upperEdge, designedBand.upperEdge, 0.02 * 100e6);
    for (int k = -40; k <= 40; ++k) {
        EXPECT_LT(SweptLossDb(2.4e9 + k * 1e6), 0.3) << k;
    }
}

// The board model, given the program's own sections in air (both modes at one speed),
// is the program's coupled-line chain: the same loss at every frequency.
TEST_F(EdgeCoupledTemRoad, BoardModelInAirIsTheDesignedChain)
{
    DesignCoupled(9);
    Lossless();
    const CIRCUIT& c = *CircuitBlock;
    std::vector<testing::BoardSection> board;
    for (int k = 1; k <= c.BranchCount; ++k) {
        const BranchRecord& r = c.Branch[k];
        if (r.Kind == BranchKind::CoupledLines) {
            board.push_back(testing::AirSection((r.Value1 + r.Value2) / 2.0, (r.Value1 - r.Value2) / 2.0,
                                                (r.Value1 + r.Value2) / 2.0, c.RefFrequency));
        } else {
            board.push_back(testing::AirSection(r.Value1, r.Value2, r.Value3, c.RefFrequency));
        }
    }
    for (const double f : {2.2e9, 2.33e9, 2.4e9, 2.45e9, 2.6e9}) {
        EXPECT_NEAR(testing::BoardLossDb(board, f, c.Termination[2].real(), c.Termination[1].real()), SweptLossDb(f),
                    1e-6)
            << f;
    }
}

// Edge-coupled and unfolded hair-pin microstrip, 2400 MHz with a 10 % band, 0.1 dB
// ripple: the board the dimensions describe, each section's cross-section solved again
// on a finer mesh and swept as a two-mode line (on a substrate the even mode is the
// slower), has the designed band width, centred where the couplings' dispersion puts
// it. The two modes' effective constants differ by 10 to 20 % and the end sections' lie
// a few per cent below the inner ones', so sections cut to one mean length are up to
// 1 % off a quarter wave, which moves the band by 8 to 13 % of its width.
struct MicrostripRoad {
    const char* order;
    const char* er;
    const char* boardMil;
};

class MicrostripBoards : public EdgeCoupledTemRoad, public ::testing::WithParamInterface<MicrostripRoad> {
protected:
    // The design of `type` on the road's order, its lossless band as designed.
    testing::SweptBand DesignRoad(int type)
    {
        if (type == 10) {
            ui.OnDialog("ProtoInput", [](QDialog& d) {
                d.findChild<QPlainTextEdit*>("Memo1")->setPlainText(
                    "Line#1= N\nLine#2= N\nLine#3= N\nLine#4= N\nLine#5= N\n");
                d.findChild<QPushButton*>("Calc")->click();
                return d.result() == QDialog::Accepted ? IdOk : IdCancel;
            });
        }
        DesignCoupled(type, GetParam().order, "240");
        Lossless();
        return MeasureBand(2.0e9, 2.8e9, 1601, 3.0);
    }

    // Utilities > TEM Dimensions > Microstrip on the road's substrate: Calc, Close.
    void DimensionOnSubstrate()
    {
        const MicrostripRoad& m = GetParam();
        ui.OnDialog("TEMDimens", [&](QDialog& d) {
            auto* er = d.findChild<QLineEdit*>("DielKT");
            er->setText(m.er);
            emit er->editingFinished();
            auto* board = d.findChild<QLineEdit*>("GPST");
            board->setText(m.boardMil);
            emit board->editingFinished();
            d.findChild<QPushButton*>("Calc")->click();
            d.findChild<QPushButton*>("Close")->click();
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
        window_->Microstrip->trigger();
        SkipWhereAnInstrumentedFitRanOut(TemBlock->spacingsApplied);
        ASSERT_EQ(TemBlock->spacingsApplied, 1) << ui.LastMessage();
        ASSERT_EQ(TemBlock->dielectricConstant, std::atof(m.er));
    }

    // The board swept between the circuit's own ends against the designed band.
    static void ExpectDesignedBand(const std::vector<testing::BoardSection>& board, const testing::SweptBand& designed)
    {
        ASSERT_GE(board.size(), 3u);
        const CIRCUIT& c = *CircuitBlock;
        const double rs = c.Termination[2].real(), rl = c.Termination[1].real();
        const auto built =
            MeasureBand([&](double f) { return testing::BoardLossDb(board, f, rs, rl); }, 2.0e9, 2.8e9, 1601, 3.0);
        const double width = designed.upperEdge - designed.lowerEdge;
        const double centre = (designed.upperEdge + designed.lowerEdge) / 2.0;
        ASSERT_GT(built.lowerEdge, 0.0);
        ASSERT_GT(built.upperEdge, built.lowerEdge);
        // The inverters' own dispersion: with the modes' phases either side of 90 degrees a
        // section's transfer reactance is no longer even about f0 but changes by a fraction
        // a across the band; the couplings, and with them the band edges, follow, which
        // moves the band up by a/4 of its width (0.03 on er 10.2, 0.014 on er 2.2).
        double skew = 0.0;
        for (size_t k = 1; k + 1 < board.size(); ++k) {
            const auto reactance = [&](double f) { return testing::TransferReactance(board[k], f); };
            skew += (reactance(centre + width / 2.0) - reactance(centre - width / 2.0)) / reactance(centre) / 4.0;
        }
        skew /= static_cast<double>(board.size() - 2);
        // Held: the band where that shift puts it, within 0.5 % of its width (sections cut
        // to one mean length sit 8 to 13 % of the width low).
        const double builtCentre = (built.upperEdge + built.lowerEdge) / 2.0;
        EXPECT_NEAR((builtCentre - centre) / width, skew, 0.005)
            << "built " << built.lowerEdge << " .. " << built.upperEdge << ", designed " << designed.lowerEdge
            << " .. " << designed.upperEdge;
        EXPECT_NEAR(built.upperEdge - built.lowerEdge, width, 0.01 * width);
    }
};

TEST_P(MicrostripBoards, BoardKeepsTheDesignedBand)
{
    const auto designed = DesignRoad(9);
    ASSERT_TRUE(designed.analysed);
    DimensionOnSubstrate();
    if (IsSkipped()) {
        return;
    }
    const auto board = testing::EdgeCoupledMicrostripBoard(*TemBlock, CircuitBlock->BranchCount, 2.0);
    ASSERT_EQ(static_cast<int>(board.size()), CircuitBlock->BranchCount);
    ExpectDesignedBand(board, designed);
}

// The hair-pin's sections are the edge-coupled ones as stub-line-stub triples: cut each
// on its own modes, its board keeps the band the same way.
TEST_P(MicrostripBoards, HairpinBoardKeepsTheDesignedBand)
{
    const auto designed = DesignRoad(10);
    ASSERT_TRUE(designed.analysed);
    DimensionOnSubstrate();
    if (IsSkipped()) {
        return;
    }
    const auto board = testing::HairpinMicrostripBoard(*TemBlock, *CircuitBlock, 2.0);
    ASSERT_EQ(static_cast<int>(board.size()), SpecBlock->Order + 1);
    ExpectDesignedBand(board, designed);
}

INSTANTIATE_TEST_SUITE_P(Substrates, MicrostripBoards,
                         ::testing::Values(MicrostripRoad{"3", "10.2", "25"}, MicrostripRoad{"5", "10.2", "25"},
                                           MicrostripRoad{"3", "2.2", "31"}, MicrostripRoad{"5", "2.2", "31"}),
                         [](const auto& info) {
                             const MicrostripRoad& m = info.param;
                             std::string er = m.er;
                             er.replace(er.find('.'), 1, "p");
                             return std::string("N") + m.order + "_er" + er;
                         });

// Microstrip and the hair-pin (stripline and microstrip): solved, applied, listed,
// the commands refused, the designed circuit kept.
struct CoupledRoad {
    int type;
    const char* medium;  // the command's action name
    const char* spacing; // ground plane spacing or board height, mil
    int rows;            // listing rows
};

class CoupledTemRoads : public EdgeCoupledTemRoad, public ::testing::WithParamInterface<CoupledRoad> {};

TEST_P(CoupledTemRoads, SolvedAppliedAndListed)
{
    const CoupledRoad& r = GetParam();
    if (r.type == 10) {
        ui.OnDialog("ProtoInput", [](QDialog& d) {
            d.findChild<QPlainTextEdit*>("Memo1")->setPlainText("Line#1= Y\nLine#2= Y\nLine#3= Y\nLine#4= Y\nLine#5= Y\n");
            d.findChild<QPushButton*>("Calc")->click();
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
    }
    DesignCoupled(r.type);
    const auto designed = testing::Bytes(*CircuitBlock);
    QAction* command = window_->findChild<QAction*>(r.medium);
    ASSERT_NE(command, nullptr);
    CalcAndClose(command, r.spacing);
    const TEMDAT& t = *TemBlock;
    SkipWhereAnInstrumentedFitRanOut(t.spacingsApplied);
    ASSERT_EQ(t.spacingsApplied, 1) << ui.LastMessage();
    EXPECT_EQ(testing::Bytes(*CircuitBlock), designed);
    ExpectCommandsRefuse();
    EXPECT_EQ(ListingRows(), r.rows);
    for (int i = 1; i <= r.rows; ++i) {
        EXPECT_GT(t.gap[i], 0.0) << i;
        EXPECT_EQ(t.errorCode[i], 0) << i;
    }
    for (int i = 1; i <= 2 * r.rows; ++i) {
        if (t.width[i] != 0.0) {
            EXPECT_TRUE(std::isfinite(t.width[i]) && t.width[i] > 0.0) << i;
        }
    }
    if (std::string(r.medium) != "Microstrip")
        return;
    // On microstrip each coupled section has its own length near a quarter wave on the
    // substrate's constant; a hair-pin's bends (every second row, all five folded) have
    // none; the one resonator length is the sections' mean.
    const double quarterWave = 299792458.0 * 39.37007874015748 / (4.0 * 2.4e9);
    double sum = 0.0;
    int sections = 0;
    for (int i = 1; i <= r.rows; ++i) {
        if (r.type == 10 && i % 2 == 0) {
            EXPECT_EQ(t.sectionLength[i], 0.0) << i;
            continue;
        }
        EXPECT_GT(t.sectionLength[i], quarterWave / std::sqrt(t.dielectricConstant)) << i;
        EXPECT_LT(t.sectionLength[i], quarterWave) << i;
        sum += t.sectionLength[i];
        ++sections;
    }
    EXPECT_NEAR(t.resonatorLength, sum / sections, 1e-12);
}

// A folded hair-pin's arms are wider than straight ones (they give up the reactance
// their coupling adds), so in air stripline its 15 dB arm pairs keep a gap above five
// strip thicknesses only with a ground-plane spacing of about 500 mil.
INSTANTIATE_TEST_SUITE_P(Designs, CoupledTemRoads,
                         ::testing::Values(CoupledRoad{9, "Microstrip", "62", 6}, CoupledRoad{10, "Stripline", "500", 11},
                                           CoupledRoad{10, "Microstrip", "62", 11}),
                         [](const auto& info) {
                             const CoupledRoad& r = info.param;
                             return "Type" + std::to_string(r.type) + "_" + r.medium + "_" + r.spacing + "mil";
                         });

} // namespace
} // namespace corvane
