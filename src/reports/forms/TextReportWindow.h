#pragma once
// The text report window: an MDI child with one read-only memo that shows the page a
// report builder fills for the current ReportKind, and prints it page by page.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "reports/ReportRegistry.h"
#include "reports/TextPage.h"

class QPainter;

namespace Ui {
class TTabOut;
}

namespace corvane {

// Caption of a report kind; empty for a kind without one.
QString ReportCaption(int32_t kind);

// Fields of a tab-separated line placed on a grid of "A" widths: the column of each
// field and its text. `widthInA` gives a field's printed width in whole "A" widths.
struct PlacedField {
    int column;
    QString text;
};
std::vector<PlacedField> PlaceFixedPitchFields(const QString& text, int tabWidth,
                                               const std::function<int(const QString&)>& widthInA);

// Tab stops that put field k of every tab-separated line at one left edge: each column
// is as wide as its widest field (by `width`) plus `gap`, and never narrower than
// `uniform`, the plain tab distance. Stop k is where field k + 1 starts.
std::vector<double> ColumnTabStops(const QStringList& lines, const std::function<double(const QString&)>& width,
                                   double uniform, double gap);

// Prints a tab-separated line so that its fields fall into columns of a fixed
// character grid although the font may be proportional. (x, y) is the top left.
void PrintFixedPitchLine(QPainter& canvas, int x, int y, int tabWidth, const QString& text);

// Where each printed line goes: its page (from 1) and its number n on that page.
// Line n stands at y = n x lineHeight; a page ends when y + 2 x lineHeight reaches
// pageHeight.
struct PrintedLinePlace {
    int page;
    int n;
};
std::vector<PrintedLinePlace> PlacePrintedLines(int lineCount, int lineHeight, int pageHeight);

class TTabOut : public QWidget {
    Q_OBJECT
public:
    explicit TTabOut(QWidget* owner = nullptr);
    ~TTabOut() override;

    // Rebuilds the memo from a fresh page of the current ReportKind.
    void LoadReport();
    // Prints the memo in portrait, page by page, after the print dialog.
    void PrintReport();
    // Prints the memo on `canvas` in its current font, calling `newPage` between
    // pages, and appends the page count to the caption. Returns the last page.
    int PrintReportOn(QPainter& canvas, int pageHeight, const std::function<void()>& newPage);

    QStringList Lines() const;

    // First size: the form's, widened to show the longest line where the area allows.
    QSize sizeHint() const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ForgetWindowPointers();

    void SetColumnTabStops(const QStringList& lines);

    std::unique_ptr<::Ui::TTabOut> ui_;
    int textWidth_ = 0; // the longest line, laid out on the tab stops
};

} // namespace corvane
