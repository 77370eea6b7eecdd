#pragma once
// The catalogue part number of the current design, written into SPECDAT.

#include <optional>
#include <string>

#include "outline/OutlineSheet.h"

namespace corvane {

// The maker's letter codes of each construction family. The catalogue's own codes are
// not known to this build: every letter shows as '?' so a number never passes for a
// real one; a maker's build sets them here.
struct PartNumberFamilyCodes {
    std::string cavityInLine = "??";
    std::string cavityFolded = "???";
    std::string ceramicFilter = "??";
    std::string lcFilter = "??";
    std::string coaxResonator = "???";
    std::string puckResonator = "??";
};
PartNumberFamilyCodes& CurrentFamilyCodes();

// Shown where a field of the number has no defined code (an unlisted material or
// frequency tolerance).
inline constexpr char UnknownCodeLetter = '?';

// Letter of a frequency tolerance (fraction, compared exactly): A 0.02 ... E 0.001,
// F 0; UnknownCodeLetter for any other value.
char ToleranceCodeLetter(double tolerance);
// Frequency tolerance of a code letter A to F (either case); false for other letters.
bool ToleranceOfCode(char code, double& tolerance);

// Writes the part number of the design type into SPECDAT (at most 79 characters) and
// the sheet's letters; design types without a number leave it unchanged.
void BuildPartNumber(OutlineSheet& sheet);

// The number BuildPartNumber writes (before it is cut to the field), setting the
// sheet's letters as it goes; nullopt for design types without a number.
std::optional<std::string> PartNumberText(OutlineSheet& sheet);

} // namespace corvane
