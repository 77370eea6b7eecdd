// The edge-coupled half-wave and hair-pin band-pass networks: their records, the
// responses swept through the solver against the designed ripple and band edges, the
// stub-line-stub rewrite of the hair-pin, its folds, and the refusals that keep the
// design as it was.

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "design/Blocks.h"
#include "prototype/ProtoChoice.h"
#include "design/Netlist.h"
#include "support/BuildableJudge.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/SweptBand.h"
#include "synthesis/EdgeCoupledNetwork.h"

namespace corvane {
namespace {

using testing::Bytes;
using testing::DesignStateTest;
using testing::MeasureBand;
using testing::SweptLossDb;

constexpr double Pi = 3.14159265358979323846;

struct Design {
    int n;
    double rippleDb;
    double cutoffDb;
    double fraction; // bandwidth / f0 at the cut-off level
    double ratio;    // termination ratio
};

// Fold narrowing of a hair-pin whose arms couple by k (the two modes of the arm pair
// see impedances in the ratio rho^2): tan(pi phi / 4) = tan(pi w / 4) / rho.
double FoldNarrowed(double fraction, double couplingDb)
{
    const double k = std::pow(10.0, -couplingDb / 20.0);
    const double rho = std::sqrt((1.0 + k) / (1.0 - k));
    return 4.0 / Pi * std::atan(std::tan(Pi * fraction / 4.0) / rho);
}

class CoupledBandpassTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::SetCoupledLineBandpass(9);
        Use({5, 0.1, 0.1, 0.1, 1.0});
        // Element losses out of the way: the analysis takes the line Q as loss.
        AnaBlock->TLineQ = 1e15;
    }

    void Use(const Design& d)
    {
        SPECDAT& s = *SpecBlock;
        s.Order = d.n;
        s.RippleDb = d.rippleDb;
        s.BandwidthLevelDb = d.cutoffDb;
        s.Bandwidth = d.fraction * s.CenterFrequency;
        s.TerminationRatio = d.ratio;
        ASSERT_EQ(MakeLowpassPrototype(), 0);
    }

    // Answers the fold question with the typed memo, or cancels it for an empty text;
    // shownMemo_ keeps what the dialog showed.
    void AnswerFolds(const std::string& memo)
    {
        ui.OnDialog("ProtoInput", [this, memo](QDialog& d) {
            shownMemo_ = d.findChild<QPlainTextEdit*>("Memo1")->toPlainText().toStdString();
            EXPECT_EQ(SpecBlock->TransferType, 0); // the dialog's fold-flag list
            if (memo.empty()) {
                d.findChild<QPushButton*>("Cancel")->click();
            } else {
                d.findChild<QPlainTextEdit*>("Memo1")->setPlainText(QString::fromStdString(memo));
                d.findChild<QPushButton*>("Calc")->click();
            }
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
    }

    std::string shownMemo_;
};

TEST_F(CoupledBandpassTest, EdgeCoupledRecordsFollowThePrototype)
{
    ASSERT_EQ(BuildEdgeCoupledNetwork(), 0);
    const SPECDAT& s = *SpecBlock;
    const CIRCUIT& c = *CircuitBlock;
    ASSERT_EQ(c.BranchCount, 6);
    for (int i = 1; i <= 6; ++i) {
        SCOPED_TRACE(i);
        const BranchRecord& b = c.Branch[i];
        EXPECT_EQ(b.Series, 1);
        EXPECT_EQ(b.Kind, i == 1 || i == 6 ? BranchKind::StubLineStub : BranchKind::CoupledLines);
        EXPECT_EQ(b.Value4, 90.0);
        EXPECT_EQ(i == 1 || i == 6 ? b.Value5 : b.Value3, s.CenterFrequency);
    }
    // Odd order, equal ends: the two end sections are mirror images.
    // (g1 and g5 agree to the ten digits of the program's pi.)
    EXPECT_NEAR(c.Branch[1].Value1, c.Branch[6].Value3, 1e-6);
    EXPECT_NEAR(c.Branch[1].Value2, c.Branch[6].Value2, 1e-6);
    EXPECT_NEAR(c.Branch[1].Value3, c.Branch[6].Value1, 1e-6);
    EXPECT_DOUBLE_EQ(c.Branch[1].Value1, 50.0);
    // Inner sections: the mode impedances also stand in TEMDAT.
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(TemBlock->rodEvenModeZ[k], c.Branch[k + 1].Value1);
        EXPECT_EQ(TemBlock->rodOddModeZ[k], c.Branch[k + 1].Value2);
        EXPECT_GT(c.Branch[k + 1].Value1, c.Branch[k + 1].Value2);
    }
    EXPECT_EQ(TemBlock->rodEvenModeZ[5], 0.0);
    EXPECT_EQ(TemBlock->rodCount, 6);
    EXPECT_EQ(TemBlock->spacingsApplied, 0);
    EXPECT_EQ(s.ResonatorLengthDeg, 90.0);
    EXPECT_EQ(c.RefFrequency, s.CenterFrequency);
    EXPECT_EQ(c.Termination[1], Complex(50.0, 0.0));
    EXPECT_EQ(c.Termination[2], Complex(50.0, 0.0));
}

TEST_F(CoupledBandpassTest, SingleResonatorHasTwoEndSectionsOnly)
{
    TemBlock->rodOddModeZ[1] = 33.0;
    Use({1, 0.0, 3.0, 0.1, 1.0});
    ASSERT_EQ(BuildEdgeCoupledNetwork(), 0);
    ASSERT_EQ(CircuitBlock->BranchCount, 2);
    EXPECT_EQ(CircuitBlock->Branch[1].Kind, BranchKind::StubLineStub);
    EXPECT_EQ(CircuitBlock->Branch[2].Kind, BranchKind::StubLineStub);
    EXPECT_EQ(TemBlock->rodOddModeZ[1], 0.0);
    EXPECT_EQ(TemBlock->rodCount, 2);
}

// Reference: the equal-ripple (or maximally flat) prototype of Matthaei-Young-Jones
// sec. 4.05, whose loss is the cut-off level at the band edges and the ripple at its
// peaks inside, plus -10 log(4r / (1 + r)^2) between unequal ends (odd orders). The
// coupled sections are exact at the band edges: the lines are designed in their
// length there. Inside the band the couplings vary with the line length, which moves
// the ripple peaks by an amount growing as w^2: at w = 0.1 about 2 % of the ripple for
// N = 3 between equal ends and 5 % between ends in the ratio 2 (the sections' chain
// matrices worked out on their own); the tolerance 6 w^2 x ripple covers that.
TEST_F(CoupledBandpassTest, SweptEdgeCoupledResponseHasTheDesignedRippleAndEdges)
{
    const Design designs[] = {
        {5, 0.1, 0.1, 0.1, 1.0},  // odd order, symmetric
        {4, 0.5, 0.5, 0.05, 1.0}, // even order: the load is Zsys g(N+1)
        {6, 0.1, 3.0, 0.08, 1.0}, // even order, 3-dB band
        {3, 0.0, 3.0, 0.1, 1.0},  // maximally flat
        {3, 0.1, 1.0, 0.1, 0.5},  // unequal ends
    };
    for (const Design& d : designs) {
        SCOPED_TRACE(::testing::Message() << "N " << d.n << " ripple " << d.rippleDb << " cut-off " << d.cutoffDb
                                          << " w " << d.fraction << " r " << d.ratio);
        Use(d);
        ASSERT_EQ(BuildEdgeCoupledNetwork(), 0);
        const double f0 = SpecBlock->CenterFrequency;
        const double bw = SpecBlock->Bandwidth;
        const double mismatchDb = -10.0 * std::log10(4.0 * d.ratio / ((1.0 + d.ratio) * (1.0 + d.ratio)));
        EXPECT_NEAR(CircuitBlock->Termination[1].real(), 50.0 * SpecBlock->GValue[d.n + 1], 1e-9);

        EXPECT_NEAR(SweptLossDb(f0 - bw / 2), d.cutoffDb + mismatchDb, 0.001);
        EXPECT_NEAR(SweptLossDb(f0 + bw / 2), d.cutoffDb + mismatchDb, 0.001);
        const auto band = MeasureBand(f0 - bw, f0 + bw, 4001, d.cutoffDb + mismatchDb + 0.01);
        EXPECT_NEAR(band.lowerEdge, f0 - bw / 2, 0.005 * bw);
        EXPECT_NEAR(band.upperEdge, f0 + bw / 2, 0.005 * bw);

        // Ripple peaks inside the band where the loss is at most the ripple.
        double peak = 0.0;
        const double inner = d.cutoffDb == d.rippleDb ? 0.97 : 0.6;
        for (int k = 0; k <= 2000; ++k) {
            const double f = f0 + (k / 1000.0 - 1.0) * inner * bw / 2;
            peak = std::max(peak, SweptLossDb(f) - mismatchDb);
        }
        if (d.rippleDb > 0.0) {
            EXPECT_NEAR(peak, d.rippleDb, 6.0 * d.fraction * d.fraction * d.rippleDb);
        } else {
            EXPECT_LT(SweptLossDb(f0), 0.001);
        }
    }
}

TEST_F(CoupledBandpassTest, HairpinWithoutFoldsIsTheEdgeCoupledNetworkOfTheAskedBand)
{
    AnswerFolds("");
    const SPECDAT before = *SpecBlock;
    ASSERT_EQ(BuildHairpinNetwork(), 0);
    EXPECT_TRUE(ui.ScriptUsedUp());
    const SPECDAT& s = *SpecBlock;
    EXPECT_EQ(s.Bandwidth, before.Bandwidth);
    EXPECT_EQ(s.TransferType, before.TransferType);
    for (int i = 0; i <= 5; ++i) {
        EXPECT_EQ(s.FoldFlags[i], 'N');
    }
    const CIRCUIT hairpin = *CircuitBlock;
    ASSERT_EQ(hairpin.BranchCount, 18);
    for (int i = 1; i <= 18; ++i) {
        EXPECT_EQ(hairpin.Branch[i].Kind, i % 3 == 2 ? BranchKind::TLine : BranchKind::OpenStub) << i;
        EXPECT_EQ(hairpin.Branch[i].Series, 1);
        EXPECT_EQ(hairpin.Branch[i].Value2, 90.0);
    }
    EXPECT_EQ(TemBlock->rodCount, 12);

    // Straight resonators have no arm coupling to make up for: the same chain built as
    // coupled sections of the asked band has the same response at every frequency.
    ASSERT_EQ(BuildEdgeCoupledNetwork(), 0);
    const CIRCUIT coupled = *CircuitBlock;
    for (double f = 0.6 * s.CenterFrequency; f < 1.4 * s.CenterFrequency; f += 0.0137 * s.CenterFrequency) {
        *CircuitBlock = coupled;
        const double expected = SweptLossDb(f);
        *CircuitBlock = hairpin;
        EXPECT_NEAR(SweptLossDb(f), expected, 1e-6 + 1e-6 * expected) << f;
    }
}

// The fold element narrows a resonator as the arm coupling does: with the straight arm
// stubs left as they are, folding every resonator takes the band w towards the
// published hair-pin narrowing phi, tan(pi phi / 4) = tan(pi w / 4) / rho. The fold
// scales the resonator's self reactance, the formula its whole slope, of which the
// coupling lines carry a share of about their mutual over self impedance: the model
// gives that share less of the narrowing w - phi, the more the tighter the arms couple
// (78 % at 10 dB, 85 % at 15 dB, 91 % at 20 dB: the band within 8.6, 2.8 and 1.0 % of
// phi).
TEST_F(CoupledBandpassTest, FoldElementNarrowsTheBandAsTheArmCouplingDoes)
{
    struct Row {
        double couplingDb;
        double share; // of the published narrowing w - phi, measured
    };
    for (const Row row : {Row{10.0, 0.778}, Row{15.0, 0.855}, Row{20.0, 0.909}}) {
        SCOPED_TRACE(row.couplingDb);
        SpecBlock->HairpinCouplingDb = row.couplingDb;
        AnswerFolds("");
        ASSERT_EQ(BuildHairpinNetwork(), 0);
        const CIRCUIT straight = *CircuitBlock;
        AnswerFolds("Line#1= Y\nLine#2= Y\nLine#3= Y\nLine#4= Y\nLine#5= Y\n");
        ASSERT_EQ(BuildHairpinNetwork(), 0);
        CIRCUIT unmade = *CircuitBlock;
        // Give the arm stubs back what the folds made them give up.
        for (int i = 1; i <= unmade.BranchCount; ++i) {
            if (unmade.Branch[i].Kind == BranchKind::StubTriple) {
                const int j = i - (i - 1) / 4; // the same place in the straight chain
                unmade.Branch[i - 1].Value1 = straight.Branch[j - 1].Value1;
                unmade.Branch[i + 1].Value1 = straight.Branch[j].Value1;
            }
        }
        *CircuitBlock = unmade;
        const double f0 = SpecBlock->CenterFrequency;
        const double w = SpecBlock->Bandwidth / f0;
        const double phi = FoldNarrowed(w, row.couplingDb);
        const auto band = MeasureBand(f0 * (1 - w), f0 * (1 + w), 4001, 0.1 * 1.0001);
        const double narrowed = (band.upperEdge - band.lowerEdge) / f0;
        EXPECT_NEAR((w - narrowed) / (w - phi), row.share, 0.01) << narrowed << " " << phi;
    }
}

TEST_F(CoupledBandpassTest, FoldedResonatorsGetAHairpinElementBetweenTheirStubs)
{
    Use({3, 0.1, 0.1, 0.1, 1.0});
    // Flag 1 belongs to the resonator nearest port 2.
    AnswerFolds("Line#1= Y\nLine#2= N\nLine#3= y\n");
    SpecBlock->FoldFlags[2] = 'Y';
    ASSERT_EQ(BuildHairpinNetwork(), 0);
    // Unset flags are offered as N, set ones as they stand.
    EXPECT_NE(shownMemo_.find("Line#1= N"), std::string::npos) << shownMemo_;
    EXPECT_NE(shownMemo_.find("Line#2= Y"), std::string::npos) << shownMemo_;
    EXPECT_NE(shownMemo_.find("Line#3= N"), std::string::npos) << shownMemo_;
    EXPECT_EQ(SpecBlock->TransferType, TransferChebyshev);
    const CIRCUIT& c = *CircuitBlock;
    ASSERT_EQ(c.BranchCount, 14);
    const double k = std::pow(10.0, -0.75);
    const double rho = std::sqrt((1.0 + k) / (1.0 - k));
    // Resonator 1 (flag 3) gets record 4; resonator 3 (flag 1) gets record 10, moved
    // to 11 by the first.
    for (const int at : {4, 11}) {
        SCOPED_TRACE(at);
        const BranchRecord& h = c.Branch[at];
        ASSERT_EQ(h.Kind, BranchKind::StubTriple);
        const BranchRecord& l1 = c.Branch[at - 2];
        const BranchRecord& s1 = c.Branch[at - 1];
        const BranchRecord& s2 = c.Branch[at + 1];
        const BranchRecord& l2 = c.Branch[at + 2];
        ASSERT_EQ(s1.Kind, BranchKind::OpenStub);
        ASSERT_EQ(s2.Kind, BranchKind::OpenStub);
        // The arm pair of impedance S has even- and odd-mode impedances S rho and S / rho.
        const double arm = (l1.Value1 + s1.Value1 + s2.Value1 + l2.Value1) / 2.0;
        EXPECT_NEAR(h.Value1, (arm * rho - arm / rho) / 2.0, 1e-9);
        EXPECT_NEAR(h.Value2, std::sqrt(s1.Value1 * s2.Value1), 1e-9);
        // The fold's series stub: the arm pair's reactance 2S scaled by rho.
        EXPECT_NEAR(h.Value3, 2.0 * arm * (rho - 1.0), 1e-9);
        EXPECT_EQ(h.Value4, 90.0);
        EXPECT_EQ(h.Value5, SpecBlock->CenterFrequency);
        EXPECT_EQ(h.Series, 1);
    }
    EXPECT_EQ(c.Branch[7].Kind, BranchKind::OpenStub); // resonator 2 stays straight
    EXPECT_EQ(TemBlock->rodCount, 8);
}

TEST_F(CoupledBandpassTest, RefusalsLeaveEveryBlockAsItWas)
{
    struct Row {
        const char* what;
        int type;
        double couplingDb;
        double fraction;
        double firstK; // written over K12 after the prototype
        const char* message;
    };
    const Row rows[] = {
        {"hair-pin coupling of 0 dB", 10, 0.0, 0.1, 0.0, HairpinCouplingMessage},
        {"hair-pin coupling below 0 dB", 10, -3.0, 0.1, 0.0, HairpinCouplingMessage},
        {"hair-pin coupling not a number", 10, std::nan(""), 0.1, 0.0, HairpinCouplingMessage},
        {"no bandwidth", 9, 15.0, 0.0, 0.0, CoupledBandwidthMessage},
        {"bandwidth of twice f0", 9, 15.0, 2.0, 0.0, CoupledBandwidthMessage},
        {"hair-pin bandwidth of twice f0", 10, 15.0, 2.0, 0.0, CoupledBandwidthMessage},
        {"hair-pin band too wide for real lines", 10, 3.0, 1.9, 0.0, CoupledImpedanceMessage},
        {"typed coupling of 0", 9, 15.0, 0.1, -1.0, CoupledPrototypeMessage},
        {"odd-mode impedance below 0", 9, 15.0, 1.2, 0.0, CoupledImpedanceMessage},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ui.ClearMessages();
        SpecBlock->DesignType = row.type;
        SpecBlock->HairpinCouplingDb = row.couplingDb;
        SpecBlock->Bandwidth = row.fraction * SpecBlock->CenterFrequency;
        ASSERT_EQ(MakeLowpassPrototype(), 0);
        if (row.firstK < 0.0) {
            SpecBlock->KQValue[1] = 0.0;
        }
        const auto spec = Bytes(*SpecBlock);
        const auto circuit = Bytes(*CircuitBlock);
        const auto tem = Bytes(*TemBlock);
        // A message that names the bandwidth says so to the dialog, for the cursor.
        const bool namesBandwidth = row.message == CoupledBandwidthMessage || row.message == CoupledImpedanceMessage;
        EXPECT_EQ(row.type == 9 ? BuildEdgeCoupledNetwork() : BuildHairpinNetwork(),
                  namesBandwidth ? RefusedAtBandwidth : 1);
        ASSERT_EQ(ui.Messages().size(), 1u);
        // A band too wide for real lines goes on to name the widest one that builds.
        EXPECT_EQ(ui.LastMessage().rfind(row.message, 0), 0u) << ui.LastMessage();
        EXPECT_EQ(Bytes(*SpecBlock), spec);
        EXPECT_EQ(Bytes(*CircuitBlock), circuit);
        EXPECT_EQ(Bytes(*TemBlock), tem);
    }
}

// A band too wide for real lines is refused at the bandwidth naming the widest band whose
// lines are real and every part of whose kept network builds: that band typed back builds
// every part, and 1 % beyond it, half-way to the band asked and just below twice the
// centre either is refused naming the same band or holds a part no shop makes (which
// the dialog's buildable-part rule refuses).
TEST_F(CoupledBandpassTest, ABandTooWideForRealLinesNamesTheWidestThatBuilds)
{
    struct Row {
        const char* what;
        int type;
        Design design;
        double couplingDb;
    };
    const Row rows[] = {
        {"edge-coupled, N 5", 9, {5, 0.1, 0.1, 1.2, 1.0}, 15.0},
        {"edge-coupled, N 3, 3 dB edges", 9, {3, 0.5, 3.0, 1.9, 1.0}, 15.0},
        {"edge-coupled, N 8, 3 dB edges", 9, {8, 0.1, 3.0, 1.5, 1.0}, 15.0},
        {"hair-pin, N 5", 10, {5, 0.1, 0.1, 1.9, 1.0}, 3.0},
        {"hair-pin, N 4", 10, {4, 0.01, 3.0, 1.7, 1.0}, 15.0},
    };
    const std::regex named("Bandwidth \\(MHz\\) must be ([0-9.]+) MHz or less for these lines!");
    AnswerFolds(""); // nothing folded
    testing::SetDisplayUnits({"MHz"});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SpecBlock->DesignType = row.type;
        SpecBlock->HairpinCouplingDb = row.couplingDb;
        Use(row.design);
        const double f0 = SpecBlock->CenterFrequency;
        const double factor = DimBlock->FrequencyFactor;
        // The build at `shown` MHz: 0 built, else the refusal, with the band it names.
        const auto build = [&](double shown, std::string* limit) {
            ui.ClearMessages();
            SpecBlock->Bandwidth = shown * factor;
            const int result = row.type == 9 ? BuildEdgeCoupledNetwork() : BuildHairpinNetwork();
            std::smatch match;
            const std::string said = ui.Messages().empty() ? std::string() : ui.LastMessage();
            if (limit != nullptr)
                *limit = std::regex_search(said, match, named) ? match[1].str() : std::string();
            return result;
        };
        std::string limit;
        ASSERT_EQ(build(row.design.fraction * f0 / factor, &limit), RefusedAtBandwidth);
        ASSERT_FALSE(limit.empty()) << ui.LastMessage();
        const double at = std::stod(limit);
        EXPECT_EQ(build(at, nullptr), 0) << limit << ": " << ui.LastMessage();
        EXPECT_TRUE(testing::UnbuildableParts(*CircuitBlock, f0, SpecBlock->SystemImpedance).empty()) << limit;
        for (const double beyond : {1.01 * at, 0.5 * (at + row.design.fraction * f0 / factor), 1.999 * f0 / factor}) {
            std::string again;
            if (build(beyond, &again) == 0) {
                EXPECT_FALSE(testing::UnbuildableParts(*CircuitBlock, f0, SpecBlock->SystemImpedance).empty())
                    << beyond;
            } else {
                EXPECT_EQ(again, limit) << beyond << ": " << ui.LastMessage();
            }
        }
    }
}

// Arms coupled so closely that the folded resonator's stubs cannot give up what the
// coupling adds: refused with the message, the circuit and TEMDAT as they were.
TEST_F(CoupledBandpassTest, FoldTooCloseIsRefused)
{
    SpecBlock->HairpinCouplingDb = 0.1;
    AnswerFolds("Line#1= N\nLine#2= N\nLine#3= Y\nLine#4= N\nLine#5= N\n");
    const auto circuit = Bytes(*CircuitBlock);
    const auto tem = Bytes(*TemBlock);
    EXPECT_EQ(BuildHairpinNetwork(), 1);
    EXPECT_EQ(ui.LastMessage(), HairpinFoldMessage);
    EXPECT_EQ(Bytes(*CircuitBlock), circuit);
    EXPECT_EQ(Bytes(*TemBlock), tem);
}

} // namespace
} // namespace corvane
