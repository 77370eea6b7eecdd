#!/usr/bin/env python3
"""Reference table for the microstrip dispersion tests (tests/resonators/LineModelsTest.cpp).

Open microstrip, zero strip thickness:
  static Z0 and eeff  Hammerstad and Jensen, "Accurate models for microstrip
                      computer-aided design", IEEE MTT-S Int. Microwave Symp. Digest, 1980;
  eeff(f)             Kirschning and Jansen, "Accurate model for effective dielectric
                      constant of microstrip with validity up to millimetre-wave
                      frequencies", Electronics Letters 18(6), 1982, pp. 272-273;
  Z0(f)               Jansen and Kirschning, "Arguments and an accurate model for the
                      power-current formulation of microstrip characteristic impedance",
                      AEU 37(3/4), 1983, pp. 108-112.
Written independently of the program's C++ (plain Python, no third-party modules).
Run:  python3 microstrip_dispersion.py > microstrip_dispersion.txt
Columns: er, w/h, f*h in GHz*mm, static Z0, Z0(f), static eeff, eeff(f).
"""
from math import exp, log, pi, sqrt, tanh

ETA0 = 376.730313668


def static_line(u, er):
    f = 6.0 + (2.0 * pi - 6.0) * exp(-((30.666 / u) ** 0.7528))
    z_air = ETA0 / (2.0 * pi) * log(f / u + sqrt(1.0 + (2.0 / u) ** 2))
    a = 1.0 + log((u ** 4 + (u / 52.0) ** 2) / (u ** 4 + 0.432)) / 49.0 + log(1.0 + (u / 18.1) ** 3) / 18.7
    b = 0.564 * ((er - 0.9) / (er + 3.0)) ** 0.053
    eeff = (er + 1.0) / 2.0 + (er - 1.0) / 2.0 * (1.0 + 10.0 / u) ** (-a * b)
    return z_air / sqrt(eeff), eeff


def eeff_at(u, er, e0, fn):
    p1 = 0.27488 + (0.6315 + 0.525 / (1.0 + 0.0157 * fn) ** 20) * u - 0.065683 * exp(-8.7513 * u)
    p2 = 0.33622 * (1.0 - exp(-0.03442 * er))
    p3 = 0.0363 * exp(-4.6 * u) * (1.0 - exp(-((fn / 38.7) ** 4.97)))
    p4 = 1.0 + 2.751 * (1.0 - exp(-((er / 15.916) ** 8)))
    p = p1 * p2 * ((0.1844 + p3 * p4) * fn) ** 1.5763
    return er - (er - e0) / (1.0 + p)


def z0_ratio(u, er, e0, ef, fn):
    r1 = 0.03891 * er ** 1.4
    r2 = 0.267 * u ** 7
    r3 = 4.766 * exp(-3.228 * u ** 0.641)
    r4 = 0.016 + (0.0514 * er) ** 4.524
    r5 = (fn / 28.843) ** 12
    r6 = 22.2 * u ** 1.92
    r7 = 1.206 - 0.3144 * exp(-r1) * (1.0 - exp(-r2))
    r8 = 1.0 + 1.275 * (1.0 - exp(-0.004625 * r3 * er ** 1.674 * (fn / 18.365) ** 2.745))
    r9 = (5.086 * r4 * r5 / (0.3838 + 0.386 * r4) * exp(-r6) / (1.0 + 1.2992 * r5)
          * (er - 1.0) ** 6 / (1.0 + 10.0 * (er - 1.0) ** 6))
    r10 = 0.00044 * er ** 2.136 + 0.0184
    r11 = (fn / 19.47) ** 6 / (1.0 + 0.0962 * (fn / 19.47) ** 6)
    r12 = 1.0 / (1.0 + 0.00245 * u * u)
    r13 = 0.9408 * ef ** r8 - 0.9603
    r14 = (0.9408 - r9) * e0 ** r8 - 0.9603
    r15 = 0.707 * r10 * (fn / 12.3) ** 1.097
    r16 = 1.0 + 0.0503 * er * er * r11 * (1.0 - exp(-((u / 15.0) ** 6)))
    r17 = r7 * (1.0 - 1.1241 * r12 / r16 * exp(-0.026 * fn ** 1.15656 - r15))
    return (r13 / r14) ** r17


def main():
    print("# er  w/h  f*h(GHz*mm)  Z0static  Z0(f)  eeff_static  eeff(f)")
    for er in (2.2, 3.0, 4.4, 6.15, 9.8):
        for u in (0.3, 0.6, 1.0, 2.0, 4.0):
            z0, e0 = static_line(u, er)
            for fn in (0.0, 1.0, 2.0, 4.0, 6.0, 8.0):
                ef = eeff_at(u, er, e0, fn)
                zf = z0 * z0_ratio(u, er, e0, ef, fn)
                print(f"{er:g} {u:g} {fn:g} {z0:.6f} {zf:.6f} {e0:.6f} {ef:.6f}")


if __name__ == "__main__":
    main()
