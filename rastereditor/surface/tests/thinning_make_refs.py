#!/usr/bin/python3
# Writes data/smooth_ref.txt: point lists and their quadratic B-spline
# through the corner points, evaluated by scipy's BSpline.
import math
import os
import numpy as np
from scipy.interpolate import BSpline

CASES = [
    [(0, 0), (10, 0), (10, 10), (0, 10), (0, 20)],
    [(0, 0), (1, 0), (2, 0), (5, 3), (8, 6), (8, 9), (2, 9), (2, 9), (0, 4)],
    [(0.5, 0.25), (3.75, 1.5), (7.125, -2.0), (9.0, 4.5), (12.5, 4.5), (14.0, 0.0), (17.25, 8.5)],
    [(0, 0), (3, 7), (6, 1), (9, 8), (12, 2), (15, 9), (18, 3), (21, 10), (24, 4), (27, 11), (30, 5)],
]


def corners(pts):
    d = lambda a, b: math.atan2(b[1] - a[1], b[0] - a[0])
    c = [pts[0]]
    h = d(pts[0], pts[1])
    for i in range(1, len(pts)):
        if d(c[-1], pts[i]) != h:
            c.append(pts[i - 1])
            h = d(c[-1], pts[i])
    i = 0
    while i + 1 < len(c):
        if c[i] == c[i + 1]:
            del c[i + 1]
            i = 0
        else:
            i += 1
    return c


def smooth(pts):
    c = corners(pts)
    m = len(c)
    r = round(m * 1.25)
    if m >= r:
        r = m * 10
    t = [0.0] * 3 + [float(j) for j in range(1, m - 2)] + [float(m - 2)] * 3
    spl = BSpline(np.array(t), np.array(c, dtype=float), 2, extrapolate=False)
    out = [tuple(spl(s / r * (m - 2))) for s in range(r)]
    if 3 < m:
        out.append(c[-1])
    return out


here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "data", "smooth_ref.txt"), "w") as f:
    for pts in CASES:
        f.write("in " + " ".join(f"{x!r} {y!r}" for x, y in pts) + "\n")
        f.write("out " + " ".join(f"{float(x)!r} {float(y)!r}" for x, y in smooth(pts)) + "\n")
