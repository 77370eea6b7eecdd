#pragma once
// "Low Pass Select": the choice of low-pass construction that opens a low-pass design.
// On OK it writes the design type, the filter class 'L' and a two-port header of the
// netlist; the branch list stays as it was. The high-pass and all-pass choices
// (HPSLCT.h, APSLCT.h) share DesignChoiceDialog below.

#include "design/forms/HatchedDialog.h"
#include <memory>
#include <span>
#include <string_view>

namespace Ui {
class TLPSelect;
}

class QButtonGroup;

namespace corvane {

// Writes the chosen design type (an item outside `codes` leaves it as it was) and
// the filter class, and makes CIRCUIT one two-port network from port 1 to port 2.
void StoreDesignChoice(std::span<const int> codes, int item, char filterClass);

// A radio list RadioGroup1Item0.. with OK, Cancel and help buttons; item 0 selected.
class DesignChoiceDialog : public HatchedDialog {
    Q_OBJECT
public:
    // Selected item of RadioGroup1, -1 when none.
    int ItemIndex() const;
    void SetItemIndex(int index);

public slots:
    void OKClick();
    void CallHelpClick();

protected:
    DesignChoiceDialog(QWidget* owner, std::span<const int> codes, char filterClass, std::string_view helpPage);
    // Called by the derived form once its controls exist.
    void FormCreate();

private:
    std::span<const int> codes_;
    char filterClass_;
    std::string_view helpPage_;
    QButtonGroup* items_ = nullptr;
};

// Design type of each item of the low-pass list, in item order.
inline constexpr int LowpassChoiceTypes[] = {1, 20, 21, 22};

class TLPSelect : public DesignChoiceDialog {
    Q_OBJECT
public:
    explicit TLPSelect(QWidget* owner = nullptr);
    ~TLPSelect() override;

private:
    std::unique_ptr<::Ui::TLPSelect> ui_;
};

// Shows the dialog modally; true when the user chose a construction with OK.
bool RunLowpassChoice(QWidget* owner);

} // namespace corvane
