#!/usr/bin/python3
"""Writes contour_reference.txt, the reference of the contour length tests.

  tin   scattered points in national coordinates, their Delaunay triangles
        (matplotlib), and the length of the contours of every level by
        matplotlib's tricontour;
  grid  a grid of single-precision node heights (one hill on a slope, no
        saddle cell at any level) and the length of every level by
        contourpy's marching squares.
No height lies on a level, so that no contour runs through a vertex.
Run: /usr/bin/python3 contour_reference.py > contour_reference.txt
"""
import math

import matplotlib

matplotlib.use("Agg")
import contourpy  # noqa: E402
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from matplotlib.tri import Triangulation  # noqa: E402

X0, Y0 = 5789000.0, 4640000.0
STEP = 0.5


def path_length(xy):
    xy = np.asarray(xy, dtype=np.float64)
    if len(xy) < 2:
        return 0.0
    return float(np.hypot(np.diff(xy[:, 0]), np.diff(xy[:, 1])).sum())


def levels_between(lo, hi):
    k0, k1 = math.ceil(lo / STEP), math.floor(hi / STEP)
    return [k * STEP for k in range(k0, k1 + 1)]


def clear_of_levels(h):
    # No height within 1e-6 m of a level.
    return np.all(np.abs(h / STEP - np.round(h / STEP)) * STEP > 1e-6)


def tin():
    rng = np.random.default_rng(20261217)
    n = 400
    x = X0 + rng.uniform(0, 120, n)
    y = Y0 + rng.uniform(0, 90, n)
    h = 100 + 0.04 * (x - X0) + 3 * np.sin((x - X0) / 19) * np.cos((y - Y0) / 23) + rng.uniform(0, 0.2, n)
    assert clear_of_levels(h)
    t = Triangulation(x - X0, y - Y0)
    tri = Triangulation(x, y, t.triangles)
    levels = levels_between(h.min(), h.max())
    cs = plt.tricontour(tri, h, levels=levels)
    print("tin", n, len(tri.triangles), STEP)
    for a, b, c in zip(x, y, h):
        print("%.17g %.17g %.17g" % (a, b, c))
    for a, b, c in tri.triangles:
        print(a, b, c)
    print("levels", len(levels))
    for level, segs in zip(cs.levels, cs.allsegs):
        print("%.17g %.9f" % (level, sum(path_length(s) for s in segs)))
    plt.close("all")


def saddle(c, level):
    above = [v > level for v in c]
    return above[0] == above[2] and above[1] == above[3] and above[0] != above[1]


def grid():
    nx, ny, d = 40, 30, 2.5
    xs = X0 + np.arange(nx + 1) * d
    ys = Y0 + np.arange(ny + 1) * d
    gx, gy = np.meshgrid(xs - X0, ys - Y0, indexing="ij")
    hf = 100 + 0.05 * gx + 0.03 * gy + 6 * np.exp(-((gx - 55) ** 2 + (gy - 40) ** 2) / 900.0)
    h = hf.astype(np.float32).astype(np.float64)  # [i, j]: i along X
    near = np.abs(h / STEP - np.round(h / STEP)) * STEP <= 1e-6
    h = np.where(near, h + 1e-3, h).astype(np.float32).astype(np.float64)
    assert clear_of_levels(h)
    levels = levels_between(h.min(), h.max())
    for i in range(nx):
        for j in range(ny):
            c = (h[i, j], h[i + 1, j], h[i + 1, j + 1], h[i, j + 1])
            assert not any(saddle(c, lv) for lv in levels), (i, j)
    gen = contourpy.contour_generator(xs, ys, h.T, name="serial", line_type=contourpy.LineType.Separate)
    print("grid", nx, ny, "%.17g %.17g %.17g %.17g" % (xs[0], xs[-1], ys[0], ys[-1]), STEP)
    print(" ".join("%.9g" % v for v in h.ravel()))
    print("levels", len(levels))
    for level in levels:
        print("%.17g %.9f" % (level, sum(path_length(s) for s in gen.lines(level))))


if __name__ == "__main__":
    tin()
    grid()
