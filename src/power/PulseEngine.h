#pragma once
// Pulse-train analysis: a train of rectangular RF pulses as a line spectrum around its
// carrier, with noise on every line, passed through the circuit line by line and summed
// back into the envelopes of the unfiltered and the filtered train.

#include <cstdint>
#include <functional>

#include "design/PulseBlock.h"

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
// The circuit has changed: the stored results describe none that exists now. They stay
// in the block, but no run is on record (the views say so) and the next Calc computes.
void ForgetPulseRun(For_Tran& block);
// Whether the stored results come from a run on the current circuit.
bool PulseRunOnRecord(const For_Tran& block);

} // namespace corvane
