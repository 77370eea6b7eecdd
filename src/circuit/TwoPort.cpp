/*
 * Converts two-port matrices between chain, admittance and scattering form, and inverts and
 * multiplies blocks inside the multiport work matrix. A parallel connection goes through
 * admittance form, where the two matrices simply add. Zero entries are replaced by fixed values or
 * skipped, with no error reported to the caller. The block routines compute in a local matrix and
 * write back at the end, so the target may overlap the source.
 */
#include "circuit/TwoPort.h"

#include <cmath>

namespace corvane {

namespace {

// Adds a b to sum unless a factor is zero, so 0 x inf contributes nothing.
inline void AddProduct(Complex& sum, Complex a, Complex b)
{
    if (IsZero(a) || IsZero(b))
        return;
    sum += ComplexProduct(a, b);
}

// Principal square root through the polar form; 0 for 0 without evaluating an angle.
Complex PrincipalRoot(Complex z)
{
    const double r = std::sqrt(Magnitude(z.real(), z.imag()));
    // Halving an angle of at most 180 degrees either way selects the root on the right-hand side
    // of the plane: -4 has r = 2 and t = 180 degrees, which gives 2j.
    const double t = IsZero(z) ? 0.0 : std::atan2(z.imag(), z.real());
    return {r * std::cos(t / 2.0), r * std::sin(t / 2.0)};
}

const Complex UnboundedAdmittance(1e16, 1e16);
const Complex VanishingAdmittance(1e-12, 1e-12);

} // namespace

double Magnitude(double re, double im)
{
    return std::sqrt(re * re + im * im);
}

void AddTwoPort(TwoPortMatrix& out, TwoPortMatrix x, TwoPortMatrix y)
{
    out.M11 = x.M11 + y.M11;
    out.M12 = x.M12 + y.M12;
    out.M21 = x.M21 + y.M21;
    out.M22 = x.M22 + y.M22;
}

void AbcdToS(TwoPortMatrix& out, TwoPortMatrix chain, Complex za, Complex zb)
{
    const Complex a = chain.M11, b = chain.M12, c = chain.M21, d = chain.M22;
    const Complex zazb = ComplexProduct(za, zb);
    // Common denominator of all four parameters. A series 50 ohm element (A = D = 1, B = 50, C =
    // 0) between 50 ohm references gives 50 + 50 + 0 + 50 = 150, hence reflections of 50/150 and
    // transmissions of 100/150.
    const Complex den = ComplexProduct(a, za) + b + ComplexProduct(c, zazb) + ComplexProduct(d, zb);

    const Complex ad = ComplexProduct(a, d);
    const Complex bc = ComplexProduct(b, c);
    // Near-singular chains (an almost open or shorted element) would drown the
    // determinant in rounding; a reciprocal network has determinant 1.
    const bool clamp = Magnitude(ad.real(), ad.imag()) > 1e12 || Magnitude(bc.real(), bc.imag()) > 1e12;
    // Near 1e12 neighbouring doubles lie about 1e-4 apart, so a difference of 1 between larger
    // products is progressively lost. Only M21 uses the determinant.
    const Complex det = clamp ? Complex(1.0, 0.0) : ad - bc;

    const Complex w = 2.0 * PrincipalRoot(zazb);

    out.M11 = ComplexQuotient(-ComplexProduct(a, za) + b - ComplexProduct(c, zazb) + ComplexProduct(d, zb), den);
    out.M12 = ComplexQuotient(w, den);
    out.M21 = ComplexQuotient(ComplexProduct(det, w), den);
    out.M22 = ComplexQuotient(ComplexProduct(a, za) + b - ComplexProduct(c, zazb) - ComplexProduct(d, zb), den);
}

void AbcdToY(TwoPortMatrix& out, TwoPortMatrix chain)
{
    const Complex a = chain.M11, b = chain.M12, c = chain.M21, d = chain.M22;
    // Only an exact zero is replaced; a tiny nonzero B still goes through the divisions below.
    if (IsZero(b)) {
        out.M11 = out.M12 = out.M21 = out.M22 = UnboundedAdmittance;
        return;
    }
    const Complex one(1.0, 0.0);
    const Complex det = ComplexProduct(a, d) - ComplexProduct(b, c);
    out.M11 = ComplexQuotient(d, b);
    out.M21 = -ComplexQuotient(one, b);
    out.M22 = ComplexQuotient(a, b);
    // A chain of determinant 0 (unilateral) keeps the fixed tiny substitute it always had.
    out.M12 = IsZero(ComplexProduct(det, b)) ? ComplexQuotient(one, -UnboundedAdmittance) : -ComplexQuotient(det, b);
}

void YToAbcd(TwoPortMatrix& out, TwoPortMatrix y)
{
    if (IsZero(y.M21))
        y.M21 = VanishingAdmittance;
    if (IsZero(y.M12))
        y.M12 = VanishingAdmittance;
    // This is B of the chain matrix. Y21 is a divisor here, which is why a zero needs its
    // substitute first.
    const Complex t = -ComplexQuotient(Complex(1.0, 0.0), y.M21);
    const Complex ty22 = ComplexProduct(t, y.M22);
    const Complex ty11 = ComplexProduct(t, y.M11);
    out.M11 = ty22;
    out.M12 = t;
    // C = A D / B + Y12. For a series 50 ohm element this is 1/50 - 0.02 = 0.
    out.M21 = ComplexQuotient(ComplexProduct(ty22, ty11), t) + y.M12;
    out.M22 = ty11;
}

void ConnectInParallel(TwoPortMatrix& out, TwoPortMatrix first, TwoPortMatrix second)
{
    TwoPortMatrix y1, y2;
    AbcdToY(y1, first);
    AbcdToY(y2, second);
    // Two series 50 ohm elements add up to Y21 = -0.04, which converts back to B = 25 ohm.
    AddTwoPort(y1, y1, y2);
    YToAbcd(out, y1);
}

void InvertComplexBlock(BgMatrx& m, int r0, int c0, int n, int cols)
{
    BgMatrx w; // rows 1..n, columns 1..2 cols: [block | identity]
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= cols; ++j)
            w[i][j] = m[r0 + i - 1][c0 + j - 1];
    for (int i = 1; i <= n; ++i)
        w[i][cols + i] = Complex(1.0, 0.0);

    // The block and the identity stand side by side, so 25 columns fill columns 1 to 50 and no
    // larger block fits.
    const int width = 2 * cols;
    // Forward elimination clears the entries below each pivot. Columns left of i are not touched
    // again.
    for (int i = 1; i <= n - 1; ++i) {
        for (int k = i + 1; k <= n; ++k) {
            if (IsZero(w[i][i]) || IsZero(w[k][i]))
                continue;
            const Complex f = ComplexQuotient(w[k][i], w[i][i]);
            for (int j = i; j <= width; ++j)
                if (!IsZero(w[i][j]))
                    w[k][j] -= ComplexProduct(f, w[i][j]);
        }
    }
    for (int i = 1; i <= n; ++i) {
        // The pivot is copied because the first pass of the loop overwrites w[i][i] with 1.
        const Complex p = w[i][i];
        if (IsZero(p))
            continue;
        for (int j = i; j <= width; ++j)
            if (!IsZero(w[i][j]))
                w[i][j] = ComplexQuotient(w[i][j], p);
    }
    // Clears the entries above each pivot from the last row upwards, which relies on the pivots
    // having been scaled to 1. The factor g is a copy, since the pass for j = i overwrites
    // w[k][i].
    for (int i = n; i >= 2; --i) {
        for (int k = i - 1; k >= 1; --k) {
            const Complex g = w[k][i];
            if (IsZero(g))
                continue;
            for (int j = i; j <= width; ++j)
                if (!IsZero(w[i][j]))
                    w[k][j] -= ComplexProduct(g, w[i][j]);
        }
    }
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= cols; ++j)
            m[r0 + i - 1][c0 + j - 1] = w[i][cols + j];
}

void MultiplyComplexBlocks(BgMatrx& m, int rA, int nA, int cA, int k, int rB, int nW, int cB, int nB, int mode)
{
    BgMatrx t;
    // The whole product is formed before anything is stored, because the result replaces one of
    // its own factors.
    for (int i = 1; i <= nA; ++i)
        for (int j = 1; j <= nB; ++j)
            for (int q = 1; q <= k; ++q)
                AddProduct(t[i][j], m[rA + i - 1][cA + q - 1], m[rB + q - 1][cB + j - 1]);

    if (mode == 1) {
        for (int i = 1; i <= nW; ++i)
            for (int j = 1; j <= nB; ++j)
                m[rB + i - 1][cB + j - 1] = t[i][j];
    } else {
        // K columns are copied here, so when K is larger than nB the columns past nB are filled
        // with zeros.
        for (int i = 1; i <= nW; ++i)
            for (int j = 1; j <= k; ++j)
                m[rA + i - 1][cA + j - 1] = t[i][j];
    }
}

} // namespace corvane
