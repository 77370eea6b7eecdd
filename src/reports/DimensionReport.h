#pragma once
// The mechanical dimensions of a TEM resonator filter (rods, bars, striplines or
// microstrip) or of a tubular filter: cross-section data, resonator length and tap
// points, a table of widths, gaps and spacings, and the total filter length.

#include "reports/TextPage.h"

namespace corvane {

// Fills the page (all 1024 lines blanked first) from SPECDAT, TEMDAT, CIRCUIT, the
// line Q and the display units. Also sets SPECDAT Title to the design type's name
// and, for a tapped design, the tap locations of TEMDAT.
void DimensionReport(TextPage& page);

} // namespace corvane
