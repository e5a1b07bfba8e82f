#!/usr/bin/python3
"""Writes data/wfs/reference.txt for wfsimport_test.cpp from independent
readers: the rings of every WFS fixture as GDAL's ogrinfo reads them (stored
with X the northing, ogrinfo listing the easting first), their areas by
shapely (the exterior alone and with the holes), and the geographic vertices
of wgs84.xml in the 1992 system by PROJ's cs2cs.
Needs gdal-bin, python3-shapely and proj-bin. Usage: wfs_reference.py"""
import os
import re
import subprocess

from shapely import wkt
from shapely.geometry import Polygon

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "data", "wfs")
FILES = ["gml2_epsg.xml", "gml2_urn.xml", "gml3.xml", "wgs84.xml"]


def polygons(path):
    out = subprocess.run(["ogrinfo", "-ro", "-al", path], check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        line = line.strip()
        if line.startswith(("POLYGON", "MULTIPOLYGON")):
            g = wkt.loads(line)
            yield from (g.geoms if g.geom_type == "MultiPolygon" else [g])


def main():
    lines = []
    for name in FILES:
        for i, p in enumerate(polygons(os.path.join(DATA, name))):
            ring = " ".join("%.6f %.6f" % (c[1], c[0]) for c in p.exterior.coords)
            lines.append("ring %s %d %s" % (name, i, ring))
            lines.append("area %s %d %.6f %.6f %d" % (name, i, Polygon(p.exterior).area, p.area, len(p.interiors)))
    for f in os.listdir(DATA):
        if f.endswith(".gfs"):
            os.remove(os.path.join(DATA, f))
    # The geographic fixture's vertices, latitude and longitude, in the 1992 system.
    text = open(os.path.join(DATA, "wgs84.xml")).read()
    pairs = re.search(r"<gml:coordinates>([^<]*)<", text).group(1).split()
    todo = "".join("%s %s\n" % (p.split(",")[1], p.split(",")[0]) for p in pairs)
    todo += "52 21\n"
    res = subprocess.run(["cs2cs", "-f", "%.4f", "EPSG:4326", "EPSG:2180"], input=todo, check=True,
                         capture_output=True, text=True).stdout
    for src, dst in zip(todo.splitlines(), res.splitlines()):
        x, y = dst.split()[:2]
        lines.append("cs2cs %s %s %s" % (src, x, y))
    with open(os.path.join(DATA, "reference.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
