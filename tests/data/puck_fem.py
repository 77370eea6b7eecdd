#!/usr/bin/python3
"""Independent reference for the puck resonator solver: finite elements over the whole
axisymmetric cavity cross-section (bilinear elements on a grid that follows every
material edge), for the rotationally symmetric TE family (unknown: the azimuthal
electric field, zero on every metal wall and on the axis) and TM family (unknown: the
azimuthal magnetic field, zero on the axis, natural condition on the walls).

  TE:  int (dE/dz)^2 + ((1/r) d(rE)/dr)^2  r dr dz  =  k0^2 int er E^2 r dr dz
  TM:  int (1/er) [(dH/dz)^2 + ((1/r) d(rH)/dr)^2]  r dr dz  =  k0^2 int H^2 r dr dz

Eigenvalues of two grids (h and h/2) are extrapolated for the h^2 error. The wall-loss
conductor Q of the lowest mode of each family is written as Q times the skin depth
(mm), from Q = omega W / P with P = Rs/2 over the walls of |H_t|^2:
  TE:  Q delta = 2 k0^2 int er E^2 dV / sum over walls of |(wall-normal derivative)|^2 dS
       (the wall flux comes from the residual of the assembled equations, which is
       accurate to the order of the eigenvalue)
  TM:  Q delta = 2 int H^2 dV / int over walls of H^2 dS
Names come from the field: it is projected, over the puck's height, on the axial
modes of the puck's column at the mode's frequency (1D elements on the same heights:
TE -Z'' - er k0^2 Z = lam Z with Z = 0 at floor and lid, TM -(Z'/er)' - k0^2 Z =
lam Z/er, free ends), the lowest eight; the projection that holds most of the puck's
energy (int c(r)^2 r dr) is the mode's family. The radial index counts the lobes of
that projection c(r) across the puck (0 when it has no turn there; a last lobe under
15 % of the peak at the puck's edge is the outer field's and does not count), the
axial index the sign changes of its axial mode along the puck's height; lobes under
5 % (radial) or 10 % (axial) of the peak do not count. Two puck modes mixed by the
faces (TE03delta and TE012+delta) hold one projection more each. The
share of the azimuthal field's energy inside the puck (TE electric, TM magnetic)
decides whose mode it is: from 70 % the puck's (named as above), under 30 % the
cavity's, named as the empty cylinder's mode by the field over the whole cavity
(radial lobes, and along the height TM zeros or TE lobes, through the field's peak;
radially, lobes under 5 % of the peak of the field outside the puck do not count, so
that the cavity's part of a hybrid counts where the puck's part dwarfs it) with the
mark "(cavity)"; between the two a hybrid, named "<puck>/<cavity> hybrid".
Spaces in names are written as underscores.

Run: /usr/bin/python3 tests/data/puck_fem.py > tests/data/puck_fem.txt
"""
import math
import sys

import numpy as np
import scipy.linalg as la
import scipy.sparse as sp
import scipy.sparse.linalg as sla

C_MM_GHZ = 299.792458

# name, puck diameter, height, er, hole diameter, mount er, cavity diameter, height,
# puck to floor (all mm); "plates": the puck between two plates, wall at 5 diameters.
GEOMETRIES = [
    ("cavity", 10.0, 4.0, 38.0, 0.0, 1.0, 20.0, 12.0, 4.0, False),
    ("support", 8.0, 5.0, 30.0, 0.0, 4.0, 18.0, 12.0, 3.0, False),
    ("hole", 10.0, 4.0, 38.0, 3.0, 1.0, 24.0, 14.0, 4.0, False),
    ("plates", 10.0, 4.4, 38.0, 0.0, 1.0, 50.0, 4.4, 0.0, True),
]


def segments(breaks, h):
    """Grid lines through every break, no cell longer than h."""
    pts = [breaks[0]]
    for a, b in zip(breaks[:-1], breaks[1:]):
        if b - a <= 1e-12:
            continue
        n = max(1, int(math.ceil((b - a) / h - 1e-9)))
        pts.extend(a + (b - a) * (np.arange(1, n + 1) / n))
    return np.array(pts)


def permittivity(g, r, z):
    _, dia, ht, er, hole, mount, _, _, floor, _ = g
    eps = np.ones_like(r)
    ring = (r < dia / 2) & (r >= hole / 2)
    eps[ring & (z >= floor) & (z < floor + ht)] = er
    eps[ring & (z < floor)] = mount
    return eps


GAUSS_X = np.array([-math.sqrt(0.6), 0.0, math.sqrt(0.6)])
GAUSS_W = np.array([5.0, 8.0, 5.0]) / 9.0


def assemble(g, rs, zs, tm, mask=None):
    """Stiffness and mass forms; with a mask (one flag per cell) over those cells only."""
    nr, nz = len(rs), len(zs)
    node = lambda i, j: i * nz + j
    rows, cols, kv, mv = [], [], [], []
    ie, je = np.meshgrid(np.arange(nr - 1), np.arange(nz - 1), indexing="ij")
    ie, je = ie.ravel(), je.ravel()
    ra, rb, za, zb = rs[ie], rs[ie + 1], zs[je], zs[je + 1]
    dr, dz = rb - ra, zb - za
    nodes = np.stack([node(ie, je), node(ie + 1, je), node(ie, je + 1), node(ie + 1, je + 1)], axis=1)
    K = np.zeros((len(ie), 4, 4))
    M = np.zeros((len(ie), 4, 4))
    for xa, wa in zip(GAUSS_X, GAUSS_W):
        for xb, wb in zip(GAUSS_X, GAUSS_W):
            s, t = 0.5 * (1 + xa), 0.5 * (1 + xb)
            r = ra + s * dr
            z = za + t * dz
            eps = permittivity(g, r, z)
            w = wa * wb * 0.25 * dr * dz * r
            if mask is not None:
                w = w * mask
            N = np.tile(np.array([(1 - s) * (1 - t), s * (1 - t), (1 - s) * t, s * t]), (len(ie), 1))
            Nr = np.array([-(1 - t), (1 - t), -t, t])[None, :] / dr[:, None]
            Nz = np.array([-(1 - s), -s, (1 - s), s])[None, :] / dz[:, None]
            curl = Nr + N / r[:, None]
            stiff = Nz[:, :, None] * Nz[:, None, :] + curl[:, :, None] * curl[:, None, :]
            mass = N[:, :, None] * N[:, None, :]
            if tm:
                K += (w / eps)[:, None, None] * stiff
                M += w[:, None, None] * mass
            else:
                K += w[:, None, None] * stiff
                M += (w * eps)[:, None, None] * mass
    rr = np.repeat(nodes, 4, axis=1).ravel()
    cc = np.tile(nodes, (1, 4)).ravel()
    n = nr * nz
    Kg = sp.csr_matrix((K.ravel(), (rr, cc)), shape=(n, n))
    Mg = sp.csr_matrix((M.ravel(), (rr, cc)), shape=(n, n))
    return Kg, Mg


def solve(g, h, tm, count):
    _, dia, ht, er, hole, mount, cdia, cht, floor, _ = g
    rbreaks = sorted(set([0.0, hole / 2, dia / 2, cdia / 2]))
    zbreaks = sorted(set([0.0, floor, floor + ht, cht]))
    rs, zs = segments(rbreaks, h), segments(zbreaks, h)
    K, M = assemble(g, rs, zs, tm)
    nr, nz = len(rs), len(zs)
    I, J = np.meshgrid(np.arange(nr), np.arange(nz), indexing="ij")
    fixed = (I == 0)
    if not tm:
        fixed |= (I == nr - 1) | (J == 0) | (J == nz - 1)
    free = np.flatnonzero(~fixed.ravel())
    Kf, Mf = K[free][:, free], M[free][:, free]
    vals, vecs = sla.eigsh(Kf.tocsc(), k=count, M=Mf.tocsc(), sigma=0.0, which="LM")
    order = np.argsort(vals)
    vals, vecs = vals[order], vecs[:, order]
    full = np.zeros((nr * nz, count))
    full[free] = vecs
    return rs, zs, vals, full, K, M, fixed.ravel()


def extrema_inside(values):
    """Interior local extrema of a sampled profile, ignoring turns under 5 % of its peak."""
    tol = 0.05 * np.max(np.abs(values))
    count, trend, extreme = 0, 0, values[0]
    for v in values[1:]:
        if trend == 0:
            if abs(v - extreme) > tol:
                trend, extreme = (1 if v > extreme else -1), v
        elif trend * (v - extreme) > 0:
            extreme = v
        elif abs(v - extreme) > tol:
            count, trend, extreme = count + 1, -trend, v
    return count


def sign_changes(values, floor, peak=None):
    """Sign changes of a sampled profile, ignoring lobes under floor times its peak (or
    the peak given)."""
    tol = floor * (np.max(np.abs(values)) if peak is None else peak)
    signs = [np.sign(v) for v in values if abs(v) > tol]
    return sum(1 for a, b in zip(signs[:-1], signs[1:]) if a != b)


def radial_lobes(values):
    """Lobes of a radial profile across the puck: sign changes plus one, less a last
    lobe under 15 % of the peak (the outer field reaching in across the edge)."""
    peak = np.max(np.abs(values))
    changes = sign_changes(values, 0.05)
    if changes == 0:
        return 1
    sign, trailing = 0.0, 0.0
    for v in values[::-1]:
        counted = abs(v) > 0.05 * peak
        if counted and sign == 0.0:
            sign = np.sign(v)
        if counted and np.sign(v) != sign:
            break
        trailing = max(trailing, abs(v))
    return changes if trailing < 0.15 * peak else changes + 1


def puck_element_mask(g, rs, zs):
    """Element-by-element indicator of the puck (cells lie wholly inside or outside)."""
    _, dia, ht, _, hole, _, _, _, floor, _ = g
    rc = 0.5 * (rs[:-1] + rs[1:])
    zc = 0.5 * (zs[:-1] + zs[1:])
    R, Z = np.meshgrid(rc, zc, indexing="ij")
    return ((R < dia / 2) & (R > hole / 2) & (Z > floor) & (Z < floor + ht)).ravel()


def puck_share(g, rs, zs, u, tm, M):
    """Share of the azimuthal field's energy inside the puck (the mass form over the
    puck's cells over the whole)."""
    _, Mp = assemble(g, rs, zs, tm, puck_element_mask(g, rs, zs))
    return (u @ (Mp @ u)) / (u @ (M @ u))


def cavity_name(g, rs, zs, u, tm):
    field = u.reshape(len(rs), len(zs))
    i, j = np.unravel_index(np.argmax(np.abs(field)), field.shape)
    outside = np.max(np.abs(field[~puck_node_mask(g, rs, zs)]))
    radial = sign_changes(field[:, j], 0.05, outside) + 1
    axial = sign_changes(field[i, :], 0.05)
    return "%s0%d%d" % ("TM" if tm else "TE", radial, axial if tm else axial + 1)


def puck_node_mask(g, rs, zs):
    """Node-by-node indicator of the puck's material (its faces and edges included)."""
    _, dia, ht, _, hole, _, _, _, floor, _ = g
    R, Z = np.meshgrid(rs, zs, indexing="ij")
    return (R <= dia / 2 + 1e-12) & (R >= hole / 2 - 1e-12) & (Z >= floor - 1e-12) & (Z <= floor + ht + 1e-12)


def name_of(g, rs, zs, u, tm, k0sq, share=1.0):
    name, radial = puck_name(g, rs, zs, u, tm, k0sq)
    if g[9] or share >= 0.7:
        return name
    if share < 0.3 or radial == 0:
        return cavity_name(g, rs, zs, u, tm) + "_(cavity)"
    return name + "/" + cavity_name(g, rs, zs, u, tm) + "_hybrid"


def column_modes(g, zs, k0sq, tm, count):
    """The lowest axial modes of the puck's column on the grid's heights."""
    _, dia, ht, er, hole, mount, cdia, cht, floor, plates = g
    nz = len(zs)
    A = np.zeros((nz, nz))
    B = np.zeros((nz, nz))
    for j in range(nz - 1):
        L = zs[j + 1] - zs[j]
        eps = permittivity(g, np.array([0.25 * (hole + dia)]), np.array([0.5 * (zs[j] + zs[j + 1])]))[0]
        stiff, mass = 1.0 / eps if tm else 1.0, 1.0 if tm else eps
        weight = 1.0 / eps if tm else 1.0
        cell = np.ix_([j, j + 1], [j, j + 1])
        A[cell] += stiff * np.array([[1.0, -1.0], [-1.0, 1.0]]) / L - k0sq * mass * np.array([[2.0, 1.0], [1.0, 2.0]]) * L / 6.0
        B[cell] += weight * np.array([[2.0, 1.0], [1.0, 2.0]]) * L / 6.0
    free = np.arange(nz) if tm else np.arange(1, nz - 1)
    _, vecs = la.eigh(A[np.ix_(free, free)], B[np.ix_(free, free)])
    modes = np.zeros((nz, count))
    modes[free] = vecs[:, :count]
    return modes


def puck_name(g, rs, zs, u, tm, k0sq):
    _, dia, ht, er, hole, mount, cdia, cht, floor, plates = g
    field = u.reshape(len(rs), len(zs))
    modes = column_modes(g, zs, k0sq, tm, 8)
    material = np.flatnonzero((rs >= hole / 2 - 1e-12) & (rs <= dia / 2 + 1e-12))
    height = np.flatnonzero((zs >= floor - 1e-12) & (zs <= floor + ht + 1e-12))
    z = zs[height]
    best = None
    for p in range(modes.shape[1]):
        shape = modes[height, p]
        c = np.trapz(field[np.ix_(material, height)] * shape[None, :], z, axis=1) / np.sqrt(np.trapz(shape * shape, z))
        energy = np.trapz(c * c * rs[material], rs[material])
        if best is None or energy > best[0]:
            best = (energy, p, c)
    _, p, profile = best
    radial = 0 if extrema_inside(profile) == 0 else radial_lobes(profile)
    inside = (zs > floor + 1e-9) & (zs < floor + ht - 1e-9)
    axial = sign_changes(modes[inside, p], 0.1)
    family = "TM" if tm else "TE"
    if plates:
        return "%s0%d%d" % (family, radial, axial if tm else axial + 1), radial
    if axial == 0:
        return "%s0%ddelta" % (family, radial), radial
    return "%s0%d%d+delta" % (family, radial, axial), radial


def conductor_q_delta(g, rs, zs, u, lam, K, M, fixed, tm):
    """Q times the skin depth (mm) from the wall loss of the solved field."""
    nr, nz = len(rs), len(zs)
    energy = u @ (M @ u)
    if tm:
        field = u.reshape(nr, nz)
        wall = 0.0
        # Exact integrals of the bilinear trace: side wall (weight r3) and both plates (weight r).
        def line(vals, x, weight):
            total = 0.0
            for a in range(len(x) - 1):
                L = x[a + 1] - x[a]
                wa, wb = weight(x[a]), weight(x[a + 1])
                va, vb = vals[a], vals[a + 1]
                # int over the cell of (linear weight) * (linear value)^2
                total += L / 12.0 * (wa * (3 * va * va + 2 * va * vb + vb * vb) + wb * (va * va + 2 * va * vb + 3 * vb * vb))
            return total
        wall += line(field[-1, :], zs, lambda z: rs[-1])
        wall += line(field[:, 0], rs, lambda r: r)
        wall += line(field[:, -1], rs, lambda r: r)
        return 2.0 * energy / wall
    # TE: the wall flux r * dE/dn is the residual of the full equations at the wall nodes.
    residual = K @ u - lam * (M @ u)
    wallnodes = np.flatnonzero(fixed)
    I, J = np.unravel_index(wallnodes, (nr, nz))
    keep = I > 0
    wallnodes, I, J = wallnodes[keep], I[keep], J[keep]
    measure = np.zeros(len(wallnodes))
    for k, (i, j) in enumerate(zip(I, J)):
        m = 0.0
        if i == nr - 1:  # side wall, weight r3, hat function along z
            lo = zs[j] - zs[j - 1] if j > 0 else 0.0
            hi = zs[j + 1] - zs[j] if j < nz - 1 else 0.0
            m += rs[-1] * 0.5 * (lo + hi)
        if j == 0 or j == nz - 1:  # floor or lid, weight r, hat function along r
            if i > 0:
                m += (rs[i] - rs[i - 1]) * (rs[i - 1] + 2 * rs[i]) / 6.0
            if i < nr - 1:
                m += (rs[i + 1] - rs[i]) * (2 * rs[i] + rs[i + 1]) / 6.0
        measure[k] = m
    flux = residual[wallnodes]
    wall = np.sum(flux * flux / measure)
    return 2.0 * lam * energy / wall


def main():
    out = sys.stdout
    out.write("# Rotationally symmetric modes of a dielectric puck by finite elements (puck_fem.py).\n")
    out.write("# geometry: name puckDia puckHt er holeDia mountEr cavDia cavHt puckToFloor plates (mm)\n")
    out.write("# mode: name family order fGHz name QcTimesSkinDepthMm (0 = not computed) insidePuck\n")
    out.write("#   insidePuck: share of the azimuthal field's energy in the puck (TE electric, TM magnetic; 1 between plates)\n")
    h = 0.1
    for g in GEOMETRIES:
        out.write("geometry %s %g %g %g %g %g %g %g %g %d\n" % (g[0], *g[1:9], 1 if g[9] else 0))
        for tm in (False, True):
            count = 6
            coarse = solve(g, 2 * h, tm, count)
            fine = solve(g, h, tm, count)
            rs, zs, vals, vecs, K, M, fixed = fine
            for k in range(4):
                lam = (4 * vals[k] - coarse[2][k]) / 3.0
                f = math.sqrt(lam) * C_MM_GHZ / (2 * math.pi)
                fc = math.sqrt(coarse[2][k]) * C_MM_GHZ / (2 * math.pi)
                ff = math.sqrt(vals[k]) * C_MM_GHZ / (2 * math.pi)
                u = vecs[:, k]
                share = 1.0 if g[9] else puck_share(g, rs, zs, u, tm, M)
                name = name_of(g, rs, zs, u, tm, vals[k], share)
                q = 0.0
                if k == 0 and not g[9]:
                    q = conductor_q_delta(g, rs, zs, u, vals[k], K, M, fixed, tm)
                out.write("mode %s %s %d %.6f %s %.5g %.4f\n" % (g[0], "TM" if tm else "TE", k + 1, f, name, q, share))
                sys.stderr.write("%s %s %d coarse %.6f fine %.6f extrap %.6f %s Qd %.5g\n"
                                 % (g[0], "TM" if tm else "TE", k + 1, fc, ff, f, name, q))


if __name__ == "__main__":
    main()
