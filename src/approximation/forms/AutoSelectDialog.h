#pragma once
// "Auto Select": estimates the order and unloaded Q a band specification needs from its
// rejection points and lists the constructions that can meet it; a click on one makes
// it the design type and closes with OK.

#include "design/forms/HatchedDialog.h"
#include <QString>
#include <functional>
#include <memory>

#include "prototype/AutoSelect.h"

namespace Ui {
class TAutoSelct;
}

namespace corvane {

// Whether the construction of a design type has its specification dialog in this build.
using SpecDialogAvailable = bool (*)(int designType);

class TAutoSelct : public HatchedDialog {
    Q_OBJECT
public:
    TAutoSelct(QWidget* owner, SpecDialogAvailable available);
    ~TAutoSelct() override;

    const AutoSelectData& Data() const { return data_; }

public slots:
    void EditExit();
    void CalcClick();
    void FoLossDelta();
    void FcLossdelta();
    void UnQdelta();
    void SelectClick();
    void CallHelpClick();

private:
    void SetData();
    // 1 when a field is refused (with its message when `report`); nothing is stored then.
    int ReadAutoSelectInputs(bool report);
    void RunRuleSet();
    void ShowLosses();
    void ShowRequiredQ();
    bool Computed();
    void Trade(const std::function<bool()>& compute);

    std::unique_ptr<::Ui::TAutoSelct> ui_;
    SpecDialogAvailable available_;
    AutoSelectData data_;
    bool dataShown_ = false;
    // A low-pass or high-pass upper edge once typed is kept; until then it follows the cut-off.
    bool upperEdgeTyped_ = false;
    // The second frequency as last shown, to tell a typed one from it.
    QString shownSecond_;
};

// Runs the selector modally; IdOk when a construction was chosen.
int RunAutoSelect(QWidget* owner, SpecDialogAvailable available);

} // namespace corvane
