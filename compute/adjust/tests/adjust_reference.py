#!/usr/bin/python3
"""Reference results of two published network adjustments, by numpy.

Ghilani (2010) Ex. 12.6, a levelling network from the fixed bench mark A, and
Benning (2011) Ex. 8-3, distances and directions with points 1 and 2 fixed,
as GNU Gama's test suite lists them (tests/gama-local/input/krumm/). Each is
solved here by plain weighted least squares with the fixed points left out
of the unknowns; the solution is checked against the published numbers, and
the values the C++ test compares with are written to adjust_reference.txt
beside this script (the test needs no python). Error ellipses come from
numpy's eigen-decomposition of each point's 2x2 cofactor block.

The horizontal case is written after two linearised steps (the engine's
adjustment and one "next iteration"), which is what the window does.
"""
import math
import os
import numpy as np

RHO = 200 / math.pi
OUT = []


def put(case, key, value):
    OUT.append(f"{case} {key} {value:.12g}")


def levelling():
    fixed = {"A": 437.596}
    approx = {"B": 448.105, "C": 453.465, "D": 444.942}
    dh = [("A", "B", 10.509, 0.006), ("B", "C", 5.360, 0.004), ("C", "D", -8.523, 0.005),
          ("D", "A", -7.348, 0.003), ("B", "D", -3.167, 0.004), ("A", "C", 15.881, 0.012)]
    names = list(approx)
    A = np.zeros((len(dh), len(names)))
    l = np.zeros(len(dh))
    w = np.zeros(len(dh))
    h = {**fixed, **approx}
    for i, (f, t, v, m) in enumerate(dh):
        if f in approx:
            A[i, names.index(f)] = -1
        if t in approx:
            A[i, names.index(t)] = 1
        l[i] = v - (h[t] - h[f])
        w[i] = 1 / m**2
    N = A.T @ (w[:, None] * A)
    Q = np.linalg.inv(N)
    x = Q @ (A.T @ (w * l))
    v = A @ x - l
    m0 = math.sqrt(float(v @ (w * v)) / (len(dh) - len(names)))
    published = {"B": (448.10871, 0.0022953), "C": (453.46847, 0.0026363), "D": (444.94361, 0.0017607)}
    for i, n in enumerate(names):
        H, mh = approx[n] + x[i], m0 * math.sqrt(Q[i, i])
        assert abs(H - published[n][0]) < 1e-5 and abs(mh - published[n][1]) < 1e-7, (n, H, mh)
        put("ghilani", f"H_{n}", H)
        put("ghilani", f"mH_{n}", mh)
    assert abs(m0 - 0.651184) < 1e-6 * 0.651184 + 1e-6, m0
    put("ghilani", "m0", m0)
    for i in range(len(dh)):
        put("ghilani", f"v_{i + 1}", v[i])
        put("ghilani", f"mDh_{i + 1}", m0 * math.sqrt(A[i] @ Q @ A[i]))


def azimuth(dx, dy):
    return math.atan2(dy, dx) % (2 * math.pi)


def benning_step(coords, fixed):
    """One linearised step; returns new coordinates, Q of the points, m0, v."""
    free = [p for p in coords if p not in fixed]
    stations = []
    for s, _, _ in DIRECTIONS:
        if s not in stations:
            stations.append(s)
    npar = 2 * len(free) + len(stations)
    z = {}
    for s, t, v in DIRECTIONS:
        if s not in z:
            z[s] = azimuth(coords[t][0] - coords[s][0], coords[t][1] - coords[s][1]) - v / RHO
    rows, l, w = [], [], []

    def col(p, k):
        return 2 * free.index(p) + k if p in free else None

    for s, t, v in DIRECTIONS:
        dx, dy = coords[t][0] - coords[s][0], coords[t][1] - coords[s][1]
        d2 = dx * dx + dy * dy
        a = np.zeros(npar)
        for p, cx, cy in ((s, RHO * dy / d2, -RHO * dx / d2), (t, -RHO * dy / d2, RHO * dx / d2)):
            if col(p, 0) is not None:
                a[col(p, 0)] += cx
                a[col(p, 1)] += cy
        a[2 * len(free) + stations.index(s)] = -1
        f = v / RHO - (azimuth(dx, dy) - z[s])
        f = (f + math.pi) % (2 * math.pi) - math.pi
        rows.append(a)
        l.append(f * RHO)
        w.append(1 / MD**2)
    for f_, t, v in DISTANCES:
        dx, dy = coords[t][0] - coords[f_][0], coords[t][1] - coords[f_][1]
        d = math.hypot(dx, dy)
        a = np.zeros(npar)
        for p, sgn in ((f_, -1), (t, 1)):
            if col(p, 0) is not None:
                a[col(p, 0)] += sgn * dx / d
                a[col(p, 1)] += sgn * dy / d
        rows.append(a)
        l.append(v - d)
        w.append(1 / MS**2)
    A, l, w = np.array(rows), np.array(l), np.array(w)
    N = A.T @ (w[:, None] * A)
    Q = np.linalg.inv(N)
    x = Q @ (A.T @ (w * l))
    v = A @ x - l
    m0 = math.sqrt(float(v @ (w * v)) / (len(l) - npar))
    new = dict(coords)
    for p in free:
        new[p] = (coords[p][0] + x[col(p, 0)], coords[p][1] + x[col(p, 1)])
    return new, {p: Q[col(p, 0):col(p, 0) + 2, col(p, 0):col(p, 0) + 2] for p in free}, m0, v, A, Q


# Our X is north (Gama's y), our Y east (Gama's x).
COORDS = {"1": (1000.0, 0.0), "2": (1000.0, 1000.0), "3": (0.0, 0.0), "4": (0.0, 1000.0)}
DIRECTIONS = [("1", "3", 50.001), ("1", "4", 0.0), ("2", "3", 49.998), ("2", "4", 0.0),
              ("3", "1", 0.0), ("3", "2", 49.999), ("3", "4", 99.997)]
DISTANCES = [("1", "3", 1000.02), ("1", "4", 1414.20), ("2", "3", 1414.24), ("2", "4", 999.98),
             ("3", "4", 1000.00)]
MD, MS = 0.001, 0.01


def benning():
    fixed = {"1", "2"}
    c1, _, _, _, _, _ = benning_step(COORDS, fixed)
    c2, q, m0, v, A, Q = benning_step(c1, fixed)
    # Converged, as the published solution is.
    c = c2
    for _ in range(5):
        c, _, m0c, _, _, _ = benning_step(c, fixed)
    published = {"3": (-0.0231397, -0.0100855), "4": (0.0163266, 999.9904101)}
    for p, (X, Y) in published.items():
        assert abs(c[p][0] - X) < 1e-6 and abs(c[p][1] - Y) < 1e-6, (p, c[p])
        assert abs(c2[p][0] - X) < 1e-6 and abs(c2[p][1] - Y) < 1e-6, (p, c2[p])
    assert abs(m0c - 0.457458) < 1e-6 * 0.457458 + 1e-7, m0c
    put("benning", "m0", m0)
    for p in ("3", "4"):
        put("benning", f"X_{p}", c2[p][0])
        put("benning", f"Y_{p}", c2[p][1])
        qq = q[p]
        put("benning", f"mx_{p}", m0 * math.sqrt(qq[0, 0]))
        put("benning", f"my_{p}", m0 * math.sqrt(qq[1, 1]))
        vals, vecs = np.linalg.eigh(qq)
        put("benning", f"A_{p}", m0 * math.sqrt(vals[1]))
        put("benning", f"B_{p}", m0 * math.sqrt(vals[0]))
        major = vecs[:, 1]
        az = math.atan2(major[1], major[0]) * RHO % 200
        put("benning", f"Az_{p}", az)
    for i in range(len(DIRECTIONS)):
        put("benning", f"vdir_{i + 1}", v[i])
        put("benning", f"mdir_{i + 1}", m0 * math.sqrt(A[i] @ Q @ A[i]))
    for i in range(len(DISTANCES)):
        k = len(DIRECTIONS) + i
        put("benning", f"vdist_{i + 1}", v[k])
        put("benning", f"mdist_{i + 1}", m0 * math.sqrt(A[k] @ Q @ A[k]))


levelling()
benning()
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "adjust_reference.txt"), "w") as f:
    f.write("# Written by adjust_reference.py: case key value.\n")
    f.write("\n".join(OUT) + "\n")
