#pragma once
// A small, independent chain-matrix (ABCD) analysis of a CIRCUIT for tests: a
// second method against which the netlist operations and the synthesis are checked.
// It is loss-free (no Q), two-port only, and knows R, C, L, PLC, SLC (series or
// shunt by the Series flag), TLine, ShortStub, OpenStub (lossless, lengths in
// degrees at the branch's RefFrequency or else the circuit's), Xformer (voltage
// ratio Value1, input to output), CLC, CLL (series) and LCL, CCL (shunt).
//
// Terminal convention, as in the program: the chain runs from branch 1 to branch n;
// the branch-1 end is port 2, terminated by Termination[2]; the branch-n end is
// port 1, terminated by Termination[1]. Waves are power waves referred to those
// terminations.

#include <complex>
#include <initializer_list>

#include "design/Netlist.h"

namespace corvane::testing {

struct Abcd {
    std::complex<double> A{1.0}, B{0.0}, C{0.0}, D{1.0};
};

struct LadderResponse {
    std::complex<double> S11; // reflection at port 1 (branch-n end)
    std::complex<double> S21; // transmission between the ports (reciprocal chains)
    std::complex<double> S22; // reflection at port 2 (branch-1 end)
};

// Chain matrix of branch k alone at frequency f (Hz). Fails the running test (and
// returns the identity) for a kind it does not know.
Abcd BranchAbcd(const CIRCUIT& circuit, int k, double frequencyHz);
// Chain matrix of branches 1..n, cascaded left to right.
Abcd CascadeAbcd(const CIRCUIT& circuit, double frequencyHz);
// S-parameters of the whole ladder between its two terminations.
LadderResponse CascadeResponse(const CIRCUIT& circuit, double frequencyHz);

// Largest change of |S11| or |S21| between two circuits over the given frequencies.
double ResponseChange(const CIRCUIT& before, const CIRCUIT& after, std::initializer_list<double> frequenciesHz);

// A record for a test ladder: kind, series flag (1 series, 0 shunt), values 1 to 3.
BranchRecord MakeBranch(int kind, int series, double value1, double value2 = 0.0, double value3 = 0.0);

// Writes a two-port ladder straight into `circuit` (no editing operation runs, nodes
// stay unnumbered): branches 1..n, the reference frequency and the terminations
// (`term1` at the branch-n end, `term2` at the branch-1 end).
void SetLadder(CIRCUIT& circuit, std::initializer_list<BranchRecord> branches, double refFrequencyHz = 1e9,
               std::complex<double> term1 = 50.0, std::complex<double> term2 = 50.0);

} // namespace corvane::testing
