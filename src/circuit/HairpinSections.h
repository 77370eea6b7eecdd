#pragma once
// Which rows of a hair-pin's dimension table hold its coupled sections.

#include <vector>

#include "design/Netlist.h"

namespace corvane {

// A hair-pin's dimension rows, from 1, walk its circuit: a series open stub starts a
// coupled section (it and the two branches after it), a stub triple is a fold. The
// rows of the coupled sections, in order, within the 30 a dimension table holds.
std::vector<int> HairpinSectionRows(const CIRCUIT& c);

} // namespace corvane
