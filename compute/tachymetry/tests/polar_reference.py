#!/usr/bin/python3
"""Writes data/polar_reference.txt: pickets of a station on a known point
oriented 0, computed by Total Open Station's polar_to_cartesian (Debian
package totalopenstation), in gon and in degrees-minutes-seconds (DDD.MMSS),
with slope and with horizontal distances.

Each line: unit dist_type distance hz zenith ih th N E H
(the station: N 5000, E 6000, H 100). Run by hand; the output is committed.
"""
import os
import random

from totalopenstation.formats.polar import polar_to_cartesian

N0, E0, H0 = 5000.0, 6000.0, 100.0


def dms(rng, low, high):
    d = rng.randint(low, high - 1)
    return float("%d.%02d%02d" % (d, rng.randint(0, 59), rng.randint(0, 59)))


def main():
    rng = random.Random(41)
    lines = []
    for unit in ("gon", "dms"):
        for i in range(20):
            dist_type = "s" if i % 2 == 0 else "h"
            d = round(rng.uniform(3, 400), 3)
            if unit == "gon":
                hz = round(rng.uniform(0, 400), 4)
                z = round(rng.uniform(60, 140), 4)
            else:
                hz = dms(rng, 0, 360)
                z = dms(rng, 55, 125)
            ih = round(rng.uniform(1.2, 1.7), 3)
            th = round(rng.uniform(0, 2.5), 3)
            p = polar_to_cartesian(unit, "z", dist_type, E0, N0, H0, d, hz, z, ih, th)
            # polar_to_cartesian puts the sine of the azimuth in x: easting.
            lines.append("%s %s %.3f %.4f %.4f %.3f %.3f %.6f %.6f %.6f"
                         % (unit, dist_type, d, hz, z, ih, th, p["y"], p["x"], p["z"]))
    # The case of its own test.
    p = polar_to_cartesian("gon", "z", "s", 0, 0, 0, 24.567, 34.120, 100, 1.0, 1.5)
    assert abs(p["y"] - 21.1222) < 5e-5 and abs(p["x"] - 12.5455) < 5e-5 and abs(p["z"] + 0.5) < 5e-5
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "polar_reference.txt")
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
