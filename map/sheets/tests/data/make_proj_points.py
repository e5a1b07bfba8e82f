#!/usr/bin/env python3
"""Writes proj_points.txt: points placed in each 1965 zone and each 2000 zone
by PROJ. Run from this folder: python3 make_proj_points.py > proj_points.txt
Each line: EPSG code, scheme, zone, latitude, longitude, X (north), Y (east),
and the 1:10000 and 1:500 designations of the point worked out here from the
division's arithmetic (a point on a boundary goes to the northern and western
sheet), independently of the library."""
import math
import random
import subprocess
from fractions import Fraction

ORIGINS_1965 = {1: (5680000, 4352000), 2: (6000000, 4352000), 3: (6160000, 3264000),
                4: (5800000, 3520000), 5: (1000000, 128000)}


def idx(d, size):
    """Index of the cell holding distance d from the north or west edge."""
    return max(math.ceil(d / size) - 1, 0)


def quarter(dx, dy, h, w):
    return str(idx(dx, h) % 2 * 2 + idx(dy, w) % 2 + 1)


def cell(dx, dy, h, w):
    return "%02d" % (idx(dx, h) % 5 * 5 + idx(dy, w) % 5 + 1)


def names(scheme, zone, x, y):
    x, y = Fraction(x), Fraction(y)
    if scheme == "1965":
        north, west = ORIGINS_1965[zone]
        dx, dy = north - x, y - west
        top = "%d%d%d." % (zone, idx(dx, 40000), idx(dy, 64000))
        top += "".join(quarter(dx, dy, h, w) for h, w in ((20000, 32000), (10000, 16000),
                                                        (5000, 8000)))
        # Distances from the 1:10000 sheet's own corner.
        dx -= idx(dx, 5000) * 5000
        dy -= idx(dy, 8000) * 8000
    else:
        r = math.floor((x - 4920000) / 5000)
        west = zone * 1000000 + 332000
        c = math.floor((y - west) / 8000)
        top = "%d.%d.%d" % (zone, r, c)
        dx, dy = 4920000 + 5000 * (r + 1) - x, y - west - 8000 * c
    low = cell(dx, dy, 1000, 1600) + quarter(dx, dy, 500, 800) + quarter(dx, dy, 250, 400)
    return top, top + "." + low

# EPSG code, scheme, zone, latitude range, longitude range
ZONES = [
    (3120, "1965", 1, (49.6, 51.6), (20.0, 22.2)),
    (2172, "1965", 2, (52.3, 53.8), (20.4, 22.6)),
    (2173, "1965", 3, (52.9, 54.3), (15.8, 18.2)),
    (2174, "1965", 4, (50.9, 52.4), (15.5, 17.8)),
    (2175, "1965", 5, (49.8, 50.4), (18.6, 19.3)),
    (2176, "2000", 5, (50.3, 54.0), (14.2, 16.4)),
    (2177, "2000", 6, (49.5, 54.7), (16.6, 19.4)),
    (2178, "2000", 7, (49.1, 54.3), (19.6, 22.4)),
    (2179, "2000", 8, (49.1, 54.2), (22.6, 24.1)),
]

rnd = random.Random(2000)
print("# epsg scheme zone latitude longitude X Y name10000 name500"
      "  (X Y: cs2cs EPSG:4326 EPSG:<epsg> -f %.4f)")
for epsg, scheme, zone, (la0, la1), (lo0, lo1) in ZONES:
    pts = [(round(rnd.uniform(la0, la1), 6), round(rnd.uniform(lo0, lo1), 6)) for _ in range(12)]
    inp = "".join(f"{la} {lo}\n" for la, lo in pts)
    out = subprocess.run(["cs2cs", "EPSG:4326", f"EPSG:{epsg}", "-f", "%.4f"],
                         input=inp, capture_output=True, text=True, check=True).stdout
    for (la, lo), line in zip(pts, out.splitlines()):
        x, y = line.split()[:2]
        print(epsg, scheme, zone, la, lo, x, y, *names(scheme, zone, x, y))
