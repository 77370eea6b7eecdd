#include "platform/WholeText.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

namespace corvane {

namespace {

constexpr const char* KeptProperty = "corvaneTextKeptWhole";
constexpr const char* PendingProperty = "corvaneTextWideningPending";
constexpr int BusyRetryMs = 50;

// A busy window (the hourglass on) may write trial texts into its fields and take them
// back; only what stands once it is idle again counts.
bool Busy()
{
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

void WidenWhenIdle(QLineEdit* edit, int delayMs)
{
    QTimer::singleShot(delayMs, edit, [edit] {
        if (Busy()) {
            WidenWhenIdle(edit, BusyRetryMs);
            return;
        }
        edit->setProperty(PendingProperty, false);
        WidenToText(*edit);
    });
}

} // namespace

void WidenToText(QLineEdit& edit)
{
    constexpr int SideMargins = 4; // the edit keeps 2 pixels each side of its text
    // A digit's room beyond the text: the cursor, and glyphs hinted wider on a scaled screen.
    const int slack = edit.fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const QMargins margins = edit.textMargins();
    const QSize text(edit.fontMetrics().horizontalAdvance(edit.text()) + slack + SideMargins + margins.left() +
                         margins.right(),
                     edit.fontMetrics().height());
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    const QSize size = edit.style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, &edit);
    if (size.width() > edit.minimumWidth())
        edit.setMinimumWidth(size.width());
}

void KeepTextsWhole(QWidget& window)
{
    for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
        // The edit of a combo or spin box is placed by its box, not by a layout.
        if (qobject_cast<QComboBox*>(edit->parentWidget()) || qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
            continue;
        WidenToText(*edit);
        if (edit->property(KeptProperty).toBool())
            continue;
        edit->setProperty(KeptProperty, true);
        // setText clears the modified flag, typing sets it: only the program's texts widen.
        QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] {
            if (edit->isModified() || edit->property(PendingProperty).toBool())
                return;
            edit->setProperty(PendingProperty, true);
            WidenWhenIdle(edit, 0);
        });
    }
}

} // namespace corvane
