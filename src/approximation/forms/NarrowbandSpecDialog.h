#pragma once
// The design dialog of the narrow-band coupled-resonator designs (13 narrow-band,
// 14 double helix, 15 helical) and of the tubular band-pass designs (17 LC tubular,
// 18 coaxial tubular): shows SPECDAT in display units, reads it back, builds the
// low-pass prototype and realises the design of the type.

#include "design/forms/HatchedDialog.h"
#include <memory>
#include <vector>

#include "synthesis/TubularDesign.h"
#include "synthesis/forms/BuildableCalc.h"

namespace Ui {
class TNBB_Spec;
}

class QButtonGroup;

namespace corvane {

struct BandFields;

class TNBB_Spec : public HatchedDialog {
    Q_OBJECT
public:
    explicit TNBB_Spec(QWidget* owner = nullptr);
    ~TNBB_Spec() override;

    // The coupling mixture handed to the engines: 0 capacitive, 1 inductive, 2 mixed.
    int CouplingChoice() const { return coupling_; }

public slots:
    void CalcClick();
    void GVALClick();
    void CallHelpClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend int ReadNbbInputs(TNBB_Spec& dialog);
    void Setup();
    void ShowTransferType(int code);
    int CheckedTransferType() const;
    // The order and band fields as this construction reads them.
    BandFields OrderAndBandFields() const;
    int Realise(int type);
    // Reads, checks and designs; 0 designed, 1 refused or failed (the blocks as before).
    int Design();
    int Build(bool quietFrame);
    // The Calc as a trial that opens no window, on which the range rules judge their ends:
    // a coaxial tubular is kept where its tube window's Calc on the frame it opens with
    // keeps one.
    int BuildWithNoWindow();
    // The fields read and the low-pass prototype made: 0, else 1 after the refusal.
    int ReadWithPrototype();
    TubeFrame frame_;
    std::vector<MovingField> FieldsMoving(const UnbuildablePart& part) const;
    // Before the coaxial tubular's tube window opens: 0 where that window's Calc on the
    // frame it opens with dimensions the design, or where no field here mends it (the
    // window then says what limits its frame); else 1 after one message naming the field
    // here (the ratio, the band) and the nearest value at which it does, that field selected.
    int TubeOpensOnTheFields();
    std::vector<MovingField> FieldsMovingTheTube() const;

    std::unique_ptr<::Ui::TNBB_Spec> ui_;
    QButtonGroup* transfer_ = nullptr;
    QButtonGroup* couplings_ = nullptr;
    int coupling_ = 0;
};

// Reads the controls into SpecBlock; 0 accepted, 1 refused after its message.
int ReadNbbInputs(TNBB_Spec& dialog);

// Shows the dialog modally; IdOk when a design was calculated and accepted, else IdCancel.
int RunNBBSpec(QWidget* owner);

} // namespace corvane
