#!/usr/bin/python3
"""Writes the reference files of the cadastre tests (run from anywhere):

  data/rings.txt       random simple polygons with shapely's areas
  data/shares.txt      a parcel, land uses and shapely's intersection areas
  data/projscale.txt   PROJ's point scale of the 1992 system at a point

Needs Debian's python3-shapely and proj-bin.
"""
import os
import random
import math
import subprocess

from shapely.geometry import Polygon

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")


def star_polygon(rng, cx, cy):
    # Points at increasing angles around a centre: a simple polygon.
    n = rng.randint(3, 40)
    angles = sorted(rng.uniform(0, 2 * math.pi) for _ in range(n))
    pts = []
    for a in angles:
        r = rng.uniform(5, 500)
        pts.append((round(cx + r * math.cos(a), 2), round(cy + r * math.sin(a), 2)))
    return pts


def rings():
    rng = random.Random(48)
    out = []
    samples = [
        [(0, 0), (0, 10), (10, 10), (10, 0)],
        [(5432100.12, 6543210.55), (5432150.30, 6543215.10), (5432160.02, 6543290.77), (5432095.41, 6543280.00)],
        [(461197.24, 637253.16), (461297.24, 637253.16), (461297.24, 637353.16), (461197.24, 637353.16)],
    ]
    for s in samples:
        out.append(s)
    while len(out) < 1003:
        p = star_polygon(rng, rng.uniform(-1e5, 1e6), rng.uniform(-1e5, 1e6))
        if Polygon(p).is_valid and Polygon(p).area > 0:
            out.append(p)
    with open(os.path.join(HERE, "rings.txt"), "w") as f:
        f.write("# points x y ... area (shapely)\n")
        for p in out:
            f.write("%d %s %.9f\n" % (len(p), " ".join("%.2f %.2f" % xy for xy in p), Polygon(p).area))


def shares():
    parcel = [(0, 0), (0, 100), (80, 120), (100, 0)]
    lands = [
        ("R", [(-10, -10), (-10, 50), (50, 60), (40, -10)]),
        ("Ł", [(30, 20), (30, 130), (120, 130), (110, 30)]),
        ("R", [(50, -20), (60, 10), (130, 5)]),
    ]
    P = Polygon(parcel)
    with open(os.path.join(HERE, "shares.txt"), "w") as f:
        f.write("# parcel, then land uses: name n x y ...  intersection area (shapely)\n")
        f.write("%d %s %.9f\n" % (len(parcel), " ".join("%.2f %.2f" % xy for xy in parcel), P.area))
        for name, ring in lands:
            f.write("%s %d %s %.9f\n" % (name, len(ring), " ".join("%.2f %.2f" % xy for xy in ring),
                                         P.intersection(Polygon(ring)).area))


def projscale():
    cmd = ["proj", "-V", "+proj=tmerc", "+lat_0=0", "+lon_0=19", "+k=0.9993", "+x_0=500000",
           "+y_0=-5300000", "+ellps=GRS80"]
    text = subprocess.run(cmd, input="21 52\n", capture_output=True, text=True, check=True).stdout
    vals = {}
    for line in text.splitlines():
        if ":" not in line:
            continue
        key, rest = line.split(":", 1)
        vals[key.strip()] = rest.split()[0]
    with open(os.path.join(HERE, "projscale.txt"), "w") as f:
        f.write("# northing easting point-scale areal-scale (proj -V, 1992 system at 21E 52N)\n")
        f.write("%s %s %s %s\n" % (vals["Northing (y)"], vals["Easting (x)"], vals["Parallel scale (k)"],
                                   vals["Areal scale (s)"]))


if __name__ == "__main__":
    os.makedirs(HERE, exist_ok=True)
    rings()
    shares()
    projscale()
