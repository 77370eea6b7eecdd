#pragma once
// One-frequency network analysis: walks the branches of the circuit, cascades chain
// matrices per sub-network, joins parallel sub-networks and cross-coupled sections,
// and converts every sub-network into S-parameters between the port terminations.

#include <array>

#include "design/Netlist.h"
#include "circuit/TwoPort.h"

namespace corvane {

// Entries 0..12: one per sub-network, the whole network of a plain two-port in entry 0.
// After a successful analysis entry k holds the S-parameters of sub-network k with
// port 1 at the end after its last branch (reference Termination[1]) and port 2 at the
// end before its first branch (reference Termination[2]).
inline constexpr int NetworkResultCount = 13;
inline constexpr int MaxSubNetworkIndex = 11;
using NetworkResultArray = std::array<TwoPortMatrix, NetworkResultCount>;

// The process-wide results: one analysis at a time; callers copy out what they need
// before the next analysis runs.
extern NetworkResultArray NetworkResults;
// Sets every entry to zero.
void InitNetworkResults();

// Analyses CircuitBlock at frequency f (Hz, used as given). Returns 0 with the
// S-parameters in results, or 1 after "Too Many Networks!" (a thirteenth sub-network).
// Records of kind NetSeparator join the sub-network they open in parallel with the one
// before it; MuxJunction records keep sub-networks apart for the multiport reduction.
int AnalyzeAtFrequency(NetworkResultArray& results, double f, Complex portTwoTermination,
                       Complex portOneTermination);

// Insertion loss (dB) of CircuitBlock at f between its own terminations, with the
// analysis' element Q as they stand; NaN where the analysis fails.
double CircuitLossDb(double f);

// The analysis' element Q set to "lossless" for the life of the guard.
class LosslessAnalysis {
public:
    LosslessAnalysis();
    ~LosslessAnalysis();
    LosslessAnalysis(const LosslessAnalysis&) = delete;
    LosslessAnalysis& operator=(const LosslessAnalysis&) = delete;

private:
    double cap_, ind_, line_;
};

// CircuitLossDb with every element taken lossless.
double LosslessLossDb(double f);

} // namespace corvane
