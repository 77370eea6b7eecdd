/*
 * Pins down the text of the sweep listing line by line: date, notice, Q and unit lines, two
 * heading lines, then a row per frequency point and a closing blank line. The fixture resets the
 * shared AnaBlock before each test; a test then defines its traces and points and either calls
 * SweepTableReport on a fresh page or goes through the registered builder and the report window.
 * Points, traces and their values are indexed from 1, page lines from 0.
 */
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "reports/SweepTableReport.h"
#include "reports/forms/TextReportWindow.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::DesignStateTest;
namespace G = TraceGridCode;
namespace D = TraceDomainCode;

class SweepTableReportTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::SetDisplayUnits({"MHz", "nSec"});
        AnaBlock->CapQ = 2500;
        AnaBlock->IndQ = 650;
        AnaBlock->TLineQ = 650;
        // Switches traces 1 to 30 to inactive, so a test lists nothing but the traces it defines
        // itself.
        for (int t = 1; t <= 30; ++t)
            Define(t, G::InActive, D::Db, 1, 1);
    }
    void TearDown() override
    {
        // An empty builder replaces the one the full-sweep test registers, which would otherwise
        // outlast that test.
        RegisterReportBuilder(ReportSweepTable, {});
        DesignStateTest::TearDown();
    }
    static void Define(int t, int grid, int domain, int firstPort, int secondPort)
    {
        TraceRecord& trace = AnaBlock->Trace[t];
        trace.TraceGrid = grid;
        trace.TraceDomain = domain;
        trace.FirstPort = firstPort;
        trace.SecondPort = secondPort;
    }
    static void Points(int n)
    {
        AnaBlock->PointCount = n;
        // Steps of 1 MHz from 1880 MHz: point 1002 lies at 1880 + 1001 = 2881 MHz.
        for (int i = 1; i <= n; ++i)
            AnaBlock->Point[i].Frequency = 1880e6 + (i - 1) * 1e6;
    }
    static std::string Line(const TextPage& page, int i) { return page.Line[i]; }
};

// The two-port defaults as the trace table holds them: VSWR text, two return losses,
// attenuation, phase, delay and two Smith traces; only dB, phase and delay traces on
// grids 1 to 4 are listed.
TEST_F(SweepTableReportTest, SmallSweepOfTheDefaultTraces)
{
    Define(1, G::TextOnly, D::Vswr, 1, 1);
    Define(2, G::ReturnLoss, D::Db, 1, 1);
    Define(3, G::ReturnLoss, D::Db, 2, 2);
    Define(4, G::Attenuation, D::Db, 2, 1);
    Define(5, G::Phase, D::Ang, 2, 1);
    Define(6, G::Delay, D::Delay, 2, 1);
    Define(7, G::Smith, D::Linear, 1, 1);
    Define(8, G::InActive, D::Db, 1, 1);
    Points(2);
    // Row k feeds trace 2 + k; column 0 is padding, because points count from 1. Delays are in
    // seconds, so 2.5e-9 prints as 2.50 nSec.
    const double values[][3] = {{0, -20.5, -18.25}, {0, -21, -19}, {0, -0.1, -0.126}, {0, -45, -48.5}, {0, 2.5e-9, 3e-9}};
    for (int k = 0; k < 5; ++k)
        for (int i = 1; i <= 2; ++i)
            AnaBlock->Trace[2 + k].Values[i] = values[k][i];

    const auto page = NewTextPage();
    SweepTableReport(*page);
    EXPECT_TRUE(QRegularExpression("^Date: \\d{1,2}/\\d{1,2}/\\d{4}$").match(QString::fromStdString(Line(*page, 0))).hasMatch())
        << Line(*page, 0);
    for (int i = 1; i <= 4; ++i)
        EXPECT_GT(std::strlen(page->Line[i]), 10u) << "notice line " << i;
    EXPECT_EQ(Line(*page, 5), " ");
    EXPECT_EQ(Line(*page, 6), "Cap Q=2500     Ind Q=650     Trans. Line Q=650  ");
    EXPECT_EQ(Line(*page, 7), "Delay expressed as nSec");
    EXPECT_EQ(Line(*page, 8), "Freq\t[dB]\t[dB]\t[dB]\tPhase\tDelay");
    EXPECT_EQ(Line(*page, 9), "MHz \tS11 \tS22 \tS21\tS21(deg)\tS21");
    // Numbers are left-aligned in seven characters with two decimals, so -0.126 in the next row
    // rounds to -0.13.
    EXPECT_EQ(Line(*page, 10), "1880.00\t-20.50 \t-21.00 \t-0.10  \t-45.00 \t2.50   ");
    EXPECT_EQ(Line(*page, 11), "1881.00\t-18.25 \t-19.00 \t-0.13  \t-48.50 \t3.00   ");
    EXPECT_EQ(page->LastLine, 12);
    EXPECT_EQ(Line(*page, 12), " ");
    EXPECT_EQ(Line(*page, 1023), " ");
}

TEST_F(SweepTableReportTest, WithoutListedTracesOnlyTheFrequencyColumnRemains)
{
    Define(1, G::TextOnly, D::Vswr, 1, 1);
    Define(2, G::Smith, D::Db, 1, 1);    // grid 5 and above are not listed
    Define(3, G::ReturnLoss, D::Linear, 1, 1); // nor domains from Linear on
    Points(1);
    const auto page = NewTextPage();
    SweepTableReport(*page);
    EXPECT_EQ(Line(*page, 8), "Freq");
    EXPECT_EQ(Line(*page, 9), "MHz");
    EXPECT_EQ(Line(*page, 10), "1880.00");
    EXPECT_EQ(page->LastLine, 11);
}

TEST_F(SweepTableReportTest, FullSweepFillsLinesZeroTo1012InTheReportWindow)
{
    Define(4, G::Attenuation, D::Db, 2, 1);
    Points(1002);
    RegisterSweepTableReport();
    ReportKind = ReportSweepTable;
    TTabOut window;
    const QStringList lines = window.Lines();
    ASSERT_EQ(lines.size(), 1013);
    EXPECT_EQ(lines[1011].toStdString(), "2881.00\t0.00   ");
    EXPECT_EQ(lines[1012].toStdString(), " ");
}

// Thirty listed traces of very long numbers exceed a page line: the line is cut.
TEST_F(SweepTableReportTest, OverlongLineIsCutToThePage)
{
    for (int t = 1; t <= 30; ++t) {
        Define(t, G::ReturnLoss, D::Db, 1, 1);
        // With two decimals -1e30 takes 35 characters, so thirty fields need over 1050, more than
        // a line holds.
        AnaBlock->Trace[t].Values[1] = -1e30;
    }
    Points(1);
    const auto page = NewTextPage();
    SweepTableReport(*page);
    EXPECT_EQ(std::strlen(page->Line[10]), static_cast<size_t>(TextLineSize - 1));
    EXPECT_EQ(Line(*page, 11), " ");
}

} // namespace
} // namespace corvane
