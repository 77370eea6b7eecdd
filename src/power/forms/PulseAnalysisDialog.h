#pragma once
// Pulse-train analysis: a train of rectangular RF pulses as a line spectrum around its
// carrier, with noise on every line, passed through the circuit line by line and summed
// back into the envelopes of the unfiltered and the filtered train. The "Fourier
// Analysis" dialog reads the settings and runs the computation on Calc.

#include "app/forms/HatchedDialog.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "power/PulseBlock.h"

namespace Ui {
class TFourAna;
}

namespace corvane {

inline constexpr int PulseHalfLines = 999;    // M: lines on each side of the carrier
inline constexpr int PulseTrainSamples = 501; // instants over half a period
inline constexpr int PulseProgressRange = 515;
inline constexpr int32_t MaxPulseCount = 1000;

// Items of the two "Display Mode" combo boxes.
enum PulsePlotMode : int32_t { PlotOff = 0, PlotLinear = 1, PlotDb1 = 2, PlotDb5 = 3, PlotDb10 = 4 };

// Called once per progress step of a computation.
using PulseProgress = std::function<void()>;

// Period, noise factor, line count and line step from the settings in the block.
void DerivePulseValues(For_Tran& block);
// Line frequencies and the line spectrum of the train, noise-free.
void BuildPulseSpectrum(For_Tran& block, const PulseProgress& step);
// Largest line magnitude.
double PulseSpectrumPeak(const For_Tran& block);
// Real, non-negative noise below peak x NoiseFactor on every line, from a generator
// seeded with `seed`.
void AddPulseNoise(For_Tran& block, double peak, uint32_t seed);
// Transmission of the current circuit at every line, both ends terminated in z0 ohms.
// False at the first failed network analysis (which has shown its message).
bool MeasurePulseFilter(For_Tran& block, double z0);
// Envelopes of the unfiltered and filtered train at the 501 instants.
void SumPulseTrains(For_Tran& block, const PulseProgress& step);
// The whole computation on derived settings: spectrum, noise, filter, trains; sets
// PulseValid and records the run's settings. Steps the progress 506 times. When the
// network analysis fails it clears every result and PulseValid and returns false.
bool ComputePulseAnalysis(For_Tran& block, double z0, uint32_t noiseSeed, const PulseProgress& step);
// The settings in the block as a run would record them.
PulseRunSettings CurrentPulseSettings(const For_Tran& block, double z0);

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
    // The edits into the block; false when one does not hold a number.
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
