#include "resonators/CapacitorInductor.h"

#include <algorithm>
#include <cmath>

#include "platform/Ui.h"

namespace corvane {

namespace {

constexpr double TwoPi = 6.283185308;
constexpr double Pi = 3.141592654;
// Both inductors are designed 5 % high: leads and mounting take some of it away.
constexpr double InductanceMargin = 1.0526315789473684;  // 1 / 0.95
// Straight-wire iteration: converged at 0.1 %; bounded so that a wire too thin or too
// short for the formula cannot keep it going.
constexpr double WireTolerance = 0.001;
constexpr int WireMaxSteps = 1000;

} // namespace

// AWG: d = 0.005 in x 92^((36 - n) / 39) (ASTM B258), written as an exponential.
// Current rating from the skin depth at f; resistance of a copper skin of depth
// 0.0026 in x sqrt(1 MHz / f) (Terman, Radio Engineers' Handbook, section 2).
WireData WireOfGauge(double awg, double frequency)
{
    WireData wire;
    wire.diameter = 0.324916 * std::exp(-0.115957 * awg);
    const double megahertz = frequency * 1e-6;
    wire.maxCurrent = wire.diameter / (0.002 * std::pow(megahertz, 0.25));
    wire.resistancePerInch = 1.728e-6 * std::sqrt(megahertz) / (0.0101 * wire.diameter);
    return wire;
}

// Parallel plates: C = e0 er A / t, e0 = 0.2246 pF per inch, with 0.001 pF of fringe
// per inch of perimeter. The plate stops being a lumped element at its first
// half-wave resonance, c / (2 sqrt(er) m) with m the larger of its dimensions.
PlateCapDesign DesignPlateCap(double capacitance, double width, double thickness, double er)
{
    PlateCapDesign plate;
    const double bareArea = capacitance * 1e12 * thickness / (0.2246 * er);
    const double bareLength = bareArea / width;
    plate.fringeCap = (2.0 * bareLength + 2.0 * width) * 0.001 * 1e-12;
    plate.area = (capacitance - plate.fringeCap) * 1e12 * thickness / (0.2246 * er);
    plate.length = plate.area / width;
    const double largest = std::max(thickness, plate.length);
    plate.waveguideFrequency = 5905512000.0 / (std::sqrt(er) * largest);
    return plate;
}

// Fringe 0.002 (L0 + W) pF with L0 = C t / (0.2246 er W) stays below C while
// t < (C / 0.002 - W) 0.2246 er W / C (C in pF, lengths in inches).
double PlateCapWidestPlate(double capacitance) { return capacitance * 1e12 / 0.002; }

// The same bound read for W: W^2 - (C / 0.002) W + C t / (0.2246 er) < 0, its upper root.
double PlateCapWidestPlate(double capacitance, double thickness, double er)
{
    const double picofarads = capacitance * 1e12;
    const double sum = picofarads / 0.002;
    const double discriminant = sum * sum - 4.0 * picofarads * thickness / (0.2246 * er);
    return discriminant > 0.0 ? 0.5 * (sum + std::sqrt(discriminant)) : 0.0;
}

double PlateCapThickestDielectric(double capacitance, double width, double er)
{
    const double picofarads = capacitance * 1e12;
    return std::max(0.0, (picofarads / 0.002 - width) * 0.2246 * er * width / picofarads);
}

double CoaxialCapFringe(double outerDiameter, double innerDiameter)
{
    const double gap = (outerDiameter - innerDiameter) / outerDiameter;
    return (0.0562 - 0.0678 * gap + 0.0115 / gap) * 1e-12;
}

// Fringe below C: 0.0678 x^2 + (C - 0.0562) x - 0.0115 > 0 in the gap ratio x (C in pF).
double CoaxialCapLargestInner(double capacitance, double outerDiameter)
{
    const double b = capacitance * 1e12 - 0.0562;
    const double x = (-b + std::sqrt(b * b + 4.0 * 0.0678 * 0.0115)) / (2.0 * 0.0678);
    return x >= 1.0 ? 0.0 : outerDiameter * (1.0 - x);
}

// Coaxial line per inch: C = 0.6133 er / log10(D/d) pF and L = 0.011667 log10(D/d) uH
// (Ramo-Whinnery, coaxial line); the end fringe is an empirical fit in the gap ratio.
// TE11 cut-off c / (pi (a + b)) with a, b the radii (Marcuvitz, Waveguide Handbook 2.4).
CoaxialCapDesign DesignCoaxialCap(double capacitance, double outerDiameter, double innerDiameter, double er)
{
    CoaxialCapDesign coax;
    const double fringe = CoaxialCapFringe(outerDiameter, innerDiameter);
    const double logRatio = std::log10(outerDiameter / innerDiameter);
    coax.length = (capacitance - fringe) * logRatio / (0.61333e-12 * er);
    coax.inductance = 1.1667e-08 * logRatio * coax.length;
    coax.waveguideFrequency = 7510000000.0 / (std::sqrt(er) * (outerDiameter + innerDiameter));
    coax.quarterWaveFrequency = (0.25 / std::sqrt(er)) * (300000000.0 / coax.length) * 39.37007874015748;
    return coax;
}

namespace {

struct CoilPass {
    double turns = 0.0;
    double length = 0.0;
    double ratio = 0.0;
    double selfResonance = 0.0;
    double resistance = 0.0;
};

// Wheeler's single-layer formula L = D^2 N^2 / (18 D + 40 l) (uH, inches; Proc. IRE
// 1928), solved for N with the winding length l = 2 N dw (pitch of two wire
// diameters). Self-capacitance 0.45 pF per cm of form diameter (Medhurst, Wireless
// Engineer 1947, for l/D near 1).
CoilPass RunCoilPass(double microhenries, double formDiameter, double windingDiameter, const WireData& wire,
                     double correction)
{
    CoilPass pass;
    const double a = 40.0 * microhenries * wire.diameter / (windingDiameter * windingDiameter);
    pass.turns = a + std::sqrt(a * a + 18.0 * microhenries / windingDiameter);
    pass.length = 2.0 * pass.turns * wire.diameter;
    pass.ratio = pass.length / windingDiameter;
    const double selfCap = 4.5e-13 * formDiameter * 2.54;
    pass.selfResonance = 1.0 / (TwoPi * std::sqrt(microhenries * 1e-6 * selfCap));
    pass.resistance = wire.resistancePerInch / correction;
    return pass;
}

} // namespace

AirCoilDesign DesignAirCoil(double inductance, double formDiameter, double frequency, double awg)
{
    const WireData wire = WireOfGauge(awg, frequency);
    double microhenries = inductance * 1e6 * InductanceMargin;
    const double windingDiameter = formDiameter + wire.diameter;
    CoilPass pass = RunCoilPass(microhenries, formDiameter, windingDiameter, wire, 1.0);

    // The self-capacitance raises the apparent inductance by 1 / (1 - (f/fres)^2):
    // wind for less, once.
    const double ratio = frequency / pass.selfResonance;
    const double correction = 1.0 - ratio * ratio;
    microhenries /= correction;
    AirCoilDesign coil;
    if (correction < 0.5) {
        ShowSystemMessage("Coil resonates too close or below Ref. Freq.,try smaller diameter");
        coil.resonatesTooClose = true;
        pass.resistance = wire.resistancePerInch / correction;
    } else {
        pass = RunCoilPass(microhenries, formDiameter, windingDiameter, wire, correction);
    }

    // Q = wL / R with R the resistance of the wire, pi N D inches long.
    coil.q = TwoPi * frequency * microhenries * 1e-6 / (Pi * pass.turns * windingDiameter * pass.resistance);
    coil.turns = pass.turns;
    coil.length = pass.length;
    coil.lengthToDiameter = pass.ratio;
    coil.selfResonance = pass.selfResonance;
    coil.maxCurrent = wire.maxCurrent;
    return coil;
}

// Straight round wire: L = 0.00508 l (ln(4 l / d) - 1) uH with l in inches (Terman,
// Radio Engineers' Handbook, eq. 2-8), here in nH with l in mils, solved for l by
// fixed-point steps from 250 mils.
StraightWireDesign DesignStraightWire(double inductance, double frequency, double awg)
{
    const WireData wire = WireOfGauge(awg, frequency);
    const double target = inductance * 1e9 * InductanceMargin;
    double mils = 250.0;
    double computed = target;
    bool first = true;
    for (int step = 0; step < WireMaxSteps && (first || std::fabs(target - computed) / target > WireTolerance);
         ++step) {
        first = false;
        mils *= target / computed;
        computed = 0.00508 * mils * (std::log(4.0 * mils / (1000.0 * wire.diameter)) - 1.0);
    }
    StraightWireDesign straight;
    straight.wireLength = mils / 1000.0;
    straight.q = TwoPi * frequency * target * 1e-9 / (straight.wireLength * wire.resistancePerInch);
    straight.quarterWaveFrequency = 2952756000.0 / straight.wireLength;
    straight.maxCurrent = wire.maxCurrent;
    return straight;
}

} // namespace corvane
