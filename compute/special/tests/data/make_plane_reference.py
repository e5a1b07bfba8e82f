#!/usr/bin/python3
# Plane points (W, H, G) carried into an instrument's system by a rotation
# (Euler zyx 37, 12, -8 degrees) and a shift; the three-point transformation
# must bring the instrument points back. Writes plane_reference.txt:
# "W H G X Y Z" per point, the first three the plane points.
import os

import numpy as np
from scipy.spatial.transform import Rotation

rot = Rotation.from_euler("zyx", [37.0, 12.0, -8.0], degrees=True)
shift = np.array([1523.417, -284.906, 97.215])

plane = np.array([
    [0.0, 0.0, 0.0],
    [42.150, 3.275, 0.0],
    [11.820, 18.640, 0.0],
])
rng = np.random.default_rng(20261229)
others = np.column_stack([
    rng.uniform(-30.0, 80.0, 12),
    rng.uniform(-15.0, 40.0, 12),
    rng.uniform(-2.5, 2.5, 12),
])
points = np.vstack([plane, others])
measured = rot.apply(points) + shift

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "plane_reference.txt")
with open(out, "w") as f:
    for q, p in zip(points, measured):
        f.write(" ".join("%.12f" % v for v in (*q, *p)) + "\n")
