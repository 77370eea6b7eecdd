// The ratio the line notches name where no tap realises their resonators at the typed
// ends: the outermost ratio between 1 and the typed one at which some way of building
// the notch taps, so that it taps when typed back and a hundredth beyond it does not.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "design/TemBlock.h"
#include "prototype/ProtoChoice.h"
#include "support/DesignState.h"
#include "synthesis/NotchResonators.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

// A line notch as typed (MHz, dB, ohms, degrees); er 0 for the loaded line.
struct LineNotch {
    int type;
    int order;
    double f0, width, rippleDb, cutoffDb;
    double lineOhms, lineDeg, er;
};

class NotchRatioLimitTest : public DesignStateTest {
protected:
    // SpecBlock holds the notch at `ratio` with its prototype; the geometric centre.
    double Set(const LineNotch& n, double ratio)
    {
        SPECDAT& s = *SpecBlock;
        s.DesignType = n.type;
        s.Order = n.order;
        s.CenterFrequency = n.f0 * 1e6;
        s.Bandwidth = n.width * 1e6;
        s.RippleDb = n.rippleDb;
        s.BandwidthLevelDb = n.cutoffDb;
        s.TerminationRatio = ratio;
        s.SystemImpedance = 50.0;
        s.TransferType = TransferChebyshev;
        s.InternalImpedance = n.lineOhms;
        s.ResonatorLengthDeg = n.lineDeg;
        s.CeramicEr = n.er;
        s.CeramicSizeMm = 4.0;
        TemBlock->dielectricConstant = 1.0;
        EXPECT_EQ(MakeLowpassPrototype(), 0);
        return std::sqrt((s.CenterFrequency - s.Bandwidth / 2) * (s.CenterFrequency + s.Bandwidth / 2));
    }

    // The ratio named at `ratio`: itself where some way taps.
    double Named(const LineNotch& n, double ratio) { return NearestTappedRatio(Set(n, ratio)); }
};

constexpr int Ceramic = 30;
constexpr int LoadedLine = 31;

// Typed back, the named ratio taps; a hundredth beyond it (away from 1) does not and names
// the same. The loaded line (at its typed length) taps nowhere between that and the typed
// ratio, scanned on a grid of its own. A bisection from 1 named 76.69 where 77.46 taps, and
// 0.01304 where 0.01291 does.
TEST_F(NotchRatioLimitTest, NamedRatioIsTheOutermostThatTaps)
{
    const LineNotch rows[] = {
        {LoadedLine, 6, 1971.2556, 28.71914, 0.05908, 0.05908, 5.697, 80.0, 0.0},
        {Ceramic, 5, 1000.0, 200.0, 0.1, 3.0, 0.0, 0.0, 38.0},
        {Ceramic, 5, 1000.0, 30.0, 0.1, 3.0, 0.0, 0.0, 38.0},
    };
    for (const LineNotch& n : rows) {
        for (const double typed : {1000.0, 0.001}) {
            SCOPED_TRACE(::testing::Message() << "type " << n.type << " " << n.f0 << "/" << n.width << " MHz ratio " << typed);
            const double named = Named(n, typed);
            if (named == typed || named == 0.0) {
                continue; // taps as typed, or not even between equal ends: not the ratio's fault
            }
            EXPECT_EQ(Named(n, named), named);
            const double beyond = typed > 1.0 ? named * 1.01 : named / 1.01;
            EXPECT_EQ(Named(n, beyond), named) << beyond;
            if (n.type != LoadedLine) {
                continue;
            }
            constexpr int Points = 400;
            for (int k = 0; k <= Points; ++k) {
                const double r = beyond * std::pow(typed / beyond, static_cast<double>(k) / Points);
                const double fg = Set(n, r);
                EXPECT_FALSE(LoadedLineTapped(fg)) << "taps at " << r << " beyond the named " << named;
            }
        }
    }
}

// An even order takes ends of 1, or at most and at least a step from 1: ratios between
// are the prototype's to refuse, not the notch's to try aloud. A loaded line of 6 poles
// at ends 73 apart said the prototype's refusal once for every ratio it tried. At every
// band from 0.1 to 199 %, the search says nothing and names a ratio the order takes.
TEST_F(NotchRatioLimitTest, TheRatioSearchSaysNothingAndNamesARatioTheOrderTakes)
{
    const double typed = 0.0137784584;
    int named = 0;
    std::vector<double> bands{1031.0};
    for (double share = 0.001; share < 1.99; share *= 1.25) {
        bands.push_back(share * 5918.29693);
    }
    for (const double band : bands) {
        const LineNotch n{LoadedLine, 6, 5918.29693, band, 0.323342967, 14.6480376, 3.77942, 50.2885, 0.0};
        const double fg = Set(n, typed);
        SpecBlock->SystemImpedance = 396.168;
        const std::size_t said = ui.Messages().size();
        const double ratio = NearestTappedRatio(fg);
        SCOPED_TRACE("band " + std::to_string(band) + " MHz, ratio named " + std::to_string(ratio));
        EXPECT_EQ(ui.Messages().size(), said) << ui.LastMessage();
        if (ratio != 0.0 && ratio != typed) {
            ++named;
            SpecBlock->TerminationRatio = ratio;
            EXPECT_EQ(MakeLowpassPrototype(), 0);
        }
    }
    EXPECT_GT(named, 0);
}

} // namespace
} // namespace corvane
