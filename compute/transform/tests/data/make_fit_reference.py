#!/usr/bin/python3
# Reference fits for fitting_test.cpp: least squares by numpy.linalg.lstsq,
# printed with full precision. lstsq runs on coordinates reduced to their
# means (the uncentred design loses about 1e-10 m in the residuals); both are
# checked against the exact rational solution of the normal equations. Run from this folder:
#   /usr/bin/python3 make_fit_reference.py > fit_reference.txt
# The affine images of the test points by GDAL (first-order polynomial on the
# same control points) are made by make_gdal_reference.sh.
import numpy as np
from fractions import Fraction as F

rng = np.random.default_rng(20261216)
n = 9
Xp = 1200.0 + rng.uniform(0.0, 1800.0, n)
Yp = 800.0 + rng.uniform(0.0, 2400.0, n)
# A slightly non-similar affine map plus centimetre noise.
Xw = 345.678 + 0.99991 * Xp - 0.01237 * Yp + rng.normal(0.0, 0.02, n)
Yw = 765.432 + 0.01249 * Xp + 1.00012 * Yp + rng.normal(0.0, 0.02, n)
pts = [(1500.0, 1000.0), (2900.5, 3100.25), (1234.5678, 2345.6789), (2000.0, 2000.0)]

for i in range(n):
    print("adj %r %r %r %r" % (Xp[i], Yp[i], Xw[i], Yw[i]))
for p in pts:
    print("pt %r %r" % p)

def exact_solve(rows, obs):
    # Normal equations in rationals, Gauss-Jordan.
    k = len(rows[0])
    N = [[sum(F(r[i]) * F(r[j]) for r in rows) for j in range(k)] for i in range(k)]
    t = [sum(F(r[i]) * F(o) for r, o in zip(rows, obs)) for i in range(k)]
    for c in range(k):
        p = N[c][c]
        for j in range(k): N[c][j] /= p
        t[c] /= p
        for i in range(k):
            if i != c and N[i][c] != 0:
                f = N[i][c]
                for j in range(k): N[i][j] -= f * N[c][j]
                t[i] -= f * t[c]
    return [float(x) for x in t]

def close(x, y, scale):
    assert all(abs(p - q) <= 1e-10 * max(abs(q), scale) for p, q in zip(x, y)), (x, y)

mXp, mYp, mXw, mYw = Xp.mean(), Yp.mean(), Xw.mean(), Yw.mean()
dXp, dYp, dXw, dYw = Xp - mXp, Yp - mYp, Xw - mXw, Yw - mYw

# Affine: Xw = a1 + a2 X + a3 Y, Yw = b1 + b2 X + b3 Y.
A = np.column_stack([np.ones(n), dXp, dYp])
a, *_ = np.linalg.lstsq(A, dXw, rcond=None)
b, *_ = np.linalg.lstsq(A, dYw, rcond=None)
eX = A @ a - dXw
eY = A @ b - dYw
raw = np.column_stack([np.ones(n), Xp, Yp])
close(a[1:], exact_solve(raw.tolist(), Xw.tolist())[1:], 0)
close(b[1:], exact_solve(raw.tolist(), Yw.tolist())[1:], 0)
a[0] = mXw + a[0] - a[1] * mXp - a[2] * mYp
b[0] = mYw + b[0] - b[1] * mXp - b[2] * mYp
close([a[0], b[0]], [exact_solve(raw.tolist(), Xw.tolist())[0], exact_solve(raw.tolist(), Yw.tolist())[0]], 0)
m = np.sqrt((eX @ eX) / (n - 3) + (eY @ eY) / (n - 3))
print("affine %r %r %r %r %r %r %r" % (a[0], b[0], a[1], b[1], a[2], b[2], m))
for i in range(n):
    print("affres %r %r" % (eX[i], eY[i]))

# Helmert: unknowns tx, ty, v, u with Xw = tx + v X - u Y, Yw = ty + u X + v Y.
H = np.zeros((2 * n, 4))
l = np.zeros(2 * n)
H[0::2, 0] = 1; H[0::2, 2] = dXp; H[0::2, 3] = -dYp; l[0::2] = dXw
H[1::2, 1] = 1; H[1::2, 2] = dYp; H[1::2, 3] = dXp;  l[1::2] = dYw
x, *_ = np.linalg.lstsq(H, l, rcond=None)
v, u = x[2], x[3]
e = H @ x - l
Hraw = H.copy(); Hraw[0::2, 2] = Xp; Hraw[0::2, 3] = -Yp; Hraw[1::2, 2] = Yp; Hraw[1::2, 3] = Xp
lraw = l.copy(); lraw[0::2] = Xw; lraw[1::2] = Yw
xe = exact_solve(Hraw.tolist(), lraw.tolist())
close([v, u], xe[2:], 0)
ee = [sum(F(h) * F(q) for h, q in zip(row, xe)) - F(o) for row, o in zip(Hraw.tolist(), lraw.tolist())]
close(e, [float(q) for q in ee], float(np.sqrt((e @ e) / len(e))))
mx = np.sqrt((e[0::2] @ e[0::2]) / (n - 2))
my = np.sqrt((e[1::2] @ e[1::2]) / (n - 2))
print("helmert %r %r %r %r %r %r %r %r" % (u, v, mXp, mYp, mXw, mYw, mx, my))
for i in range(n):
    print("helmres %r %r" % (e[2 * i], e[2 * i + 1]))
