#pragma once
// File > Convert: writes the current circuit as a Touchstone circuit file and shows it
// in the "File Conversion Data" listing.

#include <string>

class QMdiArea;

namespace corvane {

// Asks for the file, confirms an overwrite, opens the listing in `area` (as
// ConvertListing) and writes the file. `currentFileName` receives the chosen path.
// True when the file was written.
bool RunCircuitExport(std::string& currentFileName, QMdiArea& area);

} // namespace corvane
