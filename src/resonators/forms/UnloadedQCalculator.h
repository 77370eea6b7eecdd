#pragma once
// "Unloaded Q Calculation": evaluates a one-port reflection measurement of a
// resonator. Touches no design block; stays open after each Calc.

#include "design/forms/HatchedDialog.h"
#include <memory>

namespace Ui {
class TUnloadedQCalc;
}

namespace corvane {

class TUnloadedQCalc : public HatchedDialog {
    Q_OBJECT
public:
    explicit TUnloadedQCalc(QWidget* owner = nullptr);
    ~TUnloadedQCalc() override;

public slots:
    void CalcClick();
    void CallHelpClick();

private:
    void FormCreate();

    std::unique_ptr<::Ui::TUnloadedQCalc> ui_;
};

// Utilities > Unloaded Q: shows the calculator modally; the result is not used.
void RunUnloadedQCalculator(QWidget* owner);

} // namespace corvane
