#!/usr/bin/env python3
"""Band-pass stop-band placements with one margin per side, solved independently.

The loss of a generalised Chebyshev band-pass with transmission zeros at DC, at
infinity and at finite frequencies, in the transformed variable
    z(F) = sqrt((F^2 - f2^2) / (F^2 - f1^2))      (f1, f2 the ripple-band edges)
is  L(F) = 10 log10(1 + eps^2 C(F)^2),  C = (P + 1/P) / 2,
    P = prod_finite ((z + z_k)/(z - z_k)) * ((z + zd)/(z - zd))^(dc/2) * ((z + 1)/(z - 1))^(inf/2),
zd = f2/f1 (DC), 1 (infinity); in the pass band z is imaginary, |P| = 1 and C is a
cosine: the equal ripple. (Cameron, Kudsia, Mansour, "Microwave Filters for
Communication Systems", ch. 6, the transformed-variable form.)

The stop band is cut into gaps by the finite zeros: below the pass band from DC
to the first zero, between zeros, and from the last zero to the stop-band edge
(the innermost mask point, taken there); above it from the edge to the first zero,
between zeros and from the last zero to ten times the highest mask point. A gap's
margin is the smallest of (loss - requirement) at its loss minimum (a bounded
scalar search in frequency) and at the mask points inside it; the requirement is
the staircase that each mask point sets from itself outwards.

The placement wanted: every gap below the pass band with one margin, every gap
above with another; the unknowns are the finite zeros and the two margins, solved
by scipy's hybrid root finder from the starting zeros of each case.

Writes bandpass_equal_margins.txt, one case per line:
  name f0 bw ripple dc inf  nMask (f dB)..  nZeros start..  solution..  below above
frequencies in MHz.
"""
import math
import os

from scipy.optimize import minimize_scalar, root

CASES = [
    # name, f0, bw, ripple dB, zeros at DC, at infinity, lower mask, upper mask (MHz, dB), typed zeros (MHz)
    ("table1", 1000, 100, 0.1, 2, 2, [(700, 60), (850, 40)], [(1100, 40), (1250, 60)], [830, 1170]),
    ("table1_auto", 1000, 100, 0.1, 2, 2, [(700, 60), (850, 40)], [(1100, 40), (1250, 60)], [790, 1110, 1260]),
    ("table2", 1000, 100, 0.1, 1, 3, [(700, 60), (850, 40)], [(1080, 35), (1150, 55), (1300, 70)], [820, 1100, 1200]),
    ("table3", 1000, 400, 0.1, 2, 2, [(650, 40)], [(1400, 40)], [600, 1500]),
    ("three_each", 2000, 100, 0.1, 2, 2, [(1900, 50)], [(2100, 50)], [1800, 1870, 1890, 2105, 2130, 2200]),
    ("three_one", 1000, 100, 0.05, 2, 2, [(900, 45)], [(1150, 40)], [780, 860, 890, 1190]),
    ("one_three", 1000, 100, 0.1, 2, 2, [(900, 40)], [(1100, 50)], [870, 1110, 1150, 1250]),
    ("narrow", 1000, 20, 0.1, 2, 2, [(985, 40)], [(1012, 40)], [980, 1015]),
    ("wide", 1000, 400, 0.5, 1, 3, [(500, 50)], [(1350, 40), (1600, 60)], [470, 1420]),
    ("upper_only", 1000, 100, 0.1, 2, 2, [], [(1100, 40), (1250, 60)], [1120, 1240]),
]


class Mask:
    def __init__(self, f1, f2, lower, upper):
        self.f1, self.f2 = f1, f2
        self.lower = sorted(lower)
        self.upper = sorted(upper)
        self.points = self.lower + self.upper

    def requirement(self, f):
        if f < self.f1:
            inner = [db for (fm, db) in self.lower if fm >= f]
            return inner[0] if inner else (self.upper[0][1] if not self.lower else self.lower[-1][1])
        below = [db for (fm, db) in self.upper if fm <= f]
        return below[-1] if below else self.upper[0][1]


def loss_db(f, f1, f2, eps2, dc, inf, zeros):
    z = math.sqrt((f * f - f2 * f2) / (f * f - f1 * f1))
    p = 1.0
    for fz in zeros:
        zk = math.sqrt((fz * fz - f2 * f2) / (fz * fz - f1 * f1))
        zk = zk if fz > f2 else zk  # both sides: z > 0 by definition
        p *= (z + zk) / abs(z - zk) if z != zk else 1e300
    if dc:
        zd = f2 / f1
        p *= ((z + zd) / abs(z - zd)) ** (dc / 2)
    if inf:
        p *= ((z + 1) / abs(z - 1)) ** (inf / 2)
    c = 0.5 * (p + 1 / p)
    return 10 * math.log10(1 + eps2 * c * c)


def gap_margins(zeros, case):
    name, f0, bw, ripple, dc, inf, lower, upper, _ = case
    f1, f2 = f0 - bw / 2, f0 + bw / 2
    eps2 = 10 ** (ripple / 10) - 1
    mask = Mask(f1, f2, lower, upper)
    L = lambda f: loss_db(f, f1, f2, eps2, dc, inf, zeros)
    low = sorted(z for z in zeros if z < f1)
    high = sorted(z for z in zeros if z > f2)
    fA = mask.lower[-1][0] if mask.lower else 0.0
    fB = mask.upper[0][0]
    far = 10 * mask.points[-1][0]

    def margin(lo, hi, search):
        best = math.inf
        if search:
            r = minimize_scalar(lambda f: L(f) - mask.requirement(f), bounds=(lo, hi), method="bounded",
                                options={"xatol": 1e-7})
            best = r.fun
        else:
            at = hi if lo < f1 else lo   # the edge end of the gap
            best = L(at) - mask.requirement(at)
        for fm, db in mask.points:
            if lo <= fm <= hi:
                best = min(best, L(fm) - db)
        return best

    below = []
    if low:
        below.append(margin(1e-9 * f1, low[0], True))
        for a, b in zip(low, low[1:]):
            below.append(margin(a, b, True))
        below.append(margin(low[-1], fA, False))
    else:
        below.append(margin(0.0, fA, False) if fA > 0 else math.inf)
    above = [margin(fB, high[0] if high else far, False)]
    if high:
        for a, b in zip(high, high[1:]):
            above.append(margin(a, b, True))
        above.append(margin(high[-1], far, True))
    return below, above


def solve(case):
    """Zeros kept on their side of the stop-band edges through F = fA (1 - e^s) below
    and F = fB (1 + e^s) above, so that the root finder never steps into the pass band."""
    name, f0, bw, ripple, dc, inf, lower, upper, start = case
    n = len(start)
    fA = sorted(lower)[-1][0] if lower else f0 - bw / 2
    fB = sorted(upper)[0][0]
    side = [-1 if z < f0 else 1 for z in start]
    to_s = lambda z, d: math.log(1 - z / fA) if d < 0 else math.log(z / fB - 1)
    to_f = lambda s, d: fA * (1 - math.exp(s)) if d < 0 else fB * (1 + math.exp(s))

    def margins(x):
        return gap_margins([to_f(s, d) for s, d in zip(x[:n], side)], case)

    def equations(x):
        below, above = margins(x)
        res = [m - x[n] if math.isfinite(m) else x[n] for m in below] + [m - x[n + 1] for m in above]
        return res

    below, above = gap_margins(start, case)
    x0 = [to_s(z, d) for z, d in zip(start, side)] + [min(m for m in below if math.isfinite(m)) if any(math.isfinite(m) for m in below) else 0.0, min(above)]
    sol = root(equations, x0, method="hybr", options={"xtol": 1e-13})
    assert sol.success, sol.message
    zeros = [to_f(s, d) for s, d in zip(sol.x[:n], side)]
    below, above = gap_margins(zeros, case)
    return zeros, below, above


def main():
    lines = ["# name f0 bw ripple dc inf nLow (f dB).. nHigh (f dB).. n typed.. placed.. marginBelow marginAbove;"
             " MHz, dB; see bandpass_equal_margins.py"]
    for case in CASES:
        name, f0, bw, ripple, dc, inf, lower, upper, start = case
        zeros, below, above = solve(case)
        fields = [name, str(f0), str(bw), repr(ripple), str(dc), str(inf), str(len(lower))]
        fields += ["%g %g" % p for p in lower]
        fields.append(str(len(upper)))
        fields += ["%g %g" % p for p in upper]
        fields.append(str(len(start)))
        fields += ["%g" % z for z in start]
        fields += ["%.9f" % z for z in zeros]
        finite_below = [m for m in below if math.isfinite(m)]
        fields.append("%.6f" % finite_below[0] if finite_below else "inf")
        fields.append("%.6f" % above[0])
        lines.append(" ".join(fields))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bandpass_equal_margins.txt")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
