#pragma once
// Resistive attenuator pad (design type 32): a Tee or Pi of three resistors that
// matches the system impedance Z1 to Z2 = Z1 / termination ratio with the attenuation
// asked for. Calc reads the fields into SPECDAT and rebuilds CIRCUIT as the pad.

#include "design/forms/HatchedDialog.h"
#include <memory>

namespace Ui {
class TATTEN_Spec;
}

namespace corvane {

// Shown with the least attenuation a pad between the two impedances can have, when
// less is asked; the dialog then stays open.
inline constexpr const char* MinimumAttenuationFormat = "Minimum Attenuation possible is %-6sdB ";
// Refusals that keep the dialog open (the pad formulas divide by zero or take the root
// of a negative number outside these ranges).
inline constexpr const char* PadImpedanceMessage = "External Impedance must be above 0!";
inline constexpr const char* PadRatioMessage = "Term. Ratio must be above 0 and not above 1!";
inline constexpr const char* PadAttenuationMessage = "Attenuation must be above 0 dB!";

class TATTEN_Spec : public HatchedDialog {
    Q_OBJECT
public:
    explicit TATTEN_Spec(QWidget* owner = nullptr);
    ~TATTEN_Spec() override;

    void Setup();

public slots:
    void CalcClick();
    void CallHelpClick();

private:
    std::unique_ptr<::Ui::TATTEN_Spec> ui_;
};

// Shows the dialog modally over the current design; returns its modal result.
int RunAttenSpec(QWidget* owner);

} // namespace corvane
