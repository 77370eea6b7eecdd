#pragma once
// Delay and amplitude equaliser designer (design types 33 and 34): loads the response
// to equalise (current analysis, data file or flat), edits up to ten sections or lets
// the delay designer place and optimise them, plots the total, and on Finished turns
// the sections into branches in front of the current network or as a new network.
// Nothing reaches the design blocks before Finished after a successful Calc.

#include "design/forms/HatchedDialog.h"
#include <memory>
#include <vector>

#include "prototype/Equaliser.h"
#include "synthesis/forms/BuildableCalc.h"

namespace Ui {
class TEQ_DES;
}

namespace corvane {

class TEQ_DES : public HatchedDialog {
    Q_OBJECT
public:
    explicit TEQ_DES(QWidget* owner = nullptr);
    ~TEQ_DES() override;

    const EqualiserDesign& Design() const { return design_; }
    int ActiveSection() const { return activeSection_; }
    bool IsCalculated() const { return calculated_ == 1; }

    // Members to controls and back. Reading is false when a field was refused: with
    // `report` after its message (nothing taken), quietly otherwise.
    void ShowFields();
    bool ReadFields(bool report);
    // 0 loaded, 1 nothing loaded (message shown when prompting).
    int LoadData(bool prompt);
    void Plot();
    void PlotDelay();
    void PlotAmplitude();
    int Evaluate();
    int AutoDesign();

public slots:
    void UpdateFreq();
    void UpdateData();
    void LoadClick();
    void CalcClick();
    void DeleteClick();
    void FinishedClick();
    void BitBtn2Click();

private:
    bool ReadBand(bool report);
    bool ReadSection(bool report);
    int LoadAnalysis(bool prompt);
    int LoadFile();
    void CutFileToBand();
    int LoadFlat(bool prompt);
    void SetDataPoint(int j, double f, double value);

    // The sections and the section shown, as a Calc finds them.
    struct Sections {
        EqualiserDesign design;
        int active;
    };
    // The sections from the fields as they read (`shown`: refusals said and the
    // optimiser's passes drawn): 0 when designed.
    int DesignSections(bool shown);
    // `design` (0 when it leaves sections) under the buildable-part rule, the sections
    // judged as Finished keeps them: true when every part builds; else the part and the
    // field that moves it named, the sections as `design` found them.
    bool SectionsBuild(const std::function<int()>& design);
    // The sections alone in CircuitBlock, at the reference frequency Finished gives
    // them, with their impedance: 0 done.
    int WriteSectionsToJudge();
    double KeptRefFrequency() const;
    std::vector<MovingField> FieldsMoving(const UnbuildablePart& part, int shownSection) const;
    // The delay optimiser's sections in the Calc under way, and the fields as it read
    // them: they do not depend on the impedance, so a trial that differs from the Calc
    // there alone takes them rather than optimising again.
    struct Optimised {
        EqualiserDesign read;
        EqualiserDesign designed;
    };
    std::unique_ptr<const Optimised> optimised_;

    std::unique_ptr<::Ui::TEQ_DES> ui_;
    EqualiserDesign design_;
    int activeSection_ = 1;
    int calculated_ = 0;
    int autoRun_ = 0;
    int dataSource_ = 0;
    int finalCircuit_ = 0;
    int plotLeft_ = 0, plotTop_ = 0, plotWidth_ = 0, plotHeight_ = 0;
    bool reading_ = false;
};

// Shows the designer modally over the current design; returns its modal result.
int RunEqualiserDesigner(QWidget* owner);

} // namespace corvane
