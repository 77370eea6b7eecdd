#pragma once
// "Force Circuit Values" dialog: forces the capacitors or inductors of the design's
// circuit towards one value, or moves the circuit to another impedance level, and
// leaves what it forced in Branch[0] for its caller.

#include "design/forms/HatchedDialog.h"
#include <memory>

namespace Ui {
class TTForceVal;
}

namespace corvane {

class TTForceVal : public HatchedDialog {
    Q_OBJECT
public:
    // Items of the Calcval group, in their order.
    enum Choice { Capacitance = 0, Inductance = 1, Impedance = 2, None = 3 };

    explicit TTForceVal(QWidget* owner = nullptr);
    ~TTForceVal() override;

    void Setup();
    Choice Selected() const;

public slots:
    void SetVal();
    void CalcClick();
    void CallHelpClick();

private:
    void ShowValue(double shown);
    // VAL as a value of the choice's quantity, above 0, in display units; false after
    // the message naming the field.
    bool ReadValue(Choice choice, double& shown);
    void Apply(Choice choice, double shown);

    std::unique_ptr<::Ui::TTForceVal> ui_;
    double value_ = 0.0;
};

} // namespace corvane
