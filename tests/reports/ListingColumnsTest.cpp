#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "design/DefaultDesign.h"
#include "circuit/Sweep.h"
#include "reports/SweepTableReport.h"
#include "reports/forms/TextReportWindow.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

constexpr int TitleLine = 8;
constexpr int UnitLine = 9;
constexpr int FirstValueLine = 10;

struct SweepCase {
    const char* name;
    double startHz;
    double stepHz;
    int points;
    double frequencyFactor;
    const char* frequencyUnit;
};

class ListingColumns : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        RegisterSweepTableReport();
    }
    void TearDown() override
    {
        RegisterReportBuilder(ReportSweepTable, {});
        DesignStateTest::TearDown();
    }

    // The built-in design swept through the real solver with its default traces.
    static void Sweep(const SweepCase& sweep)
    {
        LoadDefaultDesign();
        ANAPARAM& ana = *AnaBlock;
        ana.StartFreq = sweep.startHz;
        ana.StepFreq = sweep.stepHz;
        ana.PointCount = sweep.points;
        ana.StopFreq = sweep.startHz + (sweep.points - 1) * sweep.stepHz;
        ASSERT_TRUE(SweepCircuit());
        ana.AnalysisValid = 1;
        DimBlock->FrequencyFactor = sweep.frequencyFactor;
        CopyText(DimBlock->FrequencyUnit, sweep.frequencyUnit);
    }

    // Left edge, in the memo's own text layout, of every tab-separated field of a line.
    static std::vector<double> FieldEdges(QPlainTextEdit& memo, int lineNumber)
    {
        const QTextBlock block = memo.document()->findBlockByNumber(lineNumber);
        memo.document()->documentLayout()->blockBoundingRect(block); // lays the block out
        const QTextLayout* layout = block.layout();
        std::vector<double> edges;
        if (layout == nullptr || layout->lineCount() != 1)
            return edges;
        const QTextLine line = layout->lineAt(0);
        const QString text = block.text();
        edges.push_back(line.cursorToX(0));
        for (qsizetype at = text.indexOf('\t'); at >= 0; at = text.indexOf('\t', at + 1))
            edges.push_back(line.cursorToX(static_cast<int>(at + 1)));
        return edges;
    }
};

// The analysis listing drawn offscreen in its proportional screen font: in every value
// line, each value starts exactly where its column's title and unit start, for sweeps
// whose frequencies print from four to ten characters wide and whose losses run from
// tenths of a dB to beyond -100 dB.
TEST_F(ListingColumns, EveryValueStartsUnderItsHeading)
{
    const SweepCase sweeps[] = {
        {"1780 to 1980 MHz, 1 MHz steps", 1780e6, 1e6, 201, 1e6, "MHz"},
        {"the same band in GHz", 1780e6, 10e6, 21, 1e9, "GHz"},
        {"the same band in kHz", 1780e6, 10e6, 21, 1e3, "kHz"},
        {"the same band in Hz, 1-kHz steps", 1880e6, 1e3, 21, 1, "Hz"},
        {"10 MHz to 9.99 GHz, deep in the stop bands", 10e6, 99.8e6, 101, 1e6, "MHz"},
    };
    for (const SweepCase& sweep : sweeps) {
        SCOPED_TRACE(sweep.name);
        Sweep(sweep);
        if (HasFatalFailure())
            return;
        ReportKind = ReportSweepTable;
        TTabOut window;
        window.resize(window.sizeHint());
        window.show();
        window.grab(); // renders the memo offscreen
        auto* memo = window.findChild<QPlainTextEdit*>("Memo1");
        ASSERT_NE(memo, nullptr);
        EXPECT_FALSE(QFontInfo(memo->font()).fixedPitch()) << "the screen font is proportional";

        const std::vector<double> titles = FieldEdges(*memo, TitleLine);
        ASSERT_GE(titles.size(), 4u) << "frequency and at least three traces";
        const std::vector<double> units = FieldEdges(*memo, UnitLine);
        ASSERT_EQ(units.size(), titles.size());
        for (size_t k = 0; k < titles.size(); ++k)
            EXPECT_NEAR(units[k], titles[k], 0.5) << "unit of column " << k;
        for (int i = 0; i < sweep.points; ++i) {
            const std::vector<double> values = FieldEdges(*memo, FirstValueLine + i);
            ASSERT_EQ(values.size(), titles.size()) << "point " << i + 1;
            for (size_t k = 0; k < titles.size(); ++k)
                ASSERT_NEAR(values[k], titles[k], 0.5) << "point " << i + 1 << ", column " << k << ": "
                                                      << memo->document()->findBlockByNumber(FirstValueLine + i).text().toStdString();
        }
    }
}

} // namespace
} // namespace corvane
