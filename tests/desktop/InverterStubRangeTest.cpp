// Stubs with inverters (Design > High Pass, its fourth item) designed through their own
// specification dialog over everything it accepts, swept without losses through the
// program's solver and held to the asked high-pass: the Chebyshev (or maximally flat)
// response of the asked order and ripple reaching the cut-off level at fc, Richards-
// mapped as stubs of the asked length map it (omega = tan(thetaS) / tan(thetaS f / fc)),
// over the flat loss the ends imply. Each design is within the limits (the asked level
// at fc within 0.1 dB, the pass band above it at most 0.1 dB over the asked loss up to
// the band's top and nowhere more than 0.1 dB under the flat loss the ends imply (the
// asked response never goes below it: a network that matches unequal ends better than
// the asked filter is not the asked filter), the reflection zeros down to the flat loss
// within 0.1 dB), or the
// user is told what it misses, or it is refused with a message and nothing kept; and
// no stub or line lies outside six decades of the system impedance.

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QAbstractButton>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "design/DefaultDesign.h"
#include "desktop/forms/MainWindow.h"
#include "MainWindowRoad.h"
#include "support/AskedFilter.h"
#include "support/DesignState.h"
#include "support/SeededDraw.h"
#include "support/SweptBand.h"
#include "synthesis/EndMatch.h"

namespace corvane {
namespace {

using testing::SweptLossDb;

constexpr const char* MissPrefix = "The tuned stubs with inverters miss the asked response: ";
constexpr int InverterHighpassItem = 3; // of the high-pass choice dialog

struct StubDesign {
    int order;
    double fcMHz;
    double cutoffDb;
    double rippleDb;
    char first; // 'P' or 'S'
    double ohms;
    double ratio;
    double stubDeg;
    const char* transfer = "CHEBBUT";
};

std::string Number(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

std::string Describe(const StubDesign& d)
{
    return "N " + std::to_string(d.order) + " " + d.first + ", fc " + Number(d.fcMHz) + " MHz, cut-off " +
           Number(d.cutoffDb) + ", ripple " + Number(d.rippleDb) + ", " + Number(d.ohms) + " ohm, ends " +
           Number(d.ratio) + ", " + Number(d.stubDeg) + " deg, " + d.transfer;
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

// What the sweep shows against the asked high-pass, in dB.
struct HighpassReached {
    bool analysed = false;
    double cutoffOffDb = 0.0; // at fc, off the asked level
    double overDb = 0.0;      // most over the asked loss (or the ripple level, where higher) from fc to the top
    double zerosAboveDb = 0.0; // least loss in the ripple band over the flat loss
    double underFlatDb = 0.0;  // most under the flat loss from fc to the top
};

HighpassReached MeasureHighpass(const StubDesign& d)
{
    testing::AskedFilter a;
    a.order = d.order;
    a.rippleDb = std::string(d.transfer) == "CHEBBUT" ? d.rippleDb : 0.0;
    a.cutoffDb = d.cutoffDb;
    a.ratio = d.ratio;
    const double fc = d.fcMHz * 1e6, theta = d.stubDeg * M_PI / 180.0;
    const double flat = testing::AskedFlatLossDb(a);
    const auto omega = [&](double f) { return std::fabs(std::tan(theta) / std::tan(theta * f / fc)); };
    const auto asked = [&](double f) { return flat + std::max(testing::AskedPrototypeLossDb(a, omega(f)), a.rippleDb); };
    // The band held: up to twice fc, short of where the stubs reach their half-wave.
    const double top = std::min(2.0, (180.0 - d.stubDeg) / d.stubDeg * 0.95) * fc;
    const double rippleEdge = fc * std::atan(std::tan(theta) * testing::AskedRippleEdgeOmega(a)) / theta;
    HighpassReached r;
    r.cutoffOffDb = SweptLossDb(fc) - asked(fc);
    double least = 1e300;
    constexpr int Points = 4000;
    for (int k = 0; k <= Points; ++k) {
        const double f = fc + (top - fc) * k / Points, loss = SweptLossDb(f);
        if (!std::isfinite(loss)) {
            return r;
        }
        r.overDb = std::max(r.overDb, loss - asked(f));
        r.underFlatDb = std::max(r.underFlatDb, flat - loss);
        if (f >= rippleEdge) {
            least = std::min(least, loss);
        }
    }
    // A ripple band that starts above the top leaves no reflection zero to look for.
    r.zerosAboveDb = least < 1e300 ? least - flat : 0.0;
    r.analysed = std::isfinite(r.cutoffOffDb);
    return r;
}

// Empty within the limits: 0.1 dB each, the method's resolution being far finer (a
// hundredth of a dB at fc, two hundredths over the band).
std::string Outside(const HighpassReached& r)
{
    if (!r.analysed) {
        return "not analysed";
    }
    std::string out;
    if (std::fabs(r.cutoffOffDb) > 0.1) {
        out += "at fc " + Number(r.cutoffOffDb) + " dB off; ";
    }
    if (r.overDb > 0.1) {
        out += "pass band " + Number(r.overDb) + " dB over; ";
    }
    if (r.zerosAboveDb > 0.1) {
        out += "reflection zeros " + Number(r.zerosAboveDb) + " dB above the flat loss; ";
    }
    if (r.underFlatDb > 0.1) {
        out += "pass band " + Number(r.underFlatDb) + " dB under the flat loss; ";
    }
    return out;
}

// Every stub and line within six decades of the system impedance, of a finite length.
std::string ElementBeyondFloor(double ohms)
{
    const CIRCUIT& c = *CircuitBlock;
    for (int i = 1; i <= c.BranchCount; ++i) {
        const BranchRecord& b = c.Branch[i];
        const double relative = b.Value1 / ohms;
        if (!(relative >= 1e-6 && relative <= 1e6) || !(b.Value2 > 0.0 && std::isfinite(b.Value2))) {
            return "branch " + std::to_string(i) + ": " + Number(b.Value1) + " ohm, " + Number(b.Value2) + " deg";
        }
    }
    return {};
}

class InverterStubRange : public testing::MainWindowRoad {
protected:
    void SetUp() override
    {
        MainWindowRoad::SetUp();
        MatchEndsByTransformer();
    }

    // Design > High Pass > stubs with inverters, the fields typed, Calc; Cancel when the
    // dialog stays open. True when the design was made.
    bool Design(const StubDesign& d)
    {
        ui.ClearMessages();
        ui.OnDialog("HPSelect", [](QDialog& dialog) {
            Click(dialog, ("RadioGroup1Item" + std::to_string(InverterHighpassItem)).c_str());
            dialog.findChild<QPushButton*>("OK")->click();
            return Outcome(dialog);
        });
        bool accepted = false;
        ui.OnDialog("LCLH_Spec", [&d, &accepted](QDialog& dialog) {
            Click(dialog, d.transfer); // first: a click in the group shows the stored order again
            Type(dialog, "N", std::to_string(d.order));
            Type(dialog, "FC", Number(d.fcMHz));
            Type(dialog, "BWC", Number(d.cutoffDb));
            Type(dialog, "RP", Number(d.rippleDb));
            Type(dialog, "T", Number(d.ratio));
            Type(dialog, "ZE", Number(d.ohms));
            Type(dialog, "HIZ", Number(d.stubDeg));
            dialog.findChild<QComboBox*>("INPUT")->setCurrentIndex(d.first == 'S' ? 0 : 1);
            Click(dialog, "Calc");
            accepted = dialog.result() == QDialog::Accepted;
            if (!accepted) {
                Click(dialog, "Cancel");
            }
            return Outcome(dialog);
        });
        window_->HighpassExecute();
        AnaBlock->CapQ = AnaBlock->IndQ = AnaBlock->TLineQ = 1e15; // without losses
        return accepted && SpecBlock->DesignType == 26;
    }

    // Within the limits, or told; or refused with a message and the circuit kept. No
    // element kept beyond the floor.
    Verdict ExpectWithinOrTold(const StubDesign& d)
    {
        SCOPED_TRACE(Describe(d));
        const auto before = testing::Bytes(*CircuitBlock);
        return ExpectWithinToldOrRefused(Design(d), before, MissPrefix, [&d] {
            EXPECT_EQ(ElementBeyondFloor(d.ohms), "");
            return Outside(MeasureHighpass(d));
        });
    }

    // One line per design for the accuracy list: the verdict and, where kept, what the
    // sweep shows (dB): at fc off the asked level, most over the asked loss, the
    // reflection zeros over and the pass band under the flat loss.
    void PrintVerdict(Verdict verdict, const StubDesign& d)
    {
        std::string reached = "-";
        if (verdict != Verdict::Refused) {
            const HighpassReached r = MeasureHighpass(d);
            reached = "fc " + Number(r.cutoffOffDb) + " over " + Number(r.overDb) + " zeros " +
                      Number(r.zerosAboveDb) + " under " + Number(r.underFlatDb);
        }
        std::printf("%s: %s | %s | %s\n", VerdictName(verdict), reached.c_str(), ui.LastMessage().c_str(),
                    Describe(d).c_str());
    }
};

// 'S' and 'P', N 5, 45 deg at the cut-off level equal to the ripple, between equal ends
// (the stubs from the method were 1.06 dB off at fc for 'S', two series stubs of
// 6.7e-16 ohm) and ends 2 apart (the tuned stubs ran 0.32 dB under the flat loss);
// every axis value appears: cut-off the ripple and 3 dB, ripple 0.01, 0.1 and 0.5,
// 'P' and 'S', ends 0.5, 1, 1.5, 2 and 2.5, even and odd orders. Rows whose cut-off
// is the ripple are met outright; at 3 dB the asked rise from fc into the ripple band
// is steeper than stubs between 40-degree lines can give (their stop band lies 10 to
// 25 dB under the Richards-mapped one): the level at fc is met and the pass band
// above it told.
TEST_F(InverterStubRange, RowsMeetTheAskedLevelAtTheCutoff)
{
    const StubDesign rows[] = {
        {5, 1000, 0.1, 0.1, 'S', 50, 1, 45},  {5, 1000, 0.1, 0.1, 'P', 50, 1, 45},
        {5, 1000, 0.01, 0.01, 'S', 50, 2, 45}, {5, 1000, 0.5, 0.5, 'P', 50, 0.5, 30},
        {4, 1000, 0.1, 0.1, 'S', 50, 2, 60},  {4, 1000, 0.01, 0.01, 'P', 50, 1.5, 45},
        {7, 2000, 0.1, 0.1, 'S', 75, 0.5, 30}, {5, 1000, 3, 0.1, 'S', 50, 1, 45},
        {5, 1000, 3, 0.01, 'P', 50, 2, 45},   {4, 1000, 3, 0.5, 'S', 50, 2.5, 60},
        {5, 1000, 0.1, 0.1, 'S', 50, 2, 45},  {5, 1000, 0.1, 0.1, 'P', 50, 2, 45},
    };
    int built = 0;
    for (const StubDesign& d : rows) {
        SCOPED_TRACE(Describe(d));
        // A row whose stubs reach beyond the 1000 ohm a shop builds a line to is refused
        // naming that line.
        if (!Design(d)) {
            EXPECT_EQ(ui.LastMessage().rfind("Element values out of range: ", 0), 0u) << ui.LastMessage();
            continue;
        }
        ++built;
        EXPECT_EQ(ElementBeyondFloor(d.ohms), "");
        const HighpassReached r = MeasureHighpass(d);
        ASSERT_TRUE(r.analysed);
        // Where the tuned stubs need a line no shop builds, the method's own are kept and
        // what they miss is told.
        if (MissTold(MissPrefix)) {
            continue;
        }
        EXPECT_NEAR(r.cutoffOffDb, 0.0, 0.1) << "the asked level at fc";
        EXPECT_LT(r.zerosAboveDb, 0.1) << "reflection zeros";
        if (d.cutoffDb == d.rippleDb) {
            EXPECT_LT(r.overDb, 0.1) << "ripple";
            EXPECT_LT(r.underFlatDb, 0.1) << "under the flat loss";
            EXPECT_FALSE(MissTold(MissPrefix)) << ui.LastMessage();
        } else if (r.overDb > 0.1 || r.underFlatDb > 0.1) {
            EXPECT_TRUE(MissTold(MissPrefix))
                << "pass band " << r.overDb << " dB over, " << r.underFlatDb << " dB under the flat loss, untold";
        }
    }
    EXPECT_GE(built, 10);
}

// Just over a limit: N 2 of 1.6-deg stubs between equal ends, 0.104 dB over the asked
// loss above fc where 0.1 dB is the limit, was kept without a word (the construction
// told only from a tenth beyond its limits).
TEST_F(InverterStubRange, JustOverTheLimitIsTold)
{
    const StubDesign d{2, 0.0566875, 1.23827, 0.0432354, 'P', 332.761, 1, 1.60284};
    EXPECT_NE(ExpectWithinOrTold(d), Verdict::Within);
}

// A seeded sample over every field the dialog shows, each across what it accepts:
// order 1 to 23 (the low orders drawn more often, the high ones costing the most
// time), fc 1 MHz to 100 GHz, cut-off level and ripple (the cut-off never
// below the ripple, else the dialog's own refusal), either first element, 1 mohm to
// 1 Mohm, ends 0 (single) or 0.01 to 100, stubs of 0.5 to 89.5 degrees. Chebyshev
// throughout: the other transfer functions the type offers read their g-values from
// data files the tests do not have. Two halves, each its own suite, one design a test.
std::vector<StubDesign> Sample(unsigned seed, int count)
{
    testing::SeededDraw draw(seed);
    std::vector<StubDesign> designs;
    for (int k = 0; k < count; ++k) {
        StubDesign d{};
        d.order = static_cast<int>(std::lround(draw.LogUniform(1.0, 23.0)));
        d.fcMHz = draw.LogUniform(1.0, 1e5);
        d.rippleDb = draw.LogUniform(0.001, 100.0);
        d.cutoffDb = draw.Chance(0.4) ? d.rippleDb : d.rippleDb + draw.LogUniform(0.01, 200.0);
        if (draw.Chance(0.05)) {
            d.cutoffDb = d.rippleDb / 2.0; // refused: the ripple above the cut-off
        }
        d.first = draw.Chance(0.5) ? 'P' : 'S';
        d.ohms = draw.LogUniform(1e-3, 1e6);
        d.ratio = draw.Chance(0.1) ? 0.0 : draw.LogUniform(0.01, 100.0);
        d.stubDeg = draw.Uniform(0.5, 89.5);
        designs.push_back(d);
    }
    return designs;
}

class InverterStubSample : public InverterStubRange,
                           public ::testing::WithParamInterface<std::tuple<unsigned, int>> {};

TEST_P(InverterStubSample, WithinTheLimitsOrTold)
{
    const auto [seed, index] = GetParam();
    const StubDesign d = Sample(seed, index + 1).back();
    PrintVerdict(ExpectWithinOrTold(d), d);
}

INSTANTIATE_TEST_SUITE_P(FirstHalf, InverterStubSample, ::testing::Combine(::testing::Values(55u), ::testing::Range(0, 50)));
INSTANTIATE_TEST_SUITE_P(SecondHalf, InverterStubSample,
                         ::testing::Combine(::testing::Values(56u), ::testing::Range(0, 50)));

// A second seeded sample over the whole of what the dialog accepts where the first stops
// short: fc 10 kHz to 1 THz, ripple 0 (maximally flat) as well, the cut-off level up to
// 300 dB, ends 0 (single, which the type refuses at its field) or a millionth to a
// million, stubs of a hundredth of a degree to just under a quarter wave; the other
// fields as the first.
std::vector<StubDesign> WholeRangeSample(unsigned seed, int count)
{
    testing::SeededDraw draw(seed);
    std::vector<StubDesign> designs;
    for (int k = 0; k < count; ++k) {
        StubDesign d{};
        d.order = static_cast<int>(std::lround(draw.LogUniform(1.0, 23.0)));
        d.fcMHz = draw.LogUniform(0.01, 1e6);
        const testing::DrawnLevels levels = testing::DrawWholeRangeLevels(draw);
        d.rippleDb = levels.rippleDb;
        d.cutoffDb = levels.cutoffDb;
        d.first = levels.first;
        d.ohms = draw.LogUniform(1e-3, 1e6);
        d.ratio = draw.Chance(0.1) ? 0.0 : draw.LogUniform(1e-6, 1e6);
        d.stubDeg = draw.Chance(0.5) ? draw.Uniform(0.01, 89.99) : 90.0 - draw.LogUniform(0.01, 89.0);
        designs.push_back(d);
    }
    return designs;
}

class InverterStubWholeRange : public InverterStubRange,
                               public ::testing::WithParamInterface<std::tuple<unsigned, int>> {};

TEST_P(InverterStubWholeRange, WithinTheLimitsOrTold)
{
    const auto [seed, index] = GetParam();
    const StubDesign d = WholeRangeSample(seed, index + 1).back();
    PrintVerdict(ExpectWithinOrTold(d), d);
}

// The whole-range sample between equal ends, which the draws above never give exactly:
// by hand (--gtest_also_run_disabled_tests), for the accuracy list.
class InverterStubEqualEnds : public InverterStubRange,
                              public ::testing::WithParamInterface<std::tuple<unsigned, int>> {};

TEST_P(InverterStubEqualEnds, WithinTheLimitsOrTold)
{
    const auto [seed, index] = GetParam();
    StubDesign d = WholeRangeSample(seed, index + 1).back();
    d.ratio = 1.0;
    PrintVerdict(ExpectWithinOrTold(d), d);
}

INSTANTIATE_TEST_SUITE_P(DISABLED_Large, InverterStubEqualEnds,
                         ::testing::Combine(::testing::Values(59u), ::testing::Range(0, 100)));

INSTANTIATE_TEST_SUITE_P(FirstHalf, InverterStubWholeRange,
                         ::testing::Combine(::testing::Values(57u), ::testing::Range(0, 50)));
INSTANTIATE_TEST_SUITE_P(SecondHalf, InverterStubWholeRange,
                         ::testing::Combine(::testing::Values(58u), ::testing::Range(0, 50)));

} // namespace
} // namespace corvane
