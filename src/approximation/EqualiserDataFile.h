#pragma once
// The equaliser data file: one point per line, frequency in the display frequency unit
// and delay in the display time unit (or level in dB), separated by white space.
// It comes from outside, so a line that is not two numbers refuses the whole file.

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
// units per second, or 0 to keep the values as they are (dB). Blank lines are skipped;
// frequencies must be above 0 and rise from line to line; at most 1002 points.
EqDataFileResult ReadEqualiserDataFile(const std::string& path, double frequencyFactor, double timeFactor);

} // namespace corvane
