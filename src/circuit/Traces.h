#pragma once
// The trace engine: turns the swept S-matrices of the analysis block into the 30
// plotted trace values (dB, unwrapped phase, group delay, |S|, VSWR), builds the
// default trace table and checks that each trace's domain suits its grid.

#include <complex>
#include <cstdint>

#include "design/TraceRecord.h"

namespace corvane {

inline constexpr int TracesInUse = 30;

// Start value of every trace's previous phase at point 1, degrees.
inline constexpr double PhaseStartValue = -90.0;
// VSWR shown for total reflection (|S| = 1), where (1 + m)/(1 - m) has no finite value.
inline constexpr double VswrTotalReflection = 1e20;

// Working state of the engine, kept from one point to the next within a pass over
// points 1..N and restarted by point 1.
struct TraceEngineState {
    double PreviousPhase[TracesInUse + 1] = {};
    double CurrentPhase[TracesInUse + 1] = {};
    int32_t UnwrapCounter[TracesInUse + 1] = {};
    std::complex<double> PortOneTermination{};
    std::complex<double> PortTwoTermination{};
};
TraceEngineState& TraceEngine();

// What the analysis points describe: a read S-parameter file (its port count and
// reference impedance) or else the circuit (its form, port count and terminations).
bool AnalysisIsTwoPort();
std::complex<double> AnalysisTermination(int port);

// Highest port number a trace may name for the analysis: 2 for a two-port,
// otherwise its port count (never above the 6 a sweep point holds).
int TracePortLimit();
// True when both port numbers of the trace lie in 1..TracePortLimit().
bool TracePortsValid(const TraceRecord& trace);

// Rebuilds the 30 trace definitions for the analysis' form and port count and sets
// TraceCount to 30. Leaves the default-traces flag and every trace's values alone.
void SetDefaultTraces();

// Evaluates every trace at sweep point i (1..PointCount). Call once per point in
// increasing order, after the point's frequency and S-matrix are stored; point 1
// restarts the phase unwrapping. A trace naming a port outside 1..TracePortLimit()
// is skipped. Group delay by re-analysis overwrites NetworkResults.
// Points read from a file carry S rounded to the file's digits: their delay by
// re-analysis takes both phases from the circuit, since the rounded phase set against
// one analysed 1e-12 higher would give nothing but the rounding.
enum class TracePoints { Swept, Read };
void EvalTraces(int i, TracePoints points = TracePoints::Swept);

// -1 when every trace's domain fits its grid; otherwise shows a message for the
// first trace that does not and returns its index counted from 0.
int CheckTraceDomains();

// 20 log10 |S|, clamped to -400 and +400 dB outside 1e-20 .. 1e20.
double TraceDb(std::complex<double> s);
// (1 + |S|)/(1 - |S|); VswrTotalReflection at |S| = 1, negative above 1.
double TraceVswr(std::complex<double> s);
// Angle of S in degrees, in (-180, 180], with the conventions for zero parts.
double RawPhaseDegrees(std::complex<double> s);
// Unwrapped phase of trace `trace` (1..30) at point `point`: transmission traces are
// folded to within 90 degrees of `previous`; reflection traces keep the raw angle.
double TracePhase(std::complex<double> s, double previous, int point, int trace);
// Group delay in seconds at point `point`. Method 'F' (and every N-port circuit):
// backward difference of the phases; 'S': re-analysis of the circuit at f(1 + 1e-12),
// differentiating the element S[row][column] of the result, against `current` or,
// with `points` Read, against the same element analysed at f. 0 where no value exists.
double TraceDelay(double f, double previous, double current, std::complex<double> loadTermination,
                  std::complex<double> sourceTermination, int point, char method, int circuitForm, int row,
                  int column, TracePoints points = TracePoints::Swept);

} // namespace corvane
