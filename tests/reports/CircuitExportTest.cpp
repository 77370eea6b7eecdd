/*
 * Checks the text of the exported circuit file line by line, then the command that saves it and
 * shows it in a window. A test puts branch records into the shared CircuitBlock with Add(), asks
 * CktNetlistLines() for the whole file and compares either all of it or one section. The writer
 * walks the records in order and numbers nodes as it goes, so most expected node numbers depend on
 * the records added before. Comparisons are exact down to blanks, as the column layout is part of
 * what is tested. The second fixture adds scripted dialogs and real files in the work folder.
 */
#include <QMdiArea>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "reports/CircuitExport.h"
#include "reports/ReportNotice.h"
#include "reports/forms/CircuitExportCommand.h"
#include "reports/forms/TextReportWindow.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::Bytes;
using testing::DesignStateTest;
using Lines = std::vector<std::string>;

// Expected lines are written out by hand from the circuit file's line formats; line
// lengths come from lambda = c / f with c = 299792458 m/s and 39.3700787 in/m.
class CircuitExportTest : public DesignStateTest {
protected:
    // Sets values that can be recognised in the output: the three Q values become QC, QL and QT,
    // the dielectric constant becomes ER, and the reference frequency becomes FR1 = 1000 in MHz.
    // The sweep from 800 to 1200 MHz gives a grid step of 400 / 10 = 40.
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::SetDisplayUnits({"MHz", "Ohm", "pF", "nH", "mil", "nSec"});
        ANAPARAM& ana = *AnaBlock;
        ana.CapQ = 2500;
        ana.IndQ = 650;
        ana.TLineQ = 650;
        ana.StartFreq = 800e6;
        ana.StopFreq = 1200e6;
        ana.StepFreq = 4e6;
        TemBlock->dielectricConstant = 1;
        SpecBlock->DesignType = 20;
        CIRCUIT& circuit = *CircuitBlock;
        circuit.Form = CircuitForm::TwoPort;
        circuit.NetworkCount = 1;
        circuit.PortCount = 2;
        circuit.RefFrequency = 1000e6;
        circuit.Termination[1] = 50;
        circuit.Termination[2] = 50;
    }
    // Undoes what the command tests register and open. The area that held the listing is local to
    // the test body and gone by now, so the global pointer must not be carried into the next test.
    void TearDown() override
    {
        RegisterReportBuilder(ReportKQValues, {});
        RegisterReportBuilder(ReportTemSpacing, {});
        RegisterReportBuilder(ReportConversion, {});
        ConvertListing = nullptr;
        DesignStateTest::TearDown();
    }
    // Appends a record and returns a reference to it, so the caller can set nodes or the values
    // after the fourth. Records count from 1, hence the increment before the access. Fields
    // without a parameter here keep what the record held before.
    static BranchRecord& Add(int32_t kind, int32_t series, double v1, double v2 = 0, double v3 = 0, double v4 = 0)
    {
        CIRCUIT& circuit = *CircuitBlock;
        BranchRecord& b = circuit.Branch[++circuit.BranchCount];
        b.Kind = kind;
        b.Series = series;
        b.Value1 = v1;
        b.Value2 = v2;
        b.Value3 = v3;
        b.Value4 = v4;
        return b;
    }
    // The lines between "CKT" and the blank line before "TERM".
    static Lines CircuitBlockLines(const Lines& lines)
    {
        // Both headings must be present, since the result is cut out by stepping from each of
        // them.
        const auto ckt = std::find(lines.begin(), lines.end(), "CKT");
        const auto term = std::find(lines.begin(), lines.end(), "TERM");
        return {ckt + 1, term - 1};
    }
    // Returns the lines that follow a heading, or nothing if the heading is absent or too few
    // lines follow. With a count of 4, the heading and its four lines make a distance of 5 to the
    // end, which is enough; a distance of 4 is not.
    static Lines Section(const Lines& lines, const std::string& title, size_t count)
    {
        const auto start = std::find(lines.begin(), lines.end(), title);
        if (lines.end() - start <= static_cast<std::ptrdiff_t>(count))
            return {};
        return {start + 1, start + 1 + static_cast<std::ptrdiff_t>(count)};
    }
    static std::string ReadFile(const std::filesystem::path& path)
    {
        // Binary mode keeps the line ends as they are on disk, so a comparison sees the file's
        // real bytes.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// A ladder of shunt C, series L and shunt C whose records carry other node numbers:
// the file renumbers them as a chain from node 1.
TEST_F(CircuitExportTest, LadderFileInFull)
{
    SpecBlock->DesignType = 20;
    // The nodes 7 and 9 must not show in the file. The shunt C sits on node 1, the series L leads
    // from 1 to 2, and the last C sits on 2, which is also the output in DEF2P.
    Add(BranchKind::C, 0, 2e-12).Node1 = 7;
    BranchRecord& l = Add(BranchKind::L, 1, 10e-9);
    l.Node1 = 7;
    l.Node2 = 9;
    Add(BranchKind::C, 0, 3e-12).Node1 = 9;
    const Lines lines = CktNetlistLines("/tmp/ladder.ckt");
    // The date line is copied from the result so the whole list can be compared in one go; its
    // form is checked separately afterwards.
    const Lines expected = {
        "! Touchstone Circuit File",
        "! " + ProprietaryNotice()[0],
        "! " + ProprietaryNotice()[1],
        "! " + ProprietaryNotice()[2],
        "! " + ProprietaryNotice()[3],
        " ",
        "! /tmp/ladder.ckt",
        lines[7], // the date, checked below
        "! Lumped Ladder LowPass ",
        " ",
        "DIM",
        " FREQ  MHZ",
        " RES   OH",
        " IND   NH ",
        " CAP   PF ",
        " LNG   MIL",
        " TIME  NS",
        " ANG   DEG",
        " ",
        "VAR",
        " QC  = 2500    ",
        " QL  = 650     ",
        " QT  = 650     ",
        " ER  = 1       ",
        " FR1 = 1000",
        " ",
        "EQN",
        " AC1 = ((8.686*PI*sqrt(ER)*FR1*1e+06)/(3e8*QT))*2.54e-05",
        " ",
        "CKT",
        " CAPQ  1  0  C=2        Q^QC F^FR1 MOD=1 ",
        " INDQ  1  2  L=10       Q^QL F^FR1 MOD=1 ",
        " CAPQ  2  0  C=3        Q^QC F^FR1 MOD=1 ",
        " DEF2P 2  1  NETWORK ",
        " ",
        "TERM",
        " Z0 = 50    ",
        " ",
        "OUT",
        " NETWORK DB[S11]  GR1 ",
        " NETWORK DB[S21]  GR1A ",
        " NETWORK ANG[S21] GR2 ",
        " NETWORK TD[S21]  GR2A ",
        " ",
        "FREQ",
        " SWEEP 800    1200   4     ",
        " ",
        "GRID",
        " RANGE 800    1200   40    ",
        " GR1  0.0   -50.0  5.0 ",
        " GR1A 0.0   -100.0 10.0 ",
        " GR2  180.0 -180.0 36.0 ",
        " GR2A       0 0.0       0 ",
        " ",
        " ",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(QRegularExpression("^! Date: \\d{1,2}/\\d{1,2}/\\d{4}$").match(QString::fromStdString(lines[7])).hasMatch())
        << lines[7];

    // The same text on a page: LastLine is the index of the last line, one less than their number,
    // and rows beyond it hold a single blank up to row 1023.
    const auto page = NewTextPage();
    WriteCktNetlist(*page, "/tmp/ladder.ckt");
    EXPECT_EQ(page->LastLine, static_cast<int>(expected.size()) - 1);
    EXPECT_STREQ(page->Line[36], " Z0 = 50    ");
    EXPECT_STREQ(page->Line[1023], " ");
}

TEST_F(CircuitExportTest, UnitKeywords)
{
    // The unit names are display spellings, and the expected lines are the capital keywords made
    // from them, such as KOH from KOhm and SE from sec. The factor scales values too: 50 ohms are
    // written as 0.05 in KOhm.
    struct Case {
        const char* impedance;
        double impedanceFactor;
        const char* time;
        const char* length;
        Lines dim;
        const char* resistor;
    };
    const Case cases[] = {
        {"KOhm", 1000, "sec", "in", {" FREQ  MHZ", " RES   KOH", " IND   NH ", " CAP   PF ", " LNG   IN ", " TIME  SE", " ANG   DEG"},
         " RES   1  0  R=0.05     "},
        {"Ohm", 1, "pSec", "mm", {" FREQ  MHZ", " RES   OH", " IND   NH ", " CAP   PF ", " LNG   MM ", " TIME  PS", " ANG   DEG"},
         " RES   1  0  R=50       "},
    };
    for (const Case& c : cases) {
        CopyText(DimBlock->ImpedanceUnit, c.impedance);
        DimBlock->ImpedanceFactor = c.impedanceFactor;
        CopyText(DimBlock->TimeUnit, c.time);
        CopyText(DimBlock->LengthUnit, c.length);
        // Starts the circuit afresh, so the resistor of this case is again record 1 on node 1.
        CircuitBlock->BranchCount = 0;
        Add(BranchKind::R, 0, 50);
        const Lines lines = CktNetlistLines("x");
        EXPECT_EQ(Section(lines, "DIM", 7), c.dim) << c.impedance;
        EXPECT_EQ(CircuitBlockLines(lines)[0], c.resistor);
        EXPECT_STREQ(DimBlock->ImpedanceUnit, c.impedance); // the block keeps its spelling
    }
}

// A quarter wave at 1 GHz: 11.8028527 in / 4 = 2950.7 mil in air, 1967.1 mil at
// e = 2.25; e below 1 counts as 1.
TEST_F(CircuitExportTest, ShuntAndSeriesLinesHaveTheSameLength)
{
    // A shunt line runs from the current node to 0 and leaves the node as it is, while a series
    // line moves on to a new one. That is why the open stub sits on node 2 and the series stub
    // leads from 2 to 3. The length must not depend on which of the two it is.
    Add(BranchKind::TLine, 0, 50, 90);
    Add(BranchKind::TLine, 1, 50, 90);
    Add(BranchKind::OpenStub, 0, 60, 90).Value6 = 2.25;
    Add(BranchKind::ShortStub, 1, 70, 90).Value6 = 0.5;
    const Lines expected = {
        " TLINP 1  0  Z=50       L=2950.7   K=1    A^AC1 F^FR1 ",
        " TLINP 1  2  Z=50       L=2950.7   K=1    A^AC1 F^FR1 ",
        " TLPOC 2  0  Z=60       L=1967.1   K=2.25 A^AC1 F^FR1 ",
        " TLPSC 2  3  Z=70       L=2950.7   K=1    A^AC1 F^FR1 ",
        " DEF2P 3  1  NETWORK ",
    };
    EXPECT_EQ(CircuitBlockLines(CktNetlistLines("x")), expected);
}

// A positive value is an inductance and gives three INDQ lines, a negative one a capacitance and
// gives three CAPQ lines. The size goes into a variable, 5 nH as K1 and 2 pF as K2, and an
// equation supplies its negative for the shunt or series arms that need it.
TEST_F(CircuitExportTest, InvertersByTheSignOfTheirValue)
{
    Add(BranchKind::InverterPi, 0, 5e-9);
    Add(BranchKind::InverterTee, 0, -2e-12);
    const Lines lines = CktNetlistLines("x");
    EXPECT_EQ(Section(lines, "VAR", 7), (Lines{" QC  = 2500    ", " QL  = 650     ", " QT  = 650     ", " ER  = 1       ",
                                               " FR1 = 1000", " K1=5       ", " K2=2       "}));
    EXPECT_EQ(Section(lines, "EQN", 3),
              (Lines{" AC1 = ((8.686*PI*sqrt(ER)*FR1*1e+06)/(3e8*QT))*2.54e-05", " MK1=-K1", " MK2=-K2"}));
    // The pi form has its negative elements as shunts at nodes 1 and 2 with K1 between them. The
    // tee has K2 in both series arms and the negative shunt at its middle node 3, so it uses up
    // one node more.
    const Lines expected = {
        " INDQ   1  0  L^MK1 Q^QL F^FR1 MOD=1 ",
        " INDQ   1  2  L^K1 Q^QL F^FR1 MOD=1 ",
        " INDQ   2  0  L^MK1 Q^QL F^FR1 MOD=1 ",
        " CAPQ   2  3  C^K2 Q^QC F^FR1 MOD=1 ",
        " CAPQ   3  0  C^MK2 Q^QC F^FR1 MOD=1 ",
        " CAPQ   3  4  C^K2 Q^QC F^FR1 MOD=1 ",
        " DEF2P 4  1  NETWORK ",
    };
    EXPECT_EQ(CircuitBlockLines(lines), expected);
}

// Three sub-networks at 1000, 900 and 1100 MHz of a three-port.
TEST_F(CircuitExportTest, ThreeSubNetworks)
{
    CIRCUIT& circuit = *CircuitBlock;
    circuit.Form = CircuitForm::MultiPort;
    circuit.NetworkCount = 3;
    circuit.PortCount = 3;
    // Input and output port of each sub-network; the block counts networks from 1, hence m + 1
    // below.
    const int ports[][2] = {{1, 3}, {3, 2}, {3, 4}};
    for (int m = 0; m < 3; ++m) {
        circuit.NetworkInPort[m + 1] = ports[m][0];
        circuit.NetworkOutPort[m + 1] = ports[m][1];
    }
    Add(BranchKind::C, 0, 2e-12);
    // A separator writes no element. It closes the current sub-network, and its first value is the
    // frequency of the next one: 900 MHz becomes FR2, and the 1100 MHz of the junction becomes
    // FR3. The first sub-network takes the reference frequency.
    Add(BranchKind::NetSeparator, 0, 900e6);
    Add(BranchKind::L, 1, 10e-9);
    Add(BranchKind::MuxJunction, 0, 1100e6);
    Add(BranchKind::C, 1, 3e-12);
    const Lines lines = CktNetlistLines("x");
    EXPECT_EQ(Section(lines, "VAR", 7), (Lines{" QC  = 2500    ", " QL  = 650     ", " QT  = 650     ", " ER  = 1       ",
                                               " FR1 = 1000", " FR2 = 900", " FR3 = 1100"}));
    EXPECT_EQ(Section(lines, "EQN", 3), (Lines{" AC1 = ((8.686*PI*sqrt(ER)*FR1*1e+06)/(3e8*QT))*2.54e-05",
                                               " AC2 = ((8.686*PI*sqrt(ER)*FR2*1e+06)/(3e8*QT))*2.54e-05",
                                               " AC3 = ((8.686*PI*sqrt(ER)*FR3*1e+06)/(3e8*QT))*2.54e-05"}));
    // Node numbers start again at 1 in every sub-network. NET1 holds a lone shunt element, so its
    // output is its input node and it reads DEF2P 1 1.
    const Lines expected = {
        " CAPQ  1  0  C=2        Q^QC F^FR1 MOD=1 ",
        " DEF2P 1  1  NET1",
        " ",
        " INDQ  1  2  L=10       Q^QL F^FR2 MOD=1 ",
        " DEF2P 2  1  NET2",
        " ",
        " CAPQ  1  2  C=3        Q^QC F^FR3 MOD=1 ",
        " DEF2P 2  1  NET3 ",
        " ",
        " NET1  1  3 ",
        " NET2  3  2 ",
        " NET3  3  4 ",
        " DEF3P 1  2  3   NETWORK",
    };
    EXPECT_EQ(CircuitBlockLines(lines), expected);
    // A three-port lists S31 in place of the angle and the delay, and the grid accordingly has no
    // GR2 or GR2A lines.
    EXPECT_EQ(Section(lines, "OUT", 4), (Lines{" NETWORK DB[S11]  GR1 ", " NETWORK DB[S21]  GR1A ",
                                               " NETWORK DB[S31]  GR1A ", " "}));
    EXPECT_EQ(Section(lines, "GRID", 4),
              (Lines{" RANGE 800    1200   40    ", " GR1  0.0   -50.0  5.0 ", " GR1A 0.0   -100.0 10.0 ", " "}));
}

// A cross-coupling joins the first nodes of branches 1 and 3 through C, a line on a
// board of e = 4.3 (2950.713 mil / sqrt(4.3) = 1422.96 mil) and C again; a later one
// replaces a pending one.
TEST_F(CircuitExportTest, CrossCouplingAtTheEnd)
{
    Add(BranchKind::C, 0, 2e-12).Node1 = 2;
    Add(BranchKind::L, 1, 10e-9).Node1 = 2;
    Add(BranchKind::C, 0, 3e-12).Node1 = 3;
    // Never reaches the file, because the coupling added after it takes its place before anything
    // is written. None of its 0.5 pF, 75 ohms or 45 degrees may appear.
    BranchRecord& stale = Add(BranchKind::CrossCoupling, 0, 0.5e-12, 75, 45);
    stale.Node1 = 1;
    stale.Node2 = 1;
    BranchRecord& x = Add(BranchKind::CrossCoupling, 0, 0.1e-12, 50, 90);
    // These two fields hold branch indices, not nodes. Branch 1 has first node 2 and branch 3 has
    // first node 3, so the coupling starts at 2 and ends at 3. Its capacitance is written twice,
    // once on each side of the line.
    x.Node1 = 1;
    x.Node2 = 3;
    const Lines expected = {
        " CAPQ  1  0  C=2        Q^QC F^FR1 MOD=1 ",
        " INDQ  1  2  L=10       Q^QL F^FR1 MOD=1 ",
        " CAPQ  2  0  C=3        Q^QC F^FR1 MOD=1 ",
        " CAPQ  2  3  C=0.1      Q^QC F^FR1 MOD=1 ",
        " TLINP 3  4 Z=50       L=1423     K=4.3  A=3.83e-5 F^FR1 ",
        " CAPQ  4  3  C=0.1      Q^QC F^FR1 MOD=1 ",
        " DEF2P 2  1  NETWORK ",
    };
    EXPECT_EQ(CircuitBlockLines(CktNetlistLines("x")), expected);
}

// Before a separator the cross-coupling is written in the sub-network's own terms:
// 45 degrees at 900 MHz is 1639.285 mil in air, / sqrt(4.3) = 790.533 mil.
TEST_F(CircuitExportTest, CrossCouplingBeforeASeparator)
{
    CircuitBlock->NetworkCount = 2;
    // A separator as the first record closes an empty sub-network, which still gets its DEF2P
    // line. What follows belongs to NET2 and refers to FR2.
    Add(BranchKind::NetSeparator, 0, 900e6);
    Add(BranchKind::C, 0, 2e-12).Node1 = 1;
    BranchRecord& x = Add(BranchKind::CrossCoupling, 0, 1e-12, 50, 45);
    // Branch 2 is the shunt C on node 1, and both ends of the coupling name it. The coupling
    // therefore leaves node 1, passes the new nodes 2 and 3, and returns to 1.
    x.Node1 = 2;
    x.Node2 = 2;
    // This separator makes the pending coupling appear before the DEF2P line of NET2.
    Add(BranchKind::NetSeparator, 0, 1000e6);
    const Lines ckt = CircuitBlockLines(CktNetlistLines("x"));
    // Guards the fixed indices below; a shorter result ends the test here.
    ASSERT_GE(ckt.size(), 7u);
    EXPECT_EQ(ckt[0], " DEF2P 1  1  NET1");
    EXPECT_EQ(ckt[3], " CAPQ  1  2  C=1        Q^QC F^FR2 MOD=1 ");
    EXPECT_EQ(ckt[4], "TLINP  2  3  Z=50       L=790.53   K=4.3  A=3.83e-5 F^FR2 ");
    EXPECT_EQ(ckt[5], " CAPQ  3  1  C=1        Q^QC F^FR2 MOD=1 ");
    EXPECT_EQ(ckt[6], " DEF2P 1  1  NET2");
}

// A shunt element that keeps cur still numbers its internal node, so the next element
// starts above it.
TEST_F(CircuitExportTest, ShuntSectionsKeepCurButUseANode)
{
    // The first section takes internal node 2 and the second internal node 3, both hanging on node
    // 1. The series C then runs from 1 to 4, not from 1 to 2, and node 4 becomes the output.
    Add(BranchKind::LCL, 0, 1e-9, 2e-12, 3e-9);
    Add(BranchKind::AmpShunt, 0, 4e-12, 5e-9, 100);
    Add(BranchKind::C, 1, 6e-12);
    const Lines expected = {
        " INDQ  1  2  L=1        Q^QL F^FR1 MOD=1 ",
        " CAPQ  2  0  C=2        Q^QC F^FR1 MOD=1 ",
        " INDQ  2  0  L=3        Q^QL F^FR1 MOD=1 ",
        " RES   1  3  R=100      ",
        " CAPQ  3  0  C=4        Q^QC F^FR1 MOD=1 ",
        " INDQ  3  0  L=5        Q^QL F^FR1 MOD=1 ",
        " CAPQ  1  4  C=6        Q^QC F^FR1 MOD=1 ",
        " DEF2P 4  1  NETWORK ",
    };
    EXPECT_EQ(CircuitBlockLines(CktNetlistLines("x")), expected);
}

// Pairs and the lumped sections that form chains of two new nodes.
TEST_F(CircuitExportTest, PairsAndTwoNodeSections)
{
    // Whether a pair becomes one line or two depends on how it is connected. A parallel pair is
    // two elements as a shunt and one PLCQ in series; a series pair is two elements in series,
    // with node 3 between them, and one SLCQ as a shunt.
    Add(BranchKind::PLC, 0, 1e-12, 2e-9);
    Add(BranchKind::PLC, 1, 1e-12, 2e-9);
    Add(BranchKind::SLC, 1, 3e-12, 4e-9);
    Add(BranchKind::SLC, 0, 3e-12, 4e-9);
    // The second and third values form the chain 4, 5, 6, and the first value bridges it from 4 to
    // 6. The transformer then leads on from 6 to 7.
    Add(BranchKind::CLC, 0, 1e-12, 2e-12, 3e-9);
    Add(BranchKind::Xformer, 0, 1.5);
    const Lines expected = {
        " CAPQ  1  0  C=1        Q^QC F^FR1 MOD=1 ",
        " INDQ  1  0  L=2        Q^QL F^FR1 MOD=1 ",
        " PLCQ  1  2  L=2        Q^QL F^FR1 MOD=1 C=1        Q^QC F^FR1 MOD=1 ",
        " CAPQ  2  3  C=3        Q^QC F^FR1 MOD=1 ",
        " INDQ  3  4  L=4        Q^QL F^FR1 MOD=1 ",
        " SLCQ  4  0  L=4        Q^QL F^FR1 MOD=1 C=3        Q^QC F^FR1 MOD=1 ",
        " CAPQ  4  5  C=2        Q^QC F^FR1 MOD=1 ",
        " INDQ  5  6  L=3        Q^QL F^FR1 MOD=1 ",
        " CAPQ  4  6  C=1        Q^QC F^FR1 MOD=1 ",
        " XFER 6  7  0  0  N=1.5    ",
        " DEF2P 7  1  NETWORK ",
    };
    EXPECT_EQ(CircuitBlockLines(CktNetlistLines("x")), expected);
}

// The line and all-pass sections, each on the nodes its chain gives it; kinds without
// a circuit-file element write nothing.
TEST_F(CircuitExportTest, LineAndAllPassSections)
{
    // The order of these records fixes every node number in the list below, so a record inserted
    // here shifts the lines after it.
    Add(BranchKind::TLineC, 0, 50, 1e-12, 90);
    Add(BranchKind::NotchStub, 0, 1e-12, 2e-12, 50, 90).Value6 = 9; // takes the medium's e
    // The four-terminal CLINP line enters at 3 and leaves at 7; nodes 5 and 6 are its other two
    // ends and each get an OPEN line.
    Add(BranchKind::CoupledLines, 0, 60, 40, 0, 90);
    Add(BranchKind::StubLineStub, 0, 30, 40, 50, 90);
    Add(BranchKind::StubTriple, 0, 30, 40, 20, 90); // analysed as its series stub of value 3
    // The 4 nH are split over a tee: each series arm gets 4 / 2 = 2 and the leg gets -4 / 4 = -1,
    // in series with the capacitor.
    Add(BranchKind::AllPass1, 0, 1e-12, 4e-9);
    Add(BranchKind::AmpSeries, 0, 1e-12, 2e-9, 100);
    // Uses seven values and five new nodes. From node 15, one path runs through C, R and L over 18
    // and 19 to 20. The other runs through three resistors over 16 and 17, with the 3 pF and 4 nH
    // as shunts at 17. Both paths meet at 20, where the next section starts.
    BranchRecord& combo = Add(BranchKind::AmpCombo, 0, 1e-12, 2e-9, 10, 3e-12);
    combo.Value5 = 4e-9;
    combo.Value6 = 20;
    combo.Value7 = 30;
    // The series arms are again 4 / 2 = 2. The leg's inductance of 2 equals 3 - 4 / 4, in step
    // with the -1 of the simpler all-pass above.
    Add(BranchKind::AllPass2Lo, 0, 1e-12, 4e-9, 2e-12, 3e-9);
    Add(BranchKind::AllPass2Hi, 0, 1e-12, 2e-9, 3e-12, 4e-9);
    Add(BranchKind::CLL, 0, 1e-9, 2e-12, 3e-9);
    // A shunt section: its internal node is 27, and the chain stays at 26, which is therefore the
    // output in the last line.
    Add(BranchKind::CCL, 0, 1e-12, 2e-12, 3e-9);
    // These two kinds add no line and use no node, although they are marked as series elements.
    Add(23, 1, 1);
    Add(17, 1, 1);
    const Lines expected = {
        " TLINP4 1  2  3  0  Z=50       L=2950.7   K=1    A^AC1 F^FR1 ",
        " CAPQ  2  0  C=1        Q^QC F^FR1 MOD=1 ",
        " CAPQ  3  4  C=1        Q^QC F^FR1 MOD=1 ",
        " CAPQ  4  0  C=2        Q^QC F^FR1 MOD=1 ",
        " TLPSC 4  0  Z=50       L=2950.7   K=1    A^AC1 F^FR1 ",
        " CLINP 3  5  7  6  Ze=60     Zo=40     L=2950.7 Ke=1    Ko=1    Ae^AC1 Ao^AC1",
        " OPEN 5",
        " OPEN 6",
        " TLPOC 7  8  Z=30       L=2950.7   K=1    A^AC1 F^FR1 ",
        " TLINP 8  9  Z=40       L=2950.7   K=1    A^AC1 F^FR1 ",
        " TLPOC 9  10 Z=50       L=2950.7   K=1    A^AC1 F^FR1 ",
        " TLPOC 10 11 Z=20       L=2950.7   K=1    A^AC1 F^FR1 ",
        " INDQ  11 12 L=2        Q^QL F^FR1 MOD=1 ",
        " SLCQ  12 0  L=-1       Q^QL F^FR1 MOD=1 C=1        Q^QC F^FR1 MOD=1 ",
        " INDQ  12 13 L=2        Q^QL F^FR1 MOD=1 ",
        " CAPQ  13 14 C=1        Q^QC F^FR1 MOD=1 ",
        " RES   13 15 R=100      ",
        " INDQ  14 15 L=2        Q^QL F^FR1 MOD=1 ",
        " CAPQ  15 18 C=1        Q^QC F^FR1 MOD=1 ",
        " RES   18 19 R=10       ",
        " INDQ  19 20 L=2        Q^QL F^FR1 MOD=1 ",
        " RES   15 16 R=30       ",
        " RES   16 17 R=20       ",
        " RES   17 20 R=30       ",
        " CAPQ  17 0  C=3        Q^QC F^FR1 MOD=1 ",
        " INDQ  17 0  L=4        Q^QL F^FR1 MOD=1 ",
        " INDQ  20 21 L=2        Q^QL F^FR1 MOD=1 ",
        " SLCQ  21 0  L=2        Q^QL F^FR1 MOD=1 C=2        Q^QC F^FR1 MOD=1 ",
        " INDQ  21 22 L=2        Q^QL F^FR1 MOD=1 ",
        " CAPQ  20 22 C=1        Q^QC F^FR1 MOD=1 ",
        " CAPQ  22 23 C=3        Q^QC F^FR1 MOD=1 ",
        " INDQ  23 0  L=4        Q^QL F^FR1 MOD=1 ",
        " CAPQ  23 24 C=3        Q^QC F^FR1 MOD=1 ",
        " PLCQ  22 24 L=2        Q^QL F^FR1 MOD=1 C=1        Q^QC F^FR1 MOD=1 ",
        " CAPQ  24 25 C=2        Q^QC F^FR1 MOD=1 ",
        " INDQ  25 26 L=3        Q^QL F^FR1 MOD=1 ",
        " INDQ  24 26 L=1        Q^QL F^FR1 MOD=1 ",
        " CAPQ  26 27 C=1        Q^QC F^FR1 MOD=1 ",
        " CAPQ  27 0  C=2        Q^QC F^FR1 MOD=1 ",
        " INDQ  27 0  L=3        Q^QL F^FR1 MOD=1 ",
        " DEF2P 26 1  NETWORK ",
    };
    EXPECT_EQ(CircuitBlockLines(CktNetlistLines("x")), expected);
}

// The delay grid spans the largest delay of the first delay trace over points 1 to
// N - 1: 4 ns, not the 9 ns of the last point nor the values of other traces.
TEST_F(CircuitExportTest, DelayGridFromTheFirstDelayTrace)
{
    ANAPARAM& ana = *AnaBlock;
    // Three points leave points 1 and 2 to be searched. The larger delay there is 4 ns, and ten
    // divisions make the step 0.4.
    ana.PointCount = 3;
    ana.Trace[1].TraceDomain = TraceDomainCode::Db;
    ana.Trace[1].Values[1] = 50;
    ana.Trace[3].TraceDomain = TraceDomainCode::Delay;
    const double delays[] = {1e-9, 4e-9, 9e-9};
    for (int i = 0; i < 3; ++i)
        ana.Trace[3].Values[i + 1] = delays[i];
    // A second delay trace with a larger value, which must not widen the grid because trace 3
    // comes first.
    ana.Trace[5].TraceDomain = TraceDomainCode::Delay;
    ana.Trace[5].Values[1] = 20e-9;
    const Lines grid = Section(CktNetlistLines("x"), "GRID", 5);
    ASSERT_EQ(grid.size(), 5u);
    EXPECT_EQ(grid[4], " GR2A       4 0.0     0.4 ");
}

// The file takes the ceramic's constant; the design keeps its own medium, whatever
// the typed constant (a negative one included).
TEST_F(CircuitExportTest, CeramicDesignWritesTheCeramicDielectricAndKeepsTheDesign)
{
    // Two design types that take ER from CeramicEr, against the medium's constant of 1 from the
    // set-up.
    struct Case {
        int32_t type;
        double ceramicEr;
        const char* line;
    };
    for (const Case& c : {Case{16, 20, " ER  = 20      "}, Case{30, -4, " ER  = -4      "}}) {
        SCOPED_TRACE(c.type);
        SpecBlock->DesignType = c.type;
        SpecBlock->CeramicEr = c.ceramicEr;
        // Byte copies of both blocks, compared after the export, reveal even a field that was
        // changed and not put back.
        const auto tem = Bytes(*TemBlock);
        const auto spec = Bytes(*SpecBlock);
        const Lines lines = CktNetlistLines("x");
        EXPECT_EQ(Section(lines, "VAR", 4)[3], c.line);
        EXPECT_EQ(Bytes(*TemBlock), tem);
        EXPECT_EQ(Bytes(*SpecBlock), spec);
    }
}

// A circuit longer than the page: the page shows its first 1024 lines, the file
// holds every line.
TEST_F(CircuitExportTest, LongCircuitIsCutOnThePageOnly)
{
    // Each of these sections writes eight lines, so 200 of them make 1600 before the headings are
    // counted, well past the 1024 rows of a page.
    for (int i = 0; i < 200; ++i)
    {
        BranchRecord& b = Add(BranchKind::AmpCombo, 0, 1e-12, 1e-9, 50, 1e-12);
        b.Value5 = 1e-9;
        b.Value6 = 50;
        b.Value7 = 50;
    }
    const Lines lines = CktNetlistLines("x");
    EXPECT_GT(lines.size(), 1600u);
    // The last grid line is followed by two blank lines, so finding it third from the end shows
    // that the list is complete.
    EXPECT_EQ(lines[lines.size() - 3], " GR2A       0 0.0       0 ");
    const auto page = NewTextPage();
    WriteCktNetlist(*page, "x");
    EXPECT_EQ(page->LastLine, 1023);
    EXPECT_EQ(std::string(page->Line[1023]), lines[1023]);
}

// Fixture for the export command as a user runs it, with the answers to dialogs queued beforehand.
// The base name is set so the tests can show that saving under another name does not rename the
// design.
class CircuitExportCommand : public CircuitExportTest {
protected:
    void SetUp() override
    {
        CircuitExportTest::SetUp();
        // Registers the report builders that the listing window needs; the base fixture's TearDown
        // takes three of them out again.
        RegisterShellReports();
        Add(BranchKind::C, 0, 2e-12);
        Add(BranchKind::L, 1, 10e-9);
        CopyText(DesignBaseName, "mydesign");
    }
};

TEST_F(CircuitExportCommand, WritesTheFileAndShowsTheListing)
{
    QMdiArea area;
    std::string currentFileName;
    // Chosen without an extension, so the command has to add .ckt and use the completed name from
    // then on.
    const std::filesystem::path chosen = WorkFile("filter");
    ui.ChooseFileNext(chosen.string());
    EXPECT_TRUE(RunCircuitExport(currentFileName, area));

    const std::string path = chosen.string() + ".ckt";
    EXPECT_EQ(currentFileName, path);
    EXPECT_STREQ(DesignBaseName, "mydesign");
    ASSERT_NE(ConvertListing, nullptr);
    const auto* listing = static_cast<TTabOut*>(ConvertListing);
    EXPECT_EQ(listing->windowTitle().toStdString(), "File Conversion Data");
    EXPECT_EQ(area.subWindowList().size(), 1);

    // The file holds the listing's lines, each ended by a line end, and names itself.
    std::string listed;
    for (const QString& line : listing->Lines())
        listed += line.toStdString() + "\n";
    // The window and the file must hold the same text. The line ends around the path make sure
    // that it stands on a line of its own, extension included.
    const std::string written = ReadFile(path);
    EXPECT_EQ(written, listed);
    EXPECT_NE(written.find("\n! " + path + "\n"), std::string::npos);
    EXPECT_NE(written.find("\n INDQ  1  2  L=10       Q^QL F^FR1 MOD=1 \n DEF2P 2  1  NETWORK \n"), std::string::npos);
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(CircuitExportCommand, ExistingFileAnsweredNoIsKept)
{
    const std::filesystem::path path = WorkFile("kept.ckt");
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // the command looks at the file.
    std::ofstream(path) << "mine\n";
    QMdiArea area;
    std::string currentFileName = "before";
    ui.ChooseFileNext(path.string());
    // Refusing to overwrite must leave no trace: the file, the current name and the listing
    // pointer stay as they were.
    ui.AnswerNext(IdNo);
    EXPECT_FALSE(RunCircuitExport(currentFileName, area));
    EXPECT_TRUE(ui.Showed("File already exists, Overwrite?"));
    EXPECT_EQ(ReadFile(path), "mine\n");
    EXPECT_EQ(currentFileName, "before");
    EXPECT_EQ(ConvertListing, nullptr);
    EXPECT_STREQ(DesignBaseName, "mydesign");

    // The same choice answered with yes, which shows that the earlier refusal does not block a
    // later export.
    ui.ChooseFileNext(path.string());
    ui.AnswerNext(IdYes);
    EXPECT_TRUE(RunCircuitExport(currentFileName, area));
    EXPECT_EQ(ReadFile(path).rfind("! Touchstone Circuit File\n", 0), 0u);
}

TEST_F(CircuitExportCommand, CancelledDialogDoesNothing)
{
    QMdiArea area;
    std::string currentFileName = "before";
    // An empty name is how a cancelled file dialog reports back. That is no error, so no message
    // may follow.
    ui.ChooseFileNext("");
    EXPECT_FALSE(RunCircuitExport(currentFileName, area));
    EXPECT_EQ(currentFileName, "before");
    EXPECT_TRUE(area.subWindowList().isEmpty());
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(CircuitExportCommand, UnwritableFileSaysSo)
{
    QMdiArea area;
    std::string currentFileName;
    // The folders in this path do not exist, so opening the file fails. The command has to report
    // it and return false, and must not leave a file at that path.
    const std::string path = (WorkDir() / "missing" / "folder" / "x.ckt").string();
    ui.ChooseFileNext(path);
    EXPECT_FALSE(RunCircuitExport(currentFileName, area));
    EXPECT_EQ(ui.LastMessage(), "Can Not Open file!");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_STREQ(DesignBaseName, "mydesign");
}

} // namespace
} // namespace corvane
