/*
 * Shows one drawing sheet in a window and on paper, and lets a popup menu change what is drawn.
 * The handlers write to the window's own OutlineSheet or to the shared SpecBlock, then call
 * update(), so a change becomes visible at the next paintEvent. Screen and printer go through the
 * same DrawMechOutline call and differ in the rectangle and the background flag. The free
 * functions at the end let callers work with a plain QWidget pointer. The global MechOutline may
 * point at this window and is cleared when the window closes or dies.
 */
#include "outline/forms/OutlineWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

#include "design/Blocks.h"
#include "design/forms/Helpers.h"
#include "design/TextFormat.h"
#include "outline/OutlineDispatch.h"
#include "outline/OutlineSheet.h"
#include "outline/PartNumber.h"
#include "outline/forms/PackageSelectDialog.h"
#include "platform/Printer.h"
#include "platform/Ui.h"

namespace corvane {

namespace {

// The sheet's title block and notes are small print: open large enough to read them,
// in the sheet's own proportions (10500 x 8000).
constexpr int InitialClientWidth = 840;
constexpr int InitialClientHeight = 640;
// Answers of the scale and tolerance boxes are read from their first characters only.
constexpr size_t MaxAnswerLength = 131;

bool IsResonatorSheet() { return SpecBlock->DesignType == 35 || SpecBlock->DesignType == 36; }

} // namespace

// Blanks and one plus sign are skipped by hand because std::from_chars accepts neither. It stops
// at the first character that cannot continue the number, so " +2.5:1" gives 2.5, and "abc" gives
// nullopt.
std::optional<double> LeadingNumber(std::string_view text)
{
    text = text.substr(0, MaxAnswerLength);
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    if (start < text.size() && text[start] == '+')
        ++start;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    if (error == std::errc::invalid_argument)
        return std::nullopt;
    if (error == std::errc::result_out_of_range)
        return HUGE_VAL; // too large to hold: out of any accepted range
    (void)end;
    return value;
}

TMechOutline::TMechOutline(QWidget* owner) : QWidget(owner), sheet_(std::make_unique<OutlineSheet>())
{
    setObjectName("MechOutline");
    // Closing the window also deletes it, so a pointer kept elsewhere is dead after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Mechanical Outline");
    resize(InitialClientWidth, InitialClientHeight);
    // The starting scale goes in first, so that the resonator step for design types 35 and 36
    // works on an initialized sheet.
    sheet_->Scale = UnfittedScale;
    if (IsResonatorSheet())
        ComputeResonatorSheetScale(*sheet_);
    sheet_->PartNumberEdited = false;
    sheet_->PaintBackground = true;

    popupMenu_ = new QMenu(this);
    popupMenu_->setObjectName("PopupMenu1");
    // Passing `this` as the connection's context ends the connection together with the window.
    const auto add = [this](const char* name, const char* caption, void (TMechOutline::*handler)()) {
        QAction* action = popupMenu_->addAction(QString::fromUtf8(caption));
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, handler);
    };
    add("SetScale1", "Set Scale", &TMechOutline::SetScale1Click);
    add("EditPartNumber1", "Edit Part Number", &TMechOutline::EditPartNumber1Click);
    add("SetTolerance1", "Set Tolerance", &TMechOutline::SetTolerance1Click);
    add("Print1", "Print", &TMechOutline::Print1Click);
    add("SelectPackage1", "Select Package", &TMechOutline::SelectPackage1Click);
}

TMechOutline::~TMechOutline() { ForgetWindowPointer(); }

// The comparison matters when a newer window has already taken over the global pointer: an older
// one going away must not clear it.
void TMechOutline::ForgetWindowPointer()
{
    if (MechOutline == this)
        MechOutline = nullptr;
}

QSize TMechOutline::sizeHint() const { return {InitialClientWidth, InitialClientHeight}; }

void TMechOutline::paintEvent(QPaintEvent*)
{
    QPainter canvas(this);
    // Taken afresh at each paint, so the drawing follows the present window size without
    // resizeEvent having to store it.
    sheet_->ClientArea = rect();
    if (sheet_->PaintBackground)
        PaintHatchedBackground(canvas, sheet_->ClientArea.left(), sheet_->ClientArea.top(), sheet_->ClientArea.right(),
                               sheet_->ClientArea.bottom());
    DrawMechOutline(*sheet_, canvas, sheet_->ClientArea);
}

void TMechOutline::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The sheet is drawn to the client area, so a new size calls for repainting all of it, not
    // just the uncovered strip.
    update();
}

void TMechOutline::closeEvent(QCloseEvent* event)
{
    // Deletion after a close is deferred by Qt, so the pointer is dropped here already; the
    // destructor covers a window destroyed without being closed.
    ForgetWindowPointer();
    QWidget::closeEvent(event);
}

// popup() returns at once; the chosen action arrives later through its triggered signal.
void TMechOutline::contextMenuEvent(QContextMenuEvent* event) { popupMenu_->popup(event->globalPos()); }

// The inner block destroys the print job before the window is asked to repaint. An inactive job
// skips the drawing and leaves the background flag alone.
void TMechOutline::PrintOutline()
{
    {
        PrintJob job(PageOrientation::Landscape, windowTitle().toStdString());
        if (job.IsActive()) {
            sheet_->PaintBackground = false;
            QPainter& canvas = job.Painter();
            const QRect page = canvas.viewport();
            // Leaves a margin of 50 device units on each side: a 3000 x 2000 viewport gives the
            // corners (50, 50) and (2950, 1950).
            DrawMechOutline(*sheet_, canvas, QRect(QPoint(50, 50), QPoint(page.width() - 50, page.height() - 50)));
            job.Finish();
            // paintEvent reads this same flag, so the window would lose its hatching if it stayed
            // off.
            sheet_->PaintBackground = true;
        }
    }
    update();
}

void TMechOutline::RedrawAnew()
{
    sheet_->PartNumberEdited = false;
    update();
}

void TMechOutline::SetScale1Click()
{
    // Offered as the number it reads back as, in fixed notation like the scale box.
    const std::optional<std::string> answer = CurrentUi().InputBox(
        "Set new scale", " ", SignificantText(sheet_->Scale, 6, ReadTextSmallest) + ":1");
    if (answer) {
        // A scale outside this range would push the drawing's coordinates past int.
        // "2:1" reads as 2; an answer without a number is refused like one out of range.
        const std::optional<double> scale = LeadingNumber(*answer);
        // An overflowing answer comes back as HUGE_VAL and fails the upper bound, and a NaN fails
        // both comparisons. A refused answer leaves the old scale standing.
        if (scale && *scale > 0.0 && *scale <= MaxOutlineScale) {
            sheet_->Scale = *scale;
            sheet_->ScaleTyped = true;
        }
        else
            ShowSystemMessage(ScaleOutOfRangeText);
    }
    update();
}

void TMechOutline::EditPartNumber1Click()
{
    const std::optional<std::string> answer =
        CurrentUi().InputBox("Edit Part Number", " ", FieldText(SpecBlock->PartNumber));
    // Answers of five characters or fewer do not replace the stored part number.
    if (answer && answer->size() > 5)
        CopyText(SpecBlock->PartNumber, *answer); // cut to the field's 79 characters
    sheet_->PartNumberEdited = true;
    update();
}

void TMechOutline::SetTolerance1Click()
{
    // The stored tolerance is offered as its code letter, or as an empty box when no letter
    // matches it.
    const char current = ToleranceCodeLetter(SpecBlock->CeramicTolerance);
    const std::string offered = current == UnknownCodeLetter ? std::string() : std::string(1, current);
    const std::optional<std::string> answer = CurrentUi().InputBox("Enter Tolerance Code", " ", offered);
    double tolerance = 0.0;
    // The first character alone is looked up. The result lands in a local, so an unknown code or a
    // cancelled box leaves the stored tolerance as it was.
    if (answer && !answer->empty() && ToleranceOfCode((*answer)[0], tolerance))
        SpecBlock->CeramicTolerance = tolerance;
    update();
}

void TMechOutline::SelectPackage1Click()
{
    // The order of the test matters: a resonator sheet never opens the dialog but still has its
    // estimates refreshed. For other designs a cancelled or refused choice changes nothing.
    if (IsResonatorSheet() || RunPackageSelectDialog(this)) {
        sheet_->PartNumberEdited = false;
        RefreshOutlineEstimates();
    }
    update();
}

// Created without an owner; it is neither shown nor entered in MechOutline here.
QWidget* NewMechOutline() { return new TMechOutline(); }

void PrintMechOutline(QWidget* window)
{
    // The cast yields null for a null pointer or another kind of widget, and the call then does
    // nothing.
    if (auto* outline = qobject_cast<TMechOutline*>(window))
        outline->PrintOutline();
}

void RedrawMechOutline(QWidget* window)
{
    if (auto* outline = qobject_cast<TMechOutline*>(window))
        outline->RedrawAnew();
}

} // namespace corvane
