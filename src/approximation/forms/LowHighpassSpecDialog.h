#pragma once
// Specification dialog of the low-pass and high-pass constructions (design types 20 to
// 26): order, cut-off, ripple, terminations, first element, the line rows of the
// distributed types and the transfer function. Calc reads the values into SPECDAT,
// makes the prototype and runs the construction's synthesis; the dialog closes as
// accepted only when the design was made, otherwise it stays open over the design as
// it was.

#include "design/forms/HatchedDialog.h"
#include <memory>
#include <vector>

#include "synthesis/TubularDesign.h"
#include "synthesis/forms/BuildableCalc.h"

namespace Ui {
class TLCLH_Spec;
}

class QButtonGroup;

namespace corvane {

struct BandFields;

inline constexpr const char* LowHighRippleMessage = "Ripple(dB) must be <= Cutoff(dB)!";

class TLCLH_Spec : public HatchedDialog {
    Q_OBJECT
public:
    explicit TLCLH_Spec(QWidget* owner = nullptr);
    ~TLCLH_Spec() override;

    void Setup();
    // 0 when the values were accepted, 1 after the refusal message.
    int ReadSpec();
    int CheckedTransferType() const;

public slots:
    void GVALClick();
    void CalcClick();
    void CallHelpClick();

private:
    void SetupLineRows(int designType);
    void CheckTransferType(int transferType);
    // The order and cut-off fields as this construction reads them.
    BandFields OrderAndBandFields() const;
    // 0 designed, 1 refused or failed after its message.
    int Realise(int designType);
    int Design(bool quietFrame);
    // The Calc run as a trial, opening no window: 0 where it keeps a design.
    int QuietCalc();
    // The fields read and the low-pass prototype made: 0, else 1 after the refusal.
    int ReadWithPrototype();
    TubeFrame frame_;
    std::vector<MovingField> FieldsMoving(const UnbuildablePart& part) const;

    std::unique_ptr<::Ui::TLCLH_Spec> ui_;
    QButtonGroup* transfer_ = nullptr;
};

// Shows the dialog modally over the current design; returns its modal result.
int RunLCLHSpec(QWidget* owner);

} // namespace corvane
