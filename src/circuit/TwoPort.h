#pragma once
// Two-port arithmetic of the network solver: the 2x2 complex matrix used as chain
// (ABCD), admittance or scattering matrix, its product, sum and conversions, and the
// 51x51 work matrix of the multiport reduction with block inversion and block product.
// Plain functions without state; nothing here touches the heap.

#include <complex>

#include "design/Netlist.h"

namespace corvane {

// Four complex entries in the order (1,1), (1,2), (2,1), (2,2):
// chain A, B, C, D (output current leaving the network); admittance Y11, Y12, Y21, Y22;
// or, after AbcdToS, scattering S11, S12, S21, S22. All zero when constructed.
struct TwoPortMatrix {
    Complex M11{};
    Complex M12{};
    Complex M21{};
    Complex M22{};
};

// The identity chain matrix, starting value of every cascade.
inline TwoPortMatrix IdentityTwoPort()
{
    TwoPortMatrix m;
    m.M11 = Complex(1.0, 0.0);
    m.M22 = Complex(1.0, 0.0);
    return m;
}

// A complex value counts as zero when both parts compare equal to 0.0.
inline bool IsZero(Complex z) { return z.real() == 0.0 && z.imag() == 0.0; }

// Plain complex product and quotient, without the scaling and infinity recovery of the
// library operators, so results agree with hand calculation to rounding.
inline Complex ComplexProduct(Complex a, Complex b)
{
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

inline Complex ComplexQuotient(Complex w, Complex p)
{
    const double d = p.real() * p.real() + p.imag() * p.imag();
    return {(w.real() * p.real() + w.imag() * p.imag()) / d, (w.imag() * p.real() - w.real() * p.imag()) / d};
}

// Modulus of re + j im, without scaling.
double Magnitude(double re, double im);

// Output first; inputs by value, so out may alias an input.
// out = x y: cascade of x (nearer the input) and then y. Zero factors are skipped, so a
// zero entry times an infinite one adds nothing. Inline: it is the innermost step of
// every sweep.
inline void MultiplyTwoPort(TwoPortMatrix& out, TwoPortMatrix x, TwoPortMatrix y)
{
    // Each product is formed and then dropped when a factor is zero: the same sums as
    // skipping it, without a branch per term.
    const auto kept = [](Complex z, bool keep) { return keep ? z : Complex(0.0, 0.0); };
    const bool x11 = !IsZero(x.M11), x12 = !IsZero(x.M12), x21 = !IsZero(x.M21), x22 = !IsZero(x.M22);
    const bool y11 = !IsZero(y.M11), y12 = !IsZero(y.M12), y21 = !IsZero(y.M21), y22 = !IsZero(y.M22);
    out.M11 = kept(ComplexProduct(x.M11, y.M11), x11 && y11) + kept(ComplexProduct(x.M12, y.M21), x12 && y21);
    out.M12 = kept(ComplexProduct(x.M11, y.M12), x11 && y12) + kept(ComplexProduct(x.M12, y.M22), x12 && y22);
    out.M21 = kept(ComplexProduct(x.M21, y.M11), x21 && y11) + kept(ComplexProduct(x.M22, y.M21), x22 && y21);
    out.M22 = kept(ComplexProduct(x.M21, y.M12), x21 && y12) + kept(ComplexProduct(x.M22, y.M22), x22 && y22);
}
// out = x + y, entry by entry.
void AddTwoPort(TwoPortMatrix& out, TwoPortMatrix x, TwoPortMatrix y);

// Chain matrix to scattering parameters. Port 1 is the output side (reference Za),
// port 2 the input side (reference Zb): S11 reflection at the output, S22 at the input,
// S12 transmission input to output, S21 output to input. A determinant with
// |AD| or |BC| above 1e12 is taken as 1.
void AbcdToS(TwoPortMatrix& out, TwoPortMatrix chain, Complex za, Complex zb);

// Chain matrix to admittance parameters: Y11 = D/B, Y12 = -det/B, Y21 = -1/B, Y22 = A/B.
// B = 0 gives 1e16 + 1e16j in all four entries.
void AbcdToY(TwoPortMatrix& out, TwoPortMatrix chain);
// Admittance parameters to chain matrix; a zero Y21 or Y12 is taken as 1e-12 + 1e-12j.
// YToAbcd(AbcdToY(M)) = M, so AbcdToY, AddTwoPort, YToAbcd is the parallel connection.
void YToAbcd(TwoPortMatrix& out, TwoPortMatrix y);

// Chain matrix of two two-ports connected in parallel: AbcdToY of each, AddTwoPort
// (first, second), YToAbcd of the sum.
void ConnectInParallel(TwoPortMatrix& out, TwoPortMatrix first, TwoPortMatrix second);

// The 51x51 complex work matrix of the multiport reduction, [row][column] from 0 to 50;
// rows and columns from 1 carry data, row and column 0 are scratch. Zero when created.
inline constexpr int BgMatrxSize = 51;
struct BgMatrx {
    Complex Element[BgMatrxSize][BgMatrxSize];
    Complex* operator[](int row) { return Element[row]; }
    const Complex* operator[](int row) const { return Element[row]; }
};

// Replaces the n x m block whose first element is M[r0][c0] (n = m, at most 25) by its
// inverse: Gauss-Jordan without row exchanges; a zero pivot skips its step silently.
void InvertComplexBlock(BgMatrx& m, int r0, int c0, int n, int cols);

// T = (nA x K block at [rA][cA]) x (K x nB block at [rB][cB]); mode 1 writes rows 1..nW
// of T over the second block, any other mode writes rows 1..nW, columns 1..K over the
// first. Rows of T beyond nA are zero.
void MultiplyComplexBlocks(BgMatrx& m, int rA, int nA, int cA, int k, int rB, int nW, int cB, int nB,
                           int mode);

} // namespace corvane
