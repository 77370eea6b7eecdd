#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "design/DefaultDesign.h"
#include "design/Netlist.h"
#include "support/DesignState.h"
#include "views/SchematicArt.h"
#include "views/SchematicLayout.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

// Positions below are counted by hand from the sheet's grid: column c starts at
// x = 20 + 64c (text centre 52 + 64c), row 1 at y = 85, label base 165, line pitch 15.
class SchematicLayoutTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        LoadDefaultDesign();
    }

    // Texts measured as taking no room: the sheet keeps its 64-pixel grid, which the
    // positions below are counted on.
    static SchematicTextMetrics GridMetrics() { return {[](std::string_view) { return 0; }, 0, 0}; }
    SchematicSheet Layout() const { return LayoutSchematic(*CircuitBlock, *DimBlock, *SpecBlock, GridMetrics()); }

    static bool HasPicture(const SchematicSheet& sheet, int index, int x, int y)
    {
        return std::any_of(sheet.pictures.begin(), sheet.pictures.end(), [&](const SchematicPicture& p) {
            return p.index == index && p.x == x && p.y == y;
        });
    }
    static const SchematicText* TextAt(const SchematicSheet& sheet, int x, int y)
    {
        for (const SchematicText& t : sheet.texts)
            if (t.x == x && t.y == y)
                return &t;
        return nullptr;
    }
    static std::string TextOrNone(const SchematicSheet& sheet, int x, int y)
    {
        const SchematicText* t = TextAt(sheet, x, y);
        return t ? t->text : std::string("<none>");
    }
    static bool HasTextStarting(const SchematicSheet& sheet, const std::string& start)
    {
        return std::any_of(sheet.texts.begin(), sheet.texts.end(),
                           [&](const SchematicText& t) { return t.text.rfind(start, 0) == 0; });
    }

    void SetBranches(const std::vector<BranchRecord>& branches)
    {
        CircuitBlock->BranchCount = static_cast<int32_t>(branches.size());
        for (size_t i = 0; i < branches.size(); ++i)
            CircuitBlock->Branch[i + 1] = branches[i];
    }
    static BranchRecord Branch(int32_t kind, int32_t series = 0, double v1 = 0, double v2 = 0, double v3 = 0,
                               double v4 = 0)
    {
        BranchRecord b;
        b.Kind = kind;
        b.Series = series;
        b.Value1 = v1;
        b.Value2 = v2;
        b.Value3 = v3;
        b.Value4 = v4;
        return b;
    }
};

TEST_F(SchematicLayoutTest, DefaultLadderSheetAndHeader)
{
    const SchematicSheet sheet = Layout();
    EXPECT_EQ(sheet.width, 64 * 10 + 188); // 828
    EXPECT_EQ(sheet.height, 170 + 220);    // 390
    const SchematicText* name = TextAt(sheet, 10, 35);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text, "Lowpass -> BandPass ");
    EXPECT_FALSE(name->centred);
    EXPECT_EQ(TextOrNone(sheet, 10, 50), "Ref Freq=1880.000 MHz");
}

TEST_F(SchematicLayoutTest, DefaultLadderPicturesStandInBranchOrder)
{
    const SchematicSheet sheet = Layout();
    // Load, then shunt C, shunt L, series C, series L, ..., then the source at column 11.
    struct Expected {
        int index;
        int x;
    };
    const std::vector<Expected> row{{24, 20},  {18, 84},  {21, 148}, {8, 212},  {10, 276}, {18, 340},
                                    {21, 404}, {8, 468},  {10, 532}, {18, 596}, {21, 660}, {24, 724}};
    ASSERT_EQ(sheet.pictures.size(), row.size());
    for (size_t k = 0; k < row.size(); ++k) {
        EXPECT_EQ(sheet.pictures[k].index, row[k].index) << "picture " << k;
        EXPECT_EQ(sheet.pictures[k].x, row[k].x) << "picture " << k;
        EXPECT_EQ(sheet.pictures[k].y, 85) << "picture " << k;
    }
}

TEST_F(SchematicLayoutTest, DefaultLadderLabelsAlternateStartingLow)
{
    const SchematicSheet sheet = Layout();
    // Odd branches write at base + 30, even ones at the base; values in pF and nH.
    EXPECT_EQ(TextOrNone(sheet, 116, 195), " 62.1529 pF");
    EXPECT_EQ(TextOrNone(sheet, 180, 165), "0.115329 nH");
    EXPECT_EQ(TextOrNone(sheet, 244, 195), "0.026738 pF");
    EXPECT_EQ(TextOrNone(sheet, 308, 165), " 268.085 nH");
    EXPECT_EQ(TextOrNone(sheet, 692, 165), "0.115329 nH");
    // Ends: load at column 0, source at column 11 after an even count of elements.
    EXPECT_EQ(TextOrNone(sheet, 52, 75), "Port 2"); // numbered as the designed circuits are
    EXPECT_EQ(TextOrNone(sheet, 52, 165), "Load");
    EXPECT_EQ(TextOrNone(sheet, 52, 180), "      50,       0i Ohm");
    EXPECT_EQ(TextOrNone(sheet, 756, 75), "Port 1");
    EXPECT_EQ(TextOrNone(sheet, 756, 195), "Source");
    EXPECT_EQ(TextOrNone(sheet, 756, 210), "      50,       0i Ohm");
}

TEST_F(SchematicLayoutTest, TerminationsAndPortsComeFromTheirOwnEntries)
{
    CircuitBlock->NetworkInPort[1] = 1;
    CircuitBlock->NetworkOutPort[1] = 2;
    CircuitBlock->Termination[1] = Complex(25, -5);  // source
    CircuitBlock->Termination[2] = Complex(100, 10); // load
    SetBranches({Branch(BranchKind::C, 0, 1e-12)});
    const SchematicSheet sheet = Layout();
    EXPECT_EQ(TextOrNone(sheet, 52, 75), "Port 2");
    EXPECT_EQ(TextOrNone(sheet, 52, 180), "     100,      10i Ohm");
    // One element: the source stands at column 2 with the stagger back at the base.
    EXPECT_EQ(TextOrNone(sheet, 180, 75), "Port 1");
    EXPECT_EQ(TextOrNone(sheet, 180, 165), "Source");
    EXPECT_EQ(TextOrNone(sheet, 180, 180), "      25,      -5i Ohm");
}

TEST_F(SchematicLayoutTest, EmptyCircuitHasMinimumWidthAndSourceAtColumnOne)
{
    CircuitBlock->BranchCount = 0;
    const SchematicSheet sheet = Layout();
    EXPECT_EQ(sheet.width, 600);
    EXPECT_TRUE(HasPicture(sheet, PortPicture, 20, 85));
    EXPECT_TRUE(HasPicture(sheet, PortPicture, 84, 85));
    EXPECT_EQ(sheet.pictures.size(), 2u);
}

TEST_F(SchematicLayoutTest, TwoSubNetworksStackRowsWithTheirReferenceFrequency)
{
    CircuitBlock->NetworkCount = 2;
    CircuitBlock->NetworkInPort[2] = 1;
    CircuitBlock->NetworkOutPort[2] = 3;
    BranchRecord separator = Branch(BranchKind::NetSeparator, 0, 2e9);
    SetBranches({Branch(BranchKind::C, 0, 1e-12), Branch(BranchKind::L, 1, 1e-9), separator,
                 Branch(BranchKind::C, 0, 1e-12)});
    const SchematicSheet sheet = Layout();
    EXPECT_EQ(sheet.height, 560);
    EXPECT_EQ(sheet.width, 600);
    EXPECT_FALSE(HasTextStarting(sheet, "Ref Freq="));
    EXPECT_EQ(TextOrNone(sheet, 77, 60), "<none>"); // a two-port circuit: nothing above row 1
    // Row 1 ends with its source at column 3; row 2 starts 170 lower.
    EXPECT_TRUE(HasPicture(sheet, PortPicture, 212, 85));
    EXPECT_TRUE(HasPicture(sheet, PortPicture, 20, 255));
    EXPECT_TRUE(HasPicture(sheet, 18, 84, 255));
    EXPECT_TRUE(HasPicture(sheet, PortPicture, 148, 255));
    EXPECT_EQ(TextOrNone(sheet, 77, 230), "Ref Freq: 2000.000 MHz");
    EXPECT_EQ(TextOrNone(sheet, 52, 245), "Port 3");
    // The stagger carries on across the separator: the third element writes low again.
    EXPECT_EQ(TextOrNone(sheet, 116, 335 + 30), "       1 pF");
}

TEST_F(SchematicLayoutTest, MultiplexerShowsItsReferenceAboveTheFirstRow)
{
    CircuitBlock->Form = CircuitForm::MultiPort;
    CircuitBlock->NetworkCount = 2;
    SetBranches({Branch(BranchKind::C), Branch(BranchKind::MuxJunction, 0, 1.5e9), Branch(BranchKind::C)});
    const SchematicSheet sheet = Layout();
    EXPECT_EQ(TextOrNone(sheet, 77, 60), "Ref Freq: 1880.000 MHz");
    EXPECT_EQ(TextOrNone(sheet, 77, 230), "Ref Freq: 1500.000 MHz");
}

TEST_F(SchematicLayoutTest, WidthOfSeveralSubNetworksFollowsTheLongestRun)
{
    CircuitBlock->NetworkCount = 3;
    std::vector<BranchRecord> branches;
    for (int k = 0; k < 5; ++k)
        branches.push_back(Branch(BranchKind::C));
    branches.push_back(Branch(BranchKind::NetSeparator));
    for (int k = 0; k < 9; ++k) // kind 13 and 53 count one column each here
        branches.push_back(Branch(k == 0 ? BranchKind::AllPass2Hi : k == 1 ? BranchKind::CrossCoupling : BranchKind::L));
    branches.push_back(Branch(BranchKind::MuxJunction));
    for (int k = 0; k < 11; ++k) // the last run ends with the list
        branches.push_back(Branch(BranchKind::C));
    SetBranches(branches);
    EXPECT_EQ(SchematicSheetWidth(*CircuitBlock), 64 * 11 + 188);
    CircuitBlock->BranchCount = 15; // up to the junction: the run of 9 is the longest
    EXPECT_EQ(SchematicSheetWidth(*CircuitBlock), 64 * 9 + 188);
    EXPECT_EQ(SchematicSheetHeight(*CircuitBlock), 170 * 3 + 220);
}

TEST_F(SchematicLayoutTest, SecondOrderAllPassTakesTwoColumnsWithShiftedLabels)
{
    SetBranches({Branch(BranchKind::AllPass2Hi, 1, 1e-12, 2e-9, 3e-12, 4e-9), Branch(BranchKind::C, 0, 1e-12)});
    const SchematicSheet sheet = Layout();
    EXPECT_TRUE(HasPicture(sheet, AllPassLeftPicture, 84, 85));
    EXPECT_TRUE(HasPicture(sheet, AllPassRightPicture, 148, 85));
    // Labels 34 left of the second column's centre (180), starting two lines low.
    EXPECT_EQ(TextOrNone(sheet, 146, 195), "       2 nH");
    EXPECT_EQ(TextOrNone(sheet, 146, 210), "       1 pF");
    EXPECT_EQ(TextOrNone(sheet, 146, 225), "       3 pF,        3 pF");
    EXPECT_EQ(TextOrNone(sheet, 146, 240), "       4 nH");
    // The next element takes column 3 and writes at the base.
    EXPECT_TRUE(HasPicture(sheet, 18, 212, 85));
    EXPECT_EQ(TextOrNone(sheet, 244, 165), "       1 pF");
}

TEST_F(SchematicLayoutTest, CrossCouplingBridgesColumnsAboveTheRowWithoutTakingOne)
{
    BranchRecord coupling = Branch(BranchKind::CrossCoupling, 0, 0.5e-12, 75, 90);
    coupling.Node1 = 1;
    coupling.Node2 = 4;
    SetBranches({Branch(BranchKind::C), Branch(BranchKind::L), Branch(BranchKind::C), coupling, Branch(BranchKind::L)});
    const SchematicSheet sheet = Layout();
    EXPECT_TRUE(HasPicture(sheet, BracketLeftPicture, 20, 45));
    EXPECT_TRUE(HasPicture(sheet, BracketMiddlePicture, 84, 45));
    EXPECT_TRUE(HasPicture(sheet, BracketMiddlePicture, 148, 45));
    EXPECT_TRUE(HasPicture(sheet, BracketRightPicture, 212, 45));
    // Its labels stand on its line (tile top + 20), two pixels clear of it.
    EXPECT_EQ(TextOrNone(sheet, 116, 63), "     0.5 pF,");
    EXPECT_EQ(TextOrNone(sheet, 180, 63), "      75 Ohm,");
    EXPECT_EQ(TextOrNone(sheet, 244, 63), "      90 deg");
    // The element after it stands in column 4, the source in column 5.
    EXPECT_TRUE(HasPicture(sheet, 21, 276, 85));
    EXPECT_TRUE(HasPicture(sheet, PortPicture, 340, 85));
}

TEST_F(SchematicLayoutTest, CrossCouplingWithoutAPairOfBranchesDrawsNothing)
{
    BranchRecord coupling = Branch(BranchKind::CrossCoupling);
    coupling.Node1 = 3;
    coupling.Node2 = 2;
    SetBranches({Branch(BranchKind::C), coupling});
    const SchematicSheet sheet = Layout();
    EXPECT_EQ(sheet.pictures.size(), 3u); // load, C, source
}

// Every kind code: its picture (series / shunt) as the schematic's table gives it, and
// the number of labels it writes. Kinds without a picture show a plain wire.
TEST_F(SchematicLayoutTest, EveryKindHasItsPictureAndLabelCount)
{
    struct Row {
        int32_t kind;
        int series;
        int shunt;
        int labels;
    };
    const std::vector<Row> table{
        {1, 13, 24, 1},  {2, 8, 18, 1},   {3, 10, 21, 1},  {4, 12, 23, 3},  {5, 14, 25, 3},  {6, 15, 15, 2},
        {7, 17, 27, 2},  {8, 16, 26, 2},  {9, 29, 29, 3},  {10, 28, 28, 1}, {11, 1, 1, 2},   {12, 3, 3, 4},
        {13, 35, 35, 4}, {14, 7, 7, 3},   {15, 6, 6, 3},   {16, 0, 0, 5},   {18, 9, 9, 3},   {19, 20, 20, 3},
        {20, 11, 11, 3}, {21, 22, 22, 3}, {22, 19, 19, 4}, {24, 5, 5, 3},   {25, 5, 5, 4},   {26, 4, 4, 2},
        {27, 30, 30, 1}, {28, 31, 31, 1},
    };
    SpecBlock->CenterFrequency = 1e9;
    for (const Row& row : table) {
        EXPECT_EQ(BranchPicture(row.kind, 1), row.series) << "kind " << row.kind;
        EXPECT_EQ(BranchPicture(row.kind, 0), row.shunt) << "kind " << row.kind;
        const BranchRecord b = Branch(row.kind, 1, 1e-12, 1e-9, 50, 30);
        const std::vector<std::string> labels = BranchLabels(b, *CircuitBlock, *DimBlock, *SpecBlock);
        ASSERT_EQ(labels.size(), 5u);
        const auto written = std::count_if(labels.begin(), labels.end(), [](const std::string& s) { return !s.empty(); });
        EXPECT_EQ(written, row.labels) << "kind " << row.kind;
    }
    // The hair-pin fold is labelled with the stub the analysis uses: value 3 and its length.
    const auto fold = BranchLabels(Branch(BranchKind::StubTriple, 1, 1e-12, 1e-9, 50, 30), *CircuitBlock, *DimBlock,
                                   *SpecBlock);
    EXPECT_NE(fold[0].find("50"), std::string::npos) << fold[0];
    EXPECT_NE(fold[1].find("30"), std::string::npos) << fold[1];
    for (int32_t kind : {0, 17, 23, 29, 40, 50, 54, -3}) {
        EXPECT_EQ(BranchPicture(kind, 1), ThroughWirePicture) << "kind " << kind;
        const std::vector<std::string> labels = BranchLabels(Branch(kind, 1, 1), *CircuitBlock, *DimBlock, *SpecBlock);
        EXPECT_TRUE(std::all_of(labels.begin(), labels.end(), [](const std::string& s) { return s.empty(); }));
    }
}

TEST_F(SchematicLayoutTest, KindsWithoutAPictureStillTakeAColumn)
{
    SetBranches({Branch(17), Branch(BranchKind::C)});
    const SchematicSheet sheet = Layout();
    EXPECT_TRUE(HasPicture(sheet, ThroughWirePicture, 84, 85));
    EXPECT_TRUE(HasPicture(sheet, 18, 148, 85));
    EXPECT_EQ(TextOrNone(sheet, 180, 165), "       0 pF"); // the stagger moved on
}

TEST_F(SchematicLayoutTest, DerivedLabels)
{
    // Resonance of 1 pF with 1 nH: 1 / (2 pi sqrt(1e-21)) = 5.03292 GHz.
    const auto labels = [](const BranchRecord& b) { return BranchLabels(b, *CircuitBlock, *DimBlock, *SpecBlock); };
    EXPECT_EQ(labels(Branch(BranchKind::PLC, 0, 1e-12, 1e-9))[2], " 5032.92 MHz");
    EXPECT_EQ(labels(Branch(BranchKind::SLC, 0, 0, 1e-9))[2], ""); // no resonance without C

    // Quarter-wave ceramic stub at 1 GHz, er 9: 0.0749481 m / 3 = 0.983571 in = 983.571 mil.
    CircuitBlock->RefFrequency = 1e9;
    SpecBlock->CeramicEr = 9;
    const BranchRecord stub = Branch(BranchKind::ShortStub, 0, 10, 90);
    EXPECT_EQ(labels(stub)[2], "") << "only ceramic band-pass designs show the length";
    SpecBlock->DesignType = 16;
    EXPECT_EQ(labels(stub)[0], "      10 Ohm");
    EXPECT_EQ(labels(stub)[1], "      90 Degs");
    EXPECT_EQ(labels(stub)[2], " 983.571 mil");
    SpecBlock->CeramicEr = -9; // a user-entered material counts by its absolute value
    EXPECT_EQ(labels(stub)[2], " 983.571 mil");

    // Inverters at 1 GHz: 1 nH gives 2 pi ohm; 1 pF gives 1 / (2 pi 1e9 1e-12) = 159.155 ohm.
    SpecBlock->CenterFrequency = 1e9;
    EXPECT_EQ(labels(Branch(BranchKind::InverterPi, 0, 1e-9))[0], " 6.28319 Ohm");
    EXPECT_EQ(labels(Branch(BranchKind::InverterTee, 0, -1e-12))[0], " 159.155 Ohm");
    EXPECT_EQ(labels(Branch(BranchKind::InverterTee, 0, 0))[0], "");

    EXPECT_EQ(labels(Branch(BranchKind::Xformer, 0, 1.5))[0], "     1.5 Turns Ratio ");
    EXPECT_EQ(labels(Branch(BranchKind::CoupledLines, 0, 60, 40, 0, 90))[0], "zoe       60 Ohm");
    EXPECT_EQ(labels(Branch(BranchKind::StubLineStub, 0, 60, 40, 30, 90))[1], "z12       40 Ohm");
    BranchRecord combo = Branch(BranchKind::AmpCombo, 0, 1e-12, 2e-9, 3, 4e-12);
    combo.Value5 = 5e-9;
    combo.Value6 = 6;
    combo.Value7 = 7;
    const auto comboLabels = labels(combo);
    EXPECT_EQ(comboLabels[0], "       1 pF   2 nH");
    EXPECT_EQ(comboLabels[1], "       3 Ohm");
    EXPECT_EQ(comboLabels[2], "       7 Ohm");
    EXPECT_EQ(comboLabels[3], "       6 Ohm");
    EXPECT_EQ(comboLabels[4], "       5 nH    4 pF");
}

TEST_F(SchematicLayoutTest, NamelessDesignTypeWritesNoHeaderName)
{
    SpecBlock->DesignType = 5;
    const SchematicSheet sheet = Layout();
    EXPECT_EQ(TextAt(sheet, 10, 35), nullptr);
}

// ---- readable sheets -------------------------------------------------------------

// The circuits of the constructions, as their builders leave them (kinds, series flags
// and values of the size they produce), including those whose labels used to run into
// each other: ceramic band-pass, edge-coupled, elliptic and pole-placed low-pass, LC
// band-stop, equaliser join, hair-pin, and a narrow-band design with its matched load.
struct Construction {
    const char* name;
    int32_t designType;
    Complex load;
    std::vector<BranchRecord> branches;
};

BranchRecord Make(int32_t kind, int32_t series, std::initializer_list<double> values, int n1 = 0, int n2 = 0)
{
    BranchRecord b;
    b.Kind = kind;
    b.Series = series;
    b.Node1 = n1;
    b.Node2 = n2;
    double* fields[] = {&b.Value1, &b.Value2, &b.Value3, &b.Value4, &b.Value5, &b.Value6, &b.Value7};
    size_t k = 0;
    for (double v : values)
        *fields[k++] = v;
    return b;
}

std::vector<Construction> Constructions()
{
    namespace K = BranchKind;
    std::vector<Construction> all;
    {
        Construction c{"ceramic band-pass", 16, {50, 0}, {}};
        c.branches.push_back(Make(K::C, 1, {2.57787e-12}));
        for (int k = 0; k < 5; ++k) {
            c.branches.push_back(Make(K::ShortStub, 0, {10.0916, 82.3456}));
            c.branches.push_back(Make(K::C, 0, {0.0828212e-12}));
            if (k < 4)
                c.branches.push_back(Make(K::InverterPi, 1, {-0.0843e-12}));
        }
        c.branches.push_back(Make(K::C, 1, {2.57787e-12}));
        all.push_back(c);
    }
    {
        Construction c{"edge-coupled half-wave", 12, {50, 0}, {}};
        c.branches.push_back(Make(K::TLine, 1, {50, 90}));
        for (int k = 0; k < 6; ++k)
            c.branches.push_back(Make(K::CoupledLines, 1, {49.2185 + k, 38.7706, 0, 90}));
        c.branches.push_back(Make(K::TLine, 1, {50, 90}));
        all.push_back(c);
    }
    {
        Construction c{"hair-pin", 13, {50, 0}, {}};
        for (int k = 0; k < 6; ++k) {
            c.branches.push_back(Make(K::StubLineStub, 1, {61.2345, 123.456, 61.2345, 90}));
            c.branches.push_back(Make(K::StubTriple, 1, {72.3456, 45.6789, 0, 90}));
        }
        all.push_back(c);
    }
    {
        Construction c{"elliptic low-pass", 20, {50, 0}, {}};
        for (int k = 0; k < 4; ++k) {
            c.branches.push_back(Make(K::C, 0, {4.3818e-12}));
            c.branches.push_back(Make(K::PLC, 1, {0.402829e-12, 11.2345e-9}));
        }
        c.branches.push_back(Make(K::C, 0, {4.3818e-12}));
        all.push_back(c);
    }
    {
        Construction c{"LC band-stop", 27, {50, 0}, {}};
        for (int k = 0; k < 4; ++k) {
            c.branches.push_back(Make(K::SLC, 0, {2.57787e-12, 2.78123e-9}));
            c.branches.push_back(Make(K::PLC, 1, {0.102829e-12, 69.8765e-9}));
        }
        all.push_back(c);
    }
    {
        Construction c{"equaliser join", 100, {50, 0}, {}};
        c.branches.push_back(Make(K::AllPass2Hi, 1, {0.0828212e-12, 1.23457e-9, 0.102829e-12, 4.56789e-9}));
        c.branches.push_back(Make(K::AllPass2Lo, 1, {0.0828212e-12, 1.23457e-9, 0.102829e-12, 4.56789e-9}));
        c.branches.push_back(Make(K::AllPass1, 1, {0.0828212e-12, 1.23457e-9}));
        c.branches.push_back(Make(K::AmpCombo, 1, {0.0828212e-12, 1.23457e-9, 50.1234, 0.102829e-12, 4.56789e-9, 49.8765, 51.2345}));
        c.branches.push_back(Make(K::AmpSeries, 1, {0.0828212e-12, 1.23457e-9, 50.1234}));
        c.branches.push_back(Make(K::AmpShunt, 0, {0.0828212e-12, 1.23457e-9, 50.1234}));
        for (int k = 0; k < 3; ++k) {
            c.branches.push_back(Make(K::C, 0, {0.0828212e-12}));
            c.branches.push_back(Make(K::L, 1, {0.102829e-9}));
        }
        all.push_back(c);
    }
    {
        // An amplitude equaliser joined behind a band-pass filter: the equaliser's
        // sections, with their five lines of labels, end the row beside the logo.
        Construction c{"amplitude equaliser behind a filter", 100, {50, 0}, {}};
        for (int k = 0; k < 3; ++k) {
            c.branches.push_back(Make(K::SLC, 1, {0.0828212e-12, 12.3456e-9}));
            c.branches.push_back(Make(K::PLC, 0, {12.3456e-12, 0.0828212e-9}));
        }
        c.branches.push_back(Make(K::AmpSeries, 1, {0.0828212e-12, 1.23457e-9, 50.1234}));
        c.branches.push_back(Make(K::AmpCombo, 1, {0.0828212e-12, 1.23457e-9, 50.1234, 0.102829e-12, 4.56789e-9, 49.8765, 51.2345}));
        c.branches.push_back(Make(K::AmpCombo, 1, {0.0828212e-12, 1.23457e-9, 50.1234, 0.102829e-12, 4.56789e-9, 49.8765, 51.2345}));
        all.push_back(c);
    }
    {
        // Matched narrow-band design with a cross-coupling over three resonators.
        Construction c{"narrow-band", 14, {49.9872, -0.123456}, {}};
        c.branches.push_back(Make(K::CLC, 0, {1.23456e-12, 0.0828212e-12, 12.3456e-9}));
        c.branches.push_back(Make(K::LCL, 0, {1.23456e-9, 0.0828212e-12, 12.3456e-9}));
        c.branches.push_back(Make(K::CLL, 0, {1.23456e-9, 0.0828212e-12, 12.3456e-9}));
        c.branches.push_back(Make(K::CCL, 0, {1.23456e-12, 0.0828212e-12, 12.3456e-9}));
        c.branches.push_back(Make(K::Xformer, 1, {1.41421}));
        c.branches.push_back(Make(K::CrossCoupling, 0, {0.0123456e-12, 1009.23, 90}, 2, 5));
        c.branches.push_back(Make(K::NotchStub, 0, {1.23456e-12, 0.0828212e-12, 23.4567, 87.6543}));
        c.branches.push_back(Make(K::TLineC, 1, {23.4567, 0.0828212e-12, 87.6543}));
        c.branches.push_back(Make(K::OpenStub, 0, {23.4567, 87.6543}));
        c.branches.push_back(Make(K::InverterTee, 1, {1.23456e-9}));
        c.branches.push_back(Make(K::R, 1, {1009.23}));
        all.push_back(c);
    }
    {
        // Every kind next to every other, with the widest numbers a format can give.
        Construction c{"every kind beside every kind", 16, {-1.23457e-05, -1.23457e-05}, {}};
        const int32_t kinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 24, 25, 26, 27, 28};
        for (int32_t a : kinds)
            for (int32_t b : {a, 13, 16, 25})
                for (int32_t kind : {a, b})
                    c.branches.push_back(Make(kind, kind % 2, {-1.23457e-05, -1.23457e-15, -1.23457e-05, -1.23457e-15,
                                                               -1.23457e-15, -1.23457e-05, -1.23457e-05}));
        if (c.branches.size() > static_cast<size_t>(MaxBranches))
            c.branches.resize(MaxBranches);
        all.push_back(c);
    }
    {
        // A multiplexer: three rows, each with its own reference frequency.
        Construction c{"multiplexer", 150, {50, 0}, {}};
        for (int row = 0; row < 3; ++row) {
            if (row > 0)
                c.branches.push_back(Make(K::MuxJunction, 1, {1.9e9 + row * 1e8}, 1, 2));
            for (int k = 0; k < 3; ++k) {
                c.branches.push_back(Make(K::SLC, 0, {2.57787e-12, 2.78123e-9}));
                c.branches.push_back(Make(K::AmpCombo, 1, {0.0828212e-12, 1.23457e-9, 50.1234, 0.102829e-12, 4.56789e-9, 49.8765, 51.2345}));
            }
        }
        all.push_back(c);
    }
    return all;
}

class ReadableSchematic : public SchematicLayoutTest {
protected:
    void Use(const Construction& c)
    {
        SetBranches(c.branches);
        SpecBlock->DesignType = c.designType;
        SpecBlock->CeramicEr = 38;
        CircuitBlock->RefFrequency = 1.88e9;
        CircuitBlock->Termination[1] = Complex(50, 0);
        CircuitBlock->Termination[2] = c.load;
        int rows = 1;
        for (const BranchRecord& b : c.branches)
            rows += b.Kind == BranchKind::MuxJunction || b.Kind == BranchKind::NetSeparator;
        CircuitBlock->NetworkCount = rows;
        CircuitBlock->Form = c.designType == 150 ? CircuitForm::MultiPort : CircuitForm::TwoPort;
        CopyText(DimBlock->LengthUnit, "mil");
        DimBlock->LengthFactor = 1000;
    }
};

QImage PaintedOnPaper(const SchematicSheet& sheet)
{
    QImage image(sheet.width, sheet.height, QImage::Format_RGB32);
    QPainter painter(&image);
    PaintSchematicSheet(painter, sheet, PaperSheetColors());
    return image;
}

// The sheet's frame, notice and logo alone; painted again only for another size.
const QImage& BareSheet(int width, int height)
{
    static QImage painted;
    if (painted.size() != QSize(width, height))
        painted = PaintedOnPaper({width, height, {}, {}});
    return painted;
}

// Faults of the texts of a sheet, read from its painting. A text's box is the sheet
// font's advance of it by the font's ascent and descent, where the layout put it; the
// texts painted alone leave no ink outside their boxes (a pixel of antialiasing aside),
// so that boxes apart are inks apart (read where `readTextInk`: a sheet's worth of
// pixels). No two boxes meet, and none holds ink of the bare sheet inside its frame:
// the notice and the maker's logo.
std::vector<std::string> TextFaults(const SchematicSheet& sheet, const SchematicTextMetrics& metrics, bool readTextInk)
{
    std::vector<std::string> faults;
    const int w = sheet.width;
    const int h = sheet.height;
    std::vector<SchematicBox> boxes;
    for (const SchematicText& t : sheet.texts)
        boxes.push_back(SchematicTextBox(t, metrics));
    const QImage& bare = BareSheet(w, h);
    if (readTextInk) {
        std::vector<char> covered(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        for (const SchematicBox& b : boxes)
            for (int y = std::max(b.top - 1, 0); y < std::min(b.bottom + 1, h); ++y)
                for (int x = std::max(b.left - 1, 0); x < std::min(b.right + 1, w); ++x)
                    covered[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = 1;
        const QImage texts = PaintedOnPaper({w, h, {}, sheet.texts});
        for (int y = 0; y < h && faults.empty(); ++y) {
            const auto* a = reinterpret_cast<const QRgb*>(texts.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(bare.constScanLine(y));
            for (int x = 0; x < w; ++x)
                if (a[x] != b[x] && !covered[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]) {
                    faults.push_back("text ink outside every text's box at " + std::to_string(x) + ", " + std::to_string(y));
                    break;
                }
        }
    }
    const QRgb paper = PaperSheetColors().paper.rgb();
    for (size_t i = 0; i < boxes.size(); ++i) {
        const SchematicBox& a = boxes[i];
        const std::string quoted = "\"" + sheet.texts[i].text + "\"";
        if (a.left < 0 || a.right > w || a.top < 0 || a.bottom > h)
            faults.push_back(quoted + " runs past the sheet's edge");
        for (size_t j = i + 1; j < boxes.size(); ++j)
            if (a.Intersects(boxes[j]))
                faults.push_back(quoted + " meets \"" + sheet.texts[j].text + "\"");
        for (int y = std::max(a.top, 1); y < std::min(a.bottom, h - 1); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(bare.constScanLine(y));
            const int left = std::max(a.left, 1);
            const int right = std::max(left, std::min(a.right, w - 1));
            if (std::any_of(row + left, row + right, [&](QRgb pixel) { return pixel != paper; })) {
                faults.push_back(quoted + " lies on the notice or the logo");
                break;
            }
        }
    }
    return faults;
}

// Drawn in the sheet font, no two texts of any construction's sheet meet, none lies
// on an element picture, and none runs past the sheet's edges.
TEST_F(ReadableSchematic, NoTextMeetsAnotherTextAPictureOrTheEdge)
{
    const SchematicTextMetrics metrics = SheetTextMetrics();
    ASSERT_GT(metrics.width("0.0828212 pF"), 0);
    for (const Construction& c : Constructions()) {
        Use(c);
        const SchematicSheet sheet = LayoutSchematic(*CircuitBlock, *DimBlock, *SpecBlock, metrics);
        for (const std::string& fault : TextFaults(sheet, metrics, true))
            ADD_FAILURE() << c.name << ": " << fault;
        std::vector<SchematicBox> boxes;
        for (const SchematicText& t : sheet.texts)
            boxes.push_back(SchematicTextBox(t, metrics));
        for (size_t i = 0; i < boxes.size(); ++i) {
            const SchematicBox& a = boxes[i];
            EXPECT_GE(a.left, 0) << c.name << ": \"" << sheet.texts[i].text << "\" cut at the left edge";
            EXPECT_LE(a.right, sheet.width) << c.name << ": \"" << sheet.texts[i].text << "\" cut at the right edge";
            EXPECT_GE(a.top, 0) << c.name << ": \"" << sheet.texts[i].text << "\"";
            EXPECT_LE(a.bottom, sheet.height - 75) << c.name << ": \"" << sheet.texts[i].text << "\" on the notice";
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(a.Intersects(boxes[j]))
                    << c.name << ": \"" << sheet.texts[i].text << "\" meets \"" << sheet.texts[j].text << "\"";
            for (const SchematicPicture& p : sheet.pictures) {
                if (p.index >= BracketLeftPicture && p.index <= BracketRightPicture)
                    continue; // the bracket's tiles are mostly empty; its line is checked below
                EXPECT_FALSE(a.Intersects({p.x, p.y, p.x + 64, p.y + 64}))
                    << c.name << ": \"" << sheet.texts[i].text << "\" on picture " << p.index;
            }
        }
        // Pictures of one row never overlap either.
        for (size_t i = 0; i < sheet.pictures.size(); ++i)
            for (size_t j = i + 1; j < sheet.pictures.size(); ++j) {
                const SchematicPicture& p = sheet.pictures[i];
                const SchematicPicture& q = sheet.pictures[j];
                if (p.y == q.y) {
                    EXPECT_GE(std::abs(p.x - q.x), 64) << c.name << ": pictures " << p.index << " and " << q.index;
                }
            }
    }
}

// Straight strokes of ink, where one picture differs from the other: runs along the
// rows of pixels of at least `leastAcross` pixels and down the columns of at least
// `leastDown`. A stroke that crosses another stays one; two strokes drawn on the same
// pixels count once.
struct Strokes {
    int across = 0;
    int down = 0;
};
Strokes CountStrokes(const QImage& inked, const QImage& plain, int leastAcross, int leastDown)
{
    const int w = inked.width();
    const int h = inked.height();
    std::vector<int> down(static_cast<size_t>(w), 0);
    bool open = false; // a run down some column goes on
    Strokes strokes;
    for (int y = 0; y <= h; ++y) {
        const auto* a = y < h ? reinterpret_cast<const QRgb*>(inked.constScanLine(y)) : nullptr;
        const auto* b = y < h ? reinterpret_cast<const QRgb*>(plain.constScanLine(y)) : nullptr;
        const bool blank = a == nullptr || std::equal(a, a + w, b);
        if (blank && !open)
            continue;
        open = false;
        int across = 0;
        for (int x = 0; x < w; ++x) {
            int& run = down[static_cast<size_t>(x)];
            if (!blank && a[x] != b[x]) {
                ++across;
                ++run;
                open = true;
                continue;
            }
            strokes.across += across >= leastAcross;
            across = 0;
            strokes.down += run >= leastDown;
            run = 0;
        }
        strokes.across += across >= leastAcross;
    }
    return strokes;
}

// Random circuits with cross-couplings: rows of random element kinds (every kind a
// row may hold, the two-tile all-pass section included) and values, one to three
// couplings per circuit over random column pairs (from the load port to past the
// source), sometimes several rows (joins or a multiplexer with its reference
// frequencies). On each sheet the texts are free of each other, of the notice and of
// the logo (TextFaults), and no ink of a bracket, painted on its own in the sheet's
// routine, lies inside any text. Read from that ink, every coupling has a line of its
// own and two leads of its own, each lead broken once by its capacitor: brackets whose
// spans overlap neither share a line nor a lead.
TEST_F(ReadableSchematic, CrossCouplingsKeepClearOfEveryText)
{
    namespace K = BranchKind;
    const SchematicTextMetrics metrics = SheetTextMetrics();
    const int32_t kinds[] = {K::R,          K::C,          K::L,         K::PLC,         K::SLC,        K::TLine,
                             K::ShortStub,  K::OpenStub,   K::TLineC,    K::Xformer,     K::AllPass1,   K::AllPass2Lo,
                             K::AllPass2Hi, K::AmpSeries,  K::AmpShunt,  K::AmpCombo,    K::CLC,        K::LCL,
                             K::CLL,        K::CCL,        K::NotchStub, K::CoupledLines, K::StubLineStub, K::StubTriple,
                             K::InverterPi, K::InverterTee};
    constexpr int KindCount = static_cast<int>(std::size(kinds));
    const int32_t designTypes[] = {14, 16, 20, 100, 150};
    std::mt19937 random(48);
    const auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const auto value = [&] {
        const double v = std::pow(10.0, std::uniform_real_distribution<double>(-14, 3)(random));
        return uniform(0, 4) == 0 ? -v : v;
    };
    int faultySheets = 0;
    int crossings = 0;
    std::vector<int> drawn(KindCount, 0);
    constexpr int Trials = 3000;
    for (int trial = 0; trial < Trials; ++trial) {
        const int32_t designType = designTypes[uniform(0, 4)];
        const int rows = designType == 150 ? uniform(2, 3) : uniform(0, 3) == 0 ? 2 : 1;
        std::vector<BranchRecord> branches;
        for (int row = 0; row < rows; ++row) {
            if (row > 0)
                branches.push_back(Make(designType == 150 ? K::MuxJunction : K::NetSeparator, 1, {1.9e9}, 1, 2));
            const int elements = uniform(1, 9);
            const size_t first = branches.size();
            for (int k = 0; k < elements; ++k) {
                const int pick = uniform(0, KindCount - 1);
                ++drawn[static_cast<size_t>(pick)];
                branches.push_back(Make(kinds[pick], uniform(0, 1),
                                        {value(), value(), value(), value(), value(), value(), value()}));
            }
            for (int couplings = uniform(row == 0 ? 1 : 0, 3); couplings > 0; --couplings) {
                const int a = uniform(1, elements + 1);
                const int b = uniform(a + 1, elements + 2);
                const auto at = branches.begin() + static_cast<long>(first) + uniform(0, elements);
                branches.insert(at, Make(K::CrossCoupling, 0, {value(), value(), value()}, a, b));
            }
        }
        Use({"random", designType, {value(), value()}, branches});
        const SchematicSheet sheet = LayoutSchematic(*CircuitBlock, *DimBlock, *SpecBlock, metrics);

        // The painted texts are read against their boxes on every tenth sheet: the
        // boxes follow the font alike on all.
        const std::vector<std::string> faults = TextFaults(sheet, metrics, trial % 10 == 0);
        if (!faults.empty() && ++faultySheets <= 5)
            ADD_FAILURE() << trial << ": " << faults.front();

        std::vector<SchematicBox> boxes;
        for (const SchematicText& t : sheet.texts)
            boxes.push_back(SchematicTextBox(t, metrics));
        SchematicSheet brackets{sheet.width, sheet.height, {}, {}};
        for (const SchematicPicture& p : sheet.pictures)
            if (p.index >= BracketLeftPicture && p.index <= BracketRightPicture)
                brackets.pictures.push_back(p);
        // Bracket ink: where the sheet with the brackets differs from the bare sheet
        // (frame, notice and logo).
        const QImage ink = PaintedOnPaper(brackets);
        const QImage& bare = BareSheet(sheet.width, sheet.height);
        const int couplings = static_cast<int>(std::count_if(branches.begin(), branches.end(), [](const BranchRecord& b) {
            return b.Kind == BranchKind::CrossCoupling;
        }));
        // A bracket's line spans at least one column (64 pixels); capacitor plates are
        // 15 pixels wide, a lead's two pieces each longer than 12.
        const Strokes strokes = CountStrokes(ink, bare, 48, 12);
        ASSERT_EQ(strokes.across, couplings) << trial << ": bracket lines shared or missing";
        ASSERT_EQ(strokes.down, 4 * couplings) << trial << ": bracket leads shared or missing";
        for (size_t i = 0; i < boxes.size(); ++i) {
            const SchematicBox& a = boxes[i];
            for (int y = std::max(a.top, 0); y < std::min(a.bottom, sheet.height); ++y) {
                const auto* inkRow = reinterpret_cast<const QRgb*>(ink.constScanLine(y));
                const auto* bareRow = reinterpret_cast<const QRgb*>(bare.constScanLine(y));
                const int left = std::clamp(a.left, 0, sheet.width);
                const int right = std::clamp(a.right, left, sheet.width);
                const auto [inkAt, bareAt] = std::mismatch(inkRow + left, inkRow + right, bareRow + left);
                if (inkAt != inkRow + right) {
                    if (++crossings <= 5)
                        ADD_FAILURE() << trial << ": a bracket crosses \"" << sheet.texts[i].text << "\" at "
                                      << (inkAt - inkRow) << ", " << y;
                    break;
                }
            }
        }
    }
    EXPECT_EQ(faultySheets, 0) << "of " << Trials << " sheets";
    EXPECT_EQ(crossings, 0) << "texts crossed by a bracket";
    for (int k = 0; k < KindCount; ++k)
        EXPECT_GT(drawn[static_cast<size_t>(k)], 0) << "kind " << kinds[k] << " never drawn";
}

// A delay equaliser joined to an amplitude equaliser: the wide labels of the sections
// around a bridged all-pass section widen the column gaps, yet each section's two
// halves stay side by side, and its ground rail, read from the painted sheet, runs
// unbroken under both.
TEST_F(ReadableSchematic, BridgedAllPassSectionsStayWhole)
{
    namespace K = BranchKind;
    const BranchRecord allPass = Make(K::AllPass2Hi, 1, {0.0828212e-12, 1.23457e-9, 0.102829e-12, 4.56789e-9});
    const BranchRecord combo =
        Make(K::AmpCombo, 1, {0.0828212e-12, 1.23457e-9, 50.1234, 0.102829e-12, 4.56789e-9, 49.8765, 51.2345});
    Use({"equalisers joined", 100, {50, 0}, {allPass, allPass, combo, allPass, combo, combo, allPass}});
    const SchematicTextMetrics metrics = SheetTextMetrics();
    const SchematicSheet sheet = LayoutSchematic(*CircuitBlock, *DimBlock, *SpecBlock, metrics);
    QImage image(sheet.width, sheet.height, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        PaintSchematicSheet(painter, sheet, PaperSheetColors());
    }
    int sections = 0;
    for (const SchematicPicture& left : sheet.pictures) {
        if (left.index != AllPassLeftPicture)
            continue;
        ++sections;
        EXPECT_TRUE(HasPicture(sheet, AllPassRightPicture, left.x + 64, left.y)) << "section at " << left.x;
        int gaps = 0;
        for (int x = left.x; x < left.x + 128; ++x)
            gaps += image.pixel(x, left.y + 62) == qRgb(255, 255, 255);
        EXPECT_EQ(gaps, 0) << "rail of the section at " << left.x;
    }
    EXPECT_EQ(sections, 4);
}

// The grid widens only where texts need it: a short ladder stays on its 64-pixel pitch
// with the least sheet size.
TEST_F(ReadableSchematic, NarrowLabelsKeepThePitch)
{
    SetBranches({Branch(BranchKind::C, 0, 1e-12), Branch(BranchKind::L, 1, 1e-9), Branch(BranchKind::C, 0, 1e-12)});
    CircuitBlock->Termination[2] = Complex(50, 0);
    const SchematicSheet sheet = LayoutSchematic(*CircuitBlock, *DimBlock, *SpecBlock, SheetTextMetrics());
    EXPECT_EQ(sheet.width, 600);
    EXPECT_EQ(sheet.height, 390);
    EXPECT_TRUE(HasPicture(sheet, 18, 84, 85));
    EXPECT_TRUE(HasPicture(sheet, 10, 148, 85));
}

} // namespace
} // namespace corvane
