#!/usr/bin/env python3
"""Writes terrain_reference.txt, the reference of the terrain model tests.

Points in national coordinates (a fixed generator, no three on one line in
practice); then:
  spline  the nodes of a grid by scipy's RBFInterpolator (thin-plate spline,
          degree 1, k nearest neighbours), rounded to single precision;
  idw     the same nodes by inverse distance squared over the 10 nearest
          (cKDTree + numpy);
  hull    the convex hull's area and vertex count (scipy), for the triangle
          counts and the area the triangles must cover;
  plane   the volumes above and below a level of the plane H = a + bX + cY
          over the hull, by exact integration (shapely clips the hull);
  bilinear the integral of the bilinear surface of a grid by Gauss-Legendre.
Run: python3 terrain_reference.py > terrain_reference.txt
"""
import numpy as np
from scipy.interpolate import RBFInterpolator
from scipy.spatial import cKDTree, ConvexHull
from shapely.geometry import Polygon, box
from shapely.ops import split

N = 300
K = 20
X0, Y0 = 5789000.0, 4640000.0


def points():
    s = 12345
    out = []
    for i in range(N):
        s = (s * 1103515245 + 12345) % 2**31
        x = X0 + (s % 100000) / 1000.0
        s = (s * 1103515245 + 12345) % 2**31
        y = Y0 + (s % 80000) / 1000.0
        h = 100 + 3 * np.sin((x - X0) / 17) + 2 * np.cos((y - Y0) / 11) + 0.01 * (x - X0)
        out.append((x, y, round(h, 3)))
    return np.array(out)


def main():
    p = points()
    print("points", N)
    for x, y, h in p:
        print("%.3f %.3f %.3f" % (x, y, h))
    xmin, xmax, ymin, ymax = p[:, 0].min(), p[:, 0].max(), p[:, 1].min(), p[:, 1].max()
    nx, ny = 25, 20
    nodes = np.array([(xmin + i * (xmax - xmin) / nx, ymin + j * (ymax - ymin) / ny)
                      for i in range(nx + 1) for j in range(ny + 1)])
    rbf = RBFInterpolator(p[:, :2], p[:, 2], neighbors=K, kernel="thin_plate_spline", degree=1)
    sp = rbf(nodes).astype(np.float32)
    print("spline", K, nx, ny)
    print(" ".join("%.9g" % v for v in sp))
    tree = cKDTree(p[:, :2])
    d, idx = tree.query(nodes, k=10)
    w = np.where(d <= 0.00001, 100.0, 1.0 / np.maximum(d, 1e-300) ** 2)
    idw = (w * p[idx, 2]).sum(axis=1) / w.sum(axis=1)
    print("idw")
    print(" ".join("%.12f" % v for v in idw))
    hull = ConvexHull(p[:, :2])
    print("hull %.9f %d" % (hull.volume, len(hull.vertices)))
    # A plane over the hull, cut at a level through its middle.
    a, b, c = 100.0, 0.02, -0.03
    poly = Polygon(p[hull.vertices, :2] - [X0, Y0])
    level = a + b * poly.centroid.x + c * poly.centroid.y

    def f(x, y):
        return a + b * x + c * y
    # The half-planes f >= level and f < level, as big boxes cut by the line.
    big = box(-1e4, -1e4, 1e4, 1e4)
    # f = level: y = (level - a - b x) / c
    line_pts = [(-1e4, (level - a - b * -1e4) / c), (1e4, (level - a - b * 1e4) / c)]
    from shapely.geometry import LineString
    parts = split(big, LineString(line_pts))
    up = down = 0.0
    for part in parts.geoms:
        piece = poly.intersection(part)
        if piece.is_empty:
            continue
        v = piece.area * (f(piece.centroid.x, piece.centroid.y) - level)
        if v > 0:
            up += v
        else:
            down -= v
    print("plane %.17g %.17g %.17g %.17g %.17g %.17g" % (a, b, c, level, up, down))
    # Gauss-Legendre over the bilinear cells of a small grid.
    gx, gy, step = 6, 4, 2.5
    hs = np.array([[100 + np.sin(i) + 0.5 * np.cos(j * 1.3) + 0.1 * i * j for j in range(gy + 1)] for i in range(gx + 1)],
                  dtype=np.float32).astype(np.float64)
    t, wt = np.polynomial.legendre.leggauss(4)
    total = 0.0
    for i in range(gx):
        for j in range(gy):
            for u, wu in zip(t, wt):
                for v, wv in zip(t, wt):
                    s, r = (u + 1) / 2, (v + 1) / 2
                    z = hs[i, j] * (1 - s) * (1 - r) + hs[i + 1, j] * s * (1 - r) + hs[i, j + 1] * (1 - s) * r + hs[i + 1, j + 1] * s * r
                    total += wu * wv / 4 * step * step * (z - 99.0)
    print("bilinear", gx, gy, step)
    print(" ".join("%.9g" % v for v in hs.ravel()))
    print("%.12f" % total)


if __name__ == "__main__":
    main()
