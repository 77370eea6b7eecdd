#include "synthesis/NarrowBand.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "design/Blocks.h"
#include "design/LimitText.h"
#include "design/NumberText.h"
#include "design/TextFormat.h"
#include "circuit/BranchTransforms.h"
#include "circuit/NetworkTransforms.h"
#include "circuit/BranchEdit.h"
#include "platform/HeldMessages.h"
#include "platform/Ui.h"
#include "synthesis/AskedResponse.h"
#include "synthesis/BandpassLC.h"
#include "synthesis/ElementFloor.h"
#include "synthesis/EndsRatio.h"
#include "synthesis/KeepTheBetter.h"
#include "synthesis/ResponseTuner.h"

namespace corvane {

namespace {

constexpr double TwoPi = 6.283185308;
constexpr double InverseTwoPi = 0.15915494307111402;
// Resonator-frequency passes for zero couplings: each pass may move a zero across the
// resonator frequency and so change the count; the count settles after a pass or two.
constexpr int MaxCountingPasses = 8;

int CouplingCount(const SPECDAT& spec)
{
    const int n = spec.Order;
    switch (spec.TransferType) {
    case TransferChebyshev:
    case TransferBessel:
    case TransferGauss6:
    case TransferGauss12:
    case TransferUserG:
    case TransferUserKQ:
        return n - 1;
    case TransferElliptic:
        return n % 2 != 0 ? -1 : 1;
    case TransferPolePlaced: {
        int zeros = 0;
        for (int k = 1; k <= n && k < 25; ++k) {
            zeros += spec.GValueZero[k] != 0.0 ? 1 : 0;
        }
        return n - (2 * zeros + 1);
    }
    default:
        return 0;
    }
}

void FillLetters(CouplingList& list, int m, char letter)
{
    for (int k = 1; k <= m; ++k) {
        list[static_cast<size_t>(k)] = letter;
    }
    list[static_cast<size_t>(m + 1)] = '\0';
}

// The typed answer from its first character: C, L, Z, D in either case, anything
// else skipped; a zero coupling is refused for the designed prototypes.
void ParseLetters(CouplingList& list, const char* answer, bool designed)
{
    size_t at = 1;
    for (const char* p = answer; *p != '\0' && at <= MaxCouplings; ++p) {
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
        if (letter != 'C' && letter != 'L' && letter != 'Z' && letter != 'D') {
            continue;
        }
        if (letter == 'Z' && designed) {
            ShowSystemMessage(ZeroWithDesignedMessage);
            list[at++] = 'A';
            continue;
        }
        list[at++] = letter;
    }
    list[at] = '\0';
}

struct Band {
    double fg = 0; // geometric centre
    double fx = 0;
    double width = 0;
};

Band BandOf(const SPECDAT& spec)
{
    const double f1 = spec.CenterFrequency - spec.Bandwidth / 2.0;
    const double f2 = spec.CenterFrequency + spec.Bandwidth / 2.0;
    Band b;
    b.width = f2 - f1;
    b.fg = std::sqrt(f1 * f2);
    b.fx = (f1 + f2) - std::sqrt(f1 * f2 + b.width * b.width);
    return b;
}

// Resonator frequency for a mixture of couplings: capacitive couplings pull the
// response down in frequency, inductive ones up.
double ResonatorFrequency(const Band& band, int order, int capacitive, int couplings, char letter)
{
    const double span = order - 1;
    const double mixture = (couplings / span) * (2.0 * capacitive / span - 1.0);
    double shift = (band.fg - band.fx) * mixture;
    if (letter == 'P') {
        shift = -shift;
    }
    return (band.fg + shift) * TwoPi * InverseTwoPi;
}

// Whether a zero coupling acts as a capacitive one against resonator frequency fr.
bool ZeroIsCapacitive(char letter, double fz, double fr)
{
    return (letter == 'P' && fz < fr) || (letter == 'S' && fz > fr);
}

using ZeroList = std::array<double, MaxCouplings + 2>;

// Whether a zero lies far enough from the band for the tuned resonators to make up for
// its coupling's reactance, which varies across the band the faster the nearer it is.
bool ZeroFarEnough(const SPECDAT& s, double fz)
{
    const double reach = NearestZeroWidths * s.Bandwidth;
    return fz <= s.CenterFrequency - s.Bandwidth / 2.0 - reach || fz >= s.CenterFrequency + s.Bandwidth / 2.0 + reach;
}

// Asks the zero frequency of every 'Z' coupling; false after a message when one
// cannot define a zero.
bool AskZeros(const CouplingList& list, int m, ZeroList& zeros)
{
    const DIMSET& dims = *DimBlock;
    const std::string unit = FieldText(dims.FrequencyUnit);
    for (int k = 1; k <= m; ++k) {
        if (list[static_cast<size_t>(k)] != 'Z') {
            continue;
        }
        double fz = 0.0;
        const auto refuses = [&](const std::optional<std::string>& answer) {
            double typed = 0.0;
            const bool frequency = answer && ParseNumber(*answer, typed) && typed * dims.FrequencyFactor > 0.0 &&
                                   std::isfinite(typed * dims.FrequencyFactor);
            if (!frequency) {
                ShowSystemMessage(NoZeroFreqMessage);
                return true;
            }
            fz = typed * dims.FrequencyFactor;
            if (!ZeroFarEnough(*SpecBlock, fz)) {
                const double limit = NearestZeroWidths * SpecBlock->Bandwidth / dims.FrequencyFactor;
                ShowSystemMessage(FormatText(ZeroTooNearMessage, RoundTripText(limit).c_str(), unit.c_str()));
                return true;
            }
            return false;
        };
        const std::string prompt = FormatText("Zero Freq (%s) %d:", unit.c_str(), k);
        if (AskUntilTaken(ZeroFreqCaption, prompt, " ", refuses).end != BoxAnswer::End::Taken)
            return false;
        zeros[static_cast<size_t>(k)] = fz;
    }
    return true;
}

// The resonator frequency of the list; each zero coupling is classed against the
// resonator frequency it leads to, which the build pass compares it with again.
double SettleResonatorFrequency(const CouplingList& list, int m, const ZeroList& zeros, char letter)
{
    const SPECDAT& spec = *SpecBlock;
    const Band band = BandOf(spec);
    double fr = band.fg;
    for (int pass = 0; pass < MaxCountingPasses; ++pass) {
        int capacitive = 0;
        int couplings = 0;
        for (int k = 1; k <= m; ++k) {
            switch (list[static_cast<size_t>(k)]) {
            case 'C':
                ++capacitive;
                ++couplings;
                break;
            case 'L':
                ++couplings;
                break;
            case 'Z':
                capacitive += ZeroIsCapacitive(letter, zeros[static_cast<size_t>(k)], fr) ? 1 : 0;
                ++couplings;
                break;
            default:
                break;
            }
        }
        const double next = ResonatorFrequency(band, spec.Order, capacitive, couplings, letter);
        if (next == fr) {
            break;
        }
        fr = next;
    }
    return fr;
}

double V(const CIRCUIT& c, int k) { return k >= 1 && k <= c.BranchCount ? c.Branch[k].Value1 : 0.0; }

void DualCoupling(int i, char& letter, CIRCUIT* c)
{
    if (letter == 'P') {
        letter = 'S';
        SplitBranch(i - 1, 0.5, c);
        SwapBranches(i, i + 1, c);
        NortonTransform(i + 1, V(*c, i + 3) / V(*c, i), c);
        CombineBranches(i + 3, i + 4, c);
    } else {
        letter = 'P';
        SplitBranch(i + 1, 0.5, c);
        SwapBranches(i, i - 1, c);
        NortonTransform(i + 1, V(*c, i + 3) / V(*c, i - 1), c);
        CombineBranches(i, i + 1, c);
        SwapBranches(i - 1, i, c);
    }
}

// An inverter whose middle element resonates with an added element at the zero fz.
void ZeroCoupling(int i, char letter, double fz, double fr, double cval, double lval, CIRCUIT* c)
{
    const double w0 = fr * TwoPi;
    const double wz = TwoPi * fz;
    const double wz2 = wz * wz;
    double cap = 0.0;
    double ind = 0.0;
    int kind = BranchKind::PLC;
    const int before = c->BranchCount;
    if (letter == 'P') {
        const double d = w0 - wz2 / w0;
        if (fz < fr) {
            InsertInverter(i, 'C', cval, c);
            cap = w0 * V(*c, i + 1) / d;
        } else {
            InsertInverter(i, 'L', lval, c);
            cap = -1.0 / (d * w0 * V(*c, i + 1));
        }
        ind = 1.0 / (wz2 * cap);
    } else {
        kind = BranchKind::SLC;
        if (fz > fr) {
            InsertInverter(i, 'C', cval, c);
            ind = 1.0 / ((wz2 - w0 * w0) * V(*c, i + 1));
            cap = 1.0 / (wz2 * ind);
        } else {
            InsertInverter(i, 'L', lval, c);
            cap = (1.0 / wz2 - 1.0 / (w0 * w0)) / V(*c, i + 1);
            ind = 1.0 / (wz2 * cap);
        }
    }
    if (c->BranchCount == before) {
        return; // the inverter was refused with its own message
    }
    BranchRecord& middle = c->Branch[i + 1];
    middle.Kind = kind;
    middle.Value1 = cap;
    middle.Value2 = ind;
}

bool IsResonatorPair(const CIRCUIT& c, int k)
{
    const int kind = c.Branch[k].Kind;
    return kind == BranchKind::PLC || kind == BranchKind::SLC;
}

// A value the tuning moves by a factor: a branch's first value, or a zero coupling's
// whole element with its zero kept (C by 1/s, L by s).
struct Knob {
    int branch;
    bool zeroElement;
    double c0 = 0.0, l0 = 0.0;
};

// The nearest branch of `kind` and orientation `series` from `from` in `step`, or 0.
int NearestOf(const CIRCUIT& c, int from, int step, int32_t kind, int32_t series)
{
    for (int k = from + step; k >= 1 && k <= c.BranchCount; k += step) {
        const BranchRecord& b = c.Branch[k];
        if (b.Kind == BranchKind::PLC || b.Kind == BranchKind::SLC) {
            return 0; // the next coupling: not this zero's neighbour
        }
        if (b.Kind == kind && b.Series == series) {
            return k;
        }
    }
    return 0;
}

// Every value the tuning may move: each zero coupling's element, and each capacitor and
// inductor (resonators and the other couplings); where there are more than the tuner
// takes, only the resonator elements beside each zero.
std::vector<Knob> ZeroTuningKnobs(const CIRCUIT& c)
{
    std::vector<Knob> all, beside;
    for (int k = 1; k <= c.BranchCount; ++k) {
        const BranchRecord& b = c.Branch[k];
        if (b.Kind == BranchKind::C || b.Kind == BranchKind::L) {
            all.push_back({k, false, b.Value1, 0.0});
        }
        if (b.Kind != BranchKind::PLC && b.Kind != BranchKind::SLC) {
            continue;
        }
        all.push_back({k, true, b.Value1, b.Value2});
        if (beside.size() + 5 > MaxTunedUnknowns) {
            continue;
        }
        beside.push_back(all.back());
        const int32_t resonator = b.Series != 0 ? 0 : 1;
        for (int step : {-1, 1}) {
            for (int32_t kind : {BranchKind::C, BranchKind::L}) {
                if (const int n = NearestOf(c, k, step, kind, resonator)) {
                    beside.push_back({n, false, c.Branch[n].Value1, 0.0});
                }
            }
        }
    }
    return all.size() <= MaxTunedUnknowns ? all : beside;
}

// A zero coupling is an exact inverter only at the resonator frequency: across the band
// its element's reactance runs towards the zero, which detunes and narrows the two
// resonators beside it (N 5 at 1 %, zero three widths out: 3.2 dB in the band, an edge
// 40 % of the width in). The tuning moves each such element's size and the network's
// capacitors and inductors until the sweep meets the asked response's ripple band:
// first its edges, peak and dip, then every reflection zero and ripple peak.
void TuneAroundZeros(const AskedResponse& response)
{
    CIRCUIT* c = CircuitBlock;
    const std::vector<Knob> knobs = ZeroTuningKnobs(*c);
    if (knobs.empty()) {
        return;
    }
    std::vector<double> x(knobs.size(), 1.0);
    const AskedBand asked = response.RippleBand();
    constexpr double EdgeTolerance = 0.02; // of the width
    // A small ripple is held to its own size: a tenth of a dB over 0.01 dB moves the
    // ripple-level edges by far more than their tolerance.
    const double RippleToleranceDb = response.rippleDb > 0.0 ? std::min(0.1, response.rippleDb) : 0.1;
    const auto build = [&](std::span<const double> v) {
        for (std::size_t i = 0; i < knobs.size(); ++i) {
            if (!(v[i] > 0.0) || !std::isfinite(v[i])) {
                return false;
            }
            BranchRecord& b = c->Branch[knobs[i].branch];
            if (knobs[i].zeroElement) {
                b.Value1 = knobs[i].c0 / v[i];
                b.Value2 = knobs[i].l0 * v[i];
            } else {
                b.Value1 = knobs[i].c0 * v[i];
            }
        }
        return true;
    };
    // The circuit is left at the best point found.
    TuneToRippleBand(x, asked, response.order, EdgeTolerance, RippleToleranceDb, build);
}

// Builds the coupled-resonator network of the band in SpecBlock into CircuitBlock, by
// the formulas; false after the ladder synthesis refused.
bool BuildCoupled(const CouplingList& list, int m, const ZeroList& zeros, char letter)
{
    SPECDAT* spec = SpecBlock;
    CIRCUIT* c = CircuitBlock;
    const Band band = BandOf(*spec);
    const double fr = SettleResonatorFrequency(list, m, zeros, letter);
    c->RefFrequency = fr;
    if (SynthesizeBandpassLC(c, spec, fr * (band.width / fr), fr) != 0) {
        return false;
    }
    const int n = c->BranchCount;
    const double cval = V(*c, n - 1);
    const double lval = V(*c, n);
    // Letters that the typed list did not hold count as 'A' (no inverter).
    int next = m;
    for (int i = n - 2; i >= 2; i -= 2) {
        if (IsResonatorPair(*c, i) || IsResonatorPair(*c, i + 1)) {
            continue;
        }
        const char coupling = next >= 1 ? list[static_cast<size_t>(next)] : 'A';
        const double fz = next >= 1 ? zeros[static_cast<size_t>(next)] : 0.0;
        --next;
        switch (coupling) {
        case 'C':
            InsertInverter(i, 'C', cval, c);
            break;
        case 'L':
            InsertInverter(i, 'L', lval, c);
            break;
        case 'D':
            DualCoupling(i, letter, c);
            break;
        case 'Z':
            ZeroCoupling(i, letter, fz, fr, cval, lval, c);
            break;
        default:
            break;
        }
    }
    return true;
}

bool HasZeroCoupling(const CouplingList& list, int m)
{
    return std::find(list.begin() + 1, list.begin() + 1 + m, 'Z') != list.begin() + 1 + m;
}

// The network tuned around its zeros, or the formulas' own where that comes nearer the
// asked response (the tuning scales values by positive factors and so changes no sign);
// false after the message when neither can be measured. A kept network outside the
// limits is kept with the message naming what it misses.
bool KeepNearerZeroTuning(const SPECDAT& spec)
{
    CIRCUIT& c = *CircuitBlock;
    const AskedResponse asked = AskedResponseOf(spec, false);
    const auto formula = std::make_unique<CIRCUIT>(c);
    const std::optional<ResponseMiss> kept = KeepTheBetter<ResponseMiss>(
        MeasureResponseMiss(asked), {[&asked] { return MeasureResponseMiss(asked); },
                                     [](const ResponseMiss& miss) { return Misfit(miss); },
                                     [&asked] { TuneAroundZeros(asked); },
                                     [&] { return CircuitAboveFloor(c, spec.SystemImpedance); },
                                     [&] { c = *formula; }});
    if (!kept) {
        ShowSystemMessage(ZeroCouplingsUnmeasuredMessage);
        return false;
    }
    // A tenth over a limit before it is told: the tuning stops at the limit.
    constexpr double Over = 1.1;
    const MissLimits limits;
    const MissLimits told{Over * limits.edge, Over * limits.rippleDb, Over * limits.skirtDb};
    if (const std::string text = MissDescription(*kept, told); !text.empty()) {
        ShowSystemMessage(FormatText(ZeroCouplingsMissMessage, text.c_str()) + KeptNearestSentence);
    }
    return true;
}

// Every element within the element floor: a band too wide for its couplings leaves an
// inverter's negative element larger than the resonator element it is absorbed into.
bool ElementValuesRealisable(const CIRCUIT& c) { return CircuitAboveFloor(c, SpecBlock->SystemImpedance); }

// Whether the same couplings and zeros build a network of realisable values at `bandwidth`
// (Hz); the design's asked band is kept and the circuit left as the trial built it.
bool RealisableAt(double bandwidth, const CouplingList& list, int m, const ZeroList& zeros, char letter)
{
    SPECDAT& spec = *SpecBlock;
    const double asked = spec.Bandwidth;
    spec.Bandwidth = bandwidth;
    bool realisable = false;
    {
        const HeldMessages quiet(HeldMessages::Prompts::Hold);
        realisable = BuildCoupled(list, m, zeros, letter) && ElementValuesRealisable(*CircuitBlock);
    }
    spec.Bandwidth = asked;
    return realisable;
}

// Halvings of the widest band the dialog takes that the searches for a band's limits try.
constexpr int BandGridHalvings = 40;

// The widest band the searches start from: just below twice the centre.
double WidestSearchedBand() { return 2.0 * SpecBlock->CenterFrequency * (1.0 - 1e-6); }

// The message for an asked band that cannot be built of realisable values: the widest
// band that can, else the narrowest, printed so that the band named builds, else that
// none can. With `construction`, a band builds where the construction that goes on from
// the couplings builds too, where some band does. The circuit is left as the last trial
// built it.
std::string UnrealisableBandMessage(const CouplingList& list, int m, const ZeroList& zeros, char letter,
                                    const std::function<bool(double)>& construction)
{
    const std::string unit = FieldText(DimBlock->FrequencyUnit);
    const auto couplings = [&](double bandwidth) { return RealisableAt(bandwidth, list, m, zeros, letter); };
    const auto whole = [&](double bandwidth) { return couplings(bandwidth) && construction(bandwidth); };
    for (const bool withConstruction : {true, false}) {
        if (withConstruction && !construction)
            continue;
        const std::function<bool(double)> builds = withConstruction ? std::function<bool(double)>(whole) : couplings;
        if (const std::string widest = NearestBuildingBandText(false, builds); !widest.empty())
            return FormatText(BandwidthTooWideMessage, unit.c_str(), widest.c_str(), unit.c_str());
        if (const std::string narrowest = NearestBuildingBandText(true, builds); !narrowest.empty())
            return FormatText(BandwidthTooNarrowMessage, unit.c_str(), narrowest.c_str(), unit.c_str());
    }
    return NoRealisableBandwidthMessage;
}

// Whether a band of the grid below twice the centre builds the couplings and zeros of
// realisable values.
bool SomeBandRealisable(const CouplingList& list, int m, const ZeroList& zeros, char letter)
{
    const double widest = WidestSearchedBand();
    for (int k = 0; k <= BandGridHalvings; ++k) {
        if (RealisableAt(std::ldexp(widest, -k), list, m, zeros, letter)) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string NearestBuildingBandText(bool wider, const std::function<bool(double)>& builds)
{
    const double factor = DimBlock->FrequencyFactor;
    const double edge = NearestPassingEdge(SpecBlock->Bandwidth, wider, WidestSearchedBand(), BandGridHalvings, builds,
                                           1e-7);
    if (!std::isfinite(edge))
        return {};
    // The band as typed in the dialog's unit.
    const auto buildsShown = [&builds, factor](double shown) { return builds(shown * factor); };
    constexpr int Figures = 3;
    return LimitText(edge / factor, wider ? Allowed::AtLeast : Allowed::AtMost, buildsShown, Figures);
}

int DefineCouplings(CouplingList& list, int choice)
{
    const SPECDAT& spec = *SpecBlock;
    const int counted = CouplingCount(spec);
    if (counted < 0) {
        return 0; // odd elliptic: no couplings, list untouched
    }
    const int m = counted > MaxCouplings ? MaxCouplings : counted;
    switch (choice) {
    case CouplingChoice::Capacitive:
        FillLetters(list, m, 'C');
        break;
    case CouplingChoice::Inductive:
        FillLetters(list, m, 'L');
        break;
    case CouplingChoice::Mixed:
        ParseLetters(list, AskValue(DefineCouplingsCaption, DefineCouplingsPrompt),
                     spec.TransferType > TransferUserKQ);
        break;
    default:
        break;
    }
    return m;
}

int NarrowbandCouplingTransform(int choice, const BandNaming& naming)
{
    SPECDAT* spec = SpecBlock;
    CIRCUIT* c = CircuitBlock;
    if (spec->Order < 2) {
        ShowSystemMessage(TooFewPolesMessage);
        return 1;
    }
    char letter = spec->FirstElement;
    CouplingList list{};
    int m = 0;
    if (letter == 'T') {
        m = spec->Order - 1 > MaxCouplings ? MaxCouplings : spec->Order - 1;
        FillLetters(list, m, 'C');
    } else {
        m = DefineCouplings(list, choice);
    }
    ZeroList zeros{};
    if (!AskZeros(list, m, zeros)) {
        return 1;
    }
    const auto before = std::make_unique<CIRCUIT>(*c);
    // A band too wide for its couplings also trips the transforms' own messages on the
    // way; only the one naming the bandwidth is then shown.
    std::string held;
    bool built = false;
    {
        const HeldMessages quiet;
        built = BuildCoupled(list, m, zeros, letter);
        held = quiet.First();
    }
    if (!built || ElementValuesRealisable(*c)) {
        if (!held.empty()) {
            ShowSystemMessage(held);
        }
        if (!built) {
            return 1;
        }
        // Zero couplings come only with ladder prototypes, so every two-element branch
        // is then one of theirs.
        if (HasZeroCoupling(list, m) && !KeepNearerZeroTuning(*spec)) {
            *c = *before;
            return 1;
        }
        return 0;
    }
    if (naming.outcomeOnly) {
        *c = *before;
        return RefusedAtBandwidth;
    }
    const std::string refusal = UnrealisableBandMessage(list, m, zeros, letter, naming.constructionBuilds);
    if (refusal == NoRealisableBandwidthMessage) {
        // Ends far apart can leave no band at all: the ratio is the cause where nearer
        // ends build one.
        const std::optional<std::string> ratio =
            EndsRatioRefusal(EndsTooFarApartMessage, [&] { return SomeBandRealisable(list, m, zeros, letter); });
        *c = *before;
        ShowSystemMessage(ratio.value_or(refusal));
        return ratio ? RefusedAtRatio : 1;
    }
    *c = *before;
    ShowSystemMessage(refusal);
    return RefusedAtBandwidth;
}

} // namespace corvane
