/*
 * Judges a laid-out Qt window by comparing the size each widget has with the size its text asks
 * for. The two window checks walk the children visible within the window, add a line for every
 * misfit and carry on, so one failed assertion lists them all and an empty list means success. The
 * helpers name a widget for that list, pick out the captions, bring rectangles into the window's
 * coordinates and work out a line edit's free width.
 */
#include "support/CaptionFit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QRadioButton>
#include <string>
#include <vector>

namespace corvane::testing {

namespace {

std::string Name(const QWidget& w)
{
    // A label's text goes beside its object name, since a label without a name could not be told
    // from another in the findings.
    const auto* label = qobject_cast<const QLabel*>(&w);
    const QString text = label != nullptr && !label->text().isEmpty() ? " \"" + label->text() + "\"" : QString();
    return (w.objectName() + text).toStdString();
}

bool IsCaption(const QWidget& w)
{
    return qobject_cast<const QLabel*>(&w) || qobject_cast<const QRadioButton*>(&w) ||
           qobject_cast<const QCheckBox*>(&w) || qobject_cast<const QGroupBox*>(&w);
}

// Labels with different parents hold their positions in different coordinates, so both are mapped
// to the window before they are compared. mapTo requires the window to be an ancestor of the
// widget.
QRect InWindow(const QWidget& w, const QWidget& window)
{
    return QRect(w.mapTo(&window, QPoint(0, 0)), w.size());
}

// The room a line edit draws its text in: inside its frame and text margins, less the
// two pixels the edit keeps each side of the text.
int TextRoom(const QLineEdit& edit)
{
    constexpr int SideMargins = 4;
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = edit.rect();
    // initFrom does not fill in the line width. An edit without a frame must pass 0, or the style
    // would take off room for a border that is not drawn.
    option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    const QRect contents = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
    return contents.marginsRemoved(edit.textMargins()).width() - SideMargins;
}

} // namespace

::testing::AssertionResult TextsShownWhole(const QWidget& window)
{
    std::string problems;
    for (const QLineEdit* edit : window.findChildren<QLineEdit*>()) {
        if (!edit->isVisibleTo(&window) || edit->text().isEmpty())
            continue;
        // With 96 pixels of room, a text 95 wide needs 96 and passes; one 96 wide needs 97 and is
        // reported.
        const int needed = edit->fontMetrics().horizontalAdvance(edit->text()) + 1; // and the cursor
        const int room = TextRoom(*edit);
        if (needed > room)
            problems += "\n  " + Name(*edit) + " \"" + edit->text().toStdString() + "\" needs " +
                        std::to_string(needed) + " of " + std::to_string(room);
    }
    if (problems.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << window.objectName().toStdString() << ":" << problems;
}

::testing::AssertionResult CaptionsFit(const QWidget& window)
{
    std::string problems;
    std::vector<const QLabel*> labels;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || !IsCaption(*w))
            continue;
        if (w->width() < w->minimumSizeHint().width())
            problems += "\n  " + Name(*w) + " is " + std::to_string(w->width()) + " wide for a text of " +
                        std::to_string(w->minimumSizeHint().width());
        // A child's geometry is already in its parent's coordinates, so it compares with the
        // parent's rect without mapping.
        if (const QWidget* parent = w->parentWidget(); parent != nullptr && !parent->rect().contains(w->geometry()))
            problems += "\n  " + Name(*w) + " runs outside " + parent->objectName().toStdString();
        if (const auto* label = qobject_cast<const QLabel*>(w))
            labels.push_back(label);
    }
    for (size_t i = 0; i < labels.size(); ++i)
        for (size_t j = i + 1; j < labels.size(); ++j) {
            const QLabel& a = *labels[i];
            const QLabel& b = *labels[j];
            if (a.isAncestorOf(&b) || b.isAncestorOf(&a))
                continue;
            // Rectangles intersect only when they share a pixel: a label covering x from 0 to 49
            // does not meet one that starts at 50.
            if (InWindow(a, window).intersects(InWindow(b, window)))
                problems += "\n  " + Name(a) + " meets " + Name(b);
        }
    if (problems.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << window.objectName().toStdString() << ":" << problems;
}

::testing::AssertionResult OnOneLine(const QLabel& label)
{
    // Without wrapping the size hint is the one line, frame, margins and indent included.
    const QSize needed = label.sizeHint();
    // A wrapping label fails even where its text would fit, because its hint need not be that of a
    // single line.
    if (!label.wordWrap() && label.width() >= needed.width() && label.height() >= needed.height())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Name(label) << (label.wordWrap() ? " wraps" : "") << ": "
                                         << label.width() << " x " << label.height() << " for a line of "
                                         << needed.width() << " x " << needed.height();
}

} // namespace corvane::testing
