#!/usr/bin/python3
"""Writes data/free_station.txt: a free station on four reference points with
slightly wrong observations, fitted by numpy's lstsq (Debian package
python3-numpy) as a plane similarity X = a + v x - u y, Y = b + u x + v y of
the local polar points (x = d cos Hz, y = d sin Hz, Hz in grads) onto the
given ones, then moved by the weighted mean of given - fitted (weights
1 / (x² + y²)).

Line 1: u v a b X Y. Then per reference: number X Y Hz d. Run by hand; the
output is committed.
"""
import math
import os
import random

import numpy as np

rng = random.Random(7)
XS, YS, ORIENT = 5123.456, 7345.678, 37.1234  # true station and orientation (grads)
refs = [("101", 5230.11, 7400.02), ("102", 5100.50, 7500.75), ("103", 4990.25, 7300.10), ("104", 5150.00, 7200.00)]
rows = []
for number, X, Y in refs:
    az = math.atan2(Y - YS, X - XS) * 200 / math.pi
    hz = (az - ORIENT + rng.uniform(-0.002, 0.002)) % 400
    d = math.hypot(X - XS, Y - YS) + rng.uniform(-0.005, 0.005)
    rows.append((number, X, Y, round(hz, 4), round(d, 3)))

A, L, local = [], [], []
for _, X, Y, hz, d in rows:
    g = hz * math.pi / 200
    x, y = d * math.cos(g), d * math.sin(g)
    local.append((x, y))
    A.append([1, 0, -y, x])
    L.append(X)
    A.append([0, 1, x, y])
    L.append(Y)
(a, b, u, v), *_ = np.linalg.lstsq(np.array(A), np.array(L), rcond=None)
sq = qx = qy = 0.0
for (x, y), (_, X, Y, _, _) in zip(local, rows):
    q = 1 / (x * x + y * y)
    sq += q
    qx += q * (X - (a + v * x - u * y))
    qy += q * (Y - (b + u * x + v * y))
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "free_station.txt")
with open(out, "w") as f:
    f.write("%.12f %.12f %.9f %.9f %.9f %.9f\n" % (u, v, a, b, a + qx / sq, b + qy / sq))
    for number, X, Y, hz, d in rows:
        f.write("%s %.3f %.3f %.4f %.3f\n" % (number, X, Y, hz, d))
