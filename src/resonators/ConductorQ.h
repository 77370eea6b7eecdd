#pragma once
// Conductor Q of a TEM line from its field solution, by Wheeler's incremental
// inductance: the series resistance is Rs / mu0 times the growth of the line's
// inductance when every metal surface (lines, planes, walls) recedes into the metal.
// The inductance is that of the cross-section in air, so the rule serves every medium
// (stripline, covered microstrip, rods and bars) with smooth copper.
// Lengths in inches, frequency in hertz.

#include "resonators/TemFieldFit.h"

namespace corvane {

struct FieldCrossSection;

// Q of conductor `index` with every conductor at one potential (a lone line; a pair's
// even mode). 0 when the cross-section cannot be solved.
double IncrementalInductanceQ(const FieldCrossSection& x, int index, double f, double fineness = 1.0);

// The same for conductor `index` of a row, its metal thickness kept whole (no sheet).
double RowConductorQ(const RowLayout& layout, int index, double f, double fineness = 1.0);

// A lone line of width (or diameter) w in the layout's medium.
double LoneLineConductorQ(RowLayout layout, double w, double f, double fineness = 1.0);

} // namespace corvane
