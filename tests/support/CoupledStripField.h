#pragma once
// Reference field solution for coupled stripline, independent of the program's line
// models: S. B. Cohn, "Shielded coupled-strip transmission line", IRE Trans. MTT-3
// (1955), the exact conformal mapping for two strips of zero thickness, width w and gap
// s, midway between ground planes b apart in a dielectric er:
//   Z = 30 pi / sqrt(er) K(k')/K(k),
//   ke = tanh(pi w / 2b) tanh(pi (w + s) / 2b), ko = tanh(pi w / 2b) coth(pi (w + s) / 2b).

namespace corvane::testing {

struct StripModes {
    double even;
    double odd;
};

// K(k')/K(k), by the arithmetic-geometric mean.
double EllipticRatio(double k);
StripModes CohnExactModes(double er, double b, double w, double s);
// The isolated strip (s to infinity): k = tanh(pi w / 2b).
double CohnExactSingle(double er, double b, double w);

// A pair of unequal wide strips (w/b >= 0.35, where each edge fringes on its own) as
// the per-length impedance matrix [[z1, z12], [z12, z2]]: each strip's capacitance to
// ground is the even-mode one of an equal pair of its width at the gap, the mutual one
// the mean of half the odd-even differences of the two pairs; the matrix is the
// inverse of the capacitances over the wave impedance.
struct StripPairMatrix {
    double z1, z12, z2;
};
StripPairMatrix UnequalStripPair(double er, double b, double w1, double w2, double s);

} // namespace corvane::testing
