#pragma once
// "Coaxial Resonator Design": one ceramic coaxial resonator of square cross-section;
// of frequency, physical length and dielectric constant it computes the one chosen
// from the other two and shows the unloaded-Q estimate. Stays open after each Calc.

#include "design/forms/HatchedDialog.h"
#include <memory>

#include "design/Blocks.h"

namespace Ui {
class TCoax;
}

namespace corvane {

class TCoax : public HatchedDialog {
    Q_OBJECT
public:
    explicit TCoax(QWidget* owner = nullptr);
    ~TCoax() override;

    // 0 when the inputs are usable, 1 after a message.
    int CheckCoaxInputs();
    // Factor by which a coupling tab shortens the resonator at the current f0 and K.
    static double CoaxTabFactor();
    // True once Calc has designed a resonator.
    bool Designed() const { return designed_; }

public slots:
    void CalcClick();
    void CallHelpClick();
    void reject() override;

private:
    void SetUp();
    // False after the message of the first field refused; the design then stays as it was.
    bool ReadInputs();
    int CheckEnteredValues();
    void ComputeSelected();
    void ShowResults();

    std::unique_ptr<::Ui::TCoax> ui_;
    SPECDAT before_;
    int calculated_ = 0; // 0 frequency, 1 length, 2 dielectric constant
    bool designed_ = false;
};

// Design > Coax Resonator: shows the dialog modally. True when its resonator became the
// design; otherwise every block is as it was before.
bool RunCoaxResonator(QWidget* owner);

} // namespace corvane
