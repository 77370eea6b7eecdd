#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "views/Markers.h"
#include "views/forms/MarkerDialog.h"
#include "circuit/Traces.h"
#include "views/forms/AnalysisPlotWindow.h"
#include "views/forms/MarkerDialog.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

// A 201-point sweep from 1780 to 1980 MHz (1 MHz apart) of a design centred at
// 1880 MHz with 50 MHz bandwidth and a 3 dB cut-off level.
class Markers : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        AnaBlock->AnalysisValid = 1; // a plot shows traces only of a valid analysis
        testing::SetDisplayUnits({"MHz", "Ohm", "nSec"});
        SpecBlock->CenterFrequency = 1880e6;
        SpecBlock->Bandwidth = 50e6;
        SpecBlock->BandwidthLevelDb = 3;
        CircuitBlock->Form = CircuitForm::TwoPort;
        CircuitBlock->PortCount = 2;
        AnaBlock->StartFreq = 1780e6;
        AnaBlock->StopFreq = 1980e6;
        AnaBlock->PointCount = 201;
        for (int i = 1; i <= 201; ++i)
            AnaBlock->Point[i].Frequency = 1780e6 + (i - 1) * 1e6;
        AnaBlock->GridRef[1] = -1; // attenuation axis follows the pass-band top
    }

    // Marker frequencies in MHz, in order.
    void SetMarkersMHz(std::vector<double> mhz)
    {
        for (size_t m = 0; m < 5; ++m)
            AnaBlock->MarkerFreq[m] = mhz[m] * 1e6;
    }

    // The two-port defaults, 50-ohm ports and the default markers; at marker 3 port 1
    // matched (S11 = 0) and S22 = 1/3, which gives 50 x (4/3)/(2/3) = 100 ohms.
    void SetPortImpedancesAtMarker3()
    {
        SetDefaultTraces();
        CircuitBlock->Termination[1] = 50;
        CircuitBlock->Termination[2] = 50;
        SetMarkersMHz({1780, 1855, 1880, 1905, 1980});
        AnaBlock->Point[101].S[1][1] = 0;
        AnaBlock->Point[101].S[2][2] = 1.0 / 3.0;
    }

    static std::vector<std::string> Lines(const MarkerReadout& r)
    {
        std::vector<std::string> lines{r.header};
        for (const MarkerTraceLine& line : r.traces)
            lines.push_back(line.text);
        return lines;
    }

    static std::string Text(const TMarkerDef& d, const char* name)
    {
        return d.findChild<QLineEdit*>(name)->text().toStdString();
    }
};

// ---- Marker dialog ------------------------------------------------------------------

TEST_F(Markers, DialogProposesDefaultsFromSweepAndDesign)
{
    AnaBlock->MarkerFreq[0] = 0;
    AnaBlock->BandwidthLevel = 0;
    TMarkerDef dialog;
    // "%-10.5g": left-aligned in ten characters.
    EXPECT_EQ(Text(dialog, "Edit1"), "1780      ");
    EXPECT_EQ(Text(dialog, "Edit2"), "1855      ");
    EXPECT_EQ(Text(dialog, "Edit3"), "1880      ");
    EXPECT_EQ(Text(dialog, "Edit4"), "1905      ");
    EXPECT_EQ(Text(dialog, "Edit5"), "1980      ");
    EXPECT_EQ(Text(dialog, "Edit6"), "3         "); // level 0 takes the cut-off level
    EXPECT_EQ(dialog.findChild<QLabel*>("Panel1")->text().toStdString(), "Frequency expressed in MHz");
    EXPECT_EQ(AnaBlock->MarkerFreq[1], 1855e6); // written at once, before OK
}

TEST_F(Markers, DialogKeepsSetMarkersAndAZeroLevel)
{
    SetMarkersMHz({1800, 1810, 1820, 1830, 1840});
    AnaBlock->BandwidthLevel = 0;
    TMarkerDef dialog;
    EXPECT_EQ(Text(dialog, "Edit2"), "1810      ");
    EXPECT_EQ(AnaBlock->BandwidthLevel, 0);
}

TEST_F(Markers, BandWiderThanTheSweepPutsEdgeMarkersOnItsEnds)
{
    SpecBlock->Bandwidth = 400e6;
    AnaBlock->MarkerFreq[0] = -1;
    TMarkerDef dialog;
    EXPECT_EQ(AnaBlock->MarkerFreq[1], 1780e6);
    EXPECT_EQ(AnaBlock->MarkerFreq[2], 1880e6);
    EXPECT_EQ(AnaBlock->MarkerFreq[3], 1980e6);
}

TEST_F(Markers, BeforeAnySweepTheEndMarkersTakeTheSweepRange)
{
    AnaBlock->PointCount = 0;
    AnaBlock->MarkerFreq[0] = 0;
    TMarkerDef dialog;
    EXPECT_EQ(AnaBlock->MarkerFreq[0], 1780e6);
    EXPECT_EQ(AnaBlock->MarkerFreq[4], 1980e6);
}

TEST_F(Markers, OkStoresBoxesInTheFrequencyUnit)
{
    DimBlock->FrequencyFactor = 1e9;
    CopyText(DimBlock->FrequencyUnit, "GHz");
    SetMarkersMHz({1800, 1810, 1820, 1830, 1840});
    AnaBlock->BandwidthLevel = 3;
    ui.OnDialog("MarkerDef", [](QDialog& d) {
        d.findChild<QLineEdit*>("Edit1")->setText("1.9");
        d.findChild<QLineEdit*>("Edit6")->setText("1.5");
        d.findChild<QPushButton*>("OK_But")->click();
        return d.result() == QDialog::Accepted ? IdOk : IdCancel;
    });
    RunMarkerSetup();
    EXPECT_DOUBLE_EQ(AnaBlock->MarkerFreq[0], 1.9e9);
    EXPECT_DOUBLE_EQ(AnaBlock->MarkerFreq[2], 1820e6); // shown as 1.82 and read back
    EXPECT_EQ(AnaBlock->BandwidthLevel, 1.5);
}

// A box that holds no frequency is refused with one message naming the marker; the
// dialog stays open and no box is stored.
TEST_F(Markers, OkRefusesABoxThatIsNoFrequencyAndStoresNothing)
{
    DimBlock->FrequencyFactor = 1e9;
    CopyText(DimBlock->FrequencyUnit, "GHz");
    SetMarkersMHz({1800, 1810, 1820, 1830, 1840});
    ui.OnDialog("MarkerDef", [](QDialog& d) {
        d.findChild<QLineEdit*>("Edit1")->setText("1.9");
        d.findChild<QLineEdit*>("Edit2")->setText("abc");
        d.findChild<QPushButton*>("OK_But")->click();
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_TRUE(d.findChild<QLineEdit*>("Edit2")->hasSelectedText());
        return IdCancel;
    });
    RunMarkerSetup();
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.LastMessage(), "Marker 2 (GHz) must be a number above 0 up to 1000");
    EXPECT_EQ(AnaBlock->MarkerFreq[0], 1800e6);
}

TEST_F(Markers, ResetThenCancelKeepsTheDefaults)
{
    SetMarkersMHz({1800, 1810, 1820, 1830, 1840});
    ui.OnDialog("MarkerDef", [](QDialog& d) {
        d.findChild<QLineEdit*>("Edit3")->setText("1900");
        d.findChild<QPushButton*>("Reset")->click();
        EXPECT_EQ(d.findChild<QLineEdit*>("Edit3")->text().toStdString(), "1880      ");
        d.findChild<QPushButton*>("BitBtn2")->click();
        return IdCancel;
    });
    RunMarkerSetup();
    const double expected[] = {1780e6, 1855e6, 1880e6, 1905e6, 1980e6};
    for (int m = 0; m < 5; ++m)
        EXPECT_EQ(AnaBlock->MarkerFreq[m], expected[m]) << m;
}

TEST_F(Markers, HelpOpensItsPage)
{
    TMarkerDef dialog;
    dialog.findChild<QPushButton*>("CallHelp")->click();
    ASSERT_EQ(ui.OpenedUrls().size(), 1u);
    EXPECT_NE(ui.OpenedUrls()[0].find("html/corv3i0j.htm"), std::string::npos) << ui.OpenedUrls()[0];
}

// ---- Readout ------------------------------------------------------------------------

// Two-port defaults: each marker reads S11 and S22 in dB, then S21 in dBc against the
// S21 maximum (-1 dB at 1880 MHz, so the centre marker reads 0 dBc).
TEST_F(Markers, ReturnLossWindowReadsReflectionsInDbAndTransmissionInDbc)
{
    SetDefaultTraces();
    for (int i = 1; i <= 201; ++i) {
        AnaBlock->Trace[2].Values[i] = -20;
        AnaBlock->Trace[3].Values[i] = -25.5;
        AnaBlock->Trace[4].Values[i] = -1 - 0.1 * std::abs(i - 101); // top at point 101
    }
    SetMarkersMHz({1780, 1855, 1880, 1905, 1980});
    const std::vector<MarkerReadout> r = MarkerReadouts(1);
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(Lines(r[2]), (std::vector<std::string>{"Mkr3  1880  MHz", " S11: -20 dB", " S22: -25.5 dB", " S21: 0   dBc"}));
    EXPECT_EQ(r[2].point, 101);
    // 1855 MHz is point 76, 25 points below the top: -3.5 dB, 2.5 dB below the top.
    EXPECT_EQ(Lines(r[1])[3], " S21: -2.5 dBc");
    EXPECT_EQ(AnaBlock->PlotReference, -1);
    // The phase window reads the phase and delay traces instead.
    AnaBlock->Trace[5].Values[101] = -45.25;
    AnaBlock->Trace[6].Values[101] = 2.5e-9;
    EXPECT_EQ(Lines(MarkerReadouts(2)[2]),
              (std::vector<std::string>{"Mkr3  1880  MHz", " S21: -45.2 dg", " S21: 2.5 nSec"}));
}

TEST_F(Markers, ThreePortReadsOnlyS11AmongReflectionsAndDbcAgainstZero)
{
    CircuitBlock->Form = CircuitForm::MultiPort;
    CircuitBlock->PortCount = 3;
    SetDefaultTraces();
    for (int t = 2; t <= 6; ++t)
        AnaBlock->Trace[t].Values[101] = -10.0 - t;
    SetMarkersMHz({1780, 1855, 1880, 1905, 1980});
    const std::vector<std::string> lines = Lines(MarkerReadouts(1)[2]);
    // Traces 2..4 are S11, S22, S33 on the return-loss grid; 5 and 6 S21 and S31.
    EXPECT_EQ(lines, (std::vector<std::string>{"Mkr3  1880  MHz", " S11: -12 dB", " S21: -15 dBc", " S31: -16 dBc"}));
}

TEST_F(Markers, SmithMarkerReadsThePortImpedance)
{
    SetPortImpedancesAtMarker3();
    std::vector<std::string> lines = Lines(MarkerReadouts(3)[2]);
    EXPECT_EQ(lines, (std::vector<std::string>{"Mkr3  1880  MHz", " S11: 50   ,0    i Ohm", " S22: 100  ,0    i Ohm"}));
    DimBlock->ImpedanceFactor = 1000;
    CopyText(DimBlock->ImpedanceUnit, "KOhm");
    lines = Lines(MarkerReadouts(3)[2]);
    EXPECT_EQ(lines[1], " S11: 0.05 ,0    i KOhm");
}

// The marker frequency and the readouts in every display unit keep their digits with
// no exponent: 1880 MHz in Hz, a delay in seconds, 50 ohms in milliohms.
TEST_F(Markers, ReadoutsKeepTheirDigitsInEveryUnit)
{
    SetPortImpedancesAtMarker3();
    AnaBlock->Trace[6].Values[101] = 2.5e-9;
    struct Unit {
        double frequencyFactor;
        const char* frequencyUnit;
        double timeFactor;
        const char* timeUnit;
        double impedanceFactor;
        const char* impedanceUnit;
        const char* header;
        const char* delay;
        const char* s11;
    };
    const Unit units[] = {
        {1, "Hz", 1, "sec", 0.001, "mOhm", "Mkr3  1880000000Hz", " S21: 0.0000000025 sec", " S11: 50000,0    i mOhm"},
        {1e3, "KHz", 1e3, "msec", 1e6, "MOhm", "Mkr3  1880000KHz", " S21: 0.0000025 msec", " S11: 0.00005,0    i MOhm"},
        {1e9, "GHz", 1e6, "uSec", 1, "Ohm", "Mkr3  1.88  GHz", " S21: 0.0025 uSec", " S11: 50   ,0    i Ohm"},
    };
    for (const Unit& u : units) {
        DimBlock->FrequencyFactor = u.frequencyFactor;
        CopyText(DimBlock->FrequencyUnit, u.frequencyUnit);
        DimBlock->TimeFactor = u.timeFactor;
        CopyText(DimBlock->TimeUnit, u.timeUnit);
        DimBlock->ImpedanceFactor = u.impedanceFactor;
        CopyText(DimBlock->ImpedanceUnit, u.impedanceUnit);
        EXPECT_EQ(Lines(MarkerReadouts(2)[2])[0], u.header);
        EXPECT_EQ(Lines(MarkerReadouts(2)[2])[2], u.delay);
        EXPECT_EQ(Lines(MarkerReadouts(3)[2])[1], u.s11);
    }
}

TEST_F(Markers, MarkersOutsideTheSweepMoveToItsEnds)
{
    SetMarkersMHz({1000, 1855, 1880, 1905, 2500});
    const std::vector<MarkerReadout> r = MarkerReadouts(1);
    EXPECT_EQ(AnaBlock->MarkerFreq[0], 1780e6);
    EXPECT_EQ(AnaBlock->MarkerFreq[4], 1980e6);
    EXPECT_EQ(r[0].point, 1);
    EXPECT_EQ(r[4].point, 201);
}

// ---- Bandwidth level ------------------------------------------------------------------

TEST_F(Markers, RefusedBandwidthIsAskedAgainWithTheLevelKept)
{
    AnaBlock->BandwidthLevel = 1;
    ui.TypeNext("-3");
    ui.TypeNext("many");
    ui.TypeNext("3");
    DefineBandwidthLevel();
    EXPECT_EQ(AnaBlock->BandwidthLevel, 3);
    const auto& asked = ui.Messages();
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_EQ(asked[0].caption, "Define Bandwidth");
    EXPECT_EQ(asked[0].text, "Current Bandwidth:     1 dB");
    EXPECT_EQ(asked[1].text, "Bandwidth (dB) must be a number from 0 to 300");
    EXPECT_EQ(asked[2].text, "Current Bandwidth:     1 dB");
    EXPECT_EQ(asked[4].text, "Current Bandwidth:     1 dB");
    // A cancelled question measures at the pass band's top.
    ui.TypeNext(std::nullopt);
    DefineBandwidthLevel();
    EXPECT_EQ(AnaBlock->BandwidthLevel, 0);
}

// ---- Cursor -------------------------------------------------------------------------

// A 2100 x 1600 pixel window: one pixel is five page units each way, so pixel (25, 20)
// is the grid's top-left corner (125, 100) and pixel y 1495 its bottom line (7475).
class Cursor : public Markers {
protected:
    void SetUp() override
    {
        Markers::SetUp();
        AnaBlock->MarkerFreq[0] = 1;
        AnaBlock->PlotKind = 1;
    }
    static void Open(TPlot& plot)
    {
        plot.resize(2100, 1600);
        plot.ScaleA = 5;
        plot.ScaleB = 10;
        plot.ActivateCursor1Click();
    }
};

TEST_F(Cursor, ReadsFrequencyAndDistancesFromTheTopLine)
{
    TPlot plot;
    plot.resize(2100, 1600);
    plot.CursorPos(25, 20); // off: nothing
    EXPECT_EQ(plot.CursorLeftLines[0], "");
    Open(plot);
    QAction* entry = plot.PopupMenu()->findChild<QAction*>("ActivateCursor1");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text().toStdString(), "Turn Cursor Off");

    plot.CursorPos(25, 20);
    EXPECT_EQ(plot.CursorLeftLines, (std::array<std::string, 3>{"Freq:1780  MHz", "A Scale:0  ", "B Scale:0  "}));
    plot.CursorPos(25, 1495); // bottom line: ten divisions of 5 and of 10 dB
    EXPECT_EQ(plot.CursorLeftLines[1], "A Scale:50 ");
    EXPECT_EQ(plot.CursorLeftLines[2], "B Scale:100");
    // Page x 4085 is 3960/7925 of the 200 MHz span in: 1879.94 MHz.
    plot.CursorPos(817, 20);
    EXPECT_EQ(plot.CursorLeftLines[0], "Freq:1880  MHz");
    EXPECT_DOUBLE_EQ(plot.CursorFreq, 1780e6 + 3960 * 200e6 / 7925);
    // Outside the grid nothing changes.
    plot.CursorPos(5, 5);
    EXPECT_EQ(plot.CursorLeftLines[0], "Freq:1880  MHz");

    plot.ActivateCursor1Click();
    EXPECT_EQ(entry->text().toStdString(), "Turn Cursor On");
    EXPECT_EQ(plot.CursorLeftLines[0], "");
}

TEST_F(Cursor, ReferencePointGivesDifferences)
{
    TPlot plot;
    Open(plot);
    plot.CursorPos(25, 20);
    plot.LeftClick(Qt::RightButton, 25, 20);
    EXPECT_EQ(plot.RefPointSet, 0);
    plot.LeftClick(Qt::LeftButton, 25, 20);
    EXPECT_EQ(plot.RefPointSet, 1);
    EXPECT_EQ(plot.CursorLeftLines, (std::array<std::string, 3>{"Ref F:1780 ", "Ref A:0  ", "Ref B:0  "}));
    // 3685 units down: 10 x 5 x 3685 / 7375 = 24.98 dB on A.
    plot.CursorPos(817, 757);
    EXPECT_EQ(plot.CursorRightLines, (std::array<std::string, 3>{"dx:99.94 MHz", "dy A:25 ", "dy B:50 "}));
    EXPECT_EQ(plot.CursorLeftLines[0], "Ref F:1780 ");
    // A click outside the grid drops the reference but keeps the point.
    plot.LeftClick(Qt::LeftButton, 5, 5);
    EXPECT_EQ(plot.RefPointSet, 0);
    EXPECT_EQ(plot.RefY, 100);
}

TEST_F(Cursor, DelayAxisReadsInTheTimeUnit)
{
    AnaBlock->PlotKind = 2;
    TPlot plot;
    Open(plot);
    plot.ScaleB = 1e-9; // seconds per division
    plot.CursorPos(25, 1495);
    EXPECT_EQ(plot.CursorLeftLines[2], "B Scale:10 ");
}

TEST_F(Cursor, PaintWritesTheReadoutAtTheFootOfTheLegend)
{
    TPlot plot;
    Open(plot);
    plot.CursorPos(25, 20);
    std::vector<DrawnText> texts;
    plot.TextLog = &texts;
    plot.grab();
    bool found = false;
    for (const DrawnText& t : texts)
        found = found || (t.text == "Freq:1780  MHz" && t.x == 8260 && t.y == 6050);
    EXPECT_TRUE(found);
}

TEST_F(Cursor, PopupEntriesOpenTheSetupDialogsAndTheBandwidthQuestion)
{
    TPlot plot;
    for (const char* name : {"Grid", "Trace", "MarkerDef"})
        ui.OnDialog(name, [](QDialog&) { return IdCancel; });
    for (const char* entry : {"GridSetup1", "TraceSetup1", "Markers1"})
        plot.PopupMenu()->findChild<QAction*>(entry)->trigger();
    EXPECT_EQ(ui.ShownDialogs(), (std::vector<std::string>{"Grid", "Trace", "MarkerDef"}));
    ui.TypeNext("6");
    plot.PopupMenu()->findChild<QAction*>("DefineBandwidth1")->trigger();
    EXPECT_EQ(AnaBlock->BandwidthLevel, 6);
}

} // namespace
} // namespace corvane
