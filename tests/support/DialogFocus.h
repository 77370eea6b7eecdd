#pragma once
// Focus for dialog tests: a shown, active dialog, so that focus moves between its
// controls as the user's clicks and Tab move it.

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <string>

namespace corvane::testing {

// Shows `dialog` and activates it; false where the platform gives it no focus.
inline bool ShowWithFocus(QDialog& dialog)
{
    dialog.show();
    dialog.activateWindow();
    QApplication::processEvents();
    return QApplication::focusWidget() != nullptr || dialog.isActiveWindow();
}

// What one Calc left: the control holding the cursor after it, and whether the dialog
// closed accepted.
struct PressedCalc {
    std::string focused;
    bool built = false;
};

// Clicks the dialog's Calc and notes what it left; a refused dialog is then cancelled,
// as the user would.
inline PressedCalc PressCalcAndCancelRefused(QDialog& dialog)
{
    dialog.findChild<QPushButton*>("Calc")->click();
    const QWidget* focus = QApplication::focusWidget();
    PressedCalc pressed;
    pressed.focused = focus != nullptr ? focus->objectName().toStdString() : std::string();
    pressed.built = dialog.result() == QDialog::Accepted;
    if (!pressed.built)
        dialog.findChild<QPushButton*>("Cancel")->click();
    return pressed;
}

} // namespace corvane::testing
