#pragma once
// The design dialog of the edge-coupled (9), hair-pin (10) and lumped LC
// band-pass (12) designs: shows SPECDAT in display units, reads it back, builds the
// low-pass prototype and runs the synthesis of the design type.

#include "design/forms/HatchedDialog.h"
#include <memory>
#include <vector>

#include "synthesis/forms/BuildableCalc.h"

namespace Ui {
class TLCB_Spec;
}

class QButtonGroup;
class QLineEdit;

namespace corvane {

struct BandFields;

class TLCB_Spec : public HatchedDialog {
    Q_OBJECT
public:
    explicit TLCB_Spec(QWidget* owner = nullptr);
    ~TLCB_Spec() override;

    // Reads the controls and, when every check passes, writes them into SpecBlock.
    // 0 accepted, 1 refused after its message (SpecBlock untouched).
    int ReadSpec();

public slots:
    void CalcClick();
    void GVALClick();
    void CallHelpClick();

private:
    int Design();
    // The order and band fields as this construction reads them.
    BandFields OrderAndBandFields() const;
    std::vector<MovingField> FieldsMoving(const UnbuildablePart& part) const;
    void Setup();
    void ShowTransferType(int code);
    int CheckedTransferType() const;
    void LeaveGroupCheck(QWidget* old, QWidget* now);

    std::unique_ptr<::Ui::TLCB_Spec> ui_;
    QButtonGroup* transfer_ = nullptr;
    QMetaObject::Connection focusWatch_;
};

// Shows the dialog modally; IdOk when a design was calculated and accepted, else IdCancel.
int RunLCBSpec(QWidget* owner);

} // namespace corvane
