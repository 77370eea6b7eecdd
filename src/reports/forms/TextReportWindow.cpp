/*
 * Shows a report page in a memo and prints the memo's text. The constructor takes the current
 * ReportKind, and LoadReport builds the page through the registry and sets tab stops measured from
 * the page's own fields, so that columns line up in a proportional font. Printing reads the lines
 * back from the memo, first decides the page and row of each line, then draws the fields on a grid
 * of "A" widths. The window also clears the global listing pointers that refer to it when it
 * closes or is destroyed.
 */
#include "reports/forms/TextReportWindow.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "design/Blocks.h"
#include "design/forms/Helpers.h"
#include "platform/Printer.h"
#include "ui_TextReportWindow.h"

namespace corvane {
namespace {

constexpr int MemoFontPixels = 13;
constexpr int FormWidth = 450;
constexpr int FormHeight = 403;
constexpr int PrintTabWidth = 8;
constexpr int PrintLeft = 1;
constexpr double ScreenDotsPerInch = 96.0;

// The dialog font of the desktop stands in for "MS Sans Serif".
QFont SansMemoFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(MemoFontPixels);
    return font;
}

// Liberation Mono is metric-compatible with Courier.
QFont CourierMemoFont()
{
    QFont font("Liberation Mono");
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(MemoFontPixels);
    return font;
}

// Relies on the voltage, current and power kinds having consecutive codes, 17 to 19.
bool IsPowerListing(int32_t kind) { return kind >= ReportMaxVoltage && kind <= ReportMaxPower; }

// The memo's font at the same physical size on a device of any resolution.
QFont FontForPrinter(const QFont& screenFont)
{
    QFont font(screenFont);
    // A 13-pixel font becomes 13 x 72 / 96 = 9.75 points; a font sized in points reports -1 pixels
    // and is kept as it is.
    if (screenFont.pixelSize() > 0)
        font.setPointSizeF(screenFont.pixelSize() * 72.0 / ScreenDotsPerInch);
    return font;
}

// A page line as text: bounded by its buffer even when unterminated.
QString PageLine(const TextPage& page, int index)
{
    const char* line = page.Line[index];
    return QString::fromUtf8(line, static_cast<qsizetype>(strnlen(line, TextLineSize)));
}

} // namespace

QString ReportCaption(int32_t kind)
{
    switch (kind) {
    case ReportKQValues: return "K & Q Values";
    case ReportSweepTable: return "Analysis Tabular Listing";
    case ReportTemSpacing: return "TEM Spacing Values";
    case ReportConversion: return "File Conversion Data";
    case ReportMaxVoltage: return "Max Voltage Data";
    case ReportMaxCurrent: return "Max Current Data";
    case ReportMaxPower: return "Max Power Data";
    default: return {};
    }
}

// The first field stands at column 1 and each width decides the next column. With a tab width of
// 8, a first field 5 wide puts the next at 9, and one 8 wide at 17. One 10 wide goes to 19, then
// back by 8 - 19 % 8 = 5 to 14. One 15 wide reaches 24, a multiple of 8, and moves on to 32.
std::vector<PlacedField> PlaceFixedPitchFields(const QString& text, int tabWidth,
                                               const std::function<int(const QString&)>& widthInA)
{
    // At least 1, because the tab width is a divisor in the remainders below.
    const int t = std::max(tabWidth, 1);
    std::vector<PlacedField> placed;
    int col = 1;
    const QStringList fields = text.split('\t');
    for (qsizetype i = 0; i < fields.size(); ++i) {
        placed.push_back({col, fields[i]});
        if (i + 1 == fields.size())
            break;
        const int w = widthInA(fields[i]);
        if (t > w) {
            col += t;
        } else if (t < w) {
            col += w + t;
            if (col % t == 0)
                col += t;
            else
                col -= t - col % t;
        } else {
            col += w + t;
        }
    }
    return placed;
}

void PrintFixedPitchLine(QPainter& canvas, int x, int y, int tabWidth, const QString& text)
{
    const QFontMetrics metrics = canvas.fontMetrics();
    const int w0 = std::max(metrics.horizontalAdvance('A'), 1);
    // Whole division drops the fraction: with an "A" of 10 pixels, a field of 59 pixels counts as
    // 5.
    const auto widthInA = [&](const QString& field) { return metrics.horizontalAdvance(field) / w0; };
    // y is the top of the line; QPainter places text by its baseline.
    for (const PlacedField& field : PlaceFixedPitchFields(text, tabWidth, widthInA))
        canvas.drawText(x + field.column * w0, y + metrics.ascent(), field.text);
}

std::vector<double> ColumnTabStops(const QStringList& lines, const std::function<double(const QString&)>& width,
                                   double uniform, double gap)
{
    // Only a field that a tab follows decides where the next column starts.
    std::vector<double> widest;
    for (const QString& line : lines) {
        const QStringList fields = line.split('\t');
        for (qsizetype k = 0; k + 1 < fields.size(); ++k) {
            if (static_cast<size_t>(k) >= widest.size())
                widest.push_back(0);
            widest[static_cast<size_t>(k)] = std::max(widest[static_cast<size_t>(k)], width(fields[k]));
        }
    }
    std::vector<double> stops;
    double at = 0;
    for (double field : widest) {
        // With a uniform distance of 50 and a gap of 6, widest fields of 30 and 60 give stops at
        // 50 and 116.
        at += std::max(uniform, field + gap);
        stops.push_back(at);
    }
    return stops;
}

std::vector<PrintedLinePlace> PlacePrintedLines(int lineCount, int lineHeight, int pageHeight)
{
    std::vector<PrintedLinePlace> places;
    int page = 1;
    int n = 1;
    for (int line = 0; line < lineCount; ++line) {
        places.push_back({page, n});
        // No blank sheet after the last line.
        if (n * lineHeight + 2 * lineHeight >= pageHeight && line + 1 < lineCount) {
            ++page;
            n = 1;
        } else {
            ++n;
        }
    }
    return places;
}

TTabOut::TTabOut(QWidget* owner) : QWidget(owner), ui_(std::make_unique<::Ui::TTabOut>())
{
    ui_->setupUi(this);
    const QString caption = ReportCaption(ReportKind);
    if (!caption.isEmpty())
        setWindowTitle(caption);
    LoadReport();
}

// Defined here, where the form's class is complete, as the unique_ptr needs. It also covers a
// window destroyed without a close event.
TTabOut::~TTabOut() { ForgetWindowPointers(); }

void TTabOut::LoadReport()
{
    QPlainTextEdit& memo = *ui_->Memo1;
    memo.setFont(SansMemoFont());
    const std::unique_ptr<TextPage> page = NewTextPage();
    if (IsPowerListing(ReportKind))
        memo.setFont(CourierMemoFont()); // the power listing's columns line up in a fixed pitch
    // The result can be ignored: without a builder the page stays zero-filled and the memo shows
    // one empty line.
    BuildReport(ReportKind, *page);
    // Measured after the font is chosen; SetColumnTabStops reads this distance back as the
    // narrowest column.
    memo.setTabStopDistance(PrintTabWidth * QFontMetricsF(memo.font()).averageCharWidth());

    memo.clear();
    const int last = std::clamp(page->LastLine, 0, TextPageLines - 1);
    QStringList lines;
    for (int i = 0; i <= last; ++i)
        lines << PageLine(*page, i);
    SetColumnTabStops(lines);
    memo.setPlainText(lines.join('\n'));
}

// A proportional font makes a field wider than the plain tab distance, which would
// push it and the fields after it one column to the right of their headings.
void TTabOut::SetColumnTabStops(const QStringList& lines)
{
    QPlainTextEdit& memo = *ui_->Memo1;
    const QFontMetricsF metrics(memo.font());
    const auto width = [&metrics](const QString& field) { return metrics.horizontalAdvance(field); };
    const std::vector<double> stops =
        ColumnTabStops(lines, width, memo.tabStopDistance(), metrics.horizontalAdvance(QStringLiteral("  ")));
    QList<QTextOption::Tab> tabs;
    for (double stop : stops)
        tabs.append(QTextOption::Tab(stop, QTextOption::LeftTab));
    QTextOption option = memo.document()->defaultTextOption();
    option.setTabs(tabs);
    memo.document()->setDefaultTextOption(option);

    double widest = 0;
    for (const QString& line : lines) {
        const QStringList fields = line.split('\t');
        // The last field starts at the stop its preceding tab leads to; a line without tabs has n
        // = 0 and starts at the left edge.
        const qsizetype n = std::min<qsizetype>(fields.size() - 1, static_cast<qsizetype>(stops.size()));
        const double start = n > 0 ? stops[static_cast<size_t>(n - 1)] : 0;
        widest = std::max(widest, start + width(fields[n]));
    }
    textWidth_ = static_cast<int>(std::ceil(widest));
}

QSize TTabOut::sizeHint() const
{
    const QPlainTextEdit& memo = *ui_->Memo1;
    // The room needed beside the text: frame and document margin on both sides, and the vertical
    // scroll bar.
    const int chrome = 2 * memo.frameWidth() + 2 * static_cast<int>(std::ceil(memo.document()->documentMargin())) +
                       memo.verticalScrollBar()->sizeHint().width();
    return {std::max(FormWidth, textWidth_ + chrome), FormHeight};
}

QStringList TTabOut::Lines() const
{
    QStringList lines;
    for (QTextBlock block = ui_->Memo1->document()->begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines;
}

void TTabOut::PrintReport()
{
    PrintJob job(PageOrientation::Portrait, windowTitle().toStdString());
    if (!job.IsActive())
        return;
    QPainter& canvas = job.Painter();
    canvas.setFont(FontForPrinter(ui_->Memo1->font()));
    PrintReportOn(canvas, canvas.device()->height(), [&job] { job.NewPage(); });
    job.Finish();
}

int TTabOut::PrintReportOn(QPainter& canvas, int pageHeight, const std::function<void()>& newPage)
{
    const int h = std::max(canvas.fontMetrics().height(), 1);
    const QStringList lines = Lines();
    const std::vector<PrintedLinePlace> places = PlacePrintedLines(static_cast<int>(lines.size()), h, pageHeight);
    int page = 1;
    for (size_t i = 0; i < places.size(); ++i) {
        if (places[i].page != page) {
            newPage();
            page = places[i].page;
        }
        // Rows count from 1, so the first line of a page stands one line height below its top.
        PrintFixedPitchLine(canvas, PrintLeft, places[i].n * h, PrintTabWidth, lines[static_cast<qsizetype>(i)]);
    }
    setWindowTitle(windowTitle() + " - " + QString::number(page) + " Page(s) Printed");
    return page;
}

void TTabOut::ForgetWindowPointers()
{
    // Only pointers that still name this window are cleared, so a newer listing of the same kind
    // keeps its own.
    for (QWidget** pointer : {&KQListing, &AnaListing, &TemSpacingListing, &PowerListing, &ConvertListing})
        if (*pointer == this)
            *pointer = nullptr;
}

void TTabOut::closeEvent(QCloseEvent* event)
{
    // Qt deletes the widget some time after the accepted close, so the pointers are cleared here
    // and not left to the destructor.
    setAttribute(Qt::WA_DeleteOnClose);
    ForgetWindowPointers();
    event->accept();
}

void TTabOut::paintEvent(QPaintEvent*)
{
    QPainter canvas(this);
    PaintHatchedBackground(canvas, 0, 0, width() - 1, height() - 1);
}

} // namespace corvane
