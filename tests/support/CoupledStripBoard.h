#pragma once
// The etched board of a coupled-line band-pass as a cascade of two-strip sections, each
// a lossless two-conductor line with its own two modes: on a substrate the modes travel
// at different speeds, which the program's coupled-line elements (one TEM length for
// both modes) leave out. Each section's Maxwell capacitance matrices, with and without
// the dielectric, come from a field solution of its cross-section; the section is then
// the classic multiconductor line, Z_near = -j Tv diag(cot(theta_m) / sqrt(eeff_m)) Tv^-1
// eta0 Cair^-1 and Z_far with csc, Tv the eigenvectors of Cair^-1 C (eigenvalues the
// modes' effective constants), with strip 1 driven at its near end, strip 2 at its far
// end and the other two ends open.

#include <array>
#include <vector>

#include "design/Netlist.h"
#include "design/TemBlock.h"

namespace corvane::testing {

struct BoardSection {
    std::array<double, 4> air;  // Maxwell matrix in air, row-major, units of eps0
    std::array<double, 4> full; // the same with the dielectric
    double length = 0.0;        // inches
};

// Insertion loss (dB) of the cascade between rs, facing strip 1 of the first section,
// and rl, facing strip 2 of the last, at f (Hz).
double BoardLossDb(const std::vector<BoardSection>& board, double f, double rs, double rl);

// The edge-coupled board that TEMDAT describes after the microstrip dimensions: section
// k of `sections` is width[2k-1] (the strip facing the input), gap[k], width[2k], each
// solved again at `fineness` and as long as the dimensions say.
std::vector<BoardSection> EdgeCoupledMicrostripBoard(const TEMDAT& t, int sections, double fineness);

// The unfolded hair-pin board that TEMDAT describes after the microstrip dimensions:
// one section per coupled row of the listing (the circuit's stub-line-stub triples, in
// order; a row lists the strip facing the output first), each solved again at
// `fineness` and as long as the dimensions say.
std::vector<BoardSection> HairpinMicrostripBoard(const TEMDAT& t, const CIRCUIT& c, double fineness);

// Reactance (ohms) at f looking into `strip` (0 or 1) at the near end, all else open.
double SelfReactance(const BoardSection& s, int strip, double f);

// Transfer reactance (ohms) from strip 1's near end to strip 2's far end, all else open:
// the section's inverter.
double TransferReactance(const BoardSection& s, double f);

// A section of the program's own coupled-line model in air: per-length impedance matrix
// [[z1, z12], [z12, z2]] ohms, a quarter wave long at f0.
BoardSection AirSection(double z1, double z12, double z2, double f0);

} // namespace corvane::testing
