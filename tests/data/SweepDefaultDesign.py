#!/usr/bin/python3
"""Reference S-parameters of the built-in default ladder (ten lossy L and C branches,
50 ohm terminations) computed with scikit-rf, for tests/circuit/SweepDefaultDesignTest.cpp.

Run: /usr/bin/python3 tests/data/SweepDefaultDesign.py (Debian package python3-scikit-rf);
it writes SweepDefaultDesign.txt beside itself. CI does not run this script.

Each branch is a textbook two-port S-matrix (series impedance z: S11 = z/(z + 2 Z0),
S21 = 2 Z0/(z + 2 Z0); shunt admittance y: S11 = -y Z0/(2 + y Z0), S21 = 2/(2 + y Z0)),
and scikit-rf connects them. (scikit-rf 0.15's own lumped elements go through an
inverse of their singular Y matrix, which costs about 1e-8 in S; the closed forms
avoid that.) Element losses follow the program's unloaded-Q rule: a reactance X
carries the series resistance |X|/Q x fRef/f (CapQ 2500, IndQ 650, fRef 1.88 GHz),
and 2 pi is written 6.283185308 as the program writes it.
"""
import os

import numpy as np

# Debian's scikit-rf 0.15 still names np.complex, which NumPy 1.24 dropped.
if not hasattr(np, "complex"):
    np.complex = complex

import skrf as rf  # noqa: E402

TWO_PI = 6.283185308
Z0 = 50.0
CAP_Q, IND_Q, F_REF = 2500.0, 650.0, 1.88e9

# (kind, series, value), branch 1 first; skrf port 0 is the branch-1 end.
BRANCHES = [
    ("C", False, 6.21529e-11), ("L", False, 1.15329e-10),
    ("C", True, 2.6738e-14), ("L", True, 2.68085e-07),
    ("C", False, 1.29618e-10), ("L", False, 5.53015e-11),
    ("C", True, 2.6738e-14), ("L", True, 2.68085e-07),
    ("C", False, 6.21529e-11), ("L", False, 1.15329e-10),
]

f = 1.78e9 + 1e6 * np.arange(201)
frequency = rf.Frequency.from_f(f, unit="hz")


def element(kind, series, value):
    if kind == "C":
        x = -1.0 / (TWO_PI * f * value)
        q = CAP_Q
    else:
        x = TWO_PI * f * value
        q = IND_Q
    z = np.abs(x) / q * F_REF / f + 1j * x
    s = np.zeros((len(f), 2, 2), dtype=complex)
    if series:
        s[:, 0, 0] = s[:, 1, 1] = z / (z + 2 * Z0)
        s[:, 0, 1] = s[:, 1, 0] = 2 * Z0 / (z + 2 * Z0)
    else:
        yz0 = Z0 / z
        s[:, 0, 0] = s[:, 1, 1] = -yz0 / (2 + yz0)
        s[:, 0, 1] = s[:, 1, 0] = 2 / (2 + yz0)
    return rf.Network(frequency=frequency, s=s, z0=Z0)


ladder = element(*BRANCHES[0])
for branch in BRANCHES[1:]:
    ladder = ladder ** element(*branch)

s = ladder.s
out_path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "SweepDefaultDesign.txt")
with open(out_path, "w") as out:
    out.write("# f_Hz  re,im of S[1][1] S[1][2] S[2][1] S[2][2] (port 1 = branch-10 end)\n")
    for i, freq in enumerate(f):
        cells = [s[i, 1, 1], s[i, 1, 0], s[i, 0, 1], s[i, 0, 0]]
        out.write("%.1f %s\n" % (freq, " ".join("%.17g %.17g" % (c.real, c.imag) for c in cells)))
