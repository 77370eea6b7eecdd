#!/usr/bin/python3
"""Independent reference for the puck resonator solver in cavities much larger than the
puck, where the cavity's own modes come below and between the puck's: the same finite
elements as puck_fem.py (bilinear elements on a grid through every material edge, two
grids extrapolated for the h^2 error), and for every mode the share of its energy
that lies inside the puck, and its name as puck_fem.py gives it:

  TE:  the electric energy  int er E^2 dV   (E azimuthal), puck over whole cavity
  TM:  the magnetic energy  int H^2 dV      (H azimuthal), puck over whole cavity

with the other field's share beside it for the reader (TE magnetic, TM electric: the
stiffness form restricted to the puck over the whole).

Run: /usr/bin/python3 tests/data/puck_fem_large.py > tests/data/puck_fem_large.txt
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import puck_fem as fem  # noqa: E402

# name, puck diameter, height, er, hole diameter, mount er, cavity diameter, height,
# puck to floor (all mm): a puck 10 x 4 mm, er 38, centred 4 mm above the floor and
# 4 mm below the lid of round cavities 26, 32 and 40 mm across.
GEOMETRIES = [
    ("large26", 10.0, 4.0, 38.0, 0.0, 1.0, 26.0, 12.0, 4.0, False),
    ("large32", 10.0, 4.0, 38.0, 0.0, 1.0, 32.0, 12.0, 4.0, False),
    ("large40", 10.0, 4.0, 38.0, 0.0, 1.0, 40.0, 12.0, 4.0, False),
]
MODES = 10


def main():
    out = sys.stdout
    out.write("# Rotationally symmetric modes of a puck in large cavities by finite elements (puck_fem_large.py).\n")
    out.write("# geometry: name puckDia puckHt er holeDia mountEr cavDia cavHt puckToFloor plates (mm)\n")
    out.write("# mode: name family order fGHz insidePuck otherFieldInsidePuck modeName (spaces as _)\n")
    out.write("#   insidePuck: share of the azimuthal field's energy in the puck (TE electric, TM magnetic)\n")
    h = 0.1
    for g in GEOMETRIES:
        out.write("geometry %s %g %g %g %g %g %g %g %g %d\n" % (g[0], *g[1:9], 1 if g[9] else 0))
        for tm in (False, True):
            coarse = fem.solve(g, 2 * h, tm, MODES + 2)
            fine = fem.solve(g, h, tm, MODES + 2)
            rs, zs, vals, vecs, K, M, _ = fine
            Kp, Mp = fem.assemble(g, rs, zs, tm, fem.puck_element_mask(g, rs, zs))
            for k in range(MODES):
                lam = (4 * vals[k] - coarse[2][k]) / 3.0
                f = math.sqrt(lam) * fem.C_MM_GHZ / (2 * math.pi)
                fc = math.sqrt(coarse[2][k]) * fem.C_MM_GHZ / (2 * math.pi)
                ff = math.sqrt(vals[k]) * fem.C_MM_GHZ / (2 * math.pi)
                u = vecs[:, k]
                inside = (u @ (Mp @ u)) / (u @ (M @ u))
                other = (u @ (Kp @ u)) / (u @ (K @ u))
                name = fem.name_of(g, rs, zs, u, tm, vals[k], inside)
                out.write("mode %s %s %d %.6f %.4f %.4f %s\n" % (g[0], "TM" if tm else "TE", k + 1, f, inside, other, name))
                sys.stderr.write("%s %s %d coarse %.6f fine %.6f extrap %.6f inside %.4f other %.4f\n"
                                 % (g[0], "TM" if tm else "TE", k + 1, fc, ff, f, inside, other))


if __name__ == "__main__":
    main()
