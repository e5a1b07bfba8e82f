#!/usr/bin/env python3
"""Writes section_reference.txt, the reference of the section computation test.

150 points along a surveyed line in national coordinates (a fixed generator:
a bending line with small sideways scatter), rounded to millimetres; then for
each point the cumulative distance (numpy.hypot) and, for the inner points,
the break angle in grads: the clockwise angle at the point from the direction
to the next point to the direction to the previous one (numpy.arctan2).
Lines: "x y h dk katy" (katy "-" for the first and last point).
Run: /usr/bin/python3 section_reference.py > section_reference.txt
"""
import numpy as np

N = 150
X0, Y0 = 5789000.0, 4640000.0


def points():
    s = 4242
    out = []
    az = 0.3
    x, y = X0, Y0
    for i in range(N):
        s = (s * 1103515245 + 12345) % 2**31
        az += ((s % 2000) - 1000) / 1000.0 * 0.25
        s = (s * 1103515245 + 12345) % 2**31
        step = 2.0 + (s % 5000) / 1000.0
        x += step * np.cos(az)
        y += step * np.sin(az)
        h = 120 + 4 * np.sin(i / 9.0)
        out.append((round(x, 3), round(y, 3), round(h, 3)))
    return np.array(out)


def main():
    p = points()
    d = np.hypot(np.diff(p[:, 0]), np.diff(p[:, 1]))
    dk = np.concatenate([[0.0], np.cumsum(d)])
    grad = 200.0 / np.pi
    for i in range(N):
        if 0 < i < N - 1:
            to_next = np.arctan2(p[i + 1, 1] - p[i, 1], p[i + 1, 0] - p[i, 0]) * grad
            to_prev = np.arctan2(p[i - 1, 1] - p[i, 1], p[i - 1, 0] - p[i, 0]) * grad
            katy = "%.10f" % ((to_prev - to_next) % 400.0)
        else:
            katy = "-"
        print("%.3f %.3f %.3f %.10f %s" % (p[i, 0], p[i, 1], p[i, 2], dk[i], katy))


main()
