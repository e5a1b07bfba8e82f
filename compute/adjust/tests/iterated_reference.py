#!/usr/bin/python3
"""A grid network of distances and directions with weighted control points,
solved by numpy's Gauss-Newton iteration to convergence.

An 8 x 8 grid of points 150 m apart: each point sees its eight neighbours
(directions) and has distances to its east, north and north-east ones. Two
corner points are fixed; four more are control points whose given
coordinates are off by a few centimetres, with mx = my = 0.02 m. The
observations are made from the true coordinates with noise (a seeded
generator); the free points start up to half a metre away.

Weighted control points are unknowns with their given coordinates as
observations; a fixed one carries the error 1e-5 m the engine gives an error
of zero and does not enter [pvv]. The network and the converged solution go
to data/iterated_network.txt, which the C++ test reads (it needs no python):

  P number X Y mx my control   (mx, my 1e20 when not given)
  D from to value m            (distance, metres)
  R station target value m     (direction, grads)
  A number X Y mX mY           (adjusted, with m0)
  M0 value
"""
import math
import os
import numpy as np

RHO = 200 / math.pi
N, SIDE = 8, 150.0
MD, MR, MC = 0.003, 0.0005, 0.02
rng = np.random.default_rng(71)


def name(i, j):
    return f"{100 + i * N + j}"


true, given, control = {}, {}, {}
for i in range(N):
    for j in range(N):
        p = name(i, j)
        true[p] = (5000.0 + i * SIDE + rng.normal(0, 3), 7000.0 + j * SIDE + rng.normal(0, 3))
FIXED = {name(0, 0), name(N - 1, N - 1)}
WEIGHTED = {name(0, N - 1), name(N - 1, 0), name(3, 4), name(5, 2)}
for p in true:
    if p in FIXED:
        given[p] = true[p]
        control[p] = (1e20, 1e20)
    elif p in WEIGHTED:
        given[p] = (true[p][0] + rng.choice([-1, 1]) * rng.uniform(0.03, 0.06),
                    true[p][1] + rng.choice([-1, 1]) * rng.uniform(0.03, 0.06))
        control[p] = (MC, MC)
    else:
        given[p] = (true[p][0] + rng.uniform(-0.5, 0.5), true[p][1] + rng.uniform(-0.5, 0.5))


given = {p: (round(x, 6), round(y, 6)) for p, (x, y) in given.items()}  # as written


def azimuth(dx, dy):
    return math.atan2(dy, dx) % (2 * math.pi)


distances, directions = [], []
for i in range(N):
    for j in range(N):
        for di, dj in ((0, 1), (1, 0), (1, 1)):
            if i + di < N and j + dj < N:
                a, b = name(i, j), name(i + di, j + dj)
                d = math.dist(true[a], true[b]) + rng.normal(0, MD)
                distances.append((a, b, round(d, 4)))
for i in range(N):
    for j in range(N):
        s = name(i, j)
        targets = [name(i + di, j + dj) for di in (-1, 0, 1) for dj in (-1, 0, 1)
                   if (di or dj) and 0 <= i + di < N and 0 <= j + dj < N]
        z = rng.uniform(0, 2 * math.pi)
        for t in targets:
            dx, dy = true[t][0] - true[s][0], true[t][1] - true[s][1]
            v = ((azimuth(dx, dy) - z) % (2 * math.pi)) * RHO + rng.normal(0, MR)
            directions.append((s, t, round(v % 400, 5)))

points = list(true)
stations = []
for s, _, _ in directions:
    if s not in stations:
        stations.append(s)
npar = 2 * len(points) + len(stations)
col = {p: 2 * k for k, p in enumerate(points)}


def step(c, z):
    rows, l, w, counted = [], [], [], []
    for s, t, v in directions:
        dx, dy = c[t][0] - c[s][0], c[t][1] - c[s][1]
        d2 = dx * dx + dy * dy
        a = np.zeros(npar)
        a[col[s]], a[col[s] + 1] = RHO * dy / d2, -RHO * dx / d2
        a[col[t]], a[col[t] + 1] = -RHO * dy / d2, RHO * dx / d2
        a[2 * len(points) + stations.index(s)] = -RHO
        f = v / RHO - (azimuth(dx, dy) - z[s])
        f = (f + math.pi) % (2 * math.pi) - math.pi
        rows.append(a), l.append(f * RHO), w.append(1 / MR**2), counted.append(True)
    for f_, t, v in distances:
        dx, dy = c[t][0] - c[f_][0], c[t][1] - c[f_][1]
        d = math.hypot(dx, dy)
        a = np.zeros(npar)
        a[col[f_]], a[col[f_] + 1] = -dx / d, -dy / d
        a[col[t]], a[col[t] + 1] = dx / d, dy / d
        rows.append(a), l.append(v - d), w.append(1 / MD**2), counted.append(True)
    for p in FIXED | WEIGHTED:
        m = MC if p in WEIGHTED else 1e-5
        for k in range(2):
            a = np.zeros(npar)
            a[col[p] + k] = 1
            rows.append(a), l.append(given[p][k] - c[p][k]), w.append(1 / m**2), counted.append(p in WEIGHTED)
    A, l, w = np.array(rows), np.array(l), np.array(w)
    Nm = A.T @ (w[:, None] * A)
    Q = np.linalg.inv(Nm)
    x = Q @ (A.T @ (w * l))
    new = {p: (c[p][0] + x[col[p]], c[p][1] + x[col[p] + 1]) for p in points}
    newz = {s: z[s] + x[2 * len(points) + stations.index(s)] for s in stations}
    v = A @ x - l
    cnt = np.array(counted)
    pvv = float(np.sum(w[cnt] * v[cnt] ** 2))
    return new, newz, Q, pvv, len(l), float(np.max(np.abs(x[:2 * len(points)])))


c = dict(given)
z = {}
for s, t, v in directions:
    if s not in z:
        z[s] = azimuth(c[t][0] - c[s][0], c[t][1] - c[s][1]) - v / RHO
for _ in range(20):
    c, z, Q, pvv, n, dmax = step(c, z)
    if dmax < 1e-10:
        break
assert dmax < 1e-8, dmax
# The solution at the converged coordinates: Q and [pvv] at the point itself.
_, _, Q, pvv, n, _ = step(c, z)
m0 = math.sqrt(pvv / (n - npar))

out = ["# Written by iterated_reference.py."]
for p in points:
    mx, my = control.get(p, (1e20, 1e20))
    out.append(f"P {p} {given[p][0]:.6f} {given[p][1]:.6f} {mx:.6g} {my:.6g} {int(p in control)}")
for a, b, d in distances:
    out.append(f"D {a} {b} {d:.4f} {MD}")
for s, t, v in directions:
    out.append(f"R {s} {t} {v:.5f} {MR}")
for p in points:
    out.append(f"A {p} {c[p][0]:.9f} {c[p][1]:.9f} {m0 * math.sqrt(Q[col[p], col[p]]):.12g} "
               f"{m0 * math.sqrt(Q[col[p] + 1, col[p] + 1]):.12g}")
out.append(f"M0 {m0:.12g}")
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "iterated_network.txt"), "w") as f:
    f.write("\n".join(out) + "\n")
