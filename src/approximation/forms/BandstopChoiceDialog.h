#pragma once
// "Band Stop Selection": the choice of band-stop construction that opens a band-stop
// design. On OK it writes the design type, the filter class 'N' and a fresh two-port
// header of the netlist; branches, terminations and the prototype stay as they were.

#include "design/forms/HatchedDialog.h"
#include <memory>

namespace Ui {
class TBSSelect;
}

class QButtonGroup;

namespace corvane {

// Design type written by each item of the band-stop list, in item order.
inline constexpr int BandstopChoiceTypes[] = {4, 27, 28, 29, 30, 31};

class TBSSelect : public HatchedDialog {
    Q_OBJECT
public:
    explicit TBSSelect(QWidget* owner = nullptr);
    ~TBSSelect() override;

    // Selected item of RadioGroup1, -1 when none.
    int ItemIndex() const;
    void SetItemIndex(int index);

public slots:
    void OKClick();
    void CallHelpClick();

private:
    void FormCreate();

    std::unique_ptr<::Ui::TBSSelect> ui_;
    QButtonGroup* items_ = nullptr;
};

// Shows the dialog modally; true when the user chose a construction with OK.
bool RunBandstopChoice(QWidget* owner);

} // namespace corvane
