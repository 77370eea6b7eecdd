#pragma once
// Display units dialog: picks the shown unit of each of the six quantities of DIMSET.
// The blocks keep base units; only DimBlock's factors and names change.

#include "design/forms/HatchedDialog.h"
#include <memory>

namespace Ui {
class TDimens;
}

namespace corvane {

class TDimens : public HatchedDialog {
    Q_OBJECT
public:
    explicit TDimens(QWidget* owner = nullptr);
    ~TDimens() override;

    // Selects in each list the item whose factor equals DimBlock's exactly; none otherwise.
    void FormCreate();

public slots:
    // Stores the selected item of every list that has one, then closes with OK.
    void OKClick();
    void CallHelpClick();

private:
    std::unique_ptr<::Ui::TDimens> ui_;
};

} // namespace corvane
