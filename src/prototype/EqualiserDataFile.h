#pragma once
// The equaliser data file: one point per line, frequency in the display frequency unit
// and delay in the display time unit (or level in dB), separated by white space.
// A line whose first two words are not numbers (a header, a comment) is no point; words
// after the first two (more columns) are ignored.

#include <string>
#include <vector>

namespace corvane {

struct EqDataPoint {
    double frequency; // Hz
    double value;     // s, or dB
};

struct EqDataFileResult {
    std::vector<EqDataPoint> points; // empty when refused
    std::string refusal;             // "" when read
};

// Reads `path`. frequencyFactor: hertz per shown frequency unit; timeFactor: shown time
// units per second, or 0 to keep the values as they are (dB). A point's numbers must be
// finite and its frequency above 0 and above the one before, else the file is refused
// naming the line; at most 1002 points, at least 2. A file over the design files' size
// limit is refused unread.
EqDataFileResult ReadEqualiserDataFile(const std::string& path, double frequencyFactor, double timeFactor);

} // namespace corvane
