/*
 * Exercises the sweep set-up dialog from typed entries to analysed points and a Touchstone file on
 * disk. Two plain tests call the helpers for the point count and the file name directly; the
 * others go through a fixture that fills the shared unit, analysis, specification and circuit
 * blocks with a 50 ohm resistor whose S-parameters are known by hand. The dialog reads those
 * blocks as it is constructed, so a test changes them first, then types, then calls the OK handler
 * and reads the results back from the analysis block. File choices and answers to questions are
 * queued on the scripted user interface before OK, because the handler asks for them while it
 * runs.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "circuit/Touchstone.h"
#include "circuit/forms/SweepSetupDialog.h"
#include "support/DesignState.h"
#include "support/ProgressInterval.h"

namespace corvane {
namespace {

using testing::Bytes;
using testing::DataFile;
using testing::DesignStateTest;


// PlanSweep takes start, stop and step in display units with the factor to Hz, fills the range and
// returns a verdict. A positive step is a spacing, a negative one a number of intervals. The
// accepted limit lies between the rows: 1002 points pass, 1003 are refused.
TEST(SweepPointCount, RangeTable)
{
    // For a refused range, points and stepHz hold what PlanSweep leaves behind. Step -1002 stays
    // -1002e6 because the interval count is not turned into a spacing, and extreme steps stop at
    // 1000000 points instead of overflowing the 32-bit count.
    struct Case {
        double start, stop, step; // MHz as entered
        RangeCheck check;
        int32_t points;
        double stepHz;
    };
    // Step 0.1998 is the finest that fits 200 MHz: 200 / 0.1998 = 1001.001, so ceil + 1 = 1003,
    // but 1780 + 1002 x 0.1998 = 1980.2 passes the stop and the last point is dropped, leaving
    // 1002. Equal start and stop give one point.
    const Case cases[] = {
        {1780, 1980, 1, RangeCheck::Ok, 201, 1e6},
        // ceil(666.7) + 1 = 668, and 1780 + 667 x 0.3 = 1980.1 lies above the stop: 667.
        {1780, 1980, 0.3, RangeCheck::Ok, 667, 0.3e6},
        // A negative step counts intervals: 100 intervals of 2 MHz.
        {1780, 1980, -100, RangeCheck::Ok, 101, 2e6},
        {1780, 1980, -1, RangeCheck::Ok, 2, 200e6},
        {1780, 1980, 0.1, RangeCheck::TooManyPoints, 2001, 0.1e6},
        {1780, 1980, 0.1998, RangeCheck::Ok, 1002, 0.1998e6},
        {1880, 1880, 1, RangeCheck::Ok, 1, 1e6},
        {1980, 1780, 1, RangeCheck::StopBelowStart, 0, 1e6},
        {1780, 1980, 0, RangeCheck::ZeroStep, 0, 0},
        {1780, 1980, -0.5, RangeCheck::NegativeStepTooSmall, 0, -0.5e6},
        {1780, 1980, -1001, RangeCheck::Ok, 1002, 200e6 / 1001},
        {1780, 1980, -1002, RangeCheck::TooManyPoints, 1003, -1002e6},
        {1780, 1980, 1e-300, RangeCheck::TooManyPoints, 1000000, 1e-294},
        {1780, 1980, -1e12, RangeCheck::TooManyPoints, 1000000, -1e18},
    };
    for (const Case& c : cases) {
        SweepRange range;
        EXPECT_EQ(PlanSweep(c.start, c.stop, c.step, 1e6, range), c.check) << c.step;
        // Start and stop are filled in Hz even when the range is refused.
        EXPECT_EQ(range.StartFreq, c.start * 1e6);
        EXPECT_EQ(range.StopFreq, c.stop * 1e6);
        // The tolerance scales with the expected step, so the 1e-294 row is still judged and the
        // zero-step row must give exactly 0.
        EXPECT_NEAR(range.StepFreq, c.stepHz, 1e-9 * std::abs(c.stepHz)) << c.step;
        // The other verdicts come with no meaningful count; the 0 in their rows is a filler and is
        // not compared.
        if (c.check == RangeCheck::Ok || c.check == RangeCheck::TooManyPoints) {
            EXPECT_EQ(range.PointCount, c.points) << c.step;
        }
    }
    // With a step that does not divide the range, the last point stays below the stop: 1780 + 666
    // x 0.3 = 1979.8 MHz.
    SweepRange range;
    PlanSweep(1780, 1980, 0.3, 1e6, range);
    EXPECT_NEAR(range.StartFreq + (range.PointCount - 1) * range.StepFreq, 1979.8e6, 1e-3);
}

// The stem ends at the first dot or space and the extension is built from the port count, whatever
// was typed. So 1880.5 loses its fraction, "my filter.s2p" with four ports becomes "my.s4p", and a
// class of '\0' gives no stem at all. A long stem is cut to 254 characters before the extension is
// added.
TEST(SweepFileName, ProposedAndEditedNames)
{
    EXPECT_EQ(ProposedSParamFileName('B', 1880, 2), "BP1880.s2p");
    EXPECT_EQ(ProposedSParamFileName('L', 1880.5, 3), "LP1880.s3p");
    EXPECT_EQ(ProposedSParamFileName('N', 12345678, 2), "NP1.s2p"); // "%g" gives 1.23457e+07
    EXPECT_EQ(ProposedSParamFileName('\0', 1880, 2), ".s2p");
    EXPECT_EQ(SParamFileName("my.filter", 2), "my.s2p");
    EXPECT_EQ(SParamFileName("my filter.s2p", 4), "my.s4p");
    EXPECT_EQ(SParamFileName("BP1880", 6), "BP1880.s6p");
    EXPECT_EQ(SParamFileName(std::string(300, 'a'), 2), std::string(254, 'a') + ".s2p");
}

// Starts each test from the same valid sweep, 1780 to 1980 MHz in 201 points, so a test types just
// the entries it is about. The helpers reach widgets by object name and close the dialog without
// running its event loop.
class SweepSetup : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        *DimBlock = {1, 1e12, 1e9, 1e6, 1000, 1e9, "Ohm", "pF", "nH", "MHz", "mil", "nSec"};
        // Frequencies are stored in Hz while the dialog shows MHz. The count agrees with the
        // range: 200 MHz / 1 MHz + 1 = 201.
        ANAPARAM& a = *AnaBlock;
        a.StartFreq = 1780e6;
        a.StopFreq = 1980e6;
        a.StepFreq = 1e6;
        a.PointCount = 201;
        a.CapQ = 1000;
        a.IndQ = 500;
        a.TLineQ = 3000;
        a.DelayMethod = 'S';
        a.ShowRetLoss = 1;
        a.ShowSmith = 1;
        // Set to 1 so that the sweep test can see them cleared; left at 0 they would prove
        // nothing.
        a.SpareFlag1 = a.SpareFlag2 = 1;
        a.DefaultTraces = 1;
        SpecBlock->FilterClass = 'B';
        SpecBlock->CenterFrequency = 1880e6;
        SpecBlock->SystemImpedance = 50;
        // A series 50 ohm resistor between 50 ohm ports: S11 = S22 = 1/3, S21 = S12 = 2/3.
        CIRCUIT& c = *CircuitBlock;
        c.Form = CircuitForm::TwoPort;
        c.PortCount = 2;
        c.NetworkCount = 1;
        // Ports and branches are indexed from 1; element 0 of these arrays is not used here.
        c.Termination[1] = c.Termination[2] = 50.0;
        c.RefFrequency = 1e9;
        c.BranchCount = 1;
        // The whole record is reset first, so no value of an earlier branch stays behind in the
        // fields not set below.
        c.Branch[1] = BranchRecord{};
        c.Branch[1].Kind = BranchKind::R;
        c.Branch[1].Series = 1;
        c.Branch[1].Value1 = 50;
    }

    template <typename Widget>
    static Widget* Find(QDialog& dialog, const char* name)
    {
        // A missing widget is reported under its name, but the pointer is returned either way and
        // the callers use it at once, so the name must match the dialog's object name exactly.
        auto* widget = dialog.findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static void Type(QDialog& dialog, const char* edit, const char* text)
    {
        // setText replaces the whole content, including the blanks the dialog pads its numbers
        // with.
        Find<QLineEdit>(dialog, edit)->setText(text);
    }
    static std::string Text(QDialog& dialog, const char* edit)
    {
        // The text comes back untrimmed, which lets a test check the padding as well.
        return Find<QLineEdit>(dialog, edit)->text().toStdString();
    }
    // Result of the dialog once a handler has closed it; 0 while it stays open.
    static int Closed(TSweep_Setup& dialog, void (TSweep_Setup::*handler)())
    {
        int result = 0;
        // Connected before the handler runs, because finished is emitted from inside it. The
        // lambda writes to a local variable, so use this once per dialog and do not close the
        // dialog again afterwards.
        QObject::connect(&dialog, &QDialog::finished, [&](int r) { result = r == QDialog::Accepted ? IdOk : IdCancel; });
        (dialog.*handler)();
        return result;
    }
};

// Numbers are shown right-aligned in ten characters, after division by the display unit: 1780e6 Hz
// reads "      1780". The proposed file name comes from the filter class, the centre frequency and
// the port count.
TEST_F(SweepSetup, ShowsTheAnalysisBlockInDisplayUnits)
{
    TSweep_Setup dialog;
    EXPECT_EQ(dialog.objectName(), "Sweep_Setup");
    EXPECT_EQ(dialog.windowTitle(), "Sweep Setup");
    EXPECT_EQ(Text(dialog, "StartF"), "      1780");
    EXPECT_EQ(Text(dialog, "StopF"), "      1980");
    EXPECT_EQ(Text(dialog, "StepF"), "         1");
    EXPECT_EQ(Text(dialog, "CapQ"), "      1000");
    EXPECT_EQ(Text(dialog, "IndQ"), "       500");
    EXPECT_EQ(Text(dialog, "LineQ"), "      3000");
    EXPECT_EQ(Text(dialog, "StatusBox"), "Ready");
    EXPECT_EQ(Text(dialog, "SPFilename"), "BP1880.s2p");
    EXPECT_TRUE(Find<QRadioButton>(dialog, "DelayModeDelta")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(dialog, "RetAtten")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(dialog, "PhaseDelay")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(dialog, "Tabana")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(dialog, "Smith")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(dialog, "SPactive")->isChecked());
    EXPECT_EQ(Find<QPushButton>(dialog, "OK")->text(), "Sweep");
    EXPECT_EQ(dialog.findChild<QWidget*>("Panel1")->property("text").toString(), "Frequency is expressed in MHz's");

    // The delay method is read when the dialog is constructed, so the changed value needs a second
    // dialog; the first one would keep showing 'S'.
    AnaBlock->DelayMethod = 'F';
    TSweep_Setup stepMode;
    EXPECT_TRUE(Find<QRadioButton>(stepMode, "DelayModeStep")->isChecked());
}

// Every refusal keeps the dialog open and leaves the analysis block as it was.
TEST_F(SweepSetup, RefusedEntriesChangeNothing)
{
    struct Case {
        const char* edit;
        const char* text;
        const char* message;
    };
    // Each row spoils one entry and leaves the other fields at their valid start. Stop 1700 is a
    // good number refused only against the start of 1780. Step 0.1 would need 2001 points, and the
    // smallest step offered is 200 / 1001 = 0.1998 MHz.
    const Case cases[] = {
        {"StartF", "abc", "Start Sweep (MHz) must be a number from 0 to 1000000"},
        {"StopF", "1980x", "Stop Sweep (MHz) must be a number above 0 up to 1000000"},
        {"StepF", "nan",
         "Step Freq (- # of pts) must be a step in MHz above 0 up to 1000000, or minus the number of intervals"},
        {"CapQ", "", "Cap Q must be a number from 0 to 1000000000000000 (0 for no loss)"},
        {"IndQ", "-5", "Ind Q must be a number from 0 to 1000000000000000 (0 for no loss)"},
        {"LineQ", "1,5", "TLine Q must be a number from 0 to 1000000000000000 (0 for no loss)"},
        {"StopF", "1700", "Stop Freq. must > Start Freq."},
        {"StepF", "0", "Step Freq. must not be 0"},
        {"StepF", "-0.5", "A negative Step Freq. counts the intervals: enter -1 or less"},
        {"StepF", "0.1", "Too Many Points, Min Step is   0.1998 MHz "},
    };
    // A byte-wise copy catches a change in any field of the block, also in those no row names.
    const auto before = Bytes(*AnaBlock);
    for (const Case& c : cases) {
        ui.ClearMessages();
        TSweep_Setup dialog;
        Type(dialog, c.edit, c.text);
        // Ticked as a second, valid change: if the handler stored check boxes before it had judged
        // the numbers, the comparison below would show it.
        Find<QCheckBox>(dialog, "Tabana")->setChecked(true);
        // 0 means that finished was not emitted, so the dialog is still open for a correction.
        EXPECT_EQ(Closed(dialog, &TSweep_Setup::OKClick), 0) << c.text;
        EXPECT_EQ(ui.Messages().size(), 1u) << c.text;
        EXPECT_EQ(ui.LastMessage(), c.message);
        EXPECT_TRUE(Bytes(*AnaBlock) == before) << c.edit << " " << c.text;
    }
    EXPECT_EQ(ui.Messages().back().caption, "Corvane");
}

// Step -4 asks for four intervals: (200 - 100) / 4 = 25 MHz, hence five points at 100, 125, 150,
// 175 and 200 MHz. The entries also show that surrounding blanks, a plus sign and an exponent are
// accepted.
TEST_F(SweepSetup, SweepStoresTheEntriesAndFillsThePoints)
{
    const testing::ProgressIntervalScope everyPoint(std::chrono::milliseconds(0)); // the box shows "n/N"
    TSweep_Setup dialog;
    Type(dialog, "StartF", " 100 ");
    Type(dialog, "StopF", "200");
    Type(dialog, "StepF", "-4");
    Type(dialog, "CapQ", "0");
    Type(dialog, "IndQ", "250");
    Type(dialog, "LineQ", "+3e3");
    Find<QRadioButton>(dialog, "DelayModeStep")->setChecked(true);
    Find<QCheckBox>(dialog, "Smith")->setChecked(false);
    Find<QCheckBox>(dialog, "Tabana")->setChecked(true);
    EXPECT_EQ(Closed(dialog, &TSweep_Setup::OKClick), IdOk);
    EXPECT_TRUE(ui.Messages().empty());

    const ANAPARAM& a = *AnaBlock;
    EXPECT_EQ(a.StartFreq, 100e6);
    EXPECT_EQ(a.StopFreq, 200e6);
    EXPECT_EQ(a.StepFreq, 25e6);
    EXPECT_EQ(a.PointCount, 5);
    EXPECT_EQ(a.CapQ, 1e6); // 0 means no loss
    EXPECT_EQ(a.IndQ, 250);
    EXPECT_EQ(a.TLineQ, 3000);
    EXPECT_EQ(a.DelayMethod, 'F');
    EXPECT_EQ(a.ShowRetLoss, 1);
    EXPECT_EQ(a.ShowPhaseDelay, 0);
    EXPECT_EQ(a.ShowTabular, 1);
    EXPECT_EQ(a.ShowSmith, 0);
    EXPECT_EQ(a.SpareFlag1, 0);
    EXPECT_EQ(a.SpareFlag2, 0);
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(a.Point[n].Frequency, 100e6 + (n - 1) * 25e6);
        // Series R between equal terminations: S11 = R/(R + 2 Z0) = 1/3, S21 = 2 Z0/(R + 2 Z0) = 2/3.
        EXPECT_NEAR(std::abs(a.Point[n].S[1][1] - 1.0 / 3), 0, 1e-12);
        EXPECT_NEAR(std::abs(a.Point[n].S[1][2] - 2.0 / 3), 0, 1e-12);
    }
    // The dialog object outlives its closing, so the last progress text can still be read.
    EXPECT_EQ(Text(dialog, "StatusBox"), "5/5");
    EXPECT_FALSE(ui.Busy());
}

// A start of 0 is taken: the first point is analysed at 0.0001 Hz, and every element
// kind, series and shunt, gives a finite S-matrix there.
TEST_F(SweepSetup, StartAtZeroSweepsEveryKindJustOffDc)
{
    using namespace BranchKind;
    // The values go to Value1, Value2 and so on in the order listed; their meaning depends on the
    // kind.
    struct Element {
        int32_t kind;
        std::vector<double> values;
    };
    const Element elements[] = {
        {R, {75.0}}, {C, {2.2e-12}}, {L, {8.2e-9}}, {PLC, {5e-12, 5e-9}}, {SLC, {2e-12, 12e-9}},
        {TLine, {55.0, 33.0}}, {ShortStub, {60.0, 40.0}}, {OpenStub, {45.0, 25.0}}, {TLineC, {50.0, 2e-12, 90.0}},
        {Xformer, {1.7}}, {AllPass1, {3e-12, 7e-9}}, {AllPass2Lo, {1e-12, 4e-9, 3e-12, 6e-9}},
        {AllPass2Hi, {1e-12, 4e-9, 3e-12, 6e-9}}, {AmpSeries, {2e-12, 9e-9, 30.0}}, {AmpShunt, {2e-12, 9e-9, 30.0}},
        {AmpCombo, {2e-12, 9e-9, 30.0, 3e-12, 5e-9, 20.0, 50.0}}, {CLC, {1e-12, 3e-12, 4e-9}},
        {LCL, {3e-9, 2e-12, 6e-9}}, {CLL, {2e-9, 1e-12, 9e-9}}, {CCL, {1.5e-12, 2.5e-12, 7e-9}},
        {NotchStub, {1e-12, 2e-12, 60.0, 90.0}}, {CoupledLines, {70.0, 40.0, 1e9, 90.0}},
        {StubLineStub, {80.0, 30.0, 80.0, 90.0, 1e9}}, {StubTriple, {60.0, 50.0, 12.0, 90.0, 1e9}},
        {InverterPi, {4e-9}}, {InverterTee, {-2e-12}},
    };
    for (const Element& e : elements) {
        for (int32_t series : {0, 1}) {
            BranchRecord& b = CircuitBlock->Branch[1];
            // Without this reset a kind with few values would inherit the rest from the kind
            // before it.
            b = BranchRecord{};
            b.Kind = e.kind;
            b.Series = series;
            // The record has separate named fields, not an array; this table lets the loop fill
            // them by index. It has seven entries, as many as AmpCombo, the longest list above,
            // needs.
            double* field[] = {&b.Value1, &b.Value2, &b.Value3, &b.Value4, &b.Value5, &b.Value6, &b.Value7};
            for (size_t k = 0; k < e.values.size(); ++k)
                *field[k] = e.values[k];
            ui.ClearMessages();
            TSweep_Setup dialog;
            Type(dialog, "StartF", "0");
            Type(dialog, "StopF", "2000");
            Type(dialog, "StepF", "1000");
            // Stops the test here, since after a refused sweep the points below would belong to an
            // earlier element.
            ASSERT_EQ(Closed(dialog, &TSweep_Setup::OKClick), IdOk) << e.kind << " " << ui.LastMessage();
            ASSERT_EQ(AnaBlock->PointCount, 3);
            // The block keeps the 0 the user typed; just the analysed point is moved, to 0.0001
            // Hz.
            EXPECT_EQ(AnaBlock->StartFreq, 0.0);
            EXPECT_EQ(AnaBlock->Point[1].Frequency, 0.0001);
            for (int r = 1; r <= 2; ++r)
                for (int c = 1; c <= 2; ++c)
                    EXPECT_TRUE(std::isfinite(std::abs(AnaBlock->Point[1].S[r][c])))
                        << "kind " << e.kind << " series " << series << " S" << r << c;
            // The display traces are computed from the S-matrix, and a logarithm or a division
            // there could still give an infinite value from finite elements.
            for (int t = 1; t <= AnaBlock->TraceCount; ++t)
                EXPECT_TRUE(std::isfinite(AnaBlock->Trace[t].Values[1])) << "kind " << e.kind << " trace " << t;
        }
    }
}

// The name typed in the dialog is not the last word: the file chooser's answer "swept" decides
// where the file goes, and ".s2p" is added to it.
TEST_F(SweepSetup, WritesTheSweptFileUnderTheChosenName)
{
    TSweep_Setup dialog;
    Type(dialog, "StartF", "1000");
    Type(dialog, "StopF", "1500");
    Type(dialog, "StepF", "250");
    Find<QCheckBox>(dialog, "SPactive")->setChecked(true);
    Type(dialog, "SPFilename", "my.filter");
    ui.ChooseFileNext(WorkFile("swept").string()); // no extension: the file's own is added
    EXPECT_EQ(Closed(dialog, &TSweep_Setup::OKClick), IdOk);

    std::ifstream file(WorkFile("swept.s2p"));
    std::string line;
    std::getline(file, line);
    EXPECT_EQ(line, "! Corvane for Windows Ver. 1.0");
    std::getline(file, line);
    EXPECT_EQ(line, "# MHz  S  RI  R  50.000000");
    std::getline(file, line);
    // Read twice in a row: the third line is passed over unchecked and the fourth is the first
    // data line.
    std::getline(file, line);
    // A two-port line holds the frequency, then S11, S21, S12 and S22 as real and imaginary parts.
    // Frequencies are in the unit the header names, here MHz.
    EXPECT_EQ(line, "1000 0.333333333 0 0.666666667 0 0.666666667 0 0.333333333 0");

    const TouchstoneReadResult read = ReadTouchstoneFile(WorkFile("swept.s2p").string());
    ASSERT_TRUE(read.Ok()) << read.error;
    ASSERT_EQ(read.data.points.size(), 3u);
    for (const SweepPoint& p : read.data.points) {
        EXPECT_NEAR(std::abs(TouchstoneElement(p, 1, 1) - 1.0 / 3), 0, 5e-7);
        EXPECT_NEAR(std::abs(TouchstoneElement(p, 2, 1) - 2.0 / 3), 0, 5e-7);
    }
    // The reader turns the file's MHz back into Hz.
    EXPECT_EQ(read.data.points[2].Frequency, 1500e6);
}

// A minimum-loss pad from 50 ohm (port 1) to 100 ohm (port 2), analysed between those
// terminations, is matched at both ends. The file's header says R 50, so it must hold
// the pad referred to 50 ohm at both ports. Reference: the pad's open-circuit
// impedance matrix (shunt Rp at port 1, series Rs towards port 2: Z11 = Rp, Z12 = Z21
// = Rp, Z22 = Rp + Rs) and S = (Z - 50)(Z + 50)^-1, a route that shares nothing with
// the writer's wave transformation. scikit-rf's renormalize gives the same numbers;
// it is not installed here. The file keeps nine digits: tolerance 1e-8.
TEST_F(SweepSetup, UnequallyTerminatedTwoPortIsWrittenReferredToTheHeaderImpedance)
{
    // Both resistors come to 70.71 ohm. From port 1 the pad shows 70.71 in parallel with 70.71 +
    // 100, which is 50 ohm; from port 2 it shows 70.71 plus 70.71 in parallel with 50, which is
    // 100 ohm.
    const double rs = std::sqrt(100.0 * 50.0), rp = 50.0 * std::sqrt(2.0);
    CIRCUIT& c = *CircuitBlock;
    c.Termination[1] = 50.0;
    c.Termination[2] = 100.0;
    c.BranchCount = 2;
    c.Branch[1].Value1 = rs; // branch 1 sits at the port-2 end
    c.Branch[2] = BranchRecord{};
    c.Branch[2].Kind = BranchKind::R;
    c.Branch[2].Series = 0;
    c.Branch[2].Value1 = rp;

    TSweep_Setup dialog;
    Type(dialog, "StartF", "1000");
    Type(dialog, "StopF", "1001");
    Type(dialog, "StepF", "1");
    Find<QCheckBox>(dialog, "SPactive")->setChecked(true);
    ui.ChooseFileNext(WorkFile("pad.s2p").string());
    EXPECT_EQ(Closed(dialog, &TSweep_Setup::OKClick), IdOk);
    // The display keeps the pad's own terminations: matched at port 1.
    EXPECT_NEAR(std::abs(AnaBlock->Point[1].S[1][1]), 0, 1e-12);

    const std::complex<double> z11 = rp, z12 = rp, z22 = rp + rs, r0 = 50;
    const auto det = (z11 + r0) * (z22 + r0) - z12 * z12;
    // Row and column 0 are padding, so the indices are port numbers. Referred to 50 ohm, S11 is
    // about -0.057, S21 about 0.391 and S22 1/3, clearly different from the matched values on the
    // display.
    const std::complex<double> expected[3][3] = {
        {},
        {0, ((z11 - r0) * (z22 + r0) - z12 * z12) / det, 2.0 * r0 * z12 / det},
        {0, 2.0 * r0 * z12 / det, ((z11 + r0) * (z22 - r0) - z12 * z12) / det},
    };
    const TouchstoneReadResult read = ReadTouchstoneFile(WorkFile("pad.s2p").string());
    ASSERT_TRUE(read.Ok()) << read.error;
    ASSERT_EQ(read.data.points.size(), 2u);
    EXPECT_EQ(read.data.options.referenceImpedance, 50);
    for (const SweepPoint& point : read.data.points)
        for (int i = 1; i <= 2; ++i)
            for (int j = 1; j <= 2; ++j)
                EXPECT_NEAR(std::abs(TouchstoneElement(point, i, j) - expected[i][j]), 0, 1e-8) << "S" << i << j;
}

// Declining the replacement skips the file but not the sweep: the dialog still closes with OK and
// the old content stays.
TEST_F(SweepSetup, ExistingFileIsReplacedOnlyWhenTheUserSaysYes)
{
    const auto target = WorkFile("old.s2p");
    for (const int answer : {IdNo, IdYes}) {
        // Written afresh for each answer; the temporary stream closes at the end of the statement,
        // so the content is on disk before the dialog looks.
        std::ofstream(target) << "keep\n";
        TSweep_Setup dialog;
        Find<QCheckBox>(dialog, "SPactive")->setChecked(true);
        ui.ChooseFileNext(target.string());
        ui.AnswerNext(answer);
        EXPECT_EQ(Closed(dialog, &TSweep_Setup::OKClick), IdOk);
        std::ifstream file(target);
        std::string first;
        std::getline(file, first);
        EXPECT_EQ(first, answer == IdYes ? "! Corvane for Windows Ver. 1.0" : "keep");
    }
    EXPECT_EQ(ui.LastMessage(), target.string() + " already exists.\nDo you want to replace it?");
}

// An empty choice stands for a cancelled file chooser and brings no message; a folder that does
// not exist brings the write error. Either way the result is OK with all 201 points, since the
// sweep was done before the file.
TEST_F(SweepSetup, CancelledOrUnwritableFileKeepsTheSweep)
{
    for (const std::string& choice : {std::string(), std::string("/no/such/folder/x.s2p")}) {
        ui.ClearMessages();
        TSweep_Setup dialog;
        Find<QCheckBox>(dialog, "SPactive")->setChecked(true);
        ui.ChooseFileNext(choice);
        EXPECT_EQ(Closed(dialog, &TSweep_Setup::OKClick), IdOk);
        EXPECT_EQ(AnaBlock->PointCount, 201);
        EXPECT_EQ(ui.LastMessage(), choice.empty() ? "" : "Can not write S Parameter File! ");
    }
}

// A multiplexer whose third port connects to nothing: the sweep refuses, the dialog
// closes with Cancel, the analysis stays invalid and no file is asked for.
TEST_F(SweepSetup, FailedSweepClosesWithCancelAndWritesNothing)
{
    CIRCUIT& c = *CircuitBlock;
    c.Form = CircuitForm::MultiPort;
    c.PortCount = 3;
    c.NetworkInPort[1] = 1;
    c.NetworkOutPort[1] = 2;
    // Preset to 1 so that the check below proves the failed sweep cleared it.
    AnaBlock->AnalysisValid = 1;
    TSweep_Setup dialog;
    Find<QCheckBox>(dialog, "SPactive")->setChecked(true);
    EXPECT_EQ(Closed(dialog, &TSweep_Setup::OKClick), IdCancel);
    EXPECT_EQ(ui.LastMessage(), "Unconnected Port, Redo Multiplex Join!");
    EXPECT_EQ(AnaBlock->AnalysisValid, 0);
    EXPECT_TRUE(ui.ScriptUsedUp());
}

// RunSweepSetup opens the dialog itself, so the click is made in a handler registered under the
// dialog's name, which hands back the result as IdOk or IdCancel. The accepted run uses the
// fixture's entries unchanged and gives its 201 points.
TEST_F(SweepSetup, CommandMarksTheAnalysisValidOnlyWhenAccepted)
{
    ui.OnDialog("Sweep_Setup", [](QDialog& d) {
        d.findChild<QPushButton*>("Cancel")->click();
        return d.result() == QDialog::Accepted ? IdOk : IdCancel;
    });
    EXPECT_FALSE(RunSweepSetup());
    EXPECT_EQ(AnaBlock->AnalysisValid, 0);

    ui.OnDialog("Sweep_Setup", [](QDialog& d) {
        d.findChild<QPushButton*>("OK")->click();
        return d.result() == QDialog::Accepted ? IdOk : IdCancel;
    });
    EXPECT_TRUE(RunSweepSetup());
    EXPECT_EQ(AnaBlock->AnalysisValid, 1);
    EXPECT_EQ(AnaBlock->PointCount, 201);
}

} // namespace
} // namespace corvane
