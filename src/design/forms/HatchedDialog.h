#pragma once
// Base of the dialogs that show the hatched background of the colour set behind
// their controls.

#include <QDialog>

namespace corvane {

class HatchedDialog : public QDialog {
public:
    using QDialog::QDialog;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace corvane
