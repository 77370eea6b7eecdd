#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "reports/forms/TextReportWindow.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

class TextOutWindow : public DesignStateTest {
protected:
    void TearDown() override
    {
        for (int32_t kind : registered_)
            RegisterReportBuilder(kind, {});
        DesignStateTest::TearDown();
    }
    void Register(int32_t kind, int lines)
    {
        registered_.push_back(kind);
        RegisterReportBuilder(kind, [lines](TextPage& page) {
            for (int i = 0; i < lines; ++i)
                WriteLine(page, "line %d\tvalue %d", i + 1, (i + 1) * 10);
            page.LastLine = page.NextLine - 1;
        });
    }
    static QPlainTextEdit* Memo(TTabOut& window) { return window.findChild<QPlainTextEdit*>("Memo1"); }

    std::vector<int32_t> registered_;
};

TEST_F(TextOutWindow, CaptionFollowsReportKind)
{
    const std::pair<int32_t, const char*> kinds[] = {
        {12, "K & Q Values"},        {13, "Analysis Tabular Listing"}, {14, "TEM Spacing Values"},
        {16, "File Conversion Data"}, {17, "Max Voltage Data"},        {18, "Max Current Data"},
        {19, "Max Power Data"}};
    for (const auto& [kind, caption] : kinds) {
        ReportKind = kind;
        TTabOut window;
        EXPECT_EQ(window.windowTitle().toStdString(), caption);
    }
    ReportKind = 15;
    TTabOut other;
    EXPECT_EQ(other.windowTitle(), "TabOut");
}

TEST_F(TextOutWindow, MemoHoldsLinesZeroToLastLineOfTheBuilder)
{
    Register(ReportKQValues, 3);
    ReportKind = ReportKQValues;
    TTabOut window;
    EXPECT_EQ(window.Lines(), QStringList({"line 1\tvalue 10", "line 2\tvalue 20", "line 3\tvalue 30"}));
    QPlainTextEdit* memo = Memo(window);
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);

    // The analysis listing is rebuilt in place from a fresh page.
    Register(ReportKQValues, 1);
    window.LoadReport();
    EXPECT_EQ(window.Lines(), QStringList({"line 1\tvalue 10"}));
}

TEST_F(TextOutWindow, KindWithoutBuilderShowsOneEmptyLine)
{
    ReportKind = 15; // no report of this kind exists
    TTabOut window;
    EXPECT_EQ(window.Lines(), QStringList({""}));
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(TextOutWindow, PowerListingsUseAFixedPitchFont)
{
    for (int32_t kind : {12, 13, 14, 16, 17, 18, 19}) {
        ReportKind = kind;
        TTabOut window;
        const QFontInfo info(Memo(window)->font());
        const bool power = kind >= 17;
        EXPECT_EQ(info.fixedPitch(), power) << kind;
        EXPECT_EQ(info.family() == "Liberation Mono", power) << kind;
        EXPECT_EQ(Memo(window)->font().pixelSize(), 13);
    }
}

// Closing the MDI child closes the report, which forgets its pointer and is freed.
TEST_F(TextOutWindow, ClosingClearsOnlyItsOwnPointerAndFreesTheWindow)
{
    ReportKind = ReportKQValues;
    QMdiArea area;
    QPointer<TTabOut> window = new TTabOut;
    QMdiSubWindow* child = area.addSubWindow(window);
    EXPECT_EQ(child->windowTitle(), "K & Q Values");
    QWidget other;
    KQListing = window;
    PowerListing = &other;
    child->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(KQListing, nullptr);
    EXPECT_EQ(PowerListing, &other);
    EXPECT_TRUE(window.isNull());
    PowerListing = nullptr;
}

// Fields on a grid of "A" widths with tab 8, in a fixed-pitch font (width = length).
// Expected columns worked by hand from the column rules: short field +T; longer
// field +w+T then back to the previous multiple of T, or +T on an exact multiple;
// a field of exactly T: +w+T.
TEST(FixedPitchFields, ColumnsFollowTheTabRules)
{
    const auto length = [](const QString& field) { return static_cast<int>(field.size()); };
    struct Case {
        QString text;
        std::vector<int> columns;
    };
    const Case cases[] = {
        {"a\tbb\tc", {1, 9, 17}},
        {"abcdefghij\tx", {1, 14}},          // 1+10+8 = 19, 19 mod 8 = 3, 19-5 = 14
        {"abcdefghijklmno\tx", {1, 32}},     // 1+15+8 = 24, a multiple of 8: 32
        {"abcdefgh\tx", {1, 17}},            // w = T: 1+8+8
        {"no tabs", {1}},
        {"\t\tz", {1, 9, 17}},
    };
    for (const Case& c : cases) {
        const auto placed = PlaceFixedPitchFields(c.text, 8, length);
        std::vector<int> columns;
        for (const auto& field : placed)
            columns.push_back(field.column);
        EXPECT_EQ(columns, c.columns) << c.text.toStdString();
    }
    const auto placed = PlaceFixedPitchFields("a\tbb\tc", 8, length);
    EXPECT_EQ(placed[1].text, "bb");
}

TEST(PrintedLines, SixtyLinesOnFiftyLinePagesTakeTwoPages)
{
    // h = 10 and a page of 520: line 50 at 500 + 20 reaches the page end, line 49 does not.
    const auto places = PlacePrintedLines(60, 10, 520);
    ASSERT_EQ(places.size(), 60u);
    EXPECT_EQ(places[49].page, 1);
    EXPECT_EQ(places[49].n, 50);
    EXPECT_EQ(places[50].page, 2);
    EXPECT_EQ(places[50].n, 1);
    EXPECT_EQ(places.back().page, 2);
    EXPECT_EQ(places.back().n, 10);
    // A page filled exactly adds no blank sheet.
    EXPECT_EQ(PlacePrintedLines(50, 10, 520).back().page, 1);
    EXPECT_TRUE(PlacePrintedLines(0, 10, 520).empty());
}

TEST_F(TextOutWindow, SixtyLinesOnFiftyLinePagesPrintAsTwoPages)
{
    Register(ReportKQValues, 60);
    ReportKind = ReportKQValues;
    TTabOut window;
    QImage sheet(800, 2000, QImage::Format_RGB32);
    QPainter canvas(&sheet);
    canvas.setFont(QFont("Liberation Mono", 10));
    const int h = canvas.fontMetrics().height();
    int newPages = 0;
    EXPECT_EQ(window.PrintReportOn(canvas, 52 * h, [&] { ++newPages; }), 2);
    EXPECT_EQ(newPages, 1);
    EXPECT_EQ(window.windowTitle(), "K & Q Values - 2 Page(s) Printed");
}

int PdfPageCount(const std::filesystem::path& pdf)
{
    std::ifstream in(pdf, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const QString content = QString::fromLatin1(text.str());
    return static_cast<int>(content.count(QRegularExpression("/Type\\s*/Page(?![a-zA-Z])")));
}

std::vector<std::filesystem::path> PdfFiles(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".pdf")
            files.push_back(entry.path());
    return files;
}

// Offscreen has no printer: the listing lands in a PDF of the working folder whose
// page count matches the caption.
TEST_F(TextOutWindow, PrintedListingMakesAPdfWithTheCaptionsPageCount)
{
    ui.OnDialog("PrintDialog1", [](QDialog&) { return IdOk; });
    for (int lines : {1, 1000}) {
        Register(ReportKQValues, lines);
        ReportKind = ReportKQValues;
        TTabOut window;
        for (const auto& old : PdfFiles(WorkDir()))
            std::filesystem::remove(old);
        window.PrintReport();
        const auto pdfs = PdfFiles(WorkDir());
        ASSERT_EQ(pdfs.size(), 1u);
        const QRegularExpressionMatch m =
            QRegularExpression("^K & Q Values - (\\d+) Page\\(s\\) Printed$").match(window.windowTitle());
        ASSERT_TRUE(m.hasMatch()) << window.windowTitle().toStdString();
        const int pages = m.captured(1).toInt();
        EXPECT_EQ(PdfPageCount(pdfs[0]), pages);
        if (lines == 1)
            EXPECT_EQ(pages, 1);
        else {
            // 13-pixel (9.75-point) lines on a portrait sheet of 9.5 to 11 printable
            // inches: some 50 to 75 lines a page.
            EXPECT_GE(pages, 13);
            EXPECT_LE(pages, 20);
        }
        EXPECT_TRUE(ui.LastMessage().find(pdfs[0].string()) != std::string::npos) << ui.LastMessage();
    }
}

TEST_F(TextOutWindow, CancelledPrintDialogPrintsNothing)
{
    Register(ReportKQValues, 60);
    ReportKind = ReportKQValues;
    TTabOut window;
    ui.OnDialog("PrintDialog1", [](QDialog&) { return IdCancel; });
    window.PrintReport();
    EXPECT_EQ(ui.ShownDialogs(), std::vector<std::string>{"PrintDialog1"});
    EXPECT_TRUE(PdfFiles(WorkDir()).empty());
    EXPECT_EQ(window.windowTitle(), "K & Q Values");
    EXPECT_TRUE(ui.Messages().empty());
}

TEST(ColumnTabStops, EachColumnAsWideAsItsWidestFieldAndNoNarrowerThanATab)
{
    // Ten units a character; a tab is 80 units and a gap 20.
    const auto width = [](const QString& field) { return 10.0 * static_cast<double>(field.size()); };
    // "long field" (100) makes column 1 120 wide; column 2 holds "bb" (20), so it keeps
    // the plain tab width; the last field of a line decides nothing.
    const std::vector<double> stops = ColumnTabStops({"a\tbb\tc", "long field\tx", "no tabs at all, a long line"},
                                                     width, 80, 20);
    EXPECT_EQ(stops, (std::vector<double>{120, 200}));
    EXPECT_TRUE(ColumnTabStops({"plain", ""}, width, 80, 20).empty());
}

} // namespace
} // namespace corvane
