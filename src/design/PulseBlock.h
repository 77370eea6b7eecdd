#pragma once
// Pulse-train analysis data: the line spectrum of the train, the circuit's response
// at each line and the envelopes of the unfiltered and filtered trains.

#include <complex>
#include <cstdint>

namespace corvane {

inline constexpr int PulseArraySize = 12000;

// The settings the stored spectra and trains were computed with.
struct PulseRunSettings {
    double Carrier = 0;
    double PulseWidth = 0;
    double Spacing = 0;
    double SignalNoiseDb = 0;
    double Impedance = 0; // both terminations, ohms
    int32_t PulseCount = 0;
    bool operator==(const PulseRunSettings&) const = default;
};

struct For_Tran {
    double LineFreq[PulseArraySize];
    std::complex<double> InSpectrum[PulseArraySize];
    std::complex<double> FilterResponse[PulseArraySize];
    double Carrier;
    double Spacing;
    double SignalNoiseDb;
    double PulseWidth;
    double Period;
    double NoiseFactor;
    double LineStep;
    double InTrain[PulseArraySize];
    double OutTrain[PulseArraySize];
    int32_t PulseCount;
    int32_t LineCount;
    int32_t FreqPlotMode;
    int32_t TimePlotMode;
    int32_t ViewKind;           // 21 pulse train, 22 pulse spectrum
    int32_t HalfLines;
    int32_t PulseValid;
    PulseRunSettings Run;
};

} // namespace corvane
