#pragma once
// The resonators of a kept notch read from its records, by the elements' own closed
// forms (lossless), apart from the solver and from the engines that built them: where
// each arm blocks the through path (a shunt arm's series resonance, a series arm's
// parallel one; a lossless sweep reads an infinite loss there, however narrow the notch)
// and its reactance slope there, x = (w/2) dX/dw.

#include <string>
#include <vector>

#include "design/Netlist.h"

namespace corvane::testing {

struct ArmResonance {
    int branch = 0;
    double f = 0.0;     // Hz
    double slope = 0.0; // a shunt arm's reactance slope (ohms), a series arm's susceptance slope
                        // (siemens: behind a quarter-wave line of Z it is a shunt arm of Z^2 that)
    bool series = false;
};

// The reactance (ohms) of a shunt arm, or the susceptance (siemens) of a series arm, of
// record r at f; NaN for a record that is no arm with a closed form here.
double ArmImmittance(const BranchRecord& r, double f, double circuitRefFrequency);

// Every blocking frequency of every arm of c within [fLo, fHi].
std::vector<ArmResonance> ArmResonances(const CIRCUIT& c, double fLo, double fHi);

// The values of kept records that no part can have: every capacitance, inductance, line
// impedance and length of the arms positive and finite. Empty when none.
std::string ImpossibleValues(const CIRCUIT& c);

} // namespace corvane::testing
