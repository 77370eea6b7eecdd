#include "synthesis/NotchTuning.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "circuit/BranchEdit.h"
#include "circuit/ElementModels.h"
#include "circuit/TwoPort.h"
#include "design/PressClock.h"
#include "design/TextFormat.h"
#include "platform/Ui.h"
#include "synthesis/AskedResponse.h"
#include "synthesis/KeepTheBetter.h"
#include "synthesis/NotchBandReach.h"
#include "synthesis/NotchResonators.h"
#include "synthesis/ResponseTuner.h"

namespace corvane::notch {

namespace {

// The notch a tuner rebuilds from the moves of its LCs, and its lossless loss at the
// frequencies the tuner's residuals read. A difference step of one LC's move (a column
// of the tuner's Jacobian) changes one resonator: its loss is then the chain before
// that resonator times the resonator's new matrix and the matrices after it, all kept
// per frequency from the notch last built whole. Working out every line's and
// resonator's matrix again for each column was most of a tuning's time.
class NotchRebuilds {
public:
    NotchRebuilds(const CIRCUIT& spaced, const ResonatorPlan& plan) : spaced_(spaced), plan_(plan)
    {
        for (int k = 1; k <= spaced.BranchCount; ++k) {
            if (spaced.Branch[k].Kind == BranchKind::SLC) {
                lcBranch_.push_back(k);
            }
        }
    }

    // CircuitBlock built from the moves (as RebuildResonators takes them), or only the
    // one resonator they move from the notch last built whole; false when a resonator
    // has no tap.
    bool Build(std::span<const LcMove> moves)
    {
        std::vector<LcMove> each(lcBranch_.size());
        for (std::size_t k = 0; k < each.size(); ++k) {
            each[k] = moves[std::min(k, moves.size() - 1)];
        }
        moved_.reset();
        asked_ = std::move(each);
        if (const auto one = OneMoved()) {
            bool untapped = false;
            const auto resonator = BuiltResonator(spaced_.Branch[lcBranch_[*one]], asked_[*one], plan_, untapped);
            if (!resonator) {
                return false;
            }
            moved_ = *one;
            movedRecord_ = *resonator;
            return true;
        }
        whole_ = RebuildResonators(spaced_, plan_, asked_);
        built_ = asked_;
        chains_.clear();
        return whole_;
    }

    // The lossless insertion loss (dB) at f of what Build built, in the solver's order
    // of products, so that it is the loss the solver gives to the last bit; NaN where
    // the analysis fails.
    double LossDb(double f)
    {
        const Chains* chains = cascades_ ? ChainsAt(f) : nullptr;
        if (chains == nullptr) {
            cascades_ = false; // a record the cascade cannot take: the solver's own walk
            BuildWhole();
            return LosslessLossDb(f);
        }
        if (!moved_) {
            return chains->lossDb;
        }
        const LosslessAnalysis lossless;
        TwoPortMatrix moved;
        if (!BranchChainMatrix(moved, movedRecord_, f, BranchQFrequency(movedRecord_, CircuitBlock->RefFrequency))) {
            return std::nan("");
        }
        TwoPortMatrix m = chains->before[*moved_];
        MultiplyTwoPort(m, m, moved);
        for (auto k = static_cast<std::size_t>(lcBranch_[*moved_]) + 1; k < chains->element.size(); ++k) {
            MultiplyTwoPort(m, m, chains->element[k]);
        }
        return LossOfChain(m);
    }

    // CircuitBlock built whole from what Build was last given.
    void BuildWhole()
    {
        if (moved_) {
            moved_.reset();
            whole_ = RebuildResonators(spaced_, plan_, asked_);
            built_ = asked_;
            chains_.clear();
        }
    }

private:
    // At one frequency, of the notch built whole: the matrix of every record, the chain
    // before each LC and the loss.
    struct Chains {
        std::vector<TwoPortMatrix> element; // from 1, as the records
        std::vector<TwoPortMatrix> before;
        double lossDb = 0.0;
    };

    // The one LC whose asked move differs from the notch built whole.
    std::optional<std::size_t> OneMoved() const
    {
        if (!whole_ || !cascades_ || asked_.size() != built_.size()) {
            return std::nullopt;
        }
        std::optional<std::size_t> one;
        for (std::size_t k = 0; k < asked_.size(); ++k) {
            if (asked_[k].shift != built_[k].shift || asked_[k].slope != built_[k].slope) {
                if (one) {
                    return std::nullopt;
                }
                one = k;
            }
        }
        return one;
    }

    // The insertion loss of a chain between CircuitBlock's terminations.
    static double LossOfChain(TwoPortMatrix m)
    {
        const CIRCUIT& c = *CircuitBlock;
        AbcdToS(m, m, c.Termination[1], c.Termination[2]);
        return -10.0 * std::log10(std::norm(m.M21));
    }

    // The chains of the notch built whole (still CircuitBlock), kept per frequency;
    // nothing when a record has no chain matrix.
    const Chains* ChainsAt(double f)
    {
        if (const auto kept = chains_.find(f); kept != chains_.end()) {
            return &kept->second;
        }
        const LosslessAnalysis lossless;
        const CIRCUIT& c = *CircuitBlock;
        Chains chains;
        chains.element.resize(static_cast<std::size_t>(c.BranchCount) + 1);
        TwoPortMatrix run = IdentityTwoPort();
        std::size_t lc = 0;
        for (int k = 1; k <= c.BranchCount; ++k) {
            const BranchRecord& r = c.Branch[k];
            TwoPortMatrix& element = chains.element[static_cast<std::size_t>(k)];
            if (!BranchChainMatrix(element, r, f, BranchQFrequency(r, c.RefFrequency))) {
                return nullptr;
            }
            if (lc < lcBranch_.size() && lcBranch_[lc] == k) {
                chains.before.push_back(run);
                ++lc;
            }
            MultiplyTwoPort(run, run, element);
        }
        chains.lossDb = LossOfChain(run);
        return &chains_.emplace(f, std::move(chains)).first->second;
    }

    const CIRCUIT& spaced_;
    const ResonatorPlan& plan_;
    std::vector<int> lcBranch_;    // where each LC stands in the circuit
    bool whole_ = false;           // CircuitBlock is the notch built from built_
    bool cascades_ = true;         // every record has a chain matrix
    std::vector<LcMove> built_;
    std::vector<LcMove> asked_;    // what Build was last given, one move per LC
    std::optional<std::size_t> moved_; // the LC Build last moved alone
    BranchRecord movedRecord_{};
    std::unordered_map<double, Chains> chains_;
};

// Coming out of the stop band from fg towards `side`, where the loss of CircuitBlock
// first falls below levelDb (refined on the solver); 0 when not within `reach` Hz.
double StopBandEdge(double fg, double side, double reach, double levelDb)
{
    constexpr int Steps = 400;
    return StopBandEdgeHz(fg, side, reach, levelDb, Steps);
}

// What the notch is tuned to and judged against. For a Chebyshev or maximally flat
// transfer the asked response: edges at the cut-off level, ripple peaks at the ripple,
// reflection zeros at the flat loss. The other transfer functions are not that
// response: their edges are put where the LC ladder has its loss at the asked edges.
struct NotchAim {
    AskedResponse asked;
    double edgeLevelDb = 0.0;
    bool judged = false;
    double Fg() const { return asked.Centre(); }
    bool EqualRipple() const { return judged && asked.rippleDb > 0.0; }
};

// The slowest measure of a notch against the asked response in the design under way (s
// of processor time; a wide band's, at a high order, takes a second). A tuning step is
// begun only while the press has time left for the measures that still follow it: the
// tuned notch's, the kept one's and its verdict's.
double slowestMeasure = 0.0;

bool TimeToTune()
{
    constexpr double MeasuresAfterTuning = 4.0;
    return PressTimeLeft(MeasuresAfterTuning * slowestMeasure);
}

// The slowest measure counted afresh for one design (a design may run inside another's
// verdict), the outer one's put back after.
class MeasureCosts {
public:
    MeasureCosts() : outer_(std::exchange(slowestMeasure, 0.0)) {}
    ~MeasureCosts() { slowestMeasure = outer_; }
    MeasureCosts(const MeasureCosts&) = delete;
    MeasureCosts& operator=(const MeasureCosts&) = delete;

private:
    double outer_;
};

// The resonators match the LC ladder's only at their resonance, and the spacing lines
// are quarter waves only at fg: across a stop band of a few per cent the edges move by
// up to a fifth of its width. One common move of every resonator's resonance and slope
// puts the edges back on the asked ones, or `inset` (of the width) inside them.
// Within the tuning it stops with the press; the untuned networks a band is judged by
// and given way to are tuned to the tuner's own end (a few dozen sweeps), so that they
// are the same network whatever is left of the press.
enum class EdgeClock { Press, OwnEnd };
LcMove TuneStopBandEdges(const CIRCUIT& spaced, const ResonatorPlan& plan, const NotchAim& aim, double inset = 0.0,
                         EdgeClock clock = EdgeClock::Press)
{
    constexpr double EdgeTolerance = 0.02; // of the width; the tuner aims at a tenth of it
    const double width = aim.asked.Width();
    std::vector<double> x{0.0, 0.0};
    const Residuals edges = [&](std::span<const double> v, std::span<double> r) {
        const LcMove common{v[0], v[1]};
        if ((clock == EdgeClock::Press && !TimeToTune()) || !RebuildResonators(spaced, plan, std::span(&common, 1))) {
            return false;
        }
        const double lower = StopBandEdge(aim.Fg(), -1.0, 3.0 * width, aim.edgeLevelDb);
        const double upper = StopBandEdge(aim.Fg(), 1.0, 3.0 * width, aim.edgeLevelDb);
        if (lower == 0.0 || upper == 0.0) {
            return false;
        }
        r[0] = (lower - aim.asked.lowerEdge - inset * width) / (EdgeTolerance * width);
        r[1] = (upper - aim.asked.upperEdge + inset * width) / (EdgeTolerance * width);
        return true;
    };
    TuneUnknowns(x, 2, edges);
    return LcMove{x[0], x[1]};
}

constexpr double Unmeasured = std::numeric_limits<double>::infinity();

// How far CircuitBlock misses, in units of the limits (1 at a limit): against the asked
// response, or (other transfers) by its edges alone; infinite when not measurable.
double NotchMisfit(const NotchAim& aim)
{
    if (aim.judged) {
        return Misfit(MeasureResponseMiss(aim.asked));
    }
    const double width = aim.asked.Width();
    const double lower = StopBandEdge(aim.Fg(), -1.0, 3.0 * width, aim.edgeLevelDb);
    const double upper = StopBandEdge(aim.Fg(), 1.0, 3.0 * width, aim.edgeLevelDb);
    if (lower == 0.0 || upper == 0.0) {
        return Unmeasured;
    }
    const double edge = std::max(std::fabs(lower - aim.asked.lowerEdge), std::fabs(upper - aim.asked.upperEdge));
    return edge / width / MissLimits{}.edge;
}

// Where the asked pass band has its extremes, as low-pass frequencies below the ripple
// edge: the reflection zeros and the peaks of the Chebyshev, from the band edge
// outwards. The extreme at 0 lies at 0 Hz and infinity, where the lines set the loss:
// not one of them.
struct RippleExtreme {
    double x;
    bool peak;
};

std::vector<RippleExtreme> RippleExtremes(const AskedResponse& asked)
{
    const int order = asked.order;
    const double edge = asked.RippleEdgeOmega();
    std::vector<RippleExtreme> extremes;
    for (int k = 1; k < 2 * order; ++k) {
        const double x = std::cos(k * std::numbers::pi / (2.0 * order));
        if (x > 1e-9) {
            extremes.push_back({edge * x, k % 2 == 0});
        }
    }
    return extremes;
}

// The loss beside one side of the stop band at the asked ripple extremes (in their
// order, from the edge outwards), and the most beyond the outermost one.
struct SideExtremes {
    std::vector<double> lossDb;
    double tailDb = 0.0;
};

// The extreme (sign +1 a peak, -1 a dip) of the parabola through three samples, no
// further out than the samples' own: dense samples of a smooth ripple read it to a
// small part of the ripple for a tenth of the solves of a search.
double ParabolaExtreme(double x0, double y0, double x1, double y1, double x2, double y2, double sign)
{
    const double sampled = sign > 0.0 ? std::max({y0, y1, y2}) : std::min({y0, y1, y2});
    const double d0 = (y1 - y0) / (x1 - x0);
    const double d1 = (y2 - y1) / (x2 - x1);
    const double a = (d1 - d0) / (x2 - x0);
    if (!(a * sign < 0.0)) {
        return sampled;
    }
    const double x = 0.5 * (x0 + x1) - d0 / (2.0 * a);
    if (!(x >= std::min(x0, x2) && x <= std::max(x0, x2))) {
        return sampled;
    }
    const double at = y0 + d0 * (x - x0) + a * (x - x0) * (x - x1);
    return sign > 0.0 ? std::max(at, sampled) : std::min(at, sampled);
}

// Each extreme read close to where the asked response has it: always defined, and a
// response far from equal ripple is not read at the ends of a wide search.
SideExtremes SampledSide(std::span<const RippleExtreme> extremes, double side, const AskedResponse& asked,
                         NotchRebuilds& notch)
{
    SideExtremes found;
    for (const RippleExtreme& e : extremes) {
        const double f = asked.FrequencyAt(e.x, side);
        const double reach = 0.15 * std::fabs(asked.FrequencyAt(std::min(1.0, 1.15 * e.x), side) - f);
        found.lossDb.push_back(ParabolaExtreme(f - reach, notch.LossDb(f - reach), f, notch.LossDb(f), f + reach,
                                               notch.LossDb(f + reach), e.peak ? 1.0 : -1.0));
    }
    found.tailDb = -std::numeric_limits<double>::infinity();
    for (const double shrink : {0.8, 0.6, 0.45, 0.3}) {
        found.tailDb = std::max(found.tailDb, notch.LossDb(asked.FrequencyAt(shrink * extremes.back().x, side)));
    }
    return found;
}

// The extremes the sweep shows, from the edge out to a third of the outermost one's
// low-pass frequency; nothing when they are not the asked ones in count and kind.
std::optional<SideExtremes> MeasuredSide(std::span<const RippleExtreme> extremes, double side,
                                         const AskedResponse& asked, NotchRebuilds& notch)
{
    constexpr int Points = 240;
    const double farthest = 0.3 * extremes.back().x;
    std::vector<double> f(Points + 1), loss(Points + 1);
    for (int k = 0; k <= Points; ++k) {
        const double x = 1.0 - (1.0 - farthest) * k / Points;
        f[k] = asked.FrequencyAt(x, side);
        loss[k] = notch.LossDb(f[k]);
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
        found.lossDb.push_back(
            ParabolaExtreme(f[k - 1], loss[k - 1], f[k], loss[k], f[k + 1], loss[k + 1], peak ? 1.0 : -1.0));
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
// loss at both asked edges is the cut-off level and, on each side, every extreme of the
// asked ripple is the flat loss (zeros, by the ZeroRule) or the ripple level (peaks),
// the loss at the ripple edge and beyond the extremes stays under the ripple level and
// half-way into the stop band it is at least the asked loss. Each extreme is read near
// where the asked response has it (Sampled: always defined, for a far start) or where
// the sweep shows it (Measured: once the sweep's extremes are the asked ones in count
// and kind). CircuitBlock is left built from the moves returned.
enum class RippleReading { Sampled, Measured };

// The reflection zeros held at the flat loss, or only kept from rising over it (the
// freedom lets the peaks meet the ripple where the lines' dispersion leaves no equal
// ripple at the flat loss; the flat loss is then judged on the sweep).
enum class ZeroRule { AtFlat, AtOrUnder };

// How far a resonator's reactance slope may move from its LC's: any distance, or
// within a factor either way. Left free, one slope can grow without end (to 1e8 times
// the LC's), which all but takes its resonator out of the notch; the tuner then spends
// its steps on that one unknown and the others barely move.
struct SlopeBound {
    double factor = 0.0; // 0: unbounded
    double Within(double slope) const
    {
        return factor > 0.0 ? std::clamp(slope, 1.0 / factor - 1.0, factor - 1.0) : slope;
    }
};

// Each LC's move as two of the tuner's unknowns: its resonance shift in per cent (the
// tuner limits each step of an unknown below 1 to 0.25) and its slope within the bound.
class LcUnknowns {
public:
    LcUnknowns(std::size_t count, const std::vector<LcMove>& start, const SlopeBound& bound)
        : bound_(bound), moves_(count)
    {
        for (std::size_t k = 0; k < count; ++k) {
            const LcMove& from = start[std::min(k, start.size() - 1)];
            x.push_back(from.shift / ShiftUnit);
            x.push_back(bound.Within(from.slope));
        }
    }

    const std::vector<LcMove>& MovesOf(std::span<const double> v)
    {
        for (std::size_t k = 0; k < moves_.size(); ++k) {
            moves_[k] = LcMove{v[2 * k] * ShiftUnit, bound_.Within(v[2 * k + 1])};
        }
        return moves_;
    }

    std::vector<double> x;

private:
    static constexpr double ShiftUnit = 0.01;
    SlopeBound bound_;
    std::vector<LcMove> moves_;
};

std::vector<LcMove> TuneStopBandRipple(const CIRCUIT& spaced, const ResonatorPlan& plan, const NotchAim& aim,
                                       const std::vector<LcMove>& start, RippleReading reading, ZeroRule zeros,
                                       const SlopeBound& bound)
{
    constexpr double RippleTolerance = 0.1; // dB; the tuner aims at a tenth of it
    constexpr double SkirtTolerance = 3.0;  // dB
    const AskedResponse& asked = aim.asked;
    const int n = asked.order;
    if (2 * static_cast<std::size_t>(n) > MaxTunedUnknowns) {
        return start;
    }
    const double cutoffDb = asked.CutoffLevelDb();
    const double rippleDb = asked.RippleLevelDb();
    const double skirtDb = asked.LossAtOmega(2.0);
    const std::vector<RippleExtreme> extremes = RippleExtremes(asked);
    LcUnknowns unknowns(static_cast<std::size_t>(n), start, bound);
    const bool measured = reading == RippleReading::Measured;
    NotchRebuilds notch(spaced, plan);
    const Residuals ripple = [&](std::span<const double> v, std::span<double> r) {
        // Once the press's time has run out no step measures: the tuner stops where it is.
        if (!TimeToTune() || !notch.Build(unknowns.MovesOf(v))) {
            return false;
        }
        std::size_t i = 0;
        r[i++] = (notch.LossDb(asked.lowerEdge) - cutoffDb) / RippleTolerance;
        r[i++] = (notch.LossDb(asked.upperEdge) - cutoffDb) / RippleTolerance;
        for (const double side : {-1.0, 1.0}) {
            const std::optional<SideExtremes> found =
                measured ? MeasuredSide(extremes, side, asked, notch) : SampledSide(extremes, side, asked, notch);
            if (!found) {
                return false;
            }
            for (std::size_t k = 0; k < extremes.size(); ++k) {
                const double over = found->lossDb[k] - (extremes[k].peak ? rippleDb : asked.flatLossDb);
                const bool free = !extremes[k].peak && zeros == ZeroRule::AtOrUnder;
                r[i++] = (free ? std::max(over, 0.0) : over) / RippleTolerance;
            }
            r[i++] = std::max(found->tailDb - rippleDb, 0.0) / RippleTolerance;
            const double rippleEdge = asked.FrequencyAt(asked.RippleEdgeOmega(), side);
            r[i++] = std::max(notch.LossDb(rippleEdge) - rippleDb, 0.0) / RippleTolerance;
            r[i++] = std::min(notch.LossDb(asked.FrequencyAt(2.0, side)) - skirtDb, 0.0) / SkirtTolerance;
        }
        return std::all_of(r.begin(), r.end(), [](double e) { return std::isfinite(e); });
    };
    const std::size_t count = 8 + 2 * extremes.size();
    // Up to twenty unknowns from a start a few tenths of a dB off: more steps than the
    // tuner's default before the misfit stops falling.
    TunerSettings settings;
    settings.maxIterations = 150;
    std::vector<double>& x = unknowns.x;
    TuneUnknowns(x, count, ripple, settings);
    const std::vector<LcMove> moves = unknowns.MovesOf(x);
    RebuildResonators(spaced, plan, moves);
    return moves;
}

// How far out the pass band beside the stop band is judged, as a low-pass omega: three
// widths beyond the asked edge, at least two and a half beyond the ripple edge, never
// below a thousandth of the ripple edge (the window of MeasureResponseMiss).
double JudgedOuterOmega(const AskedResponse& asked, double side)
{
    const double w = asked.Width();
    const double inner = asked.FrequencyAt(asked.RippleEdgeOmega(), side);
    constexpr double LowestJudged = 1e-3;
    const double outer = side < 0.0 ? std::max(std::min(asked.lowerEdge - 3.0 * w, inner - 2.5 * w), LowestJudged * inner)
                                    : std::max(asked.upperEdge + 3.0 * w, inner + 2.5 * w);
    return asked.PrototypeOmega(outer);
}

// The pass band beside the stop band as MeasureResponseMiss judges it, on one side: its
// most loss from the ripple edge, less the edge limit, out to where it is judged, and
// its least loss from the ripple edge out.
struct JudgedSide {
    double mostDb = -std::numeric_limits<double>::infinity();
    double leastDb = std::numeric_limits<double>::infinity();
};

std::optional<JudgedSide> JudgedPassBand(const AskedResponse& asked, double side, NotchRebuilds& notch)
{
    constexpr int Points = 400;
    const double inner = asked.FrequencyAt(asked.RippleEdgeOmega(), side);
    const double outer = asked.FrequencyAt(JudgedOuterOmega(asked, side), side);
    const double trimmed = inner + side * MissLimits{}.edge * asked.Width();
    JudgedSide judged;
    for (int k = 0; k <= Points; ++k) {
        const double f = inner + (outer - inner) * k / Points;
        const double loss = notch.LossDb(f);
        if (!std::isfinite(loss)) {
            return std::nullopt;
        }
        judged.leastDb = std::min(judged.leastDb, loss);
        if (side * (f - trimmed) >= 0.0) {
            judged.mostDb = std::max(judged.mostDb, loss);
        }
    }
    judged.mostDb = std::max(judged.mostDb, notch.LossDb(trimmed));
    return judged;
}

// Where the tuning on the asked extremes leaves the notch outside the limits (its pass
// band judged out to three widths beyond the stop band's edges, where the extremes the
// sweep shows need not be the asked ones in count or place): each LC moved on its own
// until the loss crosses the cut-off level at both asked edges and, on each side, the
// pass band as it is judged stays under the ripple level, its least loss is the flat loss,
// half-way into the stop band it holds the asked loss and the centre holds its floor.
std::vector<LcMove> TuneJudgedPassBand(const CIRCUIT& spaced, const ResonatorPlan& plan, const NotchAim& aim,
                                       const std::vector<LcMove>& start)
{
    constexpr double RippleTolerance = 0.1; // dB
    constexpr double SkirtTolerance = 3.0;  // dB
    // The pass band's most and least loss are met within half the limit, 1 at the limit:
    // where the lines leave it wider than the ripple, the tuner balances the two.
    constexpr double HalfLimit = 0.05; // dB
    constexpr double CentreTolerance = 0.1; // dB
    const AskedResponse& asked = aim.asked;
    const int n = asked.order;
    if (2 * static_cast<std::size_t>(n) > MaxTunedUnknowns) {
        return start;
    }
    const double cutoffDb = asked.CutoffLevelDb();
    const double skirtDb = asked.LossAtOmega(2.0);
    LcUnknowns unknowns(static_cast<std::size_t>(n), start, SlopeBound{});
    NotchRebuilds notch(spaced, plan);
    const Residuals judged = [&](std::span<const double> v, std::span<double> r) {
        if (!TimeToTune() || !notch.Build(unknowns.MovesOf(v))) {
            return false;
        }
        std::size_t i = 0;
        for (const double side : {-1.0, 1.0}) {
            // The loss crosses the cut-off level at the asked edge, and within half the
            // edge limit of it: above the level inside, under it outside (a narrow spike
            // of transmission onto the edge frequency is no edge).
            const double edge = side < 0.0 ? asked.lowerEdge : asked.upperEdge;
            const double bracket = 0.5 * MissLimits{}.edge * asked.Width();
            r[i++] = (notch.LossDb(edge) - cutoffDb) / RippleTolerance;
            r[i++] = std::min(notch.LossDb(edge - side * bracket) - cutoffDb, 0.0) / RippleTolerance;
            r[i++] = std::max(notch.LossDb(edge + side * bracket) - cutoffDb, 0.0) / RippleTolerance;
        }
        for (const double side : {-1.0, 1.0}) {
            const std::optional<JudgedSide> band = JudgedPassBand(asked, side, notch);
            if (!band) {
                return false;
            }
            r[i++] = std::max(band->mostDb - asked.RippleLevelDb() - HalfLimit, 0.0) / HalfLimit;
            const double off = band->leastDb - asked.flatLossDb;
            r[i++] = std::copysign(std::max(std::fabs(off) - HalfLimit, 0.0), off) / HalfLimit;
            r[i++] = std::min(notch.LossDb(asked.FrequencyAt(2.0, side)) - skirtDb, 0.0) / SkirtTolerance;
        }
        // Its stop band kept: as deep at the centre as the floor (a hair beside it, where
        // a resonator tuned onto it shorts the line).
        r[i++] = std::min(notch.LossDb(asked.Centre() * (1.0 + 1e-9)) - asked.centreFloorDb, 0.0) / CentreTolerance;
        return std::all_of(r.begin(), r.end(), [](double e) { return std::isfinite(e); });
    };
    constexpr std::size_t Count = 13;
    TunerSettings settings;
    settings.maxIterations = 60;
    TuneUnknowns(unknowns.x, Count, judged, settings);
    const std::vector<LcMove> moves = unknowns.MovesOf(unknowns.x);
    RebuildResonators(spaced, plan, moves);
    return moves;
}

// One way of building the notch: the tap's rule, the moves of its LCs and how far it
// then misses.
struct NotchTry {
    ResonatorPlan::Rule rule = ResonatorPlan::Rule::Secant;
    std::vector<LcMove> moves{LcMove{}};
    double misfit = Unmeasured;
};

// Builds the try on the spaced ladder and judges it; false when a resonator has no tap.
bool Judge(const CIRCUIT& spaced, const ResonatorPlan& plan, const NotchAim& aim, NotchTry& attempt)
{
    if (!RebuildResonators(spaced, WithRule(plan, attempt.rule), attempt.moves)) {
        attempt.misfit = Unmeasured;
        return false;
    }
    const double start = ThreadProcessorSeconds();
    attempt.misfit = NotchMisfit(aim);
    slowestMeasure = std::max(slowestMeasure, ThreadProcessorSeconds() - start);
    return true;
}

// The ladder spaced with the lines' impedance step at shunt arm stepAt, its resonators
// rebuilt by the construction's own formula, and rebuilt by the tuner's start and moved
// together onto the asked edges.
struct SpacedNotch {
    std::unique_ptr<CIRCUIT> spaced;
    NotchTry formula{ResonatorPlan::Rule::UpperEdge};
    NotchTry edges;
    NotchTry inset; // the edges a little inside the asked ones (WithInsetEdges)
    const NotchTry& Best() const
    {
        const NotchTry& closer = formula.misfit < edges.misfit ? formula : edges;
        return inset.misfit < closer.misfit ? inset : closer;
    }
};

SpacedNotch SpaceAndStart(const CIRCUIT& ladder, const ResonatorPlan& plan, const NotchAim& aim, double tag, int stepAt)
{
    SpacedNotch notch;
    *CircuitBlock = ladder;
    SpaceResonators(CircuitBlock, tag, stepAt);
    RenumberNodes(CircuitBlock);
    notch.spaced = std::make_unique<CIRCUIT>(*CircuitBlock);
    if (plan.element != ResonatorPlan::Element::None) {
        Judge(*notch.spaced, plan, aim, notch.formula);
    }
    if (RebuildResonators(*notch.spaced, plan, notch.edges.moves)) {
        notch.edges.moves = {TuneStopBandEdges(*notch.spaced, plan, aim)};
        Judge(*notch.spaced, plan, aim, notch.edges);
    }
    return notch;
}

// A notch whose stop band's edges sit on the asked ones can stand on a limit where its
// pass band rises steeply beside them (the loaded line's second order, 0.0017 dB over the
// ripple where the pass band is judged from); a quarter of the edge limit inside, it
// leaves that much more of the ripple (0.19 dB there). Tried on the closest start.
void WithInsetEdges(SpacedNotch& notch, const ResonatorPlan& plan, const NotchAim& aim)
{
    constexpr double Inset = 0.25 * MissLimits{}.edge;
    if (!std::isfinite(notch.edges.misfit) || !TimeToTune()) {
        return;
    }
    notch.inset.moves = {TuneStopBandEdges(*notch.spaced, plan, aim, Inset)};
    Judge(*notch.spaced, plan, aim, notch.inset);
}

// The notch tuned resonator by resonator on the ripple from the moves `from`.
NotchTry TuneRipple(const SpacedNotch& notch, const ResonatorPlan& plan, const NotchAim& aim, RippleReading reading,
                    ZeroRule zeros, const std::vector<LcMove>& from, const SlopeBound& bound)
{
    NotchTry tuned;
    tuned.moves = TuneStopBandRipple(*notch.spaced, plan, aim, from, reading, zeros, bound);
    Judge(*notch.spaced, plan, aim, tuned);
    return tuned;
}

// The closest steps tuned on the ripple, read where the asked response has it; the best
// of them tuned again on the extremes the sweep shows. `best` and its step are replaced
// by what comes closer.
void TuneOnRipple(const std::vector<SpacedNotch>& starts, const ResonatorPlan& plan, const NotchAim& aim,
                  ZeroRule zeros, const SlopeBound& bound, NotchTry& best, std::size_t& bestStep)
{
    // The others rarely overtake the two closest, and each costs seconds.
    constexpr std::size_t TunedSteps = 2;
    std::vector<LcMove> from = best.rule == ResonatorPlan::Rule::Secant ? best.moves : starts[bestStep].edges.moves;
    for (std::size_t k = 0; k < std::min(TunedSteps, starts.size()) && TimeToTune(); ++k) {
        const NotchTry tried =
            TuneRipple(starts[k], plan, aim, RippleReading::Sampled, zeros, starts[k].edges.moves, bound);
        if (tried.misfit < best.misfit) {
            best = tried;
            bestStep = k;
            from = tried.moves;
        }
    }
    if (!TimeToTune()) {
        return;
    }
    const NotchTry tried = TuneRipple(starts[bestStep], plan, aim, RippleReading::Measured, zeros, from, bound);
    if (tried.misfit < best.misfit) {
        best = tried;
    }
}

// The best notch tuned once more on its pass band as it is judged (TuneJudgedPassBand),
// kept where it comes closer.
void TuneOnJudged(const std::vector<SpacedNotch>& starts, const ResonatorPlan& plan, const NotchAim& aim,
                  NotchTry& best, std::size_t bestStep)
{
    const SpacedNotch& notch = starts[bestStep];
    const std::vector<LcMove>& from = best.rule == ResonatorPlan::Rule::Secant ? best.moves : notch.edges.moves;
    NotchTry tuned;
    tuned.moves = TuneJudgedPassBand(*notch.spaced, plan, aim, from);
    Judge(*notch.spaced, plan, aim, tuned);
    if (tuned.misfit < best.misfit) {
        best = tuned;
    }
}

// What the user reads of a kept notch outside the limits, or of one that cannot be
// measured, by its measure against the asked response; empty when within them.
std::string MissMessage(const ResponseMiss& miss)
{
    if (!miss.Measured()) {
        const char* what = std::isfinite(miss.edge) ? "a sweep that cannot be analysed"
                                                    : "no stop-band edge at the cut-off level within three widths";
        return FormatText(NotchTuningMissMessage, what);
    }
    if (!(Misfit(miss) > 1.0)) {
        return {};
    }
    return FormatText(NotchTuningMissMessage, MissDescription(miss).c_str());
}

NotchAim AimOf(const SPECDAT& s, double ladderEdgeLossDb)
{
    NotchAim aim;
    aim.asked = AskedResponseOf(s, true);
    aim.judged = s.TransferType == TransferChebyshev;
    aim.edgeLevelDb = aim.judged ? aim.asked.CutoffLevelDb() : ladderEdgeLossDb;
    return aim;
}

// The lossless loss at the stop band's centre; a resonator tuned exactly there shorts the
// line, which the solver cannot divide by: read a hair beside it.
double CentreDepthDb(const NotchAim& aim)
{
    const double depth = LosslessLossDb(aim.Fg());
    return std::isnan(depth) ? LosslessLossDb(aim.Fg() * (1.0 + 1e-9)) : depth;
}

// CircuitBlock holds the asked centre floor: it keeps the stop band.
bool HoldsCentre(const NotchAim& aim) { return CentreDepthDb(aim) >= aim.asked.centreFloorDb; }

// How a built notch ranks among the ways of building it: measured with its centre held,
// by its misfit; then one whose edges cannot be found but which holds its centre; then
// one that has lost its centre, by the dB short; last one that neither holds nor measures.
double KeptRank(const NotchAim& aim)
{
    const double misfit = NotchMisfit(aim);
    if (!aim.judged || (std::isfinite(misfit) && misfit < CentreMissFloor)) {
        return misfit;
    }
    if (!std::isfinite(misfit)) {
        return HoldsCentre(aim) ? CentreMissFloor : Unmeasured;
    }
    return misfit + CentreMissFloor;
}

// "2", "2 and 5", "1, 2 and 3".
std::string NumberList(const std::vector<int>& numbers)
{
    std::string list;
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        const char* joint = k == 0 ? "" : k + 1 == numbers.size() ? " and " : ", ";
        list += joint + std::to_string(numbers[k]);
    }
    return list;
}

// The message naming the resonators `kept` as series LCs; empty when none.
std::string KeptAsLcText(const char* message, const std::vector<int>& kept)
{
    if (kept.empty()) {
        return {};
    }
    const bool one = kept.size() == 1;
    return FormatText(message, one ? "" : "s", NumberList(kept).c_str(), one ? " a series LC" : " series LCs");
}

// The hybrid's resonators the kept notch leaves as series LCs, counted 1 up in circuit
// order: "Transformation Error!" for those whose own quadratic has no root, the others
// (a root that needs a part no one can make) told without it; empty when none.
std::string UntappedText(const ResonatorPlan& plan)
{
    if (plan.element != ResonatorPlan::Element::Inductor) {
        return {};
    }
    const CIRCUIT& c = *CircuitBlock;
    std::vector<int> noRoot;
    std::vector<int> unbuildable;
    int resonator = 0;
    for (int k = 1; k <= c.BranchCount; ++k) {
        const BranchRecord& r = c.Branch[k];
        if (r.Series == 0 && (r.Kind == BranchKind::SLC || r.Kind == BranchKind::CCL)) {
            ++resonator;
            if (r.Kind == BranchKind::SLC) {
                (OwnQuadraticHasRoot(r, plan.lx, plan.f2) ? unbuildable : noRoot).push_back(resonator);
            }
        }
    }
    const std::string first = KeptAsLcText(UntappedResonatorsMessage, noRoot);
    const std::string second = KeptAsLcText(UnbuildableTapsMessage, unbuildable);
    return first + (first.empty() || second.empty() ? "" : "\n") + second;
}

// Kept (as near as the resonators reach) or refused when the sweep can neither be
// measured nor holds the stop band's centre: false. One message says what the kept
// notch misses and which resonators stay untapped.
bool Verdict(const NotchAim& aim, const ResonatorPlan& plan)
{
    // One measure of the kept notch serves its message and its verdict.
    const std::optional<ResponseMiss> measured =
        aim.judged ? std::optional<ResponseMiss>(MeasureResponseMiss(aim.asked)) : std::nullopt;
    const bool kept = !measured || std::isfinite(Misfit(*measured)) || HoldsCentre(aim);
    const std::string miss = measured ? MissMessage(*measured) : std::string();
    const std::string way = miss.empty() ? std::string() : WhichWayWouldMeet() + (kept ? KeptNearestSentence : "");
    const std::string untapped = UntappedText(plan);
    if (!miss.empty() || !untapped.empty()) {
        ShowSystemMessage(miss + way + (miss.empty() || untapped.empty() ? "" : "\n") + untapped);
    }
    return kept;
}

// The asked band-stop is infinitely deep at its centre; a kept notch holds the floor
// there, or as deep as the construction's own network where that one is shallower.
void LowerCentreFloorTo(const CIRCUIT* own, NotchAim& aim)
{
    if (own == nullptr) {
        return;
    }
    *CircuitBlock = *own;
    const double depth = CentreDepthDb(aim);
    if (std::isfinite(depth)) {
        aim.asked.centreFloorDb = std::min(aim.asked.centreFloorDb, depth);
    }
}

// The steps whose spacing lines can all be made; every step where none has such lines
// (the rule then refuses the notch kept, naming what moves its lines).
std::vector<int> StepsOfBuildableLines(const CIRCUIT& ladder, double tag, std::vector<int> steps, double zsys)
{
    std::vector<int> buildable;
    std::copy_if(steps.begin(), steps.end(), std::back_inserter(buildable),
                 [&](int step) { return SpacingLinesBuild(ladder, tag, step, zsys); });
    return buildable.empty() ? steps : buildable;
}

} // namespace

bool BuildSpacedNotch(SPECDAT& s, double fg, double spacingTag, ResonatorPlan plan)
{
    const MeasureCosts costs;
    plan = WithBand(plan, s);
    CIRCUIT* c = CircuitBlock;
    BuildBandstopLadder(s, c, fg);
    NotchAim aim = AimOf(s, LosslessLossDb(plan.f2));
    const auto ladder = std::make_unique<CIRCUIT>(*c);
    const std::vector<int> arms = ShuntArms(*ladder);
    const bool tuned = plan.element != ResonatorPlan::Element::None || !EqualEnds(*ladder);
    if (!std::isfinite(aim.edgeLevelDb) || !tuned) {
        // The spaced LC ladder between equal ends is left as it is built: exact with
        // ideal inverters, its lines' dispersion is its one error.
        SpaceResonators(c, spacingTag, arms.empty() ? 1 : arms.front());
        RenumberNodes(c);
        const auto spaced = std::make_unique<CIRCUIT>(*c);
        const LcMove none;
        if (!RebuildResonators(*spaced, plan, std::span(&none, 1))) {
            ShowSystemMessage(plan.failure != nullptr ? plan.failure : TapTransformErrorMessage);
            return false;
        }
        return Verdict(aim, plan);
    }
    const std::unique_ptr<CIRCUIT> own = OwnConstruction(s, *ladder, plan, spacingTag);
    LowerCentreFloorTo(own.get(), aim);
    // Between equal ends every line has their impedance, wherever the step; a lone
    // series arm has no line beside it. Between unequal ends a step that leaves a line
    // of an end's impedance no one can make is not tried where another step's lines build.
    const std::vector<int> steps =
        arms.empty()         ? std::vector<int>{ladder->BranchCount + 1}
        : EqualEnds(*ladder) ? std::vector<int>{arms.front()}
                             : StepsOfBuildableLines(*ladder, spacingTag, arms, s.SystemImpedance);
    // Each step's start is tuned onto the edges, seconds at a high order: the first is
    // always tried, the others while the press has time.
    std::vector<SpacedNotch> starts;
    for (const int arm : steps) {
        if (!starts.empty() && !TimeToTune()) {
            break;
        }
        starts.push_back(SpaceAndStart(*ladder, plan, aim, spacingTag, arm));
    }
    std::stable_sort(starts.begin(), starts.end(), [](const SpacedNotch& a, const SpacedNotch& b) {
        return a.Best().misfit < b.Best().misfit;
    });
    WithInsetEdges(starts.front(), plan, aim);
    const NotchTry start = starts.front().Best();
    NotchTry best = start;
    std::size_t bestStep = 0;
    bool built = false;
    const auto build = [&](const CIRCUIT& spaced, const NotchTry& attempt) {
        built = RebuildResonators(spaced, WithRule(plan, attempt.rule), attempt.moves);
    };
    TuningSteps<double> keep;
    keep.measure = [&] { return built ? KeptRank(aim) : Unmeasured; };
    keep.misfit = [](double misfit) { return misfit; };
    keep.builds = [&] { return built; };
    keep.restore = [&] { build(*starts.front().spaced, start); };
    keep.tune = [&] {
        // A start at the tuner's own aim (a tenth of each limit) is kept as it is; a
        // tuned notch still outside the limits is tuned once more with its zeros free
        // to dip. A start that builds is tuned even where its edges cannot be found
        // yet; one that does not build has nothing to tune.
        constexpr double WellWithin = 0.1;
        // A first order has no ripple extreme beside its stop band to tune.
        const bool ripples = aim.EqualRipple() && !RippleExtremes(aim.asked).empty();
        if (ripples && best.misfit > WellWithin && (std::isfinite(best.misfit) || built) && TimeToTune()) {
            TuneOnRipple(starts, plan, aim, ZeroRule::AtFlat, {}, best, bestStep);
            // Each round costs seconds at a high order: none begins once the press's time
            // has run out.
            if (best.misfit > 1.0 && TimeToTune()) {
                TuneOnRipple(starts, plan, aim, ZeroRule::AtOrUnder, {}, best, bestStep);
            }
            // Measured but still outside: tuned once more with every slope within a
            // tenfold of its LC's, kept only where it comes closer.
            constexpr SlopeBound Bounded{10.0};
            if (best.misfit > 1.0 && TimeToTune()) {
                TuneOnRipple(starts, plan, aim, ZeroRule::AtFlat, Bounded, best, bestStep);
            }
            // Still outside: tuned on the pass band as it is judged, kept only where it
            // comes closer.
            if (best.misfit > 1.0 && TimeToTune()) {
                TuneOnJudged(starts, plan, aim, best, bestStep);
            }
        }
        build(*starts[bestStep].spaced, best);
    };
    if (own != nullptr) {
        keep.buildOwnConstruction = [&] {
            *CircuitBlock = *own;
            built = true;
        };
    }
    keep.restore();
    KeepTheBetter<double>(keep.measure(), keep);
    for (std::size_t k = 0; !built && k < starts.size(); ++k) {
        // Neither the start nor the construction's own network builds: the first way of
        // tapping every resonator that does, as the longest line named was found.
        for (const auto rule : {ResonatorPlan::Rule::Secant, ResonatorPlan::Rule::UpperEdge}) {
            const LcMove none;
            if (!built && RebuildResonators(*starts[k].spaced, WithRule(plan, rule), std::span(&none, 1))) {
                built = true;
            }
        }
    }
    if (!built) {
        ShowSystemMessage(plan.failure != nullptr ? plan.failure : TapTransformErrorMessage);
        return false;
    }
    // The hybrid names as its widest stop band one that an untuned network holds, no
    // further off than the construction's own (a few sweeps a band, the same in every
    // build): a kept notch that lets a pass band into the asked stop band gives way to
    // such a network, so that every band named is held by the notch kept there.
    if (plan.element == ResonatorPlan::Element::Inductor && aim.judged &&
        !HoldsAskedStopBand(AskedResponseOf(s, true))) {
        const auto tuned = std::make_unique<CIRCUIT>(*CircuitBlock);
        if (!BuildNearestHeldUntunedNotch(s, *ladder, plan, spacingTag)) {
            *CircuitBlock = *tuned;
        }
    }
    return Verdict(aim, plan);
}

bool BuildUntunedNotch(SPECDAT& s, const CIRCUIT& ladder, const ResonatorPlan& plan, double spacingTag,
                       UntunedNotch which)
{
    if (which == UntunedNotch::Own) {
        return OwnConstruction(s, ladder, plan, spacingTag) != nullptr;
    }
    *CircuitBlock = ladder;
    const NotchAim aim = AimOf(s, LosslessLossDb(plan.f2));
    const std::vector<int> arms = ShuntArms(ladder);
    SpaceResonators(CircuitBlock, spacingTag, arms.empty() ? ladder.BranchCount + 1 : arms.front());
    RenumberNodes(CircuitBlock);
    const auto spaced = std::make_unique<CIRCUIT>(*CircuitBlock);
    LcMove move;
    if (!RebuildResonators(*spaced, plan, std::span(&move, 1))) {
        return false;
    }
    if (which == UntunedNotch::OnAskedEdges && std::isfinite(aim.edgeLevelDb)) {
        move = TuneStopBandEdges(*spaced, plan, aim, 0.0, EdgeClock::OwnEnd);
    }
    return RebuildResonators(*spaced, plan, std::span(&move, 1));
}

bool BuildNearestHeldUntunedNotch(SPECDAT& s, const CIRCUIT& ladder, const ResonatorPlan& plan, double spacingTag)
{
    // Measured afresh: the edges' tuner stops on the same clock wherever this is asked.
    const MeasureCosts costs;
    const AskedResponse asked = AskedResponseOf(s, true);
    *CircuitBlock = ladder;
    NotchAim aim = AimOf(s, LosslessLossDb(plan.f2));
    if (!aim.judged) {
        return false;
    }
    std::unique_ptr<CIRCUIT> nearest;
    double nearestRank = Unmeasured;
    const auto keepIfNearer = [&](double rank) {
        if (!nearest || rank < nearestRank) {
            nearest = std::make_unique<CIRCUIT>(*CircuitBlock);
            nearestRank = rank;
        }
    };
    // Measured with the centre as deep as the construction's own network's, as the kept
    // notch is; one that has lost its centre is no notch to give way to.
    if (BuildUntunedNotch(s, ladder, plan, spacingTag, UntunedNotch::Own)) {
        const auto own = std::make_unique<CIRCUIT>(*CircuitBlock);
        LowerCentreFloorTo(own.get(), aim);
        *CircuitBlock = *own;
    }
    for (const UntunedNotch which : {UntunedNotch::Own, UntunedNotch::OnAskedEdges, UntunedNotch::Start}) {
        if (!BuildUntunedNotch(s, ladder, plan, spacingTag, which) || !HoldsAskedStopBand(asked)) {
            continue;
        }
        if (const double rank = KeptRank(aim); rank < CentreMissFloor) {
            keepIfNearer(rank);
        }
    }
    if (nearest) {
        *CircuitBlock = *nearest;
    }
    return nearest != nullptr;
}

} // namespace corvane::notch
