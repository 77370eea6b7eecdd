#pragma once
// "Cap Design" and "Inductor Design": a calculator for one plate or coaxial
// capacitor, or one air coil or straight-wire inductor. Every value lives in the
// dialog; nothing is written back to the design.

#include "design/forms/HatchedDialog.h"
#include <array>
#include <memory>

namespace Ui {
class TCapIndDes;
}

namespace corvane {

inline constexpr int CapacitorMode = 2;
inline constexpr int InductorMode = 3;

class TCapIndDes : public HatchedDialog {
    Q_OBJECT
public:
    explicit TCapIndDes(QWidget* owner = nullptr);
    ~TCapIndDes() override;

    // 2 capacitor, 3 inductor; set before the dialog is shown.
    int DesignMode = CapacitorMode;

    // Inputs in base units: farads or henries; inches; inches or hertz; er or AWG.
    const std::array<double, 4>& Inputs() const { return values_; }
    // Results r1..r6, already in display units.
    const std::array<double, 6>& Results() const { return results_; }

public slots:
    // Set-up of the mode: first construction, captions, defaults, cleared results.
    void FormPaint();
    void SetupData();
    void CalcClick();
    void CallHelpClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool Capacitor() const { return DesignMode != InductorMode; }
    bool SecondConstruction() const;
    // False after the message of the first field refused; the inputs then stay as they were.
    bool ReadInputs();
    void Calculate();
    // The capacitor that cannot be built refused at the field to change, naming its
    // limit; true when refused.
    bool RefuseUnbuildable();
    void SetCaptions();
    void ShowValues();

    std::unique_ptr<::Ui::TCapIndDes> ui_;
    std::array<double, 4> values_{};
    std::array<double, 6> results_{};
};

// Components > Cap Design (mode 2) and Inductor Design (mode 3): shows the calculator
// modally; the result is not used.
void RunCapIndCalculator(QWidget* owner, int designMode);

} // namespace corvane
