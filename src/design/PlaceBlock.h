#pragma once
// Work block of the pole and zero placement: pass band, stop-band mask, zeros,
// natural modes and working polynomials. Arrays are used from index 1.

#include <cstdint>

namespace corvane {

struct PLACEDAT {
    int32_t Mode;               // 0 automatic, 1 manual zeros
    int32_t Resume;
    int32_t FilterOrder;        // at most 32
    int32_t BandForm;           // 0 low-pass placer, 1 band-pass placer
    int32_t Quiet;
    int32_t ZerosAtDc;
    int32_t ZerosAtInfinity;
    int32_t FiniteZeroCount;
    int32_t MaskPointsBelow;
    int32_t MaskPointsAbove;
    int32_t AllPoleOrder;
    int32_t ModeFactorCount;
    double PassbandLow;         // f1, Hz
    double PassbandHigh;        // f2, Hz
    double EdgeRatio;           // f1 / f2
    double MaskLossDb[16];
    double MaskFrequency[16];
    double FiniteZeros[33];
    double WorkZeros[33];
    double PoleRe[33];
    double PoleIm[33];
    double ZeroSequence[33];
    double ZeroSequenceWork[33];
    double PolyNumerator[33];
    double PolyA[33];
    double PolyScaledNumerator[33];
    double PolyB[33];
};

// Transformed variable of the band-pass placer for a frequency outside the pass band
// f1..f2: z = sqrt((F^2 - f2^2) / (F^2 - f1^2)). DC maps to f2/f1, f2 to 0, infinity to 1.
double PlacerZ(double frequency, double f1, double f2);
// Its inverse, F = f2 sqrt((z^2 r^2 - 1) / (z^2 - 1)) with r = f1/f2.
double PlacerFrequency(double z, double f2, double edgeRatio);

} // namespace corvane
