#pragma once
// Voltage and current anywhere along a line or a coupled pair of lines, for listings
// that name what the lines carry rather than what their ends do. In a TEM pair in one
// medium both modes travel alike, so the pair's state at any point follows from one
// end through its characteristic impedance matrix [[self1, mutual], [mutual, self2]].

#include "design/Netlist.h"

namespace corvane {

// The edge-coupled or hair-pin section: ports at opposite ends (line 1 at its start,
// line 2 at its end), the other two ends open.
struct CoupledPair {
    double self1 = 0;  // ohm, the line at the first port
    double mutual = 0; // ohm
    double self2 = 0;  // ohm, the line at the second port
    Complex gl{};      // propagation over the whole length, a + jb
};

// Voltage across a port and the current flowing into its line there.
struct PairPort {
    Complex v{};
    Complex i{};
};

struct LargestAlong {
    double voltage = 0; // largest |V| at any point (V)
    double current = 0; // largest |I| at any point (A)
};

// The open ends lie where a resonator's voltage peaks; away from the centre frequency
// the peak may lie inside a line, so every point counts.
LargestAlong LargestAlongPair(const CoupledPair& pair, PairPort first, PairPort second);

// One line of impedance z0 and propagation gl, with v across its start and i flowing
// into it there (a stub: whatever ends it is in v and i).
LargestAlong LargestAlongLine(double z0, Complex gl, Complex v, Complex i);

} // namespace corvane
