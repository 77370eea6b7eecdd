#pragma once
// The floors' plain chain-matrix arithmetic: a 2x2 complex matrix, its product and the
// complex reciprocal written out, as the engine does them (the library operators add
// inf/NaN recovery the engine avoids).
#include <complex>

namespace corvane::bench {

using Cx = std::complex<double>;

struct Abcd {
    Cx a{1.0}, b{0.0}, c{0.0}, d{1.0};
};

inline Cx Mul(Cx x, Cx y)
{
    return {x.real() * y.real() - x.imag() * y.imag(), x.real() * y.imag() + x.imag() * y.real()};
}

inline Abcd Times(const Abcd& x, const Abcd& y)
{
    return {Mul(x.a, y.a) + Mul(x.b, y.c), Mul(x.a, y.b) + Mul(x.b, y.d), Mul(x.c, y.a) + Mul(x.d, y.c),
            Mul(x.c, y.b) + Mul(x.d, y.d)};
}

inline Cx Inverse(Cx z)
{
    const double d = z.real() * z.real() + z.imag() * z.imag();
    return {z.real() / d, -z.imag() / d};
}

} // namespace corvane::bench
