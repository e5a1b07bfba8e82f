#!/usr/bin/env python3
"""Writes proj_points.txt: points placed in each 1965 zone and each 2000 zone
by PROJ. Run from this folder: python3 make_proj_points.py > proj_points.txt
Each line: EPSG code, latitude, longitude, X (north), Y (east)."""
import random
import subprocess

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
print("# epsg scheme zone latitude longitude X Y  (cs2cs EPSG:4326 EPSG:<epsg> -f %.4f)")
for epsg, scheme, zone, (la0, la1), (lo0, lo1) in ZONES:
    pts = [(round(rnd.uniform(la0, la1), 6), round(rnd.uniform(lo0, lo1), 6)) for _ in range(12)]
    inp = "".join(f"{la} {lo}\n" for la, lo in pts)
    out = subprocess.run(["cs2cs", "EPSG:4326", f"EPSG:{epsg}", "-f", "%.4f"],
                         input=inp, capture_output=True, text=True, check=True).stdout
    for (la, lo), line in zip(pts, out.splitlines()):
        x, y = line.split()[:2]
        print(epsg, scheme, zone, la, lo, x, y)
