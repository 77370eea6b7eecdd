/*
 * Converts the S-matrices stored in AnaBlock into plotted trace values, one sweep point at a time.
 * For each active trace EvalTraces picks one S element, converts it according to the trace's
 * domain and stores the result in Values[i]. Phase and delay traces depend on the point before,
 * through the previous phases and step counters in engineState, so a pass must start at point 1
 * and go up. Questions about ports and terminations are answered from a read file when there is
 * one, and from the circuit otherwise.
 */
#include "circuit/Traces.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "design/Blocks.h"
#include "circuit/Solver.h"
#include "circuit/TwoPort.h"
#include "platform/Ui.h"

namespace corvane {

namespace {

constexpr double DegreesPerRadian = 57.29577950560105;

TraceEngineState engineState;

double Modulus(std::complex<double> s) { return Magnitude(s.real(), s.imag()); }

bool IsReflection(const TraceRecord& trace) { return trace.FirstPort == trace.SecondPort; }

// Moves `phase` in steps of 180 degrees until its difference from `reference`,
// truncated toward zero, is at most 90 degrees; `counter` tallies the steps.
double FoldTowards(double phase, double reference, int32_t& counter) {
    // With phase 170 and reference -90 the difference is 260, so one step gives phase -10 and
    // counter 1; the difference is then 80 and the loop ends. Because of the truncation a
    // difference of 90.9 stays, while 91 is folded.
    while (std::fabs(std::trunc(phase - reference)) > 90.0) {
        if (phase - reference > 0) {
            ++counter;
            phase -= 180.0;
        } else {
            --counter;
            phase += 180.0;
        }
    }
    return phase;
}

// Phase step over frequency step; no value (0) where the points read from a file
// give no step to divide by (a 0 Hz point, a repeated or vanishing step).
double DelayOfStep(double phaseStep, double df) {
    // The sign of the phase step is dropped, so a delay is never negative. A step of 3.6 degrees
    // over 1 MHz gives 3.6 / (360 x 1e6) = 1e-8 s. A zero df may make this infinite or NaN, which
    // the return line turns into 0.
    const double delay = std::fabs(phaseStep) / (360.0 * df);
    return df > 0.0 && std::isfinite(delay) ? delay : 0.0;
}

double StepDelay(double f, double previous, double current, int point) {
    const int count = AnaBlock->PointCount;
    // Point 1 has no predecessor to difference against, and the last point of the sweep reports 0
    // as well. The upper bound keeps the index into Point within the sweep limit.
    if (point <= 1 || point == count || point > MaxSweepPoints) return 0.0;
    return DelayOfStep(previous - current, f - AnaBlock->Point[point - 1].Frequency);
}

Complex TwoPortElement(const TwoPortMatrix& s, int row, int column) {
    if (row == 1) return column == 1 ? s.M11 : s.M12;
    return column == 1 ? s.M21 : s.M22;
}

// Group delay from a second analysis a relative 1e-12 above f: the phase of the same
// element there, brought to within 91 degrees of the current phase, differentiated.
// Read points take the current phase from an analysis at f too. A failed analysis
// gives no value (0).
double ReanalysedDelay(double f, double current, Complex loadTermination, Complex sourceTermination, int row,
                       int column, TracePoints points) {
    const double df = f * 1e-12;
    // At 1 GHz the step is 0.001 Hz. Writing the test as a negation also sends a NaN frequency to
    // the 0 result.
    if (!(df > 0.0)) return 0.0;
    if (points == TracePoints::Read) {
        if (AnalyzeAtFrequency(NetworkResults, f, loadTermination, sourceTermination) != 0) return 0.0;
        // The phase must be copied out here, because the analysis at f + df writes its result to
        // the same NetworkResults[0].
        current = RawPhaseDegrees(TwoPortElement(NetworkResults[0], row, column));
    }
    if (AnalyzeAtFrequency(NetworkResults, f + df, loadTermination, sourceTermination) != 0) return 0.0;
    // A local counter takes the folding steps, so the trace's own unwrap counter in engineState is
    // not disturbed.
    int32_t steps = 0;
    const double shifted =
        FoldTowards(RawPhaseDegrees(TwoPortElement(NetworkResults[0], row, column)), current, steps);
    return DelayOfStep(current - shifted, df);
}

void SetTrace(int t, uint32_t color, int firstPort, int secondPort, int grid, int domain) {
    TraceRecord& trace = AnaBlock->Trace[t];
    trace.Color = color;
    trace.FirstPort = firstPort;
    trace.SecondPort = secondPort;
    trace.TraceGrid = grid;
    trace.TraceDomain = domain;
}

// Colours are laid out as 0xBBGGRR, with red in the lowest byte.
constexpr uint32_t Black = 0x000000;
constexpr uint32_t Blue = 0xFF0000;
constexpr uint32_t Maroon = 0x000080;
constexpr uint32_t Red = 0x0000FF;
constexpr uint32_t Green = 0x008000;
constexpr uint32_t Yellow = 0x00FFFF;

namespace G = TraceGridCode;
namespace D = TraceDomainCode;

void SetTwoPortDefaults() {
    SetTrace(1, Black, 1, 1, G::TextOnly, D::Vswr);
    SetTrace(2, Blue, 1, 1, G::ReturnLoss, D::Db);
    SetTrace(3, Maroon, 2, 2, G::ReturnLoss, D::Db);
    SetTrace(4, Red, 2, 1, G::Attenuation, D::Db);
    SetTrace(5, Red, 2, 1, G::Phase, D::Ang);
    SetTrace(6, Green, 2, 1, G::Delay, D::Delay);
    SetTrace(7, Red, 1, 1, G::Smith, D::Linear);
    SetTrace(8, Green, 2, 2, G::Smith, D::Linear);
    SetTrace(9, Green, 1, 1, G::ProtoAng, D::Ang);
    SetTrace(10, Blue, 1, 1, G::ProtoDb, D::Db);
    SetTrace(11, Red, 1, 1, G::CustomA, D::Db);
    SetTrace(12, Green, 2, 1, G::CustomB, D::Db);
    for (int t = 13; t <= TracesInUse; ++t) SetTrace(t, Yellow, 1, 1, G::InActive, D::Db);
}

// Per-port sets: return loss, attenuation and delay from port 1, Smith; the rest inactive.
void SetMultiPortDefaults(int ports) {
    // The slots follow one another without gaps. With 3 ports, slot 1 is VSWR, 2 to 4 return loss,
    // 5 and 6 attenuation, 7 and 8 delay, 9 to 11 Smith, and 12 to 30 are inactive. Six ports use
    // slots up to 23, which still fits the 30.
    SetTrace(1, Green, 1, 1, G::TextOnly, D::Vswr);
    for (int p = 1; p <= ports; ++p) SetTrace(1 + p, Green, p, p, G::ReturnLoss, D::Db);
    for (int p = 2; p <= ports; ++p) SetTrace(ports + p, Blue, p, 1, G::Attenuation, D::Db);
    for (int p = 2; p <= ports; ++p) SetTrace(2 * ports + p - 1, Green, p, 1, G::Delay, D::Delay);
    for (int p = 1; p <= ports; ++p) SetTrace(3 * ports + p - 1, Red, p, p, G::Smith, D::Linear);
    // With a port count of 0 the first inactive slot would be 0; the lower bound of 1 makes the
    // loop cover slot 1 too, so no trace stays active.
    for (int t = std::max(1, 4 * ports); t <= TracesInUse; ++t) SetTrace(t, Yellow, 1, 1, G::InActive, D::Db);
}

bool TraceFitsGrid(const TraceRecord& trace) {
    const int grid = trace.TraceGrid;
    const int domain = trace.TraceDomain;
    if (grid == TraceGridCode::TextOnly) return domain == TraceDomainCode::Vswr;
    // Grid codes 1 to 9 index GridDomain from 0. Codes outside that range, apart from TextOnly,
    // accept any domain.
    if (grid >= 1 && grid <= 9) return domain == AnaBlock->GridDomain[grid - 1];
    return true;
}

} // namespace

TraceEngineState& TraceEngine() { return engineState; }

bool AnalysisIsTwoPort() {
    const int measured = MeasuredPortCount(*AnaBlock);
    // A nonzero measured port count decides alone; the circuit's form matters only when no read
    // points are present.
    return measured != 0 ? measured == 2 : CircuitBlock->Form == CircuitForm::TwoPort;
}

std::complex<double> AnalysisTermination(int port) {
    // All ports of a read file share this one reference value, so `port` is not used here.
    if (MeasuredPortCount(*AnaBlock) != 0) return AnaBlock->SpareValue;
    return CircuitBlock->Termination[port];
}

int TracePortLimit() {
    const int measured = MeasuredPortCount(*AnaBlock);
    if (measured != 0) return measured;
    if (CircuitBlock->Form == CircuitForm::TwoPort) return 2;
    return std::clamp(CircuitBlock->PortCount, 0, MaxPorts);
}

bool TracePortsValid(const TraceRecord& trace) {
    const int limit = TracePortLimit();
    return trace.FirstPort >= 1 && trace.FirstPort <= limit && trace.SecondPort >= 1 && trace.SecondPort <= limit;
}

double TraceDb(std::complex<double> s) {
    const double m = Modulus(s);
    // The limits join the formula without a jump, since 20 log10(1e-20) is -400. They also keep
    // log10 away from 0, where it would give minus infinity.
    if (m <= 1e-20) return -400.0;
    if (m >= 1e20) return 400.0;
    return 20.0 * std::log10(m);
}

double TraceVswr(std::complex<double> s) {
    const double m = Modulus(s);
    // Only an exact 1 would divide by zero. Values nearby go through the formula: 0.5 gives 3, and
    // 2 gives -3.
    if (m == 1.0) return VswrTotalReflection;
    return (1.0 + m) / (1.0 - m);
}

double RawPhaseDegrees(std::complex<double> s) {
    // A zero S gives 90 degrees by this rule. On the negative real axis the next line gives 180
    // even for an imaginary part of -0.0, where atan2 would give -180.
    if (s.real() == 0.0) return s.imag() >= 0.0 ? 90.0 : -90.0;
    if (s.imag() == 0.0) return s.real() > 0.0 ? 0.0 : 180.0;
    return std::atan2(s.imag(), s.real()) * DegreesPerRadian;
}

double TracePhase(std::complex<double> s, double previous, int point, int trace) {
    // Point 1 clears the counters of all traces, not just this one. A count that a lower-numbered
    // trace took at point 1 is lost with it, and FoldTowards counts those steps again at point 2
    // from the previous phase.
    if (point == 1) std::fill(std::begin(engineState.UnwrapCounter), std::end(engineState.UnwrapCounter), 0);
    if (trace < 1 || trace > TracesInUse) return RawPhaseDegrees(s);
    int32_t& counter = engineState.UnwrapCounter[trace];
    // Applies the steps counted so far before looking for new ones: with a counter of 1, a raw
    // angle of 175 becomes -5. This is the same sign convention as in FoldTowards, which subtracts
    // 180 for each count added.
    double phase = RawPhaseDegrees(s) - 180.0 * counter;
    if (!IsReflection(AnaBlock->Trace[trace])) phase = FoldTowards(phase, previous, counter);
    return phase;
}

double TraceDelay(double f, double previous, double current, std::complex<double> loadTermination,
                  std::complex<double> sourceTermination, int point, char method, int circuitForm, int row,
                  int column, TracePoints points) {
    // An N-port always takes the backward difference, whatever the method letter says. For a
    // two-port, a letter other than 'F' or 'S' gives 0.
    if (method == 'F' || circuitForm == CircuitForm::MultiPort) return StepDelay(f, previous, current, point);
    if (method == 'S') return ReanalysedDelay(f, current, loadTermination, sourceTermination, row, column, points);
    return 0.0;
}

void SetDefaultTraces() {
    AnaBlock->TraceCount = TracesInUse;
    if (AnalysisIsTwoPort())
        SetTwoPortDefaults();
    else
        SetMultiPortDefaults(TracePortLimit());
}

void EvalTraces(int i, TracePoints points) {
    if (i < 1 || i > MaxSweepPoints) return;
    if (i == 1) {
        // The terminations are read once per pass, so a change to them takes effect when point 1
        // is evaluated again. The start phase of -90 decides which branch the first transmission
        // phase is folded to.
        engineState.PortOneTermination = AnalysisTermination(1);
        engineState.PortTwoTermination = AnalysisTermination(2);
        std::fill(std::begin(engineState.PreviousPhase), std::end(engineState.PreviousPhase), PhaseStartValue);
    }
    const SweepPoint& point = AnaBlock->Point[i];
    for (int t = 1; t <= TracesInUse; ++t) {
        TraceRecord& trace = AnaBlock->Trace[t];
        // Inactive traces are shown nowhere; the trace dialog evaluates a trace it activates.
        if (trace.TraceGrid == TraceGridCode::InActive || !TracePortsValid(trace)) continue;
        const std::complex<double> s = point.S[trace.SecondPort][trace.FirstPort];
        // A reference into the engine state: only the phase and delay cases assign it, and the
        // other domains leave the old value there.
        double& current = engineState.CurrentPhase[t];
        switch (trace.TraceDomain) {
        case TraceDomainCode::Db:
            trace.Values[i] = TraceDb(s);
            break;
        case TraceDomainCode::Ang:
            current = TracePhase(s, engineState.PreviousPhase[t], i, t);
            trace.Values[i] = current;
            break;
        case TraceDomainCode::Delay:
            current = TracePhase(s, engineState.PreviousPhase[t], i, t);
            // Row and column are passed as SecondPort and FirstPort to match the S element read
            // above, so a re-analysis differentiates the same element that supplied the phase.
            trace.Values[i] = TraceDelay(point.Frequency, engineState.PreviousPhase[t], current,
                                         engineState.PortTwoTermination, engineState.PortOneTermination, i,
                                         AnaBlock->DelayMethod,
                                         AnalysisIsTwoPort() ? CircuitForm::TwoPort : CircuitForm::MultiPort,
                                         trace.SecondPort,
                                         trace.FirstPort,
                                         points);
            break;
        case TraceDomainCode::Linear:
            trace.Values[i] = Modulus(s);
            break;
        case TraceDomainCode::Vswr:
            trace.Values[i] = TraceVswr(s);
            break;
        default:
            break;
        }
        // This must follow the switch, because the delay case needs the old previous phase
        // together with the new one.
        engineState.PreviousPhase[t] = current;
    }
}

int CheckTraceDomains() {
    for (int t = 1; t <= TracesInUse; ++t) {
        if (TraceFitsGrid(AnaBlock->Trace[t])) continue;
        char text[64];
        std::snprintf(text, sizeof text, "Trace%d domain does not match assigned grid", t);
        ShowSystemMessage(text);
        // The message counts traces from 1 and the result from 0, so trace 1 returns 0 and -1
        // stays free to mean that all fit.
        return t - 1;
    }
    return -1;
}

} // namespace corvane
