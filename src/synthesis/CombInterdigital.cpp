#include "synthesis/CombInterdigital.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "design/BlockSnapshot.h"
#include "design/Blocks.h"
#include "design/BuildablePart.h"
#include "design/LimitText.h"
#include "design/PressClock.h"
#include "design/RodLoading.h"
#include "design/SingleTermination.h"
#include "design/TextFormat.h"
#include "platform/HeldMessages.h"
#include "platform/HeldNotices.h"
#include "platform/Ui.h"
#include "prototype/Prototype.h"
#include "prototype/ProtoChoice.h"
#include "synthesis/CoupledLineNetwork.h"
#include "synthesis/ElementFloor.h"
#include "synthesis/KeptBuildable.h"
#include "synthesis/TemNetworkParts.h"
#include "synthesis/WholeBuildPace.h"

namespace corvane {

namespace {

constexpr int WorkSlots = 32;
constexpr int ClearedSlots = 25;
constexpr double ScaleTolerance = 1e-6;
using Work = std::array<double, WorkSlots>;

constexpr int32_t ComblineDesignType = 7;
constexpr int32_t InterdigitalDesignType = 8;

double Sq(double x) { return x * x; }
double ImpedanceOf(double normCap) { return 1.0 / (NormCapToAdmittance * normCap); }

void TuneRodNetwork();
void TuneOpenStubNetwork();

// A trial of another rod length or band names no length or band of its own; a trial of
// the rods' soundness stops at their tables, before the network is built and tuned.
bool lengthTrial = false;
bool bandTrial = false;
bool soundnessTrial = false;
bool ratioTrial = false;
// Whether the network last built had capacitor-loaded ends out of the loading's reach
// (read by a trial of another length right after its build).
bool endsOutOfReach = false;

// Runs `trial` quietly with `flag` set and the soundness flag as `soundness` says (left
// as it is where empty), both put back after it, and every block put back too.
template <class Trial>
bool QuietTrial(bool& flag, std::optional<bool> soundness, const Trial& trial)
{
    const auto before = std::make_unique<BlockSnapshot>();
    bool result = false;
    {
        const HeldMessages quiet(HeldMessages::Prompts::Hold);
        const bool outer = std::exchange(flag, true);
        const bool outerSoundness = soundness ? std::exchange(soundnessTrial, *soundness) : soundnessTrial;
        result = trial();
        flag = outer;
        soundnessTrial = outerSoundness;
    }
    before->Restore();
    return result;
}

// What the search for the widest band that builds found: that band as the Bandwidth
// field shows it, none, or no verdict within the press's time (nothing is then named: a
// band found only on a fast machine would depend on its speed).
struct NarrowerBand {
    enum class Found { Band, None, OutOfTime } found = Found::None;
    std::string text;
};

// The widest band, at most the one asked, that the rods build at. `refusedBuildSeconds`:
// where the asked band's whole build was refused, the processor seconds it took; none
// where its rod tables were. `pace`: that of a search the band search is part of, where
// it is one.
NarrowerBand NarrowerBuildingBand(RodFinish finish, std::optional<double> refusedBuildSeconds = std::nullopt,
                                  WholeBuildPace* pace = nullptr);

// The refusal `message` followed by what the band search found, in one message; the
// field refused (RefusedAtBandwidth) where it names the band or ran out of time.
struct BandNamed {
    std::string text;
    bool atBandwidth = false;
};
BandNamed WithNarrowerBand(const std::string& message, const NarrowerBand& band)
{
    switch (band.found) {
    case NarrowerBand::Found::Band:
        return {FormatText(NarrowerBandMessage, message.c_str(), FieldText(DimBlock->FrequencyUnit).c_str(),
                           band.text.c_str(), FieldText(DimBlock->FrequencyUnit).c_str()),
                true};
    case NarrowerBand::Found::OutOfTime: return {message + " " + RodBandSearchStoppedMessage, true};
    case NarrowerBand::Found::None: break;
    }
    return {message, false};
}

// The internal impedance nearest the one asked (by its ratio to it) at which a Calc keeps
// a design (the asked band or a narrower one it names builds whole), where no band gives
// sound rod tables at the typed one, everything else as typed, as "%s %s" of
// RodImpedanceMessage's words; empty where none does or the search ran out of the press.
// Its whole builds are begun at `pace`, that of the refusal's searches.
std::string InternalImpedanceThatBuilds(RodFinish finish, WholeBuildPace& pace);

// The same of the external impedance, as RodExternalImpedanceMessage.
std::string ExternalImpedanceThatBuilds(RodFinish finish, WholeBuildPace& pace);

// The termination ratio nearest the one asked, towards equal ends, at which a Calc keeps
// a design, where the rods' tables at the typed one find no tap on its rod, filled into
// `message`; empty where the ratio is not the cause, none is found, or the search ran
// out of the press. With `anyBand`, where no band gives sound rods at the typed ratio.
// Its whole builds are begun at `pace`, that of the refusal's searches.
std::string RatioThatTaps(RodFinish finish, WholeBuildPace& pace, const char* message = TapRatioMessage,
                          bool anyBand = false);

// The order nearest the one asked at which a Calc keeps a design (the asked band or a
// narrower one it names builds whole), where no band gives sound rod tables at the typed
// one, everything else as typed, as RodOrderMessage; RodOrderSearchStoppedMessage where
// the press ran out before one was found; empty where none does. Its whole builds are
// begun at `pace`, that of the refusal's searches.
std::string OrderThatBuilds(RodFinish finish, WholeBuildPace& pace);

// The longest rods shorter than the typed ones at which the capacitor-loaded ends are
// within the loading's reach and the design builds, as SpreadLengthMessage; or
// SpreadLengthSearchStoppedMessage where the press ran out first (`slowestSeconds`: the
// design's own build, the least a trial is taken to need); SpreadNoLengthMessage alone
// where none do.
std::string LengthInLoadingReach(RodFinish finish, double slowestSeconds);

// What a judge of the tuned network said, held, and the processor seconds it took.
struct HeldJudgement {
    int refused = 0;
    std::vector<HeldNotices::Notice> notices;
    double seconds = 0.0;
};

HeldJudgement JudgeHoldingNotices(const std::function<int()>& judge)
{
    HeldJudgement judged;
    const double start = ThreadProcessorSeconds();
    {
        const HeldNotices held;
        judged.refused = judge();
        judged.notices = held.Notices();
    }
    judged.seconds = ThreadProcessorSeconds() - start;
    return judged;
}

// Runs `judge` (the tuned network judged against the asked response) holding its
// notices: where it refuses a network with no pass band at the asked edges and a
// narrower band builds, that band is named in the same message, as for rods the band
// is too wide for. 0 kept; else the refusal.
int JudgedNamingBand(RodFinish finish, const char* construction, const std::function<int()>& judge)
{
    if (lengthTrial || bandTrial || ratioTrial || soundnessTrial) {
        return judge();
    }
    HeldJudgement judged = JudgeHoldingNotices(judge);
    const int refused = judged.refused;
    std::vector<HeldNotices::Notice>& notices = judged.notices;
    const double buildSeconds = judged.seconds;
    int field = refused;
    const std::string unmeasured = FormatText(TunedUnmeasuredMessage, construction);
    if (refused != 0 && !notices.empty() && notices.back().text == unmeasured) {
        if (const BandNamed named = WithNarrowerBand(unmeasured, NarrowerBuildingBand(finish, buildSeconds));
            named.atBandwidth) {
            notices.back().text = named.text;
            field = RefusedAtBandwidth;
        }
    }
    TellNotices(notices);
    return field;
}

// Every rod of the tables one a shop can make: near the band where a rod's impedance
// changes sign it passes the buildable-part rule's largest line first.
bool RodsBuild(const TEMDAT& t)
{
    for (int i = 1; i <= t.rodCount && i < 30; ++i) {
        if (!(t.rodSelfZ[i] >= LeastLineOhms && t.rodSelfZ[i] <= MostLineOhms)) {
            return false;
        }
    }
    return true;
}

// What both builders share: the prototype's admittances, the working capacitances and a
// copy of TEMDAT that reaches the block only when the whole design is sound.
struct RodDesign {
    const SPECDAT& s;
    RodFinish finish;
    int n;           // order
    double theta;    // radians
    double ya, yb, yr;
    Work cs{}, cm{};
    TEMDAT tem;

    RodDesign(const SPECDAT& spec, RodFinish how)
        : s(spec), finish(how), n(spec.Order), theta(spec.ResonatorLengthDeg * TwoPi / 360.0), ya(1.0 / spec.SystemImpedance),
          yb(1.0 / (spec.SystemImpedance * spec.GValue[spec.Order + 1])), yr(1.0 / spec.InternalImpedance),
          tem(*TemBlock)
    {
        for (int i = 0; i < ClearedSlots; ++i) {
            tem.rodSelfZ[i] = tem.rodMutualZ[i] = tem.rodOddModeZ[i] = tem.rodEvenModeZ[i] = tem.loadingCap[i] = 0.0;
        }
    }

    // The classic network is built quietly: its refusal only means there is none.
    bool Classic() const { return finish == RodFinish::ClassicFormulas; }
    void Say(const char* message) const
    {
        if (!Classic()) {
            ShowSystemMessage(message);
        }
    }

    double K(int i) const { return s.KQValue[i]; }
    double G(int i) const { return s.GValue[i]; }
    bool Transformer() const { return s.LoadingType == LoadingTransformer; }

    // Self impedances of positions first..last, mutual impedances first..last-1.
    void WriteTables(int first, int last)
    {
        for (int i = first; i <= last; ++i) {
            tem.rodSelfZ[i] = ImpedanceOf(cs[static_cast<size_t>(i)]);
        }
        for (int i = first; i < last; ++i) {
            tem.rodMutualZ[i] = ImpedanceOf(cm[static_cast<size_t>(i)]);
        }
    }

    // The transformer's end lines become rods 1 and N+2; entry 0 is empty again.
    void MoveUpOnePlace()
    {
        std::rotate(cs.rbegin(), cs.rbegin() + 1, cs.rend());
        std::rotate(cm.rbegin(), cm.rbegin() + 1, cm.rend());
        cs[0] = cm[0] = 0.0;
        for (int i = n + 2; i >= 1; --i) {
            tem.rodSelfZ[i] = tem.rodSelfZ[i - 1];
            tem.rodMutualZ[i] = tem.rodMutualZ[i - 1];
        }
        tem.rodSelfZ[0] = tem.rodMutualZ[0] = 0.0;
    }

    void WriteOddAndSecondSelf()
    {
        const int rods = tem.rodCount;
        for (int i = 1; i <= rods; ++i) {
            const auto k = static_cast<size_t>(i);
            const double before = i > 1 ? 2.0 * cm[k - 1] : 0.0;
            const double after = i < rods ? 2.0 * cm[k] : 0.0;
            tem.rodOddModeZ[i] = ImpedanceOf(cs[k] + before + after);
            tem.rodEvenModeZ[i] = ImpedanceOf(cs[k]);
        }
    }

    // Loading of the transformer design's resonators (rod k+1 carries resonator k).
    void TransformerLoading(double x)
    {
        const auto end = [&](size_t rod, size_t line, size_t lineGap, size_t inner) {
            return NormCapToAdmittance * (cs[rod] + cm[inner] + cs[line] * cm[lineGap] / (cs[line] + cm[lineGap])) * x;
        };
        const auto nn = static_cast<size_t>(n);
        tem.loadingCap[1] = end(2, 1, 1, 2);
        for (size_t k = 2; k + 1 <= nn; ++k) {
            tem.loadingCap[k] = NormCapToAdmittance * (cs[k + 1] + cm[k] + cm[k + 1]) * x;
        }
        tem.loadingCap[n] = end(nn + 1, nn + 2, nn + 1, nn);
    }

    // What a tap adds to the end resonator's loading.
    static double TapCorrection(double yEnd, double yr, double zm, double tap, double theta, double omega,
                                double& ze)
    {
        ze = 1.0 / (yr - 1.0 / (zm * zm * yr));
        const double r = std::sin(theta) / std::sin(tap);
        const double sd = std::sin(theta - tap);
        return Sq(yEnd) * ze * sd / (omega * (r * r * r + r * Sq(yEnd) * Sq(ze) * Sq(sd)));
    }

    void AddTapCorrections(double omega)
    {
        double ze = 0.0;
        tem.loadingCap[1] += TapCorrection(ya, yr, tem.rodMutualZ[1], tem.inTapAngle, theta, omega, ze);
        tem.loadingCap[n] += TapCorrection(yb, yr, tem.rodMutualZ[n - 1], tem.outTapAngle, theta, omega, ze);
        tem.tapLineZ = ze;
    }

    // A rod of no positive self impedance, or a tap with no point on its rod: the
    // couplings take more than the rods have, as a band too wide for them does. Named at
    // the bandwidth where a narrower band builds.
    int RefuseAtNarrowerBand(const char* message) const
    {
        const bool trial = Classic() || lengthTrial || bandTrial || ratioTrial;
        // The searches of one refusal share the pace of their whole builds.
        WholeBuildPace pace;
        const NarrowerBand narrower = trial ? NarrowerBand{} : NarrowerBuildingBand(finish, std::nullopt, &pace);
        if (narrower.found == NarrowerBand::Found::None) {
            // No band builds at the typed ends: where ends nearer equal do, the ratio is
            // the cause. An end tap its rod cannot give is the same want of a rod.
            const bool rodsOut =
                !trial && (message == ImpedanceOutOfRangeMessage || message == TapOutOfRangeMessage);
            if (const std::string ratio = rodsOut ? RatioThatTaps(finish, pace, RodRatioMessage, true) : std::string();
                !ratio.empty()) {
                Say(FormatText("%s %s", message, ratio.c_str()).c_str());
                return RefusedAtRatio;
            }
            // Nor at any ratio: the rods' own impedance, where another one gives a band.
            if (const std::string zint = rodsOut ? InternalImpedanceThatBuilds(finish, pace) : std::string();
                !zint.empty()) {
                Say(FormatText("%s %s", message, zint.c_str()).c_str());
                return RefusedAtInternalImpedance;
            }
            // Nor at any internal one: the ends' impedance, where rods far from it were asked.
            if (const std::string zext = rodsOut ? ExternalImpedanceThatBuilds(finish, pace) : std::string();
                !zext.empty()) {
                Say(FormatText("%s %s", message, zext.c_str()).c_str());
                return RefusedAtExternalImpedance;
            }
            // A search cut short by the press is followed by none (the press is spent).
            const bool orderSearched = rodsOut && !pace.OutOfTime();
            if (const std::string order = orderSearched ? OrderThatBuilds(finish, pace) : std::string();
                !order.empty()) {
                Say(FormatText("%s %s", message, order.c_str()).c_str());
                return RefusedAtOrder;
            }
            Say(message);
            return 1;
        }
        Say(WithNarrowerBand(message, narrower).text.c_str());
        return RefusedAtBandwidth;
    }

    // Everything the network reads must be a number; 0 sound, 1 refused after a message.
    int CheckAndCommit(double refFrequency, const char* construction, const std::function<void()>& classic) const
    {
        const int rods = tem.rodCount;
        bool sound = std::isfinite(tem.tapLineZ) || s.LoadingType != LoadingTapped;
        for (int i = 0; i <= rods + 1 && i < 30; ++i) {
            sound = sound && std::isfinite(tem.rodSelfZ[i]) && std::isfinite(tem.rodMutualZ[i]) &&
                    std::isfinite(tem.rodOddModeZ[i]) && std::isfinite(tem.rodEvenModeZ[i]) &&
                    std::isfinite(tem.loadingCap[i]);
        }
        if (!sound) {
            Say(ScaleNotFoundMessage);
            return 1;
        }
        for (int i = 1; i <= rods; ++i) {
            if (!(tem.rodSelfZ[i] > 0.0)) {
                return RefuseAtNarrowerBand(ImpedanceOutOfRangeMessage);
            }
        }
        if (soundnessTrial) {
            return RodsBuild(tem) ? 0 : 1;
        }
        *TemBlock = tem;
        TemBlock->spacingsApplied = 0;
        CircuitBlock->RefFrequency = refFrequency;
        const bool outOfReach = BuildCoupledLineNetwork(SpreadNotice::Quiet);
        endsOutOfReach = outOfReach;
        if (Classic() && s.LoadingType == LoadingOpenStub) {
            CircuitBlock->Termination[1] = Complex(s.SystemImpedance * G(n + 1), 0.0); // the asked load
        }
        if (finish != RodFinish::Tuned) {
            if (outOfReach) {
                Say(CapLoadedSpreadMessage);
            }
            return 0;
        }
        const std::function<int()> judge = [&] {
            if (MaximallyFlatAsked(s)) {
                return JudgeTheFormulas(s, construction, {}, classic);
            }
            return JudgedNamingBand(finish, construction,
                                    [&] { return TuneAndKeepTheBetter(s, construction, {}, TuneRodNetwork, classic); });
        };
        return outOfReach ? JudgedNamingLength(construction, judge) : judge();
    }

    // Capacitor-loaded ends out of the loading's reach: said naming the longest shorter
    // rods within it at which the design builds; where the design is then refused showing
    // no pass band, that refusal names them, at the length.
    int JudgedNamingLength(const char* construction, const std::function<int()>& judge) const
    {
        if (Classic() || lengthTrial || bandTrial || ratioTrial || soundnessTrial) {
            Say(CapLoadedSpreadMessage);
            return judge();
        }
        HeldJudgement judged = JudgeHoldingNotices(judge);
        const int refused = judged.refused;
        std::vector<HeldNotices::Notice>& notices = judged.notices;
        const std::string spread = LengthInLoadingReach(finish, judged.seconds);
        const bool unmeasured = refused != 0 && !notices.empty() &&
                                (notices.back().text == FormatText(TunedUnmeasuredMessage, construction) ||
                                 notices.back().text == FormatText(FormulasUnmeasuredMessage, construction));
        if (unmeasured && spread != SpreadNoLengthMessage) {
            notices.back().text += " " + spread;
            TellNotices(notices);
            return RefusedAtLength;
        }
        Say(spread.c_str());
        TellNotices(notices);
        return refused;
    }
};

// The shunt stub nearest the end `from`, looking in the direction `step`.
int EndRodStub(const CIRCUIT& c, int from, int step)
{
    for (int b = from; b >= 1 && b <= c.BranchCount; b += step) {
        if (c.Branch[b].Kind == BranchKind::ShortStub && c.Branch[b].Series == 0) {
            return b;
        }
    }
    return from;
}

// The rod formulas are exact at the centre only: the tuner finishes the built network
// against its own sweep, and the factors it reached go back into the rod tables, so the
// tables and the circuit describe the same filter.
void TuneRodNetwork()
{
    const SPECDAT& s = *SpecBlock;
    TEMDAT& t = *TemBlock;
    const CIRCUIT& c = *CircuitBlock;
    const int nb = c.BranchCount;
    const int rods = t.rodCount;
    std::vector<NetworkKnob> knobs;
    int first = 1, last = nb;
    switch (s.LoadingType) {
    case LoadingTapped:
        knobs.push_back({{}, 1, 2, s.ResonatorLengthDeg});
        knobs.push_back({{}, nb, nb - 1, s.ResonatorLengthDeg});
        first = 3;
        last = nb - 2;
        break;
    case LoadingCapLoaded: // the end rods (their match is made again by every rebuild)
        knobs.push_back({{{EndRodStub(c, 1, 1), 1}}});
        knobs.push_back({{{EndRodStub(c, nb, -1), 1}}});
        first = 2;
        last = nb - 1;
        break;
    case LoadingTransformer: // the end lines
        knobs.push_back({{{2, 1}}});
        knobs.push_back({{{nb - 1, 1}}});
        first = 3;
        last = nb - 2;
        break;
    case LoadingOpenStub: TuneOpenStubNetwork(); return;
    default: return;
    }
    const int shift = s.LoadingType == LoadingTransformer ? 1 : 0;
    const auto couplings = static_cast<std::size_t>(rods - 1 - 2 * shift);
    const std::size_t groups = CouplingGroups(couplings, knobs.size() + ResonatorCapKnobs);
    const std::vector<NetworkKnob> resonators = ResonatorKnobs(c, first, last, groups);
    knobs.insert(knobs.end(), resonators.begin(), resonators.end());
    if (s.LoadingType == LoadingCapLoaded) {
        // Its end match is made again by every rebuild (the dimensions window's too)
        // from the formulas' end loading: only what the rod tables keep is tuned, the
        // end rods' own impedance standing in for their loading.
        knobs[2].scaled.clear();
        knobs[3].scaled.clear();
    }
    std::vector<double> x;
    TuneBandpassKnobs(s, knobs, MirroredKnobs(couplings, groups), x);

    // Rods of the resonators: the transformer design's resonator k sits on rod k+1.
    const int order = s.Order;
    switch (s.LoadingType) {
    case LoadingTapped:
        t.inTapAngle *= x[0];
        t.outTapAngle *= x[1];
        break;
    case LoadingCapLoaded:
        t.rodSelfZ[1] *= x[0];
        t.rodSelfZ[rods] *= x[1];
        t.rodEvenModeZ[1] = t.rodSelfZ[1];
        t.rodEvenModeZ[rods] = t.rodSelfZ[rods];
        break;
    default:
        t.rodMutualZ[1] *= x[0];
        t.rodMutualZ[rods - 1] *= x[1];
        break;
    }
    // The resonators' capacitors in the order the builder wrote them (each may have
    // been tuned on its own).
    int resonator = 0;
    for (int b = first; b <= last && resonator < order; ++b) {
        if (c.Branch[b].Kind == BranchKind::C && c.Branch[b].Series == 0) {
            t.loadingCap[++resonator] = c.Branch[b].Value1;
        }
    }
    for (int i = 1 + shift; i < rods - shift; ++i) {
        t.rodMutualZ[i] *= x[5 + CouplingGroup(static_cast<std::size_t>(i - 1 - shift), couplings, groups)];
    }
    for (int i = 1; i <= rods; ++i) {
        // The odd-mode impedance follows the couplings; the even mode is the rod's own.
        const double before = i > 1 ? 2.0 / t.rodMutualZ[i - 1] : 0.0;
        const double after = i < rods ? 2.0 / t.rodMutualZ[i] : 0.0;
        t.rodOddModeZ[i] = 1.0 / (1.0 / t.rodSelfZ[i] + before + after);
    }
}

// The open-stub array: source, series end stub (rod 1 with its coupling to rod 2), the
// end transformer, the shunt rods 2..N-1 with their couplings, the other transformer
// and end stub. Its formulas hold between equal ends (exact at 90 deg); between unequal
// asked ends the output end is not the input's mirror and the band comes out 2 dB
// deep. The end stubs set the end resonators' slopes, the transformers their couplings
// to the array; both ends are tuned on their own, with the couplings and, below a
// quarter wave, the loading.
void TuneOpenStubNetwork()
{
    const SPECDAT& s = *SpecBlock;
    TEMDAT& t = *TemBlock;
    const CIRCUIT& c = *CircuitBlock;
    const int nb = c.BranchCount;
    const int n = t.rodCount;
    if (s.TerminationRatio == 1.0 || n < 4 || c.Branch[2].Kind != BranchKind::Xformer ||
        c.Branch[nb - 1].Kind != BranchKind::Xformer) {
        return;
    }
    const std::size_t couplings = static_cast<std::size_t>(n - 3);
    constexpr std::size_t EndKnobs = 4;
    const std::size_t groups = CouplingGroups(couplings, EndKnobs + ResonatorCapKnobs);
    std::vector<NetworkKnob> knobs{{{{1, 1}}}, {{{nb, 1}}}};
    const std::vector<NetworkKnob> resonators = ResonatorKnobs(c, 3, nb - 2, groups);
    knobs.insert(knobs.end(), resonators.begin(), resonators.end());
    knobs.push_back({{{2, 1}}});
    knobs.push_back({{{nb - 1, 1}}});
    // The transformers step up at one end and down at the other: each is its own unknown.
    std::vector<std::size_t> mirror = MirroredKnobs(couplings, groups);
    mirror.push_back(mirror.size());
    mirror.push_back(mirror.size());
    std::vector<double> x;
    TuneBandpassKnobs(s, knobs, mirror, x);

    // The rod tables from the tuned network, read in the order the builder wrote it.
    const bool loaded = s.ResonatorLengthDeg < 90.0;
    TEMDAT tuned = t;
    int b = 3;
    const auto next = [&]() { return c.Branch[b++].Value1; };
    if (loaded) {
        tuned.loadingCap[2] = next();
    }
    const double rod2 = next();
    for (int i = 2; i <= n - 2; ++i) {
        tuned.rodMutualZ[i] = next();
        if (loaded) {
            tuned.loadingCap[i + 1] = next();
        }
        if (i != n - 2) {
            tuned.rodSelfZ[i + 1] = next();
        }
    }
    const double rodN1 = next();
    // End stub z = Zs1 Zm1 / (Zs1 + Zm1) and ratio Zs1 / (Zs1 + Zm1) at the input, ratio
    // Zm/Zs + 1 at the output; the rods behind them are the stubs less what the end rod adds.
    const double ze1 = c.Branch[1].Value1, nin = c.Branch[2].Value1;
    const double zeN = c.Branch[nb].Value1, rout = c.Branch[nb - 1].Value1;
    tuned.rodMutualZ[1] = ze1 / nin;
    tuned.rodSelfZ[1] = nin * tuned.rodMutualZ[1] / (1.0 - nin);
    tuned.rodSelfZ[2] = 1.0 / (1.0 / rod2 - nin / tuned.rodSelfZ[1]);
    tuned.rodSelfZ[n] = zeN * rout / (rout - 1.0);
    tuned.rodMutualZ[n - 1] = (rout - 1.0) * tuned.rodSelfZ[n];
    tuned.rodSelfZ[n - 1] = 1.0 / (1.0 / rodN1 - 1.0 / (rout * tuned.rodSelfZ[n]));
    for (int i = 1; i <= n; ++i) {
        const double before = i > 1 ? 2.0 / tuned.rodMutualZ[i - 1] : 0.0;
        const double after = i < n ? 2.0 / tuned.rodMutualZ[i] : 0.0;
        tuned.rodEvenModeZ[i] = tuned.rodSelfZ[i];
        tuned.rodOddModeZ[i] = 1.0 / (1.0 / tuned.rodSelfZ[i] + before + after);
    }
    bool sound = true;
    for (int i = 1; i <= n; ++i) {
        sound = sound && std::isfinite(tuned.rodSelfZ[i]) && tuned.rodSelfZ[i] > 0.0 &&
                (i == n || (std::isfinite(tuned.rodMutualZ[i]) && tuned.rodMutualZ[i] > 0.0));
    }
    if (sound) {
        *TemBlock = tuned; // else the formulas' rods stand
    }
    // The network is the tables' own again (the dimensions window rebuilds it so).
    BuildCoupledLineNetwork();
}

// asin(sqrt(x)) where it exists; NaN otherwise.
double TapAngle(double x) { return x >= 0.0 && x <= 1.0 ? std::asin(std::sqrt(x)) : std::nan(""); }

// Refuses the one meaning of a single termination: the end couplings match resistive
// ports, and an ideal end is none.
bool RefusedSingleTermination(RodFinish finish)
{
    if (!IsSingleTermination(SpecBlock->TerminationRatio)) {
        return false;
    }
    if (finish != RodFinish::ClassicFormulas) {
        ShowSystemMessage(TwoTerminationsMessage);
    }
    return true;
}

// The length factor P of the interdigital rods at the fractional band w.
double InterdigitalP(double w, double deg)
{
    if (deg == 90.0) {
        return 1.0;
    }
    const double theta = deg * TwoPi / 360.0;
    return 1.0 / (1.0 - (1.0 - w / 2.0) * std::tan((1.0 - w / 2.0) * theta) / std::tan(theta));
}

// The input and output tap angles (radians) the formulas give rods of `deg` degrees.
using TapsAt = std::function<std::pair<double, double>(double deg)>;

// Whether the taps the formulas give rods of `deg` degrees lie on them.
bool TapsOnRods(const TapsAt& taps, double deg)
{
    const auto [in, out] = taps(deg);
    return in < deg * DegToRad && out < deg * DegToRad;
}

// Halvings of the longest rod the search for the shortest one with its taps on it tries.
constexpr int RodGridHalvings = 50;

// The shortest rods above `typedDeg`, up to `longestDeg`, whose taps lie on them: the same
// edge for every shorter rod typed; NaN when none do.
double ShortestRodForTaps(const TapsAt& taps, double typedDeg, double longestDeg)
{
    const auto onRods = [&taps](double deg) { return TapsOnRods(taps, deg); };
    return NearestPassingEdge(typedDeg, true, longestDeg, RodGridHalvings, onRods);
}

// Whether the design builds with rods of `deg` degrees, everything else as it stands:
// its builder keeps a network whose every part builds (and, with `inLoadingReach`,
// whose capacitor-loaded ends are within the loading's reach). Quiet; every block put
// back.
bool BuildsWithRodsOf(double deg, RodFinish finish, bool inLoadingReach = false)
{
    return QuietTrial(lengthTrial, std::nullopt, [&] {
        SpecBlock->ResonatorLengthDeg = deg;
        endsOutOfReach = false;
        const int refused = SpecBlock->DesignType == ComblineDesignType ? BuildComblineLines(finish)
                                                                         : BuildInterdigitalLines(finish);
        return refused == 0 && !(inLoadingReach && endsOutOfReach) && !LeaveOutIdleParts(*SpecBlock);
    });
}

// The grid of the search for rods within the loading's reach: the quarter wave halved
// down to hundredths of a degree, each edge bisected to a part in a thousand (the three
// figures named).
constexpr double LoadingReachGridTop = 90.0;
constexpr int LoadingReachGridHalvings = 13;
constexpr double LoadingReachTolerance = 1e-3;

std::string LengthInLoadingReach(RodFinish finish, double slowestSeconds)
{
    WholeBuildPace pace(slowestSeconds);
    const auto inReachAt = [finish](double deg, WholeBuildPace& p) {
        return p.Run([&] { return BuildsWithRodsOf(deg, finish, true); });
    };
    KeptValues kept(inReachAt, pace);
    const auto inReach = [&kept](double deg) { return kept(deg); };
    const double edge = NearestPassingEdge(SpecBlock->ResonatorLengthDeg, false, LoadingReachGridTop,
                                           LoadingReachGridHalvings, inReach, LoadingReachTolerance);
    constexpr int Figures = 3;
    const std::string text = std::isfinite(edge) ? LimitText(edge, Allowed::AtMost, inReach, Figures) : std::string();
    if (kept.OutOfTime()) {
        return FormatText("%s %s", CapLoadedSpreadMessage, SpreadLengthSearchStoppedMessage);
    }
    if (text.empty()) {
        return SpreadNoLengthMessage;
    }
    return FormatText("%s %s", CapLoadedSpreadMessage, FormatText(SpreadLengthMessage, text.c_str()).c_str());
}

// Whether the dialog takes `bandwidth`: the interdigital dialog takes open-stub ends
// from a tenth of the centre up, and transformer ends up to it; a band it refuses is
// none to name.
bool BandTakenByMatching(double bandwidth)
{
    const SPECDAT& s = *SpecBlock;
    const double share = bandwidth / s.CenterFrequency;
    const bool openStubTooNarrow = s.LoadingType == LoadingOpenStub && share < 0.1;
    const bool transformerTooWide = s.LoadingType == LoadingTransformer && share > 0.1;
    return !(s.DesignType == InterdigitalDesignType && (openStubTooNarrow || transformerTooWide));
}

int BuildRodLines(RodFinish finish)
{
    return SpecBlock->DesignType == ComblineDesignType ? BuildComblineLines(finish) : BuildInterdigitalLines(finish);
}

// How a whole build at one band ends.
enum class BandBuild {
    Kept,        // the rods kept, every part one a shop makes
    PartRefused, // the rods kept with a part the buildable-part rule refuses
    Refused,     // the rods refused (or the dialog refuses the band)
};

// The design built whole at `bandwidth` (Hz), everything else as it stands. Quiet; every
// block put back.
BandBuild WholeBuildWithBandOf(double bandwidth, RodFinish finish)
{
    if (!BandTakenByMatching(bandwidth)) {
        return BandBuild::Refused;
    }
    BandBuild ended = BandBuild::Refused;
    QuietTrial(bandTrial, false, [&] {
        SpecBlock->Bandwidth = bandwidth;
        if (BuildRodLines(finish) == 0) {
            ended = LeaveOutIdleParts(*SpecBlock) ? BandBuild::PartRefused : BandBuild::Kept;
        }
        return ended == BandBuild::Kept;
    });
    return ended;
}

// Whether the design builds at `bandwidth` (Hz), everything else as it stands, or with
// `tablesOnly` whether its rod tables are sound there (every tap on its rod, every rod
// of positive impedance: the formulas alone, no tuning). Quiet; every block put back.
bool BuildsWithBandOf(double bandwidth, RodFinish finish, bool tablesOnly)
{
    if (!tablesOnly) {
        return WholeBuildWithBandOf(bandwidth, finish) == BandBuild::Kept;
    }
    if (!BandTakenByMatching(bandwidth)) {
        return false;
    }
    // A trial of the tables writes to no block but the band it sets (the searches run
    // thousands of them): no snapshot of every block for it.
    SPECDAT& spec = *SpecBlock;
    const double asked = spec.Bandwidth;
    const HeldMessages quiet(HeldMessages::Prompts::Hold);
    const bool outer = std::exchange(bandTrial, true);
    const bool outerSoundness = std::exchange(soundnessTrial, true);
    spec.Bandwidth = bandwidth;
    const bool sound = BuildRodLines(finish) == 0;
    bandTrial = outer;
    soundnessTrial = outerSoundness;
    spec.Bandwidth = asked;
    return sound;
}

// Halvings of the widest band below twice the centre the search for a narrower one tries.
constexpr int BandGridHalvings = 40;

// Relative width, of the bracket's larger end, to which the band that builds whole is
// bisected: a count of halvings bounds it, so the band named is the same in every press
// that finishes it.
constexpr double WholeBandTolerance = 1e-3;


// The edge of the bands that build whole above `built`, a band that does, below the
// refused `asked`: the grid's bands above `built` are built upwards up to the first that
// is refused (the nearest bands build or are refused quickly; far beyond the edge a
// build tunes rods it cannot bring back for long), and the edge bisected there.
double WholeEdgeAbove(double built, double asked, double widest, const std::function<bool(double)>& whole)
{
    double inside = built;
    double outside = asked;
    for (int k = BandGridHalvings; k >= 0; --k) {
        const double band = std::ldexp(widest, -k);
        if (band >= asked) {
            break;
        }
        if (band <= inside) {
            continue;
        }
        if (!whole(band)) {
            outside = band;
            break;
        }
        inside = band;
    }
    return PassingEdge(inside, outside, whole, WholeBandTolerance);
}

// How far beyond a named band a user's next tries lie: well, and a little beyond.
constexpr double TriedBeyondShares[] = {0.1, 0.01};

// Steps of the climb past bands tried beyond a named one that build.
constexpr int KeptTriesClimbSteps = 40;

// The band `text` (one that builds, as the field shows it), or where a band a user tries
// next beyond it builds too, the first such band (the furthest), and so on up, until
// both tries beyond the band are refused: the tuned network's verdict may turn by turns
// above an edge (a pass band read at the asked edges at one band, none at the next), so
// that no band there is an edge of what builds. A band named so builds, and the next
// tries beyond it do not. Each step rises, and a count bounds them. Where the press has
// no time left for the first tries (builds of seconds), the band stands as found; once
// the climb has stepped, a press that runs out leaves no verdict (nullopt). Empty where
// the climb did not settle.
std::optional<std::string> ClimbedPastKeptTries(std::string text, double askedShown,
                                                const std::function<bool(double)>& wholeShown,
                                                const KeptValues& builds)
{
    const auto read = [](const std::string& t) { return std::strtod(t.c_str(), nullptr); };
    for (int step = 0; step < KeptTriesClimbSteps; ++step) {
        std::string keptBeyond;
        for (const double share : TriedBeyondShares) {
            if (!builds.TimeLeft()) {
                return step == 0 ? std::optional<std::string>(text) : std::nullopt;
            }
            // As a user types it: the value 1 % or 10 % beyond, to twelve figures.
            const std::string tried = FormatText("%.12g", read(text) * (1.0 + share));
            if (read(tried) < askedShown && wholeShown(read(tried))) {
                keptBeyond = tried;
                break;
            }
        }
        if (keptBeyond.empty()) {
            return text;
        }
        text = keptBeyond;
    }
    return std::string();
}

// The edge is searched on the rods' tables first (the tables refuse quickly). Where they
// refused the asked band, their edge rounded in as the Bandwidth field shows it is named
// where that band builds whole: one whole build settles most searches. Else (the asked
// band's own whole build was refused, or the band rounded in keeps a part no shop makes)
// the edge of the bands that build whole is searched below the tables' edge on the band
// grid and bisected on the whole build, so that the band named builds and the bands
// between it and the tables' edge do not.
// The tables' edge is no edge of what is kept where a band just beyond it builds whole,
// as where the rods' own impedance lies at the largest line a shop makes: the tuner
// brings a rod the formulas put past that line back within it. The edge of the whole
// builds is then searched above it (WholeEdgeAbove).
NarrowerBand NarrowerBuildingBand(RodFinish finish, std::optional<double> refusedBuildSeconds, WholeBuildPace* pace)
{
    const double factor = DimBlock->FrequencyFactor;
    const double widest = 2.0 * SpecBlock->CenterFrequency * (1.0 - 1e-6);
    const double asked = std::min(SpecBlock->Bandwidth, widest);
    const auto sound = [finish](double bandwidth) { return BuildsWithBandOf(bandwidth, finish, true); };
    const double edge = NearestPassingEdge(asked, false, widest, BandGridHalvings, sound, 1e-7);
    if (!std::isfinite(edge)) {
        return {};
    }
    WholeBuildPace ownPace(refusedBuildSeconds.value_or(0.0));
    const auto wholeAt = [finish](double bandwidth, WholeBuildPace& p) {
        return p.Run([&] { return BuildsWithBandOf(bandwidth, finish, false); });
    };
    KeptValues builds(wholeAt, pace != nullptr ? *pace : ownPace);
    const auto whole = [&builds](double bandwidth) { return builds(bandwidth); };
    const auto wholeShown = [&whole, factor](double shown) { return whole(shown * factor); };
    const auto read = [](const std::string& text) { return std::strtod(text.c_str(), nullptr); };
    constexpr int Figures = 3;
    // The band named as the field shows it, where that band builds whole; else empty.
    const auto wholeText = [&](double named) {
        std::string text =
            std::isfinite(named) ? LimitText(named / factor, Allowed::AtMost, wholeShown, Figures) : std::string();
        return !text.empty() && wholeShown(read(text)) ? text : std::string();
    };
    // The tables' edge as the field shows it is built first: the band most searches name.
    // Whether a band just beyond that edge builds whole too is asked only where the press
    // has time for one more build (those of many rods take seconds); else the band stands
    // as found, as it does where the climb past it has none.
    const std::string tablesText =
        refusedBuildSeconds ? std::string() : LimitText(edge / factor, Allowed::AtMost, Figures);
    const bool tablesTextBuilds = !tablesText.empty() && wholeShown(read(tablesText));
    std::string text;
    if (const double beyondTables = edge * (1.0 + WholeBandTolerance);
        (!tablesTextBuilds || builds.TimeLeft()) && beyondTables < asked && whole(beyondTables)) {
        text = wholeText(WholeEdgeAbove(beyondTables, asked, widest, whole));
    } else if (tablesTextBuilds) {
        text = tablesText;
    } else {
        text = wholeText(whole(edge) ? edge
                                     : NearestPassingEdge(edge, false, widest, BandGridHalvings, whole,
                                                          WholeBandTolerance));
    }
    bool climbRanOut = false;
    if (!text.empty() && !builds.OutOfTime()) {
        const std::optional<std::string> climbed = ClimbedPastKeptTries(text, asked / factor, wholeShown, builds);
        climbRanOut = !climbed.has_value();
        text = climbed.value_or(std::string());
    }
    if (builds.OutOfTime() || climbRanOut) {
        return {NarrowerBand::Found::OutOfTime, {}};
    }
    return text.empty() ? NarrowerBand{} : NarrowerBand{NarrowerBand::Found::Band, text};
}

// Whether a Calc with everything as it stands keeps a design: the asked band builds
// whole, or the rods refuse it and the band search names a narrower one (which it names
// only where that band builds whole). Where the rods are kept at the asked band with a
// part no shop makes, the Calc searches no band: it names the field that moves the part.
// Quiet; every block put back.
bool KeptAtSomeBand(RodFinish finish, WholeBuildPace& pace)
{
    const double widest = 2.0 * SpecBlock->CenterFrequency * (1.0 - 1e-6);
    const double asked = std::min(SpecBlock->Bandwidth, widest);
    const double start = ThreadProcessorSeconds();
    BandBuild atAsked = BandBuild::Refused;
    if (pace.Run([&] {
            atAsked = WholeBuildWithBandOf(asked, finish);
            return atAsked == BandBuild::Kept;
        })) {
        return true;
    }
    return !pace.OutOfTime() && atAsked == BandBuild::Refused &&
           NarrowerBuildingBand(finish, ThreadProcessorSeconds() - start, &pace).found == NarrowerBand::Found::Band;
}

// Relative width to which the edge of the values a Calc keeps is bisected (as the band's).
constexpr double KeptValueTolerance = WholeBandTolerance;

// The edge of the values a Calc keeps (`kept`) on the side `larger` of the refused
// `typed`, from `found`, the edge a cheaper test (the rod tables) put there: values from
// `found` away from `typed` pass that test, which neither a tuned build that fails nor
// one that brings the rods back within it sees. Where a value just nearer `typed` than
// `found` is kept, the edge is searched from there towards `typed` on the grid `top` /
// 2^k (k = 0 .. `halvings`) up to the first that is refused, and bisected; else, where
// `found` is refused, the kept value nearest it beyond it is searched on that grid and
// bisected, to the relative `tolerance`. NaN where none is found.
double KeptEdgeFrom(double found, double typed, bool larger, double top, int halvings,
                    const std::function<bool(double)>& kept, double tolerance = KeptValueTolerance)
{
    const auto nearerTyped = [larger](double a, double b) { return larger ? a < b : a > b; };
    if (const double justNearer = found * (larger ? 1.0 - tolerance : 1.0 + tolerance);
        nearerTyped(typed, justNearer) && kept(justNearer)) {
        double inside = justNearer;
        double outside = typed;
        for (int k = larger ? 0 : halvings; k >= 0 && k <= halvings; k += larger ? 1 : -1) {
            const double value = std::ldexp(top, -k);
            if (!nearerTyped(value, inside)) {
                continue;
            }
            if (!nearerTyped(typed, value)) {
                break;
            }
            if (!kept(value)) {
                outside = value;
                break;
            }
            inside = value;
        }
        return PassingEdge(inside, outside, kept, tolerance);
    }
    if (kept(found)) {
        return found;
    }
    return NearestPassingEdge(found, larger, top, halvings, kept, tolerance);
}

// Whether some band of the grid below twice the centre, at most the asked one, gives
// sound rod tables, everything else as it stands.
bool SomeBandSound(RodFinish finish)
{
    const SPECDAT& s = *SpecBlock;
    const double widest = 2.0 * s.CenterFrequency * (1.0 - 1e-6);
    // The asked band first: a matching that takes bands from a share of the centre up may
    // take no band of the grid below it.
    bool sound = BuildsWithBandOf(std::min(s.Bandwidth, widest), finish, true);
    for (int k = 0; k <= BandGridHalvings && !sound; ++k) {
        const double bandwidth = std::ldexp(widest, -k);
        sound = bandwidth <= s.Bandwidth && BuildsWithBandOf(bandwidth, finish, true);
    }
    return sound;
}

// The same with the impedance `field` of SpecBlock at `ohms`.
bool SomeBandSoundAt(double SPECDAT::*field, double ohms, RodFinish finish)
{
    SPECDAT& s = *SpecBlock;
    const double kept = s.*field;
    s.*field = ohms;
    const bool sound = SomeBandSound(finish);
    s.*field = kept;
    return sound;
}

// Powers of two from a millionth to a million ohms: the grid the impedance search tries.
constexpr double ImpedanceGridTop = 1048576.0;
constexpr int ImpedanceGridHalvings = 40;

// Whether a Calc with the impedance `field` of SpecBlock at `ohms`, everything else as it
// stands, keeps a design (KeptAtSomeBand).
bool KeptWithImpedanceOf(double SPECDAT::*field, double ohms, RodFinish finish, WholeBuildPace& pace)
{
    SPECDAT& s = *SpecBlock;
    const double kept = s.*field;
    s.*field = ohms;
    const bool built = KeptAtSomeBand(finish, pace);
    s.*field = kept;
    return built;
}

// The impedance `field` nearest the typed one (by its ratio to it) at which a Calc keeps a
// design, where no band gives sound rods at the typed one, for which `allowed` holds,
// filled into `message` (the unit, "most" or "least", that impedance, "higher" or
// "lower"); empty where there is none or the search ran out of the press. The rod tables
// find the edge (they refuse quickly); whole builds (KeptEdgeFrom) then find the edge of
// what a Calc keeps from there: rods the tables pass may tune to no pass band.
std::string ImpedanceThatBuilds(double SPECDAT::*field, const char* message, const std::function<bool(double)>& allowed,
                                RodFinish finish, WholeBuildPace& pace)
{
    const double typed = SpecBlock->*field;
    // Where a band gives sound rods at the typed impedance, the impedance is not the cause.
    if (SomeBandSoundAt(field, typed, finish)) {
        return {};
    }
    // A value found only after the press ran out would depend on the machine's speed.
    bool outOfTime = false;
    const auto sound = [field, &allowed, finish, &outOfTime](double ohms) {
        outOfTime = outOfTime || !PressTimeLeft();
        return !outOfTime && ohms > 0.0 && allowed(ohms) && SomeBandSoundAt(field, ohms, finish);
    };
    double named = std::nan("");
    bool larger = false;
    for (const bool up : {true, false}) {
        // Below, only the grid nearer the typed one than the edge found above: one
        // further would not be named.
        int halvings = ImpedanceGridHalvings;
        if (std::isfinite(named)) {
            const double nearest = typed * typed / named;
            halvings = std::min(halvings, static_cast<int>(std::floor(std::log2(ImpedanceGridTop / nearest))));
        }
        const double edge = NearestPassingEdge(typed, up, ImpedanceGridTop, halvings, sound, 1e-7);
        if (std::isfinite(edge) &&
            (!std::isfinite(named) || std::abs(std::log(edge / typed)) < std::abs(std::log(named / typed)))) {
            named = edge;
            larger = up;
        }
    }
    if (!std::isfinite(named) || outOfTime) {
        return {};
    }
    KeptValues kept(
        [field, &allowed, finish](double ohms, WholeBuildPace& pace) {
            return ohms > 0.0 && allowed(ohms) && KeptWithImpedanceOf(field, ohms, finish, pace);
        },
        pace);
    const auto keeps = [&kept](double ohms) { return kept(ohms); };
    // Found and printed as the buildable-part rule names this field: where the Calc keeps
    // rods beyond the typed impedance's edge with a part no shop makes, that rule names
    // the same edge, and both name the same value.
    const double edge =
        KeptEdgeFrom(named, typed, larger, ImpedanceGridTop, ImpedanceGridHalvings, keeps, PartFieldResolution);
    if (!std::isfinite(edge) || kept.OutOfTime()) {
        return {};
    }
    const double factor = DimBlock->ImpedanceFactor;
    const auto keptShown = [&kept, factor](double shown) { return kept(shown * factor); };
    const std::string text =
        LimitText(edge / factor, larger ? Allowed::AtLeast : Allowed::AtMost, keptShown, PartFieldDigits);
    if (!keptShown(std::strtod(text.c_str(), nullptr)) || kept.OutOfTime()) {
        return {};
    }
    const std::string unit = FieldText(DimBlock->ImpedanceUnit);
    return FormatText(message, unit.c_str(), larger ? "least" : "most", text.c_str(), larger ? "lower" : "higher");
}

std::string InternalImpedanceThatBuilds(RodFinish finish, WholeBuildPace& pace)
{
    return ImpedanceThatBuilds(&SPECDAT::InternalImpedance, RodImpedanceMessage, [](double) { return true; }, finish,
                               pace);
}

// The largest external impedance the dialog's field takes, in its unit.
constexpr double ExternalImpedanceHighest = 1e6;

std::string ExternalImpedanceThatBuilds(RodFinish finish, WholeBuildPace& pace)
{
    // The dialog takes rods of at most a million times, and at least a millionth of, the
    // external impedance, and external impedances up to a million of its unit.
    const double zint = SpecBlock->InternalImpedance;
    const double highest = ExternalImpedanceHighest * DimBlock->ImpedanceFactor;
    const auto allowed = [zint, highest](double ohms) {
        return ohms <= highest && zint >= ElementFloorFraction * ohms && zint * ElementFloorFraction <= ohms;
    };
    return ImpedanceThatBuilds(&SPECDAT::SystemImpedance, RodExternalImpedanceMessage, allowed, finish, pace);
}

// The shortest rods, in hundredths of a degree from `fits` (where the taps first lie on
// them) up to `longestDeg`, whose design builds; NaN when none does.
double ShortestBuildingRod(double fits, double longestDeg, RodFinish finish)
{
    if (BuildsWithRodsOf(fits, finish)) {
        return fits;
    }
    double refused = fits;
    double built = std::nan("");
    if (BuildsWithRodsOf(longestDeg, finish)) {
        built = longestDeg;
    } else {
        // Not the longest: a degree at a time for the first that builds.
        for (double deg = fits + 1.0; deg < longestDeg && !std::isfinite(built); deg += 1.0) {
            (BuildsWithRodsOf(deg, finish) ? built : refused) = deg;
        }
    }
    if (!std::isfinite(built)) {
        return built;
    }
    for (;;) {
        const double mid = std::ceil(50.0 * (refused + built) - 1e-6) / 100.0;
        if (!(mid < built && mid > refused)) {
            return built;
        }
        (BuildsWithRodsOf(mid, finish) ? built : refused) = mid;
    }
}

// Whether the rods' tables are sound with the ends `ratio` apart, the prototype made
// again for it, everything else as it stands. Quiet; every block put back.
bool TapsWithRatioOf(double ratio, RodFinish finish, bool anyBand = false)
{
    return QuietTrial(ratioTrial, true, [&] {
        SpecBlock->TerminationRatio = ratio;
        return ratio > 0.0 && MakeLowpassPrototype() == 0 &&
               (anyBand ? SomeBandSound(finish)
                        : (SpecBlock->DesignType == ComblineDesignType ? BuildComblineLines(finish)
                                                                       : BuildInterdigitalLines(finish)) == 0);
    });
}

// Whether a Calc with the ends `ratio` apart, the prototype made again for it, everything
// else as it stands, keeps a design (KeptAtSomeBand). Quiet; every block put back.
bool KeptWithRatioOf(double ratio, RodFinish finish, WholeBuildPace& pace)
{
    return QuietTrial(ratioTrial, false, [&] {
        SpecBlock->TerminationRatio = ratio;
        return ratio > 0.0 && MakeLowpassPrototype() == 0 && KeptAtSomeBand(finish, pace);
    });
}

// The ratio grid: powers of two from a millionth to a million, so that every ratio beyond
// the same edge names the same one.
constexpr double RatioGridTop = 1048576.0;
constexpr int RatioGridHalvings = 40;

// The prototype is made again for each trial: only where no value box asks for it.
bool PrototypeMadeHere(const SPECDAT& s)
{
    const int transfer = s.TransferType;
    return transfer == TransferChebyshev || transfer == TransferBessel || transfer == TransferGauss6 ||
           transfer == TransferGauss12;
}

std::string RatioThatTaps(RodFinish finish, WholeBuildPace& pace, const char* message, bool anyBand)
{
    const SPECDAT& s = *SpecBlock;
    const double typed = s.TerminationRatio;
    if (!PrototypeMadeHere(s) || typed == 1.0 || !(typed > 0.0) || !TapsWithRatioOf(1.0, finish, anyBand) ||
        (anyBand && TapsWithRatioOf(typed, finish, anyBand))) {
        return {};
    }
    const auto taps = [finish, anyBand](double ratio) { return TapsWithRatioOf(ratio, finish, anyBand); };
    const bool larger = typed < 1.0; // towards equal ends
    const double tapsEdge = NearestPassingEdge(typed, larger, RatioGridTop, RatioGridHalvings, taps);
    if (!std::isfinite(tapsEdge)) {
        return {};
    }
    // The tables find the edge; whole builds, the edge of what a Calc keeps from there. A
    // ratio whose taps the tables do not find is none: there a Calc names the ratio again
    // before it builds or searches a band.
    KeptValues kept(
        [finish, anyBand](double ratio, WholeBuildPace& at) {
            return TapsWithRatioOf(ratio, finish, anyBand) && KeptWithRatioOf(ratio, finish, at);
        },
        pace);
    const auto keeps = [&kept](double ratio) { return kept(ratio); };
    const double edge = KeptEdgeFrom(tapsEdge, typed, larger, RatioGridTop, RatioGridHalvings, keeps);
    if (!std::isfinite(edge) || kept.OutOfTime()) {
        return {};
    }
    constexpr int Figures = 3;
    const std::string text = LimitText(edge, larger ? Allowed::AtLeast : Allowed::AtMost, keeps, Figures);
    if (!keeps(std::strtod(text.c_str(), nullptr)) || kept.OutOfTime()) {
        return {};
    }
    return FormatText(message, larger ? "least" : "most", text.c_str());
}

// Whether some band gives sound rods at `order`, the prototype made again for it,
// everything else as it stands. Quiet; every block put back.
bool SomeBandSoundWithOrder(int order, RodFinish finish)
{
    return QuietTrial(ratioTrial, std::nullopt, [&] {
        SpecBlock->Order = order;
        return MakeLowpassPrototype() == 0 && SomeBandSound(finish);
    });
}

// Whether a Calc with `order` resonators, the prototype made again for it, everything
// else as it stands, keeps a design (KeptAtSomeBand). Quiet; every block put back.
bool KeptWithOrderOf(int order, RodFinish finish, WholeBuildPace& pace)
{
    return QuietTrial(ratioTrial, false, [&] {
        SpecBlock->Order = order;
        return MakeLowpassPrototype() == 0 && KeptAtSomeBand(finish, pace);
    });
}

std::string OrderThatBuilds(RodFinish finish, WholeBuildPace& pace)
{
    const SPECDAT& s = *SpecBlock;
    if (!PrototypeMadeHere(s)) {
        return {};
    }
    // Where a band gives sound rods at the typed order, the order is not the cause.
    if (SomeBandSound(finish)) {
        return {};
    }
    const int typed = s.Order;
    const int fewest = s.DesignType == InterdigitalDesignType && s.LoadingType == LoadingOpenStub ? 4 : 2;
    constexpr int Most = 23;
    // Nearest first, the fewer before the more at the same distance. The tables refuse
    // quickly: only an order they pass is built whole, and rods they pass may still keep
    // nothing at any band. An order beyond one whose verdict the press cut short is none
    // to name.
    for (int away = 1; away <= Most; ++away) {
        for (const int order : {typed - away, typed + away}) {
            if (order < fewest || order > Most || !SomeBandSoundWithOrder(order, finish)) {
                continue;
            }
            const bool kept = KeptWithOrderOf(order, finish, pace);
            if (pace.OutOfTime()) {
                return RodOrderSearchStoppedMessage;
            }
            if (kept) {
                const bool fewer = order < typed;
                return FormatText(RodOrderMessage, fewer ? "most" : "least", order, fewer ? "more" : "fewer");
            }
        }
    }
    return {};
}

// No tap on its rod at any length: ends far apart ask more of an end tap than its rod
// has, so the ratio is named where ends nearer equal tap; else the band where a narrower
// one builds.
int RefuseUntapped(const RodDesign& d)
{
    const bool trial = d.Classic() || lengthTrial || bandTrial || ratioTrial || soundnessTrial;
    WholeBuildPace pace;
    if (const std::string ratio = trial ? std::string() : RatioThatTaps(d.finish, pace); !ratio.empty()) {
        d.Say(FormatText("%s %s", TapOutOfRangeMessage, ratio.c_str()).c_str());
        return RefusedAtRatio;
    }
    return d.RefuseAtNarrowerBand(TapOutOfRangeMessage);
}

// Tap angles must exist, and lie on the rods, where the taps are used; elsewhere a
// missing one is kept as 0. 0 stored, else the refusal after its message.
int StoreTaps(RodDesign& d, const TapsAt& taps, double longestDeg)
{
    const auto [in, out] = taps(d.s.ResonatorLengthDeg);
    const bool tapped = d.s.LoadingType == LoadingTapped;
    if (tapped && !(std::isfinite(in) && std::isfinite(out))) {
        return RefuseUntapped(d);
    }
    if (tapped && !(in < d.theta && out < d.theta)) {
        if (lengthTrial || soundnessTrial || d.Classic()) {
            return RefusedAtLength;
        }
        // The tap line past the tap would have a negative length; the length named is
        // one the whole design builds at.
        double fits = ShortestRodForTaps(taps, d.s.ResonatorLengthDeg, longestDeg);
        if (std::isfinite(fits)) {
            fits = ShortestBuildingRod(fits, longestDeg, d.finish);
        }
        if (!std::isfinite(fits)) {
            return RefuseUntapped(d);
        }
        const auto onRods = [&taps](double deg) { return TapsOnRods(taps, deg); };
        constexpr int Figures = 3;
        d.Say(FormatText(TapBeyondRodMessage, LimitText(fits, Allowed::AtLeast, onRods, Figures).c_str()).c_str());
        return RefusedAtLength;
    }
    d.tem.inTapAngle = std::isfinite(in) ? in : 0.0;
    d.tem.outTapAngle = std::isfinite(out) ? out : 0.0;
    return 0;
}

} // namespace

int BuildComblineLines(RodFinish finish)
{
    if (RefusedSingleTermination(finish)) {
        return 1;
    }
    const SPECDAT& s = *SpecBlock;
    RodDesign d(s, finish);
    const int n = d.n;
    const auto nn = static_cast<size_t>(n);
    const double f1 = s.CenterFrequency - s.Bandwidth / 2.0;
    const double f2 = s.CenterFrequency + s.Bandwidth / 2.0;
    const double fd = std::sqrt(f1 * f2 + Sq(f2 - f1));
    const double omegad = TwoPi * fd;
    const double w = BandFraction(s);
    const double theta = d.theta;
    const double wb = w * d.yr * (1.0 / std::tan(theta) + theta / Sq(std::sin(theta))) / 2.0;
    Work jt{};
    for (size_t i = 1; i + 1 <= nn; ++i) {
        jt[i] = wb * d.K(static_cast<int>(i)) * std::tan(theta);
    }
    const double a0 = wb * s.KQValue[0];
    const double an = wb * s.KQValue[n];
    auto& cs = d.cs;
    auto& cm = d.cm;
    cs[0] = FreeSpaceEta * d.ya * (1.0 - std::sqrt(a0 / d.ya));
    cm[0] = FreeSpaceEta * d.ya - cs[0];
    cs[nn + 1] = FreeSpaceEta * d.yb * (1.0 - std::sqrt(an / d.yb));
    cm[nn] = FreeSpaceEta * d.yb - cs[nn + 1];
    for (size_t i = 1; i + 1 <= nn; ++i) {
        cm[i] = FreeSpaceEta * jt[i];
    }
    for (size_t i = 2; i + 1 <= nn; ++i) {
        cs[i] = FreeSpaceEta * (d.yr - jt[i - 1] - jt[i]);
    }
    if (d.Transformer()) {
        cs[1] = FreeSpaceEta * (d.yr - jt[1] - d.ya + a0) + cs[0];
        cs[nn] = FreeSpaceEta * (d.yr - jt[nn - 1] - d.yb + an) + cs[nn + 1];
        d.tem.rodCount = n + 2;
        d.WriteTables(0, n + 1);
    } else {
        cs[1] = FreeSpaceEta * (d.yr - jt[1]);
        cs[nn] = FreeSpaceEta * (d.yr - jt[nn - 1]);
        d.tem.rodCount = n;
        d.WriteTables(1, n);
    }
    const auto taps = [&d, w, n](double deg) {
        const double th = deg * TwoPi / 360.0;
        const double spread = w * d.yr * (th + std::sin(th) * std::cos(th));
        return std::pair{TapAngle(spread / (2.0 * d.G(0) * d.G(1) * d.ya)),
                         TapAngle(spread / (2.0 * d.G(n) * d.G(n + 1) * d.yb))};
    };
    constexpr double LongestCombline = 87.99;
    if (const int refused = StoreTaps(d, taps, LongestCombline); refused != 0) {
        return refused;
    }
    if (d.Transformer()) {
        d.MoveUpOnePlace();
    }
    d.WriteOddAndSecondSelf();
    const double x = 1.0 / (omegad * std::tan(theta));
    switch (s.LoadingType) {
    case LoadingTransformer: d.TransformerLoading(x); break;
    case LoadingTapped:
    case LoadingCapLoaded:
        for (int k = 1; k <= n; ++k) {
            d.tem.loadingCap[k] = d.yr * x;
        }
        break;
    default: break;
    }
    if (s.LoadingType == LoadingTapped) {
        d.AddTapCorrections(omegad);
    }
    return d.CheckAndCommit(omegad / TwoPi, "combline", {});
}

namespace {

struct Interdigital {
    RodDesign& d;
    double w, theta1, p, t;
    static constexpr double H = 0.5;

    double NcTerm(double k) const
    {
        return Sq(k) * (1.0 - Sq(std::cos(d.theta) / std::cos(theta1)));
    }

    // s until the first resonator's admittance is Yr; false when it does not settle.
    template <typename Step>
    static bool Iterate(double& s, double yr, Step step)
    {
        double t = 1.0;
        for (int i = 0; i < MaxScaleIterations; ++i) {
            s = s * yr / t;
            t = step(s);
            if (std::fabs(t - yr) < ScaleTolerance) {
                return std::isfinite(s);
            }
        }
        return false;
    }

    int Transformer()
    {
        const int n = d.n;
        const auto nn = static_cast<size_t>(n);
        const double sn = std::sin(d.theta);
        Work nc{}, dd{};
        for (size_t k = 1; k + 1 <= nn; ++k) {
            nc[k] = std::sqrt(Sq(H * std::tan(theta1)) + NcTerm(d.K(static_cast<int>(k))));
        }
        // An end resonator must have the slope of the inner ones: it also carries the
        // half section of its coupling to the end line, and that coupling's own
        // admittance comes off its self admittance (else the band comes out narrow). The
        // classic formulas leave both out.
        const bool corrected = !d.Classic();
        const double half = corrected ? H * std::tan(theta1) : 0.0;
        dd[1] = p * (nc[1] + half) - sn * d.K(1);
        for (size_t k = 2; k + 1 <= nn; ++k) {
            dd[k] = p * (nc[k - 1] + nc[k]) - sn * (d.K(static_cast<int>(k) - 1) + d.K(static_cast<int>(k)));
        }
        dd[nn] = p * (nc[nn - 1] + half) - sn * d.K(n - 1);
        auto& cs = d.cs;
        auto& cm = d.cm;
        const double eta = FreeSpaceEta;
        double s = 1.0, u = 0.0;
        const bool settled = Iterate(s, d.yr, [&](double sc) {
            u = d.ya * (1.0 + std::sqrt(sc * d.s.KQValue[0]));
            cm[0] = eta * (u - d.ya);
            cm[1] = eta * sc * d.ya * d.K(1) * sn;
            cs[1] = eta * sc * d.ya * dd[1] - (corrected ? cm[0] : 0.0);
            return NormCapToAdmittance * (cs[1] + cm[1] + cm[0]);
        });
        if (!settled) {
            d.Say(ScaleNotFoundMessage);
            return 1;
        }
        // The output inverter J^2 = YB b / (gN gN+1) with the resonators' slope b at the YA
        // level (MYJ 8.02): an even order's load YB = YA / g(N+1) must not enter twice.
        const double v = corrected ? d.yb + std::sqrt(d.ya * d.yb * s * d.s.KQValue[n])
                                   : d.yb * (1.0 + std::sqrt(s * d.s.KQValue[n]));
        cm[nn] = eta * (v - d.yb);
        cs[0] = eta * (2.0 * d.ya - u);
        cs[nn + 1] = eta * (2.0 * d.yb - v);
        for (size_t k = 1; k <= nn; ++k) {
            cs[k] = eta * s * d.ya * dd[k];
        }
        if (corrected) {
            cs[1] -= cm[0];
            cs[nn] -= cm[nn];
        }
        for (size_t k = 1; k + 1 <= nn; ++k) {
            cm[k] = eta * s * d.ya * d.K(static_cast<int>(k)) * sn;
        }
        d.tem.rodCount = n + 2;
        d.WriteTables(0, n + 1);
        return 0;
    }

    int OpenStub()
    {
        const int n = d.n;
        const auto nn = static_cast<size_t>(n);
        const auto g = [&](size_t i) { return d.G(static_cast<int>(i)); };
        // The end couplings replace K(2)..K(N-2) for this design only: the prototype's
        // table stays as the user and the K and Q report know it.
        Work kk{};
        std::copy(d.s.KQValue, d.s.KQValue + std::min<size_t>(27, WorkSlots), kk.begin());
        kk[2] = std::sqrt(2.0 * H * g(2) / g(3)) / g(0);
        for (size_t k = 3; k + 3 <= nn; ++k) {
            kk[k] = 2.0 * H * g(2) / (g(0) * std::sqrt(g(k) * g(k + 1)));
        }
        kk[nn - 2] = std::sqrt(2.0 * H * g(2) * g(0) / (g(nn - 2) * g(nn + 1))) / g(0);
        const double sn = std::sin(d.theta);
        const double tn1 = std::tan(theta1);
        Work nc{}, dd{};
        for (size_t k = 2; k + 2 <= nn; ++k) {
            nc[k] = std::sqrt(Sq(H * g(2) * tn1 / g(0)) + NcTerm(kk[k]));
        }
        dd[2] = p * (nc[2] + (1.0 - H) * g(2) * tn1 / g(0)) - sn * kk[2];
        for (size_t k = 3; k + 2 <= nn; ++k) {
            dd[k] = p * (nc[k - 1] + nc[k]) - sn * (kk[k - 1] + kk[k]);
        }
        dd[nn - 1] = p * (nc[nn - 2] + (g(0) * g(nn - 1) / (g(2) * g(nn + 1)) - H) * g(2) * tn1 / g(0)) - sn * kk[nn - 2];
        const double g1 = g(0) * g(1) * t;
        const double gn = g(nn + 1) * g(nn) * t;
        // The output end is designed for the load the array realises (the classic
        // formulas for the asked one).
        if (!d.Classic()) {
            d.yb = 1.0 / OpenStubLoadImpedance(d.s);
        }
        auto& cs = d.cs;
        auto& cm = d.cm;
        const double eta = FreeSpaceEta;
        double s = 0.18;
        const bool settled = Iterate(s, d.yr, [&](double sc) {
            cm[1] = eta * d.ya * std::sqrt(sc) / g1;
            cm[2] = eta * d.ya * sc * kk[2] * sn;
            cs[1] = eta * d.ya * (1.0 - std::sqrt(sc)) / g1;
            cs[2] = eta * d.ya * sc * dd[2] - std::sqrt(sc) * cs[1];
            return NormCapToAdmittance * (cm[1] + cs[2] + cm[2]);
        });
        if (!settled) {
            d.Say(ScaleNotFoundMessage);
            return 1;
        }
        cm[0] = cm[nn] = 0.0;
        cm[nn - 1] = eta * d.yb * std::sqrt(s) / gn;
        for (size_t k = 2; k + 2 <= nn; ++k) {
            cm[k] = eta * d.ya * s * kk[k] * sn;
        }
        cs[nn] = eta * d.yb * (1.0 - std::sqrt(s)) / gn;
        cs[nn - 1] = eta * d.yb * s * dd[nn - 1] - std::sqrt(s) * cs[nn];
        for (size_t k = 3; k + 2 <= nn; ++k) {
            cs[k] = eta * s * d.ya * dd[k];
        }
        d.tem.rodCount = n;
        d.WriteTables(1, n);
        return 0;
    }

    int TappedOrCapLoaded()
    {
        const int n = d.n;
        const auto nn = static_cast<size_t>(n);
        const double tn1 = std::tan(theta1);
        Work j{};
        for (size_t k = 1; k + 1 <= nn; ++k) {
            j[k] = d.yr * d.K(static_cast<int>(k)) * std::sin(theta1) / (p * tn1);
            d.cm[k] = FreeSpaceEta * j[k];
        }
        d.cs[1] = FreeSpaceEta * (d.yr - j[1]);
        for (size_t k = 2; k + 1 <= nn; ++k) {
            d.cs[k] = FreeSpaceEta * (d.yr - j[k - 1] - j[k]);
        }
        d.cs[nn] = FreeSpaceEta * (d.yr - j[nn - 1]);
        d.tem.rodCount = n;
        d.WriteTables(1, n);
        const double shrink = 1.0 - w / 2.0;
        const auto taps = [this, n, shrink](double deg) {
            const double th1 = shrink * deg * TwoPi / 360.0;
            const double base = Sq(std::sin(th1)) / (InterdigitalP(w, deg) * std::tan(th1));
            const double zs = d.s.SystemImpedance;
            return std::pair{TapAngle(zs * d.yr * d.s.KQValue[0] * base) / shrink,
                             TapAngle(zs * d.G(n + 1) * d.yr * d.s.KQValue[n] * base) / shrink};
        };
        constexpr double LongestInterdigital = 90.0;
        return StoreTaps(d, taps, LongestInterdigital);
    }
};

} // namespace

int BuildInterdigitalLines(RodFinish finish)
{
    if (RefusedSingleTermination(finish)) {
        return 1;
    }
    const SPECDAT& s = *SpecBlock;
    RodDesign d(s, finish);
    const double w = s.Bandwidth / s.CenterFrequency;
    const double theta1 = (1.0 - w / 2.0) * d.theta;
    const double p = InterdigitalP(w, s.ResonatorLengthDeg);
    double t = std::tan(theta1);
    if (s.ResonatorLengthDeg != 90.0) {
        t = p * (std::tan(theta1) + (1.0 - w / 2.0) / std::tan(d.theta));
    }
    Interdigital id{d, w, theta1, p, t};
    int refused = 0;
    switch (s.LoadingType) {
    case LoadingTransformer: refused = id.Transformer(); break;
    case LoadingOpenStub: refused = id.OpenStub(); break;
    default: refused = id.TappedOrCapLoaded(); break;
    }
    if (refused != 0) {
        return refused;
    }
    if (d.Transformer()) {
        d.MoveUpOnePlace();
    }
    d.WriteOddAndSecondSelf();
    const double omega0 = TwoPi * s.CenterFrequency;
    const int n = d.n;
    if (s.ResonatorLengthDeg < 90.0) {
        const double x = 1.0 / (omega0 * std::tan(d.theta));
        switch (s.LoadingType) {
        case LoadingTransformer: d.TransformerLoading(x); break;
        case LoadingOpenStub: {
            // Rods 2 and N-1 stand behind the end transformers, not beside coupling lines.
            Work y{};
            OpenStubLoadingAdmittances(d.tem, y.data());
            for (int k = 1; k <= n; ++k) {
                d.tem.loadingCap[k] = y[static_cast<size_t>(k)] * x;
            }
            break;
        }
        default:
            for (int k = 1; k <= n; ++k) {
                const auto i = static_cast<size_t>(k);
                const double before = k > 1 ? d.cm[i - 1] : 0.0;
                const double after = k < n ? d.cm[i] : 0.0;
                d.tem.loadingCap[k] = NormCapToAdmittance * (d.cs[i] + before + after) * x;
            }
            break;
        }
    }
    if (s.LoadingType == LoadingTapped) {
        d.AddTapCorrections(omega0);
    }
    // The end sections and the open-stub load are corrected here: the classic ones are
    // the floor the kept design is judged against.
    const bool corrected = s.LoadingType == LoadingTransformer || s.LoadingType == LoadingOpenStub;
    const std::function<void()> classic = corrected ? [] { BuildInterdigitalLines(RodFinish::ClassicFormulas); }
                                                    : std::function<void()>{};
    return d.CheckAndCommit(s.CenterFrequency, "interdigital", classic);
}

bool RodsBuildWith(RodRuleField field, double value)
{
    // Both trial flags: no length, band, ratio, impedance or order search is run inside.
    return QuietTrial(lengthTrial, false, [&] {
        return QuietTrial(ratioTrial, false, [&] {
            SPECDAT& s = *SpecBlock;
            switch (field) {
            case RodRuleField::Ratio:
            case RodRuleField::EvenRatio: s.TerminationRatio = value; break;
            case RodRuleField::Bandwidth:
            case RodRuleField::WidestBand: s.Bandwidth = value; break;
            case RodRuleField::Order: s.Order = static_cast<int>(value); break;
            case RodRuleField::InternalImpedance: s.InternalImpedance = value; break;
            case RodRuleField::Length: s.ResonatorLengthDeg = value; break;
            }
            const bool newPrototype =
                field == RodRuleField::Ratio || field == RodRuleField::EvenRatio || field == RodRuleField::Order;
            if (newPrototype && MakeLowpassPrototype() != 0) {
                return false;
            }
            const int refused = s.DesignType == ComblineDesignType ? BuildComblineLines(RodFinish::Tuned)
                                                                   : BuildInterdigitalLines(RodFinish::Tuned);
            return refused == 0 && !LeaveOutIdleParts(s);
        });
    });
}

} // namespace corvane
