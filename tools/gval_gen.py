#!/usr/bin/env python3
"""Writes data/gval.dat, the g-value table of the Bessel and transitional Gaussian
low-pass prototypes, from their pole lists by Darlington synthesis.

    python3 tools/gval_gen.py [output]        (default: data/gval.dat beside tools/)

Standard library only. Each row is checked before it is written: the ladder rebuilt
from the printed g-values must have |S21| = sqrt(T) |H| within 0.001 dB wherever the
pole-list response |H| is above -60 dB (T = 4R/(1+R)^2 for load R).

Sources of the pole lists:
  Bessel      roots of the reverse Bessel polynomial, scaled so that |H(j1)|^2 = 1/2
              (the common 3-dB-normalised Bessel table); checked against the 3-dB
              pole list below.
  Gauss_6,    transitional Gaussian to 6 dB and to 12 dB: poles of Zverev's ladders
  Gauss_12    (Handbook of Filter Synthesis, 1967), divided by each ladder's own 3-dB
              frequency, so that |H(j1)| = -3.0103 dB.

Synthesis (Darlington): |S21|^2 = T |H|^2, |S11|^2 = 1 - |S21|^2, so
N(s) N(-s) = D(s) D(-s) - T D(0)^2. N takes the right-half-plane roots (maximum
phase); the input admittance (D - N)/(D + N) is expanded at infinity (Cauer I) into a
capacitor-first ladder, which is then turned end for end and rescaled to a 1-ohm
source. The turned ladder sees the minimum-phase reflection: its large element stands
next to the source, the orientation of the unequal-termination formulas
(Matthaei-Young-Jones 4.05), and the row reads g(N+1), g(N) .. g(1) left to right,
i.e. in the order of the published small-element-first tables.

Row conventions (source g0 = 1 ohm at the g1 end, capacitor first):
  odd N    load g(N+1) = R ohm; keys 1.0, 0.9 .. 0.1; first row: single termination
           (g1 next to the 1-ohm end, the far end ideal, written as g(N+1) = 1e6)
  even N   load 1/g(N+1) = R ohm; keys 1/R = 1, 1.111111 .. 10
Where the response rises above its DC value (Gauss_6 N = 8, 10; Gauss_12 N = 10)
equal terminations are not realisable: the smallest realisable mismatch R* (cut down
to four decimals) takes the place of R = 1, and every R above R* is left out.
"""

import cmath
import math
import os
import sys
from fractions import Fraction

SINGLE_TERMINATION_LOAD = 1.0e6
RATIOS = [1.0, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1]

# Pole lists, 3.0103 dB at 1 rad/s: (real, imag) with imag >= 0; a pair stands for
# both conjugates.
GAUSS6 = {
    3: [(-0.97756, 0), (-0.96205, 1.22141)],
    4: [(-0.79402, 0.50285), (-0.63036, 1.54065)],
    5: [(-0.66497, 0), (-0.61898, 0.82541), (-0.35598, 1.56873)],
    6: [(-0.54332, 0.34311), (-0.46717, 0.99906), (-0.22037, 1.50668)],
    7: [(-0.48275, 0), (-0.45796, 0.59316), (-0.36481, 1.12866), (-0.15219, 1.49380)],
    8: [(-0.42220, 0.26399), (-0.38335, 0.77159), (-0.28785, 1.20668), (-0.11223, 1.47980)],
    9: [(-0.38417, 0), (-0.37003, 0.47039), (-0.32298, 0.90683), (-0.23091, 1.26347),
        (-0.08604, 1.47406)],
    10: [(-0.33847, 0.21015), (-0.31652, 0.61795), (-0.26772, 0.98512), (-0.18488, 1.27444),
         (-0.06703, 1.43887)],
}
GAUSS12 = {
    3: [(-0.96295, 0), (-0.93594, 1.21688)],
    4: [(-0.91914, 0.55598), (-0.92771, 1.69971)],
    5: [(-0.81317, 0), (-0.80755, 0.99733), (-0.71529, 2.05329)],
    6: [(-0.70194, 0.43224), (-0.66681, 1.29324), (-0.44793, 2.13634)],
    7: [(-0.62908, 0), (-0.61545, 0.77027), (-0.54851, 1.51544), (-0.29045, 2.14864)],
    8: [(-0.54405, 0.33576), (-0.51748, 0.99620), (-0.43288, 1.60995), (-0.19781, 2.07014)],
    9: [(-0.50645, 0), (-0.49598, 0.61909), (-0.45663, 1.21460), (-0.35921, 1.74307),
        (-0.14897, 2.10018)],
    10: [(-0.45351, 0.27946), (-0.43524, 0.82893), (-0.38877, 1.34469), (-0.29070, 1.78360),
         (-0.11363, 2.05991)],
}
# Published 3-dB-normalised Bessel poles, only to check the computed ones.
BESSEL_CHECK = {
    2: [(-1.10160, 0.63601)],
    3: [(-1.32268, 0), (-1.04741, 0.99926)],
    4: [(-1.37007, 0.41025), (-0.99521, 1.25711)],
    5: [(-1.50232, 0), (-1.38088, 0.71791), (-0.95768, 1.47112)],
    6: [(-1.57149, 0.32090), (-1.38186, 0.97147), (-0.93066, 1.66186)],
    7: [(-1.68437, 0), (-1.61204, 0.58924), (-1.37890, 1.19157), (-0.90987, 1.83645)],
    8: [(-1.75741, 0.27287), (-1.63694, 0.82280), (-1.37384, 1.38836), (-0.89287, 1.99833)],
    9: [(-1.85660, 0), (-1.80717, 0.51238), (-1.65240, 1.03139), (-1.36759, 1.56773),
        (-0.87840, 2.14980)],
    10: [(-1.92762, 0.24162), (-1.84220, 0.72726), (-1.66181, 1.22110), (-1.36069, 1.73351),
         (-0.86576, 2.29260)],
}


# ---- polynomials: coefficient lists in ascending powers -------------------------

def poly_mul(a, b):
    out = [0] * (len(a) + len(b) - 1)
    for i, x in enumerate(a):
        for j, y in enumerate(b):
            out[i + j] += x * y
    return out


def poly_eval(p, x):
    acc = 0
    for c in reversed(p):
        acc = acc * x + c
    return acc


def poly_reflect(p):
    """p(-s)."""
    return [c if k % 2 == 0 else -c for k, c in enumerate(p)]


def trim(p):
    while len(p) > 1 and p[-1] == 0:
        p = p[:-1]
    return p


def poly_from_roots(roots):
    p = [1 + 0j]
    for r in roots:
        p = poly_mul(p, [-r, 1])
    return [c.real for c in p]


def poly_roots(p):
    """All roots of a real or complex polynomial (Aberth-Ehrlich, then Newton polish)."""
    p = [complex(c) for c in trim(list(p))]
    n = len(p) - 1
    if n == 0:
        return []
    lead = p[-1]
    q = [c / lead for c in p]
    dq = [k * q[k] for k in range(1, n + 1)]
    bound = 1 + max(abs(c) for c in q[:-1])
    z = [bound * 0.5 * cmath.exp(1j * (2 * math.pi * k / n + 0.4)) for k in range(n)]
    for _ in range(500):
        biggest = 0.0
        for i in range(n):
            ratio = poly_eval(q, z[i]) / poly_eval(dq, z[i]) if poly_eval(dq, z[i]) != 0 else 0
            repulsion = sum(1 / (z[i] - z[j]) for j in range(n) if j != i)
            step = ratio / (1 - ratio * repulsion)
            z[i] -= step
            biggest = max(biggest, abs(step) / max(1.0, abs(z[i])))
        if biggest < 1e-15:
            break
    for i in range(n):
        for _ in range(3):
            d = poly_eval(dq, z[i])
            if d == 0:
                break
            z[i] -= poly_eval(q, z[i]) / d
    return z


def expand_pairs(pole_list):
    poles = []
    for re, im in pole_list:
        poles.append(complex(re, im))
        if im != 0:
            poles.append(complex(re, -im))
    return poles


# ---- responses ---------------------------------------------------------------------

def bessel_polynomial(n):
    """Reverse Bessel polynomial theta_n(s), exact integer coefficients, ascending."""
    return [math.factorial(2 * n - k) // (2 ** (n - k) * math.factorial(k) * math.factorial(n - k))
            for k in range(n + 1)]


def bessel_3db_denominator(n):
    """Denominator D(s) (real coefficients) of the Bessel response with |H(j1)|^2 = 1/2."""
    theta = [float(c) for c in bessel_polynomial(n)]

    def power_gain(w):
        return (theta[0] / abs(poly_eval(theta, 1j * w))) ** 2

    lo, hi = 0.0, 10.0
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        if power_gain(mid) > 0.5:
            lo = mid
        else:
            hi = mid
    w3 = 0.5 * (lo + hi)
    # H(s) = theta(w3 s)/theta(0): scale coefficient k by w3^k.
    return [c * w3 ** k for k, c in enumerate(theta)]


def gain(denominator, w):
    """|H(jw)| with H(0) = 1."""
    return abs(denominator[0] / poly_eval(denominator, 1j * w))


def peak_power_gain(denominator):
    best_w, best = 0.0, 1.0
    for i in range(1, 3001):
        w = i * 0.001
        g2 = gain(denominator, w) ** 2
        if g2 > best:
            best_w, best = w, g2
    if best_w == 0.0:
        return 1.0
    lo, hi = max(best_w - 0.002, 0.0), best_w + 0.002
    for _ in range(200):
        a, b = lo + (hi - lo) / 3, hi - (hi - lo) / 3
        if gain(denominator, a) < gain(denominator, b):
            lo = a
        else:
            hi = b
    return max(best, gain(denominator, 0.5 * (lo + hi)) ** 2)


# ---- Darlington synthesis ------------------------------------------------------------

def cauer_expand(numerator, denominator, count):
    """Continued fraction at infinity of numerator/denominator (deg num = deg den + 1):
    returns `count` element values and the remainder (a constant)."""
    num, den = trim(list(numerator)), trim(list(denominator))
    values = []
    for _ in range(count):
        g = num[-1] / den[-1]
        # num - g s den: its two leading terms vanish (the first by the choice of g,
        # the second because the remainder falls off as 1/s), so they are dropped
        # rather than left as rounding noise.
        shifted = [0] + [g * c for c in den]
        rest = [a - b for a, b in zip(num + [0] * (len(shifted) - len(num)), shifted)]
        rest = trim(rest[:-2]) if len(rest) > 2 else rest[:1]
        values.append(g)
        num, den = den, rest
    remainder = num[0] / den[0] if len(num) == 1 and len(den) == 1 and den[0] != 0 else None
    return values, remainder


def doubly_terminated(denominator, load):
    """g1 .. gn, g(n+1) of the minimum-phase capacitor-first ladder between a 1-ohm
    source and the load (ohm) with |S21|^2 = T |H|^2."""
    n = len(denominator) - 1
    t = 4 * load / (1 + load) ** 2
    dd = poly_mul(denominator, poly_reflect(denominator))
    e = [c for c in dd]
    e[0] -= t * denominator[0] ** 2
    # E is even in s: solve in x = s^2.
    ex = [e[2 * k] for k in range(n + 1)]
    xroots = poly_roots(ex)
    zeros = []
    for x in xroots:
        s = cmath.sqrt(x)
        if abs(x) < 1e-12:
            s = 0j
        zeros.append(s if s.real >= 0 else -s)
    numer = [-denominator[-1] * c for c in poly_from_roots(zeros)]  # leading -d_n
    f_num = [a - b for a, b in zip(denominator, numer)]         # D - N, degree n
    f_den = trim([a + b for a, b in zip(denominator, numer)])   # D + N, degree n - 1
    h, remainder = cauer_expand(f_num, f_den, n)
    wanted = load if n % 2 == 1 else 1 / load
    # (D - N)/(D + N) is the input admittance of a capacitor-first ladder or, for the
    # reflection -N/D, the input impedance of the inductor-first dual. One of the two
    # turned ladders ends in the load R, the other in 1/R: take the one that fits.
    for first_is_capacitor in (True, False):
        def is_capacitor(i):
            return (i % 2 == 0) == first_is_capacitor
        last = n - 1
        # Load of the maximum-phase ladder: after a final shunt capacitor the
        # remainder is the load impedance, after a final series inductor its admittance.
        load_max = remainder if is_capacitor(last) else 1 / remainder
        g = [h[last - k] * load_max if is_capacitor(last - k) else h[last - k] / load_max
             for k in range(n)]
        turned_load = 1 / load_max
        capacitor_first_load = turned_load if is_capacitor(last) else 1 / turned_load
        g_load = capacitor_first_load if n % 2 == 1 else 1 / capacitor_first_load
        if abs(g_load - wanted) <= 1e-6 * wanted:
            return g, g_load
    sys.exit(f"n={n} R={load}: no orientation gives the load")


def singly_terminated(denominator):
    """g1 .. gn of the odd-order ladder with 1 ohm at the g1 end and the far end
    ideal (open after the last shunt capacitor): z11 = m/n of D = m + n. Exact
    rational arithmetic keeps the expansion free of cancellation."""
    n = len(denominator) - 1
    exact = [Fraction(c) for c in denominator]
    even = [c if k % 2 == 0 else Fraction(0) for k, c in enumerate(exact)]
    odd = [c if k % 2 == 1 else Fraction(0) for k, c in enumerate(exact)]
    values, _ = cauer_expand(odd, trim(even), n)
    return [float(v) for v in values]


# ---- checks ------------------------------------------------------------------------

def ladder_s21(g, load_g, w):
    """|S21| of the capacitor-first ladder g1..gn between 1 ohm and the load given by
    g(n+1) (ohm for odd n, 1/g(n+1) for even n), by chain matrices."""
    n = len(g)
    a, b, c, d = 1 + 0j, 0j, 0j, 1 + 0j
    for k, value in enumerate(g):
        if k % 2 == 0:  # shunt C: [a b; c d] x [1 0; y 1]
            y = 1j * w * value
            a, b, c, d = a + b * y, b, c + d * y, d
        else:  # series L: [a b; c d] x [1 z; 0 1]
            z = 1j * w * value
            a, b, c, d = a, a * z + b, c, c * z + d
    rl = load_g if n % 2 == 1 else 1 / load_g
    rs = 1.0
    return abs(2 * math.sqrt(rs * rl) / (a * rl + b + c * rs * rl + d * rs))


def single_s21(g, w):
    """|V(open end)/Vs| of the singly terminated ladder."""
    a, b, c, d = 1 + 0j, 0j, 0j, 1 + 0j
    for k, value in enumerate(g):
        if k % 2 == 0:
            y = 1j * w * value
            a, b, c, d = a + b * y, b, c + d * y, d
        else:
            z = 1j * w * value
            a, b, c, d = a, a * z + b, c, c * z + d
    # Source 1 ohm on the input; output open: Vs = V1 + I1 = (A + C) V2.
    return abs(1 / (a + c))


def residual_db(actual, target, denominator):
    worst = 0.0
    for i in range(1, 2001):
        w = i * 0.005
        if 20 * math.log10(gain(denominator, w)) < -60:
            break
        worst = max(worst, abs(20 * math.log10(actual(w) / target(w))))
    return worst


def check_bessel(n, denominator):
    computed = sorted(poly_roots(denominator), key=lambda p: (round(p.real, 3), p.imag))
    listed = sorted(expand_pairs(BESSEL_CHECK[n]), key=lambda p: (round(p.real, 3), p.imag))
    for a, b in zip(computed, listed):
        if abs(a - b) > 2e-5:
            sys.exit(f"Bessel n={n}: computed pole {a} differs from listed {b}")


# ---- the file ----------------------------------------------------------------------

def fmt(x):
    return f"{x:.7g}"


def block_rows(denominator):
    n = len(denominator) - 1
    rows = []
    if n % 2 == 1:
        g = singly_terminated(denominator)
        printed = [float(fmt(v)) for v in g]
        tol = residual_db(lambda w: single_s21(printed, w), lambda w: gain(denominator, w), denominator)
        if tol > 1e-3:
            sys.exit(f"n={n} single termination: residual {tol} dB")
        rows.append((SINGLE_TERMINATION_LOAD, g, "single termination"))
    peak = peak_power_gain(denominator)
    ratios = RATIOS
    if peak > 1 + 1e-9:
        t_max = 1 / peak
        r_star = ((2 - t_max) - 2 * math.sqrt(1 - t_max)) / t_max
        r_star = math.floor(r_star * 1e4) / 1e4
        ratios = [r_star] + [r for r in RATIOS if r < r_star]
    for r in ratios:
        g, g_load = doubly_terminated(denominator, r)
        expected_load = r if n % 2 == 1 else 1 / r
        if abs(g_load - expected_load) > 1e-9 * expected_load:
            sys.exit(f"n={n} R={r}: load {g_load} instead of {expected_load}")
        g_load = expected_load
        t = 4 * r / (1 + r) ** 2
        printed = [float(fmt(v)) for v in g]
        tol = residual_db(lambda w: ladder_s21(printed, g_load, w),
                          lambda w: math.sqrt(t) * gain(denominator, w), denominator)
        if tol > 1e-3:
            sys.exit(f"n={n} R={r}: residual {tol} dB")
        rows.append((g_load, g, f"R = {r}"))
    return rows


def write_section(out, name, denominators, note):
    out.write(f"# {note}\n")
    out.write(f"{name}\n")
    for n in sorted(denominators):
        rows = block_rows(denominators[n])
        out.write(f"# {name} N = {n}: " + ", ".join(label for _, _, label in rows) + "\n")
        out.write(f"{n}\n")
        for load, g, _ in rows:
            fields = [fmt(load)] + [fmt(v) for v in reversed(g)]
            out.write("\t" + "\t".join(fields) + "\n")
        out.write("\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "gval.dat")

    bessel = {}
    for n in range(2, 11):
        bessel[n] = bessel_3db_denominator(n)
        check_bessel(n, bessel[n])
    gauss6 = {n: poly_from_roots(expand_pairs(p)) for n, p in GAUSS6.items()}
    gauss12 = {n: poly_from_roots(expand_pairs(p)) for n, p in GAUSS12.items()}

    with open(target, "w", newline="\n") as out:
        out.write("# Low-pass prototype g-values, written by tools/gval_gen.py (do not edit by hand).\n")
        out.write("# Row: tab, g(N+1), g(N), .. g(1). g0 = 1 ohm at the g1 end; odd N: load g(N+1),\n")
        out.write("# even N: load 1/g(N+1) (capacitor-first reading). 3.0103 dB at 1 rad/s for\n")
        out.write("# equal terminations. The first row of an odd order is the single termination\n")
        out.write("# (far end ideal, g(N+1) written as 1e6).\n\n")
        write_section(out, "BESSEL", bessel, "Bessel (maximally flat delay), 3 dB at 1 rad/s")
        write_section(out, "Gauss_6", gauss6, "Transitional Gaussian to 6 dB (Zverev), 3 dB at 1 rad/s")
        write_section(out, "Gauss_12", gauss12, "Transitional Gaussian to 12 dB (Zverev), 3 dB at 1 rad/s")
    print(f"wrote {os.path.normpath(target)}")


if __name__ == "__main__":
    main()
