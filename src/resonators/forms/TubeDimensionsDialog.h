#pragma once
// The tubular mechanical dimensions dialog: the tube, slug and coil-form (or rod) frame
// of a coaxial tubular band-pass (18) or low-pass (21); Calc solves every slug, gap,
// rod and coil and lists the dimension report.

#include "design/forms/HatchedDialog.h"
#include <memory>

namespace Ui {
class TTubeDimens;
}

namespace corvane {

inline constexpr const char* TubeNotCalculatedMessage = "Tubular dimensions were not calculated!";

class TTubeDimens : public HatchedDialog {
    Q_OBJECT
public:
    explicit TTubeDimens(QWidget* owner = nullptr);
    ~TTubeDimens() override;

    // True when the last Calc dimensioned every branch.
    bool Solved() const { return solved_; }
    // True once Calc has been pressed.
    bool Calculated() const { return calculated_; }

public slots:
    void CalcClick();
    void UpdateData();
    void CallHelpClick();

private:
    void ShowTubeLimits();
    void ShowTubeFields();
    void ReadTubeEdits();
    bool RodMode() const;

    std::unique_ptr<::Ui::TTubeDimens> ui_;
    double halfWave_ = 0.0; // inches, in the sleeve dielectric
    bool solved_ = false;
    bool calculated_ = false;
};

// Shows the dialog modally. 0 when a Calc dimensioned the design, 1 otherwise (a
// failed solve has shown its message; closing without Calc shows
// TubeNotCalculatedMessage).
int RunTubeDimens();

} // namespace corvane
