#!/usr/bin/env python3
"""Reference solutions of the adjusted intersection: iterated least squares
with numpy.linalg.lstsq on the weighted angle and distance equations.

Writes adjusted_lstsq.txt beside this script; the C++ test reads that file and
needs neither python nor numpy. Run it again only when the cases change.
"""
import math
import os
import numpy as np

RHO = 200 / math.pi


def az(a, b):
    return math.atan2(b[1] - a[1], b[0] - a[0])


def angle(left, right, centre):
    """Clockwise angle at centre from left to right, grads in [0, 400)."""
    g = (az(centre, right) - az(centre, left)) * RHO
    return g % 400


CASES = [
    # name, known points, true W, angles (left, right, centre, error mgon),
    # distances (from, to, error mm), md, mk
    ("two_points_221", {"1": (1100.0, 1950.0), "2": (1020.0, 2150.0)}, (1000.0, 2000.0),
     [("2", "W", "1", 1.5), ("W", "1", "2", -2.0)],
     [("1", "W", 4.0), ("W", "2", -3.0)], 0.01, 0.001),
    ("three_points_32", {"1": (1100.0, 1950.0), "2": (1020.0, 2150.0), "3": (880.0, 2080.0)},
     (1000.0, 2000.0),
     [("1", "2", "W", 2.0), ("2", "3", "W", -1.0), ("3", "1", "W", 1.2)], [], 0.01, 0.0015),
    ("three_points_232", {"1": (5120.4, 7310.2), "2": (5260.9, 7505.7), "3": (4980.1, 7540.3)},
     (5100.0, 7480.0),
     [("1", "2", "W", 3.0), ("1", "3", "W", -2.5), ("2", "3", "W", 1.0)],
     [("W", "1", 6.0), ("3", "W", -5.0)], 0.005, 0.002),
]


def solve(known, W0, angles, dists, md, mk):
    W = np.array(W0, dtype=float)
    pts = dict(known)
    for _ in range(20):
        pts["W"] = tuple(W)
        A, l = [], []
        for (L, R, C, obs) in angles:
            comp = angle(pts[L], pts[R], pts[C])
            h = 1e-6
            grad = []
            for k in range(2):
                Wp = W.copy(); Wp[k] += h
                pp = dict(pts); pp["W"] = tuple(Wp)
                grad.append(((angle(pp[L], pp[R], pp[C]) - comp + 200) % 400 - 200) / h)
            A.append([g / mk for g in grad])
            l.append((((obs - comp) + 200) % 400 - 200) / mk)
        for (F, T, obs) in dists:
            comp = math.dist(pts[F], pts[T])
            u = [(pts[T][k] - pts[F][k]) / comp for k in range(2)]
            s = 1 if T == "W" else -1
            A.append([s * u[0] / md, s * u[1] / md])
            l.append((obs - comp) / md)
        A = np.array(A); l = np.array(l)
        dx, *_ = np.linalg.lstsq(A, l, rcond=None)
        W = W + dx
        if np.max(np.abs(dx)) < 1e-12:
            break
    v = A @ dx - l
    pts["W"] = tuple(W)
    A2 = []
    n = len(angles) + len(dists)
    # residuals at the solution
    res = []
    for (L, R, C, obs) in angles:
        res.append((angle(pts[L], pts[R], pts[C]) - obs + 200) % 400 - 200)
    rd = [math.dist(pts[F], pts[T]) - obs for (F, T, obs) in dists]
    pvv = sum((r / mk) ** 2 for r in res) + sum((r / md) ** 2 for r in rd)
    m0 = math.sqrt(pvv / (n - 2))
    Q = np.linalg.inv(A.T @ A)
    return W, m0, m0 * math.sqrt(Q[0, 0]), m0 * math.sqrt(Q[1, 1])


def main():
    out = []
    for name, known, Wt, angles, dists, md, mk in CASES:
        pts = dict(known); pts["W"] = Wt
        obs_a = [(L, R, C, round(angle(pts[L], pts[R], pts[C]) + e / 1000, 4)) for (L, R, C, e) in angles]
        obs_d = [(F, T, round(math.dist(pts[F], pts[T]) + e / 1000, 3)) for (F, T, e) in dists]
        W, m0, mx, my = solve(known, (Wt[0] + 0.3, Wt[1] - 0.2), obs_a, obs_d, md, mk)
        out.append(f"case {name}")
        out.append(f"errors {md} {mk}")
        for k, (x, y) in known.items():
            out.append(f"known {k} {x!r} {y!r}")
        for (L, R, C, g) in obs_a:
            out.append(f"angle {L} {R} {C} {g:.4f}")
        for (F, T, d) in obs_d:
            out.append(f"distance {F} {T} {d:.3f}")
        out.append(f"result {W[0]:.6f} {W[1]:.6f} {m0:.6f} {mx:.6f} {my:.6f}")
        out.append("end")
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "adjusted_lstsq.txt")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
