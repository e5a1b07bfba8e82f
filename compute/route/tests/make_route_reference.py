#!/usr/bin/python3
"""Writes route_reference.txt, the independent reference of the route tests.

Clothoid points come from scipy.special.fresnel; the test route (a clothoid,
an arc and a clothoid at one vertex) is integrated from its curvature with
scipy.integrate.quad. Run from this folder: ./make_route_reference.py
"""
import math

from scipy import integrate, special

GRAD = math.pi / 200


def clothoid(A, l):
    # x + iy = integral of exp(i s^2 / (2 A^2)) ds from 0 to l.
    k = A * math.sqrt(math.pi)
    S, C = special.fresnel(l / k)
    return k * C, k * S


def main():
    out = []
    # Clothoid points over tau up to 100 grads.
    for A in (50.0, 100.0, 300.0, 1000.0):
        for tau_g in (1, 10, 25, 50, 75, 90, 100):
            tau = tau_g * GRAD
            l = A * math.sqrt(2 * tau)
            x, y = clothoid(A, l)
            out.append("clothoid %.6f %.12f %.9f %.9f" % (A, l, x, y))

    # The route: V1 (1000, 1000) at station 0, V2 (1500, 1000), V3 500 m from V2
    # at azimuth 40 g; R 300, clothoid, arc and clothoid in shares 1:1:1.
    R = 300.0
    alpha = 40 * GRAD
    tau = alpha / 4
    L1 = L2 = 2 * tau * R
    Lc = alpha * R - L1 / 2 - L2 / 2
    total = L1 + Lc + L2

    def curvature(s):
        if s < L1:
            return s / (L1 * R)
        if s < L1 + Lc:
            return 1 / R
        return (total - s) / (L2 * R)

    def heading(s):
        breaks = [b for b in (L1, L1 + Lc) if b < s]
        return integrate.quad(curvature, 0, s, points=breaks or None, epsabs=1e-14, epsrel=1e-14)[0]

    def position(s):
        # From PK1, heading north (azimuth 0): X north, Y east.
        x = integrate.quad(lambda u: math.cos(heading(u)), 0, s, epsabs=1e-13, epsrel=1e-13, limit=200)[0]
        y = integrate.quad(lambda u: math.sin(heading(u)), 0, s, epsabs=1e-13, epsrel=1e-13, limit=200)[0]
        return x, y

    ex, ey = position(total)
    # The outgoing tangent through the end at azimuth alpha meets the incoming
    # one (the X axis through PK1) at the vertex: T1 from PK1, T2 back along it.
    T2 = ey / math.sin(alpha)
    T1 = ex - T2 * math.cos(alpha)
    V2 = (1500.0, 1000.0)
    V3 = (V2[0] + 500 * math.cos(alpha), V2[1] + 500 * math.sin(alpha))
    pk1 = (V2[0] - T1, V2[1])
    s_pk1 = pk1[0] - 1000.0

    def at(s):
        x, y = position(s)
        return pk1[0] + x, pk1[1] + y

    kk1 = at(L1)
    arc_end = at(L1 + Lc)
    tangent_point = at(total)
    end_station = s_pk1 + total + math.hypot(V3[0] - tangent_point[0], V3[1] - tangent_point[1])
    out.append("route T1 %.6f" % T1)
    out.append("route T2 %.6f" % T2)
    out.append("route L1 %.6f" % L1)
    out.append("route L2 %.6f" % L2)
    out.append("route Lc %.6f" % Lc)
    out.append("route V3 %.6f %.6f" % V3)
    for name, s, p in (("PK1", s_pk1, pk1), ("KK1", s_pk1 + L1, kk1), ("KK2", s_pk1 + L1 + Lc, arc_end),
                       ("PK2", s_pk1 + total, tangent_point)):
        out.append("main %s %.6f %.6f %.6f" % (name, s, p[0], p[1]))
    out.append("route end %.6f" % end_station)
    # Points along the curve every 10 m, with their tangent azimuth in radians.
    s = 0.0
    while s <= total:
        p = at(s)
        out.append("axis %.6f %.6f %.6f %.12f" % (s_pk1 + s, p[0], p[1], heading(s)))
        s += 10.0
    with open("data/route_reference.txt", "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
