#pragma once
// The editing operations through which every branch list changes: insert, delete,
// exchange, gather like neighbours, reverse, and number the nodes. Each leaves the
// node numbers consistent and reports a refusal only by its own message. A position
// outside the circuit changes nothing (it is never read or written).

#include <vector>

#include "design/Netlist.h"

namespace corvane {

// Stores a copy of rec as branch pos+1 (pos 0 in front, pos = BranchCount appends).
void InsertBranch(int pos, BranchRecord rec, CIRCUIT* circuit);
// Removes branch pos (1..BranchCount).
void DeleteBranch(int pos, CIRCUIT* circuit);
// Exchanges branches i and j through the scratch record Branch[0]; both must be
// series or both shunt.
void SwapBranches(int i, int j, CIRCUIT* circuit);
// Tries to give branch pos neighbours of its own kind on both sides; 0 when both
// sides are (or were made) alike, 1 when a side cannot be.
int BringLikeNeighbour(int pos, CIRCUIT* circuit);
// Turns the ladder end for end (transformer ratios inverted, terminations exchanged);
// a cross-coupling record moves in front of the branches it bridges, which now come in
// reverse order, so the reversed circuit is the same network seen from its other port.
void ReverseCircuit(CIRCUIT* circuit);
// A cross-coupling record and the first and last branch it bridges, as the solver
// takes them (record + Node1 .. record + Node2 - 3, never before the record).
struct BridgedRun {
    int record;
    int first;
    int last;
};
// The bridges of the circuit that hold at least one branch, in record order.
std::vector<BridgedRun> BridgedRuns(const CIRCUIT& circuit);

// Assigns Node1 and Node2 of every branch and HighestNode.
void RenumberNodes(CIRCUIT* circuit);

// The refusal shown when an edit would take a circuit beyond MaxBranches.
inline constexpr const char* TooManyBranchesMessage = "Can not complete! : Circuit will exceeds 200 Branches";

// True when `extra` more branches fit; otherwise shows the refusal and returns false.
// Multi-step edits call it before their first change so they never stop half-done.
bool RoomForBranches(int extra, const CIRCUIT* circuit);

// A branch of `source` as it must stand in another circuit: one that states its
// lengths and Q's at its circuit's reference frequency (RefFrequency 0) is given that
// frequency, which the other circuit's analysis would not take.
BranchRecord BranchForJoin(const CIRCUIT& source, int pos);

enum class JoinKind { Series, Parallel };

// Refusals of JoinNetlists.
inline constexpr const char* JoinMultiplexerMessage =
    "Can not complete! : A multiplexer can not be joined in series or parallel";
inline constexpr const char* SeriesJoinParallelMessage =
    "Can not complete! : A circuit with parallel sub-networks can not be joined in series.\n"
    "Join in series first, then in parallel.";
inline constexpr const char* TooManyNetworksMessage = "Can not complete! : Circuit will exceed 12 sub-networks";

// Joins `second` to the whole of `circuit`: in series its branches are cascaded after
// the last branch; in parallel a separator and its branches form further sub-networks
// between ports 1 and 2. A two-port netlist can only hold a parallel group as its
// outermost shape, so a series join of a circuit holding parallel sub-networks (either
// one) is refused, as is any join of a multiplexer and one beyond the branch or
// sub-network limits: each after its message and with `circuit` unchanged. True when
// joined; the circuit is then a two-port cascade. The branches of `second` keep its
// reference frequency (BranchForJoin).
bool JoinNetlists(CIRCUIT& circuit, const CIRCUIT& second, JoinKind kind);

} // namespace corvane
