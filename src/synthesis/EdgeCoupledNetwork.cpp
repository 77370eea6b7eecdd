#include "synthesis/EdgeCoupledNetwork.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "design/Blocks.h"
#include "design/BuildablePart.h"
#include "design/LimitText.h"
#include "design/TextFormat.h"
#include "platform/HeldMessages.h"
#include "prototype/ProtoChoice.h"
#include "prototype/Prototype.h"
#include "circuit/BranchEdit.h"
#include "synthesis/EndsRatio.h"
#include "synthesis/KeptBuildable.h"
#include "platform/Ui.h"

namespace corvane {

namespace {

constexpr double HalfPi = 1.570796327;
constexpr double QuarterWaveDeg = 90.0;
constexpr int FoldFlagList = 0; // TransferType that makes the value dialog ask for fold flags

// One quarter-wave section in the open-circuit impedance form
// Z11 = self1 coth(gl), Z12 = mutual csch(gl), Z22 = self2 coth(gl): the end sections
// are stored as such (kind 25), the inner ones as even/odd-mode pairs (kind 24).
struct CoupledSection {
    double self1;
    double mutual;
    double self2;
    double Even() const { return self1 + mutual; }
    double Odd() const { return self1 - mutual; }
};

bool Positive(double x) { return std::isfinite(x) && x > 0.0; }

bool PrototypeUsable(const SPECDAT& s)
{
    const int n = s.Order;
    if (n < MinPrototypeOrder || n > MaxPrototypeOrder || !Positive(s.GValue[n + 1])) {
        return false;
    }
    for (int k = 0; k <= n; ++k) {
        if (!Positive(s.KQValue[k])) {
            return false;
        }
    }
    return true;
}

// Whether a band of the centre and the prototype can be designed as coupled lines; 0 when
// they can, else the refusal after its message.
int RefuseUndesignable(const SPECDAT& s)
{
    const double w = s.Bandwidth / s.CenterFrequency;
    if (!(w > 0.0 && w < 2.0)) {
        ShowSystemMessage(CoupledBandwidthMessage);
        return RefusedAtBandwidth;
    }
    if (!PrototypeUsable(s)) {
        ShowSystemMessage(CoupledPrototypeMessage);
        return 1;
    }
    return 0;
}

// The section chain of the prototype for a band of `bandwidth` around f0; nothing when
// the band or the prototype cannot give real lines.
std::optional<std::vector<CoupledSection>> DesignSections(const SPECDAT& s, double bandwidth)
{
    const double w = bandwidth / s.CenterFrequency;
    if (!(w > 0.0 && w < 2.0) || !PrototypeUsable(s)) {
        return std::nullopt;
    }
    const int n = s.Order;
    const double* kq = s.KQValue;
    const double last = s.GValue[n + 1];
    // Designed in the line length at the lower band edge, where tan gives the slope.
    const double theta = (1.0 - w / 2.0) * HalfPi;
    const double t = std::tan(theta) / 2.0;
    const double scale = (s.InternalImpedance / s.SystemImpedance) / (std::sqrt(kq[0]) + t);
    const double z = s.SystemImpedance;

    std::vector<CoupledSection> chain;
    chain.push_back({z, z * std::sqrt(scale * kq[0]), z * (kq[0] + t) * scale});
    for (int k = 1; k <= n - 1; ++k) {
        const double self = z * scale * t;
        chain.push_back({self, z * scale * kq[k] * std::sin(theta), self});
    }
    // The output end is built for a load of Zsys g(N+1), the termination written below.
    chain.push_back({z * (kq[n] + t) * scale, z * std::sqrt(last * scale * kq[n]), z * last});

    for (const CoupledSection& c : chain) {
        // A real pair of lines has a positive definite impedance matrix.
        if (!Positive(c.self1) || !Positive(c.mutual) || !Positive(c.self2) ||
            !Positive(c.self1 * c.self2 - c.mutual * c.mutual)) {
            return std::nullopt;
        }
    }
    return chain;
}

BranchRecord SeriesRecord(int32_t kind, double v1, double v2, double v3, double v4, double v5)
{
    BranchRecord r;
    r.Kind = kind;
    r.Series = 1;
    r.Value1 = v1;
    r.Value2 = v2;
    r.Value3 = v3;
    r.Value4 = v4;
    r.Value5 = v5;
    return r;
}

void Append(CIRCUIT* c, const BranchRecord& r) { InsertBranch(c->BranchCount, r, c); }

void ClearLineTables(TEMDAT& t)
{
    for (int i = 0; i <= 24; ++i) {
        t.rodOddModeZ[i] = 0.0;
        t.rodEvenModeZ[i] = 0.0;
        t.rodSelfZ[i] = 0.0;
        t.rodMutualZ[i] = 0.0;
        t.loadingCap[i] = 0.0;
    }
    // The sections' own lengths belong to dimensions not yet made.
    std::fill(std::begin(t.sectionDielectric), std::end(t.sectionDielectric), 0.0);
    std::fill(std::begin(t.sectionLength), std::end(t.sectionLength), 0.0);
}

// What both networks share: a fresh branch list, the inner sections' mode impedances
// in TEMDAT, the terminations each end was designed for and the reference frequency.
void StartChain(const std::vector<CoupledSection>& chain, SPECDAT& s, TEMDAT& t, CIRCUIT* c)
{
    s.ResonatorLengthDeg = QuarterWaveDeg;
    c->BranchCount = 0;
    c->HighestNode = 1;
    ClearLineTables(t);
    for (size_t k = 1; k + 1 < chain.size(); ++k) {
        t.rodOddModeZ[k] = chain[k].Odd();
        t.rodEvenModeZ[k] = chain[k].Even();
    }
    t.spacingsApplied = 0;
    // Termination[2] faces branch 1, Termination[1] the last branch.
    c->Termination[2] = Complex(s.SystemImpedance, 0.0);
    c->Termination[1] = Complex(chain.back().self2, 0.0);
    c->RefFrequency = s.CenterFrequency;
}

void AppendSections(const std::vector<CoupledSection>& chain, double f0, CIRCUIT* c)
{
    const size_t last = chain.size() - 1;
    for (size_t k = 0; k <= last; ++k) {
        const CoupledSection& x = chain[k];
        if (k == 0 || k == last) {
            Append(c, SeriesRecord(BranchKind::StubLineStub, x.self1, x.mutual, x.self2, QuarterWaveDeg, f0));
        } else {
            Append(c, SeriesRecord(BranchKind::CoupledLines, x.Even(), x.Odd(), f0, QuarterWaveDeg, 0.0));
        }
    }
}

// A section as series open stub, line, series open stub: the stubs carry the part of
// each self impedance beyond the mutual one, so the triple has the section's own
// open-circuit impedances.
void AppendTriple(const CoupledSection& x, double f0, CIRCUIT* c)
{
    Append(c, SeriesRecord(BranchKind::OpenStub, x.self1 - x.mutual, QuarterWaveDeg, f0, 0.0, 0.0));
    Append(c, SeriesRecord(BranchKind::TLine, x.mutual, QuarterWaveDeg, f0, 0.0, 0.0));
    Append(c, SeriesRecord(BranchKind::OpenStub, x.self2 - x.mutual, QuarterWaveDeg, f0, 0.0, 0.0));
}

bool TriplesPositive(const std::vector<CoupledSection>& chain)
{
    for (const CoupledSection& x : chain) {
        if (!Positive(x.self1 - x.mutual) || !Positive(x.self2 - x.mutual)) {
            return false;
        }
    }
    return true;
}

// Every stub of the triples a line a shop can make: the end stubs thin out as the ends
// move apart, and below the least line impedance the buildable-part rule refuses them.
bool TripleStubsBuildable(const std::vector<CoupledSection>& chain)
{
    for (const CoupledSection& x : chain) {
        if (!(x.self1 - x.mutual >= LeastLineOhms) || !(x.self2 - x.mutual >= LeastLineOhms)) {
            return false;
        }
    }
    return true;
}

// Where the hair-pin's end stubs do not build at the typed ratio but do between equal
// ends, the refusal of the ratio naming the nearest one at which they do.
std::optional<std::string> HairpinEndsRatioRefusal()
{
    return EndsRatioRefusal(HairpinEndsRatioMessage, [] {
        const auto chain = DesignSections(*SpecBlock, SpecBlock->Bandwidth);
        return chain && TripleStubsBuildable(*chain);
    });
}

double ArmCoupling(double couplingDb) { return std::pow(10.0, -0.05 * couplingDb); }
double ArmRatio(double k) { return std::sqrt((1.0 + k) / (1.0 - k)); }

bool FoldAnswer(char flag) { return flag == 'Y' || flag == 'y'; }

// Asks which resonators are folded; a cancelled dialog folds none.
void AskFoldFlags(SPECDAT& s)
{
    const int n = s.Order;
    for (int i = 1; i <= n; ++i) {
        // An unset flag would end the dialog's line before its value.
        if (!FoldAnswer(s.FoldFlags[i]) && s.FoldFlags[i] != 'N' && s.FoldFlags[i] != 'n') {
            s.FoldFlags[i] = 'N';
        }
    }
    const int32_t saved = s.TransferType;
    s.TransferType = FoldFlagList;
    const int answer = RunProtoInputDialog();
    s.TransferType = saved;
    if (answer != IdOk) {
        for (int i = 0; i <= n; ++i) {
            s.FoldFlags[i] = 'N';
        }
    }
}

// The arm coupling of a folded resonator: its arm pair has the mode impedances S' rho
// and S' / rho (S' the arms' mean self impedance), which scales the resonator's own
// reactance -2S' cot(theta) by rho and narrows its band to
// tan(pi phi / 4) = tan(pi w / 4) / rho. The analysis takes the coupling as a series
// open stub of 2S'(rho - 1) (value 3 of the hair-pin element). The two arm stubs give
// up 2S(1 - 1/rho), S the straight resonator's mean self impedance, so that
// S' = S / rho and the folded resonator keeps the straight one's reactance, and with
// it the asked band. False when the arm stubs cannot give that much up.
bool FoldResonator(int i, double rho, double f0, CIRCUIT* c)
{
    BranchRecord* b = c->Branch;
    const double straight = (b[i - 1].Value1 + b[i].Value1 + b[i + 1].Value1 + b[i + 2].Value1) / 2.0;
    const double givenUp = 2.0 * straight * (1.0 - 1.0 / rho);
    const double stubs = b[i].Value1 + b[i + 1].Value1;
    if (!(stubs - givenUp > 0.0)) {
        return false;
    }
    b[i].Value1 *= 1.0 - givenUp / stubs;
    b[i + 1].Value1 *= 1.0 - givenUp / stubs;
    const double folded = straight / rho;
    const double zh = (folded * rho - folded / rho) / 2.0;
    const double zg = std::sqrt(b[i].Value1 * b[i + 1].Value1);
    InsertBranch(i, SeriesRecord(BranchKind::StubTriple, zh, zg, givenUp, QuarterWaveDeg, f0), c);
    return true;
}

// A hair-pin element between the two stubs of every folded resonator, walking from
// the output end so that the records still to visit keep their places; false when a
// fold cannot be made up for.
bool InsertFolds(const SPECDAT& s, double rho, CIRCUIT* c)
{
    const int n = s.Order;
    for (int j = n; j >= 1; --j) {
        const int i = 3 * j;
        const BranchRecord* b = c->Branch;
        if (b[i].Kind != BranchKind::OpenStub || b[i + 1].Kind != BranchKind::OpenStub ||
            !FoldAnswer(s.FoldFlags[n + 1 - j])) {
            continue;
        }
        if (!FoldResonator(i, rho, s.CenterFrequency, c)) {
            return false;
        }
    }
    return true;
}

// What the sections of a band are built as: coupled pairs (edge-coupled), or stub, line
// and stub triples (the hair-pin, its folds left to the user's answer).
enum class Realisation { Sections, Triples };

// Whether the sections of a band of `bandwidth` are real lines whose every part builds,
// everything else as it stands.
bool BandBuilds(const SPECDAT& s, double bandwidth, Realisation as)
{
    const auto chain = DesignSections(s, bandwidth);
    if (!chain || (as == Realisation::Triples && !TriplesPositive(*chain))) {
        return false;
    }
    const auto spec = std::make_unique<SPECDAT>(s);
    const auto circuit = std::make_unique<CIRCUIT>(*CircuitBlock);
    const auto tem = std::make_unique<TEMDAT>(*TemBlock);
    StartChain(*chain, *spec, *tem, circuit.get());
    if (as == Realisation::Triples) {
        for (const CoupledSection& x : *chain) {
            AppendTriple(x, s.CenterFrequency, circuit.get());
        }
    } else {
        AppendSections(*chain, s.CenterFrequency, circuit.get());
    }
    return !FirstUnbuildablePart(*circuit, s.SystemImpedance, LineModelOf(s), tem.get());
}

// Halvings of the widest band below twice the centre the search for a narrower one tries.
constexpr int BandGridHalvings = 40;

// The widest band at most the asked one whose lines are real and build, found on the
// lines themselves from a fixed grid below twice the centre (so every wider band finds
// the same one); NaN where none does.
double WidestBandThatBuilds(const SPECDAT& s, Realisation as)
{
    const double widest = 2.0 * s.CenterFrequency * (1.0 - 1e-6);
    const auto builds = [&s, as](double bandwidth) { return BandBuilds(s, bandwidth, as); };
    return NearestPassingEdge(std::min(s.Bandwidth, widest), false, widest, BandGridHalvings, builds, 1e-7);
}

// Whether a band of the grid at most the asked one builds, everything else as `s` holds.
bool SomeBandBuilds(const SPECDAT& s, Realisation as)
{
    const double widest = 2.0 * s.CenterFrequency * (1.0 - 1e-6);
    for (int k = 0; k <= BandGridHalvings; ++k) {
        const double bandwidth = std::ldexp(widest, -k);
        if (bandwidth <= s.Bandwidth && BandBuilds(s, bandwidth, as)) {
            return true;
        }
    }
    return false;
}

// The refusal of the external impedance at `named` ohms (larger: the least that builds).
int RefuseExternalImpedance(double named, bool larger, const std::function<bool(double)>& builds)
{
    const double factor = DimBlock->ImpedanceFactor;
    const auto buildsShown = [&builds, factor](double shown) { return builds(shown * factor); };
    const std::string unit = FieldText(DimBlock->ImpedanceUnit);
    const std::string limit = LimitText(named / factor, larger ? Allowed::AtLeast : Allowed::AtMost, buildsShown);
    ShowSystemMessage(FormatText(CoupledImpedanceFieldMessage, "External Impedance", unit.c_str(),
                                 larger ? "least" : "most", limit.c_str(), larger ? "lower" : "higher"));
    return RefusedAtExternalImpedance;
}

// The end lines take the external impedance and the load's multiple of it: beyond the
// lines a shop makes no band builds, whatever else is typed. The refusal after its
// message naming the nearest that both end lines take (where the load's multiple spans
// more than the lines do, the ratio is a cause too: the input line's own span, the ratio
// named next); 0 within them.
int RefuseExternalImpedanceBeyondLines(const SPECDAT& s)
{
    const double load = s.GValue[s.Order + 1];
    double least = LeastLineOhms;
    double most = MostLineOhms;
    if (Positive(load) && LeastLineOhms / std::min(1.0, load) <= MostLineOhms / std::max(1.0, load)) {
        least = LeastLineOhms / std::min(1.0, load);
        most = MostLineOhms / std::max(1.0, load);
    }
    const double typed = s.SystemImpedance;
    if (typed >= least && typed <= most) {
        return 0;
    }
    const bool larger = typed < least;
    return RefuseExternalImpedance(larger ? least : most, larger,
                                   [least, most](double ohms) { return ohms >= least && ohms <= most; });
}

// A band too wide for real lines: refused at the bandwidth, naming the widest band that
// builds. Where no band does but one does with ends nearer equal, the ratio is the
// cause, and it is named instead; else an external impedance beyond the end lines a shop
// makes is named (the ratio or the band is named next).
int RefuseAtNarrowerBand(const SPECDAT& s, Realisation as)
{
    const double factor = DimBlock->FrequencyFactor;
    const double edge = WidestBandThatBuilds(s, as);
    if (!std::isfinite(edge)) {
        if (const std::optional<std::string> ratio =
                EndsRatioRefusal(CoupledEndsRatioMessage, [as] { return SomeBandBuilds(*SpecBlock, as); })) {
            ShowSystemMessage(*ratio);
            return RefusedAtRatio;
        }
        if (const int refused = RefuseExternalImpedanceBeyondLines(s); refused != 0) {
            return refused;
        }
        ShowSystemMessage(CoupledImpedanceMessage);
        return RefusedAtBandwidth;
    }
    const auto buildsShown = [&s, as, factor](double shown) { return BandBuilds(s, shown * factor, as); };
    // The digits the buildable-part rule names a band with: a band between the lines'
    // edge and the one where their parts build is named the same by either.
    constexpr int Figures = 4;
    const std::string unit = FieldText(DimBlock->FrequencyUnit);
    ShowSystemMessage(FormatText(CoupledNarrowerBandMessage, CoupledImpedanceMessage, unit.c_str(),
                                 LimitText(edge / factor, Allowed::AtMost, buildsShown, Figures).c_str(),
                                 unit.c_str()));
    return RefusedAtBandwidth;
}

} // namespace

int BuildEdgeCoupledNetwork()
{
    SPECDAT& s = *SpecBlock;
    if (const int refused = RefuseUndesignable(s); refused != 0) {
        return refused;
    }
    const auto chain = DesignSections(s, s.Bandwidth);
    if (!chain) {
        return RefuseAtNarrowerBand(s, Realisation::Sections);
    }
    CIRCUIT* c = CircuitBlock;
    StartChain(*chain, s, *TemBlock, c);
    AppendSections(*chain, s.CenterFrequency, c);
    TemBlock->rodCount = s.Order + 1;
    return 0;
}

int BuildHairpinNetwork()
{
    SPECDAT& s = *SpecBlock;
    // 0 dB or less would be an arm coupling of 1 or more: no real line pair.
    if (!(s.HairpinCouplingDb > 0.0) || !std::isfinite(s.HairpinCouplingDb)) {
        ShowSystemMessage(HairpinCouplingMessage);
        return 1;
    }
    if (const int refused = RefuseUndesignable(s); refused != 0) {
        return refused;
    }
    // Every resonator is designed for the asked band; a folded one makes up for its arm
    // coupling itself (FoldResonator), a straight one has none.
    const auto chain = DesignSections(s, s.Bandwidth);
    if (!chain || !TripleStubsBuildable(*chain)) {
        // Ends far apart take the end lines' impedance first: the ratio is named where
        // ends nearer equal build.
        if (const std::optional<std::string> ratio = HairpinEndsRatioRefusal()) {
            ShowSystemMessage(*ratio);
            return RefusedAtRatio;
        }
        if (!chain || !TriplesPositive(*chain)) {
            return RefuseAtNarrowerBand(s, Realisation::Triples);
        }
    }
    AskFoldFlags(s);
    auto work = std::make_unique<CIRCUIT>(*CircuitBlock);
    TEMDAT tem = *TemBlock;
    StartChain(*chain, s, tem, work.get());
    for (const CoupledSection& x : *chain) {
        AppendTriple(x, s.CenterFrequency, work.get());
    }
    if (!InsertFolds(s, ArmRatio(ArmCoupling(s.HairpinCouplingDb)), work.get())) {
        ShowSystemMessage(HairpinFoldMessage);
        return 1;
    }
    *CircuitBlock = *work;
    *TemBlock = tem;
    TemBlock->rodCount = 2 * s.Order + 2;
    return 0;
}

} // namespace corvane
