#pragma once
// Frequency sweep of the circuit and, for multiplexers, the reduction of sub-networks
// and ideal three-way junctions to the S-matrix of the external ports.

#include <array>
#include <cstdint>

#include "circuit/Solver.h"
#include "circuit/TwoPort.h"

namespace corvane {

// One entry of the connection table: a sub-network (x = 0, y = input label, z = output
// label) or a three-way junction (x, y, z; z = -1 while its third label is open).
struct ConnectionEntry {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
};

inline constexpr int ConnectionTableSize = 20; // entries 1..19 in use
inline constexpr int MaxPortLabel = 50;
inline constexpr int MaxComponentPorts = 50;
inline constexpr int MaxInternalPorts = 25;

// Written by ResolveMultiplexPorts before the first point of a multiplexer sweep, read by
// ReduceMultiport at every point of it.
extern std::array<ConnectionEntry, ConnectionTableSize> ConnectionTable;
extern int32_t TotalPorts; // component ports: 2 per sub-network, 3 per junction

// True while SweepCircuit runs; the main window keeps every command that could start a
// second sweep or change the circuit disabled, and defers closing, while it is set.
bool SweepRunning();
// Asks the running sweep to stop after its current point; it then returns false with
// the analysis left invalid. Does nothing while no sweep runs.
void RequestSweepStop();

// Sweeps the circuit over the points set up in the analysis block, storing each point's
// frequency and S-matrix and evaluating the traces after each point. Shows "n/N" progress
// and lets the message loop run about every 16 ms (ProgressPacer), and shows the last
// point of a sweep that showed any. Clears AnalysisValid when it starts (the caller marks the new analysis valid);
// returns true when every point was analysed, false at once on a refusal or a failed analysis (points may then be partly
// overwritten, so nothing may be written from them). Returns false without doing
// anything while another sweep runs.
[[nodiscard]] bool SweepCircuit();

// Splits port labels shared by more than two ends into ideal three-way junctions and
// fills ConnectionTable and TotalPorts. 0 on success, 1 after a message.
int ResolveMultiplexPorts(int& junctionCount, int& highestLabel);

// Builds the component S-matrix of the resolved multiplexer from results (entry k - 1
// for sub-network k) and leaves the S-matrix of the external ports in m, rows and
// columns 1..PortCount: S_ee + S_ei (G - S_ii)^-1 S_ie, G joining the internal ends.
void ReduceMultiport(BgMatrx& m, const NetworkResultArray& results, int junctionCount, int highestLabel);

} // namespace corvane
