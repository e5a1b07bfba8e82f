#!/usr/bin/env python3
"""Writes data/gdal_2000.dgn with GDAL's DGN driver (ogr2ogr, seed_2d.dgn of
gdal-data) from features in 2000-system coordinates, and
data/gdal_2000_reference.txt with what ogrinfo reads back from it.

Reference lines: "Type Level ColorIndex Weight Style N" then N vertices
"east north" (a complex chain's parts joined, a polygon without its closing
vertex)."""
import math
import os
import re
import shutil
import subprocess
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
data = os.path.join(here, "data")
shutil.copy("/usr/share/gdal/seed_2d.dgn", os.path.join(data, "seed_2d.dgn"))

line = ["%.4f %.4f" % (7500000 + i * 1.25, 5600000 + math.sin(i / 7) * 30) for i in range(150)]
ring = ["%.4f %.4f" % (7500100 + 50 * math.cos(2 * math.pi * i / 120), 5600100 + 50 * math.sin(2 * math.pi * i / 120))
        for i in range(120)]
ring.append(ring[0])
small = ["%.4f %.4f" % (7500200 + i * 3.5, 5599900 - i * i * 0.75) for i in range(101)]
rows = [
    (1, 5, 3, 2, 0, "LINESTRING (%s)" % ",".join(line)),
    (2, 7, 12, 0, 1, "POLYGON ((%s))" % ",".join(ring)),
    (3, 5, 3, 1, 2, "LINESTRING (7500010.1234 5600020.5678,7500030.0001 5600040.9999,7499990 5599990)"),
    (4, 9, 40, 4, 3, "LINESTRING (%s)" % ",".join(small)),
    (5, 9, 40, 4, 3, "POLYGON ((7499950 5600050,7499960 5600050,7499960 5600060,7499950 5600050))"),
]
out = os.path.join(data, "gdal_2000.dgn")
with tempfile.TemporaryDirectory() as tmp:
    csv = os.path.join(tmp, "in.csv")
    with open(csv, "w") as f:
        f.write("id,Level,ColorIndex,Weight,Style,WKT\n")
        for r in rows:
            f.write('%d,%d,%d,%d,%d,"%s"\n' % r)
    if os.path.exists(out):
        os.remove(out)
    subprocess.run(["ogr2ogr", "-f", "DGN", "-dsco", "SEED=/usr/share/gdal/seed_2d.dgn",
                    "-dsco", "SUB_UNITS_PER_MASTER_UNIT=1000", "-dsco", "UOR_PER_SUB_UNIT=10",
                    "-dsco", "ORIGIN=-7500000,-5600000,0", out, csv], check=True)
info = subprocess.run(["ogrinfo", "-al", "-q", out], check=True, capture_output=True, text=True).stdout

lines = []
for block in info.split("OGRFeature(")[1:]:
    field = lambda name: int(re.search(r"^\s+%s \(Integer\) = (-?\d+)" % name, block, re.M).group(1))
    geom = re.search(r"^\s+((MULTI)?LINESTRING|POLYGON) \((.*)\)\s*$", block, re.M)
    parts = re.findall(r"\(([^()]*)\)", geom.group(0))
    vertices = []
    for part in parts:
        for xy in part.split(","):
            x, y = xy.split()[:2]
            v = (x, y)
            if vertices and vertices[-1] == v:
                continue
            vertices.append(v)
    if geom.group(1) == "POLYGON" and vertices[-1] == vertices[0]:
        vertices.pop()
    lines.append("%d %d %d %d %d %d" % (field("Type"), field("Level"), field("ColorIndex"), field("Weight"),
                                        field("Style"), len(vertices)))
    lines += ["%s %s" % v for v in vertices]
with open(os.path.join(data, "gdal_2000_reference.txt"), "w") as f:
    f.write("\n".join(lines) + "\n")
