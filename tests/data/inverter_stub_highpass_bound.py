#!/usr/bin/env python3
"""The most stop band at half the cut-off that a high-pass of N shunt shorted stubs
(each thetaS long at the cut-off f0) joined by N-1 lines 40 degrees long at f0 can
have, when its loss between a 1-ohm source and a load of `ratio` ohms stays within the
0.1 dB ripple over the loss the mismatch implies, 4r/(1+r)^2, and never under that loss
(the asked Chebyshev response never is), from f0 up to the top of the band (twice f0,
or 0.95 of where the stubs reach their half-wave when that is lower).

Independent of the program: the cascade is the product of the textbook ABCD
matrices of a shunt shorted stub (Y = -j cot(theta) / Zs) and a line, the loss
-20 log10 |2 / (A + B + C + D)|; the impedances are searched by SLSQP from many
random starts (scipy.optimize). Two searches: lines of the system impedance and
stubs between 0.05 and 20 times it (the construction as built: symmetric between
equal ends, each stub free between unequal ones), and, between equal ends, symmetric
networks of any stub and line impedances between 0.05 and 50 times the ends.

Compare: the lumped Chebyshev high-pass (0.1 dB) has 34.8 dB (N 5) and 57.7 dB (N 7)
at f0 / 2. Run: python3 inverter_stub_highpass_bound.py > inverter_stub_highpass_bound.txt
"""
import numpy as np
from scipy.optimize import minimize

RIPPLE_DB = 0.1
LINE_DEG = 40.0


def loss_db(x, zs, zl, stub_deg, ratio=1.0):
    """Loss (dB) at frequencies x (in units of f0), from a 1-ohm source into `ratio` ohms."""
    x = np.asarray(x, float)
    a, b, c, d = (np.ones_like(x, complex), np.zeros_like(x, complex),
                  np.zeros_like(x, complex), np.ones_like(x, complex))
    for k, z in enumerate(zs):
        y = -1j / (z * np.tan(np.radians(stub_deg) * x))
        a, b, c, d = a + b * y, b, c + d * y, d
        if k < len(zl):
            t = np.radians(LINE_DEG) * x
            co, si = np.cos(t), np.sin(t)
            z0 = zl[k]
            a, b, c, d = (a * co + b * 1j * si / z0, a * 1j * z0 * si + b * co,
                          c * co + d * 1j * si / z0, c * 1j * z0 * si + d * co)
    r = ratio
    return -20 * np.log10(np.abs(2.0 * np.sqrt(r) / (a * r + b + c * r + d)))


def best_stop(n, stub_deg, free_lines, ratio=1.0, starts=60, seed=1):
    top = min(2.0, (180.0 - stub_deg) / stub_deg * 0.95)
    band = np.linspace(1.0, top, 300)
    floor = -10 * np.log10(4 * ratio / (1 + ratio) ** 2)
    ceiling = RIPPLE_DB + floor
    mirrored = ratio == 1.0
    hs = (n + 1) // 2 if mirrored else n  # stubs searched
    hl = n // 2 if free_lines else 0      # half of the lines searched

    def unpack(v):
        zs = np.exp(v[:hs])
        if mirrored:
            zs = np.concatenate([zs, zs[:n - hs][::-1]])
        zl = np.exp(v[hs:hs + hl]) if free_lines else np.ones(n // 2)
        zl = np.concatenate([zl, zl[:n - 1 - n // 2][::-1]])
        return zs, zl

    highest = 50.0 if free_lines else 20.0
    bounds = [(np.log(0.05), np.log(highest))] * (hs + hl)
    rng = np.random.default_rng(seed)
    best = None
    for _ in range(starts):
        v0 = rng.uniform(np.log(0.2), np.log(min(highest, 20.0)), hs + hl)
        cons = [{'type': 'ineq', 'fun': lambda v: ceiling - loss_db(band, *unpack(v), stub_deg, ratio)},
                {'type': 'ineq', 'fun': lambda v: loss_db(band, *unpack(v), stub_deg, ratio) - floor}]
        res = minimize(lambda v: -loss_db([0.5], *unpack(v), stub_deg, ratio)[0], v0, bounds=bounds,
                       constraints=cons, method='SLSQP', options={'maxiter': 500})
        zs, zl = unpack(res.x)
        swept = loss_db(band, zs, zl, stub_deg, ratio)
        if swept.max() <= ceiling + 1e-3 and swept.min() >= floor - 1e-3:
            a = loss_db([0.5], zs, zl, stub_deg, ratio)[0]
            if best is None or a > best[0]:
                best = (a, zs, zl)
    return best


if __name__ == '__main__':
    print('# order stubDeg ratio lines  bestLossAtHalfCutoffDb  stubs(ohm per ohm of the source) lines')
    for n in (5, 7):
        for stub_deg in (30.0, 60.0):
            for ratio, free in ((1.0, False), (1.0, True), (0.5, False)):
                a, zs, zl = best_stop(n, stub_deg, free, ratio)
                print(n, stub_deg, ratio, 'free' if free else 'system', f'{a:.2f}',
                      ' '.join(f'{z:.3f}' for z in zs), ' '.join(f'{z:.3f}' for z in zl))
