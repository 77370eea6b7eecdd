#include <cmath>
#include <gtest/gtest.h>

#include "resonators/CapacitorInductor.h"
#include "support/DesignState.h"

namespace corvane::testing {
namespace {

constexpr double Pi = 3.14159265358979;
constexpr double C0 = 299792458.0;          // m/s
constexpr double Eps0 = 8.8541878128e-12;   // F/m
constexpr double Mu0 = 1.25663706212e-6;    // H/m
constexpr double MetrePerInch = 0.0254;

double RelErr(double got, double want) { return std::fabs(got / want - 1.0); }

// Wheeler (Proc. IRE 1928): L = D^2 N^2 / (18 D + 40 l), uH with inches.
double Wheeler(double d, double n, double l) { return d * d * n * n / (18.0 * d + 40.0 * l); }

// AWG diameters from the published wire table (inches, four figures); the table's
// rounding and the program's fitted exponent stay inside 0.5 %.
TEST(CapIndEngine, WireDiameterFollowsTheAwgTable)
{
    const struct { double awg, inches; } table[] = {{10, 0.1019}, {20, 0.03196}, {28, 0.01264}, {36, 0.0050}};
    for (const auto& row : table) {
        EXPECT_LT(RelErr(WireOfGauge(row.awg, 1e9).diameter, row.inches), 0.005) << "AWG " << row.awg;
    }
}

// Parallel plates: C = e0 er A / t. The program's 0.2246 pF/in is 0.13 % under e0, and
// its waveguide limit c / (2 sqrt(er) L) uses c = 3e8 (0.07 %): 0.2 % covers both.
TEST(CapIndEngine, PlateCapMatchesParallelPlateFormula)
{
    const double c = 1e-12, w = 0.2, t = 0.063, er = 2.1;
    const PlateCapDesign plate = DesignPlateCap(c, w, t, er);
    const double areaM2 = plate.area * MetrePerInch * MetrePerInch;
    EXPECT_LT(RelErr(Eps0 * er * areaM2 / (t * MetrePerInch), c - plate.fringeCap), 0.002);
    EXPECT_NEAR(plate.length * w, plate.area, 1e-12);
    // 0.001 pF per inch of the bare plate's perimeter: about 1.74 fF here.
    const double bareLength = c * t * MetrePerInch / (Eps0 * er * w * MetrePerInch * MetrePerInch);
    EXPECT_LT(RelErr(plate.fringeCap, (2.0 * bareLength + 2.0 * w) * 1e-15), 0.002);
    EXPECT_LT(RelErr(plate.waveguideFrequency, C0 / (2.0 * std::sqrt(er) * plate.length * MetrePerInch)), 0.002);
}

TEST(CapIndEngine, PlateCapBelowItsFringeGivesNegativeSize)
{
    const PlateCapDesign plate = DesignPlateCap(1e-16, 0.2, 0.063, 2.1);
    EXPECT_LT(plate.length, 0.0);
    EXPECT_LT(plate.area, 0.0);
}

// Coaxial line per metre: C = 2 pi e0 er / ln(D/d), L = mu0 ln(D/d) / (2 pi); TE11
// cut-off near c / (pi (a + b) sqrt(er)) (Marcuvitz); quarter wave c / (4 sqrt(er) l).
// The program's rounded constants differ from these by at most 0.26 % (inductance).
TEST(CapIndEngine, CoaxialCapMatchesCoaxialLine)
{
    const double c = 5e-12, outer = 0.25, inner = 0.1, er = 2.1;
    const CoaxialCapDesign coax = DesignCoaxialCap(c, outer, inner, er);
    const double x = (outer - inner) / outer;
    const double fringe = (0.0562 - 0.0678 * x + 0.0115 / x) * 1e-12;
    const double lnRatio = std::log(outer / inner);
    const double lengthM = coax.length * MetrePerInch;
    EXPECT_LT(RelErr(2.0 * Pi * Eps0 * er * lengthM / lnRatio, c - fringe), 0.001);
    EXPECT_LT(RelErr(coax.inductance, Mu0 * lnRatio * lengthM / (2.0 * Pi)), 0.003);
    const double radiiSumM = (outer + inner) / 2.0 * MetrePerInch;
    EXPECT_LT(RelErr(coax.waveguideFrequency, C0 / (Pi * radiiSumM * std::sqrt(er))), 0.001);
    EXPECT_LT(RelErr(coax.quarterWaveFrequency, C0 / (4.0 * std::sqrt(er) * lengthM)), 0.001);
}

// Air coil: the winding found must give back, through Wheeler's formula, the inductance
// aimed at: L / 0.95 raised by 1 / (1 - (f / fres)^2) for the self-capacitance of
// 0.45 pF per cm of form diameter. Only rounding separates the two (1e-6).
class CapIndCoil : public DesignStateTest {};

TEST_F(CapIndCoil, AirCoilWindingSatisfiesWheeler)
{
    const double l = 25e-9, form = 0.062, f = 1e9, awg = 28;
    const AirCoilDesign coil = DesignAirCoil(l, form, f, awg);
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_FALSE(coil.resonatesTooClose);

    const double dw = WireOfGauge(awg, f).diameter;
    const double d = form + dw;
    const double selfCap = 0.45e-12 * form * 2.54;
    const double aimedH = l / 0.95;
    const double w = 2.0 * Pi * f;
    const double windH = aimedH / (1.0 - w * w * aimedH * selfCap);
    EXPECT_LT(RelErr(Wheeler(d, coil.turns, coil.length) * 1e-6, windH), 1e-6);
    EXPECT_NEAR(coil.length, 2.0 * coil.turns * dw, 1e-12);
    EXPECT_NEAR(coil.lengthToDiameter, coil.length / d, 1e-12);
    EXPECT_LT(RelErr(coil.selfResonance, 1.0 / (2.0 * Pi * std::sqrt(windH * selfCap))), 1e-6);

    // Q = w L / R, R the wire's skin resistance over pi N D inches, raised by 1 / k.
    const double k = 1.0 - std::pow(f * 2.0 * Pi * std::sqrt(aimedH * selfCap), 2.0);
    const double rPerInch = 1.728e-6 * std::sqrt(f * 1e-6) / (0.0101 * dw);
    EXPECT_LT(RelErr(coil.q, w * windH / (Pi * coil.turns * d * rPerInch / k)), 1e-6);
    EXPECT_LT(RelErr(coil.maxCurrent, dw / (0.002 * std::pow(1000.0, 0.25))), 1e-9);
}

// Self-resonance of the first pass at 3.69 GHz: at 3 GHz, k = 0.34 < 0.5.
TEST_F(CapIndCoil, CoilResonatingNearTheFrequencyWarnsAndKeepsFirstPass)
{
    const double l = 25e-9, form = 0.062, awg = 28;
    const AirCoilDesign coil = DesignAirCoil(l, form, 3e9, awg);
    EXPECT_TRUE(coil.resonatesTooClose);
    EXPECT_TRUE(ui.Showed("Coil resonates too close or below Ref. Freq.,try smaller diameter"));
    const double d = form + WireOfGauge(awg, 3e9).diameter;
    EXPECT_LT(RelErr(Wheeler(d, coil.turns, coil.length) * 1e-6, l / 0.95), 1e-6);
    EXPECT_GT(coil.q, 0.0);
}

// Straight wire: L = 5.08 l (ln(4 l / d) - 1) nH, l and d in inches (Terman, eq. 2-8);
// the iteration stops within 0.1 %. Quarter wave c / 4l with c = 3e8: 0.07 %.
TEST(CapIndEngine, StraightWireMatchesTerman)
{
    for (const double l : {5e-9, 25e-9, 100e-9}) {
        const double awg = 24;
        const StraightWireDesign wire = DesignStraightWire(l, 1e9, awg);
        const double dw = WireOfGauge(awg, 1e9).diameter;
        const double terman = 5.08 * wire.wireLength * (std::log(4.0 * wire.wireLength / dw) - 1.0);
        EXPECT_LT(RelErr(terman, l * 1e9 / 0.95), 0.0011) << l;
        EXPECT_LT(RelErr(wire.quarterWaveFrequency, C0 / (4.0 * wire.wireLength * MetrePerInch)), 0.001);
        const double rPerInch = 1.728e-6 * std::sqrt(1000.0) / (0.0101 * dw);
        EXPECT_LT(RelErr(wire.q, 2.0 * Pi * 1e9 * (l / 0.95) / (wire.wireLength * rPerInch)), 1e-9);
    }
}

// A 10-inch wire (AWG -30) at 250 mils has ln(4l/d) < 1: the first step turns the
// length negative and the next gives no number; the iteration must end there, with
// the negative length shown as it is.
TEST(CapIndEngine, StraightWireStopsOnImpossibleWire)
{
    const StraightWireDesign wire = DesignStraightWire(1e-12, 1e9, -30);
    EXPECT_LT(wire.wireLength, 0.0);
}

} // namespace
} // namespace corvane::testing
