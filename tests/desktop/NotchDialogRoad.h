#pragma once
// A hybrid, ceramic or loaded-line notch designed as a user designs it (Design > Band
// Stop, the notch, its dialog, Calc), and what its lossless sweep misses of the asked
// response by the tests' own measure (AskedFilter).

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <regex>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "MainWindowRoad.h"
#include "approximation/forms/BandstopChoiceDialog.h"
#include "circuit/BranchEdit.h"
#include "circuit/BranchTransforms.h"
#include "design/TemBlock.h"
#include "prototype/ProtoChoice.h"
#include "support/AskedFilter.h"
#include "support/PressTime.h"
#include "support/PrototypeSlopes.h"
#include "support/SweptBand.h"
#include "synthesis/BandstopLC.h"

namespace corvane::testing {

inline constexpr int HybridNotch = 29;
inline constexpr int CeramicNotch = 30;
inline constexpr int LoadedLineNotch = 31;
inline constexpr const char* NotchMissPrefix = "The tuned notch misses the asked response: ";

// One notch as typed into its dialog (MHz, dB, ohms); the per-type field: the hybrid's
// inductor (nH), the loaded line's impedance and length, the ceramic's material and
// size items.
struct NotchTyped {
    int type;
    int order;
    double f0, width;
    double rippleDb, cutoffDb;
    double ends;
    double inductorNh = 20.0;
    double lineOhms = 60.0, lineDeg = 40.0;
    int dielectricItem = 3, sizeItem = 3; // 38, 4 mm
    double typedEr = 0.0; // typed over the material's item where above 0
    double systemOhms = 50.0;
    const char* transfer = "CHEBBUT"; // the transfer type's button
};

// As typed: nine digits, enough to carry a drawn value unchanged; a whole number named
// with more (a band in Hz) as it was named.
inline std::string TypedText(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    if (std::strtod(text, nullptr) != v && v == std::floor(v) && std::fabs(v) < 1e15) {
        std::snprintf(text, sizeof text, "%.0f", v);
    }
    return text;
}

inline std::string Describe(const NotchTyped& c)
{
    return "type " + std::to_string(c.type) + " N " + std::to_string(c.order) + " " + TypedText(c.f0) + "/" +
           TypedText(c.width) + " MHz ripple " + TypedText(c.rippleDb) + " cut-off " + TypedText(c.cutoffDb) +
           " ends " + TypedText(c.ends) + " L " + TypedText(c.inductorNh) + " Zr " + TypedText(c.lineOhms) +
           " deg " + TypedText(c.lineDeg) + " " + c.transfer + " er item " + std::to_string(c.dielectricItem) + (c.typedEr > 0.0 ? " typed " + TypedText(c.typedEr) : "") + " size item " +
           std::to_string(c.sizeItem) + " Z0 " + TypedText(c.systemOhms);
}

inline void PrintTo(const NotchTyped& c, std::ostream* out) { *out << Describe(c); }

inline AskedFilter AskedOf(const NotchTyped& c)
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
inline std::string OutsideAsked(const NotchTyped& c)
{
    AnaBlock->CapQ = AnaBlock->IndQ = AnaBlock->TLineQ = 1e15;
    const AskedFilter a = AskedOf(c);
    return OutsideLimits(a, MeasureReached(a));
}

// The lossless loss (dB) of CircuitBlock at the geometric centre of the asked stop band.
inline double CentreLossDb(const NotchTyped& c)
{
    AnaBlock->CapQ = AnaBlock->IndQ = AnaBlock->TLineQ = 1e15;
    const double f0 = c.f0 * 1e6, half = c.width * 1e6 / 2;
    const double fg = std::sqrt((f0 - half) * (f0 + half));
    // A resonator tuned exactly there shorts the line, which the solver cannot divide by;
    // where it gives no number a hair beside either, the loss is past what a double
    // holds: infinitely deep.
    const double loss = SweptLossDb(fg);
    const double beside = std::isnan(loss) ? SweptLossDb(fg * (1.0 + 1e-9)) : loss;
    return std::isnan(beside) ? HUGE_VAL : beside;
}

// The asked band-stop is infinitely deep at its centre; a kept notch holds at least 20 dB
// beyond the asked edge level there (cut-off level and flat loss of the ends).
inline double CentreFloorDb(const NotchTyped& c) { return AskedCentreFloorDb(AskedOf(c)); }

// One number for how far a swept notch misses (1 at a limit), read from the tests' own
// measure: the edges in 2 % of the width, ripple and flat loss in 0.1 dB, the skirt in
// 3 dB; a notch short at its centre of `centreFloorDb` has lost its stop band, which
// outweighs any of those (1e6 and the dB short).
inline double SweptMisfit(const AskedFilter& a, const Reached& r, double centreDb, double centreFloorDb)
{
    if (!r.analysed || std::isnan(centreDb)) {
        return std::numeric_limits<double>::infinity();
    }
    if (centreDb < centreFloorDb) {
        return 1e6 + (centreFloorDb - centreDb);
    }
    const ReachLimits l;
    return std::max({std::fabs(r.lowerEdge) / l.edge, std::fabs(r.upperEdge) / l.edge,
                     std::max(0.0, r.rippleDb - a.rippleDb) / l.rippleDb, std::fabs(r.flatOffDb) / l.rippleDb,
                     r.skirtShortDb / l.skirtDb});
}

// The notch the construction's own formulas build for the typed values, written here from
// their words apart from the engine: the prototype's LC band-stop ladder at the geometric
// centre, every series arm turned into a shunt series LC with a 90-degree line of the
// system impedance on each side (none beyond an end), each series LC rebuilt around its
// element Lt (the hybrid's inductor; a line's inductance at the LC's resonance fr, tan of
// its length scaled by fr / f0) with Cx resonating Lt at fr and Ca from the quadratic
// that gives the LC's reactance at the upper edge; the input end g(N+1) of the system
// impedance unless the ratio is 1, the other the system impedance. Left in CircuitBlock;
// false when a tap needs a capacitor that is not positive or a slope more than ten times
// off its LC's (the hybrid keeps such a resonator as its LC). SpecBlock holds the typed values and the prototype afterwards.
inline bool BuildPartNotch(const NotchTyped& c)
{
    SPECDAT& s = *SpecBlock;
    s.DesignType = c.type;
    s.Order = c.order;
    s.CenterFrequency = c.f0 * 1e6;
    s.Bandwidth = c.width * 1e6;
    s.RippleDb = c.rippleDb;
    s.BandwidthLevelDb = c.cutoffDb;
    s.TerminationRatio = c.ends;
    s.SystemImpedance = c.systemOhms;
    s.TransferType = TransferChebyshev;
    s.FirstElement = c.order % 2 == 1 ? 'S' : 'P';
    if (MakeLowpassPrototype() != 0) {
        return false;
    }
    const double z0 = s.SystemImpedance, f0 = s.CenterFrequency, b = s.Bandwidth;
    const double fg = std::sqrt((f0 - b / 2) * (f0 + b / 2));
    s.InternalImpedance = z0;
    CIRCUIT* circuit = CircuitBlock;
    SynthesizeBandstopLC(circuit, &s, b, fg);
    BranchRecord line{};
    line.Kind = BranchKind::TLine;
    line.Series = 1;
    line.Value1 = z0;
    line.Value2 = 90.0;
    line.RefFrequency = circuit->RefFrequency;
    for (int k = circuit->BranchCount; k >= 1; --k) {
        if (circuit->Branch[k].Series == 0 || circuit->Branch[k].Kind != BranchKind::PLC) {
            continue;
        }
        DualBranches(k, k, circuit);
        if (k != circuit->BranchCount) {
            InsertBranch(k, line, circuit);
        }
        if (k != 1) {
            InsertBranch(k - 1, line, circuit);
        }
    }
    constexpr double Pi = 3.141592653589793;
    const double er = c.typedEr > 0.0 ? c.typedEr
                                      : std::array<double, 6>{5.6, 9.93, 20.0, 38.0, 79.0, 92.0}[static_cast<std::size_t>(c.dielectricItem)];
    const double zr = c.type == CeramicNotch ? 68.77 / std::sqrt(er) : c.lineOhms;
    const double degrees = c.type == CeramicNotch ? 60.0 : c.lineDeg;
    bool built = true;
    for (int k = 1; k <= circuit->BranchCount; ++k) {
        BranchRecord& r = circuit->Branch[k];
        if (r.Kind != BranchKind::SLC || (c.type == HybridNotch && c.inductorNh == 0.0)) {
            continue;
        }
        const double cap = r.Value1, ind = r.Value2;
        const double wr = 1.0 / std::sqrt(ind * cap), fr = wr / (2 * Pi);
        const double lt = c.type == HybridNotch ? c.inductorNh * 1e-9
                                                : std::tan(degrees * Pi / 180.0 * fr / f0) * zr / wr;
        const double cx = 1.0 / (wr * wr * lt);
        const double wh = 2 * Pi * (f0 + b / 2);
        const double qb = 1.0 / (lt * wh * wh) - cx, qc = -cx / (ind * wh * wh);
        const double ca = (-qb + std::sqrt(qb * qb - 4 * qc)) / 2, cb = cx - ca;
        // The tapped resonator's reactance, Ca in series with Cb across the element: its slope
        // (w/2) dX/dw at fr more than ten times either way of the LC it stands for is no part
        // of the notch, and is not built (the hybrid keeps the LC).
        const auto reactance = [&](double w) {
            const double xe = c.type == HybridNotch ? w * lt : zr * std::tan(degrees * Pi / 180.0 * w / (2 * Pi * f0));
            return -1.0 / (w * ca) + xe / (1.0 - w * cb * xe);
        };
        const double dw = wr * 1e-6;
        const double slope = wr / 2 * (reactance(wr + dw) - reactance(wr - dw)) / (2 * dw);
        const bool nearItsLc = slope >= wr * ind / 10 && slope <= wr * ind * 10;
        if (!(lt > 0.0) || !(ca > 0.0) || !(cb > 0.0) || !std::isfinite(ca) || !std::isfinite(cb) || !nearItsLc) {
            built = built && c.type == HybridNotch;
            continue;
        }
        r.Kind = c.type == HybridNotch ? BranchKind::CCL : BranchKind::NotchStub;
        r.Value1 = ca;
        r.Value2 = cb;
        r.Value3 = c.type == HybridNotch ? lt : zr;
        r.Value4 = c.type == HybridNotch ? 0.0 : degrees;
        r.RefFrequency = c.type == HybridNotch ? 0.0 : f0; // a line's length is given at f0
    }
    RenumberNodes(circuit);
    const int n = s.Order;
    circuit->Termination[1] = Complex(z0 * (s.TerminationRatio == 1.0 ? s.GValue[0] : s.GValue[n + 1]), 0.0);
    circuit->Termination[2] = Complex(z0 * s.GValue[0], 0.0);
    return built;
}

// The construction's own notch for the typed values, swept by the tests' own measure.
// The least lossless loss (dB) of CircuitBlock between the asked edges, each moved in
// by 2 % of the width, less the asked cut-off level over the flat loss of the ends:
// negative where the kept notch lets a pass band into the asked stop band. A dense
// plain sweep of its own.
inline double StopBandMarginDb(const NotchTyped& c)
{
    AnaBlock->CapQ = AnaBlock->IndQ = AnaBlock->TLineQ = 1e15;
    const AskedFilter a = AskedOf(c);
    const double inset = 0.02 * a.width;
    const double lower = a.f0 - a.width / 2 + inset, upper = a.f0 + a.width / 2 - inset;
    constexpr int Points = 2000;
    double least = HUGE_VAL;
    for (int k = 0; k <= Points; ++k) {
        const double loss = SweptLossDb(lower + (upper - lower) * k / Points);
        least = std::isnan(loss) ? least : std::min(least, loss);
    }
    return least - (AskedFlatLossDb(a) + std::max(a.cutoffDb, a.rippleDb));
}

struct PartNotch {
    bool built = false;
    bool holdsStopBand = false; // StopBandMarginDb within the sweeps' sampling
    double centreDb = 0.0;
    double misfit = std::numeric_limits<double>::infinity(); // its centre as deep as the kept one must be
    std::string outside;
};

// Builds and measures it, then puts every block back.
inline PartNotch MeasurePartNotch(const NotchTyped& c)
{
    const SPECDAT spec = *SpecBlock;
    const auto circuit = std::make_unique<CIRCUIT>(*CircuitBlock);
    const TEMDAT tem = *TemBlock;
    const ANAPARAM ana = *AnaBlock;
    PartNotch part;
    part.built = BuildPartNotch(c);
    if (part.built) {
        part.centreDb = CentreLossDb(c); // lossless from here on
        const AskedFilter a = AskedOf(c);
        const Reached r = MeasureReached(a);
        part.outside = OutsideLimits(a, r);
        part.misfit = SweptMisfit(a, r, part.centreDb, std::min(CentreFloorDb(c), part.centreDb));
        part.holdsStopBand = StopBandMarginDb(c) >= -0.1;
    }
    *SpecBlock = spec;
    *CircuitBlock = *circuit;
    *TemBlock = tem;
    *AnaBlock = ana;
    return part;
}

// One notch drawn over everything its dialog accepts: orders 1 to 23 (the ceramic 2 to
// 10), 10 MHz to 10 GHz, stop bands of 0.2 to 20 % and in a third of the draws 20 to 45 %
// (the ceramic to its 32.5 %), the ripple from 0 (maximally flat) to 30 dB, the cut-off
// level at the ripple or up to 300 dB, ends 0 (a single termination) in an eighth of the
// draws, the field's extremes 1e-6 and 1e6 in a sixteenth each, else 1e-3 to 1e3, system
// impedances of 5 to 500 ohms, no tapped inductor or 0.1 nH to 1 uH, lines of 1 to 1000
// ohms and 1 to 89 degrees, every material and size of the ceramic.
inline NotchTyped WholeRangeDraw(std::mt19937& random, int type)
{
    const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    const auto logUniform = [&](double a, double b) { return std::exp(uniform(std::log(a), std::log(b))); };
    const auto oneIn = [&](int n) { return std::uniform_int_distribution<int>(1, n)(random) == 1; };
    const bool ceramic = type == CeramicNotch;
    NotchTyped c{type, std::uniform_int_distribution<int>(ceramic ? 2 : 1, ceramic ? 10 : 23)(random), 0, 0, 0, 0, 0};
    c.f0 = logUniform(10, 10000);
    c.width = c.f0 * (oneIn(3) ? uniform(0.2, ceramic ? 0.325 : 0.45) : logUniform(0.002, 0.2));
    c.rippleDb = oneIn(8) ? 0.0 : logUniform(0.001, oneIn(4) ? 30.0 : 1.0);
    c.cutoffDb = oneIn(3) ? c.rippleDb : logUniform(std::max(c.rippleDb, 0.01), 300.0);
    const int ends = std::uniform_int_distribution<int>(0, 15)(random);
    c.ends = ends < 2 ? 0.0 : ends == 2 ? 1e-6 : ends == 3 ? 1e6 : logUniform(1e-3, 1e3);
    c.systemOhms = logUniform(5, 500);
    c.inductorNh = oneIn(6) ? 0.0 : logUniform(0.1, 1000);
    c.lineOhms = logUniform(1, 1000);
    c.lineDeg = uniform(1, 89);
    c.dielectricItem = std::uniform_int_distribution<int>(0, 5)(random);
    c.sizeItem = std::uniform_int_distribution<int>(0, 8)(random);
    return c;
}

// Fields a Calc may leave as the previous construction left them.
enum CarriedField : unsigned {
    CarryOrder = 1,
    CarryBand = 2,   // centre and bandwidth
    CarryLevels = 4, // cut-off level and ripple
    CarryEnds = 8,
    CarrySystem = 16,
    CarryOwn = 32, // the notch's own fields (inductor; line impedance and length; material and size)
};

// What became of one Calc.
struct NotchCalc {
    bool accepted = false;
    std::string focus; // the field holding the focus after a refusal
    std::vector<std::string> notices; // every box shown
    double seconds = 0.0; // processor time the Calc took
    bool Told() const
    {
        return std::any_of(notices.begin(), notices.end(),
                           [](const std::string& m) { return m.rfind(NotchMissPrefix, 0) == 0; });
    }
};

// The numbers a miss message names ("the centre 12.0 dB short of 23.0 dB, an edge 9.3 %
// of the width off, the pass band 0.21 dB over the ripple, the flat loss 0.20 dB off,
// the stop band 4.1 dB short half-way in"), each against what the tests' own sweep of
// the kept notch reads: a claim within a factor two of the sweep's number (or a small
// sampling difference: 0.5 % of the width, 0.05 dB, 0.5 dB in the skirt), and at least
// half its limit, is confirmed; a miss the sweep reads at twice its limit must be named.
// Empty when every claim is, else what is not.
inline std::string UnconfirmedClaims(const NotchTyped& c, const std::string& message)
{
    const double centre = CentreLossDb(c); // lossless from here on
    const AskedFilter a = AskedOf(c);
    const Reached r = MeasureReached(a);
    std::string unconfirmed;
    // A loss beyond 60 dB is a notch where a pass band is asked, however deep: any claim
    // of more than half that is confirmed by any sweep of more.
    const auto near = [](double claimed, double swept, double slack) {
        claimed = std::min(claimed, 60.0);
        swept = std::min(swept, 60.0);
        return swept >= claimed / 2 - slack && swept <= 2 * claimed + slack;
    };
    const auto check = [&](const char* pattern, double swept, double slack, double half, const char* what) {
        std::smatch m;
        if (std::regex_search(message, m, std::regex(pattern))) {
            const double claimed = std::stod(m[1].str());
            if (!near(claimed, swept, slack) || swept < half) {
                unconfirmed += std::string(what) + " claimed " + m[1].str() + ", swept " + std::to_string(swept) + "; ";
            }
        }
    };
    if (message.find("no stop-band edge at the cut-off level") != std::string::npos) {
        return r.analysed ? "no edge claimed, the sweep finds both; " : "";
    }
    std::smatch m;
    if (std::regex_search(message, m, std::regex("the centre ([0-9.]+) dB short of ([0-9.]+) dB"))) {
        const double shortOf = std::stod(m[2].str()) - centre;
        if (!(std::fabs(shortOf - std::stod(m[1].str())) <= 0.1 + 0.01 * std::fabs(shortOf))) {
            unconfirmed += "centre claimed " + m[1].str() + " dB short, swept " + std::to_string(shortOf) + "; ";
        }
    }
    if (!r.analysed) {
        return unconfirmed + "the sweep finds no edge";
    }
    const double edge = 100 * std::max(std::fabs(r.lowerEdge), std::fabs(r.upperEdge));
    check("an edge ([0-9.]+) % of the width off", edge, 0.5, 1.0, "edge");
    check("the pass band ([0-9.]+) dB over the ripple", r.rippleDb - a.rippleDb, 0.05, 0.05, "ripple");
    check("the flat loss ([0-9.]+) dB off", std::fabs(r.flatOffDb), 0.05, 0.05, "flat loss");
    check("the stop band ([0-9.]+) dB short half-way in", r.skirtShortDb, 0.5, 1.5, "skirt");
    // A miss the sweep reads at twice its limit or more (and the slack) is one the message
    // must name: told an edge, a pass band 50 dB over is told less than it misses.
    const auto unclaimed = [&](const char* words, double swept, double twiceLimit, const char* what) {
        if (swept >= twiceLimit && message.find(words) == std::string::npos) {
            unconfirmed += std::string(what) + " " + std::to_string(swept) + " swept, not told; ";
        }
    };
    const ReachLimits limits;
    unclaimed("an edge ", edge, 200 * limits.edge + 0.5, "edge (% of the width)");
    unclaimed("the pass band ", r.rippleDb - a.rippleDb, 2 * limits.rippleDb + 0.05, "pass band over the ripple (dB)");
    unclaimed("the flat loss ", std::fabs(r.flatOffDb), 2 * limits.rippleDb + 0.05, "flat loss off (dB)");
    unclaimed("the stop band ", r.skirtShortDb, 2 * limits.skirtDb + 0.5, "stop band short half-way in (dB)");
    return unconfirmed;
}

// How one Calc stands, by the tests' own sweep, against the asked response and against the
// construction's own notch (`part`, measured before the Calc).
struct NotchJudgement {
    enum class Kind { Within, Told, Refused, SilentlyOutside } kind = Kind::Within;
    std::string faults; // what is unsound; empty when nothing
    double misfit = 0.0; // the kept notch's, as SweptMisfit with the centre floor below
    std::string unbuildable; // the kept arms no part can be (UnbuildableArms); empty when none
};

inline const char* KindName(NotchJudgement::Kind k)
{
    using K = NotchJudgement::Kind;
    return k == K::Within ? "within" : k == K::Told ? "told" : k == K::Refused ? "refused" : "silently outside";
}

class NotchDialogRoad : public MainWindowRoad {
protected:
    // Design > Band Stop > the notch > its dialog, typed and Calc'd once. The fields in
    // `carried` (CarriedField bits) are left as the dialog shows them from the previous
    // construction; `shown`, when given, gets every value as the dialog held it at Calc.
    NotchCalc Design(const NotchTyped& c, unsigned carried = 0, NotchTyped* shown = nullptr)
    {
        const auto at = std::find(std::begin(BandstopChoiceTypes), std::end(BandstopChoiceTypes), c.type);
        const int item = static_cast<int>(at - std::begin(BandstopChoiceTypes));
        ui.OnDialog("BSSelect", [item](QDialog& d) {
            Click(d, ("RadioGroup1Item" + std::to_string(item)).c_str());
            d.findChild<QPushButton*>("OK")->click();
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
        const auto accepted = std::make_shared<bool>(false);
        const auto focus = std::make_shared<std::string>();
        const auto held = std::make_shared<NotchTyped>(c);
        const auto seconds = std::make_shared<double>(0.0);
        ui.OnDialog("BandStop", [c, carried, accepted, focus, held, seconds](QDialog& d) {
            const auto typed = [carried](unsigned field) { return (carried & field) == 0; };
            Click(d, c.transfer);
            if (typed(CarryOrder)) {
                Type(d, "N", std::to_string(c.order));
            }
            if (typed(CarryBand)) {
                Type(d, "FO", TypedText(c.f0));
                Type(d, "BW", TypedText(c.width));
            }
            if (typed(CarryLevels)) {
                Type(d, "BWC", TypedText(c.cutoffDb));
                Type(d, "RP", TypedText(c.rippleDb));
            }
            if (typed(CarryEnds)) {
                Type(d, "T", TypedText(c.ends));
            }
            if (typed(CarrySystem)) {
                Type(d, "ZE", TypedText(c.systemOhms));
            }
            auto* dk = d.findChild<QComboBox*>("DK");
            auto* profile = d.findChild<QComboBox*>("Profile");
            if (typed(CarryOwn)) {
                if (c.type == CeramicNotch) {
                    dk->setCurrentIndex(c.dielectricItem);
                    if (c.typedEr > 0.0) {
                        dk->setEditText(QString::fromStdString(TypedText(c.typedEr)));
                    }
                    profile->setCurrentIndex(c.sizeItem);
                } else if (c.type == HybridNotch) {
                    dk->setEditText(QString::fromStdString(TypedText(c.inductorNh)));
                } else {
                    dk->setEditText(QString::fromStdString(TypedText(c.lineOhms)));
                    profile->setEditText(QString::fromStdString(TypedText(c.lineDeg)));
                }
            }
            ReadBack(d, *held);
            *seconds = PressProcessorSeconds([&d] { Click(d, "Calc"); });
            *accepted = d.result() == QDialog::Accepted;
            if (QWidget* field = d.focusWidget()) {
                // A combo box's edit is the box's own.
                *focus = (field->objectName().isEmpty() && field->parentWidget() != nullptr ? field->parentWidget()
                                                                                              : field)
                             ->objectName()
                             .toStdString();
            }
            return *accepted ? IdOk : IdCancel;
        });
        ui.ClearMessages();
        window_->BSFILExecute();
        NotchCalc r;
        r.accepted = *accepted;
        r.focus = *focus;
        r.seconds = *seconds;
        if (shown != nullptr) {
            *shown = *held;
        }
        for (const auto& m : ui.Messages()) {
            r.notices.push_back(m.text);
        }
        return r;
    }

    // The kept notch within the limits, told (the message's numbers confirmed by the sweep)
    // or refused (with a message, the circuit as it was); never shallower at its centre
    // than the floor or the construction's own notch, whichever is less (0.1 dB for the
    // two sweeps' rounding); never further off than the construction's own notch (by
    // SweptMisfit with that floor, a tenth of it for the sampling of the two measures,
    // nothing within the limits); refused only at a field or where the construction's
    // own notch does not build or cannot be measured (a check of the ceramic's package
    // refuses with its own message). One message at most per Calc; "Transformation
    // Error!" tells no miss; no kept arm unbuildable (UnbuildableArms). The construction's
    // own notch is measured (MeasurePartNotch, after the Calc) only where it decides.
    NotchJudgement Judge(const NotchTyped& c, const NotchCalc& r, const std::vector<unsigned char>& circuitBefore)
    {
        using K = NotchJudgement::Kind;
        NotchJudgement j;
        // One Calc, one message at most: a row of boxes is no answer.
        if (r.notices.size() > 1) {
            j.faults += std::to_string(r.notices.size()) + " message boxes; ";
        }
        if (!r.accepted) {
            j.kind = K::Refused;
            if (r.notices.empty()) {
                j.faults += "refused without a word; ";
            }
            if (Bytes(*CircuitBlock) != circuitBefore) {
                j.faults += "refused, yet the circuit changed; ";
            }
            // A field's refusal, or the ceramic's checks of its package (bandwidth, order,
            // the frequency limits of its size and material), name their cause; the
            // notch's own words after its Calc are judged against its own construction.
            const bool atField = !r.focus.empty() && r.focus != "Calc";
            const bool notchFailed = std::any_of(r.notices.begin(), r.notices.end(), [](const std::string& m) {
                return m.rfind(NotchMissPrefix, 0) == 0 || m.rfind("Transformation Error!", 0) == 0;
            });
            if (!atField && notchFailed) {
                const PartNotch part = MeasurePartNotch(c);
                if (part.built && std::isfinite(part.misfit)) {
                    j.faults += "refused off the fields where the construction's own notch builds; ";
                }
            }
            return j;
        }
        const double centre = CentreLossDb(c); // lossless from here on
        const AskedFilter a = AskedOf(c);
        const Reached reached = MeasureReached(a);
        const std::string outside = OutsideLimits(a, reached);
        const bool told = r.Told();
        const bool deep = centre >= CentreFloorDb(c) - 0.1;
        // No part has a negative or infinite value, nor a femtofarad on tens of millihenries.
        j.unbuildable = UnbuildableArms(a, c.systemOhms);
        if (!j.unbuildable.empty()) {
            j.faults += "unbuildable: " + j.unbuildable;
        }
        if (!told && outside.empty() && deep) {
            return j; // within, and as deep as asked
        }
        const PartNotch part = MeasurePartNotch(c);
        const double floor = part.built ? std::min(CentreFloorDb(c), part.centreDb) : CentreFloorDb(c);
        // Held to the construction's own depth where that is shallower.
        const Reached held = MeasureReached(a, {}, floor - 0.1);
        const std::string outsideHeld = OutsideLimits(a, held);
        j.misfit = SweptMisfit(a, held, centre, floor - 0.1);
        const bool shallow = !(centre >= floor - 0.1);
        j.kind = told ? K::Told : outsideHeld.empty() && !shallow ? K::Within : K::SilentlyOutside;
        if (told) {
            const auto message = std::find_if(r.notices.begin(), r.notices.end(), [](const std::string& m) {
                return m.rfind(NotchMissPrefix, 0) == 0;
            });
            if (const std::string claims = UnconfirmedClaims(c, *message); !claims.empty()) {
                j.faults += "told what the sweep does not confirm: " + claims;
            }
        } else if (!outsideHeld.empty()) {
            // "Transformation Error!" says a tap failed, not what the kept notch misses.
            const bool onlyTapError = std::any_of(r.notices.begin(), r.notices.end(), [](const std::string& m) {
                return m.rfind("Transformation Error!", 0) == 0;
            });
            j.faults += std::string(onlyTapError ? "kept with only \"Transformation Error!\", " : "") +
                        "silently outside: " + outsideHeld;
        }
        if (shallow) {
            j.faults += "centre " + std::to_string(centre) + " dB, under " + std::to_string(floor) + " dB; ";
        }
        // A notch that holds the asked stop band where the construction's own lets a pass
        // band into it is the better band-stop, however far its edges and ripple are off.
        const bool holdsWhereOwnLeaks = !part.holdsStopBand && StopBandMarginDb(c) >= -0.1;
        if (part.built && (!outsideHeld.empty() || shallow) && !holdsWhereOwnLeaks) {
            const double partMisfit = std::max(part.misfit, 1.0);
            if (j.misfit > 1.1 * partMisfit) {
                j.faults += "further off (" + std::to_string(j.misfit) + ") than the construction's own notch (" +
                            std::to_string(part.misfit) + "); ";
            }
        }
        return j;
    }

    // The Calc and its judgement.
    NotchJudgement DesignAndJudge(const NotchTyped& c, NotchCalc* calc = nullptr)
    {
        const auto before = Bytes(*CircuitBlock);
        const NotchCalc r = Design(c);
        if (calc != nullptr) {
            *calc = r;
        }
        return Judge(c, r, before);
    }

private:
    // The number a field shows (the dialog reads the same text); `fallback` where none.
    static double Shown(QDialog& d, const char* name, double fallback)
    {
        auto* edit = d.findChild<QLineEdit*>(name);
        double v = fallback;
        return edit != nullptr && std::sscanf(edit->text().toStdString().c_str(), "%lf", &v) == 1 ? v : fallback;
    }

    static void ReadBack(QDialog& d, NotchTyped& held)
    {
        held.order = static_cast<int>(Shown(d, "N", held.order));
        held.f0 = Shown(d, "FO", held.f0);
        held.width = Shown(d, "BW", held.width);
        held.cutoffDb = Shown(d, "BWC", held.cutoffDb);
        held.rippleDb = Shown(d, "RP", held.rippleDb);
        held.ends = Shown(d, "T", held.ends);
        held.systemOhms = Shown(d, "ZE", held.systemOhms);
        auto* dk = d.findChild<QComboBox*>("DK");
        auto* profile = d.findChild<QComboBox*>("Profile");
        const auto number = [](QComboBox* box, double fallback) {
            double v = fallback;
            return std::sscanf(box->currentText().toStdString().c_str(), "%lf", &v) == 1 ? v : fallback;
        };
        if (held.type == CeramicNotch) {
            held.dielectricItem = dk->currentIndex();
            held.sizeItem = profile->currentIndex();
        } else if (held.type == HybridNotch) {
            held.inductorNh = number(dk, held.inductorNh);
        } else {
            held.lineOhms = number(dk, held.lineOhms);
            held.lineDeg = number(profile, held.lineDeg);
        }
    }

    static void Type(QDialog& d, const char* name, const std::string& text)
    {
        auto* edit = d.findChild<QLineEdit*>(name);
        ASSERT_NE(edit, nullptr) << name;
        edit->setText(QString::fromStdString(text));
    }

    static void Click(QDialog& d, const char* name)
    {
        auto* button = d.findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
};

} // namespace corvane::testing
