// The elliptic designer: the worked example, the zero order, its refusals, agreement
// with the classical elliptic design (a fixture computed from Jacobi elliptic functions
// by tests/data/elliptic_reference.py), and every designed prototype, built as a
// ladder and swept through the solver, meeting its ripple and its stop band.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "prototype/EllipticApprox.h"
#include "prototype/Prototype.h"
#include "prototype/ProtoChoice.h"
#include "design/AnalysisBlock.h"
#include "circuit/Solver.h"
#include "support/DesignState.h"
#include "support/LadderCascade.h"
#include "synthesis/LadderSynthesis.h"

namespace corvane {
namespace {

using testing::Bytes;
using testing::DesignStateTest;

class EllipticTest : public DesignStateTest {
protected:
    ApproxState state;

    void SetUp() override
    {
        DesignStateTest::SetUp();
        AnaBlock->CapQ = 1e15; // lossless elements in the sweeps
        AnaBlock->IndQ = 1e15;
        AnaBlock->TLineQ = 1e15;
    }

    void Specify(int n, double shape, double atten, double termination = 1.0, double cutoffDb = 3.0)
    {
        SPECDAT& s = *SpecBlock;
        s.Order = n;
        s.ShapeFactor = shape;
        s.StopbandDb = atten;
        s.TerminationRatio = termination;
        s.BandwidthLevelDb = cutoffDb;
        s.TransferType = TransferElliptic;
    }

    int Design() { return EllipticDesign(state, *SpecBlock, *PlaceBlock); }

    // Loss in dB of the prototype built by the low-pass ladder builder at 1 GHz, 50 ohm,
    // first element shunt, at the normalised frequency w.
    void BuildLadder()
    {
        SpecBlock->InternalImpedance = 50.0;
        SpecBlock->FirstElement = SpecBlock->Order % 2 ? 'P' : 'S';
        SynthesizeLowpassLadder(CircuitBlock, SpecBlock, 1e9);
    }
    double LossDb(double w)
    {
        const CIRCUIT& c = *CircuitBlock;
        EXPECT_EQ(AnalyzeAtFrequency(NetworkResults, w * 1e9, c.Termination[2], c.Termination[1]), 0);
        return -10.0 * std::log10(std::norm(NetworkResults[0].M21));
    }
};

TEST_F(EllipticTest, WorkedExampleDoublyTerminated)
{
    // Order 3, shape factor 2, 30 dB, 3-dB cut-off, equal terminations: g = 1, 1.31702,
    // 1.29661 (0.18054), 1.31702, 1 (the published worked example). The iteration may
    // stop anywhere within 0.01 dB of the attenuation, which moves the ripple by up to
    // 1 % and the elements by up to 0.2 %: those are the tolerances.
    Specify(3, 2.0, 30.0);
    ASSERT_EQ(Design(), 0);
    const SPECDAT& s = *SpecBlock;
    EXPECT_NEAR(s.RippleDb, 0.14254, 0.0015);
    EXPECT_NEAR(s.NormEdge3dB, 1.28344, 0.002 * 1.28344);
    EXPECT_NEAR(PlaceBlock->FiniteZeros[1], 2.65270, 0.002 * 2.65270);
    EXPECT_DOUBLE_EQ(s.GValue[0], 1.0);
    EXPECT_NEAR(s.GValue[1], 1.31702, 0.002 * 1.31702);
    EXPECT_NEAR(s.GValue[2], 1.29661, 0.002 * 1.29661);
    EXPECT_NEAR(s.GValueZero[2], 0.18054, 0.002 * 0.18054);
    EXPECT_NEAR(s.GValue[3], 1.31702, 0.002 * 1.31702);
    EXPECT_NEAR(s.GValue[4], 1.0, 1e-9);
    EXPECT_EQ(s.Order, 3);
    // K and Q values follow the g-values.
    EXPECT_NEAR(s.KQValue[1], 1.0 / std::sqrt(s.GValue[1] * s.GValue[2]), 1e-12);

    // Shunt C, series parallel LC, shunt C between unit terminations (chain matrices):
    // 3.0 dB at 1, 30.0 dB at 1.8122, the transmission zero at 2.0669.
    CIRCUIT circuit{};
    using testing::MakeBranch;
    const double hz = 1.0 / (2 * std::numbers::pi);
    testing::SetLadder(circuit,
                       {MakeBranch(BranchKind::C, 0, s.GValue[1]), MakeBranch(BranchKind::PLC, 1, s.GValueZero[2], s.GValue[2]),
                        MakeBranch(BranchKind::C, 0, s.GValue[3])},
                       hz, 1.0, 1.0);
    auto loss = [&](double w) { return -10.0 * std::log10(std::norm(testing::CascadeResponse(circuit, w * hz).S21)); };
    EXPECT_NEAR(loss(1.0), 3.0, 0.01);
    EXPECT_NEAR(loss(1.8122), 30.0, 0.1);
    EXPECT_NEAR(1.0 / std::sqrt(s.GValue[2] * s.GValueZero[2]), 2.0669, 0.002 * 2.0669);
}

TEST_F(EllipticTest, WorkedExampleSinglyTerminated)
{
    // The same with a single termination: 1, 0.56964, 1.22353 (0.19132), 1.39569,
    // load 10^(-0.05 x 0.14254) = 0.98372; tolerances as above.
    Specify(3, 2.0, 30.0, 0.0);
    ASSERT_EQ(Design(), 0);
    const SPECDAT& s = *SpecBlock;
    EXPECT_NEAR(s.GValue[1], 0.56964, 0.002 * 0.56964);
    EXPECT_NEAR(s.GValue[2], 1.22353, 0.002 * 1.22353);
    EXPECT_NEAR(s.GValueZero[2], 0.19132, 0.002 * 0.19132);
    EXPECT_NEAR(s.GValue[3], 1.39569, 0.002 * 1.39569);
    EXPECT_NEAR(s.GValue[4], std::pow(10.0, -0.05 * s.RippleDb), 1e-12);
    EXPECT_NEAR(s.GValue[4], 0.98372, 2e-4);
}

TEST_F(EllipticTest, ZerosAreExtractedFromTheOutsideIn)
{
    struct Case {
        int nz;
        std::vector<int> order;
    };
    for (const Case& c : {Case{1, {1}}, Case{2, {2, 1}}, Case{4, {4, 2, 1, 3}}, Case{5, {5, 3, 1, 2, 4}},
                          Case{9, {9, 7, 5, 3, 1, 2, 4, 6, 8}}}) {
        int order[12] = {};
        EllipticZeroOrder(c.nz, order);
        EXPECT_EQ(std::vector<int>(order + 1, order + 1 + c.nz), c.order) << c.nz;
    }
}

TEST_F(EllipticTest, RefusalsKeepThePrototype)
{
    struct Case {
        int n;
        double shape, atten;
        const char* message;
    };
    for (const Case& c : {Case{21, 1.5, 40.0, EllipticTooManyZerosMessage},
                          Case{9, 3.0, 30.0, EllipticOverSpecifiedMessage},
                          // The first pass converges (ripple 2e-5 dB); the second, with the
                          // stop-band edge moved out by the cut-off edge, is over-specified.
                          Case{5, 2.0, 22.0, EllipticOverSpecifiedMessage},
                          Case{3, 1.02, 60.0, EllipticRippleMessage},
                          Case{5, 0.8, 40.0, EllipticInputMessage},
                          Case{5, 2.0, -3.0, EllipticInputMessage},
                          Case{0, 2.0, 40.0, PrototypeOrderMessage}}) {
        SCOPED_TRACE(c.n);
        Specify(c.n, c.shape, c.atten);
        for (int k = 0; k <= 6; ++k)
            SpecBlock->GValue[k] = 1.0 + k;
        SpecBlock->RippleDb = 0.25;
        const auto before = Bytes(*SpecBlock);
        ui.ClearMessages();
        EXPECT_EQ(Design(), 1);
        EXPECT_EQ(ui.LastMessage(), c.message);
        EXPECT_EQ(Bytes(*SpecBlock), before);
    }
}

// The question for shape factor and attenuation takes numbers only; anything else is
// refused with the input message and leaves the design as it was.
TEST_F(EllipticTest, TheShapeQuestionTakesNumbersOnly)
{
    for (const char* answer : {"abc", "nan, 40", "2, nan", "inf", "2, 40x", ""}) {
        SCOPED_TRACE(answer);
        Specify(5, 2.0, 40.0);
        SpecBlock->RippleDb = 0.1;
        const auto before = Bytes(*SpecBlock);
        ui.ClearMessages();
        ui.TypeNext(std::string(answer));
        // Asked again with the answer shown: the same answer again ends the design.
        ui.TypeNext(std::string(answer));
        EXPECT_EQ(EllipticDesign(), 1);
        EXPECT_TRUE(ui.Showed(EllipticInputMessage));
        EXPECT_TRUE(ui.ScriptUsedUp());
        EXPECT_EQ(Bytes(*SpecBlock), before);
    }
    // A shape factor alone keeps the attenuation.
    Specify(5, 2.0, 40.0);
    SpecBlock->RippleDb = 0.1;
    ui.TypeNext(std::string(" 1.5 "));
    EXPECT_EQ(EllipticDesign(), 0) << ui.LastMessage();
    EXPECT_EQ(SpecBlock->ShapeFactor, 1.5);
    EXPECT_EQ(SpecBlock->StopbandDb, 40.0);
}

// Cancel on the shape question keeps the shown values: usable ones are designed with,
// unusable ones end the design quietly with nothing changed.
TEST_F(EllipticTest, CancelOnTheShapeQuestionKeepsTheShownValues)
{
    Specify(5, 2.0, 40.0);
    SpecBlock->RippleDb = 0.1;
    ui.ClearMessages();
    ui.TypeNext(std::nullopt);
    EXPECT_EQ(EllipticDesign(), 0) << ui.LastMessage();
    EXPECT_EQ(SpecBlock->ShapeFactor, 2.0);
    EXPECT_EQ(SpecBlock->StopbandDb, 40.0);
    EXPECT_GT(SpecBlock->GValue[3], 0.0);

    for (const auto& [shape, atten] : {std::pair{0.0, 0.0}, std::pair{0.8, 40.0}, std::pair{2.0, -3.0}}) {
        SCOPED_TRACE(shape);
        Specify(5, shape, atten);
        const auto spec = Bytes(*SpecBlock);
        const auto place = Bytes(*PlaceBlock);
        ui.ClearMessages();
        ui.TypeNext(std::nullopt);
        EXPECT_EQ(EllipticDesign(), EllipticCancelled);
        ASSERT_EQ(ui.Messages().size(), 1u); // the question alone
        EXPECT_EQ(ui.LastMessage(), EllipticShapePrompt);
        EXPECT_EQ(Bytes(*SpecBlock), spec);
        EXPECT_EQ(Bytes(*PlaceBlock), place);

        // From a design dialog's prototype step: a new reference, then Cancel.
        ui.ClearMessages();
        ui.AnswerNext(IdYes);
        ui.TypeNext(std::nullopt);
        EXPECT_NE(MakeLowpassPrototype(), 0);
        for (const auto& m : ui.Messages())
            EXPECT_NE(m.text, PrototypeErrorMessage);
        EXPECT_EQ(ui.LastMessage(), EllipticShapePrompt);
        EXPECT_EQ(Bytes(*SpecBlock), spec);
    }
}

TEST_F(EllipticTest, TwentyIsTheHighestOrder)
{
    // Order 20: nine finite zeros and two at infinity, accepted (whether the steep
    // design then converges is another matter); order 21 was refused above.
    Specify(20, 1.01, 100.0);
    EllipticOrder(state, *SpecBlock, *PlaceBlock);
    EXPECT_EQ(PlaceBlock->FiniteZeroCount, 9);
    EXPECT_EQ(PlaceBlock->ZerosAtInfinity, 2);
    EXPECT_FALSE(ui.Showed(EllipticTooManyZerosMessage));
    // High orders: a design either fills every g-value with a positive number or is
    // refused with the prototype kept; it never succeeds with values that are not numbers.
    for (const double atten : {60.0, 80.0})
        for (int n = 13; n <= 16; ++n) {
            SCOPED_TRACE(n);
            Specify(n, 1.05, atten);
            for (int k = 0; k <= 24; ++k)
                SpecBlock->GValue[k] = 0.0;
            SpecBlock->GValue[1] = 7.0;
            const auto before = Bytes(*SpecBlock);
            ui.ClearMessages();
            if (Design() == 0) {
                for (int k = 1; k <= n + 1; ++k)
                    EXPECT_GT(SpecBlock->GValue[k], 0.0) << k;
            } else {
                EXPECT_EQ(Bytes(*SpecBlock), before);
                EXPECT_FALSE(ui.Messages().empty());
            }
        }
}

struct ReferenceCase {
    int n;
    double ws, as, ripple;
    std::vector<double> zeros;
    std::vector<std::pair<double, double>> poles;
};

std::vector<ReferenceCase> ReadReference()
{
    std::ifstream in(testing::DataFile("elliptic_reference.txt"));
    std::vector<ReferenceCase> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream f(line);
        ReferenceCase c;
        int nz = 0, np = 0;
        f >> c.n >> c.ws >> c.as >> c.ripple >> nz;
        c.zeros.resize(nz);
        for (double& z : c.zeros)
            f >> z;
        f >> np;
        c.poles.resize(np);
        for (auto& p : c.poles)
            f >> p.first >> p.second;
        cases.push_back(c);
    }
    return cases;
}

TEST_F(EllipticTest, AgreesWithTheClassicalEllipticDesign)
{
    // Odd orders, stop-band edge on the ripple-edge scale. The iteration stops when the
    // stop-band minima are within 0.01 dB of the attenuation: epsilon then differs by
    // up to 0.01 ln10/20 = 0.12 %, the ripple (~eps^2) by 0.25 % and the poles, which
    // follow epsilon, by well under 0.2 %; the zeros do not depend on epsilon.
    const auto cases = ReadReference();
    ASSERT_GE(cases.size(), 10u);
    for (const ReferenceCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<double>{double(c.n), c.ws, c.as}));
        Specify(c.n, c.ws, c.as);
        ASSERT_EQ(EllipticOrder(state, *SpecBlock, *PlaceBlock), 0) << ui.LastMessage();
        EXPECT_NEAR(SpecBlock->RippleDb / c.ripple, 1.0, 2.5e-3);
        ASSERT_EQ(PlaceBlock->FiniteZeroCount, static_cast<int>(c.zeros.size()));
        for (size_t i = 0; i < c.zeros.size(); ++i)
            EXPECT_NEAR(PlaceBlock->FiniteZeros[i + 1] / c.zeros[i], 1.0, 1e-4) << i;

        EllipticNaturalModes(*SpecBlock, *PlaceBlock);
        std::vector<std::pair<double, double>> got;
        for (size_t k = 1; k <= c.poles.size(); ++k)
            got.emplace_back(PlaceBlock->PoleRe[k], PlaceBlock->PoleIm[k]);
        auto expected = c.poles;
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        for (size_t k = 0; k < got.size(); ++k) {
            const double size = std::hypot(expected[k].first, expected[k].second);
            EXPECT_NEAR(got[k].first, expected[k].first, 2e-3 * size) << k;
            EXPECT_NEAR(got[k].second, expected[k].second, 2e-3 * size) << k;
        }
    }
}

TEST_F(EllipticTest, EveryLadderMeetsItsRippleAndItsStopband)
{
    // Swept through the solver: the loss stays within the ripple up to the ripple edge
    // (1/NormEdge3dB after the scaling), is the cut-off level at 1, and at least the
    // attenuation from the shape factor on. The iteration stops when the last gap's
    // minimum is within 0.01 dB of the attenuation and the others have been equalised
    // to it by four Newton steps: 0.03 dB covers both; the sweep steps sample the
    // ripple peaks within 1e-3 dB.
    struct Case {
        int n;
        double shape, atten;
        bool mayRefuse = false; // steep enough that root finding may fail: refused, not wrong
    };
    for (const Case& c : {Case{2, 3.0, 15.0}, Case{3, 1.5, 20.0}, Case{4, 2.0, 40.0}, Case{5, 1.3, 35.0},
                          Case{6, 1.5, 50.0}, Case{7, 1.2, 50.0}, Case{8, 1.2, 55.0}, Case{9, 1.1, 50.0},
                          Case{10, 1.15, 70.0}, Case{11, 1.05, 55.0}, Case{12, 1.1, 75.0}, Case{14, 1.05, 100.0},
                          Case{15, 1.05, 100.0}, Case{17, 1.02, 100.0}, Case{19, 1.01, 100.0, true},
                          Case{20, 1.01, 100.0, true}}) {
        SCOPED_TRACE(c.n);
        Specify(c.n, c.shape, c.atten);
        const auto before = Bytes(*SpecBlock);
        ui.ClearMessages();
        const int result = Design();
        if (c.mayRefuse && result != 0) {
            EXPECT_EQ(Bytes(*SpecBlock), before);
            continue;
        }
        ASSERT_EQ(result, 0) << ui.LastMessage();
        EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
        BuildLadder();
        const double ripple = SpecBlock->RippleDb;
        const double rippleEdge = 1.0 / SpecBlock->NormEdge3dB;
        double peak = 0.0;
        for (double w = 0.0005; w <= rippleEdge; w += rippleEdge / 4000)
            peak = std::max(peak, LossDb(w));
        EXPECT_LT(peak, ripple + 1e-3);
        EXPECT_GT(peak, ripple - 0.01);
        EXPECT_NEAR(LossDb(1.0), 3.0, 0.011);
        double floor = 1e9;
        for (double w = c.shape; w <= 30.0 * c.shape; w *= 1.0005)
            floor = std::min(floor, LossDb(w));
        EXPECT_GT(floor, c.atten - 0.03);
    }
}

} // namespace
} // namespace corvane
