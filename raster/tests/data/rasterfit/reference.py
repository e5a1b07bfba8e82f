#!/usr/bin/python3
# Expected raster fit parameters by numpy's least squares on points.csv.
# Run from this folder: /usr/bin/python3 reference.py > expected.txt
# The least squares run on coordinates reduced to their centroids (the same
# solution; without it the terrain coordinates of millions of metres cost the
# small coefficients most of their digits), and the constants are put back.
import numpy as np

pts = np.loadtxt("points.csv", delimiter=",", comments="#")

def helmert(p):
    # X = a1 + v x - u y, Y = b1 + u x + v y; unknowns a1, b1, u, v.
    c = p.mean(axis=0)
    q = p - c
    rows, rhs = [], []
    for x, y, X, Y in q:
        rows.append([1, 0, -y, x]); rhs.append(X)
        rows.append([0, 1, x, y]); rhs.append(Y)
    s = np.linalg.lstsq(np.array(rows, float), np.array(rhs), rcond=None)[0]
    d1, e1, u, v = s
    r = np.array(rows, float) @ s - np.array(rhs)
    a1 = c[2] + d1 - v * c[0] + u * c[1]
    b1 = c[3] + e1 - u * c[0] - v * c[1]
    dX, dY = r[0::2], r[1::2]
    n = len(p)
    mx = np.sqrt((dX ** 2).sum() / (n - 2)) if n > 2 else 0.0
    my = np.sqrt((dY ** 2).sum() / (n - 2)) if n > 2 else 0.0
    return dict(a1=a1, b1=b1, a2=v, b2=u, a3=-u, b3=v, u=u, v=v, mx=mx, my=my,
                mean=np.hypot(mx, my)), dX, dY

def affine(p):
    c = p.mean(axis=0)
    q = p - c
    A = np.column_stack([np.ones(len(q)), q[:, 0], q[:, 1]])
    a = np.linalg.lstsq(A, q[:, 2], rcond=None)[0]
    b = np.linalg.lstsq(A, q[:, 3], rcond=None)[0]
    dX, dY = A @ a - q[:, 2], A @ b - q[:, 3]
    a[0] = c[2] + a[0] - a[1] * c[0] - a[2] * c[1]
    b[0] = c[3] + b[0] - b[1] * c[0] - b[2] * c[1]
    n = len(p)
    m = np.sqrt((dX ** 2).sum() / (n - 3) + (dY ** 2).sum() / (n - 3)) if n > 3 else 0.0
    return dict(a1=a[0], a2=a[1], a3=a[2], b1=b[0], b2=b[1], b3=b[2], mean=m), dX, dY

for name, fn, count in [("helmert6", helmert, 6), ("helmert2", helmert, 2),
                        ("affine6", affine, 6), ("affine3", affine, 3)]:
    params, dX, dY = fn(pts[:count])
    for k, v in params.items():
        print(f"{name} {k} {v:.17g}")
    for i in range(count):
        print(f"{name} dX{i} {dX[i]:.17g}")
        print(f"{name} dY{i} {dY[i]:.17g}")
