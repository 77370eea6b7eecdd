#!/usr/bin/env python3
"""Which typed code orders can realise a band-pass function, extracted apart from the program.

The function: the generalised Chebyshev band-pass of BandpassPlacerEndToEndTest's
typed-codes case, pass band 990-1010 MHz, 0.1 dB ripple, finite zeros 983 and
1013 MHz, with (dc, inf) = (1, 1) in both zero orders and (2, 2) in the order
983, 1013. In the transformed variable z^2 = (F^2 - f2^2)/(F^2 - f1^2),
    |S21|^-2 = 1 + eps^2 Ev(z)^2 / prod(z_k^2 - z^2),   Ev = even part of prod(z + z_k),
every finite zero counted twice, a DC zero as z = f2/f1, a zero at infinity as 1
(Cameron, Kudsia, Mansour, "Microwave Filters for Communication Systems", ch. 6).
Worked here in s (normalised to f2) at 60 digits (mpmath): E(s) is the Hurwitz
factor of the denominator, F(s) the even polynomial eps Ev (s^2 + W^2)^(N/2), and the
input impedance at the first element Z = (E + F)/(E - F) (its inverse for a shunt
first element; the dual ladder has the same values).

Each code list that passes the program's code check and shared-zero rule is
extracted from Z in s, element by element as the codes name them: codes 1-4 remove
the whole pole at DC or infinity of the impedance (series element) or admittance
(shunt), codes 5-8 remove part of that pole so the remainder vanishes at the finite
zero (zero shifting) and then the resonator's pole pair from the inverse (Temes and
LaPatra, "Introduction to Circuit Synthesis and Design", ch. 7). What remains is
the far-end resistance. An order is realisable when every element comes out
positive, the remainder is a constant and the ladder, swept between 1 ohm and that
resistance, keeps the ripple.

Writes ladder_code_orders.txt, one order per line:
  dc inf zeroOrder codes(no blanks) realisable loadRatio worstPassbandLossDb
(loadRatio: far-end over near-end resistance; 0 when not realisable).
Needs mpmath.
"""
import itertools
import os

from mpmath import mp, mpf, mpc, sqrt, polyroots, fabs, log10, re

mp.dps = 60
F1, F2, RIPPLE = 990e6, 1010e6, 0.1
ZEROS = [983e6, 1013e6]
CASES = [(1, 1, [1, 2], '-+'), (1, 1, [2, 1], '+-'), (2, 2, [1, 2], '-+')]


# ---- polynomials: ascending coefficient lists
def padd(a, b):
    n = max(len(a), len(b))
    return [(a[i] if i < len(a) else 0) + (b[i] if i < len(b) else 0) for i in range(n)]


def pscale(a, k):
    return [k * x for x in a]


def pmul(a, b):
    r = [mpf(0)] * (len(a) + len(b) - 1)
    for i, x in enumerate(a):
        for j, y in enumerate(b):
            r[i + j] += x * y
    return r


def pval(a, x):
    r = 0
    for c in reversed(a):
        r = r * x + c
    return r


def ptrim(a):
    a = list(a)
    big = max(fabs(x) for x in a)
    while len(a) > 1 and fabs(a[-1]) <= mpf(10) ** -40 * big:
        a.pop()
    return a


def pdiv(a, b):
    a = list(a)
    q = [mpf(0)] * max(1, len(a) - len(b) + 1)
    for i in range(len(a) - len(b), -1, -1):
        q[i] = a[i + len(b) - 1] / b[-1]
        for j, c in enumerate(b):
            a[i + j] -= q[i] * c
    return q, a[:len(b) - 1]


class NotRealisable(Exception):
    pass


def design(dc, inf):
    W = mpf(F1) / F2
    zk = []
    for f in ZEROS:
        x = mpf(f) / F2
        z = sqrt((x * x - 1) / (x * x - W * W))
        zk += [z, z]
    zk += [1 / W] * dc + [mpf(1)] * inf
    n = len(zk)
    zp = [mpf(1)]
    for r in zk:
        zp = pmul(zp, [r, mpf(1)])
    even = [zp[2 * i] for i in range(n // 2 + 1)]
    eps2 = mpf(10) ** (mpf(RIPPLE) / 10) - 1
    # u = s^2, y = z^2 = (u + 1)/(u + W^2); everything times (u + W^2)^n
    num = [mpf(1)]
    for r in zk:
        num = pmul(num, padd(pscale([W * W, 1], r * r), [-1, -1]))
    ev = [mpf(0)]
    for i, e in enumerate(even):
        t = [e]
        for _ in range(i):
            t = pmul(t, [1, 1])
        for _ in range(n // 2 - i):
            t = pmul(t, [W * W, 1])
        ev = padd(ev, t)
    den = ptrim(padd(num, pscale(pmul(ev, ev), eps2)))
    es = [mpc(1)]
    for u in polyroots(list(reversed(den)), maxsteps=500, extraprec=400):
        p = sqrt(mpc(u))
        if re(p) > 0:
            p = -p
        es = pmul(es, [-p, 1])
    es = [re(c) * sqrt(den[-1]) for c in es]
    fs = [mpf(0)] * (2 * len(ev) - 1)
    for i, c in enumerate(ev):
        fs[2 * i] = sqrt(eps2) * c
    return W, es, fs


def pole_at_dc(num, den, wf=None):
    d1, r = pdiv(den, [0, 1])
    if fabs(r[0]) > mpf(10) ** -30 * max(fabs(x) for x in den):
        raise NotRealisable
    k = pval(num, 0) / pval(d1, 0) if wf is None else re(pval(num, mpc(0, wf)) / pval(d1, mpc(0, wf)))
    rest = padd(num, pscale(d1, -k))
    if wf is None:
        return k, pdiv(rest, [0, 1])[0], d1
    return k, rest, den


def pole_at_infinity(num, den, wf=None):
    if wf is None:
        if len(num) != len(den) + 1:
            raise NotRealisable
        k = num[-1] / den[-1]
    else:
        k = re(pval(num, mpc(0, wf)) / pval(den, mpc(0, wf)) / mpc(0, wf))
    return k, ptrim(padd(num, pscale(pmul([0, 1], den), -k))), den


def pole_pair(num, den, wf):
    d2, _ = pdiv(den, [wf * wf, 0, 1])
    a = re(pval(num, mpc(0, wf)) / (mpc(0, wf) * pval(d2, mpc(0, wf))))
    rest, _ = pdiv(padd(num, pscale(pmul([0, 1], d2), -a)), [wf * wf, 0, 1])
    return a, rest, d2


def extract(num, den, codes, wz):
    """num/den: impedance at the first element. Returns [(L, C)] by position and the remainder."""
    out, zi = [], 0
    for code in codes:
        series = code % 2 == 1
        if not series:
            num, den = den, num
        if code <= 4:
            k, num, den = (pole_at_dc if code <= 2 else pole_at_infinity)(ptrim(num), ptrim(den))
            out.append({1: (0, 1 / k), 2: (1 / k, 0), 3: (k, 0), 4: (0, k)}[code])
        else:
            wf = wz[zi]
            zi += 1
            k, num, den = (pole_at_dc if code <= 6 else pole_at_infinity)(ptrim(num), ptrim(den), wf)
            out.append({5: (0, 1 / k), 6: (1 / k, 0), 7: (k, 0), 8: (0, k)}[code])
            a, den, num = pole_pair(ptrim(den), ptrim(num), wf)  # the resonator from the inverse
            # series code: shunt series LC (admittance a s/(s^2 + wf^2)); shunt code: series parallel LC
            out.append((1 / a, a / wf ** 2) if series else (a / wf ** 2, 1 / a))
        if not series:
            num, den = den, num
    return out, ptrim(num), ptrim(den)


def passband_loss(els, codes, load, W, points=400):
    worst = 0
    for i in range(points + 1):
        s = mpc(0, W + (1 - W) * mpf(i) / points)
        a, b, c, d = 1, 0, 0, 1
        k = 0
        for code in codes:
            L, C = els[k]
            k += 1
            series, cap = code % 2 == 1, code in (1, 4, 5, 8)
            if series:
                z = 1 / (s * C) if cap else s * L
                b, d = b + a * z, d + c * z
            else:
                y = s * C if cap else 1 / (s * L)
                a, c = a + b * y, c + d * y
            if code >= 5:
                L, C = els[k]
                k += 1
                if series:
                    y = 1 / (s * L + 1 / (s * C))
                    a, c = a + b * y, c + d * y
                else:
                    z = 1 / (s * C + 1 / (s * L))
                    b, d = b + a * z, d + c * z
        worst = max(worst, 20 * log10(abs(a * load + b + c * load + d) / (2 * sqrt(load))))
    return worst


# ---- the program's code check and shared-zero rule, to list the same orders
def family(c):
    return 0 if c in (1, 2, 5, 6) else 1


def form(c):
    return 1 if c % 2 else 2


def passes_check(dc, inf, signs, codes):
    follows = {1: (1, 6), 5: (1, 6), 2: (2, 5), 6: (2, 5), 3: (3, 8), 7: (3, 8), 4: (4, 7), 8: (4, 7)}
    counted, side_form, prev, zp, below, above = [1, 1], [0, 0], 0, 0, 0, 0
    for c in codes:
        s = family(c)
        if side_form[s] and side_form[s] != form(c):
            counted[s] += 1
        side_form[s] = form(c)
        if c >= 5:
            sign = signs[zp] if zp < len(signs) else ' '
            zp += 1
            if c <= 6:
                below += 1
                if sign == '+':
                    return False
            else:
                above += 1
                if sign == '-':
                    return False
        if prev in follows[c]:
            return False
        prev = c
    for s in range(2):
        if side_form[s] == 0:
            counted[s] -= 1
    return counted == [dc, inf] and below == 1 and above == 1


def shares_zero(codes):
    group, fm, walked = [0, 0], [0, 0], []
    for c in codes:
        s = family(c)
        if fm[s] != form(c):
            group[s] += 1
        fm[s] = form(c)
        walked.append((c, s, group[s]))
    return any(c <= 4 and any(s2 == s and g2 == g for _, s2, g2 in walked[i + 1:])
               for i, (c, s, g) in enumerate(walked))


def classify(W, es, fs, codes, wz):
    for sign in (1, -1):  # Z = (E + F)/(E - F) or its inverse, whichever the first element needs
        num, den = padd(es, pscale(fs, sign)), padd(es, pscale(fs, -sign))
        try:
            els, rn, rd = extract(num, den, codes, wz)
        except (NotRealisable, ZeroDivisionError):
            continue
        if len(rn) != 1 or len(rd) != 1 or any(re(v) < 0 for e in els for v in e):
            continue
        load = rn[0] / rd[0]
        if load <= 0:
            continue
        loss = passband_loss(els, codes, load, W)
        if loss <= RIPPLE + 1e-6:
            return load, loss
    return None


def main():
    lines = ['# dc inf zeroOrder codes realisable loadRatio worstPassbandLossDb  (ladder_code_orders.py)']
    for dc, inf, order, signs in CASES:
        W, es, fs = design(dc, inf)
        wz = [mpf(ZEROS[i - 1]) / F2 for i in order]
        for codes in itertools.product(range(1, 9), repeat=2 + dc + inf):
            if not passes_check(dc, inf, signs, codes) or shares_zero(codes):
                continue
            got = classify(W, es, fs, list(codes), wz)
            text = '%d %d %s %s' % (dc, inf, ''.join(map(str, order)), ''.join(map(str, codes)))
            lines.append(text + (' 1 %.12g %.9f' % (got[0], got[1]) if got else ' 0 0 0'))
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'ladder_code_orders.txt')
    with open(out, 'w') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
