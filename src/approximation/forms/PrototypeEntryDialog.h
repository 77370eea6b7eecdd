#pragma once
// Prototype value entry: a memo of one value per line, written back into SPECDAT.
// The list shown is chosen by SPECDAT's TransferType when the dialog is made:
// 5 g-values with their second values, 6 K and Q values, -1 high-impedance line
// diameters, 0 fold flags. RunProtoInputDialog (spec/ProtoChoice.h) runs it.

#include "design/forms/HatchedDialog.h"
#include <memory>

namespace Ui {
class TProtoInput;
}

namespace corvane {

class TProtoInput : public HatchedDialog {
    Q_OBJECT
public:
    explicit TProtoInput(QWidget* owner = nullptr);
    ~TProtoInput() override;

    void FormCreate();

public slots:
    void CalcClick();
    void CallHelpClick();

private:
    std::unique_ptr<::Ui::TProtoInput> ui_;
    int code_ = 0; // TransferType when the dialog was made
};

} // namespace corvane
