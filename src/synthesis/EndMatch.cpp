/*
 * Matches each end of a band-pass ladder to a real reference impedance by replacing parts of its
 * first resonator with a small network. MatchTerminations makes two passes; each opens a dialog
 * according to whether branch 1 is shunt or series, and ComputeEndMatch applies the choice at the
 * branch-1 end and reverses the circuit for the next pass. The network formulas work from values
 * read before any insertion, since insertions shift the branches. The previews work out their
 * values separately in real arithmetic, so a formula changed in one place has to change in the
 * other.
 */
#include "synthesis/EndMatch.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "circuit/BranchEdit.h"
#include "circuit/BranchTransforms.h"
#include "circuit/NetworkTransforms.h"
#include "circuit/TwoPort.h"
#include "platform/Ui.h"

namespace corvane {

namespace {

constexpr double TwoPi = 6.283185308;

// Principal square root in polar form; 0 for 0.
Complex PolarSqrt(Complex z)
{
    if (z.real() == 0.0 && z.imag() == 0.0) {
        return {0.0, 0.0};
    }
    const double modulus = std::sqrt(Magnitude(z.real(), z.imag()));
    // Halving the angle lets a negative real through: -4 has angle pi, so the root is about 2j and
    // not NaN.
    const double angle = std::atan2(z.imag(), z.real()) / 2.0;
    return {modulus * std::cos(angle), modulus * std::sin(angle)};
}

double Mod(Complex z) { return Magnitude(z.real(), z.imag()); }

bool IsShunt(const BranchRecord& b) { return b.Series == 0; }

BranchRecord MatchElement(int kind, bool series, double value, double refFrequency)
{
    BranchRecord b{};
    b.Kind = kind;
    // These nodes suit the front of the circuit; LowpassMatch inserts further in and renumbers
    // afterwards.
    b.Node1 = 1;
    b.Node2 = series ? 2 : 0;
    b.Series = series ? 1 : 0;
    b.Value1 = value;
    b.RefFrequency = refFrequency;
    return b;
}

// Quantities every match starts from.
struct EndState {
    Complex zl;   // termination of the end
    double zr;    // its reference
    Complex zs;   // zr as a complex value
    double w;     // reference angular frequency
    double c1;    // first value of branch 1
    double l2;    // first value of branch 2
    double fref;  // Q frequency of inserted elements
};

// Branches a choice adds at its peak, before any deletion.
int BranchesNeeded(bool shuntFirst, int choice)
{
    if (choice == MatchChoice::Transformer) {
        return 1;
    }
    // The end type must be known first, because codes 3 and 4 stand for different networks at
    // shunt-first and series-first ends.
    if (shuntFirst) {
        if (choice >= MatchChoice::SeriesCap && choice <= MatchChoice::SplitInductor) {
            return 2;
        }
        // The three parts of the inverter set this count.
        return choice == MatchChoice::Lowpass ? 3 : 0;
    }
    return choice == MatchChoice::ShuntCap || choice == MatchChoice::ShuntInductor ? 2 : 0;
}

void InsertFront(int kind, bool series, double value, const EndState& s, CIRCUIT* circuit)
{
    InsertBranch(0, MatchElement(kind, series, value, s.fref), circuit);
}

// Shunt capacitor, series inductor, shunt capacitor and a series coupling capacitor
// out of the first shunt resonator: a capacitive inverter turns the resonator into a
// series one, whose impedance a low-pass L-section brings to the reference.
void LowpassMatch(const EndState& s, CIRCUIT* circuit)
{
    // Chosen so that zPrime * zl = l2 / c1, the square of the inverter's impedance. With l2 / c1 =
    // 2500 and zl = 100, zPrime is 25 and the inverter is 50 ohms.
    const Complex zPrime = s.l2 / (s.c1 * s.zl);
    const double cx = Mod(PolarSqrt(1.0 / (s.w * s.w * zPrime * s.zl)));
    // Each insertion goes in right after branch 2 and pushes the earlier ones on, leaving series
    // -cx, shunt cx, series -cx at 3 to 5.
    InsertBranch(2, MatchElement(BranchKind::C, true, -cx, s.fref), circuit);
    InsertBranch(2, MatchElement(BranchKind::C, false, cx, s.fref), circuit);
    InsertBranch(2, MatchElement(BranchKind::C, true, -cx, s.fref), circuit);

    // Since zPrime * zl is l2 / c1, both values come out as they were; the change is that the two
    // branches now stand in series, which is why the nodes are renumbered.
    const double c1New = Mod(s.l2 / (zPrime * s.zl));
    circuit->Branch[1].Value1 = c1New;
    circuit->Branch[2].Value1 = Mod(c1New * zPrime * s.zl);
    circuit->Branch[1].Series = 1;
    circuit->Branch[2].Series = 1;
    RenumberNodes(circuit);
    circuit->Termination[2] = zPrime;

    // The negative capacitors exist only on paper and are merged into their series neighbours. The
    // higher pair goes first so that positions 1 and 3 still hold for the second.
    CombineBranches(5, 6, circuit);
    CombineBranches(1, 3, circuit);

    // The shunt capacitor across zs looks like zPrime in series with cser, so cser is taken out of
    // the series capacitor. For zs = 50 and zPrime = 25, y is 25 and the shunt susceptance 0.02,
    // giving 1 / (0.02 + j0.02) = 25 - j25.
    const Complex y = PolarSqrt(zPrime * (s.zs - zPrime));
    const double cser = Mod(1.0 / (s.w * y));
    const double cc = circuit->Branch[1].Value1;
    const double cred = 1.0 / (1.0 / cc - 1.0 / cser);
    const double csh = Mod(y / (s.w * zPrime * s.zs));
    InsertFront(BranchKind::C, true, cred, s, circuit);
    InsertFront(BranchKind::C, false, csh, s, circuit);
    // The two insertions moved the former series capacitor to 3; cred stands in for it.
    DeleteBranch(3, circuit);

    TeeToPi(4, circuit);
    CombineBranches(5, 6, circuit);

    // A negative value is only reported: the branches stay as built and the caller still sets the
    // termination. The preview for this choice shows no numbers, so this is where the user learns
    // of it.
    for (int k = 1; k <= 5 && k <= circuit->BranchCount; ++k) {
        if (circuit->Branch[k].Value1 < 0.0) {
            ShowSystemMessage(InvalidMatchMessage);
            break;
        }
    }
}

void ShuntFirstMatch(int choice, const EndState& s, CIRCUIT* circuit)
{
    switch (choice) {
    case MatchChoice::Transformer:
        InsertFront(BranchKind::Xformer, false, Mod(PolarSqrt(s.zs / s.zl)), s, circuit);
        break;
    case MatchChoice::SeriesCap: {
        // The series capacitor's reactance x makes zs look like zl in parallel with a capacitance,
        // which is taken off the resonator's own. For zs = 50 and zl = 100, x is 50 and 1 / (50 -
        // j50) = 0.01 + j0.01, so the conductance is 1 / 100.
        const Complex x = PolarSqrt(s.zs * (s.zl - s.zs));
        const double cser = Mod(1.0 / (s.w * x));
        const Complex b = PolarSqrt((s.zl - s.zs) / (s.zs * s.zl * s.zl));
        const double c1 = Mod(Complex(s.c1 - b.real() / s.w, -b.imag() / s.w));
        InsertFront(BranchKind::C, false, c1, s, circuit);
        InsertFront(BranchKind::C, true, cser, s, circuit);
        DeleteBranch(3, circuit);
        break;
    }
    case MatchChoice::SplitCap: {
        // A capacitive tap whose two parts in series still make c1. For zl = 100 and zs = 25, m is
        // 2 and both parts are 2 * c1.
        const double m = Mod(PolarSqrt(s.zl / s.zs));
        InsertFront(BranchKind::C, true, s.c1 * m / (m - 1.0), s, circuit);
        InsertFront(BranchKind::C, false, s.c1 * m, s, circuit);
        DeleteBranch(3, circuit);
        break;
    }
    case MatchChoice::SeriesInductor: {
        const Complex x = PolarSqrt(s.zs * (s.zl - s.zs));
        const double ls = Mod(x / s.w);
        // Parallel equivalent of ls in series with zs; the new shunt inductor and leq together
        // make up l2, which keeps the resonator tuned.
        const double leq = Mod(ls + s.zs * s.zs / (s.w * s.w * ls));
        InsertFront(BranchKind::L, false, 1.0 / (1.0 / s.l2 - 1.0 / leq), s, circuit);
        InsertFront(BranchKind::L, true, ls, s, circuit);
        // After two insertions at the front the old inductor, once branch 2, is at 4; the
        // capacitor at 3 stays.
        DeleteBranch(4, circuit);
        break;
    }
    case MatchChoice::SplitInductor: {
        // An inductive tap: the two parts add up to l2. For zs = 25 and zl = 100, m is 0.5 and
        // each part is half of l2.
        const double m = Mod(PolarSqrt(s.zs / s.zl));
        InsertFront(BranchKind::L, true, s.l2 - s.l2 * m, s, circuit);
        InsertFront(BranchKind::L, false, s.l2 * m, s, circuit);
        DeleteBranch(4, circuit);
        break;
    }
    case MatchChoice::Lowpass:
        LowpassMatch(s, circuit);
        break;
    default:
        break;
    }
}

void SeriesFirstMatch(int choice, const EndState& s, CIRCUIT* circuit)
{
    switch (choice) {
    case MatchChoice::Transformer:
        InsertFront(BranchKind::Xformer, false, Mod(PolarSqrt(s.zs / s.zl)), s, circuit);
        break;
    case MatchChoice::ShuntCap: {
        // Needs zs above zl. For zl = 25 and zs = 50, y is 25, and the shunt capacitor brings 50
        // ohms down to 25 - j25; that series reactance is then taken out of c1.
        const Complex y = PolarSqrt(s.zl * (s.zs - s.zl));
        const double cser = Mod(1.0 / (s.w * y));
        InsertFront(BranchKind::C, true, 1.0 / (1.0 / s.c1 - 1.0 / cser), s, circuit);
        InsertFront(BranchKind::C, false, Mod(y / (s.w * s.zl * s.zs)), s, circuit);
        DeleteBranch(3, circuit);
        break;
    }
    case MatchChoice::ShuntInductor: {
        const Complex y = PolarSqrt(s.zl * (s.zs - s.zl));
        const double ls = Mod(y / s.w);
        // Shunt inductance that, across zs, looks like zl in series with ls. For 25 and 50 ohms
        // its reactance is 25 + 625 / 25 = 50, and ls comes off the series inductor.
        const double lp = Mod(ls + s.zl * s.zl / (s.w * s.w * ls));
        InsertFront(BranchKind::L, true, s.l2 - ls, s, circuit);
        InsertFront(BranchKind::L, false, lp, s, circuit);
        // The old first two branches now stand at 3 and 4; position 4 is removed if it is an
        // inductor, otherwise position 3.
        DeleteBranch(circuit->Branch[4].Kind == BranchKind::L ? 4 : 3, circuit);
        break;
    }
    default:
        break;
    }
}

// "%6.3f" of a value in display units followed by the unit's name.
std::string ValueText(double shown, const char (&unit)[5])
{
    char text[64];
    // The precision limits the read to the array, so a unit that fills all five characters needs
    // no terminator.
    std::snprintf(text, sizeof text, "%6.3f%.*s", shown, static_cast<int>(strnlen(unit, sizeof unit)), unit);
    return text;
}

std::string RatioText(double n)
{
    char text[64];
    std::snprintf(text, sizeof text, "N=%6.3f", n);
    return text;
}

// Turns down the infinities and NaN that the preview formulas give at or beyond their limits.
bool Positive(double v) { return std::isfinite(v) && v > 0.0; }

bool HasBranch(const CIRCUIT& c, int pos, int kind, int series)
{
    // The count is checked because the previews read branches 1 and 2 before knowing that the
    // circuit has them.
    return pos <= c.BranchCount && c.Branch[pos].Kind == kind && c.Branch[pos].Series == series;
}

// Preview values of one end, with R the modulus of its termination.
struct PreviewInput {
    double r;
    double zr;
    double w;
    double c1;
    double l2;
};

PreviewInput ReadPreviewInput(const CIRCUIT& c, double zr)
{
    const Complex zl = c.Termination[2];
    return {Mod(zl), zr, TwoPi * c.RefFrequency, c.Branch[1].Value1, c.Branch[2].Value1};
}

MatchPreview Invalid(int choice) { return {choice, false, {{25, "Invalid Match"}}}; }

MatchPreview TransformerPreview(const PreviewInput& in)
{
    return {MatchChoice::Transformer, true, {{69, RatioText(std::sqrt(in.r / in.zr))}}};
}

// An alternative with its values: invalid unless the condition holds and every value
// it would insert is positive.
MatchPreview ValuesPreview(int choice, bool condition, std::initializer_list<double> inserted,
                           std::vector<MatchPreviewText> texts)
{
    // The values are worked out before this test, so a root of a negative number may already have
    // put NaN into the texts; they are dropped here.
    if (!condition) {
        return Invalid(choice);
    }
    for (double v : inserted) {
        if (!Positive(v)) {
            return Invalid(choice);
        }
    }
    return {choice, true, std::move(texts)};
}

} // namespace

double EndReferenceImpedance(int side, const CIRCUIT& circuit, const SPECDAT& spec)
{
    const double zsys = spec.SystemImpedance;
    if (side != 1 || spec.TerminationRatio == 1.0) {
        return zsys;
    }
    const int n = spec.Order;
    // Falls back to 1 when the order would index outside the g-values. With Zsys = 50 and g = 2, a
    // shunt end gets 100 ohms and a series end 25.
    const double g = n >= 0 && n + 1 <= 24 ? spec.GValue[n + 1] : 1.0;
    return IsShunt(circuit.Branch[1]) ? zsys * g : zsys / g;
}

int ComputeEndMatch(int side, int choice, CIRCUIT* circuit, SPECDAT* spec)
{
    EndState s{};
    // Everything is read before the first insertion, including the reference, which depends on
    // whether branch 1 is shunt.
    s.zl = circuit->Termination[2];
    s.zr = EndReferenceImpedance(side, *circuit, *spec);
    s.zs = Complex(s.zr, 0.0);
    s.w = TwoPi * circuit->RefFrequency;
    s.c1 = circuit->Branch[1].Value1;
    s.l2 = circuit->Branch[2].Value1;
    s.fref = circuit->RefFrequency;

    const bool shuntFirst = IsShunt(circuit->Branch[1]);
    // Refuse the whole match rather than let a later deletion remove a ladder branch.
    const bool room = RoomForBranches(BranchesNeeded(shuntFirst, choice), circuit);
    if (room) {
        if (shuntFirst) {
            ShuntFirstMatch(choice, s, circuit);
        } else {
            SeriesFirstMatch(choice, s, circuit);
        }
    }

    const bool knownSide = side == 0 || side == 1;
    if (knownSide && choice != MatchChoice::Cancel && room) {
        circuit->Termination[2] = s.zs;
    }
    // Reversal also follows a cancelled or refused match, since the next pass expects the other
    // end at branch 1.
    if (knownSide) {
        ReverseCircuit(circuit);
    }
    return side == 0 ? 1 : -1;
}

void MatchTerminations(CIRCUIT* circuit, SPECDAT* spec)
{
    int pass = 0;
    while (pass != -1) {
        // Worked out anew on each pass, because after the reversal branch 1 belongs to the other
        // end.
        const double zref = EndReferenceImpedance(pass, *circuit, *spec);
        const Complex z2 = circuit->Termination[2];
        // Distance in the complex plane, so a leftover reactance counts as a mismatch too: 50 +
        // j0.2 against 50 is 0.2 away.
        const double d = std::fabs(Magnitude(z2.real() - zref, z2.imag()));
        const BranchRecord& first = circuit->Branch[1];
        const bool reactive = circuit->BranchCount >= 1 && (first.Kind == BranchKind::C || first.Kind == BranchKind::L);
        const bool compatible = reactive && spec->FilterClass == 'B';
        if (d >= MatchTolerance && !compatible) {
            // The matches edit the first resonator's C and L: anything else is left alone.
            ShowSystemMessage(IncompatibleCircuitMessage);
        }
        if (d < MatchTolerance || !compatible) {
            // A skipped end is reversed as well; two reversals in all bring the circuit back to
            // its first orientation.
            ReverseCircuit(circuit);
            pass = pass == 0 ? 1 : -1;
            continue;
        }
        const int choice = IsShunt(first) ? RunShuntMatchDialog(zref) : RunSeriesMatchDialog(zref);
        pass = ComputeEndMatch(pass, choice, circuit, spec);
    }
}

std::vector<MatchPreview> SeriesMatchPreviews(const CIRCUIT& circuit, const DIMSET& dims, double zr)
{
    const PreviewInput in = ReadPreviewInput(circuit, zr);
    std::vector<MatchPreview> previews;
    previews.push_back(TransformerPreview(in));

    const double csh = std::sqrt((in.zr - in.r) / in.r) / (in.w * in.zr);
    // Series equivalent of csh across zr, to be taken out of the resonator's capacitor.
    const double cser = csh + 1.0 / (in.w * in.w * in.zr * in.zr * csh);
    const double c1 = 1.0 / (1.0 / in.c1 - 1.0 / cser);
    previews.push_back(ValuesPreview(MatchChoice::ShuntCap,
                                     in.zr > in.r && HasBranch(circuit, 1, BranchKind::C, 1), {csh, c1},
                                     {{69, ValueText(csh * dims.CapacitanceFactor, dims.CapacitanceUnit)},
                                      {133, ValueText(c1 * dims.CapacitanceFactor, dims.CapacitanceUnit)}}));

    const double ls = std::sqrt(in.zr * in.r - in.r * in.r) / in.w;
    const double lp = in.r * in.r / (in.w * in.w * ls) + ls;
    const double l2 = in.l2 - ls;
    previews.push_back(ValuesPreview(MatchChoice::ShuntInductor,
                                     in.zr > in.r && HasBranch(circuit, 2, BranchKind::L, 1), {lp, l2},
                                     {{69, ValueText(lp * dims.InductanceFactor, dims.InductanceUnit)},
                                      {133, ValueText(l2 * dims.InductanceFactor, dims.InductanceUnit)}}));
    return previews;
}

std::vector<MatchPreview> ShuntMatchPreviews(const CIRCUIT& circuit, const DIMSET& dims, double zr)
{
    const PreviewInput in = ReadPreviewInput(circuit, zr);
    const bool shuntC = HasBranch(circuit, 1, BranchKind::C, 0);
    const bool shuntL = HasBranch(circuit, 2, BranchKind::L, 0);
    const auto cap = [&](double v) { return ValueText(v * dims.CapacitanceFactor, dims.CapacitanceUnit); };
    const auto ind = [&](double v) { return ValueText(v * dims.InductanceFactor, dims.InductanceUnit); };
    std::vector<MatchPreview> previews;
    previews.push_back(TransformerPreview(in));

    const double cser = 1.0 / (in.w * std::sqrt(in.zr * in.r - in.zr * in.zr));
    const double c1 = in.c1 - std::sqrt((in.r - in.zr) / (in.zr * in.r * in.r)) / in.w;
    // Equal impedances pass the condition but make cser infinite, so the check on the values
    // refuses them.
    previews.push_back(ValuesPreview(MatchChoice::SeriesCap, in.r >= in.zr && shuntC, {cser, c1},
                                     {{69, cap(cser)}, {133, cap(c1)}}));

    const double m = std::sqrt(in.r / in.zr);
    const double ca = in.c1 * m;
    const double cb = in.c1 * m / (m - 1.0);
    previews.push_back(ValuesPreview(MatchChoice::SplitCap, m > 1.0 && shuntC, {ca, cb}, {{69, cap(ca)}, {133, cap(cb)}}));

    const double ls = std::sqrt(in.r * in.zr - in.zr * in.zr) / in.w;
    const double leq = in.zr * in.zr / (in.w * in.w * ls) + ls;
    const double l2 = 1.0 / (1.0 / in.l2 - 1.0 / leq);
    previews.push_back(ValuesPreview(MatchChoice::SeriesInductor, in.r > in.zr && shuntL, {ls, l2},
                                     {{69, ind(ls)}, {197, ind(l2)}}));

    const double mp = std::sqrt(in.zr / in.r);
    const double la = in.l2 * mp;
    const double lb = in.l2 - in.l2 * mp;
    // No impedance condition is needed: lb is positive only when r exceeds zr.
    previews.push_back(ValuesPreview(MatchChoice::SplitInductor, shuntL, {la, lb}, {{69, ind(la)}, {133, ind(lb)}}));

    previews.push_back({MatchChoice::Lowpass, true, {{89, "C1"}, {153, "L"}, {217, "C2"}, {281, "CK1"}}});
    return previews;
}

} // namespace corvane
