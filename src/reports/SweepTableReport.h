#pragma once
// The analysis tabular listing: a dated page with the element Q's of the sweep and,
// one TAB-separated line per swept point, the frequency and the value of every trace
// in dB, phase or delay on the return loss, attenuation, phase or delay grid.

#include "reports/TextPage.h"

namespace corvane {

// Fills the page (all 1024 lines blanked first) from the analysis block and the
// display units; shows lines 0 .. N + 10.
void SweepTableReport(TextPage& page);

// Makes the text report window build its analysis listing with SweepTableReport.
void RegisterSweepTableReport();

} // namespace corvane
