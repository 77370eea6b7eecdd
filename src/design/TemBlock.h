#pragma once
// TEM line and tube geometry of the current design. Lengths in inches, impedances in
// ohms, capacitances in farads. Per-rod arrays count rods from 1.
//
// The design files and the shell call several of these fields by other names; one
// field serves each quantity:
//   RodLineData -> rodOddModeZ        RodCapFactor -> rodEvenModeZ
//   RodSelfZ    -> rodSelfZ           RodMutualZ   -> rodMutualZ
//   TapCoupling[0..2] -> tapLineZ, outTapAngle, inTapAngle (the three doubles in a row)
//   RodElecLength -> loadingCap       RodGap       -> gap
//   GroundSpacing -> groundPlaneSpacing                RodWidth -> width
//   DielectricK -> dielectricConstant EffectiveK   -> effectiveDielectric
//   ResonatorLength -> resonatorLength                 Thickness -> metalThickness
//   TapIn -> inTapLocation  TapOut -> outTapLocation   WallDistance -> wallDistance
//   CoverHeight -> coverHeight        RodCount     -> rodCount
//   SpacingsApplied -> spacingsApplied                 TemMedium -> medium
//   RodError -> errorCode

#include <cstdint>

namespace corvane {

// TEMDAT::medium codes.
namespace TemMedium {
enum : int32_t { RoundRod = 15, RectBar = 16, Stripline = 17, Microstrip = 18 };
}

inline constexpr double UncoupledMutualZ = 1.0e6;

struct TEMDAT {
    double rodOddModeZ[31];
    double rodEvenModeZ[31];
    double rodSelfZ[31];
    double rodMutualZ[30];      // [i] between rod i and i+1; [0] and [n] to the walls
    double tapLineZ;
    double outTapAngle;         // radians as computed, degrees after the network build
    double inTapAngle;
    double loadingCap[31];
    double gap[31];             // [1] wall to rod 1, [i] rod i-1 to rod i, [n+1] rod n to wall
    double groundPlaneSpacing;  // microstrip: substrate thickness
    double groundPlaneMax;
    double width[32];           // width[1] != 0: dimensions exist
    double dielectricConstant;
    double effectiveDielectric;
    double resonatorLength;
    double metalThickness;
    double inTapLocation;
    double outTapLocation;
    double wallDistance;
    double coverHeight;
    double nominalWidth;
    int32_t rodCount;
    int32_t spacingsApplied;
    int32_t medium;             // TemMedium
    int32_t errorCode[31];
    uint8_t equalRods;
    // Coupled sections on a substrate, from 1: the effective constant each section's
    // quarter wave is cut on, and its length; 0 where the one resonatorLength holds.
    double sectionDielectric[31];
    double sectionLength[31];
};

} // namespace corvane
