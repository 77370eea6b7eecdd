/*
 * Turns the shared analysis block into marker and cursor readings for the plot windows. For each
 * marker, MarkerReadouts pulls the frequency into the sweep, finds the nearest swept point and
 * formats one line per trace that the window kind draws. The cursor functions work in two steps:
 * pixels become page units, then page units become a frequency or an axis distance. Marker
 * frequencies, bandwidth level and dBc reference are written back to the block, so reading markers
 * out changes shared state.
 */
#include "views/Markers.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "design/Blocks.h"
#include "design/TextFormat.h"
#include "circuit/Traces.h"

namespace corvane {
namespace {

// Bounds the stored count, since it is used as an index into the 1-based sweep points.
int PointCount() { return std::clamp(AnaBlock->PointCount, 0, MaxSweepPoints); }

// A zero unit factor leaves the value unscaled instead of dividing by it.
double Shown(double value, double factor) { return factor != 0 ? value / factor : value; }

// Grids whose traces the window of the given kind draws.
bool GridDrawnBy(int kind, int32_t grid)
{
    // An unknown kind matches no grid, so its markers get headers without trace lines.
    switch (kind) {
    case 1: return grid == TraceGridCode::ReturnLoss || grid == TraceGridCode::Attenuation;
    case 2: return grid == TraceGridCode::Phase || grid == TraceGridCode::Delay;
    case 3: return grid == TraceGridCode::Smith;
    default: return false;
    }
}

bool IsPadOrEqualiser(int32_t designType) { return designType >= 32 && designType <= 34; }

// Reference of a transmission trace in dBc: its own maximum where the attenuation axis
// follows the pass-band top, else 0 dB.
double DbcReference(const TraceRecord& trace)
{
    // With a trace maximum of -0.5 dB, a point at -3.5 dB reads -3 dBc; if any condition fails,
    // the reference is 0 and it reads -3.5.
    const bool followsTop = AnalysisIsTwoPort() && !IsPadOrEqualiser(SpecBlock->DesignType) &&
                            trace.TraceGrid == TraceGridCode::Attenuation && AnaBlock->GridRef[1] == -1;
    return followsTop ? TraceMaximum(trace) : 0;
}

// Impedance seen at port 1 for S11, at port 2 for any other trace: Z = Zt (1 + S)/(1 - S).
std::complex<double> PortImpedance(const TraceRecord& trace, int point)
{
    const SweepPoint& p = AnaBlock->Point[point];
    const bool s11 = trace.FirstPort == 1 && trace.SecondPort == 1;
    const std::complex<double> s = s11 ? p.S[1][1] : p.S[2][2];
    const std::complex<double> zt = AnalysisTermination(s11 ? 1 : 2);
    // A matched port (S = 0) gives Zt itself; S = 1/3 with Zt = 50 gives 100.
    return zt * (1.0 + s) / (1.0 - s);
}

std::string TraceLine(const TraceRecord& trace, int point)
{
    const DIMSET& dim = *DimBlock;
    const int p1 = trace.FirstPort;
    const int p2 = trace.SecondPort;
    const double v = trace.Values[point];
    switch (trace.TraceDomain) {
    case TraceDomainCode::Db:
        if (p1 == p2)
            return FormatText(" S%d%d: %-3s dB", p1, p2, SignificantText(v, 3).c_str());
        // Each dBc line overwrites the shared reference, so the last one formatted stays;
        // reflection lines return earlier and leave it alone.
        AnaBlock->PlotReference = DbcReference(trace);
        return FormatText(" S%d%d: %-3s dBc", p1, p2, SignificantText(v - AnaBlock->PlotReference, 3).c_str());
    case TraceDomainCode::Ang: return FormatText(" S%d%d: %-3s dg", p1, p2, SignificantText(v, 3).c_str());
    case TraceDomainCode::Delay:
        return FormatText(" S%d%d: %-3s %s", p1, p2, SignificantText(v * dim.TimeFactor, 3).c_str(),
                          FieldText(dim.TimeUnit).c_str());
    case TraceDomainCode::Vswr: return FormatText(" S%d%d: %-3s", p1, p2, SignificantText(v, 3).c_str());
    case TraceDomainCode::Linear: {
        // Smith traces read out as an impedance computed from the sweep point, not from the
        // trace's stored value.
        const std::complex<double> z = PortImpedance(trace, point);
        return FormatText(" S%d%d: %-5s,%-5si %s", p1, p2, SignificantText(Shown(z.real(), dim.ImpedanceFactor), 4).c_str(),
                          SignificantText(Shown(z.imag(), dim.ImpedanceFactor), 4).c_str(),
                          FieldText(dim.ImpedanceUnit).c_str());
    }
    default: return FormatText(" S%d%d:", p1, p2); // an optimiser trace has no value of its own
    }
}

} // namespace

std::vector<MarkerReadout> MarkerReadouts(int kind)
{
    ANAPARAM& ana = *AnaBlock;
    // At least 1, so that the index clamp below keeps a valid range when nothing has been swept.
    const int n = std::max(PointCount(), 1);
    const bool nPort = !AnalysisIsTwoPort();
    std::vector<MarkerReadout> readouts;
    for (int m = 1; m <= 5; ++m) {
        double& marker = ana.MarkerFreq[m - 1];
        // The upper bound never drops below the start, as std::clamp requires; with stop below
        // start, the marker lands on the start.
        marker = std::clamp(marker, ana.StartFreq, std::max(ana.StartFreq, ana.StopFreq));
        const int idx = std::clamp(NearestPointIndex(marker), 1, n);
        MarkerReadout readout{m, idx,
                              FormatText("Mkr%d  %-6s%s", m, SignificantText(Shown(marker, DimBlock->FrequencyFactor), 5).c_str(),
                                     FieldText(DimBlock->FrequencyUnit).c_str()),
                              {}};
        for (int t = 2; t <= 30; ++t) {
            const TraceRecord& trace = ana.Trace[t];
            if (!GridDrawnBy(kind, trace.TraceGrid))
                continue;
            // With other than two ports, S11 is the one reflection trace listed.
            if (nPort && trace.FirstPort == trace.SecondPort && trace.FirstPort != 1)
                continue;
            readout.traces.push_back({t, TraceLine(trace, idx)});
        }
        readouts.push_back(std::move(readout));
    }
    return readouts;
}

int PageMouseX(int x, int clientWidth)
{
    // Widened before multiplying so the product cannot overflow an int; a client area without
    // width maps to 0.
    return clientWidth > 0 ? static_cast<int>(static_cast<long long>(x) * PlotPageWidth / clientWidth) : 0;
}

int PageMouseY(int y, int clientHeight)
{
    return clientHeight > 0 ? static_cast<int>(static_cast<long long>(y) * PlotPageHeight / clientHeight) : 0;
}

bool InsideGrid(int pageX, int pageY)
{
    const PageBox& g = GridBoxLayout;
    return pageX >= g.left && pageX <= g.right && pageY >= g.top && pageY <= g.bottom;
}

double CursorFrequency(int pageX)
{
    const int n = PointCount();
    if (n < 1)
        return 0;
    const double f1 = AnaBlock->Point[1].Frequency;
    const double span = AnaBlock->Point[n].Frequency - f1;
    // Linear across the grid: for a sweep from 1 to 3, a quarter of the width gives 1.5. Positions
    // outside the grid extrapolate, so check InsideGrid first.
    return f1 + (pageX - GridBoxLayout.left) * span / GridBoxLayout.Width();
}

// The full grid height equals GridDivisions times perDiv; the sign of dy carries through.
double CursorAxisValue(double perDiv, int dy) { return GridDivisions * perDiv * dy / GridBoxLayout.Height(); }

void FillDialogDefaultMarkers()
{
    ANAPARAM& ana = *AnaBlock;
    const SPECDAT& spec = *SpecBlock;
    const int n = PointCount();
    // Zero counts as not set; a level already chosen is kept.
    if (ana.BandwidthLevel == 0)
        ana.BandwidthLevel = spec.BandwidthLevelDb;
    double* m = ana.MarkerFreq;
    m[0] = n >= 1 ? ana.Point[1].Frequency : ana.StartFreq;
    m[1] = spec.CenterFrequency - 0.5 * spec.Bandwidth;
    m[2] = spec.CenterFrequency;
    m[3] = spec.CenterFrequency + 0.5 * spec.Bandwidth;
    m[4] = n >= 1 ? ana.Point[n].Frequency : ana.StopFreq;
    // An edge outside the sweep falls back to the sweep end on its own side: centre 10, bandwidth
    // 4 and sweep 9 to 20 put the lower edge at 8, so marker 2 becomes 9 while marker 4 stays at
    // 12.
    if (m[1] < m[0] || m[1] > m[4])
        m[1] = m[0];
    if (m[3] < m[0] || m[3] > m[4])
        m[3] = m[4];
}

} // namespace corvane
