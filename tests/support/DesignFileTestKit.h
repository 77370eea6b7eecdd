/*
 * Fills the global design blocks with generated values, compares blocks byte by byte, and checks
 * that a design survives a trip through its saved files. FillDesign draws from a generator passed
 * as a template argument: ExactValues for numbers that text formats keep, AwkwardValues for
 * numbers they lose. DesignSnapshot and SameDesign then tell whether two states of the blocks
 * agree, while SetReadsBackIntoTheSameFiles compares the files themselves. The helpers work on the
 * shared block pointers and DesignBaseName, so the blocks must be allocated first, and the file
 * check writes into the current folder.
 */
#pragma once
// Shared pieces of the design file tests: whole-file text, lines, byte snapshots of
// the blocks and a design whose every file-carried field holds a value that the file
// formats keep exactly.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "design/Blocks.h"
#include "files/DesignFiles.h"
#include "support/DesignState.h"
#include "circuit/Traces.h"

namespace corvane::testing {

// A file that cannot be opened gives an empty string, the same as an empty file.
inline std::string ReadText(const std::filesystem::path& path)
{
    // Binary mode keeps carriage returns and line feeds as they are on disk, which a byte
    // comparison depends on.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteText(const std::filesystem::path& path, const std::string& text)
{
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file, so a reader may open it as soon as the function returns. Existing content is replaced.
    std::ofstream(path, std::ios::binary) << text;
}

// Lines without their ends; a final line end does not start another line.
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    // Splits at line feeds alone: "a\n\nb\n" gives "a", "" and "b", and a carriage return before
    // the line feed stays in the line.
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// Undoes Lines for text that ends in a line feed. Text without one gains it: "a\nb" split and
// joined comes back as "a\nb\n".
inline std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Byte images of the eight blocks.
struct DesignSnapshot {
    // Take fills these by position, so their order must match the order of its list.
    std::vector<unsigned char> dims, spec, tem, ana, circuit, place, pulse, power;

    // Copies the blocks as they stand now, so later changes to them do not reach the snapshot. The
    // images cover the whole of each structure, including any padding between fields.
    static DesignSnapshot Take()
    {
        return {Bytes(*DimBlock), Bytes(*SpecBlock), Bytes(*TemBlock), Bytes(*AnaBlock),
                Bytes(*CircuitBlock), Bytes(*PlaceBlock), Bytes(*PulseBlock), Bytes(*PowerBlock)};
    }
};

// Returns an AssertionResult rather than a bool so that a failed expectation prints the block's
// name and the first differing offset, from which the field can be found in the structure's
// layout.
inline ::testing::AssertionResult SameBytes(const char* name, const std::vector<unsigned char>& a,
                                            const std::vector<unsigned char>& b)
{
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << name << ": sizes differ";
    for (size_t k = 0; k < a.size(); ++k)
        if (a[k] != b[k])
            return ::testing::AssertionFailure() << name << " differs first at byte offset " << k;
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult SameDesign(const DesignSnapshot& a, const DesignSnapshot& b)
{
    // Each tuple holds pointers, so the byte vectors are not copied. A wrong pairing here would
    // compare unlike blocks, so the name and both members must be changed together.
    for (const auto& [name, x, y] :
         {std::tuple{"DIMSET", &a.dims, &b.dims}, std::tuple{"SPECDAT", &a.spec, &b.spec},
          std::tuple{"TEMDAT", &a.tem, &b.tem}, std::tuple{"ANAPARAM", &a.ana, &b.ana},
          std::tuple{"CIRCUIT", &a.circuit, &b.circuit}, std::tuple{"PLACEDAT", &a.place, &b.place},
          std::tuple{"For_Tran", &a.pulse, &b.pulse}, std::tuple{"PWRDAT", &a.power, &b.power}}) {
        const ::testing::AssertionResult same = SameBytes(name, *x, *y);
        // Stops at the first block that differs; later blocks may differ too without being
        // reported.
        if (!same)
            return same;
    }
    return ::testing::AssertionSuccess();
}

// Distinct values that "%f" and "%g" both keep exactly: quarter steps below 300.
class ExactValues {
public:
    // The first values are 0.75, 1.0 and -1.25: each third one is negative. The magnitude starts
    // at 0.75 and grows, so no value is zero and a field left at zero by a reader stands out. The
    // limit of 300 holds for fewer than 1198 draws.
    double Next()
    {
        ++k_;
        return (k_ % 3 == 0 ? -1 : 1) * (k_ * 0.25 + 0.5);
    }
    // Gives -33, -26, -19 and so on when called alone. It cannot give zero, because 40 is not a
    // multiple of 7.
    int32_t NextInt()
    {
        ++k_;
        return k_ * 7 - 40;
    }

private:
    // Shared by both methods, so a draw of either kind moves the other's sequence on.
    int k_ = 0;
};

// A combline design (rod rows in the .dim) filled in every field that the five files
// carry and in no other, with `ports` ports: 2 gives a two-port cascade, more an N-port
// circuit. Its trace values are evaluated as a read of the .ana evaluates them.
template <typename Values>
void FillDesign(int ports, Values& v)
{
    // Values depend on the order of the draws: a field added in the middle shifts what all later
    // drawn fields receive.
    DIMSET& d = *DimBlock;
    // The factors are drawn, not matched to the unit names below, so factor and name are tested as
    // separate fields.
    for (double* factor : {&d.FrequencyFactor, &d.CapacitanceFactor, &d.InductanceFactor, &d.ImpedanceFactor,
                           &d.LengthFactor, &d.TimeFactor})
        *factor = v.Next();
    CopyText(d.FrequencyUnit, "GHz");
    CopyText(d.CapacitanceUnit, "pF");
    CopyText(d.InductanceUnit, "nH");
    CopyText(d.ImpedanceUnit, "KOhm");
    CopyText(d.LengthUnit, "mm");
    CopyText(d.TimeUnit, "nSec");

    SPECDAT& s = *SpecBlock;
    s.DesignType = 7;
    s.FilterClass = 'B';
    s.SpcReservedCode = v.NextInt();
    // Sets how far the element arrays are filled below: with order 3, GValue and GValueZero take
    // entries 0 to 4 and KQValue entries 0 to 3.
    s.Order = 3;
    for (double* value : {&s.CenterFrequency, &s.SpcReservedValue, &s.Bandwidth, &s.RippleDb, &s.BandwidthLevelDb,
                          &s.SystemImpedance, &s.InternalImpedance, &s.ResonatorLengthDeg, &s.TerminationRatio,
                          &s.ShapeFactor, &s.StopbandDb, &s.HiZ, &s.LoZ, &s.TubularDim[7], &s.HairpinCouplingDb,
                          &s.CeramicSizeMm, &s.CeramicEr, &s.PuckMountEr, &s.PuckCoreEr, &s.PuckDiameter,
                          &s.PuckHeight, &s.CavityDiameter, &s.CavityHeight, &s.PuckFloorHeight,
                          &s.PuckHoleDiameter, &s.PuckTuningGap, &s.CoreHeight, &s.CoreOffset, &s.CoaxLength,
                          &s.CeramicTolerance, &s.UnloadedQ, &s.NormEdge3dB, &s.NormRippleEdge})
        *value = v.Next();
    s.FirstElement = 'S';
    s.SectionLetter = 'L';
    s.RealisationLetter = 'R';
    s.ModesToSearch = v.NextInt();
    CopyText(s.PuckModeName, "TE01d mode 2");
    for (int32_t* value : {&s.LoadingType, &s.TransferType, &s.CoaxTab, &s.PuckShape, &s.FinishOrCoupling,
                           &s.OutlineResonators, &s.PackageType, &s.ConnectorType, &s.DelayEqPresent,
                           &s.AmplitudeEqPresent})
        *value = v.NextInt();
    for (int k = 0; k <= s.Order + 1; ++k) {
        s.GValue[k] = v.Next();
        s.GValueZero[k] = v.Next();
    }
    for (int k = 0; k <= s.Order; ++k)
        s.KQValue[k] = v.Next();
    for (int k = 0; k < 20; ++k) {
        s.EqCenterFreq[k] = v.Next();
        s.EqDelayOrLoss[k] = v.Next();
        s.EqBandwidth[k] = v.Next();
        s.EqSectionKind[k] = v.NextInt();
    }

    PLACEDAT& p = *PlaceBlock;
    p.ZerosAtDc = 2;
    p.ZerosAtInfinity = 1;
    p.MaskPointsBelow = 2;
    p.MaskPointsAbove = 1;
    // Mask points count from 1, and the 3 is the two points below plus the one above; changing
    // either count means changing this bound.
    for (int k = 1; k <= 3; ++k) {
        p.MaskFrequency[k] = v.Next();
        p.MaskLossDb[k] = v.Next();
    }

    TEMDAT& t = *TemBlock;
    // Four rods fill entries 0 to 4 of the loading and impedance arrays, and 0 to 5 of the widths,
    // gaps and error codes.
    t.rodCount = 4;
    t.medium = 17;
    t.spacingsApplied = 1;
    for (int k = 0; k <= t.rodCount; ++k) {
        t.loadingCap[k] = v.Next();
        t.rodOddModeZ[k] = v.Next();
        t.rodEvenModeZ[k] = v.Next();
        t.rodSelfZ[k] = v.Next();
        t.rodMutualZ[k] = v.Next();
    }
    for (int k = 0; k <= t.rodCount + 1; ++k) {
        t.width[k] = v.Next();
        t.gap[k] = v.Next();
        t.errorCode[k] = v.NextInt();
    }
    // Copied, not drawn, so that it agrees with the first gap; it must therefore follow the loop
    // that sets the gaps.
    t.wallDistance = t.gap[0];
    for (double* value : {&t.metalThickness, &t.outTapAngle, &t.inTapAngle, &t.groundPlaneSpacing,
                          &t.inTapLocation, &t.outTapLocation, &t.resonatorLength, &t.dielectricConstant,
                          &t.coverHeight})
        *value = v.Next();

    CIRCUIT& c = *CircuitBlock;
    c.Form = ports == 2 ? CircuitForm::TwoPort : CircuitForm::MultiPort;
    c.NetworkCount = 2;
    c.PortCount = ports;
    c.BranchCount = 4;
    c.HighestNode = 3;
    c.RefFrequency = 1.88e9;
    // Networks count from 1. Their port numbers, like the branch kinds and nodes below, are
    // arbitrary integers, so this circuit is fit for storing but not for analysis.
    for (int k = 1; k <= c.NetworkCount; ++k) {
        c.NetworkInPort[k] = v.NextInt();
        c.NetworkOutPort[k] = v.NextInt();
    }
    for (int port = 1; port <= ports; ++port)
        c.Termination[port] = Complex(v.Next(), v.Next());
    // Starts at 0, although the branches of a cascade count from 1, so record 0 is filled as well.
    for (int b = 0; b <= c.BranchCount; ++b) {
        BranchRecord& r = c.Branch[b];
        for (int32_t* value : {&r.Kind, &r.Node1, &r.Node2, &r.Node3, &r.Node4, &r.Series})
            *value = v.NextInt();
        for (double* value : {&r.Value1, &r.Value2, &r.Value3, &r.Value4, &r.Value5, &r.Value6, &r.Value7,
                              &r.RefFrequency, &r.LineQ})
            *value = v.Next();
    }

    ANAPARAM& a = *AnaBlock;
    a.ShowRetLoss = 1;
    a.ShowTabular = 1;
    a.SpareFlag1 = 2;
    a.SpareFlag2 = 255;
    for (double& value : a.GridRef)
        value = v.Next();
    for (double& value : a.GridPerDiv)
        value = v.Next();
    for (int32_t& value : a.GridDomain)
        value = v.NextInt();
    a.CapQ = v.Next();
    a.IndQ = v.Next();
    a.TLineQ = v.Next();
    a.AnalysisValid = 1;
    // These four agree with each other: 1.78 GHz plus two steps of 0.1 GHz is 1.98 GHz, and the
    // point loop below uses the same start and step.
    a.PointCount = 3;
    a.StartFreq = 1.78e9;
    a.StopFreq = 1.98e9;
    a.StepFreq = 1e8;
    a.DelayMethod = 'F'; // neighbouring points: no re-analysis of this made-up circuit
    a.SpareInt = v.NextInt();
    a.PlotKind = 2;
    a.DefaultTraces = 0;
    a.SpareChar = -5;
    a.SpareValue = v.Next();
    a.TraceCount = 4;
    // The columns are colour, first port, second port, grid and domain. No port number exceeds 2,
    // so the table suits a two-port as well as a larger circuit.
    const int traceSpec[4][5] = {{0, 0, 0, 0, 0}, {0x0000FF, 2, 1, 2, 0}, {0x008000, 1, 1, 1, 4}, {0xFF0000, 2, 1, 4, 2}};
    for (int k = 0; k < 4; ++k) {
        TraceRecord& trace = a.Trace[k];
        trace.Color = static_cast<uint32_t>(traceSpec[k][0]);
        trace.FirstPort = traceSpec[k][1];
        trace.SecondPort = traceSpec[k][2];
        trace.TraceGrid = traceSpec[k][3];
        trace.TraceDomain = traceSpec[k][4];
    }
    for (int i = 1; i <= a.PointCount; ++i) {
        a.Point[i].Frequency = 1.78e9 + (i - 1) * 1e8;
        // Ports count from 1, and the whole matrix is filled: two ports take four complex values
        // at each point.
        for (int r = 1; r <= ports; ++r)
            for (int col = 1; col <= ports; ++col)
                a.Point[i].S[r][col] = Complex(v.Next(), v.Next());
    }
    a.BandwidthLevel = v.Next();
    for (double& value : a.MarkerFreq)
        value = v.Next();
    // Runs as a loop of its own after all points, traces and levels are set, since a trace value
    // taken from neighbouring points needs those points filled first.
    for (int i = 1; i <= a.PointCount; ++i)
        EvalTraces(i);
}

inline void FillExactDesign(int ports)
{
    // A new generator for each call, so the same number of ports draws the same values again.
    ExactValues v;
    FillDesign(ports, v);
}

// Values that neither "%f" nor "%g" keeps: digits to the last bit, from a millionth of
// a micro-unit (4e-13) to 1e150 (an S value whose square is still a double), either sign.
class AwkwardValues {
public:
    // The mantissa falls from 4/3 towards 1 while the scale cycles. The first value is 1.333 times
    // 4e-7, and the third is 1.2 times 0.7 made negative, -0.84. Seven scales against a sign
    // pattern of three means that 21 draws give each scale both signs.
    double Next()
    {
        static constexpr double Scales[] = {4e-13, 4e-7, 1e-3, 0.7, 999999.9999999, 1.88e9, 1e150};
        ++k_;
        const double mantissa = 1.0 + 1.0 / (k_ + 2.0);
        return (k_ % 3 == 0 ? -1 : 1) * mantissa * Scales[k_ % std::size(Scales)];
    }
    int32_t NextInt() { return exact_.NextInt(); }

private:
    // Separate from the counter inside exact_, so drawing integers does not disturb the cycle of
    // scales and signs.
    int k_ = 0;
    ExactValues exact_;
};

// Saves the design as the set "saved" in the working folder, reads it into fresh
// blocks and saves it again as "again": every file of the second set must be the first
// byte for byte.
inline ::testing::AssertionResult SetReadsBackIntoTheSameFiles()
{
    CopyText(DesignBaseName, "saved");
    if (!DesignFileSetIO(FileWrite))
        return ::testing::AssertionFailure() << "the set could not be saved";
    // Without new blocks, a field that the read fails to restore would still hold its old value
    // and the second save would hide the loss.
    AllocateDesignBlocks();
    if (!DesignFileSetIO(FileRead))
        return ::testing::AssertionFailure() << "the saved set could not be read";
    // The name must change before the second save, or it would overwrite the files it is to be
    // compared with.
    CopyText(DesignBaseName, "again");
    if (!DesignFileSetIO(FileWrite))
        return ::testing::AssertionFailure() << "the set read back could not be saved";
    for (const char* extension : {".spc", ".tem", ".net", ".dim", ".ana"})
        if (ReadText(std::string("again") + extension) != ReadText(std::string("saved") + extension))
            return ::testing::AssertionFailure() << "the " << extension << " file read back differs";
    return ::testing::AssertionSuccess();
}

} // namespace corvane::testing
