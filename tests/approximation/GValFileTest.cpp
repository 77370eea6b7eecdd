// The g-value table reader: key rule, file layout, refusals, and the shipped table
// checked against the pole lists it was made from.

#include <cmath>
#include <complex>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "design/RefusalField.h"
#include "prototype/GValFile.h"
#include "prototype/Prototype.h"
#include "support/DesignState.h"
#include "support/LadderCascade.h"
#include "synthesis/LadderSynthesis.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

class GValFileTest : public DesignStateTest {
protected:
    void WriteTable(const std::string& text)
    {
        std::ofstream out(WorkFile(GValFileName), std::ios::binary);
        out << text;
    }
    int Read(int type, int n, double ratio)
    {
        SpecBlock->TransferType = type;
        SpecBlock->Order = n;
        SpecBlock->TerminationRatio = ratio;
        return ReadGValFile();
    }
    double G(int i) const { return SpecBlock->GValue[i]; }
};

TEST(GValKeyTest, KeysOfTheTerminationRatio)
{
    struct Case {
        double ratio;
        int order;
        double key;
    };
    const Case cases[] = {
        {1.0, 3, 1.0},   {1.0, 4, 1.0},    {0.55, 5, 0.5},   {0.55, 4, 2.0},    {2.0, 3, 0.5},
        {2.0, 4, 2.0},   {0.3, 3, 0.3},    {0.3, 6, 3.3333}, {0.6, 3, 0.6},     {0.7, 8, 1.4285},
        {0.9, 2, 1.1111}, {0.05, 3, 0.0},  {12.0, 5, 0.0},   {0.1, 10, 10.0},   {0.6, 2, 1.6666},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GValKey(c.ratio, c.order), c.key, 1e-9) << c.ratio << " order " << c.order;
    EXPECT_TRUE(std::isinf(GValKey(0.05, 4)));
    EXPECT_TRUE(std::isinf(GValKey(0.0, 2)));
}

// A table whose rows carry their own key in every g-value, so the test sees which row
// was taken: g(k) = key + k / 10.
std::string Row(double key, int n)
{
    std::ostringstream row;
    row << '\t' << key;
    for (int k = n; k >= 1; --k)
        row << '\t' << key + k / 10.0;
    return row.str() + "\n";
}

TEST_F(GValFileTest, PicksTheRowOfTheKey)
{
    WriteTable("comment line\n\nBESSEL\n3\n" + Row(0.25, 3) + Row(1.0, 3) + Row(0.5, 3) + Row(0.3, 3) +
               "4\n" + Row(1.0, 4) + Row(2.0, 4) + Row(3.3333, 4) + Row(1.429, 4));
    struct Case {
        int n;
        double ratio;
        double rowKey;
    };
    const Case cases[] = {{3, 1.0, 1.0}, {3, 0.55, 0.5}, {3, 2.0, 0.5}, {3, 0.3, 0.3}, {3, 0.05, 0.25},
                          {3, 0.0, 0.25}, {4, 1.0, 1.0}, {4, 0.55, 2.0}, {4, 0.3, 3.3333}, {4, 0.7, 1.429}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "N = " << c.n << ", ratio " << c.ratio);
        ASSERT_EQ(Read(TransferBessel, c.n, c.ratio), 0);
        EXPECT_EQ(G(0), 1.0);
        EXPECT_DOUBLE_EQ(G(c.n + 1), c.rowKey);
        for (int k = 1; k <= c.n; ++k)
            EXPECT_DOUBLE_EQ(G(k), c.rowKey + k / 10.0);
    }
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(GValFileTest, KeyToleranceIsBelowOneHundredth)
{
    WriteTable("Gauss_6\n3\n" + Row(0.99, 3) + Row(0.995, 3) + "5\n" + Row(0.99, 5) + "\n");
    ASSERT_EQ(Read(TransferGauss6, 3, 1.0), 0);
    EXPECT_DOUBLE_EQ(G(4), 0.995);
    EXPECT_EQ(Read(TransferGauss6, 5, 1.0), 1);
    EXPECT_EQ(ui.LastMessage(), GValNoEntryMessage);
}

TEST_F(GValFileTest, SectionsAndBlocks)
{
    WriteTable("Gauss_6\n3\n" + Row(0.6, 3) + "Gauss_12\n3\n" + Row(0.7, 3) + "3\n" + Row(0.8, 3) + "BESSEL\n4\n" +
               Row(1.0, 4));
    ASSERT_EQ(Read(TransferGauss12, 3, 0.0), 0);
    EXPECT_DOUBLE_EQ(G(4), 0.7); // first block of the order, in its own section
    ASSERT_EQ(Read(TransferGauss6, 3, 0.0), 0);
    EXPECT_DOUBLE_EQ(G(4), 0.6);
}

TEST_F(GValFileTest, MissingRowFailsInsteadOfReadingTheNextOrder)
{
    WriteTable("BESSEL\n3\n" + Row(1.0, 3) + "5\n" + Row(0.5, 5) + Row(0.5, 3));
    SpecBlock->GValue[2] = 9.0;
    // The order is held, not the ratio: refused at the ratio, naming the one it holds.
    EXPECT_EQ(Read(TransferBessel, 3, 0.5), RefusedAtRatio);
    EXPECT_EQ(ui.LastMessage(), std::string(GValNoEntryMessage) +
                                    " The nearest termination ratio it holds for this order is 1.");
    EXPECT_EQ(G(2), 0.0);
    EXPECT_EQ(G(0), 0.0);
}

TEST_F(GValFileTest, MissingOrderFailsInsteadOfReadingTheNextSection)
{
    WriteTable("BESSEL\n3\n" + Row(1.0, 3) + "Gauss_6\n4\n" + Row(1.0, 4));
    EXPECT_EQ(Read(TransferBessel, 4, 1.0), 1);
    EXPECT_EQ(ui.LastMessage(), GValNoEntryMessage);
    EXPECT_EQ(Read(TransferGauss12, 4, 1.0), 1); // no such section
    EXPECT_EQ(Read(TransferChebyshev, 3, 1.0), 1); // no table for this type
    EXPECT_EQ(ui.Messages().size(), 3u);
}

// The orders a section holds rows for, up to the most the lookup reads; nothing where the
// file or the section is missing.
TEST_F(GValFileTest, OrderSpanOfASection)
{
    WriteTable("BESSEL\n2\n" + Row(1.0, 2) + "3\n" + Row(1.0, 3) + "11\n" + Row(1.0, 11) + "Gauss_6\n4\n" +
               Row(1.0, 4) + "5\n" + "Gauss_12\n");
    EXPECT_EQ(GValOrderSpan(TransferBessel), (std::pair{2, 3}));
    EXPECT_EQ(GValOrderSpan(TransferGauss6), (std::pair{4, 4})); // order 5 has no rows
    EXPECT_FALSE(GValOrderSpan(TransferGauss12).has_value());
    EXPECT_FALSE(GValOrderSpan(TransferChebyshev).has_value());
    CopyText(HomeDir, std::string(CORVANE_SOURCE_DIR) + "/data");
    EXPECT_EQ(GValOrderSpan(TransferBessel), (std::pair{2, 10}));
    EXPECT_EQ(GValOrderSpan(TransferGauss6), (std::pair{3, 10}));
}

// A damaged row (a value missing, unreadable, zero, negative or beyond the doubles) is
// no entry: the prototype stays cleared instead of holding infinite K and Q values.
TEST_F(GValFileTest, DamagedRowIsNoEntry)
{
    const char* rows[] = {"\t1\t1.3\t1.2\n",          "\t1\t1.3\tx\t1.1\n",  "\t1\t1.3\t0\t1.1\n",
                          "\t1\t1.3\t-1.2\t1.1\n", "\t1\t1e999\t1.2\t1.1\n", "\t1\tinf\t1.2\t1.1\n"};
    for (const char* row : rows) {
        WriteTable(std::string("BESSEL\n3\n") + row);
        SpecBlock->GValue[2] = 9.0;
        EXPECT_EQ(Read(TransferBessel, 3, 1.0), 1) << row;
        EXPECT_EQ(ui.LastMessage(), GValNoEntryMessage) << row;
        for (int i = 0; i <= 4; ++i) {
            EXPECT_EQ(G(i), 0.0) << row;
            EXPECT_EQ(SpecBlock->KQValue[i], 0.0) << row;
        }
    }
    WriteTable("BESSEL\n3\n\t1\t1.3\t1.2\t1.1\n");
    EXPECT_EQ(Read(TransferBessel, 3, 1.0), 0);
    EXPECT_DOUBLE_EQ(G(2), 1.2);
}

TEST_F(GValFileTest, RefusalsAndTheirMessages)
{
    // Order 11 is refused before the file is looked for (there is none here).
    SpecBlock->GValue[1] = 5.0;
    EXPECT_EQ(Read(TransferBessel, 11, 1.0), 1);
    EXPECT_EQ(ui.LastMessage(), GValMaxPolesMessage);
    EXPECT_EQ(G(1), 0.0); // cleared first
    EXPECT_EQ(Read(TransferBessel, 3, 1.0), 1);
    EXPECT_EQ(ui.LastMessage(), GValNoFileMessage);
    EXPECT_EQ(Read(TransferBessel, 0, 1.0), 1);
    EXPECT_EQ(ui.LastMessage(), PrototypeOrderMessage);
    WriteTable("BESSEL\n4\n" + Row(1.0, 4));
    EXPECT_EQ(Read(TransferBessel, 4, 0.0), RefusedAtRatio); // single termination of an even order
    EXPECT_EQ(ui.LastMessage(), GValEvenSingleMessage);
    EXPECT_EQ(Read(TransferBessel, 4, 1.0), 0);
    EXPECT_EQ(ui.Messages().size(), 4u);
}

TEST_F(GValFileTest, CrLfShortRowsAndKValues)
{
    WriteTable("BESSEL\r\n3\r\n\t0.5\t2\t4\r\n");
    SpecBlock->GValueZero[1] = 3.0;
    SpecBlock->NormEdge3dB = 1.25;
    SpecBlock->NormRippleEdge = 1.5;
    // A short row would leave g1 at 0 and K0 infinite: it is no entry.
    EXPECT_EQ(Read(TransferBessel, 3, 0.5), 1);
    EXPECT_EQ(ui.LastMessage(), GValNoEntryMessage);
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(G(i), 0.0) << i;
    EXPECT_EQ(SpecBlock->KQValue[0], 0.0);

    WriteTable("BESSEL\r\n3\r\n\t0.5\t2\t4\t8\r\n");
    ASSERT_EQ(Read(TransferBessel, 3, 0.5), 0);
    EXPECT_DOUBLE_EQ(SpecBlock->KQValue[0], 1.0 / 8.0);
    EXPECT_DOUBLE_EQ(SpecBlock->KQValue[1], 1.0 / std::sqrt(32.0));
    EXPECT_DOUBLE_EQ(SpecBlock->KQValue[2], 1.0 / std::sqrt(8.0));
    EXPECT_DOUBLE_EQ(SpecBlock->KQValue[3], 1.0 / (2.0 * 0.5));
    EXPECT_EQ(SpecBlock->GValueZero[1], 0.0);
    EXPECT_EQ(SpecBlock->NormEdge3dB, 1.25); // the edges are not the table's business
    EXPECT_EQ(SpecBlock->NormRippleEdge, 1.5);
}

TEST_F(GValFileTest, OverlongLinesAndFieldsStayBounded)
{
    const std::string longField(100, '7');
    WriteTable(std::string(10000, 'x') + "\nBESSEL\n3\n\t1.0\t" + longField + "\t0.5\t0.25\n");
    ASSERT_EQ(Read(TransferBessel, 3, 1.0), 0);
    EXPECT_EQ(G(4), 1.0);
    EXPECT_GT(G(3), 1e70); // a number of 79 digits at most
    EXPECT_LT(G(3), 1e80);
    EXPECT_EQ(G(2), 0.5);
    EXPECT_EQ(G(1), 0.25);

    // Past the 254th character of a line nothing is read, so this row comes out short.
    WriteTable("BESSEL\n3\n\t1.0\t" + std::string(5000, '7') + "\t0.5" + std::string(3000, '9') + "\t0.25\n");
    EXPECT_EQ(Read(TransferBessel, 3, 1.0), 1);
    EXPECT_EQ(ui.LastMessage(), GValNoEntryMessage);
    EXPECT_EQ(G(4), 0.0);
}

// ---- the shipped table --------------------------------------------------------------

using PoleList = std::vector<std::complex<double>>;

std::map<std::string, std::map<int, PoleList>> ReadPoleLists()
{
    std::map<std::string, std::map<int, PoleList>> lists;
    std::ifstream in(std::string(CORVANE_TEST_DATA) + "/gval_poles.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string section;
        int n = 0;
        fields >> section >> n;
        PoleList& poles = lists[section][n];
        double re = 0, im = 0;
        while (fields >> re >> im) {
            poles.emplace_back(re, im);
            if (im != 0)
                poles.emplace_back(re, -im);
        }
        EXPECT_EQ(static_cast<int>(poles.size()), n) << section << " " << n;
    }
    return lists;
}

// |H(jw)| of the all-pole response with H(0) = 1.
double PoleGain(const PoleList& poles, double w)
{
    std::complex<double> h = 1.0;
    for (const auto& p : poles)
        h *= -p / (std::complex<double>(0.0, w) - p);
    return std::abs(h);
}

double PeakPowerGain(const PoleList& poles)
{
    double peak = 1.0;
    for (double w = 0.0005; w < 1.0; w += 0.0005)
        peak = std::max(peak, std::pow(PoleGain(poles, w), 2));
    return peak;
}

double Transmission(double r) { return 4 * r / ((1 + r) * (1 + r)); }

// Every key the lookup can ask for, in every section and order of data/gval.dat: the
// ladder built from the row has |S21| = sqrt(T) |H| of the pole list within 0.01 dB
// down to 40 dB (the printed seven digits and the five-decimal poles account for a few
// thousandths of a dB at most). Only mismatches that the response cannot have are
// missing: those where T(R) exceeds 1 / peak |H|^2.
TEST_F(GValFileTest, ShippedTableHasThePoleListResponses)
{
    CopyText(HomeDir, std::string(CORVANE_SOURCE_DIR) + "/data");
    const auto lists = ReadPoleLists();
    const std::map<std::string, int> types = {{"BESSEL", TransferBessel}, {"Gauss_6", TransferGauss6},
                                              {"Gauss_12", TransferGauss12}};
    ASSERT_EQ(lists.size(), 3u);
    int rowsChecked = 0;
    int rowsMissing = 0;
    for (const auto& [section, orders] : lists) {
        EXPECT_EQ(orders.size(), section == "BESSEL" ? 9u : 8u);
        for (const auto& [n, poles] : orders) {
            const double peak = PeakPowerGain(poles);
            std::vector<double> ratios = {1.0, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1};
            if (n % 2 == 1)
                ratios.push_back(0.0);
            for (double ratio : ratios) {
                SCOPED_TRACE(::testing::Message() << section << " N = " << n << ", ratio " << ratio);
                ui.ClearMessages();
                const int result = Read(types.at(section), n, ratio);
                if (ratio != 0.0 && Transmission(ratio) * peak > 1.0 + 1e-6) {
                    // Refused at the ratio, naming one the order's rows hold: read back, it builds.
                    EXPECT_EQ(result, RefusedAtRatio);
                    const std::string said = ui.LastMessage();
                    EXPECT_EQ(said.rfind(GValNoEntryMessage, 0), 0u) << said;
                    const std::string::size_type is = said.rfind(" is ");
                    ASSERT_NE(is, std::string::npos) << said;
                    const double named = std::stod(said.substr(is + 4));
                    EXPECT_EQ(Read(types.at(section), n, named), 0) << said;
                    ++rowsMissing;
                    continue;
                }
                ASSERT_EQ(result, 0);
                const double load = G(n + 1);
                if (ratio != 0.0) {
                    EXPECT_NEAR(n % 2 == 1 ? load : 1.0 / load, ratio, 1e-6);
                }
                const double t = Transmission(load);
                for (char letter : {'P', 'S'}) {
                    SpecBlock->FirstElement = letter;
                    SpecBlock->InternalImpedance = 50.0;
                    const double fc = 1e6;
                    SynthesizeLowpassLadder(CircuitBlock, SpecBlock, fc);
                    double worst = 0.0;
                    for (double w = 0.01; w < 12.0; w += 0.01) {
                        const double target = PoleGain(poles, w);
                        if (20 * std::log10(target) < -40.0)
                            break;
                        const double s21 = std::abs(testing::CascadeResponse(*CircuitBlock, w * fc).S21);
                        worst = std::max(worst, std::fabs(20 * std::log10(s21 / (std::sqrt(t) * target))));
                    }
                    EXPECT_LT(worst, 0.01) << "letter " << letter;
                }
                ++rowsChecked;
            }
        }
    }
    EXPECT_EQ(rowsMissing, 4); // Gauss_6 N = 8 and 10 (two), Gauss_12 N = 10: R = 1 (and 0.9)
    // Bessel N = 2..10, Gaussians N = 3..10; odd orders add the single termination.
    EXPECT_EQ(rowsChecked + rowsMissing, 94 + 84 + 84);
}

// The classic 3-dB Bessel ladder (source 1 ohm, small element first:
// 0.3374 0.9705 2.2034, N = 3; 0.2334 0.6725 1.0815 2.2404, N = 4) is the shipped
// equal-termination row turned end for end.
TEST_F(GValFileTest, ShippedBesselRowsAreTheClassicTable)
{
    CopyText(HomeDir, std::string(CORVANE_SOURCE_DIR) + "/data");
    ASSERT_EQ(Read(TransferBessel, 3, 1.0), 0);
    EXPECT_NEAR(G(1), 2.2034, 6e-5);
    EXPECT_NEAR(G(2), 0.9705, 6e-5);
    EXPECT_NEAR(G(3), 0.3374, 6e-5);
    EXPECT_NEAR(G(4), 1.0, 1e-9);
    ASSERT_EQ(Read(TransferBessel, 4, 1.0), 0);
    EXPECT_NEAR(G(1), 2.2404, 6e-5);
    EXPECT_NEAR(G(2), 1.0815, 6e-5);
    EXPECT_NEAR(G(3), 0.6725, 6e-5);
    EXPECT_NEAR(G(4), 0.2334, 6e-5);
}

} // namespace
} // namespace corvane
