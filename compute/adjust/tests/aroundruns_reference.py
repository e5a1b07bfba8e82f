#!/usr/bin/python3
"""Reference values of the displacements between two levelling epochs and of
the reduction of tachymetric pickets, by numpy.

Both epochs are the network of Ghilani (2010) Ex. 12.6 (A fixed); the second
epoch has its height differences changed as if B had sunk by 12 mm and D
risen by 7 mm, with other errors. Each epoch is solved by weighted least
squares; the displacements are the differences of the adjusted heights and
their errors sqrt(mH1^2 + mH2^2). The pickets are reduced with d*|sin z|
(z in grads) and sqrt(d^2 - dh^2). The values go to
data/aroundruns_reference.txt, which the C++ test reads (it needs no python).
"""
import math
import os
import numpy as np

FIXED = {"A": 437.596}
APPROX = {"B": 448.105, "C": 453.465, "D": 444.942}
EPOCH1 = [("A", "B", 10.509, 0.006), ("B", "C", 5.360, 0.004), ("C", "D", -8.523, 0.005),
          ("D", "A", -7.348, 0.003), ("B", "D", -3.167, 0.004), ("A", "C", 15.881, 0.012)]
EPOCH2 = [("A", "B", 10.498, 0.006), ("B", "C", 5.371, 0.004), ("C", "D", -8.515, 0.005),
          ("D", "A", -7.356, 0.003), ("B", "D", -3.149, 0.004), ("A", "C", 15.880, 0.012)]
PICKETS_ZENITH = [(123.456, 98.7654), (45.0, 100.0), (300.25, 87.123), (12.5, 112.0)]
PICKETS_DH = [(123.456, 1.234), (45.0, -3.5), (300.25, 0.0), (12.5, 12.4)]

OUT = []


def put(key, value):
    OUT.append(f"{key} {value:.15g}")


def solve(dh):
    names = list(APPROX)
    A = np.zeros((len(dh), len(names)))
    l = np.zeros(len(dh))
    w = np.zeros(len(dh))
    h = {**FIXED, **APPROX}
    for i, (f, t, v, m) in enumerate(dh):
        if f in APPROX:
            A[i, names.index(f)] = -1
        if t in APPROX:
            A[i, names.index(t)] = 1
        l[i] = v - (h[t] - h[f])
        w[i] = 1 / m**2
    N = A.T @ (w[:, None] * A)
    Q = np.linalg.inv(N)
    x = Q @ (A.T @ (w * l))
    v = A @ x - l
    m0 = math.sqrt(float(v @ (w * v)) / (len(dh) - len(names)))
    return {n: (APPROX[n] + x[i], m0 * math.sqrt(Q[i, i])) for i, n in enumerate(names)}


e1, e2 = solve(EPOCH1), solve(EPOCH2)
for n in APPROX:
    put(f"disp_{n}", e2[n][0] - e1[n][0])
    put(f"mdisp_{n}", math.hypot(e1[n][1], e2[n][1]))
for i, (d, z) in enumerate(PICKETS_ZENITH):
    put(f"zenith_{i + 1}", abs(d * math.sin(z * math.pi / 200)))
for i, (d, dh) in enumerate(PICKETS_DH):
    put(f"dh_{i + 1}", math.sqrt(d * d - dh * dh))

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "aroundruns_reference.txt"), "w") as f:
    f.write("\n".join(OUT) + "\n")
