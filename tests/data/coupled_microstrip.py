#!/usr/bin/env python3
"""Reference table for the coupled-microstrip tests (tests/resonators/CoupledLineChartTest.cpp).

Two equal zero-thickness strips in the open, static even and odd modes from
  Kirschning and Jansen, "Accurate wide-range design equations for the frequency-
  dependent characteristic of parallel coupled microstrip lines", IEEE Trans. MTT-32(1),
  1984, pp. 83-90 (single line: Hammerstad and Jensen, IEEE MTT-S Digest 1980),
written independently of the program's C++ (plain Python, no third-party modules).
Run:  python3 coupled_microstrip.py > coupled_microstrip.txt
Rows  M er w/h s/h Zoe Zoo            the modes on a grid
      S er Z0 CdB w/h s/h             width and gap whose modes give Z0 = sqrt(Zoe Zoo)
                                      and the quarter-wave coupling CdB (bisection)
"""
from math import exp, log, pi, sqrt

ETA0 = 376.730313668


def fill(u, er):
    a = 1.0 + log((u ** 4 + (u / 52.0) ** 2) / (u ** 4 + 0.432)) / 49.0 + log(1.0 + (u / 18.1) ** 3) / 18.7
    b = 0.564 * ((er - 0.9) / (er + 3.0)) ** 0.053
    return (1.0 + 10.0 / u) ** (-a * b)


def single(u, er):
    f = 6.0 + (2.0 * pi - 6.0) * exp(-((30.666 / u) ** 0.7528))
    eeff = (er + 1.0) / 2.0 + (er - 1.0) / 2.0 * fill(u, er)
    return ETA0 / (2.0 * pi) * log(f / u + sqrt(1.0 + 4.0 / u ** 2)) / sqrt(eeff), eeff


def modes(er, u, g):
    z1, e1 = single(u, er)
    v = u * (20.0 + g * g) / (10.0 + g * g) + g * exp(-g)
    ee = (er + 1.0) / 2.0 + (er - 1.0) / 2.0 * fill(v, er)
    bo = 0.747 * er / (0.15 + er)
    co = bo - (bo - 0.207) * exp(-0.414 * u)
    do = 0.593 + 0.694 * exp(-0.562 * u)
    ao = 0.7287 * (e1 - (er + 1.0) / 2.0) * (1.0 - exp(-0.179 * u))
    eo = ((er + 1.0) / 2.0 + ao - e1) * exp(-co * g ** do) + e1
    q1 = 0.8695 * u ** 0.194
    q2 = 1.0 + 0.7519 * g + 0.189 * g ** 2.31
    q3 = 0.1975 + (16.6 + (8.4 / g) ** 6) ** -0.387 + log(g ** 10 / (1.0 + (g / 3.4) ** 10)) / 241.0
    q4 = 2.0 * q1 / (q2 * (exp(-g) * u ** q3 + (2.0 - exp(-g)) * u ** -q3))
    ze = z1 * sqrt(e1 / ee) / (1.0 - z1 / ETA0 * sqrt(e1) * q4)
    q5 = 1.794 + 1.14 * log(1.0 + 0.638 / (g + 0.517 * g ** 2.43))
    q6 = 0.2305 + log(g ** 10 / (1.0 + (g / 5.8) ** 10)) / 281.3 + log(1.0 + 0.598 * g ** 1.154) / 5.1
    q7 = (10.0 + 190.0 * g * g) / (1.0 + 82.3 * g ** 3)
    q8 = exp(-6.5 - 0.95 * log(g) - (g / 0.15) ** 5)
    q9 = log(q7) * (q8 + 1.0 / 16.5)
    q10 = q4 - q5 / q2 * u ** (q6 * u ** -q9)
    zo = z1 * sqrt(e1 / eo) / (1.0 - z1 / ETA0 * sqrt(e1) * q10)
    return ze, zo


def bisect_log(lo, hi, above):
    for _ in range(80):
        mid = sqrt(lo * hi)
        if above(mid):
            lo = mid
        else:
            hi = mid
    return sqrt(lo * hi)


def synthesise(er, z0, cdb):
    k = 10.0 ** (-cdb / 20.0)
    def coupling(u, g):
        ze, zo = modes(er, u, g)
        return (ze - zo) / (ze + zo)
    def gap(u):
        return bisect_log(1e-3, 20.0, lambda g: coupling(u, g) > k)
    def mean(u):
        ze, zo = modes(er, u, gap(u))
        return sqrt(ze * zo)
    u = bisect_log(0.01, 20.0, lambda u: mean(u) > z0)
    return u, gap(u)


def main():
    for er in (2.2, 4.4, 9.8):
        for u in (0.2, 0.5, 1.0, 2.0, 4.0):
            for g in (0.05, 0.1, 0.3, 1.0, 2.0, 4.0):
                ze, zo = modes(er, u, g)
                print(f"M {er:g} {u:g} {g:g} {ze:.6f} {zo:.6f}")
    for er in (2.2, 4.4, 9.8):
        for z0 in (40.0, 50.0, 70.0):
            for cdb in (10.0, 13.0, 20.0, 30.0):
                u, g = synthesise(er, z0, cdb)
                print(f"S {er:g} {z0:g} {cdb:g} {u:.6f} {g:.6f}")


if __name__ == "__main__":
    main()
