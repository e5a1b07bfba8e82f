#!/usr/bin/env python3
"""Regenerates the PROJ reference values of the coordinate-system tests.

Run from anywhere: python3 make_reference.py  (needs proj, cct and projinfo).
Writes, beside this script:
  projection_reference.txt  geodetic -> plane and point scales of every national
                            system, from `proj` (coordinates) and `proj -V` (scales)
  datum_reference.txt       the GRS-80 -> Krasowski Helmert pipeline and its
                            inverse on geocentric points, from `cct`
  stereographic_reference.txt
                            system 1965 zones 1-4 built as this program builds them:
                            the Gauss-Krüger plane from `proj` (+proj=tmerc +k=1 at
                            the zone's meridian), then u + iv = 2R·tan((x - xc + iy)/2R)
                            with R the Gaussian radius at the zone's centre latitude,
                            scale m0 and false origin
  converter_reference.txt   whole conversions as explicit PROJ pipelines
The tests read these files, so they need no PROJ.
"""
import os
import re
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))

# (tag, EPSG code or None, lat range, lon range, step in degrees)
SYSTEMS = [
    ("1942-0", 3329, (49.0, 55.0), (13.5, 16.5), 0.25),
    ("1942-1", 3330, (49.0, 55.0), (16.5, 19.5), 0.25),
    ("1942-2", 3331, (49.0, 55.0), (19.5, 22.5), 0.25),
    ("1942-3", 3332, (49.0, 55.0), (22.5, 25.5), 0.25),
    ("1942-4", 3333, (49.0, 55.0), (12.0, 18.0), 0.5),
    ("1942-5", 3334, (49.0, 55.0), (18.0, 24.0), 0.5),
    ("1965-0", 3120, (48.6, 52.6), (17.6, 24.6), 0.2),
    ("1965-1", 2172, (51.0, 55.0), (18.0, 25.0), 0.2),
    ("1965-2", 2173, (51.6, 55.6), (13.5, 20.5), 0.2),
    ("1965-3", 2174, (49.7, 53.7), (13.2, 20.2), 0.2),
    ("1965-4", 2175, (49.0, 52.0), (16.5, 21.5), 0.25),
    ("1992", 2180, (49.0, 55.0), (14.0, 24.5), 0.25),
    ("2000-0", 2176, (49.0, 55.0), (13.5, 16.5), 0.25),
    ("2000-1", 2177, (49.0, 55.0), (16.5, 19.5), 0.25),
    ("2000-2", 2178, (49.0, 55.0), (19.5, 22.5), 0.25),
    ("2000-3", 2179, (49.0, 55.0), (22.5, 25.5), 0.25),
    # Meridian 27° continues the 2000 zones (zone 9); it has no EPSG code.
    ("2000-4", None, (49.0, 55.0), (25.5, 28.5), 0.25),
]

ZONE9 = "+proj=tmerc +lat_0=0 +lon_0=27 +k=0.999923 +x_0=9500000 +y_0=0 +ellps=GRS80 +units=m +no_defs"

# GRS-80 -> Krasowski, position-vector convention, exact rotation matrix.
HELMERT = ("+proj=helmert +x=-33.4297 +y=146.5746 +z=76.2865 +rx=0.35867 +ry=0.05283 +rz=-0.84354 "
           "+s=0.8407728 +convention=position_vector +exact")


def run(args, text):
    return subprocess.run(args, input=text, capture_output=True, text=True, check=True).stdout


def proj_string(code):
    if code is None:
        return ZONE9
    s = run(["projinfo", "-o", "PROJ", "-q", "EPSG:%d" % code], "").strip().splitlines()[-1]
    s = re.sub(r"\s*\+towgs84=\S+", "", s)
    return re.sub(r"\s*\+type=crs", "", s).strip()


def frange(lo, hi, step):
    n = int(round((hi - lo) / step))
    return [lo + i * step for i in range(n + 1)]


def projection_reference():
    lines = ["# tag lat lon X(north) Y(east) meridian-scale parallel-scale",
             "# coordinates: proj -f %.6f <string>; scales: proj -V <string>"]
    for tag, code, (la0, la1), (lo0, lo1), step in SYSTEMS:
        ps = proj_string(code)
        lines.append("# %s %s: %s" % (tag, "EPSG:%d" % code if code else "no EPSG", ps))
        pts = [(la, lo) for la in frange(la0, la1, step) for lo in frange(lo0, lo1, step)]
        inp = "".join("%.10f %.10f\n" % (lo, la) for la, lo in pts)
        xy = run(["proj", "-f", "%.6f"] + ps.split(), inp).splitlines()
        v = run(["proj", "-V"] + ps.split(), inp)
        hs = re.findall(r"Meridian scale \(h\) : (\S+)", v)
        ks = re.findall(r"Parallel scale \(k\) : (\S+)", v)
        assert len(xy) == len(pts) == len(hs) == len(ks)
        for (la, lo), line, h, k in zip(pts, xy, hs, ks):
            e, n = line.split()[:2]
            lines.append("%s %.10f %.10f %s %s %s %s" % (tag, la, lo, n, e, h, k))
    return lines


# zone index: (phi0, lambda0 in degrees, X0, Y0)
ZONES_1965 = [
    (50 + 37 / 60 + 30 / 3600, 21 + 5 / 60, 5467000, 4637000),
    (53 + 7 / 3600, 21 + 30 / 60 + 10 / 3600, 5806000, 4603000),
    (53 + 35 / 60, 17 + 30 / 3600, 5999000, 3501000),
    (51 + 40 / 60 + 15 / 3600, 16 + 40 / 60 + 20 / 3600, 5627000, 3703000),
]


def stereographic_reference():
    import cmath
    import math
    a, f = 6378245.0, 1 / 298.3
    e2 = f * (2 - f)
    lines = ["# tag lat lon X(north) Y(east): Gauss-Krüger by proj, then the stereographic mapping"]
    for i, (phi0, lam0, X0, Y0) in enumerate(ZONES_1965):
        tag = "1965-%d" % i
        tm = "+proj=tmerc +lat_0=0 +lon_0=%.15f +k=1 +x_0=0 +y_0=0 +ellps=krass" % lam0
        lines.append("# %s: proj -f %%.7f %s" % (tag, tm))
        rows = [r for r in SYSTEMS if r[0] == tag][0]
        (la0, la1), (lo0, lo1), step = rows[2], rows[3], rows[4]
        pts = [(phi0, lam0)] + [(la, lo) for la in frange(la0, la1, step) for lo in frange(lo0, lo1, step)]
        out = run(["proj", "-f", "%.7f"] + tm.split(), "".join("%.12f %.12f\n" % (lo, la) for la, lo in pts))
        gk = [tuple(map(float, l.split()[:2])) for l in out.splitlines()]
        xc = gk[0][1]
        R = a * math.sqrt(1 - e2) / (1 - e2 * math.sin(math.radians(phi0)) ** 2)
        for (la, lo), (y, x) in list(zip(pts, gk))[1:]:
            z = 2 * R * cmath.tan(complex(x - xc, y) / (2 * R))
            lines.append("%s %.10f %.10f %.6f %.6f" % (tag, la, lo, 0.9998 * z.real + X0, 0.9998 * z.imag + Y0))
    return lines


def cct(pipeline, rows):
    inp = "".join(" ".join("%.10f" % c for c in r) + "\n" for r in rows)
    out = run(["cct", "-d", "10"] + pipeline.split(), inp).splitlines()
    return [[float(c) for c in line.split()[:3]] for line in out]


def datum_reference():
    lines = ["# direction X Y Z -> X' Y' Z' (metres)",
             "# forward: cct -d 10 " + HELMERT,
             "# inverse: cct -d 10 -I " + HELMERT]
    geo = [(lo, la, h) for la in frange(49.0, 55.0, 1.0) for lo in frange(14.0, 24.0, 2.0) for h in (0.0, 300.0, 2500.0)]
    grs = cct("+proj=cart +ellps=GRS80", geo)
    kra = cct("+proj=cart +ellps=krass", geo)
    fwd = cct(HELMERT, grs)
    inv = run(["cct", "-d", "10", "-I"] + HELMERT.split(),
              "".join("%.6f %.6f %.6f\n" % tuple(r) for r in kra)).splitlines()
    for a, b in zip(grs, fwd):
        lines.append("G2K %.6f %.6f %.6f %.6f %.6f %.6f" % (*a, *b))
    for a, line in zip(kra, inv):
        b = [float(c) for c in line.split()[:3]]
        lines.append("K2G %.6f %.6f %.6f %.6f %.6f %.6f" % (*a, *b))
    return lines


def converter_reference():
    # (tag, pipeline, input rows: X(north) Y(east) H): the pipelines take
    # easting, northing; inputs are built from geodetic grids.
    s1992 = proj_string(2180)
    s1965z5 = proj_string(2175)
    s2000z7 = proj_string(2178)
    lines = ["# tag inX inY inH outX outY outH"]
    pts = [(lo, la) for la in frange(49.5, 54.5, 0.5) for lo in frange(15.0, 23.0, 1.0)]

    # 1992 with normal height H and a quasi-geoid of 30 m -> geographic Krasowski.
    # Ellipsoidal GRS-80 height = H + 30.
    plane = run(["proj", "-f", "%.6f"] + s1992.split(), "".join("%.6f %.6f\n" % p for p in pts)).splitlines()
    rows = [[float(l.split()[0]), float(l.split()[1]), 150.0 + 10 * i % 400] for i, l in enumerate(plane)]
    pipe = ("+proj=pipeline +step +inv " + s1992 + " +step +proj=cart +ellps=GRS80 +step " + HELMERT +
            " +step +inv +proj=cart +ellps=krass")
    out = cct(pipe, [[r[0], r[1], r[2] + 30.0] for r in rows])
    lines.append("# 1992-blhK: cct -d 10 " + pipe + "  (input height H + 30)")
    for r, o in zip(rows, out):
        lines.append("1992-blhK %.6f %.6f %.3f %.10f %.10f %.6f" % (r[1], r[0], r[2], o[1], o[0], o[2]))

    # 1965 zone 5 -> 2000 meridian 21°: the point at Krasowski height H.
    plane = run(["proj", "-f", "%.6f"] + s1965z5.split(), "".join("%.6f %.6f\n" % p for p in pts if p[0] <= 21)).splitlines()
    rows = [[float(l.split()[0]), float(l.split()[1]), 200.0 + 37 * i % 900] for i, l in enumerate(plane)]
    pipe = ("+proj=pipeline +step +inv " + s1965z5 + " +step +proj=cart +ellps=krass +step +inv " + HELMERT +
            " +step +inv +proj=cart +ellps=GRS80 +step " + s2000z7)
    out = cct(pipe, rows)
    lines.append("# 1965z5-2000z7: cct -d 10 " + pipe)
    for r, o in zip(rows, out):
        lines.append("1965z5-2000z7 %.6f %.6f %.3f %.6f %.6f %.6f" % (r[1], r[0], r[2], o[1], o[0], r[2]))
    return lines


def write(name, lines):
    with open(os.path.join(HERE, name), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    write("projection_reference.txt", projection_reference())
    write("stereographic_reference.txt", stereographic_reference())
    write("datum_reference.txt", datum_reference())
    write("converter_reference.txt", converter_reference())
