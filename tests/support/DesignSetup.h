#pragma once
// Setup the design tests share: the display units values are typed and read in, the
// single two-port network a design is built into, and element losses out of the way.

#include <initializer_list>
#include <string_view>

#include "design/Blocks.h"

namespace corvane::testing {

// Shows each quantity in the unit named, as the display units dialog sets it (factor
// and name): Hz, KHz, MHz, GHz; Ohm, Ohms; pF; nH; in, mil, mm; nSec. A quantity not named
// keeps what the block holds; a name not known fails the test.
void SetDisplayUnits(std::initializer_list<std::string_view> names);

// One two-port network, port 1 at its input and port 2 at its output, as the designs
// build it.
void SetTwoPort(CIRCUIT& circuit);

// Element losses out of the way: the analysis takes |X| / Q as loss.
void SetLosslessElements();

// The coupled-line band-pass the line tests build (`designType` 9 edge-coupled, 10
// hair-pin): 2.4 GHz between 50 ohm ends, Chebyshev of order 5 with 0.1 dB ripple at a
// 0.1 dB cut-off, equal ends, arms coupled 15 dB. The bandwidth is the test's own.
void SetCoupledLineBandpass(int designType);

// The start the rods' dialog tests open on: MHz and ohms, a Chebyshev band-pass of
// 80.32-ohm rods 45 degrees long between 50-ohm ends, one two-port network.
void SetRodBandpassStart();

} // namespace corvane::testing
