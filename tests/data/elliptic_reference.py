#!/usr/bin/env python3
"""Classical elliptic (Cauer) low-pass prototypes, odd orders, pass-band edge 1.

Independent of the program: Jacobi elliptic functions by the descending Landen
transformation (Orfanidis, "Lecture Notes on Elliptic Filter Design", 2006), the
degree equation through the nome. For each case (order N, stop-band edge ws on the
ripple-edge scale, stop-band attenuation As dB) the classical design has

  ripple     10 log10(1 + (k1 eps_s)^2), k1 from N and k = 1/ws by the degree equation
  zeros      w_i = 1 / (k cd(u_i K, k)), u_i = (2i - 1)/N, i = 1 .. (N-1)/2
  poles      j cd((u_i - j v0) K, k) and the real pole j sn(j v0 K, k),
             v0 = -j asn(j / eps_p, k1) / N

Writes tests/data/elliptic_reference.txt: one case per line,
  N ws As ripple_dB  L z_1..z_L  M re_1 im_1 .. re_M im_M
with poles as magnitudes of real and imaginary parts. Pure python, no packages.
"""
import cmath
import math
import os


def landen(k, m=10):
    v = []
    for _ in range(m):
        k = (k / (1.0 + math.sqrt(1.0 - k * k))) ** 2
        v.append(k)
    return v


def cde(u, k):
    w = cmath.cos(u * math.pi / 2)
    for v in reversed(landen(k)):
        w = (1 + v) * w / (1 + v * w * w)
    return w


def sne(u, k):
    w = cmath.sin(u * math.pi / 2)
    for v in reversed(landen(k)):
        w = (1 + v) * w / (1 + v * w * w)
    return w


def acde(w, k):
    v = landen(k)
    prev = k
    for vn in v:
        w = w / (1 + cmath.sqrt(1 - w * w * prev * prev)) * 2 / (1 + vn)
        prev = vn
    return 2 / math.pi * cmath.acos(w)


def asne(w, k):
    return 1 - acde(w, k)


def ellipk(k):
    # Complete integral by the arithmetic-geometric mean.
    a, b = 1.0, math.sqrt(1 - k * k)
    for _ in range(40):
        a, b = (a + b) / 2, math.sqrt(a * b)
    return math.pi / (2 * a)


def modulus_from_nome(q):
    prod = 1.0
    for m in range(1, 60):
        prod *= (1 + q ** (2 * m)) / (1 + q ** (2 * m - 1))
    return 4 * math.sqrt(q) * prod ** 4


def design(n, ws, a_s):
    k = 1.0 / ws
    q = math.exp(-math.pi * ellipk(math.sqrt(1 - k * k)) / ellipk(k))
    k1 = modulus_from_nome(q ** n)
    eps_s = math.sqrt(10 ** (a_s / 10) - 1)
    eps_p = k1 * eps_s
    ripple = 10 * math.log10(1 + eps_p * eps_p)
    L = (n - 1) // 2
    u = [(2 * i - 1) / n for i in range(1, L + 1)]
    zeros = [1 / (k * cde(ui, k).real) for ui in u]
    v0 = (-1j * asne(1j / eps_p, k1) / n)
    poles = [1j * cde(ui - 1j * v0, k) for ui in u]
    poles.append(1j * sne(1j * v0, k))
    return ripple, zeros, poles


def main():
    lines = []
    for n in (3, 5, 7, 9):
        for ws in (1.05, 1.2, 1.5, 2.0, 3.0):
            for a_s in (30.0, 50.0, 70.0):
                ripple, zeros, poles = design(n, ws, a_s)
                if not 0.01 <= ripple <= 3.0:
                    continue
                fields = [str(n), repr(ws), repr(a_s), "%.12g" % ripple, str(len(zeros))]
                fields += ["%.12g" % z for z in zeros]
                fields.append(str(len(poles)))
                for p in poles:
                    fields += ["%.12g" % abs(p.real), "%.12g" % abs(p.imag)]
                lines.append(" ".join(fields))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "elliptic_reference.txt")
    with open(path, "w") as f:
        f.write("# N ws As ripple_dB L zeros.. M (|re| |im|).. ; classical elliptic, see elliptic_reference.py\n")
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
