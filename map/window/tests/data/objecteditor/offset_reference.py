#!/usr/bin/python3
"""Writes offset_expected.txt for objecteditor_test.cpp: the offsets of the
shapes below by GEOS through shapely (python3-shapely) with mitre joins.

Coordinates are the editor's (X north, Y east); shapely gets them as (Y, X),
so that "right" means the same on both sides. Open lines: parallel_offset;
closed rings: the polygon grown (ring counter-clockwise on the map) or
shrunk (clockwise) by |d|. Each block: "shape <name> <d> <count>", then the
offset's vertices "X Y" (a ring without its repeated first vertex)."""
import os

from shapely.geometry import LineString, Polygon
from shapely.geometry.polygon import orient

here = os.path.dirname(os.path.abspath(__file__))

OPEN = {
    "segment": ([(0, 0), (10, 0)], 1.0),
    "corner": ([(0, 0), (10, 0), (10, 10)], 1.0),
    "cornerleft": ([(0, 0), (10, 0), (10, 10)], -2.0),
    "zigzag": ([(0, 0), (5, 3), (9, -1), (15, 4), (22, 0)], 0.75),
}
CLOSED = {
    "clockwise": ([(0, 0), (10, 0), (10, 10), (0, 10)], 1.0),
    "counterclockwise": ([(0, 0), (0, 10), (10, 10), (10, 0)], 1.0),
    "pentagon": ([(0, 0), (12, 3), (15, 14), (4, 20), (-6, 9)], 0.5),
}


def swap(points):
    return [(y, x) for x, y in points]


lines = []
for name, (pts, d) in OPEN.items():
    line = LineString(swap(pts))
    off = line.parallel_offset(abs(d), "right" if d > 0 else "left", join_style=2, mitre_limit=1e9)
    coords = list(off.coords)
    # Older GEOS gave a right offset backwards: the line's own direction.
    first = pts[0]
    if abs(coords[0][1] - first[0]) + abs(coords[0][0] - first[1]) > abs(coords[-1][1] - first[0]) + abs(coords[-1][0] - first[1]):
        coords.reverse()
    lines.append("shape %s %r %d" % (name, d, len(coords)))
    lines += ["%.12f %.12f" % (x, y) for (y, x) in coords]
for name, (pts, d) in CLOSED.items():
    poly = Polygon(swap(pts))
    # Right of the rows: inside a ring that runs clockwise on the map.
    clockwise = not orient(poly, 1.0).exterior.coords[:] == poly.exterior.coords[:]
    grow = (d > 0) != clockwise
    out = poly.buffer(abs(d) if grow else -abs(d), join_style=2, mitre_limit=1e9)
    coords = list(out.exterior.coords)[:-1]
    lines.append("shape %s %r %d" % (name, d, len(coords)))
    lines += ["%.12f %.12f" % (x, y) for (y, x) in coords]

with open(os.path.join(here, "offset_expected.txt"), "w") as f:
    f.write("\n".join(lines) + "\n")
