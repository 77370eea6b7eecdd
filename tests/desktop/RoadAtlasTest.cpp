// The road atlas: every construction the Design menu offers, designed as a user would
// (menu, choice dialog, its own specification dialog, every question answered),
// swept without losses through the program's solver and compared with what was asked:
// the pass-band edges at the cut-off level, the ripple, and the stop band against the
// closed-form Chebyshev response. One row per construction holds its tolerance and the
// physics it comes from. Constructions exact by design are held to 0.05 dB and to 1 %
// of the width; the others to their method's own error, stated with its cause. The
// README's accuracy list states the same numbers.

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QAbstractButton>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <ostream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "approximation/forms/AllpassChoiceDialog.h"
#include "approximation/forms/BandpassChoiceDialog.h"
#include "approximation/forms/BandstopChoiceDialog.h"
#include "approximation/forms/HighpassChoiceDialog.h"
#include "approximation/forms/LowpassChoiceDialog.h"
#include "prototype/Equaliser.h"
#include "circuit/Solver.h"
#include "design/DefaultDesign.h"
#include "desktop/forms/MainWindow.h"
#include "synthesis/EndMatch.h"
#include "support/PressTime.h"
#include "support/AskedFilter.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/SweptBand.h"

namespace corvane {
namespace {

using testing::DesignStateTest;
using testing::MeasureBand;
using testing::SweptLossDb;

int Outcome(const QDialog& d) { return d.result() == QDialog::Accepted ? IdOk : IdCancel; }

using Fields = std::initializer_list<std::pair<const char*, const char*>>;

void Type(QDialog& d, Fields fields)
{
    for (const auto& [name, text] : fields) {
        auto* edit = d.findChild<QLineEdit*>(name);
        ASSERT_NE(edit, nullptr) << name;
        edit->setText(text);
    }
}

void Click(QDialog& d, const char* name)
{
    auto* button = d.findChild<QAbstractButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

void Pick(QDialog& d, const char* name) { Click(d, name); }
void Calc(QDialog& d) { Click(d, "Calc"); }

enum class Shape { Bandpass, Bandstop, Lowpass, Highpass, EllipticLowpass, Pad, DelayEqualiser, AmplitudeEqualiser };

// What the user asked: a Chebyshev response of `order` and `rippleDb` whose cut-off
// level is the ripple, centred on f0 with `width` (band-pass and band-stop), or with
// the cut-off f0 (low-pass and high-pass; `width` then equals f0); the pad's and
// equaliser's flat loss or delay stand in `rippleDb`.
struct Asked {
    Shape shape;
    double f0;
    double width;
    int order;
    double rippleDb;
    double stubDeg = 0.0; // Richards-mapped stubs: the frequency scale of their high-pass
    double ratio = 1.0;   // of the terminations: the band's flat loss follows from it
    double bandStubDeg = 0.0; // stubs whose half-wave ends the high-pass band checked
};

// Tolerances: of the ripple (dB), of the band edges (a fraction of the width), and of
// the stop band at twice the width (dB below the asked level; 0 takes none).
struct Tolerance {
    double rippleDb;
    double edge;
    double stopDb;
};

class RoadAtlas;

struct Row {
    const char* construction;
    int type;
    Asked asked;
    Tolerance tolerance;
    const char* cause;
    void (*road)(RoadAtlas&, const Row&);
};

std::string Name(const Row& r) { return std::to_string(r.type) + " " + r.construction; }
void PrintTo(const Row& r, std::ostream* out) { *out << Name(r); }

// Chebyshev loss at the normalised frequency omega (1 at the cut-off).
double ChebyshevLossDb(double omega, int n, double rippleDb)
{
    omega = std::fabs(omega);
    const double t = omega <= 1.0 ? std::cos(n * std::acos(omega)) : std::cosh(n * std::acosh(omega));
    return 10.0 * std::log10(1.0 + (std::pow(10.0, rippleDb / 10.0) - 1.0) * t * t);
}

// The frequency on the stop-band side at which the asked prototype is at omega = 2,
// below (side -1) or above (side +1) the band.
double StopFrequency(const Asked& a, double side)
{
    const double fg2 = (a.f0 - a.width / 2) * (a.f0 + a.width / 2);
    switch (a.shape) {
    case Shape::Bandpass: { // |f - fg^2/f| = 2 bw
        const double d = 2.0 * a.width;
        return (side * d + std::sqrt(d * d + 4.0 * fg2)) / 2.0;
    }
    case Shape::Bandstop: { // |f - fg^2/f| = bw / 2
        const double d = a.width / 2.0;
        return (side * d + std::sqrt(d * d + 4.0 * fg2)) / 2.0;
    }
    case Shape::Lowpass: return 2.0 * a.f0;
    case Shape::Highpass:
        if (a.stubDeg > 0.0) { // tan(theta) = tan(thetaS) / 2
            const double t = std::tan(a.stubDeg * M_PI / 180.0);
            return a.f0 * std::atan(t / 2.0) / (a.stubDeg * M_PI / 180.0);
        }
        return a.f0 / 2.0;
    default: return 0.0;
    }
}

// Group delay of S21 at f from the phase over +-0.1 % of f.
double DelayAt(double f)
{
    const auto phase = [](double x) {
        const CIRCUIT& c = *CircuitBlock;
        EXPECT_EQ(AnalyzeAtFrequency(NetworkResults, x, c.Termination[2], c.Termination[1]), 0);
        return std::arg(NetworkResults[0].M21);
    };
    const double df = 1e-3 * f;
    double dphi = phase(f + df) - phase(f - df);
    dphi = std::remainder(dphi, 2.0 * M_PI);
    return -dphi / (2.0 * M_PI * 2.0 * df);
}

// Delay at f0 of the second-order all-pass section that the equaliser designer builds
// for a delay tau at f0: (p^2 - w0 p / Q + w0^2) / (p^2 + w0 p / Q + w0^2) with
// Q = pi f0 tau / 2 (so that tau is its delay 4Q / w0 at w0) and p = j s w, the
// frequency scaled by s = sqrt(sqrt(4 - 1/Q^2) - 1) to put the delay's peak at f0.
double ScaledAllPassDelay(double tau, double f0)
{
    const double q = M_PI * f0 * tau / 2.0, w0 = 2.0 * M_PI * f0;
    const double s = std::sqrt(std::sqrt(4.0 - 1.0 / (q * q)) - 1.0);
    const auto phase = [&](double w) {
        const std::complex<double> p(0.0, s * w);
        return std::arg((p * p - w0 / q * p + w0 * w0) / (p * p + w0 / q * p + w0 * w0));
    };
    const double dw = 1e-6 * w0;
    return -std::remainder(phase(w0 + dw) - phase(w0 - dw), 2.0 * M_PI) / (2.0 * dw);
}

// The amplitude designer's own response (gain, dB) of the one series loss section the road asks
// for (3 dB, 20 MHz, at 150 MHz over 100..200 MHz).
double DesignedSectionGainDb(const Asked& a, double f)
{
    EqualiserDesign d;
    d.DesignType = AmplitudeEqualizerType;
    d.BandStart = 100e6;
    d.BandStop = 200e6;
    d.DataCount = 51;
    for (int i = 1; i <= d.DataCount; ++i) {
        d.DataFreq[i] = 100e6 + 100e6 * (i - 1) / (d.DataCount - 1);
    }
    d.SystemImpedance = 50.0;
    d.SectionCount = 1;
    d.SectionKind[1] = EqAmpKind::Series;
    d.SectionFreq[1] = a.f0;
    d.SectionValue[1] = a.rippleDb;
    d.SectionBandwidth[1] = a.width;
    return SectionResponse(d, 1, f);
}

class RoadAtlas : public DesignStateTest, public ::testing::WithParamInterface<Row> {
public:
    testing::ScriptedUi& Script() { return ui; }

protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        LoadDefaultDesign();
        window_ = std::make_unique<TMain>(); // starts on the built-in design and its units
        testing::SetDisplayUnits({"MHz", "Ohm", "pF", "nH", "in", "nSec"});
        // An even Chebyshev ladder ends in another impedance: an ideal transformer
        // matches it without touching the response; no value is forced.
        ui.OnDialog("Shunt_Match", [](QDialog&) { return int{MatchChoice::Transformer}; });
        ui.OnDialog("Series_Match", [](QDialog&) { return int{MatchChoice::Transformer}; });
        ui.OnDialog("ForceVal", [](QDialog&) { return IdCancel; });
    }
    void TearDown() override
    {
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DesignStateTest::TearDown();
    }

    // Design > (the menu of the type) > its item in the choice dialog > its road.
    void Design(const Row& row)
    {
        struct Menu {
            void (TMain::*command)();
            const char* form;
            std::span<const int> codes;
        };
        const Menu menus[] = {{&TMain::BPFILExecute, "BPSelect", BandpassChoiceTypes},
                              {&TMain::BSFILExecute, "BSSelect", BandstopChoiceTypes},
                              {&TMain::LowpassExecute, "LPSelect", LowpassChoiceTypes},
                              {&TMain::HighpassExecute, "HPSelect", HighpassChoiceTypes},
                              {&TMain::AllpassExecute, "APSelect", AllpassChoiceTypes}};
        for (const Menu& menu : menus) {
            const auto at = std::find(menu.codes.begin(), menu.codes.end(), row.type);
            if (at == menu.codes.end()) {
                continue;
            }
            const int item = static_cast<int>(at - menu.codes.begin());
            ui.OnDialog(menu.form, [item](QDialog& d) {
                Pick(d, ("RadioGroup1Item" + std::to_string(item)).c_str());
                d.findChild<QPushButton*>("OK")->click();
                return Outcome(d);
            });
            row.road(*this, row);
            (window_.get()->*menu.command)();
            return;
        }
        FAIL() << "not on the Design menu: " << row.type;
    }

    std::unique_ptr<TMain> window_;
};

// ------------------------------------------------------------------ the roads

void LumpedBandpass(RoadAtlas& a, const Row& row)
{
    const std::string order = std::to_string(row.asked.order);
    const std::string bw = std::to_string(row.asked.width / 1e6);
    a.Script().AnswerNext(IdNo); // "Equal Inductors?"
    a.Script().OnDialog("LCB_Spec", [order, bw](QDialog& d) {
        Pick(d, "CHEBBUT"); // first: a click in the group shows the stored order again
        Type(d, {{"N", order.c_str()}, {"FO", "1000"}, {"BW", bw.c_str()}, {"BWC", "0.1"}, {"RP", "0.1"}, {"T", "1"},
                 {"ZE", "50"}, {"ZI", "50"}});
        Calc(d);
        return Outcome(d);
    });
}

// Edge-coupled (no hair-pin coupling asked) and hair-pin (15 dB, every resonator folded).
void CoupledLines(RoadAtlas& a, const Row& row)
{
    const bool hairpin = row.type == 10;
    const std::string order = std::to_string(row.asked.order);
    a.Script().OnDialog("LCB_Spec", [hairpin, order](QDialog& d) {
        Pick(d, "CHEBBUT");
        Type(d, {{"N", order.c_str()}, {"FO", "2400"}, {"BW", "200"}, {"BWC", "0.1"}, {"RP", "0.1"}, {"T", "1"},
                 {"ZE", "50"}});
        if (hairpin) {
            Type(d, {{"ZI", "15"}});
        }
        Calc(d);
        return Outcome(d);
    });
    const int resonators = row.asked.order;
    a.Script().OnDialog("ProtoInput", [resonators](QDialog& d) {
        QString folds;
        for (int k = 1; k <= resonators; ++k) {
            folds += QString("Line#%1= Y\n").arg(k);
        }
        d.findChild<QPlainTextEdit*>("Memo1")->setPlainText(folds);
        Calc(d);
        return Outcome(d);
    });
}

void NarrowBand(RoadAtlas& a, const Row&)
{
    a.Script().OnDialog("NBB_Spec", [](QDialog& d) {
        Pick(d, "CHEBBUT");
        Type(d, {{"N", "5"}, {"FO", "100"}, {"BW", "4"}, {"BWC", "0.1"}, {"RP", "0.1"}, {"T", "1"},
                 {"ZE", "50"}, {"ZI", "50"}});
        if (auto* coupling = d.findChild<QRadioButton*>("CoupTypeItem1"); coupling->isEnabled()) {
            coupling->click();
        }
        Calc(d);
        return Outcome(d);
    });
}

// The tubular band-passes size their slugs and coils in the tube dimensions dialog.
void Tubular(RoadAtlas& a, const Row& row)
{
    // A fresh tube: every dimension comes from the dialog.
    std::fill(std::begin(SpecBlock->TubularDim), std::end(SpecBlock->TubularDim), 0.0);
    const bool lowpass = row.asked.shape == Shape::Lowpass;
    a.Script().OnDialog("TubeDimens", [lowpass](QDialog& d) {
        d.findChild<QComboBox*>("RL")->setCurrentText("Induc");
        Type(d, {{"IDT", "1"}, {"SDT", lowpass ? "0.8" : "0.9"}, {"EFT", "1"}});
        if (d.findChild<QLineEdit*>("SLT")->text() != "N/A") {
            Type(d, {{"SLT", lowpass ? "0" : "0.1"}});
        }
        if (d.findChild<QLineEdit*>("CFT")->isEnabled()) {
            Type(d, {{"CFT", "1"}, {"FDT", "0.3"}, {"AWGT", "24"}});
        }
        Calc(d);
        d.findChild<QPushButton*>("Close")->click();
        return Outcome(d);
    });
    a.Script().OnDialog(lowpass ? "LCLH_Spec" : "NBB_Spec", [lowpass](QDialog& d) {
        if (lowpass) {
            Type(d, {{"N", "5"}, {"FC", "500"}, {"BWC", "0.1"}, {"RP", "0.1"}, {"T", "1"}, {"ZE", "50"}});
            d.findChild<QComboBox*>("INPUT")->setCurrentIndex(1);
        } else {
            Type(d, {{"N", "3"}, {"FO", "200"}, {"BW", "10"}, {"BWC", "0.1"}, {"RP", "0.1"}, {"T", "1"}, {"ZE", "50"},
                     {"ZI", "5"}});
        }
        Calc(d);
        return Outcome(d);
    });
}

// Direct synthesis without finite zeros: one zero at DC, three at infinity, typed into
// the placer window; the end at 0.5 needs no match.
void DirectSynthesis(RoadAtlas& a, const Row&)
{
    testing::ScriptedUi& ui = a.Script();
    ui.OnDialog("BPPlacer", [&ui](QDialog& d) {
        Pick(d, "ModeItem1");
        Type(d, {{"Edit1", "0"}, {"Edit2", "1,3"}});
        Click(d, "Load");
        ui.TypeNext(""); // zero sequence: nothing to order
        Click(d, "Run");
        Pick(d, "ZmodeItem1");
        Click(d, "Done");
        return Outcome(d);
    });
    ui.OnDialog("DSB_Spec", [](QDialog& d) {
        Type(d, {{"FO", "1000"}, {"BW", "100"}, {"RP", "0.1"}, {"T", "0.5"}, {"ZE", "50"}, {"ZI", "50"}});
        Calc(d);
        return Outcome(d);
    });
}

struct CavityCase {
    const char* order;
    const char* bw;
    const char* degrees;
    const char* loading; // radio name
    const char* ohms;
};

void Cavity(RoadAtlas& a, const CavityCase& c, double ratio = 1.0)
{
    const std::string t = std::to_string(ratio);
    a.Script().OnDialog("CavDes", [c, t](QDialog& d) {
        Pick(d, "CHEBBUT");
        Type(d, {{"N", c.order}, {"FO", "1000"}, {"BW", c.bw}, {"BWC", "0.1"}, {"RP", "0.1"}, {"DEG", c.degrees},
                 {"ZI", c.ohms}, {"ZE", "50"}, {"T", t.c_str()}});
        Pick(d, c.loading);
        Calc(d);
        return Outcome(d);
    });
}

struct BandStopCase {
    const char* order;
    const char* bw;
    int dk; // item, or -1 for typed text
    const char* dkText;
    int profile;
    const char* profileText;
};

void BandStopRoad(RoadAtlas& a, const Row& row, const BandStopCase& c)
{
    a.Script().OnDialog("BandStop", [c](QDialog& d) {
        Pick(d, "CHEBBUT");
        Type(d, {{"N", c.order}, {"FO", "1000"}, {"BW", c.bw}, {"BWC", "0.1"}, {"RP", "0.1"}, {"T", "1"}, {"ZE", "50"}});
        auto* dk = d.findChild<QComboBox*>("DK");
        auto* profile = d.findChild<QComboBox*>("Profile");
        if (c.dk >= 0) {
            dk->setCurrentIndex(c.dk);
        } else {
            dk->setEditText(c.dkText);
        }
        if (c.profile >= 0) {
            profile->setCurrentIndex(c.profile);
        } else if (c.profileText != nullptr) {
            profile->setEditText(c.profileText);
        }
        Calc(d);
        return Outcome(d);
    });
    if (row.type == 28) {
        a.Script().TypeNext("0"); // keep the balanced cut-off
    }
}

struct LadderCase {
    const char* input; // INPUT item
    const char* hiz;
    const char* loz;
};

void LadderRoad(RoadAtlas& a, const Row& row, const LadderCase& c)
{
    const bool lowpass = row.asked.shape == Shape::Lowpass;
    const std::string order = std::to_string(row.asked.order);
    const std::string ratio = row.asked.ratio == 1.0 ? "1" : std::to_string(row.asked.ratio);
    a.Script().OnDialog("LCLH_Spec", [c, lowpass, order, ratio](QDialog& d) {
        Pick(d, "CHEBBUT");
        Type(d, {{"N", order.c_str()}, {"FC", lowpass ? "500" : "1000"}, {"BWC", "0.1"}, {"RP", "0.1"}, {"T", ratio.c_str()},
                 {"ZE", "50"}});
        d.findChild<QComboBox*>("INPUT")->setCurrentIndex(std::stoi(c.input));
        if (c.hiz != nullptr) {
            Type(d, {{"HIZ", c.hiz}});
        }
        if (c.loz != nullptr) {
            Type(d, {{"LOZ", c.loz}});
        }
        Calc(d);
        return Outcome(d);
    });
}

// An elliptic low-pass of order 5 from a shape factor of 2 and 50 dB, its 3-dB point
// at 500 MHz; the design reports the ripple it reaches.
void EllipticLowpass(RoadAtlas& a, const Row&)
{
    a.Script().AnswerNext(IdYes); // "New Reference Lowpass?"
    a.Script().TypeNext("2, 50");  // shape factor, attenuation
    a.Script().OnDialog("LCLH_Spec", [](QDialog& d) {
        Pick(d, "ELLIP");
        Type(d, {{"N", "5"}, {"FC", "500"}, {"BWC", "3"}, {"RP", "0.1"}, {"T", "1"}, {"ZE", "50"}});
        d.findChild<QComboBox*>("INPUT")->setCurrentIndex(1);
        Calc(d);
        return Outcome(d);
    });
}

void AttenuatorPad(RoadAtlas& a, const Row&)
{
    a.Script().OnDialog("ATTEN_Spec", [](QDialog& d) {
        Type(d, {{"ZE", "50"}, {"T", "1"}, {"Atten", "6"}});
        Calc(d);
        return Outcome(d);
    });
}

// One section over a flat 100..200 MHz band, built as a new network: a second-order
// all-pass of 5 ns at 150 MHz, or a loss section of 3 dB at 150 MHz, 20 MHz wide.
void Equaliser(RoadAtlas& a, const Row& row)
{
    testing::ScriptedUi& ui = a.Script();
    const bool delay = row.asked.shape == Shape::DelayEqualiser;
    ui.OnDialog("EQ_DES", [&ui, delay](QDialog& d) {
        Pick(d, "RadioGroup1Item2");
        ui.TypeNext("100,200");
        Click(d, "Load");
        if (!delay) {
            d.findChild<QComboBox*>("Edit4")->setCurrentIndex(0); // a series loss section
        }
        Type(d, {{"Edit3", "50"}, {"Edit6", "150"}, {"Edit7", delay ? "5" : "3"}, {"Edit8", delay ? "2" : "20"}});
        Calc(d);
        d.findChild<QRadioButton*>("OutPutItem1")->setChecked(true);
        Click(d, "Finished");
        return Outcome(d);
    });
}

// ------------------------------------------------------------------ the atlas

constexpr double Exact = 0.05;    // dB: constructions exact by design
constexpr double ExactEdge = 0.01; // of the width

constexpr CavityCase TemCavity{"5", "30", "45", "TAP", "80.32"};
constexpr CavityCase CombTapped{"5", "50", "45", "TAP", "80.32"};
constexpr CavityCase CombTransformer{"5", "50", "45", "TRFR", "80.32"};
constexpr CavityCase CombCapLoaded{"5", "50", "45", "CAPL", "80.32"};
constexpr CavityCase CombShortTapped{"3", "50", "60", "TAP", "80"};
constexpr CavityCase InterTapped{"5", "50", "60", "TAP", "80.32"};
constexpr CavityCase InterCapLoaded{"5", "50", "60", "CAPL", "80.32"};
constexpr CavityCase InterTransformer{"5", "50", "90", "TRFR", "80.32"};
constexpr CavityCase InterStub{"7", "200", "90", "OSTUB", "80.32"};
constexpr CavityCase InterShortStub{"7", "200", "70", "OSTUB", "80.32"};
// Even orders: the prototype's load g(N+1) != 1 carries the ripple at f0.
constexpr CavityCase TemCavity4{"4", "30", "45", "TAP", "80.32"};
constexpr CavityCase CombTapped4{"4", "50", "45", "TAP", "80.32"};
constexpr CavityCase CombTransformer4{"4", "50", "45", "TRFR", "80.32"};
constexpr CavityCase CombCapLoaded4{"4", "50", "45", "CAPL", "80.32"};
constexpr CavityCase InterTapped4{"4", "50", "60", "TAP", "80.32"};
constexpr CavityCase InterCapLoaded4{"4", "50", "60", "CAPL", "80.32"};
constexpr CavityCase InterTransformer6{"6", "50", "90", "TRFR", "80.32"};
constexpr CavityCase InterStub4{"4", "200", "90", "OSTUB", "80.32"};
constexpr CavityCase InterStub6{"6", "200", "90", "OSTUB", "80.32"};
constexpr CavityCase InterShortStub6{"6", "200", "70", "OSTUB", "80.32"};

constexpr BandStopCase LumpedNotch{"3", "100", 0, nullptr, -1, nullptr};
constexpr BandStopCase EmbeddedNotch{"3", "30", 0, nullptr, 0, nullptr};
constexpr BandStopCase HybridNotch{"3", "30", -1, "20", -1, nullptr};
constexpr BandStopCase CeramicNotch{"3", "30", 3, nullptr, 3, nullptr};
constexpr BandStopCase LoadedLineNotch{"3", "30", -1, "60", -1, "40"};
constexpr BandStopCase CeramicBandpass{"5", "30", 3, nullptr, 3, nullptr};

constexpr LadderCase LumpedLadder{"1", nullptr, nullptr};
constexpr LadderCase SteppedLines{"1", "120", "15"};
constexpr LadderCase Stubs30{"1", "30", nullptr};
constexpr LadderCase Stubs60{"1", "60", nullptr};

// Causes of the approximate rows (ripple in dB over the asked, edges in parts of the
// width, stop band in dB under the asked level at twice the width):
constexpr const char* NarrowBandCause =
    "inverters exact at the centre: the skirts lean with their slope across the 4 % band "
    "(stop band 1.3 dB under on one side)";
constexpr const char* WideStubCause =
    "20 % band: the rods' tan-slope mapping softens the lower skirt (5 dB under the lumped "
    "mapping at twice the width)";
constexpr const char* ShortStubCause =
    "slopes matched at the band edge only, and the end lines analysed as quarter-wave series "
    "stubs where the design gives them the shortened rod's slope: at a 20 % band N 7 peaks "
    "0.016, 0.040 and 0.091 dB over the ripple at 80, 70 and 60 deg, the upper edge 1.8 % "
    "of the width in at 70 deg";
constexpr const char* InverterStubCause =
    "stub impedances tuned on the sweep to the cut-off and the ripple; at f0 / 2 the 40-deg "
    "lines are short series inductors, not the lumped series capacitors: no stub and line "
    "impedances give more than 14.1, 19.0, 25.4, 32.8 dB there (N 5, 7 at 30, 60 deg; "
    "tests/data/inverter_stub_highpass_bound.py), the lumped filter 34.8 and 57.7 dB";

constexpr const char* TunedRodCause =
    "couplings and slopes from the centre formulas, finished by the tuner on the swept band "
    "(it aims at a tenth of this tolerance)";
constexpr const char* TunedCavityCause =
    "couplings and slopes from the centre formulas, finished by the tuner on the swept band; "
    "4 % of the width, the equal-ended limit of the untuned design";
// The ceramic band-pass over the whole range its dialog takes: CeramicBandpassRangeTest.
constexpr const char* TunedCeramicCause =
    "couplings and slopes from the centre formulas, the resonators tuned by their length on the "
    "swept band; 4 % of the width, the equal-ended limit of the untuned design";
constexpr Tolerance TunedRod{0.1, 0.02, 3.0};
// Rods near a quarter wave: the combline's couplings fall towards zero at 90 deg, so its
// lower skirt is the softer one whatever the tuning (12 dB at twice the width, 24 asked).
constexpr Tolerance LongComblineRod{0.1, 0.02, 15.0};
// At 70 deg the lower skirt is 3.4 dB under the asked at twice the width.
constexpr Tolerance LongerComblineRod{0.1, 0.02, 4.0};
// Each combline resonator softens the lower skirt a little: at twice the width N 5 is
// 2.8 dB under the asked, N 9 4.8 dB (76.3 of 81.1 dB).
constexpr Tolerance NinthOrderComblineRod{0.1, 0.02, 6.0};
constexpr Tolerance TunedCavity{0.1, 0.04, 3.0};
// The open-stub interdigital at a 20 % band keeps the rods' soft lower skirt (WideStubCause).
constexpr Tolerance TunedWideStub{0.1, 0.02, 6.0};

const Row Atlas[] = {
    // ---- band-pass
    {"lumped LC", 12, {Shape::Bandpass, 1e9, 100e6, 5, 0.1}, {Exact, ExactEdge, Exact},
     "exact: the low-pass to band-pass mapping", LumpedBandpass},
    {"lumped LC, N 9, 40 % band", 12, {Shape::Bandpass, 1e9, 400e6, 9, 0.1}, {Exact, ExactEdge, Exact},
     "exact: the low-pass to band-pass mapping", LumpedBandpass},
    {"lumped LC, N 3, 1 % band", 12, {Shape::Bandpass, 1e9, 10e6, 3, 0.1}, {Exact, ExactEdge, Exact},
     "exact: the low-pass to band-pass mapping", LumpedBandpass},
    {"narrow-band coupled resonators", 13, {Shape::Bandpass, 100e6, 4e6, 5, 0.1}, {Exact, ExactEdge, 3.0},
     NarrowBandCause, NarrowBand},
    {"double helix", 14, {Shape::Bandpass, 100e6, 4e6, 5, 0.1}, {Exact, ExactEdge, 3.0}, NarrowBandCause,
     NarrowBand},
    {"helical", 15, {Shape::Bandpass, 100e6, 4e6, 5, 0.1}, {Exact, ExactEdge, 3.0}, NarrowBandCause, NarrowBand},
    {"LC tubular", 17, {Shape::Bandpass, 200e6, 10e6, 3, 0.1}, {Exact, ExactEdge, 3.0},
     "slugs stand for capacitors to first order in their few degrees; the skirts lean as the narrow-band's",
     Tubular},
    {"coaxial tubular", 18, {Shape::Bandpass, 200e6, 10e6, 3, 0.1}, {Exact, ExactEdge, 3.0},
     "slugs stand for capacitors to first order in their few degrees; the skirts lean as the narrow-band's",
     Tubular},
    {"direct synthesis", 19, {Shape::Bandpass, 1e9, 100e6, 4, 0.1}, {0.001, ExactEdge, 0.0},
     "exact: the placed ladder itself", DirectSynthesis},
    {"ceramic band-pass", 16, {Shape::Bandpass, 1e9, 30e6, 5, 0.1}, TunedCavity, TunedCeramicCause,
     +[](RoadAtlas& a, const Row& r) { BandStopRoad(a, r, CeramicBandpass); }},
    {"TEM cavity, tapped, 45 deg", 6, {Shape::Bandpass, 1e9, 30e6, 5, 0.1}, TunedCavity, TunedCavityCause,
     +[](RoadAtlas& a, const Row&) { Cavity(a, TemCavity); }},
    {"combline, tapped, 45 deg", 7, {Shape::Bandpass, 1e9, 50e6, 5, 0.1}, TunedRod, TunedRodCause,
     +[](RoadAtlas& a, const Row&) { Cavity(a, CombTapped); }},
    {"combline, transformer, 45 deg", 7, {Shape::Bandpass, 1e9, 50e6, 5, 0.1}, TunedRod, TunedRodCause,
     +[](RoadAtlas& a, const Row&) { Cavity(a, CombTransformer); }},
    {"combline, cap loaded, 45 deg", 7, {Shape::Bandpass, 1e9, 50e6, 5, 0.1}, TunedRod, TunedRodCause,
     +[](RoadAtlas& a, const Row&) { Cavity(a, CombCapLoaded); }},
    {"combline N 3, tapped, 60 deg", 7, {Shape::Bandpass, 1e9, 50e6, 3, 0.1}, TunedRod, TunedRodCause,
     +[](RoadAtlas& a, const Row&) { Cavity(a, CombShortTapped); }},
    {"interdigital, tapped, 60 deg", 8, {Shape::Bandpass, 1e9, 50e6, 5, 0.1}, TunedRod, TunedRodCause,
     +[](RoadAtlas& a, const Row&) { Cavity(a, InterTapped); }},
    {"interdigital, cap loaded, 60 deg", 8, {Shape::Bandpass, 1e9, 50e6, 5, 0.1}, TunedRod, TunedRodCause,
     +[](RoadAtlas& a, const Row&) { Cavity(a, InterCapLoaded); }},
    {"interdigital, transformer, 90 deg", 8, {Shape::Bandpass, 1e9, 50e6, 5, 0.1}, TunedRod, TunedRodCause,
     +[](RoadAtlas& a, const Row&) { Cavity(a, InterTransformer); }},
    {"interdigital, open stub, 90 deg", 8, {Shape::Bandpass, 1e9, 200e6, 7, 0.1}, {Exact, ExactEdge, 6.0},
     WideStubCause, +[](RoadAtlas& a, const Row&) { Cavity(a, InterStub); }},
    {"interdigital, open stub, 70 deg", 8, {Shape::Bandpass, 1e9, 200e6, 7, 0.1}, {0.05, 0.02, 6.0},
     ShortStubCause, +[](RoadAtlas& a, const Row&) { Cavity(a, InterShortStub); }},
    {"edge-coupled half-wave", 9, {Shape::Bandpass, 2.4e9, 200e6, 5, 0.1}, {0.01, ExactEdge, 3.0},
     "sections exact at the band edges; the couplings vary as w^2 inside (6 w^2 of the ripple)", CoupledLines},
    {"hair-pin, every resonator folded", 10, {Shape::Bandpass, 2.4e9, 200e6, 5, 0.1}, {0.01, ExactEdge, 3.0},
     "as the edge-coupled: each fold makes up for its arm coupling", CoupledLines},
    {"TEM cavity, tapped, 45 deg, N 4", 6, {Shape::Bandpass, 1e9, 30e6, 4, 0.1}, TunedCavity, TunedCavityCause,
     +[](RoadAtlas& a, const Row&) { Cavity(a, TemCavity4); }},
    {"combline, tapped, 45 deg, N 4", 7, {Shape::Bandpass, 1e9, 50e6, 4, 0.1}, TunedRod, TunedRodCause,
     +[](RoadAtlas& a, const Row&) { Cavity(a, CombTapped4); }},
    {"combline, transformer, 45 deg, N 4", 7, {Shape::Bandpass, 1e9, 50e6, 4, 0.1}, TunedRod, TunedRodCause,
     +[](RoadAtlas& a, const Row&) { Cavity(a, CombTransformer4); }},
    {"combline, cap loaded, 45 deg, N 4", 7, {Shape::Bandpass, 1e9, 50e6, 4, 0.1}, TunedRod, TunedRodCause,
     +[](RoadAtlas& a, const Row&) { Cavity(a, CombCapLoaded4); }},
    {"interdigital, tapped, 60 deg, N 4", 8, {Shape::Bandpass, 1e9, 50e6, 4, 0.1}, TunedRod, TunedRodCause,
     +[](RoadAtlas& a, const Row&) { Cavity(a, InterTapped4); }},
    {"interdigital, cap loaded, 60 deg, N 4", 8, {Shape::Bandpass, 1e9, 50e6, 4, 0.1}, TunedRod, TunedRodCause,
     +[](RoadAtlas& a, const Row&) { Cavity(a, InterCapLoaded4); }},
    {"interdigital, transformer, 90 deg, N 6", 8, {Shape::Bandpass, 1e9, 50e6, 6, 0.1}, TunedRod, TunedRodCause,
     +[](RoadAtlas& a, const Row&) { Cavity(a, InterTransformer6); }},
    {"interdigital, open stub, 90 deg, N 4", 8, {Shape::Bandpass, 1e9, 200e6, 4, 0.1}, {Exact, ExactEdge, 6.0},
     WideStubCause, +[](RoadAtlas& a, const Row&) { Cavity(a, InterStub4); }},
    {"interdigital, open stub, 90 deg, N 6", 8, {Shape::Bandpass, 1e9, 200e6, 6, 0.1}, {Exact, ExactEdge, 6.0},
     WideStubCause, +[](RoadAtlas& a, const Row&) { Cavity(a, InterStub6); }},
    {"interdigital, open stub, 70 deg, N 6", 8, {Shape::Bandpass, 1e9, 200e6, 6, 0.1}, {0.05, 0.02, 6.0},
     ShortStubCause, +[](RoadAtlas& a, const Row&) { Cavity(a, InterShortStub6); }},
    {"edge-coupled half-wave, N 4", 9, {Shape::Bandpass, 2.4e9, 200e6, 4, 0.1}, {0.01, ExactEdge, 3.0},
     "sections exact at the band edges; the couplings vary as w^2 inside (6 w^2 of the ripple)", CoupledLines},
    {"hair-pin, every resonator folded, N 6", 10, {Shape::Bandpass, 2.4e9, 200e6, 6, 0.1}, {0.01, ExactEdge, 3.0},
     "as the edge-coupled: each fold makes up for its arm coupling", CoupledLines},
    // ---- band-stop
    {"lumped LC band-stop", 27, {Shape::Bandstop, 1e9, 100e6, 3, 0.1}, {Exact, ExactEdge, Exact},
     "exact: the low-pass to band-stop mapping", +[](RoadAtlas& a, const Row& r) { BandStopRoad(a, r, LumpedNotch); }},
    {"embedded notch", 28, {Shape::Bandstop, 1e9, 30e6, 3, 0.1}, {0.12, 0.11, 3.0},
     "the low-pass arms add their reactance: 0.55 / r of the width, r the cut-off over the notch",
     +[](RoadAtlas& a, const Row& r) { BandStopRoad(a, r, EmbeddedNotch); }},
    {"lumped/distributed hybrid notch", 29, {Shape::Bandstop, 1e9, 30e6, 3, 0.1}, {0.1, 0.02, 3.0},
     "taps tuned on the sweep to the asked edges, ripple and skirt; the quarter-wave lines are so only at the centre",
     +[](RoadAtlas& a, const Row& r) { BandStopRoad(a, r, HybridNotch); }},
    {"ceramic resonator notch", 30, {Shape::Bandstop, 1e9, 30e6, 3, 0.1}, {0.1, 0.02, 3.0},
     "taps tuned on the sweep to the asked edges, ripple and skirt; the tightly tapped low-impedance line's own "
     "parallel resonance softens the lower skirt (1.8 dB under at half the stop band)",
     +[](RoadAtlas& a, const Row& r) { BandStopRoad(a, r, CeramicNotch); }},
    {"capacitor-loaded TEM notch", 31, {Shape::Bandstop, 1e9, 30e6, 3, 0.1}, {0.1, 0.02, 3.0},
     "taps tuned on the sweep to the asked edges, ripple and skirt; the tap's own parallel resonance softens the "
     "lower skirt (1.1 dB under at half the stop band)",
     +[](RoadAtlas& a, const Row& r) { BandStopRoad(a, r, LoadedLineNotch); }},
    // ---- low-pass
    {"lumped ladder low-pass", 20, {Shape::Lowpass, 500e6, 500e6, 5, 0.1}, {Exact, ExactEdge, Exact},
     "exact: the prototype ladder", +[](RoadAtlas& a, const Row& r) { LadderRoad(a, r, LumpedLadder); }},
    {"lumped elliptic low-pass", 20, {Shape::EllipticLowpass, 500e6, 1000e6, 5, 50.0}, {0.001, 0.011, 0.03},
     "exact: the elliptic ladder; its gaps equalised to 0.03 dB of the attenuation", EllipticLowpass},
    {"coaxial low-pass", 21, {Shape::Lowpass, 500e6, 500e6, 5, 0.1}, {0.1, 0.02, 3.0},
     "slugs of 10 to 20 deg stand for capacitors to first order: the cut-off moves by up to 2 %", Tubular},
    {"stepped-impedance low-pass", 22, {Shape::Lowpass, 500e6, 500e6, 5, 0.1}, {0.1, 0.04, 10.0},
     "lines of 20 to 45 deg stand for L and C to first order: the cut-off 3 % high, and at 2 fc "
     "the lines' sine reactance gives 8 dB less than the lumped ladder",
     +[](RoadAtlas& a, const Row& r) { LadderRoad(a, r, SteppedLines); }},
    // ---- high-pass
    {"lumped ladder high-pass", 24, {Shape::Highpass, 1e9, 1e9, 5, 0.1}, {Exact, ExactEdge, Exact},
     "exact: the prototype ladder", +[](RoadAtlas& a, const Row& r) { LadderRoad(a, r, LumpedLadder); }},
    {"stubs, 30 deg", 25, {Shape::Highpass, 1e9, 1e9, 5, 0.1, 30.0}, {Exact, ExactEdge, Exact},
     "exact: Richards' mapping of the lumped high-pass", +[](RoadAtlas& a, const Row& r) { LadderRoad(a, r, Stubs30); }},
    {"stubs, 60 deg", 25, {Shape::Highpass, 1e9, 1e9, 5, 0.1, 60.0}, {Exact, ExactEdge, Exact},
     "exact: Richards' mapping of the lumped high-pass", +[](RoadAtlas& a, const Row& r) { LadderRoad(a, r, Stubs60); }},
    // Stop band: the lumped one (with the ends' flat loss) less the most this structure
    // gives (the fixture's search, lines of the system impedance; between unequal ends
    // with the pass band held above the flat loss) and 0.5 dB.
    {"stubs with inverters, 30 deg", 26, {Shape::Highpass, 1e9, 1e9, 5, 0.1, 0.0, 1.0, 30.0}, {0.1, 0.01, 24.2},
     InverterStubCause, +[](RoadAtlas& a, const Row& r) { LadderRoad(a, r, Stubs30); }},
    {"stubs with inverters, 60 deg", 26, {Shape::Highpass, 1e9, 1e9, 5, 0.1, 0.0, 1.0, 60.0}, {0.1, 0.01, 18.4},
     InverterStubCause, +[](RoadAtlas& a, const Row& r) { LadderRoad(a, r, Stubs60); }},
    {"stubs with inverters, 30 deg, N 7", 26, {Shape::Highpass, 1e9, 1e9, 7, 0.1, 0.0, 1.0, 30.0}, {0.1, 0.01, 36.0},
     InverterStubCause, +[](RoadAtlas& a, const Row& r) { LadderRoad(a, r, Stubs30); }},
    {"stubs with inverters, 60 deg, N 7", 26, {Shape::Highpass, 1e9, 1e9, 7, 0.1, 0.0, 1.0, 60.0}, {0.1, 0.01, 26.4},
     InverterStubCause, +[](RoadAtlas& a, const Row& r) { LadderRoad(a, r, Stubs60); }},
    {"stubs with inverters, 30 deg, ends 2", 26, {Shape::Highpass, 1e9, 1e9, 5, 0.1, 0.0, 2.0, 30.0}, {0.1, 0.01, 30.2},
     InverterStubCause, +[](RoadAtlas& a, const Row& r) { LadderRoad(a, r, Stubs30); }},
    {"stubs with inverters, 60 deg, ends 0.5", 26, {Shape::Highpass, 1e9, 1e9, 5, 0.1, 0.0, 0.5, 60.0}, {0.1, 0.01, 29.3},
     InverterStubCause, +[](RoadAtlas& a, const Row& r) { LadderRoad(a, r, Stubs60); }},

    // ---- attenuators and equalisers
    {"attenuator pad", 32, {Shape::Pad, 1e9, 1e9, 0, 6.0}, {0.001, 0.0, 0.0}, "exact: resistors", AttenuatorPad},
    {"delay equaliser", 33, {Shape::DelayEqualiser, 150e6, 100e6, 0, 5e-9}, {0.001, 0.001, 0.0},
     "exact: a lossless all-pass section", Equaliser},
    {"amplitude equaliser", 34, {Shape::AmplitudeEqualiser, 150e6, 20e6, 0, 3.0}, {0.01, 0.0, 0.0},
     "exact: the loss section the designer showed", Equaliser},
};

// ------------------------------------------------------------------ the tuned TEM rods
// The coupled-rod and TEM cavity band-passes between unequal ends (ratio 2 and 0.5, even
// and odd orders) and at the edges of the lengths they accept: their formulas are exact at
// the centre, and the shared tuner finishes each against its own sweep.

constexpr CavityCase CombTapped4Long{"4", "50", "80", "TAP", "80.32"};
constexpr CavityCase InterTapped90{"5", "50", "90", "TAP", "80.32"};
constexpr CavityCase InterTapped90N4{"4", "50", "90", "TAP", "80.32"};
constexpr CavityCase CombTransformer3{"3", "50", "60", "TRFR", "80.32"};
constexpr CavityCase CombCapLoaded3{"3", "50", "60", "CAPL", "80.32"};
constexpr CavityCase CombCapLoaded4Long{"4", "50", "70", "CAPL", "80.32"};
constexpr CavityCase CombTapped9{"9", "50", "45", "TAP", "80.32"};
constexpr CavityCase InterStub5Wide{"5", "200", "90", "OSTUB", "80.32"};
constexpr CavityCase InterStub4Wide{"4", "200", "90", "OSTUB", "80.32"};

template <const CavityCase& C>
void CavityRoad(RoadAtlas& a, const Row& r)
{
    Cavity(a, C, r.asked.ratio);
}

Row Tuned(const char* name, int type, int order, double width, double ratio, const Tolerance& t,
          void (*road)(RoadAtlas&, const Row&))
{
    return {name, type, {Shape::Bandpass, 1e9, width, order, 0.1, 0.0, ratio}, t,
            type == 6 ? TunedCavityCause : TunedRodCause, road};
}

const Row TunedRodAtlas[] = {
    Tuned("combline, tapped, 45 deg, ratio 2", 7, 5, 50e6, 2.0, TunedRod, CavityRoad<CombTapped>),
    Tuned("combline, tapped, 45 deg, ratio 0.5", 7, 5, 50e6, 0.5, TunedRod, CavityRoad<CombTapped>),
    Tuned("combline, tapped, 45 deg, N 4, ratio 2", 7, 4, 50e6, 2.0, TunedRod, CavityRoad<CombTapped4>),
    Tuned("combline, tapped, 45 deg, N 4, ratio 0.5", 7, 4, 50e6, 0.5, TunedRod, CavityRoad<CombTapped4>),
    Tuned("combline, tapped, 80 deg, N 4, ratio 2", 7, 4, 50e6, 2.0, LongComblineRod, CavityRoad<CombTapped4Long>),
    Tuned("combline, transformer, 45 deg, N 4, ratio 2", 7, 4, 50e6, 2.0, TunedRod, CavityRoad<CombTransformer4>),
    Tuned("combline, transformer, 45 deg, ratio 0.5", 7, 5, 50e6, 0.5, TunedRod, CavityRoad<CombTransformer>),
    Tuned("combline N 3, transformer, 60 deg", 7, 3, 50e6, 1.0, TunedRod, CavityRoad<CombTransformer3>),
    Tuned("combline N 3, cap loaded, 60 deg", 7, 3, 50e6, 1.0, TunedRod, CavityRoad<CombCapLoaded3>),
    Tuned("interdigital, tapped, 90 deg, ratio 2", 8, 5, 50e6, 2.0, TunedRod, CavityRoad<InterTapped90>),
    Tuned("interdigital, tapped, 90 deg, N 4, ratio 2", 8, 4, 50e6, 2.0, TunedRod, CavityRoad<InterTapped90N4>),
    Tuned("interdigital, tapped, 60 deg, ratio 0.5", 8, 5, 50e6, 0.5, TunedRod, CavityRoad<InterTapped>),
    Tuned("interdigital, transformer, 90 deg, ratio 2", 8, 5, 50e6, 2.0, TunedRod, CavityRoad<InterTransformer>),
    Tuned("TEM cavity, tapped, 45 deg, N 4, ratio 2", 6, 4, 30e6, 2.0, TunedCavity, CavityRoad<TemCavity4>),
    Tuned("TEM cavity, tapped, 45 deg, ratio 0.5", 6, 5, 30e6, 0.5, TunedCavity, CavityRoad<TemCavity>),
    Tuned("combline, tapped, 45 deg, N 9, ratio 2", 7, 9, 50e6, 2.0, NinthOrderComblineRod, CavityRoad<CombTapped9>),
    Tuned("combline, cap loaded, 45 deg, N 4, ratio 2", 7, 4, 50e6, 2.0, TunedRod, CavityRoad<CombCapLoaded4>),
    Tuned("combline, cap loaded, 45 deg, ratio 0.5", 7, 5, 50e6, 0.5, TunedRod, CavityRoad<CombCapLoaded>),
    Tuned("combline, cap loaded, 70 deg, N 4, ratio 0.5", 7, 4, 50e6, 0.5, LongerComblineRod,
          CavityRoad<CombCapLoaded4Long>),
    Tuned("interdigital, cap loaded, 60 deg, N 4, ratio 2", 8, 4, 50e6, 2.0, TunedRod, CavityRoad<InterCapLoaded4>),
    Tuned("interdigital, open stub, 90 deg, ratio 2", 8, 5, 200e6, 2.0, TunedWideStub, CavityRoad<InterStub5Wide>),
    Tuned("interdigital, open stub, 90 deg, ratio 0.5", 8, 5, 200e6, 0.5, TunedWideStub, CavityRoad<InterStub5Wide>),
};

// Every design type the Design menu leads to is a row, bar the automatic selections,
// which lead to these constructions (tests/desktop/AutoSelectRoadTest.cpp).
TEST(RoadAtlasCoverage, EveryConstructionOfTheDesignMenuHasARow)
{
    std::set<int> rows;
    for (const Row& r : Atlas) {
        rows.insert(r.type);
    }
    const std::set<int> automatic{1, 2, 3, 4};
    for (std::span<const int> codes : {std::span<const int>(BandpassChoiceTypes), std::span<const int>(BandstopChoiceTypes),
                                      std::span<const int>(LowpassChoiceTypes), std::span<const int>(HighpassChoiceTypes),
                                      std::span<const int>(AllpassChoiceTypes)}) {
        for (int code : codes) {
            EXPECT_TRUE(rows.contains(code) || automatic.contains(code)) << code;
        }
    }
}

// The loss at the reflection zeros of an equal-ripple response between ends r apart:
// the transmission 4r/(1+r)^2, an even order's (1 + eps^2) 4r/(1+r)^2 (its zeros lie the
// ripple under its peaks), never above 1.
double FlatLossDb(const Asked& a)
{
    const double r = a.ratio, eps2 = std::pow(10.0, a.rippleDb / 10.0) - 1.0;
    const double mismatch = 4.0 * r / ((1.0 + r) * (1.0 + r));
    return -10.0 * std::log10(std::min(1.0, a.order % 2 == 0 ? (1.0 + eps2) * mismatch : mismatch));
}

// Walking out of a stop band from its centre FG towards SIDE (-1 or 1): where the loss
// first falls below LEVEL, and the most loss of the pass band beyond, out to 2.5 widths
// from the centre.
struct StopBandSide {
    double edge = 0.0;
    double worstPass = 0.0;
};
StopBandSide WalkOutOfStopBand(const Asked& a, double fg, double side, double level)
{
    StopBandSide walked;
    const double step = side * a.width / 4000;
    double f = fg;
    for (int k = 0; k < 12000 && walked.edge == 0.0; ++k, f += step) {
        if (SweptLossDb(f + step) < level) {
            walked.edge = f + step;
        }
    }
    for (double g = walked.edge + step; std::fabs(g - fg) < 2.5 * a.width; g += 10 * step) {
        walked.worstPass = std::max(walked.worstPass, SweptLossDb(g));
    }
    return walked;
}

void ExpectStopBand(const Asked& a, const Tolerance& t)
{
    if (t.stopDb <= 0.0) {
        return;
    }
    for (double side : {-1.0, 1.0}) {
        if ((a.shape == Shape::Lowpass && side < 0) || (a.shape == Shape::Highpass && side > 0)) {
            continue;
        }
        const double f = StopFrequency(a, side);
        const double asked =
            ChebyshevLossDb(2.0, a.order, a.rippleDb) + (a.shape != Shape::Bandstop && a.ratio != 1.0 ? FlatLossDb(a) : 0.0);
        const double swept = SweptLossDb(f);
        EXPECT_GT(swept, asked - t.stopDb) << "stop band at " << f / 1e6 << " MHz, asked " << asked << " dB";
        if (t.stopDb <= Exact) {
            EXPECT_NEAR(swept, asked, t.stopDb) << "stop band at " << f / 1e6 << " MHz";
        }
    }
}

void ExpectAskedResponse(const Asked& a, const Tolerance& t)
{
    const double level = a.rippleDb * 1.0001;
    switch (a.shape) {
    case Shape::Bandpass: {
        const double flat = a.ratio == 1.0 ? 0.0 : FlatLossDb(a);
        const auto band = MeasureBand(a.f0 - 2 * a.width, a.f0 + 2 * a.width, 8001, flat + level);
        EXPECT_TRUE(band.analysed);
        EXPECT_NEAR((band.lowerEdge - (a.f0 - a.width / 2)) / a.width, 0.0, t.edge) << "lower edge";
        EXPECT_NEAR((band.upperEdge - (a.f0 + a.width / 2)) / a.width, 0.0, t.edge) << "upper edge";
        EXPECT_NEAR(band.peakLossDb - flat, a.rippleDb, t.rippleDb) << "ripple";
        if (a.ratio != 1.0) {
            double least = 1e9;
            for (int k = 0; k <= 4000; ++k) {
                least = std::min(least, SweptLossDb(band.lowerEdge + (band.upperEdge - band.lowerEdge) * k / 4000.0));
            }
            EXPECT_NEAR(least, flat, t.rippleDb) << "flat loss the ends imply";
        }
        break;
    }
    case Shape::Bandstop: {
        // Coming out of the stop band from the centre, the loss falls to the cut-off level.
        const double fg = std::sqrt((a.f0 - a.width / 2) * (a.f0 + a.width / 2));
        double worstPass = 0.0;
        for (double side : {-1.0, 1.0}) {
            const StopBandSide walked = WalkOutOfStopBand(a, fg, side, level);
            const double asked = a.f0 + side * a.width / 2;
            EXPECT_NEAR((walked.edge - asked) / a.width, 0.0, t.edge) << "edge " << side;
            worstPass = std::max(worstPass, walked.worstPass);
        }
        EXPECT_LT(worstPass, a.rippleDb + t.rippleDb) << "pass-band ripple";
        break;
    }
    case Shape::Lowpass:
    case Shape::Highpass: {
        const bool low = a.shape == Shape::Lowpass;
        const double stubDeg = std::max(a.stubDeg, a.bandStubDeg);
        const double top = stubDeg > 0.0 ? std::min(2.0, (180.0 - stubDeg) / stubDeg * 0.95) : 2.0;
        const double flat = a.ratio == 1.0 ? 0.0 : FlatLossDb(a);
        const auto band = MeasureBand(low ? 0.02 * a.f0 : 0.3 * a.f0, low ? 1.8 * a.f0 : top * a.f0, 8001, flat + level);
        EXPECT_TRUE(band.analysed);
        const double edge = low ? band.upperEdge : band.lowerEdge;
        EXPECT_NEAR((edge - a.f0) / a.f0, 0.0, t.edge) << "cut-off";
        double peak = 0.0;
        for (int k = 0; k <= 2000; ++k) {
            const double f = low ? 0.02 * a.f0 + (edge - 0.02 * a.f0) * k / 2000.0
                                 : edge + (top * a.f0 - edge) * k / 2000.0;
            peak = std::max(peak, SweptLossDb(f));
        }
        EXPECT_NEAR(peak - flat, a.rippleDb, t.rippleDb) << "ripple";
        break;
    }
    case Shape::EllipticLowpass: {
        // Width: the stop-band edge; ripple: the asked attenuation; the cut-off level 3 dB.
        EXPECT_NEAR(SweptLossDb(a.f0), 3.0, t.edge) << "3-dB point";
        // The ripple band ends at the 3-dB point over the normalised 3-dB edge.
        const double rippleEdge = a.f0 / SpecBlock->NormEdge3dB;
        double passPeak = 0.0, stopFloor = 1e9;
        for (int k = 0; k <= 2000; ++k) {
            passPeak = std::max(passPeak, SweptLossDb(rippleEdge * (0.01 + 0.99 * k / 2000.0)));
            stopFloor = std::min(stopFloor, SweptLossDb(a.width * (1.0 + 4.0 * k / 2000.0)));
        }
        EXPECT_LT(passPeak, SpecBlock->RippleDb + t.rippleDb) << "ripple the design reported";
        EXPECT_GT(stopFloor, a.rippleDb - t.stopDb) << "stop band";
        return;
    }
    case Shape::Pad:
        for (double f : {0.01 * a.f0, a.f0, 10.0 * a.f0}) {
            EXPECT_NEAR(SweptLossDb(f), a.rippleDb, t.rippleDb) << f;
        }
        return;
    case Shape::AmplitudeEqualiser:
        // The loss the designer showed for the section over its 100..200 MHz band.
        for (double f = 100e6; f <= 200e6; f += 5e6) {
            EXPECT_NEAR(SweptLossDb(f), -DesignedSectionGainDb(a, f), t.rippleDb) << f;
        }
        return;
    case Shape::DelayEqualiser:
        EXPECT_NEAR(SweptLossDb(a.f0), 0.0, t.rippleDb);
        EXPECT_NEAR(DelayAt(a.f0) / ScaledAllPassDelay(a.rippleDb, a.f0), 1.0, t.edge) << "delay at the centre";
        EXPECT_GT(DelayAt(a.f0), DelayAt(0.99 * a.f0)) << "peak at the centre";
        EXPECT_GT(DelayAt(a.f0), DelayAt(1.01 * a.f0)) << "peak at the centre";
        return;
    }
    ExpectStopBand(a, t);
}

TEST_P(RoadAtlas, SweepsToWhatWasAsked)
{
    const Row& row = GetParam();
    SCOPED_TRACE(Name(row) + ": " + row.cause);
    Design(row);
    ASSERT_EQ(SpecBlock->DesignType, row.type) << ui.LastMessage();
    EXPECT_TRUE(ui.ScriptUsedUp());
    // No notice on the way (questions and value boxes are answered by the road).
    // The elliptic design reports the ripple it reaches.
    for (const auto& m : ui.Messages()) {
        EXPECT_TRUE(row.asked.shape == Shape::EllipticLowpass || (m.caption != "System Message" && m.caption != "Corvane"))
            << m.text;
    }
    ASSERT_GT(CircuitBlock->BranchCount, 0);
    AnaBlock->CapQ = AnaBlock->IndQ = AnaBlock->TLineQ = 1e15; // without losses
    ExpectAskedResponse(row.asked, row.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Constructions, RoadAtlas, ::testing::ValuesIn(Atlas),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             std::string name = std::to_string(info.index) + "_type" + std::to_string(info.param.type);
                             return name;
                         });

// ------------------------------------------------------------------ stubs, notches, zeros
// The constructions tuned on their own sweep, at the edges of what they accept and
// with zeros beside the band: each is swept against the asked response with the flat
// loss its ends imply, held to 0.1 dB and 2 % of the width, its stop band to 3 dB of
// the prototype's unless a row states why not.

// Loss (dB) at the reflection zeros that ends in the ratio r imply for an equal-ripple
// response (Matthaei-Young-Jones sec. 4.05): 4r/(1+r)^2, times 1 + eps^2 at even orders.
double FlatLossDb(double ratio, int order, double rippleDb)
{
    if (ratio == 1.0 || ratio <= 0.0) {
        return 0.0;
    }
    const double mismatch = 4.0 * ratio / ((1.0 + ratio) * (1.0 + ratio));
    const double eps2 = std::pow(10.0, rippleDb / 10.0) - 1.0;
    return -10.0 * std::log10(order % 2 == 0 ? std::min(1.0, (1.0 + eps2) * mismatch) : mismatch);
}

struct TunedRow {
    const char* construction;
    int type;
    Asked asked;
    double ratio; // of the ends
    Tolerance tolerance;
    void (*road)(RoadAtlas&, const TunedRow&);
};

// DK and Profile typed: the hybrid's inductor, the loaded line's impedance and length;
// the ceramic's items 3 (38) and 3 (4 mm).
void NotchRoad(RoadAtlas& a, const TunedRow& row)
{
    const std::string order = std::to_string(row.asked.order);
    const std::string bw = std::to_string(row.asked.width / 1e6);
    const std::string ratio = std::to_string(row.ratio);
    const int type = row.type;
    const char* inductor = std::string_view(row.construction).find("no inductor") != std::string_view::npos ? "0" : "20";
    a.Script().OnDialog("BandStop", [order, bw, ratio, type, inductor](QDialog& d) {
        Pick(d, "CHEBBUT");
        Type(d, {{"N", order.c_str()}, {"FO", "1000"}, {"BW", bw.c_str()}, {"BWC", "0.1"}, {"RP", "0.1"},
                 {"T", ratio.c_str()}, {"ZE", "50"}});
        auto* dk = d.findChild<QComboBox*>("DK");
        auto* profile = d.findChild<QComboBox*>("Profile");
        if (type == 30) {
            dk->setCurrentIndex(3);
            profile->setCurrentIndex(3);
        } else if (type == 29) {
            dk->setEditText(inductor);
        } else {
            dk->setEditText("60");
            profile->setEditText("40");
        }
        Calc(d);
        return Outcome(d);
    });
}

// Mixed couplings "C,Z,C,C" with the zero of the second coupling at 1030 MHz.
void NarrowZeroRoad(RoadAtlas& a, const TunedRow& row)
{
    const std::string order = std::to_string(row.asked.order);
    const std::string bw = std::to_string(row.asked.width / 1e6);
    const std::string ratio = std::to_string(row.ratio);
    a.Script().TypeNext("C,Z,C,C");
    a.Script().TypeNext("1030");
    a.Script().OnDialog("NBB_Spec", [order, bw, ratio](QDialog& d) {
        Pick(d, "CHEBBUT");
        Type(d, {{"N", order.c_str()}, {"FO", "1000"}, {"BW", bw.c_str()}, {"BWC", "0.1"}, {"RP", "0.1"},
                 {"T", ratio.c_str()}, {"ZE", "50"}, {"ZI", "50"}});
        Pick(d, "CoupTypeItem2");
        Calc(d);
        return Outcome(d);
    });
}

// Coming out of the stop band from its centre, where the loss falls to the level
// (flat loss + ripple) on each side; the pass band beyond within the tolerance over it.
void ExpectStopBandEdges(const Asked& a, double flatDb, const Tolerance& t)
{
    const double level = flatDb + a.rippleDb * 1.0001;
    const double fg = std::sqrt((a.f0 - a.width / 2) * (a.f0 + a.width / 2));
    double worstPass = 0.0;
    for (double side : {-1.0, 1.0}) {
        const StopBandSide walked = WalkOutOfStopBand(a, fg, side, level);
        EXPECT_NEAR((walked.edge - (a.f0 + side * a.width / 2)) / a.width, 0.0, t.edge) << "edge " << side;
        worstPass = std::max(worstPass, walked.worstPass);
        // The prototype at twice the band: |f - fg^2/f| = bw / 2.
        const double d = a.width / 2.0;
        const double stop = (side * d + std::sqrt(d * d + 4.0 * fg * fg)) / 2.0;
        EXPECT_GT(SweptLossDb(stop), ChebyshevLossDb(2.0, a.order, a.rippleDb) + flatDb - t.stopDb) << "stop " << side;
    }
    EXPECT_LT(worstPass, level + t.rippleDb) << "pass-band ripple";
}

void ExpectPassBand(const Asked& a, double flatDb, const Tolerance& t)
{
    const double level = flatDb + a.rippleDb * 1.0001;
    const auto band = MeasureBand(a.f0 - 2 * a.width, a.f0 + 2 * a.width, 8001, level);
    EXPECT_TRUE(band.analysed);
    EXPECT_NEAR((band.lowerEdge - (a.f0 - a.width / 2)) / a.width, 0.0, t.edge) << "lower edge";
    EXPECT_NEAR((band.upperEdge - (a.f0 + a.width / 2)) / a.width, 0.0, t.edge) << "upper edge";
    EXPECT_NEAR(band.peakLossDb, level, t.rippleDb) << "ripple";
    for (double side : {-1.0, 1.0}) {
        const double f = StopFrequency(a, side);
        EXPECT_GT(SweptLossDb(f), ChebyshevLossDb(2.0, a.order, a.rippleDb) + flatDb - t.stopDb) << "stop " << side;
    }
}

// Run through the menu as the atlas rows are: each tuned row stands as an atlas row
// whose road finds its own (by the construction's text).
const TunedRow& TunedOf(const Row& row);

std::vector<Row> AsAtlasRows(std::span<const TunedRow> rows)
{
    std::vector<Row> out;
    for (const TunedRow& t : rows) {
        out.push_back({t.construction, t.type, t.asked, t.tolerance, "tuned to its own sweep",
                       +[](RoadAtlas& a, const Row& r) {
                           const TunedRow& tuned = TunedOf(r);
                           tuned.road(a, tuned);
                       }});
    }
    return out;
}

class TunedRoads : public RoadAtlas {};

TEST_P(TunedRoads, SweepsToWhatWasAskedBetweenItsEnds)
{
    const Row& row = GetParam();
    const TunedRow& tuned = TunedOf(row);
    SCOPED_TRACE(Name(row));
    Design(row);
    ASSERT_EQ(SpecBlock->DesignType, row.type) << ui.LastMessage();
    EXPECT_TRUE(ui.ScriptUsedUp());
    for (const auto& m : ui.Messages()) {
        EXPECT_TRUE(m.caption != "System Message" && m.caption != "Corvane") << m.text;
    }
    ASSERT_GT(CircuitBlock->BranchCount, 0);
    AnaBlock->CapQ = AnaBlock->IndQ = AnaBlock->TLineQ = 1e15; // without losses
    const double flat = FlatLossDb(tuned.ratio, row.asked.order, row.asked.rippleDb);
    switch (row.asked.shape) {
    case Shape::Bandstop: ExpectStopBandEdges(row.asked, flat, row.tolerance); break;
    case Shape::Bandpass: ExpectPassBand(row.asked, flat, row.tolerance); break;
    default: ExpectAskedResponse(row.asked, row.tolerance); break;
    }
}

constexpr Tolerance TunedTolerance{0.1, 0.02, 3.0};


const TunedRow TunedAtlasRows[] = {
    {"narrow-band, zero at 1030 MHz", 13, {Shape::Bandpass, 1e9, 10e6, 5, 0.1}, 1.0, TunedTolerance, NarrowZeroRoad},
    {"hybrid notch, 20 nH", 29, {Shape::Bandstop, 1e9, 30e6, 3, 0.1}, 1.0, TunedTolerance, NotchRoad},
    {"ceramic notch", 30, {Shape::Bandstop, 1e9, 30e6, 3, 0.1}, 1.0, TunedTolerance, NotchRoad},
    {"loaded-line notch, 40 deg", 31, {Shape::Bandstop, 1e9, 30e6, 3, 0.1}, 1.0, TunedTolerance, NotchRoad},
    // Between unequal ends: the odd orders end in turned arms, the even ones in one
    // turned and one kept.
    {"hybrid notch, ends 2", 29, {Shape::Bandstop, 1e9, 30e6, 3, 0.1}, 2.0, TunedTolerance, NotchRoad},
    {"hybrid notch, ends 0.5", 29, {Shape::Bandstop, 1e9, 30e6, 4, 0.1}, 0.5, TunedTolerance, NotchRoad},
    {"hybrid notch N 5, ends 2", 29, {Shape::Bandstop, 1e9, 30e6, 5, 0.1}, 2.0, TunedTolerance, NotchRoad},
    {"spaced LC notch (no inductor), ends 2", 29, {Shape::Bandstop, 1e9, 30e6, 4, 0.1}, 2.0, TunedTolerance, NotchRoad},
    {"ceramic notch, ends 0.5", 30, {Shape::Bandstop, 1e9, 30e6, 4, 0.1}, 0.5, TunedTolerance, NotchRoad},
    {"ceramic notch N 5", 30, {Shape::Bandstop, 1e9, 30e6, 5, 0.1}, 1.0, TunedTolerance, NotchRoad},
    {"ceramic notch N 6, ends 2", 30, {Shape::Bandstop, 1e9, 30e6, 6, 0.1}, 2.0, TunedTolerance, NotchRoad},
    {"loaded-line notch, ends 2", 31, {Shape::Bandstop, 1e9, 30e6, 3, 0.1}, 2.0, TunedTolerance, NotchRoad},
    {"loaded-line notch, ends 0.5", 31, {Shape::Bandstop, 1e9, 30e6, 4, 0.1}, 0.5, TunedTolerance, NotchRoad},
    {"loaded-line notch N 6, ends 2", 31, {Shape::Bandstop, 1e9, 30e6, 6, 0.1}, 2.0, TunedTolerance, NotchRoad},
    // At 1 and 4.5 % bands the lines' dispersion is as much smaller and larger.
    {"ceramic notch N 4, 1 % band, ends 2", 30, {Shape::Bandstop, 1e9, 10e6, 4, 0.1}, 2.0, TunedTolerance, NotchRoad},
    {"ceramic notch N 5, ends 2", 30, {Shape::Bandstop, 1e9, 30e6, 5, 0.1}, 2.0, TunedTolerance, NotchRoad},
    // Its pass band tuned as it is judged, out to three widths beyond the stop band.
    {"ceramic notch, ends 2", 30, {Shape::Bandstop, 1e9, 30e6, 3, 0.1}, 2.0, TunedTolerance, NotchRoad},
};


const TunedRow& TunedOf(const Row& row)
{
    for (const TunedRow& t : TunedAtlasRows) {
        if (t.construction == row.construction) {
            return t;
        }
    }
    return TunedAtlasRows[0];
}

INSTANTIATE_TEST_SUITE_P(Tuned, TunedRoads, ::testing::ValuesIn(AsAtlasRows(TunedAtlasRows)),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::to_string(info.index) + "_type" + std::to_string(info.param.type);
                         });

INSTANTIATE_TEST_SUITE_P(TunedRods, RoadAtlas, ::testing::ValuesIn(TunedRodAtlas),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::to_string(info.index) + "_type" + std::to_string(info.param.type);
                         });

// What the tuned constructions cannot build is refused at its limit with one message,
// the dialog left open and the design as it was: stubs of a quarter wave, a loaded
// line too long to tap, a zero nearer the band than two bandwidths.
struct LimitRow {
    const char* what;
    int type;
    const char* message;
    void (*road)(RoadAtlas&, const Row&);
};

void CancelAfterCalc(QDialog& d)
{
    Calc(d);
    EXPECT_NE(d.result(), QDialog::Accepted);
    Click(d, "Cancel");
}

void QuarterWaveStubs(RoadAtlas& a, const Row&)
{
    a.Script().OnDialog("LCLH_Spec", [](QDialog& d) {
        Type(d, {{"N", "5"}, {"FC", "1000"}, {"BWC", "0.1"}, {"RP", "0.1"}, {"T", "1"}, {"HIZ", "90"}});
        CancelAfterCalc(d);
        return Outcome(d);
    });
}

// The even order of the wide open-stub interdigital between unequal ends needs an end
// rod above 1000 ohm whatever the internal impedance (1077 to 1986 ohm from Zi 50 to 130
// and bands of 10 to 20 %): no shop builds it, so it is refused naming the rod.
constexpr const char* EndRodAbove1000 =
    "Element values out of range: rod 1, a line of 1136.41 Ohm, is above the 1000 Ohm a line can be made to; no "
    "smaller Internal Impedance (Ohm) builds it at these values, change the design!";

const LimitRow Limits[] = {
    {"interdigital, open stub, 90 deg, N 4, ratio 2", 8, EndRodAbove1000,
     +[](RoadAtlas& a, const Row&) { Cavity(a, InterStub4Wide, 2.0); }},
    {"interdigital, open stub, 90 deg, N 4, ratio 0.5", 8, EndRodAbove1000,
     +[](RoadAtlas& a, const Row&) { Cavity(a, InterStub4Wide, 0.5); }},
    {"stubs of 90 deg", 25, "Line Length in degs must be a number above 0 and below 90", QuarterWaveStubs},
    {"stubs with inverters of 90 deg", 26, "Line Length in degs must be a number above 0 and below 90",
     QuarterWaveStubs},
    {"loaded line of 89.9 deg at a 10 % band", 31,
     "Resonator Length (degs) must be at most 69.19 at this stop band: a longer line is more inductance than its "
     "taps can resonate with the notch's reactance slope!",
     +[](RoadAtlas& a, const Row&) {
         a.Script().OnDialog("BandStop", [](QDialog& d) {
             Type(d, {{"N", "3"}, {"FO", "1000"}, {"BW", "100"}, {"BWC", "0.1"}, {"RP", "0.1"}, {"T", "1"}});
             d.findChild<QComboBox*>("DK")->setEditText("60");
             d.findChild<QComboBox*>("Profile")->setEditText("89.9");
             CancelAfterCalc(d);
             return Outcome(d);
         });
     }},
    {"zero half a bandwidth from the band", 13, "Zero Freq must lie 2 bandwidths (20 MHz) or more outside the band!",
     +[](RoadAtlas& a, const Row&) {
         a.Script().TypeNext("C,Z,C,C");
         a.Script().TypeNext("1010");
         a.Script().TypeNext(std::nullopt); // asked again, the refused answer shown: Cancel
         a.Script().OnDialog("NBB_Spec", [](QDialog& d) {
             Type(d, {{"N", "5"}, {"FO", "1000"}, {"BW", "10"}, {"BWC", "0.1"}, {"RP", "0.1"}, {"T", "1"}, {"ZE", "50"},
                      {"ZI", "50"}});
             Pick(d, "CoupTypeItem2");
             CancelAfterCalc(d);
             return Outcome(d);
         });
     }},
};

class TunedLimits : public RoadAtlas {};

TEST_F(TunedLimits, EachLimitIsRefusedWithOneMessage)
{
    for (const LimitRow& limit : Limits) {
        SCOPED_TRACE(limit.what);
        ui.ClearMessages();
        const auto circuit = testing::Bytes(*CircuitBlock);
        Design({limit.what, limit.type, {}, {}, "", limit.road});
        // Notices only: the value boxes the road answers are questions.
        std::vector<std::string> notices;
        for (const auto& m : ui.Messages()) {
            if (m.caption == "System Message" || m.caption == "Corvane") {
                notices.push_back(m.text);
            }
        }
        EXPECT_EQ(testing::Bytes(*CircuitBlock), circuit);
        // The search for the value that builds may run out of the Calc's time (its trials
        // are whole Calcs, several times slower under the sanitizers): it then names the
        // same field and no value.
        const std::string message = limit.message;
        const std::string field = message.substr(0, message.find(" must "));
        if (notices.size() == 1 && notices[0].rfind(field + ": ", 0) == 0 &&
            notices[0].find("was found within the time a Calc has") != std::string::npos) {
            continue;
        }
        // The part floor's search cut short names the field it reached without a value:
        // "no smaller X builds it at these values" becomes "a smaller X may build it".
        if (const size_t no = message.find("; no "), none = message.find(" builds it at these values");
            !testing::OptimisedBuild && notices.size() == 1 && no != std::string::npos && none != std::string::npos &&
            notices[0] == message.substr(0, no) + "; a " + message.substr(no + 5, none - no - 5) + " may build it" +
                              message.substr(none + std::string(" builds it at these values").size())) {
            continue;
        }
        EXPECT_EQ(notices, std::vector<std::string>{limit.message});
    }
}

// The ceramic N 4 on a 10 % band between ends 2 apart: its tight taps (they hold to
// 5 % bands) leave the resonators short of the asked response. Where a narrower band's
// notch holds its stop band the Calc names that band at the Bandwidth; typed back, the
// design stays (as near as they reach) and the user reads what it misses, which the
// sweep confirms.
const TunedRow UnreachedNotch{"ceramic notch N 4, 10 % band, ends 2", 30, {Shape::Bandstop, 1e9, 100e6, 4, 0.1}, 2.0,
                              TunedTolerance, NotchRoad};
// Between unequal ends at a 4.5 % band the lines' step leaves the pass band beside the
// stop band off the flat loss the ends imply (the earlier tuning left it 0.22 and
// 0.34 dB under, silently): kept as near as they come, with the message.
const TunedRow ToldNotches[] = {
    UnreachedNotch,
    {"hybrid notch N 4, 4.5 % band, ends 2", 29, {Shape::Bandstop, 1e9, 45e6, 4, 0.1}, 2.0, TunedTolerance, NotchRoad},
    {"loaded-line notch, 4.5 % band, ends 0.5", 31, {Shape::Bandstop, 1e9, 45e6, 3, 0.1}, 0.5, TunedTolerance, NotchRoad},
};

TEST_F(TunedLimits, ANotchItsResonatorsCannotReachIsKeptWithWhatItMisses)
{
    for (const TunedRow& told : ToldNotches) {
        SCOPED_TRACE(told.construction);
        ui.ClearMessages();
        static TunedRow current;
        current = told;
        Row row{told.construction, told.type, told.asked, told.tolerance, "",
                +[](RoadAtlas& a, const Row&) { NotchRoad(a, current); }};
        Design(row);
        if (SpecBlock->DesignType != told.type && ui.Messages().size() == 1 &&
            ui.Messages()[0].text.find("within the time a Calc has") != std::string::npos) {
            // Refused at the band by a search that ran out of the Calc's time (as under the
            // sanitizers): the Bandwidth named, no value, no notch kept.
            EXPECT_EQ(ui.Messages()[0].text.rfind("Bandwidth (MHz): ", 0), 0u) << ui.Messages()[0].text;
            continue;
        }
        if (SpecBlock->DesignType != told.type && ui.Messages().size() == 1) {
            // Refused at the band: the band named, typed back, keeps the notch.
            double widest = 0.0;
            ASSERT_EQ(std::sscanf(ui.Messages()[0].text.c_str(), "Bandwidth (MHz) must be at most %lf", &widest), 1)
                << ui.Messages()[0].text;
            ASSERT_LT(widest * 1e6, told.asked.width);
            ui.ClearMessages();
            current.asked.width = row.asked.width = widest * 1e6;
            Design(row);
        }
        ASSERT_EQ(SpecBlock->DesignType, told.type);
        ASSERT_GT(CircuitBlock->BranchCount, 0);
        std::vector<std::string> notices;
        for (const auto& m : ui.Messages()) {
            if (m.caption == "System Message") {
                notices.push_back(m.text);
            }
        }
        ASSERT_LE(notices.size(), 1u);
        testing::SetLosslessElements();
        const Asked& a = row.asked;
        const testing::AskedFilter asked{true, a.f0, a.width, a.order, a.rippleDb, a.rippleDb, told.ratio};
        const testing::Reached reached = testing::MeasureReached(asked);
        if (notices.empty()) {
            // Kept without a word: then it is within what was asked.
            ASSERT_TRUE(reached.analysed);
            EXPECT_EQ(testing::OutsideLimits(asked, reached), "");
            continue;
        }
        EXPECT_EQ(notices[0].rfind("The tuned notch misses the asked response: ", 0), 0u) << notices[0];

        // The miss told is the one an independent sweep finds.
        if (!reached.analysed) {
            // The independent sweep finds no stop-band edge either: that is what is told.
            EXPECT_NE(notices[0].find("no stop-band edge"), std::string::npos) << notices[0];
            continue;
        }
        EXPECT_NE(testing::OutsideLimits(asked, reached), "");
        // Named when clearly over its limit, not named when clearly under (the two
        // sweeps differ by their sampling near a limit).
        const auto expectNamed = [&](double miss, double limit, const char* word) {
            const bool named = notices[0].find(word) != std::string::npos;
            if (miss > 1.1 * limit) {
                EXPECT_TRUE(named) << word << " " << miss;
            } else if (miss < 0.9 * limit) {
                EXPECT_FALSE(named) << word << " " << miss;
            }
        };
        expectNamed(std::max(std::fabs(reached.lowerEdge), std::fabs(reached.upperEdge)), 0.02, "edge");
        expectNamed(std::fabs(reached.flatOffDb), 0.1, "flat loss");
    }
}

} // namespace
} // namespace corvane
