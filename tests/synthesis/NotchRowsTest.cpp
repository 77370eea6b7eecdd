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

double Excess(double db) { return std::pow(10.0, db / 10.0) - 1.0; }

// The Chebyshev prototype's g_1..g_n, unit at the ripple edge (the textbook closed form):
// beta = ln coth(ripple / 17.37), gamma = sinh(beta / 2n), g_1 = 2 a_1 / gamma and
// g_k = 4 a_k-1 a_k / (b_k-1 g_k-1), a_k = sin((2k - 1) pi / 2n), b_k = gamma^2 + sin^2(k pi / n).
std::vector<double> ChebyshevG(int n, double rippleDb)
{
    const double beta = std::log(1.0 / std::tanh(rippleDb * std::log(10.0) / 40.0));
    const double gamma = std::sinh(beta / (2 * n));
    const auto a = [n](int k) { return std::sin((2 * k - 1) * Pi / (2 * n)); };
    const auto b = [n, gamma](int k) { return gamma * gamma + std::pow(std::sin(k * Pi / n), 2); };
    std::vector<double> g{2 * a(1) / gamma};
    for (int k = 2; k <= n; ++k) {
        g.push_back(4 * a(k - 1) * a(k) / (b(k - 1) * g.back()));
    }
    return g;
}

// No kept resonator is more than ten times steeper or flatter than the prototype gives it.
constexpr double SlopeBoundFactor = 10.0;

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

    // How many times steeper or flatter than the prototype gives it the farthest kept
    // resonator is (1 at best; Chebyshev rows between the ratio-1 ends only). Each one's
    // slope is read at its zero nearest the centre from the records' closed forms. The
    // prototype's: a shunt arm of the ladder is a series LC of Zsys / (g_k w); a series arm
    // (every other one) is turned into one between two lines of one impedance z, z^2 /
    // (Zsys g_k w); w is the stop band's relative width at the prototype's ripple edge. The
    // ladder's ends either way round and either arm first: the likeliest of the four.
    double WorstSlopeFactor(const Typed& t) const
    {
        const CIRCUIT& c = *CircuitBlock;
        const double f1 = (t.f0 - t.width / 2) * 1e6, f2 = (t.f0 + t.width / 2) * 1e6;
        const double fg = std::sqrt(f1 * f2);
        struct Kept {
            double slope, zBefore, zAfter;
        };
        std::vector<Kept> kept;
        const auto lineAt = [&c](int b) {
            return b >= 1 && b <= c.BranchCount && c.Branch[b].Kind == BranchKind::TLine ? c.Branch[b].Value1 : 0.0;
        };
        for (int b = 1; b <= c.BranchCount; ++b) {
            const BranchRecord& r = c.Branch[b];
            if (!IsResonator(r)) {
                continue;
            }
            const std::vector<double> zeros = ZerosOf(r, fg / 100, fg * 100);
            if (zeros.empty()) {
                return INFINITY;
            }
            const double nearest = *std::min_element(zeros.begin(), zeros.end(), [fg](double a, double b) {
                return std::fabs(std::log(a / fg)) < std::fabs(std::log(b / fg));
            });
            kept.push_back({SlopeOhms(r, nearest), lineAt(b - 1), lineAt(b + 1)});
        }
        const std::vector<double> g = ChebyshevG(t.order, t.rippleDb);
        if (kept.size() != g.size()) {
            return INFINITY;
        }
        const double edge = std::cosh(std::acosh(std::sqrt(Excess(t.cutoffDb) / Excess(t.rippleDb))) / t.order);
        const double w = edge * (f2 - f1) / fg;
        double best = INFINITY;
        for (const bool reversed : {false, true}) {
            for (const std::size_t turnedParity : {0u, 1u}) {
                double worst = 1.0;
                for (std::size_t i = 0; i < kept.size(); ++i) {
                    const Kept& k = kept[i];
                    const double gk = g[reversed ? kept.size() - 1 - i : i];
                    double z = t.z0;
                    if (i % 2 == turnedParity) {
                        if (k.zBefore > 0.0 && k.zAfter > 0.0 && std::fabs(k.zBefore - k.zAfter) > 1e-9 * k.zAfter) {
                            worst = INFINITY; // a turned arm stands between lines of one impedance
                        }
                        z = std::max(k.zBefore, k.zAfter) > 0.0 ? std::max(k.zBefore, k.zAfter) : t.z0;
                    }
                    const double bound = z * z / (t.z0 * gk * w);
                    worst = std::max({worst, k.slope / bound, bound / k.slope});
                }
                best = std::min(best, worst);
            }
        }
        return best;
    }

    SPECDAT prototype_{};
};

// A kept hybrid's resonators within ten times (or a tenth of) the slope the prototype
// gives each (WorstSlopeFactor), and the one message of its Calc: no "Transformation
// Error!" where the construction's own quadratic taps every resonator, the pass band told
// where a resonator's zero lies in it (out to three widths beyond the stop band). Main
// kept two resonators as series LCs of 0.313 fF and 26.8 mH (slope 5.7e6 ohms where the
// prototype gives about 1200), each a notch 3 kHz wide 0.23 widths beyond the upper edge,
// after two "Transformation Error!" boxes; later a tap of 32 fF on 1.27 nH, a hundred
// times its prototype's slope.
TEST_F(NotchRowsTest, HybridKeepsNoUnbuildableResonatorAndTellsEveryPassBandNotch)
{
    const Typed t{10, 1701.0781, 70.56451, 2.2421, 2.87735, 1.0, 50.0, 1.2651};
    ASSERT_EQ(DesignHybrid(t), 0) << Shown();
    EXPECT_LE(ui.Messages().size(), 1u) << Shown();
    EXPECT_EQ(Shown().find("Transformation Error!"), std::string::npos) << Shown();
    EXPECT_LE(WorstSlopeFactor(t), SlopeBoundFactor * 1.01);
    const CIRCUIT& c = *CircuitBlock;
    const double f1 = (t.f0 - t.width / 2) * 1e6, f2 = (t.f0 + t.width / 2) * 1e6, w = f2 - f1;
    int k = 0;
    bool passBandZero = false;
    for (int b = 1; b <= c.BranchCount; ++b) {
        const BranchRecord& r = c.Branch[b];
        if (!IsResonator(r)) {
            continue;
        }
        ++k;
        for (const double z : ZerosOf(r, std::max(f1 - 3 * w, 1e-3 * f1), f2 + 3 * w)) {
            passBandZero = passBandZero || z < f1 - 0.02 * w || z > f2 + 0.02 * w;
        }
    }
    EXPECT_EQ(k, t.order);
    if (passBandZero) {
        EXPECT_NE(Shown().find("the pass band"), std::string::npos) << Shown();
    }
}

// Every kept hybrid between ratio-1 ends, at bands to the field's limit and a resonator
// on the centre: no resonator beyond ten times its prototype's slope either way, kept or
// refused after one message. With positive values the construction's quadratic always has
// a root (its constant term -Cx / (L wh^2) is negative): no "Transformation Error!", which
// says it has none. The two wide rows showed it for taps whose root needs a negative
// capacitor.
TEST_F(NotchRowsTest, KeptHybridResonatorsStayWithinTenTimesTheirPrototypeSlope)
{
    const Typed rows[] = {
        {5, 1880.0, 50.0, 0.01, 3.0, 1.0, 50.0, 42.33},      // the built-in design
        {5, 1000.0, 1200.0, 0.1, 20.0, 1.0, 50.0, 20.0},     // wider than its centre
        {5, 1880.0, 3700.0, 0.01, 3.0, 1.0, 50.0, 42.33},    // the band field's limit
        {15, 396.4622, 129.5154, 0.08943, 2.63979, 1.0, 45.762, 12.9426}, // a resonator on the centre
        {6, 900.0, 90.0, 0.1, 3.0, 1.0, 50.0, 5.0},          // even: the ladder's ends unequal
    };
    for (const Typed& t : rows) {
        SCOPED_TRACE(::testing::Message() << "N " << t.order << " " << t.f0 << "/" << t.width << " MHz, " << t.lxNh << " nH");
        const int result = DesignHybrid(t);
        EXPECT_LE(ui.Messages().size(), 1u) << Shown();
        EXPECT_EQ(Shown().find("Transformation Error!"), std::string::npos) << Shown();
        if (result == 0) {
            EXPECT_LE(WorstSlopeFactor(t), SlopeBoundFactor * 1.01) << Shown();
        } else {
            EXPECT_EQ(ui.Messages().size(), 1u);
        }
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
