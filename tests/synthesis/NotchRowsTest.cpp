// Notches where their fields let a user go: the hybrid at wide bands and with
// resonators no tap realises, a resonator tuned exactly onto the centre. Each kept
// notch is read back as built: its resonators' own reactance (Foster: every zero a
// rise through 0 ohms, each a lossless transmission zero), their reactance slope
// against the bound the prototype gives, and what the one message says.

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/BranchEdit.h"
#include "design/TemBlock.h"
#include "prototype/ProtoChoice.h"
#include "support/DesignState.h"
#include "synthesis/AskedResponse.h"
#include "synthesis/NotchResonators.h"
#include "synthesis/ResponseTuner.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

constexpr double Pi = std::numbers::pi;
constexpr int Hybrid = 29;

// One notch as typed (MHz, dB, ohms, nH).
struct Typed {
    int order;
    double f0, width, rippleDb, cutoffDb, ratio, z0, lxNh;
};

// The reactance (ohms) of a shunt resonator record at f: a series LC, or Ca in series
// with Cb across the inductor Lt (kind 21); NaN for any other record.
double ResonatorReactance(const BranchRecord& r, double f)
{
    const double w = 2 * Pi * f;
    if (r.Kind == BranchKind::SLC) {
        return w * r.Value2 - 1.0 / (w * r.Value1);
    }
    if (r.Kind == BranchKind::CCL) {
        const double xl = w * r.Value3;
        return xl / (1.0 - w * r.Value2 * xl) - 1.0 / (w * r.Value1);
    }
    return std::nan("");
}

bool IsResonator(const BranchRecord& r) { return r.Series == 0 && (r.Kind == BranchKind::SLC || r.Kind == BranchKind::CCL); }

// Where a resonator's reactance rises through zero between lo and hi (a pole falls
// from +inf to -inf instead): each a lossless transmission zero of the notch.
std::vector<double> ZerosOf(const BranchRecord& r, double lo, double hi)
{
    constexpr int Points = 20000;
    std::vector<double> zeros;
    double fa = lo, xa = ResonatorReactance(r, lo);
    for (int k = 1; k <= Points; ++k) {
        const double fb = lo * std::pow(hi / lo, static_cast<double>(k) / Points);
        const double xb = ResonatorReactance(r, fb);
        if (xa < 0.0 && xb >= 0.0) {
            double a = fa, b = fb;
            for (int i = 0; i < 80; ++i) {
                const double m = 0.5 * (a + b);
                (ResonatorReactance(r, m) < 0.0 ? a : b) = m;
            }
            zeros.push_back(0.5 * (a + b));
        }
        fa = fb;
        xa = xb;
    }
    return zeros;
}

// The reactance slope parameter (w/2) dX/dw at f, ohms.
double SlopeOhms(const BranchRecord& r, double f)
{
    const double h = 1e-7 * f;
    return 0.5 * f * (ResonatorReactance(r, f + h) - ResonatorReactance(r, f - h)) / (2 * h);
}

class NotchRowsTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        AnaBlock->CapQ = AnaBlock->IndQ = AnaBlock->TLineQ = 1e15;
    }

    // The hybrid's engine as the dialog's Calc runs it; 0 when kept.
    int DesignHybrid(const Typed& t)
    {
        SPECDAT& s = *SpecBlock;
        s.DesignType = Hybrid;
        s.Order = t.order;
        s.CenterFrequency = t.f0 * 1e6;
        s.Bandwidth = t.width * 1e6;
        s.RippleDb = t.rippleDb;
        s.BandwidthLevelDb = t.cutoffDb;
        s.TerminationRatio = t.ratio;
        s.SystemImpedance = t.z0;
        s.InternalImpedance = t.lxNh * 1e-9;
        s.TransferType = TransferChebyshev;
        EXPECT_EQ(MakeLowpassPrototype(), 0);
        const SPECDAT prototype = s;
        ui.ClearMessages();
        const double f1 = s.CenterFrequency - s.Bandwidth / 2, f2 = s.CenterFrequency + s.Bandwidth / 2;
        const int result = DesignLcDistributedHybrid(std::sqrt(f1 * f2));
        prototype_ = prototype;
        return result;
    }

    std::string Shown() const
    {
        std::string all;
        for (const auto& m : ui.Messages()) {
            all += m.text + "\n";
        }
        return all;
    }

    // The prototype's slope parameter of resonator k (1-based) between lines of impedance
    // z, ohms: a series LC of the band-stop ladder has Zsys / (g_k w), w the stop band
    // over its centre, and a quarter-wave line of z turns it into z^2 / Zsys of that.
    double PrototypeSlopeOhms(int k, double z) const
    {
        const SPECDAT& s = prototype_;
        const double f1 = s.CenterFrequency - s.Bandwidth / 2, f2 = s.CenterFrequency + s.Bandwidth / 2;
        return z * z / (s.SystemImpedance * s.GValue[k] * (f2 - f1) / std::sqrt(f1 * f2));
    }

    SPECDAT prototype_{};
};

// A kept hybrid's resonators, each within a hundredth to a hundred times the slope the prototype
// gives it between the lines beside it (read at its zero nearest the centre), and the one message of its Calc: no
// "Transformation Error!" where the construction's own quadratic taps every resonator,
// the pass band told where a resonator's zero lies in it (out to three widths beyond the
// stop band). Main kept two resonators as series LCs of 0.313 fF and 26.8 mH (slope
// 5.7e6 ohms where the prototype gives about 1200), each a notch 3 kHz wide 0.23 widths
// beyond the upper edge, after two "Transformation Error!" boxes.
TEST_F(NotchRowsTest, HybridKeepsNoUnbuildableResonatorAndTellsEveryPassBandNotch)
{
    const Typed t{10, 1701.0781, 70.56451, 2.2421, 2.87735, 1.0, 50.0, 1.2651};
    ASSERT_EQ(DesignHybrid(t), 0) << Shown();
    EXPECT_LE(ui.Messages().size(), 1u) << Shown();
    EXPECT_EQ(Shown().find("Transformation Error!"), std::string::npos) << Shown();
    const CIRCUIT& c = *CircuitBlock;
    const double f1 = (t.f0 - t.width / 2) * 1e6, f2 = (t.f0 + t.width / 2) * 1e6, w = f2 - f1;
    const double fg = std::sqrt(f1 * f2);
    int k = 0;
    bool passBandZero = false;
    for (int b = 1; b <= c.BranchCount; ++b) {
        const BranchRecord& r = c.Branch[b];
        if (!IsResonator(r)) {
            continue;
        }
        ++k;
        const std::vector<double> zeros = ZerosOf(r, std::max(f1 - 3 * w, 1e-3 * f1), f2 + 3 * w);
        ASSERT_FALSE(zeros.empty()) << "resonator " << k;
        const double nearest = *std::min_element(zeros.begin(), zeros.end(), [fg](double a, double b) {
            return std::fabs(a - fg) < std::fabs(b - fg);
        });
        // The lines beside it (one beside an end resonator).
        double zLow = INFINITY, zHigh = 0.0;
        for (const int side : {b - 1, b + 1}) {
            if (side >= 1 && side <= c.BranchCount && c.Branch[side].Kind == BranchKind::TLine) {
                zLow = std::min(zLow, c.Branch[side].Value1);
                zHigh = std::max(zHigh, c.Branch[side].Value1);
            }
        }
        const double slope = SlopeOhms(r, nearest);
        EXPECT_LE(slope, 100.0 * PrototypeSlopeOhms(k, zHigh) * 1.01) << "resonator " << k;
        EXPECT_GE(slope, 0.01 * PrototypeSlopeOhms(k, zLow) / 1.01) << "resonator " << k;
        for (const double z : zeros) {
            passBandZero = passBandZero || z < f1 - 0.02 * w || z > f2 + 0.02 * w;
        }
    }
    EXPECT_EQ(k, t.order);
    if (passBandZero) {
        EXPECT_NE(Shown().find("the pass band"), std::string::npos) << Shown();
    }
}

// A stop band wider than its centre: one message at most, never a row of
// "Transformation Error!" boxes, and a kept notch whose pass band (swept 20,001 points
// a side from the stop band's edges out to three widths beyond) stands over the ripple
// says so. Main showed five boxes and kept a notch 119.85 dB down at 2141.95 MHz,
// inside three widths beyond the upper edge, without another word.
TEST_F(NotchRowsTest, WideHybridShowsOneMessageAndTellsItsPassBand)
{
    const Typed t{5, 1000.0, 1200.0, 0.1, 20.0, 1.0, 50.0, 20.0};
    const int result = DesignHybrid(t);
    EXPECT_LE(ui.Messages().size(), 1u) << Shown();
    if (result != 0) {
        EXPECT_EQ(ui.Messages().size(), 1u);
        return;
    }
    const double f1 = (t.f0 - t.width / 2) * 1e6, f2 = (t.f0 + t.width / 2) * 1e6, w = f2 - f1;
    double most = 0.0;
    for (const auto& [from, to] : {std::pair{f2 + 0.02 * w, f2 + 3 * w}, std::pair{std::max(f1 - 3 * w, 1e-3 * f1), f1 - 0.02 * w}}) {
        if (to <= from) {
            continue;
        }
        for (int k = 0; k <= 20000; ++k) {
            const double loss = LosslessLossDb(from + (to - from) * k / 20000);
            most = std::max(most, std::isnan(loss) ? 400.0 : loss);
        }
    }
    if (most > t.rippleDb + 0.1) {
        EXPECT_NE(Shown().find("the pass band"), std::string::npos) << most << " dB\n" << Shown();
    }
}

// A resonator exactly on the centre leaves the lossless solver no finite loss there and a
// deep one a hair beside: as deep as can be. A network whose sweep fails beside the
// centre too (a short standing across the line at every frequency) is not "deep": it
// cannot be measured.
TEST_F(NotchRowsTest, ASweepFailingBesideTheCentreIsNotDeep)
{
    CIRCUIT& c = *CircuitBlock;
    c.Form = CircuitForm::TwoPort;
    c.NetworkCount = 1;
    c.PortCount = 2;
    c.NetworkInPort[1] = 1;
    c.NetworkOutPort[1] = 2;
    c.BranchCount = 1;
    c.RefFrequency = 1e9;
    c.Termination[1] = c.Termination[2] = Complex(50.0, 0.0);
    c.Branch[1].Kind = BranchKind::R;
    c.Branch[1].Series = 0;
    c.Branch[1].Value1 = 0.0;
    RenumberNodes(&c);
    AskedResponse asked;
    asked.order = 1;
    asked.rippleDb = 0.1;
    asked.cutoffDb = 3.0;
    asked.lowerEdge = 0.8e9;
    asked.upperEdge = 1.25e9;
    asked.bandStop = true;
    asked.centreFloorDb = 23.0;
    ASSERT_FALSE(std::isfinite(LosslessLossDb(asked.Centre())));
    const ResponseMiss miss = MeasureResponseMiss(asked);
    EXPECT_FALSE(miss.Measured());
    EXPECT_FALSE(std::isfinite(Misfit(miss)));
}

} // namespace
} // namespace corvane
