#!/usr/bin/env python3
"""Writes data/kavro_2000.dgn by running the writer's test (the design it
writes, in 2000-system coordinates after GDAL's seed) and
data/kavro_2000_ogrinfo.txt with what ogrinfo reads from it.

Usage: make_writer_reference.py BUILD_DIR

Reference lines per element: "Type Level ColorIndex Weight Style N" and N
vertices "east north" (complex chains joined, polygons without the closing
vertex); after them the text and its point: "TEXT east north"."""
import os
import re
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
data = os.path.join(here, "data")
build = sys.argv[1]
design = os.path.join(data, "kavro_2000.dgn")
env = dict(os.environ, KAVRO_SOURCE_DIR=os.path.abspath(os.path.join(here, "../../..")),
           KAVRO_DGN_WRITE_SAMPLE=design, KAVRO_TEST_BINARY_DIR="/tmp")
subprocess.run([os.path.join(build, "exchange/dgn/tests/exchange_dgn_tests"),
                "--gtest_filter=DgnWriterTest.OgrinfoReadsWhatWeWrite"], env=env)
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
        texts.append("%s %s %s" % (text.group(1), vertices[0][0], vertices[0][1]))
with open(os.path.join(data, "kavro_2000_ogrinfo.txt"), "w") as f:
    f.write("\n".join(lines + texts) + "\n")
