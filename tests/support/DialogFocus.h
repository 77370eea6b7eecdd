#pragma once
// Focus for dialog tests: a shown, active dialog, so that focus moves between its
// controls as the user's clicks and Tab move it.

#include <QApplication>
#include <QDialog>

namespace corvane::testing {

// Shows `dialog` and activates it; false where the platform gives it no focus.
inline bool ShowWithFocus(QDialog& dialog)
{
    dialog.show();
    dialog.activateWindow();
    QApplication::processEvents();
    return QApplication::focusWidget() != nullptr || dialog.isActiveWindow();
}

} // namespace corvane::testing
