#!/usr/bin/env python3
"""Writes delaunay_reference.txt, the reference of the 3-D view's triangulation.

Each case: a line "case <name> <n>", n lines "x y" (the points in national
coordinates, in input order, written with 17 digits), a line "triangles <m>"
and m lines "i j k" (scipy.spatial.Delaunay's simplices as sorted input
indices, the lines sorted).
Run: python3 delaunay_reference.py > delaunay_reference.txt
"""
import numpy as np
from scipy.spatial import Delaunay


def case(name, pts):
    # Qhull loses digits on far coordinates: it gets them shifted to their
    # mean (the triangulation does not change under a shift).
    tri = Delaunay(pts - pts.mean(axis=0))
    simplices = sorted(tuple(sorted(int(v) for v in s)) for s in tri.simplices)
    print(f"case {name} {len(pts)}")
    for x, y in pts:
        print(f"{x:.17g} {y:.17g}")
    print(f"triangles {len(simplices)}")
    for s in simplices:
        print(*s)


rng = np.random.default_rng(20261217)
case("national", np.column_stack([5500000 + rng.uniform(0, 500, 300), 6500000 + rng.uniform(0, 300, 300)]))
case("small", np.column_stack([5512345.678 + rng.uniform(0, 0.3, 80), 6498765.432 + rng.uniform(0, 0.3, 80)]))
case("hull", np.array([[71.0, 17.0], [37.0, 53.0], [18.0, 69.0], [15.0, 73.0], [39.0, 71.0]]))
case("clustered", np.column_stack([5500000 + rng.normal(0, 20, 200), 6500000 + rng.normal(0, 5, 200)]))
