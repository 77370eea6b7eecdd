// The hybrid, ceramic and loaded-line notches over the range their dialog accepts:
// each designed as a user would (Design > Band Stop, the notch, its dialog, Calc),
// swept without losses through the program's solver and measured against the asked
// response by the tests' own measure (AskedFilter): the stop band's edges at the
// cut-off level within 2 % of the width, the pass band beside it within 0.1 dB of the
// ripple and of the flat loss the ends imply, the skirt within 3 dB at omega 2. A
// design outside those limits is only acceptable with the message that says so, and a
// Calc the engine refuses leaves the design as it was.

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QAbstractButton>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "approximation/forms/BandstopChoiceDialog.h"
#include "design/DefaultDesign.h"
#include "desktop/forms/MainWindow.h"
#include "MainWindowRoad.h"
#include "support/AskedFilter.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::AskedFilter;
using testing::Bytes;

constexpr int HybridNotch = 29;
constexpr int CeramicNotch = 30;
constexpr int LoadedLineNotch = 31;
constexpr const char* MissPrefix = "The tuned notch misses the asked response: ";

// One notch as typed into its dialog (MHz, dB, ohms); the per-type field: the hybrid's
// inductor (nH), the loaded line's impedance and length, the ceramic's material and
// size items.
struct NotchCase {
    int type;
    int order;
    double f0, width;
    double rippleDb, cutoffDb;
    double ends;
    double inductorNh = 20.0;
    double lineOhms = 60.0, lineDeg = 40.0;
    int dielectricItem = 3, sizeItem = 3; // 38, 4 mm
    double systemOhms = 50.0;
    // False where the resonators' reactance away from resonance leaves the ripple a few
    // hundredths of a dB over the limit: the design is kept and the message says so.
    bool meets = true;
};

std::string Shown(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

std::string Describe(const NotchCase& c)
{
    return "type " + std::to_string(c.type) + " N " + std::to_string(c.order) + " " + Shown(c.f0) + "/" +
           Shown(c.width) + " MHz ripple " + Shown(c.rippleDb) + " cut-off " + Shown(c.cutoffDb) + " ends " +
           Shown(c.ends) + " L " + Shown(c.inductorNh) + " Zr " + Shown(c.lineOhms) + " deg " + Shown(c.lineDeg) +
           " er item " + std::to_string(c.dielectricItem) + " size item " + std::to_string(c.sizeItem) + " Z0 " +
           Shown(c.systemOhms);
}

void PrintTo(const NotchCase& c, std::ostream* out) { *out << Describe(c); }

void SetField(QDialog& d, const char* name, const std::string& text)
{
    auto* edit = d.findChild<QLineEdit*>(name);
    ASSERT_NE(edit, nullptr) << name;
    edit->setText(QString::fromStdString(text));
}

void Click(QDialog& d, const char* name)
{
    auto* button = d.findChild<QAbstractButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

// What became of one Calc.
struct Result {
    bool accepted = false;
    std::vector<std::string> notices; // every box shown
};

AskedFilter Asked(const NotchCase& c)
{
    AskedFilter a;
    a.bandStop = true;
    a.f0 = c.f0 * 1e6;
    a.width = c.width * 1e6;
    a.order = c.order;
    a.rippleDb = c.rippleDb;
    a.cutoffDb = c.cutoffDb;
    a.ratio = c.ends;
    return a;
}

// What the lossless sweep of the kept design misses; empty when within the limits.
std::string Outside(const NotchCase& c)
{
    AnaBlock->CapQ = AnaBlock->IndQ = AnaBlock->TLineQ = 1e15;
    const AskedFilter a = Asked(c);
    return testing::OutsideLimits(a, testing::MeasureReached(a));
}

bool Told(const Result& r)
{
    return std::any_of(r.notices.begin(), r.notices.end(),
                       [](const std::string& m) { return m.rfind(MissPrefix, 0) == 0; });
}

class TunedNotchRange : public testing::MainWindowRoad {
protected:

    // Design > Band Stop > the notch > its dialog, typed and Calc'd once.
    Result Design(const NotchCase& c)
    {
        const auto at = std::find(std::begin(BandstopChoiceTypes), std::end(BandstopChoiceTypes), c.type);
        const int item = static_cast<int>(at - std::begin(BandstopChoiceTypes));
        ui.OnDialog("BSSelect", [item](QDialog& d) {
            Click(d, ("RadioGroup1Item" + std::to_string(item)).c_str());
            d.findChild<QPushButton*>("OK")->click();
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
        const auto accepted = std::make_shared<bool>(false);
        ui.OnDialog("BandStop", [c, accepted](QDialog& d) {
            Click(d, "CHEBBUT");
            SetField(d, "N", std::to_string(c.order));
            SetField(d, "FO", Shown(c.f0));
            SetField(d, "BW", Shown(c.width));
            SetField(d, "BWC", Shown(c.cutoffDb));
            SetField(d, "RP", Shown(c.rippleDb));
            SetField(d, "T", Shown(c.ends));
            SetField(d, "ZE", Shown(c.systemOhms));
            auto* dk = d.findChild<QComboBox*>("DK");
            auto* profile = d.findChild<QComboBox*>("Profile");
            if (c.type == CeramicNotch) {
                dk->setCurrentIndex(c.dielectricItem);
                profile->setCurrentIndex(c.sizeItem);
            } else if (c.type == HybridNotch) {
                dk->setEditText(QString::fromStdString(Shown(c.inductorNh)));
            } else {
                dk->setEditText(QString::fromStdString(Shown(c.lineOhms)));
                profile->setEditText(QString::fromStdString(Shown(c.lineDeg)));
            }
            Click(d, "Calc");
            *accepted = d.result() == QDialog::Accepted;
            return *accepted ? IdOk : IdCancel;
        });
        ui.ClearMessages();
        window_->BSFILExecute();
        Result r;
        r.accepted = *accepted;
        for (const auto& m : ui.Messages()) {
            r.notices.push_back(m.text);
        }
        return r;
    }

};

// ------------------------------------------------------------------ rows that must meet

// The built-in design's values (N 5, 1880/50 MHz, ripple 0.01, the inherited 3-dB
// cut-off, 42.33 nH) and 900/30 MHz at the 3-dB cut-off for every notch. The hybrid's
// tapped inductor meets every row; the ceramic's 60-degree lines of a few ohms at N 3
// (whose pass band leaves the ripple 0.12 dB early beside the stop band, equal ends
// too), and the ceramic at N 5 between unequal ends, come within 0.05 dB of the ripple
// and flat-loss limits and say so.
std::vector<NotchCase> MeetingRows()
{
    std::vector<NotchCase> rows;
    NotchCase builtIn{HybridNotch, 5, 1880, 50, 0.01, 3, 1};
    builtIn.inductorNh = 42.33;
    rows.push_back(builtIn);
    for (const int type : {HybridNotch, CeramicNotch, LoadedLineNotch}) {
        for (const int order : {3, 4, 5}) {
            for (const double ends : {1.0, 2.0, 0.5}) {
                NotchCase row{type, order, 900, 30, 0.1, 3, ends};
                row.meets = type == HybridNotch || type == LoadedLineNotch || ends == 1.0 ||
                            (type == CeramicNotch && order == 4);
                row.meets = row.meets && !(type == CeramicNotch && order == 3);
                rows.push_back(row);
            }
        }
    }
    return rows;
}

// The axes the rows above leave out, on every notch: the cut-off level at the ripple,
// ripple 0.01 and 0.5 dB, ends 1.5, even and odd orders.
std::vector<NotchCase> AxisRows()
{
    std::vector<NotchCase> rows;
    for (const int type : {HybridNotch, CeramicNotch, LoadedLineNotch}) {
        rows.push_back({type, 4, 1000, 30, 0.01, 0.01, 1.5});
        rows.push_back({type, 5, 1000, 30, 0.5, 0.5, 1.5});
        rows.push_back({type, 3, 1000, 30, 0.5, 3, 1});
        rows.push_back({type, 6, 1000, 30, 0.01, 3, 1});
    }
    // Told rather than met: the loaded line at 0.01 dB between ends 1.5 apart, the
    // ripple of 0.5 dB on the ceramic N 3 and on the loaded line N 5.
    for (const std::size_t k : {6u, 8u, 9u}) {
        rows[k].meets = false;
    }
    return rows;
}

class NotchMeetsAsked : public TunedNotchRange, public ::testing::WithParamInterface<NotchCase> {};

// Met without a message, or (a row marked so) kept with the one message, which the
// sweep confirms.
TEST_P(NotchMeetsAsked, WithinTheLimitsOrSaysWhatItMisses)
{
    const NotchCase& c = GetParam();
    SCOPED_TRACE(Describe(c));
    const Result r = Design(c);
    ASSERT_TRUE(r.accepted) << (r.notices.empty() ? "" : r.notices.back());
    if (c.meets) {
        EXPECT_TRUE(r.notices.empty()) << r.notices.front();
        EXPECT_EQ(Outside(c), "");
        return;
    }
    ASSERT_EQ(r.notices.size(), 1u);
    EXPECT_TRUE(Told(r)) << r.notices.front();
    EXPECT_NE(Outside(c), "");
}

INSTANTIATE_TEST_SUITE_P(IssueRows, NotchMeetsAsked, ::testing::ValuesIn(MeetingRows()));
INSTANTIATE_TEST_SUITE_P(Axes, NotchMeetsAsked, ::testing::ValuesIn(AxisRows()));

// ------------------------------------------------------------------ a random sample

// Drawn over the whole range the dialog accepts for what a notch is: orders 2 to 10,
// 50 MHz to 5 GHz, stop bands of 0.5 to 10 %, ripple 0.01 to 1 dB, cut-off at the
// ripple or up to 3 dB, ends 0.5 to 2, system impedance 25 to 100 ohms, the hybrid's
// inductor 1 to 100 nH, the line's impedance 20 to 120 ohms and 10 to 80 degrees,
// every material and size of the ceramic.
NotchCase Draw(std::mt19937& random, int type)
{
    const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    const auto logUniform = [&](double a, double b) { return std::exp(uniform(std::log(a), std::log(b))); };
    NotchCase c{type, std::uniform_int_distribution<int>(2, 10)(random), 0, 0, 0, 0, 0};
    c.f0 = logUniform(50, 5000);
    c.width = c.f0 * logUniform(0.005, 0.1);
    c.rippleDb = logUniform(0.01, 1.0);
    c.cutoffDb = uniform(0, 1) < 0.5 ? c.rippleDb : uniform(c.rippleDb, 3.0);
    c.ends = logUniform(0.5, 2.0);
    c.systemOhms = uniform(25, 100);
    c.inductorNh = logUniform(1, 100);
    c.lineOhms = uniform(20, 120);
    c.lineDeg = uniform(10, 80);
    c.dielectricItem = std::uniform_int_distribution<int>(0, 5)(random);
    c.sizeItem = std::uniform_int_distribution<int>(0, 8)(random);
    return c;
}

// Within the limits, or the user reads what is missed, or the Calc is refused with a
// message and the design left as it was. Never silently outside.
void ExpectNeverSilentlyOutside(const NotchCase& c, const Result& r, const std::vector<unsigned char>& circuitBefore)
{
    SCOPED_TRACE(Describe(c));
    if (!r.accepted) {
        EXPECT_FALSE(r.notices.empty());
        EXPECT_EQ(Bytes(*CircuitBlock), circuitBefore);
        return;
    }
    const std::string outside = Outside(c);
    EXPECT_TRUE(outside.empty() || Told(r)) << outside;
}

class NotchSample : public TunedNotchRange, public ::testing::WithParamInterface<int> {};

TEST_P(NotchSample, NeverSilentlyOutsideTheLimits)
{
    constexpr int Draws = 12;
    std::mt19937 random(5501u + static_cast<unsigned>(GetParam()));
    const int types[] = {HybridNotch, CeramicNotch, LoadedLineNotch};
    for (int k = 0; k < Draws; ++k) {
        const NotchCase c = Draw(random, types[(GetParam() + k) % 3]);
        const auto before = Bytes(*CircuitBlock);
        const Result r = Design(c);
        ExpectNeverSilentlyOutside(c, r, before);
        const char* verdict = !r.accepted ? "refused" : Told(r) ? "told" : "within";
        RecordProperty("draw" + std::to_string(k), Describe(c) + ": " + verdict);
    }
}

// Nine seeds of twelve designs (108), in three suites that ctest runs side by side.
INSTANTIATE_TEST_SUITE_P(SeedsA, NotchSample, ::testing::Range(0, 3));
INSTANTIATE_TEST_SUITE_P(SeedsB, NotchSample, ::testing::Range(3, 6));
INSTANTIATE_TEST_SUITE_P(SeedsC, NotchSample, ::testing::Range(6, 9));

// ------------------------------------------------------------------ the whole accepted range

double Uniform(std::mt19937& random, double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); }
double LogUniform(std::mt19937& random, double a, double b)
{
    return std::exp(Uniform(random, std::log(a), std::log(b)));
}
bool OneIn(std::mt19937& random, int n) { return std::uniform_int_distribution<int>(1, n)(random) == 1; }

// Drawn over everything the dialog accepts for a notch: every order it takes (1 to 23),
// stop bands up to half the centre frequency, the ripple from 0 (maximally flat) to
// tens of dB, the cut-off level from the ripple to 300 dB, ends from 0 (a single
// termination) through 1e-3 .. 1e3 to the field's extremes 1e-6 and 1e6, system
// impedances of 5 to 500 ohms, no tapped inductor or 0.1 nH to 1 uH, lines of 1 to 1000
// ohms and 1 to 89 degrees, and every material and size of the ceramic.
NotchCase DrawWide(std::mt19937& random, int type)
{
    NotchCase c{type, std::uniform_int_distribution<int>(1, 23)(random), 0, 0, 0, 0, 0};
    c.f0 = LogUniform(random, 10, 10000);
    c.width = c.f0 * LogUniform(random, 0.002, 0.5);
    c.rippleDb = OneIn(random, 8) ? 0.0 : LogUniform(random, 0.001, OneIn(random, 4) ? 30.0 : 1.0);
    c.cutoffDb = OneIn(random, 4) ? c.rippleDb : LogUniform(random, std::max(c.rippleDb, 0.01), 300.0);
    const int ends = std::uniform_int_distribution<int>(0, 7)(random);
    c.ends = ends == 0 ? 0.0 : ends == 1 ? 1e-6 : ends == 2 ? 1e6 : LogUniform(random, 1e-3, 1e3);
    c.systemOhms = LogUniform(random, 5, 500);
    c.inductorNh = OneIn(random, 6) ? 0.0 : LogUniform(random, 0.1, 1000);
    c.lineOhms = LogUniform(random, 1, 1000);
    c.lineDeg = Uniform(random, 1, 89);
    c.dielectricItem = std::uniform_int_distribution<int>(0, 5)(random);
    c.sizeItem = std::uniform_int_distribution<int>(0, 8)(random);
    return c;
}

class NotchWideSample : public TunedNotchRange, public ::testing::WithParamInterface<int> {};

TEST_P(NotchWideSample, NeverSilentlyOutsideTheLimits)
{
    constexpr int Draws = 50;
    std::mt19937 random(7717u + static_cast<unsigned>(GetParam()));
    const int types[] = {HybridNotch, CeramicNotch, LoadedLineNotch};
    for (int k = 0; k < Draws; ++k) {
        const NotchCase c = DrawWide(random, types[(GetParam() + k) % 3]);
        const auto before = Bytes(*CircuitBlock);
        const Result r = Design(c);
        ExpectNeverSilentlyOutside(c, r, before);
        const char* verdict = !r.accepted ? "refused" : Told(r) ? "told" : "within";
        RecordProperty("draw" + std::to_string(k), Describe(c) + ": " + verdict);
    }
}

// Three seeds of fifty designs (150), in three suites that ctest runs side by side; most
// of the far corners are refused with their message, and none may pass unsaid.
INSTANTIATE_TEST_SUITE_P(WideA, NotchWideSample, ::testing::Range(0, 1));
INSTANTIATE_TEST_SUITE_P(WideB, NotchWideSample, ::testing::Range(1, 2));
INSTANTIATE_TEST_SUITE_P(WideC, NotchWideSample, ::testing::Range(2, 3));

} // namespace
} // namespace corvane
