#pragma once
// "Band Pass Selection": the choice of band-pass construction that opens a band-pass
// design. On OK it writes the design type, the filter class 'B' and a fresh two-port
// header of the netlist; branches, terminations and the prototype stay as they were.

#include "design/forms/HatchedDialog.h"
#include <memory>

#include "design/Netlist.h"

namespace Ui {
class TBPSelect;
}

class QButtonGroup;

namespace corvane {

// Design type written by each item of the band-pass list, in item order.
inline constexpr int BandpassChoiceTypes[] = {3, 12, 13, 14, 19, 17, 18, 16, 15, 7, 8, 6, 9, 10};
// The direct-synthesised item also selects the pole-placed prototype.
inline constexpr int DirectSynthesisItem = 4;
inline constexpr int PolePlacedTransferType = 8;

class TBPSelect : public HatchedDialog {
    Q_OBJECT
public:
    explicit TBPSelect(QWidget* owner = nullptr);
    ~TBPSelect() override;

    // Selected item of RadioGroup1, -1 when none.
    int ItemIndex() const;
    void SetItemIndex(int index);

public slots:
    void OKClick();
    void CallHelpClick();

private:
    void FormCreate();

    std::unique_ptr<::Ui::TBPSelect> ui_;
    QButtonGroup* items_ = nullptr;
};

// Shows the dialog modally; true when the user chose a construction with OK.
bool RunBandpassChoice(QWidget* owner);

} // namespace corvane
