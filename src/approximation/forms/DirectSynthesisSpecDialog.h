#pragma once
// Direct-synthesis LC band-pass (design type 19): centre frequency, ripple bandwidth,
// ripple, termination ratio and impedances; Calc hands over to the band-pass placer,
// then sets the end g-values from the synthesised terminations and, for an equally
// terminated design, offers the end matching.

#include "design/forms/HatchedDialog.h"
#include <memory>

namespace Ui {
class TDSB_Spec;
}

namespace corvane {

class TDSB_Spec : public HatchedDialog {
    Q_OBJECT
public:
    explicit TDSB_Spec(QWidget* owner = nullptr);
    ~TDSB_Spec() override;

    void Setup();
    int ReadSpec();

public slots:
    void CalcClick();
    void CallHelpClick();

private:
    std::unique_ptr<::Ui::TDSB_Spec> ui_;
};

// The dialog's result when the placer was cancelled: no design was made, the one
// before stands as it was.
inline constexpr int PlacerCancelled = 3;

// Shows the dialog modally over the current design; returns its modal result.
int RunDSBSpec(QWidget* owner);

} // namespace corvane
