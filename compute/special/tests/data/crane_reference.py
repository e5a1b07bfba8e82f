#!/usr/bin/env python3
"""Makes crane_reference.txt: the preliminary adjustment of 12 sections
(numpy.polyfit of a + R + b on the chainage) and the rail fits of 40 points
on a curved, skewed track (numpy.linalg.lstsq on the design matrix in the
track's own axis), for degrees 2 to 4, given and optimal span."""
import numpy as np

rng = np.random.default_rng(83)
out = []

# Sections: chainage [m], a, R, b [mm].
x = np.sort(rng.uniform(0, 60, 12))
a = 500 + 3 * rng.standard_normal(12) + 0.02 * x
R = 20000 + 4 * rng.standard_normal(12)
b = 480 + 3 * rng.standard_normal(12) - 0.01 * x
s = (a + R + b) / 1000.0
alfa, beta = np.polyfit(x, s, 1)
v = alfa * x + beta - s
m0 = 1000 * np.sqrt(np.sum(v * v) / (len(x) - 2))
for i in range(12):
    out.append("S %r %r %r %r %r" % (x[i], a[i], R[i], b[i], v[i]))
out.append("P %r %r %r" % (alfa, beta, m0))

# Rail points: a gently curved track at 30 degrees, rails 22.5 m apart.
ang = np.radians(30)
d = np.array([np.cos(ang), np.sin(ang)])
nrm = np.array([-d[1], d[0]])
pts = []
for left in (1, 0):
    t = np.sort(rng.uniform(-50, 50, 20))
    off = 0.0004 * t * t + 0.00001 * t ** 3 / 10 + (0.0 if left else 22.5) + 0.003 * rng.standard_normal(20)
    p = np.outer(t, d) + np.outer(off, nrm) + np.array([5000.0, 3000.0])
    for q in p:
        pts.append((q[0], q[1], left))
P = np.array([[p[0], p[1]] for p in pts])
l = np.array([p[2] for p in pts])
for i, p in enumerate(pts):
    out.append("X %r %r %d" % (p[0], p[1], p[2]))

# The track's frame: principal axis of the points about their rail's centroid.
cl = P[l == 1].mean(axis=0)
cr = P[l == 0].mean(axis=0)
c = P.mean(axis=0)
Q = np.where(l[:, None] == 1, P - cl, P - cr)
w_, V = np.linalg.eigh(Q.T @ Q)
ax = V[:, 1]
if ax[0] < 0 or (ax[0] == 0 and ax[1] < 0):
    ax = -ax
nr = np.array([-ax[1], ax[0]])
if (cr - cl) @ nr < 0:
    ax, nr = -ax, -nr
u = (P - c) @ ax
w = (P - c) @ nr
span = 22.5
for deg in (2, 3, 4):
    powers = np.column_stack([u ** (deg - 1 - j) for j in range(deg - 1)])
    for optimal in (0, 1):
        if optimal:
            A = np.column_stack([powers, l, 1 - l])
            L = w
        else:
            A = np.column_stack([powers, np.ones_like(u)])
            L = np.where(l == 1, w, w - span)
        coef = np.linalg.lstsq(A, L, rcond=None)[0]
        dev = A @ coef - L
        ropt = (coef[deg] - coef[deg - 1]) / np.sqrt(coef[deg - 2] ** 2 + 1) if optimal else 0.0
        out.append("F %d %d %r %r " % (deg, optimal, span, ropt) + " ".join(repr(e) for e in dev))

with open(__file__.replace("crane_reference.py", "crane_reference.txt"), "w") as f:
    f.write("\n".join(out) + "\n")
