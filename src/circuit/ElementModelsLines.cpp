// TEM line models: lines, stubs, coupled and stub sections, all on the propagation of
// a lossy line whose attenuation is its phase divided by 2Q.
#include <cmath>

#include "design/Blocks.h"
#include "circuit/ElementModels.h"

namespace corvane {

namespace {

const Complex One(1.0, 0.0);

struct Hyperbolic {
    Complex cosh;
    Complex sinh;
};

// cosh and sinh of a + jb from their real-argument parts.
Hyperbolic HyperbolicOf(Complex gl)
{
    // cosh(a + jb) = cosh a cos b + j sinh a sin b, and sinh(a + jb) = sinh a cos b + j cosh a sin
    // b, so four real calls give both results.
    const double a = gl.real(), b = gl.imag();
    const double ch = std::cosh(a), sh = std::sinh(a), c = std::cos(b), s = std::sin(b);
    return {{ch * c, sh * s}, {sh * c, ch * s}};
}

Hyperbolic LineHyperbolic(double fRef, double f, double length, double q)
{
    Complex gl;
    LossyLinePropagation(gl, fRef, f, length, q);
    return HyperbolicOf(gl);
}

inline Complex Tanh(const Hyperbolic& h) { return ComplexQuotient(h.sinh, h.cosh); }

constexpr double TLineCLength = 90.0;

} // namespace

void LossyLinePropagation(Complex& out, double fRef, double f, double length, double q)
{
    // Written as a negated comparison so that a NaN Q takes TLineQ as well as zero and negative
    // ones.
    if (!(q > 1e-12))
        q = AnaBlock->TLineQ;
    // The electrical length grows in proportion to frequency: 90 degrees at fRef is 180 degrees at
    // f = 2 fRef.
    const double betaL = length * ModelDegreesToRadians * (f / fRef);
    // Second-order loss correction to the phase. With q = 250 it takes off 2 parts in a million,
    // and a quarter-wave line (b = 1.5708) then gets a = b / 500 = 0.00314 nepers.
    const double b = (1.0 - 1.0 / (8.0 * q * q)) * betaL;
    const double a = b / (2.0 * q);
    out = Complex(a, b);
}

void TLineMatrix(TwoPortMatrix& out, double z0, double length, double f, double fRef, double q)
{
    // M11 M22 - M12 M21 = cosh² - sinh² = 1, so the matrix stays reciprocal with losses included.
    const Hyperbolic h = LineHyperbolic(fRef, f, length, q);
    out.M11 = h.cosh;
    out.M12 = z0 * h.sinh;
    out.M21 = (1.0 / z0) * h.sinh;
    out.M22 = h.cosh;
}

void ShortStubMatrix(TwoPortMatrix& out, double z0, double length, double f, double fRef, double q,
                     int32_t series)
{
    const Hyperbolic h = LineHyperbolic(fRef, f, length, q);
    ImpedanceArm(out, z0 * Tanh(h), series);
}

void OpenStubMatrix(TwoPortMatrix& out, double z0, double length, double f, double fRef, double q,
                    int32_t series)
{
    const Complex tanh = Tanh(LineHyperbolic(fRef, f, length, q));
    // An open stub has the impedance z0 / tanh. The shunt arm below needs its inverse, so it takes
    // tanh / z0 directly instead of inverting twice through ImpedanceArm.
    if (series != 0)
        SeriesArm(out, z0 * ComplexQuotient(One, tanh));
    else
        ShuntArm(out, tanh / z0);
}

void TLineCMatrix(TwoPortMatrix& out, double z0, double /*length*/, double c, double f, double fRef, double q,
                  int32_t series)
{
    const Complex tanh = Tanh(LineHyperbolic(fRef, f, TLineCLength, q));
    if (series != 0) {
        // The series form is the stub alone; c enters only the shunt form.
        SeriesArm(out, z0 * ComplexQuotient(One, tanh));
        return;
    }
    TwoPortMatrix stub, cap;
    ShuntArm(stub, tanh / z0);
    CMatrix(cap, c, f, fRef, 0);
    // Two shunt arms in cascade add their admittances in M21, so the order of stub and capacitor
    // does not matter.
    MultiplyTwoPort(out, stub, cap);
}

void NotchStubMatrix(TwoPortMatrix& out, double c1, double c2, double z0, double length, double f,
                     double fRef)
{
    const Complex zc1 = LossyCapacitorImpedance(c1, f, fRef);
    const Complex zc2 = LossyCapacitorImpedance(c2, f, fRef);
    // A Q of 0 makes LossyLinePropagation fall back to TLineQ.
    const Complex zs = z0 * Tanh(LineHyperbolic(fRef, f, length, 0.0));
    const Complex sum = zs + zc2;
    // C1 in series with the parallel pair of C2 and stub: z = zc1 + zc2 zs / sum. Inverting it
    // over the common denominator takes a single division and none by sum, which becomes small
    // where stub and C2 resonate.
    ShuntArm(out, ComplexQuotient(sum, ComplexProduct(zc2, zs) + ComplexProduct(zc1, sum)));
}

void CoupledLinesMatrix(TwoPortMatrix& out, double zoe, double zoo, double length, double f, double fRef,
                        double q)
{
    const Hyperbolic h = LineHyperbolic(fRef, f, length, q);
    // Open-circuit impedances Z11 = Z22 = z1 and Z12 = Z21 = z2 of the section.
    const Complex z1 = ComplexQuotient(Complex(zoe + zoo, 0.0), 2.0 * Tanh(h));
    const Complex z2 = ComplexQuotient(Complex(zoe - zoo, 0.0), 2.0 * h.sinh);
    // Impedance to chain form; each entry divides by z2, so zoe and zoo must differ. Lossless at
    // 90 degrees with 60 and 40 ohms, z1 = 0 and z2 = -j10, giving M12 = j10 and M21 = j0.1.
    out.M11 = ComplexQuotient(z1, z2);
    out.M12 = ComplexQuotient(ComplexProduct(z1, z1) - ComplexProduct(z2, z2), z2);
    out.M21 = ComplexQuotient(One, z2);
    out.M22 = out.M11;
}

void StubLineStubMatrix(TwoPortMatrix& out, double z1, double z12, double z2, double length, double f,
                        double fRef, double q)
{
    const Hyperbolic h = LineHyperbolic(fRef, f, length, q);
    const Complex tanh = Tanh(h);
    const Complex zz11 = ComplexQuotient(Complex(z1, 0.0), tanh);
    const Complex zz22 = ComplexQuotient(Complex(z2, 0.0), tanh);
    const Complex zz12 = ComplexQuotient(Complex(z12, 0.0), h.sinh);
    out.M11 = ComplexQuotient(zz11, zz12);
    out.M12 = ComplexQuotient(ComplexProduct(zz11, zz22) - ComplexProduct(zz12, zz12), zz12);
    out.M21 = ComplexQuotient(One, zz12);
    // Unlike in CoupledLinesMatrix, the two ends may have different impedances, so M22 is computed
    // from z2 and not copied from M11.
    out.M22 = ComplexQuotient(zz22, zz12);
}

// The fold of a hair-pin: the coupling between its two arms adds the reactance of a
// series open stub of zFold to the resonator (the hair-pin builder states why).
void StubTripleMatrix(TwoPortMatrix& out, double zFold, double length, double f, double fr, double q)
{
    // fr stands in for fRef, so both the length and its scaling with f refer to fr.
    OpenStubMatrix(out, zFold, length, f, fr, q, 1);
}

} // namespace corvane
