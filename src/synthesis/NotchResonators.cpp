#include "synthesis/NotchResonators.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "circuit/BranchEdit.h"
#include "circuit/BranchTransforms.h"
#include "platform/Ui.h"
#include "prototype/AutoSelect.h"
#include "design/TemBlock.h"
#include "design/TextFormat.h"
#include "synthesis/BandstopLC.h"
#include "synthesis/LadderSynthesis.h"
#include "synthesis/ResponseTuner.h"
#include "synthesis/TemNetworkParts.h"

namespace corvane {

namespace {

constexpr int HybridNotchType = 29;

// The sixth value of a spacing line tells the outline which construction it belongs to.
constexpr double LumpedSpacingTag = 2.1;
constexpr double CeramicSpacingTag = 4.3;
constexpr double LoadedLineTag = 1.0;
constexpr double CeramicResonatorDeg = 60.0;
constexpr double SpacingLineDeg = 90.0;

struct TapCapacitors {
    double ca;
    double cb;
};

double ResonanceHz(const BranchRecord& lc) { return 1.0 / (TwoPi * std::sqrt(lc.Value2 * lc.Value1)); }

// What a tap needs to know of the element it is built around, at the LC's resonance
// wr: its reactance as an inductance X/wr, and its reactance slope dX/dw. A lumped
// inductor has both equal to its inductance; a shorted line has a steeper slope than
// the inductance it shows at one frequency.
struct ElementAtResonance {
    double inductance;
    double slope;
};

// Ca + Cb resonates the element at the LC's resonance, and Ca gives the branch the
// LC's reactance slope there, which with the resonance decides the response near the
// stop band. With p = Ca / (Ca + Cb) the branch has dX/dw = (inductance + slope) / p^2
// at wr and the LC 2 L, so p = sqrt((inductance + slope) / (2 L)). An element at or
// above the LC's own inductance, or a line past a quarter wave, leaves no positive pair.
std::optional<TapCapacitors> SolveTap(const BranchRecord& lc, const ElementAtResonance& element)
{
    const double wr = TwoPi * ResonanceHz(lc);
    const double ceq = 1.0 / (wr * wr * element.inductance);
    const double ca = ceq * std::sqrt((element.inductance + element.slope) / (2.0 * lc.Value2));
    const double cb = ceq - ca;
    if (!(element.inductance > 0.0) || !(ca > 0.0) || !(cb > 0.0) || !std::isfinite(ca) || !std::isfinite(cb)) {
        return std::nullopt;
    }
    return TapCapacitors{ca, cb};
}

// The element a tap is built around, by its reactance X(f) (ohms): an inductor lx, or
// a shorted line of impedance zr that is `degrees` long at f0.
struct TapElement {
    double lx = 0.0;
    double zr = 0.0;
    double degrees = 0.0;
    double f0 = 0.0;
    double Reactance(double f) const
    {
        if (zr == 0.0) {
            return TwoPi * f * lx;
        }
        return zr * std::tan(degrees * DegToRad * f / f0);
    }
};

// Ca and Cb that resonate the tapped element where the LC resonates and give it the
// LC's rise of reactance from band edge f1 to f2, which with the resonance decides the
// stop band's edges (a match of the slope at resonance alone leaves the tap's own
// parallel resonance, above the band, to pull the edges down by up to a fifth of the
// width). With a = 1/Ca, b = Cb and T(b) = X / (1 - w b X) the reactance of the element
// beside Cb, the branch has T(b) - a / w: resonance gives a = wr T(wr, b), which leaves
// one equation in b rising from below zero at b = 0 (when the element's reactance
// spreads less between the edges than the LC's) to infinity where Cb resonates the
// element at f2. No root there: no tap.
std::optional<TapCapacitors> SolveSecantTap(const BranchRecord& lc, const TapElement& element, double f1, double f2)
{
    const double fr = ResonanceHz(lc);
    const double w1 = TwoPi * f1;
    const double w2 = TwoPi * f2;
    const double wr = TwoPi * fr;
    const double rise = (w2 - w1) * lc.Value2 + (1.0 / w1 - 1.0 / w2) / lc.Value1;
    const double e1 = element.Reactance(f1);
    const double e2 = element.Reactance(f2);
    const double er = element.Reactance(fr);
    if (!(e1 > 0.0) || !(e2 > 0.0) || !(er > 0.0) || !std::isfinite(e2) || !(f2 > fr && fr > f1)) {
        return std::nullopt;
    }
    const auto beside = [](double w, double e, double b) { return e / (1.0 - w * b * e); };
    const auto mismatch = [&](double b) {
        const double a = wr * beside(wr, er, b);
        return (beside(w2, e2, b) - a / w2) - (beside(w1, e1, b) - a / w1) - rise;
    };
    double low = 0.0;
    double high = 1.0 / (w2 * e2);
    if (!(mismatch(low) < 0.0)) {
        return std::nullopt;
    }
    constexpr int Halvings = 200;
    for (int i = 0; i < Halvings && high - low > 1e-15 * high; ++i) {
        const double mid = 0.5 * (low + high);
        (mismatch(mid) < 0.0 ? low : high) = mid;
    }
    const double cb = 0.5 * (low + high);
    const double ca = 1.0 / (wr * beside(wr, er, cb));
    if (!(ca > 0.0) || !(cb > 0.0) || !std::isfinite(ca) || !std::isfinite(cb)) {
        return std::nullopt;
    }
    return TapCapacitors{ca, cb};
}

// The shunt resonator record (kind 21 or 22), nodes left to the renumbering.
BranchRecord ResonatorRecord(int32_t kind, const TapCapacitors& tap, double v3, double v4, double qFrequency)
{
    BranchRecord rec = MakeBranch(kind, 0, tap.ca, tap.cb, v3, qFrequency);
    rec.Value4 = v4;
    return rec;
}

// The band-stop ladder of the prototype at the system impedance; the internal-
// impedance field keeps its value.
void BuildBandstopLadder(SPECDAT& s, CIRCUIT* c, double fg)
{
    const double kept = s.InternalImpedance;
    s.InternalImpedance = s.SystemImpedance;
    SynthesizeBandstopLC(c, &s, s.Bandwidth, fg);
    s.InternalImpedance = kept;
}

// Every series parallel-LC becomes its dual, a shunt series-LC, between 90-degree
// lines. A line of impedance K inverts what lies beyond it, so a turned arm stands
// between two lines of one impedance K, scaled by K^2, and an end arm turned with
// K equal to its termination keeps that termination. Between equal ends every line
// has their impedance. Between unequal ends the lines before the shunt arm `stepAt`
// (1-based, of the ladder) take the first end's impedance and those after it the
// last end's: away from the stop band, where the resonators let everything through,
// the ends then meet at one impedance step and the loss is the flat mismatch of the
// ends at every frequency, as in the ladder; lines of one impedance between unequal
// ends stand on a standing wave whose phase the lines' dispersion moves, which
// lifts the loss beside the stop band by tenths of a dB.
void SpaceResonators(CIRCUIT* c, double tag, int stepAt)
{
    const double first = c->Termination[2].real();
    const double last = c->Termination[1].real();
    const auto levelAfter = [&](int k) { return k < stepAt ? first : last; }; // line behind arm k
    for (int k = c->BranchCount; k >= 1; --k) {
        const BranchRecord& arm = c->Branch[k];
        if (arm.Series == 0 || arm.Kind != BranchKind::PLC) {
            continue;
        }
        const double z = levelAfter(k);
        BranchRecord line = MakeBranch(BranchKind::TLine, 1, z, SpacingLineDeg, 0.0, c->RefFrequency);
        line.Value6 = tag;
        DualBranches(k, k, c); // against the first end's impedance
        const double scale = (z / first) * (z / first);
        c->Branch[k].Value1 /= scale;
        c->Branch[k].Value2 *= scale;
        if (k != c->BranchCount) {
            InsertBranch(k, line, c);
        }
        if (k != 1) {
            InsertBranch(k - 1, line, c);
        }
    }
}

// The shunt arms of the ladder, 1-based, where the lines may change impedance.
std::vector<int> ShuntArms(const CIRCUIT& ladder)
{
    std::vector<int> arms;
    for (int k = 1; k <= ladder.BranchCount; ++k) {
        if (ladder.Branch[k].Series == 0) {
            arms.push_back(k);
        }
    }
    return arms;
}

bool EqualEnds(const CIRCUIT& c)
{
    const double first = c.Termination[2].real();
    const double last = c.Termination[1].real();
    return std::fabs(first - last) <= 1e-9 * std::max(first, last);
}

// The worst loss of CircuitBlock over the ends' level beside the stop band (out to
// three widths from each asked edge).
double WorstPassExcessDb(const SPECDAT& s, double levelDb)
{
    constexpr int Points = 300;
    const double f1 = s.CenterFrequency - s.Bandwidth / 2.0;
    const double f2 = s.CenterFrequency + s.Bandwidth / 2.0;
    double worst = -std::numeric_limits<double>::infinity();
    for (int k = 0; k <= Points; ++k) {
        const double reach = 3.0 * s.Bandwidth * k / Points;
        for (const double f : {f1 - reach, f2 + reach}) {
            const double loss = LosslessLossDb(f);
            worst = std::max(worst, std::isfinite(loss) ? loss - levelDb : std::numeric_limits<double>::infinity());
        }
    }
    return worst;
}

char FirstElementFor(int order) { return order % 2 == 1 ? 'S' : 'P'; }

// What each series LC of the spaced ladder becomes: itself, a tapped inductor (kind
// 21) or a tapped shorted line `degrees` long at f0 (kind 22).
struct ResonatorPlan {
    enum class Element { None, Inductor, Line };
    Element element = Element::None;
    double lx = 0.0;      // H
    double zr = 0.0;      // ohms
    double degrees = 0.0; // at f0
    double f0 = 0.0;
    double f1 = 0.0, f2 = 0.0; // the stop band's edges, Hz
    double tag = 0.0;     // sixth value of a line resonator
    // A resonator without a tap: shown, then the design refused (lines) or the LC kept.
    const char* failure = nullptr;
    bool keepUntapped = false;
};

// A move of an LC: its resonance by the factor 1 + shift, its reactance slope by
// 1 + slope.
struct LcMove {
    double shift = 0.0;
    double slope = 0.0;
};

BranchRecord AdjustedLc(const BranchRecord& lc, const LcMove& move)
{
    const double wr = TwoPi * ResonanceHz(lc) * (1.0 + move.shift);
    BranchRecord moved = lc;
    moved.Value2 = lc.Value2 * (1.0 + move.slope);
    moved.Value1 = 1.0 / (wr * wr * moved.Value2);
    return moved;
}

bool PositiveFinite(double v) { return std::isfinite(v) && v > 0.0; }

// The resonator standing for one LC, or nothing when its tap has no positive pair.
std::optional<BranchRecord> ResonatorFor(const BranchRecord& lc, const ResonatorPlan& plan)
{
    if (!PositiveFinite(lc.Value1) || !PositiveFinite(lc.Value2)) {
        return std::nullopt;
    }
    switch (plan.element) {
    case ResonatorPlan::Element::None:
        return lc;
    case ResonatorPlan::Element::Inductor: {
        const auto tap = SolveSecantTap(lc, TapElement{plan.lx, 0.0, 0.0, 0.0}, plan.f1, plan.f2);
        if (!tap) {
            return std::nullopt;
        }
        return ResonatorRecord(BranchKind::CCL, *tap, plan.lx, 0.0, 0.0);
    }
    case ResonatorPlan::Element::Line: {
        const auto tap = SolveSecantTap(lc, TapElement{0.0, plan.zr, plan.degrees, plan.f0}, plan.f1, plan.f2);
        if (!tap) {
            return std::nullopt;
        }
        BranchRecord rec = ResonatorRecord(BranchKind::NotchStub, *tap, plan.zr, plan.degrees, plan.f0);
        rec.Value6 = plan.tag;
        return rec;
    }
    }
    return std::nullopt;
}

// CircuitBlock := the spaced ladder with every series LC, moved, rebuilt by the plan:
// one move for all, or one for each LC in circuit order. A resonator without a tap
// shows the plan's failure when `report` and stays the LC (keepUntapped) or fails the
// rebuild: false.
bool RebuildResonators(const CIRCUIT& spaced, const ResonatorPlan& plan, std::span<const LcMove> moves, bool report)
{
    CIRCUIT* c = CircuitBlock;
    *c = spaced;
    std::size_t resonator = 0;
    for (int k = 1; k <= c->BranchCount; ++k) {
        if (c->Branch[k].Kind != BranchKind::SLC) {
            continue;
        }
        const LcMove& move = moves[std::min(resonator++, moves.size() - 1)];
        const BranchRecord lc = AdjustedLc(c->Branch[k], move);
        if (const auto resonator = ResonatorFor(lc, plan)) {
            c->Branch[k] = *resonator;
            continue;
        }
        if (report && plan.failure != nullptr) {
            ShowSystemMessage(plan.failure);
        }
        if (!plan.keepUntapped) {
            return false;
        }
        c->Branch[k] = lc;
    }
    RenumberNodes(c);
    return true;
}

// Coming out of the stop band from fg towards `side`, where the loss of CircuitBlock
// first falls below levelDb (refined on the solver); 0 when not within `reach` Hz.
double StopBandEdge(double fg, double side, double reach, double levelDb)
{
    constexpr int Steps = 400;
    constexpr int Halvings = 48;
    double inside = fg;
    for (int k = 1; k <= Steps; ++k) {
        const double f = fg + side * reach * k / Steps;
        const double loss = LosslessLossDb(f);
        if (!std::isfinite(loss)) {
            return 0.0;
        }
        if (loss < levelDb) {
            double outside = f;
            for (int i = 0; i < Halvings; ++i) {
                const double mid = 0.5 * (inside + outside);
                (LosslessLossDb(mid) < levelDb ? outside : inside) = mid;
            }
            return 0.5 * (inside + outside);
        }
        inside = f;
    }
    return 0.0;
}

// The resonators match the LC ladder's only at their resonance, and the spacing lines
// are quarter waves only at fg: across a stop band of a few per cent the edges move by
// up to a fifth of its width. One common move of every resonator's resonance and slope
// puts the edges back where the LC ladder has them, at f0 -+ B/2 on levelDb.
LcMove TuneStopBandEdges(const CIRCUIT& spaced, const ResonatorPlan& plan, const SPECDAT& s, double fg, double levelDb)
{
    constexpr double EdgeTolerance = 0.02; // of the width; the tuner aims at a tenth of it
    const double width = s.Bandwidth;
    const double f1 = s.CenterFrequency - width / 2.0;
    const double f2 = s.CenterFrequency + width / 2.0;
    std::vector<double> x{0.0, 0.0};
    const Residuals edges = [&](std::span<const double> v, std::span<double> r) {
        const LcMove common{v[0], v[1]};
        if (!RebuildResonators(spaced, plan, std::span(&common, 1), false)) {
            return false;
        }
        const double lower = StopBandEdge(fg, -1.0, 3.0 * width, levelDb);
        const double upper = StopBandEdge(fg, 1.0, 3.0 * width, levelDb);
        if (lower == 0.0 || upper == 0.0) {
            return false;
        }
        r[0] = (lower - f1) / (EdgeTolerance * width);
        r[1] = (upper - f2) / (EdgeTolerance * width);
        return true;
    };
    TuneUnknowns(x, 2, edges);
    return LcMove{x[0], x[1]};
}

// The band-stop frequency of the low-pass x on one side of the stop band: the band-stop
// mapping x = B / |f - fg^2 / f| solved for f.
double BandstopFrequency(double x, double side, double bandwidth, double fg)
{
    const double a = bandwidth / x;
    return (side * a + std::sqrt(a * a + 4.0 * fg * fg)) / 2.0;
}

bool EqualRipple(const SPECDAT& s) { return s.TransferType == TransferChebyshev && s.RippleDb > 0.0; }

// The prototype's loss half-way into the stop band (low-pass x = 2), over the ends'
// flat loss: the cut-off level less the ripple.
double PrototypeSkirtDb(const SPECDAT& s, double levelDb)
{
    return levelDb - s.RippleDb + RejectionAttenuationDb(s, 2.0);
}

// How far CircuitBlock misses the asked stop band.
struct StopBandMiss {
    double edge = 0.0;     // the farther edge from the asked one, in widths
    double passDb = 0.0;   // most over the level beside the stop band
    double splitDb = 0.0;  // most under the level between the edges
    double skirtDb = 0.0;  // most under the prototype half-way into the stop band
    // In units of the tuned limits: 2 % of the width, 0.1 dB, 3 dB for the skirt.
    double Misfit() const { return std::max({edge / 0.02, passDb / 0.1, splitDb / 0.1, skirtDb / 3.0}); }
};

StopBandMiss MeasureStopBandMiss(const SPECDAT& s, double fg, double levelDb)
{
    StopBandMiss miss;
    const double width = s.Bandwidth;
    const double lower = StopBandEdge(fg, -1.0, 3.0 * width, levelDb);
    const double upper = StopBandEdge(fg, 1.0, 3.0 * width, levelDb);
    if (lower == 0.0 || upper == 0.0) {
        miss.edge = std::numeric_limits<double>::infinity();
        return miss;
    }
    const double f1 = s.CenterFrequency - width / 2.0;
    const double f2 = s.CenterFrequency + width / 2.0;
    miss.edge = std::max(std::fabs(lower - f1), std::fabs(upper - f2)) / width;
    miss.passDb = WorstPassExcessDb(s, levelDb);
    // A loss that dips under the level between the resonators' notches splits the stop
    // band, which the walk out from its centre may step over.
    constexpr int Points = 400;
    for (int k = 1; k < Points; ++k) {
        miss.splitDb = std::max(miss.splitDb, levelDb - LosslessLossDb(lower + (upper - lower) * k / Points));
    }
    if (EqualRipple(s)) {
        const double skirtDb = PrototypeSkirtDb(s, levelDb);
        for (const double side : {-1.0, 1.0}) {
            miss.skirtDb = std::max(miss.skirtDb, skirtDb - LosslessLossDb(BandstopFrequency(2.0, side, width, fg)));
        }
    }
    return miss;
}

double StopBandMisfit(const SPECDAT& s, double fg, double levelDb) { return MeasureStopBandMiss(s, fg, levelDb).Misfit(); }

// What the user is told of a tuned notch that stays outside the limits.
std::string MissText(const StopBandMiss& miss)
{
    std::string parts;
    const auto add = [&parts](const std::string& part) { parts += (parts.empty() ? "" : ", ") + part; };
    if (miss.edge > 0.022) {
        add(FormatText("an edge %.1f %% of the width off", 100.0 * miss.edge));
    }
    if (miss.passDb > 0.11 || miss.splitDb > 0.11) {
        add(FormatText("the pass band %.2f dB over the ripple", std::max(miss.passDb, miss.splitDb)));
    }
    if (miss.skirtDb > 3.3) {
        add(FormatText("the stop band %.1f dB short half-way in", miss.skirtDb));
    }
    return FormatText(NotchTuningMissMessage, parts.c_str());
}

// Where the prototype's pass band has its extremes, as low-pass frequencies in (0, 1):
// the reflection zeros cos((2k-1) pi / 2N) and the peaks cos(k pi / N), from the band
// edge outwards. The extreme at 0 lies at 0 Hz and infinity, where the lines set the
// loss: not one of them.
struct RippleExtreme {
    double x;
    bool peak;
};

std::vector<RippleExtreme> PrototypeExtremes(int order)
{
    std::vector<RippleExtreme> extremes;
    for (int k = 1; k < 2 * order; ++k) {
        const double x = std::cos(k * std::numbers::pi / (2.0 * order));
        if (x > 1e-9) {
            extremes.push_back({x, k % 2 == 0});
        }
    }
    return extremes;
}

// The loss beside one side of the stop band at the prototype's ripple extremes (in the
// prototype's order, from the edge outwards), and the most beyond the outermost one.
struct SideExtremes {
    std::vector<double> lossDb;
    double tailDb = 0.0;
};

// Each extreme searched close to where the prototype has it: always defined, and a
// response far from equal ripple is not read at the ends of a wide search.
SideExtremes SampledSide(std::span<const RippleExtreme> extremes, double side, const SPECDAT& s, double fg)
{
    SideExtremes found;
    for (const RippleExtreme& e : extremes) {
        const double f = BandstopFrequency(e.x, side, s.Bandwidth, fg);
        const double reach = 0.15 * std::fabs(BandstopFrequency(std::min(1.0, 1.15 * e.x), side, s.Bandwidth, fg) - f);
        found.lossDb.push_back(LosslessExtremeLossDb(f - reach, f + reach, e.peak ? 1.0 : -1.0));
    }
    found.tailDb = -std::numeric_limits<double>::infinity();
    for (const double shrink : {0.8, 0.6, 0.45, 0.3}) {
        found.tailDb =
            std::max(found.tailDb, LosslessLossDb(BandstopFrequency(shrink * extremes.back().x, side, s.Bandwidth, fg)));
    }
    return found;
}

// The extremes the sweep shows, from the edge out to a third of the outermost one's
// low-pass frequency; nothing when they are not the prototype's in count and kind.
std::optional<SideExtremes> MeasuredSide(std::span<const RippleExtreme> extremes, double side, const SPECDAT& s,
                                         double fg)
{
    constexpr int Points = 240;
    const double farthest = 0.3 * extremes.back().x;
    std::vector<double> f(Points + 1), loss(Points + 1);
    for (int k = 0; k <= Points; ++k) {
        const double x = 1.0 - (1.0 - farthest) * k / Points;
        f[k] = BandstopFrequency(x, side, s.Bandwidth, fg);
        loss[k] = LosslessLossDb(f[k]);
        if (!std::isfinite(loss[k])) {
            return std::nullopt;
        }
    }
    SideExtremes found;
    std::size_t next = 0;
    int last = 0;
    for (int k = 1; k < Points; ++k) {
        const bool peak = loss[k] >= loss[k - 1] && loss[k] > loss[k + 1];
        const bool dip = loss[k] <= loss[k - 1] && loss[k] < loss[k + 1];
        if (!peak && !dip) {
            continue;
        }
        if (next == extremes.size()) {
            break; // further out: part of the tail
        }
        if (extremes[next].peak != peak) {
            return std::nullopt;
        }
        found.lossDb.push_back(LosslessExtremeLossDb(std::min(f[k - 1], f[k + 1]), std::max(f[k - 1], f[k + 1]),
                                                     peak ? 1.0 : -1.0));
        ++next;
        last = k;
    }
    if (next != extremes.size()) {
        return std::nullopt;
    }
    found.tailDb = *std::max_element(loss.begin() + last + 1, loss.end());
    return found;
}

// Between unequal ends the spacing lines' dispersion tilts the ripple beside the stop
// band unevenly, which no common move undoes; tapped resonators leave the LC's
// reactance inside the stop band. Each LC is moved on its own (2N unknowns) until the
// loss at both asked edges is the level and, on each side, every extreme of the
// prototype's ripple is the flat loss (zeros, or less) or the level (peaks), the loss
// beyond them stays under the level and half-way into the stop band it is at least the
// prototype's. Each extreme is read near where the prototype has it (Sampled: always
// defined, for a far start) or where the sweep shows it (Measured: once the sweep's
// extremes are the prototype's in count and kind).
enum class RippleReading { Sampled, Measured };

std::vector<LcMove> TuneStopBandRipple(const CIRCUIT& spaced, const ResonatorPlan& plan, const SPECDAT& s, double fg,
                                       double levelDb, const std::vector<LcMove>& start, RippleReading reading)
{
    constexpr double RippleTolerance = 0.1; // dB; the tuner aims at a tenth of it
    constexpr double SkirtTolerance = 3.0;  // dB
    const int n = s.Order;
    if (2 * static_cast<std::size_t>(n) > MaxTunedUnknowns) {
        return start;
    }
    const double flatDb = levelDb - s.RippleDb;
    const double skirtDb = PrototypeSkirtDb(s, levelDb);
    const double f1 = s.CenterFrequency - s.Bandwidth / 2.0;
    const double f2 = s.CenterFrequency + s.Bandwidth / 2.0;
    const std::vector<RippleExtreme> extremes = PrototypeExtremes(n);
    // Resonances in per cent: the tuner limits each step of an unknown below 1 to 0.25.
    constexpr double ShiftUnit = 0.01;
    std::vector<double> x;
    for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
        const LcMove& from = start[std::min(k, start.size() - 1)];
        x.push_back(from.shift / ShiftUnit);
        x.push_back(from.slope);
    }
    std::vector<LcMove> moves(static_cast<std::size_t>(n));
    const auto movesOf = [&](std::span<const double> v) {
        for (std::size_t k = 0; k < moves.size(); ++k) {
            moves[k] = LcMove{v[2 * k] * ShiftUnit, v[2 * k + 1]};
        }
    };
    const bool measured = reading == RippleReading::Measured;
    const Residuals ripple = [&](std::span<const double> v, std::span<double> r) {
        movesOf(v);
        if (!RebuildResonators(spaced, plan, moves, false)) {
            return false;
        }
        std::size_t i = 0;
        r[i++] = (LosslessLossDb(f1) - levelDb) / RippleTolerance;
        r[i++] = (LosslessLossDb(f2) - levelDb) / RippleTolerance;
        for (const double side : {-1.0, 1.0}) {
            const std::optional<SideExtremes> found =
                measured ? MeasuredSide(extremes, side, s, fg) : SampledSide(extremes, side, s, fg);
            if (!found) {
                return false;
            }
            for (std::size_t k = 0; k < extremes.size(); ++k) {
                const double over = found->lossDb[k] - (extremes[k].peak ? levelDb : flatDb);
                r[i++] = (extremes[k].peak ? over : std::max(over, 0.0)) / RippleTolerance;
            }
            r[i++] = std::max(found->tailDb - levelDb, 0.0) / RippleTolerance;
            const double inside = BandstopFrequency(2.0, side, s.Bandwidth, fg);
            r[i++] = std::min(LosslessLossDb(inside) - skirtDb, 0.0) / SkirtTolerance;
        }
        return std::all_of(r.begin(), r.end(), [](double e) { return std::isfinite(e); });
    };
    const std::size_t count = 6 + 2 * extremes.size();
    const double before = StopBandMisfit(s, fg, levelDb);
    // Up to twenty unknowns from a start a few tenths of a dB off: more steps than the
    // tuner's default before the misfit stops falling.
    TunerSettings settings;
    settings.maxIterations = 150;
    TuneUnknowns(x, count, ripple, settings);
    // Judged on the whole sweep: a search that wandered from the start is undone.
    if (StopBandMisfit(s, fg, levelDb) > before) {
        RebuildResonators(spaced, plan, start, false);
        return start;
    }
    return moves;
}

// The ladder spaced with the lines' impedance step at shunt arm stepAt, its resonators
// rebuilt by the plan, moved together onto the asked edges and (for an equal ripple)
// each onto the prototype's ripple; and how far it then misses.
struct SpacedNotch {
    std::unique_ptr<CIRCUIT> spaced;
    std::vector<LcMove> moves{LcMove{}};
    double misfit = std::numeric_limits<double>::infinity();
};

SpacedNotch SpaceAndTune(const CIRCUIT& ladder, const ResonatorPlan& plan, const SPECDAT& s, double fg, double levelDb,
                         double tag, int stepAt)
{
    SpacedNotch notch;
    *CircuitBlock = ladder;
    SpaceResonators(CircuitBlock, tag, stepAt);
    RenumberNodes(CircuitBlock);
    notch.spaced = std::make_unique<CIRCUIT>(*CircuitBlock);
    const LcMove none;
    if (RebuildResonators(*notch.spaced, plan, std::span(&none, 1), false)) {
        const LcMove common = TuneStopBandEdges(*notch.spaced, plan, s, fg, levelDb);
        notch.moves = {common};
        if (EqualRipple(s)) {
            notch.moves = TuneStopBandRipple(*notch.spaced, plan, s, fg, levelDb, notch.moves, RippleReading::Sampled);
        }
        notch.misfit = StopBandMisfit(s, fg, levelDb);
    }
    return notch;
}

// The band-stop ladder of the prototype, spaced by lines, its resonators rebuilt by the
// plan and tuned to the ladder's edges (between unequal ends also to its ripple, the
// lines' impedance step placed where the tuned notch comes closest). False after the
// plan's message.
bool BuildSpacedNotch(SPECDAT& s, double fg, double spacingTag, ResonatorPlan plan)
{
    plan.f1 = s.CenterFrequency - s.Bandwidth / 2.0;
    plan.f2 = s.CenterFrequency + s.Bandwidth / 2.0;
    CIRCUIT* c = CircuitBlock;
    BuildBandstopLadder(s, c, fg);
    // The lumped ladder is the asked response: its loss at the asked edge is the level
    // the built notch must cross there.
    const double levelDb = LosslessLossDb(s.CenterFrequency + s.Bandwidth / 2.0);
    const auto ladder = std::make_unique<CIRCUIT>(*c);
    const std::vector<int> arms = ShuntArms(*ladder);
    const bool tuned = plan.element != ResonatorPlan::Element::None || !EqualEnds(*ladder);
    if (!std::isfinite(levelDb) || arms.empty() || !tuned) {
        // The spaced LC ladder between equal ends is left as it is built: exact with
        // ideal inverters, its lines' dispersion is its one error.
        SpaceResonators(c, spacingTag, arms.empty() ? 1 : arms.front());
        RenumberNodes(c);
        const auto spaced = std::make_unique<CIRCUIT>(*c);
        const LcMove none;
        return RebuildResonators(*spaced, plan, std::span(&none, 1), true);
    }
    // Between equal ends every line has their impedance, wherever the step.
    const std::vector<int> steps = EqualEnds(*ladder) ? std::vector<int>{arms.front()} : arms;
    SpacedNotch best;
    for (const int arm : steps) {
        SpacedNotch candidate = SpaceAndTune(*ladder, plan, s, fg, levelDb, spacingTag, arm);
        if (!best.spaced || candidate.misfit < best.misfit) {
            best = std::move(candidate);
        }
    }
    const LcMove none;
    if (!RebuildResonators(*best.spaced, plan, std::span(&none, 1), true)) {
        return false;
    }
    RebuildResonators(*best.spaced, plan, best.moves, false);
    if (EqualRipple(s)) {
        TuneStopBandRipple(*best.spaced, plan, s, fg, levelDb, best.moves, RippleReading::Measured);
        // Kept, as near as the resonators reach, but not passed off as the asked one
        // (a tenth over a limit is the tuner's own margin, not a miss).
        if (const StopBandMiss miss = MeasureStopBandMiss(s, fg, levelDb); miss.Misfit() > 1.1) {
            ShowSystemMessage(MissText(miss));
        }
    }
    return true;
}

// Half a notch of line resonators is not the filter that was asked: a design that
// fails puts the circuit back as it was.
class CircuitKeeper {
public:
    CircuitKeeper() : kept_(std::make_unique<CIRCUIT>(*CircuitBlock)) {}
    int Failed() const
    {
        *CircuitBlock = *kept_;
        return 1;
    }

private:
    std::unique_ptr<CIRCUIT> kept_;
};

} // namespace

BranchRecord TransformLcToTappedResonator(const BranchRecord& lc, double lt)
{
    const auto tap = SolveTap(lc, ElementAtResonance{lt, lt});
    if (!tap) {
        ShowSystemMessage(TapTransformErrorMessage);
        return lc;
    }
    return ResonatorRecord(BranchKind::CCL, *tap, lt, 0.0, 0.0);
}

int DesignLcDistributedHybrid(double fg)
{
    SPECDAT& s = *SpecBlock;
    if (!LadderOrderAccepted(s)) {
        return 1;
    }
    ResonatorPlan plan;
    plan.lx = s.DesignType == HybridNotchType ? s.InternalImpedance : 0.0;
    if (plan.lx != 0.0) {
        plan.element = ResonatorPlan::Element::Inductor;
        plan.failure = TapTransformErrorMessage;
        plan.keepUntapped = true; // the LC still notches where it should
    }
    s.FirstElement = FirstElementFor(s.Order);
    BuildSpacedNotch(s, fg, LumpedSpacingTag, plan);
    return 0;
}

int DesignCapLoadedStub(double fg)
{
    SPECDAT& s = *SpecBlock;
    if (!LadderOrderAccepted(s)) {
        return 1;
    }
    const CircuitKeeper before;
    ResonatorPlan plan;
    plan.element = ResonatorPlan::Element::Line;
    plan.zr = s.InternalImpedance;
    plan.degrees = s.ResonatorLengthDeg;
    plan.f0 = s.CenterFrequency;
    plan.tag = LoadedLineTag;
    plan.failure = TapTransformErrorMessage;
    s.FirstElement = FirstElementFor(s.Order);
    if (!BuildSpacedNotch(s, fg, LumpedSpacingTag, plan)) {
        return before.Failed();
    }
    return 0;
}

int DesignCeramicCoaxBandStop(double fg)
{
    SPECDAT& s = *SpecBlock;
    TEMDAT& tem = *TemBlock;
    if (!LadderOrderAccepted(s)) {
        return 1;
    }
    const CircuitKeeper before;
    s.ResonatorLengthDeg = CeramicResonatorDeg;
    s.InternalImpedance = s.SystemImpedance;
    s.OutlineResonators = s.Order;
    tem.dielectricConstant = std::fabs(s.CeramicEr);
    s.FirstElement = FirstElementFor(s.Order);
    ResonatorPlan plan;
    plan.element = ResonatorPlan::Element::Line;
    plan.zr = CeramicResonatorZFactor / std::sqrt(tem.dielectricConstant);
    plan.degrees = CeramicResonatorDeg;
    plan.f0 = s.CenterFrequency;
    plan.failure = CeramicTransformErrorMessage;
    if (!BuildSpacedNotch(s, fg, CeramicSpacingTag, plan)) {
        return before.Failed();
    }
    s.InternalImpedance = plan.zr;
    return 0;
}

} // namespace corvane
