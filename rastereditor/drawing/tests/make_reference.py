#!/usr/bin/python3
"""Writes data/reference.txt: clipping and point-in-polygon answers of shapely
and Bezier, arc and ellipse points of numpy, for geometry_test.cpp.

    /usr/bin/python3 make_reference.py   (Debian python3-shapely, python3-numpy)
"""
import os

import numpy as np
from shapely.geometry import LineString, Point, Polygon, box

BOX = (2.0, 3.0, 8.0, 7.0)
rng = np.random.default_rng(20261229)
out = []


def f(v):
    return repr(float(v))


def star_polygon(n):
    cx, cy = rng.uniform(0, 10, 2)
    angles = np.sort(rng.uniform(0, 2 * np.pi, n))
    radii = rng.uniform(0.5, 6, n)
    return [(cx + r * np.cos(a), cy + r * np.sin(a)) for a, r in zip(angles, radii)]


clip = box(*BOX)
out.append("box " + " ".join(f(v) for v in BOX))

for _ in range(1000):
    x0, y0, x1, y1 = rng.uniform(-2, 12, 4)
    g = LineString([(x0, y0), (x1, y1)]).intersection(clip)
    head = "seg " + " ".join(f(v) for v in (x0, y0, x1, y1))
    if g.is_empty or g.geom_type != "LineString":
        out.append(head + " none")
    else:
        (ax, ay), (bx, by) = list(g.coords)
        # shapely keeps the segment's direction
        out.append(head + " " + " ".join(f(v) for v in (ax, ay, bx, by)))

for _ in range(1000):
    pts = star_polygon(int(rng.integers(3, 12)))
    if not Polygon(pts).is_valid:
        continue
    area = Polygon(pts).intersection(clip).area
    out.append("poly %d %s %s" % (len(pts), " ".join(f(c) for p in pts for c in p), f(area)))

for _ in range(1000):
    pts = star_polygon(int(rng.integers(3, 12)))
    poly = Polygon(pts)
    if not poly.is_valid:
        continue
    px, py = rng.uniform(0, 10, 2)
    if poly.exterior.distance(Point(px, py)) < 1e-9:
        continue
    inside = 1 if poly.contains(Point(px, py)) else 0
    out.append("inside %d %s %s %s %d" % (len(pts), " ".join(f(c) for p in pts for c in p), f(px), f(py), inside))

for _ in range(50):
    p = rng.uniform(-10, 10, (4, 2))
    n = int(rng.integers(2, 60))
    t = np.arange(1, n) / n
    c = 3 * (p[1] - p[0])
    b = 3 * (p[2] - p[1]) - c
    a = p[3] - p[0] - c - b
    mid = np.outer(t ** 3, a) + np.outer(t ** 2, b) + np.outer(t, c) + p[0]
    pts = np.vstack([p[0], mid, p[3]])
    out.append("bezier %d %s %s" % (n, " ".join(f(v) for v in p.ravel()), " ".join(f(v) for v in pts.ravel())))

for _ in range(50):
    # three points on a circle, not collinear
    cx, cy, r = rng.uniform(-10, 10), rng.uniform(-10, 10), rng.uniform(0.5, 20)
    a0, a1, a2 = rng.uniform(0, 2 * np.pi, 3)
    p = np.array([[cx + r * np.cos(a), cy + r * np.sin(a)] for a in (a0, a1, a2)])
    n = int(rng.integers(3, 60))
    # centre from the perpendicular bisectors
    A = np.array([p[1] - p[0], p[2] - p[0]]) * 2
    rhs = np.array([p[1] @ p[1] - p[0] @ p[0], p[2] @ p[2] - p[0] @ p[0]])
    centre = np.linalg.solve(A, rhs)
    radius = np.hypot(*(p[0] - centre))
    s0 = np.arctan2(*(p[0] - centre)[::-1]) % (2 * np.pi)
    s2 = np.arctan2(*(p[2] - centre)[::-1]) % (2 * np.pi)
    # the sweep that passes the middle point
    ccw = (s2 - s0) % (2 * np.pi)
    s1 = (np.arctan2(*(p[1] - centre)[::-1]) - s0) % (2 * np.pi)
    sweep = ccw if s1 < ccw else ccw - 2 * np.pi
    ts = s0 + sweep * np.arange(n) / (n - 1)
    pts = np.column_stack([centre[0] + radius * np.cos(ts), centre[1] + radius * np.sin(ts)])
    out.append("arc %d %s %s" % (n, " ".join(f(v) for v in p.ravel()), " ".join(f(v) for v in pts.ravel())))

for _ in range(50):
    p = rng.uniform(-10, 10, (2, 2))
    n = int(rng.integers(50, 200))
    angle = rng.uniform(-np.pi, np.pi)
    q = int(np.round(n / 4))  # numpy rounds halves to even, as the element does
    c = p.mean(axis=0)
    rx, ry = abs(p[1] - p[0]) / 2
    pts = np.zeros((4 * q + 1, 2))
    for i in range(q + 1):
        t = i * 2 * np.pi / n
        dx, dy = rx * np.cos(t), ry * np.sin(t)
        pts[i] = (c[0] + dx, c[1] + dy)
        pts[2 * q - i] = (c[0] - dx, c[1] + dy)
        pts[2 * q + i] = (c[0] - dx, c[1] - dy)
        pts[4 * q - i] = (c[0] + dx, c[1] - dy)
    rot = np.array([[np.cos(angle), -np.sin(angle)], [np.sin(angle), np.cos(angle)]])
    pts = (pts - c) @ rot.T + c
    out.append("ellipse %d %s %s %s" % (n, " ".join(f(v) for v in p.ravel()), f(angle),
                                        " ".join(f(v) for v in pts.ravel())))

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "data", "reference.txt"), "w") as fh:
    fh.write("\n".join(out) + "\n")
