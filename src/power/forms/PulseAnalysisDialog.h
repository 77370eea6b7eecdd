#pragma once
// The "Fourier Analysis" dialog: reads the pulse-train settings and runs the
// computation of power/PulseEngine.h on Calc.

#include "design/forms/HatchedDialog.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "power/PulseEngine.h"

namespace Ui {
class TFourAna;
}

namespace corvane {

class TFourAna : public HatchedDialog {
    Q_OBJECT
public:
    explicit TFourAna(QWidget* owner = nullptr);
    ~TFourAna() override;

    // Seed of the noise of the next computation; by default the clock in seconds.
    void SetNoiseSeed(uint32_t seed) { noiseSeed_ = seed; }

public slots:
    void CalcClick();
    void DataChange();
    void CallHelpClick();

private:
    void LoadDefaultsWhenUnset();
    void FillControls();
    // The edits into the block with the values derived from them; false, after the
    // message of the first field refused, with the block untouched.
    bool ReadEdits();
    void ShowProgressSteps(int steps);

    std::unique_ptr<::Ui::TFourAna> ui_;
    int32_t restoreValid_ = 1; // 0: PulseValid was 1 on entry and is put back after filling
    std::optional<uint32_t> noiseSeed_;
};

// Analyze > Pulse: runs the dialog modally; on OK marks the analysis valid and returns
// true, so the caller opens or repaints the train view and then the spectrum view.
bool RunPulseAnalysis(QWidget* owner);

} // namespace corvane
