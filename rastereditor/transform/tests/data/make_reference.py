#!/usr/bin/env python3
"""Regenerates corners_reference.txt, the reference of the raster transformation tests.

Run from anywhere: python3 make_reference.py  (needs proj's cct and projinfo, and numpy).
For each sheet (a georeference and a size in pixels) its four corners, lower left,
lower right, upper right, upper left, are converted by `cct` through the Helmert
pipeline of compute/coords/tests/data/make_reference.py (points on the Krasowski
ellipsoid, height 0), and numpy fits the least-squares rotation between the source
and the converted corners.
Lines:
  sheet <name> <direction> <zone65> <zone2000> <InsertX> <InsertY> <PixelSizeX> <PixelSizeY> <w> <h>
  corner <name> <i> <N> <E> <N'> <E'>
  angle <name> <radians>
"""
import importlib.util
import os
import subprocess

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
COORDS = os.path.join(HERE, "..", "..", "..", "..", "compute", "coords", "tests", "data", "make_reference.py")
found = importlib.util.spec_from_file_location("coords_reference", COORDS)
coords = importlib.util.module_from_spec(found)
found.loader.exec_module(coords)

S1965Z5 = coords.proj_string(2175)
S2000 = {2: coords.proj_string(2177), 3: coords.proj_string(2178)}  # meridians 18°, 21°

# name, direction, zone65, zone2000 (meridian number), InsertX, InsertY, PixelSizeX, PixelSizeY, w, h
SHEETS = [
    ("krakow", "65-2000", 5, 2, 239500.0, 874500.0, 2.5, -2.5, 400, 300),
    ("west", "65-2000", 5, 2, 205000.0, 842000.0, 0.5, -0.5, 2000, 1500),
    ("east21", "65-2000", 5, 3, 262000.0, 905000.0, 1.25, -1.25, 640, 480),
    ("back", "2000-65", 5, 2, 6570000.0, 5575000.0, 2.0, -2.0, 500, 400),
]


def corners(ix, iy, psx, psy, w, h):
    at = lambda c, r: (iy + r * psy, ix + c * psx)
    return [at(0, h), at(w, h), at(w, 0), at(0, 0)]


def pipeline(zone2000):
    return ("+proj=pipeline +step +inv " + S1965Z5 + " +step +proj=cart +ellps=krass +step +inv " + coords.HELMERT +
            " +step +inv +proj=cart +ellps=GRS80 +step " + S2000[zone2000])


def run_cct(args, rows):
    inp = "".join("%.6f %.6f %.6f\n" % r for r in rows)
    out = subprocess.run(["cct", "-d", "10"] + args, input=inp, capture_output=True, text=True, check=True).stdout
    return [[float(c) for c in line.split()[:3]] for line in out.splitlines()]


def convert(direction, zone2000, pts):
    pipe = pipeline(zone2000).split()
    if direction == "65-2000":
        out = run_cct(pipe, [(e, n, 0.0) for n, e in pts])
        return [(o[1], o[0]) for o in out]
    # Back: the GRS-80 height whose Krasowski height is 0, found by iterating.
    hs = [0.0] * len(pts)
    for _ in range(3):
        out = run_cct(["-I"] + pipe, [(e, n, hh) for (n, e), hh in zip(pts, hs)])
        hs = [hh - o[2] for hh, o in zip(hs, out)]
    return [(o[1], o[0]) for o in out]


def rotation(src, dst):
    s = np.array(src) - np.mean(src, axis=0)
    d = np.array(dst) - np.mean(dst, axis=0)
    # dN = a dn - b de, dE = b dn + a de
    A = np.vstack([np.column_stack([s[:, 0], -s[:, 1]]), np.column_stack([s[:, 1], s[:, 0]])])
    y = np.concatenate([d[:, 0], d[:, 1]])
    (a, b), *_ = np.linalg.lstsq(A, y, rcond=None)
    return float(np.arctan2(b, a))


def main():
    lines = ["# corners: cct -d 10 <pipeline>; 1965 zone 5 is EPSG:2175, 2000 at 18 and 21 EPSG:2177 and 2178",
             "# 1965 -> 2000: " + pipeline(2),
             "# angle: numpy.linalg.lstsq of dN = a dn - b de, dE = b dn + a de on centred corners, arctan2(b, a)"]
    for name, direction, z65, z2000, ix, iy, psx, psy, w, h in SHEETS:
        src = corners(ix, iy, psx, psy, w, h)
        dst = convert(direction, z2000, src)
        lines.append("sheet %s %s %d %d %.6f %.6f %.9f %.9f %d %d" % (name, direction, z65, z2000, ix, iy, psx, psy, w, h))
        for i, ((n, e), (N, E)) in enumerate(zip(src, dst)):
            lines.append("corner %s %d %.6f %.6f %.6f %.6f" % (name, i, n, e, N, E))
        lines.append("angle %s %.15e" % (name, rotation(src, dst)))
    with open(os.path.join(HERE, "corners_reference.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
