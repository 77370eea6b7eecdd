#pragma once
// Touchstone (version 1) S-parameter files: the writer of a swept analysis and a
// reader for the files that circuit simulators, RF toolkits and network analysers
// write. Numbers are written and read in the C locale.

#include <istream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "design/AnalysisBlock.h"
#include "design/Netlist.h"

namespace corvane {

inline constexpr int TouchstoneMinReadPorts = 2;
inline constexpr int TouchstoneMaxReadPorts = 4;

// Where a file's S_ij lives in a SweepPoint. The analysis views name a trace
// "S" FirstPort SecondPort and read S[SecondPort][FirstPort]; the file keeps the
// same naming, so Touchstone S_ij <-> S[j][i] for every port count. For a two-port
// the standard line "f S11 S21 S12 S22" is therefore S[1][1], S[1][2], S[2][1],
// S[2][2] in storage order, and the trace named S21 shows the file's S21.
inline Complex& TouchstoneElement(SweepPoint& point, int i, int j) { return point.S[j][i]; }
inline const Complex& TouchstoneElement(const SweepPoint& point, int i, int j) { return point.S[j][i]; }

// Port count named by the file's own extension ".sNp" (any case, N one digit);
// 0 when the file name has no such extension. Folder names play no part.
int TouchstonePortCount(std::string_view path);

// Option line data: the unit word as the file or the display units name it, its
// size in Hz, and the reference impedance in ohms. On writing, `portImpedances`
// names the terminations the points were computed against, port 1 first; empty
// means every port was terminated in the reference impedance.
struct TouchstoneOptions {
    std::string frequencyUnit;
    double frequencyFactor = 1e9;
    double referenceImpedance = 50;
    std::vector<Complex> portImpedances{};
};

// Significant digits of every S value written.
inline constexpr int TouchstoneValueDigits = 9;

// The whole file text for `ports` ports (1 to 6): a comment naming the program,
// "# unit S RI R z", a comment, then one entry per point with frequencies in the
// option line's unit, with the nine digits of the values or as many more as keep
// neighbouring points apart. A two-port point is one line of nine numbers; larger
// points write one row per line, wrapped after every fourth pair. Points computed
// against other terminations are renormalised to the reference impedance, so that
// other tools read them as meant.
std::string FormatTouchstone(std::span<const SweepPoint> points, int ports, const TouchstoneOptions& options);

// The S-matrix of `point` (ports 1..ports, waves a = (V + Z I) / (2 sqrt Z) as the
// solver defines them) computed against `from`, referred to `to` at every port:
// S' = T (R + S) (1 + R S)^-1 T^-1 with R = (Z - to)/(Z + to), T = (Z + to)/(2 sqrt(Z to)).
// The point stays as it is when the matrix cannot be referred (a singular system).
SweepPoint RenormalizedPoint(const SweepPoint& point, int ports, std::span<const Complex> from, double to);

// Writes FormatTouchstone to `path` through a temporary beside it, so a failed write
// keeps the previous file; false when it cannot.
bool WriteTouchstoneFile(const std::string& path, std::span<const SweepPoint> points, int ports,
                         const TouchstoneOptions& options);

// A file read whole. `options` holds the last option line in force (Touchstone
// defaults GHz, MA, R 50 before any); `points` have frequencies in Hz.
struct TouchstoneData {
    int ports = 0;
    TouchstoneOptions options{"GHz", 1e9, 50};
    std::vector<SweepPoint> points;
};

struct TouchstoneReadResult {
    TouchstoneData data;
    std::string error; // the message to show; empty when the file read whole
    bool Ok() const { return error.empty(); }
};

// Reads a file of `ports` ports (2 to 4) from `in`. Comment lines, trailing '!'
// comments, blank lines, tabs and CR line ends are allowed anywhere; option lines
// may carry their fields in any order and apply to the data lines after them. Any
// line that is not a whole number set refuses the file with a message naming it.
// A two-port file's noise block (a frequency that does not rise) ends the S data.
TouchstoneReadResult ParseTouchstone(std::istream& in, int ports);

// Opens `path`, takes the port count from its extension and parses it; a file over the
// design files' size limit is refused unread.
TouchstoneReadResult ReadTouchstoneFile(const std::string& path);

} // namespace corvane
