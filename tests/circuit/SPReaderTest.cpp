/*
 * Drives the S-parameter file reader through its dialog and checks what a load leaves in the
 * shared design blocks. The fixture first fills those blocks with a finished 1780 to 1980 MHz
 * sweep, so a successful read has old values to replace and a refused one has values to preserve.
 * A test builds the dialog, sets its boxes, queues a path with ChooseFileNext and only then calls
 * Load, which presses OK and turns the dialog's outcome into IdOk or IdCancel. Results are then
 * read from AnaBlock, DimBlock, CircuitBlock and SpecBlock, or compared with byte copies taken
 * before the load.
 */
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "circuit/forms/TouchstoneReaderDialog.h"
#include "support/DesignState.h"
#include "design/TraceRecord.h"
#include "circuit/Traces.h"

namespace corvane {
namespace {

using testing::Bytes;
using testing::DataFile;
using testing::DesignStateTest;


class SPReader : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        *DimBlock = {1, 1e12, 1e9, 1e6, 1000, 1e9, "Ohm", "pF", "nH", "MHz", "mil", "nSec"};
        ANAPARAM& a = *AnaBlock;
        a.StartFreq = 1780e6;
        a.StopFreq = 1980e6;
        a.StepFreq = 100e6;
        a.PointCount = 3;
        for (int n = 1; n <= 3; ++n) {
            // Points count from 1: n = 3 gives 1780e6 + 2 * 100e6 = 1980e6, which agrees with
            // StopFreq and PointCount.
            a.Point[n].Frequency = 1780e6 + (n - 1) * 100e6;
            a.Point[n].S[1][2] = {0.5, 0.5};
        }
        // These three differ from what the analyser file test expects after its load ('F', 0 and
        // 0), so a load that left them alone would fail there.
        a.DelayMethod = 'S';
        a.ShowTabular = 1;
        a.SpareFlag1 = 1;
        SpecBlock->SystemImpedance = 50;
        CircuitBlock->Form = CircuitForm::TwoPort;
        CircuitBlock->PortCount = 2;
        CircuitBlock->Termination[1] = CircuitBlock->Termination[2] = 50.0;
    }

    // Looks a box up by its Qt object name. ASSERT_NE needs a function returning void, so a
    // missing box is recorded as a failure and null is returned.
    static QCheckBox* Check(QDialog& dialog, const char* name)
    {
        auto* box = dialog.findChild<QCheckBox*>(name);
        EXPECT_NE(box, nullptr) << name;
        return box;
    }
    // Result once the handler has closed the dialog; 0 while it stays open.
    static int Load(TS_PReader& dialog)
    {
        int result = 0;
        // The slot runs inside OKClick when the dialog finishes, so result is set before the
        // return. The connection lasts as long as the dialog but refers to this call's local, so
        // call Load once per dialog.
        QObject::connect(&dialog, &QDialog::finished, [&](int r) { result = r == QDialog::Accepted ? IdOk : IdCancel; });
        dialog.OKClick();
        return result;
    }
    std::string Write(const std::string& name, const std::string& text)
    {
        const auto path = WorkFile(name);
        // Lets a name carry folders, as in "designs.s4p/bp.s2p".
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps each \n as one byte on every platform. The temporary stream closes at
        // the end of the statement, so the text is on disk before the path is handed out.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // The default trace that shows the file's S_ij in dB on the given grid.
    static const TraceRecord* DbTrace(int i, int j, int grid)
    {
        // Searches by ports, grid and domain, so the tests do not depend on the order of the
        // default traces.
        for (int t = 1; t <= 30; ++t) {
            const TraceRecord& r = AnaBlock->Trace[t];
            if (r.FirstPort == i && r.SecondPort == j && r.TraceGrid == grid && r.TraceDomain == TraceDomainCode::Db)
                return &r;
        }
        ADD_FAILURE() << "no dB trace S" << i << j << " on grid " << grid;
        return nullptr;
    }
};

TEST_F(SPReader, FormShowsTheViewFlags)
{
    // Set before the dialog is built, because the boxes are expected to show the flags without any
    // further call.
    AnaBlock->ShowSmith = 1;
    TS_PReader dialog;
    EXPECT_EQ(dialog.objectName(), "S_PReader");
    EXPECT_EQ(dialog.windowTitle(), "S Parameter Reader");
    EXPECT_EQ(dialog.findChild<QLabel*>("Panel1")->text(), "Up to 4 ports  Real,Imag Format");
    EXPECT_EQ(dialog.findChild<QPushButton*>("OK")->text(), "Load");
    EXPECT_FALSE(Check(dialog, "RetAtten")->isChecked());
    EXPECT_FALSE(Check(dialog, "PhaseDelay")->isChecked());
    EXPECT_TRUE(Check(dialog, "Tabana")->isChecked());
    EXPECT_TRUE(Check(dialog, "Smith")->isChecked());
}

// The analyser file (S21 20 dB, S12 -40 dB): the trace named S21 shows the file's S21.
TEST_F(SPReader, ReadsAnAnalyserFileInPlaceOfASweep)
{
    TS_PReader dialog;
    Check(dialog, "RetAtten")->setChecked(true);
    Check(dialog, "Tabana")->setChecked(false);
    ui.ChooseFileNext(DataFile("touchstone-analyser-style.S2P"));
    EXPECT_EQ(Load(dialog), IdOk);
    EXPECT_TRUE(ui.Messages().empty());

    const ANAPARAM& a = *AnaBlock;
    EXPECT_EQ(a.PointCount, 3);
    EXPECT_EQ(a.StartFreq, 100e6);
    EXPECT_EQ(a.StopFreq, 300e6);
    EXPECT_EQ(a.StepFreq, 100e6);
    EXPECT_EQ(a.DelayMethod, 'F');
    EXPECT_EQ(a.ShowRetLoss, 1);
    EXPECT_EQ(a.ShowTabular, 0);
    EXPECT_EQ(a.SpareFlag1, 0);
    EXPECT_EQ(CircuitBlock->Form, CircuitForm::TwoPort);
    EXPECT_EQ(CircuitBlock->PortCount, 2);
    EXPECT_STREQ(DimBlock->FrequencyUnit, "MHz");
    EXPECT_EQ(DimBlock->FrequencyFactor, 1e6);
    EXPECT_EQ(a.TraceCount, 30);

    // dB values as the file states them (the conversion is exact to 1e-9 dB).
    const TraceRecord* s21 = DbTrace(2, 1, TraceGridCode::Attenuation);
    const TraceRecord* s11 = DbTrace(1, 1, TraceGridCode::ReturnLoss);
    const TraceRecord* s22 = DbTrace(2, 2, TraceGridCode::ReturnLoss);
    // Stops here if a trace is missing, since the loop below dereferences all three.
    ASSERT_TRUE(s21 && s11 && s22);
    const double fileS21[] = {20, 19.5, 18.75}, fileS11[] = {-20, -18.5, -16.25}, fileS22[] = {-15, -14, -13.5};
    for (int n = 1; n <= 3; ++n) {
        // Values counts from 1 and the expected arrays from 0, hence n - 1.
        EXPECT_NEAR(s21->Values[n], fileS21[n - 1], 1e-9) << n;
        EXPECT_NEAR(s11->Values[n], fileS11[n - 1], 1e-9) << n;
        EXPECT_NEAR(s22->Values[n], fileS22[n - 1], 1e-9) << n;
    }
}

// A 3-port file makes a 3-port analysis; the design's 2-port circuit stays as it was,
// ready for its next sweep.
TEST_F(SPReader, ThreePortFileMakesAThreePortAnalysisAndKeepsTheCircuit)
{
    const auto circuit = Bytes(*CircuitBlock);
    TS_PReader dialog;
    ui.ChooseFileNext(DataFile("touchstone-toolkit-style.s3p"));
    EXPECT_EQ(Load(dialog), IdOk);
    EXPECT_EQ(Bytes(*CircuitBlock), circuit);
    // The port count now comes from the analysis: 3 here, while CircuitBlock still says 2.
    EXPECT_EQ(MeasuredPortCount(*AnaBlock), 3);
    EXPECT_EQ(TracePortLimit(), 3);
    EXPECT_FALSE(AnalysisIsTwoPort());
    EXPECT_EQ(AnaBlock->PointCount, 2);
    EXPECT_EQ(AnaBlock->StepFreq, 0.5e9);
    EXPECT_STREQ(DimBlock->FrequencyUnit, "GHz");
    EXPECT_EQ(DimBlock->FrequencyFactor, 1e9);
}

// The file's reference impedance is the one its points are read against; the design's
// system impedance and terminations keep their values.
TEST_F(SPReader, ReferenceImpedanceStaysWithTheReadPoints)
{
    // After the frequency come dB and angle pairs in the Touchstone two-port order S11, S21, S12,
    // S22. The -20 dB of S11 is a magnitude of 10^(-20/20) = 0.1.
    const std::string path = Write("z75.s2p", "# MHz S DB R 75\n1880 -20 0 -0.1 90 -0.1 90 -20 0\n");
    TS_PReader dialog;
    ui.ChooseFileNext(path);
    EXPECT_EQ(Load(dialog), IdOk);
    EXPECT_EQ(SpecBlock->SystemImpedance, 50);
    EXPECT_EQ(CircuitBlock->Termination[1], Complex(50, 0));
    EXPECT_EQ(CircuitBlock->Termination[2], Complex(50, 0));
    EXPECT_EQ(AnalysisTermination(1), Complex(75, 0));
    EXPECT_EQ(AnalysisTermination(2), Complex(75, 0));
    EXPECT_TRUE(AnalysisIsTwoPort());
    EXPECT_EQ(AnaBlock->PointCount, 1);
    EXPECT_EQ(AnaBlock->StartFreq, 1880e6);
    EXPECT_EQ(AnaBlock->StepFreq, 0); // one point has no step
    EXPECT_NEAR(std::abs(AnaBlock->Point[1].S[1][1]), 0.1, 1e-12);
}

// Every refused file: its message, Cancel, and every block as it was.
TEST_F(SPReader, RefusedFilesLeaveTheDesignAsItWas)
{
    std::string tooMany = "# Hz S RI R 50\n";
    // Each line is well formed with its nine numbers, so only the number of frequencies can be
    // refused.
    for (int n = 1; n <= 1003; ++n)
        tooMany += std::to_string(n) + " 0.1 0 0.9 0 0.9 0 0.1 0\n";
    struct Case {
        std::string path;
        const char* message;
    };
    const Case cases[] = {
        {Write("letters.s2p", "# MHz S RI R 50\n100 0.1 0 O.9 0 0.9 0 0.1 0\n"),
         "S Parameter File line 2: bad number \"O.9\"! "},
        {Write("pair.s2p", "# MHz S RI R 75\n100 0.1 0 0.9 0 0.9 0 0.1 0\n200 0.1 0 0.9 0 0.9 0\n"),
         "S Parameter File line 3: needs 9 numbers, found 7! "},
        {Write("nine.s9p", "100 0.1 0\n"), "Only 2, 3 and 4 port files (.s2p, .s3p, .s4p) can be read! "},
        {Write("set.s2p/data", "100 0.1 0 0.9 0 0.9 0 0.1 0\n"),
         "Only 2, 3 and 4 port files (.s2p, .s3p, .s4p) can be read! "},
        {Write("many.s2p", tooMany), "File contains too many frequencies!"},
        {WorkFile("missing.s2p").string(), "Can not read S Parameter File! "},
    };
    // Copied once before the loop, so a change left behind by one case would also show in those
    // after it.
    const auto ana = Bytes(*AnaBlock);
    const auto circuit = Bytes(*CircuitBlock);
    const auto dims = Bytes(*DimBlock);
    const auto spec = Bytes(*SpecBlock);
    for (const Case& c : cases) {
        ui.ClearMessages();
        TS_PReader dialog;
        // Gives the dialog a view flag that must not reach AnaBlock when the file is refused.
        Check(dialog, "Smith")->setChecked(true);
        ui.ChooseFileNext(c.path);
        EXPECT_EQ(Load(dialog), IdCancel) << c.path;
        EXPECT_EQ(ui.LastMessage(), c.message);
        // Comparing inside EXPECT_TRUE keeps a failure from printing whole blocks.
        EXPECT_TRUE(Bytes(*AnaBlock) == ana) << c.path;
        EXPECT_TRUE(Bytes(*CircuitBlock) == circuit) << c.path;
        EXPECT_TRUE(Bytes(*DimBlock) == dims) << c.path;
        EXPECT_TRUE(Bytes(*SpecBlock) == spec) << c.path;
    }
}

TEST_F(SPReader, DottedFolderDoesNotDecideThePortCount)
{
    // Read as a four-port file, this point would need 1 + 2 * 16 = 33 numbers, so IdOk also shows
    // that the file's own extension was used.
    const std::string path = Write("designs.s4p/bp.s2p", "# GHz S RI R 50\n1 0.1 0 0.9 0 0.9 0 0.1 0\n");
    TS_PReader dialog;
    ui.ChooseFileNext(path);
    EXPECT_EQ(Load(dialog), IdOk);
    EXPECT_EQ(CircuitBlock->PortCount, 2);
}

TEST_F(SPReader, CancelledChoiceReadsNothing)
{
    const auto ana = Bytes(*AnaBlock);
    TS_PReader dialog;
    // The ticked box must not reach AnaBlock either, which the byte comparison covers.
    Check(dialog, "RetAtten")->setChecked(true);
    ui.ChooseFileNext("");
    EXPECT_EQ(Load(dialog), IdCancel);
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_TRUE(Bytes(*AnaBlock) == ana);
}

TEST_F(SPReader, CommandMarksTheAnalysisValidOnlyWhenAFileWasRead)
{
    // RunSPReader makes its own dialog, so the handler finds the OK button and clicks it. A
    // QDialog's result starts as Rejected, so one that is still open also counts as IdCancel.
    auto load = [](QDialog& d) {
        d.findChild<QPushButton*>("OK")->click();
        return d.result() == QDialog::Accepted ? IdOk : IdCancel;
    };
    ui.OnDialog("S_PReader", load);
    // The cancelled run comes first, while AnalysisValid is still 0; after a successful load the
    // flag would already be 1.
    ui.ChooseFileNext("");
    EXPECT_FALSE(RunSPReader());
    EXPECT_EQ(AnaBlock->AnalysisValid, 0);

    ui.ChooseFileNext(DataFile("touchstone-simulator-style.s2p"));
    EXPECT_TRUE(RunSPReader());
    EXPECT_EQ(AnaBlock->AnalysisValid, 1);
    EXPECT_EQ(AnaBlock->PointCount, 3);
}

} // namespace
} // namespace corvane
