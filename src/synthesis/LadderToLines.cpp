#include "synthesis/LadderToLines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <span>
#include <vector>

#include "design/BlockSnapshot.h"
#include "design/Blocks.h"
#include "design/GoldenSection.h"
#include "prototype/ProtoChoice.h"
#include "prototype/Prototype.h"
#include "circuit/BranchEdit.h"
#include "circuit/BranchTransforms.h"
#include "platform/Ui.h"
#include "design/TextFormat.h"
#include "synthesis/AskedResponse.h"
#include "synthesis/ElementFloor.h"
#include "synthesis/KeepTheBetter.h"
#include "synthesis/KeptBuildable.h"
#include "synthesis/LadderSynthesis.h"
#include "synthesis/ResponseTuner.h"

namespace corvane {

namespace {

constexpr double Pi = 3.141592654;
constexpr double TwoPi = 6.283185308;
constexpr double DegToRad = Pi / 180.0;
constexpr double RadToDeg = 180.0 * 0.31830988614222805;
constexpr int InverterHighpassType = 26;
constexpr double InverterLineDeg = 40.0;
// Slope factor of the stubs between inverter lines: 2 tan(95 - 40 degrees), 40 degrees
// being the line. Plain stubs take none: a stub of length thetaS at f0 has the
// element's reactance there, and its cot(theta) follows 1/f as Richards' mapping
// f' = f0 tan(theta) / tan(thetaS), so the high-pass keeps its ripple and cut-off.
const double InverterStubFactor = 2.0 * std::tan((95.0 - InverterLineDeg) * DegToRad);
constexpr int LastTableEntry = static_cast<int>(sizeof(SPECDAT::SteppedLineValues) / sizeof(double)) - 1;

// The ladder builders refuse an order outside the tables and leave the circuit as it
// was; nothing is then to be converted.
bool LadderBuilt(const SPECDAT& spec) { return spec.Order >= MinPrototypeOrder && spec.Order <= MaxPrototypeOrder; }

bool PlainLadder(const CIRCUIT& circuit)
{
    for (int i = 1; i <= circuit.BranchCount; ++i) {
        const int32_t kind = circuit.Branch[i].Kind;
        if (kind != BranchKind::C && kind != BranchKind::L) {
            return false;
        }
    }
    return true;
}

// One entry per series inductor: N/2, plus 1 when the odd ladder starts and ends in
// series ('S'); kept as a number, and a loop runs while its index is at most it.
double HighZLineCount(const SPECDAT& spec)
{
    const bool seriesEnds = spec.FirstElement == 'S' && spec.Order % 2 == 1;
    return spec.Order / 2.0 + (seriesEnds ? 1.0 : 0.0);
}

int LastLineEntry(double count) { return std::min(static_cast<int>(std::floor(count)), LastTableEntry); }

// Impedances of the high-impedance lines in ohms: HiZ for all, or typed per line when
// HiZ is 0 (offered as 3 Zsys; the entry dialog converts for display).
void FillHighZTable(SPECDAT& spec)
{
    const int last = LastLineEntry(spec.SteppedLineValues[0]);
    if (spec.HiZ > 0.0) {
        std::fill(spec.SteppedLineValues + 1, spec.SteppedLineValues + last + 1, spec.HiZ);
        return;
    }
    const int32_t savedTransfer = spec.TransferType;
    spec.TransferType = HighZImpedanceList;
    std::fill(spec.SteppedLineValues + 1, spec.SteppedLineValues + last + 1, 3.0 * spec.SystemImpedance);
    RunProtoInputDialog();
    spec.TransferType = savedTransfer;
}

// Electrical length in radians of a record that is already a line.
double LineRadians(const BranchRecord& r) { return r.Value2 * DegToRad; }

// Length of a high-impedance line of impedance z with series reactance x, or false
// when x/z is out of the sine's range.
bool HighZLength(double x, double z, double& degrees)
{
    const double ratio = x / z;
    if (!(ratio < 1.0 && ratio > -1.0)) {
        return false;
    }
    degrees = std::asin(ratio) * RadToDeg;
    return true;
}

// Inductors to high-impedance lines (uncorrected: X = w0 L); false after the message.
bool FirstInductorPass(CIRCUIT& c, const SPECDAT& spec, double w0)
{
    int m = 0;
    for (int i = 1; i <= c.BranchCount; ++i) {
        BranchRecord& r = c.Branch[i];
        if (r.Kind != BranchKind::L) {
            continue;
        }
        m = std::min(m + 1, LastTableEntry);
        const double x = w0 * r.Value1;
        r.Value5 = x;
        r.Series = 1;
        r.Value1 = spec.SteppedLineValues[m];
        if (!HighZLength(x, r.Value1, r.Value2)) {
            ShowSystemMessage(RaiseHiZMessage);
            return false;
        }
        r.Value3 = c.RefFrequency;
    }
    return true;
}

// Capacitors to low-impedance lines; a short high-impedance line of length theta
// carries a shunt susceptance of about theta / (2 Z) at each end, which the
// neighbouring capacitor gives up (Matthaei-Young-Jones sec. 7.03).
void CapacitorPass(CIRCUIT& c, double loZ, double w0)
{
    const int n = c.BranchCount;
    for (int i = 1; i <= n; ++i) {
        BranchRecord& r = c.Branch[i];
        if (r.Kind != BranchKind::C) {
            continue;
        }
        double b = w0 * r.Value1;
        r.Value5 = b;
        if (i > 1) {
            b -= LineRadians(c.Branch[i - 1]) / (2.0 * c.Branch[i - 1].Value1);
        }
        if (i < n) {
            b -= LineRadians(c.Branch[i + 1]) / (2.0 * c.Branch[i + 1].Value1);
        }
        r.Series = 1;
        r.Value1 = loZ;
        r.Value2 = RadToDeg * loZ * b;
        r.Value3 = c.RefFrequency;
    }
}

// Inductors again, each giving up the series reactance Z theta / 2 that its
// neighbouring low-impedance lines carry; false after the message.
bool SecondInductorPass(CIRCUIT& c)
{
    const int n = c.BranchCount;
    for (int i = 1; i <= n; ++i) {
        BranchRecord& r = c.Branch[i];
        if (r.Kind != BranchKind::L) {
            continue;
        }
        double x = r.Value5;
        if (i > 1) {
            x -= c.Branch[i - 1].Value1 * LineRadians(c.Branch[i - 1]) / 2.0;
        }
        if (i < n) {
            x -= c.Branch[i + 1].Value1 * LineRadians(c.Branch[i + 1]) / 2.0;
        }
        r.Series = 1;
        if (!HighZLength(x, r.Value1, r.Value2)) {
            ShowSystemMessage(RaiseHiZMessage);
            return false;
        }
    }
    return true;
}

BranchRecord InverterLine(double zsys, double refFrequency)
{
    BranchRecord line{};
    line.Kind = BranchKind::TLine;
    line.Series = 1;
    line.Value1 = zsys;
    line.Value2 = InverterLineDeg;
    line.Value3 = refFrequency;
    return line;
}

// A capacitor becomes an open stub and an inductor a shorted stub of length thetaS
// whose reactance at f0 is `factor` times that of the element.
void ElementToStub(BranchRecord& r, double thetaSDeg, double w0, double refFrequency, double factor)
{
    const double t = std::tan(thetaSDeg * DegToRad);
    const bool capacitor = r.Kind == BranchKind::C;
    const double slope = factor * w0 * r.Value1;
    r.Kind = capacitor ? BranchKind::OpenStub : BranchKind::ShortStub;
    r.Series = r.Node1 != 0 && r.Node2 != 0 ? 1 : 0;
    r.Value1 = capacitor ? t / slope : slope / t;
    r.Value2 = thetaSDeg;
    r.Value3 = refFrequency;
    r.Value4 = 0.0;
    r.Value5 = slope;
    r.Value6 = 0.0;
    r.Value7 = 0.0;
}

// A 40-degree line is an inverter of Zsys sin 40 deg only at f0, with a shunt
// susceptance of -cot(40 deg) / Zsys at each end that follows the line's length, not
// the stubs': the stubs from the one slope factor leave 1 to 3 dB off the asked level
// at the cut-off and reach the ripple only from 1.2 f0. The stub impedances are tuned
// on the sweep to the asked high-pass, Richards-mapped as the plain stubs are: the
// asked level at f0, within the asked loss above it up to TopOfBand, and of the
// networks that do so the one with the most loss at f0 / 2. Between unequal ends the
// lines transform and could match the ends closer than the asked filter does: the pass
// band is held between the flat loss the ends imply and the asked loss, which costs
// some 3 dB at f0 / 2. At low frequencies the short lines are series inductors, not the series capacitors
// of the lumped high-pass, so that loss stays well under the lumped filter's
// (tests/data/inverter_stub_highpass_bound.py): the stop band is sought, not judged.
constexpr int PassBandSamples = 48;
// The asked level at f0 within a hundredth of a dB. A cut-off level above the ripple
// asks for a steeper rise into the ripple band than these stubs can give; the level at
// f0 is then held ten times harder, and what it costs above f0 is told to the user.
constexpr double CutoffToleranceDb = 0.01;
constexpr double SteepCutoffToleranceDb = 0.001;
constexpr double RippleToleranceDb = 0.02;
// What the kept network may miss: the asked level at f0, the ripple and the flat loss.
constexpr double MissLimitDb = 0.1;
// The stop band's weight against the pass band, lowered step by step: first it keeps the
// search away from dropping stubs (which flattens the pass band and loses the stop band),
// last the pass band is met to a small fraction of its tolerance.
constexpr double StopWeights[] = {2.0, 0.5, 0.1, 0.02, 0.004};
// A shunt stub the search would raise, or a series stub it would lower, beyond this
// factor from the system impedance is one it would rather leave out; held near a line
// that can be built (a residual that grows by 1 per StubRangeTolerance beyond it, as a
// log ratio), it costs a little stop band.
constexpr double StubImpedanceRange = 20.0;
constexpr double StubRangeTolerance = 0.01;

// The pass band held above the cut-off: to twice it, or short of where the stubs
// reach their half-wave.
double TopOfBand(const SPECDAT& spec)
{
    return std::min(2.0, (180.0 - spec.ResonatorLengthDeg) / spec.ResonatorLengthDeg * 0.95) * spec.CenterFrequency;
}

// The low-pass omega of f for stubs of thetaS at the cut-off: Richards' mapping, the
// plain stubs' own (1 at f0, falling to 0 at the stubs' quarter wave).
double RichardsOmega(const SPECDAT& spec, double f)
{
    const double thetaS = spec.ResonatorLengthDeg * DegToRad;
    return std::fabs(std::tan(thetaS) / std::tan(thetaS * f / spec.CenterFrequency));
}

// The most loss the asked high-pass allows at f in its pass band: the asked loss, or
// the ripple level where that is lower.
double HighestPassLossDb(const AskedResponse& asked, const SPECDAT& spec, double f)
{
    return std::max(asked.LossAtOmega(RichardsOmega(spec, f)), asked.RippleLevelDb());
}

// How far CircuitBlock's lossless sweep is from the asked high-pass, in dB: off the
// asked level at f0, over the asked loss above f0, the least loss off the flat loss
// (above it the reflection zeros are missing, under it the ends are matched closer
// than asked).
struct HighpassMiss {
    double cutoffDb = 0.0;
    double rippleDb = 0.0;
    double flatDb = 0.0;
    double Misfit() const
    {
        const double worst = std::max({cutoffDb, rippleDb, flatDb}) / MissLimitDb;
        return std::isfinite(worst) ? worst : std::numeric_limits<double>::infinity();
    }
};

// The largest of excess(f) over [from, to] where it has one maximum (golden sections).
template <class Excess> double LargestBetween(double from, double to, const Excess& excess)
{
    const auto [a, b] = NarrowToLargest(from, to, 40, excess);
    return std::max({excess(a), excess(b), excess(0.5 * (a + b))});
}

HighpassMiss MeasureHighpassMiss(const AskedResponse& asked, const SPECDAT& spec)
{
    constexpr int Points = 601;
    const double f0 = spec.CenterFrequency, top = TopOfBand(spec);
    HighpassMiss miss;
    miss.cutoffDb = std::fabs(LosslessLossDb(f0) - asked.LossAtOmega(1.0));
    std::vector<double> f(Points), loss(Points), over(Points);
    double least = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < f.size(); ++k) {
        f[k] = f0 + (top - f0) * static_cast<double>(k) / (Points - 1);
        loss[k] = LosslessLossDb(f[k]);
        if (!std::isfinite(loss[k])) {
            miss.cutoffDb = loss[k];
            return miss;
        }
        over[k] = loss[k] - HighestPassLossDb(asked, spec, f[k]);
        miss.rippleDb = std::max(miss.rippleDb, over[k]);
        least = std::min(least, loss[k]);
    }
    // The extremes between the samples, refined on the solver: of the loss over the
    // asked loss (just above f0 a steep asked skirt falls faster than the samples
    // follow) and of the least loss.
    const auto excess = [&asked, &spec](double x) { return LosslessLossDb(x) - HighestPassLossDb(asked, spec, x); };
    for (std::size_t k = 0; k < f.size(); ++k) {
        const bool rising = k == 0 || over[k] >= over[k - 1];
        const bool falling = k + 1 == f.size() || over[k] > over[k + 1];
        if (rising && falling) {
            const double within = LargestBetween(f[k == 0 ? 0 : k - 1], f[std::min(k + 1, f.size() - 1)], excess);
            if (std::isfinite(within)) {
                miss.rippleDb = std::max(miss.rippleDb, within);
            }
        }
        if (k > 0 && k + 1 < f.size() && loss[k] <= loss[k - 1] && loss[k] < loss[k + 1]) {
            least = std::min(least, LosslessExtremeLossDb(f[k - 1], f[k + 1], -1.0));
        }
    }
    miss.flatDb = std::fabs(least - asked.flatLossDb);
    return miss;
}

// What the user is told of a kept network outside the limits, in finite numbers, to
// three figures so that a miss just over a limit does not read as the limit.
std::string HighpassMissText(const HighpassMiss& miss)
{
    std::string parts;
    const auto add = [&parts](const std::string& part) { parts += (parts.empty() ? "" : ", ") + part; };
    if (miss.cutoffDb > MissLimitDb) {
        add("the cut-off " + SignificantText(miss.cutoffDb, 3) + " dB off the asked level");
    }
    if (miss.rippleDb > MissLimitDb) {
        add("the pass band " + SignificantText(miss.rippleDb, 3) + " dB over the ripple");
    }
    if (miss.flatDb > MissLimitDb) {
        add("the flat loss " + SignificantText(miss.flatDb, 3) + " dB off");
    }
    return parts;
}

// The loss of the lumped Chebyshev high-pass at half its cut-off.
double LumpedStopDb(const SPECDAT& spec)
{
    const double eps2 = std::pow(10.0, spec.RippleDb / 10.0) - 1.0;
    const double t = std::cosh(spec.Order * std::acosh(2.0));
    return 10.0 * std::log10(1.0 + eps2 * t * t);
}

// The stubs tuned as one: mirrored pairs when `mirrored` (the network stays symmetric)
// and whenever there are more stubs than the tuner takes.
std::vector<std::vector<int>> StubGroups(const CIRCUIT& c, bool mirrored)
{
    std::vector<int> stubs;
    for (int i = 1; i <= c.BranchCount; ++i) {
        if (c.Branch[i].Kind == BranchKind::OpenStub || c.Branch[i].Kind == BranchKind::ShortStub) {
            stubs.push_back(i);
        }
    }
    const std::size_t n = stubs.size();
    mirrored = mirrored || n > MaxTunedUnknowns;
    std::vector<std::vector<int>> groups;
    for (std::size_t k = 0; k < (mirrored ? (n + 1) / 2 : n); ++k) {
        groups.push_back({stubs[k]});
        if (mirrored && n - 1 - k != k) {
            groups.back().push_back(stubs[n - 1 - k]);
        }
    }
    return groups;
}

// How far a stub of impedance z lies beyond the range it is held in, as a log ratio: a
// shunt stub drops out as its impedance rises, a series stub as it falls.
double BeyondStubRange(const BranchRecord& stub, double zsys)
{
    const double ratio = stub.Series != 0 ? zsys / StubImpedanceRange / stub.Value1
                                          : stub.Value1 / (StubImpedanceRange * zsys);
    return std::max(0.0, std::log(ratio));
}

// One tuning of the stub groups from the circuit's present values, through the stop
// band weights given, towards the asked high-pass (its pass band held above the flat
// loss when `aboveFlatLoss`).
void TuneStubGroups(const SPECDAT& spec, const AskedResponse& asked, const std::vector<std::vector<int>>& groups,
                    std::span<const double> weights, bool aboveFlatLoss)
{
    CIRCUIT& c = *CircuitBlock;
    std::vector<double> start(static_cast<std::size_t>(c.BranchCount) + 1, 0.0);
    for (int i = 1; i <= c.BranchCount; ++i) {
        start[static_cast<std::size_t>(i)] = c.Branch[i].Value1;
    }
    const double f0 = spec.CenterFrequency, top = TopOfBand(spec);
    const double lumpedStop = LumpedStopDb(spec);
    std::array<double, PassBandSamples + 1> highest{};
    for (int k = 1; k <= PassBandSamples; ++k) {
        highest[static_cast<std::size_t>(k)] = HighestPassLossDb(asked, spec, f0 + (top - f0) * k / PassBandSamples);
    }
    const double cutoffTolerance = asked.cutoffDb > asked.rippleDb ? SteepCutoffToleranceDb : CutoffToleranceDb;
    double stopWeight = 0.0;
    const Residuals band = [&](std::span<const double> x, std::span<double> r) {
        for (std::size_t g = 0; g < groups.size(); ++g) {
            for (int i : groups[g]) {
                const double z = start[static_cast<std::size_t>(i)] * x[g];
                if (!(z > 0.0) || !std::isfinite(z)) {
                    return false;
                }
                c.Branch[i].Value1 = z;
            }
            r[PassBandSamples + 2 + g] =
                BeyondStubRange(c.Branch[groups[g].front()], spec.SystemImpedance) / StubRangeTolerance;
        }
        r[0] = (LosslessLossDb(f0) - asked.LossAtOmega(1.0)) / cutoffTolerance;
        for (int k = 1; k <= PassBandSamples; ++k) {
            const double loss = LosslessLossDb(f0 + (top - f0) * k / PassBandSamples);
            const double under = aboveFlatLoss ? asked.flatLossDb - loss : 0.0;
            const double outside = std::max({0.0, loss - highest[static_cast<std::size_t>(k)], under});
            r[static_cast<std::size_t>(k)] = outside / RippleToleranceDb;
        }
        r[PassBandSamples + 1] = stopWeight * std::max(0.0, lumpedStop - LosslessLossDb(f0 / 2.0));
        return std::all_of(r.begin(), r.end(), [](double v) { return std::isfinite(v); });
    };
    std::vector<double> x(groups.size(), 1.0);
    for (const double weight : weights) {
        stopWeight = weight;
        // Never met (the stop band is never the lumped one): each stage runs its course.
        TuneUnknowns(x, PassBandSamples + 2 + groups.size(), band, {.maxIterations = 30, .target = 0.0});
    }
}

// Between unequal ends the network is first tuned between equal ends, symmetric, and
// then each stub on its own to the asked ends: from the method's stubs a free search
// drifts into dropping stubs and loses the stop band. Held above the flat loss from
// the start, the search can stall short of the asked level at f0 where one free of
// that floor gets there inside it: both are run, the nearer kept.
void TuneInverterStubs(const SPECDAT& spec, const AskedResponse& asked)
{
    CIRCUIT& c = *CircuitBlock;
    const Complex load = c.Termination[1];
    c.Termination[1] = c.Termination[2];
    AskedResponse equalEnds = asked;
    equalEnds.flatLossDb = 0.0;
    TuneStubGroups(spec, equalEnds, StubGroups(c, true), StopWeights, false);
    c.Termination[1] = load;
    if (load == c.Termination[2]) {
        return;
    }
    const auto equalTuned = std::make_unique<CIRCUIT>(c);
    TuneStubGroups(spec, asked, StubGroups(c, false), StopWeights, true);
    const double floored = MeasureHighpassMiss(asked, spec).Misfit();
    if (floored <= 1.0) {
        return;
    }
    const auto flooredTuned = std::make_unique<CIRCUIT>(c);
    c = *equalTuned;
    TuneStubGroups(spec, asked, StubGroups(c, false), StopWeights, false);
    if (!(MeasureHighpassMiss(asked, spec).Misfit() < floored)) {
        c = *flooredTuned;
    }
}

// Whether the network in CircuitBlock passes the buildable-part rule its dialog holds a
// kept circuit to (idle opens left out); every block is put back.
bool PartsBuild(const SPECDAT& spec)
{
    const BlockSnapshot before;
    const bool builds = CircuitAboveFloor(*CircuitBlock, spec.SystemImpedance) && !LeaveOutIdleParts(spec);
    before.Restore();
    return builds;
}

// The tuned stubs, or the method's own where they come nearer the asked high-pass;
// false after the message when neither can be measured. A kept network outside the
// limits is kept with the message naming what it misses. The tuner's stubs wander far
// from the method's where it drops a stub, so a tuned network with a part the rule
// refuses is not kept: the method's own stubs, whose impedances follow the length
// smoothly, decide whether a length builds.
bool KeepNearerInverterStubs(const SPECDAT& spec)
{
    CIRCUIT& c = *CircuitBlock;
    const AskedResponse asked = AskedResponseOf(spec, false);
    const auto formula = std::make_unique<CIRCUIT>(c);
    const auto measure = [&asked, &spec] { return MeasureHighpassMiss(asked, spec); };
    const std::optional<HighpassMiss> kept = KeepTheBetter<HighpassMiss>(
        measure(), {measure, [](const HighpassMiss& miss) { return miss.Misfit(); },
                    [&asked, &spec] { TuneInverterStubs(spec, asked); }, [&spec] { return PartsBuild(spec); },
                    [&] { c = *formula; }});
    if (!kept) {
        ShowSystemMessage(InverterStubsUnmeasuredMessage);
        return false;
    }
    if (const std::string text = HighpassMissText(*kept); !text.empty()) {
        ShowSystemMessage(FormatText(InverterStubsMissMessage, text.c_str()) + KeptNearestSentence);
    }
    return true;
}

} // namespace

namespace {

// Stubs beyond the element floor whose every value is finite are kept for the dialog's
// buildable-part rule, which refuses them at the field that moves them (the stub length,
// the cut-off level) naming a value that builds; the floor's own message, which names
// no field, only where that rule would let the circuit pass.
bool LeftForThePartRule(const CIRCUIT& c, double zsys)
{
    const std::vector<UnbuildablePart> parts = UnbuildableParts(c, zsys);
    return !parts.empty() && std::none_of(parts.begin(), parts.end(), [](const UnbuildablePart& part) {
        return part.fault == PartFault::NotFinite;
    });
}

} // namespace

bool SteppedImpedancesAccepted(double loZ, double hiZ)
{
    if (loZ > 0.0 && hiZ >= 0.0) {
        return true;
    }
    ShowSystemMessage(SteppedImpedanceMessage);
    return false;
}

void LadderToSteppedLines()
{
    SPECDAT& spec = *SpecBlock;
    CIRCUIT& circuit = *CircuitBlock;
    const double w0 = TwoPi * spec.CenterFrequency;
    spec.InternalImpedance = spec.SystemImpedance;
    SynthesizeLowpassLadder(&circuit, &spec, spec.CenterFrequency);
    if (!LadderBuilt(spec)) {
        return;
    }
    spec.SteppedLineValues[0] = HighZLineCount(spec);
    if (!SteppedImpedancesAccepted(spec.LoZ, spec.HiZ)) {
        return;
    }
    if (!PlainLadder(circuit)) {
        ShowSystemMessage(LinesNeedPlainLadderMessage);
        return;
    }
    FillHighZTable(spec);

    // Converted on a copy: a failure leaves the lumped ladder for the next attempt.
    auto work = std::make_unique<CIRCUIT>(circuit);
    if (!FirstInductorPass(*work, spec, w0)) {
        return;
    }
    CapacitorPass(*work, spec.LoZ, w0);
    if (!SecondInductorPass(*work)) {
        return;
    }
    for (int i = 1; i <= work->BranchCount; ++i) {
        work->Branch[i].Kind = BranchKind::TLine;
    }
    if (!CircuitAboveFloor(*work, spec.SystemImpedance)) {
        ShowSystemMessage(ElementFloorMessage);
        return;
    }
    RenumberNodes(work.get());
    circuit = *work;
}

int LadderToStubs()
{
    SPECDAT& spec = *SpecBlock;
    CIRCUIT& circuit = *CircuitBlock;
    // From a quarter wave on a stub no longer has its element's sign of reactance.
    if (!(spec.ResonatorLengthDeg > 0.0 && spec.ResonatorLengthDeg < 90.0)) {
        ShowSystemMessage(StubValuesMessage);
        return 1;
    }
    const double w0 = TwoPi * spec.CenterFrequency;
    spec.InternalImpedance = spec.SystemImpedance;
    SynthesizeHighpassLadder(&circuit, &spec, spec.CenterFrequency);
    if (!LadderBuilt(spec)) {
        return 0;
    }
    if (!PlainLadder(circuit)) {
        ShowSystemMessage(LinesNeedPlainLadderMessage);
        return 0;
    }
    const bool inverters = spec.DesignType == InverterHighpassType;
    if (inverters) {
        const int n = circuit.BranchCount;
        for (int i = n - 1; i >= 1; --i) {
            InsertBranch(i, InverterLine(spec.SystemImpedance, circuit.RefFrequency), &circuit);
            DualBranches(1, i, &circuit);
        }
    }
    RenumberNodes(&circuit);
    for (int i = 1; i <= circuit.BranchCount; ++i) {
        BranchRecord& r = circuit.Branch[i];
        if (r.Kind == BranchKind::C || r.Kind == BranchKind::L) {
            ElementToStub(r, spec.ResonatorLengthDeg, w0, circuit.RefFrequency, inverters ? InverterStubFactor : 1.0);
        }
    }
    if (!CircuitAboveFloor(circuit, spec.SystemImpedance) && !LeftForThePartRule(circuit, spec.SystemImpedance)) {
        ShowSystemMessage(ElementFloorMessage);
        return 1;
    }
    // Stubs the rule refuses are left for the dialog to refuse at the length: a tuning
    // from them would build or not by where the tuner happens to end.
    if (inverters && PartsBuild(spec) && !KeepNearerInverterStubs(spec)) {
        return 1;
    }
    return 0;
}

} // namespace corvane
