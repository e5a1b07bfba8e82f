#!/usr/bin/python3
"""Reference areas for the cross-section cut and fill tests.

A surveyed river section of 150 station and elevation points is cut by a
design line at five chainages (the design raised step by step). For each
section the two polygons the program builds (terrain closed below, design
closed above, and the other way round) are intersected with shapely (GEOS);
numpy then sums the average-end-area volumes between consecutive sections.

Writes areas_reference.txt:
  P dk h               the 150 terrain points
  S chainage design_h0 design_h1 cut fill   one line per section (design line
                       from (0, design_h0) to (last dk, design_h1))
  I d avg_fill avg_cut vol_fill vol_cut running   one line per interval
  T distance vol_fill vol_cut on_spot
"""
import math
import numpy as np
from shapely.geometry import Polygon

rng = np.random.default_rng(58)
n = 150
dk = np.cumsum(np.concatenate([[0.0], rng.uniform(0.2, 1.2, n - 1)]))
# banks, a river bed and a little noise
x = dk / dk[-1]
h = 102.0 - 6.0 * np.exp(-((x - 0.55) / 0.12) ** 2) + 1.5 * np.sin(7 * x) + rng.normal(0, 0.08, n)
dk = np.round(dk, 3)
h = np.round(h, 3)


def layer_polygon(ds, hs, z):
    pts = [(ds[0], z)] + list(zip(ds, hs)) + [(ds[-1], z)]
    return Polygon(pts)


def areas(lower_d, lower_h, upper_d, upper_h):
    hmax = max(lower_h.max(), upper_h.max())
    hmin = min(lower_h.min(), upper_h.min())
    lo, hi = hmin - 1, hmax + 1
    cut = layer_polygon(lower_d, lower_h, lo).intersection(layer_polygon(upper_d, upper_h, hi)).area
    fill = layer_polygon(lower_d, lower_h, hi).intersection(layer_polygon(upper_d, upper_h, lo)).area
    return cut, fill


chainages = np.array([100.0, 120.0, 135.5, 160.0, 200.0])
designs = [(99.0, 100.5), (99.8, 100.9), (100.3, 101.2), (101.0, 101.0), (101.7, 100.4)]
rows = []
for s, (a, b) in zip(chainages, designs):
    cut, fill = areas(dk, h, np.array([dk[0], dk[-1]]), np.array([a, b]))
    rows.append((s, a, b, cut, fill))

with open(__file__.replace(".py", ".txt"), "w") as f:
    for d, v in zip(dk, h):
        f.write(f"P {d:.3f} {v:.3f}\n")
    for s, a, b, cut, fill in rows:
        f.write(f"S {s:.3f} {a:.3f} {b:.3f} {cut:.9f} {fill:.9f}\n")
    C = np.array([r[3] for r in rows])
    F = np.array([r[4] for r in rows])
    d = np.diff(chainages)
    avgF = (F[1:] + F[:-1]) / 2
    avgC = (C[1:] + C[:-1]) / 2
    vF = avgF * d
    vC = avgC * d
    running = np.cumsum(vF - vC)
    for i in range(len(d)):
        f.write(f"I {d[i]:.6f} {avgF[i]:.9f} {avgC[i]:.9f} {vF[i]:.9f} {vC[i]:.9f} {running[i]:.9f}\n")
    f.write(f"T {d.sum():.6f} {vF.sum():.9f} {vC.sum():.9f} {np.minimum(vF, vC).sum():.9f}\n")
