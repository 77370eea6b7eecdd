// Distributed low-pass and high-pass realisations: element values against hand
// calculation from the published Chebyshev g-values, the stepped-line low-pass swept
// through the analysis against its lumped prototype, and the refusals.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "prototype/ProtoChoice.h"
#include "prototype/Prototype.h"
#include "circuit/Solver.h"
#include "support/DesignState.h"
#include "synthesis/LadderSynthesis.h"
#include "synthesis/LadderToLines.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

constexpr double F0 = 1e9;
constexpr double Z0 = 50.0;
const double W0 = 2.0 * M_PI * F0;
constexpr double Deg = 180.0 / M_PI;
// Matthaei-Young-Jones table 4.05-2(a), 0.1 dB ripple, n = 5.
constexpr double G5[] = {1.0, 1.1468, 1.3712, 1.9750, 1.3712, 1.1468, 1.0};
// Four-decimal table values against full precision: lengths agree to 0.01 degree,
// impedances to 0.01 %.
constexpr double DegTol = 0.01;

class LadderToLinesTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        DimBlock->ImpedanceFactor = 1.0;
        AnaBlock->CapQ = AnaBlock->IndQ = AnaBlock->TLineQ = 1e15; // loss-free
        SPECDAT& s = *SpecBlock;
        s.TransferType = TransferChebyshev;
        s.Order = 5;
        s.RippleDb = 0.1;
        s.BandwidthLevelDb = 0.1; // cut-off at the ripple edge: the tabulated g-values
        s.TerminationRatio = 1.0;
        s.CenterFrequency = F0;
        s.SystemImpedance = Z0;
        s.FirstElement = 'P';
        s.HiZ = 125.0;
        s.LoZ = 12.0;
        s.ResonatorLengthDeg = 45.0;
        ASSERT_EQ(ChebyshevGValues(), 0);
    }

    static double LossDb(double f)
    {
        EXPECT_EQ(AnalyzeAtFrequency(NetworkResults, f, CircuitBlock->Termination[2], CircuitBlock->Termination[1]),
                  0);
        return -20.0 * std::log10(std::abs(NetworkResults[0].M21));
    }

    // Frequency above the pass band where the loss rises through `levelDb`.
    static double EdgeAt(double levelDb, double lo, double hi)
    {
        for (int i = 0; i < 60; ++i) {
            const double mid = 0.5 * (lo + hi);
            (LossDb(mid) < levelDb ? lo : hi) = mid;
        }
        return 0.5 * (lo + hi);
    }
};

// N = 5, shunt first: C1 L2 C3 L4 C5 become five series lines. Inductor lines are
// first sized from X = w0 L, capacitor lines give up theta/(2 Z) of each high-Z
// neighbour, and the inductor lines then give up Z theta/2 of each low-Z neighbour
// (Matthaei-Young-Jones sec. 7.03, stepped-impedance low-pass).
TEST_F(LadderToLinesTest, SteppedLinesFromTheTabulatedPrototype)
{
    LadderToSteppedLines();
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
    const CIRCUIT& c = *CircuitBlock;
    ASSERT_EQ(c.BranchCount, 5);
    EXPECT_EQ(SpecBlock->SteppedLineValues[0], 2.5);
    EXPECT_EQ(SpecBlock->InternalImpedance, Z0);

    const double hi = 125.0, lo = 12.0;
    const double x2 = Z0 * G5[2], x4 = Z0 * G5[4];
    const double t2 = std::asin(x2 / hi), t4 = std::asin(x4 / hi); // first sizing, radians
    const double b1 = G5[1] / Z0 - t2 / (2 * hi);
    const double b3 = G5[3] / Z0 - t2 / (2 * hi) - t4 / (2 * hi);
    const double b5 = G5[5] / Z0 - t4 / (2 * hi);
    const double c1 = lo * b1, c3 = lo * b3, c5 = lo * b5; // capacitor line lengths, radians
    const double l2 = std::asin((x2 - lo * c1 / 2 - lo * c3 / 2) / hi);
    const double l4 = std::asin((x4 - lo * c3 / 2 - lo * c5 / 2) / hi);
    const struct {
        double z, deg, slope;
    } want[] = {{lo, c1 * Deg, G5[1] / Z0}, {hi, l2 * Deg, x2}, {lo, c3 * Deg, G5[3] / Z0}, {hi, l4 * Deg, x4},
                {lo, c5 * Deg, G5[5] / Z0}};
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        const BranchRecord& r = c.Branch[k];
        EXPECT_EQ(r.Kind, BranchKind::TLine);
        EXPECT_EQ(r.Series, 1);
        EXPECT_EQ(r.Node1, k);
        EXPECT_EQ(r.Node2, k + 1);
        EXPECT_DOUBLE_EQ(r.Value1, want[k - 1].z);
        EXPECT_NEAR(r.Value2, want[k - 1].deg, DegTol);
        EXPECT_EQ(r.Value3, F0);
        EXPECT_NEAR(r.Value5, want[k - 1].slope, 1e-4 * want[k - 1].slope);
    }
    // Sanity of the hand numbers: X2 = 68.56 ohm on 125 ohm is 33.27 degrees first.
    EXPECT_NEAR(t2 * Deg, 33.27, 0.01);
}

// The stepped-line filter keeps the prototype's cut-off. The lumped ladder's 3-dB
// point is the Chebyshev closed form cosh(acosh(sqrt(10^0.3 - 1)/eps)/5) f0. The lines
// only approximate their lumped elements: the model is first order in the electrical
// length (a capacitor line takes theta = Zlo B instead of asin, a line's reactance is
// Z sin(theta f/f0) rather than rising in proportion to f, the end corrections take
// tan(theta/2) as theta/2), an error of order theta^2/6 per element. The lines here
// reach 33 degrees at f0 and 38 at the 3-dB point, theta^2/6 = 7 % for the longest,
// partly cancelling between the kinds; 5 % is allowed for the edge (it lands 3.5 %
// high), against the 13.5 % from f0 to the 3-dB point.
TEST_F(LadderToLinesTest, SteppedLowpassKeepsThePrototypeCutoff)
{
    const double eps = std::sqrt(std::pow(10.0, 0.01) - 1.0);
    const double w3 = std::cosh(std::acosh(std::sqrt(std::pow(10.0, 0.3) - 1.0) / eps) / 5.0);

    SpecBlock->InternalImpedance = Z0;
    SynthesizeLowpassLadder(CircuitBlock, SpecBlock, F0);
    const double lumpedEdge = EdgeAt(3.0, F0, 1.6 * F0);
    EXPECT_NEAR(lumpedEdge / F0, w3, 1e-4);

    LadderToSteppedLines();
    ASSERT_EQ(CircuitBlock->Branch[1].Kind, BranchKind::TLine);
    const double lineEdge = EdgeAt(3.0, F0, 1.6 * F0);
    EXPECT_NEAR(lineEdge / lumpedEdge, 1.0, 0.05);
    // Pass band stays low-loss and the stop band rises as the prototype's does.
    for (double f : {0.2 * F0, 0.5 * F0, 0.8 * F0}) {
        EXPECT_LT(LossDb(f), 0.3) << f;
    }
    EXPECT_GT(LossDb(1.6 * F0), 15.0);
}

// The high-impedance table holds one entry per series inductor: N/2, plus 1 when an
// odd ladder starts with a series element.
TEST_F(LadderToLinesTest, HighImpedanceLineCount)
{
    struct Row {
        int order;
        char letter;
        double count;
        int lines;
    } rows[] = {{5, 'P', 2.5, 2}, {5, 'S', 3.5, 3}, {4, 'S', 2.0, 2}, {4, 'P', 2.0, 2}, {3, 'S', 2.5, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.order) + row.letter);
        SpecBlock->Order = row.order;
        SpecBlock->FirstElement = row.letter;
        ASSERT_EQ(ChebyshevGValues(), 0);
        LadderToSteppedLines();
        EXPECT_EQ(SpecBlock->SteppedLineValues[0], row.count);
        int highZ = 0;
        for (int k = 1; k <= CircuitBlock->BranchCount; ++k) {
            highZ += CircuitBlock->Branch[k].Value1 == 125.0 ? 1 : 0;
        }
        EXPECT_EQ(highZ, row.lines);
    }
}

// HiZ = 0: the line impedances are asked for once, offered as 3 Zsys; the table keeps
// ohms and the list shows and reads them in the display unit (kilohms here).
TEST_F(LadderToLinesTest, ZeroHiZAsksForEveryLine)
{
    SpecBlock->HiZ = 0.0;
    DimBlock->ImpedanceFactor = 1000.0;
    CopyText(DimBlock->ImpedanceUnit, "kOhm");
    int shown = 0;
    ui.OnDialog("ProtoInput", [&](QDialog& d) {
        ++shown;
        EXPECT_EQ(SpecBlock->TransferType, HighZImpedanceList);
        EXPECT_EQ(SpecBlock->SteppedLineValues[1], 150.0);
        EXPECT_EQ(SpecBlock->SteppedLineValues[2], 150.0);
        EXPECT_EQ(d.windowTitle().toStdString(), "Hi Z Impedances");
        EXPECT_EQ(d.findChild<QLabel*>("TypeInput")->text().toStdString(), "Input Hi Z Impedances In kOhm");
        auto* memo = d.findChild<QPlainTextEdit*>("Memo1");
        EXPECT_EQ(memo->toPlainText().toStdString(), "Z[1]= 0.150 \nZ[2]= 0.150 \n");
        memo->setPlainText("Z[1]= 0.110\nZ[2]= 0.140\n");
        d.findChild<QPushButton*>("Calc")->click();
        return IdOk;
    });
    LadderToSteppedLines();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(SpecBlock->TransferType, TransferChebyshev);
    EXPECT_DOUBLE_EQ(CircuitBlock->Branch[2].Value1, 110.0);
    EXPECT_DOUBLE_EQ(CircuitBlock->Branch[4].Value1, 140.0);
    EXPECT_NEAR(CircuitBlock->Branch[2].Value5, Z0 * G5[2], 1e-2);
}

// A reactance reaching the line impedance fails with the message and leaves the
// lumped ladder; a missing low impedance or a negative high impedance is refused with
// its message and leaves it too; so does a prototype with finite zeros.
TEST_F(LadderToLinesTest, RefusalsLeaveTheLumpedLadder)
{
    struct Case {
        double hiZ, loZ, zero2;
        const char* message;
    } cases[] = {
        {60.0, 12.0, 0.0, RaiseHiZMessage}, // X2 = 68.6 ohm > 60 ohm
        {125.0, 0.0, 0.0, SteppedImpedanceMessage},
        {125.0, -5.0, 0.0, SteppedImpedanceMessage},
        {-1.0, 12.0, 0.0, SteppedImpedanceMessage},
        {125.0, 12.0, 0.5, LinesNeedPlainLadderMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hiZ) + " " + std::to_string(c.loZ));
        ui.ClearMessages();
        SpecBlock->HiZ = c.hiZ;
        SpecBlock->LoZ = c.loZ;
        SpecBlock->GValueZero[2] = c.zero2;
        LadderToSteppedLines();
        if (c.message) {
            ASSERT_EQ(ui.Messages().size(), 1u);
            EXPECT_EQ(ui.LastMessage(), c.message);
        } else {
            EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
        }
        ASSERT_EQ(CircuitBlock->BranchCount, 5);
        EXPECT_EQ(CircuitBlock->Branch[1].Kind, BranchKind::C);
        EXPECT_EQ(CircuitBlock->Branch[1].Series, 0);
        EXPECT_NEAR(CircuitBlock->Branch[1].Value1, G5[1] / (Z0 * W0), 1e-4 * G5[1] / (Z0 * W0));
        EXPECT_EQ(CircuitBlock->Branch[2].Kind, c.zero2 != 0.0 ? BranchKind::PLC : BranchKind::L);
    }
}

// Type 25 is Richards' mapping of the lumped high-pass: each stub has its element's
// reactance at the cut-off f0, and cot(theta) / cot(thetaS) takes the place of f0 / f,
// so the sweep is the Chebyshev high-pass at f' = f0 tan(theta) / tan(thetaS), exactly,
// up to the stubs' half-wave (Matthaei-Young-Jones sec. 10.02). Closed form:
// 10 log10(1 + eps^2 T_N(Omega)^2), Omega = f0 / f'.
TEST_F(LadderToLinesTest, StubHighpassIsTheRichardsMappedChebyshev)
{
    SpecBlock->DesignType = 25;
    const double eps2 = std::pow(10.0, 0.01) - 1.0;
    for (const double thetaS : {30.0, 60.0}) {
        SCOPED_TRACE(thetaS);
        SpecBlock->ResonatorLengthDeg = thetaS;
        LadderToStubs();
        const CIRCUIT& c = *CircuitBlock;
        ASSERT_EQ(c.BranchCount, 5);
        for (int k = 1; k <= 5; ++k) {
            EXPECT_EQ(c.Branch[k].Kind, k % 2 == 1 ? BranchKind::ShortStub : BranchKind::OpenStub) << k;
            EXPECT_EQ(c.Branch[k].Series, k % 2 == 1 ? 0 : 1) << k;
        }
        const double top = (180.0 - thetaS) / thetaS * F0;
        for (double f = 0.3 * F0; f < 0.98 * top; f += 0.0173 * F0) {
            const double omega = std::fabs(std::tan(thetaS / Deg) / std::tan(thetaS / Deg * f / F0));
            const double t = omega <= 1.0 ? std::cos(5 * std::acos(omega)) : std::cosh(5 * std::acosh(omega));
            const double expected = 10.0 * std::log10(1.0 + eps2 * t * t);
            EXPECT_NEAR(LossDb(f), expected, 1e-3 + 1e-4 * expected) << f;
        }
    }
}

// Type 26: the series C2 is dualised once about Zsys into a shunt L, the end elements
// twice or not at all, so three shunt shorted stubs of positive impedance stand apart
// by 40-degree lines of the system impedance.
TEST_F(LadderToLinesTest, InverterHighpassHasStubsOfOneConnection)
{
    SpecBlock->DesignType = 26;
    SpecBlock->Order = 3;
    ASSERT_EQ(ChebyshevGValues(), 0);
    ASSERT_EQ(LadderToStubs(), 0);
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
    const CIRCUIT& c = *CircuitBlock;
    ASSERT_EQ(c.BranchCount, 5);
    for (int k = 1; k <= 5; k += 2) {
        SCOPED_TRACE(k);
        EXPECT_EQ(c.Branch[k].Kind, BranchKind::ShortStub);
        EXPECT_EQ(c.Branch[k].Series, 0);
        EXPECT_GT(c.Branch[k].Value1, 0.0);
        EXPECT_TRUE(std::isfinite(c.Branch[k].Value1));
        EXPECT_EQ(c.Branch[k].Value2, 45.0);
    }
    EXPECT_NEAR(c.Branch[1].Value1, c.Branch[5].Value1, 1e-9 * c.Branch[1].Value1) << "equal ends, mirrored stubs";
    for (int k : {2, 4}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(c.Branch[k].Kind, BranchKind::TLine);
        EXPECT_EQ(c.Branch[k].Series, 1);
        EXPECT_EQ(c.Branch[k].Value1, Z0);
        EXPECT_EQ(c.Branch[k].Value2, 40.0);
        EXPECT_EQ(c.Branch[k].Value3, F0);
        EXPECT_EQ(c.Branch[k].Value5, 0.0);
    }
}

// The most loss at f0 / 2 that stubs of this length between 40-degree lines can have
// while the pass band holds the ripple: tests/data/inverter_stub_highpass_bound.py,
// searched independently of the program (scipy) over the stub impedances with lines of
// the system impedance ("system", between the ends of the ratio), and over stub and
// line impedances both ("free", equal ends).
double ReadStopBound(int order, double stubDeg, double ratio, const std::string& lines)
{
    std::ifstream in(std::string(CORVANE_TEST_DATA) + "/inverter_stub_highpass_bound.txt");
    EXPECT_TRUE(in.good());
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int n = 0;
        double deg = 0.0, r = 0.0, loss = 0.0;
        std::string kind;
        if (!line.starts_with("#") && fields >> n >> deg >> r >> kind >> loss && n == order && deg == stubDeg &&
            r == ratio && kind == lines) {
            return loss;
        }
    }
    ADD_FAILURE() << "no bound for N " << order << " at " << stubDeg << " deg, ratio " << ratio << ", " << lines;
    return 0.0;
}

// Stubs with inverters, swept between their own ends: the cut-off level (the ripple
// over the loss the ends imply) within 1 % of the cut-off (the untuned stubs had 2.0 to
// 3.1 dB there between equal ends, 5.9 and 9.9 dB between ends 2 apart, and reached the
// ripple only from 1.22 f0), the pass band up to the top of the band within the ripple
// over that loss and never under it (it ran 0.3 dB under, matching the ends closer than
// asked, which bought 4 to 14 dB at f0 / 2 between unequal ends), and at f0 / 2
// within 0.5 dB of the most this structure can give (the tuner stops on its residuals,
// not on the bound). The ends' ratio of 0.5 and 2 build the same network. The lumped
// prototype's loss at f0 / 2, 34.8 dB at N 5 and 57.7 dB at N 7, lies beyond any choice
// of stub and line impedances: the fixture's best is more than 3 dB under it.
TEST_F(LadderToLinesTest, InverterHighpassHoldsTheRippleFromTheCutoff)
{
    SpecBlock->DesignType = 26;
    for (const int order : {5, 7}) {
        for (const double thetaS : {30.0, 60.0}) {
            for (const double ratio : {1.0, 0.5, 2.0}) {
                SCOPED_TRACE("N " + std::to_string(order) + " at " + std::to_string(thetaS) + " deg, ends " +
                             std::to_string(ratio));
                SpecBlock->Order = order;
                SpecBlock->ResonatorLengthDeg = thetaS;
                SpecBlock->TerminationRatio = ratio;
                ASSERT_EQ(ChebyshevGValues(), 0);
                ASSERT_EQ(LadderToStubs(), 0);
                const double flat = ratio == 1.0 ? 0.0 : -10.0 * std::log10(8.0 / 9.0);
                const double level = flat + 0.1 * 1.0001;
                double lo = 0.5 * F0, hi = 1.2 * F0;
                for (int i = 0; i < 50; ++i) {
                    const double mid = 0.5 * (lo + hi);
                    (LossDb(mid) > level ? lo : hi) = mid;
                }
                EXPECT_NEAR(hi / F0, 1.0, 0.01) << "cut-off";
                const double top = std::min(2.0, (180.0 - thetaS) / thetaS * 0.95) * F0;
                double peak = 0.0, least = 1e300;
                for (double f = hi; f <= top; f += 0.002 * F0) {
                    peak = std::max(peak, LossDb(f));
                    least = std::min(least, LossDb(f));
                }
                EXPECT_LT(peak - flat, 0.1 + 0.01) << "ripple";
                EXPECT_GT(least - flat, -0.01) << "under the flat loss";
                const double bound = ReadStopBound(order, thetaS, ratio == 1.0 ? 1.0 : 0.5, "system");
                EXPECT_GT(LossDb(F0 / 2), bound - 0.5) << "stop band";
                const double eps2 = std::pow(10.0, 0.01) - 1.0, t = std::cosh(order * std::acosh(2.0));
                EXPECT_LT(ReadStopBound(order, thetaS, 1.0, "free"), 10.0 * std::log10(1.0 + eps2 * t * t) - 3.0)
                    << "the lumped stop band is out of reach";
            }
        }
    }
}

// Stubs of a quarter wave or more: a shorted stub of 90 degrees is an open circuit at
// f0 and longer ones have the wrong sign; the conversion refuses with its message
// rather than write a zero, negative or infinite impedance into the circuit.
TEST_F(LadderToLinesTest, QuarterWaveStubsAreRefused)
{
    for (int type : {25, 26}) {
        for (double degrees : {90.0, 120.0, 180.0}) {
            SCOPED_TRACE(std::to_string(type) + " at " + std::to_string(degrees));
            ui.ClearMessages();
            SpecBlock->DesignType = type;
            SpecBlock->Order = 3;
            SpecBlock->ResonatorLengthDeg = degrees;
            ASSERT_EQ(ChebyshevGValues(), 0);
            EXPECT_EQ(LadderToStubs(), 1);
            EXPECT_EQ(ui.LastMessage(), StubValuesMessage);
        }
    }
}

} // namespace
} // namespace corvane
