#!/usr/bin/python3
"""Writes data/segmentfaces.txt: random networks of boundary segments on a
jittered grid (so that no two cross) and shapely's faces of each.

  N <network>             a network starts
  S <id> <p1> <x1> <y1> <p2> <x2> <y2>
  F <area>                the exterior area of one face of polygonize_full
  E <id>                  a segment among polygonize_full's dangles or cuts

Needs Debian's python3-shapely.
"""
import os
import random

from shapely.geometry import LineString, Polygon
from shapely.ops import polygonize_full, unary_union

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")


def network(rng, n, keep):
    pts = {}
    for i in range(n):
        for j in range(n):
            pts[(i, j)] = (round(5000 + i * 20 + rng.uniform(-4, 4), 3), round(7000 + j * 20 + rng.uniform(-4, 4), 3))
    pid = {k: 100 + idx for idx, k in enumerate(sorted(pts))}
    segs = []
    for (i, j) in sorted(pts):
        for (di, dj) in ((1, 0), (0, 1)):
            o = (i + di, j + dj)
            if o in pts and rng.random() < keep:
                a, b = ((i, j), o) if rng.random() < 0.5 else (o, (i, j))
                segs.append((pid[a], pts[a], pid[b], pts[b]))
    return segs


def main():
    rng = random.Random(49)
    out = []
    for k in range(12):
        segs = network(rng, rng.randint(3, 9), rng.uniform(0.6, 0.95))
        out.append("N %d" % k)
        lines = []
        for sid, (p1, a, p2, b) in enumerate(segs, start=1):
            out.append("S %d %d %.3f %.3f %d %.3f %.3f" % (sid, p1, a[0], a[1], p2, b[0], b[1]))
            lines.append(LineString([a, b]))
        polys, cuts, dangles, invalid = polygonize_full(unary_union(lines))
        for p in sorted(polys.geoms, key=lambda g: Polygon(g.exterior).area):
            out.append("F %.9f" % Polygon(p.exterior).area)
        loose = list(cuts.geoms) + list(dangles.geoms)
        for sid, (p1, a, p2, b) in enumerate(segs, start=1):
            mid = LineString([a, b]).interpolate(0.5, normalized=True)
            if any(g.distance(mid) < 1e-9 for g in loose):
                out.append("E %d" % sid)
    with open(os.path.join(HERE, "segmentfaces.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
