#!/usr/bin/python3
"""Writes data/divisions.txt, the reference of the parallel divisions (run
from anywhere; needs Debian's python3-shapely).

Each case: a polygon (X north, Y east), a direction d and a target area S.
shapely cuts the polygon with the half-plane right of a line of direction d
(the points V with n.V >= c, n = (-dY, dX) / |d|) and c is halved until the
cut holds S; the line's offset c is written with the case.

Lines: "case <n> <dX> <dY> <S> <c>" followed by n lines "<X> <Y>".
"""
import math
import os
import random

from shapely.geometry import Polygon

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")


def star(rng, cx, cy):
    # Radii that jump at increasing angles: simple, mostly non-convex.
    n = rng.randint(5, 30)
    angles = sorted(rng.uniform(0, 2 * math.pi) for _ in range(n))
    return [(round(cx + rng.uniform(10, 300) * math.cos(a), 3), round(cy + rng.uniform(10, 300) * math.sin(a), 3))
            for a in angles]


def right_area(poly, nx, ny, c, span):
    # The half-plane n.V >= c as a large quadrilateral.
    px, py = nx * c, ny * c  # a point of the line
    tx, ty = -ny, nx         # along the line
    big = span * 10
    half = Polygon([(px - tx * big, py - ty * big), (px + tx * big, py + ty * big),
                    (px + tx * big + nx * big, py + ty * big + ny * big),
                    (px - tx * big + nx * big, py - ty * big + ny * big)])
    return poly.intersection(half).area


def solve(pts, dx, dy, s):
    poly = Polygon(pts)
    ln = math.hypot(dx, dy)
    nx, ny = -dy / ln, dx / ln
    proj = [nx * x + ny * y for x, y in pts]
    lo, hi = min(proj), max(proj)
    span = max(abs(v) for p in pts for v in p) + (hi - lo) + 1
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        if right_area(poly, nx, ny, mid, span) > s:
            lo = mid
        else:
            hi = mid
    return 0.5 * (lo + hi)


def main():
    rng = random.Random(49)
    cases = [([(0, 0), (0, 10), (10, 10), (10, 0)], 1.0, 0.0, 30.0)]
    # The U-shape and the 12-point star of the division window's tests.
    cases.append(([(0, 0), (0, 100), (100, 100), (100, 70), (30, 70), (30, 30), (100, 30), (100, 0)], 0.0, 1.0, 3600.0))
    cases.append(([(100, 50), (67.321, 60), (75, 93.301), (50, 70), (25, 93.301), (32.679, 60), (0, 50), (32.679, 40),
                   (25, 6.699), (50, 30), (75, 6.699), (67.321, 40)], 0.3, 1.0, 600.0))
    for _ in range(40):
        cx, cy = (5500000.0, 7400000.0) if rng.random() < 0.5 else (0.0, 0.0)
        pts = star(rng, cx, cy)
        poly = Polygon(pts)
        if not poly.is_valid:
            continue
        a = rng.uniform(0, 2 * math.pi)
        cases.append((pts, math.cos(a), math.sin(a), round(poly.area * rng.uniform(0.05, 0.95), 3)))
    with open(os.path.join(HERE, "divisions.txt"), "w") as f:
        for pts, dx, dy, s in cases:
            c = solve(pts, dx, dy, s)
            f.write("case %d %.17g %.17g %.17g %.17g\n" % (len(pts), dx, dy, s, c))
            for x, y in pts:
                f.write("%.17g %.17g\n" % (x, y))


if __name__ == "__main__":
    main()
