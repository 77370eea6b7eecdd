#pragma once
// Analysis set-up and results: view flags, markers, element Q's, the sweep range and
// its points with their S-matrices, the grid set-up and the trace table.

#include <complex>
#include <cstdint>

#include "design/TraceRecord.h"

namespace corvane {

inline constexpr int MaxPorts = 6;

struct SweepPoint {
    double Frequency = 0;
    std::complex<double> S[7][7]{}; // S[row][column], both from 1
};

struct ANAPARAM {
    uint8_t ShowRetLoss;
    uint8_t ShowPhaseDelay;
    uint8_t ShowTabular;
    uint8_t ShowSmith;
    uint8_t SpareFlag1;
    uint8_t SpareFlag2;
    double BandwidthLevel;
    double MarkerFreq[5];       // MarkerFreq[0] < 0: markers not set
    double TLineQ;
    double CapQ;
    double IndQ;
    double StartFreq;
    double StopFreq;
    double StepFreq;
    SweepPoint Point[MaxSweepPoints + 1]; // from 1
    int32_t PointCount;
    int32_t SpareInt;
    int32_t PlotKind;           // 1 return loss/atten, 2 phase/delay, 3 Smith, 4 proto, 5 custom
    int32_t DefaultTraces;
    int32_t TraceCount;
    int32_t AnalysisValid;
    char DelayMethod;           // 'S' second analysis, 'F' neighbouring points
    char SpareChar;
    double SpareValue;
    double PlotReference;
    double GridRef[9];
    double GridPerDiv[9];
    int32_t GridDomain[9];
    TraceRecord Trace[31];
};

// Points read from an S-parameter file rather than swept from the circuit: the file's
// port count rides in SpareInt (0 after a sweep) and its reference impedance in
// SpareValue. The circuit stays as designed; both travel in the .ana file.
inline int MeasuredPortCount(const ANAPARAM& ana)
{
    return ana.SpareInt >= 1 && ana.SpareInt <= MaxPorts ? ana.SpareInt : 0;
}
inline void MarkMeasured(ANAPARAM& ana, int ports, double referenceImpedance)
{
    ana.SpareInt = ports;
    ana.SpareValue = referenceImpedance;
}
inline void MarkSwept(ANAPARAM& ana)
{
    ana.SpareInt = 0;
    ana.SpareValue = 0;
}

} // namespace corvane
