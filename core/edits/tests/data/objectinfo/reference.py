#!/usr/bin/python3
"""Writes expected.txt for objectinfo_test.cpp from independent tools:

- "curve <name> <area>": the area enclosed by a closed curve made of the
  information window's cubic segments (tangents from the neighbours, scaled
  to the chord), integrated with scipy.integrate.quad as 1/2 of the loop
  integral of x dy - y dx;
- "polygon <name> <area> <length>": shapely's area and perimeter of a ring;
- "scale <X> <Y> <s>": s = m - 1 of the PL-2000 zone 7 (EPSG:2178) at the
  plane point (X north, Y east), from pyproj's get_factors.

Run it with the system python3 (python3-scipy, python3-shapely, python3-pyproj)."""
import math
import os

import pyproj
from scipy.integrate import quad
from shapely.geometry import Polygon

here = os.path.dirname(os.path.abspath(__file__))


def ellipse(n, a, b, cx, cy):
    return [(cx + a * math.cos(2 * math.pi * k / n), cy + b * math.sin(2 * math.pi * k / n)) for k in range(n)]


RINGS = {
    "square": [(0, 0), (0, 10), (10, 10), (10, 0)],
    "pentagon": [(0, 0), (3, 12), (14, 15), (20, 4), (9, -6)],
    "ellipse1500": ellipse(1500, 40.0, 25.0, 100.0, 200.0),
}


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def norm(u):
    return math.hypot(u[0], u[1])


def segment(p0, p1, p2, p3):
    d12, d01, d23 = sub(p2, p1), sub(p1, p0), sub(p3, p2)
    h = norm(d12)
    t1 = (d12[0] * norm(d01) + d01[0] * h, d12[1] * norm(d01) + d01[1] * h)
    t2 = (d23[0] * h + d12[0] * norm(d23), d23[1] * h + d12[1] * norm(d23))
    t1 = (t1[0] * h / norm(t1), t1[1] * h / norm(t1)) if norm(t1) > 1e-20 else t1
    t2 = (t2[0] * h / norm(t2), t2[1] * h / norm(t2)) if norm(t2) > 1e-20 else t2
    a1 = t1
    a2 = (3 * d12[0] - 2 * t1[0] - t2[0], 3 * d12[1] - 2 * t1[1] - t2[1])
    a3 = (-2 * d12[0] + t1[0] + t2[0], -2 * d12[1] + t1[1] + t2[1])

    def point(t):
        return (p1[0] + a1[0] * t + a2[0] * t * t + a3[0] * t ** 3, p1[1] + a1[1] * t + a2[1] * t * t + a3[1] * t ** 3)

    def deriv(t):
        return (a1[0] + 2 * a2[0] * t + 3 * a3[0] * t * t, a1[1] + 2 * a2[1] * t + 3 * a3[1] * t * t)

    def integrand(t):
        (x, y), (dx, dy) = point(t), deriv(t)
        return 0.5 * (x * dy - y * dx)

    return quad(integrand, 0.0, 1.0, epsabs=1e-13, epsrel=1e-13)[0]


lines = []
for name, ring in RINGS.items():
    n = len(ring)
    total = sum(segment(ring[(j - 1) % n], ring[j], ring[(j + 1) % n], ring[(j + 2) % n]) for j in range(n))
    lines.append("curve %s %.12f" % (name, abs(total)))
    poly = Polygon(ring)
    lines.append("polygon %s %.12f %.12f" % (name, poly.area, poly.length))

# A parcel in the PL-2000 zone 7 (meridian 21): its mean point.
X, Y = 5800050.0, 7500050.0
to_geo = pyproj.Transformer.from_crs("EPSG:2178", "EPSG:4326", always_xy=True)
lon, lat = to_geo.transform(Y, X)
m = pyproj.Proj("EPSG:2178").get_factors(lon, lat).meridional_scale
lines.append("scale %.3f %.3f %.15e" % (X, Y, m - 1))

with open(os.path.join(here, "expected.txt"), "w") as f:
    f.write("\n".join(lines) + "\n")
