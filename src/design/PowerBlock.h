#pragma once
// Power analysis set-up and results. Base units: ohm, hertz, watt, volt, ampere;
// phases in degrees. Spectrum arrays are indexed by frequency point from 1.

#include <complex>
#include <cstdint>

namespace corvane {

struct PWRDAT {
    std::complex<double> SourceImpedance;
    std::complex<double> LoadImpedance;
    std::complex<double> DissipatedTotal;
    std::complex<double> ReflectedPower;
    std::complex<double> LoadPower;
    std::complex<double> MaxVoltage;
    std::complex<double> MaxCurrent;
    double MaxPower;
    double MaxVoltagePhase, MaxCurrentPhase, MaxPowerPhase;
    double MaxVoltageFreq, MaxCurrentFreq, MaxPowerFreq;
    double MismatchPhase;
    int32_t MaxVoltageBranch, MaxCurrentBranch, MaxPowerBranch;
    double StartFreq, StopFreq, StepFreq;
    double PhaseStep;
    double MismatchVswr;
    double InputPower;
    char SpinSide;              // 'S' source, 'L' load, 'N' none
    int32_t OutputKind;         // 17 voltage, 18 current, 19 power report, 20 plot
    int32_t PointCount;         // 1 .. 401
    uint8_t PowerValid;
    double MismatchResistance;
    double FreqAxis[1003];
    double VoltageSpectrum[1003];
    double CurrentSpectrum[1003];
    double PowerSpectrum[1003];
    // Result, not set-up: the mismatched impedance of the last spun walk (Rotate, a
    // report at a maximum, the spectra pass).
    std::complex<double> SpunImpedance;
};

} // namespace corvane
