#pragma once
// Closed-form models of single and coupled strip conductors and their inverses.
// Lengths in inches (the stripline impedance and coupled-strip formulas use only
// ratios), frequency in hertz, impedance in ohms. Copper is the only conductor.

namespace corvane {

// Return codes of the width and gap routines.
namespace LineRange {
inline constexpr int InRange = 0;
inline constexpr int WidthOutOfRange = 1;
inline constexpr int GapOutOfRange = 2;
inline constexpr int Failed = 100;
} // namespace LineRange

inline constexpr const char* SpacingRoutineError = "Error in Spacing Routine, Change Dimensions!";
inline constexpr const char* StriplineGapTooNarrow =
    "Gap is less than five strip thicknesses, outside the coupled stripline formula: change dimensions!";

// Hammerstad and Jensen, "Accurate models for microstrip computer-aided design", IEEE
// MTT-S Digest 1980, open line of zero thickness, width ratio u = w/h: the filling
// factor q_inf (eeff = (er + 1)/2 + (er - 1)/2 q_inf) and the impedance in air.
double HammerstadFilling(double u, double er);
double HammerstadAirImpedance(double u);
// Strip width widened for a thickness t (Wheeler), as the microstrip models use it.
double MicrostripThickWidth(double w, double h, double t);

// Copper surface resistance at f, ohms per square.
double CopperSurfaceResistance(double f);

// Thick strip centred between ground planes b apart: width w, thickness t.
double StriplineImpedance(double w, double er, double b, double t);
// Conductor-loss unloaded Q of that stripline of impedance z0.
double StriplineLoss(double w, double er, double b, double t, double z0, double f);

// Covered microstrip: substrate height h, cover height hc above the ground plane.
// Returns Z0(f) (Kirschning-Jansen dispersion of the covered line's static values);
// `eeff` receives the quasi-static effective dielectric constant.
double MicrostripImpedance(double w, double er, double h, double t, double hc, double f, double& eeff);
// Conductor-loss unloaded Q of a microstrip of impedance z0 and effective constant eeff.
double MicrostripLoss(double w, double h, double t, double z0, double eeff, double f);

// Strip width for z0; 1 when t >= b (w untouched) or when w/b > 10 (w written).
int StriplineWidthFromZ(double er, double t, double b, double z0, double& w);
// Strip width and quasi-static effective constant for Z0(f) = z0; 1 when w/h < 0.01.
int MicrostripWidthFromZ(double er, double t, double h, double hc, double z0, double f, double& w, double& eeff);
// The same, saying whether the search met the impedance (a width that does not is no
// line of that impedance).
int MicrostripWidthFromZ(double er, double t, double h, double hc, double z0, double f, double& w, double& eeff,
                         bool& converged);

// Odd- and even-mode impedances of two equal strips of width w, gap s.
void CoupledStriplineModes(double er, double t, double b, double w, double s, double& zoo, double& zoe);
// Gap giving the normalised coupling `target`; adds half the gap to `acc`.
// 0 in range, 2 gap below 0.01 b, 100 no gap below 5 b or a gap under five strip
// thicknesses, where the thick-strip formula does not hold (after telling the user).
int CoupledStriplineSpacing(double er, double t, double b, double w, double target, double& acc);
// The same search as the start of a field-solved section: any gap, the thin ones too.
int CoupledStriplineStartGap(double er, double t, double b, double w, double target, double& acc);

} // namespace corvane
