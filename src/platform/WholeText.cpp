#include "platform/WholeText.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace corvane {

namespace {

constexpr const char* KeptProperty = "corvaneTextKeptWhole";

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
        WidenToText(*edit);
        if (edit->property(KeptProperty).toBool())
            continue;
        edit->setProperty(KeptProperty, true);
        // setText clears the modified flag, typing sets it: only the program's texts widen.
        QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] {
            if (!edit->isModified())
                WidenToText(*edit);
        });
    }
}

} // namespace corvane
