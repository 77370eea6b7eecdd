#pragma once
// Gap look-ups for coupled round rods and rectangular bars between ground planes
// (digitised design charts) and the gap synthesis of coupled covered microstrip.
// Lengths in inches, frequency in hertz, impedances in ohms.

namespace corvane {

// Straight line through (ln x1, y1) and (ln x2, y2) read at ln x; extrapolates
// outside [x1, x2]. Needs positive x values and x1 != x2.
double LogInterpolate(double x1, double y1, double x2, double y2, double x);

// Gap over ground-plane spacing s/b for rods of diameter d/b = p and normalised
// coupling q. Returns how many of the three look-ups (the curve parameter and the
// two curves) had to extrapolate, 0 to 3.
int RoundRodChartLookup(double p, double q, double& y);
// The same for bars of thickness t/b = p.
int RectBarChartLookup(double p, double q, double& y);

inline constexpr const char* SpacingNotConverging = "Spacing routine will not converge with current parameters!";
inline constexpr const char* SpacingNotPractical = "Spacing failed, Dimensions are not practical!";

// Gap between two equal covered microstrips of width w on a substrate h high, cover hc
// above the ground plane, giving the normalised coupling `target` at f. Adds the whole
// gap to `acc`. 0 in range, 2 gap below 0.01 h, 100 failed (after telling the user).
int CoupledMicrostripSpacing(double er, double t, double h, double hc, double w, double f, double target,
                             double& acc);

} // namespace corvane
