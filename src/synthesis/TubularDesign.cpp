#include "synthesis/TubularDesign.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "design/BlockSnapshot.h"
#include "design/Blocks.h"
#include "design/LimitText.h"
#include "design/NumberText.h"
#include "design/TextFormat.h"
#include "prototype/ProtoChoice.h"
#include "circuit/BranchEdit.h"
#include "circuit/BranchTransforms.h"
#include "circuit/ForceValues.h"
#include "circuit/NetworkTransforms.h"
#include "platform/HeldMessages.h"
#include "platform/Ui.h"
#include "design/TemBlock.h"
#include "synthesis/EndMatch.h"
#include "synthesis/KeptBuildable.h"
#include "synthesis/NarrowBand.h"
#include "synthesis/SynthesizeLC.h"

namespace corvane {

namespace {

constexpr double Pi = 3.141592654;
constexpr double TwoPi = 6.283185308;
constexpr int CoaxialTubular = 18;
constexpr int LcTubular = 17;
constexpr int CoaxialLowpass = 21;
constexpr int MaxEqualisePasses = 250;
// The impedance passes settle in two or three, or, damped, in a few tens; more means
// they never will.
constexpr int MaxImpedancePasses = 100;
// The least share of a pass's correction the damped passes take.
constexpr double MinCorrectionShare = 1.0 / 1024.0;
constexpr int MaxGapIterations = 200;
// Free-space permittivity in pF per inch.
constexpr double Epsilon0PfPerInch = 0.2246;
constexpr int LastHiZEntry = static_cast<int>(sizeof(SPECDAT::SteppedLineValues) / sizeof(double)) - 1;

double Dim(int k) { return SpecBlock->TubularDim[k]; }

double V(const CIRCUIT& c, int k) { return k >= 1 && k <= c.BranchCount ? c.Branch[k].Value1 : 0.0; }

double Omega(const CIRCUIT& c) { return TwoPi * c.RefFrequency; }

// Free-space length of one electrical degree at the reference frequency (inches).
double InchesPerDegree(const CIRCUIT& c) { return 11811000000.0 / (360.0 * c.RefFrequency); }

bool SlugGeometryValid(double id, double sd) { return id > 0.0 && sd > 0.0 && sd < id; }

enum class Forced { None, Capacitance, Inductance, Impedance };

struct Target {
    Forced kind = Forced::None;
    double value = 0.0; // F, H or ohms
};

// What the force-value dialog left in record 0; a dialog closed without Calc forced nothing.
Target ForcedByDialog()
{
    const int result = RunForceValDialog();
    const BranchRecord& r = CircuitBlock->Branch[0];
    const DIMSET& dims = *DimBlock;
    if (result != IdOk) {
        return {};
    }
    switch (r.Kind) {
    case BranchKind::C:
        return {Forced::Capacitance, r.Value1 / dims.CapacitanceFactor};
    case BranchKind::L:
        return {Forced::Inductance, r.Value1 / dims.InductanceFactor};
    case BranchKind::R:
        return {Forced::Impedance, r.Value1 * dims.ImpedanceFactor};
    default:
        return {};
    }
}

// Capacitive matches at both ends, the first end (branch 1's) to `frontLevel` times the
// system impedance: the equalising that follows moves that end's level.
void EndMatchCapacitive(CIRCUIT* c, SPECDAT* spec, double frontLevel)
{
    const double zsys = spec->SystemImpedance;
    spec->SystemImpedance = zsys * frontLevel;
    int side = ComputeEndMatch(0, MatchChoice::ShuntCap, c, spec);
    spec->SystemImpedance = zsys;
    while (side != -1) {
        side = ComputeEndMatch(side, MatchChoice::ShuntCap, c, spec);
    }
}

// Series resonator capacitors into halves around the coupling, then tees to pis.
void RearrangeIntoPis(CIRCUIT* c)
{
    const int n = c->BranchCount;
    for (int i = n - 5; i >= 5; i -= 3) {
        SplitBranch(i, 0.5, c);
        SwapBranches(i + 1, i + 2, c);
    }
    SwapBranches(2, 3, c);
    for (int i = 4; i <= c->BranchCount - 3; i += 4) {
        TeeToPi(i, c);
    }
}

// A resonator capacitor at or below zero: both Norton ratios beside it are negative, so
// no section of the equalising reaches it and the capacitors never agree.
bool ResonatorCapacitorNegative(const CIRCUIT& c)
{
    for (int i = 3; i <= c.BranchCount - 2; ++i) {
        const BranchRecord& b = c.Branch[i];
        if (b.Kind == BranchKind::C && b.Series == 0 && !(b.Value1 > 0.0))
            return true;
    }
    return false;
}

// Every resonator capacitor within a millionth of the first. The ends alone may agree
// while the inner ones do not yet (a symmetric ladder), and the last section's ratio,
// which scales the whole circuit after, then depends on how many passes ran.
bool ResonatorCapacitorsAgree(const CIRCUIT& c)
{
    const double first = V(c, 3);
    for (int i = 3; i <= c.BranchCount - 2; ++i) {
        const BranchRecord& b = c.Branch[i];
        if (b.Kind == BranchKind::C && b.Series == 0 && !(std::fabs(b.Value1 - first) < 1e-6 * first))
            return false;
    }
    return true;
}

enum class Equalised { Done, NoConvergence, NegativeCapacitor };

// Norton transformations until the first and the last resonator capacitor agree; the
// last Norton ratio through `ratio`. NoConvergence after NoConvergenceMessage;
// NegativeCapacitor saying nothing.
Equalised EqualiseCapacitors(CIRCUIT* c, double& ratio)
{
    if (ResonatorCapacitorNegative(*c))
        return Equalised::NegativeCapacitor;
    for (int pass = 0;; ++pass) {
        if (pass >= MaxEqualisePasses) {
            ShowSystemMessage(NoConvergenceMessage);
            return Equalised::NoConvergence;
        }
        const int n = c->BranchCount;
        for (int i = n - 3; i >= 4; --i) {
            if (c->Branch[i].Series == 0) {
                continue;
            }
            const double r = V(*c, i - 1) / V(*c, i + 1);
            // Neighbours equal to within rounding take no section (a ratio of 1 is none).
            const double k = std::sqrt(r);
            if (!(k > 0.0) || !std::isfinite(k)) {
                continue;
            }
            if (k == 1.0) {
                ratio = 1.0;
                continue;
            }
            if (c->Branch[i].Kind == BranchKind::C || c->Branch[i].Kind == BranchKind::L) {
                NortonIntoNeighbours(i, k, c);
                ratio = k;
            }
        }
        if (ResonatorCapacitorsAgree(*c)) {
            return Equalised::Done;
        }
    }
}

// A band whose couplings leave a resonator capacitor negative, not yet said.
constexpr int BandTooWide = -2;

// Each pass: ladder, capacitive end match (the first end at `frontLevel`, see
// EndMatchCapacitive), pi sections, equal capacitors. Returns 0 with the circuit
// complete, 1 after a message, BandTooWide saying nothing; a band the couplings cannot
// build as `naming` has it refused.
int BuildTubularPass(int couplingType, const Target& target, double frontLevel = 1.0, const BandNaming& naming = {})
{
    CIRCUIT* c = CircuitBlock;
    SPECDAT* spec = SpecBlock;
    if (const int coupled = NarrowbandCouplingTransform(couplingType, naming); coupled != 0) {
        return coupled;
    }
    EndMatchCapacitive(c, spec, frontLevel);
    RearrangeIntoPis(c);
    if (target.kind != Forced::Capacitance) {
        return 0;
    }
    double ratio = 1.0;
    switch (EqualiseCapacitors(c, ratio)) {
    case Equalised::Done: break;
    case Equalised::NoConvergence: return 1;
    case Equalised::NegativeCapacitor: return BandTooWide;
    }
    // Only rods are lines with end capacitance; a coil stays the inductor it was designed as.
    if (spec->DesignType == CoaxialTubular && spec->RealisationLetter == 'R' && CheckSlugRange() != 0) {
        return 1;
    }
    ScaleImpedance(1, c->BranchCount, ratio, c);
    return 0;
}

// Why a tubular band-pass cannot take the slug in the window: at the system impedance its
// resonators still need more than one slug holds (`least` against `slug`, farads).
std::string SlugsTooSmallText(double least, double slug)
{
    const SPECDAT& spec = *SpecBlock;
    const DIMSET& dims = *DimBlock;
    const std::string cu = FieldText(dims.CapacitanceUnit);
    const std::string fu = FieldText(dims.FrequencyUnit);
    const double cf = dims.CapacitanceFactor != 0.0 ? dims.CapacitanceFactor : 1e12;
    const double ff = dims.FrequencyFactor != 0.0 ? dims.FrequencyFactor : 1e6;
    return FormatText(SlugsTooSmallMessage, slug * cf, cu.c_str(), spec.Bandwidth / ff, fu.c_str(), least * cf,
                      cu.c_str());
}

double AirLineImpedance(double outer, double inner) { return 138.0 * std::log10(outer / inner); }

// Rod impedance of an inductor's line that gives it its reactance; false after a message
// when no line of that impedance can.
bool RodLineFits(double reactance, double z)
{
    const double x = reactance / z;
    return x >= -1.0 && x <= 1.0;
}

// Solves for the gap whose face capacitance less the remaining fringe is twice the
// coupling capacitor. The face capacitance falls as 1/g while the fringe left grows
// toward its full value, so their difference falls monotonically from infinity to below
// zero and exactly one gap gives any positive capacitor: found by bisection (a fixed-point
// step on the face capacitance overshoots where the fringe is large against the
// capacitor, and used to refuse designs that have a gap). False after a message only
// for a capacitor that no gap gives (not positive, or not a number).
bool CouplingGap(double capacitance, double& gap)
{
    const double id = Dim(TubeDim::InnerDiameter);
    const double sd = Dim(TubeDim::SlugDiameter);
    const double er = Dim(TubeDim::SleeveEr);
    const auto excess = [&](double g) { return 2.0 * GapCapacitance(id, sd, g, er) - 2.0 * capacitance; };
    if (!(capacitance > 0.0) || !std::isfinite(capacitance) || !(id > 0.0) || !(er > 0.0)) {
        ShowSystemMessage(LargerSlugsMessage);
        return false;
    }
    double lo = id * 1e-9;
    double hi = id;
    for (int step = 0; step < MaxGapIterations && excess(hi) > 0.0; ++step)
        hi *= 2.0;
    if (!(excess(lo) > 0.0) || excess(hi) > 0.0) {
        ShowSystemMessage(LargerSlugsMessage);
        return false;
    }
    for (int step = 0; step < 200 && hi - lo > 1e-12 * hi; ++step) {
        const double mid = 0.5 * (lo + hi);
        (excess(mid) > 0.0 ? lo : hi) = mid;
    }
    gap = 0.5 * (lo + hi);
    return true;
}

// A coil wound at a pitch of two wire diameters: turns for L microhenries.
double Turns(double microhenries, double windingDiameter, double wire)
{
    const double a = 40.0 * microhenries * wire / (windingDiameter * windingDiameter);
    return a + std::sqrt(a * a + 18.0 * microhenries / windingDiameter);
}

// Winds the inductor of branch i on its coil form; the wire length into gap[i]. The
// record is rewritten in place as a fresh inductor. False after a message.
bool WindCoil(int i, int n)
{
    CIRCUIT* c = CircuitBlock;
    const double id = Dim(TubeDim::InnerDiameter);
    const double fd = Dim(TubeDim::FormDiameter);
    const double form = (i == 2 || i == n - 1) ? Dim(TubeDim::EndForm) : Dim(TubeDim::CentreForm);
    const double microhenries = 1e6 * c->Branch[i].Value1;
    const double wire = 0.324916 * std::exp(-0.115957 * Dim(TubeDim::GaugeOrRod));
    if ((id - fd) / 2.0 <= wire) {
        ShowSystemMessage(GaugeTooLargeMessage);
        return false;
    }
    const double d = fd + wire;
    // Below one turn the winding (2N - 1) wire diameters long has no length: the
    // frequency is too high for a coil of this form and wire.
    if (!(Turns(microhenries, d, wire) >= 1.0)) {
        const DIMSET& dims = *DimBlock;
        const double factor = dims.FrequencyFactor != 0 ? dims.FrequencyFactor : 1.0;
        ShowSystemMessage(FormatText(CoilBelowOneTurnMessage, i, c->RefFrequency / factor,
                                     FieldText(dims.FrequencyUnit).c_str()));
        return false;
    }
    const double length = (2.0 * Turns(microhenries, d, wire) - 1.0) * wire;
    const double spare = (form - length) * 1000.0;
    if (spare <= 1.0) {
        ShowSystemMessage(FormsTooShortMessage);
        return false;
    }
    const double lead = 5.08e-6 * spare * (std::log(4.0 * spare / (1000.0 * wire)) - 1.0);
    const double wound = (microhenries - lead) * TubeCurveInterpolate(d / id, length / d);
    if (wound <= 0.0) {
        ShowSystemMessage(FormsTooLongMessage);
        return false;
    }
    TemBlock->gap[i] = Pi * d * Turns(wound, d, wire);
    const BranchRecord old = c->Branch[i];
    BranchRecord coil;
    coil.Kind = BranchKind::L;
    coil.Node1 = old.Node1;
    coil.Node2 = old.Node2;
    coil.Series = 1;
    coil.Value1 = old.Value1;
    coil.Value3 = c->RefFrequency;
    coil.Value5 = old.Value5;
    c->Branch[i] = coil;
    return true;
}

// A slug's line is its capacitance less the two end fringes: a capacitor the fringes
// alone exceed would need a slug shorter than nothing. False after a message that says
// what to change.
bool SlugOutlastsFringes(int i, double capacitance, double fringe)
{
    if (capacitance > 2.0 * fringe) {
        return true;
    }
    const DIMSET& dims = *DimBlock;
    const std::string unit = FieldText(dims.CapacitanceUnit);
    const double factor = dims.CapacitanceFactor != 0.0 ? dims.CapacitanceFactor : 1e12;
    ShowSystemMessage(FormatText(SlugFringeMessage, i, capacitance * factor, unit.c_str(), 2.0 * fringe * factor,
                                 unit.c_str(), SpecBlock->DesignType == CoaxialTubular ? LongerSlugsAdvice : ""));
    return false;
}

// Slug and rod lines share their end effects: a short line of impedance Z and length
// theta is a series reactance with a shunt susceptance theta / 2Z at each end. The
// lengths (degrees) every slug and rod line of the circuit takes with them shared, its
// elements taken as at `scale` times the impedance they were designed at (inductors
// times it, capacitors over it). Only the coaxial low-pass corrects its slugs; a slug
// whose capacitance the rods use up is `usedSlug`; a rod whose reactance its line cannot
// give keeps its first length.
struct SharedEnds {
    std::array<double, MaxTubularBranches + 1> degrees{};
    int usedSlug = 0;
};

bool IsSlugLine(const BranchRecord& b, double za) { return b.Kind == BranchKind::TLine && b.Value1 == za; }
bool IsRodLine(const BranchRecord& b, double za) { return b.Kind == BranchKind::TLine && b.Value1 != za; }

SharedEnds ShareLineEnds(const CIRCUIT& c, double za, bool lowpass, double scale)
{
    SharedEnds ends;
    const int n = std::min(c.BranchCount, MaxTubularBranches);
    const auto at = [&ends](int i) -> double& { return ends.degrees[static_cast<size_t>(i)]; };
    for (int i = 1; i <= n; ++i) {
        const BranchRecord& b = c.Branch[i];
        at(i) = b.Value2;
        if (IsRodLine(b, za) && scale != 1.0)
            at(i) = std::asin(scale * b.Value5 / b.Value1) * 180.0 / Pi;
    }
    const auto neighbours = [&](int i, auto term) {
        double sum = 0.0;
        if (i > 1)
            sum += term(i - 1);
        if (i < n)
            sum += term(i + 1);
        return sum;
    };
    if (lowpass) {
        std::array<double, MaxTubularBranches + 1> first = ends.degrees;
        for (int i = 1; i <= n; ++i) {
            if (!IsSlugLine(c.Branch[i], za))
                continue;
            const double phi = c.Branch[i].Value5 / scale - neighbours(i, [&](int k) {
                return IsRodLine(c.Branch[k], za) ? first[static_cast<size_t>(k)] * Pi / (c.Branch[k].Value1 * 360.0)
                                                  : 0.0;
            });
            if (!(phi > 0.0) && ends.usedSlug == 0)
                ends.usedSlug = i;
            at(i) = 180.0 * za * phi / Pi;
        }
    }
    for (int i = 1; i <= n; ++i) {
        const BranchRecord& b = c.Branch[i];
        if (!IsRodLine(b, za))
            continue;
        const double phi = b.Value5 * scale - neighbours(i, [&](int k) {
            return c.Branch[k].Kind == BranchKind::TLine ? c.Branch[k].Value1 * at(k) * Pi / 360.0 : 0.0;
        });
        if (RodLineFits(phi, b.Value1))
            at(i) = std::asin(phi / b.Value1) * 180.0 / Pi;
    }
    return ends;
}

// The shortest rod line, in degrees, of the shared ends; infinite with no rod.
double ShortestRod(const CIRCUIT& c, double za, const SharedEnds& ends, int* which = nullptr)
{
    double shortest = HUGE_VAL;
    for (int i = 1; i <= std::min(c.BranchCount, MaxTubularBranches); ++i) {
        const double deg = ends.degrees[static_cast<size_t>(i)];
        if (IsRodLine(c.Branch[i], za) && !(deg >= shortest)) {
            shortest = deg;
            if (which != nullptr)
                *which = i;
        }
    }
    return shortest;
}

// A rod that came out shorter than a shop holds: which, and how long (inches).
struct ShortRod {
    int rod = 0;
    double inches = 0.0;
};

// Writes the shared ends into the lines and their dimensions. False after a message when
// the rods' ends take more than a slug's whole capacitance; false, saying nothing, with
// `shortRod` filled when a rod comes out shorter than a shop holds.
bool CorrectRodLines(double fringe, const std::array<double, MaxTubularBranches + 1>& slugC, ShortRod& shortRod)
{
    CIRCUIT* c = CircuitBlock;
    const SPECDAT& spec = *SpecBlock;
    const int n = c->BranchCount;
    const double za = spec.LoZ;
    const double k = InchesPerDegree(*c);
    const double sleeve = std::sqrt(Dim(TubeDim::SleeveEr));
    const bool lowpass = spec.DesignType == CoaxialLowpass;
    const SharedEnds ends = ShareLineEnds(*c, za, lowpass, 1.0);
    if (ends.usedSlug != 0) {
        ShowSystemMessage(FormatText(SlugUsedByRodsMessage, ends.usedSlug));
        return false;
    }
    int rod = 0;
    if (const double shortest = ShortestRod(*c, za, ends, &rod); !(shortest >= MinTubularPart / k)) {
        shortRod = {rod, k * shortest};
        return false;
    }
    for (int i = 1; i <= n; ++i) {
        BranchRecord& b = c->Branch[i];
        const double deg = ends.degrees[static_cast<size_t>(i)];
        if (lowpass && IsSlugLine(b, za)) {
            b.Value2 = deg;
            TemBlock->gap[i] = (1.0 - 2.0 * fringe / slugC[static_cast<size_t>(i)]) * b.Value2 * k / sleeve;
        } else if (IsRodLine(b, za)) {
            b.Value2 = deg;
            if (lowpass || i == 1 || i == n) {
                TemBlock->gap[i] = k * b.Value2;
            }
        }
    }
    return true;
}

} // namespace

double CoaxImpedance(double outer, double inner, double er) { return AirLineImpedance(outer, inner) / std::sqrt(er); }

double SlugFringeCapacitance(double innerDiameter, double slugDiameter)
{
    const double x = (innerDiameter - slugDiameter) / innerDiameter;
    return (0.0562 - 0.0678 * x + 0.0115 / x) * 1e-12;
}

double SlugCapacitance(double innerDiameter, double slugDiameter, double slugLength, double er)
{
    // Coaxial capacitance 2 pi e0 er / ln(D/d): 0.6133 er / log10(D/d) pF per inch.
    const double coaxPf = 0.613333 * slugLength * er / std::log10(innerDiameter / slugDiameter);
    return 2.0 * SlugFringeCapacitance(innerDiameter, slugDiameter) + coaxPf * 1e-12;
}

double GapCapacitance(double innerDiameter, double slugDiameter, double gap, double er)
{
    const double face = er * Epsilon0PfPerInch * Pi * (slugDiameter / 2.0) * (slugDiameter / 2.0) / gap * 1e-12;
    const double remaining = (1.0 - std::exp(-4.0 * gap / innerDiameter)) * SlugFringeCapacitance(innerDiameter, slugDiameter);
    return (face - remaining) / 2.0;
}

int CheckSlugRange()
{
    CIRCUIT* c = CircuitBlock;
    const SPECDAT& spec = *SpecBlock;
    const double w = Omega(*c);
    const int last = std::min(static_cast<int>(spec.SteppedLineValues[0]), LastHiZEntry);
    int j = 1;
    const auto lineEnd = [&](int neighbour, bool advance, double& b) {
        if (c->Branch[neighbour].Kind != BranchKind::L) {
            return true;
        }
        const double z = j <= last ? spec.SteppedLineValues[j] : 0.0;
        if (advance) {
            ++j;
        }
        const double x = w * c->Branch[neighbour].Value1 / z;
        if (!(x >= -1.0 && x <= 1.0)) {
            ShowSystemMessage(OutOfRangeMessage);
            return false;
        }
        const double theta = std::asin(x) * 180.0 / Pi;
        b -= theta * Pi / (z * 360.0);
        return true;
    };
    for (int i = 1; i <= c->BranchCount; ++i) {
        BranchRecord& r = c->Branch[i];
        if (r.Kind != BranchKind::C || r.Series != 0) {
            continue;
        }
        double b = w * r.Value1;
        if (i > 1 && !lineEnd(i - 1, true, b)) {
            return 1;
        }
        if (i < c->BranchCount && !lineEnd(i + 1, false, b)) {
            return 1;
        }
        r.Value1 = b / w;
    }
    return 0;
}

namespace {

// How the force dialog of an LC tubular was answered: what it forced, and whether that
// was the capacitance the dialog offered (its first capacitor as shown), which a design
// at another band is offered anew.
struct ForceAnswer {
    Target target;
    bool offered = false;
};

// The element network on its own: the internal impedance passes. The Calc (`start`, the
// blocks as the design began) asks an LC tubular's forced quantity in its dialog into
// `answer`, and a band its couplings cannot build names the nearest band the whole
// design builds with the dialog's offer kept; a trial (no `start`) replays `answer` and
// is refused at a band its couplings cannot build without a search. 0 built, 1 after a
// message, a refusal's field, or BandTooWide.
int BuildTubularElements(int couplingType, ForceAnswer& answer, const BlockSnapshot* start);

// The smallest capacitor of the circuit (farads) and its branch; infinite with none.
double SmallestCapacitor(const CIRCUIT& c, int* which = nullptr)
{
    double least = HUGE_VAL;
    for (int i = 1; i <= c.BranchCount; ++i) {
        const BranchRecord& b = c.Branch[i];
        if (b.Kind == BranchKind::C && !(b.Value1 >= least)) {
            least = b.Value1;
            if (which != nullptr)
                *which = i;
        }
    }
    return least;
}

// Halvings below the system impedance the search for the largest internal impedance tries.
constexpr int ImpedanceGridHalvings = 60;

// Whether an unforced LC tubular design at internal impedance `zint` (ohms) builds with
// no capacitor below LeastCapacitance; the blocks are left as the trial built them.
bool MakeableAt(int couplingType, double zint)
{
    if (!(zint > 0.0 && zint < SpecBlock->SystemImpedance))
        return false;
    SpecBlock->InternalImpedance = zint;
    return BuildTubularPass(couplingType, {}) == 0 && SmallestCapacitor(*CircuitBlock) >= LeastCapacitance;
}

// The largest internal impedance below the present one at which an unforced LC tubular
// design has no capacitor below LeastCapacitance (its capacitors grow as the impedance
// falls), in display units and printed so that it builds; empty when none. Every block
// is put back.
std::string LargestInternalImpedanceFor(int couplingType)
{
    const BlockSnapshot before;
    const double zf = DimBlock->ImpedanceFactor != 0.0 ? DimBlock->ImpedanceFactor : 1.0;
    std::string named;
    {
        const HeldMessages quiet(HeldMessages::Prompts::Hold);
        const auto builds = [couplingType](double zint) { return MakeableAt(couplingType, zint); };
        // Below the system impedance, which the internal one must stay under.
        const double top = std::nextafter(SpecBlock->SystemImpedance, 0.0);
        const double largest =
            NearestPassingEdge(SpecBlock->InternalImpedance, false, top, ImpedanceGridHalvings, builds);
        if (std::isfinite(largest)) {
            const auto buildsShown = [&builds, zf](double shown) { return builds(shown * zf); };
            named = LimitText(largest / zf, Allowed::AtMost, buildsShown);
        }
    }
    before.Restore();
    return named;
}

// An LC tubular design whose capacitor falls below what can be made is refused with the
// internal impedance that makes it, where that is the free choice. 0 makeable, else the
// refusal after its message.
int CapacitorsMakeable(int couplingType, const Target& target)
{
    int which = 0;
    const double least = SmallestCapacitor(*CircuitBlock, &which);
    if (least >= LeastCapacitance)
        return 0;
    const DIMSET& dims = *DimBlock;
    const double cf = dims.CapacitanceFactor != 0.0 ? dims.CapacitanceFactor : 1e12;
    const std::string cu = FieldText(dims.CapacitanceUnit);
    const std::string zu = FieldText(dims.ImpedanceUnit);
    std::string advice = TinyCapacitorForcedAdvice;
    int refusal = 1;
    if (target.kind == Forced::None) {
        const std::string largest = LargestInternalImpedanceFor(couplingType);
        advice = !largest.empty() ? FormatText(TinyCapacitorImpedanceAdvice, zu.c_str(), largest.c_str(), zu.c_str())
                                  : std::string(TinyCapacitorBandAdvice);
        refusal = !largest.empty() ? RefusedAtInternalImpedance : RefusedAtBandwidth;
    }
    ShowSystemMessage(FormatText(TinyCapacitorMessage, which, SignificantText(least * cf, 4).c_str(), cu.c_str(),
                                 SignificantText(LeastCapacitance * cf, 4).c_str(), cu.c_str(), advice.c_str()));
    return refusal;
}

} // namespace

namespace {
bool outcomeOnly = false;
} // namespace

OutcomeOnlyTrials::OutcomeOnlyTrials() : outer_(outcomeOnly) { outcomeOnly = true; }
OutcomeOnlyTrials::~OutcomeOnlyTrials() { outcomeOnly = outer_; }

namespace {

// Whether the design as it stood at `start` builds at `bandwidth` (Hz) with its force
// dialog answered as `answer`, an LC tubular with every capacitor one that can be made;
// every block put back.
bool BuildsAt(int couplingType, const ForceAnswer& answer, const BlockSnapshot& start, double bandwidth)
{
    const BlockSnapshot here;
    bool builds = false;
    {
        const HeldMessages quiet(HeldMessages::Prompts::Hold);
        start.Restore();
        SpecBlock->Bandwidth = bandwidth;
        ForceAnswer replayed = answer;
        builds = BuildTubularElements(couplingType, replayed, nullptr) == 0 &&
                 (SpecBlock->DesignType != LcTubular || SmallestCapacitor(*CircuitBlock) >= LeastCapacitance);
    }
    here.Restore();
    return builds;
}

// A band whose couplings leave a capacitor negative, refused at the bandwidth naming the
// widest band below it that the design of `start` (the blocks as it began) builds with
// everything else as it stands and its force dialog answered as `answer`; without one,
// the band as too wide. The blocks are left as `start` after the search.
int RefuseTooWideBand(int couplingType, const ForceAnswer& answer, const BlockSnapshot& start)
{
    const DIMSET& dims = *DimBlock;
    const double ff = dims.FrequencyFactor != 0.0 ? dims.FrequencyFactor : 1e6;
    const std::string fu = FieldText(dims.FrequencyUnit);
    const double centre = SpecBlock->CenterFrequency;
    if (outcomeOnly) {
        ShowSystemMessage(FormatText(BandTooWideForTubularMessage, fu.c_str(), centre / ff, fu.c_str()));
        return RefusedAtBandwidth;
    }
    const std::string named = NearestBuildingBandText(false, [&](double bandwidth) {
        return BuildsAt(couplingType, answer, start, bandwidth);
    });
    start.Restore();
    if (named.empty()) {
        ShowSystemMessage(FormatText(NoTubularBandMessage, fu.c_str(), centre / ff, fu.c_str()));
        return 1;
    }
    ShowSystemMessage(FormatText(TubularWidestBandMessage, fu.c_str(), named.c_str()));
    return RefusedAtBandwidth;
}

// The capacitance (F) the force dialog offers on the circuit as it stands: its first
// capacitor as the dialog shows it, five decimals of the display unit; 0 where that
// shows no capacitance. An offer larger than the dialog takes (ends of micro-ohms at a
// low centre need farads) is refused there naming the largest it takes, which the user
// then types in its place.
double OfferedCapacitance()
{
    const double cf = DimBlock->CapacitanceFactor;
    double shown = 0.0;
    const double first = ForcedElementValue(CircuitBlock->Branch[1], 'C');
    if (!(cf > 0.0) || !ParseNumber(FormatText("%10.5f", first * cf), shown) || !(shown > 0.0))
        return 0.0;
    return std::min(shown / cf, LargestForcedCapacitance());
}

// What the force dialog leaves where its offer is kept: the circuit forced to the offered
// capacitance and the internal impedance moved with it; nothing forced where the offer
// shows none or the circuit cannot be forced.
Target KeepOfferedCapacitance()
{
    const double offered = OfferedCapacitance();
    if (!(offered > 0.0))
        return {};
    const double level = SpecBlock->InternalImpedance * ForcedElementValue(CircuitBlock->Branch[1], 'C') / offered;
    if (!ForceValues('C', offered))
        return {};
    SpecBlock->InternalImpedance = level;
    return {Forced::Capacitance, offered};
}

// The force dialog's answer: asked, or replayed as the trial's `answer` says.
Target ForceOf(ForceAnswer& answer, bool ask)
{
    if (!ask)
        return answer.offered ? KeepOfferedCapacitance() : answer.target;
    const double offered = OfferedCapacitance();
    answer.target = ForcedByDialog();
    // Read back through the display unit, the offer may differ from itself in the last bit.
    answer.offered = answer.target.kind == Forced::Capacitance &&
                     std::fabs(answer.target.value - offered) <= 1e-12 * offered;
    return answer.target;
}

} // namespace

int DesignTubularElements(int couplingType)
{
    const BlockSnapshot start;
    ForceAnswer answer;
    const int built = BuildTubularElements(couplingType, answer, &start);
    if (built == BandTooWide)
        return RefuseTooWideBand(couplingType, answer, start);
    if (built != 0 || SpecBlock->DesignType != LcTubular)
        return built;
    // The end matches and pis leave a capacitor negative where the band is too wide for
    // them; too small a capacitor is the internal impedance's.
    if (!(SmallestCapacitor(*CircuitBlock) > 0.0))
        return RefuseTooWideBand(couplingType, answer, start);
    return CapacitorsMakeable(couplingType, answer.target);
}

namespace {

int BuildTubularElements(int couplingType, ForceAnswer& answer, const BlockSnapshot* start)
{
    SPECDAT* spec = SpecBlock;
    CIRCUIT* c = CircuitBlock;
    TemBlock->spacingsApplied = 0;
    if (!(spec->InternalImpedance < spec->SystemImpedance)) {
        const double system = spec->SystemImpedance;
        const auto below = [system](double ohms) { return ohms < system; };
        ShowSystemMessage(FormatText("Internal Impedance Must Less than %s ohms!",
                                     OpenLimitText(system, Allowed::Below, below, 3).c_str()));
        return 1;
    }
    spec->FirstElement = 'T';
    BandNaming naming;
    naming.outcomeOnly = start == nullptr;
    if (start != nullptr && spec->DesignType == LcTubular) {
        // The band named is one that builds as the Calc then goes on with the force
        // dialog's offer kept.
        naming.constructionBuilds = [couplingType, start](double bandwidth) {
            return BuildsAt(couplingType, ForceAnswer{{}, true}, *start, bandwidth);
        };
    }
    if (const int coupled = NarrowbandCouplingTransform(couplingType, naming); coupled != 0) {
        return coupled; // a band its couplings cannot build names the bandwidth
    }
    naming.constructionBuilds = {};
    Target target;
    if (spec->DesignType == LcTubular) {
        target = ForceOf(answer, start != nullptr);
    } else {
        const double id = Dim(TubeDim::InnerDiameter);
        const double sd = Dim(TubeDim::SlugDiameter);
        if (!SlugGeometryValid(id, sd)) {
            ShowSystemMessage(SlugGeometryMessage);
            return 1;
        }
        target = {Forced::Capacitance,
                  SlugCapacitance(id, sd, Dim(TubeDim::SlugLength), Dim(TubeDim::SleeveEr))};
    }
    double& zint = spec->InternalImpedance;
    switch (target.kind) {
    case Forced::Impedance:
        zint = target.value;
        break;
    case Forced::Capacitance:
        zint *= V(*c, 1) / target.value;
        if (zint > spec->SystemImpedance) {
            ShowSystemMessage(SmallCapacitanceMessage);
            return 1;
        }
        break;
    case Forced::Inductance:
        zint *= target.value / V(*c, 2);
        break;
    case Forced::None:
        break;
    }
    // Each Norton section of the equalising scales the part in front of it, the first
    // end's termination with it: an unsymmetric ladder ends there off the system
    // impedance, so the next pass matches that end from where it lands on it.
    // The two corrections overshoot together where a narrow band makes the end match
    // sensitive (at 0.05 MHz in 1880 they swung between two states for ever): each time
    // the impedance's correction changes sign, the share of it taken is halved.
    double frontLevel = 1.0;
    double share = 1.0;
    double lastCorrection = 0.0;
    bool final = false;
    for (int pass = 0; pass < MaxImpedancePasses; ++pass) {
        if (const int pass_ = BuildTubularPass(couplingType, target, frontLevel, naming); pass_ != 0) {
            return pass_;
        }
        if (target.kind == Forced::Impedance || target.kind == Forced::None || final) {
            return 0;
        }
        const double r = target.kind == Forced::Capacitance ? V(*c, 3) / target.value : target.value / V(*c, 2);
        if (spec->DesignType == CoaxialTubular && (!(r > 0.0) || !(zint * r < spec->SystemImpedance))) {
            // Capacitors scale as 1 / Z: at the system impedance they are the least they can be.
            const double least = V(*c, 3) * zint / spec->SystemImpedance;
            if (!(least > 0.0))
                return BandTooWide;
            ShowSystemMessage(SlugsTooSmallText(least, target.value));
            return 1;
        }
        if (!(r > 0.0) || !(zint * r < spec->SystemImpedance)) {
            ShowSystemMessage(DesignFailMessage);
            return 1;
        }
        const double landed = c->Termination[2].real() / spec->SystemImpedance;
        if (!(landed > 0.0) || !std::isfinite(landed)) {
            ShowSystemMessage(DesignFailMessage);
            return 1;
        }
        const double correction = std::log(r);
        if (correction * lastCorrection < 0.0)
            share = std::max(0.5 * share, MinCorrectionShare);
        lastCorrection = correction;
        zint *= std::pow(r, share);
        frontLevel /= std::pow(landed, share);
        final = std::fabs(r - 1.0) / r < 1e-5 && std::fabs(landed - 1.0) < 1e-6;
    }
    ShowSystemMessage(DesignFailMessage);
    return 1;
}

} // namespace

TubeFrame TubeFrameOf(const SPECDAT& s)
{
    TubeFrame frame;
    frame.loZ = s.LoZ;
    frame.hiZ = s.HiZ;
    std::copy(std::begin(s.TubularDim), std::end(s.TubularDim), frame.dims);
    std::copy(std::begin(s.SteppedLineValues), std::end(s.SteppedLineValues), frame.rods);
    frame.letter = s.RealisationLetter;
    return frame;
}

void SetTubeFrame(const TubeFrame& frame, SPECDAT& s)
{
    s.LoZ = frame.loZ;
    s.HiZ = frame.hiZ;
    std::copy(std::begin(frame.dims), std::end(frame.dims), s.TubularDim);
    std::copy(std::begin(frame.rods), std::end(frame.rods), s.SteppedLineValues);
    s.RealisationLetter = frame.letter;
    s.InternalImpedance = TubeStartShare * s.SystemImpedance;
}

void SetResonatorImpedances()
{
    SPECDAT& spec = *SpecBlock;
    const double count = spec.DesignType == CoaxialLowpass ? spec.Order / 2.0 + (spec.FirstElement == 'S' ? 1.0 : 0.0)
                                                           : static_cast<double>(spec.Order);
    spec.SteppedLineValues[0] = count;
    const int last = std::min(static_cast<int>(std::floor(count)), LastHiZEntry);
    double* values = spec.SteppedLineValues;
    if (spec.RealisationLetter != 'R') {
        std::fill(values + 1, values + last + 1, 1000.0);
        return;
    }
    if (spec.HiZ != 0.0) {
        std::fill(values + 1, values + last + 1, spec.HiZ);
        return;
    }
    const double lengthFactor = DimBlock->LengthFactor;
    const double id = Dim(TubeDim::InnerDiameter);
    const double proposal = 0.1 * Dim(TubeDim::SlugDiameter);
    std::fill(values + 1, values + last + 1, proposal * lengthFactor);
    const int32_t savedTransfer = spec.TransferType;
    spec.TransferType = -1;
    RunProtoInputDialog();
    spec.TransferType = savedTransfer;
    for (int j = 1; j <= last; ++j) {
        const double d = values[j] / lengthFactor;
        // A rod must fit in the tube; an impossible diameter keeps the proposal.
        values[j] = AirLineImpedance(id, d > 0.0 && d < id ? d : proposal);
    }
}

bool FrameMessage(const std::string& text)
{
    static const char* const frameMessages[] = {
        SlugGeometryMessage,  OutOfRangeMessage,    RodOutOfRangeMessage,   LargerSlugsMessage,
        GaugeTooLargeMessage, FormsTooShortMessage, FormsTooLongMessage,    SlugFringeMessage,
        SlugUsedByRodsMessage, SlugsTooSmallMessage, RodTooShortMessage,    CoilBelowOneTurnMessage,
        ThinSleeveMessage,    ShortSlugMessage,     NarrowGapMessage};
    // Each message up to its first filled value or key prompt, without closing marks.
    const auto opening = [](std::string message) {
        message = message.substr(0, std::min(message.find('%'), message.find(" <*")));
        while (!message.empty() && (message.back() == '!' || message.back() == ' '))
            message.pop_back();
        return message;
    };
    return std::any_of(std::begin(frameMessages), std::end(frameMessages), [&](const char* message) {
        const std::string start = opening(message);
        return !start.empty() && text.compare(0, start.size(), start) == 0;
    });
}

std::string TubularPartsBelowShopLimit()
{
    const CIRCUIT& c = *CircuitBlock;
    const TEMDAT& tem = *TemBlock;
    const double lf = DimBlock->LengthFactor;
    const std::string unit = FieldText(DimBlock->LengthUnit);
    const double least = MinTubularPart * lf;
    const double wall = 0.5 * (Dim(TubeDim::InnerDiameter) - Dim(TubeDim::SlugDiameter));
    // The diameters come back from their fields at three decimals of the shown unit.
    const double shownRounding = 0.5e-3 / lf;
    if (wall < MinTubularPart - shownRounding) {
        return FormatText(ThinSleeveMessage, wall * lf, unit.c_str(), least, unit.c_str());
    }
    const int n = std::min(c.BranchCount, MaxTubularBranches);
    for (int i = 1; i <= n; ++i) {
        const BranchRecord& b = c.Branch[i];
        const double length = tem.gap[i];
        const bool slug = b.Kind == BranchKind::TLine && b.Value1 == SpecBlock->LoZ;
        const bool gap = b.Kind == BranchKind::C && b.Series != 0;
        if (slug && length < MinTubularPart) {
            return FormatText(ShortSlugMessage, i, length * lf, unit.c_str(), least, unit.c_str());
        }
        if (gap && length < MinTubularPart) {
            return FormatText(NarrowGapMessage, i, length * lf, unit.c_str(), least, unit.c_str());
        }
    }
    return {};
}

double TubeCurveInterpolate(double x, double y)
{
    struct Fit {
        double at, a, b, c;
    };
    static constexpr Fit fits[] = {
        {0.1, -0.436454946754064, 2.96875, 1.002517423300453},  {0.4, -0.9195366967088068, 3.30625, 0.9992899159666382},
        {1.0, -0.9470787381431598, 2.71875, 1.007479742301246}, {3.0, -0.9973799595881236, 2.28125, 1.011113243634371},
        {8.0, -1.005960603519071, 2.09375, 1.00626672653575},   {40.0, -0.9152973185723243, 1.80625, 1.012867545288767},
    };
    int k = 0;
    for (int i = 0; i <= 4; ++i) {
        if (fits[i].at < y) {
            k = i;
        }
    }
    const Fit& lo = fits[k];
    const Fit& hi = fits[k + 1];
    const double p = lo.a * std::pow(x, lo.b) + lo.c;
    const double q = hi.a * std::pow(x, hi.b) + hi.c;
    return p + (p - q) * std::log(y / lo.at) / std::log(lo.at / hi.at);
}

namespace {

// The dimensions of every branch; 0 done, 1 after a message, the field a refusal of the
// elements names, ShortRodsRefused with `shortRod` filled and nothing said.
int SolveFrame(int couplingType, ShortRod& shortRod)
{
    SPECDAT& spec = *SpecBlock;
    CIRCUIT* c = CircuitBlock;
    const double id = Dim(TubeDim::InnerDiameter);
    const double sd = Dim(TubeDim::SlugDiameter);
    if (!SlugGeometryValid(id, sd)) {
        ShowSystemMessage(SlugGeometryMessage);
        return 1;
    }
    const double fringe = SlugFringeCapacitance(id, sd);
    SetResonatorImpedances();
    const int built = spec.DesignType == CoaxialTubular ? DesignTubularElements(couplingType) : SynthesizeLC();
    if (built != 0) {
        return built; // the field a refusal of the elements names goes with it
    }
    const int n = c->BranchCount;
    if (n > MaxTubularBranches) {
        ShowSystemMessage(TooManyTubularBranchesMessage);
        return 1;
    }
    const double w = Omega(*c);
    const double k = InchesPerDegree(*c);
    const double er = Dim(TubeDim::SleeveEr);
    const double za = spec.LoZ;
    const bool rods = spec.RealisationLetter == 'R';
    const int lastZ = std::min(static_cast<int>(spec.SteppedLineValues[0]), LastHiZEntry);
    std::array<double, MaxTubularBranches + 1> slugC{};
    int nextRod = 1;
    TEMDAT& tem = *TemBlock;
    for (int i = 1; i <= n; ++i) {
        BranchRecord& b = c->Branch[i];
        if (b.Kind == BranchKind::C && b.Series == 0) {
            const double cap = b.Value1;
            const bool ownLength = spec.DesignType != CoaxialTubular || i == 1 || i == n;
            if (ownLength && !SlugOutlastsFringes(i, cap, fringe)) {
                return 1;
            }
            slugC[static_cast<size_t>(i)] = cap;
            b.Value5 = w * cap;
            LumpedToLine(i, za, 1, c);
            b.Value4 = AnaBlock->CapQ;
            b.Value6 = er;
            tem.width[i] = sd;
            // The slug's electrical length is counted in its sleeve dielectric.
            tem.gap[i] = (1.0 - 2.0 * fringe / cap) * b.Value2 * k / std::sqrt(er);
            if (!ownLength) {
                tem.gap[i] = Dim(TubeDim::SlugLength);
            }
        } else if (b.Kind == BranchKind::C) {
            if (!CouplingGap(b.Value1, tem.gap[i])) {
                return 1;
            }
        } else {
            b.Value5 = w * b.Value1;
            if (rods) {
                if (b.Kind != BranchKind::L) {
                    continue;
                }
                const double z = nextRod <= lastZ ? spec.SteppedLineValues[nextRod] : 0.0;
                ++nextRod;
                if (!(z > 0.0) || !RodLineFits(b.Value5, z)) {
                    ShowSystemMessage(RodOutOfRangeMessage);
                    return 1;
                }
                LumpedToLine(i, z, 1, c);
                b.Value6 = 1.0;
                tem.width[i] = id / std::pow(10.0, b.Value1 / 138.0);
                tem.gap[i] = k * b.Value2;
            } else if (!WindCoil(i, n)) {
                return 1;
            }
        }
    }
    if (rods && !CorrectRodLines(fringe, slugC, shortRod)) {
        return shortRod.rod != 0 ? ShortRodsRefused : 1;
    }
    return 0;
}

// Whether the frame in the blocks, its slug diameter leaving `wall` inches to the tube
// on either side, dimensions the design with every part a shop can make and the
// buildable-part rule takes; the blocks are put back.
bool MakeableAtWall(int couplingType, double wall)
{
    const BlockSnapshot before;
    bool makeable = false;
    {
        const HeldMessages quiet(HeldMessages::Prompts::Hold);
        const OutcomeOnlyTrials outcomeOnlyTrial;
        SPECDAT& spec = *SpecBlock;
        spec.TubularDim[TubeDim::SlugDiameter] = Dim(TubeDim::InnerDiameter) - 2.0 * wall;
        spec.LoZ = CoaxImpedance(Dim(TubeDim::InnerDiameter), Dim(TubeDim::SlugDiameter), Dim(TubeDim::SleeveEr));
        ShortRod ignored;
        makeable = SolveFrame(couplingType, ignored) == 0 && TubularPartsBelowShopLimit().empty() &&
                   !LeaveOutIdleParts(*SpecBlock);
    }
    before.Restore();
    return makeable;
}

// Halvings of the inner diameter the search for the sleeve wall tries.
constexpr int WallGridHalvings = 40;

// The least slug diameter, above the one typed, at which a coaxial low-pass's rods are as
// long as a shop holds (a larger slug has a lower impedance and its line less
// inductance), with every part still one a shop can make: in display units, printed so
// that it builds; empty when none. Found on the walls the slugs leave, from a grid fixed
// by the inner diameter, so that every refused slug names the same one.
std::string LeastSlugDiameterFor(int couplingType)
{
    const double id = Dim(TubeDim::InnerDiameter);
    const double lf = DimBlock->LengthFactor;
    const double typedWall = 0.5 * (id - Dim(TubeDim::SlugDiameter));
    const auto builds = [couplingType](double wall) { return MakeableAtWall(couplingType, wall); };
    const double wall = NearestPassingEdge(typedWall, false, 0.5 * id, WallGridHalvings, builds);
    if (!std::isfinite(wall))
        return {};
    const auto buildsShown = [&builds, id, lf](double shown) { return builds(0.5 * (id - shown / lf)); };
    return LimitText((id - 2.0 * wall) * lf, Allowed::AtLeast, buildsShown);
}

} // namespace

int SolveTubeDimensions(int couplingType, bool nameSlugDiameter)
{
    ShortRod shortRod;
    // Only a search for the slug diameter solves again from where this solve starts.
    const bool searched = nameSlugDiameter && SpecBlock->DesignType == CoaxialLowpass;
    const std::unique_ptr<BlockSnapshot> start = searched ? std::make_unique<BlockSnapshot>() : nullptr;
    const int outcome = SolveFrame(couplingType, shortRod);
    if (outcome != ShortRodsRefused)
        return outcome;
    const DIMSET& dims = *DimBlock;
    const std::string lu = FieldText(dims.LengthUnit);
    std::string advice = RodTooShortAdvice;
    int refusal = 1;
    if (SpecBlock->DesignType == CoaxialLowpass) {
        refusal = ShortRodsRefused;
        advice = RodTooShortImpedanceAdvice;
        if (start != nullptr) {
            const BlockSnapshot solved;
            start->Restore();
            const std::string least = LeastSlugDiameterFor(couplingType);
            solved.Restore();
            if (!least.empty()) {
                advice = FormatText(RodTooShortSlugAdvice, lu.c_str(), least.c_str());
                refusal = RefusedAtSlugDiameter;
            }
        }
    }
    ShowSystemMessage(FormatText(RodTooShortMessage, shortRod.rod,
                                 SignificantText(shortRod.inches * dims.LengthFactor, 4).c_str(), lu.c_str(),
                                 SignificantText(MinTubularPart * dims.LengthFactor, 4).c_str(), lu.c_str(),
                                 advice.c_str()));
    return refusal;
}

} // namespace corvane
