#pragma once
// Export of the current circuit as a Touchstone circuit file (.ckt): the netlist with
// its element Q's, the sweep and the plot set-up, renumbered as chains from node 1.

#include <string>
#include <string_view>
#include <vector>

#include "reports/TextPage.h"

namespace corvane {

// The lines of the circuit file, named `name` in its header. For the ceramic
// constructions the ceramic's dielectric constant is written as the medium's; the
// design's blocks are only read.
std::vector<std::string> CktNetlistLines(std::string_view name);

// The same lines on a page (lines 0 .. LastLine). A circuit whose file is longer than
// the page shows its first 1024 lines; the file itself is always written whole.
void WriteCktNetlist(TextPage& page, std::string_view name);

// Writes the lines to `path`, each followed by a line end; false when the file cannot
// be created.
bool WriteCktFile(const std::string& path, const std::vector<std::string>& lines);

} // namespace corvane
