#!/usr/bin/python3
"""Writes data/mapmeasure_reference.txt: areas, offset lines and chainage
points of the map measuring window computed by GEOS through shapely
(Debian package python3-shapely).

Coordinates are X north, Y east; shapely gets (Y, X) so that its right side
is the surveyor's right. Lines:
  area n X1 Y1 ... Xn Yn A
  offset d n X1 Y1 ... Xn Yn m OX1 OY1 ... OXm OYm
  divide n X1 Y1 ... Xn Yn k c1 ... ck PX1 PY1 ... PXk PYk
Run by hand; the output is committed.
"""
import os
import random

from shapely.geometry import LineString, Polygon


def fmt(v):
    return "%.6f" % v


def polyline(rng, n, start, step, turn):
    x, y = start
    az = rng.uniform(0, 6.283)
    pts = [(x, y)]
    for _ in range(n - 1):
        az += rng.uniform(-turn, turn)
        s = rng.uniform(*step)
        import math
        x += s * math.cos(az)
        y += s * math.sin(az)
        pts.append((round(x, 6), round(y, 6)))
    return pts


def main():
    rng = random.Random(53)
    out = []
    for i in range(12):
        import math
        n = rng.randint(3, 12)
        cx, cy = rng.uniform(5000, 6000), rng.uniform(7000, 8000)
        angs = sorted(rng.uniform(0, 2 * math.pi) for _ in range(n))
        if i % 2:
            angs.reverse()
        pts = [(cx + rng.uniform(20, 200) * math.cos(a), cy + rng.uniform(20, 200) * math.sin(a)) for a in angs]
        pts = [(round(x, 6), round(y, 6)) for x, y in pts]
        area = Polygon([(y, x) for x, y in pts]).area
        out.append("area %d %s %s" % (n, " ".join(fmt(x) + " " + fmt(y) for x, y in pts), fmt(area)))
    for i in range(12):
        n = rng.randint(2, 8)
        pts = polyline(rng, n, (rng.uniform(5000, 6000), rng.uniform(7000, 8000)), (15, 80), 1.2)
        d = rng.choice([1, -1]) * rng.uniform(0.5, 6)
        line = LineString([(y, x) for x, y in pts])
        side = "right" if d > 0 else "left"
        off = line.parallel_offset(abs(d), side, join_style=2)
        coords = list(off.coords)
        first = (pts[0][1], pts[0][0])
        # Oriented as the input runs (shapely 1.8 reverses right-hand offsets).
        def dist(c):
            return (c[0] - first[0]) ** 2 + (c[1] - first[1]) ** 2
        if dist(coords[-1]) < dist(coords[0]):
            coords.reverse()
        out.append("offset %s %d %s %d %s" % (fmt(d), n, " ".join(fmt(x) + " " + fmt(y) for x, y in pts),
                                             len(coords), " ".join(fmt(y) + " " + fmt(x) for x, y in coords)))
    for i in range(10):
        n = rng.randint(2, 10)
        pts = polyline(rng, n, (rng.uniform(5000, 6000), rng.uniform(7000, 8000)), (5, 120), 2.5)
        line = LineString([(y, x) for x, y in pts])
        k = rng.randint(1, 12)
        cs = sorted(rng.uniform(0, line.length) for _ in range(k))
        ps = [line.interpolate(c) for c in cs]
        out.append("divide %d %s %d %s %s" % (n, " ".join(fmt(x) + " " + fmt(y) for x, y in pts), k,
                                             " ".join(fmt(c) for c in cs),
                                             " ".join(fmt(p.y) + " " + fmt(p.x) for p in ps)))
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "data", "mapmeasure_reference.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
