#!/usr/bin/python3
"""Writes data/bowditch_1992.txt: a traverse tied at both ends (all four ties
by coordinates, the last station numbered like K1) in the 1992 system
(EPSG:2180) near 19°E 52°N, its observations made from known points and then
perturbed and rounded (sides to 0.1 mm, angles to 0.0001 g), and its
adjustment by the compass (Bowditch) rule with equal angular corrections,
computed with numpy; the sides are reduced for the mean height and by the
point scale pyproj gives at the running point (python3-numpy,
python3-pyproj). Run by hand; the output is committed.

Lines: "height H"; "scale X Y k" (the point scale at P2); "tie name number X
Y" for P1, P2, K1, K2; "station number angle side" (grads, metres);
"result L fk fkmax fx fy fl flmax"; "xy number X Y" per station.
"""
import os

import numpy as np
from pyproj import CRS, Proj, Transformer

RHO = 63.66197724
R = 6367650.0
H = 150.0

crs = CRS.from_epsg(2180)
to_plane = Transformer.from_crs("EPSG:4326", crs, always_xy=True)
to_geo = Transformer.from_crs(crs, "EPSG:4326", always_xy=True)
proj = Proj(crs)


def point_scale(x, y):
    lon, lat = to_geo.transform(y, x)
    return proj.get_factors(lon, lat).meridional_scale


def azimuth(a, b):
    return np.mod(np.arctan2(b[1] - a[1], b[0] - a[0]) * RHO, 400.0)


def main():
    rng = np.random.default_rng(42)
    e0, n0 = to_plane.transform(19.0, 52.0)
    p2 = np.array([n0, e0])
    # True stations: P2, five new points, K1.
    pts = [p2]
    heading = 60.0
    for _ in range(6):
        heading += rng.uniform(-35, 35)
        d = rng.uniform(180, 420)
        t = heading / RHO
        pts.append(pts[-1] + d * np.array([np.cos(t), np.sin(t)]))
    pts = np.array(pts)
    p1 = p2 + 300 * np.array([np.cos(250 / RHO), np.sin(250 / RHO)])
    k2 = pts[-1] + 280 * np.array([np.cos(20 / RHO), np.sin(20 / RHO)])
    # The ties as the task holds them.
    p1, k2 = np.round(p1, 4), np.round(k2, 4)
    pts[0], pts[-1] = np.round(pts[0], 4), np.round(pts[-1], 4)
    p2 = pts[0].copy()
    n = len(pts)
    numbers = ["P2"] + ["%d" % (100 + i) for i in range(1, n - 1)] + ["K1"]

    # Observations: angles clockwise from the back sight, terrain sides whose
    # reduction gives the plane side; perturbed and rounded.
    back = np.vstack([p1, pts[:-1]])
    fore = np.vstack([pts[1:], k2])
    angles = np.mod(azimuth(pts.T, fore.T) - azimuth(pts.T, back.T), 400.0)
    angles = np.round(angles + rng.normal(0, 0.0015, n), 4)
    plane = np.hypot(*(pts[1:] - pts[:-1]).T)
    scales = np.array([point_scale(*p) for p in pts[:-1]])
    sides = plane / scales / (1 - H / R)
    sides = np.round(sides + rng.normal(0, 0.012, n - 1), 4)

    # The adjustment.
    a0 = azimuth(p1, p2)
    ae = azimuth(pts[-1], k2)
    az = a0 + np.cumsum(angles - 200.0)
    fk = np.mod(az[-1], 400.0) - ae
    if fk > 350:
        fk -= 400
    if fk < -350:
        fk += 400
    v = fk / n
    corrected = az[:-1] - np.arange(1, n) * v
    L = sides.sum()

    def run(kx, ky):
        x = [p2.copy()]
        for i in range(n - 1):
            d = sides[i] * (1 - H / R)
            d = d * point_scale(*x[-1])
            t = corrected[i] / RHO
            x.append(x[-1] + d * np.array([np.cos(t) + kx, np.sin(t) + ky]))
        return np.array(x)

    first = run(0.0, 0.0)
    fx, fy = pts[-1] - first[-1]
    fl = np.hypot(fx, fy)
    adjusted = run(fx / L, fy / L)
    adjusted[-1] = pts[-1]
    fkmax = (0.009 if L >= 1200 else 0.018) * np.sqrt(n)
    k = (n - 1) * n / (12.0 * (n - 2))
    flmax = np.sqrt(k * (0.009 / RHO) ** 2 * L * L + 0.0059 ** 2 * L + 0.01)

    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "bowditch_1992.txt")
    with open(out, "w") as f:
        f.write("height %.1f\n" % H)
        f.write("scale %.4f %.4f %.10f\n" % (p2[0], p2[1], point_scale(*p2)))
        for name, number, p in (("P1", "1", p1), ("P2", "P2", p2), ("K1", "K1", pts[-1]), ("K2", "2", k2)):
            f.write("tie %s %s %.4f %.4f\n" % (name, number, p[0], p[1]))
        for i in range(n):
            side = "%.4f" % sides[i] if i < n - 1 else "1e20"
            f.write("station %s %.4f %s\n" % (numbers[i], angles[i], side))
        f.write("result %.4f %.6f %.6f %.6f %.6f %.6f %.6f\n" % (L, fk, fkmax, fx, fy, fl, flmax))
        for i in range(n):
            f.write("xy %s %.5f %.5f\n" % (numbers[i], adjusted[i][0], adjusted[i][1]))


main()
