// The analysis file (.ana): view flags, grids, element Q's, the sweep, the trace
// table, the swept S-matrices and the markers. The trace values are not stored: the
// reader evaluates them again from the points it read.

#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>

#include "circuit/StoredValue.h"
#include "circuit/TwoPort.h"
#include "files/DesignFileFormat.h"
#include "files/DesignFiles.h"
#include "circuit/Traces.h"

namespace corvane {

using namespace filetext;

namespace {

// Highest grid code TraceFits accepts, inclusive. A code placed after InActive would be refused by
// both the reader and the writer until this limit moves.
constexpr int GridCodeLimit = TraceGridCode::InActive;
constexpr int DomainCodeLimit = TraceDomainCode::Opt;

// A two-port circuit stores one line per point; any other form one row per port.
bool IsTwoPortForm(const CIRCUIT& c) { return c.Form == CircuitForm::TwoPort; }

// The S rows run from 1 to the port count, so a count of 0 would leave a point without any line,
// its frequency included.
bool PortCountFits(int ports) { return ports >= 1 && ports <= MaxPorts; }

// Port 0 stays allowed: the first trace line holds the record the trace engine never
// uses, zero-filled, in every saved set.
bool TraceFits(const TraceRecord& trace)
{
    return trace.FirstPort >= 0 && trace.FirstPort <= MaxPorts && trace.SecondPort >= 0 &&
           trace.SecondPort <= MaxPorts && trace.TraceGrid >= 0 && trace.TraceGrid <= GridCodeLimit &&
           trace.TraceDomain >= 0 && trace.TraceDomain <= DomainCodeLimit;
}

// Holds the writer to the limits ReadAnaText enforces, so a count or trace record the reader would
// refuse stops the save before any text is built. The counts are tested first because the trace
// loop indexes Trace by them.
bool AnaCountsFit(const ANAPARAM& a, const CIRCUIT& c)
{
    if (a.PointCount < 0 || a.PointCount > MaxSweepPoints || a.TraceCount < 0 || a.TraceCount > MaxTraceRecords)
        return false;
    // The port count matters only when points are stored one row per port; without points, or for
    // a two-port circuit, no row loop uses it.
    if (a.PointCount > 0 && !IsTwoPortForm(c) && !PortCountFits(c.PortCount))
        return false;
    for (int t = 1; t <= a.TraceCount; ++t)
        if (!TraceFits(a.Trace[t]))
            return false;
    return true;
}

// StorableS comes before the formatting so that the pair passes ReadS, which also refuses parts
// that are finite singly but too large together: 1.5e308 and 1.5e308 have a magnitude of about
// 2.1e308. The blank after the last pair of a row does no harm, since LineScanner::End skips it.
void WriteS(FileWriter& out, const Complex& value, int point)
{
    const Complex s = StorableS(value);
    out << G{s.real(), "Point", point} << ',' << G{s.imag(), "Point", point} << ' ';
}

void ReadS(LineScanner& line, Complex& s)
{
    const double re = line.Real();
    line.Expect(',');
    const double im = line.Real();
    // The traces take its magnitude (as Magnitude does): it must be a double too. The
    // writer never writes one beyond (StorableS).
    if (!std::isfinite(Magnitude(re, im)))
        line.Fail("number out of range");
    s = Complex(re, im);
}

// Order of the S values in the one-line form: S11, S12, S21, S22. ReadPoints and AnaFileText share
// it; another order would swap values in files already saved.
constexpr int TwoPortOrder[4][2] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}};

// Fills points 1 to PointCount in the layout of the circuit now in memory, because the file does
// not name its form. That circuit must have the form and port count it had when the file was
// saved. With three ports a point takes three lines: the frequency with S11 to S13, then S21 to
// S23, then S31 to S33.
void ReadPoints(FileReader& in, ANAPARAM& a, const CIRCUIT& c)
{
    // Checked before the row loop because PortCount bounds the indexes into S; the two-port form
    // uses fixed indexes.
    if (a.PointCount > 0 && !IsTwoPortForm(c))
        Require(PortCountFits(c.PortCount), in, "port count of the circuit outside 1..6");
    for (int i = 1; i <= a.PointCount; ++i) {
        SweepPoint& point = a.Point[i];
        if (IsTwoPortForm(c)) {
            LineScanner line = in.NextLine();
            point.Frequency = line.Real();
            for (const auto& rc : TwoPortOrder)
                ReadS(line, point.S[rc[0]][rc[1]]);
            line.End();
            continue;
        }
        for (int r = 1; r <= c.PortCount; ++r) {
            LineScanner line = in.NextLine();
            if (r == 1)
                point.Frequency = line.Real();
            for (int col = 1; col <= c.PortCount; ++col)
                ReadS(line, point.S[r][col]);
            line.End();
        }
    }
}

// Parses into a heap copy of the block and assigns it back only after the last line has passed, so
// a fault on any line leaves the analysis in memory as it was. Entries beyond the counts read keep
// their earlier values through the copy.
void ReadAnaText(std::string_view text)
{
    FileReader in(text);
    const CIRCUIT& c = *CircuitBlock;
    const auto a = std::make_unique<ANAPARAM>(*AnaBlock);

    LineScanner flags = in.NextLine();
    // Same order as the first line of AnaFileText. The line carries no names, so a swap on one
    // side would go unnoticed.
    for (uint8_t* flag : {&a->ShowRetLoss, &a->ShowPhaseDelay, &a->ShowTabular, &a->ShowSmith, &a->SpareFlag1,
                          &a->SpareFlag2})
        *flag = static_cast<uint8_t>(flags.Int());
    flags.End();
    LineScanner refs = in.NextLine();
    for (double& value : a->GridRef)
        value = refs.Real();
    refs.End();
    LineScanner grids = in.NextLine();
    for (double& value : a->GridPerDiv)
        value = grids.Real();
    for (int32_t& value : a->GridDomain)
        value = grids.Int();
    grids.End();
    LineScanner qs = in.NextLine();
    a->CapQ = qs.Quality();
    a->IndQ = qs.Quality();
    a->TLineQ = qs.Quality();
    qs.End();

    LineScanner sweep = in.NextLine();
    a->AnalysisValid = sweep.Int();
    a->PointCount = sweep.Int();
    a->StartFreq = sweep.Real();
    a->StopFreq = sweep.Real();
    a->StepFreq = sweep.Real();
    a->DelayMethod = sweep.NextChar();
    a->TraceCount = sweep.Int();
    sweep.End();
    // Both counts are bounded before a loop uses them as indexes into Trace and Point.
    Require(a->PointCount >= 0 && a->PointCount <= MaxSweepPoints, in, "point count outside 0..1002");
    Require(a->TraceCount >= 0 && a->TraceCount <= MaxTraceRecords, in, "trace count outside 0..30");

    LineScanner plot = in.NextLine();
    a->SpareInt = plot.Int();
    a->PlotKind = plot.Int();
    a->DefaultTraces = plot.Int();
    a->SpareChar = static_cast<char>(plot.Int());
    a->SpareValue = plot.Real();
    plot.End();

    for (int t = 1; t <= a->TraceCount; ++t) {
        LineScanner line = in.NextLine();
        TraceRecord& trace = a->Trace[t];
        const int64_t color = line.Long(); // "%d" of an unsigned colour may come back negative
        // Both spellings of the same 32 bits are accepted: -1 and 4294967295 each become
        // 0xFFFFFFFF. AnaFileText writes the signed one.
        Require(color >= INT32_MIN && color <= UINT32_MAX, in, "trace colour out of range");
        trace.Color = static_cast<uint32_t>(color);
        trace.FirstPort = line.Int();
        trace.SecondPort = line.Int();
        trace.TraceGrid = line.Int();
        trace.TraceDomain = line.Int();
        line.End();
        // Checked while the reader is still on this line, so the fault names the line of the bad
        // trace.
        Require(TraceFits(trace), in, "trace port, grid or domain out of range");
    }

    ReadPoints(in, *a, c);

    LineScanner markers = in.NextLine();
    a->BandwidthLevel = markers.Real();
    for (double& value : a->MarkerFreq)
        value = markers.Real();
    markers.End();
    in.ExpectEnd();

    *AnaBlock = *a;
    // Goes before the loop so that the points are evaluated for the traces it leaves in place.
    if (AnaBlock->DefaultTraces)
        SetDefaultTraces();
    for (int i = 1; i <= AnaBlock->PointCount; ++i)
        EvalTraces(i, TracePoints::Read);
}

} // namespace

// Any mode other than FileWrite and FileRead does nothing and returns 1. Faults thrown by
// ReadAnaText are not caught here; it is handed to ReadDesignFile as a callback.
int AnaFileIO(int mode)
{
    if (mode == FileWrite)
        return designfile::WriteDesignFile(designfile::AnaFileText(nullptr));
    if (mode == FileRead)
        return designfile::ReadDesignFile("ANA", "ANA file does not exist!", ReadAnaText);
    return 1;
}

namespace designfile {

// Builds the whole text in memory, in the line order ReadAnaText expects, so the two must change
// together. A count or trace code out of range gives nullopt and leaves `unreadable` untouched; a
// number the reader would refuse gives nullopt and its name, such as "Point[3]".
std::optional<std::string> AnaFileText(std::string* unreadable)
{
    const ANAPARAM& a = *AnaBlock;
    const CIRCUIT& c = *CircuitBlock;
    if (!AnaCountsFit(a, c))
        return std::nullopt;

    FileWriter out;
    out << I{a.ShowRetLoss} << ' ' << I{a.ShowPhaseDelay} << ' ' << I{a.ShowTabular} << ' ' << I{a.ShowSmith} << ' '
        << I{a.SpareFlag1} << ' ' << I{a.SpareFlag2} << '\n';
    for (size_t k = 0; k < std::size(a.GridRef); ++k)
        out << (k ? " " : "") << F{a.GridRef[k], "GridRef", static_cast<int>(k)};
    out << '\n';
    for (size_t k = 0; k < std::size(a.GridPerDiv); ++k)
        out << (k ? " " : "") << F{a.GridPerDiv[k], "GridPerDiv", static_cast<int>(k)};
    for (int32_t domain : a.GridDomain)
        out << ' ' << I{domain};
    out << '\n';
    // The -1 keeps an index off the reported name, and `true` lets plus infinity through, as the
    // reader takes these three with Quality.
    out << F{a.CapQ, "CapQ", -1, true} << ' ' << F{a.IndQ, "IndQ", -1, true} << ' ' << F{a.TLineQ, "TLineQ", -1, true}
        << '\n';
    out << I{a.AnalysisValid} << ' ' << I{a.PointCount} << ' ' << G{a.StartFreq, "StartFreq"} << ' '
        << G{a.StopFreq, "StopFreq"} << ' ' << G{a.StepFreq, "StepFreq"} << ' ' << a.DelayMethod << ' ' << I{a.TraceCount} << '\n';
    // SpareChar goes out as its number because the reader takes it with Int; a blank written as a
    // character would be skipped on reading.
    out << I{a.SpareInt} << ' ' << I{a.PlotKind} << ' ' << I{a.DefaultTraces} << ' ' << I{a.SpareChar} << ' '
        << G{a.SpareValue, "SpareValue"} << '\n';
    for (int t = 1; t <= a.TraceCount; ++t) {
        const TraceRecord& trace = a.Trace[t];
        out << I{static_cast<int32_t>(trace.Color)} << ' ' << I{trace.FirstPort} << ' ' << I{trace.SecondPort} << ' '
            << I{trace.TraceGrid} << ' ' << I{trace.TraceDomain} << '\n';
    }
    // The frequency and the S values of a point are all reported under the point's number, without
    // row or column.
    for (int i = 1; i <= a.PointCount; ++i) {
        const SweepPoint& point = a.Point[i];
        if (IsTwoPortForm(c)) {
            out << G{point.Frequency, "Point", i} << ' ';
            for (const auto& rc : TwoPortOrder)
                WriteS(out, point.S[rc[0]][rc[1]], i);
            out << '\n';
            continue;
        }
        for (int r = 1; r <= c.PortCount; ++r) {
            if (r == 1)
                out << G{point.Frequency, "Point", i} << ' ';
            for (int col = 1; col <= c.PortCount; ++col)
                WriteS(out, point.S[r][col], i);
            out << '\n';
        }
    }
    out << G{a.BandwidthLevel, "BandwidthLevel"};
    for (size_t k = 0; k < std::size(a.MarkerFreq); ++k)
        out << ' ' << G{a.MarkerFreq[k], "MarkerFreq", static_cast<int>(k)};
    out << '\n';
    return out.Result(unreadable);
}

} // namespace designfile

} // namespace corvane
