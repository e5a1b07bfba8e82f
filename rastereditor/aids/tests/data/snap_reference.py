#!/usr/bin/python3
"""Writes snap_reference.txt: intersection points of random crossing segment
pairs and the projections of points onto random segments, computed by GEOS
through shapely (Debian package python3-shapely).

World window 0 .. 1000 at one unit per pixel. Lines:
  cross AX AY BX BY CX CY DX DY PX PY     the crossing P of AB and CD
  foot AX AY BX BY QX QY FX FY NX NY GX GY
                                          F = interpolate(project(Q)) on AB; N a
                                          point 3 units off AB beside F, G its foot
Feet are kept only where the projections fall inside the segment, N away
from its ends. Run by
hand; the output is committed.
"""
import os
import random

from shapely.geometry import LineString, Point


def fmt(v):
    return "%.17g" % v


def main():
    rng = random.Random(20261229)
    out = []
    n = 0
    while n < 1000:
        pts = [(rng.uniform(50, 950), rng.uniform(50, 950)) for _ in range(4)]
        a = LineString(pts[0:2])
        b = LineString(pts[2:4])
        if a.length < 40 or b.length < 40:
            continue
        x = a.intersection(b)
        if x.geom_type != "Point":
            continue
        # Crossings near an end would also hit that end as a vertex.
        if min(Point(p).distance(x) for p in pts) < 10:
            continue
        out.append("cross " + " ".join(fmt(c) for p in pts for c in p) + " " + fmt(x.x) + " " + fmt(x.y))
        n += 1
    n = 0
    while n < 1000:
        a = (rng.uniform(50, 950), rng.uniform(50, 950))
        b = (rng.uniform(50, 950), rng.uniform(50, 950))
        seg = LineString([a, b])
        if seg.length < 40:
            continue
        q = (rng.uniform(0, 1000), rng.uniform(0, 1000))
        d = seg.project(Point(q))
        if d <= 1 or d >= seg.length - 1:
            continue
        f = seg.interpolate(d)
        ux, uy = (b[0] - a[0]) / seg.length, (b[1] - a[1]) / seg.length
        s = rng.uniform(-3, 3)
        near = (f.x - 3 * uy + s * ux, f.y + 3 * ux + s * uy)
        dn = seg.project(Point(near))
        # Near an end the end's vertex is hit first.
        if dn <= 10 or dn >= seg.length - 10:
            continue
        g = seg.interpolate(dn)
        out.append("foot " + " ".join(fmt(c) for c in (a[0], a[1], b[0], b[1], q[0], q[1], f.x, f.y, near[0], near[1], g.x, g.y)))
        n += 1
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "snap_reference.txt"), "w") as fh:
        fh.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
