#pragma once
// Gap look-ups for coupled round rods and rectangular bars between ground planes
// (digitised design charts), and the modes, gap and width synthesis of coupled covered
// microstrip.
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

// Even- and odd-mode impedances and effective constants of two equal covered
// microstrips of width w, gap s, on a substrate h high with the cover hc above the
// ground plane, at f (published coupled-microstrip model, see the source).
struct CoupledMicrostripModes {
    double zoe, zoo, eeffEven, eeffOdd;
};
CoupledMicrostripModes CoupledMicrostripAnalysis(double er, double t, double h, double hc, double w, double s,
                                                 double f);

// Gap between two equal covered microstrips of width w giving the normalised mutual
// coupling `target` = 188.3 (1/Zoo - 1/Zoe) at f. Adds the whole gap to `acc`.
// 0 in range, 2 gap below 0.01 h, 100 failed (after telling the user).
int CoupledMicrostripSpacing(double er, double t, double h, double hc, double w, double f, double target,
                             double& acc);

// Width and gap of the pair whose modes are zoe and zoo: 0 in range, 1 width outside
// 0.01 h to 20 h, 2 gap below 0.01 h, 100 failed (after telling the user; w written).
int CoupledMicrostripSynthesis(double er, double t, double h, double hc, double f, double zoe, double zoo, double& w,
                               double& s);

} // namespace corvane
