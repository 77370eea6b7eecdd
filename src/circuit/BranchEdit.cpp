/*
 * Edits the 1-based branch array of a circuit in place: it opens and closes gaps, exchanges and
 * reverses records, and appends one netlist to another. A join runs through its refusals first,
 * then appends record by record through InsertBranch. Changes to order or count end in
 * RenumberNodes, which ReverseCircuit reaches through OrderLCPairs. Cross-coupling records hold
 * offsets in Node1 and Node2 instead of nodes, so renumbering skips them and a reversal works them
 * out again from BridgedRuns. Branch[0] is no branch but the scratch slot of an exchange.
 */
#include "circuit/BranchEdit.h"

#include "circuit/BranchTransforms.h"
#include "platform/Ui.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace corvane {

namespace {

bool IsBranch(int pos, const CIRCUIT* circuit) { return pos >= 1 && pos <= circuit->BranchCount; }

// Kind of branch pos, or -1 when there is no such branch.
int KindAt(int pos, const CIRCUIT* circuit) { return IsBranch(pos, circuit) ? circuit->Branch[pos].Kind : -1; }

// A branch record with the position it had before a reversal.
struct PlacedRecord {
    BranchRecord record;
    int from;
};

// 1-based position in `order` of the record that stood at `from`.
int PositionOf(const std::vector<PlacedRecord>& order, int from)
{
    // A `from` that is not in the list would give size + 1; the callers pass positions taken from
    // BridgedRuns, which are present.
    const auto it = std::find_if(order.begin(), order.end(), [from](const PlacedRecord& r) { return r.from == from; });
    return static_cast<int>(it - order.begin()) + 1;
}

// Moves the record that stood at `from` to just before the one that stood at `before`.
void MoveInFront(std::vector<PlacedRecord>& order, int from, int before)
{
    const auto it = order.begin() + (PositionOf(order, from) - 1);
    // Copied out first, because erase invalidates the iterator. The target is looked up only after
    // the erase, when the later records have moved down one.
    const PlacedRecord moved = *it;
    order.erase(it);
    order.insert(order.begin() + (PositionOf(order, before) - 1), moved);
}

// One side of BringLikeNeighbour: `near` should hold the kind of `pos`; `far` may be
// brought in next to it. Returns 1 when that side cannot be made alike.
int GatherSide(int pos, int near, int far, CIRCUIT* circuit)
{
    const BranchRecord& own = circuit->Branch[pos];
    if (KindAt(near, circuit) == own.Kind) {
        return 0;
    }
    // The far branch must match in connection as well as kind, since the exchange with `near`
    // needs equal Series values.
    if (KindAt(far, circuit) == own.Kind && circuit->Branch[far].Series == own.Series) {
        SwapBranches(near, far, circuit);
        return 0;
    }
    return 1;
}

int CountKind(const CIRCUIT& circuit, int32_t kind)
{
    int count = 0;
    for (int k = 1; k <= circuit.BranchCount && k <= MaxBranches; ++k) {
        count += circuit.Branch[k].Kind == kind ? 1 : 0;
    }
    return count;
}

bool IsMultiplexer(const CIRCUIT& circuit)
{
    return circuit.Form != CircuitForm::TwoPort || CountKind(circuit, BranchKind::MuxJunction) > 0;
}

// Sub-networks as the analysis sees them: one plus one per separator.
int SubNetworks(const CIRCUIT& circuit) { return 1 + CountKind(circuit, BranchKind::NetSeparator); }

} // namespace

bool JoinNetlists(CIRCUIT& circuit, const CIRCUIT& second, JoinKind kind)
{
    const bool parallel = kind == JoinKind::Parallel;
    if (IsMultiplexer(circuit) || IsMultiplexer(second)) {
        ShowSystemMessage(JoinMultiplexerMessage);
        return false;
    }
    // Both counts are taken before anything is appended, as the new separators would change them.
    const int networks = SubNetworks(circuit);
    const int added = SubNetworks(second);
    if (!parallel && (networks > 1 || added > 1)) {
        ShowSystemMessage(SeriesJoinParallelMessage);
        return false;
    }
    if (parallel && networks + added > MaxNetworks) {
        ShowSystemMessage(TooManyNetworksMessage);
        return false;
    }
    // A parallel join needs one slot more for the separator: 5 added branches take 6.
    if (!RoomForBranches(second.BranchCount + (parallel ? 1 : 0), &circuit)) {
        return false;
    }
    if (parallel) {
        BranchRecord separator;
        separator.Kind = BranchKind::NetSeparator;
        separator.Node1 = 1;
        separator.Series = 0;
        separator.Value1 = second.RefFrequency;
        InsertBranch(circuit.BranchCount, separator, &circuit);
    }
    for (int k = 1; k <= second.BranchCount; ++k) {
        InsertBranch(circuit.BranchCount, BranchForJoin(second, k), &circuit);
    }
    if (parallel) {
        // Only the added sub-networks get ports here: with 2 present and 1 added, just number 3 is
        // set.
        for (int k = networks + 1; k <= networks + added; ++k) {
            circuit.NetworkInPort[k] = 1;
            circuit.NetworkOutPort[k] = 2;
        }
    }
    circuit.NetworkCount = parallel ? networks + added : 1;
    circuit.Form = CircuitForm::TwoPort;
    return true;
}

BranchRecord BranchForJoin(const CIRCUIT& source, int pos)
{
    // Works on a copy, so the source keeps its 0; pos must be a branch of the source.
    BranchRecord record = source.Branch[pos];
    if (record.RefFrequency == 0.0)
        record.RefFrequency = source.RefFrequency;
    return record;
}

bool RoomForBranches(int extra, const CIRCUIT* circuit)
{
    if (circuit->BranchCount + extra > MaxBranches) {
        ShowSystemMessage(TooManyBranchesMessage);
        return false;
    }
    return true;
}

// The record comes by value, so a caller may pass one of this circuit's own branches although the
// move below overwrites its slot.
void InsertBranch(int pos, BranchRecord rec, CIRCUIT* circuit)
{
    const int n = circuit->BranchCount;
    if (n >= MaxBranches) {
        ShowSystemMessage(TooManyBranchesMessage);
        return;
    }
    if (pos < 0 || pos > n) {
        return;
    }
    // One move of the records behind pos: circuit edits run inside the tubular searches.
    std::copy_backward(circuit->Branch + pos + 1, circuit->Branch + n + 1, circuit->Branch + n + 2);
    // With 5 branches and pos 2, records 3..5 now stand at 4..6 and slot 3 is free.
    circuit->Branch[pos + 1] = rec;
    circuit->BranchCount = n + 1;
    RenumberNodes(circuit);
}

void DeleteBranch(int pos, CIRCUIT* circuit)
{
    const int n = circuit->BranchCount;
    if (!IsBranch(pos, circuit)) {
        return;
    }
    // With 5 branches and pos 2, records 3..5 move to 2..4. Deleting the last branch moves nothing
    // and only lowers the count.
    std::copy(circuit->Branch + pos + 1, circuit->Branch + n + 1, circuit->Branch + pos);
    circuit->BranchCount = n - 1;
    RenumberNodes(circuit);
}

void SwapBranches(int i, int j, CIRCUIT* circuit)
{
    if (!IsBranch(i, circuit) || !IsBranch(j, circuit)) {
        return;
    }
    if (circuit->Branch[i].Series != circuit->Branch[j].Series) {
        ShowSystemMessage("Branches must both be either series or shunt!");
        return;
    }
    circuit->Branch[0] = circuit->Branch[i];
    circuit->Branch[i] = circuit->Branch[j];
    circuit->Branch[j] = circuit->Branch[0];
    RenumberNodes(circuit);
}

int BringLikeNeighbour(int pos, CIRCUIT* circuit)
{
    if (!IsBranch(pos, circuit)) {
        return 1;
    }
    // The first exchange touches only pos - 2 and pos - 1, so pos still names the same branch for
    // the second side. A side with no neighbour counts as not alike.
    int result = GatherSide(pos, pos - 1, pos - 2, circuit);
    result |= GatherSide(pos, pos + 1, pos + 2, circuit);
    RenumberNodes(circuit);
    return result;
}

void ReverseCircuit(CIRCUIT* circuit)
{
    const int n = circuit->BranchCount;
    std::vector<PlacedRecord> order;
    order.reserve(static_cast<size_t>(std::max(n, 0)));
    for (int i = n; i >= 1; --i) {
        order.push_back({circuit->Branch[i], i});
    }
    // A coupling bridges the branches that follow it: turned round, the same branches
    // come in reverse order and the record must stand in front of them again.
    const std::vector<BridgedRun> bridges = BridgedRuns(*circuit);
    // The runs were read from the unreversed circuit, so they name records by their old positions,
    // which `from` preserves.
    for (const BridgedRun& run : bridges) {
        MoveInFront(order, run.record, run.last);
    }
    // Offsets wait until all records have moved, since a later move can shift an earlier bridge.
    // Example: record 1 bridging 2..3 of 4 branches gives the order 4, 1, 3, 2; the record is at
    // 2, so Node1 is 3 - 2 = 1 and Node2 is 4 - 2 + 3 = 5.
    for (const BridgedRun& run : bridges) {
        const int at = PositionOf(order, run.record);
        BranchRecord& record = order[static_cast<size_t>(at - 1)].record;
        record.Node1 = PositionOf(order, run.last) - at;
        record.Node2 = PositionOf(order, run.first) - at + 3;
    }
    for (int k = 1; k <= n; ++k) {
        BranchRecord& branch = circuit->Branch[k];
        branch = order[static_cast<size_t>(k - 1)].record;
        if (branch.Kind == BranchKind::Xformer) {
            branch.Value1 = 1.0 / branch.Value1;
        }
    }
    std::swap(circuit->Termination[1], circuit->Termination[2]);
    // Reversal turns each C, L pair into L, C; this restores the order and also renumbers the
    // nodes.
    OrderLCPairs(circuit);
}

std::vector<BridgedRun> BridgedRuns(const CIRCUIT& circuit)
{
    std::vector<BridgedRun> runs;
    const int n = std::clamp(circuit.BranchCount, 0, MaxBranches);
    for (int p = 1; p <= n; ++p) {
        const BranchRecord& record = circuit.Branch[p];
        if (record.Kind != BranchKind::CrossCoupling) {
            continue;
        }
        // A bridge cannot start before its record: the solver begins it there.
        const BridgedRun run{p, p + std::max(record.Node1, 1), p + record.Node2 - 3};
        // Empty runs and runs past the last branch are dropped. Record 3 with Node1 1 and Node2 5
        // gives the run 4..5.
        if (run.first >= 1 && run.first <= run.last && run.last <= n) {
            runs.push_back(run);
        }
    }
    return runs;
}

void RenumberNodes(CIRCUIT* circuit)
{
    // m is the node reached so far. Shunt, series, shunt become (1,0), (1,2), (2,0), with
    // HighestNode 2.
    int m = 1;
    for (int k = 1; k <= circuit->BranchCount; ++k) {
        BranchRecord& branch = circuit->Branch[k];
        // Its Node1 and Node2 are the bridge offsets and would be lost if overwritten.
        if (branch.Kind == BranchKind::CrossCoupling) {
            continue;
        }
        branch.Node1 = m;
        if (branch.Series == 1) {
            ++m;
            branch.Node2 = m;
            circuit->HighestNode = m;
        } else {
            branch.Node2 = 0;
        }
    }
}

} // namespace corvane
