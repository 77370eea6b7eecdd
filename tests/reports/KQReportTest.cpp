/*
 * Fills the design block with a small prototype, lets PrototypeReport print it to a text page and
 * compares the page with lines typed in by hand, so a changed blank counts as a failure. Each test
 * calls Prototype first and then overrides single fields, because Prototype would overwrite the
 * order, g-values and K/Q values again. Build turns the page into strings and leaves its width in
 * a static member, and Body drops the six head lines. The last test takes the same report through
 * the builder registry and the report window instead.
 */
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/KQReport.h"
#include "reports/ReportNotice.h"
#include "reports/forms/TextReportWindow.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

// Expected lines below are written out by hand from the report's line formats.
class KQReportTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so whatever it does to the blocks, the MHz written below it
        // stands.
        DesignStateTest::SetUp();
        DimBlock->FrequencyFactor = 1e6;
        CopyText(DimBlock->FrequencyUnit, "MHz");
    }
    void TearDown() override
    {
        // The registry is shared by the tests, so an empty builder replaces whatever a test
        // registered under these kinds before the base class tears down.
        RegisterReportBuilder(ReportKQValues, {});
        RegisterReportBuilder(ReportTemSpacing, {});
        RegisterReportBuilder(ReportConversion, {});
        DesignStateTest::TearDown();
    }
    // A third-order prototype: g = 1, 1, 2, 1, 1 and K/Q = 1, 0.7071, 0.7071, 1.
    static void Prototype(int designType, int transferType)
    {
        // Fields not written here, such as GValueZero and RippleDb, keep their contents, so a test
        // that depends on them sets them itself.
        SPECDAT& spec = *SpecBlock;
        spec.DesignType = designType;
        spec.TransferType = transferType;
        spec.Order = 3;
        spec.CenterFrequency = 1880e6;
        spec.Bandwidth = 60e6;
        // For order N there are N+2 g-values (0 to N+1) but N+1 K/Q values (0 to N): five and four
        // for order 3.
        const double g[] = {1, 1, 2, 1, 1};
        const double kq[] = {1, 0.7071, 0.7071, 1};
        for (int k = 0; k < 5; ++k)
            spec.GValue[k] = g[k];
        for (int k = 0; k < 4; ++k)
            spec.KQValue[k] = kq[k];
    }
    static std::vector<std::string> Build()
    {
        const auto page = NewTextPage();
        PrototypeReport(*page);
        std::vector<std::string> lines;
        // LastLine is the index of the last line, not a count, hence the inclusive bound.
        for (int i = 0; i <= page->LastLine; ++i)
            lines.emplace_back(page->Line[i]);
        widest = page->WidestLine;
        return lines;
    }
    // Lines 6 onwards, after the date, the notice and the blank line.
    static std::vector<std::string> Body(const std::vector<std::string>& lines)
    {
        // The page must have at least six lines; a shorter one would make this iterator range
        // invalid.
        return {lines.begin() + 6, lines.end()};
    }
    // Holds the width of the most recent Build, so it has to be read before the next one.
    static inline int widest = 0;
};

TEST_F(KQReportTest, HeadIsDateNoticeAndBlankLine)
{
    Prototype(12, 1);
    const std::vector<std::string> lines = Build();
    // The date differs from run to run, so its shape is checked and not its value.
    EXPECT_TRUE(QRegularExpression("^Date: \\d{1,2}/\\d{1,2}/\\d{4}$").match(QString::fromStdString(lines[0])).hasMatch())
        << lines[0];
    const std::array<std::string, 4> notice = ProprietaryNotice();
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(lines[1 + k], notice[k]);
    EXPECT_NE(notice[0].find("proprietary property"), std::string::npos);
    EXPECT_EQ(lines[5], " ");
}

TEST_F(KQReportTest, DirectSynthesisBandpassOnlyExplains)
{
    Prototype(19, 6);
    // Transfer type 6 with a finite zero prints two tables for design type 12; with type 19
    // neither may appear.
    SpecBlock->GValueZero[2] = 0.4; // whatever the prototype holds
    const std::vector<std::string> lines = Build();
    EXPECT_EQ(Body(lines),
              (std::vector<std::string>{"  ", "   K_Q Diplay is not Applicable", "to the Direct Synthesized Bandpass"}));
    // The longest of the three lines has 34 characters, and the page width is that plus 2.
    EXPECT_EQ(widest, 36);
}

// Band-pass Butterworth: g-values with the K and Q bandwidths (60 MHz x K/Q), the
// extra row g(N+1) without bandwidth and one blank line after it.
TEST_F(KQReportTest, BandpassButterworthTable)
{
    // The bandwidth column is K/Q times the 60 MHz bandwidth: 0.7071 x 60 = 42.4260 in rows 1 and
    // 2.
    Prototype(12, 1);
    const std::vector<std::string> expected = {
        "Lowpass -> BandPass  Butterworth design", // the name keeps its own trailing blank
        "Center Frequency (MHz)= 1880  ",
        "Bandwidth (MHz)= 60    ",
        "Q/K Bw's in MHz",
        " ",
        "#        G-Val         Q/K BW's",
        " ",
        "  0      1.0000        60.0000",
        "  1      1.0000        42.4260",
        "  2      2.0000        42.4260",
        "  3      1.0000        60.0000",
        "  4      1.0000  ",
        " ",
    };
    const std::vector<std::string> lines = Build();
    EXPECT_EQ(Body(lines), expected);
    // A lower bound is enough here: the title has 39 characters, so the width must be at least 41.
    EXPECT_GE(widest, static_cast<int>(expected[0].size()) + 2);
}

TEST_F(KQReportTest, TransferFunctionLabels)
{
    // Pairs of transfer type and ripple in dB, matched by position with the labels below, so a new
    // case needs an entry at the same place in both arrays. Type 1 appears three times because its
    // ripple decides between Butterworth and the two Chebyshev labels.
    const std::pair<int, double> cases[] = {{0, 0}, {1, 0}, {1, 0.01}, {1, 0.1}, {2, 0}, {3, 0},
                                            {4, 0}, {5, 0}, {6, 0},     {7, 0},   {8, 0}, {9, 0}};
    const char* labels[] = {"",
                            " Butterworth design",
                            " 0.01dB Chebyshev design",
                            " 0.1 dB Chebyshev design",
                            " Bessel design",
                            " Gausian to 6 dB",
                            " Gausian to 12 dB",
                            " User G_Val design",
                            " User K_Q design",
                            " Elliptic design",
                            " Pole Placed design",
                            ""};
    for (size_t c = 0; c < std::size(cases); ++c) {
        Prototype(12, cases[c].first);
        // Prototype leaves the ripple alone, so it is set for each case; otherwise the 0.1 of one
        // case would carry into the next.
        SpecBlock->RippleDb = cases[c].second;
        EXPECT_EQ(Build()[6], std::string("Lowpass -> BandPass ") + labels[c]) << "case " << c;
    }
}

TEST_F(KQReportTest, UnsetTransferTypeHasNoLabelAndTheGValueTable)
{
    Prototype(12, 0);
    const std::vector<std::string> lines = Build();
    EXPECT_EQ(lines[6], "Lowpass -> BandPass ");
    EXPECT_EQ(lines[11], "#        G-Val         Q/K BW's");
    // Six head lines and the thirteen of the Butterworth table.
    EXPECT_EQ(lines.size(), 19u);
}

// Low-pass of order 5: cut-off only, g0..g5 without bandwidth, two blank lines.
TEST_F(KQReportTest, LowpassOrderFiveListsSixGValues)
{
    Prototype(20, 1);
    SPECDAT& spec = *SpecBlock;
    // The order goes up after Prototype has set it to 3, so seven g-values are needed; the last
    // one, g6, is not printed. K/Q values beyond index 3 are not set, which does not matter as
    // this table has no bandwidth column.
    spec.Order = 5;
    spec.CenterFrequency = 1000e6;
    const double g[] = {1, 0.618, 1.618, 2, 1.618, 0.618, 1};
    for (int k = 0; k < 7; ++k)
        spec.GValue[k] = g[k];
    const std::vector<std::string> expected = {
        "Lumped Ladder LowPass  Butterworth design",
        "Cut Off Frequency (MHz)= 1000  ",
        "Q/K Bw's in MHz",
        " ",
        "#        G-Val ",
        " ",
        "  0      1.0000  ",
        "  1      0.6180  ",
        "  2      1.6180  ",
        "  3      2.0000  ",
        "  4      1.6180  ",
        "  5      0.6180  ",
        " ",
        " ",
    };
    EXPECT_EQ(Body(Build()), expected);
}

// Elliptic with finite zeros: no bandwidth-unit line, both g-value columns, N+2 rows.
TEST_F(KQReportTest, EllipticListsBothGValueColumns)
{
    Prototype(20, 7);
    SpecBlock->CenterFrequency = 1000e6;
    // The zero of element 2 turns up in the second column of row 2, while the other rows show
    // 0.0000.
    SpecBlock->GValueZero[2] = 1.5;
    const std::vector<std::string> expected = {
        "Lumped Ladder LowPass  Elliptic design",
        "Cut Off Frequency (MHz)= 1000  ",
        " ",
        "#    G-Val1    G-Val2",
        " ",
        "  0  1.0000    0.0000  ",
        "  1  1.0000    0.0000  ",
        "  2  2.0000    1.5000  ",
        "  3  1.0000    0.0000  ",
        "  4  1.0000    0.0000  ",
        " ",
        " ",
    };
    EXPECT_EQ(Body(Build()), expected);

    // Without finite zeros the bandwidth unit line is back; the table stays.
    SpecBlock->GValueZero[2] = 0;
    const std::vector<std::string> lines = Build();
    EXPECT_EQ(lines[8], "Q/K Bw's in MHz");
    EXPECT_EQ(lines[10], "#    G-Val1    G-Val2");
    EXPECT_EQ(lines.size(), 19u);
}

// A user K/Q band-pass with a stale finite zero shows the K/Q table and then both
// g-value columns.
TEST_F(KQReportTest, UserKQWithStaleZeroShowsBothTables)
{
    // Order 2 gives three K/Q rows but four g-value rows. The bandwidths are 1.2 x 60 = 72 and 0.5
    // x 60 = 30, and the g-values are the first four that Prototype wrote.
    Prototype(12, 6);
    SpecBlock->Order = 2;
    SpecBlock->KQValue[0] = 1.2;
    SpecBlock->KQValue[1] = 0.5;
    SpecBlock->KQValue[2] = 1.2;
    SpecBlock->GValueZero[1] = 0.3;
    const std::vector<std::string> expected = {
        "Lowpass -> BandPass  User K_Q design",
        "Center Frequency (MHz)= 1880  ",
        "Bandwidth (MHz)= 60    ",
        " ",
        "#   Q_K_Q         Q/K BW's ",
        " ",
        "  0        1.2000       72.0000",
        "  1        0.5000       30.0000",
        "  2        1.2000       72.0000",
        " ",
        "#    G-Val1    G-Val2",
        " ",
        "  0  1.0000    0.0000  ",
        "  1  1.0000    0.3000  ",
        "  2  2.0000    0.0000  ",
        "  3  1.0000    0.0000  ",
        " ",
        " ",
    };
    EXPECT_EQ(Body(Build()), expected);
}

TEST_F(KQReportTest, UserKQLowpassWithoutBandwidthColumn)
{
    Prototype(22, 6);
    SpecBlock->Order = 1;
    SpecBlock->CenterFrequency = 2500e6;
    // The two integer digits show that the column is right-aligned: 12.2500 starts one character
    // before 1.0000.
    SpecBlock->KQValue[1] = 12.25;
    const std::vector<std::string> lines = Build();
    const std::vector<std::string> table(lines.begin() + 10, lines.end());
    EXPECT_EQ(lines[7], "Cut Off Frequency (MHz)= 2500  ");
    EXPECT_EQ(table, (std::vector<std::string>{"#   Q_K_Q  ", " ", "  0        1.0000", "  1       12.2500", " ", " "}));
}

// Type 35 has no name: line 6 is the transfer label alone.
TEST_F(KQReportTest, DesignTypeWithoutNameStillReports)
{
    // A type without a name still takes the band-pass wording, with a centre frequency and not a
    // cut-off.
    Prototype(35, 2);
    const std::vector<std::string> lines = Build();
    EXPECT_EQ(lines[6], " Bessel design");
    EXPECT_EQ(lines[7], "Center Frequency (MHz)= 1880  ");
}

TEST_F(KQReportTest, ReportWindowShowsThePage)
{
    Prototype(12, 1);
    // The builders are registered and the kind is chosen before the window is constructed, so that
    // it finds the report to show.
    RegisterShellReports();
    ReportKind = ReportKQValues;
    TTabOut window;
    const QStringList lines = window.Lines();
    // Stops the test on a short page, as index 17 is read below: six head lines, seven lines up to
    // the table rows, then row 4.
    ASSERT_EQ(lines.size(), 19);
    EXPECT_EQ(window.windowTitle().toStdString(), "K & Q Values");
    EXPECT_EQ(lines[17].toStdString(), "  4      1.0000  ");
}

} // namespace
} // namespace corvane
