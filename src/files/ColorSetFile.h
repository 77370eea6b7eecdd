#pragma once
// "colors.dat" in the working folder: the four colours of the colour set as one line
// "%lu,%lu,%lu,%lu" without a line end.

#include <optional>
#include <string>
#include <string_view>

#include "design/ColorSet.h"

namespace corvane {

inline constexpr std::string_view ColorSetFileName = "colors.dat";

// Start-up: the four colours from "colors.dat" in the working folder; the defaults
// when it is missing or does not hold four colour values.
void LoadColorSet();
// Writes the four colours to "colors.dat" through a temporary; false when it cannot
// be written (the old file then stays).
bool SaveColorSet();

// The file's text for the current colours, and the parse of such a text.
std::string ColorSetText();
std::optional<ColorSet> ParseColorSet(std::string_view text);

} // namespace corvane
