// Narrow-band band-passes with zero couplings (Design > Band Pass, narrow band, mixed
// couplings) designed through their own specification dialog over what it accepts,
// swept without losses through the program's solver and held by the tests' own measure
// (tests/support/AskedFilter) to the asked response: the Chebyshev of the asked order
// and ripple whose loss reaches the cut-off level at the asked edges, over the flat loss
// the ends imply. Each design is within the limits (edges 2 % of the width, ripple and
// flat loss 0.1 dB, the skirt 3 dB at twice the band), or the user is told what it
// misses, or it is refused with a message and the design left as it was.

#include <QCoreApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QAbstractButton>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "design/DefaultDesign.h"
#include "desktop/forms/MainWindow.h"
#include "MainWindowRoad.h"
#include "support/AskedFilter.h"
#include "support/DesignState.h"
#include "support/SeededDraw.h"
#include "synthesis/EndMatch.h"

namespace corvane {
namespace {

constexpr const char* MissPrefix = "The tuned zero couplings miss the asked response: ";
constexpr int NarrowBandItem = 2; // of the band-pass choice dialog

struct ZeroDesign {
    int order;
    double f0MHz;
    double bwMHz;
    double cutoffDb;
    double rippleDb;
    char first;
    double ratio;
    std::string letters;            // one per coupling
    std::vector<double> zerosMHz;   // one per 'Z', in turn
    double ohms = 50.0;
    double internalOhms = 50.0;
};

std::string Number(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

std::string Describe(const ZeroDesign& d)
{
    std::string zeros;
    for (double z : d.zerosMHz) {
        zeros += Number(z) + " ";
    }
    return "N " + std::to_string(d.order) + " " + d.first + ", " + Number(d.f0MHz) + "/" + Number(d.bwMHz) +
           " MHz, cut-off " + Number(d.cutoffDb) + ", ripple " + Number(d.rippleDb) + ", ends " + Number(d.ratio) +
           ", " + Number(d.ohms) + "/" + Number(d.internalOhms) + " ohm, \"" + d.letters + "\", zeros " + zeros;
}

int Outcome(const QDialog& d) { return d.result() == QDialog::Accepted ? IdOk : IdCancel; }

void Click(QDialog& d, const char* name)
{
    auto* button = d.findChild<QAbstractButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

void Type(QDialog& d, const char* name, const std::string& text)
{
    auto* edit = d.findChild<QLineEdit*>(name);
    ASSERT_NE(edit, nullptr) << name;
    edit->setText(QString::fromStdString(text));
}

testing::AskedFilter AskedOf(const ZeroDesign& d)
{
    testing::AskedFilter a;
    a.f0 = d.f0MHz * 1e6;
    a.width = d.bwMHz * 1e6;
    a.order = d.order;
    a.rippleDb = d.rippleDb;
    a.cutoffDb = d.cutoffDb;
    a.ratio = d.ratio;
    return a;
}

class ZeroCouplingRange : public testing::MainWindowRoad {
protected:
    void SetUp() override
    {
        MainWindowRoad::SetUp();
        MatchEndsByTransformer();
    }

    // Design > Band Pass > narrow band, the fields typed, mixed couplings, Calc; the
    // letters and zeros answered as asked; Cancel when the dialog stays open.
    bool Design(const ZeroDesign& d)
    {
        ui.ClearMessages();
        ui.OnDialog("BPSelect", [](QDialog& dialog) {
            Click(dialog, ("RadioGroup1Item" + std::to_string(NarrowBandItem)).c_str());
            dialog.findChild<QPushButton*>("OK")->click();
            return Outcome(dialog);
        });
        bool accepted = false;
        ui.OnDialog("NBB_Spec", [this, &d, &accepted](QDialog& dialog) {
            Click(dialog, "CHEBBUT"); // first: a click in the group shows the stored order again
            Type(dialog, "N", std::to_string(d.order));
            Type(dialog, "FO", Number(d.f0MHz));
            Type(dialog, "BW", Number(d.bwMHz));
            Type(dialog, "BWC", Number(d.cutoffDb));
            Type(dialog, "RP", Number(d.rippleDb));
            Type(dialog, "T", Number(d.ratio));
            Type(dialog, "ZE", Number(d.ohms));
            Type(dialog, "ZI", Number(d.internalOhms));
            dialog.findChild<QComboBox*>("INPUT")->setCurrentIndex(d.first == 'S' ? 0 : 1);
            Click(dialog, "CoupTypeItem2");
            std::string list;
            for (char letter : d.letters) {
                list += std::string(list.empty() ? "" : ",") + letter;
            }
            ui.TypeNext(list);
            for (double z : d.zerosMHz) {
                ui.TypeNext(Number(z));
                // A zero nearer the band than two widths, as its refusal says, is asked
                // for again: Cancel, and no further zero is asked.
                const double reach = 2.0 * d.bwMHz;
                if (z > d.f0MHz - d.bwMHz / 2.0 - reach && z < d.f0MHz + d.bwMHz / 2.0 + reach) {
                    ui.TypeNext(std::nullopt);
                    break;
                }
            }
            Click(dialog, "Calc");
            accepted = dialog.result() == QDialog::Accepted;
            if (!accepted) {
                Click(dialog, "Cancel");
            }
            return Outcome(dialog);
        });
        window_->BPFILExecute();
        AnaBlock->CapQ = AnaBlock->IndQ = AnaBlock->TLineQ = 1e15; // without losses
        return accepted && SpecBlock->DesignType == 13;
    }

    // Within the limits, or told; or refused with a message and the circuit kept.
    Verdict ExpectWithinOrTold(const ZeroDesign& d)
    {
        SCOPED_TRACE(Describe(d));
        const auto before = testing::Bytes(*CircuitBlock);
        return ExpectWithinToldOrRefused(Design(d), before, MissPrefix, [&d] {
            // The construction tells at the limits by its own measure (extremes refined on
            // the solver); this one reads a linear 8001-point sweep and has been seen up to
            // a tenth of a limit apart from it on designs whose zeros sit near the band.
            const testing::ReachLimits nearLimits{0.022, 0.11, 3.3};
            const testing::AskedFilter a = AskedOf(d);
            return testing::OutsideLimits(a, testing::MeasureReached(a), nearLimits);
        });
    }
};

// The row, N 5 at 1000/30 MHz, "C,Z,Z,C" with zeros two widths out at 1075 and
// 925 MHz (1.89 dB of ripple and edges 8 and 11 % of the width out, untold; none of the
// 3-dB designs met the band), met outright at either cut-off level and first element;
// then every axis: ripple 0.01, 0.1 and 0.5, ends 0.5, 1, 1.5 and 2, even and odd
// orders, each within the limits or told.
TEST_F(ZeroCouplingRange, TwoZerosTwoWidthsOutMeetTheAskedBand)
{
    for (const char first : {'P', 'S'}) {
        for (const double cutoff : {0.1, 3.0}) {
            const ZeroDesign d{5, 1000, 30, cutoff, 0.1, first, 1.0, "CZZC", {1075, 925}};
            SCOPED_TRACE(Describe(d));
            ASSERT_TRUE(Design(d)) << ui.LastMessage();
            const testing::AskedFilter a = AskedOf(d);
            EXPECT_EQ(testing::OutsideLimits(a, testing::MeasureReached(a)), "");
            EXPECT_FALSE(MissTold(MissPrefix)) << ui.LastMessage();
        }
    }
    const ZeroDesign rows[] = {
        {5, 1000, 30, 0.01, 0.01, 'P', 2.0, "CZZC", {1075, 925}},
        {5, 1000, 30, 3.0, 0.5, 'S', 0.5, "CZZC", {1100, 900}},
        {4, 1000, 20, 3.0, 0.01, 'P', 1.5, "CZC", {1070}},
        {4, 1000, 20, 0.1, 0.1, 'S', 2.0, "LZL", {940}},
        {6, 2000, 40, 0.5, 0.5, 'P', 1.0, "CZCZC", {2120, 1880}},
    };
    for (const ZeroDesign& d : rows) {
        ExpectWithinOrTold(d);
    }
}

// A seeded sample over every field the dialog shows: order 3 to 12 (the low orders
// drawn more often, the high ones costing the most time), centre 1 MHz to
// 30 GHz, bandwidth 0.2 to 20 % of it, cut-off level the ripple or above it, ripple
// 0.001 to 3 dB, either first element, ends 0 (single) or 0.1 to 10, the impedance
// 1 to 1000 ohm inside and out, couplings of every letter with one to three zeros two to eight widths
// from the band on either side. Two halves, each its own suite.
std::vector<ZeroDesign> Sample(unsigned seed, int count)
{
    testing::SeededDraw draw(seed);
    const char letters[] = {'C', 'L', 'D', 'C'};
    std::vector<ZeroDesign> designs;
    for (int k = 0; k < count; ++k) {
        ZeroDesign d{};
        d.order = static_cast<int>(std::lround(draw.LogUniform(3.0, 12.0)));
        d.f0MHz = draw.LogUniform(1.0, 3e4);
        d.bwMHz = d.f0MHz * draw.LogUniform(0.002, 0.2);
        d.rippleDb = draw.LogUniform(0.001, 3.0);
        d.cutoffDb = draw.Chance(0.4) ? d.rippleDb : d.rippleDb + draw.LogUniform(0.01, 10.0);
        d.first = draw.Chance(0.5) ? 'P' : 'S';
        d.ratio = draw.Chance(0.1) ? 0.0 : draw.LogUniform(0.1, 10.0);
        d.ohms = draw.LogUniform(1.0, 1000.0);
        // An internal impedance other than the external one adds the end match after the
        // construction, a narrow-band approximation of its own (it edits the first
        // resonator); the sample holds the construction alone.
        d.internalOhms = d.ohms;
        for (int c = 1; c < d.order; ++c) {
            d.letters += letters[draw.Whole(0, 3)];
        }
        const int zeros = draw.Whole(1, std::min(3, d.order - 1));
        for (int z = 0; z < zeros; ++z) {
            const auto at = static_cast<std::size_t>(draw.Whole(0, d.order - 2));
            d.letters[at] = 'Z';
        }
        for (char letter : d.letters) {
            if (letter == 'Z') {
                const double out = d.bwMHz * (0.5 + draw.Uniform(2.0, 8.0));
                const bool below = draw.Chance(0.5) && out < d.f0MHz;
                d.zerosMHz.push_back(d.f0MHz + (below ? -out : out));
            }
        }
        designs.push_back(d);
    }
    return designs;
}

// One design a test: a design refused before its questions leaves no answers behind
// for the next.
class ZeroCouplingSample : public ZeroCouplingRange,
                           public ::testing::WithParamInterface<std::tuple<unsigned, int>> {};

TEST_P(ZeroCouplingSample, WithinTheLimitsOrTold)
{
    const auto [seed, index] = GetParam();
    std::printf("%s\n", VerdictName(ExpectWithinOrTold(Sample(seed, index + 1).back())));
}

INSTANTIATE_TEST_SUITE_P(FirstHalf, ZeroCouplingSample, ::testing::Combine(::testing::Values(55u), ::testing::Range(0, 50)));
INSTANTIATE_TEST_SUITE_P(SecondHalf, ZeroCouplingSample,
                         ::testing::Combine(::testing::Values(56u), ::testing::Range(0, 50)));

// A second seeded sample over the whole of what the dialog accepts: order 1 to 23,
// centre 10 kHz to 1 THz, bandwidth up to just under twice the centre, ripple 0
// (maximally flat) to 100 dB, the cut-off level from the ripple to 300 dB (now and
// then below the ripple, which the dialog refuses), either first element, ends 0
// (single) or a millionth to a million, the external and internal impedances each
// from a milliohm to a megohm, couplings of every letter with one to three zeros from
// just inside the nearest allowed (two widths from the band) to a thousand widths out
// on either side.
std::vector<ZeroDesign> WholeRangeSample(unsigned seed, int count)
{
    testing::SeededDraw draw(seed);
    const char letters[] = {'C', 'L', 'D', 'C'};
    std::vector<ZeroDesign> designs;
    for (int k = 0; k < count; ++k) {
        ZeroDesign d{};
        d.order = static_cast<int>(std::lround(draw.LogUniform(1.0, 23.0)));
        d.f0MHz = draw.LogUniform(0.01, 1e6);
        d.bwMHz = d.f0MHz * draw.LogUniform(1e-4, 1.99);
        const testing::DrawnLevels levels = testing::DrawWholeRangeLevels(draw);
        d.rippleDb = levels.rippleDb;
        d.cutoffDb = levels.cutoffDb;
        d.first = levels.first;
        d.ratio = draw.Chance(0.1) ? 0.0 : draw.LogUniform(1e-6, 1e6);
        d.ohms = draw.LogUniform(1e-3, 1e6);
        d.internalOhms = draw.Chance(0.5) ? d.ohms : draw.LogUniform(1e-3, 1e6);
        for (int c = 1; c < d.order; ++c) {
            d.letters += letters[draw.Whole(0, 3)];
        }
        if (d.order < 2) {
            d.letters = "Z"; // asked for, though no coupling is there to carry it
        }
        const int zeros = draw.Whole(1, std::clamp(d.order - 1, 1, 3));
        for (int z = 0; z < zeros && d.order >= 2; ++z) {
            const auto at = static_cast<std::size_t>(draw.Whole(0, d.order - 2));
            d.letters[at] = 'Z';
        }
        for (char letter : d.letters) {
            if (letter == 'Z') {
                const double widths = draw.Chance(0.05) ? draw.Uniform(1.0, 2.0) : draw.LogUniform(2.0, 1000.0);
                const double out = d.bwMHz * (0.5 + widths);
                const bool below = draw.Chance(0.5) && out < d.f0MHz;
                d.zerosMHz.push_back(d.f0MHz + (below ? -out : out));
            }
        }
        designs.push_back(d);
    }
    return designs;
}

class ZeroCouplingWholeRange : public ZeroCouplingRange,
                               public ::testing::WithParamInterface<std::tuple<unsigned, int>> {};

TEST_P(ZeroCouplingWholeRange, WithinTheLimitsOrTold)
{
    const auto [seed, index] = GetParam();
    const ZeroDesign d = WholeRangeSample(seed, index + 1).back();
    const Verdict verdict = ExpectWithinOrTold(d);
    std::printf("%s: %s | %s\n", VerdictName(verdict), ui.LastMessage().c_str(), Describe(d).c_str());
}

INSTANTIATE_TEST_SUITE_P(FirstHalf, ZeroCouplingWholeRange,
                         ::testing::Combine(::testing::Values(57u), ::testing::Range(0, 50)));
INSTANTIATE_TEST_SUITE_P(SecondHalf, ZeroCouplingWholeRange,
                         ::testing::Combine(::testing::Values(58u), ::testing::Range(0, 50)));

} // namespace
} // namespace corvane
