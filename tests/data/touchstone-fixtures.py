#!/usr/bin/env python3
"""Writes the Touchstone fixtures of the circuit tests from closed-form networks,
each in the layout that a kind of outside tool uses. Rerun from this folder:
    python3 touchstone-fixtures.py
The tests recompute the same closed forms and compare.

touchstone-simulator-style.s2p  SPICE-style 2-port export: Hz, RI, "%e" columns,
    a column-title comment. Network: a voltage-controlled current source g from
    node 1 into node 2, shunt C1 at node 1 and C2 at node 2, 50 ohm ports, so
    with x = w C1 50 and y = w C2 50:
        S11 = -jx/(2+jx), S22 = -jy/(2+jy), S21 = -100 g/((2+jx)(2+jy)), S12 = 0.
    C1 gives x = 1 and C2 gives y = 2 at 1 GHz; g = 0.02 S.
touchstone-toolkit-style.s3p    RF-toolkit 3-port export: GHz, RI, twelve-digit
    mantissas, '!' comments before, between and after data. Network: resistive
    star with arms 10, 20, 30 ohm to 50 ohm ports; G_k = 1/(R_k + 50):
        S_kj = 2*50*G_j*G_k/sum(G) (k != j), S_jj = 1 - 100 G_j + 100 G_j^2/sum(G).
touchstone-writer-layout.s2p    what this program's writer gives for the network of
    the simulator-style file at 0.5, 1 and 2 GHz: its header, "%g" frequencies
    (six digits keep these apart) and "%.9g" S values.
    touchstone-check-with-toolkit.py reads it with scikit-rf and compares it with
    the closed form (not run by CI).
touchstone-analyser-style.S2P   network-analyser export: upper-case extension, CRLF
    line ends, tab separators, "# MHz S DB R 50", a comment and a blank line
    inside the data. Values typed by hand (an amplifier: S21 20 dB, S12 -40 dB).
"""
import cmath
import math


def sim_point(f):
    x = f / 1e9
    y = 2 * f / 1e9
    g = 0.02
    s11 = -1j * x / (2 + 1j * x)
    s22 = -1j * y / (2 + 1j * y)
    s21 = -100 * g / ((2 + 1j * x) * (2 + 1j * y))
    return s11, s21, 0j, s22


def write_simulator_style():
    lines = ["!2-port S-parameter file",
             "!Title: one-way transconductance with shunt capacitors",
             "# Hz S RI R 50",
             "!freq               ReS11              ImS11              ReS21              ImS21"
             "              ReS12              ImS12              ReS22              ImS22"]
    for f in (5e8, 1e9, 2e9):
        cols = [f]
        for s in sim_point(f):
            cols += [s.real, s.imag]
        lines.append("  ".join("%.6e" % v for v in cols))
    with open("touchstone-simulator-style.s2p", "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


def write_writer_layout():
    lines = ["! Corvane for Windows Ver. 1.0", "# GHz  S  RI  R  50.000000", "! SCATTERING PARAMETERS :"]
    for f in (5e8, 1e9, 2e9):
        cols = [f / 1e9]
        for s in sim_point(f):
            cols += [s.real, s.imag]
        lines.append(" ".join(["%g" % cols[0]] + ["%.9g" % v for v in cols[1:]]))
    with open("touchstone-writer-layout.s2p", "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


def star_matrix():
    arms = (10.0, 20.0, 30.0)
    g = [1 / (r + 50) for r in arms]
    total = sum(g)
    return [[(1 - 100 * g[j] + 100 * g[j] ** 2 / total) if k == j else 100 * g[j] * g[k] / total
             for j in range(3)] for k in range(3)]


def write_toolkit_style():
    s = star_matrix()
    lines = ["! 3-port resistive star, arms 10, 20, 30 ohm",
             "# GHz S RI R 50.0",
             "!freq ReS11 ImS11 ReS12 ImS12 ReS13 ImS13",
             "!     ReS21 ImS21 ReS22 ImS22 ReS23 ImS23",
             "!     ReS31 ImS31 ReS32 ImS32 ReS33 ImS33"]
    for n, f in enumerate((1.0, 1.5)):
        for k in range(3):
            row = ("%.12e" % f + " ") if k == 0 else "                   "
            row += " ".join("%.12e %.12e" % (s[k][j], 0.0) for j in range(3))
            if k == 1 and n == 0:
                row += " ! trailing comment"
            lines.append(row)
        if n == 0:
            lines.append("! comment between points")
    with open("touchstone-toolkit-style.s3p", "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


# Frequency (MHz), then dB and angle of S11, S21, S12, S22.
ANALYSER_POINTS = [
    (100.0, -20.0, 30.0, 20.0, 45.0, -40.0, 10.0, -15.0, -60.0),
    (200.0, -18.5, 20.0, 19.5, 15.0, -41.0, 5.0, -14.0, -75.0),
    (300.0, -16.25, 10.0, 18.75, -20.0, -42.5, 0.0, -13.5, -90.0),
]


def write_analyser_style():
    lines = ["!MEASURED DATA", "!DATE: 2020-01-01", "# MHz S DB R 50",
             "!freq\tdbS11\tangS11\tdbS21\tangS21\tdbS12\tangS12\tdbS22\tangS22"]
    for n, p in enumerate(ANALYSER_POINTS):
        lines.append("\t".join("%.4f" % v for v in p))
        if n == 0:
            lines.append("! marker")
            lines.append("")
    with open("touchstone-analyser-style.S2P", "w", newline="") as out:
        out.write("\r\n".join(lines) + "\r\n")


if __name__ == "__main__":
    write_simulator_style()
    write_writer_layout()
    write_toolkit_style()
    write_analyser_style()
