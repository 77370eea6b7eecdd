#pragma once
// Band-pass pole placer window: inputs at the right, the console at the left, a
// command chosen by radio button and answered with Run. The run machine it drives
// is BandpassPlacerRun; the window only moves texts and button states.

#include "design/forms/HatchedDialog.h"
#include <memory>

#include "prototype/BandpassPlacer.h"

namespace Ui {
class TBPPlacer;
}

class QRadioButton;

namespace corvane {

class TBPPlacer : public HatchedDialog {
    Q_OBJECT
public:
    explicit TBPPlacer(QWidget* owner = nullptr);
    ~TBPPlacer() override;

    void Setup();
    BandpassPlacerRun& Machine() { return *run_; }

public slots:
    void RunClick();
    void ModeClick();
    void EditChange();
    void ZmodeClick(int item);
    void CallHelpClick();
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    char SelectedCommand() const;
    // The three number fields checked against their ranges (nothing is stored); false
    // when one is refused, after its message when `report`.
    bool FieldsRead(bool report);
    void ReadControls();
    void ShowMachine();
    void DrawLegend();

    std::unique_ptr<::Ui::TBPPlacer> ui_;
    std::unique_ptr<BandpassPlacerRun> run_;
    char shownSelection_ = PlacerNoLetter; // the machine's choice last shown
};

// Shows the placer modally under the form name "BPPlacer"; its modal result.
int RunBPPlacer(QWidget* owner);

} // namespace corvane
