#!/usr/bin/env python3
"""Writes expected.txt: the contour lines that matplotlib's tricontour draws
on the triangles of triangles.csv over the points of points.csv, every
0.5 m. Each line: "line <level> <vertex count> <closed 0/1>", then its
vertices "x y" (a closed line without its repeated first vertex)."""
import os

import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
import matplotlib.tri as mtri
import numpy as np

here = os.path.dirname(os.path.abspath(__file__))
pts = np.loadtxt(os.path.join(here, "points.csv"), delimiter=",", comments="#")
tris = np.loadtxt(os.path.join(here, "triangles.csv"), delimiter=",", comments="#", dtype=int)
# Coordinates about a local origin: the plot's own float arithmetic then
# loses nothing to the 5e6 offsets.
x0, y0 = 5000000.0, 6500000.0
tri = mtri.Triangulation(pts[:, 0] - x0, pts[:, 1] - y0, tris)
h = pts[:, 2]
levels = np.arange(np.floor(h.min() * 2) / 2, np.ceil(h.max() * 2) / 2 + 0.25, 0.5)
cs = plt.tricontour(tri, h, levels=levels)
with open(os.path.join(here, "expected.txt"), "w") as f:
    f.write("# matplotlib %s tricontour, levels every 0.5 m\n" % matplotlib.__version__)
    for level, segs in zip(cs.levels, cs.allsegs):
        for seg in segs:
            closed = len(seg) > 2 and np.allclose(seg[0], seg[-1], atol=1e-9, rtol=0)
            if closed:
                seg = seg[:-1]
            f.write("line %.2f %d %d\n" % (level, len(seg), 1 if closed else 0))
            for px, py in seg:
                f.write("%.6f %.6f\n" % (px + x0, py + y0))
