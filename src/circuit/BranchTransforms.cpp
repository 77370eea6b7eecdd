/*
 * Changes element values by circuit rules: it converts, merges, splits, scales and dualises
 * branches in place. Merging and splitting first look up a rule for the branch's kind and
 * connection, which names the value slot and the arithmetic, and then apply it in one common path.
 * Insertions, deletions and exchanges go through the edit functions, which also renumber. Changes
 * of value alone leave the nodes as they are, while dualising flips connections and so renumbers
 * at its end.
 */
#include "circuit/BranchTransforms.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "circuit/BranchEdit.h"
#include "platform/Ui.h"

namespace corvane {

namespace {

constexpr double TwoPi = 6.283185308;

bool IsBranch(int pos, const CIRCUIT* circuit) { return pos >= 1 && pos <= circuit->BranchCount; }

double W0(const CIRCUIT* circuit) { return TwoPi * circuit->RefFrequency; }

// Only the real part counts; a reactive part of the termination does not enter the duals.
double R0(const CIRCUIT* circuit) { return circuit->Termination[2].real(); }

// Two values of 50 give 25. Zeros must be handled by the caller, because a single one makes the
// whole result 0.
double Reciprocal(double a, double b) { return 1.0 / (1.0 / a + 1.0 / b); }

bool SameSeriesThroughout(int first, int last, const CIRCUIT* circuit)
{
    const int series = circuit->Branch[first].Series;
    // Accepts the ends in either order; both must already be known to be branches.
    for (int i = std::min(first, last); i <= std::max(first, last); ++i) {
        if (circuit->Branch[i].Series != series) {
            return false;
        }
    }
    return true;
}

// How two values merge: added, or reciprocals added (a zero then removes its branch).
enum class Merge { None, Sum, Reciprocal };

// The member pointer lets one piece of code work on Value1 or Value2.
struct MergeRule {
    Merge merge;
    double BranchRecord::*slot;
};

MergeRule MergeRuleFor(const BranchRecord& b)
{
    const bool series = b.Series == 1;
    switch (b.Kind) {
    // Series resistances and inductances add and shunt ones combine by reciprocals; capacitance
    // goes the other way round.
    case BranchKind::R:
    case BranchKind::L:
        return {series ? Merge::Sum : Merge::Reciprocal, &BranchRecord::Value1};
    case BranchKind::C:
        return {series ? Merge::Reciprocal : Merge::Sum, &BranchRecord::Value1};
    case BranchKind::TLine:
    case BranchKind::ShortStub:
    case BranchKind::OpenStub:
        return series ? MergeRule{Merge::Sum, &BranchRecord::Value2} : MergeRule{Merge::Reciprocal, &BranchRecord::Value1};
    default:
        return {Merge::None, &BranchRecord::Value1};
    }
}

// Factors by which SplitBranch shares a value between the old branch and the copy.
enum class Share { X, OneMinusX, OverX, OverOneMinusX };

// For v = 100 and x = 0.25 the four shares are 25, 75, 400 and 133.3. x must lie strictly between
// 0 and 1, or one of the divisions is by zero.
double Apply(Share share, double v, double x)
{
    switch (share) {
    case Share::X:
        return v * x;
    case Share::OneMinusX:
        return v * (1.0 - x);
    case Share::OverX:
        return v / x;
    case Share::OverOneMinusX:
        return v / (1.0 - x);
    }
    return v;
}

struct SplitRule {
    double BranchRecord::*slot;
    Share old;
    Share copy;
};

// Rules for the kinds that split into one value slot.
bool SingleSlotSplit(const BranchRecord& b, SplitRule& rule)
{
    // In shunt the copy takes the part x of the admittance. In series the old branch takes x of
    // the reactance, except for R and TLine, where the copy takes it.
    const bool series = b.Series == 1;
    using enum Share;
    switch (b.Kind) {
    case BranchKind::R:
        // Series 100 at x = 0.25 becomes 75 and 25. Shunt 100 becomes 133.3 and 400, whose
        // conductances 0.0075 and 0.0025 add to 0.01 again.
        rule = series ? SplitRule{&BranchRecord::Value1, OneMinusX, X} : SplitRule{&BranchRecord::Value1, OverOneMinusX, OverX};
        return true;
    case BranchKind::L:
        rule = series ? SplitRule{&BranchRecord::Value1, X, OneMinusX} : SplitRule{&BranchRecord::Value1, OverOneMinusX, OverX};
        return true;
    case BranchKind::C:
        // Series 10 at x = 0.25 becomes 40 and 13.3, which combine by reciprocals to 10.
        rule = series ? SplitRule{&BranchRecord::Value1, OverX, OverOneMinusX} : SplitRule{&BranchRecord::Value1, OneMinusX, X};
        return true;
    case BranchKind::TLine:
        // The two series lines keep the same Value1 and share Value2; in shunt they keep Value2
        // and each gets a higher Value1.
        rule = series ? SplitRule{&BranchRecord::Value2, OneMinusX, X} : SplitRule{&BranchRecord::Value1, OverOneMinusX, OverX};
        return true;
    case BranchKind::ShortStub:
        rule = series ? SplitRule{&BranchRecord::Value1, X, OneMinusX} : SplitRule{&BranchRecord::Value1, OverOneMinusX, OverX};
        return true;
    case BranchKind::OpenStub:
        rule = series ? SplitRule{&BranchRecord::Value1, OverX, OverOneMinusX} : SplitRule{&BranchRecord::Value1, OneMinusX, X};
        return true;
    default:
        return false;
    }
}

// Two-terminal kinds change connection through Series. With R0 = 50 a shunt C of 2e-12 becomes a
// series L of 2e-12 * 2500 = 5e-9.
void DualOne(BranchRecord& b, double r0Squared)
{
    const bool series = b.Series == 1;
    switch (b.Kind) {
    case BranchKind::R:
        // Impedance Z becomes admittance Z / R0^2 either way, so a resistance R0^2 / R.
        b.Value1 = r0Squared / b.Value1;
        b.Series = series ? 0 : 1;
        return;
    case BranchKind::C:
        b.Kind = BranchKind::L;
        b.Value1 *= r0Squared;
        b.Series = series ? 0 : 1;
        return;
    case BranchKind::L:
        b.Kind = BranchKind::C;
        b.Value1 /= r0Squared;
        b.Series = series ? 0 : 1;
        return;
    case BranchKind::PLC:
    case BranchKind::SLC: {
        // Value1 is the capacitance and Value2 the inductance in both kinds. The old C is saved
        // because its slot is overwritten before the new L is formed from it.
        const double c = b.Value1;
        b.Kind = b.Kind == BranchKind::PLC ? BranchKind::SLC : BranchKind::PLC;
        b.Value1 = b.Value2 / r0Squared;
        b.Value2 = c * r0Squared;
        b.Series = series ? 0 : 1;
        return;
    }
    case BranchKind::ShortStub:
    case BranchKind::OpenStub:
        // Z tan becomes R0^2 / (Z tan) = (R0^2 / Z) cot, in either direction.
        b.Kind = b.Kind == BranchKind::ShortStub ? BranchKind::OpenStub : BranchKind::ShortStub;
        b.Value1 = r0Squared / b.Value1;
        b.Series = series ? 0 : 1;
        return;
    case BranchKind::CLC:
    case BranchKind::CCL:
    case BranchKind::LCL:
    case BranchKind::CLL: {
        // These kinds fix their own connection, so changing the kind turns series into shunt and
        // Series stays untouched. Value2 is a capacitance and Value3 an inductance in all four,
        // hence the crossing of the two slots.
        const double a = b.Value1;
        const double v2 = b.Value2;
        const double u = b.Value3;
        // Must be read before Kind is overwritten below.
        const bool fromCapacitor = b.Kind == BranchKind::CLC || b.Kind == BranchKind::CCL;
        b.Kind = b.Kind == BranchKind::CLC   ? BranchKind::LCL
                 : b.Kind == BranchKind::CCL ? BranchKind::CLL
                 : b.Kind == BranchKind::LCL ? BranchKind::CLC
                                             : BranchKind::CCL;
        b.Value1 = fromCapacitor ? a * r0Squared : a / r0Squared;
        b.Value2 = u / r0Squared;
        b.Value3 = v2 * r0Squared;
        return;
    }
    default:
        // Shown once for each such branch of the range; that branch stays as it was and the others
        // are still dualised.
        ShowSystemMessage("Can't Dual this type of branch!");
        return;
    }
}

} // namespace

void ConvertReactance(int pos, CIRCUIT* circuit)
{
    if (!IsBranch(pos, circuit)) {
        return;
    }
    BranchRecord& b = circuit->Branch[pos];
    const double w0 = W0(circuit);
    if (b.Kind == BranchKind::C) {
        b.Kind = BranchKind::L;
        // Equal reactance means w0 L = -1 / (w0 C). With w0 = 2 and C = 1, L is -0.25 and both
        // reactances are -0.5; converting again gives C = 1 back. The value and RefFrequency must
        // not be zero.
        b.Value1 = -1.0 / (w0 * w0 * b.Value1);
    } else if (b.Kind == BranchKind::L) {
        b.Kind = BranchKind::C;
        b.Value1 = -1.0 / (w0 * w0 * b.Value1);
    }
}

void CombineBranches(int first, int last, CIRCUIT* circuit)
{
    if (!IsBranch(first, circuit) || !IsBranch(last, circuit)) {
        return;
    }
    // Either way round, the branches from one to the other must all be connected alike:
    // two shunt branches with a series one between them are no pair.
    if (first == last || !SameSeriesThroughout(first, last, circuit)) {
        ShowSystemMessage(NothingToCombineMessage);
        return;
    }
    BranchRecord& kept = circuit->Branch[first];
    const MergeRule rule = MergeRuleFor(kept);
    if (rule.merge == Merge::None) {
        return;
    }
    // A reference into the array, so the merged value lands in the kept record directly.
    double& a = kept.*rule.slot;
    const double b = circuit->Branch[last].*rule.slot;
    if (rule.merge == Merge::Sum) {
        a += b;
    } else if (a == 0.0) {
        // Combining with a zero would give zero, so the zero's branch goes and the other keeps its
        // value unchanged.
        DeleteBranch(first, circuit);
        return;
    } else if (b == 0.0) {
        // falls through to delete branch last, which holds the zero
    } else {
        a = Reciprocal(a, b);
    }
    DeleteBranch(last, circuit);
}

void SplitBranch(int pos, double x, CIRCUIT* circuit)
{
    if (!IsBranch(pos, circuit)) {
        return;
    }
    // Refers to slot pos, which still holds the old branch after the insertion, so the kind tests
    // further down stay valid.
    const BranchRecord& b = circuit->Branch[pos];
    const bool series = b.Series == 1;
    if (b.Kind == BranchKind::Xformer) {
        ShowSystemMessage("Can not split transformers!");
        return;
    }
    if (b.Kind == BranchKind::PLC && series) {
        ShowSystemMessage("Can not split series PLC!");
        return;
    }
    if (b.Kind == BranchKind::SLC && !series) {
        ShowSystemMessage("Can not split shunt SLC!");
        return;
    }
    SplitRule rule{};
    // Resonators share two slots at once and are handled apart from the one-slot rules.
    const bool resonator = b.Kind == BranchKind::PLC || b.Kind == BranchKind::SLC;
    if (!resonator && !SingleSlotSplit(b, rule)) {
        RenumberNodes(circuit);
        return;
    }
    // InsertBranch would refuse a full circuit without telling this function, and the lines below
    // would then overwrite the next branch as if it were the copy.
    if (!RoomForBranches(1, circuit)) {
        return;
    }
    InsertBranch(pos, circuit->Branch[pos], circuit);
    BranchRecord& old = circuit->Branch[pos];
    BranchRecord& copy = circuit->Branch[pos + 1];
    using enum Share;
    if (b.Kind == BranchKind::PLC) { // shunt
        // The copy still holds the original values here, so it is changed last. C = 4 and L = 1 at
        // x = 0.25 give 1 and 4 for the old branch, 3 and 1.33 for the copy: each product LC stays
        // 4, and so does the resonance.
        old.Value1 = Apply(X, copy.Value1, x);
        old.Value2 = Apply(OverX, copy.Value2, x);
        copy.Value1 = Apply(OneMinusX, copy.Value1, x);
        copy.Value2 = Apply(OverOneMinusX, copy.Value2, x);
    } else if (b.Kind == BranchKind::SLC) { // series
        // Here the copy is written first, from the old branch's untouched values.
        copy.Value1 = Apply(OverX, old.Value1, x);
        copy.Value2 = Apply(X, old.Value2, x);
        old.Value1 = Apply(OverOneMinusX, old.Value1, x);
        old.Value2 = Apply(OneMinusX, old.Value2, x);
    } else {
        const double v = old.*rule.slot;
        old.*rule.slot = Apply(rule.old, v, x);
        copy.*rule.slot = Apply(rule.copy, v, x);
    }
}

namespace {

// A transformer of voltage ratio n (A = n, D = 1/n) shows its branch-1 side n^2 times
// the impedance of its far side: scaling one side alone by k takes the ratio sqrt(k)
// (branch-1 side) or 1/sqrt(k) (far side); scaling both keeps it.
double ScaledRatio(double n, double k, bool sourceSideScaled, bool loadSideScaled)
{
    // With n = 1 and k = 4, scaling only the source side gives 2 and only the load side 0.5.
    if (sourceSideScaled == loadSideScaled)
        return n;
    return sourceSideScaled ? n * std::sqrt(k) : n / std::sqrt(k);
}

} // namespace

void ScaleImpedance(int first, int last, double k, CIRCUIT* circuit)
{
    // At an end of the circuit the termination is scaled too, so the level beyond the range counts
    // as changed there.
    ScaleImpedance(first, last, k, circuit, ScaledSides{first == 1, last == circuit->BranchCount});
}

void ScaleImpedance(int first, int last, double k, CIRCUIT* circuit, ScaledSides beyond)
{
    const int from = std::max(first, 1);
    const int to = std::min(last, circuit->BranchCount);
    for (int i = from; i <= to; ++i) {
        BranchRecord& b = circuit->Branch[i];
        switch (b.Kind) {
        case BranchKind::R:
        case BranchKind::L:
        case BranchKind::TLine:
        case BranchKind::ShortStub:
        case BranchKind::OpenStub:
            b.Value1 *= k;
            break;
        case BranchKind::C:
            b.Value1 /= k;
            break;
        case BranchKind::PLC:
        case BranchKind::SLC:
            // C / k and L * k leave the product, and thus the resonant frequency, unchanged.
            b.Value1 /= k;
            b.Value2 *= k;
            break;
        case BranchKind::Xformer:
            // Inside the range both neighbours are scaled and the ratio stays; only at the first
            // or last position does `beyond` decide.
            b.Value1 = ScaledRatio(b.Value1, k, i > from || beyond.source, i < to || beyond.load);
            break;
        case BranchKind::CLC:
        case BranchKind::CCL:
            b.Value1 /= k;
            b.Value2 /= k;
            b.Value3 *= k;
            break;
        case BranchKind::LCL:
        case BranchKind::CLL:
            b.Value1 *= k;
            b.Value2 /= k;
            b.Value3 *= k;
            break;
        default:
            break;
        }
    }
    // Termination[1] stands behind branch n and Termination[2] before branch 1.
    if (last == circuit->BranchCount) {
        circuit->Termination[1] *= k;
    }
    if (first == 1) {
        circuit->Termination[2] *= k;
    }
}

void DualBranches(int first, int last, CIRCUIT* circuit)
{
    const double r0 = R0(circuit);
    const double r0Squared = r0 * r0;
    const int from = std::max(first, 1);
    for (int i = std::min(last, circuit->BranchCount); i >= from; --i) {
        DualOne(circuit->Branch[i], r0Squared);
    }
    // A shunt branch turned series opens a new node, so every later number may shift.
    RenumberNodes(circuit);
}

void OrderLCPairs(CIRCUIT* circuit)
{
    // A pair on the two sides of a bridge edge is not exchanged: the bridge would then
    // hold the other element.
    const int n = std::clamp(circuit->BranchCount, 0, MaxBranches);
    // Indexed by branch position; 0 means the branch is under no bridge. Where bridges overlap,
    // the first record found keeps the branch.
    std::vector<int> bridgeOf(static_cast<size_t>(n) + 1, 0);
    for (const BridgedRun& run : BridgedRuns(*circuit)) {
        for (int k = run.first; k <= run.last; ++k) {
            if (bridgeOf[static_cast<size_t>(k)] == 0) {
                bridgeOf[static_cast<size_t>(k)] = run.record;
            }
        }
    }
    // One forward pass carries an inductor past several capacitors: L C C becomes C L C at k = 1
    // and C C L at k = 2.
    for (int k = 1; k <= n - 1; ++k) {
        const BranchRecord& b = circuit->Branch[k];
        const BranchRecord& next = circuit->Branch[k + 1];
        const bool inductive = b.Kind == BranchKind::L || b.Kind == BranchKind::ShortStub;
        // With a bridge over 4..5, branch 5 carries the record's position and branch 6 carries 0,
        // so those two stay in place.
        const bool sameSide = bridgeOf[static_cast<size_t>(k)] == bridgeOf[static_cast<size_t>(k + 1)];
        if (inductive && next.Kind == BranchKind::C && b.Series == next.Series && sameSide) {
            SwapBranches(k, k + 1, circuit);
        }
    }
    // Runs even when nothing was exchanged; ReverseCircuit counts on it for its node numbers.
    RenumberNodes(circuit);
}

} // namespace corvane
