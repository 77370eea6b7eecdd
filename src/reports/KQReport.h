#pragma once
// The K and Q report: the design's name and transfer function, its centre frequency
// and bandwidth (or cut-off), and its low-pass prototype as g-values or K and Q
// values with their bandwidths.

#include "reports/TextPage.h"

namespace corvane {

// Fills the page (all 1024 lines blanked first) from SPECDAT and the display units.
void PrototypeReport(TextPage& page);

} // namespace corvane
