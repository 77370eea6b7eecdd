#pragma once
// "High Pass Selection": the choice of high-pass construction that opens a high-pass design; on OK
// it writes the design type, the filter class 'H' and a two-port netlist header.

#include <memory>

#include "approximation/forms/LowpassChoiceDialog.h"

namespace Ui {
class THPSelect;
}

namespace corvane {

// Design type of each item of the high-pass list, in item order.
inline constexpr int HighpassChoiceTypes[] = {2,24,25,26};

class THPSelect : public DesignChoiceDialog {
    Q_OBJECT
public:
    explicit THPSelect(QWidget* owner = nullptr);
    ~THPSelect() override;

private:
    std::unique_ptr<::Ui::THPSelect> ui_;
};

// Shows the dialog modally; true when the user chose a construction with OK.
bool RunHighpassChoice(QWidget* owner);

} // namespace corvane
