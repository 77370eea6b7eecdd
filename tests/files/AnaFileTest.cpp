// The analysis file: N-port point rows, the default trace table rebuilt on reading,
// trace values evaluated from the points read, colours and port limits.

#include <cmath>
#include <complex>
#include <iterator>
#include <limits>
#include <memory>
#include <gtest/gtest.h>

#include "circuit/Sweep.h"
#include "files/DesignFiles.h"
#include "support/DesignFileTestKit.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::Lines;

class AnaFile : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        CopyText(FileSetPath, "design.ana");
        AnaBlock->DelayMethod = 'F';
        AnaBlock->PointCount = 2;
        AnaBlock->Point[1].Frequency = 1e9;
        AnaBlock->Point[2].Frequency = 1.01e9;
    }

    void UseCircuit(int32_t form, int32_t ports)
    {
        CircuitBlock->Form = form;
        CircuitBlock->PortCount = ports;
        CircuitBlock->Termination[1] = CircuitBlock->Termination[2] = Complex(50, 0);
    }

    std::vector<std::string> WrittenLines()
    {
        EXPECT_EQ(AnaFileIO(FileWrite), 1);
        return Lines(testing::ReadText(WorkFile("design.ana")));
    }
};

TEST_F(AnaFile, ThreePortPointTakesThreeRowsLedByTheFrequency)
{
    UseCircuit(CircuitForm::MultiPort, 3);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            AnaBlock->Point[1].S[r][c] = Complex(r, -c * 0.5);
    const auto lines = WrittenLines();
    ASSERT_EQ(lines.size(), 6u + 2u * 3u + 1u);
    EXPECT_EQ(lines[6], "1e+09 1,-0.5 1,-1 1,-1.5 ");
    EXPECT_EQ(lines[7], "2,-0.5 2,-1 2,-1.5 ");
    EXPECT_EQ(lines[8], "3,-0.5 3,-1 3,-1.5 ");
    EXPECT_EQ(lines[9], "1.01e+09 0,0 0,0 0,0 ");

    const auto written = testing::Bytes(*AnaBlock);
    *AnaBlock = *std::make_unique<ANAPARAM>();
    ASSERT_EQ(AnaFileIO(FileRead), 1) << ui.LastMessage();
    EXPECT_TRUE(testing::SameBytes("ANAPARAM", written, testing::Bytes(*AnaBlock)));
}

// Trace values come from the closed forms: |S21| = 0.1 is -20 dB; |S11| = 0.5 gives a
// VSWR of (1 + 0.5)/(1 - 0.5) = 3. Tolerances cover the last bits of log10.
TEST_F(AnaFile, DefaultTracesAreRebuiltForTheCircuitAndEvaluated)
{
    UseCircuit(CircuitForm::TwoPort, 2);
    AnaBlock->DefaultTraces = 1;
    AnaBlock->TraceCount = 6;
    for (int t = 0; t < 6; ++t)
        AnaBlock->Trace[t] = TraceRecord{0x123456, 2, 2, TraceGridCode::CustomA, TraceDomainCode::Linear, {}, {}};
    for (int i = 1; i <= 2; ++i) {
        AnaBlock->Point[i].S[1][1] = {0.5, 0};
        AnaBlock->Point[i].S[1][2] = {0, 0.1}; // the S21 trace reads [1][2]
    }
    ASSERT_EQ(AnaFileIO(FileWrite), 1);
    *AnaBlock = *std::make_unique<ANAPARAM>();
    ASSERT_EQ(AnaFileIO(FileRead), 1) << ui.LastMessage();

    EXPECT_EQ(AnaBlock->TraceCount, 30);
    const TraceRecord& vswr = AnaBlock->Trace[1];
    EXPECT_EQ(vswr.TraceGrid, TraceGridCode::TextOnly);
    EXPECT_EQ(vswr.TraceDomain, TraceDomainCode::Vswr);
    EXPECT_NEAR(vswr.Values[2], 3.0, 1e-12);
    const TraceRecord& attenuation = AnaBlock->Trace[4];
    EXPECT_EQ(attenuation.FirstPort, 2);
    EXPECT_EQ(attenuation.SecondPort, 1);
    EXPECT_EQ(attenuation.TraceGrid, TraceGridCode::Attenuation);
    EXPECT_NEAR(attenuation.Values[1], -20.0, 1e-12);
    EXPECT_NEAR(attenuation.Values[2], -20.0, 1e-12);
}

// Found by the file fuzzer: a point at 0 Hz (the first point of a file read from a
// network analyser) or a repeated frequency left the delay traces dividing by a zero
// step, so the reader filled the trace table with NaN. Such points have no delay (0);
// every other value stays what the points give.
TEST_F(AnaFile, PointsWithoutAFrequencyStepGiveNoDelayInsteadOfNaN)
{
    UseCircuit(CircuitForm::TwoPort, 2);
    CircuitBlock->BranchCount = 1;
    CircuitBlock->Branch[1] = BranchRecord{};
    CircuitBlock->Branch[1].Kind = BranchKind::R;
    CircuitBlock->Branch[1].Series = 1;
    CircuitBlock->Branch[1].Value1 = 50;
    AnaBlock->DefaultTraces = 1;
    AnaBlock->PointCount = 4;
    const double frequencies[] = {0, 0, 1e9, 1e9, 2e9};
    for (int i = 1; i <= 4; ++i) {
        AnaBlock->Point[i].Frequency = frequencies[i];
        AnaBlock->Point[i].S[1][1] = std::polar(0.5, 0.3 * i);
        AnaBlock->Point[i].S[1][2] = AnaBlock->Point[i].S[2][1] = std::polar(0.8, -0.7 * i);
    }
    for (const char method : {'S', 'F'}) {
        AnaBlock->DelayMethod = method;
        ASSERT_EQ(AnaFileIO(FileWrite), 1);
        ASSERT_EQ(AnaFileIO(FileRead), 1) << ui.LastMessage();
        int delayTraces = 0;
        for (int t = 1; t <= AnaBlock->TraceCount; ++t) {
            const TraceRecord& trace = AnaBlock->Trace[t];
            for (int i = 1; i <= 4; ++i)
                EXPECT_TRUE(std::isfinite(trace.Values[i])) << method << " trace " << t << " point " << i;
            if (trace.TraceDomain == TraceDomainCode::Delay) {
                ++delayTraces;
                EXPECT_EQ(trace.Values[1], 0.0) << method << " trace " << t;
                if (method == 'F') {
                    EXPECT_EQ(trace.Values[3], 0.0) << "repeated frequency, trace " << t;
                }
            }
        }
        EXPECT_GT(delayTraces, 0);
    }
}

TEST_F(AnaFile, SystemColourOfATraceSurvivesItsSignedFormat)
{
    UseCircuit(CircuitForm::TwoPort, 2);
    AnaBlock->TraceCount = 2;
    AnaBlock->Trace[1] = TraceRecord{0x80000011u, 1, 2, TraceGridCode::ReturnLoss, TraceDomainCode::Db, {}, {}};
    const auto lines = WrittenLines();
    EXPECT_EQ(lines[6], "-2147483631 1 2 1 0");
    AnaBlock->Trace[1].Color = 0;
    ASSERT_EQ(AnaFileIO(FileRead), 1) << ui.LastMessage();
    EXPECT_EQ(AnaBlock->Trace[1].Color, 0x80000011u);
}

TEST_F(AnaFile, PointsOfACircuitBeyondSixPortsAreRefused)
{
    UseCircuit(CircuitForm::MultiPort, 6);
    ASSERT_EQ(AnaFileIO(FileWrite), 1);
    CircuitBlock->PortCount = 7;
    EXPECT_EQ(AnaFileIO(FileWrite), 0);
    AnaBlock->StartFreq = 5;
    EXPECT_EQ(AnaFileIO(FileRead), 0);
    EXPECT_EQ(AnaBlock->StartFreq, 5);
    EXPECT_EQ(ui.LastMessage(), "ANA file not read! design.ana line 6: port count of the circuit outside 1..6");
}

TEST_F(AnaFile, TruncatedRowEndsTheReadingWithoutWaiting)
{
    UseCircuit(CircuitForm::MultiPort, 4);
    auto lines = WrittenLines();
    lines.resize(8);
    lines[7] = "0,0 0,"; // cut in the middle of a value, without a line end
    std::string text = testing::JoinLines(lines);
    text.pop_back();
    testing::WriteText(WorkFile("design.ana"), text);
    EXPECT_EQ(AnaFileIO(FileRead), 0);
    EXPECT_EQ(ui.LastMessage(), "ANA file not read! design.ana line 8: value missing");
}

// A swept filter saved and opened again: the delay shown from the file is the delay a
// new sweep of the opened design gives. The file's points and netlist keep six digits;
// a phase rounded there, set against one analysed a relative 1e-12 higher, would read
// the rounding as microseconds of delay.
TEST_F(AnaFile, OpenedDelayByReanalysisEqualsANewSweep)
{
    UseCircuit(CircuitForm::TwoPort, 2);
    CircuitBlock->NetworkCount = 1;
    CircuitBlock->RefFrequency = 1e9;
    auto add = [](int32_t kind, int32_t series, double c, double l) {
        BranchRecord& b = CircuitBlock->Branch[++CircuitBlock->BranchCount];
        b = BranchRecord{};
        b.Kind = kind;
        b.Series = series;
        b.Value1 = c;
        b.Value2 = l;
    };
    // Shunt, series, shunt resonators at 1 GHz, values with more digits than the file keeps.
    add(BranchKind::PLC, 0, 15.91549431e-12, 1.591549431e-9);
    add(BranchKind::SLC, 1, 0.3183098862e-12, 79.57747155e-9);
    add(BranchKind::PLC, 0, 15.91549431e-12, 1.591549431e-9);
    ANAPARAM& a = *AnaBlock;
    a.CapQ = a.IndQ = a.TLineQ = 1e15;
    a.StartFreq = 990e6;
    a.StopFreq = 1010e6;
    a.StepFreq = 0.5e6;
    a.PointCount = 41;
    a.DelayMethod = 'S';
    a.DefaultTraces = 1;
    a.ShowPhaseDelay = 1;
    ASSERT_TRUE(SweepCircuit());

    CopyText(DesignBaseName, "design");
    ASSERT_TRUE(DesignFileSetIO(FileWrite));
    AllocateDesignBlocks();
    ASSERT_TRUE(DesignFileSetIO(FileRead)) << ui.LastMessage();
    const auto opened = std::make_unique<ANAPARAM>(*AnaBlock);
    ASSERT_TRUE(SweepCircuit());

    int delayTraces = 0;
    for (int t = 1; t <= opened->TraceCount; ++t) {
        if (opened->Trace[t].TraceDomain != TraceDomainCode::Delay || opened->Trace[t].TraceGrid == TraceGridCode::InActive)
            continue;
        ++delayTraces;
        for (int i = 1; i <= opened->PointCount; ++i) {
            const double swept = AnaBlock->Trace[t].Values[i];
            // Three resonators near 1 GHz: some nanoseconds, never microseconds.
            EXPECT_GT(swept, 0.1e-9) << "point " << i;
            EXPECT_LT(swept, 1e-6) << "point " << i;
            // The method's own resolution: a last-bit phase (1e-16 rad) over the phase step
            // 2 pi 1e-12 f tau (2e-11 rad here) is 5e-6 of the delay.
            EXPECT_NEAR(opened->Trace[t].Values[i], swept, 1e-4 * swept) << "trace " << t << " point " << i;
        }
    }
    EXPECT_GT(delayTraces, 0);
}

// S values no passive circuit has but a solver near a singular point gives (|S|
// from 1.3e154, whose square is no double, infinities and NaN): the file is still written so that it opens, every other value unchanged, and
// such a value reads back as the largest stored magnitude at its own angle (NaN, with
// no angle, on the real axis): before, the whole file was refused on reading.
TEST_F(AnaFile, ExtremeSValuesAreWrittenSoTheFileOpens)
{
    UseCircuit(CircuitForm::TwoPort, 2);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Complex values[] = {{1.3e154, 0},  {1e300, -1e300}, {-1.7e308, 1}, {inf, 0}, {-inf, inf},
                              {nan, 0},      {1, nan},        {0.5, -0.25},  {9e153, 0}, {1e-300, -1e-300}};
    const int n = static_cast<int>(std::size(values));
    AnaBlock->PointCount = n;
    for (int i = 1; i <= n; ++i) {
        AnaBlock->Point[i].Frequency = 1e9 + i * 1e6;
        AnaBlock->Point[i].S[1][1] = values[i - 1];
        AnaBlock->Point[i].S[2][1] = {0.1, 0.2};
    }
    ASSERT_EQ(AnaFileIO(FileWrite), 1);
    *AnaBlock = *std::make_unique<ANAPARAM>();
    ASSERT_EQ(AnaFileIO(FileRead), 1) << ui.LastMessage();
    ASSERT_EQ(AnaBlock->PointCount, n);
    for (int i = 1; i <= n; ++i) {
        const Complex asked = values[i - 1];
        const Complex read = AnaBlock->Point[i].S[1][1];
        SCOPED_TRACE(i);
        EXPECT_EQ(AnaBlock->Point[i].S[2][1], Complex(0.1, 0.2));
        ASSERT_TRUE(std::isfinite(std::abs(read)));
        const bool ordinary = std::isfinite(asked.real()) && std::isfinite(asked.imag()) && std::abs(asked) <= 1e154;
        if (ordinary) {
            EXPECT_EQ(read, asked);
            continue;
        }
        EXPECT_NEAR(std::abs(read), 1e154, 1e154 * 1e-12);
        if (!std::isnan(asked.real()) && !std::isnan(asked.imag())) {
            const double angle = std::isinf(asked.real()) || std::isinf(asked.imag())
                                     ? std::atan2(std::isinf(asked.imag()) ? std::copysign(1.0, asked.imag()) : 0.0,
                                                  std::isinf(asked.real()) ? std::copysign(1.0, asked.real()) : 0.0)
                                     : std::atan2(asked.imag(), asked.real());
            EXPECT_NEAR(std::arg(read), angle, 1e-12);
        } else {
            EXPECT_EQ(read, Complex(1e154, 0));
        }
    }
}

TEST_F(AnaFile, MissingFileHasItsNotice)
{
    CopyText(FileSetPath, "absent.ana");
    EXPECT_EQ(AnaFileIO(FileRead), 0);
    EXPECT_EQ(ui.LastMessage(), "ANA file does not exist!");
}

} // namespace
} // namespace corvane
