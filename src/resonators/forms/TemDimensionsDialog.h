#pragma once
// The TEM mechanical dimensions window: the cross-section of a cavity, combline,
// interdigital, edge-coupled or hair-pin design (rods, bars, stripline, microstrip),
// solved by Calc and applied to the design by Close.

#include "design/forms/HatchedDialog.h"
#include <array>
#include <memory>
#include <string>

#include "design/BlockSnapshot.h"
#include "design/Blocks.h"
#include "resonators/TemGeometry.h"
#include "resonators/TemSpacing.h"

namespace Ui {
class TTEMDimens;
}

namespace corvane {

inline constexpr const char* SpacingsAlreadyMessage = "Spacings already calculated\n Design needs to be recalculated!";
// What Close says of the circuit rebuilt from the solved rods.
inline constexpr const char* DimensionedMissMessage =
    "The rods as dimensioned miss the asked response: %s. The circuit now shown is the dimensioned one.";
inline constexpr const char* DimensionedUnmeasuredMessage =
    "The rods as dimensioned pass no band that can be measured against the asked response; the circuit now shown "
    "is the dimensioned one.";
inline constexpr const char* NoFrequencyMessage =
    "The design has no frequency or the dielectric constant is not above 0: recalculate the design!";

class TTEMDimens : public HatchedDialog {
    Q_OBJECT
public:
    explicit TTEMDimens(QWidget* owner = nullptr);
    ~TTEMDimens() override;

    // 0 accepted, 1 rejected (after the message; a field that is no number in range
    // is refused silently when not `report`); a rejected reading stores nothing.
    int ReadDimensionEdits(bool report = true);
    int CheckDimensionRanges();
    void ShowDimensionLimits();
    void ShowDimensionLabels();

    bool Calculated() const { return calculated_; }
    bool Solved() const { return solved_; }
    const RodCaps& SelfCaps() const { return selfCaps_; }
    const RodCaps& MutualCaps() const { return mutualCaps_; }

public slots:
    void UpdateData();
    void CalcClick();
    void CloseClick();
    void CallHelpClick();
    void reject() override;

private:
    std::array<std::string, 6> LimitLines() const;
    void ShowMediumDefaults();
    int RunSolver(RodCaps& S, RodCaps& M);
    void ApplyResult();
    void TellWhatTheRodsMiss();
    bool RebuiltPartsBuild(std::shared_ptr<const BlockSnapshot> opened);
    void RestoreOpening();

    std::unique_ptr<::Ui::TTEMDimens> ui_;
    bool calculated_ = false;
    bool solved_ = false;
    double savedInternalZ_ = 0.0;
    TEMDAT savedTem_{};
    // What the unloaded-Q estimate of Calc writes, put back by Cancel.
    struct QEstimate {
        double indQ, capQ, tLineQ, qc, qd, unloadedQ, coaxLength;
    };
    QEstimate savedQ_{};
    RodCaps selfCaps_{};
    RodCaps mutualCaps_{};
};

// The four TEM dimension commands: refuse while the spacings are applied, else set
// the medium and show the window. True when the window was shown.
bool RunTemDimensions(int32_t medium);

} // namespace corvane
