/*
 * Rewrites sections of a ladder in place, addressing branches by numbers that start at 1. The
 * Norton routines share two value rules, one for resistance and inductance and one for
 * capacitance, both taking n, the square root of the impedance ratio k; the branches in front are
 * then rescaled to the new level. Insertions and merges shift the numbers of later branches, so
 * the order of those calls decides which branch a position names.
 */
#include "circuit/NetworkTransforms.h"

#include <cmath>

#include "circuit/BranchEdit.h"
#include "circuit/BranchTransforms.h"
#include "platform/Ui.h"

namespace corvane {

namespace {

constexpr double Pi = 3.141592654;
constexpr double TwoPi = 6.283185308;

bool IsBranch(int pos, const CIRCUIT* circuit) { return pos >= 1 && pos <= circuit->BranchCount; }

// The -1 stands for no branch, so an arm beyond either end of the ladder fails the kind comparison
// instead of being read.
int KindAt(int pos, const CIRCUIT* circuit) { return IsBranch(pos, circuit) ? circuit->Branch[pos].Kind : -1; }

// One arm of GatherTeeArms; returns 1 when it cannot be matched.
int GatherArm(int pos, int near, int far, CIRCUIT* circuit)
{
    const BranchRecord& shunt = circuit->Branch[pos];
    if (KindAt(near, circuit) == shunt.Kind) {
        return 0;
    }
    if (KindAt(far, circuit) == shunt.Kind && circuit->Branch[far].Series != shunt.Series) {
        SwapBranches(near, far, circuit);
        return 0;
    }
    return 1;
}

// Values of the three branches of a Norton section, front to back, for a middle
// value v and turns ratio n, by the rules of one element kind.
struct NortonValues {
    double front, middle, back;
};

// With v = 50 and n = 2 a series branch gives -200, 100, 100 and a shunt branch 100, 100, -50. For
// a positive n other than 1 exactly one outer part is negative; n = 1 would divide by zero in the
// series form.
NortonValues NortonOfImpedance(double v, double n, bool series) // R, L
{
    if (series) {
        return {v * n * n / (1.0 - n), v * n, v * n / (n - 1.0)};
    }
    return {(n - 1.0) * v * n, v * n, (1.0 - n) * v};
}

// The impedance rules applied to 1 / v: with n = 2 a series 4 pF becomes -1, 2 and 2 pF, a shunt
// one 2, 2 and -4 pF.
NortonValues NortonOfCapacitance(double v, double n, bool series)
{
    if (series) {
        return {(1.0 - n) * v / (n * n), v / n, (n - 1.0) * v / n};
    }
    return {v / ((n - 1.0) * n), v / n, v / (1.0 - n)};
}

bool NortonKind(int kind)
{
    return kind == BranchKind::R || kind == BranchKind::C || kind == BranchKind::L || kind == BranchKind::PLC ||
           kind == BranchKind::SLC;
}

BranchRecord WithSeries(BranchRecord b, int series)
{
    b.Series = series;
    return b;
}

} // namespace

int GatherTeeArms(int pos, CIRCUIT* circuit)
{
    if (!IsBranch(pos, circuit)) {
        return 1;
    }
    int result = GatherArm(pos, pos - 1, pos - 2, circuit);
    // The second arm is tried even if the first failed, and the nodes are renumbered either way
    // because a swap may have happened.
    result |= GatherArm(pos, pos + 1, pos + 2, circuit);
    RenumberNodes(circuit);
    return result;
}

void TeeToPi(int pos, CIRCUIT* circuit)
{
    if (!IsBranch(pos, circuit)) {
        return;
    }
    if (circuit->Branch[pos].Series == 1) {
        ShowSystemMessage("T->PI only works with shunt branches!");
        return;
    }
    if (!IsBranch(pos - 1, circuit) || !IsBranch(pos + 1, circuit) || circuit->Branch[pos - 1].Series != 1 ||
        circuit->Branch[pos + 1].Series != 1) {
        ShowSystemMessage("Not T Section!");
        return;
    }
    if (GatherTeeArms(pos, circuit) == 1) {
        ShowSystemMessage("Not Proper T Section");
        return;
    }
    BranchRecord& left = circuit->Branch[pos - 1];
    BranchRecord& middle = circuit->Branch[pos];
    BranchRecord& right = circuit->Branch[pos + 1];
    const double a = left.Value1;
    const double b = middle.Value1;
    const double u = right.Value1;
    switch (middle.Kind) {
    case BranchKind::R:
    case BranchKind::L: { // star to delta of impedances
        // Each result is d over the opposite arm: arms 10 and 30 around a shunt 20 give d = 1100,
        // so 36.7 in front, 55 in series and 110 behind.
        const double d = a * u + b * u + a * b;
        left.Value1 = d / u;
        middle.Value1 = d / b;
        right.Value1 = d / a;
        break;
    }
    case BranchKind::C: { // star to delta of admittances
        // Each pi branch is the product of the two arms it joins over the sum: 1, 2, 3 front to
        // back give 1/3, 1/2 and 1.
        const double s = a + b + u;
        left.Value1 = a * b / s;
        middle.Value1 = a * u / s;
        right.Value1 = u * b / s;
        break;
    }
    default:
        ShowSystemMessage("T->PI only works on R,C,& L Branches!");
        return;
    }
    left.Series = 0;
    middle.Series = 1;
    right.Series = 0;
    RenumberNodes(circuit);
}

void LumpedToLine(int pos, double Z, int mode, CIRCUIT* circuit)
{
    if (mode != 1 || !IsBranch(pos, circuit)) {
        return;
    }
    BranchRecord& b = circuit->Branch[pos];
    if (b.Kind == BranchKind::C) {
        if (b.Series == 1) {
            ShowSystemMessage("Tline convert only works with shunt elements");
            return;
        }
        // Inches of air line per electrical degree, about 0.0328 at 1 GHz; there 1 pF with Z = 50
        // becomes a line of about 18 degrees.
        const double inchesPerDegree = 11811000000.0 / (360.0 * circuit->RefFrequency);
        // A short air line of Z ohms holds 84.64 / Z pF per inch (1 / c in pF ohm per inch).
        b.Value2 = b.Value1 * Z / (84.64 * inchesPerDegree * 1e-12);
        b.Series = 1;
    } else if (b.Kind == BranchKind::L) {
        // The length follows from sin(length) = reactance / Z, so a reactance of half Z gives 30
        // degrees and 90 is the longest line possible. The negated test below refuses a NaN as
        // well.
        const double sine = TwoPi * circuit->RefFrequency * b.Value1 / Z;
        if (!(sine <= 1.0)) {
            ShowSystemMessage("Tline convert: the inductor is too large for this impedance");
            return;
        }
        b.Value2 = std::asin(sine) * 180.0 / Pi;
    }
    b.Kind = BranchKind::TLine;
    b.Value1 = Z;
    RenumberNodes(circuit);
}

void NortonTransform(int pos, double k, CIRCUIT* circuit)
{
    if (!IsBranch(pos, circuit)) {
        return;
    }
    const BranchRecord middle = circuit->Branch[pos];
    if (!NortonKind(middle.Kind)) {
        ShowSystemMessage("Norton only works on R,C,L,PLC & SLC Branches!");
        return;
    }
    if (!(k > 0.0) || k == 1.0) {
        ShowSystemMessage("Norton needs a ratio above 0 and other than 1!");
        return;
    }
    const bool resonator = middle.Kind == BranchKind::PLC || middle.Kind == BranchKind::SLC;
    // Room is checked before anything is written: each outer part of a resonator becomes two
    // branches, that of another kind one.
    if (!RoomForBranches(resonator ? 4 : 2, circuit)) {
        return;
    }
    const double n = std::sqrt(k);
    const bool series = middle.Series == 1;
    const int outerSeries = series ? 0 : 1;
    BranchRecord front = WithSeries(middle, outerSeries);
    BranchRecord back = front;
    BranchRecord centre = middle;
    // A resonator holds its capacitance in Value1 and its inductance in Value2, so it goes through
    // both value rules.
    if (middle.Kind == BranchKind::C || resonator) {
        const NortonValues c = NortonOfCapacitance(middle.Value1, n, series);
        front.Value1 = c.front;
        centre.Value1 = c.middle;
        back.Value1 = c.back;
    }
    if (middle.Kind == BranchKind::R || middle.Kind == BranchKind::L) {
        const NortonValues z = NortonOfImpedance(middle.Value1, n, series);
        front.Value1 = z.front;
        centre.Value1 = z.middle;
        back.Value1 = z.back;
    }
    if (resonator) {
        const NortonValues l = NortonOfImpedance(middle.Value2, n, series);
        front.Value2 = l.front;
        centre.Value2 = l.middle;
        back.Value2 = l.back;
    }
    circuit->Branch[pos] = centre;
    if (resonator) {
        // Each outer copy becomes a C branch and an L branch.
        auto part = [](BranchRecord b, int kind, double value) {
            b.Kind = kind;
            b.Value1 = value;
            b.Value2 = 0.0;
            return b;
        };
        // The back part goes in first so that pos still names the middle branch. Each insertion
        // lands directly behind the given position, so inserting L before C leaves them in the
        // order C, L.
        InsertBranch(pos, part(back, BranchKind::L, back.Value2), circuit);
        InsertBranch(pos, part(back, BranchKind::C, back.Value1), circuit);
        InsertBranch(pos - 1, part(front, BranchKind::L, front.Value2), circuit);
        InsertBranch(pos - 1, part(front, BranchKind::C, front.Value1), circuit);
    } else {
        InsertBranch(pos, back, circuit);
        InsertBranch(pos - 1, front, circuit);
    }
    // The section is an ideal transformer at its front port: the front part, and what it
    // meets at either end, moves to the level k times higher.
    ScaleImpedance(1, pos - 1, k, circuit, ScaledSides{true, true});
    RenumberNodes(circuit);
}

namespace {

// The steps of NortonIntoNeighbours one by one, as any caller would take them.
void NortonIntoNeighboursStepwise(int pos, double k, CIRCUIT* circuit)
{
    const bool inductor = circuit->Branch[pos].Kind == BranchKind::L;
    NortonTransform(pos, k, circuit);
    if (inductor) {
        ConvertReactance(pos, circuit);
    }
    CombineBranches(pos, pos - 1, circuit);
    if (inductor) {
        // The merge above removed a branch, so the back part, at pos + 2 after the Norton step, is
        // now at pos + 1.
        ConvertReactance(pos + 1, circuit);
    }
    CombineBranches(pos + 1, pos + 2, circuit);
}

// The outer part of a Norton section as the shunt capacitor it is combined as.
BranchRecord OuterCapacitor(const BranchRecord& middle, double value, double w0)
{
    BranchRecord outer = WithSeries(middle, 0);
    outer.Value1 = value;
    if (middle.Kind == BranchKind::L) {
        outer.Kind = BranchKind::C;
        // The capacitor of equal reactance at w0, from w0 L = -1 / (w0 C). A negative inductor
        // gives a positive capacitor: -1 nH at w0 = 1e10 becomes 10 pF. The two agree at w0 only.
        outer.Value1 = -1.0 / (w0 * w0 * value);
    }
    return outer;
}

} // namespace

void NortonIntoNeighbours(int pos, double k, CIRCUIT* circuit)
{
    // In place only where every step goes through: a series C or L between two shunt
    // branches, room for the two outer parts, a ratio NortonTransform takes.
    const int n = circuit->BranchCount;
    // The position tests come first so that the later terms read existing branches. Room for two
    // more is required although none is added here, which sends a nearly full circuit to the
    // stepwise route.
    const bool inPlace = pos >= 2 && pos + 1 <= n && n + 2 <= MaxBranches && k > 0.0 && k != 1.0 &&
                         circuit->Branch[pos].Series == 1 &&
                         (circuit->Branch[pos].Kind == BranchKind::C || circuit->Branch[pos].Kind == BranchKind::L) &&
                         circuit->Branch[pos - 1].Series == 0 && circuit->Branch[pos + 1].Series == 0 &&
                         circuit->Branch[pos - 1].Kind != BranchKind::CrossCoupling &&
                         circuit->Branch[pos + 1].Kind != BranchKind::CrossCoupling;
    if (!inPlace) {
        NortonIntoNeighboursStepwise(pos, k, circuit);
        return;
    }
    const BranchRecord middle = circuit->Branch[pos];
    const double root = std::sqrt(k);
    const NortonValues values = middle.Kind == BranchKind::C ? NortonOfCapacitance(middle.Value1, root, true)
                                                             : NortonOfImpedance(middle.Value1, root, true);
    // The front part lies behind the scaled range, as NortonTransform inserts it.
    ScaleImpedance(1, pos - 1, k, circuit, ScaledSides{true, true});
    const double w0 = TwoPi * circuit->RefFrequency;
    BranchRecord front = OuterCapacitor(middle, values.front, w0);
    BranchRecord back = OuterCapacitor(middle, values.back, w0);
    // The sums must follow the scaling: the front part is already at the new impedance level, and
    // the neighbour reaches it only through ScaleImpedance.
    front.Value1 += circuit->Branch[pos - 1].Value1;
    back.Value1 += circuit->Branch[pos + 1].Value1;
    circuit->Branch[pos - 1] = front;
    circuit->Branch[pos].Value1 = values.middle;
    circuit->Branch[pos + 1] = back;
    // Every branch keeps its place and its series flag, so its nodes too.
    circuit->Branch[pos - 1].Node1 = middle.Node1;
    // Both outer records were copied from the series branch, nodes included, so each is now tied
    // to one end of it and to node 0.
    circuit->Branch[pos - 1].Node2 = 0;
    circuit->Branch[pos + 1].Node1 = middle.Node2;
    circuit->Branch[pos + 1].Node2 = 0;
}

void InsertInverter(int pos, char type, double value, CIRCUIT* circuit)
{
    const bool capacitive = type == 'C';
    const int armSource = capacitive ? pos - 1 : pos;
    if (!IsBranch(pos, circuit) || !IsBranch(armSource, circuit) || !IsBranch(pos - 1, circuit)) {
        return;
    }
    if (!RoomForBranches(3, circuit)) {
        return;
    }
    // The geometric mean of the source branch's Value1 and the requested value: 1 pF and 4 pF give
    // 2 pF.
    const double x = std::sqrt(circuit->Branch[armSource].Value1 * value);
    BranchRecord arm;
    arm.Kind = capacitive ? BranchKind::C : BranchKind::L;
    arm.RefFrequency = circuit->RefFrequency;
    const int outerSeries = circuit->Branch[pos].Series == 1 ? 0 : 1;
    const BranchRecord outer = [&] {
        BranchRecord b = arm;
        b.Series = outerSeries;
        b.Value1 = -x;
        return b;
    }();
    BranchRecord centre = arm;
    centre.Series = outerSeries == 1 ? 0 : 1;
    centre.Value1 = x;
    // All three go in directly behind pos, so the inverter ends up at pos + 1 to pos + 3.
    InsertBranch(pos, outer, circuit);
    InsertBranch(pos, centre, circuit);
    InsertBranch(pos, outer, circuit);

    DualBranches(1, pos, circuit);
    // The ratio is read after the dual step, which may change these values. Scaling impedance by s
    // divides a capacitance and multiplies an inductance: 2 pF with a requested 4 pF gives s =
    // 0.5, and so 4 pF.
    const double s = capacitive ? circuit->Branch[pos].Value1 / value : value / circuit->Branch[pos - 1].Value1;
    ScaleImpedance(1, pos, s, circuit);

    // The rear arm is absorbed first, since a merge there leaves the lower numbers alone and pos +
    // 1 still names the front arm.
    BringLikeNeighbour(pos + 3, circuit);
    CombineBranches(pos + 3, pos + 4, circuit);
    BringLikeNeighbour(pos + 1, circuit);
    CombineBranches(pos, pos + 1, circuit);
    OrderLCPairs(circuit);
}

} // namespace corvane
