#pragma once
// "All Pass Selection": the choice of all-pass construction that opens an all-pass design; on OK
// it writes the design type, the filter class 'A' and a two-port netlist header.

#include <memory>

#include "approximation/forms/LowpassChoiceDialog.h"

namespace Ui {
class TAPSelect;
}

namespace corvane {

// Design type of each item of the all-pass list, in item order.
inline constexpr int AllpassChoiceTypes[] = {32,34,33};

class TAPSelect : public DesignChoiceDialog {
    Q_OBJECT
public:
    explicit TAPSelect(QWidget* owner = nullptr);
    ~TAPSelect() override;

private:
    std::unique_ptr<::Ui::TAPSelect> ui_;
};

// Shows the dialog modally; true when the user chose a construction with OK.
bool RunAllpassChoice(QWidget* owner);

} // namespace corvane
