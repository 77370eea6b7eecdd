#!/usr/bin/env python3
"""Elliptic (Cauer) low-pass optima for a flat stop-band mask, the reference of the
low-pass placer started off its optimum.

A flat mask from ws upwards is met best, for an odd order N and a ripple Rp, by the
classical elliptic function whose stop band starts at ws: every stop-band minimum
then has the same loss As, which the degree equation fixes (k = 1/ws, k1 from
N K'(k)/K(k) = K'(k1)/K(k1), As = 10 log10(1 + (eps_p / k1)^2)). The zeros and the
degree equation come from elliptic_reference.py (Landen transformation, pure python).

Writes lowpass_elliptic_flat.txt: one case per line, N ws ripple_dB As_dB L z_1..z_L.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from elliptic_reference import design, ellipk, modulus_from_nome  # noqa: E402


def flat_optimum(n, ws, ripple):
    k = 1.0 / ws
    q = math.exp(-math.pi * ellipk(math.sqrt(1 - k * k)) / ellipk(k))
    k1 = modulus_from_nome(q ** n)
    eps_p = math.sqrt(10 ** (ripple / 10) - 1)
    a_s = 10 * math.log10(1 + (eps_p / k1) ** 2)
    got_ripple, zeros, _ = design(n, ws, a_s)
    assert abs(got_ripple - ripple) < 1e-9, got_ripple
    return a_s, zeros


def main():
    lines = ["# N ws ripple_dB As_dB L zeros..; elliptic optimum of a flat mask, see lowpass_elliptic_flat.py"]
    for n in (7, 9, 11):
        a_s, zeros = flat_optimum(n, 1.1, 0.1)
        lines.append(" ".join([str(n), "1.1", "0.1", "%.9f" % a_s, str(len(zeros))] + ["%.12g" % z for z in zeros]))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lowpass_elliptic_flat.txt")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
