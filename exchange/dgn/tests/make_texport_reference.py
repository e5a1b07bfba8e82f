#!/usr/bin/env python3
"""Writes data/texport_2000.dgn by running the element writer's test (the
design it writes, in 2000-system coordinates after GDAL's seed) and
data/texport_2000_ogrinfo.txt with what ogrinfo (gdal-bin) reads from it.

Usage: make_texport_reference.py BUILD_DIR

Lines per element: "Type Level ColorIndex Weight Style N" and N vertices
"east north" (complex chains joined, polygons without the closing vertex);
after them the text: "TEXT east north angle"."""
import os
import re
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
data = os.path.join(here, "data")
build = sys.argv[1]
design = os.path.join(data, "texport_2000.dgn")
env = dict(os.environ, KAVRO_SOURCE_DIR=os.path.abspath(os.path.join(here, "../../..")),
           KAVRO_TEXPORT_WRITE_SAMPLE=design, KAVRO_TEST_BINARY_DIR="/tmp")
subprocess.run([os.path.join(build, "exchange/dgn/tests/exchange_dgn_tests"),
                "--gtest_filter=TExportOgrinfo.*"], env=env)
info = subprocess.run(["ogrinfo", "-al", "-q", design], check=True, capture_output=True, text=True).stdout

lines, texts = [], []
for block in info.split("OGRFeature(")[1:]:
    field = lambda name: int(re.search(r"^\s+%s \(Integer\) = (-?\d+)" % name, block, re.M).group(1))
    geom = re.search(r"^\s+((MULTI)?LINESTRING|POLYGON|POINT) \((.*)\)\s*$", block, re.M)
    vertices = []
    if geom:
        for part in re.findall(r"\(([^()]*)\)", geom.group(0)):
            for xy in part.split(","):
                v = tuple(xy.split()[:2])
                if not vertices or vertices[-1] != v:
                    vertices.append(v)
        if geom.group(1) == "POLYGON" and len(vertices) > 1 and vertices[-1] == vertices[0]:
            vertices.pop()
    lines.append("%d %d %d %d %d %d" % (field("Type"), field("Level"), field("ColorIndex"), field("Weight"),
                                        field("Style"), len(vertices)))
    lines += ["%s %s" % v for v in vertices]
    text = re.search(r"^\s+Text \(String\) = (.*)$", block, re.M)
    if text and geom and geom.group(1) == "POINT":
        angle = re.search(r"LABEL\(t:\"[^\"]*\"[^)]*,a:([-\d.]+)", block)
        texts.append("%s %s %s %s" % (text.group(1), vertices[0][0], vertices[0][1], angle.group(1) if angle else "0"))
with open(os.path.join(data, "texport_2000_ogrinfo.txt"), "w") as f:
    f.write("\n".join(lines + texts) + "\n")
