#pragma once
// Single-component design: parallel-plate and coaxial capacitors, single-layer air
// coils and straight-wire inductors. Inputs and results in base units: farads,
// henries, inches, hertz; the wire is given by its AWG gauge.

namespace corvane {

// Round copper wire of an AWG gauge carrying RF at frequency f (Hz).
struct WireData {
    double diameter = 0.0;           // inches
    double maxCurrent = 0.0;         // amperes
    double resistancePerInch = 0.0;  // ohms per inch, skin effect
};
WireData WireOfGauge(double awg, double frequency);

struct PlateCapDesign {
    double length = 0.0;              // plate length, inches
    double area = 0.0;                // square inches
    double waveguideFrequency = 0.0;  // Hz
    double fringeCap = 0.0;           // farads
};
PlateCapDesign DesignPlateCap(double capacitance, double width, double thickness, double er);
// The plate builds only where its fringe leaves some of the capacitance to the area: the
// widest plate (inches) whose fringe alone stays below the capacitance, and for a plate
// of `width` the thickest dielectric (inches) that leaves it so (0 at or above that width).
double PlateCapWidestPlate(double capacitance);
// The widest plate whose fringe stays below the capacitance on a dielectric of
// `thickness`; 0 when no width does.
double PlateCapWidestPlate(double capacitance, double thickness, double er);
double PlateCapThickestDielectric(double capacitance, double width, double er);

struct CoaxialCapDesign {
    double length = 0.0;                 // inches
    double inductance = 0.0;             // henries
    double waveguideFrequency = 0.0;     // Hz
    double quarterWaveFrequency = 0.0;   // Hz
};
CoaxialCapDesign DesignCoaxialCap(double capacitance, double outerDiameter, double innerDiameter, double er);
// The end-fringe capacitance of a coaxial capacitor (farads): it builds only above it.
double CoaxialCapFringe(double outerDiameter, double innerDiameter);
// The largest inner diameter (inches) whose end fringe stays below the capacitance; 0
// when none does (a capacitance of 0.0001 pF or less).
double CoaxialCapLargestInner(double capacitance, double outerDiameter);
inline constexpr double CoaxialCapSmallest = 1e-16; // farads: the fringe of a bare wire

struct AirCoilDesign {
    double turns = 0.0;
    double length = 0.0;               // coil length, inches
    double lengthToDiameter = 0.0;
    double q = 0.0;
    double selfResonance = 0.0;        // Hz
    double maxCurrent = 0.0;           // amperes
    bool resonatesTooClose = false;    // the warning was shown
};
// Shows "Coil resonates too close or below Ref. Freq.,try smaller diameter" when the
// coil's self-resonance lies below sqrt(2) times the frequency for Q.
AirCoilDesign DesignAirCoil(double inductance, double formDiameter, double frequency, double awg);

struct StraightWireDesign {
    double wireLength = 0.0;            // inches
    double q = 0.0;
    double quarterWaveFrequency = 0.0;  // Hz
    double maxCurrent = 0.0;            // amperes
};
StraightWireDesign DesignStraightWire(double inductance, double frequency, double awg);

} // namespace corvane
